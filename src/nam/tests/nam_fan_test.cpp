// Chains, fan-out and fan-in lists, expanders and RAM cells.

#include "nam/tests/nam_test_support.h"

namespace {

using nam_test::kPrimitive;

// Checks the links and counts that records hold about one another, on a fresh database with four
// plain names and one RAM node. Fan-outs need a fixed order of calls: nam_increment_fan_out_count
// makes the slots, nam_add_source_destination_pair fills them, and nam_compute_fan_in then derives
// the fan-in lists from them. Results are read back through the text queries, which copy names
// into a buffer, and also from the records themselves. The death tests break that order on purpose
// and expect the program to exit.
class FanTest : public nam_test::NamTest {
 protected:
  void SetUp() override {
    NamTest::SetUp();
    id_ = open_new();
    for (const char* name : {"|a", "|b", "|c", "|d"}) add(id_, name);
    // The one node that may hold RAM cells; the RAM test uses "|a", which lacks these bits, as its
    // counterpart.
    add(id_, "|ram", kPrimitive | NAMC_BURIED_NODE | NAMC_RAM_NODE);
  }
  std::pair<std::string, int> chain_destination(const char* name) {
    // The buffer and the type start with values no answer here has, so an empty text and a type of
    // 0 must have been written by the call.
    char buffer[1025] = "x";
    std::int32_t type = 9;
    EXPECT_EQ(nam_get_chain_destination_for_source(id_, name, &type, buffer, sizeof buffer), NAME_OK);
    return {buffer, type};
  }
  std::pair<std::string, int> chain_source(const char* name) {
    char buffer[1025] = "x";
    std::int32_t type = 9;
    EXPECT_EQ(nam_get_chain_source_for_destination(id_, name, &type, buffer, sizeof buffer), NAME_OK);
    return {buffer, type};
  }
  // Every name the iterator gives, until it gives the empty text.
  template <class Next>
  std::vector<std::string> iterate(const char* name, Next next) {
    std::vector<std::string> names;
    char buffer[1025] = "";
    // The limit stops a walk that never gives the empty text. Lists tested through here must
    // therefore stay below 20 names.
    for (int guard = 0; guard < 20; ++guard) {
      // The end of the list also answers NAME_OK; only the empty text marks it.
      EXPECT_EQ(next(id_, name, buffer, static_cast<int>(sizeof buffer)), NAME_OK);
      if (buffer[0] == '\0') break;
      names.push_back(buffer);
    }
    return names;
  }
  nam_db_id id_ = NAM_INVALID_NAM_ID;
};

using V = std::vector<std::string>;

TEST_F(FanTest, ChainsLinkFromTheirHeadOnwards) {
  ASSERT_EQ(nam_set_chain_nodes(id_, "|a", "|b", NAME_CARRY_CHAIN), NAME_OK);
  ASSERT_EQ(nam_set_chain_nodes(id_, "|b", "|c", NAME_CASCADE_CHAIN), NAME_OK);
  // The parent is the head of the chain, not the neighbour: "|c" was linked after "|b" but points
  // to "|a".
  EXPECT_EQ(record(id_, "|c")->chain_parent, record(id_, "|a"));
  // The type belongs to the link and not to the whole chain: "|a" to "|b" gives 1 for carry, while
  // "|b" to "|c" gives 2 for cascade.
  EXPECT_EQ(chain_destination("|a"), (std::pair<std::string, int>{"|b", 1}));
  // The last member has no destination. That is a success with an empty text and type 0, while an
  // unknown name gives NAME_NOT_FOUND.
  EXPECT_EQ(chain_destination("|c"), (std::pair<std::string, int>{"", 0}));
  EXPECT_EQ(chain_source("|c"), (std::pair<std::string, int>{"|b", 2}));
  EXPECT_EQ(chain_source("|a"), (std::pair<std::string, int>{"", 0}));
  char buffer[8];
  std::int32_t type = 0;
  EXPECT_EQ(nam_get_chain_source_for_destination(id_, "|none", &type, buffer, sizeof buffer), NAME_NOT_FOUND);
  EXPECT_EQ(nam_set_chain_nodes(id_, "|none", "|d", NAME_CARRY_CHAIN), NAME_NOT_FOUND);
  // Linked the other way round, a later member keeps its first parent.
  ASSERT_EQ(nam_delete_all_chains(id_), 1);
  // Both bits must go, or the record would still claim a neighbour or a parent after its chain was
  // deleted.
  EXPECT_EQ(record(id_, "|b")->bit_field & (NAMC_CONTAINS_NEXT_CHAIN | NAMC_CONTAINS_CHAIN_PARENT), 0u);
  ASSERT_EQ(nam_set_chain_nodes(id_, "|b", "|c", NAME_CARRY_CHAIN), NAME_OK);
  ASSERT_EQ(nam_set_chain_nodes(id_, "|a", "|b", NAME_CARRY_CHAIN), NAME_OK);
  // "|b" was the head when "|c" was linked. Putting "|a" in front later does not update "|c", so
  // chain_parent is the true head only for chains built from the head on.
  EXPECT_EQ(record(id_, "|c")->chain_parent, record(id_, "|b"));
  EXPECT_EQ(chain_source("|c"), (std::pair<std::string, int>{"|b", 1}));
}

TEST_F(FanTest, FanOutsAreCountedRecordedAndTrimmed) {
  // Three slots are made and two filled. Taking one away then drops the empty slot, so the count
  // becomes 2 and both destinations stay.
  ASSERT_EQ(nam_increment_fan_out_count(id_, "|a", 3), NAME_OK);
  nam_add_source_destination_pair(id_, "|a", "|b");
  nam_add_source_destination_pair(id_, "|a", "|c");
  ASSERT_EQ(nam_increment_fan_out_count(id_, "|a", -1), NAME_OK);
  std::uint32_t count = 0;
  ASSERT_EQ(nam_get_fan_out_count(id_, "|a", &count), NAME_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_TRUE(record(id_, "|a")->bit_field & NAMC_CONTAINS_FAN_OUT);
  EXPECT_EQ(iterate("|a", nam_get_next_fan_out_of_name), (V{"|b", "|c"}));
  EXPECT_EQ(iterate("|d", nam_get_next_fan_out_of_name), V{});
  char buffer[16] = "";
  EXPECT_EQ(nam_get_next_fan_out_of_name(id_, "|none", buffer, sizeof buffer), NAME_NOT_FOUND);
  EXPECT_EQ(nam_get_fan_out_count(id_, "|none", &count), NAME_NOT_FOUND);
  // The count was 2 before the failed call, so the 0 was written by it.
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(nam_increment_fan_out_count(id_, "|a", -2), NAME_OK);
  EXPECT_TRUE(record(id_, "|a")->fan_data().fan_outs.empty());
  // The bit follows the count: once the last two slots are gone the list is empty and the record
  // no longer claims fan-outs.
  EXPECT_FALSE(record(id_, "|a")->bit_field & NAMC_CONTAINS_FAN_OUT);
}

TEST_F(FanTest, FanInsAreComputedOnceInNameOrder) {
  // Two slots, because the same pair is recorded twice and each recording takes one.
  ASSERT_EQ(nam_increment_fan_out_count(id_, "|c", 2), NAME_OK);
  nam_add_source_destination_pair(id_, "|c", "|d");
  nam_add_source_destination_pair(id_, "|c", "|d");  // recorded twice: listed twice
  ASSERT_EQ(nam_increment_fan_out_count(id_, "|a", 1), NAME_OK);
  nam_add_source_destination_pair(id_, "|a", "|d");
  ASSERT_EQ(nam_compute_fan_in(id_), 1);
  // If it ran again, the three fan-ins of "|d" could be added a second time and the count would
  // not stay at 3.
  ASSERT_EQ(nam_compute_fan_in(id_), 1);  // the second time does nothing
  std::uint32_t count = 0;
  ASSERT_EQ(nam_get_fan_in_count(id_, "|d", &count), NAME_OK);
  EXPECT_EQ(count, 3u);
  // The order is that of the source names, not of recording: "|a" comes first although the pairs
  // of "|c" were made earlier.
  EXPECT_EQ(iterate("|d", nam_get_next_fan_in_of_name), (V{"|a", "|c", "|c"}));
  // Cleared, the counts are 0 and computing again gives empty lists.
  ASSERT_EQ(nam_clear_all_source_destination_pairs(id_), 1);
  // Clearing must reset this flag as well; otherwise the next computation would return at once as
  // already done.
  EXPECT_FALSE(nam_find_db(id_)->fan_ins_computed);
  ASSERT_EQ(nam_compute_fan_in(id_), 1);
  ASSERT_EQ(nam_get_fan_in_count(id_, "|d", &count), NAME_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(iterate("|d", nam_get_next_fan_in_of_name), V{});
}

// A record found once answers as the text queries do: the same mask, and
// the fan lists in the iterators' order with the texts they return, an
// empty slot ending a list as it ends the iterator.
TEST_F(FanTest, ARecordAnswersAsTheTextQueries) {
  // Four slots for three pairs, so the list of "|a" ends with an empty slot and both ways of
  // reading it have to stop there.
  ASSERT_EQ(nam_increment_fan_out_count(id_, "|a", 4), NAME_OK);
  for (const char* to : {"|c", "|b", "|c"}) nam_add_source_destination_pair(id_, "|a", to);  // one slot left empty
  ASSERT_EQ(nam_increment_fan_out_count(id_, "|b", 1), NAME_OK);
  nam_add_source_destination_pair(id_, "|b", "|c");
  ASSERT_EQ(nam_compute_fan_in(id_), 1);
  auto texts = [&](std::span<name_info* const> list) {
    V out;
    for (const name_info* r : list) {
      // The span covers the empty slots too, so a reader has to stop at the first null.
      if (r == nullptr) break;
      out.push_back(nam_record_full_name(id_, r));
    }
    return out;
  };
  // Covers records with several, one and no fan-outs or fan-ins. Where there are none, the
  // record's list must read as empty, just as the iterator gives no names.
  for (const char* name : {"|a", "|b", "|c", "|d", "|ram"}) {
    SCOPED_TRACE(name);
    const name_info* r = nam_find_record(id_, name);
    ASSERT_EQ(r, record(id_, name));
    std::uint32_t mask = 0;
    ASSERT_EQ(nam_get_mask_for_name(id_, name, &mask), NAME_OK);
    EXPECT_EQ(nam_record_mask(r), mask);
    EXPECT_EQ(nam_record_full_name(id_, r), name);
    EXPECT_EQ(texts(nam_record_fan_outs(r)), iterate(name, nam_get_next_fan_out_of_name));
    EXPECT_EQ(texts(nam_record_fan_ins(r)), iterate(name, nam_get_next_fan_in_of_name));
  }
  // Each recorded pair counts: "|a" leads to "|c" twice and "|b" once, which makes three entries.
  EXPECT_EQ(texts(nam_record_fan_ins(nam_find_record(id_, "|c"))), (V{"|a", "|a", "|b"}));
  // Found as the text queries find it: letter case and the leading "|" do not matter.
  EXPECT_EQ(nam_find_record(id_, "A"), record(id_, "|a"));
  EXPECT_EQ(nam_find_record(id_, "|none"), nullptr);
}

TEST_F(FanTest, ShareableExpandersFillTheirSlotsAndIterate) {
  // Makes two slots, of which only one is filled, with 12.
  ASSERT_EQ(nam_set_shareable_expander_count(id_, "|a", 2), NAME_OK);
  nam_add_shareable_expander(id_, "|a", 12);
  std::int32_t expander = -1;
  ASSERT_EQ(nam_get_next_shareable_expander(id_, "|a", &expander), NAME_OK);
  EXPECT_EQ(expander, 12);
  ASSERT_EQ(nam_get_next_shareable_expander(id_, "|a", &expander), NAME_OK);
  EXPECT_EQ(expander, -1);  // the unfilled slot ends the iteration
  // Counts the slots and not the filled ones, so it is 2 with a single expander recorded.
  EXPECT_EQ(nam_get_shareable_expander_count(id_, "|a"), 2u);
  // Any value other than -1 will do: it shows that the failed call resets the output.
  expander = 5;
  EXPECT_EQ(nam_get_next_shareable_expander(id_, "|none", &expander), NAME_NOT_FOUND);
  EXPECT_EQ(expander, -1);
  nam_set_direct_expander_count(id_, "|a", 3);
  nam_set_parallel_expander_count(id_, "|a", 4);
  EXPECT_EQ(nam_get_direct_expander_count(id_, "|a"), 3u);
  EXPECT_EQ(nam_get_parallel_expander_count(id_, "|a"), 4u);
  EXPECT_EQ(nam_get_direct_expander_count(id_, "|none"), 0u);
  const std::uint32_t flags =
      NAMC_CONTAINS_DIRECT_EXPANDERS | NAMC_CONTAINS_PARALLEL_EXPANDERS | NAMC_CONTAINS_SHAREABLE_EXPANDERS;
  // Comparing with the whole mask demands all three bits; a plain truth test would pass with one.
  EXPECT_EQ(record(id_, "|a")->bit_field & flags, flags);
  nam_set_direct_expander_count(id_, "|a", 0);
  // As with fan-outs, a count of 0 takes the bit away.
  EXPECT_FALSE(record(id_, "|a")->bit_field & NAMC_CONTAINS_DIRECT_EXPANDERS);
  ASSERT_EQ(nam_clear_all_expander_info(id_), 1);
  EXPECT_EQ(record(id_, "|a")->bit_field & flags, 0u);
  EXPECT_EQ(nam_get_shareable_expander_count(id_, "|a"), 0u);
}

TEST_F(FanTest, RamCellsBelongToRamNodes) {
  std::uint32_t cells = 9;
  ASSERT_EQ(nam_set_ram_cells(id_, "|ram", 4), NAME_OK);
  ASSERT_EQ(nam_get_ram_cells(id_, "|ram", &cells), NAME_OK);
  EXPECT_EQ(cells, 4u);
  // Accepted even for "|a", which is no RAM node, whereas a count of 3 for the same name is
  // refused below.
  EXPECT_EQ(nam_set_ram_cells(id_, "|a", 256), NAME_OK);  // 256 keeps 0 cells
  EXPECT_EQ(nam_get_ram_cells(id_, "|none", &cells), NAME_NOT_FOUND);
  // It held 4 from the query before, so an unknown name sets the output to 0.
  EXPECT_EQ(cells, 0u);
  // What a design can ask for and the database cannot hold is the design's
  // error: reported with the node's name, nothing stored.
  struct Case {
    const char* name;
    std::uint32_t count;
  };
  // The first three counts are refused for a real RAM node; the last would be a fitting count but
  // names a node that is not RAM.
  for (const Case& c : {Case{"|ram", 0}, Case{"|ram", 256}, Case{"|ram", 300}, Case{"|a", 3}}) {
    forget_shown();
    EXPECT_EQ(nam_set_ram_cells(id_, c.name, c.count), NAME_CONFLICT) << c.name << " " << c.count;
    ASSERT_EQ(shown().size(), 1u) << c.name << " " << c.count;
    EXPECT_NE(shown()[0].find(std::string("'") + c.name + "'"), std::string::npos) << shown()[0];
  }
  ASSERT_EQ(nam_get_ram_cells(id_, "|ram", &cells), NAME_OK);
  // Still the 4 stored at the start: none of the refused counts replaced it.
  EXPECT_EQ(cells, 4u);
}

class FanDeathTest : public nam_test::NamTest {};

TEST_F(FanDeathTest, RecordingAfterComputingAndOverfullListsAreInternalErrors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const nam_db_id id = open_new();
  add(id, "|a");
  add(id, "|b");
  // No slot was made for "|a" beforehand, so there is nowhere to record the pair.
  EXPECT_EXIT(nam_add_source_destination_pair(id, "|a", "|b"), ::testing::ExitedWithCode(1), "");
  // The count is 0 and cannot go below it.
  EXPECT_EXIT(nam_increment_fan_out_count(id, "|a", -1), ::testing::ExitedWithCode(1), "");
  // Once fan-ins are computed, a new slot would leave them out of step with the fan-outs. The
  // computing happens in the child, so the parent's database stays as it was.
  EXPECT_EXIT(
      {
        nam_compute_fan_in(id);
        nam_increment_fan_out_count(id, "|a", 1);
      },
      ::testing::ExitedWithCode(1), "");
  // NAME_MAX_CHAIN is not accepted as a type of link.
  EXPECT_EXIT(nam_set_chain_nodes(id, "|a", "|b", NAME_MAX_CHAIN), ::testing::ExitedWithCode(1), "");
}

// An internal error outside a compile's catch point (in batch mode, any
// internal error) ends the program by exit: the databases still open are
// freed then, with the fan lists, expanders and long names their records
// hold (a leak check of the sanitized build fails the child otherwise).
TEST_F(FanDeathTest, AnInternalErrorThatEndsTheProgramFreesTheOpenDatabases) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Everything before the last call only gives the records something to free: names too long for a
  // short string, fan lists and expander slots. The last call is the error itself, as it adds a
  // fan-out slot after the fan-ins were computed. No close is made, so the freeing is left to the
  // program's exit.
  EXPECT_EXIT(
      {
        const nam_db_id id = open_new();
        const char* source = "|a_source_name_longer_than_a_short_string";
        add(id, source, kPrimitive, 0, "|an_original_name_longer_than_a_short_string");
        add(id, "|b");
        add(id, "|c");
        nam_increment_fan_out_count(id, source, 2);
        nam_add_source_destination_pair(id, source, "|b");
        nam_add_source_destination_pair(id, source, "|c");
        nam_set_direct_expander_count(id, "|b", 2);
        nam_set_shareable_expander_count(id, "|c", 1);
        nam_compute_fan_in(id);
        nam_increment_fan_out_count(id, source, 1);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
