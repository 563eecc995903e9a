// State-machine converter (module 56, "smv"): turns a state machine file
// (.smf) into an ODF design file (.odf), which the ODF compiler compiles.
// The database builder calls smverter for every state-machine design and
// smv_cleanup from its clean-up.
#pragma once

#include "genlib/ge_module.h"
#include "mw/mw_types.h"

int smv_DllEntry();
int smv_qls_attributes(mapp_attrib_rec* record);  // module 56, library module, prefix "smv"; 1
int smv_qls_init(HWND frame, HWND client, HINSTANCE instance);

// Converts <design>.smf into <design>.odf (the extension of the path is
// replaced); 1 when the ODF file was written whole, 0 otherwise (no ODF
// file is left then).
int smverter(const char* design_path);
void smv_cleanup();

// Registers the module's message texts (done by smverter; tests call it).
void smv_register_string_table();
