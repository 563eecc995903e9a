// Peripheral registers placed by the user: on Basalt devices a register the
// user asked for with the peripheral_register option sits in the I/O cell
// of a pin instead of a macrocell, placed in two passes of the Basalt
// post-processing.  Also the small operations the automatic placement
// shares: the tests of a cell's data, preset, clear and output-enable
// inputs, the peripheral bits, buried logic cells and the periphery's fit
// test.

#include "genlib/ge_devname.h"
#include "primsyn/ps_internal.h"

namespace {

constexpr int kPeripheralRegisterRow = 17;

void set_mode_bit(std::uint32_t& bits, std::uint32_t bit, int on) { bits = on ? bits | bit : bits & ~bit; }

std::int32_t register_of(std::int32_t r) { return ps_rdf(r)->reg_id; }

// The cell drives a pin whose output enable is always active.
bool drives_always_enabled_pin(std::int32_t s) {
  return (ps_rdf(s)->rdf_bits & RDFOUT) && ps_is_oe_always_active(s);
}

void report_oe_always_active(std::int32_t r, std::int32_t cell) {
  if (ps_is_oe_always_active(cell)) ps_locate_error(PS_E_PERIPH_OE, register_of(r), ps_rdf(cell)->tri_id);
}

// The register is fed by a pin: an input register.
void place_input_register(std::int32_t r, std::int32_t s) {
  db_rdf* c = ps_rdf(r);
  if (s == r) {
    report_oe_always_active(r, r);
    ps_flags(r) |= PS_PROCESSED;
    ps_set_rdf_periph_bits(r, 1, 1, 0);
    ps_rdf(r)->input_eqs[PS_IN1] = 0;
  } else if (s == c->dualio_id) {
    report_oe_always_active(r, r);
    ps_flags(r) |= PS_PROCESSED;
    ps_set_rdf_periph_bits(r, 1, 1, 1);
    c->rdf_bits = (c->rdf_bits & ~RDFMC) | RDFIO;
    ps_rdf(s)->temp_id = r;
    std::int32_t tri = c->tri_id;
    if (tri >= DB_FIRST_ID && db_is_valid_record(tri)) ps_node(tri)->rdf_id = ps_node(tri)->rdf_id < 0 ? -r : r;
    c->dualio_id = 0;
    ps_flags(s) |= PS_DELETE;
    c->input_eqs[PS_IN1] = 0;
  } else if (drives_always_enabled_pin(s)) {
    ps_locate_error(PS_E_PERIPH_OE, register_of(r), ps_rdf(s)->tri_id);
  }
}

// The register stays fed by logic: an output or feedback register.
void place_output_register(std::int32_t r, std::int32_t s) {
  db_rdf* c = ps_rdf(r);
  if (c->rdf_bits & RDFDUAL) {
    ps_locate_error(PS_E_PERIPH_BIDIR, register_of(r), c->tri_id);
    return;
  }
  if (!(c->rdf_bits & RDFOUT)) {
    ps_set_rdf_periph_bits(r, 0, 0, 1);
    ps_rdf(r)->input_eqs[PS_OE] = ps_get_true_oe_equation(DB_VCC_ID, ps_rdf(r)->rdf_bits);
  } else if ((c->rdf_bits & RDFIO) && !ps_is_oe_always_active(r)) {
    if (c->rdf_bits & RDFTOGGLE) {
      ps_locate_error(PS_E_PERIPH_BIDIR, register_of(r), c->tri_id);
      return;
    }
    ps_set_rdf_periph_bits(r, 0, 1, 0);
    ps_flags(r) |= PS_PROCESSED;
  } else {
    c->rdf_bits &= ~RDFIO;
    ps_set_rdf_periph_bits(r, 0, 1, 1);
    ps_flags(r) |= PS_PROCESSED;
  }
  if (s == 0) ps_create_burried_cell(r);
}

bool preset_error(std::int32_t r, bool mark) {
  if (!ps_check_reg_for_preset_clr(r, PS_PRE)) return false;
  std::int32_t reg = DB_ABS(register_of(r));
  if (!mark && reg >= DB_FIRST_ID && (ps_flags(reg) & PS_PRESET_REPORTED)) return true;
  ps_locate_error(PS_E_PERIPH_PRESET, reg, 0);
  if (reg >= DB_FIRST_ID) ps_flags(reg) |= PS_PRESET_REPORTED;
  return true;
}

// Second pass: a register fed straight from a pin's cell moves into it.
void move_into_pin_cell(std::int32_t r, std::int32_t s) {
  db_rdf* c = ps_rdf(r);
  db_rdf* io = ps_rdf(s);
  if (io->rdf_bits & RDFPERIPH) ps_locate_error(PS_E_PERIPH_TWICE, io->reg_id, c->reg_id);
  io->reg_id = c->reg_id;
  io->reg_sfx = c->reg_sfx;
  if (c->reg_id >= DB_FIRST_ID && db_is_valid_record(c->reg_id))
    ps_node(c->reg_id)->rdf_id = (io->rdf_bits & RDFWLINV) ? -s : s;
  std::int32_t in1 = io->input_eqs[PS_IN1], oe = io->input_eqs[PS_OE];
  ps_copy_equations(s, r);
  io->rdf_bits |= c->rdf_bits & (RDFGLCLR_CELL | RDFASY | RDFSYN);
  c->temp_id = s;
  ps_flags(r) |= PS_DELETE;
  if (ps_flags(s) & PS_FEEDS_SEVERAL) ps_locate_error(PS_E_PERIPH_PIN_FANOUT, c->reg_id, io->pin_id);
  ps_set_rdf_periph_bits(s, 1, 0, 1);
  bool input_cell = (io->rdf_bits & RDFINP) != 0;
  io->input_eqs[PS_IN1] = input_cell ? 0 : in1;
  io->input_eqs[PS_OE] = input_cell ? 0 : oe;
}

bool is_buried(std::int32_t r) { return (ps_flags(r) & PS_BURIED) != 0; }

}  // namespace

