// Internals of the vector-file module: the converter handles, the parse
// environment of a conversion, the id and name lists, the shared netlist,
// message ids and the services the units share.  Other modules include
// vec.h only.
#pragma once

#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pargen/pg_parser.h"
#include "scaw/sca.h"
#include "snfaccss/sna.h"
#include "vec/vec.h"

// ---------------------------------------------------------------------------
// Messages (kind letter, module, number)
// ---------------------------------------------------------------------------

inline constexpr msg_id VEC_I_SCA_FAILED = 0x49460002;      // unit, function
inline constexpr msg_id VEC_I_PARSER = 0x49460003;          // text
inline constexpr msg_id VEC_I_NO_TEXT = 0x49460004;         // statement
inline constexpr msg_id VEC_I_BAD_RADIX = 0x49460005;       // function
inline constexpr msg_id VEC_I_NO_WORD = 0x4946000A;         // function
inline constexpr msg_id VEC_I_OVERFLOW = 0x4946000B;        // function
inline constexpr msg_id VEC_I_NO_HANDLE_PARSER = 0x4946000D;  // text
inline constexpr msg_id VEC_I_NO_CALLBACK = 0x4946000E;     // entry
inline constexpr msg_id VEC_I_NO_FREE_HANDLE = 0x4946000F;
inline constexpr msg_id VEC_I_BAD_KIND = 0x49460010;        // kind, function
inline constexpr msg_id VEC_I_GRAMMAR = 0x49460018;         // text
inline constexpr msg_id VEC_F_PARSER = 0x46460011;          // text
inline constexpr msg_id VEC_F_TOO_MANY_TRANSITIONS = 0x46460012;
inline constexpr msg_id VEC_F_GROUP_TOO_BIG = 0x46460013;   // group
inline constexpr msg_id VEC_F_DISPLAY_ROWS = 0x46460014;
inline constexpr msg_id VEC_E_NO_ACCESS = 0x45460015;       // channel file
inline constexpr msg_id VEC_E_NO_EDIT = 0x45460016;         // channel file
inline constexpr msg_id VEC_E_BAD_TIME = 0x45460017;        // text, unit
inline constexpr msg_id VEC_E_SYNTAX = 0x45460019;          // line
inline constexpr msg_id VEC_W_GROUP_DECLARED = 0x5746001B;  // group
inline constexpr msg_id VEC_E_BAD_ROW = 0x4546001C;
inline constexpr msg_id VEC_E_NO_ROW_TIME = 0x4546001D;     // word
inline constexpr msg_id VEC_E_TIME_ORDER = 0x4546001E;      // next, previous
inline constexpr msg_id VEC_E_NO_LISTS = 0x4546001F;
inline constexpr msg_id VEC_E_BAD_VALUE = 0x45460020;       // word, radix name
inline constexpr msg_id VEC_E_BAD_STOP = 0x45460021;
inline constexpr msg_id VEC_E_NO_SUCH_NODE = 0x45460022;    // name, text
inline constexpr msg_id VEC_E_CLAUSE_TWICE = 0x45460023;    // keyword
inline constexpr msg_id VEC_E_INPUT_MEMBER = 0x45460024;    // group
inline constexpr msg_id VEC_E_NO_INPUT_LIST = 0x45460025;
inline constexpr msg_id VEC_E_NO_OUTPUT_LIST = 0x45460026;
inline constexpr msg_id VEC_W_SNF_LOCKED = 0x57460027;      // path
inline constexpr msg_id VEC_W_SNF_LOAD = 0x57460028;        // path
inline constexpr msg_id VEC_W_NOT_IN_SNF = 0x57460029;      // name
inline constexpr msg_id VEC_W_WRONG_PIN = 0x5746002A;       // kind, name
inline constexpr msg_id VEC_W_GROUP_UNUSED = 0x5746002B;    // group
inline constexpr msg_id VEC_W_OVERWRITE = 0x5746002C;       // kind, name, time
inline constexpr msg_id VEC_W_INPUT_UNUSED = 0x5746002D;    // kind, name
inline constexpr msg_id VEC_M_STATE_EXISTS = 0x4D46002E;    // new, existing
inline constexpr msg_id VEC_S_NOT_CONVERTED = 0x5346002F;   // vector file
inline constexpr msg_id VEC_S_NO_READ_LOCK = 0x53460030;    // channel file
inline constexpr msg_id VEC_M_CARRIER = 0x4D460031;
inline constexpr msg_id VEC_W_CARRIER = 0x57460032;
inline constexpr msg_id VEC_E_CARRIER = 0x45460033;
inline constexpr msg_id VEC_F_CARRIER = 0x46460034;
inline constexpr msg_id VEC_S_CARRIER = 0x53460035;
inline constexpr msg_id VEC_H_CARRIER = 0x48460036;
inline constexpr msg_id VEC_D_CARRIER = 0x44460037;

