// State machines of the functional netlist.  Each machine becomes a register
// per state bit with its next-state logic and, per state, an AND gate that
// decodes the state from the bits.  When the user's bits and state values
// tell every state apart, the machine is decoded from the user's bits;
// otherwise the extractor adds bits of its own that number the states in
// binary, the reset state 0.  Each machine is also a group of the netlist
// (its bits, highest first) with one named state per machine state.

#include <algorithm>

#include "cmpw/cmp.h"
#include "fsn/fsn_internal.h"

namespace {

// Turns the machine and state records into registers, decoding gates and group entries.
// fsn_generate_state_machines sizes the shared tables, loads the ordinary groups, then has
// fsn_process_machine handle the machines one by one. For a machine, the gates are created first,
// then the bit registers, then the gates are wired to the bits, and last the group and its states
// are entered. A state's position in its machine's list matters throughout: position 0 decides the
// reset levels, and with added bits the position is the state's number.
constexpr int kClockSlot = 2, kResetSlot = 3, kEnableSlot = 5;
constexpr int kMachineGroupLine = 1105;

const db_machine* machine_of(const fsn_machine_entry& e) { return db_rec<db_machine>(e.machine); }

// The user's state bits (STATE_BIT ids) of a machine.
std::vector<std::int32_t> user_bits(const fsn_machine_entry& e) { return fsn_list_of(e.bits); }

std::int32_t state_value_id(std::int32_t state) { return db_rec<db_state>(state)->state_value; }

// Value position i of a state is high (positions past its list are low).
bool value_high(std::int32_t state, int i) {
  // Only the value 1 counts as high; other values read as low, like a missing position. With the
  // list 1, 0, position 0 is high and positions 1 and 2 are low.
  const std::vector<std::int32_t> v = fsn_list_of(state_value_id(state));
  return i < static_cast<int>(v.size()) && v[static_cast<std::size_t>(i)] == 1;
}

std::string default_name(std::int32_t id) {
  char path[FSN_PATH_SIZE] = "";
  db_get_default_hpath_of_node(path, id);
  return path;
}

std::string primitive_name(std::int32_t id) {
  char path[FSN_PATH_SIZE] = "";
  db_get_hpath_of_primitive(path, id);
  return path;
}

struct MachineInputs {
  std::uint32_t clock = 0, reset = 0, enable = 0;
};

// The traced clock, reset and enable of a machine; false after I/67/19.
bool trace_machine_inputs(const fsn_machine_entry& e, const char* function, MachineInputs* in) {
  const db_machine* m = machine_of(e);
  in->clock = fsn_trace_source(m->source[kClockSlot]);
  in->reset = fsn_trace_source(machine_of(e)->source[kResetSlot]);
  in->enable = fsn_trace_source(machine_of(e)->source[kEnableSlot]);
  // Node 0 means that the trace found no source. All three inputs are needed, so one missing input
  // fails the machine.
  if (in->clock != 0 && in->reset != 0 && in->enable != 0) return true;
  fsn_internal_error(FSN_I_NO_SOURCE_NODE, e.machine, function);
  return false;
}

// The traced transition signals of the states the predicate picks, in
// list order; false after I/67/19.
template <class Pick>
bool traced_transitions(const fsn_machine_entry& e, const char* function, Pick pick, std::vector<std::uint32_t>* out) {
  for (std::size_t k = 0; k < e.states.size(); ++k) {
    // The predicate gets the position in e.states, not the record id, which lets the callers test
    // either the state's value or its number. Nodes are appended to out, so callers pass an empty
    // list.
    if (!pick(k)) continue;
    const std::uint32_t node = fsn_trace_source(db_rec<db_state>(e.states[k])->tran_eq);
    if (node == 0) {
      fsn_internal_error(FSN_I_NO_SOURCE_NODE, e.machine, function);
      return false;
    }
    out->push_back(node);
  }
  return true;
}

// The inverse of bit node i, one NOT per bit shared by all states.
std::uint32_t inverse_of(std::vector<std::uint32_t>& inverters, const std::vector<std::uint32_t>& bit_nodes, int i) {
  // A zero slot means that no NOT exists yet. The reference writes the new node back into the
  // caller's list, so the next state that needs this inverse finds it. A bit that is high in all
  // states gets no NOT at all.
  std::uint32_t& inverse = inverters[static_cast<std::size_t>(i)];
  if (inverse == 0) {
    const std::uint32_t x = fsn_new_device(SNF_NOT, 2);
    fsn_set_pin(x, 1, bit_nodes[static_cast<std::size_t>(i)]);
    inverse = fsn_new_node();
    fsn_drive(x, inverse);
  }
  return inverse;
}

// Connects each state's decoding gate to the bits or their inverses.
template <class High>
int decode_states(const fsn_machine_entry& e, const std::vector<std::uint32_t>& bit_nodes,
                  std::vector<std::uint32_t>& inverters, int bits, High high) {
  for (std::size_t k = 0; k < e.states.size(); ++k) {
    const std::int32_t state = e.states[k];
    // The gate's number is read from the state's id field, so fsn_generate_states has to run
    // before this.
    const std::uint32_t gate = fsn_get_device(static_cast<std::uint32_t>(*fsn_rdf_id_field(state)), state);
    // Bit i goes to pin i + 1. With two added bits, the state at position 2 is binary 10: pin 1
    // gets the inverse of bit 0, and pin 2 gets bit 1 itself.
    for (int i = 0; i < bits; ++i)
      fsn_set_pin(gate, static_cast<std::uint32_t>(i + 1),
                  high(k, i) ? bit_nodes[static_cast<std::size_t>(i)] : inverse_of(inverters, bit_nodes, i));
  }
  return 1;
}

// Enters a state of the machine's group (when the group is in use).
void add_state_entry(const fsn_machine_entry& e, std::int32_t state, const std::vector<int>& values) {
  const std::string machine = default_name(e.machine);
  if (machine.empty()) return;
  // The group is found by the machine's name, so fsn_add_machine_to_tag must come first. If that
  // call entered no group, for instance because it was too wide, nothing matches and the state is
  // left out without an error.
  for (int g = 0; g < fsn_group_index; ++g) {
    const fsn_group_entry& group = fsn_groups[static_cast<std::size_t>(g)];
    if (sna_text_compare(group.name.c_str(), machine.c_str()) != 0) continue;
    fsn_state_entry entry;
    entry.name = primitive_name(state);
    entry.values = values;
    // The values are brought to the group's width, so that there is one value per member.
    entry.values.resize(group.members.size(), 0);
    entry.group = g;
    fsn_states.push_back(std::move(entry));
    fsn_state_index = static_cast<int>(fsn_states.size());
    return;
  }
}

// A state whose value lists more bits than the machine has is a design
// error.
bool values_fit_bits(const fsn_machine_entry& e, std::size_t bits) {
  // A list shorter than the machine's bits is accepted, as its missing positions read as low. With
  // 2 bits, a list of 1 passes and a list of 3 is reported.
  for (std::int32_t state : e.states)
    if (fsn_list_of(state_value_id(state)).size() > bits) {
      fsn_design_error(FSN_E_STATE_VALUE_TOO_LONG, primitive_name(state).c_str(), default_name(e.machine).c_str());
      return false;
    }
  return true;
}

}  // namespace

