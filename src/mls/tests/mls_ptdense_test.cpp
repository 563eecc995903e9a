// The denser one-macrocell strategies of the product-term fitter: the
// expander cover of a sum, XOR expansion onto expanders, XOR construction
// from a sum and its complement, and coset splits.  Every rewrite is
// compared with the sum it came from on all assignments of its literals.

#include <optional>
#include <random>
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
  // All tests here use the kSlate family. SetUp then narrows the settings to the limits named
  // above.
  Dense() : mls_test::Run(mls_test::kSlate) {}
  // The order matters: the base fixture comes first, then a network to read, then the mapper's
  // globals, among them the work nodes mls_epld_node1 and mls_epld_node2 that the coset and XOR
  // tests fill. The second XOR input's port row is changed last.
  void SetUp() override {
    mls_test::Run::SetUp();
    // A network of one pin and the mapper's work nodes and arrays.
    mls_test::make_output(mls_test::make_input("a"), "o");
    read_network();
    ASSERT_TRUE(mls_epld_init_global_vars());
    mls_init_all_node_aux_rank();
    mls_test::set_one_macrocell_fit_settings();
    ports_.emplace();
    ports_->row(MLS_IN2).w[5] = 0x2;
  }
  // Undoes SetUp in reverse. The set lists are global, so any sets a failed test left behind are
  // deleted here, before the mapper's variables go and before the port rows and base fixture are
  // reset.
  void TearDown() override {
    mls_delete_all_sets(&mls_exp_cover_set_list);
    mls_delete_all_sets(&mls_coset_list);
    mls_epld_clean_alloc_glb_var();
    ports_.reset();
    mls_test::Run::TearDown();
  }
  // A copy of the sum, as pass 1 covers it.
  static mls_node* copy_of(mls_node* s) {
    // The rewrites change the node they are given, so tests pass them this copy and keep the sum
    // for comparison. The copy gets no primitive type.
    mls_node* c = mls_create_node(s->terms, s->term_count, s);
    c->db_type = 0;
    return c;
  }
  // The rewritten form computes what the sum does.
  static void expect_same(mls_node* sum, mls_node* form) {
    // An empty string means that no assignment tells the two apart. The assignments run over the
    // support of the sum, so the sum goes first and the form second.
    const mls_term a{0, sum}, b{0, form};
    EXPECT_EQ(mls_sop::differ(a, b, mls_sop::support_of(a)), "");
  }
  // The rewritten node, taken as a macrocell, keeps to the limits.
  static void expect_within_limits(mls_node* node) {
    // The flag makes the limit check treat the node as a macrocell. It is taken off again so that
    // a later check in the same test does not count this node too.
    node->flags |= MLS_NF_SOFT;
    EXPECT_EQ(mls_test::check_pterm_limits(), "");
    node->flags &= ~MLS_NF_SOFT;
  }
  // Optional, so that the changed port rows last from the end of SetUp until TearDown resets them,
  // longer than a local in SetUp would.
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
    // 1 only if each product has exactly one literal the other lacks and the two are not
    // orthogonal. a.b.x and a.b.y give 1, with x and y as the odd literals and a, b in common; a.b
    // and a.b.c give 0, as the first has no literal of its own.
    int result;
    mls_node *only_p, *only_q;
    int common;
  } cases[] = {
      {"one literal each", product({lit(a), lit(b), lit(x)}), product({lit(a), lit(b), lit(y)}), 1, x, y, 2},
      {"two literals each", product({lit(a), lit(x), lit(y)}), product({lit(a), lit(b), lit(z)}), 0, nullptr,
       nullptr, 1},
      {"orthogonal", product({lit(a), lit(x)}), product({lit(a, true), lit(y)}), 0, nullptr, nullptr, 0},
      {"a literal of a non-support node", product({lit(a), lit(other)}), product({lit(a), lit(y)}), 0, other,
       y, 1},
      {"one inside the other", product({lit(a), lit(b)}), product({lit(a), lit(b), lit(c)}), 0, nullptr, c,
       2},
  };
  for (const auto& k : cases) {
    const mls_term* only_p = nullptr;
    const mls_term* only_q = nullptr;
    std::vector<mls_term> common;
    EXPECT_EQ(mls_diff_on_only_one_fanin(k.p, k.q, &only_p, &only_q, &common), k.result) << k.what;
    EXPECT_EQ(only_p != nullptr ? only_p->node : nullptr, k.only_p) << k.what;
    EXPECT_EQ(only_q != nullptr ? only_q->node : nullptr, k.only_q) << k.what;
    // The common literals are compared only for pairs that qualify, so the last column of the
    // other rows is not tested.
    if (k.result == 1) {
      EXPECT_EQ(static_cast<int>(common.size()), k.common) << k.what;
    }
  }
}

