// XNF-to-CNF netlist writer: walks the netlist back from the design's
// outputs and bidirectional pins, collapsing buffers and inverters, and
// writes one record per pin, combinational function, flip-flop, latch,
// logic cell and tri-state buffer.
//
// Records are built in memory as their file images and written as they lie.
// The walk keeps its own stack, so long chains never deepen the call stack,
// and a loop of buffers or inverters is reported instead of followed.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "database/db_types.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "x2c/x2c_cnf.h"

namespace {

constexpr int kCnfFileType = 2;
constexpr int kFirstId = 24;
constexpr int32_t kSymbolStep = 32768;
constexpr int32_t kSymbolLimit = 524288;
constexpr size_t kTextLimit = 1024;

enum : int32_t {
  kAnd2 = 2, kDffe = 33, kTitle = 39, kBidir = 40, kInput = 42, kLatch = 45, kNetlist = 54, kOutput = 63,
  kOr2 = 66, kPart = 71, kEquation = 85, kSymbols = 91, kTri = 93, kConnectedPins = 115
};
enum : int32_t { kOpAnd = 2, kOpOr = 3, kOpOpen = 5, kOpClose = 6, kOpNot = 7 };

// The records' room: blocks in turn, each record's bytes after the last;
// room given back is not used again, and the blocks go once every record
// is gone.
class RecordRoom {
 public:
  void* take(size_t bytes) {
    ++live_;
    const size_t size = (bytes + 7) & ~size_t{7};
    if (size > kBlock / 4) return ::operator new(size);
    return cursor_.cut(size);
  }
  void give(void* room, size_t bytes) {
    --live_;
    if (((bytes + 7) & ~size_t{7}) > kBlock / 4) ::operator delete(room);
  }
  void drop_if_unused() {
    if (live_ != 0) return;
    cursor_.drop();
  }

 private:
  static constexpr size_t kBlock = X2C_HUGE_BLOCK;
  x2c_block_cursor cursor_{kBlock};
  size_t live_ = 0;
};
RecordRoom& record_room() {
  // Never destroyed: the module's records may be given back while the
  // program ends.
  static RecordRoom* const room = new RecordRoom;
  return *room;
}

std::deque<x2c_cnf_node> nodes;
int32_t x2c_next_cnf_record_id = kFirstId;
int64_t x2c_cnf_bytes = 0;

void put32(x2c_record_bytes& r, size_t offset, int32_t v) { std::memcpy(&r[offset], &v, 4); }
int32_t get32(const x2c_record_bytes& r, size_t offset) {
  int32_t v;
  std::memcpy(&v, &r[offset], 4);
  return v;
}

const x2c_primitive_info_t& info(const x2c_primitive* p) { return x2c_primitive_info[p->type]; }

x2c_cnf_node* node_of(const x2c_primitive* p) { return static_cast<x2c_cnf_node*>(p->cnf_record); }

}  // namespace

std::vector<x2c_primitive*> x2c_input_pins;
std::vector<x2c_primitive*> x2c_bidir_pins;
std::vector<x2c_primitive*> x2c_output_pins;
std::vector<char> x2c_symbol_table;
int32_t x2c_symbol_table_offset = 1;

void* x2c_take_record_room(size_t bytes) { return record_room().take(bytes); }
void x2c_give_record_room(void* room, size_t bytes) { record_room().give(room, bytes); }

void x2c_cnf_reset() {
  x2c_walk_log_clear();
  nodes.clear();
  record_room().drop_if_unused();
  x2c_next_cnf_record_id = kFirstId;
  x2c_cnf_bytes = 0;
  x2c_input_pins.clear();
  x2c_bidir_pins.clear();
  x2c_output_pins.clear();
  x2c_symbol_table.clear();
  x2c_symbol_table_offset = 1;
}

const std::deque<x2c_cnf_node>& x2c_cnf_records() { return nodes; }

int x2c_lexcmp(const x2c_primitive* a, const x2c_primitive* b) {
  const int d = ge_lexdiff(a->name.c_str(), b->name.c_str());
  return d != 0 ? d : std::strcmp(a->name.c_str(), b->name.c_str());
}

