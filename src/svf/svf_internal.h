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
#include "svf/svf.h"

// ---- Messages ---------------------------------------------------------------
inline constexpr msg_id SVF_I_INTERNAL = 0x49620002;        // I 98/2 (source, function)
inline constexpr msg_id SVF_S_NO_JTAG = 0x53620004;         // S 98/4 (object file)
inline constexpr msg_id SVF_S_UNSUPPORTED = 0x53620005;     // S 98/5 (device)
inline constexpr msg_id SVF_S_UNKNOWN_DEVICE = 0x53620006;  // S 98/6 (device)
inline constexpr msg_id SVF_C_CHECKSUM = 0x43620007;        // C 98/7 (path, stated, computed)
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
// A zero-filled counted block; null after the general library's box.
void* svf_alloc(std::size_t size);
// Frees a counted block and clears the pointer (nothing for null).
void svf_free(void** pointer);
extern int svf_memory_allocated, svf_memory_allocations;

// ---- Device trees ------------------------------------------------------------
// One packet of the object file, its body decoded by tag.
struct pof_packet {
  std::uint16_t tag = 0;
  std::uint32_t length = 0;
  std::uint32_t value = 0;           // tags 4, 5, 8, 9, 10, 18: the first field
  std::uint32_t start = 0;           // tags 17, 19: start address
  std::uint16_t word = 0;            // tags 17, 19: representation width
  std::uint32_t bits = 0;            // tags 17, 19: bit count
  std::uint16_t flags = 0;           // tags 17, 19 (bit 0: data present)
  std::vector<std::uint8_t> data;    // the body's remaining bytes
};

// A column of the programming array (array column) or of a silicon-ID or
// security field (special column): four arrays of row_count words.
struct svf_column_rec {
  std::uint32_t column = 0;          // special columns: the column address
  std::uint32_t first_row = 0;
  std::uint32_t row_count = 0;
  std::uint32_t rows_declared = 0;   // array columns: the fields' rows added up
  std::vector<std::uint16_t> words;  // prg_dat, vrf_dat, prg_msk, bck_msk

  bool has_arrays() const { return !words.empty(); }
  std::uint16_t* prg_dat() { return words.empty() ? nullptr : words.data(); }
  std::uint16_t* vrf_dat() { return words.empty() ? nullptr : words.data() + row_count; }
  std::uint16_t* prg_msk() { return words.empty() ? nullptr : words.data() + 2 * row_count; }
  std::uint16_t* bck_msk() { return words.empty() ? nullptr : words.data() + 3 * row_count; }
  void allocate(std::uint32_t rows) {
    row_count = rows;
    words.assign(4 * std::size_t{rows}, 0);
  }
};

// One device tree: a PCF block's tables and the columns built from them.
struct svf_device_tree {
  ge_pcf_image pcf;                  // header, fields, exceptions, map, lists, params, silicon-ID values
  bool all_ones = false;             // the all-ones default of its programming data
  std::vector<svf_column_rec> sid_columns, security_columns, columns;

  std::size_t map_entries() const {
    return std::min<std::size_t>(pcf.hdr.jedec_map_size, pcf.jedec_map.size());
  }
};

struct svf_tree_info_rec {
  char device_name[36] = {};
  std::uint32_t tree_count = 0;
  int object_loaded = 0;
  int security_bit = 0;
  std::string object_name;
  std::time_t object_date = 0;
  std::uint32_t packet_count = 0;
  std::vector<pof_packet> packets;
  std::string control_name;
  std::time_t control_date = 0;
  int control_size = 0;
  std::vector<std::uint8_t> fuse_buffer;
  std::uint32_t fuse_count = 0;
  std::uint32_t fuse_bytes = 0;
  std::vector<std::uint8_t> sram_data;
  std::uint32_t sram_bits = 0;
  int part_type = 0;
  int uses_trees = 0;
  int svf_allowed = 0;
  int current_tree = 0;
  std::vector<svf_device_tree> trees;
};

extern svf_tree_info_rec svf_single_tree_info;
extern svf_tree_info_rec* svf_tree_info;
extern std::vector<svf_tree_info_rec*> svf_multi_tree_info;
extern int svf_multi_tree_count;
extern svf_device_tree* svf_tree;          // the current record's trees
extern std::vector<std::uint8_t>* svf_jedbuf;
extern svf_column_rec* svf_col;            // array columns of the selected tree
extern int svf_max_column;
extern svf_device_tree* svf_selected;      // the selected tree
extern std::size_t svf_jedec_index;        // JEDEC map cursor: entry and its first fuse
extern std::uint32_t svf_jedec_addr;
extern int svf_security_bit;
extern std::uint16_t svf_crc_register;

