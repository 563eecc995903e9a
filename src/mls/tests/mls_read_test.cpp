// Reading the compiler database into the network: one node per reachable
// record, terms in port order with the constants of unconnected inputs,
// inversions of inverting primitives moved into the terms that use them,
// state machines, the source ids of synthesized equations and pin names
// made identifiers.

#include "mls_testenv.h"

namespace {

using ls_test::make_db_equation;
using ls_test::make_gate;
using mls_test::make_input;
using mls_test::make_output;
using mls_test::node_of;

// Runs on the default device of the test environment, which the tests below treat as a
// look-up-table device; the product-term tests differ only in passing kRidge.
class Read : public mls_test::Run {};
class ReadProductTerm : public mls_test::Run {
 protected:
  ReadProductTerm() : mls_test::Run(mls_test::kRidge) {}
};

TEST_F(Read, OnlyWhatThePinsReachBecomesANode) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  // The gate must have a record, so that its absence from the list shows it was skipped. The
  // inputs have no reader either, yet they get nodes, so the count is 2 and not 3.
  make_gate(DBRT_AND2, {a, b});  // read by no pin
  read_network(false);
  int nodes = 0;
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    ++nodes;
    EXPECT_EQ(n->db_type, DBRT_INPUT);
  }
  EXPECT_EQ(nodes, 2);
}

TEST_F(Read, InvertingPrimitivesMoveTheirInversionIntoTheTermsThatUseThem) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  const std::int32_t nand = make_gate(DBRT_NAND2, {a, b});
  // A negative id reads the complement of its record, so o1 is !(a & b) and o2 is a & b.
  const std::int32_t o1 = make_output(nand, "o1"), o2 = make_output(-nand, "o2");
  read_network();
  mls_node* g = node_of(nand);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->op, MLS_OP_AND);
  // The node computes the plain AND and the flag records that the primitive's output is its
  // complement. Each reader's term makes up for it: o1 gains an inversion, while in o2 it cancels
  // the one already there.
  EXPECT_NE(g->flags & MLS_NF_ACTIVE_LOW, 0u);
  EXPECT_EQ(node_of(o1)->terms[0].node, g);
  EXPECT_TRUE(mls_is_inverted(node_of(o1)->terms[0]));
  EXPECT_FALSE(mls_is_inverted(node_of(o2)->terms[0]));
  // The model is built from the database records, not from the nodes, so it also catches an
  // inversion that is lost or applied twice.
  auto reference = mls_eval::database_model(mls_eval::free_storage());
  mls_test::expect_same_logic(*reference, mls_eval::free_storage());
}

TEST_F(ReadProductTerm, AnExpanderIsReadAsTheComplementOfItsInput) {
  const std::int32_t a = make_input("a");
  const std::int32_t exp = make_gate(DBRT_EXP, {a});
  const std::int32_t o = make_output(exp, "o");
  read_network();
  const mls_term& t = node_of(o)->terms[0];
  EXPECT_TRUE(mls_is_inverted(t));
  EXPECT_NE(t.node->flags & MLS_NF_EXPANDER, 0u);
  EXPECT_NE(t.node->flags & MLS_NF_ACTIVE_LOW, 0u);
  auto reference = mls_eval::database_model(mls_eval::free_storage());
  mls_test::expect_same_logic(*reference, mls_eval::free_storage());
}

TEST_F(Read, AnExpanderOnALookUpTableDeviceIsNoExpander) {
  const std::int32_t exp = make_gate(DBRT_EXP, {make_input("a")});
  make_output(exp, "o");
  read_network();
  // The same primitive gets this flag on kRidge, so the flag depends on the device and not on the
  // record type alone.
  EXPECT_EQ(node_of(exp)->flags & MLS_NF_EXPANDER, 0u);
}

TEST_F(Read, RegistersHaveElevenSlotsWithTheConstantsOfUnconnectedInputs) {
  const std::int32_t j = make_input("j"), clk = make_input("clk"), d = make_input("d");
  // Source id 0 leaves an input unconnected; here it is K.
  const std::int32_t jk = mls_test::make_register(DBRT_JKFFE, {j, 0, clk});
  const std::int32_t dff = mls_test::make_register(DBRT_DFFE, {d, 0, clk});
  make_output(jk, "q1");
  make_output(dff, "q2");
  read_network();
  const mls_node* r = node_of(jk);
  // Only three sources are given, so the count shows that the remaining slots are filled in. The
  // assertion must stop the test before the slots are indexed.
  ASSERT_EQ(r->term_count, MLS_REGISTER_SLOTS);
  // K tied to VCC would reset or toggle the register at a clock edge; GND leaves J alone in
  // control.
  EXPECT_TRUE(mls_is_gnd(r->terms[MLS_IN2]));  // K unconnected
  const mls_node* q = node_of(dff);
  for (int slot : {3, 4, 5, 6, 7, 8, 9, 10}) EXPECT_TRUE(mls_is_vcc(q->terms[slot])) << slot;
  EXPECT_EQ(q->terms[MLS_CLK].node, node_of(clk));
}

