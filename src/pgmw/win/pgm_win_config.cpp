// The Configure command: an SRAM-configured part takes the bitstream of its
// SRAM object file through the driver in blocks of 2048 bits; a flash
// Lattixlogic part takes the column data of its device tree, column by
// column.  Nothing is read back.

#include <algorithm>
#include <cstring>

#include "pgmw/win/pgm_win_devops.h"

namespace {

// Sends configuration data to a device and reports the outcome. pgm_download_sram_data reloads a
// changed file first, then calls pgm_download_one_part, which claims the hardware and picks the
// route by fuse_mapped: pgm_configure_lattixlogic for column data, or its own loop over blocks of
// the SRAM image. Both routes advance the shared meter, and a result of 0 at one step keeps the
// later loading steps from running. The block loop also polls for a stop request, and pgm_abort
// then suppresses the counters and the closing messages.
constexpr std::uint32_t kBlockBits = 2048;
// Holds exactly one full block, 2048 / 8 = 256 bytes. The literal 256 in pgm_download_one_part
// depends on the same size, so they must change together.
constexpr std::size_t kBufferBytes = 256;

}  // namespace

// Returns 0 at once when the silicon ID check fails. The meter moves only if meter_start is below
// meter_end; equal values run the configuration without touching it.
int pgm_configure_lattixlogic(unsigned meter_start, unsigned meter_end) {
  int result = 1;
  const bool meter = meter_start < meter_end;
  std::uint32_t denominator = 0;
  if (meter) {
    pgm_update_meter(static_cast<int>(meter_start));
    denominator = pgm_selected_tree != nullptr ? pgm_selected_tree->data_bits : 0;
  }
  const bool split = pgm_multi_device_mode && pgm_tree_info->part_type == 87;
  // Only half of the tree's columns are sent to a split part, so the full meter range must be
  // reached at half the bits.
  if (split) denominator /= 2;
  result = pgm_check_silicon_id();
  if (!result) return 0;
  std::uint32_t sum = 0;
  unsigned last = meter_start;
  for (std::uint32_t col = 0; result && col < pgm_max_column; ++col) {
    column_record& c = pgm_col[col];
    if (!c.has_data()) continue;
    // Half 1 takes the columns from 128 up, the other half columns 0 to 54. The mask below turns
    // column 128 into address 0 and 130 into 2.
    if (split && (pgm_tree_info->half_index == 1 ? col < 128 : col >= 55)) continue;
    pgm_driver.set_column_address(static_cast<int>(split ? (col & 0x7F) : col));
    result = pgm_driver.configure_sram(PGD_LATTIXLOGIC_ICR, c.row_count, c.prog_data());
    if (meter && denominator != 0) {
      sum += c.bit_count;
      // The 64-bit product avoids overflow. With a range of 0 to 100, 500 of 2000 bits give 25.
      const unsigned value = meter_start + static_cast<unsigned>(std::uint64_t{sum} * (meter_end - meter_start) / denominator);
      if (value > last) {
        pgm_update_meter(static_cast<int>(value));
        last = value;
      }
    }
  }
  if (!result) {
    pgm_driver.setup(PGD_SETUP_RESET, 0, nullptr);
    if (pgm_handler) pgm_driver.setup(PGD_SETUP_HANDLER_BIN, 4, nullptr);
    else pgm_message(PGM_S_CONFIG_FAILED);
  }
  return result;
}

