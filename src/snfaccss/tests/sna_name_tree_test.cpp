// The name tree under random insertion, against an ordered set of the
// case-folded texts.

#include <random>
#include <set>

#include "snfaccss/tests/sna_test_support.h"

namespace {

using sna_test::Builder;
using sna_test::SnaTest;

std::string folded(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The id of the name with exactly this text (letter case ignored).
std::uint32_t id_of(sna_handle h, const std::string& text) { return sna_find_name(0, text.c_str(), h); }

TEST_F(SnaTest, RandomMixedCaseInsertionsKeepTheTreeBalancedAndThreaded) {
  Builder b(file("tree.snf"));
  const sna_handle h = b.h;
  sna_file_entry& e = sna_entry_of(h);
  std::mt19937 random(51);
  const std::string letters = "aAbBcCdDzZ_|0129";
  std::set<std::string> expected;
  std::uint32_t node = 0;
  const int kInserts = 100000;
  for (int i = 0; i < kInserts; ++i) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 7);
    for (int k = 0; k < length; ++k) text += letters[random() % letters.size()];
    const bool fresh = expected.insert(folded(text)).second;
    std::uint32_t sym = 0;
    if (i % 4 == 0) node = b.node();  // a few names a node, as netlists have
    ASSERT_EQ(sna_add_symbol(text.c_str(), &sym, h), SNA_OK);
    ASSERT_EQ(sna_add_name(node, 0, sym, h), fresh ? SNA_OK : SNA_NAME_EXISTS) << text;
    if (!fresh) continue;
    // The new name sits between its neighbours in the set.
    const std::uint32_t id = sna_get_header(h)->name_count - 1;
    auto at = expected.find(folded(text));
    const std::uint32_t next = std::next(at) == expected.end() ? 0 : id_of(h, *std::next(at));
    ASSERT_EQ(sna_next_name_in_order(e, id), next) << "successor of " << text;
    if (at != expected.begin()) {
      ASSERT_EQ(sna_next_name_in_order(e, id_of(h, *std::prev(at))), id);
    }
    // The whole tree, often while it is small and now and then later.
    if (expected.size() < 1000 || i % 2000 == 0) {
      ASSERT_EQ(sna_test::tree_fault(h), "") << "after " << text;
    }
  }
  ASSERT_EQ(sna_test::tree_fault(h), "");
  const std::vector<std::string> order = sna_test::check_tree(h);
  std::vector<std::string> folded_order;
  for (const std::string& t : order) folded_order.push_back(folded(t));
  EXPECT_EQ(folded_order, std::vector<std::string>(expected.begin(), expected.end()));
  std::size_t chained = 0;
  for (std::uint32_t n = 3; n < sna_get_header(h)->node_count; ++n) chained += sna_test::names_of(n, h).size();
  EXPECT_EQ(chained, expected.size()) << "every name joins its node's chain";
}

TEST_F(SnaTest, InsertionsInOrderRotateAndKeepThreads) {
  for (bool ascending : {true, false}) {
    Builder b(file(ascending ? "up.snf" : "down.snf"));
    const std::uint32_t node = b.node();
    for (int i = 0; i < 200; ++i) {
      const int k = ascending ? i : 199 - i;
      char text[8];
      std::snprintf(text, sizeof text, "n%03d", k);
      ASSERT_EQ(b.name(node, "", text), SNA_OK);
      if (i == 0) {
        const snf_name& root = *sna_map_name(sna_get_header(b.h)->names_root, b.h);
        EXPECT_EQ(root.dir, 0u);
        EXPECT_EQ(root.thread, 0u);
      }
    }
    EXPECT_EQ(sna_test::check_tree(b.h).size(), 200u);
  }
}

TEST_F(SnaTest, DefaultNamesGoFirstAndOtherNamesLast) {
  Builder b(file("chain.snf"));
  const std::uint32_t node = b.named_node("|a|", "first");
  ASSERT_EQ(b.name(node, "|a|", "last"), SNA_OK);
  ASSERT_EQ(sna_add_default_name(node, b.hierarchy("|a|"), b.symbol("default"), b.h), SNA_OK);
  EXPECT_EQ(sna_test::names_of(node, b.h), (std::vector<std::string>{"|a|default", "|a|first", "|a|last"}));
  EXPECT_EQ(b.name(node, "|A|", "FIRST"), SNA_NAME_EXISTS);
  EXPECT_EQ(sna_test::names_of(node, b.h).size(), 3u);
}

TEST_F(SnaTest, ATreeAsDeepAsThePathStackTakesNoMoreNames) {
  Builder b(file("deep.snf"));
  const std::uint32_t node = b.node();
  // A right-leaning chain of 33 names (as a file may hold): every name's
  // right child is the next, so a new last name needs a path of 34.
  for (int i = 0; i < 33; ++i) ASSERT_EQ(b.name(node, "", "d" + std::to_string(100 + i)), SNA_OK);
  sna_file_entry& e = sna_entry_of(b.h);
  for (std::uint32_t n = 1; n <= 33; ++n) {
    snf_name& name = *sna_name_at(e, n);
    name.left = 0;
    name.right = n < 33 ? n + 1 : 0;
    name.thread = 0;
    name.dir = n < 33 ? 2 : 0;
  }
  e.header->names_root = 1;
  take_messages();
  EXPECT_EQ(b.name(node, "", "d999"), SNA_BAD_ARGUMENT);
  EXPECT_TRUE(one_message(sna_test::kOutOfRange));
  EXPECT_EQ(sna_get_header(b.h)->name_count, 34u) << "nothing was added";
  EXPECT_EQ(b.name(node, "", "c"), SNA_OK) << "a name whose path fits the stack";
}

}  // namespace
