// The OrCAD schematic import of a generated 32-bit schematic of 20,000
// wires, 2,000 labels and 1,000 instances of 100 parts, the parts sitting in
// the last of 30 generated libraries of 2,000 parts each in the USER_LIB
// directory, beside a plain read of the schematic and the libraries (the
// bytes the import must at least take in).  The last lines compare the two
// (target: within five times the read), and the import beside the floor its
// own steps set (BM_ImportFloor), a diagnosis.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "gedw/ged.h"
#include "genlib/ge_cfg.h"
#include "giow/gio.h"
#include "giow/gio_orc_internal.h"
#include "mw/mw_box.h"
#include "orcgen.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kWires = 20000;
constexpr int kLabels = 2000;
constexpr int kInstances = 1000;
constexpr int kParts = 100;
constexpr int kLibraries = 30;
constexpr int kLibraryParts = 2000;

const std::string kSchematicDir = qls_scratch::scratch_dir() + "/sch";
const std::string kLibraryDir = qls_scratch::scratch_dir() + "/userlib";
const std::string kSchematic = kSchematicDir + "/bench.sch";

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }
void quiet_warning(const char*) {}

std::string library_name(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "lib%02d.lib", k);
  return name;
}

// Wires in rows and columns that neither touch nor cross; every fifth
// horizontal wire carries a label; the instances on a grid of their own.
std::string schematic_description() {
  std::string d = "schematic bench.sch 32\n";
  for (int w = 0; w < kWires / 2; ++w) {
    int x = 20 + (w % 100) * 40, y = 20 + (w / 100) * 30;
    char line[160];
    std::snprintf(line, sizeof line, "wire %d %d %d %d\nwire %d %d %d %d\n", x, y, x + 20, y, x + 30, y + 5, x + 30, y + 25);
    d += line;
    if (w % (kWires / 2 / kLabels) != 0) continue;
    std::snprintf(line, sizeof line, "label %d %d h n%d\n", x + 2, y, w);
    d += line;
  }
  for (int i = 0; i < kInstances; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "part %d %d 0 0 P%d\n", 100 + (i % 40) * 100, 3200 + (i / 40) * 60, i % kParts);
    d += line;
  }
  return d;
}

std::string library_description(int k) {
  std::string d = "library " + library_name(k) + " 32\n";
  for (int i = 0; i < kLibraryParts; ++i) {
    char part[120];
    if (k == kLibraries - 1 && i < kParts) std::snprintf(part, sizeof part, "part P%d 20 20\n", i);
    else std::snprintf(part, sizeof part, "part L%d_%d 20 20\n", k, i);
    d.append(part).append("pin left 1 input a\npin right 1 output y\n");
  }
  return d;
}

void generate() {
  mkdir(kSchematicDir.c_str(), 0700);
  mkdir(kLibraryDir.c_str(), 0700);
  std::string error;
  bool ok = orcgen::write_files(schematic_description(), kSchematicDir, &error);
  for (int k = 0; ok && k < kLibraries; ++k) ok = orcgen::write_files(library_description(k), kLibraryDir, &error);
  if (!ok) std::fprintf(stderr, "generating the files failed: %s\n", error.c_str());
}

std::vector<std::string> all_files() {
  std::vector<std::string> files = {kSchematic};
  for (int k = 0; k < kLibraries; ++k) files.push_back(kLibraryDir + "/" + library_name(k));
  return files;
}

long total_size() {
  long n = 0;
  for (const std::string& f : all_files()) {
    struct stat s {};
    if (stat(f.c_str(), &s) == 0) n += static_cast<long>(s.st_size);
  }
  return n;
}

// The schematic imported into a new drawing (left in `h`, 0 when none was
// made) with its warnings kept quiet, under `point`: the status.
ged_status import_schematic(const ged_catch_point& point, gio_drawing_handle& h) {
  return ged_run_caught(point, [&] {
    h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_u_orc_set_orcad_warning(h, quiet_warning);
    gio_db_set_drawing_name(h, kSchematic.c_str());
    gio_read_drawing(h, false);
  });
}

