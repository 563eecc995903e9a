#include "qls_cnf_eval.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <strings.h>

#include "database/db.h"
#include "genlib/ge_mif.h"

namespace qls_cnf {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool is_pin(std::int32_t t) { return t == DBRT_INPUT || t == DBRT_OUTPUT || t == DBRT_BIDIR || t == DBRT_PIN; }

bool is_register(std::int32_t t) {
  switch (t) {
    case DBRT_DFFE: case DBRT_TFFE: case DBRT_JKFFE: case DBRT_SRFFE:
    case DBRT_DFF: case DBRT_TFF: case DBRT_JKFF: case DBRT_SRFF:
      return true;
    default:
      return false;
  }
}

bool is_port(std::int32_t t) { return t == DBRT_IPORT || t == DBRT_OPORT || t == DBRT_IOPORT; }

// The library modules the model computes.
bool is_simulated_module(const char* name) {
  return strcasecmp(name, "LPM_ADD_SUB") == 0 || strcasecmp(name, "LPM_COMPARE") == 0;
}

constexpr std::size_t kMachineClock = 2;
constexpr std::size_t kMachineReset = 3;  // active low
constexpr std::size_t kMachineEnable = 5;

Value invert(Value v) { return v == V0 ? V1 : v == V1 ? V0 : VX; }
Value level(Value v) { return v == VZ ? VX : v; }

// The entries of a group record (MACHINE_BITS, STATE_VALUE) before its
// final 0; none for no record.
std::vector<std::int32_t> group_list(std::int32_t id) {
  if (id == 0 || !db_is_valid_record(id)) return {};
  const auto* g = db_rec<db_group>(id);
  const std::int32_t* entries = db_tail<std::int32_t>(g);
  return std::vector<std::int32_t>(entries, entries + std::max(0, g->count - 1));
}

const char* text_at(const db_symbols* symbols, std::uint32_t offset) {
  if (symbols == nullptr || offset == 0 || offset >= static_cast<std::uint32_t>(symbols->length)) return "";
  return db_tail<char>(symbols) + offset;
}

// The symbol table a record names its texts in: its own when it names one
// (a database the builder joined from several netlists holds one per
// netlist), else the netlist's.
const db_symbols* symbols_of(const db_record* rec, const db_symbols* netlist) {
  const std::int32_t own = rec->symbol_table;
  if (own > 0 && db_is_valid_record(own) && db_ptr(own)->type == DBRT_SYMBOLS) return db_rec<db_symbols>(own);
  return netlist;
}

// The words of a memory initialization file: word a's bit b is data bit b.
bool read_mif(const std::string& path, std::int32_t depth, std::int32_t width, std::vector<std::uint64_t>* words,
              std::string* error) {
  if (depth <= 0 || width <= 0 || width > 64) {
    *error = path + ": a memory of " + std::to_string(depth) + " words of " + std::to_string(width) + " bits";
    return false;
  }
  const unsigned bytes = ge_ram_get_bytes_per_word(width);
  std::vector<unsigned char> content(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(depth) + 2, 0);
  auto quiet = [](msg_id, va_list) { return 0; };
  auto nowhere = [](msg_location*) { return 0; };
  if (!ge_mif_read_file(path.c_str(), static_cast<unsigned>(depth), width, bytes * static_cast<unsigned>(depth), quiet,
                        nowhere, content.data())) {
    *error = "cannot read the memory initialization file " + path;
    return false;
  }
  words->assign(static_cast<std::size_t>(depth), 0);
  for (std::int32_t a = 0; a < depth; ++a)
    for (int b = 0; b < width; ++b)
      if ((content[static_cast<std::size_t>(a) * bytes + static_cast<std::size_t>(b / 8)] >> (b % 8)) & 1)
        (*words)[static_cast<std::size_t>(a)] |= std::uint64_t{1} << b;
  return true;
}

// A node of the model from a database record.
void model_record(std::int32_t id, const db_symbols* netlist_symbols, Node* n) {
  db_record* rec = db_ptr(id);
  const db_symbols* symbols = symbols_of(rec, netlist_symbols);
  n->type = rec->type;
  const db_record_info_t& info = db_record_info_array[rec->type];
  if (rec->type == DBRT_EQUATION) {
    auto* e = reinterpret_cast<db_equation*>(rec);
    n->name = text_at(symbols, e->n.symbol);
    const std::int32_t* t = db_tail<std::int32_t>(e);
    n->sources.assign(t, t + e->count);
    return;
  }
  if (rec->type == DBRT_TRI_BUS) {
    auto* b = reinterpret_cast<db_tri_bus*>(rec);
    const std::int32_t* t = db_tail<std::int32_t>(b);
    n->sources.assign(t, t + b->bus_width);
    return;
  }
  if (rec->type == DBRT_SUB_NET) {
    auto* s = reinterpret_cast<db_sub_net*>(rec);
    n->net_name = s->net_name;
    n->net_id = s->net_id;
    return;
  }
  if (is_port(rec->type)) {
    auto* p = reinterpret_cast<db_port*>(rec);
    n->name = text_at(symbols, p->port_name);
    n->net_id = p->n.net_id;
    n->sources.push_back(p->source[0]);
    return;
  }
  if (rec->type == DBRT_RAM) {
    auto* r = reinterpret_cast<db_ram*>(rec);
    n->ram_bits = r->ram_bits;
    if (r->file_name != 0) n->file = text_at(symbols, r->file_name);
    n->words = r->num_words;
    n->data_width = r->data_width;
    return;
  }
  if (rec->type == DBRT_RAM_SLICE) {
    auto* r = reinterpret_cast<db_ram_slice*>(rec);
    n->sources.assign(r->source, r->source + 17);
    n->parent = r->parent;
    n->first = r->first_address;
    n->last = r->last_address;
    n->address_width = r->address_width;
    n->bit = r->bit_number;
    return;
  }
  if (rec->type == DBRT_MACHINE) {
    auto* m = reinterpret_cast<db_machine*>(rec);
    n->name = text_at(symbols, m->n.symbol);
    n->sources.assign(m->source, m->source + 6);
    n->reset_state = m->reset_state;
    n->bits = group_list(m->machine_bits);
    return;
  }
  if (rec->type == DBRT_STATE) {
    auto* s = reinterpret_cast<db_state*>(rec);
    n->name = text_at(symbols, s->n.symbol);
    n->machine = s->n.machine;
    n->tran_eq = s->tran_eq;
    n->bits = group_list(s->state_value);
    return;
  }
  if (rec->type == DBRT_STATE_BIT) {
    n->name = text_at(symbols, reinterpret_cast<db_node*>(rec)->symbol);
    n->machine = reinterpret_cast<db_node*>(rec)->machine;
    return;
  }
  if ((info.flags & DB_PRIMITIVE) || is_pin(rec->type)) {
    n->name = text_at(symbols, reinterpret_cast<db_node*>(rec)->symbol);
    if (!is_pin(rec->type)) n->instance = text_at(symbols, reinterpret_cast<db_node*>(rec)->instance_name);
    const int slots = is_pin(rec->type) ? 1 : info.inputs;
    for (int k = 0; k < slots; ++k) n->sources.push_back(*db_source(rec, k));
  }
}

}  // namespace

