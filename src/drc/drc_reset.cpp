// Preset and clear networks and the master reset: every register goes into a
// reset group by the record driving its clear and into a preset group by the
// record driving its preset; the input pins are weighted by the registers
// their reset networks clear, and the pin that clearly clears most becomes
// the master reset pin.  The reset networks are then judged (word "Reset"),
// the preset networks through the clock-network judgement (word "Preset").

#include <climits>

#include "drc/drc_internal.h"

// Registers are first grouped by the traced source of their clear and of their preset. Each reset
// group is then walked twice back to the input pins, once to count them and once to share the
// group's register count among them, and the weights decide drc_master_reset_pin. Only after that
// are the groups judged, since one of the warnings compares a pin with the master reset pin. The
// file-level counters and the two pin lists carry state between the walk's callbacks, so they hold
// one group's pass at a time. The groups outlive the checks and stay until
// drc_cleanup_reset_groups is called.
drc_group* drc_reset_groups = nullptr;
drc_group* drc_preset_groups = nullptr;

namespace {

constexpr const char* kReset = "Reset";

drc_input_pin* all_pins = nullptr;
drc_input_pin* resets = nullptr;
int use_count = 0;
int depth = 0;
int input_pin_count = 0;
int prev_pin_count = 0;
int mark_pins = 0;

drc_input_pin* find_on_either_list(std::int32_t pin) {
  drc_input_pin* predecessor = nullptr;
  if (drc_input_pin* n = drc_find_pin_on_list(resets, pin, &predecessor)) return n;
  return drc_find_pin_on_list(all_pins, pin, &predecessor);
}

// The weighting pass meets pin x at the current depth.
void weigh_pin(std::int32_t x) {
  drc_input_pin* predecessor = nullptr;
  // A network with a single pin credits it with the whole register count and moves it from
  // all_pins to resets. That list therefore holds just the pins that are alone behind at least one
  // reset network.
  if (prev_pin_count == 1) {
    if (drc_input_pin* n = drc_find_pin_on_list(resets, x, &predecessor)) {
      n->weight += use_count;
    } else if ((n = drc_find_pin_on_list(all_pins, x, &predecessor)) != nullptr) {
      // After a hit, a null predecessor means the node heads all_pins, so unlinking it has to
      // change the list head itself.
      n->weight += use_count;
      (predecessor != nullptr ? predecessor->next : all_pins) = n->next;
      n->next = nullptr;
      drc_insert_element(&resets, n);
    } else {
      DRC_CHECK_FAILED("drcreset");
    }
    return;
  }
  // With several pins the register count is divided by the depth and then by the number of pins,
  // in whole numbers. For 24 registers behind three pins, a pin met at depth 2 gains 24 / 2 / 3 =
  // 4. A small network can add nothing: 3 / 2 / 2 gives 0.
  if (drc_input_pin* n = find_on_either_list(x))
    n->weight += (use_count / (depth > 0 ? depth : 1)) / prev_pin_count;
  else
    DRC_CHECK_FAILED("drcreset");
}

// A record met by the counting or weighting walk; true when its inputs are walked.
bool visit_reset(std::int32_t x) {
  drc_advance_clock();
  if (!drc_has_record(x) || drc_synchronous_device(x)) return false;
  if (drc_is_input_pin(x)) {
    // The same callback serves both passes: with mark_pins at 0 it counts pins, otherwise it
    // weighs them. Returning false at a pin or a register keeps the walk from going behind it.
    if (mark_pins == 0)
      ++input_pin_count;
    else
      weigh_pin(x);
    return false;
  }
  return drc_logic_element(x);
}

void report_master_reset(bool single_pin, int device_count) {
  // A lone reset pin is an unambiguous choice and is not reported. A choice made by weight is
  // reported, as is the lack of one, provided there are registers and the rule is on.
  if (single_pin || device_count <= 0 || !drc_rules[DRC_MASTER_RESET]) return;
  if (drc_master_reset_pin == 0) {
    drc_warning(DRC_X_NO_MASTER_RESET);
    return;
  }
  drc_get_name(drc_master_reset_pin, drc_name_buffer);
  drc_locate(drc_master_reset_pin);
  drc_warning(DRC_X_MASTER_BY_WEIGHT, drc_name_buffer);
}

}  // namespace

