// Showing, moving and sizing windows; z-order; activation, focus, capture,
// enabling; coordinate mapping and the keyboard and cursor state.
#include <algorithm>
#include <cstring>

#include "mw/mw_dlg_internal.h"
#include "mw/mw_win_internal.h"

namespace mw {
namespace {

// One record shared by the functions below for activation, focus, capture and the cursor. The
// handles can outlive their windows, so code that sends to one looks it up with win() first.
struct FocusState {
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  HCURSOR cursor = nullptr;
  int cursorCount = 0;
  POINT cursorPos{0, 0};
};

// The record is built on first use. resetInputState assigns over it in place, so a reference taken
// earlier stays good.
FocusState& fs() {
  static FocusState s;
  return s;
}

// Top-level windows owned by `owner` go right above it, in their order,
// and theirs above them: an owned window (a dialog, a box) is never hidden
// behind its owner.  The ones that moved are painted again.
void raiseOwned(std::vector<HWND>& v, HWND owner, int depth = 0) {
  // Bounds the recursion should the owner links form a loop.
  if (depth > 16) return;
  std::vector<HWND> owned;
  for (HWND c : v)
    if (Window* cw = win(c); cw && cw->owner == owner) owned.push_back(c);
  if (owned.empty()) return;
  // Kept for comparison, so that a list already in the right order causes no repaint.
  const std::vector<HWND> before = v;
  for (HWND c : owned) v.erase(std::remove(v.begin(), v.end(), c), v.end());
  // The front of the list is the top. With D1 and D2 owned by O, {A, O, D1, D2} becomes {A, D1,
  // D2, O}.
  v.insert(std::find(v.begin(), v.end(), owner), owned.begin(), owned.end());
  if (v != before) {
    geometryGeneration()++;
    for (HWND c : owned)
      if (reallyVisible(*win(c))) invalidateWindowAll(c, true, true);
  }
  // Runs even when nothing moved at this level, as the windows owned by these may still be out of
  // place.
  for (HWND c : owned) raiseOwned(v, c, depth + 1);
}

void moveInZOrder(Window& w, HWND after) {
  Window* p = win(w.parent);
  if (!p) return;
  auto& v = p->children;
  // Taken out before the search below, so `after` naming the window itself is not found and puts
  // it on top.
  v.erase(std::remove(v.begin(), v.end(), w.h), v.end());
  if (after == HWND_BOTTOM) {
    v.push_back(w.h);
  } else {
    auto it = std::find(v.begin(), v.end(), after);
    // The topmost values act as plain HWND_TOP; there is no separate topmost band. A handle that
    // is not a sibling also means the top.
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || it == v.end())
      v.insert(v.begin(), w.h);
    else
      v.insert(it + 1, w.h);
  }
  if (isTopLevel(w)) raiseOwned(v, w.h);
}

// The next top-level window to activate when `h` goes away or hides.
HWND nextActiveCandidate(HWND h) {
  // The owner comes first if it is visible and enabled, so closing a dialog returns to the window
  // that opened it. Otherwise the first usable top-level window in the list is taken, or null if
  // there is none.
  Window* w = win(h);
  if (w && w->owner) {
    Window* o = win(w->owner);
    if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return w->owner;
  }
  for (HWND c : childrenOf(nullptr)) {
    Window* cw = win(c);
    if (c != h && cw && (cw->style & WS_VISIBLE) && !(cw->style & WS_DISABLED) &&
        !cw->destroying)
      return c;
  }
  return nullptr;
}

// Returns 1 if the command leaves the window shown and 0 if hidden, with the SetWindowPos flags in
// `flags`. Size and position are held by default; ShowWindow lifts that when there is a new
// placement.
int showCommandToFlags(Window& w, int cmd, UINT& flags) {
  flags = SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
  switch (cmd) {
    case SW_HIDE: flags |= SWP_HIDEWINDOW | SWP_NOACTIVATE; return 0;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWMINNOACTIVE: flags |= SWP_SHOWWINDOW | SWP_NOACTIVATE; return 1;
    default: break;
  }
  flags |= SWP_SHOWWINDOW;
  // A child is shown in place; a top-level window may also come to the front and be activated.
  if (w.style & WS_CHILD) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
  else flags &= ~SWP_NOZORDER;
  return 1;
}

// Computes the rectangle for maximise, minimise and restore.
bool placementFor(Window& w, int cmd, RECT& r, DWORD& addStyle, DWORD& dropStyle) {
  // Returns false, with the outputs untouched, if the command asks for no new placement or the
  // window is already in that state.
  Window* p = win(w.parent);
  RECT pc = p ? p->client : RECT{0, 0, 0, 0};
  // Moved to the origin, so pc.right and pc.bottom are the parent's client width and height.
  OffsetRect(&pc, -pc.left, -pc.top);
  bool wasNormal = !(w.style & (WS_MAXIMIZE | WS_MINIMIZE));
  if (cmd == SW_MAXIMIZE || cmd == SW_SHOWMAXIMIZED) {
    if (w.style & WS_MAXIMIZE) return false;
    // Saved only from the normal state: going from minimised to maximised must not overwrite the
    // normal rectangle with the icon's.
    if (wasNormal) w.restore = w.rect;
    RECT c{0, 0, 0, 0};
    // A trial layout of a 100 by 100 window measures the frame. A client of {4, 23, 96, 96} gives
    // bx 4, by 23, rx 4 and ry 4.
    calcClient(w, RECT{0, 0, 100, 100}, &c);
    int bx = c.left, by = c.top;   // the frame left of and above the client
    // The frame right of and below the client; scroll bars stay inside the
    // maximised window, where they go on showing.
    int rx = 100 - c.right, ry = 100 - c.bottom;
    if (w.vbar.shown || (!w.h && (w.style & WS_VSCROLL))) rx -= GetSystemMetrics(SM_CXVSCROLL);
    if (w.hbar.shown || (!w.h && (w.style & WS_HSCROLL))) ry -= GetSystemMetrics(SM_CYHSCROLL);
    MINMAXINFO mm{};
    // A child's frame and caption fall outside the parent so that its client fills it. With a 640
    // by 480 parent and the frame above, it is 648 by 507 at (-4, -23), and the client covers
    // exactly 640 by 480.
    mm.ptMaxSize = POINT{pc.right + bx + rx, pc.bottom + by + ry};
    // A top-level window hides only its border and keeps the caption in view: 648 by 488 at (-4,
    // -4) with the same numbers.
    if (!(w.style & WS_CHILD)) mm.ptMaxSize = POINT{pc.right + 2 * bx, pc.bottom + 2 * bx};
    mm.ptMaxPosition = POINT{-bx, (w.style & WS_CHILD) ? -by : -bx};
    mm.ptMaxTrackSize = mm.ptMaxSize;
    // The window may change these values. Only the maximised position and size are read back.
    SendMessage(w.h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    r = RECT{mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxPosition.x + mm.ptMaxSize.x,
             mm.ptMaxPosition.y + mm.ptMaxSize.y};
    addStyle = WS_MAXIMIZE;
    dropStyle = WS_MINIMIZE;
    return true;
  }
  if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
    if (w.style & WS_MINIMIZE) return false;
    if (wasNormal) w.restore = w.rect;
    int cx = 160, cy = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
    // The number of minimised siblings picks the slot. Slots fill from the bottom left, row upon
    // row: in a parent 640 wide, perRow is 4, so n = 5 lands in the second column of the second
    // row up.
    int n = 0;
    for (HWND c : p->children)
      if (c != w.h && (win(c)->style & WS_MINIMIZE)) n++;
    // At least 1, or a parent narrower than one icon would make the remainder below divide by
    // zero.
    int perRow = std::max(1, int(pc.right / cx));
    r = RECT{(n % perRow) * cx, pc.bottom - (n / perRow + 1) * cy, 0, 0};
    r.right = r.left + cx;
    r.bottom = r.top + cy;
    addStyle = WS_MINIMIZE;
    dropStyle = WS_MAXIMIZE;
    return true;
  }
  if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) {
    // Both states restore to the saved normal rectangle, so a window minimised while maximised
    // comes back normal, not maximised.
    if (wasNormal) return false;
    r = w.restore;
    addStyle = 0;
    dropStyle = WS_MAXIMIZE | WS_MINIMIZE;
    return true;
  }
  return false;
}

}  // namespace

