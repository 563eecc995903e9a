// XOR fitting: an XOR node is split into two groups of fanins, one on each
// input of the macrocell XOR (IN1 the sum of product terms, IN2 a small
// second sum), or, when it drives a register whose output is one of its
// fanins, fitted with that register output as IN2.  Mapping turns each XOR
// fit back into network nodes.

#include <algorithm>
#include <vector>

#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mlsxor";
constexpr int kExhaustiveTerms = 4;

std::int32_t total(const mls_fit_record* r) { return r->spt_metric + (r->cost != nullptr ? r->cost->metric : 0); }

// What a half costs on an input of the macrocell XOR: a half fitted as a
// macrocell of its own (the XOR node as its own module) pays for that
// macrocell as well, as the pair's combined cost counts it.
std::int32_t input_total(const mls_fit_record* r) {
  return total(r) + ((r->result_flags & MLS_FF_OWN_MC) ? mls_epld_base_metric : 0);
}

bool hard_single(const mls_node* g) {
  return g->term_count == 1 && g->terms[0].node != nullptr && (g->terms[0].node->flags & MLS_NF_HARD);
}

struct Split {
  int k = 0;
  std::vector<int> idx;  // idx[0] = -1, idx[1..k] the first group's fanins
};

// Fills the two group nodes from the node's terms by the DEL marks.
void fill_groups(const mls_node* node, mls_node* a, mls_node* b) {
  int ka = 0, kb = 0;
  for (int i = 0; i < node->term_count; ++i) {
    const mls_term& t = node->terms[i];
    mls_term c{t.term_flags & MLS_TF_INVERT, t.node};
    if (t.term_flags & MLS_TF_DEL)
      a->terms[ka++] = c;
    else
      b->terms[kb++] = c;
  }
  mls_truncate_terms(a, ka);
  mls_truncate_terms(b, kb);
  for (mls_node* g : {a, b}) {
    g->flags &= ~MLS_NF_CARRY_REDUCED;
    g->new_term = {0, g};
  }
}

bool next_partition(mls_node* node, mls_node* a, mls_node* b, Split& s) {
  return mls_generate_new_partition(node, a, b, &s.k, &s.idx) != 0;
}

void set_single_split(mls_node* node, mls_node* a, mls_node* b, Split& s) {
  for (int i = 0; i < node->term_count; ++i) node->terms[i].term_flags &= ~MLS_TF_DEL;
  node->terms[0].term_flags |= MLS_TF_DEL;
  s.k = 1;
  s.idx = {-1, 0};
  fill_groups(node, a, b);
}

// Fits X on IN1 and Y on IN2 in both IN1 polarities.
mls_fit_record* fit_2_nodes(mls_node* x, mls_node* y, int result, int p1, int p2, std::int32_t* bound, int limit,
                            mls_mcell_resource* resource, int subroot, const mls_fit_record* parent) {
  mls_fit_record* temp = nullptr;
  if (subroot) {
    temp = mls_init_fit_record(nullptr, parent != nullptr ? MLS_FF_XOR : MLS_FF_BY_FANIN);
    if (parent != nullptr) temp->second_fit = const_cast<mls_fit_record*>(parent);
  }
  const mls_fit_resource* r1 = mls_get_fit_resource(p1, p1, 0, 0, 0, 0);
  const mls_fit_resource* r2 = mls_get_fit_resource(p2, p2, 0, 0, 0, 0);
  mls_mcell_resource* scratch = mls_alloc_mcell_resource();
  mls_fit_record* best = nullptr;
  const int in1[2] = {MLS_RESULT_TRUE, MLS_RESULT_COMPL};
  for (int i = 0; i < 2; ++i) {
    const int in2 = result == MLS_RESULT_ANY ? MLS_RESULT_ANY
                    : result == MLS_RESULT_TRUE ? in1[i]
                                                : mls_invert_force_result(in1[i]);
    std::int32_t b = *bound;
    mls_fit_record* fx = subroot ? mls_fit_sub_root(x, in1[i], r1, limit - 1, resource, &b, parent)
                                 : mls_fit_sop(x, in1[i], r1, limit - 1, resource, &b);
    if (fx == nullptr) continue;
    std::int32_t g = *bound - input_total(fx) + mls_epld_base_metric;
    if (g <= 0) {
      mls_delete_fit_record(&fx);
      continue;
    }
    mls_init_mcell_resource(scratch, resource);
    if (fx->use_resource != nullptr) mls_update_mc_resource_from_fit_record(fx, scratch);
    if (temp != nullptr) temp->first_fit = fx;
    const int used = fx->use_resource != nullptr ? fx->use_resource->mcell->input_count : 1;
    mls_fit_record* fy = subroot ? mls_fit_sub_root(y, in2, r2, limit - used, scratch, &g, temp)
                                 : mls_fit_sop(y, in2, r2, limit - used, scratch, &g);
    if (temp != nullptr) temp->first_fit = nullptr;
    if (fy == nullptr) {
      mls_delete_fit_record(&fx);
      continue;
    }
    // The pair's total is the total of the record the two fits combine
    // into, so a pair under the bound always displaces the one kept.
    const std::int32_t pair = input_total(fx) + input_total(fy) - mls_epld_base_metric;
    if (pair < *bound) {
      if (!mls_upd_fit_rcd_with_2_fits(&best, &fx, &fy)) mls_internal_error(kUnit, __LINE__);
      *bound = pair;
    } else {
      mls_delete_fit_record(&fx);
      mls_delete_fit_record(&fy);
    }
  }
  mls_delete_mcell_resource(&scratch);
  if (temp != nullptr) {
    temp->first_fit = temp->second_fit = nullptr;
    mls_delete_fit_record(&temp);
  }
  return best;
}

