// Product-term mapping on a Slate part: compiler stage 3 with multi-level
// synthesis (the whole of mls_begin: reading, optimisation, mapping and
// write-back) on six generated designs, timed beside ABC's mapping of the
// same circuits into 4-input look-up tables (`strash; dch; if -K 4`), the
// time peer.  Counters: the macrocells and shared expanders written back,
// and the two-level route's (multi-level synthesis off) on the same
// database.  ABC's time is the one its `time` command reports (10 ms
// resolution).  The database begins as the compiler's does, with the top
// netlist and a title record whose options the default style decides.  A
// two-level run that throws or issues an error prints "failed" instead of
// its counts, which would be whatever it left behind.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "logsyn/ls.h"
#include "mls/mls.h"
#include "mls/mls_internal.h"
#include "balancer/ba.h"
#include "bench_verdict.h"
#include "logsyn/ls_run.h"
#include "mls_gen.h"
#include "msgw/msg.h"
#include "primsyn/ps.h"
#include "ptaw/pta.h"
#include "synthesis_bench_env.h"

namespace {

constexpr int kSlate = 2;

using Maker = std::function<mls_gen::Circuit()>;

// --- Counts of a write-back --------------------------------------------------------------------------

struct Cells {
  int macrocells = 0, expanders = 0;
};

Cells count_cells() {
  Cells c;
  std::set<std::int32_t> shared;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* cell = db_rec<db_rdf>(r);
    if (cell->rdf_bits & RDFMC) ++c.macrocells;
    if (cell->more_bits & DB_RDF_EXP) ++c.expanders;
  }
  // Shared expanders written as product terms that other product terms read.
  for (std::int32_t p = 0; (p = db_find_next_record(p, DBRT_PTERM)) != 0;)
    for (const std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(p)); *f != 0; ++f)
      if (DB_ABS(*f) >= DB_FIRST_ID && db_is_valid_record(DB_ABS(*f)) && db_ptr(DB_ABS(*f))->type == DBRT_PTERM)
        shared.insert(DB_ABS(*f));
  c.expanders += static_cast<int>(shared.size());
  return c;
}

// The two-level route of each design, printed after the benchmarks: its
// counts, or why it failed.
struct TwoLevel {
  bool failed = false;
  std::string why;
  Cells cells;
};
std::map<std::string, TwoLevel> two_level_results;
// Each design's time per run, ours (wall and CPU) and ABC's, in seconds.
struct Times {
  double ours = 0, ours_cpu = 0, abc = 0;
  int ours_runs = 0, abc_runs = 0;
};
std::map<std::string, Times> times;
std::vector<std::string> design_order;

// Errors (and internal errors) the stage-3 modules issue during a run.  A
// trial fit that logic synthesis makes with its messages switched off (it
// tries another treatment of SOFT buffers after it) reports nothing.
int stage3_errors = 0;
msg_id first_stage3_error = 0;
void note_error(msg_id id) {
  const char kind = msg_id_kind(id);
  if (kind != 'E' && kind != 'F' && kind != 'I') return;
  if (stage3_errors++ == 0) first_stage3_error = id;
}
void watch_stage3_errors() {
  ls_set_report_observer([](msg_id id, bool issued) {
    if (issued) note_error(id);
  });
  ps_set_report_observer(note_error);
  pta_set_report_observer(note_error);
  ba_set_report_observer(note_error);
}

void fresh_database(const Maker& make) {
  synthesis_bench::environment();
  cmp_get_options()->family = kSlate;
  db_end();
  db_begin();
  db_partinfo_family = kSlate;
  db_forget_synthesis_defaults();
  // The top netlist and title record the compiler's database begins with:
  // without them logic synthesis reads no logic options, and inserts no
  // SOFT buffers where an equation fits no macrocell.
  synthesis_bench::begin_design();
  make();
}