// --- Design -------------------------------------------------------------------------------------

bool Design::read_cnf(const std::string& path, std::string* error) {
  const std::int32_t first = db_get_last_record();
  const long count = db_cnf_read(path.c_str(), 0);
  if (count <= 0) {
    *error = "cannot read " + path;
    return false;
  }
  if (!from_database(first, first + static_cast<std::int32_t>(count) - 1, error)) return false;
  const std::string dir = path.substr(0, path.find_last_of('/') + 1);
  std::size_t index = 0;
  for (const auto& [id, n] : nodes_) {
    if (n.type != DBRT_RAM) continue;
    const std::size_t this_index = index++;
    if (n.file.empty()) continue;
    std::vector<std::uint64_t> words;
    if (!read_mif(dir + n.file, n.words, n.data_width, &words, error)) return false;
    set_ram_contents(this_index, words);
  }
  return true;
}

bool Design::from_database(std::int32_t first, std::int32_t last, std::string* error) {
  nodes_.clear();
  const db_symbols* symbols = nullptr;
  for (std::int32_t id = first; id <= last; ++id)
    if (db_is_valid_record(id) && db_ptr(id)->type == DBRT_SYMBOLS) symbols = db_rec<db_symbols>(id);
  for (std::int32_t id = first; id <= last; ++id) {
    if (!db_is_valid_record(id)) continue;
    Node n;
    model_record(id, symbols, &n);
    nodes_[id] = n;
  }
  // A subdesign whose ports the netlist still uses cannot be run; one the
  // database builder has already joined in leaves only its description.
  for (const auto& [id, sub] : nodes_) {
    if (sub.type != DBRT_SUB_NET || is_simulated_module(sub.net_name.c_str())) continue;
    for (const auto& [pid, port] : nodes_) {
      if (!is_port(port.type) || port.net_id != sub.net_id) continue;
      *error = "the netlist holds a subdesign, which the model does not flatten";
      return false;
    }
  }
  return true;
}

