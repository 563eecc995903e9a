// Multi-word add, multiply and divide on 48- and 96-bit values, beside the
// compiler's unsigned __int128 on the same values.
#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "bigmaths/bm_bigmaths.h"

namespace {

using u128 = unsigned __int128;
// A power of two, so that masking with pool - 1 wraps the index without a division: after 1023
// comes 1024 & 1023 = 0.
constexpr int pool = 1024;  // operand pairs cycled through

// Random operands of N 16-bit words, word 0 lowest, each pair held both as word arrays and as one
// u128. The seed is N, so repeated runs time the same values.
template <int N>
struct Operands {
  std::array<std::array<bm_word, N>, pool> a{}, b{};
  std::array<u128, pool> wa{}, wb{};
  Operands() {
    std::mt19937_64 rng(N);
    for (int i = 0; i < pool; ++i) {
      for (int w = 0; w < N; ++w) {
        a[i][w] = static_cast<bm_word>(rng());
        // Divisors of about half the width, never zero.
        b[i][w] = w < (N + 1) / 2 ? static_cast<bm_word>(rng() | 1) : 0;
      }
      // Folds from the highest word down, so that word 0 ends in the low 16 bits: words {1, 2, 0}
      // give 0x20001.
      for (int w = N - 1; w >= 0; --w) {
        wa[i] = (wa[i] << 16) | a[i][w];
        wb[i] = (wb[i] << 16) | b[i][w];
      }
    }
  }
};

template <int N>
const Operands<N>& operands() {
  // Built on the first call for each N and shared by that width's benchmarks, which call before
  // their loops so that the filling is not timed.
  static const Operands<N> ops;
  return ops;
}

template <int N>
void BM_bm_add(benchmark::State& state) {
  const auto& ops = operands<N>();
  bm_word r[N];
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bm_add(ops.a[i].data(), N, ops.b[i].data(), N, r));
    benchmark::DoNotOptimize(r);
    i = (i + 1) & (pool - 1);
  }
}

template <int N>
void BM_int128_add(benchmark::State& state) {
  const auto& ops = operands<N>();
  // Drops the carry out of the top word: for N = 3 the mask is 2^48 - 1. The shift needs 16 * N
  // below 128.
  const u128 mask = (u128{1} << (16 * N)) - 1;
  int i = 0;
  for (auto _ : state) {
    u128 s = (ops.wa[i] + ops.wb[i]) & mask;
    benchmark::DoNotOptimize(s);
    i = (i + 1) & (pool - 1);
  }
}

template <int N>
void BM_bm_mul(benchmark::State& state) {
  const auto& ops = operands<N>();
  bm_word r[BM_96_WORDS];
  int i = 0;
  for (auto _ : state) {
    bm_mul(ops.a[i].data(), N, ops.b[i].data(), N, r);
    benchmark::DoNotOptimize(r);
    i = (i + 1) & (pool - 1);
  }
}

template <int N>
void BM_int128_mul(benchmark::State& state) {
  const auto& ops = operands<N>();
  // 96 bits for both widths. A 48-bit value times a 32-bit one fits in 80 bits and loses nothing;
  // 96 by 48 bits can pass 128, but the wrap leaves the low 96 bits right.
  const u128 mask = (u128{1} << 96) - 1;
  int i = 0;
  for (auto _ : state) {
    u128 p = (ops.wa[i] * ops.wb[i]) & mask;
    benchmark::DoNotOptimize(p);
    i = (i + 1) & (pool - 1);
  }
}

template <int N>
void BM_bm_div(benchmark::State& state) {
  const auto& ops = operands<N>();
  // A divisor of at least 1 keeps the quotient within the dividend's N words.
  bm_word q[N];
  int i = 0;
  for (auto _ : state) {
    bm_div(ops.a[i].data(), N, ops.b[i].data(), N, q);
    benchmark::DoNotOptimize(q);
    i = (i + 1) & (pool - 1);
  }
}

template <int N>
void BM_int128_div(benchmark::State& state) {
  const auto& ops = operands<N>();
  int i = 0;
  for (auto _ : state) {
    u128 q = ops.wa[i] / ops.wb[i];
    benchmark::DoNotOptimize(q);
    i = (i + 1) & (pool - 1);
  }
}

BENCHMARK(BM_bm_add<3>)->Name("add48/bm");
BENCHMARK(BM_int128_add<3>)->Name("add48/int128");
BENCHMARK(BM_bm_add<6>)->Name("add96/bm");
BENCHMARK(BM_int128_add<6>)->Name("add96/int128");
BENCHMARK(BM_bm_mul<3>)->Name("mul48/bm");
BENCHMARK(BM_int128_mul<3>)->Name("mul48/int128");
BENCHMARK(BM_bm_mul<6>)->Name("mul96/bm");
BENCHMARK(BM_int128_mul<6>)->Name("mul96/int128");
BENCHMARK(BM_bm_div<3>)->Name("div48/bm");
BENCHMARK(BM_int128_div<3>)->Name("div48/int128");
BENCHMARK(BM_bm_div<6>)->Name("div96/bm");
BENCHMARK(BM_int128_div<6>)->Name("div96/int128");

}  // namespace

BENCHMARK_MAIN();