// Messages of the system's shared table (module 13).
inline constexpr msg_id VEC_S_CANT_OPEN = 0x530D0003;    // path
inline constexpr msg_id VEC_F_CANT_READ = 0x460D0009;    // path
inline constexpr msg_id VEC_S_CANT_WRITE = 0x530D000C;   // path
inline constexpr msg_id VEC_F_NO_MEMORY = 0x460D0010;
inline constexpr msg_id VEC_S_NO_MEMORY = 0x530D0011;

void vec_register_string_table();

// ---------------------------------------------------------------------------
// Sizes
// ---------------------------------------------------------------------------

inline constexpr int VEC_HANDLES = 64;          // slots 1..63 used
inline constexpr int VEC_DISPLAY_ROWS = 4096;   // rows 1..4095 used
inline constexpr int VEC_MAX_MEMBERS = 256;
inline constexpr int VEC_TIME_TEXT = 32;        // a time statement's text
inline constexpr int VEC_MAX_TIME_TEXT = 31;    // with the unit appended
inline constexpr int VEC_PAGE = 126;            // transitions of one page
inline constexpr std::size_t VEC_MAX_TRANSITIONS = 43218;  // one channel's part of a pattern
inline constexpr int VEC_MESSAGE_SIZE = 512;
inline constexpr unsigned VEC_EDIT_WAIT_MS = 10000;

// Tags of the waveform editor's environment and display table.
inline constexpr std::uint16_t VEC_TAG_ENVIRONMENT = 257;
inline constexpr std::uint16_t VEC_TAG_DISPLAY = 258;

// Word labels of the grammar table (vecpgf.grm).
enum : std::int32_t {
  VEC_END_INPUT = 9,
  VEC_START = 40,
  VEC_STOP = 44,
  VEC_INTERVAL = 48,
  VEC_UNIT = 52,
  VEC_RADIX = 58,
  VEC_ITEM_RADIX = 77,
  VEC_INPUTS = 107,
  VEC_OUTPUTS = 119,
  VEC_BURIED = 131,
  VEC_GROUP_CREATE = 145,
  VEC_PATTERN = 158,
  VEC_PATTERN_TEXT = 162,
  VEC_MACHINE = 176,
  VEC_REGISTER = 181,
  VEC_COMBINATORIAL = 186,
  VEC_CLOCK = 194,
  VEC_PRESET = 201,
  VEC_CLEAR = 208,
  VEC_GROUP_NAME = 217,
  VEC_ITEM_NAME = 223,
};

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

struct vec_display_row {
  std::uint32_t type = 0;  // 1 channel, 2 state machine, 3 group
  std::uint16_t id = 0;
  std::uint16_t compare_id = 0;
};

// The waveform editor's environment (tag 257).
struct vec_wed_envir {
  std::uint16_t used_rows = 0;
  std::int16_t name_width = 0;
  std::int16_t value_width = 0;
  std::int16_t type_width = 0;
  std::uint32_t show_grid = 0;
  std::uint32_t snap_to_grid = 0;
  std::uint16_t grid_size[3] = {0, 0, 0};
};

struct vec_converter {
  pg_env parser{};
  std::uint32_t parse_state = 0;  // 0 running, 1 aborted, 2 syntax error seen
  std::uint32_t message_line = 0;  // the line the next message is about (0 none)
  std::string vec_path;
  std::string scf_name;
  vec_message_func message_callback = nullptr;
  vec_location_func location_callback = nullptr;
  vec_progress_func progress_callback = nullptr;
  std::uint32_t use_netlist = 0;
  std::uint32_t progress = 0;
  // The percentage the progress callback was last given, its answer and the
  // steps since it was asked (vec_yield).
  int reported_percent = -1;
  int last_answer = 1;
  int unasked_steps = 0;
  // Steps still to come before the callback is asked again, counted in
  // unasked_steps already: at 99 per cent after an answer to go on, a step
  // changes nothing else.
  int quiet_steps = 0;
  std::vector<vec_display_row> display_rows = std::vector<vec_display_row>(VEC_DISPLAY_ROWS);
  std::uint32_t display_count = 0;
};

