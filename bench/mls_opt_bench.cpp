// Multi-level synthesis before mapping (steps 9 to 31 of a run, timed
// through the step hook) on generated designs (a 64-bit ALU, 16x16 and
// 32x32 multipliers, a 64-bit counter, 5,000 random gates), beside ABC's
// resyn2 script on the same circuits written as BLIF, each ABC run a child
// process.  Both sides are timed alike by this bench, wall and CPU time, in
// interleaved rounds (mls_bench_rounds.h); ABC's own `time` figure is
// printed beside.  Sizes: the network's size in AND-equivalents (n - 1 per
// n-input AND or OR, 3(n - 1) per XOR) and its literals before (step 9)
// and after (step 31); ABC's AIG size.  mls_begin goes on past step 31 to
// map the network into look-up tables and write the cells back; a table
// gives each design's LUT count and depth as written (LUT levels and carry
// or cascade hops apart), beside ABC's after resyn2 and `if -K 4` (run once
// more, untimed).  One more untimed run of ours names the steps that
// grow the network, for a design that ends larger.  The time of don't-care
// reduction and resynthesis is printed as the floor.  Target: our time
// summed over the set at most ABC's own time for resyn2 (1x; its `time`
// command after reading the BLIF, ours being a library call), wall and CPU.

#include <cstdio>
#include <functional>
#include <map>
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

struct Size {
  long and_equivalents = 0, literals = 0;
};

Size network_size() {
  Size s;
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->op != MLS_OP_AND && n->op != MLS_OP_OR && n->op != MLS_OP_XOR) continue;
    const long k = n->term_count;
    s.literals += k;
    if (k > 1) s.and_equivalents += n->op == MLS_OP_XOR ? 3 * (k - 1) : k - 1;
  }
  return s;
}

struct Watch {
  double start_wall = 0, start_cpu = 0, end_wall = 0, end_cpu = 0;
  Size before, after;
};
Watch watch;
// The wall time at which each step of mls_begin ended.
double step_end[48];
// The network's size after each step, in an untimed run only.
bool watch_sizes = false;
long size_after_step[48];

void on_step(int step) {
  if (step >= 0 && step < 48) step_end[step] = mls_rounds::now_ms();
  if (watch_sizes && step >= 9 && step <= 31) size_after_step[step] = network_size().and_equivalents;
  if (step == 9) {
    watch.before = network_size();
    watch.start_wall = mls_rounds::now_ms();
    watch.start_cpu = mls_rounds::process_cpu_ms();
  } else if (step == 31) {
    watch.end_wall = mls_rounds::now_ms();
    watch.end_cpu = mls_rounds::process_cpu_ms();
    watch.after = network_size();
  }
}

constexpr const char* kResyn2 =
    "strash; balance; rewrite; refactor; balance; rewrite; rewrite -z; balance; refactor -z; "
    "rewrite -z; balance";

struct Design {
  std::string name;
  std::function<mls_gen::Circuit()> make;
  std::string blif;
  mls_rounds::Side ours, abc;
  std::vector<double> abc_own;
  mls_rounds::Side abc_script;  // ABC's own time, wall and CPU alike
  Size before, after;
  double aig = -1;
  mls_bench::Figures figures;
  std::vector<double> odc, resynthesis;  // the two passes' wall times
};

void run_ours(Design& d) {
  mls_bench::fresh_database();
  d.make();
  watch = {};
  for (double& t : step_end) t = 0;
  mls_set_step_hook(on_step);
  bool failed = false;
  try {
    mls_begin();
  } catch (...) {
    failed = true;
  }
  mls_set_step_hook(nullptr);
  failed = failed || mls_number_of_errors_reported != 0 || watch.end_wall == 0;
  if (!failed) d.figures.ours = mls_bench::written_cells();
  mls_clean_up();
  if (failed) {
    d.ours.failed = true;  // a run that stops on an error is not a measurement
    return;
  }
  d.ours.add({watch.end_wall - watch.start_wall, watch.end_cpu - watch.start_cpu});
  d.odc.push_back(step_end[15] - step_end[14]);
  d.resynthesis.push_back(step_end[26] - step_end[25]);
  d.before = watch.before;
  d.after = watch.after;
}

