// Reads arbitrary bytes as a JEDEC file and converts it to a POF: nothing
// may be read beyond the file or written beyond the converter's arrays,
// whatever its counts and addresses say.
#include <cstddef>
#include <cstdint>

#include "j2p/j2p.h"
#include "programming_files_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = programming_fuzz_input("in.jed", data, size);
  char text[1024];
  std::int32_t checksum = 0;
  j2p_convert_jedec_to_pof(path.c_str(), text, &checksum, size > 0 && (data[0] & 1));
  return 0;
}
