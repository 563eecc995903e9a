// Assignment edits of the floorplan: names dropped or pasted onto an
// object, moved, deleted or demoted to a wider bin, and undone moves
// written back.  Each name is written to the store before the model
// changes, so that a write the store refuses changes nothing, records no
// undo entry and is reported; a move or a deletion removes from the store
// only the assignments that placed the name on its source, so that the
// node's other locations (a pin assignment shown elsewhere) stay.  Every
// edit that wrote something writes the display's file and sends the
// assignment-change notice.

#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "aedw/aed_asg.h"
#include "aedw/aed_asg_internal.h"
#include "aedw/aed_db.h"
#include "aedw/aed_ddb.h"
#include "aedw/aed_dsp.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_names.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "mw/mw_win.h"

namespace {

constexpr const char* kUnit = "aedasg";
constexpr int kSectionChip = 2;
constexpr int kLocationAssignment = 6;
// Source given to a move's new placement and to one rebuilt for an undo without lists. Drops,
// pastes and the UNROUTED mark are written with kSourceUser instead.
constexpr int kSourceNone = 0;
constexpr int kSourceUser = 1;

// What every edit of a display works with.
struct edit {
  // One is built per public call, and it reads the display's node, assignment kind and chip once.
  // A public function that calls another therefore works beside a second edit with its own wrote
  // flag; the two don't share it.
  int dsp_id;
  aed_display* d;
  hrw_hnode_id node;
  int kind;
  char chip[AEDC_CHIP_NAME_SIZE] = "";
  // Decides in finish whether the file is written. store_add sets it only for a real write, while
  // store_delete sets it before it knows the outcome.
  bool wrote = false;

