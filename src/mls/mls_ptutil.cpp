// Utilities of product-term mapping that other passes share: the register
// test, the static-hazard rule, the reversal of term orders and the release
// of a term list's uses.

#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

// Stateless tests and in-place edits on the node network. A node's terms are an array closed by a
// term flagged MLS_TF_END, a term without a node stands for a constant, and fanout counts a node's
// uses, so edits here must keep the end mark and the counts right. The kind tests build on one
// another and answer 0 or 1. The result helpers turn node flags into a required polarity, check a
// finished fit against it and share product terms between the two XOR inputs. The switch below
// forces hazard avoidance whatever the device family.
int mls_global_avoid_static_hazard = 0;

int mls_is_a_ff(const mls_node* node) {
  const std::int32_t t = node->db_type;
  return t == DBRT_DFFE || t == DBRT_TFFE || t == DBRT_JKFFE || t == DBRT_SRFFE ? 1 : 0;
}

bool mls_pin_reads(const mls_node* node, bool inverted) {
  for (const mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    mls_charge(1);
    if ((p->db_type != DBRT_OUTPUT && p->db_type != DBRT_BIDIR) || p->term_count == 0) continue;
    const mls_term* t = &p->terms[0];
    const mls_node* d = t->node;
    // Looks through one tri-state or open-drain node: its first term replaces the pin's own, so an
    // inversion between that node and the pin does not count.
    if (d != nullptr && mls_is_tri_or_opndrn(d)) t = &d->terms[0];
    if (t->node == node && mls_is_inverted(*t) == inverted) return true;
  }
  return false;
}

