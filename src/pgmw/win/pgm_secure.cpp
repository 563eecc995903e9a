// The security bits of a programmed device, by part and parameters: the
// Flint part's security byte, the single-shot routine, the electrically
// erasable routine and the pass routine with its own pterm passes; and
// the single-pulse pass, the programming-voltage walk-out and the short
// wait the programming passes use.

#include <vector>

#include "pgmw/win/pgm_ops.h"

namespace {

// Writes a device's security bits by the routine its part type, technology and parameters select,
// and supplies smaller steps to the programming passes. Programming data comes from the selected
// tree's security records, and the pass routine stores its readings back in them as verify data.
// What one pass or exam leaves there decides which rows the next pass pulses, so their order
// matters. The pterm routines and the single-pulse pass set no voltages themselves; the caller
// does that first. A return of 0 means that the operation failed or was stopped.
void set_step_voltages(unsigned pulse, int step) {
  pgm_set_voltages(0, static_cast<int>(pulse), static_cast<int>(pgm_p(step + V_VCC)), static_cast<int>(pgm_p(step + V_VMARG)),
                   static_cast<int>(pgm_p(step + V_VPD)), static_cast<int>(pgm_p(step + V_VPG)));
}

// The margin voltage equals the nominal Vcc here, and the other two come from the first
// programming step, so changing P_PROG1_AIM also changes how the Flint and single-shot bits are
// written.
void set_security_voltages() {
  pgm_set_voltages(0, static_cast<int>(pgm_p(P_SECURITY_PULSE_LENGTH)), static_cast<int>(pgm_p(P_VCC)),
                   static_cast<int>(pgm_p(P_VCC)), static_cast<int>(pgm_p(P_PROG1_AIM + V_VPD)),
                   static_cast<int>(pgm_p(P_PROG1_AIM + V_VPG)));
}

pgm_vector<column_list_record>& security_records() { return pgm_selected_tree->security_columns; }

int pterm_group(int g) {
  return pgm_prog_qls_security_pterm(pgm_p(g + G_MIN), pgm_p(g + G_MAX), pgm_p(g + G_ADD), pgm_p(g + G_MULT),
                                     pgm_p(g + G_FAIL), pgm_p(g + G_ABORT));
}

// The whole tree examined with a step's voltages, the meter held.
int examine_tree(int step) {
  const unsigned now = static_cast<unsigned>(pgm_meter_value);
  return pgm_exam(0, static_cast<int>(pgm_p(step + V_VCC)), static_cast<int>(pgm_p(step + V_VPD)),
                  static_cast<int>(pgm_p(step + V_VPG)), static_cast<int>(pgm_p(step + V_VMARG)), 0, 0, now, now);
}

// A yield after a column or step; false (reported) after a stop.
bool go_on() {
  if (pgm_yield_check_for_abort()) return true;
  pgm_report_stop();
  return false;
}

}  // namespace

int pgm_security() {
  const int type = pgm_part_type();
  // Tested before the security setting, because this part's test-mode bits are written whether or
  // not security is on.
  if (type == 50) {
    pgm_do_flint_sec_and_tmd_bits();
    return 1;
  }
  if (type >= 83 && type <= 87) return 1;
  if (!pgm_is_security_on()) return 1;
  pgm_message(PGM_D_SECURITY);
  if (pgm_technology() == 1) return pgm_security_eeprom();
  if (pgm_p(P_SECURITY_TYPE) == 0) return pgm_security_pico();
  return pgm_security_qls();
}

void pgm_do_flint_sec_and_tmd_bits() {
  // The two values differ in bit 3 alone: 0xF0 goes out with security off, 0xF8 with it on.
  int value = 0xF0;
  if (pgm_is_security_on()) {
    pgm_message(PGM_D_SECURITY);
    value = 0xF8;
  } else {
    pgm_debug_message("Programming FLINT test-mode disable bits...");
  }
  set_security_voltages();
  pgm_driver.set_column_address(249);
  pgm_driver.program_byte(value, static_cast<int>(pgm_p(P_SECURITY_PULSE_COUNT)));
}

// Each row gets its full pulse count in one driver call and is not read back, so the 1 returned
// means the pulses were sent, not that the bits took.
int pgm_security_pico() {
  set_security_voltages();
  const int pulses = static_cast<int>(pgm_p(P_SECURITY_PULSE_COUNT));
  for (column_list_record& s : security_records()) {
    pgm_driver.set_column_address(static_cast<int>(s.column));
    for (std::uint32_t k = 0; k < s.row_count; ++k) {
      pgm_driver.set_row_address(static_cast<int>(s.first_row + k));
      pgm_driver.program_byte(s.prog_data()[k], pulses);
    }
  }
  return 1;
}

