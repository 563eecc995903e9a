// Logic-cell grouping and separation.  Starting from the pins, every pin is
// grouped with the primitives that drive it (tri-state or open-drain
// buffer, register or buffer) into one cell; then every product-term factor
// of every cell's equations is rewritten from a primitive to the cell that
// implements it, creating cells for primitives met on the way.  The clock,
// clear, preset and output-enable inputs of each cell are classified as
// global-pin or logic signals, one cell is made per shared expander, and
// combinational cells are marked.

#include <algorithm>

#include "cmpw/cmp.h"
#include "primsyn/ps_internal.h"

namespace {

constexpr std::uint32_t kFactorKind = DB_STRUCTURAL;

// The global bit of a control slot.
std::uint32_t global_bit(int slot) {
  switch (slot) {
    case PS_CLK: return RDFSYN;
    case PS_CLR: return RDFGLCLR_CELL;
    case PS_PRE: return RDFGLPRE_CELL;
    case PS_OE: return RDFGLOE_CELL;
    default: return 0;
  }
}

bool is_tri_type(int type) { return type == DBRT_TRI || type == DBRT_OPNDRN; }

bool is_input_cell_without_dual(std::int32_t id) {
  return ps_is_type(id, DBRT_RDF) && (ps_rdf(id)->rdf_bits & RDFINP) && ps_rdf(id)->dualio_id == 0;
}

// Progress over the pins: 90 to 95 percent.
struct PinMeter {
  int total;
  int k = 0;
  void step() {
    ps_clock();
    ++k;
    mdp_AdvanceMeter(90 + 5 * std::min(k, total) / total);
  }
};

// A GLOBAL shares the cell of its dedicated input pin.
std::int32_t group_global(std::int32_t id, int separate) {
  if (ps_flags(id) & PS_VISITED) {
    ps_locate_error(PS_E_GLOBAL_LOOP, id, 0);
    return DB_VCC_ID;
  }
  ps_flags(id) |= PS_VISITED;
  std::int32_t s = ps_get_source(id);
  std::int32_t a = DB_ABS(s);
  std::int32_t r;
  if (a >= DB_FIRST_ID && ps_is_type(a, DBRT_INPUT)) {
    r = ps_group_rdf(a, separate);
    if (s < 0) r = -r;
    ps_node(id)->rdf_id = r;
    if (DB_ABS(r) >= DB_FIRST_ID) {
      ps_rdf(r)->reg_id = id;
      ps_set_rdf_reg_id_suffix(DB_ABS(r), id);
    }
  } else if (ps_is_type(a, DBRT_GLOBAL)) {
    r = ps_group_rdf(a, separate);
    if (s < 0) r = -r;
    ps_node(id)->rdf_id = r;
  } else if (is_input_cell_without_dual(a)) {
    r = s;
    ps_node(id)->rdf_id = r;
    ps_rdf(a)->reg_id = id;
    ps_set_rdf_reg_id_suffix(a, id);
  } else {
    ps_locate_error(PS_E_GLOBAL_SOURCE, id, 0);
    r = DB_VCC_ID;
  }
  ps_flags(id) &= ~PS_VISITED;
  return r;
}

// A tri-state buffer reached as a factor stands for the input of its
// bidirectional pin.
// Whether a tri-state buffer drives a bidirectional pin whose input half
// stands for it (the pins are grouped before the outputs).
bool reads_bidir_pin(std::int32_t tri) {
  const std::int32_t r = DB_ABS(ps_node(tri)->rdf_id);
  return ps_is_type(r, DBRT_RDF) && (ps_rdf(r)->rdf_bits & RDFINP) && ps_rdf(r)->dualio_id != 0;
}

std::int32_t group_tristate_factor(std::int32_t id) {
  std::int32_t r = DB_ABS(ps_node(id)->rdf_id);
  if (r == 0) {
    ps_locate_error(PS_E_TRI_NO_PIN, id, 0);
    return DB_VCC_ID;
  }
  if (ps_is_type(r, DBRT_RDF) && (ps_rdf(r)->rdf_bits & RDFINP) && ps_rdf(r)->dualio_id != 0)
    return ps_node(id)->rdf_id;
  ps_locate_error(PS_E_TRI_IN_LOGIC, id, 0);
  return DB_VCC_ID;
}

void add_input_half(std::int32_t pin, std::int32_t f) {
  std::int32_t g = ps_make_input_rdf(pin);
  std::int32_t tri = ps_rdf(f)->tri_id;
  if (tri > 0) ps_node(tri)->rdf_id = ps_get_source(pin) < 0 ? -g : g;
  ps_rdf(g)->dualio_id = f;
  ps_rdf(g)->rdf_bits |= RDFIO;
  ps_rdf(f)->dualio_id = g;
}

// Whether some pin reads register `reg` true: its source, through soft,
// tri-state and open-drain buffers, is the register in true polarity.
bool a_pin_reads_true(std::int32_t reg) {
  constexpr int kMostSteps = 64;
  for (int type : {DBRT_BIDIR, DBRT_OUTPUT}) {
    for (std::int32_t pin = 0; (pin = db_find_next_record(pin, type)) != 0;) {
      bool negated = false;
      std::int32_t s = ps_get_source(pin);
      for (int step = 0; s != 0 && step < kMostSteps; ++step) {
        ps_clock();
        negated = negated != (s < 0);
        const std::int32_t a = DB_ABS(s);
        if (a == reg) {
          if (!negated) return true;
          break;
        }
        const int t = ps_type(a);
        if (t != DBRT_SOFT && !is_tri_type(t)) break;
        s = ps_get_source(a);
      }
    }
  }
  return false;
}

// Whether a pin's cell that would hold register `reg` in the polarity
// `inverted` reads the register as logic instead.  Every macrocell register
// powers up low, so two cells of one register in opposite polarities power
// up equal, not complementary: the pin of the inverted one shows the
// complement of the design's value until the register first loads (for
// ever where it holds or toggles its state, or its enable never comes).  A
// further cell of a register also shares with the first the expanders and
// buffers of its logic, which read the first cell's state.  So every cell
// of a register or latch holds it in one polarity, and a pin that needs
// the other reads the first cell through a product term of its own.
// So that the register keeps the power-up state the design gives it, a
// pin that would hold it inverted leaves it to a pin that reads it true,
// where one does (a pin that proves not to take it leaves it a cell of
// its own, still in true polarity).
bool reads_register_as_logic(std::int32_t reg, bool inverted) {
  const int type = ps_type(reg);
  if (!ps_is_cell_primitive(type) || !ps_holds_state(type)) return false;
  const std::int32_t first = ps_node(reg)->rdf_id;
  if (first != 0 && (first < 0) == inverted) return false;
  // A register built inverted for its preset has its cell in that polarity.
  if (first == 0 && (!inverted || ps_preset_as_clear(reg))) return false;
  return first != 0 || a_pin_reads_true(reg);
}

// Step 5 of a pin's output cell: the tri-state buffer and what drives it;
// true when the cell is complete.
bool follow_tristate(std::int32_t pin, std::int32_t cell, std::int32_t tri, int negated, int separate) {
  ps_check_tristate_drives_pin(pin, tri);
  std::int32_t s = ps_add_tristate(cell, tri, negated);
  bool inverted = (ps_rdf(cell)->rdf_bits & RDFWLINV) != 0;
  std::int32_t s2 = ps_get_source(DB_ABS(s));
  if (s2 == 0) return true;
  negated = 0;
  if (s2 < 0) {
    inverted = !inverted;
    negated = 1;
  }
  std::int32_t b = DB_ABS(s2);
  // A register built inverted (a preset the part lacks, as a clear) drives
  // the pin only where the pin takes its complement.
  if ((inverted && !ps_invertible(b)) || (!inverted && ps_preset_as_clear(b)) ||
      reads_register_as_logic(b, inverted))
    return true;
  int type = ps_type(b);
  if (ps_is_cell_primitive(type)) {
    ps_add_rdf_resource(cell, b, type, negated);
    return true;
  }
  if (separate) ps_group_rdf(b, separate);
  return false;
}

// The record an equation was built from, 0 for none.
std::int32_t equation_source(std::int32_t eq) {
  return ps_is_type(eq, DBRT_DB_EQUATION) ? db_rec<db_db_equation>(DB_ABS(eq))->src1 : 0;
}

// Whether a slot's global line takes its signal in this polarity (mask bit
// 0x20 true, 0x40 complemented).
bool global_polarity_taken(int mask, bool negated) { return (mask & (negated ? 0x40 : 0x20)) != 0; }

bool global_polarity_ok(std::int32_t pin, std::int32_t owner, int mask, int forced, bool negated) {
  if (global_polarity_taken(mask, negated)) return true;
  // The message names the polarity refused, or on a slot forced onto its
  // global line the one that line would need.
  const bool inverted_message = negated != (forced != 0);
  ps_locate_error(inverted_message ? PS_E_GLOBAL_INVERTED : PS_E_GLOBAL_TRUE, pin, owner);
  return false;
}

std::int32_t first_term(std::int32_t eq) { return ps_eq_pterms(eq) > 0 ? ps_eq_terms(eq)[0] : 0; }

// A global that logic synthesis promoted by itself (its pin cell reads the
// pin's copy) reaching a slot in the polarity the slot's global line
// refuses: the slot takes the pin as it takes any pin, as logic (through a
// term of its own, or a Slate enable's pin pair).  Logic synthesis counts
// the slots whose equation names the pin before simplification; one that
// comes to name the pin only after it (!((a # b) & b), that is !b) was not
// counted against the promotion.  A global the user wrote keeps the
// refusal.
bool auto_global_as_logic(std::int32_t pin_cell, int mask, bool negated) {
  return (mask & 0x60) && !global_polarity_taken(mask, negated) && ps_oe_generated_by_auto_global(pin_cell);
}

// Classifies one control slot of a cell.
void classify_control(std::int32_t cell, int slot) {
  db_rdf* c = ps_rdf(cell);
  std::int32_t eq = c->input_eqs[slot];
  if (eq == 0) return;
  std::int32_t s = ps_simple_eq(cell, slot);
  std::int32_t owner = slot == PS_OE ? c->tri_id : c->reg_id;
  bool negated = false;
  if (s < 0) {
    s = -s;
    negated = true;
  }
  if (s == DB_VCC_ID) s = 0;
  auto logic = [&] {
    if (slot == PS_CLK) ps_rdf(cell)->rdf_bits |= RDFASY;
  };
  if (s == 0) return logic();
  int mask = ps_slot_value(slot, 5), forced = ps_slot_value(slot, 3);
  std::int32_t term = first_term(eq);
  if (ps_is_type(s, DBRT_GLOBAL)) {
    std::int32_t g = ps_group_rdf(s, 1);
    if (g < 0) {
      g = -g;
      negated = !negated;
    }
    if (g <= DB_FIRST_ID || !ps_is_type(g, DBRT_RDF)) return;
    std::int32_t pin = ps_rdf(g)->pin_id;
    if (pin == 0 || !ps_is_type(pin, DBRT_INPUT) || !(mask & 0x60)) return;
    if (auto_global_as_logic(g, mask, negated)) return logic();
    if (!global_polarity_ok(pin, owner, mask, forced, negated)) return;
    ps_flags(term) |= PS_GLOBAL_TERM;
    ps_rdf(cell)->rdf_bits |= global_bit(slot);
    return;
  }
  if (is_input_cell_without_dual(s)) {
    if (!(ps_flags(term) & PS_GLOBAL_TERM) || auto_global_as_logic(s, mask, negated)) return logic();
    if ((mask & 0x60) && global_polarity_ok(ps_rdf(s)->pin_id, owner, mask, forced, negated))
      ps_rdf(cell)->rdf_bits |= global_bit(slot);
    return;
  }
  logic();
}

// A factor naming a cell's own register: the cell's own output, or the
// register's first cell when that one's polarity differs and it is no second
// pin's copy of the register.
std::int32_t feedback_factor(std::int32_t cell, std::int32_t a, int sign) {
  std::int32_t v = ps_node(a)->rdf_id;
  bool inv = ps_holds_complement(cell);
  // A register that another cell holds too (one pin reading it inverted,
  // another reading it true) feeds back from this cell's own copy: reading
  // the other copy turned a toggle's XOR into a sum of more product terms
  // than a macrocell has.
  const bool other_copy = DB_ABS(v) != DB_ABS(cell) && ps_is_type(DB_ABS(v), DBRT_RDF) &&
                          ps_rdf(DB_ABS(v))->reg_id == a && ps_rdf(cell)->reg_id == a && ps_rdf(DB_ABS(v))->pin_id != 0 &&
                          ps_rdf(cell)->pin_id != 0;
  if (!other_copy && ((v < 0 && !inv) || (v > 0 && inv))) return sign * v;
  return inv ? -sign * cell : sign * cell;
}

}  // namespace

