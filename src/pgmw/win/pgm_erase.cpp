// Erasing a device before it is programmed: the bulk erase of electrically
// erasable and flash parts (the manufacturer's erase that keeps the MS row,
// the flash bulk program and erase, the standard erase), the ultraviolet
// erase on hardware with a lamp and its timed waits; the programming and
// examination of spare macrocells; and the shortcut that takes a device
// as blank without reading it.

#include <cstring>

#include "pgmw/win/pgm_ops.h"

namespace {

bool in(int t, int lo, int hi) { return t >= lo && t <= hi; }

// The bits of each MS-row word that must survive the erase; false for a
// part without an entry.
bool compare_mask(int type, std::uint16_t* mask) {
  // The mask widens with the type: 12 gives 0x000F, the low four bits, and 25 gives all sixteen. A
  // mask of 0 is still an entry and returns true, unlike an unlisted type.
  if (type == 10 || type == 113) *mask = 0x0003;
  else if (in(type, 11, 13) || in(type, 114, 116)) *mask = 0x000F;
  else if (in(type, 14, 16) || in(type, 117, 119)) *mask = 0x003F;
  else if (in(type, 17, 20) || in(type, 52, 55) || in(type, 120, 122)) *mask = 0x00FF;
  else if (in(type, 21, 23) || in(type, 56, 58) || in(type, 123, 125)) *mask = 0x03FF;
  else if (type == 24 || type == 59 || type == 126) *mask = 0x0FFF;
  else if (type == 25 || type == 26 || type == 60 || type == 61 || type == 127 || type == 128) *mask = 0xFFFF;
  else if (in(type, 62, 80) || in(type, 85, 87)) *mask = 0;
  else return false;
  return true;
}

// The column of the first silicon-ID block, or -1.
int ms_row_column() {
  const device_tree& t = *pgm_selected_tree;
  for (const pcfdata& d : t.data_blocks)
    if ((d.flags & 0x10) != 0) return d.col;
  return -1;
}

// Rebuilds ten characters from 80 words, with no terminating zero. In the sequential layout, bit j
// of character i is bit 0 of word 8*i+j. Otherwise even characters use words 0 to 39 and odd ones
// 40 to 79, most significant bit first, five words apart, and i/2 picks the bit column. Character
// 3, bit 2 is then bit 1 of word 40+5*5=65.
void decode_signature(const std::uint16_t* row, bool sequential, char out[10]) {
  for (int i = 0; i < 10; ++i) {
    unsigned c = 0;
    for (int j = 0; j < 8; ++j) {
      const unsigned bit = sequential ? row[8 * i + j] & 1u : (row[(i % 2 ? 40 : 0) + 5 * (7 - j)] >> (i / 2)) & 1u;
      c |= bit << j;
    }
    out[i] = static_cast<char>(c);
  }
}

// The driver is idled before the handler is told to bin the part, so no voltages are left for the
// handler to move the device under.
void failed_step() {
  pgm_driver_idle();
  if (pgm_handler) pgm_handler_bin(4);
}

// A bulk erase the driver reported as failed ends the step.
int erase_failed() {
  failed_step();
  pgm_message(pgm_hardware_box == 13 ? PGM_S_FLASH_ERASE_CABLE : PGM_S_FLASH_ERASE);
  return 0;
}

// Saves the MS row, identifies the device from it, erases, writes the row back and reads it again.
// The order matters: the erase takes the row with it, and from then until the rewrite the array
// saved is the copy the row is restored from.
int manufacturers_erase(int column, std::uint16_t compare, bool sequential) {
  std::uint16_t masks[80], saved[80] = {}, back[80] = {};
  std::fill(masks, masks + 80, compare);
  pgm_driver.set_column_address(column);
  pgm_driver.read_bytes_on_column(0, 80, masks, saved);
  char sig[10];
  decode_signature(saved, sequential, sig);
  // Six characters are compared with the maker's signature: characters 2 to 7 in the sequential
  // layout, 0 to 5 in the other.
  const char* six = sequential ? sig + 2 : sig;
  if (std::memcmp(six, pgm_maker_signature, 6) != 0) {
    pgm_driver_idle();
    if (pgm_debug_mode) {
      std::uint32_t id[256] = {};
      // Going through unsigned char keeps a character above 0x7F from being sign-extended, where
      // plain char is signed, into a huge 32-bit value.
      for (int k = 0; k < 10; ++k) id[k] = static_cast<unsigned char>(sig[k]);
      pgm_dump_silicon_id(id);
      return pgm_get_y_n_response(PGM_Q_ID_MISMATCH) ? 1 : 0;
    }
    if (pgm_handler) {
      pgm_handler_bin(4);
      pgm_message(PGM_E_NOT_RECOGNISED);
    } else {
      pgm_message(PGM_S_NOT_RECOGNISED);
    }
    return 0;
  }
  pgm_debug_message("Manufacturer's Bulk Erase...");
  if (!pgm_driver.bulk_erase(pgm_msr_epulse, 1, 0, nullptr)) return erase_failed();
  pgm_long_delay();
  pgm_debug_message("Reprogramming MS row...");
  pgm_driver.set_column_address(column);
  // A row the driver could not write counts as not restored.
  bool restored = pgm_driver.program_bytes_on_column(0, 80, masks, saved, 0, nullptr) != 0;
  pgm_driver.set_column_address(column);
  pgm_driver.read_bytes_on_column(0, 80, masks, back);
  // Bits outside the compare mask are ignored. One mismatch, or the refused write above, leaves
  // restored false for good.
  for (int k = 0; k < 80; ++k) restored = restored && (saved[k] & compare) == (back[k] & compare);
  if (restored) return 1;
  // In the debug modes the operator may accept a row that did not come back, and the step then
  // reports success. Otherwise a mismatch ends it as failed.
  if (pgm_debug_mode || pgm_user_debug) {
    pgm_message(PGM_E_MS_ROW);
    if (pgm_get_y_n_response(PGM_Q_GO_ON)) return 1;
    failed_step();
    return 0;
  }
  failed_step();
  pgm_message(pgm_handler ? PGM_E_MS_ROW : PGM_S_MS_ROW);
  return 0;
}

// Programs the columns that take part first and erases the device in bulk afterwards; the erase is
// skipped if a column fails or the user stops. Returns 1 when both stages succeed.
int flash_erase(unsigned meter_start, unsigned meter_end) {
  pgm_debug_message("FLASH Bulk Program...");
  if (meter_start < meter_end) pgm_update_meter(static_cast<int>(meter_start));
  const bool split = pgm_split_part();
  unsigned count = 0;
  for (std::uint32_t c = 0; c < pgm_max_column; ++c) count += pgm_col[c].has_data();
  // The count is the meter's total. On a split part it is halved, so 200 columns with data make a
  // total of 100.
  if (split) count >>= 1;
  if (count < 20 || count > 256) pgm_internal_error("pgmprog", "pgm_do_bulk_erase");
  int result = 1, most = 0;
  unsigned done = 0;
  const bool cable = pgm_hardware_box == 13;
  // Columns run from the highest down to 0. Testing c before the decrement lets the unsigned
  // counter end after column 0 without wrapping into another pass.
  for (std::uint32_t c = pgm_max_column; c-- > 0 && result;) {
    if (!pgm_column_takes_part(c)) continue;
    pgm_driver.set_column_address(pgm_column_address(c));
    int used = 0;
    result = pgm_driver.bulk_program(static_cast<int>(pgm_p(P_BULK_PROG_MAX_PULSES)), &used);
    ++done;
    // Keeps the worst column's pulse count, which is reported below even when the programming
    // failed.
    if (used > most) most = used;
    pgm_meter_share(meter_start, meter_end, done, count);
    if (!result) {
      pgm_driver_idle();
      pgm_message(cable ? PGM_S_FLASH_PROGRAM_CABLE : PGM_S_FLASH_PROGRAM);
    }
    // A stop idles the driver and clears result, which ends the loop and also skips the bulk
    // erase. The callers see the same 0 as for a failure.
    if (!pgm_yield_check_for_abort()) {
      pgm_driver_idle();
      result = 0;
    }
  }
  pgm_message(PGM_D_MOST_PULSES, static_cast<unsigned>(most));
  if (result) {
    pgm_debug_message("FLASH Bulk Erase...");
    int used = 0;
    result = pgm_driver.bulk_erase(static_cast<int>(pgm_p(P_BULK_ERASE_PULSE_LENGTH)), 0,
                                   static_cast<int>(pgm_p(P_BULK_ERASE_MAX_PULSES)), &used);
    if (!result) {
      pgm_driver_idle();
      pgm_message(cable ? PGM_S_FLASH_ERASE_CABLE : PGM_S_FLASH_ERASE);
    }
    pgm_debug_message("Pulses used = %d", used);
  }
  return result ? 1 : 0;
}

// The ultraviolet blank check; false when stopped.
bool uv_blank(int* blank) {
  // The zero column and vmarg2 mean no change of margin voltage, and the equal meter bounds keep
  // pgm_blank from setting the meter at its start.
  const int ran = pgm_blank(blank, 1, static_cast<int>(pgm_p(P_VCC_BLANK_CHECK)), static_cast<int>(pgm_p(P_VPD_BLANK_CHECK)),
                            static_cast<int>(pgm_p(P_VPG_BLANK_CHECK)), static_cast<int>(pgm_p(P_VMARG_BLANK_CHECK)), 0, 0,
                            0, 0);
  if (ran) pgm_debug_message(*blank ? "Device is erased..." : "Device is not yet erased...");
  return ran != 0;
}

// The lamp on or off; false when the driver refused.
bool lamp(int on) {
  // The driver takes the value by address, so it needs a variable of its own here.
  int value = on;
  return pgm_driver.setup(PGD_SETUP_UV_ERASE, 0, &value) != 0;
}

// One exposure and its pause; false when the lamp would not light.
bool expose(unsigned seconds) {
  pgm_driver_idle();
  pgm_debug_message("Applying %u-minute UV erase...", seconds / 60);
  if (!lamp(1)) return false;
  pgm_wait_seconds(seconds, 0, 100);
  // pgm_wait_seconds returns early on an abort, so the lamp is switched off on that path too. The
  // five-second pause is then left out, and the result is still true, because false is kept for a
  // lamp that would not light.
  lamp(0);
  if (!pgm_abort) pgm_wait_seconds(5, 0, 0);
  return true;
}

}  // namespace