mls_fit_record* fit_2_nodes_into_xor(mls_node* a, mls_node* b, int p1, int p2, int result, std::int32_t* bound,
                                     int limit, mls_mcell_resource* resource, int subroot,
                                     const mls_fit_record* parent) {
  mls_fit_record* fit = nullptr;
  if (hard_single(b)) {
    fit = fit_2_nodes(a, b, result, p1, p2, bound, limit, resource, subroot, parent);
    if (fit != nullptr) fit->result_flags |= MLS_FF_IN_ORDER;
    return fit;
  }
  if (hard_single(a)) {
    fit = fit_2_nodes(b, a, result, p1, p2, bound, limit, resource, subroot, parent);
    if (fit != nullptr) fit->result_flags |= MLS_FF_SWAPPED;
    return fit;
  }
  fit = fit_2_nodes(a, b, result, p1, p2, bound, limit, resource, subroot, parent);
  if (fit != nullptr) fit->result_flags |= MLS_FF_IN_ORDER;
  if (p1 != p2) {
    mls_fit_record* other = fit_2_nodes(b, a, result, p1, p2, bound, limit, resource, subroot, parent);
    if (other != nullptr) {
      other->result_flags |= MLS_FF_SWAPPED;
      mls_keep_best_fit_record(&other, &fit);
    }
  }
  return fit;
}

bool reduced(const mls_node* g) { return (g->flags & MLS_NF_CARRY_REDUCED) != 0; }

// One split; a half found constant rewrites the node and gives no fit.
// A fit dropped for a reduced half leaves the bound as the split found it.
mls_fit_record* fit_xor(mls_node* node, mls_node* a, mls_node* b, int required, const mls_fit_resource* r,
                        std::int32_t* bound, int limit, mls_mcell_resource* resource, int subroot,
                        const mls_fit_record* parent) {
  if (subroot) ++mls_xor_split_steps;
  const std::int32_t open_bound = *bound;
  int t1 = 0, t2 = 0, c1 = 0, c2 = 0;
  mls_get_num_inputs_in_xor(required, r, &t1, &t2, &c1, &c2, 0);
  mls_fit_record* fit = nullptr;
  if (t1 == c1 && t2 == c2) {
    fit = fit_2_nodes_into_xor(a, b, t1, t2, required, bound, limit, resource, subroot, parent);
  } else {
    if (t1 > 0 && t2 > 0)
      fit = fit_2_nodes_into_xor(a, b, t1, t2, MLS_RESULT_TRUE, bound, limit, resource, subroot, parent);
    if (c1 > 0 && c2 > 0 && !reduced(a) && !reduced(b)) {
      mls_fit_record* other =
          fit_2_nodes_into_xor(a, b, c1, c2, MLS_RESULT_COMPL, bound, limit, resource, subroot, parent);
      if (other != nullptr) {
        if (fit == nullptr)
          fit = other;
        else
          mls_keep_best_fit_record(&other, &fit);
      }
    }
  }
  for (mls_node* half : {a, b}) {
    if (!reduced(half)) continue;
    mls_delete_fit_record(&fit);
    *bound = open_bound;
    const mls_term c = half->new_term;
    if (c.node != nullptr) return nullptr;
    // The half is constant: the node keeps the other half's fanins, and a
    // constant 1 inverts it.
    mls_node* other = half == a ? b : a;
    std::vector<mls_term> keep(other->terms, other->terms + other->term_count);
    // A group of an outer split holds copies of its terms that count no
    // use: it drops the half's fanins without releasing them, as the node
    // split outside still reads them (released, they were deleted under
    // it and its fit met freed nodes).
    if (!(node->flags & MLS_NF_GLOBAL))
      for (int i = 0; i < half->term_count; ++i) {
        mls_node* n = half->terms[i].node;
        if (n != nullptr && --n->fanout == 0) mls_del_node(&n);
      }
    for (std::size_t i = 0; i < keep.size(); ++i) node->terms[i] = keep[i];
    mls_truncate_terms(node, static_cast<int>(keep.size()));
    if (mls_is_vcc(c) && node->term_count > 0) mls_invert(&node->terms[0]);
    return nullptr;
  }
  return fit;
}

