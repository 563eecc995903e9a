// The two-level minimiser: consensus and cover on small cases, loading with
// containment, the area limit and the minimization option, and random sums
// of products whose minimised form must be equal to them and no larger.

#include <random>
#include <span>

#include "logsyn/ls_msg_ids.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::push_sop;
using ls_test::terms_of;
using Terms = std::vector<std::vector<std::int32_t>>;

Terms sorted(Terms t) {
  std::sort(t.begin(), t.end());
  return t;
}

// The shape of a generated cover: its variables, the range of its number
// of terms, and a literal of each variable in one of literal_one_in places.
struct cover_shape {
  int variables, min_terms, max_terms, literal_one_in;
};

// A random sum of products of that shape over vars (each variable in a
// term either way round with a chance of 1 in literal_one_in, never an
// empty term).
Terms random_cover(std::mt19937& rng, const std::vector<std::int32_t>& vars, const cover_shape& c) {
  Terms sop;
  int terms = c.min_terms + static_cast<int>(rng() % static_cast<unsigned>(c.max_terms - c.min_terms + 1));
  for (int n = 0; n < terms; ++n) {
    std::vector<std::int32_t> cube;
    for (int v = 0; v < c.variables; ++v) {
      unsigned r = rng() % static_cast<unsigned>(2 * c.literal_one_in);
      if (r == 0) cube.push_back(vars[v]);
      if (r == 1) cube.push_back(-vars[v]);
    }
    if (cube.empty()) cube.push_back(vars[rng() % static_cast<unsigned>(c.variables)]);
    sop.push_back(cube);
  }
  return sop;
}

class Min : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    begin();
    fresh_equation();
    for (auto& id : in) id = ls_test::make_input();
    a = in[0], b = in[1], c = in[2], d = in[3];
    for (std::int32_t id : in) ls_db_2_pt(id);
  }
  // Minimises the sum of products on top of the stack; its terms after.
  Terms minimize(const Terms& sop) {
    fresh_equation();
    for (std::int32_t id : in) ls_db_2_pt(id);
    push_sop(sop);
    ls_minimize_top_stack(0);
    return terms_of(ls_get_arg_stack(0));
  }
  // Minimises `rounds` random covers of each shape with a shortcut off and
  // on (`shortcut` false, then true; left on), the kept reductions off so
  // that both sides run in full; every cover and the whole workspace it
  // leaves (cubes, flags, links, end, marks) must be the same.  Returns how
  // many covers the minimiser changed.
  int compare_with_shortcut(bool& shortcut, std::span<const cover_shape> cases, int rounds, unsigned seed) {
    std::vector<std::int32_t> vars;
    for (const cover_shape& c : cases)
      while (static_cast<int>(vars.size()) < c.variables) vars.push_back(ls_test::make_input());
    std::mt19937 rng(seed);
    int changed_by_minimising = 0;
    ls_min_memo = false;
    for (const cover_shape& c : cases) {
      for (int round = 0; round < rounds; ++round) {
        const Terms sop = random_cover(rng, vars, c);
        Terms result[2];
        std::vector<std::int32_t> workspace[2];
        for (int use = 0; use < 2; ++use) {
          shortcut = use == 1;
          fresh_equation();
          for (int v = 0; v < c.variables; ++v) ls_db_2_pt(vars[v]);
          push_sop(sop);
          ls_minimize_top_stack(0);
          result[use] = terms_of(ls_get_arg_stack(0));
          workspace[use].assign(mizer, mizer + mizer[LS_MIN_END]);
          workspace[use].insert(workspace[use].end(), mizer + LS_MIN_HEAD, mizer + LS_MIZER_WORDS);
        }
        shortcut = true;
        SCOPED_TRACE(::testing::PrintToString(sop));
        EXPECT_EQ(result[1], result[0]) << c.variables << " variables";
        EXPECT_EQ(workspace[1], workspace[0]) << c.variables << " variables";
        if (HasFailure()) return changed_by_minimising;
        if (result[1].size() != sop.size()) ++changed_by_minimising;
      }
    }
    ls_min_memo = true;
    return changed_by_minimising;
  }
  // The cubes of the workspace list, as database ids, in list order.
  Terms cube_list() {
    Terms out;
    for (int k = mizer[LS_MIN_HEAD]; k != mizer[LS_MIN_END]; k = mizer[k]) {
      std::vector<std::int32_t> cube;
      for (int i = 0; i < mizer[k + 1]; ++i) cube.push_back(ls_pt_2_db(mizer[k + 3 + i]));
      if (mizer[k + 3 + mizer[k + 1]] != LS_MIN_FLAG_REMOVED) out.push_back(cube);
    }
    return out;
  }

  std::array<std::int32_t, 8> in{};
  std::int32_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(Min, SmallSumsMinimiseToTheirPrimeCovers) {
  EXPECT_EQ(minimize({{a, b}, {a, -b}}), (Terms{{a}}));
  EXPECT_EQ(sorted(minimize({{a, b}, {-a, d}, {b, d}})), sorted(Terms{{a, b}, {-a, d}}));
  EXPECT_EQ(sorted(minimize({{a}, {-a, b}})), sorted(Terms{{a}, {b}}));
}

