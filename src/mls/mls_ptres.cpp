// Product-term limits and resources: the table of every limit record a
// mapping run can meet (built once, compared by address), the macrocell
// and use resources a fit consumes, and the checks of a fit against them.

#include "genlib/ge_logopt.h"
#include "mls/mls_pt.h"

// Records are handed out as pointers into this one array, so every such pointer, including the
// three below, is good only until mls_free_fit_resource_list runs.
mls_fit_resource* mls_fit_resource_list = nullptr;
std::int32_t mls_total_number_of_fit_resources = 0;
const mls_fit_resource* mls_base_resrc_with_pt_alloc = nullptr;
const mls_fit_resource* mls_base_resrc_no_pt_alloc = nullptr;
const mls_fit_resource* mls_fit_expander_resource = nullptr;

namespace {

constexpr const char* kUnit = "mlsres";

// Radices of the table index: A for the first input's counts, B for the
// second input's.
int radix_a() {
  // Counts run from 0 up to the maximum inclusive, hence the + 1: a maximum of 5 needs radix 6.
  // The larger of the two maxima is taken so that both base records fall inside the same table.
  return (mls_npt1_no_pt_alloc > mls_npt1_with_pt_alloc ? mls_npt1_no_pt_alloc : mls_npt1_with_pt_alloc) + 1;
}
int radix_b() { return mls_npt2 + 1; }

bool same(const mls_fit_resource& r, int p1, int p2, int q1, int q2, int x1, int x2) {
  return r.npt_true == p1 && r.npt_compl == p2 && r.in2_npt_true == q1 && r.in2_npt_compl == q2 &&
         r.xor_true == x1 && r.xor_compl == x2;
}

// A term array of `capacity` entries plus its end word, ended at entry 0.
mls_term* new_list(int capacity) {
  // The extra entry at index capacity carries the LAST mark, which the writers below test before
  // storing. Entry 0 is ended with |= so that LAST survives when capacity is 0 and both are the
  // same entry.
  mls_term* a = mls_alloc_of<mls_term>(static_cast<std::size_t>(capacity) + 1);
  a[capacity].term_flags = MLS_TF_END | MLS_TF_LAST;
  a[0].term_flags |= MLS_TF_END;
  return a;
}

void copy_list(const mls_term* from, mls_term* to) {
  int i = 0;
  for (; !(from[i].term_flags & MLS_TF_END); ++i) {
    // LAST has to be tested before the assignment, because the assignment replaces the flags of
    // the entry, the mark included.
    if (to[i].term_flags & MLS_TF_LAST) mls_internal_error(kUnit, __LINE__);
    to[i] = from[i];
  }
  // The end is or-ed in, not assigned, so a list filled exactly to capacity keeps LAST on its
  // final entry.
  to[i].node = nullptr;
  to[i].term_flags |= MLS_TF_END;
}

// Only the node is compared, not the flags, so a true and an inverted use of one node count as the
// same entry.
int list_has(const mls_term* list, int count, const mls_node* node) {
  for (int i = 0; i < count; ++i)
    if (list[i].node == node) return 1;
  return 0;
}

// Entries of `list` whose node `in` does not list.
int count_missing(const mls_term* list, int count, const mls_term* in, int in_count) {
  int missing = 0;
  // A null `in` makes each entry count as missing, the right answer for a cell that holds nothing
  // yet.
  for (int i = 0; i < count; ++i)
    if (in == nullptr || !list_has(in, in_count, list[i].node)) ++missing;
  return missing;
}

void append_input(mls_mcell_resource* r, mls_node* node) {
  // A node already listed costs no further input, so appending it again changes nothing.
  if (list_has(r->inputs, r->input_count, node)) return;
  if ((r->inputs[r->input_count].term_flags & MLS_TF_LAST) || r->input_count + 1 > mls_max_inp_to_mc)
    mls_internal_error(kUnit, __LINE__);
  mls_set_term(&r->inputs[r->input_count], node, 0);
  ++r->input_count;
  // The new input took the place of the old end entry, so the end moves one entry up. It is or-ed
  // in to leave a LAST mark there intact.
  r->inputs[r->input_count].term_flags |= MLS_TF_END;
}

}  // namespace

// --- The limit table ---------------------------------------------------------------------------------

