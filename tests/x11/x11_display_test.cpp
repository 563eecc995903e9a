// The window layer on a real X server: a virtual display (Xvfb, started here
// on a display number it picks itself) runs the sample program; the test
// clicks and types with xdotool, reads the screen back and checks the
// pixels, the window properties, moves by another client, WM_DELETE_WINDOW
// and the clipboard exchange in both directions.  The screenshot is kept as
// <build>/tests/x11_display/dialog.png.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"
#include "x11/x11_testutil.h"
// Xlib last: it defines short macros (None, Bool) that clash with other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x11/x11_clipowner.h"

namespace {

using x11_test::Child;
using x11_test::Clock;
using x11_test::onPath;

std::vector<int> numbers(const std::string& s) {
  std::vector<int> v;
  std::stringstream ss(s);
  for (int n; ss >> n;) v.push_back(n);
  return v;
}

// Until `ok` holds or the time is up.
template <class F>
bool eventually(F ok, int timeoutMs = 10000) {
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

bool writePng(const std::string& path, const Shot& s) {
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
  png_set_IHDR(png, info, png_uint_32(s.w), png_uint_32(s.h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(std::size_t(s.w) * 3);
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      std::uint32_t p = s.at(x, y);
      row[std::size_t(x) * 3] = png_byte(p >> 16);
      row[std::size_t(x) * 3 + 1] = png_byte(p >> 8);
      row[std::size_t(x) * 3 + 2] = png_byte(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

// The test's own connection to the virtual display.
class Peer {
 public:
  explicit Peer(const std::string& name) : d_(XOpenDisplay(name.c_str())) {}
  ~Peer() {
    if (d_) XCloseDisplay(d_);
  }
  Display* d() const { return d_; }
  Window root() const { return DefaultRootWindow(d_); }
  Atom atom(const char* n) const { return XInternAtom(d_, n, False); }

  // A viewable top-level window with this WM_NAME, 0 when none.
  Window find(const std::string& title) const {
    Window r, p, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d_, root(), &r, &p, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
      char* name = nullptr;
      XWindowAttributes a;
      if (XFetchName(d_, kids[i], &name) && name && title == name &&
          XGetWindowAttributes(d_, kids[i], &a) && a.map_state == IsViewable)
        found = kids[i];
      if (name) XFree(name);
    }
    if (kids) XFree(kids);
    return found;
  }

  Shot shot() const {
    Shot s;
    XWindowAttributes a;
    XGetWindowAttributes(d_, root(), &a);
    XImage* im = XGetImage(d_, root(), 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!im) return s;
    s.w = a.width;
    s.h = a.height;
    s.px.resize(std::size_t(s.w) * s.h);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) s.px[std::size_t(y) * s.w + x] = std::uint32_t(XGetPixel(im, x, y)) & 0xFFFFFF;
    XDestroyImage(im);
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
  Display* d_;
};


class X11DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11_test::VirtualDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(onPath("xdotool")) << "xdotool is needed to drive the display";
    XInitThreads();
    xvfb_ = std::make_unique<x11_test::VirtualDisplay>();
    display_ = xvfb_->name();
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
  }
  void TearDown() override { xvfb_.reset(); }

  int xdotool(const std::string& args) {
    std::string out;
    return qls_test::run_command("DISPLAY=" + display_ + " timeout 10 xdotool " + args, &out);
  }

  std::unique_ptr<x11_test::VirtualDisplay> xvfb_;
  std::string display_;
};

TEST_F(X11DisplayTest, SampleProgramDialogDrivenByTheDisplay) {
  // Kept beside the test program, wherever the test runs from.
  std::string artifacts = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/x11_display";
  std::filesystem::create_directories(artifacts);
  Child app({"timeout", "45", qls_test::bin_dir() + "/x11_sample"}, display_);
  Peer peer(display_);
  ASSERT_NE(peer.d(), nullptr);

  // Fonts: the program's own directory was added to the server's font path.
  std::vector<int> fonts = numbers(app.waitLine("fonts "));
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_GT(fonts[0], 0) << "the *-quellis-* fonts are listed";

  std::vector<int> mainRect = numbers(app.waitLine("main "));
  std::vector<int> button = numbers(app.waitLine("button "));
  ASSERT_EQ(mainRect.size(), 4u);
  ASSERT_EQ(button.size(), 2u);
  Window mainWin = 0;
  ASSERT_TRUE(eventually([&] { return (mainWin = peer.find("X11 Sample \xE9t\xE9")) != 0; }))
      << "the main window is on the display";

  // Title in UTF-8 and the class icon (16 x 16, clear corner, opaque red).
  Atom type = None;
  EXPECT_EQ(peer.property(mainWin, "_NET_WM_NAME", &type), "X11 Sample \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(type, peer.atom("UTF8_STRING"));
  std::string icon = peer.property(mainWin, "_NET_WM_ICON");
  ASSERT_EQ(icon.size(), (2 + 16 * 16) * sizeof(long));
  const long* iv = reinterpret_cast<const long*>(icon.data());
  EXPECT_EQ(iv[0], 16);
  EXPECT_EQ(iv[1], 16);
  EXPECT_EQ(iv[2] & 0xFF000000L, 0) << "masked corner is transparent";
  EXPECT_EQ(iv[2 + 8 * 16 + 8] & 0xFFFFFFFFL, 0xFFC02020L);

  // The button is painted where the program put it: its face is not the window colour.
  Shot first;
  EXPECT_TRUE(eventually([&] {
    first = peer.shot();
    return first.w > 0 && first.at(button[0] - 40, button[1]) != first.at(mainRect[0] + 300, mainRect[1] + 200);
  })) << "the main window's pixels reach the screen";

  // Another program owns the clipboard; the program reads it when OK is pressed.
  auto owner = std::make_unique<x11_test::ClipboardOwner>(
      display_, std::vector<std::pair<std::string, std::string>>{{"UTF8_STRING", "from\nthere \xC3\xA9"}});

  ASSERT_EQ(xdotool("mousemove " + std::to_string(button[0]) + " " + std::to_string(button[1]) + " click 1"), 0);
  std::vector<int> dialog = numbers(app.waitLine("dialog "));
  std::vector<int> ok = numbers(app.waitLine("ok "));
  std::string caption = app.waitLine("caption ");
  ASSERT_EQ(dialog.size(), 4u) << "the click opened the dialog";
  ASSERT_EQ(ok.size(), 2u);
  std::uint32_t captionColor = std::uint32_t(std::stoul(caption, nullptr, 16));
  // A COLORREF is 0x00BBGGRR; the screen is 0x00RRGGBB.
  std::uint32_t captionPixel = ((captionColor & 0xFF) << 16) | (captionColor & 0xFF00) | ((captionColor >> 16) & 0xFF);
  ASSERT_TRUE(eventually([&] { return peer.find("Settings") != 0; }));

  ASSERT_EQ(xdotool("type --delay 30 'hello '"), 0);
  ASSERT_EQ(xdotool("key shift+1 Tab space"), 0);

  // The dialog on the screen: its caption bar in the active caption colour
  // and dark text pixels in the edit.
  Shot shot;
  int cx = dialog[0] + 30, cy = dialog[1] + 10;   // left of the centred title
  bool shown = eventually([&] {
    shot = peer.shot();
    if (shot.at(cx, cy) != captionPixel) return false;
    int dark = 0;
    for (int y = dialog[1] + 30; y < dialog[1] + 60; ++y)
      for (int x = dialog[0] + 10; x < dialog[0] + 150; ++x)
        if ((shot.at(x, y) & 0xFF) < 0x40 && ((shot.at(x, y) >> 16) & 0xFF) < 0x40) ++dark;
    return dark > 40;
  });
  ASSERT_TRUE(writePng(artifacts + "/dialog.png", shot));
  std::printf("screenshot: %s/dialog.png\n", artifacts.c_str());
  EXPECT_TRUE(shown) << "dialog caption and typed text visible (see " << artifacts << "/dialog.png)";

  ASSERT_EQ(xdotool("mousemove " + std::to_string(ok[0]) + " " + std::to_string(ok[1]) + " click 1"), 0);
  EXPECT_EQ(app.waitLine("result "), "text=hello ! check=1")
      << "typed keys and the toggled check box reach the program";
  EXPECT_EQ(app.waitLine("clipboard "), "text 1 from\\r\\nthere \xE9")
      << "the other program's UTF-8 text arrives as Latin-1 with CR-LF";
  EXPECT_GE(owner->served(), 1);
  owner.reset();

  // The program's text is now on CLIPBOARD for other programs, with LF line ends.
  std::string targets;
  ASSERT_TRUE(eventually([&] { return !(targets = peer.convert("TARGETS")).empty(); }, 5000));
  EXPECT_EQ(targets.size(), 4 * sizeof(long)) << "TARGETS, UTF8_STRING, STRING, TEXT";
  EXPECT_EQ(peer.convert("UTF8_STRING", &type), "hello !\nline2");
  EXPECT_EQ(type, peer.atom("UTF8_STRING"));
  EXPECT_EQ(peer.convert("STRING"), "hello !\nline2");
  EXPECT_EQ(peer.convert("image/png"), "") << "other forms are refused";

  // A move and resize by another client (as a window manager does) reaches the program.
  XMoveResizeWindow(peer.d(), mainWin, 60, 70, 500, 320);
  XFlush(peer.d());
  std::string rect;
  EXPECT_TRUE(eventually([&] {
    std::string r = app.waitLine("rect ", 200);
    if (!r.empty()) rect = r;
    return rect == "60 70 560 390";
  })) << "last reported rectangle: " << rect;

  // WM_DELETE_WINDOW closes the program.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = mainWin;
  e.xclient.message_type = peer.atom("WM_PROTOCOLS");
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(peer.atom("WM_DELETE_WINDOW"));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(peer.d(), mainWin, False, NoEventMask, &e);
  XFlush(peer.d());
  app.waitLine("closed");
  EXPECT_EQ(app.waitExit(10000), 0);
  EXPECT_NE(std::find(app.lines().begin(), app.lines().end(), "closed"), app.lines().end())
      << "WM_DELETE_WINDOW reached the program as WM_CLOSE";
}

}  // namespace
