// Shared expanders of product-term mapping: the kernels of user expanders
// (the check before fitting, the kernel's lists, the choice of the node to
// convert, a kernel that flattens to a constant), whole runs of designs
// with EXP primitives checked by the oracle and the limit checker, and the
// post-mapping optimisation: equal expanders merged, soft macrocells turned
// into expanders unless a register or tri-state reads them as a control.

#include <string>
#include <vector>

#include "database/db.h"
#include "mls/mls_pt.h"
#include "mls_testenv.h"

namespace {

using mls_test::new_gate;
using mls_test::new_input;
using mls_test::new_node;
using mls_test::use;

// A network of its own on a Ridge part, with the mapper's settings and
// scratch arrays, and the limits each test sets.
class PtExpanders : public mls_test::Run {
 protected:
  explicit PtExpanders(int family = mls_test::kRidge) : mls_test::Run(family) {}
  void start(int inputs, int expanders) {
    mls_test::make_output(mls_test::make_input("keep"), "keep");
    read_network();
    ASSERT_TRUE(mls_epld_init_global_vars());
    mls_max_inp_to_mc = inputs;
    mls_max_exp_in_mc = expanders;
    started_ = true;
  }
  void TearDown() override {
    if (started_) {
      mls_epld_clean_alloc_glb_var();
      mls_epld_clean_up();
    }
    mls_test::Run::TearDown();
  }
  // A user expander over the node (an AND of the terms when several).
  static mls_node* expander(std::vector<mls_term> terms, bool boundary = false) {
    mls_node* logic = new_gate(MLS_OP_AND, std::move(terms));
    return new_node(DBRT_EXP, MLS_OP_NONE, MLS_NF_EXPANDER | (boundary ? MLS_NF_BOUNDARY : 0u), {use(logic)});
  }
  static std::vector<mls_term> inputs(int n) {
    std::vector<mls_term> t;
    for (int k = 0; k < n; ++k) t.push_back(use(new_input()));
    return t;
  }
  static void check_all() {
    mls_init_all_node_aux_rank();
    mls_check_all_expanders();
  }
  bool started_ = false;
};

// --- The check before fitting ------------------------------------------------------------------------

TEST_F(PtExpanders, AKernelOverTheInputLimitIsConvertedBeforeFitting) {
  start(4, 2);
  struct Case {
    int inputs;
    bool boundary;
    bool stays;        // an expander still
    std::int32_t type;  // the record type it ends with
  };
  const std::vector<Case> cases = {
      {4, false, true, DBRT_EXP},     // at the limit
      {4, true, true, DBRT_EXP},
      {5, false, false, DBRT_SOFT},   // one over: soft
      {5, true, false, DBRT_MCELL},   // one over at a boundary: a true macrocell
  };
  std::vector<mls_node*> made;
  for (const Case& c : cases) made.push_back(expander(inputs(c.inputs), c.boundary));
  check_all();
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    const mls_node* e = made[k];
    EXPECT_EQ(mls_is_user_expander(e) != 0, cases[k].stays);
    EXPECT_EQ(e->db_type, cases[k].type);
    EXPECT_EQ((e->flags & MLS_NF_HARD) != 0, cases[k].type == DBRT_MCELL);
    EXPECT_EQ((e->flags & MLS_NF_SOFT) != 0, cases[k].type == DBRT_SOFT);
  }
}

TEST_F(PtExpanders, BoundaryExpandersAreCheckedFirstAndTheExpanderLimitCounts) {
  start(4, 2);
  // A boundary expander over five inputs becomes a macrocell first; the
  // expander reading it then has a kernel of two inputs.
  mls_node* boundary = expander(inputs(5), true);
  std::vector<mls_term> top_terms = inputs(1);
  top_terms.push_back(use(boundary));
  mls_node* top = expander(top_terms);
  // Three expanders in one kernel when the limit is two: the root goes.
  mls_node* e1 = expander(inputs(1));
  mls_node* e2 = expander(inputs(1));
  mls_node* root = expander({use(e1), use(e2)});
  check_all();
  EXPECT_EQ(boundary->db_type, DBRT_MCELL);
  EXPECT_TRUE(mls_is_user_expander(top));
  EXPECT_EQ(root->db_type, DBRT_SOFT);
  EXPECT_TRUE(mls_is_user_expander(e1));
  EXPECT_TRUE(mls_is_user_expander(e2));
}