int drc_check_preset_clear() {
  drc_debug(DRC_D_STEP, "drc_check_preset_clear()");
  drc_advance_clock();
  // This builds both group lists and picks the master reset pin, so it has to run before the loops
  // below.
  if (drc_check_master_reset() == 0) return 0;
  int status = 0;
  for (drc_group* g = drc_reset_groups; status == 0 && g != nullptr; g = g->next)
    if (!drc_is_input_pin(g->source)) status = drc_analyze_reset_group(g);
  for (drc_group* g = drc_preset_groups; status == 0 && g != nullptr; g = g->next)
    if (!drc_is_input_pin(g->source)) status = drc_analyze_clock_group(g, false);
  return status == 0 ? 1 : 0;
}

int drc_check_master_reset() {
  drc_debug(DRC_D_STEP, "drc_check_master_reset()");
  drc_advance_clock();
  resets = nullptr;
  all_pins = nullptr;
  int device_count = 0;
  const int status = drc_mark_reset_groups(&device_count);
  if (status == 0) {
    drc_generate_input_pin_list(&all_pins);
    drc_generate_perspective_resets();
  }
  // The single pin is handled apart because drc_max_pin never picks a winner from a list of one.
  const bool single_pin = resets != nullptr && resets->next == nullptr;
  if (single_pin)
    drc_master_reset_pin = resets->pin;
  else if (resets != nullptr)
    drc_master_reset_pin = drc_max_pin(resets);
  // The pins left in all_pins are consulted only when resets gave no winner. Pins moved to resets
  // are no longer on this list, so their weights do not compete here.
  if (drc_master_reset_pin == 0 && all_pins != nullptr) drc_master_reset_pin = drc_max_pin(all_pins);
  report_master_reset(single_pin, device_count);
  drc_free_input_pin_list(resets);
  drc_free_input_pin_list(all_pins);
  resets = nullptr;
  all_pins = nullptr;
  return status != 0 ? 0 : 1;
}

// --- The groups -----------------------------------------------------------------------------------

int drc_mark_reset_groups(int* device_count) {
  int status = 0;
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); status == 0 && id != 0; id = drc_next_record(id)) {
    drc_advance_clock();
    // Status 0 lets the scan go on; a nonzero status ends it and is passed up unchanged.
    if (!drc_synchronous_device(id)) continue;
    ++*device_count;
    const std::int32_t* in = drc_sources(id);
    if (drc_real(in[3])) {
      drc_mark_visited.clear_all();
      status = drc_mark_clear_or_preset(id, 3);
    }
    if (status == 0 && drc_real(in[4])) {
      drc_mark_visited.clear_all();
      status = drc_mark_clear_or_preset(id, 4);
    }
  }
  return status;
}

// A clear or preset tied to a constant, also through a VCC or GND record,
// forms no network.
int drc_mark_clear_or_preset(std::int32_t reg, int position) {
  // The member is allocated before the source is known, so each early return from here on must
  // free it. Once linked below, it belongs to the group.
  auto* node = static_cast<drc_group_member*>(drc_alloc(sizeof(drc_group_member)));
  if (node == nullptr) return 2;
  const std::int32_t source = drc_trace_through_buffers(drc_sources(reg)[position]);
  if (source == 0 || source == DB_VCC_ID || source == DB_GND_ID) {
    drc_free(&node);
    return 0;
  }
  drc_group* group = drc_find_reset_group(source, position == 3);
  if (group == nullptr) {
    drc_free(&node);
    return 2;
  }
  node->reg = reg;
  node->source = source;
  node->next = group->members;
  group->members = node;
  ++group->count;
  return 0;
}

drc_group* drc_find_reset_group(std::int32_t source, bool is_reset) {
  return drc_find_group(is_reset ? &drc_reset_groups : &drc_preset_groups, source);
}

void drc_cleanup_reset_groups() {
  drc_free_group_list(&drc_reset_groups);
  drc_free_group_list(&drc_preset_groups);
}

// --- The pin lists -----------------------------------------------------------------------------------

