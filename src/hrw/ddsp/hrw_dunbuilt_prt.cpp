// Stand-in for the printing module's page header (prt) while it is not
// built (a weak definition: its own replaces it; this file goes when it
// lands): the header text drawn at the position, its extent returned.

#include <cstdint>
#include <cstring>

#include "hrw/ddsp/hrw_dneighbours.h"
#include "mw/mw_windows.h"

__attribute__((weak)) std::uint32_t prt_draw_page_header(HDC dc, int x, int y, const char* name, int page) {
  char text[512] = "";
  prt_get_page_header_string(text, name, page);
  const int length = static_cast<int>(std::strlen(text));
  TextOut(dc, x, y, text, length);
  SIZE size{};
  GetTextExtentPoint32(dc, text, length, &size);
  return static_cast<std::uint32_t>(size.cx & 0xFFFF) | static_cast<std::uint32_t>(size.cy & 0xFFFF) << 16;
}
