// Fitting to a macrocell and its shared expanders: absorption and adjacency,
// the expander list, grouping behind expanders and the complement as one
// term, cosets, the candidates of a fit with their budgets, and random sums
// of products whose best fit the oracle checks against the wanted signal.

#include <random>

#include "logsyn/ls_msg_ids.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::kExpanderBase;
using ls_test::push_sop;
using ls_test::terms_of;
using Terms = std::vector<std::vector<std::int32_t>>;

class Fit : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    begin();
    fresh_equation();
    for (auto& id : in) id = ls_test::make_input();
    a = in[0], b = in[1], c = in[2], d = in[3], s = in[4];
    reset();
  }
  void reset() {
    fresh_equation();
    for (std::int32_t id : in) ls_db_2_pt(id);
    ls_eq_pterm_mask1 = ls_eq_pterm_mask2 = 1;
  }
  ls_pterm* term(const std::vector<std::int32_t>& ids) {
    ls_expr* e = push_sop({ids});
    ls_pterm* t = e->first;
    ls_unlink_pt(e, t);
    ls_pop_arg();
    ls_insert_pterm(&ls_eq->pool, t, nullptr);
    return t;
  }
  // The best fit equals the expression (its complement when inverted).
  void expect_fit_is(const ls_expr* e, bool inverted) {
    ls_eq_rec* eq = ls_eq;
    ASSERT_TRUE(eq->best_found);
    ls_oracle::Evaluator ev({in.begin(), in.end()});
    auto diff = ls_oracle::find_difference(
        ev, [&](ls_oracle::Evaluator& v) { return v.fit(&eq->best_expr1, &eq->best_exp1, &eq->best_expr2, &eq->best_exp2); },
        [&](ls_oracle::Evaluator& v) { return v.expr(e) != inverted; });
    EXPECT_FALSE(diff.has_value()) << "the fit differs at inputs " << *diff;
    EXPECT_TRUE(ev.errors().empty());
  }
  std::array<std::int32_t, 6> in{};
  std::int32_t a = 0, b = 0, c = 0, d = 0, s = 0;
};

TEST_F(Fit, AbsorptionAndAdjacency) {
  EXPECT_EQ(ls_absorbs(term({a, b}), term({a, b, c})), 1);
  EXPECT_EQ(ls_absorbs(term({a, b}), term({a, -b, c})), 0);
  ls_pterm* q = term({a, b});
  EXPECT_EQ(ls_pt_are_adjacent(q, term({a, -b})), 1);
  EXPECT_EQ(q->count, 1);
  EXPECT_EQ(ls_pt_2_db(q->factors()[0]), a);
  ls_pterm* x = term({a});
  EXPECT_EQ(ls_pt_are_adjacent(x, term({-a})), 1);
  EXPECT_TRUE(ls_pt_is_true(x));
  EXPECT_EQ(ls_pt_are_adjacent(term({a, b}), term({-a, -b})), 0);
}

TEST_F(Fit, TheExpanderListSharesEqualTermsAndHoldsAtMost65) {
  ls_expr list{};
  int n = ls_eq->nfactors;
  EXPECT_EQ(ls_add_expander(&list, term({a, b})), -n);
  EXPECT_EQ(ls_add_expander(&list, term({c})), -(n + 1));
  EXPECT_EQ(ls_add_expander(&list, term({a, b})), -n);
  while (list.count < 65) ASSERT_NE(ls_add_expander(&list, term({a, static_cast<std::int32_t>(-(list.count + 1))})), 0);
  EXPECT_EQ(ls_add_expander(&list, term({d})), 0);
  ls_free_expr(&list);
}

TEST_F(Fit, TermsSharingAllButOneLiteralShareOneExpander) {
  ls_expr* e = push_sop({{s, a}, {s, b}, {s, d}});
  ls_expr out{}, list{};
  EXPECT_EQ(ls_fit_expanders(e, LS_FIT_EXPR, 1, &out, &list), 1);
  EXPECT_EQ(terms_of(&out), (Terms{{s, -kExpanderBase}}));
  EXPECT_EQ(terms_of(&list), (Terms{{-a, -b, -d}}));
  ls_oracle::Evaluator ev({in.begin(), in.end()});
  EXPECT_FALSE(ls_oracle::find_difference(
                   ev, [&](ls_oracle::Evaluator& v) { return v.expr(&out, &list); },
                   [&](ls_oracle::Evaluator& v) { return v.expr(e); })
                   .has_value());
  ls_free_expr(&out);
  ls_free_expr(&list);
}

