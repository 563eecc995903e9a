// The timing netlist optimiser (module 71, "ddm"): the compile step
// "Optimize Timing SNF".  It loads the timing netlist the extractor wrote,
// replaces each cone of simple gates between keeper nodes (pins, registers,
// named nodes) by one decision-diagram device (TDD) whose delay is the
// cone's shortest path delay, gives each leaf reached through a longer path
// a delay element for the difference, deletes the logic nothing needs any
// more and writes the netlist back.
#pragma once

#include "genlib/ge_module.h"

// --- Module entry (ddm_dll.cpp) ----------------------------------------------------------------

int ddm_DllEntry();                                             // 1
int ddm_qls_attributes(mapp_attrib_rec* record);                // module 71, library; 1
int ddm_qls_init(HWND frame, HWND client, HINSTANCE instance);  // 1
void ddm_register_string_table();                               // idempotent

// --- The run (ddm_root.cpp) ---------------------------------------------------------------------

// Optimises <design>.snf in the project directory; 1 when every step
// succeeded.  Failures are reported as messages.
int ddm_entry();
// Releases the netlist and the engine (also after a run a message ended);
// 1, or 0 when the netlist could not be released.
int ddm_cleanup();
