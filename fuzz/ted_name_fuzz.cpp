// Extracts the design name and the node path from arbitrary text at every
// position: results 0 to 3, names of at most 128 characters written only
// for results 1 and 2, and never a read or a write outside the buffers.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tedw/ted.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* line = text.c_str();  // a NUL ends the line, as in a document
  const int length = static_cast<int>(std::strlen(line));
  for (int at = -1; at <= length + 1; ++at) {
    char name[129];
    std::memset(name, 0x55, sizeof name);
    const int result = ted_u_util_extract_tdf_name(line, at, name);
    if (result < 0 || result > 3) std::abort();
    const bool written = name[0] != 0x55 || std::memchr(name, '\0', sizeof name) != nullptr;
    if ((result == 1 || result == 2) && std::memchr(name, '\0', sizeof name) == nullptr) std::abort();
    if ((result == 0 || result == 3) && written) std::abort();
  }
  std::vector<char> path(static_cast<std::size_t>(length) + 1, 0x55);
  ted_u_util_extract_path(line, path.data());
  if (std::memchr(path.data(), '\0', path.size()) == nullptr) std::abort();
  return 0;
}
