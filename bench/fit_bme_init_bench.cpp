// The row/column engine on a generated design filling the large Loom part
// (LM1536Q208, 8 rows of 24 LABs of 8 cells): the engine's initialisation
// with its prechecks, and the timing-driven guide (entering it, a level-0
// and a level-4 run) over a seeded random legal placement of the cells,
// beside that random placement itself, the floor.  Targets: initialisation
// and prechecks within 20x the floor, a guide run within 200x.  The
// placement's wirelength (the sum of the row and column distances of every
// connection) is printed as a counter, the figure placement must beat.
// A thousand tested moves of single cells are timed too.  The guide reads
// the hand-set timing model of its tests; the engine runs on its default
// settings (an empty settings folder of the bench's own).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <random>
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
#include "tpr/tests/tpr_test_delays.h"
#include "tpr/tpr.h"
#include "tpr/tpr_internal.h"

TPR_TEST_DELAY_SERVICES

namespace {

using namespace fit_bme_bench;

constexpr const char* kPart = "LM1536Q208";
constexpr int kInputs = 48, kOutputs = 96, kCells = 1380, kLoom = 6;

// Look-up-table cells of four inputs each, taken from the inputs and the
// forty cells before (a seeded choice); every fourth cell is a register on
// the global clock; the last cells drive the output pins.
std::int32_t build_design() {
  const std::int32_t part = new_part(kPart);
  std::mt19937 random(71);
  int n = 0;
  std::vector<std::int32_t> in, cells;
  for (int k = 0; k < kInputs; ++k) in.push_back(rdf(part, RDFPIN | RDFINP, n++));
  const std::int32_t clk = rdf(part, RDFPIN | RDFINP, n++);
  const std::int32_t gnd = equation_of({DB_GND_ID}), vcc = equation_of({DB_VCC_ID});
  for (int i = 0; i < kCells; ++i) {
    const bool reg = i % 4 == 3;
    const std::int32_t id = rdf(part, RDFMC | (reg ? RDFASY : RDFCOM), n++);
    std::vector<std::int32_t> sources;
    for (int k = 0; k < 4; ++k) {
      const int back = static_cast<int>(random() % 40) + 1;
      sources.push_back(i >= back && random() % 3 != 0 ? cells[static_cast<std::size_t>(i - back)]
                                                       : in[random() % in.size()]);
    }
    db_rdf* r = db_rec<db_rdf>(id);
    for (int k = 0; k < 4; ++k) r->lut_inputs[k] = sources[static_cast<std::size_t>(k)];
    const std::int32_t data = equation_of(sources);
    db_rec<db_rdf>(id)->input_eqs[0] = data;
    db_rec<db_rdf>(id)->input_eqs[1] = gnd;
    if (reg) db_rec<db_rdf>(id)->input_eqs[2] = equation_of({clk});
    cells.push_back(id);
  }
  for (int k = 0; k < kOutputs; ++k) output_pin(part, cells[cells.size() - 1 - static_cast<std::size_t>(k)], n++, gnd, vcc);
  return part;
}

int initialise() {
  Fit_Init();
  Fit_Lex_Sort_Cells();
  fit_sort_cell_lists();
  const int init = fit_bme_init();
  return init == FIT_GOOD ? fit_bme_precheck() : init;
}

// Row plus column distance of every connection between two placed cells.
long wirelength() {
  long total = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* to = *p;
    if (to->bme == nullptr || to->bme->row <= 0) continue;
    for (fit_cell** i = to->ilist; i != nullptr && *i != nullptr; ++i) {
      const fit_cell* from = *i;
      if (from->bme == nullptr || from->bme->row <= 0) continue;
      total += std::abs(from->bme->row - to->bme->row) + std::abs(from->bme->col - to->bme->col);
    }
  }
  return total;
}

