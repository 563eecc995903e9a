// Constant and trivial reduction: gates with constants, repeated and
// complementary literals, buffers, registers and latches whose controls are
// constant (with their messages), loops, and the lighter constant sweeps.
// Every reduction keeps the logic of the pins and registers (the oracle
// compares the network before and after).

#include <set>

#include "mls_testenv.h"

namespace {

using ls_test::make_gate;
using mls_test::make_input;
using mls_test::make_output;
using mls_test::node_of;

class Reduce : public mls_test::Run {
 protected:
  explicit Reduce(int family = mls_test::kLoom) : mls_test::Run(family) {}
  // Reads the network, reduces it and checks that its logic stayed.
  void reduce_keeping_logic() {
    read_network();
    mark_network();
    auto reference = mls_eval::network_model();
    mls_reduce();
    mls_test::expect_same_logic(*reference);
  }
  const mls_term& output_term(std::int32_t output) { return node_of(output)->terms[0]; }
};

TEST_F(Reduce, GatesWithConstantsAndRepeatedLiteralsBecomeConstantsOrTheirLiteral) {
  struct Case {
    const char* what;
    int type;
    bool second_inverted;   // the gate reads x and x, or x and !x
    std::int32_t constant;  // 0: none, else the second input
    int result;             // 1 VCC, -1 GND, 2 x, -2 !x
  };
  const Case cases[] = {
      {"x·x'", DBRT_AND2, true, 0, -1}, {"x+x'", DBRT_OR2, true, 0, 1},    {"x^x'", DBRT_XOR, true, 0, 1},
      {"x^x", DBRT_XOR, false, 0, -1},  {"x·x", DBRT_AND2, false, 0, 2},   {"x^1", DBRT_XOR, false, 1, -2},
      {"x+0", DBRT_OR2, false, -1, 2},  {"x·0", DBRT_AND2, false, -1, -1}, {"x+1", DBRT_OR2, false, 1, 1},
  };
  const std::int32_t x = make_input("x");
  std::vector<std::int32_t> outputs;
  for (const Case& c : cases) {
    const std::int32_t second = c.constant != 0 ? c.constant : c.second_inverted ? -x : x;
    outputs.push_back(make_output(make_gate(c.type, {x, second}), c.what));
  }
  reduce_keeping_logic();
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const Case& c = cases[k];
    const mls_term& t = output_term(outputs[k]);
    if (c.result == 1) {
      EXPECT_TRUE(mls_is_vcc(t)) << c.what;
    } else if (c.result == -1) {
      EXPECT_TRUE(mls_is_gnd(t)) << c.what;
    } else {
      EXPECT_EQ(t.node, node_of(x)) << c.what;
      EXPECT_EQ(mls_is_inverted(t), c.result == -2) << c.what;
    }
  }
}

// (A SOFT buffer of a hard node, an input pin for one, is bypassed all the same.)
TEST_F(Reduce, AKeptNodeWithOneTermStaysUnlessItsTermIsAConstant) {
  const std::int32_t x = make_input("x"), y = make_input("y");
  const std::int32_t soft1 = make_gate(DBRT_SOFT, {make_gate(DBRT_AND2, {x, y})});
  const std::int32_t soft0 = make_gate(DBRT_SOFT, {make_gate(DBRT_AND2, {x, -x})});
  const std::int32_t o1 = make_output(soft1, "o1"), o0 = make_output(soft0, "o0");
  for (std::int32_t s : {soft1, soft0}) ls_test::set_own_option(s, GE_AT_IGNORE_SOFT_BUFFERS, MLS_OPTION_OFF);
  reduce_keeping_logic();
  EXPECT_EQ(output_term(o1).node, node_of(soft1));
  EXPECT_TRUE(mls_is_gnd(output_term(o0)));
}

TEST_F(Reduce, AWireReadingACarryCellIsNotBypassed) {
  const std::int32_t x = make_input("x"), y = make_input("y");
  const std::int32_t carry = make_gate(DBRT_CARRY, {make_gate(DBRT_AND2, {x, y})});
  ls_test::set_own_option(carry, GE_AT_CARRY_CHAIN, MLS_OPTION_ON);
  const std::int32_t wire = make_gate(DBRT_WIRE, {carry});
  const std::int32_t o = make_output(wire, "o");
  reduce_keeping_logic();
  EXPECT_EQ(output_term(o).node, node_of(wire));
}