TEST_F(PtExpanders, AKernelListsItsInputsAndExpandersInTermOrder) {
  start(8, 4);
  const std::vector<mls_term> in = inputs(3);
  mls_node* inner = expander({in[1], in[2]});
  mls_node* e = expander({in[0], use(inner)});
  // A hard logic node: the kernel is the expander alone, reading it.
  mls_node* hard = new_gate(MLS_OP_OR, {in[0], in[1]});
  hard->flags |= MLS_NF_HARD;
  mls_node* alone = new_node(DBRT_EXP, MLS_OP_NONE, MLS_NF_EXPANDER, {use(hard)});
  mls_init_all_node_aux_rank();
  auto lists = [](mls_node* x) {
    mls_mcell_resource* k = mls_alloc_mcell_resource();
    mls_get_spt_and_expander_list(x, k);
    std::vector<mls_node*> ins, exps;
    for (int i = 0; i < k->input_count; ++i) ins.push_back(k->inputs[i].node);
    for (int i = 0; i < k->expander_count; ++i) exps.push_back(k->expanders[i].node);
    mls_delete_mcell_resource(&k);
    return std::make_pair(ins, exps);
  };
  using V = std::vector<mls_node*>;
  EXPECT_EQ(lists(e), std::make_pair(V{in[0].node, in[1].node, in[2].node}, V{e, inner}));
  EXPECT_EQ(lists(alone), std::make_pair(V{hard}, V{alone}));
}

// --- Choosing the expander to convert ------------------------------------------------------------------

TEST_F(PtExpanders, TheNodeConvertedIsABoundaryExpanderFirstAndNeverAReducedOne) {
  start(8, 4);
  struct Case {
    const char* what;
    std::vector<std::uint32_t> flags;  // of the root, then the listed expanders
    int failing;                       // index into the list
    int chosen;
  };
  constexpr std::uint32_t B = MLS_NF_BOUNDARY, F = MLS_NF_DONE, R = MLS_NF_CARRY_REDUCED;
  const std::vector<Case> cases = {
      {"the failing boundary expander", {0, 0, B, B}, 2, 2},
      {"the first boundary expander, not the one failing", {0, 0, B, 0}, 3, 2},
      {"a fitted boundary expander is passed over", {0, B | F, 0}, 2, 2},
      {"no boundary: the failing expander", {0, 0, 0}, 1, 1},
      {"no boundary, the failing one fitted: the root", {0, 0, F}, 2, 0},
      {"a reduced boundary expander is never chosen", {0, B | R, B}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<mls_node*> list;
    for (const std::uint32_t f : c.flags) {
      list.push_back(expander(inputs(1)));
      list.back()->flags |= f;
    }
    std::vector<mls_term> terms;
    for (mls_node* x : list) terms.push_back(use(x));
    terms.push_back({MLS_TF_END, nullptr});
    mls_node* chosen = mls_select_module_from_expander_list(list[0], terms.data(), list[c.failing]);
    EXPECT_EQ(chosen, list[c.chosen]);
    EXPECT_FALSE(mls_is_user_expander(chosen));
    EXPECT_EQ(chosen->db_type, (chosen->flags & B) ? DBRT_MCELL : DBRT_SOFT);
  }
}

TEST_F(PtExpanders, AnExpanderThatIsNoProductTermConvertsABoundaryExpanderFirst) {
  start(8, 3);
  mls_node* a = new_input();
  mls_node* b = new_input();
  mls_node* c = new_input();
  // a XOR c is one product term only on two expanders of its own: with
  // three expanders a macrocell, the kernel's leave it no room.
  mls_node* boundary = expander({use(a), use(b)}, true);
  mls_node* x = new_node(DBRT_EXP, MLS_OP_NONE, MLS_NF_EXPANDER, {use(new_gate(MLS_OP_XOR, {use(a), use(c)}))});
  mls_node* e = expander({use(boundary), use(x), use(c)});
  mls_test::new_output(new_gate(MLS_OP_AND, {use(e), use(b)}));
  // The resources pre-mapping gives every node: a converted expander is
  // fitted as a macrocell of its own.
  mls_init_all_node_aux_rank();
  mls_set_required_fit_result_flags();
  mls_compute_all_nodes_resources();
  EXPECT_TRUE(ends_normally([&] { mls_fit_node(e, mls_max_inp_to_mc, nullptr); }));
  // The XOR failed, yet the boundary expander was converted first (a true
  // macrocell); the XOR, failing again, went next (soft), and the root
  // stays an expander, fitted.
  EXPECT_EQ(boundary->db_type, DBRT_MCELL);
  EXPECT_NE(boundary->flags & MLS_NF_HARD, 0u);
  EXPECT_EQ(x->db_type, DBRT_SOFT);
  EXPECT_NE(x->flags & MLS_NF_SOFT, 0u);
  // Each was fitted as a macrocell of its own: a root, mapped as one.
  EXPECT_NE(boundary->flags & MLS_NF_MARK1, 0u);
  EXPECT_NE(x->flags & MLS_NF_MARK1, 0u);
  EXPECT_TRUE(mls_is_user_expander(e));
  EXPECT_NE(e->fit_record, nullptr);
}

// A one-input node reads a fanin already fitted, in the polarity the node
// cannot take, for a user that has since gone (as a register reduced while
// it is fitted leaves its data XOR's fanin): the node gets a copy of the
// fanin of its own, fitted for it, as it does when the fanin is shared.
TEST_F(PtExpanders, ANodeWhoseFaninWasFittedForAUserSinceGoneGetsACopyOfItsOwn) {
  start(8, 4);
  mls_node* a = new_input();
  mls_node* b = new_input();
  mls_node* f = new_gate(MLS_OP_OR, {use(a), use(b)});
  mls_node* gone = new_gate(MLS_OP_OR, {use(f)});
  mls_node* node = new_gate(MLS_OP_OR, {use(f, true)});
  node->flags |= MLS_NF_HARD | MLS_NF_CASCADE;
  mls_test::new_output(node);
  mls_init_all_node_aux_rank();
  mls_compute_all_nodes_resources();
  f->flags |= MLS_NF_CASCADE;  // the true polarity, for the first user
  ASSERT_TRUE(ends_normally([&] { mls_fit_node(f, mls_max_inp_to_mc, nullptr); }));
  ASSERT_NE(f->fit_record, nullptr);
  mls_replace_term_node(&gone->terms[0], nullptr);
  ASSERT_EQ(f->fanout, 1);
  EXPECT_TRUE(ends_normally([&] { mls_fit_node(node, mls_max_inp_to_mc, nullptr); }));
  EXPECT_NE(node->fit_record, nullptr);
  const mls_node* copy = node->terms[0].node;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, f);
  EXPECT_NE(copy->fit_record, nullptr);
}

