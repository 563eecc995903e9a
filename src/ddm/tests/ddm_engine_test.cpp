// The decision-diagram engine: terminal evaluation, apply and reduction of
// small diagrams, inversion, and the delayed copies of a leaf; and the
// optimiser on the timing netlists of the extractor's standard fits.

#include <gtest/gtest.h>

#include <random>

#include "ddm_testenv.h"
#include "qls_fitgen.h"
#include "simnet/sn.h"

namespace {

using ddm_test::Net;

class Engine : public ddm_test::Run {
 protected:
  void SetUp() override {
    ddm_test::Run::SetUp();
    {
      Net net(snf_path());
      x_ = net.input("x");
      y_ = net.input("y");
    }
    ASSERT_TRUE(ddm_init());
    ASSERT_TRUE(ddm_open_snf());
    ++ddm_current_ddm_index;
    ddm_current_index = 0;
  }
  std::uint32_t x_ = 0, y_ = 0;
};

TEST_F(Engine, TerminalsDecideByTheOperationsTable) {
  struct Case {
    int a, b, operation, result;
  };
  const Case cases[] = {
      {0, -1, DDM_AND, 0}, {1, 1, DDM_AND, 1}, {2, 1, DDM_AND, 2}, {2, -1, DDM_AND, -1},
      {1, -1, DDM_OR, 1},  {0, 0, DDM_OR, 0},  {2, 0, DDM_OR, 2},  {0, -1, DDM_OR, -1},
      {2, -1, DDM_XOR, 2}, {1, 0, DDM_XOR, 1}, {1, 1, DDM_XOR, 0}, {1, -1, DDM_XOR, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ddm_evaluate_operation(c.a, c.b, c.operation), c.result) << c.a << " " << c.b << " " << c.operation;
}

TEST_F(Engine, AVariableAndItsInverseReduceToZero) {
  ddm_vertex* v = ddm_create_default_bdd(x_, 0, 0);
  ddm_vertex* w = ddm_invert_bdd(ddm_create_default_bdd(x_, 0, 0));
  EXPECT_EQ(w->low, ddm_high_vertex);
  EXPECT_EQ(w->unknown, ddm_unknown_vertex);
  ddm_vertex* r = ddm_apply_bdd(v, w, DDM_AND);
  // The X branch stays X, but the 0 and 1 branches agree: the vertex goes.
  EXPECT_EQ(r, ddm_low_vertex);
  ddm_free_bdd(&v);
  ddm_free_bdd(&w);
  EXPECT_EQ(ddm_vertex_count, 3);
}

TEST_F(Engine, ApplyReducesAndInversionTwiceRestores) {
  ddm_vertex* a = ddm_create_default_bdd(x_, 0, 0);
  ddm_vertex* b = ddm_create_default_bdd(y_, 0, 0);
  ddm_vertex* r = ddm_apply_bdd(a, b, DDM_XOR);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->id, 5);  // x at the root over two vertices of y
  EXPECT_EQ(r->node, x_);
  ddm_vertex* low = r->low;
  ddm_invert_bdd(ddm_invert_bdd(r));
  EXPECT_EQ(r->low, low);
  EXPECT_EQ(r->low->low, ddm_low_vertex);
  EXPECT_EQ(r->unknown, ddm_unknown_vertex);
  for (ddm_vertex** d : {&a, &b, &r}) ddm_free_bdd(d);
  EXPECT_EQ(ddm_vertex_count, 3);
  EXPECT_EQ(ddm_apply_bdd(ddm_unknown_vertex, ddm_high_vertex, DDM_XOR), ddm_unknown_vertex);
}

TEST_F(Engine, ALeafSeenWithTwoExtraDelaysIsTwoVariables) {
  ddm_vertex* at0 = ddm_create_default_bdd(x_, 10, 10);
  ddm_vertex* at7 = ddm_create_default_bdd(x_, 10, 17);
  ddm_vertex* again = ddm_create_default_bdd(x_, 3, 10);
  EXPECT_EQ(at0->node, x_);
  EXPECT_NE(at7->node, x_);
  EXPECT_EQ(again->node, at7->node);
  EXPECT_EQ(at0->index, 0u);
  EXPECT_EQ(at7->index, 1u);
  EXPECT_EQ(again->index, 1u);
  const snf_device* copy =
      sna_map_device(sna_map_node(at7->node, ddm_snf_handle)->device, ddm_snf_handle);
  EXPECT_EQ(copy->type, SNF_DELAY);
  EXPECT_EQ(copy->delays()[0], 7u);
  EXPECT_EQ(copy->pins()[1], x_);
  EXPECT_EQ(ddm_create_default_bdd(1, 0, 5), ddm_high_vertex);
  EXPECT_EQ(ddm_create_default_bdd(2, 9, 0), ddm_low_vertex);
  for (ddm_vertex** d : {&at0, &at7, &again}) ddm_free_bdd(d);
}

// The level a diagram gives for levels of its variables (by variable index).
int evaluate(const ddm_vertex* v, const std::vector<int>& levels) {
  while (!ddm_is_terminal(v)) {
    const int level = levels.at(v->index);
    v = level == 0 ? v->low : level == 1 ? v->high : v->unknown;
  }
  return v->value;
}

int combine(int a, int b, int operation) { return ddm_evaluate_operation(a, b, operation); }

// Two wide diagrams over the same ten variables, x0..x4 above y0..y4:
// a = OR of (xk AND yk), b = OR of (xk AND y(k+1 mod 5)).  Each has some
// 400 vertices, and their applies meet over a thousand operand pairs, more
// than the memo holds at first; the next apply on the same operands must
// see none of them.  Every result agrees with the operations' table on
// assignments of 0 and 1 (an X can meet a vertex that the reduction
// dropped for its agreeing 0 and 1 branches), a round repeats the ids of
// the one before, and the vertices freed by one round serve the next
// without leaving any behind.
class WideEngine : public ddm_test::Run {
 protected:
  void SetUp() override {
    ddm_test::Run::SetUp();
    {
      Net net(snf_path());
      for (int k = 0; k < 2 * kWidth; ++k) inputs_.push_back(net.input("i" + std::to_string(k)));
    }
    ASSERT_TRUE(ddm_init());
    ASSERT_TRUE(ddm_open_snf());
    ++ddm_current_ddm_index;
    ddm_current_index = 0;
    for (std::uint32_t input : inputs_) variables_.push_back(ddm_create_default_bdd(input, 0, 0));
  }
  void TearDown() override {
    for (ddm_vertex*& v : variables_) ddm_free_bdd(&v);
    ddm_test::Run::TearDown();
  }
  // Replaces acc by its combination with d, freeing both.
  static ddm_vertex* fold(ddm_vertex* acc, ddm_vertex* d, int operation) {
    if (acc == nullptr) return d;
    ddm_vertex* r = ddm_apply_bdd(acc, d, operation);
    ddm_free_bdd(&acc);
    ddm_free_bdd(&d);
    return r;
  }
  // OR over k of (xk AND y(k + shift mod width)).
  ddm_vertex* pairs(int shift) {
    ddm_vertex* acc = nullptr;
    for (int k = 0; k < kWidth; ++k)
      acc = fold(acc, ddm_apply_bdd(variables_[k], variables_[kWidth + (k + shift) % kWidth], DDM_AND), DDM_OR);
    return acc;
  }
  static constexpr int kWidth = 5;
  std::vector<std::uint32_t> inputs_;
  std::vector<ddm_vertex*> variables_;
};

TEST_F(WideEngine, ApplyMemoisesManyPairsAndForgetsThemBetweenApplies) {
  ddm_vertex* a = pairs(0);
  ddm_vertex* b = pairs(1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_GT(a->id, 300);
  const int held = ddm_vertex_count;
  std::mt19937 random(7);
  const int operations[] = {DDM_AND, DDM_OR, DDM_XOR, DDM_AND};
  std::vector<std::int32_t> ids;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t k = 0; k < std::size(operations); ++k) {
      const int operation = operations[k];
      SCOPED_TRACE(operation);
      ddm_vertex* r = ddm_apply_bdd(a, b, operation);
      ASSERT_NE(r, nullptr);
      if (round == 0) ids.push_back(r->id);
      EXPECT_EQ(r->id, ids[k]);
      for (int sample = 0; sample < 300; ++sample) {
        std::vector<int> levels(static_cast<std::size_t>(ddm_current_index));
        for (int& level : levels) level = static_cast<int>(random() % 2);
        ASSERT_EQ(evaluate(r, levels), combine(evaluate(a, levels), evaluate(b, levels), operation));
      }
      ddm_free_bdd(&r);
      EXPECT_EQ(ddm_vertex_count, held);
    }
  }
  ddm_free_bdd(&a);
  ddm_free_bdd(&b);
}

