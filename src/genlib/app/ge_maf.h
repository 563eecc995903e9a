// Routing architecture file (.maf) of a part with row and column
// interconnect: element types, routing elements with their destinations and
// configuration bits, peripheral-signal mappings; the direct-source arrays
// the floorplan shows; and the routing names ("G2R5", "V11C3") of single
// routing resources.
#pragma once

#include <cstddef>
#include <cstdint>

#include "genlib/ge_devio.h"

// Routing-resource codes (MDBT_MUX_TYPE) that the names and arrays use.
constexpr int MDBT_LCELL = 1;
constexpr int MDBT_MUX = 2;
constexpr int MDBT_SOURCE = 3;
constexpr int MDBT_HIO = 6;
constexpr int MDBT_VIO = 7;
constexpr int MDBT_GH = 8;
constexpr int MDBT_HHL = 11;
constexpr int MDBT_HHR = 12;
constexpr int MDBT_GV = 13;
constexpr int MDBT_RAM_GV = 14;
constexpr int MDBT_CLK = 15;
constexpr int MDBT_CLR = 16;
constexpr int MDBT_OE = 17;
constexpr int MDBT_CE = 18;
constexpr int MDBT_OF = 19;
constexpr int MDBT_P = 21;

struct maf_element_type {      // 64 bytes in the file
  char name[32];
  std::int32_t type;           // routing-resource code
  std::int32_t location_type;  // 1 row, 2 column, 3 LAB, 4 dedicated
  std::int32_t min_group, max_group;
  std::int32_t min_index, max_index;
  std::int32_t router_value;
  std::int32_t hop_weight;
};

struct maf_bit_address {
  std::int32_t bit_address;
  std::uint32_t bit_location;  // 31-22 destination position; 21-12, 11-2 kept for the assembler
};

struct maf_element {
  std::int32_t type_index, row, column, index, num_sources, num_dests, num_bit_addresses;
  std::int32_t* dests;                 // null when num_dests is 0
  maf_bit_address* bit_addresses;      // null when none or skipped
};

struct maf_peripheral_mapping {
  std::int32_t element;
  std::int32_t count;                  // codes follow the record
};
inline std::int32_t* ge_maf_mapping_codes(maf_peripheral_mapping* m) { return reinterpret_cast<std::int32_t*>(m + 1); }

struct maf_direct_source {
  std::int32_t* sources;               // capacity + 1 element numbers
  std::int32_t count;
  std::int32_t marked;
};

// One direct-source array: groups x indexes cells, indexed from the lowest
// group and index of the element types of its code.
struct maf_direct_source_array {
  maf_direct_source* cells;
  std::int32_t groups, indexes, capacity;
  std::int32_t min_group, min_index;
};

struct maf_record {
  ge_dev_pool pool;
  std::int32_t rows, columns, num_element_types, num_elements, num_peripheral_mappings;
  maf_element_type* element_types;
  std::int32_t* column_sections;
  maf_element** elements;
  maf_peripheral_mapping** peripheral_mappings;
  maf_direct_source_array gh, gv, hhl, hhr, hio, vio, ram_gv;
};

struct ge_routing_struct {
  std::int32_t type, index, row, column, unit;
};

extern char ge_maf_filename[1025];
extern int ge_maf_use_swap_mux_in_direct_source;

// ---- Reading ----------------------------------------------------------------------
// Clears *maf and reads the part's MAF (header only, or in full with or
// without the bit addresses); 1, or 0 after reporting the failure.
int ge_open_maf(maf_record* maf, const char* part_name, int keep_bit_addresses, int header_only);
// Parses a MAF image into a cleared record; 0, or the failure's message id
// (nothing reported).  The pool keeps what was allocated on failure.
std::uint32_t ge_parse_maf(maf_record* maf, const std::uint8_t* data, std::size_t size, int keep_bit_addresses,
                           int header_only);
// Frees the record's pool and clears it (also after a failed open).
void ge_close_maf(maf_record* maf);

// ---- Channels and pins per row or column ---------------------------------------------
int ge_maf_gh_per_row(const maf_record* maf);
int ge_maf_gv_per_column(const maf_record* maf);
int ge_maf_hhl_per_row(const maf_record* maf);
int ge_maf_hhr_per_row(const maf_record* maf);
int ge_maf_hio_per_row(const maf_record* maf);
int ge_maf_vio_per_column(const maf_record* maf);

// ---- Direct sources and destination marking -------------------------------------------
// Builds and fills the direct-source arrays of a fully read record; 1, or 0.
int ge_init_maf_direct_source_arrays(maf_record* maf);
// The cell of a resource, or null.
maf_direct_source* ge_get_maf_direct_source(maf_record* maf, const ge_routing_struct* routing);
// Walks the cells of one kind: returns the cell at the position in *routing
// (row/column and index, starting from 0) and advances it; null at the end.
maf_direct_source* ge_get_next_maf_direct_source(maf_record* maf, ge_routing_struct* routing);
void ge_clear_maf_routing_destinations(maf_record* maf);
// Marks the cells of every resource that `element` reaches.
void ge_set_maf_routing_destinations(maf_record* maf, int element);

// ---- Routing names ----------------------------------------------------------------------
// The routing description of an element; 0 for an element number out of range.
int ge_get_routing_struct_for_maf_index(const maf_record* maf, int element, ge_routing_struct* out);
// Calls callback(element, routing) for every element in element order.
void ge_get_all_maf_indicies(const maf_record* maf, void (*callback)(int element, const ge_routing_struct* routing));
// The routing name of a resource (static buffer, overwritten by the next call).
const char* ge_get_routing_string(const ge_routing_struct* routing);
// Parses the name at `position` of a comma-separated list into *routing;
// returns the position of the next name, 0 at the end or on an error.
int ge_get_next_routing_struct(int position, const char* text, ge_routing_struct* routing);
// Number of decimal digits at the start of text.
int ge_offset_of_number(const char* text);