namespace {

// A pin in the sort by name: its name's key; a name without a key is
// compared as text.
struct NameSortEntry {
  x2c_primitive* p;
  ge_lexkey_entry name;
};

// The same answer as x2c_lexcmp(a, b) < 0 for every pair, so that the
// stable sort makes the same order: the keys give ge_lexdiff's sign, and
// equal keys fall to the names' bytes.
bool name_entry_less(const NameSortEntry& a, const NameSortEntry& b) {
  if (a.name.key == nullptr || b.name.key == nullptr) return x2c_lexcmp(a.p, b.p) < 0;
  if (const int d = ge_lexkey_entry_diff(a.name, b.name); d != 0) return d < 0;
  return std::strcmp(a.p->name.c_str(), b.p->name.c_str()) < 0;
}

// Sorts pins by x2c_lexcmp of their names, stably, each name's key made
// once rather than the names compared symbol by symbol at every step.
void sort_by_name(std::vector<x2c_primitive*>& pins) {
  std::vector<size_t> at(pins.size());
  size_t bytes = 0;
  for (size_t k = 0; k < pins.size(); ++k) {
    at[k] = bytes;
    bytes += ge_lexkey_bound(std::strlen(pins[k]->name.c_str()));
  }
  std::vector<unsigned char> keys(bytes);
  std::vector<NameSortEntry> entries(pins.size());
  for (size_t k = 0; k < pins.size(); ++k) {
    x2c_primitive* p = pins[k];
    entries[k].p = p;
    ge_lexkey_entry_make(entries[k].name, p->name.c_str(), keys.data() + at[k],
                         ge_lexkey_bound(std::strlen(p->name.c_str())));
  }
  std::stable_sort(entries.begin(), entries.end(), name_entry_less);
  for (size_t k = 0; k < pins.size(); ++k) pins[k] = entries[k].p;
}

}  // namespace

int x2c_make_sorted_pin_lists() {
  x2c_input_pins.clear();
  x2c_bidir_pins.clear();
  x2c_output_pins.clear();
  for (x2c_primitive* p : x2c_flagged_in_table_order(X2C_F_INPUT_PIN | X2C_F_BIDIR_PIN | X2C_F_OUTPUT_PIN)) {
    if ((p->flags & X2C_F_INPUT_PIN) != 0) x2c_input_pins.push_back(p);
    if ((p->flags & X2C_F_BIDIR_PIN) != 0) x2c_bidir_pins.push_back(p);
    if ((p->flags & X2C_F_OUTPUT_PIN) != 0) x2c_output_pins.push_back(p);
  }
  for (auto* list : {&x2c_input_pins, &x2c_bidir_pins, &x2c_output_pins}) sort_by_name(*list);
  return !x2c_input_pins.empty() + !x2c_bidir_pins.empty() > 0 &&
         !x2c_output_pins.empty() + !x2c_bidir_pins.empty() > 0;
}

std::string x2c_make_header() {
  if (29 + x2c_xnf_filename.size() + x2c_xnf_partname.size() > kTextLimit) return "";
  return "XNF Design Conversion  " + x2c_xnf_filename + "  " + x2c_xnf_partname;
}

int32_t x2c_add_symbol(std::string_view name) {
  const auto needed = static_cast<int64_t>(x2c_symbol_table_offset) + static_cast<int64_t>(name.size()) + 1;
  if (needed >= static_cast<int64_t>(x2c_symbol_table.size())) {
    const int64_t grown = (needed / kSymbolStep + 1) * kSymbolStep;
    if (grown > kSymbolLimit) {
      x2c_fatal_error(kX2cESymbolTableFull);
      return -1;
    }
    x2c_symbol_table.resize(static_cast<size_t>(grown), '\0');
  }
  const int32_t offset = x2c_symbol_table_offset;
  std::memcpy(&x2c_symbol_table[static_cast<size_t>(offset)], name.data(), name.size());
  x2c_symbol_table[static_cast<size_t>(offset) + name.size()] = '\0';
  x2c_symbol_table_offset += static_cast<int32_t>(name.size()) + 1;
  return offset;
}

x2c_cnf_node* x2c_add_cnf_record(x2c_record_bytes record, x2c_primitive* p, bool own_id) {
  x2c_cnf_node& n = nodes.emplace_back();
  n.cnf_id = x2c_next_cnf_record_id++;
  n.record = std::move(record);
  x2c_cnf_bytes += static_cast<int64_t>(n.record.size());
  const int32_t type = get32(n.record, 0);
  const bool pin = type == kInput || type == kBidir || type == kOutput;
  if (p != nullptr) {
    void*& link = pin ? p->io_cnf_record : p->cnf_record;
    if (link != nullptr) {
      x2c_internal_error("x2ccnf", __LINE__, pin ? "Primitive already has I/O cnf record: %s"
                                                 : "Primitive already has cnf record: %s",
                         x2c_printable_primitive_name(p));
      return &n;
    }
    link = &n;
    if (!pin) p->cnf_id = n.cnf_id;
  }
  if (p != nullptr || own_id) put32(n.record, 12, n.cnf_id);
  return &n;
}