// The engine's settings are its defaults: an empty program settings folder
// of the bench's own, whatever the user's settings file holds.
class OwnSettings {
 public:
  OwnSettings() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/fit_bme_init_bench_XXXXXX";
    std::vector<char> dir(base.begin(), base.end());
    dir.push_back('\0');
    if (mkdtemp(dir.data()) == nullptr) return;
    dir_ = dir.data();
    ::setenv("QUELLIS_INI", dir_.c_str(), 1);
  }
  ~OwnSettings() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
};

void environment() {
  static OwnSettings settings;
  synthesis_bench::environment();
  cmp_options* o = cmp_get_options();
  o->family = kLoom;
  std::snprintf(o->default_tpd, sizeof o->default_tpd, "60ns");
  std::snprintf(o->default_fmax, sizeof o->default_fmax, "20MHz");
  o->has_timing_requirements = 1;
  tpr_test::model().columns = 24;
}

// The benches' design built in a fresh database, its chip opened, the
// fitter initialised and every cell placed at random (seed 1): the part.
std::int32_t placed_design() {
  environment();
  synthesis_bench::begin_database();
  const std::int32_t part = build_design();
  open_chip(part, kPart);
  initialise();
  place_randomly(1);
  return part;
}

void BM_RandomPlacement(benchmark::State& state) {
  environment();
  synthesis_bench::begin_database();
  const std::int32_t part = build_design();
  open_chip(part, kPart);
  const int status = initialise();
  unsigned seed = 1;
  long length = 0;
  for (auto _ : state) {
    place_randomly(seed);
    state.PauseTiming();
    length = wirelength();
    unplace_all();
    state.ResumeTiming();
  }
  close_chip();
  db_end();
  state.counters["status"] = status;
  state.counters["wirelength"] = static_cast<double>(length);
}

void BM_InitAndPrechecks(benchmark::State& state) {
  environment();
  synthesis_bench::begin_database();
  const std::int32_t part = build_design();
  int status = 0;
  for (auto _ : state) {
    state.PauseTiming();
    open_chip(part, kPart);
    state.ResumeTiming();
    status = initialise();
    state.PauseTiming();
    close_chip();
    state.ResumeTiming();
  }
  db_end();
  state.counters["status"] = status;
}

// A thousand tested moves of random cells to random LABs with room over the
// random placement (each leaves the cell as found), as the placement phases
// ask.
void BM_CellWouldBeLegal(benchmark::State& state) {
  placed_design();
  std::vector<fit_cell*> core;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->bme != nullptr && (*p)->bme->row > 0 && !fit_bme_is_periphery_cell(*p)) core.push_back(*p);
  std::mt19937 random(3);
  int legal = 0;
  for (auto _ : state) {
    legal = 0;
    for (int k = 0; k < 1000; ++k) {
      fit_cell* c = core[random() % core.size()];
      int row = 0, col = 0;
      do {  // a LAB with room: a full one is refused before any count
        row = static_cast<int>(random() % static_cast<unsigned>(fit_bme_rows())) + 1;
        col = static_cast<int>(random() % static_cast<unsigned>(fit_bme_columns())) + 1;
      } while (fit_bme_col_rec(row, col)->mcell_count >= fit_bme_max_mc());
      legal += fit_bme_cell_would_be_legal(c, row, col);
    }
  }
  close_chip();
  db_end();
  state.counters["legal"] = legal;
}

// range(0): -1 entering and leaving the guide; 0 or 4 a guide run at that level.
void BM_Guide(benchmark::State& state) {
  const std::int32_t part = placed_design();
  const int level = static_cast<int>(state.range(0));
  int result = 0;
  for (auto _ : state) {
    if (level < 0) {
      result = fit_bme_tpr_enter(part);
      fit_bme_tpr_exit();
      continue;
    }
    state.PauseTiming();
    fit_bme_tpr_enter(part);
    state.ResumeTiming();
    result = tpr_guide(level);
    state.PauseTiming();
    fit_bme_tpr_exit();
    state.ResumeTiming();
  }
  close_chip();
  db_end();
  state.SetLabel(level < 0 ? "tpr_enter" : level == 0 ? "tpr_guide(0)" : "tpr_guide(4)");
  state.counters["result"] = result;
}

