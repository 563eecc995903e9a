// Grouping: a sum with too many product terms or inputs for one macrocell
// is fitted by packing product terms greedily into extra macrocells
// (groups), each of which feeds the node's macrocell as one input, until
// the rest fits one macrocell.  Fitting only counts and costs the groups
// with placeholder nodes; mapping makes the same choices again and builds
// the real nodes.  The work lists are sized from the sum, so a sum of any
// length is grouped.

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

int mls_number_groups = 0;

namespace {

constexpr const char* kUnit = "mls_sop";
constexpr std::uint32_t kTaken = MLS_TF_DEL, kSkip = MLS_TF_TMP_DEL;

bool is_literal(const mls_term& t) {
  return t.node == nullptr || (t.term_flags & MLS_TF_LUT_INPUT) || (t.node->flags & MLS_NF_MARK);
}

void add_once(std::vector<mls_node*>& v, mls_node* n) {
  if (std::find(v.begin(), v.end(), n) == v.end()) v.push_back(n);
}

// One node a product term reads: an expander, whose own inputs are inputs
// of the macrocell reading it too, or an input.
void add_read(mls_node* n, std::vector<mls_node*>& in, std::vector<mls_node*>& exp) {
  if (!(n->flags & MLS_NF_EXPANDER)) {
    add_once(in, n);
    return;
  }
  add_once(exp, n);
  // A user expander kept as a shared expander reads what its fit reads.
  if (mls_is_user_expander(n)) {
    for (const mls_term* p = mls_expander_fit_inputs(n); !(p->term_flags & MLS_TF_END); ++p)
      if (p->node != nullptr) add_once(in, p->node);
    return;
  }
  for (int i = 0; i < n->term_count; ++i)
    if (n->terms[i].node != nullptr) add_once(in, n->terms[i].node);
}

// The inputs (spt nodes) and expanders a product term reads.
void inputs_of(const mls_term& t, std::vector<mls_node*>& in, std::vector<mls_node*>& exp) {
  in.clear();
  exp.clear();
  if (t.node == nullptr) return;
  if (is_literal(t)) {
    add_read(t.node, in, exp);
    return;
  }
  for (int i = 0; i < t.node->term_count; ++i)
    if (t.node->terms[i].node != nullptr) add_read(t.node->terms[i].node, in, exp);
}

// One group being formed over the current terms of a sum.
struct Group {
  std::vector<mls_node*> inputs, expanders;
  std::vector<mls_term*> taken;

