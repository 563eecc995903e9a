// Expander kernels: a user expander (an EXP primitive) stays a shared
// expander only when the logic behind it, together with the expanders
// feeding that logic, collapses into product terms over the inputs of one
// macrocell.  Before fitting, kernels over the macrocell limits lose an
// expander; during fitting, each kernel's expanders are fitted as single
// product terms, and an expander that cannot be one is converted into a
// macrocell (a boundary expander first) until the rest fit.

#include <vector>

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mlsxpdr";

bool is_hard(const mls_node* n) { return (n->flags & MLS_NF_HARD) != 0; }
bool is_reduced(const mls_node* n) { return (n->flags & MLS_NF_CARRY_REDUCED) != 0; }
bool is_fitted(const mls_node* n) { return (n->flags & MLS_NF_DONE) != 0; }
mls_node* logic_node(const mls_node* e) { return e->term_count > 0 ? e->terms[0].node : nullptr; }

// Appends to a scratch list while it has room; the count goes on, so an
// oversized kernel is still measured.
void append(mls_term* list, int* count, mls_node* node) {
  if (*count < MLS_EPLD_SCRATCH_TERMS - 1) {
    mls_set_term(&list[*count], node, 0);
    mls_set_end(&list[*count + 1]);
  }
  ++*count;
}

void end_list(mls_term* list, int count) {
  const int n = count < MLS_EPLD_SCRATCH_TERMS - 1 ? count : MLS_EPLD_SCRATCH_TERMS - 1;
  list[n].node = nullptr;
  list[n].term_flags = MLS_TF_END;
}

bool over_limits(int inputs, int expanders) { return inputs > mls_max_inp_to_mc || expanders > mls_max_exp_in_mc; }

// Copies an ended scratch list of `count` entries into a resource list.
void copy_into(const mls_term* from, int count, mls_term* to) {
  for (int i = 0; i < count; ++i) {
    to[i] = from[i];
    to[i].term_flags &= MLS_TF_INVERT;
  }
  to[count].node = nullptr;
  to[count].term_flags = MLS_TF_END | (to[count].term_flags & MLS_TF_LAST);
}

// A pre-order walk in term order (as a recursion would go) from start;
// `visit` decides for each node reached the first time whether it is
// entered.  Visited nodes carry MLS_NF_VISIT.
template <class Visit>
void walk_in_term_order(mls_node* start, Visit&& visit) {
  std::vector<mls_node*> stack{start};
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    if (n->flags & MLS_NF_VISIT) continue;
    n->flags |= MLS_NF_VISIT;
    mls_charge(1);
    if (!visit(n)) continue;
    for (int i = n->term_count - 1; i >= 0; --i)
      if (n->terms[i].node != nullptr) stack.push_back(n->terms[i].node);
  }
}

// Turns an expander into a macrocell: hard (MCELL) at a boundary, else soft.
void convert_expander(mls_node* e) {
  e->flags &= ~MLS_NF_EXPANDER;
  if (e->flags & MLS_NF_BOUNDARY) {
    e->flags &= ~MLS_NF_SOFT;
    e->flags |= MLS_NF_HARD;
    e->db_type = DBRT_MCELL;
  } else {
    e->flags |= MLS_NF_SOFT;
    e->db_type = DBRT_SOFT;
  }
}

// Removes, keeping order, the entries of an ended list whose node the
// predicate picks; returns how many went.
template <class Pick>
int remove_from_list(mls_term* list, Pick&& pick) {
  int kept = 0, removed = 0;
  for (int i = 0; !(list[i].term_flags & MLS_TF_END); ++i) {
    if (list[i].node != nullptr && pick(list[i].node))
      ++removed;
    else
      list[kept++] = list[i];
  }
  list[kept].node = nullptr;
  list[kept].term_flags = MLS_TF_END | (list[kept].term_flags & MLS_TF_LAST);
  return removed;
}

void forget_in_kernel(mls_mcell_resource* k, const mls_node* node) {
  if (k == nullptr) return;
  auto is_node = [node](const mls_node* n) { return n == node; };
  k->input_count -= remove_from_list(k->inputs, is_node);
  k->expander_count -= remove_from_list(k->expanders, is_node);
}

}  // namespace