// The two halves of a kept split as its groups stood after their fits: a
// half's fit may have rewritten its group (a nested split that found a
// constant part leaves the group with fewer fanins), and its fit describes
// the group as rewritten, not the node's fanins the split first gave it.
struct Halves {
  std::vector<mls_term> terms[2];
};

Halves halves_of(const mls_node* a, const mls_node* b) {
  Halves h;
  for (int g = 0; g < 2; ++g) {
    const mls_node* group = g == 0 ? a : b;
    for (int i = 0; i < group->term_count; ++i)
      h.terms[g].push_back({group->terms[i].term_flags & MLS_TF_INVERT, group->terms[i].node});
  }
  return h;
}

void post_fit_xor_node(mls_node* node, mls_fit_record* fit, const Halves& halves) {
  mls_fit_record* first = nullptr;
  mls_fit_record* second = nullptr;
  if (fit->result_flags & MLS_FF_IN_ORDER) {
    first = fit->first_fit;
    second = fit->second_fit;
  } else if (fit->result_flags & MLS_FF_SWAPPED) {
    first = fit->second_fit;
    second = fit->first_fit;
  } else {
    mls_internal_error(kUnit, __LINE__);
  }
  if (first == nullptr || second == nullptr) mls_internal_error(kUnit, __LINE__);
  auto give = [&](mls_fit_record* rec, const std::vector<mls_term>& terms) {
    if (rec->map_node != nullptr) return;
    rec->map_node = mls_create_node(terms.data(), static_cast<int>(terms.size()), node);
    rec->map_node->db_type = 0;
    rec->map_node_borrowed = false;
  };
  give(first, halves.terms[0]);
  give(second, halves.terms[1]);
  mls_delete_resource(&fit->use_resource);
  fit->use_resource = mls_get_xor_resource(fit->first_fit, fit->second_fit);
}

// Fits one split.  A group its own fit rewrote may have been rewritten
// after an earlier fit of the split was kept (the other IN1 polarity or
// result form): that fit describes the group's old fanins.  The split is
// then fitted again on the groups as they now stand, until no fit rewrites
// them, so that the fit kept describes the halves the mapping builds.
mls_fit_record* fit_split(mls_node* node, mls_node* a, mls_node* b, int required, const mls_fit_resource* r,
                          std::int32_t* bound, int limit, mls_mcell_resource* resource,
                          const mls_fit_record* parent) {
  const std::int32_t open_bound = *bound;
  const int c = node->term_count;
  for (;;) {
    const int before = a->term_count + b->term_count;
    mls_fit_record* f = fit_xor(node, a, b, required, r, bound, limit, resource, 1, parent);
    if (f == nullptr || node->term_count != c || a->term_count + b->term_count == before) return f;
    mls_delete_fit_record(&f);
    *bound = open_bound;
  }
}