TEST_F(Min, APairXAndItsComplementMakesNoConsensusCubeAndOutputsTrue) {
  ls_expr* e = push_sop({{a}, {-a}});
  ls_min_clear_workspace();
  ASSERT_EQ(codify(e), 1);
  gencon(0);
  xnr2(0);
  ptvsclen(0);
  EXPECT_EQ(cube_list(), (Terms{{a}, {-a}}));
  // Writing the cubes back as terms merges the two.
  EXPECT_EQ(minimize({{a}, {-a}}), (Terms{{1}}));
}

TEST_F(Min, LoadingDropsContainedCubesAndFlagsTheOnesANewCubeContains) {
  ls_expr* e = push_sop({{a, b}, {a, b, c}, {c, d}, {c}});
  ls_min_clear_workspace();
  ASSERT_EQ(codify(e), 1);
  // a.b.c is skipped; c flags c.d, which stays listed until compaction.
  EXPECT_EQ(cube_list(), (Terms{{a, b}, {c}}));
  ptvsclen(0);
  EXPECT_EQ(mizer[LS_MIN_HEAD], 0);
  EXPECT_EQ(cube_list(), (Terms{{a, b}, {c}}));
}

// Clearing the workspace over anything a run left leaves the cube area
// and the variable marks empty and every other word -1.
TEST_F(Min, ClearingTheWorkspaceLeavesEveryWordAsBefore) {
  for (int k = 0; k < LS_MIZER_WORDS; ++k) mizer[k] = k * 7 + 3;
  ls_min_clear_workspace();
  for (int k = 0; k < LS_MIZER_WORDS; ++k) {
    const bool empty = k < LS_MIN_AREA || (k >= LS_MIN_MARKS && k < LS_MIN_MARKS + LS_MIN_VARIABLES);
    ASSERT_EQ(mizer[k], empty ? ls_min_initval : -1) << "word " << k;
  }
}

TEST_F(Min, AnEqualSizedResultReplacesTheInput) {
  EXPECT_EQ(minimize({{c}, {a, b}}), (Terms{{a, b}, {c}}));
}

TEST_F(Min, AOneTermExpressionIsNotMinimised) {
  MinRetCode = 7;
  EXPECT_EQ(minimize({{a, b}}), (Terms{{a, b}}));
  EXPECT_EQ(MinRetCode, 7);
}

TEST_F(Min, AnExpressionBeyondTheAreaIsKeptWithAWarning) {
  // 400 cubes of 16 literals need 8000 words.
  std::vector<std::int32_t> vars;
  for (int k = 0; k < 16; ++k) vars.push_back(ls_test::make_input());
  Terms sop;
  std::mt19937 rng(3);
  for (int n = 0; n < 400; ++n) {
    std::vector<std::int32_t> cube;
    for (std::int32_t v : vars) cube.push_back(rng() % 2 ? v : -v);
    sop.push_back(cube);
  }
  Terms kept = minimize(sop);
  EXPECT_EQ(kept.size(), 400u);
  EXPECT_EQ(ls_test::count_reported(LS_W_NOT_MINIMIZED), 1);
  EXPECT_EQ(MinRetCode, 1);
}

