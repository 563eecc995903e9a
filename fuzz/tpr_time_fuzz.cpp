// Converts arbitrary bytes, as a requirement text, to a guide time: nothing
// may crash, an empty text gives the default, and a text that parses gives
// the same time twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tpr/tpr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
  const std::int32_t first = tpr_string_to_time(text.c_str(), -1);
  if (tpr_string_to_time(text.c_str(), -1) != first) std::abort();
  if (text.c_str()[0] == '\0' && first != -1) std::abort();
  return 0;
}
