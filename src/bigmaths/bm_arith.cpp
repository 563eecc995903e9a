// Multi-word unsigned arithmetic on arrays of 16-bit words: the word-by-word
// routines behind the inline general forms, and the 32-bit, 16-bit and
// 256-bit forms.
#include "bigmaths/bm_bigmaths.h"

#include <algorithm>
#include <bit>
#include <cstring>

using bm_detail::fill;
using bm_detail::used_words;

namespace {

// The two words of a 32-bit operand, low word first, whatever the host order.
// The array is padded to the widest inline operand so that no read of the
// inline forms can leave it.
struct Words32 {
  bm_word w[8];
  explicit Words32(std::uint32_t v) : w{static_cast<bm_word>(v), static_cast<bm_word>(v >> 16)} {}
};

// A 16-bit operand, padded likewise.
struct Words16 {
  bm_word w[8];
  explicit Words16(std::uint16_t v) : w{v} {}
};

// Division by a single word d != 0: q (na words, may be null) and the
// remainder returned.  q may be the same array as a.
std::uint32_t divide_short(const bm_word* a, int na, std::uint32_t d, bm_word* q) {
  std::uint32_t rem = 0;
  for (int i = na - 1; i >= 0; --i) {
    const std::uint32_t cur = (rem << 16) | a[i];
    if (q) q[i] = static_cast<bm_word>(cur / d);
    rem = cur % d;
  }
  return rem;
}

// Long division of un (na + 1 words, normalised) by vn (n words, top bit of
// the top word set); quotient words into qq, remainder left in un.
void divide_normalised(bm_word* un, int na, const bm_word* vn, int n, bm_word* qq) {
  constexpr std::int64_t base = 0x10000;
  for (int j = na - n; j >= 0; --j) {
    const std::uint64_t num = (std::uint64_t{un[j + n]} << 16) | un[j + n - 1];
    std::uint64_t qhat = num / vn[n - 1];
    std::uint64_t rhat = num % vn[n - 1];
    while (qhat >= static_cast<std::uint64_t>(base) ||
           qhat * vn[n - 2] > ((rhat << 16) | un[j + n - 2])) {
      --qhat;
      rhat += vn[n - 1];
      if (rhat >= static_cast<std::uint64_t>(base)) break;
    }
    // un[j .. j+n] -= qhat * vn
    std::int64_t borrow = 0;
    std::int64_t t = 0;
    for (int i = 0; i < n; ++i) {
      const std::uint64_t p = qhat * vn[i];
      t = std::int64_t{un[i + j]} - borrow - static_cast<std::int64_t>(p & 0xFFFF);
      un[i + j] = static_cast<bm_word>(t);
      borrow = static_cast<std::int64_t>(p >> 16) - (t >> 16);
    }
    t = std::int64_t{un[j + n]} - borrow;
    un[j + n] = static_cast<bm_word>(t);
    if (t < 0) {  // qhat was one too large: add the divisor back
      --qhat;
      std::uint32_t carry = 0;
      for (int i = 0; i < n; ++i) {
        const std::uint32_t s = std::uint32_t{un[i + j]} + vn[i] + carry;
        un[i + j] = static_cast<bm_word>(s);
        carry = s >> 16;
      }
      un[j + n] = static_cast<bm_word>(un[j + n] + carry);
    }
    qq[j] = static_cast<bm_word>(qhat);
  }
}

}  // namespace

// --- Word-by-word routines ---------------------------------------------------------