void run_abc(Design& d) {
  const mls_rounds::ChildRun r = mls_bench::run_abc(d.blif, kResyn2);
  const double seconds = mls_bench::abc_figure(r.output, "elapse:");
  if (!r.ok || seconds < 0) {
    d.abc.failed = true;
    return;
  }
  d.abc.add(r.time);
  d.abc_own.push_back(seconds * 1e3);
  d.aig = mls_bench::abc_figure(r.output, "and =");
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
    d.figures = {d.name, {-1, -1, -1, -1}, {{"ABC resyn2; if -K 4", {-1, -1}}}};
    if (!mls_rounds::chosen(options, d.name)) continue;
    mls_bench::fresh_database();
    d.blif = mls_bench::write_blif(d.make(), d.name);
    run.push_back(&d);
  }
  for (int round = 0; round < options.rounds; ++round) {
    for (std::size_t k = 0; k < run.size(); ++k) {
      Design& d = *run[k];
      if ((round + static_cast<int>(k)) % 2 == 0) {
        run_ours(d);
        run_abc(d);
      } else {
        run_abc(d);
        run_ours(d);
      }
    }
  }
  // One more run of ours, untimed, for the steps that grow the network.
  std::map<std::string, std::string> growth;
  watch_sizes = true;
  for (Design* d : run) {
    for (long& v : size_after_step) v = -1;
    Design probe;
    probe.make = d->make;
    run_ours(probe);
    std::string text;
    long before = size_after_step[9];
    for (int step = 10; step <= 31; ++step) {
      if (size_after_step[step] < 0) continue;
      if (before >= 0 && size_after_step[step] > before)
        text += " step " + std::to_string(step) + " +" + std::to_string(size_after_step[step] - before);
      before = size_after_step[step];
    }
    growth[d->name] = text;
  }
  watch_sizes = false;
  // The same script with ABC's four-input mapping, once, for the LUT table.
  for (Design* d : run) {
    const mls_rounds::ChildRun mapped = mls_bench::run_abc(d->blif, std::string(kResyn2) + "; if -K 4");
    const double luts = mls_bench::abc_figure(mapped.output, "nd ="), depth = mls_bench::abc_figure(mapped.output, "lev =");
    if (mapped.ok && luts >= 0 && depth >= 0)
      d->figures.peers[0].second = {static_cast<long>(luts), static_cast<long>(depth)};
  }
  std::printf("\nmedians over the rounds, wall and CPU (ABC a child process; its own time command in brackets)\n");
  std::vector<const mls_rounds::Side*> ours, abc;
  for (Design* d : run) {
    mls_rounds::print_time_row(d->name, {{"ours", &d->ours}, {"ABC resyn2", &d->abc}});
    std::printf("%-18s  [ABC's own %.1f ms]  size %ld -> %ld AND-equivalents, %ld -> %ld literals; ABC AIG %.0f\n",
                "", mls_rounds::median(d->abc_own), d->before.and_equivalents, d->after.and_equivalents,
                d->before.literals, d->after.literals, d->aig);
    if (d->after.and_equivalents > d->before.and_equivalents)
      std::printf("%-18s  larger by %ld AND-equivalents; the steps that grow it:%s%s\n", "",
                  d->after.and_equivalents - d->before.and_equivalents, growth[d->name].c_str(),
                  growth[d->name].find("step 26 ") != std::string::npos
                      ? " (resynthesis, step 26, keeps a cone that enters fewer connections, then has fewer "
                        "nodes; AND-equivalents are not its measure)"
                      : "");
    ours.push_back(&d->ours);
    // ABC's side of the verdict is its script's own time, as a library call
    // of ours reads no file and starts no process; its own figure is its
    // CPU time, which its wall time matches on one thread.
    d->abc_script.failed = !d->abc.measured();
    d->abc_script.wall = d->abc_script.cpu = d->abc_own;
    abc.push_back(&d->abc_script);
  }
  std::vector<mls_bench::Figures> table;
  for (const Design& d : all) table.push_back(d.figures);
  mls_bench::print_beside_abc(table);
  mls_rounds::print_pass_floor(run, [](const Design& d) -> const mls_rounds::Side& { return d.abc; }, "ABC resyn2");
  const bool measured = mls_rounds::print_sum_verdict(
      "synthesis before mapping summed over the designs beside ABC's own time for resyn2", ours, abc,
      "ABC resyn2's script", 1.0);
  return measured ? 0 : 2;
}