// A register's data input read through a single-input chain that closes on
// itself (a buffer and a one-input AND, neither hard: a loop through an
// expander whose cut the expander check took back): the limits are set
// once round the loop and the walk ends.
TEST_F(PtExpanders, ASingleInputChainClosingOnItselfIsLimitedOnceRound) {
  start(8, 4);
  mls_node* a = new_input();
  mls_node* gate = new_gate(MLS_OP_AND, {use(a)});
  mls_node* buffer = new_node(DBRT_SOFT, MLS_OP_BUFFER, 0, {use(gate)});
  gate->terms[0] = use(buffer);
  ++buffer->fanout;
  --a->fanout;
  mls_node* reg = mls_test::new_dffe({use(gate), {MLS_TF_INVERT, nullptr}, use(new_input())});
  mls_test::new_output(reg);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) mls_init_node_resources(n);
  mls_compute_dff_fanins_resources(reg);
  int in1 = 0, in2 = 0;
  mls_get_IN1_IN2_pterm_counts_for_dff(reg, &in1, &in2);
  for (const mls_node* n : {gate, buffer}) EXPECT_LE(n->work_count3, in1);
}

TEST_F(PtExpanders, AnExpanderWhoseLogicFlattensToAConstantIsReduced) {
  start(8, 4);
  mls_node* a = new_input();
  mls_node* e = expander({use(a), use(a, true)});
  mls_node* user = new_gate(MLS_OP_AND, {use(e)});
  mls_test::new_output(user);
  mls_init_all_node_aux_rank();
  mls_mcell_resource* k = mls_alloc_mcell_resource();
  mls_get_spt_and_expander_list(e, k);
  EXPECT_EQ(mls_fit_all_expanders_in_kernel(k), e);
  mls_delete_mcell_resource(&k);
  EXPECT_NE(e->flags & MLS_NF_CARRY_REDUCED, 0u);
  EXPECT_TRUE(mls_is_gnd(e->terms[0]));
  EXPECT_TRUE(mls_is_gnd(e->new_term));
  // The logic node a·¬a is deleted.
  int left = 0;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    left += n->op == MLS_OP_AND && n->term_count == 2 && n->terms[0].node == a && n->terms[1].node == a ? 1 : 0;
  EXPECT_EQ(left, 0);
}

TEST_F(PtExpanders, AReducedExpanderIsNotConvertedAndTheKernelFitsWithoutIt) {
  start(8, 4);
  mls_node* a = new_input();
  mls_node* x = new_input();
  // e_c's logic is a·¬a: it reduces to a constant while e's kernel is
  // fitted, and e then fits as the product term of x alone.
  mls_node* constant = expander({use(a), use(a, true)});
  mls_node* e_logic = new_gate(MLS_OP_OR, {use(x), use(constant)});
  mls_node* e = new_node(DBRT_EXP, MLS_OP_NONE, MLS_NF_EXPANDER, {use(e_logic)});
  mls_test::new_output(new_gate(MLS_OP_AND, {use(e), use(a)}));
  mls_init_all_node_aux_rank();
  EXPECT_TRUE(ends_normally([&] { mls_fit_node(e, mls_max_inp_to_mc, nullptr); }));
  EXPECT_TRUE(mls_is_user_expander(e));
  EXPECT_NE(e->flags & MLS_NF_DONE, 0u);
  EXPECT_NE(e->fit_record, nullptr);
  // The reduced expander went into its user and was freed: no macrocell
  // was made of it, and e is the one EXP left.
  int exps = 0;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    EXPECT_NE(n->db_type, DBRT_SOFT);
    EXPECT_NE(n->db_type, DBRT_MCELL);
    exps += n->db_type == DBRT_EXP ? 1 : 0;
  }
  EXPECT_EQ(exps, 1);
  EXPECT_EQ(e_logic->term_count, 1);
  EXPECT_EQ(e_logic->terms[0].node, x);
}

