// Stand-ins of the neighbours the fitter calls that are not built yet: the
// row/column engine and the router report that they are not available and
// answer failure, and the engine's counts that the report pages read are 0.
// Each is weak, and the issue that builds the neighbour deletes its
// stand-ins here.

#include <cstdio>

#include "cmpw/cmp.h"
#include "fitter/fit_report.h"

#define FIT_STAND_IN __attribute__((weak))

namespace {

constexpr const char* kEngine = "row/column placement engine";
constexpr const char* kRouter = "interconnect router";

}  // namespace

// --- The row/column engine -------------------------------------------------------------------------
FIT_STAND_IN int fit_bme_expanders_of_chip() {
  cmp_service_unavailable(kEngine, "fit_expanders_in_cell_group");
  return 0;
}

// --- The router ---------------------------------------------------------------------------------------
FIT_STAND_IN int mux_router_available() { return 0; }
FIT_STAND_IN void mux_free_design_info() {}
FIT_STAND_IN int mux_init_design_info(fit_cell**, fit_bme_chip_rec*) { return 0; }
FIT_STAND_IN int mux_route_design(int, int, int) {
  cmp_service_unavailable(kRouter, "routing");
  return -1;
}
FIT_STAND_IN void mux_create_mux_records() { cmp_service_unavailable(kRouter, "mux_create_mux_records"); }
FIT_STAND_IN int mux_entry(std::int32_t, fit_cell**, ddf*, void*, fit_periphery*, int, int) {
  cmp_service_unavailable(kRouter, "mux_entry");
  return 1;
}
