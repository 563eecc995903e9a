// The cable driver's control entry and its table of hardware operations:
// initialisation, reset after every step, exclusive use, the part type
// that chooses the port mode and the family algorithms, the attribute
// record, the indicator, the JTAG chain operations, the hardware test (the
// cable fails it), and the download of a configuration bitstream in
// passive-serial mode.  Every entry point is a catch point of the
// driver's internal-error stop: the operation then fails.

#include <cstdio>
#include <cstring>

#include "mw/mw_system.h"
#include "pgdw/pgd_internal.h"
#include "pgmw/pgm.h"
#include "pgmw/pgm_comm.h"

int pgd_current_column = 0;
std::uint32_t pgd_pulse_us = 0;
int pgd_margin_level = 1;
int pgd_by_one_col_verf = 0;
int pgd_n_rows_in_device = 0;
int pgd_n_labs_in_device = 0;

namespace {

constexpr const char* kUnit = "pgdsdlc";
constexpr std::uint64_t kStallMs = 2000;
constexpr int kChunkBytes = 1024;

int pgd_expected_test_status = 0, pgd_test_status = 0;
bool calibrated = false;
bool progress_seen = false;
std::uint64_t last_progress_ms = 0;

template <class F>
int guarded(F f) {
  try {
    return f();
  } catch (const pgd_stop&) {
    return 0;
  }
}

void pgd_get_attributes(phm_hw_attributes* a) {
  a->description = pgd_description;
  a->address_list = pgd_address_table;
  const char* const* ports = pgd_port_table();
  a->port_list = ports;
  a->baud_list = pgd_baud_table;
  a->status = pgd_status;
  a->card_type = 0;
  a->unit_type = 13;
  a->adapter_type = 11;
  a->adapter_id = 0;
  a->address = 4095;
  a->port = pgd_port[0] != '\0' ? pgd_port : ports[0];
  a->baud_rate = pgd_baud != 0 ? pgd_baud : pgd_baud_table[0];
  a->flags = 0x28;
  a->reserved = 0;
  a->record_version = PHM_RECORD_VERSION;
  a->calibration = static_cast<std::int32_t>(pgd_one_ms);
}

void pgd_initialize(const char* port, const pgd_init_record* record) {
  pgd_status = 1;
  std::snprintf(pgd_port, sizeof pgd_port, "%s", port);
  pgd_baud = record->baud_rate != nullptr ? *record->baud_rate : 0;
  pgd_ini_read_buffer_size =
      record->read_buffer_size != nullptr ? static_cast<int>(*record->read_buffer_size) : 0;
  if (pgd_ini_read_buffer_size < 0 || pgd_ini_read_buffer_size > PGD_READ_BUFFER_SIZE)
    pgd_ini_read_buffer_size = PGD_READ_BUFFER_SIZE;
  if (pgd_ini_read_buffer_size != 0) pgd_com_read_buffer_size = pgd_ini_read_buffer_size;
  else pgd_com_read_buffer_size = (GetVersion() & 0x80000000u) != 0 ? 1 : PGD_READ_BUFFER_SIZE;
  sdlc_debug_message("SDLC will use %s at %u bps, %u byte read buffer", pgd_port, pgd_baud,
                     static_cast<unsigned>(pgd_com_read_buffer_size));
}

int pgd_reset() {
  pgd_current_column = 0;
  pgd_force_WriteComm();
  pgd_com_write_index = 0;
  pgd_margin_level = 2;
  pgd_n_chain_ir_bits = pgd_n_chain_bypass_bits = 0;
  if (pgd_is_jtag_type(pgd_part_type) && pgm_get_user_abort() == 0) pgd_jtag_reset_idle();
  return 1;
}

// Grants the cable when it is free and its port opens; why the port did
// not open goes into `error` (an extended error record) when one is given.
int pgd_request_hardware(std::intptr_t client, void* error) {
  if (pgd_status != 1 || pgd_client_handle != 0 || pgd_open_com_port(error) == 0) return 0;
  pgd_status = 2;
  pgd_client_handle = client;
  return 1;
}

int pgd_release_hardware(std::intptr_t client) {
  pgd_close_com_port();
  if (pgd_status != 2 || client != pgd_client_handle) return 0;
  pgd_status = 1;
  pgd_client_handle = 0;
  pgd_free_memory();
  return 1;
}

int pgd_led(int state) {
  const bool opened_here = pgd_com_open == 0;
  if (opened_here) pgd_open_com_port(nullptr);
  if (pgd_com_open != 0) {
    static constexpr std::uint8_t kNeutral[] = {0x74, 0x76}, kFail[] = {0x75}, kPass[] = {0x77};
    if (state == 1) pgm_WriteComm(kFail, 1);
    else if (state == 2) pgm_WriteComm(kPass, 1);
    else pgm_WriteComm(kNeutral, 2);
    if (opened_here) pgd_close_com_port();
  }
  return 1;
}

int pgd_shutdown() {
  if (pgd_link_count < 1) return 0;
  if (--pgd_link_count == 0 && pgd_com_open != 0) pgd_close_com_port();
  return 1;
}

int pgd_load(std::uint32_t size, void* data) {
  auto* bits = static_cast<std::uint8_t*>(data);
  int result = 1;
  std::uint32_t done = 0;
  std::uint8_t out[kChunkBytes];
  while (result == 1 && pgm_get_user_abort() == 0 && done < size) {
    int count = 0;
    const std::uint32_t used = sdlc_convert_to_serial_bitstream(bits + done / 8, size - done, out, kChunkBytes, &count);
    for (;;) {
      std::uint8_t status = 0;
      if (pgm_ReadComm(&status, 1) != 1) break;
      if ((status & 0xFA) == 0x38) {
        sdlc_debug_message("SDLC/pgd_configure_sram() - Configuration Error! (status = %02X)", status);
        result = 0;
        break;
      }
      if ((status & 0xFB) == 0x3A) {
        progress_seen = true;
        last_progress_ms = pgm_clock_ms();
      }
    }
    if (progress_seen && pgm_clock_ms() - last_progress_ms > kStallMs) {
      result = 0;
      pgd_mark_extended_error(data, 4);
    }
    if (const int e = pgm_ClearCommError(); e != 0) {
      sdlc_debug_message("SDLC/pgd_configure_sram(): pgm_ClearCommError() returned %08x", e);
      result = 0;
    }
    if (result == 1) {
      if (pgm_WriteComm(out, count) == 0) {
        pgm_set_user_abort(1);
        result = 0;
      }
      done += used;
      if (used == 0) break;  // nothing left that fills a chunk
    }
  }
  if (pgm_get_user_abort() != 0) {
    sdlc_debug_message("SDLC/pgd_configure_sram() - Transmission aborted");
    result = 0;
  }
  if (result == 1) {
    static constexpr std::uint8_t kStatus = 0x7E;
    pgm_WriteComm(&kStatus, 1);
  }
  return result;
}

int to_lattix(std::uint32_t size, void* data) {
  if (!pgd_is_lattixlogic(pgd_part_type)) pgd_internal_error(kUnit, "pgd_configure_sram");
  if (pgd_current_column == 55) return 1;
  return pgd_configure_lattixlogic(pgd_current_column, static_cast<int>(size), static_cast<const std::uint16_t*>(data));
}

// ---- The hardware operations --------------------------------------------------------------

int op_configure_sram(int mode, std::uint32_t size, void* data) {
  return guarded([&] { return pgd_configure_sram(mode, size, data); });
}
int op_program_byte(int, int) {
  return guarded([] {
    pgd_internal_error(kUnit, "pgd_program_byte");
    return 0;
  });
}
int op_program_bytes_on_column(int, int count, const std::uint16_t*, const std::uint16_t* values, int pulses,
                               int* used) {
  return guarded([&] {
    if (pgd_is_basalt(pgd_part_type)) {
      pgd_basalt_program_wl(values, count);
      return 1;
    }
    if (pgd_is_lattixlogic(pgd_part_type)) {
      if (pgd_current_column == 55) return 1;
      return pgd_program_lattixlogic(pgd_current_column, count, values, pulses, used);
    }
    if (pgd_is_slate(pgd_part_type)) {
      pgd_slate_program_wl(values, count);
      return 1;
    }
    pgd_internal_error(kUnit, "pgd_program_bytes_on_column");
  });
}
int op_program_setup(int, int pulse, int, int level, int, int) {
  pgd_pulse_us = pulse > 0 ? static_cast<std::uint32_t>(pulse) : 0;
  if (level < 1250) pgd_margin_level = 0;
  else pgd_margin_level = pgd_is_slate(pgd_part_type) && level < 2750 ? 1 : 2;
  return 1;
}
int op_read_byte(int) {
  return guarded([] {
    pgd_internal_error(kUnit, "pgd_read_byte");
    return 0;
  });
}
int op_read_bytes_on_column(int mode, int count, const std::uint16_t* masks, std::uint16_t* out) {
  return guarded([&] {
    if (pgd_is_basalt(pgd_part_type) || pgd_is_slate(pgd_part_type)) {
      if (mode != 0 || count < 0) pgd_internal_error(kUnit, "pgd_read_bytes_on_column");
      if (pgd_is_basalt(pgd_part_type)) pgd_basalt_read_wl(out, count);
      else pgd_slate_read_wl(out, count);
      for (int k = 0; k < count; ++k) out[k] = static_cast<std::uint16_t>(out[k] & masks[k]);
      return 1;
    }
    if (pgd_is_lattixlogic(pgd_part_type)) {
      if (pgd_current_column == 55) {
        for (int k = 0; k < count; ++k) out[k] = 0;
        return 1;
      }
      pgd_read_lattixlogic(pgd_current_column, count, masks, out);
      return 1;
    }
    pgd_internal_error(kUnit, "pgd_read_bytes_on_column");
  });
}
int op_read_chgrp(int) { return 0; }
int op_read_silicon_id(int selector, int index) {
  return guarded([&] {
    if (pgd_is_basalt(pgd_part_type)) return pgd_basalt_read_msrwl(selector, index);
    if (pgd_is_lattixlogic(pgd_part_type)) return pgd_read_jtag_id(index);
    if (pgd_is_slate(pgd_part_type)) return pgd_slate_read_msrwl(selector, index);
    pgd_internal_error(kUnit, "pgd_read_silicon_id");
  });
}
int op_bulk_erase(int param, int, int count, int* used) {
  return guarded([&] {
    if (pgd_is_slate(pgd_part_type)) {
      pgd_slate_bulk_erase(param);
      return 1;
    }
    if (pgd_is_basalt(pgd_part_type)) {
      pgd_basalt_bulk_erase(param);
      return 1;
    }
    if (pgd_is_lattixlogic(pgd_part_type)) return pgd_bulk_erase_lattixlogic(param, count, used);
    return 0;
  });
}
int op_bulk_program(int count, int* used) {
  return guarded([&] { return pgd_is_lattixlogic(pgd_part_type) ? pgd_bulk_program_lattixlogic(count, used) : 0; });
}
int op_set_chgrp(int, int) { return 0; }
int op_set_column_address(int column) {
  return guarded([&] {
    if (pgd_is_basalt(pgd_part_type)) pgd_basalt_select_wl(column);
    else if (pgd_is_slate(pgd_part_type)) pgd_slate_select_wl(column);
    else if (!pgd_is_lattixlogic(pgd_part_type)) pgd_internal_error(kUnit, "pgd_set_column_address");
    pgd_current_column = column;
    return 1;
  });
}
int op_set_row_address(int) {
  return guarded([] {
    pgd_internal_error(kUnit, "pgd_set_row_address");
    return 0;
  });
}

const phm_driver_ops kOperations = [] {
  phm_driver_ops ops;
  ops.configure_sram = op_configure_sram;
  ops.program_byte = op_program_byte;
  ops.program_bytes_on_column = op_program_bytes_on_column;
  ops.program_setup = op_program_setup;
  ops.read_byte = op_read_byte;
  ops.read_bytes_on_column = op_read_bytes_on_column;
  ops.read_chgrp = op_read_chgrp;
  ops.read_silicon_id = op_read_silicon_id;
  ops.bulk_erase = op_bulk_erase;
  ops.bulk_program = op_bulk_program;
  ops.set_chgrp_dr = op_set_chgrp;
  ops.set_chgrp_io = op_set_chgrp;
  ops.set_column_address = op_set_column_address;
  ops.set_row_address = op_set_row_address;
  ops.setup = pgd_setup;
  return ops;
}();

int setup_operation(int op, std::intptr_t arg, void* record) {
  switch (op) {
    case PGD_SETUP_INIT: {
      const auto* port = reinterpret_cast<const char*>(arg);
      if (pgd_status == 2 || port == nullptr || record == nullptr) return 0;
      if (!calibrated) {
        pgd_calibrate_delays();
        calibrated = true;
      }
      pgd_initialize(port, static_cast<const pgd_init_record*>(record));
      return 1;
    }
    case PGD_SETUP_CHECK:
      return sdlc_find_baud_rate(reinterpret_cast<const char*>(arg), static_cast<std::uint32_t*>(record));
    case PGD_SETUP_RESET: return pgd_reset();
    case PGD_SETUP_DIAGNOSTIC: return 1;
    case PGD_SETUP_SHUTDOWN: return pgd_shutdown();
    case PGD_SETUP_PART_TYPE: return pgd_set_part_type(static_cast<int>(arg));
    case PGD_SETUP_LED: return pgd_led(static_cast<int>(arg));
    case PGD_SETUP_REQUEST: return pgd_request_hardware(arg, record);
    case PGD_SETUP_RELEASE: return pgd_release_hardware(arg);
    case PGD_SETUP_GET_ATTRIBUTES:
      if (arg != PHM_ATTRIBUTES_SIZE || record == nullptr) return 0;
      pgd_get_attributes(static_cast<phm_hw_attributes*>(record));
      return 1;
    case PGD_SETUP_CONTINUITY: return 1;
    case PGD_SETUP_CHECK_ADAPTER: return 1;
    case PGD_SETUP_INCREMENT_LINK: ++pgd_link_count; return 1;
    case PGD_SETUP_BY_ONE_COL_VERF: pgd_by_one_col_verf = arg != 0 ? 1 : 0; return 0;
    case PGD_SETUP_JTAG_GET_CHAIN_INFO: {
      auto* info = static_cast<std::uint32_t*>(record);
      if (info == nullptr) return 0;
      return info[0] != 0 ? pgd_jtag_check_chain_info(info) : pgd_jtag_get_chain_info(info);
    }
    case PGD_SETUP_JTAG_GET_ID_CODES:
      return record != nullptr ? pgd_jtag_get_id_codes(static_cast<std::uint32_t*>(record)) : 0;
    case PGD_SETUP_JTAG_SET_PADDING:
      return record != nullptr ? pgd_jtag_set_padding(static_cast<const std::uint32_t*>(record)) : 0;
    case PGD_SETUP_JTAG_GET_BSR_COUNT:
      return record != nullptr ? pgd_jtag_get_bsr_count(static_cast<std::uint32_t*>(record)) : 0;
    default: return 0;  // walk-out, repeat button, orientation, handler, spare cells, lamp, ...
  }
}

}  // namespace

