// Connectivity: each instance's ports are joined to the pins of its
// design's netlist (with NOT gates for inverted ports and pin defaults for
// unconnected inputs), and, once the whole hierarchy is in, every input of
// every primitive is resolved to the primitive, pin or constant that
// really drives it.  The driver trace keeps its own stack, so chains of
// any length the database holds are resolved.

#include <strings.h>

#include "dbb/dbb_internal.h"

int dbb_tr_depth = 0, dbb_tr_deepest = 0;

namespace {

constexpr std::uint32_t kTraceFlags = DBB_FLAG_ON_PATH | DBB_FLAG_SECOND_VISIT | DBB_FLAG_RESOLVED |
                                      DBB_FLAG_REPORTED | DBB_FLAG_TRACING;

bool pin_matches_port(std::int32_t pin, std::int32_t port) {
  const std::string pin_name = dbb_string(pin, db_rec<db_node>(pin)->symbol);
  const std::string port_name = dbb_string(port, db_rec<db_port>(port)->port_name);
  return strcasecmp(pin_name.c_str(), port_name.c_str()) == 0;
}

// Joins one pin with the port of its name; false after an error.
bool join(std::int32_t pin, std::int32_t port, std::int32_t desc) {
  auto* pin_rec = db_rec<db_pin>(pin);
  auto* port_rec = db_rec<db_port>(port);
  const std::int32_t pin_type = pin_rec->n.h.type;
  const std::int32_t port_type = port_rec->n.h.type;
  port_rec->port_flags |= DBB_PORT_MATCHED;
  if (dbb_is_input_port_type(port_type) && dbb_is_input_pin_type(pin_type)) {
    if (port_rec->source[0] == 0) {
      if (pin_rec->pin_default == 0) {
        db_locate(port);
        db_locate(pin);
        dbb_check_error(kDbbPortNoDefault, dbb_string(port, port_rec->port_name).c_str());
        return false;
      }
      pin_rec->source[0] = port_rec->source[0] = pin_rec->pin_default;
    } else if (dbb_check_if_port_needs_inversion(port)) {
      dbb_add_not_gate(port_rec->source[0], pin, port);
      ++db_rec<db_net_desc>(desc)->record_count;
    } else {
      pin_rec->source[0] = port_rec->source[0];
    }
    return true;
  }
  if (dbb_is_output_port_type(port_type) && dbb_is_output_pin_type(pin_type)) {
    if (dbb_check_if_port_needs_inversion(port)) {
      dbb_add_not_gate(pin_rec->source[0], port, port);
      ++db_rec<db_net_desc>(desc)->record_count;
    } else {
      port_rec->source[0] = pin_rec->source[0];
    }
    return true;
  }
  db_locate(port);
  db_locate(pin);
  dbb_fatal(kDbbPortPinKinds, dbb_string(port, port_rec->port_name).c_str(),
            dbb_string(pin, pin_rec->n.symbol).c_str());
}

// --- The driver trace ------------------------------------------------------------------------

enum class Kind { pass, primitive, equation, state };

struct Frame {
  std::int32_t id;
  bool negative;
  Kind kind;
  int slot;  // next word to trace
};

bool passes_on(std::int32_t id) {
  const std::int32_t type = db_ptr(id)->type;
  if (dbb_is_input_pin_type(type)) return !(db_ptr(id)->flags & DBB_FLAG_TOP_PIN);
  return dbb_is_output_pin_type(type) || dbb_is_output_port_type(type) || type == DBRT_WIRE;
}

// The word of the frame's record to trace next; null when none is left.
std::int32_t* slot_of(Frame& f) {
  db_record* rec = db_ptr(f.id);
  switch (f.kind) {
    case Kind::pass: return f.slot == 0 ? db_source(rec, 0) : nullptr;
    case Kind::primitive: {
      const int inputs = db_record_info_array[rec->type].inputs;
      if (f.slot < inputs) return db_source(rec, f.slot);
      return f.slot == inputs ? &reinterpret_cast<db_node*>(rec)->machine : nullptr;
    }
    case Kind::equation: {
      auto* e = reinterpret_cast<db_equation*>(rec);
      std::int32_t* list = db_tail<std::int32_t>(e);
      return f.slot < e->count && list[f.slot] != 0 ? &list[f.slot] : nullptr;
    }
    case Kind::state: {
      auto* s = reinterpret_cast<db_state*>(rec);
      if (f.slot == 0) return &s->tran_eq;
      return f.slot == 1 ? &s->n.machine : nullptr;
    }
  }
  return nullptr;
}

// E-94-29 for each input of a primitive that is a state machine itself.
void check_machine_inputs(std::int32_t id) {
  db_record* rec = db_ptr(id);
  if (rec->type == DBRT_MACHINE_REF) return;
  const int inputs = db_record_info_array[rec->type].inputs;
  for (int k = 0; k < inputs; ++k) {
    const std::int32_t input = *db_source(rec, k);
    if (input <= 0 || dbb_type(input) != DBRT_MACHINE) continue;
    db_locate(input);
    db_locate(id);
    dbb_check_error(kDbbMachineInput, dbb_get_object_hpath_of_id(input).c_str());
  }
}

// E-94-13: a chain of wires, pins and ports entered a third time.
void report_loop(std::int32_t id) {
  const std::int32_t source = *db_source(db_ptr(id), 0);
  const std::int32_t a = dbb_abs(source);
  std::string path;
  if (dbb_is_valid(a)) {
    path = dbb_get_object_hpath_of_id(a);
    db_locate(a);
  }
  dbb_check_error(kDbbNoDriver, path.c_str());
}

// Starts tracing a reference: true with a frame pushed, or false with the
// result known at once.
bool enter(std::int32_t reference, std::vector<Frame>& stack, std::int32_t* result) {
  *result = reference;
  const std::int32_t a = dbb_abs(reference);
  if (!db_is_valid_record(a)) return false;
  dbb_tick();
  dbb_tr_depth = static_cast<int>(stack.size()) + 1;
  if (dbb_tr_depth > dbb_tr_deepest) dbb_tr_deepest = dbb_tr_depth;
  db_record* rec = db_ptr(a);
  const std::int32_t type = rec->type;
  const bool negative = reference < 0;
  if (passes_on(a)) {
    if ((rec->flags & DBB_FLAG_ON_PATH) && (rec->flags & DBB_FLAG_SECOND_VISIT)) {
      report_loop(a);
      return false;
    }
    if (rec->flags & DBB_FLAG_ON_PATH) rec->flags |= DBB_FLAG_SECOND_VISIT;
    rec->flags |= DBB_FLAG_ON_PATH;
    if (rec->flags & DBB_FLAG_RESOLVED) {
      rec->flags &= ~(DBB_FLAG_ON_PATH | DBB_FLAG_SECOND_VISIT);
      *result = negative ? dbb_negate(*db_source(rec, 0)) : *db_source(rec, 0);
      return false;
    }
    stack.push_back({a, negative, Kind::pass, 0});
    return true;
  }
  if (dbb_is_input_pin_type(type)) return false;  // a pin of the top design drives
  if (type == DBRT_STATE_REF) {
    const std::int32_t state = db_rec<db_state_ref>(a)->state_id;
    *result = negative ? dbb_negate(state) : state;
    return false;
  }
  Kind kind;
  if (dbb_is_logic_primitive_type(type) || type == DBRT_STATE_BIT || type == DBRT_MACHINE) {
    kind = Kind::primitive;
  } else if (type == DBRT_EQUATION) {
    kind = Kind::equation;
  } else if (type == DBRT_STATE) {
    kind = Kind::state;
  } else {
    dbb_fatal(kDbbBadTraceType, db_record_info_array[type].name, dbb_call_string(kDbbArgRecord, a));
  }
  if (rec->flags & DBB_FLAG_RESOLVED) return false;
  rec->flags |= DBB_FLAG_RESOLVED;
  stack.push_back({a, negative, kind, 0});
  return true;
}

// Ends a frame: the result it gives to the frame below.
std::int32_t leave(const Frame& f) {
  db_record* rec = db_ptr(f.id);
  if (f.kind != Kind::pass) return f.negative ? -f.id : f.id;
  rec->flags |= DBB_FLAG_RESOLVED;
  rec->flags &= ~(DBB_FLAG_ON_PATH | DBB_FLAG_SECOND_VISIT);
  const std::int32_t source = *db_source(rec, 0);
  if (rec->type == DBRT_WIRE && !dbb_no_synonyms) dbb_name_traced_wire(f.id, source);
  return f.negative ? dbb_negate(source) : source;
}

}  // namespace

