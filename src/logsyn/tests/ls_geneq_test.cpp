// Equation generation: shared equations, the SOFT strategy of a register
// fed by a SOFT, no fit without automatic SOFT buffers, a fit with them
// checked by the oracle, and the primitive after its data pair is
// generated.

#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_gate;

// Fixture with twelve inputs, a begun run and a fresh equation. Tests build a primitive, generate
// equations for it and then read them back from the primitive's own sources, where the generation
// stores its results.
class GenEq : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    for (auto& id : in) id = ls_test::make_input();
    begin();
    fresh_equation();
    // This setting is a global that outlives the test, so its value is kept here and put back in
    // TearDown.
    saved_auto_ = ls_can_do_auto_soft_insert;
  }
  void TearDown() override {
    ls_can_do_auto_soft_insert = saved_auto_;
    Run::TearDown();
  }
  // Generates the data pair of p as equation calculation does.
  void gen_pair(std::int32_t p) {
    // Sources 0 and 1 hold the wanted logic before the call and the generated equations after it;
    // the cell's data signal is the XOR of the two.
    ls_gen_equations(p, 0, ls_get_equ_type(p, 0, 1), ls_source(p, 0), 1, ls_get_equ_type(p, 0, 0), ls_source(p, 1));
  }
  // The factors of a one-term equation.
  std::vector<std::int32_t> single_term(std::int32_t eq) {
    const db_db_equation* e = db_rec<db_db_equation>(eq);
    // The count is one more than the number of terms, so 2 means a single term. Other equations
    // give an empty list, which makes the comparison in the test fail.
    if (e->count != 2) return {};
    // The tail of the equation lists term record ids; the tail of a term lists signed factor ids
    // ended by 0.
    const std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(db_tail<std::int32_t>(e)[0]));
    std::vector<std::int32_t> out;
    while (*f != 0) out.push_back(*f++);
    return out;
  }
  // A chain of XOR gates over the first n inputs.
  std::int32_t parity(int n) {
    // Parity is the worst case for sums of products: over n inputs it needs 2^(n-1) terms, so 256
    // for nine inputs.
    std::int32_t g = in[0];
    for (int k = 1; k < n; ++k) g = make_gate(DBRT_XOR, {g, in[static_cast<std::size_t>(k)]});
    return g;
  }
  std::array<std::int32_t, 12> in{};
  int saved_auto_ = 0;
};

TEST_F(GenEq, AnEquationThatExistsIsShared) {
  std::int32_t p = make_gate(DBRT_DFFE, {in[0], 0, in[1], 0, 0, 0});
  std::int32_t t1 = ls_get_equ_type(p, 2, 1), t0 = ls_get_equ_type(p, 2, 0);
  ls_gen_equations(p, 2, t1, in[1], 0, t0, 0);
  std::int32_t first = ls_source(p, 2);
  ASSERT_EQ(db_ptr(first)->type, DBRT_DB_EQUATION);
  int equations = db_record_count(DBRT_DB_EQUATION);
  // The same request again must find the existing equation: the source keeps its id and the number
  // of equation records does not grow.
  ls_gen_equations(p, 2, t1, in[1], 0, t0, 0);
  EXPECT_EQ(ls_source(p, 2), first);
  EXPECT_EQ(db_record_count(DBRT_DB_EQUATION), equations);
}

TEST_F(GenEq, ARegisterFedByASoftKeepsItUnlessItsLogicIsOneSignal) {
  // The AND of two inputs stays behind its SOFT, so the register's equation is the SOFT itself.
  // The other SOFT only inverts in[2], so that register reads -in[2] directly.
  std::int32_t wide = make_gate(DBRT_SOFT, {make_gate(DBRT_AND2, {in[0], in[1]}), 0});
  std::int32_t narrow = make_gate(DBRT_SOFT, {make_gate(DBRT_NOT, {in[2]}), 0});
  std::int32_t p = make_gate(DBRT_DFFE, {wide, 0, 0, 0, 0, 0});
  std::int32_t r = make_gate(DBRT_DFFE, {narrow, 0, 0, 0, 0, 0});
  gen_pair(p);
  gen_pair(r);
  EXPECT_EQ(single_term(ls_source(p, 0)), (std::vector<std::int32_t>{wide}));
  EXPECT_EQ(single_term(ls_source(r, 0)), (std::vector<std::int32_t>{-in[2]}));
}