// Sets the voltages for the technology and then picks one of three methods. Keeping the MS row
// comes first, even for technology 3, then the flash erase, then the standard erase. The meter
// bounds matter to the flash erase alone. Returns 1 on success and 0 on failure.
int pgm_do_bulk_erase(unsigned meter_start, unsigned meter_end) {
  const int type = pgm_part_type();
  const unsigned technology = pgm_technology(), flags = pgm_flags();
  // Type 10 keeps its MS row whatever its flags say, and it is also the type whose signature is
  // read in the sequential layout.
  const bool ms_row = type == 10 || (flags & 0x200) != 0;
  std::uint16_t compare = 0;
  // The compare mask only serves the methods that keep the MS row.
  if (ms_row && !compare_mask(type, &compare)) pgm_internal_error("pgmprog", "pgm_do_bulk_erase");
  if (technology == 1) pgm_set_voltages(0, pgm_msr_ppulse, pgm_msr_vcc, 0, pgm_msr_vpp, 0);
  else if (technology == 3)
    pgm_set_voltages(0, 0, static_cast<int>(pgm_p(P_PROG1_AIM + V_VCC)), 0, static_cast<int>(pgm_p(P_PROG1_AIM + V_VPD)), 0);
  if (ms_row) {
    const int column = ms_row_column();
    if (column < 0) {
      // Without a silicon-ID block there is no MS row to keep: the device is not one this part knows.
      pgm_driver_idle();
      if (pgm_handler) {
        pgm_handler_bin(4);
        pgm_message(PGM_E_NOT_RECOGNISED);
      } else {
        pgm_message(PGM_S_NOT_RECOGNISED);
      }
      return 0;
    }
    return manufacturers_erase(column, compare, type == 10);
  }
  if (technology == 3) return flash_erase(meter_start, meter_end);
  pgm_debug_message("Standard Bulk Erase...");
  if (!pgm_driver.bulk_erase(pgm_msr_epulse, 0, 0, nullptr)) return erase_failed();
  pgm_long_delay();
  return 1;
}

