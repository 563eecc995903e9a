// The download-cable driver's units: the link layer (pgd_link.cpp), the
// JTAG operations (pgd_jtag.cpp), the Slate, Basalt and Lattixlogic
// algorithms (pgd_slate.cpp, pgd_basalt.cpp, pgd_lattix.cpp) and the
// control entry with the configuration download (pgd_control.cpp).  One
// global driver state, shared by every bound client.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pgdw/pgd.h"

// ---- Driver state (pgd_link.cpp) -------------------------------------------------------------

inline constexpr int PGD_WRITE_BUFFER_SIZE = 2048;
inline constexpr int PGD_READ_BUFFER_SIZE = 2048;
inline constexpr int PGD_PORT_SIZE = 1024;

extern int pgd_status;
extern std::intptr_t pgd_client_handle;
extern int pgd_link_count;
extern char pgd_port[PGD_PORT_SIZE + 1];
extern std::uint32_t pgd_baud;
extern int pgd_com_open;
extern std::uint8_t pgd_com_write_buffer[PGD_WRITE_BUFFER_SIZE];
extern int pgd_com_write_buffer_size;
extern int pgd_com_write_index;
extern std::uint8_t pgd_com_read_buffer[PGD_READ_BUFFER_SIZE];
extern int pgd_com_read_buffer_size;
extern int pgd_ini_read_buffer_size;
extern std::uint8_t pgd_jtag_data;
extern int pgd_sram_config_active;
extern int pgd_part_type;
extern std::uint32_t pgd_one_ms;
extern std::uint32_t pgd_100_us;
extern const char* const pgd_description;
// The serial ports of the machine, element 0 the one proposed, ended by a
// null pointer; the list stays valid for the rest of the run.
const char* const* pgd_port_table();
extern const std::uint32_t pgd_baud_table[];
extern const std::uint32_t pgd_address_table[];

// Set by pgd_control.cpp.
extern int pgd_current_column;
extern std::uint32_t pgd_pulse_us;  // programming pulse, set by program_setup
extern int pgd_margin_level;
extern int pgd_by_one_col_verf;
extern int pgd_n_rows_in_device;
extern int pgd_n_labs_in_device;

// The internal-error stop: the box has been shown and the serial-link
// abort flag set; the entry point that called into the driver catches it
// and fails the operation.
struct pgd_stop {};

// ---- Part types ------------------------------------------------------------------------------
bool pgd_is_basalt(int type);
bool pgd_is_slate(int type);
bool pgd_is_lattixlogic(int type);
bool pgd_is_jtag_type(int type);  // JTAG mode; every other type is passive serial

// ---- Link layer (pgd_link.cpp) ---------------------------------------------------------------
int pgd_raw_WriteComm(const std::uint8_t* bytes, int n);
int pgd_raw_byte(std::uint8_t byte);
int pgd_force_WriteComm();
int pgd_WriteComm(const std::uint8_t* bits, std::uint32_t first_bit, std::uint32_t groups);
int pgd_WriteReadComm(const std::uint8_t* out_bits, std::uint32_t out_first, std::uint8_t* in_bits,
                      std::uint32_t in_first, std::uint32_t groups);
int pgd_ReadComm(std::uint8_t* bits, std::uint32_t first_bit, int n);
int pgd_request_status();
int pgd_read_tdo(std::uint8_t* tdo);
int pgd_set_tms(int level);
int pgd_set_tdi(int level);
int pgd_strobe_tck();
int pgd_set_tck(int level);
int pgd_open_com_port(void* record);
int pgd_close_com_port();
int sdlc_find_baud_rate(const char* port, std::uint32_t* result);
void pgd_calibrate_delays();
void pgd_delay(std::uint32_t count);
// Waits t milliseconds / us microseconds on the wait service.
void pgd_wait_ms(std::uint32_t ms);
void pgd_wait_us(std::uint32_t us);
// Fills the record (a PGD_EXTENDED_ERROR_SIZE buffer, or null) with the
// marker and code; returns the address of word 2 (null for a null record).
std::uint8_t* pgd_mark_extended_error(void* record, int code);
// Copies a text into the record from `at` on, cut to the record's end.
void pgd_extended_error_text(void* record, std::uint8_t* at, const char* text);
[[noreturn]] void pgd_internal_error(const char* unit, const char* function);
const char* sdlc_debug_message(const char* format, ...);
// Where the trace texts go (tests); null: nowhere.  Returns the old sink.
using pgd_trace_fn = void (*)(const char* text);
pgd_trace_fn pgd_set_trace(pgd_trace_fn sink);
// The encoding of a six-bit group as a data byte.
inline std::uint8_t pgd_data_byte(unsigned group) {
  group &= 0x3F;
  return static_cast<std::uint8_t>((group & 0x20) != 0 ? group : group + 0x40);
}
// Resets the whole driver state to that of program start (tests).
void pgd_reset_state();

// ---- Bit strings -------------------------------------------------------------------------------
inline bool pgd_bit(const std::uint8_t* bits, std::uint32_t i) { return (bits[i >> 3] >> (i & 7)) & 1; }
inline void pgd_put_bit(std::uint8_t* bits, std::uint32_t i, bool v) {
  if (v) bits[i >> 3] = static_cast<std::uint8_t>(bits[i >> 3] | (1u << (i & 7)));
  else bits[i >> 3] = static_cast<std::uint8_t>(bits[i >> 3] & ~(1u << (i & 7)));
}
using pgd_bit_array = std::vector<std::uint8_t>;

