// The record access layer of the floorplan: the device model of a display
// reached by its device database and object ids.  The iterations by kind,
// over the found objects and over the selection keep their positions in
// the database of the display that runs them.

#include "aedw/aed_db.h"

#include "aedw/aed_ddb.h"
#include "aedw/aed_dsp.h"
#include "aedw/aed_ltbl.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "genlib/ge_string.h"

namespace {

constexpr const char* kUnit = "aeddb";

void copy(const char* text, char* buffer, int size) { ge_strncpy(buffer, text, static_cast<unsigned>(size)); }

// Nearly every table access in this layer goes through here, so a null database or one without its
// object table stops at this assertion. The returned table stays owned by the database.
aed_object_table* table_of(const aed_ddb* db) {
  AED_ASSERT(db != nullptr && db->object_table != nullptr, "db_id != NULL", kUnit);
  return db->object_table;
}

bool is_cell(std::int32_t t) { return t == AEDE_LCELL_OBJECT || t == AEDE_EC_OBJECT; }
// Relies on the numeric order of the object types: whatever lies from AEDE_LAB_OBJECT through
// AEDE_ANY_ROW_OBJECT counts as a bin. A type inserted into that range joins the bins in
// aed_map_object_type and in the iteration too.
bool is_bin(std::int32_t t) { return t >= AEDE_LAB_OBJECT && t <= AEDE_ANY_ROW_OBJECT; }

// From the iteration position on, the next object of an outside kind.
AEDS_OBJECT* next_of_kind(aed_ddb* db, int kind) {
  aed_object_table* t = table_of(db);
  // A reference, so each advance is stored in the database and the next call resumes there. There
  // is one such position per database, hence only one iteration by kind can run at a time.
  std::uint32_t& at = db->iteration.current_object_index;
  switch (kind) {
    case AEDE_REC_PIN: return aed_object_table_find_next_object_from_index(t, AEDE_PIN_OBJECT, &at);
    case AEDE_REC_IOC: return aed_object_table_find_next_object_from_index(t, AEDE_IOC_OBJECT, &at);
    case AEDE_REC_CELL:
    case AEDE_REC_BIN:
      // Cells and bins each cover several object types, so the table is scanned here instead of
      // searched for a single type. On a hit the position stays on the returned object, which
      // aed_get_next_rec_id depends on; when nothing is left it equals t->count.
      for (; at < t->count; ++at) {
        AEDS_OBJECT* o = aed_object_table_get_object_from_index(t, at);
        if (kind == AEDE_REC_CELL ? is_cell(o->base.type) : is_bin(o->base.type)) return o;
      }
      return nullptr;
    default: return nullptr;
  }
}

std::uint32_t row_number(AEDS_OBJECT* o) { return aed_object_table_get_row_number_for_object(o->table, o); }
std::uint32_t column_number(AEDS_OBJECT* o) { return aed_object_table_get_column_number_for_object(o->table, o); }

}  // namespace

// --- Database and classification ----------------------------------------------------------

int aed_database_init(int value) { return value; }

// Takes the chip name first, while aed_ddb_create_instance takes the part name first. Returns null
// when the device description can't be opened or its package geometry can't be read; the resource
// list is created only on success.
aed_ddb* aed_create_database_instance(const char* chip_name, const char* part_name) {
  aed_ddb* db = aed_ddb_create_instance(part_name, chip_name);
  if (db != nullptr) db->resource_list = aed_list_create<AEDS_OBJECT>();
  return db;
}

// The two lists go first, because their pointers live in the record that aed_ddb_destroy_instance
// deletes. The found list exists only once a search has run, hence its own null test.
void aed_delete_database_instance(aed_ddb* db) {
  if (db == nullptr) return;
  if (db->iteration.found_list != nullptr) aed_list_destroy(&db->iteration.found_list);
  if (db->resource_list != nullptr) aed_list_destroy(&db->resource_list);
  aed_ddb_destroy_instance(db);
}

void aed_get_chip_name(const aed_ddb* db, char* buffer, int size) {
  copy(aed_object_table_get_chip_name(table_of(db)), buffer, size);
}

void aed_get_package_name(const aed_ddb* db, char* buffer, int size) {
  copy(aed_object_table_get_package_name(table_of(db)), buffer, size);
}

