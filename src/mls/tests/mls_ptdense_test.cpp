// The denser one-macrocell strategies of the product-term fitter: the
// expander cover of a sum, XOR expansion onto expanders, XOR construction
// from a sum and its complement, and coset splits.  Every rewrite is
// compared with the sum it came from on all assignments of its literals.

#include <optional>
#include <vector>

#include "mls/mls_pt.h"
#include "mls_sop.h"
#include "mls_testenv.h"

namespace {

using mls_sop::lit;
using mls_sop::product;
using mls_sop::pterm;

// A macrocell of 5 product terms (20 by allocation), 1 on the second XOR
// input, 36 inputs and 4 shared expanders; VCC on the second input free.
class Dense : public mls_test::Run {
 protected:
  Dense() : mls_test::Run(mls_test::kSlate) {}
  void SetUp() override {
    mls_test::Run::SetUp();
    mls_npt1_no_pt_alloc = mls_exp_mc_conv_ratio = mls_epld_base_metric = 5;
    mls_npt1_with_pt_alloc = 20;
    mls_npt2 = 1;
    mls_max_inp_to_mc = 36;
    mls_max_exp_in_mc = 4;
    mls_epld_in1_in2_share = 0;
    mls_epld_need_clean_up = 1;
    mls_init_fit_resource_list();
    ports_.emplace();
    ports_->row(MLS_IN2).w[5] = 0x2;
  }
  void TearDown() override {
    mls_delete_all_sets(&mls_exp_cover_set_list);
    ports_.reset();
    mls_test::Run::TearDown();
  }
  // A copy of the sum, as pass 1 covers it.
  static mls_node* copy_of(mls_node* s) {
    mls_node* c = mls_create_node(s->terms, s->term_count, s);
    c->db_type = 0;
    return c;
  }
  // The rewritten form computes what the sum does.
  static void expect_same(mls_node* sum, mls_node* form) {
    const mls_term a{0, sum}, b{0, form};
    EXPECT_EQ(mls_sop::differ(a, b, mls_sop::support_of(a)), "");
  }
  std::optional<mls_test::ScopedPorts> ports_;
};

// --- Expander cover -----------------------------------------------------------------------------------

TEST_F(Dense, SingleLiteralDifferencesOfProductTerms) {
  const auto v = mls_sop::literals(6);  // a b c x y z, in rank order
  mls_node *a = v[0], *b = v[1], *c = v[2], *x = v[3], *y = v[4], *z = v[5];
  mls_node* other = mls_create_node(nullptr, 0, nullptr);  // not a support node
  const struct {
    const char* what;
    mls_node *p, *q;
    int result;
    mls_node *only_p, *only_q;
    int common;
  } cases[] = {
      {"one literal each", product({lit(a), lit(b), lit(x)}), product({lit(a), lit(b), lit(y)}), 1, x, y, 2},
      {"two literals each", product({lit(a), lit(x), lit(y)}), product({lit(a), lit(b), lit(z)}), 0, nullptr,
       nullptr, 1},
      {"orthogonal", product({lit(a), lit(x)}), product({lit(a, true), lit(y)}), 0, nullptr, nullptr, 0},
      {"a literal of a non-support node", product({lit(a), lit(other)}), product({lit(a), lit(y)}), 0, other, y, 1},
      {"one inside the other", product({lit(a), lit(b)}), product({lit(a), lit(b), lit(c)}), 0, nullptr, c, 2},
  };
  for (const auto& k : cases) {
    const mls_term* only_p = nullptr;
    const mls_term* only_q = nullptr;
    std::vector<mls_term> common;
    EXPECT_EQ(mls_diff_on_only_one_fanin(k.p, k.q, &only_p, &only_q, &common), k.result) << k.what;
    EXPECT_EQ(only_p != nullptr ? only_p->node : nullptr, k.only_p) << k.what;
    EXPECT_EQ(only_q != nullptr ? only_q->node : nullptr, k.only_q) << k.what;
    if (k.result == 1) {
      EXPECT_EQ(static_cast<int>(common.size()), k.common) << k.what;
    }
  }
}

TEST_F(Dense, ACoverTurnsProductTermsDifferingInOneLiteralIntoOneExpander) {
  const auto v = mls_sop::literals(7);
  mls_node *a = v[0], *b = v[1], *c = v[2], *d = v[3], *x = v[4], *y = v[5], *z = v[6];
  mls_node* s = mls_sop::sum({pterm(product({lit(a), lit(b), lit(x)})), pterm(product({lit(a), lit(b), lit(y)})),
                              pterm(product({lit(a), lit(b), lit(z)})), pterm(product({lit(c), lit(d)}))});
  mls_node* form = copy_of(s);
  ASSERT_EQ(mls_get_num_exp_in_cover(form), 1);
  ASSERT_NE(mls_exp_cover_set_list, nullptr);
  EXPECT_EQ(mls_exp_cover_set_list->count, 3);
  EXPECT_EQ(mls_exp_cover_set_list->owner->term_count, 2);  // a.b
  mls_find_expander_covering(form, 1);
  EXPECT_EQ(mls_exp_cover_set_list, nullptr);
  EXPECT_EQ(mls_cover_expander_count(form), 1);
  EXPECT_TRUE(form->flags & MLS_NF_TMP1);
  ASSERT_EQ(form->term_count, 2);
  // a.b.E' + c.d with E = x'.y'.z', an expander read inverted.
  mls_node* e = nullptr;
  for (int i = 0; i < form->term_count; ++i) {
    const mls_node* p = form->terms[i].node;
    for (int k = 0; k < p->term_count; ++k)
      if (p->terms[k].node->flags & MLS_NF_EXPANDER) {
        e = p->terms[k].node;
        EXPECT_EQ(p->terms[k].term_flags & 0x21u, 0x21u);
        EXPECT_EQ(p->term_count, 3);
      }
  }
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->op, MLS_OP_AND);
  ASSERT_EQ(e->term_count, 3);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(mls_is_inverted(e->terms[k]));
  ASSERT_NE(e->fit_record, nullptr);
  EXPECT_EQ(e->fit_record->cost->expanders, 1);
  EXPECT_EQ(e->fit_record->cost->mcells, 0);
  expect_same(s, form);
}

