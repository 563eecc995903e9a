// Register packing: a register and an unrelated combinational function
// share one logic cell, its register holding the one and its product terms
// or look-up table the other, so the design needs a logic cell less.

#include "mpp/mpp_internal.h"

std::int32_t mpp_get_single_input(std::int32_t rdf, int k) {
  const std::int32_t e = mpp_rdf(rdf)->input_eqs[k];
  if (e == 0 || e == 1 || e == -1 || !mpp_is_type(e, DBRT_DB_EQUATION)) return 0;
  if (db_rec<db_db_equation>(e)->count < 2) return 0;
  const std::int32_t p = mpp_eq_terms(e)[0];
  if (!mpp_is_type(p, DBRT_PTERM) || db_rec<db_pterm>(p)->count < 2) return 0;
  return mpp_factors(p)[0];
}

std::int32_t mpp_get_single_d_input(std::int32_t rdf) {
  const std::int32_t d = mpp_get_single_input(rdf, 0);
  if (d != 0 && d != 1 && d != -1) return d;
  const std::int32_t e = mpp_rdf(rdf)->input_eqs[1];
  if (e == 0 || e == 1 || e == -1) return d;
  return mpp_get_single_input(rdf, 1);
}
