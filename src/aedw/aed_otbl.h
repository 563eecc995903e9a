// The object table of a displayed chip: every pin, I/O cell, logic cell,
// embedded cell, LAB, EAB, column, row and bin with its hierarchy, assigned
// names, resource counters, name hash, selection and text search (aedotbl);
// the drawing and hit rectangles and the searches by point, rectangle and
// grid position (aedohit); and the relayouts that follow the pin labels and
// the route-information view mode (aedolay).
#pragma once

#include "aedw/aed_model.h"

// --- Objects (aedotbl.cpp) ---------------------------------------------------------------

AEDS_OBJECT* aed_object_init(AEDS_OBJECT* object, std::int32_t type, const char* name, aed_text_table* text_table,
                             AEDS_OBJECT* parent, AEDS_OBJECT* next);
// A lookup key holding the caller's text itself.
AEDS_OBJECT* aed_object_init_temp(AEDS_OBJECT* object, std::int32_t type, const char* name, AEDS_OBJECT* parent);
std::int32_t aed_object_get_type(const AEDS_OBJECT* object);
const char* aed_object_get_text(const AEDS_OBJECT* object);
AEDS_OBJECT* aed_object_get_parent_object_id(const AEDS_OBJECT* object);
// The object itself or its nearest ancestor of the type; none when none.
AEDS_OBJECT* aed_object_get_parent_of_type(AEDS_OBJECT* object, std::int32_t type);
// 1 when the selected state changes.
int aed_object_select(AEDS_OBJECT* object, int state);
int aed_object_is_selected(const AEDS_OBJECT* object);
// On: 255 first becomes 0, then the bits are set; off: the bits are cleared.
std::int32_t aed_object_set_route_info(AEDS_OBJECT* object, std::int32_t bits, int on);
std::int32_t aed_object_get_route_info(const AEDS_OBJECT* object);
AEDS_OBJECT* aed_object_assign(AEDS_OBJECT* object, aed_name* name);
AEDS_OBJECT* aed_object_remove_assignment(AEDS_OBJECT* object, aed_name* name);
AEDS_OBJECT* aed_object_clear_assignment(AEDS_OBJECT* object);
// With none the first name assigned, else the one after the given name; none at the end.
aed_name* aed_object_get_next_assignment(AEDS_OBJECT* object, aed_name* name);
std::uint32_t aed_object_get_assignment_count(const AEDS_OBJECT* object);
// 1 when the object holds the name.
int aed_object_has_name(const AEDS_OBJECT* object, const aed_name* name);
int aed_object_assignment_info_compare(const aed_name* a, const aed_name* b);
AEDS_OBJECT* aed_object_set_resource_count(AEDS_OBJECT* object, std::int32_t value, int kind, int total);
AEDS_OBJECT* aed_object_increment_resource_count(AEDS_OBJECT* object, int kind, int total);
// The count of kind 1, 2 or 4, 0 for another kind; a used count that could
// not be made reads AEDC_UNKNOWN_COUNT.
std::int32_t aed_object_get_resource_count(const AEDS_OBJECT* object, int kind, int total);
AEDS_OBJECT* aed_object_set_resource_display_flags(AEDS_OBJECT* object, std::uint8_t bits);
AEDS_OBJECT* aed_object_clear_resource_display_flags(AEDS_OBJECT* object, std::uint8_t bits);
std::uint8_t aed_object_get_resource_display_flags(const AEDS_OBJECT* object);
void aed_object_set_maf_index(AEDS_OBJECT* object, std::int32_t index);
std::int32_t aed_object_get_maf_index(const AEDS_OBJECT* object);
std::int32_t aed_object_pin_get_type(const AEDS_OBJECT* pin);
// The pin's side in view 0 (LAB view) or 1 (device view).
std::int32_t aed_object_pin_get_pos(const AEDS_OBJECT* pin, int view);
void aed_object_pin_set_text_rect(AEDS_OBJECT* pin, const RECT* rect);
void aed_object_pin_get_text_rect(const AEDS_OBJECT* pin, RECT* rect);
const char* aed_object_pin_get_prog_name(const AEDS_OBJECT* pin);
// The device-view side and position from the device view's column and row indexes.
void aed_object_pin_object_set_device_info(AEDS_OBJECT* pin, int column, int row, int side, int peripheral);
AEDS_OBJECT* aed_object_get_associated_row(AEDS_OBJECT* object);
AEDS_OBJECT* aed_object_set_associated_line(AEDS_OBJECT* object, aed_line* line);
std::uint32_t aed_object_get_object_number(const AEDS_OBJECT* object);
const char* aed_object_chip_object_get_chip_name(const AEDS_OBJECT* object);
// Types differing (neither 12): their difference; else the names without regard to case.
int aed_object_compare(const AEDS_OBJECT* a, const AEDS_OBJECT* b);

