// Random designs for the sweeps over parts: from a seed, a size and a
// family of features, an OHDL design (SUBDESIGN of any name) and its vector
// file, and nothing else.  What the design must do is its own netlist model
// (qls_cnf_eval.h, from the netlist the text design compiler writes), never
// the result of another compile.
//
// The design is a list of signals built in order, each gate reading mostly
// the few signals built just before it (the locality of real logic), now and
// then an input pin, a register or any earlier signal:
// - gates of one to four inputs: AND, OR, XOR, NAND, NOR, XNOR, NOT;
// - XOR trees (parity of five to nine signals);
// - arithmetic on small buses (sums and differences of two to four bits,
//   the carry out kept) and comparisons (==, !=, <, >, <=, >=);
// - registers of every primitive (DFF, DFFE, TFF, TFFE, JKFF, SRFF) and
//   latches, clocked from a clock pin or from logic, with clears, presets
//   and clock enables from pins or from logic; any gate may read any
//   register, so registers feed back;
// - output pins driven by logic, tri-state outputs (the enable from a pin
//   or from logic), open-drain outputs, and bidirectional pins, driven
//   under an enable and read back by the logic built after them.
// Signals nothing reads are gathered into the outputs, so that synthesis
// keeps the logic the size counts.
//
// Pins: data inputs i<k>, clocks clk<k>, active-low clears clrn<k> and
// presets prn<k>, clock enables en<k>, output enables oe<k>; outputs o<k>,
// tri-state outputs t<k>, open-drain outputs od<k>, bidirectional io<k>.
// The vector file drives the clocks with a rising edge in the middle of
// each 1,000 ns vector and every other input at the start of a vector:
// clears held active in the first vector and presets in the second, then
// each active one vector in sixteen (a preset never with a clear), the rest
// random; a bidirectional pin is undriven while its enable pin is 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace random_design {

// What a design may hold.
enum Feature : std::uint32_t {
  kGates = 1u << 0,        // AND, OR, XOR, NAND, NOR, XNOR, NOT of one to four inputs
  kXorTrees = 1u << 1,     // parity of five to nine signals
  kArithmetic = 1u << 2,   // sums and differences on two- to four-bit buses
  kComparisons = 1u << 3,  // ==, !=, <, >, <=, >= on two- to four-bit buses
  kDff = 1u << 4,
  kDffe = 1u << 5,
  kTff = 1u << 6,
  kTffe = 1u << 7,
  kJkff = 1u << 8,
  kSrff = 1u << 9,
  kLatch = 1u << 10,
  kClears = 1u << 11,         // register clears, from a pin or from logic
  kPresets = 1u << 12,        // register presets, from a pin or from logic
  kLogicClocks = 1u << 13,    // registers clocked from logic rather than a clock pin
  kLogicControls = 1u << 14,  // clears, presets and enables from logic (else from pins only)
  kTristate = 1u << 15,       // tri-state outputs
  kOpenDrain = 1u << 16,      // open-drain outputs
  kBidir = 1u << 17,          // bidirectional pins
};

inline constexpr std::uint32_t kCombinational = kGates | kXorTrees | kArithmetic | kComparisons;
inline constexpr std::uint32_t kFlipFlops = kDff | kDffe | kTff | kTffe | kJkff | kSrff;
inline constexpr std::uint32_t kRegisterControls = kClears | kPresets | kLogicClocks | kLogicControls;
inline constexpr std::uint32_t kPins = kTristate | kOpenDrain | kBidir;
inline constexpr std::uint32_t kEverything = kCombinational | kFlipFlops | kLatch | kRegisterControls | kPins;

// A named set of features.
struct Family {
  const char* name;
  std::uint32_t features;
};

// The families the sweeps use; each keeps out what a known fault of some
// parts touches, so that the faults of one feature do not hide the rest.
inline constexpr Family kLogicFamily{"logic", kCombinational | kTristate | kBidir};
inline constexpr Family kRegisterFamily{"registers", kCombinational | kFlipFlops | kRegisterControls | kTristate | kBidir};
inline constexpr Family kLatchFamily{"latch", kCombinational | kDff | kLatch | kClears};
inline constexpr Family kOpenDrainFamily{"open-drain", kCombinational | kDff | kOpenDrain};
inline constexpr Family kEverythingFamily{"everything", kEverything};
// Families of one kind of logic, for sweeps that weigh it more than the
// mixed families do: parities and sums only (no small gates between them);
// wide-input functions (comparisons of buses and parities) into registers;
// counting logic, sums fed back through D and T flip-flops with clears.
inline constexpr Family kXorHeavyFamily{"xor-heavy", kXorTrees | kArithmetic | kDff};
inline constexpr Family kWideFamily{"wide", kXorTrees | kComparisons | kDff | kDffe};
inline constexpr Family kCounterFamily{"counters", kArithmetic | kDff | kTff | kTffe | kClears};
inline constexpr Family kFamilies[] = {kLogicFamily,      kRegisterFamily,  kLatchFamily, kOpenDrainFamily,
                                       kEverythingFamily, kXorHeavyFamily, kWideFamily,  kCounterFamily};

// The family of a name, null when none.
const Family* family_named(const std::string& name);
// The names of the features of a set, separated by spaces, and the set
// of such names (unknown names are left out).
std::string feature_names(std::uint32_t features);
std::uint32_t features_named(const std::string& names);

struct Options {
  std::uint32_t seed = 1;
  Family family = kEverythingFamily;
  // The size: logic cells the design should take (as the cells per unit
  // below count them), and at most this many pins in all.
  int cells = 16;
  int pins = 24;
  // Logic cells a unit of the design takes on the target part (measured):
  // a gate, a register, an XOR tree, an adder bit, a comparison bit.
  double cells_per_gate = 0.6;
  double cells_per_register = 1.0;
  double cells_per_xor_tree = 1.5;
  double cells_per_adder_bit = 1.5;
  double cells_per_compare_bit = 0.7;
  // Vectors (1,000 ns each) in the vector file.
  int vectors = 200;
};

struct Design {
  std::string name;     // the SUBDESIGN's name, also the file names' base
  std::string text;     // the design (.tdf)
  std::string vectors;  // its vector file (.vec)
  std::uint32_t features = 0;  // what it holds of the family's features
  int estimated_cells = 0;
  int pins = 0;
  std::vector<std::string> clocks;  // clock input names (lower case)
  std::vector<std::string> resets;  // active-low clear and preset pins
};

// The design of a seed.  The same options give the same design.
Design generate(const Options& options, const std::string& name = "top");

// Writes <dir>/<name>.tdf and <dir>/<name>.vec; false when a file cannot
// be written.
bool write(const Design& design, const std::string& dir);

}  // namespace random_design
