// The Hierarchy Display (module "hrwddsp", module id 77, messages under the
// hierarchy message module 76): the tool window that shows the active
// hierarchy of the project as a tree of node names, file pictures, collapse
// buttons and connecting lines.  The user selects files in it, opens and
// closes their editors, runs the assignment dialogs for the selected nodes,
// changes a node's design file type, chooses the hierarchy shown, zooms,
// scrolls, switches between a horizontal and a vertical tree, collapses
// branches and prints the tree.
//
// The module owns no hierarchy data: the rectangles of the layout, the
// collapsed and selected flags, and the view's zoom level and reference
// point live in the hierarchy records (hrw/hrw_access.h).  A window (or a
// printer) keeps one display instance, hrw_dsp_info, that says how it maps
// and draws that tree.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"
#include "hrw/hrw_access.h"
#include "mw/mw_types.h"

// ---------------------------------------------------------------------------
// Constants.
// ---------------------------------------------------------------------------

inline constexpr int HRW_DSP_MODULE_ID = 77;

// Kinds of display instance.
inline constexpr int HRW_DSP_WINDOW = 1;
inline constexpr int HRW_DSP_PRINTER = 2;

// Orientations.
inline constexpr int HRW_VERTICAL = 1;    // the tree grows downward
inline constexpr int HRW_HORIZONTAL = 2;  // the tree grows to the right

// Zoom levels: 1 largest, 2 normal (one logical unit is one pixel), 5 the
// smallest of the table; levels above 5 halve the factor at each step up
// to the highest level a fit chooses.
inline constexpr int HRW_ZOOM_NORMAL = 2;
inline constexpr int HRW_ZOOM_TABLE_LAST = 5;
inline constexpr int HRW_ZOOM_MAX = 30;

// Paint modes of hrw_d_draw_paint.
inline constexpr int HRW_PAINT_ALL = 0;
inline constexpr int HRW_PAINT_COLLAPSE = 1;
inline constexpr int HRW_PAINT_AREA_BORDER = 2;
inline constexpr int HRW_PAINT_AREA = 3;

// Hit kinds of hrw_d_find_object_at_point.
inline constexpr int HRW_HIT_NAME = 1;       // the hit is the node
inline constexpr int HRW_HIT_BUTTON = 2;     // the node
inline constexpr int HRW_HIT_PICTURE = 3;    // the file record
inline constexpr int HRW_HIT_EXTENSION = 4;  // the file record

// Walk commands of hrw_d_edit_traverse_tree.
inline constexpr int HRW_EDIT_FIND_SELECTED = 0;
inline constexpr int HRW_EDIT_DESELECT = 2;
inline constexpr int HRW_EDIT_FIND_SELECTED_OPEN = 3;
inline constexpr int HRW_EDIT_FIND_SELECTED_CLOSED = 4;
inline constexpr int HRW_EDIT_OPEN = 5;
inline constexpr int HRW_EDIT_CLOSE = 6;
inline constexpr int HRW_EDIT_PRINT_SELECTED = 8;
inline constexpr int HRW_EDIT_SELECT_IN_AREA = 10;
inline constexpr int HRW_EDIT_DESELECT_IN_AREA = 11;

// Menu commands.
inline constexpr int HRW_CMD_VERTICAL = 0x4100;
inline constexpr int HRW_CMD_HORIZONTAL = 0x4101;
inline constexpr int HRW_CMD_CHANGE_FILE_TYPE = 0x4102;
inline constexpr int HRW_CMD_SHOW_ALL = 0x4200;
inline constexpr int HRW_CMD_ZOOM_IN = 0x4201;
inline constexpr int HRW_CMD_ZOOM_OUT = 0x4202;
inline constexpr int HRW_CMD_FIT = 0x4203;
inline constexpr int HRW_CMD_NORMAL = 0x4204;
inline constexpr int HRW_CMD_COMPACT = 0x4205;
inline constexpr int HRW_CMD_AUTOFIT = 0x4206;
inline constexpr int HRW_CMD_PRINT = 0x4300;
inline constexpr int HRW_CMD_PRINT_SELECTED = 0x4301;
inline constexpr int HRW_CMD_PRINT_SETUP = 0x4302;
inline constexpr int HRW_CMD_PRINT_NOW = 0x4303;
inline constexpr int HRW_CMD_OPEN_EDITORS = 0x4400;
inline constexpr int HRW_CMD_CLOSE_EDITORS = 0x4401;
inline constexpr int HRW_CMD_SELECT_HIERARCHY = 0x4402;
inline constexpr int HRW_CMD_ASG_DEVICE = 0x4500;
inline constexpr int HRW_CMD_ASG_BACK_ANNOTATE = 0x4513;
inline constexpr int HRW_CMD_CONVERT_OLD = 0x4514;
inline constexpr int HRW_CMD_LOCATE_IN_FLED = 0x4600;
inline constexpr int HRW_CMD_FIND_IN_FLED = 0x4601;

