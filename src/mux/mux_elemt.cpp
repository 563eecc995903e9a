// Element types: one kind of routing resource with its location range and
// the table of its routing elements by group and index.

#include <cstring>

#include "mux/mux_internal.h"

namespace {

// Indexed directly by DBT_MUX_TYPE, so the order must follow the enum: DB_MT_HIO is 6 and entry 6
// is "HIO". A code inserted in the enum needs its name at the same position here.
const char* const kShortNames[] = {"NONE",  "MCELL", "MCSWAP", "RAMBIT", "PIA",  "RAMPIA", "HIO",     "VIO",
                                   "GH",    "FINPGH", "DCLKGH", "HHL",   "HHR",  "GV",     "RAMGV",   "PCLK",
                                   "PCLR",  "POE",   "PCE",    "FINP",   "FINPBUF", "PIAINP", "SPOE", "SPCE"};

}  // namespace

const char* mux_type_short_name(int code) {
  // DB_MT_UNKNOWN is 24, one past the last entry, so it gets the fallback name just as negative
  // codes do.
  return code >= 0 && code < static_cast<int>(std::size(kShortNames)) ? kShortNames[code] : "UNKNOW";
}

MUX_ELEMENT_TYPE_CLASS::MUX_ELEMENT_TYPE_CLASS(const char* name_arg, DBT_MUX_TYPE type_arg, int flags_arg,
                                               int path_weight_arg, int min_group_arg, int max_group_arg,
                                               int min_index_arg, int max_index_arg)
    : type(type_arg), flags(flags_arg), path_weight(path_weight_arg), min_group(min_group_arg),
      max_group(max_group_arg), min_index(min_index_arg), max_index(max_index_arg), elements(nullptr) {
  // Clearing the buffer first keeps the name terminated, since strncpy adds no terminator when it
  // cuts a name of more than 31 characters.
  std::memset(name, 0, sizeof name);
  std::strncpy(name, name_arg, sizeof name - 1);
  const long size1 = static_cast<long>(max_group) - min_group + 1;
  const long size2 = static_cast<long>(max_index) - min_index + 1;
  // Both ranges are inclusive and must hold at least one value: min 1 with max 0 gives size 0 and
  // fails here.
  MUX_CHECK(size1 > 0, "muxelemt");
  MUX_CHECK(size2 > 0, "muxelemt");
  // One block: a row pointer per group, then the rows of slots.
  auto** rows = static_cast<MUX_ROUTING_ELEMENT_CLASS***>(
      mux_alloc(sizeof(void*) * static_cast<std::size_t>(size1) * static_cast<std::size_t>(size2 + 1)));
  // The size2 + 1 in the allocation pays for the row pointers. With groups 0 to 2 and indexes 1 to
  // 4 the block holds 3 * 5 = 15 pointers: 3 rows, then 12 slots, and rows[1] points at slot 4.
  // Slots not yet filled must read as null, because the destructor and the element walks take a
  // null slot as empty.
  auto** slots = reinterpret_cast<MUX_ROUTING_ELEMENT_CLASS**>(rows + size1);
  for (long g = 0; g < size1; ++g) rows[g] = slots + g * size2;
  elements = rows;
}

MUX_ELEMENT_TYPE_CLASS::~MUX_ELEMENT_TYPE_CLASS() {
  // The table owns its elements. They go first, since their pointers live in the block that is
  // freed afterwards; rows and slots share that block, so one free covers both.
  for (int g = min_group; g <= max_group; ++g)
    for (int i = min_index; i <= max_index; ++i)
      if (MUX_ROUTING_ELEMENT_CLASS* e = elements[g - min_group][i - min_index]) delete e;
  mux_free(&elements);
}

