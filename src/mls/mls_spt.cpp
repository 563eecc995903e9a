// Shared product-term nodes: the test that a gate has become a constant,
// used by every product-term fitting path and by minimisation.

#include <vector>

#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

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

// --- spt metric ------------------------------------------------------------------------------------
//
// The spt metric of a fit counts, for every input node of its cone that is
// not hard, that node's own fit once: each user of a shared node pays its
// share of the node's cost, rounded up, plus one for the input itself.
// Every node counted is marked visited, so the total does not depend on the
// order of the walk, which keeps its own stacks.

namespace {

constexpr std::uint32_t kNotCounted = MLS_NF_VISIT | MLS_NF_HARD | MLS_NF_TMP2;

// Marks and queues the input nodes a fit record pays for.
void queue_record_inputs(const mls_fit_record* record, std::vector<mls_node*>& nodes) {
  std::vector<const mls_fit_record*> records{record};
  while (!records.empty()) {
    const mls_fit_record* r = records.back();
    records.pop_back();
    if (r == nullptr) mls_internal_error("mlsspt", __LINE__);
    const std::uint32_t f = r->result_flags;
    if ((f & (MLS_FF_BY_FANIN | MLS_FF_FBK1 | MLS_FF_FBK2)) && !(f & MLS_FF_SOP)) {
      records.push_back(r->first_fit);
    } else if (f & MLS_FF_XOR) {
      records.push_back(r->first_fit);
      records.push_back(r->second_fit);
    } else {
      if (r->fit_terms == nullptr) mls_internal_error("mlsspt", __LINE__);
      for (const mls_term* t = r->fit_terms; !(t->term_flags & MLS_TF_END); ++t) {
        mls_charge(1);
        if (t->node == nullptr || (t->node->flags & kNotCounted)) continue;
        t->node->flags |= MLS_NF_VISIT;
        nodes.push_back(t->node);
      }
    }
  }
}

// The record whose cost a fitted input node stands for.
const mls_fit_record* record_of(mls_node* n) {
  if (!(n->flags & MLS_NF_DONE)) mls_internal_error("mlsspt", __LINE__);
  if (!mls_is_tri_or_opndrn(n)) return n->fit_record;
  mls_node* t = n->term_count > 0 ? n->terms[0].node : nullptr;
  if (t == nullptr ||
      (t->flags & (MLS_NF_BOUNDARY | MLS_NF_HARD | MLS_NF_CARRY_REDUCED | MLS_NF_VISIT)))
    mls_internal_error("mlsspt", __LINE__);
  if (!(t->flags & MLS_NF_DONE) || t->fit_record == nullptr) mls_internal_error("mlsspt", __LINE__);
  t->flags |= MLS_NF_VISIT;
  return t->fit_record;
}

std::int32_t metric_of_queue(std::vector<mls_node*>& nodes) {
  std::int32_t total = 0;
  while (!nodes.empty()) {
    mls_node* n = nodes.back();
    nodes.pop_back();
    const mls_fit_record* r = record_of(n);
    if (r == nullptr || r->cost == nullptr) mls_internal_error("mlsspt", __LINE__);
    // A node not yet counted among the users shares its cost with nobody.
    const std::int32_t users = n->spt_fanout > 0 ? n->spt_fanout : 1;
    total += (r->cost->metric + users - 1) / users + 1;
    queue_record_inputs(r, nodes);
  }
  return total;
}

}  // namespace

std::int32_t mls_update_spt_metric_recurse(mls_node* node) {
  std::vector<mls_node*> nodes{node};
  return metric_of_queue(nodes);
}

std::int32_t mls_update_spt_metric_from_fit_record(const mls_fit_record* record) {
  std::vector<mls_node*> nodes;
  queue_record_inputs(record, nodes);
  return metric_of_queue(nodes);
}

void mls_pre_get_spt_metric(mls_node* node, const mls_fit_record* parent) {
  mls_unmark_descendants(node, MLS_NF_VISIT, MLS_NF_HARD);
  if (parent != nullptr) mls_update_spt_metric_from_fit_record(parent);
}

std::int32_t mls_get_spt_metric(mls_node* node, const mls_fit_record* parent, const mls_term* list) {
  mls_pre_get_spt_metric(node, parent);
  std::vector<mls_node*> nodes;
  for (const mls_term* t = list; !(t->term_flags & MLS_TF_END); ++t) {
    mls_charge(1);
    if (t->node == nullptr || (t->node->flags & kNotCounted)) continue;
    t->node->flags |= MLS_NF_VISIT;
    nodes.push_back(t->node);
  }
  return metric_of_queue(nodes);
}