int ps_primitive_type(std::int32_t id) {
  int type = ps_type(id);
  if (type == 0 || type == DBRT_OUTPUT || type == DBRT_BIDIR) return 0;
  return (db_record_info_array[type].flags & kFactorKind) ? 1 : 0;
}

void ps_make_rdf() {
  mdp_AdvanceMeter(90);
  PinMeter meter{std::max(1, 2 * (db_record_count(DBRT_OUTPUT) + db_record_count(DBRT_BIDIR)))};
  for (int type : {DBRT_BIDIR, DBRT_OUTPUT}) {
    for (std::int32_t pin = 0; (pin = db_find_next_record(pin, type)) != 0;) {
      meter.step();
      ps_group_rdf(pin, 0);
    }
  }
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    std::int32_t pin = DB_ABS(ps_rdf(r)->pin_id);
    if (!ps_is_type(pin, DBRT_OUTPUT) && !ps_is_type(pin, DBRT_BIDIR)) continue;
    meter.step();
    ps_separate_rdf(r, 1);
  }
  for (std::int32_t x = 0; (x = db_find_next_record(x, DBRT_EXP)) != 0;) {
    if (!(ps_flags(x) & 0x20)) continue;
    std::int32_t eq = ps_source(x, 0);
    std::int32_t cell = ps_new_rdf();
    ps_rdf(cell)->reg_id = x;
    ps_set_rdf_reg_id_suffix(cell, x);
    ps_rdf(cell)->expander = first_term(eq);
    ps_rdf(cell)->more_bits |= DB_RDF_EXP;
    if (ps_eq_pterms(eq) > 1) ps_handle_error(PS_I_EXPANDER_TERMS, DB_ABS(eq));
  }
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    db_rdf* c = ps_rdf(r);
    if (!(c->rdf_bits & RDFINP) && c->input_eqs[PS_CLK] == 0) c->rdf_bits |= RDFCOM;
  }
  mdp_AdvanceMeter(95);
}

