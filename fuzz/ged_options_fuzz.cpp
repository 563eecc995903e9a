// The editors' option values read from the ini file, on any text: the line
// style, the guideline spacing and the text style.  What is taken must lie
// in its range, a text style string is shorter than its field, and nothing
// reads outside the text or crashes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gedw/main/gedc_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  const char* text = value.c_str();
  int style = -1, width = -1;
  if (ged_c_opt_parse_line_style(text, &style, &width) && (style < 0 || style > 4 || width < 0 || width > 1)) {
    std::fprintf(stderr, "line style %d,%d taken from \"%s\"\n", style, width, text);
    std::abort();
  }
  ged_size spacing{0, 0};
  if (ged_c_opt_parse_spacing(text, &spacing) &&
      (spacing.width < 1 || spacing.width > 999 || spacing.height < 1 || spacing.height > 999)) {
    std::fprintf(stderr, "spacing %d,%d taken from \"%s\"\n", spacing.width, spacing.height, text);
    std::abort();
  }
  std::string font;
  const int index = ged_c_opt_parse_text_size(text, &font);
  if (index < 0 || index > 2 || font.size() >= GED_FONT_STRING_SIZE || (!font.empty() && index != 0)) {
    std::fprintf(stderr, "text size %d \"%s\" from \"%s\"\n", index, font.c_str(), text);
    std::abort();
  }
  return 0;
}
