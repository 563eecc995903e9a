// The AND arrays of a product-term part: every macrocell's product terms
// are connected to the word lines of the literals of its equations' terms,
// shareable expanders are placed and programmed in the LABs that use them,
// and signals from other LABs are brought in on interconnect (PIA) lines.

#include "asm/asm_internal.h"
#include "cmpw/cmp.h"
#include "genlib/ge_devname.h"

namespace {

constexpr const char* kEqns = "aseqns";
constexpr const char* kRsrc = "asrsrc";

int vpterm_offset(int t) { return daf.vpterm_array[t].pterm_offset; }
int vpterm_slot(int t) { return daf.vpterm_array[t].input_eq_type; }

std::int64_t vpterm_row(int m, int t) {
  return static_cast<std::int64_t>(daf.mc_pterm[m]) + static_cast<std::int64_t>(vpterm_offset(t)) * daf.hdr.mc_pt_offset;
}

bool in(int v, int last) { return v >= 1 && v <= last; }

// Writes a literal into the row at `base`: the whole row for VCC or GND,
// else word line w (its complement for an inverted literal or line).
void asm_wl_bits(std::int32_t literal, std::int64_t base, int w, int inverted) {
  const daf_hdr& h = daf.hdr;
  if (literal == -1 || literal == 1) {
    for (int k = 0; k < h.pt_wls; ++k) as_setbit(base + static_cast<std::int64_t>(k) * h.wl_offset, literal == 1);
    return;
  }
  if (literal < 0) w ^= 1;
  if (inverted) w ^= 1;
  if (w < 0) return asm_msg(ASM_I_NO_LINE, w);
  as_setbit(base + static_cast<std::int64_t>(w) * h.wl_offset, 0);
  std::size_t e = static_cast<std::size_t>(w / 2 + 1);
  if (e < used_wl.size()) used_wl[e] = DB_ABS(literal);
}

int lab_of_rdf(std::int32_t r) {
  const db_rdf* c = asm_rdf(r);
  if (c->rdf_bits & RDFIO) return 0;
  return c->mc >= 0 && c->mc <= daf.hdr.n_mcs ? daf.mc_lab[c->mc] : 0;
}

int pin_entry(const std::int32_t* table, int pin) { return in(pin, daf.hdr.n_pins) ? table[pin] : -1; }

// The line of a signal without a routing element in LAB l, and whether the
// line delivers it inverted.  A signal from another LAB on a part without
// interconnect lines stops the chip with a message naming it and the LAB.
int local_or_pia_line(std::int32_t s, int l, int* inverted) {
  const db_rdf* c = asm_rdf(s);
  int lab = lab_of_rdf(s);
  if (lab == l || daf.hdr.n_labs == 1) {
    int io = pin_entry(daf.io_wl, c->pin);
    if ((c->rdf_bits & (RDFINP | RDFIO)) && io != -1) return io;
    if ((c->rdf_bits & RDFMC) && in(c->mc, daf.hdr.n_mcs)) return daf.mc_wl[c->mc];
    return -1;
  }
  int io = pin_entry(daf.io_wl, c->pin);
  if ((c->rdf_bits & RDFPIN) && io != -1) return io;
  if (daf.hdr.lab_pia_wls == 0) asm_msg(ASM_F_NO_LINE, asm_part_name(), asm_cell_name(s).c_str(), l);
  int p = as_find_free_pia(l, s);
  int ap = p < 0 ? -p : p;
  if (used_pia.at(l, ap) != 0) {
    *inverted = p < 0;
  } else {
    std::int64_t a = static_cast<std::int64_t>(daf.pia_addr[ap]) +
                     static_cast<std::int64_t>(daf.pia_data_bit[l]) * daf.hdr.lab_offset;
    *inverted = asm_pia(a, s);
    used_pia.at(l, ap) = *inverted ? -s : s;
  }
  return daf.pia_wl[ap];
}

// The line of a signal with a routing element, as seen in LAB l: its own
// macrocell's feedback, else the line of the interconnect element of the
// LAB its routing reaches.  A part whose routing architecture has no
// interconnect elements (Basalt's LABs take their inputs through the
// architecture file's interconnect lines) brings the signal in on those
// lines; a part with neither stops the chip with a message that names the
// signal and the LAB, never an internal error.
int routed_line(std::int32_t s, int l, int* inverted) {
  const db_rdf* c = asm_rdf(s);
  if ((as_ddf.hdr.flags & 0x80) && lab_of_rdf(s) == l && c->packed_dual == 0) {
    ASM_CHECK_TEXT(c->rdf_bits & RDFMC, "AS_TEST_RDF(index, RDFMC)", kRsrc);
    ASM_CHECK_TEXT(!(c->rdf_bits & RDFIO), "!AS_TEST_RDF(index, RDFIO)", kRsrc);
    return daf.mc_wl[c->mc];
  }
  int row = 0, column = 0;
  asm_lab_routing_place(l, &row, &column);
  const int w = asm_find_mux_wordline(s, row, column, ASM_MT_PIA);
  return w >= 0 ? w : local_or_pia_line(s, l, inverted);
}

constexpr int kClearSlot = 3, kPresetSlot = 4;

// The constant a register's or latch's clear or preset term holds when the
// cell has no such input (a latch has neither), 0 for other slots and
// cells: the inactive port level VCC, complemented under the slot's forced
// inversion.  Left erased, the clear term (forced inversion) would be 1 and
// hold the register cleared.
std::int32_t absent_control_literal(std::int32_t cell, int slot) {
  if (slot != kClearSlot && slot != kPresetSlot) return 0;
  const std::uint32_t bits = asm_rdf(cell)->rdf_bits;
  if ((bits & RDFCOM) || !(bits & RDFMC)) return 0;
  return ge_force_invert(&as_ddf, static_cast<int>(bits), slot) ? -1 : 1;
}

// The host's product terms for slot `slot` of `cell`, from term number *n
// on; whether the equation went into one of them.  *written is set when any
// term of the slot was programmed, from the equation or as a constant.
bool program_slot_terms(std::int32_t cell, std::int32_t host, int m, int l, int d, int slot, std::int32_t eq, int* n,
                        bool* written) {
  bool used = false;
  const std::int32_t absent = eq == 0 ? absent_control_literal(cell, slot) : 0;
  for (int t = asm_find_next_vpterm(0, slot); t != 0; t = asm_find_next_vpterm(t, slot)) {
    std::int64_t r = vpterm_row(m, t);
    switch (vpterm_program.at(m, t)) {
      case -1: break;
      case 0: asm_wordline(r, -1, l, d), ++*n, *written = true; break;
      case 1: asm_wordline(r, 1, l, d), ++*n, *written = true; break;
      case 2:
        if (absent != 0 && asm_pterm_okay_to_use(t, cell, host, slot)) {
          asm_wordline(r, absent, l, d);
          ++*n;
          *written = true;
        } else if (asm_pterm_okay_to_use(t, cell, host, slot)) {
          asm_input_eqns(eq, r, *n, l, d);
          ++*n;
          used = *written = true;
        }
        break;
      default: asm_msg(ASM_I_PROGRAM);
    }
  }
  return used;
}

// Whether equation `eq` of input `slot` of a cell needs no product term of
// its own: absent; a constant of a control input, which the architecture
// bits give; a register's own output toggling it (its complement is the
// toggle with the data inverted, which the records give); or a clock, clear,
// preset, asynchronous load or output enable the cell takes from a
// dedicated global line.
bool carried_without_terms(std::int32_t cell, int slot, std::int32_t eq) {
  if (eq == 0) return true;
  if (slot == 0) return false;
  const std::uint32_t bits = asm_rdf(cell)->rdf_bits;
  const std::int32_t p = asm_eq_term(eq, 0);
  const bool single = asm_eq_terms(eq) == 1 && asm_pterm_factors(p) == 1;
  const std::int32_t f = single ? asm_pterm_factor(p, 0) : 0;
  if (single && (f == DB_VCC_ID || f == DB_GND_ID)) return true;
  switch (slot) {
    case 1: return single && DB_ABS(f) == cell && (bits & RDFTFF);
    case 2: return (bits & RDFSYN) != 0;
    case 3: return (bits & RDFGLCLR_CELL) != 0;
    case 4: return (bits & RDFGLPRE_CELL) != 0;
    case 7: return (bits & RDFGLALOAD_CELL) != 0;
    case 10: return (bits & RDFGLOE_CELL) != 0;
    default: return false;
  }
}

// An equation that no product term of the part takes is an error, never
// dropped in silence: the chip would not implement the design.
void report_unplaced_equation(std::int32_t cell, int slot) {
  static constexpr const char* kInputs[DB_MAXIMUM_RESOURCE_EQS] = {
      "data", "second data input", "clock", "clear", "preset", "clock enable", "sixth input", "asynchronous load",
      "eighth input", "ninth input", "output enable"};
  asm_msg(ASM_E_NO_TERM, asm_part_name(), kInputs[slot], asm_cell_name(cell).c_str());
}

// On a row/column product-term part (Basalt) no record takes an unused
// position out of the macrocell's OR, and an erased term is 1: every
// position of the sum's range (the device description's slot table) that
// no term of the cell holds, or that allocation marked lent while no cell
// borrows it, is programmed GND.
void ground_unused_sum_terms(std::int32_t cell, int m, int l, int d) {
  if (as_ddf.aux_hdr.rows <= 0 || as_ddf.pterm_count < 1 || as_ddf.pterm_tab == nullptr) return;
  const int first = as_ddf.pterm_tab[0].a, count = as_ddf.pterm_tab[0].b;
  for (int t = asm_find_next_vpterm(0, 0); t != 0; t = asm_find_next_vpterm(t, 0)) {
    const int o = vpterm_offset(t);
    if (o < first || o >= first + count || vpterm_program.at(m, t) != 2) continue;
    const int type = asm_get_pterm_type(cell, o);
    if (type == 0 || type == 1 || (type == 5 && asm_rdf(cell)->borrower == 0)) asm_wordline(vpterm_row(m, t), -1, l, d);
  }
}

// Programs the product terms of every input equation of a cell; the number
// of equations no product term took.
int cell_equations(std::int32_t cell) {
  const db_rdf* c = asm_rdf(cell);
  int m0 = c->mc;
  if (m0 == 0) {
    int pm = pin_entry(daf.pin_mc, c->pin);
    m0 = pm >= 0 && pm <= daf.hdr.n_mcs ? daf.output_mc[pm] : 0;
  }
  if (!in(m0, daf.hdr.n_mcs)) return 0;
  const int d = daf.mc_data_bit[m0];
  int unplaced = 0;
  for (int i = 0; i < DB_MAXIMUM_RESOURCE_EQS; ++i) {
    std::int32_t eq = c->input_eqs[i], host = cell;
    int m = m0, l = daf.mc_lab[m0], n = 1;
    bool written = false;
    for (;;) {
      bool used = program_slot_terms(cell, host, m, l, d, i, eq, &n, &written);
      if (!(c->rdf_bits & RDFMC) && asm_find_next_vpterm(0, i) != 0 && eq != 0)
        ASM_CHECK_TEXT(false, "equid == DB_NO_ID", kEqns);
      if (!used && host != cell && asm_eq_terms(eq) >= n) asm_msg(ASM_I_TERMS, eq);  // the lender lent no term
      if (!used || asm_eq_terms(eq) < n) break;
      std::int32_t lender = asm_rdf(host)->lender;
      if (i != 0 || lender == 0 || !in(asm_rdf(lender)->mc, daf.hdr.n_mcs)) {
        asm_msg(ASM_I_TERMS, eq);
        break;
      }
      host = lender;
      m = asm_rdf(host)->mc;
      l = daf.mc_lab[m];
    }
    if (!written && !carried_without_terms(cell, i, eq)) {
      report_unplaced_equation(cell, i);
      ++unplaced;
    }
  }
  // A packed pair's positions are its combinational member's to ground.
  const bool packed_register = c->packed_dual != 0 && (c->rdf_bits & (RDFSYN | RDFASY));
  if ((c->rdf_bits & RDFMC) && !packed_register) ground_unused_sum_terms(cell, m0, daf.mc_lab[m0], d);
  return unplaced;
}

}  // namespace

