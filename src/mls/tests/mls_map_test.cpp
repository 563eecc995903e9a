// Look-up-table mapping: gate decomposition and fanin merging by slack,
// DAG covering with its cover limits and delay weights, cascade candidates,
// supports of nodes that are not modules, module fanout and unused
// support.  Small networks are built in memory where one operation is
// looked at; whole mappings read their network from database records and
// are compared with the logic read.

#include <functional>
#include <set>

#include "cmpw/cmp.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_path.h"
#include "mls_testenv.h"

namespace {

using ls_test::make_gate;
using mls_test::new_dffe;
using mls_test::new_gate;
using mls_test::new_input;
using mls_test::new_node;
using mls_test::new_output;
using mls_test::node_of;
using mls_test::use;

class Map : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    ge_set_src_path(dir_.file("top.tdf").c_str());
  }
  void open() {
    mls_open_ddf();
    mls_reset_run_state();
    mls_initialize_device_delays();
  }

  // --- In-memory networks ---------------------------------------------------------------------------
  // A gate whose support is already known (as decomposition leaves it).
  static mls_node* with_support(mls_node* n, std::initializer_list<mls_node*> support) {
    for (mls_node* s : support) mls_add_node_to_support(s, &n->support);
    return n;
  }
  static std::set<mls_node*> support_of(const mls_node* n) {
    return {n->support.nodes, n->support.nodes + n->support.count};
  }
  // --- Networks from database records ---------------------------------------------------------------
  std::int32_t in(const std::string& name) { return mls_test::make_input(name); }
  // The network read and brought to the form mapping meets; its logic is
  // the reference.
  void prepare() {
    read_network();
    mark_network();
    mls_collapse_gates();
    mls_reduce();
    mls_sort_by_dag_order();
    mls_initialize_device_delays();
    reference_ = mls_eval::network_model();
  }
  // Every module reads at most four cell inputs besides its register's
  // clock enable and load data, and the logic stayed.
  void expect_mapped() {
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
      if (!mls_is_module(n)) continue;
      int extra = 0;
      if (n->db_type == DBRT_DFFE) extra = mls_term_in_use(n, MLS_CLKEN) + mls_term_in_use(n, MLS_ALOAD);
      EXPECT_LE(n->support.count, 4 + extra) << n->id;
    }
    mls_test::expect_same_logic(*reference_);
  }
  // The modules, each checked to read at most four inputs.
  static int four_input_modules() {
    int modules = 0;
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
      if (!mls_is_module(n)) continue;
      ++modules;
      EXPECT_LE(n->support.count, 4) << n->id;
    }
    return modules;
  }
  int modules_besides_pins() const {
    int k = 0;
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
      if (mls_is_module(n) && !(n->flags & MLS_NF_PIN) && n->db_type != DBRT_DFFE) ++k;
    return k;
  }
  std::unique_ptr<mls_eval::Model> reference_;
};

// --- Decomposition ------------------------------------------------------------------------------------

TEST_F(Map, AWideAndTakesFourCellsOfAtMostFourInputs) {
  std::vector<std::int32_t> w;
  for (int k = 0; k < 12; ++k) w.push_back(in("w" + std::to_string(k)));
  std::int32_t r = w[0];
  for (int k = 1; k < 12; ++k) r = make_gate(DBRT_AND2, {r, w[k]});
  mls_test::make_output(r, "all");
  prepare();
  mls_lut_technology_mapping();
  EXPECT_TRUE(mls_lut_network_mapped());
  expect_mapped();
  EXPECT_EQ(modules_besides_pins(), 4);  // 4 + 3 + 3 + 3 inputs, or 4 + 4 + 4 with the root reading three
}

TEST_F(Map, TwoTermGatesMergeIntoTheirOwnSupportAndInputsGetNone) {
  open();
  mls_node* a = new_input();
  mls_node* b = new_input();
  mls_node* g = new_gate(MLS_OP_AND, {use(a), use(b, true)});
  new_output(g);
  const int before = mls_number_of_nodes_created;
  mls_decompose_node(a);
  EXPECT_EQ(a->support.count, 0);
  mls_decompose_node(g);
  EXPECT_EQ(support_of(g), (std::set<mls_node*>{a, b}));
  EXPECT_EQ(g->term_count, 2);
  EXPECT_EQ(mls_number_of_nodes_created, before + 1);  // only the trial copy, already gone
  EXPECT_NE(g->flags & MLS_NF_DONE, 0u);
}

