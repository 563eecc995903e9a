/*
 * Writes logic cells as RDF records, then has the fitter make its model from them. rdf and
 * carry_chain only add records and remember the chains; build makes the model and links the chains
 * in it. place and put_in_lab look their cells up in that model, so they come after build.
 */
#include "qls_fit_builder.h"

#include <cstdio>

namespace qls_fit {

std::int32_t ChipBuilder::rdf(const std::string& name, std::uint32_t rdf_bits) {
  const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  db_rdf* r = db_rec<db_rdf>(id);
  r->part = part_;
  r->rdf_bits = rdf_bits;
  std::snprintf(r->auto_pin_name, sizeof r->auto_pin_name, "%s", name.c_str());
  return id;
}

std::vector<std::int32_t> ChipBuilder::carry_chain(const std::string& stem, int length) {
  chain c;
  for (int k = 1; k <= length; ++k) {
    const std::string n = stem + std::to_string(k);
    c.carries.push_back(rdf(n, RDFMC | RDFCOM));
    db_rec<db_rdf>(c.carries.back())->mode_bits |= DB_RDF_CARRY;
    c.sums.push_back(rdf(n + "s", RDFMC | RDFCOM));
  }
  chains_.push_back(c);
  return c.carries;
}

void ChipBuilder::build() {
  Fit_Init();
  Fit_Lex_Sort_Cells();
  fit_sort_cell_lists();
  fit_init_cliques();
  fit_init_cell_list();
  fit_init_output_pattern(1);
  Fit_ReInit(1);
  fit_assign_virtual_lab();
  fit_virtual_is_real_lab = 1;
  // Links the chains last, as they join fit_cell objects that belong to the finished model. In a
  // chain of three, the first member has no lender and the third no borrower.
  for (const chain& c : chains_)
    for (std::size_t k = 0; k < c.carries.size(); ++k) {
      fit_cell* carry = cell(c.carries[k]);
      carry->cell_flags |= FIT_CELL_CARRY;
      carry->carry_partner = cell(c.sums[k]);
      carry->lender = k > 0 ? cell(c.carries[k - 1]) : nullptr;
      carry->borrower = k + 1 < c.carries.size() ? cell(c.carries[k + 1]) : nullptr;
    }
}

fit_cell* ChipBuilder::cell(std::int32_t rdf) const { return fit_cell_of_rdf(rdf); }

void ChipBuilder::place(std::int32_t rdf, int vpin) {
  fit_cell* c = cell(rdf);
  fit_place_and_assign_pin(c, vpin);
  db_rec<db_rdf>(rdf)->pin = c->pin;
  db_rec<db_rdf>(rdf)->mc = c->mcell;
}

void ChipBuilder::put_in_lab(std::int32_t rdf, int lab) {
  fit_cell* c = cell(rdf);
  // A cell already in the LAB stays as it is; another is unplaced before it is placed. Unlike
  // place, this leaves the RDF record unwritten.
  if (c->lab != lab) {
    Fit_Unplace_Cell(c);
    Fit_Place_Cell(c, lab);
  }
}

fit_return_value ChipBuilder::result(bool fitted, bool advance_information) {
  fit_return_value r{};
  r.status = fitted ? FIT_GOOD : FIT_BAD;
  r.advance_information = advance_information ? 1 : 0;
  return r;
}

}  // namespace qls_fit
