// Utilities of product-term mapping that other passes share: the register
// test, the static-hazard rule, the reversal of term orders and the release
// of a term list's uses.

#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

int mls_global_avoid_static_hazard = 0;

int mls_is_a_ff(const mls_node* node) {
  const std::int32_t t = node->db_type;
  return t == DBRT_DFFE || t == DBRT_TFFE || t == DBRT_JKFFE || t == DBRT_SRFFE ? 1 : 0;
}

int mls_avoid_static_hazard(mls_node* node) {
  const int family = cmp_get_options()->family;
  const bool avoid =
      mls_global_avoid_static_hazard != 0 || family == 2 || family == 10 || family == 11 || family == 15;
  if (!avoid) return 0;
  if (db_get_synthesis_option(node->src_id, GE_AT_MINIMIZATION, 1) == MLS_OPTION_DEFAULT) {
    mls_set_option(node, GE_AT_MINIMIZATION, MLS_OPTION_THIRD);
    mls_set_option(node, GE_AT_XOR_SYNTHESIS, MLS_OPTION_OFF);
  }
  return 1;
}

void mls_reverse_term_order() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(2);
    if (n->op == MLS_OP_NONE) continue;
    for (int i = 0, j = n->term_count - 1; i < j; ++i, --j) std::swap(n->terms[i], n->terms[j]);
  }
}

// One use less on every node of the list; a node left without uses is
// deleted with its own terms, which may free further nodes in turn (kept
// on a list, so the depth of the network is no limit).
void mls_decrease_nodes_fanout_on_list(mls_term* list) {
  std::vector<mls_node*> unused;
  auto release = [&](const mls_term* terms) {
    for (const mls_term* t = terms; !(t->term_flags & MLS_TF_END); ++t) {
      mls_charge(1);
      if (t->node != nullptr && --t->node->fanout == 0) unused.push_back(t->node);
    }
  };
  release(list);
  while (!unused.empty()) {
    mls_node* n = unused.back();
    unused.pop_back();
    if (n->terms != nullptr) {
      release(n->terms);
      mls_free(&n->terms);
    }
    mls_delete_node(&n);
  }
}

void mls_update_term_with_new_term(mls_term* term) { mls_update_new_term(term); }
