// The SVF writer's state, its device trees and the steps shared by its
// files.  Everything here is one module-global set: one SVF generation at a
// time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "genlib/ge_pcf.h"
#include "h/msg_id.h"
#include "pgmw/pgm_file.h"
#include "pgmw/pgm_tree.h"
#include "svf/svf.h"

// ---- Messages ---------------------------------------------------------------
inline constexpr msg_id SVF_I_INTERNAL = 0x49620002;        // I 98/2 (source, function)
inline constexpr msg_id SVF_S_NO_JTAG = 0x53620004;         // S 98/4 (object file)
inline constexpr msg_id SVF_S_UNSUPPORTED = 0x53620005;     // S 98/5 (device)
inline constexpr msg_id SVF_S_UNKNOWN_DEVICE = 0x53620006;  // S 98/6 (device)
inline constexpr msg_id SVF_C_CHECKSUM = 0x43620007;        // C 98/7 (path, stated, computed)
inline constexpr msg_id SVF_C_TRANSMISSION_CHECKSUM = 0x4362000C;  // C 98/12 (path, stated, computed)
inline constexpr msg_id SVF_S_BAD_DEVICE = 0x53620008;      // S 98/8 (path, device)
inline constexpr msg_id SVF_Q_CONTINUE = 0x5162000A;        // Q 98/10
inline constexpr msg_id SVF_S_DEBUG = 0x5362000B;           // S 98/11 (text)
inline constexpr msg_id SVF_S_CANT_OPEN = 0x530D0003;       // S 13/3 (path)
inline constexpr msg_id SVF_S_BAD_VERSION = 0x530D0008;     // S 13/8 (path)
inline constexpr msg_id SVF_S_CANT_READ = 0x530D000A;       // S 13/10 (path)
inline constexpr msg_id SVF_S_CANT_WRITE = 0x530D000C;      // S 13/12 (path)
inline constexpr msg_id SVF_S_BAD_FILE = 0x530D000E;        // S 13/14 (path)
inline constexpr msg_id SVF_S_NO_MEMORY = 0x530D0011;       // S 13/17

// Thrown after an internal error has been reported: the generation stops
// and writes nothing.
struct svf_abort {};

// ---- svf_root.cpp: entry points, messages, memory ----------------------------
// Reports I 98/2 with the source file and function; returns the id.
msg_id svf_internal_error(const char* source, const char* function);
// Reports I 98/2 and throws svf_abort.
[[noreturn]] void svf_internal_abort(const char* source, const char* function);
// Beeps for box kinds, then reports the message; returns the answer code.
int svf_message(msg_id id, ...);
// Reports the formatted text (at most 256 characters) as S 98/11.
void svf_debug_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Asks the question; 1 when the answer is OK or Yes.
int svf_get_y_n_response(msg_id id, ...);

// ---- svf_root.cpp: the SVF writer as a caller of the programmer's data ------
// The device trees, the fuse buffer, the object and control files are the
// programmer's (pgmw/pgm_tree.h); the SVF writer reads them through this
// caller, which gives them its own messages, debug switch and decisions.
extern const pgm_caller svf_caller;
// Whether an SVF file may be written for the part in the record in use.
extern int svf_allowed;
// Builds the trees of an object file under the SVF writer's caller; 1 on
// success (nothing is kept on failure).
int svf_generate_tree(const char* path);
// Sets fuse_mapped (programmed through trees: not a look-up-table part)
// and svf_allowed for the record in use.
void svf_set_device_programming_flags();
// The debug dumps: <object>.DMP of the trees, <object>.JBF of the fuses.
void svf_dump_tree();
void svf_dump_fuse_buffer(std::uint32_t fuses);
// Part families by part type.
inline bool svf_is_slate(int type) { return type >= 113 && type <= 128; }
inline bool svf_is_basalt(int type) { return type >= 62 && type <= 80; }
// "on" in any case.
bool svf_cfg_on(const char* key);
// The C library's 24-character time text and its newline, in local time or UTC.
std::string svf_date_text(std::time_t t, bool local);

// ---- svf_stmt.cpp: SVF statements and scan operations ----------------------------
enum svf_statement_kind : int {
  SVF_ENDDR = 0, SVF_ENDIR = 1, SVF_TRST = 2, SVF_HDR = 3, SVF_HIR = 4, SVF_SDR = 5, SVF_SIR = 6,
  SVF_TDR = 7, SVF_TIR = 8, SVF_RUNTEST = 9, SVF_STATE = 10, SVF_COMMENT = 11,
};
struct svf_end_state_rec {
  const char* state;
  std::string* comment;
};
struct svf_scan_rec {
  std::uint32_t length;
  const std::uint8_t *tdi, *tdo, *mask, *smask;
  std::string* comment;
};
struct svf_runtest_rec {
  std::int32_t tck_count;
  const char* end_state;
  std::string* comment;
};
struct svf_state_rec {
  std::uint32_t count;
  const char* const* states;
  std::string* comment;
};
// The text of the SVF file being written: all of it, or while a file is
// being written (svf_output_spills set), what has not yet gone to the file.
extern std::string svf_output;
extern int svf_output_spills;
extern int svf_current_instruction;
extern int svf_delay;
extern std::string svf_force_runtest_endstate;  // empty: none
extern int svf_debug_mode;
extern int svf_performing_bulk_erase;
extern const std::uint8_t* const svf_ones_buffer;   // 800 bits
extern const std::uint8_t* const svf_zeros_buffer;
extern const std::uint8_t* const svf_array_preload_buffer[5];

