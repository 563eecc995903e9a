// The "STATIC" control: text, filled rectangles, frames, icons and bitmaps.
#include <map>

#include "mw/mw_ctl.h"
#include "mw/mw_gdi.h"
#include "mw/mw_rsrc.h"
#include "mw/mw_win.h"

namespace mw {
namespace {

// Draws a static control according to the type bits of its window style: a filled rectangle, a
// frame, an icon, a bitmap or text. Font and image are kept per window in a map, entered at
// WM_NCCREATE and erased at WM_NCDESTROY, while the text is read from the window at each paint.
// Messages that change the image or text store the new value and invalidate the window, leaving
// the drawing to WM_PAINT. The handles are only held here, not deleted.
struct Static {
  HFONT font = nullptr;
  HANDLE image = nullptr;  // icon or bitmap
};

std::map<HWND, Static>& statics() {
  static std::map<HWND, Static> m;
  return m;
}

// Masks off flags such as SS_NOTIFY and SS_NOPREFIX, so the result can be compared with == against
// a single kind.
DWORD kindOf(HWND h) { return DWORD(GetWindowLong(h, GWL_STYLE)) & SS_TYPEMASK; }

void drawText(HWND h, HDC dc, RECT rc, DWORD kind) {
  // Text beyond 1023 characters is not drawn.
  char text[1024] = "";
  GetWindowText(h, text, sizeof text);
  UINT fmt = kind == SS_CENTER ? DT_CENTER | DT_WORDBREAK
             : kind == SS_RIGHT ? DT_RIGHT | DT_WORDBREAK
             : kind == SS_LEFT ? DT_LEFT | DT_WORDBREAK
                               : DT_LEFT | DT_SINGLELINE;
  if (GetWindowLong(h, GWL_STYLE) & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  DrawText(dc, text, -1, &rc, fmt | DT_EXPANDTABS);
}

void drawBitmap(HDC dc, HBITMAP bmp) {
  if (!bmp) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BITMAP bm{};
  GetObject(bmp, sizeof bm, &bm);
  BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  // The bitmap has to be out of the memory DC before that is deleted, and a bitmap can be selected
  // into only one DC at a time.
  SelectObject(mem, old);
  DeleteDC(mem);
}

int shapeColour(DWORD kind) {
  switch (kind) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: return COLOR_WINDOWFRAME;
    case SS_GRAYRECT:
    case SS_GRAYFRAME: return COLOR_BTNSHADOW;
    default: return COLOR_WINDOW;
  }
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  Static& s = statics()[h];
  RECT rc;
  GetClientRect(h, &rc);
  DWORD kind = kindOf(h);
  selectControlFont(h, dc, s.font);
  HBRUSH bg = controlBrush(h, dc, WM_CTLCOLORSTATIC);
  if (kind == SS_BLACKRECT || kind == SS_GRAYRECT || kind == SS_WHITERECT) {
    FillRect(dc, &rc, GetSysColorBrush(shapeColour(kind)));
  } else if (kind == SS_BLACKFRAME || kind == SS_GRAYFRAME || kind == SS_WHITEFRAME) {
    // Draws the outline only; the inside keeps what was there.
    FrameRect(dc, &rc, GetSysColorBrush(shapeColour(kind)));
  } else {
    FillRect(dc, &rc, bg);
    if (kind == SS_ICON && s.image) DrawIcon(dc, 0, 0, static_cast<HICON>(s.image));
    else if (kind == SS_BITMAP) drawBitmap(dc, static_cast<HBITMAP>(s.image));
    else if (kind != SS_ICON) drawText(h, dc, rc, kind);
  }
  EndPaint(h, &ps);
}

// An icon or bitmap static names its image by its window text.
void loadImage(HWND h, LPCSTR text) {
  DWORD kind = kindOf(h);
  if ((kind != SS_ICON && kind != SS_BITMAP) || !text || !*text) return;
  HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(h, GWL_HINSTANCE));
  // A name that is not registered gives null, and the control then paints without a picture.
  statics()[h].image = kind == SS_ICON ? static_cast<HANDLE>(LoadIcon(inst, text))
                                       : static_cast<HANDLE>(LoadBitmap(inst, text));
}

// The previous image goes back to the caller, who can then release it or put it back later.
HANDLE setImage(HWND h, HANDLE image) {
  Static& s = statics()[h];
  HANDLE old = s.image;
  s.image = image;
  InvalidateRect(h, nullptr, TRUE);
  return old;
}

}  // namespace

LRESULT CALLBACK staticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: {
      // Must come before loadImage, which stores the image in this entry; resetting it afterwards
      // would lose the picture.
      statics()[h] = Static{};
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      if (cs) loadImage(h, cs->lpszName);
      return DefWindowProc(h, msg, wp, lp);
    }
    case WM_NCDESTROY: statics().erase(h); return DefWindowProc(h, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_STATIC;
    // Without SS_NOTIFY the mouse passes through to the window below.
    case WM_NCHITTEST:
      return (GetWindowLong(h, GWL_STYLE) & SS_NOTIFY) ? DefWindowProc(h, msg, wp, lp) : LRESULT(HTTRANSPARENT);
    case WM_PAINT: paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    // The text colour depends on the enabled state, so a change needs a repaint.
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_SETTEXT: {
      // The text is handed on before invalidating, so the repaint reads the new one. An icon or
      // bitmap keeps its image, as the name is looked up only at creation.
      LRESULT r = DefWindowProc(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      statics()[h].font = reinterpret_cast<HFONT>(wp);
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(statics()[h].font);
    // STM_SETICON carries the handle in wp, STM_SETIMAGE in lp. Both fill the same field, so
    // either get message returns what either set message stored.
    case STM_SETICON: return reinterpret_cast<LRESULT>(setImage(h, reinterpret_cast<HANDLE>(wp)));
    case STM_GETICON: return reinterpret_cast<LRESULT>(statics()[h].image);
    case STM_SETIMAGE: return reinterpret_cast<LRESULT>(setImage(h, reinterpret_cast<HANDLE>(lp)));
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(statics()[h].image);
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace mw
