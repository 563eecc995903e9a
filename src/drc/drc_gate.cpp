// Gate reduction and gate sources: looks through buffers, inverters,
// degenerate gates and the partial gates of one source-level operation to
// the signal that really drives a register pin, tells constants apart and
// collects the sources of a gate for the clock, preset/clear and
// asynchronous-input rules.

#include "drc/drc_internal.h"

namespace {

// The partial-gate mark the text design compiler sets on the gates it writes
// for one source-level operation.
constexpr std::uint32_t kPartialGate = 0x1000u;

int gate_source_count = 0;

// The gates of the current path of one gate-source walk.
drc_mark chain_path(0);

// The reduction class of a gate family (the family's two-input type), or 0.
std::int32_t reduction_class(std::int32_t type) {
  if (type >= DBRT_AND12 && type <= DBRT_AND8) return DBRT_AND2;
  if (type >= DBRT_BNOR12 && type <= DBRT_BNOR8) return DBRT_AND2;
  if (type >= DBRT_NAND12 && type <= DBRT_NAND8) return DBRT_NAND2;
  if (type >= DBRT_BOR12 && type <= DBRT_BOR8) return DBRT_NAND2;
  if (type >= DBRT_OR12 && type <= DBRT_OR8) return DBRT_OR2;
  if (type >= DBRT_BNAND12 && type <= DBRT_BNAND8) return DBRT_OR2;
  if (type >= DBRT_NOR12 && type <= DBRT_NOR8) return DBRT_NOR2;
  if (type >= DBRT_BAND12 && type <= DBRT_BAND8) return DBRT_NOR2;
  return 0;
}

// A two-level gate class: the constant that decides the gate, the gate's
// value then, and its value when every input is the other constant.
struct constant_rule {
  std::int32_t controlling;
  std::int32_t decided;
  std::int32_t all_passing;
};

bool rule_of(std::int32_t reduction, constant_rule* rule) {
  switch (reduction) {
    case DBRT_AND2: *rule = {DB_GND_ID, DB_GND_ID, DB_VCC_ID}; return true;
    case DBRT_NAND2: *rule = {DB_GND_ID, DB_VCC_ID, DB_GND_ID}; return true;
    case DBRT_OR2: *rule = {DB_VCC_ID, DB_VCC_ID, DB_GND_ID}; return true;
    case DBRT_NOR2: *rule = {DB_VCC_ID, DB_GND_ID, DB_VCC_ID}; return true;
    default: return false;
  }
}

// An input as the reduction sees it: a real signal, VCC, or GND (which an
// input naming no record counts as).
std::int32_t constant_of(std::int32_t input) { return input == DB_VCC_ID ? DB_VCC_ID : DB_GND_ID; }

std::int32_t reduce_exclusive(std::int32_t record, std::int32_t reduction) {
  const std::int32_t* in = drc_sources(record);
  const bool real1 = drc_real(in[0]), real2 = drc_real(in[1]);
  if (real1 && real2) return 0;
  if (!real1 && !real2) return DB_GND_ID;
  const std::int32_t v = real1 ? in[0] : in[1];
  const std::int32_t other = real1 ? in[1] : in[0];
  if (reduction == DBRT_XOR) return other == DB_GND_ID ? v : -v;
  return other == DB_GND_ID ? -v : v;
}

// Appends the sources of record to the walk's count (and array), looking
// into partial gates; a partial gate already on the path is not entered again.
void collect_sources(std::int32_t record, std::int32_t* array) {
  struct frame {
    std::int32_t record;
    int next;
  };
  std::vector<frame> stack{{record, 0}};
  chain_path.clear_all();
  chain_path.set(record);
  while (!stack.empty()) {
    frame& f = stack.back();
    if (f.next >= drc_get_input_pin_count(f.record)) {
      chain_path.clear(f.record);
      stack.pop_back();
      continue;
    }
    const std::int32_t s = DB_ABS(drc_sources(f.record)[f.next++]);
    if (!drc_has_record(s)) continue;
    const std::int32_t type = drc_type(s);
    bool store = false;
    if (!drc_logic_element(s)) {
      store = type != DBRT_VCC && type != DBRT_GND;  // a constant record is no source
    } else if (db_ptr(s)->flags & kPartialGate) {
      if (!chain_path.test(s)) {
        chain_path.set(s);
        stack.push_back({s, 0});
      }
    } else {
      store = !drc_vcc_gnd_path(s);
    }
    if (store) {
      if (array != nullptr) array[gate_source_count] = s;
      ++gate_source_count;
    }
  }
}

}  // namespace