// Exposes the device a minute at a time until it reads blank, then once more for as long as all
// those minutes together. A device blank after three exposures has had 180 seconds and gets
// another 180. One that is blank at the start gets none.
void pgm_do_uv_erase() {
  unsigned total = 0;
  int blank = 0;
  bool refused = false;
  bool ran = uv_blank(&blank);
  while (ran && !blank && !pgm_abort) {
    pgm_update_box(0, 0);
    if (!expose(60)) {
      refused = true;
      break;
    }
    total += 60;
    ran = uv_blank(&blank);
  }
  // A lamp that refused to light or an abort cancels this last exposure.
  if (!refused && total > 0 && !pgm_abort) expose(total);
  if (pgm_abort) pgm_abort_message();
}

// Waits while still polling for an abort; returns 0 if aborted and 1 otherwise. Zero seconds skips
// the loop. Equal meter bounds leave the meter alone.
int pgm_wait_seconds(unsigned seconds, unsigned meter_start, unsigned meter_end) {
  pgm_timer_record timer;
  pgm_timer(1, &timer);
  if (meter_start < meter_end) pgm_update_meter(static_cast<int>(meter_start));
  unsigned shown = 0;
  const std::uint64_t start = pgm_clock_ms();
  unsigned elapsed = 0;
  std::uint64_t last = start;
  while (elapsed < seconds && !pgm_abort) {
    pgm_poll_pause(&last);
    if (pgm_yield_check_for_abort()) {
      pgm_timer(2, &timer);
      pgm_timer(3, &timer);
      // Elapsed time comes from the clock and not from counting passes, so slow passes do not add
      // up to a longer wait.
      elapsed = static_cast<unsigned>((pgm_clock_ms() - start) / 1000);
      if (meter_start < meter_end && seconds != 0) {
        // The product is formed in 64 bits so that a long wait cannot overflow it. The meter is
        // redrawn when the whole percentage rises: 30 of 60 seconds gives 50.
        const unsigned share = static_cast<unsigned>(std::uint64_t{elapsed} * 100 / seconds);
        if (share > shown) {
          shown = share;
          // A slow pass can carry elapsed beyond seconds, so it is clipped to keep the meter
          // within its end.
          pgm_meter_share(meter_start, meter_end, std::min(elapsed, seconds), seconds);
        }
      }
    }
  }
  return pgm_abort ? 0 : 1;
}

