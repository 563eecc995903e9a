// AVL tree: recursive insertion and removal with rotations.
#include "genlib/ge_tree.h"

#include "genlib/ge_alloc.h"
#include "genlib/ge_module.h"

namespace {

constexpr msg_id GE_FAILED_CHECK = 0x492A002D;
constexpr msg_id GE_UNEXPECTED_CASE = 0x492A002E;

bool check(bool ok, const char* condition, int line) {
  if (!ok) ge_post_msg(0, GE_FAILED_CHECK, condition, "getree", line);
  return ok;
}

void unexpected(int line) { ge_post_msg(0, GE_UNEXPECTED_CASE, "getree", line); }

void set_parent(ge_tree_node* child, ge_tree_node* parent) {
  if (child != nullptr) child->parent = parent;
}

// t1 must be a child of its own parent (or have none).
bool is_own_child(ge_tree_node* t1) {
  ge_tree_node* p = t1->parent;
  return p == nullptr || p->left == t1 || p->right == t1;
}

// The one node that replaces t1 at the top of the rotated subtree.
void replace_top(ge_tree_node** root, ge_tree_node* t1, ge_tree_node* top) {
  top->parent = t1->parent;
  t1->parent = top;
  *root = top;
}

// Double rotation balances by t3's old balance (mirror for a right rotation).
void double_balances(int t3_balance, ge_tree_node* low_side, ge_tree_node* high_side, int sign) {
  low_side->balance = t3_balance == sign ? -sign : 0;
  high_side->balance = t3_balance == -sign ? sign : 0;
}

ge_tree_node** link_of(ge_tree_node* parent, bool left) { return left ? &parent->left : &parent->right; }

// Hangs node under tree on one side; the growth of tree's side (1).
int hang(ge_tree_node* node, ge_tree_node* tree, bool left) {
  *link_of(tree, left) = node;
  node->parent = tree;
  return 1;
}

int attach(ge_tree_node* node, ge_tree_node** root, ge_tree_search_func search) {
  ge_tree_node* tree = *root;
  int c = search(node, tree);
  if (c == 0) {
    unexpected(__LINE__);
    return 0;
  }
  bool left = c < 0;
  ge_tree_node* child = left ? tree->left : tree->right;
  int growth = child != nullptr ? attach(node, link_of(tree, left), search) : hang(node, tree, left);
  tree->balance += left ? -growth : growth;
  if (tree->balance == -2) return ge_rotate_tree_right(root) + 1;
  if (tree->balance == 2) return ge_rotate_tree_left(root) + 1;
  return growth != 0 && tree->balance != 0 ? 1 : 0;
}

// After one side of tree became lower (change -1) or not: its own change.
int rebalance_after_removal(ge_tree_node** root, int change, bool left_side) {
  ge_tree_node* tree = *root;
  if (change == 0) return 0;
  int before = tree->balance;
  tree->balance += left_side ? 1 : -1;
  if (tree->balance == 2) return ge_rotate_tree_left(root);
  if (tree->balance == -2) return ge_rotate_tree_right(root);
  return before != 0 && tree->balance == 0 ? -1 : 0;
}

struct Callbacks {
  ge_tree_search_func search;
  ge_tree_deletion_func deletion;
  ge_tree_bogus_node_func bogus;
};

int remove(void* key, ge_tree_node** root, const Callbacks& cb);

// Unlinks a matched node with at most one child; -1.
int unlink_node(ge_tree_node** root, ge_tree_node* tree) {
  ge_tree_node* child = tree->left != nullptr ? tree->left : tree->right;
  set_parent(child, tree->parent);
  *root = child;
  ge_free_alloc_ptr(&tree);
  return -1;
}

// A matched node with two children takes its in-order predecessor's
// contents; the removal goes on in the left subtree, where the key now is.
int remove_inner(void* key, ge_tree_node** root, const Callbacks& cb) {
  ge_tree_node* tree = *root;
  ge_tree_node* pred = tree->left;
  while (pred->right != nullptr) pred = pred->right;
  cb.bogus(tree, pred);
  int change = remove(key, &tree->left, cb);
  return rebalance_after_removal(root, change, true);
}

int remove(void* key, ge_tree_node** root, const Callbacks& cb) {
  ge_tree_node* tree = *root;
  int c = cb.search(tree, key);
  if (c != 0) {
    bool left = c < 0;
    ge_tree_node* side = left ? tree->left : tree->right;
    if (!check(side != nullptr, left ? "tree->left" : "tree->right", __LINE__)) return 0;
    int change = remove(key, link_of(tree, left), cb);
    return rebalance_after_removal(root, change, left);
  }
  cb.deletion(tree);
  if (tree->left == nullptr || tree->right == nullptr) return unlink_node(root, tree);
  return remove_inner(key, root, cb);
}

void free_subtree(ge_tree_node** root, ge_tree_deletion_func deletion) {
  ge_tree_node* tree = *root;
  if (tree == nullptr) return;
  free_subtree(&tree->left, deletion);
  free_subtree(&tree->right, deletion);
  deletion(tree);
  ge_free_alloc_ptr(root);
}

}  // namespace

