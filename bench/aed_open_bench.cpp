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
#include "bench_digest.h"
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

// A checksum of what an open builds: every object's resource counts and
// every name's lines with the names at their other ends, in table order,
// so that a faster open can be shown to build the same.
std::uint64_t open_checksum(int id) {
  bench_digest::fnv h;
  auto mix = [&h](std::uint64_t v) { h.word(v); };
  auto mix_text = [&](const char* t) {
    for (; t != nullptr && *t != '\0'; ++t) mix(static_cast<unsigned char>(*t));
    mix(0x100);
  };
  aed_display* d = aed_get_display(id);
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    mix(static_cast<std::uint32_t>(o->base.type));
    for (int kind : {AEDE_RESOURCE_1, AEDE_RESOURCE_2, AEDE_RESOURCE_4})
      for (int total : {0, 1}) mix(static_cast<std::uint32_t>(aed_object_get_resource_count(o, kind, total)));
  });
  aed_name_table_for_each(d->name_table_id, [&](aed_name* n) {
    mix_text(n->text);
    mix(static_cast<std::uint32_t>(n->type));
    for (aed_line* l = n->src_line; l != nullptr; l = l->line.routing_info->next_source_line) {
      const aed_line_routing_info* r = l->line.routing_info;
      mix(static_cast<std::uint32_t>(l->line.type));
      mix(static_cast<std::uint32_t>(r->count));
      mix_text(r->destination != nullptr ? r->destination->text : "");
    }
    for (aed_line* l = n->dest_line; l != nullptr; l = l->line.routing_info->next_destination_line)
      mix_text(l->line.routing_info->source != nullptr ? l->line.routing_info->source->text : "");
  });
  mix(aed_graphics_table_get_line_count(d->line_table));
  return h.value;
}

// The checksum of the first open, and whether a later one differed.
std::uint64_t first_checksum = 0;
bool checksum_differed = false;

void BM_FloorplanOpen(benchmark::State& state) {
  aed_bench::set_up(kNames, kFanOuts);
  std::uint32_t lines = 0;
  bool first = true;  // each repetition checks its first open
  for (auto _ : state) {
    const int id = aed_bench::open_display();
    lines = aed_graphics_table_get_line_count(aed_get_display(id)->line_table);
    state.PauseTiming();
    if (first) {
      const std::uint64_t sum = open_checksum(id);
      if (first_checksum == 0) first_checksum = sum;
      checksum_differed = checksum_differed || sum != first_checksum;
      first = false;
    }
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
    if (first_checksum != 0)
      std::printf("open checksum %016llx%s\n", static_cast<unsigned long long>(first_checksum),
                  checksum_differed ? ", but an open built something else: FAULT" : " (the same in every repetition)");
    bench_verdict::print_kept(r, "open beside names and .acf read", ours, base, 2.0);
  });
}