// One slack round of the guide at range(0)'s level (Tpd, Tsu, Tco and
// Tcycle: arrival, requirement and slack of every connection), after the
// run's own preparation; and the rounds a run at that level makes.  A guide
// run analyses path weights once, searching the netlist and recording the
// searches, then repeats the round, replaying those searches, until the
// slack is allotted or ten rounds are done.  range(1) 0: the round searching
// afresh (as the path weights do); 1: the round replayed, as a run's rounds
// are.  The searched round plus the replayed round times the rounds made is
// the floor of a run.
std::map<int, int> rounds_made;

void BM_SlackRound(benchmark::State& state) {
  const std::int32_t part = placed_design();
  const int level = static_cast<int>(state.range(0));
  auto prepare = [level] {
    tpr_init(0);
    tpr_compute_routing_delay(level);
    tpr_compute_conn_weight(level);
    tpr_compute_path_weight();
    tpr_compute_quota(0);
  };
  fit_bme_tpr_enter(part);
  prepare();
  int rounds = 0;
  for (int i = 1; i <= tpr_max_iteration; ++i) {
    rounds = i;
    tpr_compute_slack();
    if (tpr_check_slack(0) == 1) break;
    tpr_allocate_slack(0);
  }
  fit_bme_tpr_exit();
  rounds_made[level] = rounds;
  const bool replayed = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    fit_bme_tpr_enter(part);
    std::optional<tpr_replay_scope> scope;
    if (replayed) scope.emplace();
    prepare();
    state.ResumeTiming();
    tpr_compute_slack();
    state.PauseTiming();
    scope.reset();
    fit_bme_tpr_exit();
    state.ResumeTiming();
  }
  close_chip();
  db_end();
  state.counters["rounds"] = rounds;
}

BENCHMARK(BM_RandomPlacement)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_InitAndPrechecks)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_CellWouldBeLegal)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_Guide)->Arg(-1)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_SlackRound)->Args({0, 0})->Args({0, 1})->Args({4, 0})->Args({4, 1})->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);

}  // namespace

// Repeated, interleaved, and decided on the medians against the random
// placement, the floor.
int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    bench_verdict::print_kept(r, "initialisation and prechecks beside a random placement", "BM_InitAndPrechecks",
                              "BM_RandomPlacement", 20.0, true, 0.001);
    bench_verdict::print_kept(r, "guide run at level 0 beside a random placement", "BM_Guide/0",
                              "BM_RandomPlacement", 200.0, true, 0.001);
    bench_verdict::print_kept(r, "guide run at level 4 beside a random placement", "BM_Guide/4",
                              "BM_RandomPlacement", 200.0, true, 0.001);
    for (int level : {0, 4}) {
      const std::string round = "BM_SlackRound/" + std::to_string(level), guide = "BM_Guide/" + std::to_string(level);
      const std::string searched = round + "/0", replayed = round + "/1";
      if (!r.has(searched) || !r.has(replayed) || !r.has("BM_RandomPlacement") || !r.has(guide) ||
          rounds_made.count(level) == 0)
        continue;
      const int rounds = rounds_made[level];
      const double floor = r.real(searched) + rounds * r.real(replayed), random = r.real("BM_RandomPlacement");
      std::printf("guide run at level %d: floor %.1f ms = the path weights (one searched round, %.2f ms) and %d "
                  "replayed slack rounds, %.2f ms each (a run repeats the full timing analysis until the slack is "
                  "allotted, at most %d rounds), %.0fx the random placement; the run at %.2fx that floor\n",
                  level, floor / 1000, r.real(searched) / 1000, rounds, r.real(replayed) / 1000, tpr_max_iteration,
                  floor / random, r.real(guide) / floor);
    }
  });
}
