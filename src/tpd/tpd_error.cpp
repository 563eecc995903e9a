// Services every part of the checker uses: the message routines (each hands
// its message to the compiler error layer, where an internal or fatal error
// ends the compile by the jump back to compiler control, then gives the
// compile its heartbeat), the message log, the translation of SNF library
// result codes, and the progress meter that never goes back.

#include <cstdarg>
#include <strings.h>

#include "cmpw/cmp_sequencer.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "tpd/tpd_internal.h"

namespace {

constexpr const char* kVersion = "Version 1.0 2027-01-22";
constexpr const char* kFullVersion = "Version 1.0 rc1 2027-01-22";

tpd_report_observer observer = nullptr;

// Sends id with its arguments; the count (which may jump back to compiler
// control) happens after the caller ended its list.
bool report(msg_id id, va_list args) {
  tpd_register_string_table();
  if (observer != nullptr) observer(id);
  return eh_report_vmsg(id, args);
}

void finish(msg_id id, bool count) {
  if (count) mdp_check_errors(id);
  mdp_AdvanceClock();
}

// The log's prefix of a message kind.
const char* log_prefix(msg_id id) {
  switch (msg_get_msg_type(id)) {
    case MSG_TYPE_WARNING:
      return "Warning: ";
    case MSG_TYPE_ERROR:
    case MSG_TYPE_FATAL:
      return "Error: ";
    case MSG_TYPE_INFO:
      return "Info: ";
    case MSG_TYPE_DRC_WARNING:
      return "Vetter Warning: ";
    default:
      return "";
  }
}

}  // namespace

void tpd_set_report_observer(tpd_report_observer o) { observer = o; }

#define TPD_SEND(id)                   \
  va_list args;                        \
  va_start(args, id);                  \
  const bool count = report(id, args); \
  va_end(args);                        \
  finish(id, count)

void tpd_message(msg_id id, ...) { TPD_SEND(id); }
void tpd_fatal_error(msg_id id, ...) { TPD_SEND(id); }
void tpd_internal_error(msg_id id, ...) { TPD_SEND(id); }

int tpd_log_message(msg_id id, ...) {
  char text[TPD_LOG_TEXT_SIZE + EH_STRING_SIZE] = "";
  va_list args;
  va_start(args, id);
  va_list copy;
  va_copy(copy, args);
  const bool count = report(id, args);
  eh_get_vstring(text, id, copy);
  va_end(copy);
  va_end(args);
  // The text goes into the log before the count, which may end the compile.
  char stripped[sizeof text];
  msg_strip_msg_names(stripped, text);
  stripped[TPD_LOG_TEXT_SIZE - 1] = '\0';
  tpd_log.push_back(std::string(log_prefix(id)) + stripped);
  finish(id, count);
  return 1;
}

#undef TPD_SEND

int tpd_sna_error(int code) {
  const char* path = tpd_snf_filename.c_str();
  switch (code) {
    case SNA_OK:
      return 0;
    case SNA_BAD_ARGUMENT:
      tpd_internal_error(TPD_I_BAD_ARGUMENT);
      break;
    case SNA_NO_MEMORY:
      tpd_fatal_error(TPD_F_OUT_OF_MEMORY);
      break;
    case SNA_NO_FILE:
      tpd_fatal_error(TPD_F_NO_FILE, path);
      break;
    case SNA_BAD_VERSION:
      tpd_fatal_error(TPD_F_BAD_VERSION, path);
      break;
    case SNA_BAD_FORMAT:
      tpd_fatal_error(TPD_F_READ_ERROR, path);
      break;
    case SNA_CANT_CREATE:
      tpd_fatal_error(TPD_F_CANT_CREATE, path);
      break;
    case SNA_OTHER_READERS:
      tpd_fatal_error(TPD_F_SNF_IN_USE, path);
      break;
    default:
      tpd_internal_error(TPD_I_SNA_CODE, code);
      break;
  }
  return 1;
}

void tpd_AdvanceMeter(int percent) {
  if (percent <= tpd_meter_last_percent) return;
  tpd_meter_last_percent = percent;
  mdp_AdvanceMeter(percent);
}

void tpd_heartbeat_step() {
  if (tpd_refresh_count++ % 20 == 0) mdp_AdvanceClock();
}

const char* tpd_version_text() {
  const char* full = ge_get_cfg("FULL_VERSION");
  return full != nullptr && strcasecmp(full, "on") == 0 ? kFullVersion : kVersion;
}
