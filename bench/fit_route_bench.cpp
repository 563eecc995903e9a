// The fitter and the router on the large Loom part (LM1536Q208) at three
// quarters full, beside nextpnr-generic's router2 routing the same routing
// graph and nets.
//
// The design (fit_bme_bench_env.h, build_blocks_design): 1,152 look-up-table
// cells in blocks of eight, each reading two to four signals of its block and
// the inputs; every read the generator draws is a connection.  The fitter
// runs as a compile runs it for one chip: the row/column engine partitions
// the cells into rows and LABs and its routing phase calls the router (LAB
// placement, cell routing, repair passes), timed as a whole; the router's
// calls (mux_route_design) are timed on their own through the linker's
// --wrap, and the routed result is taken just before the engine releases it
// (mux_free_design_info, wrapped likewise).  nextpnr-generic then routes the
// same nets on the same graph (bench/nextpnr_peer.h): each source fixed on
// the macrocell the router chose, each LAB a net reaches a sink fed by the
// LAB's inputs.  Printed: cells, nets, the fit's result, unrouted nets, the
// router's and the whole fit's time, elements and the bound, beside router2's
// time and elements, or "not measured".  Targets: every net routed; router
// time within 2x nextpnr's, elements within 1.1x.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "bench_verdict.h"
#include "cmpw/cmp.h"
#include "cmpw/cmp_options.h"
#include "database/db.h"
#include "fit_bme_bench_env.h"
#include "fitter/fit.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "nextpnr_peer.h"
#include "synthesis_bench_env.h"

namespace {

using clock_type = std::chrono::steady_clock;
double router_seconds = 0;
int router_calls = 0;
const nextpnr_peer::Graph* graph = nullptr;
std::optional<nextpnr_peer::Routed> last_route;

}  // namespace

// The linker's --wrap works on the symbols' (mangled) names.
int real_mux_route_design(int place_labs, int ignore, int recovery) __asm__("__real__Z16mux_route_designiii");
int wrap_mux_route_design(int place_labs, int ignore, int recovery) __asm__("__wrap__Z16mux_route_designiii");
int wrap_mux_route_design(int place_labs, int ignore, int recovery) {
  const auto start = clock_type::now();
  const int r = real_mux_route_design(place_labs, ignore, recovery);
  router_seconds += std::chrono::duration<double>(clock_type::now() - start).count();
  ++router_calls;
  return r;
}
void real_mux_free_design_info() __asm__("__real__Z20mux_free_design_infov");
void wrap_mux_free_design_info() __asm__("__wrap__Z20mux_free_design_infov");
void wrap_mux_free_design_info() {
  if (graph != nullptr && mux_cell_list != nullptr && mux_cell_list->size() > 0)
    last_route = nextpnr_peer::collect(*graph);
  real_mux_free_design_info();
}

namespace {

using namespace fit_bme_bench;

constexpr const char* kPart = "LM1536Q208";
constexpr int kCells = 1152, kInputs = 8, kOutputs = 16;  // three quarters of its 1,536 cells
constexpr int kNextpnrTimeout = 300;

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

void BM_FitAndRoute(benchmark::State& state) {
  synthesis_bench::environment();
  fit_register_router_services();
  cmp_get_options()->family = 6;
  synthesis_bench::begin_database();
  const std::int32_t part = build_blocks_design(kPart, kCells, kInputs, kOutputs);
  int result = 0;
  double fit_seconds = 0;
  std::optional<nextpnr_peer::Graph> g;
  for (auto _ : state) {
    state.PauseTiming();
    open_chip(part, kPart);
    if (!g) g.emplace();
    graph = &*g;
    last_route.reset();
    router_seconds = 0;
    router_calls = 0;
    const int init = initialise();
    state.ResumeTiming();
    const auto start = clock_type::now();
    result = init == FIT_GOOD ? fit_bme() : -init;
    fit_seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    state.PauseTiming();
    close_chip();
    state.ResumeTiming();
  }
  graph = nullptr;
  state.SetLabel(kPart);
  if (!last_route) {
    db_end();
    state.SkipWithError("the router was not called");
    return;
  }
  const nextpnr_peer::Routed& r = *last_route;
  const nextpnr_peer::Baseline np = nextpnr_peer::route(*g, r, kNextpnrTimeout);
  db_end();
  state.counters["result"] = result;
  state.counters["nets"] = static_cast<double>(r.nets.size());
  state.counters["unrouted"] = r.unrouted;
  state.counters["fit_ms"] = fit_seconds * 1e3;
  state.counters["router_ms"] = router_seconds * 1e3;
  state.counters["elements"] = static_cast<double>(r.elements);
  state.counters["bound"] = static_cast<double>(r.bound);
  std::printf(
      "fitter and router: %d cells (%d%% of the part), %zu nets, fit result %d (1 fitted), %d unrouted "
      "(target 0); fit %.1f ms, router %.1f ms in %d call%s, %lld elements, bound %lld (%.3fx)\n",
      kCells, kCells * 100 / 1536, r.nets.size(), result, r.unrouted, fit_seconds * 1e3, router_seconds * 1e3,
      router_calls, router_calls == 1 ? "" : "s", r.elements, r.bound,
      r.bound > 0 ? static_cast<double>(r.elements) / r.bound : 0.0);
  if (np.ran) {
    state.counters["nextpnr_ms"] = np.router_seconds * 1e3;
    state.counters["nextpnr_elements"] = static_cast<double>(np.elements);
    std::printf(
        "nextpnr-generic router2: %.1f ms (whole program %.0f ms), %lld elements; router time %.2fx (target "
        "2x), elements %.3fx (target 1.1x)\n",
        np.router_seconds * 1e3, np.process_seconds * 1e3, np.elements,
        np.router_seconds > 0 ? router_seconds / np.router_seconds : 0.0,
        np.elements > 0 ? static_cast<double>(r.elements) / np.elements : 0.0);
  } else {
    std::printf("nextpnr-generic: not measured (%s)\n", np.why.c_str());
  }
}

BENCHMARK(BM_FitAndRoute)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const char* name = "BM_FitAndRoute";
    auto c = [&](const char* key) { return r.counter(name, key); };
    if (!r.has(name)) {
      bench_verdict::print_not_measured("nets left unrouted", "the fit did not run", 0);
      bench_verdict::print_not_measured("router time beside nextpnr-generic's router2", "the fit did not run", 2.0);
      bench_verdict::print_not_measured("routing elements beside router2's", "the fit did not run", 1.1);
      return;
    }
    auto count = [](double n) { return std::to_string(static_cast<long long>(n)); };
    bench_verdict::print("nets left unrouted", count(c("unrouted")), count(c("nets")) + " nets",
                         c("nets") > 0 ? c("unrouted") / c("nets") : -1, -1, 0);
    if (c("nextpnr_ms") <= 0) {
      bench_verdict::print_not_measured("router time beside nextpnr-generic's router2", "nextpnr did not run", 2.0);
      bench_verdict::print_not_measured("routing elements beside router2's", "nextpnr did not run", 1.1);
      return;
    }
    // Both are the routers' own times, without set-up or process start.
    bench_verdict::print("router time beside nextpnr-generic's router2", bench_verdict::ms(c("router_ms")),
                         bench_verdict::ms(c("nextpnr_ms")), c("router_ms") / c("nextpnr_ms"), -1, 2.0);
    bench_verdict::print("routing elements beside router2's", count(c("elements")), count(c("nextpnr_elements")),
                         c("nextpnr_elements") > 0 ? c("elements") / c("nextpnr_elements") : -1, -1, 1.1);
  });
}
