// Routing logic cells: the mechanics every insertion shares.  A new
// logic-cell record is made after a cell (it takes over the cell's fan-out),
// in front of a cell's first data input, or as a copy of a register; the
// equations of the cells that now read it are rewritten, global-signal
// flags the fan-outs lose are dropped, and the new cell is named after its
// source so that the next compilation can find it again in the project's
// assignments.  The fitter's cell model sees the new records when it is
// next built from the database.

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_style.h"
#include "logsyn/ls.h"

std::int32_t fit_gnd_eq = 0, fit_vcc_eq = 0;

namespace {

constexpr const char* kSlotNames[FIT_SLOTS + 1] = {"in1",   "in2",  "clk",   "clr",   "pre", "clken",
                                                   "adata", "aload", "sclr", "sload", "oe",  "out"};
constexpr std::uint32_t kTracing = 0x1;
constexpr std::uint32_t kRoutingBits = RDFMC | RDFCOM | RDFAUTO;  // 0x1050
constexpr int kSoft = DBRT_SOFT;

// A PTERM or DB_EQUATION of one entry (count 2: the entry and the closing 0).
std::int32_t one_entry_record(std::int32_t type, std::size_t head, std::int32_t entry) {
  const std::int32_t id = db_malloc_record(type, static_cast<std::uint32_t>(head + 2 * sizeof(std::int32_t)));
  if (id == 0) return 0;
  // Both record kinds keep their count in the first word after the header.
  auto* count = reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(db_ptr(id)) + sizeof(db_record));
  *count = 2;
  reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(db_ptr(id)) + head)[0] = entry;
  return id;
}

void debug_insertion(bool duplicate, std::int32_t id, int position, const char* name) {
  fit_vdebug("%s LCELL (rdf_id=%d) %s cell '%s'", duplicate ? "Duplicated" : "Inserted", id,
             position == FIT_LCELL_BEFORE ? "before" : "after", name);
}

// Rewrites one equation of the target (copying it first when asked); the
// equation id to keep in the target's slot.
std::int32_t substitute_in_equation(std::int32_t eq, std::int32_t new_id, std::int32_t old_id, bool copy) {
  if (copy) {
    if (!fit_rdf_found_in_eq(old_id, eq, 1)) return eq;
    eq = db_duplicate_records(eq, 1);
    if (eq == 0) return 0;
  }
  auto* e = db_rec<db_db_equation>(eq);
  std::int32_t* terms = db_tail<std::int32_t>(e);
  for (int k = 0; k + 1 < e->count; ++k) {
    std::int32_t term = DB_ABS(terms[k]);
    if (term == 0) continue;
    if (copy) {
      if (!fit_rdf_found_in_pterm(old_id, term, 1)) continue;
      const std::int32_t copied = db_duplicate_records(term, 1);
      if (copied == 0) continue;
      terms[k] = terms[k] < 0 ? -copied : copied;
      term = copied;
    }
    fit_clear_tracing_flag_pterm(term);
    fit_modify_pterm(term, new_id, old_id);
    fit_clear_tracing_flag_pterm(term);
  }
  return eq;
}

void substitute_in_record(std::int32_t new_id, std::int32_t old_id, std::int32_t target, bool copy) {
  db_rdf* t = fit_rdf(target);
  for (std::int32_t& input : t->lut_inputs)
    if (input == old_id) input = new_id;
  if (t->ram_rdf != 0 && fit_is_record(t->ram_rdf, DBRT_RDF_RAM)) {
    for (std::int32_t& eq : db_rec<db_rdf_ram>(t->ram_rdf)->source_eqs)
      if (fit_is_record(eq, DBRT_DB_EQUATION)) eq = substitute_in_equation(eq, new_id, old_id, copy);
  } else {
    for (std::int32_t& eq : t->input_eqs)
      if (fit_is_record(eq, DBRT_DB_EQUATION)) eq = substitute_in_equation(eq, new_id, old_id, copy);
  }
  db_rdf* n = fit_rdf(new_id);
  if (n->original_id == 0) n->original_id = old_id;
}