int mls_avoid_static_hazard(mls_node* node) {
  const int family = cmp_get_options()->family;
  const bool avoid =
      mls_global_avoid_static_hazard != 0 || family == 2 || family == 10 || family == 11 || family == 15;
  if (!avoid) return 0;
  // Minimization and XOR synthesis are overridden only while minimization is at its default; an
  // explicit setting leaves both as they are, yet the result is still 1.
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
    // Term flags move with their nodes, while the end mark at terms[term_count] stays in place.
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
      // A node is queued only when its count reaches zero, so repeated terms on one node queue it
      // once.
      if (t->node != nullptr && --t->node->fanout == 0) unused.push_back(t->node);
    }
  };
  release(list);
  while (!unused.empty()) {
    mls_node* n = unused.back();
    unused.pop_back();
    if (n->terms != nullptr) {
      // The inputs must be released while the term array still exists; those that lose their last
      // use join the queue.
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
  // Only entries present on entry are compared, by node and without regard to inversion. With a, b
  // in the array and b, c, c in the list, b is skipped and both c terms are added, giving a count
  // of 4.
  const int first = *count;
  for (const mls_term* t = list; !(t->term_flags & MLS_TF_END); ++t) {
    bool listed = false;
    if (t->node != nullptr)
      for (int i = 0; i < first && !listed; ++i) listed = array[i].node == t->node;
    if (listed) continue;
    // The slot flagged MLS_TF_LAST is kept for the end mark, so a term that would land there is an
    // internal error.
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
  // A constant IN2 costs one product term, or none if the port offers it free. This is settled
  // first because a shared pool then takes IN2's part from IN1: 5 terms with 2 for IN2 leave 3 and
  // 2. Under register feedback IN1 keeps all 5.
  auto budget = [&](int in1, int in2, int* out1, int* out2) {
    if (flags & MLS_FF_IN2_CONST) in2 = (mls_cell_port_word(MLS_IN2, kMaskB) & kVccFree) ? 0 : 1;
    if (mls_epld_in1_in2_share && !(flags & (MLS_FF_FBK1 | MLS_FF_FBK2))) in1 -= in2;
    *out1 = in1;
    *out2 = in2;
  };
  // A polarity not required, or without an XOR, keeps zero budgets, which mls_may_fit_into_xor
  // reads as no fit.
  if ((required & MLS_RESULT_TRUE) && limits->xor_true)
    budget(limits->npt_true, limits->in2_npt_true, in1_true, in2_true);
  if ((required & MLS_RESULT_COMPL) && limits->xor_compl)
    budget(limits->npt_compl, limits->in2_npt_compl, in1_compl, in2_compl);
}

// --- Kind tests --------------------------------------------------------------------------------------------

int mls_is_gate(const mls_node* node) {
  return node->op == MLS_OP_AND || node->op == MLS_OP_OR || node->op == MLS_OP_XOR ? 1 : 0;
}

int mls_is_buffer_node(const mls_node* node) {
  return node->term_count == 1 && !mls_is_gate(node) && !(node->flags & MLS_NF_PIN) ? 1 : 0;
}

int mls_is_hard_buffer_node(const mls_node* node) {
  return mls_is_buffer_node(node) && (node->flags & MLS_NF_HARD) ? 1 : 0;
}

int mls_is_dff_or_latch_or_tri(const mls_node* node) {
  const std::int32_t t = node->db_type;
  return mls_is_a_ff(node) || t == DBRT_LATCH || t == DBRT_TRI || t == DBRT_OPNDRN ? 1 : 0;
}

int mls_all_fanins_are_pterms(const mls_node* node) {
  for (int i = 0; i < node->term_count; ++i) {
    const mls_term& t = node->terms[i];
    if (t.node == nullptr) return 0;
    // An inverted OR is a product term by De Morgan: !(a + b) = !a & !b. A constant fanin fails
    // the test, and a node without fanins passes.
    const std::int32_t want = mls_is_inverted(t) ? MLS_OP_OR : MLS_OP_AND;
    if (t.node->op != want) return 0;
  }
  return 1;
}

int mls_get_force_result(const mls_node* node) {
  // The cascade flag wins when both flags are set.
  if (node->flags & MLS_NF_CASCADE) return MLS_RESULT_TRUE;
  if (node->flags & MLS_NF_REQ_RESULT) return MLS_RESULT_COMPL;
  return MLS_RESULT_ANY;
}

int mls_fit_result_match_required_result(const mls_node* node, std::uint32_t flags) {
  if (!(node->flags & (MLS_NF_CASCADE | MLS_NF_REQ_RESULT))) return 1;
  const bool x = (flags & MLS_FF_OUT_INVERT) != 0;
  const bool complement = (flags & MLS_FF_COMPLEMENT) != 0;
  const bool has_true = (flags & MLS_FF_TRUE) != 0, has_compl = (flags & MLS_FF_COMPL) != 0;
  // Complementing swaps which form counts and an inverted output flips the answer: a cascade node
  // fitted as true with an inverted output gives 1 != 1, no match.
  if (node->flags & MLS_NF_CASCADE) return (complement ? has_compl : has_true) != x ? 1 : 0;
  return (complement ? has_true : has_compl) != x ? 1 : 0;
}

int mls_in2_option_bits() { return mls_cell_port_word(MLS_IN2, 5); }

std::int32_t mls_default_oe_equation() {
  return mls_cell_port_word(MLS_OE, 3) != 0 ? mls_gnd_equation : mls_vcc_equation;
}

// --- Moving a node's logic into a new node ------------------------------------------------------------

mls_node* mls_push_terms_down(mls_node* node, std::int32_t op, std::uint32_t flags, const mls_term* second) {
  mls_node* n = mls_create_node(nullptr, 0, node);
  mls_free(&n->terms);
  // The array changes owner instead of being copied, so the fanout of the old inputs stays
  // correct.
  n->terms = node->terms;
  n->term_count = node->term_count;
  n->op = node->op;
  n->db_type = 0;
  n->fanout = 1;
  const int count = second != nullptr ? 2 : 1;
  node->terms = mls_create_term_array(count);
  node->terms[0] = {flags, n};
  // No use is counted here for the second term's node; that is left to the caller.
  if (second != nullptr) node->terms[1] = *second;
  node->term_count = count;
  mls_set_end(&node->terms[count]);
  node->op = op;
  return n;
}

// Unlike mls_push_terms_down, the original keeps its own terms.
mls_node* mls_copy_node(mls_node* node) {
  mls_node* c = mls_create_node(node->terms, node->term_count, node);
  c->db_type = node->db_type == DBRT_WIRE ? 0 : node->db_type;
  return c;
}
