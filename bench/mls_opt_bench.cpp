// Multi-level synthesis before mapping (steps 9 to 31 of a run, timed
// through the step hook) on generated designs, beside ABC's resyn2 script
// on the same circuits written as BLIF.  Counters: the network's size in
// AND-equivalents (n - 1 per n-input AND or OR, 3(n - 1) per XOR) and its
// literals before (step 9) and after (step 31); ABC's AIG size.  ABC's time
// is the one its `time` command reports (10 ms resolution).  After the
// benchmarks, a table gives each design's LUT count and depth as our run
// maps and writes it back, beside ABC's after resyn2 and `if -K 4` (run
// once more, untimed).

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "bench_verdict.h"
#include "database/db.h"
#include "mls/mls.h"
#include "mls/mls_internal.h"
#include "mls_bench_env.h"
#include "mls_gen.h"

namespace {

// --- Our run --------------------------------------------------------------------------------------

struct Size {
  long and_equivalents = 0, literals = 0;
};

Size network_size() {
  Size s;
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->op != MLS_OP_AND && n->op != MLS_OP_OR && n->op != MLS_OP_XOR) continue;
    const long k = n->term_count;
    s.literals += k;
    if (k > 1) s.and_equivalents += n->op == MLS_OP_XOR ? 3 * (k - 1) : k - 1;
  }
  return s;
}

struct Watch {
  std::chrono::steady_clock::time_point start, end;
  Size before, after;
};
Watch watch;

void on_step(int step) {
  if (step == 9) {
    watch.before = network_size();
    watch.start = std::chrono::steady_clock::now();
  } else if (step == 31) {
    watch.end = std::chrono::steady_clock::now();
    watch.after = network_size();
  }
}

using Maker = std::function<mls_gen::Circuit()>;

// Each design's LUTs and depth, ours and ABC's, in the order the designs
// are registered.
std::vector<mls_bench::Figures> table;
mls_bench::Figures& row(const std::string& name) {
  for (mls_bench::Figures& f : table)
    if (f.design == name) return f;
  table.push_back({name, -1, -1, {{"ABC resyn2; if -K 4", {-1, -1}}}});
  return table.back();
}

void BM_Ours(benchmark::State& state, const Maker& make, const std::string& name) {
  std::pair<long, long> figures;
  for (auto _ : state) {
    mls_bench::fresh_database();
    make();
    mls_set_step_hook(on_step);
    // mls_begin goes on past step 31 to map the network into look-up
    // tables and write the cells back; only steps 9 to 31 are timed.  A
    // run that stops on an error is not a measurement.
    bool failed = false;
    try {
      mls_begin();
    } catch (...) {
      failed = true;
    }
    mls_set_step_hook(nullptr);
    if (!failed) figures = mls_bench::written_cells();
    mls_clean_up();
    if (failed || mls_number_of_errors_reported != 0) {
      state.SkipWithError("multi-level synthesis stopped on an error");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(watch.end - watch.start).count());
  }
  state.counters["size_before"] = static_cast<double>(watch.before.and_equivalents);
  state.counters["size_after"] = static_cast<double>(watch.after.and_equivalents);
  state.counters["literals_before"] = static_cast<double>(watch.before.literals);
  state.counters["literals_after"] = static_cast<double>(watch.after.literals);
  state.counters["luts"] = static_cast<double>(figures.first);
  state.counters["depth"] = static_cast<double>(figures.second);
  row(name).luts = figures.first;
  row(name).depth = figures.second;
}

// --- ABC -----------------------------------------------------------------------------------------

constexpr const char* kResyn2 =
    "strash; balance; rewrite; refactor; balance; rewrite; rewrite -z; balance; refactor -z; "
    "rewrite -z; balance";

void BM_Abc(benchmark::State& state, const Maker& make, const std::string& name) {
  mls_bench::fresh_database();
  const mls_gen::Circuit c = make();
  for (auto _ : state) {
    const std::string text = mls_bench::run_abc(c, name, kResyn2);
    const double seconds = mls_bench::abc_figure(text, "elapse:");
    const double ands = mls_bench::abc_figure(text, "and =");
    if (seconds < 0) {
      state.SkipWithError("berkeley-abc could not be run (scripts/bootstrap installs it)");
      return;
    }
    state.SetIterationTime(seconds);
    state.counters["aig_size"] = ands;
  }
  // The same script with ABC's four-input mapping, for the LUT table.
  const std::string mapped = mls_bench::run_abc(c, name, std::string(kResyn2) + "; if -K 4");
  const double luts = mls_bench::abc_figure(mapped, "nd ="), depth = mls_bench::abc_figure(mapped, "lev =");
  if (luts >= 0 && depth >= 0) {
    state.counters["luts"] = luts;
    state.counters["depth"] = depth;
    row(name).peers[0].second = {static_cast<long>(luts), static_cast<long>(depth)};
  }
}

void register_design(const std::string& name, const Maker& make) {
  // One run of ours: the large multiplier takes minutes.
  row(name);
  benchmark::RegisterBenchmark(("ours/" + name).c_str(), BM_Ours, make, name)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark(("abc/" + name).c_str(), BM_Abc, make, name)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
}

}  // namespace

int main(int argc, char** argv) {
  register_design("alu64", [] { return mls_gen::alu(64); });
  register_design("multiplier16", [] { return mls_gen::multiplier(16); });
  // The 32x32 multiplier runs for more than half an hour with today's
  // resynthesis; it is measured only when asked for.
  if (const char* large = std::getenv("QLS_BENCH_LARGE"); large != nullptr && *large == '1')
    register_design("multiplier32", [] { return mls_gen::multiplier(32); });
  register_design("counter64", [] { return mls_gen::counter(64); });
  register_design("random5000", [] { return mls_gen::random_gates(1, 5000, 64, 32); });
  bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    mls_bench::print_sum_verdict(r, table,
                                 "synthesis before mapping summed over the designs beside ABC resyn2", "abc");
  });
  mls_bench::print_beside_abc(table);
  return 0;
}
