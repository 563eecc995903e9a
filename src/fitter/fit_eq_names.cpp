// Printed names of the network listing: every signal of a chip (cells,
// equations, shareable expanders, constants) gets one name, formed once and
// kept in two small caches so that it reads the same everywhere in one
// report or one text design output.  In TDO mode hierarchical names are
// flattened and names holding "-" are quoted, so the output is valid OHDL.

#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "fitter/fit_report.h"
#include "genlib/ge_devname.h"

// Turns record ids into printed text: Fit_Print_ID_Name puts a polarity character before a
// numbered equation or expander name, or before the name rdf_signal_name picks for a cell.
// Register names come from the hierarchical path or, where that will not serve, from the cell's
// location, and are then flattened and quoted. Finished text goes into the caches, which do not
// record the mode it was formed in, so they need clearing when fit_write_tdo,
// fit_print_full_equations or the placement changes. The current cell and equation must be set
// before printing, since they decide whether a carry equation is being named.
int fit_write_tdo = 0;
int Equation_Count = 0, Expander_Count = 0;
std::int32_t fit_current_rdf = 0;
int fit_current_eqn = 0;
int fit_carry_eqn_num = 0;

namespace {

constexpr std::uint32_t kCacheSlots = 701;

// A direct-mapped cache: a slot holds one id and its text; a new name
// replaces whatever the slot held.
struct name_cache {
  std::array<std::int32_t, kCacheSlots> ids{};
  std::array<std::string, kCacheSlots> texts;

  // The unsigned cast keeps the remainder in range for negative ids. Id 5 goes to slot 5 and id -5
  // to slot 577, so both polarities of a signal have entries of their own; ids 5 and 706 share a
  // slot and evict each other.
  static std::size_t slot(std::int32_t id) { return static_cast<std::uint32_t>(id) % kCacheSlots; }
  void clear() {
    ids.fill(0);
    // Swapping with an empty string gives the text's storage back, which assigning an empty text
    // need not do.
    for (std::string& t : texts) std::string().swap(t);
  }
  void set(const char* name, std::int32_t id) {
    ids[slot(id)] = id;
    texts[slot(id)] = name;
  }
  int get(char* out, std::int32_t id) const {
    // Id 0 marks an empty slot, so it must never count as a hit. On a miss the caller's buffer is
    // left untouched.
    if (id == 0 || ids[slot(id)] != id) return 0;
    std::snprintf(out, FIT_NAME_SIZE, "%s", texts[slot(id)].c_str());
    return 1;
  }
};

name_cache& string_cache() {
  static name_cache c;
  return c;
}
name_cache& reg_string_cache() {
  static name_cache c;
  return c;
}

// Every name buffer handed to these functions must hold FIT_NAME_SIZE bytes; longer text is cut.
void copy_name(char* out, const char* text) { std::snprintf(out, FIT_NAME_SIZE, "%s", text); }

bool is_type(std::int32_t id, std::int32_t type) { return fit_is_record(id, type); }

// The smallest RDF id of the cell's ring of synonyms (the cell included).
std::int32_t smallest_in_ring(std::int32_t rdf) {
  // Links may be negative, so ids are compared by magnitude. A ring 30, 12, 25 yields 12 from
  // whichever member the walk starts, which gives all synonyms the same generated name. The guard
  // ends a walk over links that never lead back to the start.
  std::int32_t low = DB_ABS(rdf);
  std::int32_t r = fit_rpt_rdf(rdf)->pin_next;
  for (int guard = 0; r != 0 && DB_ABS(r) != DB_ABS(rdf) && fit_is_rdf(r) && guard < 100000; ++guard) {
    if (DB_ABS(r) < low) low = DB_ABS(r);
    r = fit_rpt_rdf(r)->pin_next;
  }
  return low;
}

// 1 when the cell and every other cell of its ring are pins the partitioner made.
bool ring_all_mpp_created(std::int32_t rdf) {
  if (!fit_rdf_mode(rdf, DB_RDF_MPP_CREATED_PIN)) return false;
  std::int32_t r = fit_rpt_rdf(rdf)->pin_next;
  for (int guard = 0; r != 0 && DB_ABS(r) != DB_ABS(rdf) && fit_is_rdf(r) && guard < 100000; ++guard) {
    if (!fit_rdf_mode(r, DB_RDF_MPP_CREATED_PIN)) return false;
    r = fit_rpt_rdf(r)->pin_next;
  }
  return true;
}

}  // namespace

