// The fitter on generated product-term designs: stage 3 of a design of 48
// registers (filling RG1064J84) and one of 240 (filling RG1256Q208), then
// Fitter under NORMAL and ADVANCED.  Each fit is timed beside stage 3 of the
// same design in the same run (target: the 64-macrocell fit under NORMAL
// within 1x of its stage 3).  Counters: the chip's status, the attempts of
// the last pass, place and unplace calls and whole-chip I/O-count checks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_verdict.h"
#include "balancer/ba.h"
#include "cmpw/cmp.h"
#include "database/db.h"
#include "fitter/fit.h"
#include "logsyn/ls.h"
#include "primsyn/ps.h"
#include "ptaw/pta.h"
#include "synthesis_bench_env.h"

namespace {

using synthesis_bench::make_record;

constexpr int kInputs = 16;

// Registers in a chain, each the XOR of the one before and a sum of three
// or four terms over the inputs; every `output_every`-th drives a pin.
void build_design(int registers, int output_every) {
  std::vector<std::int32_t> in;
  for (int k = 0; k < kInputs; ++k) in.push_back(make_record(DBRT_INPUT, {}));
  const std::int32_t clk = make_record(DBRT_INPUT, {});
  auto input = [&](int k) { return in[static_cast<std::size_t>(k % kInputs)]; };
  std::int32_t prev = in[0];
  for (int i = 0; i < registers; ++i) {
    std::vector<std::int32_t> terms;
    const int n = 3 + i % 2;
    for (int t = 0; t < n; ++t)
      terms.push_back(make_record(DBRT_AND3, {input(i + t), -input(i * 3 + t + 1), t == 0 ? prev : input(i + 2 * t + 5)}));
    const std::int32_t sum = make_record(n == 4 ? DBRT_OR4 : DBRT_OR3, terms);
    const std::int32_t reg = make_record(DBRT_DFFE, {make_record(DBRT_XOR, {sum, prev}), 0, clk, 0, 0, 0});
    if (i % output_every == 0) make_record(DBRT_OUTPUT, {reg});
    prev = reg;
  }
}

void stage3() {
  ls_begin(0);
  ls_expand_all_src_equations();
  ls_calc_all_equations();
  ls_process();
  ps_prim_synthesize(0);
  pta_pterm_alloc_db();
  Balancer(0);
  pta_pterm_alloc_db();
}

// The one chip of the design, with every logic cell under it.
std::int32_t chip(const char* part) {
  const std::int32_t id = db_malloc_record(DBRT_PART, sizeof(db_part));
  std::snprintf(db_rec<db_part>(id)->part_name, 33, "%s", part);
  std::snprintf(db_rec<db_part>(id)->pof, 257, "top");
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) db_rec<db_rdf>(r)->part = id;
  return id;
}

struct Design {
  const char* part;
  int registers, output_every;
};
// Inputs on I/O pins take their macrocells on these parts, so 48 registers
// and 13 such inputs fill RG1064J84; 240 and 13 RG1256Q208.
const Design kDesigns[] = {{"RG1064J84", 48, 2}, {"RG1256Q208", 240, 4}};

void BM_Stage3(benchmark::State& state) {
  synthesis_bench::environment();
  const Design& d = kDesigns[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    synthesis_bench::begin_database();
    build_design(d.registers, d.output_every);
    state.ResumeTiming();
    stage3();
    state.PauseTiming();
    db_end();
    state.ResumeTiming();
  }
  state.SetLabel(d.part);
}

void BM_Fit(benchmark::State& state) {
  synthesis_bench::environment();
  const Design& d = kDesigns[state.range(0)];
  const int strategy = static_cast<int>(state.range(1));
  int status = 0, attempts = 0;
  fit_work_counts work{};
  for (auto _ : state) {
    state.PauseTiming();
    synthesis_bench::begin_database();
    build_design(d.registers, d.output_every);
    stage3();
    const std::int32_t part = chip(d.part);
    fit_work = {};
    state.ResumeTiming();
    status = fit_with_strategy(part, 0, 0, "top.R01", strategy).status;
    state.PauseTiming();
    attempts = fit_get_current_fit_attempt();
    work = fit_work;
    Fit_Clean_Up();
    db_end();
    state.ResumeTiming();
  }
  state.SetLabel(std::string(d.part) + (strategy == CMP_FITTER_ADVANCED ? " ADVANCED" : " NORMAL"));
  state.counters["status"] = status;
  state.counters["attempts"] = attempts;
  state.counters["place"] = static_cast<double>(work.place_calls);
  state.counters["unplace"] = static_cast<double>(work.unplace_calls);
  state.counters["io_checks"] = static_cast<double>(work.io_count_checks);
}

BENCHMARK(BM_Stage3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fit)
    ->Args({0, CMP_FITTER_NORMAL})
    ->Args({0, CMP_FITTER_ADVANCED})
    ->Args({1, CMP_FITTER_NORMAL})
    ->Args({1, CMP_FITTER_ADVANCED})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const std::string fit = "BM_Fit/0/" + std::to_string(CMP_FITTER_NORMAL);
    if (r.has(fit) && r.counter(fit, "status") != 1)
      std::printf("the 64-macrocell fit under NORMAL ended with status %.0f\n", r.counter(fit, "status"));
    bench_verdict::print_kept(r, "64-macrocell fit under NORMAL beside its stage 3 (RG1064J84)", fit, "BM_Stage3/0",
                              1.0);
  });
}
