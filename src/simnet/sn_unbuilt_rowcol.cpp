// Stand-ins for the memory blocks of the timing netlist extractor, which a
// later build provides.  The run refuses designs that need them before any
// of these is reached (sn_unserved_design); they report that they are not
// available.

#include "cmpw/cmp.h"
#include "simnet/sn_internal.h"

namespace {
constexpr const char* kPart2 = "timing netlist extractor for memories";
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
