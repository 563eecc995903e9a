// Library module entry, error reporting, batch mode and the supervisor bridge.
//
// The general library is one module of the shell's module table like any
// tool.  This header is its module face, the two message entry points of the
// library, the command-line (batch) flag and the single road by which modules
// send supervisor messages to the shell.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string_view>

#include "h/msg_id.h"
#include "h/tlm_tools.h"
#include "mw/mw_types.h"

// ---------------------------------------------------------------------------
// Module attributes record, filled by every module's <pfx>_qls_attributes and
// validated by the shell.
// ---------------------------------------------------------------------------

inline constexpr int MAPP_MAX_FILE_TYPES = 5;
inline constexpr int MAPP_MENU_TEXT_SIZE = 65;    // 64 characters and a NUL
inline constexpr int MAPP_PREFIX_SIZE = 4;        // 3 characters and a NUL
inline constexpr int MAPP_BITMAP_NAME_SIZE = 51;  // 50 characters and a NUL

// Module types of the attributes record.
inline constexpr std::int32_t MAPP_TYPE_EDITOR = 3;
inline constexpr std::int32_t MAPP_TYPE_COMPILER = 4;
inline constexpr std::int32_t MAPP_TYPE_SIMULATOR = 5;
inline constexpr std::int32_t MAPP_TYPE_PROGRAMMER = 6;
inline constexpr std::int32_t MAPP_TYPE_MESSAGE_PROCESSOR = 7;
inline constexpr std::int32_t MAPP_TYPE_HIERARCHY_DISPLAY = 8;
inline constexpr std::int32_t MAPP_TYPE_SERVICE = 9;
inline constexpr std::int32_t MAPP_TYPE_LIBRARY = 10;
inline constexpr std::int32_t MAPP_TYPE_TIMING_ANALYZER = 11;
inline constexpr std::int32_t MAPP_TYPE_FLOORPLAN_EDITOR = 13;

struct mapp_attrib_rec {
  std::int16_t module_id;
  std::int16_t version;  // always 1
  std::int32_t module_type;
  std::int32_t editor_kind;  // not set by library modules
  std::int32_t file_types[MAPP_MAX_FILE_TYPES];  // first entry 0: none
  std::int32_t several_copies;
  std::uint16_t init_priority;
  std::uint16_t exit_priority;
  char menu_text[MAPP_MENU_TEXT_SIZE];
  char prefix[MAPP_PREFIX_SIZE];
  char bitmap_name[MAPP_BITMAP_NAME_SIZE];
  // The module's tools, each list owned by the module, or null.
  const tlm_tool_desc* toolbar_buttons;
  const tlm_cbox_desc* combo_boxes;
  const tlm_tool_desc* palette_buttons;
};

// ---------------------------------------------------------------------------
// Module state of the general library (null/zero until ge_qls_init).
// ---------------------------------------------------------------------------

extern HWND ge_mdi_frame_window;      // target of supervisor messages
extern HWND ge_mdi_client_window;     // the MDI client window
extern HINSTANCE ge_current_instance; // dialogs and bitmaps come from here
extern msg_handle ge_hmsg;            // the library's own message handle

// ---------------------------------------------------------------------------
// Module entry points of "ge" (module 42) and the resource module "sy" (13).
// ---------------------------------------------------------------------------

// Fills a library module's attributes record: no file types, one copy, the
// given priorities, prefix and menu text (null: none); every other field zero.
void ge_fill_library_attributes(mapp_attrib_rec* record, int module, unsigned init, unsigned exit,
                                const char* prefix, const char* menu_text = nullptr);

int ge_DllEntry();                               // 1: bound
int ge_qls_attributes(mapp_attrib_rec* record);  // fills the record; 1
// Stores the three handles and opens the library's message handle; 1.
int ge_qls_init(HWND frame, HWND client, HINSTANCE instance);
// Releases the message handle and frees the part table.
int ge_qls_exit();

int sy_DllEntry();                               // 1: bound
int sy_qls_attributes(mapp_attrib_rec* record);  // fills the record; 1

// Registers the string tables of "ge" and "sy" (idempotent; the message
// module calls it before its first lookup).
void ge_register_string_tables();