std::vector<fsn_machine_entry> fsn_machines;
int fsn_machine_count = 0;

std::vector<std::int32_t> fsn_list_of(std::int32_t id) {
  if (id == 0 || !db_is_valid_record(id)) return {};
  const db_group* g = db_rec<db_group>(id);
  const std::int32_t* e = db_tail<std::int32_t>(g);
  // The record's count is one more than the number of values: a count of 4 yields 3 values, and a
  // count of 0 or 1 yields an empty list. The result is a copy, so it does not depend on the
  // record afterwards.
  return std::vector<std::int32_t>(e, e + std::max(0, g->count - 1));
}

int fsn_generate_state_machines() {
  fsn_begin_step("fsn_generate_state_machines()");
  fsn_group_index = fsn_state_index = 0;
  fsn_group_count = db_record_count(DBRT_GROUP);
  fsn_machine_count = db_record_count(DBRT_MACHINE);
  fsn_state_count = db_record_count(DBRT_STATE);
  // Machines are entered in the same table as the ordinary groups, so it needs room for both.
  // Without any groups or machines the function succeeds with nothing done.
  fsn_group_table_size = fsn_group_count + fsn_machine_count;
  int result = 1;
  if (fsn_group_table_size != 0) {
    fsn_groups.assign(static_cast<std::size_t>(fsn_group_table_size), fsn_group_entry{});
    fsn_machines.clear();
    fsn_machines.reserve(static_cast<std::size_t>(fsn_machine_count + 1));
    fsn_states.clear();
    fsn_states.reserve(static_cast<std::size_t>(fsn_state_count + 1));
    result = fsn_load_groups();
    if (result) result = fsn_load_state_machines();
  }
  // The progress is set, not added to, so it stands at 30 whether or not any machine was loaded.
  fsn_percent_done = 30;
  fsn_advance_meter(30);
  fsn_end_step("fsn_generate_state_machines()");
  return result;
}

