// Declarations the toolbar manager's files share and other modules do not
// use: the button database, the layout file's keyword index and blank-space
// tables, the display table of the toolbar and the palette, the mouse
// handling and the combo-box windows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "h/tlm_tools.h"
#include "hlpw/hlp.h"
#include "mw/mw_types.h"

struct DRAWITEMSTRUCT;

// Supervisor messages the manager sends to the frame, and the help request
// of help mode (the help service sends it to the bars).
inline constexpr UINT TLM_QLSM_HELP = 1032;
inline constexpr UINT TLM_QLSM_GET_MODULE_ID = 1038;
inline constexpr UINT TLM_QLSM_GET_ACTIVE_PREFIX = 1044;
inline constexpr UINT TLM_QLSM_GET_ACTIVE_WINDOW = 1070;
inline constexpr UINT TLM_QLSM_FRAME_POS_CHANGING = 1071;
inline constexpr UINT TLM_QLSM_TOOL_DBLCLK = 1080;

// What the edit field of an editable combo box tells the toolbar.
inline constexpr UINT TLM_MSG_ESCAPE = 5121;
inline constexpr UINT TLM_MSG_RETURN = 5122;
inline constexpr UINT TLM_MSG_DELETE = 5123;


// ---------------------------------------------------------------------------
// Kinds, areas and limits.
// ---------------------------------------------------------------------------

// Tool kinds (tool_type), an index everywhere in the manager.
enum tool_type : int {
  TLM_NO_TOOL = 0,
  TLM_TOOLBAR_BUTTON = 1,
  TLM_PALETTE_BUTTON = 2,
  TLM_TEXT_CBOX = 3,
  TLM_BITMAP_CBOX = 4,
};

// Display areas (display_area): the toolbar row and the tool palette.
inline constexpr int TLM_AREA_NONE = 0;
inline constexpr int TLM_AREA_TOOLBAR = 1;
inline constexpr int TLM_AREA_PALETTE = 3;
inline constexpr int TLM_AREAS = 4;

inline constexpr int TLM_MAX_TOOLS = 50;        // of one kind in one module
inline constexpr int TLM_DB_ENTRIES = 100;      // module entries 1..100
inline constexpr int TLM_MAX_POSITION = 50;     // position ids 1..50
inline constexpr int TLM_BLANK_POSITIONS = 50;  // blank-space slots 0..49
inline constexpr int TLM_KEYWORD_SIZE = 100;    // 99 characters and a NUL
inline constexpr int TLM_PREFIX_SIZE = 4;       // 3 characters and a NUL
inline constexpr int TLM_CBOX_TEXT_SIZE = 100;  // default texts: 99 characters
inline constexpr int TLM_CBOX_ITEM_MAX = 100;   // item texts: 100 characters
inline constexpr int TLM_LINE_SIZE = 350;       // data-file lines are read in pieces of this size

// Geometry of the bars and their tools.
inline constexpr int TLM_BLANK_WIDTH = 24;
inline constexpr int TLM_BLANK_HEIGHT = 22;
inline constexpr int TLM_SEPARATOR_WIDTH = 31;
inline constexpr int TLM_SEPARATOR_HEIGHT = 7;
inline constexpr int TLM_EMPTY_SIZE = 8;

// ---------------------------------------------------------------------------
// tlm_db.cpp: the button database.
// ---------------------------------------------------------------------------

// The fields every tool has.
struct tlm_tool_common {
  std::uint32_t message = 0;
  std::uint32_t wparam = 0;
  std::int32_t lparam = 0;
  std::int32_t position_id = 0;  // place in its display area; 0: never shown
  std::int32_t enabled = 0;
  std::int32_t shown = 0;
  char keyword[TLM_KEYWORD_SIZE] = "";
};

// A toolbar or palette button.
struct tlm_button_rec : tlm_tool_common {
  std::int32_t button_id = 0;
  HBITMAP bitmap = nullptr;  // null when the picture could not be loaded
  std::int32_t pressed = 0;  // drawn pushed in
  std::int32_t toggle = 0;   // a toggle button
};

