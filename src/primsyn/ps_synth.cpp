// Primitive synthesis, the driver: the pins' constant warnings, the logic
// cells (ps_group.cpp), the marking of used cells, per-cell normalisation
// of the XOR inputs (NOT-gate push-back, toggle recognition, constants
// moved into in2), the merging of bidirectional halves, the clear
// polarities, the Basalt steps and the end of the synthesis run.  Also the
// queries every part of primitive synthesis shares.

#include <vector>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "logsyn/ls.h"
#include "primsyn/ps_internal.h"

ddf* ps_ddf = nullptr;
int ps_number_of_errors = 0;

namespace {

constexpr std::uint32_t kStartFlags = 0x40000007;

bool is_constant(std::int32_t v) { return v == DB_VCC_ID || v == DB_GND_ID; }

// The equation in slot `slot` of record id.
std::int32_t slot_equation(std::int32_t id, int slot) {
  if (!db_is_valid_record(id)) return 0;
  if (db_ptr(id)->type == DBRT_RDF) return slot >= 0 && slot < PS_SLOTS ? ps_rdf(id)->input_eqs[slot] : 0;
  return slot >= 0 && slot < ps_source_count(db_ptr(id)->type) ? *db_source(db_ptr(id), slot) : 0;
}

void warn_constant_pins(int type) {
  for (std::int32_t pin = 0; (pin = db_find_next_record(pin, type)) != 0;) {
    std::int32_t v = ps_get_vcc_gnd_source(pin);
    if (v == DB_VCC_ID) ps_locate_error(PS_W_PIN_VCC, pin, 0);
    if (v == DB_GND_ID) ps_locate_error(PS_W_PIN_GND, pin, 0);
  }
}

// --- Per-cell normalisation ---------------------------------------------------------------------

// A cell made from a buffer that synthesis inserted.
void mark_synthesized_buffer(std::int32_t r) {
  std::int32_t reg = ps_rdf(r)->reg_id;
  int type = ps_type(reg);
  if ((type != DBRT_MCELL && type != DBRT_SOFT) || !(ps_flags(reg) & PS_SYNTHESIZED)) return;
  ps_rdf(r)->rdf_bits |= RDFAUTO;
  db_find_matching_assignment(r);
}

void report_machine_pushback(std::int32_t r) {
  std::int32_t reg = ps_rdf(r)->reg_id;
  if (reg < DB_FIRST_ID || !db_is_valid_record(reg)) return;
  std::int32_t machine = ps_node(reg)->machine;
  if (!ps_is_type(machine, DBRT_MACHINE) || (ps_flags(machine) & PS_VISITED)) return;
  char name[1025] = "";
  db_locate(machine);
  db_get_hpath_of_primitive(name, machine);
  ps_handle_error(PS_M_MACHINE_PUSHBACK, name);
  ps_flags(machine) |= PS_VISITED;
}

// NOT-gate push-back: the cell's data is complemented where RDFWLINV asks
// for it, so that the cell holds the complement of its primitive, or, where
// its register's data came from behind a NOT gate, the primitive itself.
void push_back_not_gate(std::int32_t r) {
  db_rdf* c = ps_rdf(r);
  if (c->rdf_bits & RDFWLINV) {
    int slot = ps_simple_eq(r, PS_IN1) != 0 ? PS_IN1 : PS_IN2;
    if (ps_simple_eq(r, slot) == 0) {
      ps_handle_error(PS_I_NOT_INVERTIBLE, r);
    } else {
      c->input_eqs[slot] = ps_invert_equation(c->input_eqs[slot]);
    }
  }
  ps_settle_complement(r);
  if (ps_rdf(r)->rdf_bits & RDFWLINV) report_machine_pushback(r);
}

bool own_output_is_toggle(std::int32_t r, std::int32_t s) {
  return DB_ABS(s) == r && !(ps_rdf(r)->rdf_bits & RDFCOM) && !(ps_ddf_flags() & 0x2);
}

// Whether the second XOR input takes the constant: its form mask offers
// logic (0x1) or the constant (0x2 VCC and 0x4 GND, the other way round
// under a forced inversion).  Barrow's takes GND and the register's own
// output alone, so a VCC stays the data sum.
bool in2_takes(std::int32_t constant) {
  if (ps_ddf == nullptr || ps_ddf->lc_port_count <= PS_IN2) return true;
  const int form = ps_slot_value(PS_IN2, 4);
  const bool vcc_bit_first = ps_slot_value(PS_IN2, 3) == 0;
  const int bit = (constant == DB_VCC_ID) == vcc_bit_first ? 0x2 : 0x4;
  return (form & 0x1) || (form & bit);
}

void set_bit(std::uint32_t& bits, std::uint32_t bit, bool on) { bits = on ? bits | bit : bits & ~bit; }

void exchange_data_inputs(std::int32_t r, bool into_register) {
  db_rdf* c = ps_rdf(r);
  std::swap(c->input_eqs[PS_IN1], c->input_eqs[PS_IN2]);
  if (!into_register || c->reg_id == 0 || !db_is_valid_record(DB_ABS(c->reg_id))) return;
  ps_source(c->reg_id, 0) = c->input_eqs[PS_IN1];
  ps_source(c->reg_id, 1) = c->input_eqs[PS_IN2];
}

// Moves a constant or the cell's own output from in1 into in2.
void normalise_xor_inputs(std::int32_t r) {
  if (ps_second_input_is_gnd_only()) return;
  db_rdf* c = ps_rdf(r);
  std::int32_t s2 = ps_simple_eq(r, PS_IN2);
  if (own_output_is_toggle(r, s2)) {
    c->rdf_bits |= RDFTOGGLE;
    if (s2 == -r) c->rdf_bits |= RDFXORINV;
  } else if (s2 == DB_VCC_ID) {
    c->rdf_bits |= RDFXORINV;
  }
  std::int32_t s1 = ps_simple_eq(r, PS_IN1);
  if (own_output_is_toggle(r, s1)) {
    exchange_data_inputs(r, true);
    c->rdf_bits |= RDFTOGGLE;
    set_bit(c->rdf_bits, RDFXORINV, s1 == -r);
  } else if (is_constant(s1) && DB_ABS(s2) != r && in2_takes(s1)) {
    exchange_data_inputs(r, false);
    set_bit(c->rdf_bits, RDFXORINV, s1 == DB_VCC_ID);
  }
}

// The input cell d is freed: the tri-state buffer that named it names r.
void free_input_half(std::int32_t r, std::int32_t d) {
  std::int32_t tri = ps_rdf(r)->tri_id;
  if (tri >= DB_FIRST_ID && db_is_valid_record(tri) && DB_ABS(ps_node(tri)->rdf_id) == d)
    ps_node(tri)->rdf_id = ps_node(tri)->rdf_id < 0 ? -r : r;
  ps_rdf(r)->dualio_id = 0;
  db_free_record(d);
}

// Whether a pin of the part may serve a dual I/O pair, the pin's input
// beside a buried macrocell (a pin whose mask has the dual bit); Basalt's
// pins are I/O cells apart from the macrocells, which its post-processing
// splits off.
bool pins_take_dual_pairs() {
  if (ps_ddf == nullptr || ps_ddf->vp == nullptr || (ps_ddf_flags() & GE_DDF_BASALT)) return true;
  for (int v = 1; v <= ps_ddf->hdr.VPNum; ++v)
    if (ps_ddf->vp[v].mask & RDFDUAL) return true;
  return false;
}

// On a part whose pins serve no dual I/O pair (its pin and macrocell serve
// one cell), a bidirectional pin whose driving cell logic reads as well as
// the pin: the driving cell moves into a buried cell of its own, which
// every reader of the cell now names, and the pin's cell passes it to the
// pin, free to serve as the pin's input.
void bury_pin_driver(std::int32_t r) {
  const std::int32_t b = ps_new_rdf();
  if (b == 0) return ps_handle_error(PS_F_OUT_OF_MEMORY);
  db_rdf* c = ps_rdf(r);
  db_rdf* n = ps_rdf(b);
  constexpr std::uint32_t kPinBits = RDFPIN | RDFOUT | RDFIO | RDFDUAL | RDFGLOE_CELL;
  // A register keeps its name; logic that only fed the pin is named after
  // the pin (a copy of its name, the pin's cell keeping the name itself).
  n->resource = c->reg_id != 0 ? c->resource : DBRT_MCELL;
  n->reg_id = c->reg_id != 0 ? c->reg_id : c->pin_id;
  n->reg_sfx = c->reg_sfx;
  n->rdf_bits = (c->rdf_bits & ~kPinBits) | RDFMC;
  n->mode_bits = c->mode_bits;
  for (int slot = 0; slot < PS_SLOTS; ++slot) n->input_eqs[slot] = slot == PS_OE ? 0 : c->input_eqs[slot];
  n->input_eqs[PS_OE] = ps_get_true_oe_equation(DB_GND_ID, n->rdf_bits);
  ps_flags(b) |= ps_flags(r) & (PS_USED | PS_VISITED);
  ps_point_to_new_rdf(b, r);
  // The register's node now names the buried cell.  The pin's node goes on
  // naming the pin's cell: were it moved, the copy would take the pin's
  // name with no suffix, two cells would answer to the pin's name, and an
  // assignment of the pin would be taken by both.
  const bool named_after_pin = n->reg_id == c->pin_id;
  if (!named_after_pin && DB_ABS(n->reg_id) >= DB_FIRST_ID && DB_ABS(ps_node(n->reg_id)->rdf_id) == r)
    ps_node(n->reg_id)->rdf_id = ps_node(n->reg_id)->rdf_id < 0 ? -b : b;
  if (named_after_pin) ps_set_rdf_reg_id_suffix(b, c->pin_id);
  c = ps_rdf(r);
  c->rdf_bits = (c->rdf_bits & kPinBits) | RDFMC | RDFCOM;
  c->resource = DBRT_MCELL;
  c->reg_id = c->pin_id;
  c->reg_sfx = 0;
  for (int slot = 0; slot < PS_SLOTS; ++slot)
    if (slot != PS_OE) c->input_eqs[slot] = 0;
  c->input_eqs[PS_IN1] = ps_create_simple_equation(b, 0);
  c->input_eqs[PS_IN2] = ps_gnd_eq();
}

// Whether an equation reads the cell r directly (a factor of one of its
// product terms).
bool equation_reads(std::int32_t eq, std::int32_t r) {
  for (int k = 0; k < ps_eq_pterms(eq); ++k)
    for (const std::int32_t* f = ps_pt_factors(ps_eq_terms(eq)[k]); *f != 0; ++f)
      if (DB_ABS(*f) == r) return true;
  return false;
}

// Whether the cell, its XOR inputs settled, still reads its own output
// through the array: in its data sum, or in its second XOR input unless
// that input is the register's own output inside the macrocell (a toggle).
// The use marking passes over a cell's reads of itself in its XOR inputs
// on the promise that they become that toggle; a toggle register whose
// toggle condition is its own output (`t.t = t.q`) keeps one read in its
// data sum, which needs the cell's own feedback line.
bool reads_itself_through_the_array(std::int32_t r) {
  const db_rdf* c = ps_rdf(r);
  if (equation_reads(c->input_eqs[PS_IN1], r)) return true;
  return !(c->rdf_bits & RDFTOGGLE) && equation_reads(c->input_eqs[PS_IN2], r);
}

void merge_bidirectional_halves(std::int32_t r) {
  db_rdf* c = ps_rdf(r);
  std::int32_t d = c->dualio_id;
  if (d == 0 || !(c->rdf_bits & RDFMC) || !ps_is_type(d, DBRT_RDF)) return;
  // A pin's input that takes the driving cell's place answers every read
  // of that cell with the pin, so a cell read only by itself keeps its
  // input half apart unless its reads of itself stay inside the macrocell.
  bool u = (ps_flags(r) & PS_USED) || reads_itself_through_the_array(r);
  bool v = ps_flags(d) & PS_USED;
  if (u && v && !pins_take_dual_pairs()) {
    bury_pin_driver(r);
    u = false;
    c = ps_rdf(r);
  }
  if (!u && v) {
    c->rdf_bits |= RDFIO;
    ps_point_to_new_rdf(r, d);
    free_input_half(r, d);
  } else if (!v) {
    free_input_half(r, d);
  } else {
    c->rdf_bits |= RDFDUAL;
  }
}

void finish_cell(std::int32_t r) {
  mark_synthesized_buffer(r);
  push_back_not_gate(r);
  normalise_xor_inputs(r);
  merge_bidirectional_halves(r);
}

// --- Push-back report -----------------------------------------------------------------------------

// A register or latch that push-back inverts: it powers up holding the
// complement of what its output shows, and the user is told so.
bool pushback_register(std::int32_t r) {
  std::int32_t reg = ps_rdf(r)->reg_id;
  if (reg <= DB_FIRST_ID || !db_is_valid_record(reg) || ps_preset_as_clear(reg)) return false;
  const int type = ps_type(reg);
  return (ps_is_register(type) || type == DBRT_LATCH) && (ps_rdf(r)->rdf_bits & RDFWLINV);
}

// W 43/43 for each register built inverted for its preset.
void report_presets_as_clears() {
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const std::int32_t reg = ps_rdf(r)->reg_id;
    if (reg > DB_FIRST_ID && db_is_valid_record(reg) && (ps_rdf(r)->rdf_bits & RDFWLINV) && ps_preset_as_clear(reg))
      ps_locate_error(PS_W_PRESET_AS_CLEAR, reg, 0);
  }
}

