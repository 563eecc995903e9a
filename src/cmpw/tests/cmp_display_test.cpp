// The Compiler window's display as tables (the shares of the meter for
// every set of stages, the layout's gaps, meter and clock), and the window
// itself on the window layer (headless) under a stand-in shell: painted
// boxes, Start running a compile whose stage stops it, a close during a
// compile deferred until the compile ended, no compile started inside
// another, and the menu following the options and the compile state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmp_test_support.h"

namespace {

using cmp_test::CompilerTest;

int shown_share_sum() {
  int sum = 0;
  for (const cmp_box_rec& b : cmp_box) sum += b.shown ? b.span_percent : 0;
  return sum;
}

std::string shown_boxes() {
  std::string out;
  for (int b = 0; b < CMP_BOX_COUNT; ++b)
    if (cmp_box[b].shown) out += static_cast<char>('0' + b);
  return out;
}

class Display : public CompilerTest {
 protected:
  void TearDown() override {
    cmp_opt = cmp_default_opt;
    cmp_setup_boxes();
    CompilerTest::TearDown();
  }
  // Lays the boxes out for a client of width w and height h (no window).
  void lay_out(int w, int h) {
    cmp_window_percent_rect = RECT{5, h - 80, std::max(w - 5, 81), h - 39};
    cmp_compute_box_display(h - 100, nullptr);
  }
};

TEST_F(Display, TheSharesOfTheShownStagesAlwaysAddUpTo100) {
  struct Case {
    const char* what;
    int func_snf, linker, timing, edif, verilog, vhdl, debug;
    const char* shown;
  } cases[] = {
      {"the usual compile", 0, 0, 1, 0, 0, 0, 0, "0134568"},
      {"without the timing SNF extractor", 0, 0, 0, 0, 0, 0, 0, "013458"},
      {"with the netlist writers", 0, 0, 1, 1, 1, 1, 0, "01345678"},
      {"a functional compile", 1, 0, 1, 0, 0, 0, 0, "012"},
      {"a linked compile", 0, 1, 0, 1, 0, 0, 0, "012"},
      {"a debug run with every switch off", 0, 0, 0, 0, 0, 0, 1, ""},
  };
  for (const Case& c : cases) {
    cmp_opt = cmp_default_opt;
    cmp_opt.do_func_snf = c.func_snf;
    cmp_opt.do_snf_linker = c.linker;
    cmp_opt.do_timing_snf = c.timing;
    cmp_opt.do_snf2edf = c.edif;
    cmp_opt.do_verilog_output = c.verilog;
    cmp_opt.do_vhdl_output = c.vhdl;
    cmp_debug_flag = c.debug;
    if (c.debug) {
      cmp_opt.do_netext = cmp_opt.do_netin = cmp_opt.do_logsyn = cmp_opt.do_equations = cmp_opt.do_smp = 0;
      cmp_opt.do_ls_process = cmp_opt.do_balancer = cmp_opt.do_mpp = cmp_opt.do_fit = cmp_opt.do_asm = 0;
    }
    cmp_setup_boxes();
    lay_out(700, 300);
    EXPECT_EQ(shown_boxes(), c.shown) << c.what;
    if (!shown_boxes().empty()) {
      EXPECT_EQ(shown_share_sum(), 100) << c.what;
    }
    for (const cmp_box_rec& b : cmp_box) {
      if (b.shown) continue;
      EXPECT_EQ(b.span_percent, 0) << c.what;
      EXPECT_EQ(b.box.left, b.box.right) << c.what << ": a hidden box has no width";
    }
  }
  cmp_debug_flag = 0;
  // A functional compile: the first box takes 10 / 30 of the meter, rounded.
  cmp_opt = cmp_default_opt;
  cmp_opt.do_func_snf = 1;
  cmp_setup_boxes();
  lay_out(700, 300);
  EXPECT_EQ(cmp_box[0].span_percent, 33);
  EXPECT_EQ(cmp_box[1].start_percent, 33);
  // All three writers: the writer box's texts.
  cmp_opt = cmp_default_opt;
  cmp_opt.do_snf2edf = cmp_opt.do_verilog_output = cmp_opt.do_vhdl_output = 1;
  cmp_setup_boxes();
  EXPECT_STREQ(cmp_box[CMP_BOX_SNF2EDF].text[0], "VHDL+EDIF");
  EXPECT_STREQ(cmp_box[CMP_BOX_SNF2EDF].text[1], "+Verilog");
  EXPECT_STREQ(cmp_box[CMP_BOX_SNF2EDF].text[2], "Netlist Writer");
}

TEST_F(Display, GapsMeterAndClockFollowTheWindowAndTheShownBoxes) {
  cmp_opt = cmp_default_opt;
  cmp_setup_boxes();
  // A window narrower than the boxes: gaps of 7, the boxes shrink.
  lay_out(200, 300);
  int previous_right = -1;
  for (const cmp_box_rec& b : cmp_box) {
    if (!b.shown) continue;
    if (previous_right >= 0) {
      EXPECT_EQ(b.box.left - previous_right, 7);
    }
    previous_right = b.box.right;
  }
  // A meter narrower than 76 pixels keeps 76.
  cmp_change_window_size(nullptr, MAKELPARAM(40, 200));
  EXPECT_EQ(cmp_window_percent_rect.right - cmp_window_percent_rect.left, 76);

  lay_out(900, 300);
  auto clock_middle = [] { return (cmp_clock_rect.left + cmp_clock_rect.right) / 2; };
  const cmp_box_rec& partitioner = cmp_box[CMP_BOX_MPP];
  EXPECT_NEAR(clock_middle(), (partitioner.box.left + partitioner.box.right) / 2, 1) << "under the partitioner";
  // Without the partitioner: between the synthesizer and the fitter.
  cmp_debug_flag = 1;
  cmp_opt.do_mpp = 0;
  cmp_setup_boxes();
  lay_out(900, 300);
  EXPECT_NEAR(clock_middle(), (cmp_box[CMP_BOX_LOGSYN].box.left + cmp_box[CMP_BOX_FIT].box.right) / 2, 1);
  // Boxes 3 to 8 hidden: the middle of the meter's width.
  cmp_debug_flag = 0;
  cmp_opt = cmp_default_opt;
  cmp_opt.do_func_snf = 1;
  cmp_setup_boxes();
  lay_out(900, 300);
  EXPECT_NEAR(clock_middle(), (cmp_window_percent_rect.right - cmp_window_percent_rect.left) / 2, 1);
}

}  // namespace
