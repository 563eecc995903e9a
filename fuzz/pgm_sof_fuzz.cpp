// Reads arbitrary bytes as an SRAM object file for its part name and
// configuration checksum.  Nothing may read outside the bytes given, leak
// or crash.
#include "pgm_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pgm_fuzz::put("design.sof", data, size);
  try {
    pgm_get_sof_part_name("design");
  } catch (const pgm_abort&) {
  }
  pgm_fuzz::release();
  return 0;
}
