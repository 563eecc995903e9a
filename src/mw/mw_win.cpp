// Window classes, the window tree, creation and destruction, window words.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <unordered_map>

#include "mw/mw_gdi.h"
#include "mw/mw_menu.h"
#include "mw/mw_win_internal.h"

namespace mw {
namespace {

// Keeps the registered window classes and the tree of windows in one state object and implements
// the Win32-style calls on them. A handle is a number that keys the window map, and win() turns it
// into a record or null. CreateWindowEx finds a class, enters a hidden record in the tree, runs
// the creation messages and then shows or sizes the window; DestroyWindow undoes this and erases
// the record last. Window procedures run in between and may destroy windows, so code looks a
// handle up again after sending a message. In a list of children the front entry is the topmost
// one.
struct WinState {
  std::vector<std::shared_ptr<WndClass>> classes;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
  // Handles are handed out in steps of 0x10 and not used again: the first record gets 0x10000, the
  // next 0x10010. resetWindowsState leaves this counter alone, so a handle from before a reset
  // does not match a later window.
  std::uintptr_t nextId = 0x10000;
  HWND desktop = nullptr;
  int defaultPos = 0;               // CW_USEDEFAULT cascade step
};

WinState& state() {
  static WinState s;
  return s;
}

// Ignores case, as class names do on Win32; a null name matches nothing.
bool sameName(const std::string& a, LPCSTR b) { return b && strcasecmp(a.c_str(), b) == 0; }

LRESULT desktopProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Fills in the root of the window tree by hand, without any creation message. Its class is not put
// in the class list, so findClass cannot return it. It has no parent, which is what ends the
// climbs through parents elsewhere.
void makeDesktop() {
  auto& s = state();
  auto d = std::make_unique<Window>();
  d->h = reinterpret_cast<HWND>(s.nextId);
  s.nextId += 0x10;
  auto cls = std::make_shared<WndClass>();
  cls->name = "#32769";
  cls->wc.lpfnWndProc = desktopProc;
  // A class background may be a system colour index plus one in place of a brush; the added one
  // keeps index 0 apart from a null brush.
  cls->wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_BACKGROUND + 1));
  d->cls = cls;
  d->proc = desktopProc;
  d->style = WS_VISIBLE | WS_CLIPCHILDREN;
  auto scr = screen();
  d->rect = RECT{0, 0, scr->w, scr->h};
  d->client = d->rect;
  d->created = true;
  s.desktop = d->h;
  s.windows[reinterpret_cast<std::uintptr_t>(d->h)] = std::move(d);
}

// A number used as a name is compared by value. For a string, the class of the asking instance
// wins; failing that, the first class of that name from another instance is returned, so a class
// registered under a different instance is still found.
std::shared_ptr<WndClass> findRegistered(LPCSTR name, HINSTANCE inst) {
  auto& s = state();
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    for (auto& c : s.classes)
      if (c->wc.lpszClassName == name) return c;
    return nullptr;
  }
  std::shared_ptr<WndClass> any;
  for (auto& c : s.classes) {
    if (!sameName(c->name, name)) continue;
    if (c->wc.hInstance == inst) return c;
    if (!any) any = c;
  }
  return any;
}

// The system classes are ensured only when a first search misses, and then the search is repeated.
// A class already registered under the wanted name is therefore found before that step.
std::shared_ptr<WndClass> findClass(LPCSTR name, HINSTANCE inst) {
  if (auto c = findRegistered(name, inst)) return c;
  ensureSystemClasses();
  return findRegistered(name, inst);
}

}  // namespace

// Turns a number passed in place of a name into a string key: 5 becomes "#5".
std::string numberKey(LPCSTR name) {
  std::string key(1, '#');
  key += std::to_string(reinterpret_cast<std::uintptr_t>(name));
  return key;
}

// Returns null for a null, unknown or erased handle, and makes the desktop on first use. The map
// owns each record through a pointer, so adding windows does not move existing records; the result
// stays valid until eraseWindow runs for that handle.
Window* win(HWND h) {
  auto& s = state();
  if (!s.desktop) makeDesktop();
  auto it = s.windows.find(reinterpret_cast<std::uintptr_t>(h));
  return it == s.windows.end() ? nullptr : it->second.get();
}

Window& desktop() {
  if (!state().desktop) makeDesktop();
  return *win(state().desktop);
}

HWND desktopHandle() { return desktop().h; }

bool isTopLevel(const Window& w) { return w.parent == state().desktop; }