void asm_eqns() {
  int unplaced = 0;
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;) {
    const std::uint32_t bits = asm_rdf(r)->rdf_bits;
    if ((bits & RDFMC) || ((bits & RDFIO) && !(bits & RDFPERIPH))) unplaced += cell_equations(r);
    mdp_AdvanceClock();
  }
  // Every dropped equation has been named; the chip gets no programming
  // file, and the one an earlier compile wrote stays as it was.
  if (unplaced > 0) throw asm_abort{};
}

void asm_input_eqns(std::int32_t eq, std::int64_t row, int term, int lab, int column) {
  if (eq == 0) return;
  if (term > asm_eq_terms(eq)) return asm_wordline(row, -1, lab, column);
  asm_pterm(row, asm_eq_term(eq, term - 1), lab, column);
}

void asm_pterm(std::int64_t row, std::int32_t pterm, int lab, int column) {
  for (int k = 0, n = asm_pterm_factors(pterm); k < n; ++k) asm_wordline(row, asm_pterm_factor(pterm, k), lab, column);
}

void asm_wordline(std::int64_t row, std::int32_t literal, int lab, int column) {
  const daf_hdr& h = daf.hdr;
  const std::int64_t base = row * h.pt_offset + static_cast<std::int64_t>(column) * h.lab_offset;
  if (literal != 1 && literal != -1 && asm_is_type(literal, DBRT_RDF) && (asm_rdf(literal)->more_bits & DB_RDF_EXP)) {
    std::int32_t x = asm_rdf(literal)->expander;
    literal = literal < 0 ? -x : x;
  }
  if (literal == 1 || literal == -1) return asm_wl_bits(literal, base, 0, 0);
  const std::int32_t s = DB_ABS(literal);
  int w = -1, inverted = 0;
  if (asm_is_type(s, DBRT_PTERM)) {
    if (literal > 0) return asm_msg(ASM_I_TRUE_EXPANDER);
    int e = as_get_expander(s, lab, column);
    w = in(e, h.exp_per_lab) ? daf.exp_wl[e] : -1;
  } else if (asm_is_type(s, DBRT_RDF)) {
    w = asm_rdf(s)->mux != 0 ? routed_line(s, lab, &inverted) : local_or_pia_line(s, lab, &inverted);
  } else {
    return asm_msg(ASM_I_LITERAL);
  }
  asm_wl_bits(literal, base, w, inverted);
}

