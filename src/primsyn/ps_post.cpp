// Basalt logic-cell post-processing: every pin of a Basalt device has an
// I/O cell of its own, separate from the macrocells.  The logic cell that
// drives a pin hands the pin, its tri-state buffer and its bidirectional
// role to a new I/O cell fed by it; user peripheral registers are placed;
// buried logic cells are inserted where an I/O cell would be fed straight
// from another pin; clear equations are complemented where peripheral and
// array registers differ.  Also the clear correction for global clear pins
// that every device gets.

#include "genlib/ge_devname.h"
#include "primsyn/ps_internal.h"

namespace {

constexpr std::uint32_t kBasaltStartFlags = 0x63000005;

std::int32_t first_term(std::int32_t eq) { return ps_eq_pterms(eq) > 0 ? ps_eq_terms(eq)[0] : 0; }

bool is_cell(std::int32_t id) { return ps_is_type(id, DBRT_RDF); }

// Step 3.2: the I/O cell p split off the logic cell r that drove a pin.
std::int32_t split_io_cell(std::int32_t r) {
  std::int32_t p = ps_new_rdf();
  db_rdf* io = ps_rdf(p);
  db_rdf* c = ps_rdf(r);
  io->resource = DBRT_OUTPUT;
  io->rdf_bits = RDFPIN | RDFOUT | (c->rdf_bits & RDFWLINV);
  io->input_eqs[PS_IN1] = ps_create_simple_equation(r, 0);
  io->input_eqs[PS_IN2] = ps_gnd_eq();
  io->input_eqs[PS_OE] = c->input_eqs[PS_OE];
  c = ps_rdf(r);
  c->input_eqs[PS_OE] = ps_get_true_oe_equation(DB_GND_ID, c->rdf_bits);
  c->rdf_bits &= ~(RDFPIN | RDFOUT);
  io->pin_id = c->pin_id;
  c->pin_id = 0;
  if (c->tri_id != 0) {
    io->tri_id = c->tri_id;
    c->tri_id = 0;
    io->rdf_bits |= c->rdf_bits & RDFGLOE_CELL;
    c->rdf_bits &= ~RDFGLOE_CELL;
  }
  return p;
}

// Step 3.2.3 and 3.2.4: the bidirectional role moves to the I/O cell; the
// pin's used input cell becomes the I/O cell.  The final I/O cell.
std::int32_t move_bidirectional_role(std::int32_t r, std::int32_t p) {
  db_rdf* c = ps_rdf(r);
  if (c->rdf_bits & RDFIO) {
    c->rdf_bits &= ~RDFIO;
    ps_rdf(p)->rdf_bits |= RDFIO;
    ps_rdf(p)->resource = DBRT_BIDIR;
    if (ps_is_oe_always_active(p))
      ps_rdf(p)->rdf_bits &= ~RDFIO;
    else
      c->temp_id = p;
  }
  if (!(c->rdf_bits & RDFDUAL)) return p;
  std::int32_t d = c->dualio_id;
  c->dualio_id = 0;
  c->rdf_bits &= ~RDFDUAL;
  db_rdf* in = ps_rdf(d);
  in->rdf_bits = ps_rdf(p)->rdf_bits | RDFIO;
  in->resource = DBRT_BIDIR;
  in->dualio_id = 0;
  in->tri_id = ps_rdf(p)->tri_id;
  in->pin_id = ps_rdf(p)->pin_id;
  ps_copy_equations(d, p);
  db_free_record(p);
  if (ps_is_oe_always_active(d)) {
    ps_rdf(d)->rdf_bits &= ~RDFIO;
    ps_rdf(d)->temp_id = r;
  }
  return d;
}

// Step 3.2.6: a logic cell that only drove a pin gets a name of its own.
void name_combinational_cell(std::int32_t r, std::int32_t pin) {
  db_rdf* c = ps_rdf(r);
  std::int32_t in1 = c->input_eqs[PS_IN1];
  std::int32_t x = ps_is_type(in1, DBRT_DB_EQUATION) ? db_rec<db_db_equation>(DB_ABS(in1))->src1 : 0;
  if (DB_ABS(x) < DB_FIRST_ID || ps_is_type(x, DBRT_INPUT) || !db_is_valid_record(DB_ABS(x))) {
    c->reg_id = pin;
    c->resource = DBRT_MCELL;
  } else {
    // Named after the node its equation came from; a register or latch
    // there lends the name only: the cell is combinational, and a
    // state-holding resource would program its macrocell as that register.
    c->reg_id = DB_ABS(x);
    c->resource = ps_holds_state(ps_type(x)) ? DBRT_MCELL : ps_type(x);
  }
  if (DB_ABS(c->reg_id) >= DB_FIRST_ID) {
    ps_set_rdf_reg_id_suffix(r, c->reg_id);
    ps_node(c->reg_id)->rdf_id = (c->rdf_bits & RDFWLINV) ? -r : r;
  }
  db_find_matching_assignment(r);
}

void separate_pin(std::int32_t r) {
  std::int32_t pin = ps_rdf(r)->pin_id;
  std::int32_t p = move_bidirectional_role(r, split_io_cell(r));
  ps_flags(p) |= PS_PROCESSED;
  ps_flags(r) |= PS_PROCESSED;
  if (DB_ABS(pin) >= DB_FIRST_ID) ps_node(pin)->rdf_id = p;
  std::int32_t tri = ps_rdf(p)->tri_id;
  if (tri >= DB_FIRST_ID && db_is_valid_record(tri)) ps_node(tri)->rdf_id = ps_node(tri)->rdf_id < 0 ? -p : p;
  if (ps_rdf(r)->reg_id == 0) name_combinational_cell(r, pin);
}

// Step 3 for one cell.
void post_process_cell(std::int32_t r) {
  ps_clock();
  db_rdf* c = ps_rdf(r);
  // A pin's I/O cell drives what its row or column line carries and
  // nothing when no macrocell drives that line: a pin that is constantly 0
  // (an open-drain output among them) keeps the macrocell that computes the
  // 0, as every other driven pin does.
  if (!(ps_flags(r) & PS_PROCESSED) && (c->rdf_bits & RDFOUT)) separate_pin(r);
  c = ps_rdf(r);
  if (c->reg_id != 0 && c->reg_sfx != 0 && c->Assign == 0) db_find_matching_assignment(r);
}

std::int32_t rdf_input_eq(std::int32_t e, int slot) { return ps_rdf(e)->input_eqs[slot]; }

// The complement of a single-factor clear equation.
std::int32_t complement_single_factor(std::int32_t cell, std::int32_t f) {
  if (f == DB_VCC_ID) return ps_gnd_eq();
  if (f == DB_GND_ID) return ps_vcc_eq();
  if (is_cell(f)) return ps_create_simple_equation(f, 1);
  if (f > 0) {
    ps_handle_error(PS_I_CLEAR_FLIP, cell);
    return 0;
  }
  return ps_invert_expander_eq(DB_ABS(f));
}

}  // namespace

