// Writing architecture records: a record's single bit (with its copies),
// one of its patterns, a one-hot choice or one crossing bit, and the
// product-term input settings that go with the value written; and the
// second architecture pass over the per-word-line records.

#include "asm/asm_internal.h"

namespace {

constexpr const char* kUnit = "asrsrc";

const daf_arch& arch1(int i) { return daf.arch_hdr1[i]; }
const daf_arch& arch2(int i) { return daf.arch_hdr2[i]; }

// The range is tested again after the checks, so a caller still skips its write if a failed check
// returns. Rows count from 1.
bool row_ok(int row, const daf_arch& a) {
  ASM_CHECK_TEXT(row >= 1, "row >= 1", kUnit);
  ASM_CHECK_TEXT(row <= a.addr_rows, "row <= arch_hdr.addr_rows", kUnit);
  return row >= 1 && row <= a.addr_rows;
}

// Gives 0 or 1 whatever comes in: 0 becomes 1, any other value becomes 0.
int complement(int v) { return v == 0 ? 1 : 0; }

bool pattern_ok(const daf_arch& a, int k, int index) {
  if (k >= 1 && k <= a.num_select) return true;
  asm_msg(ASM_I_PATTERN, k, index);
  return false;
}

}  // namespace

// Writes the address in column 1 and its copies, offset apart: with num_bits 3, address 100 and
// offset 8 the bits are 100, 108 and 116. A negative address means the row has no such bit.
void asm_set_arch_bit(int row, const daf_arch& a, int value) {
  if (a.num_bits < 1 || !row_ok(row, a) || a.addr_columns < 1) return;
  std::int64_t addr = a.arch_addr[row][1];
  if (addr < 0) return;
  for (int i = 1; i <= a.num_bits; ++i, addr += a.offset) as_setbit(addr, value);
}

// Column i takes bit i - 1 of the pattern, as it stands and without regard to arch_value. Pattern
// 5 over three columns writes 1, 0, 1. Columns with a negative address are passed over.
void asm_set_mux_bits(int row, const daf_arch& a, std::uint32_t pattern) {
  if (a.addr_rows < 1 || !row_ok(row, a)) return;
  for (int i = 1; i <= a.addr_columns; ++i)
    if (a.arch_addr[row][i] >= 0) as_setbit(a.arch_addr[row][i], (pattern >> ((i - 1) % 32)) & 1);
}

// Column k gets arch_value and the others its complement, so a k outside the columns, such as 0,
// switches all of them off.
void asm_set_switch_bits(int row, const daf_arch& a, int k) {
  if (!row_ok(row, a)) return;
  for (int i = 1; i <= a.addr_columns; ++i)
    if (a.arch_addr[row][i] >= 0) as_setbit(a.arch_addr[row][i], i == k ? a.arch_value : complement(a.arch_value));
}

// Copies the setting of the entries whose condition equals value to the product terms of their
// type in this row. An entry with vpterm 0 applies to all terms of the type, otherwise to that one
// term. Where several entries match, the last one wins.
void asm_set_pterm_inp_type(int row, int num_vpterm, const daf_arch_vpterm* entries, int value) {
  const int n = daf.hdr.n_vpterms;
  // A record written on a pin row beyond the macrocells has no product terms to set.
  if (num_vpterm < 1 || row < 0 || row > daf.hdr.n_mcs) return;
  for (int i = 1; i <= num_vpterm; ++i) {
    const daf_arch_vpterm& e = entries[i];
    for (int k = 1; k <= n; ++k)
      if (daf.vpterm_array[k].input_eq_type == e.input_eq_type && (e.vpterm == 0 || e.vpterm == k) && e.condition == value)
        vpterm_program.at(row, k) = e.setting;
  }
}

