// The Vetter on generated gate netlists of 5,000 and 50,000 records: four
// clocks, two clears, registers behind small cones of gates of 2 to 4
// inputs within their clock domain, output pins and their logic cells.  Both
// stages run under the MPLD rules (every rule on); beside them, one pass
// over every record's sources of the same database is the baseline.  The
// last lines give each size's ratio (target: 30 at most), from the medians
// of repetitions of ours and the pass interleaved, wall and CPU time, the
// Vetter's time in walks of every record's sources to the records they
// name, the step each of its checks repeats, and the Vetter beside its
// floor: the hazard rules alone and one such walk for each other pass the
// rules make over the design.  That floor is given twice: from the medians
// of the benchmarks that time its parts alone, and timed beside the check
// in the same iterations on the same design, as a diagnosis beside the
// verdict, not a verdict of its own.  Before the timed runs of each
// repetition one run is watched: the count and a checksum of every message
// it sends (id, arguments, located records, in order) are printed, and any
// repetition that differs is flagged.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "bench_digest.h"
#include "cmpw/cmp.h"
#include "database/db.h"
#include "drc/drc.h"
#include "drc/drc_internal.h"
#include "hrw_testsupport.h"
#include "support/qls_scratch.h"

namespace {

std::int32_t make(std::int32_t type, const std::vector<std::int32_t>& sources) {
  std::uint32_t size = static_cast<std::uint32_t>(db_record_info_array[type].size);
  const std::uint32_t needed = static_cast<std::uint32_t>(DB_SOURCE_OFFSET + 4 * sources.size());
  if (needed > size) size = needed;
  const std::int32_t id = db_malloc_record(type, size);
  for (std::size_t k = 0; k < sources.size(); ++k) *db_source(db_ptr(id), static_cast<int>(k)) = sources[k];
  return id;
}

std::int32_t equation_of(const std::vector<std::vector<std::int32_t>>& terms, std::int32_t src1) {
  std::vector<std::int32_t> pterms;
  for (const auto& t : terms) {
    const std::int32_t p = db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (t.size() + 1)));
    db_rec<db_pterm>(p)->count = static_cast<std::int32_t>(t.size() + 1);
    for (std::size_t k = 0; k < t.size(); ++k) db_tail<std::int32_t>(db_rec<db_pterm>(p))[k] = t[k];
    pterms.push_back(p);
  }
  const std::int32_t e =
      db_malloc_record(DBRT_DB_EQUATION, static_cast<std::uint32_t>(sizeof(db_db_equation) + 4 * (pterms.size() + 1)));
  db_rec<db_db_equation>(e)->count = static_cast<std::int32_t>(pterms.size() + 1);
  db_rec<db_db_equation>(e)->src1 = src1;
  for (std::size_t k = 0; k < pterms.size(); ++k) db_tail<std::int32_t>(db_rec<db_db_equation>(e))[k] = pterms[k];
  return e;
}

