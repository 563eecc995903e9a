// The row/column engine on a generated design filling the large Loom part
// (LM1536Q208, 8 rows of 24 LABs of 8 cells): the engine's initialisation
// with its prechecks, and the timing-driven guide (entering it, a level-0
// and a level-4 run) over a seeded random legal placement of the cells,
// beside that random placement itself, the floor.  Targets: initialisation
// and prechecks within 20x the random placement, a guide run within 200x;
// the guide run's own floor (its path weights and replayed slack rounds,
// measured below) is printed beside it as a diagnosis.  The
// placement's wirelength (the sum of the row and column distances of every
// connection) is printed as a counter, the figure placement must beat.
// A thousand tested moves of single cells are timed too.  The guide reads
// the hand-set timing model of its tests; the engine runs on its default
// settings (an empty settings folder of the bench's own).  The model the
// initialisation leaves is printed as a digest (the label of its lines),
// the same in every repetition.
#include <benchmark/benchmark.h>

#include <time.h>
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
#include "bench_digest.h"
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

// A digest of the model the initialisation leaves: every cell in list
// order with its counts, flags, places, names, lists (cells by their place
// in the list), per-LAB words and its engine record's words and legal
// positions.  Equal digests before and after a change show the same model.
class Digest {
 public:
  void word(std::uint64_t v) { value_.word(v); }
  void text(const char* s) {
    for (; s != nullptr && *s != '\0'; ++s) word(static_cast<unsigned char>(*s));
    word(0x100);
  }
  std::uint64_t value() const { return value_.value; }

 private:
  bench_digest::fnv value_{14695981039346656037ull};
};

std::uint64_t model_digest() {
  std::map<const fit_cell*, std::int64_t> place;
  std::int64_t n = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) place[*p] = n++;
  for (fit_cell** p = Clique_Cell_List; p != nullptr && *p != nullptr; ++p) place[*p] = 100000 + n++;
  Digest d;
  auto cell = [&](const fit_cell* c) {
    const auto it = place.find(c);
    d.word(c == nullptr ? 0xFFFFFFFFull : it == place.end() ? 0xFFFFFFFEull : static_cast<std::uint64_t>(it->second));
  };
  auto list = [&](fit_cell* const* l) {
    for (; l != nullptr && *l != nullptr; ++l) cell(*l);
    d.word(0xABCD);
  };
  const int labs = fit_hdr().LABNum, columns = fit_bme_columns();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    d.text(c->name);
    for (std::int32_t v : {c->feeds_itself, c->pins_needed, c->mcells_needed, c->extra_mcells, c->inputs_needed,
                           c->min_opin, c->max_opin, c->mark, c->visited, c->unplaced_fanouts, c->ilist_count,
                           c->olist_count, c->input_fanouts, c->other_fanouts, c->direct_ilist_count,
                           c->direct_olist_count, c->clique_id, c->member_count, c->lab, c->undo_lab, c->mcell, c->pin,
                           c->resource, c->userpin, c->user_location, c->userlab, c->sclock_index, c->rdf_id,
                           c->ram_rdf, c->pin_id, c->reg_id, c->tri_id, c->report_mark, c->exp_count, c->exp_base,
                           c->shared_exp_count, c->is_global, c->cell_list_index, c->secondary_index,
                           c->output_pattern, c->bad_user_mux, c->bad_mux_lab_list_size, c->bad_mux_vpin,
                           c->swap_count, c->swap_saved_lab, c->saved_lab, c->saved_pin, c->saved_bad_user_mux,
                           c->saved_bad_mux_lab_list_size, c->mux_routing_info_count, c->fed_pin, c->fed_unplaced_pin})
      d.word(static_cast<std::uint32_t>(v));
    for (std::uint32_t v : {c->rdfbits, c->cell_flags, c->place_flags, c->priority_mask, c->periph, c->reserved_pin})
      d.word(v);
    for (std::int32_t v : c->input_eqs) d.word(static_cast<std::uint32_t>(v));
    for (const fit_cell* partner : {c->clique, c->hw_clique, c->carry_partner, c->dual, c->packed_dual, c->borrower,
                                    c->lender})
      cell(partner);
    list(c->ilist);
    list(c->direct_ilist);
    list(c->members);
    for (int k = 0; k < c->olist_count; ++k) cell(c->olist[k]);
    for (int k = 0; k < c->direct_olist_count; ++k) cell(c->direct_olist[k]);
    for (int k = 0; c->olist_reads_self != nullptr && k < c->olist_count; ++k) d.word(c->olist_reads_self[k]);
    for (const std::int32_t* e = c->shared_exps; e != nullptr && *e != 0; ++e) d.word(static_cast<std::uint32_t>(*e));
    for (int k = 0; c->bad_mux_lab_list != nullptr && k < c->bad_mux_lab_list_size; ++k)
      d.word(static_cast<std::uint32_t>(c->bad_mux_lab_list[k]));
    for (int k = 0; k <= labs + 1; ++k) d.word(static_cast<std::uint32_t>(c->lab_fanout_count[k]) << 8 | c->swap_lab_mask[k]);
    const fit_bme_cell* b = c->bme;
    d.word(b != nullptr);
    if (b == nullptr) continue;
    for (std::int32_t v : {b->row_place_index, b->col_place_index, b->row, b->col, b->section, b->saved_row,
                           b->saved_col, b->saved_section, b->user_row, b->user_col, b->user_section,
                           b->mux_ignore_legal_mcells, b->pclk, b->nclk, b->pgclk, b->ngclk, b->pclr, b->nclr,
                           b->pgclr, b->ngclr, b->paload, b->naload, b->pgaload, b->ngaload, b->pce, b->nce, b->poe,
                           b->noe, b->row_split, b->col_split, b->section_split, b->assign_error, b->hw_split_done,
                           b->hw_clique, b->spread, b->clk_index, b->clr_index, b->aload_index, b->oe_index,
                           b->ce_index, b->cell_number, b->required_row, b->secondary_source})
      d.word(static_cast<std::uint32_t>(v));
    d.word(b->bme_flags);
    for (std::int32_t v : b->clk) d.word(static_cast<std::uint32_t>(v));
    for (std::int32_t v : b->clr) d.word(static_cast<std::uint32_t>(v));
    for (const fit_cell* partner : {b->single_pin_oe, b->single_pin_ce, b->clk_src, b->clr_src, b->aload_src,
                                    b->oe_src, b->ce_src, b->io_driver})
      cell(partner);
    for (int k = 0; k <= columns; ++k) {
      d.word(b->legal_cols != nullptr ? b->legal_cols[k] : 0x1FF);
      d.word(b->legal_vpins != nullptr ? static_cast<std::uint32_t>(b->legal_vpins[k]) : 0x1FF);
      d.word(b->legal_mcells != nullptr ? static_cast<std::uint32_t>(b->legal_mcells[k]) : 0x1FF);
    }
  }
  return d.value();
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

