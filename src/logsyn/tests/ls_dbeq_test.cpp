// Database equations: shared product terms and expanders, source ids,
// simple sources, equation types on devices with the budget-sharing flags,
// the cost word of a fit and its ties, the state-machine entry points and
// the path marks to states.

#include "logsyn/ls_msg_ids.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_gate;
using ls_test::make_input;
using ls_test::push_sop;
using Terms = std::vector<std::vector<std::int32_t>>;

class DbEq : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    begin();
    fresh_equation();
    a = make_input(), b = make_input(), c = make_input();
  }
  const std::int32_t* factors(std::int32_t pterm) { return db_tail<std::int32_t>(db_rec<db_pterm>(pterm)); }
  // Sets slot `slot` of the device to budget, mask and direct-feed mask.
  void set_slot(int slot, int budget, int mask, int direct) {
    ls_ddf.lc_ports[slot].w[0] = static_cast<std::int16_t>(budget);
    ls_ddf.lc_ports[slot].w[4] = static_cast<std::int16_t>(mask);
    ls_ddf.lc_ports[slot].w[5] = static_cast<std::int16_t>(direct);
  }
  std::int32_t a = 0, b = 0, c = 0;
};

TEST_F(DbEq, AProductTermIsStoredOnce) {
  ls_expr* e = push_sop({{a, -c}});
  std::int32_t first = ls_add_pterm(e->first, nullptr);
  int records = db_record_count(DBRT_PTERM);
  EXPECT_EQ(ls_add_pterm(e->first, nullptr), first);
  EXPECT_EQ(db_record_count(DBRT_PTERM), records);
  EXPECT_EQ(db_rec<db_pterm>(first)->count, 3);
  EXPECT_EQ(factors(first)[0], a);
  EXPECT_EQ(factors(first)[1], -c);
  EXPECT_EQ(factors(first)[2], 0);
}

TEST_F(DbEq, AnExpanderFactorStoresTheExpandersTermAndCountsItsUses) {
  ls_expr* expanders = push_sop({{b, c}});
  ls_expr* e = push_sop({{a}});
  int x = ls_add_expander(expanders, expanders->first);
  ASSERT_EQ(x, -ls_eq->nfactors);
  ls_add_fac_2_pt(x, e->first);
  std::int32_t id = ls_add_equation(e, expanders, LS_EQ_PRIVATE, a, 0, a);
  std::int32_t term = db_tail<std::int32_t>(db_rec<db_db_equation>(id))[0];
  std::int32_t expander = -factors(term)[1];
  ASSERT_GT(expander, 0);
  EXPECT_EQ(db_ptr(expander)->type, DBRT_PTERM);
  EXPECT_EQ(db_rec<db_pterm>(expander)->dest_as_exp, 1);
  // The oracle reads the negated PTERM factor as the expander's complement.
  ls_oracle::Evaluator ev({a, b, c});
  auto diff = ls_oracle::find_difference(
      ev, [&](ls_oracle::Evaluator& v) { return v.value(id); },
      [&](ls_oracle::Evaluator& v) { return v.expr(e, expanders); });
  EXPECT_FALSE(diff.has_value());
}

TEST_F(DbEq, SourceIdsOfEquations) {
  std::int32_t eq = ls_create_equation(0, 3, a, 0, 0);
  EXPECT_EQ(ls_check_source(-1), -1);
  EXPECT_EQ(ls_check_source(-a), a);
  EXPECT_EQ(ls_check_source(5), 5);
  EXPECT_EQ(ls_check_source(eq), a);
}