std::vector<std::string> Design::inputs() const {
  std::vector<std::string> v;
  for (const auto& [id, n] : nodes_)
    if (n.type == DBRT_INPUT || n.type == DBRT_BIDIR) v.push_back(upper(n.name));
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::string> Design::outputs() const {
  std::vector<std::string> v;
  for (const auto& [id, n] : nodes_)
    if (n.type == DBRT_OUTPUT || n.type == DBRT_BIDIR) v.push_back(upper(n.name));
  std::sort(v.begin(), v.end());
  return v;
}

std::int32_t Design::pin(const std::string& name) const {
  for (const auto& [id, n] : nodes_)
    if (is_pin(n.type) && upper(n.name) == upper(name)) return id;
  return 0;
}

void Design::join(const std::vector<std::string>& pins) {
  std::vector<std::int32_t> group;
  for (const std::string& name : pins)
    if (const std::int32_t id = pin(name); id != 0) group.push_back(id);
  if (group.size() > 1) joins_.push_back(group);
}

void Design::set_ram_contents(std::size_t index, const std::vector<std::uint64_t>& words) {
  std::size_t k = 0;
  for (const auto& [id, n] : nodes_)
    if (n.type == DBRT_RAM && k++ == index) contents_[id] = words;
}

// --- Simulator ------------------------------------------------------------------------------------

Simulator::Simulator(const Design& design) : design_(design) {
  const std::size_t ids = design.nodes().empty() ? 0 : static_cast<std::size_t>(
                                                            std::max(0, design.nodes().rbegin()->first) + 1);
  node_at_.assign(ids, nullptr);
  memo_stamp_.assign(ids, 0);
  memo_value_.assign(ids, VX);
  busy_.assign(ids, 0);
  for (const auto& [id, n] : design.nodes())
    if (id >= 0) node_at_[static_cast<std::size_t>(id)] = &n;
  for (const auto& [id, n] : design.nodes()) {
    if (is_register(n.type) || n.type == DBRT_LATCH) state_[id] = V0;
    if (n.type == DBRT_MACHINE) machines_[id] = n.reset_state;
  }
}

void Simulator::set(const std::string& pin, Value value) { inputs_[upper(pin)] = value; }

void Simulator::power_up_unknown() {
  for (auto& [id, v] : state_) v = VX;
}

bool Simulator::power_up(std::int32_t id, Value value) {
  const auto at = state_.find(id);
  if (at == state_.end()) return false;
  at->second = value;
  return true;
}

Value Simulator::value(std::int32_t id) {
  if (id == DB_VCC_ID) return V1;
  if (id == DB_GND_ID) return V0;
  if (id == 0) return VX;
  const Value v = eval(id < 0 ? -id : id);
  return id < 0 ? invert(level(v)) : v;
}

Value Simulator::output(const std::string& pin) {
  clear_memo();
  const std::int32_t id = design_.pin(pin);
  if (id == 0) return VX;
  if (const int g = join_of(id); g >= 0) return net(g);
  const Node& n = design_.nodes().at(id);
  return n.sources.empty() ? VX : value(n.sources[0]);
}

int Simulator::join_of(std::int32_t pin) const {
  const auto& joins = design_.joins();
  for (std::size_t g = 0; g < joins.size(); ++g)
    if (std::find(joins[g].begin(), joins[g].end(), pin) != joins[g].end()) return static_cast<int>(g);
  return -1;
}

Value Simulator::net(int group) {
  const std::vector<std::int32_t>& members = design_.joins()[static_cast<std::size_t>(group)];
  std::vector<Value> drivers;
  bool has_output = false;
  for (std::int32_t m : members) {
    const Node& n = design_.nodes().at(m);
    if (n.type == DBRT_OUTPUT || n.type == DBRT_BIDIR) {
      has_output = true;
      drivers.push_back(n.sources.empty() || n.sources[0] == 0 ? VZ : value(n.sources[0]));
    }
    if (n.type == DBRT_BIDIR) {
      auto in = inputs_.find(upper(n.name));
      drivers.push_back(in != inputs_.end() ? in->second : VZ);
    }
  }
  if (!has_output)
    for (std::int32_t m : members) {
      auto in = inputs_.find(upper(design_.nodes().at(m).name));
      drivers.push_back(in != inputs_.end() ? in->second : VX);
    }
  Value r = VZ;
  for (Value v : drivers) {
    if (v == VZ) continue;
    if (v == V0) return V0;
    r = (v == VX || r == VX) ? VX : V1;
  }
  return r;
}

// --- Memories -------------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kRamDataRegistered = 0x10, kRamAddressRegistered = 0x20, kRamSynchronous = 0x40,
                        kRamOutputRegistered = 0x80;
constexpr std::size_t kSliceD = 0, kSliceClki = 1, kSliceClko = 2, kSliceWe = 3, kSliceBe = 4, kSliceA0 = 6;

}  // namespace

Simulator::Slice& Simulator::slice(std::int32_t id, const Node& n) {
  auto it = slices_.find(id);
  if (it != slices_.end()) return it->second;
  Slice s;
  const std::int32_t words = std::max(0, n.last - n.first + 1);
  s.words.assign(static_cast<std::size_t>(words), V0);
  const auto& contents = design_.ram_contents();
  if (auto c = contents.find(n.parent); c != contents.end())
    for (std::int32_t w = 0; w < words; ++w) {
      const std::size_t at = static_cast<std::size_t>(n.first + w);
      s.words[static_cast<std::size_t>(w)] = at < c->second.size() && ((c->second[at] >> n.bit) & 1) != 0 ? V1 : V0;
    }
  s.address.assign(static_cast<std::size_t>(std::clamp(n.address_width, 0, 11)), V0);
  return slices_.emplace(id, std::move(s)).first->second;
}

namespace {

std::uint32_t bits_of(const std::map<std::int32_t, Node>& nodes, const Node& n) {
  auto p = nodes.find(n.parent);
  return p != nodes.end() ? p->second.ram_bits : 0;
}

// A registered input: the register, or the input itself when it is tied
// to VCC (the netlist leaves such an input unregistered).
bool registered(const Node& n, std::size_t slot, std::uint32_t bits, std::uint32_t flag) {
  return (bits & flag) != 0 && n.sources[slot] != DB_VCC_ID;
}

}  // namespace

long Simulator::slice_address(std::int32_t id, const Node& n) {
  const std::uint32_t bits = bits_of(design_.nodes(), n);
  Slice& s = slice(id, n);
  long a = 0;
  for (std::size_t k = 0; k < s.address.size(); ++k) {
    const Value v = registered(n, kSliceA0 + k, bits, kRamAddressRegistered) ? s.address[k] : source(n, kSliceA0 + k, VX);
    if (v != V0 && v != V1) return -1;
    if (v == V1) a |= 1L << k;
  }
  return a;
}

Value Simulator::slice_read(std::int32_t id, const Node& n) {
  if ((bits_of(design_.nodes(), n) & kRamOutputRegistered) != 0) return slice(id, n).q;
  const long a = slice_address(id, n);
  Slice& s = slice(id, n);
  return a >= 0 && a < static_cast<long>(s.words.size()) ? s.words[static_cast<std::size_t>(a)] : VX;
}

