// Cell contents: which pin, tri-state or open-drain buffer and register or
// buffer primitive a logic cell implements, the equations it copies from
// them, the chains of SOFT buffers it absorbs when their equations fit,
// whether a primitive may be implemented inverted (NOT-gate push-back), the
// clear or preset left out where it acts only with the other on a part
// with a clear alone, and the name suffix of every further cell made from
// one primitive.

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "cmpw/cmp.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_part.h"
#include "logsyn/ls.h"
#include "primsyn/ps_internal.h"

namespace {

constexpr int kPushBackRow = 14;
static_assert(PS_NOT_INVERTIBLE == DBRF_NOT_INVERTIBLE);

bool inverted(std::int32_t cell) { return (ps_rdf(cell)->rdf_bits & RDFWLINV) != 0; }

void toggle_inverted(std::int32_t cell) { ps_rdf(cell)->rdf_bits ^= RDFWLINV; }

// The cells whose register or buffer took the equations of a soft buffer
// reached through an odd number of NOT gates: their RDFWLINV stands for the
// complement push-back must apply, not for what the cell holds.
std::set<std::int32_t> folded_complements;

// The cells of sums made while a pin's cell is grouped, waiting to be
// separated until that cell is complete.  Separating such a cell groups what
// its terms read, and that may be the pin's own tri-state buffer (a
// register's wide clear reading a register whose data is the pin), which
// stands for the pin's input half only once the pin has made it.
bool holding_sum_cells = false;
std::vector<std::int32_t> held_sum_cells;

// The product-term allowance of an equation (low 8 bits of its type).
int allowance(std::int32_t eq) {
  return ps_is_type(eq, DBRT_DB_EQUATION) ? db_rec<db_db_equation>(DB_ABS(eq))->eq_type & 0xFF : 0;
}

void set_allowance(std::int32_t eq, int value) {
  if (!ps_is_type(eq, DBRT_DB_EQUATION)) return;
  std::int32_t& type = db_rec<db_db_equation>(DB_ABS(eq))->eq_type;
  type = (type & ~0xFF) | (value & 0xFF);
}

bool is_open_drain(std::int32_t tri) {
  if (ps_type(tri) == DBRT_OPNDRN) return true;
  return ps_type(tri) == DBRT_TRI && (db_rec<db_tri>(tri)->open_drain_word >> 31) != 0;
}

// The source equation of a record, 0 when the slot is beyond its sources.
std::int32_t source_of(std::int32_t id, int slot) {
  return slot < ps_source_count(ps_type(id)) ? ps_source(id, slot) : 0;
}

// Whether the device inverts the clear input and not the preset, or the
// preset and not the clear: exchanging the two equations then complements
// them, each having been written for the input it came from.
bool clear_and_preset_differ() { return ls_ddf_force_invert(PS_CLR) != ls_ddf_force_invert(PS_PRE); }

// An equation of a slot that can be complemented: none, or a simple one.
bool complementable(std::int32_t prim, int slot) {
  return source_of(prim, slot) == 0 || ps_simple_eq(prim, slot) != 0;
}

// Whether slot `slot` of the primitive holds its inactive constant (or
// nothing): the equations hold the form of the input as the device takes
// it, so an input with forced inversion is inactive at GND.
bool inactive(std::int32_t prim, int slot) {
  if (source_of(prim, slot) == 0) return true;
  return ps_simple_eq(prim, slot) == (ls_ddf_force_invert(slot) ? DB_GND_ID : DB_VCC_ID);
}

// Whether the macrocell takes no equation in the slot but its inactive
// constant, and whether it has a product term there.
bool lacks_input(int slot) {
  const int forms = ps_slot_value(slot, 4) | ps_slot_value(slot, 5);
  return ps_slot_value(slot, 0) <= 0 && (forms & ~0x6) == 0;
}
bool has_term(int slot) { return ps_slot_value(slot, 0) > 0; }

// The complement of a clear or preset equation as the other input takes
// it: a simple equation by its factor, any other as a sum of products
// (0 when that grows too large).
std::int32_t complement(std::int32_t eq) {
  if (eq == 0) return 0;
  const std::int32_t first = ps_eq_terms(DB_ABS(eq))[0];
  if (eq > 0 && ps_eq_pterms(eq) == 1 && db_rec<db_pterm>(DB_ABS(first))->count == 2) return ps_invert_equation(eq);
  return ps_complement_equation(eq);
}

// Allowances of a primitive's data equations, larger first.
std::pair<int, int> data_allowances(std::int32_t prim) {
  int a = allowance(source_of(prim, 0)), b = allowance(source_of(prim, 1));
  if (a < b) std::swap(a, b);
  if (ps_ddf_flags() & 0x40000) {
    for (int slot : {0, 1}) {
      std::int32_t s = ps_simple_eq(prim, slot);
      if (s == DB_VCC_ID || s == DB_GND_ID || DB_ABS(s) == prim) {
        a -= b;
        if (a < b) std::swap(a, b);
        break;
      }
    }
  }
  return {a, b};
}

// The allowances go to the buffer whose equations the cell takes.
void hand_on_allowances(std::int32_t buffer, int a, int b) {
  std::int32_t in1 = source_of(buffer, 0), in2 = source_of(buffer, 1);
  if (ps_eq_pterms(in2) <= b) {
    set_allowance(in1, a);
    set_allowance(in2, b);
  } else {
    set_allowance(in1, b);
    set_allowance(in2, a);
  }
}

void unmark_chain(std::int32_t prim) {
  for (std::int32_t r = DB_ABS(prim); r >= DB_FIRST_ID && (ps_flags(r) & PS_VISITED);) {
    ps_flags(r) &= ~PS_VISITED;
    r = DB_ABS(ps_get_source(r));
  }
}

// Duplicates a record; F 13/16 when that fails.  The copy is a new record
// to the grouping walk: it does not inherit the marks saying that the
// original's factors were rewritten to cells.  A term copied while it is
// being rewritten (a register met as its factor, built inverted, takes the
// complement of the term as its clear) still names primitives, and a copy
// marked done would keep them through to the fitter.
std::int32_t duplicate(std::int32_t id) {
  std::int32_t copy = db_duplicate_records(DB_ABS(id), 1);
  if (copy == 0)
    ps_handle_error(PS_F_OUT_OF_MEMORY);
  else
    ps_flags(copy) &= ~(PS_PROCESSED | PS_VISITED);
  return copy;
}

bool pterm_names(std::int32_t pterm, std::int32_t prim) {
  for (const std::int32_t* f = ps_pt_factors(pterm); *f != 0; ++f) {
    ps_clock();
    if (*f == prim || *f == -prim) return true;
  }
  return false;
}

// A new equation, the OR of the product terms given (which it shares with
// the equation they came from).
std::int32_t sum_of(const std::vector<std::int32_t>& terms) {
  const auto n = static_cast<std::int32_t>(terms.size());
  const std::int32_t eq =
      db_malloc_record(DBRT_DB_EQUATION, static_cast<std::uint32_t>(sizeof(db_db_equation) + (n + 1) * sizeof(std::int32_t)));
  if (eq == 0) {
    ps_handle_error(PS_F_OUT_OF_MEMORY);
    return 0;
  }
  db_rec<db_db_equation>(eq)->count = n + 1;
  std::int32_t* tail = ps_eq_terms(eq);
  for (std::int32_t k = 0; k < n; ++k) tail[k] = terms[static_cast<std::size_t>(k)];
  tail[n] = 0;
  return eq;
}

// A combinational cell named after the register `cell` whose data sum is
// `eq`: the simple equation that reads it.  A sum of more product terms
// than a macrocell's data sum takes is built as a tree: cells of at most
// that many terms each, and a cell above that ORs their outputs.
std::int32_t sum_from_cells(std::int32_t cell, std::int32_t eq) {
  const int most = ps_slot_value(PS_IN1, 0);
  const int n = ps_eq_pterms(eq);
  if (most > 1 && n > most) {
    // Copied out first: making records may move the database.
    const std::vector<std::int32_t> terms(ps_eq_terms(eq), ps_eq_terms(eq) + n);
    std::vector<std::int32_t> outputs;
    for (int k = 0; k < n; k += most) {
      const std::int32_t part = sum_of({terms.begin() + k, terms.begin() + std::min(n, k + most)});
      const std::int32_t read = part != 0 ? sum_from_cells(cell, part) : 0;
      if (read == 0) return eq;
      outputs.push_back(ps_eq_terms(read)[0]);
    }
    const std::int32_t top = sum_of(outputs);
    return top != 0 ? sum_from_cells(cell, top) : eq;
  }
  const std::int32_t x = ps_new_rdf();
  if (x == 0) {
    ps_handle_error(PS_F_OUT_OF_MEMORY);
    return eq;
  }
  db_rdf* r = ps_rdf(x);
  r->rdf_bits = RDFAUTO | RDFCOM | RDFMC;
  r->resource = DBRT_MCELL;
  r->input_eqs[PS_IN1] = eq;
  r->input_eqs[PS_IN2] = ps_gnd_eq();
  r->input_eqs[PS_OE] = ps_get_true_oe_equation(DB_GND_ID, r->rdf_bits);
  r->reg_id = ps_rdf(cell)->reg_id;
  ps_set_rdf_reg_id_suffix(x, r->reg_id);
  db_find_matching_assignment(x);
  if (holding_sum_cells)
    held_sum_cells.push_back(x);
  else
    ps_separate_rdf(x, 1);
  return ps_create_simple_equation(x, 0);
}

// A clear of more product terms than the macrocell's clear takes: a
// combinational cell computes it (a tree of them where it takes more terms
// than one cell's data sum), named after the register, and the clear reads
// that cell.
std::int32_t clear_from_cell(std::int32_t cell, std::int32_t eq) { return sum_from_cells(cell, eq); }

}  // namespace