int32_t x2c_get_cnf_id(x2c_primitive* p) {
  x2c_primitive* found = x2c_newest_of(p);
  if (found == nullptr) {
    x2c_internal_error("x2ccnf", __LINE__, "NULL primitive in x2c_get_cnf_id");
    return 0;
  }
  // Read from the record's first line (ids start above 0): its second
  // line, with the link, is not fetched for a pin's source.
  if (found->cnf_id != 0) return found->cnf_id;
  if ((found->flags & X2C_F_VCC) != 0) return 1;
  if ((found->flags & X2C_F_GND) != 0) return -1;
  const auto* io = static_cast<const x2c_cnf_node*>(found->io_cnf_record);
  if (io != nullptr && get32(io->record, 0) == kInput) return io->cnf_id;
  return 0;
}

namespace {

// x2c_add_symbol of p's printable name, written straight into the table
// when it has room for the longest (it grows then as it would for the
// name itself: not at all), rather than into the shared buffer first.
int32_t add_printable_symbol(x2c_primitive* p) {
  const int64_t longest = static_cast<int64_t>(x2c_symbol_table_offset) + static_cast<int64_t>(X2C_NAME_LIMIT) + 1;
  if (longest >= static_cast<int64_t>(x2c_symbol_table.size())) return x2c_add_symbol(x2c_printable_primitive_name(p));
  const int32_t offset = x2c_symbol_table_offset;
  const size_t n = x2c_write_printable_primitive_name(p, &x2c_symbol_table[static_cast<size_t>(offset)]);
  x2c_symbol_table_offset += static_cast<int32_t>(n) + 1;
  return offset;
}

x2c_record_bytes blank_record(int32_t type, size_t size, const x2c_primitive* p) {
  x2c_record_bytes r(size, 0);
  put32(r, 0, type);
  if (p != nullptr) {
    put32(r, 16, p->line);
    const int16_t col = 1;
    std::memcpy(&r[20], &col, 2);
  }
  return r;
}

// The record of a primitive with its printable name; OBUF and OBUFT records
// keep symbol 0 (the pin record carries the name).
x2c_record_bytes named_record(int32_t type, size_t size, x2c_primitive* p) {
  x2c_record_bytes r = blank_record(type, size, p);
  const int32_t symbol = add_printable_symbol(p);
  if (p->type != X2C_OBUF && p->type != X2C_OBUFT) put32(r, 24, symbol);
  return r;
}

// Equation records are made with room for capacity elements.
struct Equation {
  x2c_cnf_node* node;
  int32_t capacity;
};

int32_t pin_source(const x2c_pin& pin) {
  if (pin.net == nullptr) return 0;
  const int32_t id = x2c_get_cnf_id(pin.net);
  return pin.inverted ? -id : id;
}

// An equation record's elements appended in turn, and the equation then
// shrunk to them.  The element count (the record's word at 72) is kept
// here and stored once, when the equation is finished or the writer goes:
// stored at every append, it was read back from the record's bytes before
// the next, and as those bytes may alias anything the record's size was
// read again too.
class EquationWriter {
 public:
  explicit EquationWriter(x2c_cnf_node* n)
      : n_(n),
        bytes_(n->record.data()),
        capacity_(static_cast<int32_t>((n->record.size() - 76) / 4)),
        count_(get32(n->record, 72)) {}
  EquationWriter(const EquationWriter&) = delete;
  EquationWriter& operator=(const EquationWriter&) = delete;
  ~EquationWriter() {
    if (!finished_) store_count();
  }

  // net: the net of the pin whose source value is (named when it has
  // none); its name is read only then, its record's second line being
  // cold here.
  int element(bool negate, int32_t value, x2c_primitive* owner, const x2c_primitive* net = nullptr) {
    int32_t count = count_ == 0 ? 1 : count_;
    const int32_t magnitude = value < 0 ? -value : value;
    if (magnitude == 0) {
      // A source without a driver: located at the symbol that reads it.
      x2c_report_undriven(owner, net != nullptr ? net->name.c_str() : "", true);
      return 0;
    }
    if (count + (negate ? 1 : 0) > capacity_ - 1) {
      x2c_internal_error("x2ccnf", __LINE__, "Source equation buffer overflow");
      return 0;
    }
    if (magnitude >= 8 && magnitude <= 23) {
      x2c_internal_error("x2ccnf", __LINE__, "Illegal element inserted in source equation: %ld",
                         static_cast<long>(magnitude));
      return 0;
    }
    if (negate) put(76 + 4 * static_cast<size_t>(count - 1), kOpNot), ++count;
    put(76 + 4 * static_cast<size_t>(count - 1), value);
    count_ = count + 1;
    return 1;
  }
  int op(int32_t op) { return element(false, op, nullptr); }
  int pin(const x2c_pin& pin, x2c_primitive* owner) {
    if (pin.net == nullptr) return element(false, 0, owner);
    const int32_t id = x2c_get_cnf_id(pin.net);
    return element(false, pin.inverted != 0 ? -id : id, owner, pin.net);
  }
  // Shrinks the completed equation to its elements and the closing 0.
  void finish() {
    store_count();
    finished_ = true;
    const size_t size = 76 + 4 * static_cast<size_t>(count_);
    x2c_cnf_bytes -= static_cast<int64_t>(n_->record.size() - size);
    n_->record.resize(size);
  }

