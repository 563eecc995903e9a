// Opening, sharing, locking and closing databases by id; names, paths and
// original names; the in-order walk; the module's entry points.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "genlib/ge_module.h"
#include "nam/tests/nam_test_support.h"

namespace {

using nam_test::kPrimitive;

// Drives the database interface through its own calls, then reads the records, the path table and
// the open list directly to see what those calls left behind. The usual path is to open a database
// with open_new or open_old, fill it with add, and look a name up again with record. Open
// databases hang on nam_db_list_head and take their ids from nam_global_id, so ids are compared
// with one another and not with fixed numbers. The precondition tests at the end run their
// statements in child processes that must exit with code 1.
class ApiTest : public nam_test::NamTest {};

TEST_F(ApiTest, TwoOldOpensShareOneDatabaseFreedAtTheSecondClose) {
  nam_db_id first = NAM_INVALID_NAM_ID, second = NAM_INVALID_NAM_ID;
  ASSERT_EQ(nam_open_names_db(design().c_str(), &first, NAM_OLD_DB), NAME_OK);
  ASSERT_EQ(nam_open_names_db(design().c_str(), &second, NAM_OLD_DB), NAME_OK);
  EXPECT_EQ(first, second);
  // Both opens succeed but only the count moves: it stands at 2 here, the first close leaves the
  // database listed, and the second empties the list.
  EXPECT_EQ(nam_find_db(first)->use_count, 2);
  EXPECT_TRUE(nam_is_db_empty(first));  // no .ndb: empty, and no message
  EXPECT_TRUE(shown().empty());
  nam_close_names_db(first);
  EXPECT_EQ(nam_db_list_head->ids.front(), first);
  nam_close_names_db(second);
  EXPECT_EQ(nam_db_list_head, nullptr);
}

TEST_F(ApiTest, ASecondNewOpenAnswersAlreadyOpenWithoutCountingAUse) {
  const nam_db_id id = open_new();
  nam_db_id again = NAM_INVALID_NAM_ID;
  // The call reports a failure and still fills in the id, so a caller that gets
  // NAME_DB_ALREADY_OPEN can go on with the open database. It owes no extra close, since the count
  // stays at 1.
  EXPECT_EQ(nam_open_names_db(design().c_str(), &again, NAM_NEW_DB), NAME_DB_ALREADY_OPEN);
  EXPECT_EQ(again, id);
  EXPECT_EQ(nam_find_db(id)->use_count, 1);
  // A new and an old database of one project live side by side.
  const nam_db_id old_id = open_old();
  EXPECT_NE(old_id, id);
  EXPECT_FALSE(nam_is_same_db(id, old_id));
  EXPECT_EQ(nam_find_db(id)->path, nam_find_db(old_id)->path);
  EXPECT_EQ(nam_find_db(id)->path, ndb());
  // open_new hands the database back locked, and closing a locked one is an internal error, so the
  // unlock has to come first.
  nam_unlock_names_db(id);
  nam_close_names_db(id);
  // Only the new database has gone. The old one of the same project keeps its own entry and its
  // own count.
  EXPECT_EQ(nam_db_list_head->ids.front(), old_id);
}

TEST_F(ApiTest, IdsCountUpAndAreNeverReused) {
  const nam_db_id a = open_new("a");
  nam_unlock_names_db(a);
  // Closing before the next open shows that the number is not given back: b becomes a + 1 although
  // no database holds a any more.
  nam_close_names_db(a);
  const nam_db_id b = open_new("b");
  const nam_db_id c = open_old("b");
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, a + 2);
  // The counter holds the next id to give out: three opens took a, a + 1 and a + 2.
  EXPECT_EQ(nam_global_id, a + 3);
}

