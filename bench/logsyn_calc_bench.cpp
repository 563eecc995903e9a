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

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw_testsupport.h"
#include "logsyn/ls.h"
#include "state/smp.h"

namespace {

constexpr int kRidge = 1;
constexpr int kInputs = 16;

std::int32_t make_record(int type, const std::vector<std::int32_t>& sources) {
  std::uint32_t size = static_cast<std::uint32_t>(db_record_info_array[type].size);
  std::uint32_t needed = static_cast<std::uint32_t>(DB_SOURCE_OFFSET + 4 * sources.size());
  std::int32_t id = db_malloc_record(type, size > needed ? size : needed);
  for (std::size_t k = 0; k < sources.size(); ++k) *db_source(db_ptr(id), static_cast<int>(k)) = sources[k];
  return id;
}

std::int32_t make_db_equation(const std::vector<std::vector<std::int32_t>>& terms) {
  std::vector<std::int32_t> pterms;
  for (const auto& factors : terms) {
    std::int32_t p = db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (factors.size() + 1)));
    db_rec<db_pterm>(p)->count = static_cast<std::int32_t>(factors.size() + 1);
    std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(p));
    for (std::size_t k = 0; k < factors.size(); ++k) f[k] = factors[k];
    f[factors.size()] = 0;
    pterms.push_back(p);
  }
  std::int32_t id = db_malloc_record(DBRT_DB_EQUATION, static_cast<std::uint32_t>(sizeof(db_db_equation) + 4 * (pterms.size() + 1)));
  db_rec<db_db_equation>(id)->count = static_cast<std::int32_t>(pterms.size() + 1);
  std::int32_t* list = db_tail<std::int32_t>(db_rec<db_db_equation>(id));
  for (std::size_t k = 0; k < pterms.size(); ++k) list[k] = pterms[k];
  list[pterms.size()] = 0;
  return id;
}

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

// The program directory with the device data, a project in a scratch
// directory, the family of the compile.
class Environment {
 public:
  Environment() {
    char pattern[] = "/tmp/qls_bench_XXXXXX";
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr ? std::string(tmp) + "/qls_bench_XXXXXX" : pattern;
    std::vector<char> dir(base.begin(), base.end());
    dir.push_back('\0');
    if (mkdtemp(dir.data()) != nullptr) dir_ = dir.data();
    if (!dir_.empty() && chdir(dir_.c_str()) != 0) dir_.clear();
    ls_register_string_table();
    smp_register_string_table();
    ge_set_exe_path((std::string(QLS_BIN_DIR_DEFAULT) + "/quellis").c_str());
    project_ = hrw_stub_create_project((dir_ + "/top.tdf").c_str());
    hrw_stub_set_project(project_);
    cmp_get_options()->family = kRidge;
  }
  ~Environment() {
    hrw_stub_set_project(nullptr);
    hrw_stub_free_node(project_);
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }

 private:
  std::string dir_;
  hrw_hnode_id project_ = nullptr;
};

Environment& environment() {
  static Environment e;
  return e;
}

// A fresh database whose family (which the project does not name) is the
// compile's.
void begin_database() {
  db_begin();
  db_partinfo_family = kRidge;
  db_forget_synthesis_defaults();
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