// --- Computing a kernel -------------------------------------------------------------------------------

void mls_mark_expander_kernel_recurse(mls_node* e) {
  std::vector<mls_node*> stack{e};
  while (!stack.empty()) {
    mls_node* x = stack.back();
    stack.pop_back();
    x->flags |= MLS_NF_MARK;
    mls_node* L = logic_node(x);
    if (L == nullptr || is_hard(L)) continue;
    L->flags |= MLS_NF_MARK;
    for (int i = 0; i < L->term_count; ++i) {
      mls_node* f = L->terms[i].node;
      if (f != nullptr && mls_is_user_expander(f) && !(f->flags & MLS_NF_MARK)) {
        f->flags |= MLS_NF_MARK;
        stack.push_back(f);
      }
    }
  }
}

void mls_compute_expander_kernel(mls_node* e, int* input_count, int* expander_count) {
  mls_unmark_descendants(e, MLS_NF_MARK, MLS_NF_HARD);
  mls_mark_expander_kernel_recurse(e);
  mls_unmark_descendants(e, MLS_NF_VISIT, MLS_NF_HARD);
  *input_count = *expander_count = 0;
  mls_term* inputs = mls_epld_term_array1;
  mls_term* expanders = mls_epld_term_array2;
  walk_in_term_order(e, [&](mls_node* n) {
    if (!(n->flags & MLS_NF_MARK)) {
      append(inputs, input_count, n);
      return false;
    }
    if (n->flags & MLS_NF_EXPANDER) append(expanders, expander_count, n);
    return true;
  });
  end_list(inputs, *input_count);
  end_list(expanders, *expander_count);
}

// --- The check before fitting --------------------------------------------------------------------------

void mls_set_process_flags_to_expander_kernel(const mls_term* expanders, int count) {
  for (int i = 0; i < count; ++i) expanders[i].node->flags |= MLS_NF_DONE;
}

void mls_update_data_for_expander_kernel(mls_node* e, int input_count, int expander_count) {
  if (over_limits(input_count, expander_count)) {
    convert_expander(e);
    return;
  }
  mls_set_process_flags_to_expander_kernel(mls_epld_term_array2, expander_count);
}

void mls_check_expander(mls_node* e) {
  mls_take_scratch_array(mls_epld_term_array1);
  mls_take_scratch_array(mls_epld_term_array2);
  int inputs = 0, expanders = 0;
  mls_compute_expander_kernel(e, &inputs, &expanders);
  mls_update_data_for_expander_kernel(e, inputs, expanders);
  mls_release_scratch_array(mls_epld_term_array1);
  mls_release_scratch_array(mls_epld_term_array2);
}

void mls_check_all_expanders() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->db_type == DBRT_EXP) n->flags &= ~(MLS_NF_HARD | MLS_NF_SOFT | MLS_NF_VISIT | MLS_NF_DONE);
  // Boundary expanders first: their conversions shrink the other kernels.
  for (const bool boundary : {true, false})
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
      if (n->db_type != DBRT_EXP || (n->flags & MLS_NF_DONE)) continue;
      if (boundary && !(n->flags & MLS_NF_BOUNDARY)) continue;
      mls_charge(4);
      mls_check_expander(n);
    }
}

const mls_term* mls_expander_fit_inputs(const mls_node* e) {
  const mls_fit_record* r = e->fit_record;
  if (!is_fitted(e) || r == nullptr) mls_internal_error(kUnit, __LINE__);
  if (r->result_flags & MLS_FF_BY_FANIN) r = r->first_fit;
  if (r == nullptr || r->fit_terms == nullptr) mls_internal_error(kUnit, __LINE__);
  return r->fit_terms;
}

// --- Lists of a kernel ---------------------------------------------------------------------------------

