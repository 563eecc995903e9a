// Tri-stated outputs whose logic cells of more than one LAB read, on the
// 48-macrocell Barrow part.  There a macrocell reaches the cells of other
// LABs only as a global cell, and an output pin whose enable is logic
// cannot be one: its feedback reaches the cells of its own LAB only.  Where
// more cells read such a pin's logic than its LAB holds beside it, or
// synchronous registers of two clocks read it (each clock pin clocks one
// LAB), no placement seats the readers.  The logic (a register in the
// pin's macrocell with its clock, clear, kind and name) then moves into a buried
// cell of its own, which may be global: the pin drives that cell's output
// through its enable, and every reader reads the cell.  (Where the part's
// positions serve a pin and a macrocell apart, the fitter also makes such
// a pin's macrocell global, reaching the other LABs from the macrocell
// itself, which a design with no macrocell left for the move needs.)
//
// A register that NOT-gate push-back inverted into the pin's macrocell
// (RDFWLINV: the cell holds its complement, so it powers up high) is
// turned true again in its buried cell where the cell's data can be
// complemented through the constant on its second XOR input and it has no
// clear or preset: it then powers up low as the design's register does,
// and the pin reads the complement through its own product term.  Any
// other inverted register keeps its inversion, and the buried cell that
// holds it carries the mark, so that the report names it with push-back.

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "genlib/ge_ddf.h"
#include "genlib/ge_devname.h"
#include "mpp/mpp_internal.h"
#include "primsyn/ps.h"

namespace {

bool is_constant(std::int32_t eq) {
  const std::int32_t id = DB_ABS(eq);
  if (id == 0 || id == 1 || id == mpp_gnd_eq || id == mpp_vcc_eq) return true;
  const std::int32_t literal = mpp_get_trivial_eq(id);
  return literal == DB_VCC_ID || literal == DB_GND_ID;
}

// The product terms of every slot of every cell.
std::set<std::int32_t> all_pterms() {
  std::set<std::int32_t> terms;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k) {
      const std::int32_t eq = DB_ABS(mpp_rdf(r)->input_eqs[k]);
      if (!mpp_is_record(eq, DBRT_DB_EQUATION)) continue;
      for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t)
        if (mpp_is_record(DB_ABS(*t), DBRT_PTERM)) terms.insert(DB_ABS(*t));
    }
  return terms;
}

// Calls f with every factor (its record, sign dropped) of every product
// term of r's slots; stops at the first call that returns true.
template <class F>
bool any_factor(std::int32_t r, F&& f) {
  for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k) {
    const std::int32_t eq = DB_ABS(mpp_rdf(r)->input_eqs[k]);
    if (!mpp_is_record(eq, DBRT_DB_EQUATION)) continue;
    for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t) {
      if (!mpp_is_record(DB_ABS(*t), DBRT_PTERM)) continue;
      for (const std::int32_t* x = mpp_factors(DB_ABS(*t)); *x != 0; ++x)
        if (f(DB_ABS(*x))) return true;
    }
  }
  return false;
}

bool reads(std::int32_t r, std::int32_t cell) {
  return any_factor(r, [cell](std::int32_t x) { return x == cell; });
}

// An output pin with a logic enable and no partner, combinational or its
// register in its macrocell: the cells whose logic the pass may move.
bool is_enabled_output(std::int32_t r) {
  const db_rdf* c = mpp_rdf(r);
  constexpr std::uint32_t kNeeded = RDFPIN | RDFOUT | RDFMC;
  if ((c->rdf_bits & kNeeded) != kNeeded || (c->rdf_bits & (RDFIO | RDFINP | RDFDUAL)) != 0) return false;
  if ((c->rdf_bits & (RDFCOM | RDFSYN | RDFASY)) == 0) return false;
  if (c->dualio_id != 0 || c->dual_carry_id != 0 || c->packed_dual != 0 || c->lender != 0 ||
      c->borrower != 0 || c->expander != 0 || c->clique != 0 || (c->more_bits & DB_RDF_DUP_REG_ID) != 0)
    return false;
  return !is_constant(c->input_eqs[10]) && mpp_is_record(DB_ABS(c->input_eqs[0]), DBRT_DB_EQUATION);
}