void mls_init_fit_resource_list() {
  const int a = radix_a(), b = radix_b();
  mls_free_fit_resource_list();
  // Four is the two values of each of the two XOR flags. With radices 6 and 3 the table has 4 * 36
  // * 9 = 1296 records.
  mls_total_number_of_fit_resources = 4 * a * a * b * b;
  mls_fit_resource_list = mls_alloc_of<mls_fit_resource>(static_cast<std::size_t>(mls_total_number_of_fit_resources));
  for (int i = 0; i < mls_total_number_of_fit_resources; ++i) {
    // The index is taken apart from its lowest digit up, the exact reverse of
    // mls_get_fit_resource. With radices 6 and 3, index 252 leaves 63 after the two flags, 7 after
    // the two in2 digits, and then 7 % 6 = 1 and 7 / 6 = 1: the record (1, 1, 0, 0, 0, 0).
    int rest = i;
    mls_fit_resource& r = mls_fit_resource_list[i];
    r.xor_compl = rest % 2 != 0 ? 1 : 0;
    rest /= 2;
    r.xor_true = rest % 2 != 0 ? 1 : 0;
    rest /= 2;
    r.in2_npt_compl = rest % b;
    rest /= b;
    r.in2_npt_true = rest % b;
    rest /= b;
    r.npt_compl = rest % a;
    r.npt_true = rest / a;
  }
  // The base records are looked up only now, because the lookup checks the contents of the record
  // it finds.
  mls_base_resrc_with_pt_alloc =
      mls_get_fit_resource(mls_npt1_with_pt_alloc, mls_npt1_with_pt_alloc, mls_npt2, mls_npt2, 1, 1);
  mls_base_resrc_no_pt_alloc =
      mls_get_fit_resource(mls_npt1_no_pt_alloc, mls_npt1_no_pt_alloc, mls_npt2, mls_npt2, 1, 1);
  mls_fit_expander_resource = mls_get_fit_resource(1, 1, 0, 0, 0, 0);
}

void mls_free_fit_resource_list() {
  if (mls_fit_resource_list != nullptr) mls_free(&mls_fit_resource_list);
  mls_total_number_of_fit_resources = 0;
  // These point into the freed array, so they are cleared together with it.
  mls_base_resrc_with_pt_alloc = mls_base_resrc_no_pt_alloc = mls_fit_expander_resource = nullptr;
}

void mls_verify_fit_resource_list() {
  const int a = radix_a(), b = radix_b();
  int index = 0;
  // The loops nest in digit order with xor_compl fastest, so index simply counts up by one. The
  // bound is tested before the record is read.
  for (int p1 = 0; p1 < a; ++p1)
    for (int p2 = 0; p2 < a; ++p2)
      for (int q1 = 0; q1 < b; ++q1)
        for (int q2 = 0; q2 < b; ++q2)
          for (int x1 = 0; x1 < 2; ++x1)
            for (int x2 = 0; x2 < 2; ++x2, ++index) {
              if (index >= mls_total_number_of_fit_resources ||
                  !same(mls_fit_resource_list[index], p1, p2, q1, q2, x1, x2))
                mls_internal_error(kUnit, __LINE__);
            }
}

const mls_fit_resource* mls_get_fit_resource(int p1, int p2, int q1, int q2, int x1, int x2) {
  const int a = radix_a(), b = radix_b();
  // Only the value 1 sets an XOR flag; any other value is taken as 0.
  const int xt = x1 == 1 ? 1 : 0, xc = x2 == 1 ? 1 : 0;
  // The radices are read afresh from the device maxima at each call, so the table must be built
  // again whenever those maxima change.
  const long index = ((((static_cast<long>(p1) * a + p2) * b + q1) * b + q2) * 2 + xt) * 2 + xc;
  // The bounds test alone would miss a count that is too large for its digit: with radix 3, an
  // in2_npt_compl of 3 lands on the record with in2_npt_true one higher and in2_npt_compl 0.
  // Comparing the fields catches that.
  if (mls_fit_resource_list == nullptr || index < 0 || index >= mls_total_number_of_fit_resources ||
      !same(mls_fit_resource_list[index], p1, p2, q1, q2, xt, xc))
    mls_internal_error(kUnit, __LINE__);
  return &mls_fit_resource_list[index];
}

