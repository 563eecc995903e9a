// Programming a pulse-programmed device: the voltage walk-out, up to three
// aim-and-challenge passes, remedial passes for locations that still fail,
// the last-chance verify, and the final verify; with the counted-pulse
// pass and the pulse-adjust measurement that every pass is built from.

#include <strings.h>

#include "genlib/ge_cfg.h"
#include "pgmw/win/pgm_ops.h"

namespace {

// Parts programmed a whole column at a time by the driver.
bool column_by_column() {
  // Types 83 to 87 and 49 qualify whichever tree is current, types 47 and 48 only while tree 1 is.
  // pgm_program_pass then hands the driver whole columns and leaves the pulse counting to it.
  const int t = pgm_part_type();
  return (t >= 83 && t <= 87) || t == 49 || ((t == 47 || t == 48) && pgm_tree_info->current_tree == 1);
}
// A subset of the types column_by_column accepts. It has to stay one, because pgm_program_pass
// takes the option register's pulse count only in its column-wise branch.
bool has_option_register() {
  const int t = pgm_part_type();
  return t == 49 || ((t == 47 || t == 48) && pgm_tree_info->current_tree == 1);
}

// step is the index of the first of four consecutive words in the record, such as P_PROG1_AIM, and
// the V_ offsets pick the voltages from there. The pulse length is passed separately so that an
// adjusted length can go with the same voltages.
void set_step_voltages(int margin, unsigned pulse, int step) {
  pgm_set_voltages(margin, static_cast<int>(pulse), static_cast<int>(pgm_p(step + V_VCC)),
                   static_cast<int>(pgm_p(step + V_VMARG)), static_cast<int>(pgm_p(step + V_VPD)),
                   static_cast<int>(pgm_p(step + V_VPG)));
}

// The challenge examine of a step, without a second margin.
int examine_step(int step, unsigned meter_end) {
  const unsigned now = static_cast<unsigned>(pgm_meter_value);
  // pgm_exam takes vcc, vpd, vpg, vmarg, while the record stores vcc, vmarg, vpd, vpg. They are
  // all plain ints, so a swapped pair would still compile.
  return pgm_exam(0, static_cast<int>(pgm_p(step + V_VCC)), static_cast<int>(pgm_p(step + V_VPD)),
                  static_cast<int>(pgm_p(step + V_VPG)), static_cast<int>(pgm_p(step + V_VMARG)), 0, 0, now, meter_end);
}

unsigned group(int g, int word) { return pgm_p(g + word); }

// What sets one pass apart from another. group, aim and challenge are record indices; run_pass
// looks the words up through them, so a new kind of pass needs a new row of these values and not a
// new routine.
struct pass_shape {
  msg_id start;          // 0: none
  int group, aim, challenge;
  bool single_pulse;     // flags 0x0100 may make it a single-pulse pass
  bool spare_examine;    // spare macrocells examined before they are programmed
  bool challenge_due;
  bool hold_meter;       // the remedial pass holds the meter
};

// The body shared by passes 1 to 3 and the remedial pass: aim voltages, pulses, spare macrocells,
// then the challenge examine. Each step runs only while r is nonzero, and a zero result ends the
// whole programming sequence in the caller.
int run_pass(const pass_shape& s, unsigned program_end, unsigned verify_end, int spare) {
  if (s.start != 0) pgm_message(s.start);
  const unsigned length = group(s.group, G_PULSE_LENGTH);
  set_step_voltages(0, length, s.aim);
  const unsigned flags = pgm_flags();
  const unsigned now = static_cast<unsigned>(pgm_meter_value);
  // With start and end equal, pgm_program_pass leaves the meter where it is, so repeated remedial
  // passes cannot push it past its share.
  const unsigned end = s.hold_meter ? now : program_end;
  unsigned adjusted_limit = 0;
  int r = 0;
  // Only pass 1 sets single_pulse. Where it applies, flag 0x0100 wins over the pulse adjustment of
  // flag 0x0008.
  if (s.single_pulse && (flags & 0x0100) != 0) {
    r = pgm_dumb_program_pass(now, end);
  } else if ((flags & 0x0008) != 0) {
    unsigned f = 0;
    // f is ten times the average pulse count of the first ten locations that needed pulses, or 0
    // when fewer than ten did. A nonzero f is at least 10, so the pulse is never shortened below.
    r = pgm_program_adjust(group(s.group, G_MAX), &f);
    if (r && f > 0) {
      // Longer pulses, proportionally fewer of them. With f = 23, a length of 100 becomes 230, a
      // minimum of 3 becomes 30 / 23 = 1, and a maximum of 20 becomes 200 / 23 = 8, rounded up to
      // 9. The multiplier stays as it is, since it applies to a count of pulses that are already
      // longer.
      const unsigned l = length * f / 10;
      const unsigned min = group(s.group, G_MIN) * 10 / f;
      const unsigned max = group(s.group, G_MAX);
      adjusted_limit = max * 10 / f + ((max * 10) % f != 0 ? 1 : 0);
      const unsigned add = group(s.group, G_ADD) * 10 / f;
      const unsigned fail = group(s.group, G_FAIL) * 10 / f;
      pgm_debug_message("Adjusted pulse length = %uus", l);
      pgm_debug_message("Adjusted pulse limit = %u", adjusted_limit);
      // The length is part of the voltage setup, so the step is set again before the pass;
      // otherwise the reduced counts would go with the old short pulse.
      set_step_voltages(0, l, s.aim);
      r = pgm_program_pass(static_cast<unsigned>(pgm_meter_value), end, min, adjusted_limit, add,
                           group(s.group, G_MULT), fail, group(s.group, G_ABORT));
    } else if (r && !s.hold_meter) {
      // Fewer than ten locations needed pulses, so the measurement has already worked through all
      // of them. No counted pass follows, and only the meter has to catch up.
      pgm_update_meter(static_cast<int>(end));
    }
  } else {
    r = pgm_program_pass(now, end, group(s.group, G_MIN), group(s.group, G_MAX), group(s.group, G_ADD),
                         group(s.group, G_MULT), group(s.group, G_FAIL), group(s.group, G_ABORT));
  }
  if (r && spare) {
    // Only pass 1 needs this read. The later passes follow a challenge that has examined the spare
    // macrocells already.
    if (s.spare_examine) r = pgm_examine_spare_mcells();
    // The adjusted pulse length is still set here, so the adjusted limit has to go with it; 0
    // means that no adjustment was made.
    if (r)
      r = pgm_program_spare_mcells(adjusted_limit != 0 ? adjusted_limit : group(s.group, G_MAX), group(s.group, G_MULT));
  }
  if (r && s.challenge_due) {
    // verify_end is 0 for the remedial pass, hence the current meter value in its place.
    r = examine_step(s.challenge, s.hold_meter ? static_cast<unsigned>(pgm_meter_value) : verify_end);
    if (r && spare) r = pgm_examine_spare_mcells();
  }
  return r;
}

// The meter targets of the passes: {P1, V1, P2, V2, P3, V3}.
void pass_targets(unsigned passes, unsigned t[6]) {
  // These targets have to agree with the shares of set_program_shares: with the blank check, the
  // final verify and the test at 10 each, programming ends at 80 with a test and at 90 without.
  const bool testing = pgm_testing();
  if (passes == 1) {
    const unsigned v[6] = {50, testing ? 80u : 90u, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k) t[k] = v[k];
  } else {
    const unsigned v[6] = {40, 50, 60, 70, 80, testing ? 80u : 90u};
    for (int k = 0; k < 6; ++k) t[k] = v[k];
  }
  // The final verify's share of 10 goes to programming. Entries of 0 belong to passes that do not
  // run and stay 0.
  if (pgm_skip_final_verify)
    for (int k = 0; k < 6; ++k)
      if (t[k] != 0) t[k] += 10;
  // Without the last challenge, the last programming step runs up to the challenge's target. For
  // one pass without a test, {50, 90} becomes {90, 90}.
  if (pgm_skip_challenge_verify) {
    if (passes == 1) t[0] = t[1];
    else t[4] = t[5];
  }
}

}  // namespace

