// Character pictures turned into bitmap and icon resources.

#include "genlib/ge_picture.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "mw/mw_rsrc.h"

namespace {

struct Pixels {
  int cx = 0;
  int cy = 0;
  std::vector<std::uint32_t> rgb;
  std::unique_ptr<bool[]> clear;
};

// 0x00RRGGBB of a COLORREF (0x00BBGGRR).
std::uint32_t to_pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

Pixels to_pixels(std::span<const std::string_view> rows) {
  Pixels p;
  p.cy = static_cast<int>(rows.size());
  p.cx = p.cy > 0 ? static_cast<int>(rows.begin()->size()) : 0;
  p.clear = std::make_unique<bool[]>(static_cast<std::size_t>(p.cx * p.cy));
  int y = 0;
  for (std::string_view row : rows) {
    for (int x = 0; x < p.cx; ++x) {
      char c = x < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(x)] : ' ';
      p.rgb.push_back(to_pixel(ge_picture_color(c)));
      p.clear[static_cast<std::size_t>(y * p.cx + x)] = c == ' ';
    }
    ++y;
  }
  return p;
}

}  // namespace

COLORREF ge_picture_color(char c) {
  switch (c) {
    case '#': return RGB(0, 0, 0);
    case 'g': return RGB(192, 192, 192);
    case 'G': return RGB(128, 128, 128);
    case 'r': return RGB(255, 0, 0);
    case 'R': return RGB(128, 0, 0);
    case 'y': return RGB(255, 255, 0);
    case 'Y': return RGB(128, 128, 0);
    case 'b': return RGB(0, 0, 255);
    case 'B': return RGB(0, 0, 128);
    case 'c': return RGB(0, 255, 255);
    case 'C': return RGB(0, 128, 128);
    case 'e': return RGB(0, 255, 0);
    case 'E': return RGB(0, 128, 0);
    case 'm': return RGB(255, 0, 255);
    case 'M': return RGB(128, 0, 128);
    default: return RGB(255, 255, 255);
  }
}

void ge_register_picture_bitmap(HINSTANCE instance, const char* name, std::span<const std::string_view> rows) {
  Pixels p = to_pixels(rows);
  MwRegisterBitmap(instance, name, p.cx, p.cy, p.rgb.data());
}

void ge_register_picture_icon(HINSTANCE instance, const char* name, std::span<const std::string_view> rows) {
  Pixels p = to_pixels(rows);
  MwRegisterIcon(instance, name, p.cx, p.cy, p.rgb.data(), p.clear.get());
}
