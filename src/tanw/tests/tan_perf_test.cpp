// Registered performance: clock sources through gates, clock widths,
// polarity checks, the path lists' filing rules and the instance dump.

#include "tan_test_support.h"

namespace {

class TanPerf : public tan_test::TanTest {
 protected:
  // Looks names up through the loaded netlist, so the tests call it between sna_begin_read and
  // sna_end_read.
  std::uint32_t node(const char* name) { return sna_find_node(0, name, tan_snf_handle); }
};

// Registers clocked through an inverter, a filter and gates tied to constants.
const char* const kClocks =
    "netlist timing\n"
    "input clk en d\n"
    "not nclk = clk delay 1\n"
    "and gclk = vcc clk delay 1\n"
    "or oclk = clk gnd delay 1\n"
    "and eclk = clk en delay 1\n"
    "filter fclk = clk delay 0 100 100\n"
    "dff r1 = d clk vcc vcc | a1 a2 a3 a4 delay 20 15 5 0 0 10\n"
    "dff r2 = r1 nclk vcc vcc | b1 b2 b3 b4 delay 20 15 5 0 0 10\n"
    "dff r3 = r1 gclk vcc vcc | c1 c2 c3 c4 delay 20 15 5 0 0 10\n"
    "dff r4 = r1 eclk vcc vcc | d1 d2 d3 d4 delay 20 15 5 0 0 10\n"
    "dff r5 = r1 fclk vcc vcc | e1 e2 e3 e4 delay 20 15 5 0 0 10\n"
    "dff r6 = r1 oclk vcc vcc | f1 f2 f3 f4 delay 20 15 5 0 0 10\n";

// Calls the clock search directly, without a run, so the test itself opens the read session and
// clears the per-node data first.
TEST_F(TanPerf, ClockSourcesAndWidths) {
  netlist(kClocks);
  open(REGISTERED_PERFORMANCE);
  sna_begin_read(tan_snf_handle);
  tan_clear_node_data();
  // The inverter gives r2 the source clk with inverted 1. An AND with vcc (r3) or an OR with gnd
  // (r6) passes clk on, so the search goes through to the pin. The AND for r4 has two live inputs,
  // so the search ends at the gate itself, eclk.
  struct Case {
    const char* reg;
    const char* source;
    int inverted;
  } cases[] = {{"r1", "clk", 0}, {"r2", "clk", 1}, {"r3", "clk", 0}, {"r4", "eclk", 0}, {"r6", "clk", 0}};
  for (const Case& c : cases) {
    // Neither legal answer is -1, so a search that leaves the flag unset fails the check.
    int inverted = -1;
    const std::uint32_t source = tan_find_clock_source_node(tan_driver(node(c.reg)), 0, &inverted);
    EXPECT_EQ(tan_display_name(source), c.source) << c.reg;
    EXPECT_EQ(inverted, c.inverted) << c.reg;
  }
  // The figure comes back raised where a filter feeds the clock and unchanged otherwise: 55
  // becomes 200 for r5 but stays 55 for r1.
  EXPECT_EQ(tan_check_clock_width(node("r5"), 55), 200);
  EXPECT_EQ(tan_check_clock_width(node("r1"), 55), 55);
  sna_end_read(tan_snf_handle);
}

// Both polarities of one clock give W 45/7; the gated register files its
// path under both the clock pin and the enable.
TEST_F(TanPerf, PolaritiesAndGatedClocks) {
  netlist(kClocks);
  open(REGISTERED_PERFORMANCE);
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(count("not all clocked by the same clock"), 1);
  std::vector<std::string> clocks;
  for (const auto& c : tan_clocks) clocks.push_back(c.name);
  EXPECT_EQ(clocks, (std::vector<std::string>{"clk"}));  // r1 is clocked by clk alone
  const auto& paths = tan_clocks[0].paths;
  // One path runs from r1 to each of r2 to r6. The way from pin d to r1 starts at no register and
  // isn't filed.
  ASSERT_EQ(paths.size(), 5u);
  // The slowest path heads the list, so its figure is also the overall result in tan_perf_delay.
  EXPECT_EQ(paths[0].destination, "r5");  // raised to the filter's 20.0ns
  EXPECT_EQ(paths[0].figure, 200);
  EXPECT_EQ(tan_perf_delay, 200);
}

// Here the gated register r1 is the source of the path and r2, on plain clk, the destination. The
// one path is filed under clk and en, while in the test above, where only the destination is
// gated, en gets no entry.
TEST_F(TanPerf, GatedClockFilesUnderBothPins) {
  netlist("netlist timing\ninput clk en d\nand eclk = clk en delay 1\n"
          "dff r1 = d eclk vcc vcc | a1 a2 a3 a4 delay 20 15 5 0 0 10\n"
          "dff r2 = r1 clk vcc vcc | b1 b2 b3 b4 delay 20 15 5 0 0 10\n");
  open(REGISTERED_PERFORMANCE);
  ASSERT_EQ(run(), 1);
  std::vector<std::string> clocks;
  for (const auto& c : tan_clocks) clocks.push_back(c.name);
  EXPECT_EQ(clocks, (std::vector<std::string>{"clk", "en"}));
}

// The only data path starts at a pin. The run still succeeds, fills in a figure and says in a
// message that there was no register pair.
TEST_F(TanPerf, NoRegisterPathUsesTheRegistersOwnTimes) {
  netlist("netlist timing\ninput clk d\ndff r1 = d clk vcc vcc | a1 a2 a3 a4 delay 20 15 5 0 0 10\n");
  open(REGISTERED_PERFORMANCE);
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(tan_perf_delay, 20);
  EXPECT_EQ(count("No register-to-register path"), 1);
}

// Filing rules: the count keeps the largest figures, a new path goes before
// an equal old one; the frequency rule keeps only slower paths.
TEST_F(TanPerf, PathListMerging) {
  // Every item gets the same destination "d", so source and figure are enough to tell the results
  // apart.
  auto paths = [](std::initializer_list<std::pair<const char*, int>> items) {
    std::vector<tan_delay_name> list;
    for (const auto& [name, figure] : items) list.push_back({name, "d", figure});
    return list;
  };
  auto names = [](const std::vector<tan_delay_name>& list) {
    std::string text;
    for (const auto& p : list) text += p.source + std::to_string(p.figure) + " ";
    return text;
  };
  // Rule 0 limits by count. Merged by figure the lists read a90 x50 b50 y20 c10, and the limit of
  // 3 cuts off the last two.
  tan_list_what = 0;
  tan_list_path_count = 3;
  EXPECT_EQ(names(tan_merge_delay_name_list(paths({{"a", 90}, {"b", 50}, {"c", 10}}), paths({{"x", 50}, {"y", 20}}))),
            "a90 x50 b50 ");
  // Rule 1 limits by figure, and the bound itself is excluded: b at exactly 40 goes, as does y at
  // 30.
  tan_list_what = 1;
  tan_list_path_frequency = 40;
  EXPECT_EQ(names(tan_merge_delay_name_list(paths({{"a", 90}, {"b", 40}}), paths({{"x", 60}, {"y", 30}}))), "a90 x60 ");
  // These settings are globals that outlive the test. The checks above are EXPECTs, so a failure
  // still reaches this reset.
  tan_list_what = 0;
  tan_list_path_count = 10;
  tan_list_path_frequency = 1000;
}

TEST_F(TanPerf, InstanceFrequencyDump) {
  // The registers have no delay, so the gates alone set the figures: 200 is 20.0ns or 50.00MHz for
  // unit3, 166 is 16.6ns or 60.24MHz for unit7, and their average is 55.12MHz.
  netlist("netlist timing\ninput clk d\n"
          "dff s3 = d clk vcc vcc | a1 a2 a3 a4 delay 0 0 0 0 0 0\n"
          "not ~n3 = s3 delay 200\n"
          "dff top:unit3|r = ~n3 clk vcc vcc | b1 b2 b3 b4 delay 0 0 0 0 0 0\n"
          "dff s7 = d clk vcc vcc | c1 c2 c3 c4 delay 0 0 0 0 0 0\n"
          "not ~n7 = s7 delay 166\n"
          "dff top:unit7|r = ~n7 clk vcc vcc | d1 d2 d3 d4 delay 0 0 0 0 0 0\n");
  // Set before the analyzer opens; the fixture's destructor removes the key again.
  ge_put_cfg("TAN_WRITE_PREPCO_DATA", "On");
  open(REGISTERED_PERFORMANCE);
  ASSERT_EQ(run(), 1);
  const std::string text = qls_test::read_file(file("top.tpr"));
  EXPECT_TRUE(tan_test::contains(text, "The average instance to instance frequency is 55.12MHz\n\n")) << text;
  EXPECT_TRUE(tan_test::contains(text, "The fastest instance to instance frequency is 60.24MHz\nFrom s7 to top:unit7|r\n\n")) << text;
  EXPECT_TRUE(tan_test::contains(text, "The frequency of instance 3 is 50.00MHz\n")) << text;
}

}  // namespace
