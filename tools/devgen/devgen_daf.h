// devgen: the configuration bit array of a part and its device architecture
// (DAF), laid out by the rule in data/devices/README.md.  The layout is
// computed once per part and shared by the DAF and PCF writers, the checks
// and the JEDEC-to-POF converter's fuse tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devgen_model.h"

namespace devgen {

struct DafHdr {
  int total_bits, wl_offset, pia_wl_offset, pt_offset, mc_pt_offset, lab_offset, pia_offset, lab_pia_wls, pia_wls,
      pt_wls, arch1_bits, arch2_bits, n_pins, n_mcs, n_labs, n_data_bits, n_default_groups, n_jedec_groups,
      n_vpterms, n_jedec_bits, pterms_per_mc, exp_per_lab, exp_per_mc, lab_clocks, lab_clears, initial_arr_val,
      first_pia_addr, por_wl_1, por_wl_2, assemble_mux, assemble_por, jedec_defined, bit_matches_jed, bit_shift,
      bit_mask;
};
static_assert(sizeof(DafHdr) == 35 * sizeof(int));

// One architecture record as the file stores it.
struct ArchRecord {
  int type = 0, value = 0, num_bits = 1, offset = 0, index = 0;
  int rows = 0, columns = 0;
  std::vector<int> select;              // patterns 1..n (entry 0 unused)
  std::vector<std::vector<int>> addr;   // [0..rows][0..columns], -1 no bit
};

struct JedGroup {
  int bit_base, jed_base, bit_step, jed_step, num_bits, bit_strand, jed_strand, strands;
};

// A block of configuration elements as the control file describes it.
struct PcfBlock {
  int col, row, n_cols, n_rows, mask, flags;
  std::uint32_t offset;  // first element
};

struct DafLayout {
  DafHdr h{};
  bool lut = false;
  std::vector<ArchRecord> arch1, arch2;          // entry 0 unused
  std::vector<std::vector<int>> default_groups;  // {start, bits, offset, value}, entry 0 unused
  std::vector<JedGroup> jed;                     // entry 0 unused
  std::vector<int> io_wl, mc_wl, exp_wl, pia_wl, io_pia_wl, mc_pia_wl, pia_wl_polarity, mc_lab, mc_data_bit,
      pia_data_bit, pia_addr, mc_pterm, exp_pterm, exp_data_bit, pin_mc, output_mc, bit_tab;
  std::vector<std::pair<int, int>> vpterms;  // {input_eq_type, pterm_offset}, entry 0 unused
  std::vector<PcfBlock> pcf;                 // the control file's data-block entries
  long elements = 0;                          // data words of the bit array
  long routing_base = 0;                      // first bit of the routing architecture's selects
  int oe_pin[2] = {0, 0};                     // global output-enable pins an OE record tells apart (virtual pins)
};

// The highest virtual pin of an I/O pin or dedicated input.
int pin_count(const Device& d);
// The pin, macrocell and LAB tables every layout carries, and bit_tab.
void fill_common_tables(const Device& d, DafLayout& l);
// The word-line, interconnect and product-term tables of a part without
// product-term arrays: every entry "none".
void fill_arrayless_tables(DafLayout& l);

// Whether a part is laid out as macrocells of product-term positions (the
// Ridge, Barrow and Slate families): not row/column, not look-up-table, not
// an SVF part.  Its virtual product terms follow the description's pterm
// table position by position.
bool macrocell_part(const Device& d);

// The layout of a part; throws std::runtime_error when the description
// names an architecture type devgen does not lay out, or sizes do not fit.
DafLayout daf_layout(const Device& d);
// Refuses (throws) a layout whose bits collide, lie beyond total_bits, are
// missed or repeated by the control file or the JEDEC groups, or that
// disagrees with the device description; maf_bits is the routing
// architecture's bit count (0 without one).
void check_layout(const Device& d, const DafLayout& l, long maf_bits);
// Refuses (throws) a macrocell part whose port table offers an input that no
// product-term row or architecture record programs, whose data sum has no
// rows, whose LAB pin sizes or product-term groups the placers cannot use
// (devgen_check_macrocell.cpp); nothing for other parts.
void check_macrocell_part(const Device& d);
// Refuses a Basalt part whose port table offers a register control that
// its records do not program.
void check_row_column_macrocells(const Device& d);

}  // namespace devgen