TEST_F(Min, WhenConsensusFillsTheAreaTheCoverStillHoldsEveryNeededCube) {
  // 400 cubes of 12 of 20 variables take 6400 words; consensus fills the rest.
  std::vector<std::int32_t> vars;
  for (int k = 0; k < 20; ++k) vars.push_back(ls_test::make_input());
  std::mt19937 rng(5);
  Terms sop;
  for (int n = 0; n < 400; ++n) {
    std::vector<std::int32_t> cube;
    for (int k = 0; k < 20; ++k)
      if (static_cast<int>(cube.size()) < 12 && rng() % 20 < 12) cube.push_back(rng() % 2 ? vars[k] : -vars[k]);
    sop.push_back(cube);
  }
  fresh_equation();
  ls_expr* source = push_sop(sop);
  ls_expr* work = ls_push_arg(nullptr);
  ls_dup_expr(work, source);
  ls_minimize_top_stack(0);
  EXPECT_EQ(ls_test::count_reported(LS_W_NOT_MINIMIZED), 0);
  EXPECT_LE(work->count, source->count);
  ls_oracle::Evaluator ev(vars);
  auto diff = ls_oracle::find_difference(
      ev, [&](ls_oracle::Evaluator& x) { return x.expr(work); }, [&](ls_oracle::Evaluator& x) { return x.expr(source); },
      20000);
  EXPECT_FALSE(diff.has_value());
}

// The first consensus cube, b of a.b and !a.b, meets an area that has no
// room for it: the unate cubes beside the two fill all but a few words.
// The cube is given up without absorbing the two, so the cover keeps b
// (absorbed and then not stored, they were lost, and the minimised sum
// was false wherever only they were true).
TEST_F(Min, AConsensusCubeWithNoRoomLeftAbsorbsNothing) {
  std::vector<std::int32_t> vars;
  for (int k = 0; k < 25; ++k) vars.push_back(ls_test::make_input());
  const std::int32_t x = vars[0], y = vars[1];
  Terms sop{{x, y}, {-x, y}, {vars[2], vars[3], vars[4]}};
  // 349 distinct sets of 16 of the last 20 variables, 20 words each: with
  // the 6 + 6 + 7 words above the load ends at word 6999 of 7000.
  std::vector<bool> pick(20, false);
  std::fill(pick.begin(), pick.begin() + 16, true);
  while (static_cast<int>(sop.size()) < 3 + 349) {
    std::vector<std::int32_t> cube;
    for (int k = 0; k < 20; ++k)
      if (pick[static_cast<std::size_t>(k)]) cube.push_back(vars[static_cast<std::size_t>(5 + k)]);
    sop.push_back(cube);
    std::prev_permutation(pick.begin(), pick.end());
  }
  fresh_equation();
  for (std::int32_t v : vars) ls_db_2_pt(v);
  ls_expr* source = push_sop(sop);
  ls_min_clear_workspace();
  ASSERT_EQ(codify(source), 1);
  ASSERT_EQ(mizer[LS_MIN_END], 6999);
  fresh_equation();
  for (std::int32_t v : vars) ls_db_2_pt(v);
  source = push_sop(sop);
  ls_expr* work = ls_push_arg(nullptr);
  ls_dup_expr(work, source);
  ls_minimize_top_stack(0);
  EXPECT_EQ(ls_test::count_reported(LS_W_NOT_MINIMIZED), 0);
  ls_oracle::Evaluator ev(vars);
  auto diff = ls_oracle::find_difference(
      ev, [&](ls_oracle::Evaluator& e) { return e.expr(work); },
      [&](ls_oracle::Evaluator& e) { return e.expr(source); }, 20000);
  EXPECT_FALSE(diff.has_value()) << "differs at inputs " << *diff;
}

