// The "SCROLLBAR" control: arrows, a shaft and a thumb; clicks and keys
// become WM_HSCROLL/WM_VSCROLL requests to the parent, which sets the
// position (SBM_SETPOS) as it sees fit.
#include <algorithm>
#include <map>

#include "mw/mw_ctl.h"
#include "mw/mw_gdi.h"
#include "mw/mw_win.h"

namespace mw {
namespace {

// Runs a scroll bar whose position is decided by its parent: mouse and key input only sends
// requests, and pos changes when a message such as SBM_SETPOS or SBM_SETSCROLLINFO comes back. The
// window procedure keeps one Bar per window, made at WM_NCCREATE and erased at WM_NCDESTROY.
// Painting and hit testing both take their measures from geometry, so the parts drawn are the
// parts that react.
struct Bar {
  int min = 0, max = 100, page = 0, pos = 0;
  bool dragging = false;
  int trackPos = 0;
};

std::map<HWND, Bar>& bars() {
  static std::map<HWND, Bar> m;
  return m;
}

bool vertical(HWND h) { return GetWindowLong(h, GWL_STYLE) & SBS_VERT; }

// Along the bar: total length and the arrow size.
struct Geometry {
  int length, arrow, thumbStart, thumbLength;
};

// Example: a 200 x 16 horizontal bar with range 0 to 100, page 10 and pos 91 has arrows of 16, a
// shaft of 168 and a thumb of 168 * 10 / 101 = 16. Travel is 101 - 10 = 91, so the thumb starts at
// 16 + 152 = 168 and ends at 184, right against the far arrow.
Geometry geometry(HWND h, const Bar& b) {
  RECT rc;
  GetClientRect(h, &rc);
  int len = vertical(h) ? rc.bottom : rc.right;
  int across = vertical(h) ? rc.right : rc.bottom;
  int arrow = std::min(across, len / 2);
  int shaft = std::max(0, len - 2 * arrow);
  int span = std::max(1, b.max - b.min + 1);
  int thumb = b.page > 0 ? std::max(8, shaft * b.page / span) : std::min(across, shaft);
  int travel = std::max(1, span - std::max(b.page, 1));
  int start = arrow + (shaft - thumb) * (b.pos - b.min) / travel;
  return {len, arrow, start, thumb};
}

// The last position that still shows a full page: range 0 to 100 with page 10 gives 91, with page
// 0 it gives 100.
int maxPos(const Bar& b) { return b.max - std::max(b.page - 1, 0); }

// Sent, not posted, so the parent may set a new position before this returns. The message carries
// only the low 16 bits of pos; during a drag SIF_TRACKPOS gives the full value.
void request(HWND h, int code, int pos = 0) {
  HWND parent = GetParent(h);
  if (parent)
    SendMessage(parent, vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                reinterpret_cast<LPARAM>(h));
}

int setPos(HWND h, Bar& b, int pos, bool redraw) {
  int old = b.pos;
  // A page larger than the range puts maxPos below min; the inner max keeps the bounds in the
  // order std::clamp requires.
  b.pos = std::clamp(pos, b.min, std::max(b.min, maxPos(b)));
  if (redraw) InvalidateRect(h, nullptr, TRUE);
  return old;
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  Bar& b = bars()[h];
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, controlBrush(h, dc, WM_CTLCOLORSCROLLBAR));
  Geometry g = geometry(h, b);
  auto along = [&](int from, int to) {
    return vertical(h) ? RECT{0, from, rc.right, to} : RECT{from, 0, to, rc.bottom};
  };
  for (RECT r : {along(0, g.arrow), along(g.length - g.arrow, g.length), along(g.thumbStart, g.thumbStart + g.thumbLength)}) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  EndPaint(h, &ps);
}

LRESULT mouse(HWND h, Bar& b, UINT msg, LPARAM lp) {
  int at = vertical(h) ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp);
  Geometry g = geometry(h, b);
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
    if (at < g.arrow) request(h, SB_LINEUP);
    else if (at >= g.length - g.arrow) request(h, SB_LINEDOWN);
    else if (at < g.thumbStart) request(h, SB_PAGEUP);
    else if (at >= g.thumbStart + g.thumbLength) request(h, SB_PAGEDOWN);
    else {
      // A drag starts without a request, and its SB_ENDSCROLL waits for the button to come up. The
      // other parts send one request and the end at once.
      b.dragging = true;
      b.trackPos = b.pos;
      SetCapture(h);
      return 0;
    }
    request(h, SB_ENDSCROLL);
  } else if (b.dragging && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP)) {
    int shaft = std::max(1, g.length - 2 * g.arrow - g.thumbLength);
    int travel = std::max(0, maxPos(b) - b.min);
    // Puts the middle of the thumb under the pointer. With length 200, arrows and thumb of 16 and
    // range 0 to 100 without a page, at = 100 gives (100 - 16 - 8) * 100 / 152 = 50. Captured
    // moves can lie outside the bar, hence the clamp.
    b.trackPos = std::clamp(b.min + (at - g.arrow - g.thumbLength / 2) * travel / shaft, b.min, std::max(b.min, maxPos(b)));
    if (msg == WM_MOUSEMOVE) {
      request(h, SB_THUMBTRACK, b.trackPos);
    } else {
      b.dragging = false;
      ReleaseCapture();
      request(h, SB_THUMBPOSITION, b.trackPos);
      request(h, SB_ENDSCROLL);
    }
  }
  return 0;
}

