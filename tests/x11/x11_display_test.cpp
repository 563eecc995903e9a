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
#include <optional>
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
#include "x11/x11_peer.h"

namespace {

using x11_test::numbers;
using x11_test::Child;
using x11_test::Clock;
using x11_test::onPath;
using x11_test::eventually;
using x11_test::Peer;
using x11_test::Shot;
using x11_test::writePng;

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

  int xdotool(const std::string& args) { return x11_test::runXdotool(display_, args, 10); }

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
  ASSERT_TRUE(writePng(artifacts + "/dialog.png", shot, true));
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

// The lines the tests give xdotool are split as the shell splits them; a
// line the shell could read otherwise is not split at all (it goes to the
// shell).  The shell itself is the oracle for each line split.
TEST(XdotoolWords, PlainLinesSplitAsTheShellSplitsThem) {
  const char* plain[] = {
      "key ctrl+o",
      "mousemove 10 20 click --delay 1 1",
      "  type   --delay 10 /tmp/x.tdf  ",
      "type 'IF a THEN b END; [3..0] \"t\" $x *'",
      "type 'it'\\''s' a\\ b",
      "key --delay 1 alt+f a",
      "type ''",
  };
  for (const char* line : plain) {
    const std::optional<std::vector<std::string>> words = x11_test::plainWords(line);
    ASSERT_TRUE(words.has_value()) << line;
    std::string shell;
    ASSERT_EQ(qls_test::run_command(std::string("printf '%s\\n' ") + line, &shell), 0) << line;
    std::string ours;
    for (const std::string& w : *words) ours += w + "\n";
    EXPECT_EQ(ours, shell) << line;
  }
  const char* toShell[] = {"type $HOME", "type a*b", "key a; rm x", "type \"a b\"", "type 'open",
                           "type ~/x",   "type a#b", "type a>b",    "type `id`"};
  for (const char* line : toShell) EXPECT_FALSE(x11_test::plainWords(line).has_value()) << line;
}

}  // namespace
