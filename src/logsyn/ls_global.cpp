// Automatic global input pins: input pins that drive many clocks, clears,
// presets or output enables are promoted to the device's dedicated global
// pins, within the device's pin limits.  A promoted INPUT record becomes a
// GLOBAL buffer fed by a copy of the pin, so every user now reads the
// GLOBAL and the fitter places the copy on a global pin.

#include <algorithm>
#include <set>

#include "logsyn/ls_internal.h"

namespace {

constexpr std::uint32_t kVpClock = 0x8, kVpOe = 0x2000000, kVpClear = 0x4000000, kVpPreset = 0x8000000;
constexpr std::uint32_t kVpGlobalBits = kVpClock | kVpOe | kVpClear | kVpPreset;
constexpr int kKinds[] = {LS_KIND_CLOCK, LS_KIND_CLEAR, LS_KIND_PRESET, LS_KIND_OE};
constexpr int kPortForms = 4;  // word of a port element: the forms the input takes (0x1 any logic)

// Index of a kind in the per-pin arrays (clock, clear, preset, output enable).
int kind_index(int kind) {
  switch (kind) {
    case LS_KIND_CLOCK: return 0;
    case LS_KIND_CLEAR: return 1;
    case LS_KIND_PRESET: return 2;
    default: return 3;
  }
}

const char* kind_text(int kind) {
  switch (kind) {
    case LS_KIND_CLOCK: return "Clock";
    case LS_KIND_CLEAR: return "Clear";
    case LS_KIND_PRESET: return "Preset";
    default: return "Output Enable";
  }
}

std::int32_t& taken(ls_global_pin_info_rec* info, int kind) {
  switch (kind) {
    case LS_KIND_CLOCK: return info->taken_clock;
    case LS_KIND_CLEAR: return info->taken_clear;
    case LS_KIND_PRESET: return info->taken_preset;
    default: return info->taken_oe;
  }
}

bool project_switch(int kind) {
  const cmp_options* o = cmp_get_options();
  switch (kind) {
    case LS_KIND_CLOCK: return o->auto_global_clock != 0;
    case LS_KIND_CLEAR: return o->auto_global_clear != 0;
    case LS_KIND_PRESET: return o->auto_global_preset != 0;
    case LS_KIND_OE: return o->auto_global_oe != 0;
    default: return true;
  }
}

// Global pins the device has for a kind (a clock-or-enable pin serves both).
int pins_for_kind(const ls_global_limits& l, int kind) {
  switch (kind) {
    case LS_KIND_CLOCK: return l.clock + l.clock_or_oe;
    case LS_KIND_CLEAR: return l.clear;
    case LS_KIND_PRESET: return l.preset;
    default: return l.oe + l.clock_or_oe;
  }
}

// Global pins a promoted pin takes: two for both polarities of a register
// input, one for an output enable.
int pins_needed(int kind, const ls_global_pin* pin) {
  return kind != LS_KIND_OE && pin->polarity[kind_index(kind)] == 3 ? 2 : 1;
}

bool some_count_over(const ls_global_limits& l, int clocks, int clears, int presets, int oes) {
  return clocks > l.clock + l.clock_or_oe || oes > l.oe + l.clock_or_oe || clears > l.clear ||
         presets > l.preset;
}

// The distinct output enables of the design's tri-state buffers: the pin
// (in its polarity) an enable comes from through buffers, else the record
// that computes it; constants need no pin.
int distinct_enables() {
  std::set<std::int32_t> enables;
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_TRI)) != 0;) {
    const std::int32_t equivalent = db_rec<db_tri>(id)->equivalent_id;
    if (equivalent != 0 && equivalent != id) continue;
    const std::int32_t source = ls_source(id, 2);
    int via_global = 0;
    const std::int32_t simple = ls_get_simple_source(source, &via_global);
    const std::int32_t enable = simple != 0 ? simple : source;
    if (DB_ABS(enable) >= DB_FIRST_ID) enables.insert(enable);
  }
  return static_cast<int>(enables.size());
}

// A device whose output enables take no logic (only constants and global
// pins) gives every distinct enable a global pin, and a clock can take an
// array clock instead: the clock-or-enable pins the enables need beyond the
// output-enable pins are kept from the clocks.
int clock_or_oe_pins_for_enables(const ls_global_limits& l) {
  const int forms = ls_slot_value(10, kPortForms);
  if ((forms & 0x1) || !(forms & 0x60) || !(ls_slot_value(10, 5) & 0x60)) return 0;
  return std::clamp(distinct_enables() - l.oe, 0, l.clock_or_oe);
}

void count_uses_of_registers(int type) {
  for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;)
    for (int kind : {LS_KIND_CLOCK, LS_KIND_CLEAR, LS_KIND_PRESET}) ls_update_usage_count(id, kind);
}