// ---------------------------------------------------------------------------
// hrw_dinst.cpp: display instances.
// ---------------------------------------------------------------------------

// How one window, or one printer page, maps and draws the active hierarchy.
struct hrw_dsp_info {
  HWND window;            // a printing copy keeps its window's handle
  HDC device_context;     // the window's own DC, or a printer DC
  std::int32_t autofit;   // each repaint first fits the tree into the window
  std::int32_t compact;   // compaction of the horizontal layout
  std::int32_t scale_numerator;    // factor of the current zoom level as last computed;
  std::int32_t scale_denominator;  // both 0: to be computed
  std::int32_t kind;               // HRW_DSP_WINDOW or HRW_DSP_PRINTER
  std::uint32_t win_log_width;     // client area in logical units
  std::uint32_t win_log_height;
  std::int32_t win_phy_width;      // client area in pixels (a printer: the tree, capped)
  std::int32_t win_phy_height;
  std::int32_t ptr_log_x;          // last mouse position, logical
  std::int32_t ptr_log_y;
  std::int32_t ptr_phy_x;          // last mouse position, client pixels
  std::int32_t ptr_phy_y;
  std::int32_t vbar_width;         // 0 while the bar is hidden
  std::int32_t hbar_height;
  std::int32_t orientation;        // HRW_VERTICAL or HRW_HORIZONTAL
  std::uint32_t tree_width;        // extent of the laid-out tree, logical
  std::uint32_t tree_height;
  hdb_inode* collapse_target;      // the node whose button was toggled last
  hrw_log_rect area;               // all zero: no area
  std::int32_t can_blit;           // 0: pictures and buttons drawn as outlines
  HPEN pens[3];                    // null pen, line pen, area pen
  HBRUSH brushes[2];               // null brush, background brush
  std::uint16_t next;              // link in the used or the free list
};

// A new display instance; 0 when the table cannot be had.  Kind 1
// initialises it for the window (text, mapping, pens); another kind leaves
// the record to the caller.
std::uint16_t hrw_d_inst_create_inst(HWND window, HDC device_context, int kind);
// A copy for printing with its own kind and device context.
std::uint16_t hrw_d_inst_duplicate_inst(std::uint16_t id, int kind, HDC device_context);
// Releases an instance (writes the view settings, deletes its pens).
void hrw_d_inst_delete_inst(std::uint16_t id);
// The record of a display id; null (after internal error 11) for 0 or none.
hrw_dsp_info* hrw_d_inst_get_dsp_info(std::uint16_t id);
// The first used display id; 0 when no Hierarchy Display exists.
std::uint16_t hrw_d_inst_get_dsp_id();
// Frees the table (module exit).
void hrw_d_inst_end();

// ---------------------------------------------------------------------------
// hrw_dpos.cpp: tree layout.
// ---------------------------------------------------------------------------

// Lays out the active hierarchy for the instance's orientation and stores
// the tree's width and height in it.
void hrw_d_pos_calculate(std::uint16_t id);
void hrw_d_pos_hor_store_tree(std::uint32_t* height, std::uint32_t* width, int compact);
void hrw_d_pos_ver_store_tree(std::uint32_t* width, std::uint32_t* height);
// 1 when the record has the extension of its node's first file record.
int hrw_d_pos_source_editor(hdb_inode* node, hdb_hid record);
hdb_hid hrw_d_pos_first_ancillary_id(hdb_inode* node);
int hrw_d_pos_ancillary_total(hdb_inode* node);
// The picture slot: 21 wide (low 16 bits) and 24 high (high 16 bits).
std::uint32_t hrw_d_pos_get_pic_bmap_size();

// ---------------------------------------------------------------------------
// hrw_dmap.cpp: mapping, zoom and fit.
// ---------------------------------------------------------------------------

