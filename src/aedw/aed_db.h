// The record access layer: how the windows and the assignment, undo and
// routing code reach a display's device model, by its device database and
// object ids (rec ids): creation, the outside and bin kinds of objects,
// names and texts into caller buffers, lookups by name, iterations by kind,
// the objects found in an area and the selected objects, route-display
// flags, embedded cells used by a RAM and device-wide questions.  The
// iterations belong to the database of the display that runs them.
#pragma once

#include "aedw/aed_model.h"

// Outside kinds (aed_rec_kind) of objects.
inline constexpr int AEDE_REC_PIN = 0;
inline constexpr int AEDE_REC_CELL = 1;
inline constexpr int AEDE_REC_BIN = 2;
inline constexpr int AEDE_REC_IOC = 3;
inline constexpr int AEDE_REC_CHIP = 6;  // iteration only: the chip of the current view
inline constexpr int AEDE_REC_UNKNOWN = 14;

// Bin kinds (aed_bin_type) of assignment targets.
inline constexpr int AEDE_BIN_LAB = 0;
inline constexpr int AEDE_BIN_ROW = 1;
inline constexpr int AEDE_BIN_COLUMN = 2;
inline constexpr int AEDE_BIN_ANY_ROW = 3;
inline constexpr int AEDE_BIN_ANY_COLUMN = 4;
inline constexpr int AEDE_BIN_DEVICE = 5;
inline constexpr int AEDE_BIN_NONE = 6;

// --- Database and classification ----------------------------------------------------------

int aed_database_init(int value);
// The device database of a known part for a chip, with a new resource list.
aed_ddb* aed_create_database_instance(const char* chip_name, const char* part_name);
void aed_delete_database_instance(aed_ddb* db);
void aed_get_chip_name(const aed_ddb* db, char* buffer, int size);
void aed_get_package_name(const aed_ddb* db, char* buffer, int size);
int aed_map_object_type(std::int32_t type);
int aed_obj_get_type(const aed_ddb* db, const AEDS_OBJECT* rec);
std::int32_t aed_map_bin_to_object_type(int bin_kind);
int aed_obj_get_bin_type(const aed_ddb* db, const AEDS_OBJECT* rec);
int aed_obj_is_eab(const aed_ddb* db, const AEDS_OBJECT* rec);
int aed_obj_is_assignable_pin(const aed_ddb* db, const AEDS_OBJECT* pin);
// 7 input, 8 output, 9 bidirectional, 3 not assignable.
int aed_obj_get_pin_type(const aed_ddb* db, const AEDS_OBJECT* pin);
// The package placement code of the pin's side in the current view.
int aed_obj_get_pin_pos(const aed_ddb* db, const AEDS_OBJECT* pin);
int aed_obj_get_ioc_pos(const aed_ddb* db, const AEDS_OBJECT* ioc);
// A pin's cell (I/O cell or logic cell); a logic cell's first pin; else none.
AEDS_OBJECT* aed_obj_get_connected_rec_id(const aed_ddb* db, const AEDS_OBJECT* rec);
std::uint32_t aed_obj_has_assignments(const aed_ddb* db, const AEDS_OBJECT* rec);
int aed_obj_has_unrouted_assignment(const aed_ddb* db, const AEDS_OBJECT* rec);
void aed_obj_get_loc(const aed_ddb* db, AEDS_OBJECT* rec, std::uint32_t* column, std::uint32_t* row);
void aed_obj_get_bounding_rect(const aed_ddb* db, const AEDS_OBJECT* rec, RECT* rect);
void aed_get_view_bounding_rect(const aed_ddb* db, int view, RECT* rect);

// --- Names and texts --------------------------------------------------------------------------

void aed_obj_get_name(const aed_ddb* db, const AEDS_OBJECT* rec, char* buffer, int size);
void aed_obj_get_selector_text(const aed_ddb* db, const AEDS_OBJECT* rec, char* buffer, int size);
void aed_obj_get_bin_name(const aed_ddb* db, const AEDS_OBJECT* rec, char* buffer, int size);
void aed_obj_get_ioc_name(const aed_ddb* db, const AEDS_OBJECT* rec, char* buffer, int size);
void aed_obj_get_lcell_name(const aed_ddb* db, const AEDS_OBJECT* rec, char* buffer, int size);
void aed_obj_get_pin_number(const aed_ddb* db, const AEDS_OBJECT* pin, char* buffer, int size);
void aed_obj_get_pin_name(const aed_ddb* db, const AEDS_OBJECT* pin, char* buffer, int size);
void aed_obj_get_lab_name(const aed_ddb* db, const AEDS_OBJECT* rec, char* buffer, int size);