// Appends the suffix when the name field has room for it; a name that
// would not fit is left as it was, and the cell cannot be found again.
void append_suffix(db_rdf* cell, std::int32_t id, const char* suffix) {
  const std::size_t used = strnlen(cell->auto_pin_name, sizeof cell->auto_pin_name);
  if (used + std::strlen(suffix) >= sizeof cell->auto_pin_name) {
    fit_warn_user(nullptr, FIT_W_TEXT,
                  fit_debug_vmsg("Inserted logic cell (rdf_id=%d) cannot be back-annotated: its name '%.*s%s' "
                                 "is longer than %d characters",
                                 id, static_cast<int>(used), cell->auto_pin_name, suffix,
                                 static_cast<int>(sizeof cell->auto_pin_name) - 1));
    return;
  }
  std::memcpy(cell->auto_pin_name + used, suffix, std::strlen(suffix) + 1);
  cell->more_bits |= DB_RDF_AUTO_PIN_NAME_SUFFIX;
}

}  // namespace

void fit_warn_user(const fit_cell* located, msg_id id, ...) {
  const int saved = fit_print_flag;
  fit_print_flag = 1;
  if (located != nullptr) fit_locate_pin_assignment(located);
  va_list args;
  va_start(args, id);
  fit_vmsg(id, args);
  va_end(args);
  fit_print_flag = saved;
}

int fit_rdf_lcell_field(const db_rdf* r, int shift) { return static_cast<int>((r->mode_bits >> shift) & 3u); }

void fit_rdf_set_lcell_field(db_rdf* r, int shift, int value) {
  r->mode_bits = (r->mode_bits & ~(3u << shift)) | (static_cast<std::uint32_t>(value & 3) << shift);
}

int fit_part_turbo_bit(std::uint32_t source_bits, const db_rdf* source, std::uint32_t pin_bits) {
  if (!(source_bits & pin_bits)) return (source->mode_bits & DB_RDF_TURBO_BIT) ? 1 : 0;
  int option = ge_get_db_value_in_at_struct(GE_AT_TURBO_BIT, &db_rec<db_part>(fit_part_record_id)->attributes);
  // A chip that does not set the option itself has the project's value
  // (its default style's, by family).
  if (option == 2) option = db_get_synthesis_option(fit_part_record_id, GE_AT_TURBO_BIT, 0);
  if (option == 0) return 1;
  if (option != 1) fit_internal(FIT_I_BAD_OPTION, "TURBO");
  return 0;
}

void fit_rdf_set_turbo(db_rdf* r, int on) {
  if (on) {
    r->mode_bits |= DB_RDF_TURBO_BIT;
  } else {
    r->mode_bits &= ~DB_RDF_TURBO_BIT;
  }
}

void fit_name_routing_cell(std::int32_t source, std::int32_t cell, int slot, int number, int inverted, char* name) {
  db_rdf* s = fit_rdf(source);
  db_rdf* n = fit_rdf(cell);
  name[0] = '\0';
  if (s->reg_id != 0) {
    n->reg_id = s->reg_id;
    n->reg_sfx = s->reg_sfx;
    db_get_rdf_hpath(name, source, 3);
  } else if (s->pin_id != 0) {
    n->reg_id = s->pin_id;
    db_get_rdf_hpath(name, source, 1);
  } else if (s->auto_pin_name[0] != '\0') {
    std::memcpy(n->auto_pin_name, s->auto_pin_name, sizeof n->auto_pin_name);
  }
  fit_name_lcell_for_back_annotation(source, cell, slot, number, inverted);
}

void fit_init_vcc_gnd_eq() {
  if (ls_get_db_id(DBRT_DB_EQUATION, 1) == 0) ls_setup_vcc_gnd_equ_pt(0);  // a stage that ran alone
  fit_gnd_eq = ls_get_db_id(DBRT_DB_EQUATION, -1);
  fit_vcc_eq = ls_get_db_id(DBRT_DB_EQUATION, 1);
}

void fit_init_routing_lcells() {
  fit_init_vcc_gnd_eq();
  db_clear_all_flags(FIT_DB_CREATED_BY_FIT);
}