std::int32_t ps_add_out_pin(std::int32_t cell, std::int32_t pin) {
  db_rdf* c = ps_rdf(cell);
  c->pin_id = pin;
  ps_node(pin)->rdf_id = cell;
  c->resource = DBRT_OUTPUT;
  c->rdf_bits |= RDFPIN | RDFOUT;
  std::int32_t s = ps_eliminate_soft_buffers(pin, cell);
  std::int32_t a = DB_ABS(s);
  c = ps_rdf(cell);
  c->input_eqs[PS_IN1] = source_of(a, 0);
  c->input_eqs[PS_IN2] = source_of(a, 1);
  c->input_eqs[PS_OE] = ps_get_true_oe_equation(DB_VCC_ID, c->rdf_bits);
  return s;
}

std::int32_t ps_add_tristate(std::int32_t cell, std::int32_t tri, int negated) {
  ps_rdf(cell)->tri_id = tri;
  if (ps_type(tri) == DBRT_OPNDRN) ps_rdf(cell)->more_bits |= DB_RDF_OPEN_DRAIN;
  if (negated) toggle_inverted(cell);
  db_node* t = ps_node(tri);
  if (t->rdf_id == 0) {
    if (!inverted(cell))
      t->rdf_id = cell;
    else if (is_open_drain(tri))
      ps_locate_error(PS_E_OPEN_DRAIN_INVERTED, tri, ps_rdf(cell)->pin_id);
    else
      t->rdf_id = -cell;
  }
  std::int32_t s = ps_eliminate_soft_buffers(tri, cell);
  std::int32_t a = DB_ABS(s);
  db_rdf* c = ps_rdf(cell);
  c->input_eqs[PS_OE] = ps_get_true_oe_equation(source_of(tri, 2), c->rdf_bits);
  std::int32_t in1 = source_of(a, 0);
  c->input_eqs[PS_IN1] = in1;
  std::int32_t src = ps_is_type(in1, DBRT_DB_EQUATION) ? db_rec<db_db_equation>(DB_ABS(in1))->src1 : 0;
  c->resource = src == DB_VCC_ID ? DBRT_VCC : src == DB_GND_ID || src == 9 ? DBRT_GND : ps_type(src);
  c->input_eqs[PS_IN2] = source_of(a, 1);
  return s;
}