  explicit edit(int id)
      : dsp_id(id), d(aed_get_display(id)), node(aed_get_current_inode_id(id)), kind(aed_get_current_acf_type(id)) {
    aed_get_current_chip_name(id, chip, sizeof chip);
  }
};

// The variable and value that place a name on a target (a pin by the name's direction).
aed_undo_assignment location_for(const AEDS_OBJECT* target, const aed_name* name, int source) {
  // The value comes from the target alone. The variable does too, except on a pin, where the
  // name's type picks it, so two names of different direction on one pin may need different
  // variables.
  int variable = 0;
  char value[AEDC_NODE_NAME_SIZE] = "";
  aed_get_asgn_type_and_location(target, &variable, value, sizeof value);
  if (target->base.type == AEDE_PIN_OBJECT) variable = aed_pin_variable_of_direction(name->type);
  return {variable, value, source};
}

// Object texts may hold line breaks for drawing, as in "Any\nRow"; the message shows "Any Row" on
// one line.
std::string where_text(const AEDS_OBJECT* object) {
  std::string text = object->text;
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

void refused(const aed_name* name, const AEDS_OBJECT* target) {
  aed_message(AED_S_STORE_REFUSED, name->text, where_text(target).c_str());
}

// Three outcomes, because "there" counts as success for the model but must not reach the undo
// lists: undoing the edit would otherwise delete an assignment that the edit never wrote.
enum class added { refused, written, there };

// Adds a location assignment of the node.
added store_add(edit& e, const std::string& node, const aed_undo_assignment& a) {
  acf_assignment_info info{};
  info.file_types = e.kind;
  info.section_type = kSectionChip;
  info.section_id = e.chip;
  info.node_name = node.c_str();
  info.variable = a.variable;
  info.value = a.value.c_str();
  info.source = a.source;
  info.quiet = 1;
  // Only a status of ACF_SAME_EXISTS turns a failed add into "there"; any other failure is a
  // refusal. Neither sets wrote, so an add that changed nothing causes no file write by itself.
  if (!acf_add_assignment(e.node, &info)) return info.status == ACF_SAME_EXISTS ? added::there : added::refused;
  e.wrote = true;
  return added::written;
}

// Deletes the node's assignments of the variable and value (0 and empty: every location).
bool store_delete(edit& e, const std::string& node, int variable, const std::string& value) {
  acf_assignment_info info{};
  info.file_types = e.kind;
  info.section_type = kSectionChip;
  info.section_id = e.chip;
  info.node_name = node.c_str();
  info.variable = variable;
  // An empty value is passed as null, which together with variable 0 widens the deletion to all
  // the node's locations. An entry copied from locations() keeps it to one assignment.
  info.value = value.empty() ? nullptr : value.c_str();
  info.assignment_type = kLocationAssignment;
  e.wrote = true;
  return acf_delete_assignment(e.node, &info) != 0;
}

// The node's location assignments in this chip; with an object, only those
// that place the node on it, with its UNROUTED assignment.
std::vector<aed_undo_assignment> locations(edit& e, const std::string& node, const AEDS_OBJECT* object, bool all) {
  // The whole list is gathered before it is returned, so callers can delete the entries without
  // disturbing the cursor. Each entry keeps its source, which lets a deleted assignment be written
  // back as it was.
  std::vector<aed_undo_assignment> found;
  const void* cursor = nullptr;
  while (true) {
    int source = 0, variable = 0;
    char node_out[AEDC_NODE_NAME_SIZE] = "", chip_out[AEDC_CHIP_NAME_SIZE] = "", value[AEDC_NODE_NAME_SIZE] = "";
    cursor = hrw_asg_get_next_chip_spec(cursor, e.node, e.kind, 0, node.c_str(), e.chip, 0, "", &source, node_out,
                                        sizeof node_out, chip_out, sizeof chip_out, &variable, value, sizeof value);
    if (cursor == nullptr) break;
    // An UNROUTED assignment names no object, so it is accepted whatever object was asked for.
    // With all set, the object isn't looked at and may be null.
    if (all || variable == AEDC_VAR_UNROUTED || aed_object_of_assignment(e.dsp_id, variable, value) == object)
      found.push_back({variable, value, source});
  }
  return found;
}

// Deletes assignments; false when the store refuses one.
bool store_delete_all(edit& e, const std::string& node, const std::vector<aed_undo_assignment>& list) {
  for (const aed_undo_assignment& a : list)
    if (!store_delete(e, node, a.variable, a.value)) return false;
  return true;
}

// Compares placements, not whole assignments: the source is ignored and the value is matched
// without regard to case, so "LC1_A2" and "lc1_a2" under one variable are the same place.
bool same(const aed_undo_assignment& a, const aed_undo_assignment& b) {
  return a.variable == b.variable && strcasecmp(a.value.c_str(), b.value.c_str()) == 0;
}

// The flag follows the store's answer in both directions. Call it after the new placement has been
// written, because the answer is asked for exactly that variable and value.
void set_moved(edit& e, aed_name* name, const std::string& node, const aed_undo_assignment& a) {
  acf_assignment_info info{};
  info.file_types = e.kind;
  info.section_type = kSectionChip;
  info.section_id = e.chip;
  info.node_name = node.c_str();
  info.variable = a.variable;
  info.value = a.value.c_str();
  if (aed_asg_is_assignment_moved(e.node, &info))
    aed_name_set_flags(name, AEDC_NAME_MOVED);
  else
    aed_name_clear_flags(name, AEDC_NAME_MOVED);
}

// Takes a name off an object; when another object still holds it, the name
// stays placed there.
void take_off(edit& e, aed_name* name, AEDS_OBJECT* object) {
  // AEDC_OTHER_CHIP_OBJECT is ruled out before the object is used, as null is. With either,
  // nothing is unlinked and only the search for another holder, or the unassignment, takes place.
  if (object != nullptr && object != AEDC_OTHER_CHIP_OBJECT && aed_object_has_name(object, name))
    aed_object_remove_assignment(object, name);
  if (name->placements > 0 && e.d->db_id != nullptr) {
    AEDS_OBJECT* other = nullptr;
    // The walk over the table has no early exit, so the test on other keeps the first holder
    // found. The object just left is skipped.
    aed_object_table_for_each(e.d->db_id->object_table, [&](AEDS_OBJECT* o) {
      if (other == nullptr && o != object && aed_object_has_name(o, name)) other = o;
    });
    if (other != nullptr) {
      // The name gets a new home object and its lines are redrawn from there. Returning here keeps
      // it from being unassigned while an object still lists it.
      name->object_id = other;
      aed_name_update_lines(name);
      return;
    }
  }
  aed_name_table_name_unassign(e.d->name_table_id, name);
}

// The object's list is checked first so that a name isn't linked twice. The name table is told in
// either case, since the name's own placement must point at the target even when the link was
// already there.
void put_on(edit& e, aed_name* name, AEDS_OBJECT* target) {
  if (!aed_object_has_name(target, name)) aed_object_assign(target, name);
  aed_name_table_name_assign(e.d->name_table_id, name, target);
}

// The name of the assignable name of a type-7 name's text, when it is another name.
aed_name* assignable_partner(edit& e, const aed_name* name) {
  if (name->type != AEDE_ANY_NAME) return nullptr;
  char assignable[AEDC_NODE_NAME_SIZE] = "";
  if (!aed_get_assignable_name(e.d->name_db_id, name->text, assignable, sizeof assignable, 1)) return nullptr;
  aed_name* other = aed_name_table_hash_table_lookup_by_text(e.d->name_table_id,
                                                             aed_table_name_text(assignable).c_str(), AEDE_ANY_NAME);
  // Null when the lookup finds nothing as well as when it finds the name itself, so callers need
  // just one test.
  return other != name ? other : nullptr;
}

// The table is keyed by the table form of a text, so each text must pass through
// aed_table_name_text before it is looked up.
aed_name* find_by_text(edit& e, const char* text) {
  return aed_name_table_hash_table_lookup_by_text(e.d->name_table_id, aed_table_name_text(text).c_str(), AEDE_ANY_NAME);
}

// The end of an edit: the file, the notice, the labels.
void finish(edit& e, bool notice) {
  // The file and the notice are decided separately: a caller may have had its file written by an
  // inner call and still need the notice, or write the file and send none.
  if (e.wrote) hrw_acf_write_file(e.node, e.kind, nullptr);
  if (notice) aed_send_assignment_change_notice(e.dsp_id);
  if (e.d->db_id != nullptr) aed_object_table_reset_pin_text_max_length(e.d->db_id->object_table, e.dsp_id);
}

// Counterpart of advance: an edit that opened an undo step but recorded nothing takes it off
// again, so that the user doesn't meet an undo that does nothing.
void drop_empty_undo(edit& e) {
  if (e.d->undo_db != nullptr && !aed_undo_db_undo_available(e.d->undo_db)) aed_undo_db_pop_undo_info(e.d->undo_db);
}

// Opens one undo step. All that record adds until the next advance belongs to it, which is how a
// move or deletion of many names is undone in one go.
void advance(edit& e) {
  if (e.d->undo_db != nullptr) aed_undo_db_advance_undo_info(e.d->undo_db);
}

// Records what an edit did to one name.
void record(edit& e, AEDS_OBJECT* previous, AEDS_OBJECT* now, aed_name* name, std::uint8_t flags,
            std::vector<aed_undo_assignment> added_list, std::vector<aed_undo_assignment> removed_list) {
  // The flags passed in must be those the name had before the edit, because aed_asg_update_acf
  // puts them back whole. Setting recorded tells it to trust the two lists, even when they are
  // empty.
  if (e.d->undo_db == nullptr) return;
  aed_undo_node entry;
  entry.previous_object = previous;
  entry.new_object = now;
  entry.name = name;
  entry.added = std::move(added_list);
  entry.removed = std::move(removed_list);
  entry.flags = flags;
  entry.recorded = true;
  aed_undo_db_current_undo_info_add_record(e.d->undo_db, entry);
}

// Moves one name from source to target in store and model; false when the store refused.
bool move_one(edit& e, aed_name* name, AEDS_OBJECT* source, AEDS_OBJECT* target) {
  const std::string node = aed_full_node_name(name->text);
  const aed_undo_assignment to = location_for(target, name, kSourceNone);
  // Read before the add, so the list can't contain the placement about to be written. It includes
  // the UNROUTED assignment, which is why the flag is cleared further down.
  std::vector<aed_undo_assignment> old_places = locations(e, node, source, false);
  const std::uint8_t flags = name->flags;
  // The new placement goes in before the old ones come out. If the store refuses it, the name
  // still has its old places and the model hasn't been touched.
  const added result = store_add(e, node, to);
  if (result == added::refused) {
    refused(name, target);
    return false;
  }
  std::vector<aed_undo_assignment> removed;
  // An old place equal to the new one must survive, or the loop would delete the very assignment
  // the name now depends on. Only deletions that the store confirmed are listed, so an undo
  // restores no more than was taken away.
  for (const aed_undo_assignment& a : old_places)
    if (!same(a, to) && store_delete(e, node, a.variable, a.value)) removed.push_back(a);
  record(e, source, target, name, flags, result == added::written ? std::vector<aed_undo_assignment>{to}
                                                                    : std::vector<aed_undo_assignment>{},
         removed);
  if (aed_object_has_name(source, name)) aed_object_remove_assignment(source, name);
  put_on(e, name, target);
  aed_name_clear_flags(name, AEDC_NAME_UNROUTED);
  aed_invalidate_src_objects_rect(e.d, name);
  set_moved(e, name, node, to);
  return true;
}

}  // namespace

void aed_send_assignment_change_notice(int dsp_id) {
  // Both globals are set ahead of the update call, so that code run during the call already finds
  // them.
  aed_load_assignments = 0;
  aed_edit_display = dsp_id;
  hrw_asg_update_isp(hrw_get_project_tree_id(), kLocationAssignment);
}

// --- Drops and pastes ------------------------------------------------------------------------

void aed_add_assignments(int dsp_id, AEDS_OBJECT* target) {
  edit e(dsp_id);
  aed_name_table* names = e.d->name_table_id;
  std::uint32_t at = aed_name_table_unassigned_array_get_selected_name_index(names, 0);
  // Leaves before advance, so a drop without selected names opens no undo step.
  if (at == AEDC_INVALID_INDEX) return;
  advance(e);
  bool any = false;
  // The index moves on only after a refusal, because a placed name leaves the list. With entries
  // 0, 1 and 2 selected: placing 0 shifts the others down and index 0 is read again; if that one
  // is refused, the index becomes 1 and the search goes on with the last entry.
  for (; at != AEDC_INVALID_INDEX; at = aed_name_table_unassigned_array_get_selected_name_index(names, at)) {
    aed_name* name = aed_name_table_unassigned_array_get_name_id(names, at);
    const std::string node = aed_full_node_name(name->text);
    const aed_undo_assignment to = location_for(target, name, kSourceUser);
    const std::uint8_t flags = name->flags;
    // An unrouted name loses its locations in this chip first (its UNROUTED assignment too).
    std::vector<aed_undo_assignment> removed;
    if (aed_name_is_unrouted(name)) {
      removed = locations(e, node, nullptr, true);
      store_delete_all(e, node, removed);
    }
    const added result = store_add(e, node, to);
    if (result == added::refused) {
      // The locations taken out above are written back with their own sources, so the refused name
      // keeps what it had. No undo entry is recorded for it.
      for (const aed_undo_assignment& a : removed) store_add(e, node, a);
      refused(name, target);
      ++at;  // the entry stays in the list
      continue;
    }
    any = true;
    record(e, nullptr, target, name, flags,
           result == added::written ? std::vector<aed_undo_assignment>{to} : std::vector<aed_undo_assignment>{},
           removed);
    put_on(e, name, target);  // takes it out of the list: the same index holds the next entry
    aed_name_clear_flags(name, AEDC_NAME_UNROUTED);
    aed_invalidate_src_objects_rect(e.d, name);
    set_moved(e, name, node, to);
  }
  // When all names were refused the undo step is empty and is dropped, and no notice goes out. The
  // file may still be written, since taking out and restoring the locations of an unrouted name
  // counts as writing.
  drop_empty_undo(e);
  finish(e, any);
}

void aed_add_assignment_by_name(int dsp_id, AEDS_OBJECT* target, int unrouted, std::int32_t direction,
                                const char* node_text) {
  edit e(dsp_id);
  aed_name* name = find_by_text(e, node_text);
  // A text with no entry in the table gets one of type AEDE_ANY_NAME, so a node can be placed
  // before the table knows it.
  if (name == nullptr)
    name = aed_name_table_name_create_add(e.d->name_table_id, aed_table_name_text(node_text).c_str(), AEDE_ANY_NAME);
  aed_undo_assignment to = location_for(target, name, kSourceUser);
  // The caller's direction replaces the variable chosen by the name's type, which may be
  // AEDE_ANY_NAME for an entry just created.
  if (target->base.type == AEDE_PIN_OBJECT) to.variable = aed_pin_variable_of_direction(direction);
  const std::string node = aed_full_node_name(node_text);
  int source = 0, found_variable = 0;
  char node_out[AEDC_NODE_NAME_SIZE] = "", chip_out[AEDC_CHIP_NAME_SIZE] = "", value_out[AEDC_NODE_NAME_SIZE] = "";
  // A null cursor asks for the first match, and here one match is enough: the exact variable and
  // value in this chip.
  const bool exists = hrw_asg_get_next_chip_spec(nullptr, e.node, e.kind, 0, node.c_str(), e.chip, to.variable,
                                                 to.value.c_str(), &source, node_out, sizeof node_out, chip_out,
                                                 sizeof chip_out, &found_variable, value_out, sizeof value_out) != nullptr;
  if (exists) return;  // nothing to write, nothing to undo
  // Asked before anything is written. An UNROUTED mark that was already there is neither added nor
  // recorded, so undoing this paste leaves it in place.
  const bool unrouted_exists = hrw_asg_get_next_chip_spec(nullptr, e.node, e.kind, 0, node.c_str(), e.chip,
                                                          AEDC_VAR_UNROUTED, "", &source, node_out, sizeof node_out,
                                                          chip_out, sizeof chip_out, &found_variable, value_out,
                                                          sizeof value_out) != nullptr;
  const std::uint8_t flags = name->flags;
  const added result = store_add(e, node, to);
  if (result == added::refused) {
    refused(name, target);
    return;
  }
  std::vector<aed_undo_assignment> written;
  if (result == added::written) written.push_back(to);
  if (unrouted && !unrouted_exists) {
    const aed_undo_assignment mark{AEDC_VAR_UNROUTED, "ON", kSourceUser};
    if (store_add(e, node, mark) == added::written) written.push_back(mark);
  }
  // The undo step is opened only once the store has accepted the placement. The early returns
  // above thus leave no empty step behind, and drop_empty_undo isn't needed.
  advance(e);
  put_on(e, name, target);
  if (unrouted) aed_name_set_flags(name, AEDC_NAME_UNROUTED);
  set_moved(e, name, node, to);
  record(e, nullptr, target, name, flags, written, {});
  finish(e, true);
}

// --- Moves --------------------------------------------------------------------------------------

void aed_move_asgn(int dsp_id, AEDS_OBJECT* source, AEDS_OBJECT* target) {
  // Moves into the undo step that is current: this function opens none and sends no notice, and
  // leaves both to its caller. It does write the file itself.
  edit e(dsp_id);
  char single[AEDC_NODE_NAME_SIZE] = "";
  const bool all = aed_all_assignments_selected(e.d, single, sizeof single) != 0;
  if (!all) {
    aed_name* name = find_by_text(e, single);
    if (name == nullptr) return;
    // With a single name chosen, the source passed in is replaced by the object the name is on.
    // Callers may pass the selected object without checking that it holds the name.
    source = aed_name_get_associated_object_id(name);
    if (source == nullptr || source == target) return;
    move_one(e, name, source, target);
  } else {
    if (source == nullptr || source == target) return;
    // The successor is looked up before the move, since a successful move unlinks the name from
    // this list. With A, B and C on the source, B is noted, then A goes. If the store refuses A it
    // stays linked, and the walk still continues at B.
    for (aed_name* name = source->assignments != nullptr ? source->assignments->data : nullptr; name != nullptr;) {
      aed_list_node<aed_name>* n = source->assignments;
      while (n != nullptr && n->data != name) n = n->next;
      aed_name* next = n != nullptr && n->next != nullptr ? n->next->data : nullptr;
      move_one(e, name, source, target);
      name = next;
    }
  }
  if (e.wrote) hrw_acf_write_file(e.node, e.kind, nullptr);
}

void aed_move_assignments(int dsp_id, AEDS_OBJECT* target) {
  edit e(dsp_id);
  // A single step for the whole selection: the aed_move_asgn calls below all record into it.
  advance(e);
  char single[AEDC_NODE_NAME_SIZE] = "";
  if (!aed_all_assignments_selected(e.d, single, sizeof single)) {
    aed_name* name = find_by_text(e, single);
    if (name != nullptr) aed_move_asgn(dsp_id, aed_name_get_associated_object_id(name), target);
  } else if (e.d->db_id != nullptr) {
    // The selection walk takes no position argument, so the objects are collected first and the
    // moves can't disturb it.
    std::vector<AEDS_OBJECT*> selected;
    for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(e.d->db_id); o != nullptr;
         o = aed_get_next_selected_rec_id(e.d->db_id))
      selected.push_back(o);
    for (AEDS_OBJECT* o : selected) aed_move_asgn(dsp_id, o, target);
  }
  drop_empty_undo(e);
  // The inner calls wrote the file through their own edits, so wrote is still false here and
  // finish doesn't write it again. What remains is one notice for the whole move and the label
  // lengths.
  finish(e, true);
}