void BM_ImportOrcad(benchmark::State& state) {
  for (auto _ : state) {
    ged_catch_point point;
    gio_drawing_handle h = 0;
    ged_status status = import_schematic(point, h);
    state.PauseTiming();
    if (status != 0) state.SkipWithError(ged_u_err_last_msg());
    if (h != 0) gio_db_delete_instance(h, false);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * total_size());
}

// The floor the import's own steps set: with the drawing imported
// (untimed), one rebuild of the position lookup over every record it made
// (each band list kept sorted) and the reading and indexing of the 30
// libraries, which the search must go through in name order before it
// reaches the one that holds the parts.
void BM_ImportFloor(benchmark::State& state) {
  const std::vector<std::string> files = all_files();
  for (auto _ : state) {
    state.PauseTiming();
    ged_catch_point point;
    gio_drawing_handle h = 0;
    ged_status status = import_schematic(point, h);
    state.ResumeTiming();
    if (status == 0)
      status = ged_run_caught(point, [&] {
        gio_find_restart(h);
        gio_l_orc_cache_clear();
        for (std::size_t k = 1; k < files.size(); ++k) gio_l_orc_load(h, files[k]);
        gio_l_orc_cache_clear();
      });
    state.PauseTiming();
    if (status != 0) state.SkipWithError(ged_u_err_last_msg());
    if (h != 0) gio_db_delete_instance(h, false);
    state.ResumeTiming();
  }
}

void BM_PlainRead(benchmark::State& state) {
  std::vector<char> buffer;
  const std::vector<std::string> files = all_files();
  for (auto _ : state) {
    for (const std::string& f : files) {
      std::FILE* in = std::fopen(f.c_str(), "rb");
      std::fseek(in, 0, SEEK_END);
      buffer.resize(static_cast<std::size_t>(std::ftell(in)));
      std::fseek(in, 0, SEEK_SET);
      benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), in));
      std::fclose(in);
    }
  }
  state.SetBytesProcessed(state.iterations() * total_size());
}

}  // namespace

BENCHMARK(BM_ImportOrcad)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_ImportFloor)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

namespace {

// The closing comparison, real then CPU time, and the verdict.
void finish(const bench_verdict::MedianReporter& r) {
  if (!r.has("BM_ImportOrcad") || !r.has("BM_PlainRead")) return;
  for (const bool real : {true, false}) {
    const double read = real ? r.real("BM_PlainRead") : r.cpu("BM_PlainRead");
    const double import = real ? r.real("BM_ImportOrcad") : r.cpu("BM_ImportOrcad");
    if (read <= 0) continue;
    std::printf("BM_ImportOrcad %-4s %8.3f ms, plain read %8.3f ms: ratio %.2f (target 5)\n", real ? "real" : "cpu",
                import, read, import / read);
  }
  if (r.has("BM_ImportFloor") && r.real("BM_PlainRead") > 0) {
    const double floor = r.real("BM_ImportFloor"), floor_cpu = r.cpu("BM_ImportFloor");
    std::printf("floor: %.3f ms real, %.3f ms cpu = %.1fx / %.1fx the plain read (the import at %.1fx / %.1fx its "
                "floor): every record the import makes is entered in the sorted band lists of the position lookup, "
                "and every library before the one that holds the parts is read and indexed\n",
                floor, floor_cpu, floor / r.real("BM_PlainRead"), floor_cpu / r.cpu("BM_PlainRead"),
                r.real("BM_ImportOrcad") / floor, r.cpu("BM_ImportOrcad") / floor_cpu);
  }
  bench_verdict::print_times("import beside plain read", r.real("BM_ImportOrcad"), r.real("BM_PlainRead"),
                             r.cpu("BM_ImportOrcad"), r.cpu("BM_PlainRead"), 5);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QUELLIS_INI", qls_scratch::scratch_dir().c_str(), 1);
  MwSetMessageBoxHook(quiet_box);
  gedutil_qls_init(nullptr, nullptr, nullptr);
  gio_qls_init(nullptr, nullptr, nullptr);
  ge_put_cfg("USER_LIB", kLibraryDir.c_str());
  generate();
  bench_verdict::initialize_interleaved(&argc, argv);
  bench_verdict::MedianReporter reporter(finish);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
