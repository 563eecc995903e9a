// New macrocells of the expander balancer: a SOFT-buffer cell whose first
// XOR input is the sum of the converted expanders' product terms, named
// after the register or pin they fed, with its product terms allocated.

#include "balancer/ba_internal.h"
#include "ptaw/pta.h"

namespace {

// Turns a group of product terms into one macrocell that stands for their sum. ba_Make_Macrocell
// links each term to the new cell through temp_id and ties two other inputs to one shared GND
// equation, built by ba_Make_Equation and ba_Make_PTerm. The cell gets its owner's name before
// assignments are matched and product terms allocated.
constexpr std::uint32_t kNewCellBits = RDFAUTO | RDFCOM | RDFMC;

bool is_named_node(std::int32_t id) {
  if (id < DB_FIRST_ID || !db_is_valid_record(id)) return false;
  int type = db_ptr(id)->type;
  return type != DBRT_RDF && type != DBRT_PTERM && type != DBRT_DB_EQUATION &&
         (db_record_info_array[type].flags & (DB_PRIMITIVE | DB_STRUCTURAL)) != 0;
}

std::int32_t new_equation(int n) {
  // The count includes the closing zero: two product terms give a count of 3, and readers loop up
  // to count - 1.
  std::int32_t eq = db_malloc_record(DBRT_DB_EQUATION, sizeof(db_db_equation) + sizeof(std::int32_t) * (n + 1));
  if (eq != 0) db_rec<db_db_equation>(eq)->count = n + 1;
  return eq;
}

}  // namespace

// Needs n of at least 1, because the owner is read from pterms[0].
std::int32_t ba_Make_Macrocell(int n, const std::int32_t* pterms) {
  std::int32_t cell = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  std::int32_t eq = new_equation(n);
  if (cell == 0 || eq == 0) return 0;
  std::int32_t* terms = db_tail<std::int32_t>(db_rec<db_db_equation>(eq));
  for (int k = 0; k < n; ++k) {
    terms[k] = pterms[k];
    // From here temp_id names the macrocell made from the term, no longer the cell that last
    // reached it.
    ba_pterm(pterms[k])->temp_id = cell;
    db_ptr(pterms[k])->flags &= ~BA_IN_USE;
  }
  terms[n] = 0;
  std::int32_t owner = ba_pterm(pterms[0])->unnamed;
  db_rec<db_db_equation>(eq)->src1 = owner;
  std::int32_t gnd = ba_Make_Equation(DB_GND_ID);
  db_rdf* c = ba_rdf(cell);
  c->input_eqs[0] = eq;
  c->input_eqs[1] = gnd;
  c->input_eqs[10] = gnd;
  c->rdf_bits = kNewCellBits;
  c->resource = DBRT_SOFT;
  if (is_named_node(owner)) {
    c->reg_id = owner;
    // Incrementing first gives cells of one owner different suffixes: after 2 comes 3.
    c->reg_sfx = ++db_rec<db_node>(owner)->previous_synthesis_suffix;
  }
  db_find_matching_assignment(cell);
  pta_pterm_alloc_rdf(cell);
  return cell;
}

std::int32_t ba_Make_Equation(std::int32_t factor) {
  std::int32_t eq = new_equation(1);
  if (eq == 0) return 0;
  db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[0] = ba_Make_PTerm(factor);
  return eq;
}

std::int32_t ba_Make_PTerm(std::int32_t factor) {
  std::int32_t p = db_malloc_record(DBRT_PTERM, sizeof(db_pterm) + 2 * sizeof(std::int32_t));
  if (p == 0) return 0;
  ba_pterm(p)->count = 2;
  ba_factors(p)[0] = factor;
  return p;
}