std::int32_t drc_trivial_gate(std::int32_t id) {
  const std::int32_t r = DB_ABS(id);
  if (!drc_has_record(r)) return 0;
  const std::int32_t type = drc_type(r);
  if (const std::int32_t reduction = reduction_class(type))
    return drc_reduce_gate(r, reduction, db_record_info_array[type].inputs);
  if (type == DBRT_XOR || type == DBRT_XNOR) return drc_reduce_gate(r, type, 2);
  if (drc_is_buffer_type(type)) return drc_sources(r)[0];
  if (type == DBRT_GND) return DB_GND_ID;
  if (type == DBRT_VCC) return DB_VCC_ID;
  return 0;
}

// A controlling constant decides the gate wherever it stands; otherwise a
// single real input passes (as stored) and two or more make the gate real.
std::int32_t drc_reduce_gate(std::int32_t record, std::int32_t reduction, int input_count) {
  if (reduction == DBRT_XOR || reduction == DBRT_XNOR) return reduce_exclusive(record, reduction);
  constant_rule rule{};
  if (!rule_of(reduction, &rule)) {
    drc_internal_error(DRC_I_REDUCTION_CLASS, reduction);
    return 0;
  }
  const std::int32_t* in = drc_sources(record);
  std::int32_t passed = 0;
  int real_inputs = 0;
  for (int k = 0; k < input_count; ++k) {
    if (drc_real(in[k])) {
      passed = in[k];
      ++real_inputs;
    } else if (constant_of(in[k]) == rule.controlling) {
      return rule.decided;
    }
  }
  if (real_inputs == 0) return rule.all_passing;
  return real_inputs == 1 ? passed : 0;
}

std::int32_t drc_find_gate(std::int32_t id) {
  drc_advance_clock();
  drc_mark_visited.clear_all();
  std::int32_t e = id, prev = id;
  if (drc_real(id) && drc_type(DB_ABS(id)) != DBRT_STATE) {
    e = drc_trivial_gate(id);
    while (drc_real(e) && !drc_mark_visited.test(DB_ABS(e)) && drc_type(DB_ABS(e)) != DBRT_STATE) {
      drc_mark_visited.set(DB_ABS(e));
      prev = e;
      e = drc_trivial_gate(e);
    }
  }
  return e != 0 ? e : prev;
}

bool drc_vcc_gnd_path(std::int32_t id) {
  if (id == 0) return true;
  const std::int32_t r = drc_find_gate(id);
  return r == DB_VCC_ID || r == DB_GND_ID || (r >= DB_FIRST_ID && !drc_has_record(r));
}

std::int32_t* drc_get_gate_sources(std::int32_t record, int* count) {
  gate_source_count = 0;
  collect_sources(record, nullptr);
  *count = gate_source_count;
  if (gate_source_count < 1) return nullptr;
  auto* array = drc_alloc_array<std::int32_t>(static_cast<std::size_t>(gate_source_count));
  if (array == nullptr) return nullptr;
  gate_source_count = 0;
  collect_sources(record, array);
  return array;
}

bool drc_analyze_one_gate(const std::int32_t* ids, int count, int* register_count) {
  bool only_pins = true;
  for (int k = 0; k < count; ++k) {
    if (drc_vcc_gnd_path(ids[k])) {
      DRC_CHECK_FAILED("drcmisc");
      continue;
    }
    const std::int32_t s = DB_ABS(drc_find_gate(ids[k]));
    if (!drc_has_record(s)) continue;
    const std::int32_t type = drc_type(s);
    if (type == DBRT_GND || type == DBRT_BIDIR || type == DBRT_INPUT || type == DBRT_VCC) continue;
    only_pins = false;
    if (drc_synchronous_device(s) || drc_synchronous_ram(s)) ++*register_count;
  }
  return only_pins;
}

std::int32_t drc_trace_through_buffers(std::int32_t input) {
  drc_mark_visited.clear_all();
  std::int32_t s = DB_ABS(input);
  while (drc_has_record(s)) {
    const std::int32_t type = drc_type(s);
    if (!drc_is_buffer_type(type) || drc_mark_visited.test(s)) {
      if (type == DBRT_VCC) return DB_VCC_ID;
      if (type == DBRT_GND) return DB_GND_ID;
      return s;
    }
    drc_mark_visited.set(s);
    s = DB_ABS(drc_sources(s)[0]);
  }
  return 0;
}