bool Simulator::write_slices() {
  bool changed = false;
  for (const auto& [id, n] : design_.nodes()) {
    if (n.type != DBRT_RAM_SLICE) continue;
    const std::uint32_t bits = bits_of(design_.nodes(), n);
    Slice& s = slice(id, n);
    const bool sync = (bits & kRamSynchronous) != 0;
    const Value we = registered(n, kSliceWe, bits, kRamSynchronous) ? s.we : source(n, kSliceWe, VX);
    const Value be = registered(n, kSliceBe, bits, kRamSynchronous) ? s.be : source(n, kSliceBe, V1);
    const Value gate = sync ? invert(source(n, kSliceClki, VX)) : V1;
    Value enable = V1;
    for (Value v : {we, be, gate}) enable = v == V0 ? V0 : enable == V0 ? V0 : (v == V1 && enable == V1) ? V1 : VX;
    if (enable == V0) continue;
    const long a = slice_address(id, n);
    const Value d = registered(n, kSliceD, bits, kRamDataRegistered) ? s.d : source(n, kSliceD, VX);
    const Value data = enable == V1 ? d : VX;
    if (a >= 0 && a < static_cast<long>(s.words.size()) && s.words[static_cast<std::size_t>(a)] != data) {
      s.words[static_cast<std::size_t>(a)] = data;
      changed = true;
    }
  }
  return changed;
}

void Simulator::clock_slices() {
  struct Next {
    std::int32_t id;
    bool in, out;
    Value d, we, be, q;
    std::vector<Value> address;
  };
  std::vector<Next> next;
  for (const auto& [id, n] : design_.nodes()) {
    if (n.type != DBRT_RAM_SLICE) continue;
    Slice& s = slice(id, n);
    const Value clki = source(n, kSliceClki, VX), clko = source(n, kSliceClko, VX);
    Next x{id, s.last_in == V0 && clki == V1, s.last_out == V0 && clko == V1, source(n, kSliceD, VX),
           source(n, kSliceWe, VX), source(n, kSliceBe, V1), V0, {}};
    for (std::size_t k = 0; k < s.address.size(); ++k) x.address.push_back(source(n, kSliceA0 + k, VX));
    const long a = slice_address(id, n);
    x.q = a >= 0 && a < static_cast<long>(s.words.size()) ? s.words[static_cast<std::size_t>(a)] : VX;
    s.last_in = clki;
    s.last_out = clko;
    next.push_back(x);
  }
  for (const Next& x : next) {
    Slice& s = slices_[x.id];
    if (x.in) {
      s.d = x.d;
      s.we = x.we;
      s.be = x.be;
      s.address = x.address;
    }
    if (x.out) s.q = x.q;
  }
}

Value Simulator::source(const Node& n, std::size_t slot, Value fallback) {
  if (slot >= n.sources.size() || n.sources[slot] == 0) return fallback;
  return level(value(n.sources[slot]));
}

void Simulator::clear_memo() {
  if (++memo_now_ == 0) {
    std::fill(memo_stamp_.begin(), memo_stamp_.end(), 0);
    memo_now_ = 1;
  }
}

Value Simulator::eval(std::int32_t id) {
  const std::size_t i = static_cast<std::size_t>(id);
  if (id < 0 || i >= node_at_.size() || node_at_[i] == nullptr) return VX;
  if (memo_stamp_[i] == memo_now_) return memo_value_[i];
  if (busy_[i]) return VX;
  busy_[i] = 1;
  const Value v = eval_node(id, *node_at_[i]);
  busy_[i] = 0;
  memo_stamp_[i] = memo_now_;
  memo_value_[i] = v;
  return v;
}

namespace {

Value gate(int logic_class, bool inverted, const std::vector<Value>& in) {
  Value r = logic_class == 2 ? V1 : V0;
  for (Value v : in) {
    if (logic_class == 2) r = (r == V0 || v == V0) ? V0 : (r == VX || v == VX) ? VX : V1;
    else if (logic_class == 3) r = (r == V1 || v == V1) ? V1 : (r == VX || v == VX) ? VX : V0;
    else r = (r == VX || v == VX) ? VX : (r == v ? V0 : V1);
  }
  return inverted ? invert(r) : r;
}

}  // namespace

Value Simulator::eval_node(std::int32_t id, const Node& n) {
  const db_record_info_t& info = db_record_info_array[n.type];
  switch (n.type) {
    case DBRT_INPUT: {
      if (const int g = join_of(id); g >= 0) return net(g);
      auto in = inputs_.find(upper(n.name));
      return in != inputs_.end() ? in->second : VX;
    }
    case DBRT_RAM_SLICE: return slice_read(id, n);
    case DBRT_BIDIR: {
      if (const int g = join_of(id); g >= 0) return net(g);
      const Value driven = n.sources.empty() || n.sources[0] == 0 ? VZ : value(n.sources[0]);
      if (driven != VZ) return driven;
      auto in = inputs_.find(upper(n.name));
      return in != inputs_.end() ? in->second : VX;
    }
    case DBRT_OUTPUT: case DBRT_PIN: return n.sources.empty() ? VX : value(n.sources[0]);
    case DBRT_NOT: return invert(source(n, 0, VX));
    // An expander delivers the complement of its product term.
    case DBRT_EXP: return invert(source(n, 0, VX));
    case DBRT_XOR: case DBRT_XNOR: return gate(4, n.type == DBRT_XNOR, {source(n, 0, VX), source(n, 1, VX)});
    case DBRT_TRI: {
      const Value oe = source(n, 2, V1);
      return oe == V0 ? VZ : oe == V1 ? source(n, 0, VX) : VX;
    }
    case DBRT_OPNDRN: {
      const Value in = source(n, 0, VX);
      return in == V1 ? VZ : in == V0 ? V0 : VX;
    }
    case DBRT_TRI_BUS: {
      Value r = VZ;
      for (std::int32_t s : n.sources) {
        if (s == 0) continue;
        const Value v = value(s);
        if (v == VZ) continue;
        r = r == VZ ? v : VX;
      }
      return r;
    }
    case DBRT_EQUATION: return tokens(n);
    case DBRT_LATCH: return state_[id];
    case DBRT_STATE: {
      const std::int32_t present = present_state(n.machine);
      return present == 0 ? VX : present == id ? V1 : V0;
    }
    case DBRT_STATE_BIT: return state_bit(id, n);
    case DBRT_OPORT: return module_output(n);
    case DBRT_MACHINE: case DBRT_SUB_NET: return VX;
    default: break;
  }
  if (is_register(n.type)) return state_[id];
  if (info.logic_class == 2 || info.logic_class == 3) {
    std::vector<Value> in;
    for (std::size_t k = 0; k < n.sources.size(); ++k)
      if (n.sources[k] != 0) in.push_back(source(n, k, VX));
    return gate(info.logic_class, (info.flags & DB_INVERTED_OUTPUT) != 0, in);
  }
  // Buffers: MCELL, SOFT, SCLK, GLOBAL, WIRE, LCELL, CARRY, CASCADE.
  return n.sources.empty() ? VX : value(n.sources[0]);
}

