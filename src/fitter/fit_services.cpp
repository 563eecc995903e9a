// The fitter's common services: internal errors, debug texts, numbered
// messages routed by the print mode (to the user, to the report buffers or
// to debug text), allocation, the block pool of a pass, the fitter's own
// random generator and the short names of logic and embedded cells.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_devname.h"

// fit_vmsg raises the two counts by message type before it looks at the quiet flag or the print
// mode, so silenced messages count too; fit_internal raises the error count itself because it
// bypasses fit_vmsg.
int fit_warning_count = 0;
int fit_error_count = 0;
// Both report buffers own heap copies made by copy_text, which fit_free_report_buffers releases.
std::vector<char*> fit_report_error_buffer;
std::vector<fit_report_msg> fit_report_msg_buffer;
fit_mem_manager fit_mem_mgr{};

namespace {

std::uint32_t fit_rand_seed = 0;
fit_report_observer observer = nullptr;
bool quiet = false;  // fit_set_quiet
// 600 characters and the terminating zero.
constexpr std::size_t kMsgSize = 601;
constexpr std::size_t kPoolBlock = 64000;

// The observer sees the text without its hidden segments.
void observe(msg_id id, const char* text) {
  if (observer == nullptr) return;
  char stripped[EH_STRING_SIZE] = "";
  msg_strip_msg_names(stripped, text);
  observer(id, stripped);
}

char* copy_text(const char* text) {
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(fit_alloc(n));
  std::memcpy(copy, text, n);
  return copy;
}

// The line the report error buffer keeps: kind prefix, text, continuation
// lines indented by three blanks; at most 601 characters.
std::string report_line(msg_type type, const char* text) {
  std::string line;
  if (type == MSG_TYPE_WARNING) line = "Warning: ";
  if (type == MSG_TYPE_ERROR || type == MSG_TYPE_FATAL) line = "Error: ";
  if (type == MSG_TYPE_INFO) line = "Info: ";
  // A line break at the very end gets no indent, since no line follows it: a warning "a\nb\n"
  // becomes "Warning: a\n   b\n".
  for (const char* p = text; *p != '\0'; ++p) {
    line.push_back(*p);
    if (*p == '\n' && p[1] != '\0') line += "   ";
  }
  // Prefix and indents count towards the limit, so a text already cut to 600 characters can lose
  // its tail here.
  if (line.size() > kMsgSize - 1) line.resize(kMsgSize - 1);
  return line;
}

// Keeps a formatted text, cut to 600 characters, in the report buffers.
// Progress and debug lines (the router's steps) are no part of the
// report's error summary: the caller keeps none.
void keep_for_report(msg_type type, const char* formatted) {
  // The buffer starts zeroed and at most 600 characters are copied into it, so the text stays
  // terminated.
  char text[kMsgSize] = "";
  const std::size_t n = std::min(std::strlen(formatted), kMsgSize - 1);
  std::memcpy(text, formatted, n);
  // This copy keeps its hidden segments and has no prefix, unlike the line for the error buffer
  // below.
  if (fit_print_flag == 2 && (type == MSG_TYPE_WARNING || type == MSG_TYPE_INFO))
    fit_report_msg_buffer.push_back({type, copy_text(text)});
  char stripped[EH_STRING_SIZE] = "";
  msg_strip_msg_names(stripped, text);
  fit_report_error_buffer.push_back(copy_text(report_line(type, stripped).c_str()));
}

}  // namespace

void fit_set_report_observer(fit_report_observer o) { observer = o; }

// The result lives in one static buffer, so the next call overwrites it. The name is cut to 63
// characters before the last dot is looked for: "src/fitter/fit_rows.cpp" gives "fit_rows".
const char* fit_source_name(const char* path) {
  static char name[64];
  const char* base = std::strrchr(path, '/');
  base = base != nullptr ? base + 1 : path;
  std::snprintf(name, sizeof name, "%s", base);
  if (char* dot = std::strrchr(name, '.'); dot != nullptr) *dot = '\0';
  return name;
}

void fit_internal(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  char text[EH_STRING_SIZE] = "";
  // Formatting uses up an argument list, and args is still needed for the report below, so the
  // text is made from a copy.
  va_list copy;
  va_copy(copy, args);
  eh_get_vstring(text, id, copy);
  va_end(copy);
  text[499] = '\0';
  ++fit_error_count;
  const char* key = ge_get_cfg("FIT_INTERNAL_TO_DEBUG");
  const bool to_debug = key != nullptr && std::atoi(key) != 0;
  if (observer != nullptr) {
    char stripped[EH_STRING_SIZE] = "";
    msg_strip_msg_names(stripped, text);
    observer(id, stripped);
  }
  eh_msg(FIT_D_TEXT, "Internal Error: (fi_) ");
  eh_msg(FIT_A_INTERNAL_TEXT, text);
  // With the switch set, the error goes to debug text alone: count stays false and the check that
  // ends the compile is not reached.
  bool count = false;
  if (!to_debug) count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);  // ends the compile
  mdp_AdvanceClock();
}

