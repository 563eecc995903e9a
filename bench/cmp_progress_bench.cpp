// The stages call mdp_AdvanceClock from their innermost loops: between two
// yields a call costs one tick read and one comparison, and with
// CMP_SKIP_MOST_YIELDS on, 255 calls in 256 cost one counter increment.
// Measured beside the baseline of reading the tick counter alone.
#include <benchmark/benchmark.h>

#include "cmpw/cmp.h"
#include "genlib/ge_module.h"
#include "mw/mw_kernel.h"

namespace {

// The batch driver's answer to a yield: nothing to dispatch.
LRESULT no_messages(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The baseline: the tick read every throttled call makes.
void BM_TickCounterAlone(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GetTickCount());
}
BENCHMARK(BM_TickCounterAlone);

// As in a stage's loop: a yield every 100 ms, throttled calls between.
void BM_AdvanceClockBetweenYields(benchmark::State& state) {
  ge_register_supervisor_callback(no_messages);
  cmp_skip_most_yields = 0;
  cmp_last_yield_time = GetTickCount();
  for (auto _ : state) mdp_AdvanceClock();
}
BENCHMARK(BM_AdvanceClockBetweenYields);

void BM_AdvanceClockSkippingMostYields(benchmark::State& state) {
  ge_register_supervisor_callback(no_messages);
  cmp_skip_most_yields = 1;
  cmp_last_yield_time = GetTickCount();
  for (auto _ : state) mdp_AdvanceClock();
  cmp_skip_most_yields = 0;
}
BENCHMARK(BM_AdvanceClockSkippingMostYields);

}  // namespace

BENCHMARK_MAIN();
