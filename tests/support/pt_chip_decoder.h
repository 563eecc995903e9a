// The programmed chip of a product-term part, read back from its JEDEC file
// or POF with nothing but the part's device files (DAF, DDF, control file)
// and the layouts of data/devices/README.md: every macrocell's inputs (the
// data sum, the XOR's second input, clock, clock enable, clear, preset and
// output enable, each from its product terms, a dedicated pin, the register
// itself or a constant), its register kind and the pins it drives, as a
// cell netlist of chip_model.h that runs beside the design's netlist model.
// It shares no code with the assembler.
//
// How the decoder reads a macrocell:
// - The product terms of a macrocell are the DAF's virtual product terms
//   (`vpterm_array`: the input slot each serves and its position).  A
//   record's product-term settings (`arch_vpterm`) take a term out of use
//   (-1) for the value the record holds.  A position serves one input: a
//   control input that takes product terms claims its positions (the ones
//   its selection record names, else its own virtual product terms); the
//   data sum has the rest of its virtual product terms that the records
//   leave in the sum.  An erased row connects no word line: it is 1.
// - Records and their meaning: 21 combinational (1), register on a global
//   clock (2), on a product-term clock (3); 1 and 3 on: product-term clock;
//   23 latch; 4 toggle (the XOR's second input is the register's own
//   output); 5 data inverted; 31 second input none (1), toggle (2, 4),
//   product terms (3); 22 clear from the dedicated clear pin (1), from P3
//   (2), none (3); 29 on: dedicated clear pin; 20 preset from the
//   dedicated preset pin (1), from P1 (2), none (3); 26 and 28 (2): clear
//   from P2, preset from P4; 27 on: P3 is the clock's; 19 output enable from
//   P0 (1), the dedicated output-enable pin (2), always (3), never (4 and
//   any other code); 33 never (1), the pin of oe_pin 0 (2) or 1 (3), always
//   (4), never (other codes), and with 19 at 2 the pin; 9 on: output
//   disabled; 10 to 14: P0 to
//   P4 in the sum (pattern 1; 14 on) or not; 72 the two global clock lines
//   (patterns 1 to 6: clock 1 inverted and clock 2, both inverted, clock 2
//   inverted and true, both true, clock 1 and clock 2 inverted, clock 1 true
//   and inverted); 69 on: line 1, else line 2 (line 1 without the record);
//   34 (word-line pairs) off: the pair carries nothing.  Turbo bits (32, 36)
//   mean no logic.  Other types are named in a note.
// - What a slot's product terms give reaches the register as the DDF's port
//   table says: its forced inversion (word 3 of lc_ports) inverts it.  The
//   register's clear and preset inputs are active low, so a clear term
//   under a forced inversion clears while it is 1.  A dedicated pin feeds
//   the input as it is: the clear and preset pins act while they are low,
//   the output-enable pin enables while it is high, and a clock pin clocks
//   on the edge the clock-pair record's polarity gives.
// - Dedicated pins (DDF virtual-pin masks): clock 1 is a clock input (0x8)
//   without 0x02000000, the one of the macrocell's LAB (`clock_lab`) when
//   the part has one per LAB; clock 2 has 0x02000000; the clear pin
//   0x04000000, the preset pin 0x08000000, the output-enable pin 0x02000000
//   (not a clock input, when one such pin exists).
// - On a part with a routing architecture (Slate, Basalt) and no
//   interconnect of its own in the DAF, the word-line pairs below the first
//   one the DAF's tables name are the LAB's input multiplexers: pair k is
//   multiplexer k (PIA of the LAB's row and column of the routing
//   architecture; Slate's one row has a column per LAB), and its source is
//   followed through the selected routing elements (a 2x2 input, a row or
//   column line) to a macrocell (MCELL: its LAB and cell) or a pin (Slate:
//   VIO, FINP the virtual pin whose `periph_index` is its index; Basalt: HIO
//   the I/O pin of its row and slot, VIO of its column and slot, FINP the
//   dedicated input of its place).
// - Basalt records: 11 P1 a sum term (1), the shareable expander (3) or
//   nothing; 85 on: packed, the register takes P0 alone and the sum is a
//   combinational output, 74 on: the combinational output drives the row
//   line (else the register), 75 on: it feeds the LAB's local feedback
//   (word line mc_wl); positions outside the slot table's sum range are
//   never sum terms.
// - Pin p (a DAF virtual pin with a macrocell) is driven by macrocell
//   output_mc[pin_mc[p]], whose output is its register, or its logic when
//   combinational; the package pin is the virtual pin's number in the
//   part's package (the package letter of its name).  On a part whose I/O
//   pins have no macrocell (Basalt) a row or column pin is driven by what
//   its multiplexer selects (none: an input), under the output enable its
//   pin record 77 selects: always (1), clear line 1 (2), output-enable line
//   k (3 + k), never (any other code).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chip_model.h"
#include "maf_route.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_pcf.h"
#include "pt_array_decoder.h"

