// Default window behaviour (DefWindowProc), the window frame: client area,
// hit testing and drawing of borders, captions and scroll bars; system
// colours and metrics; rectangle helpers.
#include <algorithm>
#include <cstring>

#include "mw/mw_gdi.h"
#include "mw/mw_menu.h"
#include "mw/mw_win_internal.h"
#include "mw/mw_x11_internal.h"

namespace mw {
namespace {

// Implements the default handling of window messages, and draws and hit-tests the frame round a
// window's client area. frameOf turns the styles into border, caption and menu sizes, and
// calcClient, hitTest and nonClientPaint work from those same sizes, so that what is drawn,
// clicked and left to the program agrees. A button press on the frame becomes a WM_SYSCOMMAND or a
// scroll bar click, and modal loops then follow the mouse or keys. A message sent on the way may
// destroy the window, so those loops look it up again with win(). Scroll bar state lives in the
// Window; colours and cached brushes are shared by the whole program.
struct Frame {
  int border = 0;
  int caption = 0;
  int menu = 0;
};

// The frame parts of a window `cx` pixels wide.
Frame frameOf(const Window& w, int cx) {
  Frame f;
  // The first match wins, from the thickest style down. WS_CAPTION is WS_BORDER and WS_DLGFRAME
  // together, so a captioned window without a sizing or modal frame falls through to the one-pixel
  // border, not the dialog one.
  if (w.style & WS_THICKFRAME) f.border = GetSystemMetrics(SM_CXFRAME);
  else if ((w.exStyle & WS_EX_DLGMODALFRAME) || ((w.style & WS_DLGFRAME) && !(w.style & WS_BORDER)))
    f.border = GetSystemMetrics(SM_CXDLGFRAME);
  else if (w.style & WS_BORDER) f.border = GetSystemMetrics(SM_CXBORDER);
  // Both bits must be set: testing for non-zero would give a caption to a window that has just a
  // border.
  if ((w.style & WS_CAPTION) == WS_CAPTION) f.caption = GetSystemMetrics(SM_CYCAPTION);
  // The menu bar is measured for the width between the borders, so the border has to be known
  // first. A child window, or one whose handle is not set yet, gets no menu height.
  if (!(w.style & WS_CHILD) && w.menu && w.h) f.menu = menuBarHeight(w.h, cx - 2 * f.border);
  return f;
}

// Returns a reference into the one colour table, so SetSysColors writes through it as GetSysColor
// reads. An index out of range is clamped to the first or last entry and never reaches outside the
// table.
COLORREF& sysColor(int i) {
  static COLORREF colors[MW_SYS_COLOR_COUNT] = {
      RGB(192, 192, 192), RGB(0, 128, 128), RGB(0, 0, 128), RGB(128, 128, 128),
      RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0),
      RGB(0, 0, 0), RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
      RGB(128, 128, 128), RGB(0, 0, 128), RGB(255, 255, 255), RGB(192, 192, 192),
      RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0), RGB(192, 192, 192),
      RGB(255, 255, 255), RGB(0, 0, 0), RGB(223, 223, 223), RGB(0, 0, 0),
      RGB(255, 255, 225)};
  return colors[std::clamp(i, 0, MW_SYS_COLOR_COUNT - 1)];
}

// One cached brush for each system colour, null until sysColorBrush first needs it.
HBRUSH* sysBrushes() {
  static HBRUSH b[MW_SYS_COLOR_COUNT] = {};
  return b;
}

// A class may give a system colour index plus one in place of a brush handle, so small values are
// decoded here: 6 means colour 5. Zero stays a null brush, which defEraseBackground takes as no
// background.
HBRUSH backgroundBrush(const Window& w) {
  HBRUSH b = w.cls->wc.hbrBackground;
  auto v = reinterpret_cast<std::uintptr_t>(b);
  if (v > 0 && v <= std::uintptr_t(MW_SYS_COLOR_COUNT)) return sysColorBrush(int(v) - 1);
  return b;
}

