// Shared product-term nodes: the test that a gate has become a constant,
// used by every product-term fitting path and by minimisation.

#include "mls/mls_internal.h"

// Drops the neutral constants of an AND, OR or XOR node; 1 (and the node
// marked reduced, its replacement term the constant) when a dominating
// constant or the lack of any live term decides it.
int mls_node_reduced_to_vcc_or_gnd(mls_node* node) {
  if (node->flags & MLS_NF_CARRY_REDUCED) mls_internal_error("mlsspt", __LINE__);
  const std::int32_t op = node->op;
  if (op != MLS_OP_AND && op != MLS_OP_OR && op != MLS_OP_XOR) mls_internal_error("mlsspt", __LINE__);
  int live = 0, parity = 0;
  bool dominated = false;
  for (int i = 0; i < node->term_count && !dominated; ++i) {
    mls_charge(1);
    mls_term* t = &node->terms[i];
    if (t->node != nullptr && (t->node->flags & MLS_NF_CARRY_REDUCED)) {
      mls_node* old = t->node;
      mls_update_term_with_new_term(t);
      if (old->fanout == 0) mls_del_node(&old);
    }
    if (t->node != nullptr) {
      ++live;
    } else if (mls_is_gnd(*t)) {
      dominated = op == MLS_OP_AND;
    } else {
      dominated = op == MLS_OP_OR;
      if (op == MLS_OP_XOR) parity ^= 1;
    }
  }
  if (dominated) {
    node->new_term = {op == MLS_OP_AND ? MLS_TF_INVERT : 0u, nullptr};
  } else if (live == 0) {
    const bool vcc = op == MLS_OP_XOR ? parity == 1 : op == MLS_OP_AND;
    node->new_term = {vcc ? 0u : MLS_TF_INVERT, nullptr};
  } else {
    if (live < node->term_count) {
      int kept = 0;
      for (int i = 0; i < node->term_count; ++i)
        if (node->terms[i].node != nullptr) node->terms[kept++] = node->terms[i];
      mls_truncate_terms(node, kept);
    }
    if (op == MLS_OP_XOR && parity) mls_invert(&node->terms[0]);
    return 0;
  }
  node->flags |= MLS_NF_CARRY_REDUCED;
  return 1;
}