// The fields both kinds of combo box have.
struct tlm_cbox_common : tlm_tool_common {
  HWND window = nullptr;  // made the first time the box is laid out
  std::int32_t user_id = 0;
  std::int32_t unique_id = 0;  // unique over all boxes; the window's control id
};

struct tlm_text_cbox_rec : tlm_cbox_common {
  char default_text[TLM_CBOX_TEXT_SIZE] = "";
  std::int32_t num_items = 0;
  std::int32_t sort = 0;
  std::int32_t editable = 0;
  std::vector<char> item_table;  // item texts packed in the order added, each with its NUL
};

struct tlm_bitmap_cbox_rec : tlm_cbox_common {
  HBITMAP default_bmap = nullptr;
  std::vector<HBITMAP> bmap_table;  // one handle per item, in the order added (owned by the module)
};

// One module's tools.
struct tlm_map_entry {
  std::uint16_t module_id = 0;  // 0: a free entry
  char prefix[TLM_PREFIX_SIZE] = "";
  std::vector<tlm_button_rec> toolbar;
  std::vector<tlm_button_rec> palette;
  std::vector<tlm_text_cbox_rec> text_cboxes;
  std::vector<tlm_bitmap_cbox_rec> bitmap_cboxes;
};

extern tlm_map_entry tlm_database[TLM_DB_ENTRIES + 1];  // entry 0 is never used
extern int tlm_sup_pos_id;      // fallback positions of the shell's buttons
extern int tlm_app_pos_id;      // ... of a module's toolbar buttons and combo boxes
extern int tlm_palette_pos_id;  // ... of a module's palette buttons

void tlm_b_db_init();
void tlm_b_db_sup_init();
void tlm_b_db_load(std::uint16_t module_id, const char* prefix, const tlm_tool_desc* toolbar,
                   const tlm_tool_desc* palette, const tlm_cbox_desc* cboxes, const tlm_cbox_desc* bitmap_cboxes);
void tlm_b_db_add_button(std::uint16_t module_id, int kind, const tlm_tool_desc* desc, int enabled);
void tlm_b_db_unload(int entry);
void tlm_b_db_end();

// Lookups: the entry of a module id (or the first free one), of a module
// id, of a prefix (0 after internal error 3); a button by its id among the
// entry's toolbar then palette buttons.
int tlm_b_map_assign_to_db_id(std::uint16_t module_id);
int tlm_b_map_mod_id_to_db_id(std::uint16_t module_id);
int tlm_b_map_prefix_to_db_id(const char* prefix);
int tlm_b_map_button_id_to_tool(int entry, int button_id, int* kind, int* index);

// ---------------------------------------------------------------------------
// tlm_map.cpp: the fields of the database by entry, kind and index.  A kind
// an accessor does not serve is internal error 2 and reads as 0.
// ---------------------------------------------------------------------------

std::uint16_t tlm_b_map_get_mod_id(int entry);
// Refuses a prefix of more than 3 characters (internal error 2).
void tlm_b_map_set_mod_prefix(int entry, const char* prefix);
const char* tlm_b_map_get_mod_prefix(int entry);
int tlm_b_map_get_num_tools(int entry, int kind);
// The tool's common fields, null (after internal error 2) for a bad kind or index.
tlm_tool_common* tlm_b_map_tool(int entry, int kind, int index, const char* caller);
tlm_button_rec* tlm_b_map_button(int entry, int kind, int index, const char* caller);
HBITMAP tlm_b_map_get_bmap_handle(int entry, int kind, int index);
int tlm_b_map_get_pos_id(int entry, int kind, int index);
int tlm_b_map_get_enabled(int entry, int kind, int index);
int tlm_b_map_get_show(int entry, int kind, int index);
int tlm_b_map_get_toggled(int entry, int kind, int index);
void tlm_b_map_set_toggled(int entry, int kind, int index, int pressed);
int tlm_b_map_get_is_toggle_button(int entry, int kind, int index);  // 0 for other kinds, no report
int tlm_b_map_get_button_id(int entry, int kind, int index);
void tlm_b_map_get_keyword(int entry, int kind, int index, char* keyword);
std::uint32_t tlm_b_map_get_message(int entry, int kind, int index);
std::uint32_t tlm_b_map_get_wparam(int entry, int kind, int index);
std::int32_t tlm_b_map_get_lparam(int entry, int kind, int index);

