// Stand-ins of the resource-constrained partitioner until it lands: the
// engine only cleans up instances (none exist without the partitioner) and
// passes on the stop request.  Each is weak; the partitioner's own
// definitions replace them and this file goes when it lands.

#include "fitter/fit_bme.h"

__attribute__((weak)) void agp_cleanup(agp_instance*) {}
__attribute__((weak)) void agp_set_stop_and_gen_rpt() {}
