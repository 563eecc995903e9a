// The row-line delay estimate (sn_gh_delay) of every source column of
// LM1536Q208 with loads in every other column, beside the column-by-column
// sum of products that the prefix sums replace (same results, checked).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "genlib/ge_ddf.h"
#include "genlib/ge_path.h"
#include "simnet/est/sn_est_internal.h"

namespace {

// Loads the part on the first call and remembers the outcome, so both benchmarks can ask in either
// order, or run alone, and a failed load is not retried. The timing model and the column count
// used below are read only after this returns true.
bool loaded() {
  static const bool ok = [] {
    ge_set_exe_path((std::string(QLS_BIN_DIR_DEFAULT) + "/quellis").c_str());
    return sn_load_part_info("LM1536Q208") == 1;
  }();
  return ok;
}

// The definition: each target column sums every column's weighted segment.
void column_by_column(int s, const std::vector<std::int32_t>& loads, std::vector<std::int32_t>& out) {
  // The keys are converted to unsigned so that the sums wrap modulo 2^32 instead of overflowing a
  // signed type.
  const std::int32_t* m = sn_get_timing_model();
  const auto con = static_cast<std::uint32_t>(sn_tm_key(m, "TCON")), cu = static_cast<std::uint32_t>(sn_tm_key(m, "TCU"));
  const auto off = static_cast<std::uint32_t>(sn_tm_key(m, "TCOFF"));
  const auto scale = static_cast<std::uint32_t>(sn_tm_key(m, "TSCALE"));
  const int c = static_cast<int>(loads.size());
  for (int i = 0; i < c; ++i) {
    std::uint32_t sum = 0;
    for (int k = 0; k < c; ++k) {
      const auto l = static_cast<std::uint32_t>(loads[static_cast<std::size_t>(k)]);
      // Columns from source s to target i, both included, weigh 100 and the others TSCALE. With s
      // = 3 and i = 1, columns 1, 2 and 3 are inside. An unloaded column adds TCOFF in place of
      // TCON + TCU * load.
      const bool inside = (k >= i && k <= s) || (k >= s && k <= i);
      sum += (inside ? 100u : scale) * (l != 0 ? con + cu * l : off);
    }
    // Dividing once, after the whole sum, truncates once; dividing each term would change the
    // results.
    out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(sum / 10000u);
  }
}

// Even columns get loads 1, 3, 5, 2, 4 and then repeat; odd ones stay 0, so both the loaded and
// the unloaded term are exercised.
std::vector<std::int32_t> loads() {
  std::vector<std::int32_t> l(static_cast<std::size_t>(sn_get_ddf()->aux_hdr.columns), 0);
  for (std::size_t k = 0; k < l.size(); k += 2) l[k] = static_cast<std::int32_t>(k % 5 + 1);
  return l;
}

void BM_GhDelayPrefixSums(benchmark::State& state) {
  if (!loaded()) {
    state.SkipWithError("LM1536Q208 not loaded");
    return;
  }
  const auto l = loads();
  std::vector<std::int32_t> out(l.size()), want(l.size());
  // Checks each source column against the definition before timing starts; a difference marks the
  // benchmark as failed and its timed loop does not run.
  for (int s = 0; s < static_cast<int>(l.size()); ++s) {
    sn_gh_delay(s, l.data(), out.data());
    column_by_column(s, l, want);
    if (out != want) state.SkipWithError("results differ");
  }
  for (auto _ : state)
    for (int s = 0; s < static_cast<int>(l.size()); ++s) {
      sn_gh_delay(s, l.data(), out.data());
      benchmark::DoNotOptimize(out.data());
    }
  state.counters["columns"] = static_cast<double>(l.size());
}

// One iteration covers every source column, as in the prefix-sum benchmark, so the two times per
// iteration compare directly.
void BM_GhDelayColumnByColumn(benchmark::State& state) {
  if (!loaded()) {
    state.SkipWithError("LM1536Q208 not loaded");
    return;
  }
  const auto l = loads();
  std::vector<std::int32_t> out(l.size());
  for (auto _ : state)
    for (int s = 0; s < static_cast<int>(l.size()); ++s) {
      column_by_column(s, l, out);
      benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_GhDelayPrefixSums);
BENCHMARK(BM_GhDelayColumnByColumn);

}  // namespace

BENCHMARK_MAIN();