// ---------------------------------------------------------------------------
// tlm_cfg.cpp: the layout file unix.tlm, its keyword index and the tables
// of blank spaces and separators.
// ---------------------------------------------------------------------------

inline constexpr int TLM_CFG_HASH_SIZE = 101;
inline constexpr int TLM_OBJ_TABLE_SIZE = 7;  // prefixes with blank spaces, per table

// Slot codes of the blank-space tables.
inline constexpr std::uint8_t TLM_SLOT_NULL_BUTTON = 1;
inline constexpr std::uint8_t TLM_SLOT_SEPARATOR = 2;

struct tlm_obj_entry {
  char prefix[TLM_PREFIX_SIZE] = "";  // empty: a free entry
  std::uint8_t slot[TLM_BLANK_POSITIONS] = {};
};

extern int tlm_cfg_file_exist;  // 1 when the layout file was read
extern tlm_obj_entry tlm_obj_table[TLM_OBJ_TABLE_SIZE];      // toolbar blank spaces
extern tlm_obj_entry tlm_pal_obj_table[TLM_OBJ_TABLE_SIZE];  // palette blank spaces and separators

// Reads the layout file of the program's directory; 1 when it was read.
int tlm_b_cfg_init();
// The position of a keyword's first layout entry; 0 when absent or empty.
int tlm_b_cfg_get_pos_id(const char* keyword);
void tlm_b_cfg_end();
// The bucket of a keyword (0..100, never negative).
int tlm_b_cfg_hash(const char* keyword);
void tlm_b_obj_init();
void tlm_b_pal_init();
// Whether the active tool's table marks a position of the area as a blank
// space (toolbar or palette) or a separator (palette).
int tlm_b_obj_is_null_button(int area, int position);
int tlm_b_pal_is_null_button(int area, int position);
int tlm_b_pal_is_separator(int area, int position);

// ---------------------------------------------------------------------------
// tlm_dsp.cpp: the display table, layouts and geometry.
// ---------------------------------------------------------------------------

struct tlm_slot {
  int db_id = 0;
  int tool_type = TLM_NO_TOOL;
  int tool_id = -1;
};

struct tlm_display_area {
  int last_pos_id = 0;
  int last_sup_pos_id = 0;
  tlm_slot slots[TLM_MAX_POSITION + 1];  // slot 0 is not used
};

extern tlm_display_area tlm_display[TLM_AREAS];

void tlm_d_dsp_init();
void tlm_d_dsp_end();
void tlm_d_dsp_set_toolbar();
void tlm_d_pal_set_palette();
void tlm_d_dsp_load_tools(int entry, int area, int kind);
// Top-left corner of a position (false for a position out of range).
bool tlm_d_dsp_map_pos_id_to_point(int area, int position, POINT* point);
void tlm_d_dsp_map_point_to_pos_id(HWND window, POINT point, int* area, int* position);
// Size of a position: 1 when a tool occupies it.
int tlm_d_dsp_get_tool_size(int area, int position, int* width, int* height);
int tlm_d_pal_get_tool_size(int area, int position, int* width, int* height);
int tlm_d_dsp_get_x_offset(int area);
int tlm_d_dsp_get_y_offset(int area);
int tlm_d_dsp_calc_toolbar_height();
int tlm_d_dsp_get_app_toolbar_area();
int tlm_d_dsp_get_sup_toolbar_area();
int tlm_d_dsp_get_db_id(int area, int position);
int tlm_d_dsp_get_tool_type(int area, int position);
int tlm_d_dsp_get_tool_id(int area, int position);
int tlm_d_dsp_get_last_pos_id(int area);
// The active tool's prefix as the frame reports it ("qls" when no tool is active).
std::string tlm_c_proc_active_prefix();