char* fit_rdf_hpath(char* out, std::int32_t rdf, int kind) {
  out[0] = '\0';
  const db_rdf* r = fit_rpt_rdf(rdf);
  const std::int32_t primitive = kind == 1 ? r->pin_id : r->reg_id;
  // Kind 1 asks for the pin's name, the other kinds for the register's. An empty result tells the
  // caller to form a name by other means.
  if (r->auto_pin_name[0] == '\0' && primitive == 0) return out;  // a cell without a design name
  return db_get_rdf_hpath(out, DB_ABS(rdf), kind);
}

namespace {

// The pin name of a cell: its kind-1 hierarchical name in the mode's form.
char* pin_name_of(char* out, std::int32_t rdf) {
  out[0] = '\0';
  fit_rdf_hpath(out, rdf, 1);
  fit_flatten_hpath(out, rdf);
  // Quoting comes after flattening: flattening looks at the first character, which a quote would
  // hide, and its ~PIN suffix has to end up inside the quotes.
  return fit_quote_name_if_needed(out);
}

bool has_placement_chars(const char* name) { return std::strpbrk(name, "|:.") != nullptr; }

// The constant that keeps a cell's output enabled.
std::int32_t enabling_constant(std::int32_t rdf) {
  // Where the device inverts slot 10, the output enable, GND is the value that enables the output.
  return ge_force_invert(&fit_ddf, static_cast<int>(fit_rpt_rdf(rdf)->rdf_bits), 10) ? DB_GND_ID : DB_VCC_ID;
}

// The name of a cell as a signal; *inverted toggles where the cell holds its node inverted.
void rdf_signal_name(char* name, std::int32_t rdf, bool* inverted) {
  const db_rdf* r = fit_rpt_rdf(rdf);
  const std::uint32_t b = r->rdf_bits;
  // Only the register name takes RDFWLINV into account; a pin name leaves the polarity as it came.
  // A negative id of a cell with RDFWLINV therefore prints without the exclamation mark, as the
  // two inversions cancel.
  auto register_name = [&] {
    fit_sprint_reg_id_of_rdf(name, rdf);
    if (b & RDFWLINV) *inverted = !*inverted;
  };
  if (b & RDFPERIPH) {
    if (!(b & RDFOUT) || (r->mode_bits & DB_RDF_PERIPH_FBK) || fit_mask_any(0x42000000))
      register_name();
    else
      pin_name_of(name, rdf);
  } else if ((b & RDFINP) || ((b & RDFOUT) && (b & RDFIO))) {
    pin_name_of(name, rdf);
  } else if ((b & RDFOUT) && Fit_Trivial_Source(r->input_eqs[10]) == enabling_constant(rdf) && r->dualio_id == 0) {
    // An output that is always enabled and has no dualio_id carries the same signal as its pin, so
    // the pin's name can stand for it. With any other enable the choice falls through to the RAM
    // or register name.
    pin_name_of(name, rdf);
  } else if (r->ram_rdf != 0) {
    std::snprintf(name, FIT_NAME_SIZE, "_%s", ge_ec_assign_string_of_vpin(&fit_ddf, r->pin));
  } else {
    register_name();
  }
}

}  // namespace

// ---- Caches ----------------------------------------------------------------------------------

void fit_init_fiteq2_caches() {
  // Only the texts go. Equation_Count, Expander_Count and the index stored in each record stay, so
  // a signal numbered before keeps its number when its name is formed again.
  string_cache().clear();
  reg_string_cache().clear();
}

void fit_clean_up_fiteq2_caches() { fit_init_fiteq2_caches(); }

