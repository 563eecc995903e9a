// Small system calls.
#pragma once

#include "mw/mw_types.h"

// --- Version -----------------------------------------------------------------------

// The platform's version: major in the low byte, minor in the next one.  This
// platform reports 3.10 (0x00000A03; no build number, top bit clear).
DWORD GetVersion();