// Only a top-level window or null is accepted. Handlers run between the steps and may destroy
// either window, hence the repeated win() lookups.
bool setActive(HWND h, int how) {
  FocusState& f = fs();
  HWND old = f.active;
  if (old == h) return true;
  if (h) {
    Window* w = win(h);
    if (!w || !isTopLevel(*w)) return false;
  }
  if (old && win(old)) {
    bool minimized = (win(old)->style & WS_MINIMIZE) != 0;
    // The old window is told first, while it is still recorded as active.
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimized), reinterpret_cast<LPARAM>(h));
  }
  // Set before the new window hears of it, so a SetFocus in its WM_ACTIVATE handler finds it
  // active and does not activate it again.
  f.active = h;
  if (!h || !win(h)) {
    if (f.focus) SetFocus(nullptr);
    return true;
  }
  moveInZOrder(*win(h), HWND_TOP);
  // Sent only when activation comes from nothing, from a window now gone or from one of another
  // instance.
  if (old == nullptr || !win(old) || win(old)->inst != win(h)->inst)
    SendMessage(h, WM_ACTIVATEAPP, TRUE, 0);
  if (!win(h)) return false;
  bool minimized = (win(h)->style & WS_MINIMIZE) != 0;
  SendMessage(h, WM_NCACTIVATE, TRUE, 0);
  SendMessage(h, WM_ACTIVATE, MAKEWPARAM(how, minimized), reinterpret_cast<LPARAM>(old));
  // The focus must stay inside the active window.
  if (f.focus && f.focus != h && !IsChild(h, f.focus) && f.active == h) SetFocus(nullptr);
  return true;
}

