// The decision-diagram store the Slate enable pass compares wide enables
// with: functions built in different ways are one node exactly where they
// are equal, a node reads back as the table of the signals it depends on,
// and past the node cap every operation fails rather than giving a node.
// The results of operations the store forgets are made again without new
// nodes, and finding a node costs a few comparisons however many there are.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mpp/mpp_internal.h"

namespace {

// The parity of the signals' variables, taken in the order given.
int parity(mpp_dd& dd, const std::vector<std::int32_t>& signals) {
  int f = mpp_dd::kZero;
  for (std::int32_t s : signals) f = dd.exclusive(f, dd.var(s));
  return f;
}

std::vector<std::int32_t> signals_from(std::int32_t first, int count) {
  std::vector<std::int32_t> s;
  for (int k = 0; k < count; ++k) s.push_back(first + k);
  return s;
}

TEST(MppDiagrams, FunctionsAreOneNodeExactlyWhereTheyAreEqual) {
  mpp_dd dd;
  const std::vector<std::int32_t> s = signals_from(100, 24);
  const std::vector<std::int32_t> reversed(s.rbegin(), s.rend());
  const int p = parity(dd, s);
  ASSERT_GE(p, 0);
  EXPECT_EQ(parity(dd, reversed), p) << "a parity of 24 signals, either order";
  EXPECT_EQ(dd.support(p), s);
  // One signal complemented: the complement, another node.
  std::vector<std::int32_t> rest(s.begin() + 1, s.end());
  const int flipped = dd.exclusive(dd.negate(dd.var(s[0])), parity(dd, rest));
  EXPECT_NE(flipped, p);
  EXPECT_EQ(flipped, dd.negate(p));
  // a & (b # c) and a & b # a & c; a # b and a & b apart.
  const int a = dd.var(7), b = dd.var(3), c = dd.var(5);
  EXPECT_EQ(dd.conj(a, dd.disj(b, c)), dd.disj(dd.conj(a, b), dd.conj(a, c)));
  EXPECT_NE(dd.disj(a, b), dd.conj(a, b));
  EXPECT_EQ(dd.conj(a, dd.negate(a)), mpp_dd::kZero);
  EXPECT_EQ(dd.disj(a, dd.negate(a)), mpp_dd::kOne);
}

TEST(MppDiagrams, ANodeReadsBackAsTheTableOfTheSignalsItDependsOn) {
  mpp_dd dd;
  // (x9 & !x4) # x2, with x6 read and cancelled: over x2, x4, x9 (bits 0, 1, 2).
  const int x2 = dd.var(2), x4 = dd.var(4), x6 = dd.var(6), x9 = dd.var(9);
  const int f = dd.disj(dd.conj(x9, dd.negate(x4)), dd.disj(x2, dd.conj(x6, dd.negate(x6))));
  mpp_eq_function t;
  ASSERT_TRUE(dd.table(f, 16, &t));
  EXPECT_EQ(t.signals, (std::vector<std::int32_t>{2, 4, 9}));
  std::uint64_t expected = 0;
  for (std::uint32_t x = 0; x < 8; ++x)
    if ((x & 1u) != 0 || ((x & 4u) != 0 && (x & 2u) == 0)) expected |= std::uint64_t{1} << x;
  ASSERT_EQ(t.table.size(), 1u);
  EXPECT_EQ(t.table[0], expected);
  ASSERT_TRUE(dd.table(mpp_dd::kOne, 16, &t));
  EXPECT_TRUE(t.signals.empty());
  EXPECT_EQ(t.table[0] & 1u, 1u);
  // More signals than the table may take, or a failed node: no table.
  EXPECT_FALSE(dd.table(parity(dd, signals_from(20, 17)), 16, &t));
  EXPECT_FALSE(dd.table(mpp_dd::kFail, 16, &t));
}

// Equal bits of x and y, all x ordered before all y: the diagram holds a
// node for every set of x values seen (thousands), so its tables grow
// many times over while the same function is built in two orders.
TEST(MppDiagrams, ThousandsOfNodesStayOneNodeAFunction) {
  mpp_dd dd;
  const int bits = 11;
  auto equal_bits = [&](bool reversed) {
    int f = mpp_dd::kOne;
    for (int k = 0; k < bits; ++k) {
      const int i = reversed ? bits - 1 - k : k;
      f = dd.conj(f, dd.negate(dd.exclusive(dd.var(i), dd.var(100 + i))));
    }
    return f;
  };
  const int f = equal_bits(false);
  ASSERT_GE(f, 0);
  EXPECT_EQ(equal_bits(true), f);
  // x == y and its complement built as the OR of the differing bits.
  int differ = mpp_dd::kZero;
  for (int i = 0; i < bits; ++i) differ = dd.disj(differ, dd.exclusive(dd.var(100 + i), dd.var(i)));
  EXPECT_EQ(differ, dd.negate(f));
  EXPECT_EQ(dd.support(f).size(), std::size_t{2 * bits});
  // One bit pair left out: another function.
  int fewer = mpp_dd::kOne;
  for (int i = 1; i < bits; ++i) fewer = dd.conj(fewer, dd.negate(dd.exclusive(dd.var(i), dd.var(100 + i))));
  EXPECT_NE(fewer, f);
  EXPECT_EQ(dd.conj(fewer, dd.negate(dd.exclusive(dd.var(0), dd.var(100)))), f);
}

// The same operations in a store that keeps every result of ite and in
// one whose cache of 16 slots writes over nearly all of them: every result
// is the same node, no node more is made, and both stop at the same cap.
// Equal bits of x and y over 11 bits, both orders (thousands of nodes),
// then over 13 bits, past a cap of 20,000 nodes.
TEST(MppDiagrams, ResultsTheCacheForgetsAreMadeAgainWithoutNewNodes) {
  struct Step {
    const char* what;
    int bits;
    bool reversed;
  };
  const Step steps[] = {{"11 equal bits", 11, false},
                        {"11 equal bits, the other order", 11, true},
                        {"13 equal bits", 13, false}};
  mpp_dd kept(20000), forgetting(20000, 16);
  auto equal_bits = [](mpp_dd& dd, const Step& s) {
    int f = mpp_dd::kOne;
    for (int k = 0; k < s.bits; ++k) {
      const int i = s.reversed ? s.bits - 1 - k : k;
      f = dd.conj(f, dd.negate(dd.exclusive(dd.var(i), dd.var(100 + i))));
    }
    return f;
  };
  std::vector<int> results;
  for (const Step& s : steps) {
    results.push_back(equal_bits(kept, s));
    EXPECT_EQ(equal_bits(forgetting, s), results.back()) << s.what;
    EXPECT_EQ(forgetting.nodes(), kept.nodes()) << s.what;
  }
  EXPECT_GE(results[0], 0);
  EXPECT_EQ(results[1], results[0]);
  EXPECT_EQ(results[2], mpp_dd::kFail);
}

// Seeking a node compares a few nodes of its chain, however many nodes the
// store holds: the chains are regrown as the nodes grow.
TEST(MppDiagrams, FindingANodeComparesAFewNodes) {
  mpp_dd dd;
  int f = mpp_dd::kOne;
  for (int i = 0; i < 13; ++i) f = dd.conj(f, dd.negate(dd.exclusive(dd.var(i), dd.var(100 + i))));
  ASSERT_GE(f, 0);
  ASSERT_GT(dd.nodes(), std::size_t{20000});
  EXPECT_LT(dd.chain_steps(), 2 * dd.lookups()) << dd.nodes() << " nodes";
}

TEST(MppDiagrams, PastTheCapEveryOperationFails) {
  mpp_dd dd(12);
  EXPECT_EQ(parity(dd, signals_from(1, 12)), mpp_dd::kFail);
  EXPECT_EQ(dd.var(1), mpp_dd::kFail) << "an operation after the cap was reached, even one of a node made before";
  EXPECT_EQ(dd.conj(mpp_dd::kOne, mpp_dd::kFail), mpp_dd::kFail);
  EXPECT_TRUE(dd.support(mpp_dd::kFail).empty());
}

}  // namespace