TEST_F(Reduce, ACascadeGateWhoseTermsAreConstantBecomesItsCascadeInput) {
  const std::int32_t x = make_input("x"), y = make_input("y");
  const std::int32_t g1 = make_gate(DBRT_AND2, {x, y}), g2 = make_gate(DBRT_OR2, {1, x});
  make_output(g1, "o1");
  const std::int32_t o2 = make_output(g2, "o2");
  read_network();
  mark_network();
  mls_node* in = node_of(g1);
  mls_node* gate = node_of(g2);
  gate->cascade_in = in;
  in->cascade_out = gate;
  in->flags |= MLS_NF_CASCADE;
  mls_reduce();
  EXPECT_EQ(node_of(o2)->terms[0].node, in);
  EXPECT_EQ(in->cascade_out, nullptr);
  EXPECT_EQ(in->flags & MLS_NF_CASCADE, 0u);
}

TEST_F(Reduce, RegistersWithConstantControlsAreReplacedWithAWarning) {
  struct Case {
    const char* what;
    std::int32_t clrn, prn;
    bool active_low;
    int output;  // 1 VCC, -1 GND
  };
  const Case cases[] = {
      {"clear held", -1, 1, false, -1},
      {"clear held, inverted output", -1, 1, true, -1},
      {"preset held", 1, -1, false, 1},
  };
  const std::int32_t d = make_input("d"), clk = make_input("clk");
  std::vector<std::int32_t> regs, outputs;
  for (const Case& c : cases) {
    regs.push_back(mls_test::make_register(DBRT_DFFE, {d, 0, clk, c.clrn, c.prn}));
    outputs.push_back(make_output(regs.back(), c.what));
  }
  read_network();
  mark_network();
  for (std::size_t k = 0; k < regs.size(); ++k)
    if (cases[k].active_low) node_of(regs[k])->flags |= MLS_NF_ACTIVE_LOW;
  auto reference = mls_eval::network_model();
  mls_reduce();
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    EXPECT_TRUE(mls_is_constant(output_term(outputs[k]))) << cases[k].what;
    EXPECT_EQ(cases[k].output == 1, mls_is_vcc(output_term(outputs[k]))) << cases[k].what;
  }
  // The output is 0 as the users see it (0x57480023) unless the register's
  // output is inverted or its preset is held (0x57480022).
  EXPECT_EQ(count(MLS_W_REGISTER_GND), 1);
  EXPECT_EQ(count(MLS_W_REGISTER_VCC), 2);
  mls_test::expect_same_logic(*reference);
}

TEST_F(Reduce, ARegisterWithClearAndPresetBothHeldIsAnError) {
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {make_input("d"), 0, make_input("clk"), -1, -1});
  make_output(r, "q");
  read_network();
  mark_network();
  mls_reduce();
  EXPECT_EQ(count(MLS_E_CLEAR_AND_PRESET), 1);
  EXPECT_EQ(mls_number_of_errors_reported, 1);
}

TEST_F(Reduce, ARegisterClearedByXAndPresetByItsComplementFollowsX) {
  const std::int32_t x = make_input("x"), d = make_input("d"), clk = make_input("clk");
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {d, 0, clk, x, -x});
  make_output(r, "q");
  read_network();
  mark_network();
  node_of(r)->flags &= ~(MLS_NF_KEEP | MLS_NF_MARK | MLS_NF_DONE);
  mls_reduce_dff(node_of(r));
  EXPECT_EQ(node_of(r)->new_term.node, node_of(x));
  EXPECT_FALSE(mls_is_inverted(node_of(r)->new_term));
  EXPECT_TRUE(messages().empty());
}

TEST_F(Reduce, ARegisterThatCanNeverBeSetIsGnd) {
  const std::int32_t clk = make_input("clk");
  const std::int32_t r1 = mls_test::make_register(DBRT_DFFE, {-1, 0, clk});
  const std::int32_t r2 = mls_test::make_register(DBRT_DFFE, {make_input("d"), 0, 1});
  const std::int32_t o1 = make_output(r1, "q1"), o2 = make_output(r2, "q2");
  read_network();
  mark_network();
  mls_reduce();
  EXPECT_TRUE(mls_is_gnd(output_term(o1)));
  EXPECT_TRUE(mls_is_gnd(output_term(o2)));
  EXPECT_EQ(count(MLS_W_REGISTER_GND), 2);
}

