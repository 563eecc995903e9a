// The Program command: the settings of one run, the device handler's loop,
// and the one-device sequence (hardware request, orientation and
// silicon-ID checks, erase or blank check, programming passes, final
// verify, security bits, functional test) with the status boxes, the meter,
// the counts, the programming time and the success notice; and the
// orientation check, the blank check before programming and the
// programming of electrically erasable devices that it calls.

#include <strings.h>

#include <cstdio>

#include "genlib/ge_cfg.h"
#include "pgmw/win/pgm_ops.h"

// Both are set afresh from the configuration at each start of pgm_program, so a changed setting
// takes effect with the next command.
int pgm_uv_erase = 0, pgm_print_time = 0;
// Started and stopped by the one-device sequence and by the secure-only path of the blank check;
// pgm_report_programming_time reads its fields, so it must be called after the stop.
pgm_timer_record pgm_op_timer;
int pgm_outputs_compared = 0;

namespace {

constexpr int kDefaultTestVcc = 5000;

// Both ends are included.
bool in(int t, int lo, int hi) { return t >= lo && t <= hi; }

// The functional test's supply from TEST_VCC (millivolts).
int test_supply() {
  const char* text = ge_get_cfg("TEST_VCC");
  if (text == nullptr) return kDefaultTestVcc;
  unsigned value = 0;
  if (std::sscanf(text, "%u", &value) != 1) return kDefaultTestVcc;
  // Small numbers are taken as volts: 6 becomes 6000, while 4750 is already millivolts. Whatever
  // then lies outside 2000 to 8000, such as 9, falls back to the default.
  if (value >= 2 && value <= 8) value *= 1000;
  if (value < 2000 || value > 8000) return kDefaultTestVcc;
  if (static_cast<int>(value) != kDefaultTestVcc) {
    pgm_message(PGM_M_SETTING, "TEST_VCC", text);
    // The three digits are cut out of the millivolts: 4750 gives 4, 7 and 5, shown as 4.75v.
    pgm_debug_message("Testing Vcc = %u.%u%uv", value / 1000, value / 100 % 10, value / 10 % 10);
  }
  return static_cast<int>(value);
}

bool read_switch(const char* key) {
  const char* text = ge_get_cfg(key);
  // Only ON, in upper or lower case, switches the option on; a missing key or any other text
  // leaves it off.
  if (text == nullptr || strcasecmp(text, "ON") != 0) return false;
  return true;
}

void set_program_shares() {
  // Examine, program, verify and test, always adding up to 100. Programming takes over the share
  // of a skipped step: with a test and both checks skipped, the result is 0, 90, 0, 10.
  int shares[4] = {10, 80, 10, 0};
  if (pgm_testing()) {
    shares[1] = 70;
    shares[3] = 10;
  }
  if (pgm_skip_blank_check) {
    shares[0] = 0;
    shares[1] += 10;
  }
  if (pgm_skip_final_verify) {
    shares[1] += 10;
    shares[2] = 0;
  }
  pgm_set_box_shares(shares[0], shares[1], shares[2], shares[3]);
}

}  // namespace

void pgm_report_programming_time() {
  const pgm_timer_record& t = pgm_op_timer;
  pgm_debug_message("Programming time = %02u:%02u:%02u", static_cast<unsigned>(t.hours), static_cast<unsigned>(t.minutes),
                    static_cast<unsigned>(t.seconds));
  if (!pgm_print_time) return;
  // PRN is the system's printer device. When it cannot be opened the line is dropped, and the
  // result of the programming is not affected.
  std::FILE* prn = std::fopen("PRN", "w");
  if (prn == nullptr) return;
  std::fprintf(prn, "DEVICE %s - PATTERN %s - PROGRAMMING TIME %02u:%02u:%02u\n", pgm_tree_info->part_name,
               pgm_tree_info->file_name.c_str(), static_cast<unsigned>(t.hours), static_cast<unsigned>(t.minutes),
               static_cast<unsigned>(t.seconds));
  std::fclose(prn);
}