void ps_postprocess_basalt_rdfs() {
  db_clear_all_flags(kBasaltStartFlags);
  ps_clear_rdf_temp_id();
  ps_handle_user_periph_reg();
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    if (ps_rdf(r)->rdf_bits & RDFOUT) ps_rdf(r)->Assign = 0;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) post_process_cell(r);
  ps_redirect_pterm_rdfio();
  ps_delete_unwanted_rdfs();
  db_clear_all_flags(PS_VISITED | PS_FEEDS_SEVERAL);
  ps_clear_rdf_temp_id();
  ps_input_reg_fanout();
  ps_clear_rdf_temp_id();
  ps_handle_periph_after_sep();
  ps_redirect_pterm_rdfio();
  ps_delete_unwanted_rdfs();
  ps_insert_lcell_sep_io();
  ps_clear_eq_hash_link();
  ps_periph_clr_correct();
  ps_correct_lcell_to_periph();
  ps_correct_auto_global_oe();
}

int ps_input_reduces_to_gnd(std::int32_t cell) {
  const db_rdf* c = ps_rdf(cell);
  if (!(c->rdf_bits & RDFCOM)) return 0;
  std::int32_t k = (c->rdf_bits & RDFXORINV) ? DB_VCC_ID : DB_GND_ID;
  return ps_simple_eq(cell, PS_IN1) == k && ps_simple_eq(cell, PS_IN2) == k ? 1 : 0;
}

