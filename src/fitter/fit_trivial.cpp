// The trivial source of an equation: the single RDF or constant factor of a
// one-term, one-factor equation with the equation's sign applied.  The
// report writer owns it; the fitter's chain and periphery tests use it.

#include "fitter/fit_internal.h"

std::int32_t Fit_Trivial_Source(std::int32_t equation) {
  if (equation == 0 || equation == 1 || equation == -1) return equation;
  const std::int32_t* terms = nullptr;
  if (fit_eq_terms(DB_ABS(equation), &terms) != 1 || terms[0] <= 0) return equation;
  const std::int32_t* factors = nullptr;
  if (fit_pterm_factors(terms[0], &factors) != 1) return equation;
  const std::int32_t factor = factors[0];
  if (DB_ABS(factor) != 1 && !fit_is_rdf(factor)) return equation;
  return equation < 0 ? -factor : factor;
}
