// The guarded allocator against the C library's malloc/free on one random
// mix of sizes: a working set of blocks in which every step frees one block
// and allocates another of a new size.  Both sides run the same sequence;
// the last lines print the ratios of their times per step, in real and in
// processor time.  The allocator's first request sets how the C library
// keeps freed memory; it is made before any benchmark runs, so that both
// sides meet the C library under the same settings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "genlib/ge_alloc.h"

namespace {

constexpr std::size_t slots = 4096;
constexpr std::size_t steps = 1 << 16;

struct Step {
  std::uint32_t slot;
  std::uint32_t size;
};

// Mostly small records, some medium buffers, a few large tables.
std::uint32_t random_size(std::mt19937& rng) {
  int kind = std::uniform_int_distribution<int>(0, 99)(rng);
  auto in = [&](int lo, int hi) { return static_cast<std::uint32_t>(std::uniform_int_distribution<int>(lo, hi)(rng)); };
  if (kind < 60) return in(1, 48);
  if (kind < 90) return in(49, 1024);
  if (kind < 99) return in(1025, 16384);
  return in(16385, 131072);
}

const std::vector<Step>& sequence() {
  static const std::vector<Step> seq = [] {
    std::mt19937 rng(12345);
    std::vector<Step> s(steps);
    for (Step& st : s) {
      st.slot = static_cast<std::uint32_t>(std::uniform_int_distribution<std::size_t>(0, slots - 1)(rng));
      st.size = random_size(rng);
    }
    return s;
  }();
  return seq;
}

// Each step frees the block in a random slot and allocates a block of a new
// size there.  With `fill` set the new block is written in full, as a caller
// would; otherwise only its first byte is touched.
template <class Alloc, class Free>
void run_mix(benchmark::State& state, Alloc alloc, Free release, bool fill) {
  const std::vector<Step>& seq = sequence();
  std::vector<void*> live(slots, nullptr);
  for (std::size_t i = 0; i < slots; ++i) live[i] = alloc(seq[i].size);
  std::size_t k = 0;
  for (auto _ : state) {
    const Step& st = seq[k];
    k = (k + 1) % steps;
    release(live[st.slot]);
    void* p = alloc(st.size);
    if (fill)
      std::memset(p, 1, st.size);
    else
      static_cast<char*>(p)[0] = 1;
    live[st.slot] = p;
    benchmark::DoNotOptimize(p);
  }
  for (void*& p : live) release(p);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void* ge_side_alloc(std::size_t n) { return ge_alloc(n); }
void ge_side_free(void*& p) { ge_free_alloc_ptr(&p); }
void* libc_alloc(std::size_t n) { return std::malloc(n); }
void* libc_calloc(std::size_t n) { return std::calloc(1, n); }
void libc_free(void*& p) {
  std::free(p);
  p = nullptr;
}

// range(0): 1 when every new block is written in full.
void BM_ge_alloc_mix(benchmark::State& state) { run_mix(state, ge_side_alloc, ge_side_free, state.range(0) != 0); }
void BM_malloc_mix(benchmark::State& state) { run_mix(state, libc_alloc, libc_free, state.range(0) != 0); }
void BM_calloc_mix(benchmark::State& state) { run_mix(state, libc_calloc, libc_free, state.range(0) != 0); }
BENCHMARK(BM_ge_alloc_mix)->Arg(0)->Arg(1);
BENCHMARK(BM_malloc_mix)->Arg(0)->Arg(1);
BENCHMARK(BM_calloc_mix)->Arg(0)->Arg(1);

// 500,000 blocks of 80 bytes in a row, on an empty heap (range 0) or on one
// that already holds 500,000 such blocks (range 1): the cost of a growing heap.
void BM_ge_alloc_run_80(benchmark::State& state) {
  constexpr std::size_t count = 500000;
  std::vector<void*> held, made;
  held.reserve(count);
  made.reserve(count);
  if (state.range(0) != 0)
    for (std::size_t i = 0; i < count; ++i) held.push_back(ge_alloc(80));
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) made.push_back(ge_alloc(80));
    state.PauseTiming();
    for (void*& p : made) ge_free_alloc_ptr(&p);
    made.clear();
    state.ResumeTiming();
  }
  for (void*& p : held) ge_free_alloc_ptr(&p);
}
BENCHMARK(BM_ge_alloc_run_80)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The closing comparison of each mix, per step, real then CPU time.
void finish(const bench_verdict::MedianReporter& r) {
  for (const bool real : {true, false}) {
    const char* clock = real ? "real" : "cpu";
    for (const char* arg : {"0", "1"}) {
      const char* what = arg[0] == '0' ? "alloc/free" : "alloc/fill/free";
      for (const auto& [base, base_name] : {std::pair{"BM_malloc_mix", "malloc"}, std::pair{"BM_calloc_mix", "calloc"}}) {
        const std::string g = std::string("BM_ge_alloc_mix/") + arg, l = std::string(base) + "/" + arg;
        const double ge = real ? r.real(g) : r.cpu(g), libc = real ? r.real(l) : r.cpu(l);
        if (ge <= 0 || libc <= 0) continue;
        std::printf("%-4s %-16s ge_alloc %7.1f ns, %s %7.1f ns per step: ratio %.2f\n", clock, what, ge, base_name,
                    libc, ge / libc);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  void* first = ge_alloc(1);
  ge_free_alloc_ptr(&first);
  benchmark::Initialize(&argc, argv);
  bench_verdict::MedianReporter reporter(finish);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