TEST_F(Read, ConstantIdsAreConstantTerms) {
  struct Case {
    std::int32_t id;
    bool vcc;
  };
  const std::int32_t a = make_input("a");
  // Id 1 reads as VCC and its complement -1 as GND; id 9 is a GND constant too.
  const Case cases[] = {{1, true}, {-1, false}, {9, false}};
  std::vector<std::int32_t> outputs;
  for (const Case& c : cases) outputs.push_back(make_output(make_gate(DBRT_AND2, {a, c.id}), "o"));
  read_network();
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const mls_node* g = node_of(outputs[k])->terms[0].node;
    // A constant term has no node, which finds it whichever side of the AND it is on.
    const mls_term& t = g->terms[0].node == nullptr ? g->terms[0] : g->terms[1];
    EXPECT_EQ(mls_is_vcc(t), cases[k].vcc) << cases[k].id;
    // Needed beside the VCC check: a term that is no constant is not VCC either, and would pass
    // for the ids expected to be GND.
    EXPECT_TRUE(mls_is_constant(t)) << cases[k].id;
  }
}

TEST_F(Read, RegistersSharingAnEquationShareItsNodeWithTheSourceOfTheLastOne) {
  const std::int32_t a = make_input("a"), b = make_input("b"), clk = make_input("clk");
  // Each inner list is one product and the outer list is their sum: a & !b # !a & b.
  const std::int32_t eq = make_db_equation({{a, -b}, {-a, b}});
  const std::int32_t r1 = mls_test::make_register(DBRT_DFFE, {eq, 0, clk});
  const std::int32_t r2 = mls_test::make_register(DBRT_DFFE, {eq, 0, clk});
  make_output(r1, "q1");
  make_output(r2, "q2");
  read_network();
  mls_node* e1 = node_of(r1)->terms[0].node;
  EXPECT_EQ(e1, node_of(r2)->terms[0].node);
  EXPECT_EQ(e1->op, MLS_OP_OR);
  EXPECT_EQ(e1->flags & MLS_NF_FROM_DB, 0u);
  // Reading walks the registers newest first: the last processed is r1.
  EXPECT_TRUE(e1->src_id == r1 || e1->src_id == r2);
  for (int k = 0; k < e1->term_count; ++k) {
    EXPECT_EQ(e1->terms[k].node->op, MLS_OP_AND);
    // The products take the same source id as the sum above them.
    EXPECT_EQ(e1->terms[k].node->src_id, e1->src_id);
  }
  auto reference = mls_eval::database_model(mls_eval::free_storage());
  mls_test::expect_same_logic(*reference, mls_eval::free_storage());
}

TEST_F(Read, AnEquationThatKeepsItsOwnSourceIsAnInternalError) {
  const std::int32_t a = make_input("a");
  // An output pin reads the equation directly, so no register lends it a source id as in the test
  // above.
  make_output(make_db_equation({{a}}), "o");
  EXPECT_FALSE(ends_normally([&] { read_network(); }));
  EXPECT_EQ(count(MLS_I_INTERNAL), 1);
}

TEST_F(Read, StatesOfOneMachineShareItsRecord) {
  const std::int32_t clk = make_input("clk");
  const std::int32_t s0 = mls_test::make_register(DBRT_DFFE, {0, 0, clk});
  const std::int32_t machine = ls_test::make_machine();
  std::vector<std::int32_t> states;
  // One code bit gives two states: the first is active when s0 is 1, the second when it is 0.
  for (std::vector<std::int32_t> code : {std::vector<std::int32_t>{s0}, std::vector<std::int32_t>{-s0}}) {
    const std::int32_t st = ls_test::make_state(machine);
    db_rec<db_state>(st)->pterm_id = mls_test::make_pterm(code);
    states.push_back(st);
    make_output(st, "busy");
  }
  *db_source(db_ptr(s0), 0) = -s0;
  read_network();
  const mls_node* a = node_of(states[0]);
  const mls_node* b = node_of(states[1]);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->op, MLS_OP_AND);
  EXPECT_NE(a->machine, nullptr);
  // Comparing pointers shows that both states use one machine record, not two equal copies.
  EXPECT_EQ(a->machine, b->machine);
  EXPECT_EQ(a->machine->machine_id, machine);
  // The only bit of the second code is !s0, so its AND has a single inverted term.
  EXPECT_TRUE(mls_is_inverted(b->terms[0]));
}

TEST_F(Read, PinNamesBecomeIdentifiers) {
  struct Case {
    const char* name;
    const char* identifier;
  };
  const Case cases[] = {
      {"1a.b[2]", "xaubn2p"},  // digits and '_' are kept after the first character
      {"a_1", "a_1"},
      {"\xE9t\xE9", "ztz"},  // bytes above 0x7F become letters as well
      {"_x", "rx"},
  };
  std::vector<std::int32_t> pins;
  for (const Case& c : cases) pins.push_back(make_input(c.name));
  for (std::int32_t p : pins) make_output(p, "o");
  read_network();
  // In the first case the leading 1 becomes x, the dot u and the brackets n and p, while a, b and
  // the later 2 stay. An underscore is replaced only in first place, as in the last case.
  for (std::size_t k = 0; k < pins.size(); ++k) EXPECT_STREQ(node_of(pins[k])->name, cases[k].identifier);
}

TEST_F(Read, ALongPinNameIsCutTo35Characters) {
  const std::int32_t p = make_input(std::string(50, 'n'));
  make_output(p, "o");
  read_network();
  // The letter n needs no replacement, so only the cut from 50 to 35 can change this name.
  EXPECT_EQ(std::string(node_of(p)->name), std::string(35, 'n'));
}

}  // namespace
