// Race conditions and delay chains, both on the gate netlist before
// synthesis: a register whose clock, clear or preset depends on its own
// output, and chains of buffers, expanders, inverters and registers strung
// through their first inputs with enough macrocells or expanders in them.

#include "drc/drc_internal.h"

namespace {

// Two separate checks live here. The race check follows each register's clock, clear and preset
// sources backwards through logic, and reg, port and recursion_depth carry the current question
// down the recursion and into the warning. The delay chain check makes three passes over one set
// of link marks: mark the linked elements, thin the marks to the downstream ends, then count back
// from those ends. Each pass relies on the marks left by the one before it.
std::int32_t reg = 0;
int port = 0;
int recursion_depth = 0;

constexpr int kRaceDepth = 50;

const char* port_word(int p) {
  if (p == 2) return "Clock";
  if (p == 3) return "Reset";
  return "Preset";
}

bool chain_element(std::int32_t id) { return drc_is_buffer_type(drc_type(id)) || drc_synchronous_device(id); }

// Whether a chain's counts make it a reported delay chain.
bool reported_chain(int mcells, int expanders, int registers) {
  if (mcells + expanders < 1) return false;
  if (registers > 0) return mcells >= 1 || expanders > 1;
  return (mcells == 1 && expanders == 1) || mcells > 1 || expanders > 1;
}

}  // namespace

int drc_check_race() {
  drc_advance_clock();
  drc_debug(DRC_D_STEP, "drc_check_race()");
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0; id = drc_next_record(id)) {
    drc_advance_clock();
    if (!drc_synchronous_device(id)) continue;
    drc_mark_visited.clear_all();
    drc_mark_checked.clear_all();
    for (int position : {2, 3, 4}) {
      const std::int32_t s = drc_sources(id)[position];
      if (drc_real(s)) drc_check_function_for_race(s, id, position);
    }
  }
  drc_mark_visited.clear_all();
  drc_mark_checked.clear_all();
  return 1;
}

int drc_check_function_for_race(std::int32_t source, std::int32_t reg_id, int port_code) {
  drc_advance_clock();
  if (!drc_real(source) || !drc_real(reg_id)) {
    DRC_CHECK_FAILED("drcmisc");
    return 0;
  }
  // Both must be set before the branch below, because drc_warn_of_race reads them on either path.
  reg = reg_id;
  port = port_code;
  if (DB_ABS(source) == DB_ABS(reg_id)) {
    drc_warn_of_race(source);
  } else {
    recursion_depth = 0;
    drc_recurse_on_race(source);
    drc_mark_visited.clear_all();
  }
  return 1;
}

// Back from a clock, clear or preset source through logic other than
// registers, at most 50 levels; the recursion is bounded by that depth.
int drc_recurse_on_race(std::int32_t id) {
  drc_advance_clock();
  const std::int32_t n = DB_ABS(id);
  if (!drc_has_record(n)) return 0;
  // This test comes before the visited mark, so the register is found again through other gates,
  // and each find makes the caller warn with the gate the register feeds directly. The 1 climbs a
  // single level, as that caller itself returns 0.
  if (n == DB_ABS(reg)) return 1;
  if (drc_synchronous_device(n) || recursion_depth >= kRaceDepth || !drc_logic_element(n)) return 0;
  drc_mark_visited.set(n);
  const int inputs = drc_get_input_pin_count(n);
  for (int k = 0; k < inputs; ++k) {
    const std::int32_t s = DB_ABS(drc_sources(n)[k]);
    if (!drc_has_record(s) || drc_mark_visited.test(s)) continue;
    ++recursion_depth;
    if (drc_recurse_on_race(s) == 1) drc_warn_of_race(n);
    --recursion_depth;
  }
  return 0;
}

void drc_warn_of_race(std::int32_t id) {
  drc_locate(reg);
  drc_locate(DB_ABS(id));
  drc_get_name(DB_ABS(reg), drc_name_buffer);
  drc_get_name(DB_ABS(id), drc_name_buffer2);
  drc_warning(DRC_X_RACE, drc_name_buffer, port_word(port), drc_name_buffer2);
}

// --- Delay chains -------------------------------------------------------------------------------

int drc_check_delay_chains() {
  drc_advance_clock();
  drc_debug(DRC_D_STEP, "drc_check_delay_chains()");
  if (drc_mark_small_gates()) {
    drc_collapse_chains();
    drc_check_chains();
  }
  return 1;
}

int drc_mark_small_gates() {
  int any = 0;
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0; id = drc_next_record(id)) {
    if (!chain_element(id)) continue;
    const std::int32_t s = DB_ABS(drc_sources(id)[0]);
    if (drc_has_record(s) && chain_element(s)) {
      drc_mark_link.set(id);
      any = 1;
    }
  }
  return any;
}

// If A feeds B, B feeds C and C feeds D, marking sets B, C and D, and the walk back from D leaves
// only D. Each step clears a mark, so a closed ring also ends the walk, and it keeps no mark.
void drc_collapse_chains() {
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0; id = drc_next_record(id)) {
    if (!drc_mark_link.test(id)) continue;
    std::int32_t s = DB_ABS(drc_sources(id)[0]);
    while (drc_has_record(s) && drc_mark_link.test(s)) {
      drc_mark_link.clear(s);
      s = DB_ABS(drc_sources(s)[0]);
    }
  }
}

void drc_check_chains() {
  for (std::int32_t e = drc_next_record(DB_FIRST_ID - 1); e != 0; e = drc_next_record(e)) {
    if (!drc_mark_link.test(e)) continue;
    int mcells = 0, expanders = 0, registers = 0;
    bool odd = false;
    std::int32_t previous = 0, current = e;
    // The path marks end a walk that enters a loop; previous then names the most upstream element
    // counted.
    while (drc_has_record(current) && !drc_mark_path.test(current)) {
      drc_mark_path.set(current);
      const std::int32_t type = drc_type(current);
      if (type == DBRT_EXP) {
        ++expanders;
        odd = !odd;
      } else if (type == DBRT_MCELL) {
        ++mcells;
      } else if (type == DBRT_NOT) {
        odd = !odd;
      } else if (type == DBRT_SCLK || type == DBRT_SOFT || type == DBRT_WIRE || type == DBRT_GLOBAL) {
      } else if (drc_synchronous_device(current)) {
        ++registers;
      } else {
        break;
      }
      previous = current;
      const std::int32_t first = drc_sources(current)[0];
      // A negative source is an inverted connection and flips the parity as an inverter does. Over
      // positive sources, an inverter feeding an expander feeding a macrocell flips twice and is
      // reported as non-inverting.
      if (first < 0) odd = !odd;
      current = DB_ABS(first);
    }
    drc_mark_path.clear_all();
    if (reported_chain(mcells, expanders, registers)) {
      drc_locate(e);
      drc_locate(previous);
      drc_get_name(previous, drc_name_buffer);
      drc_get_name(e, drc_name_buffer2);
      drc_warning(odd ? DRC_X_INVERTING_CHAIN : DRC_X_DELAY_CHAIN, drc_name_buffer, drc_name_buffer2);
    }
    drc_mark_link.clear(e);
  }
}
