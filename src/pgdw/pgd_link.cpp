// The cable's link layer: the driver state, opening and closing the port
// in JTAG or passive-serial mode, the search for the cable's baud rate, the
// buffered writer with its three encodings (command bytes, six-bit data
// bytes, data bytes with echoed TDO), status requests and TDO reads, the
// waits of programming pulses, the delay-loop calibration shown in the
// attribute record, the extended error record and the internal-error stop.

#include <strings.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "mw/mw_box.h"
#include "mw/mw_kernel.h"
#include "pgdw/pgd_internal.h"
#include "pgmw/pgm.h"
#include "pgmw/pgm_comm.h"

int pgd_status = 1;
std::intptr_t pgd_client_handle = 0;
int pgd_link_count = 0;
char pgd_port[PGD_PORT_SIZE + 1] = "";
std::uint32_t pgd_baud = 0;
int pgd_com_open = 0;
std::uint8_t pgd_com_write_buffer[PGD_WRITE_BUFFER_SIZE];
int pgd_com_write_buffer_size = PGD_WRITE_BUFFER_SIZE;
// Number of bytes accepted but not yet given to the port.
int pgd_com_write_index = 0;
std::uint8_t pgd_com_read_buffer[PGD_READ_BUFFER_SIZE];
// Limit on the data bytes pgd_WriteReadComm sends before it has read their echoes; it is clamped
// there to the real buffer size.
int pgd_com_read_buffer_size = 1;
int pgd_ini_read_buffer_size = 0;
// Last TDI and TMS levels set, in bits 0 and 1. The ready-made clock bytes of the JTAG paths do
// not update it.
std::uint8_t pgd_jtag_data = 0x60;
int pgd_sram_config_active = 0;
int pgd_part_type = 0;
std::uint32_t pgd_one_ms = 0;
std::uint32_t pgd_100_us = 0;
const char* const pgd_description = "SerialWand";
// Ended by 0. The baud-rate search starts at entry 1, so it tries 9600, 19200 and 38400.
const std::uint32_t pgd_baud_table[] = {38400, 9600, 19200, 38400, 0};
const std::uint32_t pgd_address_table[] = {0x280, 0xFFF, 0, 0};

// The port list of the machine as it is now.  A list that changed is made
// anew and the earlier ones are kept, since attribute records handed out
// before still point into them.
const char* const* pgd_port_table() {
  struct table {
    std::vector<std::string> names;
    std::vector<const char*> pointers;
  };
  // A list, because its elements keep their address when another table is added.
  static std::list<table> tables;
  std::vector<std::string> ports = pgm_list_serial_ports();
  if (tables.empty() || tables.back().names != ports) {
    table& t = tables.emplace_back();
    t.names = std::move(ports);
    // The pointers are taken after the names have reached their final place; taken earlier from
    // `ports`, they could dangle.
    for (const std::string& n : t.names) t.pointers.push_back(n.c_str());
    t.pointers.push_back(nullptr);
  }
  return tables.back().pointers.data();
}

namespace {

constexpr std::uint8_t kJtagOpening[] = {0x70, 0x72, 0x74, 0x76, 0x62, 0x7E};
constexpr std::uint8_t kSerialOpening[] = {0x70, 0x73, 0x6F, 0x7E};  // after 0x6D or 0x00
constexpr std::uint8_t kProbe[] = {0x70, 0x73, 0x6F, 0x7E};

pgd_trace_fn trace_sink = nullptr;

void wait_on_monotonic_clock(std::uint32_t us) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  // Nanoseconds may pass one second and are carried below: 999999000 plus 5 us makes 1000004000,
  // one second and 4000 ns.
  const std::uint64_t ns = static_cast<std::uint64_t>(deadline.tv_nsec) + static_cast<std::uint64_t>(us) * 1000u;
  deadline.tv_sec += static_cast<time_t>(ns / 1000000000u);
  deadline.tv_nsec = static_cast<long>(ns % 1000000000u);
  // The deadline is absolute, so a signal that interrupts the sleep does not lengthen the wait.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

pgd_wait_fn wait_in_force = wait_on_monotonic_clock;

// Waits for the answer bytes of the cable into the read buffer: true when
// a read brought something (and the abort flag stayed clear).
bool wait_for_answer(int size, int* count, const char* terminators = nullptr) {
  int polled = 0;
  *count = 0;
  if (pgm_get_user_abort() != 0) return false;
  const int ok = pgm_wait_for_char_or_abort(pgd_com_read_buffer, size, count, &polled, terminators);
  return ok != 0 && pgm_get_user_abort() == 0;
}

bool jtag_mode() { return pgd_is_jtag_type(pgd_part_type); }

void set_rate(pgm_dcb* dcb, std::uint32_t rate) {
  dcb->BaudRate = rate;
  dcb->ByteSize = 8;
  dcb->Parity = 0;
  dcb->StopBits = 0;
}

// Stores the echoed TDO bits of n echo bytes (bits 1 to 6 of each).
void decode_echoes(const std::uint8_t* echoes, int n, std::uint8_t* in_bits, std::uint32_t* in_pos) {
  for (int k = 0; k < n; ++k)
    for (int b = 1; b <= 6; ++b) pgd_put_bit(in_bits, (*in_pos)++, ((echoes[k] >> b) & 1) != 0);
}

}  // namespace

