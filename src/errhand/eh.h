// The compiler message layer (module 30, "eh").
//
// Compiler stages report through eh_msg instead of msg_msg: the layer holds
// the one handle under which all compiler messages appear, attaches source
// locations, logs warnings and errors of the current compile and lets
// compiler control count each message (mdp_check_errors), which stops the
// compile on an internal or fatal error by a jump back to its catch point.
#pragma once

#include <cstdarg>
#include <exception>
#include <utility>

#include "genlib/ge_module.h"
#include "msgw/msg.h"

// ---------------------------------------------------------------------------
// Module entry points.
// ---------------------------------------------------------------------------

int eh_DllEntry();                               // 1
int eh_qls_attributes(mapp_attrib_rec* record);  // module 30, library; 1
int eh_qls_init(HWND frame, HWND client, HINSTANCE instance);  // empties the log; 1
int eh_qls_exit();                               // frees the log
int eh_init(int value);                          // does nothing; returns value
int eh_close_files(int value);                   // does nothing; returns value
// Registers the layer's string table (idempotent).
void eh_register_string_table();

// ---------------------------------------------------------------------------
// The compiler's message handle.
// ---------------------------------------------------------------------------

// Sets the handle of compiler messages (0: none, every call does nothing).
msg_handle eh_set_module_id_for_errors(msg_handle handle);
// The handle of compiler messages, 0 when none.
msg_handle eh_get_module_id_for_errors();

// ---------------------------------------------------------------------------
// Reporting.
// ---------------------------------------------------------------------------

// Reports a compiler message, logs W, E, F and X, then lets compiler control
// count it (which does not return for I and F during a compile).
void eh_msg(msg_id id, ...);
void eh_ext_msg(msg_id id, ...);  // the same as eh_msg
void eh_vmsg(msg_id id, va_list args);
// As eh_vmsg, but leaves the count to the caller: true when the caller must
// now call mdp_check_errors(id).  A function holding its own va_list uses
// this, ends its list, then counts, so that a jump to the catch point never
// skips its va_end.
bool eh_report_vmsg(msg_id id, va_list args);
// As eh_msg, but logs the message exactly when log is non-zero.
void eh_log_msg(int log, msg_id id, ...);
void eh_log_vmsg(int log, msg_id id, va_list args);
// Formats the text into buffer (at most 999 characters and a NUL); buffer
// untouched when there is no handle or no text.  Returns buffer.
char* eh_get_vstring(char* buffer, msg_id id, va_list args);
// Copies the handle's last error text; returns buffer.
char* eh_get_last_error(char* buffer, int size);

inline constexpr int EH_STRING_SIZE = 1000;

// ---------------------------------------------------------------------------
// Locations of the next compiler message.
// ---------------------------------------------------------------------------

int eh_add_location(const msg_location* location);
// Drops the locations waiting for the next message: a stage that located a
// message and then did not show it (a debug text written to the debug file)
// calls it, so that they do not go with the next message shown.
void eh_drop_locations();
// Builds a location (null strings empty, long ones cut) and attaches it.
int eh_write_error_locations(int kind, const char* node_path, int line, int column, const char* file);
int eh_write_node_error_locations(int kind, const char* node_path, const char* node_name, int line,
                                  int column, const char* file);

// ---------------------------------------------------------------------------
// Message log of the current compile.
// ---------------------------------------------------------------------------

struct eh_msg_log_entry {
  eh_msg_log_entry* next;
  char* text;  // type prefix and text without hidden segments
};

eh_msg_log_entry* eh_get_msg_log();  // first entry, or null
void eh_free_msg_log();              // frees every entry
// While on, a message whose text this compile has shown already (since the
// last eh_free_msg_log) is neither shown, logged nor counted, and the
// locations waiting for it are dropped: a compile that runs its stages
// again shows only what the second run adds.
void eh_set_repeat_filter(bool on);

// ---------------------------------------------------------------------------
// Compile catch point.  Compiler control runs its stages under the catch
// point; an internal or fatal error jumps back to it by throwing
// eh_compile_stopped, so everything the stages hold is released as the stack
// unwinds.
// ---------------------------------------------------------------------------

struct eh_compile_stopped : std::exception {
  const char* what() const noexcept override { return "compile stopped"; }
};

// True while some call of eh_run_under_catch_point is active.
bool eh_catch_point_active();
// Jumps back to the innermost catch point; only call while one is active.
[[noreturn]] void eh_jump_to_catch_point();

// Internal bookkeeping of eh_run_under_catch_point.
struct eh_catch_point_scope {
  eh_catch_point_scope();
  ~eh_catch_point_scope();
  eh_catch_point_scope(const eh_catch_point_scope&) = delete;
  eh_catch_point_scope& operator=(const eh_catch_point_scope&) = delete;
};

// Runs body under a catch point: true when it completed, false when a
// message jumped back to the catch point.
template <class Body>
bool eh_run_under_catch_point(Body&& body) {
  eh_catch_point_scope scope;
  try {
    std::forward<Body>(body)();
    return true;
  } catch (const eh_compile_stopped&) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// The error hook: compiler control, above this layer, counts every reported
// compiler message and, for an internal or fatal error during a compile,
// jumps back to the catch point.  It installs its counter when the program
// starts (cmpw/cmp_errors.cpp); without one a message is not counted.
// ---------------------------------------------------------------------------

// The general library's internal errors go through this layer while it has
// a handle (ge_set_compiler_reporter); installed when the program starts.
void eh_plug_into_library();

using eh_error_counter = msg_id (*)(msg_id id);
// Installs the counter (null: none); returns the previous one.
eh_error_counter eh_set_error_counter(eh_error_counter counter);
// Passes id to the installed counter; returns id.
msg_id mdp_check_errors(msg_id id);
