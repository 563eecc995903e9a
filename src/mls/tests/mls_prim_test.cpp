// Primitive marks, the located checks of tri-state, open-drain and GLOBAL
// primitives, dedicated secondary inputs, and the pin drivers: copies of a
// shared driver, buffer cells, and private module cones.

#include "mls_testenv.h"

namespace {

using ls_test::make_gate;
using mls_test::make_bidir;
using mls_test::make_input;
using mls_test::make_output;
using mls_test::make_tri;
using mls_test::node_of;

// Fixture of these tests, on the kLoom family unless a derived fixture passes another. The
// database starts without a network, so a test first makes its records, then calls marked() or
// read_network(), and only then looks up nodes with node_of().
class Prim : public mls_test::Run {
 protected:
  explicit Prim(int family = mls_test::kLoom) : mls_test::Run(family) {}
  // Marks can only go on nodes that exist, so the network is read from the database before it is
  // marked. Every record of a test has to be made before this call, or the network is built
  // without it.
  void marked() {
    read_network();
    mark_network();
  }
};

class PrimProductTerm : public Prim {
 protected:
  PrimProductTerm() : Prim(mls_test::kRidge) {}
};

// The comparison adds 0 or 1 per node. The walk covers the whole node list, so copies made by a
// pass are counted along with the nodes read from the database.
int nodes_count_of_op(std::int32_t op) {
  int n = 0;
  for (const mls_node* node = mls_node_list; node != nullptr; node = node->next) n += node->op == op;
  return n;
}

// The cast gives the callers a signed count, which compares with an int literal without a
// signedness mismatch.
int nodes_count_of_type(std::int32_t type) { return static_cast<int>(mls_test::nodes_of_type(type).size()); }

// Collapses the NOT gate between an output and a tri-state buffer into the
// output, as optimisation does: the output reads the complement of the
// buffer directly.
void reduce_to_complement_of(mls_node* out, mls_node* tri) {
  // A fatal assertion only returns from this helper, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well. It proves that the NOT gate still stands
  // between the output and the buffer.
  ASSERT_NE(out->terms[0].node, tri);
  mls_replace_term_node(&out->terms[0], tri);
  // The complement the NOT gate computed moves onto the term: a buffer value of 1 still gives 0 at
  // the output. Without the flag the output would follow the buffer, and later comparisons with
  // the reference model would fail.
  out->terms[0].term_flags |= MLS_TF_INVERT;
}

// Shared by DFFE and LATCH; the two are told apart by is_register, not by their marks.
constexpr std::uint32_t kRegisterMarks = MLS_NF_BOUNDARY | MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_KEEP;
// Common to tri-states, outputs and inputs; an input adds MLS_NF_BOUNDARY in the table below.
constexpr std::uint32_t kPinMarks = MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_KEEP | MLS_NF_NO_DUP | MLS_NF_PIN;

TEST_F(Prim, EveryPrimitiveIsMarkedByItsType) {
  struct Case {
    const char* what;
    std::int32_t id;
    std::uint32_t marks;
    char suffix;
  };
  const std::int32_t a = make_input("a"), clk = make_input("clk");
  const std::int32_t carry = make_gate(DBRT_CARRY, {a});
  // The carry mark is tested with the chain option switched on for this gate. The product-term
  // test below sets the same option and expects no mark, so there the device family decides.
  ls_test::set_own_option(carry, GE_AT_CARRY_CHAIN, MLS_OPTION_ON);
  // The sources are positional: data, an input left at 0, then the clock. Later tests append the
  // clear and, after it, the preset.
  const std::int32_t reg = mls_test::make_register(DBRT_DFFE, {a, 0, clk});
  const std::int32_t latch = mls_test::make_register(DBRT_LATCH, {a, 0, clk});
  const std::int32_t mcell = make_gate(DBRT_MCELL, {a});
  const std::int32_t tri = make_tri(a, clk);
  const std::int32_t global = make_gate(DBRT_GLOBAL, {a});
  const std::int32_t soft = make_gate(DBRT_SOFT, {make_gate(DBRT_AND2, {a, clk})});
  const std::int32_t ignored = make_gate(DBRT_SOFT, {make_gate(DBRT_OR2, {a, clk})});
  // Two SOFT buffers that differ in this option: OFF keeps the buffer with KEEP and SOFT marks, ON
  // leaves it with no marks at all.
  ls_test::set_own_option(soft, GE_AT_IGNORE_SOFT_BUFFERS, MLS_OPTION_OFF);
  ls_test::set_own_option(ignored, GE_AT_IGNORE_SOFT_BUFFERS, MLS_OPTION_ON);
  // The AND8 gives each of these primitives a reader. The tri-state gets a pin of its own instead,
  // because a tri-state feeding logic is a separate case, tested further down.
  const std::int32_t out =
      make_output(make_gate(DBRT_AND8, {carry, reg, latch, mcell, global, soft, ignored, a}), "o");
  make_output(tri, "t");
  const Case cases[] = {
      {"CARRY", carry, MLS_NF_CARRY | MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_KEEP | MLS_NF_NO_DUP, 0},
      {"DFFE", reg, kRegisterMarks, 'q'},
      {"LATCH", latch, kRegisterMarks, 'q'},
      {"MCELL", mcell, MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_KEEP | MLS_NF_NO_DUP, 0},
      {"TRI", tri, kPinMarks, 't'},
      {"OUTPUT", out, kPinMarks, 0},
      {"INPUT", a, kPinMarks | MLS_NF_BOUNDARY, 0},
      {"GLOBAL", global, MLS_NF_KEEP | MLS_NF_NO_DUP, 0},
      {"SOFT", soft, MLS_NF_KEEP | MLS_NF_SOFT, 0},
      {"SOFT ignored", ignored, 0, 0},
  };
  read_network();
  mls_mark_io_pins(0);
  mls_mark_hard_buffers(0);
  for (const Case& c : cases) {
    // The two bits masked out say nothing about the primitive's type. The rest is compared for
    // equality, so a surplus mark fails just as a missing one does.
    EXPECT_EQ(node_of(c.id)->flags & ~(MLS_NF_FROM_DB | MLS_NF_MARK), c.marks) << c.what;
    EXPECT_EQ(node_of(c.id)->name_suffix, c.suffix) << c.what;
  }
  // Both carry the same marks and the suffix 'q', so this field alone separates a flip-flop from a
  // latch.
  EXPECT_EQ(node_of(reg)->is_register, 1);
  EXPECT_EQ(node_of(latch)->is_register, 0);
}

TEST_F(PrimProductTerm, ChainsAreNotMarkedAndExpandersAreHardOnProductTermDevices) {
  const std::int32_t a = make_input("a");
  const std::int32_t carry = make_gate(DBRT_CARRY, {a});
  ls_test::set_own_option(carry, GE_AT_CARRY_CHAIN, MLS_OPTION_ON);
  const std::int32_t exp = make_gate(DBRT_EXP, {a});
  make_output(make_gate(DBRT_AND2, {carry, exp}), "o");
  read_network();
  mls_mark_hard_buffers(0);
  // Only these two bits are tested, so other marks on the gate would not fail the test.
  EXPECT_EQ(node_of(carry)->flags & (MLS_NF_CARRY | MLS_NF_HARD), 0u);
  EXPECT_EQ(node_of(exp)->flags & (MLS_NF_HARD | MLS_NF_KEEP), MLS_NF_HARD | MLS_NF_KEEP);
}

TEST_F(Prim, ARegisterWithoutRegisterOptimizationsIsNoDuplicateCandidate) {
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {make_input("d"), 0, make_input("clk")});
  ls_test::set_own_option(r, GE_AT_REGISTER_OPTIMIZATIONS, MLS_OPTION_OFF);
  make_output(r, "q");
  marked();
  // The test never sets this option itself. It switches off register optimizations alone, and the
  // duplicate extraction option has to read OFF as a consequence.
  EXPECT_EQ(mls_option(node_of(r), GE_AT_DUPLICATE_LOGIC_EXTRACTION), MLS_OPTION_OFF);
}