// A design of about `records` records.
void build(int records) {
  db_reset();
  const std::int32_t desc = db_malloc_record(DBRT_NET_DESC, sizeof(db_net_desc));
  db_rec<db_net_desc>(desc)->first_record = desc + 1;
  db_rec<db_net_desc>(desc)->record_count = 1 << 24;
  std::mt19937 random(2026);
  auto pick = [&](std::size_t below) { return static_cast<std::size_t>(random() % below); };
  std::vector<std::int32_t> clocks, clears, signals, cells;
  for (int k = 0; k < 4; ++k) clocks.push_back(make(DBRT_INPUT, {}));
  for (int k = 0; k < 2; ++k) clears.push_back(make(DBRT_INPUT, {}));
  for (int k = 0; k < 16; ++k) {
    signals.push_back(make(DBRT_INPUT, {}));
    const std::int32_t c = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rec<db_rdf>(c)->rdf_bits = RDFINP | RDFPIN;
    db_rec<db_rdf>(c)->pin_id = signals.back();
    cells.push_back(c);
  }
  // Registers with their own small cones of logic: each gate takes its
  // inputs from the cone made so far or from a register of the same clock,
  // as a design ready for synthesis holds a few levels of logic between the
  // registers of one clock domain.  Each data pin feeds one register; the
  // outputs' logic holds no complemented pair, so the design is clean and
  // the run measures the checks rather than the messages.
  std::vector<std::int32_t> domains[4];
  for (std::size_t k = 0; k < signals.size(); ++k)
    domains[k % 4].push_back(make(DBRT_DFF, {signals[k], 0, clocks[k % 4], clears[k % 2], DB_VCC_ID}));
  static constexpr std::int32_t kGates[] = {DBRT_AND2, DBRT_OR3, DBRT_NAND4, DBRT_NOR2, DBRT_XOR, DBRT_AND3};
  for (int cone = 0; db_get_last_record() < records; ++cone) {
    std::vector<std::int32_t>& same = domains[cone % 4];
    std::vector<std::int32_t> logic;
    for (std::size_t g = 0, n = 2 + pick(4); g < n; ++g) {
      const std::int32_t type = kGates[pick(std::size(kGates))];
      std::vector<std::int32_t> in(static_cast<std::size_t>(db_record_info_array[type].inputs));
      for (std::int32_t& s : in) {
        s = !logic.empty() && pick(5) < 2 ? logic[pick(logic.size())] : same[pick(same.size())];
        if (pick(4) == 0) s = -s;
      }
      logic.push_back(make(type, in));
    }
    const std::int32_t driver = logic.back();
    same.push_back(make(DBRT_DFF, {driver, 0, clocks[cone % 4], clears[pick(2)], DB_VCC_ID}));
    if (cone % 8 != 0) continue;
    const std::int32_t pin = make(DBRT_OUTPUT, {driver});
    std::vector<std::vector<std::int32_t>> terms(1 + pick(3));
    for (auto& t : terms)
      for (std::size_t j = 0; j < 2 + pick(2); ++j) t.push_back(cells[pick(16)]);
    const std::int32_t c = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rec<db_rdf>(c)->rdf_bits = RDFPIN | RDFOUT | RDFCOM;
    db_rec<db_rdf>(c)->input_eqs[0] = equation_of(terms, driver);
    db_rec<db_rdf>(c)->pin_id = pin;
  }
}

// Calls visit(source) for every source of every record, in record order.
template <class Visit>
void for_each_source(Visit visit) {
  for (std::int32_t id = db_next_record(DB_FIRST_ID - 1); id != 0; id = db_next_record(id)) {
    const int inputs = db_record_info_array[db_ptr(id)->type].inputs;
    const std::int32_t* s = db_source(db_ptr(id), 0);
    for (int k = 0; k < inputs; ++k) visit(s[k]);
  }
}

void BM_SourcePass(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    long sum = 0;
    for_each_source([&](std::int32_t source) { sum += source; });
    benchmark::DoNotOptimize(sum);
  }
}

// Every record's sources followed to the records they name, reading each
// one's type: the step each check of the rules repeats over the design (the
// clock, asynchronous-input, reset and hazard traces, the gate graph's build
// and its two peels), here once and with nothing kept.
void BM_SourceWalk(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    long sum = 0;
    for_each_source([&](std::int32_t s) {
      const std::int32_t source = DB_ABS(s);
      if (db_is_valid_record(source) != 0) sum += db_ptr(source)->type;
    });
    benchmark::DoNotOptimize(sum);
  }
}

// The messages of one watched run of both stages: their count and an FNV-1a
// checksum of each one's id, arguments and located records, in order.
struct message_digest : bench_digest::fnv {
  long count = 0;
  void add(const void* data, std::size_t size) { bytes(data, size); }
};
message_digest watched;
void watch(const drc_report& report) {
  ++watched.count;
  watched.add(&report.id, sizeof report.id);
  for (const std::string& a : report.args) watched.add(a.c_str(), a.size() + 1);
  for (std::int32_t l : report.locations) watched.add(&l, sizeof l);
  const char end = '\n';
  watched.add(&end, 1);
}

// Each size's digest from its first repetition, and whether a later one differed.
struct size_digest {
  message_digest first;
  bool differed = false;
};
std::map<long, size_digest> digests;

// One watched run of both stages under the options as they stand: its
// messages against the size's first digest.
void watch_both_stages(long size) {
  watched = {};
  drc_set_report_observer(watch);
  drc_entry(1);
  drc_entry(2);
  drc_set_report_observer(nullptr);
  if (auto [d, fresh] = digests.try_emplace(size, size_digest{watched, false}); !fresh)
    d->second.differed |= d->second.first.count != watched.count || d->second.first.value != watched.value;
}

// The two hazard rules alone (a custom rule set).
void use_hazard_rules_only(cmp_options* o) {
  o->drc_rule_set = DRC_RULES_CUSTOM;
  o->drc_ripple_clocks = o->drc_gated_clocks = o->drc_multi_level_clocks = o->drc_multi_clock_nets = 0;
  o->drc_preset_and_clear = o->drc_asynch_inputs = o->drc_race = o->drc_delay_chains = 0;
  o->drc_expanders = o->drc_master_reset = 0;
  o->drc_user_hazards = o->drc_logsyn_hazards = 1;
}

