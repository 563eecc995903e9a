// Costs of product-term fits, their order, and the keeping of the best
// candidate: the common currency of every fitting strategy.

#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mlsbest";

// A record without a cost counts as its `spt_metric` alone.
std::int32_t total(const mls_fit_record* r) { return r->spt_metric + (r->cost != nullptr ? r->cost->metric : 0); }

}  // namespace

// One macrocell weighs as much as `mls_exp_mc_conv_ratio` expanders, so both resources compare as
// one number.
std::int32_t mls_get_metric(int mcells, int expanders) { return mcells * mls_exp_mc_conv_ratio + expanders; }

std::int32_t mls_compute_number_lenders(int pterms) {
  // The settings refuse a device with fewer than two terms a macrocell.
  if (mls_npt1_no_pt_alloc < 1) mls_internal_error(kUnit, __LINE__);
  // With 5 terms a macrocell, 5 terms need no lender, 6 need one and 11 need two: the first
  // macrocell's own terms are free.
  const std::int32_t lenders = (pterms - 1) / mls_npt1_no_pt_alloc;
  if (lenders < 0) mls_internal_error(kUnit, __LINE__);
  return lenders;
}

// `mcells` comes in without lenders. They are added before the metric is computed, so the metric
// pays for them too.
mls_fit_cost* mls_init_cost(int mcells, int expanders, int pterms, int xor_pterms) {
  auto* c = mls_alloc_of<mls_fit_cost>();
  c->lenders = mls_compute_number_lenders(pterms);
  c->mcells = mcells + c->lenders;
  c->metric = mls_get_metric(c->mcells, expanders);
  c->expanders = expanders;
  c->pterms = pterms;
  c->xor_expansions = xor_pterms;
  return c;
}

mls_fit_cost* mls_duplicate_cost(const mls_fit_cost* cost) {
  auto* c = mls_alloc_of<mls_fit_cost>();
  *c = *cost;
  return c;
}

// Changes `target` in place and only reads `addend`, which stays with the caller.
mls_fit_cost* mls_add_costs(mls_fit_cost* target, const mls_fit_cost* addend) {
  target->metric += addend->metric;
  target->mcells += addend->mcells;
  target->expanders += addend->expanders;
  target->lenders += addend->lenders;
  target->xor_expansions += addend->xor_expansions;
  target->pterms += addend->pterms;
  return target;
}

// Strictly better only: a full tie gives 0, so the incumbent stays. With equal metrics and
// lenders, 3 + 5 terms beat 2 + 7.
int mls_compare_costs(const mls_fit_cost* a, const mls_fit_cost* b) {
  if (a->metric != b->metric) return a->metric < b->metric ? 1 : 0;
  if (a->lenders != b->lenders) return a->lenders < b->lenders ? 1 : 0;
  return a->xor_expansions + a->pterms < b->xor_expansions + b->pterms ? 1 : 0;
}

// Takes over `*candidate` whether it wins or loses. `*best_flags` is written only on a win, so it
// always describes the cost kept.
int mls_keep_best_fit(mls_fit_cost** candidate, std::uint32_t flags, mls_fit_cost** best,
                      std::uint32_t* best_flags) {
  if (*best != nullptr && !mls_compare_costs(*candidate, *best)) {
    mls_free(candidate);
    return 0;
  }
  *best_flags = flags;
  if (*best != nullptr) mls_free(best);
  *best = *candidate;
  *candidate = nullptr;
  return 1;
}

// The record keeps the pointer itself, not a copy, and `cost` may be null for a record to be
// filled later.
mls_fit_record* mls_init_fit_record(mls_fit_cost* cost, std::uint32_t flags) {
  mls_fit_record* r = mls_alloc_fit_record();
  r->cost = cost;
  r->result_flags = flags;
  return r;
}

int mls_keep_best_fit_record(mls_fit_record** candidate, mls_fit_record** best) {
  if (*best != nullptr && total(*best) < 1) mls_internal_error(kUnit, __LINE__);
  // When the candidate's total is not lower, the costs are compared directly, so both records must
  // then hold one.
  const bool wins = *best == nullptr || total(*candidate) < total(*best) ||
                    mls_compare_costs((*candidate)->cost, (*best)->cost);
  if (!wins) {
    mls_delete_fit_record(candidate);
    return 0;
  }
  mls_delete_fit_record(best);
  *best = *candidate;
  *candidate = nullptr;
  return 1;
}

int mls_upd_fit_rcd_with_group(mls_fit_record** best, mls_fit_cost** candidate, std::uint32_t flags,
                               int group_count, mls_use_resource* use) {
  // The new record has no cost, which makes the first candidate win below.
  if (*best == nullptr) *best = mls_init_fit_record(nullptr, 0);
  mls_fit_record* r = *best;
  if (r->cost == nullptr || mls_compare_costs(*candidate, r->cost)) {
    if (r->cost != nullptr) mls_free(&r->cost);
    r->cost = *candidate;
    *candidate = nullptr;
    r->result_flags = flags;
    // The halves and the resource belong to the displaced fit and must go with it, or the record
    // would mix two solutions.
    mls_delete_fit_record(&r->first_fit);
    mls_delete_fit_record(&r->second_fit);
    mls_delete_resource(&r->use_resource);
    r->use_resource = use;
    r->method_value = group_count;
    return 1;
  }
  mls_free(candidate);
  // `use` is owned here as well: stored on a win, deleted on a loss.
  mls_delete_resource(&use);
  return 0;
}