TEST_F(Min, PartialOrNoMinimizationLeavesTheExpressionWithoutAMessage) {
  std::int32_t flagged = ls_test::make_gate(DBRT_SOFT, {a});
  db_ptr(flagged)->flags |= LS_FLAG_NO_MINIMIZE;
  std::int32_t none = ls_test::make_gate(DBRT_SOFT, {a});
  ls_test::set_own_option(none, 12, 1);
  std::int32_t full = ls_test::make_gate(DBRT_SOFT, {a});
  ls_test::set_own_option(full, 12, 0);
  for (std::int32_t prim : {flagged, none}) {
    ls_prim_id_being_calculated = prim;
    EXPECT_EQ(minimize({{a, b}, {a, -b}}), (Terms{{a, b}, {a, -b}}));
  }
  ls_prim_id_being_calculated = full;
  EXPECT_EQ(minimize({{a, b}, {a, -b}}), (Terms{{a}}));
  EXPECT_EQ(ls_test::count_reported(LS_W_NOT_MINIMIZED), 0);
  ls_prim_id_being_calculated = 0;
}

TEST_F(Min, RandomSumsOfProductsMinimiseToEqualSmallerOnes) {
  std::mt19937 rng(11);
  ls_oracle::Evaluator ev({in.begin(), in.end()});
  for (int round = 0; round < 300; ++round) {
    Terms sop;
    int terms = 2 + static_cast<int>(rng() % 12);
    for (int n = 0; n < terms; ++n) {
      std::vector<std::int32_t> cube;
      for (std::int32_t v : in) {
        int r = static_cast<int>(rng() % 5);
        if (r == 0) cube.push_back(v);
        if (r == 1) cube.push_back(-v);
      }
      if (cube.empty()) cube.push_back(in[rng() % in.size()]);
      sop.push_back(cube);
    }
    fresh_equation();
    for (std::int32_t id : in) ls_db_2_pt(id);
    ls_expr* source = push_sop(sop);
    ls_expr* work = ls_push_arg(nullptr);
    ls_dup_expr(work, source);
    ls_minimize_top_stack(0);
    SCOPED_TRACE(::testing::PrintToString(sop));
    EXPECT_LE(work->count, source->count);
    auto diff = ls_oracle::find_difference(
        ev, [&](ls_oracle::Evaluator& x) { return x.expr(work); },
        [&](ls_oracle::Evaluator& x) { return x.expr(source); });
    ASSERT_FALSE(diff.has_value()) << "differs at inputs " << *diff;
  }
}

// While signatures are live, containment scans a packed copy of the cube
// list, which consensus must keep in list order as cubes are linked in
// (first, middle, last) and flagged.  The cover and every word of the
// workspace equal those of the walk along the links.  The wide sums grow
// long lists, and the largest fill the workspace, where consensus stops.
TEST_F(Min, PackedCubeIndexLeavesTheWorkspaceAsTheListWalkDoes) {
  using Case = cover_shape;
  const Case cases[] = {{5, 4, 20, 2}, {12, 10, 40, 3}, {24, 20, 60, 4}, {70, 10, 40, 10}, {40, 60, 120, 5}};
  std::vector<std::int32_t> vars;
  for (int v = 0; v < 70; ++v) vars.push_back(ls_test::make_input());
  std::mt19937 rng(4711);
  int changed = 0;
  for (const Case& c : cases) {
    for (int round = 0; round < 12; ++round) {
      const Terms sop = random_cover(rng, vars, c);
      Terms result[2];
      std::vector<std::int32_t> workspace[2];
      int code[2] = {0, 0};
      for (int use = 0; use < 2; ++use) {
        ls_min_cube_index = use == 1;
        // The primes consensus leaves: the whole list with its flags, then
        // the head, end, tail and marks.
        fresh_equation();
        for (int v = 0; v < c.variables; ++v) ls_db_2_pt(vars[v]);
        ls_expr* e = push_sop(sop);
        ls_min_clear_workspace();
        code[use] = codify(e);
        if (code[use] == 1) gencon(0);
        workspace[use].assign(mizer, mizer + mizer[LS_MIN_END]);
        workspace[use].insert(workspace[use].end(), mizer + LS_MIN_HEAD, mizer + LS_MIZER_WORDS);
        // And the whole minimisation.
        fresh_equation();
        for (int v = 0; v < c.variables; ++v) ls_db_2_pt(vars[v]);
        push_sop(sop);
        ls_minimize_top_stack(0);
        result[use] = terms_of(ls_get_arg_stack(0));
      }
      ls_min_cube_index = true;
      SCOPED_TRACE(::testing::PrintToString(sop));
      ASSERT_EQ(result[1], result[0]) << c.variables << " variables";
      ASSERT_EQ(code[1], code[0]);
      for (std::size_t w = 0; w < workspace[0].size(); ++w)
        ASSERT_EQ(workspace[1][w], workspace[0][w]) << "word " << w << ", " << c.variables << " variables";
      if (result[1] != sop) ++changed;
    }
  }
  EXPECT_GT(changed, 20);
}

