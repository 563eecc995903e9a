// The timing-requirement checker (module 85, "tpd"): in a timing-driven
// compile, right after the timing netlist <design>.snf is written, computes
// the longest and shortest path delays between the nodes that the user's
// tpd, tco, tsu and fmax requirements name, reports each requirement as met
// (a debug message) or not (a logged warning), appends the "** TIMING
// ASSIGNMENTS **" section to the report file and inserts its own messages
// there under "** PROJECT TIMING-DRIVEN COMPILATION MESSAGES **".
#pragma once

#include "genlib/ge_module.h"

// --- Module entry (tpd_dll.cpp) ----------------------------------------------------------

int tpd_DllEntry();                                             // 1
int tpd_qls_attributes(mapp_attrib_rec* record);                // module 85, library; 1
int tpd_qls_init(HWND frame, HWND client, HINSTANCE instance);  // does nothing; 1
void tpd_register_string_table();                               // idempotent

// --- The run (tpd_root.cpp) --------------------------------------------------------------

// Checks the project's timing requirements against <design>.snf; 1 when the
// netlist was opened and released without a failure (whatever the checks
// found), else 0.
int tpd_entry();
// Releases whatever a run left behind (after an interrupted compile too);
// 1, or 0 when the netlist handle could not be released.
int tpd_cleanup();
