// The size tables R and H of a display and the geometry records of objects
// and lines.  A column, row or LAB only ever grows through the setters: a
// size computed from a pin or cell count replaces the current one only when
// it is larger, and LABs and EABs follow the column width and row height.

#include "aedw/aed_ddb.h"
#include "aedw/aed_msg.h"

namespace {

constexpr const char* kUnit = "aedgdb";

// Defaults of R and H by object type (entries 0, 12 and 13 zero).
constexpr aed_size kRect[AEDC_SIZE_TABLE_ENTRIES] = {{0, 0},   {6, 4},   {6, 6},   {10, 8},  {16, 8},
                                                     {30, 90}, {30, 90}, {30, 40}, {40, 90}, {40, 40},
                                                     {60, 40}, {40, 60}, {0, 0},   {0, 0}};
// Entries 1 to 4 match kRect, while 5 to 11 are a flat 20 by 12. After the reset nothing here
// writes the hit table, so hit boxes keep these sizes however far columns and rows grow.
constexpr aed_size kHit[AEDC_SIZE_TABLE_ENTRIES] = {{0, 0},   {6, 4},   {6, 6},   {10, 8},  {16, 8},
                                                    {20, 12}, {20, 12}, {20, 12}, {20, 12}, {20, 12},
                                                    {20, 12}, {20, 12}, {0, 0},   {0, 0}};

// Shared guard of the offset and object-type setters. Object and line records both begin their
// life with a type, and only non-line records may have offsets stored in them.
void check_object(const aed_gdb_object* record) {
  AED_ASSERT(record != nullptr, "object != NULL && offset != NULL", kUnit);
  AED_ASSERT(record->type != AEDE_LINE_OBJECT, "object->type != AEDE_LINE_OBJECT", kUnit);
}

}  // namespace

// Overwrites both tables, so growth from the pin and cell setters is lost. Run it before them. In
// this file it is also the one way to make a column width or row height smaller again.
void aed_gdb_reset_dimensions(aed_size_tables* t) {
  for (int i = 0; i < AEDC_SIZE_TABLE_ENTRIES; ++i) {
    t->rect[i] = kRect[i];
    t->hit[i] = kHit[i];
  }
}

// Replaces the LAB size outright, larger or smaller, and leaves column, row and EAB alone. A later
// growth of the column or row overwrites the matching side.
void aed_gdb_set_lab_size(aed_size_tables* t, std::int32_t width, std::int32_t height) {
  t->rect[AEDE_LAB_OBJECT] = {width, height};
}

// Takes 8 units a pin, so 12 pins ask for a width of 96.
void aed_gdb_set_column_width_by_pin_numbers(aed_size_tables* t, std::uint32_t pins) {
  const auto w = static_cast<std::int32_t>(pins * 8);
  // The column alone decides. If it is already wide enough, the LAB and EAB widths stay as they
  // are too, even where they differ from it.
  if (t->rect[AEDE_COLUMN_OBJECT].width >= w) return;
  t->rect[AEDE_COLUMN_OBJECT].width = w;
  t->rect[AEDE_LAB_OBJECT].width = w;
  t->rect[AEDE_EAB_OBJECT].width = w;
}

// The row counterpart of the column setter: 8 units a pin, with the row height deciding for LAB
// and EAB as well.
void aed_gdb_set_row_height_by_pin_numbers(aed_size_tables* t, std::uint32_t pins) {
  const auto h = static_cast<std::int32_t>(pins * 8);
  if (t->rect[AEDE_ROW_OBJECT].height >= h) return;
  t->rect[AEDE_ROW_OBJECT].height = h;
  t->rect[AEDE_LAB_OBJECT].height = h;
  t->rect[AEDE_EAB_OBJECT].height = h;
}

// Takes 8 units a cell plus a fixed 24, so 10 cells ask for 104. It competes with the pin-based
// setter for the same row height, and the larger demand wins whichever is called first.
void aed_gdb_set_row_height_by_lcell_numbers(aed_size_tables* t, std::uint32_t cells) {
  const auto h = static_cast<std::int32_t>(cells * 8 + 24);
  if (t->rect[AEDE_ROW_OBJECT].height >= h) return;
  t->rect[AEDE_ROW_OBJECT].height = h;
  t->rect[AEDE_LAB_OBJECT].height = h;
  t->rect[AEDE_EAB_OBJECT].height = h;
}

// Unlike the row and column setters this replaces the size even when the new one is smaller. The
// horizontal pin count gives the width: 10 pins make 10 * 16 + 28 = 188 with peripheral set and 10
// * 18 + 28 = 208 without.
void aed_gdb_set_device_chip_size_by_pin_numbers(aed_size_tables* t, std::uint32_t pins_vertical,
                                                 std::uint32_t pins_horizontal, int peripheral) {
  const std::uint32_t step = peripheral ? 16 : 18;
  t->rect[AEDC_PACKAGE_BODY] = {static_cast<std::int32_t>(pins_horizontal * step + 28),
                                static_cast<std::int32_t>(pins_vertical * step + 28)};
}

