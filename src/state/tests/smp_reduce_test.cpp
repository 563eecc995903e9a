// State code reduction: merged columns, the values that tell states apart,
// unused bits, the expansion over neighbouring states, and the reset state
// made all zeros where its code was chosen freely.

#include "smp_testenv.h"

namespace {

using smp_test::Machine;
using Code = std::vector<std::int32_t>;
constexpr std::int32_t I = SMP_ONE, O = SMP_ZERO, X = SMP_EITHER;

class Reduce : public smp_test::Run {
 protected:
  // A machine of states with the given codes (bit 0 first); the first
  // `users` bits are the user's, the rest free machine-made bits.
  std::vector<std::int32_t> machine_with_codes(const std::vector<Code>& codes, int users) {
    Machine m(ls_test::make_input(), 0);
    std::vector<std::int32_t> states;
    for (std::size_t k = 0; k < codes.size(); ++k) states.push_back(m.state());
    m.finish();
    open_machine(m.id, 0);
    int bits = static_cast<int>(codes.front().size());
    smp_number_of_state_bits = bits;
    smp_bit_info.assign(static_cast<std::size_t>(bits + 1), smp_bit_entry{});
    for (int i = 0; i < bits; ++i) {
      smp_bit_info[static_cast<std::size_t>(i)].user = i < users;
      smp_bit_info[static_cast<std::size_t>(i)].free = i >= users;
    }
    for (std::size_t k = 0; k < codes.size(); ++k) {
      smp_state_entry* e = smp_entry_of(states[k]);
      e->code = codes[k];
      e->code.push_back(0);
    }
    return states;
  }
  bool merged(int i) { return smp_bit_info[static_cast<std::size_t>(i)].merged != 0; }
};

TEST_F(Reduce, DuplicateAndComplementColumnsAreMerged) {
  // Bit 1 is the complement of the user's bit 0; bit 3 repeats bit 2.
  machine_with_codes({{I, O, I, I}, {O, I, O, O}, {O, I, I, I}}, 1);
  smp_merge_isomorphic_columns();
  EXPECT_FALSE(merged(0));
  EXPECT_TRUE(merged(1));
  EXPECT_FALSE(merged(2));
  EXPECT_TRUE(merged(3));
}

TEST_F(Reduce, AnEitherValueTakesTheValueOfTheColumnItMergesWith) {
  auto s = machine_with_codes({{X, I}, {I, I}, {O, O}}, 0);
  smp_compare_and_merge_columns(0, 1);
  EXPECT_EQ(code_of(s[0])[0], I);
  EXPECT_TRUE(merged(1));
}

TEST_F(Reduce, EachStateKeepsTheBitsThatTellItApart) {
  // Three states (bit 0 first): 00, 10, 11.  Every state ends with a value
  // that excludes every other state's code; 00 needs bit 0 alone.
  auto s = machine_with_codes({{O, O}, {I, O}, {I, I}}, 0);
  smp_make_state_code_values();
  for (std::int32_t a : s) {
    for (std::int32_t b : s) {
      if (a == b) continue;
      bool excluded = false;
      for (int i = 0; i < 2; ++i) excluded = excluded || (value_of(a)[static_cast<std::size_t>(i)] & code_of(b)[static_cast<std::size_t>(i)]) == 0;
      EXPECT_TRUE(excluded) << a << " against " << b;
    }
  }
  EXPECT_EQ(value_of(s[0]), (Code{O, X}));
  EXPECT_EQ(value_of(s[2]), (Code{X, I}));
}

TEST_F(Reduce, OneStateNeedsNoBit) {
  auto s = machine_with_codes({{O, O}}, 0);
  smp_make_state_code_values();
  smp_mark_redundant_bits();
  EXPECT_EQ(value_of(s[0]), (Code{X, X}));
  EXPECT_TRUE(merged(0));
  EXPECT_TRUE(merged(1));
}

TEST_F(Reduce, FourNeighbouringStatesAreRecognisedOnBothBits) {
  auto s = machine_with_codes({{O, O}, {I, O}, {O, I}, {I, I}}, 0);
  smp_make_state_code_values();
  smp_mark_redundant_bits();
  smp_expand_state_code_values();
  smp_state_entry* root = smp_entry_of(s[0]);
  while (root->group_link != nullptr) root = root->group_link;
  for (std::int32_t st : s) {
    EXPECT_EQ(value_of(st), code_of(st));
    smp_state_entry* r = smp_entry_of(st);
    while (r->group_link != nullptr) r = r->group_link;
    EXPECT_EQ(r, root);
  }
}

TEST_F(Reduce, TheResetStateIsMadeAllZerosInItsFreeBits) {
  // The reset state (the first) came out as 1 0: bit 0 is flipped in every
  // state, silently.
  auto s = machine_with_codes({{I, O}, {O, O}, {O, I}}, 0);
  smp_mark_inverted_state_bits();
  EXPECT_EQ(code_of(s[0]), (Code{O, O}));
  EXPECT_EQ(code_of(s[1]), (Code{I, O}));
  EXPECT_EQ(code_of(s[2]), (Code{I, I}));
  EXPECT_FALSE(smp_bit_info[0].inverted);
  EXPECT_TRUE(smp_test::reported().empty());
}

TEST_F(Reduce, AResetStateWithAGivenOneIsReportedAndItsBitInverted) {
  auto s = machine_with_codes({{I, X}, {O, I}}, 1);
  smp_entry_of(s[0])->value = {I, X};
  smp_mark_inverted_state_bits();
  EXPECT_EQ(code_of(s[0]), (Code{I, O}));
  EXPECT_TRUE(smp_bit_info[0].inverted);
  EXPECT_FALSE(smp_bit_info[1].inverted);
  EXPECT_EQ(value_of(s[0]), (Code{I, X}));
  EXPECT_EQ(smp_test::count_reported(SMP_M_RESET_SETS_BIT), 1);
}

}  // namespace
