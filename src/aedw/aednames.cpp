// The floorplan's link to the project's names database: opening it for a
// display, one nesting lock for the whole module, loading the compiled
// node names into a display's name table (inputs, outputs and
// bidirectional names once per direction, buried and memory names), the
// unassigned-node list by position, and the questions about a name.

#include "aedw/aed_names.h"

#include <cstring>
#include <strings.h>

#include "aedw/aed_db.h"
#include "aedw/aed_dsp.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_ntbl.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_project.h"
#include "nam/nam.h"

namespace {

constexpr const char* kUnit = "aednames";

// One count serves the whole module, whatever id is passed in. The nam lock is taken when it goes
// from 0 to 1 and given back when it returns to 0, so every successful lock must be paired with
// exactly one unlock.
int aed_names_db_lock_count = 0;

// Node-type masks of the load passes; only passes 0, 4 and 5 query.
constexpr std::uint32_t aed_name_masks[6] = {0x7, 0x7, 0x7, 0x7, 0x30, 0x08000000};

// The list of the last assignable-name query and the cursor into it.
nam_names_list* assignable_list = nullptr;
// Points into assignable_list and owns nothing. It has to be reset whenever that list is freed,
// and since both are module-wide, only one walk through assignable names can be under way at a
// time.
nam_names_list* assignable_cursor = nullptr;

// The text a name is kept under: a top-level name without its leading "|".
std::string table_text(const std::string& full) {
  // The check works in place on a writable buffer, so the name is copied here first. Loaded names
  // all pass through this step, which means later lookups must use the text without the leading
  // bar.
  char text[AEDC_NODE_NAME_SIZE];
  ge_strncpy(text, full.c_str(), sizeof text);
  aed_check_top_level_name(text);
  return text;
}

aed_display* display_of(int dsp_id) { return aed_get_display(dsp_id); }

void check_position(const aed_name_table* table, std::uint32_t position) {
  AED_ASSERT(table != nullptr && table->unassigned_array != nullptr && position < table->array_index,
             "index < table->array_index", kUnit);
}

// A lock the caller releases when it goes.
struct names_lock {
  // The result of the lock is remembered because it can fail, for example on a null database id.
  // Users must test held() before they query, and the destructor gives back only a lock that was
  // really taken.
  explicit names_lock(int id) : id_(id), held_(aed_lock_names_db(id) != 0) {}
  ~names_lock() {
    if (held_) aed_unlock_names_db(id_);
  }
  // A copy would unlock a second time in its destructor and take the shared count down once too
  // often, so copying is ruled out.
  names_lock(const names_lock&) = delete;
  names_lock& operator=(const names_lock&) = delete;
  bool held() const { return held_; }

 private:
  int id_;
  bool held_;
};

}  // namespace

// --- Opening, locking, loading ----------------------------------------------------------

int aed_names_init(int value) { return value; }

// Hands back the pointer it was given; the outcome is in the value behind it. That value is the
// null id from the start and is replaced only after the open has succeeded and the fan-in is
// computed, so a missing project tree, an empty path or a failed open all leave the null id.
int* aed_open_names_db(int* names_db) {
  // Opening starts the count afresh, so no lock may be held across this call: its later unlock
  // would meet a count of 0 and fail the assertion.
  aed_names_db_lock_count = 0;
  *names_db = NAM_NULL_DB_ID;
  hrw_hnode_id tree = hrw_get_project_tree_id();
  if (tree == nullptr) return names_db;
  char path[1024] = "";
  hrw_get_full_path_name(tree, path, sizeof path);
  int id = NAM_NULL_DB_ID;
  if (path[0] == '\0' || nam_open_names_db(path, &id, NAM_OLD_DB) != NAME_OK) return names_db;
  nam_compute_fan_in(id);
  *names_db = id;
  return names_db;
}

