// Calls of the window layer with no Win32 counterpart that stand for a run
// of ordinary calls, for the few callers that make such runs often: a
// queue's unread message looked at in place.  Kept apart from mw_win.h and mw_gdi.h, which every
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
