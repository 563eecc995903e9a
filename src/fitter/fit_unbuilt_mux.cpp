// Stand-ins of the router's device model that the engine's initialisation
// reads, until "Routing row/column chips, part 1" lands: no data, and a
// report that the router is not available.  Each is weak; the router's own
// definitions replace them and this file goes when it lands.

#include "cmpw/cmp_services.h"
#include "fitter/fit_bme.h"

namespace {
constexpr const char* kRouter = "interconnect router";
}

__attribute__((weak)) std::vector<std::int32_t> mux_column_sections() {
  cmp_service_unavailable(kRouter, "mux_column_sections");
  return {};
}
__attribute__((weak)) void mux_init_horizontal_io_to_vpin(std::vector<std::vector<std::vector<std::int32_t>>>&) {
  cmp_service_unavailable(kRouter, "mux_init_horizontal_io_to_vpin");
}
__attribute__((weak)) int mux_section_feeding_pin_via_hh(int) {
  cmp_service_unavailable(kRouter, "mux_section_feeding_pin_via_hh");
  return -1;
}
__attribute__((weak)) void mux_mcells_feeding_single_pin_resource(int, int, std::int32_t* list, int) {
  cmp_service_unavailable(kRouter, "mux_mcells_feeding_single_pin_resource");
  list[0] = 0;
}
