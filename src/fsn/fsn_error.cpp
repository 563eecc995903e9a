// Services every part of the functional SNF extractor uses: allocation on
// the module's own pool, the message routines (which hand every message to
// the compiler error layer, where an internal or fatal error ends the
// compile by the jump back to compiler control), and the translation of SNF
// library result codes into messages.

#include <cstdarg>
#include <cstdio>
#include <strings.h>

#include "errhand/eh.h"
#include "fsn/fsn_internal.h"
#include "genlib/ge_cfg.h"

namespace {

constexpr const char* kVersion = "Version 1.0 2027-01-15";
constexpr const char* kFullVersion = "Version 1.0 rc1 2027-01-15";

bool error_sent = false;
fsn_report_observer observer = nullptr;

bool counts_as_error(msg_id id) {
  const msg_type type = msg_type_of_letter(id);
  return type == MSG_TYPE_ERROR || type == MSG_TYPE_FATAL || type == MSG_TYPE_INTERNAL || type == MSG_TYPE_NONE;
}

// Reports id with its arguments; true when compiler control must now count
// it (which may jump to its catch point), after the caller ended its list.
bool report(msg_id id, va_list args) {
  fsn_register_string_table();
  if (counts_as_error(id)) error_sent = true;
  if (observer != nullptr) observer(id);
  return eh_report_vmsg(id, args);
}

}  // namespace

void* fsn_alloc(std::size_t size) {
  if (size == 0) return nullptr;
  void* block = ge_module_alloc(&fsn_memory_ptr, size);
  if (block == nullptr) fsn_fatal_error(FSN_F_OUT_OF_MEMORY);
  return block;
}

void fsn_free_fnc(void** pointer) {
  void* const* address = pointer;
  if (ge_module_free_alloc_ptr(&fsn_memory_ptr, pointer) != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "Error freeing memory %p", static_cast<const void*>(address));
    fsn_internal_error(FSN_I_TEXT, text);
  }
}

const char* fsn_call_string(const char* format, ...) {
  static char buffer[FSN_PATH_SIZE];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

void fsn_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const bool count = report(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

void fsn_fatal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const bool count = report(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

void fsn_design_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const bool count = report(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

void fsn_internal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const bool count = report(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

int fsn_sna_error(int code) {
  switch (code) {
    case SNA_OK:
    case SNA_NAME_EXISTS: return 1;
    case SNA_BAD_ARGUMENT: fsn_internal_error(FSN_I_BAD_ARGUMENT); break;
    case SNA_NO_MEMORY: fsn_fatal_error(FSN_F_OUT_OF_MEMORY); break;
    case SNA_NO_FILE: fsn_fatal_error(FSN_F_NO_FILE, fsn_snf_filename); break;
    case SNA_BAD_VERSION: fsn_fatal_error(FSN_F_BAD_VERSION, fsn_snf_filename); break;
    case SNA_BAD_FORMAT: fsn_fatal_error(FSN_F_WRITE_ERROR, fsn_snf_filename); break;
    case SNA_CANT_CREATE: fsn_fatal_error(FSN_F_CANT_CREATE, fsn_snf_filename); break;
    default: fsn_internal_error(FSN_I_SNA_CODE, code); break;
  }
  return 0;
}

bool fsn_error_reported() { return error_sent; }
void fsn_forget_errors() { error_sent = false; }

const char* fsn_version_text() {
  const char* full = ge_get_cfg("FULL_VERSION");
  return full != nullptr && strcasecmp(full, "on") == 0 ? kFullVersion : kVersion;
}

void fsn_begin_step(const char* step) { fsn_message(FSN_D_BEGIN, step); }
void fsn_end_step(const char* step) { fsn_message(FSN_D_END, step); }

void fsn_set_report_observer(fsn_report_observer o) { observer = o; }
