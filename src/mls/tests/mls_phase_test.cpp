// Polarities: active-low resolution, phase assignment, NOT push-back on
// pins, polarity fix-up of register inputs, and gate collapsing.  The
// oracle finds the pins' and registers' logic unchanged by each.

#include "genlib/ge_cfg.h"
#include "mls_testenv.h"

namespace {

using ls_test::make_gate;
using mls_test::make_input;
using mls_test::make_output;
using mls_test::node_of;

class Phase : public mls_test::Run {
 protected:
  explicit Phase(int family = mls_test::kLoom) : mls_test::Run(family) {}
  void TearDown() override {
    ge_put_cfg("MLS_DEBUG_INVERT_PHASE", nullptr);
    mls_test::Run::TearDown();
  }
  std::unique_ptr<mls_eval::Model> prepare() {
    read_network();
    mark_network();
    return mls_eval::network_model();
  }
};

class PhaseProductTerm : public Phase {
 protected:
  PhaseProductTerm() : Phase(mls_test::kRidge) {}
};

TEST_F(Phase, ANodePushedBackComputesTheComplementWhileThePinsKeepTheirLogic) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  const std::int32_t g = make_gate(DBRT_XOR, {a, b});
  const std::int32_t o = make_output(g, "o");
  make_output(-g, "p");
  auto reference = prepare();
  node_of(g)->flags |= MLS_NF_NOT_PUSHED | MLS_NF_NOT_PUSHED2;
  mls_resolve_active_low_nodes();
  EXPECT_TRUE(mls_is_inverted(node_of(o)->terms[0]));
  EXPECT_NE(node_of(g)->flags & MLS_NF_ACTIVE_LOW, 0u);
  EXPECT_NE(node_of(g)->flags & MLS_NF_POLARITY, 0u);
  mls_test::expect_same_logic(*reference);
}

TEST_F(Phase, AGateFirstReachedInvertedIsComplementedTowardsItsInputs) {
  const std::int32_t a = make_input("a"), b = make_input("b"), c = make_input("c");
  const std::int32_t inner = make_gate(DBRT_AND2, {a, b});
  const std::int32_t outer = make_gate(DBRT_AND2, {-inner, c});
  make_output(outer, "o");
  auto reference = prepare();
  mls_phase();
  const mls_node* n = node_of(inner);
  EXPECT_EQ(n->op, MLS_OP_OR);
  EXPECT_TRUE(mls_is_inverted(n->terms[0]) && mls_is_inverted(n->terms[1]));
  EXPECT_NE(n->flags & MLS_NF_ACTIVE_LOW, 0u);
  mls_test::expect_same_logic(*reference);
}

TEST_F(Phase, WithTheDebugSwitchGatesReachedPlainAreComplemented) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  const std::int32_t g = make_gate(DBRT_OR2, {a, b});
  const std::int32_t top = make_gate(DBRT_AND2, {g, a});
  make_output(top, "o");
  ge_put_cfg("MLS_DEBUG_INVERT_PHASE", "on");
  auto reference = prepare();
  mls_phase();
  EXPECT_EQ(node_of(top)->op, MLS_OP_OR);
  EXPECT_EQ(node_of(g)->op, MLS_OP_OR);  // reached inverted through the complemented gate
  mls_test::expect_same_logic(*reference);
}

TEST_F(PhaseProductTerm, PushingANotThroughARegisterExchangesItsClearAndPreset) {
  const std::int32_t d = make_input("d"), clk = make_input("clk"), c = make_input("c");
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {d, 0, clk, c, 1});
  make_output(-r, "q");
  auto reference = prepare();
  node_of(r)->flags |= MLS_NF_NOT_PUSHED | MLS_NF_NOT_PUSHED2;
  mls_resolve_active_low_nodes();
  EXPECT_TRUE(mls_is_vcc(node_of(r)->terms[MLS_CLR]));
  EXPECT_EQ(node_of(r)->terms[MLS_PRE].node, node_of(c));
  EXPECT_TRUE(mls_is_inverted(node_of(r)->terms[MLS_IN1]));
  mls_test::expect_same_logic(*reference);
}