void pgm_program() {
  int test_vcc = kDefaultTestVcc;
  bool go_on = true, report = false, locked = false;
  // The report information is asked for once, before the handler's loop, and printed once after
  // it.
  if (pgm_handler && pgm_cfg_on("PGM_REPORT_PRINTOUT")) {
    pgm_get_report_info();
    report = true;
  }
  pgm_begin_background_task();
  if (!pgm_reload_if_changed()) go_on = false;
  if (go_on && pgm_testing()) pgm_check_reload_scf();
  if (go_on && pgm_testing()) test_vcc = test_supply();
  pgm_uv_erase = pgm_print_time = 0;
  if (read_switch("PROGRAMMER_UV_ERASE")) {
    pgm_uv_erase = 1;
    pgm_message(PGM_M_SETTING, "PROGRAMMER_UV_ERASE", ge_get_cfg("PROGRAMMER_UV_ERASE"));
  }
  if (read_switch("PROGRAMMER_PRINT_TIME")) pgm_print_time = 1;
  if (go_on && !pgm_tree_info->file_loaded) {
    pgm_message(PGM_I_INTERNAL, "pgmprog", "pgm_program");
    go_on = false;
  }
  if (go_on && pgm_testing()) {
    go_on = pgm_check_test_hardware() != 0;
    // locked remembers that the channel file was really taken, so the end of the run releases it
    // only in that case.
    if (go_on) go_on = locked = pgm_lock_channel_file() != 0;
  }
  if (go_on) {
    if (pgm_handler) {
      pgm_pass_count = pgm_fail_count = 0;
      pgm_update_handler_info();
      // The result of a single device is ignored on purpose of the loop: a failed device does not
      // end the run, only pgm_abort does. It is cleared before each wait, so that a stop left from
      // earlier does not count.
      do {
        pgm_abort = 0;
        pgm_wait_for_handler();
        if (pgm_abort) pgm_abort_message();
        else pgm_program_one_part(test_vcc);
      } while (!pgm_abort);
    } else {
      pgm_abort = 0;
      pgm_program_one_part(test_vcc);
    }
  }
  if (locked) pgm_unlock_channel_file();
  pgm_end_background_task();
  if (report) pgm_print_report(0);
}