TEST_F(Map, SmallFaninsArePendingAndMergedBySize) {
  open();
  std::vector<mls_node*> i;
  for (int k = 0; k < 8; ++k) i.push_back(new_input());
  // Sizes 1, 2 and 1 pending in that order: the second size-1 fanin
  // merges the first with the size-2 fanin into a three-input sub-gate.
  mls_node* two = with_support(new_gate(MLS_OP_OR, {use(i[1]), use(i[2])}), {i[1], i[2]});
  mls_node* g = new_gate(MLS_OP_AND, {use(i[0]), use(two), use(i[3])});
  for (mls_node* f : {i[0], i[3]}) f->lut_flags |= MLS_LF_LUT_INPUT;
  mls_merge_1_and_2_input_gates(g);
  ASSERT_EQ(g->term_count, 2);
  mls_node* sub = g->terms[0].node;  // in the later term's place, the earlier one removed
  EXPECT_EQ(support_of(sub), (std::set<mls_node*>{i[0], i[1], i[2]}));
  EXPECT_EQ(g->terms[1].node, i[3]);
  EXPECT_EQ(support_of(g), (std::set<mls_node*>{i[0], i[1], i[2], i[3]}));

  // Two last fanins of size 3: the first (equal sizes) becomes a cell
  // input, then the pair fits.
  mls_node* x = with_support(new_gate(MLS_OP_OR, {use(i[4]), use(i[5])}), {i[4], i[5], i[6]});
  mls_node* y = with_support(new_gate(MLS_OP_XOR, {use(i[7]), use(i[6])}), {i[7], i[0], i[1]});
  mls_node* h = new_gate(MLS_OP_AND, {use(x), use(y)});
  mls_merge_2_input_node(h);
  EXPECT_NE(x->lut_flags & MLS_LF_LUT_INPUT, 0u);
  EXPECT_EQ(y->lut_flags & MLS_LF_LUT_INPUT, 0u);
  EXPECT_EQ(support_of(h), (std::set<mls_node*>{x, i[7], i[0], i[1]}));
}

TEST_F(Map, FaninsOfOneCarryChainGetTheirOwnSubGate) {
  open();
  mls_node* a = new_input();
  mls_node* b = new_input();
  mls_node* c = new_input();
  mls_node* carry = new_node(DBRT_CARRY, MLS_OP_NONE, MLS_NF_CARRY | MLS_NF_HARD, {use(a)});
  mls_node* f1 = new_gate(MLS_OP_AND, {use(carry), use(b)});
  mls_node* f2 = new_gate(MLS_OP_OR, {use(carry), use(c)});
  f1->carry_in = f2->carry_in = carry;
  mls_node* g = new_gate(MLS_OP_XOR, {use(f1), use(f2), use(a)});
  mls_merge_gates_sharing_carrys(g);
  ASSERT_EQ(g->term_count, 2);
  EXPECT_EQ(g->terms[0].node, a);
  mls_node* sub = g->terms[1].node;
  EXPECT_EQ(sub->carry_in, carry);
  EXPECT_EQ(sub->op, MLS_OP_XOR);
  EXPECT_EQ(sub->term_count, 2);
  // A gate whose fanins all belong to the chain stays whole.
  mls_node* whole = new_gate(MLS_OP_AND, {use(f1), use(f2)});
  mls_merge_gates_sharing_carrys(whole);
  EXPECT_EQ(whole->term_count, 2);
  EXPECT_EQ(whole->terms[0].node, f1);
}

