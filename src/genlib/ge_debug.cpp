// Debug output file.
#include "genlib/ge_debug.h"

#include <strings.h>

#include <cstdarg>

#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"

// Writes printf-style text to one log file that is opened on demand and kept open while brackets
// are nested. The configuration switch is read lazily on first use, then ge_debug_open,
// ge_debug_output and ge_debug_close share the file pointer, the depth and the path. An empty path
// marks a run that has not opened its file yet, which decides between truncating and appending.
int ge_debug_init = 0;
int ge_debug_enabled = 0;
std::FILE* ge_debug_fp = nullptr;
int ge_debug_open_count = 0;
char ge_debug_filename[1025] = "";

namespace {

// 1 once the open-failure box has been shown.
int debug_warned = 0;

bool debug_on() {
  if (!ge_debug_init) ge_debug_do_init();
  return ge_debug_enabled != 0;
}

// Opens the file: the first open of the run fixes the path and starts a new
// file; every later one appends.
bool open_debug_file() {
  const bool first = ge_debug_filename[0] == '\0';
  if (first) ge_get_src_path(ge_debug_filename, "gedebug", "out");
  ge_debug_fp = std::fopen(ge_debug_filename, first ? "w" : "a+");
  return ge_debug_fp != nullptr;
}

void warn_open_failure() {
  if (debug_warned) return;
  debug_warned = 1;
  ge_message_box(nullptr, "GE_ALLOC: can't open debug file", "Quellis", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void ge_debug_do_init() {
  const char* value = ge_get_cfg("SUPPRESS_DEBUG_MESSAGES");
  // A missing key counts as off, since only the value OFF in any case enables output.
  ge_debug_enabled = (value && strcasecmp(value, "OFF") == 0) ? 1 : 0;
  ge_debug_init = 1;
}

int ge_debug_open() {
  if (!debug_on()) return 1;
  // The depth rises even if the open then fails, so that each open still pairs with one close.
  if (++ge_debug_open_count != 1 || ge_debug_fp) return 1;
  if (open_debug_file()) return 1;
  warn_open_failure();
  return 0;
}

void ge_debug_restart() {
  if (ge_debug_fp) std::fclose(ge_debug_fp);
  ge_debug_fp = nullptr;
  ge_debug_init = 0;
  ge_debug_enabled = 0;
  ge_debug_open_count = 0;
  ge_debug_filename[0] = '\0';
  debug_warned = 0;
}

void ge_debug_close() {
  if (!debug_on()) return;
  if (--ge_debug_open_count <= 0 && ge_debug_fp) {
    std::fclose(ge_debug_fp);
    ge_debug_fp = nullptr;
  }
}

void ge_debug_output(const char* format, ...) {
  if (!debug_on()) return;
  // Sampled before opening, so that a file held open by a caller's bracket is not closed here.
  const bool own_bracket = ge_debug_fp == nullptr;
  if (own_bracket) ge_debug_open();
  if (ge_debug_fp) {
    std::va_list args;
    va_start(args, format);
    std::vfprintf(ge_debug_fp, format, args);
    va_end(args);
  }
  if (own_bracket) ge_debug_close();
}

void ge_debug_flush() {
  if (!ge_debug_fp) return;
  std::fclose(ge_debug_fp);
  ge_debug_fp = std::fopen(ge_debug_filename, "a+");
}