void fit_set_string_for_id(const char* name, std::int32_t id) { string_cache().set(name, id); }
int fit_get_string_for_id(char* out, std::int32_t id) { return string_cache().get(out, id); }
void fit_set_reg_string_for_id(const char* name, std::int32_t rdf) { reg_string_cache().set(name, rdf); }
int fit_get_reg_string_for_id(char* out, std::int32_t rdf) { return reg_string_cache().get(out, rdf); }

// ---- Printed names -------------------------------------------------------------------------------

char* Fit_Print_ID_Name(char* out, std::int32_t id) {
  // In this state an equation's name depends on the cell being printed and not on the id alone, so
  // the cache is neither read nor filled.
  const bool carry = fit_current_eqn == 0 && fit_current_rdf != 0 && fit_rdf_has_carry_eq(fit_current_rdf);
  out[0] = '\0';
  if (id == 0) return out;
  if (!carry && fit_get_string_for_id(out, id)) return out;
  if (id == DB_VCC_ID || id == DB_GND_ID) {
    // The leading blank holds the place of the inversion mark, as in the other names.
    copy_name(out, id == DB_VCC_ID ? " VCC" : " GND");
    return out;
  }
  std::int32_t a = id;
  // A positive product term with index 3 thus prints as "!_X003".
  if (is_type(a, DBRT_PTERM)) a = -a;  // an expander's output is the complement of its product
  bool inverted = a < 0;
  a = DB_ABS(a);
  char name[FIT_NAME_SIZE] = "";
  if (is_type(a, DBRT_DB_EQUATION)) {
    int number;
    if (!carry) {
      auto* e = db_rec<db_db_equation>(a);
      // The number is kept in the record, so a name evicted from the cache is rebuilt the same.
      if (e->index == 0) e->index = ++Equation_Count;
      number = e->index;
    } else {
      // The carry equation draws from the same counter as ordinary equations, so their numbers
      // cannot collide. While fit_carry_eqn_num is nonzero, it is used again instead of a new
      // number.
      if (fit_carry_eqn_num == 0) fit_carry_eqn_num = ++Equation_Count;
      number = fit_carry_eqn_num;
    }
    std::snprintf(name, sizeof name, "_EQ%03d", number);
  } else if (is_type(a, DBRT_PTERM)) {
    auto* p = db_rec<db_pterm>(a);
    if (p->index == 0) p->index = ++Expander_Count;
    std::snprintf(name, sizeof name, "_X%03d", p->index);
  } else if (is_type(a, DBRT_RDF)) {
    rdf_signal_name(name, a, &inverted);
  } else {
    std::snprintf(name, sizeof name, "?%03d", a);
  }
  std::snprintf(out, FIT_NAME_SIZE, "%c%.1023s", inverted ? '!' : ' ', name);
  if (!carry) fit_set_string_for_id(out, id);
  return out;
}

char* fit_sprint_reg_id_of_rdf(char* out, std::int32_t rdf) {
  out[0] = '\0';
  rdf = DB_ABS(rdf);
  if (rdf == 0 || fit_get_reg_string_for_id(out, rdf)) return out;
  const db_rdf* r = fit_rpt_rdf(rdf);
  if (r->reg_id != 0)
    fit_rdf_hpath(out, rdf, 3);
  else
    copy_name(out, r->auto_pin_name);
  if (out[0] == '\0' && (r->rdf_bits & RDFPERIPH)) {
    if (r->pin != 0)
      std::snprintf(out, FIT_NAME_SIZE, "_IOC_%s", fit_pin_name(r->pin));
    else
      std::snprintf(out, FIT_NAME_SIZE, "_IOC_%03d", r->temp_id);
  }
  // The location replaces whatever name was found when the cell has no register id, when its
  // register id is marked as a duplicate and would name two cells alike, when RDFAUTO is set, or
  // when a short listing would show a hierarchical name. Outside full equations "|ctl|q" becomes,
  // for example, "_LC012".
  const bool placement = r->reg_id == 0 || (r->more_bits & DB_RDF_DUP_REG_ID) || (r->rdf_bits & RDFAUTO) ||
                         (!fit_print_full_equations && has_placement_chars(out));
  if (placement) fit_sprintf_placement_of_rdf(out, rdf);
  fit_flatten_hpath(out, rdf);
  fit_quote_name_if_needed(out);
  fit_set_reg_string_for_id(out, rdf);
  return out;
}

