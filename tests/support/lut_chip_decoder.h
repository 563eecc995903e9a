// The programmed chip of a look-up-table part (Loom, Weave), read back from
// its SRAM object file with nothing but the part's device files (DDF, DAF,
// MAF) and the layouts of data/devices/README.md, as a cell netlist of
// chip_model.h that runs beside the design's netlist model.  It shares no
// code with the assembler, the router, multi-level synthesis or the
// programming-file converter.
//
// How the decoder reads the chip:
// - The SOF's serial block (tag 17) holds the bit array from bit 0: bit k
//   is fuse k, and it is the whole array (a whole number of the type's
//   frames).
// - Logic cell m (a DDF virtual pin of a logic-cell position; its row of the
//   macrocell records is m): the look-up-table mask (38), its four inputs
//   (88, one record an input: a LAB input line, or with LAB-local feedback
//   a cell of its LAB; nothing selected reads 1), the modes (41 counter,
//   43 synchronous clear, 44 arithmetic, 45 cascade in), the register (39
//   clock line 2, 40 clear line 2, 42 asynchronous load from the LAB's last
//   clear line with input c as its data, 85 data from input d, 86 clock
//   enable from input a, 87 no clear) and the outputs (74 the look-up
//   table drives the row and column lines, 75 it feeds the LAB, else the
//   register does).
// - The look-up table: bit a + 2b + 4c + 8d of the mask.  In arithmetic mode
//   input c is the complement of the carry-in and the carry-out is bit a +
//   2b + 4 carry-in of the mask's low byte; the carry-in is the carry-out
//   of the cell before it in chain order (DDF lender), 1 at a chain's start
//   or after a cell not in arithmetic mode.  In counter mode the output is
//   c while d is 0, else bit 8 + !q + 2a + 4x of the mask, x being the
//   complement of the carry-in in arithmetic mode and c otherwise (q the
//   cell's register), and the carry-out reads !q in place of a.  A
//   synchronous clear ANDs the output with b; a cascade ANDs it with the
//   output of the cell before it.
// - A LAB's clock and clear lines (rows of the LAB records): each takes a
//   dedicated input (58, 59) or a LAB input line or cell (89, 90), 1 when
//   none; 46 column k set: clock line k carries its signal inverted; 47
//   column k set: clear line k carries it uninverted.  A register clocks on
//   the rising edge of its line so taken, clears while its clear line so
//   taken is low, loads while its load line (the last) so taken is low.
// - Routing: every element with sources is a multiplexer (maf_route.h); a
//   LAB input, row or column line is followed back to a cell (its row and
//   column output), a pin or a dedicated input.  A pin is driven when its
//   element selects a source; its output enable (Loom 79: peripheral clock
//   1, clear 1, output enables 0 to 7 in its columns; Weave 97: pattern 1
//   its own single-pin line while that is low, 2 and 3 peripheral clock
//   enables 1 and 3, 4 + k output enable k; 13 and 14 open drain, the pin
//   drives 0 while its data is 0, or 1, and floats otherwise) is always on
//   when no column or pattern is set.  A pin whose element selects no
//   source drives nothing, whatever its output enable (a constant comes
//   from a logic cell that holds it).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chip_model.h"
#include "genlib/ge_daf.h"
#include "genlib/ge_ddf.h"
#include "maf_route.h"

namespace lut_decode {

// The device files of one part.  The DAF reader keeps one DAF at a time, so
// only one Part may live at once.
class Part {
 public:
  // Reads <generic>.daf, .ddf (the part's package) and .maf from `dir`.
  Part(const std::string& dir, const std::string& part, const std::string& generic);
  ~Part();
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }
  const daf_record& daf() const { return daf_; }
  const ddf& device() const { return ddf_; }
  const maf_route::Routing& routing() const { return *routing_; }
  // The package pin of a virtual pin, 0 when it is not bonded.
  int package_pin(int vpin) const;
  // The package pin of a grid position's name ("A1"), 0 when none.
  int grid_pin(const std::string& name) const;
  // The element of a code at a place, -1 when none.
  int element(int code, int row, int column, int index) const;
  // The logic cell (macrocell number) of a MCELL element's place, 0 none.
  int cell_at(int row, int column, int index) const;
  // The virtual pin of a cell, of a row or column pin element's place, of
  // dedicated input k.
  int cell_vpin(int mc) const;
  int pin_vpin(int code, int row, int column, int index) const;
  int dedicated_vpin(int k) const;

 private:
  std::string name_, error_;
  daf_record daf_{};
  ddf ddf_{};
  int package_type_ = 0;
  bool daf_read_ = false, ddf_read_ = false;
  std::unique_ptr<maf_route::Routing> routing_;
  std::map<std::vector<int>, int> elements_, cells_;
  std::vector<int> package_of_vpin_, vpin_of_cell_;
};

// The configuration bits an SOF programs, by address; an error when the
// file is not sound or does not hold the part's whole bit array.
struct Bits {
  std::vector<int> bits;
  std::string error;
};
Bits sof_bits(const Part& part, const std::vector<std::uint8_t>& file);

// What a selection takes: nothing, LAB input line k, cell k of the LAB,
// dedicated input k, or (a fault) several.
struct Source {
  enum class Kind { None, LabInput, Cell, Dedicated, Several };
  Kind kind = Kind::None;
  int index = 0;
};

struct LogicCell {
  int mc = 0, lab = 0;  // the macrocell row, the LAB number (from 1)
  int row = 0, column = 0, index = 0;
  unsigned mask = 0;
  bool counter = false, sync_clear = false, arithmetic = false, cascade_in = false;
  bool clock_line_2 = false, clear_line_2 = false, async_load = false, packed = false, clock_enable = false,
       no_clear = false;
  bool lut_drives_lines = false, lut_feeds_lab = false;
  Source input[4];
};

struct LabLines {
  std::vector<Source> clock, clear;  // a Dedicated, LabInput or Cell source each
  std::vector<bool> clock_inverted, clear_true;
};

class ChipDecoder {
 public:
  ChipDecoder(const Part& part, std::vector<int> bits);
  int bit(std::int64_t address) const;
  // The first record of a type with an index, null when the part has none.
  const daf_arch* record(int type, int index = 0) const;
  // The bit of a record's row and column, -1 when it has none.
  std::int64_t record_bit(int type, int index, int row, int column) const;
  LogicCell cell(int mc) const;
  LabLines lab(int lab) const;
  std::string describe(const LogicCell& c) const;
  chip_model::Netlist netlist() const;

 private:
  Source one_hot(const daf_arch* a, int row, int lines, Source::Kind beyond) const;

  const Part& part_;
  std::vector<int> bits_;
};

// The cascade chains the chip programs: the cells that give or take a
// cascade, and the chains (cells that give one and take none).
struct CascadeChains {
  int cells = 0, chains = 0;
  std::string error;  // the .sof could not be read
};
CascadeChains cascade_chains(const Part& part, const std::string& sof_path);

// A compiled project's chip, read back from <dir>/<project>.sof (its pins
// from the fit file), run beside the design for `steps` cycles: "" when it
// programs the design, else what differs.
std::string check_compiled(const Part& part, const std::string& dir, const std::string& project,
                           const qls_cnf::Design& design, const chip_model::Stimulus& stimulus, int steps);
// The fit file's pins by name, grid positions resolved through the part.
std::map<std::string, int> fit_pins(const Part& part, const std::string& fit_text);

}  // namespace lut_decode
