// Reading a device back: the column-by-column read every operation uses,
// the fail counter and lister, the two margin verifies, the Verify command
// and the Examine command, which makes the device's contents an untitled
// design; and the small services the device operations share (columns
// that take part, the meter share, the handler's bin, stops, counts).

#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "pgmw/win/pgm_ops.h"

// ---- Shared services -------------------------------------------------------------------------

bool pgm_column_takes_part(std::uint32_t c) {
  // A number at or past pgm_max_column is turned down before pgm_col is indexed, so callers may
  // pass any column number. A split part is handled one half at a time: half_index 0 takes columns
  // 0 to 54, any other value takes 128 and up, and columns 55 to 127 belong to neither half.
  if (c >= pgm_max_column || pgm_col == nullptr || !pgm_col[c].has_data()) return false;
  if (!pgm_split_part()) return true;
  return pgm_tree_info->half_index ? c >= 128 : c < 55;
}

// An operation on a split part covers one half, so half of data_bits is its full meter scale. With
// no tree selected the result is 0, which pgm_meter_share turns into 1 before it divides.
std::uint32_t pgm_progress_total() {
  const std::uint32_t total = pgm_selected_tree != nullptr ? pgm_selected_tree->data_bits : 0;
  return pgm_split_part() ? total >> 1 : total;
}

// An empty share (start at or past end) leaves the meter alone, so a caller can read without
// moving it. The product is taken in 64 bits to keep large bit counts from overflowing: in a share
// of 50 to 100, 300 bits done of 1200 give 50 + 300 * 50 / 1200 = 62.
void pgm_meter_share(unsigned start, unsigned end, std::uint64_t done, std::uint64_t total) {
  if (start >= end) return;
  if (total == 0) total = 1;
  pgm_update_meter(static_cast<int>(start + done * (end - start) / total));
}

void pgm_driver_idle() {
  if (pgm_driver.setup != nullptr) pgm_driver.setup(PGD_SETUP_RESET, 0, nullptr);
}

void pgm_handler_bin(int bin) {
  if (pgm_driver.setup != nullptr) pgm_driver.setup(PGD_SETUP_HANDLER_BIN, bin, nullptr);
}

// The driver is reset before either message, so the hardware does not wait on the display. A stop
// the user asked for has its own text; pgm_abort_message covers the rest.
void pgm_report_stop() {
  pgm_driver_idle();
  if (pgm_get_user_abort()) pgm_message(PGM_S_USER_STOP);
  else pgm_abort_message();
}

// Passes the percentage as a whole part and one decimal digit, cut off rather than rounded: 25 of
// 2000 gives 2500 / 2000 = 1 and 25000 / 2000 = 12, whose last digit is 2, so 1.2. The message
// must take the three numbers in this order.
void pgm_fail_numbers_message(msg_id id, unsigned fails, std::uint32_t total) {
  if (total == 0) total = 1;
  pgm_message(id, fails, static_cast<unsigned>(std::uint64_t{fails} * 100 / total),
              static_cast<unsigned>(std::uint64_t{fails} * 1000 / total % 10));
}

void pgm_set_box_shares(int examine, int program, int verify, int test) {
  const int shares[4] = {examine, program, verify, test};
  for (int k = 0; k < 4; ++k) pgm_box_info[k].meter_share = shares[k];
  for (int k = 0; k < 3; ++k) pgm_update_box(0, k);
  // The test box is redrawn only when functional test is on, though its share is stored either
  // way.
  if (pgm_funct_test) pgm_update_box(0, 3);
}

void pgm_count_device(bool passed) {
  // In multi-device mode the chain loop counts the whole chain once, so its single devices must
  // not count here. A stopped device is neither a pass nor a fail.
  if (pgm_abort || pgm_multi_device_mode) return;
  if (passed) ++pgm_pass_count;
  else ++pgm_fail_count;
  pgm_update_counter();
}

// Keeps a polling loop from spinning: if under 10 ms went by since *last it sleeps 10 ms,
// otherwise it goes straight on. *last is set after the sleep, so the next interval starts from
// there.
void pgm_poll_pause(std::uint64_t* last) {
  constexpr std::uint64_t kPollMs = 10;
  if (pgm_clock_ms() - *last < kPollMs) std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  *last = pgm_clock_ms();
}

