// Reads arbitrary bytes as a routing architecture (header only, without and
// with bit addresses); an accepted record gets its direct-source arrays,
// destination marks and routing names.
#include <cstddef>
#include <cstdint>

#include "devices_fuzz_common.h"
#include "genlib/app/ge_maf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  devices_fuzz_quiet();
  for (int pass = 0; pass < 3; ++pass) {
    maf_record m{};
    if (ge_parse_maf(&m, data, size, pass == 2, pass == 0) == 0 && pass > 0) {
      ge_maf_gh_per_row(&m);
      ge_maf_hio_per_row(&m);
      if (ge_init_maf_direct_source_arrays(&m)) {
        for (int e = 0; e < m.num_elements && e < 64; ++e) ge_set_maf_routing_destinations(&m, e);
        ge_routing_struct r{MDBT_GH, 0, 0, 0, 0};
        while (ge_get_next_maf_direct_source(&m, &r)) {
        }
        ge_clear_maf_routing_destinations(&m);
      }
      for (int e = 0; e < m.num_elements; ++e) {
        ge_routing_struct r;
        ge_get_routing_struct_for_maf_index(&m, e, &r);
        ge_get_routing_string(&r);
      }
    }
    ge_close_maf(&m);
  }
  return 0;
}
