// The Breakpoints dialog driven by clicks and typing: what OK writes to the
// history and what breakpoints it leaves, Cancel, radix changes of group
// values, and the conditions the Add condition button accepts.

#include <functional>
#include <string>
#include <vector>

#include "genlib/ge_ui.h"
#include "simw/sim_dialogs.h"
#include "simw/sim_internal.h"
#include "simw/tests/sim_window_fixture.h"

namespace {

using namespace sim_test;
using sim_window_test::SimulatorWindow;
using sim_window_test::click;
using sim_window_test::look;
using sim_window_test::Step;

// Drives the Breakpoints dialog through queued steps, each a callable given the dialog window, and
// compares the simulator's breakpoint list and history text before and after. The fixture starts a
// simulation with five inputs and a group over them, breakpoints are added directly or through the
// controls, and the steps end by clicking OK or Cancel. The list, the history and the dialog's
// radix are global state, so the tests read them once the dialog has returned.
Step text(int id, const char* value) { return sim_window_test::text(id, value, id == 162 ? CBN_EDITCHANGE : EN_CHANGE); }
// CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
// hand; without it the dialog would not learn of the choice.
Step choose_operator(int index) {
  return [index](HWND d) {
    SendDlgItemMessage(d, 163, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(163, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, 163)));
  };
}

// LB_GETTEXT takes no buffer size, so the line must fit in 1200 characters with its terminator. An
// index out of range leaves the string empty.
std::string list_line(HWND d, int id, int index) {
  char line[1200] = "";
  SendDlgItemMessage(d, id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line));
  return line;
}

class BreakDialogTest : public SimulatorWindow {
 protected:
  void SetUp() override {
    SimulatorWindow::SetUp();
    netlist(
        "input a b c d e\noutput y\nnot y = a delay 10\ngroup bus[4..0] = a b c d e\n");
    stimuli(400, {{"a", SCA_INPUT, {}}, {"b", SCA_INPUT, {}}, {"c", SCA_INPUT, {}}, {"d", SCA_INPUT, {}},
                  {"e", SCA_INPUT, {}}, {"y", SCA_OUTPUT, {}}});
    start();
    // The radix is a global that outlives a dialog, and one test leaves it at 151, so each test
    // sets it again.
    sim_dlg_radix = 152;
  }
  // The count comes from names alone, so ops and values need as many entries. Values are given as
  // hexadecimal: "1F" is 31.
  int add(const char* name, std::vector<const char*> names, std::vector<int> ops, std::vector<const void*> values) {
    std::vector<int> radixes(names.size(), SCA_HEX);
    return sim_add_breakpoint(name, static_cast<int>(names.size()), names.data(), ops.data(), values.data(),
                              radixes.data());
  }
  int run_dialog(std::vector<Step> steps) {
    return sim_window_test::with_steps(std::move(steps), [] { sim_edit_breakpoints(nullptr); });
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    // New breakpoints go to the head of the list; inserting each at the front gives the order of
    // creation.
    for (const sim_breakpoint* b = sim_breakpoints; b != nullptr; b = b->next) all.insert(all.begin(), b->name);
    return all;
  }
};

TEST_F(BreakDialogTest, OkRewritesEveryBreakpointKeepingTheOrderOfItsConditions) {
  ASSERT_EQ(add("first", {"a", "b"}, {SIM_BREAK_EQUAL, SIM_BREAK_BECOMES}, {"1", "0"}), SIM_OK);
  ASSERT_EQ(add("second", {"bus[4..0]"}, {SIM_BREAK_EQUAL}, {"1F"}), SIM_OK);
  const std::string before = history();
  EXPECT_EQ(run_dialog({click(IDOK)}), 0);
  // Cutting off the earlier length leaves just what the dialog appended.
  const std::string written = history().substr(before.size());
  EXPECT_EQ(written,
            "BREAK DELETE *\n"
            "BREAK CREATE first = ( a = 1 & b >-> 0 )\n"
            "BREAK CREATE second = ( bus[4..0] = 1F )\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"first", "second"}));
  // A second round trip writes the same lines: nothing is reversed.
  const std::string again = history();
  run_dialog({click(IDOK)});
  EXPECT_EQ(history().substr(again.size()), written);
}

TEST_F(BreakDialogTest, CancelWritesNothingAndKeepsTheBreakpoints) {
  ASSERT_EQ(add("first", {"a"}, {SIM_BREAK_EQUAL}, {"1"}), SIM_OK);
  const std::string before = history();
  run_dialog({text(155, "other"), click(135), click(IDCANCEL)});
  EXPECT_EQ(history(), before);
  EXPECT_EQ(names(), (std::vector<std::string>{"first"}));
}

TEST_F(BreakDialogTest, HexadecimalGroupValuesBecomeDecimal) {
  ASSERT_EQ(add("second", {"bus[4..0]"}, {SIM_BREAK_EQUAL}, {"1F"}), SIM_OK);
  std::string shown;
  // The line is read while the dialog is still open, as its list box is gone afterwards. 1F is 16
  // + 15 = 31.
  run_dialog({click(151), look([&](HWND d) { shown = list_line(d, 134, 0); }), click(IDCANCEL)});
  EXPECT_EQ(shown, "*second;bus[4..0] = 31;");
  EXPECT_EQ(sim_dlg_radix, 151);
}

TEST_F(BreakDialogTest, AddConditionNeedsAValidValue) {
  // Both start at the opposite of the expected result, so a look that never ran fails the test.
  bool two_chars = true, one_char = false;
  run_dialog({text(162, "a"), choose_operator(0), text(164, "10"),
              look([&](HWND d) { two_chars = IsWindowEnabled(GetDlgItem(d, 165)); }), text(164, "1"),
              look([&](HWND d) { one_char = IsWindowEnabled(GetDlgItem(d, 165)); }), click(IDCANCEL)});
  EXPECT_FALSE(two_chars);
  EXPECT_TRUE(one_char);
}

TEST_F(BreakDialogTest, NewBreakpointsWithConditionsAreCreatedAndEmptyOnesDropped) {
  const std::string before = history();
  // Operator index 6 is the one written as >-> in the history. The second breakpoint gets no
  // condition before OK, so neither history nor list may show it.
  run_dialog({text(155, "rise"), text(162, "a"), choose_operator(6), text(164, "1"), click(165), click(135),
              text(155, "empty"), click(135), click(IDOK)});
  EXPECT_EQ(history().substr(before.size()), "BREAK DELETE *\nBREAK CREATE rise = ( a >-> 1 )\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"rise"}));
}

}  // namespace
