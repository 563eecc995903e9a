// XNF converter (module 81, "x2c"): converts an XNF netlist into a compiler
// netlist.  The shell binds the module entry points; the database
// builder calls x2c_root for every XNF design and x2c_end from its clean-up.
#pragma once

#include "genlib/ge_module.h"
#include "mw/mw_types.h"

int x2c_DllEntry();
int x2c_qls_attributes(mapp_attrib_rec* record);  // module 81, library module, prefix "ml"; 1
int x2c_qls_init(HWND frame, HWND client, HINSTANCE instance);
int x2c_qls_debug(int value);
// The module table's debug entry, which passes no value.
int x2c_qls_debug();

// Converts one XNF netlist into a compiler netlist (actions 1 and 2), with
// a text design export (.tdx) beside the XNF file when the project asks.
int x2c_root(const char* xnf_path, const char* cnf_path, int action);
void x2c_end();

// Registers the module's message texts (done by x2c_root; tests call it).
void x2c_register_string_table();
