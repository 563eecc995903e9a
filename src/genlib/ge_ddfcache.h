// Device cache: one use-counted device record per part name for the tools
// that show a part (assignment dialogs, floorplan), addressed by a ddf_id,
// with the package geometry and the chip-resource name tables computed on
// first use.
#pragma once

#include <cstdint>

#include "genlib/ge_ddf.h"

struct pin_info;
struct lab_info;

constexpr int GE_INVALID_DDF_ID = -1;  // the id of the pseudo-part "AUTO"

// Resource types of ge_get_next_rsrc_value.
constexpr int GE_NULL_RSRC = 0;
constexpr int GE_PIN_RSRC = 1;
constexpr int GE_LCELL_RSRC = 2;
constexpr int GE_LAB_RSRC = 3;
constexpr int GE_ROW_RSRC = 4;
constexpr int GE_COL_RSRC = 5;
constexpr int GE_ECELL_RSRC = 6;
constexpr int GE_EAB_RSRC = 7;
constexpr int GE_MAX_RSRC = 8;
constexpr int GEC_GET_FIRST_RSRC = -2;
constexpr int GEC_MAX_LAB_NAME_LEN = 6;
constexpr int GEC_MAX_EAB_NAME_LEN = 6;

struct pkg_geometry {
  int package_type;          // 1 to 6
  int num_pins;              // package pins
  int num_physical_pins;     // package pins with a virtual pin
  int pins_height, pins_width;
  std::int16_t lattix_rows, lattix_cols;  // -5 on devices without row/column interconnect
  int num_labs;
  int num_lcells_per_lab;
  int num_ecells_per_eab;    // -1 without embedded array blocks
  int exp_per_lab, lab_inputs;
  int hdr_bit7_clear;
  int eab_bits;              // 0 without embedded array blocks
  int eab_col;               // floorplan column of the embedded arrays; -1 none
};

// The chip-resource name tables: fixed-width NUL-terminated texts.
struct chip_rsrc {
  char* table[GE_MAX_RSRC];  // by resource type 1 to 7; null when absent
  int count[GE_MAX_RSRC];    // elements of each table
};

struct ddf_wrapper {
  char part_name[33];
  int id;
  int use_count;
  struct ddf ddf;
  ddf_wrapper* next;
  struct pkg_geometry* pkg_geometry;
  pin_info* chip_view_pins;
  pin_info* lab_view_pins;
  lab_info* lab_infos;
  struct chip_rsrc* chip_rsrc;
  std::uint8_t* max_pins_per_cols;
  std::uint8_t* max_pins_per_rows;
  std::uint8_t max_pins_per_col;
  std::uint8_t max_pins_per_row;
};

// ---- Cache entries ------------------------------------------------------------
// Id of the cached record of a part (opened on first use); -1 for "AUTO",
// -2 when no entry could be allocated.
int ge_init_ddf(const char* part_name);
// Releases one use; the entry is freed at use count 0.  Returns ddf_id.
int ge_flush_ddf(int ddf_id);
// The entry of an id (internal error for -1 or an unknown id).
ddf_wrapper* ge_get_ddf_wrapper(int ddf_id);
// The entry of an id, or null (no error).
ddf_wrapper* ge_find_ddf_wrapper(int ddf_id);

// ---- Package geometry and pin counts ----------------------------------------------
int ge_get_total_pincount(int ddf_id);
int ge_get_physical_pincount(int ddf_id);
// Copies the (computed on first use) geometry into *out; 1, or 0 out of memory.
int ge_get_pkg_geometry(int ddf_id, pkg_geometry* out);
// The geometry of an entry, computed when missing; null when out of memory.
pkg_geometry* ge_ddf_geometry(ddf_wrapper* entry);
// Integer square root of a perfect square 0 to 32761.
int ge_int_sqrt(int x);

// ---- Chip resources -------------------------------------------------------------------
// Computes the resource tables; 1, or 0 when a table could not be allocated.
int ge_get_chip_resources(int ddf_id);
// Iterates one resource table: pass GEC_GET_FIRST_RSRC, then each result;
// copies the element's text into dst and returns the next id, -1 at the end.
int ge_get_next_rsrc_value(int ddf_id, int rsrc_type, int rsrc_id, char* dst, int size);
