// The waveform editor's foundation: constants and handles shared by every
// part of the document model, its error report and memory (wedu_err.cpp),
// and the value and name conversions (wedu_gen.cpp).
//
// Every time of the editor is a 48-bit count of 0.1 ns steps held in an
// sca_time; sums and differences wrap at 48 bits (wed_time_add/sub).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "msgw/msg_id.h"
#include "scaw/sca.h"

// ---------------------------------------------------------------------------
// Constants and handles
// ---------------------------------------------------------------------------

inline constexpr int WED_OK = 1;
inline constexpr std::nullptr_t WED_NULL_INST = nullptr;
inline constexpr sca_handle WED_NULL_SCF = 0;

// Display rows: row 0 is never shown, rows 1..4095 are.
inline constexpr int WED_NULL_ROW = 0;
inline constexpr int WED_FIRST_ROW = 1;
inline constexpr int WED_MAX_DISPLAY_ROW = 4096;
inline constexpr int WED_LAST_ROW = WED_MAX_DISPLAY_ROW - 1;

// Display item types of a row.
inline constexpr int WED_NODE_ITEM = 1;
inline constexpr int WED_MACHINE_ITEM = 2;
inline constexpr int WED_GROUP_ITEM = 3;
inline constexpr int WED_TEXT_ITEM = 5;
inline constexpr int WED_EMPTY_ITEM = 6;

// Screen-object types of a gesture (1..27).
inline constexpr int WED_NULL_OBJ = 0;
inline constexpr int WED_NAME_OBJ = 2;
inline constexpr int WED_MAX_OBJ = 28;

// Last-command codes: 0 .. WED_MAX_CMD - 1.
inline constexpr int WED_NULL_CMD = 0;
inline constexpr int WED_MAX_CMD = 41;

// Kinds of a document's file.
inline constexpr int WED_SCF_FILE = 0;
inline constexpr int WED_WDF_FILE = 1;

inline constexpr int WED_MAX_NAME = SCA_MAX_NAME_LENGTH;  // 1024 characters
inline constexpr int WED_NAME_SIZE = WED_MAX_NAME + 1;
inline constexpr int WED_MAX_GROUP_MEMBERS = 256;
inline constexpr int WED_MAX_WAREA_TEXT_LENGTH = 1024;

// Radix codes of group values; 4 stands for "the selected groups differ".
inline constexpr int WED_RADIX_MIXED = 4;

// Levels.
inline constexpr std::int16_t WED_LEVEL_0 = SCA_LEVEL_0;
inline constexpr std::int16_t WED_LEVEL_1 = SCA_LEVEL_1;
inline constexpr std::int16_t WED_LEVEL_X = SCA_LEVEL_X;
inline constexpr std::int16_t WED_LEVEL_Z = SCA_LEVEL_Z;

// The editor's times wrap at 48 bits.
inline sca_time wed_time_add(sca_time a, sca_time b) { return (a + b) & SCA_TIME_MAX; }
inline sca_time wed_time_sub(sca_time a, sca_time b) { return (a - b) & SCA_TIME_MAX; }

struct wed_db_inst;
using wed_db_id = wed_db_inst*;

// ---------------------------------------------------------------------------
// Error report, memory and debug trace (wedu_err.cpp)
// ---------------------------------------------------------------------------