void BM_VetterBothStages(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  cmp_get_options()->drc_rule_set = DRC_RULES_MPLD;
  watch_both_stages(state.range(0));
  for (auto _ : state) {
    drc_entry(1);
    drc_entry(2);
  }
}

// Both stages with the two hazard rules alone (a custom rule set): the
// sums of products of every signal the rule checks and their consensus
// tests, with the hazard check's own scans of the design.
void BM_VetterHazardsOnly(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  cmp_options* o = cmp_get_options();
  const cmp_options kept = *o;
  use_hazard_rules_only(o);
  for (auto _ : state) {
    drc_entry(1);
    drc_entry(2);
  }
  *o = kept;
}

// Wall and CPU microseconds summed over the runs of one part of an iteration.
struct part_time {
  double real = 0;
  double cpu = 0;
  template <class Run>
  void add(Run run) {
    const double wall = bench_verdict::clock_ms(CLOCK_MONOTONIC);
    const double cpu_start = bench_verdict::clock_ms(CLOCK_THREAD_CPUTIME_ID);
    run();
    cpu += 1e3 * (bench_verdict::clock_ms(CLOCK_THREAD_CPUTIME_ID) - cpu_start);
    real += 1e3 * (bench_verdict::clock_ms(CLOCK_MONOTONIC) - wall);
  }
};

constexpr int kOtherPasses = 9;

// The Vetter and its floor timed side by side on one design: each iteration
// runs both stages under the MPLD rules and under the hazard rules alone
// (taking turns at going first) and one walk of every record's sources, so
// that the check and its floor see the same data, equally warm, at the same
// moment of the machine's load.  The counters give each repetition's
// times per iteration and its ratio of the Vetter to the floor (the hazard
// rules plus one walk for each of the other passes).
void BM_VetterBesideFloor(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  cmp_options* o = cmp_get_options();
  const cmp_options kept = *o;
  o->drc_rule_set = DRC_RULES_MPLD;
  watch_both_stages(state.range(0));
  part_time vetter, hazards, walk;
  auto run_vetter = [&] {
    *o = kept;
    o->drc_rule_set = DRC_RULES_MPLD;
    vetter.add([] {
      drc_entry(1);
      drc_entry(2);
    });
  };
  auto run_hazards = [&] {
    use_hazard_rules_only(o);
    hazards.add([] {
      drc_entry(1);
      drc_entry(2);
    });
  };
  long sum = 0;
  bool vetter_first = true;
  for (auto _ : state) {
    if (vetter_first) {
      run_vetter();
      run_hazards();
    } else {
      run_hazards();
      run_vetter();
    }
    vetter_first = !vetter_first;
    walk.add([&] {
      for_each_source([&](std::int32_t s) {
        const std::int32_t source = DB_ABS(s);
        if (db_is_valid_record(source) != 0) sum += db_ptr(source)->type;
      });
    });
    benchmark::DoNotOptimize(sum);
  }
  *o = kept;
  const double n = static_cast<double>(state.iterations());
  const double floor_real = hazards.real + kOtherPasses * walk.real;
  const double floor_cpu = hazards.cpu + kOtherPasses * walk.cpu;
  state.counters["vetter_us"] = vetter.real / n;
  state.counters["vetter_cpu_us"] = vetter.cpu / n;
  state.counters["hazards_us"] = hazards.real / n;
  state.counters["hazards_cpu_us"] = hazards.cpu / n;
  state.counters["walk_us"] = walk.real / n;
  state.counters["walk_cpu_us"] = walk.cpu / n;
  state.counters["ratio"] = floor_real > 0 ? vetter.real / floor_real : 0;
  state.counters["ratio_cpu"] = floor_cpu > 0 ? vetter.cpu / floor_cpu : 0;
}

