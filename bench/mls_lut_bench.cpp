// Look-up-table mapping: mls_begin from reading the database (step 8) to
// the written cells (step 39), timed through the step hook, on the
// generated designs of bench_mls_opt for a Loom part; beside ABC on the
// same circuits as BLIF with two scripts, `strash; dch; if -K 4` and
// `strash; <resyn2>; if -K 4`.  Counters: our cells with a look-up table
// and the depth in cells between pins and registers (carry and cascade
// hops count as cells), and the share of mapping and write-back; ABC's LUT
// count and levels from print_stats.  The target: our time summed over the
// set at most ABC's dch script's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>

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

bool is_lut_cell(const db_rdf* r) {
  if (r->lut_mask != 0) return true;
  return std::any_of(r->lut_inputs, r->lut_inputs + 4, [](std::int32_t in) { return in != 0; });
}

// Cells with a look-up table (pins that only pass their driver excluded)
// and the longest chain of them from a pin or register to a pin or
// register.
std::pair<long, long> written_cells() {
  std::map<std::int32_t, long> depth;  // of the cells' outputs
  long cells = 0;
  bool changed = true;
  std::vector<std::int32_t> all;
  for (std::int32_t c = 0; (c = db_find_next_record(c, DBRT_RDF)) != 0;) all.push_back(c);
  for (std::int32_t c : all)
    if (is_lut_cell(db_rec<db_rdf>(c)) && !(db_rec<db_rdf>(c)->rdf_bits & RDFPIN)) ++cells;
  // Levels by relaxation: a register's or pin's output starts a path.
  auto starts = [](const db_rdf* r) {
    return r->resource == DBRT_DFFE || r->resource == DBRT_LATCH || (r->rdf_bits & RDFPIN) != 0;
  };
  long longest = 0;
  for (int round = 0; changed && round < 100000; ++round) {
    changed = false;
    for (std::int32_t c : all) {
      const db_rdf* r = db_rec<db_rdf>(c);
      if (!is_lut_cell(r)) continue;
      long d = 0;
      for (std::int32_t in : r->lut_inputs) {
        if (in == 0) continue;
        const db_rdf* s = db_rec<db_rdf>(in);
        d = std::max(d, starts(s) ? 0 : depth[in]);
      }
      const long here = d + ((r->rdf_bits & RDFPIN) ? 0 : 1);
      longest = std::max(longest, here);
      if (!starts(r) && depth[c] != here) {
        depth[c] = here;
        changed = true;
      }
    }
  }
  return {cells, longest};
}

using Maker = std::function<mls_gen::Circuit()>;

void BM_Ours(benchmark::State& state, const Maker& make) {
  std::pair<long, long> figures;
  for (auto _ : state) {
    mls_bench::fresh_database();
    make();
    mls_set_step_hook(on_step);
    mls_begin();
    mls_set_step_hook(nullptr);
    figures = written_cells();
    mls_clean_up();
    state.SetIterationTime(std::chrono::duration<double>(watch.end - watch.start).count());
  }
  state.counters["luts"] = static_cast<double>(figures.first);
  state.counters["depth"] = static_cast<double>(figures.second);
  // The share of mapping and write-back (steps 32 to 39) in milliseconds.
  state.counters["mapping_ms"] = std::chrono::duration<double, std::milli>(watch.end - watch.mapping).count();
}

// --- ABC -----------------------------------------------------------------------------------------

constexpr const char* kDch = "strash; dch; if -K 4";
constexpr const char* kResyn2 =
    "strash; balance; rewrite; refactor; balance; rewrite; rewrite -z; balance; refactor -z; "
    "rewrite -z; balance; if -K 4";

void BM_Abc(benchmark::State& state, const Maker& make, const std::string& name, const char* script) {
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
    state.counters["luts"] = mls_bench::abc_figure(text, "nd =");
    state.counters["depth"] = mls_bench::abc_figure(text, "lev =");
  }
}

void register_design(const std::string& name, const Maker& make) {
  benchmark::RegisterBenchmark(("ours/" + name).c_str(), BM_Ours, make)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark(("abc_dch/" + name).c_str(), BM_Abc, make, name, kDch)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark(("abc_resyn2/" + name).c_str(), BM_Abc, make, name, kResyn2)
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
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
