// Multi-word arithmetic: fixed cases and properties checked against the
// compiler's unsigned __int128 on random operands.
#include "bigmaths/bm_bigmaths.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace {

using u128 = unsigned __int128;

// Draws operands as 128-bit integers, splits them into 16-bit words with the lowest word first,
// runs the multi-word routines on them and joins the result words again to compare with the same
// operation on the wide integers. The width-parameterized tests do this for equal-width operands,
// and the others cover the 16-bit, 32-bit and 256-bit forms. Where 256-bit values outgrow the wide
// type, an identity or a product of halves takes its place. Fixed seeds make each run draw the
// same operands.
std::vector<bm_word> words_of(u128 v, int n) {
  std::vector<bm_word> w(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) w[i] = static_cast<bm_word>(v >> (16 * i));
  return w;
}

// Starts at the top word so that each shift makes room for the next lower one. More than 8 words
// would push the upper ones out, so 256-bit results are read as two halves.
u128 value_of(const bm_word* w, int n) {
  u128 v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 16) | w[i];
  return v;
}

// A shift by the full 128 bits is undefined, so 8 words and more take all ones directly. For 3
// words the mask is 2^48 - 1.
u128 mask_of(int n) { return n >= 8 ? ~u128{0} : (u128{1} << (16 * n)) - 1; }

