// Networks as deep as they are long: a chain of gates, alternately AND and
// OR, each reading the one before it and one of two inputs.  The walks of
// ordering, reduction, the level count and the dumps keep their own
// stacks, so the depth is no limit.  The database holds at most 527,999
// records: a chain of 500,000 gates is read from it; a chain of a million
// gates is built in the network directly.

#include "genlib/ge_path.h"
#include "mls_testenv.h"

namespace {

class Chain : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    ge_set_src_path(dir_.file("top.tdf").c_str());
  }
  // Orders, reduces, counts levels and dumps the network; checks that the
  // chain is whole and that its output reads the last gate.
  void order_reduce_and_dump(int gates) {
    mls_mark_io_pins(0);
    mls_mark_hard_buffers(0);
    mls_sort_by_dag_order();
    mls_reduce();
    mls_compute_delays(0);
    int count = 0;
    for (const mls_node* n = mls_node_list; n != nullptr; n = n->next)
      count += n->op == MLS_OP_AND || n->op == MLS_OP_OR;
    EXPECT_EQ(count, gates);
    const mls_node* out = mls_test::nodes_of_type(DBRT_OUTPUT).front();
    EXPECT_EQ(out->rank, gates + 2);  // the inputs, the chain, then the pin
    mls_dump_equations("chain", ".eqn", 2);
    EXPECT_GT(qls_test::read_file(dir_.file("top.eqn")).size(), static_cast<std::size_t>(gates) * 4);
  }
};

TEST_F(Chain, AChainOfHalfAMillionGatesIsReadOrderedReducedAndDumped) {
  constexpr int kGates = 500000;
  const std::int32_t x = mls_test::make_input("x"), y = mls_test::make_input("y");
  std::int32_t last = x;
  for (int k = 0; k < kGates; ++k)
    last = ls_test::make_gate(k % 2 == 0 ? DBRT_AND2 : DBRT_OR2, {last, k % 4 < 2 ? y : -x});
  mls_test::make_output(last, "o");
  read_network();
  order_reduce_and_dump(kGates);
}

TEST_F(Chain, AChainOfAMillionGatesIsOrderedReducedAndDumped) {
  constexpr int kGates = 1000000;
  const std::int32_t x = mls_test::make_input("x"), y = mls_test::make_input("y");
  const std::int32_t first = ls_test::make_gate(DBRT_AND2, {x, y});
  mls_test::make_output(first, "o");
  read_network();
  mls_node* in[2] = {mls_test::node_of(x), mls_test::node_of(y)};
  mls_node* prev = mls_test::node_of(first);
  for (int k = 1; k < kGates; ++k) {
    const mls_term terms[2] = {{0, prev}, {k % 4 < 2 ? 0u : MLS_TF_INVERT, in[k % 4 < 2 ? 1 : 0]}};
    prev = mls_create_node(terms, 2, nullptr);
    prev->op = k % 2 == 0 ? MLS_OP_AND : MLS_OP_OR;
    prev->db_type = k % 2 == 0 ? DBRT_AND2 : DBRT_OR2;
  }
  mls_replace_term_node(&mls_test::nodes_of_type(DBRT_OUTPUT).front()->terms[0], prev);
  order_reduce_and_dump(kGates);
}

// Steps 10 to 31 (marking, reduction, don't-care reduction and every
// optimisation pass) on a million-gate chain reading 64 inputs in turn.
TEST_F(Chain, AMillionGateChainPassesEveryOptimisationStep) {
  constexpr int kGates = 1000000, kInputs = 64;
  std::vector<std::int32_t> in;
  for (int k = 0; k < kInputs; ++k) in.push_back(mls_test::make_input("i" + std::to_string(k)));
  const std::int32_t first = ls_test::make_gate(DBRT_AND2, {in[0], in[1]});
  mls_test::make_output(first, "o");
  read_network();
  std::vector<mls_node*> inputs;
  for (std::int32_t id : in) inputs.push_back(mls_test::node_of(id));
  mls_node* prev = mls_test::node_of(first);
  for (int k = 1; k < kGates; ++k) {
    const mls_term terms[2] = {{0, prev}, {k % 3 == 0 ? MLS_TF_INVERT : 0u, inputs[(k + 1) % kInputs]}};
    prev = mls_create_node(terms, 2, nullptr);
    prev->op = k % 2 == 0 ? MLS_OP_AND : MLS_OP_OR;
    prev->db_type = k % 2 == 0 ? DBRT_AND2 : DBRT_OR2;
  }
  mls_replace_term_node(&mls_test::nodes_of_type(DBRT_OUTPUT).front()->terms[0], prev);
  auto before = mls_eval::network_model();
  mls_run_marking_steps(true);
  mls_run_optimisation_steps(true);
  EXPECT_EQ(mls_number_of_errors_reported, 0);
  EXPECT_EQ(mls_eval::check_links(), "");
  auto after = mls_eval::network_model();
  EXPECT_EQ(mls_eval::compare(*before, *after, 8), "");
}

}  // namespace
