// The compilation settings and times page appended to the report file, and
// the compile-time table inside it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cmp_test_support.h"
#include "genlib/ge_alloc.h"

namespace {

using cmp_test::CompilerTest;

// Tests set options through ge_put_prj_cfg or directly in cmp_opt, then call page(), which runs
// the writer on a scratch report and hands back the whole text for comparison. The options live in
// globals, so the order of these steps matters.
class ReportPage : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    // Starting from the default table and replacing one entry leaves every other service as the
    // base program has it.
    cmp_service_table s = cmp_default_services();
    s.drc_get_rule_string = drc_get_rule_string;
    cmp_set_services(s);
  }
  // Writes the page after "first page\n"; its title line, which names the
  // scratch report, is checked and then shown as "<title>".
  std::string page() {
    const std::string path = dir_.file("top.rpt");
    // Rewriting the file on each call keeps a loop of page() calls from finding an earlier
    // iteration's settings page.
    qls_test::write_file(path, "first page\n");
    cmp_rpt_write_comp_opts(path.c_str());
    std::string text = qls_test::read_file(path);
    char title[256];
    // "Project Information" fills the 19 columns exactly and the path is right-aligned in the next
    // 59, so the line is 78 wide unless the path is longer.
    std::snprintf(title, sizeof title, "%-19s%59s\n", "Project Information", path.c_str());
    const std::size_t at = text.find(title);
    EXPECT_NE(at, std::string::npos) << text;
    // EXPECT_NE does not end the function, and replace() at npos would throw, so the position is
    // tested again here.
    if (at != std::string::npos) text.replace(at, std::strlen(title), "<title>\n");
    return text;
  }
  void set_times() {
    // The clean-up has to come first, or it would wipe the times set below.
    cmp_timer_cleanup();
    cmp_box[CMP_BOX_NETEXT].time = 2;
    cmp_box[CMP_BOX_NETIN].time = 1;
    cmp_box[CMP_BOX_LOGSYN].time = 75;
    cmp_box[CMP_BOX_FIT].time = 3725;
    cmp_vetter_proc_time = 4;
    // The total is stored, not added up here: 2 + 1 + 75 + 3725 + 4 = 3807 seconds, the five times
    // above.
    cmp_tot_time_elapsed = 3807;
  }
};

TEST_F(ReportPage, IsTheGoldenPage) {
  ge_put_prj_cfg("DO_DRC", "ON");
  ge_put_prj_cfg("DRC_RULE", "MPLD");
  ge_put_prj_cfg("COMPILER_VERILOG_OUTPUT", "ON");
  cmp_read_option_file();
  // These fields are set after the option file is read, so that reading it cannot replace them.
  cmp_use_mls = 0;
  cmp_opt.has_timing_requirements = 1;
  std::snprintf(cmp_opt.default_tpd, sizeof cmp_opt.default_tpd, "25ns");
  std::snprintf(cmp_opt.default_fmax, sizeof cmp_opt.default_fmax, "40MHz");
  set_times();
  ge_cmp_maxmem = 1234567;
  const std::string golden = qls_test::source_dir() + "/src/cmpw/tests/data/settings_page.rpt";
  EXPECT_EQ(page(), qls_test::read_file(golden));
}

TEST_F(ReportPage, WithoutVetterOrTimingRequirements) {
  cmp_read_option_file();
  cmp_opt.has_timing_requirements = 0;
  // With the timers cleared no stage has a time to show, which leaves the table with its rule and
  // a zero total.
  cmp_timer_cleanup();
  const std::string text = page();
  EXPECT_NE(text.find("Vetter                                    = off\n\nLogic Synthesis:"), std::string::npos) << text;
  EXPECT_EQ(text.find("Rules"), std::string::npos);
  EXPECT_NE(text.find("Default Timing Specifications: None\n"), std::string::npos) << text;
  // No stage ran: only the total.
  EXPECT_NE(text.find("Compilation Times\n-----------------\n\n   --------------------------             --------\n"
                      "   Total Time                             00:00:00\n"),
            std::string::npos)
      << text;
}

