// The Hierarchy Display, the Compiler window and Find Object on a virtual X
// display (Xvfb), driven with xdotool as a user drives them.  The sample
// program shows one tool in a stand-in shell and reports where it is and
// what state it is in; the test finds the tree's collapse buttons by their
// pixels, collapses and expands, zooms and fits, selects files with an
// area, opens a node's file and prints the tree to a PDF file; starts a
// compile with Start, watches the meter and the stage boxes advance, stops
// it, and closes the window during a compile; types a name into Find
// Object.  Finally the program itself opens both tools from its menu.
// Screenshots are kept in <build>/tests/x11_tools/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/qls_testutil.h"
#include "x11/x11_chip_project.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::numbers;
using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

bool dark(std::uint32_t p) { return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 80; }
bool white(std::uint32_t p) { return p == 0xFFFFFF; }

// A collapse button of size n at (x, y): a black frame, white inside, a
// stroke across the middle and (plus) one down the middle.
bool button_at(const Shot& s, int x, int y, int n, bool plus) {
  for (int i = 0; i < n; ++i)
    if (!dark(s.at(x + i, y)) || !dark(s.at(x + i, y + n - 1)) || !dark(s.at(x, y + i)) || !dark(s.at(x + n - 1, y + i)))
      return false;
  const int mid = n / 2;
  for (int i = 2; i < n - 2; ++i)
    if (!dark(s.at(x + i, y + mid))) return false;
  for (int i = 2; i < n - 2; ++i) {
    if (i == mid) continue;
    if (plus != dark(s.at(x + mid, y + i))) return false;
  }
  return white(s.at(x + 1, y + 1));
}

// The buttons of size n inside a screen rectangle, as their top-left corners.
std::vector<std::pair<int, int>> buttons(const Shot& s, const std::vector<int>& client, int n, bool plus) {
  std::vector<std::pair<int, int>> found;
  for (int y = client[1]; y + n < client[1] + client[3] && y + n < s.h; ++y)
    for (int x = client[0]; x + n < client[0] + client[2] && x + n < s.w; ++x)
      if (button_at(s, x, y, n, plus)) found.emplace_back(x, y);
  return found;
}

class ToolWindows : public x11_test::DisplayTest {
 protected:
  ToolWindows() : DisplayTest("x11_tools") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    project_ = tmp_.file("chip");
    x11_test::writeChipProject(project_);
  }
  void start_sample(const char* mode) {
    app_ = std::make_unique<Child>(
        std::vector<std::string>{qls_test::bin_dir() + "/tools_sample", mode, project_ + "/chip"}, xvfb_->name());
  }
  void click(int x, int y, int repeat = 1) {
    ASSERT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
                      std::to_string(repeat) + " --delay 80 1"),
              0);
  }
  // Waits for a state line the sample reports, exactly this one.
  bool state(const std::string& text, int timeoutMs = 10000) { return reported("state", text, timeoutMs); }
  // Waits for a line that is exactly text.
  bool line(const std::string& text, int timeoutMs = 10000) {
    return app_->waitLine(text.substr(0, text.size() - 1), timeoutMs) == text.substr(text.size() - 1);
  }
  Shot keep(const char* name) { return DisplayTest::keep(name, 300); }

  qls_test::TempDir tmp_;
  std::string project_;
};