// Calls share one static buffer, so a result must be used or copied before the next call; two
// calls in one argument list would show the same text.
const char* fit_debug_vmsg(const char* format, ...) {
  static char buffer[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Neither the quiet flag nor the print mode holds these lines back. The buffer is separate from
// that of fit_debug_vmsg, so a result of that function can be passed in as an argument.
void fit_vdebug(const char* format, ...) {
  static char buffer[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (observer != nullptr) observer(FIT_D_TEXT, buffer);
  eh_msg(FIT_D_TEXT, buffer);
}

void* fit_alloc(std::size_t size) {
  if (size == 0) return nullptr;
  void* block = ge_alloc(size);
  if (block == nullptr) eh_msg(FIT_F_OUT_OF_MEMORY);
  return block;
}

void* fit_alloc_uncleared(std::size_t size) {
  if (size == 0) return nullptr;
  void* block = ge_alloc_uncleared(size);
  if (block == nullptr) eh_msg(FIT_F_OUT_OF_MEMORY);
  return block;
}

void* fit_realloc(void* block, std::size_t size) {
  if (block == nullptr || size == 0) return nullptr;
  void* grown = ge_realloc(block, size);
  if (grown == nullptr) eh_msg(FIT_F_OUT_OF_MEMORY);
  return grown;
}

// Takes the address of the caller's pointer, not the block itself; the void* parameter spares
// callers a cast from their own pointer type.
void fit_free(void* block_address) { ge_free_alloc_ptr(static_cast<void**>(block_address)); }

// Counting, the observer and the reporting of internal errors come first, whatever the quiet flag
// says. Then the print mode decides: 0 sends the text to debug, 1 logs it and keeps it for the
// report, 2 only keeps it, and higher values drop it. Each use of args works on a copy, because
// several may follow one another; the caller ends the original list.
void fit_vmsg(msg_id id, va_list args) {
  const msg_type type = msg_get_msg_type(id);
  if (type == MSG_TYPE_WARNING) ++fit_warning_count;
  if (type == MSG_TYPE_ERROR || type == MSG_TYPE_FATAL || type == MSG_TYPE_INTERNAL) ++fit_error_count;
  // The text is formatted once for the observer and the report buffers.
  char text[EH_STRING_SIZE] = "";
  bool formatted = false;
  const auto format = [&] {
    if (formatted) return;
    formatted = true;
    va_list copy;
    va_copy(copy, args);
    eh_get_vstring(text, id, copy);
    va_end(copy);
  };
  if (observer != nullptr) {
    format();
    observe(id, text);
  }
  if (type == MSG_TYPE_INTERNAL) {
    va_list copy;
    va_copy(copy, args);
    const bool count = eh_report_vmsg(id, copy);
    va_end(copy);
    if (count) mdp_check_errors(id);
  }
  if (quiet) return;
  if (fit_print_flag == 0) {
    format();
    text[kMsgSize - 1] = '\0';
    eh_msg(FIT_D_TEXT, text);
    return;
  }
  if (fit_print_flag > 2) return;
  if (fit_print_flag == 1 && type != MSG_TYPE_INTERNAL) {
    va_list copy;
    va_copy(copy, args);
    eh_log_vmsg(0, id, copy);
    va_end(copy);
  }
  // Mode 1 has already logged a debug message by now; it is only barred from the report buffers.
  if (type == MSG_TYPE_DEBUG) return;
  format();
  keep_for_report(type, text);
}

void fit_set_quiet(bool on) { quiet = on; }

void fit_msg(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  fit_vmsg(id, args);
  va_end(args);
}

// No length is passed on, so the buffer must hold the longest text eh_get_vstring can write; the
// callers in this file give it EH_STRING_SIZE.
char* fit_get_vstring(char* buffer, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  eh_get_vstring(buffer, id, args);
  va_end(args);
  return buffer;
}

void fit_free_report_buffers() {
  for (char*& line : fit_report_error_buffer) fit_free(&line);
  for (fit_report_msg& m : fit_report_msg_buffer) fit_free(&m.text);
  fit_report_error_buffer = {};
  fit_report_msg_buffer = {};
}

// --- The block pool -----------------------------------------------------------------------------

void fit_mem_init() { fit_mem_mgr = fit_mem_manager{}; }

void fit_zero_record(void* record, std::size_t bytes) { std::memset(record, 0, bytes); }

void* fit_mem_alloc_in_new_block(std::size_t size) {
  if (size == 0) return nullptr;
  // Sizes round up to a multiple of 4, so the next free address is at 0 or 4 modulo 8 and the
  // padding below is either nothing or exactly 4 bytes.
  const auto r = static_cast<std::int32_t>((size + 3) & ~std::size_t{3});
  // The 4 extra bytes allow for padding before it is known to be needed. A request of 10 bytes has
  // r = 12 and wants 16 left; starting at 4 modulo 8 it uses all 16, and lost grows by 4 + 2.
  if (fit_mem_mgr.next == nullptr || fit_mem_mgr.left < r + (size >= 8 ? 4 : 0)) {
    const std::int32_t block = r > static_cast<std::int32_t>(kPoolBlock) ? r : static_cast<std::int32_t>(kPoolBlock);
    char* fresh = static_cast<char*>(ge_module_alloc(&fit_mem_mgr.handle, static_cast<std::size_t>(block)));
    if (fresh == nullptr) {
      fit_vdebug("memory manager cannot allocate more memory");
      eh_msg(FIT_F_OUT_OF_MEMORY);
      return nullptr;
    }
    // The tail of the old block is given up for good, so it is booked as lost before next and left
    // are overwritten.
    if (fit_mem_mgr.next != nullptr) fit_mem_mgr.lost += fit_mem_mgr.left;
    fit_mem_mgr.next = fresh;
    fit_mem_mgr.left = block;
    ++fit_mem_mgr.blocks;
    fit_mem_mgr.total += block;
  }
  FIT_ASSERT(fit_mem_mgr.next != nullptr);
  // Requests of 8 bytes or more may hold pointers: they start on an 8-byte
  // boundary (blocks are 8-aligned), the padding counted as lost.
  const auto pad = static_cast<std::int32_t>(size >= 8 ? reinterpret_cast<std::uintptr_t>(fit_mem_mgr.next) & 7u : 0u);
  if (pad != 0) {
    fit_mem_mgr.next += 4;
    fit_mem_mgr.left -= 4;
    fit_mem_mgr.lost += 4;
  }
  char* p = fit_mem_mgr.next;
  fit_mem_mgr.next += r;
  fit_mem_mgr.left -= r;
  ++fit_mem_mgr.requests;
  fit_mem_mgr.requested += static_cast<std::int32_t>(size);
  fit_mem_mgr.lost += r - static_cast<std::int32_t>(size);
  return p;
}

// Requests above 32000 bytes get a block of their own, released with the pool. next and left stay
// untouched, so the current block's remainder still serves later small requests.
void* fit_mem_alloc_apart(std::size_t size) {
  if (size == 0) return nullptr;
  if (size <= kPoolBlock / 2) return fit_mem_alloc(size);
  void* block = ge_module_alloc(&fit_mem_mgr.handle, size);
  if (block == nullptr) {
    fit_vdebug("memory manager cannot allocate more memory");
    eh_msg(FIT_F_OUT_OF_MEMORY);
    return nullptr;
  }
  ++fit_mem_mgr.blocks;
  fit_mem_mgr.total += static_cast<std::int32_t>(size);
  ++fit_mem_mgr.requests;
  fit_mem_mgr.requested += static_cast<std::int32_t>(size);
  return block;
}

// Ends the life of every pointer the pool handed out. The counters are printed before the reset
// clears them, and the null next makes the following request open a new block.
void fit_mem_free_all() {
  if (fit_mem_mgr.requested > 0)
    fit_vdebug("fit_mem_mgr allocated %d bytes in %d blocks, used %d+%d bytes in %d calls", fit_mem_mgr.total,
               fit_mem_mgr.blocks, fit_mem_mgr.requested, fit_mem_mgr.lost, fit_mem_mgr.requests);
  ge_module_free_all_memory(&fit_mem_mgr.handle);
  fit_mem_mgr = fit_mem_manager{};
}

// --- The random generator ----------------------------------------------------------------------

void fit_srand(std::uint32_t seed) { fit_rand_seed = seed; }

// The seed wraps modulo 2^32 and bits 16 to 30 form the result, 0 to 32767. Seed 1 becomes 2745024
// and yields 41. The seed is shared by all callers, so an added or dropped call shifts every later
// number.
int fit_rand() {
  fit_rand_seed = fit_rand_seed * 214013u + 2531011u;
  return static_cast<int>((fit_rand_seed >> 16) & 32767u);
}

// --- Short names ----------------------------------------------------------------------------------

namespace {

// Returns a pointer into the given string, not a copy, so it lives only as long as that string.
// "LC12" without 'L', 'C' is "12"; null and names without the prefix come back unchanged.
const char* without_prefix(const char* name, char first, char second) {
  if (name != nullptr && name[0] == first && name[1] == second) return name + 2;
  return name;
}

}  // namespace

const char* fit_mcell_name(int vpin) { return without_prefix(ge_lc_assign_string_of_vpin(&fit_ddf, vpin), 'L', 'C'); }

const char* fit_ec_name(int vpin) { return without_prefix(ge_ec_assign_string_of_vpin(&fit_ddf, vpin), 'E', 'C'); }

// Null means there is no register name to show: no such record, no register, or a name equal to
// the node's default path. Otherwise the result sits in a static buffer that the next call
// overwrites.
const char* fit_source_reg_name_if_diff(std::int32_t rdf_id) {
  static char name[1025];
  if (rdf_id == 0 || !fit_is_rdf(rdf_id) || fit_rdf(rdf_id)->reg_id == 0) return nullptr;
  char node[1025] = "";
  db_get_hpath_of_primitive(name, fit_rdf(rdf_id)->reg_id);
  db_get_default_hpath_of_node(node, fit_rdf(rdf_id)->reg_id);
  return std::strcmp(name, node) != 0 ? name : nullptr;
}
