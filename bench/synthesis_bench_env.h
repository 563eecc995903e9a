// What the synthesis benchmarks share: records built through the database
// API, and the program directory with the device data and a project in a
// scratch directory, set up once per run.
#pragma once

#include <cstdint>
#include <vector>

namespace synthesis_bench {

inline constexpr int kRidge = 1;

// A record of `type` with its sources.
std::int32_t make_record(int type, const std::vector<std::int32_t>& sources);
// A DB_EQUATION of PTERMs of the given factor lists.
std::int32_t make_db_equation(const std::vector<std::vector<std::int32_t>>& terms);
// Sets up the environment on first use (program directory, project,
// family of the compile); it is torn down at exit.
void environment();
// A fresh database whose family (which the project does not name) is the
// compile's.
void begin_database();
// The top netlist and the title record, whose logic options are all unset
// (the project's default style decides them), as the compiler's database
// begins.
void begin_design();
// A design of `groups` groups on one clock: each a counter of `bits`
// registers and a shift register of `stages`, sharing an enable input with
// the group before it, the top bit and the last stage on output pins, every
// third shift register fed by the previous group's counter, after
// begin_design's records.
void build_counters_and_shifts(int groups, int bits, int stages);
// Compiler stage 3 of the product-term route on the database: calculation,
// product-term processing, primitive synthesis, allocation and the
// expander balancer.
void run_stage3();

}  // namespace synthesis_bench