// ---------------------------------------------------------------------------
// Error reporting of the library.
//
// The message module and the compiler message layer sit above the library:
// each installs how the library's messages reach it when the program starts
// (msgw/msg_report.cpp, errhand/eh_report.cpp).  Without the message module
// a message of the library is not shown; without the compiler message layer
// internal errors go straight to the message module.
// ---------------------------------------------------------------------------

// The message module's entry points the library posts through.
struct ge_message_poster {
  int (*post)(msg_handle handle, msg_id id, va_list args);  // msg_vmsg
  int (*kind_of)(msg_id id);                                // msg_type_of_letter
  int (*open)(HWND owner, int module, const char* title, msg_handle* handle);  // msg_init
  int (*close)(msg_handle handle);     // msg_terminate
  int (*activate)(msg_handle handle);  // msg_activate
  int (*done)(msg_handle handle);      // msg_done
  int (*text)(msg_handle handle, char* buffer, int size, msg_id id, va_list args);  // msg_vget_text_msg
};
// Installs the message module's entry points; returns the previous ones.
ge_message_poster ge_set_message_poster(const ge_message_poster& poster);
// Posts a message with printf arguments for its text, as msg_msg does;
// returns its answer (nothing shown: 2).
int ge_post_msg(msg_handle handle, msg_id id, ...);
// Formats a message's text into buffer, as msg_get_text_msg does (empty
// without the message module); returns what that returns.
int ge_get_text_msg(msg_handle handle, char* buffer, int size, msg_id id, ...);

// The compiler message layer's entry points for the library's internal
// errors.
struct ge_compiler_reporter {
  // Reports on the compiler's handle: 1 when the message counts, 0 when not,
  // -1 when the layer has no handle to show it on.
  int (*report)(msg_id id, va_list args);
  msg_id (*count)(msg_id id);  // mdp_check_errors: may end the compile
};
// Installs the compiler message layer's entry points; returns the previous ones.
ge_compiler_reporter ge_set_compiler_reporter(const ge_compiler_reporter& reporter);

// Reports an internal error (kind I) with printf arguments for its text.
// Goes through the compiler message layer while that layer is built in and
// has a handle, otherwise straight to the message module.  Returns id.
msg_id ge_internal_error(msg_id id, ...);
// Reports any message of the library: box kinds and internal errors without
// a handle, window kinds on the library's own handle.  Returns id.
msg_id ge_error(msg_id id, ...);

// ---------------------------------------------------------------------------
// Command-line (batch) mode.
// ---------------------------------------------------------------------------

// Switches batch mode on, whatever value is; returns value.  No way back.
int ge_set_command_line_mode(int value);
// 1 in batch mode, else 0.
int ge_in_command_line_mode();

// ---------------------------------------------------------------------------
// Supervisor bridge.
// ---------------------------------------------------------------------------

// Same shape as SendMessage.
using ge_supervisor_proc = LRESULT (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Stores the batch driver's receiver of supervisor messages (null removes
// it); returns callback, not the receiver it replaces: a caller that puts
// the old one back reads it first with ge_get_supervisor_callback.
ge_supervisor_proc ge_register_supervisor_callback(ge_supervisor_proc callback);
// The registered receiver, or null.
ge_supervisor_proc ge_get_supervisor_callback();
// Delivers a supervisor message: to the registered callback when there is
// one, else SendMessage to window.  Returns the receiver's result.
LRESULT ge_send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---------------------------------------------------------------------------
// Built-in module table.  The program is one binary: whether a module is
// present is a question for the shell's static module table, not for the
// file system.
// ---------------------------------------------------------------------------

// Answers whether a module with the given prefix (e.g. "eh") is built in.
using ge_module_table_query = bool (*)(std::string_view prefix);

// Installs the shell's table query; null restores the default answer (the
// modules linked into every program: ge, sy, msg, eh).  Returns the old one.
ge_module_table_query ge_set_module_table_query(ge_module_table_query query);
// True when the module is in the program's built-in module table.
bool ge_module_is_built_in(std::string_view prefix);

// ---------------------------------------------------------------------------
// System resources (no such measure on this host).
// ---------------------------------------------------------------------------

int ge_initialize_sys_res(int value);  // returns value
int ge_get_resources_for_dll();        // 0
int ge_get_sys_resources();            // 0
int ge_get_gdi_resources();            // 0
int ge_get_user_resources();           // 0
