// Groups and state names: name and type rules, ids, the member array, the
// replace that keeps its group when it cannot be made, and how group state
// names match, order, relink and disappear.
#include "scaw/tests/sca_test_support.h"

namespace {

using namespace sca_test;

// The tests share one file with three inputs and one output. The output is there to clash with the
// inputs wherever a group may hold only one I/O type.
class Groups : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    h_ = editing("g.scf", 1000);
    a_ = channel(h_, "a");
    b_ = channel(h_, "b");
    c_ = channel(h_, "c");
    out_ = channel(h_, "o", SCA_OUTPUT);
  }
  // Builds the group description on the stack and hands it to sca_create_group. The member list is
  // taken by value, which gives info.members a writable array that lives until the call returns.
  // The name must fit info.name, terminator included, because strcpy does not check it.
  sca_error_code make(const char* name, std::vector<std::uint16_t> members, std::uint16_t* id,
                      std::int32_t iob = SCA_INPUT) {
    scf_group_info info{};
    std::strcpy(info.name, name);
    info.iob_type = iob;
    info.member_count = static_cast<std::uint16_t>(members.size());
    info.members = members.data();
    return sca_create_group(h_, &info, id);
  }
  // Looks up the name of one level vector, which must hold one level for each member of the group.
  // The buffer starts as "?" so that a lookup that writes nothing cannot pass for an empty name.
  // It uses EXPECT because the ASSERT macros need a function that returns void.
  std::string state_name(std::uint16_t g, std::vector<std::int16_t> levels) {
    char name[SCA_MAX_NAME_LENGTH + 1] = "?";
    EXPECT_EQ(sca_alias_from_group_value(h_, g, levels.data(), name), SCA_OK);
    return name;
  }
  sca_handle h_ = 0;
  std::uint16_t a_ = 0, b_ = 0, c_ = 0, out_ = 0;
};

TEST_F(Groups, NamesTypesAndIds) {
  std::uint16_t id = 0;
  ASSERT_EQ(make("Bus", {a_, b_}, &id), SCA_OK);
  EXPECT_EQ(id, 1);
  // Blanks around the name and its case do not count, so " bus " is "Bus" again within the same
  // I/O type.
  EXPECT_EQ(make(" bus ", {c_}, &id), SCA_GROUP_EXISTS);
  // The id still held 1 from the first group, so 0 shows that a refused create clears it.
  EXPECT_EQ(id, 0);
  ASSERT_EQ(make("bus", {out_}, &id, SCA_OUTPUT), SCA_OK) << "another I/O type";
  EXPECT_EQ(make("mixed", {a_, out_}, &id), SCA_MIXED_IOB);
  // A list fails as a whole when one member does not exist: a_ is valid here, 99 is not.
  EXPECT_EQ(make("none", {a_, 99}, &id), SCA_NO_NODE);
  // The two groups are "Bus" and the output "bus". Channel a_ was also named in both refused
  // lists, yet its own count stays at 1.
  EXPECT_EQ(sca_model_of(h_)->info.group_count, 2) << "refusals change nothing";
  EXPECT_EQ(sca_node_at(*sca_model_of(h_), a_)->group_count, 1);

  std::uint16_t third = 0;
  ASSERT_EQ(make("third", {c_}, &third), SCA_OK);
  ASSERT_EQ(sca_delete_group(h_, 2), SCA_OK);
  // Ids 1 and 3 are in use at this point, so the new group fills the gap at 2 instead of taking 4.
  ASSERT_EQ(make("again", {c_}, &id), SCA_OK);
  EXPECT_EQ(id, 2) << "the freed id is used again";
  EXPECT_EQ(sca_rename_group(h_, 1, "BUS"), SCA_OK) << "its own name in another case";
  EXPECT_EQ(sca_rename_group(h_, 1, "third"), SCA_GROUP_EXISTS);
  EXPECT_EQ(sca_delete_group(h_, 50), SCA_NO_GROUP);

  // One entry is too few for a group of two. The call then gives the count that is needed, 2, sets
  // found from 7 to 0 and leaves the name empty, so a caller can size its array and ask again.
  std::uint16_t members[1] = {};
  scf_group_info info{};
  info.members = members;
  int found = 7;
  EXPECT_EQ(sca_get_group_info(h_, 1, 1, &info, &found), SCA_ARRAY_TOO_SMALL);
  EXPECT_EQ(info.member_count, 2);
  EXPECT_EQ(found, 0);
  EXPECT_STREQ(info.name, "");
  std::uint16_t two[2] = {};
  info.members = two;
  ASSERT_EQ(sca_get_group_info(h_, 1, 2, &info, &found), SCA_OK);
  EXPECT_STREQ(info.name, "BUS");
  EXPECT_EQ(two[1], b_);
  EXPECT_EQ(info.iob_type, SCA_INPUT);

  std::uint16_t next = 0;
  // The search begins after the given id: from 1 it reaches "again" at 2. A start of 0 therefore
  // takes in group 1 as well.
  ASSERT_EQ(sca_find_group_with_iob(h_, "*", SCA_INPUT, 1, &next, &found), SCA_OK);
  EXPECT_EQ(next, 2);
  ASSERT_EQ(sca_find_group(h_, "th?rd", 0, &next, &found), SCA_OK);
  EXPECT_EQ(next, third);
}