// Folds the internal object types into the coarser outside kinds: logic cells and embedded cells
// both become AEDE_REC_CELL, and the whole bin range becomes AEDE_REC_BIN. The iteration uses this
// to find out which kind it is walking.
int aed_map_object_type(std::int32_t type) {
  switch (type) {
    case AEDE_PIN_OBJECT: return AEDE_REC_PIN;
    case AEDE_IOC_OBJECT: return AEDE_REC_IOC;
    case AEDE_LCELL_OBJECT:
    case AEDE_EC_OBJECT: return AEDE_REC_CELL;
    default: return is_bin(type) ? AEDE_REC_BIN : AEDE_REC_UNKNOWN;
  }
}

int aed_obj_get_type(const aed_ddb*, const AEDS_OBJECT* rec) { return aed_map_object_type(aed_object_get_type(rec)); }

// Not an exact inverse of aed_obj_get_bin_type: an EAB reports AEDE_BIN_LAB there, but
// AEDE_BIN_LAB leads back to AEDE_LAB_OBJECT here.
std::int32_t aed_map_bin_to_object_type(int bin_kind) {
  switch (bin_kind) {
    case AEDE_BIN_LAB: return AEDE_LAB_OBJECT;
    case AEDE_BIN_ROW: return AEDE_ROW_OBJECT;
    case AEDE_BIN_COLUMN: return AEDE_COLUMN_OBJECT;
    case AEDE_BIN_ANY_ROW: return AEDE_ANY_ROW_OBJECT;
    case AEDE_BIN_ANY_COLUMN: return AEDE_ANY_COLUMN_OBJECT;
    case AEDE_BIN_DEVICE: return AEDE_CHIP_OBJECT;
    // An unlisted bin kind is not rejected; aed_get_bin_rec_id hands this value to the name lookup
    // as the object type.
    default: return 13;
  }
}

// Call it only for bins. A pin or a cell matches no case and ends in aed_fail_internal, so check
// with aed_obj_get_type first if the record may be of another kind.
int aed_obj_get_bin_type(const aed_ddb*, const AEDS_OBJECT* rec) {
  switch (aed_object_get_type(rec)) {
    case AEDE_LAB_OBJECT:
    case AEDE_EAB_OBJECT: return AEDE_BIN_LAB;
    case AEDE_ROW_OBJECT: return AEDE_BIN_ROW;
    case AEDE_COLUMN_OBJECT: return AEDE_BIN_COLUMN;
    case AEDE_ANY_ROW_OBJECT: return AEDE_BIN_ANY_ROW;
    case AEDE_ANY_COLUMN_OBJECT: return AEDE_BIN_ANY_COLUMN;
    case AEDE_CHIP_OBJECT: return AEDE_BIN_DEVICE;
    default: aed_fail_internal(kUnit, __LINE__);
  }
}

int aed_obj_is_eab(const aed_ddb*, const AEDS_OBJECT* rec) {
  return rec != nullptr && rec->base.type == AEDE_EAB_OBJECT ? 1 : 0;
}

// Pins without a direction kind are not assignable. pin_kind_of gives AEDE_PIN_NONE to description
// types 1 and 3 to 6.
int aed_obj_is_assignable_pin(const aed_ddb*, const AEDS_OBJECT* pin) {
  return aed_object_pin_get_type(pin) != AEDE_PIN_NONE ? 1 : 0;
}

// The codes 7, 8 and 9 are the ones pin_kind_of reads for the same three kinds in the device
// description. Types 2 and 10 are inputs there as well, so the distinction of a dedicated input
// does not show in this result.
int aed_obj_get_pin_type(const aed_ddb*, const AEDS_OBJECT* pin) {
  switch (aed_object_pin_get_type(pin)) {
    case AEDE_PIN_INPUT: return 7;
    case AEDE_PIN_OUTPUT: return 8;
    case AEDE_PIN_BIDIR: return 9;
    default: return 3;
  }
}

// The side is asked for the view the table currently shows, so the same pin may answer differently
// after a change of view. Top and bottom give 1 and 2, left and right 3 and 4, the same grouping
// pin_parent uses for column and row pins.
int aed_obj_get_pin_pos(const aed_ddb* db, const AEDS_OBJECT* pin) {
  switch (aed_object_pin_get_pos(pin, table_of(db)->view_type)) {
    case AEDE_LEFT: return 3;
    case AEDE_TOP: return 1;
    case AEDE_RIGHT: return 4;
    case AEDE_BOTTOM: return 2;
    default: return 0;
  }
}

