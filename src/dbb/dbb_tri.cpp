// Tri-state buses: a node driven by several tri-state buffers is a TRI_BUS
// record whose sources are the buffers (or further buses).  Only the I/O
// cells have real tri-state drivers, so the buses are rewritten once the
// netlists are joined: buses feeding buses are chained so that the last
// member stands for the chain, an output pin of the top design driven by a
// bus gets one real buffer enabled by the OR of the bus's enables, and a
// bus read by logic becomes an AND of its buffers, each buffer an OR of its
// data and its inverted enable (a disabled buffer gives 1).

#include <algorithm>
#include <vector>

#include "dbb/dbb_internal.h"

namespace {

constexpr std::uint32_t kOnChain = 0x1;   // on the current chain walk
constexpr std::uint32_t kOnPath = 0x2;    // on the current trace path
constexpr std::uint32_t kTraced = 0x4;    // traced already
constexpr std::uint32_t kTriFlags = kOnChain | kOnPath | kTraced;
constexpr int kTriIn = 0, kTriOe = 2;

// A record reference that names a record: no constant and no inversion.
bool names_record(std::int32_t id) { return id > 0 && db_is_valid_record(id); }

bool has(std::int32_t id, std::uint32_t flag) { return (db_ptr(id)->flags & flag) != 0; }
void set(std::int32_t id, std::uint32_t flag) { db_ptr(id)->flags |= flag; }
void clear(std::int32_t id, std::uint32_t flag) { db_ptr(id)->flags &= ~flag; }

db_tri* tri(std::int32_t id) { return dbb_rec<db_tri>(id, {DBRT_TRI}); }
db_tri_bus* bus(std::int32_t id) { return dbb_rec<db_tri_bus>(id, {DBRT_TRI_BUS}); }

// The sources of a bus: the first bus_width - 1 words after the record,
// which must lie inside it.
std::int32_t* bus_sources(std::int32_t id, int* count) {
  db_tri_bus* b = bus(id);
  DBB_ASSERT(b != nullptr);
  const std::int64_t room = (static_cast<std::int64_t>(db_record_size(id)) - static_cast<std::int64_t>(sizeof(db_tri_bus))) / 4;
  *count = b->bus_width > 1 ? b->bus_width - 1 : 0;
  DBB_ASSERT(*count <= room);
  return db_tail<std::int32_t>(b);
}

// Marks a new record as made from an existing one: the existing record
// counts its derived records, the new one takes the count as its suffix.
void mark_synthesized(std::int32_t made, std::int32_t from) {
  auto* source = db_rec<db_node>(from);
  auto* node = db_rec<db_node>(made);
  node->synthesis_suffix = ++source->previous_synthesis_suffix;
  node->synthesized_from = from;
}

std::int32_t top_netlist() { return db_rec<db_net_desc>(dbb_top_level_net_desc)->first_record; }

// The first pin_count pin records after the top NETLIST record.
std::vector<std::int32_t> top_pins(std::int32_t netlist) {
  std::vector<std::int32_t> pins;
  const std::int32_t wanted = db_rec<db_netlist>(netlist)->pin_count;
  for (std::int32_t id = dbb_next(netlist); id != 0 && static_cast<std::int32_t>(pins.size()) < wanted;
       id = dbb_next(id))
    if (dbb_is_pin_type(db_ptr(id)->type)) pins.push_back(id);
  return pins;
}

// The record type of a gate of n inputs in its family (2, 3, 4, 6, 8 or 12
// inputs); 0 when the chain of two-input gates is needed.
std::int32_t gate_type(int n, std::int32_t two, std::int32_t three, std::int32_t four, std::int32_t six,
                       std::int32_t eight, std::int32_t twelve) {
  if (n == 2) return two;
  if (n == 3) return three;
  if (n == 4) return four;
  if (n == 5 || n == 6) return six;
  if (n == 7 || n == 8) return eight;
  if (n >= 9 && n <= 12) return twelve;
  return 0;
}

std::int32_t create_family_gate(int n, std::int32_t* inputs, std::int32_t type, std::int32_t two,
                                std::int32_t fill) {
  if (n == 1) return dbb_create_gate(DBRT_WIRE, 1, inputs, fill);
  if (n < 1) {
    // A gate of no inputs reads the fill value.
    std::int32_t none = fill;
    return dbb_create_gate(DBRT_WIRE, 1, &none, fill);
  }
  return type != 0 ? dbb_create_gate(type, n, inputs, fill) : dbb_create_big_gate(two, n, inputs, fill);
}

// --- Walking back from the top design's pins ------------------------------------------------

enum class Slots { inputs, pin_source, port_source, equation, machine };

// The kind of a record met by the walk; false for a record it can't walk.
bool slots_of(std::int32_t id, Slots* slots) {
  const std::int32_t type = db_ptr(id)->type;
  if (dbb_is_logic_primitive_type(type) || type == DBRT_STATE_BIT || type == DBRT_MACHINE) {
    *slots = Slots::inputs;
  } else if (dbb_is_pin_type(type)) {
    *slots = Slots::pin_source;
  } else if (dbb_is_output_port_type(type)) {
    *slots = Slots::port_source;
  } else if (type == DBRT_EQUATION) {
    *slots = Slots::equation;
  } else if (type == DBRT_STATE || type == DBRT_STATE_REF) {
    *slots = Slots::machine;
  } else {
    return false;
  }
  return true;
}

// The reference word of slot k of a record, null past its last slot.
std::int32_t* slot(std::int32_t id, Slots slots, int k) {
  db_record* rec = db_ptr(id);
  switch (slots) {
    case Slots::inputs: return k < db_record_info_array[rec->type].inputs ? db_source(rec, k) : nullptr;
    case Slots::pin_source:
    case Slots::port_source: return k == 0 ? db_source(rec, 0) : nullptr;
    case Slots::machine: return k == 0 ? &reinterpret_cast<db_node*>(rec)->machine : nullptr;
    case Slots::equation: {
      auto* e = reinterpret_cast<db_equation*>(rec);
      const std::int64_t room = (static_cast<std::int64_t>(db_record_size(id)) - static_cast<std::int64_t>(sizeof(db_equation))) / 4;
      if (k >= e->count || k >= room) return nullptr;
      std::int32_t* term = db_tail<std::int32_t>(e) + k;
      return *term != 0 ? term : nullptr;
    }
  }
  return nullptr;
}

struct WalkFrame {
  std::int32_t id;
  Slots slots;
  bool at_pin;
  bool state;  // not s0: a TRI met next is kept
  int next;    // next slot
};

// Starts the walk of a record; false when it was walked already or is on the path.
bool enter(std::vector<WalkFrame>& stack, std::int32_t reference, bool at_pin, bool s0) {
  const std::int32_t id = dbb_abs(reference);
  DBB_ASSERT(names_record(id));
  dbb_tick();
  if (has(id, kTraced) || has(id, kOnPath)) return false;
  Slots slots;
  if (!slots_of(id, &slots)) {
    dbb_trace("Doesn't know how to trace");
    DBB_INTERNAL();
  }
  set(id, kOnPath);
  stack.push_back({id, slots, at_pin, !s0, 0});
  return true;
}

}  // namespace

