// The progress, clock and stop services: the meter's throttle and clamp,
// the batch progress lines, the heartbeat's yield and stop check, the
// output-file notices and the stop request.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmp_test_support.h"
#include "cmpw/cmp_meter_fine.h"

namespace {

std::uint32_t now_ms = 0;
int yields = 0;
bool stop_during_yield = false;

LRESULT supervisor(HWND, UINT message, WPARAM, LPARAM) {
  if (message == CMP_QLSM_YIELD) {
    ++yields;
    if (stop_during_yield) cmp_stop_compilation();
  }
  return 0;
}

class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_set_command_line_mode(1);
    cmp_set_time_sources([] { return now_ms; }, nullptr);
    ge_register_supervisor_callback(supervisor);
    now_ms = 100000;
    yields = 0;
    stop_during_yield = false;
    cmp_last_meter_time = cmp_last_yield_time = 0;
    cmp_reset_batch_progress();
    cmp_opt = cmp_default_opt;
    cmp_setup_boxes();
    cmp_box_active = 0;
    cmp_module_percent_done = 1;
    cmp_skip_most_yields = 0;
    cmp_stop_compile = cmp_ok_to_throw = cmp_aborted_by_user = 0;
  }
  void TearDown() override {
    cmp_set_time_sources(nullptr, nullptr);
    ge_register_supervisor_callback(nullptr);
    cmp_compile_state = 0;
  }
  // Calls the meter with the percentages, time moving by step ms before each; what batch printed.
  static std::string meter(std::initializer_list<int> percents, std::uint32_t step = 300) {
    ::testing::internal::CaptureStdout();
    for (int p : percents) {
      now_ms += step;
      mdp_AdvanceMeter(p);
    }
    return ::testing::internal::GetCapturedStdout();
  }
};

std::string progress_line(int dots, int percent) {
  char status[32];
  std::snprintf(status, sizeof status, " -- %3d%% done\n", percent);
  return "Processing " + std::string(static_cast<std::size_t>(dots), '.') + std::string(40 - dots, ' ') + status;
}

TEST_F(Progress, BatchPrintsABannerAndADotPerTenthInAFixedColumn) {
  const std::string out = meter({0, 5, 10, 20, 25});
  const std::string expected = "\n**** Compiler Netlist Extractor  ****\n\n" + progress_line(1, 0) + progress_line(2, 10) +
                               progress_line(3, 20);
  EXPECT_EQ(out, expected);
  // The status starts in the same column on every line.
  EXPECT_EQ(progress_line(1, 0).find(" -- "), progress_line(7, 60).find(" -- "));
}

TEST_F(Progress, AStageReportingOnlyTheEndPrintsNoBannerAfterAnotherEnd) {
  meter({0, 100});
  cmp_box_active = 1;
  EXPECT_EQ(meter({100}), "");
  // A new pass that starts again from 0 gets its banner.
  EXPECT_EQ(meter({0}).rfind("\n**** Database Builder  ****\n\n", 0), 0u);
}

TEST_F(Progress, FastCallsAreDroppedButTheEndsAlwaysPass) {
  meter({0});
  meter({40}, 10);  // within 250 ms of the last accepted call
  EXPECT_EQ(cmp_module_percent_done, 0);
  meter({150}, 10);
  EXPECT_EQ(cmp_module_percent_done, 100);
  meter({-3}, 10);
  EXPECT_EQ(cmp_module_percent_done, 0);
  meter({40}, 300);
  EXPECT_EQ(cmp_module_percent_done, 40);
}

// A stage that moves the meter by one percent every 40 ms: the meter takes
// a value at most every 250 ms, so most tenths go by unprinted; the fine
// meter holds at each tenth until the meter shows it, and so prints them
// all, in order, and reaches the stage's last value all the same.
TEST_F(Progress, TheFineMeterStopsOnEveryTenthSoThatBatchPrintsIt) {
  const auto printed = [](const std::string& out) {
    std::vector<int> percents;
    for (std::size_t at = out.find("% done"); at != std::string::npos; at = out.find("% done", at + 1))
      percents.push_back(std::stoi(out.substr(at - 3, 3)));
    return percents;
  };
  const auto run = [](void (*advance)(int)) {
    ::testing::internal::CaptureStdout();
    advance(0);
    for (int p = 1; p <= 45; ++p) {
      now_ms += 40;
      advance(p);
    }
    // The stage goes on without moving the meter until it is taken.
    for (int k = 0; k < 10; ++k) {
      now_ms += 40;
      advance(45);
    }
    return ::testing::internal::GetCapturedStdout();
  };
  const std::string plain = run(mdp_AdvanceMeter);
  EXPECT_LT(printed(plain).size(), 5u) << plain;
  cmp_reset_batch_progress();
  cmp_module_percent_done = 1;
  const std::string fine = run(mdp_AdvanceMeterFine);
  EXPECT_EQ(printed(fine), (std::vector<int>{0, 10, 20, 30, 40})) << fine;
  EXPECT_EQ(cmp_module_percent_done, 45);
}

TEST_F(Progress, TheWholeCompilePercentFollowsTheStagesShares) {
  // Default options: the SNF and writer boxes are hidden.
  EXPECT_EQ(cmp_box[CMP_BOX_NETEXT].start_percent, 0);
  int sum = 0;
  for (const cmp_box_rec& box : cmp_box) sum += box.span_percent;
  EXPECT_EQ(sum, 100);
  EXPECT_EQ(cmp_box[CMP_BOX_SNF].span_percent, 0);
  cmp_box_active = CMP_BOX_LOGSYN;
  meter({50});
  const cmp_box_rec& box = cmp_box[CMP_BOX_LOGSYN];
  EXPECT_EQ(cmp_total_percent_done, box.start_percent + 50 * box.span_percent / 100);
}

