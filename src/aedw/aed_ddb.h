// The device database of a displayed chip: the device record with its
// object table and device counts, the size tables R and H that give every
// object type its drawing and hit-box size, the geometry records, and the
// build of every object from the part's device description.
//
// The size tables belong to the device database of one display: building
// or relaying out one display's view never moves another's objects.
#pragma once

#include "aedw/aed_model.h"

// --- Device record (aedddb.cpp) -----------------------------------------------------------

aed_ddb* aed_ddb_record_create();
void aed_ddb_record_destroy(aed_ddb** db);
const aed_device_info* aed_ddb_get_device_info(const aed_ddb* db);
aed_object_table* aed_ddb_get_object_table(const aed_ddb* db);

// --- Size tables and geometry records (aedgdb.cpp) -----------------------------------------

inline const aed_size& aed_R(const aed_size_tables& t, int type) { return t.rect[type]; }
inline const aed_size& aed_H(const aed_size_tables& t, int type) { return t.hit[type]; }
// The size tables an object table (and its objects) are laid out with.
aed_size_tables& aed_table_sizes(const aed_object_table* table);

// Both tables take their defaults.
void aed_gdb_reset_dimensions(aed_size_tables* t);
// R(5) = (width, height).
void aed_gdb_set_lab_size(aed_size_tables* t, std::int32_t width, std::int32_t height);
// Columns, LABs and EABs grow to pins x 8 wide when that is wider.
void aed_gdb_set_column_width_by_pin_numbers(aed_size_tables* t, std::uint32_t pins);
// Rows, LABs and EABs grow to pins x 8 high when that is higher.
void aed_gdb_set_row_height_by_pin_numbers(aed_size_tables* t, std::uint32_t pins);
// Rows, LABs and EABs grow to cells x 8 + 24 high when that is higher.
void aed_gdb_set_row_height_by_lcell_numbers(aed_size_tables* t, std::uint32_t cells);
// R(13), the package body: 16 units a pin position plus 28, 18 on a grid array.
void aed_gdb_set_device_chip_size_by_pin_numbers(aed_size_tables* t, std::uint32_t pins_vertical,
                                                 std::uint32_t pins_horizontal, int peripheral);
void aed_gdb_get_device_chip_size(const aed_size_tables* t, aed_size* out);

void aed_gdb_set_object_type(aed_gdb_object* record, std::int32_t kind);
std::int32_t aed_gdb_get_object_type(const aed_gdb_object* record);
void aed_gdb_set_object_rect_offset(aed_gdb_object* record, const aed_point* offset, const aed_point* hit_offset);
void aed_gdb_set_object_hit_rect_offset(aed_gdb_object* record, const aed_point* hit_offset);
void aed_gdb_set_object_object_type(aed_gdb_object* record, std::int32_t object_type);
// (x, y, x + R.w, y + R.h) of a size-table entry.
void aed_gdb_get_object_rect(const aed_size_tables* t, const aed_gdb_object* record, int index, RECT* rect);
// (dx, dy, dx + H.w, dy + H.h), from the hit offset alone.
void aed_gdb_get_object_hit_rect(const aed_size_tables* t, const aed_gdb_object* record, int index, RECT* rect);
void aed_gdb_set_line_endpoints(aed_line* line, const aed_point* start, const aed_point* end);
void aed_gdb_get_line_end_points(const aed_line* line, aed_point* start, aed_point* end);
// ORs the low 8 bits of the type into the line's type.
void aed_gdb_set_line_type(aed_line* line, std::int32_t type);

// --- Building the database (aedddb.cpp) ---------------------------------------------------

// Builds the whole database of a part for a chip from its device description.
aed_ddb* aed_ddb_create_instance(const char* part_name, const char* chip_name);
// Destroys the object table, the column and row arrays and the record.
void aed_ddb_destroy_instance(aed_ddb* db);
const char* aed_ddb_get_chip_name(const aed_ddb* db);
const char* aed_ddb_get_package_name(const aed_ddb* db);
// The objects of the device, in their build order.
void aed_ddb_setup_device(aed_ddb* db, int ddf_id);
void aed_ddb_add_column_records(aed_ddb* db);
void aed_ddb_add_row_records(aed_ddb* db);
void aed_ddb_add_eab_records(aed_ddb* db);
void aed_ddb_add_lab_records(aed_ddb* db, int ddf_id);
void aed_ddb_add_lcell_records(aed_ddb* db, const char* lab_name, AEDS_OBJECT* lab);
void aed_ddb_add_pin_records(aed_ddb* db, int ddf_id);
// Centres the pins of every column and row of a row/column device on it.
aed_object_table* aed_object_table_center_pins(aed_object_table* table);
// The device-view size, then the LAB-view size.
void aed_ddb_set_bound_rect_size(aed_ddb* db);
// The LAB-view size from the current size tables.
void aed_ddb_set_lab_bound_rect_size(aed_ddb* db);