// A register inverted by NOT-gate push-back powers up high where the
// design's powered up low.  Never loading, it would keep that power-up
// value, which the design's register has not (of data 0 here, it was a
// register of data VCC, 0 until its first clock): it stays a register,
// whose power-up is reported with the others, not a constant.
TEST_F(Reduce, AnInvertedRegisterThatIsNeverSetStaysARegister) {
  const std::int32_t clk = make_input("clk");
  const std::int32_t r1 = mls_test::make_register(DBRT_DFFE, {-1, 0, clk});
  const std::int32_t r2 = mls_test::make_register(DBRT_DFFE, {make_input("d"), 0, 1});
  const std::int32_t o1 = make_output(r1, "q1"), o2 = make_output(r2, "q2");
  read_network();
  mark_network();
  for (std::int32_t r : {r1, r2}) node_of(r)->flags |= MLS_NF_ACTIVE_LOW;
  mls_reduce();
  EXPECT_EQ(output_term(o1).node, node_of(r1));
  EXPECT_EQ(output_term(o2).node, node_of(r2));
  EXPECT_TRUE(messages().empty());
}

// Latches that stay latches: a product-term part (Loom and Weave build
// every latch from logic, and their latches are reduced as that logic).
class ReduceRidge : public Reduce {
 protected:
  ReduceRidge() : Reduce(mls_test::kRidge) {}
};

// A register powers up at 0 and, with no preset, loads a 1 only at a
// rising clock edge.  A clock that the register's own 0 holds still (it
// clocks itself, through gates or straight) never rises: the register is
// GND.  A clock another signal moves while the register is 0, or a
// preset, keeps it a register.
TEST_F(ReduceRidge, ARegisterWhoseClockItsOwnZeroHoldsStillIsGnd) {
  enum Clock { Itself, Complement, AndInput, OrComplement, OrInput, AndComplement, XorInput, TwoProducts, ProductsOfBoth };
  struct Case {
    const char* what;
    Clock clock;
    bool preset;  // preset by an input
    bool gnd;
  };
  const Case cases[] = {
      {"its output", Itself, false, true},
      {"its complement", Complement, false, true},
      {"its output AND an input", AndInput, false, true},
      {"its complement OR an input", OrComplement, false, true},
      {"its output OR an input", OrInput, false, false},
      {"its complement AND an input", AndComplement, false, false},
      {"its output XOR an input", XorInput, false, false},
      {"two products of its output and inputs", TwoProducts, false, true},
      {"products of its output and of its complement", ProductsOfBoth, false, false},
      {"its output, preset by an input", Itself, true, false},
  };
  const std::int32_t d = make_input("d"), x = make_input("x"), y = make_input("y"), p = make_input("p");
  std::vector<std::int32_t> regs, outputs;
  int gnd = 0;
  for (const Case& c : cases) {
    const std::int32_t r = mls_test::make_register(DBRT_DFFE, {d, 0, x, 1, c.preset ? -p : 1});
    std::int32_t clock = r;
    switch (c.clock) {
      case Itself: clock = r; break;
      case Complement: clock = -r; break;
      case AndInput: clock = make_gate(DBRT_AND2, {r, x}); break;
      case OrComplement: clock = make_gate(DBRT_OR2, {-r, x}); break;
      case OrInput: clock = make_gate(DBRT_OR2, {r, x}); break;
      case AndComplement: clock = make_gate(DBRT_AND2, {-r, x}); break;
      case XorInput: clock = make_gate(DBRT_XOR, {r, x}); break;
      case TwoProducts:
        clock = make_gate(DBRT_OR2, {make_gate(DBRT_AND2, {r, x}), make_gate(DBRT_AND2, {r, y})});
        break;
      case ProductsOfBoth:
        clock = make_gate(DBRT_OR2, {make_gate(DBRT_AND2, {r, x}), make_gate(DBRT_AND2, {-r, y})});
        break;
    }
    *db_source(db_ptr(r), MLS_CLK) = clock;
    regs.push_back(r);
    outputs.push_back(make_output(r, c.what));
    gnd += c.gnd;
  }
  read_network();
  mark_network();
  mls_reduce();
  for (std::size_t k = 0; k < regs.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    if (cases[k].gnd) {
      EXPECT_TRUE(mls_is_gnd(output_term(outputs[k])));
    } else {
      EXPECT_EQ(output_term(outputs[k]).node, node_of(regs[k]));
    }
  }
  EXPECT_EQ(count(MLS_W_REGISTER_GND), gnd);
}