TEST_F(Dense, ACoverTurnsProductTermsDifferingInOneLiteralIntoOneExpander) {
  const auto v = mls_sop::literals(7);
  mls_node *a = v[0], *b = v[1], *c = v[2], *d = v[3], *x = v[4], *y = v[5], *z = v[6];
  mls_node* s =
      mls_sop::sum({pterm(product({lit(a), lit(b), lit(x)})), pterm(product({lit(a), lit(b), lit(y)})),
                    pterm(product({lit(a), lit(b), lit(z)})), pterm(product({lit(c), lit(d)}))});
  mls_node* form = copy_of(s);
  // Counts sets, not members: a.b.x, a.b.y and a.b.z form one set and c.d stays out. The call also
  // leaves the chosen sets on mls_exp_cover_set_list, which the covering below works from, so it
  // has to come first.
  ASSERT_EQ(mls_get_num_exp_in_cover(form), 1);
  ASSERT_NE(mls_exp_cover_set_list, nullptr);
  EXPECT_EQ(mls_exp_cover_set_list->count, 3);
  EXPECT_EQ(mls_exp_cover_set_list->owner->term_count, 2);  // a.b
  mls_find_expander_covering(form, 1);
  // The covering uses up the sets, so the list is empty afterwards and needs no deletion here.
  EXPECT_EQ(mls_exp_cover_set_list, nullptr);
  EXPECT_EQ(mls_cover_expander_count(form), 1);
  EXPECT_TRUE(form->flags & MLS_NF_TMP1);
  expect_within_limits(form);
  ASSERT_EQ(form->term_count, 2);
  // a.b.E' + c.d with E = x'.y'.z', an expander read inverted.
  mls_node* e = nullptr;
  for (int i = 0; i < form->term_count; ++i) {
    const mls_node* p = form->terms[i].node;
    for (int k = 0; k < p->term_count; ++k)
      if (p->terms[k].node->flags & MLS_NF_EXPANDER) {
        e = p->terms[k].node;
        EXPECT_EQ(p->terms[k].term_flags & 0x21u, 0x21u);
        // a, b and the inverted expander. The three products shrink to this one, which leaves two
        // terms in the form with c.d.
        EXPECT_EQ(p->term_count, 3);
      }
  }
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->op, MLS_OP_AND);
  ASSERT_EQ(e->term_count, 3);
  // By De Morgan x + y + z = (x'.y'.z')', so the expander holds the complements and its reader
  // inverts it.
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(mls_is_inverted(e->terms[k]));
  ASSERT_NE(e->fit_record, nullptr);
  // The expander is charged as an expander alone and takes no macrocell of its own.
  EXPECT_EQ(e->fit_record->cost->expanders, 1);
  EXPECT_EQ(e->fit_record->cost->mcells, 0);
  expect_same(s, form);
}

TEST_F(Dense, PairsThatDoNotQualifyFormNoSet) {
  const auto v = mls_sop::literals(6);
  mls_node *a = v[0], *b = v[1], *x = v[2], *y = v[3], *z = v[4], *w = v[5];
  mls_node* other = mls_create_node(nullptr, 0, nullptr);
  // Each sum breaks one condition. In the last, x, y and z are plain literals and a.b is the only
  // product, so there is no pair of products to compare.
  const std::vector<std::vector<mls_term>> sums = {
      {pterm(product({lit(a), lit(x), lit(y)})), pterm(product({lit(a), lit(z), lit(w)}))},  // two literals
      {pterm(product({lit(a), lit(x)})), pterm(product({lit(a, true), lit(y)}))},            // orthogonal
      {pterm(product({lit(a), lit(b), lit(x)})),
       pterm(product({lit(a), lit(b), lit(other)}))},              // non-support
      {lit(x), lit(y), lit(z), pterm(product({lit(a), lit(b)}))},  // literal terms
  };
  for (std::size_t i = 0; i < sums.size(); ++i) {
    mls_node* s = mls_sop::sum(sums[i]);
    EXPECT_EQ(mls_get_num_exp_in_cover(s), 0) << i;
    // A sum without a cover must leave the global list empty as well, or its sets would be mixed
    // into the next search.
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
  // a.x, a.y and a.z become a.E', and b.x remains as it was, so four terms turn into two.
  EXPECT_EQ(f1->term_count, 2);
  expect_same(s1, f1);
  // Two sets of two.  Nodes made later rank lower, so the sum reads b.u,
  // b.w, a.y, a.x: a's set is made last and chosen first.
  mls_node* s2 = mls_sop::sum({pterm(product({lit(a), lit(x)})), pterm(product({lit(a), lit(y)})),
                               pterm(product({lit(b), lit(w)})), pterm(product({lit(b), lit(u)}))});
  mls_node* f2 = copy_of(s2);
  // Both sets have two members and share none, so neither takes terms from the other and both are
  // chosen. The ties are settled by order of making, which the owners show: first a, then b.
  ASSERT_EQ(mls_get_num_exp_in_cover(f2), 2);
  ASSERT_EQ(mls_exp_cover_set_list->owner->term_count, 1);
  EXPECT_EQ(mls_exp_cover_set_list->owner->terms[0].node, a);
  EXPECT_EQ(mls_exp_cover_set_list->next->owner->terms[0].node, b);
  mls_find_expander_covering(f2, 2);
  EXPECT_EQ(f2->term_count, 2);
  // a.(x + y) + b.(w + u): one expander for each set, and two products that read them.
  EXPECT_EQ(mls_cover_expander_count(f2), 2);
  expect_same(s2, f2);
}

TEST_F(Dense, ASumOf300TermsIsNotSearchedAndOneOf299Is) {
  for (const int n : {299, 300}) {
    mls_node* c = mls_sop::literal();
    std::vector<mls_term> terms;
    // Every product is c with a literal of its own, so each pair differs in one literal and all n
    // products belong to one set. Any smaller result at 299 would mean that pairs were missed.
    for (int i = 0; i < n; ++i) terms.push_back(pterm(product({lit(c), lit(mls_sop::literal())})));
    mls_node* s = mls_sop::sum(terms);
    // The two sizes sit on either side of the limit: 299 terms are searched and give one set,
    // while 300 are turned away and report no cover even though one exists.
    EXPECT_EQ(mls_get_num_exp_in_cover(s), n < 300 ? 1 : 0) << n;
    if (n < 300) {
      EXPECT_EQ(mls_exp_cover_set_list->count, n);
    }
    mls_delete_all_sets(&mls_exp_cover_set_list);
  }
}

TEST_F(Dense, TheRankSignatureScreenKeepsEveryPairDifferingInOneLiteral) {
  // More literals than the signature has bits, so that ranks share bits.
  const auto v = mls_sop::literals(90);
  // The fixed seed gives the same products in every run, so a failure can be repeated from the
  // round shown in the trace.
  std::mt19937_64 rng(11);
  int pairs = 0, screened = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    std::vector<mls_term> p;
    for (mls_node* l : v)
      if (rng() % 6 == 0) p.push_back(lit(l, (rng() & 1) != 0));
    if (p.size() < 2) continue;
    // The other product: p with one literal swapped for another, p with
    // one literal flipped, or one drawn afresh, in turn.
    std::vector<mls_term> q = p;
    const std::size_t at = rng() % q.size();
    // The literal drawn may be the old one or one the product already holds, so not every such
    // round gives a pair that differs in one literal. The count of real pairs is therefore tested
    // at the end.
    if (round % 3 == 0) {
      q[at] = lit(v[rng() % v.size()], (rng() & 1) != 0);
    } else if (round % 3 == 1) {
      q[at] = lit(q[at].node, !mls_is_inverted(q[at]));
    } else {
      q.clear();
      for (mls_node* l : v)
        if (rng() % 6 == 0) q.push_back(lit(l, (rng() & 1) != 0));
      if (q.empty()) continue;
    }
    mls_node* a = product(p);
    mls_node* b = product(q);
    // Both products are sorted before they are compared and signed, so that their literals stand
    // in rank order.
    mls_sort_terms(a);
    mls_sort_terms(b);
    const mls_term* only_a = nullptr;
    const mls_term* only_b = nullptr;
    const bool differ = mls_diff_on_only_one_fanin(a, b, &only_a, &only_b, nullptr) == 1;
    const bool kept = mls_may_differ_in_one(mls_rank_signature(a), mls_rank_signature(b));
    // The screen may err in one direction only. Keeping a pair that does not qualify costs a full
    // comparison, but dropping one that does would lose a set, so only qualifying pairs are
    // asserted.
    if (differ) {
      ++pairs;
      EXPECT_TRUE(kept);
    }
    if (!kept) ++screened;
  }
  // Without these two floors the test could pass on no evidence: with no qualifying pairs, or with
  // a screen that keeps everything.
  EXPECT_GT(pairs, 50);
  EXPECT_GT(screened, 0);
  // Far apart products are screened out.
  EXPECT_FALSE(mls_may_differ_in_one(0b0111, 0b1000));
  // One bit on each side differs here (0100 against 0010 once the common bit is removed), which
  // one swapped literal can cause. In the pair above three bits stand on one side, which one
  // literal cannot explain.
  EXPECT_TRUE(mls_may_differ_in_one(0b0101, 0b0110));
}

