// Product-term processing on designs whose primitives already hold their
// calculated equations: the SOFT and expander reductions, substitution of
// single signals and single product terms, the fan-in limits, one SOFT per
// product term and pass, product terms stuck at GND, the bounded factor
// list, equation rebuilding and the pass loop; whole designs are checked
// by the oracle after equation calculation and processing.

#include <functional>
#include <map>

#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_gate;
using Terms = std::vector<std::vector<std::int32_t>>;

class Process : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    begin();
  }
  // A calculated DB_EQUATION with a budget of `budget` product terms (and
  // room for them, as equation calculation makes them).
  std::int32_t eq(const Terms& terms, int budget = 5) {
    std::int32_t made = ls_test::make_db_equation(terms);
    int n = static_cast<int>(terms.size());
    std::int32_t id = ls_create_equation(n, budget | LS_EQ_PRIVATE, 0, 0, 0);
    for (int k = 0; k <= n; ++k) ls_dbeq_pterms(id)[k] = ls_dbeq_pterms(made)[k];
    return id;
  }
  std::int32_t pterm_of(std::int32_t e, int k = 0) { return ls_dbeq_pterms(e)[k]; }
  // A primitive of `type` whose XOR pair is the two equations.
  std::int32_t prim(int type, std::int32_t e0, std::int32_t e1) {
    std::int32_t id = make_gate(type, {e0, e1});
    db_ptr(id)->flags |= LS_FLAG_CALCULATED;
    return id;
  }
  std::int32_t output(std::int32_t e0) { return prim(DBRT_OUTPUT, e0, ls_eq_gnd_id); }
  // The factor lists of an equation's product terms.
  Terms terms(std::int32_t e) {
    Terms t;
    for (int k = 0; k < ls_dbeq(e)->count - 1; ++k) {
      std::vector<std::int32_t> f;
      for (const std::int32_t* p = ls_dbpt_factors(pterm_of(e, k)); *p != 0; ++p) f.push_back(*p);
      t.push_back(f);
    }
    return t;
  }
  void run() {
    ls_hash_all_pterms();
    ls_process();
  }
  // One pass's symbol table, filled and taken through the first steps of a
  // pass (0: none, 1: the reduction, 2: the final results too); freed when
  // it goes.
  struct PassTable {
    explicit PassTable(int steps) {
      ls_ps_tab = table->entries();
      ls_fill_in_ps_tab();
      if (steps >= 1) ls_get_reduced_and_pterm();
      if (steps >= 2) ls_get_final_result();
    }
    ~PassTable() {
      ls_free_ps_tab(&table);
      ls_ps_tab = nullptr;
    }
    PassTable(const PassTable&) = delete;
    PassTable& operator=(const PassTable&) = delete;
    ls_ps_tab_block* table = ls_alloc_ps_tab();
  };
  // Re-processes e's equation as the pass finds it once substitution has
  // rewritten its second term (collected, that term marked rewritten): the
  // number of equations the pass changed.
  int reprocess_rewritten(std::int32_t e) {
    db_ptr(e)->flags |= LS_FLAG_COLLECTED;
    db_ptr(pterm_of(e, 1))->flags |= LS_FLAG_REWRITTEN;
    PassTable pass(2);
    return ls_re_process();
  }

  int issued(msg_id id) {
    int n = 0;
    for (const auto& r : ls_test::reported()) n += r.id == id && r.issued;
    return n;
  }
};

