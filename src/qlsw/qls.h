// The application shell: program start in windowed or batch mode, the module
// table and the module registry, the frame window and its message loop, the
// supervisor messages through which tools reach the shell, tool windows,
// files and saving, menus and their enabling, the tool-instance registry,
// the string pool, the project and its recent list, the shell's utilities
// and the command-line (batch) mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "genlib/ge_ui.h"
#include "msgw/msg_id.h"
#include "mw/mw_winconst.h"

struct msg_location;
using hrw_location = msg_location;  // a message's source location
struct pict_info;

// ---------------------------------------------------------------------------
// Supervisor messages: how tools talk to the shell.
//
// A tool never calls the shell for windows, files, tasks or projects: it
// sends one of these window messages to the frame window with
// ge_send_message(frame, code, wParam, lParam), which in batch mode reaches
// the batch driver's callback instead.  Codes WM_USER (1024) to 1085 reach
// the frame's dispatcher, qls_process_system_message; a code the dispatcher
// does not accept is an internal error.
//
// The plug points of a tool window (every tool: editors, the Compiler
// window, the Message Processor, the Hierarchy Display, ...):
//   1. its module row in qls_dll_table has an entry procedure
//      <pfx>_qls_entry(frame, client, module instance) that creates an MDI
//      child of the client and returns it (null on failure);
//   2. the child sends QLSM_MDI_CHILD_CREATE (wParam its module instance,
//      lParam itself) while it is created, then gets QLSM_CHILD_CREATED
//      posted and finishes its set-up; its window class reserves at least a
//      pointer's width of window extra bytes, where the shell keeps its
//      app_info (GetWindowLongPtr(window, 0)), whose first 16 bits are the
//      window's iapp_id;
//   3. it sends QLSM_MDI_CHILD_ACTIVATE (wParam 1 activating, 0 deactivating,
//      lParam itself) from WM_MDIACTIVATE, and QLSM_MDI_CHILD_DESTROY from
//      WM_DESTROY;
//   4. its module registers a menu "qlsmenu" and an accelerator table
//      "accelerators" under its instance (the shell completes the menu with
//      the system popups);
//   5. it answers QLSM_CLOSE (wParam 1: destroy yourself now), non-editors
//      QLSM_CLOSE_QUERY (nonzero: may close), QLSM_QUERY_DESIGN_CHANGE and
//      QLSM_DESIGN_CHANGE (lParam the project path), and editors the file
//      messages QLSM_LOAD_FILE, QLSM_UNLOAD_FILE, QLSM_SAVE_FILE,
//      QLSM_QUERY_FILE_SAVE and QLSM_FILE_MODIFIED (lParam a file_msg_rec).
// A tool opens itself or another tool with QLSM_CREATE_APP (wParam the
// module type, lParam the editor kind), a file with QLSM_LOAD_FILE, and runs
// a background task between QLSM_TASK_BEGIN and QLSM_TASK_END.
// ---------------------------------------------------------------------------

