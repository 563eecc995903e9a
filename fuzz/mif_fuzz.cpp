// Reads arbitrary bytes as a memory initialisation file and as an Intel HEX
// file into a small memory: nothing may crash or write outside the array.
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "genlib/ge_hex.h"
#include "genlib/ge_mif.h"

namespace {

int quiet_message(msg_id, va_list) { return 0; }
int quiet_location(msg_location*) { return 0; }

const std::string& file_path() {
  static const std::string path = [] {
    char pattern[] = "/tmp/qls-fuzz-mif-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return std::string(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(file_path().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // Exactly sized arrays, so that the sanitizer sees any write outside.
  for (int width : {1, 8, 12, 33}) {
    const unsigned depth = 37;
    std::vector<unsigned char> content(depth * ge_ram_get_bytes_per_word(width));
    ge_mif_read_file(file_path().c_str(), depth, width, static_cast<unsigned>(content.size()), quiet_message,
                     quiet_location, content.data());
    ge_hex_read_file(file_path().c_str(), depth, width, static_cast<unsigned>(content.size()), quiet_message,
                     quiet_location, content.data());
  }
  return 0;
}