TEST_F(Prim, ATriStateThatAlwaysDrivesFeedsLogicAsABuffer) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  // An enable of 1 is the constant that drives at all times; the next test passes -1, its
  // complement, for a buffer that is never enabled.
  const std::int32_t tri = make_tri(a, 1);
  make_output(make_gate(DBRT_AND2, {tri, b}), "o");
  marked();
  mls_check_network();
  EXPECT_TRUE(messages().empty());
  const mls_node* t = node_of(tri);
  EXPECT_EQ(t->db_type, DBRT_SOFT);
  // The single term left is the data input. The enable is gone, and with it the HARD and PIN marks
  // a tri-state carries, so the check of tri-states feeding logic has nothing to report.
  EXPECT_EQ(t->term_count, 1);
  EXPECT_EQ(t->flags & (MLS_NF_HARD | MLS_NF_PIN), 0u);
}

TEST_F(Prim, ATriStateNeverEnabledFeedingLogicIsWarnedAboutAndAnError) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  const std::int32_t tri = make_tri(a, -1);
  make_output(make_gate(DBRT_AND2, {tri, b}), "o");
  marked();
  mls_check_network();
  EXPECT_EQ(count(MLS_W_TRI_NEVER_ENABLED), 1);
  EXPECT_EQ(count(MLS_E_TRI_FEEDS_LOGIC), 1);
  // Two messages are issued, but the counter stands at 1, since the warning does not count as an
  // error.
  EXPECT_EQ(mls_number_of_errors_reported, 1);
}