// Editor error codes of wed_u_err_ask_user.
enum wed_err_code : int {
  WED_ERR_WRITE_FILE = 3,
  WED_ERR_OPEN_FILE = 4,
  WED_ERR_SEARCH_DOWN_WRAP = 8,
  WED_ERR_SEARCH_UP_WRAP = 9,
  WED_ERR_NO_MEMORY = 13,
  WED_ERR_SYMBOL_EXISTS = 19,
  WED_ERR_NAME_REQUIRED = 20,
  WED_ERR_BAD_NODE_NAME = 21,
  WED_ERR_BAD_GROUP_NAME = 22,
  WED_ERR_BAD_NODE_VALUE = 23,
  WED_ERR_BAD_NEW_NODE_VALUE = 24,
  WED_ERR_BAD_GROUP_VALUE = 25,
  WED_ERR_NODE_RANGE = 26,
  WED_ERR_NAME_USED = 27,
  WED_ERR_STATE_RENAME = 28,
  WED_ERR_NO_GROUP_NAME = 29,
  WED_ERR_BAD_TIME = 30,
  WED_ERR_BAD_REPEAT = 31,
  WED_ERR_UNUSED_32 = 32,
  WED_ERR_BAD_COUNT_VALUE = 33,
  WED_ERR_BAD_PERIOD = 34,
  WED_ERR_FILE_BUSY = 35,
  WED_ERR_NO_ROOM = 45,
  WED_ERR_COUNTS_DIFFER = 46,
  WED_ERR_PASTE_BEYOND = 47,
  WED_ERR_NO_COMPARE = 48,
  WED_ERR_UNSAVED_IMPORT = 49,
  WED_ERR_GROUP_USED = 50,
  WED_ERR_NOT_FOUND = 51,
  WED_ERR_NOTHING_REPLACED = 52,
  WED_ERR_SAME_LENGTH = 53,
  WED_ERR_BAD_GROW = 54,
  WED_ERR_DISPLAY_FULL = 56,  // the display table's 4095 rows are all used
  WED_ERR_SAVE_AS_REFUSED = 57,  // Save As onto a file another window or tool holds
};

// Box kinds recorded with the last message.
enum wed_box_kind : int {
  WED_BOX_INTERNAL = 0,
  WED_BOX_STATEMENT = 1,
  WED_BOX_HELP = 2,
  WED_BOX_QUESTION = 3,
  WED_BOX_PROMPT = 4,
  WED_BOX_NEGATIVE = 5,
  WED_BOX_YES_NO = 6,
  WED_BOX_CANCEL = 7,
};

inline constexpr int WED_LAST_MSG_SIZE = 256;
extern char wed_last_msg[WED_LAST_MSG_SIZE];
extern int wed_err_box_kind;

// Start-up and exit of the error and memory layers (no effect).
void wed_u_err_init();
void wed_u_err_end();
void wed_u_mem_init();
void wed_u_mem_end();
// Registers the module's string table (module 34); idempotent.
void wed_register_string_table();

// Formats and shows the message of an editor error code; the user's answer
// (0 OK, 4 Cancel, 6 No, 8 Yes, ...).
int wed_u_err_ask_user(int err_code, ...);
// Formats the message of err_code into wed_last_msg; returns err_code.
int wed_u_err_set_last_msg(int err_code, va_list args);
// Shows wed_last_msg in the box of wed_err_box_kind; the answer.
int wed_u_err_display_last_msg();
const char* wed_u_err_get_last_msg();
// Reports an internal error of a code character ("," is the assertion
// report: condition text, source file name, line).
void wed_u_err_must(const char* code, ...);

// Zero-filled editor memory; null after error 13 when none is left.
void* wed_u_mem_alloc(std::size_t size);
// Frees the block the variable holds (if any) and clears the variable.
void wed_u_mem_free_block(void** pointer);
template <class T>
inline void wed_u_mem_free(T** pointer) {
  void* p = *pointer;
  wed_u_mem_free_block(&p);
  *pointer = nullptr;
}
// A new zero-filled record of T from the editor's memory.
template <class T>
inline T* wed_u_mem_new() {
  return static_cast<T*>(wed_u_mem_alloc(sizeof(T)));
}

// Appends formatted text to "debug.out" (created anew by the first call of
// the run); the number of characters written, 0 when the file can't be opened.
int wed_u_dbg_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Makes the next wed_u_dbg_printf start the file afresh (a new run).
void wed_u_dbg_reset();

// The assertion of the document model: true when the condition holds, else
// reports it (code ",", its text, the unit, the line) and gives false.
#define WED_MUST(cond, unit) (static_cast<bool>(cond) || (wed_u_err_must(",", #cond, unit, __LINE__), false))