// --- Lookup by name ------------------------------------------------------------------------------

AEDS_OBJECT* aed_get_pin_rec_id(const aed_ddb* db, int view, const char* name);
AEDS_OBJECT* aed_get_ioc_rec_id(const aed_ddb* db, int view, const char* name);
AEDS_OBJECT* aed_get_lcell_rec_id(const aed_ddb* db, int view, const char* name);
AEDS_OBJECT* aed_get_bin_rec_id(const aed_ddb* db, int view, const char* name, int bin_kind);
AEDS_OBJECT* aed_get_object_under_pointer(const aed_ddb* db, int view, POINT point);

// --- Iteration -------------------------------------------------------------------------------------

AEDS_OBJECT* aed_get_first_rec_id(aed_ddb* db, int view, int kind);
AEDS_OBJECT* aed_get_next_rec_id(aed_ddb* db, const AEDS_OBJECT* rec);
void aed_find_objects_in_area(aed_ddb* db, int view, const RECT* rect, int mode);
void aed_clear_find_list(aed_ddb* db);
AEDS_OBJECT* aed_get_first_found_rec_id(aed_ddb* db, int view);
AEDS_OBJECT* aed_get_next_found_rec_id(aed_ddb* db);
void aed_add_to_selected_lists(aed_ddb* db, int view, AEDS_OBJECT* rec);
void aed_delete_from_selected_lists(aed_ddb* db, int view, AEDS_OBJECT* rec);
void aed_clear_selected_lists(aed_ddb* db);
AEDS_OBJECT* aed_get_first_selected_rec_id(aed_ddb* db);
AEDS_OBJECT* aed_get_next_selected_rec_id(aed_ddb* db);
// The most recently selected object, leaving the walk of the two above where it is.
AEDS_OBJECT* aed_peek_first_selected_rec_id(const aed_ddb* db);
void aed_obj_set_selected_state(aed_ddb* db, AEDS_OBJECT* rec, int state);
int aed_obj_get_selected_state(const aed_ddb* db, const AEDS_OBJECT* rec);

// Kept for callers written against the full record interface; the model
// keeps no found status or route bits per record and walks only forward, so
// these do nothing: a setter gives back its value, the rest 0 or none.
int aed_obj_set_found_status(aed_ddb* db, AEDS_OBJECT* rec, int status);
int aed_obj_get_found_status(const aed_ddb* db, const AEDS_OBJECT* rec);
int aed_obj_set_route_info(aed_ddb* db, AEDS_OBJECT* rec, int info);
int aed_obj_clear_route_info(aed_ddb* db, AEDS_OBJECT* rec);
AEDS_OBJECT* aed_get_last_rec_id(aed_ddb* db, int view, int kind);
AEDS_OBJECT* aed_get_prev_rec_id(aed_ddb* db, const AEDS_OBJECT* rec);
AEDS_OBJECT* aed_get_first_associated_rec_id(aed_ddb* db, const AEDS_OBJECT* rec);
AEDS_OBJECT* aed_get_last_associated_rec_id(aed_ddb* db, const AEDS_OBJECT* rec);

// --- Routing and device ----------------------------------------------------------------------------

// 2 another row, 4 another column of the same row, 8 a moved name.
int aed_obj_get_route_info(const aed_ddb* db, AEDS_OBJECT* rec, int show_moved, int last_compilation);
// 1 when a RAM of a following embedded cell of its EAB covers the cell.
int aed_is_ec_used(AEDS_OBJECT* ec);
int aed_db_device_has_row_col(const aed_ddb* db);
std::int32_t aed_get_num_rows(const aed_ddb* db);
std::int32_t aed_get_num_columns(const aed_ddb* db);
std::int32_t aed_get_number_of_lcells_per_lab(const aed_ddb* db);
std::int32_t aed_get_number_of_ecs_per_eab(const aed_ddb* db);
std::int32_t aed_get_lab_expander_count(const aed_ddb* db);
std::int32_t aed_get_lab_pia_count(const aed_ddb* db);
std::int32_t aed_get_always_uses_pia(const aed_ddb* db);
std::int32_t aed_db_get_device_ram_col(const aed_ddb* db);
int aed_db_device_has_ram(const aed_ddb* db);
std::int32_t aed_db_device_eab_max_bits(const aed_ddb* db);
