// Look-up-table mapping: mls_begin from reading the database (step 8) to
// the written cells (step 39), timed through the step hook, on the
// generated designs of bench_mls_opt for a Loom part; beside ABC on the
// same circuits as BLIF with two scripts, `strash; dch; if -K 4` and
// `strash; <resyn2>; if -K 4`.  Counters: our cells with a look-up table
// and the depth in cells between pins and registers (carry and cascade
// hops count as cells), and the share of mapping and write-back; ABC's LUT
// count and levels from print_stats.  After the benchmarks, a table gives
// each design's LUT count and depth beside ABC's.  The target: our time
// summed over the set at most ABC's dch script's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "database/db.h"
#include "mls/mls.h"
#include "mls_bench_env.h"
#include "mls_gen.h"

namespace {

// --- Our run --------------------------------------------------------------------------------------

struct Watch {
  std::chrono::steady_clock::time_point start, mapping, end;
};
Watch watch;

void on_step(int step) {
  if (step == 8) watch.start = std::chrono::steady_clock::now();
  if (step == 31) watch.mapping = std::chrono::steady_clock::now();
  if (step == 39) watch.end = std::chrono::steady_clock::now();
}

using Maker = std::function<mls_gen::Circuit()>;

// Each design's LUTs and depth, ours and ABC's by script, in the order
// the designs are registered.
std::vector<mls_bench::Figures> table;
mls_bench::Figures& row(const std::string& name) {
  for (mls_bench::Figures& f : table)
    if (f.design == name) return f;
  table.push_back({name, -1, -1, {{"ABC dch", {-1, -1}}, {"ABC resyn2", {-1, -1}}}});
  return table.back();
}

void BM_Ours(benchmark::State& state, const Maker& make, const std::string& name) {
  std::pair<long, long> figures;
  for (auto _ : state) {
    mls_bench::fresh_database();
    make();
    mls_set_step_hook(on_step);
    mls_begin();
    mls_set_step_hook(nullptr);
    figures = mls_bench::written_cells();
    mls_clean_up();
    state.SetIterationTime(std::chrono::duration<double>(watch.end - watch.start).count());
  }
  state.counters["luts"] = static_cast<double>(figures.first);
  state.counters["depth"] = static_cast<double>(figures.second);
  row(name).luts = figures.first;
  row(name).depth = figures.second;
  // The share of mapping and write-back (steps 32 to 39) in milliseconds.
  state.counters["mapping_ms"] = std::chrono::duration<double, std::milli>(watch.end - watch.mapping).count();
}

// --- ABC -----------------------------------------------------------------------------------------

constexpr const char* kDch = "strash; dch; if -K 4";
constexpr const char* kResyn2 =
    "strash; balance; rewrite; refactor; balance; rewrite; rewrite -z; balance; refactor -z; "
    "rewrite -z; balance; if -K 4";

void BM_Abc(benchmark::State& state, const Maker& make, const std::string& name, const char* script,
            int peer) {
  mls_bench::fresh_database();
  const mls_gen::Circuit c = make();
  for (auto _ : state) {
    const std::string text = mls_bench::run_abc(c, name, script);
    const double seconds = mls_bench::abc_figure(text, "elapse:");
    if (seconds < 0) {
      state.SkipWithError("berkeley-abc could not be run (scripts/bootstrap installs it)");
      return;
    }
    state.SetIterationTime(seconds);
    const double luts = mls_bench::abc_figure(text, "nd ="), depth = mls_bench::abc_figure(text, "lev =");
    state.counters["luts"] = luts;
    state.counters["depth"] = depth;
    if (luts >= 0 && depth >= 0)
      row(name).peers[static_cast<std::size_t>(peer)].second = {static_cast<long>(luts),
                                                                static_cast<long>(depth)};
  }
}

void register_design(const std::string& name, const Maker& make) {
  row(name);
  benchmark::RegisterBenchmark(("ours/" + name).c_str(), BM_Ours, make, name)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark(("abc_dch/" + name).c_str(), BM_Abc, make, name, kDch, 0)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark(("abc_resyn2/" + name).c_str(), BM_Abc, make, name, kResyn2, 1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
}

}  // namespace

int main(int argc, char** argv) {
  register_design("alu64", [] { return mls_gen::alu(64); });
  register_design("multiplier16", [] { return mls_gen::multiplier(16); });
  if (const char* large = std::getenv("QLS_BENCH_LARGE"); large != nullptr && *large == '1')
    register_design("multiplier32", [] { return mls_gen::multiplier(32); });
  register_design("counter64", [] { return mls_gen::counter(64); });
  register_design("random5000", [] { return mls_gen::random_gates(1, 5000, 64, 32); });
  bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    mls_bench::print_sum_verdict(r, table, "LUT mapping summed over the designs beside ABC dch; if -K 4",
                                 "abc_dch");
  });
  mls_bench::print_beside_abc(table);
  return 0;
}