int pgm_do_programming_passes() {
  bool spare = (pgm_flags() & 0x0040) != 0;
  if (spare) {
    const char* text = ge_get_cfg("PROGRAM_SPARE_MCELLS");
    if (text != nullptr && (strcasecmp(text, "NO") == 0 || strcasecmp(text, "OFF") == 0)) {
      spare = false;
      pgm_message(PGM_M_SETTING, "PROGRAM_SPARE_MCELLS", text);
    }
  }
  // Electrically erasable devices are written column by column without the counted-pulse groups,
  // so they leave before the pass count is looked at.
  if (pgm_technology() == 1) return pgm_program_eeprom();
  const unsigned passes = pgm_p(P_PROG_PASSES);
  if (passes != 1 && passes != 3) pgm_internal_error("pgmprog", "pgm_do_programming_passes");
  unsigned t[6];
  pass_targets(passes, t);
  const int s = spare ? 1 : 0;
  // The walk-out comes before any pulse. It and passes 2 and 3 return 1 when the record does not
  // call for them, so the chain needs no conditions of its own.
  int r = pgm_prog_walkout();
  if (r) r = pgm_prog_challenge_1(t[0], t[1], s);
  if (r) r = pgm_prog_challenge_2(t[2], t[3], s);
  if (r) r = pgm_prog_challenge_3(t[4], t[5], s);
  if (!r) return 0;
  unsigned n = static_cast<unsigned>(pgm_count_fails(1));
  // With the challenge skipped there was no read at the challenge voltages to judge by, so
  // leftover fails start no remedial pass and r stands.
  if (n != 0 && !pgm_skip_challenge_verify) {
    unsigned k = 0;
    const unsigned most = pgm_p(P_MAX_REMEDIAL_PASSES);
    // Stops as soon as nothing fails, when a pass reports 0, or after P_MAX_REMEDIAL_PASSES
    // rounds. A maximum of 0 goes straight to the last chance.
    while (n != 0 && r && k < most) {
      ++k;
      pgm_message(PGM_D_STILL_FAILING, n);
      pgm_message(PGM_D_REMEDIAL, k);
      if (pgm_prog_challenge_remedial(s)) n = static_cast<unsigned>(pgm_count_fails(1));
      else r = 0;
    }
    // A zero Vcc word means that the record has no last-chance step; fails that remain then make
    // the result 0.
    if (r && n != 0) r = pgm_p(P_LAST_CHANCE + V_VCC) != 0 ? pgm_prog_last_chance() : 0;
  }
  return r;
}