BENCHMARK(BM_SourcePass)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_SourceWalk)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_VetterBothStages)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_VetterHazardsOnly)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_VetterBesideFloor)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The closing comparisons: medians of the interleaved repetitions, wall
// and CPU time.
void finish(const bench_verdict::MedianReporter& r) {
  for (const char* size : {"5000", "50000"}) {
    const std::string pass = "BM_SourcePass/" + std::string(size);
    const std::string vetter = "BM_VetterBothStages/" + std::string(size);
    if (r.real(pass) > 0 && r.cpu(pass) > 0)
      std::printf("%6s records: Vetter %10.1f us real %10.1f us cpu, source pass %8.1f us real %8.1f us cpu: "
                  "ratio %.1f real, %.1f cpu (target 30)\n",
                  size, r.real(vetter), r.cpu(vetter), r.real(pass), r.cpu(pass), r.real(vetter) / r.real(pass),
                  r.cpu(vetter) / r.cpu(pass));
    if (auto d = digests.find(std::stol(size)); d != digests.end())
      std::printf("%6s records: %ld messages, checksum %016llx%s\n", size, d->second.first.count,
                  static_cast<unsigned long long>(d->second.first.value),
                  d->second.differed ? " (a repetition's messages DIFFERED)" : ", the same in every repetition");
    const std::string walk = "BM_SourceWalk/" + std::string(size);
    if (r.has(walk) && r.real(walk) > 0 && r.cpu(walk) > 0 && r.cpu(pass) > 0)
      std::printf("floor: %s records, one walk of every record's sources to the records they name %.1f us real, "
                  "%.1f us cpu = %.1fx / %.1fx the source pass; the Vetter makes %.1f / %.1f such walks (each check "
                  "of the rules follows the sources over the design: clock, asynchronous-input, reset and hazard "
                  "traces, the gate graph's build and its two peels)\n",
                  size, r.real(walk), r.cpu(walk), r.real(walk) / r.real(pass), r.cpu(walk) / r.cpu(pass),
                  r.real(vetter) / r.real(walk), r.cpu(vetter) / r.cpu(walk));
    // The floor the rules set: the hazard rules' algebra, measured alone
    // (the hazard-only run makes the clock-group pass and the input traces
    // too, as every run does), and one walk for each of the other passes
    // over the design the rules call for.
    const std::string hazards = "BM_VetterHazardsOnly/" + std::string(size);
    if (r.has(walk) && r.has(hazards) && r.real(hazards) > 0 && r.cpu(hazards) > 0) {
      const double floor_real = r.real(hazards) + kOtherPasses * r.real(walk);
      const double floor_cpu = r.cpu(hazards) + kOtherPasses * r.cpu(walk);
      std::printf("floor: %s records, the hazard rules alone %.1f us real, %.1f us cpu (the sums of products of "
                  "every signal they check and the consensus tests, with the clock-group pass and input traces "
                  "every run makes) plus %d walks for the other passes the rules make over the design (preset and "
                  "clear groups, master-reset pins, the gate graph's input and output lists, its forward and "
                  "backward peels, the loop, race and delay-chain scans) = %.1f us real, %.1f us cpu = %.1fx / "
                  "%.1fx the source pass; the Vetter is %.2fx / %.2fx its floor\n",
                  size, r.real(hazards), r.cpu(hazards), kOtherPasses, floor_real, floor_cpu,
                  floor_real / r.real(pass), floor_cpu / r.cpu(pass), r.real(vetter) / floor_real,
                  r.cpu(vetter) / floor_cpu);
    }
    bench_verdict::print_kept(r, std::string(size) + " records: Vetter beside a source pass", vetter, pass, 30, true,
                              0.001);
    // The same floor timed beside the check in every iteration: the
    // medians of the repetitions' times and of their ratios.
    const std::string beside = "BM_VetterBesideFloor/" + std::string(size);
    if (r.has(beside) && r.counter(beside, "ratio") > 0) {
      auto c = [&](const char* key) { return r.counter(beside, key); };
      std::printf("floor timed beside the check: %s records, the Vetter %.1f us real, %.1f us cpu; the hazard rules "
                  "alone %.1f us real, %.1f us cpu plus %d walks of %.1f us real, %.1f us cpu; the Vetter is "
                  "%.2fx / %.2fx its floor (median of the repetitions' ratios)\n",
                  size, c("vetter_us"), c("vetter_cpu_us"), c("hazards_us"), c("hazards_cpu_us"), kOtherPasses,
                  c("walk_us"), c("walk_cpu_us"), c("ratio"), c("ratio_cpu"));
    } else {
      std::printf("floor timed beside the check: %s records: not measured (%s did not run)\n", size, beside.c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Names of records are built from the project's hierarchy.
  const std::string design = qls_scratch::scratch_dir() + "/top.tdf";
  hrw_hnode_id project = hrw_stub_create_project(design.c_str());
  hrw_stub_set_project(project);
  db_begin();
  bench_verdict::initialize_interleaved(&argc, argv);
  bench_verdict::MedianReporter reporter(finish);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  db_end();
  hrw_stub_set_project(nullptr);
  hrw_stub_free_node(project);
  return 0;
}
