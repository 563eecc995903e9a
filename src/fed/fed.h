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

struct fit_bme_chip_rec;
struct fit_cell;
struct ddf;

// fed_window.cpp: the engine's entry and clean-up.
// Shows the chip in the Fit Editor (allow_edit nonzero) or the Fit Viewer
// until the user closes the window; the new fit result, 1 fitted or 2 not.
int fed_fit_editor(int allow_edit, int fit_result, fit_bme_chip_rec* chip, fit_cell** cell_list, ddf* device);
void fed_cleanup();         // closes the window when it is up and frees the chip model; safe to call twice
void fed_bind_to_engine();  // hands the two entries to the row/column engine
