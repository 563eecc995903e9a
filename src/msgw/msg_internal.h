// Shared internals of the message module (not for other modules).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "msgw/msg.h"

// Supervisor messages the message module sends to the shell.
inline constexpr UINT MSG_QLSM_CLOSE = 1026;
inline constexpr UINT MSG_QLSM_GET_INSTANCE = 1031;
inline constexpr UINT MSG_QLSM_CREATE_APP = 1043;
inline constexpr UINT MSG_QLSM_CANCEL = 1061;
inline constexpr UINT MSG_WM_MDIACTIVATE = 0x0222;
inline constexpr UINT MSG_WM_MDIGETACTIVE = 0x0229;

// Message ids of the module itself and of the resource module "sy".
inline constexpr msg_id MSG_I_BAD_TYPE = 0x49020006;        // id
inline constexpr msg_id MSG_I_NO_TEXT = 0x49020007;         // id
inline constexpr msg_id MSG_I_NO_CATALOGUE = 0x49020008;    // module number
inline constexpr msg_id MSG_I_BAD_HANDLE = 0x49020009;      // operation
inline constexpr msg_id MSG_I_BAD_WINDOW_HANDLE = 0x4902000A;  // operation, text
inline constexpr msg_id MSG_I_NO_FREE_HANDLE = 0x4902000B;  // none
inline constexpr msg_id MSG_I_ZERO_ALLOC = 0x4902000C;      // none
inline constexpr msg_id MSG_I_FAILED = 0x4902000F;          // file, line, function, what
inline constexpr msg_id MSG_I_BAD_DISPATCH = 0x49020010;    // file, line
inline constexpr msg_id MSG_S_NO_SOURCES = 0x53020002;      // none
inline constexpr msg_id SY_S_CANT_OPEN = 0x530D0003;        // path
inline constexpr msg_id SY_S_CANT_READ = 0x530D000A;        // path
inline constexpr msg_id SY_S_CANT_WRITE = 0x530D000C;       // path

// The program name and its release, as headers and boxes show them.
inline constexpr const char* MSG_PROGRAM_NAME = "Quellis";
const char* msg_version_text(bool full);

// --- Texts --------------------------------------------------------------------

// A text without its hidden segments, whatever its length.
std::string msg_stripped_text(const char* text);

// Finds and formats an id's text into out (MSG_TEXT_SIZE bytes); returns its
// type, or 0 (after the fallback reports) when there is no text.  *instance
// receives the instance the text came from.  A null out only finds the text
// (its reports included) and formats nothing.
msg_type msg_read_msg(msg_id id, va_list args, char* out, HINSTANCE* instance);
// The prefix of window and batch output for a type; null for none.
const char* msg_type_prefix(msg_type type);
// Prefix and text into out (MSG_TEXT_SIZE); false for a type without one.
bool msg_add_msg_prefix(char* out, const char* text, msg_type type);
// Today's date (mm/dd/yy) and time (hh:mm:ss).
void msg_date_time(char* date, char* time);
// The internal-error report text (prefix, text, contact paragraph, version).
void msg_compose_internal_text(char* out, std::size_t size, const char* prefix, const char* text);
// Appends an internal-error text to the program's and project's error files.
void msg_write_internal(const char* text);
// True when the setting is "on" (any case).
bool msg_setting_on(const char* key);
// Re-reads SUPPRESS_DEBUG_MESSAGES (every new run of a handle).
void msg_read_debug_setting();
// Reads the settings once, as the module's start-up does.
void msg_ensure_settings();

// --- Window seam -----------------------------------------------------------------

LRESULT msg_send_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The frame window to which supervisor messages go.
HWND msg_frame();

// --- Records -----------------------------------------------------------------------

// A new message record holding a copy of text and the handle's pending
// locations (which the handle then no longer holds); null when memory ran out.
msg_error_msg* msg_new_error_msg(msg_handle_record* record, const char* text, msg_type type);
// Finds the handle's record and makes the message record of a text with its
// type's prefix: MSG_DONE with both set, else MSG_BAD_HANDLE (reported when
// the handle is unknown) or MSG_NO_MEMORY.
int msg_compose_error_msg(msg_handle handle, const char* text, msg_type type, msg_handle_record** record,
                          msg_error_msg** message);
// A compact copy of a location; null when memory ran out.
msg_location_node* msg_shrink_location(const msg_location* location);
// Expands a compact location back into a full record.
void msg_expand_location(const msg_compact_location* compact, msg_location* out);
// Copies a text into a fixed field of size bytes; false when it is longer.
bool msg_copy_field(char* field, std::size_t size, const char* text);

// --- Dispatch --------------------------------------------------------------------

int msg_display_msg(msg_handle handle, const char* text, msg_type type, int no_duplicate);
// The batch branch of msg_display_msg.
int msg_cmdln_display(msg_handle handle, const char* text, msg_type type);
// Records a window message of the batch run; 0, 10 or 11.
int msg_cmdln_add_error_msg(msg_handle handle, const char* text, msg_type type);
// Drops the batch collection of a module (a new run starts).
void msg_cmdln_reset_module(int module);
// Closes the regression stream when it is open.
void msg_close_regtest_stream();

// --- Message file helpers ------------------------------------------------------------

// The project's file with the extension of a file type, in the source
// directory; false when no project (or an untitled one) is set.
bool msg_project_file(char* out, int file_type);
bool msg_project_file_ext(char* out, const char* ext);

// Creates the handle's Message Processor window when it has none.
void msg_ensure_window(msg_handle handle, msg_handle_record* record);

// Writes bytes as the whole new content of path through a temporary file in
// the same directory, renamed over path once complete; on failure path is
// untouched (statement 0x530D0003 or 0x530D000C reported).  A non-zero
// header_type writes that file type's program header first.  True when done.
bool msg_replace_file(const char* path, const std::vector<std::uint8_t>& bytes, int header_type = 0);
