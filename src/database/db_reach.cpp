// Which logic cells the design's pins reach: the walk synthesis's stages
// run after simplifying, to free the cells nothing reads any more.
#include <set>
#include <vector>

#include "database/db.h"

namespace {

bool is_type(std::int32_t id, int type) {
  id = DB_ABS(id);
  return id >= DB_FIRST_ID && db_is_valid_record(id) && db_ptr(id)->type == type;
}

}  // namespace

std::set<std::int32_t> db_cells_reached_from_pins(const std::set<std::int32_t>& more_roots) {
  std::set<std::int32_t> cells, terms;
  std::vector<std::int32_t> cell_work, term_work;
  const auto reach_cell = [&](std::int32_t id) {
    id = DB_ABS(id);
    if (is_type(id, DBRT_RDF) && cells.insert(id).second) cell_work.push_back(id);
  };
  const auto reach_term = [&](std::int32_t id) {
    id = DB_ABS(id);
    if (is_type(id, DBRT_PTERM) && terms.insert(id).second) term_work.push_back(id);
  };
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* c = db_rec<db_rdf>(r);
    if ((c->rdf_bits & RDFOUT) || (c->mode_bits & DB_RDF_UNUSED_INPUT)) reach_cell(r);
  }
  const auto reach_terms_of = [&](std::int32_t eq) {
    if (!is_type(eq, DBRT_DB_EQUATION)) return;
    const db_db_equation* e = db_rec<db_db_equation>(DB_ABS(eq));
    for (int k = 0; k < e->count - 1; ++k) reach_term(db_tail<std::int32_t>(e)[k]);
  };
  for (const std::int32_t r : more_roots) reach_cell(r);
  while (!cell_work.empty()) {
    const std::int32_t r = cell_work.back();
    cell_work.pop_back();
    const db_rdf* c = db_rec<db_rdf>(r);
    // A memory slice keeps its input equations in its RDF_RAM record.
    if (is_type(c->ram_rdf, DBRT_RDF_RAM)) {
      for (const std::int32_t eq : db_rec<db_rdf_ram>(DB_ABS(c->ram_rdf))->source_eqs) reach_terms_of(eq);
    } else {
      for (const std::int32_t eq : c->input_eqs) reach_terms_of(eq);
    }
    reach_cell(c->dualio_id);
    reach_cell(c->dual_carry_id);
    reach_cell(c->lender);
    reach_term(c->expander);
    while (!term_work.empty()) {
      const std::int32_t t = term_work.back();
      term_work.pop_back();
      for (const std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(t)); *f != 0; ++f) {
        reach_term(*f);
        reach_cell(*f);
      }
    }
  }
  return cells;
}

// Only a node names a cell: a cell or a product term in a name field is
// no node to clear.
void db_free_cell(std::int32_t cell) {
  const db_rdf* c = db_rec<db_rdf>(cell);
  for (const std::int32_t name : {c->reg_id, c->pin_id, c->tri_id})
    if (DB_ABS(name) >= DB_FIRST_ID && db_is_valid_record(DB_ABS(name)) && !is_type(name, DBRT_RDF) &&
        !is_type(name, DBRT_PTERM) && DB_ABS(db_rec<db_node>(DB_ABS(name))->rdf_id) == cell)
      db_rec<db_node>(DB_ABS(name))->rdf_id = 0;
  db_free_record(cell);
}
