// XOR construction from sums of products: a sum f that needs many product
// terms may be cheaper as f = x ⊕ r, with x one literal of f and
// r = f·¬x + ¬f·x built from f and its complement g.  The literal is chosen
// by counting how often each support literal occurs and pairs of product
// terms differ in it; r is built into the mapper's first work node, x into
// the second, and the two are fitted on the two XOR inputs (or r alone
// beside the register's own output fed back into the XOR).

#include <unordered_map>
#include <utility>
#include <vector>

#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mlsmkxor";

// Positive (first) and negative (second) occurrence counts per support node.
using Counts = std::unordered_map<const mls_node*, std::pair<int, int>>;

bool is_literal_term(const mls_term& t) { return (t.term_flags & MLS_TF_LUT_INPUT) != 0; }

void count(Counts& counts, const mls_term& literal, int polarity) {
  mls_charge(1);
  if (literal.node == nullptr) mls_internal_error(kUnit, __LINE__);
  if (!(literal.node->flags & MLS_NF_MARK)) return;
  std::pair<int, int>& c = counts[literal.node];
  ((mls_is_inverted(literal) ? 1 : 0) == polarity ? c.first : c.second) += 1;
}

// Counts the literals of a sum with `polarity` and the differing literals
// of its single-literal pairs with the other polarity.
void count_sum(Counts& counts, const mls_node* sum, int polarity) {
  // The product terms' rank signatures, which rule out most pairs before
  // their walk (a pair differing in one literal each has as many literals).
  std::vector<std::uint64_t> signature(static_cast<std::size_t>(sum->term_count), 0);
  for (int i = 0; i < sum->term_count; ++i) {
    const mls_term& t = sum->terms[i];
    if (!is_literal_term(t) && t.node != nullptr)
      signature[static_cast<std::size_t>(i)] = mls_rank_signature(t.node);
  }
  for (int i = 0; i < sum->term_count; ++i) {
    const mls_term& t = sum->terms[i];
    if (is_literal_term(t)) {
      count(counts, t, polarity);
      continue;
    }
    if (t.node == nullptr) continue;
    for (int k = 0; k < t.node->term_count; ++k) count(counts, t.node->terms[k], polarity);
    for (int j = i + 1; j < sum->term_count; ++j) {
      const mls_term& u = sum->terms[j];
      if (is_literal_term(u) || u.node == nullptr) continue;
      mls_charge(2);
      if (u.node->term_count != t.node->term_count ||
          !mls_may_differ_in_one(signature[static_cast<std::size_t>(i)],
                                 signature[static_cast<std::size_t>(j)]))
        continue;
      const mls_term* only_t = nullptr;
      const mls_term* only_u = nullptr;
      if (!mls_diff_on_only_one_fanin(t.node, u.node, &only_t, &only_u, nullptr)) continue;
      if (only_t == nullptr || only_u == nullptr) mls_internal_error(kUnit, __LINE__);
      count(counts, *only_t, 1 - polarity);
      count(counts, *only_u, 1 - polarity);
    }
  }
}

int score(const Counts& counts, const mls_term& literal) {
  if (literal.node == nullptr || !(literal.node->flags & MLS_NF_MARK)) return 0;
  const auto it = counts.find(literal.node);
  if (it == counts.end()) return 0;
  return mls_is_inverted(literal) ? it->second.second : it->second.first;
}

constexpr std::size_t kMaxTerms = MLS_WORK_NODE_TERMS;

void release_terms(mls_node* rest) {
  mls_decrease_nodes_fanout_on_list(rest->terms);
  rest->term_count = 0;
  mls_set_end(&rest->terms[0]);
}

}  // namespace

const mls_term* mls_get_term_recurse(const mls_term* term, std::int32_t rank, int mode, int* parity) {
  const mls_node* n = term->node;
  if (n == nullptr) return nullptr;
  if (n->rank == rank) return term;
  if (n->flags & MLS_NF_FIXED) return nullptr;  // a module boundary
  const bool inverted = mls_is_inverted(*term);
  // Mode 1 looks for an AND as the term sees it, mode 0 for an OR.
  const std::int32_t plain = mode == 1 ? MLS_OP_AND : MLS_OP_OR;
  if (n->op != (inverted ? mls_dual_op(plain) : plain)) return nullptr;
  const mls_term* found = nullptr;
  for (int i = 0; i < n->term_count && found == nullptr; ++i)
    if (mls_term_rank(n->terms[i]) == rank) found = &n->terms[i];
  for (int i = 0; i < n->term_count && found == nullptr; ++i) {
    mls_charge(1);
    found = mls_get_term_recurse(&n->terms[i], rank, inverted ? 1 - mode : mode, parity);
  }
  if (found != nullptr && inverted) *parity ^= 1;
  return found;
}