inline constexpr UINT QLSM_FIRST = 1024;             // WM_USER: ignored
inline constexpr UINT QLSM_CHANGE_HRW_ID = 1025;     // lParam hierarchy_change_rec
inline constexpr UINT QLSM_CLOSE = 1026;             // lParam window or 0 (the program)
inline constexpr UINT QLSM_DESIGN_CHANGE = 1027;     // lParam project path
inline constexpr UINT QLSM_QUERY_DESIGN_CHANGE = 1028;
inline constexpr UINT QLSM_FILE_MODIFIED = 1030;     // to editors; high 16 bits: modified
inline constexpr UINT QLSM_GET_INSTANCE = 1031;      // wParam module id
inline constexpr UINT QLSM_HELP = 1032;              // wParam help kind
inline constexpr UINT QLSM_LOAD_FILE = 1033;         // lParam file_msg_rec
inline constexpr UINT QLSM_LOCATE = 1034;            // lParam hrw_location
inline constexpr UINT QLSM_MDI_CHILD_ACTIVATE = 1035;
inline constexpr UINT QLSM_MDI_CHILD_CREATE = 1036;
inline constexpr UINT QLSM_MDI_CHILD_DESTROY = 1037;
inline constexpr UINT QLSM_GET_MODULE_ID = 1038;
inline constexpr UINT QLSM_FILE_CHANGED = 1039;      // between tools
inline constexpr UINT QLSM_SAVE_FILE = 1040;
inline constexpr UINT QLSM_UNLOAD_FILE = 1041;
inline constexpr UINT QLSM_YIELD = 1042;
inline constexpr UINT QLSM_CREATE_APP = 1043;        // wParam module type, lParam editor kind
inline constexpr UINT QLSM_GET_ACTIVE_PREFIX = 1044; // lParam buffer of 4 characters
inline constexpr UINT QLSM_CHILD_CREATED = 1045;     // posted to a new tool window
inline constexpr UINT QLSM_SYSCOLORCHANGE = 1046;
inline constexpr UINT QLSM_CLOSE_QUERY = 1047;       // to non-editor tool windows
inline constexpr UINT QLSM_COMPILE = 1048;           // wParam compile mode
inline constexpr UINT QLSM_TA_SOURCE = 1049;
inline constexpr UINT QLSM_TA_DEST = 1050;
inline constexpr UINT QLSM_TA_CUTOFF = 1051;
inline constexpr UINT QLSM_TA_PREDICT = 1052;
inline constexpr UINT QLSM_IS_TASK_RUNNING = 1053;   // wParam module type, 1 = any
inline constexpr UINT QLSM_TA_CLEAR = 1054;
inline constexpr UINT QLSM_BUTTON = 1055;
inline constexpr UINT QLSM_GET_VERSION = 1056;
inline constexpr UINT QLSM_CANCEL_MODE = 1061;
inline constexpr UINT QLSM_TASK_BEGIN = 1062;        // wParam module type
inline constexpr UINT QLSM_TASK_END = 1063;
inline constexpr UINT QLSM_ISP_EDIT = 1064;          // wParam assignment kind
inline constexpr UINT QLSM_QUERY_FILE_SAVE = 1065;
inline constexpr UINT QLSM_QUERY_PROJECT_SAVE = 1066;
inline constexpr UINT QLSM_END_COMMAND = 1067;       // to editors
inline constexpr UINT QLSM_START_SIMULATION = 1068;  // posted to the simulator window
inline constexpr UINT QLSM_GET_ACTIVE_WINDOW = 1070;
inline constexpr UINT QLSM_FRAME_POS_CHANGING = 1071;
inline constexpr UINT QLSM_NO_SENDER = 1072;         // ignored
inline constexpr UINT QLSM_HARDWARE_CHANGE = 1073;
inline constexpr UINT QLSM_FIT_UPDATE = 1074;
inline constexpr UINT QLSM_ACF_UPDATE = 1075;        // reserved
inline constexpr UINT QLSM_CONVERT_OLD = 1076;
inline constexpr UINT QLSM_NAMES_DB_UPDATE = 1077;
inline constexpr UINT QLSM_FLED_LOCATE = 1078;
inline constexpr UINT QLSM_ACF_TED_EDIT = 1079;      // wParam 1: tell the user
inline constexpr UINT QLSM_TOOL_DBLCLK = 1080;
inline constexpr UINT QLSM_PRINT = 1083;
inline constexpr UINT QLSM_L2P_UPDATE = 1084;
inline constexpr UINT QLSM_FILE_INFO = 1085;
inline constexpr UINT QLSM_LAST = 1085;

// Compile modes (wParam of QLSM_COMPILE).
inline constexpr int QLS_COMPILE_INCLUDE_FILE = 1;
inline constexpr int QLS_COMPILE_DEFAULT_SYMBOL = 2;
inline constexpr int QLS_COMPILE_SAVE_AND_CHECK = 3;
inline constexpr int QLS_COMPILE_FULL = 4;
inline constexpr int QLS_COMPILE_BEFORE_SIMULATION = 5;

// The lParam record of the file messages.  The hierarchy id and the path
// pointer are as wide as the host's pointers.
struct file_msg_rec {
  std::int32_t reserved;  // 0
  std::intptr_t hierarchy_id;
  const char* path;  // full path, at most 1,024 characters
};

// The lParam record of QLSM_CHANGE_HRW_ID.
struct hierarchy_change_rec {
  std::intptr_t old_id;
  std::intptr_t new_id;
};

