// Garbage collection, DAG order, term order, the level count and the
// removal of combinational feedback.

#include "mls_testenv.h"

namespace {

using ls_test::make_gate;
using mls_test::make_input;
using mls_test::make_output;
using mls_test::node_of;

class Order : public mls_test::Run {
 protected:
  // Walks the global list from its head and copies the node pointers, so the result shows the
  // order at the time of the call. It owns nothing, and a pointer in it dangles once a pass
  // deletes that node.
  static std::vector<mls_node*> list() {
    std::vector<mls_node*> v;
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) v.push_back(n);
    return v;
  }
};

TEST_F(Order, InputsAreNoRootsAndARegisterReadOnlyByItselfGoes) {
  const std::int32_t a = make_input("a"), clk = make_input("clk");
  // The data source starts as 0 because the register needs an id before it can name itself. The
  // next line fills the slot with the register's own complement.
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {0, 0, clk});
  *db_source(db_ptr(r), 0) = -r;
  make_gate(DBRT_AND2, {a, r});
  read_network(false);
  mls_garbage_collect();
  // The AND reads the register but drives no output, so neither it nor the register's own loop
  // keeps anything alive. The two inputs go as well.
  EXPECT_EQ(mls_node_list, nullptr);
}

TEST_F(Order, TheListRunsInputsFirstAndEveryNodeAfterTheNodesItReads) {
  const std::int32_t i1 = make_input("i1"), i2 = make_input("i2");
  const std::int32_t g1 = make_gate(DBRT_AND2, {i1, i1}), g2 = make_gate(DBRT_OR2, {i2, i2});
  const std::int32_t p1 = make_output(g1, "p1"), p2 = make_output(g2, "p2");
  read_network(false);
  // Before ordering the list runs newest first: p2 comes before p1.
  mls_sort_by_dag_order();
  // Each output's cone is completed before the next one starts, and the outputs follow creation
  // order.
  const std::vector<mls_node*> expected = {node_of(i1), node_of(g1), node_of(p1),
                                           node_of(i2), node_of(g2), node_of(p2)};
  EXPECT_EQ(list(), expected);
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(expected[k]->rank, static_cast<int>(k));
  EXPECT_EQ(node_of(i1)->fanout, 2);  // named twice by one gate, placed once
  // The nodes now hold ranks 0 to 5, yet the counter reads 0 after the sort.
  EXPECT_EQ(mls_maximum_rank, 0);
}

TEST_F(Order, ARegisterOnALoopComesAfterItsDataCone) {
  const std::int32_t x = make_input("x"), clk = make_input("clk");
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {0, 0, clk});
  const std::int32_t d = make_gate(DBRT_XOR, {r, x});
  *db_source(db_ptr(r), 0) = d;
  make_output(r, "q");
  read_network();
  mark_network();
  const std::vector<mls_node*> l = list();
  // Gives a node's position in the snapshot, or the list's size if the node is not in it.
  auto at = [&](std::int32_t id) { return std::find(l.begin(), l.end(), node_of(id)) - l.begin(); };
  // The register and the XOR read each other, so no order puts both after their sources. The edge
  // into the register's data decides: x, then d, then r.
  EXPECT_LT(at(d), at(r));
  EXPECT_LT(at(x), at(d));
}

TEST_F(Order, TermsOfGatesAreSortedByRankConstantsFirstAndPrimitivesKeepTheirPorts) {
  const std::int32_t a = make_input("a"), b = make_input("b"), clk = make_input("clk");
  const std::int32_t g = make_gate(DBRT_AND3, {b, a, 1});
  // Slot 3 is the clear and slot 4 the preset. Sorting these terms by rank as in a gate would
  // change what the signals do.
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {g, 0, clk, b, a});
  make_output(r, "q");
  read_network();
  mls_sort_by_dag_order();
  const mls_node* n = node_of(g);
  EXPECT_TRUE(mls_is_vcc(n->terms[0]));
  // Only the relative order is checked, so it does not matter which of a and b ranks lower.
  EXPECT_LT(n->terms[1].node->rank, n->terms[2].node->rank);
  const mls_node* q = node_of(r);
  EXPECT_EQ(q->terms[MLS_CLR].node, node_of(b));
  EXPECT_EQ(q->terms[MLS_PRE].node, node_of(a));
}