// A control taken from a dedicated input moves with its signal when the
// NOT goes through the register: the register keeps the mark where the
// other input takes the dedicated input in its polarity, and loses it
// where that input reads the signal as logic (a register left marked with
// the constant that took the signal's place cannot be built).
TEST_F(PhaseProductTerm, PushingANotMovesTheDedicatedMarkOfAClearOrPresetWithItsSignal) {
  constexpr std::uint32_t kClear = RDFGLCLR_CELL, kPreset = RDFGLPRE_CELL;
  constexpr std::uint32_t kClearSource = RDFGLCLR_SOURCE, kPresetSource = RDFGLPRE_SOURCE;
  struct Case {
    const char* what;
    int from;              // the input the dedicated signal starts on
    int dedicated, polarity;  // the other input's dedicated-source and polarity words
    std::uint32_t marks;   // the register's dedicated marks after the push
    std::uint32_t source;  // the source mark the pin takes
  } cases[] = {
      {"clear to a preset of logic", MLS_CLR, 0, 0, 0, 0},
      {"clear to a dedicated preset", MLS_CLR, 0x20, 0, kPreset, kPresetSource},
      {"clear to a dedicated preset of the other polarity", MLS_CLR, 0x40, 0, 0, 0},
      {"clear to a dedicated preset through its polarity word", MLS_CLR, 0x40, 1, kPreset, kPresetSource},
      {"preset to a clear of logic", MLS_PRE, 0, 0, 0, 0},
      {"preset to a dedicated clear", MLS_PRE, 0x60, 0, kClear, kClearSource},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mls_clean_up();
    fresh_database();
    const std::int32_t d = make_input("d"), clk = make_input("clk"), g = make_input("g");
    const std::int32_t r = c.from == MLS_CLR ? mls_test::make_register(DBRT_DFFE, {d, 0, clk, g, 1})
                                             : mls_test::make_register(DBRT_DFFE, {d, 0, clk, 1, g});
    make_output(-r, "q");
    auto reference = prepare();
    mls_test::ScopedPorts ports;
    const int to = c.from == MLS_CLR ? MLS_PRE : MLS_CLR;
    ports.row(to).w[5] = c.dedicated;
    ports.row(to).w[3] = c.polarity;
    node_of(r)->rdf_flags |= c.from == MLS_CLR ? kClear : kPreset;
    node_of(g)->rdf_flags |= c.from == MLS_CLR ? kClearSource : kPresetSource;
    node_of(r)->flags |= MLS_NF_NOT_PUSHED | MLS_NF_NOT_PUSHED2;
    mls_resolve_active_low_nodes();
    EXPECT_EQ(node_of(r)->terms[to].node, node_of(g));
    EXPECT_EQ(node_of(r)->rdf_flags & (kClear | kPreset), c.marks);
    EXPECT_EQ(node_of(g)->rdf_flags & (c.from == MLS_CLR ? kPresetSource : kClearSource), c.source);
    mls_test::expect_same_logic(*reference);
  }
}

TEST_F(Phase, OnALookUpTableDeviceOnlyTheRegistersDataIsInverted) {
  const std::int32_t d = make_input("d"), clk = make_input("clk"), c = make_input("c");
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {d, 0, clk, c, 1});
  make_output(-r, "q");
  prepare();
  node_of(r)->flags |= MLS_NF_NOT_PUSHED | MLS_NF_NOT_PUSHED2;
  mls_resolve_active_low_nodes();
  EXPECT_EQ(node_of(r)->terms[MLS_CLR].node, node_of(c));
  EXPECT_TRUE(mls_is_inverted(node_of(r)->terms[MLS_IN1]));
}

