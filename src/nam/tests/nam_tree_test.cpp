// The balanced tree of names: order, insertion, removal with its rotations,
// and what removing a record does to its classes, chains and fan lists.

#include <cctype>
#include <cstdint>
#include <map>
#include <random>
#include <strings.h>
#include <unordered_map>

#include "nam/tests/nam_test_support.h"

namespace {

using nam_test::check_tree;
using nam_test::kPrimitive;
using nam_test::kSynonym;
using nam_test::names_in_order;

struct CaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

class TreeTest : public nam_test::NamTest {
 protected:
  nam_tree_node* root(nam_db_id id) { return nam_find_db(id)->root[NAME_NAME_KEY]; }
};

TEST_F(TreeTest, ThreeNamesInAscendingOrderBalanceOnTheMiddleOne) {
  const nam_db_id id = open_new();
  for (const char* name : {"|a", "|b", "|c"}) add(id, name);
  const nam_tree_node* top = root(id);
  EXPECT_EQ(top->info->name, "b");
  EXPECT_EQ(top->balance, 0);
  EXPECT_EQ(top->left->info->name, "a");
  EXPECT_EQ(top->right->info->name, "c");
  EXPECT_EQ(top->parent, nullptr);
  check_tree(id);
}

// A randomised run of adds and removals, checked after every step against a
// reference map (case-insensitive) and against the balance invariants; the
// records that survive a removal keep their addresses.
TEST_F(TreeTest, RandomAddsAndRemovalsKeepTheTreeBalancedOrderedAndInPlace) {
  const nam_db_id id = open_new();
  std::mt19937 random(20240917);
  std::vector<std::string> pool;
  for (int i = 0; i < 300; ++i) {
    const int depth = 1 + i % 4;
    std::string name;
    for (int level = 0; level < depth; ++level) name += "|blk" + std::to_string((i * 7 + level * 13) % 11) + ":" + std::to_string(level);
    name += (i % 3 == 0) ? ".q" + std::to_string(i) : "|n_" + std::to_string(i);
    pool.push_back(name);
  }
  std::map<std::string, const name_info*, CaseLess> reference;
  std::unordered_map<const name_info*, std::string> address_of;
  for (int step = 0; step < 100000; ++step) {
    std::string name = pool[random() % pool.size()];
    if (random() % 4 == 0)
      for (char& c : name) c = static_cast<char>(random() % 2 ? std::toupper(c) : std::tolower(c));
    auto it = reference.find(name);
    if (it == reference.end()) {
      ASSERT_EQ(nam_add_name_to_db(id, name.c_str(), nullptr, kPrimitive, 0), NAME_OK) << name;
      const name_info* info = record(id, name.c_str());
      reference.emplace(name, info);
      address_of[info] = name;
    } else if (random() % 3 == 0) {
      ASSERT_EQ(nam_add_name_to_db(id, name.c_str(), nullptr, kPrimitive, 0), NAME_ALREADY_EXISTS) << name;
    } else {
      ASSERT_EQ(nam_delete_name_from_db(id, name.c_str(), 0), NAME_OK) << name;
      address_of.erase(it->second);
      reference.erase(it);
    }
    const std::vector<const name_info*> records = check_tree(id);
    ASSERT_EQ(records.size(), reference.size()) << "step " << step;
    auto expected = reference.begin();
    for (const name_info* info : records) {
      ASSERT_EQ(info, expected->second) << "step " << step << ": " << expected->first << " moved or missing";
      ++expected;
    }
    if (HasFailure()) break;
  }
}

TEST_F(TreeTest, NamesThatDifferInLetterCaseAreOneName) {
  const nam_db_id id = open_new();
  add(id, "|Top|Reg.Q");
  EXPECT_EQ(nam_add_name_to_db(id, "|TOP|reg.q", nullptr, kPrimitive, 0), NAME_ALREADY_EXISTS);
  EXPECT_EQ(nam_find_db(id)->num_name_infos, 1u);
  EXPECT_NE(record(id, "|top|REG.q"), nullptr);
}

TEST_F(TreeTest, RemovingTheRootOfTwoLeavesTheOtherWithoutParent) {
  const nam_db_id id = open_new();
  add(id, "|a");
  add(id, "|b");
  ASSERT_EQ(root(id)->info->name, "a");
  ASSERT_EQ(nam_delete_name_from_db(id, "|a", 0), NAME_OK);
  EXPECT_EQ(root(id)->info->name, "b");
  EXPECT_EQ(root(id)->parent, nullptr);
  EXPECT_EQ(root(id)->balance, 0);
  ASSERT_EQ(nam_delete_name_from_db(id, "|b", 0), NAME_OK);
  EXPECT_EQ(root(id), nullptr);
}

TEST_F(TreeTest, RemovalOnTheShortSideOfABalancedSiblingRotatesWithoutShrinking) {
  // d is the root, b its left child, f its right child with e and g below:
  // removing b leaves d at +2 over f at 0, a single rotation that keeps the
  // subtree's height.
  const nam_db_id id = open_new();
  for (const char* name : {"|d", "|b", "|f", "|e", "|g"}) add(id, name);
  nam_db* db = nam_find_db(id);
  ASSERT_EQ(db->root[0]->info->name, "d");
  ASSERT_EQ(db->root[0]->right->balance, 0);
  const std::string key = "|b";
  EXPECT_EQ(nam_remove_node_from_tree(key, &db->root[0], db->sym_table, NAME_NAME_KEY, 0), 0);
  --db->num_name_infos;
  --db->num_tree_nodes[0];
  EXPECT_EQ(db->root[0]->info->name, "f");
  EXPECT_EQ(db->root[0]->balance, -1);
  EXPECT_EQ(db->root[0]->left->info->name, "d");
  EXPECT_EQ(db->root[0]->left->balance, 1);
  check_tree(id);
}

TEST_F(TreeTest, RemovingANodeWithTwoChildrenKeepsEveryOtherRecordInPlace) {
  const nam_db_id id = open_new();
  for (const char* name : {"|d", "|b", "|f", "|a", "|c", "|e", "|g"}) add(id, name);
  std::map<std::string, const name_info*> before;
  for (const char* name : {"|a", "|b", "|c", "|e", "|f", "|g"}) before[name] = record(id, name);
  ASSERT_EQ(nam_delete_name_from_db(id, "|d", 0), NAME_OK);
  EXPECT_EQ(nam_find_db(id)->num_name_infos, 6u);
  EXPECT_EQ(root(id)->info, before["|c"]);  // the predecessor's record moved up
  for (const auto& [name, info] : before) EXPECT_EQ(record(id, name.c_str()), info) << name;
  EXPECT_EQ(names_in_order(id), (std::vector<std::string>{"|a", "|b", "|c", "|e", "|f", "|g"}));
  check_tree(id);
}

TEST_F(TreeTest, RemovingAClassMemberRelinksTheClass) {
  const nam_db_id id = open_new();
  add(id, "|h", kPrimitive);
  add(id, "|s1", kSynonym);
  add(id, "|s2", kSynonym);
  ASSERT_EQ(nam_make_names_equivalent(id, "|h", "|s1"), NAME_OK);
  ASSERT_EQ(nam_make_names_equivalent(id, "|h", "|s2"), NAME_OK);
  name_info* first = record(id, "|h");
  const name_info* second = first->next_syn;
  const name_info* third = second->next_syn;
  ASSERT_NE(third, nullptr);
  // The head goes: the second member heads the class.
  ASSERT_EQ(nam_delete_name_from_db(id, "|h", 0), NAME_OK);
  EXPECT_EQ(second->syn_parent, nullptr);
  EXPECT_FALSE(second->bit_field & NAMC_CONTAINS_SYN_PARENT);
  EXPECT_EQ(third->syn_parent, second);
  // The last of two goes: the head has no next member any more.
  ASSERT_EQ(nam_delete_name_from_db(id, nam_full_name(third, nam_find_db(id)->sym_table).c_str(), 0), NAME_OK);
  EXPECT_EQ(second->next_syn, nullptr);
  EXPECT_FALSE(second->bit_field & NAMC_CONTAINS_NEXT_SYN);
}

TEST_F(TreeTest, RemovingAnyChainMemberDissolvesTheWholeChain) {
  for (const char* gone : {"|c0", "|c1", "|c2"}) {
    const nam_db_id id = open_new(std::string("chain") + gone[2]);
    for (const char* name : {"|c0", "|c1", "|c2"}) add(id, name);
    ASSERT_EQ(nam_set_chain_nodes(id, "|c0", "|c1", NAME_CARRY_CHAIN), NAME_OK);
    ASSERT_EQ(nam_set_chain_nodes(id, "|c1", "|c2", NAME_CASCADE_CHAIN), NAME_OK);
    ASSERT_EQ(nam_delete_name_from_db(id, gone, 0), NAME_OK);
    for (const char* name : {"|c0", "|c1", "|c2"}) {
      const name_info* info = record(id, name);
      if (info == nullptr) continue;
      EXPECT_EQ(info->next_chain, nullptr) << gone << " " << name;
      EXPECT_EQ(info->chain_parent, nullptr) << gone << " " << name;
      EXPECT_EQ(info->chain_type, NAME_NULL_CHAIN) << gone << " " << name;
      EXPECT_FALSE(info->bit_field & (NAMC_CONTAINS_NEXT_CHAIN | NAMC_CONTAINS_CHAIN_PARENT)) << gone << " " << name;
    }
  }
}

TEST_F(TreeTest, RemovingTheOnlyDestinationOfASourceEmptiesItsFanOut) {
  const nam_db_id id = open_new();
  add(id, "|src");
  add(id, "|dst");
  ASSERT_EQ(nam_increment_fan_out_count(id, "|src", 1), NAME_OK);
  nam_add_source_destination_pair(id, "|src", "|dst");
  ASSERT_EQ(nam_compute_fan_in(id), 1);
  ASSERT_EQ(nam_delete_name_from_db(id, "|dst", 0), NAME_OK);
  const name_info* source = record(id, "|src");
  EXPECT_TRUE(source->fan_data().fan_outs.empty());
  EXPECT_EQ(source->fan_data().fan_outs.capacity(), 0u);
  EXPECT_FALSE(source->bit_field & NAMC_CONTAINS_FAN_OUT);
  // And the other way round: a source that goes leaves its destinations' fan-ins.
  add(id, "|dst");
  ASSERT_EQ(nam_clear_all_source_destination_pairs(id), 1);
  ASSERT_EQ(nam_increment_fan_out_count(id, "|src", 1), NAME_OK);
  nam_add_source_destination_pair(id, "|src", "|dst");
  ASSERT_EQ(nam_compute_fan_in(id), 1);
  ASSERT_EQ(nam_delete_name_from_db(id, "|src", 0), NAME_OK);
  EXPECT_TRUE(record(id, "|dst")->fan_data().fan_ins.empty());
}

TEST_F(TreeTest, RenumberingFollowsTheTreeOrder) {
  const nam_db_id id = open_new();
  for (const char* name : {"|m", "|c", "|x", "|a"}) add(id, name);
  EXPECT_EQ(record(id, "|m")->insertion_order, 1u);
  EXPECT_EQ(record(id, "|a")->insertion_order, 4u);
  nam_reset_insertion_orders(nam_find_db(id));
  std::vector<std::uint32_t> orders;
  for (const char* name : {"|a", "|c", "|m", "|x"}) {
    std::uint32_t order = 0;
    ASSERT_EQ(nam_get_unique_id_for_name(id, name, &order), NAME_OK);
    orders.push_back(order);
  }
  EXPECT_EQ(orders, (std::vector<std::uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(nam_find_db(id)->next_insertion_order, 4u);
}

// The comparison of every search against a plain reference: the key beside
// the record's path and leaf, folded character by character.  The cases put
// the first difference at either side of an eight-byte step, in the path or
// the leaf, differences of letter case alone before and after it, a key
// that ends inside the path or the leaf or runs past the name, the null
// path, texts that repeat (a word read a byte off would match), and keys
// at the length limit.  Every search start at or below the
// equal prefix gives the same sign and the same equal prefix.
TEST(SearchCompare, MatchesTheFoldedTextsFromEveryStart) {
  struct Case {
    std::string path, leaf, key;
  };
  const std::string long_path = "|" + std::string(1010, 'k') + "|";
  const std::vector<Case> cases = {
      {"|top|Unit1_1:4|", "n3", "|top|Unit1_1:4|n3"},
      {"|top|Unit1_1:4|", "n3", "|TOP|unit1_1:4|N3"},
      {"|top|Unit1_1:4|", "n3", "|top|Unit1_1:4|n4"},
      {"|top|Unit1_1:4|", "n3", "|top|Unit1_1:4|n"},
      {"|top|Unit1_1:4|", "n3", "|top|Unit1_1:4|n30"},
      {"|top|Unit1_1:4|", "n3", "|top|Unit1_1:4"},
      {"|top|Unit1_1:4|", "n3", "|top|Un"},
      {"|top|Unit1_1:4|", "n3", "|top|Unit2_1:4|n3"},
      {"|top|Unit1_1:4|", "n3", "|top|unIt1_1:5|n3"},
      {"|abcdefg|", "h", "|abcdefg|i"},
      {"|abcdefg|", "h", "|abcdefG|H"},
      {"|abcdef|", "gh", "|abcdefg|h"},
      {"|abcdefghijklmno|", "p", "|abcdefghijklmnP|p"},
      {"|abcdefghijklmno|", "p", "|ABCDEFGhijklmno_p"},
      {"|abcdefghijklmno|", "p", "|abcdefghijklmno|"},
      {"|abcdefgh|", "ijklmnopqrstu", "|abcdefgh|ijklmnopqrstU"},
      {"|abcdefgh|", "ijklmnopqrstu", "|abcdefgh|ijklmnopqrstv"},
      {"|abcdefgh|", "ijklmnopqrstu", "|abcdefgh|ijklmnopqrst"},
      {"|abcdefgh|", "abababababababab", "|abcdefgh|babababababababa"},
      {"|abababab|", "abababab", "|babababa|babababa"},
      {"|a[1]|", "b", "|a{1}|b"},
      {"&null_hpath&", "Plain", "plain"},
      {"&null_hpath&", "plain", "plaiN2"},
      {"&null_hpath&", "plain", "|plain"},
      {long_path, std::string(30, 'x'), long_path + std::string(30, 'x')},
      {long_path, std::string(30, 'x'), long_path + std::string(11, 'x') + "y"},
      {long_path, std::string(30, 'x'), long_path + std::string(12, 'X')},
      {long_path, "ab", long_path + "aB"},
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    nam_sym_table table;
    table.hpaths.assign(c.path.begin(), c.path.end());
    table.hpaths.push_back('\0');
    name_info record;
    record.path_size = static_cast<std::uint16_t>(c.path == NAM_NULL_HPATH ? 0 : c.path.size());
    record.name = c.leaf;
    // The reference: the full name cut to 1,024 characters, and a key of
    // that length equal to any name it begins.
    const std::string full = (record.path_size == 0 ? std::string() : c.path) + c.leaf;
    const std::string key = c.key.substr(0, NAM_MAX_NAME);
    const std::string name = full.substr(0, NAM_MAX_NAME);
    std::size_t equal = 0;
    while (equal < key.size() && equal < name.size() &&
           std::tolower(static_cast<unsigned char>(key[equal])) == std::tolower(static_cast<unsigned char>(name[equal])))
      ++equal;
    int expected = 0;
    if (equal < key.size() && equal < name.size())
      expected = std::tolower(static_cast<unsigned char>(key[equal])) - std::tolower(static_cast<unsigned char>(name[equal]));
    else if (equal < name.size() && key.size() < NAM_MAX_NAME)
      expected = -1;
    else if (equal < key.size())
      expected = 1;
    for (std::size_t from = 0; from <= equal; ++from) {
      std::size_t common = SIZE_MAX;
      const int got = nam_compare_with_record_from(key, &record, table, from, &common);
      ASSERT_EQ(sign(got), sign(expected)) << c.key.substr(0, 40) << " from " << from;
      ASSERT_EQ(common, equal) << c.key.substr(0, 40) << " from " << from;
    }
    if (key.size() < NAM_MAX_NAME && name.size() < NAM_MAX_NAME) {
      EXPECT_EQ(sign(nam_stricmp(key, name)), sign(expected)) << c.key.substr(0, 40);
    }
  }
}

}  // namespace