TEST_F(ApiTest, TheLockIsAFlagAndUnlockTellsTheShellOnlyAfterAMergeOrWrite) {
  const nam_db_id id = open_new();
  // The result tells whether this call took the lock. It is 0 here because open_new already left
  // the database locked, and 1 once an unlock has come between.
  EXPECT_EQ(nam_lock_names_db(id), 0);
  EXPECT_TRUE(nam_is_db_locked(id));
  nam_unlock_names_db(id);
  EXPECT_FALSE(nam_is_db_locked(id));
  EXPECT_TRUE(shell_.rec.supervisor.empty());
  EXPECT_EQ(nam_lock_names_db(id), 1);
  // Set by hand to stand for a merge or write, so the unlock has something to report.
  nam_find_db(id)->update_pending = true;
  nam_unlock_names_db(id);
  nam_unlock_names_db(id);  // no lock between: the notice again
  EXPECT_EQ(shell_.rec.supervisor, (std::vector<UINT>{NAM_QLSM_NAMES_DB_UPDATE, NAM_QLSM_NAMES_DB_UPDATE}));
  EXPECT_EQ(nam_lock_names_db(id), 1);  // a lock clears the pending notice
  nam_unlock_names_db(id);
  // Still the two notices from before: the lock dropped the pending flag, so this unlock sent
  // nothing.
  EXPECT_EQ(shell_.rec.supervisor.size(), 2u);
}

TEST_F(ApiTest, ClearingEmptiesADatabaseThatStaysOpenLockedAndDirty) {
  const nam_db_id id = open_new();
  add(id, "|top|a");
  // Reset by hand after the add, so that the later check can pass only if clearing itself marks
  // the database as changed.
  nam_find_db(id)->modified = false;
  nam_clear_names_db(id);
  EXPECT_TRUE(nam_is_db_empty(id));
  EXPECT_TRUE(nam_is_db_locked(id));
  EXPECT_TRUE(nam_needs_to_be_written_out(id));
  EXPECT_EQ(nam_find_db(id)->sym_table.num_indices(), 0u);
  EXPECT_EQ(nam_find_db(id)->next_insertion_order, 0u);
  add(id, "|top|a");
  // The order count starts afresh after clearing, and the first record gets 1, not 0.
  EXPECT_EQ(record(id, "|top|a")->insertion_order, 1u);
}

TEST_F(ApiTest, TheExitClosesEveryDatabaseEvenLockedOnesOpenedTwice) {
  // This database ends up with two uses and the next one is locked. Ordinary closes would need two
  // calls for the first and an unlock for the second, while the exit drops both at once.
  const nam_db_id id = open_old();
  nam_db_id again = NAM_INVALID_NAM_ID;
  nam_open_names_db(design().c_str(), &again, NAM_OLD_DB);
  open_new();
  EXPECT_EQ(nam_qls_exit(), 1);
  EXPECT_EQ(nam_db_list_head, nullptr);
  // Starting the module again does not take the id counter back to an id that was already given
  // out.
  nam_qls_init(nullptr, nullptr, nullptr);
  EXPECT_GT(nam_global_id, id);
}

TEST_F(ApiTest, TheModuleDescribesItselfAsTheNamesLibrary) {
  // The record starts zeroed, so the nonzero values checked below must have been written by
  // nam_qls_attributes.
  mapp_attrib_rec record{};
  EXPECT_EQ(nam_DllEntry(), 1);
  ASSERT_EQ(nam_qls_attributes(&record), 1);
  EXPECT_EQ(record.module_id, 90);
  EXPECT_EQ(record.module_type, MAPP_TYPE_LIBRARY);
  EXPECT_EQ(record.init_priority, 0x8000);
  EXPECT_EQ(record.exit_priority, 0x8000);
  EXPECT_STREQ(record.prefix, "NAM");
  EXPECT_STREQ(record.menu_text, "");
}

TEST_F(ApiTest, ThePoolHandsOutZeroedRecordsAndNodes) {
  for (std::size_t size : {sizeof(nam_tree_node), sizeof(name_info)}) {
    void* block = nam_alloc(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::count(static_cast<char*>(block), static_cast<char*>(block) + size, 0), static_cast<long>(size));
    std::memset(block, 0x5A, size);
    // The call takes the address of the pointer and sets it to null, so the caller keeps no
    // pointer to the freed block.
    nam_free_alloc_ptr(&block);
    EXPECT_EQ(block, nullptr);
  }
  // name_info is the largest size requested with success here; one byte more gives null instead of
  // a block.
  EXPECT_EQ(nam_alloc(sizeof(name_info) + 1), nullptr);
}