const mls_fit_resource* mls_get_fit_resource_from_node(const mls_node* node) {
  // Here neg_count and pos_count are the second input's limits for the true and the complemented
  // result, as mls_init_node_resources sets them. mls_compute_pos_and_neg_fanouts keeps use counts
  // in the same two fields, so running it afterwards would wipe the limits.
  return mls_get_fit_resource(node->work_count3, node->work_count2, node->neg_count, node->pos_count,
                              (node->fit_flags & MLS_RES_XOR_TRUE) != 0 ? 1 : 0,
                              (node->fit_flags & MLS_RES_XOR_COMPL) != 0 ? 1 : 0);
}

bool mls_pt_alloc_allowed(const mls_node* node) {
  return mls_option(node, GE_AT_PARALLEL_EXPANDERS) == MLS_OPTION_ON && mls_npt1_with_pt_alloc >= 1;
}

const mls_fit_resource* mls_get_fit_resource_as_module(const mls_node* node) {
  const bool alloc = mls_pt_alloc_allowed(node);
  if (mls_do_xor_synthesis(node)) return alloc ? mls_base_resrc_with_pt_alloc : mls_base_resrc_no_pt_alloc;
  const int n = alloc ? mls_npt1_with_pt_alloc : mls_npt1_no_pt_alloc;
  // Without XOR synthesis the second input gets no product terms and neither XOR flag; a maximum
  // of 5 gives (5, 5, 0, 0, 0, 0).
  return mls_get_fit_resource(n, n, 0, 0, 0, 0);
}

const mls_fit_resource* mls_get_inv_fit_resource(const mls_fit_resource* r) {
  // Each true limit changes places with its complement: (5, 1, 0, 0, 1, 0) becomes (1, 5, 0, 0, 0,
  // 1). Inverting twice returns the same address.
  return mls_get_fit_resource(r->npt_compl, r->npt_true, r->in2_npt_compl, r->in2_npt_true, r->xor_compl,
                              r->xor_true);
}

void mls_copy_fit_resources(const mls_term* term, const mls_node* node) {
  // The fanin's limits are replaced, not lowered as mls_adjust_fanout_resources does, so nothing
  // survives from another use of it. The term must name a node.
  mls_node* fanin = term->node;
  fanin->flags &= ~(MLS_NF_REQ_RESULT | MLS_NF_CASCADE);
  const std::uint32_t xor_bits = MLS_RES_XOR_TRUE | MLS_RES_XOR_COMPL;
  fanin->fit_flags &= ~xor_bits;
  if (mls_is_inverted(*term)) {
    if (node->flags & MLS_NF_CASCADE) fanin->flags |= MLS_NF_REQ_RESULT;
    if (node->flags & MLS_NF_REQ_RESULT) fanin->flags |= MLS_NF_CASCADE;
    // Through an inversion the fanin's true result serves the node's complement, so all the pairs
    // cross over: limits of 5 true and 1 complemented on the node become 1 and 5 on the fanin.
    fanin->work_count3 = node->work_count2;
    fanin->work_count2 = node->work_count3;
    fanin->neg_count = node->pos_count;
    fanin->pos_count = node->neg_count;
    if (node->fit_flags & MLS_RES_XOR_COMPL) fanin->fit_flags |= MLS_RES_XOR_TRUE;
    if (node->fit_flags & MLS_RES_XOR_TRUE) fanin->fit_flags |= MLS_RES_XOR_COMPL;
  } else {
    fanin->flags |= node->flags & (MLS_NF_REQ_RESULT | MLS_NF_CASCADE);
    fanin->work_count3 = node->work_count3;
    fanin->work_count2 = node->work_count2;
    fanin->neg_count = node->neg_count;
    fanin->pos_count = node->pos_count;
    fanin->fit_flags |= node->fit_flags & xor_bits;
  }
}

// --- Macrocell and use resources ------------------------------------------------------------------------

mls_mcell_resource* mls_alloc_mcell_resource() {
  auto* r = mls_alloc_of<mls_mcell_resource>();
  r->inputs = new_list(mls_max_inp_to_mc);
  r->expanders = new_list(mls_max_exp_in_mc);
  return r;
}