TEST_F(Map, ARegisterWhoseLoadNeedsAFifthInputGetsItsDataCell) {
  for (bool load : {true, false}) {
    SCOPED_TRACE(load ? "aload in use" : "aload unused");
    mls_clean_up();
    open();
    std::vector<mls_node*> i;
    for (int k = 0; k < 6; ++k) i.push_back(new_input());
    mls_node* d = with_support(new_gate(MLS_OP_AND, {use(i[0]), use(i[1]), use(i[2]), use(i[3])}),
                               {i[0], i[1], i[2], i[3]});
    std::vector<mls_term> ports(MLS_REGISTER_SLOTS, mls_term{0, nullptr});
    ports[MLS_IN1] = use(d);
    ports[MLS_CLK] = use(i[4]);
    if (load) {
      ports[MLS_ADATA] = use(i[5]);
      ports[MLS_ALOAD] = use(i[0], true);
    }
    mls_node* r = new_dffe(ports);
    mls_decompose_node(r);
    if (load) {
      EXPECT_EQ(support_of(r), (std::set<mls_node*>{d}));
      EXPECT_NE(d->flags & MLS_NF_TMP2, 0u);
    } else {
      EXPECT_EQ(support_of(r), (std::set<mls_node*>{i[0], i[1], i[2], i[3]}));
    }
  }
}

TEST_F(Map, FaninsSharingSupportAreMarkedAndTheirOwnChainSortsLast) {
  open();
  mls_node* a = new_input();
  mls_node* b = new_input();
  mls_node* c = new_input();
  mls_node* x = with_support(new_gate(MLS_OP_AND, {use(a), use(b)}), {a, b});
  mls_node* y = with_support(new_gate(MLS_OP_OR, {use(b), use(c)}), {b, c});
  mls_node* z = with_support(new_gate(MLS_OP_OR, {use(c)}), {c});
  mls_node* g = new_gate(MLS_OP_AND, {use(x), use(y), use(a)});
  mls_set_shared_support_flags(g);
  EXPECT_NE(x->flags & MLS_NF_TMP1, 0u);
  EXPECT_NE(y->flags & MLS_NF_TMP1, 0u);
  EXPECT_NE(a->flags & MLS_NF_TMP1, 0u);  // hard, and a support member of x
  (void)z;
  // y on the gate's carry chain moves behind the others.
  mls_node* carry = new_node(DBRT_CARRY, MLS_OP_NONE, MLS_NF_CARRY | MLS_NF_HARD, {use(c)});
  g->carry_in = y->carry_in = carry;
  mls_node* first = g->terms[1].node;
  ASSERT_EQ(first, y);
  mls_sort_terms_by_slack(g);
  EXPECT_EQ(g->terms[2].node, y);
  EXPECT_LT(y->lut_sort_metric, x->lut_sort_metric - 90000000);
}

// --- Covering ---------------------------------------------------------------------------------------

TEST_F(Map, APinsCoverIsItsFanin) {
  const std::int32_t a = in("a"), b = in("b"), c = in("c"), d = in("d");
  const std::int32_t g = make_gate(DBRT_XOR, {make_gate(DBRT_AND2, {a, b}), make_gate(DBRT_OR2, {c, d})});
  mls_test::make_output(g, "y");
  prepare();
  mls_lut_technology_mapping();
  expect_mapped();
  mls_node* y = mls_test::nodes_of_type(DBRT_OUTPUT).at(0);
  ASSERT_EQ(y->support.count, 1);
  EXPECT_EQ(y->support.nodes[0], y->terms[0].node);
}

TEST_F(Map, ARegisterWithClockEnableAndLoadHasTwoCoverInputs) {
  open();
  std::vector<mls_node*> i;
  for (int k = 0; k < 8; ++k) i.push_back(new_input());
  mls_node* p = new_gate(MLS_OP_AND, {use(i[0]), use(i[1])});
  mls_node* q = new_gate(MLS_OP_OR, {use(i[2]), use(i[3])});
  mls_node* data = new_gate(MLS_OP_XOR, {use(p), use(q)});
  std::vector<mls_term> ports(MLS_REGISTER_SLOTS, mls_term{0, nullptr});
  ports[MLS_IN1] = use(data);
  ports[MLS_CLK] = use(i[4]);
  ports[MLS_CLKEN] = use(i[5]);
  ports[MLS_ADATA] = use(i[6]);
  ports[MLS_ALOAD] = use(i[7], true);
  mls_node* r = new_dffe(ports);
  new_output(r);
  mls_reset_area_and_delay_costs();
  mls_find_lut_support(r, 0);
  // Absorbing the XOR would take four inputs: the cover is the data node,
  // followed by the clock enable and the load data.
  ASSERT_EQ(r->support.count, 3);
  EXPECT_EQ(r->support.nodes[0], data);
  EXPECT_EQ(r->support.nodes[1], i[5]);
  EXPECT_EQ(r->support.nodes[2], i[6]);
  for (mls_node* n : {p, q, i[5], i[6]}) EXPECT_EQ(n->flags & (MLS_NF_TMP1 | MLS_NF_MARK1), 0u);
}