namespace bm_detail {

int comp_words(const bm_word* a, short na, const bm_word* b, short nb) {
  for (int i = na - 1; i >= 0; --i) {
    const bm_word bi = i < nb ? b[i] : 0;
    if (a[i] != bi) return a[i] > bi ? 1 : -1;
  }
  return 0;
}

int add_words(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r) {
  const int m = used_words(na, nb);
  std::uint32_t carry = 0;
  for (int i = 0; i < na; ++i) {
    const std::uint32_t s = std::uint32_t{a[i]} + (i < m ? b[i] : 0u) + carry;
    r[i] = static_cast<bm_word>(s);
    carry = s >> 16;
  }
  return static_cast<int>(carry);
}

int sub_words(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r) {
  const int m = used_words(na, nb);
  std::uint32_t borrow = 0;
  for (int i = 0; i < na; ++i) {
    const std::uint32_t d = std::uint32_t{a[i]} - (i < m ? b[i] : 0u) - borrow;
    r[i] = static_cast<bm_word>(d);
    borrow = (d >> 16) & 1;
  }
  return static_cast<int>(borrow);
}

// Schoolbook product of a and b modulo 2^(16 n) into r, n words (6 or 16).
void mul_words(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r, int n) {
  bm_word acc[BM_256_WORDS] = {};
  const int an = std::min<int>(std::max<int>(na, 0), n);
  const int bn = std::min(used_words(na, nb), n);
  for (int i = 0; i < bn; ++i) {
    const std::uint32_t bi = b[i];
    if (bi == 0) continue;
    std::uint32_t carry = 0;
    int k = i;
    for (int j = 0; j < an && k < n; ++j, ++k) {
      const std::uint32_t t = acc[k] + bi * a[j] + carry;  // at most 0xFFFFFFFF
      acc[k] = static_cast<bm_word>(t);
      carry = t >> 16;
    }
    for (; carry != 0 && k < n; ++k) {
      const std::uint32_t t = acc[k] + carry;
      acc[k] = static_cast<bm_word>(t);
      carry = t >> 16;
    }
  }
  std::memcpy(r, acc, sizeof(bm_word) * static_cast<std::size_t>(n));
}

// Long division word by word: q = a / b and r = a mod b, each na words (either may be null and may be
// the same array as a).  A zero divisor gives an all-ones quotient and r = a.
void divide_words(const bm_word* a, short na_in, const bm_word* b, short nb_in, bm_word* q, bm_word* r) {
  const int na = std::max<int>(na_in, 0);
  const int nb = used_words(na_in, nb_in);
  int k = nb - 1;
  while (k >= 0 && b[k] == 0) --k;
  if (k < 0 || na > BM_MAX_WORDS) {
    bm_word copy[BM_MAX_WORDS];
    const int keep = std::min(na, BM_MAX_WORDS);
    std::memcpy(copy, a, sizeof(bm_word) * static_cast<std::size_t>(keep));
    if (q) fill(q, na, 0xFFFF);
    if (r) {
      fill(r, na, 0);
      std::memcpy(r, copy, sizeof(bm_word) * static_cast<std::size_t>(keep));
    }
    return;
  }
  if (k == 0) {
    const std::uint32_t rem = divide_short(a, na, b[0], q);
    if (r) {
      fill(r, na, 0);
      r[0] = static_cast<bm_word>(rem);
    }
    return;
  }
  const int n = k + 1;
  const int s = std::countl_zero(b[k]);
  bm_word vn[BM_MAX_WORDS];
  bm_word un[BM_MAX_WORDS + 1];
  bm_word qq[BM_MAX_WORDS] = {};
  for (int i = n - 1; i > 0; --i)
    vn[i] = static_cast<bm_word>((b[i] << s) | (s ? b[i - 1] >> (16 - s) : 0));
  vn[0] = static_cast<bm_word>(b[0] << s);
  un[na] = static_cast<bm_word>(s ? a[na - 1] >> (16 - s) : 0);
  for (int i = na - 1; i > 0; --i)
    un[i] = static_cast<bm_word>((a[i] << s) | (s ? a[i - 1] >> (16 - s) : 0));
  un[0] = static_cast<bm_word>(a[0] << s);
  divide_normalised(un, na, vn, n, qq);
  if (q) std::memcpy(q, qq, sizeof(bm_word) * static_cast<std::size_t>(na));
  if (r) {
    for (int i = 0; i < n; ++i)
      r[i] = static_cast<bm_word>((un[i] >> s) | (s ? un[i + 1] << (16 - s) : 0));
    fill(r + n, na - n, 0);
  }
}

}  // namespace bm_detail

using bm_detail::divide_words;

// --- 32-bit and 16-bit forms --------------------------------------------------------

int bm_comp32(const bm_word* a, short na, std::uint32_t v) {
  const Words32 w(v);
  return bm_comp(a, na, w.w, 2);
}

int bm_comp16(const bm_word* a, short na, std::uint16_t v) { return bm_comp(a, na, Words16(v).w, 1); }

int bm_add32(const bm_word* a, short na, std::uint32_t v, bm_word* r) {
  const Words32 w(v);
  return bm_add(a, na, w.w, 2, r);
}