// The members of each listed set (terms, in member order), list order.
std::vector<std::vector<const mls_term*>> listed_sets(const mls_pterm_set* list) {
  // The result holds pointers to the terms themselves, so equal lists mean the same terms in the
  // same sets and in the same order, not merely products that look alike.
  std::vector<std::vector<const mls_term*>> out;
  for (const mls_pterm_set* s = list; s != nullptr; s = s->next) {
    out.emplace_back();
    for (const mls_set_member* m = s->head; m != nullptr; m = m->next) out.back().push_back(m->term);
  }
  return out;
}

TEST_F(Dense, TheCoverSearchChoosesWhatThePlainPairLoopChooses) {
  std::mt19937_64 rng(7);
  std::size_t sets = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const auto v = mls_sop::literals(7);
    std::vector<mls_term> terms;
    for (int k = 0; k < 30; ++k) {
      std::vector<mls_term> p;
      for (mls_node* l : v)
        if (rng() % 3 == 0) p.push_back(lit(l, (rng() & 1) != 0));
      // Products of fewer than two literals are left out, so every term of the sum is a product
      // node, and a round may have fewer than 30 terms.
      if (p.size() >= 2) terms.push_back(pterm(product(p)));
    }
    mls_node* s = mls_sop::sum(terms);
    // The plain loop: every pair not yet in one set, then the greedy choice.
    mls_term* t = s->terms;
    // Tests each pair of terms once. A pair that already shares a set is skipped, because
    // inserting it again would add nothing new.
    for (int i = 0; i < s->term_count; ++i)
      for (int j = i + 1; j < s->term_count; ++j)
        if (mls_pterms_are_not_in_same_set(&t[i], &t[j], mls_exp_cover_set_list))
          mls_check_and_insert(&t[i], &t[j]);
    mls_pterm_set* chosen = nullptr;
    // Points at the link to fill next, so sets are appended in the order they are chosen, the
    // order the search under test must also produce.
    mls_pterm_set** tail = &chosen;
    while (mls_exp_cover_set_list != nullptr) {
      // Returns the link that leads to the largest set rather than the set itself, so that the set
      // can be taken out of the list without looking for its predecessor.
      mls_pterm_set** link = mls_find_largest_set(&mls_exp_cover_set_list);
      mls_pterm_set* c = *link;
      *link = c->next;
      // Cut off only after its successor has been stored in the link, otherwise the rest of the
      // list would be lost.
      c->next = nullptr;
      *tail = c;
      tail = &c->next;
      // The chosen set has left the list by now, so this takes its terms out of the remaining sets
      // only. Without it a term could be covered twice.
      mls_del_and_mark_pterms(c);
    }
    const auto plain = listed_sets(chosen);
    // The sets can go because the pointers kept in plain refer to terms of s, which outlive them.
    // The list also has to be empty before the real search runs on the same sum.
    mls_delete_all_sets(&chosen);
    EXPECT_EQ(mls_get_num_exp_in_cover(s), static_cast<int>(plain.size()));
    EXPECT_EQ(listed_sets(mls_exp_cover_set_list), plain);
    sets += plain.size();
    mls_delete_all_sets(&mls_exp_cover_set_list);
  }
  EXPECT_GT(sets, 20u);  // the sums do form sets
}

