// Requirement values of arbitrary text: read in every default unit and
// shown again, with no read outside the text and a numeric part that is the
// text's own beginning (or the whole text).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tpd/tpd_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // a value text ends at its first NUL
  for (int unit : {TPD_UNIT_NS, TPD_UNIT_US, TPD_UNIT_MHZ}) {
    std::string numeric;
    const std::int64_t value = tpd_string_to_time(text.c_str(), -1, unit, &numeric);
    if (text.compare(0, numeric.size(), numeric) != 0) std::abort();
    if (value < -1) std::abort();
    const int shown_unit = get_spec_unit(text.c_str(), unit);
    if (shown_unit < TPD_UNIT_S || shown_unit > TPD_UNIT_GHZ) std::abort();
    const char* shown = tpd_spec_to_string(value, shown_unit, numeric);
    if (std::strlen(shown) >= 64) std::abort();
    tpd_spec_to_string(value, shown_unit, "");
  }
  return 0;
}
