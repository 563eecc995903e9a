// The Fit Editor and the Fit Viewer in the quellis program on a virtual X
// display, driven with xdotool as a user drives them, on the counter of
// examples/counter compiled for LM0896J84 with the real row/column engine
// and router: a cell dragged to another LAB and a Reroute with the dialog's
// defaults, or a cell parked by a double click and the editor closed; the
// compile then ends with its success box and the programming files, and no
// internal error comes up on the way.  After the Fit Viewer closes, the
// frame shows nothing of it.  Screenshots are kept in
// <build>/tests/quellis_fed/ and decided by their pixels.
#include <gtest/gtest.h>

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
using x11_test::defaultButton;
using x11_test::eventually;
using x11_test::Shot;

// The window layer's frame: border, caption (its bottom line included).
constexpr int kBorder = 4, kCaption = 20;
// The editor's toolbar buttons from the client's left edge, 25 pixels each:
// Zoom In, Zoom Out, Reroute, ...; the toolbar is 22 pixels high.
constexpr int kButtonWidth = 25, kToolbarHeight = 22, kRerouteButton = 2;

// A rectangle of the screen.
struct Box {
  int left, top, right, bottom;
};

// A macrocell of the placed view at the zoom the editor opens with: an
// inside of 6 by 4 pixels between two grey edges, white when free and dark
// blue when a routed cell holds it.
struct Macrocell {
  int x, y;  // its middle on the screen
  bool held;
};

bool heldBlue(std::uint32_t p) {
  const std::uint32_t b = p & 0xFF;
  return (p >> 8) == 0 && b >= 0x50 && b <= 0xA0;
}

std::vector<Macrocell> macrocells(const Shot& s, const Box& area) {
  std::vector<Macrocell> out;
  for (int y = std::max(area.top, 1); y + 5 < area.bottom && y + 5 < s.h; ++y)
    for (int x = std::max(area.left, 1); x + 7 < area.right && x + 7 < s.w; ++x) {
      const std::uint32_t c = s.at(x, y);
      if (c != 0xFFFFFF && !heldBlue(c)) continue;
      if (s.at(x - 1, y) != 0x808080 || s.at(x + 6, y) != 0x808080 || s.at(x, y - 1) == c ||
          s.at(x, y + 4) == c)
        continue;
      bool block = true;
      for (int dy = 0; dy < 4 && block; ++dy)
        for (int dx = 0; dx < 6 && block; ++dx) block = s.at(x + dx, y + dy) == c;
      if (block) out.push_back(Macrocell{x + 3, y + 2, c != 0xFFFFFF});
    }
  return out;
}

int count(const Shot& s, const Box& r, std::uint32_t colour) {
  int n = 0;
  for (int y = std::max(r.top, 0); y < r.bottom && y < s.h; ++y)
    for (int x = std::max(r.left, 0); x < r.right && x < s.w; ++x) n += s.at(x, y) == colour;
  return n;
}

// How a compile ended, as the program showed it.
struct Ending {
  bool boxShown = false;
  bool success = false;    // the box's information icon (a warning icon otherwise)
  int internalErrors = 0;  // boxes of the fitter (its internal errors)
  int furtherEditors = 0;  // fit windows of later routing attempts, closed unchanged
};

class QuellisFit : public x11_test::DisplayTest {
 protected:
  QuellisFit() : DisplayTest("quellis_fed") {}