// Equation tokens: operands, 2 AND, 3 OR, 4 XOR, 5 "(", 6 ")", 7 prefix
// NOT, 8 postfix NOT, 0 end; AND binds tightest, then XOR, then OR.
Value Simulator::tokens(const Node& n) {
  const std::vector<std::int32_t>& t = n.sources;
  std::size_t p = 0;
  auto peek = [&] { return p < t.size() ? t[p] : 0; };
  std::function<Value()> or_expr;
  std::function<Value()> unary = [&]() -> Value {
    if (peek() == 7) {
      ++p;
      return invert(level(unary()));
    }
    Value v = VX;
    if (peek() == 5) {
      ++p;
      v = or_expr();
      if (peek() == 6) ++p;
    } else {
      v = level(value(t[p++]));
    }
    while (peek() == 8) {
      ++p;
      v = invert(v);
    }
    return v;
  };
  auto chain = [&](int op, int cls, const std::function<Value()>& operand) {
    Value v = operand();
    while (peek() == op) {
      ++p;
      v = gate(cls, false, {v, operand()});
    }
    return v;
  };
  std::function<Value()> and_expr = [&] { return chain(2, 2, unary); };
  std::function<Value()> xor_expr = [&] { return chain(4, 4, and_expr); };
  or_expr = [&] { return chain(3, 3, xor_expr); };
  return or_expr();
}

// Each settling is one instant: the inputs' change, or the clock edges.  A
// latch whose enable is 1 once the logic has settled follows its data; any
// other keeps what it held at the last settling (a latch that closes as its
// data changes keeps its old value, as the chip's model has it).  Every
// round works from those held values, so that a latch visited before the
// latch its enable reads is not opened by that latch's old value.
void Simulator::settle() {
  std::map<std::int32_t, Value> held;
  for (const auto& [id, n] : design_.nodes())
    if (n.type == DBRT_LATCH) held[id] = state_[id];
  for (int round = 0; round < 64; ++round) {
    clear_memo();
    bool changed = write_slices();
    clear_memo();
    for (const auto& [id, n] : design_.nodes()) {
      if (n.type != DBRT_LATCH) continue;
      const Value enable = source(n, 2, V1), d = source(n, 0, VX), before = held[id];
      // An unknown enable leaves the latch unknown where d differs from it.
      const Value next = enable == V1 ? d : enable == V0 || d == before ? before : VX;
      if (state_[id] != next) {
        state_[id] = next;
        changed = true;
      }
    }
    if (!changed) break;
  }
  clear_memo();
}

namespace {

// What a register of a type takes at a clock edge from its data inputs a
// (D, T, J or S) and b (K or R) and its value q, each 0 or 1.
Value clocked_known(std::int32_t type, Value a, Value b, Value q) {
  switch (type) {
    case DBRT_DFFE: case DBRT_DFF: return a;
    case DBRT_TFFE: case DBRT_TFF: return a == V1 ? invert(q) : q;
    case DBRT_JKFFE: case DBRT_JKFF: return a == V1 && b == V1 ? invert(q) : a == V1 ? V1 : b == V1 ? V0 : q;
    default: return a == V1 && b == V1 ? VX : a == V1 ? V1 : b == V1 ? V0 : q;  // SR: both 1 is undefined
  }
}

}  // namespace

// The same where an input or the value is unknown: the one value every
// choice of the unknown ones gives, else unknown.
Value Simulator::clocked_value(std::int32_t type, Value a, Value b, Value q) {
  const Value as[2] = {a == VX ? V0 : a, a == VX ? V1 : a};
  const Value bs[2] = {b == VX ? V0 : b, b == VX ? V1 : b};
  const Value qs[2] = {q == VX ? V0 : q, q == VX ? V1 : q};
  Value result = VZ;
  for (Value x : as)
    for (Value y : bs)
      for (Value z : qs) {
        const Value v = clocked_known(type, x, y, z);
        if (v == VX || (result != VZ && v != result)) return VX;
        result = v;
      }
  return result;
}