// One entry of an input or output list.
struct vec_id_entry {
  std::uint16_t id = 0;
  std::uint32_t is_group = 0;
  std::uint32_t radix = 0;
  std::uint32_t radix_given = 0;
  std::uint32_t line = 0;
};
using vec_id_list = std::vector<vec_id_entry>;

// A declared group and its member names.
struct vec_name_entry {
  std::string name;
  std::vector<vec_name_entry> members;
  std::uint32_t line = 0;
};
using vec_name_list = std::vector<vec_name_entry>;

struct vec_environment {
  std::string start_text = "0ns";
  std::string stop_text = "0ns";
  std::string interval_text = "1ns";
  std::string unit = "ns";
  sca_time start = 0;
  sca_time stop = 0;
  sca_time interval = 10;
  std::uint32_t radix = SCA_HEX;
  std::uint32_t inputs_used = 0;
  vec_id_list inputs;
  std::uint32_t outputs_used = 0;
  vec_id_list outputs;
  vec_name_list declared_groups;
};

// One group of the project's netlist, and one of its states.
struct vec_snf_group {
  std::string name;
  std::vector<std::uint32_t> members;
};
struct vec_snf_state {
  std::string name;
  std::uint32_t width = 0;
  std::vector<std::int16_t> levels;
  std::uint32_t group = 0;
};

// ---------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------

extern std::unique_ptr<vec_converter> vec_handles[VEC_HANDLES + 1];
extern int vec_snf_use_count;
extern sna_handle vec_snf_handle;
extern int vec_snf_loaded;
extern int vec_snf_group_state_tag;
extern std::vector<vec_snf_group> vec_snf_groups;
extern std::vector<vec_snf_state> vec_snf_states;

// One step of a run's progress: the figure climbs towards 9901 (99 per cent),
// where the step leaves it.  The caller is asked when the percentage moves,
// after an answer other than going on, and at every 64th step between: a
// pattern steps for each column of each row, far more often than a meter or
// a stop request needs.  The answer (1 goes on), 0 for no run.
int vec_yield_step(vec_converter* c);  // a step that may ask the callback
// The same for a run's converter looked up once (vec_conv), as the loops
// over rows and columns hold it.
inline int vec_yield(vec_converter* c) {
  if (c == nullptr) return 0;
  if (c->quiet_steps > 0) {
    --c->quiet_steps;
    return 1;
  }
  return vec_yield_step(c);
}
inline int vec_yield(int handle) {
  return vec_yield(handle > 0 && handle < VEC_HANDLES ? vec_handles[handle].get() : nullptr);
}

// ---------------------------------------------------------------------------
// Services (vec_dll.cpp, vec_util.cpp)
// ---------------------------------------------------------------------------