void hrw_d_map_init();
void hrw_d_map_init_inst(std::uint16_t id);
void hrw_d_map_end_inst(std::uint16_t id);
// The divide rule: n / d rounded up when the rest reaches about half of d.
std::uint32_t hrw_d_map_divide(std::uint32_t dividend, std::uint32_t divisor);
POINT hrw_d_map_log_to_phy(std::uint16_t id, POINT logical);
RECT hrw_d_map_log_to_phy_rect(std::uint16_t id, const hrw_log_rect& logical);
POINT hrw_d_map_phy_to_log(std::uint16_t id, POINT physical);
hrw_log_rect hrw_d_map_phy_to_log_rect(std::uint16_t id, const RECT& physical);
std::int32_t hrw_d_map_log_to_phy_len(std::uint16_t id, std::int32_t length);
std::int32_t hrw_d_map_phy_to_log_len(std::uint16_t id, std::int32_t length);
// Zoom level and reference point of the active hierarchy's root.
int hrw_d_map_get_zoom_level();
void hrw_d_map_set_zoom_level(std::uint16_t id, int level);
void hrw_d_map_get_refer_pt(POINT* point);
void hrw_d_map_set_refer_pt(POINT point);
// The largest level at which the tree fits the client without scroll bars.
int hrw_d_map_get_fit_zoom_level(std::uint16_t id);
// The level for a physical length and a logical extent (the fit of one axis).
int hrw_d_map_calc_fit_zoom(std::int32_t physical, std::uint32_t logical);
// Goes to a level; 1 when the view changed.
int hrw_d_map_zoom(std::uint16_t id, int level);
// WM_SIZE: lParam, the width in the low and the height in the high 16 bits.
void hrw_d_map_set_log_win_size(std::uint16_t id, LPARAM size);
void hrw_d_map_view_reposition(std::uint16_t id);
void hrw_d_map_view_translate(std::uint16_t id);
// Records the mouse position of lParam; mode WM_TIMER scrolls toward the edge.
void hrw_d_map_set_ptr(std::uint16_t id, LPARAM position, UINT mode);
// The sizes of the normal level that the layout uses.
std::uint32_t hrw_d_map_get_log_font_size(int kind);  // 1 name, 2 extension: width low, height high
std::uint32_t hrw_d_map_get_log_pic_bmap_size();
std::uint32_t hrw_d_map_get_log_button_size();

// ---------------------------------------------------------------------------
// hrw_dscrl.cpp: scrolling and the view commands.
// ---------------------------------------------------------------------------

// Requests 1 up, 2 down, 3 left, 4 right by a line, 5 to 8 by a page.
void hrw_d_scrl_generic(std::uint16_t id, int request, int update);
void hrw_d_scrl_set_hscroll_bar(std::uint16_t id);
void hrw_d_scrl_set_vscroll_bar(std::uint16_t id);
void hrw_d_scrl_remove_bars(std::uint16_t id);
void hrw_d_scrl_check_scroll(std::uint16_t id, int flag);
void hrw_c_view_zoom_in(HWND window);
void hrw_c_view_zoom_out(HWND window);
void hrw_c_view_fit(HWND window);
void hrw_c_view_autofit(HWND window);
void hrw_c_view_normal(HWND window);
void hrw_c_view_orient_ver(HWND window);
void hrw_c_view_orient_hor(HWND window);
void hrw_c_view_compact(HWND window);
void hrw_c_view_uncollapse_all(HWND window);
void hrw_c_view_hscroll(HWND window, WPARAM wparam);
void hrw_c_view_vscroll(HWND window, WPARAM wparam);
// Flips the node's collapsed flag and shows the result.
void hrw_c_proc_collapse(std::uint16_t id, hdb_inode* node);

// ---------------------------------------------------------------------------
// hrw_dfont.cpp, hrw_ddraw.cpp: fonts, pictures and drawing.
// ---------------------------------------------------------------------------

void hrw_d_font_init();
void hrw_d_font_end();
void hrw_d_font_init_inst(std::uint16_t id);
void hrw_d_bmap_init();
void hrw_d_bmap_end();
// Bitmap sizes of a level's row: width low, height high 16 bits.
std::uint32_t hrw_d_bmap_pic_get_size(int level);
std::uint32_t hrw_d_bmap_button_get_size(int level);
void hrw_d_obj_pen_init(std::uint16_t id);
void hrw_d_obj_pen_end(std::uint16_t id);
void hrw_d_draw_init();
void hrw_d_draw_end();
// Requests a repaint in a paint mode.
void hrw_d_draw_paint(std::uint16_t id, int mode);
void hrw_d_draw_process_paint_msg(std::uint16_t id, int mode);
void hrw_d_draw_tree(std::uint16_t id, const hrw_log_rect& update);
void hrw_d_draw_database(std::uint16_t id);
void hrw_d_draw_area_border(std::uint16_t id);
void hrw_d_draw_bmap_pic_invert(std::uint16_t id, hdb_hid record);

