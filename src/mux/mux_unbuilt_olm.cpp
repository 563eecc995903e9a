// Stand-ins of the older interconnect router's routing run (subsystem 53),
// which is not built yet: each reports once that it is not available and
// answers failure.  They are weak; the older router's own definitions
// replace them, and this file goes when its routing run lands.  Its device
// model and queries are bound through mux_older.cpp.

#include "cmpw/cmp.h"
#include "mux/mux_internal.h"

#define MUX_OLM_STAND_IN __attribute__((weak))

namespace {

constexpr const char* kOlderRouter = "older interconnect router";

}  // namespace

MUX_OLM_STAND_IN int olm_route_design(int, int) {
  cmp_service_unavailable(kOlderRouter, "olm_route_design");
  return 1;
}
MUX_OLM_STAND_IN void olm_create_mux_records() { cmp_service_unavailable(kOlderRouter, "olm_create_mux_records"); }
MUX_OLM_STAND_IN int olm_entry(std::int32_t, fit_cell**, ddf*, void*, fit_periphery*, int, int) {
  cmp_service_unavailable(kOlderRouter, "olm_entry");
  return 1;
}
