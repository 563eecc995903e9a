// Device architecture file (.daf) of a generic part: the configuration bit
// array's layout, the architecture features with their bit addresses, the
// default bit groups and the JEDEC mapping.  All memory comes from one pool
// of the reader, freed by ge_free_daf.
#pragma once

#include <cstddef>
#include <cstdint>

#include "genlib/ge_devio.h"

struct daf_hdr {
  std::int32_t total_bits, wl_offset, pia_wl_offset, pt_offset, mc_pt_offset, lab_offset, pia_offset, lab_pia_wls,
      pia_wls, pt_wls, arch1_bits, arch2_bits, n_pins, n_mcs, n_labs, n_data_bits, n_default_groups,
      n_jedec_groups, n_vpterms, n_jedec_bits, pterms_per_mc, exp_per_lab, exp_per_mc, lab_clocks, lab_clears,
      initial_arr_val, first_pia_addr, por_wl_1, por_wl_2, assemble_mux, assemble_por, jedec_defined,
      bit_matches_jed, bit_shift, bit_mask;
};

struct daf_arch_vpterm {
  std::int32_t input_eq_type, vpterm, condition, setting;
};

struct daf_arch {
  std::int32_t arch_type, arch_value, num_bits, offset, index, num_vpterm, addr_rows, addr_columns, num_select;
  std::int32_t* select;           // num_select + 1 values
  daf_arch_vpterm* arch_vpterm;   // num_vpterm + 1 entries
  std::int32_t** arch_addr;       // addr_rows + 1 rows of addr_columns + 1 bit addresses
};

struct daf_default_group {
  std::int32_t start_addr, num_bits, offset, value;
};

struct daf_bit_jed_conv {
  std::int32_t bit_array_baseaddr, jed_array_baseaddr, bit_array_offset, jed_array_offset, num_bits,
      bit_strand_offset, jed_strand_offset, num_strands;
};

struct daf_vpterm {
  std::int32_t input_eq_type, pterm_offset;
};

struct daf_record {
  daf_hdr hdr;
  daf_arch* arch_hdr1;              // arch1_bits + 1 records
  daf_arch* arch_hdr2;              // arch2_bits + 1 records
  daf_default_group* default_group; // n_default_groups + 1
  daf_bit_jed_conv* bit_jed_conv;   // n_jedec_groups + 1
  std::int32_t oe_pin[2];
  std::int32_t* io_wl;              // n_pins + 1
  std::int32_t* mc_wl;              // n_mcs + 1
  std::int32_t* exp_wl;             // exp_per_lab + 1
  std::int32_t* pia_wl;             // lab_pia_wls + 1
  std::int32_t* io_pia_wl;          // n_pins + 1
  std::int32_t* mc_pia_wl;          // n_mcs + 1
  std::int32_t* mc_lab;             // n_mcs + 1
  std::int32_t* mc_data_bit;        // n_mcs + 1
  std::int32_t* pia_data_bit;       // n_labs + 1
  std::int32_t* pia_addr;           // lab_pia_wls + 1
  std::int32_t* pia_wl_polarity;    // pia_wls (null when 0)
  daf_vpterm* vpterm_array;         // n_vpterms + 1
  std::int32_t* mc_pterm;           // n_mcs + 1
  std::int32_t* exp_pterm;          // exp_per_lab + 1
  std::int32_t* exp_data_bit;       // exp_per_lab + 1
  std::int32_t* pin_mc;             // n_pins + 1
  std::int32_t* output_mc;          // n_mcs + 1
  std::int32_t* bit_tab;            // n_data_bits (room for one more)
};

// The record of the part being assembled or converted.
extern daf_record daf;
// The reader's pool (list head, current position, bytes left).
extern ge_dev_pool ge_daf_pool;

// Results of ge_open_daf and ge_read_daf.
constexpr int GE_DAF_OK = 0;
constexpr int GE_DAF_NO_FILE = 1;
constexpr int GE_DAF_SHORT_READ = 2;
constexpr int GE_DAF_BAD_HEADER = 3;
constexpr int GE_DAF_NO_MEMORY = 4;

// Reads the DAF of a part's generic part into *daf; with yield nonzero the
// user interface runs between the reading steps.  Returns a result above.
int ge_open_daf(const char* part_name, daf_record* daf, int yield);
// Reads a DAF image (the steps after opening); returns 0, 2, 3 or 4.
int ge_read_daf(const std::uint8_t* data, std::size_t size, daf_record* daf, int yield);
// Frees every block of the reader's pool; every DAF record is then invalid.
void ge_free_daf(daf_record* daf);
// One request from the reader's pool; null when no block could be had.
void* ge_daf_alloc(std::size_t size);
// Bytes of a configuration bit array of the DAF: one data word for every
// n_data_bits addresses up to total_bits, n_data_bits / 8 bytes a word.
std::size_t ge_daf_array_bytes(const daf_hdr& h);
// Where bit address `a` lives in such an array of `bytes` bytes: data word
// a >> bit_shift under mask bit_tab[a & bit_mask]; a 16-bit word i is bytes
// 2i (its bits 0 to 7) and 2i + 1 (bits 8 to 15).  False when the address
// is negative or its byte or mask lies outside the array or the table.
// The placer reads the DAF's fields once, for the loops that place every
// bit of a part (the assembler and the converters): their byte writes
// would otherwise make each bit read the fields again.
class ge_daf_bit_placer {
 public:
  ge_daf_bit_placer(const daf_record& d, std::size_t bytes)
      : tab_(d.bit_tab), mask_(d.hdr.bit_mask), data_bits_(d.hdr.n_data_bits), shift_(d.hdr.bit_shift),
        bytes_(bytes), usable_(d.bit_tab != nullptr && d.hdr.bit_shift >= 0 && d.hdr.bit_shift <= 31) {}
  bool place(std::int64_t a, std::size_t* byte, std::uint8_t* mask) const {
    if (a < 0 || !usable_) return false;
    std::int64_t k = a & mask_;
    if (k < 0 || k >= data_bits_) return false;
    std::uint32_t m = static_cast<std::uint32_t>(tab_[k]);
    std::size_t word = static_cast<std::size_t>(a >> shift_);
    if (data_bits_ == 16 && (m & 0xFF) == 0) {
      *byte = 2 * word + 1;
      *mask = static_cast<std::uint8_t>(m >> 8);
    } else {
      *byte = data_bits_ == 16 ? 2 * word : word;
      *mask = static_cast<std::uint8_t>(m);
    }
    return *byte < bytes_ && *mask != 0;
  }

 private:
  const std::int32_t* tab_;
  std::int64_t mask_;
  std::int64_t data_bits_;
  int shift_;
  std::size_t bytes_;
  bool usable_;
};
inline bool ge_daf_bit_place(const daf_record& d, std::int64_t a, std::size_t bytes, std::size_t* byte, std::uint8_t* mask) {
  return ge_daf_bit_placer(d, bytes).place(a, byte, mask);
}

// Lets pending window messages run (QLSM_YIELD to the frame) when yield is set.
void ge_daf_yield(int yield);