int ge_rotate_tree_left(ge_tree_node** root) {
  if (!check(root != nullptr, "ptree != NULL", __LINE__)) return 0;
  ge_tree_node* t1 = *root;
  if (!check(t1 != nullptr, "t1 != NULL", __LINE__)) return 0;
  if (!check(t1->balance == 2, "IS_RIGHT_HEAVY_AND_UNBALANCED(t1)", __LINE__)) return 0;
  ge_tree_node* t2 = t1->right;
  if (!check(t2 != nullptr, "t2 != NULL", __LINE__)) return 0;
  if (!is_own_child(t1) || t2->balance < -1 || t2->balance > 1) {
    unexpected(__LINE__);
    return 0;
  }
  if (t2->balance >= 0) {
    t1->right = t2->left;
    set_parent(t2->left, t1);
    t2->left = t1;
    replace_top(root, t1, t2);
    bool was_heavy = t2->balance == 1;
    t1->balance = was_heavy ? 0 : 1;
    t2->balance = was_heavy ? 0 : -1;
    return was_heavy ? -1 : 0;
  }
  ge_tree_node* t3 = t2->left;
  if (!check(t3 != nullptr, "t3 != NULL", __LINE__)) return 0;
  t1->right = t3->left;
  set_parent(t3->left, t1);
  t2->left = t3->right;
  set_parent(t3->right, t2);
  t3->left = t1;
  t3->right = t2;
  replace_top(root, t1, t3);
  t2->parent = t3;
  double_balances(t3->balance, t1, t2, 1);
  t3->balance = 0;
  return -1;
}

int ge_rotate_tree_right(ge_tree_node** root) {
  if (!check(root != nullptr, "ptree != NULL", __LINE__)) return 0;
  ge_tree_node* t1 = *root;
  if (!check(t1 != nullptr, "t1 != NULL", __LINE__)) return 0;
  if (!check(t1->balance == -2, "IS_LEFT_HEAVY_AND_UNBALANCED(t1)", __LINE__)) return 0;
  ge_tree_node* t2 = t1->left;
  if (!check(t2 != nullptr, "t2 != NULL", __LINE__)) return 0;
  if (!is_own_child(t1) || t2->balance < -1 || t2->balance > 1) {
    unexpected(__LINE__);
    return 0;
  }
  if (t2->balance <= 0) {
    t1->left = t2->right;
    set_parent(t2->right, t1);
    t2->right = t1;
    replace_top(root, t1, t2);
    bool was_heavy = t2->balance == -1;
    t1->balance = was_heavy ? 0 : -1;
    t2->balance = was_heavy ? 0 : 1;
    return was_heavy ? -1 : 0;
  }
  ge_tree_node* t3 = t2->right;
  if (!check(t3 != nullptr, "t3 != NULL", __LINE__)) return 0;
  t1->left = t3->right;
  set_parent(t3->right, t1);
  t2->right = t3->left;
  set_parent(t3->left, t2);
  t3->right = t1;
  t3->left = t2;
  replace_top(root, t1, t3);
  t2->parent = t3;
  double_balances(t3->balance, t1, t2, -1);
  t3->balance = 0;
  return -1;
}

int ge_attach_node_to_tree(void* node_ptr, ge_tree_node** root, ge_tree_search_func search_func) {
  auto* node = static_cast<ge_tree_node*>(node_ptr);
  if (!check(root != nullptr, "ptree != NULL", __LINE__) || !check(node != nullptr, "node != NULL", __LINE__) ||
      !check(*root != nullptr, "tree != NULL", __LINE__) ||
      !check(node->left == nullptr, "node->left == NULL", __LINE__) ||
      !check(node->right == nullptr, "node->right == NULL", __LINE__) ||
      !check(node->parent == nullptr, "node->parent == NULL", __LINE__) ||
      !check(node->balance == 0, "IS_PERFECTLY_BALANCED(node)", __LINE__) ||
      !check(search_func != nullptr, "search_func != NULL", __LINE__))
    return 0;
  return attach(node, root, search_func);
}

int ge_remove_node_from_tree(void* search_key, ge_tree_node** root, ge_tree_search_func search_func,
                             ge_tree_deletion_func deletion_func, ge_tree_bogus_node_func bogus_node_func) {
  if (!check(root != nullptr, "ptree != NULL", __LINE__) ||
      !check(*root != nullptr && search_key != nullptr, "tree != NULL && search_key != NULL", __LINE__) ||
      !check(search_func != nullptr, "search_func != NULL", __LINE__) ||
      !check(deletion_func != nullptr, "deletion_func != NULL", __LINE__) ||
      !check(bogus_node_func != nullptr, "bogus_node_func != NULL", __LINE__))
    return 0;
  return remove(search_key, root, Callbacks{search_func, deletion_func, bogus_node_func});
}

void ge_free_tree(ge_tree_node** root, ge_tree_deletion_func deletion_func) {
  if (!check(root != nullptr, "ptree != NULL", __LINE__)) return;
  if (!check(deletion_func != nullptr, "deletion_func != NULL", __LINE__)) return;
  free_subtree(root, deletion_func);
}
