// The chip-wide, dummy-macrocell, LAB and routing-element architecture
// types, and the look-up-table input selections that the macrocell and
// dummy-macrocell passes share.

#include "asm/asm_internal.h"

// Turns single architecture records into configuration bits. Each entry function switches on the
// arch_type of the record it is given, works out row, column or pattern from the database, and
// writes through the shared bit-setting helpers; types it does not handle fall through. The LAB
// pass reads asm_lab_clocks and asm_lab_clears, so the line selection has to fill those tables
// first, and the chip-wide pass leaves its chosen clocks in asm_global_clocks. Signals are signed
// handles: negative means inverted and zero means none. Input lines have two codings, one using a
// pair of shared columns and one giving each line its own column.
void asm_dummy_feedback(int arch_bit, std::int32_t rdf, int t);

namespace {

constexpr const char* kUnit = "asrsrc";

// Each field keeps the signed handle found for one input and polarity, so the n fields hold
// negative values; zero means that no register uses that combination.
struct Clocks {
  std::int32_t c1 = 0, c1n = 0, c2 = 0, c2n = 0;
};

// The global clocks of the chip's registers on the first and second clock
// input; `by_io_index` tells the inputs apart by I/O index, else by mask bit 25.
Clocks classify_clocks(bool by_io_index) {
  Clocks k;
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;) {
    if (!asm_test(r, RDFSYN)) continue;
    std::int32_t q = asm_get_simple_equation(r, 2, 1), s = DB_ABS(q);
    int pin = asm_is_type(s, DBRT_RDF) ? asm_rdf(s)->pin : 0;
    // The range test comes before the lookup in vp, so the pin 0 given to a clock that is not an
    // RDF never indexes the table.
    bool fast = pin >= 1 && pin <= as_ddf.hdr.VPNum && (as_ddf.vp[pin].mask & 0x8);
    ASM_CHECK_TEXT(fast, "ASM_IS_FAST_CLK(pin)", kUnit);
    bool second;
    if (by_io_index) {
      int io = as_ddf.vp[pin].io_index;
      if (io != 1 && io != 2) ASM_FAIL(kUnit, "invalid io index in DAF_AT_DUAL_CLOCK_POLARITY_BASALT");
      second = io == 2;
    } else {
      second = (as_ddf.vp[pin].mask & 0x2000000) != 0;
    }
    (q > 0 ? (second ? k.c2 : k.c1) : (second ? k.c2n : k.c1n)) = q;
  }
  return k;
}

void store_clocks(std::int32_t a, std::int32_t b) {
  asm_global_clocks[0] = a;
  asm_global_clocks[1] = b;
}

// The first branch that matches decides both the pattern and which handle goes to each slot of
// asm_global_clocks, so the order of the tests matters. An inverted first clock with a plain
// second one, for example, gives pattern 1 and stores c1n, then c2.
void global_clock_pair(int i) {
  Clocks k = classify_clocks(false);
  auto pat = [i](int n) { asm_select_mux_arch1_bits(1, i, n); };
  if (k.c1n && k.c2) pat(1), store_clocks(k.c1n, k.c2);
  else if (k.c1n && k.c2n) pat(2), store_clocks(k.c1n, k.c2n);
  else if ((k.c2n || k.c2) && !k.c1 && !k.c1n) pat(3), store_clocks(k.c2n, k.c2);
  else if (k.c1 && k.c2) pat(4), store_clocks(k.c1, k.c2);
  else if (k.c1 && k.c2n) pat(5), store_clocks(k.c1, k.c2n);
  else {
    // Any use of the second input has already matched a branch above, alone or beside the first,
    // so only the first input, in one or both polarities, or no clock at all gets here.
    ASM_CHECK_TEXT(k.c2 == 0, "clock2 == DB_NO_ID", kUnit);
    ASM_CHECK_TEXT(k.c2n == 0, "clock2n == DB_NO_ID", kUnit);
    pat(6), store_clocks(k.c1, k.c1n);
  }
}