TEST_F(DbEq, SimpleSourcesFollowBuffersAndInverters) {
  std::int32_t pin = make_input();
  std::int32_t nn = make_gate(DBRT_NOT, {make_gate(DBRT_NOT, {pin})});
  int global = 0;
  EXPECT_EQ(ls_get_simple_source(nn, &global), pin);
  EXPECT_EQ(global, 0);
  std::int32_t ng = make_gate(DBRT_NOT, {make_gate(DBRT_GLOBAL, {pin})});
  EXPECT_EQ(ls_get_simple_source(ng, &global), -pin);
  EXPECT_EQ(global, 1);
  EXPECT_EQ(ls_get_simple_source(make_gate(DBRT_WIRE, {make_gate(DBRT_AND2, {a, b})}), &global), 0);
  // A soft buffer whose pair of equations is an XOR with VCC inverts.
  std::int32_t soft = make_gate(DBRT_SOFT, {ls_test::make_db_equation({{pin}}), ls_eq_vcc_id});
  EXPECT_EQ(ls_get_simple_source(soft, &global), -pin);
}

TEST_F(DbEq, OtherInputsTakeTermsFromTheFirstBudget) {
  set_slot(0, 5, 1, 0x20);
  set_slot(1, 1, 1, 0x08);
  set_slot(2, 1, 1, 0x60);
  set_slot(5, 1, 1, 0x60);
  std::int32_t clk = ls_test::make_db_equation({{a, b}});
  std::int32_t ena = ls_test::make_db_equation({{a}, {c}});
  std::int32_t reg = make_gate(DBRT_DFFE, {0, 0, clk, 0, 0, ena});
  ls_ddf.hdr.flags = 0x200;
  EXPECT_EQ(ls_get_equ_type(reg, 0, 1), 0x1C00 + 3);
  EXPECT_EQ(ls_get_equ_type(reg, 0, 0), 0x1A00 + 1);
  ls_ddf.hdr.flags = 0x200 | 0x1000;
  EXPECT_EQ(ls_get_equ_type(reg, 0, 1) & 0xFF, 4);
  ls_ddf.hdr.flags = 0;
  EXPECT_EQ(ls_get_equ_type(reg, 0, 1), 0x0C00 + 5);
  EXPECT_EQ(ls_get_equ_type(reg, 2, 1), 1);  // another input: its own budget
  EXPECT_EQ(ls_get_equ_type(reg, 2, 0), 0);
  set_slot(4, 0, 1, 0);
  EXPECT_EQ(ls_get_equ_type(reg, 4, 1), LS_EQ_PRIVATE);  // a budget other than 1 is private
}

TEST_F(DbEq, AnExhaustedFirstBudgetBorrowsTheSecondOnlyWithAnAlternativeMask) {
  set_slot(0, 1, 1, 0x20);
  set_slot(1, 1, 1, 0x08);
  set_slot(2, 1, 1, 0x60);
  set_slot(3, 1, 1, 0x60);
  std::int32_t reg = make_gate(DBRT_DFFE, {0, 0, ls_test::make_db_equation({{a, b}}),
                                           ls_test::make_db_equation({{a, c}})});
  ls_ddf.hdr.flags = 0x200;
  EXPECT_EQ(ls_get_equ_type(reg, 0, 1) & 0xFF, 0);  // 1 - 2 + 1
  EXPECT_EQ(ls_eq_pterm_mask2, 0x08);
  EXPECT_EQ(ls_test::count_reported(LS_I_TERM_COUNT), 1);
  ls_test::reported().clear();
  set_slot(0, 3, 1, 0x20);
  EXPECT_EQ(ls_get_equ_type(reg, 0, 1) & 0xFF, 1);
  EXPECT_EQ(ls_test::count_reported(LS_I_TERM_COUNT), 0);
  ls_ddf.hdr.flags = 0;
}

