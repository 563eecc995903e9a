// The application shell: program start, the module table and the module
// registry, the tool-instance registry, the string pool, the project and its
// recent list, the shell's utilities and the command-line (batch) mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "msgw/msg_id.h"
#include "mw/mw_types.h"

// ---------------------------------------------------------------------------
// Supervisor message codes the shell handles in this build.
// ---------------------------------------------------------------------------

inline constexpr UINT QLSM_CLOSE = 1026;
inline constexpr UINT QLSM_DESIGN_CHANGE = 1027;
inline constexpr UINT QLSM_QUERY_DESIGN_CHANGE = 1028;
inline constexpr UINT QLSM_GET_INSTANCE = 1031;
inline constexpr UINT QLSM_LOAD_FILE = 1033;
inline constexpr UINT QLSM_UNLOAD_FILE = 1041;
inline constexpr UINT QLSM_YIELD = 1042;
inline constexpr UINT QLSM_QUERY_FILE_SAVE = 1065;
inline constexpr UINT QLSM_QUERY_PROJECT_SAVE = 1066;

// The lParam record of the file messages.  The hierarchy id and the path
// pointer are as wide as the host's pointers.
struct file_msg_rec {
  std::int32_t reserved;  // 0
  std::intptr_t hierarchy_id;
  const char* path;  // full path, at most 1,024 characters
};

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

// The whole program: chooses the mode and returns the exit code.
int qls_main(int argc, char** argv);
// The windowed mode's entry (its frame is not built yet: reports so, 1).
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);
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

// The legal notice (paragraphs separated by CR LF).
const char* qls_get_legal_buffer();
// The short or, with FULL_VERSION "on", the long version text.
const char* qls_version_text();

// Binds, validates, registers and initialises every module of the table in use.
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

// ---------------------------------------------------------------------------
// qls_util.cpp: messages, errors, allocation list, hash and flags.
// ---------------------------------------------------------------------------

// Report a numbered message through the message layer; return id.
msg_id qls_message(msg_id id, ...);
msg_id qls_warning(msg_id id, ...);
msg_id qls_error_message(msg_id id, ...);

// Show a broken assumption (internal) or exhausted resources (fatal) and end
// the program: with a frame, its forced close; in batch mode the text goes
// to standard error and the program exits with 1; otherwise a box, then exit 1.
void qls_internal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void qls_fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline constexpr int QLS_MAX_MEMORY_BLOCKS = 1000;
// A zero-filled block recorded in the shell's allocation list, or null.
void* qls_alloc(std::size_t size);
// Frees a block of the list (nothing for a block the list does not hold).
void qls_free_alloc_ptr(void* block);
// Frees every block of the list.
void qls_free_alloc_memory_blocks();
// The entry the next block takes (a freed one first); fatal when all are in use.
std::uint16_t qls_query_memory_block_index();
std::uint16_t qls_assign_memory_block_index();
// Frees the list and the shared allocator's memory (program end).
void qls_clean_up();

// 1..modulus from the text, case and the eighth bit ignored.
std::uint16_t qls_hash_function(std::uint16_t modulus, const char* text);
// Removes every '&' in place (the text is cut to 1,000 characters); returns text.
char* qls_strip_ampersands(char* text);
// 1 for the background module types 4, 5, 6, 11 and 12.
int qls_is_background_application(int module_type);

// The shell's state flags.
void qls_set_accelerators(HACCEL table);
HACCEL qls_get_accelerators();
void qls_set_add_editor_menu_items(int flag);
int qls_get_add_editor_menu_items();
void qls_set_end_session(int flag);
int qls_get_end_session();
void qls_set_ending_session_on_ie(int flag);
int qls_get_ending_session_on_ie();
void qls_set_create_mapp_rec_id(std::uint16_t mapp_id);
std::uint16_t qls_get_create_mapp_rec_id();
// Task flags of the background types only (another type: internal error).
void qls_set_task_running(int module_type, int flag);
int qls_get_task_running(int module_type);

