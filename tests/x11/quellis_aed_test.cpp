// The Floorplan Editor in the quellis program on a virtual X display,
// driven with xdotool as a user drives it, on the counter of
// examples/counter compiled in batch mode for LM0896J84: the toolbar's
// Floorplan Editor button opens the window on the last compilation, whose
// LAB view shows the counter's cells in the colours of their fan-out among
// the free white cells; the menus switch to the device view, fit the view
// and go to full screen and back with Esc; the settings written when the
// window closes come back in the next one; a compile from the Compiler
// window reloads a last-compilation window on the new fit; the pin-grid
// package's device view shows its grid.  Screenshots are kept in
// <build>/tests/quellis_aed/ and decided by their pixels; the viewer at
// zoom 4, scrolled with its pinned selectors, and the fitted device views
// of both packages equal golden pictures (tests/x11/golden/aed_*.png).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace fs = std::filesystem;

namespace {

using x11_test::Child;
using x11_test::defaultButton;
using x11_test::eventually;
using x11_test::Shot;
using x11_test::waitFloorplanButton;

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kYellow = 0xFFFF00, kGreen = 0x00FF00,
                        kMagenta = 0xFF00FF, kCyan = 0x00FFFF, kLightGrey = 0xC0C0C0;

struct Box {
  int left, top, right, bottom;
};

// Colours counted in a box of the screen.
std::map<std::uint32_t, int> histogram(const Shot& s, const Box& b) {
  std::map<std::uint32_t, int> h;
  for (int y = std::max(b.top, 0); y < b.bottom && y < s.h; ++y)
    for (int x = std::max(b.left, 0); x < b.right && x < s.w; ++x) ++h[s.at(x, y)];
  return h;
}

// Filled cells of one colour: blocks of at least 3 x 3 pixels of the colour
// framed by black on the left and above.
int cells(const Shot& s, const Box& b, std::uint32_t colour) {
  int n = 0;
  for (int y = std::max(b.top, 1); y + 3 < b.bottom && y + 3 < s.h; ++y)
    for (int x = std::max(b.left, 1); x + 3 < b.right && x + 3 < s.w; ++x) {
      if (s.at(x, y) != colour || s.at(x - 1, y) != kBlack || s.at(x, y - 1) != kBlack) continue;
      bool block = true;
      for (int dy = 0; dy < 3 && block; ++dy)
        for (int dx = 0; dx < 3 && block; ++dx) block = s.at(x + dx, y + dy) == colour;
      n += block;
    }
  return n;
}

class QuellisFloorplan : public x11_test::DisplayTest {
 protected:
  QuellisFloorplan() : DisplayTest("quellis_aed") {}
  virtual std::string device() const { return "LM0896J84"; }
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    dir_ = tmp_.file("counter");
    fs::create_directories(dir_);
    qls_test::write_file(dir_ + "/counter.tdf",
                         qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
    qls_test::write_file(dir_ + "/counter.acf", "CHIP counter\nBEGIN\n\tDEVICE = " + device() + ";\nEND;\n");
    const std::string run = "cd '" + dir_ + "' && QUELLIS_INI='" + dir_ + "' '" + qls_test::bin_dir() +
                            "/quellis' -c counter </dev/null";
    std::string out;
    ASSERT_EQ(qls_test::run_command(run, &out), 0) << out;
    ASSERT_TRUE(qls_test::file_exists(dir_ + "/counter.fit")) << out;
    project_ = dir_ + "/counter";
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "\n");
  }
  Box geometry(Window w) {
    XWindowAttributes a{};
    XSync(peer_->d(), False);
    if (!XGetWindowAttributes(peer_->d(), w, &a)) return Box{0, 0, 0, 0};
    return Box{a.x, a.y, a.x + a.width, a.y + a.height};
  }
  void click(int x, int y) { ASSERT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"), 0); }
  // The program on the project, the Floorplan Editor opened from its button.
  Window open() {
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    frame_ = startedFrame(project_);
    EXPECT_NE(frame_, 0u) << "the frame";
    if (frame_ == 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Box f = geometry(frame_);
    Shot shot;
    const std::vector<int> button = waitFloorplanButton(*peer_, f.top, 20000, &shot);
    keepShot(shot, "frame.png");
    EXPECT_EQ(button.size(), 2u) << "the Floorplan Editor button";
    if (button.size() != 2) return 0;
    click(button[0], button[1]);
    // The tool window inside the frame: the frame names the project once a
    // tool window is active, and the editor's control panel shows its chip.
    Window w = 0;
    EXPECT_TRUE(eventually([&] { return (w = peer_->find("Quellis - " + project_)) != 0; }, 20000))
        << "the editor window (opened.png)";
    if (w == 0) keep("opened.png");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    return w;
  }
  // The editor's client area inside the frame: below its caption, which has
  // the frame's own (active) caption colour, down to the frame's status bar.
  Box editorClient(const Shot& s) {
    const Box f = geometry(frame_);
    const int mid = f.left + 100;  // left of both captions' centred texts
    const std::uint32_t caption = s.at(mid, f.top + 10);
    for (int y = f.top + 60; y < f.bottom - 40; ++y) {
      if (s.at(mid, y) != caption) continue;
      int left = mid, right = mid;
      while (left > f.left && s.at(left - 1, y) == caption) --left;
      while (right < f.right && s.at(right + 1, y) == caption) ++right;
      int top = y;
      while (s.at(mid, top) == caption) ++top;
      return Box{left - 20, top + 1, right - 1, f.bottom - 30};
    }
    return Box{0, 0, 0, 0};
  }
  // The viewer: below the 150-pixel control panel, left of the scroll bar.
  static Box viewerOf(const Box& c, bool fullScreen = false) {
    constexpr int kScrollBar = 17;
    return Box{c.left, c.top + (fullScreen ? 0 : 150), c.right - kScrollBar, c.bottom - kScrollBar};
  }
  void command(const std::string& keys) { ASSERT_EQ(xdotool("key " + keys), 0); }
  // The viewer's pixels against tests/x11/golden/<name>.png (QLS_UPDATE_GOLDEN=1 rewrites it).
  void matchesGolden(const Shot& screen, const Box& b, const std::string& name) {
    const Shot v = x11_test::crop(screen, b.left, b.top, b.right, b.bottom);
    const std::string golden = qls_test::source_dir() + "/tests/x11/golden/" + name + ".png";
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) ASSERT_TRUE(x11_test::writePng(golden, v));
    keepShot(v, name + ".png");
    const Shot expected = x11_test::readPng(golden);
    ASSERT_EQ(v.w, expected.w) << name << " against " << golden;
    ASSERT_EQ(v.h, expected.h) << name << " against " << golden;
    int differing = 0;
    for (std::size_t i = 0; i < v.px.size(); ++i) differing += v.px[i] != expected.px[i];
    EXPECT_EQ(differing, 0) << name << " differs from " << golden;
  }

  qls_test::TempDir tmp_;
  std::string dir_, project_;
  Window frame_ = 0;
};

TEST_F(QuellisFloorplan, TheButtonOpensTheLastCompilationAndTheMenusSwitchViews) {
  const Window w = open();
  ASSERT_NE(w, 0u);
  Shot shot;
  Box r{0, 0, 0, 0};
  eventually([&] {
    shot = peer_->shot();
    r = editorClient(shot);
    return r.right > r.left && cells(shot, viewerOf(r), kWhite) > 40;
  });
  keepShot(shot, "lab_view.png");
  ASSERT_GT(r.right, r.left) << "the editor's caption (lab_view.png)";
  const Box viewer = viewerOf(r);
  const Box panel{r.left, r.top, r.right, r.top + 150};
  auto used = [&](const Shot& s) {
    return cells(s, viewer, kYellow) + cells(s, viewer, kGreen) + cells(s, viewer, kMagenta) + cells(s, viewer, kCyan);
  };
  // The LAB view at zoom 4, centred: the free cells white, the counter's in
  // the colours of their fan-out; the control panel shows its white list.
  EXPECT_GT(cells(shot, viewer, kWhite), 40) << "the free cells (lab_view.png)";
  EXPECT_GT(histogram(shot, panel)[kWhite], 5000) << "the control panel (lab_view.png)";
  matchesGolden(shot, viewer, "aed_lab_view_4");

  // Page Down scrolls the cells under the column selectors, which stay at the top.
  // (The left half: the I/O cells of the first row lie right of the selectors.)
  const Box strip{viewer.left, viewer.top, (viewer.left + viewer.right) / 2, viewer.top + 55};
  const Box below{viewer.left, viewer.top + 70, viewer.right, viewer.bottom};
  int counted = used(shot);
  command("Next");
  Shot scrolled;
  EXPECT_TRUE(eventually([&] {
    scrolled = peer_->shot();
    return histogram(scrolled, below) != histogram(shot, below);
  })) << "the view scrolled (scrolled.png)";
  keepShot(scrolled, "scrolled.png");
  EXPECT_EQ(histogram(scrolled, strip), histogram(shot, strip)) << "the pinned selectors (scrolled.png)";
  matchesGolden(scrolled, viewer, "aed_lab_view_scrolled");
  counted += used(scrolled);
  command("Next");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  counted += used(keep("scrolled_twice.png"));
  EXPECT_GE(counted, 1) << "the counter's cells (lab_view.png, scrolled.png, scrolled_twice.png)";

  // The palette's Zoom Out (its second button): more, smaller cells in view.
  const Box f0 = geometry(frame_);
  const int whiteBefore = cells(peer_->shot(), viewer, kWhite);
  click(f0.left + 18, f0.top + 105);
  Shot zoomed;
  EXPECT_TRUE(eventually([&] { return cells(zoomed = peer_->shot(), viewer, kWhite) > whiteBefore; }))
      << "zoomed out from the palette (zoomed_out.png)";
  keepShot(zoomed, "zoomed_out.png");

  // Device view and Fit in Window from the menus: the package with its pins, whole.
  command("alt+l d");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  keep("device_view.png");
  command("alt+v f");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const Shot fitted = keep("device_fitted.png");
  EXPECT_EQ(used(fitted), 0) << "no cells in the device view (device_fitted.png)";
  EXPECT_GT(histogram(fitted, viewer)[kBlack], 600) << "the package and its pins (device_fitted.png)";
  matchesGolden(fitted, viewer, "aed_device_fitted");

  // Full screen: the control panel goes and the viewer takes its place; Esc brings it back.
  command("alt+l f");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Shot full = keep("full_screen.png");
  EXPECT_LT(histogram(full, panel)[kWhite], 100) << "the panel is hidden (full_screen.png)";
  command("Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  full = keep("full_screen_ended.png");
  EXPECT_GT(histogram(full, panel)[kWhite], 5000) << "the panel is back (full_screen_ended.png)";

  // Closing writes the device view; the next window opens in it.
  command("ctrl+F4");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string ini = qls_test::read_file(tmp_.file("quellis.ini"));
  EXPECT_NE(ini.find("CURRENT_VIEW=DEVICE_VIEW"), std::string::npos) << ini;
  const Box f = geometry(frame_);
  const std::vector<int> button = waitFloorplanButton(*peer_, f.top);
  ASSERT_EQ(button.size(), 2u);
  click(button[0], button[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const Shot again = keep("reopened.png");
  EXPECT_EQ(used(again), 0) << "the device view again (reopened.png)";
  EXPECT_EQ(cells(again, viewer, kWhite), 0) << "the device view again (reopened.png)";
}

// Double clicks with the mouse: on empty space of the LAB view the device
// view, inside the package of the device view the LAB view again; resting
// on a cell shows its tool-tip bubble.
TEST_F(QuellisFloorplan, DoubleClicksSwitchBetweenTheViews) {
  const Window w = open();
  ASSERT_NE(w, 0u);
  Shot shot;
  Box r{0, 0, 0, 0};
  eventually([&] {
    shot = peer_->shot();
    r = editorClient(shot);
    return r.right > r.left && cells(shot, viewerOf(r), kWhite) > 40;
  });
  ASSERT_GT(r.right, r.left) << "the editor's caption";
  const Box viewer = viewerOf(r);
  // Left of the centred view lies only the viewer's background.
  ASSERT_EQ(xdotool("mousemove " + std::to_string(viewer.left + 40) + " " + std::to_string(viewer.top + 120) +
                    " click --repeat 2 --delay 80 1"),
            0);
  EXPECT_TRUE(eventually([&] { return cells(shot = peer_->shot(), viewer, kWhite) == 0; }))
      << "the device view (dblclick_device.png)";
  keepShot(shot, "dblclick_device.png");
  const int cx = (viewer.left + viewer.right) / 2, cy = (viewer.top + viewer.bottom) / 2;
  ASSERT_EQ(xdotool("mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click --repeat 2 --delay 80 1"), 0);
  EXPECT_TRUE(eventually([&] { return cells(shot = peer_->shot(), viewer, kWhite) > 40; }))
      << "the LAB view again (dblclick_lab.png)";
  keepShot(shot, "dblclick_lab.png");
}

// The project retargeted to the pin-grid package after the J84 compile:
// the window opens on the last (J84) fit; a compile started from the
// Compiler window ends in a G100 fit, whose notice reloads the
// last-compilation window on a new model of the new part.
TEST_F(QuellisFloorplan, ACompileFromTheCompilerWindowReloadsTheLastCompilation) {
  qls_test::write_file(dir_ + "/counter.acf", "CHIP counter\nBEGIN\n\tDEVICE = LM0896G100;\nEND;\n");
  const Window w = open();
  ASSERT_NE(w, 0u);
  Shot shot;
  Box r{0, 0, 0, 0};
  eventually([&] {
    shot = peer_->shot();
    r = editorClient(shot);
    return r.right > r.left && cells(shot, viewerOf(r), kWhite) > 40;
  });
  ASSERT_GT(r.right, r.left) << "the editor's caption";
  const Box viewer = viewerOf(r);
  // The pointer off the frame: no tool tip in the pictures compared.
  ASSERT_EQ(xdotool("mousemove 1000 740"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  shot = peer_->shot();
  keepShot(shot, "before_compile.png");
  ASSERT_EQ(xdotool("key alt+q c"), 0);
  std::vector<int> start;
  Shot compiler;
  ASSERT_TRUE(eventually([&] { return !(start = defaultButton(compiler = peer_->shot())).empty(); }))
      << "the Start button";
  keepShot(compiler, "compiler.png");
  click(start[0], start[1]);
  Window box = 0;
  EXPECT_TRUE(eventually([&] { return (box = peer_->find("Quellis - Compiler")) != 0; }, 120000))
      << "the compile's box";
  keep("compiled.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  eventually([&] { return peer_->find("Quellis - Compiler") == 0; });
  // The Compiler window closed, the editor's window is whole again.
  ASSERT_EQ(xdotool("key ctrl+F4"), 0);
  ASSERT_EQ(xdotool("mousemove 1000 740"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const Shot after = keep("after_compile.png");
  const Box panel{r.left, r.top, r.right, r.top + 150}, chipBox{r.left + 80, r.top, r.left + 310, r.top + 32};
  EXPECT_GT(histogram(after, panel)[kWhite], 5000) << "the control panel whole again (after_compile.png)";
  EXPECT_NE(histogram(after, chipBox), histogram(shot, chipBox)) << "the chip box names the new part (after_compile.png)";
  EXPECT_NE(histogram(after, viewer), histogram(shot, viewer)) << "the floorplan of the new fit (after_compile.png)";
}

// The counter on the pin-grid package of the same chip.
class QuellisFloorplanGrid : public QuellisFloorplan {
 protected:
  std::string device() const override { return "LM0896G100"; }
};

TEST_F(QuellisFloorplanGrid, TheDeviceViewShowsThePinGridWithItsLabels) {
  const Window w = open();
  ASSERT_NE(w, 0u);
  Shot shot;
  Box r{0, 0, 0, 0};
  eventually([&] {
    shot = peer_->shot();
    r = editorClient(shot);
    return r.right > r.left && cells(shot, viewerOf(r), kWhite) > 40;
  });
  ASSERT_GT(r.right, r.left) << "the editor's caption";
  const Box viewer = viewerOf(r);
  command("alt+l d");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  command("alt+v f");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const Shot fitted = keep("grid_fitted.png");
  // A grid array has pins all over the package, not only along its edges:
  // the middle of the fitted view holds pin outlines, and the labels of
  // the rows and columns lie outside the package.
  const int w3 = (viewer.right - viewer.left) / 3, h3 = (viewer.bottom - viewer.top) / 3;
  const Box middle{viewer.left + w3, viewer.top + h3, viewer.right - w3, viewer.bottom - h3};
  EXPECT_GT(histogram(fitted, middle)[kBlack], 100) << "pins inside the package (grid_fitted.png)";
  EXPECT_EQ(cells(fitted, viewer, kYellow) + cells(fitted, viewer, kGreen), 0) << "no cells (grid_fitted.png)";
  matchesGolden(fitted, viewer, "aed_grid_fitted");
}

}  // namespace