// Packs the four fields into a key and looks up the pattern and the two handles to store. With c1
// and c2n present the key is 8 + 1 = 9, which gives pattern 8 and stores c1 and c2n.
void dual_clock_polarity(int i) {
  Clocks k = classify_clocks(true);
  const int key = (k.c1 ? 8 : 0) | (k.c1n ? 4 : 0) | (k.c2 ? 2 : 0) | (k.c2n ? 1 : 0);
  struct Row {
    int key, pattern;
    std::int32_t a, b;
  };
  const Row rows[] = {{8, 1, k.c1, 0},     {4, 2, k.c1n, 0},   {12, 3, k.c1, k.c1n}, {2, 4, 0, k.c2},
                      {10, 5, k.c1, k.c2}, {6, 6, k.c1n, k.c2}, {1, 7, 0, k.c2n},    {9, 8, k.c1, k.c2n},
                      {5, 9, k.c1n, k.c2n}, {3, 10, k.c2n, k.c2}};
  // With no clock found, no pattern is written and asm_global_clocks keeps what it held.
  if (key == 0) return;
  for (const Row& r : rows)
    if (r.key == key) return asm_select_mux_arch1_bits(1, i, r.pattern), store_clocks(r.a, r.b);
  // All one-clock and two-clock keys have a row, so only a mix of three or four clocks ends here.
  ASM_FAIL(kUnit, "invalid global clock combination in DAF_AT_DUAL_CLOCK_POLARITY_BASALT");
}


void lab_wordline_first(int i, int l, std::int32_t h, const char* text) {
  const daf_hdr& d = daf.hdr;
  int r, c;
  asm_lab_routing_place(l, &r, &c);
  std::int32_t m = asm_rdf(h)->mux;
  int f = asm_find_mux_wordline(h, r, c, ASM_MT_PIA) / 2;
  // A source in this row and column is numbered after the pt_wls lines by its own index, so only
  // other sources need a wordline in range.
  if (asm_is_type(m, DBRT_MUX_ELEMENT) && asm_mux(m)->info_row == r && asm_mux(m)->info_column == c) f = asm_mux(m)->info_index + d.pt_wls;
  else if (f < 0 || f >= d.pt_wls) return ASM_FAIL(kUnit, text);
  const int per = d.n_labs ? d.n_mcs / d.n_labs : 0;
  int g = d.pt_wls + per;
  // g must be worked out before f is moved, since the shift can change the remainder of f.
  // Remainder 0 moves both values, 1 only g, 2 only f and 3 neither.
  if (f % 4 == 0 || f % 4 == 1) g += d.pt_wls + 4 + per;
  if (f % 2 == 0) f += d.pt_wls + 4 + per;
  asm_select_one_mux_arch1_bit(l, i, f / 4 + 1, 1);
  asm_select_one_mux_arch1_bit(l, i, g / 4 + 1, 1);
}

// Whether a cell reads its LAB's own cells without a LAB input (part-mask
// bit 0x80, Weave); elsewhere (Loom) a signal from the same LAB enters
// through a LAB input like any other, and the selections name that input.
bool lab_local_feedback() { return (as_ddf.hdr.flags & 0x80u) != 0; }

// Sets one column for each line, f + 1, rather than a shared pair, and adds a last column that
// depends on the line chosen.
void lab_wordline_second(int i, int l, std::int32_t h, const char* text) {
  const daf_hdr& d = daf.hdr;
  const daf_arch& a = daf.arch_hdr1[i];
  int r, c;
  asm_lab_routing_place(l, &r, &c);
  std::int32_t cell = h;
  // The lookup gets the address of cell and may put another handle there, so the wordline search
  // uses cell while the packing test reads the original h.
  std::int32_t m = asm_get_mux_of_rdf(&cell);
  int f = asm_find_mux_wordline(cell, r, c, ASM_MT_PIA) / 2;
  const db_rdf* s = asm_rdf(h);
  // A packed source counts as local only with DB_RDF_PACKED_LOCAL. A source in this LAB that fails
  // the test is no error in itself; it then needs a valid wordline like any outside signal.
  if (lab_local_feedback() && asm_mux(m)->info_row == r && asm_mux(m)->info_column == c &&
      (s->packed_dual == 0 || (s->mode_bits & DB_RDF_PACKED_LOCAL)))
    f = asm_mux(m)->info_index + d.pt_wls;
  else if (f < 0 || f >= d.pt_wls) return ASM_FAIL(kUnit, text);
  // The record must have exactly the pt_wls lines, the cells of one LAB and one more column,
  // because the last column is written separately from the line's own.
  ASM_CHECK_TEXT(a.addr_columns == d.pt_wls + (d.n_labs ? d.n_mcs / d.n_labs : 0) + 1,
                 "daf.arch_hdr1[arch_bit].addr_columns == daf.hdr.pt_wls + daf.hdr.n_mcs / daf.hdr.n_labs +1", kUnit);
  asm_select_one_mux_arch1_bit(l, i, f + 1, 1);
  // The bound on num_select is tested before the entry is read, so a line beyond the entries gives
  // 0.
  asm_select_one_mux_arch1_bit(l, i, a.addr_columns, f + 1 <= a.num_select && a.select[f + 1] == 1);
}

