// Operations of other subsystems that the shell calls and whose modules are
// not built yet.  Until they are, qls_unbuilt_<prefix>.cpp answers for them
// with weak stand-ins: what a user asked for (a dialog, a help topic) says
// that it is not available; the shell's own bookkeeping calls (help hooks,
// colour reload, tool loading) do nothing.  The real module's strong
// definition replaces a stand-in when it is linked in; delete the stand-in
// with it.
#pragma once

#include <cstdint>

#include "mw/mw_types.h"

struct MSG;

// --- Help (hlp) --------------------------------------------------------------------------
void hlp_init(HWND frame, const char* help_file_path);
void hlp_clean_up();
// In help mode they take the message and set *result; outside it they answer 0.
int hlp_process_window_message(LRESULT* result, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int hlp_process_mdi_client_message(LRESULT* result, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int hlp_translate_message(MSG* message);
int hlp_get_in_help_mode();
void hlp_toggle_help_mode();
void hlp_display_prefixed_help_topic(const char* topic);
void hlp_display_help_topic(const char* topic);  // the message module's stand-in answers for now
void hlp_display_index();
void hlp_search_help_topic();
void hlp_display_help_on_help();
// Kinds 3, 4 and 9; frees the topic text (a block of the general allocator).
void hlp_process_show_help_message(int kind, char* topic);
// Kind 5: copies the topic into buffer and frees it.
void hlp_process_select_help_message(int kind, char* topic, char* buffer, int size);
void hlp_process_init_help_message();
void hlp_process_stop_timer_message();

// --- Project dialogs (arc) ------------------------------------------------------------------
int arc_dlg_get_project_name(HWND owner, char* buffer, int size);
int arc_dlg_archive_design(HWND owner, const char* project);

// --- Assignment dialogs (asg); tool null: the current project --------------------------
int asg_device_dlg_box(void* tool, int default_flag, HWND owner);
int asg_pin_loc_chip_dlg_box(void* tool, HWND owner);
int asg_timing_specs_dlg_box(void* tool, HWND owner);
int asg_clique_dlg_box(void* tool, HWND owner);
int asg_logic_options_dlg_box(void* tool, HWND owner);
int asg_probe_dlg_box(void* tool, HWND owner);
int asg_cpins_dlg_box(void* tool, HWND owner);
int asg_device_options_dlg_box(void* tool, int default_flag, HWND owner);
int asg_global_prj_parameters_dlg_box(void* tool, HWND owner);
int asg_gtime_dlg_box(void* tool, HWND owner);
int asg_global_logic_synthesis_dlg_box(void* tool, HWND owner);
int asg_ignore_assignments_dlg_box(void* tool, HWND owner);
int asg_clear_assignments_dlg_box(void* tool, HWND owner);
int asg_back_annotate_dlg_box(void* tool, HWND owner);
// Shows a path in a dialog item, shortened in its middle to fit.
void asg_fill_top_of_hierarchy(HWND dialog, int item, const char* path);

