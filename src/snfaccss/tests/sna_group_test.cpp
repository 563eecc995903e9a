// Groups and states: the table's operations, tag 20 written and read, the
// older tags 17 and 10, damaged tags, and the dump.

#include <unistd.h>

#include "snfaccss/tests/sna_test_support.h"

namespace {

using sna_test::Builder;
using sna_test::OldNetlist;
using sna_test::OldNode;
using sna_test::OldTag;
using sna_test::SnaTest;
using sna_test::TagData;

// Tests that read stored tags build a whole file in memory, write it out and load it through
// load_bytes.
class SnaGroupTest : public SnaTest {
 protected:
  sna_handle load_bytes(const std::vector<std::uint8_t>& bytes, sna_error_code expected = SNA_OK) {
    // The counter gives each load a file name of its own within a test.
    const std::string path = file("g" + std::to_string(++files_) + ".snf");
    qls_test::write_bytes(path, bytes);
    sna_handle h = SNA_NO_HANDLE;
    EXPECT_EQ(sna_load_snf(path.c_str(), 0, 0, &h, nullptr), expected);
    if (h != SNA_NO_HANDLE) {
      // Queries need the read lock, so it is taken here; a failed load gives back SNA_NO_HANDLE,
      // with no lock to take.
      EXPECT_EQ(sna_begin_read(h), SNA_OK);
    }
    return h;
  }
  // Nodes 3 to 42 named b0 to b39, and the given tags.
  static OldNetlist bus_netlist(std::vector<OldTag> tags) {
    OldNetlist n;
    // Entry 0 of the list is node 1, so entry 2 + i is node 3 + i.
    n.nodes.resize(42);
    for (int i = 0; i < 40; ++i) n.nodes[2 + i].names = {{"|top|", "b" + std::to_string(i)}};
    n.tags = std::move(tags);
    return n;
  }
  int files_ = 0;
};

// The data of a tag 17 (word values) or 10 (a mask): groups of member names
// and states of values, names in a string area.
struct OldGroups {
  struct Group {
    std::string name;
    std::vector<std::string> members;
  };
  struct State {
    std::string name;
    std::vector<std::uint32_t> values;  // tag 17
    std::uint32_t mask = 0;             // tag 10
    std::uint32_t group = 0;
  };
  std::vector<Group> groups;
  std::vector<State> states;