TEST_F(PhaseProductTerm, AnInvertedPinIsAbsorbedByItsDriverOrMakesItAMacrocell) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  const std::int32_t g = make_gate(DBRT_AND2, {a, b});
  const std::int32_t kept = make_gate(DBRT_OR2, {a, b});
  ls_test::set_own_option(kept, GE_AT_NOT_GATE_PUSH_BACK, MLS_OPTION_OFF);
  const std::int32_t o = make_output(-g, "o");
  const std::int32_t p = make_output(-kept, "p");
  const std::int32_t q = make_output(-a, "q");
  auto reference = prepare();
  mls_push_back_not_on_fanins_of_pins();
  EXPECT_FALSE(mls_is_inverted(node_of(o)->terms[0]));
  EXPECT_TRUE(mls_is_inverted(node_of(p)->terms[0]));
  EXPECT_NE(node_of(kept)->flags & MLS_NF_HARD, 0u);
  EXPECT_TRUE(mls_is_inverted(node_of(q)->terms[0]));  // an input pin cannot invert
  mls_test::expect_same_logic(*reference);
}

// A pin is no logic to push a NOT into: pins driving the complement of a
// bidirectional pin, directly or through a tri-state buffer, keep reading
// its pad inverted, and the bidirectional pin drives its data as it is.
TEST_F(PhaseProductTerm, APinReadInvertedByAnotherPinIsNoNodeToPushANotInto) {
  const std::int32_t d = make_input("d"), en = make_input("en"), f = make_input("f");
  const std::int32_t io = mls_test::make_bidir(mls_test::make_tri(d, en), "io");
  const std::int32_t o = make_output(-io, "o");
  const std::int32_t t = make_output(mls_test::make_tri(-io, f), "t");
  prepare();
  mls_push_back_not_on_fanins_of_pins();
  const mls_node* bidir = node_of(io);
  EXPECT_EQ(bidir->flags & (MLS_NF_ACTIVE_LOW | MLS_NF_POLARITY), 0u);
  EXPECT_FALSE(mls_is_inverted(bidir->terms[0].node->terms[0]));
  EXPECT_TRUE(mls_is_inverted(node_of(o)->terms[0]));
  EXPECT_TRUE(mls_is_inverted(node_of(t)->terms[0].node->terms[0]));
  EXPECT_EQ(mls_invertible(bidir), 0);
}

TEST_F(Phase, NotPushBackOnPinsIsForProductTermDevicesOnly) {
  make_output(-make_input("a"), "o");
  prepare();
  EXPECT_FALSE(ends_normally([] { mls_push_back_not_on_fanins_of_pins(); }));
}

TEST_F(PhaseProductTerm, ARegisterIsInvertibleWhenTheDeviceTakesItsExchangedClearAndPreset) {
  const std::int32_t d = make_input("d"), clk = make_input("clk");
  const std::int32_t held = mls_test::make_register(DBRT_DFFE, {d, 0, clk, -1, 1});
  const std::int32_t free = mls_test::make_register(DBRT_DFFE, {d, 0, clk});
  make_output(held, "q1");
  make_output(free, "q2");
  prepare();
  EXPECT_EQ(mls_invertible(node_of(held)), 1);  // the part's rows take any source
  mls_test::ScopedPorts ports;
  ports.row(MLS_CLR).w[4] = 0x2;  // a VCC clear only
  ports.row(MLS_PRE).w[4] = 0x4;  // a GND preset only (no polarity word)
  EXPECT_EQ(mls_invertible(node_of(held)), 1);
  EXPECT_EQ(mls_invertible(node_of(free)), 0);  // a VCC clear would become a VCC preset
  ports.row(MLS_PRE).w[3] = 1;                  // with the polarity word a GND preset needs bit 1
  EXPECT_EQ(mls_invertible(node_of(held)), 0);
}

