// The ODF compiler (module 53, "an"): turns an ODF design file into the
// design's compiler netlist file (CNF), a default symbol or an include file.
//
// The database builder calls an_compile_odf for every ODF design file (and
// for the ODF file the state-machine converter writes) during netlist
// extraction, and an_cleanup in its own clean-up.  Findings in the design
// are reported through the compiler message layer; any error keeps the
// output from being written.
#pragma once

#include "genlib/ge_module.h"
#include "mw/mw_types.h"

// --- Module entry (an_module.cpp) ----------------------------------------------------------

int an_DllEntry();                               // 1
int an_qls_attributes(mapp_attrib_rec* record);  // module 53, library module; 1
// Registers the module's copy of the record-type table; 1.
int an_qls_init(HWND frame, HWND client, HINSTANCE instance);
// Registers the module's string table (idempotent).
void an_register_string_table();

// --- The compiler (an_mainw.cpp) -------------------------------------------------------------

// Actions of an_compile_odf.
inline constexpr int AN_CHECK_ONLY = 0;
inline constexpr int AN_NETLIST = 1;
inline constexpr int AN_SYMBOL = 2;
inline constexpr int AN_INCLUDE = 3;

// Compiles one ODF design file: action 0 builds everything and writes
// nothing, 1 writes the netlist file cnf_path, 2 the design's default
// symbol, 3 its include file (both beside the project's design).  1 when no
// error was reported, else 0.
int an_compile_odf(const char* design_path, const char* cnf_path, int action);
// Frees whatever a compile still holds; harmless when nothing is held.
void an_cleanup();