void ps_redirect_pterm_rdfio() {
  for (std::int32_t p = 0; (p = db_find_next_record(p, DBRT_PTERM)) != 0;) {
    ps_clock();
    if (ps_flags(p) & PS_VISITED) continue;
    for (std::int32_t* f = ps_pt_factors(p); *f != 0; ++f) {
      ps_clock();
      std::int32_t a = DB_ABS(*f);
      if (a <= DB_FIRST_ID || !is_cell(a) || ps_rdf(a)->temp_id == 0) continue;
      *f = *f < 0 ? -ps_rdf(a)->temp_id : ps_rdf(a)->temp_id;
    }
  }
}

void ps_delete_unwanted_rdfs() {
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    if (ps_flags(r) & PS_DELETE) db_free_record(r);
}

void ps_insert_lcell_sep_io() {
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    std::int32_t s = ps_simple_eq(r, PS_IN1);
    if (s <= DB_FIRST_ID) continue;
    if (!is_cell(s)) {
      ps_handle_error(PS_I_NOT_A_CELL, s);
      continue;
    }
    bool pin_source = (ps_rdf(s)->rdf_bits & (RDFOUT | RDFINP)) != 0;
    if ((ps_rdf(r)->rdf_bits & RDFOUT) && pin_source && s != r) ps_create_burried_cell(r);
  }
}

void ps_input_reg_fanout() {
  for (std::int32_t e = 0; (e = db_find_next_record(e, DBRT_RDF)) != 0;) {
    for (int slot = 0; slot < PS_SLOTS; ++slot) {
      ps_clock();
      std::int32_t eq = rdf_input_eq(e, slot);
      for (int k = 0; k < ps_eq_pterms(eq); ++k) {
        std::int32_t t = ps_eq_terms(eq)[k];
        ps_loop_through_pterms(t, e);
        ps_clear_all_flags_caused_by_loop(t);
      }
    }
  }
}

void ps_loop_through_pterms(std::int32_t term, std::int32_t cell) {
  term = DB_ABS(term);
  if (!ps_is_type(term, DBRT_PTERM) || (ps_flags(term) & PS_FANOUT_SEEN)) return;
  ps_flags(term) |= PS_FANOUT_SEEN;
  for (const std::int32_t* f = ps_pt_factors(term); *f != 0; ++f) {
    ps_clock();
    std::int32_t a = DB_ABS(*f);
    if (a <= DB_FIRST_ID) continue;
    if (is_cell(a)) {
      db_rdf* c = ps_rdf(a);
      if (c->temp_id != 0 && c->temp_id != cell)
        ps_flags(a) |= PS_FEEDS_SEVERAL;
      else
        c->temp_id = cell;
    } else if (ps_is_type(a, DBRT_PTERM)) {
      ps_loop_through_pterms(a, cell);
    } else {
      ps_handle_error(PS_I_AT_LINE, __LINE__, "pspost", "Factor should be an expander");
    }
  }
}

void ps_clear_all_flags_caused_by_loop(std::int32_t term) {
  term = DB_ABS(term);
  if (!ps_is_type(term, DBRT_PTERM) || !(ps_flags(term) & PS_FANOUT_SEEN)) return;
  ps_flags(term) &= ~PS_FANOUT_SEEN;
  for (const std::int32_t* f = ps_pt_factors(term); *f != 0; ++f)
    if (DB_ABS(*f) > 1 && ps_is_type(*f, DBRT_PTERM)) ps_clear_all_flags_caused_by_loop(*f);
}

