// The Hierarchy Display's pictures, drawn once and registered as resources
// of the module: a page per kind of file in five sizes (a closed set, and an
// open set on a yellow page for files open in an editor), the collapse
// buttons in five sizes and four looks, and the window's icon.

#include <string>

#include "genlib/ge_artwork.h"
#include "hrw/ddsp/hrw_ddsp_internal.h"
#include "mw/mw_windows.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kOpenPage = RGB(255, 255, 160);
constexpr COLORREF kClear = RGB(255, 0, 255);

struct size_row {
  char letter;
  int pic_width, pic_height;
  int button_width, button_height;
};
const size_row kRows[] = {
    {'x', 24, 14, 16, 16}, {'l', 14, 14, 12, 12}, {'m', 12, 12, 10, 10}, {'s', 10, 10, 8, 8}, {'t', 5, 5, 4, 3},
};

struct kind {
  const char* prefix;
  COLORREF mark;
};
const kind kKinds[] = {
    {"gdf", RGB(0, 0, 192)},  // graphic design file: a gate
    {"sym", RGB(0, 128, 0)},  // symbol: a box with pins
    {"tdf", RGB(0, 0, 0)},    // text design file: lines of text
    {"wdf", RGB(192, 0, 0)},  // waveform design file: a square wave
};

// The kind's mark inside the page's inner rectangle (l, t)-(r, b).
void draw_mark(ge_canvas& c, int column, int l, int t, int r, int b, COLORREF ink) {
  const int w = r - l, h = b - t;
  if (w < 3 || h < 3) {
    c.fill(RECT{l, t, r, b}, ink);
    return;
  }
  switch (column) {
    case 1:  // a gate with two inputs and an output
      c.frame(RECT{l + w / 4, t, l + 3 * w / 4 + 1, b}, ink);
      c.line(l, t + h / 3, l + w / 4, t + h / 3, ink);
      c.line(l, t + 2 * h / 3, l + w / 4, t + 2 * h / 3, ink);
      c.line(l + 3 * w / 4, t + h / 2, r, t + h / 2, ink);
      break;
    case 2:  // a box with pins on both sides
      c.frame(RECT{l + w / 4, t, r - w / 4, b}, ink);
      for (int y = t + 1; y < b - 1; y += 2) {
        c.line(l, y, l + w / 4, y, ink);
        c.line(r - w / 4, y, r, y, ink);
      }
      break;
    case 3:  // lines of text
      for (int y = t; y < b; y += 2) c.line(l, y, (y / 2) % 2 == 0 ? r : l + 2 * w / 3, y, ink);
      break;
    default: {  // a square wave
      const int step = w >= 8 ? w / 4 : 2;
      bool high = true;
      for (int x = l; x < r; x += step) {
        const int y = high ? t : b - 1;
        c.line(x, y, std::min(x + step, r), y, ink);
        c.line(std::min(x + step, r - 1), t, std::min(x + step, r - 1), b, ink);
        high = !high;
      }
      break;
    }
  }
}

// A page with a folded corner and the kind's mark.
void register_picture(HINSTANCE instance, const size_row& row, int column, bool open) {
  const int w = row.pic_width, h = row.pic_height;
  ge_canvas c(w, h, kWhite);
  const COLORREF page = open ? kOpenPage : kWhite;
  const kind& k = kKinds[column - 1];
  if (w < 8) {
    c.fill(RECT{0, 0, w, h}, page);
    c.frame(RECT{0, 0, w, h}, k.mark);
  } else {
    const int fold = h / 4;
    c.fill(RECT{0, 0, w, h}, page);
    c.frame(RECT{0, 0, w, h}, kBlack);
    c.line(w - 1 - fold, 0, w - 1, fold, kBlack);
    c.fill(RECT{w - fold, 0, w, fold}, kWhite);
    draw_mark(c, column, 2, 2 + (h >= 12 ? 1 : 0), w - 2 - fold / 2, h - 2, k.mark);
  }
  std::string name = std::string(k.prefix) + (open ? "o" : "") + row.letter;
  c.register_bitmap(instance, name.c_str());
}

// A collapse button: a plus when collapsed, a minus when expanded; the
// pressed looks are sunken (grey with white strokes).
void register_button(HINSTANCE instance, const size_row& row, bool pressed, bool collapsed) {
  const int w = row.button_width, h = row.button_height;
  ge_canvas c(w, h, pressed ? kGray : kWhite);
  const COLORREF ink = pressed ? kWhite : kBlack;
  c.frame(RECT{0, 0, w, h}, kBlack);
  if (w >= 6) {
    c.line(2, h / 2, w - 2, h / 2, ink);
    if (collapsed) c.line(w / 2, 2, w / 2, h - 2, ink);
  }
  const char* base = pressed ? "bmd_" : "bm_";
  std::string name = std::string(base) + row.letter + (collapsed ? "c" : "o");
  c.register_bitmap(instance, name.c_str());
}

// The window's icon: a small tree of three boxes.
void register_icon(HINSTANCE instance) {
  ge_canvas c(32, 32, kClear);
  const RECT boxes[] = {{2, 12, 12, 20}, {20, 3, 30, 11}, {20, 21, 30, 29}};
  for (const RECT& b : boxes) {
    c.fill(b, RGB(255, 255, 255));
    c.frame(b, kBlack);
  }
  c.line(12, 16, 16, 16, kBlack);
  c.line(16, 7, 16, 26, kBlack);
  c.line(16, 7, 20, 7, kBlack);
  c.line(16, 25, 20, 25, kBlack);
  c.register_icon(instance, "icon", kClear);
}

}  // namespace

void hrw_d_register_pictures(HINSTANCE instance) {
  if (FindResource(instance, "gdfx", RT_BITMAP) != nullptr) return;
  for (const size_row& row : kRows) {
    for (int column = 1; column <= 4; ++column) {
      register_picture(instance, row, column, false);
      register_picture(instance, row, column, true);
    }
    for (bool pressed : {false, true}) {
      // The smallest row has no pressed looks of its own (they show the collapsed one).
      if (pressed && row.letter == 't') continue;
      register_button(instance, row, pressed, true);
      register_button(instance, row, pressed, false);
    }
  }
  register_icon(instance);
}