// Wall and CPU clocks, in microseconds.
struct clocks {
  double wall, cpu;
};
clocks now() {
  timespec w{}, c{};
  clock_gettime(CLOCK_MONOTONIC, &w);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c);
  return {w.tv_sec * 1e6 + w.tv_nsec / 1e3, c.tv_sec * 1e6 + c.tv_nsec / 1e3};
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

// The random placement as BM_RandomPlacement repeats it (placed, its
// wirelength read, taken out) over the model just set up: rounds enough
// to bring the caches and branch predictors to the loop's state (the first
// round after a set-up runs half as slow again, the fifth 3% slower than
// the loop, the ninth within 1% of it), then rounds timed.  The mean time
// of a timed round.
clocks placement_beside() {
  constexpr int kWarm = 8, kTimed = 4;
  clocks sum{0, 0};
  for (int k = 0; k < kWarm + kTimed; ++k) {
    const clocks start = now();
    place_randomly(1);
    const clocks end = now();
    benchmark::DoNotOptimize(wirelength());
    unplace_all();
    if (k < kWarm) continue;
    sum.wall += end.wall - start.wall;
    sum.cpu += end.cpu - start.cpu;
  }
  return {sum.wall / kTimed, sum.cpu / kTimed};
}

// After each timed set-up, untimed by the library, its floor is timed
// beside it (see placement_beside): the counters floor_wall and floor_cpu
// hold its mean a repetition.  The machine's memory runs for spells of tens
// of milliseconds to seconds at up to 1.8x its best times, and the set-up
// and the placement slow alike; medians of the two taken at other moments
// land in different spells, the placement's beside each set-up does not.
void BM_InitAndPrechecks(benchmark::State& state) {
  environment();
  synthesis_bench::begin_database();
  const std::int32_t part = build_design();
  int status = 0;
  std::uint64_t digest = 0;
  bool same = true;
  clocks floor{0, 0};
  std::int64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    open_chip(part, kPart);
    state.ResumeTiming();
    status = initialise();
    state.PauseTiming();
    const std::uint64_t model = model_digest();
    same = same && (digest == 0 || model == digest);
    digest = model;
    const clocks beside = placement_beside();
    floor.wall += beside.wall;
    floor.cpu += beside.cpu;
    ++runs;
    close_chip();
    state.ResumeTiming();
  }
  db_end();
  state.counters["status"] = status;
  if (runs > 0) {
    state.counters["floor_wall"] = floor.wall / static_cast<double>(runs);
    state.counters["floor_cpu"] = floor.cpu / static_cast<double>(runs);
  }
  if (!same) state.SkipWithError("the initialisations of one run left different models");
  char label[40];
  std::snprintf(label, sizeof label, "model %016llx", static_cast<unsigned long long>(digest));
  state.SetLabel(label);
}

