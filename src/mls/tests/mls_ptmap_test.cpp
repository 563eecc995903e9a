// Product-term mapping on small networks: register and latch reductions,
// the splits of an XOR node, a register feedback whose remainder is
// constant, pre-mapping's twins and register-input buffers, the errors of a
// node no macrocell can take, the orders post-mapping gives XOR and
// register inputs, the logic-cell bits and slots written back, and a
// shared expander's product term written once for all its users.

#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_pt.h"
#include "mls_testenv.h"

namespace {

using ls_test::make_gate;
using mls_test::make_input;
using mls_test::make_output;
using mls_test::node_of;

constexpr std::int32_t kVcc = DB_VCC_ID, kGnd = DB_GND_ID;

class PtMap : public mls_test::Run {
 protected:
  explicit PtMap(int family = mls_test::kRidge) : mls_test::Run(family) {}
  static db_rdf* cell(std::int32_t id) { return db_rec<db_rdf>(id); }
  static mls_node* gate(std::int32_t op, const std::vector<mls_term>& terms, std::uint32_t flags = 0) {
    mls_node* n = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    n->op = op;
    n->db_type = 0;
    n->flags |= flags;
    return n;
  }
  // The single factor of an equation of one one-factor product term.
  static std::int32_t only_factor(std::int32_t equation) {
    const std::int32_t pterm = db_tail<std::int32_t>(db_rec<db_db_equation>(equation))[0];
    return db_tail<std::int32_t>(db_rec<db_pterm>(pterm))[0];
  }
};

// --- Reductions -------------------------------------------------------------------------------------

TEST_F(PtMap, RegistersAndLatchesWithConstantControlsReduceWithTheirMessages) {
  const std::int32_t d = make_input("d"), clk = make_input("clk"), s = make_input("s");
  struct Case {
    std::vector<std::int32_t> sources;  // d, in2, clk, clr, pre
    int type;
    int reduced;
    msg_id message;
  };
  const std::vector<Case> cases = {
      {{d, 0, clk, kGnd, kVcc}, DBRT_DFFE, 1, MLS_W_REGISTER_GND},     // cleared for ever
      {{d, 0, clk, kGnd, kGnd}, DBRT_DFFE, 1, MLS_E_CLEAR_AND_PRESET},  // both for ever
      {{d, 0, clk, kVcc, kGnd}, DBRT_DFFE, 1, MLS_W_REGISTER_VCC},     // preset for ever
      {{kGnd, 0, clk, kVcc, kVcc}, DBRT_DFFE, 1, MLS_W_REGISTER_GND},  // data 0, nothing sets it
      {{d, 0, kVcc}, DBRT_LATCH, 0, MLS_W_LATCH_BUFFER},                // always transparent
      {{d, 0, kGnd}, DBRT_LATCH, 1, MLS_W_LATCH_GND},                   // never enabled
  };
  std::vector<std::int32_t> records;
  for (const Case& c : cases) {
    records.push_back(mls_test::make_register(c.type, c.sources));
    make_output(records.back(), "q" + std::to_string(records.size()));
  }
  // Cleared and preset by one signal: the register follows it.
  const std::int32_t follow = mls_test::make_register(DBRT_DFFE, {d, 0, clk, s, -s});
  make_output(follow, "qf");
  // Inverted by NOT-gate push-back, a register of data 0 powers up high and
  // stays a register: the design's was 0 until it loaded.
  const std::int32_t pushed = mls_test::make_register(DBRT_DFFE, {kGnd, 0, clk, kVcc, kVcc});
  make_output(pushed, "qp");
  read_network();
  mls_fixup_secondary_inputs_polarity();
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    mls_node* n = node_of(records[k]);
    messages().clear();
    n->new_term = {0, n};
    const int reduced = cases[k].type == DBRT_LATCH ? mls_epld_reduce_latch(n) : mls_epld_reduce_dff(n);
    EXPECT_EQ(reduced, cases[k].reduced);
    EXPECT_EQ(count(cases[k].message), 1);
  }
  EXPECT_TRUE(mls_is_gnd(node_of(records[0])->new_term));
  EXPECT_TRUE(mls_is_vcc(node_of(records[2])->new_term));
  EXPECT_EQ(node_of(records[4])->new_term.node, node_of(d));
  EXPECT_EQ(node_of(records[4])->db_type, DBRT_MCELL);
  EXPECT_EQ(node_of(records[4])->term_count, 1);
  mls_node* f = node_of(follow);
  f->new_term = {0, f};
  messages().clear();
  EXPECT_EQ(mls_epld_reduce_dff(f), 0);
  EXPECT_EQ(f->new_term.node, node_of(s));
  EXPECT_FALSE(mls_is_inverted(f->new_term));
  EXPECT_TRUE(messages().empty());
  mls_node* p = node_of(pushed);
  p->flags |= MLS_NF_ACTIVE_LOW;
  p->new_term = {0, p};
  EXPECT_EQ(mls_epld_reduce_dff(p), 0);
  EXPECT_EQ(p->new_term.node, p);
  EXPECT_TRUE(messages().empty());
}

// --- XOR splits and register feedback ---------------------------------------------------------------

TEST_F(PtMap, XorSplitsComeOnceEachWithTheFirstFaninInTheFirstGroup) {
  make_output(make_input("a"), "o");
  read_network();
  auto splits = [](int n) {
    std::vector<mls_term> terms(static_cast<std::size_t>(n), mls_term{0, nullptr});
    mls_node* x = gate(MLS_OP_XOR, terms);
    mls_node* a = gate(MLS_OP_XOR, terms);
    mls_node* b = gate(MLS_OP_XOR, terms);
    std::vector<std::vector<int>> out;
    int k = 0;
    std::vector<int> idx;
    while (mls_generate_new_partition(x, a, b, &k, &idx)) {
      out.emplace_back(idx.begin() + 1, idx.begin() + 1 + k);
      EXPECT_EQ(a->term_count, k);
      EXPECT_EQ(b->term_count, n - k);
    }
    return out;
  };
  using V = std::vector<std::vector<int>>;
  EXPECT_EQ(splits(2), (V{{0}}));
  EXPECT_EQ(splits(3), (V{{0}, {0, 1}, {0, 2}}));
  EXPECT_EQ(splits(4), (V{{0}, {0, 1}, {0, 1, 2}, {0, 1, 3}, {0, 2}, {0, 2, 3}, {0, 3}}));
}

