// XOR expansion onto expanders: a sum f = A + S uses both XOR inputs of one
// macrocell as (A·¬S) ⊕ S, and its complement as (A·¬Q) ⊕ ¬Q for a part Q
// of f whose complement is one product term.  S and ¬Q are made of the
// sum's literal terms and, where the first input is short of product
// terms, of product terms turned into shared expanders.  The fit costs each
// form; the rewrite turns the node into the XOR of its two inputs.

#include <algorithm>
#include <vector>

#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mlsxorep";

bool is_literal(const mls_term& t) { return t.node != nullptr && (t.node->flags & MLS_NF_MARK); }

std::uint32_t no_fit(mls_fit_cost** cost) {
  *cost = nullptr;
  return MLS_FF_NO_FIT;
}

std::uint32_t fit(std::uint32_t flags, mls_fit_cost** cost, int expanders, int pterms) {
  *cost = mls_init_cost(1, expanders, pterms, 1);
  return flags;
}

// The sum's literal terms and its other terms, each in order.
void split_terms(const mls_node* node, std::vector<mls_term>* literals, std::vector<mls_term>* others) {
  for (int i = 0; i < node->term_count; ++i) {
    mls_charge(1);
    (is_literal(node->terms[i]) ? literals : others)->push_back(node->terms[i]);
  }
}

// A copy of a product term's node flagged as a shared expander, used by
// nobody yet.
mls_node* expander_copy(mls_node* product) {
  mls_node* e = mls_create_node(product->terms, product->term_count, product);
  e->db_type = 0;
  e->op = MLS_OP_AND;
  e->flags |= MLS_NF_EXPANDER;
  for (int i = 0; i < e->term_count; ++i) e->terms[i].term_flags |= MLS_TF_LUT_INPUT;
  return e;
}

// Replaces every term of `terms` from `from` on by a term naming a new
// product node: the term's product (or the term itself when it is an input
// term) ANDed with the narrowing terms.
void narrow(std::vector<mls_term>& terms, std::size_t from, const std::vector<mls_term>& by) {
  for (std::size_t i = from; i < terms.size(); ++i) {
    mls_charge(2);
    mls_term& t = terms[i];
    std::vector<mls_term> w = by;
    if (t.term_flags & MLS_TF_LUT_INPUT)
      w.push_back(t);
    else
      w.insert(w.end(), t.node->terms, t.node->terms + t.node->term_count);
    mls_node* p = mls_create_node(w.data(), static_cast<int>(w.size()), t.node);
    p->db_type = 0;
    p->op = MLS_OP_AND;
    mls_sort_terms(p);
    t = {0, p};
  }
}

// One XOR input from a list of terms: the term itself when there is one,
// else a new node of the operator over them.
mls_term input_of(const std::vector<mls_term>& terms, std::size_t from, const mls_node* model,
                  std::int32_t op) {
  if (terms.size() - from == 1) return terms[from];
  mls_node* n = mls_create_node(terms.data() + from, static_cast<int>(terms.size() - from), model);
  n->db_type = 0;
  n->op = op;
  mls_sort_terms(n);
  return {0, n};
}

// The node becomes the XOR of the two inputs; its old terms release their uses.
void make_xor(mls_node* node, mls_term first, mls_term second) {
  for (const mls_term& t : {first, second})
    if (t.node != nullptr) ++t.node->fanout;
  mls_del_term_list(&node->terms);
  node->terms = mls_create_term_array(2);
  node->terms[0] = first;
  node->terms[1] = second;
  node->term_count = 2;
  mls_set_end(&node->terms[2]);
  node->op = MLS_OP_XOR;
}

bool can_be_expander(const mls_term& t) {
  return !(t.term_flags & MLS_TF_LUT_INPUT) && t.node != nullptr && mls_contain_no_exp_fanins(t.node);
}

}  // namespace

mls_term* mls_get_exp_pterm(mls_node* sum) {
  for (int i = 0; i < sum->term_count; ++i) {
    mls_charge(1);
    if (can_be_expander(sum->terms[i])) return &sum->terms[i];
  }
  return nullptr;
}

int mls_pterms_can_be_expanders(const mls_node* sum, int count) {
  int found = 0;
  for (int i = 0; i < sum->term_count && found < count; ++i) {
    mls_charge(1);
    if (can_be_expander(sum->terms[i])) ++found;
  }
  return found >= count ? 1 : 0;
}

void mls_get_exp_term_list(std::vector<mls_term>* terms, int count) {
  std::vector<mls_term> candidates, others;
  for (const mls_term& t : *terms) (can_be_expander(t) ? candidates : others).push_back(t);
  if (static_cast<int>(candidates.size()) < count) mls_internal_error(kUnit, __LINE__);
  candidates.insert(candidates.end(), others.begin(), others.end());
  *terms = std::move(candidates);
}

std::uint32_t mls_fit_normal_xor_exp(mls_node* sum, int in1, int in2, int spent, int s, mls_fit_cost** cost) {
  if (in1 < 1 || in2 < 1) mls_internal_error(kUnit, __LINE__);
  const int n = sum->term_count, o = n - s;
  if (o <= in1) {
    // Without a literal there is no S; without a product term nothing is
    // left for the first input (the direct fits serve both cases).
    if (s < 1 || o < 1) return no_fit(cost);
    const int e = s == 1 ? 0 : 1;
    if (spent + e > mls_max_exp_in_mc) return no_fit(cost);
    return fit(MLS_FF_XOR_EXP | MLS_FF_TRUE, cost, e, o);
  }
  if (s == 0 && n == in1 + 1 && spent + 1 <= mls_max_exp_in_mc && mls_get_exp_pterm(sum) != nullptr)
    return fit(MLS_FF_XOR_EXP | MLS_FF_TRUE, cost, 1, n - 1);
  return no_fit(cost);
}

