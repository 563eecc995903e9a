// Look-up-table mapping: mls_begin from reading the database (step 8) to
// the written cells (step 39), timed through the step hook, on generated
// designs for a Loom part (a 64-bit ALU, 16x16 and 32x32 multipliers, a
// 64-bit counter, 5,000 random gates, a 16-bit adder and a 32-bit
// comparator); beside ABC on the same circuits as BLIF with two scripts,
// `strash; dch; if -K 4` and `strash; <resyn2>; if -K 4`, each ABC run a
// child process.  Both sides are timed alike by this bench, wall and CPU
// time, in interleaved rounds (mls_bench_rounds.h); ABC's own `time`
// figure (its script alone, without start-up or reading the BLIF) is
// printed beside and is the baseline of the time verdict.  After the
// times, a table gives each design's LUT count and depth beside ABC's: our
// depth in cells between pins and registers, split into LUT levels and
// carry or cascade hops; ABC's levels from print_stats.  One more run per
// design under the FAST style (carry and cascade chains) and one with the
// optimize setting 10 give their LUTs and depth.  A line per design then
// sets our LUTs, depth and time beside ABC dch's (its own time), and each
// design's depth and LUTs under the default settings get a verdict, the
// depth counted as the part counts it (a carry or cascade hop weighed
// against a LUT level as synthesis's delay table weighs them); where the
// depth is missed, the line after says which of the other two settings
// reach it.  The time of don't-care reduction and resynthesis is printed
// as the floor.  Targets: our time summed over the set at most ABC's dch
// script's own (1x), wall and CPU; per design, depth at most 1.5x ABC
// dch's levels and LUTs at most 1.1x its LUTs.

#include <algorithm>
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
  mls_rounds::Side dch_script;  // ABC dch's own time, wall and CPU alike
  std::vector<double> dch_own, resyn2_own, mapping;  // ABC's own figures; our mapping share
  mls_bench::Figures figures;
  std::vector<double> odc, resynthesis;  // the two passes' wall times
  mls_bench::Written fast{-1, -1, -1, -1};  // under the FAST style
  double fast_ms = -1;
  mls_bench::Written speed{-1, -1, -1, -1};  // with the optimize setting 10
  double speed_ms = -1;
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

// One untimed run of the design under the settings in force: its cells and
// the mapping's time, cells -1 when it failed.
void run_once(Design& d, mls_bench::Written& cells, double& ms) {
  mls_bench::fresh_database();
  d.make();
  watch = {};
  mls_set_step_hook(on_step);
  mls_begin();
  mls_set_step_hook(nullptr);
  if (mls_number_of_errors_reported == 0 && watch.end_wall != 0) {
    cells = mls_bench::written_cells();
    ms = watch.end_wall - watch.start_wall;
  }
  mls_clean_up();
}

void print_variant(const char* what, const std::vector<Design*>& run, mls_bench::Written Design::*cells,
                   double Design::*ms) {
  std::printf("\n%s (one run):\n", what);
  for (const Design* d : run) {
    const mls_bench::Written& w = d->*cells;
    if (w.cells < 0)
      std::printf("%-14s failed\n", d->name.c_str());
    else if (w.depth < 0)
      std::printf("%-14s %ld LUTs, depth not measured (the written cells read round a loop, a fault of the "
                  "synthesis) in %.1f ms\n",
                  d->name.c_str(), w.cells, d->*ms);
    else
      std::printf("%-14s %ld / %ld (%ld LUT levels + %ld carry or cascade hops) in %.1f ms\n", d->name.c_str(),
                  w.cells, w.depth, w.levels, w.hops, d->*ms);
  }
}

// The depth of written cells as the part counts it: a LUT level counts 1,
// a carry or cascade hop its delay over a LUT level's (the larger of the
// two chains' delays); -1 when not measured.
double part_depth(const mls_bench::Written& w) {
  if (w.cells < 0 || w.depth < 0) return -1;
  const double level = mls_device_delays[0] > 0 ? mls_device_delays[0] : 1;
  const double hop = std::max(mls_device_delays[5], mls_device_delays[6]);
  return static_cast<double>(w.levels) + static_cast<double>(w.hops) * hop / level;
}