TEST_F(PtMap, AFeedbackXorWithAConstantRemainderBecomesTheRegisterOutput) {
  const std::int32_t clk = make_input("clk");
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {clk, 0, clk});
  make_output(r, "q");
  read_network();
  ASSERT_TRUE(mls_epld_init_global_vars());
  mls_node* reg = node_of(r);
  for (const bool vcc : {true, false}) {
    SCOPED_TRACE(vcc);
    mls_node* x = gate(MLS_OP_XOR, {{vcc ? 0u : MLS_TF_INVERT, nullptr}, {0, reg}});
    mls_init_global_node(mls_fbk_sub_node);
    for (int i = 0; i < 2; ++i) mls_fbk_sub_node->terms[i] = x->terms[i];
    mls_fbk_sub_node->term_count = 2;
    mls_set_end(&mls_fbk_sub_node->terms[2]);
    const mls_term fbk{0, reg};
    std::int32_t bound = 100;
    mls_fit_record* fit = mls_fit_xor_with_fbk(x, MLS_RESULT_ANY, &fbk, mls_base_resrc_no_pt_alloc, &bound,
                                               mls_max_inp_to_mc, nullptr);
    mls_free_global_node(mls_fbk_sub_node);
    EXPECT_EQ(fit, nullptr);
    EXPECT_NE(x->flags & MLS_NF_CARRY_REDUCED, 0u);
    EXPECT_EQ(x->new_term.node, reg);
    EXPECT_EQ(mls_is_inverted(x->new_term), vcc);  // 1 XOR q is the inverted feedback
  }
  mls_epld_clean_alloc_glb_var();
  mls_epld_clean_up();
}

// --- Pre-mapping ------------------------------------------------------------------------------------

TEST_F(PtMap, ANodeUsedInBothPolaritiesGetsATwinAndSoftSourcesGetOneBufferPerPolarity) {
  const std::int32_t a = make_input("a"), b = make_input("b"), clk = make_input("clk");
  const std::int32_t g = make_gate(DBRT_AND2, {a, b});
  const std::int32_t h = make_gate(DBRT_OR2, {a, -b});
  const std::int32_t r1 = mls_test::make_register(DBRT_DFFE, {g, 0, clk});
  const std::int32_t r2 = mls_test::make_register(DBRT_DFFE, {-g, 0, clk});
  const std::int32_t r3 = mls_test::make_register(DBRT_DFFE, {h, 0, clk});
  const std::int32_t r5 = mls_test::make_register(DBRT_DFFE, {h, 0, clk});
  const std::int32_t r4 = mls_test::make_register(DBRT_DFFE, {-h, 0, clk});
  for (std::int32_t r : {r1, r2, r3, r5, r4}) make_output(r, "q" + std::to_string(r));
  read_network();
  mark_network();
  mls_node* soft = node_of(h);
  soft->flags |= MLS_NF_SOFT;
  mls_set_required_fit_result_flags();
  mls_node* twin = node_of(g)->inverted_twin;
  ASSERT_NE(twin, nullptr);
  EXPECT_NE(node_of(g)->flags & MLS_NF_CASCADE, 0u);
  EXPECT_NE(twin->flags & MLS_NF_REQ_RESULT, 0u);
  EXPECT_EQ(node_of(r2)->terms[0].node, twin);
  EXPECT_TRUE(mls_is_inverted(node_of(r2)->terms[0]));
  EXPECT_EQ(node_of(r1)->terms[0].node, node_of(g));
  mls_node* b3 = node_of(r3)->terms[0].node;
  mls_node* b4 = node_of(r4)->terms[0].node;
  EXPECT_NE(b3, soft);
  EXPECT_NE(b3, b4);
  EXPECT_EQ(node_of(r5)->terms[0].node, b3);
  for (mls_node* buffer : {b3, b4}) {
    EXPECT_EQ(buffer->op, MLS_OP_OR);
    EXPECT_EQ(buffer->terms[0].node, soft);
    EXPECT_NE(buffer->flags & MLS_NF_REPORTED, 0u);
  }
}

// Pins read a node in both polarities (no register, latch or tri-state
// does): a pin reads its node through an inversion, so no twin is left, and
// no node nothing reads is left for fitting to take as a root.
TEST_F(PtMap, ANodeThatOnlyPinsReadInBothPolaritiesGetsNoTwin) {
  make_output(make_input("keep"), "keep");
  read_network();
  mls_node* a = mls_test::new_input();
  mls_node* b = mls_test::new_input();
  mls_node* g = mls_test::new_gate(MLS_OP_AND, {mls_test::use(a), mls_test::use(b)});
  mls_test::new_output(g);
  mls_test::new_output(g, true);
  mls_set_required_fit_result_flags();
  EXPECT_EQ(g->inverted_twin, nullptr);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!mls_is_output_pin(n)) {
      EXPECT_GT(n->fanout, 0) << n->id;
    }
  }
}

// --- Errors -----------------------------------------------------------------------------------------

// A gate of the inputs driving o, mapped with soft buffers forbidden, on
// a macrocell of five product terms whose XOR takes none on its second
// input, in blocks of 36 inputs.
class PtMapErrors : public PtMap {
 protected:
  void map_gate(std::int32_t op, int inputs) {
    const std::vector<std::int32_t> pins = mls_test::make_kept_inputs(inputs);
    const std::int32_t o = make_output(pins[0], "o");
    read_network();
    mark_network();
    std::vector<mls_term> terms;
    for (std::int32_t p : pins) terms.push_back({0, node_of(p)});
    mls_node* g = gate(op, terms);
    mls_replace_term_node(&node_of(o)->terms[0], g);
    mls_sort_by_dag_order();
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
      mls_set_option(n, GE_AT_SOFT_BUFFER_INSERTION, MLS_OPTION_OFF);
    mls_test::ScopedPorts ports;
    ports.row(MLS_IN1).w[0] = 5;
    ports.row(MLS_IN2).w[0] = 0;
    mls_ddf.hdr.MaxLABIn = 36;
    messages().clear();
    EXPECT_TRUE(ends_normally([] { mls_epld_top(); }));
  }
};

TEST_F(PtMapErrors, AnUnfittableGateOverTheBlockInputLimitIsReportedAndNothingIsMapped) {
  map_gate(MLS_OP_XOR, 40);
  EXPECT_EQ(count(MLS_E_TOO_MANY_INPUTS), 1);
  EXPECT_EQ(mls_number_of_errors_reported, 1);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    EXPECT_EQ(n->fit_record, nullptr);
    EXPECT_EQ(n->flags & MLS_NF_ODC, 0u);  // nothing was mapped
  }
}

TEST_F(PtMapErrors, AnXorNoMacrocellCanTakeIsReportedAsUnfittable) {
  // No product term on the XOR's second input, and the sum of products of
  // twelve inputs is far too large.
  map_gate(MLS_OP_XOR, 12);
  EXPECT_EQ(count(MLS_E_CANNOT_FIT), 1);
  EXPECT_EQ(count(MLS_E_TOO_MANY_INPUTS), 0);
}

TEST_F(PtMap, ASumOfMoreTermsThanTheWorkArraysHoldIsGrouped) {
  // A register fed by 1,210 inputs ORed: far beyond one macrocell and
  // beyond the 1,201 terms of the mapper's work arrays.
  std::vector<std::int32_t> pins;
  for (int k = 0; k < 1210; ++k) pins.push_back(make_input("i" + std::to_string(k)));
  std::vector<std::vector<std::int32_t>> terms;
  for (std::int32_t p : pins) terms.push_back({p});
  const std::int32_t clk = make_input("clk");
  make_output(mls_test::make_register(DBRT_DFFE, {ls_test::make_db_equation(terms), 0, clk}), "q");
  mls_test::watch_steps({}, false, 9, 12);  // the network read; the cells are compared with it
  EXPECT_TRUE(run_stage());
  EXPECT_EQ(mls_number_of_errors_reported, 0);
  for (const std::string& f : mls_test::step_failures()) ADD_FAILURE() << f;
  ASSERT_NE(mls_test::read_model(), nullptr);
  EXPECT_EQ(mls_eval::compare(*mls_test::read_model(), *mls_eval::cell_model(mls_eval::free_storage()), 256, 12), "");
  mls_test::stop_watching();
}

