// XNF converter (module 81, "x2c"): reads an XNF netlist into the converter's
// primitive table.  The shell binds the module entry points; the database
// builder calls x2c_root for every XNF design and x2c_end from its clean-up.
#pragma once

#include <string>

int x2c_DllEntry();
int x2c_qls_debug(int value);

// Converts one XNF netlist.  The netlist writers are not built yet: after a
// clean read the conversion reports that they are not available and fails.
int x2c_root(const char* xnf_path, const char* cnf_path, int action);
void x2c_end();

// Registers the module's message texts (done by x2c_root; tests call it).
void x2c_register_string_table();
