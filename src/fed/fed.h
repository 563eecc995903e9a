// The Fit Viewer and the Fit Editor (module 78): a window that shows the
// row/column placement of one fitted chip and lets the user edit it.

#pragma once

#include "genlib/ge_module.h"
#include "mw/mw_win.h"

// fed_root.cpp: module entry points.
int fed_DllEntry();                                              // 1
int fed_qls_attributes(mapp_attrib_rec* record);                 // module 78, library; 1
int fed_qls_init(HWND frame, HWND client, HINSTANCE instance);  // stores the handles; 1
int fed_qls_exit();                                              // nothing to release; 1