 private:
  void put(size_t offset, int32_t v) { std::memcpy(bytes_ + offset, &v, 4); }
  void store_count() { put(72, count_); }

  x2c_cnf_node* n_;
  unsigned char* bytes_;
  int32_t capacity_;
  int32_t count_;  // as the record's word at 72: the elements and one, or 0 for none
  bool finished_ = false;
};

// --- Record makers, first phase -------------------------------------------------------------------

int make_record(x2c_primitive* p) {
  const uint32_t cls = info(p).class_flags;
  int32_t capacity = 0;
  if ((cls & (X2C_T_PASS | X2C_T_LOGIC)) != 0) {
    capacity = 3 * p->pin_count + 4;
    // An equation may read a pin more than once and nest without bound, so
    // its text, not its pin count, bounds its elements: each token gives at
    // most two (a pin's source and its negation) and takes at least a byte.
    if (p->type == X2C_EQN && p->has_equation) {
      const size_t eq = p->cold().equation.find('=');
      if (eq != std::string::npos)
        capacity = std::max<int64_t>(capacity, 2 * static_cast<int64_t>(p->cold().equation.size() - eq) + 4);
    }
  } else if ((cls & X2C_T_FUNCTION) != 0) {
    const int32_t code = info(p).cnf_code;
    x2c_add_cnf_record(named_record(code, static_cast<size_t>(db_record_info_array[code].size), p), p);
    return 1;
  } else if ((cls & X2C_T_TBUF) != 0) {
    // The net's one record is its newest driver's: made when the first of
    // the drivers was met.
    if (x2c_newest_of(p)->cnf_record != nullptr) return 1;
    capacity = 4;
    for (const x2c_primitive* d = x2c_first_driver(p); d != nullptr; d = x2c_next_driver(d))
      capacity += 3 * d->pin_count + 6;
    p = x2c_newest_of(p);
  } else if ((cls & X2C_T_WAND) != 0) {
    if (x2c_newest_of(p)->cnf_record != nullptr) return 1;
    capacity = 1;
    for (const x2c_primitive* d = x2c_first_driver(p); d != nullptr; d = x2c_next_driver(d)) capacity += 3;
    p = x2c_newest_of(p);
  } else {
    // A type with no record of its own cannot drive a net the design reads.
    x2c_locate(p->line);
    x2c_syntax_error("Symbol type %s cannot drive net \"%s\"", p->type != 0 ? info(p).name : "(none)",
                     p->name.c_str());
    return 0;
  }
  if (p->cnf_record != nullptr) return 1;
  x2c_add_cnf_record(named_record(kEquation, 76 + 4 * static_cast<size_t>(capacity), p), p);
  return 1;
}

// --- Record makers, second phase ------------------------------------------------------------------

int complete_simple_logic(x2c_primitive* p) {
  EquationWriter out(node_of(p));
  const auto& t = info(p);
  const uint32_t cls = t.class_flags;
  int ok = 1;
  if (p->type == X2C_EQN) {
    const size_t eq = p->cold().equation.find('=');
    if (!p->has_equation || eq == std::string::npos) {
      x2c_locate(p->line);
      x2c_fatal_error(kX2cEBadEquation, p->cold().equation.c_str());
    } else {
      const char* cursor = p->cold().equation.c_str() + eq + 1;
      std::string token;
      for (int code; ok != 0 && (code = x2c_get_eqn_token(&cursor, &token)) != 0;) {
        if (code != 24) {
          ok = out.op(code);
          continue;
        }
        int index = 0;
        if (token.size() > 1) {
          const int number = std::isdigit(static_cast<unsigned char>(token[1])) ? std::atoi(token.c_str() + 1) : 0;
          index = p->pin_count - number - 1;
        }
        if (index < 0 || index >= p->pin_count) {
          x2c_locate(p->line);
          x2c_fatal_error(kX2cEBadEquation, p->cold().equation.c_str());
          continue;
        }
        ok = out.pin(p->pins[static_cast<size_t>(index)], p);
      }
    }
  } else if ((cls & X2C_T_GATE) != 0) {
    if (t.operator2 != 0) ok = out.op(t.operator2) && out.op(kOpOpen);
    for (int k = 0; ok != 0 && k < p->pin_count; ++k) {
      if (k > 0) ok = out.op(t.op);
      if (ok != 0) ok = out.pin(p->pins[static_cast<size_t>(k)], p);
    }
    if (ok != 0 && t.operator2 != 0) ok = out.op(kOpClose);
  } else if ((cls & X2C_T_BUFFER) != 0 || p->type == X2C_MD1) {
    // A design output marker is written as a plain connection, like a buffer.
    if (p->pin_count != 1) {
      x2c_internal_error("x2ccnf", __LINE__, "Bad Unary operator for %s", x2c_printable_primitive_name(p));
      return 0;
    }
    if (t.op != 0) ok = out.op(t.op);
    if (ok != 0) ok = out.pin(p->pins[0], p);
  } else {
    x2c_internal_error("x2ccnf", __LINE__, "Illegal simple logic flags: %s", x2c_printable_primitive_name(p));
    return 0;
  }
  out.finish();
  return ok;
}

// Fills the inputs of a primitive record (or the inner register of an
// OUTFFT) from the pins whose ports map into it.
void fill_inputs(x2c_primitive* p, x2c_record_bytes& r, uint32_t mask, int target_pins, bool outfft) {
  const x2c_pin_slots slots = x2c_pin_positions(p, mask);
  for (int j = 0; j < target_pins; ++j) {
    const size_t input = static_cast<size_t>(j == 0 ? 0 : j + 1);
    if (j == 0 && outfft) {
      x2c_record_bytes inner = blank_record(info(p).cnf_code2, 96, p);
      fill_inputs(p, inner, info(p).class_flags2, info(p).target_pins2, false);
      put32(r, 72, x2c_add_cnf_record(std::move(inner), nullptr, true)->cnf_id);
      continue;
    }
    const x2c_pin_slot& s = slots[static_cast<size_t>(j)];
    if (s.first == nullptr) continue;
    int32_t value;
    if (s.second != nullptr) {
      x2c_record_bytes gate = blank_record((mask & X2C_T_TRISTATE) != 0 ? kAnd2 : kOr2, 80, p);
      put32(gate, 72, pin_source(*s.first));
      put32(gate, 76, pin_source(*s.second));
      value = x2c_add_cnf_record(std::move(gate), nullptr, true)->cnf_id;
    } else {
      value = pin_source(*s.first);
    }
    if (x2c_port_info[s.first->port].inverted != 0) value = -value;
    put32(r, 72 + 4 * input, value);
  }
}

int complete_function(x2c_primitive* p) {
  const auto& t = info(p);
  fill_inputs(p, node_of(p)->record, t.class_flags, t.target_pins, t.target2 != nullptr);
  return 1;
}

int complete_tri_bus(x2c_primitive* p) {
  x2c_primitive* h = x2c_newest_of(p);
  x2c_cnf_node* n = node_of(h);
  // Met again through another of its drivers: the equation is complete.
  if (get32(n->record, 72) != 0) return 1;
  EquationWriter out(n);
  const auto& t = info(h);
  x2c_primitive* const first = x2c_first_driver(h);
  int ok = 1;
  for (x2c_primitive* d = first; ok != 0 && d != nullptr; d = x2c_next_driver(d)) {
    if (d != first) ok = out.op(t.operator2);
    if (ok != 0) ok = out.op(kOpOpen);
    for (int i = 0; ok != 0 && i < d->pin_count; ++i) {
      if (i > 0 && i < h->pin_count) ok = out.op(t.op);
      if (ok != 0) ok = out.pin(d->pins[static_cast<size_t>(i)], d);
    }
    if (ok != 0) ok = out.op(kOpClose);
  }
  if (ok != 0 && x2c_bus_has_pullup(h)) {
    ok = out.op(kOpOr) && out.op(kOpOpen);
    const int t_pin = x2c_port_info[X2C_P_T].pin_position;
    for (x2c_primitive* d = first; ok != 0 && d != nullptr; d = x2c_next_driver(d)) {
      if (d != first) ok = out.op(kOpAnd);
      if (ok == 0) break;
      if (t_pin >= d->pin_count) {
        ok = out.element(false, 0, d);
        break;
      }
      const x2c_pin& pin = d->pins[static_cast<size_t>(t_pin)];
      const int32_t id = pin.net != nullptr ? x2c_get_cnf_id(pin.net) : 0;
      ok = out.element(false, pin.inverted == 0 ? -id : id, d, pin.net);
    }
    if (ok != 0) ok = out.op(kOpClose);
  }
  out.finish();
  return ok;
}

int complete_wand(x2c_primitive* p) {
  x2c_primitive* h = x2c_newest_of(p);
  x2c_cnf_node* n = node_of(h);
  if (get32(n->record, 72) != 0) return 1;
  EquationWriter out(n);
  int ok = 1;
  bool first = true;
  for (x2c_primitive* d = x2c_first_driver(h); d != nullptr; d = x2c_next_driver(d)) {
    if (d->pin_count != 1) {
      x2c_internal_error("x2ccnf", __LINE__, "WAND primitive doesn't have 1 source: %s",
                         x2c_printable_primitive_name(d));
      return 0;
    }
    if (!first) ok = out.op(info(h).op);
    if (ok != 0) ok = out.pin(d->pins[0], d);
    first = false;
    if (ok == 0) break;
  }
  out.finish();
  return ok;
}

int complete_record(x2c_primitive* p) {
  const uint32_t cls = info(p).class_flags;
  if ((cls & (X2C_T_PASS | X2C_T_LOGIC)) != 0) return complete_simple_logic(p);
  if ((cls & X2C_T_FUNCTION) != 0) return complete_function(p);
  if ((cls & X2C_T_TBUF) != 0) return complete_tri_bus(p);
  if ((cls & X2C_T_WAND) != 0) return complete_wand(p);
  return 0;
}

// --- The walk ---------------------------------------------------------------------------------------

// The CNF writer's walk: records made before their inputs and completed after.
struct CnfHooks final : x2c_walk_hooks {
  void undriven(x2c_primitive* owner, const char* net) override { x2c_report_undriven(owner, net, true); }
  int open(x2c_primitive* q) override { return make_record(q); }
  int close(x2c_primitive* q) override { return complete_record(q); }
};

}  // namespace