void resetInputState() { fs() = FocusState{}; }

void exposeOldRect(Window& w, const RECT& oldRect, bool wasVisible) {
  if (wasVisible) exposeArea(w.parent, oldRect);
}

}  // namespace mw

using namespace mw;

// Moves focus, activation and capture off a window being hidden or destroyed, and off its
// descendants where focus and capture are concerned.
void mwFocusLost(HWND dying) {
  FocusState& f = fs();
  if (f.focus && (f.focus == dying || IsChild(dying, f.focus))) {
    Window* w = win(dying);
    // A child hands the focus to its parent unless that is being destroyed too; a top-level window
    // leaves it empty.
    HWND next = (w && (w->style & WS_CHILD)) ? w->parent : nullptr;
    Window* nw = win(next);
    if (nw && nw->destroying) next = nullptr;
    SetFocus(next);
    // A handler run by SetFocus may have kept the focus inside the window, so it is then cleared
    // without messages.
    if (GetFocus() == dying || IsChild(dying, GetFocus())) f.focus = nullptr;
  }
  if (f.active == dying) {
    HWND next = nextActiveCandidate(dying);
    if (next) setActive(next, WA_ACTIVE);
    else setActive(nullptr, WA_INACTIVE);
    if (f.active == dying) f.active = nullptr;
  }
  // Dropped directly; no WM_CAPTURECHANGED is sent on this path.
  if (f.capture && (f.capture == dying || IsChild(dying, f.capture))) f.capture = nullptr;
}

