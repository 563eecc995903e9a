// Stand-ins for the timing SNF extractor's part-model services, used until
// that module installs its own: the model loads, leaves the delay vector
// as it is (cell delays at their defaults, pin delays 0) and gives every
// net the delay 0.  This file goes when the extractor provides the services.

#include "mls/mls_internal.h"

namespace {

int sn_load_part_info(const char*) { return 1; }
std::int32_t* sn_fill_mls_device_delays(std::int32_t* delays) { return delays; }
std::int32_t sn_get_amortized_gh_delay(std::int32_t) { return 0; }
int sn_free_part_info() { return 1; }

mls_timing_model_services services = {sn_load_part_info, sn_fill_mls_device_delays, sn_get_amortized_gh_delay,
                                      sn_free_part_info};

}  // namespace

void mls_set_timing_model(const mls_timing_model_services& s) { services = s; }
const mls_timing_model_services& mls_timing_model() { return services; }