int dbb_check_if_port_needs_inversion(std::int32_t port) {
  const auto* rec = dbb_rec<db_port>(port, {DBRT_IOPORT, DBRT_IPORT, DBRT_OPORT, DBRT_MACHINE_OPORT,
                                          DBRT_MACHINE_IPORT});
  return rec != nullptr ? static_cast<int>(rec->port_flags & DBB_PORT_INVERTED) : 0;
}

std::int32_t dbb_add_not_gate(std::int32_t source, std::int32_t fed, std::int32_t origin) {
  dbb_trace("dbb_add_not_gate()");
  const std::int32_t id = db_malloc_record(DBRT_NOT, static_cast<std::uint32_t>(db_record_info_array[DBRT_NOT].size));
  if (id == 0) dbb_fatal(kSyOutOfMemory);
  ++dbb_last_record;
  auto* gate = db_rec<db_node>(id);
  gate->h.symbol_table = db_ptr(origin)->symbol_table;
  gate->h.flags |= DBB_FLAG_ADDED;
  *db_source(gate, 0) = source;
  gate->net_id = id;
  gate->synthesis_suffix = 1;
  gate->synthesized_from = origin;
  *db_source(db_ptr(fed), 0) = id;
  return id;
}

int dbb_check_inter_netlist_connectivity(std::int32_t subnet, const std::string& path, std::int32_t desc) {
  const db_net_desc* nd = dbb_net_desc(desc);
  const std::int32_t netlist = nd != nullptr ? nd->first_record : 0;
  if (subnet == DB_NO_ID || netlist == DB_NO_ID) dbb_assertion_failed("subnet and netlist", __FILE__, __LINE__);
  int ports = 0, pins = 0;
  const std::int32_t first_port = dbb_subnet_ports(subnet, &ports);
  const std::int32_t first_pin = dbb_find_first_pin(netlist, &pins);
  if (pins < ports) {
    if (pins >= 1) dbb_rpt_pin_port_mismatch_errors(pins, ports, first_pin, first_port);
    db_locate(subnet);
    dbb_check_error(kDbbTooManyPorts, path.c_str(), ports, pins);
    return 0;
  }
  int result = 1;
  for (int k = 0; k < pins; ++k) {
    const std::int32_t pin = first_pin + k;
    std::int32_t port = 0;
    for (int p = 0; p < ports && port == 0; ++p)
      if (pin_matches_port(pin, first_port + p)) port = first_port + p;
    if (port != 0) {
      if (!join(pin, port, desc)) result = 0;
      continue;
    }
    auto* pin_rec = db_rec<db_pin>(pin);
    if (!dbb_is_input_pin_type(pin_rec->n.h.type)) continue;  // an unused output
    if (pin_rec->pin_default != 0) {
      pin_rec->source[0] = pin_rec->pin_default;
    } else {
      db_locate(pin);
      dbb_check_error(kDbbPinNoDefault, dbb_string(pin, pin_rec->n.symbol).c_str());
      result = 0;
    }
  }
  for (int p = 0; p < ports; ++p) {
    const auto* port = db_rec<db_port>(first_port + p);
    if (port->port_flags & (DBB_PORT_MATCHED | DBB_PORT_UNCONNECTED)) continue;
    db_locate(first_port + p);
    dbb_check_error(kDbbUnknownPort, dbb_string(first_port + p, port->port_name).c_str());
    result = 0;
  }
  return result;
}

