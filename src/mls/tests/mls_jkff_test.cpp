// Register reductions: JK, SR and T flip-flops become DFFEs with their
// next-state logic, enables the device's register cannot take are folded
// into the data (hazard-free when the project asks for it), and on devices
// that build latches from logic every latch becomes a cell fed back by its
// own output.  The oracle finds every register's next state unchanged.

#include "genlib/ge_cfg.h"
#include "mls_testenv.h"

namespace {

using ls_test::make_gate;
using mls_test::make_input;
using mls_test::make_output;
using mls_test::node_of;

class Registers : public mls_test::Run {
 protected:
  void TearDown() override {
    ge_put_app_cfg("project", "AVOID_STATIC_HAZARD", nullptr);
    mls_test::Run::TearDown();
  }
  // Reads and marks the network, reduces the registers on a device whose
  // registers cannot take an enable, and checks that the logic stayed.
  void reduce_keeping_logic() {
    read_network();
    mark_network();
    auto reference = mls_eval::network_model();
    {
      mls_test::ScopedPorts ports;
      ports.row(MLS_CLKEN).w[4] = 0;
      mls_reduce_jkffs(0);
    }
    mls_test::expect_same_logic(*reference);
    mls_reduce();
    mls_test::expect_same_logic(*reference);
  }
};

TEST_F(Registers, JkSrAndTFlipFlopsBecomeDffesWithTheSameNextState) {
  const std::int32_t clk = make_input("clk"), a = make_input("a"), b = make_input("b"), en = make_input("en");
  const std::int32_t jk = mls_test::make_register(DBRT_JKFFE, {a, b, clk});
  const std::int32_t jk1 = mls_test::make_register(DBRT_JKFFE, {1, 1, clk});
  const std::int32_t sr = mls_test::make_register(DBRT_SRFFE, {a, -1, clk});
  const std::int32_t t = mls_test::make_register(DBRT_TFFE, {a, 0, clk, 1, 1, en});
  const std::int32_t d = mls_test::make_register(DBRT_DFFE, {b, 0, clk});
  for (std::int32_t r : {jk, jk1, sr, t, d}) make_output(r, "q");
  reduce_keeping_logic();
  for (std::int32_t r : {jk, jk1, sr, t, d}) EXPECT_EQ(node_of(r)->db_type, DBRT_DFFE);
  // J = K = VCC toggles: the data input is the register's own output, inverted.
  const mls_term& toggled = node_of(jk1)->terms[MLS_IN1];
  EXPECT_EQ(toggled.node, node_of(jk1));
  EXPECT_TRUE(mls_is_inverted(toggled));
  // The enable the register cannot take is in the T flip-flop's data.
  EXPECT_TRUE(mls_is_vcc(node_of(t)->terms[MLS_CLKEN]));
  EXPECT_EQ(node_of(d)->terms[MLS_IN1].node, node_of(b));
}

TEST_F(Registers, AnEnableTheRegisterCanTakeStays) {
  const std::int32_t clk = make_input("clk"), a = make_input("a"), en = make_input("en");
  const std::int32_t t = mls_test::make_register(DBRT_TFFE, {a, 0, clk, 1, 1, en});
  make_output(t, "q");
  read_network();
  mark_network();
  auto reference = mls_eval::network_model();
  mls_reduce_jkffs(0);  // the Loom register takes its enable from any source
  EXPECT_EQ(node_of(t)->terms[MLS_CLKEN].node, node_of(en));
  const mls_node* x = node_of(t)->terms[MLS_IN1].node;
  EXPECT_EQ(x->op, MLS_OP_XOR);
  mls_test::expect_same_logic(*reference);
}

// A look-up-table register is enabled by its cell's input a, which cannot
// carry GND: a register whose enable is GND (set by its preset alone) holds
// its own output with no enable.
TEST_F(Registers, ANeverEnabledRegisterHoldsItsOwnOutput) {
  const std::int32_t clk = make_input("clk"), d = make_input("d"), p = make_input("p");
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {d, 0, clk, 1, p, -1});
  const std::int32_t t = mls_test::make_register(DBRT_TFFE, {d, 0, clk, 1, p, -1});
  for (std::int32_t x : {r, t}) make_output(x, "q");
  read_network();
  mark_network();
  auto reference = mls_eval::network_model();
  for (std::int32_t x : {r, t}) EXPECT_EQ(mls_local_make_clk_ena(node_of(x)), 1);
  mls_reduce_jkffs(0);
  mls_reduce();
  mls_test::expect_same_logic(*reference);
  for (std::int32_t x : {r, t}) {
    SCOPED_TRACE(x == r ? "DFFE" : "TFFE");
    const mls_node* n = node_of(x);
    EXPECT_TRUE(mls_is_vcc(n->terms[MLS_CLKEN]));
    EXPECT_EQ(n->terms[MLS_IN1].node, n);
    EXPECT_FALSE(mls_is_inverted(n->terms[MLS_IN1]));
    EXPECT_EQ(n->terms[MLS_PRE].node, node_of(p));
  }
}