void count_uses() {
  for (int type : {DBRT_DFFE, DBRT_TFFE, DBRT_JKFFE, DBRT_SRFFE}) count_uses_of_registers(type);
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_TRI)) != 0;) {
    std::int32_t equivalent = db_rec<db_tri>(id)->equivalent_id;
    if (equivalent == 0 || equivalent == id) ls_update_usage_count(id, LS_KIND_OE);
  }
}

// The pin with the highest best usage count (the lowest id among equals);
// none when no count is above 0.
ls_global_pin* best_candidate(int kind) {
  ls_global_pin* best = nullptr;
  int best_count = 0;
  for (int k = 0; k < ls_global_pin_info->npins; ++k) {
    ls_global_pin* pin = &ls_global_pin_info->pins[k];
    int count = ls_get_best_usage_count(kind, pin);
    if (count > best_count) {
      best = pin;
      best_count = count;
    }
  }
  return best;
}

// The pin's record becomes a GLOBAL fed by a copy of the pin.
void make_global(ls_global_pin* pin) {
  std::int32_t copy = db_duplicate_records(pin->id, 1);
  if (copy == 0) {
    ls_msg(LS_F_OUT_OF_MEMORY);
    return;
  }
  db_rec<db_node>(copy)->machine = pin->id;
  db_change_type(pin->id, DBRT_GLOBAL);
  ls_source(pin->id, 0) = copy;
  db_rec<db_node>(pin->id)->Assign = 0;
}

}  // namespace

void ls_set_ddf(const ddf* record) { ls_ddf = *record; }

int ls_okay_to_assign_global(int kind) {
  if (!(ls_slot_value(kind, 5) & 0x60)) return 0;
  return project_switch(kind) ? 1 : 0;
}

void ls_fill_ddf_global_limits(ls_global_limits* l) {
  *l = {};
  for (int v = 1; v <= ls_ddf.hdr.VPNum && ls_ddf.vp != nullptr; ++v) {
    std::uint32_t bits = ls_ddf.vp[v].mask & kVpGlobalBits;
    std::int32_t* counter = nullptr;
    switch (bits) {
      case kVpClock: counter = &l->clock; break;
      case kVpClear: counter = &l->clear; break;
      case kVpPreset: counter = &l->preset; break;
      case kVpOe: counter = &l->oe; break;
      case kVpOe | kVpClock: counter = &l->clock_or_oe; break;
      case kVpClear | kVpClock: case kVpClear | kVpOe: case kVpPreset | kVpClock: case kVpPreset | kVpOe:
      case kVpPreset | kVpClear:
        ls_msg(LS_I_TEXT, "Mixing of Global Signals in DDF");
        break;
      default: break;
    }
    if (counter != nullptr) {
      ++*counter;
      ++l->total;
    }
  }
}

ls_global_pin_info_rec* ls_initialize_global_pin_info() {
  ls_clear_global_input_assignments(0);
  auto* info = static_cast<ls_global_pin_info_rec*>(ls_alloc(sizeof(ls_global_pin_info_rec)));
  if (info == nullptr) {
    ls_msg(LS_F_OUT_OF_MEMORY);
    return nullptr;
  }
  ls_global_pin_info = info;
  int n = db_record_count(DBRT_INPUT);
  info->limits = static_cast<ls_global_limits*>(ls_alloc(sizeof(ls_global_limits)));
  info->pins = static_cast<ls_global_pin*>(ls_alloc(sizeof(ls_global_pin) * static_cast<std::size_t>(n + 1)));
  if (info->limits == nullptr || info->pins == nullptr) {
    ls_msg(LS_F_OUT_OF_MEMORY);
    ls_clear_global_input_assignments(0);
    return nullptr;
  }
  ls_fill_ddf_global_limits(info->limits);
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_INPUT)) != 0 && info->npins < n;) {
    ls_global_pin& pin = info->pins[info->npins++];
    pin = {};
    pin.id = id;
    pin.promotable = 1;
  }
  return info;
}

void ls_global_input_assignments() {
  if (db_record_count(DBRT_INPUT) == 0) return;
  bool any = false;
  for (int kind : kKinds) any = any || ls_okay_to_assign_global(kind);
  if (!any || ls_initialize_global_pin_info() == nullptr) return;
  count_uses();
  ls_global_pin_info->oe_reserved = clock_or_oe_pins_for_enables(*ls_global_pin_info->limits);
  for (int kind : kKinds)
    if (ls_okay_to_assign_global(kind)) ls_assign_global_input_pin(kind);
}