namespace {

x2c_primitive* event_primitive(uintptr_t e) { return reinterpret_cast<x2c_primitive*>(e & ~X2C_WALK_KIND_MASK); }

// What the record makers read of the primitive of the event at k, asked for
// in three steps ahead of its turn, each step reading only what the one
// before asked for: its record (both lines: the name is copied into the
// symbol table), then its pins, then the records its pins read.  The
// replay jumps between records as far apart as the walk's; only a hint.
void fetch_ahead(const std::vector<uintptr_t>& events, size_t k) {
  constexpr size_t kRecord = 12, kPins = 8, kSources = 4;
  if (k + kRecord < events.size()) {
    const x2c_primitive* q = event_primitive(events[k + kRecord]);
    x2c_prefetch(q);
    x2c_prefetch(reinterpret_cast<const char*>(q) + 64);
  }
  if (k + kPins < events.size()) x2c_prefetch(event_primitive(events[k + kPins])->pins.data());
  if (k + kSources < events.size()) {
    const x2c_primitive* q = event_primitive(events[k + kSources]);
    const x2c_pin* pins = q->pins.data();
    for (int32_t j = 0; j < q->pin_count; ++j)
      if (pins[j].net != nullptr) x2c_prefetch(pins[j].net);
  }
}

// The walk's events for the design pin whose X2C_WALK_PIN event is at
// events[*at], replayed through the hooks; *at moves to the next pin's.
int replay_pin_walk(x2c_walk_hooks& hooks, const std::vector<uintptr_t>& events, size_t* at) {
  size_t k = *at + 1;
  int ok = 1;
  for (; k < events.size() && ok != 0; ++k) {
    fetch_ahead(events, k);
    const uintptr_t e = events[k];
    x2c_primitive* q = event_primitive(e);
    switch (static_cast<x2c_walk_event_kind>(e & X2C_WALK_KIND_MASK)) {
      case X2C_WALK_PIN: *at = k; return 1;
      case X2C_WALK_OPEN: ok = hooks.open(q); break;
      case X2C_WALK_CLOSE: ok = hooks.close(q); break;
      case X2C_WALK_UNDRIVEN: hooks.undriven(q, ""); break;
    }
  }
  *at = k;
  return ok;
}

}  // namespace