// The netlists the extractor writes for its standard fits: the optimiser
// changes no output's function and no smallest pin-to-pin delay.
class Fits : public ddm_test::Run, public ::testing::WithParamInterface<const char*> {};

TEST_P(Fits, OptimisedTimingNetlistsBehaveAsBefore) {
  for (const char* names : {"NONE", "ALL"}) {
    SCOPED_TRACE(names);
    db_end();
    ASSERT_EQ(db_begin(), 1);
    qls_fit::standard_fit(GetParam());
    ASSERT_EQ(sn_entry(), 1);
    ge_put_cfg("DDM_NAME_FLAG", names);
    const ddm_test::Behaviour before = ddm_test::behaviour(snf_path());
    ASSERT_TRUE(optimise());
    ASSERT_EQ(result_, 1);
    const ddm_test::Behaviour after = ddm_test::behaviour(snf_path());
    for (const auto& [name, levels] : after.levels) {
      ASSERT_TRUE(before.levels.count(name)) << name;
      EXPECT_EQ(levels, before.levels.at(name)) << name;
    }
    for (const auto& [pair, delay] : after.delays) EXPECT_EQ(delay, before.delays.at(pair)) << pair.first << " " << pair.second;
    EXPECT_FALSE(load().devices_of(SNF_TDD).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Families, Fits, ::testing::Values("ridge", "slate", "barrow"));

}  // namespace