// Polls until the handler answers with something other than 0. Without a setup entry it returns at
// once, and a stop ends the wait too, so the caller must look at pgm_abort before it touches a
// device.
void pgm_wait_for_handler() {
  std::uint64_t last = pgm_clock_ms();
  while (!pgm_abort && pgm_driver.setup != nullptr && pgm_driver.setup(PGD_SETUP_HANDLER_START, 0, nullptr) == 0) {
    pgm_yield_check_for_abort();
    pgm_poll_pause(&last);
  }
}

// False only when a newer file was due to be loaded and pgm_check_reload_pof returned 0. The due
// test comes before that call, so it rests on the record as it stood before any reload.
bool pgm_reload_if_changed() {
  const pgm_tree_info_rec& info = *pgm_tree_info;
  const bool due = info.file_loaded && pgm_file_date(info.file_name.c_str()) > info.file_date;
  const int result = pgm_check_reload_pof();
  return !due || result != 0;
}

// ---- Reads ---------------------------------------------------------------------------------------

namespace {

// The SBI-OFF bit of the part's column 151, index 3 (0 when it has none).
unsigned sbi_off_bit() {
  switch (pgm_part_type()) {
    case 120: case 121: case 122: return 0x0040;
    case 126: return 0x0100;
    case 127: case 128: return 0x1000;
    default: return 0;
  }
}

// The mask a fail count uses: the argument, or PROGRAMMER_VERF_EXCEP_BITS.
int exception_choice(int exception_bits) {
  // ON or OFF, in any letter case, overrides the caller's choice and is reported. A missing
  // setting or other text leaves the argument as it was.
  const char* text = ge_get_cfg("PROGRAMMER_VERF_EXCEP_BITS");
  if (text == nullptr) return exception_bits;
  if (strcasecmp(text, "ON") == 0) exception_bits = 1;
  else if (strcasecmp(text, "OFF") == 0) exception_bits = 0;
  else return exception_bits;
  pgm_message(PGM_M_SETTING, "PROGRAMMER_VERF_EXCEP_BITS", text);
  return exception_bits;
}

// Acts only on parts with flag 0x0001. The driver is reset and given a long delay first, and only
// then is plain VCC applied with the other program_setup arguments at 0.
void restore_plain_supply() {
  if ((pgm_flags() & 0x0001) == 0) return;
  pgm_driver_idle();
  pgm_long_delay();
  if (pgm_driver.program_setup != nullptr) pgm_driver.program_setup(0, 0, static_cast<int>(pgm_p(P_VCC)), 0, 0, 0);
}

// One margin verify pass.
int verify_pass(bool low) {
  // With technology 1 both passes keep the normal VCC and the measured pgm_msr_vpp, so only the
  // margin voltages differ between them. Other parts take all their voltages from the low or high
  // verify parameters. Each pass fills its own half of the meter, 0 to 50 or 50 to 100.
  const bool eeprom = pgm_technology() == 1;
  int vcc, vpd, vpg, vmarg, column, vmarg2;
  unsigned start = low ? 0 : 50, end = low ? 50 : 100;
  if (low) {
    pgm_message(PGM_D_LOW_VERIFY);
    vcc = static_cast<int>(eeprom ? pgm_p(P_VCC) : pgm_p(P_VCC_LOW_VERIFY));
    vpd = eeprom ? pgm_msr_vpp : static_cast<int>(pgm_p(P_VPD_LOW_VERIFY));
    vpg = eeprom ? 0 : static_cast<int>(pgm_p(P_VPG_LOW_VERIFY));
    vmarg = static_cast<int>(pgm_p(P_VMARG_LOW_VERIFY));
    column = pgm_get_vmrg2_col();
    vmarg2 = static_cast<int>(pgm_p(P_VMARG_LOW_VERIFY2));
  } else {
    vcc = static_cast<int>(eeprom ? pgm_p(P_VCC) : pgm_p(P_VCC_HIGH_VERIFY));
    vpd = eeprom ? pgm_msr_vpp : static_cast<int>(pgm_p(P_VPD_HIGH_VERIFY));
    vpg = eeprom ? 0 : static_cast<int>(pgm_p(P_VPG_HIGH_VERIFY));
    vmarg = static_cast<int>(pgm_p(P_VMARG_HIGH_VERIFY));
    column = eeprom ? pgm_get_vmrg2_col() : 0;
    // A second margin of 0 tells pgm_exam to keep one margin voltage for all columns.
    vmarg2 = eeprom ? static_cast<int>(pgm_p(P_VMARG_HIGH_VERIFY2)) : 0;
  }
  // A 0 here means the read was stopped and pgm_exam has already reported it, so no fail count is
  // made from partly read data.
  if (!pgm_exam(1, vcc, vpd, vpg, vmarg, column, vmarg2, start, end)) return 0;
  const int exception_bits = eeprom ? 1 : 0;
  const unsigned fails = static_cast<unsigned>(pgm_count_fails(exception_bits));
  if (fails == 0) return 1;
  // Reset the driver before any message, since the question below can wait on the user for a long
  // time.
  pgm_driver_idle();
  const std::uint32_t bits = pgm_selected_tree->data_bits;
  pgm_fail_numbers_message(PGM_E_FAILS, fails, bits);
  // A handler runs unattended, so it gets bin 4 and no question. A device that passes is sent to
  // bin 1 by pgm_verify_one_part.
  if (pgm_handler) {
    pgm_handler_bin(4);
  } else if (pgm_debug_mode) {
    const std::uint32_t t = bits != 0 ? bits : 1;
    if (pgm_get_y_n_response(PGM_Q_SHOW_FAILS, fails, static_cast<unsigned>(std::uint64_t{fails} * 100 / t),
                             static_cast<unsigned>(std::uint64_t{fails} * 1000 / t % 10)))
      pgm_display_fails(exception_bits);
  } else {
    pgm_message(PGM_S_VERIFY_FAILED);
  }
  return 0;
}

}  // namespace

