// Node names of the last compilation from the project's names database:
// opening and the nesting lock, loading the names into a display's name
// table, the unassigned-node list by position, and the fan-in, fan-out,
// chain, expander, RAM, location and assignable-name questions about a name.
#pragma once

#include "aedw/aed_model.h"

// --- Opening, locking, loading ----------------------------------------------------------

int aed_names_init(int value);
// Opens the current project's names database (shared); -2 on failure.
int* aed_open_names_db(int* names_db);
void aed_close_names_db(int names_db);
int aed_is_same_ndb(int a, int b);
// One lock for the whole floorplan module, nested by a count.
int aed_lock_names_db(int names_db);
void aed_unlock_names_db(int names_db);
// A new name table with every loadable name of the database, hashed, and
// its (empty) unassigned array.
aed_name_table* aed_create_unassigned_names_info(int names_db);
void aed_load_unassigned_node_names(int names_db, aed_name_table* table);
void aed_delete_unassigned_names_info(aed_name_table* table);
aed_name_table* aed_get_name_table(aed_name_table* handle);
// Name types to and from the windows (0 to 7; another value is invalid, 6).
std::int32_t aed_map_name_type(std::int32_t type);
std::int32_t aed_map_name_type_reverse(std::int32_t type);

// --- The unassigned-node list, by position ------------------------------------------------------

std::uint32_t aed_get_name_list_count(const aed_name_table* table);
void aed_get_node_name_text(const aed_name_table* table, std::uint32_t position, char* buffer, int size);
std::int32_t aed_get_unassigned_name_type(const aed_name_table* table, std::uint32_t position);
int aed_is_unplaced_unassigned_name(const aed_name_table* table, std::uint32_t position);
// The type of the name of that text (whole table, or the list); 7 when none.
std::int32_t aed_get_name_type(const aed_name_table* table, const char* text, int whole_table);
void aed_clear_all_names_selection(aed_name_table* table);
// mode 0 selects, 1 deselects, another toggles; 1 when the state changed.
int aed_toggle_name_selected_state(aed_name_table* table, std::uint32_t position, int mode);
void aed_restore_name_selected_state(aed_name_table* table, std::uint32_t position);
int aed_is_name_selected(const aed_name_table* table, std::uint32_t position);
// The next selected position after the given one (-1 starts), -1 when none.
std::int64_t aed_get_name_selection(const aed_name_table* table, std::int64_t after);
void aed_delete_all_selected_names(aed_name_table* table);
void aed_delete_item_from_names_array(aed_name_table* table, int ignored, std::uint32_t position, int remove);
void aed_add_unassigned_name(aed_name_table* table, std::int32_t type, const char* text);
void aed_delete_unassigned_name(aed_name_table* table, const char* text, std::int32_t type);
void aed_clear_assigned_names(aed_name_table* table);
// 1 with the list position of the next unassigned name matching the pattern
// (direction 2 backward); names the list does not show are passed over.
int aed_find_unassigned_name_with_text(aed_name_table* table, const char* pattern, std::uint32_t* position,
                                       int direction);
int aed_is_name_found(const aed_name_table* table);
void aed_names_clear_found_info(aed_name_table* table);

// --- Questions about names and objects ----------------------------------------------------------

int aed_get_next_fan_out_of_name(int dsp_id, aed_name* name, char* buffer, int size);
int aed_get_next_fan_in_of_name(int dsp_id, aed_name* name, char* buffer, int size);
std::int32_t aed_get_fan_in_count(int ignored, const aed_name* name);
std::int32_t aed_get_fan_out_count(int ignored, const aed_name* name);
std::int32_t aed_get_fan_in_count_for_object(int dsp_id, const AEDS_OBJECT* object);
std::int32_t aed_get_fan_out_count_for_object(int dsp_id, const AEDS_OBJECT* object);
int aed_get_chain_destination(int names_db, const char* source, char* buffer, int size);
int aed_get_chain_destination_type(int names_db, const char* source, std::int32_t* chain_type);
// 0 none, 1 carry, 2 cascade, 3 both, 4 not known.
std::int32_t aed_get_chain_out_type_for_object(int dsp_id, const AEDS_OBJECT* object);
void aed_get_location_for_name(int names_db, const char* name, std::int32_t* row, std::int32_t* column);
int aed_get_next_shareable_expander(int names_db, const char* name, std::int32_t* expander);
int aed_get_parallel_expander_count(int names_db, const char* name, std::uint32_t* count);
int aed_get_direct_expander_count(int names_db, const char* name, std::uint32_t* count);
void aed_get_unique_id_for_name(int names_db, const char* name, std::uint32_t* id);
int aed_names_get_mask(int names_db, const char* name, std::uint32_t* mask);
int aed_get_ram_cells(int names_db, const char* name, std::uint32_t* count);
// The names that can take an assignment for a name: start builds the list,
// every call gives the next one; none when the database cannot be locked.
int aed_get_assignable_name(int names_db, const char* name, char* buffer, int size, int start);