// The program's instance handle (the shell's own, module 1).
void qls_set_current_instance(HINSTANCE instance);
HINSTANCE qls_get_current_instance();
// The frame window (none in batch mode).
void qls_set_frame_window(HWND frame);
HWND qls_get_frame_window();
// Registers the shell's string table (idempotent).
void qls_register_string_table();

// ---------------------------------------------------------------------------
// qls_strpool.cpp: the string pool.
// ---------------------------------------------------------------------------

using qls_string_id = std::uint16_t;

inline constexpr int QLS_STRING_BUCKETS = 20;
inline constexpr int QLS_STRING_RECS_PER_BLOCK = 2665;
inline constexpr int QLS_STRING_REC_BLOCKS = 25;
inline constexpr int QLS_STRING_BLOCK_SIZE = 8000;
inline constexpr int QLS_STRING_BLOCK_TEXT = 7992;
inline constexpr int QLS_STRING_BLOCKS = 100;

struct qls_string_rec {
  std::uint16_t block_id;  // 1..99
  std::uint16_t offset;    // in the block's text area
  qls_string_id next;      // next record of the hash chain
};
static_assert(sizeof(qls_string_rec) == 6);

void qls_initialize_string_records();
void qls_initialize_strings();
// The id of the text (case ignored), adding it when new.
qls_string_id qls_get_string_id(const char* text);
// The stored text, or null for 0 and ids not assigned.
const char* qls_get_string(qls_string_id id);
// Chain index 1..20 of a text.
std::uint16_t qls_string_hash_function(const char* text);
// The record of an id, or null.
qls_string_rec* qls_get_string_rec_ptr(qls_string_id id);
// The next id to be assigned.
qls_string_id qls_query_string_id();

// ---------------------------------------------------------------------------
// qls_mapp.cpp: the module registry.
// ---------------------------------------------------------------------------

struct mapp_attributes {
  std::uint16_t module_id;
  std::uint16_t version;
  std::int32_t mapp_type;
  std::int32_t editor_type;
  std::int32_t edits[5];
  std::int32_t multiple_copies;
  std::uint16_t init_priority;
  std::uint16_t exit_priority;
  qls_string_id menu_item_string_id;
  qls_string_id name_string_id;
  qls_string_id prefix_string_id;
  qls_string_id bitmap_string_id;
  const void* toolbar_buttons;
  const void* tool_palette_buttons;
  const void* combo_boxes;
  const void* bitmap_combo_boxes;
};

struct mapp_rec {
  qls_string_id pathname_string_id;
  HINSTANCE handle;
  std::uint16_t count;  // open windows of the module
  mapp_attributes attributes;
  qls_attributes_proc attributes_proc;
  qls_debug_proc debug_proc;
  qls_entry_proc entry_proc;
  qls_exit_proc exit_proc;
  qls_help_proc help_proc;
  qls_init_proc init_proc;
};

inline constexpr int QLS_MAPP_RECS_PER_BLOCK = 79;
inline constexpr int QLS_MAPP_BLOCKS = 830;

void qls_initialize_mapps();
// The record of an id, or null for 0 and ids not below the next id.
mapp_rec* qls_get_mapp_rec_ptr(std::uint16_t mapp_id);
mapp_attributes* qls_get_mapp_attrib_rec_ptr(mapp_rec* record);
// Allocates the next record; its mapp_id.
std::uint16_t qls_alloc_mapp_record();
// The next id to be assigned (also the records in use, id 0 included).
std::uint16_t qls_query_master_app_id();
std::uint16_t qls_assign_master_app_id();