mls_term mls_insert_fac_into_pterm(const mls_term& t, const mls_term& x) {
  int parity = 0;
  const mls_term* found = mls_get_term_recurse(&t, mls_term_rank(x), 1, &parity);
  if (found != nullptr) {
    const bool polarity = mls_is_inverted(*found) != (parity != 0);
    if (polarity == mls_is_inverted(x)) return t;  // t·x = t
    return {MLS_TF_INVERT, nullptr};               // both polarities: GND
  }
  const mls_term literal{(x.term_flags & MLS_TF_INVERT) | MLS_TF_LUT_INPUT, x.node};
  std::vector<mls_term> terms;
  const mls_node* model = nullptr;
  if (is_literal_term(t)) {
    terms = {t, literal};
  } else {
    terms.assign(t.node->terms, t.node->terms + t.node->term_count);
    terms.push_back(literal);
    model = t.node;
  }
  mls_node* p = mls_create_node(terms.data(), static_cast<int>(terms.size()), model);
  p->db_type = 0;
  p->op = MLS_OP_AND;
  mls_sort_terms(p);
  return {0, p};
}

const mls_term* mls_get_xor_pterm(const mls_node* f, const mls_node* g) {
  Counts counts;
  count_sum(counts, f, 0);
  count_sum(counts, g, 1);
  const mls_term* best = nullptr;
  int best_score = 0;
  auto consider = [&](const mls_term& literal) {
    const int s = score(counts, literal);
    if (s > best_score) {
      best_score = s;
      best = &literal;
    }
  };
  for (int i = 0; i < f->term_count; ++i) {
    const mls_term& t = f->terms[i];
    if (is_literal_term(t))
      consider(t);
    else if (t.node != nullptr)
      for (int k = 0; k < t.node->term_count; ++k) consider(t.node->terms[k]);
  }
  return best;
}

bool mls_flatten_xor(const mls_node* f, const mls_node* g, const mls_term& x, mls_node* rest) {
  std::vector<mls_term> terms;
  bool fits = true;
  auto add = [&](const mls_node* sum, const mls_term& factor) {
    for (int i = 0; i < sum->term_count; ++i) {
      mls_charge(2);
      const mls_term p = mls_insert_fac_into_pterm(sum->terms[i], factor);
      if (mls_is_gnd(p)) continue;
      if (p.node != nullptr) ++p.node->fanout;
      if (terms.size() >= kMaxTerms) fits = false;
      terms.push_back(p);
    }
  };
  mls_term not_x = x;
  mls_invert(&not_x);
  add(f, not_x);
  add(g, x);
  if (!fits) {
    // More terms than the work node holds: no construction (the terms made
    // for it are let go).
    terms.push_back({MLS_TF_END, nullptr});
    mls_decrease_nodes_fanout_on_list(terms.data());
    return false;
  }
  mls_fill_work_node(rest, terms);
  mls_sort_terms(rest);
  if (mls_node* m = mls_minexp(rest, 1)) {
    std::vector<mls_term> minimised(m->terms, m->terms + m->term_count);
    release_terms(rest);
    mls_fill_work_node(rest, minimised);
    mls_delete_node(&m);  // its uses now belong to rest
  } else {
    mls_check_fanins_absorption(rest);
  }
  rest->flags &= ~MLS_NF_TMP1;
  return true;
}

int mls_make_xor_from_sop(mls_node* f, mls_node* g, mls_node* rest, mls_node* factor) {
  const mls_term* chosen = mls_get_xor_pterm(f, g);
  if (chosen == nullptr) return 0;
  if (chosen->node == nullptr || !(chosen->node->flags & MLS_NF_MARK)) mls_internal_error(kUnit, __LINE__);
  const mls_term x{(chosen->term_flags & MLS_TF_INVERT) | MLS_TF_LUT_INPUT, chosen->node};
  if (!mls_flatten_xor(f, g, x, rest)) return 0;
  if (rest->term_count < 1 || rest->term_count > f->term_count - 1 || rest->terms[0].node == nullptr) {
    release_terms(rest);
    return 0;
  }
  factor->op = MLS_OP_OR;
  factor->terms[0] = x;
  factor->term_count = 1;
  mls_set_end(&factor->terms[1]);
  return 1;
}