std::map<std::int32_t, Value> Simulator::clock_registers() {
  std::map<std::int32_t, Value> next;
  for (const auto& [id, n] : design_.nodes()) {
    if (!is_register(n.type)) continue;
    const Value clk = source(n, 2, VX);
    // At the first step there is no earlier level: a clock already 1 has
    // not risen.
    const Value before = last_clock_.count(id) ? last_clock_[id] : clk;
    last_clock_[id] = clk;
    Value q = state_[id];
    // An unknown clock or enable may or may not take the new value: where
    // it differs from the old one, the register becomes unknown.
    const Value enable = n.sources.size() < 6 ? V1 : source(n, 5, V1);
    // A clock that changed and changed back within the last step (a pulse
    // from a register that its own edge cleared at once) may or may not have
    // clocked the register: where that would change it, it is unknown.
    if (glitched_.erase(id) != 0 && enable != V0) {
      const Value taken = clocked_value(n.type, source(n, 0, VX), source(n, 1, VX), q);
      q = taken == q ? q : VX;
    }
    const bool edge = before == V0 && clk == V1;
    const bool maybe_edge = !edge && before != V1 && clk != V0;
    if ((edge || maybe_edge) && enable != V0) {
      const Value taken = clocked_value(n.type, source(n, 0, VX), source(n, 1, VX), q);
      q = edge && enable == V1 ? taken : taken == q ? q : VX;
    }
    // Clears and presets are active low; an unknown one leaves the register
    // unknown unless it already holds what the input would give it.  Both
    // active at once is left to the part (synthesis may build the register
    // inverted, its clear and preset exchanged): the register is unknown.
    // At the first step they act in the rounds that follow, not here: the
    // levels here are those of every register at 0 from power-up, before
    // any clear or preset acted, and a control that only that instant
    // asserts (a preset read from a register that its own preset, always
    // active, sets at once) is a race there, not a level the register
    // takes.  The chip may hold such a register as the constant it is.
    next[id] = started_ ? asynchronous_value(n, q) : q;
  }
  return next;
}

// Clears and presets are active low; an unknown one leaves the register
// unknown unless it already holds what the input would give it.  Both
// active at once is left to the part (synthesis may build the register
// inverted, its clear and preset exchanged): the register is unknown.
Value Simulator::asynchronous_value(const Node& n, Value q) {
  const Value clear = source(n, 3, V1), preset = source(n, 4, V1);
  if (clear == V0) return preset == V1 ? V0 : VX;
  if (clear == VX) return q == V0 && preset == V1 ? V0 : VX;
  if (preset == V0) return V1;
  if (preset == VX) return q == V1 ? V1 : VX;
  return q;
}

// Whether a register's clear or preset acts (either unknown counts).
bool Simulator::controlled(const Node& n) {
  return source(n, 3, V1) != V1 || source(n, 4, V1) != V1;
}

// Clears and presets act at once, not at the next edge: a register whose
// clock edge brings its own clear or preset (or another's) into action
// takes that level within the same step, as the chip does.  Every round
// updates all registers from the same values.
//
// A race leaves a register unknown, as the chip's structure (a register
// built inverted, its clear and preset exchanged) may settle it either way:
// - a clear or preset that a round ended while the register took it, where
//   the register's own change was not needed to end it (a pulse from
//   another register: it may be over before the register took it).  A
//   register that its own clear resets ends the pulse itself and is settled;
// - a clock that changed and changed back within the step: the register
//   takes that pulse at the next step, as it takes any clock a register
//   drives, unknown where the pulse would change it;
// - a latch whose enable opened and closed again within the step, where
//   what it took in that time changed it.
void Simulator::act_asynchronously(std::map<std::int32_t, LatchTrace> latches) {
  std::map<std::int32_t, std::vector<Value>> clocks;  // each register's clock: before the edge, then each round
  clear_memo();
  for (const auto& [id, n] : design_.nodes())
    if (is_register(n.type)) clocks[id] = {last_clock_[id], source(n, 2, VX)};
  trace_latches(&latches);
  // A latch that the power-up instant opened and the first step's clears
  // and presets (taken with its edges) closed again: its pulse is over
  // before any round below.  At a later step the trace holds two levels
  // here, too few for a pulse.
  if (races_unknown_) {
    const std::vector<std::int32_t> opened = pulsed(latches);
    for (const std::int32_t id : opened) state_[id] = VX;
    if (!opened.empty()) settle();
  }
  bool settled = false;
  for (int round = 0; round < 64; ++round) {
    // The memo holds the present values: nothing changed since the last
    // settling or reading.
    std::map<std::int32_t, Value> next, was;
    for (const auto& [id, n] : design_.nodes()) {
      if (!is_register(n.type)) continue;
      const Value q = asynchronous_value(n, state_[id]);
      if (q != state_[id]) next[id] = q, was[id] = state_[id];
    }
    settled = next.empty();
    if (settled) break;
    for (const auto& [id, q] : next) state_[id] = q;
    settle();
    const std::vector<std::int32_t> races = races_unknown_ ? raced(next, was) : std::vector<std::int32_t>{};
    for (const std::int32_t id : races) state_[id] = VX;
    if (!races.empty()) settle();
    trace_latches(&latches);
    const std::vector<std::int32_t> opened = races_unknown_ ? pulsed(latches) : std::vector<std::int32_t>{};
    for (const std::int32_t id : opened) state_[id] = VX;
    if (!opened.empty()) settle();
    for (auto& [id, levels] : clocks) levels.push_back(source(design_.nodes().at(id), 2, VX));
  }
  // Clears and presets still changing after every round are a loop that
  // never settles (a register whose clear reads its own 1 and whose preset
  // its own 0): the value the rounds stopped at is only the parity of
  // their count, so every register still changing is unknown, and so is
  // what its clears and presets reach.
  for (int round = 0; !settled && round < 64; ++round) {
    settled = true;
    for (const auto& [id, n] : design_.nodes())
      if (is_register(n.type) && state_[id] != VX && asynchronous_value(n, state_[id]) != state_[id]) {
        state_[id] = VX;
        settled = false;
      }
    if (!settled) settle();
  }
  clear_memo();
  for (const auto& [id, levels] : clocks) {
    int changes = 0;
    for (std::size_t k = 1; k < levels.size(); ++k) changes += levels[k] != levels[k - 1] ? 1 : 0;
    if (changes >= 2 && races_unknown_) glitched_.insert(id);
  }
}