bool uses_preset_or_clear(std::int32_t r) {
  return ps_check_reg_for_preset_clr(r, PS_PRE) || ps_check_reg_for_preset_clr(r, PS_CLR);
}

void report_pushback_pass(bool with_preset_or_clear, msg_id message) {
  bool any = false;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    if (!pushback_register(r) || uses_preset_or_clear(r) != with_preset_or_clear) continue;
    db_locate(ps_rdf(r)->reg_id);
    any = true;
  }
  if (any) ps_locate_error(message, 0, 0);
}

// --- Use marking ------------------------------------------------------------------------------------

std::vector<std::int32_t>* pending_cells = nullptr;

}  // namespace

// --- Shared queries -------------------------------------------------------------------------------

int ps_type(std::int32_t id) {
  std::int32_t m = DB_ABS(id);
  return m >= DB_FIRST_ID && db_is_valid_record(m) ? db_ptr(m)->type : 0;
}

bool ps_is_type(std::int32_t id, int type) { return ps_type(id) == type; }

std::int32_t& ps_source(std::int32_t id, int slot) { return *db_source(db_ptr(DB_ABS(id)), slot); }

int ps_source_count(int type) {
  if (type == DBRT_OUTPUT || type == DBRT_BIDIR) return 2;
  return type > 0 && type < DB_NUMBER_OF_TYPES ? db_record_info_array[type].inputs : 0;
}