TEST_F(GenEq, LogicTooLargeForTheCellIsFittedOnlyWithAutomaticSofts) {
  std::int32_t wide = parity(9);
  std::int32_t out = make_gate(DBRT_OUTPUT, {wide});
  ls_can_do_auto_soft_insert = 0;
  gen_pair(out);
  EXPECT_EQ(ls_test::count_reported(LS_F_CANT_SYNTHESIZE), 1);
  EXPECT_EQ(ls_source(out, 0), ls_eq_gnd_id);
  EXPECT_EQ(ls_source(out, 1), ls_eq_gnd_id);
  ls_test::reported().clear();
  ls_can_do_auto_soft_insert = 1;
  // The failed attempt left ground in both sources, so the logic is put back before the second
  // attempt.
  ls_source(out, 0) = wide;
  ls_source(out, 1) = 0;
  gen_pair(out);
  EXPECT_EQ(ls_test::count_reported(LS_F_CANT_SYNTHESIZE), 0);
  std::int32_t e0 = ls_source(out, 0), e1 = ls_source(out, 1);
  ASSERT_EQ(db_ptr(e0)->type, DBRT_DB_EQUATION);
  // The low byte of eq_type is the term budget of this input, and the count includes one entry
  // beyond the terms.
  EXPECT_LE(db_rec<db_db_equation>(e0)->count - 1, db_rec<db_db_equation>(e0)->eq_type & 0xFF);
  ls_oracle::Evaluator ev({in.begin(), in.end()});
  auto diff = ls_oracle::find_difference(
      ev, [&](ls_oracle::Evaluator& v) { return v.value(e0) != v.value(e1); },
      [&](ls_oracle::Evaluator& v) { return v.value(wide); });
  EXPECT_FALSE(diff.has_value()) << *diff;
  EXPECT_TRUE(ev.errors().empty());
}

TEST_F(GenEq, TheDataPairSettlesThePrimitive) {
  std::int32_t tff = make_gate(DBRT_TFFE, {in[0], 0, 0, 0, 0, 0});
  gen_pair(tff);
  EXPECT_EQ(db_ptr(tff)->type, DBRT_DFFE);
  ls_ddf.hdr.flags |= 0x2000;
  std::int32_t latch = make_gate(DBRT_LATCH, {in[0], 0, ls_test::make_db_equation({{in[1]}})});
  gen_pair(latch);
  EXPECT_EQ(db_ptr(latch)->type, DBRT_MCELL);
  // The flag is global and set only around this one generation, which must move the enable into
  // the data logic and leave VCC in source 5.
  ls_force_clk_ena_synthesis = 1;
  std::int32_t enabled = make_gate(DBRT_DFFE, {in[0], 0, 0, 0, 0, ls_test::make_db_equation({{in[2]}})});
  gen_pair(enabled);
  ls_force_clk_ena_synthesis = 0;
  EXPECT_EQ(ls_source(enabled, 5), ls_eq_vcc_id);
  // Next state: (D AND ENA) OR (Q AND NOT ENA).
  ls_oracle::Evaluator ev({in[0], in[2], enabled});
  // The register's own output is one of the evaluator's inputs because the next state depends on
  // it: with the enable at 0, the pair must return the present value.
  std::int32_t e0 = ls_source(enabled, 0), e1 = ls_source(enabled, 1);
  auto diff = ls_oracle::find_difference(
      ev, [&](ls_oracle::Evaluator& v) { return v.value(e0) != v.value(e1); },
      [&](ls_oracle::Evaluator& v) { return v.value(in[2]) ? v.value(in[0]) : v.value(enabled); });
  EXPECT_FALSE(diff.has_value());
}

}  // namespace