// Appends each latch's enable and value to its trace (the memo holds the
// present values).
void Simulator::trace_latches(std::map<std::int32_t, LatchTrace>* latches) {
  for (const auto& [id, n] : design_.nodes())
    if (n.type == DBRT_LATCH) {
      LatchTrace& t = (*latches)[id];
      t.enable.push_back(source(n, 2, V1));
      t.value.push_back(state_[id]);
    }
}

// The latches that a pulse of their enable opened and closed within the
// step and that took another value in it: what they hold is what their
// data was at a moment the chip's structure may place elsewhere.
std::vector<std::int32_t> Simulator::pulsed(const std::map<std::int32_t, LatchTrace>& latches) {
  std::vector<std::int32_t> out;
  for (const auto& [id, t] : latches) {
    int changes = 0;
    for (std::size_t k = 1; k < t.enable.size(); ++k) changes += t.enable[k] != t.enable[k - 1] ? 1 : 0;
    const bool moved = std::any_of(t.value.begin(), t.value.end(), [&](Value v) { return v != t.value.front(); });
    if (changes >= 2 && t.enable.back() != V1 && moved && state_.at(id) != VX) out.push_back(id);
  }
  return out;
}

// The registers of a round's changes (`next`, from `was`) whose clear or
// preset the round ended without them: it no longer acts, and would not
// act either with the register's own change undone.
std::vector<std::int32_t> Simulator::raced(const std::map<std::int32_t, Value>& next,
                                           const std::map<std::int32_t, Value>& was) {
  std::vector<std::int32_t> ended, races;
  for (const auto& [id, q] : next)
    if (!controlled(design_.nodes().at(id))) ended.push_back(id);
  for (const std::int32_t id : ended) {
    state_[id] = was.at(id);
    clear_memo();
    if (!controlled(design_.nodes().at(id))) races.push_back(id);
    state_[id] = next.at(id);
    clear_memo();
  }
  return races;
}

// A library module's output from the values at its input ports: DATAAi,
// DATABi and CIN of an adder (a subtraction comes with B complemented and
// CIN set), DATAAi and DATABi of a comparator.
Value Simulator::module_output(const Node& port) {
  const Node* module = nullptr;
  for (const auto& [id, n] : design_.nodes())
    if (n.type == DBRT_SUB_NET && n.net_id == port.net_id) module = &n;
  if (module == nullptr) return VX;
  std::uint64_t a = 0, b = 0, cin = 0;
  int width = 0;
  for (const auto& [id, n] : design_.nodes()) {
    if (n.type != DBRT_IPORT || n.net_id != port.net_id) continue;
    const char* name = n.name.c_str();
    const bool data_a = strncasecmp(name, "DATAA", 5) == 0;
    const bool data_b = strncasecmp(name, "DATAB", 5) == 0;
    if (!data_a && !data_b && strcasecmp(name, "CIN") != 0) continue;
    const Value v = source(n, 0, V0);
    if (v != V0 && v != V1) return VX;
    const int bit = data_a || data_b ? std::atoi(name + 5) : 0;
    if (data_a) width = std::max(width, bit + 1);
    if (v == V1) (data_a ? a : data_b ? b : cin) |= std::uint64_t{1} << bit;
  }
  const char* out = port.name.c_str();
  if (strcasecmp(module->net_name.c_str(), "LPM_ADD_SUB") == 0) {
    const std::uint64_t sum = a + b + cin;
    if (strcasecmp(out, "COUT") == 0) return ((sum >> width) & 1) != 0 ? V1 : V0;
    if (strncasecmp(out, "RESULT", 6) == 0) return ((sum >> std::atoi(out + 6)) & 1) != 0 ? V1 : V0;
  } else {
    if (strcasecmp(out, "AEB") == 0) return a == b ? V1 : V0;
    if (strcasecmp(out, "ALB") == 0) return a < b ? V1 : V0;
    if (strcasecmp(out, "AGB") == 0) return a > b ? V1 : V0;
  }
  return VX;
}

// A state bit: its place among the machine's bits in the present state's
// encoding; unknown without a present state or an encoding.
Value Simulator::state_bit(std::int32_t id, const Node& n) {
  const auto machine = design_.nodes().find(n.machine);
  const auto state = design_.nodes().find(present_state(n.machine));
  if (machine == design_.nodes().end() || state == design_.nodes().end()) return VX;
  const std::vector<std::int32_t>& bits = machine->second.bits;
  const auto at = std::find(bits.begin(), bits.end(), id);
  const auto k = static_cast<std::size_t>(at - bits.begin());
  return at == bits.end() || k >= state->second.bits.size() ? VX : value(state->second.bits[k]);
}

std::int32_t Simulator::present_state(std::int32_t machine) {
  auto m = design_.nodes().find(machine);
  if (m == design_.nodes().end()) return 0;
  return source(m->second, kMachineReset, V1) == V0 ? m->second.reset_state : machines_[machine];
}

