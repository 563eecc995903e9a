// The 48-macrocell Barrow part's placement as a small model, searched apart
// from the fitter's records (fit_barrow_a_search.cpp): cells that take
// macrocell positions in LABs, each LAB's positions, global cells and
// interconnect inputs, and which cells must stay local.  The fitter builds
// the model from its cells, and places them where the search says; the
// placement test then checks the result.

#pragma once

#include <cstdint>
#include <vector>

namespace fit_bw {

struct cell {
  std::vector<int> labs;  // the LABs it may take (0: the dedicated inputs)
  int positions = 0;      // macrocell positions it takes in a logic LAB
  bool always_global = false;
  bool never_global = false;  // its macrocell cannot be global (an output enable of logic)
  std::vector<int> readers;   // the cells it feeds, itself left out
  bool reads_itself = false;  // it feeds itself (a register's own output into its sum)
  bool input = false;         // an input on an I/O pin
  bool buried = false;        // a cell of a macrocell without a pin
  bool local_line = false;    // local, its macrocell feeds its own LAB without an interconnect input
  // The cell that always shares its LAB (a bidirectional pin and its
  // macrocell: one position), -1 for none.  The search moves the two
  // together; a placement that parts them breaks the model.
  int tied = -1;
};

struct model {
  int logic_labs = 0;  // LABs 1..logic_labs; LAB 0 is the dedicated inputs
  int dedicated = 0;   // inputs LAB 0 takes
  int positions = 0;   // macrocell positions of a logic LAB
  int globals = 0;     // global cells of a logic LAB
  int lab_inputs = 0;  // interconnect inputs of a logic LAB (0: no limit)
  // Whether a position serves an input on its pin and a local buried cell
  // in its macrocell (at most the global positions no other global cell
  // takes), as the fitter's LAB test counts them.
  bool inputs_share = false;
  // Whether every position is global and a buried cell reaches other LABs
  // from its macrocell: an input then shares a position with any buried
  // cell, and the positions bound the global cells.
  bool buried_share = false;
  std::vector<cell> cells;
};

// What a placement (a LAB per cell) breaks, summed over the LABs: positions,
// global cells and interconnect inputs over the LAB's, dedicated inputs
// over the part's, and cells that must stay local read outside their LAB
// (once each and once for each reader outside), tied cells in two LABs
// (once a pair).  0: the placement holds.
int model_cost(const model& m, const std::vector<int>& lab_of);

// Searches a placement that breaks nothing, from `lab_of` (a LAB per cell,
// each among its labs), for at most `moves` moves in `restarts` runs seeded
// from `seed`.  Returns the cost of the best placement found, left in
// `lab_of`.
int model_search(const model& m, std::vector<int>& lab_of, long moves, int restarts, std::uint32_t seed);

}  // namespace fit_bw