void asm_select_arch1_bit(int row, int arch_bit, int select) {
  const daf_arch a = arch1(arch_bit);
  // The product terms are matched against the bit written, not against select: with arch_value 0,
  // selecting writes 0 and the entries with condition 0 apply. The pattern and switch forms match
  // against k.
  const int v = select ? a.arch_value : complement(a.arch_value);
  asm_set_arch_bit(row, a, v);
  asm_set_pterm_inp_type(row, a.num_vpterm, a.arch_vpterm, v);
}

void asm_select_arch2_bit(int row, int index, int select) {
  const daf_arch a = arch2(index);
  asm_set_arch_bit(row, a, select ? a.arch_value : complement(a.arch_value));
}

void asm_select_mux_arch1_bits(int row, int arch_bit, int k) {
  const daf_arch a = arch1(arch_bit);
  // A pattern number outside 1 to num_select is reported, and then neither the bits nor the
  // product terms are touched.
  if (!pattern_ok(a, k, arch_bit)) return;
  asm_set_mux_bits(row, a, static_cast<std::uint32_t>(a.select[k]));
  asm_set_pterm_inp_type(row, a.num_vpterm, a.arch_vpterm, k);
}

void asm_select_mux_arch2_bits(int row, int index, int k) {
  const daf_arch a = arch2(index);
  if (!pattern_ok(a, k, index)) return;
  asm_set_mux_bits(row, a, static_cast<std::uint32_t>(a.select[k]));
}

void asm_select_switch_arch1_bits(int row, int arch_bit, int k) {
  const daf_arch a = arch1(arch_bit);
  asm_set_switch_bits(row, a, k);
  asm_set_pterm_inp_type(row, a.num_vpterm, a.arch_vpterm, k);
}

// Changes a single column and leaves the rest of the row as it was, so several columns can be on
// together. Product-term settings are not updated here.
void asm_select_one_mux_arch1_bit(int row, int arch_bit, int column, int select) {
  const daf_arch& a = arch1(arch_bit);
  ASM_CHECK_TEXT(column >= 1, "selection >= 1", kUnit);
  ASM_CHECK_TEXT(column <= a.addr_columns, "selection <= daf.arch_hdr1[arch_bit].addr_columns", kUnit);
  ASM_CHECK_TEXT(row >= 1, "row >= 1", kUnit);
  ASM_CHECK_TEXT(row <= a.addr_rows, "row <= daf.arch_hdr1[arch_bit].addr_rows", kUnit);
  if (a.arch_addr[row][column] >= 0) as_setbit(a.arch_addr[row][column], select ? a.arch_value : complement(a.arch_value));
}

void asm_rsrc2() {
  const daf_hdr& h = daf.hdr;
  const int turbo = db_rec<db_part>(as_current_part_id)->turbo_bit != 0;
  for (int w = 1; w <= h.pt_wls / 2; ++w)
    for (int j = 1; j <= h.arch2_bits; ++j) {
      const int t = arch2(j).arch_type;
      // Word lines beyond the end of used_wl count as unused.
      const bool used = static_cast<std::size_t>(w) < used_wl.size() && used_wl[w] != 0;
      // Type 34 is written either way, type 35 just for used lines, leaving the bit alone
      // otherwise, and type 36 follows the part's turbo setting.
      if (t == 34) asm_select_arch2_bit(w, j, used);
      else if (t == 35 && used) asm_select_arch2_bit(w, j, 1);
      else if (t == 36) asm_select_arch2_bit(w, j, turbo);
      else if (t < 1 || t > 120) asm_msg(ASM_I_TYPE, t);
    }
  for (int w = 0; w < h.pt_wls; ++w)
    for (int j = 1; j <= h.arch2_bits; ++j) {
      const int t = arch2(j).arch_type;
      // Word lines count from 0 in this loop but rows from 1, hence w + 1.
      if (t == 37 && asm_wordline_is_expander(w)) asm_select_mux_arch2_bits(w + 1, j, 1);
      else if (t < 1 || t > 120) asm_msg(ASM_I_TYPE, t);
    }
  if (h.assemble_por == 1) asm_por();
}
