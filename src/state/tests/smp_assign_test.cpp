// State assignment: one-hot codes in list order, the automatic placement of
// states on free codes, the codes the user gave, a full code space, the
// stepping of free bits, and a machine declaring many bits without values
// coded in bounded time.

#include <chrono>

#include "smp_testenv.h"

namespace {

using smp_test::Machine;
using Code = std::vector<std::int32_t>;
constexpr std::int32_t I = SMP_ONE, O = SMP_ZERO;

class Assign : public smp_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    x = ls_test::make_input(), clk = ls_test::make_input();
  }
  std::int32_t x = 0, clk = 0;
};

TEST_F(Assign, OneHotGivesEachStateItsBitInListOrder) {
  Machine m(clk, 0);
  std::int32_t s0 = m.state(), s1 = m.state(), s2 = m.state();
  m.finish();
  open_machine(m.id, 1);
  smp_do_one_hot_assignment();
  EXPECT_EQ(code_of(s2), (Code{I, O, O}));
  EXPECT_EQ(code_of(s1), (Code{O, I, O}));
  EXPECT_EQ(code_of(s0), (Code{O, O, I}));
  EXPECT_TRUE(smp_test::reported().empty());
}

TEST_F(Assign, StatesWithoutTransitionsTakeTheFirstFreeCodes) {
  Machine m(clk, 0);
  std::int32_t s0 = m.state(), s1 = m.state();
  m.finish();
  open_machine(m.id, 0);
  smp_check_user_state_codes();
  ASSERT_EQ(smp_do_auto_state_assignment(), 1);
  EXPECT_EQ(code_of(s0), (Code{O}));
  EXPECT_EQ(code_of(s1), (Code{I}));
}

TEST_F(Assign, StatesArePlacedByTheScoreOfTheirTransitions) {
  // A ring of four states, each going on under x and holding otherwise.
  // s0 comes first (nothing assigned: the lowest id) and takes 00; s3,
  // which goes to s0, is placed next on 10 (one bit from s0, on the faces of
  // both conditions); s2 then finds 01 (01 -> 10 keeps bit 0's change under
  // x and breaks only bit 1's hold), and s1 the last code, 11.
  Machine m(clk, 0);
  std::vector<std::int32_t> s;
  for (int k = 0; k < 4; ++k) s.push_back(m.state());
  for (std::size_t k = 0; k < 4; ++k) {
    m.go(s[k], s[(k + 1) % 4], {x});
    m.go(s[k], s[k], {-x});
  }
  m.finish();
  open_machine(m.id, 0);
  smp_check_user_state_codes();
  ASSERT_EQ(smp_do_auto_state_assignment(), 1);
  EXPECT_EQ(code_of(s[0]), (Code{O, O}));
  EXPECT_EQ(code_of(s[3]), (Code{I, O}));
  EXPECT_EQ(code_of(s[2]), (Code{O, I}));
  EXPECT_EQ(code_of(s[1]), (Code{I, I}));
}

TEST_F(Assign, GivenCodesStayAndAFreeBitWithoutValueStartsAtZero) {
  Machine m(clk, 0);
  std::int32_t s0 = m.state({1, 9}), s1 = m.state({-1, 9}), s2 = m.state({1, 9});
  m.go(s0, s1);
  m.go(s1, s2);
  m.go(s2, s0);
  m.finish();
  open_machine(m.id, 0);
  EXPECT_EQ(smp_entry_of(s0)->code[1], SMP_EITHER);
  smp_check_user_state_codes();
  ASSERT_EQ(smp_do_auto_state_assignment(), 1);
  EXPECT_EQ(code_of(s0)[0], I);
  EXPECT_EQ(code_of(s1)[0], O);
  EXPECT_EQ(code_of(s2)[0], I);
  EXPECT_GE(smp_dist(smp_entry_of(s0)->code, smp_entry_of(s2)->code), 1);
  for (std::int32_t s : {s0, s1, s2})
    for (std::int32_t c : code_of(s)) EXPECT_TRUE(c == I || c == O);
}

TEST_F(Assign, WithoutFreeBitsEachStateKeepsItsCodeOrFindsNone) {
  Machine m(clk, 0);
  std::int32_t s0 = m.state({1}), s1 = m.state({-1});
  m.finish();
  open_machine(m.id, 0);
  smp_bit_info[1].free = 0;  // no machine-made bit to search
  smp_bit_info[1].merged = 1;
  smp_check_user_state_codes();
  ASSERT_EQ(smp_do_auto_state_assignment(), 1);
  EXPECT_EQ(code_of(s0)[0], I);
  EXPECT_EQ(code_of(s1)[0], O);
  smp_clean_up();
  Machine same(clk, 0);
  same.state({1});
  same.state({1});
  same.finish();
  open_machine(same.id, 0);
  smp_bit_info[1].free = 0;
  smp_bit_info[1].merged = 1;
  smp_check_user_state_codes();
  EXPECT_EQ(smp_do_auto_state_assignment(), 0);
  EXPECT_EQ(smp_test::count_reported(SMP_I_NO_FREE_CODE), 1);
}

TEST_F(Assign, StepsCountThroughTheFreeBitsLowestFirst) {
  Machine m(clk, 0);
  m.state();
  m.finish();
  open_machine(m.id, 0);
  smp_number_of_state_bits = 3;
  smp_bit_info.assign(4, smp_bit_entry{});
  smp_bit_info[0].free = smp_bit_info[2].free = 1;
  Code code{O, I, O, 0};
  EXPECT_EQ(smp_increment_code(code), 0);
  EXPECT_EQ(code, (Code{I, I, O, 0}));
  EXPECT_EQ(smp_increment_code(code), 2);
  EXPECT_EQ(code, (Code{O, I, I, 0}));
  code = {SMP_EITHER, I, O, 0};
  EXPECT_EQ(smp_increment_code(code), 0);
  EXPECT_EQ(code[0], O);
  code = {I, O, I, 0};
  EXPECT_EQ(smp_increment_code(code), 3);
  EXPECT_EQ(code, (Code{O, O, O, 0}));
}

TEST_F(Assign, ManyDeclaredBitsWithoutValuesAreSearchedInBoundedTime) {
  Machine m(clk, 0);
  std::vector<std::int32_t> s;
  for (int k = 0; k < 6; ++k) s.push_back(m.state());
  for (int k = 0; k < 6; ++k) m.go(s[static_cast<std::size_t>(k)], s[static_cast<std::size_t>((k + 1) % 6)], {x});
  std::vector<std::int32_t> declared;
  for (int b = 0; b < 32; ++b) declared.push_back(db_malloc_record(DBRT_STATE_BIT, 96));
  m.declare_bits(declared);
  m.finish();
  auto started = std::chrono::steady_clock::now();
  open_machine(m.id, 0);
  EXPECT_EQ(smp_number_of_state_bits, 32);
  smp_check_user_state_codes();
  ASSERT_EQ(smp_do_auto_state_assignment(), 1);
  EXPECT_LE(smp_search_bits, 12);
  for (std::size_t a = 0; a < s.size(); ++a)
    for (std::size_t b = a + 1; b < s.size(); ++b)
      EXPECT_GE(smp_dist(smp_entry_of(s[a])->code, smp_entry_of(s[b])->code), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

}  // namespace