void mls_delete_mcell_resource(mls_mcell_resource** r) {
  if (*r == nullptr) return;
  if ((*r)->inputs != nullptr) mls_free(&(*r)->inputs);
  if ((*r)->expanders != nullptr) mls_free(&(*r)->expanders);
  mls_free(r);
}

void mls_delete_resource(mls_use_resource** r) {
  if (*r == nullptr) return;
  mls_delete_mcell_resource(&(*r)->mcell);
  mls_free(r);
}

void mls_init_mcell_resource(mls_mcell_resource* target, const mls_mcell_resource* source) {
  if (source == nullptr) {
    // Emptying keeps the arrays: ending entry 0 is enough, since list walks stop there and older
    // entries behind it are not read.
    target->input_count = target->expander_count = target->extra_expanders = 0;
    target->inputs[0].node = nullptr;
    target->inputs[0].term_flags |= MLS_TF_END;
    target->expanders[0].node = nullptr;
    target->expanders[0].term_flags |= MLS_TF_END;
    return;
  }
  target->input_count = source->input_count;
  target->expander_count = source->expander_count;
  target->extra_expanders = source->extra_expanders;
  copy_list(source->inputs, target->inputs);
  copy_list(source->expanders, target->expanders);
}

void mls_update_mc_resource_from_fit_record(const mls_fit_record* fit, mls_mcell_resource* target) {
  const mls_mcell_resource* r = fit->use_resource->mcell;
  if (r->input_count > 0) {
    mls_merge_term_lists(&target->input_count, r->inputs, target->inputs);
    if (target->input_count > mls_max_inp_to_mc) mls_internal_error(kUnit, __LINE__);
  }
  if (r->expander_count > 0) mls_merge_term_lists(&target->expander_count, r->expanders, target->expanders);
  // The listed expanders are merged before the sum is taken, so the merged count is what is
  // tested. Extra expanders are a bare number with no nodes to compare, so they are added in full.
  if (target->extra_expanders + r->extra_expanders + target->expander_count > mls_max_exp_in_mc)
    mls_internal_error(kUnit, __LINE__);
  target->extra_expanders += r->extra_expanders;
}

void mls_update_mc_resource(mls_node* node, mls_mcell_resource* target) { append_input(target, node); }

mls_use_resource* mls_duplicate_use_resource(const mls_use_resource* r) {
  auto* copy = mls_alloc_of<mls_use_resource>();
  copy->in1_pterms = r->in1_pterms;
  copy->in2_pterms = r->in2_pterms;
  copy->mcell = mls_alloc_mcell_resource();
  // The lists are copied too, so the caller can add to the copy without changing the record it
  // came from.
  mls_init_mcell_resource(copy->mcell, r->mcell);
  return copy;
}

mls_use_resource* mls_new_use_resource(int in1, int in2, mls_node* input) {
  auto* u = mls_alloc_of<mls_use_resource>();
  u->in1_pterms = in1;
  u->in2_pterms = in2;
  u->mcell = mls_alloc_mcell_resource();
  if (input != nullptr) append_input(u->mcell, input);
  return u;
}

void mls_get_use_resource_for_trivial_fanin(mls_node* node, mls_fit_record* fit) {
  mls_node* t = node->terms[0].node;
  if (t == nullptr) mls_internal_error(kUnit, __LINE__);
  mls_use_resource* use = nullptr;
  // An expander that is also hard, soft or a boundary passes on its use even if its fit has a
  // macrocell of its own, because own_cell below is then false.
  const bool expander_module =
      (t->flags & MLS_NF_EXPANDER) && (t->flags & (MLS_NF_HARD | MLS_NF_SOFT | MLS_NF_BOUNDARY));
  // A fit through the fanin holds the fanin's logic, unless the fanin's fit
  // is a macrocell of its own: its use describes that macrocell, and the
  // node reads the macrocell's output, one product term of one input.
  const bool own_cell = !expander_module && t->fit_record != nullptr &&
                        (t->fit_record->result_flags & MLS_FF_OWN_MC) != 0;
  if (((fit->result_flags & MLS_FF_BY_FANIN) || expander_module) && !own_cell) {
    // The fanin must have been fitted before this node, since its use is the starting point here.
    if (t->fit_record == nullptr || t->fit_record->use_resource == nullptr) mls_internal_error(kUnit, __LINE__);
    use = mls_duplicate_use_resource(t->fit_record->use_resource);
  } else {
    use = mls_new_use_resource(1, 0, t);
  }
  // A node that is itself an expander takes up one more expander in the cell. The entry is put in
  // a small ended list because the merge takes a list.
  if (node->flags & MLS_NF_EXPANDER) {
    mls_term entry[2] = {};
    mls_set_term(&entry[0], node, 0);
    entry[1].term_flags = MLS_TF_END;
    mls_merge_term_lists(&use->mcell->expander_count, entry, use->mcell->expanders);
  }
  mls_delete_resource(&fit->use_resource);
  fit->use_resource = use;
}