bool ps_is_cell_primitive(int type) {
  return type > 0 && type < DB_NUMBER_OF_TYPES && (db_record_info_array[type].flags & DB_LOGIC_BOUNDARY);
}

bool ps_is_register(int type) {
  return type == DBRT_DFFE || type == DBRT_JKFFE || type == DBRT_TFFE || type == DBRT_SRFFE;
}

bool ps_holds_state(int type) {
  switch (type) {
    case DBRT_DFF:
    case DBRT_DFFE:
    case DBRT_TFF:
    case DBRT_TFFE:
    case DBRT_JKFF:
    case DBRT_JKFFE:
    case DBRT_SRFF:
    case DBRT_SRFFE:
    case DBRT_LATCH:
      return true;
    default:
      return false;
  }
}

int ps_eq_pterms(std::int32_t eq) {
  return ps_is_type(eq, DBRT_DB_EQUATION) ? db_rec<db_db_equation>(DB_ABS(eq))->count - 1 : 0;
}

std::int32_t* ps_eq_terms(std::int32_t eq) { return db_tail<std::int32_t>(db_rec<db_db_equation>(DB_ABS(eq))); }

std::int32_t* ps_pt_factors(std::int32_t pterm) { return db_tail<std::int32_t>(db_rec<db_pterm>(DB_ABS(pterm))); }

