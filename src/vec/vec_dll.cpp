// The vector-file module's entry points, its converter handles, the
// progress step, messages and locations, edit access to the channel file,
// the grammar-table parser's callbacks and the two public entries.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_module.h"
#include "vec/vec_internal.h"

// Keeps the converters in a handle table and carries each run from its public entry to its end. An
// entry checks its callbacks, takes a handle, fills the converter, asks the progress callback with
// 0, runs the work and frees the handle. Messages, locations, edit waits and parser errors find
// the converter again by handle, or by the address of its parser. They share its state:
// message_line passes a line number to the next message, and parse_state silences follow-up parser
// errors. Handles run from 1 to VEC_HANDLES - 1; 0 means none.
std::unique_ptr<vec_converter> vec_handles[VEC_HANDLES + 1];

// --- Module entry ----------------------------------------------------------------------------

int vec_DllEntry() {
  vec_register_string_table();
  return 1;
}

int vec_qls_attributes(mapp_attrib_rec* record) {
  // Clearing the whole record first makes every field not set below read as zero.
  std::memset(record, 0, sizeof *record);
  record->module_id = 70;
  record->version = 1;
  record->module_type = MAPP_TYPE_LIBRARY;
  record->init_priority = 0x8000;
  record->exit_priority = 0x8000;
  std::snprintf(record->prefix, sizeof record->prefix, "%s", "vec");
  return 1;
}

int vec_qls_init() { return 1; }

// --- Handles -----------------------------------------------------------------------------------

int vec_alloc_handle() {
  // The first free slot from 1 up is taken, because 0 is the failure value. The caller gives the
  // handle back with vec_free_handle.
  for (int h = 1; h < VEC_HANDLES; ++h) {
    if (vec_handles[h] != nullptr) continue;
    try {
      vec_handles[h] = std::make_unique<vec_converter>();
    } catch (const std::bad_alloc&) {
      msg_msg(0, VEC_S_NO_MEMORY);
      return 0;
    }
    return h;
  }
  vec_internal_error(VEC_I_NO_FREE_HANDLE);
  return 0;
}

// Ends the life of the converter and of every pointer vec_conv gave out for it. A handle out of
// range is ignored, and an empty slot stays empty.
void vec_free_handle(int handle) {
  if (handle <= 0 || handle >= VEC_HANDLES) return;
  vec_handles[handle].reset();
}

// Null for a handle that is out of range or not in use.
vec_converter* vec_conv(int handle) {
  if (handle <= 0 || handle >= VEC_HANDLES) return nullptr;
  return vec_handles[handle].get();
}

// The parser's callbacks receive only a pg_env, so its address is compared with the parser member
// of each live converter. This works because a converter keeps its heap address until it is freed.
// 0 when none matches.
int vec_handle_from_env(const pg_env* env) {
  for (int h = 1; h < VEC_HANDLES; ++h)
    if (vec_handles[h] != nullptr && &vec_handles[h]->parser == env) return h;
  return 0;
}

// --- Progress, messages, locations -----------------------------------------------------------

namespace {

// Counts the steps that will not ask the callback, when nothing but their
// count changes up to the next ask.
void count_quiet_steps(vec_converter* c) {
  // The figure must have settled at 9901, been reported as 99 and been answered with 1; otherwise
  // the next step may ask. Right after an ask, unasked_steps is 0, so quiet_steps becomes 63, and
  // the next vec_yield_step counts to 64 and asks.
  if (c->progress != 9901 || c->reported_percent != 99 || c->last_answer != 1 || c->unasked_steps >= 63) return;
  c->quiet_steps = 63 - c->unasked_steps;
  c->unasked_steps = 63;
}

}  // namespace

// Returns the callback's answer, or 1 when the callback is not asked. progress is held in
// hundredths of a per cent.
int vec_yield_step(vec_converter* c) {
  // Each step covers a hundredth of the way left: from 0 it gives 100, 199, 297. Integer division
  // settles at 9901, since (99 * 9901 + 10000) / 100 is 9901 again, so 100 per cent is reported by
  // the public entries and not here.
  if (c->progress != 9901) c->progress = (99 * c->progress + 10000) / 100;
  const int percent = static_cast<int>(c->progress / 100);
  int answer = 1;
  // The counter goes up only when the first two tests hold, so the order matters. With an
  // unchanged figure, 63 steps pass quietly and the 64th asks; after an answer other than 1, the
  // very next step asks again.
  if (!(percent == c->reported_percent && c->last_answer == 1 && ++c->unasked_steps < 64)) {
    c->unasked_steps = 0;
    c->reported_percent = percent;
    answer = c->last_answer = c->progress_callback(percent);
  }
  count_quiet_steps(c);
  return answer;
}

