// The router's own pieces still to be built: the 2x2 multiplexer permutation
// search and the moves of blocking cells between LABs.  Each reports that it
// is not available and answers failure; this file goes when they land.

#include "cmpw/cmp_services.h"
#include "mux/mux_route.h"

namespace {

constexpr const char* kRouter = "interconnect router";

}  // namespace

void mux_init_permutation_info() { cmp_service_unavailable(kRouter, "2x2 multiplexer permutations"); }

int mux_2x2_metric(MUXS_PATH_EVALUATION_INFO*, MUX_ROUTING_ELEMENT_CLASS*, int, int) {
  cmp_service_unavailable(kRouter, "2x2 multiplexer permutations");
  return MUX_NULL_METRIC;
}

int mux_move_blocking_cell(MUX_CELL_CLASS*) {
  cmp_service_unavailable(kRouter, "cell moves between LABs");
  return 0;
}
