// Partitioning problems as text, for the partitioner's tests, fuzz target
// and benchmark (not a product feature).  A problem reads as lines of
// keyword/value pairs; '#' starts a comment:
//
//   problem "LABs of Row A" chips 24 cells 40 cliques 2 max_chip_cells 8 positions 1
//   option net_cost2 3                 # a field of agp_partition_options
//   ini agp_col_cost2 3                # an ini key of [system] for the run
//   limits 1-24 slot 1 hard_mcells 8 mcells 8 inputs 22 clock 2
//   cell 3 name q3 slot 1 mcells 1 pterms 4 clock 1 clear 2 fanin 1:5,2 gout 7
//        fixed 4 legal_pos 1:3,2:5 legal_chips 1,2 flags extra_output
//   clique 1 members 3,4,5
//
// A cell's outputs are the cells that name it in their fan-in, in cell
// order; `gout` marks the outputs that use global routing.  `fixed C` pins
// the cell to chip C; `chip C` only gives it a starting chip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "agp/agp.h"

struct agp_problem_cell {
  std::string name;
  int slot = 1;
  agp_size size{};
  int clock = 0, clear = 0, aload = 0, preset = 0, ce = 0, ram_input = 0, group = 0, expander_count = 0;
  std::vector<int> shared_expanders;
  int chip = -1;  // starting chip, -1 none
  std::uint32_t flags = 0;
  std::vector<std::pair<int, int>> legal_pos;  // (chip, position)
  std::vector<int> legal_chips;
  std::vector<std::pair<int, int>> fanin;      // (source cell, weight)
  std::vector<int> global_out;                 // targets reached by global routing
};

struct agp_problem_limit {
  int first_chip, last_chip, slot;
  agp_slot_limits limits;
};

struct agp_problem {
  std::string name = "LABs of Row A";
  int nchips = 1, max_chip_cells = 0, use_positions = 0;
  std::vector<agp_problem_cell> cells;  // index 0 unused
  std::vector<std::vector<int>> cliques;  // index 0 unused
  std::vector<agp_problem_limit> limits;
  std::vector<std::pair<std::string, int>> options;
  std::vector<std::pair<std::string, std::string>> ini;
};

// Reads a problem; false with "line N: what is wrong" in error.
bool agp_problem_parse(std::string_view text, agp_problem& problem, std::string& error);
// The problem as text that agp_problem_parse reads back.
std::string agp_problem_write(const agp_problem& problem);

// Generated problems shaped like the engine's levels (deterministic per seed).
agp_problem agp_problem_rows(int ncells, int nchips, unsigned seed);      // clocks, clears, one slot
agp_problem agp_problem_sections(int nrows, int cells_per_row, unsigned seed);  // 2 chips, slot = row
agp_problem agp_problem_labs(int nchips, int chip_cells, unsigned seed);  // positions, allowed chips, cliques

// A built instance with the arrays it borrows.
struct agp_built_problem {
  agp_instance* instance = nullptr;
  std::vector<std::vector<int>> legal_pos, legal_chips, shared;
  std::vector<std::string> names;
  ~agp_built_problem();
  agp_built_problem() = default;
  agp_built_problem(const agp_built_problem&) = delete;
  agp_built_problem& operator=(const agp_built_problem&) = delete;
};
// Builds the instance (agp_init .. agp_final_init) with the error callback
// that logs into the current run.
void agp_problem_build(const agp_problem& problem, agp_built_problem& built);

struct agp_run_result {
  int result = 0;
  std::vector<int> chip_of;  // per cell id, -1 for none
  int diagnosis_result = 0;
  agp_diagnosis diagnosis{};
  long long cut_nets = 0, cut_weight = 0;
  std::string log;  // every message and error report, times masked
};

// Cut of a partition: nets whose members span chips, and the weight of
// the edges between chips.
void agp_problem_cut(const agp_problem& problem, const std::vector<int>& chip_of, long long* nets, long long* weight);

// Builds, solves with agp_assign_all_cells, reads the chips and the
// diagnosis back and frees the instance.  callback runs before every
// improvement loop.
agp_run_result agp_problem_run(const agp_problem& problem, void (*callback)(agp_instance*) = nullptr);
// The run as text: result, each cell's chip, the cut, the diagnosis, the log.
std::string agp_problem_report(const agp_problem& problem, const agp_run_result& run);

// Points QUELLIS_INI at a fresh directory of its own (once per process)
// and makes the compiler clock a no-op for the partitioner.
void agp_problem_prepare_process();
