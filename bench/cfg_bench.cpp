// Settings are read at the moment they are needed, often inside the loops of
// dialogs and tools: the cost of one read and one write of a typical ini file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "genlib/ge_cfg.h"
#include "support/qls_scratch.h"

namespace {

// A scratch ini file with one section per tool and a few dozen keys each.
const std::string& ini_dir() {
  static std::string dir = [] {
    const std::string made = qls_scratch::scratch_dir();
    setenv("QUELLIS_INI", made.c_str(), 1);
    std::FILE* f = std::fopen((made + "/quellis.ini").c_str(), "w");
    for (int s = 0; s < 20; ++s) {
      std::fprintf(f, "[tool%d]\n", s);
      for (int k = 0; k < 30; ++k) std::fprintf(f, "KEY_%d_%d=value of key %d in tool %d\n", s, k, k, s);
    }
    std::fprintf(f, "[system]\nUSER_LIB=/usr/lib/quellis\n");
    std::fclose(f);
    return made;
  }();
  return dir;
}

void BM_GetPresentKey(benchmark::State& state) {
  ini_dir();
  for (auto _ : state) benchmark::DoNotOptimize(ge_get_cfg("USER_LIB"));
}
BENCHMARK(BM_GetPresentKey);

void BM_GetAbsentKey(benchmark::State& state) {
  ini_dir();
  for (auto _ : state) benchmark::DoNotOptimize(ge_get_app_cfg("tool10", "NO_SUCH_KEY"));
}
BENCHMARK(BM_GetAbsentKey);

void BM_PutKey(benchmark::State& state) {
  ini_dir();
  int i = 0;
  for (auto _ : state) ge_put_app_cfg("tool5", "KEY_5_5", std::to_string(++i).c_str());
}
BENCHMARK(BM_PutKey);

}  // namespace

BENCHMARK_MAIN();
