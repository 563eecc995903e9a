// Services of other subsystems that the Hierarchy Display calls: the
// assignment dialogs, printing, help, the toolbar and the colours.  The
// Device, Pin/Location/Chip, Device Options, Clear Assignments and
// Back-Annotate dialogs are not built yet and hrw_dunbuilt_asg.cpp answers
// for them (each reports that it is not available).
#pragma once

#include <cstdint>

#include "asgw/asg.h"
#include "hlpw/hlp.h"
#include "prtw/prt.h"
#include "mw/mw_types.h"

// The assignment dialogs (asgw/asg.h) take the active root's first file
// record as their hierarchy id.

// Toolbar and colours (help is declared with printing).
void tlm_api_button_enable(std::uint16_t module, int command, int enabled);
COLORREF clr_c_get_xor_color(COLORREF a, COLORREF b);
