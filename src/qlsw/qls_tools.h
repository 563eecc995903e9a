// Tool windows, files, tasks, menu commands and saving.
// (One part of qlsw/qls.h, which includes them all.)
#pragma once

#include "qlsw/qls_frame.h"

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
// The design or assignment file a message location names, resolved in the
// project hierarchy as the locate command resolves it (batch output names
// it beside the message): false where it names none.
bool qls_location_file(const msg_location& location, char* file, std::size_t size);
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
