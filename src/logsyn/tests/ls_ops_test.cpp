// Expression operators checked by the oracle: NOT elimination through
// nested parentheses, the complement choice and its limits, AND and OR with
// absorption, XOR and XNOR with constants, and random token lists whose sum
// of products must equal the list (or its complement when the list was
// inverted).

#include <random>

#include "logsyn/ls_internal.h"
#include "logsyn/ls_msg_ids.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::push_sop;
using ls_test::terms_of;
using Terms = std::vector<std::vector<std::int32_t>>;
using Tokens = std::vector<std::int32_t>;

constexpr std::int32_t OPS_AND = LS_TOK_AND, OPS_OR = LS_TOK_OR, OPS_XOR = LS_TOK_XOR, OPEN = LS_TOK_OPEN,
                       CLOSE = LS_TOK_CLOSE, NOT = LS_TOK_NOT_PREFIX, NOT_AFTER = LS_TOK_NOT_POSTFIX;

Terms ops_sorted(Terms t) {
  std::sort(t.begin(), t.end());
  return t;
}

class Ops : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    begin();
    fresh_equation();
    for (auto& id : in) id = ls_test::make_input();
    a = in[0], b = in[1], c = in[2], d = in[3];
    for (std::int32_t id : in) ls_db_2_pt(id);
  }
  // Expands a copy of the list; the list as NOT elimination left it.
  Tokens expand(const Tokens& source, bool* ok) {
    Tokens work = source;
    work.push_back(0);
    *ok = ls_expand(work.data(), 5, 1) != 0;
    work.resize(static_cast<std::size_t>(std::find(work.begin(), work.end(), 0) - work.begin()));
    return work;
  }
  // The expansion of `source` on the stack equals the list (complemented
  // when the list was inverted) on every assignment of the inputs.
  void expect_equivalent(const Tokens& source) {
    fresh_equation();
    bool ok = false;
    expand(source, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ls_eq->arg_depth, 1);
    Tokens list = source;
    list.push_back(0);
    ls_oracle::Evaluator ev({in.begin(), in.end()});
    const ls_expr* e = ls_get_arg_stack(0);
    bool inverted = ls_eq->inverted != 0;
    auto diff = ls_oracle::find_difference(
        ev, [&](ls_oracle::Evaluator& x) { return x.expr(e) != inverted; },
        [&](ls_oracle::Evaluator& x) { return x.tokens(list.data()); });
    EXPECT_FALSE(diff.has_value()) << "differs at inputs " << *diff;
    EXPECT_TRUE(ev.errors().empty());
  }

  // Applies a two-operand operator to the pushed left and right sums and
  // checks the result against `expect` on every assignment of the inputs.
  void check_binary(const Terms& left, const Terms& right, const std::function<int()>& op,
                    const std::function<bool(bool, bool)>& expect) {
    fresh_equation();
    ls_expr l{}, r{};
    ls_dup_expr(&l, push_sop(left));
    ls_dup_expr(&r, push_sop(right));
    ASSERT_EQ(op(), 1);
    ASSERT_EQ(ls_eq->arg_depth, 1);
    ls_oracle::Evaluator ev({in.begin(), in.end()});
    const ls_expr* result = ls_get_arg_stack(0);
    auto diff = ls_oracle::find_difference(
        ev, [&](ls_oracle::Evaluator& x) { return x.expr(result); },
        [&](ls_oracle::Evaluator& x) { return expect(x.expr(&l), x.expr(&r)); });
    EXPECT_FALSE(diff.has_value()) << "differs at inputs " << *diff;
    ls_free_expr(&l);
    ls_free_expr(&r);
  }

  std::array<std::int32_t, 6> in{};
  std::int32_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(Ops, NotEliminationPushesNotsDownToTheOperands) {
  bool ok = false;
  EXPECT_EQ(expand({a, OPS_AND, NOT, OPEN, b, OPS_OR, d, CLOSE}, &ok),
            (Tokens{a, OPS_AND, OPEN, -b, -OPS_OR, -d, CLOSE}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(ls_eq->inverted, 0);
  EXPECT_EQ(terms_of(ls_get_arg_stack(0)), (Terms{{a, -b, -d}}));

  fresh_equation();
  Tokens postfix = expand({OPEN, a, OPS_OR, b, CLOSE, NOT_AFTER}, &ok);
  fresh_equation();
  Tokens prefix = expand({NOT, OPEN, a, OPS_OR, b, CLOSE}, &ok);
  EXPECT_EQ(postfix, prefix);
  EXPECT_EQ(prefix, (Tokens{OPEN, -a, -OPS_OR, -b, CLOSE}));
}

TEST_F(Ops, NestedNotsAndGroupsEvaluateToTheirSource) {
  const Tokens cases[] = {
      {NOT, OPEN, a, OPS_AND, NOT, OPEN, b, OPS_OR, NOT, c, CLOSE, CLOSE},
      {OPEN, OPEN, a, CLOSE, NOT_AFTER, CLOSE, NOT_AFTER},
      {OPEN, a, OPS_XOR, b, CLOSE, NOT_AFTER, OPS_AND, OPEN, c, OPS_OR, d, CLOSE},
      {NOT, a, OPS_XOR, NOT, OPEN, b, OPS_AND, c, CLOSE, OPS_OR, d},
      {a, OPS_OR, b, OPS_XOR, c, OPS_AND, d},
      {a, OPS_XOR, b, OPS_XOR, c, OPS_XOR, d},
      {NOT, OPEN, NOT, OPEN, a, OPS_OR, b, CLOSE, OPS_AND, c, CLOSE, NOT_AFTER},
  };
  for (const Tokens& t : cases) {
    SCOPED_TRACE(::testing::PrintToString(t));
    expect_equivalent(t);
  }
}

TEST_F(Ops, TheComplementIsBuiltWhenItIsSmaller) {
  bool ok = false;
  Tokens list = expand({a, OPS_OR, b, OPS_OR, d}, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(list, (Tokens{-a, -OPS_OR, -b, -OPS_OR, -d}));
  EXPECT_EQ(ls_eq->inverted, 1);
  EXPECT_EQ(ls_eq->pt_limit, 20);
  EXPECT_EQ(ls_eq->pt_limit_fitted, 4);
  EXPECT_EQ(terms_of(ls_get_arg_stack(0)), (Terms{{-a, -b, -d}}));
}

TEST_F(Ops, AnExplodingProductIsBuiltAsItsComplementWithTheWideLimits) {
  // (x1 + ... + x200) AND (y1 + ... + y200): P = 40000, N = 2.
  Tokens list{OPEN};
  for (int k = 0; k < 200; ++k) list.insert(list.end(), {k ? OPS_OR : 0, DB_FIRST_ID + 1000 + k});
  list.erase(list.begin() + 1);
  list.insert(list.end(), {CLOSE, OPS_AND, OPEN});
  for (int k = 0; k < 200; ++k) {
    if (k) list.push_back(OPS_OR);
    list.push_back(DB_FIRST_ID + 2000 + k);
  }
  list.push_back(CLOSE);
  list.push_back(0);
  EXPECT_EQ(ls_should_invert(list.data()), 1);
  EXPECT_EQ(ls_eq->pt_limit, 1024);
  EXPECT_EQ(ls_eq->pt_limit_fitted, 128);
  ls_can_do_auto_soft_insert = 1;
  EXPECT_EQ(ls_should_invert(list.data()), 1);
  EXPECT_EQ(ls_eq->pt_limit, 128);
  ls_can_do_auto_soft_insert = 0;
}

TEST_F(Ops, AndOrAndComplementOnTheStack) {
  struct Case {
    const char* what;
    Terms left, right;
    int (*op)();
    Terms expect;
  };
  const Case cases[] = {
      {"a AND 1", {{a}}, {{}}, ls_do_and_op, {{a}}},
      {"a AND 0", {{a}}, {{-1}}, ls_do_and_op, {{-1}}},
      {"a AND a'", {{a}}, {{-a}}, ls_do_and_op, {{-1}}},
      {"a.b AND a.b.d absorbs", {{a, b}}, {{a, b, d}}, ls_do_and_op, {{a, b, d}}},
      {"(a + b)(c + d)", {{a}, {b}}, {{c}, {d}}, ls_do_and_op, {{a, c}, {b, c}, {a, d}, {b, d}}},
      {"a + a.b", {{a}}, {{a, b}}, ls_do_or_op, {{a}}},
      {"a.b + a.b'", {{a, b}}, {{a, -b}}, ls_do_or_op, {{a}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh_equation();
    push_sop(k.left);
    push_sop(k.right);
    ASSERT_EQ(k.op(), 1);
    ASSERT_EQ(ls_eq->arg_depth, 1);
    EXPECT_EQ(ops_sorted(terms_of(ls_get_arg_stack(0))), ops_sorted(k.expect));
    bool is_and = k.op == ls_do_and_op;
    check_binary(k.left, k.right, k.op, [&](bool x, bool y) { return is_and ? x && y : x || y; });
  }
  fresh_equation();
  push_sop({{a, b}, {d}});
  ASSERT_EQ(ls_do_invert_op(), 1);
  EXPECT_EQ(terms_of(ls_get_arg_stack(0)), (Terms{{-a, -d}, {-b, -d}}));
}

TEST_F(Ops, XorAndXnorWithConstants) {
  struct Case {
    const char* what;
    Terms left, right;
    int code;
    Terms expect;
  };
  const Case cases[] = {
      {"a XOR 1", {{a}}, {{}}, OPS_XOR, {{-a}}},
      {"a XNOR 1", {{a}}, {{}}, -OPS_XOR, {{a}}},
      {"1 XOR a", {{}}, {{a}}, OPS_XOR, {{-a}}},
      {"0 XOR a", {{-1}}, {{a}}, OPS_XOR, {{a}}},
      {"a XNOR 0", {{a}}, {{-1}}, -OPS_XOR, {{-a}}},
      {"a XOR b", {{a}}, {{b}}, OPS_XOR, {{a, -b}, {-a, b}}},
      {"a XNOR b", {{a}}, {{b}}, -OPS_XOR, {{a, b}, {-a, -b}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh_equation();
    push_sop(k.left);
    push_sop(k.right);
    ASSERT_EQ(ls_do_xor_xnor(k.code, 0), 1);
    ASSERT_EQ(ls_eq->arg_depth, 1);
    EXPECT_EQ(ops_sorted(terms_of(ls_get_arg_stack(0))), ops_sorted(k.expect));
    check_binary(
        k.left, k.right, [&] { return ls_do_xor_xnor(k.code, 0); },
        [&](bool x, bool y) { return k.code == OPS_XOR ? x != y : x == y; });
  }
}

// The stack as an expansion left it: the result code, the depth and the
// terms, in order, of every slot from the result's up to a few above it.
struct StackAfter {
  int result = 0;
  int depth = 0;
  std::vector<Terms> slots;
  bool operator==(const StackAfter&) const = default;
};

StackAfter xor_on_stack(const Terms& left, const Terms& right, int code, int limit) {
  ls_eq->pt_limit = limit;
  push_sop(left);
  push_sop(right);
  const int base = ls_eq->arg_depth - 1;
  StackAfter after;
  after.result = ls_do_xor_xnor(code, 0);
  after.depth = ls_eq->arg_depth;
  for (int slot = base; slot <= base + 6; ++slot) after.slots.push_back(terms_of(&ls_eq->arg_stack[slot]));
  return after;
}

TEST_F(Ops, AKeptXorExpansionLeavesTheStackTheOperatorsLeft) {
  struct Case {
    const char* what;
    Terms left, right;
    int code, limit;
    int result;
  };
  const Case cases[] = {
      {"a XOR b", {{a}}, {{b}}, OPS_XOR, 64, 1},
      {"(a b + c) XNOR (b + -d)", {{a, b}, {c}}, {{b}, {-d}}, -OPS_XOR, 64, 1},
      {"(a + b + c) XOR (b -c + d)", {{a}, {b}, {c}}, {{b, -c}, {d}}, OPS_XOR, 64, 1},
      {"the same beyond a limit of 2", {{a}, {b}, {c}}, {{b, -c}, {d}}, OPS_XOR, 2, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ls_forget_kept_xor_expansions();
    fresh_equation();
    const StackAfter built = xor_on_stack(k.left, k.right, k.code, k.limit);
    ASSERT_EQ(built.result, k.result);
    fresh_equation();
    EXPECT_EQ(xor_on_stack(k.left, k.right, k.code, k.limit), built);
  }
  // The term limit is part of what an expansion is kept by: one built
  // within the wide limit is not taken back under a narrow one.
  ls_forget_kept_xor_expansions();
  fresh_equation();
  ASSERT_EQ(xor_on_stack(cases[2].left, cases[2].right, OPS_XOR, 64).result, 1);
  fresh_equation();
  EXPECT_EQ(xor_on_stack(cases[2].left, cases[2].right, OPS_XOR, 2).result, 0);
}

TEST_F(Ops, AKeptXorExpansionIsNotTakenBackWhereItsFactorsBecomeStatesOfAMachine) {
  // Two states of one machine are never both active: a AND NOT b is a.
  auto as_states = [&] {
    for (const std::int32_t id : {a, b}) ls_eq->factor_machine[ls_db_2_pt(id)] = 1;
  };
  ls_forget_kept_xor_expansions();
  fresh_equation();
  as_states();
  const StackAfter states = xor_on_stack({{a}}, {{b}}, OPS_XOR, 64);
  ls_forget_kept_xor_expansions();
  fresh_equation();
  const StackAfter plain = xor_on_stack({{a}}, {{b}}, OPS_XOR, 64);
  ASSERT_NE(plain, states);
  fresh_equation();
  as_states();
  EXPECT_EQ(xor_on_stack({{a}}, {{b}}, OPS_XOR, 64), states);
}

// The stack the complement of a sum leaves: the result code, the depth and
// the terms, in order, of the sum's slot and a few above it.
StackAfter complement_on_stack(const Terms& sum, int limit) {
  ls_eq->pt_limit = limit;
  push_sop(sum);
  const int base = ls_eq->arg_depth;
  StackAfter after;
  after.result = ls_do_invert_op();
  after.depth = ls_eq->arg_depth;
  for (int slot = base; slot <= base + 5; ++slot) after.slots.push_back(terms_of(&ls_eq->arg_stack[slot]));
  return after;
}

// A complement taken back is the one the operators build, stack and all,
// and what changes a complement (the term limit, the states of a machine
// among the factors) keeps the kept one of another case from being taken.
TEST_F(Ops, AKeptComplementIsTheOneTheOperatorsBuildAndTellsApartWhatChangesIt) {
  struct Case {
    const char* what;
    Terms sum;
    int limit;
    bool states;  // a and b are states of one machine: a b is never true
  };
  const Terms wide = {{a, c}, {b, c}, {a, d}, {b, d}};
  const Case cases[] = {
      {"a b + d", {{a, b}, {d}}, 64, false},
      {"a c + b c + a d + b d", wide, 64, false},
      {"the same beyond a limit of 2", wide, 2, false},
      {"a' + b'", {{-a}, {-b}}, 64, false},
      {"a' + b', a and b states of one machine", {{-a}, {-b}}, 64, true},
  };
  auto complement = [&](const Case& k) {
    fresh_equation();
    if (k.states)
      for (const std::int32_t id : {a, b}) ls_eq->factor_machine[ls_db_2_pt(id)] = 1;
    return complement_on_stack(k.sum, k.limit);
  };
  std::vector<StackAfter> built;
  for (const Case& k : cases) {
    ls_forget_kept_complements();
    built.push_back(complement(k));
  }
  ASSERT_EQ(built[1].result, 1);
  ASSERT_EQ(built[2].result, 0) << "the complement of the wide sum takes more than two terms";
  ASSERT_NE(built[3], built[4]) << "the states change the complement";
  EXPECT_EQ(built[0].slots[0], (Terms{{-a, -d}, {-b, -d}}));
  // Every case kept, in order, then each again: each takes its own back.
  ls_forget_kept_complements();
  for (const Case& k : cases) complement(k);
  const std::size_t reused = ls_complements_reused();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_EQ(complement(cases[k]), built[k]);
  }
  EXPECT_EQ(ls_complements_reused() - reused, std::size(cases));
}

// The stack an AND of the two sums leaves, the sums' factors entered in
// the inputs' order; with `states`, every input is the one state of a
// machine of its own, which excludes nothing but takes the products the
// general way, factor by factor.
StackAfter and_on_stack(const std::array<std::int32_t, 6>& in, const Terms& left, const Terms& right,
                        int limit, bool states) {
  ls_free_equation();
  for (std::size_t k = 0; k < in.size(); ++k) {
    const int index = ls_db_2_pt(in[k]);
    if (states) ls_eq->factor_machine[index] = 100 + static_cast<int>(k);
  }
  ls_eq->pt_limit = limit;
  push_sop(left);
  push_sop(right);
  const int base = ls_eq->arg_depth - 1;
  StackAfter after;
  after.result = ls_do_and_op();
  after.depth = ls_eq->arg_depth;
  for (int slot = base; slot <= base + 3; ++slot) after.slots.push_back(terms_of(&ls_eq->arg_stack[slot]));
  return after;
}

TEST_F(Ops, AnAndGivesTheTermsAndStackOfTheGeneralProducts) {
  // Random sums ANDed with one literal (its product taken in place) and
  // with sums (the factors of each product put in rising order): the same
  // result, terms in the same order and slots above it as when every
  // product is taken the general way.
  std::mt19937 rng(11);
  auto literal = [&] { return rng() % 2 ? in[rng() % in.size()] : -in[rng() % in.size()]; };
  auto sum = [&](int most_terms) {
    Terms t(1 + rng() % most_terms);
    for (auto& factors : t) {
      for (std::int32_t id : in)
        if (rng() % 3 == 0) factors.push_back(rng() % 2 ? id : -id);
      if (factors.empty()) factors.push_back(literal());
    }
    return t;
  };
  for (int round = 0; round < 300; ++round) {
    const Terms left = sum(8);
    const Terms right = round % 3 == 0 ? sum(3) : Terms{{literal()}};
    const int limit = round % 4 == 0 ? 3 : 64;
    SCOPED_TRACE(::testing::PrintToString(left) + " AND " + ::testing::PrintToString(right) + " limit " +
                 std::to_string(limit));
    const StackAfter general = and_on_stack(in, left, right, limit, true);
    EXPECT_EQ(and_on_stack(in, left, right, limit, false), general);
    if (HasFailure()) break;
  }
}

TEST_F(Ops, ProductsOfTermsAndOfALiteralWithASum) {
  std::int32_t m = ls_test::make_machine();
  std::int32_t sa = ls_test::make_state(m), sb = ls_test::make_state(m);
  std::vector<std::int32_t> wide;
  for (int k = 0; k < 12; ++k) wide.push_back(ls_test::make_input());
  const std::vector<std::int32_t> odd = {wide[1], wide[3], wide[5], wide[7], wide[9], wide[11]};
  const std::vector<std::int32_t> even = {wide[0], wide[2], wide[4], wide[6], wide[8], -wide[10]};
  std::vector<std::int32_t> all = odd;  // factors in the order they were entered
  all.insert(all.end(), even.begin(), even.end());
  struct Case {
    const char* what;
    Terms left, right, expect;
  };
  const Case cases[] = {
      {"a literal held, complemented and neither", {{a, b}, {-a, c}, {c, d}}, {{a}}, {{a, c, d}, {a, b}}},
      {"a literal that makes two terms adjacent", {{a, b, c}, {a, -b}}, {{c}}, {{a, c}}},
      {"a product growing past ten factors", {odd}, {even}, {all}},
      {"a state into a term with another of its machine", {{-sb, c}, {d}}, {{sa}}, {{c, sa}, {d, sa}}},
      {"two states of one machine", {{sa, c}}, {{sb}}, {{-1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh_equation();
    push_sop(k.left);
    push_sop(k.right);
    ASSERT_EQ(ls_do_and_op(), 1);
    ASSERT_EQ(ls_eq->arg_depth, 1);
    EXPECT_EQ(terms_of(ls_get_arg_stack(0)), k.expect);
    // Each term has grown to hold its factors and the word that ends them.
    for (const ls_pterm* t = ls_get_arg_stack(0)->first; t != nullptr; t = t->next)
      EXPECT_LT(t->count, t->capacity);
  }
}

TEST_F(Ops, AnOrBeyondTheLimitFails) {
  ls_eq->pt_limit = 2;
  push_sop({{a}});
  push_sop({{b}});
  push_sop({{d}});
  EXPECT_EQ(ls_do_or_op(), 1);
  EXPECT_EQ(ls_do_or_op(), 0);
  EXPECT_EQ(ls_eq->arg_depth, 1);
}

TEST_F(Ops, RandomTokenListsExpandToTheirFunction) {
  std::mt19937 rng(7);
  // A random expression over the six inputs, as tokens.
  std::function<void(Tokens&, int)> gen = [&](Tokens& out, int depth) {
    int kind = depth > 3 ? 0 : static_cast<int>(rng() % 5);
    bool negate_prefix = rng() % 4 == 0, negate_postfix = rng() % 5 == 0;
    if (negate_prefix) out.push_back(NOT);
    if (kind == 0) {
      out.push_back(in[rng() % in.size()]);
    } else {
      out.push_back(OPEN);
      gen(out, depth + 1);
      static const std::int32_t ops[] = {OPS_AND, OPS_OR, OPS_XOR};
      for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
        out.push_back(ops[rng() % 3]);
        gen(out, depth + 1);
      }
      out.push_back(CLOSE);
    }
    if (negate_postfix) out.push_back(NOT_AFTER);
  };
  for (int round = 0; round < 150; ++round) {
    Tokens t;
    gen(t, 0);
    SCOPED_TRACE(::testing::PrintToString(t));
    expect_equivalent(t);
    if (HasFailure()) break;
  }
}

TEST_F(Ops, UnbalancedParenthesesAreDumpedAndReportedWithTheirPass) {
  bool ok = true;
  expand({a, OPS_AND, b, CLOSE}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ls_test::count_reported(LS_I_UNBALANCED), 1);
  EXPECT_EQ(ls_test::count_reported(LS_D_UNBALANCED), 1);
  EXPECT_EQ(ls_test::count_reported(LS_A_DUMP_TOKEN), 4);
  fresh_equation();
  ls_test::reported().clear();
  expand({OPEN, a, OPS_AND, b}, &ok);  // pass 1 meets "(" with no ")" after it
  EXPECT_FALSE(ok);
  EXPECT_EQ(ls_test::count_reported(LS_I_UNBALANCED), 1);
}

TEST_F(Ops, TooDeepANestingIsFatal) {
  Tokens t(256, OPEN);
  t.push_back(a);
  t.insert(t.end(), 256, CLOSE);
  bool ok = true;
  expand(t, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ls_test::count_reported(LS_F_OPERATORS_FULL), 1);
}

}  // namespace
