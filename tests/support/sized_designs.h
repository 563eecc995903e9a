// Designs of a chosen size for sweeps over parts: OHDL text for the whole
// design, sized to a number of logic cells by the measured size of their
// units, with what a stimulus needs to know of them (clock and held
// inputs).  Shared by the routing sweep of the row/column parts and the
// tests that read a programmed chip back; a family whose cells differ in
// size gives its own cells per unit.
//
// - A counter chain: 4-bit counters, each enabled by the terminal count of
//   the one before it (the first by the input ena); mostly local logic.
//   Outputs: the last counter's bits q[3..0] and the chain's terminal count.
// - A crossbar: wide logic that reads input pins in every row (below).
// - Mixed logic: units of an accumulator (a 4-bit register plus the previous
//   unit's register or din[3..0]: an adder), its comparators (==, >) and a
//   four-state machine that moves on them, the units chained by a parity
//   line; padded to size with counters.  Outputs: the last accumulator
//   q[3..0], the parity par and the padding counters' terminal count tc.
#pragma once

#include <string>
#include <vector>

namespace sized_designs {

struct Design {
  std::string kind;  // "counters", "mixed"
  std::string text;  // OHDL, SUBDESIGN top
  int units = 0;     // counters or mixed units
  int padding = 0;   // mixed: counters added to reach the size
  int expected_cells = 0;
  std::vector<std::string> clocks;  // clock inputs
};

// Logic cells a unit takes on a look-up-table part (Loom, Weave): measured.
inline constexpr int kCellsPerCounter = 6;
inline constexpr int kCellsPerMixedUnit = 15;

// With `toggle`, one register more: w toggles while ena is 1 (one cell).
Design counter_chain(int counters, bool toggle = false);
Design mixed_logic(int units, int padding_counters);

// Wide logic: `nodes` registers, each of a function of four of the
// `inputs` input pins a[] drawn by a fixed draw (seed), and `outputs`
// outputs y[], each the XOR of its share of the registers.  Every register
// reads inputs from all over: the lines that bring signals into a row run
// out long before its cells do.
Design crossbar(int inputs, int nodes, int outputs, unsigned seed = 3);
// `registers` D flip-flops, each loading a function of four others drawn
// from all of them (the first four also read an input), and `outputs`
// outputs, each the parity of four of them: a netlist with no locality.
Design register_web(int registers, int outputs, unsigned seed = 3);

// The largest design of the kind that the cells per unit put at or below
// `cells` logic cells (at least one unit).
Design counters_of_size(int cells, int cells_per_counter = kCellsPerCounter);
Design mixed_of_size(int cells, int cells_per_unit = kCellsPerMixedUnit,
                     int cells_per_counter = kCellsPerCounter);

}  // namespace sized_designs