pgd_trace_fn pgd_set_trace(pgd_trace_fn sink) {
  const pgd_trace_fn old = trace_sink;
  trace_sink = sink;
  return old;
}

pgd_wait_fn pgd_set_wait(pgd_wait_fn wait) {
  const pgd_wait_fn old = wait_in_force;
  // A null argument brings back the monotonic clock, so wait_in_force can be called without a
  // check.
  wait_in_force = wait != nullptr ? wait : wait_on_monotonic_clock;
  return old;
}

// Formats only when a sink is set, cutting the text to 511 characters, and returns the unformatted
// `format`.
const char* sdlc_debug_message(const char* format, ...) {
  if (trace_sink != nullptr) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    trace_sink(text);
  }
  return format;
}

// Types 63, 64, 67 to 69, 73 and 77 are not included, so they are opened in passive-serial mode
// even though the JTAG instruction table has rows for them.
bool pgd_is_basalt(int t) {
  return t == 62 || t == 65 || t == 66 || (t >= 70 && t <= 72) || (t >= 74 && t <= 76) || (t >= 78 && t <= 80);
}
bool pgd_is_slate(int t) { return t >= 113 && t <= 128; }
bool pgd_is_lattixlogic(int t) { return t >= 83 && t <= 87; }
bool pgd_is_jtag_type(int t) { return pgd_is_basalt(t) || pgd_is_slate(t) || pgd_is_lattixlogic(t); }

// ---- The writer ------------------------------------------------------------------------------

int pgd_force_WriteComm() {
  if (pgd_com_write_index == 0) return 1;
  if (pgm_WriteComm(pgd_com_write_buffer, pgd_com_write_index) == 0) {
    pgm_set_user_abort(1);
    return 0;
  }
  pgd_com_write_index = 0;
  return 1;
}

// A result of 1 means that the bytes were taken, not that they were sent. Whoever depends on
// timing or an answer has to call pgd_force_WriteComm afterwards.
int pgd_raw_WriteComm(const std::uint8_t* bytes, int n) {
  int result = 1;
  for (int k = 0; k < n; ++k) {
    if (pgd_com_write_index >= PGD_WRITE_BUFFER_SIZE) {
      result = pgd_force_WriteComm();
      if (result == 0) return 0;  // the bytes stay; nothing more fits
    }
    pgd_com_write_buffer[pgd_com_write_index++] = bytes[k];
  }
  if (pgd_com_write_index >= PGD_WRITE_BUFFER_SIZE) result = pgd_force_WriteComm();
  return result;
}

int pgd_raw_byte(std::uint8_t byte) { return pgd_raw_WriteComm(&byte, 1); }

// Packs six bits a byte, the earliest in the lowest place, and closes with command byte 0x60, even
// for 0 groups. Bits beyond the last whole group are the caller's business.
int pgd_WriteComm(const std::uint8_t* bits, std::uint32_t first, std::uint32_t groups) {
  for (std::uint32_t g = 0; g < groups; ++g) {
    unsigned value = 0;
    for (unsigned b = 0; b < 6; ++b)
      if (pgd_bit(bits, first + 6 * g + b)) value |= 1u << b;
    if (pgd_raw_byte(pgd_data_byte(value)) == 0) return 0;
  }
  return pgd_raw_byte(0x60);
}