// Climbs until the parent is the desktop. The desktop itself and unknown handles give null, so a
// window created with the desktop as its parent ends up without an owner.
HWND topLevelOf(HWND h) {
  Window* w = win(h);
  while (w && w->parent && !isTopLevel(*w)) w = win(w->parent);
  return w && w->h != state().desktop ? w->h : nullptr;
}

// A window's rect is relative to its parent's client area, and its client rect is relative to its
// own window rect. This function and clientRectScreen call each other up the tree until the
// desktop. With a parent client area starting at (104, 123) on the screen, a child at (10, 20)
// lies at (114, 143).
RECT windowRectScreen(const Window& w) {
  RECT r = w.rect;
  if (!w.parent) return r;
  const Window* p = win(w.parent);
  if (!p) return r;
  RECT pc = clientRectScreen(*p);
  OffsetRect(&r, pc.left, pc.top);
  return r;
}

RECT clientRectScreen(const Window& w) {
  RECT wr = windowRectScreen(w);
  RECT c = w.client;
  OffsetRect(&c, wr.left, wr.top);
  return c;
}

// A window whose own WS_VISIBLE bit is set still counts as hidden when an ancestor lacks the bit.
bool reallyVisible(const Window& w) {
  for (const Window* p = &w; p; p = p->parent ? win(p->parent) : nullptr)
    if (!(p->style & WS_VISIBLE)) return false;
  return true;
}

// Returns a copy, so callers can walk it while message handlers add or remove windows. The copy
// may then hold handles that have since died, which is why loops that send messages check win()
// for each entry. Null stands for the desktop.
std::vector<HWND> childrenOf(HWND h) {
  Window* w = win(h ? h : desktopHandle());
  return w ? w->children : std::vector<HWND>{};
}

// Tells the chain of ancestors about a child's creation or destruction. The climb ends after the
// first ancestor that is not a child window or has WS_EX_NOPARENTNOTIFY; that ancestor is still
// told. The id is read beforehand because a handler may destroy the child.
void sendParentNotify(HWND h, UINT event) {
  Window* w = win(h);
  if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
  int id = w->id;
  for (HWND p = w->parent; p; ) {
    Window* pw = win(p);
    if (!pw || pw->h == state().desktop) break;
    SendMessage(p, WM_PARENTNOTIFY, MAKEWPARAM(event, id), reinterpret_cast<LPARAM>(h));
    if (!(pw->style & WS_CHILD) || (pw->exStyle & WS_EX_NOPARENTNOTIFY)) break;
    p = pw->parent;
  }
}

bool anyWindowHasPaint() {
  for (const auto& [key, w] : state().windows)
    if (!w->update.empty() || w->ncDirty || w->internalPaint) return true;
  return false;
}

// Drops the records without sending messages and keeps only classes marked CS_GLOBALCLASS. With
// the desktop handle cleared, the next call of win() builds a new desktop.
void resetWindowsState() {
  auto& s = state();
  s.windows.clear();
  s.classes.erase(std::remove_if(s.classes.begin(), s.classes.end(),
                                 [](auto& c) { return !(c->wc.style & CS_GLOBALCLASS); }),
                  s.classes.end());
  s.desktop = nullptr;
  s.defaultPos = 0;
}

void eraseWindow(HWND h) { state().windows.erase(reinterpret_cast<std::uintptr_t>(h)); }

}  // namespace mw

using namespace mw;

// ---- classes -----------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  auto& s = state();
  if (!IS_INTRESOURCE(wc->lpszClassName)) {
    // The same name may be registered once per instance; a second attempt by the same instance
    // returns 0.
    for (auto& c : s.classes)
      if (sameName(c->name, wc->lpszClassName) && c->wc.hInstance == wc->hInstance) return 0;
  }
  auto c = std::make_shared<WndClass>();
  c->wc = *wc;
  if (IS_INTRESOURCE(wc->lpszClassName)) {
    c->name = mw::numberKey(wc->lpszClassName);
  } else {
    c->name = wc->lpszClassName;
    // The stored structure is pointed at the record's own copy of the name, so the caller's buffer
    // may go away after the call. The menu name below is handled the same way; numbers need no
    // copy.
    c->wc.lpszClassName = c->name.c_str();
  }
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
    c->menuName = wc->lpszMenuName;
    c->wc.lpszMenuName = c->menuName.c_str();
  }
  c->extra.assign(std::max(0, wc->cbClsExtra), 0);
  s.classes.push_back(c);
  return ATOM(0xC000 + s.classes.size());
}