  int count_new(const std::vector<mls_node*>& from, const std::vector<mls_node*>& have) const {
    int k = 0;
    for (mls_node* n : from)
      if (std::find(have.begin(), have.end(), n) == have.end()) ++k;
    return k;
  }
  void add(mls_term* t, const std::vector<mls_node*>& in, const std::vector<mls_node*>& exp) {
    for (mls_node* n : in)
      if (std::find(inputs.begin(), inputs.end(), n) == inputs.end()) inputs.push_back(n);
    for (mls_node* n : exp)
      if (std::find(expanders.begin(), expanders.end(), n) == expanders.end()) expanders.push_back(n);
    t->term_flags |= kTaken | kSkip;
    taken.push_back(t);
  }
};

mls_term* get_largest_pterm(std::vector<mls_term>& terms, Group& g) {
  mls_term* best = nullptr;
  std::size_t bi = 0, be = 0;
  std::vector<mls_node*> in, exp;
  for (mls_term& t : terms) {
    mls_charge(1);
    if ((t.term_flags & kSkip) || is_literal(t)) continue;
    inputs_of(t, in, exp);
    if (in.empty() && exp.empty()) continue;
    if (best == nullptr || in.size() > bi || (in.size() == bi && exp.size() > be)) {
      best = &t;
      bi = in.size();
      be = exp.size();
    }
  }
  if (best == nullptr) mls_internal_error(kUnit, __LINE__);
  inputs_of(*best, in, exp);
  g.add(best, in, exp);
  return best;
}

mls_term* get_smallest_pterm(std::vector<mls_term>& terms, Group& g, int* remaining) {
  mls_term* best = nullptr;
  int b_shared = 0, b_new = 0, b_shared_exp = 0, b_new_exp = 0;
  std::vector<mls_node*> in, exp;
  int seen = 0;
  for (mls_term& t : terms) {
    if (seen >= *remaining) break;
    if (t.term_flags & kSkip) continue;
    ++seen;
    mls_charge(2);
    if (is_literal(t)) continue;
    inputs_of(t, in, exp);
    const int n_new = g.count_new(in, g.inputs), e_new = g.count_new(exp, g.expanders);
    if (static_cast<int>(g.inputs.size()) + n_new > mls_max_inp_to_mc ||
        static_cast<int>(g.expanders.size()) + e_new > mls_max_exp_in_mc) {
      t.term_flags |= kSkip;
      --*remaining;
      --seen;
      continue;
    }
    const int shared = static_cast<int>(in.size()) - n_new, shared_exp = static_cast<int>(exp.size()) - e_new;
    const bool better = best == nullptr || shared > b_shared ||
                        (shared == b_shared &&
                         (n_new < b_new || (n_new == b_new && (shared_exp > b_shared_exp ||
                                                               (shared_exp == b_shared_exp && e_new < b_new_exp)))));
    if (better) {
      best = &t;
      b_shared = shared;
      b_new = n_new;
      b_shared_exp = shared_exp;
      b_new_exp = e_new;
    }
  }
  if (best == nullptr) return nullptr;
  inputs_of(*best, in, exp);
  g.add(best, in, exp);
  --*remaining;
  return best;
}

// The product-term limit of one group.
int pterm_limit(const mls_node* node) {
  return mls_pt_alloc_allowed(node) ? mls_npt1_with_pt_alloc : mls_npt1_no_pt_alloc;
}

struct GroupShape {
  int pterms;    // product terms taken
  int literals;  // literal terms taken
  bool packed;   // the literals go into one shared expander
};

// Chooses the terms of one group; the chosen terms carry kTaken.
GroupShape form_group(std::vector<mls_term>& terms, int limit_pt, int* literals, int* remaining, Group& g) {
  int i = 0;
  if (*remaining - *literals >= 1) {
    get_largest_pterm(terms, g);
    i = 1;
    int rest = *remaining - *literals - 1;
    while (i < limit_pt && rest > 0 && get_smallest_pterm(terms, g, &rest) != nullptr) ++i;
  }
  int slots = std::min(limit_pt - i, mls_max_inp_to_mc - static_cast<int>(g.inputs.size()));
  if (static_cast<int>(g.expanders.size()) < mls_max_exp_in_mc)
    slots = mls_max_inp_to_mc - static_cast<int>(g.inputs.size());
  // A group whose product terms fill the macrocell has no term left for
  // the expander its literals would be packed into.
  if (i >= limit_pt) slots = 0;
  int k = 0;
  if (slots > 0 && *literals > 0) {
    for (mls_term& t : terms) {
      if (k >= slots) break;
      if ((t.term_flags & (kSkip | kTaken)) || !is_literal(t) || t.node == nullptr) continue;
      t.term_flags |= kTaken;
      g.taken.push_back(&t);
      if (std::find(g.inputs.begin(), g.inputs.end(), t.node) == g.inputs.end()) g.inputs.push_back(t.node);
      ++k;
    }
  }
  if (i + k < 1) mls_internal_error(kUnit, __LINE__);
  *remaining -= i + k - 1;
  *literals += 1 - k;
  return {i, k, k > limit_pt - i};
}

// The terms of a sum as a work list, every mark of a group cleared.
std::vector<mls_term> work_terms(const mls_node* node) {
  std::vector<mls_term> terms(node->terms, node->terms + node->term_count);
  for (mls_term& t : terms) t.term_flags &= ~(kTaken | kSkip);
  return terms;
}

int count_literals(const std::vector<mls_term>& terms) {
  int k = 0;
  for (const mls_term& t : terms) k += is_literal(t) && t.node != nullptr ? 1 : 0;
  return k;
}

// The untaken terms, with the group's output last.
std::vector<mls_term> next_terms(const std::vector<mls_term>& terms, const mls_term& group_output) {
  std::vector<mls_term> next;
  for (const mls_term& t : terms)
    if (!(t.term_flags & kTaken)) next.push_back({t.term_flags & ~(kTaken | kSkip), t.node});
  next.push_back(group_output);
  return next;
}

// Loads a work list into the work node used for the simple fits (made
// with room for the whole sum).
void load(mls_node* scratch, const std::vector<mls_term>& terms) {
  for (std::size_t i = 0; i < terms.size(); ++i) scratch->terms[i] = terms[i];
  scratch->term_count = static_cast<int>(terms.size());
  scratch->terms[terms.size()] = {MLS_TF_END, nullptr};
}

int count_inputs(const std::vector<mls_term>& terms, int* expanders) {
  std::unordered_set<mls_node*> all_in, all_exp;
  std::vector<mls_node*> in, exp;
  for (const mls_term& t : terms) {
    inputs_of(t, in, exp);
    all_in.insert(in.begin(), in.end());
    all_exp.insert(exp.begin(), exp.end());
  }
  *expanders = static_cast<int>(all_exp.size());
  return static_cast<int>(all_in.size());
}

}  // namespace