int pgm_prog_walkout() {
  const unsigned low = pgm_p(P_VHH_WALK_MIN), high = pgm_p(P_VHH_WALK_MAX), delay = pgm_p(P_WALKOUT_DELAY);
  // An empty voltage range or a zero delay means no walk-out, which counts as success.
  if (!(low < high && delay != 0)) return 1;
  pgm_message(PGM_D_WALKOUT);
  return pgm_walkout_vpp(10, 30, low, high, delay);
}

int pgm_prog_challenge_1(unsigned program_end, unsigned verify_end, int spare) {
  // The challenge is skipped only when this is also the last pass. With three passes it is still
  // due here, and pass 3 drops its own instead.
  const bool due = !(pgm_skip_challenge_verify && pgm_p(P_PROG_PASSES) == 1);
  return run_pass({PGM_D_PASS1, P_PROG1, P_PROG1_AIM, P_PROG1_CHALLENGE, true, true, due, false}, program_end,
                  verify_end, spare);
}

int pgm_prog_challenge_2(unsigned program_end, unsigned verify_end, int spare) {
  if (pgm_p(P_PROG_PASSES) < 2) return 1;
  return run_pass({PGM_D_PASS2, P_PROG2, P_PROG2_AIM, P_PROG2_CHALLENGE, false, false, true, false}, program_end,
                  verify_end, spare);
}

int pgm_prog_challenge_3(unsigned program_end, unsigned verify_end, int spare) {
  if (pgm_p(P_PROG_PASSES) < 3) return 1;
  return run_pass({PGM_D_PASS3, P_PROG3, P_PROG3_AIM, P_PROG3_CHALLENGE, false, false, !pgm_skip_challenge_verify, false},
                  program_end, verify_end, spare);
}

int pgm_prog_challenge_remedial(int spare) {
  // No start message, because the caller gives one with the round's number. The zero targets are
  // never used, since hold_meter replaces both.
  return run_pass({0, P_REPROG, P_REPROG_AIM, P_REPROG_CHALLENGE, false, false, true, true}, 0, 0, spare);
}

int pgm_prog_last_chance() {
  // Reads once more at voltages of its own, without programming anything. Start and end of the
  // meter are the same, so it does not move.
  int r = pgm_exam(0, static_cast<int>(pgm_p(P_LAST_CHANCE + V_VCC)), static_cast<int>(pgm_p(P_LAST_CHANCE + V_VPD)),
                   static_cast<int>(pgm_p(P_LAST_CHANCE + V_VPG)), static_cast<int>(pgm_p(P_LAST_CHANCE + V_VMARG)), 0, 0,
                   static_cast<unsigned>(pgm_meter_value), static_cast<unsigned>(pgm_meter_value));
  if (!r) return 0;
  const unsigned n = static_cast<unsigned>(pgm_count_fails(1));
  if (n == 0) return 1;
  pgm_driver_idle();
  pgm_fail_numbers_message(PGM_E_FAILS, n, pgm_selected_tree->data_bits);
  if (pgm_handler) pgm_handler_bin(4);
  else pgm_message(PGM_S_VERIFY_FAILED);
  return 0;
}