TEST_F(Dense, PairsThatDoNotQualifyFormNoSet) {
  const auto v = mls_sop::literals(6);
  mls_node *a = v[0], *b = v[1], *x = v[2], *y = v[3], *z = v[4], *w = v[5];
  mls_node* other = mls_create_node(nullptr, 0, nullptr);
  const std::vector<std::vector<mls_term>> sums = {
      {pterm(product({lit(a), lit(x), lit(y)})), pterm(product({lit(a), lit(z), lit(w)}))},  // two literals
      {pterm(product({lit(a), lit(x)})), pterm(product({lit(a, true), lit(y)}))},           // orthogonal
      {pterm(product({lit(a), lit(b), lit(x)})), pterm(product({lit(a), lit(b), lit(other)}))},  // non-support
      {lit(x), lit(y), lit(z), pterm(product({lit(a), lit(b)}))},                                // literal terms
  };
  for (std::size_t i = 0; i < sums.size(); ++i) {
    mls_node* s = mls_sop::sum(sums[i]);
    EXPECT_EQ(mls_get_num_exp_in_cover(s), 0) << i;
    EXPECT_EQ(mls_exp_cover_set_list, nullptr) << i;
  }
}

TEST_F(Dense, TheGreedyChoiceTakesTheLargestSetAndOnTiesTheOneMadeLast) {
  const auto v = mls_sop::literals(7);
  mls_node *a = v[0], *b = v[1], *x = v[2], *y = v[3], *z = v[4], *w = v[5], *u = v[6];
  // a.x, a.y, a.z share a; a.x and b.x share x.  a's set (3) wins and takes
  // a.x from x's set, which is left with one member and goes.
  mls_node* s1 = mls_sop::sum({pterm(product({lit(a), lit(x)})), pterm(product({lit(a), lit(y)})),
                               pterm(product({lit(a), lit(z)})), pterm(product({lit(b), lit(x)}))});
  mls_node* f1 = copy_of(s1);
  ASSERT_EQ(mls_get_num_exp_in_cover(f1), 1);
  EXPECT_EQ(mls_exp_cover_set_list->count, 3);
  mls_find_expander_covering(f1, 1);
  EXPECT_EQ(f1->term_count, 2);
  expect_same(s1, f1);
  // Two sets of two.  Nodes made later rank lower, so the sum reads b.u,
  // b.w, a.y, a.x: a's set is made last and chosen first.
  mls_node* s2 = mls_sop::sum({pterm(product({lit(a), lit(x)})), pterm(product({lit(a), lit(y)})),
                               pterm(product({lit(b), lit(w)})), pterm(product({lit(b), lit(u)}))});
  mls_node* f2 = copy_of(s2);
  ASSERT_EQ(mls_get_num_exp_in_cover(f2), 2);
  ASSERT_EQ(mls_exp_cover_set_list->owner->term_count, 1);
  EXPECT_EQ(mls_exp_cover_set_list->owner->terms[0].node, a);
  EXPECT_EQ(mls_exp_cover_set_list->next->owner->terms[0].node, b);
  mls_find_expander_covering(f2, 2);
  EXPECT_EQ(f2->term_count, 2);
  EXPECT_EQ(mls_cover_expander_count(f2), 2);
  expect_same(s2, f2);
}

