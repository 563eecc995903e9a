// Waveform design converter (module 51, "wfp"): turns a waveform design
// file (.wdf) into the design's compiler netlist through one checked,
// reduced truth table per output, and draws a default symbol when the
// design has none.  The database builder calls wfp_generate_cnf for every
// waveform design and wfp_clean_up from its clean-up.
#pragma once

#include "genlib/ge_module.h"
#include "mw/mw_types.h"

int wfp_DllEntry();
int wfp_qls_attributes(mapp_attrib_rec* record);  // module 51, library module, prefix "wfp"; 1
int wfp_qls_init(HWND frame, HWND client, HINSTANCE instance);

// Converts <design>.wdf at design_path into the netlist at cnf_path.  A
// conversion that reports an error or fatal message leaves no netlist.
void wfp_generate_cnf(const char* design_path, const char* cnf_path);
// Releases everything the module holds; safe at any time.
void wfp_clean_up();

// Registers the module's message texts (done by wfp_generate_cnf).
void wfp_register_string_table();
