// The decision-diagram engine: terminal evaluation, apply and reduction of
// small diagrams, inversion, and the delayed copies of a leaf; and the
// optimiser on the timing netlists of the extractor's standard fits.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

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

// Delays met in any order, some again: each extra delay has one copy,
// found again whenever it is met and by the search that makes nothing, and
// the copies are freed with the leaf's list.
TEST_F(Engine, ALeafsDelayedCopiesMetInAnyOrderAreMadeOnceEach) {
  const std::int32_t delays[] = {9, 2, 14, 2, 0, 5, 14, 1, 9, 0, 30, 5};
  std::map<std::int32_t, std::uint32_t> copies;  // delay -> the node first given for it
  const std::int32_t nodes_before = ddm_node_count;
  for (std::int32_t delay : delays) {
    const ddm_node* n = ddm_leaf_variable(x_, delay);
    ASSERT_NE(n, nullptr) << delay;
    EXPECT_EQ(n->delay, delay);
    const auto [at, first] = copies.emplace(delay, n->node);
    EXPECT_EQ(n->node, at->second) << "delay " << delay << " met again";
    EXPECT_EQ(ddm_find_leaf_variable(x_, delay), n) << delay;
    if (delay == 0) {
      EXPECT_EQ(n->node, x_);
      continue;
    }
    const snf_device* copy = sna_map_device(sna_map_node(n->node, ddm_snf_handle)->device, ddm_snf_handle);
    EXPECT_EQ(copy->type, SNF_DELAY);
    EXPECT_EQ(copy->delays()[0], static_cast<std::uint32_t>(delay));
    EXPECT_EQ(copy->pins()[1], x_);
  }
  EXPECT_EQ(ddm_node_count - nodes_before, static_cast<std::int32_t>(copies.size()));
  for (std::int32_t missing : {3, 15, 31}) EXPECT_EQ(ddm_find_leaf_variable(x_, missing), nullptr) << missing;
  ddm_free_node_list(x_);
  EXPECT_EQ(ddm_node_count, nodes_before);
  EXPECT_EQ(ddm_find_leaf_variable(x_, 9), nullptr);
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

// Whether two diagrams are the same vertex for vertex: ids, variables,
// nodes, terminals, sharing, reference counts and traversal marks.
bool same_diagram(const ddm_vertex* x, const ddm_vertex* y,
                  std::map<const ddm_vertex*, const ddm_vertex*>& seen) {
  if (ddm_is_terminal(x) || ddm_is_terminal(y)) return x == y;
  if (auto at = seen.find(x); at != seen.end()) return at->second == y;
  seen.emplace(x, y);
  return x->id == y->id && x->index == y->index && x->node == y->node && x->ref_count == y->ref_count &&
         x->flag == y->flag && same_diagram(x->low, y->low, seen) && same_diagram(x->high, y->high, seen) &&
         same_diagram(x->unknown, y->unknown, seen);
}

// Apply works on flat copies of its operands where it can, and on the
// vertices themselves otherwise.  Both make the same diagram (ids, nodes,
// sharing and reference counts), count the same steps for the user
// interface's clock (applying and freeing), copy alike, hold no vertex
// besides the result's and leave the
// terminals' marks the same, from the same marks, for operands of every
// shape: wide ones (packed, or made vertex by vertex), an inverted copy (its
// ids no longer in the reduction's order), a single variable, terminals, and
// one diagram on both sides (whose XOR drops vertices above ones only their
// X branches reach).
TEST_F(WideEngine, TheFlatApplyMakesWhatTheVertexApplyMakes) {
  ddm_vertex* a = pairs(0);
  ddm_vertex* b = pairs(1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ddm_vertex* not_b = ddm_invert_bdd(ddm_copy_bdd(b));
  ddm_flat_apply = false;
  ddm_vertex* a_by_vertices = pairs(0);
  ddm_flat_apply = true;
  ddm_vertex* const terminals[] = {ddm_low_vertex, ddm_high_vertex, ddm_unknown_vertex};
  struct Case {
    const char* name;
    ddm_vertex* f;
    ddm_vertex* g;
  };
  const Case cases[] = {
      {"wide, wide", a, b},
      {"wide, inverted wide", a, not_b},
      {"inverted wide, variable", not_b, variables_[3]},
      {"variable, wide", variables_[0], b},
      {"wide, 1", a, ddm_high_vertex},
      {"X, wide", ddm_unknown_vertex, b},
      {"one diagram twice", a, a},
      {"two variables", variables_[2], variables_[7]},
      {"wide made vertex by vertex, wide", a_by_vertices, b},
  };
  for (const Case& c : cases) {
    for (const int operation : {DDM_AND, DDM_OR, DDM_XOR}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(operation));
      std::int32_t marks[3];
      for (int t = 0; t < 3; ++t) marks[t] = terminals[t]->flag;
      ddm_vertex* results[2] = {};
      std::uint32_t steps[2] = {};
      std::int32_t held[2] = {}, marks_after[2][3] = {};
      for (int flat = 0; flat < 2; ++flat) {
        for (int t = 0; t < 3; ++t) terminals[t]->flag = marks[t];
        ddm_flat_apply = flat == 1;
        const std::uint32_t before = ddm_refresh_count;
        const std::uint64_t flat_before = ddm_flat_applies;
        const std::int32_t held_before = ddm_vertex_count;
        results[flat] = ddm_apply_bdd(c.f, c.g, operation);
        steps[flat] = ddm_refresh_count - before;
        EXPECT_EQ(ddm_flat_applies - flat_before, static_cast<std::uint64_t>(flat));
        held[flat] = ddm_vertex_count - held_before;
        for (int t = 0; t < 3; ++t) marks_after[flat][t] = terminals[t]->flag;
      }
      ddm_flat_apply = true;
      ASSERT_NE(results[0], nullptr);
      ASSERT_NE(results[1], nullptr);
      std::map<const ddm_vertex*, const ddm_vertex*> seen;
      EXPECT_TRUE(same_diagram(results[0], results[1], seen));
      EXPECT_EQ(steps[0], steps[1]);
      EXPECT_EQ(held[0], static_cast<std::int32_t>(seen.size()));
      EXPECT_EQ(held[1], static_cast<std::int32_t>(seen.size()));
      for (int t = 0; t < 3; ++t) EXPECT_EQ(marks_after[0][t], marks_after[1][t]) << t;
      // Their copies are the same too, and freeing either (and its copy)
      // counts the same steps and gives back every vertex.
      ddm_vertex* copies[2] = {ddm_copy_bdd(results[0]), ddm_copy_bdd(results[1])};
      std::map<const ddm_vertex*, const ddm_vertex*> seen_copies;
      EXPECT_TRUE(same_diagram(copies[0], copies[1], seen_copies));
      std::uint32_t free_steps[2] = {};
      for (int flat = 0; flat < 2; ++flat) {
        const std::uint32_t before = ddm_refresh_count;
        const std::int32_t held_before = ddm_vertex_count;
        ddm_free_bdd(&results[flat]);
        ddm_free_bdd(&copies[flat]);
        free_steps[flat] = ddm_refresh_count - before;
        EXPECT_EQ(held_before - ddm_vertex_count, 2 * held[flat]);
      }
      EXPECT_EQ(free_steps[0], free_steps[1]);
    }
  }
  for (ddm_vertex** d : {&a, &b, &not_b, &a_by_vertices}) ddm_free_bdd(d);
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