std::int32_t dbb_trace_to_input_pin(std::int32_t reference) {
  std::vector<Frame> stack;
  std::int32_t value = 0;
  if (!enter(reference, stack, &value)) return value;
  bool delivered = false;  // value holds the result of the frame above the top
  while (!stack.empty()) {
    const std::size_t top = stack.size() - 1;
    if (delivered) {
      *slot_of(stack[top]) = value;
      ++stack[top].slot;
      delivered = false;
    }
    if (stack[top].kind == Kind::primitive && stack[top].slot == dbb_input_count(stack[top].id))
      check_machine_inputs(stack[top].id);
    if (std::int32_t* slot = slot_of(stack[top])) {
      std::int32_t result = 0;
      if (enter(*slot, stack, &result)) continue;
      *slot_of(stack[top]) = result;
      ++stack[top].slot;
      continue;
    }
    value = leave(stack[top]);
    stack.pop_back();
    delivered = true;
  }
  dbb_tr_depth = 0;
  return value;
}

void dbb_resolve_state_machines() {
  const std::int32_t end = db_get_last_record();
  for (std::int32_t ref = db_find_next_record(0, DBRT_STATE_REF); ref != 0 && ref < end;
       ref = db_find_next_record(ref, DBRT_STATE_REF)) {
    dbb_tick();
    db_rec<db_state_ref>(ref)->state_id = dbb_short_out_state_ref(ref);
    dbb_add_names_of_id(ref, DB_VCC_ID, 0, 0);
  }
}