mls_fit_record* fit_xor_node_as_xor(mls_node* node, int required, const mls_fit_resource* r, std::int32_t* bound,
                                    int limit, mls_mcell_resource* resource, int partition,
                                    const mls_fit_record* parent) {
  if (node->term_count <= 1 || !mls_may_fit_into_xor(required, r)) return nullptr;
  // A nested group past the budget is not split again: it is fitted as a sum.
  if (!partition && mls_xor_split_steps > mls_xor_split_budget) return nullptr;
  auto group = [&] {
    mls_node* g = mls_create_node(nullptr, node->term_count, node);
    g->db_type = 0;
    // The group nodes hold copies of the node's terms that count no use.
    g->flags |= MLS_NF_GLOBAL;
    return g;
  };
  mls_node* a = group();
  mls_node* b = group();
  mls_fit_record* best = nullptr;
  Halves best_halves;
  // Each fit found lowers the bound to its own cost, so that later splits
  // must do better; a fit that is dropped takes its bound with it.
  const std::int32_t open_bound = *bound;
  bool again = true;
  int c = node->term_count;
  while (again) {
    c = node->term_count;
    mls_delete_fit_record(&best);
    *bound = open_bound;
    Split s;
    s.idx = {-1};
    if (partition && node->term_count <= kExhaustiveTerms) {
      while (node->term_count == c && next_partition(node, a, b, s)) {
        mls_fit_record* f = fit_split(node, a, b, required, r, bound, limit, resource, parent);
        if (f != nullptr && mls_keep_best_fit_record(&f, &best)) best_halves = halves_of(a, b);
      }
    } else {
      set_single_split(node, a, b, s);
      mls_fit_record* f = fit_split(node, a, b, required, r, bound, limit, resource, parent);
      if (f != nullptr && mls_keep_best_fit_record(&f, &best)) best_halves = halves_of(a, b);
    }
    again = node->term_count < c && node->term_count > 1 && partition;
  }
  // A split that found a constant half rewrote the node: a fit kept from an
  // earlier split of the old fanins (and its indices into them) no longer
  // describes the node.
  if (node->term_count != c) {
    mls_delete_fit_record(&best);
    *bound = open_bound;
  }
  for (int i = 0; i < node->term_count; ++i) node->terms[i].term_flags &= ~MLS_TF_DEL;
  // The copies count no use: they go without releasing any.
  mls_delete_node(&a);
  mls_delete_node(&b);
  if (best != nullptr) {
    best->result_flags |= MLS_FF_XOR;
    best->fit_resource = r;
    post_fit_xor_node(node, best, best_halves);
  }
  return best;
}

}  // namespace

std::int64_t mls_xor_split_budget = 10000;
std::int64_t mls_xor_split_steps = 0;
std::int64_t mls_xor_split_peak = 0;

std::int64_t mls_xor_split_begin() {
  const std::int64_t outer = mls_xor_split_steps;
  mls_xor_split_steps = 0;
  return outer;
}

void mls_xor_split_end(std::int64_t outer) {
  mls_xor_split_peak = std::max(mls_xor_split_peak, mls_xor_split_steps);
  mls_xor_split_steps = outer;
}

int mls_generate_new_partition(mls_node* node, mls_node* a, mls_node* b, int* count, std::vector<int>* idx) {
  const int n = node->term_count;
  if (idx->empty()) idx->push_back(-1);
  int& k = *count;
  const int v = (*idx)[static_cast<std::size_t>(k)];
  if (v >= n) mls_internal_error(kUnit, __LINE__);
  if (v < n - 1 && k < n - 1) {
    ++k;
    idx->resize(static_cast<std::size_t>(k) + 1);
    (*idx)[static_cast<std::size_t>(k)] = v + 1;
  } else if (v < n - 1) {
    if (v < 0) mls_internal_error(kUnit, __LINE__);
    if (v == 0) return 0;
    (*idx)[static_cast<std::size_t>(k)] = v + 1;
  } else {
    --k;
    idx->resize(static_cast<std::size_t>(k) + 1);
    if (k <= 1) return 0;
    ++(*idx)[static_cast<std::size_t>(k)];
  }
  for (int i = 0; i < n; ++i) node->terms[i].term_flags &= ~MLS_TF_DEL;
  for (int i = 1; i <= k; ++i) node->terms[(*idx)[static_cast<std::size_t>(i)]].term_flags |= MLS_TF_DEL;
  fill_groups(node, a, b);
  return 1;
}