// --- Deletions ------------------------------------------------------------------------------------

namespace {

// Takes one name off an object in store and model; false when the store refused.
bool delete_one(edit& e, aed_name* name, AEDS_OBJECT* object) {
  const std::string node = aed_full_node_name(name->text);
  const std::vector<aed_undo_assignment> removed = locations(e, node, object, false);
  const std::uint8_t flags = name->flags;
  // The store goes first here too: on a refusal the function returns before the undo record and
  // the model are reached.
  if (!store_delete_all(e, node, removed)) {
    refused(name, object);
    return false;
  }
  record(e, object, nullptr, name, flags, {}, removed);
  take_off(e, name, object);
  aed_invalidate_src_objects_rect(e.d, name);
  // The partner is taken off in the model alone, and only if it sits on the same object. No undo
  // record is made for it; aed_asg_update_acf finds it again through the name when the deletion is
  // undone.
  if (aed_name* partner = assignable_partner(e, name)) {
    if (partner->object_id == object) {
      take_off(e, partner, object);
      aed_invalidate_src_objects_rect(e.d, partner);
    }
  }
  // Cleared after record has taken the old flags, so an undo can bring MOVED and UNROUTED back.
  aed_name_clear_flags(name, AEDC_NAME_MOVED | AEDC_NAME_UNROUTED);
  return true;
}

}  // namespace