std::int32_t dbb_add_read_back_cell(std::int32_t fed, std::int32_t bidir) {
  dbb_trace("dbb_add_read_back_cell()");
  const std::int32_t id =
      db_malloc_record(DBRT_MCELL, static_cast<std::uint32_t>(db_record_info_array[DBRT_MCELL].size));
  if (id == 0) dbb_fatal(kSyOutOfMemory);
  ++dbb_last_record;
  auto* cell = db_rec<db_node>(id);
  cell->h.symbol_table = db_ptr(fed)->symbol_table;
  cell->h.flags |= DBB_FLAG_ADDED;
  *db_source(cell, 0) = bidir;
  cell->net_id = id;
  cell->synthesis_suffix = 1;
  cell->synthesized_from = fed;
  *db_source(db_ptr(fed), 0) = id;
  return id;
}

int dbb_check_for_sourceless_nodes() {
  dbb_trace("dbb_check_for_sourceless_nodes()");
  const db_net_desc* top = dbb_net_desc(dbb_top_level_net_desc);
  if (top == nullptr || top->up_netlist != dbb_top_level_net_desc)
    dbb_assertion_failed("top NET_DESC is its own up_netlist", __FILE__, __LINE__);
  dbb_resolve_state_machines();
  db_clear_all_flags(kTraceFlags);
  dbb_tr_depth = dbb_tr_deepest = 0;
  const std::int32_t first = top->first_record;
  const std::int32_t count = top->record_count;
  // A tri-state buffer wired to a bidirectional pin and to an output pin
  // is refused here: past the trace below, the output would read as the
  // bidirectional pin's read-back.
  for (std::int32_t id = first; id < first + count; ++id) {
    if (dbb_type(id) != DBRT_BIDIR) continue;
    const std::int32_t tri = dbb_abs(dbb_trace_through_wires(*db_source(db_ptr(id), 0)));
    if (!dbb_is_valid(tri) || (dbb_type(tri) != DBRT_TRI && dbb_type(tri) != DBRT_OPNDRN)) continue;
    for (std::int32_t out = first; out < first + count; ++out) {
      if (dbb_type(out) != DBRT_OUTPUT || dbb_abs(dbb_trace_through_wires(*db_source(db_ptr(out), 0))) != tri)
        continue;
      db_locate(tri);
      db_locate(out);
      dbb_check_error(kDbbTriTwoPins, dbb_get_object_hpath_of_id(tri).c_str(),
                      dbb_string(out, db_rec<db_node>(out)->symbol).c_str());
    }
  }
  // An output pin that shows what a bidirectional pin of the design reads,
  // as it is or through NOT gates, takes it through a cell of its own:
  // traced through the pin, it would name the pin's tri-state buffer
  // itself, as an output that buffer drives.
  for (std::int32_t id = first; id < first + count; ++id) {
    if (dbb_type(id) != DBRT_OUTPUT) continue;
    std::int32_t fed = id;  // the record whose first source leads to the pin
    std::int32_t source = dbb_trace_through_wires(*db_source(db_ptr(id), 0));
    for (int steps = 0; steps < count && dbb_is_valid(dbb_abs(source)) && dbb_type(dbb_abs(source)) == DBRT_NOT;
         ++steps) {
      fed = dbb_abs(source);
      source = dbb_trace_through_wires(*db_source(db_ptr(fed), 0));
    }
    const std::int32_t a = dbb_abs(source);
    if (a >= first && a < first + count && dbb_type(a) == DBRT_BIDIR) dbb_add_read_back_cell(fed, source);
  }
  for (std::int32_t id = first; id < first + count; ++id) {
    dbb_tick();
    if (!dbb_is_output_pin_type(dbb_type(id))) continue;
    auto* pin = db_rec<db_pin>(id);
    pin->source[0] = dbb_trace_to_input_pin(pin->source[0]);
  }
  const std::int32_t end = db_get_last_record();
  for (std::int32_t s = db_find_next_record(0, DBRT_STATE); s != 0 && s < end; s = db_find_next_record(s, DBRT_STATE))
    dbb_trace_to_input_pin(s);
  db_clear_all_flags(kTraceFlags | DBB_FLAG_TOP_PIN);
  dbb_trace_number("Trace Depth", dbb_tr_deepest);
  return 1;
}