const phm_driver_ops& pgd_driver_operations() { return kOperations; }

bool phm_driver_ops::complete() const {
  return configure_sram && program_byte && program_bytes_on_column && program_setup && read_byte &&
         read_bytes_on_column && read_chgrp && read_silicon_id && bulk_erase && bulk_program && set_chgrp_dr &&
         set_chgrp_io && set_column_address && set_row_address && setup;
}

int pgd_setup(int op, std::intptr_t arg, void* record) {
  return guarded([&] { return setup_operation(op, arg, record); });
}

int pgd_test(int step, std::intptr_t value, std::intptr_t) {
  return guarded([&] {
    if (step == 1) {
      pgd_expected_test_status = 21;
      pgd_test_status = 0;
      return pgd_expected_test_status == pgd_test_status ? 1 : 0;
    }
    if (step >= 2 && step <= 9) return 0;
    if (step == 10) {
      if (auto* word = reinterpret_cast<int*>(value)) *word = pgd_test_status;
      return pgd_test_status == pgd_expected_test_status ? 1 : 0;
    }
    pgd_internal_error(kUnit, "pgd_test");
  });
}

int pgd_set_part_type(int type) {
  struct group {
    int low, high, rows, labs;
  };
  static constexpr group kGroups[] = {
      {62, 62, 4, 0},   {65, 66, 4, 0},   {70, 72, 5, 0},   {74, 76, 6, 0},   {78, 80, 7, 0},  {83, 87, 0, 0},
      {113, 113, 0, 2}, {114, 116, 0, 4}, {117, 119, 0, 6}, {120, 122, 0, 8}, {123, 125, 0, 10},
      {126, 126, 0, 12}, {127, 128, 0, 16}, {32, 45, 0, 0},  {88, 93, 0, 0},   {95, 106, 0, 0}, {108, 112, 0, 0}};
  for (const group& g : kGroups)
    if (type >= g.low && type <= g.high) {
      pgd_part_type = type;
      if (g.rows != 0) pgd_n_rows_in_device = g.rows;
      if (g.labs != 0) pgd_n_labs_in_device = g.labs;
      return 1;
    }
  pgd_part_type = 0;
  return 0;
}