TEST_F(PtMap, AGlobalSignalFeedingLogicIsReportedOnce) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  const std::int32_t g = make_gate(DBRT_GLOBAL, {a});
  make_output(make_gate(DBRT_AND2, {g, b}), "o1");
  make_output(make_gate(DBRT_OR2, {g, b}), "o2");
  read_network();
  mls_search_global_feeding_logic();
  EXPECT_EQ(count(MLS_W_GLOBAL_FEEDS_LOGIC), 1);
  EXPECT_EQ(mls_number_of_errors_reported, 0);
}

// --- Post-mapping orders ------------------------------------------------------------------------------

TEST_F(PtMap, PostMappingPutsTheSumFirstTheConstantSecondAndFeedsPinsAndRegistersDirectly) {
  const std::int32_t a = make_input("a"), b = make_input("b"), c = make_input("c"), clk = make_input("clk");
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {a, 0, clk});
  const std::int32_t o = make_output(a, "o");
  make_output(r, "q");
  read_network();
  mark_network();
  mls_node* na = node_of(a);
  mls_node* nb = node_of(b);
  mls_node* nc = node_of(c);
  mls_node* m = gate(MLS_OP_OR, {{0, gate(MLS_OP_AND, {{0, na}, {0, nb}})}}, MLS_NF_SOFT);
  // A constant first and a macrocell second: exchanged.
  mls_node* x1 = gate(MLS_OP_XOR, {{0, nullptr}, {MLS_TF_INVERT, m}});
  // A single product term first and a sum of three second: exchanged.
  mls_node* sum = gate(MLS_OP_OR, {{0, gate(MLS_OP_AND, {{0, na}})},
                                   {0, gate(MLS_OP_AND, {{0, nb}})},
                                   {0, gate(MLS_OP_AND, {{0, nc}})}});
  mls_node* x2 = gate(MLS_OP_XOR, {{0, m}, {0, sum}});
  mls_adjust_xor_inputs();
  EXPECT_EQ(x1->terms[0].node, m);
  EXPECT_FALSE(mls_is_inverted(x1->terms[0]));  // both inverted: m XOR 0 inverted twice
  EXPECT_TRUE(mls_is_gnd(x1->terms[1]));
  EXPECT_EQ(x2->terms[0].node, sum);
  EXPECT_EQ(x2->terms[1].node, m);
  // A register fed by an XOR takes both of its inputs.
  mls_node* reg = node_of(r);
  mls_node* x3 = gate(MLS_OP_XOR, {{0, sum}, {0, m}});
  mls_replace_term_node(&reg->terms[0], x3);
  mls_adjust_dff_latch_tri_inputs();
  EXPECT_EQ(reg->terms[0].node, sum);
  EXPECT_EQ(reg->terms[1].node, m);
  // A pin behind a one-literal sum of a macrocell reads the macrocell.
  mls_node* pin = node_of(o);
  mls_node* chain = gate(MLS_OP_OR, {{0, gate(MLS_OP_AND, {{MLS_TF_INVERT, m}})}});
  mls_replace_term_node(&pin->terms[0], chain);
  mls_delete_redundant_nodes();
  EXPECT_EQ(pin->terms[0].node, m);
  EXPECT_TRUE(mls_is_inverted(pin->terms[0]));
}

// A register's preset is a product term fitted as a root of its own (its
// own sum), and the register's data XOR reads that product term too: the
// XOR takes the sum the product term becomes, as it does when the product
// term comes first in the list, instead of a sum over that sum.  Both list
// orders in one network.
TEST_F(PtMap, AnXorReadingARegisterInputsMappedProductTermTakesItsSum) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  struct Cell {
    mls_node *a, *b, *pterm, *xor_node, *reg;
  };
  // Register inputs fitted as roots of their own, their structures built.
  constexpr std::uint32_t kRoot = MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_REPORTED;
  auto cell = [&](bool xor_first_in_list) {
    Cell c{mls_test::new_input(), mls_test::new_input(), nullptr, nullptr, nullptr};
    mls_node* clk = mls_test::new_input();
    auto make_pterm = [&] { return gate(MLS_OP_AND, {mls_test::use(c.a), mls_test::use(c.b)}, kRoot); };
    c.reg = mls_test::new_dffe({{0, nullptr}, {0, nullptr}, mls_test::use(clk)});
    // New nodes go to the head of the list.
    if (xor_first_in_list) {
      c.pterm = make_pterm();
      c.xor_node = gate(MLS_OP_XOR, {mls_test::use(c.pterm), mls_test::use(c.reg, true)}, kRoot);
    } else {
      c.xor_node = gate(MLS_OP_XOR, {mls_test::use(c.a), mls_test::use(c.reg, true)}, kRoot);
      c.pterm = make_pterm();
      mls_replace_term_node(&c.xor_node->terms[0], c.pterm);
    }
    mls_replace_term_node(&c.reg->terms[MLS_IN1], c.xor_node);
    mls_replace_term_node(&c.reg->terms[MLS_PRE], c.pterm);
    mls_test::new_output(c.reg);
    return c;
  };
  const Cell cells[] = {cell(true), cell(false)};
  ASSERT_TRUE(ends_normally([] {
    mls_check_mapped_nodes_and_fanins();
    mls_adjust_xor_inputs();
    mls_adjust_dff_latch_tri_inputs();
    mls_check_mapping_results();
  }));
  for (const Cell& c : cells) {
    SCOPED_TRACE(&c == &cells[0] ? "XOR first in the list" : "product term first in the list");
    EXPECT_EQ(c.reg->terms[MLS_PRE].node, c.pterm);
    ASSERT_EQ(c.pterm->op, MLS_OP_OR);
    ASSERT_EQ(c.pterm->term_count, 1);
    const mls_node* p = c.pterm->terms[0].node;
    ASSERT_EQ(p->op, MLS_OP_AND);
    ASSERT_EQ(p->term_count, 2);
    EXPECT_TRUE((p->terms[0].node == c.a && p->terms[1].node == c.b) ||
                (p->terms[0].node == c.b && p->terms[1].node == c.a));
    // The data sum is the preset's sum, the register's own output the
    // second XOR input.
    EXPECT_EQ(c.reg->terms[MLS_IN1].node, c.pterm);
    EXPECT_EQ(c.reg->terms[MLS_IN2].node, c.reg);
  }
}