// An I/O cell has no side of its own; it takes that of the pin it was added to, which is its
// parent.
int aed_obj_get_ioc_pos(const aed_ddb* db, const AEDS_OBJECT* ioc) {
  AED_ASSERT(ioc != nullptr && ioc->parent != nullptr, "ioc != NULL", kUnit);
  return aed_obj_get_pin_pos(db, ioc->parent);
}

// Follows the link between a pin and its cell in either direction. Only pins and logic cells are
// handled: an embedded cell, an I/O cell or a bin gives null, as does a null record.
AEDS_OBJECT* aed_obj_get_connected_rec_id(const aed_ddb*, const AEDS_OBJECT* rec) {
  if (rec == nullptr) return nullptr;
  if (rec->base.type == AEDE_PIN_OBJECT) return rec->record.pin->cell;
  if (rec->base.type == AEDE_LCELL_OBJECT) return rec->record.cell->pin;
  return nullptr;
}

// Returns the count itself, not 0 or 1, so test it for non-zero rather than comparing it with 1.
std::uint32_t aed_obj_has_assignments(const aed_ddb*, const AEDS_OBJECT* rec) { return rec->assignment_count; }

int aed_obj_has_unrouted_assignment(const aed_ddb*, const AEDS_OBJECT* rec) {
  return (aed_object_get_assigned_names_flags(rec) & AEDC_NAME_UNROUTED) ? 1 : 0;
}

void aed_obj_get_loc(const aed_ddb*, AEDS_OBJECT* rec, std::uint32_t* column, std::uint32_t* row) {
  *column = column_number(rec);
  *row = row_number(rec);
}

void aed_obj_get_bounding_rect(const aed_ddb* db, const AEDS_OBJECT* rec, RECT* rect) {
  aed_object_table_get_object_rect(table_of(db), rec, rect);
}

void aed_get_view_bounding_rect(const aed_ddb* db, int, RECT* rect) {
  aed_object_table_get_bounding_rect(table_of(db), rect);
}

// --- Names and texts --------------------------------------------------------------------------

void aed_obj_get_name(const aed_ddb*, const AEDS_OBJECT* rec, char* buffer, int size) {
  copy(aed_object_get_text(rec), buffer, size);
}

// This and the three getters below all forward to aed_obj_get_name, so a change of the text there
// reaches every one of them.
void aed_obj_get_selector_text(const aed_ddb* db, const AEDS_OBJECT* rec, char* buffer, int size) {
  aed_obj_get_name(db, rec, buffer, size);
}

void aed_obj_get_bin_name(const aed_ddb* db, const AEDS_OBJECT* rec, char* buffer, int size) {
  aed_obj_get_name(db, rec, buffer, size);
}

void aed_obj_get_ioc_name(const aed_ddb* db, const AEDS_OBJECT* rec, char* buffer, int size) {
  aed_obj_get_name(db, rec, buffer, size);
}

void aed_obj_get_lcell_name(const aed_ddb* db, const AEDS_OBJECT* rec, char* buffer, int size) {
  aed_obj_get_name(db, rec, buffer, size);
}

// The pin number is the object's own text, whereas aed_obj_get_pin_name copies the programming
// name held by the pin record.
void aed_obj_get_pin_number(const aed_ddb*, const AEDS_OBJECT* pin, char* buffer, int size) {
  AED_ASSERT(pin != nullptr, "pin != NULL", kUnit);
  copy(aed_object_get_text(pin), buffer, size);
}

void aed_obj_get_pin_name(const aed_ddb*, const AEDS_OBJECT* pin, char* buffer, int size) {
  copy(aed_object_pin_get_prog_name(pin), buffer, size);
}

// Reads the text of the direct parent without checking its type. For a logic cell that is its LAB
// and for an embedded cell its EAB, but for a pin on a row/column device it is a column or a row.
void aed_obj_get_lab_name(const aed_ddb*, const AEDS_OBJECT* rec, char* buffer, int size) {
  AED_ASSERT(rec != nullptr, "object != NULL", kUnit);
  copy(rec->parent != nullptr ? rec->parent->text : "", buffer, size);
}

// --- Lookup by name ------------------------------------------------------------------------------

AEDS_OBJECT* aed_get_pin_rec_id(const aed_ddb* db, int, const char* name) {
  return aed_object_table_hash_table_lookup_by_text(table_of(db), name, AEDE_PIN_OBJECT);
}