TEST_F(Prim, BidirectionalPinsAreCheckedForTheirDrivers) {
  const std::int32_t a = make_input("a"), oe = make_input("oe");
  const std::int32_t tri = make_tri(a, oe);
  // One buffer on two bidirectional pins yields one message, not one per pin. The third pin is
  // driven by an AND gate and so yields the other error, which keeps the two counts independent.
  make_bidir(tri, "io1");
  make_bidir(tri, "io2");
  make_bidir(make_gate(DBRT_AND2, {a, oe}), "io3");
  marked();
  mls_check_network();
  EXPECT_EQ(count(MLS_E_TRI_TWO_PINS), 1);
  EXPECT_EQ(count(MLS_E_BIDIR_NOT_TRI), 1);
}

TEST_F(Prim, AnInvertedOpenDrainDrivingAPinIsAnError) {
  const std::int32_t a = make_input("a");
  // The record is made by hand with the layout of a tri-state, and only its source 0, the data, is
  // filled in. The negative id in make_output below reads its complement, which is what the check
  // rejects.
  const std::int32_t od = db_malloc_record(DBRT_OPNDRN, sizeof(db_tri));
  *db_source(db_ptr(od), 0) = a;
  make_output(-od, "o");
  marked();
  mls_check_network();
  EXPECT_EQ(count(MLS_E_INVERTED_OPEN_DRAIN), 1);
}

TEST_F(Prim, ARegisterClockedThroughAGlobalReadsTheInputPinDirectly) {
  const std::int32_t d = make_input("d"), clk = make_input("clk");
  const std::int32_t g = make_gate(DBRT_GLOBAL, {clk});
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {d, 0, g});
  make_output(r, "q");
  marked();
  mls_test::ScopedPorts ports;
  // The row has to be set before the secondary inputs are marked, as it states which polarity of a
  // dedicated signal the clock accepts; 0x20 takes the signal itself.
  ports.row(MLS_CLK).w[5] = 0x20;
  mls_mark_secondary_inputs();
  const mls_node* q = node_of(r);
  // The GLOBAL is passed over: the clock term names the input pin. That the clock uses the
  // dedicated line is then recorded only in flags, 0x100 on the register and 0x8 on the pin.
  EXPECT_EQ(q->terms[MLS_CLK].node, node_of(clk));
  EXPECT_NE(q->rdf_flags & 0x100, 0u);
  EXPECT_NE(node_of(clk)->rdf_flags & 0x8, 0u);
  EXPECT_EQ(node_of(clk)->name_suffix, 's');
  EXPECT_NE(node_of(clk)->flags & MLS_NF_HARD, 0u);
  EXPECT_TRUE(messages().empty());
}