// A sum fitted through its single fanin, a GLOBAL (no macrocell) that
// another node reads too, over a product term already mapped: the sum is
// implemented by a copy of the product term of its own, which it can take,
// and never by a copy of the GLOBAL, a buffer between a sum and its product
// term that no later step repairs.
TEST_F(PtMap, ASumMappedThroughASharedGlobalGetsACopyOfItsSource) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  mls_node* x = mls_test::new_input();
  mls_node* y = mls_test::new_input();
  mls_node* pterm = gate(MLS_OP_AND, {mls_test::use(x), mls_test::use(y)}, MLS_NF_MARK2 | MLS_NF_DONE);
  mls_node* global =
      mls_test::new_node(DBRT_GLOBAL, MLS_OP_BUFFER, MLS_NF_MARK2 | MLS_NF_DONE, {mls_test::use(pterm)});
  mls_node* sum = gate(MLS_OP_OR, {mls_test::use(global)}, MLS_NF_MARK1 | MLS_NF_DONE);
  sum->fit_record = mls_init_fit_record(nullptr, MLS_FF_BY_FANIN | MLS_FF_TRUE);
  mls_node* other = gate(MLS_OP_OR, {mls_test::use(global)});
  mls_test::new_output(sum);
  mls_test::new_output(other);
  ASSERT_TRUE(ends_normally([&] { mls_map_node(sum); }));
  ASSERT_NE(sum->flags & MLS_NF_ODC, 0u);
  const mls_node* impl = sum->new_term.node;
  ASSERT_NE(impl, nullptr);
  EXPECT_FALSE(mls_is_inverted(sum->new_term));
  EXPECT_NE(impl, pterm);
  EXPECT_EQ(impl->op, MLS_OP_AND);
  ASSERT_EQ(impl->term_count, 2);
  EXPECT_EQ(impl->terms[0].node, pterm->terms[0].node);
  EXPECT_EQ(impl->terms[1].node, pterm->terms[1].node);
  EXPECT_EQ(other->terms[0].node, global);
}

// The same, the GLOBAL's source already mapped onto a sum of products (its
// own terms, a product of a sum, are no shape to copy): the sum takes a
// copy of that sum of products.
TEST_F(PtMap, ASumMappedThroughASharedGlobalTakesItsSourcesReplacement) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  mls_node* x = mls_test::new_input();
  mls_node* y = mls_test::new_input();
  mls_node* sop = gate(MLS_OP_OR, {mls_test::use(gate(MLS_OP_AND, {mls_test::use(x)})),
                                   mls_test::use(gate(MLS_OP_AND, {mls_test::use(y)}))});
  mls_node* factored =
      gate(MLS_OP_AND, {mls_test::use(gate(MLS_OP_OR, {mls_test::use(x), mls_test::use(y)}))},
           MLS_NF_MARK2 | MLS_NF_DONE | MLS_NF_ODC);
  factored->new_term = mls_test::use(sop);
  mls_node* global =
      mls_test::new_node(DBRT_GLOBAL, MLS_OP_BUFFER, MLS_NF_MARK2 | MLS_NF_DONE, {mls_test::use(factored)});
  mls_node* sum = gate(MLS_OP_OR, {mls_test::use(global)}, MLS_NF_MARK1 | MLS_NF_DONE);
  sum->fit_record = mls_init_fit_record(nullptr, MLS_FF_BY_FANIN | MLS_FF_TRUE);
  mls_node* other = gate(MLS_OP_OR, {mls_test::use(global)});
  mls_test::new_output(sum);
  mls_test::new_output(other);
  ASSERT_TRUE(ends_normally([&] { mls_map_node(sum); }));
  ASSERT_NE(sum->flags & MLS_NF_ODC, 0u);
  const mls_node* impl = sum->new_term.node;
  ASSERT_NE(impl, nullptr);
  EXPECT_FALSE(mls_is_inverted(sum->new_term));
  EXPECT_EQ(impl->op, MLS_OP_OR);
  ASSERT_EQ(impl->term_count, 2);
  EXPECT_EQ(impl->terms[0].node, sop->terms[0].node);
  EXPECT_EQ(impl->terms[1].node, sop->terms[1].node);
}

// A node fitted through its single fanin reads a GLOBAL inverted; the
// GLOBAL reads a one-input gate already mapped and replaced by a pin in the
// polarity its complemented fit delivers (the gate is x, its cell gives
// not x).  The node is not x: its replacement names x inverted.
TEST_F(PtMap, ANodeMappedThroughAnInvertedGlobalKeepsItsPolarity) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  mls_node* x = mls_test::new_input();
  mls_node* gated = gate(MLS_OP_AND, {mls_test::use(x)},
                         MLS_NF_MARK2 | MLS_NF_DONE | MLS_NF_CARRY | MLS_NF_ODC | MLS_NF_TMP3);
  gated->new_term = mls_test::use(x, true);
  gated->fit_record = mls_init_fit_record(nullptr, MLS_FF_BY_FANIN | MLS_FF_COMPL);
  mls_node* global =
      mls_test::new_node(DBRT_GLOBAL, MLS_OP_BUFFER, MLS_NF_MARK2 | MLS_NF_DONE, {mls_test::use(gated)});
  mls_node* node = gate(MLS_OP_AND, {mls_test::use(global, true)}, MLS_NF_MARK1 | MLS_NF_DONE);
  node->fit_record = mls_init_fit_record(nullptr, MLS_FF_BY_FANIN | MLS_FF_TRUE);
  mls_test::new_output(node);
  ASSERT_TRUE(ends_normally([&] { mls_map_node(node); }));
  ASSERT_NE(node->flags & MLS_NF_ODC, 0u);
  EXPECT_EQ(node->flags & MLS_NF_TMP3, 0u);
  EXPECT_EQ(node->new_term.node, x);
  EXPECT_TRUE(mls_is_inverted(node->new_term));
}

// A soft buffer delivered complemented, already mapped, that two nodes
// fitted through it read: each node is implemented by the buffer's cell,
// which thereby becomes a root of its own (its polarity is given to its
// term with the roots'); a pin driver that shares it with another pin reads
// that cell through a sum of its own, where a copy of the buffer's term
// lost the buffer's polarity.
TEST_F(PtMap, NodesImplementedByASoftBufferMakeItARootAndAPinDriverReadsIt) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  mls_node* x = mls_test::new_input();
  mls_node* buffer = mls_test::new_node(
      DBRT_SOFT, MLS_OP_BUFFER, MLS_NF_SOFT | MLS_NF_MARK2 | MLS_NF_DONE | MLS_NF_TMP3, {mls_test::use(x)});
  mls_node* readers[2];
  for (mls_node*& r : readers) {
    r = gate(MLS_OP_OR, {mls_test::use(buffer, true)}, MLS_NF_MARK1 | MLS_NF_DONE | MLS_NF_HARD);
    r->fit_record = mls_init_fit_record(nullptr, MLS_FF_BY_FANIN | MLS_FF_TRUE);
    mls_test::new_output(r);
  }
  ASSERT_TRUE(ends_normally([&] {
    for (mls_node* r : readers) mls_map_node(r);
  }));
  EXPECT_NE(buffer->flags & MLS_NF_MARK1, 0u);
  for (const mls_node* r : readers) {
    EXPECT_NE(r->flags & MLS_NF_ODC, 0u);
    EXPECT_EQ(r->new_term.node, buffer);
    EXPECT_TRUE(mls_is_inverted(r->new_term));
  }
  // Both readers drive pins: the second gets a sum of its own over the
  // buffer's cell.
  mls_duplicate_mapped_terms(readers[1]);
  EXPECT_EQ(readers[1]->op, MLS_OP_OR);
  ASSERT_EQ(readers[1]->term_count, 1);
  EXPECT_EQ(readers[1]->terms[0].node, buffer);
  EXPECT_TRUE(mls_is_inverted(readers[1]->terms[0]));
  EXPECT_EQ(buffer->terms[0].node, x);
}

