// The environment of the multi-level synthesis benchmarks: a scratch
// project folder with the modules' string tables and a Loom project, a
// fresh database per run, and ABC run on a circuit's BLIF.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mls_bench_rounds.h"
#include "mls_gen.h"

namespace mls_bench {

inline constexpr int kLoom = 6;

// The scratch folder of the run (made and entered on first use).
const std::string& scratch_dir();
// An empty database for a Loom part.
void fresh_database();
// Sets the project's default synthesis style ("NORMAL", "FAST"), which
// decides every logic option the design leaves unset.
void set_default_style(const char* style);
// Sets the compile's optimize setting (0 area to 10 speed; 5 unless set).
void set_optimize_for_speed(int value);
// The circuit written as BLIF into the scratch folder; the file's path.
std::string write_blif(const mls_gen::Circuit& c, const std::string& name);
// ABC run on a BLIF file as a child process, timed by the bench (wall and
// CPU through wait4): "read_blif <file>; time -c; <script>; time;
// print_stats".  Its output is kept for ABC's own figures.
mls_rounds::ChildRun run_abc(const std::string& blif, const std::string& script);
// The number after `label` in ABC's output ("elapse:", "and =", "nd =",
// "lev ="), or -1 when it is missing.
double abc_figure(const std::string& text, const std::string& label);

// Of the cells written back: those with a look-up table (pins that only
// pass their driver excluded, a carry and a sum sharing a cell counted
// once, the empty half of a pair not at all), and the longest path of them
// from a pin or register to a pin or register, in cells, each cell's
// signals read as its mode wires them (a sum reads the carry-in of its
// carry partner; its own `lender` names the sum before it, no signal),
// split into the cells entered through a look-up-table input (LUT levels)
// and those entered on a carry-in or cascade input (hops); depth, levels
// and hops -1 when the cells read round a loop.
struct Written {
  long cells = 0, depth = 0, levels = 0, hops = 0;
};
Written written_cells();

// One design's LUT count and depth (LUT levels and hops), ours and each
// peer's (name, then figures; -1 LUTs when not measured).
struct Figures {
  std::string design;
  Written ours{-1, -1, -1, -1};
  std::vector<std::pair<std::string, std::pair<long, long>>> peers;
};
// Prints the rows as a table, ours (LUTs / depth = levels + hops) beside
// the peers' (LUTs / levels) of the first row; a row without any figure
// (left out by the set) is not printed.
void print_beside_abc(const std::vector<Figures>& rows);

// The designs of the LUT mapping and the optimisation benches, each with its
// name and generator, in the order they run and print.
template <class Design>
std::vector<Design> lut_bench_designs() {
  const std::pair<const char*, std::function<mls_gen::Circuit()>> set[] = {
      {"alu64", [] { return mls_gen::alu(64); }},
      {"multiplier16", [] { return mls_gen::multiplier(16); }},
      {"multiplier32", [] { return mls_gen::multiplier(32); }},
      {"counter64", [] { return mls_gen::counter(64); }},
      {"random5000", [] { return mls_gen::random_gates(1, 5000, 64, 32); }},
  };
  std::vector<Design> all;
  for (const auto& [name, make] : set) {
    all.emplace_back();
    all.back().name = name;
    all.back().make = make;
  }
  return all;
}

}  // namespace mls_bench
