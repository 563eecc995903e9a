// The Compiler window on the window layer (headless) under a stand-in
// shell: its boxes painted, Start running a compile whose stage the user
// stops, a close during a compile deferred until the compile has ended, no
// compile started from inside another, the menu following the options and
// the compile state, help on the window's parts and the output-file icons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmp_window_fixture.h"

#include "hlpw/hlp.h"
#include "mw/mw_help.h"

// Help topics the window asked for (the help viewer as the test sees it).
std::vector<std::string> help_topics;
BOOL record_help(HWND, const char*, UINT command, std::uintptr_t data) {
  if (command == HELP_MULTIKEY) help_topics.emplace_back(hlp_multikey_keyword(data));
  return TRUE;
}
const hlp_viewer_call kHelpRecorded = hlp_set_viewer_call(record_help);

namespace {

using cmp_window_test::CompilerWindow;
using cmp_window_test::boxes;
using cmp_window_test::loads;

TEST_F(CompilerWindow, StartRunsTheCompileAndStopEndsItInTheRunningStage) {
  // Idle: the boxes are painted in the window.
  const RECT first = cmp_box[0].box;
  POINT at{(first.left + first.right) / 2, first.bottom - 3};
  ClientToScreen(window_, &at);
  EXPECT_NE(MwScreenPixel(at.x, at.y), RGB(255, 255, 255)) << "the first stage's box";
  int percent_seen = 0;
  fakes_.on["dbb_entry"] = [&] {
    for (int p = 0; p <= 100; p += 10) {
      mdp_AdvanceMeter(p);
      percent_seen = cmp_total_percent_done;
      EXPECT_EQ(IsWindowEnabled(cmp_start_window), FALSE) << "no Start while compiling";
      if (p == 50) command(CMP_CMD_STOP);
    }
  };
  command(CMP_CMD_START);
  EXPECT_EQ(cmp_compile_state, 2);
  EXPECT_EQ(cmp_aborted_by_user, 1);
  EXPECT_GT(percent_seen, 0) << "the meter advanced";
  EXPECT_LT(percent_seen, cmp_box[1].start_percent) << "stopped within the first stage";
  EXPECT_EQ(cmp_box[1].run_status, 0) << "the next stage never ran";
  EXPECT_EQ(IsWindowEnabled(cmp_start_window), TRUE);
  EXPECT_EQ(IsWindowEnabled(cmp_stop_window), FALSE);
}

TEST_F(CompilerWindow, ACloseDuringACompileWaitsForTheCompileToEnd) {
  bool alive_after_close = false;
  fakes_.on["dbb_entry"] = [&] {
    SendMessage(frame_, CMP_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window_));
    alive_after_close = IsWindow(window_) != 0;
    mdp_AdvanceMeter(50);
  };
  command(CMP_CMD_START);
  EXPECT_TRUE(alive_after_close) << "the window stays while the compile unwinds";
  EXPECT_FALSE(IsWindow(window_)) << "and goes when the compile has ended";
  EXPECT_EQ(cmp_compile_state, 2);
  EXPECT_EQ(cmp_destroy_window, 0);
}

TEST_F(CompilerWindow, NoCompileStartsInsideAnother) {
  int depth = 0, deepest = 0;
  fakes_.on["dbb_entry"] = [&] {
    ++depth;
    deepest = std::max(deepest, depth);
    if (depth == 1) {
      EXPECT_EQ(SendMessage(window_, CMP_QLSM_COMPILE, CMP_MODE_SAVE_AND_CHECK,
                            reinterpret_cast<LPARAM>(hrw_get_project_tree_id())),
                0);
      EXPECT_EQ(SendMessage(window_, CMP_QLSM_COMPILE, CMP_MODE_COMPILE, 0), 0);
      command(CMP_CMD_START);
      mdp_AdvanceClock();
    }
    --depth;
  };
  command(CMP_CMD_START);
  EXPECT_EQ(deepest, 1) << "a request from inside the compile started nothing";
  EXPECT_EQ(cmp_compile_state, 2);
}

