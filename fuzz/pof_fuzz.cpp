// Reads arbitrary bytes as a programming object file and converts it to a
// JEDEC file: packet lengths, counts and placements that lie beyond the
// file or the part's arrays are refused, never followed.  An input that
// ends in a CRC packet gets the CRC of its bytes, so that mutated packets
// reach the conversion itself and not only the CRC check.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "genlib/ge_pof.h"
#include "pof2jed/p2j.h"
#include "programming_files_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> pof(data, data + size);
  static const std::uint8_t kCrcHead[6] = {8, 0, 2, 0, 0, 0};
  if (size >= 8 + 8 && std::equal(kCrcHead, kCrcHead + 6, pof.end() - 8)) {
    const std::uint16_t crc = ge_pof_crc(pof.data(), size - 2);
    pof[size - 2] = static_cast<std::uint8_t>(crc & 0xFF);
    pof[size - 1] = static_cast<std::uint8_t>(crc >> 8);
  }
  const std::string path = programming_fuzz_input("in.pof", pof.data(), pof.size());
  char text[1024];
  std::int32_t checksum = 0;
  p2j_convert_pof_to_jedec(path.c_str(), 1, text, &checksum);
  return 0;
}