TEST_F(Process, ASoftOfAConstantAndOneTermStandsForThatTerm) {
  struct Case {
    const char* what;
    std::int32_t constant;  // first input
    int terms;              // product terms of the second input
    std::int32_t want_and, want_npt_sign;
  };
  const Case cases[] = {
      {"constant true, one term: its complement", DB_VCC_ID, 1, -1, 0},
      {"constant false, one term: the term", DB_GND_ID, 1, 1, 0},
      {"constant true, three terms: -3", DB_VCC_ID, 3, 0, -1},
      {"constant false, three terms: 3", DB_GND_ID, 3, 0, 1},
  };
  for (const Case& c : cases) {
    std::int32_t a = ls_test::make_input(), b = ls_test::make_input(), d = ls_test::make_input();
    Terms t = c.terms == 1 ? Terms{{a, b}} : Terms{{a}, {b}, {d}};
    std::int32_t second = eq(t);
    std::int32_t soft = prim(DBRT_SOFT, eq({{c.constant}}), second);
    output(eq({{soft, d}}));
    ls_hash_all_pterms();
    PassTable pass(1);
    const ls_ps_entry* e = ls_find_in_table(soft, ls_ps_tab, 0);
    ASSERT_NE(e, nullptr) << c.what;
    EXPECT_TRUE(e->is_soft) << c.what;
    EXPECT_EQ(e->and_pterm, c.want_and * pterm_of(second)) << c.what;
    EXPECT_EQ(e->soft_npt, c.want_npt_sign * 3) << c.what;
  }
}

TEST_F(Process, AConstantXorAnExpanderComplementDropsTheExpanderUse) {
  std::int32_t a = ls_test::make_input(), b = ls_test::make_input();
  for (bool realised_by_exp : {false, true}) {
    std::int32_t p_eq = eq({{a, b}});
    std::int32_t p = pterm_of(p_eq);
    ls_dbpt(p)->dest_as_exp = 2;
    if (realised_by_exp) db_ptr(p)->flags |= LS_FLAG_EXPANDER_PTERM;
    std::int32_t e0 = eq({{DB_VCC_ID}}), e1 = eq({{-p}});
    std::int32_t cell = prim(DBRT_MCELL, e0, e1);
    output(eq({{cell}}));
    ls_hash_all_pterms();
    PassTable pass(0);
    if (realised_by_exp) db_ptr(p)->flags |= LS_FLAG_EXPANDER_PTERM;
    int changes = ls_get_reduced_and_pterm();
    if (realised_by_exp) {
      EXPECT_EQ(changes, 0);
      EXPECT_EQ(ls_dbpt_factors(pterm_of(e0))[0], DB_VCC_ID);
      EXPECT_EQ(ls_dbpt(p)->dest_as_exp, 2);
      EXPECT_EQ(ls_dbpt_factors(pterm_of(e1))[0], -p);
    } else {
      EXPECT_EQ(changes, 1);
      // VCC XOR NOT P is GND XOR P.
      EXPECT_EQ(pterm_of(e0), ls_pterm_gnd_id);
      EXPECT_EQ(pterm_of(e1), p);
      EXPECT_EQ(ls_dbpt(p)->dest_as_exp, 1);
    }
  }
}

TEST_F(Process, TheSharedConstantEquationsAreNeverRewritten) {
  std::int32_t a = ls_test::make_input(), b = ls_test::make_input();
  std::int32_t p = pterm_of(eq({{a, b}}));
  std::int32_t e1 = eq({{-p}});
  std::int32_t cell = prim(DBRT_MCELL, ls_eq_gnd_id, e1);
  output(eq({{cell}}));
  run();
  // GND XOR NOT P became VCC XOR P through the other constant equation.
  EXPECT_EQ(ls_dbeq_pterms(ls_eq_gnd_id)[0], ls_pterm_gnd_id);
  EXPECT_EQ(ls_dbeq_pterms(ls_eq_vcc_id)[0], ls_pterm_vcc_id);
  EXPECT_EQ(ls_source(cell, 0), ls_eq_vcc_id);
  EXPECT_EQ(terms(ls_source(cell, 1)), (Terms{{a, b}}));
}