TEST_F(Dense, AWinningComplementCoverFormCarriesBothFlagsAndItsExpander) {
  // The sum: nine unrelated products, no cover.  Its complement form: five
  // products a.b.xi and c.d, one macrocell once covered.
  const auto v = mls_sop::literals(18);
  std::vector<mls_term> wide;
  // Eighteen different literals in nine pairs: no two products have a literal in common, so no set
  // can form and the sum stays at nine terms.
  for (int i = 0; i < 9; ++i) wide.push_back(pterm(product({lit(v[2 * i]), lit(v[2 * i + 1])})));
  mls_node* s = mls_sop::sum(wide);
  const auto w = mls_sop::literals(9);
  std::vector<mls_term> cterms{pterm(product({lit(w[0]), lit(w[1])}))};
  // These five products differ only in the literal w[i], so one expander covers them. Together
  // with w[0].w[1] that reduces six terms to two.
  for (int i = 2; i < 7; ++i) cterms.push_back(pterm(product({lit(w[7]), lit(w[8]), lit(w[i])})));
  mls_node* c = mls_sop::sum(cterms);
  const mls_fit_resource* r = mls_get_fit_resource(5, 5, 1, 1, 0, 0);
  mls_fit_cost* best = nullptr;
  const std::uint32_t flags = mls_fit_sop_pass_1(s, c, 6, 6, r, r, 0, &best);
  ASSERT_NE(best, nullptr);
  // The whole word is compared. It must show that the fit is for the complement and that it uses
  // an expander cover.
  EXPECT_EQ(flags, MLS_FF_DIRECT | MLS_FF_EXP_COVER | 0x22u | MLS_FF_COMPLEMENT);
  EXPECT_EQ(best->expanders, 1);
  EXPECT_EQ(best->metric, 6);
  // carry_in would hold a cover form of the sum and carry_out holds that of the complement, so the
  // winning form is compared with c and not with s.
  EXPECT_EQ(s->carry_in, nullptr);  // no cover of the sum
  ASSERT_NE(s->carry_out, nullptr);
  expect_same(c, s->carry_out);
  mls_free(&best);
  // The cost record and the cover form both remain with the caller, so the test releases them.
  mls_del_node(&s->carry_out);
}

// --- XOR expansion -------------------------------------------------------------------------------------

// A sum of `literals` literal terms and `products` products of two literals.
mls_node* xor_sum(int literals, int products) {
  // Every literal is made new, so no two terms share one. The cost then depends on the two counts
  // alone, and no expander cover gets in the way.
  std::vector<mls_term> terms;
  for (int i = 0; i < literals; ++i) terms.push_back(lit(mls_sop::literal()));
  for (int i = 0; i < products; ++i)
    terms.push_back(pterm(product({lit(mls_sop::literal()), lit(mls_sop::literal(), true)})));
  return mls_sop::sum(terms);
}

TEST_F(Dense, XorExpansionCostsByTermsLiteralsAndExpanders) {
  const struct {
    const char* what;
    bool complemented;
    int literals, products, in1, spent;
    // The rows with 0x800 expect no fit and no cost record, so their last two columns are not
    // compared.
    std::uint32_t flags;
    int expanders, pterms;
  } cases[] = {
      {"one literal: alone on the second input", false, 1, 5, 5, 0, 0x402, 0, 5},
      {"three literals: one expander", false, 3, 5, 5, 0, 0x402, 1, 5},
      {"three literals, no expander left", false, 3, 5, 5, 4, 0x800, 0, 0},
      {"one product term too many: it moves", false, 0, 6, 5, 0, 0x402, 1, 5},
      {"two product terms too many", false, 0, 7, 5, 0, 0x800, 0, 0},
      {"complement: two products become expanders", true, 2, 8, 6, 0, 0x404, 2, 6},
      {"complement: expanders over the limit", true, 2, 8, 6, 3, 0x800, 0, 0},
      {"complement: all on the first input", true, 2, 4, 6, 0, 0x404, 0, 4},
  };
  for (const auto& c : cases) {
    // An expansion is p + q = (p.q') ^ q. With 3 literals as q and 5 products as p, the first
    // input keeps 5 terms and q takes one expander. If 4 of the 4 expanders are spent already, the
    // same sum does not fit.
    mls_node* s = xor_sum(c.literals, c.products);
    mls_fit_cost* cost = nullptr;
    const std::uint32_t flags = c.complemented
                                    ? mls_fit_invert_xor_exp(s, c.in1, 1, c.spent, c.literals, &cost)
                                    : mls_fit_normal_xor_exp(s, c.in1, 1, c.spent, c.literals, &cost);
    EXPECT_EQ(flags, c.flags) << c.what;
    EXPECT_EQ(cost != nullptr, flags != MLS_FF_NO_FIT) << c.what;
    if (cost != nullptr) {
      // Macrocells that only lend product terms are counted in mcells too, so they are subtracted
      // before the fit is checked to be a single macrocell.
      EXPECT_EQ(cost->mcells - cost->lenders, 1) << c.what;  // lenders for over five terms
      EXPECT_EQ(cost->expanders, c.expanders) << c.what;
      EXPECT_EQ(cost->pterms, c.pterms) << c.what;
      EXPECT_EQ(cost->xor_expansions, 1) << c.what;
      mls_free(&cost);
    }
  }
  // No term can become an expander (each reads one): no fit either way.
  mls_node* e = mls_sop::literal();
  e->flags = MLS_NF_EXPANDER;
  std::vector<mls_term> terms{lit(mls_sop::literal()), lit(mls_sop::literal())};
  // Ten terms with room for six means that some product would have to become an expander. Each of
  // the eight already reads the expander e, so none of them can.
  for (int i = 0; i < 8; ++i) terms.push_back(pterm(product({lit(mls_sop::literal()), {MLS_TF_INVERT, e}})));
  mls_node* s = mls_sop::sum(terms);
  mls_fit_cost* cost = nullptr;
  EXPECT_EQ(mls_fit_invert_xor_exp(s, 6, 1, 0, 2, &cost), MLS_FF_NO_FIT);
  // The same sum fits above with two expanders, so this failure is due to the ratio alone. The
  // ratio is a global, which is why it is changed in the last step.
  mls_exp_mc_conv_ratio = 1;  // P = 1: two expanders are too many
  EXPECT_EQ(mls_fit_invert_xor_exp(xor_sum(2, 8), 6, 1, 0, 2, &cost), MLS_FF_NO_FIT);
}