// Returns true only when it changed the read data, so the caller reports the bit just when it was
// really 0. The size tests come first because index 3 of column 151 need not exist. For part type
// 120 a word of 0x0000 becomes 0x0040.
bool pgm_force_sbi_off_bit() {
  const unsigned bit = sbi_off_bit();
  if (bit == 0 || pgm_max_column <= 151 || !pgm_col[151].has_data() || pgm_col[151].row_count <= 3) return false;
  std::uint16_t& w = pgm_col[151].verify_data()[3];
  if ((w & bit) != 0) return false;
  w = static_cast<std::uint16_t>(w | bit);
  return true;
}

// Fills verify_data of each column that takes part, overwriting the previous read; comparing is
// left to the callers. Returns 1 when all columns were read and 0 after a stop, which it reports
// itself.
int pgm_exam(int margin, int vcc, int vpd, int vpg, int vmarg, int vmarg2_column, int vmarg2, unsigned meter_start,
             unsigned meter_end) {
  const std::uint32_t total = pgm_progress_total();
  pgm_set_voltages(margin, 0, vcc, vmarg, vpd, vpg);
  if (meter_start < meter_end) pgm_update_meter(static_cast<int>(meter_start));
  std::uint64_t done = 0;
  int result = 1;
  for (std::uint32_t c = 0; c < pgm_max_column; ++c) {
    // The second margin is switched on at its column and stays on for all later ones. The test
    // stands before the data check, so the switch happens even if that column has nothing to read.
    if (vmarg2 != 0 && static_cast<int>(c) == vmarg2_column) pgm_set_voltages(margin, 0, vcc, vmarg2, vpd, vpg);
    if (pgm_column_takes_part(c)) {
      column_record& col = pgm_col[c];
      pgm_driver.set_column_address(pgm_column_address(c));
      pgm_driver.read_bytes_on_column(static_cast<int>(col.first_row), static_cast<int>(col.row_count), col.prog_mask(),
                                      col.verify_data());
      done += col.bit_count;
      pgm_meter_share(meter_start, meter_end, done, total);
    }
    // Checked for each column, with data or not, so a stop takes effect after at most one column
    // read. Leaving by break still runs the supply restore below.
    if (!pgm_yield_check_for_abort()) {
      pgm_report_stop();
      result = 0;
      break;
    }
  }
  // Must come before anyone uses verify_data: a verify then compares the forced bit, and an
  // examine copies it into the design.
  if (pgm_force_sbi_off_bit())
    pgm_debug_message(pgm_last_command == PGM_CMD_EXAMINE ? "SBI-OFF data forced to 1" : "Ignoring SBI-OFF bit");
  restore_plain_supply();
  return result;
}

