// Pictures drawn as rows of characters, one character a pixel, registered as
// the program's bitmap and icon resources.  Keeps the artwork of the
// library's and the tools' small pictures readable in their sources.
//
// Palette: '.' white, '#' black, 'g' light grey, 'G' grey, 'r' red,
// 'R' dark red, 'y' yellow, 'Y' dark yellow, 'b' blue, 'B' dark blue,
// 'c' cyan, 'C' dark cyan, 'e' green, 'E' dark green, 'm' magenta,
// 'M' dark magenta.  In icons a blank ' ' is transparent.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "mw/mw_types.h"

// The colour of a palette character (white for an unknown one).
COLORREF ge_picture_color(char c);
// Registers rows (all of one length) as bitmap name of instance.
void ge_register_picture_bitmap(HINSTANCE instance, const char* name, std::span<const std::string_view> rows);
inline void ge_register_picture_bitmap(HINSTANCE instance, const char* name,
                                       std::initializer_list<std::string_view> rows) {
  ge_register_picture_bitmap(instance, name, std::span<const std::string_view>(rows.begin(), rows.size()));
}
// Registers rows as icon name of instance; blanks are transparent.
void ge_register_picture_icon(HINSTANCE instance, const char* name, std::span<const std::string_view> rows);
inline void ge_register_picture_icon(HINSTANCE instance, const char* name,
                                     std::initializer_list<std::string_view> rows) {
  ge_register_picture_icon(instance, name, std::span<const std::string_view>(rows.begin(), rows.size()));
}
