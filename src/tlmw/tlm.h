// The toolbar manager: the toolbar along the top of the frame, the tool
// palette along its left side and the status bar along its bottom.  It is a
// module of the module table ("tlm", module 82) and the one service that
// tools call directly: they drive the three bars through the tlm_api_
// operations.  The status bar shows the text that the status-text file
// quellis.sta holds under the key a caller passes.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"
#include "mw/mw_winconst.h"

// ---------------------------------------------------------------------------
// tlm_root.cpp: module entry points, window classes, start-up and shutdown.
// ---------------------------------------------------------------------------

inline constexpr const char* TLM_TOOLBAR_CLASS = "OVANTI_PRIMARY_toolbar_class";
inline constexpr const char* TLM_STATUS_BAR_CLASS = "OVANTI_PRIMARY_status_bar_class";
inline constexpr const char* TLM_PALETTE_CLASS = "OVANTI_PRIMARY_toolpalette_class";
inline constexpr int TLM_TOOLBAR_HEIGHT = 27;
inline constexpr int TLM_PALETTE_WIDTH = 31;
inline constexpr int TLM_STATUS_BAR_HEIGHT = 20;

extern HINSTANCE tlm_current_instance;  // the module's instance (null before its init)
extern HWND tlm_frame_hwnd;             // where supervisor messages go
extern std::uint16_t tlm_sup_mod_id;    // the shell's module id (1)
extern HWND tlm_tool_hwnd;
extern HWND tlm_palette_hwnd;
extern HWND tlm_status_hwnd;

int tlm_DllEntry();
int tlm_qls_attributes(mapp_attrib_rec* record);
// Windowed: registers the classes, asks the shell's module id, starts the bars; 1.
int tlm_qls_init(HWND frame, HWND client, HINSTANCE instance);
// Releases the status texts and closes the bars.
int tlm_qls_exit();
// Registers the three window classes (before the frame exists); 1 when all were.
int tlm_init();
int tlm_root_init();

// ---------------------------------------------------------------------------
// tlm_api.cpp: the operations the shell and the tools call.
// ---------------------------------------------------------------------------

HWND tlm_api_create_toolbar(HWND frame);
void tlm_api_open_toolbar(HWND toolbar);
void tlm_api_close_toolbar(HWND toolbar);
// Lays out the toolbar for the active tool.
void tlm_api_set_toolbar();
// Repaints the toolbar now when it is visible.
void tlm_api_draw_toolbar(HWND toolbar);
HWND tlm_api_create_tool_palette(HWND frame);
void tlm_api_open_tool_palette(HWND palette);
void tlm_api_close_tool_palette(HWND palette);
void tlm_api_set_tool_palette();
void tlm_api_draw_tool_palette(HWND palette);
HWND tlm_api_create_status_bar(HWND frame);
void tlm_api_open_status_bar(HWND status_bar);
void tlm_api_close_status_bar(HWND status_bar);
// Shows the status text of the key ("" clears the bar).
void tlm_api_update_status_bar(const char* key);
void tlm_api_draw_status_bar(HWND status_bar);  // does nothing
// Enables or disables a module's button.
void tlm_api_button_enable(std::uint16_t module_id, int button_id, int enabled);
// Runs the shutdown sequence.
void tlm_api_destroy_tool_utility();

// ---------------------------------------------------------------------------
// tlm_stat.cpp: the status-bar window.
// ---------------------------------------------------------------------------

inline constexpr int TLM_STAT_KEY_SIZE = 101;   // 100 characters
inline constexpr int TLM_STAT_TEXT_SIZE = 200;  // 199 characters

extern int tlm_status_file_exist;  // 1 when the status texts were loaded

// Creates the status font and loads the status texts.
void tlm_c_stat_init();
HWND tlm_c_stat_create_status_bar(HWND frame);
// Shows key; 1 when the shown key changed.
int tlm_c_stat_update_status_bar(HWND window, int loaded, const char* key, int erase);
LRESULT tlm_c_stat_status_bar_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Whether the pointer lies over the toolbar or the palette.
int tlm_c_stat_cursor_on_tool();
int tlm_c_stat_cursor_in_win(HWND window);
// Frees the texts, closes the window, deletes the font; null.
HWND tlm_c_stat_end(HWND window);
// The key now shown ("" when none).
const char* tlm_c_stat_get_keyword();

// ---------------------------------------------------------------------------
// tlm_stat_file.cpp: the status texts of quellis.sta.
// ---------------------------------------------------------------------------

inline constexpr int TLM_STAT_HASH_SIZE = 1013;
inline constexpr int TLM_STAT_LINE_SIZE = 350;

// Loads the status-text file of the program's directory; 1 loaded, 0 not.
int tlm_b_stat_init();
// The file's path; 1 when it exists.
int tlm_b_stat_get_path(char* path);
int tlm_b_stat_load_stat_file();
// Splits a line: 1 for an entry (key and text set) or an ignored line (both
// empty), 0 for a malformed line.
int tlm_b_stat_extract(const char* line, char* key, char* text);
// The bucket of a key (0..1012, never negative).
int tlm_b_stat_hash(const char* key);
// The key id (offset of the key in the string table), 0 when absent.
std::uint32_t tlm_b_stat_get_key_id(const char* key);
// The status text of a key, null when absent.
const char* tlm_b_stat_get_info(const char* key);
// The string at a key id, null without a table.
const char* tlm_b_stat_get_keyword(std::uint32_t key_id);
void tlm_b_stat_end();

// ---------------------------------------------------------------------------
// tlm_msgs.cpp: the manager's messages.
// ---------------------------------------------------------------------------

// Reports internal error code (2 failed state, 3 failed request, ...) of the
// manager with the arguments of its text.
void tlm_u_msgs_ierr(int code, ...);
// Reports a malformed line of one of the manager's data files and goes on:
// the file, the line number and the line.
void tlm_u_msgs_bad_line(const char* path, int line_number, const char* line);
void tlm_register_string_table();