// --- Gates ---------------------------------------------------------------------------------

std::int32_t dbb_create_gate(std::int32_t type, int count, std::int32_t* inputs, std::int32_t fill) {
  const std::int32_t gate = db_malloc_record(type, static_cast<std::uint32_t>(db_record_info_array[type].size));
  if (gate == 0) dbb_fatal(kSyOutOfMemory);
  dbb_tick();
  const int slots = db_record_info_array[type].inputs;
  for (int k = 0; k < count; ++k)
    if (inputs[k] == 0) inputs[k] = fill;
  for (int k = 0; k < slots; ++k) *db_source(db_ptr(gate), k) = k < count ? inputs[k] : fill;
  return gate;
}

std::int32_t dbb_create_big_gate(std::int32_t type, int count, std::int32_t* inputs, std::int32_t fill) {
  if (count <= 2) dbb_assertion_failed("count > 2", __FILE__, __LINE__);
  std::vector<std::int32_t> chain = {dbb_create_gate(type, 2, inputs, fill)};
  for (int k = 2; k < count; ++k) {
    if (inputs[k] == 0) inputs[k] = fill;
    std::int32_t pair[2] = {inputs[k], chain.back()};
    chain.push_back(dbb_create_gate(type, 2, pair, fill));
    dbb_tick();
  }
  for (std::int32_t g : chain) mark_synthesized(g, chain.back());
  return chain.back();
}