// Builds the use of an XOR from its two input fits and takes over their records: a use that is
// reused or merged is removed from its fit, while a fit with its own macrocell keeps its use and
// only lends its output as an input.
mls_use_resource* mls_get_xor_resource(mls_fit_record* first, mls_fit_record* second) {
  mls_use_resource* use = nullptr;
  int in1 = 0, in2 = 0;
  if (first->result_flags & MLS_FF_OWN_MC) {
    in1 = 1;
  } else {
    use = first->use_resource;
    first->use_resource = nullptr;
    in1 = use->in1_pterms;
  }
  if (second->result_flags & MLS_FF_OWN_MC) {
    in2 = 1;
    // No use yet means the first fit is a macrocell too, so the new record starts with that output
    // as its input.
    if (use == nullptr) use = mls_new_use_resource(0, 0, first->map_node);
    append_input(use->mcell, second->map_node);
  } else {
    mls_use_resource* other = second->use_resource;
    // Read before the record is merged away or reused; the second fit's first-input terms become
    // the XOR's second-input terms.
    in2 = other->in1_pterms;
    if (use != nullptr) {
      mls_merge_term_lists(&use->mcell->input_count, other->mcell->inputs, use->mcell->inputs);
      mls_merge_term_lists(&use->mcell->expander_count, other->mcell->expanders, use->mcell->expanders);
      if (use->mcell->input_count > mls_max_inp_to_mc) mls_internal_error(kUnit, __LINE__);
      use->mcell->extra_expanders += other->mcell->extra_expanders;
      mls_delete_resource(&second->use_resource);
    } else {
      use = other;
      second->use_resource = nullptr;
      append_input(use->mcell, first->map_node);
    }
  }
  // Set last because a reused record still carries its old counts. If the first fit is its own
  // macrocell and the second uses 4 terms, the reused record goes from 4 on the first input to 1
  // and 4.
  use->in1_pterms = in1;
  use->in2_pterms = in2;
  return use;
}

mls_use_resource* mls_comp_use_resource_for_top_mcell(mls_node* node, const mls_fit_cost* cost,
                                                     std::uint32_t flags) {
  if (flags & MLS_FF_OWN_MC) return mls_new_use_resource(1, 0, node);
  mls_use_resource* use = mls_new_use_resource(cost->pterms, cost->xor_expansions, nullptr);
  use->mcell->extra_expanders = cost->expanders;
  // The scratch array is shared, and the busy mark stops a nested user from overwriting the list;
  // it must be cleared on the way out.
  if (mls_term_array_busy) mls_internal_error(kUnit, __LINE__);
  mls_term_array_busy = 1;
  mls_term* list = mls_term_array;
  list[0].node = nullptr;
  list[0].term_flags = MLS_TF_END;
  int count = 0;
  mls_unmark_descendants(node, MLS_NF_VISIT, MLS_NF_MARK);
  mls_get_unmarked_spt_nodes(node, MLS_NF_VISIT, list, &count);
  if (count == 0) mls_internal_error(kUnit, __LINE__);
  mls_merge_term_lists(&use->mcell->input_count, list, use->mcell->inputs);
  if (use->mcell->input_count > mls_max_inp_to_mc) mls_internal_error(kUnit, __LINE__);
  // The second walk reuses the same array and marks, so the count, the end and the marks are all
  // reset before it.
  count = 0;
  list[0].term_flags = MLS_TF_END;
  mls_unmark_descendants(node, MLS_NF_VISIT, MLS_NF_MARK);
  mls_get_unmarked_expanders(node, MLS_NF_VISIT, list, &count);
  mls_merge_term_lists(&use->mcell->expander_count, list, use->mcell->expanders);
  mls_term_array_busy = 0;
  return use;
}