void ls_update_usage_count(std::int32_t primitive, int kind) {
  int slot = kind == LS_KIND_OE ? 2 : kind;
  int via_global = 0;
  std::int32_t s = ls_get_simple_source(ls_source(primitive, slot), &via_global);
  bool inverted = (s < 0) != (ls_slot_value(kind, 3) != 0);
  if (DB_ABS(s) < DB_FIRST_ID || ls_record_type(s) != DBRT_INPUT) return;
  ls_global_pin* pin = ls_find_pin_index(DB_ABS(s));
  if (pin == nullptr) return;
  int k = kind_index(kind);
  if (via_global) {
    pin->already_global = 1;
    if (ls_should_increment_original_global(inverted, pin->polarity[k]) &&
        pins_for_kind(*ls_global_pin_info->limits, kind) > 0)
      ++taken(ls_global_pin_info, kind);
  }
  if (via_global || !pin->already_global) ls_increment_pin_usage_count(pin, kind, inverted);
  int mask = ls_slot_value(kind, 5);
  if ((!inverted && !(mask & 0x20)) || (inverted && !(mask & 0x40)) || via_global) pin->promotable = 0;
}

void ls_increment_pin_usage_count(ls_global_pin* pin, int kind, int inverted) {
  int k = kind_index(kind);
  ++pin->usage[k];
  int use = inverted ? 2 : 1;
  std::int32_t& state = pin->polarity[k];
  if (state == 0)
    state = use;
  else if (state == 1 || state == 2)
    state |= use;
  else if (state != 3)
    ls_msg(LS_I_TEXT, "Polarity Mismatch in Auto Global");
}

int ls_should_increment_original_global(int inverted, int polarity) {
  return polarity == 0 || (polarity == 1 && inverted) || (polarity == 2 && !inverted) ? 1 : 0;
}

ls_global_pin* ls_find_pin_index(std::int32_t input) {
  ls_global_pin* first = ls_global_pin_info->pins;
  ls_global_pin* last = first + ls_global_pin_info->npins;
  ls_global_pin* at = std::lower_bound(first, last, input, [](const ls_global_pin& p, std::int32_t id) { return p.id < id; });
  if (at == last || at->id != input) {
    ls_msg(LS_I_PIN_MISSING, input);
    return nullptr;
  }
  return at;
}

int ls_used_as_other(int kind, const ls_global_pin* pin) {
  for (int other : kKinds)
    if (other != kind && pin->usage[kind_index(other)] > 0) return 1;
  return 0;
}

int ls_get_best_usage_count(int kind, const ls_global_pin* pin) {
  if (!pin->promotable || ls_used_as_other(kind, pin)) return 0;
  return pin->usage[kind_index(kind)];
}

int ls_can_fit_if_promote(int kind, const ls_global_pin* pin) {
  const ls_global_limits& l = *ls_global_pin_info->limits;
  const ls_global_pin_info_rec& t = *ls_global_pin_info;
  if (t.taken_clear + t.taken_clock + t.taken_preset + t.taken_oe > l.total)
    ls_msg(LS_D_TEXT, "Too many globals already in Auto Global");
  int clocks = t.taken_clock, clears = t.taken_clear, presets = t.taken_preset, oes = t.taken_oe;
  if (some_count_over(l, clocks, clears, presets, oes)) return 0;
  int need = pins_needed(kind, pin);
  switch (kind) {
    case LS_KIND_CLOCK: clocks += need; break;
    case LS_KIND_CLEAR: clears += need; break;
    case LS_KIND_PRESET: presets += need; break;
    default: oes += need; break;
  }
  if (some_count_over(l, clocks, clears, presets, oes)) return 0;
  // A clock does not take a clock-or-enable pin kept for the enables.
  if (kind == LS_KIND_CLOCK && clocks > l.clock + l.clock_or_oe - t.oe_reserved) return 0;
  int overflow = std::max(0, clocks - l.clock) + std::max(0, oes - l.oe);
  return overflow <= l.clock_or_oe ? 1 : 0;
}

void ls_update_global_usage(int kind, const ls_global_pin* pin) {
  taken(ls_global_pin_info, kind) += pins_needed(kind, pin);
}

void ls_report_promotion(int kind, std::int32_t input) { ls_msg(LS_D_PROMOTED, ls_setup_name(input), kind_text(kind)); }

void ls_assign_global_input_pin(int kind) {
  for (;;) {
    mdp_AdvanceClock();
    ls_global_pin* pin = best_candidate(kind);
    if (pin == nullptr) return;
    if (!ls_can_fit_if_promote(kind, pin)) {
      pin->promotable = 0;
      continue;
    }
    ls_update_global_usage(kind, pin);
    for (std::int32_t& u : pin->usage) u = 0;
    ls_report_promotion(kind, pin->id);
    make_global(pin);
  }
}
