// Stage 3 of a product-term compile on generated designs: a 64-macrocell
// design (target: under 50 ms) and one of 560 macrocells, near the number
// of records product-term processing can hold.  Each slice is a register
// whose data is the XOR of a SOFT buffer of three or four product terms
// and the register before it, driving an output pin; every fourth slice
// has a sum of eight terms that needs shared expanders.  Beside it, in the
// same run, equation calculation alone on the same designs: the baseline
// the later steps add to.  Counters: the passes of product-term
// processing, the records it had to hold, the macrocells after the
// balancer.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_verdict.h"
#include "database/db.h"
#include "logsyn/ls.h"
#include "synthesis_bench_env.h"

namespace {

using synthesis_bench::make_record;

constexpr int kInputs = 16;

void build_design(int macrocells) {
  std::vector<std::int32_t> in;
  for (int k = 0; k < kInputs; ++k) in.push_back(make_record(DBRT_INPUT, {}));
  std::int32_t clk = make_record(DBRT_INPUT, {});
  auto input = [&](int k) { return in[static_cast<std::size_t>(k % kInputs)]; };
  std::int32_t prev = in[0];
  for (int i = 0; i < macrocells; ++i) {
    std::vector<std::int32_t> terms;
    int n = i % 4 == 3 ? 8 : 3 + i % 2;
    for (int t = 0; t < n; ++t)
      terms.push_back(make_record(DBRT_AND3, {input(i + t), -input(i * 3 + t + 1), t == 0 ? prev : input(i + 2 * t + 5)}));
    int or_type = n == 8 ? DBRT_OR8 : n == 4 ? DBRT_OR4 : DBRT_OR3;
    std::int32_t soft = make_record(DBRT_SOFT, {make_record(or_type, terms), 0});
    std::int32_t reg = make_record(DBRT_DFFE, {make_record(DBRT_XOR, {soft, prev}), 0, clk, 0, 0, 0});
    make_record(DBRT_OUTPUT, {reg});
    prev = reg;
  }
}

int count_macrocells() {
  int n = 0;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) n += (db_rec<db_rdf>(r)->rdf_bits & RDFMC) != 0;
  return n;
}

void BM_Stage3(benchmark::State& state) {
  synthesis_bench::environment();
  const int macrocells = static_cast<int>(state.range(0));
  int passes = 0, cells = 0, records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    synthesis_bench::begin_database();
    build_design(macrocells);
    state.ResumeTiming();
    synthesis_bench::run_stage3();
    state.PauseTiming();
    passes = ls_process_passes;
    cells = count_macrocells();
    records = db_record_count(DBRT_PTERM) + db_record_count(DBRT_DFFE) + db_record_count(DBRT_SOFT) +
              db_record_count(DBRT_MCELL) + db_record_count(DBRT_INPUT) + db_record_count(DBRT_OUTPUT);
    db_end();
    state.ResumeTiming();
  }
  state.counters["passes"] = passes;
  state.counters["macrocells"] = cells;
  state.counters["records"] = records;
}
BENCHMARK(BM_Stage3)->Arg(64)->Arg(560)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CalculationOnly(benchmark::State& state) {
  synthesis_bench::environment();
  const int macrocells = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    synthesis_bench::begin_database();
    build_design(macrocells);
    state.ResumeTiming();
    ls_begin(0);
    ls_calc_all_equations();
    ls_end(0);
    state.PauseTiming();
    db_end();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CalculationOnly)->Arg(64)->Arg(560)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    // The 64-macrocell design's stage 3 against its time limit.
    constexpr double kLimitMs = 50;
    const char* name = "BM_Stage3/64";
    if (!r.has(name))
      bench_verdict::print_not_measured("stage 3 of the 64-macrocell design", "it did not run", 1.0);
    else
      bench_verdict::print("stage 3 of the 64-macrocell design beside its limit", bench_verdict::ms(r.real(name)),
                           bench_verdict::ms(kLimitMs), r.real(name) / kLimitMs, -1, 1.0);
    for (const char* size : {"64", "560"})
      if (r.has(std::string("BM_Stage3/") + size) && r.has(std::string("BM_CalculationOnly/") + size))
        std::printf("%s macrocells: stage 3 at %.2fx equation calculation alone\n", size,
                    r.real(std::string("BM_Stage3/") + size) / r.real(std::string("BM_CalculationOnly/") + size));
  });
}
