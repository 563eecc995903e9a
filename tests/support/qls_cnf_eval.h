// The logic of compiler netlists for the tests: a netlist read from a CNF
// file (or a run of records built in the compiler database) becomes a
// model of its pins, gates, buffers, tri-state drivers, registers, latches,
// state machines, source equations and the library modules LPM_ADD_SUB and
// LPM_COMPARE, which a cycle simulator runs.  Two designs mean the same
// logic when their output pins agree on the same input sequences.
//
// The model is copied out of the database, so several designs can be
// compared after the database has moved on.  Instances of other designs
// are not flattened: a design that holds them cannot be simulated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qls_cnf {

// A signal value: 0, 1, high impedance or unknown.
enum Value : int { V0 = 0, V1 = 1, VZ = 2, VX = 3 };

// One record of a netlist, as the model keeps it.
struct Node {
  std::int32_t type = 0;
  std::string name;                   // pins, named primitives, machines, states, module ports
  std::string instance;               // a primitive's instance name (a register "r : DFF;")
  std::vector<std::int32_t> sources;  // source slots, or an equation's tokens
  std::int32_t machine = 0;           // a state's machine
  std::int32_t tran_eq = 0;           // a state's condition of being entered
  std::int32_t reset_state = 0;       // a machine's first state
  // A machine's state bits, and a state's encoding (the value of each bit,
  // in the same order); empty when the machine leaves the coding to synthesis.
  std::vector<std::int32_t> bits;
  std::int32_t net_id = 0;            // a library module and its ports: the module's own id
  std::string net_name;               // a library module: LPM_ADD_SUB or LPM_COMPARE
  // A memory (RAM) and its slices (RAM_SEGMENT): the memory's option bits,
  // a slice's memory, block of addresses, address width and data bit.
  std::uint32_t ram_bits = 0;
  std::int32_t parent = 0, first = 0, last = 0, address_width = 0, bit = 0;
  // A memory: its initialization file's name ("" for none), words and width.
  std::string file;
  std::int32_t words = 0, data_width = 0;
};

class Design {
 public:
  // Reads a netlist file into the current compiler database (the caller
  // has called db_begin) and models its records; false with a reason when
  // the file cannot be read or holds what the model cannot run.  A memory
  // that names an initialization file (.mif) beside the netlist starts with
  // its words; a file that is named but cannot be read is a reason.
  bool read_cnf(const std::string& path, std::string* error);
  // Models the records first..last of the current database (a design a
  // test built record by record); its SYMBOLS record names the pins.
  bool from_database(std::int32_t first, std::int32_t last, std::string* error);

  const std::map<std::int32_t, Node>& nodes() const { return nodes_; }
  // Pin names (upper case): inputs are INPUT and BIDIR pins, outputs OUTPUT
  // and BIDIR pins.
  std::vector<std::string> inputs() const;
  std::vector<std::string> outputs() const;
  // The record of a pin by name (case ignored), 0 when none.
  std::int32_t pin(const std::string& name) const;

  // Pins tied together outside the device (a connected-pins assignment):
  // they are one net, a wired-AND of the sources of its output and
  // bidirectional pins and of the drives of its bidirectional pins, or of
  // the drives of its input pins when it has no other.
  void join(const std::vector<std::string>& pins);
  const std::vector<std::vector<std::int32_t>>& joins() const { return joins_; }
  // The initial words of the index-th memory (in record order), bit b of
  // a word its data bit b; a memory without words starts at 0.
  void set_ram_contents(std::size_t index, const std::vector<std::uint64_t>& words);
  const std::map<std::int32_t, std::vector<std::uint64_t>>& ram_contents() const { return contents_; }

 private:
  std::map<std::int32_t, Node> nodes_;
  std::vector<std::vector<std::int32_t>> joins_;
  std::map<std::int32_t, std::vector<std::uint64_t>> contents_;
};

class Simulator {
 public:
  explicit Simulator(const Design& design);
  // Drives an input or bidirectional pin from outside.
  void set(const std::string& pin, Value value);
  // Every register and latch starts unknown rather than at 0 (for a chip
  // whose registers may power up high: NOT-gate push-back).
  void power_up_unknown();
  // A register or latch starts at `value` rather than at 0 (a register the
  // chip holds inverted powers up high); false for a record that is none.
  bool power_up(std::int32_t id, Value value);
  // Settles the logic, clocks the registers whose clock rose since the last
  // step (a clock already 1 at the first step has not risen, nor one that
  // the first step's clears and presets set to 1), and settles again.  A
  // register cleared and preset at once is unknown (which wins is the
  // part's, and synthesis may exchange them).
  // Clears and presets then act until nothing changes.  A race (a control
  // that another register's change ended as the register took it, a clock
  // that changed and changed back) leaves the register unknown, unless
  // races_unknown(false): then the race goes as the rounds happen to order it.
  void step();
  void races_unknown(bool on) { races_unknown_ = on; }
  // The value an output or bidirectional pin shows.
  Value output(const std::string& pin);
  // The value of a record's output (negative ids complemented).
  Value value(std::int32_t id);
  // The name of the state a machine is in ("" when none is known).
  std::string state_of(const std::string& machine);

