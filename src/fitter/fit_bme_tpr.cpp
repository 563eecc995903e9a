// The engine's side of the timing-driven guide: the guide reads the row and
// column the engine has given each logic-cell record's fitter cell, and the
// engine enters and leaves the guide around its work on a chip.

#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "tpr/tpr.h"

namespace {

bool position_of(std::int32_t rdf, int* row, int* col) {
  const fit_cell* c = fit_cell_of_rdf(rdf);
  if (c == nullptr || c->bme == nullptr) return false;
  *row = c->bme->row;
  *col = c->bme->col;
  return true;
}

}  // namespace

int fit_bme_tpr_enter(std::int32_t part) {
  tpr_set_position_query(position_of);
  return tpr_enter(part);
}

int fit_bme_tpr_exit() {
  const int result = tpr_exit();
  tpr_set_position_query(nullptr);
  return result;
}

int fit_bme_tpr_position(std::int32_t rdf, int* row, int* col) {
  *row = *col = 0;
  return position_of(rdf, row, col) ? 1 : 0;
}
