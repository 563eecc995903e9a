// A programmed chip as the tests read it back: a netlist of the cells that
// a decoder of the chip's programming file found (combinational sums of
// products, XORs and look-up tables, registers with their clock, clock
// enable, clear, preset and asynchronous load, latches) and of the pins the chip drives,
// each with its output enable; and a cycle simulator of that netlist that
// runs beside the design's own netlist model (qls_cnf_eval.h) on the same
// input sequence.  A decoder of any family fills a Netlist; the stepping and
// the comparison are the same for all.
//
// The chip powers up with every register at 0.  A step drives the input
// pins, settles the logic, clocks every register whose clock rose since the
// last step (from the values before the edge; a clock already 1 at the
// first step has not risen, nor one the first step's clears and presets
// set to 1), applies the asynchronous clears, presets and
// loads, and settles again; clears, presets and loads that this brings into
// action act within the step, round after round until nothing changes, as
// the design's model does, and a race through them leaves a register unknown.  A combinational
// loop (a latch built from a cell that feeds its output back) holds the
// value it settled to, 0 at power-up.  A latch follows its data while its
// enable, once the logic has settled, is 1, and otherwise keeps what it
// held at the last settling, whatever order the latches are visited in.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qls_cnf_eval.h"

namespace chip_model {

using qls_cnf::V0;
using qls_cnf::V1;
using qls_cnf::Value;
using qls_cnf::VX;
using qls_cnf::VZ;

// A signal of the chip: a constant, what a package pin brings into the logic,
// or the output of a cell; in true or complement form.
struct Ref {
  enum class Kind { Constant, Pin, Cell };
  Kind kind = Kind::Constant;
  int index = 0;  // a constant: 0, 1 or 2 (unknown); a pin: its package pin number; a cell: its index
  bool inverted = false;

  static Ref constant(bool v) { return {Kind::Constant, v ? 1 : 0, false}; }
  // A value the decoder could not read: unknown at every step.
  static Ref unknown() { return {Kind::Constant, 2, false}; }
  static Ref pin(int number) { return {Kind::Pin, number, false}; }
  static Ref cell(int index) { return {Kind::Cell, index, false}; }
  Ref operator!() const { return {kind, index, !inverted}; }
  bool is_constant(bool v) const { return kind == Kind::Constant && ((index != 0) != inverted) == v; }
  bool operator==(const Ref& o) const { return kind == o.kind && index == o.index && inverted == o.inverted; }
};

// The AND of its literals; no literal is 1.
using Product = std::vector<Ref>;

struct Cell {
  enum class Kind { Sum, Xor, Register, Latch, Lut };
  Kind kind = Kind::Sum;
  std::string name;               // where the decoder found it ("macrocell 5 data")
  std::vector<Product> products;  // Sum: the OR of these; none is 0
  Ref a, b;                       // Xor: a XOR b
  // Lut: bit i of `mask` for the inputs' values i (inputs[k] bit k of i);
  // an unknown input gives the output both its values give, else unknown.
  std::vector<Ref> inputs;
  unsigned mask = 0;
  // Register: takes d on a rising edge of `clock` while `enable` is 1;
  // `clear` (to 0), then `preset` (to 1), then `load` (to load_data) act at
  // once while they are 1.  Latch: follows d while `clock` is 1, with the
  // same asynchronous inputs.
  Ref d, clock, enable = Ref::constant(true), clear = Ref::constant(false), preset = Ref::constant(false),
                load = Ref::constant(false), load_data = Ref::constant(false);
  std::vector<std::string> notes;  // what the decoder could not follow for this cell
  std::string about;               // the decoder's reading of a macrocell or logic cell, for failure reports
};

// A pin the chip drives: the value, while `enable` is 1; Z while it is 0.
struct Driver {
  Ref data;
  Ref enable = Ref::constant(true);
  std::string name;                // the decoder's name of the driving cell
  std::vector<std::string> notes;  // what the decoder could not follow of the output enable
};

struct Netlist {
  std::vector<Cell> cells;
  std::map<int, Driver> drivers;  // by package pin
  // Pins tied together on the board (the fit's connected pins): one net,
  // driven by whichever of its pins the chip drives.
  std::vector<std::vector<int>> connected;
  std::vector<std::string> notes;  // what the decoder could not follow on the chip as a whole

  int add(Cell c) {
    cells.push_back(std::move(c));
    return static_cast<int>(cells.size()) - 1;
  }
  // The notes of every cell a pin's driver depends on, each line prefixed
  // with its cell's name, and the decoder's reading of the first few of
  // them (at most `readings`).  A pin the chip never enables is an input:
  // what its driver would drive is not followed.
  std::vector<std::string> notes_behind(int pin, int readings = 6) const;
};

class Simulator {
 public:
  explicit Simulator(const Netlist& chip);
  // Drives a pin from outside (seen by the logic while the chip does not
  // drive it itself).
  void set(int pin, Value v);
  // Clocks the registers whose clock rose since the last step; clears,
  // presets and loads then act until nothing changes.  A race (a control
  // that another register's change ended as the register took it, a clock
  // that changed and changed back) leaves the register unknown, unless
  // races_unknown(false): then the race goes as the rounds happen to order it.
  void step();
  void races_unknown(bool on) { races_unknown_ = on; }
  // What a pin shows: what the chip drives on it or on a pin tied to it,
  // else what drives it from outside, else Z.
  Value pin(int number);
  Value value(const Ref& r);

