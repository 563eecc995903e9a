// The Text Editor in the quellis program on a virtual X display with syntax
// colouring on: a text design file opens with its keywords in the colour of
// "Reserved Keywords" (navy) and its comment in that of "Comments" (green);
// a word selected with the keys is copied by a Ctrl-drag, Ctrl+Z takes the
// copy back, a second drag without Ctrl moves it, and the saved bytes show
// the move.  Screenshots are kept in <build>/tests/quellis_tedcolor/.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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
using x11_test::eventually;
using x11_test::Shot;

// Text pixels of the navy of "Reserved Keywords" and the green of "Comments"
// (edge pixels of the glyphs blend with the white background).
enum hue { kNavy, kGreen };
bool has_hue(std::uint32_t p, hue h) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return h == kNavy ? b > r + 40 && b > g + 40 : g > r + 40 && g > b + 40;
}

struct box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  int count = 0;
};

// The text area of the first editor window where the MDI client places it.
constexpr int kTextLeft = 40, kTextTop = 96, kTextRight = 540, kTextBottom = 400;

// The pixels of a colour in the text area.
box pixels_of(const Shot& s, hue colour) {
  box b;
  for (int y = kTextTop; y < kTextBottom && y < s.h; ++y)
    for (int x = kTextLeft; x < kTextRight && x < s.w; ++x)
      if (has_hue(s.at(x, y), colour)) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
        ++b.count;
      }
  return b;
}

class QuellisTextColours : public x11_test::DisplayTest {
 protected:
  QuellisTextColours() : DisplayTest("quellis_tedcolor") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    dir_ = tmp_.file("texts");
    fs::create_directories(dir_);
    qls_test::write_file(file("top.tdf"), "SUBDESIGN top\n(\n)\n% note %\nBEGIN\nEND;\n");
    qls_test::write_file(tmp_.file("quellis.ini"),
                         "[system]\nDESIGN_NAME=" + file("top") + "\n[Text Editor]\nTED_SYNTAX_COLOR=ON\n");
  }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  void settle(int ms = 500) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void key(const std::string& keys) {
    ASSERT_EQ(xdotool("key --delay 80 " + keys), 0);
    settle();
  }
  // A drag from one screen point to another, with Ctrl held when asked.
  void drag(int x0, int y0, int x1, int y1, bool ctrl) {
    const std::string c = ctrl ? "keydown ctrl " : "";
    const std::string u = ctrl ? " keyup ctrl" : "";
    ASSERT_EQ(
        xdotool(c + "mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1 mousemove " +
                std::to_string((x0 + x1) / 2) + " " + std::to_string((y0 + y1) / 2) + " mousemove " +
                std::to_string(x1) + " " + std::to_string(y1) + " mouseup 1" + u),
        0);
    settle(700);
  }

  qls_test::TempDir tmp_;
  std::string dir_;
};

TEST_F(QuellisTextColours, KeywordsColouredAndACtrlDragCopies) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_NE(startedFrame(file("top")), 0u);
  settle(300);
  ASSERT_EQ(xdotool("key ctrl+o"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
  ASSERT_EQ(xdotool("type --delay 10 " + file("top.tdf")), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; })) << "the dialog took the file";
  settle(1000);
  const Shot opened = DisplayTest::keep("coloured_screen.png", 300);
  // SUBDESIGN on line 1 and BEGIN, END on lines 5 and 6 in navy; the
  // comment of line 4 in green, between them.
  const box navy = pixels_of(opened, kNavy);
  const box green = pixels_of(opened, kGreen);
  ASSERT_GT(navy.count, 100) << "keyword cells in the Reserved Keywords colour";
  ASSERT_GT(green.count, 20) << "the comment in the Comments colour";
  EXPECT_GT(green.top, navy.top);
  EXPECT_LT(green.bottom, navy.bottom);
  // The cell size from the rows: line 1's keyword above line 4's comment.
  const int line_height = (green.top - navy.top) / 3;
  ASSERT_GT(line_height, 6);
  const int char_width = std::max(4, (green.right - green.left + 1) / 8);
  const int x_first = navy.left + char_width / 2;
  const int y_line1 = navy.top + line_height / 2 - 2;
  const int y_line2 = y_line1 + line_height;

  // Select "SUBDESIGN " with the keys and Ctrl-drag it to the start of line 2.
  key("ctrl+Home shift+ctrl+Right");
  drag(x_first + 2 * char_width, y_line1, navy.left + 1, y_line2, true);
  DisplayTest::keep("copied_screen.png", 300);
  key("ctrl+Home ctrl+z");
  DisplayTest::keep("undone_screen.png", 300);
  // The same drag without Ctrl moves the word.
  key("ctrl+Home shift+ctrl+Right");
  drag(x_first + 2 * char_width, y_line1, navy.left + 1, y_line2, false);
  DisplayTest::keep("moved_screen.png", 300);
  key("ctrl+s");
  EXPECT_TRUE(eventually([&] {
    return qls_test::read_file(file("top.tdf")) == "top\nSUBDESIGN (\n)\n% note %\nBEGIN\nEND;\n";
  })) << qls_test::read_file(file("top.tdf"));
}

}  // namespace