int x2c_cnf_trace_outputs_and_bidir() {
  // The walk that tagged the netlist met what this one would, in the same
  // order: its events stand for this walk when they were kept.  The flags
  // the walk sets are then already set, and the design pins it walked are
  // those with events.
  const std::vector<uintptr_t>* const events = x2c_walk_log();
  if (events == nullptr) x2c_clear_all_flags(X2C_F_VISITED);
  std::vector<x2c_primitive*> pins;
  // Making records sets no pin flags, so the design's output and
  // bidirectional pins can be gathered before the loop.
  for (x2c_primitive* p : x2c_flagged_in_table_order(X2C_F_OUTPUT_PIN | X2C_F_BIDIR_PIN)) {
    if (events == nullptr && (p->flags & X2C_F_VISITED) != 0) continue;
    if (p->cnf_record == nullptr && make_record(p) == 0) return 0;
    pins.push_back(p);
  }
  CnfHooks hooks;
  size_t at = 0;
  for (x2c_primitive* p : pins) {
    if (events != nullptr) {
      // A pin without events was walked from another pin before its turn.
      if (at >= events->size() || (*events)[at] != (reinterpret_cast<uintptr_t>(p) | X2C_WALK_PIN)) continue;
      if (replay_pin_walk(hooks, *events, &at) == 0 || complete_record(p) == 0) return 0;
    } else {
      if ((p->flags & X2C_F_VISITED) != 0) continue;
      if (x2c_walk_pins(hooks, p) == 0 || complete_record(p) == 0) return 0;
    }
    auto* io = static_cast<x2c_cnf_node*>(p->io_cnf_record);
    if (io == nullptr) {
      x2c_internal_error("x2ccnf", __LINE__, "I/O CNF Record is NULL: %s", x2c_printable_primitive_name(p));
      return 0;
    }
    // A bus or wired-AND driver's net is computed by the record of the
    // net's newest driver.
    put32(io->record, 72, node_of(p->cnf_record != nullptr ? p : x2c_newest_of(p))->cnf_id);
  }
  return 1;
}

