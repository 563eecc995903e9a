// Equation calculation on generated designs of 1,000 and 10,000 primitives
// (slices of three gates and a register, each register read by the next
// two slices and driving an output pin), timed in one run so that the
// larger can be compared with the smaller: the calculation should grow
// linearly.  Also the processing of a 64-state machine (flow table,
// encoded state assignment, reduction and next-state equations), beside the
// same machine processed one-hot, which needs no assignment search.
// Only ls_calc_all_equations, respectively smp_process_state_machines, is
// timed; building the database and the synthesis run are not.
#include <benchmark/benchmark.h>

#include <vector>

#include "database/db.h"
#include "logsyn/ls.h"
#include "state/smp.h"
#include "synthesis_bench_env.h"

namespace {

using synthesis_bench::begin_database;
using synthesis_bench::environment;
using synthesis_bench::make_db_equation;
using synthesis_bench::make_record;

constexpr int kInputs = 16;

// A design of `primitives` primitives in slices of four.
void build_design(int primitives) {
  std::vector<std::int32_t> in;
  for (int k = 0; k < kInputs; ++k) in.push_back(make_record(DBRT_INPUT, {}));
  std::int32_t clk = make_record(DBRT_INPUT, {});
  std::vector<std::int32_t> regs;
  for (int i = 0; i < primitives / 4; ++i) {
    std::int32_t a = in[static_cast<std::size_t>(i % kInputs)], b = in[static_cast<std::size_t>((i * 7 + 3) % kInputs)];
    std::int32_t p1 = i > 0 ? regs[static_cast<std::size_t>(i - 1)] : in[5];
    std::int32_t p2 = i > 1 ? regs[static_cast<std::size_t>(i - 2)] : in[6];
    std::int32_t g1 = make_record(DBRT_AND2, {a, p1});
    std::int32_t g2 = make_record(DBRT_OR2, {g1, b});
    std::int32_t g3 = make_record(DBRT_XOR, {g2, -p2});
    regs.push_back(make_record(DBRT_DFFE, {g3, 0, clk, 0, 0, 0}));
    make_record(DBRT_OUTPUT, {regs.back()});
  }
}

// A machine of `states` states in a ring: on x to the next state, on y
// (without x) five states on, else it stays.
void build_machine(int states) {
  std::int32_t x = make_record(DBRT_INPUT, {}), y = make_record(DBRT_INPUT, {});
  std::int32_t clk = make_record(DBRT_INPUT, {}), rst = make_record(DBRT_INPUT, {});
  std::int32_t m = make_record(DBRT_MACHINE, {0, 0, clk, rst, 0, 0});
  std::vector<std::int32_t> s;
  for (int k = 0; k < states; ++k) {
    s.push_back(db_malloc_record(DBRT_STATE, sizeof(db_state)));
    db_rec<db_node>(s.back())->machine = m;
  }
  db_rec<db_machine>(m)->reset_state = s[0];
  std::vector<std::vector<std::vector<std::int32_t>>> into(static_cast<std::size_t>(states));
  for (int k = 0; k < states; ++k) {
    into[static_cast<std::size_t>((k + 1) % states)].push_back({s[static_cast<std::size_t>(k)], x});
    into[static_cast<std::size_t>((k + 5) % states)].push_back({s[static_cast<std::size_t>(k)], -x, y});
    into[static_cast<std::size_t>(k)].push_back({s[static_cast<std::size_t>(k)], -x, -y});
  }
  for (int k = 0; k < states; ++k) db_rec<db_state>(s[static_cast<std::size_t>(k)])->tran_eq = make_db_equation(into[static_cast<std::size_t>(k)]);
  for (int k = 0; k < states; k += 8) make_record(DBRT_OUTPUT, {s[static_cast<std::size_t>(k)]});
}

void BM_CalculateEquations(benchmark::State& state) {
  environment();
  const int primitives = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    begin_database();
    build_design(primitives);
    ls_begin(0);
    ls_report_errors = 0;
    state.ResumeTiming();
    ls_calc_all_equations();
    state.PauseTiming();
    benchmark::DoNotOptimize(db_record_count(DBRT_DB_EQUATION));
    ls_end(0);
    db_end();
    state.ResumeTiming();
  }
  state.counters["primitives"] = primitives;
  state.counters["per_primitive"] =
      benchmark::Counter(static_cast<double>(primitives), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_CalculateEquations)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StateMachine64(benchmark::State& state) {
  environment();
  const int one_hot = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    begin_database();
    build_machine(64);
    ls_begin(0);
    state.ResumeTiming();
    smp_process_state_machines(one_hot, 0);
    state.PauseTiming();
    benchmark::DoNotOptimize(db_record_count(DBRT_DFFE));
    ls_end(0);
    db_end();
    state.ResumeTiming();
  }
  state.SetLabel(one_hot ? "one-hot (no search)" : "encoded");
}
BENCHMARK(BM_StateMachine64)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