TEST_F(Groups, TheTableGrowsForThe65thGroup) {
  std::uint16_t id = 0;
  // The temporary string behind c_str() lives until the end of the full expression, which covers
  // the call. Channel a_ joins all the groups, so members may be shared freely.
  for (int i = 1; i <= 65; ++i) ASSERT_EQ(make(("g" + std::to_string(i)).c_str(), {a_}, &id), SCA_OK);
  EXPECT_EQ(id, 65);
  EXPECT_EQ(sca_group_capacity(*sca_model_of(h_)), 128u);
  EXPECT_EQ(sca_node_at(*sca_model_of(h_), a_)->group_count, 65);
}

TEST_F(Groups, AReplaceThatCannotBeMadeKeepsTheGroup) {
  std::uint16_t id = 0;
  ASSERT_EQ(make("bus", {a_, b_}, &id), SCA_OK);
  std::vector<std::uint16_t> members = {a_, out_};
  scf_group_info info{};
  std::strcpy(info.name, "other");
  info.member_count = 2;
  // info.members goes on pointing into this vector while its contents change below. The later
  // lists must not be longer than these two entries, or the vector could move its storage and
  // leave the pointer dangling.
  info.members = members.data();
  EXPECT_EQ(sca_replace_group(h_, id, &info), SCA_MIXED_IOB);
  members = {a_, 77};
  EXPECT_EQ(sca_replace_group(h_, id, &info), SCA_NO_NODE);
  const scf_file_model& m = *sca_model_of(h_);
  ASSERT_NE(sca_group_at(m, id), nullptr);
  EXPECT_EQ(sca_group_at(m, id)->name, "bus");
  // Neither refused list contains b_, so a count of 1 proves that the old membership was not taken
  // apart before the new list was checked.
  EXPECT_EQ(sca_node_at(m, b_)->group_count, 1);
  members = {c_};
  info.member_count = 1;
  ASSERT_EQ(sca_replace_group(h_, id, &info), SCA_OK);
  EXPECT_EQ(sca_group_at(m, id)->name, "other");
  EXPECT_EQ(sca_node_at(m, b_)->group_count, 0);
  EXPECT_EQ(sca_node_at(m, c_)->group_count, 1);
}

