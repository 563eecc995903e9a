// Multiple-document interface: the frame, its "MDICLIENT" window and the
// document (child) windows, with activation, maximise and restore, tiling,
// cascading and the window list in the frame's Window menu.
#pragma once

#include "mw/mw_winconst.h"

inline constexpr UINT MDITILE_VERTICAL = 0;
inline constexpr UINT MDITILE_HORIZONTAL = 1;
inline constexpr UINT MDITILE_SKIPDISABLED = 2;

LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wp, LPARAM lp);
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wp, LPARAM lp);
// Ctrl+F4 closes and Ctrl+F6 / Ctrl+Tab cycles the document windows.
BOOL TranslateMDISysAccel(HWND client, MSG* msg);
HWND CreateMDIWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                     HWND client, HINSTANCE inst, LPARAM lp);
