// Whether a device is blank: the read that stops at the first column with
// a word that is not, the blank check of one device (with the offer to
// bulk-erase an electrically erasable or flash device and check again) and
// the Blank-Check command.

#include "pgmw/win/pgm_ops.h"

namespace {

bool in(int t, int lo, int hi) { return t >= lo && t <= hi; }

// Columns 102 and 103 the Blank-Check command leaves out of this part and tree.
bool skips_columns() {
  // The exception depends on the command in progress, so a blank read made under another command
  // covers both columns. Type 12 skips them in tree 1 alone, type 113 in whichever tree is
  // current.
  if (pgm_last_command != PGM_CMD_BLANK_CHECK) return false;
  const int t = pgm_part_type();
  const std::uint32_t tree = pgm_tree_info->current_tree;
  return (in(t, 10, 13) && tree == 1) || (in(t, 14, 26) && tree == 2) || (in(t, 52, 61) && tree == 1) ||
         in(t, 113, 128);
}

}  // namespace

// The return value tells whether the read ran without being stopped, and *blank holds the verdict.
// A stop can leave *blank at 1, so callers must look at the return value first.
int pgm_blank(int* blank, int margin, int vcc, int vpd, int vpg, int vmarg, int vmarg2_column, int vmarg2,
              unsigned meter_start, unsigned meter_end) {
  const std::uint32_t total = pgm_progress_total();
  *blank = 1;
  pgm_set_voltages(margin, 0, vcc, vmarg, vpd, vpg);
  if (meter_start < meter_end) pgm_update_meter(static_cast<int>(meter_start));
  // On these parts a blank word has all the bits of its back mask set, on the others it is zero.
  // With a mask of 0x00FF, blank is 0x00FF in the first case and 0x0000 in the second.
  const bool high = (pgm_flags() & 0x0080) != 0 || pgm_technology() == 1;
  const bool skip = skips_columns();
  bool forced = false;
  int result = 1;
  std::uint64_t done = 0;
  for (std::uint32_t c = 0; c < pgm_max_column && *blank; ++c) {
    // The second margin voltage applies from this column to the end. The switch comes before the
    // test for taking part, so it happens even if the column itself is left out. A vmarg2 of 0
    // turns it off.
    if (vmarg2 != 0 && static_cast<int>(c) == vmarg2_column) pgm_set_voltages(margin, 0, vcc, vmarg2, vpd, vpg);
    bool takes_part = pgm_column_takes_part(c);
    if (takes_part && skip && (c == 102 || c == 103)) {
      takes_part = false;
      // The bits of a skipped column still count as done, because the meter is scaled to the total
      // of pgm_progress_total.
      done += pgm_col[c].bit_count;
    }
    if (takes_part) {
      column_record& col = pgm_col[c];
      pgm_driver.set_column_address(pgm_column_address(c));
      pgm_driver.read_bytes_on_column(static_cast<int>(col.first_row), static_cast<int>(col.row_count), col.back_mask(),
                                      col.verify_data());
      done += col.bit_count;
      pgm_meter_share(meter_start, meter_end, done, total);
      // This must run between the read and the comparison. The call stands left of || so that it
      // is made for each column read, even after forced has become true.
      forced = pgm_force_sbi_off_bit() || forced;
      const std::uint16_t *verf = col.verify_data(), *back = col.back_mask();
      std::uint32_t failing_row = 0;
      for (std::uint32_t k = 0; k < col.row_count; ++k) {
        const bool is_blank = high ? verf[k] == back[k] : verf[k] == 0;
        // Testing *blank as well keeps the first failing row for the message; later bad words in
        // the column do not replace it.
        if (!is_blank && *blank) {
          failing_row = col.first_row + k;
          *blank = 0;
        }
      }
      if (!*blank) pgm_debug_message("Blank-check failed at address %04X:%04X", c, failing_row);
    }
    if (!pgm_yield_check_for_abort()) {
      pgm_report_stop();
      result = 0;
      break;
    }
  }
  if (forced) pgm_debug_message("Ignoring SBI-OFF bit");
  // This also runs after a stop or a column that is not blank. program_setup is optional in the
  // driver, hence the null test.
  if ((pgm_flags() & 0x0001) != 0) {
    pgm_driver_idle();
    pgm_long_delay();
    if (pgm_driver.program_setup != nullptr) pgm_driver.program_setup(0, 0, static_cast<int>(pgm_p(P_VCC)), 0, 0, 0);
  }
  return result;
}