int drc_generate_input_pin_list(drc_input_pin** list) {
  if (list == nullptr) {
    drc_internal_error(DRC_I_BAD_RECORD, 0, "drc_generate_input_pin_list");
    return 1;
  }
  if (*list != nullptr) {
    DRC_CHECK_FAILED("drcreset");
    return 1;
  }
  // Appending at the tail keeps the pins in record order, which the ordered search in
  // drc_find_pin_on_list depends on. Only pin is filled in, so next and weight have to come zeroed
  // from drc_alloc.
  drc_input_pin** tail = list;
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0; id = drc_next_record(id)) {
    if (!drc_is_input_pin(id)) continue;
    auto* node = static_cast<drc_input_pin*>(drc_alloc(sizeof(drc_input_pin)));
    if (node == nullptr) return 2;
    node->pin = id;
    *tail = node;
    tail = &node->next;
  }
  return 0;
}

// The head is passed by value, so the caller's pointer is stale afterwards and must be reset, as
// drc_check_master_reset does.
void drc_free_input_pin_list(drc_input_pin* list) {
  while (list != nullptr) {
    drc_input_pin* next = list->next;
    drc_free(&list);
    list = next;
  }
}

// Expects ascending pin numbers and gives up as soon as it passes the wanted one. The predecessor
// is null both for a miss and for a hit at the head, so the return value has to be tested first.
drc_input_pin* drc_find_pin_on_list(drc_input_pin* list, std::int32_t pin, drc_input_pin** predecessor) {
  *predecessor = nullptr;
  if (list == nullptr || pin < list->pin) return nullptr;
  if (list->pin == pin) return list;
  drc_input_pin* n = list;
  while (n->next != nullptr && n->next->pin < pin) n = n->next;
  if (n->next == nullptr || n->next->pin != pin) return nullptr;
  *predecessor = n;
  return n->next;
}

void drc_insert_element(drc_input_pin** list, drc_input_pin* node) {
  if (list == nullptr || node == nullptr) {
    DRC_CHECK_FAILED("drcreset");
    return;
  }
  if (*list == nullptr || node->pin < (*list)->pin) {
    node->next = *list;
    *list = node;
    return;
  }
  drc_input_pin* n = *list;
  while (n->next != nullptr && n->next->pin <= node->pin) n = n->next;
  node->next = n->next;
  n->next = node;
}

// --- Weighting ---------------------------------------------------------------------------------------

void drc_generate_perspective_resets() {
  drc_mark_visited.clear_all();
  for (drc_group* g = drc_reset_groups; g != nullptr; g = g->next) {
    input_pin_count = 0;
    depth = 0;
    mark_pins = 0;
    // The first pass only counts, because a pin's share depends on how many pins the network has.
    // The visited marks are cleared in between so that the second pass meets the same pins again.
    use_count = g->count;
    drc_recurse_on_reset(g->source);
    drc_mark_visited.clear_all();
    if (input_pin_count > 0) {
      prev_pin_count = input_pin_count;
      input_pin_count = 0;
      mark_pins = 1;
      drc_recurse_on_reset(g->source);
      drc_mark_visited.clear_all();
    }
  }
}

// Depth first behind a reset network's source; each pin is met once per
// pass, at the depth at which the walk first reaches it.
void drc_recurse_on_reset(std::int32_t record) {
  drc_walk_inputs(DB_ABS(record), drc_mark_visited, [](std::int32_t x, int at) {
    depth = at;
    return visit_reset(x);
  });
  depth = 0;
}

// The pin of the largest weight when it exceeds the average and twice the
// largest weight among all the other pins; else 0.
std::int32_t drc_max_pin(drc_input_pin* list) {
  if (list == nullptr) {
    DRC_CHECK_FAILED("drcreset");
    return 0;
  }
  const drc_input_pin* winner = list;
  long sum = 0, count = 0;
  for (const drc_input_pin* n = list; n != nullptr; n = n->next) {
    if (n->weight > winner->weight) winner = n;
    sum += n->weight;
    ++count;
  }
  long runner_up = 0;
  for (const drc_input_pin* n = list; n != nullptr; n = n->next)
    if (n != winner && n->weight > runner_up) runner_up = n->weight;
  const long maximum = winner->weight;
  // Weights 10, 4 and 1 average 5 and 10 exceeds 2 * 4, so the first pin wins. Weights 10 and 5
  // give no winner, since 10 is not greater than 2 * 5. Ties, all-zero lists and a list of one
  // also return 0.
  return maximum > sum / count && maximum > 2 * runner_up ? winner->pin : 0;
}

