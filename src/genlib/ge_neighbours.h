// Services of the application shell that the general library and the
// message module draw with.  The shell's colour module answers them; until it
// is built, ge_neighbours.cpp answers with the table's default colours.
#pragma once

#include "mw/mw_types.h"

// Entries of the shell's colour-object table used by the library and the
// Message Processor.
inline constexpr int CLR_ACTIVE_MODULE = 0;
inline constexpr int CLR_APPLICATION_WORKSPACE = 1;
inline constexpr int CLR_INACTIVE_MODULE = 8;
inline constexpr int CLR_MESSAGES_ERROR = 10;
inline constexpr int CLR_MESSAGE_INFO = 11;
inline constexpr int CLR_MESSAGES_WARNING = 12;
inline constexpr int CLR_TEXT = 22;
inline constexpr int CLR_WINDOW_BACKGROUND = 24;

// The colour of a colour-table entry for drawing on dc (null: the configured
// colour; a display: the nearest it shows; a printer: white for the window
// background, black for everything else).
COLORREF clr_c_sys_get_color(HDC dc, int object);
