// Message boxes.
//
// MessageBoxA takes the Win32 styles below and answers with an ID code.  The
// window layer shows a real box by installing a hook; until one is installed
// (or on a host without a display) the box is written to standard error as
// "caption : text" and answered with its default button, so that a program
// run without a display neither blocks nor loses the message.
//
// When MW_BOX_LOG names a file, every box is also appended to it, shown or
// not, as one line "caption<TAB>text" with the text's line breaks written
// as "\n": the tests that drive the program on a display read it to know
// which boxes came up.
#pragma once

#include "mw/mw_types.h"

// The button, icon and answer constants (MB_*, ID*) are the window layer's.
#include "mw/mw_winconst.h"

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