// A buffer inside the kernel reads a reduced node that another node reads
// too: the buffer takes the replacement, and the reduced node stays for its
// other reader (it was an internal error to find it still read).
TEST_F(PtExpanders, ABufferOfAReducedNodeReadElsewhereTakesTheReplacement) {
  start(8, 4);
  mls_node* x = new_input();
  mls_node* reduced = new_gate(MLS_OP_AND, {use(x), use(x, true)});
  reduced->flags |= MLS_NF_CARRY_REDUCED;
  reduced->new_term = {MLS_TF_INVERT, nullptr};  // GND
  mls_node* buffer = new_node(DBRT_GLOBAL, MLS_OP_BUFFER, 0, {use(reduced)});
  mls_node* logic = new_gate(MLS_OP_OR, {use(x), use(buffer)});
  mls_node* e = new_node(DBRT_EXP, MLS_OP_NONE, MLS_NF_EXPANDER, {use(logic)});
  mls_node* other = new_gate(MLS_OP_AND, {use(reduced), use(x)});
  mls_test::new_output(other);
  mls_test::new_output(new_gate(MLS_OP_AND, {use(e), use(x)}));
  const mls_term inputs[] = {use(x), {MLS_TF_END, nullptr}};
  mls_init_all_node_aux_rank();
  ASSERT_TRUE(ends_normally([&] { mls_check_reduction_in_kernel(e, inputs); }));
  ASSERT_EQ(logic->term_count, 1);
  EXPECT_EQ(logic->terms[0].node, x);
  EXPECT_EQ(other->terms[0].node, reduced);
  EXPECT_EQ(reduced->fanout, 1);
}

// --- Expanders that pre-mapping makes macrocells ---------------------------------------------------------

