// The caret: one per program, owned by one window.  It is drawn by
// inverting its rectangle of the window's client area, so that drawing it
// twice takes it away; a timer makes it blink, and painting and scrolling
// of its window take it off around their work, so that what they draw is
// never inverted by mistake.
#include <algorithm>

#include "mw/mw_gdi.h"
#include "mw/mw_win_internal.h"

namespace mw {
namespace {

// The timer that blinks the caret, on the caret's window.
constexpr UINT kBlinkTimer = 0xCA7E;

struct Caret {
  HWND hwnd = nullptr;
  int width = 0, height = 0;   // a negative size reaches left of or above the point
  POINT pos{0, 0};             // client coordinates
  int hidden = 1;              // HideCaret count; shown when 0
  bool on = false;             // inverted on the screen now
  int paintDepth = 0;          // BeginPaint/scroll calls that took it off
  UINT blink = 530;
};

Caret& caret() {
  static Caret c;
  return c;
}

RECT caretRect(const Caret& c) {
  RECT r{c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height};
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

void invert(Caret& c) {
  if (!win(c.hwnd)) return;
  HDC dc = GetDC(c.hwnd);
  RECT r = caretRect(c);
  InvertRect(dc, &r);
  ReleaseDC(c.hwnd, dc);
  c.on = !c.on;
}

void takeOff(Caret& c) {
  if (c.on) invert(c);
}

// Draws it when it may show; the blink starts again from "on".
void putOn(Caret& c) {
  if (c.on || c.hidden > 0 || c.paintDepth > 0 || !c.hwnd) return;
  invert(c);
  SetTimer(c.hwnd, kBlinkTimer, c.blink, [](HWND, UINT, UINT, DWORD) {
    Caret& k = caret();
    if (k.hidden == 0 && k.paintDepth == 0) invert(k);
  });
}

bool ownedBy(const Caret& c, HWND hwnd) { return c.hwnd && (hwnd == nullptr || hwnd == c.hwnd); }

}  // namespace

void caretPaintBegin(HWND hwnd) {
  Caret& c = caret();
  if (c.hwnd != hwnd) return;
  takeOff(c);
  ++c.paintDepth;
}

void caretPaintEnd(HWND hwnd) {
  Caret& c = caret();
  if (c.hwnd != hwnd || c.paintDepth == 0) return;
  if (--c.paintDepth == 0) putOn(c);
}

void caretWindowGone(HWND hwnd) {
  if (caret().hwnd == hwnd) caret() = Caret{.blink = caret().blink};
}

}  // namespace mw

using namespace mw;

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
  if (!win(hwnd)) return FALSE;
  DestroyCaret();
  Caret& c = caret();
  BITMAP bm{};
  if (bitmap && GetObject(bitmap, sizeof bm, &bm)) {
    width = bm.bmWidth;
    height = bm.bmHeight;
  }
  c.hwnd = hwnd;
  c.width = width ? width : GetSystemMetrics(SM_CXBORDER);
  c.height = height ? height : GetSystemMetrics(SM_CYBORDER);
  c.pos = POINT{0, 0};
  c.hidden = 1;
  c.on = false;
  c.paintDepth = 0;
  return TRUE;
}

BOOL DestroyCaret() {
  Caret& c = caret();
  if (!c.hwnd) return FALSE;
  takeOff(c);
  if (win(c.hwnd)) KillTimer(c.hwnd, kBlinkTimer);
  c = Caret{.blink = c.blink};
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  Caret& c = caret();
  if (!c.hwnd) return FALSE;
  takeOff(c);
  c.pos = POINT{x, y};
  putOn(c);
  return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
  const Caret& c = caret();
  if (!c.hwnd || !pt) return FALSE;
  *pt = c.pos;
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  Caret& c = caret();
  if (!ownedBy(c, hwnd) || c.hidden == 0) return FALSE;
  if (--c.hidden == 0) putOn(c);
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  Caret& c = caret();
  if (!ownedBy(c, hwnd)) return FALSE;
  if (c.hidden++ == 0) {
    takeOff(c);
    KillTimer(c.hwnd, kBlinkTimer);
  }
  return TRUE;
}

BOOL SetCaretBlinkTime(UINT ms) {
  if (ms == 0) return FALSE;
  Caret& c = caret();
  c.blink = ms;
  if (c.hwnd && c.hidden == 0 && c.paintDepth == 0) {
    takeOff(c);
    putOn(c);
  }
  return TRUE;
}

UINT GetCaretBlinkTime() { return caret().blink; }