TEST_F(Dense, XorExpansionRewritesTheNodeIntoTwoNarrowedInputs) {
  const struct {
    const char* what;
    bool complemented;
    int literals, products, share;
    const mls_fit_resource* r;
  } cases[] = {
      {"one literal", false, 1, 5, 0, mls_get_fit_resource(5, 5, 1, 1, 1, 1)},
      {"three literals", false, 3, 5, 0, mls_get_fit_resource(5, 5, 1, 1, 1, 1)},
      {"a product term moves", false, 0, 6, 0, mls_get_fit_resource(5, 5, 1, 1, 1, 1)},
      {"shared inputs: one term less", false, 0, 6, 1, mls_get_fit_resource(6, 6, 1, 1, 1, 1)},
      {"complement, two expanders", true, 2, 8, 0, mls_get_fit_resource(6, 6, 1, 1, 1, 1)},
      {"complement, one literal only", true, 1, 3, 0, mls_get_fit_resource(6, 6, 1, 1, 1, 1)},
  };
  for (const auto& c : cases) {
    // A global the mapping reads, so it is set before each case. In the shared row the resource
    // allows 6 terms, but one is lost to the sharing, so one of the 6 products has to move just as
    // in the row above it.
    mls_epld_in1_in2_share = c.share;
    mls_node* s = xor_sum(c.literals, c.products);
    mls_node* node = copy_of(s);
    if (c.complemented)
      mls_map_invert_xor_exp(node, c.literals, c.r);
    else
      mls_map_normal_xor_exp(node, c.literals, c.r);
    ASSERT_EQ(node->op, MLS_OP_XOR) << c.what;
    ASSERT_EQ(node->term_count, 2) << c.what;
    const mls_term f{0, s}, g{0, node};
    const std::vector<mls_node*> support = mls_sop::support_of(f);
    // The complemented form computes the sum's complement.
    EXPECT_EQ(mls_sop::differ(f, c.complemented ? mls_term{MLS_TF_INVERT, node} : g, support), "") << c.what;
    expect_within_limits(node);
    // Each product of the first input holds the complemented literals of
    // the second input.
    const mls_node* in1 = node->terms[0].node;
    if (!c.complemented && c.literals > 0) {
      ASSERT_EQ(in1->op, MLS_OP_OR) << c.what;
      EXPECT_EQ(in1->term_count, c.products) << c.what;
      for (int i = 0; i < in1->term_count; ++i) {
        const mls_node* p = in1->terms[i].node;
        // Each product of two literals gains the complements of all the literals on the second
        // input: with three literals p becomes p.l1'.l2'.l3', five terms. This keeps the first
        // input at 0 whenever the second is 1, so the XOR equals the sum.
        EXPECT_EQ(p->term_count, 2 + c.literals) << c.what;
        for (int k = 0; k < s->term_count; ++k) {
          const mls_node* l = s->terms[k].node;
          // Only the marked nodes among the sum's terms are literals; the others are the products
          // and are passed over.
          if (!(l->flags & MLS_NF_MARK)) continue;
          bool holds = false;
          for (int j = 0; j < p->term_count; ++j)
            holds |= p->terms[j].node == l && mls_is_inverted(p->terms[j]);
          EXPECT_TRUE(holds) << c.what;
        }
      }
    }
    // The mapping moves terms between nodes, so the links between nodes and their readers are
    // checked as well as the function.
    EXPECT_EQ(mls_eval::check_links(), "") << c.what;
  }
}

// --- Cosets ---------------------------------------------------------------------------------------------

// A sum of the products in the order given (nodes made later rank lower).
mls_node* ordered_sum(const std::vector<std::vector<mls_term>>& products) {
  std::vector<mls_term> terms(products.size());
  // Runs from the last product to the first, so that the first is made last, ranks lowest and
  // comes first in the sum. Testing i before lowering it ends the loop at 0 without wrapping the
  // unsigned index.
  for (std::size_t i = products.size(); i-- > 0;) terms[i] = pterm(product(products[i]));
  mls_node* s = mls_sop::sum(terms);
  // Confirms the order the callers rely on when they name terms by index. A fatal assertion is not
  // possible in a function that returns a value.
  for (std::size_t i = 0; i < terms.size(); ++i) EXPECT_EQ(s->terms[i].node, terms[i].node);
  return s;
}

// The function of a work node's terms, as a node of its own.
mls_term as_sum(const mls_node* work) {
  // The terms are copied into a new node, so the function can still be compared after the work
  // node has been freed or reused.
  std::vector<mls_term> terms(work->terms, work->terms + work->term_count);
  return {0, mls_sop::sum(terms)};
}

TEST_F(Dense, CosetsAreTheGroupsOfProductTermsThatMeet) {
  const auto v = mls_sop::literals(5);
  mls_node *a = v[0], *b = v[1], *c = v[2], *d = v[3], *x = v[4];
  // Two products meet if no literal stands in one plain and in the other inverted. x.a and x'.b do
  // not meet, which gives two cosets; adding a.b, which meets both, joins all three into one.
  const struct {
    const char* what;
    std::vector<std::vector<mls_term>> products;
    int cosets, first;
  } cases[] = {
      {"x.y + x'.z", {{lit(x), lit(a)}, {lit(x, true), lit(b)}}, 2, 1},
      {"a.b + a'.c + a.b'.d: the last made is in front",
       {{lit(a), lit(b)}, {lit(a, true), lit(c)}, {lit(a), lit(b, true), lit(d)}},
       3,
       1},
      {"a term meeting two cosets merges them",
       {{lit(x), lit(a)}, {lit(x, true), lit(b)}, {lit(a), lit(b)}},
       1,
       3},
  };
  for (const auto& k : cases) {
    mls_node* s = ordered_sum(k.products);
    EXPECT_EQ(mls_find_normal_cosets(s), k.cosets) << k.what;
    std::vector<mls_term> first, second;
    // The coset at the front of the list goes to the first half and all the others to the second,
    // so the first half holds 1 product in the first two cases and 3 in the merged one.
    mls_partition_sets(mls_coset_list, &first, &second);
    EXPECT_EQ(static_cast<int>(first.size()), k.first) << k.what;
    EXPECT_EQ(first.size() + second.size(), k.products.size()) << k.what;
    if (k.cosets == 3) {
      EXPECT_EQ(first[0].node, s->terms[2].node) << k.what;  // a.b'.d
    }
    // The list is global and the search adds to it, so it is emptied before the next case.
    mls_delete_all_sets(&mls_coset_list);
  }
}

