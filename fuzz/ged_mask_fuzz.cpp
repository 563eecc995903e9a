// A port mask typed in each radix of the Edit Ports/Parameters dialog: the
// stored mask is H"digits" with hexadecimal digits (or the text itself in
// hexadecimal), and showing it in every radix gives a bounded text that is
// the too-big marker only outside hexadecimal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gedw/main/gedc_ports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  if (text.size() > 129) text.resize(129);
  for (int radix = LPM_RADIX_BIN; radix <= LPM_RADIX_OCT; ++radix) {
    const std::string stored = lpm_mask_of_text(text, radix);
    if (stored.size() < 3 || stored.compare(0, 2, "H\"") != 0 || stored.back() != '"') std::abort();
    if (radix != LPM_RADIX_HEX) {
      for (std::size_t i = 2; i + 1 < stored.size(); ++i)
        if (std::string("0123456789ABCDEF").find(stored[i]) == std::string::npos) std::abort();
    }
    for (int shown = LPM_RADIX_BIN; shown <= LPM_RADIX_OCT; ++shown) {
      bool fixed = false;
      const std::string out = lpm_convert_port_mask(stored, shown, &fixed);
      if (out.size() > 140) std::abort();
      if (fixed && (shown == LPM_RADIX_HEX || out != LPM_TOO_BIG)) std::abort();
    }
  }
  return 0;
}