// The strip just outside the client area, in coordinates relative to the window's corner. It is
// worked out whether or not the bar is shown, so callers check `shown` themselves. calcClient
// takes the same widths off the client area; the two must change together.
RECT scrollRect(const Window& w, int bar) {
  if (bar == SB_VERT)
    return RECT{w.client.right, w.client.top, w.client.right + GetSystemMetrics(SM_CXVSCROLL),
                w.client.bottom};
  return RECT{w.client.left, w.client.bottom, w.client.right,
              w.client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

// Thumb start and length along the track of a scroll bar.
void thumbOf(const ScrollBar& sb, int length, int arrow, int& start, int& size) {
  // With length 200, arrows of 16, range 0 to 99 and page 10, the track is 168 and the span 99 - 9
  // = 90. The size is 168 * 10 / 100 = 16, and position 45 starts at 16 + 152 * 45 / 90 = 92.
  // Position 90 starts at 168 and ends at 184, right against the far arrow.
  int track = std::max(0, length - 2 * arrow);
  int span = sb.max - sb.min - std::max(0, sb.page - 1);
  // Without a page size the thumb is as long as an arrow box; with one it is proportional, but at
  // least half an arrow so that it can still be grabbed.
  size = arrow;
  if (sb.page > 0 && sb.max >= sb.min)
    size = std::max(arrow / 2, track * sb.page / std::max(1, sb.max - sb.min + 1));
  // On a very short bar the track may be smaller than the minimum thumb, even zero; the thumb then
  // shrinks with it and never covers the arrows.
  size = std::min(size, track);
  start = arrow + (span > 0 ? (track - size) * (sb.pos - sb.min) / span : 0);
}

void drawButtonBox(HDC dc, RECT r) {
  FillRect(dc, &r, sysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, &r, sysColorBrush(COLOR_WINDOWFRAME));
}

void drawScrollBar(HDC dc, const Window& w, int bar) {
  RECT r = scrollRect(w, bar);
  const ScrollBar& sb = bar == SB_VERT ? w.vbar : w.hbar;
  FillRect(dc, &r, sysColorBrush(COLOR_SCROLLBAR));
  bool vert = bar == SB_VERT;
  int len = vert ? r.bottom - r.top : r.right - r.left;
  int arrow = vert ? r.right - r.left : r.bottom - r.top;
  // A bar too short for two full arrows splits its length between them: 20 pixels give two boxes
  // of 10 and an empty track. thumbPosAt and scrollBarClick use the same limit, so clicks match
  // the picture.
  if (len < 2 * arrow) arrow = len / 2;
  RECT a1 = vert ? RECT{r.left, r.top, r.right, r.top + arrow} : RECT{r.left, r.top, r.left + arrow, r.bottom};
  RECT a2 = vert ? RECT{r.left, r.bottom - arrow, r.right, r.bottom}
                 : RECT{r.right - arrow, r.top, r.right, r.bottom};
  drawButtonBox(dc, a1);
  drawButtonBox(dc, a2);
  int start, size;
  thumbOf(sb, len, arrow, start, size);
  // No thumb is drawn when the track has no room or the range holds a single position.
  if (size <= 0 || sb.max <= sb.min) return;
  RECT t = vert ? RECT{r.left, r.top + start, r.right, r.top + start + size}
                : RECT{r.left + start, r.top, r.left + start + size, r.bottom};
  drawButtonBox(dc, t);
}

// A triangle of rows centred on x, pointing up or down, its base `half`
// pixels either side of the tip's column.
void fillTriangle(HDC dc, int x, int tipY, int half, bool up, HBRUSH b) {
  for (int i = 0; i <= half; ++i) {
    int y = up ? tipY + i : tipY - i;
    // Row i is 2 * i + 1 pixels wide: with `half` 4 the tip is one pixel and the fifth and last
    // row nine.
    RECT row{x - i, y, x + i + 1, y + 1};
    FillRect(dc, &row, b);
  }
}

// Draws both diagonals of the square at the rectangle's top left, one row at a time, with dots two
// pixels wide.
void fillCross(HDC dc, const RECT& r, HBRUSH b) {
  int n = std::min(r.right - r.left, r.bottom - r.top);
  for (int i = 0; i < n; ++i)
    for (int x : {r.left + i, r.right - 1 - i}) {
      RECT dot{x, r.top + i, x + 2, r.top + i + 1};
      // The dot at the right edge would stick out by a pixel, so it is moved back inside.
      if (dot.right > r.right) dot.left = r.right - 2, dot.right = r.right;
      FillRect(dc, &dot, b);
    }
}

}  // namespace

// Draws a button box with its sign; an unknown glyph leaves the box blank. The sign scales with
// the shorter side: a box of 19 pixels gives `half` 19 / 4 = 4.
void drawFrameBox(HDC dc, RECT r, int glyph) {
  drawButtonBox(dc, r);
  HBRUSH ink = sysColorBrush(COLOR_BTNTEXT);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  int size = std::min(r.right - r.left, r.bottom - r.top);
  int half = std::max(2, size / 4);
  switch (glyph) {
    case kGlyphSystem: {
      RECT bar{r.left + 3, cy - 1, r.right - 3, cy + 1};
      FillRect(dc, &bar, ink);
      break;
    }
    // The tip lies half the triangle's height below the middle, which centres the sign: with
    // `half` 4 the five rows run from cy - 2 to cy + 2.
    case kGlyphMinimize: fillTriangle(dc, cx, cy + half / 2, half, false, ink); break;
    case kGlyphMaximize: fillTriangle(dc, cx, cy - half / 2, half, true, ink); break;
    case kGlyphRestore:
      // Two smaller triangles back to back, with tips outward and a gap between their bases.
      fillTriangle(dc, cx, cy - half - 1, half - 1, true, ink);
      fillTriangle(dc, cx, cy + half + 1, half - 1, false, ink);
      break;
    case kGlyphClose: {
      RECT x{cx - half - 1, cy - half - 1, cx + half + 1, cy + half + 1};
      fillCross(dc, x, ink);
      break;
    }
    default: break;
  }
}

namespace {

void drawCaption(HDC dc, const Window& w, const Frame& f, int width) {
  RECT cap{f.border, f.border, width - f.border, f.border + f.caption};
  int color = w.ncActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
  FillRect(dc, &cap, sysColorBrush(color));
  // The last pixel row of the caption is a separating line, so the boxes and the title are one
  // pixel lower in height than the caption.
  RECT line{cap.left, cap.bottom - 1, cap.right, cap.bottom};
  FillRect(dc, &line, sysColorBrush(COLOR_WINDOWFRAME));
  int box = f.caption - 1;
  RECT textRc = cap;
  textRc.bottom--;
  if (w.style & WS_SYSMENU) {
    RECT sys{cap.left, cap.top, cap.left + box, cap.top + box};
    drawFrameBox(dc, sys, kGlyphSystem);
    textRc.left = sys.right;
  }
  // The boxes are laid from the right edge inwards, maximize first; `right` moves left just for a
  // box that exists. hitTest walks the same order with the same sizes, so a change here needs one
  // there.
  int right = cap.right;
  if (w.style & WS_MAXIMIZEBOX) {
    RECT b{right - box, cap.top, right, cap.top + box};
    drawFrameBox(dc, b, (w.style & WS_MAXIMIZE) ? kGlyphRestore : kGlyphMaximize);
    right -= box;
  }
  if (w.style & WS_MINIMIZEBOX) {
    RECT b{right - box, cap.top, right, cap.top + box};
    drawFrameBox(dc, b, kGlyphMinimize);
    right -= box;
  }
  // The title is centred in what the boxes leave free, not in the whole caption.
  textRc.right = right;
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(w.ncActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  // DT_NOPREFIX keeps an ampersand in a title as it is, where DrawText would otherwise underline
  // the next letter.
  DrawText(dc, w.title.c_str(), -1, &textRc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The earlier font goes back in before the caller releases the device context.
  SelectObject(dc, old);
}

void drawBorder(HDC dc, const Window& w, const Frame& f, int width, int height) {
  if (f.border <= 0) return;
  RECT all{0, 0, width, height};
  // A thick border is a coloured band between two dark lines. With a border of 4 the inner line
  // lies on the fourth pixel and the outer on the first, leaving two pixels of colour.
  if (f.border > 1) {
    HBRUSH b = sysColorBrush(w.ncActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    RECT bands[4] = {{0, 0, width, f.border}, {0, height - f.border, width, height},
                     {0, 0, f.border, height}, {width - f.border, 0, width, height}};
    for (RECT& r : bands) FillRect(dc, &r, b);
    RECT inner{f.border - 1, f.border - 1, width - f.border + 1, height - f.border + 1};
    FrameRect(dc, &inner, sysColorBrush(COLOR_WINDOWFRAME));
  }
  // The outer line comes last because the bands cover the window's outermost pixels too.
  FrameRect(dc, &all, sysColorBrush(COLOR_WINDOWFRAME));
}

}  // namespace

// Makes the brush on first use and keeps it in the shared cache, so callers must not delete it.
HBRUSH sysColorBrush(int index) {
  index = std::clamp(index, 0, MW_SYS_COLOR_COUNT - 1);
  HBRUSH& b = sysBrushes()[index];
  // A cached handle that no longer names a brush, as after a DeleteObject by its user, is replaced
  // by a fresh one. `b` is a reference, so the new handle lands in the cache.
  if (!b || GetObjectType(b) != OBJ_BRUSH) b = CreateSolidBrush(sysColor(index));
  return b;
}

// The result is relative to the window's own corner, whatever `wr` is relative to. A 300 by 200
// window with a sizing border of 4, a caption of 20, no menu and a vertical bar gets left 4, top
// 24, right 296 - 16 = 280 and bottom 196.
void calcClient(const Window& w, const RECT& wr, RECT* client) {
  int cx = wr.right - wr.left, cy = wr.bottom - wr.top;
  Frame f = frameOf(w, cx);
  RECT c{f.border, f.border + f.caption + f.menu, cx - f.border, cy - f.border};
  // While the window has no handle yet, the scroll styles count as well as the `shown` flags, so
  // the first layout already leaves room for the bars.
  if (w.vbar.shown || (!w.h && (w.style & WS_VSCROLL))) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (w.hbar.shown || (!w.h && (w.style & WS_HSCROLL))) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its frame gets an empty client area, never one with its edges crossed.
  c.right = std::max(c.left, c.right);
  c.bottom = std::max(c.top, c.bottom);
  *client = c;
}

// Compares a fresh layout with the stored client top, so it has to be asked before the stored
// client rectangle is updated. The top also includes border and caption, so a change in those
// counts too.
bool menuBarHeightChanged(const Window& w) {
  RECT c;
  calcClient(w, w.rect, &c);
  return c.top != w.client.top;
}

// Takes a screen point and tests from the most likely part outwards: client area, border, caption,
// menu bar, scroll bars. The later tests rely on the earlier ones having returned; the caption
// test, for one, checks no left or right limit.
int hitTest(const Window& w, POINT pt) {
  RECT wr = windowRectScreen(w);
  if (!PtInRect(&wr, pt)) return HTNOWHERE;
  RECT cr = clientRectScreen(w);
  if (PtInRect(&cr, pt)) return HTCLIENT;
  POINT p{pt.x - wr.left, pt.y - wr.top};
  int cx = wr.right - wr.left, cy = wr.bottom - wr.top;
  Frame f = frameOf(w, cx);
  if (p.x < f.border || p.y < f.border || p.x >= cx - f.border || p.y >= cy - f.border) {
    // The border sizes the window just when it has a sizing frame and is not maximised; otherwise
    // it is plain HTBORDER and starts no drag.
    if (!(w.style & WS_THICKFRAME) || (w.style & WS_MAXIMIZE)) return HTBORDER;
    bool l = p.x < f.border, r = p.x >= cx - f.border, t = p.y < f.border, b = p.y >= cy - f.border;
    // Corners go first, or their pixels would count as a plain edge. A corner is as wide and high
    // as the border, 4 by 4 pixels on a sizing frame.
    if (t) return l ? HTTOPLEFT : r ? HTTOPRIGHT : HTTOP;
    if (b) return l ? HTBOTTOMLEFT : r ? HTBOTTOMRIGHT : HTBOTTOM;
    return l ? HTLEFT : HTRIGHT;
  }
  if (p.y < f.border + f.caption) {
    // The same box size and order as in drawCaption. In a window 300 wide with border 4 and
    // caption 20, the maximize box covers x 277 to 295 and the minimize box 258 to 276; without a
    // maximize box the minimize box moves to the edge.
    int box = f.caption - 1;
    if ((w.style & WS_SYSMENU) && p.x < f.border + box) return HTSYSMENU;
    int right = cx - f.border;
    if (w.style & WS_MAXIMIZEBOX) {
      if (p.x >= right - box) return HTMAXBUTTON;
      right -= box;
    }
    if ((w.style & WS_MINIMIZEBOX) && p.x >= right - box) return HTMINBUTTON;
    return HTCAPTION;
  }
  if (p.y < f.border + f.caption + f.menu) return HTMENU;
  // Both strips are relative to the window's corner, so they are tested with `p` and not with the
  // screen point.
  RECT v = scrollRect(w, SB_VERT), h = scrollRect(w, SB_HORZ);
  if (w.vbar.shown && PtInRect(&v, p)) return HTVSCROLL;
  if (w.hbar.shown && PtInRect(&h, p)) return HTHSCROLL;
  // What is left, such as the corner square between two shown bars, does nothing when clicked.
  return HTBORDER;
}

// The region is ignored and the whole frame is drawn each time. That is why a mere change of
// scroll position goes through redrawBarAlone instead.
void nonClientPaint(HWND hwnd, HRGN) {
  Window* w = win(hwnd);
  if (!w || !reallyVisible(*w)) return;
  HDC dc = GetWindowDC(hwnd);
  RECT wr = windowRectScreen(*w);
  int cx = wr.right - wr.left, cy = wr.bottom - wr.top;
  Frame f = frameOf(*w, cx);
  drawBorder(dc, *w, f, cx, cy);
  if (f.caption) drawCaption(dc, *w, f, cx);
  if (f.menu) drawMenuBar(dc, hwnd, RECT{f.border, f.border + f.caption, cx - f.border,
                                         f.border + f.caption + f.menu});
  if (w->vbar.shown) drawScrollBar(dc, *w, SB_VERT);
  if (w->hbar.shown) drawScrollBar(dc, *w, SB_HORZ);
  // Where two bars meet, neither covers the corner square, so it is filled here or old pixels
  // would stay.
  if (w->vbar.shown && w->hbar.shown) {
    RECT corner{w->client.right, w->client.bottom, w->client.right + GetSystemMetrics(SM_CXVSCROLL),
                w->client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    FillRect(dc, &corner, sysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(hwnd, dc);
}

namespace {

// A loop that follows the mouse (a thumb drag, a move or size) takes it for
// good from another window that held it, which is told by
// WM_CAPTURECHANGED, as a desktop's loops do: that window's drag has ended
// and it must not get the mouse back afterwards.  A window that held the
// mouse itself (a dropped list scrolled by its own bar) holds it again when
// the loop ends.  Returns whether it did.
bool takeMouse(HWND hwnd) {
  // The holder is read before anything changes, as SetCapture would overwrite the answer.
  const HWND holder = GetCapture();
  if (holder != nullptr && holder != hwnd) ReleaseCapture();
  SetCapture(hwnd);
  return holder == hwnd;
}
void giveMouseBack(HWND hwnd, bool heldItself) {
  // If another window has taken the mouse meanwhile, it keeps it.
  if (GetCapture() != hwnd) return;
  ReleaseCapture();
  // Releasing the capture notifies the window, whose handler may destroy it, hence the new lookup.
  if (heldItself && win(hwnd)) SetCapture(hwnd);
}

// Position under a point along the track while the thumb is dragged.
int thumbPosAt(const Window& w, int bar, POINT pt, int grab) {
  RECT wr = windowRectScreen(w);
  RECT r = scrollRect(w, bar);
  bool vert = bar == SB_VERT;
  const ScrollBar& sb = vert ? w.vbar : w.hbar;
  int len = vert ? r.bottom - r.top : r.right - r.left;
  int arrow = std::min<int>(vert ? r.right - r.left : r.bottom - r.top, len / 2);
  int start, size;
  thumbOf(sb, len, arrow, start, size);
  // `grab` is how far into the thumb the button went down; taking it off keeps the thumb from
  // jumping to the pointer at the first move.
  int at = (vert ? pt.y - wr.top - r.top : pt.x - wr.left - r.left) - grab;
  int room = len - 2 * arrow - size;
  int span = sb.max - sb.min - std::max(0, sb.page - 1);
  // With no track to move along or no positions to choose from, the answer is the minimum, which
  // also avoids a division by zero.
  if (room <= 0 || span <= 0) return sb.min;
  // The inverse of thumbOf: with its numbers the room is 200 - 32 - 16 = 152, and a thumb start of
  // 92 gives (92 - 16) * 90 / 152 = 45. The clamp holds the thumb at an end when the pointer runs
  // past the bar.
  return sb.min + std::clamp(at - arrow, 0, room) * span / room;
}

// Follows the mouse until the button goes up: SB_THUMBTRACK on each move,
// SB_THUMBPOSITION at the end.
void dragThumb(HWND hwnd, int bar, int grab) {
  UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  Window* w = win(hwnd);
  // Starts from the present position, so a drag that loses the mouse before any move reports the
  // position unchanged.
  int pos = w ? (bar == SB_VERT ? w->vbar.pos : w->hbar.pos) : 0;
  const bool heldItself = takeMouse(hwnd);
  // GetScrollInfo's SIF_TRACKPOS answers the whole position while the thumb
  // moves: the message carries only its low 16 bits.
  auto track = [hwnd, bar](int at) {
    if (Window* tw = win(hwnd)) {
      ScrollBar& sb = bar == SB_VERT ? tw->vbar : tw->hbar;
      sb.dragging = true;
      sb.trackPos = at;
    }
  };
  MSG m;
  while (GetCapture() == hwnd && modalGetMessage(&m, MSGF_SCROLLBAR)) {
    // A handler called during the loop may have destroyed the window, so the pointer is fetched
    // anew for each message.
    if (!(w = win(hwnd))) return;
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      pos = thumbPosAt(*w, bar, m.pt, grab);
      // The track position is stored before the message goes out, since the program may call
      // GetScrollInfo while handling it. The bar's own `pos` is not touched here: the program sets
      // it in answer.
      track(pos);
      SendMessage(hwnd, msg, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
    } else if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      pos = thumbPosAt(*w, bar, m.pt, grab);
      break;
    } else if (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST) {
      // Painting, timers and the like go on during the drag, while keys and other mouse messages
      // are dropped.
      if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST) DispatchMessage(&m);
    }
  }
  giveMouseBack(hwnd, heldItself);
  if (!win(hwnd)) return;
  track(pos);
  SendMessage(hwnd, msg, MAKEWPARAM(SB_THUMBPOSITION, pos), 0);
  // `dragging` is cleared after SB_THUMBPOSITION has been handled, so the final whole position can
  // still be read with SIF_TRACKPOS during that message.
  if (Window* tw = win(hwnd)) (bar == SB_VERT ? tw->vbar : tw->hbar).dragging = false;
}

// The window rectangle after the pointer moved (dx, dy) from where the drag
// began: HTCAPTION moves it, a border or corner moves that edge, within the
// window's tracking limits.
RECT draggedRect(const RECT& r0, int hit, int dx, int dy, const MINMAXINFO& mm) {
  // A move keeps the size, so the tracking limits do not come into it.
  if (hit == HTCAPTION) {
    RECT r = r0;
    OffsetRect(&r, dx, dy);
    return r;
  }
  // The edges are worked out from the rectangle at the start and the total movement, so a size
  // held at a limit follows again as soon as the pointer comes back.
  RECT r = r0;
  bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  auto width = [&](int cx) { return std::clamp(cx, int(mm.ptMinTrackSize.x), int(mm.ptMaxTrackSize.x)); };
  auto height = [&](int cy) { return std::clamp(cy, int(mm.ptMinTrackSize.y), int(mm.ptMaxTrackSize.y)); };
  if (right) r.right = r0.left + width(r0.right - r0.left + dx);
  // The opposite edge is the anchor. For a window from 100 to 300 with a minimum width of 112,
  // pulling the left edge 150 to the right asks for 50, gets 112 and puts it at 188; adding dx
  // straight to the edge would push the window past its anchor.
  if (left) r.left = r0.right - width(r0.right - r0.left - dx);
  if (bottom) r.bottom = r0.top + height(r0.bottom - r0.top + dy);
  if (top) r.top = r0.bottom - height(r0.bottom - r0.top - dy);
  return r;
}

// The defaults are filled in before the window is asked, so a handler may change the fields it
// cares about and leave the rest.
MINMAXINFO trackLimits(HWND hwnd) {
  MINMAXINFO mm{};
  mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mm.ptMaxTrackSize = POINT{0x7FFF, 0x7FFF};
  mm.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
  return mm;
}

// Arrow keys move the pointer's share of the drag by 8 pixels.
bool keyStep(WPARAM vk, POINT& delta) {
  switch (vk) {
    case VK_LEFT: delta.x -= 8; return true;
    case VK_RIGHT: delta.x += 8; return true;
    case VK_UP: delta.y -= 8; return true;
    case VK_DOWN: delta.y += 8; return true;
    default: return false;
  }
}

// Moves or sizes a window while the mouse button is held (or, started from
// the system menu, with the arrow keys until Enter); Escape puts it back.
// The window follows the pointer at once, so a frame drawn by the program
// itself (no window manager) moves and sizes as any other.
void trackMoveSize(HWND hwnd, int hit, POINT start, bool byKey) {
  Window* w = win(hwnd);
  if (!w || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return;
  // A copy, as placing the window changes its rectangle; both Escape and each step of the drag go
  // back to it.
  const RECT r0 = w->rect;
  const MINMAXINFO mm = trackLimits(hwnd);
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (hit == HTCAPTION ? SWP_NOSIZE : 0);
  // The z-order and the activation stay as they are while dragging, and a move also leaves the
  // size alone.
  auto place = [&](const RECT& r) {
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
  };
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  const bool heldItself = takeMouse(hwnd);
  POINT keyDelta{0, 0};
  MSG m;
  // Without a display, input only comes as queued beforehand: when the
  // queue is empty nothing more will come, and the drag ends there.
  const bool headless = displayHooks().pump == nullptr;
  // The drag ends where it is when the window loses the mouse (a box that
  // opened meanwhile disabled it): the pointer's later moves are the box's.
  while (win(hwnd) && GetCapture() == hwnd) {
    if (headless && !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) break;
    if (!modalGetMessage(&m, hit == HTCAPTION ? MSGF_MOVE : MSGF_SIZE)) break;
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      // In a drag by keys the pointer is ignored, as is the release of a button below; Enter or
      // Escape ends it.
      if (!byKey) place(draggedRect(r0, hit, m.pt.x - start.x, m.pt.y - start.y, mm));
    } else if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      if (!byKey) break;
    } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      if (m.wParam == VK_ESCAPE) {
        place(r0);
        break;
      }
      if (m.wParam == VK_RETURN) break;
      if (keyStep(m.wParam, keyDelta)) place(draggedRect(r0, hit, keyDelta.x, keyDelta.y, mm));
    } else if ((m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST) &&
               (m.message < WM_KEYFIRST || m.message > WM_KEYLAST)) {
      // Other messages still reach their windows, so painting goes on; remaining mouse and key
      // messages are swallowed.
      DispatchMessage(&m);
    }
  }
  giveMouseBack(hwnd, heldItself);
  // WM_EXITSIZEMOVE pairs with WM_ENTERSIZEMOVE and comes after the mouse has been handed back, if
  // the window still exists.
  if (win(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

// Turns a press at a screen point into a scroll message. On a vertical bar 200 long with the thumb
// at 92 to 107, a point below 16 is a line up, 16 to 91 a page up, 108 to 183 a page down and from
// 184 a line down; on the thumb itself a drag begins.
void scrollBarClick(HWND hwnd, int bar, POINT pt) {
  Window* w = win(hwnd);
  if (!w) return;
  RECT wr = windowRectScreen(*w);
  RECT r = scrollRect(*w, bar);
  bool vert = bar == SB_VERT;
  int len = vert ? r.bottom - r.top : r.right - r.left;
  int arrow = std::min<int>(vert ? r.right - r.left : r.bottom - r.top, len / 2);
  int at = vert ? pt.y - wr.top - r.top : pt.x - wr.left - r.left;
  const ScrollBar& sb = vert ? w->vbar : w->hbar;
  int start, size;
  thumbOf(sb, len, arrow, start, size);
  UINT msg = vert ? WM_VSCROLL : WM_HSCROLL;
  int code;
  if (at < arrow) code = SB_LINEUP;
  else if (at >= len - arrow) code = SB_LINEDOWN;
  else if (at < start) code = SB_PAGEUP;
  else if (at >= start + size) code = SB_PAGEDOWN;
  else {
    // Runs until the button goes up and sends its own messages; the window may be gone afterwards.
    dragThumb(hwnd, bar, at - start);
    if (win(hwnd)) SendMessage(hwnd, msg, SB_ENDSCROLL, 0);
    return;
  }
  SendMessage(hwnd, msg, MAKEWPARAM(code, 0), 0);
  // SB_ENDSCROLL closes each action, so a program can put off costly work until then.
  SendMessage(hwnd, msg, SB_ENDSCROLL, 0);
}

}  // namespace mw

using namespace mw;

// ---- DefWindowProc -----------------------------------------------------

namespace {

// True while Alt or F10 has been pressed and no other key since; its release then opens the menu.
// One flag serves all windows.
bool altAlone = false;

LRESULT defSysCommand(HWND hwnd, WPARAM wp, LPARAM lp) {
  // The low four bits carry a hit code or a sizing edge, so they are masked off before comparing.
  switch (wp & 0xFFF0) {
    case SC_CLOSE: return SendMessage(hwnd, WM_CLOSE, 0, 0);
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_MOVE:
    case SC_SIZE: {
      // From a click the low bits name the edge (the size codes 1..8 follow
      // HTLEFT..HTBOTTOMRIGHT) and lp holds the pointer; from the system
      // menu there are neither, and the keys drive the drag.
      const int edge = int(wp & 0x000F);
      const bool byKey = edge == 0;
      // Edge 1 is HTLEFT and edge 8 is HTLEFT + 7, HTBOTTOMRIGHT. Sizing by keys moves the bottom
      // right corner.
      int hit = (wp & 0xFFF0) == SC_MOVE ? HTCAPTION : byKey ? HTBOTTOMRIGHT : HTLEFT + edge - 1;
      POINT start{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // With no pointer position in lp, the present one is taken.
      if (byKey) GetCursorPos(&start);
      trackMoveSize(hwnd, hit, start, byKey);
      return 0;
    }
    // The low word of lp is the letter typed with Alt, or 0 when Alt or F10 was pressed alone.
    case SC_KEYMENU: return menuKeyLoop(hwnd, int(LOWORD(lp)));
    case SC_MOUSEMENU:
      if ((wp & 0x000F) == HTSYSMENU) return systemMenuLoop(hwnd);
      return menuMouseLoop(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    default: return 0;
  }
}

// Clicks go out as WM_SYSCOMMAND rather than being acted on here, so the window procedure can see
// or refuse the command first. Scroll bars are the exception and are handled at once.
LRESULT defNcButtonDown(HWND hwnd, WPARAM hit, LPARAM lp) {
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  switch (int(hit)) {
    case HTMENU:
    case HTSYSMENU:
      return SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + hit, lp);
    case HTMAXBUTTON:
      return SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lp);
    case HTMINBUTTON: return SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lp);
    // The added hit code makes the low bits non-zero, which tells defSysCommand that the mouse and
    // not the keyboard started the move.
    case HTCAPTION: return SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lp);
    case HTLEFT: case HTRIGHT: case HTTOP: case HTTOPLEFT:
    case HTTOPRIGHT: case HTBOTTOM: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
      // Numbers the edges from 1 for HTLEFT to 8 for HTBOTTOMRIGHT; defSysCommand turns them back.
      return SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + 1), lp);
    case HTVSCROLL: scrollBarClick(hwnd, SB_VERT, pt); return 0;
    case HTHSCROLL: scrollBarClick(hwnd, SB_HORZ, pt); return 0;
    default: return 0;
  }
}

LRESULT defText(Window& w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETTEXT) {
    // A null pointer sets an empty title.
    w.title = lp ? reinterpret_cast<LPCSTR>(lp) : "";
    if ((w.style & WS_CAPTION) == WS_CAPTION && reallyVisible(w)) nonClientPaint(w.h, nullptr);
    return TRUE;
  }
  if (msg == WM_GETTEXTLENGTH) return LRESULT(w.title.size());
  auto* buf = reinterpret_cast<LPSTR>(lp);
  if (!buf || wp == 0) return 0;
  // The size in wp includes the closing zero: a buffer of 5 and the title "Notepad" give "Note"
  // and the result 4.
  std::size_t n = std::min<std::size_t>(wp - 1, w.title.size());
  std::memcpy(buf, w.title.data(), n);
  buf[n] = 0;
  return LRESULT(n);
}

LRESULT defEraseBackground(HWND hwnd, Window& w, HDC dc) {
  HBRUSH b = backgroundBrush(w);
  // Zero tells the sender that the background was not erased.
  if (!b) return 0;
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, b);
  return 1;
}

// Turns one position change into WM_SIZE and WM_MOVE, leaving out the one whose flag says nothing
// changed. A window procedure that handles WM_WINDOWPOSCHANGED without passing it on gets neither
// from here.
LRESULT defPositionChanged(HWND hwnd, const WINDOWPOS* wp) {
  Window* w = win(hwnd);
  if (!w || !wp) return 0;
  if (!(wp->flags & SWP_NOSIZE)) {
    WPARAM kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(w->client.right - w->client.left,
                                                w->client.bottom - w->client.top));
  }
  // The WM_SIZE handler may have destroyed the window or moved it, so it is looked up before
  // WM_MOVE is built.
  if (!(w = win(hwnd))) return 0;
  if (!(wp->flags & SWP_NOMOVE))
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left,
                                             w->rect.top + w->client.top));
  return 0;
}