AEDS_OBJECT* aed_get_ioc_rec_id(const aed_ddb* db, int, const char* name) {
  return aed_object_table_hash_table_lookup_by_text(table_of(db), name, AEDE_IOC_OBJECT);
}

AEDS_OBJECT* aed_get_lcell_rec_id(const aed_ddb* db, int, const char* name) {
  // Logic cells take precedence; the embedded cells are searched only when no logic cell has the
  // name.
  AEDS_OBJECT* o = aed_object_table_hash_table_lookup_by_text(table_of(db), name, AEDE_LCELL_OBJECT);
  return o != nullptr ? o : aed_object_table_hash_table_lookup_by_text(table_of(db), name, AEDE_EC_OBJECT);
}

AEDS_OBJECT* aed_get_bin_rec_id(const aed_ddb* db, int, const char* name, int bin_kind) {
  return aed_object_table_hash_table_lookup_by_text(table_of(db), name, aed_map_bin_to_object_type(bin_kind));
}

AEDS_OBJECT* aed_get_object_under_pointer(const aed_ddb* db, int, POINT point) {
  return aed_object_table_get_hit_object(table_of(db), point);
}

// --- Iteration -------------------------------------------------------------------------------------

AEDS_OBJECT* aed_get_first_rec_id(aed_ddb* db, int, int kind) {
  db->iteration.current_object_index = 0;
  // The chip is fetched directly, since next_of_kind has no case for it and would return null.
  if (kind == AEDE_REC_CHIP) return aed_object_table_get_chip_id(table_of(db));
  return next_of_kind(db, kind);
}

// Pass the record that the last first or next call returned. The stored position must still point
// at it, or the assertion fails; starting another iteration by kind in between moves that
// position. The kind to continue with is derived from the record, so a logic cell may be followed
// by an embedded cell and a LAB by a row.
AEDS_OBJECT* aed_get_next_rec_id(aed_ddb* db, const AEDS_OBJECT* rec) {
  std::uint32_t& at = db->iteration.current_object_index;
  AEDS_OBJECT* ret = aed_object_table_get_object_from_index(table_of(db), at);
  AED_ASSERT(ret == rec, "ret == (AEDS_OBJECT *) rec_id", kUnit);
  // Steps past the current record first; otherwise next_of_kind would stop at the same object
  // again.
  ++at;
  return next_of_kind(db, aed_map_object_type(rec->base.type));
}

void aed_find_objects_in_area(aed_ddb* db, int, const RECT* rect, int mode) {
  // A reference to the database's own pointer, so a list created here is kept and reused by later
  // searches. aed_delete_database_instance destroys it.
  aed_list<AEDS_OBJECT>*& found = db->iteration.found_list;
  if (found == nullptr) found = aed_list_create<AEDS_OBJECT>();
  aed_list_clear(found);
  // The position belonged to the previous result, whose entries were just cleared. After a search,
  // start again with aed_get_first_found_rec_id; calling next straight away returns null.
  db->iteration.current_found_list_node = nullptr;
  aed_object_table_get_objects_in_rect(table_of(db), rect, mode, found);
}

void aed_clear_find_list(aed_ddb* db) {
  if (db != nullptr && db->iteration.found_list != nullptr) aed_list_clear(db->iteration.found_list);
  if (db != nullptr) db->iteration.current_found_list_node = nullptr;
}

AEDS_OBJECT* aed_get_first_found_rec_id(aed_ddb* db, int) {
  db->iteration.current_found_list_node = db->iteration.found_list != nullptr ? db->iteration.found_list->head : nullptr;
  return aed_list_node_get_data(db->iteration.current_found_list_node);
}

AEDS_OBJECT* aed_get_next_found_rec_id(aed_ddb* db) {
  // Walks the node stored in the database, so advancing needs no record from the caller. Once the
  // end is reached the node is null and further calls keep returning null.
  aed_list_node<AEDS_OBJECT>*& node = db->iteration.current_found_list_node;
  if (node == nullptr) return nullptr;
  node = node->next;
  return aed_list_node_get_data(node);
}

void aed_add_to_selected_lists(aed_ddb* db, int, AEDS_OBJECT* rec) {
  aed_object_table_select_object(table_of(db), rec, 1);
}

