// Finding and formatting message texts, and their hidden segments.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "msgw/msg_internal.h"
#include "mw/mw_box.h"
#include "mw/mw_resource.h"

// Turns a message id and its arguments into text: the id's module picks the instance that holds
// the strings, its number picks the string, and printf formatting fills it in. Each lookup first
// sees that the built-in string tables are registered, so callbacks have to be added before the
// first lookup. Failures are reported as messages too, which leads back into the same lookup, so
// two guards stop it from chasing itself. The hidden-segment functions work on finished texts,
// where \1 opens a segment and \2 or \3 closes it.
int msg_suppress_debug = 1;
int msg_suppress_internal = 0;
int msg_in_internal_error = 0;
int msg_regtest_on = 0;
char msg_help_msg_name[MSG_TEXT_SIZE + 1];

namespace {

bool settings_read = false;
constexpr const char* kStandAloneText =
    "The Message Processor cannot find the Supervisor and is not built to be run with a stand "
    "alone program.";

constexpr int kMaxRegistrations = 8;
void (*registrations[kMaxRegistrations])() = {};
int registration_count = 0;

// Modules without a row of their own whose texts another module registered.
struct ForeignTexts {
  int module;
  HINSTANCE instance;
};
constexpr int kMaxForeign = 8;
ForeignTexts foreign[kMaxForeign] = {};
int foreign_count = 0;

// The flag is set before the tables are registered, so a callback that reports a message does not
// start the registration again.
void register_builtin_tables() {
  static bool done = false;
  if (done) return;
  done = true;
  ge_register_string_tables();
  msg_register_string_table();
  for (int i = 0; i < registration_count; ++i) registrations[i]();
}

// The instance whose string table holds module m's texts, or null after the
// failure was reported.
HINSTANCE find_module_instance(int m) {
  // The frame is asked first and its answer wins. Then come the executable itself for module 1,
  // the built-in modules by name, and the instances added by msg_add_module_texts.
  HINSTANCE instance = nullptr;
  if (msg_mdi_frame_window != nullptr || ge_in_command_line_mode()) {
    instance = reinterpret_cast<HINSTANCE>(
        ge_send_message(msg_frame(), MSG_QLSM_GET_INSTANCE, static_cast<WPARAM>(m), 0));
  }
  if (instance != nullptr) return instance;
  if (m == 1) return GetModuleHandleA(nullptr);
  const char* name = (m > 0 && m < MSG_MODULE_COUNT) ? msg_module_names[m] : "";
  if (name[0] != '\0' && ge_module_is_built_in(name)) return MwModuleInstance(name);
  for (int i = 0; i < foreign_count; ++i)
    if (foreign[i].module == m) return foreign[i].instance;
  // The report below is a text of module 2 itself, so for m == 2 it would come straight back here
  // without end; a plain message box needs no catalogue.
  if ((msg_mdi_frame_window == nullptr && !ge_in_command_line_mode()) || m == 2) {
    MessageBoxA(nullptr, kStandAloneText, nullptr, MB_OK);
  } else {
    msg_msg(0, MSG_I_NO_CATALOGUE, m);
  }
  return nullptr;
}

}  // namespace

// A module already listed gets the new instance, even a null one; a new module is added only with
// a non-null instance and while fewer than eight are listed.
void msg_add_module_texts(int module, HINSTANCE instance) {
  for (int i = 0; i < foreign_count; ++i)
    if (foreign[i].module == module) {
      foreign[i].instance = instance;
      return;
    }
  if (foreign_count < kMaxForeign && instance != nullptr) foreign[foreign_count++] = {module, instance};
}

void msg_add_string_table_registration(void (*registration)()) {
  if (registration != nullptr && registration_count < kMaxRegistrations) registrations[registration_count++] = registration;
}

// --- Settings ----------------------------------------------------------------------

bool msg_setting_on(const char* key) {
  const char* value = ge_get_cfg(key);
  return value != nullptr && strcasecmp(value, "on") == 0;
}

static bool setting_off(const char* key) {
  const char* value = ge_get_cfg(key);
  return value != nullptr && strcasecmp(value, "off") == 0;
}

void msg_read_settings() {
  settings_read = true;
  msg_read_debug_setting();
  msg_suppress_internal = msg_setting_on("IGNORE_INTERNAL_UAE") ? 1 : 0;
}

// Suppression is the default: a missing key, or a value other than "off" in upper or lower case,
// gives 1.
void msg_read_debug_setting() { msg_suppress_debug = setting_off("SUPPRESS_DEBUG_MESSAGES") ? 0 : 1; }

void msg_ensure_settings() {
  if (!settings_read) msg_read_settings();
}