// ---- JTAG (pgd_jtag.cpp) -------------------------------------------------------------------------
extern const std::uint8_t pgd_jtag_enter_shift_dr_buffer[3];
extern const std::uint8_t pgd_jtag_enter_shift_ir_buffer[4];
extern const std::uint8_t pgd_jtag_exit_shift_dr_buffer[2];
extern const std::uint8_t pgd_jtag_exit_shift_ir_buffer[7];
extern const std::uint8_t pgd_jtag_enter_dr_select_dr_buffer[2];
extern const std::uint8_t pgd_jtag_enter_ir_select_dr_buffer[3];
extern const std::uint8_t pgd_jtag_exit_dr_select_dr_buffer[2];
extern const std::uint8_t pgd_jtag_exit_ir_select_dr_buffer[4];
extern const std::uint8_t pgd_jtag_zeros_buffer[100];
extern const std::uint8_t pgd_jtag_ones_buffer[100];
extern const std::uint8_t pgd_jtag_array_preload_buffer[100];
extern const char pgd_jtag_validation_buffer[21];

extern std::uint32_t pgd_n_ir_header_bits, pgd_n_ir_trailer_bits, pgd_n_dr_header_bits, pgd_n_dr_trailer_bits;
extern pgd_bit_array pgd_ir_header_p, pgd_ir_trailer_p, pgd_dr_header_p, pgd_dr_trailer_p;
extern pgd_bit_array pgd_jtag_chain_p;
extern std::uint32_t pgd_n_chain_ir_bits, pgd_n_chain_bypass_bits;
inline constexpr std::uint32_t pgd_guess_length = 512;
inline constexpr int pgd_max_guess_passes = 10;
// A chain measurement reads TDO at most this often, so that a stuck TDO
// ends it in bounded time.
inline constexpr std::uint32_t pgd_max_tdo_reads = 8192;

struct pgd_chain_record {
  int is_dr = 0;
  pgd_bit_array* bits = nullptr;
  std::uint32_t nbits = 0;
};

int pgd_jtag_reset_idle();
int pgd_advance_chain(int is_dr, std::uint32_t count, int tdi);
int pgd_jtag_load_ir(std::uint32_t code, int from_select, int to_select);
int pgd_jtag_load_dr(std::uint32_t nbits, const std::uint8_t* bits, int from_select, int to_select);
int pgd_jtag_swap_dr(std::uint32_t nbits, std::uint8_t* bits, int from_select, int to_select);
int pgd_prepare_jtag_chain(pgd_chain_record* record, const std::uint8_t* bits, std::uint32_t nbits);
int pgd_get_jtag_chain_data(const pgd_chain_record* record, std::uint8_t* bits, std::uint32_t nbits);
int pgd_guess_chain_length(std::uint32_t* length);
int pgd_validate_chain_length(std::uint32_t* length);
int pgd_jtag_get_chain_info(std::uint32_t* info);
int pgd_jtag_check_chain_info(std::uint32_t* info);
int pgd_jtag_get_id_codes(std::uint32_t* codes);
int pgd_jtag_set_padding(const std::uint32_t* padding);
int pgd_jtag_get_bsr_count(std::uint32_t* result);
int pgd_get_instruction(int part_type, int number, std::uint32_t* code);
int pgd_alloc_bit_array(pgd_bit_array* array, std::uint32_t nbits);
void pgd_copy_bits(std::uint8_t* out, std::uint32_t* out_pos, const std::uint8_t* in, std::uint32_t* in_pos,
                   std::uint32_t n);
int pgd_setup_pattern(pgd_bit_array* array, std::uint32_t nbits, const std::uint8_t* source);
void pgd_free_memory();
// The TDO reads a chain measurement has left (pgd_max_tdo_reads at its start).
extern std::uint32_t pgd_tdo_reads_left;

// ---- Slate (pgd_slate.cpp) -----------------------------------------------------------------------
void pgd_slate_bulk_erase(int param);
void pgd_slate_select_wl(int column);
void pgd_slate_read_wl(std::uint16_t* values, int count);
void pgd_slate_program_wl(const std::uint16_t* values, int count);
int pgd_slate_read_msrwl(int column, int index);
int pgd_slate_address_bits(int type);   // 216 + E; 0 for another type
int pgd_slate_segment(int type, int k, int half);

// ---- Basalt (pgd_basalt.cpp) ---------------------------------------------------------------------
void pgd_basalt_bulk_erase(int param);
void pgd_basalt_select_wl(int column);
void pgd_basalt_read_wl(std::uint16_t* values, int count);
void pgd_basalt_read_array(std::uint16_t* values, int count);
void pgd_basalt_program_wl(const std::uint16_t* values, int count);
int pgd_basalt_read_msrwl(int selector, int index);
int pgd_basalt_check_chain(std::uint32_t code, std::uint32_t nbits);
int pgd_basalt_check_device();

// ---- Lattixlogic (pgd_lattix.cpp) ------------------------------------------------------------------
int pgd_read_jtag_id(int index);
int pgd_bulk_erase_lattixlogic(int ms, int budget, int* used);
int pgd_bulk_program_lattixlogic(int budget, int* used);
int pgd_program_lattixlogic(int column, int count, const std::uint16_t* values, int budget, int* used);
int pgd_read_lattixlogic(int column, int count, const std::uint16_t* masks, std::uint16_t* out);
int pgd_configure_lattixlogic(int column, int count, const std::uint16_t* values);

// ---- Control entry (pgd_control.cpp) ----------------------------------------------------------------
int pgd_set_part_type(int type);
int pgd_configure_sram(int mode, std::uint32_t size, void* data);
std::uint32_t sdlc_convert_to_serial_bitstream(const std::uint8_t* data, std::uint32_t nbits, std::uint8_t* out,
                                               int capacity, int* out_count);
const char* pgd_sram_mode_to_text(int mode);
const char* pgd_setup_to_text(int op);
