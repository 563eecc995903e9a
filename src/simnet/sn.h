// The timing netlist extractor (module 58, "sn"): compile stage 6.  After the
// fitter has placed every chip, it turns the fitted database into the timing
// simulation netlist <design>.snf (or one netlist per chip when a netlist
// writer reads them): every pin, product term, register and tri-state buffer
// with the delays of its part's timing model (<part>.dmf in the program
// directory), plus the design's groups and states and the pin, macrocell and
// look-up-table sections.  This build serves the product-term families; a
// part with row and column interconnect, or a memory, is reported as not
// available.
#pragma once

#include "genlib/ge_module.h"

// --- Module entry (sn_dll.cpp) -------------------------------------------------------------

int sn_DllEntry();                                             // 1
int sn_qls_attributes(mapp_attrib_rec* record);                // module 58, library; 1
int sn_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the table copies; 1
void sn_register_string_table();                               // idempotent

// --- The run (sn_root.cpp) ---------------------------------------------------------------

// Builds and writes every timing netlist of the design; 1 when all were
// made.  Failures are reported as messages.
int sn_entry();
// Releases everything a run holds (also after a run that a message ended);
// 1, or 0 when the netlist could not be released.
int sn_end();