std::int32_t ps_new_rdf() { return db_malloc_record(DBRT_RDF, sizeof(db_rdf)); }

std::int32_t ps_vcc_eq() { return ls_get_db_id(DBRT_DB_EQUATION, 1); }
std::int32_t ps_gnd_eq() { return ls_get_db_id(DBRT_DB_EQUATION, -1); }

int ps_slot_value(int slot, int value) {
  if (ps_ddf == nullptr || ps_ddf->lc_ports == nullptr || slot < 0 || slot >= ps_ddf->lc_port_count) return 0;
  return ps_ddf->lc_ports[slot].w[value];
}

std::uint32_t ps_ddf_flags() { return ps_ddf != nullptr ? ps_ddf->hdr.flags : 0; }

void ps_clock() { mdp_AdvanceClock(); }

bool ps_second_input_is_gnd_only() {
  if (ps_ddf == nullptr || ps_ddf->lc_port_count <= PS_IN2) return false;
  return (ps_slot_value(PS_IN2, 4) & 0x3) == 0 && (ps_slot_value(PS_IN2, 5) & 0x1A) == 0;
}

bool ps_second_input_inverts() {
  if (ps_ddf == nullptr || ps_ddf->lc_port_count <= PS_IN2) return true;
  return ((ps_slot_value(PS_IN2, 4) | ps_slot_value(PS_IN2, 5)) & 0x3) != 0;
}