void aed_close_names_db(int names_db) {
  if (names_db != NAM_NULL_DB_ID && names_db != NAM_INVALID_NAM_ID) nam_close_names_db(names_db);
}

int aed_is_same_ndb(int a, int b) { return nam_is_same_db(a, b); }

// Returns non-zero when the caller holds the lock. With the count at 0 the database is asked; at 1
// or more the call just nests. Two locks followed by two unlocks run the count 0, 1, 2, 1, 0 and
// reach nam once each way. A failed lock leaves the count alone and must not be unlocked.
int aed_lock_names_db(int names_db) {
  if (names_db == NAM_NULL_DB_ID || names_db == NAM_INVALID_NAM_ID) return 0;
  int locked = 1;
  if (aed_names_db_lock_count == 0) locked = nam_lock_names_db(names_db);
  if (locked) ++aed_names_db_lock_count;
  return locked;
}

void aed_unlock_names_db(int names_db) {
  AED_ASSERT(aed_names_db_lock_count > 0, "aed_names_db_lock_count > 0", kUnit);
  if (--aed_names_db_lock_count == 0) nam_unlock_names_db(names_db);
}

// The order matters. Names are loaded while there is no hash yet, so adding them skips the hash,
// which is then sized from the final count and filled in one go. The array comes last because its
// size is taken from the same count. It is left empty here; aed_name_table_unassigned_array_init
// is what fills it.
aed_name_table* aed_create_unassigned_names_info(int names_db) {
  aed_name_table* table = aed_name_table_create(1024, nullptr);
  aed_load_unassigned_node_names(names_db, table);
  aed_name_table_hash_table_create(table);
  aed_name_table_unassigned_array_create(table);
  return table;
}

// Adds records to the table and does not look for names already there, so loading twice into one
// table doubles them. If the database can't be locked, the table stays as it was.
void aed_load_unassigned_node_names(int names_db, aed_name_table* table) {
  names_lock lock(names_db);
  if (!lock.held()) return;
  for (int pass = 0; pass < 6; ++pass) {
    // Passes 1 to 3 carry the same mask as pass 0, and pass 0 already sorts its results by
    // direction bits. Running them too would add every input, output and bidirectional name again.
    if (pass != 0 && pass != 4 && pass != 5) continue;
    nam_names_list* list = nullptr;
    if (nam_get_list_for_search_dlg_box(names_db, "*", 0, 0, NAMC_OBSERVABLE_NODE, 0, aed_name_masks[pass], &list)) {
      for (nam_names_list* e = list; e != nullptr; e = e->next) {
        const std::string text = table_text(e->name);
        if (pass == 4) {
          aed_name_table_name_create_add(table, text.c_str(), AEDE_BURIED_NAME);
        } else if (pass == 5) {
          aed_name_table_name_create_add(table, text.c_str(), AEDE_MEMORY_NAME);
        } else {
          // The three tests are independent, not a chain of else branches. A node with both the
          // input and the output bit gets two records of the same text, one of each type, and a
          // node with none of the three bits gets no record.
          if (e->bit_field & NAMC_INPUT_NODE) aed_name_table_name_create_add(table, text.c_str(), AEDE_INPUT_NAME);
          if (e->bit_field & NAMC_OUTPUT_NODE) aed_name_table_name_create_add(table, text.c_str(), AEDE_OUTPUT_NAME);
          if (e->bit_field & NAMC_BIDIR_NODE) aed_name_table_name_create_add(table, text.c_str(), AEDE_BIDIR_NAME);
        }
      }
    }
    // Runs on each queried pass, whether or not the query succeeded. The table keeps its own text,
    // so the list is no longer needed.
    nam_free_names_list(&list);
  }
}

// Accepts null. Only the local copy of the pointer is cleared by the destroy, so the caller must
// drop its own pointer afterwards, along with any name addresses taken from the table.
void aed_delete_unassigned_names_info(aed_name_table* table) {
  if (table != nullptr) aed_name_table_destroy(&table);
}

