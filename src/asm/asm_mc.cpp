// The macrocell architecture types: for a fitted cell and an architecture
// record, which value the record gets on the cell's macrocell (M), pin (P)
// or its pin's output macrocell (M').

#include "asm/asm_internal.h"

namespace {

// Decides what one architecture record means for one fitted cell and writes the answer into the
// bit array. asm_process_mc_arch_type bundles cell, record and rows into a McRule, offers it to
// macrocell_types_low and, if the type is not known there, to macrocell_types_high. A case reads
// the cell's bits, product-term types, equations or routing elements, and McRule's helpers write
// the chosen value on row M, P or Mp. A case that writes nothing leaves the bits as earlier steps
// set them. The device description, cell_above_free and the global clock table are read here and
// must be filled beforehand; used_exp is updated on the way.
constexpr const char* kUnit = "asrsrc";

// One cell under one record, with the write operations on its rows.
struct McRule {
  // Index into daf.arch_hdr1, handed on with the writes so that the bit routines find the record's
  // addresses.
  int i;             // the record
  std::int32_t rdf;  // the cell
  const db_rdf* c;
  // M is the cell's own macrocell. Mp is reached through its pin and serves I/O cells that have no
  // macrocell of their own but still must set bits there.
  int M, P, Mp;

  bool has(std::uint32_t bits) const { return (c->rdf_bits & bits) != 0; }
  bool mc() const { return has(RDFMC); }
  bool reg() const { return has(RDFSYN | RDFASY); }
  bool packed() const { return c->packed_dual != 0; }
  // The pair's member without a register. Records that belong to the register skip it, so the
  // shared bit gets its value from the register alone.
  bool packed_com() const { return packed() && !reg(); }
  bool local() const { return (c->mode_bits & DB_RDF_PACKED_LOCAL) != 0; }
  bool flag(std::uint32_t b) const { return (c->mode_bits & b) != 0; }
  // The type as recorded in the cell, while type() asks asm_get_pterm_type. The rules pick one or
  // the other case by case, so the two should not be swapped without checking the record type
  // concerned.
  int stored(int k) const { return c->pterm_types[k]; }
  int type(int k) const { return asm_get_pterm_type(rdf, k); }
  // The result is a signed id: 0 is no equation, 1 is constant VCC, -1 its complement, and a
  // negative id is the inverted signal. The rules below read slot 0 as data, 2 as clock, 3 as
  // clear, 5 as clock enable, 7 as asynchronous load and 10 as output enable.
  std::int32_t eq(int slot, int strict = 1) const { return asm_get_simple_equation(rdf, slot, strict); }
  void on(int row) const { asm_select_arch1_bit(row, i, 1); }
  void off(int row) const { asm_select_arch1_bit(row, i, 0); }
  void set(int row, bool v) const { asm_select_arch1_bit(row, i, v ? 1 : 0); }
  void pat(int row, int k) const { asm_select_mux_arch1_bits(row, i, k); }
  void hot(int row, int k) const { asm_select_switch_arch1_bits(row, i, k); }
  void mark(int k) const {
    // Macrocells and expanders count from 1. A cell without a macrocell, or an expander number
    // beyond what the part has, is passed over, so the rules can mark without testing the part
    // first.
    if (M >= 1 && M <= daf.hdr.n_mcs && k >= 1 && k <= daf.hdr.exp_per_mc) used_exp.at(M, k) = -1;
  }
  // The message's __LINE__ is that of this helper whichever rule failed, so the text has to
  // identify the rule.
  void fail(const char* text) const { ASM_FAIL(kUnit, text); }
  void check(bool cond, const char* text) const { ASM_CHECK_TEXT(cond, text, kUnit); }
};

// These are message texts only; the conditions they describe are coded separately at the checks
// and must be kept in step by hand. kC differs from kB in taking the absolute id, because a clear
// may be inverted and a clock enable may not.
const char* const kA = "!(AS_TEST_RDF(rdfid, RDFSYN | RDFASY) && (factor_id ==DB_NO_ID))";
const char* const kB = "(factor_id == DB_NO_ID) || (factor_id == DB_VCC_ID) || (factor_id > DB_FIRST_ID)";
const char* const kC = "(factor_id == DB_NO_ID) || (factor_id == DB_VCC_ID) || (DB_ABS(factor_id) > DB_FIRST_ID)";

// The first element of `type` on the tree of signal e that `match` accepts;
// every element is marked while it is examined.
template <class Match>
std::int32_t search(std::int32_t e, int type, const Match& match) {
  // The routing tree belongs to the signal, not to its polarity, so the sign is dropped here and
  // callers judge polarity in `match`.
  const std::int32_t s = DB_ABS(e);
  // Constants and missing equations have no routing tree and end here with 0, the same answer as a
  // search that finds nothing.
  if (!asm_is_type(s, DBRT_RDF)) return 0;
  const std::int32_t root = asm_rdf(s)->mux;
  for (std::int32_t m = asm_get_next_mux_element(s, 0, root, type); m != 0;) {
    // The mark must stay on until the next element has been fetched, since that lookup runs with
    // the current element flagged. It is cleared before either exit, so a later walk starts from
    // unmarked elements.
    db_ptr(m)->flags |= ASM_WALKED;
    const bool ok = match(asm_mux(m));
    std::int32_t next = ok ? 0 : asm_get_next_mux_element(s, m, root, type);
    db_ptr(m)->flags &= ~ASM_WALKED;
    if (ok) return m;
    m = next;
  }
  return 0;
}

std::int32_t search_use(std::int32_t e, int type, int use_true, int use_inverted) {
  // The sign of e chooses which use counts. For e = -40 with ASM_OE_P and ASM_OE_N, an element of
  // signal 40 matches only if it is used as ASM_OE_N; one used as ASM_OE_P is passed over and the
  // walk goes on.
  const int want = e < 0 ? use_inverted : use_true;
  return search(e, type, [want](const db_mux_element* m) { return m->used_as == want; });
}

// Position of the element among the lines of its type. Callers add an offset to turn it into a
// pattern number, and must not pass 0, the result of a failed search.
int index_of(std::int32_t m) { return asm_mux(m)->info_index; }

// Types 15 to 18 (and the dummy-macrocell forms): feedback expanders.
void feedback_expander(const McRule& r, std::uint32_t own, std::uint32_t other, int p, int expander, const char* text) {
  // A cell using its own feedback form takes the expander's place, so the expander is marked and
  // term p may not be stored as type 4, an expander. The other form also gives pattern 1 but marks
  // nothing; with neither flag the pattern is 2. Callers pair term p with expander 4 - p, as in
  // term 3 with expander 1.
  if (r.flag(own)) {
    if (r.stored(p) == 4) return r.fail(text);
    r.mark(expander);
    return r.pat(r.M, 1);
  }
  r.pat(r.M, r.flag(other) ? 1 : 2);
}

void p_use(const McRule& r, int p, int expander) {
  // Type 4 means the term itself serves as the expander, so that branch alone leaves the expander
  // unmarked. Types 0 and 1 both count as an unused term and share pattern 4.
  switch (r.stored(p)) {
    case 0: case 1: r.mark(expander), r.pat(r.M, 4); break;
    case 2: r.mark(expander), r.pat(r.M, 1); break;
    case 3: r.mark(expander), r.pat(r.M, 2); break;
    case 4: r.pat(r.M, 3); break;
    default: asm_msg(ASM_I_PTERM_TYPE);
  }
}

void p_control(const McRule& r, int p, const char* expander_text) {
  // Types 2 and 5 keep the term in the logic and type 3 gives it to the control function. Other
  // values fall through to the treatment of an idle term below.
  switch (r.type(p)) {
    case 2: case 5: return r.pat(r.M, 1);
    case 3: return r.pat(r.M, 2);
    case 4: return r.fail(expander_text);
    default: break;
  }
  // An idle term of a register normally gets pattern 3. It gets 1 when the cell above is free and
  // P1 is this cell's only term. asm_fill_cell_above_free_array must have run before this reads
  // the entry for M.
  if (r.reg()) return r.pat(r.M, cell_above_free[r.M].above_free && asm_p1_is_only_pterm(r.rdf) ? 1 : 3);
  // With do_enhance_icc an unpacked combinational cell gets pattern 4, and a packed one leaves the
  // bits untouched instead of falling to pattern 3.
  if (do_enhance_icc) {
    if (!r.packed()) r.pat(r.M, 4);
    return;
  }
  r.pat(r.M, 3);
}

void flag_rule(const McRule& r, std::uint32_t bit) {
  // Without the flag the bit is cleared and packing does not matter. With it, the cell must stand
  // alone, as the mode cannot be shared with a packed partner.
  if (!r.flag(bit)) return r.off(r.M);
  r.check(r.c->packed_dual == 0, "DB_RDF_PTR(rdfid)->packed_dual == DB_NO_ID");
  r.on(r.M);
}

void lab_line(const McRule& r, int line, const char* text) {
  // The caller obtains the line number before this test, so the LAB signal selection still runs
  // for the combinational member; just its result is dropped.
  if (r.packed_com()) return;
  if (line == 2) r.on(r.M);
  else if (line == 1) r.off(r.M);
  else r.fail(text);
}

void select_output_enable(const McRule& r, int t) {
  std::int32_t e = r.eq(10);
  // A constant enable needs no line and takes position 0; type 49 separately records whether the
  // pin is driven.
  if (e == 1 || e == -1) return r.hot(r.P, 0);
  if (e == 0) return r.fail(t == 48 ? "invalid OE equation in DAF_AT_SELECT_OUTPUT_ENABLE"
                                    : "invalid OE equation in DAF_AT_SELECT_OUTPUT_ENABLE_LOOM_A");
  // Types 48 and 79 number the same sources differently. An output-enable line with index 0 is
  // position 1 for type 48 and 3 for type 79, whose positions 1 and 2 belong to the clock and
  // clear lines.
  if (std::int32_t m = search_use(e, ASM_MT_POE, ASM_OE_P, ASM_OE_N)) return r.hot(r.P, index_of(m) + (t == 48 ? 1 : 3));
  // Clock and clear lines can carry an enable only at index 1. The index is part of the match, so
  // that the walk passes an element at index 0 and goes on rather than stopping there.
  auto index1 = [e](const db_mux_element* m) { return m->used_as == (e < 0 ? ASM_OE_N : ASM_OE_P) && m->info_index == 1; };
  if (search(e, ASM_MT_PCLK, index1)) return r.hot(r.P, t == 48 ? 3 : 1);
  if (search(e, ASM_MT_PCLR, index1)) return r.hot(r.P, t == 48 ? 4 : 2);
  r.fail(t == 48 ? "couldn't find peripheral OE in DAF_AT_SELECT_OUTPUT_ENABLE"
                 : "couldn't find perihperal OE in DAF_AT_SELECT_OUTPUT_ENABLE_LOOM_A");
}

void select_peripheral_clock(const McRule& r, int t) {
  std::int32_t e = r.eq(2);
  const bool loom = t == 73;
  if (e == 1 || e == -1)
    return r.fail(loom ? "invalid CLK equation in DAF_AT_SELECT_PERIPHERAL_CLOCK_LOOM_A"
                       : "invalid CLK equation in DAF_AT_SELECT_PERIHPERAL_CLOCK");
  // No clock equation is accepted and writes nothing, whereas a constant clock is an error.
  if (e == 0) return;
  if (std::int32_t m = search_use(e, ASM_MT_PCLK, ASM_CLK_P, ASM_CLK_N)) {
    int k = index_of(m);
    if (loom) return r.pat(r.P, k + 1);
    if (t == 55 && (k == 0 || k == 1)) return r.hot(r.P, k + 1);
    if (t != 55 && (k == 0 || k == 1)) return r.pat(r.P, k + 3);
    return r.fail("invalid clock signal index in DAF_AT_SELECT_PERIHPERAL_CLOCK");
  }
  if (t == 92 || t == 93) {
    if (std::int32_t m = search_use(e, ASM_MT_PCE, ASM_CLK_P, ASM_CLK_N)) {
      // The two types reach different clock-enable lines: type 92 takes index 0 as pattern 1 and
      // index 5 as pattern 2, type 93 takes index 2 and index 3 in the same way.
      int k = index_of(m), second = t == 92 ? 5 : 3, first = t == 92 ? 0 : 2;
      if (k == first) return r.pat(r.P, 1);
      if (k == second) return r.pat(r.P, 2);
      return r.fail("invalid clock signal index in DAF_AT_SELECT_PERIHPERAL_CLOCK");
    }
  }
  r.fail(loom ? "couldn't find peripheral CLK in DAF_AT_SELECT_PERIPHERAL_CLOCK_LOOM_A"
              : t == 55 ? "couldn't find peripheral CLK in DAF_AT_SELECT_PERIPHERAL_CLOCK"
                        : "couldn't find peripheral CLK in DAF_AT_SELECT_PERIPHERAL_CLOCK");
}

void select_peripheral_clear(const McRule& r, int t) {
  std::int32_t e = r.eq(3);
  const char* bad_index = t == 95 ? "invalid clear signal index in DAF_AT_SELECT_PERIPHERAL_CLEAR_WEAVE_A"
                                  : "invalid clear signal index in DAF_AT_SELECT_PERIPHERAL_CLEAR";
  // A clear that is constantly active is refused, while a missing one and a constant 1 both mean
  // that no clear is used.
  if (e == -1) return r.fail("invalid CLR equation in DAF_AT_SELECT_PERIPHERAL_CLEAR");
  if (e == 0 || e == 1) return r.hot(r.P, 0);
  // Type 56 finds the clear on the peripheral clear lines, types 94 and 95 on the clock-enable
  // lines.
  const int type = t == 56 ? ASM_MT_PCLR : ASM_MT_PCE;
  if (std::int32_t m = search_use(e, type, ASM_CLR_P, ASM_CLR_N)) {
    int k = index_of(m);
    if (t == 56 && (k == 0 || k == 1)) return r.hot(r.P, k + 1);
    // On the clock-enable lines pattern 1 stands for index 2 with type 94 and index 0 with type
    // 95; index 4 is pattern 2 for both.
    int first = t == 94 ? 2 : 0;
    if (t != 56 && k == first) return r.pat(r.P, 1);
    if (t != 56 && k == 4) return r.pat(r.P, 2);
    return r.fail(bad_index);
  }
  r.fail("couldn't find peripheral CLR in DAF_AT_SELECT_PERIPHERAL_CLEAR");
}

// Weave's output-enable patterns after those of the lines: an open-drain
// pin, pulling low while its data is 0, or while it is 1 (the complement of
// its data, as the open-drain conversion writes it).
constexpr int kOpenDrainPattern = 13, kOpenDrainOfComplementPattern = 14;

void select_oe_ce(const McRule& r, int t) {
  std::int32_t e = r.eq(10);
  // Open drain must be tested before the constant enables: such a pin may have a constant enable,
  // and the next test would then return without writing its pattern.
  if (t == 97 && (r.c->more_bits & DB_RDF_OPEN_DRAIN))
    return r.pat(r.P, r.eq(0, 0) < 0 ? kOpenDrainOfComplementPattern : kOpenDrainPattern);
  if (e == 1 || e == -1) return;
  if (e == 0) return r.fail("invalid OE equation in DAF_AT_SELECT_OUTPUT_ENABLE");
  // Pattern 1 is the single-pin enable, 2 and 3 are clock-enable lines, and the output-enable
  // lines start at 4, so index 0 gives 4 and index 2 gives 6.
  if (std::int32_t m = search_use(e, ASM_MT_POE, ASM_OE_P, ASM_OE_N)) return r.pat(r.P, index_of(m) + 4);
  auto pce = [e](int k) {
    return [e, k](const db_mux_element* m) { return m->used_as == (e < 0 ? ASM_OE_N : ASM_OE_P) && m->info_index == k; };
  };
  if (search(e, ASM_MT_PCE, pce(1))) return r.pat(r.P, 2);
  // The second usable clock-enable line is index 3 for type 97 and index 5 for type 98; both give
  // pattern 3.
  if (search(e, ASM_MT_PCE, pce(t == 97 ? 3 : 5))) return r.pat(r.P, 3);
  // Any use is accepted by the search and judged afterwards, so a wrong polarity gets its own
  // message instead of being reported as a missing line. The single-pin line works only for an
  // inverted enable.
  if (std::int32_t m = search(e, ASM_MT_SPOE, [](const db_mux_element*) { return true; })) {
    if (asm_mux(m)->used_as == ASM_OE_N && e < 0) return r.pat(r.P, 1);
    return r.fail("SINGLE PIN OE has to feed negatively");
  }
  r.fail("couldn't find peripheral OE in DAF_AT_SELECT_OUTPUT_ENABLE");
}

void select_clock_enable(const McRule& r) {
  std::int32_t e = r.eq(5);
  if (e == -1) return r.fail("invalid OE equation in DAF_AT_SELECT_OUTPUT_ENABLE");
  // A register without a clock enable and one enabled by constant 1 are treated alike. A constant
  // -1, which would never enable it, is refused above.
  if (e == 0 || e == 1) return r.hot(r.P, 0);
  if (std::int32_t m = search(e, ASM_MT_PCE, [](const db_mux_element*) { return true; })) {
    // Only true polarity can be programmed. Index 0 gives pattern 2, as pattern 1 is kept for the
    // single-pin enable.
    if (asm_mux(m)->used_as == ASM_CE_P && e > 0) return r.pat(r.P, index_of(m) + 2);
    return r.fail("Polarity Control on Peripheral Clock Enables is not supported");
  }
  if (std::int32_t m = search(e, ASM_MT_SPCE, [](const db_mux_element*) { return true; })) {
    if (asm_mux(m)->used_as == ASM_CE_P && e > 0) return r.pat(r.P, 1);
    return r.fail("SINGLE PIN CE has to feed positively");
  }
  r.fail("couldn't find peripheral OE in DAF_AT_SELECT_OUTPUT_ENABLE");
}

int global_clock_position(std::int32_t e) {
  // Signed ids are compared, so a clock and its inverse are different entries and a search for one
  // does not find the other. The result -1 means the signal is not a global clock of this part.
  for (int k = 0; k < asm_global_clocks_in_part && k < ASM_MAX_GLOBAL_CLOCKS; ++k)
    if (asm_global_clocks[k] == e) return k;
  return -1;
}

void cout_rule(const McRule& r, bool global) {
  // In a packed pair one member must feed locally and the other globally. Both members are
  // processed, and the rules make them write the same value: with a local combinational member and
  // a global register, both clear the global bit, so their order does not matter.
  const bool partner_local = r.packed() && (asm_rdf(r.c->packed_dual)->mode_bits & DB_RDF_PACKED_LOCAL);
  const char* both = "Packed cells both feed globally or locally ";
  if (r.has(RDFCOM)) {
    if (global) {
      if (!r.packed() || !r.local()) return r.on(r.M);
      if (partner_local) r.fail(both);
      return r.off(r.M);
    }
    if (r.packed() && !r.local()) {
      if (!partner_local) r.fail(both);
      return r.off(r.M);
    }
    return r.on(r.M);
  }
  if (r.reg()) {
    // The register member sets the bit exactly when its combinational partner would. An unpacked
    // register always clears it, as its output does not come from the combinational path.
    bool special = global ? (r.packed() && r.local()) : (r.packed() && !r.local());
    if (special && (global ? partner_local : !partner_local)) r.fail(both);
    return r.set(r.M, special);
  }
  r.fail(global ? "invalid rdf_bits in DAF_AT_GLOBAL_COUT" : "invalid rdf_bits in DAF_AT_LOCAL_COUT");
}

void basalt_oe(const McRule& r) {
  if (!r.has(RDFOUT)) {
    // An input pin shares pattern 1 with an output that is always enabled. An output that is never
    // enabled leaves its bits untouched.
    if (r.has(RDFINP)) r.pat(r.P, 1);
    return;
  }
  std::int32_t e = r.eq(10);
  if (e == -1) return;
  if (e == 1) return r.pat(r.P, 1);
  // An inverted enable is accepted only for a cell marked RDFGLOE_CELL, and then only if it
  // arrives on a clear line; the output-enable branch refuses it again.
  if (e == 0 || (e < 0 && !r.has(RDFGLOE_CELL))) return r.fail("invalid OE equation in DAF_AT_SELECT_OUTPUT_ENABLE_BASALT");
  std::int32_t m = asm_get_peripheral_signal_mux(DB_ABS(e), asm_rdf(DB_ABS(e))->mux, e < 0 ? ASM_OE_N : ASM_OE_P);
  int k = index_of(m), type = asm_mux(m)->info_type;
  if (type == ASM_MT_PCLR) {
    r.check(k == 1, "index == 1");
    return r.pat(r.P, 2);
  }
  if (type == ASM_MT_POE) {
    if (e < 0) return r.fail("Cannot accept an Output Enable that is inverted and not on the global line.");
    r.check(k >= 0, "index >= 0");
    r.check(k <= 6, "index <= 6");
    return r.pat(r.P, k + 3);
  }
  r.fail("unrecognized OE type in DAF_AT_SELECT_OUTPUT_ENABLE_BASALT");
}

void basalt_clock(const McRule& r) {
  std::int32_t e = r.eq(2);
  if (e == 0 || e == 1 || e == -1) return r.fail("invalid CLK equation in DAF_AT_SELECT_PERIPHERAL_CLOCK_BASALT");
  if (asm_test(DB_ABS(e), RDFCLK)) {
    int k = global_clock_position(e);
    r.check(k != -1, "index != -1");
    if (k == 0 || k == 1) return r.pat(r.P, k + 1);
    return r.fail("invalid global clock signal index in DAF_AT_SELECT_PERIPHERAL_CLOCK_BASALT");
  }
  std::int32_t m = asm_get_peripheral_signal_mux(DB_ABS(e), asm_rdf(DB_ABS(e))->mux, e < 0 ? ASM_CLK_N : ASM_CLK_P);
  int k = index_of(m);
  r.check(asm_mux(m)->info_type == ASM_MT_PCLK, "DB_MUX_ELEMENT_PTR(mux_id)->info.type == DB_MT_PERIPHERAL_CLK");
  r.check(k >= 0, "index >= 0");
  r.check(k <= 1, "index <= 1");
  r.pat(r.P, k + 3);
}

void basalt_clear(const McRule& r) {
  std::int32_t e = r.eq(3);
  if (e == 1) return;
  // The clear may be inverted only for a cell marked RDFGLCLR_CELL. A constant 1 has already
  // returned, leaving the bits alone.
  if (e == -1 || e == 0 || (e < 0 && !r.has(RDFGLCLR_CELL)))
    return r.fail("invalid CLR equation in DAF_AT_SELECT_PERIPHERAL_CLEAR_BASALT");
  std::int32_t m = asm_get_peripheral_signal_mux(DB_ABS(e), asm_rdf(DB_ABS(e))->mux, e < 0 ? ASM_CLR_N : ASM_CLR_P);
  if (asm_mux(m)->info_type != ASM_MT_PCLR) return r.fail("unrecognized CLR type in DAF_AT_SELECT_PERIPHERAL_CLEAR_BASALT");
  int k = index_of(m);
  r.check(k >= 0, "index >= 0");
  r.check(k <= 1, "index <= 1");
  r.pat(r.P, k + 1);
}

void basalt_clock_enable(const McRule& r) {
  std::int32_t e = r.eq(5);
  if (e == 1) return;
  if (e == -1 || e == 0) return r.fail("invalid CE equation in DAF_AT_SELECT_CLOCK_ENABLE_BASALT");
  std::int32_t m = asm_get_peripheral_signal_mux(DB_ABS(e), asm_rdf(DB_ABS(e))->mux, e < 0 ? ASM_CE_N : ASM_CE_P);
  int k = index_of(m), type = asm_mux(m)->info_type;
  if (type == ASM_MT_POE) {
    r.check(k >= 0, "index >= 0");
    r.check(k <= 4, "index <= 4");
    return r.pat(r.P, k + 1);
  }
  if (type == ASM_MT_PCLR) {
    r.check(k == 0, "index == 0");
    return r.pat(r.P, 6);
  }
  r.fail("unrecognized CE type in DAF_AT_SELECT_CLOCK_ENABLE_BASALT");
}

// Types 1 to 33: registers, product terms and feedback of the macrocell.
// A packed pair shares one macrocell: the records of its product-term
// positions (10 to 14, 26 to 28) follow the combinational member, whose
// types hold the register's moved terms too, and the register's own records
// (21, 23, 29) follow the register, so that no record is written twice.
bool macrocell_types_low(const McRule& r, int t) {
  const bool MC = r.mc();
  // An input or bidirectional cell with neither a macrocell nor a dual partner; its bits go to row
  // Mp, since its own M is not in use.
  const bool io_plain = r.has(RDFIO) && !MC && r.c->dualio_id == 0;
  const bool packed_reg = r.packed() && r.reg();
  // True means the type number is handled here, even if nothing was written for this cell.
  // Returning false by mistake would send the type on to macrocell_types_high.
  switch (t) {
    case 1:
      if (!MC) return true;
      // RDFASY is tested first, so it decides if several of these bits are set.
      if (r.has(RDFASY)) r.on(r.M);
      else if (r.has(RDFSYN)) r.off(r.M);
      else if (!r.has(RDFCOM)) r.fail("invalid rdf_bits in DAF_AT_CLK");
      return true;
    case 2:
      if (!MC) return true;
      if (r.has(RDFASY)) r.on(r.M);
      else if (r.has(RDFSYN | RDFCOM)) r.off(r.M);
      else r.fail("invalid rdf_bits in DAF_AT_BARROW_A_GLOBAL_OECLK");
      return true;
    case 3:
      if (MC) {
        if (r.has(RDFASY)) r.on(r.M);
        else if (r.has(RDFSYN | RDFCOM)) r.off(r.M);
        else r.fail("invalid rdf_bits in DAF_AT_OECLK");
      } else if (r.has(RDFIO) && r.c->dualio_id == 0 && !(db_ptr(r.rdf)->flags & ASM_INPUT_ON_BURIED)) {
        // An input beside a buried cell stays out, because that macrocell's bit is written when
        // the buried cell itself is processed.
        r.off(r.Mp);
      }
      return true;
    case 4: if (MC) r.set(r.M, r.has(RDFTFF)); return true;
    // The data is complemented here only where the XOR's second input
    // cannot carry the inversion itself: the register's own output toggles
    // it, or the part gives that input no product term.  Otherwise the
    // second input's term is programmed from its equation (VCC) and
    // already inverts the sum.
    case 5:
      if (MC) r.set(r.M, r.has(RDFINVDATA) && (r.has(RDFTFF) || asm_find_next_vpterm(0, 1) == 0));
      return true;
    case 6:
      if (!MC) return true;
      // Packing is tested before RDFCOM because the combinational member carries that bit too;
      // this way both members clear the shared bit.
      if (r.packed()) r.off(r.M);
      else if (r.has(RDFCOM)) r.on(r.M);
      else if (r.reg()) r.off(r.M);
      else r.fail("invalid rdf_bits in DAF_AT_COUT");
      return true;
    case 7:
      if (MC) {
        if (r.has(RDFCOM)) r.on(r.M);
        else if (r.has(RDFSYN)) r.off(r.M);
        else r.fail("invalid rdf_bits in DAF_AT_IOB_COUT");
      } else if (r.has(RDFIO)) {
        if (r.c->dualio_id == 0 && !(db_ptr(r.rdf)->flags & ASM_INPUT_ON_BURIED)) r.on(r.Mp);
        else r.fail("improper bidir in DAF_AT_IOB_COUT");
      }
      return true;
    // A buried cell beside an input on its macrocell's pin leaves the pin
    // an I/O pin, as the input marks it (as in a dual pair).
    case 8:
      if (r.has(RDFIO)) r.on(r.Mp);
      else if (MC && r.c->dualio_id == 0 && !asm_buried_beside_input(r.M)) r.off(r.M);
      return true;
    case 9:
      if (io_plain) r.on(r.Mp);
      else if (MC && r.eq(10, 0) == -1) r.on(r.M);
      return true;
    case 10:
      if (MC) {
        // True when term 4 is in the logic and exactly one of RDFTFF and RDFINVDATA is set; it
        // lowers the pattern by one. With term 0 of type 3 and RDFTFF alone, the pattern is 2;
        // with both bits set the inversions cancel and it is 3. Type 2 ignores it.
        const bool x = r.stored(4) == 2 && (r.has(RDFTFF) != r.has(RDFINVDATA));
        switch (r.stored(0)) {
          case 2: r.mark(4), r.pat(r.M, 1); break;
          case 3: r.mark(4), r.pat(r.M, x ? 2 : 3); break;
          case 4: r.pat(r.M, x ? 4 : 5); break;
          case 0: case 1: r.mark(4), r.pat(r.M, x ? 6 : 7); break;
          default: asm_msg(ASM_I_PTERM_TYPE);
        }
      } else if (r.has(RDFIO) && !(db_ptr(r.rdf)->flags & ASM_INPUT_ON_BURIED)) {
        // The same pattern as a macrocell whose term 0 is left as an expander.
        r.pat(r.Mp, 5);
      }
      return true;
    case 11: if (MC && !packed_reg) p_use(r, 1, 3); return true;
    case 12: if (MC && !packed_reg) p_use(r, 2, 2); return true;
    case 13: if (MC && !packed_reg) p_use(r, 3, 1); return true;
    case 14:
      if (!MC || packed_reg) return true;
      // Only a term 4 of type 3 depends on the register: pattern 1 for RDFTFF with RDFINVDATA, 2
      // for RDFTFF alone, 3 otherwise.
      if (r.stored(4) == 3) r.pat(r.M, r.has(RDFTFF) ? (r.has(RDFINVDATA) ? 1 : 2) : 3);
      else if (r.stored(4) == 2) r.on(r.M);
      else r.fail("invalid pterm type for P4 in DAF_AT_INV_P4");
      return true;
    case 15: if (MC) feedback_expander(r, DB_RDF_QN_FEEDBACK, DB_RDF_Q_FEEDBACK, 3, 1, "invalid pterm type for P3 in DAF_AT_QN_EXP"); return true;
    case 16: if (MC) feedback_expander(r, DB_RDF_Q_FEEDBACK, DB_RDF_QN_FEEDBACK, 2, 2, "invalid pterm type for P2 in DAF_AT_Q_EXP"); return true;
    case 17: if (MC) feedback_expander(r, DB_RDF_ION_FEEDBACK, DB_RDF_IO_FEEDBACK, 1, 3, "invalid pterm type for P1 in DAF_AT_ION_EXP"); return true;
    case 18: if (MC) feedback_expander(r, DB_RDF_IO_FEEDBACK, DB_RDF_ION_FEEDBACK, 0, 4, "invalid pterm type for P0 in DAF_AT_IO_EXP"); return true;
    case 19:
      if (MC) {
        // The equation is read only when neither of the stronger sources applies: term 0 used as
        // the enable comes first, then the global enable. The 0 is a placeholder that the first
        // two branches never look at.
        std::int32_t e = r.stored(0) == 3 || r.has(RDFGLOE_CELL) ? 0 : r.eq(10);
        if (r.stored(0) == 3) r.pat(r.M, 1);
        else if (r.has(RDFGLOE_CELL)) r.pat(r.M, 2);
        else if (r.has(RDFOUT) && e != -1) r.pat(r.M, 3);
        else if (e == -1) r.pat(r.M, 4);
      } else if (r.has(RDFIO) && r.c->dualio_id == 0 && !asm_buried_beside_input(r.Mp)) {
        // Beside a buried cell the macrocell's own enable (never) holds.
        r.pat(r.Mp, 4);
      }
      return true;
    // A global preset wins over the term; otherwise pattern 2 says term 1 drives the preset and 3
    // that nothing does. Type 22 does the same for the clear with term 3.
    case 20: if (MC) r.pat(r.M, r.has(RDFGLPRE_CELL) ? 1 : r.stored(1) == 3 ? 2 : 3); return true;
    case 21:
      if (!MC || r.packed_com()) return true;
      if (r.has(RDFCOM)) r.pat(r.M, 1);
      else if (r.has(RDFSYN)) r.pat(r.M, 2);
      else if (r.has(RDFASY)) r.pat(r.M, 3);
      else r.fail("invalid rdf_bits in DAF_AT_CLK_SEL");
      return true;
    case 22: if (MC) r.pat(r.M, r.has(RDFGLCLR_CELL) ? 1 : r.stored(3) == 3 ? 2 : 3); return true;
    case 23: if (MC && !r.packed_com()) r.set(r.M, r.c->resource == 45); return true;
    case 24: {
      if (!MC) return true;
      const char* text = "invalid pterm type for P0 in DAF_AT_P0_EXP_INV";
      int p0 = r.type(0);
      // A cell with a borrower uses other patterns for the same term type: type 3 gives 4 here but
      // 6 in a packed register. Expander 1 is marked except where term 0 is itself the expander;
      // in this rule term 0 goes with expander 1, not 4 as in type 18.
      if (r.c->borrower) {
        if (p0 == 5) r.pat(r.M, 3), r.mark(1);
        else if (p0 == 3) r.pat(r.M, 4), r.mark(1);
        else if (p0 == 4) r.pat(r.M, 5);
        else r.fail(text);
      } else if (p0 == 2) {
        r.pat(r.M, 1), r.mark(1);
      } else if (p0 == 4) {
        r.pat(r.M, 2);
      } else if (p0 == 3) {
        // Without a borrower, type 3 is valid only in a packed pair, and the register member alone
        // writes it; the combinational member falls through silently.
        if (!r.packed()) r.fail(text);
        else if (r.reg()) r.pat(r.M, 6), r.mark(1);
      } else {
        r.fail(text);
      }
      return true;
    }
    case 25: {
      if (!MC) return true;
      const char* text = "invalid pterm type for P1 in DAF_AT_INV_P1";
      int p1 = r.type(1);
      if (r.c->borrower) {
        if (p1 == 5) r.pat(r.M, 3);
        else if (p1 == 2) r.pat(r.M, 4);
        else r.fail(text);
      } else if (p1 == 2) {
        // A lone P1 has its own pattern, in line with type 30, which clears its bit for the same
        // cells and for those with a borrower.
        r.pat(r.M, asm_p1_is_only_pterm(r.rdf) ? 5 : 1);
      } else if (p1 == 3) {
        r.pat(r.M, 2);
      } else {
        r.fail(text);
      }
      return true;
    }
    case 26: if (MC && !packed_reg) p_control(r, 2, "P2 should not be an expander in DAF_AT_P2_CLR"); return true;
    case 27:
      if (!MC || packed_reg) return true;
      if (r.type(3) == 4) r.fail("P3 should not be an expander inDAF_AT_P3_CLK");
      else r.set(r.M, !(r.type(3) == 2 || r.type(3) == 5));
      return true;
    case 28: if (MC && !packed_reg) p_control(r, 4, "P4 should not be an expander in DAF_AT_P4_PRE"); return true;
    case 29:
      if (!MC || r.packed_com()) return true;
      if (r.has(RDFGLCLR_CELL)) asm_is_polarity_correct(r.rdf, 3, 1), r.on(r.M);
      else r.off(r.M);
      return true;
    case 30: if (MC) r.set(r.M, !(r.c->borrower || asm_p1_is_only_pterm(r.rdf))); return true;
    case 31: {
      if (!MC) return true;
      std::int32_t e = r.eq(1, 0);
      if (r.has(RDFTFF)) r.pat(r.M, r.has(RDFINVDATA) ? 4 : 2);
      else if (e != -1) r.pat(r.M, 3);
      else if (!(r.packed() && r.reg())) r.pat(r.M, 1);
      return true;
    }
    case 32: {
      if (!MC) return true;
      // The pair shares one bit, so it is set if either member asks for it. Both members compute
      // the same value and can be processed in either order.
      bool turbo = r.flag(DB_RDF_TURBO_BIT) || (r.packed() && (asm_rdf(r.c->packed_dual)->mode_bits & DB_RDF_TURBO_BIT));
      r.set(r.M, turbo);
      return true;
    }
    case 33:
      if (io_plain) return r.pat(r.Mp, 1), true;
      if (r.has(RDFGLOE_CELL)) {
        std::int32_t s = DB_ABS(r.eq(10));
        // The global enable is recognised by the pin its signal comes in on. A signal that is no
        // cell gets -1, and a pin matching neither entry leaves the bits unwritten.
        int pin = asm_is_type(s, DBRT_RDF) ? asm_rdf(s)->pin : -1;
        if (pin == daf.oe_pin[0]) r.pat(r.M, 2);
        else if (pin == daf.oe_pin[1]) r.pat(r.M, 3);
      } else if (MC) {
        std::int32_t e = r.eq(10);
        if (r.has(RDFOUT) && e != -1) r.pat(r.M, 4);
        else if (e == -1) r.pat(r.M, 1);
      }
      return true;
    default: return false;
  }
}

// Types 38 and up: LAB lines, look-up tables, pins and peripheral registers.
bool macrocell_types_high(const McRule& r, int t) {
  const bool MC = r.mc();
  const bool pin_or_periph = r.has(RDFPIN | RDFPERIPH);
  switch (t) {
    // In a packed pair the look-up table belongs to the combinational member, so the register
    // member must not overwrite its mask.
    case 38: if (MC && (!r.packed() || r.has(RDFCOM))) asm_set_mux_bits(r.M, daf.arch_hdr1[r.i], static_cast<std::uint32_t>(r.c->lut_mask)); return true;
    case 39: if (MC) lab_line(r, asm_select_lab_clock_signal(r.rdf), "invalid lab clock index inDAF_AT_SELECT_CLOCK"); return true;
    case 40: if (MC) lab_line(r, asm_select_lab_clear_signal(r.rdf), "invalid lab clear index in DAF_AT_SELECT_CLEAR"); return true;
    case 41: if (MC) flag_rule(r, DB_RDF_COUNTER); return true;
    case 42: {
      if (!MC || r.packed_com()) return true;
      std::int32_t a = r.eq(7);
      r.check(!(r.reg() && a == 0), kA);
      if (a == 0 || a == 1) return r.off(r.M), true;
      // The bit only says that the cell uses the asynchronous load, so the returned line number is
      // not needed here.
      asm_select_lab_async_load(r.rdf);
      r.on(r.M);
      return true;
    }
    case 43: if (MC) flag_rule(r, DB_RDF_SYNC_CLR); return true;
    case 44: if (MC) flag_rule(r, DB_RDF_SUM); return true;
    case 45:
      if (!MC) return true;
      // The bit sits on the receiving cell, but the cascade flag is read from the lender that
      // feeds it.
      if (r.c->lender != 0 && (asm_rdf(r.c->lender)->mode_bits & DB_RDF_CASCADE)) {
        r.check(r.c->packed_dual == 0, "DB_RDF_PTR(rdfid)->packed_dual == DB_NO_ID");
        r.on(r.M);
      } else {
        r.off(r.M);
      }
      return true;
    case 48: case 79: if (r.has(RDFOUT)) select_output_enable(r, t); return true;
    case 49:
      if (r.has(RDFOUT)) {
        std::int32_t e = r.eq(10);
        if (e == 1) r.on(r.P);
        else if (e == -1) r.set(r.P, (r.c->more_bits & DB_RDF_OPEN_DRAIN) != 0);
        else if (DB_ABS(e) < 24) r.fail("invalid OE equation inDAF_AT_USE_OUTPUT_ENABLE");
        else r.off(r.P);
      } else if (r.has(RDFPIN)) {
        r.off(r.P);
      }
      return true;
    // Set means fast slew; the chip-wide option overrides the cell's own choice.
    case 50: if (r.has(RDFPIN)) r.set(r.P, !(r.flag(DB_RDF_SLOW_SLEW) || asm_force_slow_slew_rate)); return true;
    case 51: if (pin_or_periph) r.set(r.P, !(r.has(RDFPERIPH) && r.flag(DB_RDF_PERIPH_OUT))); return true;
    case 52:
      if (pin_or_periph)
        r.set(r.P, (r.has(RDFPERIPH) && !r.flag(DB_RDF_PERIPH_INP)) || (!r.has(RDFPERIPH) && r.has(RDFINP)));
      return true;
    case 53: if (pin_or_periph) r.set(r.P, !(r.has(RDFPERIPH) && r.flag(DB_RDF_PERIPH_FBK))); return true;
    case 54:
      if (r.has(RDFPIN)) {
        std::int32_t e = r.eq(10);
        if (r.has(RDFINP) || e == -1) r.off(r.P);
        else r.set(r.P, !(r.c->more_bits & DB_RDF_OPEN_DRAIN));
      }
      return true;
    case 55: case 73: case 92: case 93: if (r.has(RDFPERIPH)) select_peripheral_clock(r, t); return true;
    case 56: case 94: case 95: if (r.has(RDFPERIPH)) select_peripheral_clear(r, t); return true;
    // Set for inverted data, and also for -1 and a missing equation; true data and constant 1
    // clear it.
    case 57: if (pin_or_periph) r.set(r.P, r.eq(0) <= 0); return true;
    case 65: if (MC) asm_lut_input_first_form(r.i, r.rdf, r.M, "invalid LUT input in DAF_AT_LUT_INPUT", "invalid wordline in DAF_AT_LUT_INPUT"); return true;
    case 69: {
      if (!MC || !r.has(RDFSYN)) return true;
      int k = global_clock_position(r.eq(2));
      r.check(k != -1, "index != -1");
      // Position 0 sets the bit and any other known position clears it, so a clock missing from
      // the table has to be caught by the check above.
      r.set(r.M, k == 0);
      return true;
    }
    case 70: if (MC) r.set(r.M, !r.has(RDFPERIPH)); return true;
    case 71:
      if (r.has(RDFIO) && !MC && r.c->dualio_id == 0) return r.pat(r.P, 1), true;
      if (MC && r.has(RDFOUT)) {
        std::int32_t e = r.eq(10);
        if (e == 1) r.pat(r.P, 2);
        else if (e == -1) r.pat(r.P, 1);
        else if (std::int32_t m = search(e, ASM_MT_POE, [](const db_mux_element*) { return true; })) r.pat(r.P, index_of(m) + 3);
        else r.check(false, "done");
      }
      return true;
    case 74: if (MC) cout_rule(r, true); return true;
    case 75: if (MC) cout_rule(r, false); return true;
    case 77: basalt_oe(r); return true;
    case 78:
      if (!pin_or_periph) return true;
      if (r.has(RDFPERIPH) && !r.flag(DB_RDF_PERIPH_INP)) return r.on(r.P), true;
      if (asm_is_oe_always_active(r.rdf) && r.has(RDFPERIPH) && r.flag(DB_RDF_PERIPH_INP))
        r.fail("OE always active, input peripheral registers are not supported");
      r.off(r.P);
      return true;
    case 80: if (r.has(RDFPERIPH)) basalt_clock(r); return true;
    case 81: if (r.has(RDFPERIPH)) basalt_clear(r); return true;
    case 82: if (r.has(RDFPERIPH)) basalt_clock_enable(r); return true;
    case 85:
      if (!MC) return true;
      if (r.c->packed_dual == 0) return r.off(r.M), true;
      r.check(r.c->packed_dual > DB_FIRST_ID, "packed_dual > DB_FIRST_ID");
      // The link must run both ways; a one-sided one would let two cells claim the same macrocell.
      r.check(asm_rdf(r.c->packed_dual)->packed_dual == r.rdf, "DB_RDF_PTR(packed_dual)->packed_dual == rdfid");
      r.on(r.M);
      return true;
    case 86: {
      if (!MC || r.packed_com()) return true;
      std::int32_t m = r.eq(5);
      r.check(m == 0 || m == 1 || m > DB_FIRST_ID, kB);
      if (m == 0 || m == 1) return r.off(r.M), true;
      if (r.packed())
        r.check(m == asm_rdf(r.c->packed_dual)->lut_inputs[DB_LUT_CLOCK_ENABLE_INPUT],
                "factor_id == DB_RDF_PTR(packed_dual)-> lut_inputs[DB_LUT_CLOCK_ENABLE_INPUT]");
      else
        r.check(m == r.c->lut_inputs[DB_LUT_CLOCK_ENABLE_INPUT], "factor_id == DB_RDF_PTR(rdfid)-> lut_inputs[DB_LUT_CLOCK_ENABLE_INPUT]");
      r.on(r.M);
      return true;
    }
    case 87: {
      if (!MC || r.packed_com()) return true;
      std::int32_t n = r.eq(3);
      if (n != 0 && n != 1 && DB_ABS(n) <= 24) r.check(false, kC);
      r.check(!(r.reg() && n == 0), kA);
      // Set means no clear is used, the reverse of type 86, where a set bit means the enable is
      // used.
      r.set(r.M, n == 0 || n == 1);
      return true;
    }
    case 88: if (MC && !(r.packed() && !r.has(RDFCOM))) asm_lut_input_second_form(r.i, r.rdf, r.M); return true;
    case 96: if (r.has(RDFPERIPH)) select_clock_enable(r); return true;
    case 97: case 98: if (r.has(RDFOUT)) select_oe_ce(r, t); return true;
    case 117: if (r.has(RDFPIN) && r.has(RDFOUT)) r.set(r.P, !(r.c->more_bits & DB_RDF_OPEN_DRAIN)); return true;
    case 120: {
      if (!(r.has(RDFPIN) && r.has(RDFOUT) && r.has(RDFMC))) return true;
      const daf_arch& a = daf.arch_hdr1[r.i];
      // A peripheral register reverses the record's value, so 0 becomes 1 and a nonzero value
      // becomes 0. The same v then goes to the pin's bit and to the product-term input, which must
      // agree on where the signal comes from.
      int v = r.has(RDFPERIPH) ? (a.arch_value == 0 ? 1 : 0) : a.arch_value;
      asm_set_arch_bit(r.P, a, v);
      asm_set_pterm_inp_type(r.M, a.num_vpterm, a.arch_vpterm, v);
      return true;
    }
    default: return false;
  }
}

}  // namespace