std::int32_t ps_simple_eq(std::int32_t id, int slot) {
  std::int32_t eq = DB_ABS(slot_equation(DB_ABS(id), slot));
  if (eq == 0 || !ps_is_type(eq, DBRT_DB_EQUATION)) return 0;
  const db_db_equation* e = db_rec<db_db_equation>(eq);
  if (e->count < 2) return 0;
  std::int32_t pterm = ps_eq_terms(eq)[0];
  if (!ps_is_type(pterm, DBRT_PTERM)) return 0;
  const db_pterm* p = db_rec<db_pterm>(pterm);
  std::int32_t f = ps_pt_factors(pterm)[0];
  bool one_term_one_factor = e->count == 2 && p->count == 2;
  if (is_constant(f)) return one_term_one_factor ? f : 0;
  if (!one_term_one_factor || ps_is_type(f, DBRT_PTERM)) return 0;
  return f;
}

std::int32_t ps_get_source(std::int32_t id) {
  std::int32_t s0 = ps_simple_eq(id, 0);
  std::int32_t s1 = ps_simple_eq(id, 1);
  if (s0 == 0 || s1 == 0 || is_constant(s0) == is_constant(s1)) return 0;
  if (s0 == DB_VCC_ID) return -s1;
  if (s0 == DB_GND_ID) return s1;
  if (s1 == DB_VCC_ID) return -s0;
  return s0;
}

namespace {

// The synthesis run below asks these of primitive synthesis; installed when
// the program starts.
[[maybe_unused]] const ls_primitive_queries kPreviousQueries = ls_set_primitive_queries(
    {ps_get_source, ps_reduce, ps_assign_periph_attrib, ps_end, ps_report_held_register});

}  // namespace

// --- The driver -------------------------------------------------------------------------------------

ddf* ps_set_ddf(ddf* record) { return ps_ddf = record; }

void ps_end() {
  ls_clear_global_input_assignments(0);
  ps_auto_periph_cleanup();
  ps_correct_auto_cleanup();
}

int ps_prim_synthesize(int value) {
  ps_number_of_errors = 0;
  ddf* device = nullptr;
  ps_ddf = *ls_get_ddf_ptr(&device);
  db_clear_all_flags(kStartFlags);
  ps_forget_folded_complements();
  ps_forget_held_sum_cells();
  ps_leave_out_implied_clears_and_presets();
  warn_constant_pins(DBRT_OUTPUT);
  warn_constant_pins(DBRT_BIDIR);
  ps_make_rdf();
  ps_mark_used_rdfs();
  ps_global_sources_keep_one_kind();
  db_clear_all_flags(PS_VISITED);
  // The cells as grouping left them: a cell made while one is finished
  // (the buried driver of a bidirectional pin) holds finished equations.
  std::vector<std::int32_t> grouped;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) grouped.push_back(r);
  for (std::int32_t r : grouped)
    if (ps_is_type(r, DBRT_RDF)) finish_cell(r);  // an input half merged into its pin's cell is gone
  ps_forget_folded_complements();
  ps_clear_eq_hash_link();
  ps_correct_global_equations();
  if (ps_ddf_flags() & GE_DDF_BASALT) {
    ps_postprocess_basalt_rdfs();
    if (cmp_get_options()->auto_io_cell_registers) ps_auto_peripheral_registers();
  }
  ps_fold_second_inputs(ps_ddf);
  if (ps_ddf_flags() & GE_DDF_BASALT) ps_fit_sums_to_macrocells(ps_ddf);
  ps_check_cell_inputs(ps_ddf);
  if (ps_number_of_errors == 0) ps_report_not_gate_pushback_info();
  ls_end(0);
  return value;
}

