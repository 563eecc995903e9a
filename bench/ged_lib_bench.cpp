// The symbol library cache of the Enter Symbol dialog: listing a library
// directory of 5,000 symbol files and 1,000 old-format drawings (each
// drawing's header read for its version, one entry per base name) beside
// opening every one of those files and reading its 8-byte header.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "gedw/main/gedc_dlg.h"
#include "genlib/ge_filetype.h"
#include "support/qls_scratch.h"

namespace {

// Times ged_w_dlg_dir_symbols over a generated directory against a plain loop that reads the
// header of each file in it. Both benchmarks reach the directory through one function before their
// timed loops, so whichever runs first creates the files and neither figure includes that work.
// The closing report divides the two real times and sets the ratio against 2.0.
constexpr int kSymbols = 5000, kDrawings = 1000;

// The static initializer runs on the first call only; later calls return the same path without
// touching the files.
const std::string& library() {
  static std::string dir = [] {
    const std::string made = qls_scratch::scratch_dir();
    ge_file_header header = ge_make_header(9);
    const bool little = ge_file_type_is_little_endian(9);
    // Stores version 1 in two bytes in the byte order of file type 9: 1, 0 when little endian,
    // otherwise 0, 1.
    header.version[little ? 0 : 1] = 1;
    header.version[little ? 1 : 0] = 0;
    for (int i = 0; i < kSymbols + kDrawings; ++i) {
      const bool symbol = i < kSymbols;
      // Drawings are numbered from the middle of the symbols: i = 5000 gives part2500.gdf and i =
      // 5999 gives part3499.gdf, so each drawing shares its base name with a symbol.
      const std::string path = made + "/part" + std::to_string(symbol ? i : i - kSymbols + kSymbols / 2) +
                               (symbol ? ".sym" : ".gdf");
      std::FILE* f = std::fopen(path.c_str(), "wb");
      std::fwrite(&header, sizeof header, 1, f);
      std::fputs("the rest of the drawing", f);
      std::fclose(f);
    }
    return made;
  }();
  return dir;
}

// Rebuilds the paths by the numbering library() uses; a change to one must be made in both.
std::vector<std::string> files() {
  std::vector<std::string> out;
  for (int i = 0; i < kSymbols; ++i) out.push_back(library() + "/part" + std::to_string(i) + ".sym");
  for (int i = 0; i < kDrawings; ++i) out.push_back(library() + "/part" + std::to_string(i + kSymbols / 2) + ".gdf");
  return out;
}

void BM_LibraryList(benchmark::State& state) {
  const std::string dir = library();
  std::size_t names = 0;
  for (auto _ : state) names = ged_w_dlg_dir_symbols(dir.c_str()).size();
  state.counters["names"] = static_cast<double>(names);
}

void BM_ReadHeaders(benchmark::State& state) {
  const std::vector<std::string> all = files();
  for (auto _ : state) {
    int ok = 0;
    for (const std::string& f : all) {
      std::FILE* s = std::fopen(f.c_str(), "rb");
      int version = 0;
      // A file that fails to open is skipped, and ok counts just the headers accepted.
      if (s != nullptr && ge_fread_header_and_version(s, 9, &version) == GE_HEADER_OK) ++ok;
      if (s != nullptr) std::fclose(s);
    }
    benchmark::DoNotOptimize(ok);
  }
}

}  // namespace

BENCHMARK(BM_LibraryList)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(7);
BENCHMARK(BM_ReadHeaders)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(7);

int main(int argc, char** argv) {
  bench_verdict::initialize_interleaved(&argc, argv);
  bench_verdict::MedianReporter reporter([](const bench_verdict::MedianReporter& r) {
    const char *ours = "BM_LibraryList", *base = "BM_ReadHeaders";
    // A run filtered to one benchmark has no pair to compare, and a zero base time can't be
    // divided by.
    if (!r.has(ours) || !r.has(base) || r.real(base) <= 0) return;
    std::printf("library list %9.2f ms, headers read %9.2f ms: ratio %.2f (target 2.0)\n", r.real(ours), r.real(base),
                r.real(ours) / r.real(base));
    bench_verdict::print_times("library list beside the files' headers read", r.real(ours), r.real(base), r.cpu(ours),
                               r.cpu(base), 2.0);
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
