// State registers and next-state equations: the registers made for the
// bits that need them, the one-hot OR chains, the product terms of the
// realisations, the state product terms and the codes written back.

#include <algorithm>

#include "smp_testenv.h"

namespace {

using smp_test::list_elements;
using smp_test::Machine;

class Registers : public smp_test::Run {
 protected:
  // Run::SetUp comes first because it sets up the fresh database in which the three inputs are
  // then made.
  void SetUp() override {
    Run::SetUp();
    x = ls_test::make_input(), clk = ls_test::make_input(), rst = ls_test::make_input();
  }
  // Reads the signed literals stored behind the pterm record up to the terminating 0. A negative
  // id stands for the complement, and a lone 1 is the term that always holds.
  std::vector<std::int32_t> factors(std::int32_t pterm) {
    std::vector<std::int32_t> out;
    for (const std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(pterm)); *f != 0; ++f) out.push_back(*f);
    return out;
  }
  // The id must be positive, so a caller holding a complemented source negates it first. On a
  // register the tests below read slot 0 as data, 1 as the second data input, 2 as clock, 3 as
  // reset and 4 as preset.
  std::int32_t source(std::int32_t id, int k) { return *db_source(db_ptr(id), k); }
  std::int32_t x = 0, clk = 0, rst = 0;
};