int pgm_download_one_part() {
  pgm_tree_info_rec& info = *pgm_tree_info;
  const std::uint32_t total = info.sram_bits;
  // Box 1 owns the whole meter, so its percentage equals the meter value.
  const int shares[4] = {0, 100, 0, 0};
  for (int b = 0; b < 4; ++b) pgm_box_info[b].meter_share = shares[b];
  for (int b = 0; b < 3; ++b) pgm_update_box(0, b);
  if (pgm_funct_test) pgm_update_box(0, 3);
  pgm_update_meter(0);
  pgm_abort = 0;
  int result = 0;
  std::uint8_t buffer[kBufferBytes] = {};
  pgm_timer_record timer;
  if (pgm_request_hardware(0)) {
    pgm_timer(1, &timer);
    pgm_update_box(1, 1);
    if (info.fuse_mapped) {
      result = pgm_configure_lattixlogic(0, 100);
      pgm_driver.setup(PGD_SETUP_RESET, 0, nullptr);
    } else if (pgm_driver.configure_sram(PGD_DOWNLOAD_CABLE_INIT, total, buffer)) {
      pgm_update_box(1, 1);
      result = 1;
      std::uint32_t sent = 0, index = 0;
      const std::uint8_t* data = info.sram_data.data();
      const std::size_t bytes = info.sram_data.size();
      // Clears the buffer before copying, so bits beyond the image go out as zeros. For a 300-byte
      // image the second block copies 44 bytes and leaves 212 zero.
      auto fill = [&](std::size_t from, std::size_t count) {
        std::memset(buffer, 0, sizeof buffer);
        if (from < bytes) std::memcpy(buffer, data + from, std::min(count, bytes - from));
      };
      // The strict comparison leaves the last 1 to 2048 bits to the step after the loop. A total
      // of 5000 sends two full blocks here and 904 bits, or 113 bytes, afterwards.
      while (result && total - sent > kBlockBits) {
        fill(std::size_t{256} * index, 256);
        result = pgm_driver.configure_sram(PGD_DOWNLOAD_CABLE_LOAD, kBlockBits, buffer);
        ++index;
        sent += kBlockBits;
        pgm_update_meter(static_cast<int>(std::uint64_t{sent} * 100 / total));
        if (!pgm_yield_check_for_abort()) {
          pgm_driver.setup(PGD_SETUP_RESET, 0, nullptr);
          pgm_abort_message();
          result = 0;
        }
      }
      if (result) {
        fill(std::size_t{256} * index, (total - sent + 7) / 8);
        result = pgm_driver.configure_sram(PGD_DOWNLOAD_CABLE_LOAD, total - sent, buffer);
      }
      if (result) {
        result = pgm_driver.configure_sram(PGD_DOWNLOAD_CABLE_END, 0, buffer);
        pgm_update_meter(100);
        pgm_update_box(2, 1);
      }
    }
    pgm_release_hardware();
    pgm_timer(2, &timer);
    pgm_timer(3, &timer);
  }
  // A stopped run counts neither as pass nor as fail.
  if (!pgm_abort && !pgm_multi_device_mode) {
    (result == 1 ? pgm_pass_count : pgm_fail_count)++;
    pgm_update_counter();
  }
  if (!pgm_abort) {
    if (result) {
      pgm_debug_message("Configuration time = %02u:%02u:%02u", unsigned(timer.hours), unsigned(timer.minutes),
                        unsigned(timer.seconds));
      if (!pgm_multi_device_mode) pgm_success_message(PGM_S_CONFIGURED);
    } else if (!pgm_display_extended_error_info(buffer)) {
      pgm_message(PGM_S_CONFIG_FAILED);
    }
  }
  return result ? 1 : 0;
}

void pgm_download_sram_data() {
  pgm_begin_background_task();
  const bool was_loaded = pgm_tree_info->file_loaded != 0;
  if (pgm_tree_info->fuse_mapped) pgm_check_reload_pof();
  else pgm_check_reload_sof();
  // A changed file that no longer loads has given its file message: the
  // device is not configured with data that is gone.
  if (was_loaded && !pgm_tree_info->file_loaded) {
    // The background task has to be ended on each way out, also before the internal error.
    pgm_end_background_task();
    return;
  }
  if (!pgm_tree_info->file_loaded) {
    pgm_end_background_task();
    pgm_internal_error("pgmprog", "pgm_download_sram_data");
  }
  pgm_abort = 0;
  pgm_download_one_part();
  pgm_end_background_task();
}