// The shell's block of a registered tool window, kept as its window long 0.
struct app_info {
  std::uint16_t iapp_id;  // the window's registry id
  HMENU menu;             // the menu bar loaded for the window
  HMENU window_menu;      // that menu bar's Window popup
  HACCEL accelerators;    // the window's accelerator table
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

// ---------------------------------------------------------------------------
// qls_util.cpp: messages, errors, allocation list, hash and flags.
// ---------------------------------------------------------------------------

// Report a numbered message through the message layer; return id.
msg_id qls_message(msg_id id, ...);
msg_id qls_warning(msg_id id, ...);
msg_id qls_error_message(msg_id id, ...);
// Runs a modal dialog (ge_dialog_box) and returns its result; -1 (no dialog
// was made) is an internal error.
int qls_dialog_box(HINSTANCE instance, const char* name, HWND owner, GeDlgProc procedure);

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
  const tlm_tool_desc* toolbar_buttons;
  const tlm_tool_desc* tool_palette_buttons;
  const tlm_cbox_desc* combo_boxes;
  const tlm_cbox_desc* bitmap_combo_boxes;  // nothing fills it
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
mapp_attributes* qls_set_mapp_toolbar_buttons(mapp_attributes* a, const tlm_tool_desc* list);
const tlm_tool_desc* qls_get_mapp_toolbar_buttons(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_tool_palette_buttons(mapp_attributes* a, const tlm_tool_desc* list);
const tlm_tool_desc* qls_get_mapp_tool_palette_buttons(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_combo_boxes(mapp_attributes* a, const tlm_cbox_desc* list);
const tlm_cbox_desc* qls_get_mapp_combo_boxes(const mapp_attributes* a);
mapp_attributes* qls_set_mapp_bitmap_cboxes(mapp_attributes* a, const tlm_cbox_desc* list);
const tlm_cbox_desc* qls_get_mapp_bitmap_cboxes(const mapp_attributes* a);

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
// Before an editor closes: unloads its file with its hierarchy when it has one loaded.
void qls_unload_loaded_file(HWND editor);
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

// ---------------------------------------------------------------------------
// qls_frame.cpp: the frame window, the MDI client and the layout.
// ---------------------------------------------------------------------------

inline constexpr int QLS_MDI_FIRST_CHILD_ID = 10240;

// Window globals of the shell.
void qls_set_client_window(HWND client);
HWND qls_get_client_window();
void qls_set_toolbar_window(HWND toolbar);
HWND qls_get_toolbar_window();  // a handle that is no window: internal error
void qls_set_tool_palette_window(HWND palette);
HWND qls_get_tool_palette_window();
void qls_set_status_bar_window(HWND status_bar);
HWND qls_get_status_bar_window();
void qls_set_show_toolbar(int shown);
int qls_get_show_toolbar();
void qls_set_show_status_bar(int shown);
int qls_get_show_status_bar();
void qls_set_old_mdi_client_proc(WNDPROC proc);
WNDPROC qls_get_old_mdi_client_proc();
void qls_set_system_accelerators(HACCEL table);
HACCEL qls_get_system_accelerators();

// A [system] flag that is on unless its value is "off" or "0" (any case);
// absent counts as on.
bool qls_cfg_flag_on(const char* key);

// The frame and MDI client classes; nonzero on success.
ATOM qls_register_mdi_frame_class(HINSTANCE instance);
ATOM qls_register_mdi_client_class(HINSTANCE instance);
// Creates and shows the frame (with toolbar, palette, status bar and client); 1 or 0.
int qls_create_mdi_frame_window(HINSTANCE instance, int show);
// Creates the MDI client inside the frame (from its WM_CREATE).
HWND qls_create_mdi_client_window(HWND frame);
LRESULT qls_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT qls_new_mdi_client_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Paints the client's background with the logo in its middle; 0.
LRESULT qls_wm_erase_background(HWND client, HDC dc);
// Places toolbar, status bar, palette and client in a client area W x H.
void qls_set_tool_and_status_window_pos(int width, int height);
void qls_toggle_toolbar_off_to_on();
void qls_toggle_toolbar_on_to_off();
void qls_toggle_status_bar_off_to_on();
void qls_toggle_status_bar_on_to_off();
void qls_draw_tool_palette();
// Writes WINDOW_POSITION from the frame's placement.
void qls_write_window_size_to_cfg();
// Gives the frame's class the workspace colour as background (end of loading).
void qls_use_workspace_background();

// The logo: the picture of the bitmap resource "logo", with the place where
// it was last drawn (x, y).
void qls_set_logo_info(pict_info* logo);
pict_info* qls_get_logo_info();
void qls_free_logo_info();

// ---------------------------------------------------------------------------
// qls_session.cpp: the message loop and the end of the program.
// ---------------------------------------------------------------------------

// Runs the loop until WM_QUIT; its wParam.
int qls_message_loop();
// 1 when every tool and the user agree that the program may end.
int qls_wm_query_end_session();
// Closes every tool window; destroys the frame when none is left.
void qls_wm_end_session(int ending);
// The frame's destruction: help, names database, exit procedures, modules,
// memory, WM_QUIT.  0, or 1 on a repeated call.
int qls_wm_destroy();

// ---------------------------------------------------------------------------
// qls_wrappers.cpp: guarded window calls, boxes, MDI queries.
// ---------------------------------------------------------------------------

// Each checks its window first; a handle that is no window is an internal
// error naming the wrapper, and the call is not made.
LRESULT qls_def_frame_proc(HWND frame, HWND client, UINT message, WPARAM wparam, LPARAM lparam);
BOOL qls_destroy_window(HWND window);
void qls_draw_menu_bar(HWND frame);  // also redraws the bars and re-enables the shell's tools
void qls_end_dialog(HWND dialog, int result);
HWND qls_get_dlg_item(HWND dialog, int item);
UINT qls_get_dlg_item_text(HWND dialog, int item, char* buffer, int size);
HMENU qls_get_menu(HWND window);
HMENU qls_get_system_menu(HWND window, BOOL revert);
std::intptr_t qls_get_window_long(HWND window, int index);
int qls_get_window_text(HWND window, char* buffer, int size);
void qls_invalidate_rect(HWND window, const RECT* rect, BOOL erase);
BOOL qls_post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT qls_send_dlg_item_message(HWND dialog, int item, UINT message, WPARAM wparam, LPARAM lparam);
void qls_set_dlg_item_text(HWND dialog, int item, const char* text);
HWND qls_set_focus(HWND window);
BOOL qls_set_menu(HWND window, HMENU menu);
std::intptr_t qls_set_window_long(HWND window, int index, std::intptr_t value);
BOOL qls_show_window(HWND window, int show);
void qls_update_window(HWND window);
// Unguarded: 0 for a handle that is no window.
LRESULT qls_send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int qls_translate_accelerator(HWND window, HACCEL table, MSG* message);
BOOL qls_translate_mdi_sys_accel(HWND client, MSG* message);
// MessageBoxA with an owner that is a window (else none); the answer.
int qls_message_box(HWND owner, const char* text, const char* title, UINT style);

// The active MDI child in *window (null when none); nonzero when it is maximised.
int qls_mdi_get_active(HWND* window);
// Brings an MDI child to the front (restored when minimised); the window.
HWND qls_mdi_child_activate(HWND window);

// The registry id and records of a tool window (null when it is no
// registered tool window).
iapp_rec* qls_window_to_iapp_rec(HWND window);
mapp_rec* qls_window_to_mapp_rec(HWND window);
// The module type of a registered tool window, 0 when none.
int qls_window_module_type(HWND window);
// The path of a tool window's file, "" when none.
const char* qls_window_path(HWND window);
// 1 when another editor window shows the same file as this one.
int qls_multiple_windows_on_file(HWND editor);
// 1 when the window is an editor of an assignment and configuration file.
int qls_is_acf_in_window(HWND window);
// The hierarchy id of the first editor of the hierarchy's assignment file, 0 when none.
std::intptr_t qls_is_acf_editor_open(std::intptr_t hierarchy_id);

// ---------------------------------------------------------------------------
// qls_sysmsg.cpp: the dispatcher of supervisor messages and the pump.
// ---------------------------------------------------------------------------

LRESULT qls_process_system_message(HWND frame, UINT code, WPARAM wparam, LPARAM lparam);
// Handles one queued message: MDI keys, the shell's and the active tool's
// accelerators, help, then TranslateMessage and DispatchMessage.
void qls_dispatch_message(MSG* message);
// Handles every pending message; 0.
LRESULT qls_msg_yield();

// ---------------------------------------------------------------------------
// qls_tools.cpp: tool windows.
// ---------------------------------------------------------------------------

HWND qls_msg_create_app(int module_type, int editor_kind);
void qls_msg_mdi_child_create(HWND window);
void qls_msg_mdi_child_activate(HINSTANCE last_instance, int activating, HWND window);
void qls_msg_mdi_child_destroy(HWND window);
void qls_msg_close(int close_all, HWND window);
// Offers to save an editor's file before it closes; 1 may close, 0 not.
int qls_query_editor_close(HWND editor);
void qls_terminate_editor(HWND window);
int qls_msg_design_change_query(const char* path);
LRESULT qls_msg_design_change(const char* path);
LRESULT qls_msg_get_module_id();
void qls_msg_get_active_prefix(char* buffer);
HWND qls_msg_get_active_window();
// The compiler's, simulator's or timing analyzer's window (opened when
// needed): its iapp_id, 0 when none could be opened.
std::uint16_t qls_invoke_compiler();
std::uint16_t qls_invoke_simulator();
std::uint16_t qls_invoke_timing_analyzer();
// Tells the MDI client and every tool window that the colours changed; value.
int qls_color_change(int value);
// The shell's last registered module instance (QLSM_MDI_CHILD_CREATE).
HINSTANCE qls_get_last_registered_instance();
// Sets the frame's title from the project and the number of tool windows.
void qls_set_frame_title();

// ---------------------------------------------------------------------------
// qls_files.cpp, qls_tasks.cpp: files, tasks and forwarded requests.
// ---------------------------------------------------------------------------

std::intptr_t qls_msg_load_file(std::intptr_t hierarchy_id, const char* path);
std::intptr_t qls_msg_unload_file(std::intptr_t hierarchy_id, const char* path);
LRESULT qls_msg_save_file(const char* path);
LRESULT qls_msg_query_file_save(const char* path);
void qls_msg_locate(const hrw_location* location);
std::intptr_t qls_msg_change_hrw_id(std::intptr_t old_id, std::intptr_t new_id);
void qls_msg_isp_edit(int kind);
LRESULT qls_msg_compile(int mode);
void qls_msg_print(UINT code, std::intptr_t hierarchy_id, const char* path);
int qls_msg_is_task_running(int module_type);
void qls_msg_task_begin(int module_type);
void qls_msg_task_end(int module_type);
void qls_msg_fit_update();
void qls_msg_names_db_update(WPARAM wparam, LPARAM lparam);
void qls_msg_l2p_update(WPARAM wparam, LPARAM lparam);
void qls_msg_fled_locate(UINT code, WPARAM wparam, LPARAM lparam);
int qls_is_acf_ted_edit(std::intptr_t hierarchy_id, int tell);
void qls_msg_tool_dblclk(WPARAM button, LPARAM lparam);
void qls_msg_help(int kind, LPARAM lparam);
// Opens the file in a new window of the editor module (an untitled name needs
// no file); the window, recorded and titled, or null when none could be
// opened or the file not loaded (the window is then closed again).
HWND qls_open_file_in_new_editor(std::uint16_t mapp_id, std::intptr_t hierarchy_id, const char* path);
// 1 while a background task runs (QLSM_IS_TASK_RUNNING 1 to the frame).
int qls_task_is_running();

// ---------------------------------------------------------------------------
// qls_commands.cpp, qls_cmd_file.cpp: the menu commands.
// ---------------------------------------------------------------------------

// Command ids of the frame (low 16 bits of WM_COMMAND's wParam).
inline constexpr UINT QLS_CMD_FULL_VERSION = 4098;
inline constexpr UINT QLS_CMD_DEBUG = 4099;
inline constexpr UINT QLS_CMD_FORCED_CLOSE = 4100;
inline constexpr UINT QLS_CMD_FIRST_TOOL = 6144;  // + mapp_id
inline constexpr UINT QLS_CMD_PROJECT_NAME = 6912;
inline constexpr UINT QLS_CMD_PROJECT_SET_CURRENT = 6913;
inline constexpr UINT QLS_CMD_SAVE_AND_CHECK = 6914;
inline constexpr UINT QLS_CMD_SAVE_AND_COMPILE = 6915;
inline constexpr UINT QLS_CMD_SAVE_AND_SIMULATE = 6916;
inline constexpr UINT QLS_CMD_SAVE_COMPILE_AND_SIMULATE = 6917;
inline constexpr UINT QLS_CMD_PROJECT_BACK_ANNOTATE = 6918;
inline constexpr UINT QLS_CMD_PROJECT_CLEAR_ASSIGNMENTS = 6919;
inline constexpr UINT QLS_CMD_ARCHIVE = 6920;
inline constexpr UINT QLS_CMD_FIRST_RECENT = 6921;  // .. 6928
inline constexpr UINT QLS_CMD_FILE_NEW = 6929;
inline constexpr UINT QLS_CMD_FILE_OPEN = 6930;
inline constexpr UINT QLS_CMD_FILE_DELETE = 6931;
inline constexpr UINT QLS_CMD_FILE_RETRIEVE = 6932;
inline constexpr UINT QLS_CMD_FILE_CLOSE = 6933;
inline constexpr UINT QLS_CMD_FILE_SAVE = 6934;
inline constexpr UINT QLS_CMD_FILE_SAVE_AS = 6935;
inline constexpr UINT QLS_CMD_FILE_INFO = 6936;
inline constexpr UINT QLS_CMD_PROJECT_TOP = 6937;
inline constexpr UINT QLS_CMD_EXIT = 6938;
inline constexpr UINT QLS_CMD_ASSIGN_DEVICE = 7680;  // .. 7693, then:
inline constexpr UINT QLS_CMD_CONVERT_OLD = 7694;
inline constexpr UINT QLS_CMD_USER_LIBRARIES = 7936;
inline constexpr UINT QLS_CMD_COLOR_PALETTE = 7937;
inline constexpr UINT QLS_CMD_PREFERENCES = 7938;
inline constexpr UINT QLS_CMD_NEW_WINDOW = 8192;
inline constexpr UINT QLS_CMD_TILE_HORIZONTALLY = 8193;
inline constexpr UINT QLS_CMD_TILE_VERTICALLY = 8194;
inline constexpr UINT QLS_CMD_CASCADE = 8195;
inline constexpr UINT QLS_CMD_ARRANGE_ICONS = 8196;
inline constexpr UINT QLS_CMD_HELP_CONTEXT = 12288;
inline constexpr UINT QLS_CMD_HELP_MODE = 12289;
inline constexpr UINT QLS_CMD_HELP_SEARCH = 12290;  // .. 12311 the Help items
inline constexpr UINT QLS_CMD_HELP_ABOUT = 12311;
inline constexpr UINT QLS_CMD_FIRST_TOOL_COMMAND = 0x4000;
inline constexpr UINT QLS_CMD_LAST_TOOL_COMMAND = 0xEFFF;

// WM_COMMAND of the frame: the shell's commands, or the active tool's; the
// result (after the status bar is cleared).
LRESULT qls_process_command(HWND frame, WPARAM wparam, LPARAM lparam);
void qls_cmd_activate_application(std::uint16_t mapp_id);
BOOL qls_enum_check_application(HWND child, LPARAM mapp_id);
void qls_cmd_project_save_and_check();
void qls_cmd_project_sav_and_compile();
void qls_cmd_project_sav_and_simulat();
void qls_cmd_project_sav_comp_and_sim();
void qls_cmd_file_new();
void qls_cmd_file_open();
void qls_delete_file(HWND frame);
void qls_cmd_file_retrieve();
void qls_cmd_file_close();
void qls_cmd_file_save();
void qls_cmd_file_info();
void qls_cmd_new_window();
void qls_cmd_full_version();
void qls_cmd_debug();

// ---------------------------------------------------------------------------
// qls_save.cpp: saving files and the project.
// ---------------------------------------------------------------------------

int qls_file_save(HWND window);
int qls_file_save_as(HWND window);
int qls_query_file_save(HWND window);
int qls_project_save();
int qls_query_project_save();
void qls_set_save_project(int flag);
int qls_get_save_project();
int qls_is_compiler_input_file(const char* path);
int qls_is_design_file(const char* path);

// ---------------------------------------------------------------------------
// qls_menus.cpp: the menu bars.
// ---------------------------------------------------------------------------

inline constexpr int QLS_SORTED_MAPP_LIST_SIZE = 25;

HMENU qls_create_menu();
HMENU qls_create_popup_menu();
BOOL qls_destroy_menu(HMENU menu);
HMENU qls_get_sub_menu(HMENU menu, int position);
// Insert and modify by position (-1 appends); a refusal says S/13/17 and gives 0.
BOOL qls_insert_menu(HMENU menu, int position, UINT flags, std::uintptr_t id_or_popup, const char* text);
BOOL qls_modify_menu(HMENU menu, int position, UINT flags, std::uintptr_t id, const char* text);
HMENU qls_load_menu(HINSTANCE module, const char* name);
void qls_set_init_menu(HMENU menu);
HMENU qls_get_init_menu();
void qls_set_dummy_popup_menu(HMENU menu);
HMENU qls_get_dummy_popup_menu();
// Deletes in place every character that is not a letter; returns text.
char* qls_strip_non_alphas(char* text);
// The text with every '&' doubled, as a pooled string.
const char* qls_double_ampersands(const char* text);
// The active tool's name ("Quellis Manager" without one).
const char* qls_get_active_app_name();
// A new init menu bar (stored as the init menu).
HMENU qls_create_init_menu(int editor_menu);
// Installs the init menu as the frame's menu bar and frees the one it replaces.
void qls_install_init_menu();
// Completes a menu bar with the system popups; 1 when every insertion succeeded.
int qls_add_system_menu_items(HMENU menu, HMENU* window_menu, int want_window_menu, int editor_menu);
int qls_add_sys_file_menu_items(HMENU menu, int editor_menu);
int qls_add_sys_project_menu_items(HMENU file_popup, int editor_menu);
int qls_add_sys_assign_menu_items(HMENU menu);
int qls_add_sys_options_menu_items(HMENU menu);
int qls_add_sys_help_menu_items(HMENU menu);
int qls_add_sys_app_help_menu_items(HMENU help_popup);
HMENU qls_add_sys_window_menu_items(HMENU menu, int editor_menu);
// Rewrites the recent-project items of the Project popup.
void qls_update_project_name_list(HMENU project_popup);
// The product menu's modules, in menu order, ended by 0.
const std::uint16_t* qls_get_sorted_mapp_list();

// ---------------------------------------------------------------------------
// qls_enable.cpp: menu and tool enabling.
// ---------------------------------------------------------------------------

HMENU qls_enable_system_menu_items(HMENU popup);
void qls_enable_system_tools();
void qls_remove_funny_menu_item(HMENU menu);
int qls_disable_file_save();
int qls_disable_project_set_current_file();
int qls_disable_project_save_and_check();
int qls_disable_project_sav_and_compile();
int qls_disable_project_sav_and_simulat();
int qls_disable_project_sav_comp_and_sim();
int qls_disable_help_shift_f1();

// ---------------------------------------------------------------------------
// qls_about.cpp: the About box, the Preferences dialog and the resource display.
// ---------------------------------------------------------------------------

// Runs the About box over parent; 1 when it ended with OK, else 0.
int qls_dlg_about(HWND parent);
std::intptr_t qls_about_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Runs the Preferences dialog and shows or hides the toolbar and the status
// bar as confirmed; 1 for OK, 0 for Cancel.
int qls_dlg_preferences(HWND parent);
std::intptr_t qls_preferences_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Starts (when SYS_RESOURCE_DISPLAY asks for it) and stops the resource
// display of the MDI client.
void qls_start_sys_resource_display(HWND window);
void qls_stop_sys_resource_display(HWND window);
// Draws the resource display in the window's bottom-right corner.
void qls_sys_res_timer_func(HWND window, UINT message, UINT id, DWORD time);

// ---------------------------------------------------------------------------
// qls_toolbar.cpp: the shell's toolbar buttons.
// ---------------------------------------------------------------------------

// Hands a module's tools to the toolbar manager and adds its launch button.
void qls_load_app_tools(std::uint16_t mapp_id);
// Adds the fifteen standard buttons (the last five never enabled).
void qls_load_sup_tools();
void qls_load_file_new_tool();
void qls_load_file_open_tool();
void qls_load_file_save_tool();
void qls_load_save_and_check_tool();
void qls_load_project_top_tool();
void qls_load_project_name_tool();
void qls_load_project_curr_file_tool();
void qls_load_save_and_compile_tool();
void qls_load_save_and_simulate_tool();
void qls_load_context_help_tool();
void qls_load_file_print_tool();
void qls_load_edit_copy_tool();
void qls_load_edit_cut_tool();
void qls_load_edit_paste_tool();
void qls_load_edit_undo_tool();

// ---------------------------------------------------------------------------
// qls_resources.cpp: the program's own resources.
// ---------------------------------------------------------------------------

// Registers the icon "icon", the bitmap "logo", the accelerator table
// "accelerators" and the dialog "QLS_PROJECT_CHANGE" (idempotent).
void qls_register_resources(HINSTANCE instance);