int fsn_load_state_machines() {
  fsn_begin_step("fsn_load_state_machines()");
  int result = fsn_fill_machine_table();
  for (std::size_t i = 0; result && i < fsn_machines.size(); ++i) {
    result = fsn_process_machine(fsn_machines[i]);
    // Spreads 8 percent over the machines: with 4 of them the steps add 0, 2, 4 and 6. The lower
    // limit of 1 prevents a division by zero.
    fsn_advance_meter(fsn_percent_done + static_cast<int>(8u * i / static_cast<unsigned>(std::max(1, fsn_machine_count))));
  }
  fsn_percent_done += 8;
  fsn_advance_meter(fsn_percent_done);
  fsn_begin_step("fsn_load_state_machines()");
  return result;
}

int fsn_fill_machine_table() {
  for (std::int32_t m = 0; (m = db_find_next_record(m, DBRT_MACHINE)) != 0;) {
    fsn_machine_entry entry;
    entry.machine = m;
    entry.bits = db_rec<db_machine>(m)->machine_bits;
    const std::int32_t reset = db_rec<db_machine>(m)->reset_state;
    // The reset state is put in front before the other states are collected, which gives it
    // position 0 and hence number 0 in binary. Without a valid reset state, the first state found
    // in the database takes that place.
    if (db_is_valid_record(reset) && db_ptr(reset)->type == DBRT_STATE) entry.states.push_back(reset);
    fsn_machines.push_back(std::move(entry));
  }
  for (std::int32_t s = 0; (s = db_find_next_record(s, DBRT_STATE)) != 0;) {
    mdp_AdvanceClock();
    const std::int32_t machine = db_rec<db_state>(s)->n.machine;
    auto at = std::find_if(fsn_machines.begin(), fsn_machines.end(),
                           [&](const fsn_machine_entry& e) { return e.machine == machine; });
    // A state whose machine is not in the table fails the whole load. No message is sent here, so
    // report_silent_failure may be the one to speak.
    if (at == fsn_machines.end()) return 0;
    // The reset state is already at the front and must not be entered twice, or it would get two
    // numbers.
    if (at->states.empty() || at->states.front() != s) at->states.push_back(s);
  }
  return 1;
}

int fsn_process_machine(fsn_machine_entry& entry) {
  if (entry.states.empty()) return 1;
  const int n = static_cast<int>(user_bits(entry).size());
  if (!values_fit_bits(entry, static_cast<std::size_t>(n))) return 0;
  const int min_bits = fsn_calculate_minimum_bits(static_cast<std::uint32_t>(entry.states.size()));
  const int user = fsn_all_states_defined(entry, min_bits);
  // One input pin per decoding bit and one more for the gate's output. The choice between user
  // bits and added bits has to be made before the gates are created, because it fixes their size.
  const std::uint32_t pins = static_cast<std::uint32_t>(user ? n + 1 : min_bits + 1);
  // The user's bits get registers in both cases, so the lists must hold the larger set. With 5
  // user bits and 3 states that share a value, min_bits is 2 but 5 nodes are stored first.
  const std::size_t size = static_cast<std::size_t>(std::max(n, min_bits));
  std::vector<std::uint32_t> bit_nodes(size, 0), inverters(size, 0);
  int result = fsn_generate_states(entry, pins);
  if (result) result = fsn_generate_user_bits(entry, bit_nodes);
  if (user) {
    if (result) result = fsn_trace_user_states(entry, bit_nodes, inverters);
    if (result) result = fsn_add_machine_to_tag(entry, bit_nodes, n);
    if (result) result = fsn_add_user_states_to_tag(entry);
  } else {
    // Overwrites the first min_bits nodes with those of the added bits. No inverter has been made
    // yet, so the ones made while decoding belong to the added bits.
    if (result) result = fsn_generate_auto_bits(entry, bit_nodes, min_bits);
    if (result) result = fsn_trace_auto_states(entry, bit_nodes, inverters, min_bits);
    if (result) result = fsn_add_machine_to_tag(entry, bit_nodes, min_bits);
    if (result) result = fsn_add_auto_states_to_tag(entry);
  }
  return result;
}

