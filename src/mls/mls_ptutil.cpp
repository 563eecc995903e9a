// Utilities of product-term mapping that other passes share: the register
// test, the static-hazard rule, the reversal of term orders and the release
// of a term list's uses.

#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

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

// --- Required results, XOR budgets and merged input lists of the product-term mapper ---------------

int mls_do_xor_synthesis(const mls_node* node) {
  return mls_is_a_ff(node) || mls_option(node, GE_AT_XOR_SYNTHESIS) == MLS_OPTION_ON || node->op == MLS_OP_XOR
             ? 1
             : 0;
}

int mls_invert_force_result(int r) {
  if (r == MLS_RESULT_TRUE) return MLS_RESULT_COMPL;
  if (r == MLS_RESULT_COMPL) return MLS_RESULT_TRUE;
  return r;
}

void mls_merge_term_lists(int* count, const mls_term* list, mls_term* array) {
  const int first = *count;
  for (const mls_term* t = list; !(t->term_flags & MLS_TF_END); ++t) {
    bool listed = false;
    if (t->node != nullptr)
      for (int i = 0; i < first && !listed; ++i) listed = array[i].node == t->node;
    if (listed) continue;
    if (array[*count].term_flags & MLS_TF_LAST) mls_internal_error("mlsptutl", __LINE__);
    array[*count] = *t;
    array[*count].term_flags &= ~MLS_TF_END;
    ++*count;
  }
  if (!(array[*count].term_flags & MLS_TF_LAST)) array[*count].node = nullptr;
  array[*count].term_flags |= MLS_TF_END;
}

void mls_get_num_inputs_in_xor(int required, const mls_fit_resource* limits, int* in1_true, int* in2_true,
                               int* in1_compl, int* in2_compl, std::uint32_t flags) {
  constexpr int kMaskB = 5, kVccFree = 0x2;
  *in1_true = *in2_true = *in1_compl = *in2_compl = 0;
  auto budget = [&](int in1, int in2, int* out1, int* out2) {
    if (flags & MLS_FF_IN2_CONST) in2 = (mls_cell_port_word(MLS_IN2, kMaskB) & kVccFree) ? 0 : 1;
    if (mls_epld_in1_in2_share && !(flags & (MLS_FF_FBK1 | MLS_FF_FBK2))) in1 -= in2;
    *out1 = in1;
    *out2 = in2;
  };
  if ((required & MLS_RESULT_TRUE) && limits->xor_true)
    budget(limits->npt_true, limits->in2_npt_true, in1_true, in2_true);
  if ((required & MLS_RESULT_COMPL) && limits->xor_compl)
    budget(limits->npt_compl, limits->in2_npt_compl, in1_compl, in2_compl);
}
