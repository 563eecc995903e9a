// One-macrocell fits of a sum of products: the sum unchanged, inverted
// through the XOR, its product terms as shared expanders, its literal terms
// merged into expanders.  Each strategy gives its fit flags and cost; the
// cheapest competes through mls_keep_best_fit.

#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mlsexp";
constexpr int kMaskB = 5, kVccFree = 0x2;

// The force argument is a bit mask, so a value holding both result bits passes this test and the
// next one.
bool allows_true(int force) { return (force & MLS_RESULT_TRUE) != 0; }
bool allows_compl(int force) { return (force & MLS_RESULT_COMPL) != 0; }

// The XOR can invert the output of one product term.
bool xor_inverts(const mls_fit_resource* r) {
  // When the constant that drives the XOR costs a product term, IN2 needs one for it. If IN1 and
  // IN2 share their terms, npt_true must be at least 2: one for the function and one for the
  // constant.
  return r->xor_true == 1 &&
         (mls_vcc_costs_in2_pterm() == 0 || (r->in2_npt_true >= 1 && !(r->npt_true < 2 && mls_epld_in1_in2_share)));
}

std::uint32_t fit(std::uint32_t flags, mls_fit_cost** cost, int mcells, int expanders, int pterms) {
  *cost = mls_init_cost(mcells, expanders, pterms, 0);
  return flags;
}

// Clears the cost so that none from an earlier strategy remains; compete returns on these flags
// before it hands the cost on.
std::uint32_t no_fit(mls_fit_cost** cost) {
  *cost = nullptr;
  return MLS_FF_NO_FIT;
}

// Lets the candidate compete; 1 when it became the best.
int compete(std::uint32_t candidate_flags, mls_fit_cost* cost, std::uint32_t* flags, mls_fit_cost** best) {
  if (candidate_flags == MLS_FF_NO_FIT) return 0;
  return mls_keep_best_fit(&cost, candidate_flags, best, flags);
}

}  // namespace

// Counts terms, not distinct nodes: a marked node named twice counts twice, and a constant term is
// skipped. The callers compare the result with term_count to learn whether every term is marked,
// so MLS_NF_MARK must be set beforehand.
int mls_get_num_spt_fanins(const mls_node* node) {
  int count = 0;
  for (int i = 0; i < node->term_count; ++i)
    if (node->terms[i].node != nullptr && (node->terms[i].node->flags & MLS_NF_MARK)) ++count;
  return count;
}

// Looks one level down only, and answers 1 for a node without terms.
int mls_contain_no_exp_fanins(const mls_node* node) {
  for (int i = 0; i < node->term_count; ++i)
    if (node->terms[i].node != nullptr && (node->terms[i].node->flags & MLS_NF_EXPANDER)) return 0;
  return 1;
}

// Returns a pointer into the node's own term array, or null when no term qualifies. On equal sizes
// the earlier term wins.
mls_term* mls_min_fanin_not_fed_by_exp(mls_node* node) {
  mls_term* best = nullptr;
  for (int i = 0; i < node->term_count; ++i) {
    mls_charge(1);
    mls_term* t = &node->terms[i];
    if ((t->term_flags & MLS_TF_LUT_INPUT) || t->node == nullptr || !mls_contain_no_exp_fanins(t->node)) continue;
    if (best == nullptr || t->node->term_count < best->node->term_count) best = t;
  }
  return best;
}

int mls_vcc_costs_in2_pterm() { return (mls_cell_port_word(MLS_IN2, kMaskB) & kVccFree) ? 0 : 1; }