int mls_has_proper_xor(int required, const mls_fit_resource* r) {
  return ((required & MLS_RESULT_TRUE) && r->xor_true) || ((required & MLS_RESULT_COMPL) && r->xor_compl) ? 1 : 0;
}

int mls_may_fit_into_xor(int required, const mls_fit_resource* r) {
  int t1 = 0, t2 = 0, c1 = 0, c2 = 0;
  mls_get_num_inputs_in_xor(required, r, &t1, &t2, &c1, &c2, 0);
  return (t1 >= 1 && t2 >= 1) || (c1 >= 1 && c2 >= 1) ? 1 : 0;
}

mls_fit_record* mls_fit_xor_node(mls_node* node, int required, const mls_fit_resource* r, std::int32_t* bound,
                                 int limit, mls_mcell_resource* resource, int partition,
                                 const mls_fit_record* parent) {
  if (node->op != MLS_OP_XOR) mls_internal_error(kUnit, __LINE__);
  mls_fit_record* best = nullptr;
  if (node->term_count > 1 && limit > 1)
    best = fit_xor_node_as_xor(node, required, r, bound, limit, resource, partition, parent);
  if (node->term_count > 0 && node->terms[0].node == nullptr) {
    mls_delete_fit_record(&best);
    node->new_term = node->terms[0];
    node->new_term.term_flags &= MLS_TF_INVERT;
    node->flags |= MLS_NF_CARRY_REDUCED;
    return nullptr;
  }
  mls_fit_record* sop = mls_fit_node_into_sop(node, required, r, bound, limit, resource, parent);
  if (sop != nullptr) {
    if (best == nullptr)
      best = sop;
    else
      mls_keep_best_fit_record(&sop, &best);
  }
  if (node->flags & MLS_NF_CARRY_REDUCED) return best;
  std::int32_t m = *bound - mls_epld_base_metric;
  const mls_fit_resource* mr = mls_get_fit_resource_as_module(node);
  const bool as_module = r == mr && resource == nullptr;
  const int mforce = as_module && required != MLS_RESULT_ANY ? mls_invert_force_result(required) : MLS_RESULT_ANY;
  if (m >= mls_epld_base_metric && mls_do_xor_synthesis(node) && !(as_module && required == MLS_RESULT_ANY)) {
    mls_fit_record* own = fit_xor_node_as_xor(node, mforce, mr, &m, mls_max_inp_to_mc, nullptr, partition, parent);
    if (own != nullptr) {
      if (*bound < m + mls_epld_base_metric) mls_internal_error(kUnit, __LINE__);
      *bound = m + mls_epld_base_metric;
      const std::uint32_t f = own->result_flags;
      const bool meets = (f & static_cast<std::uint32_t>(required) & (MLS_FF_TRUE | MLS_FF_COMPL)) != 0;
      own->result_flags |= MLS_FF_OWN_MC;
      if (((f & MLS_FF_COMPLEMENT) && meets) || (!(f & MLS_FF_COMPLEMENT) && !meets))
        own->result_flags |= MLS_FF_OUT_INVERT;
      if (best == nullptr)
        best = own;
      else
        mls_keep_best_fit_record(&own, &best);
    }
  }
  return best;
}

// --- Two expressions on the two XOR inputs ----------------------------------------------------------------

void mls_post_fit_2_exps(mls_node* first, mls_node* second, mls_fit_record* fit) {
  const bool in_order = (fit->result_flags & MLS_FF_IN_ORDER) != 0;
  if (!in_order && !(fit->result_flags & MLS_FF_SWAPPED)) mls_internal_error(kUnit, __LINE__);
  mls_fit_record* a = in_order ? fit->first_fit : fit->second_fit;
  mls_fit_record* b = in_order ? fit->second_fit : fit->first_fit;
  if (a == nullptr || b == nullptr) mls_internal_error(kUnit, __LINE__);
  mls_post_fit_1_expression(first, a);
  mls_post_fit_1_expression(second, b);
  mls_delete_resource(&fit->use_resource);
  fit->use_resource = mls_get_xor_resource(fit->first_fit, fit->second_fit);
}