std::int32_t dbb_create_or_gate(int count, std::int32_t* inputs) {
  const std::int32_t type = gate_type(count, DBRT_OR2, DBRT_OR3, DBRT_OR4, DBRT_OR6, DBRT_OR8, DBRT_OR12);
  return create_family_gate(count, inputs, type, DBRT_OR2, DB_GND_ID);
}

std::int32_t dbb_create_and_gate(int count, std::int32_t* inputs) {
  const std::int32_t type = gate_type(count, DBRT_AND2, DBRT_AND3, DBRT_AND4, DBRT_AND6, DBRT_AND8, DBRT_AND12);
  return create_family_gate(count, inputs, type, DBRT_AND2, DB_VCC_ID);
}

// --- Chains -------------------------------------------------------------------------------

int dbb_tri_update_feeds_field(std::int32_t driver, std::int32_t driven, int force) {
  if (!names_record(driver) || !names_record(driven) || driver == driven) return 0;
  const std::int32_t type = db_ptr(driver)->type;
  if (type == DBRT_TRI || type == DBRT_TRI_BUS) {
    std::int32_t& feeds = type == DBRT_TRI ? tri(driver)->feeds : bus(driver)->feeds;
    if (feeds != 0 && !force) return 1;
    feeds = driven;
    return 0;
  }
  db_locate(driver);
  dbb_check_error(kDbbBusSource, dbb_get_object_hpath_of_id(driver).c_str());
  dbb_trace_number("Tri-state bus fed by a record of type", type);
  return 0;
}

std::int32_t dbb_tri_get_optimum_tri(std::int32_t id) {
  std::vector<std::int32_t> chain;
  std::int32_t result = 0;
  for (std::int32_t at = id;;) {
    DBB_ASSERT(names_record(at));
    if (has(at, kOnChain)) {
      dbb_tri_bus_loop_found(at);
      result = 0;
      break;
    }
    set(at, kOnChain);
    chain.push_back(at);
    const std::int32_t type = db_ptr(at)->type;
    if (type != DBRT_TRI && type != DBRT_TRI_BUS) {
      for (std::int32_t c : chain) clear(c, kOnChain);
      DBB_INTERNAL();
    }
    const std::int32_t feeds = type == DBRT_TRI ? tri(at)->feeds : bus(at)->feeds;
    if (feeds == 0) {
      result = at;
      break;
    }
    at = feeds;
  }
  for (std::int32_t c : chain) clear(c, kOnChain);
  return result;
}

void dbb_tri_bus_loop_found(std::int32_t id) {
  DBB_ASSERT(names_record(id));
  std::string path;
  if (bus(id) != nullptr) {
    int count = 0;
    const std::int32_t* sources = bus_sources(id, &count);
    for (int k = 0; k < count; ++k) {
      const std::int32_t s = sources[k];
      if (!names_record(s) || db_ptr(s)->type == DBRT_TRI_BUS) continue;
      db_locate(s);
      path = dbb_get_object_hpath_of_id(s);
    }
  } else if (const db_tri* t = tri(id); t != nullptr && names_record(t->source[kTriIn])) {
    db_locate(t->source[kTriIn]);
    path = dbb_get_object_hpath_of_id(t->source[kTriIn]);
  }
  dbb_check_error(kDbbNoDriver, path.c_str());
}

