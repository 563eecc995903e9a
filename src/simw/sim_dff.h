// The D flip-flops' cores: the input stage and the ideal flip-flop of the
// timing DFF and DFFE, and the functional DFF_F and DFFEF, shared by their
// models (sim_flipflops.cpp) and by the event loop (sim_queue.cpp), which
// evaluates the flip-flops itself when no set-up and hold check runs; inline
// so that the loop runs them without a call.  CLRN and PRN are active low,
// ENA active high; q is the output's projected level.  Included by those two
// units only.
#pragma once

#include "simw/sim_model.h"

namespace sim_dff {

using namespace sim_model;

enum Pin { kD = 0, kClk = 1, kClrn = 2, kPrn = 3, kEna = 4 };

// The levels a D core decides on.
struct DInputs {
  logic_level d, clk, clrn, prn, ena;
};

// Rising-edge logic of a clock: an edge is 0 before and 1 now.
inline bool clock_edge(sim_edge_state& s, logic_level clock) {
  const bool edge = clock == L1 && s.previous_level == L0;
  if (edge) s.edge_time = sim_current_time;
  s.previous_level = clock;
  return edge;
}

// Normal operation of a D core (clear and preset inactive).
inline logic_level normal_operation(const DInputs& in, bool enabled_type, bool edge, logic_level q) {
  logic_level r = q;
  if (edge) {
    r = in.d;
    if (enabled_type && in.ena == L0)
      r = q;
    else if (enabled_type && !known(in.ena) && in.d != q)
      r = LX;
  } else if (!known(in.clk) && in.d != q) {
    r = LX;
  }
  return z_to_x(r);
}

// The level a functional D core heads for before clear or preset.
inline logic_level functional_candidate(const DInputs& in, bool enabled_type, bool edge, logic_level q) {
  if (enabled_type && in.ena != L1) return in.ena != L0 && edge && in.d != q ? LX : q;
  return edge ? in.d : q;
}

// The next Q of a D core from Q's projected level q; timing selects the
// timing rules for unknown clear and preset.
inline logic_level d_core_level(const snf_device* device, logic_level q, const DInputs& in, bool enabled_type,
                                bool edge, bool timing) {
  if (in.prn == L0) {
    if (in.clrn == L0) {
      sim_locate_prn_clrn(device->pins()[0]);
      return LX;
    }
    return in.clrn == L1 ? L1 : LX;
  }
  if (in.prn == L1) {
    if (in.clrn == L0) return L0;
    if (in.clrn == L1) return normal_operation(in, enabled_type, edge, q);
    if (timing) return q == L0 && (!edge || in.d == L0) ? L0 : LX;
    return functional_candidate(in, enabled_type, edge, q) == L0 ? L0 : LX;
  }
  if (in.clrn != L1) return LX;
  if (!timing) return functional_candidate(in, enabled_type, edge, q) == L1 ? L1 : LX;
  if (q != L1) return LX;
  if (!edge || (enabled_type && in.ena == L0)) return L1;
  return in.d == L1 ? L1 : LX;
}

inline DInputs d_inputs(sim_node_data* const* pins, bool enabled_type) {
  return DInputs{pins[kD]->level, pins[kClk]->level, pins[kClrn]->level, pins[kPrn]->level,
                 enabled_type ? pins[kEna]->level : L1};
}

// Most evaluations (the clock's other edge, D's change after an edge): a
// known clock without an edge, clear and preset inactive, where Q holds
// whatever D and ENA are (normal_operation), decided before they are read.
inline bool holds(sim_node_data* const* pins, bool edge) {
  return !edge && known(pins[kClk]->level) && pins[kPrn]->level == L1 && pins[kClrn]->level == L1;
}

// Delay parameter of input i of a timing flip-flop.
inline std::uint32_t input_delay_parameter(int i) {
  switch (i) {
    case kClrn:
      return 4;
    case kPrn:
      return 3;
    case kEna:
      return 6;
    default:
      return 0;
  }
}

// The input stage of DFF (count 4) and DFFE (count 5); true when the core must run.
// An input whose level differs from its copy's projected one reaches the copy
// after its delay, as a result; without a delay (or a clear or preset being
// released) it reaches the copy at once.  Only the delayed changes are
// written, in pin order, their count into *written: a copy already at the
// input's level would be passed over by the scheduler, and the results are
// many (every flip-flop of a timing netlist, at every clock).  The stage for
// a fixed count of inputs, so that its loop unrolls.
template <int count>
inline bool input_stage(const snf_device* device, sim_node_data* const* inputs, sim_node_data* const* copies,
                        bool enabled_type, bool init, sim_result* delayed, int* written) {
  bool run = init;
  int n = 0;
  const sim_time now = sim_current_time;
  for (int i = 0; i < count; ++i) {
    const logic_level level = inputs[i]->level;
    sim_node_data& copy = *copies[i];
    if (level != copy.projected_level) {
      sim_time delay = sim_param(device, input_delay_parameter(i));
      const bool released = (i == kClrn || i == kPrn) && level == L1 && copy.level == L0 &&
                            (enabled_type || copy.projected_level == L0);
      if (released) delay = 0;
      if (delay != 0) {
        const std::uint32_t buried_first = device->pin_count() - static_cast<std::uint32_t>(count);
        delayed[n++] = sim_result{level, device->pins()[buried_first + static_cast<std::uint32_t>(i)],
                                  now + delay, &copy};
      } else {
        copy.level = copy.projected_level = level;
        copy.last_change = now;
        run = true;
      }
    }
    if (copy.last_change == now) run = true;
  }
  *written = n;
  return run;
}

// The stage of a DFF (count 4) or DFFE (count 5): delayed holds at most count.
inline bool timing_input_stage(const snf_device* device, sim_node_data* const* inputs,
                               sim_node_data* const* copies, int count, bool enabled_type, bool init,
                               sim_result* delayed, int* written) {
  return count == 5 ? input_stage<5>(device, inputs, copies, enabled_type, init, delayed, written)
                    : input_stage<4>(device, inputs, copies, enabled_type, init, delayed, written);
}

// The level Q of a timing DFF or DFFE heads for, from its copies (the clock
// edge recorded in the model block).
inline logic_level timing_core(const snf_device* device, void* model, sim_node_data* const* copies,
                               logic_level q, bool enabled_type) {
  const bool edge = clock_edge(*static_cast<sim_edge_state*>(model), copies[kClk]->level);
  if (holds(copies, edge)) return z_to_x(q);
  const DInputs in = d_inputs(copies, enabled_type);
  return d_core_level(device, q, in, enabled_type, edge, true);
}

// The same for a caller that knows the clock copy's level, clock (the loop
// landing a clock's copies, all at one level): with clock a constant the
// edge and hold tests fold.
inline logic_level timing_core_clocked(const snf_device* device, void* model, sim_node_data* const* copies,
                                       logic_level q, bool enabled_type, logic_level clock) {
  const bool edge = clock_edge(*static_cast<sim_edge_state*>(model), clock);
  const bool inactive = copies[kPrn]->level == L1 && copies[kClrn]->level == L1;
  if (!edge && known(clock) && inactive) return z_to_x(q);
  // An edge with clear and preset inactive takes D (normal_operation).
  if (edge && inactive && !enabled_type) return z_to_x(copies[kD]->level);
  const DInputs in = d_inputs(copies, enabled_type);
  return d_core_level(device, q, in, enabled_type, edge, true);
}

// The level Q of a functional DFF_F or DFFEF takes now.
inline logic_level functional_level(const snf_device* device, void* model, sim_node_data* const* inputs,
                                    logic_level q, bool enabled_type) {
  const bool edge = clock_edge(*static_cast<sim_edge_state*>(model), inputs[kClk]->level);
  if (holds(inputs, edge)) return z_to_x(q);
  const DInputs in = d_inputs(inputs, enabled_type);
  return d_core_level(device, q, in, enabled_type, edge, false);
}

}  // namespace sim_dff