TEST_F(Prim, ADedicatedSignalOfAPolarityTheDeviceRefusesIsAnError) {
  const std::int32_t d = make_input("d"), clk = make_input("clk");
  const std::int32_t g = make_gate(DBRT_GLOBAL, {clk});
  // All three registers use one GLOBAL, and each brings one input under test: r1 an inverted
  // clock, r2 a clear, r3 a preset. The clocks of r2 and r3 read the signal uninverted, which the
  // clock row accepts, so each count below stems from a single input.
  const std::int32_t r1 = mls_test::make_register(DBRT_DFFE, {d, 0, -g});
  const std::int32_t r2 = mls_test::make_register(DBRT_DFFE, {d, 0, g, g});
  const std::int32_t r3 = mls_test::make_register(DBRT_DFFE, {d, 0, g, 1, g});
  for (std::int32_t r : {r1, r2, r3}) make_output(r, "q");
  marked();
  mls_test::ScopedPorts ports;
  ports.row(MLS_CLK).w[5] = 0x20;  // the signal itself only
  ports.row(MLS_CLR).w[5] = 0x40;  // its complement only...
  ports.row(MLS_CLR).w[3] = 1;     // ...which the device's inverting clear makes of the signal
  ports.row(MLS_PRE).w[5] = 0x40;  // the complement only, and no inversion
  mls_mark_secondary_inputs();
  EXPECT_EQ(count(MLS_E_GLOBAL_POLARITY_INV), 1);  // r1's inverted clock
  EXPECT_EQ(count(MLS_E_GLOBAL_POLARITY), 1);      // r3's preset
  EXPECT_NE(node_of(r2)->rdf_flags & 0x800000, 0u);
}

// A pin synthesis promoted to a global line by itself: its copy under the
// GLOBAL names the promoted record, as the automatic promotion makes it.
std::int32_t promoted_global(const char* name) {
  const std::int32_t pin = make_input(name);
  const std::int32_t g = make_gate(DBRT_GLOBAL, {pin});
  // This link from the pin back to its GLOBAL is the only difference from a GLOBAL written by the
  // design, which the tests make with make_gate alone. Both records must exist before it is set.
  db_rec<db_node>(pin)->machine = g;
  return g;
}

