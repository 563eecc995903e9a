// One level of undo for the floorplan's assignment edits: the record of the
// last edit, each entry a name with the object it was on before and the one
// it is on after; Undo moves every name back, writes the store and sends
// the assignment-change notice; Find Last Edit selects where removed names
// were.

#include <vector>

#include "aedw/aed_asg.h"
#include "aedw/aed_db.h"
#include "aedw/aed_dsp.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_otbl.h"
#include "mw/mw_win.h"

namespace {

constexpr const char* kUnit = "aedundo";

void check_db(const aed_undo_db* db) { AED_ASSERT(db != nullptr, "db != NULL", kUnit); }

// Empty rectangles are left out, so an object with nothing on screen doesn't affect the total. The
// total may start as all zeros, as UnionRect ignores an empty operand.
void add_rect(RECT* total, const RECT& r) {
  if (!IsRectEmpty(&r)) UnionRect(total, total, &r);
}

// The screen areas an entry's object covers.
void add_object_rects(aed_display* d, AEDS_OBJECT* object, RECT* total) {
  RECT r{};
  // An EC object also brings in its parent's rectangle, so the parent is repainted along with it.
  if (object->base.type == AEDE_EC_OBJECT && object->parent != nullptr) {
    aed_get_physical_bounding_rect(d, object->parent, &r);
    add_rect(total, r);
  }
  aed_get_physical_bounding_rect(d, object, &r);
  add_rect(total, r);
  aed_get_visible_lines_bounding_rect(d, object, 1, &r);
  add_rect(total, r);
  // Without rows and columns, a change on one object also repaints the object connected to it.
  if (!aed_db_device_has_row_col(d->db_id)) {
    if (AEDS_OBJECT* connected = aed_obj_get_connected_rec_id(d->db_id, object)) {
      aed_get_physical_bounding_rect(d, connected, &r);
      add_rect(total, r);
    }
  }
}

// Asks the object table for its view, not the display's view_type; a display without a database
// counts as not LAB.
bool lab_view(const aed_display* d) {
  return d->db_id != nullptr && aed_object_table_get_view_type(d->db_id->object_table) == AEDC_LAB_VIEW;
}

}  // namespace

// A null previous_object means the name was on no object before the edit, and a null new_object
// means the edit removed it. Undo and Find Last Edit both test for these nulls. The pointers are
// stored as given.
aed_undo_node* aed_undo_node_create(AEDS_OBJECT* previous_object, AEDS_OBJECT* new_object, aed_name* name) {
  aed_undo_node* node = aed_new<aed_undo_node>();
  node->previous_object = previous_object;
  node->new_object = new_object;
  node->name = name;
  return node;
}

void aed_undo_node_destroy(aed_undo_node** node) {
  delete *node;
  *node = nullptr;
}

void aed_undo_info_init(aed_undo_info* info) {
  info->used = 0;
  info->entries = aed_list_create<aed_undo_node>();
}

// Deletes the entries before clearing the list, because the list nodes are the only way to reach
// them. The record stays usable: the list itself is kept, and used returns to 0 to match its empty
// state.
void aed_undo_info_reset(aed_undo_info* info) {
  for (aed_list_node<aed_undo_node>* n = info->entries->head; n != nullptr; n = n->next) delete n->data;
  aed_list_clear(info->entries);
  info->used = 0;
}

void aed_undo_info_destroy(aed_undo_info* info) {
  info->used = 0;
  if (info->entries != nullptr) aed_list_destroy(&info->entries);
}

void aed_undo_info_add_node(aed_undo_info* info, AEDS_OBJECT* previous_object, AEDS_OBJECT* new_object,
                            aed_name* name) {
  aed_list_add(info->entries, aed_undo_node_create(previous_object, new_object, name));
  info->used = 1;
}

int aed_undo_info_is_used(const aed_undo_info* info) {
  AED_ASSERT(info != nullptr, "undo_info != NULL", kUnit);
  return info->used;
}

aed_undo_db* aed_undo_db_create() {
  auto* db = aed_new<aed_undo_db>();
  for (aed_undo_info& info : db->records) aed_undo_info_init(&info);
  return db;
}

void aed_undo_db_destroy(aed_undo_db** db) {
  if (db == nullptr || *db == nullptr) return;
  for (aed_undo_info& info : (*db)->records) {
    // Reset has to come first, since it is the step that deletes the entries; the destroy call
    // then gives up the list that held them.
    aed_undo_info_reset(&info);
    aed_undo_info_destroy(&info);
  }
  delete *db;
  *db = nullptr;
}

aed_undo_info* aed_undo_db_get_current_undo_info(aed_undo_db* db) {
  check_db(db);
  return &db->records[db->current_index];
}