// ---------------------------------------------------------------------------
// tlm_draw.cpp: painting the toolbar and drawing buttons.
// ---------------------------------------------------------------------------

void tlm_d_draw_process_paint_msg(HWND window, WPARAM wparam);
void tlm_d_draw_paint(HWND window, int unused);
void tlm_d_draw_bmap_from_db(HDC dc, int area, int position);
void tlm_d_pal_draw_bmap_from_db(HDC dc, int area, int position);
int tlm_d_btn_draw(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int glyph_width,
                   int glyph_height, int pressed, int enabled);
int tlm_d_btn_init();
void tlm_d_btn_end();
HBRUSH tlm_d_btn_create_dither_brush(COLORREF face, COLORREF highlight);

// ---------------------------------------------------------------------------
// tlm_pal.cpp: the tool-palette window.
// ---------------------------------------------------------------------------

HWND tlm_c_pal_create_palette(HWND frame);
LRESULT tlm_c_pal_palette_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void tlm_c_pal_process_paint_msg(HWND window, WPARAM wparam);

// ---------------------------------------------------------------------------
// tlm_proc.cpp: the toolbar window and the mouse on both bars.
// ---------------------------------------------------------------------------

// A press in progress on one bar.
struct tlm_pressed_tool {
  int area = 0;
  int position = 0;
  int state = 0;  // the toggled value shown while the pointer is over the tool
};

HWND tlm_c_proc_create_toolbar(HWND frame);
LRESULT tlm_c_proc_toolbar_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void tlm_c_proc_button_down(HWND window, POINT point, tlm_pressed_tool* pressed);
// A release: the pressed tool's message goes out when the release is on it;
// released elsewhere it shows its state from before the press again.
void tlm_c_proc_button_up(HWND window, POINT point, int pressed_area, int pressed_position, int pressed_state);
void tlm_c_proc_mouse_move(HWND window, POINT point, tlm_pressed_tool* pressed);
void tlm_c_proc_help(HWND window, POINT point);
int tlm_c_proc_button_enabled(std::uint16_t module_id, int button_id, int flag);
int tlm_c_proc_button_toggled(std::uint16_t module_id, int button_id, int flag);
int tlm_c_proc_button_show(std::uint16_t module_id, int button_id, int flag);
int tlm_c_proc_cbox_enabled(std::uint16_t module_id, int user_id, int flag);
int tlm_c_proc_is_button_pressed(std::uint16_t module_id, int button_id);
int tlm_c_proc_tool_on_screen(int area, int position, int entry, int type, int index);
int tlm_c_proc_get_tool_dsp_area(std::uint16_t module_id, int tool_type);
HWND tlm_c_proc_find_hwnd(int area);
// The window the frame names as the active tool (the frame when none is).
HWND tlm_c_proc_active_window();
// The basic help topic of the active tool's toolbar or palette.
const char* tlm_c_proc_get_help_string(const char* prefix, bool toolbar);

// ---------------------------------------------------------------------------
// tlm_cbox.cpp: combo-box records and their item tables.
// ---------------------------------------------------------------------------

extern int tlm_cbox_id;                  // the next unique id
extern int tlm_dropdown_unique_cbox_id;  // the box whose list is dropped, 0 for none