TEST_F(Prim, APromotedPinInThePolarityItsLineRefusesIsReadAsLogicWhereTheInputTakesLogic) {
  struct Case {
    const char* what;
    bool promoted;
    std::int16_t clear_terms;  // product terms of the clear
    std::int16_t clear_forms;  // 0x1: any form; with no terms, no logic at all
    bool refused;
  };
  const Case cases[] = {
      {"promoted, the clear takes a term", true, 1, 0, false},
      {"promoted, the clear takes any form", true, 0, 1, false},
      {"written by the design", false, 1, 1, true},
      {"promoted, the clear takes no logic", true, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty network, a new database and no messages; otherwise the counts
    // of one case would add to those of the next.
    mls_clean_up();
    fresh_database();
    messages().clear();
    const std::int32_t d = make_input("d");
    const std::int32_t g = c.promoted ? promoted_global("clk") : make_gate(DBRT_GLOBAL, {make_input("clk")});
    // The pin's id is read back from the GLOBAL's source 0, which works for both ways of making
    // it.
    const std::int32_t clk = db_source(db_ptr(g), 0)[0];
    // Clock and clear read the same GLOBAL in opposite polarity. The clock row takes the signal
    // itself, so the clock fits; the clear row also takes only the signal itself, so the inverted
    // clear is refused and has to be read as logic or reported.
    const std::int32_t r = mls_test::make_register(DBRT_DFFE, {d, 0, g, -g});
    make_output(r, "q");
    marked();
    mls_test::ScopedPorts ports;
    ports.row(MLS_CLK).w[5] = 0x20;
    ports.row(MLS_CLR).w[5] = 0x20;  // the signal itself, where the clear reads its complement
    ports.row(MLS_CLR).w[0] = c.clear_terms;
    ports.row(MLS_CLR).w[4] = c.clear_forms;
    mls_mark_secondary_inputs();
    const mls_node* q = node_of(r);
    // A promoted pin is refused only if the clear has neither terms nor a free form (0 and 0). A
    // GLOBAL the design wrote is refused even with both at 1, as it may not be turned into logic.
    EXPECT_EQ(count(MLS_E_GLOBAL_POLARITY_INV), c.refused ? 1 : 0);
    // The clock takes the line; the clear names the pin inverted, as logic.
    EXPECT_NE(q->rdf_flags & 0x100, 0u);
    // These hold in all four cases, the refused ones included: the clear is not put on the line,
    // and its term still names the pin with the inversion on it.
    EXPECT_EQ(q->rdf_flags & 0x800000, 0u);
    EXPECT_EQ(node_of(clk)->rdf_flags & 0x4000000, 0u);
    EXPECT_EQ(q->terms[MLS_CLR].node, node_of(clk));
    EXPECT_TRUE(mls_is_inverted(q->terms[MLS_CLR]));
  }
}

TEST_F(Prim, APromotedPinDrivesTheLineOfOneKindClockFirst) {
  struct Case {
    const char* what;
    bool promoted;
    bool clear_on_line;
  };
  const Case cases[] = {
      {"promoted: the clear reads the pin as logic", true, false},
      {"written by the design: both lines, as written", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mls_clean_up();
    fresh_database();
    messages().clear();
    const std::int32_t d = make_input("d");
    const std::int32_t g = c.promoted ? promoted_global("clk") : make_gate(DBRT_GLOBAL, {make_input("clk")});
    const std::int32_t clk = db_source(db_ptr(g), 0)[0];
    // The cleared register comes first in the network.
    const std::int32_t cleared = mls_test::make_register(DBRT_DFFE, {d, 0, d, g});
    // Only this register takes its clock from the line; the one above is clocked by d and uses the
    // line as its clear. If lines were given out in network order, the clear would win, so the
    // clock has to be served first.
    const std::int32_t clocked = mls_test::make_register(DBRT_DFFE, {d, 0, g});
    make_output(cleared, "p");
    make_output(clocked, "q");
    marked();
    mls_test::ScopedPorts ports;
    ports.row(MLS_CLK).w[5] = 0x20;
    ports.row(MLS_CLR).w[5] = 0x20;
    // One product term is enough for the clear to read the pin as logic, so the promoted case
    // gives way without a message.
    ports.row(MLS_CLR).w[0] = 1;
    mls_mark_secondary_inputs();
    EXPECT_TRUE(messages().empty());
    EXPECT_NE(node_of(clocked)->rdf_flags & 0x100, 0u);
    EXPECT_NE(node_of(clk)->rdf_flags & 0x8, 0u);
    // 0x800000 on the register and 0x4000000 on the pin are for the clear what 0x100 and 0x8 are
    // for the clock. They must agree with each other, because the term reads the pin in both cases
    // and does not show which way was taken.
    EXPECT_EQ((node_of(cleared)->rdf_flags & 0x800000) != 0, c.clear_on_line);
    EXPECT_EQ((node_of(clk)->rdf_flags & 0x4000000) != 0, c.clear_on_line);
    EXPECT_EQ(node_of(cleared)->terms[MLS_CLR].node, node_of(clk));
  }
}

TEST_F(Prim, AGlobalFedByLogicIsReportedOnce) {
  const std::int32_t d = make_input("d"), a = make_input("a"), b = make_input("b");
  const std::int32_t g = make_gate(DBRT_GLOBAL, {make_gate(DBRT_AND2, {a, b})});
  const std::int32_t r1 = mls_test::make_register(DBRT_DFFE, {d, 0, g});
  // With r1's clock, the GLOBAL is read three times, twice by this register alone. The report
  // belongs to the GLOBAL, so three reads still give one message.
  const std::int32_t r2 = mls_test::make_register(DBRT_DFFE, {d, 0, g, g});
  make_output(r1, "q1");
  make_output(r2, "q2");
  marked();
  mls_mark_secondary_inputs();
  EXPECT_EQ(count(MLS_E_GLOBAL_FROM_LOGIC), 1);
}

TEST_F(Prim, AGlobalBoundaryFedByAnotherGlobalIsAnError) {
  const std::int32_t clk = make_input("clk");
  const std::int32_t inner = make_gate(DBRT_GLOBAL, {clk});
  const std::int32_t outer = make_gate(DBRT_GLOBAL, {inner});
  make_output(mls_test::make_register(DBRT_DFFE, {make_input("d"), 0, outer}), "q");
  marked();
  // Marking gives a GLOBAL only KEEP and NO_DUP, so the boundary flag this check depends on is set
  // by hand, after marked() and before the secondary inputs are marked.
  node_of(outer)->flags |= MLS_NF_BOUNDARY;
  mls_mark_secondary_inputs();
  EXPECT_EQ(count(MLS_E_GLOBAL_FROM_GLOBAL), 1);
}

TEST_F(Prim, TriStatesPointToTheFirstOutputTheyDriveElseTheLastBidir) {
  const std::int32_t a = make_input("a"), oe = make_input("oe");
  const std::int32_t t1 = make_tri(a, oe), t2 = make_tri(a, -oe);
  const std::int32_t b1 = make_bidir(t1, "b1");
  // Made after the bidirectional pin b1 on the same buffer, so the test shows that an output wins
  // over a bidirectional pin whatever their order.
  const std::int32_t o1 = make_output(t1, "o1");
  const std::int32_t b2 = make_bidir(t2, "b2"), b3 = make_bidir(t2, "b3");
  marked();
  mls_point_tri_to_pin();
  EXPECT_EQ(node_of(t1)->tri_pin, node_of(o1));
  // Last means last in the node list, which need not be the order the records were made in, so the
  // expected pin is found by walking the list.
  const mls_node* last = nullptr;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n == node_of(b2) || n == node_of(b3)) last = n;
  EXPECT_EQ(node_of(t2)->tri_pin, last);
  // Nodes other than tri-states point to themselves, so tri_pin can be followed without a null
  // test.
  EXPECT_EQ(node_of(b1)->tri_pin, node_of(b1));
  EXPECT_EQ(node_of(a)->tri_pin, node_of(a));
}

TEST_F(Prim, AnOutputPinDrivenByAnInputPinGetsABufferCell) {
  const std::int32_t a = make_input("a");
  const std::int32_t o = make_output(a, "o");
  marked();
  // The model is taken before the rewrite and holds the logic to be kept; expect_same_logic
  // compares the changed network with it.
  auto reference = mls_eval::network_model();
  mls_buffer_io_pins(0);
  const mls_node* b = node_of(o)->terms[0].node;
  ASSERT_NE(b, node_of(a));
  EXPECT_EQ(b->db_type, DBRT_MCELL);
  EXPECT_EQ(b->terms[0].node, node_of(a));
  // The new cell must come with its support filled in, the input pin as its only entry, and the
  // output's term must be flagged as reading a cell.
  EXPECT_EQ(b->support.count, 1);
  EXPECT_EQ(b->support.nodes[0], node_of(a));
  EXPECT_NE(node_of(o)->terms[0].term_flags & MLS_TF_LUT_INPUT, 0u);
  EXPECT_EQ(b->name_suffix, 'o');
  mls_test::expect_same_logic(*reference);
}

// Logic over a bidirectional pin that optimisation reduces to the pin's
// read-back after the network check leaves an output reading the pin's
// tri-state buffer.  The output takes a cell of its own that reads the
// buffer, so that the copies of the pins' drivers give it no tri-state
// buffer of its own; a tri-state output keeps its buffer.
TEST_F(Prim, AnOutputReducedToABidirectionalPinsReadBackReadsItThroughACell) {
  const std::int32_t a = make_input("a"), b = make_input("b"), oe = make_input("oe");
  const std::int32_t t = make_tri(a, oe), u = make_tri(b, oe);
  const std::int32_t io = make_bidir(t, "io");
  const std::int32_t o = make_output(make_gate(DBRT_NOT, {t}), "o");
  const std::int32_t to = make_output(u, "to");
  marked();
  auto reference = mls_eval::network_model();
  mls_node* out = node_of(o);
  // The reference is taken first, while the NOT gate is still in place, so it also checks that
  // this reduction keeps the output's function.
  ASSERT_NO_FATAL_FAILURE(reduce_to_complement_of(out, node_of(t)));
  mls_read_back_bidir_pins();
  const mls_node* cell = out->terms[0].node;
  ASSERT_NE(cell, node_of(t));
  EXPECT_EQ(cell->db_type, DBRT_LCELL);
  EXPECT_EQ(cell->terms[0].node, node_of(t));
  // The inversion stays on the output's term and the cell reads the buffer as it is. Inverting in
  // both places would cancel out.
  EXPECT_TRUE(mls_is_inverted(out->terms[0]));
  EXPECT_EQ(node_of(io)->terms[0].node, node_of(t));
  EXPECT_EQ(node_of(to)->terms[0].node, node_of(u));
  mls_test::expect_same_logic(*reference);
  mls_duplicate_io_fanin();
  // The two buffers are t and u. A third would mean that the output o was given a tri-state driver
  // of its own.
  EXPECT_EQ(nodes_count_of_type(DBRT_TRI), 2);
  mls_test::expect_same_logic(*reference);
}

// The same on a product-term part, through the optimisation steps: the
// output reduced to the complement of the pin's read-back takes its cell
// before inversions are pushed into tri-state buffers.  (It read the buffer
// itself there: the inversion went into the buffer, and the output became
// a copy of the other pin's driver, tri-stated by its enable.)
TEST_F(PrimProductTerm, AnOutputReducedToABidirectionalPinsReadBackKeepsThePinsDriver) {
  const std::int32_t a = make_input("a"), oe = make_input("oe");
  const std::int32_t t = make_tri(a, oe);
  const std::int32_t io = make_bidir(t, "io");
  const std::int32_t o = make_output(make_gate(DBRT_NOT, {t}), "o");
  marked();
  auto reference = mls_eval::network_model();
  ASSERT_NO_FATAL_FAILURE(reduce_to_complement_of(node_of(o), node_of(t)));
  mls_run_optimisation_steps(false);
  EXPECT_EQ(mls_number_of_errors_reported, 0);
  // Looked up again after the steps, since they may have replaced nodes. The driver must still be
  // a tri-state that reads the pin a without inversion.
  const mls_node* driver = node_of(io)->terms[0].node;
  ASSERT_EQ(driver->db_type, DBRT_TRI);
  EXPECT_EQ(driver->terms[0].node, node_of(a));
  EXPECT_FALSE(mls_is_inverted(driver->terms[0]));
  const mls_node* cell = node_of(o)->terms[0].node;
  ASSERT_NE(cell, nullptr);
  EXPECT_NE(cell->db_type, DBRT_TRI);
  mls_test::expect_same_logic(*reference);
}

TEST_F(Prim, APinsSharedDriverIsCopiedWithAPrivateCone) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  const std::int32_t g = make_gate(DBRT_AND2, {a, b});
  const std::int32_t o1 = make_output(g, "o1"), o2 = make_output(g, "o2");
  marked();
  // The gate is mapped: a module reading the two pins.
  mls_node* m = node_of(g);
  // The marks and support a mapper would leave are set by hand: HARD makes the gate a module, and
  // the support lists the two pins it reads.
  m->flags |= MLS_NF_HARD;
  mls_add_node_to_support(node_of(a), &m->support);
  mls_add_node_to_support(node_of(b), &m->support);
  auto reference = mls_eval::network_model();
  mls_duplicate_io_fanin();
  mls_duplicate_io_fanin();  // a second pass makes no second copy
  const mls_node* d1 = node_of(o1)->terms[0].node;
  const mls_node* d2 = node_of(o2)->terms[0].node;
  EXPECT_NE(d1, d2);
  // The original stays with one of the pins and only the other gets a copy, which makes two AND
  // nodes in all. Which pin keeps the original is left open.
  EXPECT_TRUE(d1 == m || d2 == m);
  EXPECT_EQ(nodes_count_of_op(MLS_OP_AND), 2);
  mls_test::expect_same_logic(*reference);
}