// Past the first 65,280 nodes the pool maps its chunks on huge-page
// boundaries: their blocks too come zeroed, and when the last block is
// freed the chunks are handed out again from the first, zeroed once more.
TEST_F(ApiTest, ThePoolsLargeChunksHandOutZeroedBlocksAgainAndAgain) {
  // Well past the 65,280 nodes of the first chunks: 140,000 - 65,280 leaves 74,720 nodes for the
  // large ones.
  constexpr std::size_t kBlocks = 140000;
  // 2 shifted left by 20 is 2,097,152 bytes, or 2 MiB.
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  // The second round gets memory that the first one filled with 0x5A, so it fails if the pool
  // hands a chunk out again without clearing it.
  for (int round = 0; round < 2; ++round) {
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < kBlocks; ++i) {
      void* block = nam_alloc(sizeof(nam_tree_node));
      ASSERT_NE(block, nullptr) << i;
      blocks.push_back(block);
    }
    // One block at a multiple of 2 MiB is enough to show that an aligned chunk was used, as the
    // first block of such a chunk sits on its boundary.
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(),
                            [&](void* b) { return reinterpret_cast<std::uintptr_t>(b) % kHugePage == 0; }));
    // Checked only after all the blocks are out. If two of them overlapped, the 0x5A written to
    // one would spoil the zero count of the other.
    for (void* block : blocks) {
      const auto* bytes = static_cast<const char*>(block);
      ASSERT_EQ(std::count(bytes, bytes + sizeof(nam_tree_node), 0), static_cast<long>(sizeof(nam_tree_node)));
      std::memset(block, 0x5A, sizeof(nam_tree_node));
    }
    // The loop variable is a reference because the free call resets the pointer it is given. All
    // blocks must go back before the next round, since the pool starts from its first chunk only
    // when the last block is freed.
    for (void*& block : blocks) nam_free_alloc_ptr(&block);
  }
}

TEST_F(ApiTest, TheInOrderWalkOfAnEmptyTreeEndsAtOnce) {
  nam_stack stack;
  nam_tree_node* current = nullptr;
  int ok = 0;
  EXPECT_EQ(nam_get_next_inorder_node(&current, &stack, &ok), nullptr);
  // Running out of nodes is not an error: the walk returns null and leaves ok at 1.
  EXPECT_EQ(ok, 1);
}

// --- Names, paths and original names ---------------------------------------------------------

TEST_F(ApiTest, NamesSplitIntoTheirPathAndLeaf) {
  struct Case {
    const char* name;
    const char* path;
    const char* leaf;
  };
  const nam_db_id id = open_new();
  // The path runs up to and including the last bar or dot outside square brackets, so the dots of
  // "[3..0]" and "[1.5]" do not split. A name without a separator gets the path "&null_hpath&".
  for (const Case& c : {Case{"|top:1|reg.q", "|top:1|reg.", "q"}, Case{"|top:1|bus[3..0]", "|top:1|", "bus[3..0]"},
                        Case{"clk", "&null_hpath&", "clk"}, Case{"inst.port", "inst.", "port"},
                        Case{"|a:2|b[1.5]", "|a:2|", "b[1.5]"}}) {
    add(id, c.name);
    const nam_db* db = nam_find_db(id);
    const name_info* info = record(id, c.name);
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_STREQ(db->sym_table.text_at(info->sym_table_index), c.path) << c.name;
    EXPECT_EQ(info->name, c.leaf) << c.name;
    EXPECT_EQ(nam_full_name(info, db->sym_table), c.name) << c.name;
    char path[1025], leaf[1025];
    // The free-standing split must agree with what the database stored. The last argument 0 lets a
    // dot end the path; with 1 only the bar does.
    nam_split_hpath(c.name, path, sizeof path, leaf, sizeof leaf, 0);
    EXPECT_STREQ(path, c.path) << c.name;
    EXPECT_STREQ(leaf, c.leaf) << c.name;
  }
  // The original-name split keeps the dot in the leaf.
  char path[1025], leaf[1025];
  nam_split_hpath("|a:2|inst.port", path, sizeof path, leaf, sizeof leaf, 1);
  EXPECT_STREQ(path, "|a:2|");
  EXPECT_STREQ(leaf, "inst.port");
  // Each path is stored once, whatever its letter case.
  add(id, "|TOP:1|other");
  // The five paths are "|top:1|reg.", "|top:1|", "&null_hpath&", "inst." and "|a:2|".
  // "|TOP:1|other" shares the second of them.
  EXPECT_EQ(nam_find_db(id)->sym_table.num_indices(), 5u);
}

