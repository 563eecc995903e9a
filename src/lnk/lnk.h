// The SNF linker (module 79, "lnk"): joins the separately compiled netlists
// of a top level's subdesigns and the top-level logic around them into one
// linked simulation netlist, <design>.snf of netlist type 2, 3 or 4.
// Compiler control runs it in stage 2 of a linked compile.
#pragma once

#include "genlib/ge_module.h"

// --- Module entry (lnk_dll.cpp) ---------------------------------------------------------

int lnk_DllEntry();                                             // 1
int lnk_qls_attributes(mapp_attrib_rec* record);                // module 79, library; 1
int lnk_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the table copies; 1
void lnk_register_string_table();                               // idempotent

// --- The run (lnk_root.cpp) -------------------------------------------------------------

// Links the top level and its subdesigns' netlists into <design>.snf.  A
// run that writes nothing says why in a message of kind E, F or I; the
// subdesign netlists are only read.
void lnk_entry();
// Gives back everything a run holds and resets the module state.
void lnk_cleanup();
