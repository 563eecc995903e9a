// Reads arbitrary bytes as a JEDEC file with File Info's reader (the part
// from notes and fuse counts, the checksums, the header text), converting
// a complete transmission without a checksum field as the dialog does.
// Nothing may read outside the bytes given, leak or crash.
#include "pgm_fuzz_common.h"
#include "pgmw/win/pgm_win_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = pgm_fuzz::put("file.jed", data, size);
  char part[64] = "";
  int vectors = 0, security = 0;
  std::string header;
  std::uint32_t transmission = 0, fuses = 0;
  pgm_get_jed_info(path.c_str(), part, &vectors, &header, &security, &transmission, &fuses);
  pgm_fuzz::release();
  return 0;
}
