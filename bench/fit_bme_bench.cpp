// The row/column engine's placement of generated designs filling four fifths
// of the large Loom part (LM1536Q208) and of WV1064Q100, routed at once by a
// double of the routing phase, beside a seeded random legal placement of the
// same cells.  One run gives each phase's time (checks, rows, sections,
// LABs) and the time spent inside the partitioner (agp_assign_all_cells,
// through the linker's --wrap), and for both placements the wirelength (the
// half-perimeter of each net's LABs on the row/column grid) and the LAB span
// (each net's distinct LABs less one), with the bound of the span
// (each net's ceil(cells / MaxMC) - 1).  Targets: placement within 2x its
// partitioner time; wirelength and span within 0.5x the random placement's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <set>
#include <vector>

#include "bench_verdict.h"
#include "cmpw/cmp.h"
#include "cmpw/cmp_options.h"
#include "database/db.h"
#include "fitter/fit.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "fit_bme_bench_env.h"
#include "synthesis_bench_env.h"

// ---- Timing of the phases and of the partitioner --------------------------------------------------------------------
namespace {

using clock_type = std::chrono::steady_clock;
double seconds_in_agp = 0;
double phase_seconds[5] = {};  // checks, rows, sections, LABs, whole attempt

template <class F>
auto timed(double* sum, F&& f) {
  const auto start = clock_type::now();
  auto r = f();
  *sum += std::chrono::duration<double>(clock_type::now() - start).count();
  return r;
}

}  // namespace

// The linker's --wrap works on the symbols' (mangled) names: each wrapper and
// its original are named so through an assembler label.
#define QLS_WRAP(ret, name, mangled, params, args, slot)                                  \
  ret real_##name params __asm__("__real_" mangled);                                      \
  ret wrap_##name params __asm__("__wrap_" mangled);                                      \
  ret wrap_##name params { return timed(slot, [&] { return real_##name args; }); }

QLS_WRAP(int, agp_assign_all_cells, "_Z20agp_assign_all_cellsP12agp_instancePFvS0_E",
         (agp_instance * instance, void (*callback)(agp_instance*)), (instance, callback), &seconds_in_agp)
QLS_WRAP(int, fit_bme_precheck, "_Z16fit_bme_precheckv", (), (), &phase_seconds[0])
QLS_WRAP(int, fit_bme_partition_row, "_Z21fit_bme_partition_rowi", (int tpr_on), (tpr_on), &phase_seconds[1])
QLS_WRAP(int, fit_bme_partition_sections_main, "_Z31fit_bme_partition_sections_maini", (int tpr_on), (tpr_on),
         &phase_seconds[2])
QLS_WRAP(int, fit_bme_partition_all_cols, "_Z26fit_bme_partition_all_colsPiii",
         (int* failed_row, int recovery, int tpr_on), (failed_row, recovery, tpr_on), &phase_seconds[3])

// The routing phase routes every placement at once.
int fit_bme_mux_and_move(int, int, int, int) { return 1; }
int fit_bme_mux_failed(int* failed_row) {
  *failed_row = 0;
  return 10;
}
int fit_bme_illegal_routing_count() { return 0; }
// Asked only after a failed routing, which the stand-in above never gives.
std::vector<std::int64_t> fit_bme_routing_failures() { return {}; }

namespace {

using namespace fit_bme_bench;

struct Part {
  const char* name;
  int cells, inputs, outputs;
};

std::int32_t build_design(const Part& p) { return build_blocks_design(p.name, p.cells, p.inputs, p.outputs); }

// The fitter's pass up to the engine's entry.
int initialise() {
  Fit_Init();
  Fit_Lex_Sort_Cells();
  fit_sort_cell_lists();
  const int init = fit_bme_init();
  fit_init_cliques();
  fit_init_cell_list();
  fit_bme_init_cliques(0);
  Fit_ReInit(1);
  return init;
}

struct Quality {
  long long wirelength = 0, span = 0, bound = 0;
};

// Nets of placed core cells: a driver and the core cells it feeds.
Quality quality() {
  Quality q;
  const int max_mc = fit_bme_max_mc();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* d = *p;
    if (!is_core(d) || d->bme->col <= 0) continue;
    int rmin = d->bme->row, rmax = rmin, cmin = d->bme->col, cmax = cmin, cells = 1;
    std::set<std::pair<int, int>> labs{{d->bme->row, d->bme->col}};
    for (fit_cell** o = d->olist; o != nullptr && *o != nullptr; ++o) {
      const fit_cell* t = *o;
      if (!is_core(t) || t->bme->col <= 0) continue;
      ++cells;
      rmin = std::min(rmin, static_cast<int>(t->bme->row));
      rmax = std::max(rmax, static_cast<int>(t->bme->row));
      cmin = std::min(cmin, static_cast<int>(t->bme->col));
      cmax = std::max(cmax, static_cast<int>(t->bme->col));
      labs.insert({t->bme->row, t->bme->col});
    }
    if (cells < 2) continue;
    q.wirelength += (rmax - rmin) + (cmax - cmin);
    q.span += static_cast<long long>(labs.size()) - 1;
    q.bound += (cells + max_mc - 1) / max_mc - 1;
  }
  return q;
}

