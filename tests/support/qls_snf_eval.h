// A zero-delay evaluator of simulator netlists (SNF files) for the tests:
// the devices of the netlist (gates, buffers, wired-AND, tri-state
// buffers, flip-flops and latches, memories) are evaluated without delays,
// registers take their inputs on rising clock edges, memories start with
// the contents of the netlist's memory table, and a combinational loop (a
// latch built from logic) holds the value it settled to, 0 at first.  A netlist is compared
// cycle by cycle with the compiler-netlist model (qls_cnf_eval.h) of the
// design it was made from.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qls_cnf_eval.h"

namespace qls_snf {

using qls_cnf::Value;
using qls_cnf::V0;
using qls_cnf::V1;
using qls_cnf::VX;
using qls_cnf::VZ;

struct Node {
  std::uint8_t type = 0;
  std::uint8_t attribute = 0;
  std::uint32_t device = 0;
  std::vector<std::string> names;  // in the node's order, the first first
};

struct Device {
  std::uint32_t type = 0;
  std::vector<std::uint32_t> pins;
  std::vector<std::uint32_t> delays;
  std::vector<Value> memory;  // a memory device's words of its slice
  std::uint8_t lut = 0;       // a LUT3's truth table (tag 16)
  // A decision-diagram device's records (tag 15): input, low, high, unknown.
  std::vector<std::array<std::uint16_t, 4>> diagram;
};

class Netlist {
 public:
  // Loads the netlist file; false with the reason when it cannot be read.
  bool load(const std::string& path, std::string* error);

  const std::vector<Node>& nodes() const { return nodes_; }
  const std::vector<Device>& devices() const { return devices_; }
  int type() const { return type_; }
  // The node of a full name (case ignored), 0 when none.
  std::uint32_t node(const std::string& name) const;
  // Names (upper case) of the input pins, of the output and bidirectional
  // pin nodes.
  std::vector<std::string> inputs() const;
  std::vector<std::string> outputs() const;
  bool is_input_pin(std::uint32_t node) const;
  bool is_output_pin(std::uint32_t node) const;
  // The devices of a type.
  std::vector<std::uint32_t> devices_of(std::uint32_t type) const;
  std::string version;  // text of the version tag

 private:
  std::vector<Node> nodes_;
  std::vector<Device> devices_;
  std::map<std::string, std::uint32_t> by_name_;
  int type_ = 0;
};

class Simulator {
 public:
  explicit Simulator(const Netlist& netlist);
  // Drives every input pin node of that name (an unset input is unknown).
  void set(const std::string& name, Value value);
  // Holds a node at a level: a register's output takes it as its state,
  // any other node is driven (tests of the combinational logic).
  void force(std::uint32_t node, Value value);
  // Settles the logic, clocks the registers whose clock rose (not at the
  // first step, whose clears and presets may set a clock to 1 from power-up),
  // settles again; clears and presets then act until nothing changes.  A
  // race (a control that another register's change ended as the register
  // took it, a clock that changed and changed back) leaves the register
  // unknown, unless races_unknown(false): then the race goes as the rounds
  // happen to order it.
  void step();
  void races_unknown(bool on) { races_unknown_ = on; }
  // The value an output pin shows (unknown for a name that is none).
  Value output(const std::string& name);
  Value value(std::uint32_t node);

 private:
  Value eval_device(std::uint32_t device);
  Value pin(const Device& d, std::size_t k, Value unconnected);
  long address(const Device& d);
  bool settle_round();
  void settle();
  // A register's value under its clear and preset, `q` where neither acts.
  Value asynchronous_value(const Device& d, Value q);
  // Clears and presets that the edges brought into action act at once;
  // a race leaves the register unknown.
  // A latch's enable and value at each settling of a step, before the edge first.
  struct LatchTrace {
    std::vector<Value> enable, value;
  };
  void act_asynchronously(std::map<std::uint32_t, LatchTrace> latches);
  void trace_latches(std::map<std::uint32_t, LatchTrace>* latches);
  std::vector<std::uint32_t> pulsed(const std::map<std::uint32_t, LatchTrace>& latches);
  bool controlled(const Device& d);
  Value clocked(const Device& d, Value q);
  Value taken(std::uint32_t id, Value q);
  std::vector<std::uint32_t> raced(const std::map<std::uint32_t, Value>& next,
                                   const std::map<std::uint32_t, Value>& was);

  const Netlist& netlist_;
  std::vector<Device> devices_;  // own copy: memories change
  std::map<std::uint32_t, Value> drive_;
  std::map<std::uint32_t, Value> state_;
  std::map<std::uint32_t, Value> latch_held_;  // latches at the start of the settling
  std::map<std::uint32_t, Value> last_clock_;
  std::set<std::uint32_t> glitched_;  // registers whose clock changed and changed back within the last step
  bool started_ = false;  // a step has been taken
  bool races_unknown_ = true;  // a race leaves the register unknown
  std::map<std::uint32_t, Value> memo_;
  std::set<std::uint32_t> busy_;
  std::map<std::uint32_t, Value> held_;  // nodes' values at the last settling (0 before)
  std::set<std::uint32_t> looped_;       // nodes found on a combinational loop
  bool loops_known_ = false;             // every node has been read once
};

// Options of a comparison.
struct CompareOptions {
  int steps = 400;
  unsigned seed = 1;
  // Names (upper case) of inputs left undriven (high impedance) in both.
  std::set<std::string> undriven;
  // The design's registers start unknown (a netlist whose registers built
  // inverted power up high).
  bool unknown_power_up = false;
};

// Runs the netlist and the design on the same pseudo-random inputs (every
// input pin of either; bidirectional pins undriven); "" when every output
// pin of the design shows the same level in both at every step (high
// impedance and unknown count as one; where the design's value is unknown,
// any level), else the first difference.
std::string compare(const Netlist& netlist, const qls_cnf::Design& design, const CompareOptions& options = {});
// The same for two netlists (a linked one and a flattened one).
std::string compare(const Netlist& a, const Netlist& b, const CompareOptions& options = {});

}  // namespace qls_snf