TEST_F(PrimProductTerm, ARegistersTwinForASecondPinIsMadeOnce) {
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {make_input("d"), 0, make_input("clk")});
  const std::int32_t o1 = make_output(r, "o1"), o2 = make_output(r, "o2");
  marked();
  auto reference = mls_eval::network_model();
  mls_duplicate_io_fanin();
  mls_duplicate_io_fanin();
  EXPECT_NE(node_of(o1)->terms[0].node, node_of(o2)->terms[0].node);
  // Two passes over two pins leave the register and one twin; a twin per pass would make three.
  EXPECT_EQ(nodes_count_of_type(DBRT_DFFE), 2);
  mls_sort_by_dag_order();
  mls_test::expect_same_logic(*reference);
}

TEST_F(Prim, ANodeSharedByTwoModulesIsCopiedIntoEach) {
  const std::int32_t a = make_input("a"), b = make_input("b"), c = make_input("c");
  const std::int32_t shared = make_gate(DBRT_AND2, {a, b});
  const std::int32_t m1 = make_gate(DBRT_OR2, {shared, c}), m2 = make_gate(DBRT_XOR, {shared, c});
  make_output(m1, "o1");
  make_output(m2, "o2");
  marked();
  // Each module must be read by its own pin alone, so that the copying below is due to the shared
  // gate and not to shared modules.
  const std::int32_t o1 = node_of(m1)->fanout, o2 = node_of(m2)->fanout;
  ASSERT_EQ(o1 + o2, 2);
  for (std::int32_t m : {m1, m2}) {
    node_of(m)->flags |= MLS_NF_HARD;
    // The support names the pins a, b and c but not the shared AND gate, which therefore lies
    // inside the cone of both modules.
    for (std::int32_t s : {a, b, c}) mls_add_node_to_support(node_of(s), &node_of(m)->support);
  }
  // The pins are the modules' own.
  for (mls_node* p : mls_test::nodes_of_type(DBRT_OUTPUT))
    mls_add_node_to_support(p->terms[0].node, &p->support);
  auto reference = mls_eval::network_model();
  mls_duplicate_all_lut_cones(0);
  mls_sort_by_dag_order();
  // The AND gate may be either operand of the module, as the order of terms is not fixed, so it is
  // picked by its operation.
  const mls_node* s1 =
      node_of(m1)->terms[0].node->op == MLS_OP_AND ? node_of(m1)->terms[0].node : node_of(m1)->terms[1].node;
  const mls_node* s2 =
      node_of(m2)->terms[0].node->op == MLS_OP_AND ? node_of(m2)->terms[0].node : node_of(m2)->terms[1].node;
  EXPECT_NE(s1, s2);
  for (const mls_node* s : {s1, s2}) {
    // Each copy is plain logic inside one module: not a module itself, not part of a cascade, and
    // read once, where the shared gate was read twice.
    EXPECT_EQ(s->flags & MLS_NF_MODULE, 0u);
    EXPECT_EQ(s->cascade_out, nullptr);
    EXPECT_EQ(s->fanout, 1);
  }
  mls_test::expect_same_logic(*reference);
}

}  // namespace