int ps_assign_periph_attrib(std::int32_t id) {
  if (!db_is_valid_record(DB_ABS(id))) return 2;
  std::int32_t reg = DB_ABS(id);
  if (db_ptr(reg)->type == DBRT_RDF) reg = DB_ABS(db_rec<db_rdf>(reg)->reg_id);
  if (reg < DB_FIRST_ID || !db_is_valid_record(reg) || !ps_is_register(db_ptr(reg)->type)) return 2;
  return db_get_synthesis_option(reg, kPeripheralRegisterRow, 1);
}

int ps_check_reg_for_preset_clr(std::int32_t cell, int slot) {
  if (ps_rdf(cell)->input_eqs[slot] == 0) return 0;
  std::int32_t inactive = ge_force_invert(ps_ddf, static_cast<int>(ps_rdf(cell)->rdf_bits), slot) ? DB_GND_ID : DB_VCC_ID;
  return ps_simple_eq(cell, slot) != inactive ? 1 : 0;
}

std::int32_t ps_dff_input_simple(std::int32_t cell) {
  if (ps_simple_eq(cell, PS_IN2) != DB_GND_ID) return 0;
  std::int32_t s = ps_simple_eq(cell, PS_IN1);
  if (s <= DB_VCC_ID) return 0;
  if (!ps_is_type(s, DBRT_RDF)) {
    ps_handle_error(PS_I_NOT_A_CELL, s);
    return 0;
  }
  return s;
}

int ps_is_source_coming_from_pin(std::int32_t cell) {
  const db_rdf* c = ps_rdf(cell);
  return c->pin_id != 0 && (c->rdf_bits & (RDFIO | RDFINP)) ? 1 : 0;
}

int ps_is_oe_always_active(std::int32_t cell) {
  const db_rdf* c = ps_rdf(cell);
  if (c->tri_id == 0) return 0;
  std::int32_t active = ge_force_invert(ps_ddf, static_cast<int>(c->rdf_bits), PS_OE) ? DB_GND_ID : DB_VCC_ID;
  return ps_simple_eq(cell, PS_OE) == active ? 1 : 0;
}

void ps_set_rdf_periph_bits(std::int32_t cell, int inp, int out, int fbk) {
  db_rdf* c = ps_rdf(cell);
  set_mode_bit(c->mode_bits, DB_RDF_PERIPH_INP, inp);
  set_mode_bit(c->mode_bits, DB_RDF_PERIPH_OUT, out);
  set_mode_bit(c->mode_bits, DB_RDF_PERIPH_FBK, fbk);
  c->rdf_bits = (c->rdf_bits | RDFPERIPH) & ~(RDFTOGGLE | RDFMC);
  ps_flags(cell) |= PS_PERIPH_SET;
}

