// Multi-level synthesis before mapping (steps 9 to 31 of a run, timed
// through the step hook) on generated designs, beside ABC's resyn2 script
// on the same circuits written as BLIF.  Counters: the network's size in
// AND-equivalents (n - 1 per n-input AND or OR, 3(n - 1) per XOR) and its
// literals before (step 9) and after (step 31); ABC's AIG size.  ABC's time
// is the one its `time` command reports (10 ms resolution).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "cmpw/cmp.h"
#include "cmpw/cmp_window.h"
#include "database/db.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw_testsupport.h"
#include "logsyn/ls.h"
#include "mls/mls.h"
#include "mls/mls_internal.h"
#include "mls_gen.h"
#include "primsyn/ps.h"

namespace {

constexpr int kLoom = 6;

bool known_module(std::string_view prefix) {
  for (std::string_view p : {"ge", "sy", "msg", "eh", "ls", "mls", "cmp", "db", "ps"})
    if (p == prefix) return true;
  return false;
}

class Environment {
 public:
  Environment() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/qls_mls_bench_XXXXXX";
    std::vector<char> dir(base.begin(), base.end());
    dir.push_back('\0');
    if (mkdtemp(dir.data()) != nullptr) dir_ = dir.data();
    if (!dir_.empty() && chdir(dir_.c_str()) != 0) dir_.clear();
    ge_set_module_table_query(known_module);
    ls_register_string_table();
    mls_register_string_table();
    cmp_register_string_table();
    ls_set_primitive_queries({ps_get_source, ps_reduce, ps_assign_periph_attrib, ps_end});
    ge_free_part_and_family_info();
    ge_set_exe_path((std::string(QLS_BIN_DIR_DEFAULT) + "/quellis").c_str());
    project_ = hrw_stub_create_project((dir_ + "/top.tdf").c_str());
    hrw_stub_set_project(project_);
    ge_set_src_path((dir_ + "/top.tdf").c_str());
    cmp_get_options()->family = kLoom;
  }
  ~Environment() {
    hrw_stub_set_project(nullptr);
    hrw_stub_free_node(project_);
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  hrw_hnode_id project_ = nullptr;
};

Environment& environment() {
  static Environment e;
  return e;
}

// --- Our run --------------------------------------------------------------------------------------

struct Size {
  long and_equivalents = 0, literals = 0;
};

Size network_size() {
  Size s;
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->op != MLS_OP_AND && n->op != MLS_OP_OR && n->op != MLS_OP_XOR) continue;
    const long k = n->term_count;
    s.literals += k;
    if (k > 1) s.and_equivalents += n->op == MLS_OP_XOR ? 3 * (k - 1) : k - 1;
  }
  return s;
}

struct Watch {
  std::chrono::steady_clock::time_point start, end;
  Size before, after;
};
Watch watch;

void on_step(int step) {
  if (step == 9) {
    watch.before = network_size();
    watch.start = std::chrono::steady_clock::now();
  } else if (step == 31) {
    watch.end = std::chrono::steady_clock::now();
    watch.after = network_size();
  }
}

using Maker = std::function<mls_gen::Circuit()>;

void BM_Ours(benchmark::State& state, const Maker& make) {
  environment();
  for (auto _ : state) {
    db_end();
    db_begin();
    db_partinfo_family = kLoom;
    db_forget_synthesis_defaults();
    make();
    mls_set_step_hook(on_step);
    try {
      mls_begin();
    } catch (...) {
      // The mapping after step 31 is not built yet: the run ends there.
    }
    mls_set_step_hook(nullptr);
    mls_clean_up();
    state.SetIterationTime(std::chrono::duration<double>(watch.end - watch.start).count());
  }
  state.counters["size_before"] = static_cast<double>(watch.before.and_equivalents);
  state.counters["size_after"] = static_cast<double>(watch.after.and_equivalents);
  state.counters["literals_before"] = static_cast<double>(watch.before.literals);
  state.counters["literals_after"] = static_cast<double>(watch.after.literals);
}

// --- ABC -----------------------------------------------------------------------------------------

constexpr const char* kResyn2 =
    "strash; balance; rewrite; refactor; balance; rewrite; rewrite -z; balance; refactor -z; "
    "rewrite -z; balance";

// Runs ABC on the circuit's BLIF: its time in seconds and AIG size, or a
// negative time when ABC could not be run.
std::pair<double, long> run_abc(const mls_gen::Circuit& c, const std::string& name) {
  const std::string file = environment().dir() + "/" + name + ".blif";
  std::ofstream(file) << c.blif(name);
  const std::string cmd = "berkeley-abc -c \"read_blif " + file + "; time -c; " + kResyn2 +
                          "; time; print_stats\" 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return {-1, 0};
  std::string text;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p) != nullptr) text += buf;
  if (pclose(p) != 0) return {-1, 0};
  double seconds = -1;
  long ands = 0;
  if (auto at = text.find("elapse:"); at != std::string::npos) seconds = std::atof(text.c_str() + at + 7);
  if (auto at = text.find("and ="); at != std::string::npos) ands = std::atol(text.c_str() + at + 5);
  return {seconds, ands};
}

void BM_Abc(benchmark::State& state, const Maker& make, const std::string& name) {
  environment();
  db_end();
  db_begin();
  const mls_gen::Circuit c = make();
  for (auto _ : state) {
    const auto [seconds, ands] = run_abc(c, name);
    if (seconds < 0) {
      state.SkipWithError("berkeley-abc could not be run (scripts/bootstrap installs it)");
      return;
    }
    state.SetIterationTime(seconds);
    state.counters["aig_size"] = static_cast<double>(ands);
  }
}

void register_design(const std::string& name, const Maker& make) {
  // One run of ours: the large multiplier takes minutes.
  benchmark::RegisterBenchmark(("ours/" + name).c_str(), BM_Ours, make)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark(("abc/" + name).c_str(), BM_Abc, make, name)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
}

}  // namespace

int main(int argc, char** argv) {
  register_design("alu64", [] { return mls_gen::alu(64); });
  register_design("multiplier16", [] { return mls_gen::multiplier(16); });
  // The 32x32 multiplier runs for more than half an hour with today's
  // resynthesis; it is measured only when asked for.
  if (const char* large = std::getenv("QLS_BENCH_LARGE"); large != nullptr && *large == '1')
    register_design("multiplier32", [] { return mls_gen::multiplier(32); });
  register_design("counter64", [] { return mls_gen::counter(64); });
  register_design("random5000", [] { return mls_gen::random_gates(1, 5000, 64, 32); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