// ---------------------------------------------------------------------------
// Value and name conversions (wedu_gen.cpp)
// ---------------------------------------------------------------------------

// Results of wed_u_gen_parse_name.
enum wed_parse_result : int {
  WED_PARSE_BLANK = 0,
  WED_PARSE_ERROR = 1,
  WED_PARSE_INDEX = 2,
  WED_PARSE_RANGE = 3,
  WED_PARSE_PLAIN = 4,
};
inline constexpr int WED_INDEX_TEXT_SIZE = 5;  // four digits and the NUL

// A 256-bit number, 16 words least significant first.
struct wed_number256 {
  std::uint16_t words[16];
};

// 0 for a channel file (extension "scf", any case, or the empty name), else 1.
int wed_u_gen_get_file_type(const char* name);
// The display name of a radix code; "UNDEFINED" for any other code.
const char* wed_u_gen_radix_to_string(int radix);
// 2, 8, 10 or 16; another code is an internal error and gives 0.
int wed_u_gen_radix_to_base(int radix);
// The value prefix of a radix code ("B ", "GH ", ...); "" for any other.
const char* wed_u_gen_radix_prefix(int radix);
// The default radix of new groups from WED_GROUP_RADIX (hexadecimal when absent).
int wed_u_gen_get_cfg_group_display();
// 0 and 1 swapped; any other level as it is.
inline std::int16_t wed_u_gen_invert_level(std::int16_t level) {
  if (level == WED_LEVEL_0) return WED_LEVEL_1;
  if (level == WED_LEVEL_1) return WED_LEVEL_0;
  return level;
}
// In place; 1, or 0 when a level used as a source is neither 0 nor 1.
int wed_u_gen_binary_to_gray(int count, std::int16_t* levels);
int wed_u_gen_gray_to_binary(int count, std::int16_t* levels);
// A level vector as a number (X and Z count as 0) with its X and all-Z flags.
void wed_u_gen_group_to_256(const std::int16_t* levels, int count, wed_number256* number, int* has_x, int* all_z);
// The lowest count bits of the number as levels, most significant first.
void wed_u_gen_256_to_group(std::int16_t* levels, int count, const wed_number256* number);
// The value digits in the radix (text holds count + 2 characters).
void wed_u_gen_group_to_string(const std::int16_t* levels, int count, int radix, char* text);
// Adds a signed increment to the vector in place, wrapping; X and Z stay and
// stop the carry.  1.
int wed_u_gen_add_to_group_value(int count, std::int16_t* levels, std::int16_t increment);
// The number in the radix's base (text holds 33 characters).
void wed_u_gen_number_to_string(std::uint32_t number, int radix, char* text);
// Parses one name from *position; base holds WED_NAME_SIZE, the index texts
// WED_INDEX_TEXT_SIZE characters.
void wed_u_gen_parse_name(const char* name, int* position, int* result, char* base, char* msb, char* lsb);
// The position of the first "]" and 1; the name's length and 0 without one.
int wed_u_gen_find_right_bracket_in_name(const char* name, int* position);
// The position of the last digit and 1; -1 and 0 without one.
int wed_u_gen_find_last_digit_in_name(const char* name, int* position);
// The hierarchy prefix of a state name (|top|sub| of |top|sub|IDLE), and the rest.
void wed_u_gen_get_hrw_from_alias(const char* alias, char* prefix);
void wed_u_gen_remove_hrw_from_alias(const char* alias, char* rest);
// 1 for status 0; 1 (memory) shows error 13, 2 (busy) error 35 with the
// document's file name, anything else is an internal error; those give 0.
int wed_u_gen_sca_to_wed_status(int status, wed_db_id db_id);
// The screen-object type of a display item's waveform area (8..12), else 0.
int wed_u_gen_display_item_to_screen_obj(int dsp_type);
// Orders two times so that *first is not later than *second.
void wed_u_gen_sort_start_end_time(sca_time* first, sca_time* second);