// A latch built from logic whose data needs three inputs: l = !en & l #
// (en & i1) & !x, where en & i1 is a cell of its own (other logic reads
// it).  The hold term !en & l is covered in the loop's own cell
// beside the enable: as a cell of its own it would be a second path from
// the enable into the loop, and when the enable fell the set term could
// drop before the hold term rose, losing the latch's value.  Either order
// of the loop's terms: with the set term tried first, a cover that
// absorbs it has no room left for the hold term.  The same where the hold
// term reads the loop through a buffer.  A hold term that no cover may
// take (a fixed node) is an input of the loop's cell instead, never a
// loop left without a cover.
TEST_F(Map, ALatchsHoldTermStaysInItsLoopsCell) {
  struct Case {
    const char* name;
    bool hold_first;
    bool hold_fixed;
    bool through_buffer;
  };
  for (const Case& c : {Case{"hold term first", true, false, false}, Case{"set term first", false, false, false},
                        Case{"loop through a buffer", false, false, true},
                        Case{"hold term fixed", false, true, false}}) {
    SCOPED_TRACE(c.name);
    open();
    mls_node* en = new_input();
    mls_node* i1 = new_input();
    mls_node* p = new_input();
    mls_node* r = new_input();
    mls_node* l = new_gate(MLS_OP_OR, {use(p), use(r)});  // its terms are the loop's, set below
    mls_node* fed_back = c.through_buffer ? new_gate(MLS_OP_NONE, {use(l)}) : l;
    mls_node* hold = new_gate(MLS_OP_AND, {use(en, true), use(fed_back)});
    mls_node* gate = new_gate(MLS_OP_AND, {use(en), use(i1)});
    mls_node* x = new_gate(MLS_OP_XOR, {use(p), use(r)});
    mls_node* set = new_gate(MLS_OP_AND, {use(gate), use(x, true)});
    --p->fanout;
    --r->fanout;
    l->terms[c.hold_first ? 0 : 1] = use(hold);
    l->terms[c.hold_first ? 1 : 0] = use(set);
    ++hold->fanout;
    ++set->fanout;
    new_output(l);
    new_output(gate);
    mls_remove_comb_feedback();
    ASSERT_NE(l->flags & MLS_NF_BOUNDARY, 0u);  // the loop is cut at its head
    mls_clear_all_node_flags(MLS_NF_TMP1);
    gate->flags |= MLS_NF_HARD;
    if (c.hold_fixed) hold->flags |= MLS_NF_FIXED;
    mls_reset_area_and_delay_costs();
    // A cell for x or the set term is slow: the fastest cover reads p and r
    // itself, and takes the enable apart into the hold term's cell.
    x->delay_cost = set->delay_cost = 100000;
    mls_find_lut_support(l, 0);
    const std::set<mls_node*> cover = support_of(l);
    EXPECT_LE(cover.size(), 4u);
    EXPECT_EQ(cover.count(hold), c.hold_fixed ? 1u : 0u);
    if (c.hold_fixed) continue;
    EXPECT_EQ(cover.count(en), 1u);
    EXPECT_EQ(cover.count(l) + (fed_back != l ? cover.count(fed_back) : 0u), 1u);
  }
}

TEST_F(Map, DelayWeightsStartByOptimizeSettingAndGrowWithNegativeSlack) {
  open();
  mls_node* a = new_input();
  mls_node* g = new_gate(MLS_OP_AND, {use(a), use(a, true)});
  new_output(g);
  for (int optimize : {5, 10}) {
    cmp_get_options()->optimize_for_speed = optimize;
    mls_reset_area_and_delay_costs();
    EXPECT_EQ(g->dc_cost, optimize == 10 ? 4500 : 1);
    EXPECT_EQ(g->ac_cost, 1000 + 1000 / g->fanout);
  }
  cmp_get_options()->optimize_for_speed = 5;
  mls_reset_area_and_delay_costs();
  // A requirement no path meets: every node with negative slack gains one
  // step, the others keep their weight.
  g->tpd = 1;
  const int negative = mls_recalculate_costs();
  int seen = 0;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    EXPECT_EQ(n->dc_cost, n->slack < 0 ? 1 + 1500 : 1) << n->id;
    seen += n->slack < 0;
  }
  EXPECT_EQ(negative, seen > 0 ? 1 : 0);
  EXPECT_GT(seen, 0);
}