  // The counter for LM0896J84, with a fitter switch of the ini file.
  void prepare(const std::string& fitterSwitch) {
    DisplayTest::SetUp();
    if (!ready()) return;
    const std::string dir = tmp_.file("counter");
    fs::create_directories(dir);
    qls_test::write_file(dir + "/counter.tdf",
                         qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
    qls_test::write_file(dir + "/counter.acf", "CHIP counter\nBEGIN\n\tDEVICE = LM0896J84;\nEND;\n");
    project_ = dir + "/counter";
    qls_test::write_file(tmp_.file("quellis.ini"),
                         "[system]\nDESIGN_NAME=" + project_ + "\n" + fitterSwitch + "=ON\n");
  }
  // A window's place on the screen; empty when it has gone meanwhile.
  Box geometry(Window w) {
    XWindowAttributes a{};
    XSync(peer_->d(), False);
    XErrorHandler old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Status known = XGetWindowAttributes(peer_->d(), w, &a);
    XSync(peer_->d(), False);
    XSetErrorHandler(old);
    if (!known) return Box{0, 0, 0, 0};
    return Box{a.x, a.y, a.x + a.width, a.y + a.height};
  }
  void click(int x, int y, const std::string& button = "click 1") {
    ASSERT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " " + button), 0);
  }
  // The program on the project, its Compiler window open; the screen then.
  Shot openCompiler() {
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    frame_ = startedFrame(project_);
    EXPECT_NE(frame_, 0u) << "the frame";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(xdotool("key alt+q c"), 0);
    EXPECT_TRUE(eventually([&] { return peer_->find("Quellis - " + project_) != 0; }))
        << "the Compiler window";
    Shot shot;
    EXPECT_TRUE(eventually([&] { return !(start_ = defaultButton(shot = peer_->shot())).empty(); }))
        << "the Start button";
    keepShot(shot, "compiler.png");
    return shot;
  }
  // Starts the compile and waits for the fit window of that title.
  Window compileUntil(const std::string& title) {
    if (start_.size() != 2) return 0;
    click(start_[0], start_[1]);
    Window w = 0;
    EXPECT_TRUE(eventually([&] { return (w = peer_->find(title)) != 0; }, 60000)) << title;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // drawn
    return w;
  }
  // The placed view's macrocells of the editor window at `r`.
  std::vector<Macrocell> cellsOf(const Shot& shot, const Box& r) {
    return macrocells(shot, Box{r.left + kBorder, r.top + kBorder + kCaption + kToolbarHeight,
                                r.right - kBorder, r.bottom - kBorder});
  }
  // Closes the editor (or viewer) window and lets the compile run to its
  // end: an internal error's box is answered and counted, the editor of a
  // later routing attempt is closed as it is, and the compile's box at the
  // end is read and answered.
  Ending finish(const char* name, bool closeFirst = true) {
    Ending e;
    if (closeFirst) {
      const Window open = peer_->find("Fit Editor");
      EXPECT_EQ(xdotool("key alt+F4"), 0);
      EXPECT_TRUE(eventually([&] { return peer_->find("Fit Editor") != open; })) << "the editor closed";
    }
    const auto end = x11_test::Clock::now() + std::chrono::seconds(120);
    while (x11_test::Clock::now() < end) {
      if (peer_->find("Quellis - Fitter") != 0) {
        ++e.internalErrors;
        keep(std::string(name) + "_internal_error.png");
        EXPECT_EQ(xdotool("key Return"), 0);
        eventually([&] { return peer_->find("Quellis - Fitter") == 0; });
        continue;
      }
      for (const char* title : {"Fit Editor", "Fit Viewer"}) {
        const Window again = peer_->find(title);
        if (again == 0) continue;
        if (++e.furtherEditors > 8) return e;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The Message Processor opening meanwhile may have activated the
        // frame: the window is activated by its caption first.
        const Box r = geometry(again);
        if (r.right > r.left) click((r.left + r.right) / 2, r.top + kBorder + kCaption / 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(xdotool("key alt+F4"), 0);
        eventually([&] { return peer_->find(title) != again; });
      }
      if (Window box = peer_->find("Quellis - Compiler"); box != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const Shot shot = keep(std::string(name) + "_compiled.png");
        const Box r = geometry(box);
        e.boxShown = true;
        e.success = count(shot, r, 0x0000FF) > 50 && count(shot, r, 0xFFFF00) == 0;
        EXPECT_EQ(xdotool("key Return"), 0);
        eventually([&] { return peer_->find("Quellis - Compiler") == 0; });
        return e;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    keep(std::string(name) + "_not_ended.png");
    ADD_FAILURE() << "the compile did not end";
    return e;
  }
  void expectFit(const Ending& e) {
    EXPECT_EQ(e.internalErrors, 0) << "an internal error";
    ASSERT_TRUE(e.boxShown);
    EXPECT_TRUE(e.success) << "the success box";
    for (const char* ext : {".sof", ".pof"}) EXPECT_TRUE(qls_test::file_exists(project_ + ext)) << ext;
  }

  qls_test::TempDir tmp_;
  std::string project_;
  Window frame_ = 0;
  std::vector<int> start_;
};

class QuellisFitEditor : public QuellisFit {
 protected:
  void SetUp() override { prepare("CALL_FIT_EDITOR"); }
  // The editor opened by the compile, its window and its macrocells.
  void open() {
    openCompiler();
    editor_ = compileUntil("Fit Editor");
    ASSERT_NE(editor_, 0u);
    rect_ = geometry(editor_);
    const Shot shot = keep("editor.png");
    cells_ = cellsOf(shot, rect_);
    int held = 0;
    for (const Macrocell& m : cells_) held += m.held;
    ASSERT_GE(held, 4) << "the counter's four cells (editor.png)";
    ASSERT_GT(cells_.size(), 40u) << "the free macrocells";
  }

  Window editor_ = 0;
  Box rect_{};
  std::vector<Macrocell> cells_;
};

// Reroute with "Free pin cells" and "Free buried cells" on: every pin goes
// back to the periphery and the router gives it a pin again (the dedicated
// clock input among them).
TEST_F(QuellisFitEditor, RerouteWithTheDefaultsAfterAMoveEndsInAFit) {
  open();
  // The first held cell to the nearest free macrocell of a LAB to its right.
  const Macrocell* from = nullptr;
  for (const Macrocell& m : cells_)
    if (m.held && from == nullptr) from = &m;
  const Macrocell* to = nullptr;
  for (const Macrocell& m : cells_)
    if (!m.held && m.x > from->x + 15 && std::abs(m.y - from->y) < 30 && (to == nullptr || m.x < to->x))
      to = &m;
  ASSERT_NE(to, nullptr) << "a free macrocell beside it";
  const Macrocell source = *from, target = *to;
  const std::string a = std::to_string(source.x) + " " + std::to_string(source.y);
  const std::string b = std::to_string(target.x) + " " + std::to_string(target.y);
  const std::string mid = std::to_string((source.x + target.x) / 2) + " " + std::to_string(source.y);
  ASSERT_EQ(xdotool("mousemove " + a + " mousedown 1 sleep 0.2 mousemove " + mid + " sleep 0.2 mousemove " +
                    b + " sleep 0.3 mouseup 1"),
            0);
  Shot shot;
  EXPECT_TRUE(eventually([&] {
    shot = peer_->shot();
    return shot.at(source.x, source.y) == 0xFFFFFF && shot.at(target.x, target.y) != 0xFFFFFF;
  })) << "the cell moved (moved.png)";
  keepShot(shot, "moved.png");

  click(rect_.left + kBorder + kRerouteButton * kButtonWidth + kButtonWidth / 2,
        rect_.top + kBorder + kCaption + kToolbarHeight / 2);
  ASSERT_TRUE(eventually([&] { return peer_->find("Reroute") != 0; })) << "the Reroute dialog";
  keep("reroute_dialog.png");
  ASSERT_EQ(xdotool("key Return"), 0);  // OK with the defaults
  ASSERT_TRUE(eventually([&] { return peer_->find("Reroute") == 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_EQ(peer_->find("Quellis - Fitter"), 0u) << "an internal error (rerouted.png)";
  shot = keep("rerouted.png");
  const std::vector<Macrocell> after = cellsOf(shot, rect_);
  int held = 0;
  for (const Macrocell& m : after) held += m.held;
  EXPECT_GE(held, 4) << "routed again: every cell held (rerouted.png)";
  // The router chose the moved cell's macrocell anew, in the LAB it was put in.
  int inTargetLab = 0;
  for (const Macrocell& m : after) inTargetLab += m.held && m.x == target.x;
  EXPECT_EQ(inTargetLab, 1) << "the moved cell stays in the LAB it was put in (rerouted.png)";

  const Ending e = finish("reroute");
  expectFit(e);
}

// A double click parks a placed cell in the Unplaced Cells window; closed
// so, the routing attempt has failed without a routing failure, and the
// engine goes on to a further attempt with new rows (whose editor the test
// closes as it is) that fits.
TEST_F(QuellisFitEditor, ParkingACellAndClosingGoesOnToAFurtherAttempt) {
  open();
  const Macrocell* cell = nullptr;
  for (const Macrocell& m : cells_)
    if (m.held && cell == nullptr) cell = &m;
  const Macrocell parked = *cell;
  click(parked.x, parked.y);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  click(parked.x, parked.y, "click --repeat 2 --delay 80 1");
  Shot shot;
  EXPECT_TRUE(eventually([&] { return (shot = peer_->shot()).at(parked.x, parked.y) == 0xFFFFFF; }))
      << "the cell left its macrocell (parked.png)";
  keepShot(shot, "parked.png");
  const Ending e = finish("park");
  EXPECT_GE(e.furtherEditors, 1) << "a further attempt";
  expectFit(e);
}

class QuellisFitViewer : public QuellisFit {
 protected:
  void SetUp() override { prepare("VIEW_LATTIX_FIT"); }
};

// Once the viewer's window is gone, what it covered of the frame's menu bar
// and toolbar (right of the toolbar's buttons, which the compile greys in
// part) is as it was before the compile: nothing of the viewer's caption or
// toolbar stays there while the compile goes on.  (The screen may show the
// old pixels for the moment between the window's going and the program's
// next pixels; it is read again for up to two seconds.)
TEST_F(QuellisFitViewer, NothingOfItStaysOnTheFrameOnceItCloses) {
  const Shot before = openCompiler();
  const Window viewer = compileUntil("Fit Viewer");
  ASSERT_NE(viewer, 0u);
  const Box v = geometry(viewer), f = geometry(frame_);
  keep("viewer.png");
  const int left = std::max(v.left, f.left + kBorder), right = std::min(v.right, f.right - kBorder);
  const int menuTop = f.top + kBorder + kCaption, toolbarTop = menuTop + 20;
  ASSERT_LT(v.top, toolbarTop) << "the viewer covers the menu bar";
  int buttonsEnd = right - 2;  // the toolbar's plain part begins after its last button
  while (buttonsEnd > left && before.at(buttonsEnd - 1, toolbarTop + kToolbarHeight / 2) == 0xC0C0C0)
    --buttonsEnd;
  ASSERT_LT(buttonsEnd, right - 100) << "a plain part of the toolbar under the viewer";
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Fit Viewer") == 0; }, 10000));
  Shot after;
  int menuBar = -1, toolbar = -1;
  eventually(
      [&] {
        after = peer_->shot();
        menuBar = toolbar = 0;
        for (int y = menuTop; y < toolbarTop; ++y)
          for (int x = left; x < right; ++x) menuBar += after.at(x, y) != before.at(x, y);
        for (int y = toolbarTop + 1; y < toolbarTop + kToolbarHeight - 2; ++y)
          for (int x = buttonsEnd + 2; x < right - 2; ++x) toolbar += after.at(x, y) != before.at(x, y);
        return menuBar == 0 && toolbar == 0;
      },
      2000);
  keepShot(after, "viewer_closed.png");
  EXPECT_EQ(menuBar, 0) << "pieces of the viewer on the frame's menu bar (viewer_closed.png)";
  EXPECT_EQ(toolbar, 0) << "pieces of the viewer's toolbar on the frame's toolbar (viewer_closed.png)";
  const Ending e = finish("viewer", false);
  expectFit(e);
}

}  // namespace