// Runs as a pipeline: while the cable works on one batch, the next is encoded and the previous
// one's echoes are decoded. With 5 groups and a window of 2 the batches are 2, 2 and 1, and a
// fifth pass decodes the last echo. Zero groups send nothing further, not even 0x60.
int pgd_WriteReadComm(const std::uint8_t* out, std::uint32_t out_first, std::uint8_t* in, std::uint32_t in_first,
                      std::uint32_t groups) {
  // Earlier command bytes are not echoed: they go out first.
  int result = pgd_force_WriteComm();
  std::uint32_t queued = 0, decoded = 0, in_pos = in_first;
  int pending = 0;  // echo bytes in the read buffer not decoded yet
  bool done = groups == 0;
  const int window = pgd_com_read_buffer_size < 1 ? 1
                     : pgd_com_read_buffer_size > PGD_READ_BUFFER_SIZE ? PGD_READ_BUFFER_SIZE
                                                                       : pgd_com_read_buffer_size;
  while (!done && result == 1) {
    // The write buffer was emptied before the loop, so its index is exactly the number of echoes
    // to expect.
    const int batch = pgd_com_write_index;  // the data bytes queued in the previous pass
    if (batch > 0) result = pgd_force_WriteComm();
    if (result != 1) break;
    while (queued < groups && pgd_com_write_index < window) {
      unsigned value = 0;
      for (unsigned b = 0; b < 6; ++b)
        if (pgd_bit(out, out_first + 6 * queued + b)) value |= 1u << b;
      // Stored directly and not through pgd_raw_WriteComm, whose own flush on a full buffer would
      // upset the batch count.
      pgd_com_write_buffer[pgd_com_write_index++] = pgd_data_byte(value);
      ++queued;
    }
    // Must come before the next read, which fills the read buffer from its start again.
    decode_echoes(pgd_com_read_buffer, pending, in, &in_pos);
    decoded += static_cast<std::uint32_t>(pending);
    pending = 0;
    while (pending < batch) {
      int count = 0;
      if (pgm_get_user_abort() != 0) {
        result = 0;
        break;
      }
      int polled = 0;
      // Echoes may arrive in pieces and are gathered behind one another. The batch is no larger
      // than the window, so they fit the buffer.
      if (pgm_wait_for_char_or_abort(pgd_com_read_buffer + pending, batch - pending, &count, &polled, nullptr) == 0 ||
          pgm_get_user_abort() != 0) {
        result = 0;
        break;
      }
      pending += count;
    }
    if (result == 1 && decoded == groups) {
      result = pgd_raw_byte(0x60);
      done = true;
    }
  }
  return result;
}

// Reads n echo bytes, that is 6 * n bits from `first` on. Each piece is decoded at once since the
// next one reuses the buffer; a failure leaves the bits stored so far.
int pgd_ReadComm(std::uint8_t* bits, std::uint32_t first, int n) {
  std::uint32_t pos = first;
  int have = 0;
  while (have < n) {
    int count = 0;
    const int room = n - have < PGD_READ_BUFFER_SIZE ? n - have : PGD_READ_BUFFER_SIZE;
    if (!wait_for_answer(room, &count)) return 0;
    decode_echoes(pgd_com_read_buffer, count, bits, &pos);
    have += count;
  }
  return 1;
}

// Returns 0xFF when the request failed or the answer was not exactly one byte.
int pgd_request_status() {
  if (pgd_raw_byte(0x7E) == 0 || pgd_force_WriteComm() == 0) return 0xFF;
  int count = 0;
  if (!wait_for_answer(PGD_READ_BUFFER_SIZE, &count) || count != 1) return 0xFF;
  return pgd_com_read_buffer[0];
}

// Asks for the status byte and takes TDO from its bit 0; *tdo is written on success only. Clock
// bytes still buffered go out ahead of the request, so the level read is the one after them.
int pgd_read_tdo(std::uint8_t* tdo) {
  pgm_WaitTxComplete();
  pgm_FlushComm(1);
  if (pgd_raw_byte(0x7E) == 0 || pgd_force_WriteComm() == 0) return 0;
  int count = 0;
  const bool ok = wait_for_answer(PGD_READ_BUFFER_SIZE, &count) && count >= 1;
  if (ok) *tdo = pgd_com_read_buffer[0] & 1;
  return ok ? 1 : 0;
}