namespace {

// The kernel of e into k; false, with k untouched, when it is over the
// limits of one macrocell.
bool load_kernel(mls_node* e, mls_mcell_resource* k) {
  mls_take_scratch_array(mls_epld_term_array1);
  mls_take_scratch_array(mls_epld_term_array2);
  int inputs = 0, expanders = 0;
  mls_compute_expander_kernel(e, &inputs, &expanders);
  const bool fits = !over_limits(inputs, expanders);
  if (fits) {
    copy_into(mls_epld_term_array1, inputs, k->inputs);
    copy_into(mls_epld_term_array2, expanders, k->expanders);
    k->input_count = inputs;
    k->expander_count = expanders;
    k->extra_expanders = 0;
  }
  mls_release_scratch_array(mls_epld_term_array1);
  mls_release_scratch_array(mls_epld_term_array2);
  return fits;
}

}  // namespace

void mls_get_spt_and_expander_list(mls_node* e, mls_mcell_resource* k) {
  if (!load_kernel(e, k)) mls_internal_error(kUnit, __LINE__);
}

int mls_delete_reduced_node_from_list(mls_term* list) { return remove_from_list(list, is_reduced); }

namespace {

void delete_reduced_from_kernel(mls_mcell_resource* k) {
  k->input_count -= mls_delete_reduced_node_from_list(k->inputs);
  k->expander_count -= mls_delete_reduced_node_from_list(k->expanders);
}

}  // namespace

// --- Reductions inside a kernel ------------------------------------------------------------------------

namespace {

// One step of the walk at n, after its term nodes: a buffer of a reduced
// node takes that node's replacement; a gate may reduce to a constant.
bool reduce_at(mls_node* n, mls_mcell_resource* k) {
  if (mls_is_buffer_node(n)) {
    mls_term* t = &n->terms[0];
    mls_node* r = t->node;
    if (r == nullptr || !is_reduced(r)) return false;
    mls_update_term_with_new_term(t);
    n->new_term = *t;
    n->new_term.term_flags &= MLS_TF_INVERT;
    n->flags |= MLS_NF_CARRY_REDUCED;
    // The reduced node goes with its last reader; another reader (a gate
    // of the kernel, or the node itself in a loop) takes its replacement
    // in its own turn.
    if (r->fanout == 0) {
      forget_in_kernel(k, r);
      mls_del_node(&r);
    }
    return true;
  }
  if (!mls_is_gate(n)) return false;
  // The constant reduction frees a reduced fanin it no longer uses: the
  // kernel lists must not keep it.
  for (int i = 0; i < n->term_count; ++i) {
    mls_node* f = n->terms[i].node;
    if (f != nullptr && is_reduced(f) && f->fanout == 1) forget_in_kernel(k, f);
  }
  return mls_node_reduced_to_vcc_or_gnd(n) != 0;
}

bool reduction_walk(mls_node* start, mls_mcell_resource* k) {
  struct Frame {
    mls_node* node;
    int next;
  };
  bool changed = false;
  std::vector<Frame> stack;
  auto enter = [&](mls_node* n) {
    if ((n->flags & MLS_NF_MARK) || is_reduced(n)) return;
    n->flags |= MLS_NF_MARK;
    stack.push_back({n, 0});
  };
  enter(start);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.node->term_count) {
      mls_node* c = f.node->terms[f.next++].node;
      if (c != nullptr) enter(c);
      continue;
    }
    mls_node* n = f.node;
    stack.pop_back();
    mls_charge(2);
    if (reduce_at(n, k)) changed = true;
  }
  return changed;
}

void check_reduction(mls_node* e, mls_mcell_resource* k) {
  delete_reduced_from_kernel(k);
  for (bool changed = true; changed;) {
    mls_unmark_descendants(e, MLS_NF_MARK, MLS_NF_HARD);
    for (int i = 0; i < k->input_count; ++i) k->inputs[i].node->flags |= MLS_NF_MARK;
    changed = reduction_walk(e, k);
  }
}

}  // namespace

int mls_check_reduction_in_kernel_recurse(mls_node* node) { return reduction_walk(node, nullptr) ? 1 : 0; }

void mls_check_reduction_in_kernel(mls_node* e, const mls_term* inputs) {
  for (bool changed = true; changed;) {
    mls_unmark_descendants(e, MLS_NF_MARK, MLS_NF_HARD);
    for (const mls_term* t = inputs; !(t->term_flags & MLS_TF_END); ++t)
      if (t->node != nullptr) t->node->flags |= MLS_NF_MARK;
    changed = mls_check_reduction_in_kernel_recurse(e) != 0;
  }
}