// The cells a cell's slots read that a LAB takes as its inputs.
void add_inputs(std::int32_t r, std::set<std::int32_t>* inputs) {
  any_factor(r, [inputs](std::int32_t x) {
    if (mpp_counts_as_lab_input(x)) inputs->insert(x);
    return false;
  });
}

// Whether the readers of `pin` cannot sit in one LAB with it: more of them
// and the pin than half a LAB's macrocells (the rest of the LAB holds the
// inputs on its pins and the cells that carry the readers' other signals
// in, and is soon too small for them), synchronous registers of two clocks,
// or more signals read by them and the pin together than a LAB takes.
bool readers_leave_lab(std::int32_t pin, int lab_cells, int lab_inputs) {
  std::set<std::int32_t> group = {pin}, clocks, inputs;
  add_inputs(pin, &inputs);
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    if (r == pin || !reads(r, pin)) continue;
    group.insert(r);
    add_inputs(r, &inputs);
    if (mpp_rdf(r)->rdf_bits & RDFSYN) clocks.insert(mpp_get_trivial_eq(mpp_rdf(r)->input_eqs[2]));
  }
  for (const std::int32_t r : group) inputs.erase(r);
  return static_cast<int>(group.size()) > lab_cells || clocks.size() > 1 ||
         static_cast<int>(inputs.size()) > lab_inputs;
}

// Whether the register in cell x, which holds the complement of the
// design's register, can be held true instead: its data
// is complemented by the constant on its second XOR input, and it neither
// toggles nor has a clear or preset (these would exchange, and the part's
// macrocells may lack the preset).
bool can_hold_true(ddf* device, std::int32_t x) {
  const db_rdf* c = mpp_rdf(x);
  if ((c->rdf_bits & (RDFSYN | RDFASY)) == 0 || (c->rdf_bits & RDFTOGGLE) != 0) return false;
  const int second = mpp_get_trivial_eq(DB_ABS(c->input_eqs[1]));
  if (c->input_eqs[1] <= 0 || (second != DB_GND_ID && second != DB_VCC_ID)) return false;
  for (int slot : {PS_ADATA, PS_ALOAD, PS_SCLR, PS_SLOAD})
    if (c->input_eqs[slot] != 0) return false;
  // No clear or preset: none, or the constant the port takes as inactive
  // (GND where the port inverts what it takes, else VCC).
  for (int slot : {PS_CLR, PS_PRE}) {
    const std::int32_t eq = c->input_eqs[slot];
    const int inactive = ge_force_invert(device, static_cast<int>(c->rdf_bits), slot) ? DB_GND_ID : DB_VCC_ID;
    if (eq != 0 && (eq < 0 || mpp_get_trivial_eq(eq) != inactive)) return false;
  }
  return true;
}

// Complements the data of buried cell x: GND on its second XOR input
// becomes VCC and the other way round.
void complement_data(std::int32_t x) {
  db_rdf* c = mpp_rdf(x);
  const bool inverting = mpp_get_trivial_eq(DB_ABS(c->input_eqs[1])) == DB_VCC_ID;
  c->input_eqs[1] = inverting ? mpp_gnd_eq : mpp_vcc_eq;
  c->rdf_bits = inverting ? c->rdf_bits & ~RDFXORINV : c->rdf_bits | RDFXORINV;
}

}  // namespace