int pgm_prog_final_verify(int already_programmed) {
  // Leaves the last 10 to the functional test when one follows.
  const unsigned target = pgm_testing() ? 90 : 100;
  pgm_message(PGM_D_FINAL_VERIFY);
  const bool eeprom = pgm_technology() == 1;
  // Electrically erasable devices are read at the general Vcc word and pgm_msr_vpp instead of the
  // final-verify words; the two margin words come from the record either way.
  const int vcc = static_cast<int>(eeprom ? pgm_p(P_VCC) : pgm_p(P_VCC_FINAL_VERIFY));
  const int vpd = eeprom ? pgm_msr_vpp : static_cast<int>(pgm_p(P_VPD_FINAL_VERIFY));
  const int vpg = eeprom ? 0 : static_cast<int>(pgm_p(P_VPG_FINAL_VERIFY));
  int r = pgm_exam(1, vcc, vpd, vpg, static_cast<int>(pgm_p(P_VMARG_FINAL_VERIFY)), pgm_get_vmrg2_col(),
                   static_cast<int>(pgm_p(P_VMARG_FINAL_VERIFY2)), static_cast<unsigned>(pgm_meter_value), target);
  if (!r) return 0;
  const unsigned n = static_cast<unsigned>(pgm_count_fails(1));
  if (n == 0) return 1;
  pgm_driver_idle();
  pgm_fail_numbers_message(PGM_E_FAILS, n, pgm_progress_total());
  if (pgm_handler) pgm_handler_bin(4);
  else pgm_message(already_programmed ? PGM_S_SECURE_VERIFY_FAILED : PGM_S_VERIFY_FAILED);
  return 0;
}

int pgm_program_pass(unsigned meter_start, unsigned meter_end, unsigned min_pulses, unsigned max_pulses,
                     unsigned overpulse_add, unsigned overpulse_mult, unsigned overpulse_fail, unsigned abort_on_fail) {
  bool ok = true;
  unsigned highest = 0, soft_fails = 0;
  int option_pulses = 0;
  std::uint64_t done = 0;
  const std::uint32_t total = pgm_progress_total();
  if (meter_start < meter_end) pgm_update_meter(static_cast<int>(meter_start));
  const bool by_column = column_by_column(), option = has_option_register();
  const unsigned flags = pgm_flags();
  for (std::uint32_t c = 0; ok && c < pgm_max_column; ++c) {
    column_record& col = pgm_col[c];
    if (by_column) {
      if (pgm_column_takes_part(c)) {
        int pulses = 0;
        pgm_driver.set_column_address(pgm_column_address(c));
        if (pgm_driver.program_bytes_on_column(static_cast<int>(col.first_row), static_cast<int>(col.row_count),
                                               col.prog_mask(), col.prog_data(), static_cast<int>(max_pulses),
                                               &pulses) == 0) {
          ok = false;
          pgm_message(PGM_E_LOCATION, c, 0u, 0u, 0u);
          pgm_driver_idle();
          if (pgm_handler) pgm_handler_bin(4);
          else pgm_message(PGM_S_PROGRAM_FAILED);
        }
        // Column 1024 is the option register on these parts. Its count is kept out of highest, so
        // that it does not distort the figure for the array.
        if (option && c == 1024) option_pulses = pulses;
        else if (pulses > 0 && static_cast<unsigned>(pulses) > highest) highest = static_cast<unsigned>(pulses);
        done += col.bit_count;
        pgm_meter_share(meter_start, meter_end, done, total);
      }
    } else if (col.has_data()) {
      pgm_driver.set_column_address(static_cast<int>(c));
      std::uint16_t *prog = col.prog_data(), *verf = col.verify_data(), *mask = col.prog_mask();
      for (std::uint32_t r = 0; ok && r < col.row_count; ++r) {
        const std::uint16_t w = prog[r], m = mask[r];
        std::uint16_t& g = verf[r];
        // The verify data say what the device held when last read. Masked-out locations and those
        // that already match get no pulse, which is how a later pass touches only what still
        // fails.
        if (m == 0 || w == g) continue;
        const int row = static_cast<int>(col.first_row + r);
        pgm_driver.set_row_address(row);
        unsigned n = 0;
        while (w != g && n < max_pulses) {
          // The first min_pulses go out without a read between them; after that, each pulse is
          // preceded by a read. With a minimum of 3, the first read comes before pulse 4. g refers
          // into the verify data, so the result is kept for later passes.
          if (n >= min_pulses) g = static_cast<std::uint16_t>(pgm_driver.read_byte(row) & m);
          if (w != g) {
            ++n;
            // Without flag 0x0020 only the bits still missing are pulsed: for w = 0xF0 and g =
            // 0x30 that is 0xC0.
            pgm_driver.program_byte((flags & 0x0020) != 0 ? w : (w & ~g), 1);
          }
        }
        if (n > highest) highest = n;
        // A location that took 4 pulses, with a multiplier of 3 and an addition of 2, gets 14 more
        // in one call. A failing one gets the fixed overpulse_fail instead.
        const unsigned extra = w == g ? n * overpulse_mult + overpulse_add : overpulse_fail;
        if (extra > 0) {
          pgm_driver.program_byte(w, static_cast<int>(extra));
          // Read again, since the extra pulses can change the verdict either way.
          g = static_cast<std::uint16_t>(pgm_driver.read_byte(row) & m);
        }
        if (w == g) continue;
        // A soft fail does not end the pass: the location keeps its mismatch in the verify data,
        // and the challenge and remedial passes deal with it.
        if (abort_on_fail == 0) {
          ++soft_fails;
          continue;
        }
        pgm_driver_idle();
        pgm_message(PGM_E_LOCATION, c, static_cast<unsigned>(row), static_cast<unsigned>(w), static_cast<unsigned>(g));
        if (pgm_debug_mode) {
          if (!pgm_get_y_n_response(PGM_Q_GO_ON)) {
            ok = false;
            pgm_driver_idle();
            if (pgm_handler) pgm_handler_bin(4);
          } else {
            // The driver idled: the column and row are set again before the next location.
            pgm_driver.set_column_address(static_cast<int>(c));
          }
        } else {
          ok = false;
          pgm_driver_idle();
          if (pgm_handler) pgm_handler_bin(4);
          else pgm_message(PGM_S_PROGRAM_FAILED);
        }
      }
      done += col.bit_count;
      pgm_meter_share(meter_start, meter_end, done, total);
    }
    // Asked once a column, so a stop never interrupts the pulses of a location.
    if (!pgm_yield_check_for_abort()) {
      pgm_report_stop();
      ok = false;
    }
  }
  if (ok) {
    pgm_message(PGM_D_MOST_PULSES, highest);
    if (option) pgm_debug_message("Option Register Programming Pulses = %d", option_pulses);
    if (abort_on_fail == 0 && soft_fails != 0) pgm_message(PGM_D_SOFT_FAILS, soft_fails);
  }
  // Done after a failed pass as well: the driver goes idle, waits, and comes back with only Vcc
  // set.
  if ((flags & 0x0001) != 0) {
    pgm_driver_idle();
    pgm_long_delay();
    if (pgm_driver.program_setup != nullptr) pgm_driver.program_setup(0, 0, static_cast<int>(pgm_p(P_VCC)), 0, 0, 0);
  }
  return ok ? 1 : 0;
}