BOOL UnregisterClass(LPCSTR name, HINSTANCE inst) {
  auto& s = state();
  for (auto it = s.classes.begin(); it != s.classes.end(); ++it) {
    if (!sameName((*it)->name, name) || (*it)->wc.hInstance != inst) continue;
    // A class with live windows stays registered. The count is raised in newWindowRecord and
    // lowered in sendNcDestroyTree. Unlike findClass, this call wants the exact instance.
    if ((*it)->windows > 0) return FALSE;
    s.classes.erase(it);
    return TRUE;
  }
  return FALSE;
}

BOOL GetClassInfo(HINSTANCE inst, LPCSTR name, WNDCLASS* out) {
  auto c = findClass(name, inst);
  if (!c || !out) return FALSE;
  *out = c->wc;
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buf, int size) {
  Window* w = win(hwnd);
  if (!w || !buf || size <= 0) return 0;
  // Cuts the name to leave room for the ending zero and returns the length without it: with a size
  // of 4, "Static" gives "Sta" and 3.
  int n = std::min<int>(size - 1, int(w->cls->name.size()));
  std::memcpy(buf, w->cls->name.data(), n);
  buf[n] = 0;
  return n;
}

namespace {

LONG* classField(WndClass& c, int index) {
  switch (index) {
    case GCL_STYLE: return reinterpret_cast<LONG*>(&c.wc.style);
    case GCL_CBWNDEXTRA: return reinterpret_cast<LONG*>(&c.wc.cbWndExtra);
    case GCL_CBCLSEXTRA: return reinterpret_cast<LONG*>(&c.wc.cbClsExtra);
    default: return nullptr;
  }
}

template <typename T>
bool extraAccess(std::vector<BYTE>& bytes, int index, T* value, bool write) {
  // The whole value must fit: with 8 extra bytes a LONG at index 4 is accepted and one at index 5
  // is refused. Negative indexes are turned away before the conversion to an unsigned size. A
  // refused read leaves the value untouched, so callers set it to 0 first. The copy goes through
  // memcpy because an index need not be aligned.
  if (index < 0 || std::size_t(index) + sizeof(T) > bytes.size()) return false;
  if (write) std::memcpy(bytes.data() + index, value, sizeof(T));
  else std::memcpy(value, bytes.data() + index, sizeof(T));
  return true;
}

}  // namespace

// Handles and pointers stored through the LONG interface keep their full
// value in the class record; the LONG seen by callers is the low part.
LONG GetClassLong(HWND hwnd, int index) {
  Window* w = win(hwnd);
  if (!w) return 0;
  WndClass& c = *w->cls;
  switch (index) {
    case GCL_HCURSOR: return LONG(reinterpret_cast<std::intptr_t>(c.wc.hCursor));
    case GCL_HICON: return LONG(reinterpret_cast<std::intptr_t>(c.wc.hIcon));
    case GCL_HBRBACKGROUND: return LONG(reinterpret_cast<std::intptr_t>(c.wc.hbrBackground));
    case GCL_HMODULE: return LONG(reinterpret_cast<std::intptr_t>(c.wc.hInstance));
    case GCL_WNDPROC: return LONG(reinterpret_cast<std::intptr_t>(c.wc.lpfnWndProc));
    default: break;
  }
  if (LONG* f = classField(c, index)) return *f;
  LONG v = 0;
  extraAccess(c.extra, index, &v, false);
  return v;
}

// The class record is shared, so a change here applies to every window of the class. The old value
// is read before anything is written, as the call returns it.
LONG SetClassLong(HWND hwnd, int index, LONG value) {
  Window* w = win(hwnd);
  if (!w) return 0;
  WndClass& c = *w->cls;
  LONG old = GetClassLong(hwnd, index);
  switch (index) {
    case GCL_HCURSOR: c.wc.hCursor = reinterpret_cast<HCURSOR>(std::intptr_t(value)); return old;
    case GCL_HICON: c.wc.hIcon = reinterpret_cast<HICON>(std::intptr_t(value)); return old;
    case GCL_HBRBACKGROUND:
      c.wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(value));
      return old;
    default: break;
  }
  if (LONG* f = classField(c, index)) { *f = value; return old; }
  extraAccess(c.extra, index, &value, true);
  return old;
}

WORD GetClassWord(HWND hwnd, int index) {
  Window* w = win(hwnd);
  WORD v = 0;
  if (w) extraAccess(w->cls->extra, index, &v, false);
  return v;
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
  Window* w = win(hwnd);
  WORD old = 0;
  if (!w) return 0;
  extraAccess(w->cls->extra, index, &old, false);
  extraAccess(w->cls->extra, index, &value, true);
  return old;
}

// ---- creation ----------------------------------------------------------

