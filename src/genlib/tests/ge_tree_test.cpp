// The balanced tree against std::map under random inserts and removals,
// with the shape, balance and parent links checked after every step.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_recorder.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_tree.h"

namespace {

struct KeyNode {
  // The links must stay the first member, because the tests cast between ge_tree_node and KeyNode
  // pointers in both directions.
  ge_tree_node links;
  int key;
  int payload;
};

// The callbacks append to this log, which is shared by all tests, so a test has to clear it before
// it looks at the contents.
std::vector<std::string> events;

int search_insert(void* a, void* b) {
  int x = static_cast<KeyNode*>(a)->key, y = static_cast<KeyNode*>(b)->key;
  return x < y ? -1 : x > y;
}
// Removal: (tree node, key); negative when the key sorts before the node.
int search_remove(void* node, void* key) {
  int k = *static_cast<int*>(key), n = static_cast<KeyNode*>(node)->key;
  return k < n ? -1 : k > n;
}
void deletion(void* node) { events.push_back("delete " + std::to_string(static_cast<KeyNode*>(node)->key)); }
// Only the contents change places and the links stay as they are, so afterwards the key to be
// removed sits in the other node.
void bogus(void* a, void* b) {
  auto* x = static_cast<KeyNode*>(a);
  auto* y = static_cast<KeyNode*>(b);
  events.push_back("exchange " + std::to_string(x->key) + " " + std::to_string(y->key));
  std::swap(x->key, y->key);
  std::swap(x->payload, y->payload);
}

KeyNode* make(int key) {
  // The links are not filled in here, yet insert() uses the first node as the root just as it is.
  // This relies on ge_alloc returning zeroed memory: null children, null parent and balance 0.
  auto* n = static_cast<KeyNode*>(ge_alloc(sizeof(KeyNode)));
  n->key = key;
  // The payload is derived from the key, so an exchange that moved one without the other would be
  // seen in the comparison.
  n->payload = key * 10;
  return n;
}

void insert(ge_tree_node** root, int key) {
  KeyNode* n = make(key);
  if (*root == nullptr) *root = &n->links;
  else ge_attach_node_to_tree(n, root, search_insert);
}

// Checks order, parent links and balances; the height; fills keys in order.
int check(const ge_tree_node* t, const ge_tree_node* parent, std::vector<std::pair<int, int>>* keys) {
  if (t == nullptr) return 0;
  EXPECT_EQ(t->parent, parent);
  // Visiting left, node, right lists the keys in ascending order if the tree is ordered, which
  // lets the caller compare them with a std::map directly. The balance is the right height minus
  // the left one.
  int hl = check(t->left, t, keys);
  auto* k = reinterpret_cast<const KeyNode*>(t);
  keys->emplace_back(k->key, k->payload);
  int hr = check(t->right, t, keys);
  EXPECT_EQ(t->balance, hr - hl) << "key " << k->key;
  EXPECT_LE(std::abs(hr - hl), 1) << "key " << k->key;
  return 1 + std::max(hl, hr);
}

int key_of(const ge_tree_node* t) { return reinterpret_cast<const KeyNode*>(t)->key; }

TEST(GeTree, RandomInsertAndRemoveAgainstAMap) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    std::map<int, int> ref;
    ge_tree_node* root = nullptr;
    for (int step = 0; step < 3000; ++step) {
      int key = static_cast<int>(rng() % 500);
      bool present = ref.count(key) != 0;
      // An absent key is inserted about two times in three, and in any case when the tree is
      // empty; otherwise the step changes nothing. A present key is removed.
      if (!present && (rng() % 3 != 0 || ref.empty())) {
        insert(&root, key);
        ref[key] = key * 10;
      } else if (present) {
        // Removing the last node is the case in which the root pointer itself has to become null.
        if (ref.size() == 1) {
          ge_remove_node_from_tree(&key, &root, search_remove, deletion, bogus);
          EXPECT_EQ(root, nullptr);
        } else {
          ge_remove_node_from_tree(&key, &root, search_remove, deletion, bogus);
        }
        ref.erase(key);
      }
      std::vector<std::pair<int, int>> keys;
      int h = check(root, nullptr, &keys);
      std::vector<std::pair<int, int>> want(ref.begin(), ref.end());
      ASSERT_EQ(keys, want) << "seed " << seed << " step " << step;
      // AVL height bound: h <= 1.44 log2(n + 2)
      EXPECT_LE(h, 1.45 * std::log2(static_cast<double>(ref.size()) + 2) + 1);
    }
    events.clear();
    // The count is taken from the map, so the log shows that the deletion callback ran exactly
    // once for each node left.
    std::size_t n = ref.size();
    ge_free_tree(&root, deletion);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(events.size(), n);
    events.clear();
  }
}