// Cube signatures only screen tests whose full form would fail, so the
// minimiser gives the same cover with and without them.  The covers range
// from a few variables (dense clashes and containments) to more than the 63
// that have a signature bit of their own, where variables share a bit.
TEST_F(Min, SignaturesLeaveEveryMinimisedCoverUnchanged) {
  using Case = cover_shape;
  const Case cases[] = {{4, 2, 14, 3}, {8, 4, 24, 4}, {20, 6, 30, 6}, {70, 8, 30, 12}, {130, 8, 30, 20}};
  std::vector<std::int32_t> vars;
  for (int v = 0; v < 130; ++v) vars.push_back(ls_test::make_input());
  std::mt19937 rng(113);
  int changed_by_minimising = 0;
  for (const Case& c : cases) {
    for (int round = 0; round < 40; ++round) {
      const Terms sop = random_cover(rng, vars, c);
      Terms with_signatures, without;
      for (bool use : {true, false}) {
        ls_min_signatures = use;
        fresh_equation();
        for (int v = 0; v < c.variables; ++v) ls_db_2_pt(vars[v]);
        push_sop(sop);
        ls_minimize_top_stack(0);
        (use ? with_signatures : without) = terms_of(ls_get_arg_stack(0));
      }
      ls_min_signatures = true;
      SCOPED_TRACE(::testing::PrintToString(sop));
      ASSERT_EQ(with_signatures, without) << c.variables << " variables";
      if (with_signatures.size() != sop.size()) ++changed_by_minimising;
    }
  }
  // The table must exercise the minimiser, not only pass covers through.
  EXPECT_GT(changed_by_minimising, 50);
}

// The irredundant cover's pruning walks, after its first pass, only the
// cubes that pass left unflagged.  With and without that shortcut every
// minimised cover and the whole workspace it leaves (cubes, flags, links,
// end) must be the same.  Kept reductions are off, so that both sides run
// the pruning.  Dense covers over few variables make many pruning passes;
// the wide ones go past the variables with a signature bit of their own.
TEST_F(Min, PruningOverTheUnflaggedCubesLeavesTheSameCoverAndWorkspace) {
  const cover_shape cases[] = {
      {3, 4, 10, 2}, {6, 6, 30, 2}, {10, 10, 40, 3}, {24, 8, 36, 5}, {90, 8, 30, 14}};
  // The table must exercise the minimiser, not only pass covers through.
  EXPECT_GT(compare_with_shortcut(ls_min_prune_live, cases, 30, 2113), 40);
}