namespace {

// CW_USEDEFAULT in x or cx decides for the whole pair, and the y or cy given with it is ignored.
// Child windows get 0.
void defaultGeometry(DWORD style, int& x, int& y, int& cx, int& cy) {
  auto scr = screen();
  if (style & WS_CHILD) {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
    return;
  }
  if (x == CW_USEDEFAULT) {
    // Steps each defaulted window down and right by one caption height and starts again after
    // eight. With a caption of 20 the offsets run 0, 20, up to 140, then 0 again.
    int step = (state().defaultPos++ % 8) * GetSystemMetrics(SM_CYCAPTION);
    x = step;
    y = step;
  }
  if (cx == CW_USEDEFAULT) {
    cx = scr->w * 3 / 4;
    cy = scr->h * 3 / 4;
  }
}

// Only windows with a sizing frame or a caption are asked; a child needs the sizing frame. The
// message goes out before WM_NCCREATE, so a window procedure meets it before its own creation
// messages. On a screen 800 wide, a handler that changes nothing caps the width at 808.
void applyMinMax(HWND h, int& cx, int& cy) {
  Window* w = win(h);
  if (!w || (w->style & WS_CHILD && !(w->style & WS_THICKFRAME))) return;
  if (!(w->style & (WS_THICKFRAME | WS_CAPTION))) return;
  auto scr = screen();
  MINMAXINFO mm{};
  mm.ptMaxSize = POINT{scr->w, scr->h};
  mm.ptMaxPosition = POINT{0, 0};
  mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mm.ptMaxTrackSize = POINT{scr->w + 8, scr->h + 8};
  SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
  cx = std::min<int>(cx, mm.ptMaxTrackSize.x);
  cy = std::min<int>(cy, mm.ptMaxTrackSize.y);
}

HWND newWindowRecord(std::shared_ptr<WndClass> cls, DWORD exStyle, LPCSTR title, DWORD style,
                     HWND parent, HWND owner, HMENU menu, HINSTANCE inst) {
  auto& s = state();
  auto w = std::make_unique<Window>();
  w->h = reinterpret_cast<HWND>(s.nextId);
  s.nextId += 0x10;
  w->cls = cls;
  w->proc = cls->wc.lpfnWndProc;
  w->title = title ? title : "";
  // The window stays hidden in its record whatever the caller asked for. CreateWindowEx still
  // holds the requested style and shows the window once the creation messages have succeeded.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->inst = inst;
  w->parent = parent;
  w->owner = owner;
  // For a child window the menu argument carries the control id, as in Win32.
  if (style & WS_CHILD) w->id = int(reinterpret_cast<std::intptr_t>(menu));
  else w->menu = menu;
  w->extra.assign(std::max(0, cls->wc.cbWndExtra), 0);
  w->hbar.shown = (style & WS_HSCROLL) != 0;
  w->vbar.shown = (style & WS_VSCROLL) != 0;
  // The handle is saved first because moving the record into the map empties w.
  HWND h = w->h;
  cls->windows++;
  s.windows[reinterpret_cast<std::uintptr_t>(h)] = std::move(w);
  Window* pw = win(parent);
  // A new window goes to the front, above its siblings. The parent must exist here; CreateWindowEx
  // has checked it or put the desktop in its place.
  pw->children.insert(pw->children.begin(), h);
  return h;
}

// Runs WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE; false when the window refused.
bool runCreateMessages(HWND h, CREATESTRUCT& cs) {
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) return false;
  Window* w = win(h);
  if (!w) return false;
  RECT r = w->rect;
  SendMessage(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  if (!(w = win(h))) return false;
  // The handler turns the window rect into the client rect in the parent's coordinates; the record
  // keeps it relative to the window. A window at (100, 50) whose client area comes back starting
  // at (104, 73) stores (4, 23).
  w->client = RECT{r.left - w->rect.left, r.top - w->rect.top, r.right - w->rect.left,
                   r.bottom - w->rect.top};
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) return false;
  return win(h) != nullptr;
}