int as_get_expander(std::int32_t x, int l, int d) {
  const daf_hdr& h = daf.hdr;
  std::int32_t constrain = 0;
  std::int32_t placement = db_rec<db_pterm>(x)->exp_id;
  if (placement != 0 && asm_is_type(placement, DBRT_EXP_PLACEMENT)) {
    const db_bit_address* p = db_rec<db_bit_address>(placement);
    for (int k = 0; k < p->count && constrain == 0; ++k) {
      std::int32_t c = db_tail<std::int32_t>(p)[k];
      if (c != 0 && in(asm_rdf(c)->mc, h.n_mcs) && daf.mc_lab[asm_rdf(c)->mc] == l) constrain = c;
    }
    if (constrain == 0) asm_msg(ASM_I_EXP_PLACEMENT);
  }
  int e = h.exp_per_lab;
  for (int m = h.n_mcs; m >= 1; --m) {
    if (daf.mc_lab[m] != l) continue;
    for (int s = h.exp_per_mc; s >= 1; --s, --e) {
      std::int32_t held = used_exp.at(m, s);
      if ((held != 0 && held != x) || (constrain != 0 && asm_rdf(constrain)->mc != m)) continue;
      if (held == x) return e;
      if (!in(e, h.exp_per_lab)) continue;
      used_exp.at(m, s) = x;
      int column = daf.exp_data_bit[e] == -1 ? d : daf.exp_data_bit[e];
      asm_pterm(daf.exp_pterm[e], x, l, column);
      return e;
    }
  }
  asm_msg(ASM_I_NO_EXPANDER);
  return 0;
}