// --- Judging the reset networks -------------------------------------------------------------------------

int drc_analyze_reset_group(drc_group* group) {
  if (group == nullptr) {
    DRC_CHECK_FAILED("drcreset");
    return 1;
  }
  const std::int32_t source = group->source;
  if (drc_synchronous_device(source)) return 0;
  int count = 0;
  std::int32_t* sources = drc_get_gate_sources(source, &count);
  // A null list with a positive count is passed up as status 2 and stops the check; with a count
  // of zero there is nothing to judge.
  if (sources == nullptr) return count > 0 ? 2 : 0;
  if (count <= 2) {
    drc_analyze_clear_tree(sources, count, source);
  } else {
    int registers = 0;
    if (!drc_analyze_one_gate(sources, count, &registers)) drc_report_clear_error(source, sources, count, registers);
  }
  drc_free(&sources);
  return 0;
}

// Judges a reset source with at most two inputs by what feeds it, leaving out the root itself and
// inputs without a record. Two pins are accepted, a pin with a gate goes to drc_analyze_gate_pin,
// two gates are a multi-level network, and a single remaining record is judged as one gate.
void drc_analyze_clear_tree(const std::int32_t* sources, int count, std::int32_t root) {
  std::int32_t first = 0, second = 0;
  for (int k = 0; k < count; ++k) {
    const std::int32_t t = DB_ABS(drc_find_gate(sources[k]));
    if (!drc_has_record(t) || t == root) continue;
    if (first == 0)
      first = t;
    else if (second == 0)
      second = t;
  }
  if (first == 0) return;
  if (second != 0) {
    const bool first_pin = drc_is_input_pin(first), second_pin = drc_is_input_pin(second);
    if (first_pin && second_pin) return;
    if (first_pin || second_pin) {
      drc_analyze_gate_pin(first_pin ? second : first, first_pin ? first : second, root);
      return;
    }
    drc_warn_at_root(DRC_X_MULTI_LEVEL, root, kReset);
    return;
  }
  int n = 0;
  std::int32_t* gate_sources = drc_get_gate_sources(first, &n);
  if (gate_sources == nullptr) return;
  int registers = 0;
  if (!drc_analyze_one_gate(gate_sources, n, &registers)) drc_report_clear_error(root, gate_sources, n, registers);
  drc_free(&gate_sources);
}

void drc_analyze_gate_pin(std::int32_t gate, std::int32_t pin, std::int32_t root) {
  if (!drc_has_record(gate) || !drc_has_record(pin)) {
    DRC_CHECK_FAILED("drcreset");
    return;
  }
  int n = 0;
  std::int32_t* gate_sources = drc_get_gate_sources(gate, &n);
  if (gate_sources == nullptr) return;
  int registers = 0;
  if (!drc_analyze_one_gate(gate_sources, n, &registers)) {
    drc_report_clear_error(root, gate_sources, n, registers);
  } else if (drc_master_reset_pin != 0 && pin != drc_master_reset_pin) {
    // The two shared name buffers already hold the root and the pin, so the third name needs
    // storage of its own.
    char master_name[DRC_NAME_SIZE] = "";
    drc_get_name(root, drc_name_buffer);
    drc_get_name(pin, drc_name_buffer2);
    drc_get_name(drc_master_reset_pin, master_name);
    drc_locate(root);
    drc_locate(pin);
    drc_locate(drc_master_reset_pin);
    drc_warning(DRC_X_OTHER_RESET_PIN, drc_name_buffer, master_name, drc_name_buffer2);
  }
  drc_free(&gate_sources);
}

void drc_report_clear_error(std::int32_t root, const std::int32_t* sources, int source_count, int register_count) {
  if (register_count < 1) {
    drc_warn_gated(root, kReset, drc_reset_groups, sources, source_count);
    return;
  }
  // Three registers among three sources give the all-registers warning, one among three the
  // some-registers warning.
  drc_warn_at_root(register_count == source_count ? DRC_X_ALL_REGISTERS : DRC_X_SOME_REGISTERS, root, kReset);
}
