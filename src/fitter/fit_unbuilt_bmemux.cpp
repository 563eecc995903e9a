// The engine's routing phase until "Fitting row/column chips, part 4" lands:
// the placement is written to premux.dmp (when cell dumps are on), the
// interconnect router is reported as not available and the pass answers 0,
// which the state machine takes as the end of the attempt.  Weak; this file
// goes when the routing phase lands.

#include "cmpw/cmp_services.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"

__attribute__((weak)) int fit_bme_mux_and_move(int, int, int, int) {
  fit_bme_dump_cell_info("premux.dmp");
  cmp_service_unavailable("interconnect router", "routing");
  return 0;
}

__attribute__((weak)) int fit_bme_mux_failed(int* failed_row) {
  if (failed_row != nullptr) *failed_row = 0;
  return 10;
}

__attribute__((weak)) int fit_bme_illegal_routing_count() { return 0; }