// Uses the pulse length, Vcc and Vpp that pgm_get_msr_parameters read from the device. The
// silicon-ID check has to run first, or these are still 0 or belong to an earlier device.
int pgm_security_eeprom() {
  pgm_set_voltages(0, pgm_msr_ppulse, pgm_msr_vcc, 0, pgm_msr_vpp, 0);
  for (column_list_record& s : security_records()) {
    // Zero data for every word of the block, however many rows it has.
    const std::vector<std::uint16_t> zeros(std::max<std::uint32_t>(s.row_count, 256), 0);
    pgm_driver.set_column_address(static_cast<int>(s.column));
    if (pgm_driver.program_bytes_on_column(static_cast<int>(s.first_row), static_cast<int>(s.row_count), s.prog_mask(),
                                           zeros.data(), 0, nullptr) == 0) {
      // A block the driver could not write fails the step like a failed column.
      pgm_driver_idle();
      pgm_message(PGM_E_LOCATION, s.column, 0u, 0u, 0u);
      if (pgm_handler) pgm_handler_bin(4);
      else pgm_message(PGM_S_PROGRAM_FAILED);
      return 0;
    }
  }
  return 1;
}

// Three pulse passes, each followed by an exam at challenge voltages, so a bit that reads right at
// the aim voltages but not at the challenge ones is pulsed again. The first two exams refresh the
// security records; the third covers the whole tree and feeds the remedial loop. A zero result
// skips the later steps.
int pgm_security_qls() {
  pgm_message(PGM_D_PASS1);
  set_step_voltages(pgm_p(P_PROG1 + G_PULSE_LENGTH), P_PROG1_AIM);
  int result = pterm_group(P_PROG1);
  if (result) {
    pgm_message(PGM_D_PASS2);
    set_step_voltages(0, P_PROG1_CHALLENGE);
    result = pgm_exam_qls_security_pterm();
  }
  if (result) {
    set_step_voltages(pgm_p(P_PROG2 + G_PULSE_LENGTH), P_PROG2_AIM);
    result = pterm_group(P_PROG2);
  }
  if (result) {
    pgm_message(PGM_D_PASS3);
    set_step_voltages(0, P_PROG2_CHALLENGE);
    result = pgm_exam_qls_security_pterm();
  }
  if (result) {
    set_step_voltages(pgm_p(P_PROG3 + G_PULSE_LENGTH), P_PROG3_AIM);
    result = pterm_group(P_PROG3);
  }
  if (result) result = examine_tree(P_PROG3_CHALLENGE);
  unsigned fails = 0;
  if (result) {
    fails = static_cast<unsigned>(pgm_count_fails(1));
    unsigned count = 0;
    const unsigned most = pgm_p(P_MAX_REMEDIAL_PASSES);
    while (fails != 0 && count < most) {
      ++count;
      pgm_message(PGM_D_STILL_FAILING, fails);
      pgm_message(PGM_D_REMEDIAL, count);
      set_step_voltages(pgm_p(P_REPROG + G_PULSE_LENGTH), P_REPROG_AIM);
      const unsigned now = static_cast<unsigned>(pgm_meter_value);
      result = pgm_program_pass(now, now, pgm_p(P_REPROG + G_MIN), pgm_p(P_REPROG + G_MAX), pgm_p(P_REPROG + G_ADD),
                                pgm_p(P_REPROG + G_MULT), pgm_p(P_REPROG + G_FAIL), pgm_p(P_REPROG + G_ABORT));
      if (!result) {
        fails = 0;
        break;
      }
      result = examine_tree(P_REPROG_CHALLENGE);
      if (result) fails = static_cast<unsigned>(pgm_count_fails(1));
    }
  }
  if (result && fails != 0) {
    // A device that still fails gets one more exam at the last-chance voltages. If that exam
    // returns 0, the old count stands and the device is rejected.
    if (examine_tree(P_LAST_CHANCE)) fails = static_cast<unsigned>(pgm_count_fails(1));
    if (fails != 0) {
      pgm_driver_idle();
      pgm_fail_numbers_message(PGM_E_FAILS, fails, pgm_selected_tree->data_bits);
      if (pgm_handler) pgm_handler_bin(4);
      else pgm_message(PGM_S_VERIFY_FAILED);
      result = 0;
    }
  }
  return result;
}