// Record fields (a null record is an internal error naming the accessor).
mapp_rec* qls_set_mapp_pathname_string_id(mapp_rec* r, qls_string_id id);
qls_string_id qls_get_mapp_pathname_string_id(const mapp_rec* r);
mapp_rec* qls_set_mapp_handle(mapp_rec* r, HINSTANCE handle);
HINSTANCE qls_get_mapp_handle(const mapp_rec* r);
mapp_rec* qls_set_mapp_count(mapp_rec* r, std::uint16_t count);
std::uint16_t qls_get_mapp_count(const mapp_rec* r);
mapp_rec* qls_set_mapp_attributes_proc(mapp_rec* r, qls_attributes_proc proc);
qls_attributes_proc qls_get_mapp_attributes_proc(const mapp_rec* r);
mapp_rec* qls_set_mapp_debug_proc(mapp_rec* r, qls_debug_proc proc);
qls_debug_proc qls_get_mapp_debug_proc(const mapp_rec* r);
mapp_rec* qls_set_mapp_entry_proc(mapp_rec* r, qls_entry_proc proc);
qls_entry_proc qls_get_mapp_entry_proc(const mapp_rec* r);
mapp_rec* qls_set_mapp_exit_proc(mapp_rec* r, qls_exit_proc proc);
qls_exit_proc qls_get_mapp_exit_proc(const mapp_rec* r);
mapp_rec* qls_set_mapp_help_proc(mapp_rec* r, qls_help_proc proc);
qls_help_proc qls_get_mapp_help_proc(const mapp_rec* r);
mapp_rec* qls_set_mapp_init_proc(mapp_rec* r, qls_init_proc proc);
qls_init_proc qls_get_mapp_init_proc(const mapp_rec* r);

