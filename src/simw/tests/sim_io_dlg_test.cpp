// The Inputs/Outputs dialog driven by clicks and typing: the box the lists
// serve, the switches of the history and log files, the checks OK makes,
// and the input file taken on OK (a vector file converted first).

#include <filesystem>
#include <string>
#include <vector>

#include "genlib/ge_path.h"
#include "simw/sim_dialogs.h"
#include "simw/sim_internal.h"
#include "simw/tests/sim_window_fixture.h"

namespace {

using namespace sim_test;
using sim_window_test::click;
using sim_window_test::look;
using sim_window_test::Step;
using sim_window_test::text;
using sim_window_test::with_steps;

bool on(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
bool enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; }
std::string item(HWND d, int id) {
  char t[1025] = "";
  GetDlgItemText(d, id, t, sizeof t);
  return t;
}
// Moving the focus away from an edit box is what makes the dialog take up a typed name, so the
// steps that type are followed by one of these.
Step focus(int id) {
  return [id](HWND d) { SetFocus(GetDlgItem(d, id)); };
}
// Selects an entry of the file list, as a click does, then double-clicks it
// when asked.
Step pick(const std::string& name, bool twice) {
  return [name, twice](HWND d) {
    HWND list = GetDlgItem(d, 112);
    const auto index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
    // A failed ASSERT ends just this step; the steps after it still run and can close the dialog.
    ASSERT_GE(index, 0) << name;
    // LB_SETCURSEL sends the parent no notification, so LBN_SELCHANGE is sent by hand, before the
    // double-click as with a real mouse.
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(112, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    if (twice) SendMessage(d, WM_COMMAND, MAKEWPARAM(112, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  };
}

constexpr const char* kVectors =
    "UNIT ns;\nSTART 0;\nSTOP 200;\nINTERVAL 10;\nINPUTS a;\nPATTERN\n0\n1;\nOUTPUTS y;\n";

// History starts switched on and the log off, with top.scf as the input; the states the tests
// expect build on this.
class IoDialogTest : public sim_window_test::SimulatorWindow {
 protected:
  void SetUp() override {
    SimulatorWindow::SetUp();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());  // the vector grammar lies beside it
    netlist("input a\noutput y\nnot y = a delay 10\n");
    stimuli(400, {{"a", SCA_INPUT, clock(100, 400)}, {"y", SCA_OUTPUT, {}}});
    open();
    sim_set_history(1, 1, file("top.hst").c_str());
    sim_set_log(0, 0, file("top.log").c_str());
  }
  void TearDown() override {
    // One test sets the state to paused. The variable is global, so it is put back before the
    // window is torn down.
    sim_state = SIM_STATE_STOPPED;
    SimulatorWindow::TearDown();
  }
  void run_dialog(std::vector<Step> steps) {
    EXPECT_EQ(with_steps(std::move(steps), [this] { sim_input_outputs(window_); }), 0);
  }
};

// The dialog opens with the focus in input box 120, with 131 as the one checked of 130 to 132, and
// with the filter *.scf in 133. Box 127 is disabled because the log is off.
TEST_F(IoDialogTest, OpeningStoppedServesTheInputBox) {
  std::vector<std::string> seen;
  bool listed = false;
  run_dialog({look([&](HWND d) {
                seen = {std::to_string(GetFocus() == GetDlgItem(d, 120)), std::to_string(on(d, 131)),
                        std::to_string(on(d, 132) || on(d, 130)), item(d, 133), item(d, 120), item(d, 126),
                        std::to_string(enabled(d, 127)), std::to_string(sim_io_edit_box)};
                listed = SendDlgItemMessage(d, 112, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>("top.scf")) >= 0;
              }),
              click(IDCANCEL)});
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "1", "0", "*.scf", "top.scf", "top.scf", "0", "120"}));
  EXPECT_TRUE(listed);
  EXPECT_EQ(sim_io_paths, nullptr);  // freed when the dialog ends
}

// While paused, the input box 120 and the controls 131 and 177 are disabled, so the lists serve
// the history box 175 instead, with 132 checked.
TEST_F(IoDialogTest, OpeningPausedLeavesTheInputAloneAndServesTheHistory) {
  sim_state = SIM_STATE_PAUSED;
  std::vector<int> seen;
  run_dialog({look([&](HWND d) {
                seen = {enabled(d, 120), enabled(d, 131), enabled(d, 177), on(d, 132), sim_io_edit_box,
                        sim_io_dir_file_enable_state};
              }),
              click(IDCANCEL)});
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1, 175, 1}));
}