TEST_F(Phase, GatesUsedOnceByACompatibleGateAreCollapsedIntoIt) {
  const std::int32_t a = make_input("a"), b = make_input("b"), c = make_input("c"), d = make_input("d");
  const std::int32_t and_gate = make_gate(DBRT_AND2, {a, b});
  const std::int32_t or_gate = make_gate(DBRT_OR2, {-and_gate, c});
  const std::int32_t x1 = make_gate(DBRT_XOR, {a, b}), x2 = make_gate(DBRT_XOR, {c, d});
  const std::int32_t xor_gate = make_gate(DBRT_XOR, {x1, -x2});
  const std::int32_t o1 = make_output(or_gate, "o1"), o2 = make_output(xor_gate, "o2");
  auto reference = prepare();
  mls_collapse_gates();
  mls_reduce();
  const mls_node* n1 = node_of(o1)->terms[0].node;
  EXPECT_EQ(n1->op, MLS_OP_OR);
  EXPECT_EQ(n1->term_count, 3);
  int inverted = 0;
  for (int i = 0; i < n1->term_count; ++i) inverted += mls_is_inverted(n1->terms[i]);
  EXPECT_EQ(inverted, 2);
  const mls_node* n2 = node_of(o2)->terms[0].node;
  EXPECT_EQ(n2->op, MLS_OP_XOR);
  EXPECT_EQ(n2->term_count, 4);
  mls_test::expect_same_logic(*reference);
}

TEST_F(Phase, GatesThatMayNotBeDecomposedOrReadACarryStay) {
  const std::int32_t a = make_input("a"), b = make_input("b"), c = make_input("c");
  const std::int32_t off = make_gate(DBRT_AND2, {a, b});
  const std::int32_t unset = make_gate(DBRT_AND2, {b, c});
  const std::int32_t carry = make_gate(DBRT_CARRY, {make_gate(DBRT_OR2, {a, c})});
  ls_test::set_own_option(carry, GE_AT_CARRY_CHAIN, MLS_OPTION_ON);
  const std::int32_t on_carry = make_gate(DBRT_AND2, {carry, a});
  const std::int32_t top = make_gate(DBRT_AND3, {off, unset, on_carry});
  make_output(top, "o");
  prepare();
  mls_set_option(node_of(off), GE_AT_DECOMPOSE_GATES, MLS_OPTION_OFF);
  mls_set_option(node_of(unset), GE_AT_DECOMPOSE_GATES, MLS_OPTION_DEFAULT);
  mls_collapse_gates();
  mls_reduce();
  EXPECT_EQ(node_of(top)->term_count, 3);
  for (std::int32_t g : {off, unset, on_carry}) EXPECT_NE(node_of(g), nullptr);
}

TEST_F(Phase, AMismatchedRegisterInputGetsAnInvertedBufferCellThatLaterMismatchesReuse) {
  const std::int32_t clk = make_input("clk"), d = make_input("d");
  const std::int32_t src = mls_test::make_register(DBRT_DFFE, {d, 0, clk});
  const std::int32_t r1 = mls_test::make_register(DBRT_DFFE, {d, 0, clk, 1, 1, -src});
  const std::int32_t r2 = mls_test::make_register(DBRT_DFFE, {d, 0, clk, 1, 1, -src});
  for (std::int32_t r : {src, r1, r2}) make_output(r, "q");
  auto reference = prepare();
  mls_node* b1 = mls_fixup_polarity(&node_of(r1)->terms[MLS_CLKEN]);
  mls_node* b2 = mls_fixup_polarity(&node_of(r2)->terms[MLS_CLKEN]);
  ASSERT_NE(b1, node_of(src));
  EXPECT_EQ(b1, b2);
  EXPECT_EQ(b1->inverted_twin, node_of(src));
  EXPECT_EQ(node_of(src)->inverted_twin, b1);
  mls_resolve_active_low_nodes();
  EXPECT_FALSE(mls_is_inverted(node_of(r1)->terms[MLS_CLKEN]));
  mls_test::expect_same_logic(*reference);
}

