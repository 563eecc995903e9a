// Declarations shared by the files of the Hierarchy Display only.
#pragma once

#include <cstdint>
#include <string>

#include "hrw/ddsp/hrw_ddsp.h"
#include "hrw/hrw_query.h"
#include "mw/mw_windows.h"

// --- Sizes of the normal zoom level that the layout uses ------------------------------

inline constexpr int HRW_NAME_CHAR_WIDTH = 9;
inline constexpr int HRW_NAME_CHAR_HEIGHT = 12;
inline constexpr int HRW_EXT_CHAR_WIDTH = 7;
inline constexpr int HRW_EXT_CHAR_HEIGHT = 10;
inline constexpr int HRW_PIC_BMAP_WIDTH = 14;
inline constexpr int HRW_PIC_BMAP_HEIGHT = 14;
inline constexpr int HRW_BUTTON_SIZE = 12;
inline constexpr int HRW_SLOT_WIDTH = 21;   // three extension characters
inline constexpr int HRW_SLOT_HEIGHT = 24;  // bitmap and extension text
inline constexpr int HRW_ROW_PITCH = 29;
inline constexpr int HRW_LEVEL_STEP = 78;

// --- Window bytes --------------------------------------------------------------------------
// The shell keeps its pointer-wide word first; the display id and the mouse
// state follow it.

inline constexpr int HRW_WB_DSP_ID = sizeof(std::intptr_t);
inline constexpr int HRW_WB_MOUSE_STATE = HRW_WB_DSP_ID + 2;
inline constexpr int HRW_WINDOW_BYTES = HRW_WB_MOUSE_STATE + 4;

// Mouse states.
inline constexpr int HRW_MOUSE_IDLE = 0;
inline constexpr int HRW_MOUSE_AREA = 1;
inline constexpr int HRW_MOUSE_OBJECT = 2;

// Supervisor messages the display sends or handles.
inline constexpr UINT HRW_QLSM_CHANGE_HRW_ID = 1025;
inline constexpr UINT HRW_QLSM_CLOSE = 1026;
inline constexpr UINT HRW_QLSM_DESIGN_CHANGE = 1027;
inline constexpr UINT HRW_QLSM_QUERY_DESIGN_CHANGE = 1028;
inline constexpr UINT HRW_QLSM_FILE_MODIFIED = 1030;
inline constexpr UINT HRW_QLSM_HELP = 1032;
inline constexpr UINT HRW_QLSM_UNLOAD_FILE = 1041;
inline constexpr UINT HRW_QLSM_MDI_CHILD_ACTIVATE = 1035;
inline constexpr UINT HRW_QLSM_MDI_CHILD_CREATE = 1036;
inline constexpr UINT HRW_QLSM_MDI_CHILD_DESTROY = 1037;
inline constexpr UINT HRW_QLSM_SAVE_FILE = 1040;
inline constexpr UINT HRW_QLSM_COLOR_CHANGE = 1046;
inline constexpr UINT HRW_QLSM_CLOSE_QUERY = 1047;
inline constexpr UINT HRW_QLSM_GET_VERSION_TEXT = 1056;
inline constexpr UINT HRW_QLSM_CONVERT_OLD = 1076;
inline constexpr UINT HRW_QLSM_PRINT = 1083;

// --- Reporting ------------------------------------------------------------------------------

// Internal error 10 of module 76 (window-level operations) naming the operation.
void hrw_d_window_error(const char* operation);
// Internal error 11 of module 76 (display internals) naming the operation.
void hrw_d_display_error(const char* operation);

// --- The tree shown ---------------------------------------------------------------------------

// The root of the active hierarchy; null when no project is loaded.
hdb_inode* hrw_d_active_root();
// The node's first file record, and the next record of a node.
hdb_hid hrw_d_first_record(hdb_inode* node);
// The extension of a record's file without its dot ("" when none).
std::string hrw_d_record_ext(hdb_hid record);
// The node's label text.
std::string hrw_d_node_text(hdb_inode* node);
// A node's first displayable child and next displayable sibling.
hdb_inode* hrw_d_child(hdb_inode* node);
hdb_inode* hrw_d_sibling(hdb_inode* node);
bool hrw_d_collapsed(hdb_inode* node);
hrw_log_rect hrw_d_name_rect(hdb_inode* node);
hrw_log_rect hrw_d_button_rect(hdb_inode* node);
hrw_log_rect hrw_d_pic_rect(hdb_hid record);
bool hrw_d_point_in(const hrw_log_rect& r, std::int32_t x, std::int32_t y);
// The last source record of a node (its anchor), or none.
hdb_hid hrw_d_last_source_record(hdb_inode* node);

// --- Module state ------------------------------------------------------------------------------

// The paint requests that still draw nothing after a window's creation.
extern int hrw_paint_stall_count;
// 1 while the thumb is not being dragged (scroll positions follow the view).
extern int hrw_update_thumb;
extern std::int32_t hscroll_scale_factor;
extern std::int32_t vscroll_scale_factor;
// The auto-scroll timer (id 1) runs.
extern int timer_flag;

// The zoom table: name font entry, bitmap row and extension font entry of a level.
struct hrw_zoom_entry {
  int name_font;
  int bitmap_row;
  int ext_font;
};
// Levels 1 to 5 (entry 0 unused); above 5 nothing is drawn but lines.
const hrw_zoom_entry& hrw_d_zoom_entry(int level);

// The fonts of a level (screen or printer) for a text kind (1 name, 2 extension).
HFONT hrw_d_font_for(int level, int kind, bool printer);
// The picture (open or closed set) and button bitmaps of a bitmap row.
HBITMAP hrw_d_pic_bitmap(int row, int column, bool open);
HBITMAP hrw_d_button_bitmap(int row, int look);
// The picture column of a record's editor kind (0: none).
int hrw_d_pic_column(hdb_hid record);
// Registers the module's bitmaps and the icon as resources of instance.
void hrw_d_register_pictures(HINSTANCE instance);
// Registers the module's menus and dialog templates.
void hrw_d_register_menus(HINSTANCE instance);
void hrw_d_register_dialogs(HINSTANCE instance);
// Sets the enabled and check states of the display's menu items on menu.
void hrw_c_set_menu_states(HWND window, HMENU menu);

// Sends a supervisor message to the frame.
LRESULT hrw_d_send_frame(UINT message, WPARAM wparam, LPARAM lparam);

// The editor kind registered for a record's file (1 text, 2 graphic, 3
// symbol, 4 waveform), 0 when none.
int hrw_d_editor_kind(hdb_hid record);

// Redraws a node's collapse button in a look (1 collapsed, 2 expanded, 3 and
// 4 pressed) at once.
void hrw_d_draw_button_look(std::uint16_t id, hdb_inode* node, int look);
// The hierarchy layer's refresh: lays out and repaints the open display.
void hrw_d_refresh();
// Registers the hierarchy message module's (76) string table (idempotent).
void hrw_register_string_table();
