// Compiler control: module entry points and the Compiler window, smart
// recompilation and the report page of the settings.
// (One part of cmpw/cmp.h, which includes them all.)
#pragma once

#include "cmpw/cmp_sequencer.h"

// ---------------------------------------------------------------------------
// cmp_window.cpp: module entry points and the Compiler window.
// ---------------------------------------------------------------------------

extern HWND cmp_window_handle;  // the Compiler window; null in batch
extern RECT cmp_window_percent_rect;  // the meter
extern RECT cmp_clock_rect;
extern msg_handle cmp_msg_handle;
extern int cmp_a_bkg_task_is_active;
extern int cmp_destroy_window;

int cmp_DllEntry();
int cmp_qls_attributes(mapp_attrib_rec* record);
// Keeps the handles; outside batch mode registers the window's class and
// loads its pictures.  0 when the class cannot be registered.
int cmp_qls_init(HWND frame, HWND client, HINSTANCE instance);
// Creates the Compiler window (an MDI child of client) and returns it.
HWND cmp_qls_entry(HWND frame, HWND client, HINSTANCE instance);
int cmp_qls_exit();
// The compiler debug settings dialog when the window exists; returns value.
int cmp_qls_debug(int value);
void cmp_register_string_table();
// The window procedure: the shell's supervisor messages, the menu and
// button commands, painting; batch compiles call it with no window.
LRESULT cmp_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void cmp_create_comp(HWND window);
void cmp_qlsm_design_change(HWND window);
int cmp_qlsm_query_design_change();
void cmp_set_menu(HWND window);
int cmp_set_msg_window(int value);
msg_handle cmp_get_msg_handle();

// ---------------------------------------------------------------------------
// cmp_smart.cpp, cmp_smart_rpt.cpp: smart recompilation.
// ---------------------------------------------------------------------------

extern int cmp_smart_action;
extern int cmp_smart_write_db;
extern char cmp_db0_file_path[CMP_OPT_TEXT_SIZE];
extern char cmp_db1_file_path[CMP_OPT_TEXT_SIZE];
extern char cmp_db2_file_path[CMP_OPT_TEXT_SIZE];
// File times in nanoseconds (ge_file_mtime), 0 when the file is missing.
extern std::int64_t cmp_db0_file_time, cmp_db1_file_time, cmp_db2_file_time;
extern std::int64_t cmp_latest_cnf_file_time;
extern std::int64_t cmp_latest_ram_content_file_time;

int cmp_smart_recompile_init(int value);
int cmp_smart_recompile_before_box(int stage);
int cmp_set_smart_action(int level);  // lowers; 1 when the level changed
int cmp_compute_start_box();
int cmp_smart_acf_diff();
int cmp_set_start_for_variable(int variable, const char* value);
const char* cmp_handle_device_difference(const char* part, const char* other_part, int timing_device);
const char* cmp_touch_file(const char* path);
std::int64_t cmp_log_cnf_file_time(std::int64_t time);
std::int64_t cmp_log_ram_content_file_time(std::int64_t time);
int cmp_smart_mpp_name_merge_done(int value);
void cmp_smart_dont_write_db2();
void cmp_smart_cleanup();
void cmp_smart_record_outputs(int succeeded);
int cmp_does_acf_have_timing(int file_kind);
// Deletes one saved database file, or (null) .db1, .db2 and .db0 with the
// compiler's copy of the .db0 assignments.
void cmp_delete_db_files(const char* path);
// Modification time of a file in nanoseconds, 0 when it is missing.
std::int64_t cmp_file_time(const char* path);

// Report-file update of a restart after the fitter (cmp_smart_rpt.cpp).
int cmp_smart_fill_in_chips();
void cmp_smart_modify_rpt_file();
int cmp_smart_update_device_records(int value);

// ---------------------------------------------------------------------------
// cmp_rpt.cpp: the compilation settings and times page of the report file.
// ---------------------------------------------------------------------------

const char* cmp_rpt_write_comp_opts(const char* path);
std::FILE* cmp_rpt_write_synth_opts(std::FILE* file);
std::FILE* cmp_rpt_write_timing_opts(std::FILE* file);
void cmp_rpt_print_char_string(std::FILE* file, char character, int count);
int cmp_get_casc_carry_length(int family, int option, const char* style, char* text);