// Groups the routing codes by wire family: the GH and half-row lines share one result, the GV
// lines another, the PIA kinds a third. Cells, I/O pins and peripheral controls fall to the
// default.
int MUX_ELEMENT_TYPE_CLASS::get_bad_cause_type() const {
  switch (type) {
    case DB_MT_GH: case DB_MT_FAST_INPUT_GH: case DB_MT_DCLK_GH: case DB_MT_HHL: case DB_MT_HHR: return 4;
    case DB_MT_GV: case DB_MT_RAM_GV: return 3;
    case DB_MT_PIA: case DB_MT_RAM_PIA: case DB_MT_PIA_INPUT: return 5;
    default: return 2;
  }
}

// Does no range check of its own, so each alloc_element runs its tests before calling. The group
// picks the table row and may differ from the row and column kept in the element; ownership passes
// to the table.
MUX_ROUTING_ELEMENT_CLASS* MUX_ELEMENT_TYPE_CLASS::store(int group, int row, int column, int index, int maf_index,
                                                         int sources, int dests) {
  auto* e = new MUX_ROUTING_ELEMENT_CLASS(this, row, column, index, maf_index, sources, dests);
  elements[group - min_group][index - min_index] = e;
  return e;
}

// ---- Row kind --------------------------------------------------------------------------
#define MUX_ROW_TESTS(fail)                                   \
  fail(row >= this->min_group);                               \
  fail(row <= this->max_group);                               \
  fail(column == MUX_NULL_COLUMN);                            \
  fail(index >= this->min_index);                             \
  fail(index <= this->max_index)
// These test macros take the action for a failed condition as a parameter, so allocation, lookup
// and range query of a kind share one set of conditions. They expand to several statements and
// read row, column, index or lab from the caller, so they must stand as full statements inside a
// member function, not under an unbraced if.
#define MUX_COLUMN_TESTS(fail)                                \
  fail(row == MUX_NULL_ROW);                                  \
  fail(column >= this->min_group);                            \
  fail(column <= this->max_group);                            \
  fail(index >= this->min_index);                             \
  fail(index <= this->max_index)
// Must run before the LAB number is computed. With 10 columns, row 2 column 10 would give 30,
// which is also row 3 column 0, and the later range test could not tell them apart.
#define MUX_LAB_DEVICE_TESTS                                  \
  MUX_CHECK(row >= 0, "muxutil.h");                           \
  MUX_CHECK(row < mux_number_of_rows, "muxutil.h");           \
  MUX_CHECK(column >= 0, "muxutil.h");                        \
  MUX_CHECK(column < mux_number_of_columns, "muxutil.h")
#define MUX_LAB_TESTS(fail)                                   \
  fail(lab >= this->min_group);                               \
  fail(lab <= this->max_group);                               \
  fail(index >= this->min_index);                             \
  fail(index <= this->max_index)
#define MUX_DEDICATED_TESTS(fail)                             \
  fail(row == MUX_NULL_ROW);                                  \
  fail(column == MUX_NULL_COLUMN);                            \
  fail(index >= this->min_index);                             \
  fail(index <= this->max_index)
#define MUX_FAIL_CHECK(cond) MUX_CHECK(cond, "muxelemt")
// Returns from the function that uses it, so a range query ends with 0 at the first condition that
// fails.
#define MUX_FAIL_ZERO(cond) \
  if (!(cond)) return 0

MUX_ROUTING_ELEMENT_CLASS* MUX_ROW_ELEMENT_TYPE_CLASS::alloc_element(int row, int column, int index, int maf_index,
                                                                     int sources, int dests) {
  MUX_ROW_TESTS(MUX_FAIL_CHECK);
  return store(row, row, column, index, maf_index, sources, dests);
}
// A location in range whose slot was not filled gives null; one out of range fails a check
// instead. Callers unsure of the range ask location_in_range first.
MUX_ROUTING_ELEMENT_CLASS* MUX_ROW_ELEMENT_TYPE_CLASS::get_element(int row, int column, int index) {
  MUX_ROW_TESTS(MUX_FAIL_CHECK);
  return elements[row - min_group][index - min_index];
}
// Answers for the range alone: 1 does not promise that an element was stored there.
int MUX_ROW_ELEMENT_TYPE_CLASS::location_in_range(int row, int column, int index) const {
  MUX_ROW_TESTS(MUX_FAIL_ZERO);
  return 1;
}

