// Embedded-array (RAM) bits: for every memory bit the fitter placed on an
// embedded array, its mode and registers, its initial content, the
// connection of its address, data, clock and write-enable signals and their
// polarities, all through the architecture records of types 100 to 115.

#include "asm/asm_internal.h"

namespace {

// Walks the cells flagged RDFURAM, checks that each one's routing element agrees with its pin's
// place, and then offers the cell to every architecture record. Four functions see each record in
// turn, for options, content, address and data, and clock and write enable, and each acts only on
// its own types. The tables asm_ram_clocks and asm_ram_rnw carry state from cell to cell: they
// remember the signals a row already uses, so that cells sharing the row must agree. Rows in the
// bit arrays count from 1, while placement rows count from 0.
constexpr const char* kUnit = "asmram";

// Handles from the cell's slice up to its memory and content. The content handle is checked only
// when ram_bits has 0x2 or 0x4, so do not follow it otherwise.
struct Slice {
  std::int32_t segment = 0, memory = 0, content = 0;
};

// Bits 16 to 19 stand for widths 1, 2, 4 and 8: 0x40000 gives 4. The highest bit set wins, and 0
// means no mode, which callers must reject before dividing by the width.
int width_of(std::uint32_t bits) {
  int w = 0;
  for (int k = 0; k < 4; ++k)
    if (bits & (0x10000u << k)) w = 1 << k;
  return w;
}

Slice asm_get_slice_head_info(std::int32_t ram_rdf) {
  Slice s;
  const db_rdf_ram* r = db_rec<db_rdf_ram>(ram_rdf);
  s.segment = r->ram_slice_id;
  ASM_CHECK_TEXT(s.segment > DB_FIRST_ID && asm_is_type(s.segment, DBRT_RAM_SLICE), "*slice_id > DB_FIRST_ID", kUnit);
  s.memory = db_rec<db_ram_slice>(s.segment)->parent;
  ASM_CHECK_TEXT(s.memory > DB_FIRST_ID && asm_is_type(s.memory, DBRT_RAM), "*header_id > DB_FIRST_ID", kUnit);
  s.content = db_rec<db_ram>(s.memory)->initial_content;
  if (r->ram_bits & 0x6)
    ASM_CHECK_TEXT(s.content > DB_FIRST_ID && asm_is_type(s.content, DBRT_RAM_CONTENT), "*content_id > DB_FIRST_ID", kUnit);
  return s;
}

// The width limits both the depth of the slice and the cell's index: at width 4, the index may be
// at most 3.
void asm_verify_ram_mode_and_loc(std::int32_t ram_rdf, int index) {
  const db_rdf_ram* r = db_rec<db_rdf_ram>(ram_rdf);
  const int w = width_of(r->ram_bits);
  if (w == 0) return ASM_FAIL(kUnit, "Invalid RAM MODE on RAM Segment ");
  Slice s = asm_get_slice_head_info(ram_rdf);
  const db_ram_slice* seg = db_rec<db_ram_slice>(s.segment);
  long slice_size = static_cast<long>(seg->last_address) - seg->first_address;
  ASM_CHECK_TEXT(slice_size <= as_ddf.ram_hdr.max_bits / w, "(long) slice_size <= max_size", kUnit);
  ASM_CHECK_TEXT(index <= w - 1, "vpin_ind <= max_index", kUnit);
}

// Adds up the address bits the memory does not use, as if they were all 1, which puts a small
// memory at the top of the array. With 11 bits in the part and 8 used, the offset is 256 + 512 +
// 1024 = 1792.
int asm_calculate_unused_add_offset(int part_bits, int used_bits) {
  ASM_CHECK_TEXT(part_bits - used_bits >= 0, "part_add_used - ram_add_used >= 0", kUnit);
  int offset = 0;
  for (int k = used_bits; k < part_bits; ++k) offset += 1 << k;
  return offset;
}

void asm_process_ram_options_register(std::int32_t cell, std::int32_t ram_rdf, int i, int row) {
  const std::uint32_t bits = db_rec<db_rdf_ram>(ram_rdf)->ram_bits;
  auto both = [&](bool v) {
    asm_select_one_mux_arch1_bit(row, i, 1, v);
    asm_select_one_mux_arch1_bit(row, i, 2, v);
  };
  (void)cell;
  switch (daf.arch_hdr1[i].arch_type) {
    // Each mode bit has its own column, and the count makes sure that exactly one was set.
    case 108: case 109: {
      int n = 0;
      for (int k = 0; k < 4; ++k)
        if (bits & (0x10000u << k)) asm_select_one_mux_arch1_bit(row, i, k + 1, 1), ++n;
      if (n != 1) ASM_FAIL(kUnit, "Illegal use of RAM Mode in DAF_AT_RAM_DATA_OUT_MODE");
      return;
    }
    // This option and the ones below are passed on inverted, so a set flag writes 0.
    case 110: return asm_select_arch1_bit(row, i, !(bits & 0x10));
    case 111: return both(!(bits & 0x20));
    case 112: return both(!(bits & 0x40));
    case 113:
      if (!(bits & 0x1)) return ASM_FAIL(kUnit, "NOT READ_DURING_WRITE MODE is not supported");
      return asm_select_arch1_bit(row, i, !(bits & 0x2));
    case 114: return asm_select_arch1_bit(row, i, !(bits & 0x80));
    default: return;
  }
}

// Copies one data bit of every word in the slice from the content record into the array. Nothing
// is written unless ram_bits asks for content.
void asm_process_ram_content(std::int32_t cell, std::int32_t ram_rdf, int i, int row) {
  const std::uint32_t bits = db_rec<db_rdf_ram>(ram_rdf)->ram_bits;
  if (daf.arch_hdr1[i].arch_type != 115 || !(bits & 0x6)) return;
  // With flag 0x2 the write enable must be tied to GND.
  if (bits & 0x2)
    ASM_CHECK_TEXT(asm_get_simple_equation(cell, 3, 1) == -1, "asm_get_simple_equation(rdf_id, DB_RAM_WE, TRUE) == DB_GND_ID", kUnit);
  Slice s = asm_get_slice_head_info(ram_rdf);
  const db_ram_slice* seg = db_rec<db_ram_slice>(s.segment);
  // Words take whole bytes in the content: a width of 12 gives B = 2, so bit 9 of word 5 lies in
  // byte 5 * 2 + 1 = 11.
  const int B = (db_rec<db_ram>(s.memory)->data_width + 7) / 8;
  const int w = width_of(bits);
  if (w == 0) return ASM_FAIL(kUnit, "Invalid RAM MODE in DAF_AT_RAM_CONTENT");
  int A = 0;
  // Halving the depth counts the address bits: 2048 bits at width 8 are 256 words, so A = 8.
  for (long n = as_ddf.ram_hdr.max_bits / w; n > 1; n /= 2) ++A;
  const int offset = asm_calculate_unused_add_offset(A, seg->address_width);
  const int x = asm_mux(asm_rdf(cell)->mux)->info_index;
  const db_symbols* content = db_rec<db_symbols>(s.content);
  for (long a = seg->first_address; a <= seg->last_address; ++a) {
    // The content is indexed by the address within the whole memory, while the array position
    // below counts from the start of the slice.
    long c = a * B + seg->bit_number / 8;
    ASM_CHECK_TEXT(c >= 0 && c < content->length,
                   "cont_addr < (unsigned long) DB_RAM_CONTENT_PTR(content_id)->length", kUnit);
    int v = (db_tail<std::uint8_t>(content)[c] & (daf.bit_tab[seg->bit_number % 8] & 0xFF)) != 0;
    long r = a - seg->first_address;
    // When the offset moves the slice up and flag 0x20 is set, the first word is also written at
    // array address 0, which is column 64 * x + 1.
    if ((bits & 0x20) && offset != 0 && r == 0) asm_select_one_mux_arch1_bit(row, i, 64 * x + 1, v);
    long rr = r + offset;
    // Addresses run in blocks of 64, and the w data bits take turns block by block. With w = 4, x
    // = 2 and rr = 130, the column is 64 * (2 * 4 + 2) + 2 + 1 = 643.
    asm_select_one_mux_arch1_bit(row, i, static_cast<int>(64 * ((rr / 64) * w + x) + rr % 64 + 1), v);
  }
}

void asm_connect_signal_to_pia(std::int32_t s, std::int32_t cell, int i) {
  std::int32_t src = s, target = cell;
  // Called for what it may do to src, whose handle the wordline search then uses; the element it
  // returns is not needed.
  asm_get_mux_of_rdf(&src);
  std::int32_t cm = asm_get_mux_of_rdf(&target);
  int p = asm_find_mux_wordline(src, asm_mux(cm)->info_row, asm_mux(cm)->info_column, ASM_MT_RAMPIA) / 2;
  if (p < 0 || p > as_ddf.ram_hdr.eab_pia_lines - 1) {
    ASM_FAIL(kUnit, "invalid RAM PIA wordline ");
    p = 0;
  }
  const daf_arch& a = daf.arch_hdr1[i];
  const int row = asm_mux(cm)->info_row + 1;
  asm_select_one_mux_arch1_bit(row, i, p + 1, 1);
  // The last column repeats the select entry of the chosen line, or 0 when the line lies beyond
  // the entries.
  asm_select_one_mux_arch1_bit(row, i, a.addr_columns, p + 1 <= a.num_select && a.select[p + 1] == 1);
}

void asm_process_pia_address_data(std::int32_t cell, int i, int index) {
  const daf_arch& a = daf.arch_hdr1[i];
  std::int32_t s;
  // Address inputs 0 to 10 are read from equation slots 6 to 16. A data record serves only the
  // cell whose index equals its own.
  if (a.arch_type == 100) {
    if (a.index < 0 || a.index > 10) return ASM_FAIL(kUnit, "invalid address input in DAF_AT_INPUT_ADDRESS");
    s = asm_get_simple_equation(cell, 6 + a.index, 1);
  } else if (a.arch_type == 101 && index == a.index) {
    s = asm_get_simple_equation(cell, 0, 1);
  } else {
    return;
  }
  // An absent signal or VCC needs no line. The check that follows takes the sign as it is, so an
  // inverted signal does not pass it.
  if (s == 0 || s == DB_VCC_ID) return;
  ASM_CHECK_TEXT(s > DB_FIRST_ID, "factor_id > DB_FIRST_ID", kUnit);
  asm_connect_signal_to_pia(s, cell, i);
}

// The first clock seen claims line k of the row, and later cells must bring the same signed
// handle: the same clock in the other polarity is a conflict.
std::int32_t asm_select_ram_clk_from_slice(int row0, std::int32_t cell, int slot, int k) {
  std::int32_t s = asm_get_simple_equation(cell, slot, 1);
  std::int32_t& held = asm_ram_clocks.at(row0 + 1, k);
  if (held != 0 && held != s) ASM_FAIL(kUnit, " Invalid clk equation in RAM LAB ");
  else held = s;
  return s;
}

// Works like the clock selection with a single line per row, but a write enable must be present.
std::int32_t asm_select_ram_rnw_from_slice(int row0, std::int32_t cell) {
  std::int32_t s = asm_get_simple_equation(cell, 3, 1);
  ASM_CHECK_TEXT(s != 0, "factor_id != DB_NO_ID", kUnit);
  std::int32_t& held = asm_ram_rnw.at(row0 + 1, 1);
  if (held != 0 && held != s) ASM_FAIL(kUnit, " RAM has more than 1 WE ");
  else held = s;
  return s;
}

void asm_process_ram_secondary_signals(std::int32_t cell, int i, int row0) {
  const daf_arch& a = daf.arch_hdr1[i];
  const int t = a.arch_type, row = row0 + 1;
  // Record index 0 or 1 picks both the equation slot and the table line, 1 or 2. Any other index
  // gives 0, which the callers treat as no signal.
  auto clock = [&](const char* text) -> std::int32_t {
    if (a.index != 0 && a.index != 1) {
      ASM_FAIL(kUnit, text);
      return 0;
    }
    return asm_select_ram_clk_from_slice(row0, cell, a.index + 1, a.index + 1);
  };
  auto fast = [&](std::int32_t s, std::uint32_t bit, const char* text) {
    if (s <= DB_FIRST_ID || !asm_test(s, bit)) return;
    std::int32_t m = asm_rdf(s)->mux;
    if (!asm_is_type(m, DBRT_MUX_ELEMENT) || asm_mux(m)->info_type != ASM_MT_FINP) return ASM_FAIL(kUnit, text);
    asm_select_one_mux_arch1_bit(row, i, asm_mux(m)->info_index + 1, 1);
  };
  switch (t) {
    case 102: {
      std::int32_t s = DB_ABS(clock(" Invalid clk index in  DAF_AT_RAM_INPUT_CLK "));
      // Only clocks without RDFCLK go through the array lines; type 104 takes the others from
      // their fast input. Types 103 and 105 split the write enable in the same way.
      if (s > DB_FIRST_ID && !asm_test(s, RDFCLK)) asm_connect_signal_to_pia(s, cell, i);
      return;
    }
    case 103: {
      std::int32_t s = DB_ABS(asm_select_ram_rnw_from_slice(row0, cell));
      if (s > DB_FIRST_ID && !asm_test(s, RDFGLWE_CELL)) asm_connect_signal_to_pia(s, cell, i);
      return;
    }
    case 104: return fast(DB_ABS(clock(" Invalid clk index in  DAF_AT_RAM_FAST_INPUT_CLK ")), RDFCLK,
                          "non-fast input clock in DAF_AT_RAM_FAST_INPUT_CLK");
    case 105: return fast(DB_ABS(asm_select_ram_rnw_from_slice(row0, cell)), RDFGLWE_CELL, "non-fast input WE in DAF_AT_RAM_FAST_INPUT_RNW");
    case 106:
      asm_select_one_mux_arch1_bit(row, i, 1, asm_select_ram_clk_from_slice(row0, cell, 1, 1) >= 0);
      asm_select_one_mux_arch1_bit(row, i, 2, asm_select_ram_clk_from_slice(row0, cell, 2, 2) >= 0);
      return;
    // The sense is opposite to the clock columns: an inverted write enable, or GND, gives 1 here,
    // while an inverted clock gives 0.
    case 107: return asm_select_arch1_bit(row, i, asm_select_ram_rnw_from_slice(row0, cell) <= 0);
    default: return;
  }
}

}  // namespace

