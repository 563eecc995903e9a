// The allocator's road to the rest of the library: internal errors, the
// debug file, boxes, the configuration switch and the platform version.
// Kept in one place so that the heap itself needs nothing but the C library.
#include <cstdarg>
#include <cstdio>
#include <strings.h>

#include "genlib/ge_alloc_internal.h"
#include "genlib/ge_cfg.h"
#include "mw/mw_system.h"

namespace {

ge_alloc_error_hook error_hook = nullptr;

// Local stand-ins while the message layer is not yet linkable from the
// library alone; they print what the real services would show.
void report_internal_error(unsigned long id, const char* text, unsigned long a, unsigned long b,
                           unsigned long c, unsigned long d) {
  std::fprintf(stderr, "Internal error 0x%08lx: %s %lx %lx %lx %lx\n", id, text, a, b, c, d);
}
void show_box(const char* text, const char* caption) { std::fprintf(stdout, "%s : %s\n", caption, text); }
int debug_open() { return 1; }
void debug_close() {}
void debug_text(const char*) {}

}  // namespace

ge_alloc_error_hook ge_set_alloc_error_hook(ge_alloc_error_hook hook) {
  ge_alloc_error_hook old = error_hook;
  error_hook = hook;
  return old;
}

void ge_alloc_internal_error(unsigned number, const char* text, unsigned long a, unsigned long b,
                             unsigned long c, unsigned long d) {
  unsigned long id = ge_alloc_error_id(number);
  if (error_hook) {
    error_hook(id);
    return;
  }
  report_internal_error(id, text ? text : "", a, b, c, d);
}

void ge_alloc_out_of_memory() { show_box("Out of memory or resources", "Error"); }

void ge_alloc_stop_box(const char* text) { show_box(text, "Quellis"); }

int ge_alloc_debug_open() { return debug_open(); }

void ge_alloc_debug_close() { debug_close(); }

void ge_alloc_debug_printf(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  debug_text(line);
}

std::uint32_t ge_alloc_platform_version() { return GetVersion(); }

bool ge_alloc_pools_disabled_by_cfg() {
  const char* value = ge_get_cfg("DISABLE_FIXED_SIZE_MEMORY");
  return value && strcasecmp(value, "ON") == 0;
}
