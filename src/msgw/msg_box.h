// Boxes of the message layer seen from a dialog or a tool: the title a
// dialog gives the boxes it raises, and a box's message listed in the
// Message Processor as well.
#pragma once

#include <cstdarg>
#include <string>

#include "msgw/msg.h"

// Titles the boxes shown until the next call "Quellis - <title>" instead of
// after the raising module (a dialog names its own questions); null or empty
// returns to module titles.  Returns the title in force before.
std::string msg_set_box_title(const char* title);

// Lists a message shown as a box (its text as information) in the handle's
// window as well, where it stays once the box is closed; no box.  0 when
// added, 2 when nothing was listed (no window, command-line mode, no text).
int msg_list_msg(msg_handle handle, msg_id id, ...);
int msg_list_vmsg(msg_handle handle, msg_id id, va_list args);