void print_line(msg_id, const char* text) {
  if (std::getenv("FIT_BME_BENCH_TRACE") != nullptr && text != nullptr) std::fprintf(stderr, "%s\n", text);
}

void BM_Placement(benchmark::State& state) {
  fit_set_report_observer(print_line);
  static const Part kParts[] = {{"LM1536Q208", 1228, 8, 16}, {"WV1064Q100", 51, 8, 8}};
  const Part& p = kParts[state.range(0)];
  synthesis_bench::environment();
  cmp_get_options()->family = p.name[0] == 'L' ? 6 : 16;
  synthesis_bench::begin_database();
  const std::int32_t part = build_design(p);
  int result = 0;
  double total = 0;
  Quality placed, random;
  for (auto _ : state) {
    state.PauseTiming();
    open_chip(part, p.name);
    const int init = initialise();
    seconds_in_agp = 0;
    std::fill(std::begin(phase_seconds), std::end(phase_seconds), 0.0);
    state.ResumeTiming();
    result = init == FIT_GOOD ? timed(&phase_seconds[4], [] { return fit_bme(); }) : -init;
    state.PauseTiming();
    total = phase_seconds[4];
    // The engine's clean-up comes with the chip's: its positions stand until then.
    placed = quality();
    place_randomly(1);
    random = quality();
    close_chip();
    state.ResumeTiming();
  }
  db_end();
  state.SetLabel(p.name);
  state.counters["result"] = result;
  state.counters["checks_ms"] = phase_seconds[0] * 1e3;
  state.counters["rows_ms"] = phase_seconds[1] * 1e3;
  state.counters["sections_ms"] = phase_seconds[2] * 1e3;
  state.counters["labs_ms"] = phase_seconds[3] * 1e3;
  state.counters["agp_ms"] = seconds_in_agp * 1e3;
  state.counters["place_over_agp"] = seconds_in_agp > 0 ? total / seconds_in_agp : 0;
  state.counters["wirelength"] = static_cast<double>(placed.wirelength);
  state.counters["wirelength_random"] = static_cast<double>(random.wirelength);
  state.counters["span"] = static_cast<double>(placed.span);
  state.counters["span_random"] = static_cast<double>(random.span);
  state.counters["span_bound"] = static_cast<double>(placed.bound);
}

BENCHMARK(BM_Placement)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const char* parts[] = {"LM1536Q208", "WV1064Q100"};
    for (int k = 0; k < 2; ++k) {
      const std::string name = "BM_Placement/" + std::to_string(k), part = parts[k];
      auto c = [&](const char* key) { return r.counter(name, key); };
      if (!r.has(name) || c("result") != FIT_GOOD || c("agp_ms") <= 0) {
        const std::string why = !r.has(name) ? "the placement did not run" : "the placement failed";
        bench_verdict::print_not_measured(part + ": placement beside its partitioner time", why, 2.0);
        bench_verdict::print_not_measured(part + ": wirelength beside the random placement's", why, 0.5);
        bench_verdict::print_not_measured(part + ": LAB span beside the random placement's", why, 0.5);
        continue;
      }
      bench_verdict::print(part + ": placement beside its partitioner time", bench_verdict::ms(r.real(name)),
                           "agp " + bench_verdict::ms(c("agp_ms")), r.real(name) / c("agp_ms"), -1, 2.0);
      auto count = [](double n) { return std::to_string(static_cast<long long>(n)); };
      bench_verdict::print(part + ": wirelength beside the random placement's", count(c("wirelength")),
                           count(c("wirelength_random")),
                           c("wirelength_random") > 0 ? c("wirelength") / c("wirelength_random") : -1, -1, 0.5);
      bench_verdict::print(part + ": LAB span beside the random placement's", count(c("span")),
                           count(c("span_random")), c("span_random") > 0 ? c("span") / c("span_random") : -1, -1,
                           0.5);
    }
  });
}