void ps_report_not_gate_pushback_info() {
  report_pushback_pass(true, PS_M_PUSHBACK_PRESET_CLEAR);
  report_pushback_pass(false, PS_M_PUSHBACK_POWER_UP);
  report_presets_as_clears();
}

// --- Use marking ------------------------------------------------------------------------------------

void ps_mark_used_rdfs() {
  db_clear_all_flags(PS_VISITED | PS_USED);
  std::vector<std::int32_t> pending;
  pending_cells = &pending;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    if (!(ps_rdf(r)->rdf_bits & RDFOUT)) continue;
    ps_recurse_on_rdf(r);
    while (!pending.empty()) {
      std::int32_t next = pending.back();
      pending.pop_back();
      ps_recurse_on_rdf(next);
    }
  }
  pending_cells = nullptr;
}

// Visits one cell; the cells its equations read are visited after it (from
// the marking's work list), so that long chains of cells need no deep stack.
void ps_recurse_on_rdf(std::int32_t cell) {
  std::int32_t r = DB_ABS(cell);
  if (ps_flags(r) & PS_VISITED) return;
  ps_flags(r) |= PS_VISITED;
  db_rdf* c = ps_rdf(r);
  for (int slot = 0; slot < PS_SLOTS; ++slot) {
    std::int32_t s = DB_ABS(ps_simple_eq(r, slot));
    int self = 0;
    if (s >= DB_FIRST_ID && ps_is_type(s, DBRT_RDF)) {
      std::uint32_t& bits = ps_rdf(s)->rdf_bits;
      if (slot == PS_IN1 || slot == PS_IN2) self = 1;
      if (slot == PS_CLK && (c->rdf_bits & RDFSYN)) bits |= RDFCLK;
      if (slot == PS_CLR && (c->rdf_bits & RDFGLCLR_CELL)) bits |= RDFGLCLR_SOURCE;
      if (slot == PS_PRE && (c->rdf_bits & RDFGLPRE_CELL)) bits |= RDFGLPRE_SOURCE;
      if (slot == PS_OE && (c->rdf_bits & RDFGLOE_CELL)) bits |= RDFGLOE_SOURCE;
    }
    std::int32_t eq = c->input_eqs[slot];
    for (int k = 0; k < ps_eq_pterms(eq); ++k) {
      std::int32_t term = ps_eq_terms(eq)[k];
      if (DB_ABS(term) > 1) ps_find_and_mark_rdf(term, slot, r, self);
    }
  }
}

void ps_find_and_mark_rdf(std::int32_t term, int slot, std::int32_t cell, int self) {
  for (const std::int32_t* f = ps_pt_factors(term); *f != 0; ++f) {
    std::int32_t a = DB_ABS(*f);
    if (a == 1) continue;
    ps_clock();
    int type = ps_type(a);
    if (type == DBRT_PTERM) {
      if (ps_flags(a) & PS_VISITED) continue;
      ps_flags(a) |= PS_VISITED;
      ps_find_and_mark_rdf(a, slot, cell, 0);
      continue;
    }
    if (type != DBRT_RDF) continue;
    if (pending_cells != nullptr) pending_cells->push_back(a);
    else ps_recurse_on_rdf(a);
    if (a == cell && self) {
      int mask = ps_slot_value(PS_IN2, 5);
      if (((mask & 0x8) && *f > 0) || ((mask & 0x10) && *f < 0)) continue;
    }
    ps_flags(a) |= PS_USED;
  }
}

void ps_point_to_new_rdf(std::int32_t new_cell, std::int32_t old_cell) {
  for (std::int32_t p = 0; (p = db_find_next_record(p, DBRT_PTERM)) != 0;) {
    for (std::int32_t* f = ps_pt_factors(p); *f != 0; ++f) {
      ps_clock();
      if (*f == old_cell) *f = new_cell;
      else if (*f == -old_cell) *f = -new_cell;
    }
  }
}