// A product-term device keeps an enable on the register only when its
// macrocells give the ENA input a product term; without one the enable goes
// into the data, whatever the expression mask of the input says.
class ProductTermRegisters : public mls_test::Run {
 protected:
  ProductTermRegisters() : mls_test::Run(mls_test::kRidge) {}
};

TEST_F(ProductTermRegisters, AnEnableStaysOnlyOnACellWithAnEnableInput) {
  const std::int32_t clk = make_input("clk"), d = make_input("d"), en = make_input("en");
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {d, 0, clk, 1, 1, en});
  make_output(r, "q");
  read_network();
  mark_network();
  auto reference = mls_eval::network_model();
  {
    mls_test::ScopedPorts ports;
    ports.row(MLS_CLKEN) = {{1, 0, 0, 0, 1, 0}};
    EXPECT_EQ(mls_local_make_clk_ena(node_of(r)), 0);
    ports.row(MLS_CLKEN) = {{0, 0, 0, 0, 1, 0}};
    EXPECT_EQ(mls_local_make_clk_ena(node_of(r)), 1);
    mls_reduce_jkffs(0);
  }
  EXPECT_TRUE(mls_is_vcc(node_of(r)->terms[MLS_CLKEN]));
  mls_test::expect_same_logic(*reference);
}

TEST_F(Registers, AHazardFreeEnableCarriesTheConsensusProduct) {
  const std::int32_t clk = make_input("clk"), d = make_input("d"), en = make_input("en");
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {d, 0, clk, 1, 1, en});
  make_output(r, "q");
  ge_put_app_cfg("project", "AVOID_STATIC_HAZARD", "1");
  reduce_keeping_logic();
  EXPECT_EQ(mls_global_avoid_static_hazard, 1);
  // D·(Q + E) + Q·!E: the first product reads an OR of Q and E.
  const mls_node* s = node_of(r)->terms[MLS_IN1].node;
  ASSERT_EQ(s->op, MLS_OP_OR);
  bool or_inside = false;
  for (int i = 0; i < s->term_count; ++i)
    for (int k = 0; k < s->terms[i].node->term_count; ++k)
      or_inside |=
          s->terms[i].node->terms[k].node != nullptr && s->terms[i].node->terms[k].node->op == MLS_OP_OR;
  EXPECT_TRUE(or_inside);
  EXPECT_EQ(mls_option(node_of(r), GE_AT_MINIMIZATION), MLS_OPTION_THIRD);
}

TEST_F(Registers, TheHazardSettingOfAnEarlierCompileDoesNotCarryOver) {
  ge_put_app_cfg("project", "AVOID_STATIC_HAZARD", "1");
  mls_open_ddf();
  mls_reset_run_state();
  EXPECT_EQ(mls_global_avoid_static_hazard, 1);
  mls_clean_up();
  ge_put_app_cfg("project", "AVOID_STATIC_HAZARD", nullptr);
  mls_open_ddf();
  mls_reset_run_state();
  EXPECT_EQ(mls_global_avoid_static_hazard, 0);
}

TEST_F(Registers, LatchesBecomeCellsFedBackByTheirOwnOutput) {
  const std::int32_t d = make_input("d"), g = make_input("g");
  const std::int32_t open = mls_test::make_register(DBRT_LATCH, {d, 0, 1});
  const std::int32_t shut = mls_test::make_register(DBRT_LATCH, {d, 0, -1});
  const std::int32_t gated = mls_test::make_register(DBRT_LATCH, {d, 0, g});
  for (std::int32_t l : {open, shut, gated}) make_output(l, "q");
  read_network();
  mark_network();
  mls_ddf.hdr.flags |= MLS_DDF_LATCHES_AS_LOGIC;
  auto reference = mls_eval::network_model();
  mls_reduce_latches(0);
  EXPECT_EQ(count(MLS_W_LATCH_BUFFER), 1);
  EXPECT_EQ(count(MLS_W_LATCH_GND), 1);
  for (std::int32_t l : {open, shut, gated}) {
    const mls_node* n = node_of(l);
    EXPECT_EQ(n->db_type, DBRT_MCELL);
    EXPECT_EQ(n->term_count, 1);
    EXPECT_EQ(n->flags & (MLS_NF_BOUNDARY | MLS_NF_HARD | MLS_NF_FIXED),
              MLS_NF_BOUNDARY | MLS_NF_HARD | MLS_NF_FIXED);
  }
  mls_reduce();
  mls_test::expect_same_logic(*reference);
  // Always enabled, the cell computes its data; never enabled, it holds.
  EXPECT_EQ(node_of(open)->terms[0].node, node_of(d));
  EXPECT_EQ(node_of(shut)->terms[0].node, node_of(shut));
}

TEST_F(Registers, OnlyFlipFlopsAskWhetherTheirEnableMustBeBuiltInLogic) {
  const std::int32_t g = make_gate(DBRT_AND2, {make_input("a"), make_input("b")});
  make_output(g, "o");
  read_network();
  EXPECT_FALSE(ends_normally([&] { mls_local_make_clk_ena(node_of(g)); }));
}

}  // namespace
