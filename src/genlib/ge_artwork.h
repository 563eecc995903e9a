// Drawing the program's own pictures: a canvas in memory that the tools
// draw their bitmaps and icons on with the window layer's calls, then
// register as resources of their module instance.
#pragma once

#include <cstdint>
#include <vector>

#include "mw/mw_types.h"

class ge_canvas {
 public:
  // A canvas of cx by cy pixels filled with background.
  ge_canvas(int cx, int cy, COLORREF background);
  ~ge_canvas();
  ge_canvas(const ge_canvas&) = delete;
  ge_canvas& operator=(const ge_canvas&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return cx_; }
  int height() const { return cy_; }
  void fill(const RECT& r, COLORREF color);
  // A one-pixel line from (x0, y0) up to but not including (x1, y1).
  void line(int x0, int y0, int x1, int y1, COLORREF color);
  void pixel(int x, int y, COLORREF color);
  // The one-pixel outline of r (right and bottom inside r).
  void frame(const RECT& r, COLORREF color);
  void ellipse(const RECT& r, COLORREF outline, COLORREF inside);
  // Text centred in r, height pixels high.
  void text(const RECT& r, const char* s, COLORREF color, int height, bool bold);
  // The pixels as 0x00RRGGBB, rows top to bottom.
  std::vector<std::uint32_t> pixels() const;
  // Registers the canvas as a bitmap resource of instance.
  void register_bitmap(HINSTANCE instance, const char* name) const;
  // Registers it as an icon whose pixels of colour clear are transparent.
  void register_icon(HINSTANCE instance, const char* name, COLORREF clear) const;

 private:
  int cx_, cy_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};