TEST_F(DbEq, TheCostWordAndItsTies) {
  ls_eq_pterm_mask1 = ls_eq_pterm_mask2 = 1;
  ls_eq_rec* eq = ls_eq;
  ls_expr* e1 = push_sop({{a}});
  ls_dup_expr(&eq->cur_expr1, e1);
  ls_make_1_fac_expr(&eq->cur_expr2, -1);
  EXPECT_EQ(ls_keep_best_fit(5, 1), 1);  // one term, no expander: final
  EXPECT_EQ(eq->best_cost, 1);
  EXPECT_EQ(eq->fit_done, 1);

  ls_clear_best_fit(0);
  ls_expr* e2 = push_sop({{a, b}, {-a, c}});
  ls_dup_expr(&eq->cur_expr1, e2);
  ls_dup_expr(&eq->cur_expr2, e2);
  EXPECT_EQ(ls_keep_best_fit(5, 1), 0);
  EXPECT_EQ(eq->best_cost, 0x0202);
  // An equal cost leaves the earlier fit; its expressions stay the best.
  ls_pterm* kept = eq->best_expr1.first;
  ls_dup_expr(&eq->cur_expr1, e2);
  ls_dup_expr(&eq->cur_expr2, e2);
  ls_keep_best_fit(5, 1);
  EXPECT_EQ(eq->best_expr1.first, kept);
  // More expanders than the best fit: discarded before its cost is computed.
  ls_dup_expr(&eq->cur_expr1, e1);
  ls_dup_expr(&eq->cur_exp1, e1);
  ls_make_1_fac_expr(&eq->cur_expr2, -1);
  ls_keep_best_fit(5, 1);
  EXPECT_EQ(eq->cur_expr1.count, 0);
  EXPECT_EQ(eq->best_cost, 0x0202);
}

TEST_F(DbEq, TheSumOfProductsOfAConstantNeedsNoExpansion) {
  ls_expr* e = ls_gen_sop_expr(1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ls_test::terms_of(e), (Terms{{1}}));
  ls_destroy_sop_expr(e);
  EXPECT_EQ(ls_eq->arg_depth, 0);
}

TEST_F(DbEq, TheSumOfProductsOfASignalIsItsMinimisedLogic) {
  std::int32_t gate = make_gate(DBRT_OR2, {make_gate(DBRT_AND2, {a, b}), make_gate(DBRT_AND2, {a, -b})});
  ls_expr* e = ls_gen_sop_expr(gate);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ls_test::terms_of(e), (Terms{{a}}));
  ls_destroy_sop_expr(e);
  EXPECT_EQ(ls_eq->arg_depth, 0);
  EXPECT_EQ(ls_test::count_reported(LS_F_CANT_SYNTHESIZE), 0);
}

TEST_F(DbEq, ARegisterEquationIsFittedAndAToggleBecomesAD) {
  std::int32_t t = make_gate(DBRT_TFFE, {0, 0, 0, 0, 0, 0});
  ls_expr data{}, second{};
  ls_expr* e = push_sop({{a, b}, {c}});
  ls_move_expr(&data, e);
  ls_pop_arg();
  ls_make_1_fac_expr(&second, -1);
  ls_eq_rec* fit = ls_synthesize_equation(&data, &second, t, 0);
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(db_ptr(t)->type, DBRT_DFFE);
  // The fitted data input is (a.b + c) XOR Q.
  ls_oracle::Evaluator ev({a, b, c, t});
  auto diff = ls_oracle::find_difference(
      ev,
      [&](ls_oracle::Evaluator& v) { return v.fit(&fit->best_expr1, &fit->best_exp1, &fit->best_expr2, &fit->best_exp2); },
      [&](ls_oracle::Evaluator& v) { return ((v.value(a) && v.value(b)) || v.value(c)) != v.value(t); });
  EXPECT_FALSE(diff.has_value());
  EXPECT_EQ(ls_eq->arg_depth, 0);
  ls_free_synthesized_equation(fit);
  EXPECT_EQ(fit->best_found, 0);
}

// On a part whose cells have no product terms for the XOR's second input
// (Barrow), a register equation given as a pair is fitted as one sum, the
// pair's XOR, with the second input at GND: the state-machine processor
// gives its next-state equations so, with the constant 0 or 1 second.
class DbEqNoSecondTerms : public ls_test::Run {
 protected:
  DbEqNoSecondTerms() : Run(ls_test::kBarrow) {}
  void SetUp() override {
    Run::SetUp();
    begin();
    fresh_equation();
    a = make_input(), b = make_input(), c = make_input();
  }
  std::int32_t a = 0, b = 0, c = 0;
};