TEST_F(IoDialogTest, SwitchesOfTheHistoryFileHoldTogether) {
  std::vector<int> off, again;
  // Both switches start on. After the two clicks 174 and 176 are off, and 175 and 132 are disabled
  // with them. Clicking 176 alone then brings 174 back on too and hands the lists to 175.
  run_dialog({click(176), click(174), look([&](HWND d) {
                off = {on(d, 174), on(d, 176), enabled(d, 175), on(d, 132), enabled(d, 132)};
              }),
              click(176), look([&](HWND d) {
                again = {on(d, 174), on(d, 176), enabled(d, 175), on(d, 132), enabled(d, 132), sim_io_edit_box};
              }),
              click(IDCANCEL)});
  EXPECT_EQ(off, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(again, (std::vector<int>{1, 1, 1, 1, 1, 175}));
}

TEST_F(IoDialogTest, ANameTypedWithoutExtensionIsCompletedWhenTheBoxIsLeft) {
  std::string log_path;
  // 122 switches the log on, and "run" becomes run.log in the test's directory once the focus
  // moves to 175. The path is read while the dialog is open, as sim_io_paths is freed at its end.
  run_dialog({click(122), text(127, "run"), focus(175), look([&](HWND) { log_path = sim_io_paths->log; }),
              click(IDCANCEL)});
  EXPECT_EQ(log_path, file("run.log"));
}

TEST_F(IoDialogTest, OkCreatesAMissingHistoryFileAndAppendsToAnExistingLog) {
  // The content is there before the log is opened, so truncating the file would lose KEPT.
  qls_test::write_file(file("session.log"), "KEPT\n");
  // Each name is followed by a change of focus, the last one to 120, so both are taken up before
  // OK.
  run_dialog({click(122), text(127, "session.log"), focus(175), text(175, "new.hst"), focus(120), click(IDOK)});
  ASSERT_TRUE(std::filesystem::exists(file("new.hst")));
  // rfind with position 0 tests for a prefix: the old text must still come first, whatever was
  // appended.
  EXPECT_EQ(qls_test::read_file(file("session.log")).rfind("KEPT\n", 0), 0u);
  int history_on = 0, log_on = 0;
  char history_path[1025] = "", log_path[1025] = "";
  sim_get_history(&history_on, history_path);
  sim_get_log(&log_on, log_path);
  EXPECT_EQ(history_on, 1);
  EXPECT_EQ(std::string(history_path), file("new.hst"));
  EXPECT_EQ(log_on, 1);
  EXPECT_EQ(std::string(log_path), file("session.log"));
  EXPECT_EQ(std::string(sim_scf_file), file("top.scf"));
}

TEST_F(IoDialogTest, OkRefusesAWildcardOrUnreadableInput) {
  std::vector<int> stays;
  // The focus goes to 175 before each OK, so finding 120 afterwards shows that the refusal put the
  // user back in the input box, with the dialog still open.
  run_dialog({text(120, "*.scf"), focus(175), click(IDOK), look([&](HWND d) {
                stays.push_back(sim_io_edit_box);
                stays.push_back(GetFocus() == GetDlgItem(d, 120));
              }),
              text(120, "missing.scf"), focus(175), click(IDOK), look([&](HWND) { stays.push_back(sim_io_edit_box); }),
              click(IDCANCEL)});
  EXPECT_EQ(stays, (std::vector<int>{120, 1, 120}));
  EXPECT_EQ(with(messages(), file("missing.scf")).size(), 1u);
}

TEST_F(IoDialogTest, ADoubleClickInTheFileListActsAsOk) {
  // The copy must exist before the dialog opens and fills its list.
  std::filesystem::copy_file(file("top.scf"), file("other.scf"));
  // One click just shows the name in 126; the double-click closes the dialog with no click on
  // IDOK.
  run_dialog({pick("other.scf", false), look([](HWND d) { EXPECT_EQ(item(d, 126), "other.scf"); }),
              pick("other.scf", true)});
  EXPECT_EQ(std::string(sim_scf_file), file("other.scf"));
  EXPECT_EQ(std::string(sim_input_file), file("other.scf"));
}

TEST_F(IoDialogTest, ADoubleClickInTheDirectoryListEntersTheDirectory) {
  std::filesystem::create_directories(file("sub"));
  qls_test::write_file(file("sub/inner.scf"), "");
  bool before = true, after = false;
  std::string listed;
  auto has = [](HWND d, const char* name) {
    return SendDlgItemMessage(d, 112, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)) >= 0;
  };
  run_dialog({look([&](HWND d) { before = has(d, "inner.scf"); }),
              [](HWND d) {
                HWND list = GetDlgItem(d, 107);
                const auto index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("sub"));
                ASSERT_GE(index, 0);
                SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
                SendMessage(d, WM_COMMAND, MAKEWPARAM(107, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
              },
              look([&](HWND d) {
                // inner.scf exists in sub alone, so its appearance in list 112 proves the change
                // of directory, and 113 shows the new path.
                after = has(d, "inner.scf");
                listed = item(d, 113);
              }),
              click(IDCANCEL)});
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_NE(listed.find("sub"), std::string::npos) << listed;
}

TEST_F(IoDialogTest, AVectorInputIsConvertedOnOkAndTakenEvenWhenItFails) {
  qls_test::write_file(file("v.vec"), kVectors);
  // The new v.scf lies beside the vector file, while sim_orig_input keeps the .vec name the user
  // chose.
  run_dialog({text(120, "v.vec"), focus(175), click(IDOK)});
  EXPECT_TRUE(std::filesystem::exists(file("v.scf")));
  EXPECT_EQ(with(messages(), "Vector file " + file("v.vec") + " was converted").size(), 1u);
  EXPECT_EQ(std::string(sim_orig_input), file("v.vec"));

  // This text is not a valid vector file: neither bad.scf nor a conversion message results, yet
  // the dialog closes and the input is taken.
  qls_test::write_file(file("bad.vec"), "STOP x;\n");
  run_dialog({text(120, "bad.vec"), focus(175), click(IDOK)});
  EXPECT_FALSE(std::filesystem::exists(file("bad.scf")));
  EXPECT_TRUE(with(messages(), "Vector file " + file("bad.vec")).empty());
  EXPECT_EQ(std::string(sim_orig_input), file("bad.vec"));

  // The shell's save query declined: no conversion, the file is still the input.
  sim_window_test::query_file_save_answer = 0;
  qls_test::write_file(file("w.vec"), kVectors);
  run_dialog({text(120, "w.vec"), focus(175), click(IDOK)});
  EXPECT_FALSE(std::filesystem::exists(file("w.scf")));
  EXPECT_EQ(std::string(sim_orig_input), file("w.vec"));
}

}  // namespace
