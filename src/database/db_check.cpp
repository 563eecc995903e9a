// Equation evaluation and the look-up-table cell checks, the register-control
// form test, record locations and the part record.

#include <cstring>
#include <string>

#include "database/db_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_name.h"

namespace {

// Checks that a cell's equations and its look-up-table mask describe the same function, by trying
// the combinations of input levels and comparing both results. The levels live in temp_id of the
// input cells: 1 is high, -1 is low and 0 means none. db_test_lattix_equation sets them,
// evaluates, compares and resets them, and db_test_all_lattix_equations clears them for all RDF
// records before the first test. The other functions test the form of register-control equations,
// report where a record comes from and find the PART record.
bool is_rdf(std::int32_t id) { return db_has_record(id) && db_ptr(id)->type == DBRT_RDF; }
db_rdf* rdf(std::int32_t id) { return db_rec<db_rdf>(id); }
bool mode(std::int32_t cell, std::uint32_t bit) { return (rdf(cell)->mode_bits & bit) != 0; }

int level(std::int32_t id) { return is_rdf(id) ? rdf(id)->temp_id : 0; }
// An absent input counts as high here and as not low below, so the two functions are exact
// opposites for every id.
int high(std::int32_t x) { return x == 0 || level(x) == 1 ? 1 : 0; }
int low(std::int32_t x) { return x != 0 && level(x) != 1 ? 1 : 0; }

std::int32_t slot(std::int32_t cell, int k) { return rdf(cell)->input_eqs[k]; }

bool is_type(std::int32_t id, std::int32_t type) { return db_has_record(id) && db_ptr(id)->type == type; }

// The single factor of an equation of one term of one factor; false otherwise.
bool single_factor(std::int32_t eq, std::int32_t* factor, bool* empty_term) {
  *empty_term = false;
  // A count of 2 stands for one entry and the zero that closes the list.
  if (!is_type(eq, DBRT_DB_EQUATION) || db_rec<db_db_equation>(eq)->count != 2) return false;
  std::int32_t term = db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[0];
  if (term == 0) {
    *empty_term = true;
    return true;
  }
  if (!is_type(term, DBRT_PTERM) || db_rec<db_pterm>(term)->count != 2) return false;
  *factor = db_tail<std::int32_t>(db_rec<db_pterm>(term))[0];
  return true;
}

// The packed-register test of algorithm 4 for an equation and a reference input.
int test_packed(std::int32_t cell, std::int32_t eq, std::int32_t reference) {
  if (eq == 0) return 1;
  std::int32_t factor = 0;
  bool empty = false;
  // The reference has to appear uncomplemented: with reference 40 a factor of 40 passes, while -40
  // is reported.
  if (single_factor(eq, &factor, &empty) && (empty || factor == DB_VCC_ID || factor == reference)) return 1;
  db_internal_error(kDbLutMismatch, cell);
  return 0;
}

// A register packed with another cell is compared with the inputs of that partner; other cells use
// their own.
std::int32_t packed_reference(std::int32_t cell, int input) {
  const db_rdf* r = rdf(cell);
  if (r->packed_dual != 0 && !(r->rdf_bits & RDFCOM) && is_rdf(r->packed_dual))
    return rdf(r->packed_dual)->lut_inputs[input];
  return r->lut_inputs[input];
}

void reset_cell(std::int32_t cell) {
  if (is_rdf(cell)) db_reset_rdf_equations(cell);
}

}  // namespace

// An absent input uses up no bit, so the patterns run over the present inputs alone. With a and c
// present, pattern 2 makes a low and c high.
int db_set_input_level(std::int32_t id, int pattern, int bit) {
  if (id == 0) return bit;
  if (is_rdf(id)) rdf(id)->temp_id = (pattern & bit) ? 1 : -1;
  return bit << 1;
}

// The product of the factors, where a negative id is a complemented input: -40 gives 0 while cell
// 40 is high. No term at all counts as 1, and evaluation stops at the first 0.
int db_eval_pterm(std::int32_t cell, std::int32_t pterm) {
  if (pterm == 0) return 1;
  if (!is_type(pterm, DBRT_PTERM)) return 1;
  auto* p = db_rec<db_pterm>(pterm);
  const std::int32_t* f = db_tail<std::int32_t>(p);
  int value = 1;
  for (std::int32_t k = 0; k < p->count && f[k] != 0 && value; ++k) {
    if (f[k] == DB_GND_ID) value = 0;
    else if (f[k] == DB_VCC_ID) continue;
    else {
      int l = level(DB_ABS(f[k]));
      // A factor without a level is not among the inputs that were set. It is reported and leaves
      // the value unchanged.
      if (l == 0) db_internal_error(kDbLutMismatch, cell);
      else if ((l == -1 && f[k] > 0) || (l == 1 && f[k] < 0)) value = 0;
    }
  }
  return value;
}