mls_fit_cost* mls_combine_costs(const mls_fit_record* a, const mls_fit_record* b) {
  auto* c = mls_alloc_of<mls_fit_cost>();
  // Both halves were costed with a macrocell, but they share one, so one is taken off: 1 + 1 - 1 =
  // 1.
  c->metric = a->cost->metric + b->cost->metric - mls_epld_base_metric;
  c->mcells = a->cost->mcells + b->cost->mcells - 1;
  for (const mls_fit_record* r : {a, b}) {
    // A half with a macrocell of its own gets it added back: two single-macrocell halves cost 2 if
    // one is flagged, 3 if both are.
    if (r->result_flags & MLS_FF_OWN_MC) {
      c->metric += mls_epld_base_metric;
      ++c->mcells;
    }
  }
  c->expanders = a->cost->expanders + b->cost->expanders;
  c->lenders = a->cost->lenders + b->cost->lenders;
  c->pterms = a->cost->pterms;
  const bool wide = b->use_resource != nullptr && b->use_resource->mcell != nullptr &&
                    b->use_resource->mcell->input_count > 1;
  // With 4 terms in `a` and 3 in `b`, this gives `pterms` 4 and 3 expansions when `b` is wide;
  // otherwise the 3 are not counted.
  c->xor_expansions = wide ? b->cost->pterms : 0;
  return c;
}

int mls_upd_fit_rcd_with_2_fits(mls_fit_record** best, mls_fit_record** a, mls_fit_record** b) {
  // Zero stands for no incumbent, which works because a real total below 1 is an error.
  std::int32_t incumbent = 0;
  if (*best != nullptr) {
    incumbent = total(*best);
    if (incumbent < 1) mls_internal_error(kUnit, __LINE__);
  } else {
    *best = mls_init_fit_record(nullptr, 0);
  }
  mls_fit_record* r = *best;
  mls_fit_cost* combined = mls_combine_costs(*a, *b);
  const std::int32_t candidate = (*a)->spt_metric + (*b)->spt_metric + combined->metric;
  const bool wins = incumbent == 0 || candidate < incumbent ||
                    (r->cost != nullptr && mls_compare_costs(combined, r->cost));
  if (!wins) {
    mls_free(&combined);
    mls_delete_fit_record(a);
    mls_delete_fit_record(b);
    return 0;
  }
  if (r->cost != nullptr) mls_free(&r->cost);
  r->cost = combined;
  mls_delete_fit_record(&r->first_fit);
  mls_delete_fit_record(&r->second_fit);
  r->spt_metric = (*a)->spt_metric + (*b)->spt_metric;
  // Inverting both XOR inputs cancels out, so equal results give true and differing ones the
  // complement. The flags must be read before `*a` and `*b` are cleared.
  r->result_flags = mls_comp_output_result((*a)->result_flags) == mls_comp_output_result((*b)->result_flags)
                        ? MLS_FF_TRUE
                        : MLS_FF_COMPL;
  r->first_fit = *a;
  r->second_fit = *b;
  *a = *b = nullptr;
  return 1;
}

int mls_get_fit_result(std::uint32_t flags) {
  if (!(flags & (MLS_FF_TRUE | MLS_FF_COMPL))) mls_internal_error(kUnit, __LINE__);
  const bool complement = (flags & MLS_FF_COMPLEMENT) != 0, true_bit = (flags & MLS_FF_TRUE) != 0;
  // Each complement flips the result: `MLS_FF_TRUE` with `MLS_FF_COMPLEMENT` gives complement,
  // `MLS_FF_COMPL` with it gives true.
  return complement != true_bit ? MLS_RESULT_TRUE : MLS_RESULT_COMPL;
}

int mls_comp_output_result(std::uint32_t flags) {
  const int result = mls_get_fit_result(flags);
  if (!(flags & MLS_FF_OUT_INVERT)) return result;
  if (!(flags & MLS_FF_OWN_MC)) mls_internal_error(kUnit, __LINE__);
  return mls_invert_force_result(result);
}

// A best already at the cost of one macrocell plus these expanders cannot be beaten, so equality
// stops the search.
int mls_try_more_fit_to_1_mc(const mls_fit_cost* best, int expanders) {
  return best == nullptr || best->metric > mls_get_metric(1, expanders) ? 1 : 0;
}

int mls_try_more_fit(int bound, int mcells, int expanders) {
  return bound > mls_get_metric(mcells, expanders) ? 1 : 0;
}

std::int32_t mls_estimate_max_metric(mls_node* node) {
  // Clears old visit marks first; the walk does not go below hard nodes.
  mls_unmark_descendants(node, MLS_NF_VISIT, MLS_NF_HARD);
  std::int32_t metric = 0;
  for (int i = 0; i < node->term_count; ++i) {
    mls_charge(1);
    mls_node* t = node->terms[i].node;
    if (t == nullptr || (t->flags & (MLS_NF_TMP2 | MLS_NF_HARD))) continue;
    t->flags |= MLS_NF_VISIT;
    metric += mls_update_spt_metric_recurse(t);
  }
  // For AND and OR, a ratio of 5 and 10 terms give 8 / 4 + 2 = 4 macrocells, so 4 * 5 + 1 = 21 is
  // added.
  const int n = node->term_count;
  if (node->op == MLS_OP_AND || node->op == MLS_OP_OR) {
    // The settings refuse a device with fewer than two terms a macrocell.
    metric += mls_get_metric((n - 2) / (mls_exp_mc_conv_ratio - 1) + 2, 0) + 1;
  } else if (node->op == MLS_OP_XOR) {
    // The extra 1 keeps the bound above the estimate, so the strict test in `mls_try_more_fit`
    // still admits a fit costing exactly that much.
    metric += mls_get_metric(n, 0) + 1;
  } else {
    mls_internal_error(kUnit, __LINE__);
  }
  return metric;
}