// A sum reads a user expander plain, and that expander's product term reads
// another expander plain; both expanders have other readers, so the sum
// gets a copy of the first product term.  The copy, made during the walk,
// has its own plain read replaced too: no product term is left reading an
// expander plain, which the write-back cannot write.
TEST_F(PtMap, ACopyOfAnExpandersProductTermHasItsPlainExpandersReplacedToo) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  mls_node* x = mls_test::new_input();
  auto user_expander = [](mls_node* pterm) {
    return mls_test::new_node(DBRT_EXP, MLS_OP_NONE, MLS_NF_EXPANDER, {mls_test::use(pterm)});
  };
  mls_node* inner = user_expander(gate(MLS_OP_AND, {mls_test::use(x)}));
  mls_node* outer = user_expander(gate(MLS_OP_AND, {mls_test::use(inner)}));
  for (mls_node* e : {inner, outer})
    mls_test::new_output(
        gate(MLS_OP_OR, {mls_test::use(gate(MLS_OP_AND, {mls_test::use(e, true)}))}, MLS_NF_SOFT));
  // Made last, the sum comes first in the list.
  mls_node* sum = gate(MLS_OP_OR, {mls_test::use(outer)}, MLS_NF_SOFT);
  mls_test::new_output(sum);
  ASSERT_TRUE(ends_normally([] { mls_check_mapped_nodes_and_fanins(); }));
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->op != MLS_OP_AND) continue;
    for (int i = 0; i < n->term_count; ++i) {
      const mls_term& t = n->terms[i];
      EXPECT_FALSE(t.node != nullptr && (t.node->flags & MLS_NF_EXPANDER) && !mls_is_inverted(t))
          << "a product term reads an expander plain";
    }
  }
  const mls_node* p = sum->terms[0].node;
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, outer);
}

// A tri-state buffer always enabled drives a bidirectional pin, and an
// output pin's driver was mapped as a wire of it: the output pin keeps a
// driver of its own, a sum reading the tri-state's output, instead of
// taking the tri-state, the other pin's cell, for its own.
TEST_F(PtMap, AnOutputPinDriverMappedAsATriStateKeepsASumOfItsOwn) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  mls_node* a = mls_test::new_input();
  mls_node* tri =
      mls_test::new_node(DBRT_TRI, MLS_OP_NONE, MLS_NF_HARD | MLS_NF_PIN | MLS_NF_MARK1 | MLS_NF_MARK2,
                         {mls_test::use(a), {MLS_TF_INVERT, nullptr}, {0, nullptr}});
  mls_node* bidir = mls_test::new_node(DBRT_BIDIR, MLS_OP_NONE, MLS_NF_HARD | MLS_NF_PIN | MLS_NF_FIXED,
                                       {mls_test::use(tri)});
  mls_node* driver =
      gate(MLS_OP_AND, {mls_test::use(tri)}, MLS_NF_HARD | MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_ODC);
  driver->new_term = mls_test::use(tri);
  driver->fit_record =
      mls_init_fit_record(nullptr, MLS_FF_SINGLE | MLS_FF_SOP | MLS_FF_DIRECT | MLS_FF_WIRE | MLS_FF_TRUE);
  mls_node* out = mls_test::new_output(driver);
  ASSERT_TRUE(ends_normally([] { mls_update_terms_with_mapped_nodes(); }));
  EXPECT_EQ(bidir->terms[0].node, tri);
  ASSERT_EQ(out->terms[0].node, driver);
  EXPECT_EQ(driver->op, MLS_OP_OR);
  ASSERT_EQ(driver->term_count, 1);
  EXPECT_EQ(driver->terms[0].node, tri);
  EXPECT_FALSE(mls_is_inverted(driver->terms[0]));
}

// Two hard one-input nodes read each other, each fitted as a wire of the
// other (a loop holding its value).  Mapped in turn, the second would be
// replaced by the first, which is replaced by the second: instead the
// second reads its own output, the first is replaced by it, and the term
// update ends.
TEST_F(PtMap, TwoNodesEachAWireOfTheOtherEndWithOneReadingItself) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  mls_node* first = gate(MLS_OP_AND, {}, MLS_NF_HARD | MLS_NF_MARK1 | MLS_NF_DONE);
  mls_node* second = gate(MLS_OP_AND, {mls_test::use(first)}, MLS_NF_HARD | MLS_NF_MARK1 | MLS_NF_DONE);
  const mls_term back = mls_test::use(second);
  mls_realloc_node(first, &back, 1);
  for (mls_node* n : {first, second}) {
    constexpr std::uint32_t kWire = MLS_FF_SINGLE | MLS_FF_SOP | MLS_FF_DIRECT | MLS_FF_WIRE | MLS_FF_TRUE;
    n->fit_record = mls_init_fit_record(nullptr, kWire);
    n->fit_record->fit_terms = mls_create_term_array(1);
    n->fit_record->fit_terms[0] = n->terms[0];
    mls_set_end(&n->fit_record->fit_terms[1]);
    mls_test::new_output(n);
  }
  mls_init_all_node_aux_rank();
  ASSERT_TRUE(ends_normally([&] {
    mls_map_node(first);
    mls_map_node(second);
  }));
  EXPECT_NE(first->flags & MLS_NF_ODC, 0u);
  EXPECT_EQ(first->new_term.node, second);
  EXPECT_EQ(second->flags & MLS_NF_ODC, 0u);
  ASSERT_EQ(second->term_count, 1);
  EXPECT_EQ(second->terms[0].node, second);
  EXPECT_FALSE(mls_is_inverted(second->terms[0]));
  if (HasFailure()) return;  // a cycle of replacements: the update would not end
  ASSERT_TRUE(ends_normally([] { mls_update_terms_with_mapped_nodes(); }));
}

// A root reduced to a constant while it was fitted, still in the list only
// because it reads itself (its readers took the constant), was never
// mapped: the checks of mapped nodes pass it by, as the final checks pass
// by every reduced node.
TEST_F(PtMap, AReducedRootReadOnlyByItselfIsNoUnmappedRoot) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  mls_node* reduced = gate(MLS_OP_AND, {{MLS_TF_INVERT, nullptr}}, MLS_NF_HARD | MLS_NF_MARK1 | MLS_NF_DONE);
  const mls_term terms[] = {{MLS_TF_INVERT, nullptr}, mls_test::use(reduced)};
  mls_realloc_node(reduced, terms, 2);
  reduced->flags |= MLS_NF_CARRY_REDUCED;
  reduced->new_term = {MLS_TF_INVERT, nullptr};
  EXPECT_TRUE(ends_normally([] { mls_check_mapped_nodes_and_fanins(); }));
}