aed_name_table* aed_get_name_table(aed_name_table* handle) { return handle; }

// A range check more than a mapping: a type from AEDE_INPUT_NAME to AEDE_ANY_NAME comes back
// unchanged, and anything else is reported and becomes AEDE_INVALID_NAME.
std::int32_t aed_map_name_type(std::int32_t type) {
  if (type >= AEDE_INPUT_NAME && type <= AEDE_ANY_NAME) return type;
  aed_report_internal_error(kUnit, __LINE__);
  return AEDE_INVALID_NAME;
}

std::int32_t aed_map_name_type_reverse(std::int32_t type) { return aed_map_name_type(type); }

// --- The unassigned-node list, by position ------------------------------------------------------

std::uint32_t aed_get_name_list_count(const aed_name_table* table) {
  return aed_name_table_unassigned_array_get_count(table);
}

// A position is valid only until the list changes, since adding or deleting a name shifts the ones
// after it. One at or past the count fails the assertion in the array lookup.
void aed_get_node_name_text(const aed_name_table* table, std::uint32_t position, char* buffer, int size) {
  ge_strncpy(buffer, aed_name_table_unassigned_array_get_name_id(table, position)->text, static_cast<unsigned>(size));
}

std::int32_t aed_get_unassigned_name_type(const aed_name_table* table, std::uint32_t position) {
  return aed_map_name_type(aed_name_table_unassigned_array_get_name_id(table, position)->type);
}

// Answers from the name's unrouted flag, not from whether it has an object. The result is the
// masked bit itself, so test it for non-zero and don't compare it with 1.
int aed_is_unplaced_unassigned_name(const aed_name_table* table, std::uint32_t position) {
  return aed_name_is_unrouted(aed_name_table_unassigned_array_get_name_id(table, position));
}

// With whole_table set, assigned names are found too, through the hash; otherwise only those in
// the unassigned list are. A text that isn't found gives AEDE_ANY_NAME, not the invalid type.
std::int32_t aed_get_name_type(const aed_name_table* table, const char* text, int whole_table) {
  const aed_name* found = whole_table ? aed_name_table_hash_table_lookup_by_text(table, text, AEDE_ANY_NAME)
                                      : aed_name_table_unassigned_array_search_by_text(table, text, AEDE_ANY_NAME);
  return found != nullptr ? aed_map_name_type(found->type) : AEDE_ANY_NAME;
}

void aed_clear_all_names_selection(aed_name_table* table) { aed_name_table_unassigned_array_deselect_all(table); }

// Mode 0 selects, 1 deselects, and any other value flips the present state. Returns 1 if something
// changed. When the wanted state is already there nothing is written, so no step is added to the
// selection history and a caller should restore only after a result of 1.
int aed_toggle_name_selected_state(aed_name_table* table, std::uint32_t position, int mode) {
  check_position(table, position);
  const int current = aed_name_table_unassigned_array_is_item_selected(table, position);
  const int wanted = mode == 0 ? 1 : mode == 1 ? 0 : !current;
  if (wanted == current) return 0;
  aed_name_table_unassigned_array_select_item(table, position, wanted);
  return 1;
}

void aed_restore_name_selected_state(aed_name_table* table, std::uint32_t position) {
  aed_name_table_unassigned_array_restore_item_selection_state(table, position);
}

int aed_is_name_selected(const aed_name_table* table, std::uint32_t position) {
  return aed_name_table_unassigned_array_is_item_selected(table, position);
}

// Steps through the selection: start with -1 and pass each result back in until -1 returns. With
// positions 2 and 5 selected, -1 gives 2, 2 searches from 3 and gives 5, and 5 searches from 6 and
// gives -1.
std::int64_t aed_get_name_selection(const aed_name_table* table, std::int64_t after) {
  const std::uint32_t start = after < 0 ? 0 : static_cast<std::uint32_t>(after + 1);
  const std::uint32_t at = aed_name_table_unassigned_array_get_selected_name_index(table, start);
  return at == AEDC_INVALID_INDEX ? -1 : static_cast<std::int64_t>(at);
}