TEST_F(ToolWindows, TheHierarchyDisplayOnAThreeLevelProject) {
  start_sample("hierarchy");
  const std::vector<int> client = numbers(app_->waitLine("client "));
  ASSERT_EQ(client.size(), 4u) << "the display reported its client area";
  ASSERT_TRUE(state("zoom=2 selected=0 collapsed=0"));

  // The tree: the root's and alu's buttons show the minus of an expanded node.
  Shot shot = keep("hierarchy.png");
  std::vector<std::pair<int, int>> expanded = buttons(shot, client, 12, false);
  ASSERT_EQ(expanded.size(), 2u) << "the two expanded nodes' buttons (see hierarchy.png)";
  int ink = 0;
  for (int y = client[1] + 5; y < client[1] + 17; ++y)
    for (int x = client[0] + 5; x < client[0] + 41; ++x) ink += dark(shot.at(x, y));
  EXPECT_GT(ink, 20) << "the root's name at the top left";

  // Collapse alu (the button further right) and expand it again.
  const auto [ax, ay] = expanded[0].first > expanded[1].first ? expanded[0] : expanded[1];
  click(ax + 6, ay + 6);
  ASSERT_TRUE(state("zoom=2 selected=0 collapsed=1"));
  shot = keep("collapsed.png");
  EXPECT_EQ(buttons(shot, client, 12, true).size(), 1u) << "alu's button shows a plus";
  EXPECT_EQ(buttons(shot, client, 12, false).size(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // not a double click
  click(ax + 6, ay + 6);
  ASSERT_TRUE(state("zoom=2 selected=0 collapsed=0"));

  // Zoom in from the View menu: larger buttons; Fit brings the normal size back.
  ASSERT_EQ(xdotool("key alt+v i"), 0);
  ASSERT_TRUE(state("zoom=1 selected=0 collapsed=0"));
  shot = keep("zoomed.png");
  EXPECT_EQ(buttons(shot, client, 16, false).size(), 2u) << "the buttons of the largest level";
  ASSERT_EQ(xdotool("key alt+v f"), 0);
  ASSERT_TRUE(state("zoom=2 selected=0 collapsed=0"));

  // An area over the whole tree selects every file.  Each step of the drag
  // is its own command with a pause, so that a loaded machine cannot fold
  // the press into the moves around it.
  auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
  for (const std::string& step :
       {"mousemove " + at(client[0] + 1, client[1] + 1), std::string("mousedown 1"),
        "mousemove " + at(client[0] + 200, client[1] + 120),
        "mousemove " + at(client[0] + client[2] - 4, client[1] + client[3] - 4), std::string("mouseup 1")}) {
    ASSERT_EQ(xdotool(step), 0) << step;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  ASSERT_TRUE(state("zoom=2 selected=4 collapsed=0"));
  keep("selected.png");

  // A double click on ctrl's name (the second row, the children's column) opens its file.
  click(expanded[0].first < expanded[1].first ? expanded[0].first + 12 + 3 + 23 + 4 : expanded[1].first + 38,
        client[1] + 34 + 6, 2);
  EXPECT_EQ(app_->waitLine("load "), project_ + "/ctrl.tdf");

  // Print: the dialog, then a PDF beside the project.
  ASSERT_EQ(xdotool("key alt+f p"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Print") != 0; })) << "the Print dialog";
  keep("print_dialog.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_TRUE(eventually([&] { return std::filesystem::exists(project_ + "/chip.pdf"); }, 15000))
      << "the tree printed to chip.pdf";
}

TEST_F(ToolWindows, ACompileStartedWithStartRunsStopsAndDefersAClose) {
  start_sample("compiler");
  const std::vector<int> client = numbers(app_->waitLine("client "));
  const std::vector<int> start = numbers(app_->waitLine("start "));
  const std::vector<int> stop = numbers(app_->waitLine("stop "));
  ASSERT_EQ(client.size(), 4u);
  ASSERT_EQ(start.size(), 2u);
  ASSERT_EQ(stop.size(), 2u);
  const Shot idle = keep("compiler.png");

  // Start: the first stage runs, its box fills and the meter advances.
  click(start[0], start[1]);
  const std::vector<int> halfway = numbers(app_->waitLine("state stage=60 meter="));
  ASSERT_FALSE(halfway.empty()) << "the first stage passed 60 %";
  EXPECT_GE(halfway[0], 6) << "the meter stands at 60 % of the first stage's share";
  EXPECT_NE(app_->lines().back().find("boxes=100000000 compiling=1"), std::string::npos) << app_->lines().back();
  const Shot running = keep("compiling.png");
  int changed = 0;
  for (int y = client[1]; y < client[1] + client[3]; ++y)
    for (int x = client[0]; x < client[0] + client[2]; ++x) changed += idle.at(x, y) != running.at(x, y);
  EXPECT_GT(changed, 200) << "the box fill, the meter and the clock changed";

  // Stop ends the compile before the stage is done; a box says it was stopped.
  click(stop[0], stop[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  keep("stopped.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_TRUE(line("compile end"));
  EXPECT_TRUE(eventually([&] { return app_->lines().back().find("compiling=0") != std::string::npos ||
                                      !app_->waitLine("state ", 200).empty(); }));
  EXPECT_NE(app_->lines().back().find(" boxes=1"), std::string::npos)
      << "stopped in the first stage: " << app_->lines().back();

  // Closing during a compile: the window goes only after the compile ended.
  click(start[0], start[1]);
  ASSERT_FALSE(app_->waitLine("state stage=40 ").empty());
  ASSERT_EQ(xdotool("key F9"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  keep("close_question.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  keep("close_stopped.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitLine("destroyed "), "compiling=0") << "the window went only after the compile had ended";
  EXPECT_TRUE(line("compile end"));
}

TEST_F(ToolWindows, FindObjectLocatesTheTypedName) {
  start_sample("find");
  ASSERT_TRUE(eventually([&] { return peer_->find("Find Object") != 0; })) << "the dialog";
  keep("find_object.png");
  ASSERT_EQ(xdotool("type --delay 40 'alu:1'"), 0);
  keep("find_typed.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  // The typed instance of the top design: located in the top's own file.
  EXPECT_EQ(app_->waitLine("locate "), "| |alu:1");
  EXPECT_TRUE(line("found"));
}

TEST_F(ToolWindows, TheProgramOpensTheDisplayAndTheCompilerFromItsMenu) {
  qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "/chip\n");
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis Manager - " + project_ + "/chip") != 0; }, 20000));
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; }, 20000)) << "the loading box";
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") == 0; }, 20000));
  const Shot before = keep("program.png");
  ASSERT_EQ(xdotool("key alt+q"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(xdotool("key h"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const Shot display = keep("program_hierarchy.png");
  ASSERT_EQ(xdotool("key alt+q"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(xdotool("key c"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const Shot compiler = keep("program_compiler.png");
  auto differs = [](const Shot& a, const Shot& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.px.size() && i < b.px.size(); ++i) n += a.px[i] != b.px[i];
    return n;
  };
  EXPECT_GT(differs(before, display), 1000) << "the Hierarchy Display opened";
  EXPECT_GT(differs(display, compiler), 1000) << "the Compiler window opened";
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(10000), 0);
}

}  // namespace