TEST_F(Dense, ASumOf300TermsIsNotSearchedAndOneOf299Is) {
  for (const int n : {299, 300}) {
    mls_node* c = mls_sop::literal();
    std::vector<mls_term> terms;
    for (int i = 0; i < n; ++i) terms.push_back(pterm(product({lit(c), lit(mls_sop::literal())})));
    mls_node* s = mls_sop::sum(terms);
    EXPECT_EQ(mls_get_num_exp_in_cover(s), n < 300 ? 1 : 0) << n;
    if (n < 300) {
      EXPECT_EQ(mls_exp_cover_set_list->count, n);
    }
    mls_delete_all_sets(&mls_exp_cover_set_list);
  }
}

TEST_F(Dense, AWinningComplementCoverFormCarriesBothFlagsAndItsExpander) {
  // The sum: nine unrelated products, no cover.  Its complement form: five
  // products a.b.xi and c.d, one macrocell once covered.
  const auto v = mls_sop::literals(18);
  std::vector<mls_term> wide;
  for (int i = 0; i < 9; ++i) wide.push_back(pterm(product({lit(v[2 * i]), lit(v[2 * i + 1])})));
  mls_node* s = mls_sop::sum(wide);
  const auto w = mls_sop::literals(9);
  std::vector<mls_term> cterms{pterm(product({lit(w[0]), lit(w[1])}))};
  for (int i = 2; i < 7; ++i) cterms.push_back(pterm(product({lit(w[7]), lit(w[8]), lit(w[i])})));
  mls_node* c = mls_sop::sum(cterms);
  const mls_fit_resource* r = mls_get_fit_resource(5, 5, 1, 1, 0, 0);
  mls_fit_cost* best = nullptr;
  const std::uint32_t flags = mls_fit_sop_pass_1(s, c, 6, 6, r, r, 0, &best);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(flags, MLS_FF_DIRECT | MLS_FF_EXP_COVER | 0x22u | MLS_FF_COMPLEMENT);
  EXPECT_EQ(best->expanders, 1);
  EXPECT_EQ(best->metric, 6);
  EXPECT_EQ(s->carry_in, nullptr);  // no cover of the sum
  ASSERT_NE(s->carry_out, nullptr);
  expect_same(c, s->carry_out);
  mls_free(&best);
  mls_del_node(&s->carry_out);
}

}  // namespace