std::int32_t ps_group_rdf(std::int32_t id, int separate) {
  ps_clock();
  id = DB_ABS(id);
  int type = ps_type(id);
  if (is_tri_type(type)) return group_tristate_factor(id);
  if (ps_node(id)->rdf_id != 0) return ps_node(id)->rdf_id;
  if (type == DBRT_GLOBAL) return group_global(id, separate);
  if (type == DBRT_INPUT) return ps_node(id)->rdf_id = ps_make_input_rdf(id);
  bool pin = type == DBRT_BIDIR || type == DBRT_OUTPUT;
  if (!pin && !ps_is_cell_primitive(type)) {
    // No cell can implement this record; an empty cell would reach the fitter.
    ps_locate_error(PS_E_NO_CELL_KIND, id, 0);
    return DB_VCC_ID;
  }
  std::int32_t f = ps_new_rdf();
  ps_rdf(f)->rdf_bits |= RDFMC;
  if (pin) {
    // A sum cell made for the pin's cell (the wide clear of a register
    // built inverted) is separated once the pin is complete, its input half
    // made: what the sum reads may read the pin.
    const bool held = ps_hold_sum_cells(true);
    ps_check_connections(id, f, separate);
    if (type == DBRT_BIDIR) add_input_half(id, f);
    ps_hold_sum_cells(held);
    if (!held) ps_separate_held_sum_cells();
  } else {
    ps_add_rdf_resource(f, id, type, ps_preset_as_clear(id));
    ps_rdf(f)->input_eqs[PS_OE] = ps_get_true_oe_equation(DB_GND_ID, ps_rdf(f)->rdf_bits);
    if (separate) ps_separate_rdf(f, separate);
  }
  // Its readers take the complement of a cell that holds the inverted register.
  return !pin && ps_holds_complement(f) ? -f : f;
}