// The sum of the terms, ending at the first true one. No equation counts as 1, but an equation
// without terms gives 0.
int db_eval_equation(std::int32_t cell, std::int32_t equation) {
  if (equation == 0) return 1;
  if (!is_type(equation, DBRT_DB_EQUATION)) return 0;
  auto* e = db_rec<db_db_equation>(equation);
  const std::int32_t* t = db_tail<std::int32_t>(e);
  for (std::int32_t k = 0; k < e->count && t[k] != 0; ++k)
    if (db_eval_pterm(cell, t[k])) return 1;
  return 0;
}

int db_eval_rdf_equations(std::int32_t cell) {
  if (mode(cell, DB_RDF_CARRY)) return db_eval_equation(cell, slot(cell, 0));
  // A false slot 8 forces the result to 0 before any data is looked at.
  if (mode(cell, DB_RDF_SYNC_CLR) && !db_eval_equation(cell, slot(cell, 8))) return 0;
  // Slot 9 chooses between slot 0 when true and slot 6 when false. If slot 9 is empty it evaluates
  // to 1, so slot 0 is taken.
  return db_eval_equation(cell, slot(cell, 9)) ? db_eval_equation(cell, slot(cell, 0))
                                               : db_eval_equation(cell, slot(cell, 6));
}

std::int32_t db_reset_equation(std::int32_t equation) {
  if (!is_type(equation, DBRT_DB_EQUATION)) return equation;
  auto* e = db_rec<db_db_equation>(equation);
  const std::int32_t* t = db_tail<std::int32_t>(e);
  for (std::int32_t k = 0; k < e->count && t[k] != 0; ++k) {
    if (!is_type(t[k], DBRT_PTERM)) continue;
    auto* p = db_rec<db_pterm>(t[k]);
    const std::int32_t* f = db_tail<std::int32_t>(p);
    for (std::int32_t j = 0; j < p->count && f[j] != 0; ++j)
      if (DB_ABS(f[j]) >= DB_FIRST_ID && is_rdf(DB_ABS(f[j]))) rdf(DB_ABS(f[j]))->temp_id = 0;
  }
  return equation;
}

void db_reset_rdf_equations(std::int32_t cell) {
  // The slots that db_eval_rdf_equations reads, and slot 5.
  for (int k : {0, 9, 6, 8, 5}) db_reset_equation(slot(cell, k));
}

// Works out the mask bit that the present levels select and compares it with the value of the
// equations. Inputs that are absent count as high.
int db_check_lattix_equation_value(std::int32_t cell, std::int32_t a, std::int32_t b, std::int32_t c,
                                   std::int32_t d, std::int32_t f, std::int32_t cin, int value) {
  std::uint32_t mask = static_cast<std::uint32_t>(rdf(cell)->lut_mask);
  int out;
  if (mode(cell, DB_RDF_CARRY)) {
    // With cin high, b low and a high the index is 4 + 0 + 1, so bit 5 is read. A counter puts its
    // inverted feedback in the place of a.
    int index = 4 * high(cin) + 2 * high(b) + (mode(cell, DB_RDF_COUNTER) ? low(f) : high(a));
    out = (mask >> index) & 1;
  } else if (mode(cell, DB_RDF_SYNC_CLR) && low(b)) {
    out = 0;
  } else if (mode(cell, DB_RDF_COUNTER)) {
    // A low d passes c straight through; otherwise the upper half of the mask is read, from bit 8
    // on.
    if (low(d)) out = high(c);
    else out = (mask >> (8 + 4 * (mode(cell, DB_RDF_SUM) ? low(cin) : high(c)) + 2 * high(a) + low(f))) & 1;
  } else {
    // If just a and b are present and both are low, the absent c and d give 8 + 4, so bit 12 is
    // read. A sum cell uses the inverted carry in place of c.
    int index = 8 * high(d) + 4 * (mode(cell, DB_RDF_SUM) ? low(cin) : high(c)) + 2 * high(b) + high(a);
    out = (mask >> index) & 1;
  }
  if (out == (value ? 1 : 0)) return 1;
  db_internal_error(kDbLutMismatch, cell);
  return 0;
}