void aed_delete_assignments(int dsp_id) {
  edit e(dsp_id);
  advance(e);
  char single[AEDC_NODE_NAME_SIZE] = "";
  if (!aed_all_assignments_selected(e.d, single, sizeof single)) {
    aed_name* name = find_by_text(e, single);
    AEDS_OBJECT* object = name != nullptr ? aed_name_get_associated_object_id(name) : nullptr;
    if (object != nullptr) delete_one(e, name, object);
  } else if (e.d->db_id != nullptr) {
    std::vector<AEDS_OBJECT*> selected;
    for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(e.d->db_id); o != nullptr;
         o = aed_get_next_selected_rec_id(e.d->db_id))
      selected.push_back(o);
    for (AEDS_OBJECT* o : selected) {
      // The names are copied because delete_one unlinks list nodes from the object while this loop
      // runs.
      std::vector<aed_name*> names;
      for (aed_list_node<aed_name>* n = o->assignments; n != nullptr; n = n->next) names.push_back(n->data);
      for (aed_name* name : names) delete_one(e, name, o);
    }
  }
  // Names that lost their last object have joined the unassigned list; one sort after the loop
  // puts them in order.
  if (e.d->name_table_id->unassigned_array != nullptr) aed_name_table_unassigned_array_sort(e.d->name_table_id);
  drop_empty_undo(e);
  finish(e, true);
}