// Gives the smallest b from 1 to 32 for which 2 to the power b is at least n: 1 and 2 states need
// 1 bit, 3 need 2, and 5 need 3. The shift is done in 64 bits so that large powers do not
// overflow.
int fsn_calculate_minimum_bits(std::uint32_t n) {
  int b = 1;
  while (b < 32 && (std::uint64_t{1} << b) < n) ++b;
  return b;
}

// Returns 1 when the two states cannot be told apart and 0 when they differ. A missing or empty
// value counts as not distinguishable, and so do lists of different length, after an internal
// error. The values 1, 0 and 1, 1 differ at position 1 and give 0.
int fsn_compare_state_values(std::int32_t state_a, std::int32_t state_b) {
  const std::int32_t a = state_value_id(state_a), b = state_value_id(state_b);
  const std::int32_t count_a = a != 0 && db_is_valid_record(a) ? db_rec<db_group>(a)->count : 1;
  const std::int32_t count_b = b != 0 && db_is_valid_record(b) ? db_rec<db_group>(b)->count : 1;
  if (count_a <= 1 || count_b <= 1) return 1;
  if (count_a != count_b) {
    fsn_internal_error(FSN_I_VALUE_LENGTHS, fsn_call_string("fsn_compare_state_values(%ld, %ld)",
                                                            static_cast<long>(state_a), static_cast<long>(state_b)));
    return 1;
  }
  const std::vector<std::int32_t> va = fsn_list_of(a), vb = fsn_list_of(b);
  for (std::size_t i = 0; i < va.size(); ++i)
    if ((va[i] == 1) != (vb[i] == 1)) return 0;
  return 1;
}

int fsn_all_states_defined(const fsn_machine_entry& entry, int min_bits) {
  // Too few bits can never separate the states: 5 states need 3 bits, so 2 user bits settle it
  // without comparing values.
  if (static_cast<int>(user_bits(entry).size()) < min_bits) return 0;
  // One pair that cannot be told apart is enough to refuse the user's bits. A single state has no
  // pair and passes if there is at least one bit.
  for (std::size_t a = 0; a < entry.states.size(); ++a)
    for (std::size_t b = a + 1; b < entry.states.size(); ++b)
      if (fsn_compare_state_values(entry.states[a], entry.states[b])) return 0;
  return 1;
}

int fsn_generate_states(const fsn_machine_entry& entry, std::uint32_t pins) {
  for (std::int32_t state : entry.states)
    if (fsn_generate_state(state, pins) == 0) return 0;
  return 1;
}