void aed_gdb_get_device_chip_size(const aed_size_tables* t, aed_size* out) { *out = t->rect[AEDC_PACKAGE_BODY]; }

// The checks in the offset setters and rectangle getters read this field, so set it before calling
// them.
void aed_gdb_set_object_type(aed_gdb_object* record, std::int32_t kind) {
  AED_ASSERT(record != nullptr, "object != NULL", kUnit);
  record->type = kind;
}

std::int32_t aed_gdb_get_object_type(const aed_gdb_object* record) {
  AED_ASSERT(record != nullptr, "object != NULL", kUnit);
  return record->type;
}

void aed_gdb_set_object_rect_offset(aed_gdb_object* record, const aed_point* offset, const aed_point* hit_offset) {
  AED_ASSERT(record != nullptr && offset != nullptr, "object != NULL && offset != NULL", kUnit);
  check_object(record);
  record->rect_offset = *offset;
  // A null hit_offset is allowed and keeps the hit offset stored earlier.
  if (hit_offset != nullptr) record->hit_rect_offset = *hit_offset;
}

// Changes the hit offset alone; here, in contrast to the setter of both offsets, it must not be
// null.
void aed_gdb_set_object_hit_rect_offset(aed_gdb_object* record, const aed_point* hit_offset) {
  AED_ASSERT(record != nullptr && hit_offset != nullptr, "object != NULL && offset != NULL", kUnit);
  check_object(record);
  record->hit_rect_offset = *hit_offset;
}

// Writes object_type, a field apart from type, so the line checks are not affected by it.
void aed_gdb_set_object_object_type(aed_gdb_object* record, std::int32_t object_type) {
  check_object(record);
  record->object_type = object_type;
}

// The record supplies the position and the table the size. The index is chosen by the caller, not
// taken from the record, and must be below AEDC_SIZE_TABLE_ENTRIES. Offset (10, 20) with entry
// {16, 8} gives 10, 20, 26, 28.
void aed_gdb_get_object_rect(const aed_size_tables* t, const aed_gdb_object* record, int index, RECT* rect) {
  AED_ASSERT(record != nullptr && rect != nullptr, "object != NULL && rect != NULL", kUnit);
  AED_ASSERT(record->type != AEDE_LINE_OBJECT, "object != NULL && object->type != AEDE_LINE_OBJECT", kUnit);
  const aed_size& s = t->rect[index];
  *rect = RECT{record->rect_offset.x, record->rect_offset.y, record->rect_offset.x + s.width,
               record->rect_offset.y + s.height};
}

// Works like the drawn rectangle but from the hit table and the hit offset, so the two can differ
// in place and size.
void aed_gdb_get_object_hit_rect(const aed_size_tables* t, const aed_gdb_object* record, int index, RECT* rect) {
  AED_ASSERT(record != nullptr && rect != nullptr, "object != NULL && rect != NULL", kUnit);
  AED_ASSERT(record->type != AEDE_LINE_OBJECT, "object != NULL && object->type != AEDE_LINE_OBJECT", kUnit);
  const aed_size& s = t->hit[index];
  *rect = RECT{record->hit_rect_offset.x, record->hit_rect_offset.y, record->hit_rect_offset.x + s.width,
               record->hit_rect_offset.y + s.height};
}

// The record must already be typed as a line; the endpoints are stored as given, in either order.
void aed_gdb_set_line_endpoints(aed_line* line, const aed_point* start, const aed_point* end) {
  AED_ASSERT(line != nullptr && start != nullptr && end != nullptr, "line != NULL && start != NULL && end != NULL",
             kUnit);
  AED_ASSERT(line->type == AEDE_LINE_OBJECT, "line->type == AEDE_LINE_OBJECT", kUnit);
  line->start = *start;
  line->end = *end;
}

void aed_gdb_get_line_end_points(const aed_line* line, aed_point* start, aed_point* end) {
  AED_ASSERT(line != nullptr && start != nullptr && end != nullptr, "line != NULL && start != NULL && end != NULL",
             kUnit);
  AED_ASSERT(line->type == AEDE_LINE_OBJECT, "line->type == AEDE_LINE_OBJECT", kUnit);
  *start = line->start;
  *end = line->end;
}

void aed_gdb_set_line_type(aed_line* line, std::int32_t type) {
  AED_ASSERT(line != nullptr && line->type == AEDE_LINE_OBJECT, "line != NULL && line->type == AEDE_LINE_OBJECT",
             kUnit);
  // Adds bits to those already set instead of replacing them, and takes only the low byte. Setting
  // 1 and then 2 leaves 3, so the field must start at zero for the result to equal the type
  // passed.
  line->line.type |= (type & 0xFF);
}