char* fit_sprintf_placement_of_rdf(char* out, std::int32_t rdf) {
  const db_rdf* r = fit_rpt_rdf(rdf);
  const std::uint32_t b = r->rdf_bits;
  const bool periph = (b & RDFPERIPH) != 0;
  const bool ram = r->ram_rdf != 0;
  // A cell without a location is named by its temp_id; peripheral cells and RAM cells with a pin
  // are handled further down.
  if (r->mc == 0 && !periph && !(ram && r->pin != 0)) {
    std::snprintf(out, FIT_NAME_SIZE, "_N%03d", r->temp_id);
  } else if (ge_ddf_is_array(&fit_ddf)) {
    if (periph) {
      if (r->pin != 0)
        std::snprintf(out, FIT_NAME_SIZE, "_IOC_%s", fit_pin_name(r->pin));
      else
        std::snprintf(out, FIT_NAME_SIZE, "_IOC_%03d", r->temp_id);
    } else {
      const fit_cell* c = fit_cell_of_rdf(rdf);
      const int v = c != nullptr ? c->pin : r->pin;
      if (v == 0)
        std::snprintf(out, FIT_NAME_SIZE, "_N%03d", r->temp_id);
      else
        std::snprintf(out, FIT_NAME_SIZE, "_%s",
                      ram ? ge_ec_assign_string_of_vpin(&fit_ddf, v) : ge_lc_assign_string_of_vpin(&fit_ddf, v));
    }
  } else if (periph && fit_mask_any(0x42000000)) {
    if (r->pin != 0)
      std::snprintf(out, FIT_NAME_SIZE, "_IOC_%s", fit_pin_name(r->pin));
    else
      std::snprintf(out, FIT_NAME_SIZE, "_IOC_N_%d", r->temp_id);
  } else {
    std::snprintf(out, FIT_NAME_SIZE, "_LC%03d", r->mc);
  }
  // The location alone cannot tell apart records that share it. With mc 12, packed_dual, RDFSYN
  // and the carry bit, the name becomes "_LC012_REG_CARRY".
  if (r->packed_dual != 0) fit_name_cat(out, (b & (RDFSYN | RDFASY)) ? "_REG" : "_COM");
  if (r->mode_bits & DB_RDF_CARRY) fit_name_cat(out, "_CARRY");
  return out;
}

// ---- Long names ---------------------------------------------------------------------------------

char* fit_get_long_name_rdf(char* out, std::int32_t rdf, int flatten) {
  out[0] = '\0';
  const fit_cell* c = fit_cell_of_rdf(rdf);
  // A reserved cell has no design name, so the result is empty.
  if (c != nullptr && (c->reserved_pin & FIT_RESERVED_CELL)) return out;
  fit_rdf_hpath(out, rdf, (fit_rpt_rdf(rdf)->rdf_bits & RDFPIN) ? 1 : 3);
  if (flatten) fit_flatten_hpath(out, rdf);
  return fit_quote_name_if_needed(out);
}

char* fit_get_long_hpath_name(char* out, std::int32_t rdf) {
  out[0] = '\0';
  const std::int32_t start = DB_ABS(rdf);
  std::int32_t r = start;
  // The first member of the ring with a pin or register id supplies the name, and the pin wins
  // where a member has both. If none has either, the starting cell's automatic name is used. The
  // result is neither flattened nor quoted.
  for (int guard = 0; r != 0 && fit_is_rdf(r) && guard < 100000; ++guard) {
    const db_rdf* p = fit_rpt_rdf(r);
    if (p->pin_id != 0) {
      db_get_rdf_hpath(out, r, (p->mode_bits & DB_RDF_MPP_CREATED_PIN) ? 7 : 4);
      return out;
    }
    if (p->reg_id != 0) {
      db_get_rdf_hpath(out, r, 6);
      return out;
    }
    r = DB_ABS(p->pin_next);
    if (r == start) break;
  }
  copy_name(out, fit_rpt_rdf(start)->auto_pin_name);
  return out;
}

