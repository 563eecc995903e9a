// Helpers of the tests that watch a program on a virtual X display from a
// connection of their own: waiting for a condition, finding windows by
// title, reading the screen back and keeping it as a PNG file, and reading
// window properties and the CLIPBOARD.  Include after the test's other
// headers: Xlib defines short macros.
#pragma once

#include <png.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "x11/x11_testutil.h"
// Xlib last: it defines short macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11_test {

// Until `ok` holds or the time is up.  The default is generous: the wait
// ends as soon as `ok` holds, and display tests share the cores with the
// busy ones, where a sanitized program can take seconds to open a box.
template <class F>
bool eventually(F ok, int timeoutMs = 30000) {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end) {
    if (ok()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return ok();
}

struct Shot {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;   // 0x00RRGGBB
  std::uint32_t at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

// The shot as a PNG file.  `quick`: compressed at zlib's fastest level, for
// the screenshots a test keeps beside it (the same pixels in a larger
// file); golden files keep the default level.
inline bool writePng(const std::string& path, const Shot& s, bool quick = false) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  if (quick) png_set_compression_level(png, 1);
  png_set_IHDR(png, info, png_uint_32(s.w), png_uint_32(s.h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(std::size_t(s.w) * 3);
  for (int y = 0; y < s.h; ++y) {
    const std::uint32_t* from = s.px.data() + std::size_t(y) * s.w;
    png_byte* to = row.data();
    for (int x = 0; x < s.w; ++x, to += 3) {
      const std::uint32_t p = from[x];
      to[0] = png_byte(p >> 16);
      to[1] = png_byte(p >> 8);
      to[2] = png_byte(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

// A PNG written by writePng, read back; an empty shot when it cannot be read.
inline Shot readPng(const std::string& path) {
  Shot s;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return s;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return Shot{};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_set_strip_alpha(png);
  png_set_expand(png);
  png_read_update_info(png, info);
  s.w = static_cast<int>(png_get_image_width(png, info));
  s.h = static_cast<int>(png_get_image_height(png, info));
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  s.px.resize(std::size_t(s.w) * s.h);
  for (int y = 0; y < s.h; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < s.w; ++x)
      s.px[std::size_t(y) * s.w + x] =
          (std::uint32_t(row[x * 3]) << 16) | (std::uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return s;
}

// The part of a shot from (l, t) up to, not including, (r, b).
inline Shot crop(const Shot& s, int l, int t, int r, int b) {
  Shot c;
  c.w = r - l;
  c.h = b - t;
  if (c.w > 0 && c.h > 0) c.px.reserve(std::size_t(c.w) * c.h);
  for (int y = t; y < b; ++y) {
    const auto from = s.px.begin() + std::ptrdiff_t(std::size_t(y) * s.w + l);
    if (r > l) c.px.insert(c.px.end(), from, from + (r - l));
  }
  return c;
}

// A window's default push button (the Compiler's Start): a rectangle
// framed by two black lines all round, between 50 and 120 pixels wide and
// 18 and 40 high, with its raised white edge inside the frame.  Its left,
// top, right and bottom; empty when the screen shows none.
inline std::vector<int> defaultButtonFrame(const Shot& s) {
  auto black = [&](int x, int y) { return x < s.w && y < s.h && s.at(x, y) == 0; };
  for (int y = 0; y + 1 < s.h; ++y)
    for (int x = 0; x + 1 < s.w; ++x) {
      if (!black(x, y) || (x > 0 && black(x - 1, y)) || (y > 0 && black(x, y - 1))) continue;
      int w = 0, h = 0;
      while (black(x + w, y) && black(x + w, y + 1)) ++w;
      while (black(x, y + h) && black(x + 1, y + h)) ++h;
      if (w < 50 || w > 120 || h < 18 || h > 40 || s.at(x + 2, y + 2) != 0xFFFFFF) continue;
      bool framed = true;
      for (int i = 0; i < w && framed; ++i) framed = black(x + i, y + h - 1) && black(x + i, y + h - 2);
      for (int i = 0; i < h && framed; ++i) framed = black(x + w - 1, y + i) && black(x + w - 2, y + i);
      if (framed) return {x, y, x + w - 1, y + h - 1};
    }
  return {};
}

// The middle of that button (x + w / 2, y + h / 2); empty when none shows.
inline std::vector<int> defaultButton(const Shot& s) {
  const std::vector<int> f = defaultButtonFrame(s);
  if (f.empty()) return {};
  return {f[0] + (f[2] - f[0] + 1) / 2, f[1] + (f[3] - f[1] + 1) / 2};
}

// The toolbar button of the Floorplan Editor: its picture's blue pane with
// the red pane below it to the right, searched from row `top` down 90 rows.
// The middle of the button; empty when the screen shows none.
inline std::vector<int> floorplanButton(const Shot& s, int top) {
  for (int y = top; y < top + 90 && y + 10 < s.h; ++y)
    for (int x = 0; x + 12 < s.w; ++x) {
      bool blue = true;
      for (int dy = 0; dy < 4 && blue; ++dy)
        for (int dx = 0; dx < 5 && blue; ++dx) blue = s.at(x + dx, y + dy) == 0x0000FF;
      if (!blue || s.at(x - 1, y) == 0x0000FF || s.at(x, y - 1) == 0x0000FF) continue;
      bool red = true;
      for (int dy = 0; dy < 4 && red; ++dy)
        for (int dx = 0; dx < 4 && red; ++dx) red = s.at(x + 6 + dx, y + 5 + dy) == 0xFF0000;
      if (red) return {x + 8, y + 7};
    }
  return {};
}

// The test's own connection to the virtual display.
class Peer {
 public:
  explicit Peer(const std::string& name) : d_(XOpenDisplay(name.c_str())) {}
  ~Peer() {
    screen_.reset();  // its segment is detached on the connection
    if (d_) XCloseDisplay(d_);
  }
  Display* d() const { return d_; }
  Window root() const { return DefaultRootWindow(d_); }
  Atom atom(const char* n) const { return XInternAtom(d_, n, False); }

  // A viewable top-level window with this WM_NAME, 0 when none.
  Window find(const std::string& title) const {
    Window found = 0;
    each_shown([&](Window w, const char* name) {
      if (title == name) found = w;
      return found == 0;
    });
    return found;
  }

  // The titles of the viewable top-level windows.
  std::multiset<std::string> shown_titles() const {
    std::multiset<std::string> out;
    each_shown([&](Window, const char* name) {
      out.insert(name);
      return true;
    });
    return out;
  }

  // Calls visit(window, title) for each viewable top-level window ("" for
  // one without a title) until it returns false.  A window that the program
  // destroys while the list is read is passed over.
  template <class Visit>
  void each_shown(Visit visit) const {
    Window r, p, *kids = nullptr;
    unsigned n = 0;
    XSync(d_, False);
    other_errors() = XSetErrorHandler(pass_over_gone_windows);
    if (XQueryTree(d_, root(), &r, &p, &kids, &n)) {
      bool more = true;
      for (unsigned i = 0; i < n && more; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, kids[i], &a) || a.map_state != IsViewable) continue;
        char* name = nullptr;
        const bool named = XFetchName(d_, kids[i], &name) && name != nullptr;
        more = visit(kids[i], named ? name : "");
        if (name) XFree(name);
      }
    }
    if (kids) XFree(kids);
    XSync(d_, False);
    XSetErrorHandler(other_errors());
  }

  // The whole screen as it shows now.
  Shot shot() const {
    Shot s;
    if (!screen_) screen_ = std::make_unique<ScreenReader>(d_);
    if (!screen_->read(&s.w, &s.h, &s.px)) return Shot{};
    return s;
  }

  std::string property(Window w, const char* name, Atom* type = nullptr, int* format = nullptr) const {
    Atom t = None;
    int f = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(d_, w, atom(name), 0, 1 << 20, False, AnyPropertyType, &t, &f, &n,
                           &after, &data) == Success && data) {
      out.assign(reinterpret_cast<char*>(data), n * (f == 32 ? sizeof(long) : std::size_t(f) / 8));
      XFree(data);
    }
    if (type) *type = t;
    if (format) *format = f;
    return out;
  }

  // Asks the CLIPBOARD owner for `target`; empty when refused or late.
  std::string convert(const char* target, Atom* type = nullptr) {
    Window w = XCreateSimpleWindow(d_, root(), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(d_, atom("CLIPBOARD"), atom(target), atom("PEER_DATA"), w, CurrentTime);
    XFlush(d_);
    std::string out;
    XEvent e;
    auto ok = eventually([&] { return XCheckTypedWindowEvent(d_, w, SelectionNotify, &e) == True; }, 5000);
    if (ok && e.xselection.property != None) out = property(w, "PEER_DATA", type);
    XDestroyWindow(d_, w);
    return out;
  }

 private:
  // The error handler in force outside find, which gets every other error.
  using ErrorHandler = int (*)(Display*, XErrorEvent*);
  static ErrorHandler& other_errors() {
    static ErrorHandler handler = nullptr;
    return handler;
  }
  static int pass_over_gone_windows(Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow) return 0;
    return other_errors() != nullptr ? other_errors()(d, e) : 0;
  }

  Display* d_;
  mutable std::unique_ptr<ScreenReader> screen_;  // made at the first shot
};

// The Floorplan Editor's toolbar button (floorplanButton) once the screen
// shows it: the toolbar is painted a while after the program first answers,
// seconds later on a loaded machine.  Empty when it has not shown within
// the time; `shot`, when given, gets the screen it was found on (or the last).
inline std::vector<int> waitFloorplanButton(const Peer& peer, int top, int timeoutMs = 20000,
                                            Shot* shot = nullptr) {
  std::vector<int> button;
  Shot last;
  eventually([&] { return !(button = floorplanButton(last = peer.shot(), top)).empty(); }, timeoutMs);
  if (shot != nullptr) *shot = std::move(last);
  return button;
}

}  // namespace x11_test