TEST_F(DbEqNoSecondTerms, ARegisterEquationGivenAsAPairIsFittedAsOneSum) {
  ASSERT_EQ(ls_get_equ_type(make_gate(DBRT_DFFE, {0, 0, 0, 0, 0, 0}), 0, 0) & 0xFF, 0);
  struct Case {
    const char* what;
    int type;
    std::int32_t second;  // the constant of the second expression
  };
  for (const Case& k : {Case{"D, the on-set", DBRT_DFFE, -1}, Case{"D, the off-set inverted", DBRT_DFFE, 1},
                        Case{"T, the toggles", DBRT_TFFE, -1}, Case{"T, the holds inverted", DBRT_TFFE, 1}}) {
    SCOPED_TRACE(k.what);
    fresh_equation();
    std::int32_t reg = make_gate(k.type, {0, 0, 0, 0, 0, 0});
    ls_expr data{}, second{};
    ls_expr* e = push_sop({{a, b}, {-a, c}});
    ls_move_expr(&data, e);
    ls_pop_arg();
    ls_make_1_fac_expr(&second, k.second);
    ls_eq_rec* fit = ls_synthesize_equation(&data, &second, reg, 0);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(db_ptr(reg)->type, DBRT_DFFE);
    EXPECT_EQ(ls_eq->arg_depth, 0);
    ls_oracle::Evaluator ev({a, b, c, reg});
    auto diff = ls_oracle::find_difference(
        ev,
        [&](ls_oracle::Evaluator& v) { return v.fit(&fit->best_expr1, &fit->best_exp1, &fit->best_expr2, &fit->best_exp2); },
        [&](ls_oracle::Evaluator& v) {
          bool d = ((v.value(a) && v.value(b)) || (!v.value(a) && v.value(c))) != (k.second == 1);
          return k.type == DBRT_TFFE ? d != v.value(reg) : d;
        });
    EXPECT_FALSE(diff.has_value()) << *diff;
    // Nothing is left for the second input.
    EXPECT_LE(fit->best_expr2.count, 1);
    ls_free_synthesized_equation(fit);
    ls_free_expr(&second);
  }
  EXPECT_EQ(ls_test::count_reported(LS_F_CANT_SYNTHESIZE), 0);
}

TEST_F(DbEq, PathsToStatesAreMarkedAndOnlyPositiveResultsRemembered) {
  std::int32_t m = ls_test::make_machine();
  std::int32_t s = ls_test::make_state(m);
  std::int32_t reads_state = make_gate(DBRT_AND2, {a, s});
  std::int32_t reads_nothing = make_gate(DBRT_OR2, {b, c});
  std::int32_t top = make_gate(DBRT_XOR, {reads_nothing, reads_state});
  EXPECT_EQ(ls_mark_paths_to_states(top), 1);
  EXPECT_NE(db_ptr(top)->flags & LS_FLAG_READS_STATE, 0u);
  EXPECT_NE(db_ptr(reads_state)->flags & LS_FLAG_READS_STATE, 0u);
  EXPECT_EQ(db_ptr(reads_nothing)->flags & (LS_FLAG_READS_STATE | LS_FLAG_ON_PATH), 0u);
  EXPECT_EQ(ls_mark_paths_to_states(reads_nothing), 0);
  // A loop through gates ends without a result.
  std::int32_t loop = make_gate(DBRT_AND2, {a, 0});
  *db_source(db_ptr(loop), 1) = make_gate(DBRT_OR2, {loop, b});
  EXPECT_EQ(ls_mark_paths_to_states(loop), 0);
  EXPECT_EQ(db_ptr(loop)->flags & LS_FLAG_ON_PATH, 0u);
}

}  // namespace