int pgd_configure_sram(int mode, std::uint32_t size, void* data) {
  switch (mode) {
    case PGD_DOWNLOAD_CABLE_INIT: {
      pgd_sram_config_active = 1;
      const int r = pgd_open_com_port(data);
      if (r == 0) pgd_sram_config_active = 0;
      progress_seen = false;
      return r;
    }
    case PGD_DOWNLOAD_CABLE_LOAD: return data != nullptr ? pgd_load(size, data) : 0;
    case PGD_DOWNLOAD_CABLE_END: {
      const int r = pgd_close_com_port();
      pgd_sram_config_active = 0;
      return r;
    }
    case PGD_LATTIXLOGIC_ICR: return to_lattix(size, data);
    default: pgd_internal_error(kUnit, "pgd_configure_sram");
  }
}

std::uint32_t sdlc_convert_to_serial_bitstream(const std::uint8_t* data, std::uint32_t nbits, std::uint8_t* out,
                                               int capacity, int* out_count) {
  std::uint32_t acc = 0, pending = 0, remaining = nbits;
  int room = capacity, next = 0;
  auto take = [&] {
    const std::uint32_t n = remaining >= 8 ? 8 : remaining;
    acc |= (static_cast<std::uint32_t>(data[next++]) & ((1u << n) - 1)) << pending;
    pending += n;
    remaining -= n;
  };
  while (pending + remaining > 5 && room > 16) {
    if (pending < 6) take();
    out[capacity - room] = pgd_data_byte(acc & 0x3F);
    acc >>= 6;
    pending -= 6;
    --room;
  }
  if (remaining > 0 && remaining < 6) take();
  while (pending > 0) {
    out[capacity - room] = static_cast<std::uint8_t>(0x6A + (acc & 1));
    acc >>= 1;
    --pending;
    --room;
  }
  *out_count = capacity - room;
  return nbits - remaining;
}

