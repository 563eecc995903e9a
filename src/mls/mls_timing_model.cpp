// The part-model services the look-up-table mapping times itself with.  The
// program installs the timing netlist extractor's delay estimates at start-up
// (src/plug); until then, and in tests that install nothing, the model loads,
// leaves the delay vector as it is (cell delays at their defaults, pin delays
// 0) and gives every net the delay 0.

#include "mls/mls_internal.h"

namespace {

int no_part_info(const char*) { return 1; }
std::int32_t* default_device_delays(std::int32_t* delays) { return delays; }
std::int32_t no_net_delay(std::int32_t) { return 0; }
int no_part_to_free() { return 1; }

mls_timing_model_services services = {no_part_info, default_device_delays, no_net_delay, no_part_to_free};

}  // namespace

void mls_set_timing_model(const mls_timing_model_services& s) { services = s; }
const mls_timing_model_services& mls_timing_model() { return services; }