// The rules are tried in order and the first that holds decides. With n = 3 and npt_true = 5 the
// sum fits unchanged at a cost of three product terms and no expander.
std::uint32_t mls_fit_direct(mls_node* sum, int force, const mls_fit_resource* r, int s, int spent,
                             mls_fit_cost** cost) {
  const int n = sum->term_count;
  const int v = mls_vcc_costs_in2_pterm();
  // Set once the complement's size test passes, even if the IN2 check then refuses the fit. The
  // single-input rules are skipped in that case, but the expander rule at the end still runs.
  bool decided = false;  // a rule's entry condition held
  if (allows_true(force) && n <= r->npt_true) return fit(0x22, cost, 1, 0, n);
  if (allows_compl(force) && n <= r->npt_compl && r->xor_compl == 1) {
    decided = true;
    // With shared terms the constant takes one from the sum's supply: at npt_compl = 5, four
    // product terms fit and five do not.
    if (!(v == 1 && (r->in2_npt_compl < 1 || (mls_epld_in1_in2_share && n > r->npt_compl - 1))))
      return fit(0x80014, cost, 1, 0, n);
  }
  if (!decided) {
    bool single_inputs = true;
    if (s < n)
      for (int i = 0; i < n && single_inputs; ++i) single_inputs = (sum->terms[i].term_flags & MLS_TF_LUT_INPUT) != 0;
    if (single_inputs) {
      // The complement of the sum is one product term: the AND of the
      // complemented inputs.
      if (allows_compl(force)) return fit(0x14, cost, 1, 0, 1);
      // A true result needs the XOR to turn the product back: a + b + c = !(!a & !b & !c).
      if (xor_inverts(r)) return fit(0x80012, cost, 1, 0, 1);
    }
  }
  // The macrocell reads the expander through one product term of its own.
  if (allows_true(force) && s == n && spent < mls_max_exp_in_mc && r->npt_true >= 1) return fit(0x10012, cost, 1, 1, 1);
  return no_fit(cost);
}

// Builds the complement as one product term that reads the literals complemented and one expander
// for each larger term. For a + b + cd + ef, n = 4 and m = 2, so d = 2 expanders and one product
// term are charged.
std::uint32_t mls_fit_on_expanders(mls_node* sum, int force, int spent, const mls_fit_resource* r,
                                   mls_fit_cost** cost) {
  const int n = sum->term_count;
  int m = 0;
  for (int i = 0; i < n; ++i) {
    mls_charge(1);
    const mls_term& t = sum->terms[i];
    // A flagged literal is accepted before its node is looked at; any other term must have a node
    // that can become an expander.
    if (t.term_flags & MLS_TF_LUT_INPUT)
      ++m;
    else if (t.node == nullptr || !mls_contain_no_exp_fanins(t.node))
      return no_fit(cost);  // an expander cannot read another expander
  }
  const int d = n - m;
  if (d > mls_exp_mc_conv_ratio || spent + d > mls_max_exp_in_mc) return no_fit(cost);
  if (allows_compl(force)) return fit(0x44, cost, 1, d, 1);
  if (xor_inverts(r)) return fit(0x42, cost, 1, d, 1);
  return no_fit(cost);
}

// Gathers the s marked terms in one expander, which is read through one product term. With n = 6,
// s = 3 and in1 = 4, the cost is 6 - 3 + 1 = 4 product terms, which just fits.
std::uint32_t mls_fit_by_factor_literals(mls_node* sum, int in1, int spent, int s, mls_fit_cost** cost) {
  const int n = sum->term_count;
  if (s < 1 || spent >= mls_max_exp_in_mc) return no_fit(cost);
  if (n - s + 1 <= in1) return fit(0x4082, cost, 1, 1, n - s + 1);
  // Exactly one product term too many: the smallest larger term is distributed over the literals.
  // In a + b + cd + efg with in1 = 2, a + b + cd becomes (a + b + c)(a + b + d), so g = 2
  // expanders leave n - s = 2 product terms.
  if (n - s == in1) {
    const mls_term* t = mls_min_fanin_not_fed_by_exp(sum);
    if (t == nullptr) return no_fit(cost);
    const int g = t->node->term_count;
    if (g <= mls_exp_mc_conv_ratio && spent + g <= mls_max_exp_in_mc) return fit(0x8082, cost, 1, g, n - s);
  }
  return no_fit(cost);
}