// ---------------------------------------------------------------------------
// hrw_dsel.cpp: hit-testing, selection, areas and file commands.
// ---------------------------------------------------------------------------

int hrw_d_find_object_at_point(std::uint16_t id, void** hit, int* kind);
int hrw_d_edit_traverse_tree(std::uint16_t id, int command, hdb_hid* record);
void hrw_c_sel_bmap_pic(std::uint16_t id, hdb_hid record);
void hrw_c_sel_deselect(std::uint16_t id);
int hrw_c_sel_select_status(std::uint16_t id);
hdb_hid hrw_c_sel_edit_id(std::uint16_t id);
int hrw_c_sel_open_status(std::uint16_t id);
int hrw_c_sel_close_status(std::uint16_t id);
void hrw_c_sel_area_select(std::uint16_t id);
void hrw_c_sel_area_deselect(std::uint16_t id);
void hrw_c_sel_open_editor_cmd(std::uint16_t id);
void hrw_c_sel_close_editor_cmd(std::uint16_t id);
int hrw_c_sel_only_one(std::uint16_t id);
int hrw_c_sel_source_selected(std::uint16_t id);
void hrw_d_edit_num_selected_source(std::uint16_t id, hdb_inode* node, int source_only, int* count);
void hrw_c_area_define_start(std::uint16_t id, POINT point, int key_state);
void hrw_c_area_define_cont(std::uint16_t id, LPARAM position);
void hrw_c_area_define_end(std::uint16_t id);
void hrw_c_area_select(std::uint16_t id);
void hrw_c_area_undefine(std::uint16_t id);
void hrw_d_area_define_start(std::uint16_t id, POINT point);
void hrw_d_area_define_cont(std::uint16_t id, POINT a, POINT b);
int hrw_d_area_is_defined(std::uint16_t id);
void hrw_d_area_clear(std::uint16_t id);
void hrw_c_proc_open_editor(std::uint16_t id, hdb_hid record);
void hrw_c_proc_close_editor(std::uint16_t id, hdb_hid record);
// The file's path, with the record's own extension; path holds 1025 characters.
void hrw_c_proc_get_full_pathname(hdb_hid record, char* path);
void hrw_c_proc_add_selection_in_dlg(HWND window);
void hrw_c_proc_find_fled(HWND window, int mode);
void hrw_d_edit_fled_locate(std::uint16_t id, int mode);
void hrw_c_proc_print_project(HWND window);

// ---------------------------------------------------------------------------
// hrw_ddlg.cpp, hrw_dprt.cpp: dialogs and printing.
// ---------------------------------------------------------------------------

void hrw_c_file_select_hierarchy();
int hrw_d_dlg_select_hierarchy(char* path);
void hrw_c_file_change_type();
int hrw_d_dlg_change_file_type(char* extension, hdb_inode** node);
void hrw_c_file_print(std::uint16_t id, int with_dialog);
void hrw_c_file_print_setup();
int hrw_d_dlg_print(int* header, int* copies);
void hrw_d_prt_draw(std::uint16_t id, int header, int copies);

// ---------------------------------------------------------------------------
// hrw_dwin.cpp: module entry points and the window procedure.
// ---------------------------------------------------------------------------

int hrwddsp_DllEntry();
int hrwddsp_qls_attributes(mapp_attrib_rec* record);
// The display's toolbar and palette buttons (each sends WM_COMMAND with its command).
extern const tlm_tool_desc hrw_buttons[];
extern const tlm_tool_desc hrw_tool_palette_buttons[];
int hrwddsp_qls_init(HWND frame, HWND client, HINSTANCE instance);
HWND hrwddsp_qls_entry(HWND frame, HWND client, HINSTANCE instance);
int hrwddsp_qls_exit();
LRESULT hrw_c_proc_main(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The active Hierarchy Display window, null when none is active.
HWND hrw_c_active_window();
// The module's frame, client and instance as init received them.
HWND hrw_c_frame_window();
HINSTANCE hrw_c_instance();
// The display id of a window (0 when it has none).
std::uint16_t hrw_c_window_dsp_id(HWND window);