namespace pt_decode {

// The device files of one part.  The DAF reader keeps one DAF at a time, so
// only one Part may live at once.
class Part {
 public:
  // Reads <generic>.daf, .ddf (the part's package) and .pcf from `dir`, and
  // <generic>.maf when the part has one.
  Part(const std::string& dir, const std::string& part, const std::string& generic);
  ~Part();
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }
  const daf_record& daf() const { return daf_; }
  const ddf& device() const { return ddf_; }
  const ge_pcf_image& pcf() const { return pcf_; }
  // The package pin of a virtual pin, 0 when it is not bonded.
  int package_pin(int vpin) const;
  // The routing architecture of a part whose LABs take their inputs from
  // it (Slate), else null.
  const maf_route::Routing* routing() const { return routing_.get(); }

 private:
  std::string name_, error_;
  daf_record daf_{};
  ddf ddf_{};
  ge_pcf_image pcf_;
  int package_type_ = 0;
  bool daf_read_ = false, ddf_read_ = false;
  std::unique_ptr<maf_route::Routing> routing_;
};

// The configuration bits, by address, that a POF or a JEDEC file sets; an
// error when the file is not sound.
struct Bits {
  std::vector<int> bits;
  std::string error;
};
Bits pof_bits(const Part& part, const std::vector<std::uint8_t>& file);
Bits jedec_bits(const Part& part, const std::string& file);

// Input slots of a macrocell, numbered as the database's cells number them.
enum Slot : int {
  kData = 0,
  kSecond = 1,
  kClock = 2,
  kClear = 3,
  kPreset = 4,
  kEnable = 5,
  kOutputEnable = 10
};
const char* slot_name(int slot);

// Where a macrocell input comes from.
struct Input {
  enum class From { None, Terms, Pin, Feedback, Constant, Unknown };
  From from = From::None;
  std::vector<int> positions;  // Terms: the product-term positions whose OR it takes
  int pin = 0;                 // Pin: the package pin
  bool value = false;          // Constant
  // The register or pin sees the complement of the value: for a clear or
  // preset, they act while the value is 1 when this is set.
  bool inverted = false;

  static Input of(From f) {
    Input in;
    in.from = f;
    return in;
  }
  static Input terms(std::vector<int> positions, bool inverted) {
    Input in = of(From::Terms);
    in.positions = std::move(positions);
    in.inverted = inverted;
    return in;
  }
  static Input from_pin(int pin, bool inverted) {
    Input in = of(From::Pin);
    in.pin = pin;
    in.inverted = inverted;
    return in;
  }
  static Input constant(bool value) {
    Input in = of(From::Constant);
    in.value = value;
    return in;
  }
};

struct Macrocell {
  enum class Mode { Combinational, Register, Latch };
  Mode mode = Mode::Combinational;
  bool toggle = false, invert_data = false;
  // Register packing (Basalt): the register takes P0 alone, its sum gives
  // the combinational output, and each of the row line and the LAB's local
  // feedback takes one of the two.
  bool packed = false, combinational_global = true, combinational_local = true;
  std::map<int, Input> inputs;  // by slot
  std::vector<std::string> notes,
      oe_notes;  // what the decoder could not follow (oe_notes: on the output enable)
};

class ChipDecoder {
 public:
  ChipDecoder(const Part& part, std::vector<int> bits);
  const Decoder& array() const { return array_; }
  // What macrocell m's records and product terms program.
  Macrocell macrocell(int m) const;
  // A line of text for it: its mode and every input with its terms.
  std::string describe(int m, const Macrocell& mc) const;
  std::string term_text(const Term& t) const;
  // The chip as a cell netlist.
  chip_model::Netlist netlist() const;

 private:
  std::vector<int> programs(int m) const;
  std::vector<int> live_positions(int slot, const std::vector<int>& program) const;
  void read_mode(int m, Macrocell* mc) const;
  void read_packing(int m, Macrocell* mc) const;
  void read_controls(int m, const std::vector<int>& program, Macrocell* mc) const;
  Input read_second(int m, const std::vector<int>& program, Macrocell* mc) const;
  Input read_clear(int m, const std::vector<int>& program, Macrocell* mc) const;
  Input read_preset(int m, const std::vector<int>& program, Macrocell* mc) const;
  Input terms(int slot, std::vector<int> named) const;
  Input own_terms(int slot, const std::vector<int>& program) const;
  Input pin_input(int slot, std::uint32_t mask, std::uint32_t without, Macrocell* mc) const;
  Input unknown_input(int slot, int type, int pattern, Macrocell* mc) const;
  void read_clock(int m, Macrocell* mc) const;
  Input read_output_enable(int m, const std::vector<int>& program, Macrocell* mc) const;
  void claim_positions(int m, const std::vector<int>& program, Macrocell* mc) const;
  bool forced_inversion(int slot) const;
  int dedicated_pin(std::uint32_t mask, std::uint32_t without, std::string* note) const;
  int clock1_pin(int m) const;

  const Part& part_;
  Decoder array_;
};

// A compiled project's chip, read back from <dir>/<project>.jed and .pof
// (its pins from the fit file), run beside the design for `steps` cycles:
// "" when both files program the design, else what differs, file by file.
std::string check_compiled(const Part& part, const std::string& dir, const std::string& project,
                           const qls_cnf::Design& design, const chip_model::Stimulus& stimulus, int steps);

}  // namespace pt_decode