std::int32_t fit_make_equation(std::int32_t literal) {
  const std::int32_t term = one_entry_record(DBRT_PTERM, sizeof(db_pterm), literal);
  if (term == 0) return 0;
  return one_entry_record(DBRT_DB_EQUATION, sizeof(db_db_equation), term);
}

namespace {

// The new record: a copy of the source register, or a buffer cell.
std::int32_t new_routing_record(std::int32_t source, bool copy) {
  const std::int32_t id = copy ? db_duplicate_records(source, 1) : db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  if (id == 0) return 0;
  db_rdf* n = fit_rdf(id);
  if (copy) {
    n->clique = n->pin = n->mc = n->lab = n->row = n->column = 0;
    n->userpin = n->userlab = n->userrow = n->usercolumn = 0;
    n->Assign = n->Assign_index = 0;
    n->mode_bits &= ~DB_RDF_PACKED_LOCAL;
    n->packed_dual = n->temp_id = 0;
  } else {
    n->rdf_bits = kRoutingBits;
    n->resource = kSoft;
    n->input_eqs[1] = n->input_eqs[10] = fit_gnd_eq;
    n->mode_bits |= fit_rdf(source)->mode_bits & DB_RDF_SLOW_SLEW;
  }
  const db_rdf* s = fit_rdf(source);
  n->h.flags |= FIT_DB_CREATED_BY_FIT;
  n->part = fit_part_record_id;
  n->mode_bits |= DB_RDF_ROUTING_CELL;
  fit_rdf_set_turbo(n, fit_part_turbo_bit(s->rdf_bits, s, RDFPIN | RDFOUT | RDFINP));
  return id;
}

// The new cell reads the source, whose fan-outs the caller moves to it.
void wire_after(std::int32_t source, std::int32_t id) {
  const std::int32_t in1 = fit_make_equation(source);
  db_rdf* n = fit_rdf(id);
  n->input_eqs[0] = in1;
  if (fit_hdr().LUTInputs > 0) {
    n->lut_inputs[3] = source;
    n->lut_mask = 0xFF00;
  }
}

// The new cell takes the positive driver of the source's first input; the
// source reads the new cell with the driver's sign.
void wire_before(std::int32_t source, std::int32_t id) {
  const std::int32_t t = Fit_Trivial_Source(fit_rdf(source)->input_eqs[0]);
  const std::int32_t driver = DB_ABS(t);
  if (driver != DB_VCC_ID && !fit_is_rdf(driver))
    fit_internal(FIT_I_ASSERT, "icell_rdf == DB_VCC_ID || DB_RECORD_TYPE(icell_rdf) == DBRT_RDF", __LINE__,
                 fit_source_name(__FILE__));
  db_rdf* s = fit_rdf(source);
  s->original_id = s->input_eqs[0];
  // A constant source (an output pin of VCC or GND) is a cell of no input
  // whose table holds the constant, which the pin takes as it is (a pin
  // inverts nothing).
  const bool constant = driver == DB_VCC_ID;
  const std::int32_t in1 = fit_make_equation(constant ? t : driver);
  db_rdf* n = fit_rdf(id);
  n->input_eqs[0] = in1;
  n->lut_inputs[3] = constant ? 0 : driver;
  n->lut_mask = !constant ? 0xFF00 : t < 0 ? 0x0000 : 0xFFFF;
  const std::int32_t source_in1 = fit_make_equation(t < 0 && !constant ? -id : id);
  s = fit_rdf(source);
  s->input_eqs[0] = source_in1;
  for (std::int32_t& input : s->lut_inputs)
    if (input == driver) input = id;
}

}  // namespace

std::int32_t fit_create_routing_rdf(std::int32_t source, int position, int duplicate, int number) {
  const bool copy = duplicate && position == FIT_LCELL_AFTER;
  const std::int32_t id = new_routing_record(source, copy);
  if (id == 0) return 0;
  char name[1025];
  fit_name_routing_cell(source, id, position == FIT_LCELL_BEFORE ? 0 : FIT_SLOTS, number, 0, name);
  fit_partitioner().fit_add_auto_lcell(1);
  if (copy) {
    fit_substitute_routing_rdf(id, source, id, 1, 1);
  } else if (position == FIT_LCELL_AFTER) {
    wire_after(source, id);
  } else {
    wire_before(source, id);
  }
  debug_insertion(copy, id, position, name);
  return id;
}

