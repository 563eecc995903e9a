// Gate, delay and tristate device models: every model reads its pins'
// records, writes its results into sim_results (entry 0 the output) and
// leaves the scheduling to the evaluation loop.  Z on an input of a logic
// function counts as X.

#include "simw/sim_model.h"

using namespace sim_model;

namespace {

// Works out a device's next output from the levels its inputs hold at the moment of the call. Most
// gates pass their device type to one shared level function, while the multiplexer, wired and
// tristate models decide the level here. The tristate and rise/fall models also keep delayed
// copies of inputs in buried pins, and their output follows these copies rather than the inputs.
std::uint32_t input_count(const sim_model_data_rec* m) { return sim_device_input_count(m->device); }

// The output of a plain gate from its inputs.
void plain_gate(sim_model_data_rec* m) {
  logic_level level = LX;
  plain_gate_level(m->device->type, sim_input_node_data, input_count(m), &level);
  put_output(m, level);
}

// A delayed copy of an input (a buried pin) follows the input: after delay,
// or at once (no result scheduled) when the delay is 0.
void follow(sim_model_data_rec* m, int entry, std::uint32_t copy_pin, sim_node_data& copy, logic_level level,
            sim_time delay) {
  // Time 0 stands in the entry unless the delayed case below replaces it.
  put(m, entry, copy_pin, level, 0);
  // Compared with the projected level, so a change already on its way is not scheduled twice. With
  // the copy at 0 and 1 projected, an input of 1 returns here, but an input back at 0 schedules a
  // new result.
  if (level == copy.projected_level) return;
  if (delay != 0) {
    m->results[entry].time = sim_current_time + delay;
    return;
  }
  // Changed at once because sim_eval_tristate reads copy.level right after this call.
  copy.level = copy.projected_level = level;
  copy.last_change = sim_current_time;
}

}  // namespace

void sim_eval_and(sim_model_data_rec* m) { plain_gate(m); }
void sim_eval_nand(sim_model_data_rec* m) { plain_gate(m); }
void sim_eval_or(sim_model_data_rec* m) { plain_gate(m); }
void sim_eval_nor(sim_model_data_rec* m) { plain_gate(m); }
void sim_eval_xor2(sim_model_data_rec* m) { plain_gate(m); }
void sim_eval_xnor2(sim_model_data_rec* m) { plain_gate(m); }
void sim_eval_xor3(sim_model_data_rec* m) { put_output(m, xor_of(sim_input_node_data, 3)); }
void sim_eval_not(sim_model_data_rec* m) { plain_gate(m); }
void sim_eval_delay(sim_model_data_rec* m) { plain_gate(m); }
void sim_eval_wire(sim_model_data_rec* m) { plain_gate(m); }

void sim_eval_mux21(sim_model_data_rec* m) {
  const logic_level d0 = input(0).level, d1 = input(1).level, select = input(2).level;
  logic_level r = LX;
  // With select at X or Z the output is known only when both data inputs agree: 1 and 1 give 1, 0
  // and 1 give X.
  if (select == L0)
    r = d0;
  else if (select == L1)
    r = d1;
  else if (d0 == d1)
    r = d0;
  put_output(m, z_to_x(r));
}

void sim_eval_functional_tristate(sim_model_data_rec* m) {
  const logic_level data = input(0).level, enable = input(1).level;
  put_output(m, enable == L1 ? z_to_x(data) : enable == L0 ? LZ : LX);
}

void sim_eval_wired_and(sim_model_data_rec* m) {
  logic_level accumulated = input(0).level;
  bool contention = false;
  // Input 0 seeds the result; Z gives way to any other level, and two different driven levels
  // conflict. Z, 1, Z gives 1; Z, 1, 0 stops with contention and puts out X. Once X is
  // accumulated, anything but Z is contention, even another X.
  for (std::uint32_t k = 1, n = input_count(m); k < n && !contention; ++k) {
    const logic_level d = input(static_cast<int>(k)).level;
    if (accumulated == LX)
      contention = d != LZ;
    else if (accumulated == LZ)
      accumulated = d;
    else
      contention = d != LZ && d != accumulated;
  }
  if (contention) sim_locate_contention(output_pin(m), sim_current_time);
  put_output(m, contention ? LX : accumulated);
}

void sim_eval_tristate(sim_model_data_rec* m) {
  const logic_level data = input(0).level, enable = input(1).level;
  sim_node_data& data_copy = buried(0);
  sim_node_data& enable_copy = buried(1);
  follow(m, 1, buried_pin(m, 0), data_copy, data, param(m, 0));
  // The delay depends on the new enable level: parameter 2 for 1, parameter 1 for 0, X and Z.
  follow(m, 2, buried_pin(m, 1), enable_copy, enable, param(m, enable == L1 ? 2 : 1));
  // Read after both follow calls, so a copy without delay already counts, while a delayed one
  // still shows its old level.
  const logic_level e = enable_copy.level;
  const logic_level r = e == L1 ? z_to_x(data_copy.level) : e == L0 ? LZ : LX;
  put(m, 0, output_pin(m), r, sim_current_time + param(m, 3), &output());
}

logic_level sim_filter_level(const snf_device* device, const sim_node_data& in, const sim_node_data& out) {
  return filter_level(device, in, out);
}

void sim_eval_filter(sim_model_data_rec* m) {
  put(m, 0, output_pin(m), sim_filter_level(m->device, input(0), output()), sim_current_time, &output());
}

void sim_eval_rise_fall(sim_model_data_rec* m) {
  auto* state = static_cast<sim_rise_fall_state*>(m->model_data);
  sim_node_data& copy = buried(0);
  const std::uint32_t copy_pin = buried_pin(m, 0);
  // Entries are handed out in order: each copy change the step schedules takes the next, and the
  // output comes last, in entry 0 if there was none and entry 1 after one.
  int entry = 0;
  if (rise_fall_step(param(m, 0), param(m, 1), state, copy, input(0).level, output(),
                     [&](logic_level d, sim_time t) { put(m, entry++, copy_pin, d, t); }))
    put(m, entry, output_pin(m), copy.level, sim_current_time);
}