void svf_create_statement(int kind, const void* record);
std::string svf_catohs(const std::uint8_t* vector, std::uint32_t length);
std::int64_t svf_compute_n_tcks(std::int64_t microseconds);
void svf_runtest(std::int64_t microseconds, const char* end_state, std::string* comment);
void svf_load_ir(int instruction, std::int64_t wait_us, std::string* comment);
// Non-zero: every instruction load makes its text anew (for tests).
extern int svf_test_no_load_ir_texts;
void svf_load_dr(std::uint32_t length, const std::uint8_t* data, std::string* comment);
void svf_read_dr(std::uint32_t length, const std::uint8_t* expected, const std::uint8_t* mask, std::string* comment);
void svf_advance_dr(std::uint32_t length, int bit, std::string* comment);
// An instruction load or a data load with a comment of their own.
void svf_ir(int instruction, std::int64_t wait_us, std::string comment);
void svf_dr(std::uint32_t length, const std::uint8_t* data, std::string comment);
// Comment helpers: a single-statement comment, and the debug-only form.
void svf_comment(const char* text);
std::string svf_debug_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A bit vector of n bits, all clear.
struct svf_bits {
  std::vector<std::uint8_t> bytes;
  explicit svf_bits(std::uint32_t n) : bytes((n + 7) / 8 + 1, 0) {}
  void set(std::uint32_t k, bool v = true) {
    if (v) bytes[k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
    else bytes[k / 8] &= static_cast<std::uint8_t>(~(1u << (k % 8)));
  }
  bool get(std::uint32_t k) const { return (bytes[k / 8] >> (k % 8)) & 1; }
  const std::uint8_t* data() const { return bytes.data(); }
};

// Bit `bit` of n words, the last word first: bit q of out is bit `bit` of
// words[first + step * (n - 1 - q)].  Writes the (n + 7) / 8 bytes of out
// (bits past n clear); reads no word outside the n the bits come from.
void svf_gather_bits(const std::uint16_t* words, std::uint32_t n, int bit, std::size_t first, std::size_t step,
                     std::uint8_t* out);

// ---- svf_slate.cpp and svf_basalt.cpp: the family algorithms -----------------------
extern int svf_always_reload_sr;
extern int svf_n_labs_in_device;
extern int svf_n_rows_in_device;
extern std::uint32_t svf_current_column;
extern int svf_margin_level;
inline constexpr std::uint32_t SVF_NO_COLUMN = 0xFFFFFFFFu;

std::uint32_t svf_slate_select_wl(std::uint32_t column);
void svf_slate_read_wl(const std::uint16_t* expected, const std::uint16_t* mask, int rows);
void svf_slate_program_wl(const std::uint16_t* data, int rows);
void svf_slate_bulk_erase(int pulse_ms);
void svf_slate_create_silicon_id_vectors(const std::uint16_t* values, int count);
int svf_slate_wl_length(int part_type);  // 0 for a part type outside the table

std::uint32_t svf_basalt_select_wl(std::uint32_t column);
void svf_basalt_read_wl(const std::uint16_t* expected, const std::uint16_t* mask, int rows);
void svf_basalt_read_array(const std::uint16_t* expected, const std::uint16_t* mask, int rows);
void svf_basalt_program_wl(const std::uint16_t* data, int rows);
void svf_basalt_bulk_erase(int pulse_ms);
void svf_basalt_create_silicon_id_vectors(const std::uint16_t* values, int count);
int svf_basalt_periphery_length(int part_type);  // 0 for a part without a silicon-ID chain

// ---- svf_seq.cpp: operation sequences -------------------------------------------------
int svf_create_vectors();
int svf_create_silicon_id_vectors();
int svf_create_program_vectors();
int svf_create_blank_check_vectors();
int svf_create_verify_vectors();
int svf_set_column_address(std::uint32_t column);
int svf_read_bytes_on_column(const std::uint16_t* expected, const std::uint16_t* mask, std::uint32_t first_row,
                             std::uint32_t rows);
int svf_program_bytes_on_column(const std::uint16_t* data, std::uint32_t rows);
int svf_bulk_erase(int pulse_ms);
// The parameter record whose silicon-ID values the check uses.
extern const ge_pcf_param* svf_params;

// ---- svf_dialog.cpp: the dialog and the driver ---------------------------------------
inline constexpr int SVF_OP_PROGRAM = 18187;
inline constexpr int SVF_OP_SILICON_ID = 18188;
inline constexpr int SVF_OP_VERIFY = 18189;
struct svf_dialog_info {
  char pof_name[1025];
  char svf_name[1025];
  int operation;
  int blank_check;
  int verify_low;
  int verify_high;
  std::uint32_t tck_hz;
};
extern svf_dialog_info svf_data;
extern int svf_allow_all_options;
extern int svf_output_file_edited, svf_input_change;
int svf_get_tck_freq(HWND dialog);
void svf_update_device_and_output_file(HWND dialog, int output_edited);
void svf_init_dialog(HWND dialog);
int svf_dialog_info_ok(HWND dialog);
std::intptr_t svf_box_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Reads the [system] settings into the module globals.
void svf_read_settings();
// Parses a TCK text; 1 with *hz when valid (no message).
int svf_parse_tck(const char* text, std::uint32_t* hz);
// Generates the file named by svf_data; 1 when it was written.
int svf_create_output_file();
// Starts svf_output with the file header.
int svf_open_output_file();
// Writes svf_output to svf_name through a temporary file; 1 on success.
int svf_write_output_file();
// Moves svf_output to the temporary file once it holds a megabyte or more
// (after each statement while svf_output_spills is set), so that the text
// is written in pieces that stay in the cache.
void svf_spill_output();
// Closes and removes the temporary file of a generation that stopped.
void svf_discard_output_file();
void svf_register_string_table();