int db_test_async_data_eq(std::int32_t cell) { return test_packed(cell, slot(cell, 6), packed_reference(cell, 2)); }

int db_test_clk_enable_eq(std::int32_t cell) {
  return test_packed(cell, slot(cell, 5), packed_reference(cell, DB_LUT_CLOCK_ENABLE_INPUT));
}

// The equation belongs to the register and the reference to the combinational cell, so the two
// sides swap according to which of the pair is passed in.
int db_test_packed_d_eq(std::int32_t cell) {
  const db_rdf* r = rdf(cell);
  if (r->rdf_bits & RDFCOM) {
    std::int32_t eq = is_rdf(r->packed_dual) ? rdf(r->packed_dual)->input_eqs[0] : 0;
    return test_packed(cell, eq, r->lut_inputs[3]);
  }
  return test_packed(cell, slot(cell, 0), packed_reference(cell, 3));
}

// Returns 1 on every path; a mismatch shows up in the error reports.
int db_test_lattix_equation(std::int32_t cell) {
  const db_rdf* r = rdf(cell);
  std::int32_t a = 0, b = 0, c = 0, d = 0, f = 0, cin = 0;
  if (mode(cell, DB_RDF_CARRY)) {
    b = r->lut_inputs[1];
    cin = r->lender;
    if (mode(cell, DB_RDF_COUNTER)) f = r->dual_carry_id; else a = r->lut_inputs[0];
  } else {
    a = r->lut_inputs[0], b = r->lut_inputs[1], c = r->lut_inputs[2], d = r->lut_inputs[3];
    // A counter has its own output as an input, so the cell itself is given a level.
    if (mode(cell, DB_RDF_COUNTER)) f = cell;
    if (mode(cell, DB_RDF_SUM) && is_rdf(r->dual_carry_id)) cin = rdf(r->dual_carry_id)->lender;
    if (!db_test_async_data_eq(cell) || !db_test_clk_enable_eq(cell)) return 1;
  }
  // The order has to match the names array below. The same id may stand in two places: the later
  // bit then sets the level that both read.
  std::int32_t inputs[] = {a, b, c, d, f, cin};
  int present = 0;
  for (std::int32_t x : inputs) present += x != 0;
  int ok = 1;
  // Three present inputs give 8 patterns. The first mismatch ends the loop, so one cell is not
  // reported for each pattern.
  for (int i = 0; i < (1 << present) && ok; ++i) {
    int bit = 1;
    for (std::int32_t x : inputs) bit = db_set_input_level(x, i, bit);
    ok = db_check_lattix_equation_value(cell, a, b, c, d, f, cin, db_eval_rdf_equations(cell));
  }
  // Levels must be gone before the next cell is tested, and the loop below reports inputs that
  // still have one.
  reset_cell(cell);
  if (r->dual_carry_id) reset_cell(r->dual_carry_id);
  if (r->packed_dual) reset_cell(r->packed_dual);
  const char* names[] = {"a_input", "b_input", "c_input", "d_input", nullptr, "cin_input"};
  for (int k = 0; k < 6; ++k) {
    if (names[k] == nullptr || inputs[k] == 0 || level(inputs[k]) == 0) continue;
    std::string text = std::string(names[k]) + "==DB_NO_ID || DB_RDF_PTR(" + names[k] + ")->temp_id==DB_NO_ID";
    db_message(kDbCheckFailed, text.c_str(), "dbcheck", __LINE__);
  }
  return 1;
}

int db_test_all_lattix_equations() {
  for (std::int32_t id = db_find_next_record(0, DBRT_RDF); id != 0; id = db_find_next_record(id, DBRT_RDF))
    rdf(id)->temp_id = 0;
  int result = 1;
  for (std::int32_t id = db_find_next_record(0, DBRT_RDF); id != 0 && result == 1;
       id = db_find_next_record(id, DBRT_RDF)) {
    const db_rdf* r = rdf(id);
    if (!(r->rdf_bits & RDFMC) || mode(id, DB_RDF_IS_EMPTY)) continue;
    // A register packed with a combinational cell gets the three form tests instead of the mask
    // comparison.
    if (r->packed_dual != 0 && !(r->rdf_bits & RDFCOM))
      result = db_test_async_data_eq(id) && db_test_clk_enable_eq(id) && db_test_packed_d_eq(id) ? 1 : 0;
    else
      result = db_test_lattix_equation(id);
  }
  return result;
}