int x2c_get_eqn_token(const char** cursor, std::string* token) {
  const char* c = *cursor;
  while (*c == ' ') ++c;
  token->clear();
  struct Op {
    char in;
    const char* out;
    int code;
  };
  static const Op ops[] = {{'(', "(", 5}, {')', ")", 6}, {'*', "&", 2}, {'+', "#", 3}, {'@', "$", 4}, {'~', "!", 7}};
  if (*c == '\0') {
    *cursor = c;
    return 0;
  }
  for (const Op& op : ops) {
    if (*c == op.in) {
      *token = op.out;
      *cursor = c + 1;
      return op.code;
    }
  }
  while (*c != '\0' && std::strchr("()*+@~ ", *c) == nullptr) token->push_back(*c++);
  *cursor = c;
  return 24;
}

namespace {

int create_pins() {
  for (auto [list, type] : {std::pair{&x2c_input_pins, kInput}, std::pair{&x2c_bidir_pins, kBidir},
                            std::pair{&x2c_output_pins, kOutput}}) {
    for (x2c_primitive* p : *list) {
      x2c_record_bytes r = blank_record(type, 92, p);
      const int32_t symbol = add_printable_symbol(p);
      put32(r, 24, symbol);
      put32(r, 80, symbol);
      x2c_add_cnf_record(std::move(r), p);
    }
  }
  return 1;
}

void create_connected_pins() {
  if (x2c_emulate_tbuf) return;
  for (x2c_primitive* p = x2c_first_primitive(); p != nullptr; p = x2c_next_primitive(p)) {
    if ((p->flags & X2C_F_PIN_BUS) == 0) continue;
    std::vector<int32_t> ids;
    std::string text;
    for (x2c_primitive* m = p; m != nullptr; m = m->cold().bus_next) {
      const auto* io = static_cast<const x2c_cnf_node*>(m->io_cnf_record);
      ids.push_back(io != nullptr ? io->cnf_id : 0);
      std::string entry = std::string(text.empty() ? "" : ",") + " \"" + x2c_printable_primitive_name(m) + "\"";
      if (text.size() + entry.size() < kTextLimit) text += entry;
      x2c_locate(m->line);
    }
    x2c_record_bytes r(16 + 4 * ids.size(), 0);
    put32(r, 0, kConnectedPins);
    put32(r, 12, static_cast<int32_t>(ids.size()));
    for (size_t k = 0; k < ids.size(); ++k) put32(r, 16 + 4 * k, ids[k]);
    x2c_info(kX2cMConnectedPins, text.c_str());
    x2c_add_cnf_record(std::move(r), nullptr);
  }
}

// The netlist file's buffer: a netlist of 100,000 symbols is about 8 MB,
// which the stream's own block of a few KB would hand to the system in
// some two thousand writes.  The records are gathered into it and handed
// to the system a buffer at a time: a stream write for each record costs
// several times the copy of its few dozen bytes.  Kept for the next
// netlist; the stream is closed before the next one is opened.
constexpr size_t kWriteBuffer = size_t{1} << 19;
unsigned char* write_buffer() {
  static unsigned char* const buffer = new unsigned char[kWriteBuffer];
  return buffer;
}

bool write_records(std::FILE* file) {
  // The stream unbuffered (the records are gathered here), before its
  // first write, as the setting must be.
  std::setvbuf(file, nullptr, _IONBF, 0);
  if (ge_fwrite_header(file, kCnfFileType) != 0) return false;
  constexpr size_t kGather = kWriteBuffer;
  unsigned char* const gather = write_buffer();
  size_t gathered = 0;
  const auto write_gathered = [&] {
    const bool written = gathered == 0 || std::fwrite(gather, 1, gathered, file) == gathered;
    gathered = 0;
    return written;
  };
  for (const x2c_cnf_node& n : nodes) {
    const int32_t type = get32(n.record, 0);
    const bool valid = type >= 1 && type < DB_NUMBER_OF_TYPES &&
                       static_cast<int64_t>(n.record.size()) >= db_record_info_array[type].size &&
                       ((db_record_info_array[type].flags & DB_VARIABLE_LENGTH) != 0 ||
                        static_cast<int64_t>(n.record.size()) == db_record_info_array[type].size);
    if (!valid) {
      // The records before it are written, as each one was.
      if (!write_gathered()) return false;
      x2c_internal_error("x2ccnf", __LINE__, "Bad call to x2c_write_cnf_record");
      return false;
    }
    const size_t size = n.record.size();
    if (size > kGather - gathered) {
      if (!write_gathered()) return false;
      if (size > kGather) {
        if (std::fwrite(n.record.data(), 1, size, file) != size) return false;
        continue;
      }
    }
    std::memcpy(gather + gathered, n.record.data(), size);
    gathered += size;
  }
  return write_gathered();
}

}  // namespace