// A lower bound of the initialisation: one walk over every cell's input
// equations, their product terms and each term's factors, reading every
// record once and building nothing (the initialisation walks them once a
// list it builds, and does the rest besides).
void BM_EquationWalk(benchmark::State& state) {
  environment();
  synthesis_bench::begin_database();
  const std::int32_t part = build_design();
  open_chip(part, kPart);
  initialise();
  long sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      for (std::int32_t eq : (*p)->input_eqs) {
        if (!fit_is_record(eq, DBRT_DB_EQUATION)) continue;
        const auto* e = db_rec<db_db_equation>(DB_ABS(eq));
        const std::int32_t* terms = db_tail<std::int32_t>(e);
        for (int t = 0; t + 1 < e->count && terms[t] != 0; ++t) {
          if (!fit_is_record(terms[t], DBRT_PTERM)) continue;
          const auto* pt = db_rec<db_pterm>(DB_ABS(terms[t]));
          const std::int32_t* factors = db_tail<std::int32_t>(pt);
          for (int f = 0; f + 1 < pt->count && factors[f] != 0; ++f)
            if (fit_is_rdf(factors[f])) sum += fit_rdf(factors[f])->rdf_bits & 1u;
        }
      }
    benchmark::DoNotOptimize(sum);
  }
  close_chip();
  db_end();
  state.counters["factors"] = static_cast<double>(sum);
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

// The preparation of a guide run's rounds at `level`: the path weights and quotas.
void prepare_rounds(int level) {
  tpr_init(0);
  tpr_compute_routing_delay(level);
  tpr_compute_conn_weight(level);
  tpr_compute_path_weight();
  tpr_compute_quota(0);
}

// The slack rounds a guide run at `level` makes over the part.
int rounds_of(std::int32_t part, int level) {
  fit_bme_tpr_enter(part);
  prepare_rounds(level);
  int rounds = 0;
  for (int i = 1; i <= tpr_max_iteration; ++i) {
    rounds = i;
    tpr_compute_slack();
    if (tpr_check_slack(0) == 1) break;
    tpr_allocate_slack(0);
  }
  fit_bme_tpr_exit();
  return rounds;
}

// One slack round after the run's preparation, replayed or searched afresh: its times.
clocks timed_round(std::int32_t part, int level, bool replayed) {
  fit_bme_tpr_enter(part);
  std::optional<tpr_replay_scope> scope;
  if (replayed) scope.emplace();
  prepare_rounds(level);
  const clocks start = now();
  tpr_compute_slack();
  const clocks end = now();
  scope.reset();
  fit_bme_tpr_exit();
  return {end.wall - start.wall, end.cpu - start.cpu};
}