TEST_F(Process, FinalResultsFollowChainsAndStopAtLoops) {
  std::int32_t a = ls_test::make_input();
  // A product term whose only factor is the product term itself.
  std::int32_t self_eq = eq({{a}});
  std::int32_t self = pterm_of(self_eq);
  ls_dbpt_factors(self)[0] = self;
  // Two SOFT buffers that reduce to each other.
  std::int32_t s1 = prim(DBRT_SOFT, 0, 0), s2 = prim(DBRT_SOFT, 0, 0);
  ls_source(s1, 0) = eq({{s2}});
  ls_source(s1, 1) = eq({{DB_GND_ID}});
  ls_source(s2, 0) = eq({{s1}});
  ls_source(s2, 1) = eq({{DB_GND_ID}});
  output(eq({{a, s1}, {self}}));
  ls_hash_all_pterms();
  PassTable pass(2);
  EXPECT_EQ(ls_find_in_table(self, ls_ps_tab, 0)->final_id, DB_GND_ID);
  const ls_ps_entry* e1 = ls_find_in_table(s1, ls_ps_tab, 0);
  const ls_ps_entry* e2 = ls_find_in_table(s2, ls_ps_tab, 0);
  // One of the pair keeps itself, the other names it.
  const ls_ps_entry* keeper = e1->resolved ? e1 : e2;
  const ls_ps_entry* other = e1->resolved ? e2 : e1;
  EXPECT_TRUE(keeper->resolved != other->resolved);
  EXPECT_EQ(keeper->final_id, keeper->id);
  EXPECT_EQ(other->final_id, keeper->id);
  for (int k = 0; k < ls_num_ps_tab_entries; ++k) EXPECT_FALSE(ls_ps_tab[k].visited);
}

TEST_F(Process, FanInAllowsASoftWithinTheLimits) {
  // With the default allowance of 18: a two-input SOFT into a product term
  // of fan-in 20 passes while the two together stay within 27 or do not
  // grow past the product term's own inputs.
  std::vector<std::int32_t> in;
  for (int k = 0; k < 40; ++k) in.push_back(ls_test::make_input());
  auto build = [&](int pt_inputs, std::vector<std::int32_t> soft_inputs) {
    std::vector<std::int32_t> f(in.begin(), in.begin() + pt_inputs);
    std::int32_t soft = prim(DBRT_SOFT, eq({soft_inputs}), eq({{DB_GND_ID}}));
    f.push_back(soft);
    std::int32_t e = eq({f});
    output(e);
    return std::pair{pterm_of(e), soft};
  };
  auto [shared, soft_shared] = build(26, {in[0], in[1]});   // 27 inputs, none new
  auto [fresh, soft_fresh] = build(20, {in[30], in[31]});   // two new inputs: 22
  auto [wide, soft_wide] = build(26, {in[35], in[36]});     // 28 > 27
  ls_hash_all_pterms();
  PassTable pass(2);
  auto ok = [&](std::int32_t pt, std::int32_t soft) {
    const ls_ps_entry* u = ls_find_in_table(soft, ls_ps_tab, 0);
    return ls_fan_in_ok(pt, u, u->and_pterm);
  };
  EXPECT_EQ(ls_max_fan_in_allowed, 18);
  EXPECT_EQ(ok(shared, soft_shared), 1);
  EXPECT_EQ(ok(fresh, soft_fresh), 1);
  EXPECT_EQ(ok(wide, soft_wide), 0);
  // Substitutions that are not of a SOFT are never limited.
  ls_ps_entry plain{};
  EXPECT_EQ(ls_fan_in_ok(wide, &plain, in[37]), 1);
}