// A direct fit competes alone, and the expander strategies are tried only without one. The result
// tells whether the best fit changed, so 0 can also mean that a fit was found but lost.
int mls_simple_fit(mls_node* sum, int force, const mls_fit_resource* r, int spent, int s, std::uint32_t* flags,
                   mls_fit_cost** best) {
  mls_fit_cost* cost = nullptr;
  const std::uint32_t direct = mls_fit_direct(sum, force, r, s, spent, &cost);
  if (direct != MLS_FF_NO_FIT) return compete(direct, cost, flags, best);
  const std::uint32_t on_expanders = mls_fit_on_expanders(sum, force, spent, r, &cost);
  int improved = compete(on_expanders, cost, flags, best);
  // Factoring yields only the uninverted sum, so it is left out when the complement alone is
  // wanted.
  if (force != MLS_RESULT_COMPL) {
    const std::uint32_t factored = mls_fit_by_factor_literals(sum, r->npt_true, spent, s, &cost);
    improved |= compete(factored, cost, flags, best);
  }
  return improved;
}

// Charges the cover's expanders to the winning cost, since the strategies count only the expanders
// they add themselves. Returns 0 for a form without a cover, so the caller can OR the result in.
std::uint32_t mls_fit_by_find_exp_cover(const mls_node* form, mls_fit_cost* cost) {
  const int k = mls_cover_expander_count(form);
  if (form == nullptr || !(form->flags & MLS_NF_TMP1) || k < 1) return 0;
  cost->expanders += k;
  cost->metric += k;
  return MLS_FF_EXP_COVER;
}

int mls_fit_sop_into_one_mc(mls_node* sum, mls_node* complement, int force, int complement_force,
                            const mls_fit_resource* r, const mls_fit_resource* complement_r, int s_sum,
                            int s_complement, std::uint32_t* flags, int spent, mls_fit_cost** best) {
  const int g = sum != nullptr && (sum->flags & MLS_NF_TMP1) ? mls_cover_expander_count(sum) : 0;
  const int gc =
      complement != nullptr && (complement->flags & MLS_NF_TMP1) ? mls_cover_expander_count(complement) : 0;
  const int e1 = spent + g, e2 = spent + gc;
  // Exceeding the limit here is an internal error, not a refusal, so mls_fit_sop_pass_1 must drop
  // a cover that is too large before the call.
  if (e1 > mls_max_exp_in_mc || e2 > mls_max_exp_in_mc) mls_internal_error(kUnit, __LINE__);
  int improved = 0;
  if (sum != nullptr && mls_try_more_fit_to_1_mc(*best, g))
    improved |= mls_simple_fit(sum, force, r, e1, s_sum, flags, best);
  // The best fit is passed in afresh before each attempt because the one before may have replaced
  // it. The complement flag is added only when the complement's fit won.
  if (complement != nullptr && mls_try_more_fit_to_1_mc(*best, gc) &&
      mls_simple_fit(complement, complement_force, complement_r, e2, s_complement, flags, best)) {
    *flags |= MLS_FF_COMPLEMENT;
    improved = 1;
  }
  if (sum != nullptr && mls_do_xor_synthesis(sum) && mls_try_more_fit_to_1_mc(*best, g))
    improved |= mls_fit_xor_expansion(sum, force, r, e1, s_sum, flags, best);
  if (complement != nullptr && mls_do_xor_synthesis(complement) && mls_try_more_fit_to_1_mc(*best, gc) &&
      mls_fit_xor_expansion(complement, complement_force, complement_r, e2, s_complement, flags, best)) {
    *flags |= MLS_FF_COMPLEMENT;
    improved = 1;
  }
  return improved;
}

