// The Simulator window's dialogs and file commands, reached through the
// frame menu while the window is the active child.  Internal to the
// simulator.
#pragma once

#include <cstdint>

#include "mw/mw_windows.h"

// Runs a command file chosen by the user.
void sim_execute_command_file(HWND window);
// Writes a table file of the channel file's contents.
void sim_create_table_file(HWND window);
// Saves or restores the initial values through an initialization file.
void sim_save_state(HWND window);
void sim_restore_state(HWND window);
// The Inputs/Outputs dialog.
void sim_input_outputs(HWND window);
// The Breakpoints dialog (sim_break_dlg.cpp): opened on a copy of the
// breakpoints, which OK makes the simulator's.
void sim_edit_breakpoints(HWND window);
std::intptr_t sim_break_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void sim_copy_global_to_list();
void sim_copy_list_to_global();
void sim_dispose_dlg_breakpoints();
// The radix button shared by the Initialize Nodes and Breakpoints dialogs
// (148 binary, 150 octal, 151 decimal, 152 hexadecimal) and its radix code.
extern int sim_dlg_radix;
int sim_dlg_get_radix(int id);
// The Initialize Nodes dialog ("SIM_INIT_DLG", sim_init_dlg.cpp).
void sim_initialize_nodes_dialog(HWND window);
std::intptr_t sim_init_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
extern int sim_init_start_group_list;  // the list's node lines come before this index
extern int sim_init_button_used;
// The memory contents dialog ("SIM_INIT_RAM").
void sim_initialize_memory_dialog(HWND window);
// Moves the focus to the time field of a label and selects its text.
void sim_focus_time_field(int label_id);
// Forgets the controls (the window went).
void sim_destroy_controls();