// The level is remembered, so later strobes repeat it until it is set anew.
int pgd_set_tms(int level) {
  pgd_jtag_data = static_cast<std::uint8_t>(level != 0 ? pgd_jtag_data | 0x02 : pgd_jtag_data & ~0x02);
  return pgd_raw_byte(pgd_jtag_data);
}

int pgd_set_tdi(int level) {
  pgd_jtag_data = static_cast<std::uint8_t>(level != 0 ? pgd_jtag_data | 0x01 : pgd_jtag_data & ~0x01);
  return pgd_raw_byte(pgd_jtag_data);
}

// The pulse bit is not stored in pgd_jtag_data, so one byte stands for one pulse and repeated
// calls give repeated clocks.
int pgd_strobe_tck() { return pgd_raw_byte(static_cast<std::uint8_t>(pgd_jtag_data | 0x04)); }

// The TCK level is not remembered either: the next TMS or TDI byte goes out with bits 2 and 3
// clear.
int pgd_set_tck(int level) {
  return pgd_raw_byte(static_cast<std::uint8_t>(level != 0 ? pgd_jtag_data | 0x0C : pgd_jtag_data));
}

// ---- Extended errors -------------------------------------------------------------------------

std::uint8_t* pgd_mark_extended_error(void* record, int code) {
  if (record == nullptr) return nullptr;
  auto* p = static_cast<std::uint8_t*>(record);
  const std::uint32_t marker = PGD_EXTENDED_ERROR_MARKER, kind = static_cast<std::uint32_t>(code);
  std::memcpy(p, &marker, 4);
  std::memcpy(p + 4, &kind, 4);
  return p + 8;
}

void pgd_extended_error_text(void* record, std::uint8_t* at, const char* text) {
  if (record == nullptr || at == nullptr) return;
  auto* base = static_cast<std::uint8_t*>(record);
  // `at` must point into `record`: the room left is computed from their distance.
  const std::size_t room = static_cast<std::size_t>(PGD_EXTENDED_ERROR_SIZE - (at - base));
  if (room == 0) return;
  // The text is cut to what is left of the record, its NUL included.
  const char* t = text != nullptr ? text : "";
  const std::size_t n = std::min(std::strlen(t), room - 1);
  std::memcpy(at, t, n);
  at[n] = '\0';
}

// The returned port points into `buffer`, which has to outlive it. A buffer without the marker
// gives the default record; kinds other than 1 to 3 carry neither port nor rate.
pgd_extended_error pgd_read_extended_error(const void* buffer) {
  pgd_extended_error e;
  if (buffer == nullptr) return e;
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  std::uint32_t marker = 0, kind = 0;
  std::memcpy(&marker, p, 4);
  if (marker != PGD_EXTENDED_ERROR_MARKER) return e;
  std::memcpy(&kind, p + 4, 4);
  e.kind = static_cast<int>(kind);
  if (e.kind == 3) {
    std::memcpy(&e.rate, p + 8, 4);
    // For kind 3 the rate stands first and moves the port name from offset 8 to 12.
    e.port = reinterpret_cast<const char*>(p + 12);
  } else if (e.kind == 1 || e.kind == 2) {
    e.port = reinterpret_cast<const char*>(p + 8);
  }
  return e;
}

// ---- Opening and closing -----------------------------------------------------------------------

