// The static module table and program start: modes and module loading.
// (One part of qlsw/qls.h, which includes them all.)
#pragma once

#include "qlsw/qls_supervisor.h"

// ---------------------------------------------------------------------------
// qls_table.cpp, qls_unbuilt_modules.cpp: the static module table.
// ---------------------------------------------------------------------------

using qls_dll_entry_proc = int (*)();
using qls_attributes_proc = int (*)(mapp_attrib_rec* record);
using qls_init_proc = int (*)(HWND frame, HWND client, HINSTANCE instance);
using qls_entry_proc = HWND (*)(HWND frame, HWND client, HINSTANCE instance);
using qls_exit_proc = int (*)();
using qls_debug_proc = int (*)();
using qls_help_proc = int (*)(char* topic);

// One row: the module's name (also its prefix) and its seven procedures.
struct qls_dll_row {
  const char* name;  // null ends the table
  qls_dll_entry_proc dll_entry;
  qls_attributes_proc attributes;
  qls_init_proc init;
  qls_entry_proc entry;
  qls_exit_proc exit;
  qls_debug_proc debug;
  qls_help_proc help_topic;
};

inline constexpr int QLS_DLL_TABLE_ROWS = 74;
// The 74 built-in modules in their fixed order, then the end row.
extern const qls_dll_row qls_dll_table[QLS_DLL_TABLE_ROWS + 1];

// True when the row's module is a placeholder for a module not yet built.
bool qls_is_unbuilt_module(const qls_dll_row& row);
// The built-in module query of the general library: a row of the table
// whose module is built.
bool qls_module_table_query(std::string_view prefix);

// ---------------------------------------------------------------------------
// qls_startup.cpp: program start, modes and module loading.
// ---------------------------------------------------------------------------

inline constexpr int QLS_PATH_SIZE = 1025;  // 1,024 characters and a NUL

// The process's working directory at start.
extern char qls_working_directory[QLS_PATH_SIZE];
void qls_store_working_directory();

// The whole program: chooses the mode and returns the exit code.
int qls_main(int argc, char** argv);
// The windowed mode: frame, modules, project, message loop; the quit code
// (1 when the frame cannot be made).
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);
// The windowed start up to the frame: resources, the bar and frame classes,
// the frame with its children; 1, or 0 when the frame cannot be made.
int qls_create_shell_windows(HINSTANCE instance, int show);
// The rest of the windowed start: registries, modules behind the splash,
// menus, bars, accelerators, then the project (command_line_project, or the
// ini file's when empty) is made current and loaded.
void qls_start_windowed_session(HINSTANCE instance, const std::string& command_line_project);
// The X server's fonts: a box when the program's fonts are missing.
void qls_check_fonts();
// The project file named on the command line (first word without '-'), taken
// against the working directory; empty when none or when it holds '*' or '?'.
std::string qls_command_line_project(const char* command_line, const char* working_directory);
// The batch mode's start-up; returns the batch result.
int qls_command_line_main(int argc, char** argv, HINSTANCE instance);
// Always false: a second start is an independent copy.
bool qls_is_previous_instance();

// Installs the handlers of SIGINT, SIGSEGV, SIGFPE, SIGILL and SIGBUS.
void qls_set_signal_handlers(int batch);
// The handler: SIGINT only marks a pending close; fatal signals end with 3.
void qls_signal_handler(int signal_number);
// When SIGINT arrived since the last call, closes as QLSM_CLOSE does; 1 then.
int qls_poll_interrupt();

// Hands the program path and the stack base to the general library.
void qls_init_genlib(HINSTANCE instance, void* stack_base);
// File-type check, string pool, string records, module and instance registry.
void qls_initialize();
// Frees what qls_initialize made (string pool, module and instance
// registries) and forgets it, so that it may run again in this process.
void qls_release();

// The legal notice (paragraphs separated by CR LF).
const char* qls_get_legal_buffer();
// The short or, with FULL_VERSION "on", the long version text.
const char* qls_version_text();

// Binds, validates, registers and initialises every module of the table in
// use; in windowed mode behind the splash box on the MDI client.
void qls_load_all_applications(HINSTANCE instance);
// Binds and registers one row; the new mapp_id, 0 when skipped.
std::uint16_t qls_load_one_application(const char* module_path, const qls_dll_row& row);
// True when each entry up to the first 0 lies in 1..102.
bool qls_good_file_types(const std::int32_t file_types[5]);
// True when no registered module has this module id.
bool qls_is_good_mapp_module_id(int module_id);
// The next mapp_id in init order (0 asks for the first), 0 after the last.
std::uint16_t qls_get_next_init_mapp_rec_id(std::uint16_t current);
// The next mapp_id in exit order (0 asks for the first), 0 after the last.
std::uint16_t qls_get_next_exit_mapp_rec_id(std::uint16_t current);
// Calls every exit procedure in exit order.
void qls_run_exit_procedures();
// Releases every registered module in ascending mapp_id; 1.
int qls_free_applications();

// Replaces the table that start-up loads (null: qls_dll_table); returns the old one.
const qls_dll_row* qls_set_dll_table(const qls_dll_row* table);