TEST_F(Process, SubstitutionTakesOneSoftPerProductTermAndPass) {
  std::int32_t a = ls_test::make_input(), b = ls_test::make_input(), x = ls_test::make_input(),
               y = ls_test::make_input(), c = ls_test::make_input();
  // s1 = b, s2 = x·y; a·s1·s2 takes b in the first pass and x·y in the next.
  std::int32_t s1 = prim(DBRT_SOFT, eq({{b}}), eq({{DB_GND_ID}}));
  std::int32_t s2 = prim(DBRT_SOFT, eq({{x, y}}), eq({{DB_GND_ID}}));
  // s3 inverts x·y; a·s3 takes NOT (x·y) as one expander factor.
  std::int32_t s3 = prim(DBRT_SOFT, eq({{DB_VCC_ID}}), eq({{c, y}}));
  std::int32_t e = eq({{a, s1, s2}});
  std::int32_t e3 = eq({{a, s3}});
  output(e);
  output(e3);
  ls_hash_all_pterms();
  Terms first;
  {
    PassTable pass(2);
    ls_sub_in_pterms();
    first = terms(e);
  }
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(std::count(first[0].begin(), first[0].end(), b), 1);
  EXPECT_EQ(std::count(first[0].begin(), first[0].end(), s2), 1) << "the second SOFT waits for the next pass";
  ls_process();
  EXPECT_EQ(terms(e), (Terms{{a, b, x, y}}));
  Terms inverted = terms(e3);
  ASSERT_EQ(inverted.size(), 1u);
  ASSERT_EQ(inverted[0].size(), 2u);
  EXPECT_EQ(inverted[0][0], a);
  std::int32_t expander = -inverted[0][1];
  ASSERT_EQ(ls_record_type(expander), DBRT_PTERM);
  EXPECT_EQ(std::vector<std::int32_t>(ls_dbpt_factors(expander), ls_dbpt_factors(expander) + 2),
            (std::vector<std::int32_t>{c, y}));
}

TEST_F(Process, AProductTermContainingItselfIsStuckAtGndOncePerPrimitive) {
  std::int32_t a = ls_test::make_input();
  std::int32_t e = eq({{a, a}});
  std::int32_t p = pterm_of(e);
  ls_dbpt_factors(p)[1] = p;  // a · (the term itself)
  std::int32_t reg = prim(DBRT_MCELL, e, eq({{DB_GND_ID}}));
  ls_pterm_owner_prim(p) = reg;
  output(eq({{reg}}));
  run();
  EXPECT_EQ(issued(LS_W_STUCK_AT_GND), 1);
  EXPECT_NE(db_ptr(reg)->flags & LS_FLAG_REDUCES_TO_GND, 0u);
  EXPECT_EQ(ls_source(reg, 0) != 0 ? terms(ls_source(reg, 0)) : Terms{}, (Terms{{DB_GND_ID}}));
}

TEST_F(Process, AFactorListKeepsTheProductTermsThatWouldTakeItPastItsBound) {
  // Four product terms of sixty inputs each, all factors of one product
  // term.  Distinct inputs: flattening all four would need 240 factors of
  // the 207 a list holds, so three are flattened and the fourth stays a
  // factor, without an error.  The same sixty inputs in each: they count
  // once and all four are flattened.
  struct Case {
    const char* what;
    bool shared;
    std::size_t want_inputs;
    bool last_kept;
  };
  const Case cases[] = {
      {"distinct inputs", false, 180, true},
      {"shared inputs", true, 60, false},
  };
  for (const Case& c : cases) {
    ls_test::reported().clear();
    std::vector<std::int32_t> big, inputs;
    for (int k = 0; k < 4; ++k) {
      std::vector<std::int32_t> f;
      for (int i = 0; i < 60; ++i) f.push_back(c.shared && k > 0 ? inputs[i] : ls_test::make_input());
      if (k == 0) inputs = f;
      big.push_back(pterm_of(eq({f})));
    }
    std::int32_t e = eq({big});
    std::int32_t p = pterm_of(e);
    output(e);
    ls_hash_all_pterms();
    PassTable pass(2);
    EXPECT_EQ(ls_sub_in_pterms(), 0) << c.what << ": the rebuilt term moves to a record of its own";
    EXPECT_EQ(ls_test::count_reported(LS_F_SYMBOLS_FULL), 0) << c.what;
    std::int32_t r = ls_find_in_table(p, ls_ps_tab, 0)->new_pterm;
    ASSERT_GT(r, 1) << c.what;
    std::vector<std::int32_t> got;
    for (const std::int32_t* f = ls_dbpt_factors(r); *f != 0; ++f) got.push_back(*f);
    std::size_t kept = static_cast<std::size_t>(std::count(got.begin(), got.end(), big[3]));
    EXPECT_EQ(kept, c.last_kept ? 1u : 0u) << c.what;
    EXPECT_EQ(got.size(), c.want_inputs + kept) << c.what;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(std::count(got.begin(), got.end(), big[k]), 0) << c.what;
  }
}