int mls_can_be_fit_by_simple_grouping(const mls_node* node) {
  std::vector<mls_node*> in, exp;
  for (int i = 0; i < node->term_count; ++i) {
    inputs_of(node->terms[i], in, exp);
    if (static_cast<int>(in.size()) > mls_max_inp_to_mc || static_cast<int>(exp.size()) > mls_max_exp_in_mc)
      return 0;
  }
  return 1;
}

std::uint32_t mls_fit_by_simple_grouping(mls_node* node, int force, const mls_fit_resource* r, std::int32_t* bound,
                                         int limit, mls_mcell_resource* resource, mls_fit_cost** cost_out,
                                         mls_use_resource** use_out) {
  *cost_out = nullptr;
  *use_out = nullptr;
  mls_number_groups = 0;
  const int spent = resource != nullptr ? resource->extra_expanders + resource->expander_count : 0;
  const int x = (node->flags & MLS_NF_TMP1) ? mls_cover_expander_count(node) : 0;
  const int need = spent + node->module_fanout + x;
  if (limit >= node->support_count && need <= mls_max_exp_in_mc) {
    std::uint32_t flags = MLS_FF_NO_FIT;
    mls_fit_cost* best = nullptr;
    mls_simple_fit(node, force, r, need, mls_get_num_spt_fanins(node), &flags, &best);
    if (best == nullptr) return MLS_FF_NO_FIT;
    const std::int32_t total = best->metric + x;
    if (total >= *bound) {
      mls_free(&best);
      return MLS_FF_NO_FIT;
    }
    *bound = total;
    flags |= MLS_FF_DIRECT | (x > 0 ? MLS_FF_EXP_COVER : 0);
    *use_out = mls_comp_use_resource_for_top_mcell(node, best, flags);
    *cost_out = best;
    return flags;
  }
  if (!mls_can_be_fit_by_simple_grouping(node)) return MLS_FF_NO_FIT;
  std::vector<mls_term> terms = work_terms(node);
  // Each group leaves at most as many terms as it found: room for the sum
  // is room for every reduced sum.  Its terms are copies that count no use.
  mls_node* scratch = mls_create_node(nullptr, static_cast<int>(terms.size()) + 1, node);
  scratch->op = MLS_OP_OR;
  std::vector<mls_node*> placeholders;
  mls_fit_cost* acc = mls_init_cost(0, 0, 0, 0);
  acc->lenders = 0;
  const std::int32_t B = *bound - mls_get_metric(1, x);
  const int limit_pt = pterm_limit(node);
  int literals = count_literals(terms);
  int remaining = static_cast<int>(terms.size());
  std::uint32_t result = MLS_FF_NO_FIT;
  mls_fit_cost* simple = nullptr;
  std::uint32_t simple_flags = MLS_FF_NO_FIT;
  while (acc->metric <= B - mls_epld_base_metric && simple == nullptr && remaining > 1) {
    mls_charge(10);
    Group g;
    const GroupShape shape = form_group(terms, limit_pt, &literals, &remaining, g);
    mls_node* ph = mls_create_node(nullptr, 0, nullptr);
    ph->op = MLS_OP_NONE;
    ph->flags |= MLS_NF_MARK;
    placeholders.push_back(ph);
    const int xe = shape.packed ? 1 : 0;
    const int pt = shape.packed ? shape.pterms + 1 : shape.pterms + shape.literals;
    mls_fit_cost* gc = mls_init_cost(1, xe, pt, 0);
    ++mls_number_groups;
    if (acc->metric + gc->metric > B) {
      mls_free(&gc);
      break;
    }
    mls_add_costs(acc, gc);
    mls_free(&gc);
    terms = next_terms(terms, {MLS_TF_LUT_INPUT, ph});
    load(scratch, terms);
    int exps = 0;
    const int ins = count_inputs(terms, &exps);
    if (exps + spent <= mls_max_exp_in_mc && ins <= limit)
      mls_simple_fit(scratch, force, r, exps + spent, mls_get_num_spt_fanins(scratch), &simple_flags, &simple);
  }
  if (simple != nullptr) {
    const std::int32_t total = acc->metric + simple->metric + x;
    if (total < *bound) {
      *bound = total;
      result = simple_flags | MLS_FF_GROUP | MLS_FF_DIRECT | (x > 0 ? MLS_FF_EXP_COVER : 0);
      mls_add_costs(acc, simple);
      mls_use_resource* use = mls_new_use_resource(simple->pterms, simple->xor_expansions, nullptr);
      int exps = 0;
      count_inputs(terms, &exps);
      use->mcell->extra_expanders = simple->expanders;
      std::vector<mls_node*> in, exp;
      for (const mls_term& t : terms) {
        inputs_of(t, in, exp);
        for (mls_node* n : in)
          if (std::find(placeholders.begin(), placeholders.end(), n) == placeholders.end())
            mls_update_mc_resource(n, use->mcell);
      }
      *use_out = use;
      *cost_out = acc;
      acc = nullptr;
    }
    mls_free(&simple);
  }
  if (acc != nullptr) mls_free(&acc);
  // The placeholders stand for group outputs; every input of the rest is a
  // real node, listed above.
  for (mls_node* p : placeholders) mls_delete_node(&p);
  mls_delete_node(&scratch);
  return result;
}