TEST_F(ReduceRidge, ALatchAlwaysEnabledBecomesABufferOfItsData) {
  const std::int32_t d = make_input("d");
  const std::int32_t open = mls_test::make_register(DBRT_LATCH, {d, 0, 1});
  const std::int32_t o = make_output(open, "q");
  read_network();
  mark_network();
  auto reference = mls_eval::network_model();
  mls_reduce();
  EXPECT_EQ(count(MLS_W_LATCH_BUFFER), 1);
  EXPECT_EQ(output_term(o).node, node_of(d));
  mls_test::expect_same_logic(*reference);
}

TEST_F(ReduceRidge, ALatchNeverEnabledIsGnd) {
  const std::int32_t shut = mls_test::make_register(DBRT_LATCH, {make_input("d"), 0, -1});
  const std::int32_t o = make_output(shut, "q");
  read_network();
  mark_network();
  mls_reduce();
  EXPECT_EQ(count(MLS_W_LATCH_GND), 1);
  EXPECT_TRUE(mls_is_gnd(output_term(o)));
}

TEST_F(Reduce, ALoopOfLogicIsReducedAndEnds) {
  const std::int32_t x = make_input("x"), y = make_input("y");
  const std::int32_t a = make_gate(DBRT_AND2, {x, 0}), b = make_gate(DBRT_OR2, {a, y});
  *db_source(db_ptr(a), 1) = b;
  const std::int32_t o = make_output(make_gate(DBRT_AND2, {a, 1}), "o");
  read_network();
  mark_network();  // feedback removal cuts the loop at a
  EXPECT_NE(node_of(a)->flags & MLS_NF_BOUNDARY, 0u);
  EXPECT_EQ(node_of(a)->name_suffix, 'f');
  auto reference = mls_eval::network_model();
  mls_reduce();
  EXPECT_EQ(output_term(o).node, node_of(a));
  mls_test::expect_same_logic(*reference);
}

// A register clocking itself, cleared by a gate in a loop of its own that
// reads a gate of the register, and enabled through a register that can
// never be set: reduced to GND, the register leaves the gate reading it GND
// too, though the sweeps reach that gate through the register's own terms,
// the register then on the recursion path.  The gate was left reading GND,
// a constant no later step expects: the pin it drives had no cell
// (internal error in the write-back).
class ReduceWeave : public mls_test::Run {
 protected:
  ReduceWeave() : mls_test::Run(mls_test::kWeave) {}
};

TEST_F(ReduceWeave, AGateInTheLoopOfARegisterReducedToAConstantBecomesConstant) {
  const std::int32_t x = make_input("x");
  const std::int32_t g0 = make_gate(DBRT_AND2, {0, 1});
  const std::int32_t g1 = make_gate(DBRT_AND3, {g0, 0, 0});
  const std::int32_t reg = mls_test::make_register(DBRT_DFFE, {1, 1, 0, g1, 1, 0});
  const std::int32_t other = mls_test::make_register(DBRT_DFFE, {1, 1, 1, 0, g0, 1});
  const std::int32_t g4 = make_gate(DBRT_AND3, {x, 1, reg});
  const std::int32_t g5 = make_gate(DBRT_AND2, {1, 1});
  const std::int32_t g6 = make_gate(DBRT_AND2, {1, 0});
  *db_source(db_ptr(g0), 0) = g1;
  *db_source(db_ptr(g1), 1) = g4;
  *db_source(db_ptr(reg), 2) = reg;
  *db_source(db_ptr(reg), 5) = -other;
  make_output(g6, "o6");
  make_output(g5, "o5");
  const std::int32_t o = make_output(g4, "o4");
  make_output(other, "o3");
  EXPECT_TRUE(run_stage());
  EXPECT_EQ(count(MLS_I_INTERNAL), 0);
  EXPECT_NE(db_rec<db_node>(o)->rdf_id, 0);
}

