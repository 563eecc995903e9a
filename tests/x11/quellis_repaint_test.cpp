// What the quellis program shows on a virtual display equals a fresh repaint
// of it: the frame three seconds after the program starts (the loading box
// long gone), and the text editor's window after the Open dialog was over
// it (its scroll bars and frame hold nothing of the dialog).  The fresh
// repaint is a minimise and a restore, done with the mouse: the system box,
// Minimize, a double click on the minimised caption; each window then
// paints itself whole.  Both pictures are kept in <build>/tests/quellis_repaint/.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"
#include "x11/x11_report.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Box;
using x11_test::Child;
using x11_test::Report;
using x11_test::ReportedItem;
using x11_test::ReportedWindow;
using x11_test::Shot;

class FreshRepaint : public x11_test::DisplayTest {
 protected:
  FreshRepaint() : DisplayTest("quellis_repaint") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    dir_ = tmp_.file("texts");
    std::filesystem::create_directories(dir_);
    std::string lines;
    for (int i = 1; i <= 80; ++i) lines += "-- line " + std::to_string(i) + "\n";
    qls_test::write_file(dir_ + "/long.tdf", lines + "SUBDESIGN long\n(\n)\nBEGIN\nEND;\n");
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + dir_ + "/long\n");
    reader_ = std::make_unique<x11_test::ReportReader>(tmp_.file("report.txt"));
    setenv("MW_WINDOW_REPORT", reader_->path().c_str(), 1);
    started_ = x11_test::Clock::now();
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    unsetenv("MW_WINDOW_REPORT");
    ASSERT_NE(startedFrame(dir_ + "/long"), 0u);
    ASSERT_TRUE(now());
    frame_ = report_.active;
  }

  bool now() { return reader_->ask(app_->pid(), &report_); }
  void click(int x, int y, int times = 1) {
    ASSERT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
                      std::to_string(times) + " --delay 60 1"),
              0);
  }
  Box frameBox() const {
    const ReportedWindow* f = report_.window(frame_);
    return f != nullptr ? f->box : Box{};
  }
  // The screen once the program has painted what it had to.
  Shot painted() {
    EXPECT_TRUE(now());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return peer_->shot();
  }

  // Minimise the frame from its system menu and restore it by a double
  // click on its caption, all with the mouse.
  void repaintFresh() {
    ASSERT_TRUE(now());
    const Box before = frameBox();
    click(before.left + 12, before.top + 12);   // the system box
    ASSERT_TRUE(now());
    const ReportedItem* minimize = nullptr;
    for (const ReportedItem& i : report_.popups)
      if (i.label() == "Minimize") minimize = &i;
    ASSERT_NE(minimize, nullptr) << "the system menu";
    click(minimize->box.x(), minimize->box.y());
    ASSERT_TRUE(now());
    const Box icon = frameBox();
    ASSERT_LT(icon.right - icon.left, before.right - before.left) << "minimised";
    click(icon.x(), icon.top + 8, 2);
    ASSERT_TRUE(x11_test::eventually([&] {
      if (!now()) return false;
      const Box b = frameBox();
      return b.left == before.left && b.top == before.top && b.right == before.right && b.bottom == before.bottom;
    })) << "restored";
  }

  // Pixels of the rectangle that differ between two shots, leaving out `skip`.
  static int differing(const Shot& a, const Shot& b, const Box& in, const Box& skip = Box{}) {
    int n = 0;
    for (int y = in.top; y < in.bottom; ++y)
      for (int x = in.left; x < in.right; ++x) {
        if (x >= skip.left && x < skip.right && y >= skip.top && y < skip.bottom) continue;
        n += a.at(x, y) != b.at(x, y);
      }
    return n;
  }

  qls_test::TempDir tmp_;
  std::string dir_;
  std::unique_ptr<x11_test::ReportReader> reader_;
  Report report_;
  std::string frame_;
  x11_test::Clock::time_point started_;
};

TEST_F(FreshRepaint, TheFrameThreeSecondsAfterStart) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  std::this_thread::sleep_until(started_ + std::chrono::seconds(3));
  const Shot shown = painted();
  keepShot(shown, "frame_at_3s.png");
  ASSERT_NO_FATAL_FAILURE(repaintFresh());
  const Shot fresh = painted();
  keepShot(fresh, "frame_repainted.png");
  EXPECT_EQ(differing(shown, fresh, frameBox()), 0) << "see frame_at_3s.png and frame_repainted.png";
}

// The editor opens the file the Open dialog chose, then the dialog comes
// over it once more and is cancelled: the window equals a fresh repaint,
// but for its text cells, where the caret blinks.
TEST_F(FreshRepaint, TheTextEditorAfterTheOpenDialog) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  ASSERT_EQ(xdotool("key ctrl+o"), 0);
  ASSERT_TRUE(x11_test::eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
  ASSERT_EQ(xdotool("type --delay 5 " + dir_ + "/long.tdf"), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(x11_test::eventually([&] { return peer_->find("Open") == 0; }));
  ASSERT_EQ(xdotool("key ctrl+o"), 0);
  ASSERT_TRUE(x11_test::eventually([&] { return peer_->find("Open") != 0; }));
  ASSERT_EQ(xdotool("key Escape"), 0);
  ASSERT_TRUE(x11_test::eventually([&] { return peer_->find("Open") == 0; }));
  const Shot shown = painted();
  keepShot(shown, "editor_after_open.png");
  // The editor's window and its text cells: between its margin and its
  // vertical scroll bar, as high as the margin.
  Box editor, cells;
  for (const ReportedWindow& w : report_.windows) {
    if (w.cls.find("ted_class") != std::string::npos) editor = w.box;
    if (w.cls == "MARGIN_WINDOW") cells = Box{w.box.right, w.box.top, 0, w.box.bottom};
    if (w.cls == "SCROLLBAR" && (w.style & 1)) cells.right = w.box.left;
  }
  ASSERT_FALSE(editor.empty()) << "the text editor's window";
  ASSERT_FALSE(cells.empty()) << "its text cells";
  ASSERT_NO_FATAL_FAILURE(repaintFresh());
  const Shot fresh = painted();
  keepShot(fresh, "editor_repainted.png");
  EXPECT_EQ(differing(shown, fresh, editor, cells), 0) << "see editor_after_open.png and editor_repainted.png";
}

}  // namespace
