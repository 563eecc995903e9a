// The project and its recent list, batch mode and the tools batch
// stand-ins.
// (One part of qlsw/qls.h, which includes them all.)
#pragma once

#include "qlsw/qls_registry.h"

// ---------------------------------------------------------------------------
// qls_project.cpp: project, recent list and design change.
// ---------------------------------------------------------------------------

inline constexpr int QLS_PROJECT_SLOTS = 8;

// Sets the name from a path (extension dropped, 1,024 characters); null empties it.
void qls_set_project_name(const char* path);
const char* qls_get_project_name();
void qls_set_project_list(unsigned slot, qls_string_id id);
qls_string_id qls_get_project_list(unsigned slot);
// Puts an acceptable path on top of the recent list and writes PROJECT_NAMEn.
void qls_update_project_list(const char* path);
// Rebuilds the list and the project from the ini file.
void qls_initialize_project_list();
// Loads the current project's hierarchy and names database; 1 or 0.
int qls_project_change(int direct);
// The switch to another project; 1 on success (or already current), 0 on failure.
int qls_design_change(const char* new_name);
// The recent-list command: a design change to the slot's project.
int qls_project_name_change(unsigned slot);
// The loading dialog "QLS_PROJECT_CHANGE" (runs the change from its timer).
std::intptr_t qls_project_change_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The Project Name command.
void qls_dlg_project_name();
// The Set Project to Current File command; nonzero when the project was set.
int qls_project_set_to_current_file();
// Opens the project's names database (closing the previous one).
void qls_open_project_names_database(const char* project);
void qls_close_project_names_database();

// ---------------------------------------------------------------------------
// qls_batch.cpp: command-line (batch) mode.
// ---------------------------------------------------------------------------

struct command_line_rec {
  int kind = 0;  // 0 none, 1 compile, 2 simulate, 3..5 timing analysis
  std::optional<std::string> project;
  std::optional<std::string> tbl, vec, scf, cmd, hst;
  std::optional<std::string> tao;
  bool tbl_flag = false, vec_flag = false, scf_flag = false, cmd_flag = false, hst_flag = false;
};

// The parsed commands in command-line order.
extern std::vector<command_line_rec> qls_commands;
extern int qls_command_line_dry_run;
extern int qls_command_line_ignore_errors;

// 1 when any word, the program's name included, begins with '-'.
int qls_use_command_line(int argc, char** argv);
// Parses the options into qls_commands; 1 on an error, else 0.
int qls_process_command_line(int argc, char** argv, int* version_request, int* usage_request);
// The banner; with full 0 only the notice's first line.
void qls_print_banner(int full);
// The usage text.
void qls_print_usage(const char* program_name);
// Runs the commands; 0 when all succeeded (or -i), else 1.
int qls_execute_commands();
int qls_command_line_compile();
int qls_command_line_sim(const command_line_rec& record);
int qls_command_line_tan(const command_line_rec& record);
// The supervisor callback of batch mode.
LRESULT qls_command_line_message_handler(HWND window, UINT code, WPARAM wparam, LPARAM lparam);
// Forgets the commands and the batch state (end of a run).
void qls_reset_command_line();

// ---------------------------------------------------------------------------
// qls_tool_standins.cpp: batch entries and stop routines of the tools not
// built yet (the compiler's are compiler control's, cmpw/cmp.h; the
// simulator's simw/sim.h).
// ---------------------------------------------------------------------------

int tan_start_command_line_analysis(int kind, const char* tao);
int tan_stop_analysis();