// Covering recalculates its costs once before its passes and once after
// each.  Before the first pass no node is a cell yet and no path has a
// delay; from then on the gate's cell misses the requirement after every
// pass: four steps, one per pass, so the fourth pass ran.  A network
// without negative slack keeps its weights.
TEST_F(Map, AFourthPassRunsOnlyWithNegativeSlack) {
  for (bool tight : {true, false}) {
    SCOPED_TRACE(tight ? "impossible requirement" : "no requirement");
    mls_clean_up();
    open();
    mls_node* a = new_input();
    mls_node* b = new_input();
    mls_node* g = new_gate(MLS_OP_XOR, {use(a), use(b)});
    mls_node* o = new_output(g);
    if (tight) o->tpd = 1;
    mls_lut_technology_mapping();
    if (tight) {
      ASSERT_LT(g->slack, 0);
      EXPECT_EQ(g->dc_cost, 1 + 4 * 1500);
    } else {
      EXPECT_EQ(g->dc_cost, 1);
    }
  }
}

TEST_F(Map, AnInvertedOrHeadsACascadeAndBusyInputsAreRefused) {
  open();
  mls_node* a = new_input();
  mls_node* b = new_input();
  mls_node* o = new_gate(MLS_OP_OR, {use(a), use(b)});
  mls_node* root = new_node(DBRT_WIRE, MLS_OP_NONE, 0, {use(o, true)});
  find_lut_recurse.root = root;
  EXPECT_EQ(mls_node_can_be_cascade_root(root), 0);  // its cascade_chain option is not on
  mls_set_option(root, GE_AT_CASCADE_CHAIN, MLS_OPTION_ON);
  EXPECT_EQ(mls_node_can_be_cascade_root(root), 1);
  EXPECT_EQ(find_lut_recurse.chain_op, MLS_OP_OR);
  EXPECT_EQ(root->lut_flags & MLS_LF_ROOT_INVERTED, 0u);  // the term's inversion and the OR's cancel
  root->lut_flags |= MLS_LF_CASCADE_ROOT_OK;
  find_lut_recurse.chain_depth = 0;
  mls_node* c = new_gate(MLS_OP_AND, {use(a), use(b)});
  mls_node* user = new_gate(MLS_OP_AND, {use(c), use(a)});
  ASSERT_EQ(c->fanout, 1);
  EXPECT_EQ(mls_node_can_be_cascade_in(root, c), 1);
  new_gate(MLS_OP_OR, {use(c), use(b)});  // a second use
  EXPECT_EQ(mls_node_can_be_cascade_in(root, c), 0);
  (void)user;
  // Chain length 2 with one cell above the root: a candidate one deep is refused.
  mls_node* d = new_gate(MLS_OP_AND, {use(a), use(b, true)});
  new_gate(MLS_OP_OR, {use(d), use(a)});
  d->cascade_depth = 1;
  EXPECT_EQ(mls_node_can_be_cascade_in(root, d), 1);
  find_lut_recurse.chain_depth = 1;
  EXPECT_EQ(mls_node_can_be_cascade_in(root, d), 0);
}