TEST_F(Dense, APseudoCosetNarrowsTheCentreByTheLiteralsItsPartnersAdd) {
  const auto v = mls_sop::literals(6);
  mls_node *a = v[0], *b = v[1], *c = v[2], *d = v[3], *e = v[4], *f = v[5];
  const struct {
    const char* what;
    std::vector<std::vector<mls_term>> products;
    // The centre's literals plus the complement of each one its partners add. For a.b + a.c + d
    // the centre a.b takes c' and d' and becomes a.b.c'.d', 4 terms, while a.c + d stays on the
    // other input.
    int found, centre_terms;
  } cases[] = {
      {"a.b + a.c + d", {{lit(a), lit(b)}, {lit(a), lit(c)}, {lit(d)}}, 1, 4},
      {"c contributed twice is collected once", {{lit(a), lit(b)}, {lit(a), lit(c)}, {lit(b), lit(c)}}, 1, 3},
      {"every partner adds two literals: no centre",
       {{lit(a), lit(b)}, {lit(c), lit(d)}, {lit(e), lit(f)}},
       0,
       0},
      {"a centre found last", {{lit(a), lit(b)}, {lit(c), lit(d)}, {lit(a), lit(d)}}, 1, 4},
  };
  for (const auto& k : cases) {
    mls_node* s = ordered_sum(k.products);
    // Both work nodes must be set up before the search, which puts the narrowed centre in node 2
    // and the remaining products in node 1.
    mls_init_global_node(mls_epld_node1);
    mls_init_global_node(mls_epld_node2);
    EXPECT_EQ(mls_find_pseudo_cosets(s), k.found) << k.what;
    if (k.found) {
      ASSERT_EQ(mls_epld_node2->term_count, 1) << k.what;
      mls_node* z = mls_epld_node2->terms[0].node;
      EXPECT_EQ(z->term_count, k.centre_terms) << k.what;
      EXPECT_EQ(mls_epld_node1->term_count, s->term_count - 1) << k.what;
      // The halves never meet, and their XOR is the sum.
      const mls_term n1 = as_sum(mls_epld_node1);
      const mls_term n2{0, z};
      mls_node* x = mls_create_node(nullptr, 2, nullptr);
      x->op = MLS_OP_XOR;
      x->terms[0] = n1;
      x->terms[1] = n2;
      expect_same(s, x);
      // The centre was made by the search, so freeing the work node that lists it is not enough.
      // It is deleted after the comparison, which still reads it.
      mls_del_node(&z);
    }
    mls_free_global_node(mls_epld_node1);
    mls_free_global_node(mls_epld_node2);
  }
}

TEST_F(Dense, ACosetFitPutsTheHalvesOnTheTwoXorInputs) {
  const auto v = mls_sop::literals(6);
  const mls_fit_resource* r = mls_get_fit_resource(5, 5, 1, 1, 1, 1);
  struct Case {
    const char* what;
    std::vector<std::vector<mls_term>> products;
    // The last two rows have the same products and differ only in this setting, so it alone
    // decides that the pseudo coset is refused.
    int share;
    bool fits;
  };
  const Case cases[] = {
      {"two cosets", {{lit(v[0]), lit(v[1])}, {lit(v[0], true), lit(v[2])}}, 0, true},
      {"a pseudo coset", {{lit(v[0]), lit(v[1])}, {lit(v[0]), lit(v[2])}, {lit(v[3])}}, 0, true},
      {"no pseudo coset with shared XOR inputs",
       {{lit(v[0]), lit(v[1])}, {lit(v[0]), lit(v[2])}, {lit(v[3])}},
       1,
       false},
  };
  for (const Case& k : cases) {
    mls_epld_in1_in2_share = k.share;
    mls_node* s = ordered_sum(k.products);
    mls_node* node = copy_of(s);
    // The bound goes in as the cost to beat and comes back as the metric of the fit found, so each
    // case starts again from a high value.
    std::int32_t bound = 100;
    mls_fit_record* fit = mls_fit_by_cosets(node, MLS_RESULT_ANY, r, &bound, 36, nullptr);
    EXPECT_EQ(fit != nullptr, k.fits) << k.what;
    // Tested before the branch on fit: the work node and the coset list must be released whether
    // or not a fit was found.
    EXPECT_FALSE(mls_global_node_is_used(mls_epld_node1)) << k.what;
    EXPECT_EQ(mls_coset_list, nullptr) << k.what;
    if (fit == nullptr) continue;
    EXPECT_TRUE(fit->result_flags & MLS_FF_TWO_EXP) << k.what;
    EXPECT_EQ(bound, fit->cost->metric) << k.what;
    EXPECT_EQ(fit->cost->mcells, 1) << k.what;
    // The SOP flag has to be on the record before the result is read and the node mapped.
    fit->result_flags |= MLS_FF_SOP;
    const int result = mls_get_fit_result(fit->result_flags);
    mls_map_2_exps_into_xor(node, fit);
    ASSERT_EQ(node->op, MLS_OP_XOR) << k.what;
    const mls_term f{0, s};
    // The fit may serve the sum or its complement. For the complement the mapped node is read
    // inverted, so both outcomes are compared with the same sum.
    EXPECT_EQ(
        mls_sop::differ(f, {result == MLS_RESULT_TRUE ? 0u : MLS_TF_INVERT, node}, mls_sop::support_of(f)),
        "")
        << k.what;
    expect_within_limits(node);
    EXPECT_EQ(mls_eval::check_links(), "") << k.what;
    // The record belongs to the test and is deleted after the mapping that reads it; cases without
    // a fit have left the loop body above.
    mls_delete_fit_record(&fit);
  }
}

