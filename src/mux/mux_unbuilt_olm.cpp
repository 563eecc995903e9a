// Stand-ins of the older interconnect router (subsystem 53), which is not
// built: each reports once that it is not available and answers failure.
// They are weak; the older router's own definitions replace them, and this
// file goes when it lands.

#include "cmpw/cmp.h"
#include "mux/mux_internal.h"

#define MUX_OLM_STAND_IN __attribute__((weak))

namespace {

constexpr const char* kOlderRouter = "older interconnect router";

}  // namespace

MUX_OLM_STAND_IN void olm_init_device_info(std::int32_t, ddf*, int) {
  cmp_service_unavailable(kOlderRouter, "olm_init_device_info");
}
MUX_OLM_STAND_IN void olm_free_device_info() { cmp_service_unavailable(kOlderRouter, "olm_free_device_info"); }
MUX_OLM_STAND_IN void olm_clean_up() { cmp_service_unavailable(kOlderRouter, "olm_clean_up"); }
MUX_OLM_STAND_IN maf_device_data* olm_get_maf_device_data_ptrs() {
  cmp_service_unavailable(kOlderRouter, "olm_get_maf_device_data_ptrs");
  return nullptr;
}
MUX_OLM_STAND_IN void olm_init_horizontal_io_to_vpin(int***) {
  cmp_service_unavailable(kOlderRouter, "olm_init_horizontal_io_to_vpin");
}
MUX_OLM_STAND_IN int olm_io_feeds_periphery(int) {
  cmp_service_unavailable(kOlderRouter, "olm_io_feeds_periphery");
  return 0;
}
MUX_OLM_STAND_IN int olm_mcell_feeds_periphery(int) {
  cmp_service_unavailable(kOlderRouter, "olm_mcell_feeds_periphery");
  return 0;
}
MUX_OLM_STAND_IN void olm_get_io_gh_drivers(int, int** drivers) {
  static int empty[1] = {0};
  cmp_service_unavailable(kOlderRouter, "olm_get_io_gh_drivers");
  *drivers = empty;
}
MUX_OLM_STAND_IN int olm_horizontals_feed_every_row() {
  cmp_service_unavailable(kOlderRouter, "olm_horizontals_feed_every_row");
  return 0;
}
MUX_OLM_STAND_IN int olm_section_feeding_pin_via_hh(int) {
  cmp_service_unavailable(kOlderRouter, "olm_section_feeding_pin_via_hh");
  return -1;
}
MUX_OLM_STAND_IN void olm_init_design_info(fit_cell**, void*) {
  cmp_service_unavailable(kOlderRouter, "olm_init_design_info");
}
MUX_OLM_STAND_IN int olm_route_design(int, int) {
  cmp_service_unavailable(kOlderRouter, "olm_route_design");
  return 1;
}
MUX_OLM_STAND_IN void olm_create_mux_records() { cmp_service_unavailable(kOlderRouter, "olm_create_mux_records"); }
MUX_OLM_STAND_IN void olm_free_design_info() { cmp_service_unavailable(kOlderRouter, "olm_free_design_info"); }
MUX_OLM_STAND_IN int olm_entry(std::int32_t, fit_cell**, ddf*, void*, fit_periphery*, int, int) {
  cmp_service_unavailable(kOlderRouter, "olm_entry");
  return 1;
}