int as_find_free_pia(int l, std::int32_t signal) {
  for (int p = daf.hdr.lab_pia_wls; p >= 1; --p) {
    std::int32_t v = used_pia.at(l, p);
    if (v == 0 || DB_ABS(v) == signal) return v < 0 ? -p : p;
  }
  asm_msg(ASM_I_NO_PIA);
  return 0;
}

int asm_pia(std::int64_t a, std::int32_t signal) {
  const db_rdf* c = asm_rdf(signal);
  int s = (c->rdf_bits & (RDFINP | RDFIO)) ? pin_entry(daf.io_pia_wl, c->pin)
                                            : (in(c->mc, daf.hdr.n_mcs) ? daf.mc_pia_wl[c->mc] : -1);
  if (s < 0 || s >= daf.hdr.pia_wls) {
    asm_msg(ASM_I_NO_LINE, s);
    return 0;
  }
  as_setbit(a + static_cast<std::int64_t>(s) * daf.hdr.wl_offset, 0);
  return daf.pia_wl_polarity[s] == -1;
}

int asm_find_pia_mux_element(std::int32_t signal, std::int32_t element, int row, int column, int type) {
  if (!asm_is_type(element, DBRT_MUX_ELEMENT)) return -1;
  const db_mux_element* x = asm_mux(element);
  if (x->info_type == type && x->info_row == row && x->info_column == column) return x->info_index;
  for (int k = 0, n = asm_mux_fanouts(element); k < n; ++k) {
    std::int32_t f = asm_mux_fanout(element, k);
    if (!asm_is_type(f, DBRT_MUX_ELEMENT) || asm_mux(f)->source_rdf != signal) continue;
    int r = asm_find_pia_mux_element(signal, f, row, column, type);
    if (r != -1) return r;
  }
  return -1;
}