int fsn_generate_user_bits(const fsn_machine_entry& entry, std::vector<std::uint32_t>& bit_nodes) {
  MachineInputs in;
  if (!trace_machine_inputs(entry, "fsn_generate_user_bits()", &in)) return 0;
  const std::vector<std::int32_t> bits = user_bits(entry);
  const std::int32_t reset_state = entry.states.front();
  bool preset_reported = false;
  for (std::size_t i = 0; i < bits.size(); ++i) {
    const std::int32_t bit = bits[i];
    std::uint32_t reg = 0;
    const std::uint32_t node = fsn_generate_state_bit(bit, &reg);
    // The node is kept by bit position, because decoding and the group's member names look it up
    // by the same index.
    bit_nodes[i] = node;
    if (node == 0) return 0;
    fsn_set_pin(reg, 2, in.clock);
    fsn_add_default_symbol_to_node(in.clock, bit, 2);
    fsn_set_pin(reg, 5, in.enable);
    fsn_add_default_symbol_to_node(in.enable, bit, 5);
    const int at = static_cast<int>(i);
    // The reset signal goes to pin 4 for a bit that is high in the reset state and to pin 3 for a
    // low one; the other pin of the two gets node 1. For a reset value of 1, 0, bit 0 takes reset
    // on pin 4 and bit 1 on pin 3.
    if (value_high(reset_state, at)) {
      fsn_set_pin(reg, 4, in.reset);
      fsn_set_pin(reg, 3, 1);
      fsn_add_default_symbol_to_node(in.reset, bit, 4);
      // Sent once per machine, however many of its bits are high at reset.
      if (!preset_reported) fsn_message(FSN_M_RESET_PRESETS_BIT, default_name(entry.machine).c_str());
      preset_reported = true;
    } else {
      fsn_set_pin(reg, 4, 1);
      fsn_set_pin(reg, 3, in.reset);
      fsn_add_default_symbol_to_node(in.reset, bit, 3);
    }
    // The register's data is the OR of the transition signals of the states in which this bit is
    // high. With A = 0, 0, B = 1, 0 and C = 1, 1, bit 0 is set by B or C, and bit 1 by C alone.
    std::vector<std::uint32_t> setters;
    if (!traced_transitions(entry, "fsn_generate_user_bits()",
                            [&](std::size_t k) { return value_high(entry.states[k], at); }, &setters))
      return 0;
    // Node 2 stays on the data pin when no state has the bit high. A single signal is connected
    // directly, and an OR is built only for two or more.
    std::uint32_t d = 2;
    if (setters.size() == 1) {
      d = setters.front();
      fsn_add_default_symbol_to_node(d, bit, 0);
    } else if (setters.size() > 1) {
      d = fsn_new_node();
      fsn_add_default_symbol_to_node(d, bit, 0);
      fsn_wide_device_onto(d, SNF_OR, setters);
    }
    fsn_set_pin(reg, 1, d);
  }
  return 1;
}

int fsn_trace_user_states(const fsn_machine_entry& entry, const std::vector<std::uint32_t>& bit_nodes,
                          std::vector<std::uint32_t>& inverters) {
  const int bits = static_cast<int>(user_bits(entry).size());
  return decode_states(entry, bit_nodes, inverters, bits,
                       [&](std::size_t k, int i) { return value_high(entry.states[k], i); });
}

// The number used here is the position in entry.states, which must agree with the setters in
// fsn_generate_auto_bits and with the values from fsn_get_auto_state_value.
int fsn_trace_auto_states(const fsn_machine_entry& entry, const std::vector<std::uint32_t>& bit_nodes,
                          std::vector<std::uint32_t>& inverters, int bits) {
  return decode_states(entry, bit_nodes, inverters, bits, [](std::size_t k, int i) { return ((k >> i) & 1) != 0; });
}