// A register reduced while it reads itself stays in the list until the
// next collection, its data an XOR of two constants reduced with it: the
// ordering of register inputs passes it by, as the final checks do.
TEST_F(PtMap, AReducedRegisterReadingItselfAndAConstantXorIsLeftAlone) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  mls_node* x = gate(MLS_OP_XOR, {{0, nullptr}, {0, nullptr}}, MLS_NF_CARRY_REDUCED);
  x->new_term = {MLS_TF_INVERT, nullptr};
  mls_node* r = mls_test::new_dffe({mls_test::use(x), {MLS_TF_INVERT, nullptr}});
  ++x->fanout;
  r->terms[2] = mls_test::use(r, true);
  ++r->fanout;
  r->flags |= MLS_NF_CARRY_REDUCED;
  r->new_term = {MLS_TF_INVERT, nullptr};
  EXPECT_TRUE(ends_normally([] { mls_adjust_dff_latch_tri_inputs(); }));
  EXPECT_EQ(r->terms[0].node, x);
}

// A wire cutting a loop (a hard buffer made without a primitive) reads a
// sum that mapping reduced to a constant (it read its own complement): the
// wire stands for that constant in its readers, in either polarity, and
// the mapped network passes its checks.
TEST_F(PtMap, AWireReadingASumReducedToAConstantStandsForTheConstant) {
  struct Case {
    bool sum_vcc, wire_reads_inverted, reader_reads_inverted;
  };
  for (const Case c : {Case{true, false, false}, Case{true, true, false}, Case{false, false, true},
                       Case{false, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.sum_vcc << c.wire_reads_inverted << c.reader_reads_inverted);
    fresh_database();
    make_output(make_input("keep"), "keep");
    read_network();
    mark_network();
    mls_node* sum = gate(MLS_OP_OR, {{0, nullptr}}, MLS_NF_MARK2);
    sum->flags |= MLS_NF_CARRY_REDUCED;
    sum->new_term = {c.sum_vcc ? 0u : MLS_TF_INVERT, nullptr};
    mls_node* wire = mls_create_node(nullptr, 0, nullptr);
    const mls_term in = mls_test::use(sum, c.wire_reads_inverted);
    mls_realloc_node(wire, &in, 1);
    wire->flags |= MLS_NF_HARD | MLS_NF_BOUNDARY | MLS_NF_MARK1 | MLS_NF_MARK2;
    ++sum->fanout;
    mls_node* reader = gate(MLS_OP_OR, {mls_test::use(wire, c.reader_reads_inverted)}, MLS_NF_MARK2);
    ++wire->fanout;
    mls_node* pin = mls_test::new_output(reader);
    // The reduced nodes go as their readers take the constant: the pin is
    // what is left to look at.
    ASSERT_TRUE(ends_normally([] { mls_substitute_reduced_nodes(); }));
    ASSERT_EQ(pin->term_count, 1);
    EXPECT_EQ(pin->terms[0].node, nullptr);
    // The pin sees VCC where the three inversions on the way cancel.
    const bool pin_vcc = (c.sum_vcc != c.wire_reads_inverted) != c.reader_reads_inverted;
    EXPECT_EQ(mls_is_inverted(pin->terms[0]), !pin_vcc);
    EXPECT_TRUE(ends_normally([] { mls_check_mapping_results(); }));
    mls_clean_up();
  }
}

// A sum that mapping reduced to a constant (an AND with a register held at
// 0) still reads the cone it was built over, never mapped: there an XOR
// of three inputs reads the held register too.  Substituting the register,
// the XOR drops the constant as a gate does (it stopped with an internal
// error, taking every XOR for a macrocell's two inputs), or becomes the
// constant when all its inputs are; the pin reads the sum's constant.
TEST_F(PtMap, AnUnmappedXorOfThreeUnderAReducedSumTakesItsConstants) {
  struct Case {
    bool held_vcc;     // the register's constant
    int held_inputs;   // how many of the XOR's three inputs read it
  };
  for (const Case c : {Case{false, 1}, Case{true, 1}, Case{false, 3}, Case{true, 3}}) {
    SCOPED_TRACE(testing::Message() << c.held_vcc << c.held_inputs);
    fresh_database();
    make_output(make_input("keep"), "keep");
    read_network();
    mark_network();
    mls_node* held = gate(MLS_OP_OR, {{MLS_TF_INVERT, nullptr}}, MLS_NF_MARK2);
    held->flags |= MLS_NF_CARRY_REDUCED;
    held->new_term = {c.held_vcc ? 0u : MLS_TF_INVERT, nullptr};
    std::vector<mls_term> inputs;
    for (int k = 0; k < 3; ++k) inputs.push_back(mls_test::use(k < c.held_inputs ? held : mls_test::new_input()));
    mls_node* x = gate(MLS_OP_XOR, inputs);
    mls_node* product = gate(MLS_OP_AND, {mls_test::use(x), mls_test::use(held)});
    mls_node* sum = gate(MLS_OP_OR, {mls_test::use(product)}, MLS_NF_MARK2);
    sum->flags |= MLS_NF_CARRY_REDUCED;
    sum->new_term = {MLS_TF_INVERT, nullptr};
    mls_node* pin = mls_test::new_output(sum);
    int reduced = -1;
    ASSERT_TRUE(ends_normally([&] { reduced = mls_substitute_reduced_node(x); }));
    const bool parity = c.held_vcc && c.held_inputs % 2 == 1;
    if (c.held_inputs == 3) {
      EXPECT_EQ(reduced, 1);
      EXPECT_EQ(x->new_term.node, nullptr);
      EXPECT_EQ(mls_is_inverted(x->new_term), !parity);
    } else {
      EXPECT_EQ(reduced, 0);
      ASSERT_EQ(x->term_count, 2);
      for (int k = 0; k < 2; ++k) EXPECT_NE(x->terms[k].node, nullptr);
      // x = a ^ b ^ constant: the constant's 1 inverts one input.
      EXPECT_EQ(mls_is_inverted(x->terms[0]) != mls_is_inverted(x->terms[1]), parity);
    }
    ASSERT_TRUE(ends_normally([] { mls_substitute_reduced_nodes(); }));
    ASSERT_EQ(pin->term_count, 1);
    EXPECT_TRUE(mls_is_gnd(pin->terms[0]));
    mls_clean_up();
  }
}

// A register reads complemented a GLOBAL (a root delivered complemented)
// over a sum delivered complemented too: the register takes the sum in
// place of the GLOBAL, reading the sum's cell as it is (not the GLOBAL,
// the complement of its complement), the GLOBAL's polarity counted once.
TEST_F(PtMap, ARegisterTakingAComplementedGlobalsSumCountsItsPolarityOnce) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  constexpr std::uint32_t kMapped = MLS_NF_MARK2 | MLS_NF_DONE | MLS_NF_TMP3;
  mls_node* x = mls_test::new_input();
  mls_node* sum = gate(MLS_OP_OR, {mls_test::use(gate(MLS_OP_AND, {mls_test::use(x)}))}, kMapped);
  mls_node* global = mls_test::new_node(DBRT_GLOBAL, MLS_OP_BUFFER, kMapped | MLS_NF_MARK1 | MLS_NF_REPORTED,
                                        {mls_test::use(sum)});
  mls_node* reg =
      mls_test::new_dffe({mls_test::use(global, true), {MLS_TF_INVERT, nullptr}, mls_test::use(x)});
  mls_test::new_output(reg);
  ASSERT_TRUE(ends_normally([] { mls_update_terms_with_mapped_nodes(); }));
  EXPECT_EQ(reg->terms[MLS_IN1].node, sum);
  EXPECT_FALSE(mls_is_inverted(reg->terms[MLS_IN1]));
}

