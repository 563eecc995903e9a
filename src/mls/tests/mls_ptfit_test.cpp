// The records of product-term fitting: the limit table and its lookups,
// the resources a fit consumes and their checks, the cost order and the
// keeping of the best fit, and the settings read from the device.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

#include "genlib/ge_logopt.h"
#include "mls/mls_pt.h"
#include "mls_testenv.h"

namespace {

// Settings of a macrocell of 5 product terms, 20 by allocation, 1 on the
// second XOR input, 8 inputs and 2 shared expanders a macrocell.
class PtRecords : public mls_test::Run {
 protected:
  PtRecords() : mls_test::Run(mls_test::kSlate) {}
  void SetUp() override {
    mls_test::Run::SetUp();
    mls_reset_run_state();
    mls_npt1_no_pt_alloc = 5;
    mls_npt1_with_pt_alloc = 20;
    mls_npt2 = 1;
    mls_max_inp_to_mc = 8;
    mls_max_exp_in_mc = 2;
    mls_exp_mc_conv_ratio = mls_epld_base_metric = 5;
    mls_epld_in1_in2_share = 0;
    mls_epld_need_clean_up = 1;
    mls_init_fit_resource_list();
  }
  static mls_node* node() { return mls_create_node(nullptr, 0, nullptr); }
  // A fit record of the given flags and cost reading the given inputs.
  static mls_fit_record* fit(std::uint32_t flags, mls_fit_cost* cost, std::initializer_list<mls_node*> inputs,
                             int in1 = 1) {
    mls_fit_record* r = mls_init_fit_record(cost, flags);
    r->use_resource = mls_new_use_resource(in1, 0, nullptr);
    for (mls_node* n : inputs) mls_update_mc_resource(n, r->use_resource->mcell);
    return r;
  }
};

TEST_F(PtRecords, TheLimitTableHoldsEveryRecordOnceAndLooksThemUpByAddress) {
  ASSERT_EQ(mls_total_number_of_fit_resources, 7056);  // 4 x 21^2 x 2^2
  mls_verify_fit_resource_list();
  const mls_fit_resource* last = mls_get_fit_resource(20, 20, 1, 1, 1, 1);
  EXPECT_EQ(last, &mls_fit_resource_list[7055]);
  EXPECT_EQ(mls_base_resrc_with_pt_alloc, last);
  EXPECT_EQ(mls_base_resrc_no_pt_alloc, mls_get_fit_resource(5, 5, 1, 1, 1, 1));
  EXPECT_EQ(mls_fit_expander_resource, mls_get_fit_resource(1, 1, 0, 0, 0, 0));
  const mls_fit_resource* r = mls_get_fit_resource(7, 3, 1, 0, 1, 0);
  const mls_fit_resource* inv = mls_get_inv_fit_resource(r);
  EXPECT_EQ(inv, mls_get_fit_resource(3, 7, 0, 1, 0, 1));
  EXPECT_EQ(mls_get_inv_fit_resource(inv), r);
  // A value past its radix is refused, not read beyond the table.
  EXPECT_FALSE(ends_normally([] { mls_get_fit_resource(21, 0, 0, 0, 0, 0); }));
}

TEST_F(PtRecords, ATrivialFaninTakesTheLimitsExchangedWhenItsTermIsInverted) {
  mls_node* n = node();
  mls_node* f = node();
  n->work_count3 = 9;
  n->work_count2 = 4;
  n->neg_count = 1;
  n->pos_count = 0;
  n->fit_flags = MLS_RES_XOR_TRUE;
  n->flags |= MLS_NF_CASCADE;
  for (bool inverted : {false, true}) {
    const mls_term t{inverted ? MLS_TF_INVERT : 0u, f};
    mls_copy_fit_resources(&t, n);
    const mls_fit_resource* got = mls_get_fit_resource_from_node(f);
    const mls_fit_resource* want = mls_get_fit_resource_from_node(n);
    EXPECT_EQ(got, inverted ? mls_get_inv_fit_resource(want) : want);
    EXPECT_EQ((f->flags & MLS_NF_CASCADE) != 0, !inverted);
    EXPECT_EQ((f->flags & MLS_NF_REQ_RESULT) != 0, inverted);
  }
}

TEST_F(PtRecords, LendersFollowTheTermsOfOneMacrocell) {
  const struct {
    int pterms, lenders;
  } cases[] = {{1, 0}, {5, 0}, {6, 1}, {11, 2}};
  for (const auto& c : cases) {
    mls_fit_cost* cost = mls_init_cost(1, 0, c.pterms, 0);
    EXPECT_EQ(cost->lenders, c.lenders) << c.pterms;
    EXPECT_EQ(cost->mcells, 1 + c.lenders);
    EXPECT_EQ(cost->metric, (1 + c.lenders) * 5);
    mls_free(&cost);
  }
}

TEST_F(PtRecords, TheCostOrderKeepsTheFirstOnATieAndWeighsLendersBeforeTerms) {
  mls_fit_cost* best = mls_init_cost(1, 0, 3, 0);
  std::uint32_t best_flags = 2;
  mls_fit_cost* tie = mls_init_cost(1, 0, 3, 0);
  EXPECT_EQ(mls_keep_best_fit(&tie, 4, &best, &best_flags), 0);
  EXPECT_EQ(tie, nullptr);
  EXPECT_EQ(best_flags, 2u);
  // Same metric: one lender and 6 terms against none and many more terms.
  mls_fit_cost a{10, 2, 0, 1, 0, 6}, b{10, 2, 0, 0, 0, 9};
  EXPECT_EQ(mls_compare_costs(&b, &a), 1);
  EXPECT_EQ(mls_compare_costs(&a, &b), 0);
  mls_fit_cost* better = mls_init_cost(0, 3, 1, 0);  // 3 expanders: metric 3
  EXPECT_EQ(mls_keep_best_fit(&better, 4, &best, &best_flags), 1);
  EXPECT_EQ(best->metric, 3);
  EXPECT_EQ(best_flags, 4u);
  mls_free(&best);
}

TEST_F(PtRecords, ARecordWithALargerTotalButABetterCostReplacesTheBest) {
  mls_fit_record* best = fit(MLS_FF_TRUE | MLS_FF_SOP, mls_init_cost(2, 0, 2, 0), {});
  best->spt_metric = 1;  // total 11
  mls_fit_record* cand = fit(MLS_FF_TRUE | MLS_FF_SOP, mls_init_cost(1, 1, 2, 0), {});
  cand->spt_metric = 20;  // total 26, cost 6
  EXPECT_EQ(mls_keep_best_fit_record(&cand, &best), 1);
  EXPECT_EQ(best->spt_metric, 20);
  mls_fit_record* worse = fit(MLS_FF_TRUE | MLS_FF_SOP, mls_init_cost(3, 0, 2, 0), {});
  worse->spt_metric = 30;
  EXPECT_EQ(mls_keep_best_fit_record(&worse, &best), 0);
  EXPECT_EQ(worse, nullptr);
  // A best record without any total is a broken search.
  best->spt_metric = -6;
  mls_fit_record* any = fit(MLS_FF_TRUE, mls_init_cost(1, 0, 1, 0), {});
  EXPECT_FALSE(ends_normally([&] { mls_keep_best_fit_record(&any, &best); }));
  mls_delete_fit_record(&any);
  mls_delete_fit_record(&best);
}

TEST_F(PtRecords, TwoFitsInOneMacrocellShareItUnlessTheyAreModules) {
  const struct {
    std::uint32_t a_flags, b_flags;
    int metric, mcells;
    std::uint32_t result;
  } cases[] = {
      {MLS_FF_TRUE, MLS_FF_TRUE, 5, 1, MLS_FF_TRUE},
      {MLS_FF_TRUE | MLS_FF_OWN_MC, MLS_FF_TRUE, 10, 2, MLS_FF_TRUE},
      {MLS_FF_TRUE, MLS_FF_COMPL, 5, 1, MLS_FF_COMPL},
      {MLS_FF_COMPL, MLS_FF_COMPL, 5, 1, MLS_FF_TRUE},
  };
  for (const auto& c : cases) {
    mls_fit_record* a = fit(c.a_flags, mls_init_cost(1, 0, 2, 0), {});
    mls_fit_record* b = fit(c.b_flags, mls_init_cost(1, 0, 3, 0), {});
    mls_fit_record* best = nullptr;
    EXPECT_EQ(mls_upd_fit_rcd_with_2_fits(&best, &a, &b), 1);
    EXPECT_EQ(best->cost->metric, c.metric);
    EXPECT_EQ(best->cost->mcells, c.mcells);
    EXPECT_EQ(best->cost->pterms, 2);
    EXPECT_EQ(best->result_flags, c.result);
    mls_delete_fit_record(&best);
  }
}

TEST_F(PtRecords, TheFitResultFollowsTheComplementAndPolarityBits) {
  const struct {
    std::uint32_t flags;
    int result;
  } cases[] = {{2, 2}, {3, 4}, {4, 4}, {5, 2}, {MLS_FF_TRUE | MLS_FF_OWN_MC | MLS_FF_OUT_INVERT, 4}};
  for (const auto& c : cases) EXPECT_EQ(mls_comp_output_result(c.flags), c.result) << c.flags;
  EXPECT_EQ(mls_invert_force_result(6), 6);
  EXPECT_FALSE(ends_normally([] { mls_get_fit_result(MLS_FF_COMPLEMENT); }));
  EXPECT_FALSE(ends_normally([] { mls_comp_output_result(MLS_FF_TRUE | MLS_FF_OUT_INVERT); }));
}

TEST_F(PtRecords, InputsAlreadyReadByTheMacrocellCostNothing) {
  mls_node *x = node(), *y = node(), *z = node();
  mls_fit_record* f = fit(MLS_FF_TRUE | MLS_FF_SOP, mls_init_cost(1, 0, 2, 0), {x, y, z});
  mls_mcell_resource* c = mls_alloc_mcell_resource();
  mls_update_mc_resource(x, c);
  mls_update_mc_resource(y, c);
  mls_update_mc_resource(x, c);  // listed once
  EXPECT_EQ(c->input_count, 2);
  EXPECT_EQ(mls_fit_meet_mc_resource_limit(1, f->use_resource->mcell, c), 1);
  EXPECT_EQ(mls_fit_meet_mc_resource_limit(0, f->use_resource->mcell, c), 0);
  EXPECT_EQ(mls_fit_meet_mc_resource_limit(2, f->use_resource->mcell, nullptr), 0);
  mls_update_mc_resource_from_fit_record(f, c);
  EXPECT_EQ(c->input_count, 3);
  // Expanders: two listed fill the macrocell; one built by the fit is over.
  f->use_resource->mcell->extra_expanders = 1;
  c->expander_count = 2;
  EXPECT_EQ(mls_fit_meet_mc_resource_limit(3, f->use_resource->mcell, c), 0);
  mls_delete_mcell_resource(&c);
  mls_delete_fit_record(&f);
}

TEST_F(PtRecords, TheProductTermCheckReadsThePolarityTheFitDelivers) {
  mls_node* x = node();
  mls_fit_record* f = fit(MLS_FF_COMPL | MLS_FF_SOP, mls_init_cost(1, 0, 3, 0), {x}, 3);
  const mls_fit_resource* no_compl = mls_get_fit_resource(20, 0, 1, 1, 1, 1);
  EXPECT_EQ(mls_fit_meet_resource_limits(4, f, nullptr, no_compl, 6, 4), 0);
  EXPECT_EQ(mls_fit_meet_resource_limits(4, f, nullptr, no_compl, 6, 2), 1);
  EXPECT_EQ(mls_fit_meet_resource_limits(4, f, nullptr, no_compl, 4, 2), 0);  // not the required result
  f->result_flags |= MLS_FF_OWN_MC;
  f->fit_resource = mls_base_resrc_no_pt_alloc;
  EXPECT_EQ(mls_fit_meet_resource_limits(1, f, nullptr, no_compl, 4, 4), 1);
  EXPECT_EQ(mls_fit_meet_resource_limits(0, f, nullptr, no_compl, 4, 4), 0);
  mls_delete_fit_record(&f);
}

TEST_F(PtRecords, AnXorOfTwoSeparateMacrocellsReadsExactlyTheirOutputs) {
  mls_node *a = node(), *b = node();
  mls_fit_record* first = mls_init_fit_record(mls_init_cost(1, 0, 1, 0), MLS_FF_TRUE | MLS_FF_OWN_MC);
  mls_fit_record* second = mls_init_fit_record(mls_init_cost(1, 0, 1, 0), MLS_FF_TRUE | MLS_FF_OWN_MC);
  first->map_node = a;
  second->map_node = b;
  first->map_node_borrowed = second->map_node_borrowed = true;
  mls_use_resource* u = mls_get_xor_resource(first, second);
  EXPECT_EQ(u->in1_pterms, 1);
  EXPECT_EQ(u->in2_pterms, 1);
  ASSERT_EQ(u->mcell->input_count, 2);
  EXPECT_EQ(u->mcell->inputs[0].node, a);
  EXPECT_EQ(u->mcell->inputs[1].node, b);
  EXPECT_TRUE(u->mcell->inputs[2].term_flags & MLS_TF_END);
  // Register feedback takes the second input and reads the register.
  mls_node* reg = node();
  mls_update_use_resource_for_fit_with_fbk(u, reg);
  EXPECT_EQ(u->mcell->input_count, 3);
  mls_delete_resource(&u);
  mls_delete_fit_record(&first);
  mls_delete_fit_record(&second);
  EXPECT_EQ(a->fanout, 0);  // borrowed nodes are left to the network
}

TEST_F(PtRecords, MergingAppendsOnlyNodesTheFirstEntriesLackAndStopsAtTheCapacity) {
  mls_node *x = node(), *y = node();
  mls_term array[4] = {};
  array[3].term_flags = MLS_TF_END | MLS_TF_LAST;
  mls_set_term(&array[0], x, 0);
  int count = 1;
  mls_term list[4] = {};
  mls_set_term(&list[0], x, MLS_TF_INVERT);
  mls_set_term(&list[1], y, 0);
  mls_set_term(&list[2], y, 0);  // appended again: only the first entries count
  list[3].term_flags = MLS_TF_END;
  mls_merge_term_lists(&count, list, array);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(array[3].term_flags & MLS_TF_END);
  mls_term more[2] = {};
  mls_set_term(&more[0], node(), 0);
  more[1].term_flags = MLS_TF_END;
  EXPECT_FALSE(ends_normally([&] { mls_merge_term_lists(&count, more, array); }));
}

TEST_F(PtRecords, TheXorBudgetsSubtractTheSecondInputWhereTheDeviceSharesTerms) {
  const mls_fit_resource* r = mls_get_fit_resource(5, 4, 1, 1, 1, 0);
  int t1 = -1, t2 = -1, c1 = -1, c2 = -1;
  mls_get_num_inputs_in_xor(6, r, &t1, &t2, &c1, &c2, MLS_FF_XOR);
  EXPECT_EQ(t1, 5);
  EXPECT_EQ(t2, 1);
  EXPECT_EQ(c1, 0);  // the XOR is not allowed in complemented polarity
  mls_epld_in1_in2_share = 1;
  mls_get_num_inputs_in_xor(2, r, &t1, &t2, &c1, &c2, MLS_FF_XOR);
  EXPECT_EQ(t1, 4);
  mls_get_num_inputs_in_xor(2, r, &t1, &t2, &c1, &c2, MLS_FF_XOR | MLS_FF_FBK1);
  EXPECT_EQ(t1, 5);
}

TEST_F(PtRecords, TheInputLimitScalesTheBlockFanInAndNeverFallsBelowFive) {
  const struct {
    int lab_in, io, dedicated, max_mc;
    std::uint32_t flags;
    int percent, limit;
  } cases[] = {
      {36, 0, 0, 16, 0, 100, 36}, {36, 0, 0, 16, 0, 50, 18}, {36, 0, 0, 16, 0, 10, 5},
      {0, 2, 1, 16, 0, 100, 5},   {0, 30, 4, 16, 0, 100, 34}, {0, 30, 4, 16, MLS_DDF_LAB_FEEDBACK, 100, 50},
  };
  for (const auto& c : cases) {
    ddf_hdr h{};
    h.MaxLABIn = static_cast<std::int16_t>(c.lab_in);
    h.IONum = static_cast<std::int16_t>(c.io);
    h.TotalDINum = static_cast<std::int16_t>(c.dedicated);
    h.MaxMC = static_cast<std::int16_t>(c.max_mc);
    h.flags = c.flags;
    EXPECT_EQ(mls_compute_max_inp_to_mc(h, c.percent), c.limit);
  }
}

TEST_F(PtRecords, ARunTakesAndGivesBackItsScratchNodesAndArrays) {
  mls_open_ddf();
  ASSERT_TRUE(mls_epld_init_global_vars());
  EXPECT_EQ(mls_max_terms_in_flatten_node, MLS_FLATTEN_LIMIT_PTERM);
  for (mls_node* n : {mls_epld_node1, mls_epld_node2, mls_fbk_sub_node}) {
    EXPECT_EQ(mls_global_node_is_used(n), 0);
    EXPECT_TRUE(n->flags & MLS_NF_GLOBAL);
  }
  mls_init_global_node(mls_epld_node1);
  EXPECT_EQ(mls_global_node_is_used(mls_epld_node1), 1);
  mls_free_global_node(mls_epld_node1);
  EXPECT_EQ(mls_global_node_is_used(mls_epld_node1), 0);
  // A scratch array taken twice is a nested use.
  mls_take_scratch_array(mls_epld_term_array1);
  EXPECT_FALSE(ends_normally([] { mls_take_scratch_array(mls_epld_term_array1); }));
  mls_open_ddf();
  ASSERT_TRUE(mls_epld_init_global_vars());
  mls_release_scratch_array(mls_epld_term_array1);
  mls_take_scratch_array(mls_epld_term_array1);
  mls_epld_clean_alloc_glb_var();
  EXPECT_EQ(mls_epld_node1, nullptr);
  mls_epld_clean_up();
  EXPECT_EQ(mls_fit_resource_list, nullptr);
  EXPECT_EQ(mls_max_terms_in_flatten_node, MLS_FLATTEN_LIMIT_LUT);
}

TEST_F(PtRecords, TheSettingsComeFromTheDeviceAndRefuseAMacrocellOfOneTerm) {
  mls_open_ddf();
  ASSERT_TRUE(mls_epld_read_settings());
  EXPECT_GE(mls_npt1_no_pt_alloc, 2);
  EXPECT_EQ(mls_exp_mc_conv_ratio, mls_npt1_no_pt_alloc);
  EXPECT_EQ(mls_epld_base_metric, mls_npt1_no_pt_alloc);
  EXPECT_GE(mls_max_inp_to_mc, 5);
  mls_test::ScopedPorts ports;
  ports.row(MLS_IN1).w[0] = 1;
  EXPECT_FALSE(mls_epld_read_settings());
}

// A network of hard pins h0..h11 and a fitted node n over h0 and h1
// (metric 7, three users); ranks as the DAG order gives them.
class SptMetric : public PtRecords {
 protected:
  void SetUp() override {
    PtRecords::SetUp();
    for (mls_node*& h : pins_) {
      h = node();
      h->flags |= MLS_NF_HARD;
      h->rank = h->aux_rank = 1;
    }
    const mls_term in[2] = {{0, pins_[0]}, {0, pins_[1]}};
    n_ = mls_create_node(in, 2, nullptr);
    n_->op = MLS_OP_AND;
    n_->rank = n_->aux_rank = 2;
    n_->flags |= MLS_NF_DONE;
    n_->spt_fanout = 3;
    n_->fit_record = mls_init_fit_record(mls_init_cost(1, 2, 2, 0), MLS_FF_TRUE | MLS_FF_SOP);
    n_->fit_record->fit_terms = list({pins_[0], pins_[1]});
    mls_init_all_node_aux_rank();
  }
  static mls_term* list(std::initializer_list<mls_node*> nodes) {
    mls_term* a = mls_create_term_array(static_cast<int>(nodes.size()));
    int i = 0;
    for (mls_node* x : nodes) mls_set_term(&a[i++], x, 0);
    a[i].term_flags |= MLS_TF_END;
    return a;
  }
  // A gate over the nodes, ranked above them.
  static mls_node* gate(std::int32_t op, std::initializer_list<mls_node*> nodes) {
    mls_term* terms = list(nodes);
    mls_node* g = mls_create_node(terms, static_cast<int>(nodes.size()), nullptr);
    mls_free(&terms);
    g->op = op;
    g->rank = g->aux_rank = 3;
    return g;
  }
  mls_node* pins_[12] = {};
  mls_node* n_ = nullptr;
};

TEST_F(SptMetric, AnInputPaysItsShareOfTheFitBehindItAndAHardInputNothing) {
  ASSERT_EQ(n_->fit_record->cost->metric, 7);
  mls_node* top = gate(MLS_OP_OR, {n_, pins_[2]});
  mls_term* inputs = list({n_, pins_[2]});
  EXPECT_EQ(mls_get_spt_metric(top, nullptr, inputs), 4);  // ceil(7 / 3) + 1, the pin 0
  // An input the parent fit already reads costs the child nothing.
  mls_fit_record* parent = mls_init_fit_record(mls_init_cost(1, 0, 1, 0), MLS_FF_TRUE | MLS_FF_SOP);
  parent->fit_terms = list({n_});
  EXPECT_EQ(mls_get_spt_metric(top, parent, inputs), 0);
  // An unfitted input is a broken search.
  n_->flags &= ~MLS_NF_DONE;
  EXPECT_FALSE(ends_normally([&] { mls_get_spt_metric(top, nullptr, inputs); }));
  mls_delete_fit_record(&parent);
  mls_free(&inputs);
}

TEST_F(SptMetric, TheStartingBoundIsANaiveChainOfMacrocellsPlusTheSupport) {
  mls_node* wide = gate(MLS_OP_AND, {pins_[0], pins_[1], pins_[2], pins_[3], pins_[4], pins_[5], pins_[6],
                                     pins_[7], pins_[8], pins_[9], pins_[10], pins_[11]});
  EXPECT_EQ(mls_estimate_max_metric(wide), 21);  // (10 / 4 + 2) x 5 + 1
  mls_node* with_n = gate(MLS_OP_AND, {n_, pins_[1], pins_[2], pins_[3], pins_[4], pins_[5], pins_[6],
                                       pins_[7], pins_[8], pins_[9], pins_[10], pins_[11]});
  EXPECT_EQ(mls_estimate_max_metric(with_n), 25);
  EXPECT_EQ(mls_estimate_max_metric(gate(MLS_OP_XOR, {pins_[0], pins_[1], pins_[2]})), 16);
  EXPECT_EQ(mls_reset_rank, 1);
}

TEST_F(SptMetric, UnmarkingClearsTheConeDownToTheStopNodesOnly) {
  mls_node* top = gate(MLS_OP_OR, {n_, pins_[2]});
  for (mls_node* x : {top, n_, pins_[0], pins_[2]}) x->flags |= MLS_NF_VISIT | MLS_NF_MARK1;
  n_->flags |= MLS_NF_HARD;
  top->flags |= MLS_NF_HARD;  // the start node's own stop flag is ignored
  mls_unmark_descendants(top, MLS_NF_VISIT, MLS_NF_HARD);
  for (mls_node* x : {top, n_, pins_[2]}) EXPECT_FALSE(x->flags & MLS_NF_VISIT);
  EXPECT_TRUE(pins_[0]->flags & MLS_NF_VISIT);  // below a stop node
  EXPECT_TRUE(top->flags & MLS_NF_HARD);
  for (mls_node* x : {top, n_, pins_[0], pins_[2]}) EXPECT_EQ(x->aux_rank, x->rank);
  // Unmarking while a walk holds the ranks is refused.
  mls_reset_rank = 0;
  EXPECT_FALSE(ends_normally([&] { mls_unmark_subnetwork(top, MLS_NF_VISIT, 0); }));
  mls_reset_rank = 1;
}

// Unmarking puts the auxiliary ranks back and skips the nodes that hold
// the start's rank, as a walk that stamps the start's rank and a walk that
// puts the ranks back do; the rows give the cone nodes whose auxiliary
// rank is not their rank, where a single stamped walk would differ.
TEST_F(SptMetric, UnmarkingEndsAsTheStampAndResetWalksEnd) {
  struct row {
    const char* what;
    std::function<void(mls_node* top, mls_node* mid)> perturb;
  };
  const row rows[] = {
      {"every auxiliary rank its rank", [](mls_node*, mls_node*) {}},
      {"a new node below a stop node", [&](mls_node*, mls_node*) { pins_[0]->aux_rank = 0; }},
      {"a new node in the cone", [](mls_node*, mls_node* mid) { mid->aux_rank = 0; }},
      {"a new node below a new node",
       [&](mls_node*, mls_node* mid) { mid->aux_rank = pins_[3]->aux_rank = 0; }},
      {"a node holding the start's rank", [](mls_node* top, mls_node* mid) { mid->aux_rank = top->rank; }},
      {"a node of the start's rank",
       [](mls_node* top, mls_node* mid) { mid->rank = mid->aux_rank = top->rank; }},
      {"the start with a new rank", [](mls_node* top, mls_node*) { top->aux_rank = 0; }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    mls_node* mid = gate(MLS_OP_AND, {n_, pins_[3], pins_[4]});
    mid->rank = 4;
    mls_node* top = gate(MLS_OP_OR, {mid, pins_[2], n_});
    top->rank = 5;
    const std::vector<mls_node*> all{top, mid, n_, pins_[0], pins_[1], pins_[2], pins_[3], pins_[4]};
    mls_init_all_node_aux_rank();
    n_->flags |= MLS_NF_HARD;
    for (mls_node* x : all) x->flags |= MLS_NF_VISIT | MLS_NF_MARK1;
    r.perturb(top, mid);
    std::vector<std::pair<std::uint32_t, std::int32_t>> before;
    for (mls_node* x : all) before.emplace_back(x->flags, x->aux_rank);
    // The stamp walk, then the reset walk, the start's stop flag ignored.
    const std::uint32_t own = top->flags & MLS_NF_HARD;
    top->flags &= ~MLS_NF_HARD;
    mls_reset_rank = 0;
    top->aux_rank = top->rank - 1;
    mls_set_aux_rank_recurse(top, top->rank, MLS_NF_VISIT, MLS_NF_HARD);
    top->flags &= ~MLS_NF_VISIT;
    mls_reset_descendants_aux_rank(top);
    top->flags |= own;
    std::vector<std::pair<std::uint32_t, std::int32_t>> expected;
    for (mls_node* x : all) expected.emplace_back(x->flags, x->aux_rank);
    for (std::size_t i = 0; i < all.size(); ++i) std::tie(all[i]->flags, all[i]->aux_rank) = before[i];
    mls_unmark_descendants(top, MLS_NF_VISIT, MLS_NF_HARD);
    EXPECT_EQ(mls_reset_rank, 1);
    for (std::size_t i = 0; i < all.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(all[i]->flags, expected[i].first);
      EXPECT_EQ(all[i]->aux_rank, expected[i].second);
    }
  }
}

// A ladder of thousands of gates, each reading the two below it, over a
// hard gate that tops a second ladder: every gate is shared, so a walk
// that entered a node once per path would never end, and one that walked
// the cone again for every gate would charge millions of terms.  The
// walks of a fit read each term of the cone a few times at most and stay
// above the hard gate.
class ConeLadder : public SptMetric {
 protected:
  static constexpr int kRungs = 3000;
  void SetUp() override {
    SptMetric::SetUp();
    below_ = ladder(pins_[0], pins_[1], 4);
    hard_ = gate(MLS_OP_AND, {below_.end()[-1], below_.end()[-2]});
    hard_->rank = kRungs + 4;
    hard_->flags |= MLS_NF_HARD;
    above_ = ladder(hard_, pins_[2], kRungs + 5);
    top_ = above_.back();
    for (mls_node* x : cone()) x->flags |= MLS_NF_VISIT | MLS_NF_MARK1;
    for (mls_node* x : cone())
      for (int i = 0; i < x->term_count; ++i) x->terms[i].term_flags |= MLS_TF_LUT_INPUT;
    mls_init_all_node_aux_rank();
  }
  // Gates ranked from `rank` up, the first two reading a and b.
  static std::vector<mls_node*> ladder(mls_node* a, mls_node* b, std::int32_t rank) {
    std::vector<mls_node*> rungs{gate(MLS_OP_AND, {a, b})};
    rungs.push_back(gate(MLS_OP_AND, {rungs[0], a}));
    while (rungs.size() < kRungs) rungs.push_back(gate(MLS_OP_AND, {rungs.end()[-1], rungs.end()[-2]}));
    for (mls_node* x : rungs) x->rank = rank++;
    return rungs;
  }
  std::vector<mls_node*> cone() const {
    std::vector<mls_node*> all = below_;
    all.push_back(hard_);
    all.insert(all.end(), above_.begin(), above_.end());
    return all;
  }
  // The heartbeats a walk takes: one every thousand terms read.
  static std::int64_t beats_of(const std::function<void()>& walk) {
    const std::int64_t before = mls_clock_beats;
    walk();
    return mls_clock_beats - before;
  }
  // Four reads of each of the 2 x kRungs terms above the hard gate.
  static constexpr std::int64_t kLinearBeats = 4 * 2 * kRungs / 1000 + 2;
  std::vector<mls_node*> below_, above_;
  mls_node* hard_ = nullptr;
  mls_node* top_ = nullptr;
};

TEST_F(ConeLadder, UnmarkingMeetsEachGateOnceAndPutsEveryRankBack) {
  EXPECT_LE(beats_of([&] { mls_unmark_descendants(top_, MLS_NF_VISIT, MLS_NF_HARD); }), kLinearBeats);
  EXPECT_EQ(mls_reset_rank, 1);
  for (mls_node* x : above_) EXPECT_FALSE(x->flags & MLS_NF_VISIT);
  EXPECT_FALSE(hard_->flags & MLS_NF_VISIT);  // a stop node is cleared, not entered
  for (mls_node* x : below_) EXPECT_TRUE(x->flags & MLS_NF_VISIT);
  for (mls_node* x : cone()) {
    EXPECT_TRUE(x->flags & MLS_NF_MARK1);
    EXPECT_EQ(x->aux_rank, x->rank);
  }
  // A second unmarking over the same cone finds the ranks as the first left them.
  mls_unmark_descendants(top_, MLS_NF_MARK1, 0);
  for (mls_node* x : cone()) EXPECT_FALSE(x->flags & MLS_NF_MARK1);
}

TEST_F(ConeLadder, TheInputFlagsMarkEveryTermOfTheConeOnceStoppingAtMarkedNodes) {
  hard_->flags |= MLS_NF_MARK;
  EXPECT_LE(beats_of([&] { mls_set_lut_input_flags_recurse(top_); }), kLinearBeats);
  for (mls_node* x : above_)
    for (int i = 0; i < x->term_count; ++i)
      EXPECT_EQ((x->terms[i].term_flags & MLS_TF_LUT_INPUT) != 0, x->terms[i].node == hard_);
  // Below the marked node nothing is read.
  for (mls_node* x : below_)
    for (int i = 0; i < x->term_count; ++i) EXPECT_TRUE(x->terms[i].term_flags & MLS_TF_LUT_INPUT);
  // A later walk enters the gates the first one met again.
  for (int i = 0; i < above_[0]->term_count; ++i) above_[0]->terms[i].term_flags ^= MLS_TF_LUT_INPUT;
  mls_set_lut_input_flags_recurse(above_[2]);
  for (int i = 0; i < above_[0]->term_count; ++i)
    EXPECT_EQ((above_[0]->terms[i].term_flags & MLS_TF_LUT_INPUT) != 0, above_[0]->terms[i].node == hard_);
}

TEST_F(SptMetric, ASingleFaninNodePassesItsInputThroughOneMacrocell) {
  const struct {
    const char* what;
    bool fitted_input;
    int force;
    std::int32_t bound;
    bool fits;
    std::uint32_t flags;
    std::int32_t spt, new_bound;
  } cases[] = {
      {"hard input, true", false, 2, 100, true, 0x09020022, 0, 5},
      {"hard input, complement", false, 4, 100, true, 0x01020024, 0, 5},
      {"fitted input pays its share", true, 6, 100, true, 0x09020022, 4, 9},
      {"bound below one macrocell", false, 2, 4, false, 0, 0, 4},
  };
  for (const auto& c : cases) {
    mls_node* in = c.fitted_input ? n_ : pins_[3];
    mls_node* buffer = gate(MLS_OP_OR, {in});
    std::int32_t bound = c.bound;
    mls_fit_record* r = mls_fit_sop_with_trivial_fanin(buffer, c.force, &bound, nullptr);
    ASSERT_EQ(r != nullptr, c.fits) << c.what;
    EXPECT_EQ(bound, c.new_bound) << c.what;
    if (r == nullptr) continue;
    EXPECT_EQ(r->result_flags, c.flags) << c.what;
    EXPECT_EQ(r->spt_metric, c.spt) << c.what;
    EXPECT_EQ(r->cost->metric, 5) << c.what;
    ASSERT_EQ(r->use_resource->mcell->input_count, 1);
    EXPECT_EQ(r->use_resource->mcell->inputs[0].node, in);
    EXPECT_EQ(r->fit_terms[0].node, in);
    mls_delete_fit_record(&r);
  }
  mls_node* e = node();
  e->flags |= MLS_NF_EXPANDER;
  std::int32_t bound = 100;
  EXPECT_EQ(mls_fit_sop_with_trivial_fanin(gate(MLS_OP_OR, {e}), 2, &bound, nullptr), nullptr);
}

TEST_F(SptMetric, ATopMacrocellReadsTheSptNodesAndUserExpandersOfItsCone) {
  // top = OR(n, AND(pin2, x)), x a user expander over pin3; n and the pins
  // are the chosen spt nodes.
  for (mls_node* x : {n_, pins_[2], pins_[3]}) x->flags |= MLS_NF_MARK;
  mls_node* x = gate(MLS_OP_AND, {pins_[3]});
  x->flags |= MLS_NF_EXPANDER;
  x->db_type = DBRT_EXP;
  x->rank = x->aux_rank = 2;
  mls_node* p = gate(MLS_OP_AND, {pins_[2], x});
  mls_node* top = gate(MLS_OP_OR, {n_, p});
  top->rank = top->aux_rank = 4;
  mls_init_all_node_aux_rank();
  mls_fit_cost cost{11, 2, 1, 0, 0, 3};
  mls_use_resource* u = mls_comp_use_resource_for_top_mcell(top, &cost, MLS_FF_TRUE | MLS_FF_SOP);
  EXPECT_EQ(u->in1_pterms, 3);
  EXPECT_EQ(u->mcell->extra_expanders, 1);
  ASSERT_EQ(u->mcell->input_count, 3);
  EXPECT_EQ(u->mcell->inputs[0].node, n_);
  EXPECT_EQ(u->mcell->inputs[1].node, pins_[2]);
  EXPECT_EQ(u->mcell->inputs[2].node, pins_[3]);
  ASSERT_EQ(u->mcell->expander_count, 1);
  EXPECT_EQ(u->mcell->expanders[0].node, x);
  EXPECT_EQ(mls_term_array_busy, 0);
  mls_delete_resource(&u);
  // As a macrocell of its own the node reads only its own output.
  u = mls_comp_use_resource_for_top_mcell(top, &cost, MLS_FF_OWN_MC);
  EXPECT_EQ(u->mcell->input_count, 1);
  EXPECT_EQ(u->mcell->inputs[0].node, top);
  mls_delete_resource(&u);
}


// The value of a sum of products over the stop nodes under an assignment.
bool sop_value(const mls_node* n, const std::vector<std::pair<const mls_node*, bool>>& values) {
  const auto literal = [&](const mls_term& t) {
    for (const auto& [node, v] : values)
      if (node == t.node) return v != ((t.term_flags & MLS_TF_INVERT) != 0);
    ADD_FAILURE() << "a term names a node that is not a stop node";
    return false;
  };
  const auto product = [&](const mls_term& t) {
    if (t.node->op != MLS_OP_AND) return literal(t);
    bool v = true;
    for (int k = 0; k < t.node->term_count; ++k) v = v && literal(t.node->terms[k]);
    return v != ((t.term_flags & MLS_TF_INVERT) != 0);
  };
  bool v = false;
  for (int i = 0; i < n->term_count; ++i) v = v || product(n->terms[i]);
  return v;
}

TEST_F(SptMetric, FlatteningOverTheChosenInputsMinimisesTheSumUnlessTheNodeForbidsIt) {
  // The six primes of a cyclic cover over a, b, c; three of them suffice.
  mls_node* const a = pins_[4];
  mls_node* const b = pins_[5];
  mls_node* const c = pins_[6];
  int rank = 10;
  for (mls_node* x : {a, b, c}) {
    x->flags |= MLS_NF_MARK;
    x->rank = x->aux_rank = rank++;
  }
  const auto cube = [&](mls_node* x, bool x_inverted, mls_node* y, bool y_inverted) {
    const mls_term t[2] = {{x_inverted ? MLS_TF_INVERT : 0u, x}, {y_inverted ? MLS_TF_INVERT : 0u, y}};
    mls_node* g = mls_create_node(t, 2, nullptr);
    g->op = MLS_OP_AND;
    g->rank = g->aux_rank = 20;
    return g;
  };
  const mls_term primes[6] = {{0, cube(a, true, b, false)}, {0, cube(b, true, c, false)},
                              {0, cube(a, false, c, true)}, {0, cube(a, false, b, true)},
                              {0, cube(b, false, c, true)}, {0, cube(a, true, c, false)}};
  mls_node* top = mls_create_node(primes, 6, nullptr);
  top->op = MLS_OP_OR;
  top->rank = top->aux_rank = 30;
  mls_init_all_node_aux_rank();
  const struct {
    int minimization;
    int terms;
  } cases[] = {{MLS_OPTION_ON, 3}, {MLS_OPTION_OFF, 6}, {MLS_OPTION_DEFAULT, 6}};
  for (const auto& k : cases) {
    mls_set_option(top, GE_AT_MINIMIZATION, k.minimization);
    mls_node* sop = mls_flatten_node_into_sop(top, 0);
    ASSERT_NE(sop, nullptr) << k.minimization;
    EXPECT_EQ(sop->op, MLS_OP_OR);
    EXPECT_EQ(sop->term_count, k.terms) << k.minimization;
    EXPECT_EQ(mls_term_array_busy, 0);
    for (int m = 0; m < 8; ++m) {
      const bool va = m & 1, vb = m & 2, vc = m & 4;
      EXPECT_EQ(sop_value(sop, {{a, va}, {b, vb}, {c, vc}}), va != vb || vb != vc) << k.minimization << " at " << m;
    }
    mls_dlt_node(&sop);
  }
}

// A chosen input that mapping reduced to a constant (a register held at 0,
// read in a product of the node's cone): flattened, the node reads the
// constant, which decides it or drops out.  A product !r * a with r at 0
// is a (it was taken for the constant 1, its first term, and the output
// it fed was built as 1).
TEST_F(SptMetric, FlatteningOverAnInputReducedToAConstantKeepsTheLiveTerms) {
  mls_node* const a = pins_[4];
  mls_node* const r = pins_[5];
  a->flags |= MLS_NF_MARK;
  a->rank = a->aux_rank = 11;
  r->flags |= MLS_NF_MARK;
  r->rank = r->aux_rank = 10;
  struct Case {
    std::int32_t op;
    bool r_inverted;
    bool r_vcc;  // the constant r reduced to
    int value;   // the node: 0 or 1, or -1 for a
  };
  const Case cases[] = {
      {MLS_OP_AND, true, false, -1}, {MLS_OP_AND, false, true, -1}, {MLS_OP_AND, false, false, 0},
      {MLS_OP_AND, true, true, 0},   {MLS_OP_OR, false, false, -1}, {MLS_OP_OR, true, true, -1},
      {MLS_OP_OR, false, true, 1},   {MLS_OP_OR, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << c.r_inverted << c.r_vcc);
    r->flags |= MLS_NF_CARRY_REDUCED;
    r->new_term = {c.r_vcc ? 0u : MLS_TF_INVERT, nullptr};
    const mls_term t[2] = {{c.r_inverted ? MLS_TF_INVERT : 0u, r}, {0, a}};
    mls_node* top = mls_create_node(t, 2, nullptr);
    top->op = c.op;
    top->rank = top->aux_rank = 30;
    mls_init_all_node_aux_rank();
    mls_set_option(top, GE_AT_MINIMIZATION, MLS_OPTION_ON);
    mls_node* sop = mls_flatten_node_into_sop(top, 0);
    ASSERT_NE(sop, nullptr);
    EXPECT_EQ(mls_term_array_busy, 0);
    // A constant is a node of that one constant term; otherwise the sum
    // computes the node, r (left a variable inside a product) at its
    // constant.
    const bool constant = sop->terms[0].node == nullptr;
    if (constant) EXPECT_EQ(sop->term_count, 1);
    for (const bool va : {false, true}) {
      const bool v = constant ? mls_is_vcc(sop->terms[0]) : sop_value(sop, {{a, va}, {r, c.r_vcc}});
      EXPECT_EQ(v, c.value < 0 ? va : c.value == 1) << "a = " << va;
    }
    mls_dlt_node(&sop);
  }
}

// Flattened into one product term over chosen inputs that are sums (gates
// that are no macrocell yet: two XNORs of pin pairs and an OR of the
// product's literal e with a pin), the node is that product of the chosen
// inputs.  The minimiser does not open them: opened, e absorbed the OR and
// the rest came back as a product of new sums over the pins, which no
// product term is.
TEST_F(SptMetric, OneProductTermOverChosenSumsKeepsThemAsItsInputs) {
  mls_node* const a = pins_[4];
  mls_node* const b = pins_[5];
  mls_node* const c = pins_[6];
  mls_node* const d = pins_[7];
  mls_node* const e = pins_[8];
  e->flags |= MLS_NF_MARK;
  e->rank = e->aux_rank = 9;
  const auto sum = [](mls_node* x, bool x_inverted, mls_node* y, bool y_inverted, int rank) {
    const mls_term t[2] = {{x_inverted ? MLS_TF_INVERT : 0u, x}, {y_inverted ? MLS_TF_INVERT : 0u, y}};
    mls_node* g = mls_create_node(t, 2, nullptr);
    g->op = MLS_OP_OR;
    g->flags |= MLS_NF_MARK;
    g->rank = g->aux_rank = rank;
    return g;
  };
  mls_node* const chosen[] = {e,
                              sum(a, true, b, false, 10),
                              sum(a, false, b, true, 11),
                              sum(c, true, d, false, 12),
                              sum(c, false, d, true, 13),
                              sum(e, false, a, false, 14)};
  constexpr int kChosen = 6;
  mls_term terms[kChosen];
  for (int k = 0; k < kChosen; ++k) terms[k] = {0, chosen[k]};
  mls_node* top = mls_create_node(terms, kChosen, nullptr);
  top->op = MLS_OP_AND;
  top->rank = top->aux_rank = 30;
  mls_init_all_node_aux_rank();
  mls_set_option(top, GE_AT_MINIMIZATION, MLS_OPTION_ON);
  mls_node* sop = mls_flatten_node_into_sop(top, 0);
  ASSERT_NE(sop, nullptr);
  EXPECT_EQ(sop->op, MLS_OP_OR);
  ASSERT_EQ(sop->term_count, 1);
  const mls_node* product = sop->terms[0].node;
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(product->op, MLS_OP_AND);
  EXPECT_EQ(mls_term_array_busy, 0);
  for (int k = 0; k < product->term_count; ++k)
    ASSERT_NE(std::find(std::begin(chosen), std::end(chosen), product->terms[k].node), std::end(chosen))
        << "term " << k << " is no chosen input";
  for (int m = 0; m < (1 << kChosen); ++m) {
    std::vector<std::pair<const mls_node*, bool>> values;
    for (int k = 0; k < kChosen; ++k) values.emplace_back(chosen[k], (m >> k) & 1);
    EXPECT_EQ(sop_value(sop, values), m == (1 << kChosen) - 1) << "at " << m;
  }
  mls_dlt_node(&sop);
}
}  // namespace
