// Look-up-table mapping: mls_begin from reading the database (step 8) to
// the written cells (step 39), timed through the step hook, on generated
// designs for a Loom part (a 64-bit ALU, 16x16 and 32x32 multipliers, a
// 64-bit counter and 5,000 random gates); beside ABC on the same circuits
// as BLIF with two scripts, `strash; dch; if -K 4` and `strash; <resyn2>;
// if -K 4`, each ABC run a child process.  Both sides are timed alike by
// this bench, wall and CPU time, in interleaved rounds (mls_bench_rounds.h);
// ABC's own `time` figure is printed beside.  After the times, a table
// gives each design's LUT count and depth beside ABC's: our depth in cells
// between pins and registers, split into LUT levels and carry or cascade
// hops; ABC's levels from print_stats.  One more run per design under the
// FAST style (carry and cascade chains) gives its LUTs and depth.  The
// time of don't-care reduction and resynthesis is printed as the floor.
// Target: our time summed over the set at most ABC's dch script's (1x),
// wall and CPU.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "database/db.h"
#include "mls/mls.h"
#include "mls/mls_internal.h"
#include "mls_bench_env.h"
#include "mls_bench_rounds.h"
#include "mls_gen.h"

namespace {

struct Watch {
  double start_wall = 0, start_cpu = 0, mapping_wall = 0, end_wall = 0, end_cpu = 0;
};
Watch watch;
// The wall time at which each step of mls_begin ended.
double step_end[48];

void on_step(int step) {
  if (step >= 0 && step < 48) step_end[step] = mls_rounds::now_ms();
  if (step == 8) {
    watch.start_wall = mls_rounds::now_ms();
    watch.start_cpu = mls_rounds::process_cpu_ms();
  }
  if (step == 31) watch.mapping_wall = mls_rounds::now_ms();
  if (step == 39) {
    watch.end_wall = mls_rounds::now_ms();
    watch.end_cpu = mls_rounds::process_cpu_ms();
  }
}

constexpr const char* kDch = "strash; dch; if -K 4";
constexpr const char* kResyn2 =
    "strash; balance; rewrite; refactor; balance; rewrite; rewrite -z; balance; refactor -z; "
    "rewrite -z; balance; if -K 4";

struct Design {
  std::string name;
  std::function<mls_gen::Circuit()> make;
  std::string blif;
  mls_rounds::Side ours, dch, resyn2;
  std::vector<double> dch_own, resyn2_own, mapping;  // ABC's own figures; our mapping share
  mls_bench::Figures figures;
  std::vector<double> odc, resynthesis;  // the two passes' wall times
  mls_bench::Written fast{-1, -1, -1, -1};  // under the FAST style
  double fast_ms = -1;
};

void run_ours(Design& d) {
  mls_bench::fresh_database();
  d.make();
  watch = {};
  for (double& t : step_end) t = 0;
  mls_set_step_hook(on_step);
  mls_begin();
  mls_set_step_hook(nullptr);
  const bool failed = mls_number_of_errors_reported != 0 || watch.end_wall == 0;
  if (!failed) d.figures.ours = mls_bench::written_cells();
  mls_clean_up();
  if (failed) {
    d.ours.failed = true;
    return;
  }
  d.ours.add({watch.end_wall - watch.start_wall, watch.end_cpu - watch.start_cpu});
  d.mapping.push_back(watch.end_wall - watch.mapping_wall);
  d.odc.push_back(step_end[15] - step_end[14]);
  d.resynthesis.push_back(step_end[26] - step_end[25]);
}

void run_abc(Design& d, const char* script, mls_rounds::Side& side, std::vector<double>& own, int peer) {
  const mls_rounds::ChildRun r = mls_bench::run_abc(d.blif, script);
  const double seconds = mls_bench::abc_figure(r.output, "elapse:");
  if (!r.ok || seconds < 0) {
    side.failed = true;
    return;
  }
  side.add(r.time);
  own.push_back(seconds * 1e3);
  const double luts = mls_bench::abc_figure(r.output, "nd ="), depth = mls_bench::abc_figure(r.output, "lev =");
  if (luts >= 0 && depth >= 0)
    d.figures.peers[static_cast<std::size_t>(peer)].second = {static_cast<long>(luts), static_cast<long>(depth)};
}


}  // namespace

