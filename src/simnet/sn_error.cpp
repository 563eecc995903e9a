// Services every part of the timing netlist extractor uses: the counted
// allocator, the message routines (which hand every message to the compiler
// error layer, where an internal or fatal error ends the compile by the jump
// back to compiler control) and the translation of SNF library result codes
// into messages.

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "errhand/eh.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "msgw/msg.h"
#include "simnet/sn_internal.h"

namespace {

// Gathers the run's reporting and bookkeeping behind small functions. The variadic message
// routines differ in name alone: they pass their arguments through send and report, which note
// errors, tell the observer and hand the message on. sn_sna_error builds on them, turning a
// library code into a message and a 1 or 0 result. The error flag and the allocation counters keep
// their values between calls.
constexpr const char* kVersion = "Version 1.0 01/15/27";
constexpr const char* kFullVersion = "Version 1.0 RC1 01/15/27";

sn_report_observer observer = nullptr;
bool error_sent = false;

// Reports id; true when compiler control must now count it.
bool report(msg_id id, va_list args) {
  sn_register_string_table();
  const msg_type type = msg_type_of_letter(id);
  // The flag and the observer come before eh_report_vmsg, since a fatal or internal error may not
  // return from the error layer.
  if (type == MSG_TYPE_ERROR || type == MSG_TYPE_FATAL || type == MSG_TYPE_INTERNAL) error_sent = true;
  if (observer != nullptr) observer(id);
  return eh_report_vmsg(id, args);
}

void send(msg_id id, va_list args) {
  if (report(id, args)) mdp_check_errors(id);
}

}  // namespace

void* sn_alloc(std::size_t size) {
  // Requests below 2 bytes are raised to 2. The counters take the block's size from ge_alloc_size,
  // not the requested size, so that frees are counted by the same measure.
  void* block = ge_alloc(size < 2 ? 2 : size);
  if (block == nullptr) return nullptr;
  ++sn_num_allocs;
  sn_space_allocated += static_cast<std::int32_t>(ge_alloc_size(block));
  return block;
}

void sn_free_fnc(void* pointer_address) {
  void** pointer = static_cast<void**>(pointer_address);
  if (*pointer == nullptr) return;
  ++sn_num_frees;
  // The size must be read while the block still exists.
  sn_space_freed += static_cast<std::int32_t>(ge_alloc_size(*pointer));
  ge_free_alloc_ptr(pointer);
}

const char* sn_call_string(const char* format, ...) {
  // One shared buffer: the text is cut at 80 characters and lasts until the next call, so two
  // results cannot be used in one message.
  static char buffer[81];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

void sn_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  send(id, args);
  va_end(args);
}

void sn_fatal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  send(id, args);
  va_end(args);
}

void sn_design_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  send(id, args);
  va_end(args);
}

void sn_internal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  send(id, args);
  va_end(args);
}

void sn_assertion_failed(const char* condition, int line) {
  sn_internal_error(SN_I_ASSERTION, condition, "sndevnod", line);
}

int sn_sna_error(int code) {
  switch (code) {
    case SNA_OK:
    // An existing name counts as success, so callers go on; other codes are reported and give 0.
    // File messages take their path from sn_snf_filename, which must be set by then.
    case SNA_NAME_EXISTS: return 1;
    case SNA_BAD_ARGUMENT: sn_internal_error(SN_I_SNA_ARGUMENT); break;
    case SNA_NO_MEMORY: sn_fatal_error(SN_F_OUT_OF_MEMORY); break;
    case SNA_NO_FILE: sn_fatal_error(SN_F_NO_FILE, sn_snf_filename); break;
    case SNA_BAD_VERSION: sn_fatal_error(SN_F_BAD_VERSION, sn_snf_filename); break;
    case SNA_BAD_FORMAT: sn_fatal_error(SN_F_BAD_FILE, sn_snf_filename); break;
    case SNA_CANT_CREATE: sn_fatal_error(SN_F_CANT_CREATE, sn_snf_filename); break;
    default: sn_internal_error(SN_I_SNA_CODE, code); break;
  }
  return 0;
}

bool sn_setting_on(const char* key) {
  const char* value = ge_get_cfg(key);
  // An unset key is off, and so is a value other than "on" in upper or lower case, such as "1" or
  // "yes".
  return value != nullptr && strcasecmp(value, "on") == 0;
}

const char* sn_version_text() { return sn_setting_on("FULL_VERSION") ? kFullVersion : kVersion; }

bool sn_error_reported() { return error_sent; }
void sn_forget_errors() { error_sent = false; }

void sn_set_report_observer(sn_report_observer o) { observer = o; }
