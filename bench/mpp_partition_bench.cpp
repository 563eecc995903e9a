// The partitioner on a generated design of 30 groups, each a counter of
// eight registers and a shift register of eight, sharing enables in pairs,
// every third shift register fed by the counter before it; on RG1032J44
// alone it needs 16 chips.  In one run: compiler stage 3 on the design (the
// baseline), then the partitioner's model and the partition loop on the
// synthesized result.  Counters: the chips, the moves and passes of the
// pairwise improvement, and the pins of the pairs it worked on before and
// after, and a digest of the partition (every cell's chip, every chip's
// part and cell list in order), which a repetition that differs flags.
// Target: the partition within 0.25x of stage 3.
//
// The floor the partition loop's own passes set, timed in the same rounds:
// on the partitioned result, each pair of its chips set up once (as the
// loop's round sets them up) and given one pass (free cells moved
// across one at a time, best gain first, the gains of their nets' members
// updated), which is the least the loop does before it can stop; printed
// beside the verdict as a diagnosis.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "logsyn/ls.h"
#include "mpp/mpp_internal.h"
#include "bench_digest.h"
#include "bench_verdict.h"
#include "mpp_bench_pairs.h"
#include "synthesis_bench_env.h"

namespace {

constexpr int kGroups = 30, kBits = 8, kStages = 8;

void build_design() { synthesis_bench::build_counters_and_shifts(kGroups, kBits, kStages); }

// The project offers RG1032J44 alone, and chips may be added.
void offer_one_part() {
  static bool done = false;
  if (done) return;
  done = true;
  const hrw_hnode_id node = hrw_b_ied_get_inode_id(hrw_get_compiler_tree_id());
  hrw_acf_set_variable(node, 1, 0, 91, "RIDGE");
  hrw_asg_add_auto_device(node, 1, 0, "RG1032J44", 82, "-1");
  mpp_register_string_table();
  cmp_get_options()->ask_before_adding_devices = 0;
}

void synthesized_design() {
  synthesis_bench::begin_database();
  build_design();
  synthesis_bench::run_stage3();
  ls_end(0);
}

void BM_Stage3(benchmark::State& state) {
  synthesis_bench::environment();
  for (auto _ : state) {
    state.PauseTiming();
    synthesis_bench::begin_database();
    build_design();
    state.ResumeTiming();
    synthesis_bench::run_stage3();
    state.PauseTiming();
    ls_end(0);
    db_end();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Stage3)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The synthesized design with its model, partitioned: ready for the floor.
void partitioned_design() {
  synthesized_design();
  const std::int32_t part = db_malloc_record(DBRT_PART, sizeof(db_part));
  ge_init_attribute_struct(&db_rec<db_part>(part)->attributes);
  std::snprintf(db_rec<db_part>(part)->part_name, sizeof db_part::part_name, "AUTO");
  std::snprintf(db_rec<db_part>(part)->pof, sizeof db_part::pof, "top");
  mpp_init();
  mpp_assign_all_cells();
}

void end_partitioned_design() {
  mpp_free_all_memory();
  db_unlock_names_database(1, 1);
  db_unlock_names_database(1, 0);
  db_end();
}

// The partition as the loop leaves it: the chips' parts, sizes and cell
// lists in order, and every cell's chip.
std::uint64_t partition_digest() {
  bench_digest::fnv d;
  d.step(static_cast<std::uint64_t>(mpp_chips_used.count));
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    const mpp_chip* ch = mpp_chip_of(chip);
    d.step(static_cast<std::uint64_t>(ch->avail_index));
    d.step(static_cast<std::uint64_t>(ch->mcells_used));
    d.step(static_cast<std::uint64_t>(ch->pterms_used));
    d.step(static_cast<std::uint64_t>(ch->cells.count));
    for (int k = 0; k < ch->cells.count; ++k) d.step(static_cast<std::uint64_t>(ch->cells.items[k]));
  }
  for (int k = 0; k <= mpp_cell_count; ++k) {
    const mpp_cell_t* c = mpp_cell[k];
    d.step(static_cast<std::uint64_t>(c->assign.count >= 1 ? c->assign.chips[0] : -1));
  }
  return d.value;
}

std::uint64_t digest_seen = 0;
bool digest_differs = false;

int floor_pairs = 0;
long floor_moves = 0;

// One set-up and one pass on each pair of the partitioned result's chips.
void BM_PartitionFloor(benchmark::State& state) {
  synthesis_bench::environment();
  offer_one_part();
  for (auto _ : state) {
    state.PauseTiming();
    partitioned_design();
    mpp_moves_made = 0;
    state.ResumeTiming();
    floor_pairs = mpp_bench_pass_each_pair();
    state.PauseTiming();
    floor_moves = mpp_moves_made;
    end_partitioned_design();
    state.ResumeTiming();
  }
  state.counters["pairs"] = floor_pairs;
  state.counters["moves"] = static_cast<double>(floor_moves);
}
BENCHMARK(BM_PartitionFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_Partition(benchmark::State& state) {
  synthesis_bench::environment();
  offer_one_part();
  int chips = 0, placed = 0;
  long moves = 0, passes = 0, before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    synthesized_design();
    const std::int32_t part = db_malloc_record(DBRT_PART, sizeof(db_part));
    ge_init_attribute_struct(&db_rec<db_part>(part)->attributes);
    std::snprintf(db_rec<db_part>(part)->part_name, sizeof db_part::part_name, "AUTO");
    std::snprintf(db_rec<db_part>(part)->pof, sizeof db_part::pof, "top");
    mpp_moves_made = mpp_passes_made = mpp_pair_pins_before = mpp_pair_pins_after = 0;
    state.ResumeTiming();
    mpp_init();
    placed = mpp_assign_all_cells();
    state.PauseTiming();
    chips = mpp_chips_used.count;
    moves = mpp_moves_made;
    passes = mpp_passes_made;
    before = mpp_pair_pins_before;
    after = mpp_pair_pins_after;
    const std::uint64_t digest = partition_digest();
    if (digest_seen != 0 && digest != digest_seen) digest_differs = true;
    digest_seen = digest;
    mpp_free_all_memory();
    db_unlock_names_database(1, 1);
    db_unlock_names_database(1, 0);
    db_end();
    state.ResumeTiming();
  }
  state.counters["placed"] = placed;
  state.counters["chips"] = chips;
  state.counters["moves"] = static_cast<double>(moves);
  state.counters["passes"] = static_cast<double>(passes);
  state.counters["pair_pins_before"] = static_cast<double>(before);
  state.counters["pair_pins_after"] = static_cast<double>(after);
}
BENCHMARK(BM_Partition)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace

// Repeated, interleaved, and decided on the medians of wall and CPU time
// against stage 3 on the same design.
int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    bench_verdict::print_kept(r, "partition loop beside compiler stage 3", "BM_Partition", "BM_Stage3", 0.25);
    if (digest_seen != 0)
      std::printf("partition digest: %016llx%s\n", static_cast<unsigned long long>(digest_seen),
                  digest_differs ? " (ERROR: a repetition gave a different partition)" : "");
    if (r.has("BM_PartitionFloor") && r.real("BM_Stage3") > 0 && r.cpu("BM_Stage3") > 0) {
      const double wall = r.real("BM_PartitionFloor"), cpu = r.cpu("BM_PartitionFloor");
      std::printf("floor: one set-up and one pass on each of the %d pairs of chips (%ld moves): %.1f ms wall, "
                  "%.1f ms CPU = %.2fx / %.2fx stage 3; the loop at %.1fx / %.1fx its floor\n",
                  floor_pairs, floor_moves, wall, cpu, wall / r.real("BM_Stage3"), cpu / r.cpu("BM_Stage3"),
                  r.real("BM_Partition") / wall, r.cpu("BM_Partition") / cpu);
      std::printf("floor: reason: the loop sets up every pair of chips, counting the nets of its chips and of "
                  "the pair before it (every net where those chips hold most cells), and makes at least one pass on it, moving free cells across one at a time and updating the "
                  "gains of their nets' members, before it can stop\n");
    } else {
      std::printf("floor: not measured\n");
    }
  });
}
