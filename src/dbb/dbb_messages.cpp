// The builder's message layer: every message goes through the compiler
// message layer (eh_vmsg), which counts it and, for a fatal or internal
// error, jumps back to compiler control's catch point.  Outside a compile
// the jump does not happen; the builder then abandons the action itself.

#include <cstdio>
#include <cstring>

#include "dbb/dbb_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_hpath.h"

namespace {

// The source unit of an internal error: the file's base name without extension.
std::string unit_of(const char* file) {
  // The directory goes first, so that a dot in a directory name is not taken for the extension:
  // src/dbb/dbb_names.cpp becomes dbb_names.
  std::string unit = file;
  const std::size_t slash = unit.find_last_of('/');
  if (slash != std::string::npos) unit.erase(0, slash + 1);
  const std::size_t dot = unit.find_last_of('.');
  if (dot != std::string::npos) unit.erase(dot);
  return unit;
}

bool ends_the_compile(msg_id id) {
  const msg_type type = msg_type_of_letter(id);
  return type == MSG_TYPE_FATAL || type == MSG_TYPE_INTERNAL;
}

// After a message was reported (its argument list already ended): counts it,
// which jumps back to the compile's catch point for a fatal or internal
// error; outside a compile such an error abandons the action.
void finish(msg_id id, bool count) {
  // Inside a compile this call may not come back, so callers must have ended their va_list and
  // done everything else by now. The throw below does not depend on count.
  if (count) mdp_check_errors(id);
  if (ends_the_compile(id)) throw dbb_abandoned{};
}

// A missing design name is passed on as an empty string, never as a null pointer.
std::string acf_path() {
  char path[GE_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", ge_get_file_ext(GE_FT_ACF));
  return path;
}

}  // namespace

// Returns to the caller unless the id is of a fatal or internal kind.
void dbb_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  finish(id, count);
}

void dbb_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  finish(id, count);
}

// The flag is raised before the report, because finish may leave this function by a jump or a
// throw.
void dbb_check_error(msg_id id, ...) {
  dbb_non_fatal_errors_detected = 1;
  va_list args;
  va_start(args, id);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  finish(id, count);
}

// Never returns, whatever kind the id has: the last throw catches ids that finish lets through.
// add_object_name relies on this, as its out-of-memory case has no break.
void dbb_fatal(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  finish(id, count);
  throw dbb_abandoned{};
}

// Hands the id back whether or not anything was reported. The arguments are evaluated by the
// caller even when tracing is off, so costly ones are worth guarding with a flag test.
msg_id dbb_debug(msg_id id, ...) {
  if (!dbb_debug_messages) return id;
  va_list args;
  va_start(args, id);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  finish(id, count);
  return id;
}

void dbb_trace(const char* text) { dbb_debug(kDbbTrace, text); }
void dbb_trace_error(const char* text) { dbb_debug(kDbbTraceError, text); }
void dbb_trace_number(const char* text, long number) { dbb_debug(kDbbTraceNumber, text, number); }
void dbb_trace_text(const char* text, const char* argument) { dbb_debug(kDbbTraceText, text, argument); }

// Needs two switches: dbb_debug_parameters here and dbb_debug_messages inside dbb_debug.
void dbb_trace_param(const char* tag, const char* name, const char* value) {
  if (dbb_debug_parameters) dbb_debug(kDbbTraceParam, tag, name, value);
}

// Only formats the text, without reporting or counting it. The buffer is static, so the next call
// overwrites the result; copy it before asking for a second string.
const char* dbb_call_string(msg_id id, ...) {
  static char buffer[EH_STRING_SIZE];
  buffer[0] = '\0';
  va_list args;
  va_start(args, id);
  eh_get_vstring(buffer, id, args);
  va_end(args);
  return buffer;
}

void dbb_internal_error(const char* file, int line) {
  dbb_fatal(kDbbInternal, unit_of(file).c_str(), line);
}

void dbb_assertion_failed(const char* condition, const char* file, int line) {
  dbb_fatal(kDbbAssertion, condition, unit_of(file).c_str(), line);
}

// A null node name stands for the root of the compiler's tree. When the place cannot be resolved
// the message is still reported, only without a location.
void dbb_locate_acf_msg(const char* node_name, msg_id id, ...) {
  std::string path = acf_path();
  hrw_location location{};
  int resolved = 0;
  if (node_name != nullptr) {
    std::snprintf(location.node_path, sizeof location.node_path, "%s", node_name);
    resolved = hrw_location_to_hpath(hrw_get_compiler_tree_id(), &location);
  } else {
    location.hierarchy_node = hrw_get_compiler_tree_id();
    resolved = hrw_hid_to_hpath(&location);
  }
  if (resolved && location.kind > 0) {
    // Keeps the path up to and including its last dot and puts the string for the location's kind
    // in place of the ACF extension.
    const std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos) path.erase(dot + 1);
    path += ge_net_src_str(location.kind);
    eh_write_error_locations(location.kind, location.node_path, location.line, location.column, path.c_str());
  }
  va_list args;
  va_start(args, id);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  finish(id, count);
}

void dbb_locate_acf_line_msg(int line, msg_id id, ...) {
  eh_write_error_locations(MSG_SRC_ACF, "", line, 0, acf_path().c_str());
  va_list args;
  va_start(args, id);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  finish(id, count);
}

// Passes the name on as text without looking it up in the tree, with line and column 0.
void dbb_locate_str_in_acf(const char* node_name, msg_id id, ...) {
  eh_write_error_locations(GE_FT_ACF, node_name, 0, 0, acf_path().c_str());
  va_list args;
  va_start(args, id);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  finish(id, count);
}

// Works on a copy, so the caller's list stays usable and the caller still has to end it.
int dbb_ram_error(msg_id id, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const bool count = eh_report_vmsg(id, copy);
  va_end(copy);
  finish(id, count);
  return 0;
}

// Writes the place only; it neither reports nor counts a message.
int dbb_ram_locate_error(msg_location* location) {
  if (location == nullptr) return 0;
  eh_write_error_locations(location->kind, nullptr, location->line, 0, location->file);
  return 0;
}

// Takes both groups to have consecutive ids, ports before pins, and compares names without regard
// to case. With ports A, B, C and pins a, b the single report is for C.
void dbb_rpt_pin_port_mismatch_errors(int pin_count, int port_count, std::int32_t first_pin_id,
                                      std::int32_t first_port_id) {
  DBB_ASSERT(pin_count != port_count);
  DBB_ASSERT(first_pin_id > first_port_id);
  for (int p = 0; p < port_count; ++p) {
    const std::int32_t port = first_port_id + p;
    const auto* rec = dbb_rec<db_port>(port, {DBRT_IOPORT, DBRT_IPORT, DBRT_OPORT, DBRT_MACHINE_OPORT,
                                             DBRT_MACHINE_IPORT});
    if (rec == nullptr) continue;
    const std::string name = dbb_string(port, rec->port_name);
    bool found = false;
    for (int k = 0; k < pin_count && !found; ++k) {
      const std::int32_t pin = first_pin_id + k;
      if (const auto* node = dbb_rec<db_node>(pin, {DBRT_BIDIR, DBRT_INPUT, DBRT_OUTPUT, DBRT_MACHINE_INPUT,
                                                    DBRT_MACHINE_OUTPUT}))
        found = strcasecmp(dbb_string(pin, node->symbol).c_str(), name.c_str()) == 0;
    }
    if (found) continue;
    db_locate(port);
    dbb_check_error(kDbbUnknownPort, name.c_str());
  }
}
