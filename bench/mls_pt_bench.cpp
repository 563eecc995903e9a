// Product-term mapping on a Slate part: compiler stage 3 with multi-level
// synthesis (the whole of mls_begin: reading, optimisation, mapping and
// write-back) on six generated designs, timed beside ABC's mapping of the
// same circuits into 4-input look-up tables (`strash; dch; if -K 4`), the
// time peer.  Counters: the macrocells and shared expanders written back,
// and the two-level route's (multi-level synthesis off) on the same
// database.  ABC's time is the one its `time` command reports (10 ms
// resolution).  A two-level run that throws or reports an error prints
// "failed" instead of its counts, which would be whatever it left behind.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "logsyn/ls.h"
#include "mls/mls.h"
#include "mls/mls_internal.h"
#include "balancer/ba.h"
#include "logsyn/ls_run.h"
#include "mls_gen.h"
#include "msgw/msg.h"
#include "primsyn/ps.h"
#include "ptaw/pta.h"
#include "synthesis_bench_env.h"

namespace {

constexpr int kSlate = 2;
constexpr mls_gen::Signal kVcc = DB_VCC_ID;

// --- The designs ----------------------------------------------------------------------------------

// A 16-bit up/down counter with a synchronous load.
mls_gen::Circuit updown_counter(int bits) {
  mls_gen::Circuit c;
  const mls_gen::Signal clk = c.input("clk"), load = c.input("load"), up = c.input("up");
  mls_gen::Signal carry = kVcc, borrow = kVcc;
  for (int i = 0; i < bits; ++i) {
    const mls_gen::Signal d = c.input("d" + std::to_string(i));
    const mls_gen::Signal q = c.reg(d, clk);
    const mls_gen::Signal next = i == 0 ? -q : c.xor2(q, c.mux(up, carry, borrow));
    c.set_data(q, c.mux(load, d, next));
    carry = i == 0 ? q : c.and2(carry, q);
    borrow = i == 0 ? -q : c.and2(borrow, -q);
    c.output(q, "q" + std::to_string(i));
  }
  return c;
}

// An 8-bit ripple adder with a carry out, and the equal and less-than
// compares of its operands.
mls_gen::Circuit adder_compare(int bits) {
  mls_gen::Circuit c;
  mls_gen::Signal carry = 0, equal = 0, less = 0;
  for (int i = 0; i < bits; ++i) {
    const mls_gen::Signal a = c.input("a" + std::to_string(i)), b = c.input("b" + std::to_string(i));
    const mls_gen::Signal half = c.xor2(a, b);
    c.output(carry == 0 ? half : c.xor2(half, carry), "s" + std::to_string(i));
    const mls_gen::Signal both = c.and2(a, b);
    carry = carry == 0 ? both : c.or2(both, c.and2(carry, half));
    equal = equal == 0 ? -half : c.and2(equal, -half);
    const mls_gen::Signal below = c.and2(-a, b);
    less = less == 0 ? below : c.or2(below, c.and2(-half, less));
  }
  c.output(carry, "cout");
  c.output(equal, "eq");
  c.output(less, "lt");
  return c;
}

mls_gen::Circuit parity(int inputs) {
  mls_gen::Circuit c;
  mls_gen::Signal p = c.input("p0");
  for (int i = 1; i < inputs; ++i) p = c.xor2(p, c.input("p" + std::to_string(i)));
  c.output(p, "par");
  return c;
}

// Seeded random two-input gates over the inputs and the registers' outputs;
// the last gates feed the registers and the outputs.
mls_gen::Circuit random_registered(std::uint64_t seed, int gates, int inputs, int registers) {
  mls_gen::Circuit c;
  std::mt19937_64 rng(seed);
  const mls_gen::Signal clk = c.input("clk");
  std::vector<mls_gen::Signal> pool, regs;
  for (int i = 0; i < inputs; ++i) pool.push_back(c.input("i" + std::to_string(i)));
  for (int r = 0; r < registers; ++r) {
    regs.push_back(c.reg(pool[static_cast<std::size_t>(r) % pool.size()], clk));
    pool.push_back(regs.back());
  }
  std::vector<mls_gen::Signal> made;
  for (int k = 0; k < gates; ++k) {
    auto pick = [&] {
      const std::size_t n = pool.size(), window = n < 32 ? n : 32;
      const mls_gen::Signal s = pool[(rng() & 1) ? n - 1 - rng() % window : rng() % n];
      return (rng() & 3) == 0 ? -s : s;
    };
    const mls_gen::Signal a = pick(), b = pick();
    const auto op = static_cast<mls_gen::Circuit::Op>(rng() % 5 < 2 ? 0 : (rng() % 4 < 3 ? 1 : 2));
    made.push_back(c.gate(op, a, b));
    pool.push_back(made.back());
  }
  for (int r = 0; r < registers; ++r) {
    c.set_data(regs[static_cast<std::size_t>(r)], made[made.size() - 1 - static_cast<std::size_t>(r)]);
    c.output(regs[static_cast<std::size_t>(r)], "q" + std::to_string(r));
  }
  for (int k = 0; k < 8; ++k) c.output(made[made.size() - 1 - static_cast<std::size_t>(registers + k)], "o" + std::to_string(k));
  return c;
}

using Maker = std::function<mls_gen::Circuit()>;

// --- Counts of a write-back --------------------------------------------------------------------------

struct Cells {
  int macrocells = 0, expanders = 0;
};

Cells count_cells() {
  Cells c;
  std::set<std::int32_t> shared;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* cell = db_rec<db_rdf>(r);
    if (cell->rdf_bits & RDFMC) ++c.macrocells;
    if (cell->more_bits & DB_RDF_EXP) ++c.expanders;
  }
  // Shared expanders written as product terms that other product terms read.
  for (std::int32_t p = 0; (p = db_find_next_record(p, DBRT_PTERM)) != 0;)
    for (const std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(p)); *f != 0; ++f)
      if (DB_ABS(*f) >= DB_FIRST_ID && db_is_valid_record(DB_ABS(*f)) && db_ptr(DB_ABS(*f))->type == DBRT_PTERM)
        shared.insert(DB_ABS(*f));
  c.expanders += static_cast<int>(shared.size());
  return c;
}