// ---- Column kind -----------------------------------------------------------------------
MUX_ROUTING_ELEMENT_CLASS* MUX_COLUMN_ELEMENT_TYPE_CLASS::alloc_element(int row, int column, int index, int maf_index,
                                                                        int sources, int dests) {
  MUX_COLUMN_TESTS(MUX_FAIL_CHECK);
  // The column is the group here, so the table has one row of slots per device column, while the
  // element keeps MUX_NULL_ROW as its row.
  return store(column, row, column, index, maf_index, sources, dests);
}
MUX_ROUTING_ELEMENT_CLASS* MUX_COLUMN_ELEMENT_TYPE_CLASS::get_element(int row, int column, int index) {
  MUX_COLUMN_TESTS(MUX_FAIL_CHECK);
  return elements[column - min_group][index - min_index];
}
int MUX_COLUMN_ELEMENT_TYPE_CLASS::location_in_range(int row, int column, int index) const {
  MUX_COLUMN_TESTS(MUX_FAIL_ZERO);
  return 1;
}

// ---- LAB kind: the device's range tests are errors even for the range query --------------
MUX_ROUTING_ELEMENT_CLASS* MUX_LAB_ELEMENT_TYPE_CLASS::alloc_element(int row, int column, int index, int maf_index,
                                                                     int sources, int dests) {
  MUX_LAB_DEVICE_TESTS;
  // LABs are numbered row by row from 0: with 10 columns, row 2 column 3 is LAB 23. The same
  // formula must stand in all three methods, or lookups would miss what was stored.
  const int lab = row * mux_number_of_columns + column;
  MUX_LAB_TESTS(MUX_FAIL_CHECK);
  return store(lab, row, column, index, maf_index, sources, dests);
}
MUX_ROUTING_ELEMENT_CLASS* MUX_LAB_ELEMENT_TYPE_CLASS::get_element(int row, int column, int index) {
  MUX_LAB_DEVICE_TESTS;
  const int lab = row * mux_number_of_columns + column;
  MUX_LAB_TESTS(MUX_FAIL_CHECK);
  return elements[lab - min_group][index - min_index];
}
// Returns 0 just for a LAB or index outside this type's range; a row or column outside the device
// fails a check before that.
int MUX_LAB_ELEMENT_TYPE_CLASS::location_in_range(int row, int column, int index) const {
  MUX_LAB_DEVICE_TESTS;
  const int lab = row * mux_number_of_columns + column;
  MUX_LAB_TESTS(MUX_FAIL_ZERO);
  return 1;
}

// ---- Dedicated kind: every element in the first row of the table -------------------------
MUX_ROUTING_ELEMENT_CLASS* MUX_DEDICATED_ELEMENT_TYPE_CLASS::alloc_element(int row, int column, int index,
                                                                           int maf_index, int sources, int dests) {
  MUX_DEDICATED_TESTS(MUX_FAIL_CHECK);
  // Storing under min_group lands in table row 0, where get_element reads. The tests leave the
  // group range out, so further groups would stay empty.
  return store(min_group, row, column, index, maf_index, sources, dests);
}
MUX_ROUTING_ELEMENT_CLASS* MUX_DEDICATED_ELEMENT_TYPE_CLASS::get_element(int row, int column, int index) {
  MUX_DEDICATED_TESTS(MUX_FAIL_CHECK);
  return elements[0][index - min_index];
}
int MUX_DEDICATED_ELEMENT_TYPE_CLASS::location_in_range(int row, int column, int index) const {
  MUX_DEDICATED_TESTS(MUX_FAIL_ZERO);
  return 1;
}