TEST_F(ReportPage, PeakMemoryInKilobytes) {
  cmp_read_option_file();
  // Bytes are divided by 1024 and the fraction dropped: 1023999 is one byte short of 1000K and
  // shows 999K, and 1234567 / 1024 = 1205.6 shows 1,205K. The comma appears from 1000K on.
  const struct {
    long bytes;
    const char* shown;
  } cases[] = {{999 * 1024, "999K"}, {1000 * 1024, "1,000K"}, {1023999, "999K"}, {1234567, "1,205K"},
               {0, "0K"}};
  for (const auto& c : cases) {
    ge_cmp_maxmem = c.bytes;
    const std::string text = page();
    const std::string line = "Peak memory allocated during compilation  = " + std::string(c.shown) + "\n";
    EXPECT_NE(text.find(line), std::string::npos) << c.bytes << "\n" << text;
  }
}

TEST_F(ReportPage, ALookUpTableFamilyNamesTheSettingsForAShorterDepth) {
  cmp_read_option_file();
  constexpr const char* kLabel = "      Shorter Look-Up-Table Depth         = ";
  // Families 6 and 16 get the line and family 1 does not. With optimize already at 10, the advice
  // to set it to 10 is left out and only the style remains.
  const struct {
    int family, optimize;
    const char* value;  // nullptr: no line
  } cases[] = {
      {6, 5, "Optimize = 10, or style FAST (carry and cascade chains)"},
      {6, 0, "Optimize = 10, or style FAST (carry and cascade chains)"},
      {6, 10, "style FAST (carry and cascade chains)"},
      {16, 9, "Optimize = 10, or style FAST (carry and cascade chains)"},
      {1, 5, nullptr},
  };
  for (const auto& c : cases) {
    cmp_opt.family = c.family;
    // The expected "Optimize = 5" line below is the same for every value set here, so that line
    // does not follow this field.
    cmp_opt.optimize_for_speed = c.optimize;
    const std::string text = page();
    const std::size_t at = text.find(kLabel);
    if (c.value == nullptr) {
      EXPECT_EQ(at, std::string::npos) << c.family << "\n" << text;
      continue;
    }
    // The line closes the other settings, after the optimize setting.
    EXPECT_NE(text.find("Optimize                            = 5\n" + std::string(kLabel) + c.value + "\n\n"),
              std::string::npos)
        << c.family << " " << c.optimize << "\n"
        << text;
  }
}

TEST_F(ReportPage, AReportThatCannotBeOpenedIsLeftAlone) {
  // The path passed in comes back even when nothing could be written, so the result does not tell
  // success from failure.
  EXPECT_EQ(cmp_rpt_write_comp_opts(""), std::string(""));
  const std::string missing = dir_.file("no/such/dir/top.rpt");
  EXPECT_EQ(cmp_rpt_write_comp_opts(missing.c_str()), missing);
  EXPECT_FALSE(qls_test::file_exists(missing));
}

TEST(CompileTimes, TimeStringsAndTimerArithmetic) {
  char text[32];
  cmp_make_time_string(0, text);
  EXPECT_STREQ(text, "00:00:00");
  cmp_make_time_string(3725, text);
  EXPECT_STREQ(text, "01:02:05");
  // Hours are neither wrapped at 24 nor cut to two digits: 360001 seconds is 100 hours and 1
  // second.
  cmp_make_time_string(100 * 3600 + 1, text);
  EXPECT_STREQ(text, "100:00:01");
  // Whole seconds: an interval counts the second boundaries it crosses.
  static std::int64_t now = 0;
  // Being static, now can be read by the lambda without a capture, and each assignment below moves
  // the clock the timers see.
  cmp_set_time_sources(nullptr, [] { return now; });
  cmp_timer_cleanup();
  cmp_box_active = 3;
  now = 10;
  cmp_start_timer(0);
  now = 11;
  cmp_stop_timer(0);
  // This second interval starts and ends at 11 and adds nothing, so the total stays at the 11 - 10
  // = 1 second of the first.
  cmp_start_timer(0);
  cmp_stop_timer(1);
  EXPECT_EQ(cmp_box[3].time, 1);
  EXPECT_EQ(cmp_vetter_proc_time, 0);
  EXPECT_EQ(cmp_optimize_snf_proc_time, -1);
  EXPECT_EQ(cmp_tot_time_elapsed, 1);
  // The time sources, timers and active box are globals that outlive this test, so they are put
  // back for the tests that follow.
  cmp_set_time_sources(nullptr, nullptr);
  cmp_timer_cleanup();
  cmp_box_active = 0;
}

}  // namespace
