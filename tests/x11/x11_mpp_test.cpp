// The partitioner's ignore-assignments and edit-pin dialogs on a virtual X
// display (Xvfb), driven with xdotool as a user drives them.  The sample
// program opens the ignore dialog over its frame for a chip with two pin
// assignments; the test checks chip assignments, which pulls in the pins,
// minimal pins and buried boxes but never a disabled box, marks two pins
// for logic-cell insertion in the edit-pin dialog (one of them marked
// already: the box shows both states), keeps the change with OK, cancels
// the ignore dialog (which still reports a change), and finds the
// insertion in the project's assignment file.  The Fitter Status dialog,
// opened twice while the first of two chips is fitted: its chip lines, then
// "stop after the current attempt", which the second opening shows.
// Screenshots are kept in <build>/tests/x11_mpp/.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::numbers;
using x11_test::Child;
using x11_test::Shot;

// Dark pixels of a check box's square at the left of the control reported
// as {centre x, centre y, left}.
int ink(const Shot& s, const std::vector<int>& box) {
  int n = 0;
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = 0; dx < 16; ++dx) {
      const std::uint32_t p = s.at(box[2] + dx, box[1] + dy);
      n += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 80;
    }
  return n;
}

// White pixels of a check box's square: few while it shows the grey of an
// indeterminate box.
int white(const Shot& s, const std::vector<int>& box) {
  int n = 0;
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = 0; dx < 16; ++dx) n += s.at(box[2] + dx, box[1] + dy) == 0xFFFFFF;
  return n;
}

class MppDialogs : public x11_test::DisplayTest {
 protected:
  MppDialogs() : DisplayTest("x11_mpp") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    qls_test::write_file(tmp_.file("top.tdf"),
                         "SUBDESIGN top\n(\n  a, b : INPUT;\n  y : OUTPUT;\n)\nBEGIN\n  y = a & b;\nEND;\n");
    qls_test::write_file(tmp_.file("top.acf"), "CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\n");
  }
  void click(const std::vector<int>& at, const char* modifier = nullptr) {
    ASSERT_GE(at.size(), 2u);
    std::string command = "mousemove " + std::to_string(at[0]) + " " + std::to_string(at[1]);
    if (modifier != nullptr) command += std::string(" keydown ") + modifier;
    command += " click 1";
    if (modifier != nullptr) command += std::string(" keyup ") + modifier;
    ASSERT_EQ(xdotool(command), 0);
  }
  // Waits for a report line "<prefix> <text>", exactly this text.
  bool report(const std::string& prefix, const std::string& text, int timeoutMs = 10000) {
    return reported(prefix, text, timeoutMs);
  }
  // The screen centre of a reported control.
  std::vector<int> where(const std::string& prefix, int id) {
    return numbers(app_->waitLine(prefix + " " + std::to_string(id) + " "));
  }
  Shot keep(const char* name) { return DisplayTest::keep(name, 300); }

  qls_test::TempDir tmp_;
};