namespace {

// The cover form of a sum or of its complement form (a rewritten copy), or
// none when the cover has no expander or is not accepted; e grows by the
// cover's expanders.
mls_node* make_cover_form(mls_node* form, const mls_node* sum, int* e, std::uint32_t flags,
                          const mls_fit_cost* best) {
  mls_node* copy = mls_create_node(form->terms, form->term_count, form);
  copy->db_type = 0;
  const int k = mls_get_num_exp_in_cover(copy);
  // The total is raised before the acceptance test and stays raised when the cover is refused.
  if (k > 0) *e += k;
  // While nothing has fitted yet, a cover is kept even over the expander limit; otherwise it must
  // stay within the limit and still be able to beat the best fit.
  const bool accepted =
      k > 0 && ((*e <= mls_max_exp_in_mc && mls_try_more_fit_to_1_mc(best, k)) || flags == MLS_FF_NO_FIT);
  if (!accepted) {
    mls_delete_all_sets(&mls_exp_cover_set_list);
    mls_del_node(&copy);
    return nullptr;
  }
  mls_find_expander_covering(copy, k);
  copy->buffer_node = sum->buffer_node;
  // This mark is what makes the fitting functions count the form's cover expanders.
  copy->flags |= MLS_NF_TMP1;
  return copy;
}

}  // namespace

// Tries the plain forms first, then the cover forms if a better fit is still possible. The sum is
// required; the complement may be null.
std::uint32_t mls_fit_sop_pass_1(mls_node* sum, mls_node* complement, int force, int complement_force,
                                 const mls_fit_resource* r, const mls_fit_resource* complement_r, int spent,
                                 mls_fit_cost** best) {
  const int s_sum = mls_get_num_spt_fanins(sum);
  const int s_complement = complement != nullptr ? mls_get_num_spt_fanins(complement) : 0;
  std::uint32_t flags = MLS_FF_NO_FIT;
  mls_fit_sop_into_one_mc(sum, complement, force, complement_force, r, complement_r, s_sum, s_complement, &flags,
                          spent, best);
  if (mls_try_more_fit_to_1_mc(*best, 0)) {
    int e_sum = spent, e_comp = spent;
    // The covers are built once and kept in carry_in and carry_out, and a refused one is
    // remembered as null. Later calls only recount the expanders, because spent may differ.
    if (sum->flags & MLS_NF_FIT_MARK) {
      e_sum += mls_cover_expander_count(sum->carry_in);
      e_comp += mls_cover_expander_count(sum->carry_out);
    } else {
      sum->carry_in = make_cover_form(sum, sum, &e_sum, flags, *best);
      sum->flags |= MLS_NF_FIT_MARK;
      if (complement != nullptr) {
        sum->carry_out = make_cover_form(complement, sum, &e_comp, flags, *best);
        complement->flags |= MLS_NF_FIT_MARK;
      }
    }
    // A form over the expander limit stays attached but is not fitted now.
    mls_node* cover = e_sum <= mls_max_exp_in_mc ? sum->carry_in : nullptr;
    mls_node* complement_cover = e_comp <= mls_max_exp_in_mc ? sum->carry_out : nullptr;
    if ((cover != nullptr || complement_cover != nullptr) &&
        mls_fit_sop_into_one_mc(cover, complement_cover, force, complement_force, r, complement_r,
                                cover != nullptr ? mls_get_num_spt_fanins(cover) : 0,
                                complement_cover != nullptr ? mls_get_num_spt_fanins(complement_cover) : 0,
                                &flags, spent, best)) {
      // The complement flag tells which form won, and so whose cover is charged to the best cost.
      flags |= mls_fit_by_find_exp_cover((flags & MLS_FF_COMPLEMENT) ? complement_cover : cover, *best);
    }
  }
  // A failed fit must stay exactly MLS_FF_NO_FIT, because the tests for it compare the whole
  // value.
  if (flags != MLS_FF_NO_FIT) flags |= MLS_FF_DIRECT;
  return flags;
}