// A line per design: our LUTs, depth and time beside ABC dch's (its own
// time), then the depth and area verdicts of the default settings; where
// the depth is missed, which of the other settings reach it.
void print_design_verdicts(const std::vector<Design*>& run) {
  std::printf("\nper design, the default style beside ABC dch; if -K 4 (LUTs / depth, time; ABC's own time):\n");
  for (const Design* d : run) {
    const auto& [abc_luts, abc_levels] = d->figures.peers[0].second;
    const double ours = part_depth(d->figures.ours);
    std::printf("%-14s ours %ld / %.3g in %.1f ms   ABC dch %ld / %ld in %.1f ms\n", d->name.c_str(),
                d->figures.ours.cells, ours, d->ours.measured() ? d->ours.median_wall() : -1.0, abc_luts,
                abc_levels, mls_rounds::median(d->dch_own));
  }
  for (const Design* d : run) {
    const auto& [abc_luts, abc_levels] = d->figures.peers[0].second;
    const std::string depth_what = "LUT depth of the default style beside ABC dch; if -K 4, " + d->name;
    const std::string area_what = "LUTs of the default style beside ABC dch; if -K 4, " + d->name;
    const double ours = part_depth(d->figures.ours);
    if (ours < 0 || abc_levels <= 0 || abc_luts <= 0) {
      bench_verdict::print_not_measured(depth_what, ours < 0 ? "ours not measured" : "ABC dch not measured", 1.5);
      bench_verdict::print_not_measured(area_what, ours < 0 ? "ours not measured" : "ABC dch not measured", 1.1);
      continue;
    }
    char figure[48], base[48];
    std::snprintf(figure, sizeof figure, "%.3g levels", ours);
    std::snprintf(base, sizeof base, "%ld levels", abc_levels);
    const bool depth_met =
        bench_verdict::print(depth_what, figure, base, ours / static_cast<double>(abc_levels), -1, 1.5);
    std::snprintf(figure, sizeof figure, "%ld LUTs", d->figures.ours.cells);
    std::snprintf(base, sizeof base, "%ld LUTs", abc_luts);
    bench_verdict::print(area_what, figure, base,
                         static_cast<double>(d->figures.ours.cells) / static_cast<double>(abc_luts), -1, 1.1);
    if (depth_met) continue;
    std::string reached;
    for (const auto& [name, w] : {std::pair{"optimize 10", &d->speed}, std::pair{"style FAST", &d->fast}}) {
      const double depth = part_depth(*w);
      if (depth < 0 || depth > 1.5 * static_cast<double>(abc_levels)) continue;
      char text[96];
      std::snprintf(text, sizeof text, "%s%s (%ld LUTs / %.3g levels)", reached.empty() ? "" : ", ", name,
                    w->cells, depth);
      reached += text;
    }
    std::printf("%-14s depth within 1.5x under: %s\n", d->name.c_str(), reached.empty() ? "none" : reached.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const mls_rounds::Options options = mls_rounds::parse(argc, argv, 5);
  std::vector<Design> all = mls_bench::lut_bench_designs<Design>();
  // Two ripple chains whose depth a mapper can cut to a few levels.
  all.push_back({});
  all.back().name = "adder16";
  all.back().make = [] { return mls_gen::adder(16); };
  all.push_back({});
  all.back().name = "comparator32";
  all.back().make = [] { return mls_gen::comparator(32); };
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
  // Once more under the FAST style (carry and cascade chains) and once
  // with the optimize setting at 10 (speed), untimed beside the rounds,
  // for their LUTs and depth.
  mls_bench::set_default_style("FAST");
  for (Design* d : run) run_once(*d, d->fast, d->fast_ms);
  mls_bench::set_default_style("NORMAL");
  mls_bench::set_optimize_for_speed(10);
  for (Design* d : run) run_once(*d, d->speed, d->speed_ms);
  mls_bench::set_optimize_for_speed(5);
  std::printf("\nmedians over the rounds, wall and CPU (ABC a child process; its own time command in brackets)\n");
  std::vector<const mls_rounds::Side*> ours;
  for (const Design* d : run) {
    mls_rounds::print_time_row(d->name, {{"ours", &d->ours}, {"ABC dch", &d->dch}, {"ABC resyn2", &d->resyn2}});
    std::printf("%-18s  ours mapping and write-back %.1f ms; ABC's own: dch %.1f ms, resyn2 %.1f ms\n", "",
                mls_rounds::median(d->mapping), mls_rounds::median(d->dch_own), mls_rounds::median(d->resyn2_own));
    ours.push_back(&d->ours);
  }
  std::vector<mls_bench::Figures> table;
  for (const Design& d : all) table.push_back(d.figures);
  mls_bench::print_beside_abc(table);
  print_variant("under the FAST style", run, &Design::fast, &Design::fast_ms);
  print_variant("with the optimize setting 10", run, &Design::speed, &Design::speed_ms);
  print_design_verdicts(run);
  // ABC's side of the verdict is its script's own time, as a library call
  // beside ours; the child process's time (start-up and BLIF reading
  // included) is printed beside.
  double child_ms = 0;
  for (Design* d : run) {
    d->dch_script.wall = d->dch_script.cpu = d->dch_own;
    d->dch_script.failed = d->dch.failed;
    child_ms += d->dch.measured() ? d->dch.median_wall() : 0;
  }
  std::vector<const mls_rounds::Side*> dch_script;
  for (const Design* d : run) dch_script.push_back(&d->dch_script);
  mls_rounds::print_pass_floor(
      run, [](const Design& d) -> const mls_rounds::Side& { return d.dch_script; }, "ABC dch's script");
  std::printf("ABC dch as a child process, summed medians: %.1f ms\n", child_ms);
  const bool measured = mls_rounds::print_sum_verdict("LUT mapping summed over the designs beside ABC dch; if -K 4",
                                                      ours, dch_script, "ABC dch's script", 1.0);
  return measured ? 0 : 2;
}