void mls_take_work_node(mls_node* n, const mls_node* model) {
  if (mls_global_node_is_used(n)) mls_internal_error(kUnit, __LINE__);
  mls_init_global_node(n);
  n->op = MLS_OP_OR;
  n->options = model->options;
  n->src_id = model->src_id;
  n->flags &= ~MLS_NF_TMP1;  // never a cover form
}

void mls_fill_work_node(mls_node* n, const std::vector<mls_term>& terms) {
  if (terms.size() > static_cast<std::size_t>(MLS_WORK_NODE_TERMS)) mls_internal_error(kUnit, __LINE__);
  for (std::size_t i = 0; i < terms.size(); ++i) n->terms[i] = terms[i];
  n->term_count = static_cast<int>(terms.size());
  mls_set_end(&n->terms[terms.size()]);
  n->op = MLS_OP_OR;
}

namespace {

// The feedback fit: the remainder on the first input, the register's own
// output on the second; the right sub-fit holds a copy of x's node.
mls_fit_record* fit_rest_with_fbk(mls_node* rest, mls_node* factor, int force, const mls_fit_resource* r,
                                  std::int32_t* budget, int limit, mls_mcell_resource* resource) {
  mls_fit_record* fit = mls_fit_with_fbk(rest, force, &factor->terms[0], r, budget, limit, resource, 0);
  if (fit == nullptr) return nullptr;
  fit->second_fit = mls_init_fit_record(mls_init_cost(0, 0, 0, 0), 0);
  mls_node* copy = mls_create_node(factor->terms, 1, factor);
  copy->db_type = 0;
  copy->op = MLS_OP_OR;
  fit->second_fit->map_node = copy;
  return fit;
}

}  // namespace

mls_fit_record* mls_fit_by_make_xor(mls_node* f, mls_node* g, int force, const mls_fit_resource* r,
                                    std::int32_t* bound, int limit, mls_mcell_resource* resource) {
  if (f == nullptr || g == nullptr || !mls_may_fit_into_xor(force, r)) return nullptr;
  // Sums beyond the work nodes get no construction.
  if (f->term_count > static_cast<int>(kMaxTerms) || g->term_count > static_cast<int>(kMaxTerms))
    return nullptr;
  const int gf = mls_cover_expander_count(f), gg = mls_cover_expander_count(g);
  std::int32_t budget = *bound - gf - gg;
  if (budget < mls_epld_base_metric) return nullptr;
  mls_node* rest = mls_epld_node1;
  mls_node* factor = mls_epld_node2;
  mls_take_work_node(rest, f);
  mls_take_work_node(factor, f);
  mls_fit_record* fit = nullptr;
  if (mls_make_xor_from_sop(f, g, rest, factor)) {
    const mls_term& x = factor->terms[0];
    const bool share = mls_epld_in1_in2_share != 0;
    if (f->buffer_node == x.node && share && (mls_in2_option_bits() & 0x18)) {
      fit = fit_rest_with_fbk(rest, factor, force, r, &budget, limit, resource);
    } else if (rest->term_count < f->term_count - 1 || (rest->term_count == f->term_count - 1 && !share)) {
      fit = mls_fit_2_exps_into_xor(f, rest, factor, force, r, &budget, limit, resource);
    }
    if (fit != nullptr) {
      const std::int32_t total = budget + gf + gg;
      if (total >= *bound) {
        mls_delete_fit_record(&fit);
      } else {
        *bound = total;
        if (mls_fit_by_find_exp_cover(f, fit->cost)) fit->result_flags |= MLS_FF_EXP_COVER;
        if (mls_fit_by_find_exp_cover(g, fit->cost)) fit->result_flags |= MLS_FF_EXP_COVER_COMPL;
      }
    }
    release_terms(rest);
  }
  mls_free_global_node(rest);
  mls_free_global_node(factor);
  return fit;
}