const char* msg_version_text(bool full) { return full ? "Version 1.0 Build 1" : "Version 1.0"; }

void msg_date_time(char* date, char* time) {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  // Eight characters and the terminator, so date and time must each hold nine bytes.
  std::strftime(date, 9, "%m/%d/%y", &parts);
  std::strftime(time, 9, "%H:%M:%S", &parts);
}

// --- Lookup --------------------------------------------------------------------------

msg_type msg_read_msg(msg_id id, va_list args, char* out, HINSTANCE* instance) {
  register_builtin_tables();
  int m = msg_id_module(id);
  HINSTANCE source = find_module_instance(m);
  if (instance != nullptr) *instance = source;
  if (source == nullptr) return MSG_TYPE_NONE;
  char format[MSG_CATALOGUE_SIZE];
  if (LoadStringA(source, static_cast<UINT>(msg_id_number(id)), format, sizeof format) <= 0) {
    // If the text of MSG_I_NO_TEXT is itself missing, reporting that would ask for it again and
    // recurse.
    if (id != MSG_I_NO_TEXT) msg_msg(0, MSG_I_NO_TEXT, static_cast<unsigned>(id));
    return MSG_TYPE_NONE;
  }
  msg_type type = msg_get_msg_type(id);
  // A null out asks for the kind and the instance only; args is then left untouched.
  if (type == MSG_TYPE_NONE || out == nullptr) return type;
  va_list copy;
  va_copy(copy, args);
  // The texts are the program's own catalogue, checked against every call
  // site by the message-text check; the result is cut to the buffer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::vsnprintf(out, MSG_TEXT_SIZE, format, copy);
#pragma GCC diagnostic pop
  va_end(copy);
  return type;
}

// Returns 2 if the id has no text, 1 if the text was cut or there is no buffer, and 0 if it
// fitted. With size 5, "abcd" gives 0 and "abcde" gives 1, as the terminator needs a byte.
int msg_vget_text_msg(msg_handle, char* buffer, int size, msg_id id, va_list args) {
  char text[MSG_TEXT_SIZE];
  if (msg_read_msg(id, args, text, nullptr) == MSG_TYPE_NONE) return 2;
  if (buffer == nullptr || size < 1) return 1;
  ge_strncpy(buffer, text, static_cast<unsigned>(size));
  return std::strlen(text) >= static_cast<std::size_t>(size) ? 1 : 0;
}

int msg_get_text_msg(msg_handle handle, char* buffer, int size, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  int result = msg_vget_text_msg(handle, buffer, size, id, args);
  va_end(args);
  return result;
}

// --- Hidden segments -------------------------------------------------------------------

char* msg_strip_msg_names(char* target, const char* text) {
  // out never passes p, so target may be text itself. "Error: \1ECMP1\2bad" becomes "Error: bad";
  // a segment that is never closed hides the rest.
  char* out = target;
  bool hidden = false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (!hidden && *p == '\1') {
      hidden = true;
    } else if (hidden) {
      if (*p == '\2' || *p == '\3') hidden = false;
    } else {
      *out++ = *p;
    }
  }
  *out = '\0';
  return target;
}

std::string msg_stripped_text(const char* text) {
  std::string out;
  bool hidden = false;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    if (!hidden && *p == '\1') {
      hidden = true;
    } else if (hidden) {
      if (*p == '\2' || *p == '\3') hidden = false;
    } else {
      out += *p;
    }
  }
  return out;
}

char* msg_get_msg_name(char* target, const char* text) {
  const char* start = std::strchr(text, '\1');
  if (start == nullptr) {
    target[0] = '\0';
    return target;
  }
  ++start;
  const char* end = std::strchr(start, '\2');
  std::size_t length = end != nullptr ? static_cast<std::size_t>(end - start) : std::strlen(start);
  // Every caller's target holds MSG_TEXT_SIZE bytes; a message file may hold
  // a longer name, which is cut there.
  length = std::min<std::size_t>(length, MSG_TEXT_SIZE - 1);
  std::memcpy(target, start, length);
  target[length] = '\0';
  return target;
}

char* msg_get_prefix(char* target, const char* text) {
  char name[MSG_TEXT_SIZE];
  msg_get_msg_name(name, text);
  std::size_t length = std::strlen(name);
  if (length < 2) {
    target[0] = '\0';
    return target;
  }
  // "ECMP1" gives "CMP": the kind letter is skipped and at most three characters follow, so target
  // needs four bytes.
  std::size_t count = length - 1 < 3 ? length - 1 : 3;
  std::memcpy(target, name + 1, count);
  target[count] = '\0';
  return target;
}