// A term joins a group when it differs from the group's first term in
// exactly one literal on each side (a group of one) or has exactly one
// literal more (a larger group); terms differing in two literals or more on
// either side, or in none, are refused and leave the group as it was.
TEST_F(Fit, ATermJoinsAGroupOnlyWhenItDiffersInOneLiteral) {
  const struct {
    const char* what;
    Terms group;
    std::vector<std::int32_t> pt;
    int joined;
  } cases[] = {
      {"one each side", {{a, b}}, {a, c}, 1},
      {"polarity of one literal", {{a, b}}, {a, -b}, 1},
      {"the same term", {{a, b}}, {a, b}, 0},
      {"one literal more", {{a, b}}, {a, b, c}, 0},
      {"two each side", {{a, b}}, {c, d}, 0},
      {"two each side after a common one", {{s, a, b}}, {s, c, d}, 0},
      {"three against one", {{a, b, c}}, {a, b, d, s, -c}, 0},
      {"larger group, one more", {{s}, {a}}, {s, b}, 1},
      {"larger group, one each side", {{s}, {a}}, {b, c}, 0},
      {"larger group, two more", {{s}, {a}}, {s, b, c}, 0},
      {"larger group, two missing", {{s, a, b}, {c}}, {s, d}, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    ls_expr* group = push_sop(k.group);
    ls_pterm* pt = term(k.pt);
    const Terms before = terms_of(group);
    EXPECT_EQ(ls_check_differ_by_1(group, pt), k.joined);
    if (!k.joined) EXPECT_EQ(terms_of(group), before);
    else EXPECT_EQ(group->count, k.group.size() == 1 ? 2 : static_cast<int>(k.group.size()));
    ls_pop_arg();
  }
}

TEST_F(Fit, ModesOfFittingIntoABudget) {
  ls_expr* e = push_sop({{a, b}, {c}});
  ls_expr out{}, list{};
  for (int mode : {LS_FIT_EXPR, LS_FIT_EITHER}) {
    EXPECT_EQ(ls_fit_expanders(e, mode, 2, &out, &list), 1);
    EXPECT_EQ(terms_of(&out), (Terms{{a, b}, {c}}));
  }
  // Mode 2 fits the complement as one term: the expander of a.b and NOT c.
  EXPECT_EQ(ls_fit_expanders(e, LS_FIT_COMPLEMENT, 2, &out, &list), 2);
  EXPECT_EQ(terms_of(&out), (Terms{{-c, -kExpanderBase}}));
  EXPECT_EQ(terms_of(&list), (Terms{{a, b}}));
  // Too many terms for mode 1 and nothing to group: no fit, nothing left.
  ls_expr* wide = push_sop({{a, b}, {c, d}, {-a, s}});
  EXPECT_EQ(ls_fit_expanders(wide, LS_FIT_EXPR, 1, &out, &list), 0);
  EXPECT_EQ(out.count + list.count, 0);
  // Mode 3 drops an expander fit needing more expanders than terms of several
  // literals and fits the complement instead.
  ls_expr* singles = push_sop({{a}, {b}, {c}});
  EXPECT_EQ(ls_fit_expanders(singles, LS_FIT_EXPR, 1, &out, &list), 1);
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(ls_fit_expanders(singles, LS_FIT_EITHER, 1, &out, &list), 2);
  EXPECT_EQ(terms_of(&out), (Terms{{-a, -b, -c}}));
  EXPECT_EQ(list.count, 0);
  // One expander for one term of several literals is kept.
  ls_expr* mixed = push_sop({{s, a}, {b}, {c}});
  EXPECT_EQ(ls_fit_expanders(mixed, LS_FIT_EITHER, 2, &out, &list), 1);
  ls_free_expr(&out);
  ls_free_expr(&list);
}

TEST_F(Fit, CosetsSplitExclusiveTermsIntoTwoClasses) {
  ls_eq->npt1 = 2;
  ls_eq->npt2 = 2;
  ls_expr* e = push_sop({{a, b}, {-a, c}, {-b, -c}});
  ls_find_cosets(e, 0);
  expect_fit_is(e, false);
  // The classes: a.b and the class-3 term in the first input, a'.c in the second.
  EXPECT_EQ(terms_of(&ls_eq->best_expr2), (Terms{{-a, c}}));

  reset();
  ls_eq->npt1 = 1;
  ls_eq->npt2 = 1;
  ls_expr* chain = push_sop({{a}, {a, b}});
  ls_find_cosets(chain, 0);
  expect_fit_is(chain, false);
  EXPECT_EQ(terms_of(&ls_eq->best_expr1), (Terms{{a, -b}}));
  EXPECT_EQ(terms_of(&ls_eq->best_expr2), (Terms{{a, b}}));
}

TEST_F(Fit, WithoutASecondInputTheSecondExpressionIsGround) {
  ls_eq->npt1 = 2;
  ls_eq->npt2 = 0;
  ls_expr* e = push_sop({{a, b}, {c}});
  ls_fit_expr(e, nullptr, 0);
  expect_fit_is(e, false);
  EXPECT_EQ(terms_of(&ls_eq->best_expr2), (Terms{{-1}}));
  EXPECT_EQ(ls_eq->best_cost, 2);
}

TEST_F(Fit, AnInvertedExpressionWithASecondInputUsesVccOrGround) {
  ls_eq->npt1 = 5;
  ls_eq->npt2 = 1;
  ls_expr* e = push_sop({{a, b}});  // the complement of the wanted signal
  ls_fit_expr(e, nullptr, 1);
  expect_fit_is(e, true);
  // The expression itself fits: the second input inverts it with VCC.
  EXPECT_EQ(terms_of(&ls_eq->best_expr2), (Terms{{1}}));

  reset();
  ls_eq->npt1 = 1;
  ls_eq->npt2 = 1;
  ls_expr* singles = push_sop({{a}, {b}, {c}});
  ls_fit_expr(singles, nullptr, 1);
  expect_fit_is(singles, true);
  // Its complement fits as one term: the second input passes it with GND.
  EXPECT_EQ(terms_of(&ls_eq->best_expr1), (Terms{{-a, -b, -c}}));
  EXPECT_EQ(terms_of(&ls_eq->best_expr2), (Terms{{-1}}));

  reset();
  ls_eq->npt1 = 5;
  ls_eq->npt2 = 1;
  ls_expr* two = push_sop({{a, b}, {c}});
  ls_fit_expr(two, nullptr, 1);
  expect_fit_is(two, true);
  EXPECT_EQ(ls_eq->best_cost, 1);  // the chain-form cosets: a.b.c' XOR c'
}

TEST_F(Fit, TheOverflowLiteralMovesIntoTheSecondInput) {
  ls_eq->npt1 = 4;
  ls_eq->npt2 = 1;
  ls_expr* e = push_sop({{a, b}, {a, d}, {b, s}, {d, s}, {c}});
  ASSERT_EQ(e->last->count, 1);
  ls_xor_expansion(e, 0);
  expect_fit_is(e, false);
  EXPECT_EQ(terms_of(&ls_eq->best_expr1), (Terms{{a, b, -c}, {a, -c, d}, {b, -c, s}, {-c, d, s}}));
  EXPECT_EQ(terms_of(&ls_eq->best_expr2), (Terms{{c}}));
  // An overflow of several literals cannot be moved when not inverted.
  reset();
  ls_eq->npt1 = 1;
  ls_eq->npt2 = 1;
  ls_expr* f = push_sop({{a, b}, {c, d}});
  EXPECT_EQ(ls_xor_expansion(f, 0), 0);
  EXPECT_FALSE(ls_eq->best_found);
}

TEST_F(Fit, SharedProductTermPoolsReduceTheLargerBudget) {
  ls_ddf.hdr.flags |= 0x40000;
  int n1 = 5, n2 = 1;
  ls_expr* e = push_sop({{a, b}});
  ls_adjust_npt1_npt2(&n1, &n2, e, nullptr);
  EXPECT_EQ(n1, 4);
  EXPECT_EQ(n2, 1);
  n1 = 5, n2 = 1;
  ls_ddf.lc_ports[1].w[5] = 0x08;
  std::int32_t own = ls_test::make_gate(DBRT_SOFT, {a});
  ls_prim_id_being_calculated = own;
  ls_expr* self = push_sop({{own}});
  ls_adjust_npt1_npt2(&n1, &n2, e, self);  // the cell's own output feeds in2 directly
  EXPECT_EQ(n1, 5);
  n1 = n2 = 3;
  ls_adjust_npt1_npt2(&n1, &n2, nullptr, nullptr);
  EXPECT_EQ(n2, 0);
  ls_prim_id_being_calculated = 0;
  ls_ddf.hdr.flags &= ~0x40000;
}

TEST_F(Fit, TheXorLiteralRemovesMostTermsAndNeverTheCellsOwnOutput) {
  std::int32_t own = ls_test::make_gate(DBRT_SOFT, {a});
  ls_db_2_pt(own);
  ls_prim_id_being_calculated = own;
  ls_expr* p = push_sop({{own, a}, {own, b}, {-c, d}, {-c, s}});
  ls_expr* n = push_sop({{-own, -c}});
  ls_expr out{};
  ASSERT_EQ(ls_get_xor_pterm(p, n, &out), 1);
  EXPECT_EQ(terms_of(&out), (Terms{{-c}}));  // own counts 4 but is skipped
  ls_free_expr(&out);
  // A register may use its own output; ties go to the lower index, true first.
  std::int32_t reg = ls_test::make_gate(DBRT_DFFE, {0, 0, 0, 0, 0, 0});
  reset();
  ls_db_2_pt(reg);
  ls_prim_id_being_calculated = reg;
  ls_expr* q = push_sop({{a, b}, {-a, reg}});
  ls_expr* m = push_sop({{reg, b}});
  ASSERT_EQ(ls_get_xor_pterm(q, m, &out), 1);
  EXPECT_EQ(terms_of(&out), (Terms{{a}}));
  ls_free_expr(&out);
  ls_prim_id_being_calculated = 0;
}

TEST_F(Fit, AnXorOnOneLiteralTakesTheLiteralIntoTheSecondInput) {
  ls_eq->npt1 = 2;
  ls_eq->npt2 = 1;
  ls_expr* p = push_sop({{a, -b}, {-a, b}});
  ls_expr* n = push_sop({{a, b}, {-a, -b}});
  EXPECT_EQ(ls_make_xor(p, n), 1);
  expect_fit_is(p, false);
  // (P.a' + N.a) XOR a, where P.a' + N.a is b.
  EXPECT_EQ(terms_of(&ls_eq->best_expr1), (Terms{{b}}));
  EXPECT_EQ(terms_of(&ls_eq->best_expr2), (Terms{{a}}));
  EXPECT_EQ(ls_eq->best_cost, 1);
  EXPECT_EQ(ls_eq->arg_depth, 2);
}

TEST_F(Fit, TokenListsAndBudgetsGiveTheirFit) {
  constexpr std::int32_t AND = LS_TOK_AND, OR = LS_TOK_OR, XOR = LS_TOK_XOR;
  const std::int32_t x0 = -kExpanderBase;
  struct Case {
    const char* what;
    std::vector<std::int32_t> tokens;
    int npt1, npt2;
    Terms expr1, exp1, expr2;
    int cost;
  };
  const Case cases[] = {
      {"s.a + s.b + s.d in one term", {s, AND, a, OR, s, AND, b, OR, s, AND, d}, 1, 0,
       {{s, x0}}, {{-a, -b, -d}}, {{-1}}, 0x01000001},
      {"a + b + c built inverted", {a, OR, b, OR, c}, 1, 0, {{x0}}, {{-a, -b, -c}}, {{-1}}, 0x01000001},
      {"a XOR b on the two inputs", {a, XOR, b}, 1, 1, {{b}}, {}, {{a}}, 1},
      {"a.b + c within the budget", {a, AND, b, OR, c}, 5, 0, {{a, b}, {c}}, {}, {{-1}}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    std::vector<std::int32_t> tokens = k.tokens;
    tokens.push_back(0);
    ASSERT_EQ(ls_expand(tokens.data(), k.npt1, k.npt2), 1);
    ls_expr wanted{};
    ls_dup_expr(&wanted, ls_get_arg_stack(0));
    bool inverted = ls_eq->inverted != 0;
    ls_fit_expr(ls_get_arg_stack(0), nullptr, inverted);
    expect_fit_is(&wanted, inverted);
    EXPECT_EQ(terms_of(&ls_eq->best_expr1), k.expr1);
    EXPECT_EQ(terms_of(&ls_eq->best_exp1), k.exp1);
    EXPECT_EQ(terms_of(&ls_eq->best_expr2), k.expr2);
    EXPECT_EQ(ls_eq->best_cost, k.cost);
    ls_free_expr(&wanted);
  }
}

TEST_F(Fit, RandomExpressionsFitToTheirFunction) {
  std::mt19937 rng(17);
  int fitted = 0;
  for (int round = 0; round < 250; ++round) {
    reset();
    Terms sop;
    int terms = 1 + static_cast<int>(rng() % 14);
    for (int k = 0; k < terms; ++k) {
      std::vector<std::int32_t> cube;
      for (std::int32_t v : in)
        if (rng() % 3 == 0) cube.push_back(rng() % 2 ? v : -v);
      if (cube.empty()) cube.push_back(in[rng() % in.size()]);
      sop.push_back(cube);
    }
    ls_eq->npt1 = 1 + static_cast<int>(rng() % 5);
    ls_eq->npt2 = static_cast<int>(rng() % 3);
    bool inverted = rng() % 2 == 0;
    ls_expr* e = push_sop(sop);
    ls_expr wanted{};
    ls_dup_expr(&wanted, e);
    ls_fit_expr(e, nullptr, inverted);
    SCOPED_TRACE(::testing::PrintToString(sop));
    EXPECT_EQ(ls_eq->arg_depth, 1);
    if (ls_eq->best_found) {
      ++fitted;
      expect_fit_is(&wanted, inverted);
      EXPECT_LE(ls_eq->best_expr1.count, 64);
      int nexp = std::max(ls_eq->best_exp1.count, ls_eq->best_exp2.count);
      EXPECT_LE(nexp, ls_eq->best_nexp);
    }
    ls_free_expr(&wanted);
    if (HasFailure()) break;
  }
  EXPECT_GT(fitted, 150);
}

}  // namespace
