// The general library as a module of the shell: entry points, the library's
// two message entry points, the batch flag and the supervisor bridge.

#include "genlib/ge_module.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <utility>

#include "genlib/ge_part.h"
#include "genlib/ge_string.h"
#include "mw/mw_resource.h"
#include "mw/mw_win.h"

HWND ge_mdi_frame_window = nullptr;
HWND ge_mdi_client_window = nullptr;
HINSTANCE ge_current_instance = nullptr;
msg_handle ge_hmsg = 0;

namespace {

int command_line_mode = 0;
ge_supervisor_proc supervisor_callback = nullptr;
ge_module_table_query module_table_query = nullptr;

// Message kinds of msg_type_of_letter that ge_error shows without a handle.
constexpr int kKindInternal = 1, kKindPrompt = 8, kKindQuestion = 9, kKindRetry = 10, kKindStatement = 11,
              kKindHelp = 13, kKindCancel = 14, kKindNegative = 15, kKindYesNo = 16;

constexpr ge_message_poster kNoMessageModule = {
    [](msg_handle, msg_id, va_list) { return 2; },
    [](msg_id) { return 0; },
    [](HWND, int, const char*, msg_handle* handle) {
      if (handle != nullptr) *handle = 0;
      return 0;
    },
    [](msg_handle) { return 0; },
    [](msg_handle) { return 0; },
    [](msg_handle) { return 0; },
    [](msg_handle, char* buffer, int size, msg_id, va_list) {
      if (buffer != nullptr && size > 0) buffer[0] = '\0';
      return 0;
    },
};

constexpr ge_compiler_reporter kNoCompilerLayer = {
    [](msg_id, va_list) { return -1; },
    [](msg_id id) { return id; },
};

ge_message_poster poster = kNoMessageModule;
ge_compiler_reporter compiler_reporter = kNoCompilerLayer;

// The modules every program links in: the library, its resource module, the
// message module and the compiler message layer.  A module that registered
// a string table under its name is linked in as well.
bool default_module_query(std::string_view prefix) {
  static constexpr std::string_view always[] = {"ge", "sy", "msg", "eh"};
  for (std::string_view p : always) {
    if (p == prefix) return true;
  }
  std::string name(prefix);
  return !name.empty() && GetModuleHandleA(name.c_str()) != nullptr;
}

}  // namespace

// --- Module entry ------------------------------------------------------------

void ge_fill_library_attributes(mapp_attrib_rec* record, int module, unsigned init, unsigned exit,
                                const char* prefix, const char* menu_text) {
  *record = mapp_attrib_rec{};
  record->module_id = static_cast<std::int16_t>(module);
  record->version = 1;
  record->module_type = MAPP_TYPE_LIBRARY;
  record->init_priority = static_cast<std::uint16_t>(init);
  record->exit_priority = static_cast<std::uint16_t>(exit);
  ge_strncpy(record->menu_text, menu_text != nullptr ? menu_text : "", sizeof record->menu_text);
  ge_strncpy(record->prefix, prefix, sizeof record->prefix);
}

int ge_DllEntry() { return 1; }

int ge_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 42, 1, 0xFFFF, "GE");
  return 1;
}

int ge_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  ge_mdi_frame_window = frame;
  ge_mdi_client_window = client;
  ge_current_instance = instance;
  poster.open(nullptr, 42, "", &ge_hmsg);
  return 1;
}

int ge_qls_exit() {
  if (ge_hmsg != 0) poster.close(ge_hmsg);
  ge_hmsg = 0;
  ge_free_part_and_family_info();
  return 1;
}

int sy_DllEntry() { return 1; }

int sy_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 13, 0x8000, 0x8000, "SY_");
  return 1;
}

// --- Error reporting -----------------------------------------------------------

ge_message_poster ge_set_message_poster(const ge_message_poster& replacement) {
  return std::exchange(poster, replacement);
}

ge_compiler_reporter ge_set_compiler_reporter(const ge_compiler_reporter& replacement) {
  return std::exchange(compiler_reporter, replacement);
}

int ge_post_msg(msg_handle handle, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const int answer = poster.post(handle, id, args);
  va_end(args);
  return answer;
}

int ge_get_text_msg(msg_handle handle, char* buffer, int size, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const int result = poster.text(handle, buffer, size, id, args);
  va_end(args);
  return result;
}

msg_id ge_internal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  // Through the compiler layer only when it can show the message; without a
  // compiler handle it would drop it, and an internal error is never lost.
  int count = -1;
  if (ge_module_is_built_in("eh")) count = compiler_reporter.report(id, args);
  if (count < 0) poster.post(0, id, args);
  va_end(args);
  if (count > 0) compiler_reporter.count(id);  // may jump back to the compile's catch point
  return id;
}

msg_id ge_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  switch (poster.kind_of(id)) {
    case kKindInternal:
    case kKindPrompt:
    case kKindQuestion:
    case kKindRetry:
    case kKindStatement:
    case kKindHelp:
    case kKindCancel:
    case kKindNegative:
    case kKindYesNo:
      poster.post(0, id, args);
      break;
    default:
      poster.activate(ge_hmsg);
      poster.post(ge_hmsg, id, args);
      poster.done(ge_hmsg);
      break;
  }
  va_end(args);
  return id;
}

// --- Batch mode ------------------------------------------------------------------

int ge_set_command_line_mode(int value) {
  command_line_mode = 1;
  return value;
}

int ge_in_command_line_mode() { return command_line_mode; }

// --- Supervisor bridge -------------------------------------------------------------

ge_supervisor_proc ge_register_supervisor_callback(ge_supervisor_proc callback) {
  supervisor_callback = callback;
  return callback;
}

ge_supervisor_proc ge_get_supervisor_callback() { return supervisor_callback; }

LRESULT ge_send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (supervisor_callback != nullptr) return supervisor_callback(window, message, wparam, lparam);
  return SendMessage(window, message, wparam, lparam);
}

// --- Built-in module table -----------------------------------------------------------

ge_module_table_query ge_set_module_table_query(ge_module_table_query query) {
  ge_module_table_query old = module_table_query;
  module_table_query = query;
  return old;
}

bool ge_module_is_built_in(std::string_view prefix) {
  if (module_table_query != nullptr) return module_table_query(prefix);
  return default_module_query(prefix);
}

// --- System resources ------------------------------------------------------------------

int ge_initialize_sys_res(int value) { return value; }
int ge_get_resources_for_dll() { return 0; }
int ge_get_sys_resources() { return 0; }
int ge_get_gdi_resources() { return 0; }
int ge_get_user_resources() { return 0; }