// Counts differing words, not bits: design 0x000F against device 0x0000 is one fail if the mask
// covers those bits. A nonzero exception_bits, unless the setting overrides it, compares under
// prog_mask instead of back_mask.
int pgm_count_fails(int exception_bits) {
  exception_bits = exception_choice(exception_bits);
  const bool eeprom = pgm_technology() == 1;
  int fails = 0;
  bool design_used = false, device_used = false;
  for (std::uint32_t c = 0; c < pgm_max_column; ++c) {
    if (!pgm_column_takes_part(c)) continue;
    column_record& col = pgm_col[c];
    const std::uint16_t* mask = exception_bits ? col.prog_mask() : col.back_mask();
    const std::uint16_t *prog = col.prog_data(), *verf = col.verify_data(), *back = col.back_mask();
    for (std::uint32_t k = 0; k < col.row_count; ++k) {
      if ((mask[k] & (verf[k] ^ prog[k])) != 0) ++fails;
      // Blank is judged under back_mask whichever mask is used for the fails. For technology 1
      // blank means all masked bits are 1, otherwise all are 0: with a back_mask of 0x00FF, 0x12FF
      // is blank in the first case and 0x1200 in the second. Once both flags are set the test is
      // skipped.
      if (!design_used || !device_used) {
        auto blank = [&](std::uint16_t w) { return eeprom ? (w & back[k]) == back[k] : (w & back[k]) == 0; };
        if (!blank(prog[k])) design_used = true;
        if (!blank(verf[k])) device_used = true;
      }
    }
  }
  // If design and device are both blank they agree under back_mask, so the fails can only lie in
  // bits that prog_mask adds. Those are ignored for a blank pair.
  if (fails != 0 && !design_used && !device_used) return 0;
  return fails;
}

void pgm_display_fails(int exception_bits) {
  // Makes the same choice of mask as pgm_count_fails, so the list agrees with the count just
  // shown.
  exception_bits = exception_choice(exception_bits);
  // f stays null when the log is off or cannot be opened, and the fails then go to messages
  // instead.
  std::FILE* f = nullptr;
  if (pgm_cfg_on("PROGRAMMER_VERIFY_ERROR_LOG")) {
    char path[PGM_TEXT_SIZE] = "";
    ge_get_src_path(path, "PGMVERF", "ERR");
    f = std::fopen(path, "w");
    pgm_debug_message(f != nullptr ? "Writing verify error file: PGMVERF.ERR" : "Can't open verify error file: PGMVERF.ERR");
  }
  for (std::uint32_t c = 0; c < pgm_max_column; ++c) {
    if (!pgm_column_takes_part(c)) continue;
    column_record& col = pgm_col[c];
    const std::uint16_t* mask = exception_bits ? col.prog_mask() : col.back_mask();
    for (std::uint32_t k = 0; k < col.row_count; ++k) {
      const unsigned design = col.prog_data()[k] & mask[k], device = col.verify_data()[k] & mask[k];
      if (design == device) continue;
      const unsigned row = col.first_row + k;
      if (f != nullptr) std::fprintf(f, "Address: 0x%04X:0x%04X Design: 0x%04X Device: 0x%04X\n", c, row, design, device);
      else pgm_message(PGM_D_FAIL_WORD, c, row, design, device);
    }
  }
  if (f != nullptr) std::fclose(f);
}

int pgm_verify_low() { return verify_pass(true); }
int pgm_verify_high() { return verify_pass(false); }

