// Product terms and expressions of the working store: growth, ANDing a
// factor (with the exclusion of two states of one machine), ORing a term
// with merging and absorption, and the order of the terms.

#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::push_sop;
using ls_test::terms_of;
using Terms = std::vector<std::vector<std::int32_t>>;

// The base SetUp only prepares the run, so each test here starts with a run begun, an empty
// equation and four inputs. Expected lists name database ids, while terms hold factor indexes.
class Pterm : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    begin();
    fresh_equation();
    for (auto* s : {&a, &b, &c, &d}) *s = ls_test::make_input();
    // Asking for the indexes in this sequence fixes the order a, b, c, d, which the expected
    // factor lists and term orders below rely on.
    for (std::int32_t id : {a, b, c, d}) ls_db_2_pt(id);  // factor indexes in id order
  }
  // A term holding the given database ids, in the pool.
  ls_pterm* term(const std::vector<std::int32_t>& ids) {
    // Adding a factor can replace the block, so the loop keeps the returned pointer. An empty list
    // becomes the constant term, holding factor 1 alone.
    ls_pterm* t = ls_get_new_pt(1);
    if (ids.empty()) ls_add_fac_2_pt(1, t);
    for (std::int32_t id : ids) t = ls_add_db_2_pt(id, t);
    return t;
  }
  std::vector<std::int32_t> ids_of(const ls_pterm* t) {
    std::vector<std::int32_t> out;
    // Mapping back keeps the sign, so a complemented c reads as -c.
    for (int k = 0; k < t->count; ++k) out.push_back(ls_pt_2_db(t->factors()[k]));
    return out;
  }
  std::int32_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(Pterm, CapacityIsTheNextMultipleOfTenAndTheTenthFactorGrowsTheTerm) {
  EXPECT_EQ(ls_get_new_pt(1)->capacity, 10);
  EXPECT_EQ(ls_get_new_pt(10)->capacity, 10);
  EXPECT_EQ(ls_get_new_pt(11)->capacity, 20);
  std::vector<std::int32_t> ids;
  for (int k = 0; k < 10; ++k) ids.push_back(ls_test::make_input());
  // Nine factors still fit a capacity of 10. The tenth raises it to 20 although ten slots would
  // just hold it.
  ls_pterm* t = term({ids.begin(), ids.begin() + 9});
  EXPECT_EQ(t->capacity, 10);
  t = ls_add_db_2_pt(ids[9], t);
  EXPECT_EQ(t->count, 10);
  EXPECT_EQ(t->capacity, 20);
  EXPECT_EQ(ls_eq->pool.last, t);  // the grown block is still linked in the pool
  EXPECT_EQ(ids_of(t), ids);
}

// A contradiction collapses the whole term to the single factor -1, and that result then swallows
// whatever is added, even 1. The constant 1 disappears once a real factor arrives.
TEST_F(Pterm, AndingAFactor) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> term;
    std::int32_t factor;
    std::vector<std::int32_t> expect;
  };
  const Case cases[] = {
      {"x into [x]", {a}, a, {a}},
      {"x' into [x]", {a}, -a, {-1}},
      {"1 into [-1]", {-1}, 1, {-1}},
      {"-1 into a term", {a, b}, -1, {-1}},
      {"x into [1]", {}, a, {a}},
      {"kept in magnitude order", {a, d}, -c, {a, -c, d}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ls_pterm* t = term(k.term);
    t = ls_add_fac_2_pt(ls_db_2_pt(k.factor), t);
    EXPECT_EQ(ids_of(t), k.expect);
    // npos is recounted from the factors: {a, -c, d} must give 2 and {-1} must give 0.
    int positive = 0;
    for (int f = 0; f < t->count; ++f) positive += t->factors()[f] > 0;
    EXPECT_EQ(t->npos, positive);
  }
}

TEST_F(Pterm, TwoStatesOfOneMachineExcludeEachOther) {
  std::int32_t m = ls_test::make_machine();
  std::int32_t sa = ls_test::make_state(m), sb = ls_test::make_state(m);
  std::int32_t other = ls_test::make_state(ls_test::make_machine());
  // Being in sa already implies not being in sb, so the complemented state is dropped, whichever
  // of the two arrives first. Both states uncomplemented give the constant -1, and a state of
  // another machine is simply kept.
  EXPECT_EQ(ids_of(ls_add_db_2_pt(-sb, term({sa}))), std::vector<std::int32_t>{sa});
  EXPECT_EQ(ids_of(ls_add_db_2_pt(sa, term({-sb}))), std::vector<std::int32_t>{sa});
  EXPECT_EQ(ids_of(ls_add_db_2_pt(sb, term({sa}))), std::vector<std::int32_t>{-1});
  EXPECT_EQ(ids_of(ls_add_db_2_pt(other, term({sa}))), (std::vector<std::int32_t>{sa, other}));
}

TEST_F(Pterm, OringATermMergesAbsorbsAndKeepsTheOrder) {
  struct Case {
    const char* what;
    Terms expr;
    std::vector<std::int32_t> term;
    Terms expect;
  };
  // An empty list stands for the constant 1. In the last case {a, b} and {-a, -b} both precede {c}
  // by having two factors, and {a, b} leads with two positive factors against none.
  const Case cases[] = {
      {"[1] into anything", {{a, b}, {c}}, {}, {{1}}},
      {"a term into [1]", {{}}, {a}, {{1}}},
      {"adjacent terms merge", {{a, -b}}, {a, b}, {{a}}},
      {"a absorbs a.b and goes after c", {{a, b}, {c}}, {a}, {{c}, {a}}},
      {"a.b.c is absorbed by a.b", {{a, b}}, {a, b, c}, {{a, b}}},
      {"more factors first, then more positive", {{-a, -b}, {c}}, {a, b}, {{a, b}, {-a, -b}, {c}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ls_expr* e = push_sop(k.expr);
    ls_add_pt_2_expr(term(k.term), e);
    EXPECT_EQ(terms_of(e), k.expect);
    int n = 0;
    // Merging and absorption unlink terms, so the chain is walked to check that its length agrees
    // with count and that each survivor names this expression as owner.
    for (ls_pterm* t = e->first; t != nullptr; t = t->next, ++n) EXPECT_EQ(t->owner, e);
    EXPECT_EQ(n, e->count);
    ls_pop_arg();
  }
}

TEST_F(Pterm, ResetFreesEveryTermAndReentersTheConstant) {
  // One expression on the argument stack and one loose pool term are both left for the reset to
  // release.
  push_sop({{a, b}, {c}});
  term({d});
  ls_free_equation();
  // Only index 1, the constant, is entered again, so indexes obtained for a to d before the reset
  // no longer hold.
  EXPECT_EQ(ls_eq->nfactors, 2);
  EXPECT_EQ(ls_eq->factor_id[1], 1);
  EXPECT_EQ(ls_eq->pool.count, 0);
  EXPECT_EQ(ls_eq->arg_depth, 0);
  EXPECT_EQ(ls_eq->pt_limit, 64);
  EXPECT_EQ(ls_eq->pt_limit_fitted, 64);
}

}  // namespace