// --- Fitting the expanders of a kernel -------------------------------------------------------------------

namespace {

mls_fit_record* fit_by_logic_node(mls_node* e, std::int32_t* bound, mls_mcell_resource* k) {
  mls_fit_record* fit = mls_fit_node_with_trivial_fanin(e, MLS_RESULT_ANY, bound, 0, k, mls_fit_expander_resource,
                                                        nullptr);
  if (fit == nullptr) mls_internal_error(kUnit, __LINE__);
  return fit;
}

void set_fit(mls_node* n, mls_fit_record* fit) {
  mls_delete_fit_record(&n->fit_record);
  n->fit_record = fit;
}

mls_term* copy_of_inputs(const mls_mcell_resource* k) {
  mls_term* copy = mls_create_term_array(k->input_count > 0 ? k->input_count : 1);
  for (int i = 0; i < k->input_count; ++i) copy[i] = k->inputs[i];
  mls_set_end(&copy[k->input_count]);
  return copy;
}

// Frees the term array a variable holds when the step leaves, an internal
// error included; a step that hands the array on clears the variable.
class HeldTermArray {
 public:
  explicit HeldTermArray(mls_term*& array) : array_(array) {}
  ~HeldTermArray() {
    if (array_ != nullptr) mls_free(&array_);
  }
  HeldTermArray(const HeldTermArray&) = delete;
  HeldTermArray& operator=(const HeldTermArray&) = delete;

 private:
  mls_term*& array_;
};

// The logic node L of e flattened and fitted as one product term over the
// kernel's inputs; 1 when it fitted and e was fitted by it.
int fit_logic_as_pterm(mls_node* e, mls_node* L, std::int32_t* bound, mls_mcell_resource* k) {
  mls_set_lut_input_flags_recurse(L);
  mls_node* S = mls_flatten_node_into_sop(L, 0);
  if (S == nullptr) return 0;
  mls_set_option(S, GE_AT_SOFT_BUFFER_INSERTION, MLS_OPTION_OFF);
  mls_term* copy = copy_of_inputs(k);
  const HeldTermArray held_copy(copy);
  if (S->terms[0].node == nullptr) {
    // L is constant: e reduces to it; the caller completes the reduction.
    L->new_term = S->terms[0];
    L->new_term.term_flags &= MLS_TF_INVERT;
    e->flags |= MLS_NF_CARRY_REDUCED;
    if (S != L) mls_del_node(&S);
    return 0;
  }
  mls_fit_record* best = nullptr;
  // No spt list: an empty one, which costs nothing.
  mls_term* spt = mls_create_term_array(1);
  const HeldTermArray held_spt(spt);
  mls_set_end(&spt[0]);
  mls_do_more_sop_fit(L, S, &spt, MLS_RESULT_ANY, mls_fit_expander_resource, bound, 0, k, &best, nullptr);
  if (best == nullptr) return 0;
  if (best->fit_terms != nullptr) mls_free(&best->fit_terms);
  best->fit_terms = copy;
  copy = nullptr;
  set_fit(L, best);
  set_fit(e, fit_by_logic_node(e, bound, k));
  return 1;
}

}  // namespace

int mls_fit_expander_buffer(mls_node* e, std::int32_t bound, mls_mcell_resource* k) {
  if (is_fitted(e) && e->fit_record != nullptr) return 1;
  mls_unmark_descendants(e, MLS_NF_MARK, MLS_NF_HARD);
  for (int i = 0; i < k->input_count; ++i) k->inputs[i].node->flags |= MLS_NF_MARK;
  mls_node* L = logic_node(e);
  if (L == nullptr) return 0;
  if (L->flags & MLS_NF_MARK) {
    set_fit(e, fit_by_logic_node(e, &bound, k));
    return 1;
  }
  return fit_logic_as_pterm(e, L, &bound, k);
}

namespace {

// A failing expander reduced to a constant takes its logic node's constant,
// and the logic node, now unused, is deleted.
void complete_reduction(mls_node* x) {
  mls_node* L = logic_node(x);
  if (L == nullptr) return;
  mls_update_term_with_new_term(&x->terms[0]);
  x->new_term = x->terms[0];
  x->new_term.term_flags &= MLS_TF_INVERT;
  if (L->fanout != 0) mls_internal_error(kUnit, __LINE__);
  mls_del_node(&L);
}

}  // namespace