mls_fit_record* mls_fit_2_exps_into_xor(mls_node* node, mls_node* first, mls_node* second, int required,
                                        const mls_fit_resource* r, std::int32_t* bound, int limit,
                                        mls_mcell_resource* resource) {
  if (first == nullptr || second == nullptr) mls_internal_error(kUnit, __LINE__);
  for (mls_node* e : {first, second}) {
    e->support_count = e->module_fanout = e->work3 = e->work_count1 = 0;
    e->flags &= ~MLS_NF_CARRY_REDUCED;
    mls_pre_fit_sop(e, resource);
  }
  mls_fit_record* fit = nullptr;
  if (first->work3 >= 1 && second->work3 >= 1 && *bound >= 1)
    fit = fit_xor(node, first, second, required, r, bound, limit, resource, 0, nullptr);
  if (fit == nullptr) {
    mls_post_fit_1_expression(first, nullptr);
    mls_post_fit_1_expression(second, nullptr);
    return nullptr;
  }
  fit->result_flags |= MLS_FF_TWO_EXP;
  fit->fit_resource = r;
  mls_post_fit_2_exps(first, second, fit);
  return fit;
}

// --- Register feedback ---------------------------------------------------------------------------------------

int mls_do_xor_fbk(const mls_term* terms, const mls_node* reg, mls_term* out) {
  if (!mls_epld_in1_in2_share || reg == nullptr || !(mls_in2_option_bits() & 0x18)) return 0;
  for (const mls_term* t = terms; !(t->term_flags & MLS_TF_END); ++t) {
    if (t->node == reg) {
      *out = *t;
      out->term_flags &= MLS_TF_INVERT;
      return 1;
    }
  }
  return 0;
}

mls_fit_record* mls_fit_with_fbk(mls_node* sub, int result, const mls_term* fbk_term,
                                 const mls_fit_resource* r, std::int32_t* bound, int limit,
                                 mls_mcell_resource* resource, int subroot) {
  const mls_term& fbk = *fbk_term;
  const int s = mls_in2_option_bits();
  const int f = (s & 0x8) ? 1 : 0;
  const int finv = mls_is_inverted(fbk) ? 1 : 0;
  int g = result;
  if (result == MLS_RESULT_ANY || (s & 0x18) == 0x18)
    g = MLS_RESULT_ANY;
  else if (f == finv)
    g = mls_invert_force_result(result);
  const mls_fit_resource* lr = result == MLS_RESULT_TRUE    ? mls_get_fit_resource(r->npt_true, r->npt_true, 0, 0, 0, 0)
                               : result == MLS_RESULT_COMPL ? mls_get_fit_resource(r->npt_compl, r->npt_compl, 0, 0, 0, 0)
                                                            : mls_get_fit_resource(r->npt_true, r->npt_compl, 0, 0, 0, 0);
  sub->new_term = {0, sub};
  mls_fit_record* rem = nullptr;
  if (subroot) {
    rem = mls_fit_sub_root(sub, g, lr, limit - 1, resource, bound, nullptr);
  } else {
    mls_pre_fit_sop(sub, resource);
    if (sub->work3 >= 1 && *bound >= 1) rem = mls_fit_sop(sub, g, lr, limit - 1, resource, bound);
    mls_post_fit_1_expression(sub, rem);
  }
  if ((sub->flags & MLS_NF_CARRY_REDUCED) || rem == nullptr) {
    mls_delete_fit_record(&rem);
    return nullptr;
  }
  if (rem->map_node == sub) mls_internal_error(kUnit, __LINE__);
  if (rem->map_node == nullptr) {
    if (!subroot) mls_internal_error(kUnit, __LINE__);
    rem->map_node = mls_create_node(sub->terms, sub->term_count, sub);
    rem->map_node->op = sub->op;
    rem->map_node->db_type = 0;
    rem->map_node_borrowed = false;
  }
  const std::uint32_t rf = rem->result_flags;
  const int odd = ((rf & MLS_FF_COMPLEMENT) ? 1 : 0) + ((rf & MLS_FF_TRUE) ? 1 : 0) + ((rf & MLS_FF_OUT_INVERT) ? 1 : 0);
  const int o = (odd & 1) ? MLS_RESULT_TRUE : MLS_RESULT_COMPL;
  const bool fbk1 = (result == MLS_RESULT_ANY && f == finv) || (result != MLS_RESULT_ANY && result == o);
  const bool true_pol = (o == MLS_RESULT_TRUE && fbk1) || (o == MLS_RESULT_COMPL && !fbk1);
  if (!((true_pol ? MLS_RESULT_TRUE : MLS_RESULT_COMPL) & result)) mls_internal_error(kUnit, __LINE__);
  mls_fit_record* fit =
      mls_init_fit_record(rem->cost, (fbk1 ? MLS_FF_FBK1 : MLS_FF_FBK2) | (true_pol ? MLS_FF_TRUE : MLS_FF_COMPL));
  rem->cost = mls_init_cost(0, 0, 0, 0);
  fit->fit_resource = r;
  if (rf & MLS_FF_OWN_MC) {
    fit->use_resource = mls_new_use_resource(1, 1, rem->map_node);
    mls_update_use_resource_for_fit_with_fbk(fit->use_resource, fbk.node);
  } else {
    fit->use_resource = rem->use_resource;
    rem->use_resource = nullptr;
    mls_update_use_resource_for_fit_with_fbk(fit->use_resource, fbk.node);
  }
  fit->first_fit = rem;
  return fit;
}

