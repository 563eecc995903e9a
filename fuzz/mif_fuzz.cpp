// Reads arbitrary bytes as a memory initialisation file and as an Intel HEX
// file into a small memory: nothing may crash or write outside the array.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "genlib/ge_hex.h"
#include "genlib/ge_mif.h"
#include "support/qls_scratch.h"

namespace {

int quiet_message(msg_id, va_list) { return 0; }
int quiet_location(msg_location*) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = qls_scratch::write_input_file("fuzz.mif", data, size);
  if (path.empty()) return 0;
  // Exactly sized arrays, so that the sanitizer sees any write outside.
  for (int width : {1, 8, 12, 33}) {
    const unsigned depth = 37;
    std::vector<unsigned char> content(depth * ge_ram_get_bytes_per_word(width));
    ge_mif_read_file(path.c_str(), depth, width, static_cast<unsigned>(content.size()), quiet_message,
                     quiet_location, content.data());
    ge_hex_read_file(path.c_str(), depth, width, static_cast<unsigned>(content.size()), quiet_message,
                     quiet_location, content.data());
  }
  return 0;
}