int fit_insert_constant_output_cells() {
  if (!fit_is_loom() && !fit_is_weave()) return 0;
  int made = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const std::int32_t rdf = (*p)->rdf_id;
    db_rdf* r = fit_rdf(rdf);
    if (!(r->rdf_bits & RDFOUT) || (r->rdf_bits & RDFINP) || (r->mode_bits & DB_RDF_WAS_BEFORE)) continue;
    if (DB_ABS(Fit_Trivial_Source(r->input_eqs[0])) != DB_VCC_ID) continue;
    // Only a pin that always drives its constant: an output enable (a
    // tri-state or open-drain pin of constant data) is the pin's own rule.
    const std::int32_t enable = r->input_eqs[10] != 0 ? Fit_Trivial_Source(r->input_eqs[10]) : DB_VCC_ID;
    if (enable != DB_VCC_ID) continue;
    r->mode_bits |= DB_RDF_WAS_BEFORE;
    if (fit_rdf_lcell_field(r, DB_RDF_LCELL_INSERT_BEFORE_SHIFT) == 0)
      fit_rdf_set_lcell_field(r, DB_RDF_LCELL_INSERT_BEFORE_SHIFT, FIT_LCELL_BY_FITTER);
    made += fit_create_routing_rdf(rdf, FIT_LCELL_BEFORE, 0, 0) != 0 ? 1 : 0;
  }
  return made;
}

namespace {

// The global clock pins whose registers a relay now clocks through the
// array, with whether the relay was made for the output enables the pin
// also drives; told once when the chip fits.
std::vector<std::pair<std::int32_t, bool>> relayed_global_clocks;

void note_relayed_global_clock(std::int32_t pin, bool enables) {
  for (const auto& [p, e] : relayed_global_clocks)
    if (p == pin) return;
  relayed_global_clocks.emplace_back(pin, enables);
}

// A cell that reads its own output is one of its own fan-outs, so the
// routing cell after it took over those reads too.  Where a slot of the
// macrocell may name only the cell itself (the inverse slot of a Barrow
// toggle), the slot reads the cell again: the routing cell is a buffer of
// it, so the logic is the same, and the form is one the part can build.
void keep_own_feedback_forms(std::int32_t rdf, std::int32_t made) {
  for (int k = 0; k < FIT_SLOTS; ++k) {
    const std::int32_t eq = fit_rdf(rdf)->input_eqs[k];
    const std::int32_t literal = eq != 0 ? fit_eq_single_literal(eq) : 0;
    if (literal != made && literal != -made) continue;
    const int form = fit_sec_sig(k, FIT_SEC_FORM_MASK);
    if (form == 1 || db_does_eq_match_mask(&fit_ddf, rdf, k, static_cast<unsigned>(form))) continue;
    const std::int32_t own = fit_make_equation(literal > 0 ? rdf : -rdf);
    if (own != 0) fit_rdf(rdf)->input_eqs[k] = own;
  }
}

}  // namespace

