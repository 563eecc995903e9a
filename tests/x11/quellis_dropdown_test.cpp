// The frame's dropdowns in the quellis program on a virtual X display,
// driven with xdotool, over windows that change beneath them: the status
// bar writing an item's help while the menu is open paints around the
// dropdown, not over it, and once the dropdown closes the area shows the
// window as it is, not as it was when the dropdown opened; a dropdown closed
// over the Hierarchy Display leaves the display as it was.  Screenshots are kept in
// <build>/tests/quellis_dropdown/ and decided by their pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"
#include "x11/x11_chip_project.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

constexpr int kBorder = 4, kCaption = 20, kBar = 20;  // the frame's border, caption and menu bar
// Below the frame's toolbar and right of the Hierarchy Display's tool strip:
// only the document windows of the frame's client are there.
constexpr int kBelowToolbar = 24, kRightOfStrip = 34;
constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

struct Box {
  int left, top, right, bottom;
};

class QuellisDropdown : public x11_test::DisplayTest {
 protected:
  QuellisDropdown() : DisplayTest("quellis_dropdown") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    project_ = tmp_.file("chip") + "/chip";
    x11_test::writeChipProject(tmp_.file("chip"));
  }
  // The program on the project, with more lines for the ini file's [system].
  void launch(const std::string& moreSystem) {
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "\n" + moreSystem);
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    const Window frame = startedFrame(project_);
    ASSERT_NE(frame, 0u);
    XWindowAttributes a{};
    XGetWindowAttributes(peer_->d(), frame, &a);
    frame_ = Box{a.x, a.y, a.x + a.width, a.y + a.height};
    menuBottom_ = frame_.top + kBorder + kCaption + kBar;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void keys(const std::string& k, int settleMs = 800) {
    ASSERT_EQ(xdotool("key " + k), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
  }
  // A tool window opened from the Quellis menu; the frame's title then names a tool.
  void openTool(char letter) {
    keys(std::string("alt+q ") + letter);
    ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - " + project_) != 0; }));
  }
  // The open dropdown below the menu bar, framed in black: its left edge is
  // the first such line from `fromX`.
  static Box dropdown(const Shot& s, int fromX, int top) {
    auto blackRun = [&](int x, int y, int dx, int dy) {
      int n = 0;
      while (x < s.w && y < s.h && s.at(x, y) == kBlack) x += dx, y += dy, ++n;
      return n;
    };
    Box b{0, top, 0, 0};
    for (int x = fromX; x < s.w && b.left == 0; ++x)
      if (blackRun(x, top + 2, 0, 1) >= 40) b.left = x;
    for (int x = b.left + 40; b.left != 0 && x < s.w && b.right == 0; ++x)
      if (blackRun(x, top + 2, 0, 1) >= 40) b.right = x + 1;
    for (int y = top + 40; b.left != 0 && y < s.h && b.bottom == 0; ++y)
      if (blackRun(b.left + 10, y, 1, 0) >= 40) b.bottom = y + 1;
    return b;
  }
  // Of the dropdown's area, the part over the frame's document windows.
  Box underDropdown(const Box& d) const {
    return Box{std::max(d.left, frame_.left + kBorder + kRightOfStrip),
               std::max(d.top, menuBottom_ + kBelowToolbar), d.right, d.bottom};
  }
  static int differing(const Shot& a, const Shot& b, const Box& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
  }
  static int count(const Shot& s, const Box& r, std::uint32_t colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += s.at(x, y) == colour;
    return n;
  }

  qls_test::TempDir tmp_;
  std::string project_;
  Box frame_{};
  int menuBottom_ = 0;
};

// A frame so low that the Quellis menu reaches over its status bar, where
// each item the user moves to writes its help text while the menu is open:
// the text goes around the dropdown, not over it, and once the dropdown
// closes (Escape, the menu bar still selected) the status bar shows the
// whole text of the last item, not the strip it had when the menu opened.
TEST_F(QuellisDropdown, NoStaleStripOnAWindowThatChangedBeneathAnOpenMenu) {
  launch("WINDOW_POSITION=0 0 600 220 0\n");
  keys("alt+q", 600);
  const Shot opened = keep("status_menu_open.png");
  const Box d = dropdown(opened, frame_.left + kBorder, menuBottom_);
  // The status bar's inside, between its lines, above the frame's bottom border.
  const int statusTop = frame_.bottom - kBorder - 18, statusBottom = frame_.bottom - kBorder - 1;
  ASSERT_GT(d.right, d.left + 80) << "the dropdown (status_menu_open.png)";
  ASSERT_GT(d.bottom, statusBottom) << "the dropdown reaches over the status bar (status_menu_open.png)";
  const Box overStatus{d.left + 2, statusTop, d.right - 2, statusBottom};
  EXPECT_GT(count(opened, overStatus, kBlack), 20) << "the dropdown's items over the status bar";
  keys("Down Down Down", 600);  // Symbol Editor: its help text in the status bar
  const Shot moved = keep("status_item_selected.png");
  EXPECT_EQ(differing(opened, moved, overStatus), 0) << "the status bar painted over the dropdown";
  keys("Escape", 600);
  const Shot closed = keep("status_menu_closed.png");
  // The help text, one line from the status bar's left: no wide gap in it.
  std::vector<int> ink;
  for (int x = frame_.left + kBorder + 2; x < frame_.right - kBorder - 2; ++x)
    if (count(closed, Box{x, statusTop, x + 1, statusBottom}, kBlack) > 0) ink.push_back(x);
  ASSERT_FALSE(ink.empty()) << "the item's help text (status_menu_closed.png)";
  EXPECT_LT(ink.front(), frame_.left + 40)
      << "the text's start, where the dropdown was (status_menu_closed.png)";
  int gap = 0;
  for (std::size_t i = 1; i < ink.size(); ++i) gap = std::max(gap, ink[i] - ink[i - 1]);
  EXPECT_LT(gap, 30) << "a stale strip in the text (status_menu_closed.png)";
  const Box outside{d.right + 2, statusTop, frame_.right - kBorder - 2, statusBottom};
  EXPECT_EQ(differing(moved, closed, outside), 0) << "the text beside the dropdown";
  keys("Escape", 300);
}

// The Hierarchy Display, its tree drawn at its top left, under the File
// menu: once the menu closes, the display is as it was.
TEST_F(QuellisDropdown, TheHierarchyDisplayIsIntactAfterAMenuClosesOverIt) {
  launch("");
  openTool('h');
  const Shot before = keep("display.png");
  keys("alt+f");
  const Shot open = keep("file_menu.png");
  const Box d = dropdown(open, frame_.left + kBorder + kRightOfStrip, menuBottom_);
  ASSERT_GT(d.right, d.left + 80) << "the dropdown (file_menu.png)";
  ASSERT_GT(d.bottom, d.top + 100) << "the dropdown (file_menu.png)";
  const Box under = underDropdown(d);
  EXPECT_GT(count(before, under, kBlack), 50) << "the tree is under the dropdown (display.png)";
  keys("Escape Escape");
  const Shot closed = keep("file_menu_closed.png");
  EXPECT_EQ(differing(before, closed, under), 0)
      << "the display changed where the menu was (file_menu_closed.png)";
  EXPECT_EQ(count(closed, under, kWhite), count(before, under, kWhite)) << "painted over in another colour";
}

}  // namespace