// Attribute fields.
mapp_attributes* qls_set_mapp_module_id(mapp_attributes* a, std::uint16_t id);
std::uint16_t qls_get_mapp_module_id(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_version(mapp_attributes* a, std::uint16_t version);
std::uint16_t qls_get_mapp_version(const mapp_attributes* a);
// Outside 1..13: internal error, field unchanged.
mapp_attributes* qls_set_mapp_type(mapp_attributes* a, std::int32_t type);
std::int32_t qls_get_mapp_type(const mapp_attributes* a);
// Outside 1..5: internal error, field unchanged.
mapp_attributes* qls_set_mapp_editor_type(mapp_attributes* a, std::int32_t type);
std::int32_t qls_get_mapp_editor_type(const mapp_attributes* a);
// Index above 4: internal error, nothing stored.
mapp_attributes* qls_set_mapp_edits(mapp_attributes* a, unsigned index, std::int32_t file_type);
std::int32_t qls_get_mapp_edits(const mapp_attributes* a, unsigned index);
mapp_attributes* qls_set_mapp_multiple_copies(mapp_attributes* a, std::int32_t flag);
std::int32_t qls_get_mapp_multiple_copies(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_init_priority(mapp_attributes* a, std::uint16_t priority);
std::uint16_t qls_get_mapp_init_priority(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_exit_priority(mapp_attributes* a, std::uint16_t priority);
std::uint16_t qls_get_mapp_exit_priority(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_menu_item_strng_id(mapp_attributes* a, qls_string_id id);
qls_string_id qls_get_mapp_menu_item_strng_id(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_name_string_id(mapp_attributes* a, qls_string_id id);
qls_string_id qls_get_mapp_name_string_id(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_prefix_string_id(mapp_attributes* a, qls_string_id id);
qls_string_id qls_get_mapp_prefix_string_id(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_bitmap_string_id(mapp_attributes* a, qls_string_id id);
qls_string_id qls_get_mapp_bitmap_string_id(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_toolbar_buttons(mapp_attributes* a, const void* list);
const void* qls_get_mapp_toolbar_buttons(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_tool_palette_buttons(mapp_attributes* a, const void* list);
const void* qls_get_mapp_tool_palette_buttons(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_combo_boxes(mapp_attributes* a, const void* list);
const void* qls_get_mapp_combo_boxes(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_bitmap_cboxes(mapp_attributes* a, const void* list);
const void* qls_get_mapp_bitmap_cboxes(const mapp_attributes* a);

// The modules that play the compiler, simulator, hierarchy display and timing analyzer.
void qls_set_compiler_mapp_id(std::uint16_t id);
std::uint16_t qls_get_compiler_mapp_id();
void qls_set_simulator_mapp_id(std::uint16_t id);
std::uint16_t qls_get_simulator_mapp_id();
void qls_set_hierarchy_mapp_id(std::uint16_t id);
std::uint16_t qls_get_hierarchy_mapp_id();
void qls_set_timing_analyzer_mapp_id(std::uint16_t id);
std::uint16_t qls_get_timing_analyzer_mapp_id();

// The instance handle of the module with that module id (1: the shell's own), or 0.
HINSTANCE qls_msg_get_instance(std::uint16_t module_id);

// ---------------------------------------------------------------------------
// qls_iapp.cpp: the tool-instance registry and file classification.
// ---------------------------------------------------------------------------

struct iapp_rec {
  HWND window;  // null: free record
  qls_string_id pathname_string_id;
  std::uint16_t mapp_id;
  std::intptr_t hierarchy_id;
  std::int32_t is_file_loaded;
};

inline constexpr int QLS_IAPP_RECS_PER_BLOCK = 499;
inline constexpr int QLS_IAPP_BLOCKS = 132;

void qls_initialize_iapps();
// The lowest free record (cleared), else a new one; its iapp_id.
std::uint16_t qls_find_free_instance();
// The record of an id, or null for 0 and ids not handed out.
iapp_rec* qls_get_iapp_rec_ptr(std::uint16_t iapp_id);
// The next id to be handed out.
std::uint16_t qls_query_instance_app_id();
// Record fields (a null record is an internal error naming the accessor).
iapp_rec* qls_set_iapp_window(iapp_rec* r, HWND window);
HWND qls_get_iapp_window(const iapp_rec* r);
iapp_rec* qls_set_iapp_pathname_string_id(iapp_rec* r, qls_string_id id);
qls_string_id qls_get_iapp_pathname_string_id(const iapp_rec* r);
iapp_rec* qls_set_iapp_mapp_id(iapp_rec* r, std::uint16_t mapp_id);
std::uint16_t qls_get_iapp_mapp_id(const iapp_rec* r);
iapp_rec* qls_set_iapp_hierarchy_id(iapp_rec* r, std::intptr_t hierarchy_id);
std::intptr_t qls_get_iapp_hierarchy_id(const iapp_rec* r);
iapp_rec* qls_set_iapp_is_file_loaded(iapp_rec* r, std::int32_t loaded);
std::int32_t qls_get_iapp_is_file_loaded(const iapp_rec* r);
// The lowest window id of a module of that type (4, 5, 6, 11, 12 or 13 only), 0 when none.
std::uint16_t qls_mapp_type_to_iapp_id(int module_type);
// The lowest editor window id holding the nonzero hierarchy id, 0 when none.
std::uint16_t qls_hid_to_editor_iapp_id(std::intptr_t hierarchy_id);
void qls_set_iapp_count(std::uint16_t count);
std::uint16_t qls_get_iapp_count();
// The lowest mapp_id whose module handle is instance, 0 when none.
std::uint16_t qls_instance_to_mapp_id(HINSTANCE instance);
// Loads a file into an editor window; the hierarchy id the editor holds, 0 on failure.
std::intptr_t qls_load_file(HWND editor, std::intptr_t hierarchy_id, const char* path, int load);
// Unloads the editor's file (and its hierarchy when with_hierarchy); 1, or 0 on failure.
int qls_unload_file(HWND editor, int with_hierarchy);
// The open window's registry id, 0 when the window is not registered.
std::uint16_t qls_window_to_iapp_id(HWND window);
// File-type index 1..102 of the path's whole extension, 0 when none.
int qls_get_file_type(const char* path);
// 1 when the path is a channel file in the temporary directory.
int qls_file_is_temp_scf(const char* path);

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
// built yet (the compiler's are compiler control's, cmpw/cmp.h).
// ---------------------------------------------------------------------------

int sim_start_command_line_simulation(const char* tbl, const char* hst, const char* scf,
                                      const char* vec, const char* cmd);
int sim_stop_simulation();
int tan_start_command_line_analysis(int kind, const char* tao);
int tan_stop_analysis();
