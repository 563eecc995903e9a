// The older router's LAB placement on LM0896J84 (3 x 4 LABs of eight
// cells).  Quality: the measure of the placement olm_route_design(1, 0) ends
// with (the placement quality number under the pessimistic counts of the
// first trials, on a legal placement) beside the best measure of all (4!)^3
// placements of the same design, each checked for legality and measured the
// same way (target: within 1.25 times the best).  Time: the whole placement
// and routing run beside one placement trial of the first algorithm, the
// floor of a search of up to twelve trials and their row re-placements.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "database/db.h"
#include "database/db_types.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_path.h"
#include "mux/mux_route.h"
#include "mux/mux_support.h"
#include "olm/olm_labpl.h"
#include "bench_verdict.h"
#include "olm_bench_part.h"
#include "support/mux_lab_design.h"

namespace {

using olm_bench::Part;

Part& part() {
  static Part p;
  return p;
}

mux_lab::Options design_options() {
  mux_lab::Options o;
  o.seed = 5;
  o.percent = 40;
  o.driver_percent = 40;
  return o;
}

// The measure of the placement the virtual LABs stand in: -1 when it is not legal.
std::int64_t measure_now(int m) {
  if (!olm_check_all_placeable(m)) return -1;
  for (int& k : olm_min_problem) k = 0;
  return olm_qualify_one_placement(m);
}

// The best legal measure of every placement of the virtual LABs on the 3 x 4 part.
std::int64_t best_of_all_placements(int m) {
  std::array<int, 4> perm = {0, 1, 2, 3};
  std::vector<std::array<int, 4>> perms;
  do perms.push_back(perm);
  while (std::next_permutation(perm.begin(), perm.end()));
  std::vector<olm_virtual_lab*> rows[3];
  for (int i = 0; i < olm_number_of_labs; ++i) rows[olm_virtual_lab_array[i]->row].push_back(olm_virtual_lab_array[i]);
  for (const auto& r : rows)
    if (r.size() != 4) return -1;
  std::int64_t best = -1;
  for (const auto& p0 : perms)
    for (const auto& p1 : perms)
      for (const auto& p2 : perms) {
        const std::array<int, 4>* by_row[3] = {&p0, &p1, &p2};
        olm_unplace_all_virtual_labs();
        for (int r = 0; r < 3; ++r)
          for (int k = 0; k < 4; ++k) olm_place_virtual_lab(rows[r][static_cast<std::size_t>(k)], &olm_col_info[(*by_row[r])[k]], 0);
        const std::int64_t q = measure_now(m);
        if (q >= 0 && (best == -1 || q < best)) best = q;
      }
  return best;
}

void BM_QualityOnThreeByFour(benchmark::State& state) {
  Part& p = part();
  if (!p.loaded()) {
    state.SkipWithError("the part's routing architectures do not load");
    return;
  }
  std::int64_t final_measure = -1, best = -1;
  for (auto _ : state) {
    mux_lab::Design d(design_options());
    try {
      olm_init_design_info(d.list(), &p.chip);
      olm_route_design(1, 0);
      state.PauseTiming();
      final_measure = measure_now(1);
      best = best_of_all_placements(1);
      olm_free_design_info();
      state.ResumeTiming();
    } catch (const olm_stopped&) {
      state.SkipWithError("the router stopped");
      return;
    }
  }
  if (final_measure < 0) state.SkipWithError("the placement the router ended with is not legal");
  state.counters["final_measure"] = static_cast<double>(final_measure);
  state.counters["best_of_13824"] = static_cast<double>(best);
  state.counters["ratio"] = best > 0 ? static_cast<double>(final_measure) / static_cast<double>(best) : 0.0;
  bench_verdict::print("older router: LAB placement measure beside the best of all 13,824 placements",
                       std::to_string(final_measure), std::to_string(best),
                       best > 0 && final_measure >= 0 ? static_cast<double>(final_measure) / static_cast<double>(best) : -1,
                       -1, 1.25);
}
BENCHMARK(BM_QualityOnThreeByFour)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OnePlacementTrial(benchmark::State& state) {
  Part& p = part();
  if (!p.loaded()) {
    state.SkipWithError("the part's routing architectures do not load");
    return;
  }
  mux_lab::Design d(design_options());
  try {
    olm_init_design_info(d.list(), &p.chip);
    olm_init_miscellaneous();
    olm_create_virtual_labs();
    olm_update_virtual_labs();
    olm_connect_virtual_labs();
    for (auto _ : state) {
      int pair = -1, count = -1;
      std::int64_t quality = -1;
      olm_try_placement_algorithm(0, 1, &pair, &count, &quality, 0);
      benchmark::DoNotOptimize(quality);
    }
    olm_free_design_info();
  } catch (const olm_stopped&) {
    state.SkipWithError("the router stopped");
  }
}
BENCHMARK(BM_OnePlacementTrial)->Unit(benchmark::kMicrosecond);

void BM_WholeRun(benchmark::State& state) {
  Part& p = part();
  if (!p.loaded()) {
    state.SkipWithError("the part's routing architectures do not load");
    return;
  }
  int result = -1;
  for (auto _ : state) {
    state.PauseTiming();
    mux_lab::Design d(design_options());
    state.ResumeTiming();
    try {
      olm_init_design_info(d.list(), &p.chip);
      result = olm_route_design(1, 0);
      olm_free_design_info();
    } catch (const olm_stopped&) {
      state.SkipWithError("the router stopped");
      return;
    }
  }
  // The design is made for the placement; whether every cell routes is told, not aimed at.
  state.counters["routed"] = result == 0 ? 1 : 0;
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