std::int32_t dbb_tri_create_tri_bus_chain(std::int32_t bus_id, int position, std::int32_t driver) {
  const std::int32_t type = dbb_type(driver);
  if (driver <= 0 || (type != DBRT_TRI && type != DBRT_TRI_BUS)) return bus_id;
  const std::int32_t feeds = type == DBRT_TRI ? tri(driver)->feeds : bus(driver)->feeds;
  const std::int32_t end = dbb_tri_get_optimum_tri(feeds);
  if (end == 0) return bus_id;  // a loop, reported
  if (bus(bus_id)->feeds != 0 && dbb_tri_get_optimum_tri(bus_id) == end) return bus_id;
  if (end == bus_id) return bus_id;
  int count = 0;
  bus_sources(bus_id, &count)[position] = end;
  dbb_tri_update_feeds_field(end, bus_id, 1);
  return bus_id;
}

std::int32_t dbb_tri_get_updated_id(std::int32_t id) {
  const std::int32_t driver = dbb_trace_through_ports(id);
  const std::int32_t type = dbb_type(driver);
  if (driver <= 0 || (type != DBRT_TRI && type != DBRT_TRI_BUS)) return 0;
  std::int32_t end = dbb_tri_get_optimum_tri(driver);
  // A chain that ends in the real buffer made for an output pin stands for
  // the bus that buffer reads: the buffer only drives the pin, and logic
  // reads the bus's data.
  if (const db_tri* t = end != 0 && end != driver ? tri(end) : nullptr;
      t != nullptr && t->equivalent_id == end && bus(t->source[kTriIn]) != nullptr) {
    end = t->source[kTriIn];
  }
  return end != 0 && end != driver ? end : 0;
}

// The tri-state buffer a source comes from when its output enable is
// always on (an open enable is on); 0 for any other source.
std::int32_t always_enabled_tri(std::int32_t source) {
  const std::int32_t driver = names_record(source) ? dbb_trace_through_ports(source) : 0;
  const db_tri* t = driver > 0 ? tri(driver) : nullptr;
  if (t == nullptr) return 0;
  const std::int32_t oe = t->source[kTriOe];
  return oe == DB_VCC_ID || (names_record(oe) && dbb_trace_through_ports(oe) == DB_VCC_ID) ? driver : 0;
}

// A record's name as the user wrote it, else its hierarchical path.
std::string user_name(std::int32_t id) {
  char name[DBB_PATH_SIZE] = "";
  std::int32_t line = 0;
  std::int16_t col = 0;
  db_get_name_and_netid_l_c(id, name, &line, &col);
  return name[0] != '\0' ? std::string(name) : dbb_get_object_hpath_of_id(id);
}

// Two or more tri-state buffers that are always enabled and meet on one
// node (a tri-state bus, or a node assigned from each, which merges them in
// a gate) drive against each other: the part would make a wired OR of them,
// which is not what the design says.
void check_always_enabled_drivers() {
  for (std::int32_t id = dbb_next(top_netlist()); id != 0; id = dbb_next(id)) {
    const std::int32_t type = db_ptr(id)->type;
    std::vector<std::int32_t> sources;
    if (bus(id) != nullptr) {
      int count = 0;
      const std::int32_t* s = bus_sources(id, &count);
      sources.assign(s, s + count);
    } else if ((db_record_info_array[type].flags & DB_LOGIC_GATE) != 0 && type != DBRT_WIRE) {
      for (int k = 0; k < db_record_info_array[type].inputs; ++k) sources.push_back(*db_source(db_ptr(id), k));
    }
    std::vector<std::int32_t> always;
    for (std::int32_t s : sources)
      if (const std::int32_t t = always_enabled_tri(s); t != 0) always.push_back(t);
    if (always.size() < 2) continue;
    std::string names;
    for (std::size_t k = 0; k < always.size(); ++k) names += (k ? ", '" : "'") + user_name(always[k]) + "'";
    db_locate(always.front());
    dbb_check_error(kDbbDriversAlwaysOn, names.c_str());
  }
}