void sendInitialSize(HWND h) {
  Window* w = win(h);
  if (!w) return;
  w->sizeSent = true;
  WPARAM kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
              : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
  int cx = w->client.right - w->client.left, cy = w->client.bottom - w->client.top;
  SendMessage(h, WM_SIZE, kind, MAKELPARAM(cx, cy));
  if (!(w = win(h))) return;
  // WM_MOVE carries the corner of the client area, not of the frame, hence the sum. The record is
  // looked up again above because the WM_SIZE handler may have destroyed the window.
  SendMessage(h, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left,
                                        w->rect.top + w->client.top));
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int cx, int cy, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  auto cls = findClass(className, inst);
  if (!cls) return nullptr;
  HWND owner = nullptr;
  if (style & WS_CHILD) {
    if (!win(parent) || parent == desktopHandle()) return nullptr;
  } else {
    if (parent && !win(parent)) return nullptr;
    // An owner is a top-level window: when a button is passed as the parent of a popup, the window
    // containing that button becomes the owner. In the tree, the new window hangs under the
    // desktop.
    owner = parent ? topLevelOf(parent) : nullptr;
    parent = desktopHandle();
    if (!(style & WS_POPUP)) style |= WS_CLIPSIBLINGS;
    if (!(style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) style |= WS_CAPTION;
    if (!menu && cls->wc.lpszMenuName) menu = LoadMenu(cls->wc.hInstance, cls->wc.lpszMenuName);
  }
  defaultGeometry(style, x, y, cx, cy);
  HWND h = newWindowRecord(cls, exStyle, title, style, parent, owner, menu, inst);
  // The requested rect is stored before applyMinMax sends its message, so the handler can see it.
  // The line after that call stores the capped size, with negative extents raised to 0.
  win(h)->rect = RECT{x, y, x + cx, y + cy};
  applyMinMax(h, cx, cy);
  if (Window* w = win(h)) w->rect = RECT{x, y, x + std::max(0, cx), y + std::max(0, cy)};
  // The structure lists height before width and y before x. A top-level window sees its owner in
  // the parent field, not the desktop.
  CREATESTRUCT cs{param, inst, menu, parent == desktopHandle() ? owner : parent, cy, cx, y, x,
                  LONG(style), title, className, exStyle};
  if (!runCreateMessages(h, cs)) {
    if (win(h)) DestroyWindow(h);
    return nullptr;
  }
  win(h)->created = true;
  sendParentNotify(h, WM_CREATE);
  if (!win(h)) return nullptr;
  if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
    // The state bits are cleared so that the first WM_SIZE reports the normal size; ShowWindow
    // then performs the real change to maximized or minimized. A window not asked to be visible is
    // hidden again afterwards.
    win(h)->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    sendInitialSize(h);
    if (!win(h)) return nullptr;
    ShowWindow(h, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWMINIMIZED);
    if ((style & WS_VISIBLE) == 0 && win(h)) ShowWindow(h, SW_HIDE);
    return win(h) ? h : nullptr;
  }
  if (style & WS_VISIBLE) {
    win(h)->internalPaint = false;
    ShowWindow(h, SW_SHOW);     // WM_SIZE and WM_MOVE follow from WM_WINDOWPOSCHANGED
  } else {
    // A window that stays hidden goes through no ShowWindow call here, so its first size and
    // position are sent directly.
    sendInitialSize(h);
  }
  return win(h) ? h : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  return CreateWindowEx(0, className, title, style, x, y, cx, cy, parent, menu, inst, param);
}

// ---- destruction -------------------------------------------------------

namespace {

// Runs from the top down: a parent gets WM_DESTROY while its children still exist. Each child is
// marked before its own message, so a DestroyWindow call on it from a handler returns FALSE and
// does not start a second teardown.
void sendDestroyTree(HWND h) {
  SendMessage(h, WM_DESTROY, 0, 0);
  for (HWND c : childrenOf(h))
    if (Window* cw = win(c)) {
      cw->destroying = true;
      sendDestroyTree(c);
    }
}

void releaseWindowState(HWND h) {
  if (GetCapture() == h) ReleaseCapture();
  caretWindowGone(h);
  killWindowTimers(h);
  removeWindowMessages(h);
}

// Runs from the bottom up, so children are erased before their parent. Each call takes its window
// out of the parent's list, which the loop survives because childrenOf gave it a copy.
void sendNcDestroyTree(HWND h) {
  for (HWND c : childrenOf(h)) sendNcDestroyTree(c);
  releaseWindowState(h);
  SendMessage(h, WM_NCDESTROY, 0, 0);
  Window* w = win(h);
  if (!w) return;
  if (w->ownDc) ReleaseDC(h, w->ownDc), w->ownDc = nullptr;
  if (w->menu && isTopLevel(*w)) DestroyMenu(w->menu);
  if (Window* p = win(w->parent)) {
    auto& v = p->children;
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
  }
  w->cls->windows--;
  eraseWindow(h);
  geometryGeneration()++;
}

// Looks for direct ownership only; longer chains unwind because DestroyWindow calls this again for
// each owned window. Entries already gone or being destroyed are passed over.
void destroyOwned(HWND h) {
  for (HWND c : childrenOf(nullptr)) {
    Window* cw = win(c);
    if (cw && cw->owner == h && !cw->destroying) DestroyWindow(c);
  }
}

}  // namespace