std::int32_t ps_create_burried_cell(std::int32_t cell) {
  std::int32_t b = ps_new_rdf();
  db_rdf* n = ps_rdf(b);
  db_rdf* c = ps_rdf(cell);
  n->rdf_bits = RDFAUTO | RDFCOM | RDFMC;
  ps_flags(b) |= PS_BURIED;
  n->resource = DBRT_LCELL;
  if (c->rdf_bits & RDFXORINV) {
    n->rdf_bits |= RDFXORINV;
    c->rdf_bits &= ~RDFXORINV;
  }
  n->input_eqs[PS_IN1] = c->input_eqs[PS_IN1];
  n->input_eqs[PS_IN2] = c->input_eqs[PS_IN2];
  c->input_eqs[PS_IN2] = ps_gnd_eq();
  c->input_eqs[PS_IN1] = ps_create_simple_equation(b, 0);
  std::int32_t name = c->reg_id != 0 ? c->reg_id : c->pin_id;
  n->reg_id = name;
  if (DB_ABS(name) >= DB_FIRST_ID) ps_set_rdf_reg_id_suffix(b, name);
  db_find_matching_assignment(b);
  return b;
}

std::int32_t ps_create_simple_equation(std::int32_t id, int negated) {
  std::int32_t term = db_malloc_record(DBRT_PTERM, sizeof(db_pterm) + 2 * sizeof(std::int32_t));
  std::int32_t eq = db_malloc_record(DBRT_DB_EQUATION, sizeof(db_db_equation) + 2 * sizeof(std::int32_t));
  if (term == 0 || eq == 0) {
    ps_handle_error(PS_F_OUT_OF_MEMORY);
    return 0;
  }
  db_rec<db_pterm>(term)->count = 2;
  ps_pt_factors(term)[0] = negated ? -id : id;
  ps_flags(term) |= PS_VISITED;
  db_rec<db_db_equation>(eq)->count = 2;
  ps_eq_terms(eq)[0] = term;
  return eq;
}

void ps_copy_equations(std::int32_t to, std::int32_t from) {
  for (int slot = 0; slot < PS_SLOTS; ++slot) ps_rdf(to)->input_eqs[slot] = ps_rdf(from)->input_eqs[slot];
}

void ps_handle_user_periph_reg() {
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    ps_clock();
    if (ps_assign_periph_attrib(r) != 0 || is_buried(r)) continue;
    bool err = preset_error(r, true);
    std::int32_t s = ps_dff_input_simple(r);
    if (s != 0 && ps_is_source_coming_from_pin(s) && !err)
      place_input_register(r, s);
    else if (!err)
      place_output_register(r, s);
  }
}

void ps_handle_periph_after_sep() {
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    ps_clock();
    if ((ps_rdf(r)->rdf_bits & RDFPERIPH) || ps_assign_periph_attrib(r) != 0 || is_buried(r)) continue;
    bool err = preset_error(r, false);
    std::int32_t s = ps_dff_input_simple(r);
    if (s == 0 || err || !(ps_rdf(s)->rdf_bits & RDFPIN)) continue;
    move_into_pin_cell(r, s);
  }
}

int ps_periph_signals_fit(const ddf* device, int gclk, int ptclk, int clr, int gclr, int oe, int goe, int ce) {
  const ddf_aux_hdr& a = device->aux_hdr;
  // The capacities: global and product-term clocks (the clock-only lines
  // bound both where the device gives no limit of its own), the
  // periphery's own output enables and clears, the lines output enables
  // share with clears (global output enables take theirs first), the lines
  // clears share with clock enables (global clears first), and the lines
  // output enables share with clock enables.
  int kg = a.periph_global_clk > 0 ? a.periph_global_clk : a.periph_clk;
  int kp = a.periph_array_clk > 0 ? a.periph_array_clk : a.periph_clk;
  int ko = a.periph_oe, kr = a.periph_clr, kgo = a.periph_oe_clr, kgr = a.periph_clr_ce, ks = a.periph_oe_ce;
  auto pos = [](int x) { return x > 0 ? x : 0; };
  int ro = kgo - goe, rc = kgr - gclr;
  if (gclk > kg || ptclk > kp || oe > ko + ro + ks || ce > rc + ks || clr > kr + rc + ro || rc < 0 || ro < 0) return 0;
  return pos(oe - ko) + pos(ce) + pos(clr - kr) <= rc + ks + ro ? 1 : 0;
}
