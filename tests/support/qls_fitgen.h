// Small legal fits made straight in the compiler database, for the timing
// netlist extractor's and optimiser's tests and the ladder rungs that start
// from a fitted database: a PART record per chip, one RDF per fitted cell
// with its DB_EQUATION and PTERM records, shared expanders with their
// EXP_PLACEMENT, routing elements for fan-out tables, the pin, register and
// tri-state primitives that name the cells, groups and state machines.
// `qls_fitgen <kind> <path>` writes one of the standard fits as a database
// file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/db.h"
#include "qls_link_top.h"

namespace qls_fit {

// What a macrocell does; every equation is a DB_EQUATION id (0 none).
struct Macrocell {
  std::string name;          // names the cell's register or output
  int mc = 0;                // 1-based cell number (its I/O pin follows the device)
  bool pin = false;          // drives its I/O pin (an output)
  bool registered = false;   // a DFF (or a latch when latch is set)
  bool latch = false;
  bool bidir = false;        // the output pin is bidirectional
  bool global_clock = false;  // the clock comes from a dedicated input
  bool turbo = true;
  bool slow_slew = false;
  bool open_drain = false;
  std::int32_t eqs[DB_MAXIMUM_RESOURCE_EQS] = {};
  std::vector<int> pterm_types{};  // 16 slot kinds; default: one 2 per term of slot 0
  std::int32_t lender = 0;
  std::int32_t part = 0;     // 0: the builder's first part
};

class Builder {
 public:
  // A fit on a part; chip names the PART record's chip (programming file).
  explicit Builder(const std::string& part_name, const std::string& chip = "top");
  // One more chip of the design.
  std::int32_t add_part(const std::string& part_name, const std::string& chip);

  std::int32_t part() const { return parts_.front(); }
  qls_link::Top& top() { return top_; }

  // An input pin: a dedicated input at virtual pin vpin, or with io set an
  // I/O pin of cell mc; its RDF.
  std::int32_t input(const std::string& name, int vpin, bool io = false, std::int32_t part = 0);
  std::int32_t term(const std::vector<std::int32_t>& factors);
  std::int32_t equation(const std::vector<std::int32_t>& terms, std::int32_t source = 0);
  // The usual one-term equation of a signal (a cell id, ±1, or inverted).
  std::int32_t signal(std::int32_t factor) { return equation({term({factor})}); }
  std::int32_t macrocell(const Macrocell& m);
  // A shared expander: its term, placed on cell `carrier` of its LAB.
  std::int32_t expander(const std::string& name, const std::vector<std::int32_t>& factors, int mc,
                        std::int32_t carrier_cell);
  // A routing element of type (4 PIA, 6 HIO, ...) feeding the given elements.
  std::int32_t mux(int type, const std::vector<std::int32_t>& feeds, std::int32_t source_cell = 0);
  // A group of member node records, a state machine of state-bit records.
  std::int32_t group(const std::string& name, const std::vector<std::int32_t>& members);
  std::int32_t machine(const std::string& name, const std::vector<std::int32_t>& bits,
                       const std::vector<std::pair<std::string, std::vector<int>>>& states);

  // The register or pin primitive that names a cell.
  std::int32_t primitive_of(std::int32_t cell) const;
  const std::vector<std::int32_t>& inputs() const { return inputs_; }
  const std::vector<std::int32_t>& registers() const { return registers_; }
  const std::vector<std::int32_t>& outputs() const { return outputs_; }

 private:
  std::int32_t rdf(std::int32_t part);
  qls_link::Top top_;
  std::vector<std::int32_t> parts_;
  std::map<std::int32_t, std::int32_t> primitive_;
  std::vector<std::int32_t> inputs_, registers_, outputs_;
};

// The standard fits of the tests and rungs: "ridge" (RG1032J44), "slate"
// (SL2064J68), "barrow" (BW0610D24).  Each is a small counter with a decoded
// output, a bus group and a two-state machine; written into the current
// database (which the caller has begun).  "loom" (LM0896J84) and "weave"
// (WV1064Q100) are synthesized designs not yet placed, as the row/column
// fitter receives them: a registered and a combinational path;
// "loom_clocks" and "weave_clocks" add three I/O-cell registers clocked by
// three logic cells, one more than the parts' peripheral clock lines.
// "loom_placed", "basalt_placed" and "weave_placed" are the "loom" design
// placed on LM0896J84, BS1064J44 and WV1064Q100 with its row-line routing
// elements.
void standard_fit(const std::string& kind);

// A synthesized design of a row/column part not yet placed, as the fitter
// receives it: inputs a, c and clk, a register q clocked by clk, outputs y
// (q) and z (a logic cell x); then `clocked_io_registers` I/O-cell
// registers r<k>, each clocked by a logic cell ck<k> of its own and driving
// an output o<k>.
void unplaced_design(const std::string& part, int clocked_io_registers);

// A generated synthesized design of `cells` logic cells for a row/column
// part, not yet placed: eight inputs and two clock inputs, logic cells in
// blocks of eight, each fed by two to four of the block's recent cells and
// its two inputs, now and then the block before (every third cell a register
// on one of the clocks), cascade chains of three to five cells every 25 cells, user
// cliques of three cells every 40 cells, and eight outputs.  The same seed
// gives the same design.  With `scattered` set every cell reads any of the
// inputs and earlier cells instead, which no row of few row lines holds.
// `inputs` input pins instead of eight (the first eight named a to h).
void generated_design(const std::string& part, int cells, unsigned seed, bool scattered = false, int inputs = 8);

}  // namespace qls_fit