void aed_delete_all_selected_names(aed_name_table* table) {
  // Goes from the last position down, because a deletion moves all later entries one place
  // forward. Going upwards would skip the entry that slides into the freed position.
  for (std::uint32_t i = aed_name_table_unassigned_array_get_count(table); i-- > 0;)
    if (aed_name_table_unassigned_array_is_item_selected(table, i)) aed_name_table_unassigned_array_delete_name(table, i);
}

void aed_delete_item_from_names_array(aed_name_table* table, int, std::uint32_t position, int remove) {
  if (remove) aed_name_table_unassigned_array_delete_name(table, position);
}

// The name must already be in the table; this only puts it into the list. An exact type is tried
// first, then any type, so that a type the table doesn't hold for this text still finds a record.
// If neither lookup succeeds, the assertion fails.
void aed_add_unassigned_name(aed_name_table* table, std::int32_t type, const char* text) {
  aed_name* name = aed_name_table_hash_table_lookup_by_text(table, text, type);
  if (name == nullptr) name = aed_name_table_hash_table_lookup_by_text(table, text, AEDE_ANY_NAME);
  AED_ASSERT(name != AEDC_NULL_NAME_ID, "name_id != AEDC_NULL_NAME_ID", kUnit);
  aed_name_table_unassigned_array_add_name(table, name);
}

void aed_delete_unassigned_name(aed_name_table* table, const char* text, std::int32_t type) {
  const std::uint32_t at = aed_name_table_unassigned_array_get_name_index_by_text(table, text, type);
  if (at != AEDC_INVALID_INDEX) aed_name_table_unassigned_array_delete_name(table, at);
}

void aed_clear_assigned_names(aed_name_table* table) { aed_name_table_clear_all_assignment(table); }

// Direction 2 searches backward, everything else forward. Each pass of the loop moves the table's
// own find position, so repeated calls continue from the last hit, and assigned names that match
// the pattern are stepped over. When nothing is left, 0 is returned and position is not written.
int aed_find_unassigned_name_with_text(aed_name_table* table, const char* pattern, std::uint32_t* position,
                                       int direction) {
  const int forward = direction != 2 ? 1 : 0;
  while (aed_name* name = aed_name_table_find_text(table, pattern, AEDE_ANY_NAME, forward)) {
    if (name->object_id != nullptr) continue;
    const std::uint32_t at = aed_name_table_unassigned_array_get_name_index(table, name);
    if (at == AEDC_INVALID_INDEX) continue;  // not in the list: passed over
    *position = at;
    return 1;
  }
  return 0;
}

int aed_is_name_found(const aed_name_table* table) { return aed_name_table_get_last_found_name(table) != nullptr; }

void aed_names_clear_found_info(aed_name_table* table) { aed_name_table_clear_find_text_info(table); }

// --- Questions about names and objects ----------------------------------------------------------