void aed_undo_db_current_undo_info_add_node(aed_undo_db* db, AEDS_OBJECT* previous_object, AEDS_OBJECT* new_object,
                                            aed_name* name) {
  check_db(db);
  aed_undo_info_add_node(aed_undo_db_get_current_undo_info(db), previous_object, new_object, name);
}

// Stores a copy of the entry, so the caller keeps ownership of its own. The record is marked used
// just as when a node is added from its parts.
void aed_undo_db_current_undo_info_add_record(aed_undo_db* db, const aed_undo_node& entry) {
  check_db(db);
  aed_undo_info* info = aed_undo_db_get_current_undo_info(db);
  aed_list_add(info->entries, aed_new<aed_undo_node>(entry));
  info->used = 1;
}

void aed_undo_db_advance_undo_info(aed_undo_db* db) {
  check_db(db);
  // Moves round the ring: from the last index, AEDC_UNDO_DEPTH - 1, the next is 0. The record
  // found there may hold an older edit, which is dropped so that the new edit starts empty.
  db->current_index = (db->current_index + 1) % AEDC_UNDO_DEPTH;
  aed_undo_info* info = &db->records[db->current_index];
  if (info->used) aed_undo_info_reset(info);
}

void aed_undo_db_pop_undo_info(aed_undo_db* db) {
  check_db(db);
  aed_undo_info_reset(&db->records[db->current_index]);
  // Stepping back stops at index 0 and doesn't wrap round to the end of the ring.
  if (db->current_index > 0) --db->current_index;
}

int aed_undo_db_undo_available(const aed_undo_db* db) {
  // A missing undo database simply means there is nothing to undo, whereas the other accessors
  // assert on it.
  if (db == nullptr) return 0;
  return db->records[db->current_index].used;
}

void aed_undo_edit(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->undo_db == nullptr || !aed_undo_db_undo_available(d->undo_db) || d->db_id == nullptr) return;
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  RECT repaint{};
  // The entries are copied by value first, so the loop below doesn't depend on the live list while
  // assignments are being changed.
  std::vector<aed_undo_node> entries;
  for (aed_list_node<aed_undo_node>* n = aed_undo_db_get_current_undo_info(d->undo_db)->entries->head; n != nullptr;
       n = n->next)
    entries.push_back(*n->data);
  for (const aed_undo_node& entry : entries) {
    if (entry.new_object != nullptr) {
      // The area of the object the name is leaving is collected before the update and that of the
      // object it returns to afterwards, so a single repaint at the end covers both.
      add_object_rects(d, entry.new_object, &repaint);
      if (d->show_routing != 0 && lab_view(d)) aed_update_rout_lines_for_object(viewer, entry.new_object, 0);
    }
    // The objects are passed in reverse, from new to previous. A name the edit had removed has a
    // null new_object here, and one it had newly placed has a null previous_object.
    aed_asg_update_acf(dsp_id, entry.name, entry.new_object, entry.previous_object, &entry);
    aed_invalidate_src_objects_rect(d, entry.name);
    if (entry.previous_object != nullptr) {
      add_object_rects(d, entry.previous_object, &repaint);
      // Routing lines come back only for objects that are selected, using the display's own
      // show_routing setting; the call before the update passes 0 instead.
      if (d->show_routing != 0 && lab_view(d) && aed_object_is_selected(entry.previous_object))
        aed_update_rout_lines_for_object(viewer, entry.previous_object, d->show_routing);
    }
  }
  // The record is dropped only after the whole edit has been replayed, and the views and the
  // notice follow once, not per name.
  aed_undo_db_pop_undo_info(d->undo_db);
  aed_invalidate_viewer_rect(d, &repaint, 1);
  aed_update_selected_asgn_display(d);
  aed_set_list_vertical_scroll(d);
  aed_send_assignment_change_notice(dsp_id);
}

void aed_find_last_edit(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  aed_clear_selection_in_viewer(dsp_id);
  if (d->undo_db == nullptr) return;
  bool first = true;
  for (aed_list_node<aed_undo_node>* n = aed_undo_db_get_current_undo_info(d->undo_db)->entries->head; n != nullptr;
       n = n->next) {
    // An entry with a new object is not a removal, so the search ends there. Entries with neither
    // object are passed over.
    if (n->data->new_object != nullptr) break;
    if (n->data->previous_object == nullptr) continue;
    // Only the first object is selected with the flag 1; the later ones pass 0.
    aed_select_object_in_viewer(dsp_id, n->data->previous_object, first ? 1 : 0, nullptr);
    first = false;
  }
  aed_undo_db_pop_undo_info(d->undo_db);
}
