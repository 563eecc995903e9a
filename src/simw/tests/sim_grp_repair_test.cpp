// The channel file's groups against the netlist's: a stale group is
// reported, rebuilt from the netlist group of the same name with its state
// names, and the file is marked for the waveform editor (tag 260 = 1).

#include "simw/sim_internal.h"
#include "simw/tests/sim_test_support.h"

namespace {

using namespace sim_test;

class GroupRepairTest : public SimTest {};

constexpr const char* kNetlist =
    "input a b\noutput y1 y0\nnot y1 = a delay 10\nnot y0 = b delay 10\n"
    "group y[1..0] = y1 y0\nstate y[1..0] IDLE = 0 0\nstate y[1..0] BUSY = 1 1\n";

std::vector<std::string> group_members(sca_handle h, const std::string& name) {
  std::uint16_t id = 0;
  int found = 0;
  std::vector<std::string> names;
  sca_begin_read(h);
  sca_find_group(h, name.c_str(), 0, &id, &found);
  std::uint16_t members[SCA_MAX_LEVELS];
  scf_group_info info{};
  info.members = members;
  if (found && sca_get_group_info(h, id, SCA_MAX_LEVELS, &info, &found) == SCA_OK) {
    for (int k = 0; k < info.member_count; ++k) {
      scf_node_info node{};
      sca_get_node_info(h, members[k], &node);
      names.push_back(node.name);
    }
  }
  sca_end_read(h);
  return names;
}

TEST_F(GroupRepairTest, AStaleGroupIsRebuiltFromTheNetlist) {
  netlist(kNetlist);
  // The group's members carry old names; "y0" is missing from the file.
  stimuli(500, {{"a", SCA_INPUT, {{500, 1}}}, {"b", SCA_INPUT, {{500, 0}}}, {"old1", SCA_OUTPUT, {}},
                {"old0", SCA_OUTPUT, {}}, {"y1", SCA_OUTPUT, {}}},
          {{"y[1..0]", {"old1", "old0"}}});
  start();
  const std::vector<std::string> info = with(messages(), "MSIM55");
  ASSERT_EQ(info.size(), 1u) << ::testing::PrintToString(messages());
  EXPECT_TRUE(contains(info[0], "groups y[1..0] differ from the netlist")) << info[0];
  const sca_handle h = sim_globals.channel_handle;
  EXPECT_EQ(group_members(h, "y[1..0]"), (std::vector<std::string>{"y1", "y0"}));
  sca_begin_read(h);
  std::uint16_t word = 0;
  EXPECT_NE(sca_read_user_tag_word(h, 260, 0, &word), 0u);
  EXPECT_EQ(word, 1);
  std::uint16_t id = 0;
  int found = 0;
  sca_find_group(h, "y[1..0]", 0, &id, &found);
  std::int16_t levels[2] = {2, 2};
  EXPECT_EQ(sca_group_value_from_alias(h, id, "BUSY", levels), SCA_OK);
  EXPECT_EQ(levels[0], 1);
  EXPECT_EQ(levels[1], 1);
  // The created channel is an output, as its netlist node.
  std::uint16_t y0 = 0;
  sca_find_node(h, "y0", SCA_NO_IOB, 0, &y0, &found);
  scf_node_info node{};
  sca_get_node_info(h, y0, &node);
  sca_end_read(h);
  EXPECT_EQ(node.iob_type, SCA_OUTPUT);
  EXPECT_EQ(node.attributes, 4);
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_EQ(output("y0"), (wave{{500, 1}})) << "the created channel takes the results";
  sim_terminate();
}

TEST_F(GroupRepairTest, AMatchingGroupIsLeftAlone) {
  netlist(kNetlist);
  stimuli(500, {{"a", SCA_INPUT, {{500, 1}}}, {"b", SCA_INPUT, {{500, 0}}}, {"y1", SCA_OUTPUT, {}},
                {"y0", SCA_OUTPUT, {}}},
          {{"y[1..0]", {"y1", "y0"}}});
  start();
  // The state names are missing: only they are added, and the file is marked.
  EXPECT_EQ(with(messages(), "MSIM55").size(), 1u);
  const std::size_t shown = messages().size();
  sim_terminate();
  stimuli(500, {{"a", SCA_INPUT, {{500, 1}}}, {"b", SCA_INPUT, {{500, 0}}}, {"y1", SCA_OUTPUT, {}},
                {"y0", SCA_OUTPUT, {}}},
          {{"z", {"y1", "y0"}}});
  start();
  const std::vector<std::string> all = messages();
  EXPECT_TRUE(with(std::vector<std::string>(all.begin() + static_cast<long>(shown), all.end()), "MSIM55").empty())
      << "a group the netlist does not have is not touched";
  sim_terminate();
}

}  // namespace