TEST_F(ApiTest, ATopLevelNameIsFoundWithOrWithoutItsBar) {
  const nam_db_id id = open_new();
  add(id, "|clk");
  add(id, "reset");
  for (const char* name : {"|clk", "clk", "CLK", "reset", "|reset"}) EXPECT_TRUE(nam_name_exists_in_db(id, name)) << name;
  // Adding refuses whatever a lookup would find, so "clk" and "|clk" cannot both be in one
  // database.
  EXPECT_EQ(nam_add_name_to_db(id, "clk", nullptr, kPrimitive, 0), NAME_ALREADY_EXISTS);
  EXPECT_EQ(nam_add_name_to_db(id, "|reset", nullptr, kPrimitive, 0), NAME_ALREADY_EXISTS);
  // A name with a bar inside gets no second search.
  add(id, "|a|b");
  EXPECT_FALSE(nam_name_exists_in_db(id, "a|b"));
}

TEST_F(ApiTest, AddingCountsOrdersAndRefusesIllegalNames) {
  const nam_db_id id = open_new();
  add(id, "|first", kPrimitive, 0);
  add(id, "|second", kPrimitive, 42);
  EXPECT_EQ(record(id, "|first")->insertion_order, 1u);
  EXPECT_EQ(record(id, "|second")->insertion_order, 2u);
  // A database id of 0 means none: the flag stays off. A missing name also answers 0, so the
  // number alone does not tell the two apart.
  EXPECT_FALSE(record(id, "|first")->bit_field & NAMC_CONTAINS_DATABASE_ID);
  EXPECT_TRUE(record(id, "|second")->bit_field & NAMC_CONTAINS_DATABASE_ID);
  EXPECT_EQ(nam_get_database_id_for_name(id, "|second"), 42);
  EXPECT_EQ(nam_get_database_id_for_name(id, "|missing"), 0);
  EXPECT_EQ(record(id, "|first")->row, NAMC_NULL_ROW);
  // Bits that announce contents a new name does not have are not taken.
  add(id, "|third", kPrimitive | NAMC_CONTAINS_NEXT_SYN | NAMC_CONTAINS_FAN_OUT);
  EXPECT_EQ(record(id, "|third")->bit_field, kPrimitive);
  for (const char* bad : {"|with blank", "|caf\xc3\xa9", "|a%b", "|a\tb", ""}) {
    // Earlier messages are dropped so that the count of 1 below belongs to this name alone.
    forget_shown();
    EXPECT_EQ(nam_add_name_to_db(id, bad, nullptr, kPrimitive, 0), NAME_ILLEGAL_CHARACTERS) << bad;
    ASSERT_EQ(shown().size(), 1u) << bad;
    EXPECT_NE(shown()[0].find(std::string("'") + bad + "'"), std::string::npos) << shown()[0];
  }
  // Only the first three names count; the five refused ones left no record.
  EXPECT_EQ(nam_find_db(id)->num_name_infos, 3u);
  add(id, "|ok_1:2|x-y~z/w[0].p");
}

