// Prime expansion of a product list by one-literal consensus, and module
// fan-in: the number of distinct module inputs of a node's cone, as the
// network dump prints it.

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

// Removes the literal at position i of a product, giving back its use.
void drop_literal(mls_node* p, int i) {
  p->cube_stamp = 0;  // its literal sets no longer hold
  if (p->terms[i].node != nullptr) --p->terms[i].node->fanout;
  for (int k = i; k < p->term_count - 1; ++k) p->terms[k] = p->terms[k + 1];
  mls_truncate_terms(p, p->term_count - 1);
}

}  // namespace

// One consensus step between two products: equal products delete a; a
// product holding all of the other's literals is deleted, or loses the one
// literal the other holds in the opposite polarity; two products equal but
// for one literal's polarity delete a and drop that literal from b.
int mls_consensus(mls_node* a, mls_node* b) {
  int state = 3;
  int opposing_a = -1, opposing_b = -1;
  int i = 0, j = 0;
  while (state != 0) {
    mls_charge(4);
    if (i == a->term_count) {
      if (j < b->term_count) state &= ~1;
      break;
    }
    if (j == b->term_count) {
      state &= ~2;
      break;
    }
    const std::int32_t ra = mls_term_rank(a->terms[i]), rb = mls_term_rank(b->terms[j]);
    if (ra < rb) {
      state &= ~2;
      ++i;
    } else if (rb < ra) {
      state &= ~1;
      ++j;
    } else {
      if ((a->terms[i].term_flags ^ b->terms[j].term_flags) & MLS_TF_INVERT) {
        if (opposing_a >= 0) {
          state = 0;
          break;
        }
        opposing_a = i;
        opposing_b = j;
      }
      ++i;
      ++j;
    }
  }
  const bool opposing = opposing_a >= 0;
  if (state & 1) {
    if (!opposing || (state & 2))
      a->flags |= MLS_NF_SPT;
    else
      drop_literal(a, opposing_a);
  }
  if (state & 2) {
    if (opposing)
      drop_literal(b, opposing_b);
    else if (!(state & 1))
      b->flags |= MLS_NF_SPT;
  }
  return state;
}

bool mls_primes_packed_pairs = true;

mls_node* mls_expand_into_primes(mls_node* list) {
  for (mls_node* p = list; p != nullptr; p = p->chain_next) p->flags &= ~MLS_NF_SPT;
  bool changed = !mls_primes_packed_pairs;
  if (mls_primes_packed_pairs) mls_consensus_pairs(list);
  while (changed) {
    changed = false;
    for (mls_node* a = list; a != nullptr; a = a->chain_next) {
      if (a->flags & MLS_NF_SPT) continue;
      for (mls_node* b = a->chain_next; b != nullptr; b = b->chain_next) {
        mls_charge(1);
        if (b->flags & MLS_NF_SPT) continue;
        // A pair the literal sets rule out is left as the step would leave it.
        if (mls_consensus_cannot_apply(a, b)) continue;
        // a stays the first product of the pair for the whole row, even
        // once it is marked deleted.
        if (mls_consensus(a, b) != 0) changed = true;
      }
    }
  }
  mls_node** link = &list;
  while (*link != nullptr) {
    mls_node* p = *link;
    if (!(p->flags & MLS_NF_SPT)) {
      link = &p->chain_next;
      continue;
    }
    mls_charge(3);
    *link = p->chain_next;
    p->chain_next = nullptr;
    mls_dlt_node(&p);
  }
  if (list != nullptr && list->term_count == 0) {
    const mls_term vcc{};
    mls_realloc_node(list, &vcc, 1);
  }
  return list;
}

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