void aed_delete_assignment_by_name(int dsp_id, AEDS_OBJECT* object, int, std::int32_t direction,
                                   const char* node_text) {
  edit e(dsp_id);
  const std::string text = aed_table_name_text(node_text);
  aed_name* name = aed_name_table_hash_table_lookup_by_text(e.d->name_table_id, text.c_str(), direction);
  // A text can belong to several entries of different direction. The exact direction is tried
  // first, then any direction, and either result counts only if this object really holds the name.
  if (name == nullptr || !aed_object_has_name(object, name)) name = find_by_text(e, node_text);
  if (name == nullptr || !aed_object_has_name(object, name)) return;
  const std::string node = aed_full_node_name(name->text);
  if (!store_delete_all(e, node, locations(e, node, object, false))) {
    refused(name, object);
    return;
  }
  take_off(e, name, object);
  aed_name_clear_flags(name, AEDC_NAME_MOVED);
  // No undo step is recorded and no notice is sent, unlike aed_delete_assignments; a caller that
  // needs either has to see to it.
  finish(e, false);
}

// --- Demotion -------------------------------------------------------------------------------------

namespace {

// The bin of a kind that holds an object; none when it lies in no such bin.
AEDS_OBJECT* bin_of(AEDS_OBJECT* object, int kind) {
  switch (kind) {
    case AEDE_BIN_ROW: return aed_object_get_associated_row(object);
    case AEDE_BIN_COLUMN: return aed_object_get_parent_of_type(object, AEDE_COLUMN_OBJECT);
    // Every other kind ends up here. The LAB is tried first and the EAB only if there is none, so
    // "demote to LAB" also works for objects inside an EAB.
    default: {
      if (AEDS_OBJECT* lab = aed_object_get_parent_of_type(object, AEDE_LAB_OBJECT)) return lab;
      return aed_object_get_parent_of_type(object, AEDE_EAB_OBJECT);
    }
  }
}

}  // namespace