namespace {

// Formats the message, puts the file name in front and hands the callback one finished string
// under the carrier id of the same kind. Without a converter nothing is sent, and id is returned
// in either case.
msg_id vec_vmessage(int handle, msg_id id, va_list args) {
  vec_converter* c = vec_conv(handle);
  if (c == nullptr) return id;
  char raw[VEC_MESSAGE_SIZE];
  raw[0] = '\0';
  msg_vget_text_msg(0, raw, sizeof raw, id, args);
  char text[VEC_MESSAGE_SIZE];
  msg_strip_msg_names(text, raw);
  // A message about one line says which (a syntax error's text says it itself).
  const bool on_a_line = c->message_line != 0 && id != VEC_E_SYNTAX;
  const std::string line =
      "File '" + c->vec_path + "'" + (on_a_line ? ", line " + std::to_string(c->message_line) : "") + ": " + text;
  // The line number serves one message only; if it stayed set, a later message about no particular
  // line would show it.
  c->message_line = 0;
  msg_id carrier = 0;
  // line and text both live until the function returns, so the pointer stays valid during the
  // callback. Statement and help texts go out without the file prefix.
  const char* handed = line.c_str();
  switch (msg_get_msg_type(id)) {
    case MSG_TYPE_DEBUG: carrier = VEC_D_CARRIER; break;
    case MSG_TYPE_WARNING: carrier = VEC_W_CARRIER; break;
    case MSG_TYPE_ERROR: carrier = VEC_E_CARRIER; break;
    case MSG_TYPE_FATAL: carrier = VEC_F_CARRIER; break;
    case MSG_TYPE_STATEMENT: carrier = VEC_S_CARRIER; handed = text; break;
    case MSG_TYPE_INFO: carrier = VEC_M_CARRIER; break;
    case MSG_TYPE_HELP: carrier = VEC_H_CARRIER; handed = text; break;
    default:
      vec_internal_error(VEC_I_BAD_KIND, static_cast<int>(msg_get_msg_type(id)), "vec_message()");
      return id;
  }
  c->message_callback(carrier, handed);
  return id;
}

}  // namespace

msg_id vec_message(int handle, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  vec_vmessage(handle, id, args);
  va_end(args);
  return id;
}

// Goes to the message system directly and not through a converter's callback, so it also works
// when no handle exists or a callback is missing.
msg_id vec_internal_error(msg_id id, ...) {
  vec_register_string_table();
  va_list args;
  va_start(args, id);
  msg_vmsg(0, id, args);
  va_end(args);
  return id;
}

void vec_add_file_location(int handle, std::uint32_t line, const char* word) {
  vec_converter* c = vec_conv(handle);
  if (c != nullptr) c->message_line = line;
  if (c == nullptr || c->location_callback == nullptr) return;
  msg_location location;
  msg_clear_location(&location);
  location.kind = MSG_SRC_TEXT;
  std::snprintf(location.file, sizeof location.file, "%s", c->vec_path.c_str());
  location.line = static_cast<std::int32_t>(line);
  location.column = 1;
  if (word != nullptr) std::snprintf(location.node_name, sizeof location.node_name, "%s", word);
  c->location_callback(&location);
}

void vec_sca_failed(sca_error_code rc, const char* unit, const char* function) {
  if (rc == SCA_OUT_OF_MEMORY) msg_msg(0, VEC_S_NO_MEMORY);
  else vec_internal_error(VEC_I_SCA_FAILED, unit, function);
}

// The count goes up before the test, so the index stored at stays below VEC_DISPLAY_ROWS. Callers
// pass type 1 for a single channel and 3 for a group.
bool vec_add_display_row(int handle, std::uint32_t type, std::uint16_t id) {
  vec_converter* c = vec_conv(handle);
  if (++c->display_count >= VEC_DISPLAY_ROWS) {
    vec_message(handle, VEC_F_DISPLAY_ROWS);
    return false;
  }
  c->display_rows[c->display_count] = {type, id, 0};
  return true;
}

// --- Edit access -------------------------------------------------------------------------------

namespace {

// Tries for the edit lock for up to 10 s with a progress step before each
// try; stop_on_request ends the tries when a step asks to stop.
bool try_edit(int handle, sca_handle scf_handle, bool stop_on_request, bool* stopped) {
  // A steady clock keeps the length of the wait right even if the system time is changed
  // meanwhile.
  const auto begin = std::chrono::steady_clock::now();
  *stopped = false;
  while (std::chrono::steady_clock::now() - begin <= std::chrono::milliseconds(VEC_EDIT_WAIT_MS)) {
    // With stop_on_request false the step still runs, but its answer is dropped and the wait goes
    // on.
    if (!vec_yield(handle) && stop_on_request) {
      *stopped = true;
      return false;
    }
    if (sca_begin_edit(scf_handle) == SCA_OK) return true;
  }
  return false;
}

}  // namespace