TEST_F(Progress, TheHeartbeatYieldsEveryHundredMillisecondsAndTakesAStopAfterTheYield) {
  mdp_AdvanceClock();
  mdp_AdvanceClock();
  EXPECT_EQ(yields, 1);
  now_ms += 101;
  mdp_AdvanceClock();
  EXPECT_EQ(yields, 2);
  // A stop pressed during the yield aborts the same call, under an armed catch point.
  cmp_compile_state = 1;
  cmp_ok_to_throw = 1;
  stop_during_yield = true;
  now_ms += 101;
  bool returned = false;
  const bool completed = eh_run_under_catch_point([&] {
    mdp_AdvanceClock();
    returned = true;
  });
  EXPECT_FALSE(completed);
  EXPECT_FALSE(returned);
  EXPECT_EQ(cmp_aborted_by_user, 1);
  // mdp_yield never stops.
  now_ms += 101;
  EXPECT_EQ(eh_run_under_catch_point([] { EXPECT_EQ(mdp_yield(7), 7); }), true);
  cmp_ok_to_throw = 0;
}

TEST_F(Progress, SkippingMostYieldsKeepsOneCallInTwoHundredFiftySix) {
  cmp_skip_most_yields = 1;
  for (int i = 0; i < 512; ++i) {
    now_ms += 101;
    mdp_AdvanceClock();
  }
  EXPECT_EQ(yields, 2);
}

TEST_F(Progress, AStopWithoutACompileOnlyMarksTheUser) {
  cmp_compile_state = 2;
  cmp_stop_compilation();
  EXPECT_EQ(cmp_stop_compile, 0);
  EXPECT_EQ(cmp_aborted_by_user, 1);
  cmp_compile_state = 1;
  cmp_stop_compilation();
  EXPECT_EQ(cmp_stop_compile, 1);
}

TEST_F(Progress, OutputFileNoticesMarkTheirBoxesIcons) {
  struct Case {
    std::function<void()> notice;
    int box;
    int icon;
  };
  cmp_opt.do_verilog_output = 1;
  cmp_opt.do_snf2edf = 1;
  cmp_opt.family = 16;
  const Case cases[] = {
      {[] { mdp_PrintCnfFile(0); }, CMP_BOX_NETEXT, 0},
      {[] { mdp_PrintSnfFile(0); }, CMP_BOX_SIMNET, 2},
      {[] { mdp_PrintEdfFile(0); }, CMP_BOX_SNF2EDF, 5},  // Verilog and EDIF
      {[] { mdp_PrintPofFile(0); }, CMP_BOX_ASM, 10},     // an SRAM object file
      {[] { mdp_PrintJedFile(); }, CMP_BOX_ASM, 9},
  };
  for (const Case& c : cases) {
    cmp_box[c.box].icon_state = 0;
    c.notice();
    EXPECT_EQ(cmp_box[c.box].icon_state, 1) << c.box;
    EXPECT_EQ(cmp_box[c.box].icon_index, c.icon) << c.box;
  }
  cmp_rpt_file_written = 0;
  mdp_PrintRptFile();
  EXPECT_EQ(cmp_rpt_file_written, 1);
  EXPECT_EQ(cmp_box[CMP_BOX_FIT].icon_state, 1);
}

TEST_F(Progress, TheStopButtonCaptionAndWidth) {
  cmp_show_stop_status_button(1);
  EXPECT_EQ(cmp_stop_window_width, 148);
  EXPECT_EQ(cmp_display_status_button, 1);
  cmp_show_stop_status_button(0);
  EXPECT_EQ(cmp_stop_window_width, 74);
  EXPECT_EQ(cmp_display_status_button, 0);
}

TEST(Boxes, TheSetUpFollowsTheOptions) {
  cmp_opt = cmp_default_opt;
  cmp_opt.do_func_snf = 1;
  cmp_setup_boxes();
  std::string shown;
  for (int b = 0; b < CMP_BOX_COUNT; ++b)
    if (cmp_box[b].shown) shown += static_cast<char>('0' + b);
  EXPECT_EQ(shown, "012");
  EXPECT_EQ(cmp_box[0].span_percent, (10 * 100 + 15) / 30);
  EXPECT_STREQ(cmp_box[CMP_BOX_SNF].text[0], "Functional");
  cmp_opt = cmp_default_opt;
  cmp_opt.do_snf2edf = cmp_opt.do_verilog_output = cmp_opt.do_vhdl_output = 1;
  cmp_setup_boxes();
  char title[128];
  cmp_box_title(CMP_BOX_SNF2EDF, title, sizeof title);
  EXPECT_STREQ(title, "VHDL+EDIF +Verilog Netlist Writer");
  cmp_opt.do_snf2edf = cmp_opt.do_verilog_output = cmp_opt.do_vhdl_output = 0;
  cmp_setup_boxes();
  EXPECT_EQ(cmp_box[CMP_BOX_SNF2EDF].shown, 0);
  cmp_box_title(CMP_BOX_SNF2EDF, title, sizeof title);
  EXPECT_STREQ(title, "");
  cmp_opt = cmp_default_opt;
  cmp_setup_boxes();
}

}  // namespace
