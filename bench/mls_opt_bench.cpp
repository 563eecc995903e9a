// Multi-level synthesis before mapping (steps 9 to 31 of a run, timed
// through the step hook) on generated designs, beside ABC's resyn2 script
// on the same circuits written as BLIF.  Counters: the network's size in
// AND-equivalents (n - 1 per n-input AND or OR, 3(n - 1) per XOR) and its
// literals before (step 9) and after (step 31); ABC's AIG size.  ABC's time
// is the one its `time` command reports (10 ms resolution).

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "cmpw/cmp.h"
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

void BM_Ours(benchmark::State& state, const Maker& make) {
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
}

void register_design(const std::string& name, const Maker& make) {
  // One run of ours: the large multiplier takes minutes.
  benchmark::RegisterBenchmark(("ours/" + name).c_str(), BM_Ours, make)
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
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