// --- XOR construction ---------------------------------------------------------------------------------

TEST_F(Dense, TheXorLiteralScoresItsOccurrencesAndSingleLiteralPairs) {
  const auto v = mls_sop::literals(4);
  mls_node *a = v[0], *b = v[1], *c = v[2], *d = v[3];
  // f = a.b + a.c + a'.d, and g below is its complement: with a = 1 that is b'.c', with a = 0 it
  // is d'.
  mls_node* f = ordered_sum({{lit(a), lit(b)}, {lit(a), lit(c)}, {lit(a, true), lit(d)}});
  mls_node* g = ordered_sum({{lit(a), lit(b, true), lit(c, true)}, {lit(a, true), lit(d, true)}});
  const mls_term* x = mls_get_xor_pterm(f, g);
  ASSERT_NE(x, nullptr);
  // The a of a.b.
  EXPECT_EQ(x->node, a);
  EXPECT_FALSE(mls_is_inverted(*x));
  // The result points into the terms of f's first product and is not a copy, so it is usable only
  // as long as that product is.
  EXPECT_TRUE(x >= f->terms[0].node->terms && x < f->terms[0].node->terms + 2);
  mls_init_global_node(mls_epld_node1);
  mls_init_global_node(mls_epld_node2);
  ASSERT_EQ(mls_make_xor_from_sop(f, g, mls_epld_node1, mls_epld_node2), 1);
  // f ^ a is f' where a is 1 and f where a is 0. So g supplies a.b'.c' and f supplies a'.d, two
  // terms where f has three.
  EXPECT_EQ(mls_epld_node1->term_count, 2);  // a'.d + a.b'.c'
  EXPECT_EQ(mls_epld_node2->terms[0].node, a);
  const mls_term r = as_sum(mls_epld_node1);
  mls_node* xr = mls_create_node(nullptr, 2, nullptr);
  xr->op = MLS_OP_XOR;
  xr->terms[0] = r;
  xr->terms[1] = lit(a);
  expect_same(f, xr);
  // The fanout of the nodes on the work node's terms goes down before the work node is freed,
  // while the term list can still be read.
  mls_decrease_nodes_fanout_on_list(mls_epld_node1->terms);
  mls_free_global_node(mls_epld_node1);
  mls_free_global_node(mls_epld_node2);
}

TEST_F(Dense, AProductWithALiteral) {
  const auto v = mls_sop::literals(3);
  mls_node *a = v[0], *b = v[1], *c = v[2];
  const mls_term t = pterm(product({lit(a), lit(b)}));
  // A literal the product already holds changes nothing, and the same node comes back instead of a
  // new one. Its complement, on the next line, makes the product constant 0.
  EXPECT_EQ(mls_insert_fac_into_pterm(t, lit(a)).node, t.node);  // a.b.a = a.b
  EXPECT_TRUE(mls_is_gnd(mls_insert_fac_into_pterm(t, lit(a, true))));
  // The first argument may be a bare literal instead of a product; the two literals then become a
  // new AND of two terms.
  const mls_term p = mls_insert_fac_into_pterm({MLS_TF_LUT_INPUT, a}, lit(c, true));
  ASSERT_NE(p.node, nullptr);
  EXPECT_EQ(p.node->op, MLS_OP_AND);
  EXPECT_EQ(p.node->term_count, 2);
  const mls_term q = mls_insert_fac_into_pterm(t, lit(c));
  EXPECT_EQ(q.node->term_count, 3);
}