void ps_check_connections(std::int32_t pin, std::int32_t cell, int separate) {
  std::int32_t p = DB_ABS(pin);
  std::int32_t idx = DB_ABS(ps_add_out_pin(cell, pin));
  bool inverted = (ps_rdf(cell)->rdf_bits & RDFWLINV) != 0;
  std::int32_t s = ps_get_source(idx);
  bool done = true;
  if (s == 0) {
    if (ps_is_type(p, DBRT_BIDIR)) ps_locate_error(PS_E_BIDIR_SOURCE, p, equation_source(ps_source(idx, 0)));
  } else {
    int negated = s < 0 ? 1 : 0;
    if (negated) inverted = !inverted;
    std::int32_t a = DB_ABS(s);
    int type = ps_type(a);
    // An output pin whose source is a tri-state buffer that drives a
    // bidirectional pin shows that pin's read-back (logic that read the
    // pin reduced to the pin alone; the database builder refuses a buffer
    // wired to both pins): the cell takes it as a factor, as any logic
    // reading the pin.
    const bool read_back = is_tri_type(type) && ps_is_type(p, DBRT_OUTPUT) && (ps_flags(a) & PS_DRIVES_BIDIR);
    if (!ps_valid_source_iopin(p, a) || (inverted && !ps_invertible(a)) ||
        (!inverted && ps_preset_as_clear(a)) || reads_register_as_logic(a, inverted)) {
      done = true;
    } else if (is_tri_type(type) && negated && ps_is_type(p, DBRT_OUTPUT) && reads_bidir_pin(a)) {
      // An output of the complement of a bidirectional pin reads the pin,
      // as logic does: its equation names the tri-state buffer, whose input
      // half the separation finds.
      done = true;
    } else if (is_tri_type(type) && !read_back) {
      done = follow_tristate(p, cell, a, negated, separate);
    } else {
      done = ps_is_cell_primitive(type);
      if (done) ps_add_rdf_resource(cell, a, type, negated);
      ps_rdf(cell)->input_eqs[PS_OE] = ps_get_true_oe_equation(DB_VCC_ID, ps_rdf(cell)->rdf_bits);
      if (!done && separate) ps_group_rdf(a, separate);
    }
  }
  if (done && separate) ps_separate_rdf(cell, separate);
}