int main(int argc, char** argv) {
  const mls_rounds::Options options = mls_rounds::parse(argc, argv, 5);
  std::vector<Design> all = mls_bench::lut_bench_designs<Design>();
  std::vector<std::string> names;
  for (const Design& d : all) names.push_back(d.name);
  mls_rounds::print_set(options, names);
  std::vector<Design*> run;
  for (Design& d : all) {
    d.figures = {d.name, {-1, -1, -1, -1}, {{"ABC dch", {-1, -1}}, {"ABC resyn2", {-1, -1}}}};
    if (!mls_rounds::chosen(options, d.name)) continue;
    mls_bench::fresh_database();
    d.blif = mls_bench::write_blif(d.make(), d.name);
    run.push_back(&d);
  }
  for (int round = 0; round < options.rounds; ++round) {
    for (std::size_t k = 0; k < run.size(); ++k) {
      Design& d = *run[k];
      const bool ours_first = (round + static_cast<int>(k)) % 2 == 0;
      if (ours_first) run_ours(d);
      run_abc(d, kDch, d.dch, d.dch_own, 0);
      run_abc(d, kResyn2, d.resyn2, d.resyn2_own, 1);
      if (!ours_first) run_ours(d);
    }
  }
  // Once more under the FAST style (carry and cascade chains), untimed
  // beside the rounds, for its LUTs and depth.
  mls_bench::set_default_style("FAST");
  for (Design* d : run) {
    mls_bench::fresh_database();
    d->make();
    watch = {};
    mls_set_step_hook(on_step);
    mls_begin();
    mls_set_step_hook(nullptr);
    if (mls_number_of_errors_reported == 0 && watch.end_wall != 0) {
      d->fast = mls_bench::written_cells();
      d->fast_ms = watch.end_wall - watch.start_wall;
    }
    mls_clean_up();
  }
  mls_bench::set_default_style("NORMAL");
  std::printf("\nmedians over the rounds, wall and CPU (ABC a child process; its own time command in brackets)\n");
  std::vector<const mls_rounds::Side*> ours, dch;
  for (const Design* d : run) {
    mls_rounds::print_time_row(d->name, {{"ours", &d->ours}, {"ABC dch", &d->dch}, {"ABC resyn2", &d->resyn2}});
    std::printf("%-18s  ours mapping and write-back %.1f ms; ABC's own: dch %.1f ms, resyn2 %.1f ms\n", "",
                mls_rounds::median(d->mapping), mls_rounds::median(d->dch_own), mls_rounds::median(d->resyn2_own));
    ours.push_back(&d->ours);
    dch.push_back(&d->dch);
  }
  std::vector<mls_bench::Figures> table;
  for (const Design& d : all) table.push_back(d.figures);
  mls_bench::print_beside_abc(table);
  std::printf("\nunder the FAST style (one run):\n");
  for (const Design* d : run) {
    if (d->fast.cells < 0)
      std::printf("%-14s failed\n", d->name.c_str());
    else if (d->fast.depth < 0)
      std::printf("%-14s %ld LUTs, depth not measured (the written cells read round a loop, a fault of the "
                  "synthesis) in %.1f ms\n",
                  d->name.c_str(), d->fast.cells, d->fast_ms);
    else
      std::printf("%-14s %ld / %ld (%ld LUT levels + %ld carry or cascade hops) in %.1f ms\n", d->name.c_str(),
                  d->fast.cells, d->fast.depth, d->fast.levels, d->fast.hops, d->fast_ms);
  }
  mls_rounds::print_pass_floor(run, [](const Design& d) -> const mls_rounds::Side& { return d.dch; }, "ABC dch");
  const bool measured = mls_rounds::print_sum_verdict("LUT mapping summed over the designs beside ABC dch; if -K 4",
                                                      ours, dch, "ABC dch", 1.0);
  return measured ? 0 : 2;
}