const char* pgd_sram_mode_to_text(int mode) {
  static const char* const kNames[] = {"PGD_PASSIVE_SERIAL",    "PGD_ACTIVE_SERIAL",      "PGD_DOWNLOAD_CABLE_INIT",
                                       "PGD_DOWNLOAD_CABLE_LOAD", "PGD_DOWNLOAD_CABLE_END", "PGD_PARALLEL_SYNC",
                                       "PGD_PARALLEL_ASYNC",    "PGD_TEST_MODE",          "PGD_MCM_PASSIVE_SERIAL",
                                       "PGD_LATTIXLOGIC_ICR",   "PGD_SRAM_CFG_MAXIMUM"};
  return mode >= 0 && mode <= 10 ? kNames[mode] : "IE!";
}

const char* pgd_setup_to_text(int op) {
  static const char* const kNames[] = {
      "PGD_SETUP_INVALID",          "PGD_SETUP_INIT",           "PGD_SETUP_CHECK",
      "PGD_SETUP_RESET",            "PGD_SETUP_DIAGNOSTIC",     "PGD_SETUP_SHUTDOWN",
      "PGD_SETUP_PART_TYPE",        "PGD_SETUP_WALKOUT",        "PGD_SETUP_LED",
      "PGD_SETUP_REQUEST",          "PGD_SETUP_RELEASE",        "PGD_SETUP_DISABLE_REPEAT",
      "PGD_SETUP_GET_ATTRIBUTES",   "PGD_SETUP_BACKWARDS",      "PGD_SETUP_CONTINUITY",
      "PGD_SETUP_HANDLER_START",    "PGD_SETUP_HANDLER_BIN",    "PGD_SETUP_SPARE_MCELL",
      "PGD_SETUP_CHECK_DEVICE",     "PGD_SETUP_UV_ERASE",       "PGD_SETUP_CHECK_ADAPTER",
      "PGD_SETUP_NEED_SOF",         "PGD_SETUP_INCREMENT_LINK", "PGD_SETUP_SUPPRESS_SBI",
      "PGD_SETUP_BY_ONE_COL_VERF",  "PGD_SETUP_JTAG_GET_CHAIN_INFO", "PGD_SETUP_JTAG_GET_ID_CODES",
      "PGD_SETUP_JTAG_SET_PADDING", "PGD_SETUP_JTAG_GET_BSR_COUNT",  "PGD_SETUP_MAXIMUM"};
  return op >= 0 && op <= 29 ? kNames[op] : "PGD_SETUP_INVALID";
}

void pgd_reset_state() {
  if (pgd_com_open != 0) pgm_CloseComm();
  pgd_status = 1;
  pgd_client_handle = 0;
  pgd_link_count = 0;
  pgd_port[0] = '\0';
  pgd_baud = 0;
  pgd_com_open = 0;
  pgd_com_write_index = 0;
  pgd_com_read_buffer_size = 1;
  pgd_ini_read_buffer_size = 0;
  pgd_jtag_data = 0x60;
  pgd_sram_config_active = 0;
  pgd_part_type = 0;
  pgd_one_ms = pgd_100_us = 0;
  pgd_current_column = 0;
  pgd_pulse_us = 0;
  pgd_margin_level = 1;
  pgd_by_one_col_verf = 0;
  pgd_n_rows_in_device = pgd_n_labs_in_device = 0;
  pgd_n_chain_ir_bits = pgd_n_chain_bypass_bits = 0;
  pgd_free_memory();
  pgd_expected_test_status = pgd_test_status = 0;
  calibrated = false;
  progress_seen = false;
  last_progress_ms = 0;
}