void mwFocusLost(HWND dying);   // mw_winpos.cpp

// The order matters: the parent is told and the window hidden while its record is whole, then
// focus is given up, owned windows go, and last come the two passes over the children. Handlers
// may finish the job early, so the handle is checked between steps and a vanished window counts as
// success. A nested call for the same window returns FALSE.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w || hwnd == desktopHandle() || w->destroying) return FALSE;
  w->destroying = true;
  sendParentNotify(hwnd, WM_DESTROY);
  if ((w = win(hwnd)) && (w->style & WS_VISIBLE))
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!win(hwnd)) return TRUE;
  mwFocusLost(hwnd);
  destroyOwned(hwnd);
  if (!win(hwnd)) return TRUE;
  sendDestroyTree(hwnd);
  if (!win(hwnd)) return TRUE;
  sendNcDestroyTree(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return hwnd && win(hwnd) != nullptr; }

WNDPROC procOfNumberFwd(std::uintptr_t v);

// Accepts both a real procedure pointer and a number obtained from GetWindowLong, which is first
// turned back into its procedure.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (WNDPROC p = procOfNumberFwd(reinterpret_cast<std::uintptr_t>(proc))) proc = p;
  return proc ? proc(hwnd, msg, wp, lp) : 0;
}

// ---- window words, text and tree ---------------------------------------

std::intptr_t GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = win(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<std::intptr_t>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<std::intptr_t>(w->inst);
    case GWL_HWNDPARENT: return reinterpret_cast<std::intptr_t>(GetParent(hwnd));
    case GWL_STYLE: return LONG(w->style);
    case GWL_EXSTYLE: return LONG(w->exStyle);
    case GWL_USERDATA: return w->userData;
    case GWL_ID: return w->id;
    default: break;
  }
  std::intptr_t v = 0;
  // Tries a pointer-sized value first and falls back to a LONG when too few bytes are left. On a
  // 64-bit host, a window with 4 extra bytes fails the first read at index 0 and gets its LONG,
  // sign-extended.
  if (!extraAccess(w->extra, index, &v, false)) {
    LONG l = 0;
    extraAccess(w->extra, index, &l, false);
    v = l;
  }
  return v;
}

std::intptr_t SetWindowLongPtr(HWND hwnd, int index, std::intptr_t value) {
  Window* w = win(hwnd);
  if (!w) return 0;
  std::intptr_t old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWL_STYLE: w->style = DWORD(value); return old;
    case GWL_EXSTYLE: w->exStyle = DWORD(value); return old;
    case GWL_USERDATA: w->userData = LONG(value); return old;
    case GWL_ID: w->id = int(value); return old;
    case GWL_HINSTANCE: w->inst = reinterpret_cast<HINSTANCE>(value); return old;
    // Changes the owner only; SetParent is the call that moves a window within the tree.
    case GWL_HWNDPARENT: w->owner = reinterpret_cast<HWND>(value); return old;
    default: break;
  }
  if (!extraAccess(w->extra, index, &value, true)) {
    LONG l = LONG(value);
    extraAccess(w->extra, index, &l, true);
  }
  return old;
}

// A window procedure does not fit in a LONG on 64-bit hosts: through the
// LONG calls, GWL_WNDPROC exchanges small procedure numbers that stand for
// the procedures.  CallWindowProc and SetWindowLong accept them back.
namespace mw {
namespace {

// This bit marks a LONG as a procedure number. Bit 31 stays clear, so the numbers are positive;
// the first procedure gets 0x40000001.
constexpr std::uintptr_t kProcTag = 0x40000000;

std::vector<WNDPROC>& procTable() {
  static std::vector<WNDPROC> t;
  return t;
}

// A procedure keeps one number however often it is asked for, and entries are not removed, so a
// number saved by a subclassing caller goes on working.
LONG procNumber(WNDPROC p) {
  if (!p) return 0;
  auto& t = procTable();
  auto it = std::find(t.begin(), t.end(), p);
  if (it == t.end()) it = t.insert(t.end(), p);
  return LONG(kProcTag | std::uintptr_t(it - t.begin() + 1));
}

}  // namespace

WNDPROC procOfNumber(std::uintptr_t v) {
  // Values with bits at 31 or above, or without the tag, are taken as not being numbers. The bare
  // tag 0x40000000 gives index 0 - 1, which wraps to a huge value and fails the range test below.
  if ((v >> 31) != 0 || !(v & kProcTag)) return nullptr;
  std::size_t i = (v & ~kProcTag) - 1;
  auto& t = procTable();
  return i < t.size() ? t[i] : nullptr;
}

}  // namespace mw