// The other show, move and raise calls here end up in this one. The order is: ask the window,
// restack, recompute the client area, change visibility, repaint, activate, then report.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = win(hwnd);
  if (!w || hwnd == desktopHandle()) return FALSE;
  bool wasVisible = reallyVisible(*w);
  WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
  // Fields the caller left out are filled from the current rectangle, so the WM_WINDOWPOSCHANGING
  // handler sees real values.
  if (flags & SWP_NOMOVE) wp.x = w->rect.left, wp.y = w->rect.top;
  if (flags & SWP_NOSIZE) wp.cx = w->rect.right - w->rect.left, wp.cy = w->rect.bottom - w->rect.top;
  // Showing a shown window, or hiding a hidden one, is dropped from the flags.
  if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) wp.flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) wp.flags &= ~SWP_HIDEWINDOW;
  if (!(flags & SWP_NOSENDCHANGING))
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  // The handler may have destroyed the window or edited wp, so the steps below use wp rather than
  // the arguments.
  if (!(w = win(hwnd))) return FALSE;
  RECT oldRect = w->rect;
  RECT newRect{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
               (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
  if (!(wp.flags & SWP_NOZORDER)) moveInZOrder(*w, wp.hwndInsertAfter);
  bool clientSized = false;
  if (sized || moved || (wp.flags & SWP_FRAMECHANGED)) {
    RECT r = newRect;
    // The rectangle goes in as the window and comes back as its client area, which is stored
    // relative to the window's corner: {10, 20, 210, 120} answered with {14, 43, 206, 116} gives
    // {4, 23, 196, 96}.
    SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    if (!(w = win(hwnd))) return FALSE;
    const RECT oldClient = w->client;
    w->rect = newRect;
    w->client = RECT{r.left - newRect.left, r.top - newRect.top, r.right - newRect.left,
                     r.bottom - newRect.top};
    // A frame change (a scroll bar shown or hidden) resizes the client area
    // of a window that keeps its size: it hears of it as of any resize.
    clientSized = (w->client.right - w->client.left) != (oldClient.right - oldClient.left) ||
                  (w->client.bottom - w->client.top) != (oldClient.bottom - oldClient.top);
  }
  if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  geometryGeneration()++;
  bool nowVisible = reallyVisible(*w);
  if (!(wp.flags & SWP_NOREDRAW)) {
    if (wasVisible && (moved || sized || !nowVisible || !(wp.flags & SWP_NOZORDER)))
      exposeOldRect(*w, oldRect, true);
    if (nowVisible && (moved || sized || !wasVisible || (wp.flags & SWP_FRAMECHANGED) ||
                       !(wp.flags & SWP_NOZORDER)))
      invalidateWindowAll(hwnd, true, true);
  }
  if (wp.flags & SWP_HIDEWINDOW) mwFocusLost(hwnd);
  if (nowVisible && !(wp.flags & SWP_NOACTIVATE)) {
    if (w->style & WS_CHILD) SendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
    else setActive(hwnd, WA_ACTIVE);
  }
  // The change itself was made, so a window destroyed during activation still counts as success.
  if (!win(hwnd)) return TRUE;
  // Tells the handler what really changed. A scroll bar appearing clears SWP_NOSIZE even though
  // the outer size is the same.
  wp.flags |= (moved ? 0 : SWP_NOMOVE) | (sized || clientSized ? 0 : SWP_NOSIZE);
  if (clientSized) wp.flags &= ~SWP_NOSIZE;
  // The first report counts as both a move and a resize, so a new window learns its geometry even
  // if nothing changed. The mark is set before sending, so a nested call does not repeat this.
  if (!w->sizeSent) wp.flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
  w->sizeSent = true;
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = win(hwnd);
  if (!w) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  RECT r{};
  DWORD add = 0, drop = 0;
  bool place = placementFor(*w, cmd, r, add, drop);
  UINT flags = 0;
  int show = showCommandToFlags(*w, cmd, flags);
  // Nothing to place and no change of visibility: a plain show of a visible window neither raises
  // nor activates it.
  if (!place && bool(show) == wasVisible) return wasVisible;
  if (bool(show) != wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, show, 0);
  if (!(w = win(hwnd))) return wasVisible;
  if (place) {
    // The state bits change before SetWindowPos, so its WM_NCCALCSIZE already sees the new state;
    // SWP_FRAMECHANGED forces that step even if the rectangle is unchanged.
    w->style = (w->style & ~drop) | add;
    flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    flags |= SWP_FRAMECHANGED;
    if (cmd == SW_SHOWMINNOACTIVE) flags |= SWP_NOACTIVATE;
  }
  // Without a placement r is all zeros, which does no harm as SWP_NOMOVE and SWP_NOSIZE are still
  // set.
  SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
  return wasVisible;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, cx, cy,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  // SWP_NOACTIVATE is not given, so a visible top-level window is activated as well.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = win(hwnd);
  return w && reallyVisible(*w);
}

BOOL IsIconic(HWND hwnd) {
  Window* w = win(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = win(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

BOOL GetClientRect(HWND hwnd, RECT* rc) {
  Window* w = win(hwnd);
  if (!w || !rc) return FALSE;
  *rc = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rc) {
  Window* w = win(hwnd);
  if (!w || !rc) return FALSE;
  *rc = windowRectScreen(*w);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  Window* w = win(hwnd);
  if (!w || !pt) return FALSE;
  RECT c = clientRectScreen(*w);
  pt->x += c.left;
  pt->y += c.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  Window* w = win(hwnd);
  if (!w || !pt) return FALSE;
  RECT c = clientRectScreen(*w);
  pt->x -= c.left;
  pt->y -= c.top;
  return TRUE;
}

// Client areas differ only by a shift, so one offset serves all points. From a client origin of
// (100, 50) to one of (30, 20) it is (70, 30). A null window stands for the screen.
int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
  POINT o{0, 0};
  if (from) ClientToScreen(from, &o);
  if (to) ScreenToClient(to, &o);
  for (UINT i = 0; i < count; i++) pts[i].x += o.x, pts[i].y += o.y;
  return MAKELONG(WORD(o.x), WORD(o.y));
}

BOOL AdjustWindowRectEx(RECT* rc, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rc) return FALSE;
  // Runs the frame calculation backwards: a 1000 by 1000 trial window shows the margins, and the
  // rectangle grows by them. A client of {4, 23, 996, 996} turns {0, 0, 200, 100} into {-4, -23,
  // 204, 104}.
  Window probe;
  // Scroll bars are left out, so the result makes no room for them.
  probe.style = style & ~(WS_HSCROLL | WS_VSCROLL);
  probe.exStyle = exStyle;
  RECT c{};
  calcClient(probe, RECT{0, 0, 1000, 1000}, &c);
  rc->left -= c.left;
  rc->top -= c.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rc->right += 1000 - c.right;
  rc->bottom += 1000 - c.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rc, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rc, style, menu, 0);
}

// ---- enabling, activation and focus ------------------------------------

namespace {

// A control of a dialog that is disabled while it has the focus hands it on
// to the dialog's next control that takes it, so that the keyboard goes on
// working in the dialog; elsewhere the focus goes.
void focusAwayFrom(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if ((GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) && dialogData(parent)) {
    HWND next = GetNextDlgTabItem(parent, hwnd, FALSE);
    if (next && next != hwnd && IsWindowEnabled(next)) {
      dialogSetFocus(parent, next);
      return;
    }
  }
  SetFocus(nullptr);
}

}  // namespace

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = win(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // No change, no WM_ENABLE. The result tells whether the window was disabled before the call.
  if (bool(enable) == !wasDisabled) return wasDisabled;
  // Changed before the focus moves, so the search for the next dialog control already sees this
  // one as disabled.
  if (enable) w->style &= ~WS_DISABLED;
  else w->style |= WS_DISABLED;
  if (!enable) {
    HWND f = fs().focus;
    if (f == hwnd || IsChild(hwnd, f)) focusAwayFrom(hwnd);
    // Neither a disabled window nor one inside it takes the mouse: what
    // holds the capture there (a window being moved or sized, a pressed
    // button, a drag) is cancelled, as when a modal box disables its owner.
    const HWND c = fs().capture;
    if (c && (c == hwnd || IsChild(hwnd, c))) {
      SendMessage(c, WM_CANCELMODE, 0, 0);
      // Only if the WM_CANCELMODE handler did not let go of the capture itself.
      if (fs().capture == c) ReleaseCapture();
    }
  }
  SendMessage(hwnd, WM_ENABLE, enable, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = win(hwnd);
  return w && !(w->style & WS_DISABLED);
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old = fs().active;
  Window* w = win(hwnd);
  if (!w || !isTopLevel(*w)) return nullptr;
  setActive(hwnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return fs().active; }
HWND GetForegroundWindow() { return fs().active; }
// SetActiveWindow also returns null when nothing was active before, so the outcome is checked as
// well.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != nullptr || fs().active == hwnd; }

HWND SetFocus(HWND hwnd) {
  FocusState& f = fs();
  HWND old = f.focus;
  if (hwnd) {
    Window* w = win(hwnd);
    if (!w) return nullptr;
    HWND top = topLevelOf(hwnd);
    if (top && f.active != top) {
      // Activation runs handlers that may destroy the window or move the focus, so both are looked
      // at again.
      setActive(top, WA_ACTIVE);
      if (!win(hwnd)) return nullptr;
      old = f.focus;
    }
    if (old == hwnd) return old;
  } else if (!old) {
    return nullptr;
  }
  // The old window is told while it still counts as the focus; the new one is told after the
  // record has changed.
  if (old && win(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && !win(hwnd)) return nullptr;
  f.focus = hwnd;
  if (hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(win(old) ? old : nullptr), 0);
  return old;
}

HWND GetFocus() { return fs().focus; }

// The previous holder gets no message here. An invalid handle just clears the capture.
HWND SetCapture(HWND hwnd) {
  HWND old = fs().capture;
  fs().capture = win(hwnd) ? hwnd : nullptr;
  return old;
}

BOOL ReleaseCapture() {
  HWND old = fs().capture;
  // Cleared before the message, so the old holder's handler finds no capture.
  fs().capture = nullptr;
  if (old && win(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return fs().capture; }

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = fs().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  fs().cursorPos = POINT{x, y};
  return TRUE;
}

namespace mw {
void setCursorPosInternal(POINT p) { fs().cursorPos = p; }
}  // namespace mw

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = fs().cursor;
  fs().cursor = cursor;
  return old;
}

HCURSOR GetCursor() { return fs().cursor; }

// Returns the new count, which starts at 0 and may go negative.
int ShowCursor(BOOL show) { return show ? ++fs().cursorCount : --fs().cursorCount; }

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Window* w = win(hwnd);
  if (!w || !placement) return FALSE;
  const bool zoomed = (w->style & WS_MAXIMIZE) != 0;
  const bool iconic = (w->style & WS_MINIMIZE) != 0;
  *placement = WINDOWPLACEMENT{};
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->showCmd = zoomed ? SW_SHOWMAXIMIZED : iconic ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  // The saved rectangle is used only while maximised or minimised; otherwise the current one is
  // the normal one.
  placement->rcNormalPosition = (zoomed || iconic) ? w->restore : w->rect;
  return TRUE;
}