// On 1 the caller holds the edit lock and must end it with sca_end_edit. Only a timeout is
// reported; a requested stop returns 0 without a message.
int vec_request_edit(int handle, sca_handle scf_handle) {
  bool stopped = false;
  if (try_edit(handle, scf_handle, true, &stopped)) return 1;
  if (!stopped) vec_message(handle, VEC_E_NO_EDIT, vec_conv(handle)->scf_name.c_str());
  return 0;
}

// For work that has to get the lock even after a stop was requested. A timeout is an internal
// error here, not a message about the channel file.
int vec_get_edit(int handle, sca_handle scf_handle) {
  bool stopped = false;
  if (try_edit(handle, scf_handle, false, &stopped)) return 1;
  vec_internal_error(VEC_I_SCA_FAILED, "vecutil", "vec_get_edit");
  return 0;
}

// --- Parser callbacks ----------------------------------------------------------------------------

namespace {

void* vec_pg_alloc(pg_env*, std::size_t size) {
  // A request for 0 bytes becomes 1, so a null result can only mean that memory ran out. The block
  // is zero-filled and goes back through vec_pg_free.
  void* p = std::calloc(1, size == 0 ? 1 : size);
  if (p == nullptr) msg_msg(0, VEC_S_NO_MEMORY);
  return p;
}

void vec_pg_free(pg_env*, void* block) { std::free(block); }

// parse_state 1 marks a parse that has failed for good: the first such error is reported, and
// later parser errors of the same converter are dropped.
void vec_pg_fatal(pg_env* env, const char* format, ...) {
  char text[VEC_MESSAGE_SIZE];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const int h = vec_handle_from_env(env);
  if (h == 0) {
    vec_internal_error(VEC_I_NO_HANDLE_PARSER, text);
    return;
  }
  if (vec_conv(h)->parse_state == 1) return;
  vec_message(h, VEC_F_PARSER, text);
  vec_conv(h)->parse_state = 1;
}

void vec_pg_internal(pg_env* env, const char* text) {
  const int h = vec_handle_from_env(env);
  if (h != 0 && vec_conv(h)->parse_state == 1) return;
  vec_internal_error(VEC_I_PARSER, text);
  if (h != 0) vec_conv(h)->parse_state = 1;
}

void vec_pg_grammar(pg_env* env, const char* text) {
  const int h = vec_handle_from_env(env);
  if (h == 0) {
    vec_internal_error(VEC_I_NO_HANDLE_PARSER, text);
    return;
  }
  if (vec_conv(h)->parse_state == 1) return;
  vec_internal_error(VEC_I_GRAMMAR, text);
  vec_conv(h)->parse_state = 1;
}

void vec_pg_syntax(pg_env* env, int line, const char* error_text, const char* near_word) {
  const int h = vec_handle_from_env(env);
  if (h == 0) {
    vec_internal_error(VEC_I_NO_HANDLE_PARSER, error_text);
    return;
  }
  if (vec_conv(h)->parse_state == 1) return;
  char text[VEC_MESSAGE_SIZE];
  int n = std::snprintf(text, sizeof text, "Syntax Error: %s on line %d", error_text, line);
  // n is the length the full text needed, so a value at or above the buffer size means it was cut
  // and has no room for the near part.
  if (near_word != nullptr && near_word[0] != '\0' && n > 0 && n < static_cast<int>(sizeof text))
    std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ", near '%s'", near_word);
  vec_add_file_location(h, static_cast<std::uint32_t>(line), near_word);
  vec_message(h, VEC_E_SYNTAX, text);
  vec_conv(h)->parse_state = 2;
}

}  // namespace

void vec_pg_init_functions(int handle) {
  pg_env* env = &vec_conv(handle)->parser;
  pg_init(env);
  pg_set_alloc(env, vec_pg_alloc);
  pg_set_free(env, vec_pg_free);
  pg_set_parser_fatal_error(env, vec_pg_fatal);
  pg_set_parser_internal_error(env, vec_pg_internal);
  pg_set_parser_grammar_error(env, vec_pg_grammar);
  pg_set_parser_syntax_error(env, vec_pg_syntax);
}

// --- Times and radixes ---------------------------------------------------------------------------

int vec_unit_zeros(const std::string& unit) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The result is the power of ten between the unit and a tenth of a nanosecond: 1 ns is 10 of
  // these, 1 us is 10000. Another unit gives -1, which sends vec_convert_time to the text route.
  if (unit.size() == 1) return lower(unit[0]) == 's' ? 10 : -1;
  if (unit.size() != 2 || lower(unit[1]) != 's') return -1;
  switch (lower(unit[0])) {
    case 'm': return 7;
    case 'u': return 4;
    case 'n': return 1;
    default: return -1;
  }
}

