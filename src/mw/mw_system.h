// Small system calls: the platform's version and the cursor.
#pragma once

#include "mw/mw_types.h"

// --- Version -----------------------------------------------------------------------

// The platform's version: major in the low byte, minor in the next one.  This
// platform reports 3.10 (0x00000A03; no build number, top bit clear).
DWORD GetVersion();

// --- Cursor ------------------------------------------------------------------------

// Stock cursor ids for LoadCursorA with a null instance.
#define IDC_ARROW (reinterpret_cast<LPCSTR>(32512))
#define IDC_IBEAM (reinterpret_cast<LPCSTR>(32513))
#define IDC_WAIT (reinterpret_cast<LPCSTR>(32514))
#define IDC_CROSS (reinterpret_cast<LPCSTR>(32515))

// A stock cursor (null instance and one of the IDC_ ids): one distinct,
// stable handle per id.  Null for anything else.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

// Makes cursor the current one; returns the one it replaced (the arrow at
// start).
HCURSOR SetCursor(HCURSOR cursor);

// The current cursor.
HCURSOR GetCursor();

// Raises (TRUE) or lowers (FALSE) the cursor's display count, which starts at
// 0; the cursor shows while the count is at least 0.  Returns the new count.
int ShowCursor(BOOL show);

#define LoadCursor LoadCursorA
