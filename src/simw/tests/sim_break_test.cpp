// Breakpoints on nodes, groups and the time: when they fire, the run pauses
// and says which one was reached; creation errors, deletion and listing.

#include <string>
#include <vector>

#include "mw/mw_box.h"
#include "simw/sim_internal.h"
#include "simw/tests/sim_test_support.h"

namespace {

using namespace sim_test;

class BreakTest : public SimTest {
 protected:
  void SetUp() override {
    netlist("input a b\noutput y1 y0\nnot y1 = a delay 10\nnot y0 = b delay 10\ngroup y[1..0] = y1 y0\n");
    // a toggles every 10 ns; b is 1 from 25 ns on.
    stimuli(1000, {{"a", SCA_INPUT, clock(100, 1000)},
                   {"b", SCA_INPUT, {{250, 0}, {750, 1}}},
                   {"y1", SCA_OUTPUT, {}},
                   {"y0", SCA_OUTPUT, {}}});
    start();
  }
  void TearDown() override { sim_terminate(); }

  int add(const char* name, std::vector<const char*> names, std::vector<int> ops, std::vector<const void*> values,
          int radix = SCA_HEX) {
    std::vector<int> radixes(names.size(), radix);
    return sim_add_breakpoint(name, static_cast<int>(names.size()), names.data(), ops.data(), values.data(),
                              radixes.data());
  }
  // The times at which the run paused, running until it ends.
  std::vector<std::string> pauses() {
    std::vector<std::string> times;
    const std::size_t before = with(messages(), "MSIM53").size();
    for (int guard = 0; guard < 200; ++guard) {
      EXPECT_EQ(run(), SIM_OK);
      if (sim_state != SIM_STATE_PAUSED) break;
    }
    const std::vector<std::string> all = with(messages(), "MSIM53");
    for (std::size_t i = before; i < all.size(); ++i) times.push_back(all[i].substr(all[i].rfind(' ') + 1));
    return times;
  }
};

TEST_F(BreakTest, ConditionsOnNodesGroupsAndTime) {
  const struct {
    const char* what;
    std::vector<const char*> names;
    std::vector<int> ops;
    std::vector<const char*> values;
    std::vector<std::string> times;
  } cases[] = {
      // a becomes 1 at 10, 30, 50 ... ns; y0 is 0 from 26 ns on; every step counts.
      {"becomes", {"a"}, {SIM_BREAK_BECOMES}, {"1"}, {"10.0ns", "30.0ns", "50.0ns", "70.0ns", "90.0ns"}},
      {"two conditions", {"a", "y0"}, {SIM_BREAK_EQUAL, SIM_BREAK_EQUAL}, {"1", "0"}, {"30.0ns", "31.0ns", "50.0ns", "51.0ns"}},
      {"group", {"y[1..0]"}, {SIM_BREAK_BECOMES}, {"0"}, {"31.0ns", "51.0ns", "71.0ns", "91.0ns"}},
      {"node ordered as a group of one", {"y0"}, {SIM_BREAK_LESS}, {"1"}, {"26.0ns", "30.0ns", "31.0ns", "40.0ns"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<const void*> values(c.values.begin(), c.values.end());
    ASSERT_EQ(add("b", c.names, c.ops, values), SIM_OK);
    std::vector<std::string> got = pauses();
    if (got.size() > c.times.size()) got.resize(c.times.size());
    EXPECT_EQ(got, c.times);
    sim_delete_breakpoint("b");
    EXPECT_EQ(sim_breakpoints_exist(), 0);
  }
}

TEST_F(BreakTest, TimeConditions) {
  const std::uint16_t at[3] = {1000 - 5, 0, 0};  // 99.5 ns: no step ends there
  const std::uint16_t exact[3] = {300, 0, 0};
  ASSERT_EQ(add("late", {".TIME"}, {SIM_BREAK_GREATER_EQUAL}, {at}), SIM_OK);
  ASSERT_EQ(add("exact", {".time"}, {SIM_BREAK_EQUAL}, {exact}), SIM_OK);
  EXPECT_EQ(pauses(), (std::vector<std::string>{"30.0ns"}));
  EXPECT_EQ(sim_breakpoints->hit, 0) << "the newest, exact, did not fire at the last step";
}

// While a breakpoint's box is up, the window's Simulation Time shows the
// time the box names (the meter is brought up to date before the box).
std::vector<std::string> box_times;
int box_with_time(HWND, LPCSTR text, LPCSTR, UINT) {
  box_times.push_back(std::string(text) + " | " + sim_time_text(sim_clock_time));
  return IDOK;
}

TEST_F(BreakTest, TheTimeShownWhileTheBoxIsUpIsTheBreakpointsTime) {
  const std::uint16_t exact[3] = {605, 0, 0};  // 60.5 ns
  ASSERT_EQ(add("exact", {".TIME"}, {SIM_BREAK_GREATER_EQUAL}, {exact}), SIM_OK);
  box_times.clear();
  MwSetMessageBoxHook(box_with_time);
  const std::vector<std::string> times = pauses();
  MwSetMessageBoxHook(msg_test::box_hook);
  ASSERT_FALSE(times.empty());
  ASSERT_FALSE(box_times.empty());
  EXPECT_EQ(box_times[0], "Breakpoint exact reached at " + times[0] + " | " + times[0]);
}

TEST_F(BreakTest, AnUnknownNameCreatesNothingAndDeletionKeepsItsRules) {
  EXPECT_EQ(add("bad", {"a", "nobody"}, {SIM_BREAK_EQUAL, SIM_BREAK_EQUAL}, {"1", "0"}), SIM_UNKNOWN_NAME);
  EXPECT_EQ(sim_breakpoints_exist(), 0);
  const std::vector<std::string> errors = with(messages(), "ESIM18");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(contains(errors[0], "'nobody' is neither a node nor a group")) << errors[0];
  // The same name twice: a plain delete removes the newer only; "*" every match.
  ASSERT_EQ(add("twice", {"a"}, {SIM_BREAK_EQUAL}, {"1"}), SIM_OK);
  ASSERT_EQ(add("twice", {"a"}, {SIM_BREAK_EQUAL}, {"0"}), SIM_OK);
  ASSERT_EQ(add("other", {"a"}, {SIM_BREAK_EQUAL}, {"0"}), SIM_OK);
  sim_delete_breakpoint("TWICE");
  ASSERT_NE(sim_breakpoints, nullptr);
  EXPECT_STREQ(sim_breakpoints->name, "other");
  EXPECT_EQ(sim_breakpoints->next->conditions[0].node_value, 1) << "the older one stays";
  ASSERT_EQ(add("twice", {"a"}, {SIM_BREAK_EQUAL}, {"0"}), SIM_OK);
  sim_list_breakpoints("*");
  EXPECT_TRUE(contains(history(), "   1        twice N                 a  =             0\n")) << history();
  EXPECT_TRUE(contains(history(), "   3        twice N                 a  =             1\n")) << history();
  sim_delete_breakpoint("t*");
  ASSERT_NE(sim_breakpoints, nullptr);
  EXPECT_STREQ(sim_breakpoints->name, "other");
  EXPECT_EQ(sim_breakpoints->next, nullptr);
  sim_dispose_breakpoints();
  EXPECT_EQ(sim_breakpoints_exist(), 0);
  EXPECT_TRUE(contains(history(), "BREAK DELETE *\n"));
}

}  // namespace