void aed_delete_from_selected_lists(aed_ddb* db, int, AEDS_OBJECT* rec) {
  // The iteration must not keep a node whose object is being taken out of the selection. As a
  // result, removing the record just visited ends the walk: the next call of
  // aed_get_next_selected_rec_id returns null, and the caller has to restart from the first.
  if (db->iteration.current_selected_node != nullptr && db->iteration.current_selected_node->data == rec)
    db->iteration.current_selected_node = nullptr;
  aed_object_table_select_object(table_of(db), rec, 0);
}

void aed_clear_selected_lists(aed_ddb* db) {
  aed_object_table_clear_selections(table_of(db));
  db->iteration.current_selected_node = nullptr;
}

AEDS_OBJECT* aed_get_first_selected_rec_id(aed_ddb* db) {
  if (db == nullptr) return nullptr;
  db->iteration.current_selected_node = table_of(db)->selected_list->head;
  return aed_list_node_get_data(db->iteration.current_selected_node);
}

// Looks at the head of the selection without moving the stored position, so it can be called in
// the middle of a selection walk.
AEDS_OBJECT* aed_peek_first_selected_rec_id(const aed_ddb* db) {
  if (db == nullptr) return nullptr;
  return aed_list_node_get_data(table_of(db)->selected_list->head);
}

AEDS_OBJECT* aed_get_next_selected_rec_id(aed_ddb* db) {
  if (db == nullptr) return nullptr;
  aed_list_node<AEDS_OBJECT>*& node = db->iteration.current_selected_node;
  if (node == nullptr) return nullptr;
  node = node->next;
  return aed_list_node_get_data(node);
}

// Works on the object alone. Unlike aed_delete_from_selected_lists it leaves the stored selection
// position as it is.
void aed_obj_set_selected_state(aed_ddb*, AEDS_OBJECT* rec, int state) { aed_object_select(rec, state); }

int aed_obj_get_selected_state(const aed_ddb*, const AEDS_OBJECT* rec) { return aed_object_is_selected(rec); }

// --- Operations that do nothing --------------------------------------------------------------------

int aed_obj_set_found_status(aed_ddb*, AEDS_OBJECT*, int status) { return status; }
int aed_obj_get_found_status(const aed_ddb*, const AEDS_OBJECT*) { return 0; }
int aed_obj_set_route_info(aed_ddb*, AEDS_OBJECT*, int info) { return info; }
int aed_obj_clear_route_info(aed_ddb*, AEDS_OBJECT*) { return 0; }
// The walks run forward only: the last, previous and associated record calls return null whatever
// the arguments.
AEDS_OBJECT* aed_get_last_rec_id(aed_ddb*, int, int) { return nullptr; }
AEDS_OBJECT* aed_get_prev_rec_id(aed_ddb*, const AEDS_OBJECT*) { return nullptr; }
AEDS_OBJECT* aed_get_first_associated_rec_id(aed_ddb*, const AEDS_OBJECT*) { return nullptr; }
AEDS_OBJECT* aed_get_last_associated_rec_id(aed_ddb*, const AEDS_OBJECT*) { return nullptr; }

// --- Routing and device ----------------------------------------------------------------------------

int aed_obj_get_route_info(const aed_ddb* db, AEDS_OBJECT* rec, int show_moved, int last_compilation) {
  const bool row_col = aed_db_device_has_row_col(db) != 0;
  const std::uint32_t row = row_number(rec), column = column_number(rec);
  AEDS_OBJECT* lab = aed_object_get_parent_of_type(rec, AEDE_LAB_OBJECT);
  const std::int32_t type = rec->base.type;
  int flags = 0;
  // Stored results of the last compilation are used only for pins and cells of a row/column
  // device; 255 means none is stored and the connections are followed instead. A stored value of 5
  // has bit 1 and one of the bits in 6 set, so it gives 2 + 4 = 6.
  if (last_compilation && row_col && type >= AEDE_PIN_OBJECT && type <= AEDE_EC_OBJECT && rec->route_info != 255) {
    if (rec->route_info & 1) flags |= 2;
    if (rec->route_info & 6) flags |= 4;
    return flags;
  }
  for (aed_list_node<aed_name>* n = rec->assignments; n != nullptr; n = n->next) {
    aed_name* name = n->data;
    // A moved assignment ends the search at once, keeping the bits gathered from earlier names.
    if (show_moved && aed_name_is_moved(name)) return flags | 8;
    for (aed_line* l = aed_name_get_src_line(name, 1); l != nullptr; l = aed_line_get_next_src_line(l, 1)) {
      const aed_name* dest = aed_line_get_line_dest(l);
      AEDS_OBJECT* to = dest != nullptr ? aed_name_get_associated_object_id(dest) : nullptr;
      if (to == nullptr) continue;
      if (!row_col) {
        if (aed_object_get_parent_of_type(to, AEDE_LAB_OBJECT) != lab) return flags | 6;
        continue;
      }
      const std::uint32_t to_row = row_number(to);
      // A pin with row number 0 doesn't count as being in another row; it is compared by column
      // instead. From a cell in row 2, column 3, a pin at row 0, column 5 sets 4, while a cell in
      // row 1, column 5 sets only 2, since the column is compared only when the row test fails.
      if (to_row != row && !(to->base.type == AEDE_PIN_OBJECT && to_row == 0)) {
        flags |= 2;
        // Both bits are set, so no later connection can add another one.
        if (flags & 4) return flags;
      } else if (column_number(to) != column) {
        flags |= 4;
        if (flags & 2) return flags;
      }
    }
  }
  return flags;
}