void aed_demote_assignments(int dsp_id, int kind) {
  edit e(dsp_id);
  // Keeps the kind in range, because it is used below as an index into two tables. Any value
  // outside becomes AEDE_BIN_LAB.
  if (kind < AEDE_BIN_LAB || kind > AEDE_BIN_DEVICE) kind = AEDE_BIN_LAB;
  advance(e);
  HWND viewer = e.d->child_hwnd[AEDC_CHILD_VIEWER];
  aed_clear_rout_lines(viewer, e.d);
  if (e.d->db_id == nullptr) {
    drop_empty_undo(e);
    return;
  }
  aed_object_table* table = e.d->db_id->object_table;
  const bool lab_view = aed_object_table_get_view_type(table) == AEDC_LAB_VIEW;
  RECT repaint{}, r{};
  if (kind >= AEDE_BIN_ANY_ROW) {
    // Both tables are indexed by kind minus AEDE_BIN_ANY_ROW, so their order must follow the
    // enumeration: AEDE_BIN_ANY_ROW gives 0 and looks up "Any\nRow", line break included. A new
    // kind in this range needs an entry in each.
    static const char* const names[] = {"Any\nRow", "Any Col", "AoD"};
    static const std::int32_t types[] = {AEDE_ANY_ROW_OBJECT, AEDE_ANY_COLUMN_OBJECT, AEDE_CHIP_OBJECT};
    AEDS_OBJECT* bin = aed_object_table_hash_table_lookup_by_text(table, names[kind - AEDE_BIN_ANY_ROW],
                                                                  types[kind - AEDE_BIN_ANY_ROW]);
    if (bin != nullptr) {
      if (lab_view) aed_get_physical_bounding_rect(e.d, bin, &repaint);
      aed_move_assignments(dsp_id, bin);
    }
  } else {
    char single[AEDC_NODE_NAME_SIZE] = "";
    std::vector<AEDS_OBJECT*> sources;
    if (!aed_all_assignments_selected(e.d, single, sizeof single)) {
      aed_name* name = find_by_text(e, single);
      if (name != nullptr && aed_name_get_associated_object_id(name) != nullptr)
        sources.push_back(aed_name_get_associated_object_id(name));
    } else {
      for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(e.d->db_id); o != nullptr;
           o = aed_get_next_selected_rec_id(e.d->db_id))
        sources.push_back(o);
    }
    // Unlike the chip-wide bins above, the bin here depends on where each object lies, so objects
    // of one selection may go to different bins.
    for (AEDS_OBJECT* o : sources) {
      AEDS_OBJECT* bin = bin_of(o, kind);
      if (bin == nullptr) continue;  // lies in no such bin: left where it is
      aed_move_asgn(dsp_id, o, bin);
      if (lab_view) {
        aed_get_physical_bounding_rect(e.d, bin, &r);
        UnionRect(&repaint, &repaint, &r);
      }
    }
    // Needed in this branch only: aed_move_asgn sends no notice, while aed_move_assignments in the
    // other branch already did.
    aed_send_assignment_change_notice(dsp_id);
  }
  drop_empty_undo(e);
  // The selection's area must be measured before the selection is cleared below, or the old frames
  // would stay on the screen. UnionRect ignores an empty rectangle, so a repaint area that is
  // still empty does no harm.
  aed_get_selections_bounding_rect(e.d, nullptr, &r);
  UnionRect(&repaint, &repaint, &r);
  aed_clear_selection_in_viewer(dsp_id);
  aed_invalidate_viewer_rect(e.d, &repaint, 1);
  aed_update_selected_asgn_display(e.d);
  aed_set_menus(e.d);
  aed_object_table_reset_pin_text_max_length(table, dsp_id);
}

