// Opening a chip in the floorplan model, as its window opens one, on a
// generated project of the large Loom part LM1536Q208: 20,000 node names
// with three fan-outs each (60,000 routing lines), every name placed by
// the .acf on a logic cell or a LAB.  Beside it, the same run reads the
// project's names database (src/nam) and its .acf (src/acf), which the
// open cannot do without.  The last lines print the ratio (target 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench_verdict.h"
#include "aed_bench_project.h"
#include "aedw/aed.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "msgw/msg.h"
#include "nam/nam.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kNames = 20000;
constexpr int kFanOuts = 3;

void BM_FloorplanOpen(benchmark::State& state) {
  aed_bench::set_up(kNames, kFanOuts);
  std::uint32_t lines = 0;
  for (auto _ : state) {
    const int id = aed_bench::open_display();
    lines = aed_graphics_table_get_line_count(aed_get_display(id)->line_table);
    state.PauseTiming();
    aed_bench::close_display(id);
    state.ResumeTiming();
  }
  state.counters["lines"] = lines;
}

// What the open cannot do without: the names database read from its file
// and the .acf read into the store.
void BM_ReadNamesAndAcf(benchmark::State& state) {
  aed_bench::set_up(kNames, kFanOuts);
  for (auto _ : state) {
    nam_db_id id = NAM_INVALID_NAM_ID;
    nam_open_names_db(aed_bench::design_path().c_str(), &id, NAM_OLD_DB);
    nam_compute_fan_in(id);
    acf_read_file(hrw_get_project_hnode_id(), ACF_FILE_ACF);
    state.PauseTiming();
    nam_close_names_db(id);
    state.ResumeTiming();
  }
}

}  // namespace

// Repeated, and the repetitions of the two interleaved in random order
// (bench_verdict::run_with_verdicts), so that both medians see the same
// load of the machine: many short repetitions rather than a few long ones,
// so that a slow spell of the machine falls on both alike; 25 of each, as
// the baseline's file reads swing with the machine's load.
BENCHMARK(BM_FloorplanOpen)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(25);
BENCHMARK(BM_ReadNamesAndAcf)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(25);

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const char *ours = "BM_FloorplanOpen", *base = "BM_ReadNamesAndAcf";
    if (r.has(ours) && r.has(base) && r.real(base) > 0)
      std::printf("open %9.1f ms (cpu %.1f), names and .acf read %9.1f ms (cpu %.1f): ratio %.2f, cpu %.2f (target 2.0)\n",
                  r.real(ours), r.cpu(ours), r.real(base), r.cpu(base), r.real(ours) / r.real(base),
                  r.cpu(base) > 0 ? r.cpu(ours) / r.cpu(base) : 0.0);
    bench_verdict::print_kept(r, "open beside names and .acf read", ours, base, 2.0);
  });
}
