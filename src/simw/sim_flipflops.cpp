// Flip-flop and latch models with their set-up and hold checks.  The timing
// flip-flops (DFF, DFFE) delay every input into a buried copy and run an
// ideal flip-flop on the copies; the functional ones (DFF_F, DFFEF, JKFF,
// JKFFE) act on their pins at the current time.  CLRN and PRN are active
// low, ENA active high; Q below is the output's projected level.

#include "simw/sim_dff.h"

using namespace sim_model;

namespace {

using namespace sim_dff;

// The clock is input 2 here but input 1 in the D flip-flops' Pin, so the two sets of indices can't
// be exchanged.
enum JkPin { kJ = 0, kK = 1, kJkClk = 2, kJkClrn = 3, kJkPrn = 4, kJkEna = 5 };

// The model block holds the clock's previous level and the time of the last edge; for the latch,
// the enable's previous level and the time it closed.
sim_edge_state& edge_state(sim_model_data_rec* m) { return *static_cast<sim_edge_state*>(m->model_data); }

// The delayed copies are results 1 on; result 0 is Q (its projected level
// when the core did not run: it only heads them).
void timing_dff(sim_model_data_rec* m, int count, int enabled) {
  int delayed = 0;
  // Writing from results + 1 keeps slot 0 free for Q. Initialization makes the core run even if no
  // input changed.
  const bool run = timing_input_stage(m->device, sim_input_node_data, sim_buried_node_data, count,
                                      enabled != 0, m->mode == SIM_MODE_INIT, m->results + 1, &delayed);
  if (run) {
    // The core must come before the check: it records the clock edge against which sim_check_sh
    // measures.
    sim_eval_ideal_dff(m, enabled);
    if (sim_options & SIM_OPT_SETUP_HOLD) sim_check_sh(m, 1, enabled);
  } else if (delayed > 0) {
    put(m, 0, output_pin(m), output().projected_level, sim_current_time, &output());
  }
}

// The next Q of a JK core.
logic_level jk_level(sim_model_data_rec* m, int enabled_type, bool edge) {
  // The projected level is used, so a change of Q already scheduled counts as done.
  const logic_level q = output().projected_level;
  const logic_level j = input(kJ).level, k = input(kK).level, clk = input(kJkClk).level;
  const logic_level clrn = input(kJkClrn).level, prn = input(kJkPrn).level;
  const logic_level ena = enabled_type ? input(kJkEna).level : L1;
  const bool enabled = ena == L1;
  // An active preset decides without looking at the clock. With clear active too, the conflict is
  // reported and Q is unknown.
  if (prn == L0) {
    if (clrn == L0) {
      sim_locate_prn_clrn(output_pin(m));
      return LX;
    }
    return clrn == L1 ? L1 : LX;
  }
  if (prn == L1 && clrn == L0) return L0;
  if (prn == L1 && clrn == L1) {
    // Covers ENA at 0 and ENA unknown. At an edge with ENA unknown, Q is kept only if the enabled
    // core would keep it too: with J = 0 and Q = 0 the result is 0 whatever K is.
    if (!enabled) {
      if (ena == L0 || !edge) return q;
      return (j == L0 && q == L0) || (k == L0 && q == L1) ? q : LX;
    }
    // An unknown clock may hide an edge, so Q can't be taken as held.
    if (!edge) return known(clk) ? q : LX;
    if (j == L0 && k == L0) return q;
    if (j == L0 && k == L1) return L0;
    if (j == L1 && k == L0) return L1;
    if (j == L1 && k == L1) return invert(q);
    // From here on J or K is unknown, and a level is given only if both of its values lead to it.
    // J = 0 with K unknown means hold or clear: Q = 0 stays 0, but Q = 1 becomes unknown.
    if (j == L0) return q == L0 ? L0 : LX;
    if (j == L1) return q == L0 ? L1 : LX;
    if (k == L0) return q == L1 ? L1 : LX;
    if (k == L1) return q == L1 ? L0 : LX;
    return LX;
  }
  if (prn == L1) {  // clear unknown
    if (enabled) {
      if (!edge) return q;
      // An active clear would give 0, so 0 is certain at an edge only if J and K lead there too: J
      // = 0 from Q = 0, or K = 1 from Q = 1.
      return (j == L0 && q == L0) || (k == L1 && q == L1) ? L0 : LX;
    }
    return q == L0 && (ena == L0 || (j == L0 && edge)) ? L0 : LX;
  }
  if (clrn == L1) {  // preset unknown
    if (enabled) {
      if (!edge) return q;
      // The mirror case: K = 0 keeps a 1 and J = 1 turns a 0 into 1, which agrees with an active
      // preset.
      return (k == L0 && q == L1) || (j == L1 && q == L0) ? L1 : LX;
    }
    return q == L1 && (ena == L0 || (k == L0 && edge)) ? L1 : LX;
  }
  return LX;
}

// A race: the input changed at the very time of the edge.
void report_race(sim_model_data_rec* m, const sim_node_data& node, std::uint32_t reported_on) {
  const sim_time edge = edge_state(m).edge_time;
  if (node.last_change == edge) sim_locate_sh(reported_on, node.last_change, sim_current_time, 1);
}

// One timing check of a data node against the last edge (or closing).
void check_window(sim_model_data_rec* m, const sim_node_data& data, bool setup_possible) {
  const sim_time edge = edge_state(m).edge_time;
  const std::uint32_t q = output_pin(m);
  // Data newer than the edge is tested for hold, other data for set-up; a change at the edge's own
  // time falls to set-up. With an edge at 100 and parameter 2 at 5, a change evaluated at 103 is
  // reported, since 3 < 5.
  if (data.last_change > edge) {
    if (sim_current_time - edge < param(m, 2)) sim_locate_sh(q, edge, sim_current_time, 0);
  } else if (setup_possible && sim_current_time - data.last_change < param(m, 1)) {
    sim_locate_sh(q, data.last_change, sim_current_time, 1);
  }
}

}  // namespace