int mpp_preprocess_split_enabled_outputs() {
  ddf device{};
  if (mpp_open_first_part_ddf(&device) == 0) return 0;
  const int lab_cells = device.hdr.MaxMC / 2, lab_inputs = device.hdr.MaxLABIn;
  const int places = device.hdr.TotalMC, dedicated = device.hdr.TotalDINum;
  const bool applies = device.hdr.LABGlobalNum > 0 && lab_cells > 0;
  std::vector<std::int32_t> pins;
  std::set<std::int32_t> held_true;  // pins whose inverted register is held true
  for (std::int32_t r = 0; applies && (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    mdp_AdvanceClock();
    if (!is_enabled_output(r) || !readers_leave_lab(r, lab_cells, lab_inputs)) continue;
    pins.push_back(r);
    if ((mpp_rdf(r)->rdf_bits & RDFWLINV) != 0 && can_hold_true(&device, r)) held_true.insert(r);
  }
  ge_close_ddf(&device);
  if (pins.empty()) return 0;
  // Each cell made takes a macrocell; a design that the cells would take
  // past the part's places is left as it is.
  int used = 0, inputs = 0;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* c = mpp_rdf(r);
    if (c->rdf_bits & RDFMC)
      ++used;
    else if ((c->rdf_bits & RDFINP) && !(c->mode_bits & DB_RDF_UNUSED_INPUT))
      ++inputs;
  }
  used += std::max(inputs - dedicated, 0);
  if (used + static_cast<int>(pins.size()) > places)
    pins.resize(static_cast<std::size_t>(std::max(places - used, 0)));
  const bool oe_low = mpp_first_part_oe_active_low();
  int made = 0;
  for (const std::int32_t pin : pins) {
    // The cell takes the pin's sum and its inversion; the pin's sum reads
    // the cell.
    const std::int32_t x = mpp_new_buried_cell(pin, {{pin}}, oe_low);
    if (x == 0) return made;
    // Whether the register, inverted in the pin's cell, is held true: the
    // pin and its readers then read the cell's complement.
    const bool flipped = held_true.count(pin) != 0;
    const std::int32_t own = mpp_new_equation({{flipped ? -x : x}}, mpp_rdf(pin)->input_eqs[0]);
    if (own == 0) {
      db_free_record(x);
      return made;
    }
    const std::int32_t placeholder = mpp_rdf(x)->input_eqs[0];
    db_rdf* cell = mpp_rdf(x);
    db_rdf* p = mpp_rdf(pin);
    // The cell takes every slot but the enable, with the register (its
    // clock, clear, toggle and inversion) and the register's name.
    constexpr std::uint32_t kMoved = RDFCOM | RDFSYN | RDFASY | RDFTOGGLE | RDFXORINV;
    for (int k = 0; k < 10; ++k) {
      cell->input_eqs[k] = p->input_eqs[k];
      p->input_eqs[k] = 0;
    }
    cell->rdf_bits = (cell->rdf_bits & ~RDFCOM) | (p->rdf_bits & kMoved);
    p->rdf_bits = (p->rdf_bits & ~kMoved) | RDFCOM;
    p->input_eqs[0] = own;
    p->input_eqs[1] = mpp_gnd_eq;
    if (cell->rdf_bits & (RDFSYN | RDFASY)) {
      // The register's kind goes with it: a latch stays a latch (the
      // timing netlist and the macrocell's bits read it from here), and
      // the pin is a plain output.
      const std::int32_t reg = p->reg_id;
      cell->reg_id = reg;
      cell->reg_sfx = p->reg_sfx;
      cell->resource = p->resource;
      p->resource = DBRT_OUTPUT;
      p->reg_id = 0;
      p->reg_sfx = 0;
      const bool held_inverted = (p->rdf_bits & RDFWLINV) != 0 && !flipped;
      p->rdf_bits &= ~RDFWLINV;
      if (flipped) complement_data(x);
      if (held_inverted) mpp_rdf(x)->rdf_bits |= RDFWLINV;
      if (reg >= DB_FIRST_ID && db_is_valid_record(reg) && !mpp_is_type(reg, DBRT_RDF) &&
          DB_ABS(db_rec<db_node>(reg)->rdf_id) == pin)
        db_rec<db_node>(reg)->rdf_id = held_inverted ? -x : x;
    }
    for (const std::int32_t* t = mpp_eq_terms(placeholder); *t != 0; ++t)
      if (mpp_is_record(DB_ABS(*t), DBRT_PTERM)) db_free_record(DB_ABS(*t));
    db_free_record(placeholder);
    // Every other read of the pin's logic (its enable's too) reads the cell.
    const std::int32_t kept = mpp_eq_terms(own)[0];
    for (const std::int32_t t : all_pterms()) {
      if (t == kept) continue;
      for (std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(t)); *f != 0; ++f)
        if (DB_ABS(*f) == pin) *f = (*f < 0) != flipped ? -x : x;
    }
    ++made;
  }
  return made;
}
