// A bitmap of the window layer with a memory device context, for tests that
// draw and then check pixels.
#pragma once

#include "mw/mw_windows.h"

// What the canvas holds before anything is drawn.
inline constexpr COLORREF kPaper = RGB(10, 20, 30);

// A bitmap with a memory device context, filled with kPaper.
class Canvas {
 public:
  Canvas(int cx, int cy) : cx_(cx), cy_(cy) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    clear();
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  void clear() {
    SelectClipRgn(dc_, nullptr);
    HBRUSH paper = CreateSolidBrush(kPaper);
    RECT all{0, 0, cx_, cy_};
    FillRect(dc_, &all, paper);
    DeleteObject(paper);
  }
  HDC dc() const { return dc_; }
  // The pixel at (x, y), whatever clip region the drawing left selected.
  COLORREF at(int x, int y) const {
    SelectClipRgn(dc_, nullptr);
    return GetPixel(dc_, x, y);
  }
  // Whether two canvases hold the same pixels inside r.
  bool same(const Canvas& other, const RECT& r) const {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (at(x, y) != other.at(x, y)) return false;
      }
    }
    return true;
  }

 private:
  int cx_, cy_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