TEST(GeTree, ShapesOfSmallTrees) {
  ge_tree_node* root = nullptr;
  // Ascending keys go in at the right edge each time, so without rotations the tree would be a
  // list of height 7.
  for (int k = 1; k <= 7; ++k) insert(&root, k);
  std::vector<std::pair<int, int>> keys;
  EXPECT_EQ(check(root, nullptr, &keys), 3);  // perfect: all balances 0
  EXPECT_EQ(key_of(root), 4);
  ge_free_tree(&root, deletion);

  for (int k : {3, 1, 2}) insert(&root, k);  // left-right case
  EXPECT_EQ(key_of(root), 2);
  EXPECT_EQ(key_of(root->left), 1);
  EXPECT_EQ(key_of(root->right), 3);
  ge_free_tree(&root, deletion);

  for (int k : {1, 2}) insert(&root, k);
  int one = 1;
  // Node 1 is the root and has only a right child, which has to take its place and lose its parent
  // link.
  ge_remove_node_from_tree(&one, &root, search_remove, deletion, bogus);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(key_of(root), 2);
  EXPECT_EQ(root->parent, nullptr);
  ge_free_tree(&root, deletion);
}

TEST(GeTree, RemovingANodeWithTwoChildren) {
  ge_tree_node* root = nullptr;
  // This gives 20 at the root, 10 and 30 below it, and 5 and 15 below 10.
  for (int k : {20, 10, 30, 5, 15}) insert(&root, k);
  events.clear();
  long before = 0;
  int key = 10;
  ge_remove_node_from_tree(&key, &root, search_remove, deletion, bogus);
  // deletion on the node, one exchange with the predecessor, deletion there
  EXPECT_EQ(events, (std::vector<std::string>{"delete 10", "exchange 10 5", "delete 10"}));
  std::vector<std::pair<int, int>> keys;
  check(root, nullptr, &keys);
  EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{5, 50}, {15, 150}, {20, 200}, {30, 300}}));
  (void)before;
  events.clear();
  ge_free_tree(&root, deletion);
  // children before their parent
  EXPECT_EQ(events.back(), "delete " + std::to_string(20));
  EXPECT_EQ(events.size(), 4u);
}

TEST(GeTree, ADuplicateKeyIsReportedAndChangesNothing) {
  BoxRecorder boxes;
  // The recorded texts are reached through a static function and may outlive one recorder, so they
  // are cleared before counting.
  BoxRecorder::texts().clear();
  ge_tree_node* root = nullptr;
  for (int k : {2, 1, 3}) insert(&root, k);
  KeyNode* dup = make(3);
  EXPECT_EQ(ge_attach_node_to_tree(dup, &root, search_insert), 0);
  EXPECT_EQ(BoxRecorder::texts().size(), 1u);
  std::vector<std::pair<int, int>> keys;
  check(root, nullptr, &keys);
  EXPECT_EQ(keys.size(), 3u);
  EXPECT_EQ(dup->links.parent, nullptr);
  // The refused node was never linked in, so it still belongs to the test, and ge_free_tree would
  // not reach it.
  ge_free_alloc_ptr(&dup);
  ge_free_tree(&root, deletion);
}

}  // namespace
