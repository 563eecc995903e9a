// The row/column engine's entry until its state machine and placement phases
// ("Fitting row/column chips, part 3") land: the prechecks and the placement
// check run as the first state does, and a design that passes them ends with
// the report that placement is not available.  Weak; this file goes when the
// state machine lands.

#include "cmpw/cmp_services.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"

__attribute__((weak)) int fit_bme() {
  const int precheck = fit_bme_precheck();
  if (precheck != 1) return precheck;
  if (fit_bme_check() != FIT_GOOD) return FIT_BAD;
  cmp_service_unavailable("row/column placement engine", "placement");
  return FIT_BAD;
}