int fsn_generate_auto_bits(const fsn_machine_entry& entry, std::vector<std::uint32_t>& bit_nodes, int bits) {
  MachineInputs in;
  if (!trace_machine_inputs(entry, "fsn_generate_auto_bits()", &in)) return 0;
  const std::int32_t m = entry.machine;
  for (int i = 0; i < bits; ++i) {
    const std::uint32_t node = fsn_new_node();
    bit_nodes[static_cast<std::size_t>(i)] = node;
    fsn_set_node_kind(node, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
    const std::uint32_t reg = fsn_new_device(SNF_DFFEF, 6);
    fsn_drive(reg, node);
    fsn_name_auto_bit(node, m, i);
    fsn_add_default_auto_name(node, m, i, -1);
    fsn_set_pin(reg, 2, in.clock);
    fsn_set_pin(reg, 5, in.enable);
    // The reset state is number 0 and has all bits low, so reset always goes to pin 3, and pin 4
    // gets node 1.
    fsn_set_pin(reg, 4, 1);
    fsn_set_pin(reg, 3, in.reset);
    fsn_add_default_auto_name(in.clock, m, i, 2);
    fsn_add_default_auto_name(in.enable, m, i, 5);
    fsn_add_default_auto_name(in.reset, m, i, 3);
    std::vector<std::uint32_t> setters;
    // Bit i is set by the states whose number contains it. With 3 states, bit 0 is set by state 1
    // and bit 1 by state 2; state 0 sets none.
    if (!traced_transitions(entry, "fsn_generate_auto_bits()", [&](std::size_t k) { return ((k >> i) & 1) != 0; },
                            &setters))
      return 0;
    const std::uint32_t d = fsn_new_node();
    fsn_add_default_auto_name(d, m, i, 0);
    fsn_wide_device_onto(d, SNF_OR, setters);
    fsn_set_pin(reg, 1, d);
  }
  return 1;
}

// Returns 1 even when the group cannot be entered: the group only names bits that are already in
// the netlist, so leaving it out does not stop the run.
int fsn_add_machine_to_tag(const fsn_machine_entry& entry, const std::vector<std::uint32_t>& bit_nodes, int bits) {
  const std::string name = default_name(entry.machine);
  if (fsn_group_index >= fsn_group_table_size) {
    fsn_internal_error(FSN_I_TABLE_FULL, "fsnstate", kMachineGroupLine);
    return 1;
  }
  if (bits > FSN_MAX_GROUP_MEMBERS) {
    fsn_message(FSN_W_GROUP_TOO_WIDE, name.c_str());
    return 1;
  }
  fsn_group_entry& group = fsn_groups[static_cast<std::size_t>(fsn_group_index)];
  group.name = name;
  group.members.clear();
  char member[FSN_PATH_SIZE];
  // Members run from the highest bit to the lowest, and the state values are entered in the same
  // order. If a node has no name, the function leaves before the index moves on, so the
  // half-filled entry stays out of use.
  for (int i = bits - 1; i >= 0; --i) {
    if (!sna_node_name(bit_nodes[static_cast<std::size_t>(i)], member, fsn_snf_handle)) return 1;
    group.members.emplace_back(member);
  }
  ++fsn_group_index;
  return 1;
}

int fsn_add_user_states_to_tag(const fsn_machine_entry& entry) {
  const std::size_t bits = user_bits(entry).size();
  for (std::int32_t state : entry.states) {
    std::vector<std::int32_t> v = fsn_list_of(state_value_id(state));
    // Fills up with low values before the order is reversed; reversing a short list first would
    // shift its values to the wrong members. For 3 bits, the list 1 becomes 1, 0, 0 and is entered
    // as 0, 0, 1.
    v.resize(bits, 0);
    std::vector<int> values(bits);
    for (std::size_t k = 0; k < bits; ++k) values[k] = v[bits - 1 - k] == 1 ? 1 : 0;
    add_state_entry(entry, state, values);
  }
  return 1;
}

int fsn_add_auto_states_to_tag(const fsn_machine_entry& entry) {
  // Must give the same width as min_bits in fsn_process_machine, since the group has that many
  // members.
  const int bits = fsn_calculate_minimum_bits(static_cast<std::uint32_t>(entry.states.size()));
  for (std::size_t k = 0; k < entry.states.size(); ++k)
    add_state_entry(entry, entry.states[k], fsn_get_auto_state_value(bits, static_cast<std::uint32_t>(k)));
  return 1;
}

// Reverses the list to highest bit first over its own length, without filling up to the machine's
// width: 1, 0 gives 0, 1. An empty list gives an empty result.
std::vector<int> fsn_get_state_value(std::int32_t state_value) {
  const std::vector<std::int32_t> v = fsn_list_of(state_value);
  std::vector<int> values(v.size());
  for (std::size_t k = 0; k < v.size(); ++k) values[k] = v[v.size() - 1 - k] == 1 ? 1 : 0;
  return values;
}

std::vector<int> fsn_get_auto_state_value(int bits, std::uint32_t ordinal) {
  std::vector<int> values(static_cast<std::size_t>(std::max(bits, 0)));
  // Takes the highest bit first: with 3 bits, ordinal 1 gives 0, 0, 1 and ordinal 6 gives 1, 1, 0.
  for (int k = 0; k < bits; ++k) values[static_cast<std::size_t>(k)] = (ordinal >> (bits - 1 - k)) & 1;
  return values;
}

// Can be called repeatedly, also on empty tables. The counts and indexes are reset together with
// the tables, so that no index points past an emptied table.
void fsn_free_state_machines() {
  fsn_groups.clear();
  fsn_states.clear();
  fsn_machines.clear();
  fsn_group_table_size = fsn_state_count = fsn_machine_count = fsn_group_count = 0;
  fsn_group_index = fsn_state_index = 0;
}
