// The environment of the multi-level synthesis benchmarks: a scratch
// project folder with the modules' string tables and a Loom project, a
// fresh database per run, and ABC run on a circuit's BLIF.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "mls_gen.h"

namespace bench_verdict {
class MedianReporter;
}

namespace mls_bench {

inline constexpr int kLoom = 6;

// The scratch folder of the run (made and entered on first use).
const std::string& scratch_dir();
// An empty database for a Loom part.
void fresh_database();
// ABC's output for `script` run on the circuit written as BLIF after
// "read_blif <file>; time -c;" and followed by "; time; print_stats"; empty
// when ABC could not be run.
std::string run_abc(const mls_gen::Circuit& c, const std::string& name, const std::string& script);
// The number after `label` in ABC's output ("elapse:", "and =", "nd =",
// "lev ="), or -1 when it is missing.
double abc_figure(const std::string& text, const std::string& label);

// Of the cells written back: those with a look-up table (pins that only
// pass their driver excluded) and the longest chain of them from a pin or
// register to a pin or register (carry and cascade hops count as cells).
std::pair<long, long> written_cells();

// One design's LUT count and depth, ours and each peer's (name, then LUTs
// and depth; -1 LUTs when the peer was not measured).
struct Figures {
  std::string design;
  long luts = -1, depth = -1;
  std::vector<std::pair<std::string, std::pair<long, long>>> peers;
};
// Prints the rows as a table, ours beside the peers of the first row;
// a row without any figure (left out by the filter) is not printed.
void print_beside_abc(const std::vector<Figures>& rows);
// Prints the verdict of our time summed over the rows' designs beside the
// peer's (each benchmark "<side>/<design>", side "ours" or `peer`), wall
// time only: the peer runs in a child process.  Target: at most the peer's.
void print_sum_verdict(const bench_verdict::MedianReporter& r, const std::vector<Figures>& rows,
                       const std::string& what, const std::string& peer);

}  // namespace mls_bench
