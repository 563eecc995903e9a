// Copying, merging and replacing: which ids and names survive, and what the
// destination gives the merged database.

#include <functional>

#include "nam/tests/nam_test_support.h"

namespace {

using nam_test::describe;
using nam_test::kPrimitive;
using nam_test::kSynonym;
using nam_test::names_in_order;

// Merges a destination database with a source and checks what the destination contributes to the
// result. MergeTest opens both under one design name, and merge() passes the two masks and two
// switches that select what is carried over. After a merge the destination's id leads to the
// merged database, so the tests look records up through old_ again and do not reuse earlier
// pointers. The last test covers the plain copy, comparing two trees node by node.
constexpr std::uint32_t kMpp = kPrimitive | NAMC_MPP_GENERATED;

class MergeTest : public nam_test::NamTest {
 protected:
  void SetUp() override {
    NamTest::SetUp();
    old_ = open_old();    // the destination: last compile's names and fit
    fresh_ = open_new();  // the source: this compile's names
  }
  // Bits in duplicate are carried over to names that both databases have; bits in insert select
  // destination names to add when the source lacks them. chains and fan_outs are on-off switches
  // for those links. Success is 1.
  int merge(std::uint32_t duplicate, std::uint32_t insert, int chains, int fan_outs) {
    return nam_merge_databases(old_, fresh_, duplicate, insert, chains, fan_outs);
  }
  nam_db_id old_ = NAM_INVALID_NAM_ID, fresh_ = NAM_INVALID_NAM_ID;
};

using V = std::vector<std::string>;

// |gone exists in the destination alone and no insert mask asks for it, so it disappears; |kept
// takes the source's id 7 over the destination's 3.
TEST_F(MergeTest, TheMergedDatabaseAnswersToTheDestinationsIdsWithTheSourcesNames) {
  add(old_, "|gone");
  add(old_, "|kept", kPrimitive, 3);
  add(fresh_, "|kept", kPrimitive, 7);
  add(fresh_, "|new");
  nam_db_id shared = NAM_INVALID_NAM_ID;
  // Opening the design again raises the use count to 2, which the merged database has to take
  // over.
  ASSERT_EQ(nam_open_names_db(design().c_str(), &shared, NAM_OLD_DB), NAME_OK);  // a second client
  const std::string source_before = describe(fresh_);
  // The id the merge is about to hand out. Afterwards this id and old_ must both reach the merged
  // database.
  const nam_db_id next = nam_global_id;
  ASSERT_EQ(merge(0, 0, 0, 0), 1);
  EXPECT_TRUE(nam_is_same_db(old_, next));
  EXPECT_EQ(names_in_order(old_), (V{"|kept", "|new"}));
  EXPECT_EQ(nam_get_database_id_for_name(old_, "|kept"), 7);
  nam_db* merged = nam_find_db(old_);
  EXPECT_EQ(merged->use_count, 2);
  EXPECT_TRUE(merged->locked);
  EXPECT_TRUE(merged->old_or_merged_db);
  EXPECT_TRUE(nam_needs_to_be_written_out(old_));
  EXPECT_FALSE(merged->fan_ins_computed);
  std::uint32_t unique = 0;
  nam_get_unique_id_for_name(old_, "|new", &unique);
  // Counting starts at 1: |kept is 1 and |new is 2.
  EXPECT_EQ(unique, 2u);  // positions in name order
  // The source keeps its content; the two are different databases.
  EXPECT_EQ(describe(fresh_), source_before);
  EXPECT_FALSE(nam_is_same_db(old_, fresh_));
  nam_test::check_tree(old_);
  // The next unlock of the destination's id tells the shell.
  forget_shown();
  // The merge leaves the database locked, and this unlock is what sends the update message; the
  // record is cleared first so that nothing else is in it.
  nam_unlock_names_db(old_);
  EXPECT_EQ(shell_.rec.supervisor, (std::vector<UINT>{NAM_QLSM_NAMES_DB_UPDATE}));
}

// With nothing in the source, the insert mask alone decides: |mpp_a has the bit and comes with its
// location, |user lacks it and is dropped.
TEST_F(MergeTest, AnEmptySourceGivesTheInsertedNamesOnly) {
  add(old_, "|mpp_a", kMpp);
  add(old_, "|user", kPrimitive);
  ASSERT_EQ(nam_set_location_for_name(old_, "|mpp_a", 5, 6), NAME_OK);
  ASSERT_EQ(merge(0, NAMC_MPP_GENERATED, 0, 0), 1);
  EXPECT_EQ(names_in_order(old_), (V{"|mpp_a"}));
  std::int32_t row = 0, column = 0;
  ASSERT_EQ(nam_get_location_for_name(old_, "|mpp_a", &row, &column), NAME_OK);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(column, 6);
}

// Insertion is decided by class, not by name. All four destination names carry the insert bit, but
// s already exists in the source, so p stays out as well, and the |s in the result is the source's
// own.
TEST_F(MergeTest, AClassWithAMemberInTheSourceIsNotInserted) {
  add(old_, "|p", kMpp);
  add(old_, "|s", kSynonym | NAMC_MPP_GENERATED);
  add(old_, "|q", kMpp);
  add(old_, "|t", kSynonym | NAMC_MPP_GENERATED);
  nam_make_names_equivalent(old_, "|p", "|s");
  nam_make_names_equivalent(old_, "|q", "|t");
  add(fresh_, "|s", kSynonym);
  ASSERT_EQ(merge(0, NAMC_MPP_GENERATED, 0, 0), 1);
  // p's class has s in the source: not inserted.  q's class comes whole.
  EXPECT_EQ(names_in_order(old_), (V{"|q", "|s", "|t"}));
  // The link must lead to the merged database's record of |q, so the class is rebuilt among the
  // new records.
  EXPECT_EQ(record(old_, "|t")->syn_parent, record(old_, "|q"));
  EXPECT_FALSE(record(old_, "|q")->bit_field & NAMC_CONTAINS_LOCATION);
}

// The source lacks |y, so the chain from |x to |y is dropped entirely, while a, b and c are all
// there and keep theirs.
TEST_F(MergeTest, ChainsComeOnlyWhenEveryMemberIsInTheCopy) {
  for (const char* name : {"|a", "|b", "|c", "|x", "|y"}) add(old_, name);
  ASSERT_EQ(nam_set_chain_nodes(old_, "|a", "|b", NAME_CARRY_CHAIN), NAME_OK);
  // Extends the chain that starts at |a. The type belongs to the link and is stored at its first
  // node, so |b holds the cascade type.
  ASSERT_EQ(nam_set_chain_nodes(old_, "|b", "|c", NAME_CASCADE_CHAIN), NAME_OK);
  ASSERT_EQ(nam_set_chain_nodes(old_, "|x", "|y", NAME_CARRY_CHAIN), NAME_OK);
  for (const char* name : {"|a", "|b", "|c", "|x"}) add(fresh_, name);
  ASSERT_EQ(merge(0, 0, 1, 0), 1);
  EXPECT_EQ(record(old_, "|a")->next_chain, record(old_, "|b"));
  EXPECT_EQ(record(old_, "|b")->next_chain, record(old_, "|c"));
  EXPECT_EQ(record(old_, "|b")->chain_type, NAME_CASCADE_CHAIN);
  EXPECT_EQ(record(old_, "|c")->chain_parent, record(old_, "|a"));
  // The head has no chain parent; the later members point to it.
  EXPECT_EQ(record(old_, "|a")->chain_parent, nullptr);
  EXPECT_EQ(record(old_, "|x")->next_chain, nullptr);
  EXPECT_FALSE(record(old_, "|x")->bit_field & NAMC_CONTAINS_NEXT_CHAIN);
}

// The source links a to b and the destination b to c. They meet at b, so the destination's chain
// wins and the source's link from a is cut, not joined into a, b, c.
TEST_F(MergeTest, AChainOfTheSourceThatMeetsOneOfTheDestinationIsReplacedWhole) {
  for (const char* name : {"|a", "|b", "|c"}) {
    add(old_, name);
    add(fresh_, name);
  }
  ASSERT_EQ(nam_set_chain_nodes(fresh_, "|a", "|b", NAME_CARRY_CHAIN), NAME_OK);
  ASSERT_EQ(nam_set_chain_nodes(old_, "|b", "|c", NAME_CARRY_CHAIN), NAME_OK);
  ASSERT_EQ(merge(0, 0, 1, 0), 1);
  EXPECT_EQ(record(old_, "|a")->next_chain, nullptr);  // no link left into the rebuilt chain
  EXPECT_EQ(record(old_, "|b")->next_chain, record(old_, "|c"));
  // Deleting a member leaves nothing pointing at freed records.
  ASSERT_EQ(nam_delete_name_from_db(old_, "|b", 0), NAME_OK);
  EXPECT_EQ(record(old_, "|a")->next_chain, nullptr);
  EXPECT_EQ(record(old_, "|c")->chain_parent, nullptr);
}

// |d1 is not in the source, so |src keeps |d2 alone out of its two fan-outs.
TEST_F(MergeTest, FanOutsKeepOnlyDestinationsInTheCopy) {
  for (const char* name : {"|src", "|d1", "|d2", "|lonely", "|far"}) add(old_, name);
  for (const char* name : {"|src", "|d2", "|lonely", "|near"}) add(fresh_, name);
  // The count is raised before the pairs are added and equals their number: 2 for |src, 1 for
  // |lonely.
  ASSERT_EQ(nam_increment_fan_out_count(old_, "|src", 2), NAME_OK);
  nam_add_source_destination_pair(old_, "|src", "|d1");
  nam_add_source_destination_pair(old_, "|src", "|d2");
  ASSERT_EQ(nam_increment_fan_out_count(old_, "|lonely", 1), NAME_OK);
  nam_add_source_destination_pair(old_, "|lonely", "|far");
  ASSERT_EQ(nam_increment_fan_out_count(fresh_, "|lonely", 1), NAME_OK);  // the source's own list
  nam_add_source_destination_pair(fresh_, "|lonely", "|near");
  ASSERT_EQ(merge(0, 0, 0, 1), 1);
  const name_info* src = record(old_, "|src");
  ASSERT_EQ(src->fan_data().fan_outs.size(), 1u);
  EXPECT_EQ(src->fan_data().fan_outs[0], record(old_, "|d2"));
  const name_info* lonely = record(old_, "|lonely");
  // The destination's list replaces the source's even when nothing of it is left: |far is not in
  // the copy, and |near from the source does not return. The flag bit goes with the list.
  EXPECT_TRUE(lonely->fan_data().fan_outs.empty());
  EXPECT_FALSE(lonely->bit_field & NAMC_CONTAINS_FAN_OUT);
}

TEST_F(MergeTest, ExpandersAlwaysComeAndDuplicatedBitsWhenAsked) {
  add(old_, "|e", kPrimitive | NAMC_INVERTED | NAMC_OBSERVABLE_NODE);
  add(fresh_, "|e");
  nam_set_direct_expander_count(old_, "|e", 2);
  ASSERT_EQ(nam_set_shareable_expander_count(old_, "|e", 1), NAME_OK);
  nam_add_shareable_expander(old_, "|e", 4);
  // Asks for the inverted bit alone, so the observable bit stays behind; the expanders arrive with
  // no switch set.
  ASSERT_EQ(merge(NAMC_INVERTED, 0, 0, 0), 1);
  const name_info* e = record(old_, "|e");
  EXPECT_EQ(e->fan_data().direct_expander_count, 2u);
  EXPECT_EQ(e->fan_data().shareable_expanders, (std::vector<std::int32_t>{4}));
  EXPECT_TRUE(e->bit_field & NAMC_INVERTED);
  EXPECT_FALSE(e->bit_field & NAMC_OBSERVABLE_NODE);
  EXPECT_TRUE(e->bit_field & NAMC_CONTAINS_SHAREABLE_EXPANDERS);
}

// The source was opened as a new database, and its copy is marked old or merged. Names, links and
// tree shape must agree while the records are separate.
TEST_F(MergeTest, ACopyHasTheSourcesShapeAndTheOtherKind) {
  for (const char* name : {"|m", "|c", "|x", "|a", "|d", "|z"}) add(fresh_, name);
  nam_make_names_equivalent(fresh_, "|a", "|z");
  nam_db* copy = nullptr;
  nam_db_id copy_id = NAM_INVALID_NAM_ID;
  ASSERT_EQ(nam_copy_db(nam_find_db(fresh_), &copy, &copy_id), 1);
  EXPECT_EQ(nam_find_db(copy_id), copy);
  EXPECT_TRUE(copy->old_or_merged_db);
  EXPECT_EQ(describe(copy_id), describe(fresh_));
  const std::vector<const name_info*> a = nam_test::check_tree(fresh_), b = nam_test::check_tree(copy_id);
  ASSERT_EQ(a.size(), b.size());
  // Walks both trees in step. The first assertion ends the call when just one side has a node, so
  // the null check on x covers y too.
  std::function<void(const nam_tree_node*, const nam_tree_node*)> same_shape = [&](const nam_tree_node* x,
                                                                                  const nam_tree_node* y) {
    ASSERT_EQ(x == nullptr, y == nullptr);
    if (x == nullptr) return;
    EXPECT_EQ(x->balance, y->balance);
    // Equal pointers would mean that the copy shares a record with its source.
    EXPECT_NE(x->info, y->info);
    same_shape(x->left, y->left);
    same_shape(x->right, y->right);
  };
  same_shape(nam_find_db(fresh_)->root[0], copy->root[0]);
  // The fixture did not open this copy, so the test unlinks and frees it itself.
  nam_unlink_and_free_db(&copy);
}

}  // namespace