mls_fit_record* mls_fit_xor_with_fbk(mls_node* node, int required, const mls_term* fbk, const mls_fit_resource* r,
                                     std::int32_t* bound, int limit, mls_mcell_resource* resource) {
  mls_node* sub = mls_fbk_sub_node;
  const mls_term copy = *fbk;
  int at = -1;
  for (int i = 0; i < sub->term_count && at < 0; ++i)
    if (sub->terms[i].node == fbk->node) at = i;
  if (at < 0) mls_internal_error(kUnit, __LINE__);
  std::swap(sub->terms[at], sub->terms[sub->term_count - 1]);
  mls_truncate_terms(sub, sub->term_count - 1);
  sub->op = MLS_OP_XOR;
  sub->options = node->options;
  sub->src_id = node->src_id;
  sub->flags &= ~MLS_NF_CARRY_REDUCED;
  mls_fit_record* fit = mls_fit_with_fbk(sub, required, &copy, r, bound, limit, resource, 1);
  if (sub->flags & MLS_NF_CARRY_REDUCED) {
    const mls_term c = sub->new_term;
    if (c.node != nullptr) mls_internal_error(kUnit, __LINE__);
    mls_term out = copy;
    if (mls_is_vcc(c)) mls_invert(&out);
    node->new_term = out;
    node->flags |= MLS_NF_CARRY_REDUCED;
    sub->flags &= ~MLS_NF_CARRY_REDUCED;
    sub->op = MLS_OP_NONE;
    return nullptr;
  }
  sub->op = MLS_OP_NONE;
  if (fit == nullptr) mls_internal_error(kUnit, __LINE__);
  fit->result_flags |= MLS_FF_XOR;
  return fit;
}

// --- Mapping ---------------------------------------------------------------------------------------------

namespace {

void set_input_for_xor(mls_node* n, std::uint32_t flags, mls_term* term) {
  *term = {0, n};
  ++n->fanout;
  if (n->flags & MLS_NF_TMP3) mls_invert(term);
  if (flags & MLS_FF_OUT_INVERT) {
    if (!(flags & MLS_FF_OWN_MC)) mls_internal_error(kUnit, __LINE__);
    mls_invert(term);
  }
}

// Maps one XOR input by its fit; the node that carries it after mapping.
mls_node* map_1_input(mls_fit_record* fit) {
  mls_node* m = fit->map_node;
  if (m == nullptr) mls_internal_error(kUnit, __LINE__);
  fit->map_node = nullptr;
  mls_term t{0, m};
  mls_map_by_fit_record(&t, fit);
  if (t.node != m) {
    m->flags |= MLS_NF_ODC;
    m->new_term = t;
  }
  return m;
}

void take_own_record(mls_node* n, mls_fit_record** slot) {
  if (!((*slot)->result_flags & MLS_FF_OWN_MC)) return;
  mls_delete_fit_record(&n->fit_record);
  n->fit_record = *slot;
  *slot = nullptr;
}

// The XOR's old inputs lose this use but are not deleted when it was their
// last: a root mapped later may still read one through its fit (a sum fitted
// over the XOR's inputs), and the collection after mapping removes those
// left unread.
void release_terms_kept(mls_node* node) {
  for (const mls_term* t = node->terms; !(t->term_flags & MLS_TF_END); ++t)
    if (t->node != nullptr) --t->node->fanout;
  mls_free(&node->terms);
}

void make_two_terms(mls_node* node) {
  release_terms_kept(node);
  node->terms = mls_create_term_array(2);
  node->term_count = 2;
  mls_set_end(&node->terms[2]);
  node->op = MLS_OP_XOR;
}

}  // namespace