void ps_add_rdf_resource(std::int32_t cell, std::int32_t prim, int type, int negated) {
  db_rdf* c = ps_rdf(cell);
  c->resource = type;
  if (negated) toggle_inverted(cell);
  c->reg_id = prim;
  std::int32_t previous = ps_node(prim)->rdf_id;
  if (previous == 0) ps_node(prim)->rdf_id = inverted(cell) ? -cell : cell;
  ps_set_rdf_reg_id_suffix(cell, prim);
  int n = ps_source_count(type);
  if (n > 2) ps_rdf(cell)->input_eqs[PS_CLK] = ps_get_real_equation(prim, 2, previous);
  if (n > 4) {
    std::int32_t clr = ps_get_real_equation(prim, 3, previous);
    std::int32_t pre = ps_get_real_equation(prim, 4, previous);
    if (inverted(cell)) {
      std::swap(clr, pre);
      if (clear_and_preset_differ()) {
        if (clr != 0) clr = complement(clr);
        if (pre != 0) pre = complement(pre);
      }
      if (ps_preset_as_clear(prim) && ps_eq_pterms(clr) > ps_slot_value(PS_CLR, 0)) clr = clear_from_cell(cell, clr);
    }
    ps_rdf(cell)->input_eqs[PS_CLR] = clr;
    ps_rdf(cell)->input_eqs[PS_PRE] = pre;
  }
  if (n > 5) ps_rdf(cell)->input_eqs[PS_CLKEN] = ps_get_real_equation(prim, 5, previous);
  // The polarity the cell holds its primitive in is settled: a soft buffer
  // behind a NOT gate folded in below leaves its data to complement back.
  const bool holds = inverted(cell);
  std::int32_t a = DB_ABS(ps_eliminate_soft_buffers(prim, cell));
  if (inverted(cell) != holds && !folded_complements.erase(DB_ABS(cell))) folded_complements.insert(DB_ABS(cell));
  std::int32_t in1 = ps_get_real_equation(a, 0, previous);
  std::int32_t in2 = ps_get_real_equation(a, 1, previous);
  ps_rdf(cell)->input_eqs[PS_IN1] = in1;
  ps_rdf(cell)->input_eqs[PS_IN2] = in2;
}

