// The external-control bridge: the program's side of an optional controlling
// module (module number 80), which follows the compiler and the Message
// Processor and answers three questions.  The module is looked up through
// the shell and its procedures by their exported names at every call.
#pragma once

#include <cstdint>

#include "h/msg_id.h"
#include "mw/mw_types.h"

// Module number of the controlling module.
inline constexpr int GE_ECI_MODULE = 80;

// Events passed to the controlling module.
inline constexpr int GE_ECI_MESSAGE_ADDED = 0;     // first: messages in the list
inline constexpr int GE_ECI_COMPILE_DONE = 1;      // first: 1 without errors, else 0
inline constexpr int GE_ECI_COMPILE_PROGRESS = 2;  // first: the compiler's name text, second: percent
inline constexpr int GE_ECI_COMPILE_STOPPED = 3;

// The exports' types.  The event's arguments are wide enough for the address
// that event 2 passes.
using ge_eci_event_proc = void (*)(int event, std::intptr_t first, std::intptr_t second);
using ge_eci_handle_proc = void (*)(msg_handle handle);
using ge_eci_query_proc = int (*)();

// Set by ge_eci_self_register; nothing in the program reads it.
extern int current_ge_eci_present;

// 1 when the controlling module is loaded (asked of window, the frame);
// always 0 in command-line mode.
int ge_eci_present(HWND window);
// The controlling module's instance, asked of the frame window; null when
// none is loaded.
HINSTANCE ge_eci_get_qs2_dll_handle();
// Passes an event; returns event.
int ge_eci_event(int event, std::intptr_t first, std::intptr_t second);
// Passes a message handle; returns handle.
msg_handle ge_eci_set_message_handle(msg_handle handle);
// The module's answers, or 0.
int ge_eci_quellis_run_hidden();
int ge_eci_compiler_run_wait();
int ge_eci_ignore_user_assign();
// Stores flag in current_ge_eci_present; returns flag.
int ge_eci_self_register(int flag);
