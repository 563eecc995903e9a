// Stand-ins for the row/column half of the timing netlist extractor (routing
// delay functions, load distributions, memory blocks and the time-estimate
// dump), which a later build provides.  The run refuses designs that need
// it before any of these is reached (sn_unserved_design), so only the
// debug dump can ask for one, and it reports that it is not available.

#include "cmpw/cmp.h"
#include "simnet/sn_internal.h"

namespace {
constexpr const char* kPart2 = "timing netlist extractor for row/column parts and memories";
}

sn_routing_delay_hook sn_routing_delay_for_tests = nullptr;

void sn_init_routing_delay_function_table() {}

std::int32_t sn_routing_delay_function(int type, int previous_type, sn_route_context* context) {
  if (sn_routing_delay_for_tests != nullptr) return sn_routing_delay_for_tests(type, previous_type, context);
  cmp_service_unavailable(kPart2, "sn_routing_delay_function");
  return 0;
}

int sn_preprocess_load_information() {
  cmp_service_unavailable(kPart2, "sn_preprocess_load_information");
  return 0;
}

void sn_dump_load_distribution_picture(const char*) {
  cmp_service_unavailable(kPart2, "sn_dump_load_distribution_picture");
}

std::uint32_t sn_trace_ram_slice(int) {
  cmp_service_unavailable(kPart2, "sn_trace_ram_slice");
  return 0;
}

int sn_update_logical_ram_component_array(int, std::uint32_t) {
  cmp_service_unavailable(kPart2, "sn_update_logical_ram_component_array");
  return 0;
}

// A design served here has no memory: its netlist has no memory table.
int sn_generate_ram_tag() { return 1; }

void sn_create_time_est_dump() { cmp_service_unavailable(kPart2, "sn_create_time_est_dump"); }
