// Asynchronous inputs and multiple clock networks: the data and enable
// inputs of every register of every clock group are traced back through the
// logic.  A register of another clock group met behind logic is reported
// (X-73-8), and so is an input pin that feeds two or more registers of one
// group (X-73-9).

#include <algorithm>

#include "drc/drc_internal.h"

namespace {

std::int32_t current_device_traced = 0;
std::int32_t current_clocking_group = 0;
int current_port = 0;
std::int32_t temp_id = 0;

struct drc_dependant {
  std::int32_t reg;
  drc_dependant* next;
};

// The dependants of one pin; the pin's per-record word holds its index + 1.
struct pin_dependants {
  std::int32_t pin;
  int count;  // distinct registers, counted even when a node was refused
  drc_dependant* head;
};
std::vector<pin_dependants> pin_table;

pin_dependants& dependants_of(std::int32_t pin) {
  std::int32_t& word = drc_temp_ptr(pin);
  if (word == 0) {
    pin_table.push_back({pin, 0, nullptr});
    word = static_cast<std::int32_t>(pin_table.size());
  }
  return pin_table[static_cast<std::size_t>(word - 1)];
}

void free_dependants(pin_dependants& entry) {
  while (entry.head != nullptr) {
    drc_dependant* node = entry.head;
    entry.head = node->next;
    drc_free(&node);
  }
  entry.count = 0;
}

// Empties the table: every pin's word back to 0.
void clear_pin_table() {
  for (const pin_dependants& entry : pin_table)
    if (drc_has_record(entry.pin)) drc_temp_ptr(entry.pin) = 0;
  pin_table.clear();
}

void report_other_clock(std::int32_t x) {
  if (!drc_rules[DRC_MULTI_CLOCK_NETS] || drc_mark_checked.test(x)) return;
  drc_get_name(current_device_traced, drc_name_buffer);
  drc_get_name(x, drc_name_buffer2);
  drc_locate(current_device_traced);
  drc_locate(x);
  drc_warning(DRC_X_OTHER_CLOCK, drc_name_buffer, drc_name_buffer2);
  drc_mark_checked.set(x);
}

// A register reached by the trace: reported when it belongs to another
// clock group and is not simply the traced input's driver.  Registers with a
// constant clock, or in no group at all, are passed over.
void reach_register(std::int32_t x) {
  if (!drc_register_in_clock_group(x)) return;
  if (drc_find_register_group(x) == current_clocking_group) return;
  temp_id = DB_ABS(drc_find_gate(drc_sources(current_device_traced)[current_port]));
  if (x == temp_id) return;
  report_other_clock(x);
}

// Handles a record met by the trace; true when its inputs are to be traced.
bool visit(std::int32_t x) {
  if (!drc_has_record(x)) {
    drc_internal_error(DRC_I_BAD_RECORD, x, "drc_recurse_to_inputs");
    return false;
  }
  if (drc_synchronous_device(x)) {
    if (!drc_vcc_gnd_path(drc_sources(x)[2])) reach_register(x);
    return false;
  }
  if (drc_synchronous_ram(x)) {
    const std::int32_t* in = drc_sources(x);
    if (!(drc_vcc_gnd_path(in[1]) && drc_vcc_gnd_path(in[2]))) reach_register(x);
    return false;
  }
  if (drc_is_input_pin(x)) {
    drc_add_dependant_to_input(x);
    return false;
  }
  return drc_logic_element(x);
}

void trace_input(int position) {
  current_port = position;
  const std::int32_t s = DB_ABS(drc_sources(current_device_traced)[position]);
  if (!drc_has_record(s)) return;
  drc_mark_path.set(s);
  drc_recurse_to_inputs(s);
  drc_mark_path.clear_all();
}

bool has_second_data_input(std::int32_t type) {
  return type == DBRT_JKFFE || type == DBRT_SRFFE || type == DBRT_JKFF || type == DBRT_SRFF;
}

bool has_enable(std::int32_t type) {
  return type == DBRT_DFFE || type == DBRT_JKFFE || type == DBRT_SRFFE || type == DBRT_TFFE;
}

}  // namespace

int drc_check_asynch_signals() {
  drc_debug(DRC_D_STEP, "drc_check_asynch_signals()");
  for (drc_group* g = drc_clock_groups; g != nullptr; g = g->next) {
    for (drc_group_member* m = g->members; m != nullptr; m = m->next) {
      drc_advance_clock();
      current_device_traced = m->reg;
      current_clocking_group = g->source;
      trace_input(0);
      const std::int32_t type = drc_type(m->reg);
      if (has_second_data_input(type)) trace_input(1);
      if (has_enable(type)) trace_input(5);
      drc_mark_checked.clear_all();
    }
    if (drc_rules[DRC_ASYNCH_INPUTS])
      drc_scan_inputs();
    else
      drc_cleanup_inputs();
  }
  return 1;
}

// Depth first through the logic behind x, each record once per traced input.
void drc_recurse_to_inputs(std::int32_t record) {
  drc_walk_inputs(record, drc_mark_path, [](std::int32_t x, int) { return visit(x); });
}

void drc_add_dependant_to_input(std::int32_t pin) {
  if (!drc_has_record(pin) || !drc_is_input_pin(pin)) {
    DRC_CHECK_FAILED("drcclock");
    return;
  }
  pin_dependants& entry = dependants_of(pin);
  for (drc_dependant* n = entry.head; n != nullptr; n = n->next)
    if (n->reg == current_device_traced) return;
  ++entry.count;
  auto* node = static_cast<drc_dependant*>(drc_alloc(sizeof(drc_dependant)));
  if (node == nullptr) return;
  node->reg = current_device_traced;
  node->next = entry.head;
  entry.head = node;
}

void drc_scan_inputs() {
  std::sort(pin_table.begin(), pin_table.end(),
            [](const pin_dependants& a, const pin_dependants& b) { return a.pin < b.pin; });
  for (pin_dependants& entry : pin_table) {
    drc_advance_clock();
    if (entry.count < 2) {
      free_dependants(entry);
      continue;
    }
    drc_get_name(entry.pin, drc_name_buffer);
    drc_get_name(current_clocking_group, drc_name_buffer2);
    drc_locate(entry.pin);
    drc_locate(current_clocking_group);
    for (drc_dependant* n = entry.head; n != nullptr; n = n->next) drc_locate(n->reg);
    free_dependants(entry);
    drc_warning(DRC_X_ASYNCH_INPUT, drc_name_buffer, drc_name_buffer2, drc_name_buffer2);
  }
  clear_pin_table();
}

void drc_cleanup_inputs() {
  for (pin_dependants& entry : pin_table) free_dependants(entry);
  clear_pin_table();
}

void drc_forget_inputs() { pin_table.clear(); }