// A pin's macrocell buffer reads complemented a loop's hard cut, which is
// replaced by a register input's sum that others read too: the sum becomes
// the cut's macrocell, and the buffer reads that cell complemented, where
// it got a copy of the sum, a sum no buffer can read complemented.
TEST_F(PtMap, ABufferReadingAReplacedCutReadsTheSumThatBecomesItsMacrocell) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  mls_node* x = mls_test::new_input();
  mls_node* sum = gate(MLS_OP_OR, {mls_test::use(gate(MLS_OP_AND, {mls_test::use(x)}))},
                       MLS_NF_REPORTED | MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_DONE);
  sum->fit_record = mls_init_fit_record(nullptr, MLS_FF_SOP | MLS_FF_TRUE);
  mls_node* cut =
      gate(MLS_OP_OR, {mls_test::use(sum)},
           MLS_NF_HARD | MLS_NF_BOUNDARY | MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_ODC | MLS_NF_DONE);
  cut->new_term = mls_test::use(sum);
  mls_node* buffer = mls_test::new_node(DBRT_MCELL, MLS_OP_NONE, MLS_NF_HARD | MLS_NF_MARK1 | MLS_NF_MARK2,
                                        {mls_test::use(cut, true)});
  mls_test::new_output(buffer);
  mls_test::new_output(gate(MLS_OP_AND, {mls_test::use(sum), mls_test::use(x)}, MLS_NF_HARD));
  ASSERT_TRUE(ends_normally([] { mls_update_terms_with_mapped_nodes(); }));
  EXPECT_EQ(buffer->terms[0].node, sum);
  EXPECT_TRUE(mls_is_inverted(buffer->terms[0]));
  EXPECT_TRUE(mls_is_module(sum));
}

// Two buffers read one macrocell: a GLOBAL, and a NOT that cuts a
// combinational loop.  The GLOBAL, first in the list, would stand for the
// NOT too, as buffers of one input do, and the loop would lose its cut:
// the NOT stays.
TEST_F(PtMap, ABufferCuttingALoopIsNotReplacedByAnotherBufferOfItsInput) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  mls_node* a = mls_test::new_input();
  mls_node* in =
      gate(MLS_OP_AND, {mls_test::use(a)}, MLS_NF_HARD | MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_DONE);
  // Made first, the NOT comes after the GLOBAL in the list.
  mls_node* cut = mls_test::new_node(
      DBRT_NOT, MLS_OP_BUFFER, MLS_NF_HARD | MLS_NF_BOUNDARY | MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_DONE,
      {mls_test::use(in)});
  mls_node* global = mls_test::new_node(DBRT_GLOBAL, MLS_OP_BUFFER, MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_DONE,
                                        {mls_test::use(in)});
  mls_realloc_node(in, std::vector<mls_term>{mls_test::use(a), mls_test::use(cut, true)}.data(), 2);
  mls_node* reg = mls_test::new_dffe({mls_test::use(global), {MLS_TF_INVERT, nullptr}, mls_test::use(a)});
  mls_test::new_output(reg);
  ASSERT_TRUE(ends_normally([] { mls_update_terms_with_mapped_nodes(); }));
  EXPECT_EQ(cut->flags & MLS_NF_ODC, 0u);
  EXPECT_EQ(in->terms[1].node, cut);
  EXPECT_EQ(cut->terms[0].node, in);
}

// A loop's cut is replaced by a node that is replaced in turn by a
// macrocell: the macrocell ending the chain becomes the cut, whichever link
// of the chain the cut was (only the last link's marks were handed on).
TEST_F(PtMap, ALoopCutReplacedThroughAChainHandsTheCutToItsEnd) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  mls_node* a = mls_test::new_input();
  mls_node* end = gate(MLS_OP_OR, {mls_test::use(gate(MLS_OP_AND, {mls_test::use(a)}))},
                       MLS_NF_HARD | MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_DONE);
  mls_node* mid = gate(MLS_OP_AND, {mls_test::use(end)}, MLS_NF_ODC | MLS_NF_MARK2 | MLS_NF_DONE);
  mid->new_term = mls_test::use(end);
  mid->fit_record = mls_init_fit_record(nullptr, MLS_FF_BY_FANIN | MLS_FF_TRUE);
  mls_node* cut =
      gate(MLS_OP_OR, {mls_test::use(mid)},
           MLS_NF_HARD | MLS_NF_BOUNDARY | MLS_NF_ODC | MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_DONE);
  cut->new_term = mls_test::use(mid);
  mls_node* reader = gate(MLS_OP_AND, {mls_test::use(cut), mls_test::use(a)});
  mls_test::new_output(reader);
  ASSERT_TRUE(ends_normally([] { mls_update_terms_with_mapped_nodes(); }));
  EXPECT_EQ(reader->terms[0].node, end);
  EXPECT_NE(end->flags & MLS_NF_BOUNDARY, 0u);
}

// Two soft buffers driving pins read two product terms, the first replaced
// by the second and the second by an input pin: each buffer follows the
// replacements to their end.  Taking one step only, the first buffer was
// given a copy of the second product term, still marked replaced but
// standing for itself, which the term update then followed for ever.
TEST_F(PtMap, ABufferReadingAChainOfReplacedProductTermsTakesTheLastReplacement) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  constexpr std::uint32_t kReplaced = MLS_NF_ODC | MLS_NF_MARK2 | MLS_NF_DONE;
  mls_node* a = mls_test::new_input();
  mls_node* second = gate(MLS_OP_AND, {mls_test::use(a)}, kReplaced);
  second->new_term = mls_test::use(a);
  second->fit_record = mls_init_fit_record(nullptr, MLS_FF_TRUE);
  mls_node* first = gate(MLS_OP_AND, {mls_test::use(second)}, kReplaced);
  first->new_term = mls_test::use(second);
  auto buffer = [](mls_node* in) {
    mls_node* b = mls_test::new_node(DBRT_SOFT, MLS_OP_BUFFER, MLS_NF_SOFT | MLS_NF_MARK1 | MLS_NF_MARK2,
                                     {mls_test::use(in)});
    mls_test::new_output(b);
    return b;
  };
  mls_node* const buffers[] = {buffer(first), buffer(second)};
  ASSERT_TRUE(ends_normally([] { mls_update_terms_with_mapped_nodes(); }));
  for (const mls_node* b : buffers) {
    EXPECT_EQ(b->terms[0].node, a);
    EXPECT_FALSE(mls_is_inverted(b->terms[0]));
  }
}

