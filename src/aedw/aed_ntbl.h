// The name table of a displayed chip: every node name the floorplan knows,
// in order of addition, with an open-addressed hash for lookup by text and type,
// and the sorted array of unassigned names that the unassigned-node list
// shows, each entry with its selection history.
//
// Name order (the array's): a name placed in another chip after every
// other, then the types, then the texts as the user reads them.  A lookup
// of type 7 (any) matches a name of any type and chip by its text alone.
#pragma once

#include "aedw/aed_model.h"

// --- Name records ------------------------------------------------------------------------

aed_name* aed_name_init(aed_name* name, std::int32_t type, const char* text, aed_text_table* text_table,
                        AEDS_OBJECT* object);
// A search key holding the caller's text itself.
aed_name* aed_name_init_temp(aed_name* name, std::int32_t type, const char* text, AEDS_OBJECT* object);
// Stores the object; the previous one.
AEDS_OBJECT* aed_name_set_associated_object_id(aed_name* name, AEDS_OBJECT* object);
// None for an unassigned name and for one placed in another chip.
AEDS_OBJECT* aed_name_get_associated_object_id(const aed_name* name);
int aed_name_is_unassigned(const aed_name* name);
int aed_name_is_in_other_chip(const aed_name* name);
aed_name* aed_name_set_flags(aed_name* name, std::uint8_t bits);
aed_name* aed_name_clear_flags(aed_name* name, std::uint8_t bits);
std::uint8_t aed_name_get_flags(const aed_name* name);
int aed_name_is_unrouted(const aed_name* name);
int aed_name_is_moved(const aed_name* name);
// The union of the flags of the names assigned to an object.
std::uint8_t aed_object_get_assigned_names_flags(const AEDS_OBJECT* object);
std::int32_t aed_name_get_type(const aed_name* name);
void aed_name_set_type(aed_name* name, std::int32_t type);
const char* aed_name_get_text(const aed_name* name);
std::uint32_t aed_name_get_eqn_index(const aed_name* name);
// The first line leaving (entering) the name; with routing_only the first routing line.
aed_line* aed_name_get_src_line(const aed_name* name, int routing_only);
aed_line* aed_name_get_dest_line(const aed_name* name, int routing_only);
// Recomputes the end points of every line leaving and entering the name.
aed_name* aed_name_update_lines(aed_name* name);
int aed_name_compare(const aed_name* a, const aed_name* b);

// --- The table --------------------------------------------------------------------------------

aed_name_table* aed_name_table_create(std::uint32_t start_count, aed_text_table* text_table);
void aed_name_table_destroy(aed_name_table** table);
// A new name of the type (hashed when the hash exists).
aed_name* aed_name_table_name_create_add(aed_name_table* table, const char* text, std::int32_t type);
aed_name* aed_name_table_add(aed_name_table* table, const aed_name& name);
aed_name* aed_name_table_get_name(const aed_name_table* table, aed_name* id);
std::uint32_t aed_name_table_get_count(const aed_name_table* table);
// The index-th name in order of addition; none at or past the count.
aed_name* aed_name_table_get_name_from_index(const aed_name_table* table, std::uint32_t index);
aed_text_table* aed_name_table_get_text_table(const aed_name_table* table);
aed_name_table* aed_name_table_clear_all_name_flags(aed_name_table* table);
aed_name_table* aed_name_table_clear_all_assignment(aed_name_table* table);
aed_name_table* aed_name_table_clear_all_route_lines(aed_name_table* table);
// Calls f(name) for every name in order of addition.
template <class F>
void aed_name_table_for_each(const aed_name_table* table, F f) {
  aed_table_for_each(table->names, f);
}

// --- Hash ----------------------------------------------------------------------------------------

aed_name_table* aed_name_table_hash_table_create(aed_name_table* table);
aed_name_table* aed_name_table_hash_table_destroy(aed_name_table* table);
aed_name_table* aed_name_table_hash_table_add(aed_name_table* table, aed_name* name);
aed_name* aed_name_table_hash_table_lookup_by_name(const aed_name_table* table, const aed_name* key);
aed_name* aed_name_table_hash_table_lookup_by_text(const aed_name_table* table, const char* text, std::int32_t type);
int aed_name_table_hash_node_compare(const aed_name* name, const aed_name* key);

// --- Unassigned array ------------------------------------------------------------------------------

aed_name_table* aed_name_table_unassigned_array_create(aed_name_table* table);
aed_name_table* aed_name_table_unassigned_array_destroy(aed_name_table* table);
// Every unassigned name (none in another chip), sorted.
aed_name_table* aed_name_table_unassigned_array_init(aed_name_table* table);
aed_name_table* aed_name_table_unassigned_array_sort(aed_name_table* table);
int aed_name_table_array_node_compare(const aed_unassigned_entry* a, const aed_unassigned_entry* b);
aed_name* aed_name_table_unassigned_array_search_by_name(const aed_name_table* table, const aed_name* key);
aed_name* aed_name_table_unassigned_array_search_by_text(const aed_name_table* table, const char* text,
                                                         std::int32_t type);
// The entry's position, AEDC_INVALID_INDEX when the array does not hold it.
std::uint32_t aed_name_table_unassigned_array_get_name_index(const aed_name_table* table, const aed_name* key);
std::uint32_t aed_name_table_unassigned_array_get_name_index_by_text(const aed_name_table* table, const char* text,
                                                                     std::int32_t type);
aed_name* aed_name_table_unassigned_array_get_name_id(const aed_name_table* table, std::uint32_t index);
std::uint32_t aed_name_table_unassigned_array_get_count(const aed_name_table* table);
// The first selected entry at or after the start, AEDC_INVALID_INDEX when none.
std::uint32_t aed_name_table_unassigned_array_get_selected_name_index(const aed_name_table* table,
                                                                      std::uint32_t start);
aed_name_table* aed_name_table_unassigned_array_add_name(aed_name_table* table, aed_name* name);
aed_name_table* aed_name_table_unassigned_array_delete_name(aed_name_table* table, std::uint32_t index);
aed_name_table* aed_name_table_unassigned_array_delete_name_by_name(aed_name_table* table, const aed_name* name);
aed_name_table* aed_name_table_unassigned_array_select_item(aed_name_table* table, std::uint32_t index,
                                                            int selected);
aed_name_table* aed_name_table_unassigned_array_restore_item_selection_state(aed_name_table* table,
                                                                              std::uint32_t index);
int aed_name_table_unassigned_array_is_item_selected(const aed_name_table* table, std::uint32_t index);
aed_name_table* aed_name_table_unassigned_array_deselect_all(aed_name_table* table);

// --- Assignment, equations and search ------------------------------------------------------------

// Places the name on the object (out of the array when it was unassigned).
aed_name_table* aed_name_table_name_assign(aed_name_table* table, aed_name* name, AEDS_OBJECT* object);
// Takes the name off its object (back into the array unless its type is 7).
aed_name_table* aed_name_table_name_unassign(aed_name_table* table, aed_name* name);
// 1 when a name of that text and type (in any chip) took the equation index.
int aed_name_table_add_eqn_index(aed_name_table* table, std::int32_t eqdb_id, const char* text, std::int32_t type,
                                 std::uint32_t eqn_index);
// The next name matching the pattern in the direction; never wraps round.
aed_name* aed_name_table_find_text(aed_name_table* table, const char* pattern, std::int32_t type, int forward);
aed_name* aed_name_table_get_last_found_name(const aed_name_table* table);
aed_name_table* aed_name_table_clear_find_text_info(aed_name_table* table);
