// Calls of the window layer with no Win32 counterpart that stand for a run
// of ordinary calls, for the few callers that make such runs often: a
// queue's unread message looked at in place, and many one-pixel columns
// copied in one call.  Kept apart from mw_win.h and mw_gdi.h, which every
// tool includes.
#pragma once

#include "mw/mw_types.h"
#include "mw/mw_winconst.h"

// ---- messages (mw_msg.cpp) ---------------------------------------------
// The latest message posted to hwnd that is still queued, looked for among
// the last `within` messages of the queue; null when none is found there.
// What its lParam points to may be changed until it is taken (a poster
// folding a later change into a notice not yet read).
const MSG* MwLastPosted(HWND hwnd, int within);

// ---- block transfers (mw_gdidraw.cpp) ----------------------------------
// BitBlt(dst, xs[i], y, 1, cy, src, sx, sy, SRCCOPY) for each of the count
// columns, with the same pixels; between two plain surfaces the copy goes
// row by row over all the columns at once (a grid's lines) instead of down
// the destination once a column.
BOOL MwBitBltColumns(HDC dst, const int* xs, int count, int y, int cy, HDC src, int sx, int sy);