// --- The steps ------------------------------------------------------------------------------

int dbb_tri_pre_process() {
  int buses = 0;
  for (std::int32_t id = dbb_next(top_netlist()); id != 0; id = dbb_next(id)) {
    dbb_tick();
    if (db_tri* t = tri(id)) {
      if (t->source[kTriOe] == 0) t->source[kTriOe] = DB_VCC_ID;
      continue;
    }
    if (bus(id) == nullptr) continue;
    buses = 1;
    int count = 0;
    bus_sources(id, &count);
    for (int k = 0; k < count; ++k) {
      const std::int32_t source = bus_sources(id, &count)[k];
      if (!names_record(source)) continue;
      const std::int32_t driver = dbb_trace_through_ports(source);
      if (dbb_tri_update_feeds_field(driver, id, 0)) dbb_tri_create_tri_bus_chain(id, k, driver);
    }
  }
  return buses;
}

std::int32_t dbb_tri_create_tri_buffer(std::int32_t bus_id) {
  std::int32_t inputs[3] = {bus_id, 0, 0};
  const std::int32_t buffer = dbb_create_gate(DBRT_TRI, 1, inputs, 0);
  tri(buffer)->equivalent_id = buffer;
  mark_synthesized(buffer, bus_id);
  return buffer;
}

std::int32_t dbb_tri_trace_to_oe(std::int32_t reference) {
  if (reference == DB_VCC_ID || reference == DB_GND_ID) return reference;
  const std::int32_t id = dbb_abs(reference);
  DBB_ASSERT(names_record(id));
  if (has(id, kOnPath)) return 0;
  set(id, kOnPath);
  std::int32_t result = 0;
  const std::int32_t type = db_ptr(id)->type;
  if (dbb_is_pin_type(type) || type == DBRT_IOPORT || type == DBRT_OPORT || type == DBRT_WIRE ||
      type == DBRT_MACHINE_OPORT) {
    const std::int32_t source = *db_source(db_ptr(id), 0);
    result = names_record(dbb_abs(source)) ? dbb_tri_trace_to_oe(source) : source;
  } else if (dbb_is_input_port_type(type)) {
    clear(id, kOnPath);
    DBB_INTERNAL();
  } else if (type == DBRT_TRI) {
    result = dbb_trace_through_ports(tri(id)->source[kTriOe]);
  } else if (type == DBRT_TRI_BUS) {
    result = bus(id)->equivalent_ids[1];
    if (result == 0) {
      int count = 0;
      const std::int32_t* sources = bus_sources(id, &count);
      std::vector<std::int32_t> enables(sources, sources + count);
      for (std::int32_t& e : enables)
        if (names_record(dbb_abs(e))) e = dbb_tri_trace_to_oe(e);
      result = dbb_create_or_gate(count, enables.data());
      mark_synthesized(result, id);
      bus(id)->equivalent_ids[1] = result;
    }
  }
  clear(id, kOnPath);
  return result;
}

int dbb_tri_process_output_pin(std::int32_t pin) {
  std::int32_t* pin_source = db_source(db_ptr(pin), 0);
  const std::int32_t driver = dbb_trace_through_ports(*pin_source);
  if (driver <= 0) return 1;
  if (db_tri_bus* b = bus(driver)) {
    if (b->feeds != 0) {
      *pin_source = dbb_tri_get_optimum_tri(driver);
    } else if (b->bus_width < 3) {
      int count = 0;
      const std::int32_t first = b->bus_width > 1 ? bus_sources(driver, &count)[0] : 0;
      const std::int32_t direct = *pin_source;
      if (direct > 0 && dbb_is_output_port_type(dbb_type(direct))) {
        *db_source(db_ptr(direct), 0) = first;
      } else {
        *pin_source = first;
      }
      if (db_tri* t = first > 0 ? tri(first) : nullptr) {
        t->equivalent_id = first;
        t->feeds = 0;
      }
    } else {
      const std::int32_t buffer = dbb_tri_create_tri_buffer(driver);
      *db_source(db_ptr(pin), 0) = buffer;
      const std::int32_t enable = dbb_tri_trace_to_oe(driver);
      tri(buffer)->source[kTriOe] = enable;
      bus(driver)->feeds = buffer;
    }
  } else if (db_tri* t = tri(driver)) {
    t->equivalent_id = driver;
  }
  return 1;
}

