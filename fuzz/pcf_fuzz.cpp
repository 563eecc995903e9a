// Decodes arbitrary bytes as a programming control file, block 0 alone and
// then every block: each table is checked against its block before it is
// read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "genlib/ge_pcf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ge_pcf_image image;
  ge_pcf_decode(data, size, &image);
  std::vector<ge_pcf_image> blocks;
  ge_pcf_decode_blocks(data, size, &blocks);
  return 0;
}