int pgm_program_adjust(unsigned max_pulses, unsigned* adjust_factor) {
  bool ok = true;
  unsigned bytes = 0, pulses = 0;
  // Ten locations are enough for the average, so the loops end there and leave the rest to the
  // counted pass.
  for (std::uint32_t c = 0; ok && bytes < 10 && c < pgm_max_column; ++c) {
    column_record& col = pgm_col[c];
    if (col.has_data()) {
      pgm_driver.set_column_address(static_cast<int>(c));
      std::uint16_t *prog = col.prog_data(), *verf = col.verify_data(), *mask = col.prog_mask();
      for (std::uint32_t r = 0; ok && bytes < 10 && r < col.row_count; ++r) {
        const std::uint16_t w = prog[r], m = mask[r];
        std::uint16_t& g = verf[r];
        if (m == 0 || w == g) continue;
        const int row = static_cast<int>(col.first_row + r);
        pgm_driver.set_row_address(row);
        unsigned n = 0;
        while (w != g && n < max_pulses) {
          // Read before every pulse, with no blind minimum, so that n is the number of pulses the
          // location really needed.
          g = static_cast<std::uint16_t>(pgm_driver.read_byte(row) & m);
          if (w != g) {
            pgm_driver.program_byte(w, 1);
            ++n;
            ++pulses;
          }
        }
        // A location whose first read already matches took no pulse and would pull the average
        // down, so it is not counted.
        if (n > 0) ++bytes;
      }
    }
    if (!pgm_yield_check_for_abort()) {
      pgm_report_stop();
      ok = false;
    }
  }
  pgm_debug_message("Bytes programmed = %u", bytes);
  pgm_debug_message("Total pulses = %u", pulses);
  *adjust_factor = bytes == 10 ? pulses : 0;
  return ok ? 1 : 0;
}