int pgm_program_one_part(int test_vcc) {
  pgm_tree_info_rec& info = *pgm_tree_info;
  if (pgm_logfile_on) pgm_log_printf(PGM_M_LOG_PROGRAM, info.file_name.c_str(), info.part_name);
  set_program_shares();
  pgm_update_meter(0);
  // Nothing has been taken or changed yet, so this is the one early return. After it, every
  // outcome has to run through the steps at the end that restore the device state and release the
  // hardware.
  if (!pgm_request_hardware(1)) return 0;
  pgm_timer(1, &pgm_op_timer);
  pgm_update_box(1, pgm_skip_blank_check ? 1 : 0);
  bool r = pgm_do_backwards_check() != 0;
  if (r) r = pgm_check_silicon_id() != 0;
  const unsigned technology = pgm_technology();
  // Technology 3 gets a stretch of the meter for its erase: up to 5 when a blank check follows,
  // which then goes on from there to 10, and up to 30 when it is skipped.
  if (r && technology == 1) r = pgm_do_bulk_erase(0, 0) != 0;
  else if (r && technology == 3) r = pgm_do_bulk_erase(0, pgm_skip_blank_check ? 30 : 5) != 0;
  const int type = pgm_part_type();
  const bool lattix = in(type, 83, 87);
  const bool spindle = type == 49 && (pgm_flags() & 0x2000) != 0;
  bool forced = false;
  if (r) {
    pgm_detect_turbo();
    if (lattix) pgm_set_lattixlogic_security(pgm_is_security_on());
    if (spindle) forced = pgm_force_spindle_a_no_error_bit() != 0;
    if (pgm_uv_erase) {
      pgm_do_uv_erase();
      // The timer is started a second time, so the erase does not count in the reported
      // programming time.
      pgm_timer(1, &pgm_op_timer);
    }
  }
  if (r && !pgm_skip_blank_check) {
    r = pgm_do_blank_check() != 0;
    if (r) pgm_update_box(2, 0);
  }
  // The pulsed passes skip a location whose verify data match its program data, so without a blank
  // check the verify data have to be put in a known state first.
  if (r && pgm_skip_blank_check && pgm_technology() == 0 && (pgm_flags() & 0x0080) != 0) pgm_init_verf_data_all_ones();
  if (r) {
    pgm_update_box(1, 1);
    r = pgm_do_programming_passes() != 0;
    if (r && !pgm_skip_final_verify) pgm_update_box(2, 1);
  }
  if (r && !pgm_skip_final_verify) {
    pgm_update_box(1, 2);
    // The final verify reads the pattern back, so it has to come before the security bits are
    // programmed.
    r = pgm_prog_final_verify(0) != 0;
  }
  if (r) {
    r = pgm_security() != 0;
    // The last box shown is completed only after the security bits: Verify normally, Program when
    // the final verify is skipped.
    if (r) pgm_update_box(2, pgm_skip_final_verify ? 1 : 2);
  }
  pgm_driver_idle();
  if (r && pgm_testing()) {
    pgm_update_box(1, 3);
    if (pgm_driver.program_setup != nullptr) pgm_driver.program_setup(0, 0, test_vcc, 0, 0, 0);
    // Cleared for each device, so that a count from the previous one cannot hide a test that
    // compared nothing.
    pgm_outputs_compared = 0;
    r = pgm_do_test(90, 100) != 0;
    pgm_driver_idle();
    // A test without a single compared output proves nothing about the device, so it counts as a
    // failure whatever pgm_do_test returned.
    if (!pgm_outputs_compared) {
      r = false;
      if (pgm_handler) {
        pgm_handler_bin(3);
        pgm_message(PGM_W_NO_OUTPUTS);
      } else {
        pgm_message(PGM_S_NO_OUTPUTS);
      }
    }
    if (r) pgm_update_box(2, 3);
  }
  if (r) {
    pgm_timer(2, &pgm_op_timer);
    pgm_timer(3, &pgm_op_timer);
    if (pgm_handler) pgm_handler_bin(1);
  }
  // Whatever happened: the device state as it was, the hardware released.
  pgm_restore_turbo();
  if (lattix) pgm_set_lattixlogic_security(0);
  // Undone only when this run forced the bit; a bit that the design sets itself is left alone.
  if (forced) pgm_restore_spindle_a_no_error_bit();
  pgm_release_hardware();
  if (r) pgm_report_programming_time();
  pgm_count_device(r);
  if (pgm_handler) pgm_update_handler_info();
  // In a chain there is no notice for the single device.
  if (r && !pgm_multi_device_mode) {
    if (pgm_handler) pgm_message(PGM_M_PROGRAMMED);
    else pgm_success_message(PGM_S_PROGRAMMED);
  }
  return r ? 1 : 0;
}

int pgm_do_backwards_check() {
  bool ok = true;
  if (pgm_driver.setup != nullptr && pgm_driver.setup(PGD_SETUP_BACKWARDS, 0, nullptr) != 0) {
    ok = false;
    // In the debug modes the user may overrule the orientation check; otherwise a nonzero result
    // from the driver rejects the device.
    if (pgm_debug_mode || pgm_user_debug) ok = pgm_get_y_n_response(PGM_Q_BACKWARDS);
    if (!ok) {
      if (pgm_handler) {
        pgm_handler_bin(3);
        pgm_message(PGM_E_BACKWARDS);
      } else {
        pgm_message(PGM_S_BACKWARDS);
      }
    }
  }
  if (ok && pgm_continuity_test) ok = pgm_do_continuity_check() != 0;
  // A stop can come in during the checks above even though they passed, so it is looked at before
  // the device is worked on.
  if (ok && pgm_abort) {
    pgm_driver_idle();
    pgm_abort_message();
    return 0;
  }
  return ok ? 1 : 0;
}