TEST_F(Process, EquationsAreRebuiltAndPullInASoftWhereTheirBudgetAllows) {
  std::int32_t a = ls_test::make_input(), b = ls_test::make_input(), c = ls_test::make_input(),
               d = ls_test::make_input();
  // s = c + d (two product terms): a·s with one term of slack stays, with
  // two it becomes a·c + a·d.  The one that stays reads s as the expander
  // of !c·!d, its complement, which the last step puts in its place.
  std::int32_t s = prim(DBRT_SOFT, eq({{c}, {d}}), eq({{DB_GND_ID}}));
  std::int32_t tight = eq({{a, s}, {b}}, 2);
  std::int32_t room = eq({{a, s}, {b}}, 4);
  output(tight);
  output(room);
  run();
  Terms kept = terms(tight);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1], std::vector<std::int32_t>{b});
  ASSERT_EQ(kept[0].size(), 2u);
  EXPECT_EQ(kept[0][0], a);
  ASSERT_LT(kept[0][1], 0);
  const std::int32_t x = -kept[0][1];
  EXPECT_EQ(std::vector<std::int32_t>(ls_dbpt_factors(x), ls_dbpt_factors(x) + ls_dbpt(x)->count - 1),
            (std::vector<std::int32_t>{-c, -d}));
  Terms pulled = terms(room);
  std::sort(pulled.begin(), pulled.end());
  EXPECT_EQ(pulled, (Terms{{a, c}, {a, d}, {b}}));
}

TEST_F(Process, ARebuiltEquationReadingMoreSignalsThanAnExpressionHoldsKeepsItsTerms) {
  // x1..xn absorbs x1..xn·z; y1..yn beside them: 2n + 1 signals.  An
  // expression holds 206 (its factor table less VCC, GND and the last
  // entry), so n = 100 is rebuilt and loses the absorbed term, and n = 103
  // keeps its three terms, with no "too complex" refusal: the terms are
  // its logic.  A term rewritten by the pass asks for the rebuild.
  const struct {
    int n;
    bool rebuilt;
  } kCases[] = {{100, true}, {103, false}};
  for (const auto& c : kCases) {
    ls_test::reported().clear();
    std::vector<std::int32_t> x, y;
    for (int i = 0; i < c.n; ++i) x.push_back(ls_test::make_input());
    for (int i = 0; i < c.n; ++i) y.push_back(ls_test::make_input());
    std::vector<std::int32_t> xz = x;
    xz.push_back(ls_test::make_input());
    std::int32_t e = eq({x, xz, y}, 5);
    output(e);
    ls_hash_all_pterms();
    Terms before = terms(e);
    const int changed = reprocess_rewritten(e);
    EXPECT_EQ(ls_test::count_reported(LS_F_TOO_COMPLEX), 0) << c.n;
    Terms after = terms(e), expect = c.rebuilt ? Terms{before[0], before[2]} : before;
    std::sort(after.begin(), after.end());
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(after, expect) << c.n;
    EXPECT_EQ(changed, c.rebuilt ? 1 : 0) << c.n;
  }
}

