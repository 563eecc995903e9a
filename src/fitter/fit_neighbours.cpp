// Stand-ins of the neighbours the fitter calls that are not built yet: the
// row/column engine reports that it is not available and answers failure,
// and the engine's counts that the report pages read are 0.
// Each is weak, and the issue that builds the neighbour deletes its
// stand-ins here.

#include <cstdio>

#include "cmpw/cmp.h"
#include "fitter/fit_report.h"

#define FIT_STAND_IN __attribute__((weak))

namespace {

constexpr const char* kEngine = "row/column placement engine";

}  // namespace

// --- The row/column engine -------------------------------------------------------------------------
FIT_STAND_IN int fit_bme_expanders_of_chip() {
  cmp_service_unavailable(kEngine, "fit_expanders_in_cell_group");
  return 0;
}
