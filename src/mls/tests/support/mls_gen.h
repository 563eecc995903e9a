// Generated circuits for the multi-level synthesis tests and benchmarks:
// each writes its records through the database API and the same circuit
// as BLIF text, so that another tool can read exactly what the compiler
// database holds.  Signals are record ids, negative for the complement,
// as database sources are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mls_gen {

using Signal = std::int32_t;

// Gives a record a symbol table holding the text; the text's offset.
std::uint32_t add_string(std::int32_t id, const std::string& text);
// Gives a record a name (a symbol table of its own).
void set_name(std::int32_t id, const std::string& name);
std::int32_t make_named_pin(std::int32_t type, std::int32_t source, const std::string& name);
std::int32_t make_record(int type, const std::vector<std::int32_t>& sources);

class Circuit {
 public:
  enum class Op { kAnd, kOr, kXor };

  Signal input(const std::string& name);
  Signal gate(Op op, Signal a, Signal b);
  // A DFFE: data, clock, and optional active-low clear and preset and
  // clock enable (0 for none).
  Signal reg(Signal d, Signal clk, Signal clrn = 0, Signal prn = 0, Signal ena = 0);
  // Sets a register's data (a register may read gates made after it).
  void set_data(Signal reg, Signal d);
  void output(Signal s, const std::string& name);

  Signal and2(Signal a, Signal b) { return gate(Op::kAnd, a, b); }
  Signal or2(Signal a, Signal b) { return gate(Op::kOr, a, b); }
  Signal xor2(Signal a, Signal b) { return gate(Op::kXor, a, b); }
  Signal mux(Signal s, Signal one, Signal zero) { return or2(and2(s, one), and2(-s, zero)); }

  // Two-input gates made (a gate with n inputs counts n - 1).
  int gates() const { return gates_; }
  int registers() const { return static_cast<int>(registers_.size()); }
  // The circuit as a BLIF model.  A register is a latch on the clock,
  // its enable, clear and preset folded into its next-state function.
  std::string blif(const std::string& model) const;
  // The circuit as a text design (SUBDESIGN top): a gate is a NODE, a
  // register a DFFE with the controls it has, the constants VCC and GND.
  std::string tdf() const;

 private:
  struct Gate {
    Op op;
    Signal a, b, out;
  };
  struct Register {
    Signal d, clk, clrn, prn, ena, q;
  };
  std::string name_of(Signal s) const;

  std::vector<std::pair<Signal, std::string>> inputs_, outputs_;
  std::vector<Gate> gate_list_;
  std::vector<Register> registers_;
  int gates_ = 0;
};

// A bits-wide ALU: op 00 adds (ripple carry, carry out), 01 ANDs, 10 ORs,
// 11 XORs a and b.
Circuit alu(int bits);
// An n-by-n array multiplier: partial products summed row by row by
// ripple-carry adders.
Circuit multiplier(int n);
// A bits-wide binary counter with a count enable and an asynchronous clear.
Circuit counter(int bits);
// A ring of `states` registers passing one active bit on `go`, back to
// the first on `back`.
Circuit one_hot(int states);
// Registers using clear, preset, a clear and preset made of a load and its
// data (an asynchronous load), and a clock enable.
Circuit register_controls();
// Seeded random two-input gates over the inputs and the gates made before;
// the last `outputs` gates drive the outputs.
Circuit random_gates(std::uint64_t seed, int gates, int inputs, int outputs);
// A seeded random function: the OR of `products` distinct products of 7 to
// 10 of the inputs' literals, on an output and into a register.
Circuit random_function(std::uint64_t seed, int inputs, int products);
// A bits-wide up/down counter (up when `up`) with a synchronous load of d.
Circuit updown_counter(int bits);
// A bits-wide ripple adder with a carry out, and the equal and less-than
// compares of its operands.
Circuit adder_compare(int bits);
// A bits-wide ripple adder with a carry out.
Circuit adder(int bits);
// The equal and less-than compares of two bits-wide operands, each a
// ripple chain from the lowest bit.
Circuit comparator(int bits);
// The XOR of `inputs` inputs.
Circuit parity(int inputs);
// Seeded random two-input gates over the inputs and `registers` registers'
// outputs, half the picks among the last 32 signals; the last gates feed
// the registers and eight outputs.
Circuit random_registered(std::uint64_t seed, int gates, int inputs, int registers);

}  // namespace mls_gen