int dbb_tri_insert_output_tri(std::int32_t netlist) {
  db_clear_all_flags(kTriFlags);
  const std::vector<std::int32_t> pins = top_pins(netlist);
  for (std::int32_t pin : pins)
    if (names_record(*db_source(db_ptr(pin), 0))) dbb_tri_process_output_pin(pin);
  for (std::int32_t pin : pins) {
    std::int32_t* source = db_source(db_ptr(pin), 0);
    if (!names_record(*source) || bus(*source) == nullptr) continue;
    if (bus(*source)->feeds != 0) {
      *source = dbb_tri_get_optimum_tri(*source);
    } else {
      dbb_tri_process_output_pin(pin);
    }
  }
  db_clear_all_flags(kTriFlags);
  return 1;
}

int dbb_tri_update_primitives() {
  bool below_top = false;
  auto update = [](std::int32_t owner, std::int32_t* reference) {
    const std::int32_t end = dbb_tri_get_updated_id(*reference);
    if (end != 0 && end != owner) *reference = end;
  };
  for (std::int32_t id = dbb_next(top_netlist()); id != 0; id = dbb_next(id)) {
    dbb_tick();
    const std::int32_t type = db_ptr(id)->type;
    if (type == DBRT_NET_DESC && db_rec<db_net_desc>(id)->up_netlist != id) below_top = true;
    if (dbb_is_logic_primitive_type(type) && type != DBRT_WIRE) {
      for (int k = 0; k < db_record_info_array[type].inputs; ++k) update(id, db_source(db_ptr(id), k));
    } else if (dbb_is_output_pin_type(type)) {
      if (!below_top) update(id, db_source(db_ptr(id), 0));
    } else if (type == DBRT_EQUATION) {
      for (int k = 0; std::int32_t* term = slot(id, Slots::equation, k); ++k) update(id, term);
    } else if (type == DBRT_STATE || type == DBRT_STATE_REF) {
      update(id, &db_rec<db_node>(id)->machine);
    }
  }
  return 1;
}

std::int32_t dbb_tri_process_tri_buffer(std::int32_t buffer) {
  db_tri* t = tri(buffer);
  if (t->equivalent_id != 0) return t->equivalent_id;
  std::int32_t inputs[2] = {t->source[kTriIn], t->source[kTriOe] != 0 ? dbb_negate(t->source[kTriOe]) : DB_GND_ID};
  const std::int32_t gate = dbb_create_gate(DBRT_OR2, 2, inputs, DB_GND_ID);
  mark_synthesized(gate, buffer);
  tri(buffer)->equivalent_id = gate;
  return gate;
}

// Reports a bus source that is no tri-state driver; the source leads to driver.
void check_bus_source(std::int32_t source, std::int32_t driver) {
  const std::int32_t type = dbb_type(driver);
  if (driver == 0) {
    db_locate(source);
    dbb_check_error(kDbbPinNoSource, dbb_get_object_hpath_of_id(source).c_str());
  } else if (driver == DB_VCC_ID || driver == DB_GND_ID) {
    db_locate(source);
    dbb_check_error(kDbbBusSource, driver == DB_VCC_ID ? "VCC" : "GND");
  } else if (driver < 0 || (type != DBRT_TRI && type != DBRT_TRI_BUS)) {
    db_locate(source);
    dbb_check_error(kDbbBusSource, dbb_get_object_hpath_of_id(source).c_str());
    dbb_trace_number("Tri-state bus source of type", type);
  }
}