// The one state whose transition condition holds; 0 when none or several do.
std::int32_t Simulator::next_state(std::int32_t machine, const Node& n) {
  const Value enable = source(n, kMachineEnable, V1);
  if (enable == V0) return machines_[machine];
  std::int32_t next = 0;
  int taken = 0;
  for (const auto& [id, s] : design_.nodes()) {
    if (s.type != DBRT_STATE || s.machine != machine || s.tran_eq == 0) continue;
    const Value v = level(value(s.tran_eq));
    if (v == V1) next = id;
    if (v != V0) ++taken;
  }
  return taken == 1 && enable == V1 ? next : 0;
}

std::map<std::int32_t, std::int32_t> Simulator::clock_machines() {
  std::map<std::int32_t, std::int32_t> next;
  for (const auto& [id, n] : design_.nodes()) {
    if (n.type != DBRT_MACHINE) continue;
    const Value clk = source(n, kMachineClock, VX);
    // At the first step there is no earlier level: a clock already 1 has
    // not risen.
    const Value before = last_clock_.count(id) ? last_clock_[id] : clk;
    last_clock_[id] = clk;
    next[id] = source(n, kMachineReset, V1) == V0 ? n.reset_state
               : before == V0 && clk == V1     ? next_state(id, n)
                                               : machines_[id];
  }
  return next;
}

std::string Simulator::state_of(const std::string& machine) {
  clear_memo();
  for (const auto& [id, n] : design_.nodes()) {
    if (n.type != DBRT_MACHINE || upper(n.name) != upper(machine)) continue;
    const std::int32_t present = present_state(id);
    auto s = design_.nodes().find(present);
    return s != design_.nodes().end() ? s->second.name : "";
  }
  return "";
}

void Simulator::step() {
  std::map<std::int32_t, LatchTrace> latches_before;
  // Before the first step every latch holds its power-up value, closed: one
  // that only the power-up instant opens (its enable read from registers
  // that the first step's clears and presets then change) took its data in
  // a race with them, and is unknown where that changed it.
  if (!started_)
    for (const auto& [id, n] : design_.nodes())
      if (n.type == DBRT_LATCH) latches_before[id] = {{V0}, {state_[id]}};
  settle();
  trace_latches(&latches_before);
  const std::map<std::int32_t, Value> registers = clock_registers();
  const std::map<std::int32_t, std::int32_t> machines = clock_machines();
  clock_slices();
  for (const auto& [id, q] : registers) state_[id] = q;
  for (const auto& [id, s] : machines) machines_[id] = s;
  settle();
  act_asynchronously(latches_before);
  if (!started_) first_clock_levels();
  started_ = true;
}

// The first step clocks nothing, but its clears and presets (and open
// latches) may change a clock that logic takes from a register: a register
// preset from power-up is 1 when the chip comes up, and a clock it drives
// is 1 from the start, not rising at the second step (synthesis takes a
// register whose preset is always active as VCC).  So the clocks' levels
// after the first step, not before it, are the ones the next step compares
// with.
void Simulator::first_clock_levels() {
  clear_memo();
  for (const auto& [id, n] : design_.nodes()) {
    if (is_register(n.type)) last_clock_[id] = source(n, 2, VX);
    if (n.type == DBRT_MACHINE) last_clock_[id] = source(n, kMachineClock, VX);
  }
  clear_memo();
}

// --- Comparison ---------------------------------------------------------------------------------------

namespace {

// Runs both designs for `steps` steps, the input pins (every one of either
// design, by name) driven at each step by drive(input index, step); "" when
// every output pin of either design agrees at every step.
std::string run_both(const Design& a, const Design& b, long steps,
                     const std::function<Value(std::size_t, long)>& drive) {
  std::set<std::string> inputs, outputs;
  for (const Design* d : {&a, &b}) {
    for (const std::string& s : d->inputs()) inputs.insert(s);
    for (const std::string& s : d->outputs()) outputs.insert(s);
  }
  Simulator sa(a), sb(b);
  for (long k = 0; k < steps; ++k) {
    std::string stimulus;
    std::size_t index = 0;
    for (const std::string& in : inputs) {
      const Value v = drive(index++, k);
      sa.set(in, v);
      sb.set(in, v);
      stimulus += in + "=" + std::to_string(v) + " ";
    }
    sa.step();
    sb.step();
    for (const std::string& out : outputs) {
      const Value va = sa.output(out), vb = sb.output(out);
      if (va != vb)
        return "step " + std::to_string(k) + ": " + out + " is " + std::to_string(va) + " and " +
               std::to_string(vb) + " after " + stimulus;
    }
  }
  return "";
}

std::size_t input_count(const Design& a, const Design& b) {
  std::set<std::string> inputs;
  for (const Design* d : {&a, &b})
    for (const std::string& s : d->inputs()) inputs.insert(s);
  return inputs.size();
}

}  // namespace

std::string compare(const Design& a, const Design& b, int steps, unsigned seed) {
  std::mt19937 random(seed);
  return run_both(a, b, steps, [&](std::size_t, long) { return (random() & 1) ? V1 : V0; });
}

std::string compare_exhaustive(const Design& a, const Design& b) {
  const std::size_t n = input_count(a, b);
  if (n > kMaxExhaustiveInputs) return std::to_string(n) + " input pins are too many to try every combination";
  return run_both(a, b, 1L << n, [](std::size_t bit, long k) { return ((k >> bit) & 1) != 0 ? V1 : V0; });
}

}  // namespace qls_cnf