void asm_process_mc_arch_type(int arch_bit, std::int32_t rdf) {
  const int t = daf.arch_hdr1[arch_bit].arch_type;
  // Numbers outside 1 to 120 are reported, but a number inside the range that neither function
  // lists, such as 34, passes without a write or a message.
  if (t < 1 || t > 120) return asm_msg(ASM_I_TYPE, t);
  const db_rdf* c = asm_rdf(rdf);
  // Bounds are tested before each table read. A pin outside the part gives pm = 0 and so entry 0
  // of output_mc; a macrocell number out of range gives row 0.
  int pm = c->pin >= 1 && c->pin <= daf.hdr.n_pins ? daf.pin_mc[c->pin] : 0;
  int mp = pm >= 0 && pm <= daf.hdr.n_mcs ? daf.output_mc[pm] : 0;
  McRule r{arch_bit, rdf, c, c->mc, c->pin, mp};
  if (!macrocell_types_low(r, t)) macrocell_types_high(r, t);
}

// Types 15 to 18 as the dummy-macrocell pass applies them.
void asm_dummy_feedback(int arch_bit, std::int32_t rdf, int t) {
  const db_rdf* c = asm_rdf(rdf);
  // Row Mp is left at 0 because feedback_expander writes on M only. There is no RDFMC test as in
  // types 15 to 18, so the cell passed in must have a valid macrocell number.
  McRule r{arch_bit, rdf, c, c->mc, c->pin, 0};
  switch (t) {
    case 15: return feedback_expander(r, DB_RDF_QN_FEEDBACK, DB_RDF_Q_FEEDBACK, 3, 1, "P3 should not be an expander in DAF_AT_QN_EXP");
    case 16: return feedback_expander(r, DB_RDF_Q_FEEDBACK, DB_RDF_QN_FEEDBACK, 2, 2, "P2 should not be an expander in DAF_AT_Q_EXP");
    case 17: return feedback_expander(r, DB_RDF_ION_FEEDBACK, DB_RDF_IO_FEEDBACK, 1, 3, "P1 should not be an expander in DAF_AT_ION_EXP");
    case 18: return feedback_expander(r, DB_RDF_IO_FEEDBACK, DB_RDF_ION_FEEDBACK, 0, 4, "P0 should not be an expander in DAF_AT_IO_EXP");
    default: return;
  }
}