TEST_F(Registers, AOneStateMachineNeedsNoRegisterButAUserBitKeepsOne) {
  Machine m(clk, rst);
  std::int32_t only = m.state();
  m.go(only, only);
  m.finish();
  begin();
  smp_process_state_machines(0, 0);
  EXPECT_EQ(factors(db_rec<db_state>(only)->pterm_id), (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(list_elements(db_rec<db_machine>(m.id)->machine_bits).empty());
  // list_elements gives an empty vector for id 0 as well as for a list holding just its
  // terminator, so either form passes.
  EXPECT_TRUE(list_elements(db_rec<db_state>(only)->state_value).empty());
  EXPECT_EQ(db_record_count(DBRT_DFFE), 0);

  std::int32_t user = db_malloc_record(DBRT_STATE_BIT, 96);
  Machine u(clk, rst);
  std::int32_t alone = u.state();
  u.go(alone, alone);
  u.declare_bits({user});
  u.finish();
  smp_process_state_machines(0, 0);
  // The declared STATE_BIT record itself turns into the register, so its id stays valid for
  // whatever refers to it.
  EXPECT_EQ(db_ptr(user)->type, DBRT_DFFE);
  EXPECT_EQ(db_ptr(source(user, 0))->type, DBRT_DB_EQUATION);
  EXPECT_EQ(list_elements(db_rec<db_machine>(u.id)->machine_bits), (std::vector<std::int32_t>{user}));
  EXPECT_EQ(list_elements(db_rec<db_state>(alone)->state_value).size(), 1u);
  // The register exists, yet with a single state nothing has to be told apart, so the term does
  // not read it.
  EXPECT_EQ(factors(db_rec<db_state>(alone)->pterm_id), (std::vector<std::int32_t>{1}));
}

TEST_F(Registers, OneHotRegistersAreFedByOrChainsOfTransitionEquations) {
  Machine m(clk, rst);
  std::int32_t s0 = m.state(), s1 = m.state(), s2 = m.state();
  m.go(s0, s1, {x});
  m.go(s0, s0, {-x});
  m.go(s1, s2);
  m.go(s2, s0);
  m.finish();
  begin();
  smp_process_state_machines(1, 0);
  // In list order (highest id first) s2, s1, s0 take bits 0, 1, 2; the
  // reset state s0's bit is flipped so that s0 is all zeros.
  std::vector<std::int32_t> regs = list_elements(db_rec<db_machine>(m.id)->machine_bits);
  ASSERT_EQ(regs.size(), 3u);
  // With one state per bit the chain is a single gate, OR2(-1, equation of s2), where -1 is the
  // constant false it starts from.
  std::int32_t chain = source(regs[0], 0);
  ASSERT_GT(chain, 0);
  EXPECT_EQ(db_ptr(chain)->type, DBRT_OR2);
  EXPECT_EQ(source(chain, 0), -1);
  EXPECT_EQ(source(chain, 1), db_rec<db_state>(s2)->tran_eq);
  EXPECT_EQ(source(regs[0], 1), -1);
  // The flipped bit stores "not in s0", so its register takes the complement of the chain.
  std::int32_t inverted = source(regs[2], 0);
  ASSERT_LT(inverted, 0);
  EXPECT_EQ(source(-inverted, 1), db_rec<db_state>(s0)->tran_eq);
  // The state product terms follow the final codes.
  EXPECT_EQ(factors(db_rec<db_state>(s2)->pterm_id), (std::vector<std::int32_t>{regs[0]}));
  EXPECT_EQ(factors(db_rec<db_state>(s1)->pterm_id), (std::vector<std::int32_t>{regs[1]}));
  EXPECT_EQ(factors(db_rec<db_state>(s0)->pterm_id), (std::vector<std::int32_t>{-regs[2]}));
  // Before the flip the codes, bit 0 first, are s2 = 100, s1 = 010, s0 = 001. Flipping bit 2 gives
  // 101, 011 and 000, so a low bit 2 alone identifies s0.
  EXPECT_EQ(list_elements(db_rec<db_state>(s0)->state_value), (std::vector<std::int32_t>{-1, -1, -1}));
  EXPECT_EQ(list_elements(db_rec<db_state>(s2)->state_value), (std::vector<std::int32_t>{1, -1, 1}));
  // Made registers carry the machine's clock and reset.
  for (std::int32_t r : regs) {
    EXPECT_EQ(db_rec<db_node>(r)->machine, m.id);
    EXPECT_EQ(db_rec<db_node>(r)->synthesized_from, m.id);
    EXPECT_EQ(source(r, 2), clk);
    EXPECT_EQ(source(r, 3), rst);
  }
}

TEST_F(Registers, AResetThatSetsABitDrivesThatRegistersPreset) {
  std::int32_t user = db_malloc_record(DBRT_STATE_BIT, 96);
  Machine m(clk, rst);
  // The first state made becomes the reset state, so reset has to load a 1 here.
  std::int32_t s0 = m.state({1}), s1 = m.state({-1});
  m.go(s0, s1);
  m.go(s1, s0);
  m.declare_bits({user});
  m.finish();
  begin();
  smp_process_state_machines(0, 0);
  EXPECT_EQ(smp_test::count_reported(SMP_M_RESET_SETS_BIT), 1);
  EXPECT_EQ(source(user, 4), rst);
  EXPECT_EQ(source(user, 3), 0);
  EXPECT_EQ(factors(db_rec<db_state>(s0)->pterm_id), (std::vector<std::int32_t>{user}));
}

TEST_F(Registers, ADontCareOfThePresentStateAddsTheOwnBitToToggleAndHoldTerms) {
  Machine m(clk, rst);
  std::int32_t p = m.state(), n = m.state();
  m.go(p, n, {x});
  m.finish();
  open_machine(m.id, 0);
  std::int32_t reg = db_malloc_record(DBRT_DFFE, 96);
  // The codes are set by hand after open_machine, which computes the bit count itself and has
  // already built the flow entry from p to n under x.
  smp_number_of_state_bits = 1;
  smp_bit_info.assign(2, smp_bit_entry{});
  smp_bit_info[0].reg = reg;
  smp_entry_of(p)->code = {SMP_EITHER, 0};
  smp_entry_of(p)->value = {SMP_EITHER};
  smp_entry_of(n)->code = {SMP_ONE, 0};
  smp_entry_of(n)->value = {SMP_ONE};
  // The next bit is 1 and the present one unknown. Type 2 collects where the next value is 1,
  // giving x, and type 0 where it is 0, giving just false. Type 1 needs the bit to stay, so x with
  // reg; type 3 needs it to change, so x with -reg.
  struct Case {
    int type;
    std::vector<std::vector<std::int32_t>> terms;
  } cases[] = {{0, {{-1}}}, {1, {{x, reg}}}, {2, {{x}}}, {3, {{x, -reg}}}};
  for (const Case& k : cases) {
    ls_free_equation();
    // Each realisation starts from a false expression of its own, so no terms carry over between
    // cases.
    ls_expr* e = ls_gen_sop_expr(DB_GND_ID);
    ASSERT_EQ(smp_synthesize_sop_expr(e, 0, k.type), 1);
    std::vector<std::vector<std::int32_t>> got = ls_test::terms_of(e);
    // Sorting makes the order of literals within a term irrelevant; the order of the terms still
    // counts.
    for (auto& t : got) std::sort(t.begin(), t.end());
    for (auto& t : const_cast<Case&>(k).terms) std::sort(t.begin(), t.end());
    EXPECT_EQ(got, k.terms) << "type " << k.type;
    ls_destroy_sop_expr(e);
  }
}

}  // namespace