// Connects a signal that arrives on a fast input, in the column one above the input's index: index
// 2 sets column 3.
void fast_input(int i, int l, std::int32_t h, bool wanted, const char* text) {
  // Small handles must be turned away before asm_rdf reads a record for them. A signal without the
  // wanted property is left to the wordline types.
  if (h < 24 || !wanted) return;
  std::int32_t m = asm_rdf(h)->mux;
  if (!asm_is_type(m, DBRT_MUX_ELEMENT) || asm_mux(m)->info_type != ASM_MT_FINP) return ASM_FAIL(kUnit, text);
  asm_select_one_mux_arch1_bit(l, i, asm_mux(m)->info_index + 1, 1);
}

// Each peripheral index owns three consecutive rows, for output enable, clock and clear in that
// order: a target with index 2 uses row 7, 8 or 9.
void gh_to_peripheral(int i, std::int32_t e) {
  for (int k = 0, n = asm_mux_fanouts(e); k < n; ++k) {
    std::int32_t d = asm_mux_fanout(e, k);
    if (!asm_is_type(d, DBRT_MUX_ELEMENT)) continue;
    int x = asm_mux(d)->info_index, t = asm_mux(d)->info_type;
    if (t == ASM_MT_POE) asm_select_mux_arch1_bits(3 * x + 1, i, 1);
    else if (t == ASM_MT_PCLK) asm_select_mux_arch1_bits(3 * x + 2, i, 1);
    else if (t == ASM_MT_PCLR) asm_select_mux_arch1_bits(3 * x + 3, i, 1);
  }
}

// Returns 0 when the element feeds no clear element with this index, which the caller treats as a
// normal case.
std::int32_t first_pclr(std::int32_t e, int index) {
  for (int k = 0, n = asm_mux_fanouts(e); k < n; ++k) {
    std::int32_t d = asm_mux_fanout(e, k);
    if (asm_is_type(d, DBRT_MUX_ELEMENT) && asm_mux(d)->info_type == ASM_MT_PCLR && asm_mux(d)->info_index == index) return d;
  }
  return 0;
}

// Column 1 says that the fast input feeds its clear element, and columns 2 to 5 give source and
// polarity. For type 84, an input with index 0 and a clear used as ASM_CLR_N gives base 4 and so
// column 5.
void dedicated_clr(int i, std::int32_t e, int t) {
  const db_mux_element* x = asm_mux(e);
  const bool ce = t == 83;
  std::int32_t d = first_pclr(e, ce ? 0 : 1);
  if (d != 0) asm_select_one_mux_arch1_bit(1, i, 1, 1);
  // This step does not depend on d: a global clear source sets its polarity column even when it
  // feeds no clear element, so the return for d == 0 has to stay below it.
  if (ce && asm_is_type(x->source_rdf, DBRT_RDF) && asm_test(x->source_rdf, RDFGLCLR_SOURCE)) {
    std::int32_t g = asm_find_rdf_with_prop(RDFGLCLR_CELL, x->source_rdf, 3);
    asm_select_one_mux_arch1_bit(1, i, asm_get_simple_equation(g, 3, 1) > 0 ? 2 : 3, 1);
  }
  if (d == 0) return;
  const int use = asm_mux(d)->used_as, other_p = ce ? ASM_CE_P : ASM_OE_P, other_n = ce ? ASM_CE_N : ASM_OE_N;
  // The two types number the inputs in opposite order: index 0 gives base 2 for type 83 but base 4
  // for type 84, and index 3 the reverse.
  const int first = ce ? 0 : 3, second = ce ? 3 : 0;
  int base;
  if (x->info_index == first) base = 2;
  else if (x->info_index == second) base = 4;
  else return ASM_FAIL(kUnit, "illegal fast input index in DAF_AT_SELECT_DEDICATED_CLR_CE_BASALT");
  if (use == ASM_CLR_P || use == other_p) asm_select_one_mux_arch1_bit(1, i, base, 1);
  else if (use == ASM_CLR_N || use == other_n) asm_select_one_mux_arch1_bit(1, i, base + 1, 1);
  else ASM_FAIL(kUnit, "illegal usage type in DAF_AT_SELECT_DEDICATED_CLR_CE_BASALT");
}

}  // namespace