bool ps_holds_complement(std::int32_t cell) { return inverted(cell) != (folded_complements.count(DB_ABS(cell)) != 0); }

void ps_settle_complement(std::int32_t cell) {
  if (folded_complements.erase(DB_ABS(cell)) != 0) toggle_inverted(cell);
}

void ps_forget_folded_complements() { folded_complements.clear(); }

bool ps_hold_sum_cells(bool hold) { return std::exchange(holding_sum_cells, hold); }

void ps_separate_held_sum_cells() {
  // Separating one may make and hold no further cells (nothing is held
  // now), but it may make records: the list is taken out first.
  std::vector<std::int32_t> cells;
  cells.swap(held_sum_cells);
  for (std::int32_t x : cells) ps_separate_rdf(x, 1);
}

void ps_forget_held_sum_cells() {
  holding_sum_cells = false;
  held_sum_cells.clear();
}

std::int32_t ps_get_real_equation(std::int32_t prim, int slot, std::int32_t previous) {
  std::int32_t eq = source_of(prim, slot);
  if (eq != 0 && previous != 0 && ps_prim_feeds_itself(prim, eq)) return ps_copy_equation_and_pterms(prim, eq);
  return eq;
}

int ps_prim_feeds_itself(std::int32_t prim, std::int32_t equation) {
  for (int k = 0; k < ps_eq_pterms(equation); ++k)
    if (pterm_names(ps_eq_terms(equation)[k], prim)) return 1;
  return 0;
}

std::int32_t ps_copy_equation_and_pterms(std::int32_t prim, std::int32_t equation) {
  std::int32_t copy = duplicate(equation);
  if (copy == 0) return equation;
  for (int k = 0; k < ps_eq_pterms(copy); ++k) {
    std::int32_t term = ps_eq_terms(copy)[k];
    if (!pterm_names(term, prim)) continue;
    std::int32_t t = duplicate(term);
    if (t != 0) ps_eq_terms(copy)[k] = t;
  }
  return copy;
}

