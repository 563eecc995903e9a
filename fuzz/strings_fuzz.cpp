// Wildcard matching, name order and bounded copies on arbitrary texts: no
// read or write outside the texts and buffers, and a consistent order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "genlib/ge_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is two texts separated by the first NUL (or split in half).
  const char* bytes = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(data, 0, size);
  std::size_t split = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data) : size / 2;
  std::string a(bytes, split);
  std::string b(bytes + std::min(size, split + (nul ? 1 : 0)), bytes + size);
  a = a.c_str();  // texts end at their first NUL
  b = b.c_str();

  ge_wildcard_text_compare(a.c_str(), b.c_str());
  short start = 0, end = 0;
  if (ge_wildcard_substr_compare(a.c_str(), b.c_str(), &start, &end)) {
    if (start < 0 || end > static_cast<long>(b.size()) || start >= end) std::abort();
  }

  int ab = ge_lexcmp(a.c_str(), b.c_str());
  int ba = ge_lexcmp(b.c_str(), a.c_str());
  if (ab != -ba) std::abort();
  if ((ab == 0) != (a == b)) std::abort();
  if (ge_lexdiff(a.c_str(), b.c_str()) != -ge_lexdiff(b.c_str(), a.c_str())) std::abort();

  char small[8];
  ge_strncpy(small, a.c_str(), sizeof small);
  ge_strncat(small, b.c_str(), sizeof small);
  if (std::strlen(small) >= sizeof small) std::abort();

  std::string trim = a;
  char* p = trim.data();
  ge_remove_space(&p);
  return 0;
}