namespace {

bool spare_part() {
  const int t = pgm_part_type();
  return (t >= 14 && t <= 16) || t == 25 || t == 26;
}

std::uint16_t spare_mask(std::uint32_t column) {
  // The mask starts at 0, and both callers skip a column whose mask is still 0 after the driver
  // call.
  std::uint16_t mask = 0;
  pgm_driver.setup(PGD_SETUP_SPARE_MCELL, static_cast<std::intptr_t>(column), &mask);
  return mask;
}

}  // namespace

// Pulses the spare cells of each word until the masked bits read back set, then adds an overpulse.
// Parts without spares return 1 at once. Words that still fail are counted and reported but do not
// change the result; a stop by the user does, giving 0.
int pgm_program_spare_mcells(unsigned max_pulses, unsigned overpulse_mult) {
  if (!spare_part()) return 1;
  pgm_debug_message("Programming spare macrocells...");
  long programmed = 0, failed = 0;
  unsigned most = 0;
  int result = 1;
  for (std::uint32_t c = 0; c < 768 && c < pgm_max_column && result; ++c) {
    column_record& col = pgm_col[c];
    if (col.has_data()) {
      pgm_driver.set_column_address(static_cast<int>(c));
      const std::uint16_t mask = spare_mask(c);
      for (std::uint32_t k = 0; mask != 0 && k < col.row_count && result; ++k) {
        const int row = static_cast<int>(col.first_row + k);
        pgm_driver.set_row_address(row);
        unsigned pulses = 0;
        // Bit 0x8000 is the mark left by pgm_examine_spare_mcells. A marked word starts out equal
        // to the mask, so it gets no read and no pulse and is not counted as programmed.
        std::uint16_t value = (col.verify_data()[k] & 0x8000) != 0 ? mask : 0;
        // Each pass reads before it pulses, so a cell that is already set costs no pulse.
        while (value != mask && pulses < max_pulses) {
          value = static_cast<std::uint16_t>(pgm_driver.read_byte(row) & mask);
          if (value != mask) {
            ++pulses;
            pgm_driver.program_byte(mask, 1);
          }
        }
        if (pulses > 0) {
          // The overpulse scales with the pulses needed: 2 pulses and a multiplier of 3 give 6.
          // The read after it is needed because, at the pulse limit, value still dates from before
          // the last pulse.
          pgm_driver.program_byte(mask, static_cast<int>(pulses * overpulse_mult));
          value = static_cast<std::uint16_t>(pgm_driver.read_byte(row) & mask);
        }
        if (value != mask) ++failed;
        else if (pulses > 0) ++programmed;
        if (pulses > most) most = pulses;
      }
    }
    if (!pgm_yield_check_for_abort()) {
      pgm_report_stop();
      result = 0;
    }
  }
  if (result) {
    pgm_debug_message("Bytes programmed = %ld", programmed);
    pgm_message(PGM_D_MOST_PULSES, most);
    if (failed != 0) pgm_message(PGM_D_SOFT_FAILS, static_cast<unsigned>(failed));
  }
  return result;
}

