// The toolbar manager: the toolbar along the top of the frame, the tool
// palette along its left side and the status bar along its bottom.  It is a
// module of the module table ("tlm", module 82) and the one service that
// tools call directly: they drive the three bars through the tlm_api_
// operations.  The status bar shows the text that the status-text file
// quellis.sta holds under the key a caller passes.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"
#include "h/tlm_tools.h"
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
// Enters a module's tools into the button database (null lists are
// skipped; the bitmap combo-box list is not used).
void tlm_api_load_tools(std::uint16_t module_id, const char* prefix, const tlm_tool_desc* toolbar,
                        const tlm_tool_desc* palette, const tlm_cbox_desc* cboxes,
                        const tlm_cbox_desc* bitmap_cboxes);
// Adds one of the shell's own toolbar buttons.
void tlm_api_add_sup_button(const tlm_tool_desc* desc, int enabled);
// Enables (nonzero) or disables a module's button and redraws it.
void tlm_api_button_enable(std::uint16_t module_id, int button_id, int enabled);
// Sets a button's pressed state and redraws it.
void tlm_api_button_toggle(std::uint16_t module_id, int button_id, int pressed);
// Shows or hides a button.
void tlm_api_button_show(std::uint16_t module_id, int button_id, int shown);
// The button's pressed value; 0 for an unknown module or button.
int tlm_api_is_button_toggled(std::uint16_t module_id, int button_id);
// 1 when the module's tools are loaded (its buttons can be set), else 0;
// asks without reporting, so that a module can set its buttons only where
// the toolbar knows it (a tool window run without the shell's toolbar).
int tlm_api_is_module_loaded(std::uint16_t module_id);
// Text combo boxes: nonzero when the item was added, removed, or the box emptied.
int tlm_api_add_cbox_string(std::uint16_t module_id, int user_id, const char* text);
int tlm_api_delete_cbox_string(std::uint16_t module_id, int user_id, const char* text);
int tlm_api_clear_cbox(std::uint16_t module_id, int user_id);
// Makes the text the box's default and shows it; 1 when the box has a window.
int tlm_api_set_cbox_default_string(std::uint16_t module_id, int user_id, const char* text);
// Copies the box's default text (at most 99 characters and a NUL).
void tlm_api_get_cbox_default_string(std::uint16_t module_id, int user_id, char* buffer);
// Bitmap combo boxes: nonzero when the bitmap was added.
int tlm_api_add_cbox_bitmap(std::uint16_t module_id, int user_id, HBITMAP bitmap);
// 0 only when the box is shown and selecting the bitmap failed, else 1.
int tlm_api_set_cbox_default_bitmap(std::uint16_t module_id, int user_id, HBITMAP bitmap);
HBITMAP tlm_api_get_cbox_default_bitmap(std::uint16_t module_id, int user_id);
// Enables or disables a combo box.
void tlm_api_cbox_enable(std::uint16_t module_id, int user_id, int enabled);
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
// Reports a layout line that cannot be used and was skipped: the file, the
// line number and why.
void tlm_u_msgs_skipped_line(const char* path, int line_number, const char* reason);
void tlm_register_string_table();