// --- Timing flip-flops -----------------------------------------------------------------------

void sim_eval_dff(sim_model_data_rec* m) { timing_dff(m, 4, 0); }
void sim_eval_enabled_dff(sim_model_data_rec* m) { timing_dff(m, 5, 1); }

// Reads the buried copies, not the pins, and sends Q out after parameter 5. Each call consumes the
// clock edge: a second one at the same time would find the previous level already 1 and see no
// edge.
void sim_eval_ideal_dff(sim_model_data_rec* m, int enabled) {
  const logic_level q =
      timing_core(m->device, m->model_data, sim_buried_node_data, output().projected_level, enabled != 0);
  put(m, 0, output_pin(m), q, sim_current_time + param(m, 5), &output());
}

// --- Functional flip-flops -------------------------------------------------------------------

void sim_eval_func_dff_root(sim_model_data_rec* m, int enabled) {
  const logic_level q =
      functional_level(m->device, m->model_data, sim_input_node_data, output().projected_level, enabled != 0);
  put(m, 0, output_pin(m), q, sim_current_time, &output());
  // Must follow functional_level, which records the edge time the race check compares with.
  if (sim_options & SIM_OPT_SETUP_HOLD) sim_check_func_sh(m, enabled ? 2 : 1);
}

void sim_eval_func_jkff_root(sim_model_data_rec* m, int enabled) {
  // Taken once and handed to jk_level, because clock_edge overwrites the previous level it tests.
  const bool edge = clock_edge(edge_state(m), input(kJkClk).level);
  put(m, 0, output_pin(m), jk_level(m, enabled, edge), sim_current_time, &output());
  if (sim_options & SIM_OPT_SETUP_HOLD) sim_check_func_sh(m, enabled ? 5 : 4);
}

