// Groups and state names: the netlist's groups and states and the channel
// file's groups in one table, values as state names or radix texts, group
// initial values, listings, and the comparison of level vectors.

#include <string>
#include <vector>

#include "simw/sim_internal.h"
#include "simw/tests/sim_test_support.h"

namespace {

using namespace sim_test;

// A state machine of two registers with named states, and a bus.
constexpr const char* kMachine =
    "input clk\noutput s1 s0 b1 b0\n"
    "dff s1 = gnd clk vcc vcc | s1~d s1~c s1~r s1~p delay 0 0 0 0 0 10\n"
    "dff s0 = gnd clk vcc vcc | s0~d s0~c s0~r s0~p delay 0 0 0 0 0 10\n"
    "wire b1 = s1 delay 10\nwire b0 = s0 delay 10\n"
    "group fsm = s1 s0\nstate fsm IDLE = 0 0\nstate fsm BUSY = 0 1\nstate fsm DONE = 1 X\n"
    "group BUS = b1 b0\n";

class GroupTest : public SimTest {
 protected:
  void SetUp() override {
    netlist(kMachine);
    stimuli(400,
            {{"clk", SCA_INPUT, {{400, 0}}},
             {"s1", SCA_OUTPUT, {}},
             {"s0", SCA_OUTPUT, {}},
             {"b1", SCA_OUTPUT, {}},
             {"b0", SCA_OUTPUT, {}}},
            {{"bus", {"b1", "b0"}}});
    start();
  }
  std::string value(const char* group, int radix = SCA_HEX) {
    char text[SCA_LEVEL_TEXT_SIZE] = "";
    sim_grp_group_level(group, text, radix);
    return text;
  }
};

TEST_F(GroupTest, ValuesAreStateNamesWhenOneMatchesElseRadixTexts) {
  const struct {
    const char* value;
    int radix;
    std::string shown;
  } cases[] = {
      {"BUSY", SCA_HEX, "BUSY"},                              // a state name sets exactly its encoding
      {"2", SCA_DECIMAL, "DONE"},                             // the X of DONE matches any level
      {"3", SCA_HEX, "DONE"},     {"idle", SCA_HEX, "IDLE"},  // state names ignore case
      {"7", SCA_HEX, "DONE"},  // a value wider than the group keeps its low bits
  };
  for (const auto& c : cases) {
    ASSERT_EQ(sim_initialize_group("fsm", c.value, c.radix), SIM_OK) << c.value;
    EXPECT_EQ(value("FSM"), c.shown) << c.value;
  }
  EXPECT_EQ(sim_initialize_group("fsm", "GONE", SCA_HEX), SIM_UNKNOWN_NAME);
  EXPECT_TRUE(contains(history(), "GROUP INITIALIZE fsm\\HEX = BUSY\n"));
  EXPECT_TRUE(contains(history(), "GROUP INITIALIZE fsm\\DEC = 2\n"));
}

TEST_F(GroupTest, AChannelGroupHidesANetlistGroupOfTheSameName) {
  // The channel file's bus (the netlist's BUS under another case) is the one used.
  sim_initialize_node("b1", "1");
  sim_initialize_node("b0", "0");
  int is_channel = 0, index = 0;
  ASSERT_TRUE(sim_grp_find_index_from_name("BUS", &is_channel, &index));
  EXPECT_EQ(is_channel, 1);
  EXPECT_EQ(value("bus", SCA_BINARY), "10");
  char** names = nullptr;
  char** values = nullptr;
  int count = 0;
  ASSERT_EQ(sim_grp_find_groups("*", SCA_BINARY, &names, &values, &count), 1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::string(names[0]) + "=" + values[0], "bus=10");
  EXPECT_EQ(std::string(names[1]), "fsm");
  sim_free_lists(names, values, count);
  ASSERT_EQ(sim_grp_find_groups("nothing*", SCA_BINARY, &names, &values, &count), 1);
  EXPECT_EQ(count, 0);
}

TEST_F(GroupTest, ListingAGroupWritesItsMembersToTheHistory) {
  sim_initialize_node("s1", "1");
  sim_grp_list_group("fsm");
  sim_grp_list_group("none");
  EXPECT_TRUE(contains(history(),
                       "   Members of group 'fsm' are:\n   Type  Level  Name\n   ----  -----  ----\n"
                       "    OUT    1     s1 \n    OUT    0     s0 \n"
                       "   Members of group 'none' are:\n   Type  Level  Name\n   ----  -----  ----\n"));
}

TEST_F(GroupTest, LevelVectorsCompareOnTheirKnownPositions) {
  const struct {
    std::vector<logic_level> a, b;
    int result;
  } cases[] = {{{1, 0, 2}, {1, 1, 0}, -1}, {{2, 1}, {0, 1}, 0}, {{1, 0}, {0, 0}, 1}, {{3, 3}, {0, 1}, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(sim_grp_compare_levels(c.a.data(), c.b.data(), static_cast<int>(c.a.size())), c.result);
}

TEST_F(GroupTest, NodesAreListedByKindOncePerPin) {
  char** names = nullptr;
  char** levels = nullptr;
  int count = 0;
  ASSERT_EQ(sim_find_nodes("s*", 2, &names, &levels, &count), 1);
  std::vector<std::string> listed(names, names + count);
  // The node after an output pin is its companion in a compiled netlist and
  // is never listed: here that is s0.
  EXPECT_EQ(listed, (std::vector<std::string>{"s1"}));
  sim_free_lists(names, levels, count);
  ASSERT_EQ(sim_find_nodes("*", 0, &names, &levels, &count), 1);
  EXPECT_EQ(count, 0);
}

}  // namespace
