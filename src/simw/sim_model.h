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

inline void put(sim_model_data_rec* m, int entry, std::uint32_t node, logic_level level, sim_time time) {
  m->results[entry] = sim_result{level, node, time};
}
// Result 0: the output at the current time plus parameter 0.
inline void put_output(sim_model_data_rec* m, logic_level level) {
  put(m, 0, output_pin(m), level, sim_current_time + param(m, 0));
}

inline bool known(logic_level l) { return l == L0 || l == L1; }
inline logic_level z_to_x(logic_level l) { return l == LZ ? LX : l; }
// 0 and 1 exchanged; X (and Z) give X.
inline logic_level invert(logic_level l) { return l == L0 ? L1 : l == L1 ? L0 : LX; }

}  // namespace sim_model