TEST_F(Groups, GroupStateNamesMatchWithX) {
  std::uint16_t g = 0;
  ASSERT_EQ(make("bus", {a_, b_}, &g), SCA_OK);
  // (X, 1) covers both (0, 1) and (1, 1). Once it has a name, the narrower (0, 1) is refused,
  // since that name could not be reached.
  const std::int16_t x1[] = {SCA_LEVEL_X, 1}, zero_one[] = {0, 1}, one_one[] = {1, 1};
  ASSERT_EQ(sca_create_group_value_alias(h_, g, "any1", 2, x1), SCA_OK);
  EXPECT_EQ(sca_create_group_value_alias(h_, g, "clash", 2, zero_one), SCA_GROUP_ALIAS_EXISTS);
  EXPECT_EQ(sca_create_group_value_alias(h_, g, "short", 1, zero_one), SCA_BAD_LEVEL_COUNT);
  EXPECT_EQ(state_name(g, {1, 1}), "any1");
  // The second level is 0 where "any1" wants 1. A vector without a name is no error: the call
  // returns SCA_OK and an empty name.
  EXPECT_EQ(state_name(g, {1, 0}), "");

  // The other way round: (0, 1) first, then (X, 1) is accepted and comes after it.
  ASSERT_EQ(sca_delete_group_value_alias(h_, g, "ANY1"), SCA_OK);
  EXPECT_EQ(sca_model_of(h_)->info.group_alias_record_count, 0) << "the last name takes its table";
  EXPECT_EQ(sca_group_at(*sca_model_of(h_), g)->alias_link, 0);
  ASSERT_EQ(sca_create_group_value_alias(h_, g, "zero_one", 2, zero_one), SCA_OK);
  ASSERT_EQ(sca_create_group_value_alias(h_, g, "both", 2, one_one), SCA_OK);
  ASSERT_EQ(sca_create_group_value_alias(h_, g, "any1", 2, x1), SCA_OK);
  // (0, 1) fits both "zero_one" and "any1". The exact vector comes first in the order and wins.
  EXPECT_EQ(state_name(g, {0, 1}), "zero_one");
  EXPECT_EQ(state_name(g, {1, 1}), "both");

  // The name is both input and output: an empty one starts the walk, and each call replaces it
  // with the next. At the end found is 0 and the name is empty again. A failing call leaves the
  // test through ASSERT, so the loop cannot run on.
  char name[SCA_MAX_NAME_LENGTH + 1] = "";
  int found = 0;
  std::vector<std::string> order;
  for (;;) {
    ASSERT_EQ(sca_find_next_group_alias(h_, g, name, &found), SCA_OK);
    if (!found) break;
    order.push_back(name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"zero_one", "both", "any1"})) << "vector order: 0 < 1 < X";
  EXPECT_STREQ(name, "");

  std::int16_t levels[2] = {};
  ASSERT_EQ(sca_group_value_from_alias(h_, g, "BOTH", levels), SCA_OK);
  EXPECT_EQ(levels[0], 1);
  EXPECT_EQ(sca_group_value_from_alias(h_, g, "nothing", levels), SCA_NO_GROUP_VALUE);
  // This differs from sca_rename_group, which accepts a group's own name in another case.
  EXPECT_EQ(sca_rename_group_value_alias(h_, g, "both", "BOTH"), SCA_GROUP_ALIAS_EXISTS)
      << "a change of case alone";
  EXPECT_EQ(sca_rename_group_value_alias(h_, g, "gone", "new"), SCA_NO_GROUP_ALIAS);
  ASSERT_EQ(sca_rename_group_value_alias(h_, g, "both", "ones"), SCA_OK);
  EXPECT_EQ(state_name(g, {1, 1}), "ones");
  EXPECT_EQ(sca_create_group_value_alias(h_, 40, "x", 2, x1), SCA_NO_GROUP);
}

