// The timing analyzer (module 45, prefix tan_): loads the project's timing
// netlist (<design>.snf), computes point-to-point delays, set-up and hold
// times or registered performance over it and writes them to the analysis
// output file (.tao).
//
// The shell's batch driver runs `quellis -ta_delay|-ta_setup|-ta_reg` through
// tan_start_command_line_analysis and interrupts it through tan_stop_analysis.
#pragma once

#include "mw/mw_types.h"

struct mapp_attrib_rec;

// Batch analysis: kind 3 delay matrix, 4 set-up/hold matrix, 5 registered
// performance; tao is the -tao path or null.  0 on success, 1 when the run
// failed (no netlist, a failed selection, Stop, an unwritable output file).
int tan_start_command_line_analysis(int kind, const char* tao);
// Asks a running analysis to stop; 0.
int tan_stop_analysis();
// Registers the module's message texts (also done by the batch entry).
void tan_register_string_table();

// Module entry points for the shell's table: bound (1); fills the attributes
// record (1); registers the window class and resources (1, 0 on failure);
// opens the analyzer's one MDI child window (null on failure).
int tan_DllEntry();
int tan_qls_attributes(mapp_attrib_rec* record);
int tan_qls_init(HWND frame, HWND client, HINSTANCE instance);
HWND tan_qls_entry(HWND frame, HWND client, HINSTANCE instance);
// The window procedure of the analyzer's window class.
LRESULT tan_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