std::uint32_t mls_fit_invert_xor_exp(mls_node* sum, int in1c, int in2c, int spent, int s,
                                     mls_fit_cost** cost) {
  if (in1c < 1 || in2c < 1) mls_internal_error(kUnit, __LINE__);
  const int n = sum->term_count;
  const int e = std::max(0, n - s - in1c);
  if (e > mls_exp_mc_conv_ratio || spent + e > mls_max_exp_in_mc) return no_fit(cost);
  if (e > 0 && !mls_pterms_can_be_expanders(sum, e)) return no_fit(cost);
  // The rewrite needs a product term left for the first input.
  if (n - e - s < 1) return no_fit(cost);
  return fit(MLS_FF_XOR_EXP | MLS_FF_COMPL, cost, e, n - e - s);
}

int mls_fit_xor_expansion(mls_node* sum, int force, const mls_fit_resource* r, int spent, int s,
                          std::uint32_t* flags, mls_fit_cost** best) {
  int in1 = 0, in2 = 0, in1c = 0, in2c = 0;
  mls_get_num_inputs_in_xor(force, r, &in1, &in2, &in1c, &in2c, 0);
  int improved = 0;
  mls_fit_cost* cost = nullptr;
  if (in1 > 0 && in2 > 0) {
    const std::uint32_t f = mls_fit_normal_xor_exp(sum, in1, in2, spent, s, &cost);
    if (f != MLS_FF_NO_FIT) improved |= mls_keep_best_fit(&cost, f, best, flags);
  }
  if (in1c > 0 && in2c > 0) {
    const std::uint32_t f = mls_fit_invert_xor_exp(sum, in1c, in2c, spent, s, &cost);
    if (f != MLS_FF_NO_FIT) improved |= mls_keep_best_fit(&cost, f, best, flags);
  }
  return improved;
}

mls_node* mls_map_normal_xor_exp(mls_node* node, int s, const mls_fit_resource* resource) {
  mls_take_scratch_array(mls_epld_term_array1);
  mls_take_scratch_array(mls_epld_term_array2);
  const int n = node->term_count;
  int b = n - s;
  if (b < 1) mls_internal_error(kUnit, __LINE__);
  const int h = mls_epld_in1_in2_share ? 1 : 0;
  std::vector<mls_term> a1, a2, w;
  if (b <= resource->npt_true - h) {
    split_terms(node, &a1, &a2);
    for (mls_term t : a1) w.push_back(*mls_invert(&t));
  } else {
    // One product term too many: it moves to the second input, and its
    // copy as an expander narrows the first.
    mls_term* t = mls_get_exp_pterm(node);
    if (t == nullptr) mls_internal_error(kUnit, __LINE__);
    a1.push_back(*t);
    w.push_back({MLS_TF_INVERT | MLS_TF_LUT_INPUT, expander_copy(t->node)});
    for (int i = 0; i < n; ++i)
      if (&node->terms[i] != t) a2.push_back(node->terms[i]);
    --b;
  }
  narrow(a2, 0, w);
  const mls_term first = input_of(a2, 0, node, MLS_OP_OR);
  mls_term second = a1[0];
  if (a1.size() > 1)
    second = {MLS_TF_INVERT | MLS_TF_LUT_INPUT,
              mls_create_expander(a1.data(), static_cast<int>(a1.size()), node)};
  make_xor(node, first, second);
  mls_release_scratch_array(mls_epld_term_array1);
  mls_release_scratch_array(mls_epld_term_array2);
  return node;
}

mls_node* mls_map_invert_xor_exp(mls_node* node, int s, const mls_fit_resource* resource) {
  mls_take_scratch_array(mls_epld_term_array1);
  mls_take_scratch_array(mls_epld_term_array2);
  const int n = node->term_count;
  const int h = mls_epld_in1_in2_share ? 1 : 0;
  const int e = std::max(0, n - s - (resource->npt_compl - h));
  const int f = n - e - s;
  if (f < 1) mls_internal_error(kUnit, __LINE__);
  std::vector<mls_term> a1, a2;
  split_terms(node, &a1, &a2);
  for (mls_term& t : a1) mls_invert(&t);
  if (e > 0) {
    mls_get_exp_term_list(&a2, e);
    for (int i = 0; i < e; ++i)
      a1.push_back({MLS_TF_INVERT | MLS_TF_LUT_INPUT, expander_copy(a2[static_cast<std::size_t>(i)].node)});
  }
  // a1 holds the terms whose AND is ¬Q; the first input's products are
  // narrowed by it.
  const std::vector<mls_term> w = a1;
  narrow(a2, static_cast<std::size_t>(e), w);
  const mls_term first = input_of(a2, static_cast<std::size_t>(e), node, MLS_OP_OR);
  const mls_term second = input_of(a1, 0, node, MLS_OP_AND);
  make_xor(node, first, second);
  mls_release_scratch_array(mls_epld_term_array1);
  mls_release_scratch_array(mls_epld_term_array2);
  return node;
}