// Per-type records of an object, checked against its type.
aed_pin_record* aed_pin_rec(const AEDS_OBJECT* pin);
aed_column_record* aed_column_rec(const AEDS_OBJECT* column);
aed_row_record* aed_row_rec(const AEDS_OBJECT* row);
aed_block_record* aed_block_rec(const AEDS_OBJECT* block);
aed_cell_record* aed_cell_rec(const AEDS_OBJECT* cell);
aed_ioc_record* aed_ioc_rec(const AEDS_OBJECT* ioc);
aed_chip_record* aed_chip_rec(const aed_object_table* table);

// --- The table (aedotbl.cpp) -------------------------------------------------------------

// A table holding the two chip objects, laid out with the database's sizes.
aed_object_table* aed_object_table_create(std::uint32_t start_count, aed_text_table* text_table,
                                          const char* chip_name, const char* part_name, aed_ddb* db);
void aed_object_table_destroy(aed_ddb* db);
AEDS_OBJECT* aed_object_table_add(aed_object_table* table, const AEDS_OBJECT& object);
AEDS_OBJECT* aed_object_table_add_object_indirect(aed_object_table* table, std::int32_t type, const char* name,
                                                  AEDS_OBJECT* parent, AEDS_OBJECT* next);
AEDS_OBJECT* aed_object_table_add_column(aed_object_table* table, const char* name, std::int32_t total1);
AEDS_OBJECT* aed_object_table_add_row(aed_object_table* table, const char* name, std::int32_t total2,
                                      std::int32_t total4, std::int32_t total1);
AEDS_OBJECT* aed_object_table_add_lab(aed_object_table* table, const char* name, AEDS_OBJECT* parent,
                                      AEDS_OBJECT* row, std::int32_t total1);
AEDS_OBJECT* aed_object_table_add_eab(aed_object_table* table, const char* name, AEDS_OBJECT* column,
                                      AEDS_OBJECT* row, std::int32_t total1);
AEDS_OBJECT* aed_object_table_add_lcell(aed_object_table* table, const char* name, AEDS_OBJECT* lab);
AEDS_OBJECT* aed_object_table_add_ec(aed_object_table* table, const char* name, AEDS_OBJECT* eab);
// A pin placed by its parent (none: no LAB-view place).
AEDS_OBJECT* aed_object_table_add_pin(aed_object_table* table, const char* name, const char* label,
                                      std::uint32_t offset, std::uint32_t routing_index, std::int32_t kind,
                                      int first_side, AEDS_OBJECT* parent);
AEDS_OBJECT* aed_object_table_add_ioc(aed_object_table* table, const char* name, AEDS_OBJECT* pin);
// The chip of the current view.
AEDS_OBJECT* aed_object_table_get_chip_id(const aed_object_table* table);
void aed_object_table_set_view_type(aed_object_table* table, std::int32_t view);
std::int32_t aed_object_table_get_view_type(const aed_object_table* table);
void aed_object_table_set_view_size(aed_object_table* table, int view, std::int32_t width, std::int32_t height);
// (0, 0, width, height) of the current view.
void aed_object_table_get_bounding_rect(const aed_object_table* table, RECT* rect);
void aed_object_table_get_rect_size_for_type(const aed_object_table* table, int type, aed_size* out);
std::int32_t aed_object_table_get_column_width(const aed_object_table* table);
std::int32_t aed_object_table_get_row_height(const aed_object_table* table);
const char* aed_object_table_get_chip_name(const aed_object_table* table);
const char* aed_object_table_get_package_name(const aed_object_table* table);
AEDS_OBJECT* aed_object_table_get_object(const aed_object_table* table, AEDS_OBJECT* id);
std::uint32_t aed_object_table_get_count(const aed_object_table* table);
aed_text_table* aed_object_table_get_text_table(const aed_object_table* table);
AEDS_OBJECT* aed_object_table_get_object_from_index(const aed_object_table* table, std::uint32_t index);
// From *index on, the first object of the type (12: the object at *index); *index follows it.
AEDS_OBJECT* aed_object_table_find_next_object_from_index(const aed_object_table* table, std::int32_t type,
                                                          std::uint32_t* index);
aed_object_table* aed_object_table_select_object(aed_object_table* table, AEDS_OBJECT* id, int state);
aed_object_table* aed_object_table_clear_selections(aed_object_table* table);
aed_list<AEDS_OBJECT>* aed_object_table_get_selected_list(const aed_object_table* table);
std::uint32_t aed_object_get_hash_index(const AEDS_OBJECT* object);
aed_object_table* aed_object_table_hash_table_create(aed_object_table* table);
aed_object_table* aed_object_table_hash_table_add(aed_object_table* table, AEDS_OBJECT* object);
aed_object_table* aed_object_table_hash_table_destroy(aed_object_table* table);
AEDS_OBJECT* aed_object_table_hash_table_lookup_by_object(const aed_object_table* table, const AEDS_OBJECT* key);
AEDS_OBJECT* aed_object_table_hash_table_lookup_by_text(const aed_object_table* table, const char* name,
                                                        std::int32_t type);
