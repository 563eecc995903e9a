// The converter's checks of a drawing, located at the nodes and times
// concerned, and what a failed or stopped conversion leaves: no netlist of
// its own, no temporary file, no symbol.

#include <sys/stat.h>
#include <utime.h>

#include "cmpw/cmp_internal.h"
#include "cmpw/cmp_sequencer.h"
#include "wfp_support.h"

namespace {

using wfp_test::clock_levels;
using wfp_test::comb;
using wfp_test::Design;
using wfp_test::input;
using wfp_test::machine;
using wfp_test::reg;
using wfp_test::Wfp;

// y must be both 0 and 1 for a = 1.
Design conflicting(const char* name = "y") {
  Design d;
  d.end = 40;
  d.channels = {input("a", {{0, "0"}, {10, "1"}, {20, "0"}, {30, "1"}}),
                comb(name, {{0, "0"}, {10, "1"}, {20, "0"}})};
  return d;
}

TEST_F(Wfp, AMissingClockIsReportedAndTheTablesAreNotChecked) {
  Design d = conflicting();
  d.channels.push_back(reg("q", {{0, "0"}}, ""));
  convert(d);
  EXPECT_EQ(said("Registered or state machine node 'q' has no CLOCK node"), 1) << ::testing::PrintToString(texts());
  EXPECT_EQ(said("two different values"), 0);
  EXPECT_FALSE(cnf_exists());
}

TEST_F(Wfp, ConflictsOfTwoOutputsAreBothReportedAtTheirTimes) {
  Design d = conflicting("y");
  d.channels.push_back(comb("z", {{0, "1"}, {10, "0"}, {20, "1"}}));
  convert(d);
  EXPECT_EQ(said("Node 'y' must take two different values for the same input values at 1.0ns and 3.0ns"), 1)
      << ::testing::PrintToString(texts());
  EXPECT_EQ(said("Node 'z' must take two different values"), 1);
  for (const auto& m : shell_->messages) {
    if (m.text.find("two different") == std::string::npos) continue;
    ASSERT_EQ(m.locations.size(), 2u);
    EXPECT_EQ(m.locations[0].kind, 7);
  }
  EXPECT_FALSE(cnf_exists());
}

TEST_F(Wfp, DrawingsThatCannotBeBuiltAreReported) {
  struct Case {
    Design design;
    const char* message;
    int count;
  };
  Design no_cause;  // y changes at 15, where nothing else does
  no_cause.end = 40;
  no_cause.channels = {input("a", {{0, "0"}, {10, "1"}}), comb("y", {{0, "0"}, {15, "1"}}),
                       comb("z", {{0, "0"}, {15, "1"}})};
  Design off_clock;  // q changes at 20, a falling edge
  off_clock.end = 60;
  off_clock.channels = {input("clk", clock_levels(60)), reg("q", {{0, "0"}, {20, "1"}}, "clk")};
  Design shared;  // IDLE on two machines
  shared.end = 60;
  shared.channels = {input("clk", clock_levels(60)), machine("m1", {{0, "IDLE"}, {30, "RUN"}}, "clk"),
                     machine("m2", {{0, "IDLE"}}, "clk")};
  Design unknown;  // a clock that names no channel
  unknown.end = 20;
  unknown.channels = {input("a", {{0, "0"}}), reg("q", {{0, "0"}}, "nowhere")};
  Design twice;
  twice.end = 20;
  // One name on an input, an output and a buried channel.
  twice.channels = {input("a", {{0, "0"}}), comb("a", {{0, "0"}}), comb("a", {{0, "0"}}, SCA_BURIED)};
  Design cleared;  // q is high while its clear is
  cleared.end = 60;
  cleared.channels = {input("clk", clock_levels(60)), input("r", {{0, "0"}, {30, "1"}}),
                      reg("q", {{0, "0"}, {10, "1"}}, "clk", "r")};
  const Case cases[] = {
      {no_cause, "Nodes change at 1.5ns although no input, register or state machine changes", 1},
      {off_clock, "Node 'q' changes without a rising edge of its CLOCK node 'clk' at 2.0ns", 1},
      {shared, "State 'IDLE' is used by more than one state machine node", 1},
      {unknown, "Secondary input 'nowhere' of node 'q' names no node", 1},
      {twice, "More than one node is named 'a'", 2},
      {cleared, "Node 'q' is not at its cleared value while its CLEAR node 'r' is high at 3.0ns", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    qls_test::write_file(dir_.file("d.cnf"), "old");
    convert(c.design);
    EXPECT_EQ(said(c.message), c.count) << ::testing::PrintToString(texts());
    EXPECT_FALSE(cnf_exists());
    EXPECT_FALSE(qls_test::file_exists(dir_.file("d.cnf.tmp")));
  }
  // The unknown clock is then also a missing one.
  convert(unknown);
  EXPECT_EQ(said("has no CLOCK node"), 1);
  // Both nodes that change without cause are located.
  convert(no_cause);
  ASSERT_FALSE(shell_->messages.empty());
  EXPECT_EQ(shell_->messages.back().locations.size(), 2u);
  // A separator there starts a new sequence, whose changes need no cause;
  // the same inputs then asking for two values is a conflict.
  no_cause.separators = {15};
  convert(no_cause);
  EXPECT_EQ(said("Nodes change at"), 0) << ::testing::PrintToString(texts());
  EXPECT_EQ(said("Node 'y' must take two different values for the same input values at 1.0ns and 1.5ns"), 1);
}

TEST_F(Wfp, TheSymbolIsDrawnOnlyWhenMissingAndTheNetlistClean) {
  Design d;
  d.end = 20;
  d.channels = {input("i", {{0, "0"}, {10, "1"}}), comb("o", {{0, "1"}, {10, "0"}})};
  convert(d);
  ASSERT_TRUE(cnf_exists()) << ::testing::PrintToString(texts());
  ASSERT_TRUE(qls_test::file_exists(dir_.file("d.sym")));
  qls_test::write_file(dir_.file("d.sym"), "mine");
  convert(d);
  EXPECT_EQ(qls_test::read_file(dir_.file("d.sym")), "mine");
  std::remove(dir_.file("d.sym").c_str());
  convert(conflicting());
  EXPECT_FALSE(qls_test::file_exists(dir_.file("d.sym")));
}

// The compile's clock: every call a new moment; the call numbered stop_at
// presses Stop.
int clock_calls = 0;
int stop_at = 0;
std::uint32_t stepping_clock() {
  if (++clock_calls == stop_at) cmp_stop_compile = 1;
  return static_cast<std::uint32_t>(clock_calls) * 1000u;
}

TEST_F(Wfp, AStopAnywhereLeavesTheOldNetlistAndNoTemporaryFile) {
  Design d;
  d.end = 100;
  d.channels = {input("clk", clock_levels(100)), input("i", {{0, "1"}, {25, "0"}, {65, "1"}}),
                reg("q", {{0, "0"}, {10, "1"}, {30, "0"}, {70, "1"}}, "clk"), comb("y", {{0, "1"}, {25, "0"}, {65, "1"}})};
  // How many heartbeats a whole conversion takes.
  cmp_set_time_sources(stepping_clock, nullptr);
  clock_calls = 0;
  stop_at = -1;
  convert(d);
  ASSERT_TRUE(cnf_exists()) << ::testing::PrintToString(texts());
  const int heartbeats = clock_calls;
  ASSERT_GT(heartbeats, 10);
  cmp_ok_to_throw = 1;
  for (int at = 1; at < heartbeats; at += 3) {
    SCOPED_TRACE(at);
    qls_test::write_file(dir_.file("d.cnf"), "old");
    clock_calls = 0;
    stop_at = at;
    convert(d);
    cmp_stop_compile = 0;
    wfp_clean_up();
    const std::string left = qls_test::read_file(dir_.file("d.cnf"));
    // Either the stop came after the netlist was in place, or the old one is there.
    if (left != "old") {
      EXPECT_GT(left.size(), 300u);
    }
    EXPECT_FALSE(qls_test::file_exists(dir_.file("d.cnf.tmp")));
  }
  cmp_ok_to_throw = 0;
  cmp_set_time_sources(nullptr, nullptr);
}

}  // namespace