TEST_F(Order, ALoopOfGatesIsCutAtTheNodeWhereTheSearchReentersIt) {
  const std::int32_t x = make_input("x");
  const std::int32_t a = make_gate(DBRT_AND2, {x, 0});
  const std::int32_t b = make_gate(DBRT_AND2, {a, x});
  *db_source(db_ptr(a), 1) = b;
  make_output(a, "o");
  read_network();
  // This step cuts the loop. The search from the output enters a, goes on to b and meets a again,
  // so a is the node marked.
  mark_network();
  const mls_node* cut = node_of(a);
  EXPECT_EQ(cut->name_suffix, 'f');
  EXPECT_NE(cut->flags & MLS_NF_BOUNDARY, 0u);
  EXPECT_NE(cut->flags & MLS_NF_FIXED, 0u);
  EXPECT_EQ(node_of(b)->flags & MLS_NF_BOUNDARY, 0u);
}

TEST_F(Order, ALoopThatFeedbackRemovalDidNotCutIsAnInternalError) {
  const std::int32_t x = make_input("x");
  const std::int32_t a = make_gate(DBRT_AND2, {x, 0});
  const std::int32_t b = make_gate(DBRT_AND2, {a, x});
  *db_source(db_ptr(a), 1) = b;
  make_output(a, "o");
  read_network();
  // The loop is the same as in the test before, but mark_network is not called, so the sort meets
  // it uncut and does not return normally.
  EXPECT_FALSE(ends_normally([] { mls_sort_by_dag_order(); }));
  EXPECT_EQ(count(MLS_I_INTERNAL), 1);
}

TEST_F(Order, GarbageCollectionClearsTheLinksAndSupportsOfDeletedNodes) {
  const std::int32_t x = make_input("x"), y = make_input("y");
  const std::int32_t g = make_gate(DBRT_AND2, {x, y});
  make_output(g, "o");
  read_network();
  // No terms and no reader: no output reaches this node, so the sort below collects it.
  mls_node* dead = mls_create_node(nullptr, 0, nullptr);
  mls_node* live = node_of(g);
  live->inverted_twin = dead;
  dead->inverted_twin = live;
  // The dead node takes the first slot, so removing it must also move x from slot 1 to slot 0 and
  // lower the count from 2 to 1.
  live->support = {0, nullptr, 2, {dead, node_of(x)}};
  live->carry_in = dead;
  mls_sort_by_dag_order();
  EXPECT_EQ(live->inverted_twin, nullptr);
  EXPECT_EQ(live->carry_in, nullptr);
  EXPECT_EQ(live->support.count, 1);
  EXPECT_EQ(live->support.nodes[0], node_of(x));
  EXPECT_EQ(mls_eval::check_links(), "");
}

TEST_F(Order, TheLevelCountRestartsAtBoundariesAndAddsNoLevelForACarry) {
  const std::int32_t x = make_input("x"), y = make_input("y"), clk = make_input("clk");
  const std::int32_t g1 = make_gate(DBRT_AND2, {x, y});
  const std::int32_t g2 = make_gate(DBRT_OR2, {g1, x});
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {g2, 0, clk});
  make_output(make_gate(DBRT_XOR, {r, g2}), "o");
  read_network();
  mark_network();
  node_of(g1)->flags |= MLS_NF_HARD;
  // The terms may have been reordered, so the slot that reads g1 is looked up before it is
  // flagged.
  node_of(g2)->terms[node_of(g2)->terms[0].node == node_of(g1) ? 0 : 1].term_flags |= MLS_TF_LUT_INPUT;
  mls_compute_delays(0);
  EXPECT_EQ(node_of(g1)->lut_level, 1);  // its inputs are boundaries
  EXPECT_EQ(node_of(g2)->lut_level, 2);  // a look-up-table input adds a level
  EXPECT_EQ(node_of(r)->lut_level, 2);   // only the data term counts
  node_of(g1)->flags |= MLS_NF_CARRY;
  mls_compute_delays(0);
  // The second call recomputes the levels instead of adding to the old ones. With g1 a carry, g2
  // drops from 2 to 1, losing one level and not both.
  EXPECT_EQ(node_of(g2)->lut_level, 1);
}

}  // namespace