// Exact lookup, or a wildcard search ("*") from where the last one stopped.
AEDS_OBJECT* aed_object_table_find_text(aed_object_table* table, const char* text, std::int32_t type, int forward);
aed_object_table* aed_object_table_clear_find_text_info(aed_object_table* table);
AEDS_OBJECT* aed_object_table_get_last_found_object(const aed_object_table* table);
aed_object_table* aed_object_table_clear_all_assignments(aed_object_table* table);
AEDS_OBJECT* aed_object_lab_clear_all_assignments(AEDS_OBJECT* lab);
AEDS_OBJECT* aed_object_table_get_cell_in_block_by_number(const aed_object_table* table, AEDS_OBJECT* block,
                                                          std::uint32_t number);
std::uint32_t aed_object_table_get_row_number_for_object(const aed_object_table* table, AEDS_OBJECT* id);
std::uint32_t aed_object_table_get_column_number_for_object(const aed_object_table* table, AEDS_OBJECT* id);
// Calls f(object) for every object in index order.
template <class F>
void aed_object_table_for_each(const aed_object_table* table, F f) {
  aed_table_for_each(table->objects, f);
}

// --- Geometry and hit testing (aedohit.cpp) -------------------------------------------------

void aed_object_table_get_object_rect(const aed_object_table* table, const AEDS_OBJECT* object, RECT* rect);
void aed_object_table_get_object_hit_rect(const aed_object_table* table, const AEDS_OBJECT* object, RECT* rect);
// Hit boxes include their right and bottom edges; labels do not.
int aed_object_is_hit(const AEDS_OBJECT* object, POINT point, int view);
int aed_object_contain_point(const AEDS_OBJECT* object, POINT point, int view);
int aed_object_intersect_rect(const AEDS_OBJECT* object, const RECT* rect, int view, int hit_box);
AEDS_OBJECT* aed_object_list_get_hit_object(AEDS_OBJECT* first, POINT point, int view);
AEDS_OBJECT* aed_object_pin_list_get_hit_object(AEDS_OBJECT* first, POINT point, int view);
void aed_object_list_get_objects_in_rect(AEDS_OBJECT* first, const RECT* rect, aed_list<AEDS_OBJECT>* list, int view,
                                         int hit_box);
void aed_object_pin_list_get_pins_in_rect(AEDS_OBJECT* first, const RECT* rect, aed_list<AEDS_OBJECT>* list,
                                          int view, int hit_box);
// The object under a point of the current view, or none.
AEDS_OBJECT* aed_object_table_get_hit_object(const aed_object_table* table, POINT point);
// Adds the objects of the current view that meet the rectangle (a band drawn
// up or left counts as the same rectangle the right way round).
void aed_object_table_get_objects_in_rect(const aed_object_table* table, const RECT* rect, int hit_box,
                                          aed_list<AEDS_OBJECT>* list);
// Row/column devices: a row or column (index -1), one of its pins (by
// routing index) or a cell of a LAB or EAB (by number).
AEDS_OBJECT* aed_object_table_find_object_by_row_column_index(const aed_object_table* table, std::int32_t row,
                                                              std::int32_t column, std::int32_t index);
// The grid column and row numbers of a LAB-view point of a row/column device.
std::int32_t aed_object_table_grid_column(const aed_object_table* table, std::int32_t x);
std::int32_t aed_object_table_grid_row(const aed_object_table* table, std::int32_t y);
aed_object_table* aed_object_table_reset_all_object_positions(aed_object_table* table);
int aed_object_table_is_route_info_view_mode(const aed_object_table* table);

// --- Relayouts (aedolay.cpp) -----------------------------------------------------------------

// Fits the LAB view to the widest pin label; nothing moves when it is unchanged.
aed_object_table* aed_object_table_reset_pin_text_max_length(aed_object_table* table, int dsp_id);
// Switches the route-information view mode; the new mode.
int aed_object_table_toggle_route_info_view_mode(int dsp_id, aed_object_table* table);
aed_object_table* aed_object_table_setup_route_info_view_mode(aed_object_table* table);
AEDS_OBJECT* aed_object_get_route_bars_bounding_rect(AEDS_OBJECT* object, RECT* rect);
aed_object_table* aed_object_table_clear_all_resource_used_count(aed_object_table* table);