TEST_F(MppDialogs, ChoicesCouplingsEditedPinsAndTheAssignmentFile) {
  app_ = std::make_unique<Child>(
      std::vector<std::string>{"env", "QUELLIS_INI=" + tmp_.path(), qls_test::bin_dir() + "/mpp_sample",
                               tmp_.file("top.tdf")},
      xvfb_->name());
  std::map<int, std::vector<int>> box;
  for (int id : {100, 102, 103, 104, 108, 110, 112, 114, 115, 116, 1, 2}) box[id] = where("box", id);
  // Pins, buried and chip assignments exist; there are no cliques, so box
  // 104 is disabled; chips may not be added yet.
  ASSERT_TRUE(report("ignore", "100=0 102=0 103=0 104=d 108=d 110=0 112=0 115=0 116=0"));
  Shot before = keep("ignore_opened.png");

  // Ignoring chip assignments pulls in pins, minimal pins and buried ones.
  click(box[103]);
  ASSERT_TRUE(report("ignore", "100=0 102=1 103=1 104=d 108=d 110=0 112=1 115=0 116=1"));
  Shot after = keep("ignore_chips_checked.png");
  for (int id : {102, 103, 112, 116})
    EXPECT_GT(ink(after, box[id]), ink(before, box[id]) + 4) << "box " << id << " shows its check mark";
  EXPECT_EQ(ink(after, box[104]), ink(before, box[104])) << "the disabled box";
  // Unchecking buried assignments takes chips, pins and minimal pins back.
  click(box[102]);
  ASSERT_TRUE(report("ignore", "100=0 102=0 103=0 104=d 108=d 110=0 112=0 115=0 116=0"));

  // The edit-pin dialog: a's location ignored, b marked for insertion.
  click(box[114]);
  std::map<int, std::vector<int>> pin_box;
  for (int id : {118, 119, 1, 2}) pin_box[id] = where("box", id);
  const std::vector<int> item0 = numbers(app_->waitLine("item 0 ")),
                         item1 = numbers(app_->waitLine("item 1 "));
  ASSERT_TRUE(report("pins", "118=d 119=d | [| |X|5   |Input||a] [|X| |6   |Input||b]"));
  click(item0);
  ASSERT_TRUE(report("pins", "118=1 119=0 | [| |X|5   |Input||a] [|X| |6   |Input||b]"));
  click(item1, "ctrl");
  ASSERT_TRUE(report("pins", "118=2 119=2 | [| |X|5   |Input||a] [|X| |6   |Input||b]"));
  const Shot mixed = keep("edit_pin_two_selected.png");
  click(pin_box[119]);
  ASSERT_TRUE(report("pins", "118=0 119=1 | [|X| |5   |Input||a] [|X| |6   |Input||b]"))
      << "both lines marked, column 2 blanked";
  const Shot marked = keep("edit_pin_both_marked.png");
  const std::vector<int>& b119 = pin_box[119];
  EXPECT_GT(white(marked, b119), white(mixed, b119) + 20) << "box 119 from grey to checked";
  click(pin_box[1]);

  // Cancelling the ignore dialog after an edit still reports a change.
  ASSERT_TRUE(x11_test::eventually([&] { return peer_->find("Edit Pins") == 0; }));
  click(box[2]);
  EXPECT_EQ(app_->waitLine("result "), "1");
  ASSERT_EQ(app_->waitLine("acf "), "written");
  const std::string acf = qls_test::read_file(tmp_.file("top.acf"));
  EXPECT_TRUE(std::regex_search(acf, std::regex(R"(\|a :\s*INSERT_ADDITIONAL_LOGIC_CELL = ON;)"))) << acf;
  EXPECT_EQ(acf.find("|b : INSERT_ADDITIONAL_LOGIC_CELL"), std::string::npos) << "b was marked already";
  EXPECT_EQ(app_->waitExit(10000), 0);
}

TEST_F(MppDialogs, TheFitterStatusDialogListsTheChipsAndKeepsAStopChoice) {
  app_ = std::make_unique<Child>(
      std::vector<std::string>{"env", "QUELLIS_INI=" + tmp_.path(), qls_test::bin_dir() + "/mpp_sample",
                               tmp_.file("top.tdf"), "status"},
      xvfb_->name());
  std::map<int, std::vector<int>> box;
  for (int id : {134, 135, 136, 137}) box[id] = where("box", id);
  // One line a chip: the name padded to 8 and cut to the width of the first
  // column in the list's font, the part, pins,
  // logic cells and memory bits used of those available, the status.  The
  // first chip holds the three cells: two input pins and an output with
  // its logic cell, of 36 pins and 32 logic cells.
  const std::string first = app_->waitLine("status ");
  const std::string lines =
      " [top     |RG1032J44|3   /  36|1   /  32|0   /   0|Attempting to Fit]"
      " [a_chip_name_t|RG1032J44|0   /  36|0   /  32|0   /   0|Fitting Not Yet Attempted]";
  EXPECT_EQ(first, "Normal Compilation|&Continue Compilation|134 135 136 137|top|0  |" + lines);
  const Shot opened = keep("fitter_status_opened.png");
  const std::vector<int> attempt_button = box[137];
  click(box[137]);
  EXPECT_EQ(app_->waitLine("answer "), "1 flags 1 0");
  // Opened again: the choice shows, Continue has become Close, and the
  // attempt button is spent while the report button stays.
  for (int id : {134, 135, 136, 137}) box[id] = where("box", id);
  EXPECT_EQ(app_->waitLine("status "), "Stopping After Current Fitting Attempt|&Close|134 135 136|top|0  |" + lines);
  const Shot stopping = keep("fitter_status_stopping.png");
  // The spent button's caption is drawn grey: it loses its dark pixels.
  const auto dark = [&](const Shot& shot) {
    int n = 0;
    for (int dy = -5; dy <= 5; ++dy)
      for (int dx = -60; dx <= 60; ++dx) {
        const std::uint32_t p = shot.at(attempt_button[0] + dx, attempt_button[1] + dy);
        n += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 80;
      }
    return n;
  };
  EXPECT_GT(dark(opened), 50);
  EXPECT_LT(dark(stopping), dark(opened) / 4);
  click(box[135]);
  EXPECT_EQ(app_->waitLine("answer "), "1 flags 1 0");
  EXPECT_EQ(app_->waitExit(10000), 0);
}

}  // namespace