// Pulses the rows whose prog and verify data differ, so it relies on verify data left by an
// earlier pass or exam. With a multiplier of 2 and an addend of 1, a row that reads right after 3
// pulses gets 3 * 2 + 1 = 7 more; a row that runs out of pulses gets overpulse_fail instead.
int pgm_prog_qls_security_pterm(unsigned min_pulses, unsigned max_pulses, unsigned overpulse_add,
                                unsigned overpulse_mult, unsigned overpulse_fail, unsigned abort_on_fail) {
  int result = 1;
  unsigned soft_fails = 0;
  const unsigned flags = pgm_flags();
  for (column_list_record& s : security_records()) {
    pgm_driver.set_column_address(static_cast<int>(s.column));
    std::uint16_t *prog = s.prog_data(), *verf = s.verify_data(), *mask = s.prog_mask();
    for (std::uint32_t k = 0; k < s.row_count; ++k) {
      if (prog[k] == verf[k]) continue;
      const int row = static_cast<int>(s.first_row + k);
      pgm_driver.set_row_address(row);
      unsigned pulses = 0;
      while (prog[k] != verf[k] && pulses < max_pulses) {
        // The first min_pulses go out unread. After them the row is read before each further
        // pulse, so a minimum of 3 puts the first reading after the third pulse.
        if (pulses >= min_pulses) {
          verf[k] = static_cast<std::uint16_t>(pgm_driver.read_byte(row) & mask[k]);
          if (prog[k] == verf[k]) break;
        }
        ++pulses;
        // Without flag 0x20 just the missing bits are driven: prog 0x0F with 0x05 already read
        // sends 0x0A.
        pgm_driver.program_byte((flags & 0x20) != 0 ? prog[k] : (prog[k] & ~verf[k]), 1);
      }
      const unsigned over = prog[k] == verf[k] ? pulses * overpulse_mult + overpulse_add : overpulse_fail;
      if (over != 0) {
        pgm_driver.program_byte(prog[k], static_cast<int>(over));
        verf[k] = static_cast<std::uint16_t>(pgm_driver.read_byte(row) & mask[k]);
      }
      if (prog[k] == verf[k]) continue;
      if (abort_on_fail != 0) {
        pgm_driver_idle();
        pgm_message(PGM_E_LOCATION, s.column, k, static_cast<unsigned>(prog[k]), static_cast<unsigned>(verf[k]));
        if (pgm_handler) pgm_handler_bin(4);
        else pgm_message(PGM_S_PROGRAM_FAILED);
        result = 0;
      } else {
        ++soft_fails;
      }
    }
  }
  if (result && abort_on_fail == 0 && soft_fails != 0) pgm_message(PGM_D_SOFT_FAILS, soft_fails);
  return result;
}

// Refreshes the verify data and returns 1 whatever it reads. The judging is left to the next pass,
// which compares this data with the prog data.
int pgm_exam_qls_security_pterm() {
  for (column_list_record& s : security_records()) {
    pgm_driver.set_column_address(static_cast<int>(s.column));
    std::uint16_t *verf = s.verify_data(), *mask = s.prog_mask();
    for (std::uint32_t k = 0; k < s.row_count; ++k) {
      const int row = static_cast<int>(s.first_row + k);
      pgm_driver.set_row_address(row);
      const unsigned value = static_cast<unsigned>(pgm_driver.read_byte(row));
      // Bits outside the mask keep their old value: verf 0x30, mask 0x0F and a reading of 0xA5
      // give 0x35.
      verf[k] = static_cast<std::uint16_t>((verf[k] & ~mask[k]) | (value & mask[k]));
    }
  }
  return 1;
}

// One pulse for each row and no reading back, so a 0 here means a stop and not a bad bit.
int pgm_dumb_program_pass(unsigned meter_start, unsigned meter_end) {
  const int type = pgm_part_type();
  const bool column_mode = type == 49 || ((type == 47 || type == 48) && pgm_tree_info->current_tree == 1);
  if (meter_start < meter_end) pgm_update_meter(static_cast<int>(meter_start));
  int result = 1;
  std::uint64_t sum = 0;
  for (std::uint32_t c = 0; c < pgm_max_column && result; ++c) {
    column_record& col = pgm_col[c];
    if (col.has_data()) {
      pgm_driver.set_column_address(static_cast<int>(c));
      if (column_mode) {
        pgm_driver.program_bytes_on_column(static_cast<int>(col.first_row), static_cast<int>(col.row_count),
                                           col.prog_mask(), col.prog_data(), 1, nullptr);
      } else {
        for (std::uint32_t i = 0; i < col.row_count; ++i) {
          pgm_driver.set_row_address(static_cast<int>(col.first_row + i));
          pgm_driver.program_byte(col.prog_data()[i], 1);
        }
      }
      sum += col.bit_count;
      pgm_meter_share(meter_start, meter_end, sum, pgm_selected_tree->data_bits);
    }
    if (!go_on()) result = 0;
  }
  return result;
}

// A zero low level, a zero delay or an empty range does nothing and counts as success.
int pgm_walkout_vpp(unsigned meter_start, unsigned meter_end, unsigned level_low, unsigned level_high,
                    unsigned delay) {
  if (meter_start < meter_end) pgm_update_meter(static_cast<int>(meter_start));
  int result = 1;
  if (!(level_low > 0 && level_high > level_low && delay > 0)) return result;
  // The driver raises this value in place through the pointer, and the loop ends once it reaches
  // level_high.
  int level = static_cast<int>(level_low);
  while (result && level < static_cast<int>(level_high)) {
    // A driver that cannot raise the level ends the walk-out where it is.
    if (pgm_driver.setup(PGD_SETUP_WALKOUT, static_cast<std::intptr_t>(delay), &level) == 0) break;
    pgm_meter_share(meter_start, meter_end, static_cast<unsigned>(level) - level_low, level_high - level_low);
    if (!go_on()) result = 0;
  }
  return result;
}

// Waits for the clock to change twice. The first change may come almost at once, as the call can
// fall anywhere within a tick; the second adds a whole tick, so the wait is never shorter than
// one.
void pgm_long_delay() {
  const std::uint64_t first = pgm_clock_ms();
  std::uint64_t now = first;
  while (now == first) now = pgm_clock_ms();
  const std::uint64_t second = now;
  while (now == second) now = pgm_clock_ms();
}
