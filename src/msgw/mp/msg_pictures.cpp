// The artwork of the Message Processor: four window icons (normal, info,
// warning, error), each two frames that alternate as messages arrive, and
// four picture buttons, each with its four states (up, pressed on the right
// half, pressed on the left half, disabled).  They are drawn once with the
// window layer's drawing calls and registered as the module's resources.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "msgw/mp/msg_window.h"
#include "mw/mw_windows.h"

namespace {

constexpr int kButtonHeight = 24;
constexpr int kIconSize = 32;
constexpr COLORREF kClear = RGB(255, 0, 255);  // key colour of the icons' transparent pixels

struct Button {
  const char* name;
  const char* label;
  int width;
  bool halves;  // arrows on both halves: left steps back, right steps on
};
const Button kButtons[] = {
    {"msg_message_button", "Message", 96, true},
    {"msg_locate_button", "Locate", 96, true},
    {"msg_help_button", "Help on Message", 140, false},
    {"msg_locate_all_button", "Locate All", 96, false},
};

struct Icon {
  const char* name;
  COLORREF mark;
  const char* symbol;
};
const Icon kIcons[] = {
    {"msg_normal_icon", RGB(128, 128, 128), ""},
    {"msg_info_icon", RGB(0, 128, 0), "i"},
    {"msg_warning_icon", RGB(0, 0, 255), "!"},
    {"msg_error_icon", RGB(255, 0, 0), "X"},
};

// A bitmap to draw into, registered when done.
class Drawing {
 public:
  Drawing(int cx, int cy) : cx_(cx), cy_(cy) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Drawing() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
  HDC dc() const { return dc_; }
  void fill(const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc_, &r, brush);
    DeleteObject(brush);
  }
  void line(int x0, int y0, int x1, int y1, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc_, pen);
    MoveToEx(dc_, x0, y0, nullptr);
    LineTo(dc_, x1, y1);
    SelectObject(dc_, old);
    DeleteObject(pen);
  }
  void text(const RECT& r, const char* s, COLORREF color, int height) {
    HFONT font = CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    HGDIOBJ old = SelectObject(dc_, font);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, color);
    RECT box = r;
    DrawText(dc_, s, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc_, old);
    DeleteObject(font);
  }
  std::vector<std::uint32_t> pixels() const {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(cx_ * cy_));
    GetBitmapBits(bitmap_, static_cast<LONG>(out.size() * 4), out.data());
    return out;
  }

 private:
  int cx_, cy_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// A raised (or, sunken, pressed) face between left and right.
void face(Drawing& d, int left, int right, bool sunken) {
  d.fill(RECT{left, 0, right, kButtonHeight}, RGB(192, 192, 192));
  COLORREF light = sunken ? RGB(128, 128, 128) : RGB(255, 255, 255);
  COLORREF dark = sunken ? RGB(255, 255, 255) : RGB(128, 128, 128);
  d.line(left + 1, 1, right - 1, 1, light);
  d.line(left + 1, 1, left + 1, kButtonHeight - 1, light);
  d.line(left + 1, kButtonHeight - 2, right - 1, kButtonHeight - 2, dark);
  d.line(right - 2, 1, right - 2, kButtonHeight - 1, dark);
}

void outline(Drawing& d, int width) {
  d.line(0, 0, width - 1, 0, RGB(0, 0, 0));
  d.line(0, 0, 0, kButtonHeight - 1, RGB(0, 0, 0));
  d.line(0, kButtonHeight - 1, width, kButtonHeight - 1, RGB(0, 0, 0));
  d.line(width - 1, 0, width - 1, kButtonHeight - 1, RGB(0, 0, 0));
}

// A small triangle pointing left or right, its tip at x.
void arrow(Drawing& d, int x, bool right, COLORREF color) {
  for (int i = 0; i < 5; ++i) {
    int column = right ? x - i : x + i;
    d.line(column, 12 - i, column, 12 + i + 1, color);
  }
}

void register_button(HINSTANCE instance, const Button& b, int state) {
  Drawing d(b.width, kButtonHeight);
  int mid = b.width / 2;
  bool right_down = state == MSG_BUTTON_RIGHT;
  bool left_down = state == MSG_BUTTON_LEFT;
  if (b.halves) {
    face(d, 0, mid, left_down);
    face(d, mid, b.width, right_down);
  } else {
    face(d, 0, b.width, left_down || right_down);
  }
  outline(d, b.width);
  COLORREF ink = state == MSG_BUTTON_DISABLED ? RGB(128, 128, 128) : RGB(0, 0, 0);
  int shift = (left_down || right_down) ? 1 : 0;
  d.text(RECT{14 + shift, shift, b.width - 14 + shift, kButtonHeight + shift}, b.label, ink, 13);
  if (b.halves) {
    arrow(d, 4 + (left_down ? 1 : 0), false, ink);
    arrow(d, b.width - 5 + (right_down ? 1 : 0), true, ink);
  }
  std::string name = std::string(b.name) + static_cast<char>('0' + state);
  std::vector<std::uint32_t> pixels = d.pixels();
  MwRegisterBitmap(instance, name.c_str(), b.width, kButtonHeight, pixels.data());
}

// A page with a folded corner and the kind's symbol; frame 1 moves the symbol.
void register_icon(HINSTANCE instance, const Icon& icon, int frame) {
  Drawing d(kIconSize, kIconSize);
  d.fill(RECT{0, 0, kIconSize, kIconSize}, kClear);
  d.fill(RECT{5, 2, 27, 30}, RGB(255, 255, 255));
  d.line(5, 2, 21, 2, RGB(0, 0, 0));
  d.line(5, 2, 5, 30, RGB(0, 0, 0));
  d.line(5, 29, 27, 29, RGB(0, 0, 0));
  d.line(26, 8, 26, 30, RGB(0, 0, 0));
  d.line(21, 2, 27, 8, RGB(0, 0, 0));
  d.fill(RECT{22, 3, 27, 8}, kClear);
  for (int row = 0; row < 3; ++row) d.line(8, 20 + 3 * row, 23, 20 + 3 * row, RGB(128, 128, 128));
  if (icon.symbol[0] != '\0') d.text(RECT{6, 3 + frame * 2, 24, 19 + frame * 2}, icon.symbol, icon.mark, 16);
  std::vector<std::uint32_t> pixels = d.pixels();
  const std::uint32_t key = (GetRValue(kClear) << 16) | (GetGValue(kClear) << 8) | GetBValue(kClear);
  auto clear = std::make_unique<bool[]>(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) clear[i] = (pixels[i] & 0xFFFFFF) == key;
  std::string name = std::string(icon.name) + static_cast<char>('0' + frame);
  MwRegisterIcon(instance, name.c_str(), kIconSize, kIconSize, pixels.data(), clear.get());
}

}  // namespace

void msg_register_pictures(HINSTANCE instance) {
  if (FindResource(instance, "msg_message_button0", RT_BITMAP) != nullptr) return;
  for (const Button& b : kButtons) {
    for (int state = MSG_BUTTON_UP; state <= MSG_BUTTON_DISABLED; ++state) register_button(instance, b, state);
  }
  for (const Icon& icon : kIcons) {
    for (int frame = 0; frame < 2; ++frame) register_icon(instance, icon, frame);
  }
}