// ---- TDO flattening and quoting -------------------------------------------------------------------

char* fit_flatten_hpath(char* name, std::int32_t rdf) {
  if (!fit_write_tdo || rdf == 0 || !fit_is_rdf(rdf)) return name;
  char* p = name[0] == ' ' ? name + 1 : name;
  const std::size_t room = static_cast<std::size_t>(FIT_NAME_SIZE - (p - name));
  // With 12 as the smallest id of the ring, "|top|a" becomes "_AUTO_00012", and "~PIN5" becomes
  // "_PIN5". A leading blank is kept.
  if (p[0] == '|' || p[0] == ':')
    std::snprintf(p, room, "_AUTO_%05d", smallest_in_ring(rdf));
  else if (std::strncmp(p, "~PIN", 4) == 0)
    p[0] = '_';
  if (ring_all_mpp_created(rdf)) fit_name_cat(name, "~PIN");
  return name;
}

bool fit_is_name_quoted(const char* name) {
  const std::size_t n = std::strlen(name);
  return n > 0 && name[0] == '\'' && name[n - 1] == '\'';
}

char* fit_quote_name_if_needed(char* name) {
  if (!fit_write_tdo) return name;
  const char* p = name[0] == ' ' ? name + 1 : name;
  // A name already in quotes is left alone, so calling this twice adds no second pair.
  if (std::strchr(p, '-') == nullptr || fit_is_name_quoted(p)) return name;
  char quoted[FIT_NAME_SIZE + 2];
  std::snprintf(quoted, sizeof quoted, "'%s'", p);
  copy_name(name, quoted);
  return name;
}

char* fit_unquote_name(char* name) {
  if (!fit_is_name_quoted(name)) return name;
  const std::size_t n = std::strlen(name);
  // A lone quote character counts as quoted; without this case n - 2 would wrap round to a huge
  // length.
  if (n < 2) {
    name[0] = '\0';
    return name;
  }
  std::memmove(name, name + 1, n - 2);
  name[n - 2] = '\0';
  return name;
}

namespace {

bool ends_in_not(const char* name) {
  const std::size_t n = std::strlen(name);
  // At least one character must precede the suffix, so that removing it never leaves an empty
  // name; "a~NOT" qualifies, "~NOT" does not.
  return n >= 5 && std::strcmp(name + n - 4, "~NOT") == 0;
}

}  // namespace

bool fit_is_name_inverted(char* name) {
  const bool quoted = fit_is_name_quoted(name);
  // The closing quote would hide the suffix, so the quotes come off in place during the test; the
  // buffer must be writable.
  fit_unquote_name(name);
  const bool inverted = ends_in_not(name);
  if (quoted) fit_quote_name_if_needed(name);
  return inverted;
}

char* fit_invert_name(char* name) {
  fit_unquote_name(name);
  // Works as a toggle. In TDO mode "'a-b'" becomes "'a-b~NOT'", and a second call gives "'a-b'"
  // back.
  if (ends_in_not(name))
    name[std::strlen(name) - 4] = '\0';
  else
    fit_name_cat(name, "~NOT");
  return fit_quote_name_if_needed(name);
}

char* fit_remove_invert_name(char* name) {
  char copy[FIT_NAME_SIZE];
  // The test runs on a copy, so a name without the suffix stays exactly as it was.
  copy_name(copy, name);
  fit_unquote_name(copy);
  if (ends_in_not(copy)) fit_invert_name(name);
  return name;
}

