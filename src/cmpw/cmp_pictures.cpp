// The Compiler window's pictures, drawn once and registered as icons of the
// module: a page per kind of output file with its short name, the Vetter's
// three notices, an hourglass whose sand runs down over eight frames (with a
// grey one for no compile and a fit-editor one), and the window's own icon
// in four frames for the minimised window.

#include <string>

#include "cmpw/cmp_internal.h"
#include "genlib/ge_artwork.h"
#include "mw/mw_windows.h"

namespace {

constexpr COLORREF kClear = RGB(255, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kSand = RGB(192, 160, 0);
constexpr int kFileWidth = 22;
constexpr int kFileHeight = 26;
constexpr int kClockSize = 32;
constexpr int kClockFrames = 8;
constexpr int kIconFrames = 4;

struct file_icon {
  const char* name;
  const char* label;
  COLORREF mark;
};
const file_icon kFiles[] = {
    {"cnf_ico", "CNF", RGB(0, 0, 160)},   {"rpt_ico", "RPT", RGB(0, 0, 0)},        {"snf_ico", "SNF", RGB(0, 128, 0)},
    {"edf_ico", "EDO", RGB(128, 0, 128)}, {"vo_ico", "VO", RGB(128, 0, 128)},      {"vo_plus_ico", "VO+", RGB(128, 0, 128)},
    {"vhdl_ico", "VHO", RGB(128, 0, 128)}, {"vhdl_plus_ico", "VH+", RGB(128, 0, 128)},
    {"pof_ico", "POF", RGB(192, 0, 0)},   {"jed_ico", "JED", RGB(192, 0, 0)},      {"sof_ico", "SOF", RGB(192, 0, 0)},
    {"fit_ico", "FIT", RGB(0, 96, 96)},   {"fit_ignored_ico", "FIT", RGB(128, 128, 128)},
};

void register_file(HINSTANCE instance, const file_icon& f) {
  ge_canvas c(kFileWidth, kFileHeight, kClear);
  c.fill(RECT{1, 1, kFileWidth - 1, kFileHeight - 1}, kWhite);
  c.frame(RECT{1, 1, kFileWidth - 1, kFileHeight - 1}, kBlack);
  c.line(kFileWidth - 7, 1, kFileWidth - 2, 6, kBlack);
  c.fill(RECT{kFileWidth - 6, 1, kFileWidth - 1, 6}, kClear);
  c.text(RECT{1, 8, kFileWidth - 1, 20}, f.label, f.mark, 9, true);
  c.register_icon(instance, f.name, kClear);
}

// The Vetter's notices: a shield-like badge with a dot, a tick or a cross.
void register_vetter(HINSTANCE instance, const char* name, COLORREF color, int mark) {
  ge_canvas c(kFileWidth, kFileHeight, kClear);
  c.ellipse(RECT{1, 3, kFileWidth - 1, kFileHeight - 1}, kBlack, color);
  if (mark == 1) {
    c.line(6, 14, 10, 18, kWhite);
    c.line(10, 18, 17, 9, kWhite);
  } else if (mark == 2) {
    c.line(7, 9, 15, 19, kWhite);
    c.line(15, 9, 7, 19, kWhite);
  } else {
    c.fill(RECT{9, 12, 13, 16}, kWhite);
  }
  c.register_icon(instance, name, kClear);
}

// An hourglass with `left` of 8 parts of sand still in the upper bulb.
void draw_hourglass(ge_canvas& c, int left, COLORREF glass, COLORREF sand) {
  const int w = kClockSize;
  c.fill(RECT{6, 2, w - 6, 5}, glass);
  c.fill(RECT{6, w - 5, w - 6, w - 2}, glass);
  for (int y = 5; y < w - 5; ++y) {
    const int half = y < w / 2 ? (w / 2 - y) * 10 / (w / 2 - 5) + 1 : (y - w / 2) * 10 / (w / 2 - 5) + 1;
    c.pixel(w / 2 - half - 1, y, glass);
    c.pixel(w / 2 + half, y, glass);
    const bool upper = y < w / 2;
    const int depth = upper ? y - 5 : w - 6 - y;
    const bool filled = upper ? depth >= (11 - left * 11 / 8) : depth < (8 - left) * 11 / 8;
    if (filled && half > 0) c.line(w / 2 - half, y, w / 2 + half, y, sand);
  }
  if (left > 0 && left < 8) c.line(w / 2, w / 2, w / 2, w - 6, sand);
}

void register_clock(HINSTANCE instance, const std::string& name, int left, COLORREF glass, COLORREF sand) {
  ge_canvas c(kClockSize, kClockSize, kClear);
  draw_hourglass(c, left, glass, sand);
  c.register_icon(instance, name.c_str(), kClear);
}

// The window's icon: stage boxes with the fill of frame n.
void register_window_icon(HINSTANCE instance, int frame) {
  ge_canvas c(32, 32, kClear);
  c.fill(RECT{1, 4, 31, 26}, RGB(192, 192, 192));
  c.frame(RECT{1, 4, 31, 26}, kBlack);
  for (int b = 0; b < 3; ++b) {
    const RECT box{4 + 9 * b, 8, 11 + 9 * b, 22};
    c.fill(box, b <= frame % 3 ? RGB(0, 0, 192) : kWhite);
    c.frame(box, kBlack);
  }
  c.register_icon(instance, ("cmp_icon" + std::to_string(frame)).c_str(), kClear);
}

}  // namespace

void cmp_register_pictures(HINSTANCE instance) {
  if (FindResource(instance, "cnf_ico", RT_ICON) != nullptr) return;
  for (const file_icon& f : kFiles) register_file(instance, f);
  register_vetter(instance, "drc_norm", RGB(128, 128, 128), 0);
  register_vetter(instance, "drc_ok", RGB(0, 160, 0), 1);
  register_vetter(instance, "drc_fail", RGB(192, 0, 0), 2);
  for (int frame = 0; frame < kClockFrames; ++frame)
    register_clock(instance, "cmp_clock" + std::to_string(frame), kClockFrames - frame, kBlack, kSand);
  register_clock(instance, "cmp_clock_gray", 8, RGB(128, 128, 128), RGB(192, 192, 192));
  register_clock(instance, "fedclk", 4, RGB(0, 0, 160), RGB(0, 160, 160));
  for (int frame = 0; frame < kIconFrames; ++frame) register_window_icon(instance, frame);
  // The class icon is the first frame under its own name.
  ge_canvas first(32, 32, kClear);
  first.fill(RECT{1, 4, 31, 26}, RGB(192, 192, 192));
  first.frame(RECT{1, 4, 31, 26}, kBlack);
  first.register_icon(instance, "cmp_icon", kClear);
}