  // Writes the counts of groups and states and the size of the string area, then the area, then
  // the records. The records refer to texts by their offset in the area.
  std::vector<std::uint8_t> bytes(bool word_values) const {
    // The leading NUL keeps real texts away from offset 0, because a 0 ends a member list.
    std::string area(1, '\0');  // offset 0 names no member
    std::map<std::string, std::uint32_t> at;
    // Looking up a text may append it to the area, while a repeated text gets its earlier offset.
    // The area is therefore complete only once all records are built, which is why out is put
    // together last.
    auto offset = [&](const std::string& text) {
      if (!at.count(text)) {
        at[text] = static_cast<std::uint32_t>(area.size());
        area += text + '\0';
      }
      return at[text];
    };
    TagData records;
    for (const Group& g : groups) {
      records.w(offset(g.name));
      for (const std::string& m : g.members) records.w(offset(m));
      records.w(0);
    }
    for (const State& s : states) {
      records.w(offset(s.name));
      // Tag 17 stores a value count and then the values, so a state may have none; tag 10 stores
      // one 32-bit mask however many members there are.
      if (word_values) {
        records.w(static_cast<std::uint32_t>(s.values.size()));
        for (std::uint32_t v : s.values) records.w(v);
      } else {
        records.d(s.mask);
      }
      records.w(s.group);
    }
    TagData out;
    out.w(static_cast<std::uint32_t>(groups.size())).w(static_cast<std::uint32_t>(states.size()));
    out.w(static_cast<std::uint32_t>(area.size()));
    out.bytes.insert(out.bytes.end(), area.begin(), area.end());
    out.bytes.insert(out.bytes.end(), records.bytes.begin(), records.bytes.end());
    return out.bytes;
  }
};

// Asks for the member count first, because a state has one value per member and the buffer must
// hold them all. State numbers start at 0 within a group.
std::vector<std::int16_t> state_values(sna_handle h, std::uint32_t group, std::uint32_t state) {
  std::uint32_t members = 0, states = 0;
  EXPECT_EQ(sna_get_group_info(h, group, &members, &states, nullptr), SNA_OK);
  std::vector<std::int16_t> values(members);
  EXPECT_EQ(sna_get_state_value(h, group, state, values.data()), SNA_OK);
  return values;
}

TEST_F(SnaGroupTest, GroupsAndStatesAreAddedAndQueried) {
  Builder b(file("g.snf"));
  // Starting at 9 shows that the call really writes the 0.
  std::uint32_t count = 9, group = 0;
  EXPECT_EQ(sna_get_group_count(b.h, &count), SNA_OK);
  EXPECT_EQ(count, 0u);
  std::uint32_t members = 0, states = 0;
  // Without a table the count is simply 0, but asking about a group gives an error of its own.
  EXPECT_EQ(sna_get_group_info(b.h, 0, &members, &states, nullptr), SNA_NO_GROUP_TABLE);
  const std::uint32_t ids[] = {1, 2, 3};
  ASSERT_EQ(sna_add_group(b.h, "g0", 3, ids, &group), SNA_OK);
  ASSERT_EQ(sna_add_group(b.h, "g1", 1, ids, &group), SNA_OK);
  EXPECT_EQ(group, 1u);
  const std::int16_t values[] = {1, 0, 1};
  ASSERT_EQ(sna_add_state(b.h, 0, "S0", values), SNA_OK);
  EXPECT_EQ(sna_add_state(b.h, 2, "S1", values), SNA_BAD_ARGUMENT) << "no group 2";
  char name[SNA_MAX_NAME + 1];
  ASSERT_EQ(sna_get_group_info(b.h, 0, &members, &states, name), SNA_OK);
  EXPECT_EQ(members, 3u);
  EXPECT_EQ(states, 1u);
  EXPECT_STREQ(name, "g0");
  EXPECT_EQ(state_values(b.h, 0, 0), (std::vector<std::int16_t>{1, 0, 1}));
  ASSERT_EQ(sna_get_state_name(b.h, 0, 0, name), SNA_OK);
  EXPECT_STREQ(name, "S0");
  EXPECT_EQ(sna_get_state_name(b.h, 0, 1, name), SNA_BAD_ARGUMENT);
  EXPECT_EQ(sna_get_total_state_count(b.h, &count), SNA_OK);
  EXPECT_EQ(count, 1u);
  ASSERT_EQ(sna_end_edit(b.h), SNA_OK);
  ASSERT_EQ(sna_end_read(b.h), SNA_OK);
  take_messages();
  // With the read lock gone both counts are refused, yet with different codes; callers must not
  // expect one common value.
  EXPECT_EQ(sna_get_group_count(b.h, &count), SNA_NOT_READABLE);
  EXPECT_EQ(sna_get_total_state_count(b.h, &count), SNA_BAD_FORMAT);
  EXPECT_EQ(take_messages().size(), 2u);
}

TEST_F(SnaGroupTest, TheTableHoldsAtMost65535Groups) {
  Builder b(file("full.snf"));
  std::uint32_t group = 0;
  // A group may be empty, in which case no member array is needed.
  for (int i = 0; i < 65535; ++i) ASSERT_EQ(sna_add_group(b.h, "g", 0, nullptr, &group), SNA_OK);
  EXPECT_EQ(sna_add_group(b.h, "g", 0, nullptr, &group), SNA_GROUP_TABLE_FULL);
  std::uint32_t count = 0;
  sna_get_group_count(b.h, &count);
  EXPECT_EQ(count, 65535u);
}

TEST_F(SnaGroupTest, GroupsRoundTripThroughTag20AndAnEmptyTableWritesNone) {
  const std::string path = file("rt.snf");
  Builder b(path);
  const std::uint32_t n = b.named_node("", "a");
  std::uint32_t group = 0;
  ASSERT_EQ(sna_add_group(b.h, "no states", 1, &n, &group), SNA_OK);
  ASSERT_EQ(sna_write_snf(path.c_str(), b.h), SNA_OK);
  b.finish();
  sna_unload_snf(b.h);
  sna_handle h = load_bytes(qls_test::read_bytes(path));
  // The 9 shows that the state count of 0 is really read back.
  std::uint32_t members = 0, states = 9, count = 0;
  char name[SNA_MAX_NAME + 1];
  ASSERT_EQ(sna_get_group_info(h, 0, &members, &states, name), SNA_OK);
  EXPECT_STREQ(name, "no states");
  EXPECT_EQ(states, 0u);

  // An emptied table: the old tag goes and no new one comes.
  ASSERT_EQ(sna_begin_edit(h), SNA_OK);
  // Puts an empty table in place of the loaded one, so that the write has a table but no groups.
  ASSERT_EQ(sna_create_group_state(h), SNA_OK);
  ASSERT_EQ(sna_write_snf(path.c_str(), h), SNA_OK);
  sna_end_edit(h);
  sna_end_read(h);
  sna_unload_snf(h);
  h = load_bytes(qls_test::read_bytes(path));
  EXPECT_EQ(sna_get_group_count(h, &count), SNA_OK);
  EXPECT_EQ(count, 0u);
  for (std::uint32_t t = 1; t <= sna_tag_count(h); ++t) EXPECT_NE(sna_get_tag_type(t, h), SNF_TAG_GROUP_STATE);
}

TEST_F(SnaGroupTest, OlderTagsNameTheirMembersByNodeName) {
  OldGroups g;
  // "|TOP|B0" differs in case from the node's name and must still find node 3. The second group
  // gets 40 members, more than a 32-bit mask has bits.
  g.groups = {{"|top|bus", {"|top|b2", "|TOP|B0", "|top|b1"}}, {"|top|wide", {}}};
  for (int i = 0; i < 40; ++i) g.groups[1].members.push_back("|top|b" + std::to_string(i));
  // 0xA5 has 1, 0, 1 in its lowest three bits, so state S reads the same from either tag. W has no
  // values for tag 17 and a mask for tag 10.
  g.states = {{"S", {1, 0, 1}, 0xA5, 0}, {"W", {}, 0x000000F3, 1}};
  {
    const sna_handle h = load_bytes(sna_test::old_file(bus_netlist({OldTag{17, g.bytes(true)}})));
    std::uint32_t ids[3];
    ASSERT_EQ(sna_get_group_members(h, 0, ids), SNA_OK);
    // b0 is node 3, so b2, b0 and b1 are 5, 3 and 4, in the order the tag lists them.
    EXPECT_EQ(std::vector<std::uint32_t>(ids, ids + 3), (std::vector<std::uint32_t>{5, 3, 4}));
    EXPECT_EQ(state_values(h, 0, 0), (std::vector<std::int16_t>{1, 0, 1}));
    EXPECT_EQ(state_values(h, 1, 0), std::vector<std::int16_t>(40, 0)) << "no values given: zeros";
  }
  sna_cleanup();
  {
    const sna_handle h = load_bytes(sna_test::old_file(bus_netlist({OldTag{10, g.bytes(false)}})));
    EXPECT_EQ(state_values(h, 0, 0), (std::vector<std::int16_t>{1, 0, 1}));
    const std::vector<std::int16_t> wide = state_values(h, 1, 0);
    // The mask starts again after 32 members: member 32 takes bit 0, which is 1, and member 34
    // takes bit 2, which is 0.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(wide[i], (0xF3 >> (i % 32)) & 1) << "member " << i;
  }
  sna_cleanup();
  {
    TagData better;
    // One group without members or states. The other tag has two groups, so the count tells which
    // tag was used.
    better.w(1).s("later").w(0).w(0);
    const sna_handle h = load_bytes(
        sna_test::old_file(bus_netlist({OldTag{10, g.bytes(false)}, OldTag{SNF_TAG_GROUP_STATE, better.bytes}})));
    std::uint32_t count = 0;
    sna_get_group_count(h, &count);
    EXPECT_EQ(count, 2u) << "the first group-and-state tag in tag order counts";
  }
}

TEST_F(SnaGroupTest, DamagedGroupTagsFailTheLoadExceptLateOlderStates) {
  OldGroups unknown_member;
  unknown_member.groups = {{"g", {"|top|nobody"}}};
  OldGroups late_bad_state;
  late_bad_state.groups = {{"g", {"|top|b0"}}};
  // The second state names group 7 where just group 0 exists. For the older tag this drops that
  // state but keeps the one before it, so the load succeeds with 1 state.
  late_bad_state.states = {{"ok", {1}, 0, 0}, {"bad", {1}, 0, 7}};
  TagData short_state;
  // The group has members 3 and 4, so its state needs two values, but the data ends after the
  // first.
  short_state.w(1).s("g").w(2).d(3).d(4).w(1).s("S").w(1);  // one value of two
  TagData member_outside;
  // The netlist ends at node 42, so 999 names no node.
  member_outside.w(1).s("g").w(1).d(999).w(0);
  const struct {
    const char* what;
    OldTag tag;
    sna_error_code expected;
  } cases[] = {
      {"a tag 20 whose last state runs past its end", {SNF_TAG_GROUP_STATE, short_state.bytes}, SNA_BAD_FORMAT},
      {"a tag 20 member on no node", {SNF_TAG_GROUP_STATE, member_outside.bytes}, SNA_BAD_FORMAT},
      {"a tag 17 member that names no node", {17, unknown_member.bytes(true)}, SNA_BAD_FORMAT},
      {"a tag 17 state of no group after a good one", {17, late_bad_state.bytes(true)}, SNA_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const sna_handle h = load_bytes(sna_test::old_file(bus_netlist({c.tag})), c.expected);
    if (c.expected == SNA_OK) {
      std::uint32_t states = 0;
      EXPECT_EQ(sna_get_total_state_count(h, &states), SNA_OK);
      EXPECT_EQ(states, 1u);
    } else {
      EXPECT_EQ(h, SNA_NO_HANDLE);
      // The groups read before the damage was found must be freed too, or the byte total would not
      // return to 0.
      EXPECT_EQ(sna_total_mem, 0) << "no group table stays";
    }
    // A damaged tag is reported through the return code alone, without a message.
    EXPECT_TRUE(take_messages().empty());
    sna_cleanup();
  }
}

TEST_F(SnaGroupTest, TheDumpListsGroupsStatesAndMismatches) {
  Builder b(file("d.snf"));
  const std::uint32_t ids[] = {1, 2};
  std::uint32_t group = 0;
  ASSERT_EQ(sna_add_group(b.h, "bus", 2, ids, &group), SNA_OK);
  const std::int16_t values[] = {1, 0};
  ASSERT_EQ(sna_add_state(b.h, 0, "ON", values), SNA_OK);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The dump goes to a fixed file name in the current directory, so the test moves into its own
  // directory for the call and back again.
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  sna_dump_group_state(b.h);
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(qls_test::read_file(file("sna_gs.dmp")),
            "DUMPING GROUP-STATE STRUCTURE\n*****************************\nTOTAL GROUPS = 1\n\n"
            "\t\t\tGROUP # 0\t --> bus\n\t\t\t***********\nID = 0\t Size = 2\t States = 1\nMembers = 1\t2\t\n"
            "\tSTATE # 0\t --> ON\t\tID = 0\t Bits = 2\t Group# = 0\n\tState Values = \t1\t0\t\n\t----------\n\n"
            "\nDONE.....\n");
}

}  // namespace