std::int32_t fit_create_routing_cell(std::int32_t rdf, int kind) {
  db_rdf* r = fit_rdf(rdf);
  fit_cell* source = fit_cell_of_rdf(rdf);
  std::int32_t made = 0;
  if (kind == FIT_LCELL_AFTER || kind == FIT_LCELL_BOTH) {
    if (fit_rdf_lcell_field(r, DB_RDF_LCELL_INSERT_AFTER_SHIFT) == 0)
      fit_rdf_set_lcell_field(r, DB_RDF_LCELL_INSERT_AFTER_SHIFT, FIT_LCELL_BY_FITTER);
    if (!(r->mode_bits & DB_RDF_WAS_AFTER)) {
      r->mode_bits |= DB_RDF_WAS_AFTER;
      made = fit_create_routing_rdf(rdf, FIT_LCELL_AFTER, 0, 0);
      if (made != 0 && source != nullptr) {
        for (fit_cell** o = source->olist; o != nullptr && *o != nullptr; ++o)
          fit_substitute_routing_rdf(made, rdf, (*o)->rdf_id, 0, 1);
        const bool enables =
            (fit_rdf(rdf)->mode_bits & DB_RDF_OE_SOURCE) != 0 || (source->rdfbits & RDFGLOE_SOURCE) != 0;
        for (fit_cell** o = source->direct_olist; o != nullptr && *o != nullptr; ++o) {
          fit_substitute_routing_rdf(made, rdf, (*o)->rdf_id, 0, 1);
          if (fit_correct_global_flags(*o, made)) note_relayed_global_clock(rdf, enables);
        }
        keep_own_feedback_forms(rdf, made);
      }
      r = fit_rdf(rdf);
      if (made != 0 && (r->mode_bits & DB_RDF_OE_SOURCE)) {
        r->mode_bits &= ~DB_RDF_OE_SOURCE;
        fit_rdf(made)->mode_bits |= DB_RDF_OE_SOURCE;
      }
    }
  }
  if (kind == FIT_LCELL_BEFORE || kind == FIT_LCELL_BOTH) {
    r = fit_rdf(rdf);
    if (fit_rdf_lcell_field(r, DB_RDF_LCELL_INSERT_BEFORE_SHIFT) == 0)
      fit_rdf_set_lcell_field(r, DB_RDF_LCELL_INSERT_BEFORE_SHIFT, FIT_LCELL_BY_FITTER);
    if (!(r->mode_bits & DB_RDF_WAS_BEFORE) && Fit_Trivial_Source(r->input_eqs[0]) != DB_VCC_ID) {
      r->mode_bits |= DB_RDF_WAS_BEFORE;
      made = fit_create_routing_rdf(rdf, FIT_LCELL_BEFORE, 0, 0);
    }
  }
  return made;
}

void fit_substitute_routing_rdf(std::int32_t new_id, std::int32_t old_id, std::int32_t target, int copy, int follow) {
  substitute_in_record(new_id, old_id, target, copy != 0);
  if (!follow) return;
  const db_rdf* t = fit_rdf(target);
  const std::int32_t carry = t->dual_carry_id, packed = t->packed_dual;
  if (carry != 0 && fit_is_rdf(carry)) substitute_in_record(new_id, old_id, carry, copy != 0);
  if (packed != 0 && fit_is_rdf(packed)) substitute_in_record(new_id, old_id, packed, copy != 0);
}

void fit_modify_pterm(std::int32_t term, std::int32_t new_id, std::int32_t old_id) {
  auto* p = db_rec<db_pterm>(term);
  if (p->h.flags & kTracing) return;
  p->h.flags |= kTracing;
  std::int32_t* factors = db_tail<std::int32_t>(p);
  for (int k = 0; k < p->count; ++k) {
    const std::int32_t f = factors[k];
    const std::int32_t v = DB_ABS(f);
    if (v == 0 || v == DB_VCC_ID) continue;
    if (fit_is_rdf(v)) {
      if (v == old_id) factors[k] = f < 0 ? -new_id : new_id;
    } else if (fit_is_record(v, DBRT_PTERM)) {
      fit_modify_pterm(v, new_id, old_id);
    } else {
      fit_internal(FIT_I_UNEXPECTED, fit_source_name(__FILE__), __LINE__);
    }
  }
}

void fit_clear_tracing_flag_pterm(std::int32_t term) {
  auto* p = db_rec<db_pterm>(term);
  p->h.flags &= ~kTracing;
  const std::int32_t* factors = db_tail<std::int32_t>(p);
  for (int k = 0; k < p->count; ++k) {
    const std::int32_t v = DB_ABS(factors[k]);
    if (v > DB_VCC_ID && fit_is_record(v, DBRT_PTERM) && (db_ptr(v)->flags & kTracing)) fit_clear_tracing_flag_pterm(v);
  }
}

void fit_forget_relayed_global_clocks() { relayed_global_clocks.clear(); }