// Releases the record's trees and fuse buffer; with all also its object
// file, packets and SRAM data.
void svf_free_all_trees(svf_tree_info_rec* info, int all);
void svf_free_multi_tree_info();
// Sets uses_trees and svf_allowed of the current record.
void svf_set_device_programming_flags();
// Writes the tree dump <object>.DMP.
void svf_dump_tree(int tree);
// Part families by part type.
inline bool svf_is_slate(int type) { return type >= 113 && type <= 128; }
inline bool svf_is_basalt(int type) { return type >= 62 && type <= 80; }
// "on" in any case.
bool svf_cfg_on(const char* key);
// The C library's 24-character time text and its newline, in local time or UTC.
std::string svf_date_text(std::time_t t, bool local);

// ---- svf_map.cpp: fuse buffer and tree mapping -----------------------------------
struct svf_sequence_entry {
  std::int32_t value;       // column offset or bit shift
  std::int32_t row_offset;
};
struct svf_repeat_entry {
  std::uint16_t col, row, mask, reserved;
  std::uint32_t fuse;
};
extern const std::array<svf_sequence_entry, 88> svf_slate_c_pterm_sequence;
extern const std::array<svf_sequence_entry, 5> svf_slate_c_gia_sequence;
extern const std::array<svf_sequence_entry, 12> svf_slate_c_arch_sequence;
extern const std::array<svf_sequence_entry, 12> svf_slate_a_arch_sequence;
extern const std::array<svf_sequence_entry, 14> svf_slate_c_e_arch_sequence;
// The repeat table of a part type (ending in an all-zero entry), or null.
const std::vector<svf_repeat_entry>* svf_repeat_table(int part_type);
extern const std::vector<svf_repeat_entry> svf_basalt_a_repeats, svf_basalt_b_repeats, svf_basalt_c_repeats,
    svf_basalt_d_repeats;
void svf_map_jed_to_tree(int tree);
void svf_map_tree_to_jed(int tree);
void svf_map_slate_sequence(std::uint32_t first, std::vector<std::uint8_t>& fuses, const ge_pcf_jedec_entry& e,
                            std::vector<svf_column_rec>& columns, int tree);
void svf_unmap_slate_sequence(std::uint32_t first, std::vector<std::uint8_t>& fuses, const ge_pcf_jedec_entry& e,
                              std::vector<svf_column_rec>& columns, int tree);
void svf_mask_data(int tree);
void svf_update_tree(int tree);
struct svf_jedec_info {
  std::uint16_t col, row, count, mask;
};
int svf_get_jedec_info(std::uint32_t fuse, svf_jedec_info* result);

// ---- svf_load.cpp: object and control files, tree generation ----------------------
int svf_generate_tree(const char* path);
int svf_select_tree(int n);
int svf_load_object_file(const char* path);
int svf_load_control_file();
int svf_init_prog_data();
// The control file's blocks become the record's trees (used by the loader
// and by tests that hand in an image).
int svf_build_trees(std::vector<ge_pcf_image> blocks, const std::string& path);
void svf_init_trees();
std::time_t svf_file_date(const char* path);
int svf_compare_ext(const char* path, const char* ext);
// Reads an object-file image into the record's packets; 1 on success.
int svf_examine_object_image(const std::uint8_t* data, std::size_t size, svf_tree_info_rec* info);

// ---- svf_temp.cpp: JEDEC conversion, SRAM data, temporary files --------------------
int svf_convert_jedec_to_pof(const char* jedec_path, std::string* pof_path);
// The path with the extension of a file type, case-converted.
std::string svf_path_with_ext(const std::string& path, int type);
// A new empty temporary file of the file type's extension in $TMPDIR (or
// /tmp), created with mkstemp; 1 with its path, 0 when none could be made.
int svf_get_temp_name(std::string* path, int file_type);
int svf_copy_file(const char* source, const char* target);
// Gives up every temporary name reserved by svf_get_temp_name.
void svf_release_temp_names();
int svf_get_sof_part_name(const char* path);
int svf_load_sram_data(const char* path);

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
// The text of the SVF file being written.
extern std::string svf_output;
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
void svf_register_string_table();
