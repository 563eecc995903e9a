// The Programmer window (module 8, "pgm"): the module's entry points for
// the shell's module table.  The window's internals are in
// pgmw/win/pgm_win_internal.h; the programmer's data below it in pgmw/.
#pragma once

#include "genlib/ge_module.h"
#include "mw/mw_windows.h"

int pgm_DllEntry();
int pgm_qls_attributes(mapp_attrib_rec* record);
int pgm_qls_init(HWND frame, HWND client, HINSTANCE instance);
HWND pgm_qls_entry(HWND frame, HWND client, HINSTANCE instance);
int pgm_qls_exit();
// The module's debug entry: the debug parameter dialog.
int pgm_qls_debug();
