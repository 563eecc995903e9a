// Module fan-in: the number of distinct module inputs of a node's cone, as
// the network dump prints it.

#include <vector>

#include "mls/mls_internal.h"

namespace {

struct Frame {
  mls_node* node;
  int next;
};

bool counts_as_input(const mls_term& t, int mode) {
  const mls_node* f = t.node;
  return mode == 0 || (mode == 1 && f->fanout > 1) || (f->flags & (MLS_NF_MARK1 | MLS_NF_FIXED)) ||
         (t.term_flags & MLS_TF_LUT_INPUT);
}

// Clears the visited marks of the cone, entering only marked nodes.
void clear_visited(mls_node* node) {
  std::vector<mls_node*> stack{node};
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    for (int i = 0; i < mls_terms_followed(n); ++i) {
      mls_node* f = n->terms[i].node;
      if (f == nullptr || !(f->flags & MLS_NF_MARK2)) continue;
      f->flags &= ~MLS_NF_MARK2;
      stack.push_back(f);
    }
  }
}

}  // namespace

// mode 0 counts direct fanins; mode 1 counts a fanin read more than once
// as one input and enters the others; mode 2 enters every fanin.  Support
// members, fixed nodes and look-up-table input terms are counted, not
// entered.
int mls_get_module_fanin(mls_node* node, int mode) {
  mls_set_support_flags(&node->support, MLS_NF_MARK1);
  int count = 0;
  std::vector<Frame> stack{{node, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= mls_terms_followed(f.node)) {
      stack.pop_back();
      continue;
    }
    mls_charge(1);
    const mls_term& t = f.node->terms[f.next++];
    if (t.node == nullptr || (t.node->flags & MLS_NF_MARK2)) continue;
    t.node->flags |= MLS_NF_MARK2;
    if (counts_as_input(t, mode))
      ++count;
    else
      stack.push_back({t.node, 0});
  }
  mls_clear_support_flags(&node->support, MLS_NF_MARK1);
  node->flags &= ~MLS_NF_MARK1;
  clear_visited(node);
  return count;
}
