#include "qls_snf_eval.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <utility>

#include "snfaccss/sna.h"

namespace qls_snf {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

Value invert(Value v) { return v == V0 ? V1 : v == V1 ? V0 : VX; }
Value level(Value v) { return v == VZ ? VX : v; }
bool same_level(Value a, Value b) { return level(a) == level(b); }

constexpr std::uint32_t kRamData = 1, kRamWrite = 2, kRamAddress = 3, kRamAddressPins = 16;

bool is_register(std::uint32_t type) {
  switch (type) {
    case SNF_DFF: case SNF_DFFE: case SNF_DFF_F: case SNF_DFFEF: case SNF_JKFF: case SNF_JKFFE: case SNF_LATCH:
      return true;
    default: return false;
  }
}

// Loads the memory table's contents into the memory devices.
void load_memories(sna_handle h, std::vector<Device>& devices) {
  std::uint16_t blocks = 0;
  if (sna_get_ram_count(h, &blocks) != SNA_OK) return;
  for (std::uint16_t b = 0; b < blocks; ++b) {
    char name[SNA_MAX_NAME + 1];
    std::uint32_t depth = 0;
    std::uint16_t width = 0, count = 0;
    if (sna_get_ram_info(h, b, name, &depth, &width) != SNA_OK || width == 0) continue;
    if (sna_get_component_count(h, b, &count) != SNA_OK) continue;
    for (std::uint32_t row = 0; row < count / width; ++row)
      for (std::uint32_t col = 0; col < width; ++col) {
        snf_ram_slice slice{};
        if (sna_get_slice_info(h, b, row, col, &slice) != SNA_OK || slice.device >= devices.size()) continue;
        const std::uint32_t words = slice.last >= slice.first ? slice.last - slice.first + 1 : 0;
        std::vector<std::int16_t> levels(words + 1, 0);
        int kind = 0;
        if (sna_get_slice_contents(h, b, row, col, &kind, levels.data()) != SNA_OK) continue;
        Device& d = devices[slice.device];
        d.memory.assign(words, V0);
        for (std::uint32_t w = 0; w < words; ++w)
          d.memory[w] = kind == SNF_RAM_NO_VALUES ? VX : levels[w] != 0 ? V1 : V0;
      }
  }
}

// Pairs the look-up-table bytes (tag 16) with the LUT3 devices and the
// decision-diagram tags (type 15) with the TDD devices, both in device order.
void load_tables(sna_handle h, std::vector<Device>& devices) {
  std::vector<std::uint32_t> luts, models;
  for (std::uint32_t d = 1; d < devices.size(); ++d) {
    if (devices[d].type == SNF_LUT3) luts.push_back(d);
    if (devices[d].type == SNF_TDD) models.push_back(d);
  }
  std::size_t model = 0;
  for (std::uint32_t t = 1; t <= sna_tag_count(h); ++t) {
    const std::uint32_t length = sna_get_tag_length(t, h);
    const auto* bytes = sna_map_tag_field(t, 0, h);
    const auto word = [&](std::uint32_t at) { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    if (sna_get_tag_type(t, h) == SNF_TAG_LUT_DATA && length >= 2) {
      for (std::size_t k = 0; k < luts.size() && 2 + k < length && k < word(0); ++k) devices[luts[k]].lut = bytes[2 + k];
    } else if (sna_get_tag_type(t, h) == SNF_TAG_DEVICE_MODEL && length >= 4 && model < models.size()) {
      Device& d = devices[models[model++]];
      for (std::uint32_t i = 0; i < word(2) && 4 + 8 * i + 8 <= length; ++i)
        d.diagram.push_back({word(4 + 8 * i), word(6 + 8 * i), word(8 + 8 * i), word(10 + 8 * i)});
    }
  }
}

}  // namespace

// --- Netlist ------------------------------------------------------------------------------------

bool Netlist::load(const std::string& path, std::string* error) {
  sna_handle h = SNA_NO_HANDLE;
  if (sna_load_snf(path.c_str(), 0, 0, &h, nullptr) != SNA_OK) {
    *error = "cannot load " + path;
    return false;
  }
  if (sna_begin_read(h) != SNA_OK) {
    sna_unload_snf(h);
    *error = "cannot read " + path;
    return false;
  }
  const snf_header* header = sna_get_header(h);
  by_name_.clear();
  version.clear();
  nodes_.assign(header->node_count, Node{});
  for (std::uint32_t n = 1; n < header->node_count; ++n) {
    const snf_node* node = sna_map_node(n, h);
    Node& m = nodes_[n];
    m.type = node->node_type;
    m.attribute = node->node_attribute;
    m.device = node->device;
    for (std::uint32_t name = node->first_name; name != 0 && m.names.size() < header->name_count;
         name = sna_map_name(name, h)->next) {
      char text[SNA_MAX_NAME + 1] = "";
      sna_name_text(name, text, h);
      m.names.emplace_back(text);
      if (sna_map_name(name, h)->node == n) by_name_.emplace(upper(text), n);
    }
  }
  devices_.assign(header->device_count, Device{});
  for (std::uint32_t d = 1; d < header->device_count; ++d) {
    const snf_device* device = sna_map_device(d, h);
    devices_[d].type = device->type;
    devices_[d].pins.assign(device->pins(), device->pins() + device->pin_count());
    devices_[d].delays.assign(device->delays(), device->delays() + device->delay_count);
  }
  load_tables(h, devices_);
  load_memories(h, devices_);
  type_ = sna_get_snf_type(h);
  for (std::uint32_t t = 1; t <= sna_tag_count(h); ++t)
    if (sna_get_tag_type(t, h) == SNF_TAG_VERSION) {
      const std::uint32_t length = sna_get_tag_length(t, h);
      const auto* bytes = reinterpret_cast<const char*>(sna_map_tag_field(t, 0, h));
      version.assign(bytes, length);
    }
  sna_end_read(h);
  sna_unload_snf(h);
  return true;
}

std::uint32_t Netlist::node(const std::string& name) const {
  auto it = by_name_.find(upper(name));
  return it != by_name_.end() ? it->second : 0;
}

bool Netlist::is_input_pin(std::uint32_t n) const {
  const Node& m = nodes_[n];
  return (m.type == SNF_NODE_INOUT && m.attribute == SNF_ATTR_INPUT) ||
         (m.type == SNF_NODE_INPUT && m.attribute == SNF_ATTR_BIDIR);
}

bool Netlist::is_output_pin(std::uint32_t n) const {
  const Node& m = nodes_[n];
  return m.type == SNF_NODE_OUTPUT && (m.attribute == SNF_ATTR_OUTPUT || m.attribute == SNF_ATTR_BIDIR);
}

std::vector<std::string> Netlist::inputs() const {
  std::set<std::string> names;
  for (std::uint32_t n = 1; n < nodes_.size(); ++n)
    if (is_input_pin(n) && !nodes_[n].names.empty()) names.insert(upper(nodes_[n].names.front()));
  return std::vector<std::string>(names.begin(), names.end());
}

std::vector<std::string> Netlist::outputs() const {
  std::set<std::string> names;
  for (std::uint32_t n = 1; n < nodes_.size(); ++n)
    if (is_output_pin(n) && !nodes_[n].names.empty()) names.insert(upper(nodes_[n].names.front()));
  return std::vector<std::string>(names.begin(), names.end());
}

std::vector<std::uint32_t> Netlist::devices_of(std::uint32_t type) const {
  std::vector<std::uint32_t> out;
  for (std::uint32_t d = 1; d < devices_.size(); ++d)
    if (devices_[d].type == type) out.push_back(d);
  return out;
}

// --- Simulator ------------------------------------------------------------------------------------

Simulator::Simulator(const Netlist& netlist) : netlist_(netlist), devices_(netlist.devices()) {
  for (std::uint32_t d = 1; d < devices_.size(); ++d)
    if (is_register(devices_[d].type)) state_[d] = V0;
}

void Simulator::set(const std::string& name, Value v) {
  const std::string key = upper(name);
  for (std::uint32_t n = 1; n < netlist_.nodes().size(); ++n)
    if (netlist_.is_input_pin(n) && !netlist_.nodes()[n].names.empty() && upper(netlist_.nodes()[n].names.front()) == key)
      drive_[n] = v;
  memo_.clear();  // values read before the change are stale
}

void Simulator::force(std::uint32_t node, Value v) {
  const std::uint32_t d = node < netlist_.nodes().size() ? netlist_.nodes()[node].device : 0;
  if (d != 0 && d < devices_.size() && is_register(devices_[d].type) && devices_[d].pins[0] == node)
    state_[d] = v;
  else
    drive_[node] = v;
  memo_.clear();
}

Value Simulator::value(std::uint32_t node) {
  if (node == 1) return V1;
  if (node == 2) return V0;
  if (auto forced = drive_.find(node); forced != drive_.end() && !netlist_.is_input_pin(node)) return forced->second;
  if (node == 0 || node >= netlist_.nodes().size()) return VZ;
  if (auto m = memo_.find(node); m != memo_.end()) return m->second;
  if (busy_.count(node)) {
    // A loop (a latch built from logic that feeds its output back): the
    // value the node held at the last settling.
    looped_.insert(node);
    auto h = held_.find(node);
    return h != held_.end() ? h->second : V0;
  }
  busy_.insert(node);
  Value v = VZ;
  const Node& n = netlist_.nodes()[node];
  if (netlist_.is_input_pin(node) && n.device == 0) {
    auto d = drive_.find(node);
    v = d != drive_.end() ? d->second : VX;
  } else if (n.device != 0 && n.device < devices_.size() && !devices_[n.device].pins.empty() &&
             devices_[n.device].pins[0] == node) {
    v = eval_device(n.device);
  }
  busy_.erase(node);
  memo_[node] = v;
  return v;
}

Value Simulator::pin(const Device& d, std::size_t k, Value unconnected) {
  if (k >= d.pins.size() || d.pins[k] == 0) return unconnected;
  return value(d.pins[k]);
}

long Simulator::address(const Device& d) {
  long a = 0;
  for (std::uint32_t k = 0; k < kRamAddressPins; ++k) {
    const Value v = level(pin(d, kRamAddress + k, V0));
    if (v == VX) return -1;
    if (v == V1) a |= 1L << k;
  }
  return a;
}

Value Simulator::eval_device(std::uint32_t id) {
  const Device& d = devices_[id];
  if (is_register(d.type)) return state_[id];
  // An input pin left unconnected (node 0) takes no part.
  std::vector<Value> in;
  for (std::size_t k = 1; k < d.pins.size(); ++k)
    if (d.pins[k] != 0) in.push_back(pin(d, k, VZ));
  auto all = [&](Value unit, Value absorbing) {
    Value r = unit;
    for (Value v : in) {
      const Value l = level(v);
      if (l == absorbing) return absorbing;
      if (l == VX) r = VX;
    }
    return r;
  };
  switch (d.type) {
    case SNF_AND: return all(V1, V0);
    case SNF_NAND: return invert(all(V1, V0));
    case SNF_OR: return all(V0, V1);
    case SNF_NOR: return invert(all(V0, V1));
    case SNF_XOR: case SNF_XNOR: case SNF_XOR3: {
      Value r = V0;
      for (Value v : in) r = level(v) == VX || r == VX ? VX : (level(v) == r ? V0 : V1);
      return d.type == SNF_XNOR ? invert(r) : r;
    }
    case SNF_NOT: return invert(level(in.empty() ? VX : in[0]));
    case SNF_DELAY: case SNF_WIRE: case SNF_FILTER: case SNF_RFDLY: return in.empty() ? VX : in[0];
    case SNF_TRI: case SNF_TRI_F: {
      const Value oe = level(pin(d, 2, V1));
      return oe == V0 ? VZ : oe == V1 ? level(pin(d, 1, VX)) : VX;
    }
    case SNF_WAND: {
      Value r = VZ;
      for (Value v : in) {
        if (v == VZ) continue;
        if (v == V0) return V0;
        r = (v == VX || r == VX) ? VX : V1;
      }
      return r;
    }
    case SNF_LUT3: {
      int index = 0;
      for (std::size_t k = 1; k <= 3; ++k) {
        const Value v = level(pin(d, k, V1));
        if (v == VX) return VX;
        if (v == V1) index |= 1 << (k - 1);
      }
      return (d.lut >> index) & 1 ? V1 : V0;
    }
    case SNF_MUX21: {
      const Value select = level(pin(d, 3, VX));
      if (select == VX) return VX;
      return level(pin(d, select == V1 ? 2 : 1, VX));
    }
    case SNF_TDD: {
      if (d.diagram.empty()) return VX;
      std::size_t at = d.diagram.size() - 1;
      for (std::size_t guard = 0; guard <= d.diagram.size(); ++guard) {
        const auto& r = d.diagram[at];
        if (r[0] == 0xFFFF) return r[1] == 0 ? V0 : r[1] == 1 ? V1 : VX;
        const Value v = level(pin(d, r[0] + 1u, VX));
        at = v == V0 ? r[1] : v == V1 ? r[2] : r[3];
        if (at >= d.diagram.size()) return VX;
      }
      return VX;
    }
    case SNF_RAM: {
      const long a = address(d);
      if (a < 0 || a >= static_cast<long>(d.memory.size())) return VX;
      return d.memory[static_cast<std::size_t>(a)];
    }
    default: return VX;
  }
}

// One round of the level-sensitive storage: open latches follow their data
// and enabled memories take their data; true when anything changed.  A
// latch that is not open keeps what it held at the settling's start, so
// that a latch visited before the latch its enable reads is not opened by
// that latch's old value (a latch closing as its data changes keeps its
// old value, as in the design's model).
bool Simulator::settle_round() {
  memo_.clear();
  bool changed = false;
  for (std::uint32_t id = 1; id < devices_.size(); ++id) {
    Device& d = devices_[id];
    if (d.type == SNF_LATCH) {
      // An unknown enable leaves the latch unknown where its data differs
      // from it, as in the design's model.
      const Value enable = level(pin(d, 2, V1)), data = level(pin(d, 1, VX)), held = latch_held_[id];
      const Value q = enable == V1 ? data : enable == V0 || data == held ? held : VX;
      if (state_[id] != q) state_[id] = q, changed = true;
    }
    if (d.type == SNF_RAM && level(pin(d, kRamWrite, V0)) != V0) {
      const long a = address(d);
      const bool sure = level(pin(d, kRamWrite, V0)) == V1;
      const Value data = sure ? level(pin(d, kRamData, VX)) : VX;
      if (a >= 0 && a < static_cast<long>(d.memory.size()) && d.memory[static_cast<std::size_t>(a)] != data) {
        d.memory[static_cast<std::size_t>(a)] = data;
        changed = true;
      }
    }
  }
  return changed;
}

// Rounds of the level-sensitive storage and of the combinational loops,
// which take the values their nodes reach, until nothing changes.  The
// first settling reads every node, so that every loop is known; a loop
// that has not come to rest after the last round (one that oscillates) is
// unknown.
void Simulator::settle() {
  latch_held_.clear();
  for (std::uint32_t id = 1; id < devices_.size(); ++id)
    if (devices_[id].type == SNF_LATCH) latch_held_[id] = state_[id];
  bool changed = true;
  for (int round = 0; round < 64 && changed; ++round) {
    changed = settle_round();
    if (!loops_known_)
      for (std::uint32_t n = 1; n < netlist_.nodes().size(); ++n) value(n);
    loops_known_ = true;
    for (std::uint32_t n : std::vector<std::uint32_t>(looped_.begin(), looped_.end())) value(n);
    for (const auto& [node, v] : memo_) {
      auto h = held_.find(node);
      if (looped_.count(node) && (h == held_.end() ? V0 : h->second) != v) changed = true;
      held_[node] = v;
    }
  }
  if (changed)
    for (std::uint32_t n : looped_) held_[n] = VX;
  memo_.clear();
}

// A register's value under its clear and preset (active low), `q` where
// neither acts.  An unknown one leaves the register unknown unless what it
// would give is what the register holds.
Value Simulator::asynchronous_value(const Device& d, Value q) {
  const std::size_t clk_pin = d.type == SNF_JKFF || d.type == SNF_JKFFE ? 3 : 2;
  const Value clear = level(pin(d, clk_pin + 1, V1)), preset = level(pin(d, clk_pin + 2, V1));
  if (clear == V0) return V0;
  if (preset == V0 && clear == V1) return V1;
  if (preset != V1) q = q == V1 ? V1 : VX;
  if (clear != V1) q = q == V0 ? V0 : VX;
  return q;
}

// Whether a register's clear or preset acts (either unknown counts).
bool Simulator::controlled(const Device& d) {
  const std::size_t clk_pin = d.type == SNF_JKFF || d.type == SNF_JKFFE ? 3 : 2;
  return level(pin(d, clk_pin + 1, V1)) != V1 || level(pin(d, clk_pin + 2, V1)) != V1;
}

// What a register takes at a clock edge from its data inputs and value.
Value Simulator::clocked(const Device& d, Value q) {
  if (d.type != SNF_JKFF && d.type != SNF_JKFFE) return level(pin(d, 1, VX));
  const Value j = level(pin(d, 1, VX)), k = level(pin(d, 2, VX));
  return (j == V1 && k == V1) ? invert(q) : j == V1 ? V1 : k == V1 ? V0 : (j == V0 && k == V0) ? q : VX;
}

// The same for register `id` holding `q`.  An unknown register that feeds
// its own data (a toggling one) takes the one value both its values give,
// else it stays unknown.
Value Simulator::taken(std::uint32_t id, Value q) {
  const Device& d = devices_[id];
  const Value v = clocked(d, q);
  if (v != VX || q != VX || state_[id] != VX) return v;
  Value both[2];
  for (const Value b : {V0, V1}) {
    state_[id] = b;
    memo_.clear();
    both[b] = clocked(d, b);
  }
  state_[id] = VX;
  memo_.clear();
  return both[0] == both[1] ? both[0] : VX;
}

// Clears and presets act at once, not at the next edge: a register whose
// clock edge brings its own clear or preset (or another's) into action
// takes that level within the same step.  Every round updates all
// registers from the same values.
//
// A race leaves a register unknown, as in the design's model:
// - a clear or preset that a round ended while the register took it, where
//   the register's own change was not needed to end it;
// - a clock that changed and changed back within the step: the register
//   takes that pulse at the next step, unknown where it would change it;
// - a latch whose enable opened and closed again within the step, where
//   what it took in that time changed it.
void Simulator::act_asynchronously(std::map<std::uint32_t, LatchTrace> latches) {
  auto clock_of = [&](const Device& d) {
    return level(pin(d, d.type == SNF_JKFF || d.type == SNF_JKFFE ? 3 : 2, VX));
  };
  std::map<std::uint32_t, std::vector<Value>> clocks;  // each register's clock: before the edge, then each round
  memo_.clear();
  for (std::uint32_t id = 1; id < devices_.size(); ++id) {
    const Device& d = devices_[id];
    if (!is_register(d.type) || d.type == SNF_LATCH) continue;
    clocks[id] = {last_clock_[id], clock_of(d)};
  }
  trace_latches(&latches);
  for (int round = 0; round < 64; ++round) {
    // The memo holds the present values: nothing changed since the last
    // settling or reading.
    std::map<std::uint32_t, Value> next, was;
    for (std::uint32_t id = 1; id < devices_.size(); ++id) {
      const Device& d = devices_[id];
      if (!is_register(d.type) || d.type == SNF_LATCH) continue;
      const Value q = asynchronous_value(d, state_[id]);
      if (q != state_[id]) next[id] = q, was[id] = state_[id];
    }
    if (next.empty()) break;
    for (const auto& [id, q] : next) state_[id] = q;
    settle();
    const std::vector<std::uint32_t> races = races_unknown_ ? raced(next, was) : std::vector<std::uint32_t>{};
    for (const std::uint32_t id : races) state_[id] = VX;
    if (!races.empty()) settle();
    trace_latches(&latches);
    const std::vector<std::uint32_t> opened = races_unknown_ ? pulsed(latches) : std::vector<std::uint32_t>{};
    for (const std::uint32_t id : opened) state_[id] = VX;
    if (!opened.empty()) settle();
    for (auto& [id, levels] : clocks) levels.push_back(clock_of(devices_[id]));
  }
  memo_.clear();
  for (const auto& [id, levels] : clocks) {
    int changes = 0;
    for (std::size_t k = 1; k < levels.size(); ++k) changes += levels[k] != levels[k - 1] ? 1 : 0;
    if (changes >= 2 && races_unknown_) glitched_.insert(id);
  }
}

// Appends each latch's enable and value to its trace (the memo holds the
// present values).
void Simulator::trace_latches(std::map<std::uint32_t, LatchTrace>* latches) {
  for (std::uint32_t id = 1; id < devices_.size(); ++id)
    if (devices_[id].type == SNF_LATCH) {
      LatchTrace& t = (*latches)[id];
      t.enable.push_back(level(pin(devices_[id], 2, V1)));
      t.value.push_back(state_[id]);
    }
}

// The latches that a pulse of their enable opened and closed within the
// step and that took another value in it.
std::vector<std::uint32_t> Simulator::pulsed(const std::map<std::uint32_t, LatchTrace>& latches) {
  std::vector<std::uint32_t> out;
  for (const auto& [id, t] : latches) {
    int changes = 0;
    for (std::size_t k = 1; k < t.enable.size(); ++k) changes += t.enable[k] != t.enable[k - 1] ? 1 : 0;
    const bool moved = std::any_of(t.value.begin(), t.value.end(), [&](Value v) { return v != t.value.front(); });
    if (changes >= 2 && t.enable.back() != V1 && moved && state_[id] != VX) out.push_back(id);
  }
  return out;
}

// The registers of a round's changes (`next`, from `was`) whose clear or
// preset the round ended without them: it no longer acts, and would not
// act either with the register's own change undone.
std::vector<std::uint32_t> Simulator::raced(const std::map<std::uint32_t, Value>& next,
                                            const std::map<std::uint32_t, Value>& was) {
  std::vector<std::uint32_t> ended, races;
  for (const auto& [id, q] : next)
    if (!controlled(devices_[id])) ended.push_back(id);
  for (const std::uint32_t id : ended) {
    state_[id] = was.at(id);
    memo_.clear();
    if (!controlled(devices_[id])) races.push_back(id);
    state_[id] = next.at(id);
    memo_.clear();
  }
  return races;
}

void Simulator::step() {
  settle();
  std::map<std::uint32_t, LatchTrace> latches_before;
  trace_latches(&latches_before);
  std::map<std::uint32_t, Value> next;
  for (std::uint32_t id = 1; id < devices_.size(); ++id) {
    const Device& d = devices_[id];
    if (!is_register(d.type) || d.type == SNF_LATCH) continue;
    const bool jk = d.type == SNF_JKFF || d.type == SNF_JKFFE;
    const Value clk = level(pin(d, jk ? 3 : 2, VX));
    // At the first step there is no earlier level: a clock already 1 has
    // not risen.
    const Value before = last_clock_.count(id) ? last_clock_[id] : clk;
    last_clock_[id] = clk;
    const std::size_t ena_pin = jk ? 6 : 5;
    const bool has_ena = d.type == SNF_DFFEF || d.type == SNF_JKFFE || d.type == SNF_DFFE;
    const Value enable = has_ena ? level(pin(d, ena_pin, V1)) : V1;
    Value q = state_[id];
    // A clock that changed and changed back within the last step may or
    // may not have clocked the register: where that would change it, it is
    // unknown.  So may an unknown clock or enable, as in the design's model.
    if (glitched_.erase(id) != 0 && enable != V0 && taken(id, q) != q) q = VX;
    const bool edge = before == V0 && clk == V1;
    const bool maybe_edge = !edge && before != V1 && clk != V0 && (before == VX || clk == VX);
    if (edge && enable == V1) {
      q = taken(id, q);
    } else if ((edge || maybe_edge) && enable != V0 && taken(id, q) != q) {
      q = VX;
    }
    next[id] = asynchronous_value(d, q);
  }
  for (const auto& [id, q] : next) state_[id] = q;
  settle();
  act_asynchronously(std::move(latches_before));
  // The first step clocks nothing, but a clock that its clears and presets
  // set to 1 is 1 from power-up, as in the design's model: the levels after
  // it are the ones the next step compares with.
  if (!started_)
    for (std::uint32_t id = 1; id < devices_.size(); ++id) {
      const Device& d = devices_[id];
      if (!is_register(d.type) || d.type == SNF_LATCH) continue;
      last_clock_[id] = level(pin(d, d.type == SNF_JKFF || d.type == SNF_JKFFE ? 3 : 2, VX));
    }
  started_ = true;
  memo_.clear();
}

Value Simulator::output(const std::string& name) {
  const std::uint32_t n = netlist_.node(name);
  if (n == 0) return VX;
  return value(n);
}

// --- Comparison ------------------------------------------------------------------------------------

namespace {

// `b_decides`: b is the design, whose unknown value (what it leaves to the
// part, such as a register cleared and preset at once) any level of a
// matches.
template <class A, class B>
std::string run(A& a, B& b, const std::set<std::string>& inputs, const std::set<std::string>& outputs,
                const CompareOptions& options, bool b_decides = false) {
  std::mt19937 random(options.seed);
  for (int k = 0; k < options.steps; ++k) {
    std::string stimulus;
    for (const std::string& in : inputs) {
      const Value v = options.undriven.count(in) ? VZ : (random() & 1) ? V1 : V0;
      a.set(in, v);
      b.set(in, v);
      stimulus += in + "=" + std::to_string(v) + " ";
    }
    a.step();
    b.step();
    for (const std::string& out : outputs) {
      const Value va = a.output(out), vb = b.output(out);
      if (b_decides && vb == VX) continue;
      if (!same_level(va, vb))
        return "step " + std::to_string(k) + ": " + out + " is " + std::to_string(va) + " and " + std::to_string(vb) +
               " after " + stimulus;
    }
  }
  return "";
}

}  // namespace

std::string compare(const Netlist& netlist, const qls_cnf::Design& design, const CompareOptions& given) {
  CompareOptions options = given;
  std::set<std::string> inputs, outputs;
  for (const std::string& s : design.inputs()) inputs.insert(s);
  for (const std::string& s : netlist.inputs()) inputs.insert(s);
  for (const std::string& s : design.outputs()) outputs.insert(s);
  for (const auto& [id, n] : design.nodes())
    if (n.type == 40) options.undriven.insert(upper(n.name));  // BIDIR
  Simulator a(netlist);
  qls_cnf::Simulator b(design);
  if (options.unknown_power_up) b.power_up_unknown();
  return run(a, b, inputs, outputs, options, true);
}

std::string compare(const Netlist& x, const Netlist& y, const CompareOptions& options) {
  std::set<std::string> inputs, outputs;
  for (const Netlist* n : {&x, &y}) {
    for (const std::string& s : n->inputs()) inputs.insert(s);
    for (const std::string& s : n->outputs()) outputs.insert(s);
  }
  Simulator a(x), b(y);
  return run(a, b, inputs, outputs, options);
}

}  // namespace qls_snf