tlm_cbox_common* tlm_b_cbox(int entry, int kind, int index, const char* caller);
tlm_text_cbox_rec* tlm_b_text_cbox(int entry, int index, const char* caller);
tlm_bitmap_cbox_rec* tlm_b_bitmap_cbox(int entry, int index, const char* caller);
void tlm_b_cbox_set_unique_id(int entry, int kind, int index);
void tlm_b_cbox_set_string_def(int entry, int index, const char* text);
int tlm_b_cbox_add_string(int entry, int index, const char* text);
int tlm_b_cbox_delete_string(int entry, int index, const char* text);
int tlm_b_cbox_string_clear_all(int entry, int index);
int tlm_b_cbox_string_table_index(int entry, int index, const char* text, int* item_number);
int tlm_b_cbox_get_string_item(int entry, int index, int item_number, char* text);
int tlm_b_cbox_add_bmap(int entry, int index, HBITMAP bitmap);
int tlm_b_cbox_bmap_table_index(int entry, int index, HBITMAP bitmap);
HBITMAP tlm_b_cbox_get_bmap_item(int entry, int index, int item_number);
int tlm_b_cbox_user_id_to_tool_id(int entry, int kind, int user_id);
int tlm_b_cbox_user_id_to_tool(int entry, int user_id, int* kind, int* index);
void tlm_b_cbox_get_default_string(std::uint16_t module_id, int user_id, char* text);
int tlm_c_proc_add_cbox_string(std::uint16_t module_id, int user_id, const char* text);
int tlm_c_proc_delete_cbox_string(std::uint16_t module_id, int user_id, const char* text);
int tlm_c_proc_clear_cbox(std::uint16_t module_id, int user_id);
int tlm_c_proc_cbox_set_default_string(std::uint16_t module_id, int user_id, const char* text);
int tlm_c_proc_add_cbox_bmap(std::uint16_t module_id, int user_id, HBITMAP bitmap);
int tlm_c_proc_cbox_set_default_bmap(std::uint16_t module_id, int user_id, HBITMAP bitmap);
HBITMAP tlm_c_proc_cbox_get_default_bmap(std::uint16_t module_id, int user_id);

// ---------------------------------------------------------------------------
// tlm_cbox_win.cpp: combo-box windows and their notifications.
// ---------------------------------------------------------------------------

void tlm_d_cbox_init_font();
void tlm_d_cbox_end_font();
void tlm_d_cbox_load_all(int area, int position, int entry, int kind, int index);
HWND tlm_d_cbox_create(HWND toolbar, int entry, int kind, int index, int x, int y);
void tlm_d_cbox_get_desired_size(int entry, int kind, int index, int* width, int* height);
int tlm_d_cbox_calc_generic_height();
void tlm_d_cbox_load_one_string(HWND window, int entry, int index, const char* text);
void tlm_d_cbox_delete_one_string(HWND window, int entry, int index, const char* text);
void tlm_d_cbox_load_one_bmap(HWND window, int entry, int index, HBITMAP bitmap);
int tlm_d_cbox_get_longest_string(int entry, int index);
void tlm_d_cbox_destroy(HWND window);
int tlm_d_cbox_unique_id_to_pos_id(int unique_id, int* area, int* position);
int tlm_d_cbox_hwnd_to_pos_id(HWND window, int* area, int* position);
int tlm_d_cbox_is_editable(HWND window);
void tlm_d_cbox_bmap_draw_item(const DRAWITEMSTRUCT* item);
int tlm_c_proc_cbox(WPARAM wparam);
void tlm_c_proc_close_cbox();
void tlm_c_proc_close_dropped_cbox();
void tlm_c_proc_process_special_key(int code);
HBRUSH tlm_c_proc_process_color_listbox(HDC dc, HWND window);
LRESULT tlm_c_proc_editable_subclass_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void tlm_c_proc_delete_back_brush();

// ---------------------------------------------------------------------------
// tlm_pictures.cpp (written by tlmgen): the button pictures.
// ---------------------------------------------------------------------------

// Registers every button picture under the instance.
void tlm_register_pictures(HINSTANCE instance);

// ---------------------------------------------------------------------------
// tlm_lines.cpp: lines of the manager's data files.
// ---------------------------------------------------------------------------

// Reads the next line without its line end, at most TLM_LINE_SIZE
// characters (a longer line comes in pieces).  False at the end of the file
// and for a last line without its end.
bool tlm_u_read_line(std::FILE* file, std::string* line);
