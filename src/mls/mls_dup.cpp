// Equality of nodes for duplicate merging: two nodes are equal when they
// compute the same operator over the same fanins, an AND and an OR being
// equal up to inversion when every polarity is reversed; XOR nodes compare
// as sets of fanins with the inversions summed.  Also the least frequent
// fanin, by which candidate gates are listed.

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

bool same_polarity(const mls_term& a, const mls_term& b) {
  return ((a.term_flags ^ b.term_flags) & MLS_TF_INVERT) == 0;
}

// Walks b's terms in canonical order against a's: 1 when every term of a is
// found in b; the inversion flips for each pair of opposite polarities.
int xor_terms_contained(const mls_node* a, const mls_node* b, int* inversion) {
  *inversion = 0;
  if (a->op != MLS_OP_XOR || b->op != MLS_OP_XOR) return 0;
  int i = 0;
  for (int j = 0; j < b->term_count && i < a->term_count; ++j) {
    mls_charge(1);
    const mls_term& ta = a->terms[i];
    const mls_term& tb = b->terms[j];
    if (mls_term_rank(ta) > mls_term_rank(tb)) continue;
    if (ta.node != tb.node || mls_term_rank(ta) < mls_term_rank(tb)) return 0;
    if (!same_polarity(ta, tb)) *inversion ^= 1;
    ++i;
  }
  return i == a->term_count ? 1 : 0;
}

}  // namespace

int mls_nodes_are_equal(mls_node* a, mls_node* b, int* inversion) {
  mls_charge(3);
  *inversion = 0;
  if (a->db_type == DBRT_RAM_SLICE || b->db_type == DBRT_RAM_SLICE) return 0;
  if (a->term_count != b->term_count || a->rdf_flags != b->rdf_flags) return 0;
  if ((a->flags & MLS_NF_FIXED) &&
      mls_option(a, GE_AT_NOT_GATE_PUSH_BACK) != mls_option(b, GE_AT_NOT_GATE_PUSH_BACK))
    return 0;
  const bool and_or =
      (a->op == MLS_OP_AND && b->op == MLS_OP_OR) || (a->op == MLS_OP_OR && b->op == MLS_OP_AND);
  if (and_or)
    *inversion = 1;
  else if (a->op != b->op)
    return 0;
  if (a->op == MLS_OP_NONE && a->db_type != b->db_type) return 0;
  if (a->op == MLS_OP_XOR) return mls_nodes_are_eqv_xor_nodes(a, b, inversion);
  for (int i = 0; i < a->term_count; ++i) {
    mls_charge(1);
    const mls_term& ta = a->terms[i];
    const mls_term& tb = b->terms[i];
    if (ta.node != tb.node) return 0;
    if (same_polarity(ta, tb) == (*inversion == 1)) return 0;
  }
  return 1;
}

mls_node* mls_least_frequent_node(const mls_node* node) {
  mls_node* best = nullptr;
  for (int i = 0; i < node->term_count; ++i) {
    mls_node* f = node->terms[i].node;
    if (f != nullptr && (best == nullptr || f->fanout < best->fanout)) best = f;
  }
  return best;
}

int mls_nodes_are_eqv_xor_nodes(mls_node* a, mls_node* b, int* inversion) {
  if (a->term_count != b->term_count) return 0;
  return mls_is_xor_subnode(a, b, inversion);
}

int mls_is_xor_subnode(mls_node* a, mls_node* b, int* inversion) {
  return xor_terms_contained(a, b, inversion);
}

int mls_is_proper_xor_subnode(mls_node* a, mls_node* b, int* inversion) {
  if (a->term_count >= b->term_count) return 0;
  return mls_is_xor_subnode(a, b, inversion);
}