// Records in bit 0x8000 of each verify word whether the spare cells read as set, leaving the other
// fifteen bits as they were. It must therefore follow whatever fills the verify data and precede
// pgm_program_spare_mcells, which reads the mark.
int pgm_examine_spare_mcells() {
  if (!spare_part()) return 1;
  pgm_debug_message("Examining spare macrocells...");
  int result = 1;
  for (std::uint32_t c = 0; c < 768 && c < pgm_max_column && result; ++c) {
    column_record& col = pgm_col[c];
    if (col.has_data()) {
      pgm_driver.set_column_address(static_cast<int>(c));
      const std::uint16_t mask = spare_mask(c);
      for (std::uint32_t k = 0; mask != 0 && k < col.row_count; ++k) {
        const int row = static_cast<int>(col.first_row + k);
        pgm_driver.set_row_address(row);
        std::uint16_t& v = col.verify_data()[k];
        if ((pgm_driver.read_byte(row) & mask) != 0) v = static_cast<std::uint16_t>(v | 0x8000);
        else v = static_cast<std::uint16_t>(v & 0x7FFF);
      }
    }
    if (!pgm_yield_check_for_abort()) {
      pgm_report_stop();
      result = 0;
    }
  }
  return result;
}

// Copies the program mask over the verify data, so that each word looks as if all its programmable
// bits had been read as ones. The device is not touched, and columns without data are passed over.
void pgm_init_verf_data_all_ones() {
  for (std::uint32_t c = 0; c < pgm_max_column; ++c) {
    column_record& col = pgm_col[c];
    if (col.has_data()) std::memcpy(col.verify_data(), col.prog_mask(), col.row_count * sizeof(std::uint16_t));
  }
}
