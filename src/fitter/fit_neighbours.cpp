// Stand-ins of the neighbours the fitter calls that are not built yet: the
// partitioner's queries answer 0 and its other calls do nothing (its memory
// declaration writer reports that it is not available); the row/column
// engine and the router report that they are not available and answer
// failure, and the engine's counts that the report pages read are 0.  Each is weak, and the issue that
// builds the neighbour deletes its stand-ins here.

#include <cstdio>

#include "cmpw/cmp.h"
#include "fitter/fit_report.h"

#define FIT_STAND_IN __attribute__((weak))

namespace {

constexpr const char* kPartitioner = "multi-chip partitioner";
constexpr const char* kEngine = "row/column placement engine";
constexpr const char* kRouter = "interconnect router";

}  // namespace

// --- The partitioner -------------------------------------------------------------------------
FIT_STAND_IN void mpp_fit_failed_gen_rpt_error() {}
FIT_STAND_IN void mpp_update_pt_alloc_lc_count(int) {}
FIT_STAND_IN void mpp_update_packed_pt_types(std::int32_t) {}
FIT_STAND_IN void mpp_update_names_database() {}
FIT_STAND_IN const char* mpp_get_routing_location(std::int32_t, int, const ddf*) { return nullptr; }
FIT_STAND_IN void mpp_write_one_embedded_array(std::FILE*, std::int32_t, std::int32_t, int, const ddf*,
                                               char* (*)(char*, std::int32_t)) {
  cmp_service_unavailable(kPartitioner, "mpp_write_one_embedded_array");
}
FIT_STAND_IN void mpp_fit_add_auto_lcell(int) {}
FIT_STAND_IN void mpp_get_new_lcell_assign(std::int32_t) {}
FIT_STAND_IN int mpp_get_mcell_vpin(std::int32_t, int, const char*, const ddf*) { return 0; }


// --- The row/column engine -------------------------------------------------------------------------
FIT_STAND_IN int fit_bme_expanders_of_chip() {
  cmp_service_unavailable(kEngine, "fit_expanders_in_cell_group");
  return 0;
}

// --- The router ---------------------------------------------------------------------------------------
FIT_STAND_IN int mux_router_available() { return 0; }
FIT_STAND_IN int mux_init_device_info(std::int32_t, ddf*, int) {
  cmp_service_unavailable(kRouter, "mux_init_device_info");
  return 0;
}
FIT_STAND_IN int mux_entry(std::int32_t, fit_cell**, ddf*, void*, fit_periphery*, int, int) {
  cmp_service_unavailable(kRouter, "mux_entry");
  return 1;
}
FIT_STAND_IN int mux_io_feeds_periphery(int) {
  cmp_service_unavailable(kRouter, "mux_io_feeds_periphery");
  return 0;
}
FIT_STAND_IN mux_maf_device_data* mux_get_maf_device_data_ptrs() {
  cmp_service_unavailable(kRouter, "mux_get_maf_device_data_ptrs");
  return nullptr;
}
FIT_STAND_IN int mux_horizontals_feed_every_row() {
  cmp_service_unavailable(kRouter, "mux_horizontals_feed_every_row");
  return 0;
}
FIT_STAND_IN int mux_mcell_feeds_periphery(int) {
  cmp_service_unavailable(kRouter, "mux_mcell_feeds_periphery");
  return 0;
}
