// The violation checks on small netlists: glitches, set-up and hold times,
// preset and clear together, contention on wired nodes and oscillations,
// each reported with its time and node; and what becomes of a zero-delay
// oscillation.

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "simw/sim_internal.h"
#include "simw/tests/sim_test_support.h"

namespace {

using namespace sim_test;

class ChecksTest : public SimTest {};

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(ChecksTest, GlitchesUpToTheIntervalAreReportedNeverAtTimeZero) {
  netlist("input a\noutput y\nnot y = a delay 10\n");
  // A change at time 0, then pulses of 1.0, 2.0 and 2.1 ns on a.
  stimuli(1000, {{"a", SCA_INPUT, {{0, 1}, {100, 0}, {10, 1}, {90, 0}, {20, 1}, {80, 0}, {21, 1}, {679, 0}}},
                 {"y", SCA_OUTPUT, {}}});
  start();
  ASSERT_EQ(sim_set_glitch_detection(1, "2.0ns"), 1);
  EXPECT_EQ(run(), SIM_OK);
  const std::vector<std::string> glitches = with(messages(), "WSIM25");
  ASSERT_EQ(glitches.size(), 4u) << "a and y, for the pulses of 1.0 and 2.0 ns only";
  EXPECT_TRUE(contains(glitches[0], "Glitch at time 11.0ns on node a")) << glitches[0];
  EXPECT_TRUE(contains(glitches[1], "Glitch at time 12.0ns on node y")) << glitches[1];
  EXPECT_TRUE(contains(glitches[2], "Glitch at time 22.0ns on node a")) << glitches[2];
  EXPECT_TRUE(contains(glitches[3], "Glitch at time 23.0ns on node y")) << glitches[3];
}

// Three unnamed delays of a side by side, each read by a NOT of its own,
// are taken as one delay and one node.  A pulse of 1.0 ns on a is a
// glitch of each delay's output 20 ns later, named by its reader, and every
// output changes, as when each delay runs alone (its model, nothing shared).
TEST_F(ChecksTest, SharedDelaysAreEachCountedInCoverageAndNamedInGlitches) {
  netlist(
      "input a\noutput y\ndelay ~d1 = a delay 200\ndelay ~d2 = a delay 200\ndelay ~d3 = a delay 200\n"
      "not n1 = ~d1 delay 50\nnot n2 = ~d2 delay 50\nnot n3 = ~d3 delay 50\nor y = n1 n2 n3 delay 10\n");
  std::vector<std::string> glitches[2], coverage[2];
  std::size_t shared[2] = {};
  for (int models = 0; models < 2; ++models) {
    std::filesystem::remove(file("top.hst"));
    stimuli(2000, {{"a", SCA_INPUT, {{1000, 0}, {10, 1}, {990, 0}}}, {"y", SCA_OUTPUT, {}}});
    start();
    ASSERT_EQ(sim_set_glitch_detection(1, "2.0ns"), 1);
    sim_models_only = models;
    const std::size_t before = with(messages(), "WSIM25").size();
    EXPECT_EQ(run(), SIM_OK);
    sim_models_only = 0;
    shared[models] = sim_shared_device_count();
    const std::vector<std::string> all = with(messages(), "WSIM25");
    glitches[models].assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    for (const std::string& line : split_lines(history()))
      if (contains(line, "Simulation coverage")) coverage[models].push_back(line);
    sim_terminate();
  }
  EXPECT_EQ(shared[0], 2u) << "two of the three delays leave a's fan-out";
  EXPECT_EQ(shared[1], 0u);
  EXPECT_EQ(glitches[0], glitches[1]);
  EXPECT_EQ(coverage[0], coverage[1]);
  ASSERT_EQ(coverage[0].size(), 1u);
  EXPECT_TRUE(contains(coverage[0][0], "Simulation coverage: 100 percent")) << coverage[0][0];
  for (const char* name : {"n1", "n2", "n3"}) {
    const std::string part = std::string("Glitch at time 121.0ns on node ") + name;
    EXPECT_EQ(std::count_if(glitches[0].begin(), glitches[0].end(),
                            [&](const std::string& g) { return contains(g, part); }),
              1)
        << part;
  }
}

// A compile writes the design's netlist anew while the Simulator holds it
// with shared delays: another handle on the same file empties the netlist
// (every handle's data spaces cut to one block) and ends its edit.  What the
// Simulator does on the change notice drops what it held of the old records
// and loads the netlist again: nothing is read or written through the
// records that went (the sanitizer's use-after-free), and a run works on
// the netlist loaded anew.
TEST_F(ChecksTest, ANetlistEmptiedUnderSharedDelaysIsLoadedAgainWithoutItsOldRecords) {
  // Enough gates before the delays that their records lie past the data
  // spaces' first block, which the emptying frees.
  std::string gates;
  for (int g = 0; g < 1500; ++g) gates += "not g" + std::to_string(g) + " = a delay 5\n";
  netlist("input a\noutput y\n" + gates +
          "delay ~d1 = a delay 200\ndelay ~d2 = a delay 200\ndelay ~d3 = a delay 200\n"
          "not n1 = ~d1 delay 50\nnot n2 = ~d2 delay 50\nnot n3 = ~d3 delay 50\nor y = n1 n2 n3 delay 10\n");
  stimuli(2000, {{"a", SCA_INPUT, {{1000, 0}, {10, 1}, {990, 0}}}, {"y", SCA_OUTPUT, {}}});
  start();
  ASSERT_EQ(run(), SIM_OK);
  const std::string before = text(output("y"));
  ASSERT_EQ(sim_shared_device_count(), 2u);
  sna_handle other = SNA_NO_HANDLE;
  ASSERT_EQ(sna_load_snf(file("top.snf").c_str(), 0, 0, &other, nullptr), SNA_OK);
  ASSERT_EQ(sna_begin_read(other), SNA_OK);
  ASSERT_EQ(sna_begin_edit(other), SNA_OK);
  ASSERT_EQ(sna_clear_snf(other), SNA_OK);
  ASSERT_EQ(sna_end_edit(other), SNA_OK);
  EXPECT_EQ(sna_end_read(other), SNA_OK);
  EXPECT_EQ(sna_unload_snf(other), 1);
  // The window's answer to the change notice.
  sim_drop_replaced_netlist();
  EXPECT_EQ(sim_change_netlists(1), SIM_OK);
  EXPECT_EQ(sim_shared_device_count(), 0u);
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_EQ(text(output("y")), before);
  sim_terminate();
}

// A clock read by flip-flops alone: a pass of its one event evaluates them
// straight from its fan-out, in the order the active list would take them,
// so their copies' events, and the glitches a short clock pulse gives them,
// come in the models' order.
TEST_F(ChecksTest, TheFlipFlopsOfOneClockNameTheirCopiesGlitchesInTheModelsOrder) {
  netlist(
      "input d clk\noutput q1 q2 q3\n"
      "dff q1 = d clk vcc vcc | q1~d q1~clk q1~clrn q1~prn delay 10 0 0 0 0 30\n"
      "dff q2 = q1 clk vcc vcc | q2~d q2~clk q2~clrn q2~prn delay 10 0 0 0 0 30\n"
      "dff q3 = q2 clk vcc vcc | q3~d q3~clk q3~clrn q3~prn delay 10 0 0 0 0 30\n");
  std::vector<std::string> glitches[2];
  for (int models = 0; models < 2; ++models) {
    // D high from 50 ns; clock edges at 100, 200 and 300 ns, then a 0.5 ns
    // pulse at 400 ns.
    stimuli(6000, {{"d", SCA_INPUT, steps(0, {500}, 6000)},
                   {"clk", SCA_INPUT, steps(0, {1000, 1500, 2000, 2500, 3000, 3500, 4000, 4005}, 6000)},
                   {"q1", SCA_OUTPUT, {}},
                   {"q2", SCA_OUTPUT, {}},
                   {"q3", SCA_OUTPUT, {}}});
    start();
    ASSERT_EQ(sim_set_glitch_detection(1, "2.0ns"), 1);
    sim_models_only = models;
    const std::size_t before = with(messages(), "WSIM25").size();
    EXPECT_EQ(run(), SIM_OK);
    sim_models_only = 0;
    const std::vector<std::string> all = with(messages(), "WSIM25");
    glitches[models].assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    sim_terminate();
  }
  EXPECT_EQ(glitches[0], glitches[1]);
  ASSERT_EQ(glitches[0].size(), 4u) << ::testing::PrintToString(glitches[0]);
  EXPECT_TRUE(contains(glitches[0][0], "Glitch at time 400.5ns on node clk")) << glitches[0][0];
  for (int k = 1; k <= 3; ++k) {
    const std::string part = "Glitch at time 401.5ns on node q" + std::to_string(k) + "~clk";
    EXPECT_TRUE(contains(glitches[0][static_cast<std::size_t>(k)], part)) << part;
  }
}

// A DFF with set-up time 2.0 ns and hold time 0.8 ns clocked every 20 ns.
constexpr const char* kRegister =
    "input d clk clrn prn\noutput q\n"
    "dff q = d clk clrn prn | q~d q~clk q~clrn q~prn delay 0 20 8 0 0 30\n";

TEST_F(ChecksTest, SetUpAndHoldViolationsNameTheirTimeAndRegister) {
  const struct {
    const char* what;
    int prn;
    std::vector<std::string> reports;
  } cases[] = {
      {"preset inactive",
       1,
       {"WSIM35", "Set-up time violation at time 30.0ns on node q", "WSIM36",
        "Hold time violation at time 50.5ns on node q"}},
      {"preset held at 0", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    netlist(kRegister);
    // d changes 1.5 ns before the edge at 30 ns and 0.5 ns after the one at 50 ns.
    stimuli(1000, {{"d", SCA_INPUT, steps(0, {285, 505}, 1000)},
                   {"clk", SCA_INPUT, clock(100, 1000)},
                   {"clrn", SCA_INPUT, {{1000, 1}}},
                   {"prn", SCA_INPUT, {{1000, c.prn}}},
                   {"q", SCA_OUTPUT, {}}});
    const std::size_t before = messages().size();
    start();
    sim_set_setup_hold_detection(1);
    EXPECT_EQ(run(), SIM_OK);
    const std::vector<std::string> all = messages();
    const std::vector<std::string> now(all.begin() + static_cast<long>(before), all.end());
    std::vector<std::string> reports = with(now, "WSIM35");
    for (const std::string& h : with(now, "WSIM36")) reports.push_back(h);
    ASSERT_EQ(reports.size(), c.reports.size() / 2);
    for (std::size_t i = 0; i < reports.size(); ++i)
      EXPECT_TRUE(contains(reports[i], c.reports[2 * i + 1])) << reports[i];
    sim_terminate();
  }
}

TEST_F(ChecksTest, PresetAndClearTogetherGiveXAndAreReported) {
  netlist(kRegister);
  stimuli(1000, {{"d", SCA_INPUT, {{1000, 1}}},
                 {"clk", SCA_INPUT, {{1000, 0}}},
                 {"clrn", SCA_INPUT, steps(1, {400, 600}, 1000)},
                 {"prn", SCA_INPUT, steps(1, {400, 600}, 1000)},
                 {"q", SCA_OUTPUT, {}}});
  start();
  EXPECT_EQ(run(), SIM_OK);
  const std::vector<std::string> reports = with(messages(), "WSIM37");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(contains(reports[0], "Preset and clear both active at time 40.0ns on node q")) << reports[0];
  // Released together, they leave Q unknown until the next clock edge.
  EXPECT_EQ(text(output("q")), "0@0 X@430");
}

TEST_F(ChecksTest, ContentionIsReportedOnceTheRunIsPrepared) {
  netlist("input a b\noutput w\nwand w = a b delay 10\n");
  // 0 against 1 from the start, then Z against 1 (no contention), then 0 against 1 again.
  stimuli(1000, {{"a", SCA_INPUT, {{200, 0}, {300, 3}, {500, 0}}},
                 {"b", SCA_INPUT, {{1000, 1}}},
                 {"w", SCA_OUTPUT, {}}});
  start();
  EXPECT_EQ(run(), SIM_OK);
  const std::vector<std::string> reports = with(messages(), "WSIM38");
  ASSERT_EQ(reports.size(), 2u) << "once when the run is prepared, once at 50 ns; never while settling";
  EXPECT_TRUE(contains(reports[0], "Contention at time 0.0ns on wired node w")) << reports[0];
  EXPECT_TRUE(contains(reports[1], "Contention at time 50.0ns on wired node w")) << reports[1];
  EXPECT_EQ(text(output("w")), "X@0 1@210 X@510");
}

TEST_F(ChecksTest, OscillationsNameOneNodeOrSeveral) {
  // osc toggles every 1.0 ns; b and c follow it 0.5 ns later, in one pass.
  netlist(
      "input en\noutput b c\nburied osc\nnand osc = en osc delay 10\nwire b = osc delay 5\nwire c = osc "
      "delay 5\n");
  stimuli(100, {{"en", SCA_INPUT, steps(0, {20}, 100)}, {"b", SCA_OUTPUT, {}}, {"c", SCA_OUTPUT, {}}});
  start();
  ASSERT_EQ(sim_set_oscillation_detection(1, "5.0ns"), 1);
  EXPECT_EQ(run(), SIM_OK);
  const std::vector<std::string> reports = with(messages(), "WSIM26");
  ASSERT_FALSE(reports.empty());
  EXPECT_TRUE(contains(reports.front(), "Oscillation at time 7.0ns on node osc")) << reports.front();
  EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                          [](const std::string& r) { return contains(r, "at time 7.5ns on nodes c, b"); }));
}