void ps_periph_clr_correct() {
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* c = ps_rdf(r);
    if (!(c->rdf_bits & RDFPERIPH) || !(ps_flags(r) & PS_PERIPH_SET)) continue;
    if (ge_force_invert_opp_sense(ps_ddf, static_cast<int>(c->rdf_bits), PS_CLR, static_cast<int>(RDFPERIPH)))
      ps_flip_clr_equation(r);
  }
}

void ps_correct_global_equations() {
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* c = ps_rdf(r);
    if (!(c->rdf_bits & RDFMC) || c->input_eqs[PS_CLR] == 0) continue;
    if (ge_force_invert_opp_sense(ps_ddf, static_cast<int>(c->rdf_bits), PS_CLR, static_cast<int>(RDFGLCLR_CELL)))
      ps_flip_clr_equation(r);
  }
}

void ps_flip_clr_equation(std::int32_t cell) {
  std::int32_t e = DB_ABS(ps_rdf(cell)->input_eqs[PS_CLR]);
  if (e == 0 || !ps_is_type(e, DBRT_DB_EQUATION)) {
    ps_handle_error(PS_I_CLEAR_FLIP, cell);
    return;
  }
  db_db_equation* eq = db_rec<db_db_equation>(e);
  std::int32_t complement = eq->hash_link;
  if (complement == 0) {
    std::int32_t term = first_term(e);
    if (ps_eq_pterms(e) > 1 || db_rec<db_pterm>(term)->count > 2) {
      std::int32_t x = ps_create_inv_rdf_from_eq(cell, e);
      complement = ps_create_simple_equation(x, 0);
    } else {
      complement = complement_single_factor(cell, ps_pt_factors(term)[0]);
    }
    if (complement == 0) return;
  }
  ps_rdf(cell)->input_eqs[PS_CLR] = complement;
  db_rec<db_db_equation>(e)->hash_link = complement;
  db_rec<db_db_equation>(complement)->hash_link = e;
}

std::int32_t ps_create_inv_rdf_from_eq(std::int32_t cell, std::int32_t equation) {
  std::int32_t x = ps_new_rdf();
  db_rdf* n = ps_rdf(x);
  n->rdf_bits = RDFAUTO | RDFXORINV | RDFCOM | RDFMC;
  n->resource = DBRT_LCELL;
  n->input_eqs[PS_IN1] = equation;
  n->input_eqs[PS_IN2] = ps_vcc_eq();
  const db_rdf* c = ps_rdf(cell);
  std::int32_t name = c->reg_id != 0 ? c->reg_id : c->pin_id;
  n->reg_id = name;
  if (DB_ABS(name) >= DB_FIRST_ID) ps_set_rdf_reg_id_suffix(x, name);
  db_find_matching_assignment(x);
  return x;
}

std::int32_t ps_invert_expander_eq(std::int32_t term) {
  std::int32_t copy = db_duplicate_records(term, 1);
  std::int32_t eq = copy != 0 ? db_malloc_record(DBRT_DB_EQUATION, sizeof(db_db_equation) + 2 * sizeof(std::int32_t)) : 0;
  if (eq == 0) {
    ps_handle_error(PS_F_OUT_OF_MEMORY);
    return 0;
  }
  db_rec<db_db_equation>(eq)->count = 2;
  ps_eq_terms(eq)[0] = copy;
  return eq;
}

void ps_clear_rdf_temp_id() {
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) ps_rdf(r)->temp_id = 0;
}

void ps_clear_eq_hash_link() {
  for (std::int32_t e = 0; (e = db_find_next_record(e, DBRT_DB_EQUATION)) != 0;) db_rec<db_db_equation>(e)->hash_link = 0;
}