TEST_F(Groups, StateNamesComeBackWithTheSameMembers) {
  std::uint16_t g = 0;
  ASSERT_EQ(make("bus", {a_, b_}, &g), SCA_OK);
  const std::int16_t v[] = {1, 0};
  ASSERT_EQ(sca_create_group_value_alias(h_, g, "ten", 2, v), SCA_OK);
  ASSERT_EQ(sca_delete_group(h_, g), SCA_OK);
  ASSERT_EQ(make("reversed", {b_, a_}, &g), SCA_OK);
  // The names outlive the deleted group, but they belong to the members in their order. Here (1,
  // 0) would mean b_ = 1 and a_ = 0, which is not the state that was called "ten".
  EXPECT_EQ(state_name(g, {1, 0}), "") << "another member order does not match";
  ASSERT_EQ(sca_delete_group(h_, g), SCA_OK);
  ASSERT_EQ(make("again", {a_, b_}, &g), SCA_OK);
  EXPECT_EQ(state_name(g, {1, 0}), "ten");

  // Renaming a member leaves the group without its names until the name is back.
  scf_node_info info{};
  std::strcpy(info.name, "A2");
  info.iob_type = SCA_INPUT;
  ASSERT_EQ(sca_change_node(h_, a_, &info), SCA_OK);
  EXPECT_EQ(state_name(g, {1, 0}), "");
  std::strcpy(info.name, "A");
  ASSERT_EQ(sca_change_node(h_, a_, &info), SCA_OK);
  EXPECT_EQ(state_name(g, {1, 0}), "ten") << "names compare without case";
}

TEST_F(Groups, ChannelStateNames) {
  std::int32_t value = 0;
  ASSERT_EQ(sca_create_node_value_alias(h_, "IDLE", &value), SCA_OK);
  EXPECT_EQ(value, 32);
  EXPECT_EQ(sca_create_node_value_alias(h_, "idle", &value), SCA_NODE_ALIAS_EXISTS);
  ASSERT_EQ(sca_rename_node_value_alias(h_, "IDLE", "Idle"), SCA_OK) << "another case of itself";
  EXPECT_EQ(sca_rename_node_value_alias(h_, "nothing", "x"), SCA_NO_NODE_ALIAS);
  // Values are handed out upwards from 32: "s1" gets 33, "s2" gets 34 and "s224" gets 256.
  for (int i = 1; i < 225; ++i)
    ASSERT_EQ(sca_create_node_value_alias(h_, ("s" + std::to_string(i)).c_str(), &value), SCA_OK);
  EXPECT_EQ(value, 256);
  EXPECT_EQ(sca_model_of(h_)->node_alias_table.size(), 512u);

  char name[SCA_MAX_NAME_LENGTH + 1] = "?";
  // Three kinds of value without a name: 3 lies below the first value of 32, 600 lies beyond the
  // 512 entries of the table, and 300 lies inside it but is unused. Only the last returns SCA_OK,
  // with an empty name.
  EXPECT_EQ(sca_alias_from_node_value(h_, 3, name), SCA_BAD_ALIAS_VALUE);
  EXPECT_EQ(sca_alias_from_node_value(h_, 600, name), SCA_BAD_ALIAS_VALUE);
  EXPECT_EQ(sca_alias_from_node_value(h_, 300, name), SCA_OK);
  EXPECT_STREQ(name, "");
  ASSERT_EQ(sca_alias_from_node_value(h_, 32, name), SCA_OK);
  EXPECT_STREQ(name, "Idle");
  ASSERT_EQ(sca_node_value_from_alias(h_, "S2", &value), SCA_OK);
  EXPECT_EQ(value, 34);
  ASSERT_EQ(sca_delete_node_value_alias(h_, "s2"), SCA_OK);
  int found = 0;
  // The search starts after 33. With 34 deleted, the next name is "s3" at 35.
  ASSERT_EQ(sca_find_next_node_alias(h_, 33, name, &value, &found), SCA_OK);
  EXPECT_EQ(value, 35) << "the deleted value is skipped";
  ASSERT_EQ(sca_create_node_value_alias(h_, "new", &value), SCA_OK);
  EXPECT_EQ(value, 34) << "and used again";
  EXPECT_EQ(sca_model_of(h_)->info.node_alias_count, 225);
}

}  // namespace