TEST_F(ChecksTest, AnOscillationIsCountedAgainOnceTheIntervalAfterEachInputChangeHasPassed) {
  // osc toggles every 1.0 ns from 3.0 ns to the end, b 0.5 ns after it; a,
  // read by a wire alone, changes every 10 ns, thousands of times, so that
  // its changes are refilled many times among the others' events.  Each
  // time point of osc or b at least 5.0 ns after the last change of an input
  // counts an oscillation: five of each in every 10 ns of a.  An event of osc
  // or b taken for an input's would restart the interval and count fewer.
  netlist(
      "input en a\noutput b z\nburied osc\nnand osc = en osc delay 10\nwire b = osc delay 5\n"
      "wire z = a delay 3\n");
  constexpr sim_time kEnd = 300000, kHalf = 100;
  stimuli(kEnd, {{"en", SCA_INPUT, steps(0, {20}, kEnd)},
                 {"a", SCA_INPUT, clock(kHalf, kEnd)},
                 {"b", SCA_OUTPUT, {}},
                 {"z", SCA_OUTPUT, {}}});
  start();
  ASSERT_EQ(sim_set_oscillation_detection(1, "5.0ns"), 1);
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_GT(kEnd / kHalf, 2 * static_cast<sim_time>(sim_inputs_per_channel)) << "several refills";
  const std::vector<std::string> found = with(messages(), "oscillations were found in all");
  ASSERT_EQ(found.size(), 1u);
  const std::size_t words = found[0].find(" oscillations were found");
  const std::size_t number = found[0].find_last_not_of("0123456789", words - 1) + 1;
  ASSERT_LT(number, words) << found[0];
  EXPECT_GE(std::stol(found[0].substr(number, words - number)), 10 * (kEnd / kHalf - 1)) << found[0];
  EXPECT_EQ(with(messages(), "WSIM26").size(), 2u) << "osc and b, each reported once";
}