LRESULT keyDown(HWND h, WPARAM vk) {
  switch (vk) {
    case VK_UP:
    case VK_LEFT: request(h, SB_LINEUP); break;
    case VK_DOWN:
    case VK_RIGHT: request(h, SB_LINEDOWN); break;
    case VK_PRIOR: request(h, SB_PAGEUP); break;
    case VK_NEXT: request(h, SB_PAGEDOWN); break;
    case VK_HOME: request(h, SB_TOP); break;
    case VK_END: request(h, SB_BOTTOM); break;
    default: return 0;
  }
  request(h, SB_ENDSCROLL);
  return 0;
}

LRESULT info(HWND h, Bar& b, UINT msg, WPARAM wp, LPARAM lp) {
  auto* si = reinterpret_cast<SCROLLINFO*>(lp);
  if (!si) return 0;
  if (msg == SBM_GETSCROLLINFO) {
    if (si->fMask & SIF_RANGE) { si->nMin = b.min; si->nMax = b.max; }
    if (si->fMask & SIF_PAGE) si->nPage = UINT(b.page);
    if (si->fMask & SIF_POS) si->nPos = b.pos;
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b.dragging ? b.trackPos : b.pos;
    return TRUE;
  }
  if (si->fMask & SIF_RANGE) { b.min = si->nMin; b.max = std::max(si->nMin, si->nMax); }
  if (si->fMask & SIF_PAGE) b.page = int(si->nPage);
  // Runs even without SIF_POS, since a new range or page can leave the old position out of bounds:
  // 100 drops to 91 once the page becomes 10. Range and page must therefore be stored first.
  setPos(h, b, (si->fMask & SIF_POS) ? si->nPos : b.pos, wp != 0);
  return b.pos;
}

}  // namespace

LRESULT CALLBACK scrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) { bars()[h] = Bar{}; return DefWindowProc(h, msg, wp, lp); }
  if (msg == WM_NCDESTROY) { bars().erase(h); return DefWindowProc(h, msg, wp, lp); }
  Bar& b = bars()[h];
  switch (msg) {
    case WM_PAINT: paint(h); return 0;
    // paint fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: return mouse(h, b, msg, lp);
    // Losing the capture ends the drag without a final request; pos needs no restoring, as
    // dragging changes only trackPos.
    case WM_CAPTURECHANGED: b.dragging = false; return 0;
    case WM_KEYDOWN: return keyDown(h, wp);
    case SBM_SETPOS: return setPos(h, b, int(wp), lp != 0);
    case SBM_GETPOS: return b.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      b.min = int(wp);
      b.max = std::max(int(wp), int(lp));
      setPos(h, b, b.pos, msg == SBM_SETRANGEREDRAW);
      return 0;
    case SBM_GETRANGE:
      if (wp) *reinterpret_cast<int*>(wp) = b.min;
      if (lp) *reinterpret_cast<int*>(lp) = b.max;
      return 0;
    case SBM_SETSCROLLINFO:
    case SBM_GETSCROLLINFO: return info(h, b, msg, wp, lp);  // SETSCROLLINFO: wp asks for a redraw
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace mw