// The shortcuts signatures open (the index screen, folded over 64 bits;
// the exact four-word sets of consensus and pruning past variable 63, which
// leave variables from 256 on out; pruning on bit sets where every cube's
// signature is exact) must each leave the cover and the whole workspace
// (cubes, flags, links, end, marks) as the full tests leave them.  Kept
// reductions are off, so that both sides reduce.  The table runs from dense
// covers over a few variables, past the 63 with a bit of their own, to as
// many as the test's equations take.
TEST_F(Min, SignatureShortcutsLeaveTheWorkspaceAsTheFullTestsDo) {
  const cover_shape cases[] = {{4, 4, 16, 2},   {12, 8, 40, 3},    {40, 10, 50, 6}, {62, 8, 40, 10},
                               {64, 8, 40, 10}, {100, 10, 40, 16}, {150, 8, 30, 24}};
  EXPECT_GT(compare_with_shortcut(ls_min_signatures, cases, 16, 5150), 40);
}

// A reduction met again within a run is taken from the kept ones: the
// workspace must then hold, word for word, the list a fresh reduction
// leaves (cubes, order, links, tail and end), and the minimised terms must
// be the same.  Covers come back in shuffled order, some with one literal
// turned or one cube more, so near-equal lists must not take each other's
// result.
TEST_F(Min, KeptReductionsGiveTheWorkspaceAFreshReductionLeaves) {
  std::vector<std::int32_t> vars;
  for (int v = 0; v < 12; ++v) vars.push_back(ls_test::make_input());
  std::mt19937 rng(29);
  std::vector<Terms> covers;
  for (int k = 0; k < 24; ++k) {
    Terms sop;
    int terms = 3 + static_cast<int>(rng() % 12);
    for (int n = 0; n < terms; ++n) {
      std::vector<std::int32_t> cube;
      for (std::int32_t v : vars) {
        unsigned r = rng() % 6;
        if (r == 0) cube.push_back(v);
        if (r == 1) cube.push_back(-v);
      }
      if (cube.empty()) cube.push_back(vars[rng() % vars.size()]);
      sop.push_back(cube);
    }
    covers.push_back(sop);
    Terms turned = sop;
    turned[0][0] = -turned[0][0];
    covers.push_back(turned);
    Terms longer = sop;
    longer.push_back({vars[k % 12], -vars[(k + 5) % 12]});
    covers.push_back(longer);
  }
  std::vector<int> order;
  for (int pass = 0; pass < 3; ++pass)
    for (int k = 0; k < static_cast<int>(covers.size()); ++k) order.push_back(k);
  std::shuffle(order.begin(), order.end(), rng);

  struct Result {
    Terms terms;
    std::vector<std::int32_t> workspace;
  };
  auto run = [&](int k) {
    fresh_equation();
    for (std::int32_t v : vars) ls_db_2_pt(v);
    push_sop(covers[k]);
    ls_minimize_top_stack(0);
    Result r;
    r.terms = terms_of(ls_get_arg_stack(0));
    r.workspace.assign(mizer, mizer + mizer[LS_MIN_END]);
    for (int w : {LS_MIN_HEAD, LS_MIN_END, LS_MIN_TAIL}) r.workspace.push_back(mizer[w]);
    return r;
  };
  ls_min_memo = false;
  std::vector<Result> fresh;
  for (int k = 0; k < static_cast<int>(covers.size()); ++k) fresh.push_back(run(k));
  ls_min_memo = true;
  ls_min_forget_reductions();
  for (int k : order) {
    SCOPED_TRACE(::testing::PrintToString(covers[k]));
    Result r = run(k);
    ASSERT_EQ(r.terms, fresh[k].terms);
    ASSERT_EQ(r.workspace, fresh[k].workspace);
  }
  // Each distinct loaded list was reduced once and kept; every other
  // minimisation reused a kept one.
  EXPECT_EQ(ls_min_reductions_kept() + ls_min_reductions_reused(), order.size());
  EXPECT_LE(ls_min_reductions_kept(), covers.size());
  EXPECT_GE(ls_min_reductions_reused(), 2 * covers.size());
  ls_min_forget_reductions();
  EXPECT_EQ(ls_min_reductions_kept(), 0u);
}

}  // namespace