TEST_F(PtExpanders, AnExpanderFeedingARegisterInputThatTakesNoLogicBecomesAMacrocell) {
  start(8, 4);
  struct Case {
    const char* what;
    std::int16_t clock_mask_a, clock_pterms;  // of the device's clock row
    bool macrocell;                           // the expander becomes a hard macrocell
  };
  const std::vector<Case> cases = {
      {"a clock fed by logic: the expander stays, behind a buffer", 0x1, 1, false},
      {"a clock fed by no logic: the expander is the clock's macrocell", 0x0, 1, true},
      {"a clock with no product term: the same", 0x1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mls_test::ScopedPorts ports;
    ports.row(MLS_CLK).w[0] = c.clock_pterms;
    ports.row(MLS_CLK).w[4] = c.clock_mask_a;
    mls_node* e = expander(inputs(2));
    mls_node* reg = mls_test::new_dffe({use(new_input()), {MLS_TF_INVERT, nullptr}, use(e)});
    mls_test::new_output(reg);
    mls_set_required_fit_result_flags();
    EXPECT_EQ(mls_is_user_expander(e) == 0, c.macrocell);
    EXPECT_EQ(e->db_type, c.macrocell ? DBRT_MCELL : DBRT_EXP);
    EXPECT_EQ((e->flags & MLS_NF_HARD) != 0, c.macrocell);
    // A macrocell is read by the clock itself; an expander through an OR
    // buffer of its own.
    const mls_node* clock = reg->terms[MLS_CLK].node;
    EXPECT_EQ(clock == e, c.macrocell);
    if (!c.macrocell) {
      ASSERT_NE(clock, nullptr);
      EXPECT_EQ(clock->op, MLS_OP_OR);
      ASSERT_EQ(clock->term_count, 1);
      EXPECT_EQ(clock->terms[0].node, e);
    }
  }
}

TEST_F(PtExpanders, AKernelThatGrowsWhenPreMappingMakesItsExpanderAMacrocellIsCheckedAgain) {
  start(4, 4);
  mls_test::ScopedPorts ports;
  ports.row(MLS_CLK).w[4] = 0;  // the clock takes no logic
  const std::vector<mls_term> in = inputs(4);
  // x's inputs are read by e's logic too: as a macrocell, x is one input
  // more in e's kernel, which then holds five.
  mls_node* x = expander({in[0], in[1]});
  mls_node* e = expander({use(x), in[0], in[1], in[2], in[3]});
  mls_test::new_output(new_gate(MLS_OP_AND, {use(e), use(new_input())}));
  mls_node* reg = mls_test::new_dffe({use(new_input()), {MLS_TF_INVERT, nullptr}, use(x)});
  mls_test::new_output(reg);
  check_all();
  EXPECT_TRUE(mls_is_user_expander(e));
  mls_set_required_fit_result_flags();
  mls_compute_all_nodes_resources();
  EXPECT_EQ(x->db_type, DBRT_MCELL);
  mls_clear_all_node_flags(MLS_NF_DONE);
  EXPECT_TRUE(ends_normally([&] { mls_fit_node(e, mls_max_inp_to_mc, nullptr); }));
  // Five inputs: e is a soft macrocell now, fitted.
  EXPECT_FALSE(mls_is_user_expander(e));
  EXPECT_EQ(e->db_type, DBRT_SOFT);
  EXPECT_NE(e->fit_record, nullptr);
}

TEST_F(PtExpanders, AnInternalErrorWhileAKernelIsFittedLeavesNoBlockHeld) {
  start(8, 4);
  // A hard expander without a fit record as the logic of another: reading
  // it by its trivial fanin is an internal error, raised after the kernel's
  // resource and the reader's fit record were made.
  mls_node* hard = expander(inputs(2));
  hard->flags |= MLS_NF_HARD;
  mls_node* e = new_node(DBRT_EXP, MLS_OP_NONE, MLS_NF_EXPANDER, {use(hard)});
  mls_test::new_output(new_gate(MLS_OP_AND, {use(e), use(new_input())}));
  mls_init_all_node_aux_rank();
  EXPECT_FALSE(ends_normally([&] { mls_fit_node(e, mls_max_inp_to_mc, nullptr); }));
  EXPECT_EQ(count(MLS_I_INTERNAL), 1);
  // The internal error cleaned the run up: nothing of it is held.
  started_ = false;
  EXPECT_EQ(mls_node_list, nullptr);
  EXPECT_EQ(mls_num_allocs, 0);
  EXPECT_EQ(mls_total_mem, 0);
}

// --- Whole runs ---------------------------------------------------------------------------------------

struct PtexpDesign {
  const char* name;
  int family;
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const PtexpDesign& d, std::ostream* out) { *out << d.name; }

class PtExpanderRuns : public mls_test::Run, public ::testing::WithParamInterface<PtexpDesign> {
 protected:
  PtExpanderRuns() : mls_test::Run(GetParam().family) {}
  // Whether the EXP record was written as a shared expander with its
  // product term.
  static bool kept_as_expander(std::int32_t exp) {
    for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_RDF)) != 0;) {
      const db_rdf* r = db_rec<db_rdf>(id);
      if (r->reg_id == exp && (r->more_bits & DB_RDF_EXP)) return r->expander != 0;
    }
    return false;
  }
};

TEST_P(PtExpanderRuns, UserExpandersStaySharedExpandersUnlessTheirKernelIsTooLarge) {
  using ls_test::make_gate;
  using mls_test::make_input;
  using mls_test::make_output;
  std::vector<std::int32_t> in;
  for (int k = 0; k < 8; ++k) in.push_back(make_input("i" + std::to_string(k)));
  auto or_of_ands = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return make_gate(DBRT_OR2, {make_gate(DBRT_AND2, {a, b}), make_gate(DBRT_AND2, {c, d})});
  };
  // Two expanders shared by two sums, one read through the other.
  const std::int32_t e1 = make_gate(DBRT_EXP, {make_gate(DBRT_AND3, {in[0], in[1], -in[2]})});
  const std::int32_t e2 = make_gate(DBRT_EXP, {make_gate(DBRT_AND2, {in[2], in[3]})});
  const std::int32_t e3 = make_gate(DBRT_EXP, {make_gate(DBRT_AND2, {e2, in[4]})});
  make_output(or_of_ands(e1, in[5], e3, in[6]), "y1");
  make_output(make_gate(DBRT_OR2, {make_gate(DBRT_AND2, {e1, in[6]}), -in[7]}), "y2");
  // An XOR is no single product term in either polarity: it becomes a
  // macrocell, and the expander reading it stays one.
  const std::int32_t x = make_gate(DBRT_EXP, {make_gate(DBRT_XOR, {in[0], in[3]})});
  const std::int32_t over = make_gate(DBRT_EXP, {make_gate(DBRT_AND2, {x, in[1]})});
  make_output(or_of_ands(over, in[2], in[5], in[7]), "y3");
  // An expander over more inputs than a macrocell reads.
  std::vector<std::int32_t> wide;
  for (int g = 0; g < 4; ++g) {
    std::vector<std::int32_t> group;
    for (int k = 0; k < (g < 3 ? 12 : 4); ++k) group.push_back(make_input("w" + std::to_string(12 * g + k)));
    wide.push_back(make_gate(g < 3 ? DBRT_AND12 : DBRT_AND4, group));
  }
  const std::int32_t big = make_gate(DBRT_EXP, {make_gate(DBRT_AND4, wide)});
  make_output(or_of_ands(big, in[0], in[1], in[4]), "y4");

  mls_test::watch_steps({}, false, 31, 12);
  EXPECT_TRUE(run_stage()) << testing::PrintToString(messages());
  EXPECT_EQ(mls_number_of_errors_reported, 0);
  for (const std::string& f : mls_test::step_failures()) ADD_FAILURE() << f;
  ASSERT_NE(mls_test::read_model(), nullptr);
  EXPECT_EQ(mls_eval::compare(*mls_test::read_model(), *mls_eval::cell_model(mls_eval::free_storage()), 1024, 12),
            "");
  mls_test::stop_watching();
  EXPECT_TRUE(kept_as_expander(e1));
  EXPECT_TRUE(kept_as_expander(e2));
  EXPECT_TRUE(kept_as_expander(e3));
  EXPECT_FALSE(kept_as_expander(x));
  EXPECT_TRUE(kept_as_expander(over));
  EXPECT_FALSE(kept_as_expander(big));
}

