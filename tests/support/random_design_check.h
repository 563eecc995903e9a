// A design compiled for one part by the installed program and checked as a
// user would meet it (the random sweep, scripts/soak and the outside
// designs' test share it): the compile either ends with status 0, or it is
// refused with an error that shows the design larger than the part (a
// figure of the part's logic cells or pins beside the larger figure the
// design needs, or the part's own count of its peripheral lines or of its
// pins for global signals beside a larger one; on a Slate part, whose
// enables come from those pins alone, the design's own distinct enables
// beside the part's enable pins).  A compiled chip is read back from its programming files
// by the decoders of pt_chip_decoder.h (JEDEC file and POF of a product-term
// part, Basalt's among them) and lut_chip_decoder.h (SRAM object file of a
// look-up-table part), and stepped beside the design's netlist model
// (qls_cnf_eval.h) over the design's vector file; the timing netlist (.snf)
// is run over the same vectors with the zero-delay evaluator of
// qls_snf_eval.h and compared with the same model.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "chip_model.h"
#include "maf_route.h"
#include "qls_cnf_eval.h"
#include "random_design.h"

namespace random_check {

using qls_cnf::Value;

// --- Parts ----------------------------------------------------------------------------------------

enum class Kind { ProductTerm, LookUpTable };

struct Part {
  const char* name;
  const char* generic;
  Kind kind;
};

// The parts of the default list (data/devices/README.md) that designs
// target: every product-term and look-up-table part.
const std::vector<Part>& default_parts();
// The part of a name, null when it is not in the default list.
const Part* part_named(const std::string& name);

// What a part offers a design: its logic cells (macrocells) and the pins a
// design may use (I/O pins and dedicated inputs).
struct Resources {
  int cells = 0;
  int pins = 0;
  std::string error;  // the device files could not be read
  int expanders = 0;  // shareable expanders of the whole part (product-term parts)
  // A part whose output enables come from global pins alone (its macrocell
  // takes no enable term, Slate): those pins; -1 on the others.
  int enable_pins = -1;
  // The asynchronous inputs (clear, preset) a macrocell of a product-term
  // part offers: a product term of its own or a global pin (2 where not
  // known).
  int async_inputs = 2;
};
Resources resources(const Part& part);

// Generator options for a design of about `fraction` of the part's cells
// (and as large a share of its pins), with the cells per unit measured on
// the part's kind.
random_design::Options sized_for(const Part& part, const Resources& r, double fraction,
                                 const random_design::Family& family, std::uint32_t seed);

// --- Vector files ---------------------------------------------------------------------------------

// The steps a vector file gives: one at every time at which some input
// changes, each with every input's value from then on (upper-case names).
struct Vectors {
  std::vector<std::string> inputs;
  std::vector<long> times;
  std::vector<std::vector<Value>> steps;  // steps[k][i]: inputs[i] at times[k]
};
// Reads the INPUTS and PATTERN groups of a vector file (values 0, 1, X, Z;
// times in the file's unit); false with the line and what is wrong.
bool read_vectors(const std::string& text, Vectors* vectors, std::string* error);

// --- Comparisons ----------------------------------------------------------------------------------

struct Comparison {
  int steps = 0;
  int differing = 0;  // steps at which some output differs
  std::string first;  // the first difference
  bool same() const { return differing == 0 && first.empty(); }
};

// A chip netlist beside the design over the vectors; `pins` names the
// package pin of every design pin (upper case).  An output the design
// leaves unknown is not compared; a bidirectional pin the design does not
// drive shows what drives it from outside (the vectors leave a pin the
// design drives undriven).
// With `unknown_power_up` the design's registers start unknown (the
// compile reported registers that NOT-gate push-back powers up high), so
// that outputs are compared from the steps that give them a value.
// `more_pins` gives the further package pins of an input the fit places
// on several (a clock brought to the clock pin of every LAB that needs it):
// the vectors drive them all.
Comparison compare_chip(const chip_model::Netlist& chip, const qls_cnf::Design& design,
                        const std::map<std::string, int>& pins, const Vectors& vectors,
                        bool unknown_power_up = false,
                        const std::multimap<std::string, int>& more_pins = {});
// The timing netlist at `snf_path` beside the design over the vectors.
Comparison compare_snf(const std::string& snf_path, const qls_cnf::Design& design, const Vectors& vectors,
                       bool unknown_power_up = false);

// What the design shows on its outputs after each step of the vectors, as
// the comparisons above expect it: a bidirectional pin the design does not
// drive shows what the vectors drive it with, and VX is an output the
// design leaves unknown.  The design's model is run once for every netlist
// compared with it (the chip of each programming file, the timing netlist).
struct Expected {
  std::vector<std::string> outputs;       // the design's outputs
  std::vector<std::vector<Value>> steps;  // steps[k][j]: outputs[j] after step k
};
Expected expected_outputs(const qls_cnf::Design& design, const Vectors& vectors, bool unknown_power_up = false);
// The same with the registers of `power_up` starting at its values (the
// chip's power-up: see chip_power_up), every other one at 0.
using PowerUp = std::map<std::int32_t, qls_cnf::Value>;
Expected expected_outputs(const qls_cnf::Design& design, const Vectors& vectors, const PowerUp& power_up);
// The comparisons above against outputs computed once.
Comparison compare_chip(const chip_model::Netlist& chip, const Expected& expected,
                        const std::map<std::string, int>& pins, const Vectors& vectors,
                        const std::multimap<std::string, int>& more_pins = {});
Comparison compare_snf(const std::string& snf_path, const Expected& expected, const Vectors& vectors);

// --- One design on one part -----------------------------------------------------------------------

// What a design came to.
enum class Result {
  Ok,             // compiled, and the chip and the timing netlist are the design
  Refused,        // refused as larger than the part
  BadRefusal,     // refused without showing the design larger than the part
  InternalError,  // an internal error, whatever the status
  Differs,        // a programming file's chip differs from the design
  SnfDiffers,     // the timing netlist differs from the design
  Broken,         // no netlist, an unreadable file, a status without an error
  Timeout,        // the compile did not end within its time limit
};
const char* result_name(Result r);
inline constexpr Result kResults[] = {Result::Ok,         Result::Refused, Result::BadRefusal,
                                      Result::InternalError, Result::Differs, Result::SnfDiffers,
                                      Result::Broken,        Result::Timeout};

struct Outcome {
  Result result = Result::Ok;
  std::string detail;  // the failure, or the refusal, in full
  int cells = -1;      // the logic cells the report gives, -1 when none
  std::string messages;  // a refusal's Error, Warning and Info lines in full, located ones with their place
  bool failed() const { return result != Result::Ok && result != Result::Refused; }
};

// Hooks for the planted-fault tests: an edit of each chip read back before
// it is compared (with the package pin of each design pin, upper case),
// and of the design's model.
struct Plant {
  std::function<void(chip_model::Netlist*, const std::map<std::string, int>& pins)> chip;
  std::function<void(qls_cnf::Design*)> design;
};

// Compiles <dir>/<project>.tdf for the part with the installed program
// (the assignment file is written here, with `assignments` appended) and
// checks the result over <dir>/<project>.vec.  A compile still running
// after `seconds` (0: no limit) is stopped: Timeout.
Outcome run(const Part& part, const std::string& dir, const std::string& project,
            const std::string& assignments = "", const Plant& plant = {}, int seconds = 0);

// --- A fit's own pins assigned back --------------------------------------------------------------

// The pin assignments of a CHIP section that put every design pin where
// the fit file `fit_text` places it ("name" : INPUT_PIN = 12;, the fit
// file's own lines; a name the fit places on several pins keeps its
// first).  With `shuffle` not 0, on a look-up-table part, whose I/O pins
// each take an input, an output or both, the design pins on I/O pins are
// dealt out again among those same pins in an order the seed gives; those
// on dedicated inputs stay.
std::string fitted_pin_assignments(const Part& part, const std::string& fit_text, std::uint32_t shuffle = 0);

// Compiles and checks as run() does; when that is Ok, compiles once more
// with the fit's pins assigned back (fitted_pin_assignments) beside
// `assignments` and gives that outcome: a design that fitted is to fit on
// the pins its fit gave, so a refusal is a BadRefusal, and a fit that
// moves an assigned pin Differs.  `first` (when given) receives the
// first compile's outcome.
Outcome run_with_pins_back(const Part& part, const std::string& dir, const std::string& project,
                           const std::string& assignments = "", std::uint32_t shuffle = 0, int seconds = 0,
                           Outcome* first = nullptr);

// Why a refusal is not in order ("" when it is): some error line gives a
// figure the design needs of the part's logic cells or pins, above the
// part's own figure, which the line also gives; or it gives the figures of
// peripheral lines or pins for global signals, the design's the larger.
// The distinct output enables of a design's tri-state buffers and
// open-drain outputs (constants left out) that the vectors and some
// pseudo-random steps show apart from each other (a signal and its
// complement are two; enables never shown apart count once): `least` among
// the enables the steps show both on and off, `most` with those they show
// always on or off too, which may be constants the compile finds.  After
// the vectors come `extra_steps` steps, then `restarts` short runs from
// power-up.  Every run starts its registers as `power_up` gives (the
// chip's power-up: see chip_power_up), the others at 0.
// `logic` counts the enables apart as logic, with every register's and
// latch's output a free input (`most` at least, up to the sampling):
// enables apart only in states the registers never reach count apart.
struct EnableCount {
  int least = 0;
  int most = 0;
  int logic = 0;
};
constexpr int kEnableSteps = 256, kLogicEnableSamples = 256;
EnableCount enables_apart(const qls_cnf::Design& design, const Vectors& vectors, int extra_steps = kEnableSteps,
                          int restarts = 0, const PowerUp& power_up = {});
// The registers of the design whose chip powers them up otherwise than at
// 0, from the equations of the compile report: a register that NOT-gate
// push-back inverted in every cell (<register>[~copy]~NOT) holds the
// complement of the design's value and the chip's cells power up at 0, so
// the design's register is 1 from power-up.  One inverted in some cells
// and not in others, and an inverted cell that names no register of the
// design, leave the design's 0.  `unnamed`, when given, receives the
// inverted register cells that name no register of the design (whose
// register the chip powers up high, the report does not say which), and
// `cell_less` the registers of the design that no register cell of the
// report names (synthesis merged them into another register, which may be
// one push-back inverted, or removed them).
PowerUp chip_power_up(const qls_cnf::Design& design, const std::string& report,
                      std::vector<std::string>* unnamed = nullptr,
                      std::vector<std::int32_t>* cell_less = nullptr);
// On a part whose enables come from global pins alone (`enable_pins` not
// -1), a shortage of pins for global signals is in order only when the
// design may have more distinct enables (`enables.most`) than the part has
// such pins, and the line gives the part's figure and at least
// `enables.least` for the design's (enables may also differ in states the
// steps do not reach).
// On such a part a design's enables that are not pins of its own leave the
// chip by an output pin and come back by a global output-enable pin, so
// a shortage of all the pins is in order only up to the design's own pins
// (`design_pins`, 0 where not known) and two for each enable pin: a figure
// beyond counts pins for enables the part cannot bring back, and those
// enables are the shortage.
// On a Basalt part a shortage of column lines "it can use" is in order
// only where those lines are at most `usable_lines` (see
// basalt_usable_column_lines; 0 where not known).
// A register refused for a clear and a preset beside each other is in
// order only where the part's macrocells offer fewer asynchronous inputs
// than two and the design has such a register whose two act apart
// (`controls_apart`, see registers_with_controls_apart).
std::string refusal_fault(const std::string& output, const Resources& r, EnableCount enables = {},
                          int design_pins = 0, int usable_lines = 0, int controls_apart = 0);
// The design's distinct output enables beside the part's pins for them, as
// a line for a bad refusal's detail, where an error of the compile's
// output names output enables on a part with such pins; "" otherwise (a
// refusal for the routing, say, where the figures say nothing).
std::string refusal_enable_note(const std::string& output, const Resources& r, EnableCount enables);
// The registers of the design whose clear and preset act apart: each is
// active while the other is not at some step of the vectors and of
// pseudo-random steps after them, or as logic with every register's output
// a free input (a register whose preset acts only with its clear, or
// never, needs one asynchronous input).
int registers_with_controls_apart(const qls_cnf::Design& design, const Vectors& vectors,
                                  const PowerUp& power_up = {});
// The design's own pins: its inputs, outputs and bidirectional pins.
int design_pins(const qls_cnf::Design& design);
// The logic cells a compile report lists that the fitter inserted for its
// routing (named <node>~fit~<slot>), each counted once.
int fitter_inserted_cells(const std::string& report);
// The logic cells a Basalt part needs beyond the design's own (0 on other
// parts): for output enables driven straight from input pins in their true
// polarity (an open-drain output of a pin's complement among them), one for each
// such pin beyond the part's global output-enable pins, and one for each
// such pin that also clocks or clears registers straight (it takes that
// kind's dedicated pin, not the output-enable pin); and one for each
// bidirectional pin whose read-back the compile report shows relayed to
// more readers than a row holds beside the pin's driver; and one for each
// chain of other read-backs that share cells (a reader of one pin drives
// another), read off the report's equations, whose drivers and readers
// are more than a row holds.
// With vectors, an enable written as logic that equals an input pin at every
// step they and the random steps after them show counts as that pin.
int basalt_relays_needed(const Part& part, const qls_cnf::Design& design, const std::string& report,
                         const Vectors* vectors = nullptr, const PowerUp& power_up = {});

// --- A Basalt part's output-enable lines ----------------------------------------------------------

// A column line on which macrocells that feed an output-enable line sit:
// the macrocells that share the line, those of them that feed an enable
// line (over their row line), and whether a column pin meets the line.
struct EnableLine {
  int positions = 0, enable_positions = 0;
  bool pin = false;
};
// Those lines of a part, read from its routing architecture file.
std::vector<EnableLine> basalt_enable_lines(const maf_route::Routing& routing);
// The fewest of those lines that `drivers` cells on distinct enable
// macrocells leave with no signal, where no cell reads the drivers: a line
// no pin meets with a driver at every position.
int enable_lines_lost(const std::vector<EnableLine>& lines, int drivers);
// The column lines a design's signals can use on a Basalt part (0 on other
// parts): the part's, less those that its output enables from logic cells
// leave with no signal in every placement.  Those enables are the
// design's distinct enables (shown apart by the vectors and pseudo-random
// steps, from each other and from every input pin) that no node reads but
// as an enable, and the relays of enable pins where every enable pin feeds
// enables alone.
int basalt_usable_column_lines(const Part& part, const qls_cnf::Design& design, const Vectors& vectors,
                               const PowerUp& power_up = {});

}  // namespace random_check