TEST_F(ApiTest, OriginalNamesKeepTheirDotsInTheLeaf) {
  const nam_db_id id = open_new();
  add(id, "|n", kPrimitive, 0, "|a:2|inst.port");
  const name_info* info = record(id, "|n");
  EXPECT_EQ(info->original_name.view(), "inst.port");
  EXPECT_STREQ(nam_find_db(id)->sym_table.text_at(info->original_sym_table_index), "|a:2|");
  char buffer[1025];
  EXPECT_EQ(nam_get_original_name_for_node_name(id, "|n", buffer, sizeof buffer), NAME_OK);
  EXPECT_STREQ(buffer, "|a:2|inst.port");
  // An empty text removes the original name. Reading it afterwards still succeeds and gives an
  // empty text, unlike a name that is not in the database.
  EXPECT_EQ(nam_set_original_name_for_node_name(id, "|n", ""), NAME_OK);
  EXPECT_EQ(nam_get_original_name_for_node_name(id, "|n", buffer, sizeof buffer), NAME_OK);
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(record(id, "|n")->bit_field & NAMC_CONTAINS_ORIGINAL_NAME);
  EXPECT_EQ(nam_set_original_name_for_node_name(id, "|missing", "|x"), NAME_NOT_FOUND);
  EXPECT_EQ(nam_get_original_name_for_node_name(id, "|missing", buffer, sizeof buffer), NAME_NOT_FOUND);
  EXPECT_STREQ(buffer, "");
}

TEST_F(ApiTest, DeletingAWholeClassRemovesEveryMember) {
  const nam_db_id id = open_new();
  add(id, "|p", kPrimitive);
  add(id, "|s1", nam_test::kSynonym);
  add(id, "|s2", nam_test::kSynonym);
  add(id, "|other");
  nam_make_names_equivalent(id, "|p", "|s1");
  nam_make_names_equivalent(id, "|p", "|s2");
  // Cleared by hand, so that the check below shows the deletion setting it.
  nam_find_db(id)->names_deleted = false;
  // With 1 as the last argument the whole class goes, even when it is named by a synonym: "|p",
  // "|s1" and "|s2" leave together, and one of the four names remains.
  EXPECT_EQ(nam_delete_name_from_db(id, "|s2", 1), NAME_OK);
  EXPECT_EQ(nam_find_db(id)->num_name_infos, 1u);
  EXPECT_EQ(nam_test::names_in_order(id), (std::vector<std::string>{"|other"}));
  EXPECT_TRUE(nam_find_db(id)->names_deleted);
  EXPECT_EQ(nam_delete_name_from_db(id, "|p", 0), NAME_NOT_FOUND);
  nam_test::check_tree(id);
}

// Calls that break a precondition end the program with an internal error.
class ApiDeathTest : public nam_test::NamTest {};

TEST_F(ApiDeathTest, BrokenPreconditionsAreInternalErrors) {
  // In this style GoogleTest runs the test program afresh for each child instead of going on from
  // a fork, which is the sounder choice when threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Called inside the death statements, so the database is opened in the child and the parent's
  // list is not touched.
  auto locked_new = [] {
    nam_db_id id = NAM_INVALID_NAM_ID;
    nam_open_names_db("/nonexistent/top.tdf", &id, NAM_NEW_DB);
    return id;
  };
  EXPECT_EXIT(nam_find_db(12345), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(nam_add_name_to_db(locked_new(), "|a", nullptr, 0, 0), ::testing::ExitedWithCode(1), "");
  // A close while the lock is held ends the program, which is why the other tests unlock first.
  EXPECT_EXIT(
      {
        const nam_db_id id = locked_new();
        nam_lock_names_db(id);
        nam_close_names_db(id);
      },
      ::testing::ExitedWithCode(1), "");
  // "|a" was never added, yet the call ends the program instead of returning NAME_NOT_FOUND.
  EXPECT_EXIT(
      {
        const nam_db_id id = locked_new();
        nam_lock_names_db(id);
        nam_set_mask_for_name(id, "|a", 0, NAMC_CONTAINS_LOCATION);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