void mls_map_xor_node(mls_node* node, mls_fit_record* fit) {
  if (fit->result_flags & MLS_FF_COMPLEMENT) mls_internal_error(kUnit, __LINE__);
  mls_fit_record* first = fit->first_fit;
  mls_fit_record* second = fit->second_fit;
  mls_node* x = map_1_input(first);
  mls_node* y = map_1_input(second);
  make_two_terms(node);
  set_input_for_xor(x, first->result_flags, &node->terms[0]);
  set_input_for_xor(y, second->result_flags, &node->terms[1]);
  take_own_record(x, &fit->first_fit);
  take_own_record(y, &fit->second_fit);
  if (fit->result_flags & MLS_FF_OWN_MC) node->flags |= MLS_NF_SOFT;
  node->aux_rank = node->rank;
}

void mls_map_xor_node_with_fbk(mls_node* node, mls_fit_record* fit) {
  mls_term fbk{};
  if (!mls_do_xor_fbk(node->terms, node->buffer_node, &fbk)) mls_internal_error(kUnit, __LINE__);
  if (!(fit->result_flags & (MLS_FF_FBK1 | MLS_FF_FBK2))) mls_internal_error(kUnit, __LINE__);
  mls_node* x = map_1_input(fit->first_fit);
  make_two_terms(node);
  set_input_for_xor(x, fit->first_fit->result_flags, &node->terms[0]);
  take_own_record(x, &fit->first_fit);
  node->terms[1] = fbk;
  ++fbk.node->fanout;
  if (fit->result_flags & MLS_FF_FBK2) mls_invert(&node->terms[1]);
  node->aux_rank = node->rank;
}

void mls_map_1_exp(mls_fit_record* fit) {
  mls_node* m = fit->map_node;
  if (m == nullptr || !(fit->result_flags & MLS_FF_SOP) || (fit->result_flags & MLS_FF_TWO_EXP))
    mls_internal_error(kUnit, __LINE__);
  fit->map_node = nullptr;
  mls_map_sop(m, fit);
  if (fit->result_flags & MLS_FF_OWN_MC) m->flags |= MLS_NF_SOFT;
}

void mls_map_2_exps_into_xor(mls_node* node, mls_fit_record* fit) {
  if (fit->map_node != nullptr || fit->first_fit == nullptr || fit->second_fit == nullptr)
    mls_internal_error(kUnit, __LINE__);
  mls_node* x = fit->first_fit->map_node;
  mls_node* y = fit->second_fit->map_node;
  mls_map_1_exp(fit->first_fit);
  mls_map_1_exp(fit->second_fit);
  make_two_terms(node);
  set_input_for_xor(x, fit->first_fit->result_flags, &node->terms[0]);
  set_input_for_xor(y, fit->second_fit->result_flags, &node->terms[1]);
  take_own_record(x, &fit->first_fit);
  take_own_record(y, &fit->second_fit);
}

void mls_map_sop_with_fbk(mls_node* node, mls_fit_record* fit) {
  mls_fit_record* left = fit->first_fit;
  mls_fit_record* right = fit->second_fit;
  if (!(fit->result_flags & (MLS_FF_FBK1 | MLS_FF_FBK2)) || left == nullptr || right == nullptr ||
      right->map_node == nullptr || right->map_node->term_count < 1 ||
      right->map_node->terms[0].node == nullptr)
    mls_internal_error(kUnit, __LINE__);
  mls_node* x = left->map_node;
  mls_map_1_exp(left);
  mls_term fbk = right->map_node->terms[0];
  fbk.term_flags &= MLS_TF_INVERT;
  ++fbk.node->fanout;  // counted before the node's old terms let go of theirs
  make_two_terms(node);
  set_input_for_xor(x, left->result_flags, &node->terms[0]);
  take_own_record(x, &fit->first_fit);
  node->terms[1] = fbk;
  if (fit->result_flags & MLS_FF_FBK2) mls_invert(&node->terms[1]);
  node->aux_rank = node->rank;
}
