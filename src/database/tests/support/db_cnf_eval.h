// The meaning of a compiler netlist, for the tests of the extractors that
// write them: a netlist file is read back with the compiler database's own
// reader, its records are copied into a model, and a cycle simulator runs
// the model: pins, gates, buffers, tri-state drivers and buses, registers,
// latches, state machines, and the library modules LPM_ADD_SUB and
// LPM_COMPARE.  Instances of other designs and memories are not simulated;
// their outputs read as unknown.
//
// Signals take four values: 0, 1, unknown (X) and not driven (Z).  Inputs
// read X until they are set; registers start at 0, state machines in their
// reset state.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace db_cnf_eval {

enum Value : int { V0 = 0, V1 = 1, VX = 2, VZ = 3 };

// One record of a netlist, as the model keeps it.
struct Record {
  std::int32_t type = 0;
  std::string name;                   // its symbol, instance or port name
  std::vector<std::int32_t> sources;  // source slots; a TRI_BUS's drivers
  std::int32_t machine = 0;           // states, state bits, state references
  std::int32_t tran_eq = 0;           // states: the condition of entering it
  std::int32_t reset_state = 0;       // machines
  std::int32_t net_id = 0;            // sub-nets and their ports: the instance
  std::string net_name;               // sub-nets: the design instantiated
  std::vector<std::int32_t> list;     // groups, state values, machine bits, memory slices
};

class Netlist {
 public:
  // Reads a netlist file with the compiler database (which it starts and
  // ends) and models its records; ok() tells whether that worked.
  explicit Netlist(const std::string& path);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::map<std::int32_t, Record>& records() const { return records_; }
  const Record* record(std::int32_t id) const;
  // The ids of the records of a type, in file order.
  std::vector<std::int32_t> of_type(std::int32_t type) const;
  // The record of a pin, or else of any record, by name (case ignored);
  // with a type, the record of that type; 0 when none.
  std::int32_t find(const std::string& name, std::int32_t type = 0) const;
  // The port records of an instance (SUB_NET id), in file order.
  std::vector<std::int32_t> ports_of(std::int32_t sub_net) const;

 private:
  std::map<std::int32_t, Record> records_;
  std::string error_;
};

class Simulator {
 public:
  explicit Simulator(const Netlist& netlist);

  // Drives an input (or bidirectional) pin.
  void set(const std::string& pin, bool value);
  // Drives the pins name0, name1, ... (least significant first) with the bits
  // of value; digits pads the index with zeros as array elements are named.
  void set_bus(const std::string& name, int width, std::uint64_t value, int digits = 1);
  // Settles the logic; clocks every register and machine whose clock rose
  // since the last step; settles again.
  void step();
  // A clock pulse on a pin: low, step, high, step.
  void pulse(const std::string& clock);

  // The value of a pin, of a record (negative: complemented).
  Value get(const std::string& pin);
  Value value(std::int32_t id);
  // The bits of name0, name1, ...; -1 when one of them is not 0 or 1.
  std::int64_t get_bus(const std::string& name, int width, int digits = 1);
  // The name of a machine's present state ("" when unknown).
  std::string state_of(const std::string& machine);

  // What the simulator met that it cannot model (loops, missing records).
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  Value eval(std::int32_t id);
  Value compute(std::int32_t id, const Record& r);
  Value slot(const Record& r, int k, Value open);
  Value gate(const Record& r);
  Value stored(std::int32_t id, const Record& r);
  Value tri_bus(const Record& r);
  Value module_output(std::int32_t id, const Record& r);
  std::int32_t next_state(std::int32_t machine, const Record& r);
  Value next_register(std::int32_t id, const Record& r);
  void fail(const std::string& text);

  const Netlist& netlist_;
  std::map<std::int32_t, Value> inputs_;
  std::map<std::int32_t, Value> registers_;    // registers and latches: their stored value
  std::map<std::int32_t, std::int32_t> machines_;  // machine: present state
  std::map<std::int32_t, Value> last_clock_;
  std::map<std::int32_t, Value> memo_;
  std::map<std::int32_t, bool> busy_;
  std::vector<std::string> errors_;
};

}  // namespace db_cnf_eval
