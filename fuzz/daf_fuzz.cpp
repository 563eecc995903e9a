// Reads arbitrary bytes as a device architecture; nothing may be read beyond
// the file, whatever its counts say.
#include <cstddef>
#include <cstdint>

#include "devices_fuzz_common.h"
#include "genlib/ge_daf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  devices_fuzz_quiet();
  daf_record d{};
  ge_read_daf(data, size, &d, 0);
  ge_free_daf(&d);
  return 0;
}