 private:
  Value eval(std::int32_t id);
  Value eval_node(std::int32_t id, const Node& n);
  Value source(const Node& n, std::size_t slot, Value fallback);
  Value tokens(const Node& n);
  Value module_output(const Node& port);
  std::int32_t present_state(std::int32_t machine);
  Value state_bit(std::int32_t id, const Node& n);
  std::int32_t next_state(std::int32_t machine, const Node& n);
  void settle();
  void first_clock_levels();
  // The states registers and machines take at this step's clock edges,
  // all from the values before the edge.
  std::map<std::int32_t, Value> clock_registers();
  // What a register of a type takes at a clock edge from its data inputs
  // and value, any of them unknown.
  static Value clocked_value(std::int32_t type, Value a, Value b, Value q);
  // A register's value under its clear and preset, `q` where neither acts.
  Value asynchronous_value(const Node& n, Value q);
  // Clears and presets that the edges brought into action act at once;
  // a race leaves the register unknown, and a pulse through a latch the
  // latch.
  // A latch's enable and value at each settling of a step, before the edge first.
  struct LatchTrace {
    std::vector<Value> enable, value;
  };
  void act_asynchronously(std::map<std::int32_t, LatchTrace> latches);
  void trace_latches(std::map<std::int32_t, LatchTrace>* latches);
  std::vector<std::int32_t> pulsed(const std::map<std::int32_t, LatchTrace>& latches);
  bool controlled(const Node& n);
  std::vector<std::int32_t> raced(const std::map<std::int32_t, Value>& next, const std::map<std::int32_t, Value>& was);
  std::map<std::int32_t, std::int32_t> clock_machines();
  // Pins tied together: the join group of a pin (-1 for none) and its net.
  int join_of(std::int32_t pin) const;
  Value net(int group);
  // Memories: a slice's registered inputs, its output, writing and clocking.
  struct Slice {
    std::vector<Value> words;
    Value d = V0, we = V0, be = V0, q = V0;
    std::vector<Value> address;
    Value last_in = VZ, last_out = VZ;  // Z before the first step: a clock already 1 has not risen
  };
  Slice& slice(std::int32_t id, const Node& n);
  long slice_address(std::int32_t id, const Node& n);
  Value slice_read(std::int32_t id, const Node& n);
  bool write_slices();
  void clock_slices();

  const Design& design_;
  std::map<std::string, Value> inputs_;
  std::map<std::int32_t, Value> state_;      // registers and latches
  std::map<std::int32_t, std::int32_t> machines_;  // each machine's present state
  std::map<std::int32_t, Value> last_clock_;
  std::set<std::int32_t> glitched_;  // registers whose clock changed and changed back within the last step
  bool started_ = false;  // a step has been taken
  bool races_unknown_ = true;  // a race leaves the register unknown
  // The values settled since the memo was last cleared, by record id: a
  // value counts when its stamp is the memo's present one, so clearing is a
  // new stamp (the memo is cleared for every pin read).
  void clear_memo();
  std::vector<const Node*> node_at_;  // the design's nodes by record id
  std::vector<std::uint32_t> memo_stamp_;
  std::vector<Value> memo_value_;
  std::uint32_t memo_now_ = 1;
  std::vector<char> busy_;
  std::map<std::int32_t, Slice> slices_;
};

// Runs both designs on the same pseudo-random input sequence of `steps`
// steps (every input pin of either design); "" when every output pin of
// either design agrees at every step, else the first difference.
std::string compare(const Design& a, const Design& b, int steps = 400, unsigned seed = 1);

// Runs both designs through every combination of values of their input pins,
// one combination a step in counting order: for designs without registers,
// a check over the whole truth table.  "" when every output pin agrees at
// every step, else the first difference (or why the inputs are too many).
constexpr std::size_t kMaxExhaustiveInputs = 16;
std::string compare_exhaustive(const Design& a, const Design& b);

}  // namespace qls_cnf