INSTANTIATE_TEST_SUITE_P(Parts, PtExpanderRuns,
                         ::testing::Values(PtexpDesign{"ridge", mls_test::kRidge},
                                           PtexpDesign{"slate", mls_test::kSlate}),
                         [](const ::testing::TestParamInfo<PtexpDesign>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace

// --- Post-mapping optimisation ------------------------------------------------------------------------

namespace {

class PtPostMap : public PtExpanders {
 protected:
  // A soft macrocell output: a sum of the product terms given by their
  // literals.
  static mls_node* soft_sum(const std::vector<std::vector<mls_term>>& pterms) {
    std::vector<mls_term> terms;
    for (const auto& p : pterms) terms.push_back(use(new_gate(MLS_OP_AND, p)));
    mls_node* s = new_gate(MLS_OP_OR, terms);
    s->flags |= MLS_NF_SOFT | MLS_NF_MARK1 | MLS_NF_MARK2;
    return s;
  }
  // The fit record of a macrocell reading the inputs.
  static void give_fit(mls_node* n, const std::vector<mls_node*>& inputs) {
    mls_fit_record* r = mls_init_fit_record(mls_init_cost(1, 0, 1, 0), MLS_FF_SOP);
    r->use_resource = mls_new_use_resource(1, 0, nullptr);
    for (mls_node* i : inputs) mls_update_mc_resource(i, r->use_resource->mcell);
    n->fit_record = r;
  }
  static bool names(const mls_node* user, const mls_node* n) {
    for (int i = 0; i < user->term_count; ++i)
      if (user->terms[i].node == n) return true;
    return false;
  }
};

TEST_F(PtPostMap, EqualExpandersMergeIntoTheFirstInListOrder) {
  start(8, 4);
  mls_node* a = new_input();
  mls_node* b = new_input();
  std::vector<mls_node*> expanders;
  for (int k = 0; k < 3; ++k) expanders.push_back(new_node(0, MLS_OP_AND, MLS_NF_EXPANDER, {use(a), use(b, true)}));
  mls_node* other = new_node(0, MLS_OP_AND, MLS_NF_EXPANDER, {use(a, true), use(b, true)});
  std::vector<mls_node*> users;
  for (mls_node* e : expanders) users.push_back(new_gate(MLS_OP_AND, {use(e, true), use(b)}));
  users.push_back(new_gate(MLS_OP_AND, {use(other, true), use(a)}));
  for (mls_node* u : users) mls_test::new_output(soft_sum({{use(u)}}));
  mls_node* first = nullptr;
  for (mls_node* n = mls_node_list; n != nullptr && first == nullptr; n = n->next)
    if (n == expanders[0] || n == expanders[1] || n == expanders[2]) first = n;
  auto before = mls_eval::network_model();
  mls_find_duplicate_expanders();
  for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(names(users[k], first)) << k;
  EXPECT_EQ(first->fanout, 3);
  EXPECT_TRUE(names(users[3], other));  // a different product term stays
  int left = 0;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    for (mls_node* e : expanders) left += n == e ? 1 : 0;
  EXPECT_EQ(left, 1);  // the merged ones are freed
  mls_test::expect_same_logic(*before);
}

// A macrocell whose one product term is one literal would pass that
// literal to its users as an expander; an expander (whose output a product
// term reads complemented) cannot be passed so, and its macrocell stays.
TEST_F(PtPostMap, AMacrocellPassingOneExpanderLiteralStaysAMacrocell) {
  start(8, 4);
  mls_node* a = new_input();
  mls_node* b = new_input();
  mls_node* c = new_input();
  mls_node* e = expander({use(a), use(b)});
  mls_node* m = soft_sum({{use(e, true)}});
  mls_node* u = soft_sum({{use(m), use(c)}});
  mls_test::new_output(u);
  give_fit(m, {e});
  give_fit(u, {m, c});
  auto before = mls_eval::network_model();
  mls_post_map_optimization();
  mls_test::expect_same_logic(*before);
  EXPECT_TRUE(mls_is_module(m));
  EXPECT_TRUE(names(u->terms[0].node, m));
}

TEST_F(PtPostMap, AbsorbableMacrocellsBecomeExpandersButNeverARegisterControl) {
  start(8, 2);
  mls_node* a = new_input();
  mls_node* b = new_input();
  mls_node* c = new_input();
  mls_node* d = new_input();
  mls_node* clk = new_input();
  // One product term of two literals: merged into its user's product term.
  mls_node* m1 = soft_sum({{use(a), use(b)}});
  // Single literals: the complemented product ¬a·b, read inverted.
  mls_node* m2 = soft_sum({{use(a)}, {use(b, true)}});
  // A register's clock: stays a macrocell.
  mls_node* m3 = soft_sum({{use(c), use(d)}});
  mls_node* u = soft_sum({{use(m1), use(c)}, {use(m2), use(d)}});
  mls_node* r = mls_test::new_dffe({use(u), {0, nullptr}, use(m3)});
  r->flags |= MLS_NF_MARK1 | MLS_NF_MARK2;
  mls_test::new_output(r);
  mls_test::new_output(u);
  give_fit(m1, {a, b});
  give_fit(m2, {a, b});
  give_fit(m3, {c, d});
  give_fit(u, {m1, c, m2, d});
  give_fit(r, {u, m3, clk});
  auto before = mls_eval::network_model();
  const std::uint32_t m2_polarity = m2->flags & MLS_NF_ACTIVE_LOW;
  mls_post_map_optimization();
  mls_test::expect_same_logic(*before);
  EXPECT_EQ(m2->op, MLS_OP_AND);
  EXPECT_NE(m2->flags & MLS_NF_EXPANDER, 0u);
  EXPECT_NE((m2->flags & MLS_NF_ACTIVE_LOW), m2_polarity);
  EXPECT_TRUE(mls_is_module(m3));
  EXPECT_EQ(m3->op, MLS_OP_OR);
  EXPECT_EQ(r->terms[MLS_CLK].node, m3);
  // u reads m1's literals in its own product term and m2 inverted.
  const mls_node* p0 = u->terms[0].node;
  const mls_node* p1 = u->terms[1].node;
  const mls_node* with_m2 = names(p0, m2) ? p0 : p1;
  const mls_node* merged = with_m2 == p0 ? p1 : p0;
  EXPECT_EQ(merged->term_count, 3);
  for (const mls_node* lit : {a, b, c}) EXPECT_TRUE(names(merged, lit));
  for (int i = 0; i < with_m2->term_count; ++i) {
    if (with_m2->terms[i].node == m2) {
      EXPECT_TRUE(mls_is_inverted(with_m2->terms[i]));
    }
  }
  // u's macrocell took the two as expanders in place of inputs.
  const mls_mcell_resource* mc = u->fit_record->use_resource->mcell;
  EXPECT_EQ(mc->extra_expanders, 2);
  for (int i = 0; i < mc->input_count; ++i) {
    EXPECT_NE(mc->inputs[i].node, m1);
    EXPECT_NE(mc->inputs[i].node, m2);
  }
  EXPECT_EQ(mls_test::check_pterm_limits(), "");
}

// A macrocell passing one literal that a product term reads plain and a
// soft buffer reads complemented: as an expander its product term would
// pass the literal to the product term, but the buffer, no product term,
// would read a product term complemented, which no cell can: it stays a
// macrocell.
TEST_F(PtPostMap, AMacrocellABufferReadsComplementedStaysAMacrocell) {
  start(8, 2);
  mls_node* c = new_input();
  mls_node* d = new_input();
  mls_node* m = soft_sum({{use(c)}});
  mls_node* u = soft_sum({{use(m), use(d)}});
  mls_node* b = new_node(DBRT_SOFT, MLS_OP_BUFFER, MLS_NF_SOFT | MLS_NF_MARK1 | MLS_NF_MARK2, {use(m, true)});
  mls_test::new_output(u);
  mls_test::new_output(b);
  give_fit(m, {c});
  give_fit(u, {m, d});
  give_fit(b, {m});
  mls_post_map_optimization();
  EXPECT_TRUE(mls_is_module(m));
  EXPECT_EQ(b->terms[0].node, m);
  EXPECT_TRUE(mls_is_inverted(b->terms[0]));
}

// A macrocell of single literals made an expander (its own node becomes
// the product of their complements) that a register reads as its data as
// well: the sum made for the register is a mapped register input, as the
// macrocell was, not a sum without its marks (an internal error when the
// mapping is checked).
TEST_F(PtPostMap, TheSumMadeForARegisterReadingAConvertedMacrocellKeepsItsMarks) {
  start(8, 2);
  mls_node* a = new_input();
  mls_node* b = new_input();
  mls_node* d = new_input();
  mls_node* m = soft_sum({{use(a)}, {use(b, true)}});
  mls_node* u = soft_sum({{use(m), use(d)}});
  mls_node* r = mls_test::new_dffe({use(m), {MLS_TF_INVERT, nullptr}, use(d)});
  r->flags |= MLS_NF_MARK1 | MLS_NF_MARK2;
  mls_test::new_output(u);
  mls_test::new_output(r);
  give_fit(m, {a, b});
  give_fit(u, {m, d});
  give_fit(r, {m, d});
  ASSERT_TRUE(ends_normally([] { mls_post_map_optimization(); }));
  ASSERT_NE(m->flags & MLS_NF_EXPANDER, 0u);
  const mls_node* s = r->terms[MLS_IN1].node;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->op, MLS_OP_OR);
  EXPECT_NE(s->flags & MLS_NF_MARK2, 0u);
  EXPECT_FALSE(mls_is_inverted(r->terms[MLS_IN1]));
}

// Of two macrocells of one product term of two literals, the one that cuts
// a combinational loop stays a macrocell (an expander has no cell: the loop
// would lose its cut); the other is absorbed by its user.
TEST_F(PtPostMap, AMacrocellCuttingALoopNeverBecomesAnExpander) {
  start(8, 2);
  mls_node* a = new_input();
  mls_node* b = new_input();
  mls_node* c = new_input();
  mls_node* d = new_input();
  mls_node* plain = soft_sum({{use(a), use(b)}});
  mls_node* cut = soft_sum({{use(c), use(d)}});
  cut->flags |= MLS_NF_BOUNDARY;
  mls_node* u = soft_sum({{use(plain), use(c)}, {use(cut), use(a)}});
  mls_test::new_output(u);
  give_fit(plain, {a, b});
  give_fit(cut, {c, d});
  give_fit(u, {plain, c, cut, a});
  mls_post_map_optimization();
  EXPECT_TRUE(mls_is_module(cut));
  EXPECT_EQ(cut->op, MLS_OP_OR);
  bool reads_cut = false, reads_plain = false;
  for (int i = 0; i < u->term_count; ++i) {
    reads_cut = reads_cut || names(u->terms[i].node, cut);
    reads_plain = reads_plain || names(u->terms[i].node, plain);
  }
  EXPECT_TRUE(reads_cut);
  EXPECT_FALSE(reads_plain);
}

// The controls of a latch and of the other register types take a sum of
// their own or a macrocell output as a D flip-flop's do: a latch's enable
// and a T flip-flop's clear stay macrocells (a latch's enable made an
// expander left it reading a product term: internal error).
TEST_F(PtPostMap, ALatchEnableOrAnotherRegistersControlStaysAMacrocell) {
  start(8, 4);
  struct Case {
    const char* what;
    std::int32_t type;
    int slot;
  };
  for (const Case& c :
       {Case{"latch enable", DBRT_LATCH, MLS_CLK}, Case{"T flip-flop clear", DBRT_TFFE, MLS_CLR}}) {
    SCOPED_TRACE(c.what);
    mls_node* a = new_input();
    mls_node* b = new_input();
    mls_node* d = new_input();
    mls_node* control = soft_sum({{use(a), use(b)}});
    mls_node* data = soft_sum({{use(control), use(d)}});
    std::vector<mls_term> ports(MLS_REGISTER_SLOTS, mls_term{0, nullptr});
    ports[MLS_IN1] = use(data);
    ports[MLS_IN2] = {MLS_TF_INVERT, nullptr};
    if (c.type != DBRT_LATCH) ports[MLS_CLK] = use(new_input());
    ports[c.slot] = use(control);
    if (c.type == DBRT_LATCH) ports.resize(3);
    mls_node* r = new_node(c.type, MLS_OP_NONE,
                           MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_BOUNDARY | MLS_NF_MARK1 | MLS_NF_MARK2, ports);
    r->is_register = c.type != DBRT_LATCH ? 1 : 0;
    mls_test::new_output(r);
    mls_test::new_output(data);
    give_fit(control, {a, b});
    give_fit(data, {control, d});
    give_fit(r, {data, control});
  }
  mls_post_map_optimization();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->db_type != DBRT_LATCH && n->db_type != DBRT_TFFE) continue;
    const mls_node* control = n->terms[n->db_type == DBRT_LATCH ? MLS_CLK : MLS_CLR].node;
    EXPECT_TRUE(mls_is_module(control)) << n->db_type;
    EXPECT_EQ(control->op, MLS_OP_OR) << n->db_type;
  }
}

}  // namespace