void BM_Ours(benchmark::State& state, const Maker& make, const std::string& name) {
  Cells ours;
  TwoLevel two_level;
  for (auto _ : state) {
    state.PauseTiming();
    fresh_database(make);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu_start = std::clock();
    bool failed = false;
    try {
      mls_begin();
    } catch (...) {
      failed = true;
    }
    const auto end = std::chrono::steady_clock::now();
    const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    times[name].ours += std::chrono::duration<double>(end - start).count();
    times[name].ours_cpu += cpu;
    ++times[name].ours_runs;
    state.PauseTiming();
    if (failed || mls_number_of_errors_reported != 0) {
      mls_clean_up();
      state.SkipWithError("multi-level synthesis reported errors");
      return;
    }
    mls_clean_up();
    ours = count_cells();
    // The two-level route on the same database.
    fresh_database(make);
    watch_stage3_errors();
    stage3_errors = 0;
    two_level = {};
    try {
      synthesis_bench::run_stage3();
      if (stage3_errors != 0) {
        two_level.failed = true;
        char first[16];
        std::snprintf(first, sizeof first, "0x%08x", static_cast<unsigned>(first_stage3_error));
        two_level.why = std::to_string(stage3_errors) + " error message" + (stage3_errors == 1 ? "" : "s") +
                        ", the first " + first;
      } else {
        two_level.cells = count_cells();
      }
    } catch (...) {
      two_level.failed = true;
      two_level.why = "stage 3 stopped on an error";
    }
    ls_end(0);
    state.ResumeTiming();
  }
  state.counters["macrocells"] = ours.macrocells;
  state.counters["expanders"] = ours.expanders;
  if (!two_level.failed) {
    state.counters["two_level_macrocells"] = two_level.cells.macrocells;
    state.counters["two_level_expanders"] = two_level.cells.expanders;
  }
  two_level_results[name] = two_level;
}

// --- ABC -----------------------------------------------------------------------------------------------

double run_abc(const mls_gen::Circuit& c, const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string file = std::string(tmp != nullptr ? tmp : "/tmp") + "/qls_mls_pt_" + name + ".blif";
  std::ofstream(file) << c.blif(name);
  const std::string cmd =
      "berkeley-abc -c \"read_blif " + file + "; time -c; strash; dch; if -K 4; time\" 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  std::string text;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p) != nullptr) text += buf;
  const int status = pclose(p);
  std::remove(file.c_str());
  if (status != 0) return -1;
  const auto at = text.find("elapse:");
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + 7);
}

void BM_Abc(benchmark::State& state, const Maker& make, const std::string& name) {
  fresh_database([] { return mls_gen::Circuit(); });
  const mls_gen::Circuit c = make();
  for (auto _ : state) {
    const double seconds = run_abc(c, name);
    if (seconds < 0) {
      state.SkipWithError("berkeley-abc could not be run (scripts/bootstrap installs it)");
      return;
    }
    state.SetIterationTime(seconds);
    times[name].abc += seconds;
    ++times[name].abc_runs;
  }
}

void register_design(const std::string& name, const Maker& make) {
  design_order.push_back(name);
  benchmark::RegisterBenchmark(("ours/" + name).c_str(), BM_Ours, make, name)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark(("abc/" + name).c_str(), BM_Abc, make, name)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
}

}  // namespace

int main(int argc, char** argv) {
  register_design("updown16", [] { return mls_gen::updown_counter(16); });
  register_design("adder8_compare", [] { return mls_gen::adder_compare(8); });
  register_design("parity12", [] { return mls_gen::parity(12); });
  register_design("multiplier4", [] { return mls_gen::multiplier(4); });
  register_design("random300", [] { return mls_gen::random_registered(5, 300, 24, 16); });
  register_design("random_function10", [] { return mls_gen::random_function(29, 10, 290); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The two-level route beside the benchmarks' counters.
  for (const std::string& name : design_order) {
    const auto found = two_level_results.find(name);
    if (found == two_level_results.end()) continue;  // filtered out or skipped
    const TwoLevel& t = found->second;
    if (t.failed)
      std::printf("two-level %s: failed (%s)\n", name.c_str(), t.why.c_str());
    else
      std::printf("two-level %s: %d macrocells, %d shared expanders\n", name.c_str(), t.cells.macrocells,
                  t.cells.expanders);
  }
  // The time per run summed over the designs both sides ran.
  double ours = 0, ours_cpu = 0, abc = 0;
  bool all = !times.empty();
  for (const auto& [name, t] : times) {
    if (t.ours_runs == 0 || t.abc_runs == 0) {
      all = false;
      continue;
    }
    ours += t.ours / t.ours_runs;
    ours_cpu += t.ours_cpu / t.ours_runs;
    abc += t.abc / t.abc_runs;
  }
  if (!all || abc <= 0) {
    bench_verdict::print_not_measured("stage 3 summed over the designs beside ABC strash; dch; if -K 4",
                                      "ABC not measured for every design", 2.0);
    return 2;
  }
  std::printf("summed over the designs: ours %.1f ms (CPU %.1f ms), ABC %.1f ms (its own time command)\n",
              ours * 1e3, ours_cpu * 1e3, abc * 1e3);
  bench_verdict::print_times("stage 3 summed over the designs beside ABC strash; dch; if -K 4", ours * 1e3,
                             abc * 1e3, -1, -1, 2.0);
  return 0;
}