// A latch built from logic is a loop: q = l, l = hold # set, hold =
// !en & q.  A cell of that loop that holds its node's complement powers up
// with the loop at 1 where the design's latch powers up at 0, so no node of
// the loop heads a chain that computes its complement (an OR as an inverted
// AND chain) or joins a chain inverted; off the loop, or with the loop cut
// by a register, or in true polarity, the chain is taken.
TEST_F(Map, ANodeOfALatchsLoopIsNeverChainedAsItsComplement) {
  enum class Feedback { Macrocell, Register, None };
  struct Case {
    const char* name;
    Feedback feedback;
    bool link_inverted;  // the hold term joins l's chain inverted
    int root_ok;         // l heads a chain: it is an OR, so its complement
    int link_ok;
  };
  for (const Case& c : {Case{"loop through a macrocell", Feedback::Macrocell, true, 0, 0},
                        Case{"loop, link in true polarity", Feedback::Macrocell, false, 0, 1},
                        Case{"loop cut by a register", Feedback::Register, true, 1, 1},
                        Case{"no loop", Feedback::None, true, 1, 1}}) {
    SCOPED_TRACE(c.name);
    mls_clean_up();
    open();
    mls_node* en = new_input();
    mls_node* d = new_input();
    mls_node* other = new_input();
    mls_node* l = new_gate(MLS_OP_OR, {use(d), use(en)});  // its terms are the loop's, set below
    mls_node* q = other;
    if (c.feedback == Feedback::Macrocell) q = new_node(DBRT_MCELL, MLS_OP_NONE, 0, {use(l)});
    if (c.feedback == Feedback::Register) q = new_dffe({use(l), {0, nullptr}, use(other)});
    mls_node* hold = new_gate(MLS_OP_AND, {use(en, true), use(q)});
    mls_node* set = new_gate(MLS_OP_AND, {use(en), use(d)});
    --d->fanout;
    --en->fanout;
    l->terms[0] = use(hold);
    l->terms[1] = use(set);
    ++hold->fanout;
    ++set->fanout;
    new_output(q == other ? l : q);
    mls_set_option(l, GE_AT_CASCADE_CHAIN, MLS_OPTION_ON);
    find_lut_recurse.root = l;
    find_lut_recurse.chain_depth = 0;
    EXPECT_EQ(mls_node_can_be_cascade_root(l), c.root_ok);
    EXPECT_NE(l->lut_flags & MLS_LF_ROOT_INVERTED, 0u);
    // The hold term as the link of a root in true polarity.
    l->lut_flags = MLS_LF_CASCADE_ROOT_OK;
    ASSERT_EQ(hold->fanout, 1);
    if (c.link_inverted) hold->lut_flags |= MLS_LF_TERM_INVERTED;
    EXPECT_EQ(mls_node_can_be_cascade_in(l, hold), c.link_ok);
  }
}

TEST_F(Map, SupportsOfNonModulesModuleFanoutAndUnusedSupport) {
  open();
  std::vector<mls_node*> m;
  for (int k = 0; k < 5; ++k) m.push_back(new_input());
  // A non-module reading five modules, or a cascade module, has no support.
  mls_node* wide = new_gate(
      MLS_OP_AND, {use(new_gate(MLS_OP_AND, {use(m[0]), use(m[1]), use(m[2])})), use(m[3]), use(m[4])});
  mls_node* narrow = new_gate(MLS_OP_OR, {use(m[0]), use(m[1])});
  mls_node* casc = new_gate(MLS_OP_OR, {use(m[2]), use(m[3])});
  m[3]->flags |= MLS_NF_CASCADE;
  mls_get_all_trivial_supports();
  EXPECT_EQ(wide->support.count, 0);
  EXPECT_EQ(support_of(narrow), (std::set<mls_node*>{m[0], m[1]}));
  EXPECT_EQ(casc->support.count, 0);
  m[3]->flags &= ~MLS_NF_CASCADE;

  // A module reads an inner node that is not a module yet: clearing unused
  // support makes it a soft module.
  mls_node* inner = new_gate(MLS_OP_XOR, {use(m[0]), use(m[1])});
  mls_node* top = with_support(new_gate(MLS_OP_AND, {use(inner), use(m[2])}), {inner, m[2], m[4]});
  top->flags |= MLS_NF_SOFT;
  with_support(new_output(top), {top});
  mls_clear_all_unused_support(0);
  EXPECT_NE(inner->flags & MLS_NF_SOFT, 0u);
  EXPECT_EQ(support_of(top), (std::set<mls_node*>{inner, m[2]}));  // m[4] is not read
  EXPECT_EQ(top->support_count, 2);

  // A soft module that no pin reaches fails the consistency check.
  mls_compute_module_fanout();
  mls_node* lost = with_support(new_gate(MLS_OP_AND, {use(m[3]), use(m[4])}), {m[3], m[4]});
  lost->flags |= MLS_NF_SOFT;
  EXPECT_FALSE(ends_normally([] { mls_check_module_fanout(); }));
}

