// The layer's X display: each shown top-level window is an X window showing
// its rectangle of the screen buffer.  The X windows follow the layer's
// windows (created, shown, moved, stacked, titled) each time the queue goes
// idle, when what was painted since is sent to the server too; X events come
// back as queued input, activation, window moves and WM_CLOSE.
#include "mw/mw_x11.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "mw/mw_box.h"
#include "mw/mw_dlg.h"
#include "mw/mw_gdi.h"
#include "mw/mw_rsrc.h"
#include "mw/mw_win_internal.h"
#include "mw/mw_x11_internal.h"
// Xlib last: it defines short macros.
#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>

#include "mw/mw_x11_conn.h"

namespace mw {

DisplayHooks& displayHooks() {
  static DisplayHooks h;
  return h;
}

namespace x11 {
namespace {

// One top-level window's X window and what the server was last told of it.
struct XWin {
  ::Window xw = 0;
  RECT rect{0, 0, 0, 0};            // screen rectangle last requested or reported
  bool shown = false;               // mapped by us
  bool mapped = false;              // MapNotify seen
  std::string title;
  bool titled = false;
  std::vector<RECT> exposed;        // screen rectangles to send again
  std::deque<RECT> requested;       // our recent move/resize requests
  HWND owner = nullptr;             // top-level owner when created
};

struct Shm {
  bool on = false;
  XShmSegmentInfo info{};
  XImage* image = nullptr;
};

struct State {
  Conn c;
  GC gc = nullptr;
  std::map<HWND, XWin> wins;
  std::vector<::Window> stack;      // last stacking order sent, topmost first
  std::vector<std::uint32_t> shadow;  // the screen as the server has it
  int shadowW = 0, shadowH = 0;
  std::weak_ptr<const Surface> shadowOf;  // the screen buffer the shadow was taken of
  std::uint64_t shadowWrites = 0;         // its writes then: the same, nothing to compare
  Shm shm;
  bool directPixels = false;        // the visual takes 0x00RRGGBB as it is
  HWND focusSent = nullptr;         // window we last gave the X focus
  HWND grabbed = nullptr;           // capture window with a pointer grab
  HCURSOR cursor = nullptr;
  ::Cursor xcursor = 0;
  DWORD lastFlush = 0;
  bool busy = false;                // inside event processing
  MwMessageBoxHook oldBoxes = nullptr;  // message boxes before the display opened
  // What is drawn on the screen outside every window (menus, drag frames)
  // shows in a shaped window above all others.
  bool shape = false;               // the server can shape windows
  XWin overlay;                     // covers the screen; shaped to the drawn parts
  Rgn overlayRgn;
};

std::unique_ptr<State>& state() {
  static std::unique_ptr<State> s;
  return s;
}

// ---- error trapping ---------------------------------------------------------

int g_trapDepth = 0;
int g_trapError = 0;

int onError(Display*, XErrorEvent* e) {
  if (g_trapDepth > 0 && g_trapError == 0) g_trapError = e->error_code;
  return 0;   // never fatal: a window may vanish between request and reply
}

// ---- pixels -----------------------------------------------------------------

// Dirty rectangles: rows of the screen that differ from the shadow, grouped
// into bands of consecutive rows.  The shadow is brought up to date.  A
// screen buffer that no one took a row of since the last comparison is
// the shadow still: nothing is compared.
std::vector<RECT> diffScreen(const std::shared_ptr<const Surface>& screen, State& st) {
  const Surface& s = *screen;
  std::vector<RECT> out;
  const bool sameBuffer =
      !st.shadowOf.expired() && !st.shadowOf.owner_before(screen) && !screen.owner_before(st.shadowOf);
  if (sameBuffer && st.shadowWrites == s.writes) return out;
  st.shadowOf = screen;
  st.shadowWrites = s.writes;
  if (st.shadowW != s.w || st.shadowH != s.h) {
    st.shadow = s.px;
    st.shadowW = s.w;
    st.shadowH = s.h;
    out.push_back(RECT{0, 0, s.w, s.h});
    return out;
  }
  RECT band{0, 0, 0, 0};
  bool open = false;
  for (int y = 0; y < s.h; ++y) {
    const std::uint32_t* a = s.row(y);
    std::uint32_t* b = st.shadow.data() + std::size_t(y) * s.w;
    bool differs = std::memcmp(a, b, std::size_t(s.w) * 4) != 0;
    if (differs) {
      int l = 0, r = s.w;
      while (a[l] == b[l]) ++l;
      while (a[r - 1] == b[r - 1]) --r;
      std::copy(a + l, a + r, b + l);
      if (open && band.bottom - band.top < 64) {
        band.left = std::min(band.left, LONG(l));
        band.right = std::max(band.right, LONG(r));
        band.bottom = y + 1;
        continue;
      }
      if (open) out.push_back(band);
      band = RECT{l, y, r, y + 1};
      open = true;
    } else if (open) {
      out.push_back(band);
      open = false;
    }
  }
  if (open) out.push_back(band);
  return out;
}

unsigned long convertPixel(const Visual* v, std::uint32_t p) {
  auto place = [](unsigned long mask, unsigned value) {
    if (!mask) return 0ul;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    int bits = 0;
    while ((mask >> (shift + bits)) & 1) ++bits;
    unsigned long v8 = bits >= 8 ? (unsigned long)value << (bits - 8) : value >> (8 - bits);
    return (v8 << shift) & mask;
  };
  return place(v->red_mask, (p >> 16) & 0xFF) | place(v->green_mask, (p >> 8) & 0xFF) |
         place(v->blue_mask, p & 0xFF);
}

// Sends screen rectangle r (inside the screen and the window) to window x.
void putRect(State& st, const XWin& x, const RECT& r) {
  std::shared_ptr<const Surface> s = screen();
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  int dx = r.left - x.rect.left, dy = r.top - x.rect.top;
  Display* d = st.c.dpy;
  if (st.shm.on) {
    XImage* im = st.shm.image;
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(im->data + std::size_t(y) * im->bytes_per_line + std::size_t(r.left) * 4,
                  s->row(y) + r.left, std::size_t(w) * 4);
    XShmPutImage(d, x.xw, st.gc, im, r.left, r.top, dx, dy, unsigned(w), unsigned(h), False);
    return;
  }
  XImage* im = XCreateImage(d, st.c.visual, unsigned(st.c.depth), ZPixmap, 0, nullptr,
                            unsigned(w), unsigned(h), 32, 0);
  if (!im) return;
  std::vector<char> buf(std::size_t(im->bytes_per_line) * h);
  im->data = buf.data();
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* src = s->row(r.top + y) + r.left;
    if (st.directPixels)
      std::memcpy(buf.data() + std::size_t(y) * im->bytes_per_line, src, std::size_t(w) * 4);
    else
      for (int i = 0; i < w; ++i) XPutPixel(im, i, y, convertPixel(st.c.visual, src[i]));
  }
  XPutImage(d, x.xw, st.gc, im, 0, 0, dx, dy, unsigned(w), unsigned(h));
  im->data = nullptr;
  XDestroyImage(im);
}

void putClipped(State& st, const XWin& x, RECT r) {
  auto s = screen();
  RECT all{0, 0, s->w, s->h};
  if (IntersectRect(&r, &r, &x.rect) && IntersectRect(&r, &r, &all)) putRect(st, x, r);
}

void openShm(State& st) {
  Display* d = st.c.dpy;
  const char* name = DisplayString(d);
  bool local = name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
  if (!local || !st.directPixels || !XShmQueryExtension(d)) return;
  auto s = screen();
  Shm& m = st.shm;
  m.image = XShmCreateImage(d, st.c.visual, unsigned(st.c.depth), ZPixmap, nullptr, &m.info,
                            unsigned(s->w), unsigned(s->h));
  if (!m.image) return;
  m.info.shmid = shmget(IPC_PRIVATE, std::size_t(m.image->bytes_per_line) * s->h, IPC_CREAT | 0600);
  if (m.info.shmid >= 0) {
    m.info.shmaddr = m.image->data = static_cast<char*>(shmat(m.info.shmid, nullptr, 0));
    m.info.readOnly = False;
    bool attached = m.info.shmaddr != reinterpret_cast<char*>(-1) &&
                    trapErrors([&] { XShmAttach(d, &m.info); }) == 0;
    shmctl(m.info.shmid, IPC_RMID, nullptr);   // goes when both sides detach
    if (attached) {
      m.on = true;
      return;
    }
    if (m.info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(m.info.shmaddr);
  }
  m.image->data = nullptr;
  XDestroyImage(m.image);
  m.image = nullptr;
}

void closeShm(State& st) {
  Shm& m = st.shm;
  if (!m.image) return;
  if (m.on) {
    XShmDetach(st.c.dpy, &m.info);
    XSync(st.c.dpy, False);
    shmdt(m.info.shmaddr);
  }
  m.image->data = nullptr;
  XDestroyImage(m.image);
  m = Shm{};
}

// The shared image is as large as the screen buffer was at start; a larger
// buffer is sent with plain images.
bool shmFits(const State& st) {
  auto s = screen();
  return st.shm.on && s->w <= st.shm.image->width && s->h <= st.shm.image->height;
}

// ---- window properties ------------------------------------------------------

void setTitle(State& st, XWin& x, const std::string& title) {
  Display* d = st.c.dpy;
  XStoreName(d, x.xw, title.c_str());   // WM_NAME is Latin-1, as the program's text
  std::string u = latin1ToUtf8(title);
  XChangeProperty(d, x.xw, st.c.atoms.netWmName, st.c.atoms.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(u.data()), int(u.size()));
  x.title = title;
  x.titled = true;
}

// _NET_WM_ICON: width, height, then ARGB pixels (the mask gives alpha).
void setIcon(State& st, const XWin& x, HICON icon) {
  const IconData* data = iconOf(icon);
  if (!data || data->cx <= 0 || data->cy <= 0) return;
  std::vector<long> v{long(data->cx), long(data->cy)};
  for (std::size_t i = 0; i < data->pixels.size(); ++i) {
    bool clear = i < data->mask.size() && data->mask[i];
    v.push_back(long(clear ? 0u : (0xFF000000u | (data->pixels[i] & 0xFFFFFFu))));
  }
  XChangeProperty(st.c.dpy, x.xw, st.c.atoms.netWmIcon, st.c.atoms.cardinal, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(v.data()), int(v.size()));
}

// Pop-up windows without a caption (menus, drop-down lists) are placed by us,
// not by the window manager.
bool placedByUs(const Window& w) {
  return (w.style & WS_POPUP) && (w.style & WS_CAPTION) != WS_CAPTION;
}

RECT xRectOf(const Window& w) {
  RECT r = windowRectScreen(w);
  if (r.right <= r.left) r.right = r.left + 1;
  if (r.bottom <= r.top) r.bottom = r.top + 1;
  return r;
}

// Position, size, input and class hints, so that a window manager places
// the window where the program put it and gives it the keyboard.
void setWmHints(State& st, const XWin& x) {
  XSizeHints* size = XAllocSizeHints();
  size->flags = USPosition | USSize | PPosition | PSize;
  size->x = x.rect.left;
  size->y = x.rect.top;
  size->width = x.rect.right - x.rect.left;
  size->height = x.rect.bottom - x.rect.top;
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  const auto& args = MwGetArgs();
  std::string res = args.empty() ? "quellis" : args[0].substr(args[0].find_last_of('/') + 1);
  XClassHint cls{res.data(), const_cast<char*>("Quellis")};
  XSetWMProperties(st.c.dpy, x.xw, nullptr, nullptr, nullptr, 0, size, hints, &cls);
  XFree(size);
  XFree(hints);
  Atom protocols[] = {st.c.atoms.wmDelete, st.c.atoms.netWmPing};
  XSetWMProtocols(st.c.dpy, x.xw, protocols, 2);
}

void createXWindow(State& st, HWND h, XWin& x) {
  Window* w = win(h);
  Display* d = st.c.dpy;
  x.rect = xRectOf(*w);
  XSetWindowAttributes a{};
  a.background_pixmap = None;
  a.bit_gravity = NorthWestGravity;
  a.override_redirect = placedByUs(*w) ? True : False;
  a.colormap = DefaultColormap(d, st.c.screen);
  a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                 ButtonReleaseMask | PointerMotionMask | StructureNotifyMask | FocusChangeMask;
  x.xw = XCreateWindow(d, st.c.root, x.rect.left, x.rect.top, unsigned(x.rect.right - x.rect.left),
                       unsigned(x.rect.bottom - x.rect.top), 0, st.c.depth, InputOutput,
                       st.c.visual,
                       CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWColormap | CWEventMask,
                       &a);
  setWmHints(st, x);
  if (w->owner) {
    x.owner = topLevelOf(w->owner);
    auto it = st.wins.find(x.owner);
    if (it != st.wins.end()) XSetTransientForHint(d, x.xw, it->second.xw);
  }
  if (w->cls && w->cls->wc.hIcon) setIcon(st, x, w->cls->wc.hIcon);
  if (st.xcursor) XDefineCursor(d, x.xw, st.xcursor);
}

void rememberRequest(XWin& x, const RECT& r) {
  x.requested.push_back(r);
  if (x.requested.size() > 8) x.requested.pop_front();
}

// Brings one X window in line with its layer window.
void syncWindow(State& st, HWND h, Window& w) {
  bool show = (w.style & WS_VISIBLE) != 0;
  auto it = st.wins.find(h);
  if (it == st.wins.end()) {
    if (!show) return;
    it = st.wins.emplace(h, XWin{}).first;
    createXWindow(st, h, it->second);
  }
  XWin& x = it->second;
  Display* d = st.c.dpy;
  RECT r = xRectOf(w);
  if (!EqualRect(&r, &x.rect)) {
    XMoveResizeWindow(d, x.xw, r.left, r.top, unsigned(r.right - r.left),
                      unsigned(r.bottom - r.top));
    rememberRequest(x, r);
    x.rect = r;
    x.exposed.push_back(r);
  }
  if (!x.titled || x.title != w.title) setTitle(st, x, w.title);
  if (show && !x.shown) XMapWindow(d, x.xw);
  if (!show && x.shown) {
    XUnmapWindow(d, x.xw);
    x.mapped = false;
  }
  x.shown = show;
}

void syncStacking(State& st) {
  std::vector<::Window> order;
  for (HWND h : childrenOf(nullptr)) {
    auto it = st.wins.find(h);
    if (it != st.wins.end() && it->second.shown) order.push_back(it->second.xw);
  }
  if (order == st.stack) return;
  st.stack = order;
  if (order.size() > 1)
    trapErrors([&] { XRestackWindows(st.c.dpy, order.data(), int(order.size())); });
  if (st.overlay.shown) XRaiseWindow(st.c.dpy, st.overlay.xw);
}

void dropGoneWindows(State& st) {
  for (auto it = st.wins.begin(); it != st.wins.end();) {
    Window* w = win(it->first);
    if (w && isTopLevel(*w)) {
      ++it;
      continue;
    }
    XDestroyWindow(st.c.dpy, it->second.xw);
    if (st.focusSent == it->first) st.focusSent = nullptr;
    if (st.grabbed == it->first) st.grabbed = nullptr;
    it = st.wins.erase(it);
  }
}

const XWin* mappedXWin(State& st, HWND h) {
  auto it = st.wins.find(h);
  return it != st.wins.end() && it->second.mapped ? &it->second : nullptr;
}

// Whether the X window of `h` is on the screen and stays there at this turn.
bool staysMapped(State& st, HWND h) {
  Window* w = h ? win(h) : nullptr;
  return w && isTopLevel(*w) && (w->style & WS_VISIBLE) && mappedXWin(st, h);
}

// Destroying or unmapping the X window that has the server's focus hands
// the focus to the root window, where a key typed in that moment reaches
// the program only if the pointer is over one of its windows.  So before
// the X window of a closed or hidden box goes, the focus moves to one of
// ours that stays (keys reach the layer's focus from any of them): the
// active window; else, while that is not on the screen yet, the box's
// owner or the topmost window with a caption holds it in its stead.
void moveFocusOffLeaving(State& st) {
  const HWND held = st.focusSent;
  auto it = held ? st.wins.find(held) : st.wins.end();
  if (it == st.wins.end() || staysMapped(st, held)) return;
  HWND to = GetActiveWindow();
  if (!staysMapped(st, to)) to = it->second.owner;
  if (!staysMapped(st, to)) {
    to = nullptr;
    for (HWND h : childrenOf(nullptr))
      if (staysMapped(st, h) && !placedByUs(*win(h))) {
        to = h;
        break;
      }
  }
  if (!to) return;
  const ::Window xw = st.wins[to].xw;
  trapErrors([&] { XSetInputFocus(st.c.dpy, xw, RevertToParent, CurrentTime); });
  st.focusSent = to;
}

// The X focus follows the layer's active window once that is on the screen.
void syncFocus(State& st) {
  HWND active = GetActiveWindow();
  if (active == st.focusSent) return;
  const XWin* x = mappedXWin(st, active);
  if (!active) {
    st.focusSent = nullptr;
    return;
  }
  if (!x) return;
  trapErrors([&] { XSetInputFocus(st.c.dpy, x->xw, RevertToParent, CurrentTime); });
  st.focusSent = active;
}

// Mouse capture grabs the pointer, so that moves outside the window still
// come to it.
void syncCapture(State& st) {
  HWND cap = GetCapture() ? topLevelOf(GetCapture()) : nullptr;
  if (cap == st.grabbed) return;
  Display* d = st.c.dpy;
  if (st.grabbed) XUngrabPointer(d, CurrentTime);
  st.grabbed = nullptr;
  const XWin* x = mappedXWin(st, cap);
  if (!x) return;
  int r = XGrabPointer(d, x->xw, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                       GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  if (r == GrabSuccess) st.grabbed = cap;
}

unsigned cursorShapeOf(HCURSOR c) {
  struct Shape {
    LPCSTR id;
    unsigned shape;
  };
  static const Shape shapes[] = {
      {IDC_IBEAM, XC_xterm},         {IDC_WAIT, XC_watch},         {IDC_CROSS, XC_crosshair},
      {IDC_UPARROW, XC_sb_up_arrow}, {IDC_SIZE, XC_fleur},         {IDC_SIZEALL, XC_fleur},
      {IDC_SIZENWSE, XC_bottom_right_corner}, {IDC_SIZENESW, XC_bottom_left_corner},
      {IDC_SIZEWE, XC_sb_h_double_arrow},     {IDC_SIZENS, XC_sb_v_double_arrow},
      {IDC_NO, XC_circle}};
  for (const Shape& s : shapes)
    if (c && c == LoadCursor(nullptr, s.id)) return s.shape;
  return XC_left_ptr;
}

// A module's cursor with a picture as an X cursor: its dark pixels black,
// its light ones white, its transparent ones left out; 0 without a picture.
::Cursor pictureCursor(Display* d, HCURSOR c) {
  const mw::IconData* icon = mw::iconOf(reinterpret_cast<HICON>(c));
  if (icon == nullptr || icon->pixels.empty() || icon->cx <= 0 || icon->cy <= 0) return 0;
  const int w = icon->cx, h = icon->cy, stride = (w + 7) / 8;
  std::vector<char> source(std::size_t(stride) * h, 0), mask(std::size_t(stride) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t k = std::size_t(y) * w + x;
      if (icon->mask[k]) continue;
      const std::uint32_t p = icon->pixels[k];
      const bool dark = ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 128;
      mask[std::size_t(y) * stride + x / 8] |= char(1 << (x % 8));
      if (dark) source[std::size_t(y) * stride + x / 8] |= char(1 << (x % 8));
    }
  const ::Window root = DefaultRootWindow(d);
  Pixmap src = XCreateBitmapFromData(d, root, source.data(), unsigned(w), unsigned(h));
  Pixmap msk = XCreateBitmapFromData(d, root, mask.data(), unsigned(w), unsigned(h));
  XColor black{}, white{};
  white.red = white.green = white.blue = 0xFFFF;
  ::Cursor cursor = XCreatePixmapCursor(d, src, msk, &black, &white, unsigned(std::clamp(icon->hotX, 0, w - 1)),
                                        unsigned(std::clamp(icon->hotY, 0, h - 1)));
  XFreePixmap(d, src);
  XFreePixmap(d, msk);
  return cursor;
}

void syncCursor(State& st) {
  HCURSOR c = GetCursor();
  if (c == st.cursor && st.xcursor) return;
  st.cursor = c;
  Display* d = st.c.dpy;
  if (st.xcursor) XFreeCursor(d, st.xcursor);
  st.xcursor = pictureCursor(d, c);
  if (!st.xcursor) st.xcursor = XCreateFontCursor(d, cursorShapeOf(c));
  for (auto& [h, x] : st.wins) XDefineCursor(d, x.xw, st.xcursor);
}

void syncAll(State& st) {
  moveFocusOffLeaving(st);
  dropGoneWindows(st);
  for (HWND h : childrenOf(nullptr))
    if (Window* w = win(h)) syncWindow(st, h, *w);
  syncStacking(st);
  syncFocus(st);
  syncCapture(st);
  syncCursor(st);
}

// ---- drawing outside the windows --------------------------------------------

// The screen outside every shown window.
Rgn outsideWindows(const State& st) {
  auto s = screen();
  Rgn out(RECT{0, 0, s->w, s->h});
  for (const auto& [h, x] : st.wins)
    if (x.shown) out = Rgn::combine(out, Rgn(x.rect), RGN_DIFF);
  return out;
}

// The parts of `area` that differ from the desktop's background: what was
// drawn there through the screen's DC.
Rgn drawnOnDesktop(const Rgn& area) {
  std::shared_ptr<const Surface> s = screen();
  std::uint32_t bg = toPixel(GetSysColor(COLOR_BACKGROUND));
  std::vector<RECT> runs;
  for (const RECT& r : area.rects())
    for (int y = r.top; y < r.bottom; ++y) {
      const std::uint32_t* row = s->row(y);
      for (int x = r.left; x < r.right;) {
        if (row[x] == bg) {
          ++x;
          continue;
        }
        int x0 = x;
        while (x < r.right && row[x] != bg) ++x;
        runs.push_back(RECT{x0, y, x, y + 1});
      }
    }
  return Rgn::fromSpans(runs);
}

void createOverlay(State& st) {
  auto s = screen();
  XSetWindowAttributes a{};
  a.background_pixmap = None;
  a.override_redirect = True;
  a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                 StructureNotifyMask;
  st.overlay.rect = RECT{0, 0, s->w, s->h};
  st.overlay.xw = XCreateWindow(st.c.dpy, st.c.root, 0, 0, unsigned(s->w), unsigned(s->h), 0,
                                st.c.depth, InputOutput, st.c.visual,
                                CWBackPixmap | CWOverrideRedirect | CWEventMask, &a);
}

void showOverlay(State& st, const Rgn& drawn) {
  XWin& o = st.overlay;
  Display* d = st.c.dpy;
  if (drawn.empty()) {
    if (o.shown) XUnmapWindow(d, o.xw);
    o.shown = o.mapped = false;
    st.overlayRgn = drawn;
    return;
  }
  if (!o.xw) createOverlay(st);
  std::vector<XRectangle> xr;
  for (const RECT& r : drawn.rects())
    xr.push_back(XRectangle{short(r.left), short(r.top), static_cast<unsigned short>(r.right - r.left),
                            static_cast<unsigned short>(r.bottom - r.top)});
  XShapeCombineRectangles(d, o.xw, ShapeBounding, 0, 0, xr.data(), int(xr.size()), ShapeSet,
                          YXBanded);
  if (!o.shown) XMapRaised(d, o.xw);
  else XRaiseWindow(d, o.xw);
  o.shown = true;
  if (!(drawn == st.overlayRgn)) o.exposed.push_back(drawn.box());
  st.overlayRgn = drawn;
}

// Re-reads the drawing outside the windows when something changed there.
void syncOverlay(State& st, const std::vector<RECT>& dirty) {
  if (!st.shape) return;
  Rgn outside = outsideWindows(st);
  bool touched = false;
  for (const RECT& r : dirty) touched = touched || outside.intersects(r);
  if (touched) showOverlay(st, drawnOnDesktop(outside));
}

void pushPixels(State& st) {
  auto s = screen();
  bool wasShm = st.shm.on;
  if (st.shm.on && !shmFits(st)) st.shm.on = false;
  std::vector<RECT> dirty = diffScreen(s, st);
  syncOverlay(st, dirty);
  auto push = [&](XWin& x) {
    for (const RECT& r : dirty) putClipped(st, x, r);
    for (const RECT& r : x.exposed) putClipped(st, x, r);
    x.exposed.clear();
  };
  // A window not on the screen yet gets everything when it is mapped.
  for (auto& [h, x] : st.wins)
    if (x.mapped) push(x);
    else x.exposed.clear();
  if (st.overlay.mapped) push(st.overlay);
  else st.overlay.exposed.clear();
  // The shared image must not change while the server may still read it.
  if (st.shm.on) XSync(st.c.dpy, False);
  st.shm.on = wasShm;
}

void flush(State& st) {
  syncAll(st);
  pushPixels(st);
  XFlush(st.c.dpy);
  st.lastFlush = MwNow();
}

// ---- events -----------------------------------------------------------------

std::map<HWND, XWin>::iterator findXWin(State& st, ::Window xw) {
  for (auto it = st.wins.begin(); it != st.wins.end(); ++it)
    if (it->second.xw == xw) return it;
  return st.wins.end();
}

// A release immediately followed by a press of the same key at the same time
// is the server's auto-repeat: the key stays down.
bool isAutoRepeat(Display* d, const XKeyEvent& k) {
  if (!XEventsQueued(d, QueuedAfterReading)) return false;
  XEvent next;
  XPeekEvent(d, &next);
  return next.type == KeyPress && next.xkey.keycode == k.keycode && next.xkey.time == k.time;
}

void onKey(State& st, XKeyEvent& k, bool press) {
  char buf[8];
  KeySym looked = 0;
  int n = XLookupString(&k, buf, int(sizeof buf), &looked, nullptr);
  int vk = vkOfKey(XLookupKeysym(&k, 0), looked);
  if (!press) {
    if (vk && !isAutoRepeat(st.c.dpy, k)) inputKeyWithChar(vk, false, 0);
    return;
  }
  int ch = n == 1 ? static_cast<unsigned char>(buf[0]) : 0;
  // X gives the Delete key the character DEL; it is a command key that
  // brings no character, or editors would type byte 127 over a selection.
  if (vk == VK_DELETE) ch = 0;
  if (vk) inputKeyWithChar(vk, true, ch);
  else if (ch) MwInputChar(char(ch));
}

void onConfigure(State& st, HWND h, XWin& x, const XConfigureEvent& e) {
  int rx = e.x, ry = e.y;
  if (!e.send_event) {
    ::Window child;
    XTranslateCoordinates(st.c.dpy, x.xw, st.c.root, 0, 0, &rx, &ry, &child);
  }
  RECT r{rx, ry, rx + e.width, ry + e.height};
  if (EqualRect(&r, &x.rect)) return;
  for (const RECT& q : x.requested)
    if (EqualRect(&r, &q)) return;   // the echo of an earlier request of ours
  x.rect = r;
  Window* w = win(h);
  if (!w) return;
  RECT now = windowRectScreen(*w);
  if (!EqualRect(&now, &r))
    SetWindowPos(h, nullptr, r.left, r.top, e.width, e.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The enabled window a click or focus on `h` should activate: a disabled
// owner (under a modal dialog) hands it to its enabled owned pop-up.
HWND activatable(HWND h) {
  if (IsWindowEnabled(h)) return h;
  for (HWND c : childrenOf(nullptr)) {
    Window* w = win(c);
    if (w && w->owner == h && (w->style & WS_VISIBLE) && IsWindowEnabled(c)) return c;
  }
  return nullptr;
}

bool ours(State& st, ::Window xw) { return findXWin(st, xw) != st.wins.end(); }

void onFocus(State& st, HWND h, const XWin& x, const XFocusChangeEvent& f, bool in) {
  if (f.mode == NotifyGrab || f.mode == NotifyUngrab) return;
  if (f.detail == NotifyPointer || f.detail == NotifyInferior) return;
  ::Window now = 0;
  int revert = 0;
  XGetInputFocus(st.c.dpy, &now, &revert);
  if (in) {
    // Focus we gave activates nothing: the window had it already, or holds
    // it for the active window that is not on the screen yet; nor does a
    // focus the window no longer has by the time the program reads of it.
    if (h == st.focusSent || now != x.xw) return;
    HWND a = activatable(h);
    if (a && a != GetActiveWindow()) SetActiveWindow(a);
    st.focusSent = GetActiveWindow();
    return;
  }
  if (ours(st, now) || GetActiveWindow() != h) return;
  setActive(nullptr, WA_INACTIVE);
  st.focusSent = nullptr;
}

void onClientMessage(State& st, HWND h, XClientMessageEvent& m) {
  const Atoms& a = st.c.atoms;
  if (m.message_type != a.wmProtocols) return;
  Atom what = Atom(m.data.l[0]);
  if (what == a.wmDelete) {
    if (IsWindowEnabled(h)) PostMessage(h, WM_CLOSE, 0, 0);
  } else if (what == a.netWmPing) {
    m.window = st.c.root;
    XSendEvent(st.c.dpy, st.c.root, False, SubstructureNotifyMask | SubstructureRedirectMask,
               reinterpret_cast<XEvent*>(&m));
  }
}

Time eventTime(const XEvent& e) {
  switch (e.type) {
    case KeyPress: case KeyRelease: return e.xkey.time;
    case ButtonPress: case ButtonRelease: return e.xbutton.time;
    case MotionNotify: return e.xmotion.time;
    default: return CurrentTime;
  }
}

void onWindowEvent(State& st, HWND h, XWin& x, XEvent& e) {
  switch (e.type) {
    case Expose:
      x.exposed.push_back(RECT{x.rect.left + e.xexpose.x, x.rect.top + e.xexpose.y,
                               x.rect.left + e.xexpose.x + e.xexpose.width,
                               x.rect.top + e.xexpose.y + e.xexpose.height});
      break;
    // (Keys never come here: processEvent gives them to the layer's focus.)
    // The pointer by its root position: while the program moves the window
    // under it, an event made before the server moved it still lands where
    // the pointer was on the screen.
    case ButtonPress:
    case ButtonRelease: {
      const bool held[3] = {(e.xbutton.state & Button1Mask) != 0, (e.xbutton.state & Button2Mask) != 0,
                            (e.xbutton.state & Button3Mask) != 0};
      releaseButtonsLetGoElsewhere(held, e.xbutton.x_root, e.xbutton.y_root);
      deliverPointer(RECT{}, e.xbutton.button, e.type == ButtonPress, e.xbutton.x_root, e.xbutton.y_root);
      break;
    }
    case MotionNotify: {
      // Moves queued straight after this one collapse into the last of
      // them; never one beyond a press or release, or a fast drag whose
      // events piled up while the program was busy would show its end
      // before its press.
      XEvent last = e;
      while (XEventsQueued(st.c.dpy, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(st.c.dpy, &next);
        if (next.type != MotionNotify || next.xany.window != x.xw) break;
        XNextEvent(st.c.dpy, &last);
      }
      const bool held[3] = {(last.xmotion.state & Button1Mask) != 0, (last.xmotion.state & Button2Mask) != 0,
                            (last.xmotion.state & Button3Mask) != 0};
      releaseButtonsLetGoElsewhere(held, last.xmotion.x_root, last.xmotion.y_root);
      deliverPointer(RECT{}, 0, false, last.xmotion.x_root, last.xmotion.y_root);
      break;
    }
    case ConfigureNotify: onConfigure(st, h, x, e.xconfigure); break;
    case MapNotify: x.mapped = true; x.exposed.push_back(x.rect); break;
    case UnmapNotify: x.mapped = false; break;
    case FocusIn: onFocus(st, h, x, e.xfocus, true); break;
    case FocusOut: onFocus(st, h, x, e.xfocus, false); break;
    case ClientMessage: onClientMessage(st, h, e.xclient); break;
    default: break;
  }
}

// Events of the overlay: exposures and the pointer over what it shows.
void onOverlayEvent(State& st, XEvent& e) {
  XWin& o = st.overlay;
  switch (e.type) {
    case MapNotify: o.mapped = true; o.exposed.push_back(st.overlayRgn.box()); break;
    case UnmapNotify: o.mapped = false; break;
    case Expose:
      o.exposed.push_back(RECT{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                               e.xexpose.y + e.xexpose.height});
      break;
    case ButtonPress:
    case ButtonRelease:
      deliverPointer(o.rect, e.xbutton.button, e.type == ButtonPress, e.xbutton.x, e.xbutton.y);
      break;
    case MotionNotify: deliverPointer(o.rect, 0, false, e.xmotion.x, e.xmotion.y); break;
    default: break;
  }
}

void processEvent(State& st, XEvent& e) {
  if (Time t = eventTime(e); t != CurrentTime) st.c.lastEventTime = t;
  if (clipEvent(st.c, e)) return;
  // Keys go to the layer's focus whichever of our X windows the server gave
  // them to.  Typed just as a box closes, they come to the box's X window,
  // which still has the server's focus while the layer has already
  // destroyed the box: they are the user's next keys all the same.
  if (e.type == KeyPress || e.type == KeyRelease) {
    onKey(st, e.xkey, e.type == KeyPress);
    return;
  }
  if (st.overlay.xw && e.xany.window == st.overlay.xw) {
    onOverlayEvent(st, e);
    return;
  }
  auto it = findXWin(st, e.xany.window);
  if (it == st.wins.end()) return;
  HWND h = it->first;
  if (!win(h)) return;
  onWindowEvent(st, h, it->second, e);
}

void processPending(State& st) {
  if (st.busy) return;
  st.busy = true;
  while (state() && XEventsQueued(st.c.dpy, QueuedAfterReading) > 0) {
    XEvent e;
    XNextEvent(st.c.dpy, &e);
    processEvent(st, e);
  }
  st.busy = false;
}

// ---- queue hooks ------------------------------------------------------------

void pump() {
  State* st = state().get();
  if (!st) return;
  processPending(*st);
  // A program that only polls still gets its screen shown now and then.
  if (!st->busy && MwNow() - st->lastFlush >= 40) flush(*st);
}

bool idleWait(DWORD timeoutMs) {
  State* st = state().get();
  if (!st) return false;
  if (!st->busy) flush(*st);
  if (XEventsQueued(st->c.dpy, QueuedAfterReading) == 0) {
    // Idle with all input handled: the moment for a window report asked for.
    writeWindowReportIfAsked();
    pollfd p[2] = {{ConnectionNumber(st->c.dpy), POLLIN, 0}, {windowReportWakeFd(), POLLIN, 0}};
    int ms = timeoutMs == 0xFFFFFFFF ? -1 : int(std::min<DWORD>(timeoutMs, 0x7FFFFFFF));
    poll(p, p[1].fd >= 0 ? 2 : 1, ms);
  }
  processPending(*st);
  return true;
}

Atoms internAtoms(Display* d) {
  const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING", "_NET_WM_NAME",
                         "_NET_WM_ICON", "UTF8_STRING",      "CLIPBOARD",    "TARGETS",
                         "TEXT",         "INCR",             "QUELLIS_TRANSFER"};
  constexpr int n = int(sizeof names / sizeof names[0]);
  Atom v[n];
  XInternAtoms(d, const_cast<char**>(names), n, False, v);
  return Atoms{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10],
               XA_ATOM, XA_STRING, XA_CARDINAL};
}

bool directVisual(Display* d, Visual* v, int depth) {
  if (v->c_class != TrueColor || (depth != 24 && depth != 32)) return false;
  if (v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 || v->blue_mask != 0xFF) return false;
  XImage* im = XCreateImage(d, v, unsigned(depth), ZPixmap, 0, nullptr, 1, 1, 32, 0);
  if (!im) return false;
  bool ok = im->bits_per_pixel == 32 && im->byte_order == LSBFirst;
  XDestroyImage(im);
  return ok;
}

}  // namespace

int trapBegin() {
  if (Conn* c = conn()) XSync(c->dpy, False);
  if (g_trapDepth++ == 0) g_trapError = 0;
  return g_trapError;
}

int trapEnd(int) {
  if (Conn* c = conn()) XSync(c->dpy, False);
  int e = g_trapError;
  if (--g_trapDepth == 0) g_trapError = 0;
  return e;
}

Conn* conn() { return state() ? &state()->c : nullptr; }

}  // namespace x11
}  // namespace mw

using namespace mw;
using namespace mw::x11;

namespace {

std::vector<std::string>& args() {
  static std::vector<std::string> a;
  return a;
}
std::string& company() {
  static std::string c;
  return c;
}

bool openDisplayLibraries() {
  for (int k = 0; k < static_cast<int>(mw::dyn::Lib::Count); ++k)
    if (!mw::dyn::open(static_cast<mw::dyn::Lib>(k))) {
      std::fprintf(stderr, "Quellis: the display library %s\n", mw::dyn::lastError());
      return false;
    }
  return true;
}

}  // namespace

BOOL MwMainwinInit(int argc, char** argv, int, DWORD flags, LPCSTR companyName) {
  args().clear();
  for (int i = 0; i < argc && argv && argv[i]; ++i) args().emplace_back(argv[i]);
  company() = companyName ? companyName : "";
  if (flags & MW_INIT_NO_DISPLAY) return TRUE;
  const char* d = std::getenv("DISPLAY");
  if (d && *d) MwOpenDisplay(nullptr);
  return TRUE;
}

void MwMainwinClose(HINSTANCE, int, int) { MwCloseDisplay(); }

const std::vector<std::string>& MwGetArgs() { return args(); }
const std::string& MwGetCompanyName() { return company(); }

BOOL MwOpenDisplay(LPCSTR name) {
  if (state()) return TRUE;
  // Every display library is opened with the display, so that a program
  // that has windows finds a missing one now, not at its first text or
  // picture.
  if (!openDisplayLibraries()) return FALSE;
  XSetErrorHandler(onError);
  Display* d = XOpenDisplay(name);
  if (!d) return FALSE;
  auto st = std::make_unique<State>();
  Conn& c = st->c;
  c.dpy = d;
  c.screen = DefaultScreen(d);
  c.root = RootWindow(d, c.screen);
  c.visual = DefaultVisual(d, c.screen);
  c.depth = DefaultDepth(d, c.screen);
  c.atoms = internAtoms(d);
  st->gc = XCreateGC(d, c.root, 0, nullptr);
  st->directPixels = directVisual(d, c.visual, c.depth);
  state() = std::move(st);
  State& s = *state();
  MwSetScreenSize(DisplayWidth(d, c.screen), DisplayHeight(d, c.screen));
  openShm(s);
  int shapeEvent = 0, shapeError = 0;
  s.shape = XShapeQueryExtension(d, &shapeEvent, &shapeError);
  clipOpen(c);
  DisplayHooks& hooks = displayHooks();
  hooks.pump = pump;
  MwSetIdleWait(idleWait);
  // With a display, message boxes are dialogs the user sees and answers.
  s.oldBoxes = MwSetMessageBoxHook(nullptr);
  MwUseDialogMessageBoxes();
  startWindowReport();
  std::string fonts = MwProgramFontDirectory();
  if (!fonts.empty()) MwAddFontDirectory(fonts.c_str());
  // The new screen buffer gets its background now: what differs from it
  // outside the windows is shown as drawn there.
  UpdateWindow(GetDesktopWindow());
  return TRUE;
}

void MwCloseDisplay() {
  if (!state()) return;
  State& st = *state();
  Display* d = st.c.dpy;
  for (auto& [h, x] : st.wins) XDestroyWindow(d, x.xw);
  st.wins.clear();
  if (st.overlay.xw) XDestroyWindow(d, st.overlay.xw);
  if (st.xcursor) XFreeCursor(d, st.xcursor);
  closeShm(st);
  clipClose(st.c);
  XFreeGC(d, st.gc);
  displayHooks() = DisplayHooks{};
  MwSetIdleWait(nullptr);
  MwSetMessageBoxHook(st.oldBoxes);
  state().reset();
  // Our font directories come off the server's path while this connection
  // still holds the server: once its last client is gone a server may
  // reset, and a connection opened during the reset can be cut mid-request.
  MwRemoveAddedFontDirectories();
  XCloseDisplay(d);
}

BOOL MwHasDisplay() { return state() != nullptr; }

void MwFlushDisplay() {
  if (State* st = state().get()) flush(*st);
}