TEST_F(Process, ARebuiltEquationLosesItsTermsStuckAtGnd) {
  // x1..xn, y1..yn and a term that substitution found stuck at GND: 2n
  // signals.  Rebuilt as an expression (n = 100) or kept as it is (n =
  // 104, more than the 206 an expression holds), the sum loses the GND
  // term, which adds nothing to it and is no product of signals the
  // partitioner reads.
  for (int n : {100, 104}) {
    std::vector<std::int32_t> x, y;
    for (int i = 0; i < n; ++i) x.push_back(ls_test::make_input());
    for (int i = 0; i < n; ++i) y.push_back(ls_test::make_input());
    std::int32_t e = eq({x, {DB_GND_ID}, y}, 5);
    output(e);
    ls_hash_all_pterms();
    Terms before = terms(e);
    const int changed = reprocess_rewritten(e);
    Terms after = terms(e), expect = {before[0], before[2]};
    std::sort(after.begin(), after.end());
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(after, expect) << n;
    EXPECT_EQ(changed, 1) << n;
  }
}

TEST_F(Process, QuietDesignsEndAfterTwoPassesAndChangesAddPasses) {
  std::int32_t a = ls_test::make_input(), b = ls_test::make_input();
  output(eq({{a, b}}));
  run();
  EXPECT_EQ(ls_process_passes, 2);
  std::int32_t s = prim(DBRT_SOFT, eq({{b}}), eq({{DB_GND_ID}}));
  output(eq({{a, s}}));
  ls_process();
  EXPECT_EQ(ls_process_passes, 3);
}

TEST_F(Process, ThePassLoopEndsAfterItsHundredAndFirstPass) {
  // A product term of 130 SOFTs, each the product of two of its own
  // inputs: it takes one SOFT a pass and is never quiet, so only the pass
  // limit ends the loop, with the last 29 SOFTs still in place.
  std::vector<std::int32_t> f;
  for (int k = 0; k < 10; ++k) f.push_back(ls_test::make_input());
  const std::vector<std::int32_t> in = f;
  for (int k = 0; k < 130; ++k)
    f.push_back(prim(DBRT_SOFT, eq({{in[k % 10], in[(k + 3) % 10]}}), eq({{DB_GND_ID}})));
  std::int32_t e = eq({f});
  output(e);
  run();
  EXPECT_EQ(ls_process_passes, 101);
  Terms left = terms(e);
  ASSERT_EQ(left.size(), 1u);
  int softs = 0;
  for (std::int32_t x : left[0]) softs += ls_record_type(x) == DBRT_SOFT;
  EXPECT_EQ(softs, 29);
}

TEST_F(Process, ADesignTooLargeForThePassTableIsLeftWithAWarning) {
  std::vector<std::int32_t> f;
  for (int k = 0; k < 4400; ++k) f.push_back(ls_test::make_input());
  std::int32_t b = ls_test::make_input();
  std::int32_t s = prim(DBRT_SOFT, eq({{b}}), eq({{DB_GND_ID}}));
  std::int32_t e = eq({{f[0], s}});
  output(e);
  run();
  EXPECT_EQ(issued(LS_W_PROCESSING_SKIPPED), 1);
  EXPECT_EQ(ls_process_passes, 0);
  EXPECT_EQ(terms(e), (Terms{{f[0], s}}));
}

// --- Whole designs, checked by the oracle --------------------------------------------------------

// A design of SOFT buffers of every shape, a register and expander-sized
// logic; built twice, so that one copy keeps the source logic.
struct BuiltDesign {
  std::vector<std::int32_t> in, outs, sources;
  std::int32_t reg = 0, reg_d = 0;
};