std::int32_t ps_eliminate_soft_buffers(std::int32_t prim, std::int32_t cell) {
  std::int32_t s = ps_get_source(prim);
  std::int32_t current = prim;
  bool inv = inverted(cell);
  ps_flags(prim) |= PS_VISITED;
  auto [a, b] = data_allowances(prim);
  for (;;) {
    std::int32_t u = DB_ABS(s);
    if (u < DB_FIRST_ID || !db_is_valid_record(u) || (ps_flags(u) & PS_VISITED)) break;
    ps_flags(u) |= PS_VISITED;
    if (ps_type(u) != DBRT_SOFT) break;
    bool before = inv;
    if (s < 0) inv = !inv;
    int na = ps_eq_pterms(source_of(u, 0)), nb = ps_eq_pterms(source_of(u, 1));
    if (na < nb) std::swap(na, nb);
    if ((inv && !ps_invertible(u)) || a < na || b < nb) {
      inv = before;
      break;
    }
    db_rdf* c = ps_rdf(cell);
    int holder = ps_type(c->reg_id);
    if (ps_node(u)->rdf_id == 0 && (c->reg_id == 0 || holder == DBRT_MCELL || holder == DBRT_SOFT))
      ps_node(u)->rdf_id = inv ? -cell : cell;
    current = s;
    s = ps_get_source(u);
  }
  if (current != prim) hand_on_allowances(DB_ABS(current), a, b);
  unmark_chain(prim);
  std::uint32_t& bits = ps_rdf(cell)->rdf_bits;
  bits = inv ? bits | RDFWLINV : bits & ~RDFWLINV;
  return current;
}

int ps_preset_clear_terms(std::int32_t prim) {
  if (ps_simple_eq(prim, PS_PRE) != 0) return 0;
  const std::int32_t pre = source_of(prim, PS_PRE);
  return clear_and_preset_differ() ? ps_complement_terms(pre) : ps_eq_pterms(pre);
}

namespace {

// A clear of more terms than the macrocell's clear takes comes from a cell
// of its own, or a tree of them where it takes more terms than a data sum
// (sum_from_cells): only a part whose data sum takes a single term cannot
// build one.
bool too_wide_for_a_clear(int terms) {
  const int sum = ps_slot_value(PS_IN1, 0);
  return terms > ps_slot_value(PS_CLR, 0) && terms > sum && sum <= 1;
}

}  // namespace

bool ps_preset_clear_too_wide(std::int32_t prim) { return too_wide_for_a_clear(ps_preset_clear_terms(prim)); }

int ps_preset_as_clear(std::int32_t prim) {
  if (ps_ddf == nullptr || !ps_is_register(ps_type(prim)) || ps_source_count(ps_type(prim)) <= 4) return 0;
  if (!lacks_input(PS_PRE) || !has_term(PS_CLR) || inactive(prim, PS_PRE) || !inactive(prim, PS_CLR)) return 0;
  // The clear made from the preset must be one that can be built.
  const int clear_terms = ps_preset_clear_terms(prim);
  if (clear_terms < 0 || too_wide_for_a_clear(clear_terms)) return 0;
  // The inverted register takes the complement of its data: a simple
  // equation, or any with an inverting second input.
  return ps_simple_eq(prim, 0) != 0 || (ps_simple_eq(prim, 1) != 0 && ps_second_input_inverts()) ? 1 : 0;
}

int ps_leave_out_implied_clears_and_presets() {
  // Only a complete port table tells that the macrocell lacks a preset (the
  // check of the cells' inputs refuses a preset only then).
  if (ps_ddf == nullptr || !ge_port_table_is_complete(ps_ddf) || !lacks_input(PS_PRE) || !has_term(PS_CLR)) return 0;
  const char* family = ge_family_name_of_family(cmp_get_options()->family);
  const bool pre_high = ls_ddf_force_invert(PS_PRE), clr_high = ls_ddf_force_invert(PS_CLR);
  int changed = 0;
  for (int type : {DBRT_DFFE, DBRT_JKFFE, DBRT_TFFE, DBRT_SRFFE}) {
    for (std::int32_t prim = 0; (prim = db_find_next_record(prim, type)) != 0;) {
      ps_clock();
      if (ps_source_count(type) <= 4 || inactive(prim, PS_PRE) || inactive(prim, PS_CLR)) continue;
      const std::int32_t pre = source_of(prim, PS_PRE), clr = source_of(prim, PS_CLR);
      int left_out = -1;
      if (ps_acts_without(pre, pre_high, clr, clr_high) == 0)
        left_out = PS_PRE;
      else if (ps_acts_without(clr, clr_high, pre, pre_high) == 0)
        left_out = PS_CLR;
      if (left_out < 0) continue;
      const bool high = left_out == PS_PRE ? pre_high : clr_high;
      ps_source(prim, left_out) = high ? ps_gnd_eq() : ps_vcc_eq();
      ps_locate_input_error(PS_W_IMPLIED_CONTROL_LEFT_OUT, prim, left_out == PS_PRE ? "preset" : "clear",
                            family != nullptr ? family : "");
      ++changed;
    }
  }
  return changed;
}