std::int32_t dbb_tri_process_tri_bus(std::int32_t bus_id) {
  if (bus(bus_id)->equivalent_ids[0] != 0) return bus(bus_id)->equivalent_ids[0];
  int count = 0;
  const std::int32_t* sources = bus_sources(bus_id, &count);
  std::vector<std::int32_t> inputs(sources, sources + count);
  bool first = true;
  for (const std::int32_t source : inputs) {
    if (source == DB_VCC_ID || source == DB_GND_ID) {
      db_locate(bus_id);
      dbb_check_error(kDbbBusSource, source == DB_VCC_ID ? "VCC" : "GND");
      continue;
    }
    if (!names_record(source)) {
      dbb_trace_error("Tri-state with DB_NO_ID source");
      DBB_INTERNAL();
    }
    const std::int32_t driver = dbb_trace_through_ports(source);
    if (driver > 0 && first) {
      mark_synthesized(bus_id, driver);
      first = false;
    }
    check_bus_source(source, driver);
  }
  const std::int32_t gate = dbb_create_and_gate(count, inputs.data());
  mark_synthesized(gate, bus_id);
  bus(bus_id)->equivalent_ids[0] = gate;
  return gate;
}

std::int32_t dbb_tri_process_if_needed(std::int32_t reference, int* state) {
  const std::int32_t id = dbb_abs(reference);
  const std::int32_t type = dbb_type(id);
  if (type == DBRT_TRI_BUS) {
    *state = 0;
    const std::int32_t gate = dbb_tri_process_tri_bus(id);
    return reference < 0 ? dbb_negate(gate) : gate;
  }
  if (type == DBRT_TRI) {
    if (*state) {
      dbb_trace("TRI Buffer not processed");
      return reference;
    }
    *state = 1;
    const std::int32_t gate = dbb_tri_process_tri_buffer(id);
    return reference < 0 ? dbb_negate(gate) : gate;
  }
  return reference;
}

int dbb_tri_trace_back_tri_nodes(std::int32_t reference, int at_pin, int s0) {
  std::vector<WalkFrame> stack;
  enter(stack, reference, at_pin != 0, s0 != 0);
  while (!stack.empty()) {
    WalkFrame& f = stack.back();
    std::int32_t* word = slot(f.id, f.slots, f.next);
    if (word == nullptr) {
      set(f.id, kTraced);
      clear(f.id, kOnPath);
      stack.pop_back();
      continue;
    }
    ++f.next;
    int state = f.state ? 1 : 0;
    const bool unconverted = f.slots == Slots::pin_source && f.at_pin;
    const std::int32_t result = unconverted ? *word : dbb_tri_process_if_needed(*word, &state);
    if (!names_record(dbb_abs(result))) continue;
    if (result != *word) *word = result;
    enter(stack, result, false, state == 0);
  }
  return 1;
}

int dbb_process_tri_state_nodes() {
  dbb_trace("dbb_process_tri_state_nodes()");
  const db_net_desc* top = dbb_net_desc(dbb_top_level_net_desc);
  DBB_ASSERT(top != nullptr && db_is_valid_record(top->first_record));
  const int buses = dbb_tri_pre_process();
  check_always_enabled_drivers();
  if (!buses) {
    dbb_trace("NO TRI_BUSES found");
    return 1;
  }
  if (dbb_non_fatal_errors_detected) return 1;
  const std::int32_t netlist = top_netlist();
  dbb_tri_insert_output_tri(netlist);
  dbb_tri_update_primitives();
  db_clear_all_flags(kTriFlags);
  for (std::int32_t pin : top_pins(netlist))
    if (names_record(*db_source(db_ptr(pin), 0))) dbb_tri_trace_back_tri_nodes(pin, 1, 0);
  db_clear_all_flags(kTriFlags);
  return 1;
}