int ps_valid_source_iopin(std::int32_t pin, std::int32_t source) {
  int type = ps_type(source);
  if (ps_is_type(pin, DBRT_BIDIR) && !is_tri_type(type)) {
    ps_locate_error(PS_E_BIDIR_SOURCE, pin, source);
    return 0;
  }
  return 1;
}

void ps_check_tristate_drives_pin(std::int32_t pin, std::int32_t tri) {
  int type = ps_type(pin);
  if (type != DBRT_BIDIR && type != DBRT_OUTPUT) ps_locate_error(PS_E_TRI_NO_PIN, tri, 0);
  if ((type == DBRT_OUTPUT && (ps_flags(tri) & PS_DRIVES_BIDIR)) || (type == DBRT_BIDIR && ps_node(tri)->rdf_id != 0))
    ps_locate_error(PS_E_TRI_DRIVES_SEVERAL, tri, pin);
}

void ps_separate_rdf(std::int32_t cell, int separate) {
  ps_separate_rdf_body(cell);
  for (int slot = 0; slot < PS_SLOTS; ++slot) {
    std::int32_t eq = DB_ABS(ps_rdf(cell)->input_eqs[slot]);
    if (eq == 0 || !ps_is_type(eq, DBRT_DB_EQUATION) || (ps_flags(eq) & PS_VISITED)) continue;
    std::uint32_t mask = ps_rdf(cell)->rdf_bits & (RDFIO | RDFOUT);
    for (int k = 0; k < ps_eq_pterms(eq); ++k) ps_process_factor(ps_eq_terms(eq)[k], cell, slot, mask, separate);
    ps_flags(eq) |= PS_VISITED;
  }
}

void ps_separate_rdf_body(std::int32_t cell) {
  for (int slot : {PS_CLK, PS_CLR, PS_PRE, PS_OE}) classify_control(cell, slot);
}

void ps_process_factor(std::int32_t term, std::int32_t cell, int slot, std::uint32_t mask, int separate) {
  ps_clock();
  term = DB_ABS(term);
  if (term <= 1 || !ps_is_type(term, DBRT_PTERM) || (ps_flags(term) & PS_PROCESSED)) return;
  ps_flags(term) |= PS_PROCESSED;
  std::int32_t* f = ps_pt_factors(term);
  int count = db_rec<db_pterm>(term)->count - 1;
  for (int i = 0; f[i] != 0; ++i) {
    std::int32_t a = DB_ABS(f[i]);
    int sign = f[i] < 0 ? -1 : 1;
    int type = ps_type(a);
    if (a == 1 || type == DBRT_RDF) continue;
    if (type == DBRT_PTERM) {
      ps_process_factor(a, 0, slot, mask, separate);
      continue;
    }
    if (!ps_primitive_type(a)) {
      ps_handle_error(PS_I_BAD_FACTOR, term);
      continue;
    }
    std::int32_t r = ps_group_rdf(a, 1);
    if (type == DBRT_GLOBAL && i == 0 && count == 1 && DB_ABS(r) >= DB_FIRST_ID && ps_rdf(r)->pin_id != 0)
      ps_flags(term) |= PS_GLOBAL_TERM;
    f = ps_pt_factors(term);
    if (cell != 0 && ps_rdf(cell)->reg_id == a)
      f[i] = feedback_factor(cell, a, sign);
    else
      f[i] = sign * r;
  }
}