// In a mapped network a tri-state buffer reads its data cell as a
// look-up-table input.  A cell that the sweep after mapping reduces to a
// constant (a sum of a register and its complement left by the mapping)
// leaves its readers' support; the buffer kept reading it and the cell,
// no longer a cell, had no record in the write-back (internal error).  The
// buffer reads the constant; a cell that stays is still read as a cell.
TEST_F(ReduceWeave, ATableInputReadsTheConstantItsCellReducedTo) {
  struct Case {
    const char* what;
    std::int32_t second;  // the cell is x # second
    bool constant;
  };
  const std::int32_t x = make_input("x"), y = make_input("y"), oe = make_input("oe");
  const Case cases[] = {{"x # !x", -x, true}, {"x # y", y, false}};
  std::vector<std::int32_t> cells, tris;
  for (const Case& c : cases) {
    cells.push_back(make_gate(DBRT_OR2, {x, c.second}));
    tris.push_back(mls_test::make_tri(cells.back(), oe));
    make_output(tris.back(), c.what);
  }
  read_network();
  mark_network();
  auto reference = mls_eval::network_model();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    mls_node* cell = node_of(cells[i]);
    mls_node* tri = node_of(tris[i]);
    ASSERT_EQ(tri->terms[0].node, cell) << cases[i].what;
    cell->flags |= MLS_NF_HARD;
    tri->terms[0].term_flags |= MLS_TF_LUT_INPUT;
    mls_clear_support_table(&tri->support);
    mls_add_node_to_support(cell, &tri->support);
  }
  mls_reduce_vcc_and_gnd_terms();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const mls_term& data = node_of(tris[i])->terms[0];
    if (cases[i].constant) {
      EXPECT_TRUE(mls_is_vcc(data));
      EXPECT_EQ(data.term_flags & MLS_TF_LUT_INPUT, 0u);
    } else {
      EXPECT_EQ(data.node, node_of(cells[i]));
      EXPECT_NE(data.term_flags & MLS_TF_LUT_INPUT, 0u);
    }
  }
  mls_test::expect_same_logic(*reference);
}

TEST_F(Reduce, ARegisterWithoutClockIsReported) {
  const std::int32_t d = make_input("d"), clk = make_input("clk");
  const std::int32_t r1 = mls_test::make_register(DBRT_DFFE, {d, 0, 1});
  const std::int32_t r2 = mls_test::make_register(DBRT_DFFE, {d, 0, clk, 1, 1, -1});
  const std::int32_t r3 = mls_test::make_register(DBRT_DFFE, {d, 0, clk});
  for (std::int32_t r : {r1, r2, r3}) make_output(r, "q");
  read_network();
  mls_report_missing_clocks();
  EXPECT_EQ(count(MLS_W_NO_CLOCK), 2);
}

TEST_F(Reduce, TheConstantSweepDropsConstantsAndDecidesGates) {
  struct Case {
    const char* what;
    std::int32_t op;
    std::vector<int> terms;  // 1 VCC, -1 GND, 2 x, -2 !x, 3 y
    int result;              // 0: not constant, else 1 VCC, -1 GND
    int left;                // terms left when not constant
  };
  const Case cases[] = {
      {"XOR of x, y, VCC keeps x ^ y, inverted", MLS_OP_XOR, {2, 3, 1}, 0, 2},
      {"AND with GND", MLS_OP_AND, {2, -1, 3}, -1, 0},
      {"OR of x and !x", MLS_OP_OR, {2, -2}, 1, 0},
      {"XOR of x and x", MLS_OP_XOR, {2, 2, 1}, 1, 0},
  };
  const std::int32_t x = make_input("x"), y = make_input("y");
  make_output(make_gate(DBRT_AND2, {x, y}), "o");
  read_network();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mls_clear_all_node_flags(MLS_NF_MARK | MLS_NF_DONE);
    std::vector<mls_term> terms;
    for (int t : c.terms) {
      mls_node* n = t == 2 || t == -2 ? node_of(x) : t == 3 ? node_of(y) : nullptr;
      terms.push_back({(t == -1 || t == -2) ? MLS_TF_INVERT : 0u, n});
    }
    mls_node* g = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    g->op = c.op;
    g->new_term = {0, g};
    const int reduced = mls_node_reduces_to_vcc_or_gnd(g);
    EXPECT_EQ(reduced, c.result != 0 ? 1 : 0);
    if (c.result != 0) {
      EXPECT_TRUE(mls_is_constant(g->new_term));
      EXPECT_EQ(mls_is_vcc(g->new_term), c.result == 1);
    } else {
      EXPECT_EQ(g->term_count, c.left);
    }
  }
}

