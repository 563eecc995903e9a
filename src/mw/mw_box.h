// Message boxes.
//
// MessageBoxA takes the Win32 styles below and answers with an ID code.  The
// window layer shows a real box by installing a hook; until one is installed
// (or on a host without a display) the box is written to standard error as
// "caption : text" and answered with its default button, so that a program
// run without a display neither blocks nor loses the message.
#pragma once

#include "mw/mw_types.h"

// The button, icon and answer constants are the window layer's; until its
// constant header is part of the tree they are defined here with the same
// values.
#if __has_include("mw/mw_winconst.h")
#include "mw/mw_winconst.h"
#else
enum : UINT {
  MB_OK = 0x0000, MB_OKCANCEL = 0x0001, MB_ABORTRETRYIGNORE = 0x0002,
  MB_YESNOCANCEL = 0x0003, MB_YESNO = 0x0004, MB_RETRYCANCEL = 0x0005,
  MB_ICONHAND = 0x0010, MB_ICONSTOP = 0x0010, MB_ICONERROR = 0x0010,
  MB_ICONQUESTION = 0x0020, MB_ICONEXCLAMATION = 0x0030, MB_ICONWARNING = 0x0030,
  MB_ICONASTERISK = 0x0040, MB_ICONINFORMATION = 0x0040,
  MB_DEFBUTTON1 = 0x0000, MB_DEFBUTTON2 = 0x0100, MB_DEFBUTTON3 = 0x0200,
  MB_APPLMODAL = 0x0000, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000,
  MB_NOFOCUS = 0x8000, MB_SETFOREGROUND = 0x10000,
};
enum : int {
  IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
  IDNO = 7,
};
#endif

// --- The box --------------------------------------------------------------------------

// Shows a box with text, caption (null: "Error") and style; returns the ID
// of the button chosen, 0 when the style names no known button set.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// Answer of a box nobody can see: the ID of its default button (MB_DEFBUTTONn
// within its button set; the first button when n is past the set), 0 for an
// unknown button set.
int MwMessageBoxDefaultAnswer(UINT style);

// The window layer's box: called by MessageBoxA with its arguments (caption
// already defaulted); its result is MessageBoxA's.
using MwMessageBoxHook = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// Installs hook (null restores the display-less behaviour); returns the
// previous one.
MwMessageBoxHook MwSetMessageBoxHook(MwMessageBoxHook hook);

#define MessageBox MessageBoxA