void asm_uram() {
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;) {
    if (!asm_test(r, RDFURAM)) continue;
    const db_rdf* c = asm_rdf(r);
    // The pin number must be in range before it is used to index vp.
    ASM_CHECK_TEXT(c->pin >= 1 && c->pin <= as_ddf.hdr.VPNum, "vpin >= 1", kUnit);
    ASM_CHECK_TEXT(c->ram_rdf > DB_FIRST_ID, "ram_rdf > DB_FIRST_ID", kUnit);
    const ddf_vp& v = as_ddf.vp[c->pin];
    ASM_CHECK_TEXT(c->mux > DB_FIRST_ID && asm_is_type(c->mux, DBRT_MUX_ELEMENT) && asm_mux(c->mux)->info_type == ASM_MT_RAMBIT,
                   "(mux_id > DB_FIRST_ID) && (DB_MUX_ELEMENT_PTR(mux_id)->info.type == DB_MT_RAM_BIT)", kUnit);
    const db_mux_element* m = asm_mux(c->mux);
    ASM_CHECK_TEXT(m->info_row == v.cell_row && m->info_column == v.cell_col && m->info_index == v.cell_index,
                   "(DB_MUX_ELEMENT_PTR(mux_id)->info.row == vpin_row) && (DB_MUX_ELEMENT_PTR(mux_id)->info.column == vpin_col) && (DB_MUX_ELEMENT_PTR(mux_id)->info.index == vpin_ind)",
                   kUnit);
    ASM_CHECK_TEXT(asm_get_simple_equation(r, 4, 1) == DB_VCC_ID, "asm_get_simple_equation(rdf_id, DB_RAM_BE, TRUE) == DB_VCC_ID", kUnit);
    asm_verify_ram_mode_and_loc(c->ram_rdf, v.cell_index);
    const int row0 = v.cell_row;
    for (int i = 1; i <= daf.hdr.arch1_bits; ++i) {
      const int t = daf.arch_hdr1[i].arch_type;
      // An invalid type ends the whole pass, not just this cell.
      if (t < 1 || t > 120) return asm_msg(ASM_I_TYPE, t);
      asm_process_ram_options_register(r, c->ram_rdf, i, row0 + 1);
      asm_process_ram_content(r, c->ram_rdf, i, row0 + 1);
      asm_process_pia_address_data(r, i, v.cell_index);
      // Takes the row counted from 0, unlike the first two calls, because it adds the 1 itself.
      asm_process_ram_secondary_signals(r, i, row0);
    }
  }
}