void fit_tell_relayed_global_clocks() {
  for (const auto& [pin, enables] : relayed_global_clocks) {
    const fit_cell* c = fit_cell_of_rdf(pin);
    const std::string name = c != nullptr ? fit_shown_name(c) : std::string();
    fit_locate(pin);
    fit_msg(FIT_W_GLOBAL_CLOCK_RELAYED, name.c_str(),
            enables ? "it also enables outputs, which it reaches through that cell"
                    : "the fitter relays it through that cell to reach the part's lines");
  }
  relayed_global_clocks.clear();
}

bool fit_correct_global_flags(fit_cell* cell, std::int32_t new_id) {
  bool clock_relayed = false;
  struct Rule {
    std::uint32_t flag;
    int slot;
    std::uint32_t added;
  };
  static constexpr Rule kRules[] = {
      {RDFSYN, 2, RDFASY}, {RDFGLOE_CELL, 10, 0}, {RDFGLCLR_CELL, 3, 0}, {RDFGLALOAD_CELL, 7, 0}};
  db_rdf* r = fit_rdf(cell->rdf_id);
  for (const Rule& rule : kRules) {
    if (!(cell->rdfbits & rule.flag) || !fit_rdf1_feeds_eq_of_rdf2(new_id, cell->rdf_id, rule.slot, 1)) continue;
    // A clear that the macrocell takes inverted from its term but not from
    // the global pin (or the other way round) holds the global's form: the
    // term takes its complement.
    const bool flip = rule.flag == RDFGLCLR_CELL &&
                      ge_force_invert_opp_sense(&fit_ddf, static_cast<int>(r->rdf_bits), rule.slot,
                                                static_cast<int>(RDFGLCLR_CELL)) != 0;
    clock_relayed = clock_relayed || rule.flag == RDFSYN;
    cell->rdfbits = (cell->rdfbits & ~rule.flag) | rule.added;
    r->rdf_bits = (r->rdf_bits & ~rule.flag) | rule.added;
    if (flip) {
      const std::int32_t literal = Fit_Trivial_Source(r->input_eqs[rule.slot]);
      if (DB_ABS(literal) > 1) {
        const std::int32_t complement = fit_make_equation(-literal);
        fit_rdf(cell->rdf_id)->input_eqs[rule.slot] = complement;
      }
      r = fit_rdf(cell->rdf_id);
    }
  }
  return clock_relayed;
}

void fit_name_lcell_for_back_annotation(std::int32_t source, std::int32_t cell, int slot, int number, int inverted) {
  const db_rdf* s = fit_rdf(source);
  const std::int32_t node = s->reg_id != 0 ? s->reg_id : s->pin_id;
  if (node == 0) {
    fit_vdebug("Can't name newly inserted lcell (rdf=%d, src=%d)for back-annotation", cell, source);
    return;
  }
  db_rdf* n = fit_rdf(cell);
  const bool user = db_get_synthesis_option(node, GE_AT_INSERT_ADDITIONAL_LOGIC_CELL, 1) == 0 ||
                    (fit_rdf_lcell_field(s, DB_RDF_LCELL_INSERT_AFTER_SHIFT) & FIT_LCELL_BY_USER) != 0;
  if (user) {
    std::snprintf(n->auto_pin_name, sizeof n->auto_pin_name, "~user~out");
    n->more_bits |= DB_RDF_AUTO_PIN_NAME_SUFFIX;
    return;
  }
  char suffix[32];
  char slot_name[8] = "";
  fit_get_rdf_input_equation_name(slot_name, slot);
  if (number != 0) {
    std::snprintf(suffix, sizeof suffix, "~fit~%s%s%d", inverted ? "n" : "", slot_name, number);
  } else {
    std::snprintf(suffix, sizeof suffix, "~fit~%s%s", inverted ? "n" : "", slot_name);
  }
  append_suffix(n, cell, suffix);
}

void fit_get_rdf_input_equation_name(char* buffer, int slot) {
  if (slot < 0 || slot > FIT_SLOTS) return;
  std::strcpy(buffer, kSlotNames[slot]);
}

int fit_get_rdf_input_equation_index(const char* name) {
  for (int slot = 0; slot <= FIT_SLOTS; ++slot)
    if (std::strcmp(name, kSlotNames[slot]) == 0) return slot;
  return -1;
}