int pgm_blank_check_one_part() {
  const unsigned technology = pgm_technology();
  // For technology 3 the erase fills the meter from 0 to 50 and the second read from 50 to 100.
  // Otherwise the share is 0 and the second read uses the whole meter.
  const unsigned erase_share = technology == 3 ? 50 : 0;
  pgm_tree_info_rec& info = *pgm_tree_info;
  if (pgm_logfile_on) pgm_log_printf(PGM_M_LOG_BLANK, info.part_name);
  pgm_set_box_shares(100, 0, 0, 0);
  if (!pgm_request_hardware(1)) return 0;
  pgm_update_box(1, 0);
  int completed = 0, blank = 0;
  if (pgm_do_backwards_check() && pgm_check_silicon_id()) {
    pgm_detect_turbo();
    const bool eeprom = pgm_technology() == 1;
    const int vcc = static_cast<int>(eeprom ? pgm_p(P_VCC) : pgm_p(P_VCC_BLANK_CHECK));
    const int vpd = eeprom ? pgm_msr_vpp : static_cast<int>(pgm_p(P_VPD_BLANK_CHECK));
    const int vpg = eeprom ? 0 : static_cast<int>(pgm_p(P_VPG_BLANK_CHECK));
    const int vmarg = static_cast<int>(eeprom ? pgm_p(P_VMARG_HIGH_VERIFY) : pgm_p(P_VMARG_BLANK_CHECK));
    const int column = pgm_get_vmrg2_col();
    // For technology 1 this equals vmarg, so the switch inside pgm_blank changes nothing there.
    const int vmarg2 = static_cast<int>(eeprom ? pgm_p(P_VMARG_HIGH_VERIFY) : pgm_p(P_VMARG_BLANK_CHECK2));
    completed = pgm_blank(&blank, 1, vcc, vpd, vpg, vmarg, column, vmarg2, 0, 100);
    pgm_driver_idle();
    const unsigned tech = pgm_technology();
    if (completed && !blank && (tech == 1 || tech == 3) && (pgm_debug_mode || pgm_cfg_on("PROGRAMMER_BULK_ERASE"))) {
      completed = pgm_get_y_n_response(PGM_Q_BULK_ERASE) ? 1 : 0;
      if (completed) {
        // Cleared first so that a failed check or erase counts as not completed, which also
        // suppresses the not-blank notice below. Orientation and silicon ID are checked again
        // before anything is erased.
        completed = 0;
        if (pgm_do_backwards_check() && pgm_check_silicon_id() && pgm_do_bulk_erase(0, erase_share))
          completed = pgm_blank(&blank, 1, vcc, vpd, vpg, vmarg, column, vmarg2, erase_share, 100);
        pgm_driver_idle();
      } else {
        // Refused: the device stays as it is, with no not-blank notice.
        blank = -1;
      }
    }
    pgm_restore_turbo();
    if (completed && blank == 1) {
      pgm_update_box(2, 0);
      if (pgm_handler) pgm_handler_bin(1);
    } else if (pgm_handler) {
      pgm_handler_bin(3);
    }
  }
  pgm_release_hardware();
  const bool good = completed && blank == 1;
  // The device is counted as bad also when the orientation or ID check failed, since blank is then
  // still 0.
  pgm_count_device(good);
  if (pgm_handler) pgm_update_handler_info();
  if (good && !pgm_multi_device_mode) {
    if (pgm_handler) pgm_message(PGM_M_BLANK);
    else pgm_success_message(PGM_S_BLANK);
  }
  if (completed && blank == 0) {
    if (pgm_handler) pgm_message(PGM_E_NOT_BLANK);
    else pgm_success_message(PGM_S_NOT_BLANK);
  }
  return good ? 1 : 0;
}

void pgm_blank_check() { pgm_run_device_command(pgm_blank_check_one_part, false, false, "pgm_blank_check"); }