 private:
  // What the chip drives on a pin: Z when it does not.
  Value driven(int pin);
  // What a pin carries: what the chip or, failing that, the outside drives
  // on it or on a pin tied to it; `floating` when nothing does.
  Value net(int pin, Value floating);
  Value eval(int cell);
  // Forgets every combinational value worked out since the last call.
  void forget();
  Value sum(const Cell& c);
  Value lut(const Cell& c);
  void settle();
  // A register's value under its clear, preset and load, `q` where none acts.
  Value asynchronous_value(const Cell& c, Value q);
  // Clears and presets that the edges brought into action act at once;
  // a race leaves the register unknown.
  // A latch's enable and value at each settling of a step, before the edge first.
  struct LatchTrace {
    std::vector<Value> enable, value;
  };
  void act_asynchronously(std::vector<LatchTrace>& latches);
  void trace_latches(std::vector<LatchTrace>* latches);
  std::vector<std::size_t> pulsed(const std::vector<LatchTrace>& latches);
  bool controlled(const Cell& c);
  // What register k takes at a clock edge.
  Value taken(std::size_t k);
  std::vector<std::size_t> raced(const std::vector<Value>& was);

  const Netlist& chip_;
  // The registers, the latches, and both, in cell order: a step visits
  // them several times a round, and a large chip is mostly other cells.
  std::vector<std::size_t> registers_, latches_of_chip_, stateful_;
  std::map<int, Value> outside_;
  std::vector<Value> state_;       // registers and latches
  std::vector<Value> last_clock_;  // registers: the clock at the last step (Z before the first)
  std::vector<char> glitched_;     // registers: the clock changed and changed back within the last step
  bool started_ = false;           // a step has been taken
  bool races_unknown_ = true;      // a race leaves the register unknown
  static constexpr signed char kUnknown = -1;
  std::vector<signed char> memo_;  // combinational cells: their value this settling, kUnknown before
  std::vector<char> busy_;
  std::vector<Value> held_;    // combinational cells: their value at the last settling (0 at power-up)
  std::vector<char> looped_;   // combinational cells found on a loop
  std::vector<int> loops_;     // those cells
  std::vector<int> touched_;   // the cells read since the memo was last forgotten
  bool loops_known_ = false;   // every cell has been read once
  // Scratch of a step, kept from one step to the next so that a step of a
  // large chip allocates nothing: the latches' traces, each register's
  // clock at each round, and the registers' values before and after a round.
  std::vector<LatchTrace> latches_;
  std::vector<std::vector<Value>> clocks_;
  std::vector<Value> was_, next_;
  std::vector<Value> settle_held_;  // the registers and latches as a settling found them
};

// How the comparison drives the design's input pins: the clocks toggle at
// every step (a rising edge every second step); each reset input is held at
// its active level for the first `reset_steps` steps and is then active at
// random one step in `reset_odds`; every other input takes random values.
struct Stimulus {
  std::vector<std::string> clocks;
  std::map<std::string, Value> resets;  // pin name and its active level
  int reset_steps = 2;
  int reset_odds = 16;
  // The design's registers are unknown until they load (a compile that
  // builds registers inverted, powering up high, says so).
  bool power_up_unknown = false;
};

struct Comparison {
  int steps = 0;
  int differing = 0;  // steps at which some output differs
  std::string first;  // the first difference, with the decoder's notes on the pin's cells
  bool same() const { return differing == 0 && first.empty(); }
};

// The package pin of every pin a fit file (<project>.fit) assigns, by the
// pin's name in upper case; and the groups of pins its connected-pins
// sections tie together on the board.  A package of pins by grid position
// names them so ("A1"): `grid` gives such a name's number (0 unknown);
// without it a name that is not a number is pin 0.
using GridPins = std::function<int(const std::string&)>;
std::map<std::string, int> fit_pins(const std::string& fit_text, const GridPins& grid = nullptr);
std::vector<std::vector<int>> fit_connected_pins(const std::string& fit_text, const GridPins& grid = nullptr);

// Runs chips (the same chip read from several files, say) and the design
// on one pseudo-random input sequence; `pins` names the package pin of
// every design pin (upper case).  An output whose design value is unknown
// is not compared.  An input on no package pin (one the compiler left out)
// is driven in the design alone.  One comparison for each chip.
std::vector<Comparison> compare(const std::vector<const Netlist*>& chips, const qls_cnf::Design& design,
                                const std::map<std::string, int>& pins, const Stimulus& stimulus, int steps,
                                unsigned seed);
inline Comparison compare(const Netlist& chip, const qls_cnf::Design& design,
                          const std::map<std::string, int>& pins, const Stimulus& stimulus, int steps,
                          unsigned seed) {
  return compare(std::vector<const Netlist*>{&chip}, design, pins, stimulus, steps, seed).front();
}

}  // namespace chip_model