// The two-level route of each design, printed after the benchmarks: its
// counts, or why it failed.
struct TwoLevel {
  bool failed = false;
  std::string why;
  Cells cells;
};
std::map<std::string, TwoLevel> two_level_results;
std::vector<std::string> design_order;

// Errors (and internal errors) the stage-3 modules report during a run,
// whether or not the message switch lets them through.
int stage3_errors = 0;
msg_id first_stage3_error = 0;
void note_error(msg_id id) {
  const char kind = msg_id_kind(id);
  if (kind != 'E' && kind != 'F' && kind != 'I') return;
  if (stage3_errors++ == 0) first_stage3_error = id;
}
void watch_stage3_errors() {
  ls_set_report_observer([](msg_id id, bool) { note_error(id); });
  ps_set_report_observer(note_error);
  pta_set_report_observer(note_error);
  ba_set_report_observer(note_error);
}

void fresh_database(const Maker& make) {
  synthesis_bench::environment();
  cmp_get_options()->family = kSlate;
  db_end();
  db_begin();
  db_partinfo_family = kSlate;
  db_forget_synthesis_defaults();
  make();
}

void BM_Ours(benchmark::State& state, const Maker& make, const std::string& name) {
  Cells ours;
  TwoLevel two_level;
  for (auto _ : state) {
    state.PauseTiming();
    fresh_database(make);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    bool failed = false;
    try {
      mls_begin();
    } catch (...) {
      failed = true;
    }
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    state.PauseTiming();
    if (failed || mls_number_of_errors_reported != 0) {
      mls_clean_up();
      state.SkipWithError("multi-level synthesis reported errors");
      return;
    }
    mls_clean_up();
    ours = count_cells();
    // The two-level route on the same database.
    fresh_database(make);
    watch_stage3_errors();
    stage3_errors = 0;
    two_level = {};
    try {
      synthesis_bench::run_stage3();
      if (stage3_errors != 0) {
        two_level.failed = true;
        char first[16];
        std::snprintf(first, sizeof first, "0x%08x", static_cast<unsigned>(first_stage3_error));
        two_level.why = std::to_string(stage3_errors) + " error message" + (stage3_errors == 1 ? "" : "s") +
                        ", the first " + first;
      } else {
        two_level.cells = count_cells();
      }
    } catch (...) {
      two_level.failed = true;
      two_level.why = "stage 3 stopped on an error";
    }
    ls_end(0);
    state.ResumeTiming();
  }
  state.counters["macrocells"] = ours.macrocells;
  state.counters["expanders"] = ours.expanders;
  if (!two_level.failed) {
    state.counters["two_level_macrocells"] = two_level.cells.macrocells;
    state.counters["two_level_expanders"] = two_level.cells.expanders;
  }
  two_level_results[name] = two_level;
}

// --- ABC -----------------------------------------------------------------------------------------------

double run_abc(const mls_gen::Circuit& c, const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string file = std::string(tmp != nullptr ? tmp : "/tmp") + "/qls_mls_pt_" + name + ".blif";
  std::ofstream(file) << c.blif(name);
  const std::string cmd =
      "berkeley-abc -c \"read_blif " + file + "; time -c; strash; dch; if -K 4; time\" 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  std::string text;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p) != nullptr) text += buf;
  const int status = pclose(p);
  std::remove(file.c_str());
  if (status != 0) return -1;
  const auto at = text.find("elapse:");
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + 7);
}

void BM_Abc(benchmark::State& state, const Maker& make, const std::string& name) {
  fresh_database([] { return mls_gen::Circuit(); });
  const mls_gen::Circuit c = make();
  for (auto _ : state) {
    const double seconds = run_abc(c, name);
    if (seconds < 0) {
      state.SkipWithError("berkeley-abc could not be run (scripts/bootstrap installs it)");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void register_design(const std::string& name, const Maker& make) {
  design_order.push_back(name);
  benchmark::RegisterBenchmark(("ours/" + name).c_str(), BM_Ours, make, name)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark(("abc/" + name).c_str(), BM_Abc, make, name)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
}

}  // namespace

int main(int argc, char** argv) {
  register_design("updown16", [] { return updown_counter(16); });
  register_design("adder8_compare", [] { return adder_compare(8); });
  register_design("parity12", [] { return parity(12); });
  register_design("multiplier4", [] { return mls_gen::multiplier(4); });
  register_design("random300", [] { return random_registered(5, 300, 24, 16); });
  register_design("random_function10", [] { return mls_gen::random_function(29, 10, 290); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The two-level route beside the benchmarks' counters.
  for (const std::string& name : design_order) {
    const auto found = two_level_results.find(name);
    if (found == two_level_results.end()) continue;  // filtered out or skipped
    const TwoLevel& t = found->second;
    if (t.failed)
      std::printf("two-level %s: failed (%s)\n", name.c_str(), t.why.c_str());
    else
      std::printf("two-level %s: %d macrocells, %d shared expanders\n", name.c_str(), t.cells.macrocells,
                  t.cells.expanders);
  }
  return 0;
}