TEST_F(CompilerWindow, TheMenuFollowsTheOptionsAndTheCompileState) {
  cmp_opt = cmp_default_opt;
  cmp_opt.do_timing_snf = 1;
  cmp_write_option_file(0, 1);
  cmp_set_menu(window_);
  EXPECT_TRUE(checked(16645));
  // A writer switched on switches the timing SNF extractor on; switching that
  // off switches the writers off (outside debug runs).
  command(16645);
  EXPECT_EQ(cmp_opt.do_timing_snf, 0);
  command(16658);
  EXPECT_EQ(cmp_opt.do_verilog_output, 1);
  EXPECT_EQ(cmp_opt.do_timing_snf, 1);
  command(16667);
  command(16645);
  EXPECT_EQ(cmp_opt.do_verilog_output + cmp_opt.do_snf2edf + cmp_opt.do_vhdl_output, 0);
  // The functional SNF extractor grays the other SNF items.
  command(16649);
  EXPECT_TRUE(checked(16649));
  EXPECT_TRUE(grayed(16662));
  EXPECT_TRUE(grayed(16645));
  EXPECT_TRUE(grayed(16655));
  EXPECT_FALSE(grayed(16652)) << "the EDIF reader's settings stay";
  command(16649);
  // While compiling the option items are grayed; afterwards they come back.
  bool grayed_while_compiling = false;
  fakes_.on["dbb_entry"] = [&] { grayed_while_compiling = grayed(16656) && grayed(16669) && !grayed(16652); };
  command(CMP_CMD_START);
  EXPECT_TRUE(grayed_while_compiling);
  EXPECT_FALSE(grayed(16656));
}

TEST_F(CompilerWindow, AStageSwitchedOnShowsItsBoxAtOnce) {
  cmp_opt = cmp_default_opt;
  cmp_write_option_file(0, 1);
  cmp_setup_boxes();
  // Processing > Functional SNF Extractor: three boxes across the meter,
  // each with its width, without a resize.
  command(16649);
  ASSERT_TRUE(cmp_box[CMP_BOX_SNF].shown);
  int previous_right = -1, shown = 0;
  for (const cmp_box_rec& b : cmp_box) {
    if (!b.shown) continue;
    ++shown;
    EXPECT_GT(b.box.right - b.box.left, 20) << b.text[1];
    EXPECT_GT(b.box.left, previous_right) << b.text[1] << " stands right of the box before it";
    previous_right = b.box.right;
  }
  EXPECT_EQ(shown, 3);
  EXPECT_GT(previous_right, cmp_window_percent_rect.right - 40) << "the last box ends near the meter's right end";
  command(16649);
  EXPECT_FALSE(cmp_box[CMP_BOX_SNF].shown);
  EXPECT_EQ(cmp_box[CMP_BOX_SNF].box.left, cmp_box[CMP_BOX_SNF].box.right) << "hidden again: no width";
}

TEST_F(CompilerWindow, HelpNamesThePartsAndAnOutputIconOpensItsFile) {
  help_topics.clear();
  const RECT clock = cmp_clock_rect;
  SendMessage(window_, 1032, 2, MAKELPARAM((clock.left + clock.right) / 2, (clock.top + clock.bottom) / 2));
  const RECT box = cmp_box[CMP_BOX_FIT].box;
  SendMessage(window_, 1032, 2, MAKELPARAM((box.left + box.right) / 2, box.top + 2));
  SendMessage(window_, 1032, 1, CMP_CMD_START);
  SendMessage(window_, 1032, 2, MAKELPARAM(cmp_window_percent_rect.left + 2, cmp_window_percent_rect.top + 2));
  EXPECT_EQ(help_topics, (std::vector<std::string>{"co_basic_hrgls", "co_basic_ftr", "co_basic_startbut", "co_basic_meter"}));

  // The report's icon under the fitter's box, once drawn, opens the report.
  mdp_PrintRptFile();
  UpdateWindow(window_);
  ASSERT_EQ(cmp_box[CMP_BOX_FIT].icon_state, 2);
  RECT icon{};
  ASSERT_TRUE(cmp_icon_rect(CMP_BOX_FIT, &icon));
  SendMessage(window_, WM_LBUTTONDBLCLK, 0, MAKELPARAM((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0], dir_.file("top.rpt"));
}

}  // namespace