int aed_get_next_fan_out_of_name(int dsp_id, aed_name* name, char* buffer, int size) {
  aed_display* d = display_of(dsp_id);
  // An output that also exists as a buried name reports no fan-out of its own, so that the two
  // records of one text don't both list the same destinations.
  if (name->type == AEDE_OUTPUT_NAME &&
      aed_name_table_hash_table_lookup_by_text(d->name_table_id, name->text, AEDE_BURIED_NAME) != nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  while (true) {
    if (nam_get_next_fan_out_of_name(d->name_db_id, name->text, buffer, size) != NAME_OK || buffer[0] == '\0')
      return 0;
    // The database can name the input itself among its destinations. That answer is dropped,
    // ignoring case, and the next one is fetched.
    if (name->type == AEDE_INPUT_NAME && strcasecmp(buffer, name->text) == 0) continue;
    return 1;
  }
}

int aed_get_next_fan_in_of_name(int dsp_id, aed_name* name, char* buffer, int size) {
  aed_display* d = display_of(dsp_id);
  if (name->type == AEDE_INPUT_NAME) {
    buffer[0] = '\0';
    return 0;
  }
  return nam_get_next_fan_in_of_name(d->name_db_id, name->text, buffer, size) == NAME_OK && buffer[0] != '\0' ? 1 : 0;
}

// Walks the lines that arrive at the name and counts those with a source; a line without one stays
// in the chain but isn't counted. The first argument is ignored, which is why the object count can
// pass 0.
std::int32_t aed_get_fan_in_count(int, const aed_name* name) {
  std::int32_t n = 0;
  for (aed_line* l = name->dest_line; l != nullptr; l = l->line.routing_info->next_destination_line)
    if (l->line.routing_info->source != nullptr) ++n;
  return n;
}

std::int32_t aed_get_fan_out_count(int, const aed_name* name) {
  std::int32_t n = 0;
  for (aed_line* l = name->src_line; l != nullptr; l = l->line.routing_info->next_source_line)
    if (l->line.routing_info->destination != nullptr) ++n;
  return n;
}

namespace {

// Adds up the counts of all names on the object. The result starts at -1 so that "no names"
// differs from "names without lines": counts of 2 and 3 give 5, a single name without lines gives
// 0, and an empty object gives -1.
std::int32_t count_for_object(const AEDS_OBJECT* object, bool fan_in) {
  const std::int32_t t = object->base.type;
  if (t < AEDE_PIN_OBJECT || t > AEDE_EC_OBJECT) aed_fail_internal(kUnit, __LINE__);
  std::int32_t result = -1;
  for (const aed_list_node<aed_name>* n = object->assignments; n != nullptr; n = n->next) {
    const aed_name* name = n->data;
    // On a pin, the direction has no meaning for this kind of name: fan-in of an input or fan-out
    // of an output. One such name makes the whole answer -1, even if earlier names were already
    // counted.
    if (t == AEDE_PIN_OBJECT && name->type == (fan_in ? AEDE_INPUT_NAME : AEDE_OUTPUT_NAME)) return -1;
    const std::int32_t c = fan_in ? aed_get_fan_in_count(0, name) : aed_get_fan_out_count(0, name);
    result = result < 0 ? c : result + c;
  }
  return result;
}

}  // namespace

std::int32_t aed_get_fan_in_count_for_object(int, const AEDS_OBJECT* object) { return count_for_object(object, true); }

std::int32_t aed_get_fan_out_count_for_object(int, const AEDS_OBJECT* object) {
  return count_for_object(object, false);
}

// Success needs both a good status and a non-empty destination, since the query can succeed with
// nothing to report. The buffer is emptied first and needs room for at least one character.
int aed_get_chain_destination(int names_db, const char* source, char* buffer, int size) {
  std::int32_t type = 0;
  buffer[0] = '\0';
  return nam_get_chain_destination_for_source(names_db, source, &type, buffer, size) == NAME_OK && buffer[0] != '\0'
             ? 1
             : 0;
}

int aed_get_chain_destination_type(int names_db, const char* source, std::int32_t* chain_type) {
  char destination[AEDC_NODE_NAME_SIZE] = "";
  *chain_type = 0;
  return nam_get_chain_destination_for_source(names_db, source, chain_type, destination, sizeof destination) ==
                     NAME_OK &&
                 destination[0] != '\0'
             ? 1
             : 0;
}

// Combines the chain types of all names in the cell. The answer is 4 when the database can't be
// locked or the cell has no names. Types 1 and 2 on neighbouring names combine to 3, and a type of
// 3 ends the search at once. The query's status isn't tested, because type is preset to 0 for each
// name.
std::int32_t aed_get_chain_out_type_for_object(int dsp_id, const AEDS_OBJECT* object) {
  const int names_db = display_of(dsp_id)->name_db_id;
  names_lock lock(names_db);
  if (!lock.held()) return 4;
  if (aed_map_object_type(object->base.type) != AEDE_REC_CELL) aed_fail_internal(kUnit, __LINE__);
  std::int32_t result = 4;
  for (const aed_list_node<aed_name>* n = object->assignments; n != nullptr; n = n->next) {
    std::int32_t type = 0;
    char destination[AEDC_NODE_NAME_SIZE] = "";
    nam_get_chain_destination_for_source(names_db, n->data->text, &type, destination, sizeof destination);
    if (type == 0) {
      result = 0;
    } else if (type == 1) {
      if (result == 2) return 3;
      result = 1;
    } else if (type == 2) {
      if (result == 1) return 3;
      result = 2;
    } else if (type == 3) {
      return 3;
    } else {
      aed_debug_skip(std::string("chain type ") + std::to_string(type) + " of " + n->data->text);
    }
  }
  return result;
}

void aed_get_location_for_name(int names_db, const char* name, std::int32_t* row, std::int32_t* column) {
  if (nam_get_location_for_name(names_db, name, row, column) != NAME_OK) *row = *column = -1;
}

// Gives -1 in expander and returns 0 on failure; the database may also succeed with -1, which
// counts as none.
int aed_get_next_shareable_expander(int names_db, const char* name, std::int32_t* expander) {
  if (nam_get_next_shareable_expander(names_db, name, expander) != NAME_OK) {
    *expander = -1;
    return 0;
  }
  return *expander != -1 ? 1 : 0;
}

int aed_get_parallel_expander_count(int names_db, const char* name, std::uint32_t* count) {
  *count = nam_get_parallel_expander_count(names_db, name);
  return *count > 0 ? 1 : 0;
}

int aed_get_direct_expander_count(int names_db, const char* name, std::uint32_t* count) {
  *count = nam_get_direct_expander_count(names_db, name);
  return *count > 0 ? 1 : 0;
}

void aed_get_unique_id_for_name(int names_db, const char* name, std::uint32_t* id) {
  *id = 0;
  std::uint32_t mask = 0;
  // The id is asked for only when the database knows the name; the mask itself is thrown away. An
  // unknown name therefore leaves the id at 0.
  if (nam_get_mask_for_name(names_db, name, &mask) == NAME_OK) nam_get_unique_id_for_name(names_db, name, id);
}

int aed_names_get_mask(int names_db, const char* name, std::uint32_t* mask) {
  *mask = 0;
  return nam_get_mask_for_name(names_db, name, mask) == NAME_OK ? 1 : 0;
}

int aed_get_ram_cells(int names_db, const char* name, std::uint32_t* count) {
  *count = 0;
  return nam_get_ram_cells(names_db, name, count) == NAME_OK && *count > 0 ? 1 : 0;
}

// Call once with start set to run the query and get the first name, then with start at 0 for each
// further one, until 0 is returned. The pattern and database id matter only on the starting call.
int aed_get_assignable_name(int names_db, const char* name, char* buffer, int size, int start) {
  if (start) {
    nam_free_names_list(&assignable_list);
    assignable_cursor = nullptr;
    // The lock covers only the building of the list. Later calls read the finished list and need
    // no lock.
    names_lock lock(names_db);
    if (lock.held()) {
      if (!nam_get_list_for_search_dlg_box(names_db, name, 0, 1, NAMC_OBSERVABLE_NODE, 0, 0x37, &assignable_list))
        nam_free_names_list(&assignable_list);
      assignable_cursor = assignable_list;
    }
  }
  if (size > 0) buffer[0] = '\0';
  if (assignable_cursor == nullptr) return 0;
  ge_strncpy(buffer, assignable_cursor->name.c_str(), static_cast<unsigned>(size));
  assignable_cursor = assignable_cursor->next;
  return 1;
}
