// The SVF writer (module 98, "svf"): turns the programming object file (or
// JEDEC fuse file) of a Slate or Basalt part into one Serial Vector Format
// file that checks the silicon ID, erases, blank-checks, programs, verifies
// and secures the part over its JTAG port.
#pragma once

#include "genlib/ge_module.h"

// The Utilities command "Create SVF File...": reads the SVF settings, runs
// the modal SVF dialog with `parent` as owner and writes the file on OK.
void svf_generate_file_dialog(HWND parent);

int svf_DllEntry();                                              // 1
int svf_qls_attributes(mapp_attrib_rec* record);                 // module 98, library; 1
int svf_qls_init(HWND frame, HWND client, HINSTANCE instance);  // 1