// Random words biased towards the values where carries and estimates go wrong.
class Operands {
 public:
  explicit Operands(unsigned seed) : rng_(seed) {}
  // About one draw in four comes from the table of edge values; the rest are the low 16 bits of a
  // raw draw.
  bm_word word() {
    static constexpr bm_word special[] = {0, 1, 2, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    const unsigned pick = rng_() % 4;
    if (pick == 0) return special[rng_() % 8];
    return static_cast<bm_word>(rng_());
  }
  // A number of n words whose top `zero_top` words are 0.
  u128 number(int n, int zero_top = 0) {
    u128 v = 0;
    // With n = 6 and zero_top = 4, words 5 to 2 are 0 and only words 1 and 0 are drawn. The drawn
    // words may be 0 too, so the number can be shorter still, or 0.
    for (int i = n - 1; i >= 0; --i) v = (v << 16) | (i >= n - zero_top ? 0 : word());
    return v;
  }
  // Gives 0 to n - 1; n must be positive, since it is the divisor of the remainder.
  int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

 private:
  std::mt19937 rng_;
};

constexpr int rounds = 20000;

class WidthTest : public ::testing::TestWithParam<int> {};

TEST_P(WidthTest, AddSubtractAndCompareMatchWideIntegers) {
  const int n = GetParam();
  const u128 mask = mask_of(n);
  Operands ops(1234u + static_cast<unsigned>(n));
  for (int round = 0; round < rounds; ++round) {
    const u128 a = ops.number(n), b = ops.number(n, ops.below(n));
    const auto aw = words_of(a, n), bw = words_of(b, n);
    std::vector<bm_word> r(static_cast<std::size_t>(n));

    const int carry = bm_add(aw.data(), static_cast<short>(n), bw.data(), static_cast<short>(n), r.data());
    ASSERT_EQ(value_of(r.data(), n), (a + b) & mask);
    // A sum cut to n words is smaller than an operand exactly when it wrapped: for 3 words,
    // 0xFFFFFFFFFFFF + 1 becomes 0, which is below a.
    ASSERT_EQ(carry, ((a + b) & mask) < a ? 1 : 0);

    const int borrow = bm_sub(aw.data(), static_cast<short>(n), bw.data(), static_cast<short>(n), r.data());
    // When a < b the wide difference wraps at 2^128; its low n words are still the ones that a
    // borrow out of n words leaves.
    ASSERT_EQ(value_of(r.data(), n), (a - b) & mask);
    ASSERT_EQ(borrow, a < b ? 1 : 0);

    ASSERT_EQ(bm_comp(aw.data(), static_cast<short>(n), bw.data(), static_cast<short>(n)), a > b ? 1 : a < b ? -1 : 0);
  }
}

TEST_P(WidthTest, MultiplyKeepsSixWordsOfTheProduct) {
  const int n = GetParam();
  Operands ops(99u + static_cast<unsigned>(n));
  for (int round = 0; round < rounds; ++round) {
    const u128 a = ops.number(n), b = ops.number(n, ops.below(n));
    const auto aw = words_of(a, n), bw = words_of(b, n);
    bm_word r[BM_96_WORDS];
    bm_mul(aw.data(), static_cast<short>(n), bw.data(), static_cast<short>(n), r);
    // The result is six words at both widths. Six-word operands can overflow the 128-bit product,
    // but its low 96 bits stay exact.
    ASSERT_EQ(value_of(r, BM_96_WORDS), (a * b) & mask_of(BM_96_WORDS));
  }
}

TEST_P(WidthTest, DivideAndRemainderMatchWideIntegers) {
  const int n = GetParam();
  Operands ops(7u + static_cast<unsigned>(n));
  for (int round = 0; round < rounds; ++round) {
    const u128 a = ops.number(n);
    // Divisors of every length, including the single-word short division.
    const int nb = 1 + ops.below(n);
    // The words of b from nb up are 0, so passing only nb words to the division below leaves the
    // divisor's value unchanged.
    const u128 b = ops.number(n, n - nb);
    // The wide integers can't divide by 0; the results for a zero divisor are fixed in EdgeCases.
    if (b == 0) continue;
    const auto aw = words_of(a, n), bw = words_of(b, n);
    std::vector<bm_word> q(static_cast<std::size_t>(n)), r(static_cast<std::size_t>(n));
    bm_div(aw.data(), static_cast<short>(n), bw.data(), static_cast<short>(nb), q.data());
    bm_rem(aw.data(), static_cast<short>(n), bw.data(), static_cast<short>(nb), r.data());
    ASSERT_EQ(value_of(q.data(), n), a / b) << "round " << round;
    ASSERT_EQ(value_of(r.data(), n), a % b) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, WidthTest, ::testing::Values(3, 6));

TEST(BmArith, ThirtyTwoAndSixteenBitFormsReadTheValueAsWords) {
  Operands ops(42);
  for (int round = 0; round < rounds; ++round) {
    const u128 a = ops.number(6);
    const std::uint32_t v32 = static_cast<std::uint32_t>(ops.number(2));
    const std::uint16_t v16 = ops.word();
    const auto aw = words_of(a, 6);
    const u128 mask = mask_of(6);
    bm_word r[6];

    // a is below 2^96, so the 128-bit sum can't wrap and a carry shows as a value above the mask.
    ASSERT_EQ(bm_add32(aw.data(), 6, v32, r), (a + v32) > mask ? 1 : 0);
    ASSERT_EQ(value_of(r, 6), (a + v32) & mask);
    ASSERT_EQ(bm_sub16(aw.data(), 6, v16, r), a < v16 ? 1 : 0);
    ASSERT_EQ(value_of(r, 6), (a - v16) & mask);
    bm_mul32(aw.data(), 6, v32, r);
    ASSERT_EQ(value_of(r, 6), (a * v32) & mask);
    if (v32 != 0) {
      bm_div32(aw.data(), 6, v32, r);
      ASSERT_EQ(value_of(r, 6), a / v32);
      bm_rem32(aw.data(), 6, v32, r);
      ASSERT_EQ(value_of(r, 6), a % v32);
    }
    if (v16 != 0) {
      bm_div16(aw.data(), 6, v16, r);
      ASSERT_EQ(value_of(r, 6), a / v16);
      bm_word rem = 0;
      // This form yields one remainder word, whereas bm_rem32 above fills as many words as the
      // dividend has.
      bm_rem16(aw.data(), 6, v16, &rem);
      ASSERT_EQ(rem, a % v16);
    }
    ASSERT_EQ(bm_comp32(aw.data(), 6, v32), a > v32 ? 1 : a < v32 ? -1 : 0);
  }
}

// The 256-bit forms on values below 2^128, against the wide integers.
TEST(BmArith, Forms256MatchWideIntegersOnNarrowValues) {
  Operands ops(77);
  for (int round = 0; round < rounds; ++round) {
    const u128 a = ops.number(8), b = ops.number(8, ops.below(8));
    std::array<bm_word, 16> aw{}, bw{}, r{};
    const auto a8 = words_of(a, 8), b8 = words_of(b, 8);
    std::copy(a8.begin(), a8.end(), aw.begin());
    std::copy(b8.begin(), b8.end(), bw.begin());

    // Both values are below 2^128, so 16 words can't carry out; a carry from the low half lands in
    // word 8, checked two lines on.
    ASSERT_EQ(bm_add(aw.data(), 16, bw.data(), 16, r.data()), 0);
    ASSERT_EQ(value_of(r.data(), 8), a + b) << "round " << round;  // low 128 bits
    ASSERT_EQ(r[8], (a + b) < a ? 1 : 0);
    ASSERT_EQ(bm_sub(aw.data(), 16, bw.data(), 16, r.data()), a < b ? 1 : 0);
    ASSERT_EQ(value_of(r.data(), 8), a - b);
    ASSERT_EQ(bm_comp(aw.data(), 16, bw.data(), 16), a > b ? 1 : a < b ? -1 : 0);
    bm_word p[BM_96_WORDS];
    bm_mul(aw.data(), 16, bw.data(), 16, p);  // wide operands, the 96-bit product
    ASSERT_EQ(value_of(p, BM_96_WORDS), (a * b) & mask_of(BM_96_WORDS));
    if (b == 0) continue;
    bm_256div(aw.data(), 16, bw.data(), 16, r.data());
    ASSERT_EQ(value_of(r.data(), 8), a / b) << "round " << round;
    ASSERT_EQ(value_of(r.data() + 8, 8), 0u);
    bm_256rem(aw.data(), 16, bw.data(), 16, r.data());
    ASSERT_EQ(value_of(r.data(), 8), a % b) << "round " << round;
    const bm_word d = ops.word();
    if (d == 0) continue;
    bm_256div16(aw.data(), d, r.data());
    ASSERT_EQ(value_of(r.data(), 8), a / d);
    bm_word rem = 0;
    bm_256rem16(aw.data(), d, &rem);
    ASSERT_EQ(rem, a % d);
  }
}

// 256-bit division checked by the identity a = q b + r with r < b.
TEST(BmArith, Divide256SatisfiesTheDivisionIdentity) {
  Operands ops(5);
  for (int round = 0; round < 5000; ++round) {
    std::array<bm_word, 16> a{}, b{}, q{}, r{}, back{};
    for (auto& w : a) w = ops.word();
    const int nb = 1 + ops.below(16);
    for (int i = 0; i < nb; ++i) b[i] = ops.word();
    // A drawn divisor may be all zeros, for which the identity with r < b can't hold.
    if (bm_comp16(b.data(), 16, 0) == 0) continue;
    bm_256div(a.data(), 16, b.data(), static_cast<short>(nb), q.data());
    bm_256rem(a.data(), 16, b.data(), static_cast<short>(nb), r.data());
    ASSERT_EQ(bm_comp(r.data(), 16, b.data(), 16), -1);
    bm_256mul(q.data(), 16, b.data(), 16, back.data());
    // The product plus the remainder must give a again, which fits 256 bits, so a carry here would
    // mean a wrong quotient or remainder. back is both operand and result.
    ASSERT_EQ(bm_add(back.data(), 16, r.data(), 16, back.data()), 0);
    ASSERT_EQ(back, a) << "round " << round;
  }
}

// 256-bit products of two 128-bit values, against a product built from
// 64-bit halves.
TEST(BmArith, Multiply256OfTwo128BitValues) {
  Operands ops(11);
  for (int round = 0; round < 5000; ++round) {
    const u128 a = ops.number(8), b = ops.number(8);
    const auto aw = words_of(a, 8), bw = words_of(b, 8);
    bm_word r[16];
    bm_256mul(aw.data(), 8, bw.data(), 8, r);
    const u128 lo_mask = (u128{1} << 64) - 1;
    const u128 a0 = a & lo_mask, a1 = a >> 64, b0 = b & lo_mask, b1 = b >> 64;
    const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // The three terms are each below 2^64, so the sum can't overflow. Its low half becomes bits 64
    // to 127 of the product, and what exceeds 64 bits is carried into high.
    const u128 mid = (p00 >> 64) + (p01 & lo_mask) + (p10 & lo_mask);
    const u128 low = (p00 & lo_mask) | (mid << 64);
    const u128 high = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    ASSERT_EQ(value_of(r, 8), low);
    ASSERT_EQ(value_of(r + 8, 8), high);
  }
}

TEST(BmArith, EdgeCases) {
  bm_word r[6];
  const bm_word ones[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  EXPECT_EQ(bm_add16(ones, 3, 1, r), 1);
  EXPECT_EQ(value_of(r, 3), 0u);
  const bm_word zero[3] = {};
  EXPECT_EQ(bm_sub16(zero, 3, 1, r), 1);
  EXPECT_EQ(value_of(r, 3), 0xFFFFFFFFFFFFu);

  // Only the first operand's width is compared.
  const bm_word five[1] = {5};
  const bm_word five_one[2] = {5, 1};
  EXPECT_EQ(bm_comp(five, 1, five_one, 2), 0);

  bm_mul(ones, 3, ones, 3, r);
  // (2^48 - 1)^2 = 2^96 - 2^49 + 1, that is 2^48 - 2 in the upper three words and 1 in the lower
  // three.
  EXPECT_EQ(value_of(r, 6), (u128{0xFFFFFFFFFFFEull} << 48) | 1u);

  const bm_word ten[3] = {10, 0, 0};
  bm_div16(ten, 3, 3, r);
  EXPECT_EQ(value_of(r, 3), 3u);
  bm_rem32(ten, 3, 3, r);
  EXPECT_EQ(value_of(r, 3), 1u);

  // Division by 0 gives all ones and the remainder is the dividend. The time conversion relies on
  // this: a frequency of 0 MHz becomes the largest step count.
  bm_div(ten, 3, zero, 3, r);
  EXPECT_EQ(value_of(r, 3), 0xFFFFFFFFFFFFu);
  bm_div16(ten, 3, 0, r);
  EXPECT_EQ(value_of(r, 3), 0xFFFFFFFFFFFFu);
  bm_rem(ten, 3, zero, 3, r);
  EXPECT_EQ(value_of(r, 3), 10u);

  // The result may be the operand itself.
  bm_word x[3] = {0xFFFF, 0x1234, 0};
  // The low words add to 0x1FFFE, so a carry must reach the second word although the operands are
  // being overwritten: the sum is 0x2469FFFE.
  bm_add(x, 3, x, 3, x);
  EXPECT_EQ(value_of(x, 3), u128{0x1234FFFF} * 2);
  bm_div16(x, 3, 2, x);
  EXPECT_EQ(value_of(x, 3), u128{0x1234FFFF});
}

TEST(BmArith, SetTruncateAndSwap) {
  bm_word r[4] = {9, 9, 9, 9};
  // The array starts as nines, so words above the 32-bit value that were not cleared would show.
  bm_set32(r, 4, 0x12345678u);
  EXPECT_EQ(r[0], 0x5678);
  EXPECT_EQ(r[1], 0x1234);
  EXPECT_EQ(r[2], 0);
  EXPECT_EQ(r[3], 0);
  bm_set16(r, 4, 7);
  EXPECT_EQ(value_of(r, 4), 7u);

  const bm_word a[3] = {0xBEEF, 0xDEAD, 0x0001};
  std::uint32_t low = 0;
  bm_32trunc(&low, a);
  EXPECT_EQ(low, 0xDEADBEEFu);
  bm_word t[2];
  bm_trunc(t, 2, a);
  EXPECT_EQ(value_of(t, 2), 0xDEADBEEFu);

  bm_word s[3] = {1, 2, 3};
  // Despite the name, whole words trade places: the first and last are exchanged and the bytes
  // inside them keep their order.
  bm_swap_bytes(s, 3);
  EXPECT_EQ(s[0], 3);
  EXPECT_EQ(s[2], 1);
}

}  // namespace