TEST_F(ChecksTest, AZeroDelayOscillationDropsOnlyItsTimePoint) {
  // y = !(en & y) with no delay oscillates while en is 1; en falls again at 20 ns.
  netlist("input en\noutput y z\nnand y = en y\nwire z = en delay 10\n");
  stimuli(400, {{"en", SCA_INPUT, steps(0, {100, 200}, 400)}, {"y", SCA_OUTPUT, {}}, {"z", SCA_OUTPUT, {}}});
  start();
  EXPECT_EQ(run(), SIM_OK);
  const std::vector<std::string> reports = with(messages(), "WSIM26");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(contains(reports[0], "Oscillation at time 10.0ns on node y")) << reports[0];
  // The node goes to X; the later stimuli are still simulated.
  EXPECT_EQ(text(output("y")), "1@0 X@100 1@200");
  EXPECT_EQ(text(output("z")), "0@0 1@110 0@210");
}

// en 0/1/0/1 at 0/100/200/300 ns: y oscillates while en is 1.  The loop is
// one NAND, or an AND and a NOT read through a wire: when the time point is
// dropped only part of the loop has events, and the rest must go unknown
// with it, or y, left X, is never driven again once the loop settles.
class FunctionalOscillation : public SimTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FunctionalOscillation, AsksWhetherToGoOnAndLeavesTheLoopUnknown) {
  netlist(std::string("netlist functional\ninput en\noutput y\n") + GetParam());
  stimuli(400, {{"en", SCA_INPUT, steps(0, {100, 200, 300}, 400)}, {"y", SCA_OUTPUT, {}}});
  start();
  shell_.rec.box_answer = IDNO;
  EXPECT_EQ(run(), SIM_OK);
  // The question is a box (its help name is not shown); No drops the time
  // point, its nodes unknown as a timing run leaves them, and y is 1 again
  // while en is 0.  The loop oscillates twice and is warned about once; the
  // run's end counts both.
  EXPECT_EQ(with(messages(), "The circuit oscillates at time 10.0ns").size(), 1u);
  EXPECT_EQ(with(messages(), "WSIM26").size(), 1u);
  EXPECT_EQ(with(messages(), "2 oscillations were found in all").size(), 1u);
  EXPECT_EQ(text(output("y")), "1@0 X@100 1@200 X@300");
}

INSTANTIATE_TEST_SUITE_P(Loops, FunctionalOscillation,
                         ::testing::Values("nand y = en y\n",
                                           "buried a n\nand a = en n\nnot n = a\nwire y = n\n"));

}  // namespace
