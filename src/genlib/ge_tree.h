// Height-balanced (AVL) binary search tree with parent links, generic over
// the caller's node records: a node is allocated with ge_alloc and begins
// with the four fields of ge_tree_node; the caller's fields follow.  Every
// operation takes the address of a root pointer (of the whole tree or of a
// node's left or right field) and stores the new (sub)tree root through it.
#pragma once

#include <cstdint>

struct ge_tree_node {
  ge_tree_node* left;    // smaller
  ge_tree_node* right;   // larger
  ge_tree_node* parent;  // null at the root
  std::int32_t balance;  // height of right subtree less height of left
};

// Insertion: (new node, tree node); removal: (tree node, search key).
// Negative: sorts before the tree node (leads left); positive: after; 0: equal.
using ge_tree_search_func = int (*)(void* a, void* b);
// Releases the caller's contents of a node (the tree frees the node).
using ge_tree_deletion_func = void (*)(void* node);
// Exchanges the contents (not the links) of two nodes.
using ge_tree_bogus_node_func = void (*)(void* node, void* other);

// --- operations ---
// Inserts a fresh node into a non-empty tree; 1 when the (sub)tree grew.
int ge_attach_node_to_tree(void* node, ge_tree_node** root, ge_tree_search_func search_func);
// Removes the node matching the key, releasing and freeing it; -1 when the
// (sub)tree became lower, else 0.
int ge_remove_node_from_tree(void* search_key, ge_tree_node** root, ge_tree_search_func search_func,
                             ge_tree_deletion_func deletion_func, ge_tree_bogus_node_func bogus_node_func);
// Releases and frees every node, children first, and clears the root pointer.
void ge_free_tree(ge_tree_node** root, ge_tree_deletion_func deletion_func);

// --- rebalancing ---
// Rotates a subtree whose root has balance +2; the change of its height (-1 or 0).
int ge_rotate_tree_left(ge_tree_node** root);
// Rotates a subtree whose root has balance -2; the change of its height (-1 or 0).
int ge_rotate_tree_right(ge_tree_node** root);
