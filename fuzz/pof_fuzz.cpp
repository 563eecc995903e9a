// Reads arbitrary bytes as a programming object file and converts it to a
// JEDEC file: packet lengths, counts and placements that lie beyond the
// file or the part's arrays are refused, never followed.
#include <cstddef>
#include <cstdint>

#include "pof2jed/p2j.h"
#include "programming_files_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = programming_fuzz_input("in.pof", data, size);
  char text[1024];
  std::int32_t checksum = 0;
  p2j_convert_pof_to_jedec(path.c_str(), 1, text, &checksum);
  return 0;
}