int pgd_open_com_port(void* record) {
  pgm_set_user_abort(0);
  SetLastError(0);
  int result = 0;
  if (pgd_com_open == 0) {
    pgd_com_open = pgm_OpenComm(pgd_port);
    // Bytes left from an earlier session must not reach the cable ahead of the opening sequence.
    pgd_com_write_index = 0;
  }
  pgm_dcb dcb;
  if (pgd_com_open == 0) {
    const int e = pgm_GetLastError();
    sdlc_debug_message("SDLC/pgd_open_com_port(): pgm_OpenComm(%s) failed, error %d", pgd_port, e);
    if (e == 2 || e == -10) pgd_extended_error_text(record, pgd_mark_extended_error(record, 1), pgd_port);
    else if (e == 80 || e == -2) pgd_extended_error_text(record, pgd_mark_extended_error(record, 2), pgd_port);
  } else if (pgm_GetCommState(&dcb) == 0) {
    pgm_ClearCommError();
    sdlc_debug_message("SDLC/pgd_open_com_port(): pgm_GetCommState(%s) failed", pgd_port);
  } else {
    set_rate(&dcb, pgd_baud);
    if (pgm_SetCommState(&dcb) == 0) {
      pgm_ClearCommError();
      sdlc_debug_message("SDLC/pgd_open_com_port(): pgm_SetCommState(%s) to %d bps failed", pgd_port, pgd_baud);
      std::uint8_t* at = pgd_mark_extended_error(record, 3);
      if (at != nullptr) {
        std::memcpy(at, &pgd_baud, 4);
        pgd_extended_error_text(record, at + 4, pgd_port);
      }
    } else {
      pgm_FlushComm(0);
      pgm_FlushComm(1);
      int count = 0;
      if (jtag_mode()) {
        const bool answered = pgm_WriteComm(kJtagOpening, sizeof kJtagOpening) != 0 &&
                              wait_for_answer(PGD_READ_BUFFER_SIZE, &count) && count == 1 &&
                              (pgd_com_read_buffer[0] & 0xFE) == 0x28;
        if (answered) result = pgd_jtag_reset_idle();
        else pgd_mark_extended_error(record, 5);
      } else {
        const std::uint8_t first = pgd_sram_config_active != 0 ? 0x6D : 0x00;
        const bool answered = pgm_WriteComm(&first, 1) != 0 &&
                              pgm_WriteComm(kSerialOpening, sizeof kSerialOpening) != 0 &&
                              wait_for_answer(PGD_READ_BUFFER_SIZE, &count) && count == 1 &&
                              (pgd_com_read_buffer[0] & 0xFC) == 0x3C;
        if (!answered) pgd_mark_extended_error(record, 5);
        else if (pgd_sram_config_active == 0 || pgd_com_read_buffer[0] == 0x3E) result = 1;
        else pgd_mark_extended_error(record, 6);
      }
    }
  }
  if (result == 1) {
    sdlc_debug_message("SDLC/pgd_configure_sram() - SDLC is present on %s at %d bps", pgd_port, pgd_baud);
  } else {
    if (pgd_com_open != 0) pgm_CloseComm();
    pgd_com_open = 0;
  }
  return result;
}

// Leaves JTAG devices in Test-Logic-Reset, or ends a serial session and judges it by the last
// status. The port is closed whatever the result; a port not open counts as success.
int pgd_close_com_port() {
  if (pgd_com_open == 0) return 1;
  pgm_WaitTxComplete();
  pgm_FlushComm(1);
  int result = 0;
  if (jtag_mode()) {
    result = pgd_set_tms(1);
    for (int k = 0; k < 5 && result != 0; ++k) result = pgd_strobe_tck();
    pgd_force_WriteComm();
    pgm_WaitTxComplete();
  } else {
    const std::uint8_t fill = pgd_sram_config_active != 0 ? 0x3F : 0x00;
    // Written straight to the port, past the write buffer, so data still buffered has to be forced
    // out by the caller beforehand.
    const std::uint8_t closing[] = {fill, fill, fill, 0x7E};
    int count = 0;
    const bool answered = pgm_WriteComm(closing, sizeof closing) != 0 && wait_for_answer(1, &count, "\x3F\x3C");
    // The wait names both 0x3F and 0x3C as terminators, but only 0x3F counts as a successful
    // configuration.
    if (answered && count == 1 && pgd_com_read_buffer[0] == 0x3F) {
      result = 1;
      sdlc_debug_message("SDLC/pgd_configure_sram(): Config. Successful!");
    } else if (count >= 1) {
      sdlc_debug_message("SDLC/pgd_configure_sram(): Config. failed - status is 0x%02X", pgd_com_read_buffer[0]);
    } else {
      sdlc_debug_message("SDLC/pgd_configure_sram(): Config. failed - no reponse to status request");
    }
  }
  pgm_CloseComm();
  pgd_com_open = 0;
  return result;
}

