// The Floorplan Editor as an editor of the assignments, in the quellis
// program on a virtual X display driven with xdotool: the ladder's counter
// fitted on RG1032J44, the window switched to the current assignments; a
// name dragged from the unassigned-node list onto LAB B leaves the list and
// the .acf gains its LOCATION = LAB_B in the chip's section; Undo gives the
// .acf back byte for byte; two names on one cell are refused; a selection
// dragged onto the list loses its names; a double click on a cell opens the
// Routing Statistics; the Message Processor's Locate selects the cell of a
// message's nodes.
// Screenshots are kept in <build>/tests/quellis_aed_edit/.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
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

struct Box {
  int left, top, right, bottom;
};

class QuellisFloorplanEdit : public x11_test::DisplayTest {
 protected:
  QuellisFloorplanEdit() : DisplayTest("quellis_aed_edit") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    dir_ = tmp_.file("ladder");
    fs::create_directories(dir_);
    const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/5_fit_ridge_counter";
    qls_test::write_file(dir_ + "/top.tdf", qls_test::read_file(rung + "/top.tdf"));
    qls_test::write_file(dir_ + "/top.acf", "CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
    const std::string run = "cd '" + dir_ + "' && QUELLIS_INI='" + dir_ + "' '" + qls_test::bin_dir() +
                            "/quellis' -c top </dev/null";
    std::string out;
    ASSERT_EQ(qls_test::run_command(run, &out), 0) << out;
    project_ = dir_ + "/top";
    qls_test::write_file(
        tmp_.file("quellis.ini"),
        "[system]\nDESIGN_NAME=" + project_ + "\n[Floorplan Editor]\nCURRENT_FLOORPLAN=CURRENT_ASSIGNMENT\n");
  }
  Box geometry(Window w) {
    XWindowAttributes a{};
    XSync(peer_->d(), False);
    if (!XGetWindowAttributes(peer_->d(), w, &a)) return Box{0, 0, 0, 0};
    return Box{a.x, a.y, a.x + a.width, a.y + a.height};
  }
  void click(int x, int y) {
    ASSERT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"), 0);
  }
  // The program on the project, the Floorplan Editor opened from its button.
  // The program records the texts it shows, so that the test finds LAB B
  // by its label wherever the layout puts it.
  Window open() {
    log_ = tmp_.file("texts.log");
    setenv("MW_TEXT_LOG", log_.c_str(), 1);
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    unsetenv("MW_TEXT_LOG");
    frame_ = startedFrame(project_);
    EXPECT_NE(frame_, 0u) << "the frame";
    if (frame_ == 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Box f = geometry(frame_);
    const std::vector<int> button = waitFloorplanButton(*peer_, f.top);
    EXPECT_EQ(button.size(), 2u) << "the Floorplan Editor button";
    if (button.size() != 2) return 0;
    click(button[0], button[1]);
    Window w = 0;
    EXPECT_TRUE(eventually([&] { return (w = peer_->find("Quellis - " + project_)) != 0; }, 20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    return w;
  }

  // A press at one point, a move past the drag threshold, a release at another.
  void drag(int fx, int fy, int tx, int ty) {
    const std::string from = std::to_string(fx) + " " + std::to_string(fy);
    const std::string to = std::to_string(tx) + " " + std::to_string(ty);
    ASSERT_EQ(
        xdotool("mousemove " + from + " mousedown 1 sleep 0.2 mousemove_relative 3 3 sleep 0.2 mousemove " +
                to + " sleep 0.3 mouseup 1"),
        0);
  }
  // The title of a top-level window shown that was not shown before.
  std::string newTitle(const std::multiset<std::string>& before, int timeoutMs = 10000) {
    std::string title;
    eventually(
        [&] {
          for (const std::string& t : peer_->shown_titles())
            if (before.count(t) == 0) return !(title = t).empty();
          return false;
        },
        timeoutMs);
    return title;
  }

  // The screen box of a text the viewer shows (all 0 when it shows none).
  Box viewerText(const std::string& text) {
    std::istringstream in(qls_test::file_exists(log_) ? qls_test::read_file(log_) : "");
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f;
      std::istringstream fields(line);
      for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
      if (f.size() < 6 || f[0].find("AED_VIEWER") == std::string::npos || f[5] != text) continue;
      std::istringstream box(f[3]);
      Box b{0, 0, 0, 0};
      box >> b.left >> b.top >> b.right >> b.bottom;
      return b;
    }
    return Box{0, 0, 0, 0};
  }

  qls_test::TempDir tmp_;
  std::string dir_, project_, log_;
  Window frame_ = 0;
};

// The chip's section of an .acf.
std::string chip_section(const std::string& acf) {
  const std::size_t at = acf.find("CHIP top");
  if (at == std::string::npos) return "";
  const std::size_t end = acf.find("END;", at);
  return acf.substr(at, end == std::string::npos ? std::string::npos : end + 4 - at);
}

// A name dragged from the list onto LAB B is placed there in the .acf and
// leaves the list; Undo gives the file back byte for byte; dropped again,
// a compile from the Compiler window fits the node in LAB B.
TEST_F(QuellisFloorplanEdit, ANameDraggedOntoLabBIsPlacedThereAndTheCompileKeepsIt) {
  ASSERT_NE(open(), 0u);
  const Shot before = keep("opened.png", 800);
  const std::string acf = qls_test::read_file(dir_ + "/top.acf");
  const Box f = geometry(frame_);
  // The list's fourth row (q0, an output) and LAB B's bin, below its label.
  const Box list{f.left + 381, f.top + 114, f.left + 742, f.top + 177};
  const Box b = viewerText("B");
  ASSERT_GT(b.right, 0) << "LAB B's label (opened.png)";
  auto drop_q0 = [&] {
    click(f.left + 420, f.top + 172);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string from = std::to_string(f.left + 388) + " " + std::to_string(f.top + 172);
    const std::string to = std::to_string((b.left + b.right) / 2) + " " + std::to_string(b.bottom + 15);
    ASSERT_EQ(
        xdotool("mousemove " + from + " mousedown 1 sleep 0.2 mousemove_relative 3 3 sleep 0.2 mousemove " +
                to + " sleep 0.3 mouseup 1"),
        0);
  };
  drop_q0();
  EXPECT_TRUE(eventually([&] { return qls_test::read_file(dir_ + "/top.acf") != acf; }))
      << "the .acf changed";
  EXPECT_EQ(chip_section(qls_test::read_file(dir_ + "/top.acf")),
            "CHIP top\nBEGIN\n\t|q0 :\tLOCATION = LAB_B;\n\tDEVICE = RG1032J44;\nEND;");
  const Shot dropped = keep("dropped.png", 600);
  // The list lost a row: its fourth row now shows q1 (another picture of the same rows).
  bool list_changed = false;
  for (int y = list.top; y < list.bottom && !list_changed; ++y)
    for (int x = list.left; x < list.right && !list_changed; ++x)
      list_changed = dropped.at(x, y) != before.at(x, y);
  EXPECT_TRUE(list_changed) << "the list (dropped.png)";
  // Undo from the toolbar (its button right of Paste): the file as it was.
  click(f.left + 185, f.top + 56);
  EXPECT_TRUE(eventually([&] { return qls_test::read_file(dir_ + "/top.acf") == acf; }))
      << "undone (undone.png)";
  keep("undone.png");
  // Dropped again, then compiled: the fit places q0 in LAB B (cells 17 to 32).
  drop_q0();
  ASSERT_TRUE(eventually([&] { return qls_test::read_file(dir_ + "/top.acf") != acf; }));
  ASSERT_EQ(xdotool("key alt+q c"), 0);
  std::vector<int> start;
  Shot compiler;
  ASSERT_TRUE(eventually([&] { return !(start = defaultButton(compiler = peer_->shot())).empty(); }))
      << "the Start button";
  click(start[0], start[1]);
  Window box = 0;
  EXPECT_TRUE(eventually([&] { return (box = peer_->find("Quellis - Compiler")) != 0; }, 60000))
      << "the compile's box (compile.png)";
  keep("compile.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  const std::string rpt = qls_test::read_file(dir_ + "/top.rpt");
  const std::size_t at = rpt.find("-- Equation name is 'q0', location is LC");
  ASSERT_NE(at, std::string::npos) << rpt;
  const int cell =
      std::atoi(rpt.c_str() + at + std::string("-- Equation name is 'q0', location is LC").size());
  EXPECT_GE(cell, 17);
  EXPECT_LE(cell, 32);
}

// Two names dropped on one cell are refused with a message and change
// nothing; dropped on LAB A they are placed there, and LAB A's selection
// dragged back onto the list takes their locations away again.
TEST_F(QuellisFloorplanEdit, TwoNamesOnOneCellAreRefusedAndASelectionDroppedOnTheListLosesItsNames) {
  ASSERT_NE(open(), 0u);
  const std::string acf = qls_test::read_file(dir_ + "/top.acf");
  const Box f = geometry(frame_);
  // The list's first two rows (clk, clrn), the second with Shift.
  click(f.left + 420, f.top + 123);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(xdotool("keydown shift mousemove " + std::to_string(f.left + 420) + " " +
                    std::to_string(f.top + 141) + " click 1 keyup shift"),
            0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  keep("two_selected.png");
  // Onto a free cell of LAB B: the fourth of its left column, below and
  // left of its label.
  const Box b = viewerText("B");
  ASSERT_GT(b.right, 0) << "LAB B's label (two_selected.png)";
  const std::multiset<std::string> before = peer_->shown_titles();
  drag(f.left + 388, f.top + 141, (b.left + b.right) / 2 - 36, b.bottom + 97);
  const std::string box = newTitle(before);
  EXPECT_EQ(box, "Quellis - Floorplan Editor") << "the message box (refused.png)";
  keep("refused.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_TRUE(eventually([&] { return peer_->find(box) == 0; })) << box;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(qls_test::read_file(dir_ + "/top.acf"), acf) << "nothing changed";
  // The two names, still selected, onto LAB A's bin.
  drag(f.left + 388, f.top + 141, f.left + 182, f.top + 273);
  EXPECT_TRUE(eventually([&] { return qls_test::read_file(dir_ + "/top.acf") != acf; }))
      << "placed (on_lab_a.png)";
  const Shot placed = keep("on_lab_a.png", 600);
  const std::string section = chip_section(qls_test::read_file(dir_ + "/top.acf"));
  EXPECT_NE(section.find("|clk :\tLOCATION = LAB_A;"), std::string::npos) << section;
  EXPECT_NE(section.find("|clrn :\tLOCATION = LAB_A;"), std::string::npos) << section;
  // LAB A, selected by the drop, dragged onto the list: both lose their locations.
  drag(f.left + 182, f.top + 273, f.left + 500, f.top + 140);
  EXPECT_TRUE(eventually([&] {
    return chip_section(qls_test::read_file(dir_ + "/top.acf")).find("LOCATION") == std::string::npos;
  })) << chip_section(qls_test::read_file(dir_ + "/top.acf"))
      << " (back_on_list.png)";
  keep("back_on_list.png", 600);
}

// A double click on a cell of the LAB view opens the Routing Statistics.
TEST_F(QuellisFloorplanEdit, ADoubleClickOnACellOpensTheRoutingStatistics) {
  ASSERT_NE(open(), 0u);
  const Box f = geometry(frame_);
  ASSERT_EQ(xdotool("mousemove " + std::to_string(f.left + 146) + " " + std::to_string(f.top + 307) +
                    " click --repeat 2 --delay 80 1"),
            0);
  EXPECT_TRUE(eventually([&] { return peer_->find("Routing Statistics") != 0; })) << "statistics.png";
  keep("statistics.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_TRUE(eventually([&] { return peer_->find("Routing Statistics") == 0; }));
}

// The Message Processor's Locate, with "Locate in Floorplan Editor" marked,
// on the fitter's message naming two nodes on one cell selects that cell
// (q0 and q1 both on LC1; the partitioner's question answered No).
TEST_F(QuellisFloorplanEdit, LocateFromTheMessageProcessorSelectsTheCellOfTheMessagesNodes) {
  qls_test::write_file(
      dir_ + "/top.acf",
      "CHIP top\nBEGIN\n\t|q0 :\tLOCATION = LC1;\n\t|q1 :\tLOCATION = LC1;\n\tDEVICE = RG1032J44;\nEND;\n");
  ASSERT_NE(open(), 0u);
  const Shot opened = keep("locate_opened.png");
  ASSERT_EQ(xdotool("key alt+q c"), 0);
  std::vector<int> start;
  Shot compiler;
  ASSERT_TRUE(eventually([&] { return !(start = defaultButton(compiler = peer_->shot())).empty(); }))
      << "the Start button";
  click(start[0], start[1]);
  // The partitioner asks whether to ignore assignments: No.
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Partitioner") != 0; }, 60000))
      << "locate_asked.png";
  keep("locate_asked.png");
  ASSERT_EQ(xdotool("key n"), 0);
  keep("locate_compiled.png", 1500);
  // The compile's closing box.
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Compiler") != 0; }, 60000))
      << "locate_compiled.png";
  ASSERT_EQ(xdotool("key Return"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  keep("locate_messages.png");
  const Box f = geometry(frame_);
  click(f.left + 200, f.top + 310);  // the error naming q1 and q0
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  click(f.left + 237, f.top + 386);  // Locate in Floorplan Editor
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  keep("locate_marked.png");
  click(f.left + 92, f.top + 415);  // Locate
  // The Floorplan Editor comes to the front with LAB A's first cell, LC1,
  // selected: its blue frame, which the window did not show before.  The
  // locate scrolls the view to bring the cell to its middle, so the frame
  // is looked for over the whole viewer, and must be one cell's size.
  const Box viewer{f.left + 40, f.top + 245, f.left + 745, f.top + 530};
  struct Frame {
    int blue = 0;
    Box box{1 << 20, 1 << 20, -1, -1};
  };
  auto framed = [&](const Shot& s) {
    Frame fr;
    for (int y = viewer.top; y < viewer.bottom; ++y)
      for (int x = viewer.left; x < viewer.right; ++x)
        if (s.at(x, y) == 0x0000FF) {
          ++fr.blue;
          fr.box = {std::min(fr.box.left, x), std::min(fr.box.top, y), std::max(fr.box.right, x + 1),
                    std::max(fr.box.bottom, y + 1)};
        }
    return fr;
  };
  EXPECT_EQ(framed(opened).blue, 0) << "locate_opened.png";
  Shot located;
  Frame fr;
  EXPECT_TRUE(eventually([&] { return (fr = framed(located = peer_->shot())).blue > 40; })) << "located.png";
  EXPECT_LE(fr.box.right - fr.box.left, 40) << "one cell framed, located.png";
  EXPECT_LE(fr.box.bottom - fr.box.top, 30) << "one cell framed, located.png";
  keepShot(located, "located.png");
}

}  // namespace