int ps_invertible(std::int32_t prim) {
  if (ps_preset_as_clear(prim)) return 1;
  int result = 1;
  if (ps_flags(prim) & PS_NOT_INVERTIBLE) result = 0;
  int type = ps_type(prim);
  if (type == DBRT_DFFE && db_get_synthesis_option(DB_ABS(prim), kPushBackRow, 0) == 1) return 0;
  if (ps_simple_eq(prim, 0) == 0 && ps_simple_eq(prim, 1) == 0) result = 0;
  // Without an inverting second input the data sum itself would have to be
  // complemented, which can take many more product terms than the cell
  // saves: only a single literal or constant is.
  if (!ps_second_input_inverts() && ps_simple_eq(prim, 0) == 0) result = 0;
  if (ps_ddf == nullptr) return result;
  // A Basalt macrocell has no setting that complements its register's data
  // and its XOR's second input takes GND alone: nothing there can carry
  // the inversion, so the NOT gate stays in logic.
  if ((ps_ddf_flags() & GE_DDF_BASALT) && ps_is_register(type) && (ps_slot_value(PS_IN2, 4) & 0x3) == 0 &&
      (ps_slot_value(PS_IN2, 5) & 0x1A) == 0)
    return 0;
  if (ps_source_count(type) <= 4) return result;
  // Inverting exchanges clear and preset: each source must suit the other
  // input.
  auto suits = [](std::int32_t q, int mask) {
    if (q == DB_GND_ID) return (mask & 0x5) != 0;
    if (q == DB_VCC_ID) return (mask & 0x3) != 0;
    return (mask & 0x1) != 0;
  };
  // Where the device inverts one input and not the other the equations
  // land complemented; only a simple equation can be.
  const bool complemented = clear_and_preset_differ();
  if (complemented && !(complementable(prim, PS_CLR) && complementable(prim, PS_PRE))) return 0;
  const std::int32_t clr = ps_simple_eq(prim, PS_CLR), pre = ps_simple_eq(prim, PS_PRE);
  if (!suits(complemented ? -clr : clr, ps_slot_value(PS_PRE, 4))) return 0;
  if (!suits(complemented ? -pre : pre, ps_slot_value(PS_CLR, 4))) return 0;
  return result;
}

std::int32_t ps_invert_equation(std::int32_t equation) {
  std::int32_t first = ps_eq_terms(equation)[0];
  std::int32_t f = ps_pt_factors(first)[0];
  if (f == DB_VCC_ID || f == DB_GND_ID) return ls_get_db_id(DBRT_DB_EQUATION, -f);
  std::int32_t copy = duplicate(equation);
  std::int32_t term = copy != 0 ? duplicate(first) : 0;
  if (term == 0) return equation;
  ps_pt_factors(term)[0] = -f;
  ps_eq_terms(copy)[0] = term;
  return copy;
}

std::int32_t ps_get_true_oe_equation(std::int32_t value, std::uint32_t rdf_bits) {
  if (value != DB_VCC_ID && value != DB_GND_ID) return value;
  if (ge_force_invert(ps_ddf, static_cast<int>(rdf_bits), PS_OE)) value = -value;
  return ls_get_db_id(DBRT_DB_EQUATION, value);
}

void ps_set_rdf_reg_id_suffix(std::int32_t cell, std::int32_t prim) {
  db_node* p = ps_node(prim);
  if (p->rdf_id != 0 && DB_ABS(p->rdf_id) != DB_ABS(cell))
    ps_rdf(cell)->reg_sfx = ++p->previous_synthesis_suffix;
  else
    ps_rdf(cell)->reg_sfx = 0;
}

std::int32_t ps_make_input_rdf(std::int32_t pin) {
  std::int32_t cell = ps_new_rdf();
  db_rdf* c = ps_rdf(cell);
  c->resource = DBRT_INPUT;
  c->pin_id = pin;
  c->rdf_bits = RDFPIN | RDFINP;
  return cell;
}
