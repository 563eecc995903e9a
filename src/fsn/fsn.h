// The functional SNF extractor (module 67, "fsn"): writes the zero-delay
// simulation netlist of a design (<design>.snf, netlist type 5) straight from
// the compiler database, before any synthesis or fitting: one device per
// primitive, pin nodes with their input and output roles, the records'
// hierarchical names, and the design's groups, state machines and memories.
// Compiler control runs it in stage 2 of a functional compile.
#pragma once

#include "genlib/ge_module.h"

// --- Module entry (fsn_dll.cpp) ---------------------------------------------------------

int fsn_DllEntry();                                             // 1
int fsn_qls_attributes(mapp_attrib_rec* record);                // module 67, library; 1
int fsn_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the table copies; 1
void fsn_register_string_table();                               // idempotent

// --- The run (fsn_root.cpp) -------------------------------------------------------------

// Writes the functional netlist to file_name (null or empty: <design>.snf
// in the project directory) and, with DUMP_SNF on, its text dump; 1 when
// written.  A run that fails says why in a message of kind E, F or I.
int fsn_entry(const char* file_name);
// Gives back everything a run holds and the database fields it borrowed;
// 1, or 0 when the netlist handle could not be released.
int fsn_cleanup();
// Writes the database dump <design>.DDD for debugging; returns value.
int fsn_dump_database(int value);