mls_node* mls_fit_all_expanders_in_kernel(mls_mcell_resource* k) {
  const std::int32_t b = mls_get_metric(1, mls_max_exp_in_mc - k->expander_count);
  struct Made {
    mls_node* expander;
    mls_node* logic;  // the logic node whose record was made here, or none
  };
  std::vector<Made> made;
  mls_node* failing = nullptr;
  for (int i = 0; i < k->expander_count && failing == nullptr; ++i) {
    mls_node* x = k->expanders[i].node;
    mls_charge(4);
    const bool was_fitted = is_fitted(x) && x->fit_record != nullptr;
    mls_node* L = logic_node(x);
    const bool logic_had_record = L != nullptr && L->fit_record != nullptr;
    if (!mls_fit_expander_buffer(x, b + 1, k)) {
      failing = x;
      break;
    }
    if (!was_fitted) made.push_back({x, L != nullptr && !logic_had_record ? L : nullptr});
    k->extra_expanders += x->fit_record->cost->expanders;
  }
  if (failing != nullptr) {
    // Only the records made by this attempt are withdrawn: a logic node
    // that is a kernel input keeps the fit it had.
    for (const Made& m : made) {
      if (m.expander->fit_record == nullptr) mls_internal_error(kUnit, __LINE__);
      mls_delete_fit_record(&m.expander->fit_record);
      if (m.logic != nullptr) {
        if (m.logic->fit_record == nullptr) mls_internal_error(kUnit, __LINE__);
        mls_delete_fit_record(&m.logic->fit_record);
      }
    }
    if (is_reduced(failing)) complete_reduction(failing);
    return failing;
  }
  for (int i = 0; i < k->expander_count; ++i) {
    mls_node* x = k->expanders[i].node;
    if (x->fit_record == nullptr) mls_internal_error(kUnit, __LINE__);
    x->flags |= MLS_NF_DONE;
    mls_node* L = logic_node(x);
    if (L != nullptr && !is_hard(L)) L->flags |= MLS_NF_DONE;
  }
  return nullptr;
}

// --- The kernel extended down to the hard nodes ------------------------------------------------------------

void mls_mark_hard_nodes_as_spt_node_recurse(mls_node* node, int* input_count, int* expander_count) {
  walk_in_term_order(node, [&](mls_node* n) {
    if (is_hard(n)) {
      n->flags |= MLS_NF_MARK;
      append(mls_epld_term_array1, input_count, n);
      return false;
    }
    // A reduced node stands for a constant: nothing behind it is read.
    if (is_reduced(n)) return false;
    if (mls_is_user_expander(n)) append(mls_epld_term_array2, expander_count, n);
    return true;
  });
}

int mls_fit_expander_kernel_with_hard_spt_nodes(mls_node* e, mls_node** failing) {
  mls_term* inputs = mls_take_scratch_array(mls_epld_term_array1);
  mls_term* expanders = mls_take_scratch_array(mls_epld_term_array2);
  mls_unmark_descendants(e, MLS_NF_VISIT | MLS_NF_MARK, MLS_NF_HARD);
  int input_count = 0, expander_count = 0;
  mls_mark_hard_nodes_as_spt_node_recurse(e, &input_count, &expander_count);
  end_list(inputs, input_count);
  end_list(expanders, expander_count);
  int fitted = 0;
  *failing = nullptr;
  if (!over_limits(input_count, expander_count)) {
    const mls_mcell_resource_ptr k(mls_alloc_mcell_resource());
    copy_into(inputs, input_count, k->inputs);
    copy_into(expanders, expander_count, k->expanders);
    k->input_count = input_count;
    k->expander_count = expander_count;
    *failing = mls_fit_all_expanders_in_kernel(k.get());
    fitted = *failing == nullptr ? 1 : 0;
  }
  mls_release_scratch_array(mls_epld_term_array1);
  mls_release_scratch_array(mls_epld_term_array2);
  return fitted;
}

// --- Choosing the node to convert and fitting a kernel ---------------------------------------------------