// A register whose inputs on positions of their own read one signal in
// both polarities: each input takes a driver of its own polarity, and the
// change carried for one (the signal replaced by its twin through the
// register's cone) leaves the others true, as their positions take them.
TEST_F(Phase, RegisterInputsReadingOneSignalInBothPolaritiesStayTrue) {
  struct Case {
    const char* what;
    int inverted_slot, plain_slot;
  } const cases[] = {
      {"clock enable inverted, load data true", MLS_CLKEN, MLS_ADATA},
      {"load data inverted, synchronous clear true", MLS_ADATA, MLS_SCLR},
      {"synchronous load inverted, clock enable true", MLS_SLOAD, MLS_CLKEN},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::int32_t clk = make_input("clk"), d = make_input("d"), l = make_input("l");
    const std::int32_t e = mls_test::make_register(DBRT_DFFE, {d, 0, clk});
    const std::int32_t r = mls_test::make_register(DBRT_DFFE, {d, 0, clk});
    for (std::int32_t q : {e, r}) make_output(q, "q");
    read_network();
    mark_network();
    mls_node* reg = node_of(r);
    ASSERT_GT(reg->term_count, MLS_SLOAD);
    const auto set = [&](int slot, mls_term t) {
      mls_replace_term_node(&reg->terms[slot], t.node);
      reg->terms[slot].term_flags = t.term_flags;
    };
    set(k.inverted_slot, {MLS_TF_INVERT, node_of(e)});
    set(k.plain_slot, {0, node_of(e)});
    if (reg->terms[MLS_ADATA].node != nullptr) set(MLS_ALOAD, {0, node_of(l)});
    // The register's cell reads the pins and the other register, as mapping
    // leaves its support: the walks carrying a change stop there.
    for (std::int32_t s : {d, clk, l, e}) mls_add_node_to_support(node_of(s), &reg->support);
    auto reference = mls_eval::network_model();
    mls_fixup_lut_polarity();
    for (int slot : {k.inverted_slot, k.plain_slot}) {
      EXPECT_NE(reg->terms[slot].node, nullptr) << slot;
      EXPECT_FALSE(mls_is_inverted(reg->terms[slot])) << slot;
    }
    mls_test::expect_same_logic(*reference);
    mls_clean_up();
  }
}

// A look-up-table device's pin takes its cell's output as it is: an output
// written inverted (of a gate, a register, an input pin, through a
// tri-state buffer) gets a driver of its own polarity, and the pins keep
// their logic.
TEST_F(Phase, AnInvertedOutputPinGetsADriverOfItsPolarity) {
  const std::int32_t a = make_input("a"), b = make_input("b"), clk = make_input("clk"), c = make_input("c");
  const std::int32_t g = make_gate(DBRT_AND2, {a, b});
  make_output(g, "plain");
  const std::int32_t o = make_output(-g, "o");
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {a, 0, clk, c, 1});
  const std::int32_t q = make_output(-r, "q");
  const std::int32_t p = make_output(-b, "p");
  const std::int32_t t = make_gate(DBRT_TRI, {b, a});
  const std::int32_t y = make_output(-t, "y");
  auto reference = prepare();
  mls_fixup_lut_polarity();
  for (std::int32_t pin : {o, q, p}) {
    EXPECT_FALSE(mls_is_inverted(node_of(pin)->terms[0])) << pin;
    EXPECT_NE(node_of(pin)->terms[0].node, nullptr) << pin;
  }
  EXPECT_EQ(node_of(y)->terms[0].node, node_of(t));
  EXPECT_FALSE(mls_is_inverted(node_of(y)->terms[0]));
  EXPECT_FALSE(mls_is_inverted(node_of(t)->terms[0]));
  EXPECT_NE(node_of(q)->terms[0].node, node_of(r)) << "a buffer cell: the register keeps its clear";
  mls_test::expect_same_logic(*reference);
}

}  // namespace