BuiltDesign build_design() {
  BuiltDesign d;
  for (int k = 0; k < 9; ++k) d.in.push_back(ls_test::make_input());
  const auto& in = d.in;
  auto g = [](int type, std::vector<std::int32_t> s) { return make_gate(type, s); };
  std::int32_t s1 = g(DBRT_SOFT, {g(DBRT_AND2, {in[0], in[1]}), 0});
  std::int32_t s2 = g(DBRT_SOFT, {g(DBRT_NOR2, {in[2], in[3]}), 0});
  std::int32_t s3 = g(DBRT_SOFT, {g(DBRT_OR3, {in[4], in[5], s1}), 0});
  std::int32_t s4 = g(DBRT_SOFT, {g(DBRT_XOR, {s2, in[6]}), 0});
  d.reg_d = g(DBRT_AND3, {s3, s4, in[7]});
  d.reg = g(DBRT_DFFE, {d.reg_d, 0, in[8]});
  std::int32_t wide = g(DBRT_OR8, {g(DBRT_AND2, {in[0], in[1]}), g(DBRT_AND2, {in[2], in[3]}),
                                  g(DBRT_AND2, {in[4], in[5]}), g(DBRT_AND2, {in[6], in[7]}),
                                  g(DBRT_AND2, {in[0], s2}), g(DBRT_AND2, {in[1], s4}), g(DBRT_AND2, {-d.reg, in[2]}),
                                  g(DBRT_AND2, {s3, in[3]})});
  for (std::int32_t s : {s1, s3, s4, d.reg, wide, g(DBRT_NAND2, {s3, d.reg})}) {
    d.outs.push_back(g(DBRT_OUTPUT, {s}));
    d.sources.push_back(s);
  }
  return d;
}

class ProcessDesign : public ls_test::Run {
 protected:
  // Compares a function of the synthesized copy with one of the source
  // copy, their inputs and registers taking the same values.
  void expect_equal(const char* what, const BuiltDesign& done, const BuiltDesign& source,
                    const std::function<bool(ls_oracle::Evaluator&)>& now,
                    const std::function<bool(ls_oracle::Evaluator&)>& wanted) {
    std::vector<std::int32_t> cut = done.in, source_cut = source.in;
    cut.push_back(done.reg);
    source_cut.push_back(source.reg);
    ls_oracle::Evaluator ev(cut), src(source_cut);
    auto in_source = [&](ls_oracle::Evaluator& e) {
      for (std::size_t k = 0; k < cut.size(); ++k) src.set_input(k, e.value(cut[k]));
      return wanted(src);
    };
    auto diff = ls_oracle::find_difference(ev, now, in_source);
    EXPECT_FALSE(diff.has_value()) << what << " differs at " << *diff;
    EXPECT_TRUE(ev.errors().empty()) << what << ": " << ev.errors().front();
    EXPECT_TRUE(src.errors().empty()) << what << ": " << src.errors().front();
  }
  static bool pair(ls_oracle::Evaluator& v, std::int32_t id) {
    std::int32_t s0 = ls_source(id, 0), s1 = ls_source(id, 1);
    return (s0 != 0 && v.value(s0)) != (s1 != 0 && v.value(s1));
  }
  void check(bool process) {
    BuiltDesign done = build_design();
    BuiltDesign source = build_design();
    // The source copy is reached by nothing the synthesis walks.
    for (std::int32_t o : source.outs) db_change_type(o, DBRT_WIRE);
    begin();
    ls_calc_all_equations();
    EXPECT_TRUE(ls_test::reported().empty()) << std::hex << ls_test::reported().front().id;
    if (process) {
      ls_process();
      EXPECT_GE(ls_process_passes, 2);
    }
    for (std::size_t k = 0; k < done.outs.size(); ++k)
      expect_equal("output", done, source, [&](auto& ev) { return pair(ev, done.outs[k]); },
                   [&](auto& ev) { return ev.value(source.sources[k]); });
    expect_equal("register", done, source, [&](auto& ev) { return pair(ev, done.reg); },
                 [&](auto& ev) { return ev.value(source.reg_d); });
  }
};

TEST_F(ProcessDesign, CalculationKeepsEveryOutputsLogic) { check(false); }

TEST_F(ProcessDesign, ProcessingKeepsEveryOutputsLogic) { check(true); }

}  // namespace