mls_node* mls_select_module_from_expander_list(mls_node* e, const mls_term* expanders, mls_node* failing) {
  if (failing == nullptr) mls_internal_error(kUnit, __LINE__);
  auto convertible = [](const mls_node* x) {
    return (x->flags & MLS_NF_BOUNDARY) && !is_fitted(x) && !is_reduced(x);
  };
  mls_node* chosen = nullptr;
  if (convertible(failing)) chosen = failing;
  for (const mls_term* t = expanders; chosen == nullptr && !(t->term_flags & MLS_TF_END); ++t)
    if (t->node != nullptr && convertible(t->node)) chosen = t->node;
  if (chosen == nullptr) chosen = is_fitted(failing) ? e : failing;
  convert_expander(chosen);
  return chosen;
}

namespace {

bool all_inputs_hard_or_reduced(const mls_mcell_resource* k) {
  for (int i = 0; i < k->input_count; ++i)
    if (!is_hard(k->inputs[i].node) && !is_reduced(k->inputs[i].node)) return false;
  return true;
}

void fit_kernel_inputs(const mls_mcell_resource* k) {
  std::vector<mls_node*> inputs;
  for (int i = 0; i < k->input_count; ++i) inputs.push_back(k->inputs[i].node);
  for (mls_node* n : inputs) {
    if (mls_number_of_errors_reported != 0) return;
    if (n->flags & (MLS_NF_TMP2 | MLS_NF_HARD | MLS_NF_ABSORB | MLS_NF_DONE)) continue;
    mls_fit_node(n, mls_max_inp_to_mc, nullptr);
  }
}

// A node converted from an expander is fitted as a macrocell reading its
// logic node: a root of its own (MLS_NF_MARK1), mapped as one, so that the
// polarity its fit delivers is carried to its readers as any root's is.
void fit_converted(mls_node* node) {
  mls_fit_with_trivial_fanin(node, mls_max_inp_to_mc, nullptr);
  node->flags |= MLS_NF_DONE | MLS_NF_MARK1;
}

bool settled_or_gone(const mls_node* e) {
  return (e->flags & (MLS_NF_HARD | MLS_NF_SOFT | MLS_NF_CARRY_REDUCED)) != 0 || is_fitted(e);
}

// One pass over e's kernel: true when the kernel is settled.
bool fit_kernel_pass(mls_node* e, mls_mcell_resource* k, mls_node** failing) {
  // A failing expander of an earlier pass may have been reduced and freed.
  *failing = nullptr;
  if (!load_kernel(e, k)) {
    // An expander of the kernel made a macrocell since the check (by
    // pre-mapping, or by an earlier pass) is one input more when its own
    // inputs are read elsewhere in the kernel: over the limits, e stops
    // being an expander, as the check would have decided.
    convert_expander(e);
    fit_converted(e);
    return false;
  }
  if (!all_inputs_hard_or_reduced(k) && mls_fit_expander_kernel_with_hard_spt_nodes(e, failing)) return true;
  if (*failing != nullptr && is_reduced(*failing)) {
    // The next pass starts on the kernel without the reduced expander.
    check_reduction(e, k);
    return false;
  }
  fit_kernel_inputs(k);
  if (mls_number_of_errors_reported != 0) return true;
  if (is_fitted(e)) return true;
  check_reduction(e, k);
  if (settled_or_gone(e)) return false;
  delete_reduced_from_kernel(k);
  *failing = mls_fit_all_expanders_in_kernel(k);
  if (*failing == nullptr) return true;
  if (is_reduced(*failing)) {
    // A reduced expander is never converted: the next pass starts on the
    // smaller kernel.
    check_reduction(e, k);
    return false;
  }
  fit_converted(mls_select_module_from_expander_list(e, k->expanders, *failing));
  return false;
}

}  // namespace

void mls_fit_expander_kernel(mls_node* e) {
  const mls_mcell_resource_ptr k(mls_alloc_mcell_resource());
  mls_node* failing = nullptr;
  bool settled = false;
  while (!settled && !settled_or_gone(e)) {
    mls_charge(10);
    settled = fit_kernel_pass(e, k.get(), &failing);
  }
}