// ok carries the verdict when vec_digits_time handles the text; when it declines, or the unit is
// unknown, vec_parse_time_text decides.
bool vec_convert_time(std::string_view text, const std::string& unit, sca_time* time) {
  bool ok = false;
  const int zeros = vec_unit_zeros(unit);
  if (zeros >= 0 && vec_digits_time(text, zeros, unit.size(), time, &ok)) return ok;
  return vec_parse_time_text(std::string(text), unit, time);
}

// An s anywhere in the text counts as a unit already given: "5us" is used as it is, while "25"
// with unit "ns" becomes "25ns". *time is written only on success.
bool vec_parse_time_text(const std::string& text, const std::string& unit, sca_time* time) {
  std::string t = text;
  bool has_s = false;
  for (const char c : t) has_s = has_s || c == 's' || c == 'S';
  if (!has_s) {
    t += unit;
    if (t.size() > static_cast<std::size_t>(VEC_MAX_TIME_TEXT)) return false;
  }
  // The 48-bit time is split into words of 16 bits, lowest first: 70000 is 4464, 1, 0.
  bm_word w[BM_TIME_WORDS] = {0, 0, 0};
  if (!bm_time_to_48(t.c_str(), w)) return false;
  *time = sca_time{w[0]} | (sca_time{w[1]} << 16) | (sca_time{w[2]} << 32);
  return true;
}

std::string vec_time_text(sca_time time) {
  bm_word w[BM_TIME_WORDS] = {static_cast<bm_word>(time), static_cast<bm_word>(time >> 16),
                              static_cast<bm_word>(time >> 32)};
  char text[BM_TIME_TEXT_SIZE];
  bm_48_to_time(text, w, BM_UNIT_AUTO);
  return text;
}

// Only the first letter counts, so "HEX" and "h" give the same radix. A null, empty or unknown
// word gives -1.
int vec_radix_of(const char* word) {
  if (word == nullptr) return -1;
  switch (word[0]) {
    case 'B': case 'b': return SCA_BINARY;
    case 'O': case 'o': return SCA_OCTAL;
    case 'D': case 'd': return SCA_DECIMAL;
    case 'H': case 'h': return SCA_HEX;
    default: return -1;
  }
}

// Ignores case. The casts keep toupper's argument in its valid range for characters with a
// negative char value.
bool vec_same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// --- Public entries ------------------------------------------------------------------------------

int vec_process_vector_file(int handle, const char* vec_path, sca_handle scf_handle, const char* scf_name);

int vec_convert_vector_file(sca_handle scf_handle, const char* scf_name, const char* vec_path,
                            vec_message_func message_callback, vec_location_func location_callback,
                            vec_progress_func progress_callback, int use_netlist) {
  vec_register_string_table();
  if (message_callback == nullptr || location_callback == nullptr || progress_callback == nullptr) {
    vec_internal_error(VEC_I_NO_CALLBACK, "vec_convert_vector_file");
    return 0;
  }
  const int h = vec_alloc_handle();
  if (h == 0) return 0;
  vec_converter* c = vec_conv(h);
  c->message_callback = message_callback;
  c->location_callback = location_callback;
  c->progress_callback = progress_callback;
  c->use_netlist = use_netlist != 0 ? 1 : 0;
  vec_pg_init_functions(h);
  int result = 0;
  // The callback is asked before any work, so a refusal returns 0 with nothing converted. Both
  // outcomes run on to vec_free_handle.
  if (progress_callback(0) == 1) {
    result = vec_process_vector_file(h, vec_path, scf_handle, scf_name);
    if (result == 1) progress_callback(100);
  }
  vec_free_handle(h);
  return result;
}

// Runs in the same frame as vec_convert_vector_file, but sets no location callback and no parser
// functions.
int vec_create_table_file(const char* scf_path, const char* tbl_path, vec_message_func message_callback,
                          vec_progress_func progress_callback) {
  vec_register_string_table();
  if (message_callback == nullptr || progress_callback == nullptr) {
    vec_internal_error(VEC_I_NO_CALLBACK, "vec_create_table_file");
    return 0;
  }
  const int h = vec_alloc_handle();
  if (h == 0) return 0;
  vec_converter* c = vec_conv(h);
  c->message_callback = message_callback;
  c->progress_callback = progress_callback;
  int result = 0;
  if (progress_callback(0) == 1) {
    result = vec_scf_to_tbl(h, scf_path, tbl_path);
    if (result == 1) progress_callback(100);
  }
  vec_free_handle(h);
  return result;
}