bool fit_is_equation(const char* name) {
  if (name[0] == ' ' || name[0] == '-') ++name;
  // The tests stop at the first mismatch, so a short name such as "_EQ1" is not read past its end.
  // Longer numbers such as "_EQ1000" pass too.
  return std::strncmp(name, "_EQ", 3) == 0 && std::isdigit(static_cast<unsigned char>(name[3])) &&
         std::isdigit(static_cast<unsigned char>(name[4])) && std::isdigit(static_cast<unsigned char>(name[5]));
}

// ---- Predicates -------------------------------------------------------------------------------------

namespace {

// 1 when |id| is an equation of one product term whose one factor is `constant`.
int is_constant_equation(std::int32_t id, std::int32_t constant) {
  if (id == constant) return 1;
  // An absent id, or a constant other than the one asked for, is answered before any terms are
  // fetched.
  if (id == 0 || DB_ABS(id) == 1) return 0;
  const std::int32_t* terms = nullptr;
  if (fit_eq_terms(DB_ABS(id), &terms) != 1 || terms[0] <= 0) return 0;
  const std::int32_t* factors = nullptr;
  if (fit_pterm_factors(terms[0], &factors) != 1) return 0;
  return factors[0] == constant ? 1 : 0;
}

}  // namespace

int fit_is_eq_vcc(std::int32_t id) { return is_constant_equation(id, DB_VCC_ID); }
int fit_is_eq_gnd(std::int32_t id) { return is_constant_equation(id, DB_GND_ID); }

bool fit_rdf_has_carry_eq(std::int32_t rdf) {
  const db_rdf* r = fit_rpt_rdf(rdf);
  if (r->lender == 0 || !fit_is_rdf(r->lender)) return false;
  const db_rdf* l = fit_rpt_rdf(r->lender);
  // The lender's link may be a carry or a cascade; a cascade bit on either cell rules out carry.
  return l->dual_carry_id != 0 && !(l->mode_bits & DB_RDF_CASCADE) && !(r->mode_bits & DB_RDF_CASCADE);
}

bool fit_cascade_present(std::int32_t rdf) {
  const db_rdf* r = fit_rpt_rdf(rdf);
  return r->lender != 0 && fit_is_rdf(r->lender) && fit_rdf_mode(r->lender, DB_RDF_CASCADE);
}

char* fit_get_cascade_equation_name(char* out, std::int32_t rdf) {
  // The suffix is added after Fit_Print_ID_Name has cached its text, so the cache keeps the plain
  // name: equation 7 gives " _EQ007C" here and " _EQ007" elsewhere.
  Fit_Print_ID_Name(out, DB_ABS(fit_rpt_rdf(rdf)->input_eqs[0]));
  fit_name_cat(out, "C");
  return out;
}

bool fit_long_name_same_as_reg(std::int32_t rdf) {
  const db_rdf* r = fit_rpt_rdf(rdf);
  if (r->more_bits & DB_RDF_OPEN_DRAIN) return false;
  const std::int32_t oe = r->input_eqs[10];
  // No enable equation counts as enabled all the time. Unlike the test in rdf_signal_name, this
  // one also accepts an equation that merely reduces to the constant.
  if (oe == 0) return true;
  return ge_force_invert(&fit_ddf, static_cast<int>(r->rdf_bits), 10) ? fit_is_eq_gnd(oe) != 0 : fit_is_eq_vcc(oe) != 0;
}

bool fit_rdf_pin_is_bidir(std::int32_t rdf) {
  const std::int32_t pin = fit_rpt_rdf(rdf)->pin_id;
  return pin != 0 && fit_is_record(pin, DBRT_BIDIR);
}

bool fit_use_tri_state_pin(std::int32_t rdf) {
  const db_rdf* r = fit_rpt_rdf(rdf);
  if (r->more_bits & DB_RDF_OPEN_DRAIN) return false;
  // A bidirectional pin is decided by RDFOUT alone, even when its enable is constant; other pins
  // are decided by their enable.
  if (fit_rdf_pin_is_bidir(rdf)) return (r->rdf_bits & RDFOUT) != 0;
  return !fit_long_name_same_as_reg(rdf);
}