LONG GetWindowLong(HWND hwnd, int index) {
  Window* w = win(hwnd);
  if (index == GWL_WNDPROC) return w ? procNumber(w->proc) : 0;
  // Extra bytes are read here as exactly one LONG. The pointer-sized route would take 8 bytes on a
  // 64-bit host and mix in the neighbouring value.
  if (w && index >= 0) {
    LONG l = 0;
    extraAccess(w->extra, index, &l, false);
    return l;
  }
  return LONG(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  Window* w = win(hwnd);
  if (index == GWL_WNDPROC) {
    // Only numbers made by procNumber are accepted here; anything else changes nothing and returns
    // 0. Real pointers go through the overload below.
    WNDPROC p = procOfNumber(std::uintptr_t(std::uint32_t(value)));
    if (!w || !p) return 0;
    LONG old = procNumber(w->proc);
    w->proc = p;
    return old;
  }
  // Writes 4 bytes only, so that setting the LONG at index 0 leaves the one at index 4 alone.
  if (w && index >= 0) {
    LONG old = 0;
    extraAccess(w->extra, index, &old, false);
    extraAccess(w->extra, index, &value, true);
    return old;
  }
  return LONG(SetWindowLongPtr(hwnd, index, value));
}

// Takes a real procedure and returns the number of the old one, which the caller can hand to
// CallWindowProc or set back later.
LONG SetWindowLong(HWND hwnd, int index, WNDPROC proc) {
  Window* w = win(hwnd);
  if (!w || index != GWL_WNDPROC || !proc) return 0;
  LONG old = procNumber(w->proc);
  w->proc = proc;
  return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
  Window* w = win(hwnd);
  WORD v = 0;
  if (w) extraAccess(w->extra, index, &v, false);
  return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* w = win(hwnd);
  WORD old = 0;
  if (!w) return 0;
  extraAccess(w->extra, index, &old, false);
  extraAccess(w->extra, index, &value, true);
  return old;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!win(hwnd)) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int GetWindowText(HWND hwnd, LPSTR buf, int size) {
  if (!win(hwnd) || !buf || size <= 0) return 0;
  // Leaves an empty string in the buffer in case the handler writes nothing.
  buf[0] = 0;
  return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hwnd) {
  return win(hwnd) ? int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// A child gives its tree parent and a popup its owner. An overlapped window gives null even if it
// has an owner.
HWND GetParent(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND child, HWND parent) {
  Window* w = win(child);
  if (!w || child == desktopHandle()) return nullptr;
  if (!parent) parent = desktopHandle();
  Window* np = win(parent);
  // Refuses a new parent that lies below the child, which would close the tree into a loop.
  if (!np || child == parent || IsChild(child, parent)) return nullptr;
  HWND old = w->parent;
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible) ShowWindow(child, SW_HIDE);
  if (Window* op = win(old)) {
    auto& v = op->children;
    v.erase(std::remove(v.begin(), v.end(), child), v.end());
  }
  // The rect is not converted, so the same numbers now count from the new parent's client area.
  // The window is hidden during the move and shown again without being activated.
  w->parent = parent;
  np->children.insert(np->children.begin(), child);
  if (visible) ShowWindow(child, SW_SHOWNA);
  return old == desktopHandle() ? nullptr : old;
}

HWND GetWindow(HWND hwnd, UINT rel) {
  Window* w = win(hwnd);
  if (!w) return nullptr;
  if (rel == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (rel == GW_OWNER) return w->owner;
  // Sibling queries go through the parent's list, where GW_HWNDNEXT moves towards the back and so
  // to lower windows. The desktop has no parent and gives null.
  Window* p = win(w->parent);
  if (!p) return nullptr;
  auto& v = p->children;
  auto it = std::find(v.begin(), v.end(), hwnd);
  switch (rel) {
    case GW_HWNDFIRST: return v.front();
    case GW_HWNDLAST: return v.back();
    case GW_HWNDNEXT: return (it != v.end() && it + 1 != v.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return (it != v.begin() && it != v.end()) ? *(it - 1) : nullptr;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  auto v = childrenOf(hwnd);
  return v.empty() ? nullptr : v.front();
}

HWND GetNextWindow(HWND hwnd, UINT rel) { return GetWindow(hwnd, rel); }

HWND GetDesktopWindow() { return desktopHandle(); }

// Climbs only while windows have WS_CHILD, so a popup does not count as a child of its owner, nor
// a window as its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = win(hwnd);
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = win(w->parent);
  }
  return FALSE;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = win(hwnd);
  return w && (w->style & WS_CHILD) ? w->id : 0;
}

HWND GetDlgItem(HWND dlg, int id) {
  for (HWND c : childrenOf(dlg))
    if (win(c)->id == id) return c;
  return nullptr;
}

namespace {

// Visits a window before its children. A false result from the callback stops the whole walk, not
// just the current branch. If the callback destroyed the window, childrenOf returns an empty list
// for it.
bool enumTree(HWND parent, WNDENUMPROC proc, LPARAM lp) {
  for (HWND c : childrenOf(parent)) {
    if (!win(c)) continue;
    if (!proc(c, lp)) return false;
    if (!enumTree(c, proc, lp)) return false;
  }
  return true;
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lp) {
  if (!proc || !win(parent)) return FALSE;
  enumTree(parent, proc, lp);
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lp) {
  if (!proc) return FALSE;
  for (HWND c : childrenOf(nullptr))
    if (win(c) && !proc(c, lp)) break;
  return TRUE;
}

// Looks at top-level windows from the top down. A null argument matches anything; the class is
// compared without regard to case, the title exactly, using the stored title without sending a
// message.
HWND FindWindow(LPCSTR className, LPCSTR title) {
  for (HWND c : childrenOf(nullptr)) {
    Window* w = win(c);
    if (className && !sameName(w->cls->name, className)) continue;
    if (title && w->title != title) continue;
    return c;
  }
  return nullptr;
}

namespace {

// Whether a child lets the mouse through to what lies beneath it at a
// point: a group box does, over the controls inside its frame, whatever
// their order among the siblings; so does a plain label.
bool transparentAt(HWND c, POINT screenPt) {
  return SendMessage(c, WM_NCHITTEST, 0, MAKELPARAM(screenPt.x, screenPt.y)) == HTTRANSPARENT;
}

// The child under a screen point, topmost first.  For the mouse (`pointer`)
// hidden children and children transparent there are passed over.
HWND childAt(HWND parent, POINT screenPt, bool pointer) {
  for (HWND c : childrenOf(parent)) {
    Window* w = win(c);
    if (!w || (pointer && !(w->style & WS_VISIBLE))) continue;
    RECT r = windowRectScreen(*w);
    if (!PtInRect(&r, screenPt)) continue;
    // This test comes last because it sends a message; only children that are visible and contain
    // the point are asked.
    if (pointer && (w->style & WS_CHILD) && transparentAt(c, screenPt)) continue;
    return c;
  }
  return nullptr;
}

}  // namespace

HWND WindowFromPoint(POINT pt) {
  HWND h = childAt(nullptr, pt, true);
  if (!h) return desktopHandle();
  while (h) {
    Window* w = win(h);
    if (w->style & WS_MINIMIZE) break;
    RECT cr = clientRectScreen(*w);
    // A point on the frame, outside the client area, belongs to the window itself, so the descent
    // ends here.
    if (!PtInRect(&cr, pt)) break;
    HWND c = childAt(h, pt, true);
    if (!c) break;
    h = c;
  }
  return h;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Window* w = win(parent);
  if (!w) return nullptr;
  RECT cr = w->client;
  // Moves the client rect to start at (0, 0), because the point is given in client coordinates.
  // Only direct children are searched, hidden ones included; a point outside the client area gives
  // null, one over no child gives the parent.
  OffsetRect(&cr, -cr.left, -cr.top);
  if (!PtInRect(&cr, pt)) return nullptr;
  ClientToScreen(parent, &pt);
  HWND c = childAt(parent, pt, false);
  return c ? c : parent;
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
  Window* w = win(hwnd);
  if (!w || !name) return FALSE;
  // Setting a name again replaces its value. Numbers and strings share one map, so number 5 and
  // the string "#5" reach the same entry.
  w->props[IS_INTRESOURCE(name) ? mw::numberKey(name) : std::string(name)] = data;
  return TRUE;
}

namespace {
std::string propKey(LPCSTR name) {
  return IS_INTRESOURCE(name) ? mw::numberKey(name)
                              : std::string(name);
}
}  // namespace

HANDLE GetProp(HWND hwnd, LPCSTR name) {
  Window* w = win(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(propKey(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  Window* w = win(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(propKey(name));
  if (it == w->props.end()) return nullptr;
  // The value is read before the entry is erased and handed back to the caller; nothing here frees
  // what it points to.
  HANDLE v = it->second;
  w->props.erase(it);
  return v;
}

WNDPROC procOfNumberFwd(std::uintptr_t v) { return mw::procOfNumber(v); }
