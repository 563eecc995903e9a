// Decision-table and look-up-table models: a TDD device walks its ternary
// decision diagram (kept in the netlist's tag data) from the root to a
// terminal; a LUT3 device looks its three inputs up in its mask, trying
// both values of every unknown input.  The other decision-diagram kinds are
// refused when the devices are initialised and never reach their slots.

#include "simw/sim_model.h"

using namespace sim_model;

namespace {

std::uint16_t word_at(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Bit a + 2b + 4c of the mask for every value of the unknown inputs; X
// when they disagree.
logic_level lut_lookup(std::uint8_t mask, const logic_level in[3]) {
  int unknown = 0, base = 0;
  for (int k = 0; k < 3; ++k) {
    if (!known(in[k]))
      unknown |= 1 << k;
    else if (in[k] == L1)
      base |= 1 << k;
  }
  int seen = -1;
  for (int combination = 0; combination < 8; ++combination) {
    if ((combination & ~unknown) != 0) continue;
    const int bit = (mask >> (base | combination)) & 1;
    if (seen >= 0 && bit != seen) return LX;
    seen = bit;
  }
  return static_cast<logic_level>(seen);
}

}  // namespace

tdd_entry sim_tdd_entry(const sim_diagram_state& table, std::uint32_t index) {
  const std::uint8_t* e = table.entries + 8u * index;
  return tdd_entry{static_cast<std::int16_t>(word_at(e)), word_at(e + 2), word_at(e + 4), word_at(e + 6)};
}

void sim_eval_tdd(sim_model_data_rec* m) {
  const auto& table = *static_cast<const sim_diagram_state*>(m->model_data);
  tdd_entry e = sim_tdd_entry(table, table.entry_count - 1u);
  while (e.input != -1) {
    const logic_level l = input(e.input).level;
    e = sim_tdd_entry(table, l == L0 ? e.on_zero : l == L1 ? e.on_one : e.on_unknown);
  }
  put_output(m, static_cast<logic_level>(e.on_zero));
}

void sim_eval_lut3(sim_model_data_rec* m) {
  const logic_level in[3] = {input(0).level, input(1).level, input(2).level};
  put_output(m, lut_lookup(*static_cast<const std::uint8_t*>(m->model_data), in));
}

// Never reached: netlists holding these kinds are refused at initialisation.
void sim_eval_bdd(sim_model_data_rec*) {}
void sim_eval_compiled_bdd(sim_model_data_rec*) {}
void sim_eval_compiled_tdd(sim_model_data_rec*) {}
