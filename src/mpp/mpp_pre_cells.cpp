// What the passes that rebuild cells before partitioning (the wide-cell
// split and the parity rebuild) share: new product terms, equations and
// buried cells, each made from a sum of products of signed cell literals,
// and the rule of which cells a LAB's inputs count.

#include <cstdint>
#include <vector>

#include "mpp/mpp_internal.h"
#include "ptaw/pta.h"

bool mpp_counts_as_lab_input(std::int32_t rdf) {
  return rdf > 1 && mpp_is_type(rdf, DBRT_RDF) && (mpp_rdf(rdf)->rdf_bits & 0x4E000808u) == 0;
}

std::int32_t mpp_new_pterm(const std::vector<std::int32_t>& literals) {
  const auto n = static_cast<std::uint32_t>(literals.size());
  const std::int32_t t = db_malloc_record(DBRT_PTERM, sizeof(db_pterm) + (n + 1) * sizeof(std::int32_t));
  if (t == 0) return 0;
  db_pterm* p = db_rec<db_pterm>(t);
  p->count = static_cast<std::int32_t>(n + 1);
  for (std::uint32_t k = 0; k < n; ++k) db_tail<std::int32_t>(p)[k] = literals[k];
  db_tail<std::int32_t>(p)[n] = 0;
  return t;
}

std::int32_t mpp_new_equation(const std::vector<std::vector<std::int32_t>>& sum, std::int32_t like) {
  std::vector<std::int32_t> terms;
  for (const std::vector<std::int32_t>& c : sum) {
    const std::int32_t t = mpp_new_pterm(c);
    if (t == 0) return 0;
    terms.push_back(t);
  }
  const auto n = static_cast<std::uint32_t>(terms.size());
  const std::int32_t eq =
      db_malloc_record(DBRT_DB_EQUATION, sizeof(db_db_equation) + (n + 1) * sizeof(std::int32_t));
  if (eq == 0) return 0;
  db_db_equation* e = db_rec<db_db_equation>(eq);
  if (like > 1 && mpp_is_type(like, DBRT_DB_EQUATION)) {
    const db_db_equation* l = db_rec<db_db_equation>(like);
    e = db_rec<db_db_equation>(eq);
    e->eq_type = l->eq_type;
    e->src1 = l->src1;
    e->src2 = l->src2;
    e->output = l->output;
  }
  e->count = static_cast<std::int32_t>(n + 1);
  for (std::uint32_t k = 0; k < n; ++k) db_tail<std::int32_t>(e)[k] = terms[k];
  db_tail<std::int32_t>(e)[n] = 0;
  return eq;
}

// Register packing counts a cell's product terms from its positions: a
// cell left without them (all positions 0) would pass for one of no terms
// and be paired with a register whose control terms then find no position.
void mpp_allocate_new_cell_pterms(std::int32_t cell) {
  if (!cmp_is_lut_family(mpp_family_code())) pta_pterm_alloc_rdf(cell);
}

std::int32_t mpp_new_buried_cell(std::int32_t owner, const std::vector<std::vector<std::int32_t>>& sum, bool oe_low) {
  const std::int32_t eq = mpp_new_equation(sum, 0);
  const std::int32_t x = eq != 0 ? db_malloc_record(DBRT_RDF, sizeof(db_rdf)) : 0;
  if (x == 0) return 0;
  db_rdf* cell = mpp_rdf(x);
  const db_rdf* o = mpp_rdf(owner);
  cell->part = o->part;
  cell->rdf_bits = RDFAUTO | RDFCOM | RDFMC;
  cell->resource = DBRT_SOFT;
  cell->mode_bits |= o->mode_bits & (DB_RDF_TURBO_BIT | DB_RDF_SLOW_SLEW);
  cell->input_eqs[0] = eq;
  cell->input_eqs[1] = mpp_gnd_eq;
  cell->input_eqs[10] = oe_low ? mpp_vcc_eq : mpp_gnd_eq;
  const std::int32_t primitive = o->reg_id != 0 ? o->reg_id : o->pin_id;
  if (primitive != 0 && db_is_valid_record(primitive)) {
    const int suffix = ++db_rec<db_node>(primitive)->previous_synthesis_suffix;
    cell = mpp_rdf(x);
    cell->reg_id = primitive;
    cell->reg_sfx = suffix;
  }
  db_find_matching_assignment(x);
  mpp_allocate_new_cell_pterms(x);
  return x;
}
