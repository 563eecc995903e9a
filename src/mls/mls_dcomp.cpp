// Support sets: the module outputs a node's look-up-table function reads,
// at most seven.  Adding, merging, testing and substituting through a
// member; shared by decomposition, covering, cascade and carry code.

#include "mls/mls_internal.h"

void mls_add_node_to_support(mls_node* node, mls_support_set* support) {
  if (node == nullptr || mls_node_is_in_support(node, support)) return;
  if (support->count >= MLS_SUPPORT_SIZE) mls_internal_error("mlsdcomp", __LINE__);
  support->nodes[support->count++] = node;
}

void mls_add_support_to_node(const mls_support_set* support, mls_node* node) {
  for (int i = 0; i < support->count; ++i) mls_add_node_to_support(support->nodes[i], &node->support);
}

int mls_node_is_in_support(const mls_node* node, const mls_support_set* support) {
  for (int i = 0; i < support->count; ++i)
    if (support->nodes[i] == node) return 1;
  return 0;
}

void mls_add_to_support(mls_node* node, mls_node* fanin, int as_input) {
  if (as_input)
    mls_add_node_to_support(fanin, &node->support);
  else
    mls_add_support_to_node(&fanin->support, node);
}

void mls_substitute_thru_node(mls_node* node, mls_node* member) {
  mls_support_set& s = node->support;
  bool found = false;
  int kept = 0;
  for (int i = 0; i < s.count; ++i) {
    if (s.nodes[i] == member)
      found = true;
    else
      s.nodes[kept++] = s.nodes[i];
  }
  for (int i = kept; i < MLS_SUPPORT_SIZE; ++i) s.nodes[i] = nullptr;
  s.count = kept;
  if (found) mls_add_support_to_node(&member->support, node);
  node->support_count = s.count;
}

void mls_clear_support_table(mls_support_set* support) {
  for (mls_node*& n : support->nodes) n = nullptr;
  support->count = 0;
}