void sim_eval_functional_dff(sim_model_data_rec* m) { sim_eval_func_dff_root(m, 0); }
void sim_eval_functional_dffe(sim_model_data_rec* m) { sim_eval_func_dff_root(m, 1); }
void sim_eval_functional_jkff(sim_model_data_rec* m) { sim_eval_func_jkff_root(m, 0); }
void sim_eval_functional_jkffe(sim_model_data_rec* m) { sim_eval_func_jkff_root(m, 1); }

// --- Latch -----------------------------------------------------------------------------------

void sim_eval_latch(sim_model_data_rec* m) {
  const logic_level d = input(0).level, enable = input(1).level;
  sim_edge_state& s = edge_state(m);
  // The latch's reference time is its closing, the enable going from 1 to 0, not a rising edge.
  if (enable == L0 && s.previous_level == L1) s.edge_time = sim_current_time;
  s.previous_level = enable;
  const logic_level qc = output().level;
  // Closed keeps the output and open passes D. With the enable unknown, the level is sure only if
  // both would give the same.
  logic_level r = enable == L0 ? qc : enable == L1 ? d : (qc == d ? d : LX);
  put(m, 0, output_pin(m), z_to_x(r), sim_current_time + param(m, 0), &output());
  if (!(sim_options & SIM_OPT_SETUP_HOLD)) return;
  // In a mixed netlist a latch whose parameter 2, the hold time in check_window, is 0 gets the
  // race check instead of the timed one.
  const bool functional = sim_globals.functional_netlist || (sim_globals.mixed_netlist && param(m, 2) == 0);
  if (functional)
    sim_check_func_sh(m, 3);
  else
    sim_check_sh(m, 0, 0);
}

// --- Checks ----------------------------------------------------------------------------------

void sim_check_sh(sim_model_data_rec* m, int reg, int enabled) {
  // An edge time of 0 stands for no edge yet, so nothing is measured before the first one.
  if (sim_current_time == 0 || edge_state(m).edge_time == 0) return;
  if (!reg) {
    check_window(m, input(0), input(1).level == L0);
    return;
  }
  // While clear or preset is active, or ENA is not 1, D does not decide Q and its timing is not
  // checked.
  if (buried(kPrn).level == L0 || buried(kClrn).level == L0) return;
  if (enabled && buried(kEna).level != L1) return;
  const bool clock_high = buried(kClk).level == L1;
  // Set-up is tested only while the clock copy is 1; with the clock low, a data change can still
  // break the hold time.
  check_window(m, buried(kD), clock_high);
  if (enabled) check_window(m, buried(kEna), clock_high);
}

// Uses no time windows: only a change at exactly the recorded edge time is reported. Kinds 1 and 2
// are the D flip-flops without and with ENA, 3 is the latch, 4 and 5 the JK ones.
void sim_check_func_sh(sim_model_data_rec* m, int kind) {
  if (sim_current_time == 0 || edge_state(m).edge_time == 0) return;
  const std::uint32_t q = output_pin(m);
  switch (kind) {
    case 3:
      if (input(1).level == L0) report_race(m, input(0), q);
      return;
    case 1:
    case 2:
      if (input(kPrn).level == L0 || input(kClrn).level == L0 || input(kClk).level != L1) return;
      report_race(m, input(kD), q);
      if (kind == 2) report_race(m, input(kEna), q);
      return;
    case 4:
    case 5:
      if (input(kJkPrn).level == L0 || input(kJkClrn).level == L0 || input(kJkClk).level != L1) return;
      // JK races are reported on the input's own pin, not on Q; the pin index is the input's
      // number plus one, so kJkEna, 5, becomes 6.
      report_race(m, input(kJ), pin(m, 1));
      report_race(m, input(kK), pin(m, 2));
      if (kind == 5) report_race(m, input(kJkEna), pin(m, 6));
      return;
    default:
      return;
  }
}