// --- Undone moves ---------------------------------------------------------------------------------

int aed_asg_update_acf(int dsp_id, aed_name* name, AEDS_OBJECT* old_object, AEDS_OBJECT* new_object,
                       const aed_undo_node* undone) {
  edit e(dsp_id);
  const std::string node = aed_full_node_name(name->text);
  // What goes into the store and what leaves it: the reverse of the undone
  // edit when it is known, else the placements of the two objects.
  std::vector<aed_undo_assignment> add, take;
  if (undone != nullptr && undone->recorded) {
    // The two lists swap roles. A move from A to B recorded added = {B} and removed = {A}, so
    // undoing it writes A and deletes B.
    add = undone->removed;
    take = undone->added;
  } else {
    if (new_object != nullptr) add.push_back(location_for(new_object, name, kSourceNone));
    if (old_object != nullptr) take = locations(e, node, old_object, false);
  }
  // Additions come before deletions, so that a refusal returns 0 while the old placement is still
  // stored and the model unchanged.
  for (const aed_undo_assignment& a : add) {
    if (store_add(e, node, a) == added::refused) {
      refused(name, new_object != nullptr ? new_object : old_object);
      return 0;
    }
  }
  for (const aed_undo_assignment& a : take) {
    bool kept = false;
    // A placement that is in both lists has just been written or confirmed, so deleting it would
    // undo the loop above.
    for (const aed_undo_assignment& b : add) kept = kept || same(a, b);
    if (!kept) store_delete(e, node, a.variable, a.value);
  }
  if (old_object != nullptr && aed_object_has_name(old_object, name)) aed_object_remove_assignment(old_object, name);
  if (new_object != nullptr) {
    put_on(e, name, new_object);
    if (aed_name* partner = assignable_partner(e, name))
      aed_name_table_name_assign(e.d->name_table_id, partner, new_object);
  } else {
    // The old object's link is already gone, so null is passed. The name stays on another object
    // that still holds it, or else becomes unassigned.
    take_off(e, name, nullptr);
  }
  if (undone != nullptr && undone->recorded) {
    // The flags from before the edit are restored as a whole. Without a record they can't be
    // known, so only MOVED is worked out afresh.
    name->flags = undone->flags;
  } else if (new_object != nullptr) {
    set_moved(e, name, node, location_for(new_object, name, kSourceNone));
  } else {
    aed_name_clear_flags(name, AEDC_NAME_MOVED);
  }
  if (e.wrote) hrw_acf_write_file(e.node, e.kind, nullptr);
  if (e.d->db_id != nullptr) aed_object_table_reset_pin_text_max_length(e.d->db_id->object_table, dsp_id);
  return 1;
}