int pgm_do_blank_check() {
  const int auto_test = pgm_auto_test;
  pgm_message(PGM_D_BLANK_CHECK);
  const bool eeprom = pgm_technology() == 1;
  const int vcc = static_cast<int>(eeprom ? pgm_p(P_VCC) : pgm_p(P_VCC_BLANK_CHECK));
  const int vpd = eeprom ? pgm_msr_vpp : static_cast<int>(pgm_p(P_VPD_BLANK_CHECK));
  const int vpg = eeprom ? 0 : static_cast<int>(pgm_p(P_VPG_BLANK_CHECK));
  const int vmarg = static_cast<int>(pgm_p(P_VMARG_BLANK_CHECK));
  // For technology 3 the bulk erase has already moved the meter, and starting at 0 would set it
  // back.
  const unsigned start = pgm_technology() == 3 ? static_cast<unsigned>(pgm_meter_value) : 0;
  int blank = 0;
  int r = pgm_blank(&blank, 1, vcc, vpd, vpg, vmarg, pgm_get_vmrg2_col(), static_cast<int>(pgm_p(P_VMARG_BLANK_CHECK2)),
                    start, 10);
  // Returns 0 when the read itself failed and nonzero when the device is blank; what follows is
  // for a device that was read and is not blank.
  if (!r || blank) return r;
  r = 0;
  pgm_driver_idle();
  if (pgm_debug_mode || pgm_user_debug) {
    // The driver went idle before the question and the device may have been changed meanwhile, so
    // orientation and silicon ID are checked again.
    if (pgm_get_y_n_response(PGM_Q_PROGRAM_ANYWAY) && pgm_do_backwards_check() && pgm_check_silicon_id()) {
      pgm_message(PGM_D_PROGRAM_ANYWAY);
      // This read refreshes the verify data with what the device holds, so that the passes pulse
      // only the locations that differ.
      r = pgm_exam(1, static_cast<int>(pgm_p(P_VCC_EXAMINE)), static_cast<int>(pgm_p(P_VPD_EXAMINE)),
                   static_cast<int>(pgm_p(P_VPG_EXAMINE)), static_cast<int>(pgm_p(P_VMARG_EXAMINE)), 0, 0, 0, 10);
    }
    return r;
  }
  const unsigned technology = pgm_technology();
  // Securing an already programmed device is offered only when the design asks for security,
  // nobody runs a handler, and the technology is not one that was erased just before.
  if (technology == 1 || technology == 3 || !pgm_is_security_on() || pgm_handler) {
    if (pgm_handler) {
      pgm_handler_bin(3);
      pgm_message(PGM_E_NOT_BLANK);
    } else {
      pgm_message(PGM_S_NOT_BLANK);
    }
    return 0;
  }
  if (!pgm_get_y_n_response(PGM_C_SECURE_ONLY)) return 0;
  // A device programmed with this design before: verify it and add the security bits.
  pgm_set_box_shares(0, 0, 100, 0);
  pgm_timer(1, &pgm_op_timer);
  // With the test switched off, pgm_testing is false and the final verify takes the meter to 100
  // instead of 90. The saved value is put back on every way out of this part.
  pgm_auto_test = 0;
  pgm_update_box(1, 2);
  bool secured = false;
  if (pgm_do_backwards_check() && pgm_check_silicon_id() && pgm_prog_final_verify(1)) secured = pgm_security() != 0;
  pgm_update_box(2, 2);
  pgm_driver_idle();
  pgm_auto_test = auto_test;
  pgm_timer(2, &pgm_op_timer);
  pgm_timer(3, &pgm_op_timer);
  if (secured) {
    pgm_report_programming_time();
    pgm_message(PGM_S_SECURED);
  }
  // Returns 0 even after securing, which keeps the caller from going on to the programming passes;
  // this is why time and notice are given here.
  return 0;
}