// On success *result is the rate. With a return of 0 it is a reason instead: 1 or 2 for particular
// open errors, 2 also when the driver has its own port open, and 0 otherwise.
int sdlc_find_baud_rate(const char* port, std::uint32_t* result) {
  pgm_set_user_abort(0);
  if (port == nullptr || result == nullptr) return 0;
  // The serial-port layer holds one port: the driver's own must be closed.
  if (pgd_com_open != 0) {
    *result = 2;
    return 0;
  }
  SetLastError(0);
  if (pgm_OpenComm(port) == 0) {
    const int e = pgm_GetLastError();
    sdlc_debug_message("SDLC_find_baud_rate(): pgm_OpenComm(%s) failed, error %d", port, e);
    *result = (e == 2 || e == -10) ? 1 : (e == 80 || e == -2) ? 2 : 0;
    return 0;
  }
  std::uint32_t found = 0;
  for (int k = 1; pgd_baud_table[k] != 0 && found == 0; ++k) {
    const std::uint32_t rate = pgd_baud_table[k];
    pgm_dcb dcb;
    if (pgm_GetCommState(&dcb) != 0) {
      set_rate(&dcb, rate);
      if (pgm_SetCommState(&dcb) != 0) {
        pgm_FlushComm(0);
        pgm_FlushComm(1);
        int count = 0;
        // One byte with the right upper six bits is required; noise of several bytes at a wrong
        // rate does not pass.
        const bool answered = pgm_WriteComm(kProbe, sizeof kProbe) != 0 && pgm_ClearCommError() == 0 &&
                              wait_for_answer(PGD_READ_BUFFER_SIZE, &count) && count == 1 &&
                              (pgd_com_read_buffer[0] & 0xFC) == 0x3C;
        if (answered) {
          sdlc_debug_message("SDLC_find_baud_rate() - SDLC is present on %s at %d bps", port, rate);
          found = rate;
        } else {
          sdlc_debug_message("SDLC_find_baud_rate() - SDLC not present on %s at %d bps", port, rate);
        }
      } else {
        sdlc_debug_message("SDLC_find_baud_rate(): pgm_SetCommState(%s) to %d bps failed", port, rate);
      }
    }
    pgm_ClearCommError();
  }
  pgm_CloseComm();
  *result = found;
  return found != 0 ? 1 : 0;
}

// ---- Time ---------------------------------------------------------------------------------------

void pgd_delay(std::uint32_t count) {
  // Volatile keeps the compiler from removing a loop without other effect.
  volatile std::uint32_t n = count;
  while (n > 0) n = n - 1;
}

// Counts blocks of 1000 delay steps during one tick of the millisecond clock. 250 blocks in 1 ms
// give pgd_one_ms 250000 and pgd_100_us 25000; after 200 ms without a tick both keep their old
// values.
void pgd_calibrate_delays() {
  using steady = std::chrono::steady_clock;
  const auto give_up = steady::now() + std::chrono::milliseconds(200);
  const std::uint64_t first = pgm_clock_ms();
  std::uint64_t start = first;
  // Waits for the clock to change, so that counting starts at the beginning of a tick and not
  // somewhere inside it.
  while ((start = pgm_clock_ms()) == first)
    if (steady::now() > give_up) return;
  std::uint64_t n = 0, end = start;
  while ((end = pgm_clock_ms()) == start) {
    pgd_delay(1000);
    ++n;
    if (steady::now() > give_up) return;
  }
  // The clock may advance by more than 1 ms at once, hence the division; it cannot be by 0, as the
  // loop ends when the two times differ.
  pgd_one_ms = static_cast<std::uint32_t>((n * 1000u) / (end - start));
  pgd_100_us = pgd_one_ms / 10;
}

// The product is taken in 32 bits, so at most 4294967 ms can be asked for.
void pgd_wait_ms(std::uint32_t ms) { wait_in_force(ms * 1000u); }
void pgd_wait_us(std::uint32_t us) { wait_in_force(us); }

// ---- The internal-error stop ------------------------------------------------------------------------

void pgd_internal_error(const char* unit, const char* function) {
  char text[128] = "";
  if (unit != nullptr) {
    if (function != nullptr) std::snprintf(text, sizeof text, "File %s, function %s", unit, function);
    else std::snprintf(text, sizeof text, "File %s", unit);
  }
  MessageBox(nullptr, text, "Internal Error", MB_OK | MB_ICONEXCLAMATION);
  // Raised before the throw, so the flag is already set when a handler of pgd_stop runs.
  pgm_set_user_abort(1);
  throw pgd_stop{};
}
