// Arbitrary bytes as a project's timing netlist, analysed in the three
// modes of the timing analyzer with their default sources and destinations
// (the delay matrix also with a delay window, which takes the pruned
// search).  Every run must end without a crash, a leak or an internal error.
#include <cstdint>
#include <cstdlib>

#include "snf_fuzz_common.h"
#include "tanw/tan_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  snf_fuzz::write_netlist(data, size);
  tan_internal_error_count = 0;
  for (int run = 0; run < 4; ++run) {
    if (!tan_begin()) std::abort();
    tan_set_analysis_mode(run % 3);
    tan_use_min_delay = run == 3;
    tan_min_delay = 10;
    tan_perform_analysis();
    tan_use_min_delay = 0;
    tan_end();
  }
  if (tan_internal_error_count != 0) std::abort();
  sna_cleanup();
  return 0;
}