// A latch's data comes from a buffer that an XOR reads too: a soft buffer
// is a macrocell the latch reads as it is; a GLOBAL, no macrocell, gives the
// latch its source, as a copy of its own.  Taking the source of either
// left one sum in two cells (internal error on the buffer's input).
TEST_F(PtMap, ALatchReadingABufferOthersReadKeepsTheBuffersSumApart) {
  make_output(make_input("keep"), "keep");
  read_network();
  mark_network();
  struct Case {
    std::int32_t type;
    std::uint32_t cell;
    mls_node *sum, *buffer, *latch;
  };
  Case cases[] = {{DBRT_SOFT, MLS_NF_SOFT, nullptr, nullptr, nullptr},
                  {DBRT_GLOBAL, 0, nullptr, nullptr, nullptr}};
  for (Case& c : cases) {
    mls_node* a = mls_test::new_input();
    c.sum = gate(MLS_OP_AND, {mls_test::use(a), mls_test::use(mls_test::new_input())},
                 MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_DONE);
    c.buffer = mls_test::new_node(c.type, MLS_OP_BUFFER,
                                  c.cell | MLS_NF_REPORTED | MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_DONE,
                                  {mls_test::use(c.sum)});
    c.latch = mls_test::new_node(DBRT_LATCH, MLS_OP_NONE, MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_BOUNDARY,
                                 {mls_test::use(c.buffer), {MLS_TF_INVERT, nullptr}, mls_test::use(a)});
    mls_test::new_output(c.latch);
    mls_test::new_output(gate(MLS_OP_XOR, {mls_test::use(c.buffer), mls_test::use(a)}, MLS_NF_HARD));
  }
  ASSERT_TRUE(ends_normally([] { mls_update_terms_with_mapped_nodes(); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type == DBRT_SOFT ? "soft buffer" : "GLOBAL");
    EXPECT_EQ(c.buffer->terms[0].node, c.sum);
    EXPECT_EQ(c.sum->fanout, 1);
    const mls_node* d = c.latch->terms[0].node;
    if (c.type == DBRT_SOFT) {
      EXPECT_EQ(d, c.buffer);
    } else {
      ASSERT_NE(d, c.sum);
      EXPECT_EQ(d->op, MLS_OP_AND);
      EXPECT_EQ(d->fanout, 1);
      ASSERT_EQ(d->term_count, 2);
      EXPECT_EQ(d->terms[0].node, c.sum->terms[0].node);
      EXPECT_EQ(d->terms[1].node, c.sum->terms[1].node);
    }
  }
}

// Two macrocells of the same function merge into the first in list order,
// unless the later one cuts a combinational loop: the loop would lose its
// cut.  An equal later macrocell still merges into the loop's cut.
TEST_F(PtMap, AMacrocellCuttingALoopIsNeverMergedAway) {
  make_output(make_input("keep"), "keep");
  read_network();
  mls_node* a = mls_test::new_input();
  mls_node* b = mls_test::new_input();
  auto macrocell = [&](std::uint32_t flags) {
    mls_node* m = gate(MLS_OP_OR, {mls_test::use(gate(MLS_OP_AND, {mls_test::use(a), mls_test::use(b)}))},
                       MLS_NF_HARD | flags);
    mls_set_option(m, GE_AT_DUPLICATE_LOGIC_EXTRACTION, MLS_OPTION_ON);
    return m;
  };
  // New nodes go to the head of the list: made in reverse, they stand in
  // list order as named.
  mls_node* later = macrocell(0);
  mls_node* cut = macrocell(MLS_NF_BOUNDARY);
  mls_node* first = macrocell(0);
  std::vector<mls_node*> pins;
  for (mls_node* m : {first, cut, later}) pins.push_back(mls_test::new_output(m));
  mls_find_duplicate_modules();
  EXPECT_EQ(pins[0]->terms[0].node, first);
  EXPECT_EQ(pins[1]->terms[0].node, cut);
  EXPECT_EQ(pins[2]->terms[0].node, cut);
}

// --- Write-back -------------------------------------------------------------------------------------------

TEST_F(PtMap, TheCellsOfAConstantPinAndOfARegisterXoredWithItsOwnOutput) {
  const std::int32_t a = make_input("a"), clk = make_input("clk");
  const std::int32_t r1 = mls_test::make_register(DBRT_DFFE, {0, 0, clk});
  const std::int32_t r2 = mls_test::make_register(DBRT_DFFE, {0, 0, clk});
  *db_source(db_ptr(r1), 0) = make_gate(DBRT_XOR, {a, r1});
  *db_source(db_ptr(r2), 0) = make_gate(DBRT_XOR, {a, -r2});
  const std::int32_t q1 = make_output(r1, "q1");
  const std::int32_t q2 = make_output(r2, "q2");
  const std::int32_t one = make_output(kVcc, "one");
  EXPECT_TRUE(run_stage());
  EXPECT_EQ(mls_number_of_errors_reported, 0);
  const std::int32_t c1 = db_rec<db_node>(q1)->rdf_id, c2 = db_rec<db_node>(q2)->rdf_id;
  const std::int32_t c3 = db_rec<db_node>(one)->rdf_id;
  ASSERT_NE(c1, 0);
  ASSERT_NE(c2, 0);
  ASSERT_NE(c3, 0);
  EXPECT_EQ(cell(c3)->rdf_bits & 0x53u, 0x53u);  // a pin cell fed by an input term
  EXPECT_EQ(cell(c3)->reg_id, 0);
  EXPECT_EQ(cell(c1)->reg_id, r1);  // the register shares its pin's cell
  EXPECT_EQ(cell(c1)->rdf_bits & 0x420u, 0x20u);
  EXPECT_EQ(cell(c2)->rdf_bits & 0x420u, 0x420u);
  EXPECT_EQ(only_factor(cell(c1)->input_eqs[1]), c1);  // the second XOR input is its own output
}

TEST_F(PtMap, AnUnusedEnableTakesTheConstantTheDeviceEnablesWith) {
  make_output(make_input("a"), "o");
  read_network();
  mls_test::ScopedPorts ports;
  mls_vcc_equation = 11;
  mls_gnd_equation = 22;
  EXPECT_EQ(mls_default_oe_equation(), 11);
  ports.row(MLS_OE).w[3] = 1;  // the device inverts the output enable
  EXPECT_EQ(mls_default_oe_equation(), 22);
}

TEST_F(PtMap, ASharedExpandersProductTermIsWrittenOnce) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  make_output(make_gate(DBRT_AND2, {a, b}), "o");
  read_network();
  mls_node* na = node_of(a);
  mls_node* nb = node_of(b);
  for (mls_node* n : {na, nb}) n->rdf_id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  mls_node* p = gate(MLS_OP_AND, {{0, na}, {MLS_TF_INVERT, nb}});
  mls_node* e = gate(MLS_OP_NONE, {{0, p}}, MLS_NF_EXPANDER);
  e->db_type = DBRT_EXP;
  e->rdf_id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  mls_clear_all_node_flags(MLS_NF_VISIT);
  const int before = db_record_count(DBRT_PTERM);
  const std::int32_t first = mls_write_pterm_equation_for_expander(e);
  for (int user = 0; user < 2; ++user) EXPECT_EQ(mls_write_pterm_equation_for_expander(e), first);
  EXPECT_EQ(db_record_count(DBRT_PTERM), before + 1);
  EXPECT_EQ(cell(e->rdf_id)->expander, first);
  const std::int32_t* factors = db_tail<std::int32_t>(db_rec<db_pterm>(first));
  EXPECT_EQ(factors[0], na->rdf_id);
  EXPECT_EQ(factors[1], -nb->rdf_id);
}

}  // namespace