int pgm_program_eeprom() {
  unsigned p = pgm_testing() ? 70 : 80;
  unsigned v = p + 10;
  if (pgm_skip_final_verify) {
    p += 10;
    v += 10;
  }
  if (pgm_skip_challenge_verify) p = v;
  const unsigned s = static_cast<unsigned>(pgm_meter_value);
  const std::uint32_t total = pgm_selected_tree->data_bits;
  pgm_debug_message("Programming EEPROM device...");
  // The pulse length and voltages come from the pgm_msr_ values and not from the record's aim
  // steps.
  pgm_set_voltages(0, pgm_msr_ppulse, pgm_msr_vcc, 0, pgm_msr_vpp, 0);
  bool ok = true;
  std::uint64_t sum = 0;
  for (std::uint32_t c = 0; c < pgm_max_column && ok; ++c) {
    column_record& col = pgm_col[c];
    if (col.has_data()) {
      pgm_driver.set_column_address(static_cast<int>(c));
      // A column the driver could not write ends the routine: its verify would only repeat the failure.
      if (pgm_driver.program_bytes_on_column(static_cast<int>(col.first_row), static_cast<int>(col.row_count),
                                             col.prog_mask(), col.prog_data(), 0, nullptr) == 0) {
        ok = false;
        pgm_driver_idle();
        pgm_message(PGM_E_LOCATION, c, 0u, 0u, 0u);
        if (pgm_handler) pgm_handler_bin(4);
        else pgm_message(PGM_S_PROGRAM_FAILED);
        break;
      }
      sum += col.bit_count;
      // The share of bits written moves the meter from s to p: from 10 to 80, half the bits give
      // 45. The 64-bit sum keeps the product from overflowing, and a total of 0 is replaced by 1.
      if (s < p) pgm_update_meter(static_cast<int>(s + sum * (p - s) / (total != 0 ? total : 1)));
    }
    if (!pgm_yield_check_for_abort()) {
      pgm_report_stop();
      ok = false;
    }
  }
  if (ok && !pgm_skip_challenge_verify) {
    pgm_debug_message("Verifying...");
    // No pass uses the aim steps on these devices; their margin words for passes 1 and 2 serve
    // here as the two verify margins.
    ok = pgm_exam(1, static_cast<int>(pgm_p(P_VCC)), pgm_msr_vpp, 0, static_cast<int>(pgm_p(P_PROG1_AIM + V_VMARG)),
                  pgm_get_vmrg2_col(), static_cast<int>(pgm_p(P_PROG2_AIM + V_VMARG)),
                  static_cast<unsigned>(pgm_meter_value), v) != 0;
    if (ok) {
      const unsigned n = static_cast<unsigned>(pgm_count_fails(1));
      if (n != 0) {
        pgm_driver_idle();
        pgm_fail_numbers_message(PGM_E_FAILS, n, total);
        const std::uint32_t t = total != 0 ? total : 1;
        if (pgm_handler) {
          pgm_handler_bin(4);
        } else if (pgm_debug_mode) {
          // Count, whole percent and tenth: 25 fails in 2000 bits give 1 and 12 % 10 = 2, so 1.2
          // percent.
          if (pgm_get_y_n_response(PGM_Q_SHOW_FAILS, n, static_cast<unsigned>(std::uint64_t{n} * 100 / t),
                                   static_cast<unsigned>(std::uint64_t{n} * 1000 / t % 10)))
            pgm_display_fails(1);
        } else {
          pgm_message(PGM_S_VERIFY_FAILED);
        }
        ok = false;
      }
    }
  }
  return ok ? 1 : 0;
}
