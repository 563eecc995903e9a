// The meaning of a compiler netlist (see db_cnf_eval.h).

#include "db_cnf_eval.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "database/db.h"

namespace db_cnf_eval {

namespace {

// Runs a netlist to find out what it computes. Netlist reads the file through the global store,
// copies the valid records into its own map and closes the store, so Simulator works on those
// copies plus the type table. Values are worked out on demand: value handles constants and
// inversion, eval remembers results and detects loops, and compute chooses the rule for the record
// type. Between steps the simulator keeps pin inputs, register contents, machine states and last
// clock levels. Remembered results hold for one setting of that state, so set and step discard
// them.
constexpr int kClockSlot = 2;
constexpr int kClearSlot = 3;
constexpr int kPresetSlot = 4;
constexpr int kEnableSlot = 5;
// Index 2 is also the clock of a register, so the record type must be known before the slot is
// read.
constexpr int kLatchEnableSlot = 2;
constexpr int kTriEnableSlot = 2;

std::uint32_t flags_of(std::int32_t type) { return db_record_info_array[type].flags; }

bool is_pin(std::int32_t t) {
  return t == DBRT_INPUT || t == DBRT_OUTPUT || t == DBRT_BIDIR || t == DBRT_MACHINE_INPUT ||
         t == DBRT_MACHINE_OUTPUT;
}

bool is_port(std::int32_t t) {
  return t == DBRT_IPORT || t == DBRT_OPORT || t == DBRT_IOPORT || t == DBRT_MACHINE_IPORT ||
         t == DBRT_MACHINE_OPORT;
}

bool is_register(std::int32_t t) {
  switch (t) {
    case DBRT_DFF: case DBRT_DFFE: case DBRT_TFF: case DBRT_TFFE: case DBRT_JKFF: case DBRT_JKFFE:
    case DBRT_SRFF: case DBRT_SRFFE:
      return true;
    default:
      return false;
  }
}

bool has_enable(std::int32_t t) { return t == DBRT_DFFE || t == DBRT_TFFE || t == DBRT_JKFFE || t == DBRT_SRFFE; }

// EXP belongs here although its output is inverted; compute applies the inversion after the shared
// handling.
bool is_buffer_cell(std::int32_t t) {
  switch (t) {
    case DBRT_SOFT: case DBRT_LCELL: case DBRT_MCELL: case DBRT_GLOBAL: case DBRT_CARRY: case DBRT_CASCADE:
    case DBRT_SCLK: case DBRT_EXP:
      return true;
    default:
      return false;
  }
}

std::string pooled(std::int32_t id, std::uint32_t index) {
  char buffer[4096] = "";
  // Index 0 means no name and gives the empty string without asking the store.
  if (index != 0) db_get_string(buffer, id, index);
  return buffer;
}

// The pool index that names a record of the type.
std::uint32_t name_index(std::int32_t id, std::int32_t t) {
  auto* node = db_rec<db_node>(id);
  if (is_port(t)) return db_rec<db_port>(id)->port_name;
  if (t == DBRT_SUB_NET) {
    auto* s = db_rec<db_sub_net>(id);
    // An instance without a name of its own goes by its symbol.
    return s->instance_name != 0 ? s->instance_name : s->symbol;
  }
  if (is_pin(t) || t == DBRT_STATE || t == DBRT_STATE_BIT || t == DBRT_STATE_REF || t == DBRT_MACHINE ||
      t == DBRT_GROUP || t == DBRT_MACHINE_BITS || t == DBRT_STATE_VALUE) {
    return node->symbol;
  }
  // These types must be caught before the final return, which would read an instance name from
  // them; 0 becomes an empty name in pooled.
  if (t == DBRT_NETLIST || t == DBRT_TITLE || t == DBRT_PART || t == DBRT_SYMBOLS || t == DBRT_MODULE_PROPERTY) return 0;
  return node->instance_name;
}

int source_slots(std::int32_t t) {
  if (is_pin(t) || is_port(t)) return 1;
  if (t == DBRT_MACHINE || t == DBRT_RAM_SLICE || (flags_of(t) & (DB_PRIMITIVE | DB_LOGIC_GATE))) {
    return db_record_info_array[t].inputs;
  }
  // Types that get here have no fixed slots; copy_record fills their list or sources from the
  // record's tail where it needs them.
  return 0;
}

Record copy_record(std::int32_t id) {
  Record r;
  r.type = db_ptr(id)->type;
  r.name = pooled(id, name_index(id, r.type));
  // Source ids are kept with their sign, since a negative id means the inverted value to
  // Simulator::value.
  for (int k = 0; k < source_slots(r.type); ++k) r.sources.push_back(*db_source(db_ptr(id), k));
  auto* node = db_rec<db_node>(id);
  switch (r.type) {
    case DBRT_STATE:
      r.machine = node->machine;
      r.tran_eq = db_rec<db_state>(id)->tran_eq;
      break;
    case DBRT_STATE_BIT:
    case DBRT_STATE_REF:
      r.machine = node->machine;
      break;
    case DBRT_MACHINE:
      r.reset_state = db_rec<db_machine>(id)->reset_state;
      break;
    case DBRT_SUB_NET:
      r.net_id = db_rec<db_sub_net>(id)->net_id;
      r.net_name = db_rec<db_sub_net>(id)->net_name;
      break;
    case DBRT_GROUP:
    case DBRT_MACHINE_BITS:
    case DBRT_STATE_VALUE: {
      auto* g = db_rec<db_group>(id);
      r.list.assign(db_tail<std::int32_t>(g), db_tail<std::int32_t>(g) + g->count);
      break;
    }
    case DBRT_TRI_BUS: {
      auto* b = db_rec<db_tri_bus>(id);
      // The tail holds one entry fewer than bus_width: a width of 4 gives 3 sources, and a width
      // of 1 or less gives none. They go into sources because tri_bus reads its drivers there.
      r.sources.assign(db_tail<std::int32_t>(b), db_tail<std::int32_t>(b) + (b->bus_width > 0 ? b->bus_width - 1 : 0));
      break;
    }
    case DBRT_RAM: {
      auto* m = db_rec<db_ram>(id);
      r.list.assign(db_tail<std::int32_t>(m), db_tail<std::int32_t>(m) + m->count);
      break;
    }
    default:
      // The net id is what ties a port to its instance; ports_of and module_output both match on
      // it.
      if (is_port(r.type)) r.net_id = node->net_id;
      break;
  }
  return r;
}

Value from_bool(bool b) { return b ? V1 : V0; }
// Both undefined values, VX and VZ, invert to VX.
Value invert(Value v) { return v == V0 ? V1 : v == V1 ? V0 : VX; }

}  // namespace

// --- Netlist -----------------------------------------------------------------------------------

Netlist::Netlist(const std::string& path) {
  if (db_begin() != 1) {
    error_ = "the compiler database cannot start";
    return;
  }
  if (db_cnf_read(path.c_str(), 0) < 0) {
    error_ = "the netlist file " + path + " cannot be read";
  } else {
    // Freed ids leave holes in the range, so validity is tested for each id before it is copied.
    for (std::int32_t id = DB_FIRST_ID; id < db_next_record_id; ++id) {
      if (db_is_valid_record(id)) records_[id] = copy_record(id);
    }
  }
  // The store is closed after a failed read as well. From here on records must be read from
  // records_, not through the store.
  db_end();
}

// Keys are positive ids, so a caller holding an inverted reference has to strip the sign first. An
// unknown id gives null.
const Record* Netlist::record(std::int32_t id) const {
  auto found = records_.find(id);
  return found != records_.end() ? &found->second : nullptr;
}

std::vector<std::int32_t> Netlist::of_type(std::int32_t type) const {
  std::vector<std::int32_t> ids;
  for (const auto& [id, r] : records_) {
    if (r.type == type) ids.push_back(id);
  }
  return ids;
}

std::int32_t Netlist::find(const std::string& name, std::int32_t type) const {
  for (bool pins : {true, false}) {
    for (const auto& [id, r] : records_) {
      // With no type given, the first pass accepts pins and the second the rest, so a pin wins
      // over an inner node of the same name. With a type given, the first pass does all the work
      // and the second matches nothing.
      const bool wanted = type != 0 ? r.type == type && pins : is_pin(r.type) == pins;
      if (wanted && strcasecmp(r.name.c_str(), name.c_str()) == 0) return id;
    }
  }
  return 0;
}

std::vector<std::int32_t> Netlist::ports_of(std::int32_t sub_net) const {
  std::vector<std::int32_t> ports;
  const Record* s = record(sub_net);
  if (s == nullptr || s->type != DBRT_SUB_NET) return ports;
  for (const auto& [id, r] : records_) {
    if (is_port(r.type) && r.net_id == s->net_id) ports.push_back(id);
  }
  return ports;
}

// --- Simulator ---------------------------------------------------------------------------------

Simulator::Simulator(const Netlist& netlist) : netlist_(netlist) {
  // Machines begin in their reset state, without needing a clear or a clock first.
  for (std::int32_t m : netlist.of_type(DBRT_MACHINE)) machines_[m] = netlist.record(m)->reset_state;
}

void Simulator::fail(const std::string& text) {
  // The list stops at 20 messages, so one fault met on many evaluations does not flood it.
  if (errors_.size() < 20) errors_.push_back(text);
}

void Simulator::set(const std::string& pin, bool v) {
  const std::int32_t id = netlist_.find(pin);
  if (id == 0) {
    fail("no pin " + pin);
    return;
  }
  // The level stays until it is set again. In compute it is read back by input pins, and by a
  // bidirectional pin that nothing inside drives.
  inputs_[id] = from_bool(v);
  memo_.clear();
}

void Simulator::set_bus(const std::string& name, int width, std::uint64_t v, int digits) {
  for (int i = 0; i < width; ++i) {
    char index[32];
    // The index is padded with zeros to the given number of digits: bit 3 of "D" with 2 digits is
    // pin "D03". Bit 0 of the value goes to index 0.
    std::snprintf(index, sizeof index, "%0*d", digits, i);
    set(name + index, ((v >> i) & 1) != 0);
  }
}

Value Simulator::get(const std::string& pin) {
  const std::int32_t id = netlist_.find(pin);
  if (id == 0) {
    fail("no pin " + pin);
    return VX;
  }
  return value(id);
}

std::int64_t Simulator::get_bus(const std::string& name, int width, int digits) {
  std::int64_t v = 0;
  for (int i = 0; i < width; ++i) {
    char index[32];
    std::snprintf(index, sizeof index, "%0*d", digits, i);
    const Value bit = get(name + index);
    // A single bit that is VX or VZ makes the whole bus -1. Up to 63 bits a defined value cannot
    // be negative, so the two stay distinct.
    if (bit != V0 && bit != V1) return -1;
    if (bit == V1) v |= std::int64_t{1} << i;
  }
  return v;
}

std::string Simulator::state_of(const std::string& machine) {
  const std::int32_t m = netlist_.find(machine, DBRT_MACHINE);
  if (m == 0) return "";
  // The present state is the one whose record evaluates to V1; when the state is unknown none
  // does, and the name comes back empty.
  for (std::int32_t s : netlist_.of_type(DBRT_STATE)) {
    if (netlist_.record(s)->machine == m && value(s) == V1) return netlist_.record(s)->name;
  }
  return "";
}

Value Simulator::value(std::int32_t id) {
  if (id == DB_VCC_ID) return V1;
  if (id == DB_GND_ID) return V0;
  if (id == 0 || DB_ABS(id) < DB_FIRST_ID) return VX;
  const Value v = eval(DB_ABS(id));
  // Inversion is applied after eval, so one remembered result serves both signs: if 30 is V1, then
  // -30 reads as V0.
  return id < 0 ? invert(v) : v;
}

Value Simulator::eval(std::int32_t id) {
  auto known = memo_.find(id);
  if (known != memo_.end()) return known->second;
  const Record* r = netlist_.record(id);
  if (r == nullptr) {
    fail("record " + std::to_string(id) + " does not exist");
    return VX;
  }
  // Meeting a record whose own evaluation is still under way means it depends on itself without a
  // register between. The inner read gives VX, which ends the recursion.
  if (busy_[id]) {
    fail("combinational loop through record " + std::to_string(id));
    return VX;
  }
  busy_[id] = true;
  const Value v = compute(id, *r);
  busy_[id] = false;
  memo_[id] = v;
  return v;
}

Value Simulator::slot(const Record& r, int k, Value open) {
  // A slot past the end of the sources counts as unconnected too. The caller supplies the value
  // for that case because it depends on the slot: V1 leaves a clear or preset inactive and an
  // enable on, while missing data is VX.
  const std::int32_t s = k < static_cast<int>(r.sources.size()) ? r.sources[k] : 0;
  return s == 0 ? open : value(s);
}

Value Simulator::compute(std::int32_t id, const Record& r) {
  const std::int32_t t = r.type;
  if (t == DBRT_INPUT || t == DBRT_MACHINE_INPUT) {
    auto in = inputs_.find(id);
    return in != inputs_.end() ? in->second : VX;
  }
  // A bidirectional pin shows the outside level when its driver is unconnected or released, for
  // instance a TRI with its enable at V0. Otherwise it falls through to the pin rule and shows the
  // driver.
  if (t == DBRT_BIDIR && slot(r, 0, VZ) == VZ) {
    auto in = inputs_.find(id);
    return in != inputs_.end() ? in->second : VX;
  }
  if (is_pin(t)) return slot(r, 0, VX);
  // Registers answer from stored contents without evaluating their data inputs, which is why
  // feedback through a register is not taken for a loop.
  if (is_register(t) || t == DBRT_LATCH) return stored(id, r);
  if (flags_of(t) & DB_LOGIC_GATE) return gate(r);
  if (is_buffer_cell(t)) {
    Value v = slot(r, 0, VX);
    // A connected second source is combined as exclusive or: V1 with V0 gives V1, V1 with V1 gives
    // V0.
    if (r.sources.size() > 1 && r.sources[1] != 0) {
      const Value w = slot(r, 1, VX);
      v = v == VX || w == VX ? VX : from_bool(v != w);
    }
    return t == DBRT_EXP ? invert(v) : v;
  }
  switch (t) {
    case DBRT_TRI: {
      // An unconnected enable counts as on, so the buffer then drives its input permanently.
      const Value oe = slot(r, kTriEnableSlot, V1);
      return oe == V0 ? VZ : oe == V1 ? slot(r, 0, VX) : VX;
    }
    case DBRT_OPNDRN: {
      const Value in = slot(r, 0, VX);
      // The output can pull low but not high: V0 passes through, V1 releases the line as VZ.
      return in == V0 ? V0 : in == V1 ? VZ : VX;
    }
    case DBRT_TRI_BUS:
      return tri_bus(r);
    case DBRT_STATE: {
      const Record* m = netlist_.record(r.machine);
      if (m == nullptr) return VX;
      // A low clear shows the reset state at once, before a step has stored it. A present state of
      // 0 means unknown, and the machine's states then read VX.
      const std::int32_t present = slot(*m, kClearSlot, V1) == V0 ? m->reset_state : machines_[r.machine];
      return present == 0 ? VX : from_bool(present == id);
    }
    default:
      break;
  }
  if (is_port(t) && t != DBRT_IPORT && t != DBRT_MACHINE_IPORT) return module_output(id, r);
  if (is_port(t)) return slot(r, 0, VX);
  fail("record " + std::to_string(id) + " of type " + db_record_info_array[t].name + " is not simulated");
  return VX;
}

Value Simulator::gate(const Record& r) {
  const db_record_info_t& info = db_record_info_array[r.type];
  // The starting value is the result when no source is connected: V1 for class 2, VX for class 10
  // and V0 for the others.
  Value v = info.logic_class == 2 ? V1 : info.logic_class == 10 ? VX : V0;
  bool unknown = false;
  bool any = false;
  for (std::int32_t s : r.sources) {
    // Unconnected slots take no part, so a wide gate with two sources behaves as a two-input gate.
    if (s == 0) continue;
    const Value x = value(s);
    const bool defined = x == V0 || x == V1;
    // Class 10 passes on its first connected source and ignores later ones.
    if (!any && info.logic_class == 10) v = x;
    any = true;
    if (!defined) unknown = true;
    if (info.logic_class == 2 && x == V0) v = V0;
    if (info.logic_class == 3 && x == V1) v = V1;
    if (info.logic_class == 4 && defined) v = from_bool((v == V1) != (x == V1));
  }
  if (info.logic_class == 4) v = unknown ? VX : v;
  // One V0 settles the result whatever the unknown inputs are: V0 with VX stays V0, but V1 with VX
  // becomes VX. The next line is the mirror image, with V1 deciding.
  if (info.logic_class == 2 && v != V0 && unknown) v = VX;
  if (info.logic_class == 3 && v != V1 && unknown) v = VX;
  // Inversion comes last, after unknowns are settled, so an inverted class 2 gate with V0 and VX
  // gives V1.
  return (info.flags & DB_INVERTED_OUTPUT) ? invert(v) : v;
}

Value Simulator::stored(std::int32_t id, const Record& r) {
  if (r.type == DBRT_LATCH) {
    const Value enable = slot(r, kLatchEnableSlot, V1);
    // While enabled the latch is transparent and shows its data directly; once disabled it shows
    // what the last step stored.
    if (enable == V1) return slot(r, 0, VX);
    return enable == V0 ? registers_[id] : VX;
  }
  // Clear and preset are active low and take effect without a clock. Clear is tested first, so it
  // wins when both are low.
  if (slot(r, kClearSlot, V1) == V0) return V0;
  if (slot(r, kPresetSlot, V1) == V0) return V1;
  auto v = registers_.find(id);
  // A register that has not been through a step reads V0.
  return v != registers_.end() ? v->second : V0;
}

Value Simulator::tri_bus(const Record& r) {
  Value v = VZ;
  for (std::int32_t s : r.sources) {
    const Value x = value(s);
    if (x == VZ) continue;
    // Drivers that agree keep their value; V0 against V1 gives VX, and no later driver can undo
    // that. With all of them released the bus stays VZ.
    v = v == VZ || v == x ? x : VX;
  }
  return v;
}

Value Simulator::module_output(std::int32_t id, const Record& r) {
  std::int32_t instance = 0;
  for (std::int32_t s : netlist_.of_type(DBRT_SUB_NET)) {
    if (netlist_.record(s)->net_id == r.net_id) instance = s;
  }
  const Record* module = netlist_.record(instance);
  if (module == nullptr) {
    fail("port " + std::to_string(id) + " belongs to no instance");
    return VX;
  }
  std::uint64_t a = 0, b = 0, cin = 0;
  int width = 0;
  for (std::int32_t p : netlist_.ports_of(instance)) {
    const Record& port = *netlist_.record(p);
    const char* name = port.name.c_str();
    const bool data_a = strncasecmp(name, "DATAA", 5) == 0, data_b = strncasecmp(name, "DATAB", 5) == 0;
    if (!data_a && !data_b && strcasecmp(name, "CIN") != 0) continue;
    // An unconnected operand bit counts as 0, while a connected one without a defined level makes
    // the whole output unknown, even result bits that do not depend on it.
    const Value v = slot(port, 0, V0);
    if (v != V0 && v != V1) return VX;
    // The bit number follows the five letters of the name: DATAA3 is bit 3 of the first operand.
    const int bit = data_a || data_b ? std::atoi(name + 5) : 0;
    if (data_a && bit + 1 > width) width = bit + 1;
    if (v == V1) (data_a ? a : data_b ? b : cin) |= std::uint64_t{1} << bit;
  }
  const std::string& port = r.name;
  if (strcasecmp(module->net_name.c_str(), "LPM_ADD_SUB") == 0) {
    const std::uint64_t sum = a + b + cin;
    // The carry is the bit just above the operands: with 4-bit inputs 9 and 8 the sum is 17, so
    // COUT is 1 and RESULT0 is 1.
    if (strcasecmp(port.c_str(), "COUT") == 0) return from_bool(((sum >> width) & 1) != 0);
    if (strncasecmp(port.c_str(), "RESULT", 6) == 0) return from_bool(((sum >> std::atoi(port.c_str() + 6)) & 1) != 0);
  } else if (strcasecmp(module->net_name.c_str(), "LPM_COMPARE") == 0) {
    if (strcasecmp(port.c_str(), "AEB") == 0) return from_bool(a == b);
    if (strcasecmp(port.c_str(), "ALB") == 0) return from_bool(a < b);
    if (strcasecmp(port.c_str(), "AGB") == 0) return from_bool(a > b);
  }
  fail("output " + port + " of " + module->net_name + " is not simulated");
  return VX;
}

Value Simulator::next_register(std::int32_t id, const Record& r) {
  const Value q = stored(id, r);
  if (has_enable(r.type)) {
    const Value enable = slot(r, kEnableSlot, V1);
    // A low enable holds the contents, and an undefined one makes them unknown, even if the data
    // equals what is stored.
    if (enable == V0) return q;
    if (enable != V1) return VX;
  }
  const Value x = slot(r, 0, VX);
  const Value y = slot(r, 1, VX);
  switch (r.type) {
    case DBRT_DFF: case DBRT_DFFE:
      return x;
    case DBRT_TFF: case DBRT_TFFE:
      return x == V1 ? invert(q) : x == V0 ? q : VX;
    case DBRT_JKFF: case DBRT_JKFFE:
      if (x == VX || y == VX || x == VZ || y == VZ) return VX;
      // J and K both high toggle, J alone sets, K alone clears, and neither holds.
      return x == V1 && y == V1 ? invert(q) : x == V1 ? V1 : y == V1 ? V0 : q;
    default:  // SRFF, SRFFE
      // Set and reset high together have no defined result here, unlike the toggle of the JK
      // types.
      if (x == VX || y == VX || x == VZ || y == VZ || (x == V1 && y == V1)) return VX;
      return x == V1 ? V1 : y == V1 ? V0 : q;
  }
}

std::int32_t Simulator::next_state(std::int32_t machine, const Record& r) {
  const Value enable = slot(r, kEnableSlot, V1);
  if (enable == V0) return machines_[machine];
  std::int32_t next = 0;
  int taken = 0;
  for (std::int32_t s : netlist_.of_type(DBRT_STATE)) {
    const Record& state = *netlist_.record(s);
    // A state without a transition equation cannot be entered by a clock edge.
    if (state.machine != machine || state.tran_eq == 0) continue;
    const Value v = value(state.tran_eq);
    if (v == V1) {
      next = s;
      ++taken;
    } else if (v != V0) {
      // An undefined equation might or might not be taken, so the count is forced past 1 and the
      // check below rejects the move.
      taken = 2;
    }
  }
  if (taken != 1 || enable != V1) {
    fail("machine " + r.name + " has " + std::to_string(taken) + " next states");
    // Zero stands for an unknown state, which compute turns into VX for the machine's states.
    return 0;
  }
  return next;
}

void Simulator::step() {
  memo_.clear();
  std::map<std::int32_t, Value> next_registers;
  std::map<std::int32_t, std::int32_t> next_machines;
  std::map<std::int32_t, Value> clocks;
  for (const auto& [id, r] : netlist_.records()) {
    const bool reg = is_register(r.type);
    if (!reg && r.type != DBRT_MACHINE && r.type != DBRT_LATCH) continue;
    if (r.type == DBRT_LATCH) {
      // Recording the current output lets a latch hold its last transparent value once its enable
      // goes low.
      next_registers[id] = stored(id, r);
      continue;
    }
    const Value clock = slot(r, kClockSlot, VX);
    clocks[id] = clock;
    auto last = last_clock_.find(id);
    // An edge needs a V0 recorded by an earlier step, so the first step only notes levels, and a
    // change from VX to V1 does not clock anything.
    const bool rose = last != last_clock_.end() && last->second == V0 && clock == V1;
    if (reg) {
      // Without an edge the visible value is written back, so the effect of a low clear or preset
      // remains after it is released.
      next_registers[id] = rose ? next_register(id, r) : stored(id, r);
    } else if (slot(r, kClearSlot, V1) == V0) {
      next_machines[id] = r.reset_state;
    } else if (rose) {
      next_machines[id] = next_state(id, r);
    }
  }
  // New values are committed after every record has been sampled, so chained registers shift by
  // one stage: the second takes the old output of the first. A clock derived from a register shows
  // its edge at the following step.
  for (const auto& [id, v] : next_registers) registers_[id] = v;
  for (const auto& [id, s] : next_machines) machines_[id] = s;
  for (const auto& [id, c] : clocks) last_clock_[id] = c;
  // Results remembered during sampling belong to the contents before the commit and must not
  // outlive it.
  memo_.clear();
}

void Simulator::pulse(const std::string& clock) {
  set(clock, false);
  // This step records the low level; without it the one after the rise would see no edge. The
  // clock is left high on return.
  step();
  set(clock, true);
  step();
}

}  // namespace db_cnf_eval