// The sweep reduces gate after gate without clearing its marks between
// them: a pair of literals an XOR cancels leaves no mark behind, so that
// neither a third literal of the same node in that XOR nor a later gate
// reading the node takes it for a repeat of the cancelled pair (a sum's
// XOR of x, x and y once made the AND of x and z that followed it z).
TEST_F(Reduce, AnXorsCancelledPairLeavesNoMarkForTheNextLiteralOrGate) {
  struct Case {
    const char* what;
    std::vector<int> xor_terms;  // 2 x, -2 !x, 3 y
    int left;                    // the XOR's terms left
    bool x_left;                 // x is among them
  };
  const Case cases[] = {
      {"x ^ x ^ y", {2, 2, 3}, 1, false},
      {"x ^ !x ^ y", {2, -2, 3}, 1, false},
      {"x ^ x ^ x ^ y", {2, 2, 2, 3}, 2, true},
      {"x ^ y ^ !x ^ x", {2, 3, -2, 2}, 2, true},
  };
  const std::int32_t x = make_input("x"), y = make_input("y"), z = make_input("z");
  make_output(make_gate(DBRT_AND2, {x, y}), "o");
  make_output(z, "p");
  read_network();
  auto literal = [&](int t) -> mls_term {
    return {t < 0 ? MLS_TF_INVERT : 0u, t == 2 || t == -2 ? node_of(x) : node_of(y)};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mls_clear_all_node_flags(MLS_NF_MARK | MLS_NF_DONE);
    std::vector<mls_term> terms;
    for (int t : c.xor_terms) terms.push_back(literal(t));
    mls_node* g = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    g->op = MLS_OP_XOR;
    g->new_term = {0, g};
    mls_term and_terms[] = {literal(2), {0, node_of(z)}};
    mls_node* a = mls_create_node(and_terms, 2, nullptr);
    a->op = MLS_OP_AND;
    a->new_term = {0, a};
    mls_node_reduces_to_vcc_or_gnd(g);
    // The XOR's constant from the pair is dropped when the node is swept
    // again; what counts is the literals it keeps.
    int literals = 0;
    bool has_x = false;
    for (int k = 0; k < g->term_count; ++k) {
      if (g->terms[k].node == nullptr) continue;
      ++literals;
      has_x |= g->terms[k].node == node_of(x);
    }
    EXPECT_EQ(literals, c.left);
    EXPECT_EQ(has_x, c.x_left);
    EXPECT_EQ(mls_node_reduces_to_vcc_or_gnd(a), 0);
    ASSERT_EQ(a->term_count, 2) << "the AND of x and z lost a literal";
    const std::set<const mls_node*> read = {a->terms[0].node, a->terms[1].node};
    EXPECT_EQ(read, (std::set<const mls_node*>{node_of(x), node_of(z)}));
  }
}

TEST_F(Reduce, AGateReducedToAConstantIsMarkedReduced) {
  struct Case {
    const char* what;
    std::int32_t op;
    std::vector<int> terms;  // 1 VCC, -1 GND, 2 x
    int result;              // 0: not reduced, 1 VCC, -1 GND
    int left;
    bool first_inverted;
  };
  const Case cases[] = {
      {"XOR of x, VCC, VCC", MLS_OP_XOR, {2, 1, 1}, 0, 1, false},
      {"XOR of x and VCC", MLS_OP_XOR, {1, 2}, 0, 1, true},
      {"XOR of VCC", MLS_OP_XOR, {1}, 1, 1, false},
      {"AND with GND", MLS_OP_AND, {2, -1}, -1, 2, false},
      {"OR of GND", MLS_OP_OR, {-1}, -1, 1, false},
  };
  const std::int32_t x = make_input("x");
  make_output(x, "o");
  read_network();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<mls_term> terms;
    for (int t : c.terms) terms.push_back({t == -1 ? MLS_TF_INVERT : 0u, t == 2 ? node_of(x) : nullptr});
    mls_node* g = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    g->op = c.op;
    EXPECT_EQ(mls_node_reduced_to_vcc_or_gnd(g), c.result != 0 ? 1 : 0);
    if (c.result != 0) {
      EXPECT_TRUE(mls_is_constant(g->new_term));
      EXPECT_EQ(mls_is_vcc(g->new_term), c.result == 1);
      EXPECT_NE(g->flags & MLS_NF_CARRY_REDUCED, 0u);
    } else {
      EXPECT_EQ(g->term_count, c.left);
      EXPECT_EQ(g->terms[0].node, node_of(x));
      EXPECT_EQ(mls_is_inverted(g->terms[0]), c.first_inverted);
    }
  }
}

}  // namespace
