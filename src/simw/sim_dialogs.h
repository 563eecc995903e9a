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
// The Inputs/Outputs dialog ("SIM_INPUT_OUTPUTS_DLG", sim_io_dlg.cpp): the
// paths it edits while it is open, the file box the lists fill (120 input,
// 175 history, 127 log, 0 none), the control last given the focus and the
// lists' enable state.
struct sim_io_path_set {
  char input[1025];
  char history[1025];
  char log[1025];
  char listed[1025];  // the path whose directory and extension the lists show
};
extern sim_io_path_set* sim_io_paths;
extern int sim_io_edit_box;
extern int sim_io_current_focus;
extern int sim_io_dir_file_enable_state;
void sim_input_outputs(HWND window);
std::intptr_t sim_io_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int sim_io_initdialog(HWND dialog);
void sim_io_setup_path(char* path, int type);
void sim_io_display_current_path(HWND dialog, const char* path);
void sim_io_focus_change(HWND dialog, int id, int gaining);
void sim_io_set_focus(HWND dialog, int id, int select_all);
void sim_io_dir_file_enable(HWND dialog);
int sim_io_use_button(HWND dialog, int id, int notification);
int sim_io_file_list(HWND dialog, int notification);
void sim_io_set_edit_text(HWND dialog, const char* text);
int sim_io_ok_for_ok(HWND dialog);
void sim_io_dlg_ok(HWND dialog);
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
// The memory contents dialog ("SIM_INIT_RAM", sim_ram_dlg.cpp; its editor
// and records are in sim_ramedit.h).
void sim_ram_init(HWND parent);
std::intptr_t sim_ram_init_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Moves the focus to the time field of a label and selects its text.
void sim_focus_time_field(int label_id);
// Forgets the controls (the window went).
void sim_destroy_controls();