void asm_lab_routing_place(int l, int* row, int* column) {
  const bool one_row = (as_ddf.hdr.flags & 0x42000000u) && !GE_DDF_ROW_COL_ROUTING(&as_ddf);
  const int columns = one_row ? daf.hdr.n_labs : as_ddf.aux_hdr.columns;
  const int c = columns > 0 ? columns : 1;
  *row = (l - 1) / c;
  *column = (l - 1) % c;
}

int asm_find_mux_wordline(std::int32_t signal, int row, int column, int type) {
  return 2 * asm_find_pia_mux_element(signal, asm_rdf(signal)->mux, row, column, type);
}

std::int32_t asm_get_mux_of_rdf(std::int32_t* cell) {
  const db_rdf* c = asm_rdf(*cell);
  std::int32_t mux = c->mux;
  if (c->packed_dual && (c->mode_bits & DB_RDF_PACKED_LOCAL)) {
    *cell = c->packed_dual;
    mux = asm_rdf(*cell)->mux;
  }
  ASM_CHECK_TEXT(mux != 0, "mux_id != DB_NO_ID", kRsrc);
  return mux;
}

int asm_find_next_vpterm(int t, int slot) {
  for (int k = t + 1; k <= daf.hdr.n_vpterms; ++k)
    if (vpterm_slot(k) == slot) return k;
  return 0;
}

int asm_get_pterm_type(std::int32_t cell, int o) {
  if (o < 0 || o >= 16) return 0;
  const db_rdf* c = asm_rdf(cell);
  int t = c->pterm_types[o];
  if (t != 6) return t;
  if (c->packed_dual == 0) {
    ASM_FAIL(kRsrc, "DUAL pterm type but no dual RDF");
    return 6;
  }
  return asm_rdf(c->packed_dual)->pterm_types[o];
}

