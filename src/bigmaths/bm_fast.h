// Inline bodies of the general compare, add, subtract, multiply, divide and
// remainder: numbers of up to 8 words are computed as one 128-bit integer
// where the compiler has one; wider numbers go to the word-by-word routines.
// Included by bm_bigmaths.h; not for direct use.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace bm_detail {

// Words of b that take part in an operation of width na.
inline int used_words(short na, short nb) { return std::clamp<int>(nb, 0, std::max<int>(na, 0)); }

// Word-by-word routines (bm_arith.cpp).
int comp_words(const bm_word* a, short na, const bm_word* b, short nb);
int add_words(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r);
int sub_words(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r);
void mul_words(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r, int n);
void divide_words(const bm_word* a, short na, const bm_word* b, short nb, bm_word* q, bm_word* r);

#if defined(__SIZEOF_INT128__)
using wide = unsigned __int128;
inline constexpr int wide_words = 8;
#else
using wide = std::uint64_t;
inline constexpr int wide_words = 0;  // no fast path
#endif

// Words in memory order are a little-endian host's integer bytes in memory
// order, so 2 or 4 words load and store as one integer of that size (an odd
// size would go through memory and stall the load).
template <int K>
inline std::uint64_t load_words(const bm_word* a) {
  std::uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, a, sizeof(bm_word) * K);
  } else {
    for (int i = K - 1; i >= 0; --i) v = (v << 16) | a[i];
  }
  return v;
}

template <int K>
inline void store_words(std::uint64_t v, bm_word* r) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(r, &v, sizeof(bm_word) * K);
  } else {
    for (int i = 0; i < K; ++i, v >>= 16) r[i] = static_cast<bm_word>(v);
  }
}

// The value of words from .. to - 1 (at most 4 of them).
inline std::uint64_t load64(const bm_word* a, int from, int to) {
  switch (to - from) {
    case 1: return a[from];
    case 2: return load_words<2>(a + from);
    case 3: return load_words<2>(a + from) | (std::uint64_t{a[from + 2]} << 32);
    case 4: return load_words<4>(a + from);
    default: return 0;
  }
}

inline void store64(std::uint64_t v, bm_word* r, int from, int to) {
  switch (to - from) {
    case 1: r[from] = static_cast<bm_word>(v); break;
    case 2: store_words<2>(v, r + from); break;
    case 3:
      store_words<2>(v, r + from);
      r[from + 2] = static_cast<bm_word>(v >> 32);
      break;
    case 4: store_words<4>(v, r + from); break;
    default: break;
  }
}

// The value of n (at most 8) words, in two 64-bit halves.
inline wide load(const bm_word* a, int n) {
  if (n <= 4) return load64(a, 0, n);
  return (wide{load64(a, 4, n)} << 32 << 32) | load64(a, 0, 4);
}

inline void store(wide v, bm_word* r, int n) {
  store64(static_cast<std::uint64_t>(v), r, 0, std::min(n, 4));
  if (n > 4) store64(static_cast<std::uint64_t>(v >> 32 >> 32), r, 4, n);
}

inline void fill(bm_word* r, int n, bm_word value) {
  for (int i = 0; i < n; ++i) r[i] = value;
}

}  // namespace bm_detail

inline int bm_comp(const bm_word* a, short na, const bm_word* b, short nb) {
  using namespace bm_detail;
  if (na > wide_words) return comp_words(a, na, b, nb);
  const wide x = load(a, na), y = load(b, used_words(na, nb));
  return x > y ? 1 : x < y ? -1 : 0;
}

inline int bm_add(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r) {
  using namespace bm_detail;
  if (na > wide_words) return add_words(a, na, b, nb, r);
  if (na <= 3) {  // the carry is bit 16 na of a 64-bit sum
    const std::uint64_t s = load64(a, 0, na) + load64(b, 0, used_words(na, nb));
    store64(s, r, 0, na);
    return static_cast<int>((s >> (16 * std::max<int>(na, 0))) & 1);
  }
  const wide x = load(a, na), s = x + load(b, used_words(na, nb));
  store(s, r, na);
  if (na >= wide_words) return s < x ? 1 : 0;
  return static_cast<int>((s >> (16 * std::max<int>(na, 0))) & 1);
}

inline int bm_sub(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r) {
  using namespace bm_detail;
  if (na > wide_words) return sub_words(a, na, b, nb, r);
  if (na <= 4) {
    const std::uint64_t x = load64(a, 0, na), y = load64(b, 0, used_words(na, nb));
    store64(x - y, r, 0, na);
    return x < y ? 1 : 0;
  }
  const wide x = load(a, na), y = load(b, used_words(na, nb));
  store(x - y, r, na);
  return x < y ? 1 : 0;
}

inline void bm_mul(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r) {
  using namespace bm_detail;
  if (na > wide_words) return mul_words(a, na, b, nb, r, BM_96_WORDS);
  store(load(a, na) * load(b, used_words(na, nb)), r, BM_96_WORDS);  // modulo 2^128, low 96 bits kept
}

inline void bm_div(const bm_word* a, short na, const bm_word* b, short nb, bm_word* q) {
  using namespace bm_detail;
  if (na > wide_words) return divide_words(a, na, b, nb, q, nullptr);
  if (na <= 4) {  // a native 64-bit division
    const std::uint64_t y = load64(b, 0, used_words(na, nb));
    if (y == 0) return fill(q, na, 0xFFFF);
    return store64(load64(a, 0, na) / y, q, 0, na);
  }
  const wide y = load(b, used_words(na, nb));
  if (y == 0) return fill(q, na, 0xFFFF);
  store(load(a, na) / y, q, na);
}

inline void bm_rem(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r) {
  using namespace bm_detail;
  if (na > wide_words) return divide_words(a, na, b, nb, nullptr, r);
  if (na <= 4) {
    const std::uint64_t x = load64(a, 0, na), y = load64(b, 0, used_words(na, nb));
    return store64(y == 0 ? x : x % y, r, 0, na);
  }
  const wide x = load(a, na), y = load(b, used_words(na, nb));
  store(y == 0 ? x : x % y, r, na);
}