// range(0): -1 entering and leaving the guide; 0 or 4 a guide run at that
// level.  After each timed run, untimed by the library, its floor is timed
// beside it: a searched round and the replayed rounds the run makes (see
// BM_SlackRound); the counters floor_wall and floor_cpu hold its mean a
// repetition, so that the run and its floor share the machine's states.
void BM_Guide(benchmark::State& state) {
  const std::int32_t part = placed_design();
  const int level = static_cast<int>(state.range(0));
  const int rounds = level < 0 ? 0 : rounds_of(part, level);
  int result = 0;
  clocks floor{0, 0};
  std::int64_t runs = 0;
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
    const clocks searched = timed_round(part, level, false), replayed = timed_round(part, level, true);
    floor.wall += searched.wall + rounds * replayed.wall;
    floor.cpu += searched.cpu + rounds * replayed.cpu;
    ++runs;
    state.ResumeTiming();
  }
  close_chip();
  db_end();
  state.SetLabel(level < 0 ? "tpr_enter" : level == 0 ? "tpr_guide(0)" : "tpr_guide(4)");
  state.counters["result"] = result;
  if (runs > 0) {
    state.counters["floor_wall"] = floor.wall / static_cast<double>(runs);
    state.counters["floor_cpu"] = floor.cpu / static_cast<double>(runs);
  }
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
  const int rounds = rounds_of(part, level);
  rounds_made[level] = rounds;
  const bool replayed = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    fit_bme_tpr_enter(part);
    std::optional<tpr_replay_scope> scope;
    if (replayed) scope.emplace();
    prepare_rounds(level);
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

// The placement's loop and the set-up run in many short repetitions,
// interleaved with each other and the rest, on a shared machine whose speed
// changes from one moment to the next (the placement's repetitions alone
// range over 1.8x); the initialisation's verdict holds the set-up to the
// placement timed beside each set-up (see BM_InitAndPrechecks), the
// placement's own median is the floor of the guide's lines.
BENCHMARK(BM_RandomPlacement)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.1)->Repetitions(25);
BENCHMARK(BM_InitAndPrechecks)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.1)->Repetitions(25);
BENCHMARK(BM_EquationWalk)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_CellWouldBeLegal)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_Guide)->Arg(-1)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_SlackRound)->Args({0, 0})->Args({0, 1})->Args({4, 0})->Args({4, 1})->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);

}  // namespace

// Repeated, interleaved, and decided on the medians against the random
// placement, the floor.
int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    // The set-up beside the placement timed after each set-up (the medians
    // of the two benchmarks come from other moments of the machine); the
    // ratio to the placement's own loop is printed beside it.
    const double beside = r.counter("BM_InitAndPrechecks", "floor_wall");
    const double beside_cpu = r.counter("BM_InitAndPrechecks", "floor_cpu");
    if (r.has("BM_InitAndPrechecks") && beside > 0) {
      std::printf("initialisation: random placement timed beside each set-up %.1f us, the set-up at %.1fx it; "
                  "the placement's own loop %.1f us, the set-up at %.1fx it\n",
                  beside, r.real("BM_InitAndPrechecks") / beside, r.real("BM_RandomPlacement"),
                  r.real("BM_RandomPlacement") > 0 ? r.real("BM_InitAndPrechecks") / r.real("BM_RandomPlacement") : 0.0);
      bench_verdict::print_times("initialisation and prechecks beside a random placement",
                                 r.real("BM_InitAndPrechecks") / 1000, beside / 1000, r.cpu("BM_InitAndPrechecks") / 1000,
                                 beside_cpu / 1000, 20.0);
    } else {
      bench_verdict::print_not_measured("initialisation and prechecks beside a random placement",
                                        "BM_InitAndPrechecks did not run", 20.0);
    }
    if (r.has("BM_EquationWalk") && r.has("BM_InitAndPrechecks") && r.has("BM_RandomPlacement"))
      std::printf("initialisation: lower bound %.3f ms = one walk over every cell's equations, product terms and "
                  "factors, reading each record once and building nothing (the lists are built from these records), "
                  "%.1fx the random placement; the initialisation at %.1fx that walk\n",
                  r.real("BM_EquationWalk") / 1000, r.real("BM_EquationWalk") / r.real("BM_RandomPlacement"),
                  r.real("BM_InitAndPrechecks") / r.real("BM_EquationWalk"));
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
      // The run beside its floor, wall and CPU: the target of a run held
      // to what the analysis it must repeat costs, the floor timed beside
      // each run (the medians above come from other moments of the machine).
      const double beside = r.counter(guide, "floor_wall"), beside_cpu = r.counter(guide, "floor_cpu");
      std::printf("guide run at level %d: floor timed beside each run %.1f ms, the run at %.2fx that floor\n", level,
                  beside / 1000, beside > 0 ? r.real(guide) / beside : 0.0);
      bench_verdict::print_floor("guide run at level " + std::to_string(level) + " beside the analysis it repeats",
                                 r.real(guide) / 1000, beside / 1000, r.cpu(guide) / 1000, beside_cpu / 1000);
    }
  });
}