// Chip-wide settings all go to row 1. A valid type that is not chip-wide is passed over, while a
// number outside 1 to 120 is reported.
void asm_process_one_time_arch_type(int arch_bit) {
  const int t = daf.arch_hdr1[arch_bit].arch_type;
  if (t < 1 || t > 120) return asm_msg(ASM_I_TYPE, t);
  const db_part* p = db_rec<db_part>(as_current_part_id);
  switch (t) {
    case 72: return global_clock_pair(arch_bit);
    case 76: return dual_clock_polarity(arch_bit);
    case 118: return asm_select_arch1_bit(1, arch_bit, (p->lattix_devopt_options & 0x100) != 0);
    // Only the low 16 bits of the user code are passed on, so 0x12345678 gives 0x5678.
    case 119: return asm_set_mux_bits(1, daf.arch_hdr1[arch_bit], p->jtag_user_code & 0xFFFF);
    default: return;
  }
}

void asm_process_dummy_mc_arch_type(int arch_bit, std::int32_t rdf) {
  const int t = daf.arch_hdr1[arch_bit].arch_type;
  const db_rdf* c = asm_rdf(rdf);
  const int M = c->mc;
  switch (t) {
    case 15: case 16: case 17: case 18: return asm_dummy_feedback(arch_bit, rdf, t);
    case 32: return asm_select_arch1_bit(M, arch_bit, (c->mode_bits & DB_RDF_TURBO_BIT) != 0);
    case 38: return asm_set_mux_bits(M, daf.arch_hdr1[arch_bit], static_cast<std::uint32_t>(c->lut_mask));
    case 44: return asm_select_arch1_bit(M, arch_bit, (c->mode_bits & DB_RDF_SUM) != 0);
    case 65: return asm_lut_input_first_form(arch_bit, rdf, M, "invalid LUT input in DAF_AT_LUT_INPUT", "invalid wordline in DAF_AT_LUT_INPUT");
    case 88: return asm_lut_input_second_form(arch_bit, rdf, M);
    default: return;
  }
}

// Rows are LAB numbers and, for the polarity types, columns are line numbers. The input types
// first fetch the signal held on one line and then route it.
void asm_process_lab_arch_type(int arch_bit, int l) {
  const daf_arch& a = daf.arch_hdr1[arch_bit];
  const int t = a.arch_type;
  if (t < 1 || t > 120) return asm_msg(ASM_I_TYPE, t);
  const daf_hdr& d = daf.hdr;
  // A line number outside the chip's range reads as 0, so a record with too high an index does
  // nothing instead of indexing past the table.
  auto clock_line = [&](int k) { return k >= 1 && k <= d.lab_clocks ? asm_lab_clocks.at(l, k) : 0; };
  auto clear_line = [&](int k) { return k >= 1 && k <= d.lab_clears ? asm_lab_clears.at(l, k) : 0; };
  auto is_rdf = [](std::int32_t h) { return h >= 24 && asm_is_type(h, DBRT_RDF); };
  // The last clear line can hold an asynchronous load, put there by asm_select_lab_async_load, so
  // global load sources count here too.
  const std::uint32_t clr_src = RDFGLCLR_SOURCE | RDFGLALOAD_SOURCE;
  switch (t) {
    // Clock columns get 1 for an inverted signal, but the clear columns of type 47 get 1 for a
    // plain one. Lines without a signal are left unwritten in both.
    case 46:
      for (int k = 1; k <= d.lab_clocks; ++k)
        if (std::int32_t s = clock_line(k)) asm_select_one_mux_arch1_bit(l, arch_bit, k, s < 0);
      return;
    case 47:
      for (int k = 1; k <= d.lab_clears; ++k)
        if (std::int32_t s = clear_line(k)) asm_select_one_mux_arch1_bit(l, arch_bit, k, s > 0);
      return;
    // Record indexes count from 0 and table lines from 1. A clock with RDFCLK is taken by type 58
    // and skipped by types 66 and 89, so it is not routed both ways.
    case 58: case 66: case 89: {
      std::int32_t h = DB_ABS(clock_line(a.index + 1));
      if (!is_rdf(h)) return;
      if (t == 58) return fast_input(arch_bit, l, h, asm_test(h, RDFCLK), "non-fast input clock in DAF_AT_FAST_INPUT_CLOCK");
      if (asm_test(h, RDFCLK)) return;
      return t == 66 ? lab_wordline_first(arch_bit, l, h, "invalid wordline in DAF_AT_LAB_CLOCK_INPUT")
                     : lab_wordline_second(arch_bit, l, h, "invalid wordline in DAF_AT_LAB_CLOCK_INPUT");
    }
    case 59: case 67: case 90: {
      std::int32_t h = DB_ABS(clear_line(a.index + 1));
      if (!is_rdf(h)) return;
      if (t == 59) return fast_input(arch_bit, l, h, asm_test(h, clr_src), "non-fast input clear in DAF_AT_FAST_INPUT_CLEAR");
      if (asm_test(h, clr_src)) return;
      return t == 67 ? lab_wordline_first(arch_bit, l, h, "invalid wordline in DAF_AT_LAB_CLEAR_INPUT")
                     : lab_wordline_second(arch_bit, l, h, "invalid wordline in DAF_AT_LAB_CLEAR_INPUT");
    }
    default: return;
  }
}

