// Reads arbitrary bytes as a channel-file clipboard block, whatever its
// length field says.  Every block reads or fails with a result code; none
// may read outside the block, loop, leak or report an internal error.  A
// block that reads walks and writes back as a fixed point.
#include <cstdint>

#include "sca_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sca_fuzz::quiet();
  sca_handle h = 0;
  if (sca_fuzz::read_block(data, size, &h) == SCA_OK) sca_fuzz::check_fixed_point(h);
  sca_close_scf(h);
  return 0;
}
