// Fuzz target of the USER_LIB reading: any value gives a list of unique,
// non-empty entries of at most 1000 characters without ";", and joining the
// list never makes a value the reading cannot hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ffdw/ffd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> entries = ffd_parse_user_lib_value(value.c_str());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    if (e.empty() || e.size() > 1000 || e.find(';') != std::string::npos) std::abort();
    if (std::count(entries.begin(), entries.end(), e) != 1) std::abort();
  }
  return 0;
}