LRESULT defKeys(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Bit 29 of lp says that Alt was down; bit 30, tested below, that the key was down already.
  bool alt = (lp >> 29) & 1;
  if (msg == WM_SYSKEYDOWN) {
    // A first press of Alt or F10 sets the flag, its auto-repeat leaves it alone and another key
    // clears it. So in Alt+F4 the F4 clears it, and letting go of Alt does not open the menu.
    altAlone = (wp == VK_MENU || wp == VK_F10) && !((lp >> 30) & 1) ? true
             : (wp == VK_MENU || wp == VK_F10) ? altAlone : false;
    if (alt && wp == VK_F4) {
      HWND top = topLevelOf(hwnd);
      // Posted, so the window is closed after this key message is done and not in the middle of
      // it.
      PostMessage(top ? top : hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return 0;
  }
  if (msg == WM_SYSKEYUP) {
    if ((wp == VK_MENU || wp == VK_F10) && altAlone) {
      altAlone = false;
      HWND top = topLevelOf(hwnd);
      SendMessage(top ? top : hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
    return 0;
  }
  if (msg == WM_KEYDOWN) altAlone = false;
  if (msg == WM_SYSCHAR && alt) {
    altAlone = false;
    // Alt+Enter and Alt+Escape are not menu letters.
    if (wp == VK_RETURN || wp == VK_ESCAPE) return 0;
    HWND top = topLevelOf(hwnd);
    SendMessage(top ? top : hwnd, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wp));
  }
  return 0;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = win(hwnd);
  if (!w) return 0;
  switch (msg) {
    // Zero here would make the creation of the window fail.
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return 0;
      RECT c;
      // calcClient answers relative to the window's corner, so the position is added back: the 300
      // by 200 window of its example, placed at (100, 50), gets the client rectangle 104, 74, 380,
      // 246.
      calcClient(*w, *r, &c);
      *r = RECT{r->left + c.left, r->top + c.top, r->left + c.right, r->top + c.bottom};
      return 0;
    }
    case WM_NCHITTEST: return hitTest(*w, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_NCPAINT: nonClientPaint(hwnd, reinterpret_cast<HRGN>(wp)); return 0;
    case WM_NCACTIVATE:
      // The flag is stored before painting, because caption and border pick their colours by it.
      w->ncActive = wp != 0;
      if (reallyVisible(*w)) nonClientPaint(hwnd, nullptr);
      return TRUE;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return defText(*w, msg, wp, lp);
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT:
    case WM_PAINTICON: {
      PAINTSTRUCT ps;
      // Nothing is drawn, but the pair marks the update area as done; without it WM_PAINT would
      // keep coming.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: return defEraseBackground(hwnd, *w, reinterpret_cast<HDC>(wp));
    case WM_ACTIVATE:
      // The high word is set when the window is minimised, and then it does not get the focus.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->style & WS_CHILD) {
        // The parent is asked first, and its non-zero answer stands.
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wp, lp);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      if (w->style & WS_CHILD)
        if (SendMessage(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
      // The class cursor applies just over the client area, and when no parent has set one.
      if (LOWORD(lp) == HTCLIENT && w->cls->wc.hCursor) SetCursor(w->cls->wc.hCursor);
      return FALSE;
    case WM_WINDOWPOSCHANGED: return defPositionChanged(hwnd, reinterpret_cast<WINDOWPOS*>(lp));
    case WM_SYSCOMMAND: return defSysCommand(hwnd, wp, lp);
    case WM_NCLBUTTONDOWN: return defNcButtonDown(hwnd, wp, lp);
    // A double click on the caption restores a minimised or maximised
    // window, and maximises another.
    case WM_NCLBUTTONDBLCLK:
      if (wp == HTCAPTION && IsIconic(hwnd)) return SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lp);
      if (wp == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        return SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lp);
      if (wp == HTSYSMENU) return SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lp);
      // Elsewhere the second press of a double click acts as a single one, so quick clicks on a
      // scroll bar or button all count.
      return defNcButtonDown(hwnd, wp, lp);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: return defKeys(hwnd, msg, wp, lp);
    case WM_CTLCOLOR:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      // Buttons, dialogs, static text and message boxes stand on the button face colour, the other
      // controls on the window colour.
      bool face = msg == WM_CTLCOLORBTN || msg == WM_CTLCOLORDLG || msg == WM_CTLCOLORSTATIC ||
                  msg == WM_CTLCOLORMSGBOX;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(face ? COLOR_BTNFACE : COLOR_WINDOW));
      // The brush matches the text background set above, or text would stand in patches of another
      // colour. It belongs to the cache.
      return reinterpret_cast<LRESULT>(sysColorBrush(face ? COLOR_BTNFACE : COLOR_WINDOW));
    }
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_VKEYTOITEM:
    // -1 tells the list box to go on with its own default action for the key.
    case WM_CHARTOITEM: return -1;
    case WM_SETREDRAW: w->redraw = wp != 0; return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    default: return 0;
  }
}

// ---- system colours and metrics ----------------------------------------

namespace {
// MessageBeep makes no sound; it just counts, and MwBeepCount reads the count.
int g_beeps = 0;
}  // namespace

BOOL MessageBeep(UINT) {
  g_beeps++;
  return TRUE;
}

int MwBeepCount() { return g_beeps; }

DWORD GetSysColor(int index) { return sysColor(index); }

HBRUSH GetSysColorBrush(int index) { return sysColorBrush(index); }

BOOL SetSysColors(int count, const int* which, const COLORREF* values) {
  for (int i = 0; i < count; i++) {
    sysColor(which[i]) = values[i];
    HBRUSH& b = sysBrushes()[std::clamp(which[i], 0, MW_SYS_COLOR_COUNT - 1)];
    b = nullptr;   // a new brush is made on next use; the old one stays valid for holders
  }
  // Sent once, after the last colour is in place, so windows that repaint in answer see the
  // complete new set.
  SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

int GetSystemMetrics(int index) {
  auto scr = screen();
  switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: return scr->w;
    case SM_CYSCREEN: return scr->h;
    case SM_CYFULLSCREEN: return scr->h - 20;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: case SM_CYMENU: return 20;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXMIN: case SM_CXMINTRACK: return 112;
    case SM_CYMIN: case SM_CYMINTRACK: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    // Four pixels more on either side than the screen, the width of a sizing border, so a
    // maximised window's borders can lie off the screen.
    case SM_CXMAXIMIZED: return scr->w + 8;
    case SM_CYMAXIMIZED: return scr->h + 8;
    default: return 0;
  }
}

// ---- window scroll bars ------------------------------------------------
// SB_CTL names a scroll-bar control: the calls become its SBM_* messages.

namespace {

// Null for a dead window and for SB_CTL or SB_BOTH, so callers deal with those first. The result
// points into the Window and is good just as long as that lives.
ScrollBar* barOf(HWND hwnd, int bar) {
  Window* w = win(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  return bar == SB_VERT ? &w->vbar : &w->hbar;
}

void clampPos(ScrollBar& sb) {
  // The last position is the one that still shows a full page: range 0 to 99 with page 10 stops at
  // 90. A page larger than the range would put this below the minimum, so the next line raises it,
  // as std::clamp needs its limits in order.
  int top = sb.max - std::max(0, sb.page - 1);
  sb.pos = std::clamp(sb.pos, sb.min, std::max(sb.min, top));
}

void showBar(HWND hwnd, ScrollBar& sb, bool show) {
  if (sb.shown == show) return;
  sb.shown = show;
  // SWP_FRAMECHANGED has the client area worked out again, since the bar takes space from it. The
  // early return above spares that work, and the messages it brings, when nothing changes.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void redrawBar(HWND hwnd, BOOL redraw) {
  Window* w = win(hwnd);
  if (redraw && w && reallyVisible(*w)) nonClientPaint(hwnd, nullptr);
}

// A new position changes the pixels of its own bar only: that bar is drawn
// again, not the whole frame (a window following a writer sets both bars
// at every change it shows).
void redrawBarAlone(HWND hwnd, int bar, BOOL redraw) {
  Window* w = win(hwnd);
  if (!redraw || !w || !reallyVisible(*w) || !(bar == SB_VERT ? w->vbar : w->hbar).shown) return;
  HDC dc = GetWindowDC(hwnd);
  drawScrollBar(dc, *w, bar);
  ReleaseDC(hwnd, dc);
}

}  // namespace

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return int(SendMessage(hwnd, SBM_SETPOS, WPARAM(pos), redraw));
  ScrollBar* sb = barOf(hwnd, bar);
  if (!sb) return 0;
  int old = sb->pos;
  sb->pos = pos;
  // A position out of range is pulled in, so GetScrollPos may answer something other than what was
  // set.
  clampPos(*sb);
  redrawBarAlone(hwnd, bar, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  if (bar == SB_CTL) return int(SendMessage(hwnd, SBM_GETPOS, 0, 0));
  ScrollBar* sb = barOf(hwnd, bar);
  return sb ? sb->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  if (bar == SB_CTL) {
    SendMessage(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(min), max);
    return IsWindow(hwnd);
  }
  if (bar == SB_BOTH) {
    SetScrollRange(hwnd, SB_HORZ, min, max, redraw);
    return SetScrollRange(hwnd, SB_VERT, min, max, redraw);
  }
  ScrollBar* sb = barOf(hwnd, bar);
  if (!sb) return FALSE;
  sb->min = min;
  sb->max = max;
  clampPos(*sb);
  // Equal limits are the way to hide a bar; different ones show it.
  showBar(hwnd, *sb, min != max);
  redrawBar(hwnd, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  if (bar == SB_CTL) {
    SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(min), reinterpret_cast<LPARAM>(max));
    return IsWindow(hwnd);
  }
  ScrollBar* sb = barOf(hwnd, bar);
  if (!sb) return FALSE;
  if (min) *min = sb->min;
  if (max) *max = sb->max;
  return TRUE;
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw) {
  if (bar == SB_CTL) return int(SendMessage(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(si)));
  ScrollBar* sb = barOf(hwnd, bar);
  if (!sb || !si) return 0;
  if (si->fMask & SIF_RANGE) sb->min = si->nMin, sb->max = si->nMax;
  if (si->fMask & SIF_PAGE) sb->page = int(si->nPage);
  if (si->fMask & SIF_POS) sb->pos = si->nPos;
  // Clamped after range, page and position are all in, so a call that sets them together is judged
  // by the new limits and not the old ones.
  clampPos(*sb);
  if (si->fMask & SIF_RANGE) {
    // The bar is needed while the page does not cover the range: for 0 to 99 a page of 99 shows it
    // and a page of 100 hides it, unless SIF_DISABLENOSCROLL asks for it to stay.
    bool needed = sb->max > sb->min && (sb->page == 0 || sb->page <= sb->max - sb->min);
    showBar(hwnd, *sb, needed || (si->fMask & SIF_DISABLENOSCROLL));
  }
  redrawBar(hwnd, redraw);
  return sb->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* si) {
  if (bar == SB_CTL) return BOOL(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
  ScrollBar* sb = barOf(hwnd, bar);
  if (!sb || !si) return FALSE;
  if (si->fMask & SIF_RANGE) si->nMin = sb->min, si->nMax = sb->max;
  if (si->fMask & SIF_PAGE) si->nPage = UINT(sb->page);
  if (si->fMask & (SIF_POS | SIF_TRACKPOS)) si->nPos = si->nTrackPos = sb->pos;
  // Outside a drag the track position equals the plain position set above.
  if ((si->fMask & SIF_TRACKPOS) && sb->dragging) si->nTrackPos = sb->trackPos;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (bar == SB_BOTH) {
    ShowScrollBar(hwnd, SB_HORZ, show);
    // For both bars the result is that of the vertical one.
    return ShowScrollBar(hwnd, SB_VERT, show);
  }
  ScrollBar* sb = barOf(hwnd, bar);
  if (!sb) return FALSE;
  showBar(hwnd, *sb, show != 0);
  return TRUE;
}

// ---- rectangles --------------------------------------------------------

BOOL SetRect(RECT* rc, int l, int t, int r, int b) {
  if (!rc) return FALSE;
  *rc = RECT{l, t, r, b};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rc) { return SetRect(rc, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

// A null pointer counts as empty, as do edges that meet or cross.
BOOL IsRectEmpty(const RECT* rc) { return !rc || rc->right <= rc->left || rc->bottom <= rc->top; }

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rc, POINT pt) {
  // Left and top belong to the rectangle, right and bottom do not, so a point on the seam of two
  // adjoining rectangles is in just one of them.
  return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

BOOL OffsetRect(RECT* rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left += dx, rc->right += dx, rc->top += dy, rc->bottom += dy;
  return TRUE;
}

BOOL InflateRect(RECT* rc, int dx, int dy) {
  if (!rc) return FALSE;
  // Grows by dx and dy on each side, so the width changes by twice dx; negative values shrink it.
  rc->left -= dx, rc->right += dx, rc->top -= dy, rc->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // Built apart from `dst`, which may therefore be the same rectangle as `a` or `b`.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that merely touch have no common area, and `dst` is then set to zeros.
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // An empty rectangle adds nothing, so its coordinates must not stretch the result.
  if (IsRectEmpty(a)) *dst = *b;
  else if (IsRectEmpty(b)) *dst = *a;
  else
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
  return !IsRectEmpty(dst);
}

BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a, i;
  if (IntersectRect(&i, a, b)) {
    // A part is cut off just when the remainder is still one rectangle: the overlap must span the
    // full height or width and reach an edge. Taking 60, 0, 200, 50 from 0, 0, 100, 50 leaves 0,
    // 0, 60, 50; a hole in the middle leaves `a` whole.
    if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    }
  }
  *dst = r;
  // When `b` covers all of `a`, the left edge has moved to the right one, so the result is empty
  // and the answer FALSE.
  return !IsRectEmpty(dst);
}