void mls_update_use_resource_for_fit_with_fbk(mls_use_resource* use, mls_node* reg) {
  // The register's own output comes back as an input, costing one product term on the second XOR
  // input; if it is already listed, only the term count changes.
  append_input(use->mcell, reg);
  use->in2_pterms = 1;
}

// --- Limit checks --------------------------------------------------------------------------------------

int mls_fit_meet_mc_resource_limit(int free_inputs, const mls_mcell_resource* r, const mls_mcell_resource* c) {
  if (c == nullptr || c->inputs == nullptr)
    return r->input_count <= free_inputs && r->expander_count + r->extra_expanders <= mls_max_exp_in_mc ? 1 : 0;
  // Inputs the cell already has are free: with 2 inputs left, a fit reading three nodes of which
  // two are present needs only 1.
  if (count_missing(r->inputs, r->input_count, c->inputs, c->input_count) > free_inputs) return 0;
  int e = 0;
  if (c->expanders == nullptr)
    e = r->expander_count;
  else if (r->expanders == nullptr)
    e = c->expander_count + c->extra_expanders;
  else
    e = c->expander_count + c->extra_expanders +
        count_missing(r->expanders, r->expander_count, c->expanders, c->expander_count);
  return e + r->extra_expanders <= mls_max_exp_in_mc ? 1 : 0;
}

int mls_fit_meet_fit_resource_limit(const mls_fit_record* fit, const mls_fit_resource* limits, int result) {
  const mls_use_resource* u = fit->use_resource;
  const mls_fit_record* r = fit;
  // Follows fits made through a fanin down to the one with real logic, whose flags tell the shape.
  // On passing a fit with its own macrocell, the limits recorded there take over. The counts
  // tested stay those of the outermost fit.
  for (;;) {
    if (r->result_flags & MLS_FF_OWN_MC) limits = r->fit_resource;
    if (!(r->result_flags & MLS_FF_BY_FANIN) || r->first_fit == nullptr) break;
    r = r->first_fit;
  }
  // Tested after the walk, since the walk may supply limits the caller left null.
  if (u == nullptr || limits == nullptr) mls_internal_error(kUnit, __LINE__);
  const std::uint32_t f = r->result_flags;
  if (f & (MLS_FF_TWO_EXP | MLS_FF_IN2_CONST | MLS_FF_XOR | MLS_FF_XOR_EXP)) {
    int in1t = 0, in2t = 0, in1c = 0, in2c = 0;
    mls_get_num_inputs_in_xor(result, limits, &in1t, &in2t, &in1c, &in2c, f);
    if (result == MLS_RESULT_TRUE) return in1t >= u->in1_pterms && in2t >= u->in2_pterms ? 1 : 0;
    if (result == MLS_RESULT_COMPL) return in1c >= u->in1_pterms && in2c >= u->in2_pterms ? 1 : 0;
    return 1;
  }
  if (f & MLS_FF_SOP) {
    // A sum of products uses the first input only: 3 terms against limits of 5 true and 1
    // complemented pass for the true result and fail for the complement.
    if (result == MLS_RESULT_TRUE) return limits->npt_true >= u->in1_pterms ? 1 : 0;
    if (result == MLS_RESULT_COMPL) return limits->npt_compl >= u->in1_pterms ? 1 : 0;
  }
  return 1;
}

int mls_fit_meet_resource_limits(int free_inputs, const mls_fit_record* fit, const mls_mcell_resource* c,
                                 const mls_fit_resource* limits, int required, int result) {
  // Such a fit is read as a single signal, so one free input is all it needs, whatever polarity is
  // required.
  if (fit->result_flags & MLS_FF_OWN_MC) return free_inputs > 0 ? 1 : 0;
  // `required` is a mask of acceptable results, so a polarity nobody asked for is turned down
  // before any resources are compared.
  return (required & result) != 0 && mls_fit_meet_mc_resource_limit(free_inputs, fit->use_resource->mcell, c) &&
                 mls_fit_meet_fit_resource_limit(fit, limits, result)
             ? 1
             : 0;
}