void mls_map_by_simple_grouping(mls_node* node, const mls_fit_record* fit) {
  std::vector<mls_term> terms = work_terms(node);
  const int limit_pt = pterm_limit(node);
  int literals = count_literals(terms);
  int remaining = static_cast<int>(terms.size());
  for (int k = 0; k < fit->method_value; ++k) {
    if (remaining <= 1) mls_internal_error(kUnit, __LINE__);
    Group g;
    const GroupShape shape = form_group(terms, limit_pt, &literals, &remaining, g);
    std::vector<mls_term> chosen, lits;
    for (mls_term* t : g.taken) {
      mls_term c{t->term_flags & (MLS_TF_INVERT | MLS_TF_LUT_INPUT), t->node};
      if (shape.packed && is_literal(*t))
        lits.push_back(c);
      else
        chosen.push_back(c);
    }
    if (!lits.empty()) {
      mls_node* e = mls_create_expander(lits.data(), static_cast<int>(lits.size()), node);
      e->fanout = 0;
      chosen.push_back({MLS_TF_INVERT | MLS_TF_LUT_INPUT, e});
    }
    mls_node* gnode = mls_create_node(chosen.data(), static_cast<int>(chosen.size()), node);
    gnode->op = node->op;
    gnode->db_type = 0;
    gnode->flags |= MLS_NF_MARK | MLS_NF_SOFT;
    mls_fit_cost* cost = mls_init_cost(1, lits.empty() ? 0 : 1, static_cast<int>(chosen.size()), 0);
    gnode->fit_record = mls_init_fit_record(cost, MLS_FF_TRUE | MLS_FF_SOP | MLS_FF_DIRECT | MLS_FF_UNCHANGED);
    gnode->fit_record->use_resource = mls_new_use_resource(static_cast<int>(chosen.size()), 0, nullptr);
    // The taken terms now belong to the group node.
    for (mls_term* t : g.taken)
      if (t->node != nullptr) --t->node->fanout;
    terms = next_terms(terms, {MLS_TF_LUT_INPUT, gnode});
    ++gnode->fanout;
  }
  mls_term* array = mls_create_term_array(static_cast<int>(terms.size()));
  for (std::size_t i = 0; i < terms.size(); ++i) array[i] = terms[i];
  mls_free(&node->terms);
  node->terms = array;
  node->term_count = static_cast<int>(terms.size());
  mls_set_end(&node->terms[node->term_count]);
  if (!(fit->result_flags & MLS_FF_UNCHANGED)) mls_map_sop_into_one_mc(node, fit);
}