int pgm_verify_one_part() {
  pgm_tree_info_rec& info = *pgm_tree_info;
  if (pgm_logfile_on) pgm_log_printf(PGM_M_LOG_VERIFY, info.file_name.c_str(), info.part_name);
  pgm_abort = 0;
  pgm_set_box_shares(0, 0, 100, 0);
  // Without the hardware nothing has been turned on or changed, so this return needs no release
  // and counts no device.
  if (!pgm_request_hardware(1)) return 0;
  pgm_update_box(1, 2);
  bool passed = false;
  if (pgm_do_backwards_check() && pgm_check_silicon_id()) {
    // Paired with pgm_restore_turbo below, which runs whether the verifies pass or fail. The
    // spindle bit is put back only if the force call reported a change.
    pgm_detect_turbo();
    const bool spindle = pgm_part_type() == 49 && (pgm_flags() & 0x2000) != 0;
    const bool forced = spindle && pgm_force_spindle_a_no_error_bit();
    // The high margin pass is not run once the low one has failed or been stopped.
    if (pgm_verify_low() && pgm_verify_high()) {
      pgm_driver_idle();
      pgm_update_box(2, 2);
      if (pgm_handler) pgm_handler_bin(1);
      passed = true;
    }
    pgm_restore_turbo();
    if (forced) pgm_restore_spindle_a_no_error_bit();
  }
  pgm_release_hardware();
  const bool result = passed && pgm_check_slate_gia_mux_bits(0, static_cast<int>(info.current_tree)) != 0;
  pgm_count_device(result);
  if (pgm_handler) pgm_update_handler_info();
  // On a chain the success message is left to the chain loop, which gives one for all devices.
  if (result && !pgm_multi_device_mode) {
    if (pgm_handler) pgm_message(PGM_M_VERIFIED);
    else pgm_success_message(PGM_S_VERIFIED);
  }
  return result ? 1 : 0;
}

namespace {

// The handler's loop or one device, for Verify and Blank-Check.
void serve_devices(int (*one_part)()) {
  if (pgm_handler) {
    pgm_pass_count = pgm_fail_count = 0;
    pgm_update_handler_info();
    // One round per device. The flag is cleared on entry to each round, so only a stop raised
    // during the wait or the device's own step ends the loop; a failed device does not.
    do {
      pgm_abort = 0;
      pgm_wait_for_handler();
      if (pgm_abort) pgm_abort_message();
      else one_part();
    } while (!pgm_abort);
  } else {
    pgm_abort = 0;
    one_part();
  }
}

}  // namespace

// All ways through reach pgm_end_background_task, so the begin call stays matched. needs_file
// picks what must be loaded: the design file for commands that compare with it, or just the part's
// pcf data.
void pgm_run_device_command(int (*one_part)(), bool reload, bool needs_file, const char* function) {
  const bool report = pgm_handler && pgm_cfg_on("PGM_REPORT_PRINTOUT");
  if (report) pgm_get_report_info();
  pgm_begin_background_task();
  bool go = true;
  if (reload && !pgm_reload_if_changed()) go = false;
  if (go) {
    const pgm_tree_info_rec& info = *pgm_tree_info;
    if (needs_file ? !info.file_loaded : !info.pcf_loaded) {
      pgm_message(PGM_I_INTERNAL, "pgmverf", function);
      go = false;
    }
  }
  if (go) serve_devices(one_part);
  pgm_end_background_task();
  if (report) pgm_print_report(0);
}

void pgm_verify() { pgm_run_device_command(pgm_verify_one_part, true, true, "pgm_verify"); }

void pgm_copy_buffer(int tree) {
  pgm_tree_info_rec& info = *pgm_tree_info;
  // An index outside the trees is ignored. Both buffers of a column hold row_count 16-bit words,
  // so 16 rows copy 32 bytes.
  if (tree < 0 || static_cast<std::size_t>(tree) >= info.trees.size()) return;
  for (column_record& c : info.trees[static_cast<std::size_t>(tree)].columns)
    if (c.has_data()) std::memcpy(c.prog_data(), c.verify_data(), c.row_count * sizeof(std::uint16_t));
}

