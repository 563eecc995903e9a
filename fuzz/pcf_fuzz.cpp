// Decodes arbitrary bytes as a programming control file: every table is
// checked against the image before it is read.
#include <cstddef>
#include <cstdint>

#include "genlib/ge_pcf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ge_pcf_image image;
  ge_pcf_decode(data, size, &image);
  return 0;
}
