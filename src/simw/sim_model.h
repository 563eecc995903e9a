// What the device models share: reading pin levels, writing result entries
// and the level algebra of the logic functions.  Included by the model units
// only.
#pragma once

#include "simw/sim_internal.h"

namespace sim_model {

inline constexpr logic_level L0 = SIM_LEVEL_0;
inline constexpr logic_level L1 = SIM_LEVEL_1;
inline constexpr logic_level LX = SIM_LEVEL_X;
inline constexpr logic_level LZ = SIM_LEVEL_Z;

// Input k (pin k + 1 for the one-output models), its buried pin k.
inline sim_node_data& input(int k) { return *sim_input_node_data[k]; }
inline sim_node_data& output() { return *sim_output_node_data[0]; }
inline sim_node_data& buried(int k) { return *sim_buried_node_data[k]; }

// Node ids of the device's pins.
inline std::uint32_t pin(const sim_model_data_rec* m, std::uint32_t p) { return m->device->pins()[p]; }
inline std::uint32_t output_pin(const sim_model_data_rec* m) { return pin(m, 0); }
// The node id of buried pin k (the buried pins are the record's last pins).
inline std::uint32_t buried_pin(const sim_model_data_rec* m, std::uint32_t k) {
  const std::uint32_t buried_count =
      static_cast<std::uint32_t>(sim_procedure_reference[m->device->type].buried);
  return pin(m, m->device->pin_count() - buried_count + k);
}

inline sim_time param(const sim_model_data_rec* m, std::uint32_t k) { return sim_param(m->device, k); }

inline void put(sim_model_data_rec* m, int entry, std::uint32_t node, logic_level level, sim_time time,
                sim_node_data* data = nullptr) {
  m->results[entry] = sim_result{level, node, time, data};
}
// Result 0: the output at the current time plus parameter 0.
inline void put_output(sim_model_data_rec* m, logic_level level) {
  put(m, 0, output_pin(m), level, sim_current_time + param(m, 0), &output());
}

inline bool known(logic_level l) { return l == L0 || l == L1; }
inline logic_level z_to_x(logic_level l) { return l == LZ ? LX : l; }
// 0 and 1 exchanged; X (and Z) give X.
inline logic_level invert(logic_level l) { return l == L0 ? L1 : l == L1 ? L0 : LX; }

// The logic functions of the one-output gates on their input records.
inline logic_level and_of(sim_node_data* const* in, std::uint32_t n) {
  bool unknown = false;
  for (std::uint32_t k = 0; k < n; ++k) {
    const logic_level l = in[k]->level;
    if (l == L0) return L0;
    if (l != L1) unknown = true;
  }
  return unknown ? LX : L1;
}
inline logic_level or_of(sim_node_data* const* in, std::uint32_t n) {
  bool unknown = false;
  for (std::uint32_t k = 0; k < n; ++k) {
    const logic_level l = in[k]->level;
    if (l == L1) return L1;
    if (l != L0) unknown = true;
  }
  return unknown ? LX : L0;
}
// The parity of the first n inputs, X when any is X or Z.
inline logic_level xor_of(sim_node_data* const* in, std::uint32_t n) {
  logic_level r = L0;
  for (std::uint32_t k = 0; k < n; ++k) {
    const logic_level l = in[k]->level;
    if (!known(l)) return LX;
    r = static_cast<logic_level>(r ^ l);
  }
  return r;
}

// The output level of a gate of one of the plain logic types (AND, NAND,
// OR, NOR, XOR, XNOR, NOT, DELAY, WIRE) from its n inputs; false for any
// other type.
inline bool plain_gate_level(std::uint32_t type, sim_node_data* const* in, std::uint32_t n,
                             logic_level* level) {
  switch (type) {
    case SNF_AND:
      *level = and_of(in, n);
      return true;
    case SNF_NAND:
      *level = invert(and_of(in, n));
      return true;
    case SNF_OR:
      *level = or_of(in, n);
      return true;
    case SNF_NOR:
      *level = invert(or_of(in, n));
      return true;
    case SNF_XOR:
      *level = xor_of(in, 2);
      return true;
    case SNF_XNOR:
      *level = invert(xor_of(in, 2));
      return true;
    case SNF_NOT:
      *level = invert(in[0]->level);
      return true;
    case SNF_DELAY:
      *level = z_to_x(in[0]->level);
      return true;
    case SNF_WIRE:
      *level = in[0]->level;
      return true;
    default:
      return false;
  }
}

// The level a pulse filter passes on at once (its input's, Z as X), a
// pulse on its output shorter than its high (parameter 1) or low
// (parameter 2) limit located for the report.  Inline so that the event
// loop runs it without a call; filter_level_within takes the limits read
// already (the event loop keeps them in its own record of the device) and
// the output's node.
inline logic_level filter_level_within(sim_time high, sim_time low, std::uint32_t out_pin,
                                       const sim_node_data& in, const sim_node_data& out) {
  const logic_level level = z_to_x(in.level);
  const sim_time width = sim_current_time - out.last_change;
  sim_time limit = 0;
  int kind = 1;
  switch (out.level) {
    case L1:
      limit = high, kind = 1;
      break;
    case L0:
      limit = low, kind = 0;
      break;
    case LX:
      limit = high >= low ? high : low, kind = high >= low ? 1 : 0;
      break;
    default:
      return level;
  }
  if (width < limit) sim_locate_tch(out_pin, kind);
  return level;
}

inline logic_level filter_level(const snf_device* device, const sim_node_data& in, const sim_node_data& out) {
  return filter_level_within(sim_param(device, 1), sim_param(device, 2), device->pins()[0], in, out);
}

// A rise/fall delay at the current time: its input d against its buried
// copy (a rise waits `rise`, the device's parameter 0, a fall `fall`,
// parameter 1, through `put_copy(level, time)`; no wait sets the copy at
// once), then whether the output takes the copy's level now (true: the
// caller puts it).  Shared by the model and the event loop, which keeps the
// two delays in its own record of the device.
template <class PutCopy>
inline bool rise_fall_step(sim_time rise, sim_time fall, sim_rise_fall_state* state, sim_node_data& copy,
                           logic_level d, const sim_node_data& out, PutCopy put_copy) {
  const sim_time now = sim_current_time;
  const logic_level p = copy.projected_level;
  if (d != p) {
    const bool rising = p == L0 || (p == LX && d == L1);
    const sim_time delay = rising ? rise : fall;
    sim_time& mine = rising ? state->pending_rise : state->pending_fall;
    sim_time& other = rising ? state->pending_fall : state->pending_rise;
    if (delay != 0) {
      const sim_time t = now + delay;
      put_copy(d, t);
      if (!(p == LX && mine != 0)) mine = t;
      if (other >= t) other = 0;
    } else {
      copy.level = copy.projected_level = d;
      copy.last_change = now;
      mine = now;
      other = 0;
    }
  }
  if (copy.last_change != now) return false;
  const logic_level o = out.projected_level, c = copy.level;
  if (o == L0 || (o == LX && c == L1)) {
    if (state->pending_rise == 0 || state->pending_rise > now) return false;
    if (o == LX && c == L1 && state->pending_fall < now) state->pending_fall = 0;
  } else {
    if (state->pending_fall == 0 || state->pending_fall > now) return false;
    if (o == LX && c == L0 && state->pending_rise < now) state->pending_rise = 0;
  }
  return true;
}

}  // namespace sim_model
