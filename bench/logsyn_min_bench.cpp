// The two-level minimiser on the outputs of PLA files: every output with
// two or more on-set cubes is loaded as a sum of products and minimised in
// place, as logic synthesis minimises the top of its expression stack.
// Counters per file: cubes in and out over all outputs, and the outputs the
// cube area (7000 words) leaves unminimised.  The baseline loads the same
// cubes into the workspace and writes them back without minimising.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "logsyn/ls.h"
#include "pla_reader.h"

namespace {

struct PlaFile {
  std::string name;
  pla::Function f;
};

// The working store of a synthesis run, without a database.
void open_store() {
  mizer = static_cast<std::int32_t*>(ls_alloc(sizeof(std::int32_t) * LS_MIZER_WORDS));
  ls_eq = static_cast<ls_eq_rec*>(ls_alloc(sizeof(ls_eq_rec)));
  ls_report_errors = 0;
  ls_free_equation();
}

// Pushes the on-set of one output; input k is factor index k + 2.
ls_expr* push_on_set(const std::vector<pla::Cube>& cubes) {
  ls_expr* e = ls_push_arg(nullptr);
  for (const pla::Cube& c : cubes) {
    ls_pterm* t = ls_get_new_pt(static_cast<int>(c.size()));
    for (std::size_t k = 0; k < c.size(); ++k)
      if (c[k] != 2) t = ls_add_fac_2_pt(c[k] ? static_cast<int>(k) + 2 : -static_cast<int>(k) - 2, t);
    if (t->count == 0) ls_add_fac_2_pt(1, t);
    ls_insert_pterm(e, t, nullptr);
  }
  return e;
}

struct Totals {
  long in = 0, out = 0, unminimised = 0;
};

Totals minimise_all(const pla::Function& f) {
  Totals t;
  for (const auto& on_set : f.on_sets) {
    if (on_set.size() < 2) continue;
    ls_free_equation();
    ls_expr* e = push_on_set(on_set);
    t.in += e->count;
    MinRetCode = 0;
    ls_minimize_top_stack(0);
    t.out += e->count;
    t.unminimised += MinRetCode != 0;
  }
  return t;
}

// Loads the cubes and writes them back: the work every minimisation does
// besides its consensus and cover steps.
Totals load_all(const pla::Function& f) {
  Totals t;
  for (const auto& on_set : f.on_sets) {
    if (on_set.size() < 2) continue;
    ls_free_equation();
    ls_expr* e = push_on_set(on_set);
    t.in += e->count;
    ls_min_clear_workspace();
    if (!codify(e)) {
      ++t.unminimised;
      continue;
    }
    ptvsclen(0);
    ls_expr* r = ls_push_arg(nullptr);
    for (int c = mizer[LS_MIN_HEAD]; c != mizer[LS_MIN_END]; c = mizer[c]) {
      ls_pterm* p = ls_get_new_pt(1);
      for (int k = mizer[c + 1] - 1; k >= 0; --k) p = ls_add_fac_2_pt(mizer[c + 3 + k], p);
      ls_add_pt_2_expr(p, r);
    }
    t.out += r->count;
  }
  return t;
}

void report(benchmark::State& state, const Totals& t) {
  state.counters["cubes_in"] = static_cast<double>(t.in);
  state.counters["cubes_out"] = static_cast<double>(t.out);
  state.counters["unminimised"] = static_cast<double>(t.unminimised);
}

void BM_Minimise(benchmark::State& state, const PlaFile* file) {
  Totals t;
  for (auto _ : state) t = minimise_all(file->f);
  report(state, t);
}

void BM_LoadOnly(benchmark::State& state, const PlaFile* file) {
  Totals t;
  for (auto _ : state) t = load_all(file->f);
  report(state, t);
}

std::vector<std::string> pla_paths() {
  std::vector<std::string> paths;
  std::vector<std::string> dirs{QLS_PLA_DIR_DEFAULT};
  if (const char* extra = std::getenv("QLS_PLA_DIR")) dirs.emplace_back(extra);
  for (const std::string& dir : dirs) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.path().extension() == ".pla") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

int main(int argc, char** argv) {
  open_store();
  static std::vector<PlaFile> files;
  for (const std::string& path : pla_paths()) {
    PlaFile file{std::filesystem::path(path).stem().string(), {}};
    std::string error;
    if (!pla::read(path, &file.f, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      continue;
    }
    if (file.f.inputs + 2 >= LS_MIN_VARIABLES) {
      std::fprintf(stderr, "%s: %d inputs; the minimiser takes at most %d\n", path.c_str(), file.f.inputs,
                   LS_MIN_VARIABLES - 3);
      continue;
    }
    files.push_back(std::move(file));
  }
  for (const PlaFile& file : files) {
    benchmark::RegisterBenchmark(("BM_Minimise/" + file.name).c_str(), BM_Minimise, &file)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_LoadOnly/" + file.name).c_str(), BM_LoadOnly, &file)->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