// Tells whether a RAM line assigned to a higher-numbered cell of the same block also takes up this
// cell. The cell's own assignments are not looked at.
int aed_is_ec_used(AEDS_OBJECT* ec) {
  AED_ASSERT(ec != nullptr && ec->base.type == AEDE_EC_OBJECT && ec->parent != nullptr,
             "ec != NULL && ec->base.type == AEDE_EC_OBJECT", kUnit);
  const auto own = static_cast<std::int32_t>(ec->record.cell->number);
  int used = 0;
  // The embedded cells after this one in their block, by number.
  for (AEDS_OBJECT* f = ec->parent->record.block->cell; f != nullptr && used == 0; f = f->next) {
    const auto number = static_cast<std::int32_t>(f->record.cell->number);
    if (number <= own) continue;
    for (aed_list_node<aed_name>* n = f->assignments; n != nullptr; n = n->next) {
      for (aed_line* l = n->data->src_line; l != nullptr; l = l->line.routing_info->next_source_line) {
        if (l->line.type != AEDE_RAM_LINE) continue;
        std::int32_t width = l->line.routing_info->count;
        if (width > 8) width = 8;  // a block word is at most 8 cells wide
        // A full-width line takes every lower cell. Narrower ones repeat at a step of 8 / width:
        // with width 4 the step is 2, so a line in cell 5 covers cells 3 and 1 but not 4. A width
        // below 2 leaves the result unchanged.
        if (width == 8)
          used = 1;
        else if (width >= 2)
          used = (own - number) % (8 / width) == 0 ? 1 : 0;
      }
    }
  }
  return used;
}

// Asks whether the chip has row objects instead of reading the counts, so it holds only once
// aed_ddb_add_row_records has run. A null database or missing table gives 0.
int aed_db_device_has_row_col(const aed_ddb* db) {
  return db != nullptr && db->object_table != nullptr && db->object_table->chip->record.chip->row != nullptr ? 1 : 0;
}

std::int32_t aed_get_num_rows(const aed_ddb* db) { return db->info.num_rows; }
// Includes the EAB column if there is one, but not the "Any Col" entry: 8 lattice columns plus an
// EAB column give 9.
std::int32_t aed_get_num_columns(const aed_ddb* db) { return db->info.num_columns; }
std::int32_t aed_get_number_of_lcells_per_lab(const aed_ddb* db) { return db->info.lcells_per_lab; }
std::int32_t aed_get_number_of_ecs_per_eab(const aed_ddb* db) { return db->info.ecs_per_eab; }
std::int32_t aed_get_lab_expander_count(const aed_ddb* db) { return db->info.expanders_per_lab; }
std::int32_t aed_get_lab_pia_count(const aed_ddb* db) { return db->info.pia_per_lab; }
std::int32_t aed_get_always_uses_pia(const aed_ddb* db) { return db->info.always_uses_pia; }
std::int32_t aed_db_get_device_ram_col(const aed_ddb* db) { return db->info.eab_column; }
// Column 0 is the "Any Col" entry, so an EAB column number of 0 can stand for a device without
// embedded RAM.
int aed_db_device_has_ram(const aed_ddb* db) { return db->info.eab_column != 0 ? 1 : 0; }
std::int32_t aed_db_device_eab_max_bits(const aed_ddb* db) { return db->info.eab_bits; }
