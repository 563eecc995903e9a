// The older router's device model on a generated Loom part of 4 rows and
// 60 columns of 8 macrocells: the router's column limit, and the most rows
// a Loom part's old-router routing architecture can express (a Loom row
// pin reaches the four rows of its window, which on a part of four rows or
// fewer is every row; the older router knows a pin's own row or every
// row, so devgen writes no old flavour for a part of more rows).  Timed:
// the parse of the part's old-router routing architecture alone
// (ge_parse_maf of the file in memory, the floor), a first
// olm_init_device_info (file read, parse, node tables, links, virtual pins,
// peripheral mappings; target within four times the parse), and a run on
// the same part, which keeps the model (target under 1% of the first).
// The counter gives olm_cumulative_memory.  The settings come from a
// directory of the benchmark's own, without an ini file.  The part has
// its family's mask and row lines: each row has a row line for each of its
// 480 cells, then the through lines, one for each of its 960 column lines
// (two groups of eight a column, for its four rows) and 8 row pins.  Medians of repeated runs, the three interleaved, with
// CPU time beside wall time (bench_verdict.h).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/db.h"
#include "database/db_types.h"
#include "genlib/app/ge_maf.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "olm/olm_internal.h"
#include "bench_verdict.h"

namespace {

constexpr const char* kPart = "LM9999Q1000";

constexpr const char* kDescription =
    "family   LOOM 6\n"
    "generic  LM9999\n"
    "maf      LM9999\n"
    "type     64\n"
    "flags    0x00780000\n"
    "array    4 60\n"
    "cells    8\n"
    "rowslots 0 1 2 3 4 5 6 7\n"
    "colslots 0 1 2 3\n"
    "ded      GCLK GOE GCLR DI\n"
    "hdr      MaxLABIn 24 LUTInputs 4\n"
    "aux      periph_clk 2 periph_clr 2 periph_oe 8 periph_global_clk 4 lut_model 1\n"
    "route    gh 1448 gv 16\n"
    "databits 8\n"
    "\n"
    "package  LM9999Q1000 Q 1000 250 250\n"
    "  ded      1 2 999 1000\n";

class Part {
 public:
  Part() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/qls_bench_XXXXXX";
    std::vector<char> dir(base.begin(), base.end());
    dir.push_back('\0');
    if (mkdtemp(dir.data()) != nullptr) dir_ = dir.data();
    if (dir_.empty()) std::abort();
    // Settings from a directory of its own: no ini file of the user's is read.
    setenv("QUELLIS_INI", dir_.c_str(), 1);
    std::ofstream(dir_ + "/loom_lm9999.dev") << kDescription;
    // devgen's line (the old flavour's figures, or why it wrote none) goes to standard error.
    const std::string devgen =
        std::string("'") + QLS_DEVGEN + "' -o '" + dir_ + "' '" + dir_ + "/loom_lm9999.dev' 1>&2";
    if (std::system(devgen.c_str()) != 0) std::abort();
    ge_set_exe_path((dir_ + "/quellis").c_str());
    ge_open_ddf(&ddf_, kPart);
    std::ifstream in(dir_ + "/olm/LM9999.maf", std::ios::binary);
    image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (image_.empty()) {
      std::fprintf(stderr, "bench_olm_device: devgen wrote no old-router routing architecture for LM9999\n");
      std::abort();
    }
    if (db_begin() != 1) std::abort();
    part_record_ = db_malloc_record(DBRT_PART, sizeof(db_part));
    std::strcpy(db_rec<db_part>(part_record_)->part_name, kPart);
  }
  ~Part() {
    olm_clean_up();
    db_end();
    ge_close_ddf(&ddf_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::vector<std::uint8_t>& image() const { return image_; }
  // olm_init_device_info as the fitter calls it; false when it stopped.
  bool init() {
    try {
      olm_init_device_info(part_record_, &ddf_, 0);
    } catch (const olm_stopped&) {
      return false;
    }
    return true;
  }

 private:
  std::string dir_;
  ddf ddf_{};
  std::vector<std::uint8_t> image_;
  std::int32_t part_record_ = 0;
};

Part& part() {
  static Part p;
  return p;
}

void BM_ParseRoutingArchitecture(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = part().image();
  for (auto _ : state) {
    maf_record m{};
    if (ge_parse_maf(&m, image.data(), image.size(), 1, 0) != 0) state.SkipWithError("the architecture does not parse");
    state.counters["elements"] = m.num_elements;
    ge_close_maf(&m);
  }
}
BENCHMARK(BM_ParseRoutingArchitecture)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(9);

void BM_FirstInitDeviceInfo(benchmark::State& state) {
  long memory = 0;
  int elements = 0;
  for (auto _ : state) {
    if (!part().init()) {
      state.SkipWithError("the model load stopped");
      break;
    }
    memory = olm_cumulative_memory;
    elements = olm_num_elements;
    state.PauseTiming();
    olm_clean_up();
    state.ResumeTiming();
  }
  state.counters["elements"] = elements;
  state.counters["cumulative_memory"] = static_cast<double>(memory);
}
BENCHMARK(BM_FirstInitDeviceInfo)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(9);

void BM_InitDeviceInfoCacheHit(benchmark::State& state) {
  if (!part().init()) state.SkipWithError("the model load stopped");
  for (auto _ : state)
    if (!part().init()) state.SkipWithError("the model load stopped");
  state.counters["cumulative_memory"] = static_cast<double>(olm_cumulative_memory);
  olm_clean_up();
}
BENCHMARK(BM_InitDeviceInfoCacheHit)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const char *parse = "BM_ParseRoutingArchitecture", *first = "BM_FirstInitDeviceInfo",
               *again = "BM_InitDeviceInfoCacheHit";
    bench_verdict::print_kept(r, "older router: first device model load beside the parse", first, parse, 4.0);
    // The run that keeps the model is timed in microseconds, the first load in milliseconds.
    const char* what = "older router: device model kept beside the first load";
    if (!r.has(again) || !r.has(first) || r.real(first) <= 0)
      bench_verdict::print_not_measured(what, std::string(r.has(again) ? first : again) + " did not run", 0.01);
    else
      bench_verdict::print_times(what, 0.001 * r.real(again), r.real(first), 0.001 * r.cpu(again), r.cpu(first), 0.01);
  });
}