// Each case first tests that the element is of the kind its record describes and otherwise returns
// quietly, so any element can be offered to any record.
void asm_process_mux_arch_type(int arch_bit, std::int32_t e) {
  const daf_arch& a = daf.arch_hdr1[arch_bit];
  const int t = a.arch_type;
  if (t < 1 || t > 120) return asm_msg(ASM_I_TYPE, t);
  const db_mux_element* x = asm_mux(e);
  const int row = x->info_index + 1, use = x->used_as;
  auto pat = [arch_bit](int r, int k) { asm_select_mux_arch1_bits(r, arch_bit, k); };
  switch (t) {
    case 60:
      if (x->info_type != ASM_MT_POE) return;
      if (use == ASM_OE_P) return pat(row, 1);
      if (use == ASM_OE_N) return pat(row, 2);
      return ASM_FAIL(kUnit, "Illegal use of peripheral signal in DAF_AT_INVERT_PERIPHERAL_OE");
    case 61:
      if (x->info_type != ASM_MT_PCLK) return;
      if (use == ASM_CLK_P || use == ASM_OE_P) return pat(row, 1);
      if (use == ASM_CLK_N || use == ASM_OE_N) return pat(row, 2);
      return ASM_FAIL(kUnit, "Illegal use of peripheral signal in DAF_AT_INVERT_PERIPHERAL_CLOCK");
    case 62:
      if (x->info_type != ASM_MT_PCLR) return;
      // Here the inverted use takes pattern 1, the reverse of the clock case, where the plain use
      // does.
      if (use == ASM_CLR_N || use == ASM_OE_P) return pat(row, 1);
      if (use == ASM_CLR_P || use == ASM_OE_N) return pat(row, 2);
      return ASM_FAIL(kUnit, "Illegal use of peripheral signal in DAF_AT_INVERT_PERIPHERAL_CLEAR");
    case 99:
      if (x->info_type != ASM_MT_PCE) return;
      ASM_CHECK_TEXT(x->count == 0, "DB_MUX_ELEMENT_PTR(mux_id)->count==0", kUnit);
      // Plain output enable and clock share pattern 1 with inverted clear and clock enable. Any
      // other use is passed over without an error, unlike in the three cases above.
      if (use == ASM_CLR_N || use == ASM_OE_P || use == ASM_CE_N || use == ASM_CLK_P) return pat(row, 1);
      if (use == ASM_CLR_P || use == ASM_OE_N || use == ASM_CE_P || use == ASM_CLK_N) return pat(row, 2);
      return;
    case 63: case 64: {
      bool gv = x->info_type == ASM_MT_GV;
      if (t == 63 && !(gv && x->info_index == a.index)) return;
      if (t == 64 && !(gv || x->info_type == ASM_MT_MCELL)) return;
      for (int k = 0, n = asm_mux_fanouts(e); k < n; ++k) {
        std::int32_t d = asm_mux_fanout(e, k);
        if (!asm_is_type(d, DBRT_MUX_ELEMENT) || asm_mux(d)->info_type != ASM_MT_GH) continue;
        // Type 63 takes its row from the source's column, type 64 from the target's index; the bit
        // column is the target's row plus one in both.
        int r = t == 63 ? x->info_column + 1 : asm_mux(d)->info_index + 1;
        // For type 64 the value tells the sources apart: 1 for ASM_MT_GV, 0 for ASM_MT_MCELL.
        asm_select_one_mux_arch1_bit(r, arch_bit, asm_mux(d)->info_row + 1, t == 63 || gv);
      }
      return;
    }
    case 68: if (x->info_type == ASM_MT_GH && x->info_index == a.index) gh_to_peripheral(arch_bit, e); return;
    case 116: if (x->info_type == ASM_MT_FINPGH && x->info_index == a.index) gh_to_peripheral(arch_bit, e); return;
    case 83: case 84: if (x->info_type == ASM_MT_FINP) dedicated_clr(arch_bit, e, t); return;
    default: return;
  }
}