int asm_pterm_okay_to_use(int t, std::int32_t cell, std::int32_t host, int slot) {
  const int o = vpterm_offset(t);
  const db_rdf* c = asm_rdf(cell);
  const bool packed = c->packed_dual != 0, reg = (c->rdf_bits & (RDFSYN | RDFASY)) != 0;
  int expected;
  if (slot == 0 && host != cell) expected = 5;
  else if (slot == 0) expected = !packed ? 2 : reg ? (o == 0 ? 3 : 6) : (o == 0 ? 6 : 2);
  else expected = !packed ? 3 : reg ? (o <= 1 ? 6 : 3) : (o == 0 ? 6 : 3);
  return asm_get_pterm_type(host, o) == expected;
}

void asm_input() {
  const daf_hdr& h = daf.hdr;
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;) {
    const db_rdf* c = asm_rdf(r);
    if (!(c->rdf_bits & RDFIO)) continue;
    if (!in(c->pin, h.n_pins)) {
      asm_msg(ASM_I_PIN, c->pin);
      continue;
    }
    const int m = daf.pin_mc[c->pin];
    if (!in(m, h.n_mcs)) continue;
    const int o = daf.output_mc[m];
    if (h.assemble_mux == 1) {
      int t = asm_find_next_vpterm(0, 10);
      if (t != 0) {
        as_setbits(vpterm_row(m, t) * h.pt_offset + static_cast<std::int64_t>(daf.mc_data_bit[m]) * h.lab_offset, 0, h.pt_wls);
        vpterm_program.at(m, t) = 0;
      }
      for (int s = 1; s <= h.exp_per_mc; ++s) used_exp.at(m, s) = -1;
    }
    if (c->dualio_id == 0 && !(c->rdf_bits & RDFMC) && in(o, h.n_mcs))
      for (int t = asm_find_next_vpterm(0, 10); t != 0; t = asm_find_next_vpterm(t, 10)) vpterm_program.at(o, t) = 0;
  }
}

namespace {
std::vector<char> beside_input;  // by macrocell: a buried cell beside an input on its pin
}  // namespace

void asm_mark_input_on_burieds() {
  db_clear_all_flags(ASM_INPUT_ON_BURIED);
  beside_input.clear();
  const int n = daf.hdr.n_mcs;
  if (n > 4992) return asm_msg(ASM_I_MACROCELLS);
  std::vector<char> marked(static_cast<std::size_t>(n) + 1, 0);
  beside_input.assign(static_cast<std::size_t>(n) + 1, 0);
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;)
    if (asm_test(r, RDFMC) && in(asm_rdf(r)->mc, n)) marked[asm_rdf(r)->mc] = 1;
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;) {
    if (!asm_test(r, RDFINP)) continue;
    int m = pin_entry(daf.pin_mc, asm_rdf(r)->pin);
    if (in(m, n) && in(daf.output_mc[m], n) && marked[daf.output_mc[m]]) {
      db_ptr(r)->flags |= ASM_INPUT_ON_BURIED;
      // Only a position whose pin and macrocell serve two cells (the dual
      // bit) takes both; elsewhere the records they both write stop the chip.
      const int pin = asm_rdf(r)->pin;
      if (pin >= 1 && pin <= as_ddf.hdr.VPNum && (as_ddf.vp[pin].mask & RDFDUAL))
        beside_input[static_cast<std::size_t>(daf.output_mc[m])] = 1;
    }
  }
}

void asm_forget_inputs_on_burieds() { beside_input.clear(); }

bool asm_buried_beside_input(int m) {
  return m >= 1 && static_cast<std::size_t>(m) < beside_input.size() && beside_input[static_cast<std::size_t>(m)] != 0;
}

int asm_wordline_is_expander(int w) {
  const daf_hdr& h = daf.hdr;
  int i = 1;
  for (int k = 1; k <= h.n_mcs; ++k)
    for (int s = 1; s <= h.exp_per_mc; ++s, ++i) {
      if (i > h.exp_per_lab) return 0;
      if ((daf.exp_wl[i] ^ 1) == w) return used_exp.at(k, s) > 23;
    }
  return 0;
}