TEST_F(Dense, AMakeXorFitByTheXorInputsAndTheRegisterFeedback) {
  const auto v = mls_sop::literals(4);
  mls_node *a = v[0], *b = v[1], *c = v[2], *d = v[3];
  const mls_fit_resource* r = mls_get_fit_resource(5, 5, 1, 1, 1, 1);
  struct Case {
    const char* what;
    int share;
    bool feedback, covers;
    // The fit needs at least one of these bits; for the covered case both are required further
    // down.
    std::uint32_t flags;  // of the fit; 0: no fit
  };
  const Case cases[] = {
      {"r one term smaller, inputs not shared", 0, false, false, MLS_FF_TWO_EXP},
      {"r one term smaller, inputs shared", 1, false, false, 0},
      {"x the register's own output", 1, true, false, MLS_FF_FBK1 | MLS_FF_FBK2},
      {"both forms covered", 0, false, true, MLS_FF_EXP_COVER | MLS_FF_EXP_COVER_COMPL},
  };
  for (const Case& k : cases) {
    mls_epld_in1_in2_share = k.share;
    // The feedback case needs two things together: this extra bit on the port row, and a named as
    // the register's own output through buffer_node.
    ports_->row(MLS_IN2).w[5] = k.feedback ? 0x2 | 0x8 : 0x2;
    mls_node* f = ordered_sum({{lit(a), lit(b)}, {lit(a), lit(c)}, {lit(a, true), lit(d)}});
    mls_node* g = ordered_sum({{lit(a), lit(b, true), lit(c, true)}, {lit(a, true), lit(d, true)}});
    f->buffer_node = k.feedback ? a : nullptr;
    for (mls_node* form : {f, g}) {
      if (!k.covers) continue;
      // Only the marks of a cover are set, no expander is made. That is enough for the cost, which
      // counts one expander for each form, two in all, but it is also why this case is not mapped.
      form->flags |= MLS_NF_TMP1;  // as a cover form of one expander
      form->merge_count = 1;
    }
    std::int32_t bound = 100;
    mls_fit_record* fit = mls_fit_by_make_xor(f, g, MLS_RESULT_ANY, r, &bound, 36, nullptr);
    EXPECT_EQ(fit != nullptr, k.flags != 0) << k.what;
    EXPECT_FALSE(mls_global_node_is_used(mls_epld_node1)) << k.what;
    if (fit == nullptr) continue;
    EXPECT_NE(fit->result_flags & k.flags, 0u) << k.what;
    EXPECT_EQ(bound, fit->cost->metric) << k.what;
    EXPECT_EQ(fit->cost->expanders, k.covers ? 2 : 0) << k.what;
    if (k.feedback) {
      // With feedback the second input is a itself, so the second fit must name a node whose only
      // purpose is to read a.
      ASSERT_NE(fit->second_fit, nullptr);
      ASSERT_NE(fit->second_fit->map_node, nullptr);
      EXPECT_EQ(fit->second_fit->map_node->terms[0].node, a) << k.what;
    }
    if (k.covers) {
      EXPECT_EQ(fit->result_flags & (MLS_FF_EXP_COVER | MLS_FF_EXP_COVER_COMPL), k.flags) << k.what;
    } else {
      // Mapped, the node computes f (or its complement, as the fit says).
      mls_node* node = copy_of(f);
      fit->result_flags |= MLS_FF_SOP;
      const int result = mls_get_fit_result(fit->result_flags);
      // The mapping must match the kind of fit: the feedback fit is mapped with the register's
      // output on the second input, the other with two expressions on the XOR.
      if (k.feedback)
        mls_map_sop_with_fbk(node, fit);
      else
        mls_map_2_exps_into_xor(node, fit);
      ASSERT_EQ(node->op, MLS_OP_XOR) << k.what;
      // The second input reads a directly with feedback and only then, which shows that the right
      // mapping was used even though both compute the same function.
      EXPECT_EQ(node->terms[1].node == a, k.feedback) << k.what;
      const mls_term want{0, f};
      EXPECT_EQ(mls_sop::differ(want, {result == MLS_RESULT_TRUE ? 0u : MLS_TF_INVERT, node},
                                mls_sop::support_of(want)),
                "")
          << k.what;
      expect_within_limits(node);
    }
    mls_delete_fit_record(&fit);
  }
}

TEST_F(Dense, SumsBeyondTheWorkNodesGetNoCosetOrXorConstructionFit) {
  const mls_fit_resource* r = mls_get_fit_resource(5, 5, 1, 1, 1, 1);
  mls_node* x = mls_sop::literal();
  auto wide = [&](int n, bool complemented) {
    std::vector<mls_term> terms;
    // Every product holds x in the polarity asked for. Products of a plain and of a complemented
    // sum are therefore orthogonal, and x is an obvious candidate for the XOR literal.
    for (int i = 0; i < n; ++i)
      terms.push_back(pterm(product({lit(x, complemented), lit(mls_sop::literal())})));
    return mls_sop::sum(terms);
  };
  // 1,250 terms: more than a work node holds.
  mls_node* big = wide(1250, false);
  std::int32_t bound = 1000;
  // The call runs inside ends_normally, so a run past the end of the work node is reported as a
  // failure of this test and does not stop the others.
  EXPECT_TRUE(ends_normally(
      [&] { EXPECT_EQ(mls_fit_by_cosets(big, MLS_RESULT_ANY, r, &bound, 36, nullptr), nullptr); }));
  EXPECT_TRUE(ends_normally([&] {
    EXPECT_EQ(mls_fit_by_make_xor(big, wide(3, true), MLS_RESULT_ANY, r, &bound, 36, nullptr), nullptr);
  }));
  // Two sums of 700 terms: r would need 1,400.
  EXPECT_TRUE(ends_normally([&] {
    // Each sum alone stays below the 1,250 terms refused above, but r is built from the products
    // of both, so the limit has to be applied to the two counts together.
    EXPECT_EQ(mls_fit_by_make_xor(wide(700, false), wide(700, true), MLS_RESULT_ANY, r, &bound, 36, nullptr),
              nullptr);
  }));
  // A refused sum must leave the caller's bound as it was, or later attempts would have to beat a
  // cost that no fit has.
  EXPECT_EQ(bound, 1000);
  EXPECT_FALSE(mls_global_node_is_used(mls_epld_node1));
}

// --- Grouping over cover forms --------------------------------------------------------------------------

TEST_F(Dense, AGroupCountsTheInputsOfTheExpandersItsProductTermsRead) {
  // a.E' with E over four literals: five inputs of the macrocell that
  // reads it, over a limit of four.
  const auto v = mls_sop::literals(5);
  std::vector<mls_term> lits;
  for (int i = 1; i < 5; ++i) lits.push_back(lit(v[static_cast<std::size_t>(i)]));
  mls_node* e = mls_create_expander(lits.data(), 4, nullptr);
  // The product itself has only two terms, v[0] and the expander. Counting those would give 2
  // inputs and pass both limits, while the literals behind the expander bring the true count to 1
  // + 4 = 5.
  mls_node* s = mls_sop::sum({pterm(product({lit(v[0]), {MLS_TF_INVERT | MLS_TF_LUT_INPUT, e}}))});
  mls_max_inp_to_mc = 5;
  EXPECT_EQ(mls_can_be_fit_by_simple_grouping(s), 1);
  // One below the count, so the limit is shown to be exact: 5 inputs fit into 5 but not into 4.
  mls_max_inp_to_mc = 4;
  EXPECT_EQ(mls_can_be_fit_by_simple_grouping(s), 0);
}

}  // namespace