// A braid: each level an XOR and an AND of the level below, both read
// twice, so that every pair of candidate sets of the two fanins reaches the
// same few unions again and again.
std::pair<mls_node*, mls_node*> braid(int levels) {
  mls_node* x = new_input();
  mls_node* y = new_input();
  for (int k = 0; k < levels; ++k) {
    mls_node* sum = new_gate(MLS_OP_XOR, {use(x), use(y)});
    mls_node* both = new_gate(MLS_OP_AND, {use(x), use(y, k % 2 == 1)});
    x = sum;
    y = both;
  }
  return {x, y};
}

// A node's candidate list names each set of nodes once, however many pairs
// of its fanins' sets give it; repeated sets made the lists grow as a
// power of the depth, and a braid of a few levels filled the memory.
TEST_F(Map, CandidateSetsOfAReconvergentConeAreListedOnce) {
  for (int levels : {2, 3, 4}) {
    SCOPED_TRACE(levels);
    open();
    const auto [x, y] = braid(levels);
    new_output(x);
    new_output(y);
    mls_sort_by_dag_order();
    mls_clear_all_node_flags(MLS_NF_MARK | MLS_NF_DONE | MLS_NF_MARK1 | MLS_NF_MARK2);
    mls_find_all_supports_recurse(x);
    std::set<std::set<mls_node*>> seen;
    int listed = 0;
    for (const mls_support_set* s = x->support_list; s != nullptr; s = s->next) {
      ++listed;
      EXPECT_LE(s->count, 4);
      const std::set<mls_node*> nodes(s->nodes, s->nodes + s->count);
      EXPECT_EQ(nodes.size(), static_cast<std::size_t>(s->count));
      EXPECT_TRUE(seen.insert(nodes).second) << "a set listed twice";
    }
    EXPECT_GT(listed, 0);
    mls_delete_all_support_lists();
  }
}

TEST_F(Map, ADeepBraidMaps) {
  open();
  const auto [x, y] = braid(40);
  new_output(x);
  new_output(y);
  mls_sort_by_dag_order();
  EXPECT_TRUE(ends_normally([] { mls_lut_technology_mapping(); }));
  EXPECT_GT(four_input_modules(), 0);
}

// --- Deep networks ------------------------------------------------------------------------------------

// Long chains map without exhausting the program's stack: every walk over
// fanin cones keeps its own stack.
TEST_F(Map, AChainOfTwoHundredThousandGatesMaps) {
  open();
  std::vector<mls_node*> x;
  for (int k = 0; k < 16; ++k) x.push_back(new_input());
  mls_node* prev = x[0];
  for (int k = 1; k <= 200000; ++k)
    prev = new_gate(k % 2 ? MLS_OP_AND : MLS_OP_XOR, {use(prev), use(x[k % 16], k % 3 == 0)});
  new_output(prev);
  mls_sort_by_dag_order();
  EXPECT_TRUE(ends_normally([] { mls_lut_technology_mapping(); }));
  EXPECT_GT(four_input_modules(), 200000 / 3);
}

TEST_F(Map, AFourThousandBitRippleAdderMaps) {
  open();
  mls_node* carry = new_input();
  std::vector<mls_node*> sums;
  for (int k = 0; k < 4096; ++k) {
    mls_node* a = new_input();
    mls_node* b = new_input();
    mls_node* half = new_gate(MLS_OP_XOR, {use(a), use(b)});
    sums.push_back(new_output(new_gate(MLS_OP_XOR, {use(half), use(carry)})));
    carry = new_gate(MLS_OP_OR, {use(new_gate(MLS_OP_AND, {use(a), use(b)})),
                                 use(new_gate(MLS_OP_AND, {use(half), use(carry)}))});
  }
  new_output(carry);
  mls_sort_by_dag_order();
  EXPECT_TRUE(ends_normally([] { mls_lut_technology_mapping(); }));
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (mls_is_module(n)) {
      EXPECT_LE(n->support.count, 4);
    }
  for (mls_node* s : sums) EXPECT_EQ(s->support.count, 1);
}

}  // namespace