// Uses the same paired columns as lab_wordline_first, seen from the cell's own row and column.
// With pt_wls 36 and 16 cells per LAB, a local source with index 3 has L = 39; its remainder 3
// moves nothing, so columns 10 and 14 are set.
void asm_lut_input_first_form(int arch_bit, std::int32_t cell, int row, const char* e_invalid, const char* e_wordline) {
  const daf_hdr& d = daf.hdr;
  const int k = daf.arch_hdr1[arch_bit].index;
  if (k < 0 || k > 3) return ASM_FAIL(kUnit, e_invalid);
  std::int32_t s = asm_rdf(cell)->lut_inputs[k];
  // An unused input leaves before the mux lookups and writes no bits.
  if (s == 0) return;
  std::int32_t cm = asm_rdf(cell)->mux, sm = asm_rdf(DB_ABS(s))->mux;
  if (!asm_is_type(cm, DBRT_MUX_ELEMENT) || !asm_is_type(sm, DBRT_MUX_ELEMENT)) return ASM_FAIL(kUnit, e_wordline);
  int r = asm_mux(cm)->info_row, c = asm_mux(cm)->info_column;
  int w = asm_find_mux_wordline(DB_ABS(s), r, c, ASM_MT_PIA) / 2;
  int L;
  if (asm_mux(sm)->info_row == r && asm_mux(sm)->info_column == c) L = asm_mux(sm)->info_index + d.pt_wls;
  else if (w >= 0 && w < d.pt_wls) L = w;
  else return ASM_FAIL(kUnit, e_wordline);
  const int per = d.n_labs ? d.n_mcs / d.n_labs : 0;
  int F = d.pt_wls + per;
  if (L % 4 == 0 || L % 4 == 1) F += d.pt_wls + 4 + per;
  if (L % 2 == 0) L += d.pt_wls + 4 + per;
  asm_select_one_mux_arch1_bit(row, arch_bit, L / 4 + 1, 1);
  asm_select_one_mux_arch1_bit(row, arch_bit, F / 4 + 1, 1);
}

// Uses the one-column coding of lab_wordline_second. With pt_wls 36 and 16 cells per LAB, wordline
// 7 sets column 8, and column 53 takes its value from select[8].
void asm_lut_input_second_form(int arch_bit, std::int32_t cell, int row) {
  const daf_hdr& d = daf.hdr;
  const daf_arch& a = daf.arch_hdr1[arch_bit];
  const int k = a.index;
  if (k < 0 || k > 3) return ASM_FAIL(kUnit, "invalid LUT input in DAF_AT_LUT_INPUT");
  const std::int32_t s = DB_ABS(asm_rdf(cell)->lut_inputs[k]);
  if (s == 0) return;
  std::int32_t source = s, target = cell;
  std::int32_t sm = asm_get_mux_of_rdf(&source), cm = asm_get_mux_of_rdf(&target);
  int r = asm_mux(cm)->info_row, c = asm_mux(cm)->info_column;
  int w = asm_find_mux_wordline(source, r, c, ASM_MT_PIA) / 2;
  const db_rdf* sr = asm_rdf(s);
  int L;
  if (lab_local_feedback() && asm_mux(sm)->info_row == r && asm_mux(sm)->info_column == c &&
      (sr->packed_dual == 0 || (sr->mode_bits & DB_RDF_PACKED_LOCAL)))
    L = asm_mux(sm)->info_index + d.pt_wls;
  else if (w >= 0 && w < d.pt_wls) L = w;
  else return ASM_FAIL(kUnit, "invalid wordline in DAF_AT_LUT_INPUT");
  ASM_CHECK_TEXT(a.addr_columns == d.pt_wls + (d.n_labs ? d.n_mcs / d.n_labs : 0) + 1,
                 "daf.arch_hdr1[arch_bit].addr_columns == daf.hdr.pt_wls + daf.hdr.n_mcs / daf.hdr.n_labs +1", kUnit);
  asm_select_one_mux_arch1_bit(row, arch_bit, L + 1, 1);
  asm_select_one_mux_arch1_bit(row, arch_bit, a.addr_columns, L + 1 <= a.num_select && a.select[L + 1] == 1);
}
