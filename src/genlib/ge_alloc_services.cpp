// The allocator's road to the rest of the library: internal errors, the
// debug file, boxes, the configuration switch and the platform version.
// Kept in one place so that the heap itself needs nothing but the C library.
#include <cstdarg>
#include <cstdio>
#include <strings.h>

#include "genlib/ge_alloc_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_debug.h"
#include "genlib/ge_module.h"
#include "genlib/ge_ui.h"
#include "mw/mw_box.h"
#include "mw/mw_system.h"

namespace {

ge_alloc_error_hook error_hook = nullptr;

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
  ge_internal_error(static_cast<msg_id>(id), text ? text : "", a, b, c, d);
}

void ge_alloc_out_of_memory() { ge_out_of_memory_or_resources(); }

void ge_alloc_stop_box(const char* text) { ge_message_box(nullptr, text, "Quellis", MB_OK | MB_ICONSTOP); }

int ge_alloc_debug_open() { return ge_debug_open(); }

void ge_alloc_debug_close() { ge_debug_close(); }

void ge_alloc_debug_printf(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  ge_debug_output("%s", line);
}

std::uint32_t ge_alloc_platform_version() { return GetVersion(); }

bool ge_alloc_pools_disabled_by_cfg() {
  const char* value = ge_get_cfg("DISABLE_FIXED_SIZE_MEMORY");
  return value && strcasecmp(value, "ON") == 0;
}