int x2c_write_cnf(const char* cnf_path) {
  x2c_cnf_bytes = 0;
  x2c_next_cnf_record_id = kFirstId;
  std::string path = x2c_without_extension(cnf_path);
  const size_t slash = path.find_last_of('/');
  const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  path += ".cnf";
  x2c_cnf_filename = path.substr(0, kTextLimit);

  x2c_record_bytes netlist = blank_record(kNetlist, 292, nullptr);
  put32(netlist, 12, 9);
  std::memcpy(&netlist[16], base.c_str(), std::min<size_t>(base.size(), 255));
  put32(netlist, 276, static_cast<int32_t>(x2c_input_pins.size() + x2c_bidir_pins.size() + x2c_output_pins.size()));
  put32(netlist, 280, -1);
  x2c_add_cnf_record(std::move(netlist), nullptr);

  const std::string header = x2c_make_header();
  x2c_record_bytes title = blank_record(kTitle, 56 + header.size() + 1, nullptr);
  put32(title, 52, static_cast<int32_t>(header.size() + 1));
  std::memcpy(&title[56], header.c_str(), header.size());
  x2c_add_cnf_record(std::move(title), nullptr);

  x2c_record_bytes part = blank_record(kPart, 356, nullptr);
  put32(part, 24, (2 << 20) | (2 << 10));
  std::memcpy(&part[52], "AUTO", 4);
  x2c_add_cnf_record(std::move(part), nullptr);

  if (create_pins() == 0 || x2c_cnf_trace_outputs_and_bidir() == 0) return 0;
  create_connected_pins();

  x2c_record_bytes symbols(16 + static_cast<size_t>(x2c_symbol_table_offset), 0);
  put32(symbols, 0, kSymbols);
  put32(symbols, 12, x2c_symbol_table_offset);
  if (!x2c_symbol_table.empty()) {
    std::memcpy(&symbols[16], x2c_symbol_table.data(), static_cast<size_t>(x2c_symbol_table_offset));
  }
  x2c_add_cnf_record(std::move(symbols), nullptr);

  // An error anywhere leaves the old netlist as it was.
  if (x2c_fatal_error_reported || x2c_syntax_error_reported) return 0;
  put32(nodes.front().record, 280, static_cast<int32_t>(x2c_cnf_bytes - 292));
  if (ge_write_file_whole(x2c_cnf_filename, "wb", write_records) != 0) {
    x2c_fatal_error(kX2cFWriteFailed, x2c_cnf_filename.c_str());
    return 0;
  }
  return 1;
}