// The mask lists the accepted forms: 0x1 anything, 0x2 VCC, 0x4 GND, 0x8 and 0x10 the cell itself,
// plain or inverted, and 0x20 and 0x40 another signal, plain or inverted. An empty slot passes
// with any mask.
int db_does_eq_match_mask(const void* device, std::int32_t cell, int s, unsigned mask) {
  std::int32_t eq = slot(cell, s);
  if ((mask & 0x0001) || eq == 0) return 1;
  std::int32_t x = 0;
  bool empty = false;
  if (!single_factor(eq, &x, &empty) || empty) return 0;
  if (x == DB_VCC_ID) return (mask & 0x0002) ? 1 : 0;
  if (x == DB_GND_ID) return (mask & 0x0004) ? 1 : 0;
  std::uint32_t bits = rdf(cell)->rdf_bits;
  if (x == cell) return (mask & 0x0008) && (bits & 0x20) ? 1 : 0;
  if (x == -cell) return (mask & 0x0010) && (bits & 0x20) ? 1 : 0;
  if (!(mask & 0x0060)) return 0;
  std::uint32_t flag, needed;
  const char* wrong;
  switch (s) {
    case 0: case 1: case 5: return 0;
    case 2: flag = RDFCLK, needed = RDFSYN, wrong = "wrong clock sign"; break;
    case 3: flag = RDFGLCLR_CELL, needed = RDFGLCLR_CELL, wrong = "wrong clear sign"; break;
    case 4: flag = RDFGLPRE_CELL, needed = RDFGLPRE_CELL, wrong = "wrong preset sign"; break;
    case 10: flag = RDFGLOE_CELL, needed = RDFGLOE_CELL, wrong = "wrong oe sign"; break;
    default:
      db_internal_error(kDbBadSlot, s, "db_does_eq_mask_match");
      return 1;
  }
  // The device may invert the signal, so the sign is turned before it is compared with the mask. A
  // wrong sign is reported, but the result stays 1.
  if (device != nullptr &&
      ge_force_invert_opp_sense(static_cast<const ddf*>(device), static_cast<int>(bits), s, static_cast<int>(flag)))
    x = -x;
  if (!(bits & needed)) return 0;
  if ((x > 0 && !(mask & 0x0020)) || (x < 0 && !(mask & 0x0040)))
    db_internal_error(kDbNames, "db_does_eq_mask_match", wrong);
  return 1;
}

// Returns 0 just when the record has no net description. If its hierarchy can't be built, nothing
// is written and the result is 1.
int db_locate(std::int32_t id) {
  std::int32_t n = db_has_record(id) ? db_get_net_desc(id) : 0;
  if (n == 0) {
    db_invalid(kDbArgLocate, id);
    return 0;
  }
  char path[GE_MAXIMUM_HPATH_LENGTH + 1];
  if (!db_get_hierarchy(nullptr, path, db_rec<db_net_desc>(n)->instance)) return 1;
  char name[GE_MAXIMUM_HPATH_LENGTH + 1];
  std::int32_t line = 0;
  std::int16_t col = 0;
  std::int32_t net_id = db_get_name_and_netid_l_c(id, name, &line, &col);
  std::int32_t type = db_ptr(id)->type;
  bool port = type == DBRT_IPORT || type == DBRT_OPORT || type == DBRT_IOPORT;
  std::string text = path;
  // With path P and net 7, a node q reads "Pq:7" and a port d reads "P:7.d".
  if (!port) text += name;
  text += ':';
  text += std::to_string(net_id);
  if (port) {
    char port_name[GE_MAXIMUM_HPATH_LENGTH + 1] = "";
    db_get_string(port_name, id, db_rec<db_port>(id)->port_name);
    text += std::string(".") + port_name;
  }
  eh_write_error_locations(db_rec<db_net_desc>(n)->net_source, text.c_str(), line, col, nullptr);
  return 1;
}

std::int32_t db_get_part_record() {
  std::int32_t n = db_record_type ? db_find_next_record(0, DBRT_NET_DESC) : 0;
  if (n == 0) {
    db_internal_error(kDbNoNetDesc, db_sprintf(kDbArgPartNetDesc));
    return 0;
  }
  auto* d = db_rec<db_net_desc>(n);
  // The range comes from the net description and is also bounded by the end of the store.
  for (std::int32_t id = d->first_record; id < d->first_record + d->record_count && id < db_next_record_id; ++id)
    if (is_type(id, DBRT_PART)) return id;
  return 0;
}