int bm_add16(const bm_word* a, short na, std::uint16_t v, bm_word* r) { return bm_add(a, na, Words16(v).w, 1, r); }

int bm_sub32(const bm_word* a, short na, std::uint32_t v, bm_word* r) {
  const Words32 w(v);
  return bm_sub(a, na, w.w, 2, r);
}

int bm_sub16(const bm_word* a, short na, std::uint16_t v, bm_word* r) { return bm_sub(a, na, Words16(v).w, 1, r); }

// --- Set and truncate --------------------------------------------------------

void bm_set(bm_word* r, short nr, const bm_word* a, short na) {
  bm_word copy[BM_MAX_WORDS];
  const int n = std::clamp<int>(na, 0, std::max<int>(nr, 0));
  if (n <= BM_MAX_WORDS) {  // a may overlap r
    std::memcpy(copy, a, sizeof(bm_word) * static_cast<std::size_t>(n));
    fill(r, nr, 0);
    std::memcpy(r, copy, sizeof(bm_word) * static_cast<std::size_t>(n));
  } else {
    std::memmove(r, a, sizeof(bm_word) * static_cast<std::size_t>(n));
    fill(r + n, nr - n, 0);
  }
}

void bm_set32(bm_word* r, short nr, std::uint32_t v) {
  const Words32 w(v);
  bm_set(r, nr, w.w, static_cast<short>(std::min<int>(2, nr)));
}

void bm_set16(bm_word* r, short nr, std::uint16_t v) { bm_set(r, nr, &v, static_cast<short>(std::min<int>(1, nr))); }

void bm_trunc(bm_word* r, short n, const bm_word* a) {
  if (n > 0) std::memmove(r, a, sizeof(bm_word) * static_cast<std::size_t>(n));
}

void bm_32trunc(std::uint32_t* p, const bm_word* a) { *p = std::uint32_t{a[0]} | (std::uint32_t{a[1]} << 16); }

void bm_swap_bytes(bm_word* words, short n) {
  if (n > 1) std::reverse(words, words + n);
}

// --- Multiply ------------------------------------------------------------------

void bm_mul32(const bm_word* a, short na, std::uint32_t v, bm_word* r) {
  const Words32 w(v);
  bm_mul(a, na, w.w, 2, r);
}

void bm_mul16(const bm_word* a, short na, std::uint16_t v, bm_word* r) { bm_mul(a, na, Words16(v).w, 1, r); }

void bm_256mul(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r) {
  bm_detail::mul_words(a, na, b, nb, r, BM_256_WORDS);
}

void bm_256mul16(const bm_word* a, std::uint16_t v, bm_word* r) {
  bm_detail::mul_words(a, BM_256_WORDS, &v, 1, r, BM_256_WORDS);
}

// --- Divide and remainder ---------------------------------------------------------

void bm_div32(const bm_word* a, short na, std::uint32_t v, bm_word* q) {
  const Words32 w(v);
  bm_div(a, na, w.w, 2, q);
}

void bm_div16(const bm_word* a, short na, std::uint16_t v, bm_word* q) {
  if (na <= bm_detail::wide_words) return bm_div(a, na, Words16(v).w, 1, q);
  if (v == 0) return fill(q, na, 0xFFFF);
  divide_short(a, na, v, q);
}

void bm_256div(const bm_word* a, short na, const bm_word* b, short nb, bm_word* q) { bm_div(a, na, b, nb, q); }

void bm_256div16(const bm_word* a, std::uint16_t v, bm_word* q) { bm_div16(a, BM_256_WORDS, v, q); }

void bm_rem32(const bm_word* a, short na, std::uint32_t v, bm_word* r) {
  const Words32 w(v);
  bm_rem(a, na, w.w, 2, r);
}

void bm_rem16(const bm_word* a, short na, std::uint16_t v, bm_word* r) {
  if (na <= 0) return;
  r[0] = v == 0 ? a[0] : static_cast<bm_word>(divide_short(a, na, v, nullptr));
}

void bm_256rem(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r) { bm_rem(a, na, b, nb, r); }

void bm_256rem16(const bm_word* a, std::uint16_t v, bm_word* r) { bm_rem16(a, BM_256_WORDS, v, r); }
