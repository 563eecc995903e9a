// Steps of the engine's initialisation not built yet: single-pin output and
// clock enables of Weave parts.  Each
// reports that it is not available, so an initialisation that needs them
// fails instead of going on without them; the file goes when they land.

#include "cmpw/cmp_services.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"

namespace {
constexpr const char* kEngine = "row/column placement engine";
}

__attribute__((weak)) int fit_bme_init_single_pin_oe() {
  cmp_service_unavailable(kEngine, "fit_bme_init_single_pin_oe");
  return FIT_BAD;
}
__attribute__((weak)) int fit_bme_init_single_pin_ce() {
  cmp_service_unavailable(kEngine, "fit_bme_init_single_pin_ce");
  return FIT_BAD;
}