int vec_alloc_handle();
void vec_free_handle(int handle);
int vec_handle_from_env(const pg_env* env);
vec_converter* vec_conv(int handle);
msg_id vec_message(int handle, msg_id id, ...);
msg_id vec_internal_error(msg_id id, ...);
void vec_add_file_location(int handle, std::uint32_t line, const char* word);
int vec_request_edit(int handle, sca_handle scf_handle);
int vec_get_edit(int handle, sca_handle scf_handle);
void vec_pg_init_functions(int handle);
// Reports a failed channel-file call: S 13/17 for result 1, else I 70/2.
void vec_sca_failed(sca_error_code rc, const char* unit, const char* function);
// A time text (unit added when it holds no s) into steps: true when valid.
bool vec_convert_time(std::string_view text, const std::string& unit, sca_time* time);
// The steps of 0.1 ns in one of a unit of seconds (s, ms, us or ns in any
// letter case) as a power of ten; -1 for any other unit.
int vec_unit_zeros(const std::string& unit);
// Whether the time text parser takes a time of `digits` digits alone in a
// unit of `zeros` (vec_unit_zeros, not -1) whose name is unit_size long:
// its limits are the text with its unit, and fifteen digits of steps.
constexpr bool vec_digits_in_limits(std::size_t digits, int zeros, std::size_t unit_size) {
  return digits + unit_size <= static_cast<std::size_t>(VEC_MAX_TIME_TEXT) &&
         digits + static_cast<std::size_t>(zeros) <= 15;
}
// A time that is digits alone in a unit of `zeros` (vec_unit_zeros, not -1)
// whose name is unit_size long (every pattern row of a vector file written
// by a program): its steps of 0.1 ns worked out here, as the time text
// parser would, without building the text with its unit.  False when the
// text is of another form (the parser then decides); *ok is the parser's
// answer otherwise.  vec_convert_time takes this path first; a loop over
// rows calls it with the unit's zeros found once.
// The second half of vec_digits_time: the steps of a time of `digits`
// digits of the value `value` (not used when the digits are too many for
// it), or false in *ok beyond the parser's limits.
inline void vec_digits_steps(std::uint64_t value, std::size_t digits, int zeros, std::size_t unit_size,
                             sca_time* time, bool* ok) {
  constexpr std::uint64_t kMax48 = (std::uint64_t{1} << 48) - 1;
  if (!vec_digits_in_limits(digits, zeros, unit_size)) {
    *ok = false;
    return;
  }
  for (int z = 0; z < zeros; ++z) value *= 10;
  *ok = value <= kMax48;
  if (*ok) *time = value;
}
inline bool vec_digits_time(std::string_view text, int zeros, std::size_t unit_size, sca_time* time,
                            bool* ok) {
  if (text.empty()) return false;
  // The digits' value is worked out as they are checked (a value of a text
  // too long for it is not used).
  std::uint64_t value = 0;
  for (const char c : text) {
    const unsigned digit = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  vec_digits_steps(value, text.size(), zeros, unit_size, time, ok);
  return true;
}
// The same through the general time text parser alone, without the short
// path for a time of digits alone.
bool vec_parse_time_text(const std::string& text, const std::string& unit, sca_time* time);
// A time as text with the automatic unit.
std::string vec_time_text(sca_time time);
// The radix code of a radix word's first letter, -1 for none.
int vec_radix_of(const char* word);
// Case-ignoring name comparison.
bool vec_same_name(const std::string& a, const std::string& b);
// Adds a display row; F 70/20 and false at the 4096th.
bool vec_add_display_row(int handle, std::uint32_t type, std::uint16_t id);

// Shared netlist (vec_root.cpp).
void vec_load_netlist(int handle);
void vec_unload_netlist();
void vec_check_snf(int handle, const scf_node_info& node, std::uint32_t line);
int vec_read_wed_envir(sca_handle scf_handle, vec_wed_envir* environment);
int vec_read_wed_display_table(sca_handle scf_handle, vec_display_row* rows, int count);

// Statements.
int vec_process_start(int handle, const pg_tree* word, vec_environment& env);
int vec_process_stop(int handle, const pg_tree* word, vec_environment& env, sca_handle scf_handle);
int vec_process_interval(int handle, const pg_tree* word, vec_environment& env);
int vec_process_unit(int handle, const pg_tree* word, vec_environment& env);
int vec_process_radix(int handle, const pg_tree* word, vec_environment& env);
int vec_process_input_nodes(int handle, const pg_tree* word, vec_environment& env, sca_handle scf_handle);
int vec_process_output_nodes(int handle, const pg_tree* word, vec_environment& env, sca_handle scf_handle);
int vec_process_buried_nodes(int handle, const pg_tree* word, vec_environment& env, sca_handle scf_handle);
int vec_process_group(int handle, const pg_tree* word, vec_environment& env, sca_handle scf_handle);
int vec_process_pattern(int handle, const pg_tree* word, vec_environment& env, sca_handle scf_handle);

// A part of a PATTERN statement's text and the line it stands on.
struct vec_pattern_token {
  const char* data = "";
  std::uint32_t size = 0;
  std::uint32_t line = 0;
  std::string_view text() const { return {data, size}; }
};
// A PATTERN statement's text: the line of its first word (of its keyword
// when it has none), and either its tokens as the grammar marks them or
// (direct) the span of the file's text between its keyword and its ";",
// found to hold only words, blanks and closed comments, with the line the
// span starts on.
struct vec_scanned_pattern {
  std::uint32_t line = 0;
  std::vector<vec_pattern_token> tokens;
  bool direct = false;
  const char* text = nullptr;
  const char* text_end = nullptr;
  std::uint32_t text_line = 0;
};
// Carries out a PATTERN statement given as its text (whose tokens it may
// take).
int vec_process_pattern_tokens(int handle, vec_scanned_pattern& pattern, vec_environment& env,
                               sca_handle scf_handle);

// Direct reading (vec_scan.cpp).
enum class vec_scan_result { grammar, end_input, pattern };
// Reads the statement at *pos of a vector file's text when it is the end of
// the input or a plain PATTERN statement, moving *pos and *line past it (the
// pattern's span of text in *pattern, valid while the text is); grammar,
// with nothing moved, for any other statement, which the grammar table
// reads.  text[size] must be a NUL.
vec_scan_result vec_scan_statement(const char* text, std::size_t size, std::size_t* pos, int* line,
                                   vec_scanned_pattern* pattern);
// The next words of a span vec_scan_statement found plain, at most max of
// them into out: cut at blanks and comments and right after a ">"; *p and
// *line move past them.  How many were cut (0 at the span's end).  end is
// the span's end as vec_scan_statement gives it, at the statement's ";".
std::size_t vec_next_pattern_words(const char** p, const char* end, std::uint32_t* line, vec_pattern_token* out,
                                   std::size_t max);
// One row of such a span read in place: the next `count` words, cut as
// vec_next_pattern_words cuts them, into out, the last of them a row time
// of digits alone and its ">" (digits of which the value, when they are 19
// at most, goes into *value).  False, with nothing moved, when a comment,
// the span's end or a last word of another form comes first.  `end` is the
// span's end (its ";"), before which the text may be read eight bytes at a
// time.
bool vec_cut_plain_row(const char** p, const char* end, std::uint32_t* line, vec_pattern_token* out,
                       std::size_t count, std::uint64_t* value);
// The same for a row whose `words` words (at most VEC_SHORT_ROW_WORDS) are
// each of one character after one space, with a blank after the last: only
// the row time goes into *time, the words standing at (*p)[1], (*p)[3] and
// so on, all on *line.  False, with nothing moved, for a row of any other
// layout (which vec_cut_plain_row may still cut) or without its time.
inline constexpr std::size_t VEC_SHORT_ROW_WORDS = 7;
bool vec_cut_short_row(const char** p, const char* end, std::uint32_t* line, std::size_t words,
                       vec_pattern_token* time, std::uint64_t* value);
// What each byte is to a pattern's text, looked up once per character: a
// ">" is a word character that ends its word; NUL, 0xFF (the end of the
// grammar parser's input), "%" and ";" are none.
enum : unsigned char { VEC_CHAR_OTHER = 0, VEC_CHAR_BLANK = 1, VEC_CHAR_WORD = 2, VEC_CHAR_ARROW = 3 };
struct vec_char_classes {
  unsigned char of[256];
  constexpr vec_char_classes() : of() {
    for (int c = 0; c < 256; ++c) {
      const auto b = static_cast<unsigned char>(c);
      of[c] = b == ' ' || (b >= '\t' && b <= '\r')             ? VEC_CHAR_BLANK
              : b == '>'                                       ? VEC_CHAR_ARROW
              : b != '\0' && b != 0xFF && b != '%' && b != ';' ? VEC_CHAR_WORD
                                                               : VEC_CHAR_OTHER;
    }
  }
};
inline constexpr vec_char_classes vec_classes;

// The number of digits that begin the eight bytes of `word` (the first
// byte lowest) and their value, when fewer than eight: a byte is a digit
// when its high half is 3 and adding 6 keeps it so.  A carry out of a byte
// that is no digit only reaches later bytes, so the first byte that is no
// digit is found exactly.  0 digits when all eight are digits.
struct vec_leading_digits {
  unsigned count = 0;
  std::uint64_t value = 0;
};
// The bytes of eight (the first byte lowest) that are no digit, each as a
// nonzero byte (a byte after one that is no digit may be nonzero too).
inline std::uint64_t vec_other_than_digits(std::uint64_t word) {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u, kThrees = 0x3030303030303030u;
  return ((word & kHigh) ^ kThrees) | (((word + 0x0606060606060606u) & kHigh) ^ kThrees);
}
// The value of the `count` digits (1 to 7) that begin the eight bytes of
// `word`, the first byte lowest.
inline std::uint64_t vec_digits_value(std::uint64_t word, unsigned count) {
  constexpr std::uint64_t kThrees = 0x3030303030303030u;
  // The digits' values moved to the top bytes, zeros before them; then
  // pairs, fours and the eight joined by multiplying.
  std::uint64_t v = (word - kThrees) << (8 * (8 - count));
  v = v * 10 + (v >> 8);
  return (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
          (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
         32;
}
inline vec_leading_digits vec_eight_digits(std::uint64_t word) {
  const std::uint64_t other = vec_other_than_digits(word);
  if (other == 0) return {};
  const auto count = static_cast<unsigned>(std::countr_zero(other)) / 8;
  if (count == 0) return {};
  return {count, vec_digits_value(word, count)};
}

// The row time at q of a span vec_scan_statement found plain, after the
// blanks before it (their newlines counted in at): its digits' value is
// worked out as they are cut, eight bytes at once where the span has eight
// before its end (its ";").  False when no digits and ">" stand there; q,
// at, *out (the time and its ">") and *value are moved or set otherwise.
[[gnu::always_inline]] inline bool vec_cut_row_time(const unsigned char*& q, const char* end,
                                                    std::uint32_t& at, vec_pattern_token* out,
                                                    std::uint64_t* value) {
  const unsigned char* const of = vec_classes.of;
  if (of[*q] == VEC_CHAR_BLANK) {
    at += *q++ == '\n';
    while (of[*q] == VEC_CHAR_BLANK) at += *q++ == '\n';
  }
  const unsigned char* const start = q;
  std::uint64_t v = 0;
  vec_leading_digits eight;
  if (reinterpret_cast<const char*>(q) + 8 <= end) {
    std::uint64_t word = 0;
    std::memcpy(&word, q, sizeof word);
    if constexpr (std::endian::native == std::endian::little) eight = vec_eight_digits(word);
  }
  if (eight.count > 0) {
    v = eight.value;
    q += eight.count;
  } else {
    for (unsigned digit; (digit = static_cast<unsigned>(*q) - '0') <= 9; ++q) v = v * 10 + digit;
  }
  if (q == start || *q != '>') return false;
  ++q;
  *out = {reinterpret_cast<const char*>(start), static_cast<std::uint32_t>(q - start), at};
  *value = v;
  return true;
}
// The same for a row time of `digits` digits (1 to 7) after one newline,
// as the rows of a pattern mostly stand (each row's time as long as the
// last's): checked and read from the eight bytes after the newline at
// once, where the span holds them before its end.  False, with nothing
// moved, for a time of any other form, which vec_cut_row_time then reads.
[[gnu::always_inline]] inline bool vec_cut_row_time_of(const unsigned char*& q, const char* end,
                                                       std::uint32_t& at, unsigned digits,
                                                       vec_pattern_token* out, std::uint64_t* value) {
  if constexpr (std::endian::native != std::endian::little) return false;
  if (digits - 1 > 6 || *q != '\n' || reinterpret_cast<const char*>(q) + 9 > end) return false;
  std::uint64_t word = 0;
  std::memcpy(&word, q + 1, sizeof word);
  const unsigned bits = 8 * digits;
  if ((vec_other_than_digits(word) & ((std::uint64_t{1} << bits) - 1)) != 0 || ((word >> bits) & 0xFF) != '>')
    return false;
  ++at;
  *out = {reinterpret_cast<const char*>(q + 1), digits + 1, at};
  *value = vec_digits_value(word, digits);
  q += digits + 2;
  return true;
}
// Whether conversions read statements directly where they can (on by
// default; tests turn it off to compare with the grammar table's reading).
extern bool vec_read_patterns_directly;
int vec_process_machine_cmd(int handle, const pg_tree* word, sca_handle scf_handle);
int vec_process_register_cmd(int handle, const pg_tree* word, sca_handle scf_handle);
int vec_process_comb_cmd(int handle, const pg_tree* word, sca_handle scf_handle);
void vec_check_inputs(int handle, const vec_environment& env, sca_handle scf_handle);

// Table file (vec_tbl.cpp).
int vec_scf_to_tbl(int handle, const char* scf_path, const char* tbl_path);
