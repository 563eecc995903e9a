// The canvas the tools draw their own pictures on (see ge_artwork.h).

#include "genlib/ge_artwork.h"

#include <memory>

#include "mw/mw_windows.h"

// Draws through GDI calls on a memory device context whose selected bitmap holds the picture, then
// reads that bitmap back to register it as a resource. The constructor keeps the object the bitmap
// displaced, which the destructor needs for its cleanup. Drawing methods that need a pen, brush or
// font create it for one call and delete it before returning, so only the pixels carry over.
ge_canvas::ge_canvas(int cx, int cy, COLORREF background) : cx_(cx), cy_(cy) {
  HDC screen = GetDC(nullptr);
  dc_ = CreateCompatibleDC(screen);
  bitmap_ = CreateCompatibleBitmap(screen, cx, cy);
  ReleaseDC(nullptr, screen);
  old_ = SelectObject(dc_, bitmap_);
  fill(RECT{0, 0, cx, cy}, background);
}

ge_canvas::~ge_canvas() {
  // A bitmap should not be deleted while a device context has it selected, so the old object goes
  // back first.
  SelectObject(dc_, old_);
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

void ge_canvas::fill(const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc_, &r, brush);
  DeleteObject(brush);
}

void ge_canvas::line(int x0, int y0, int x1, int y1, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc_, pen);
  MoveToEx(dc_, x0, y0, nullptr);
  LineTo(dc_, x1, y1);
  SelectObject(dc_, old);
  DeleteObject(pen);
}

void ge_canvas::pixel(int x, int y, COLORREF color) { SetPixel(dc_, x, y, color); }

void ge_canvas::frame(const RECT& r, COLORREF color) {
  // Each side leaves out its end pixel, which the next side draws as its start: for {0, 0, 4, 3}
  // the top covers x 0 to 2 and the right side begins at (3, 0).
  line(r.left, r.top, r.right - 1, r.top, color);
  line(r.right - 1, r.top, r.right - 1, r.bottom - 1, color);
  line(r.right - 1, r.bottom - 1, r.left, r.bottom - 1, color);
  line(r.left, r.bottom - 1, r.left, r.top, color);
}

void ge_canvas::ellipse(const RECT& r, COLORREF outline, COLORREF inside) {
  HPEN pen = CreatePen(PS_SOLID, 1, outline);
  HBRUSH brush = CreateSolidBrush(inside);
  HGDIOBJ old_pen = SelectObject(dc_, pen);
  HGDIOBJ old_brush = SelectObject(dc_, brush);
  Ellipse(dc_, r.left, r.top, r.right, r.bottom);
  SelectObject(dc_, old_brush);
  SelectObject(dc_, old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void ge_canvas::text(const RECT& r, const char* s, COLORREF color, int height, bool bold) {
  HFONT font = CreateFont(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  HGDIOBJ old = SelectObject(dc_, font);
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, color);
  // DrawText takes a non-const rectangle, so it gets a copy.
  RECT box = r;
  DrawText(dc_, s, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc_, old);
  DeleteObject(font);
}

std::vector<std::uint32_t> ge_canvas::pixels() const {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(cx_) * static_cast<std::size_t>(cy_));
  // The byte count takes four bytes per pixel, matching a 32-bit bitmap.
  GetBitmapBits(bitmap_, static_cast<LONG>(out.size() * 4), out.data());
  return out;
}

void ge_canvas::register_bitmap(HINSTANCE instance, const char* name) const {
  const std::vector<std::uint32_t> p = pixels();
  MwRegisterBitmap(instance, name, cx_, cy_, p.data());
}

void ge_canvas::register_icon(HINSTANCE instance, const char* name, COLORREF clear) const {
  const std::vector<std::uint32_t> p = pixels();
  // COLORREF holds red in its low byte, the pixels hold blue there: RGB(255, 128, 0) is 0x0080FF
  // and becomes 0xFF8000.
  const std::uint32_t key = static_cast<std::uint32_t>(GetRValue(clear)) << 16 |
                            static_cast<std::uint32_t>(GetGValue(clear)) << 8 | GetBValue(clear);
  // A std::vector<bool> packs its bits and could not supply a bool pointer.
  auto mask = std::make_unique<bool[]>(p.size());
  // The top byte is ignored in the match; true marks a transparent pixel.
  for (std::size_t i = 0; i < p.size(); ++i) mask[i] = (p[i] & 0xFFFFFF) == key;
  MwRegisterIcon(instance, name, cx_, cy_, p.data(), mask.get());
}
