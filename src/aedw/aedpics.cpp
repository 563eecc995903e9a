// The Floorplan Editor's pictures, drawn once and registered as resources
// of the module: the six hatch patterns of the black-and-white colour set,
// the five marks of the unassigned-node list's name types, the icon of a
// minimised window and the two cursors of a drag.

#include "aedw/aed_wnd.h"
#include "genlib/ge_artwork.h"
#include "mw/mw_windows.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kClear = RGB(255, 0, 255);

void register_hatch(HINSTANCE instance, int hatch) {
  ge_canvas c(8, 8, kWhite);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (aed_hatch_bit(hatch, x, y)) c.pixel(x, y, kBlack);
  c.register_bitmap(instance, aed_hatch_name(hatch));
}

// A name type's mark: an arrow in for inputs, out for outputs, both ways
// for bidirectional names, a box for buried nodes and a grid for memory.
void register_type_mark(HINSTANCE instance, const char* name) {
  constexpr int kSize = 12;
  ge_canvas c(kSize, kSize, kWhite);
  const std::string kind = name;
  if (kind == "input" || kind == "output" || kind == "bidir") {
    const COLORREF ink = kind == "input" ? RGB(0, 128, 0) : kind == "output" ? RGB(192, 0, 0) : RGB(128, 0, 128);
    c.line(1, 6, 11, 6, ink);
    c.line(1, 5, 11, 5, ink);
    for (int i = 0; i < 4; ++i) {
      if (kind != "input") {  // a head on the right
        c.line(10 - i, 5 - i, 10 - i, 7 + i, ink);
      }
      if (kind != "output") {  // a head on the left (inputs come in from the left)
        const int x = kind == "input" ? 10 - i : 1 + i;
        c.line(x, 5 - i, x, 7 + i, ink);
      }
    }
  } else if (kind == "buried") {
    c.fill(RECT{2, 2, 10, 10}, RGB(128, 128, 128));
    c.frame(RECT{2, 2, 10, 10}, kBlack);
  } else {
    c.frame(RECT{1, 1, 11, 11}, RGB(0, 0, 192));
    for (int i = 3; i < 11; i += 3) {
      c.line(1, i, 11, i, RGB(0, 0, 192));
      c.line(i, 1, i, 11, RGB(0, 0, 192));
    }
  }
  c.register_bitmap(instance, name);
}

// A chip seen from above: a package with pins on all four sides and a grid of blocks.
void register_icon(HINSTANCE instance) {
  ge_canvas c(32, 32, kClear);
  c.fill(RECT{5, 5, 27, 27}, RGB(64, 64, 64));
  for (int i = 7; i < 26; i += 3) {
    c.fill(RECT{i, 1, i + 2, 5}, RGB(192, 192, 192));
    c.fill(RECT{i, 27, i + 2, 31}, RGB(192, 192, 192));
    c.fill(RECT{1, i, 5, i + 2}, RGB(192, 192, 192));
    c.fill(RECT{27, i, 31, i + 2}, RGB(192, 192, 192));
  }
  const COLORREF blocks[] = {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 255, 0)};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      c.fill(RECT{8 + col * 6, 8 + row * 6, 12 + col * 6, 12 + row * 6}, blocks[(row + col) % 4]);
  c.register_icon(instance, "icon", kClear);
}

}  // namespace

bool aed_hatch_bit(int hatch, int x, int y) {
  x &= 7;
  y &= 7;
  switch (hatch) {
    case 0: return y == 0;                            // horizontal
    case 1: return x == 0;                            // vertical
    case 2: return x == y;                            // forward diagonal
    case 3: return x + y == 7;                        // backward diagonal
    case 4: return x == 0 || y == 0;                  // cross
    case 5: return x == y || x + y == 7;              // diagonal cross
    default: return false;
  }
}

const char* aed_hatch_name(int hatch) {
  static const char* const kNames[] = {"horz", "vert", "fdiag", "bdiag", "cross", "dcross"};
  return hatch >= 0 && hatch < 6 ? kNames[hatch] : "";
}

const char* aed_name_type_bitmap(int name_type) {
  switch (name_type) {
    case AEDE_INPUT_NAME: return "input";
    case AEDE_OUTPUT_NAME: return "output";
    case AEDE_BURIED_NAME: return "buried";
    case AEDE_MEMORY_NAME: return "ram";
    default: return "bidir";
  }
}

void aed_register_pictures(HINSTANCE instance) {
  static HINSTANCE done = nullptr;
  if (done == instance && instance != nullptr) return;
  done = instance;
  for (int hatch = 0; hatch < 6; ++hatch) register_hatch(instance, hatch);
  for (const char* name : {"input", "output", "buried", "ram", "bidir"}) register_type_mark(instance, name);
  register_icon(instance);
  MwRegisterCursor(instance, "drag", 0, 0);
  MwRegisterCursor(instance, "no", 8, 8);
}