void pgm_examine() {
  pgm_begin_background_task();
  pgm_tree_info_rec& info = *pgm_tree_info;
  // Only the part data is needed here, since the design comes from the device.
  if (!info.pcf_loaded) {
    pgm_message(PGM_I_INTERNAL, "pgmverf", "pgm_examine");
    pgm_end_background_task();
    return;
  }
  if (pgm_logfile_on) pgm_log_printf(PGM_M_LOG_EXAMINE, info.part_name);
  pgm_abort = 0;
  pgm_set_box_shares(100, 0, 0, 0);
  if (!pgm_request_hardware(1)) {
    pgm_end_background_task();
    return;
  }
  pgm_update_box(1, 0);
  bool read = false, passed = false;
  if (pgm_do_backwards_check() && pgm_check_silicon_id()) {
    // Reads once, with no second margin, over the whole meter range.
    read = pgm_exam(1, static_cast<int>(pgm_p(P_VCC_EXAMINE)), static_cast<int>(pgm_p(P_VPD_EXAMINE)),
                    static_cast<int>(pgm_p(P_VPG_EXAMINE)), static_cast<int>(pgm_p(P_VMARG_EXAMINE)), 0, 0, 0, 100) != 0;
    pgm_driver_idle();
  }
  if (read) {
    pgm_update_box(2, 0);
    if (pgm_handler) pgm_handler_bin(1);
    const int tree = static_cast<int>(info.current_tree);
    const int type = pgm_part_type();
    // Part types 62 to 80 are checked for repeats, all others for their mux bits. The design in
    // memory is replaced only if the check succeeds, so a failed examine leaves prog_data as it
    // was.
    const bool good = type >= 62 && type <= 80 ? pgm_check_basalt_repeats(0, tree) != 0
                                               : pgm_check_slate_gia_mux_bits(0, tree) != 0;
    if (good) {
      // The copy comes first because the tree update and the checksum have to work on the new
      // data.
      pgm_copy_buffer(tree);
      pgm_update_tree(tree);
      info.file_loaded = 1;
      // The examined data is programmed unsecured: the box says so, so that
      // a Program of it does not run under a box still showing secured.
      pgm_security_bit = 0;
      if (pgm_security_checkbox != nullptr) SendMessage(pgm_security_checkbox, BM_SETCHECK, 0, 0);
      pgm_scf_loaded = 0;
      info.file_name = ge_generate_untitled_name();
      info.file_date = 0;
      pgm_update_filename();
      pgm_compute_checksum();
      pgm_update_checksum();
      if (pgm_debug_mode && pgm_cfg_on("PROGRAMMER_DUMP_TREE")) {
        pgm_message(PGM_M_SETTING, "PROGRAMMER_DUMP_TREE", ge_get_cfg("PROGRAMMER_DUMP_TREE"));
        pgm_dump_tree();
      }
      passed = true;
    }
  }
  pgm_release_hardware();
  pgm_count_device(passed);
  if (pgm_handler) pgm_update_handler_info();
  if (passed && !pgm_handler) pgm_success_message(PGM_S_EXAMINED);
  pgm_end_background_task();
}

int pgm_is_security_on() {
  // A setting of 2 on a chain defers to each device's own security_bit; otherwise the common
  // setting applies.
  if (pgm_multi_device_mode && pgm_security_bit == 2) return pgm_tree_info->security_bit;
  return pgm_security_bit;
}

void pgm_refresh_display(int final_state) {
  // While a chain is being worked on, a 2 is shown as the current device's own setting. In the
  // final state it goes to the checkbox unchanged, where Windows takes 2 as the indeterminate
  // check mark.
  int shown = pgm_security_bit;
  if (shown == 2 && !final_state) shown = pgm_tree_info->security_bit ? 1 : 0;
  if (pgm_security_checkbox != nullptr) SendMessage(pgm_security_checkbox, BM_SETCHECK, static_cast<WPARAM>(shown), 0);
  pgm_update_filename();
  pgm_update_part_name();
  pgm_update_silicon_id();
  pgm_update_checksum();
}
