// The waveform editor's display layer: one display instance per window,
// printed page or clipboard bitmap (wedd_inst.cpp), the time and row
// mapping, the view and the hit test (wedd_map.cpp, wedd_hit.cpp), scale
// and zoom (wedd_scale.cpp), the paint pipeline (wedd_draw.cpp), the grid
// and time scale (wedd_grid.cpp), the drawing objects and primitives
// (wedd_obj.cpp), node, group and state-machine rows (wedd_node.cpp,
// wedd_grp.cpp, wedd_mach.cpp), markers and the reference cursor
// (wedd_mark.cpp), invalidation regions (wedd_rect.cpp), the window's
// gadgets and information boxes (wedd_wgt.cpp) and text rows and the
// in-place edit box (wedd_text.cpp).
//
// Nothing is drawn outside WM_PAINT but the marks drawn in XOR (markers,
// the reference cursor, drag outlines), which the same call removes again.
#pragma once

#include <cstdint>

#include "mw/mw_windows.h"
#include "wedw/wed_doc.h"

// ---------------------------------------------------------------------------
// The display instance (wedd_inst.cpp)
// ---------------------------------------------------------------------------

inline constexpr int WED_DSP_WINDOW = 0;
inline constexpr int WED_DSP_PRINTER = 1;
inline constexpr int WED_DSP_CLIPBOARD = 2;

inline constexpr int WED_PENS = 27;
inline constexpr int WED_BRUSHES = 14;
inline constexpr int WED_COLORS = 11;  // text colours 1..10

// The information band's rectangles, in this order.
enum wed_info_rect : int {
  WED_INFO_LEFT_ARROW = 0,
  WED_INFO_RIGHT_ARROW = 1,
  WED_INFO_TIME_LABEL = 2,
  WED_INFO_TIME_VALUE = 3,
  WED_INFO_REF_LABEL = 4,
  WED_INFO_REF_VALUE = 5,
  WED_INFO_INT_LABEL = 6,
  WED_INFO_INT_VALUE = 7,
};

struct wed_dsp_inst {
  HWND window;            // null for printed pages and clipboard bitmaps
  wed_db_id db_id;        // the document shown
  sca_handle scf_handle;  // nothing reads the file while it is 0
  int kind;               // WED_DSP_WINDOW, _PRINTER, _CLIPBOARD
  HWND grab_wnd[3];       // name, type and value column handles
  HWND arrow_wnd[2];      // left and right arrow buttons
  int show_names;
  sca_time start_time;  // time at the waveform area's left edge
  sca_time end_time;    // at its right edge (derived)
  int top_row;
  RECT client_rect;
  sca_time scale_time;  // scale_time of time spans scale_pixel pixels
  int scale_pixel;
  int font_index;
  int char_height;
  int char_width;
  int row_spacing;
  int label_gap;
  int text_offset;
  int row_height;
  int level_height;
  int scale_height;
  HDC hdc;
  HPEN pen[WED_PENS];        // pen 26 is the one selected before
  HBRUSH brush[WED_BRUSHES]; // brush 13 is the one selected before
  COLORREF color[WED_COLORS];
  int bmp_height;  // the node-handle bitmaps' size
  int bmp_width;
  wed_dsp_inst* prev;
  wed_dsp_inst* next;
  int hscroll_pos;
  int hscroll_range;
  int autoscroll[5];
  RECT info_rect[8];
  HBITMAP clip_bmp;
  HGDIOBJ clip_old_bmp;
  int clip_waves;
  int clip_signals;
  int request_edit;  // an edit rebuilds the display table: paints only validate
  int paint_refused;  // a paint found the file busy: the next change notice repaints all
  int band_mode;  // the information band's boxes last drawn: 0 none yet, 1 cursor, 2 selection
  int split_box_text;  // a row drawn with its compare chain: own box texts left, compare texts right
};

extern wed_dsp_inst* dsp_inst_head;
extern wed_dsp_inst* dsp_inst_tail;

void wed_d_inst_init();
void wed_d_inst_end();
// A new instance bound to hdc and the document, with its metrics and drawing objects.
wed_dsp_inst* wed_d_inst_create_inst(HWND window, HDC hdc, wed_db_id db_id, int kind);
void wed_d_inst_delete_inst(wed_dsp_inst* dsp_id);
HWND wed_d_inst_get_window(wed_dsp_inst* dsp_id);
void wed_d_inst_set_window(wed_dsp_inst* dsp_id, HWND window);
void wed_d_inst_set_db_id(wed_dsp_inst* dsp_id, wed_db_id db_id);
// Binds the file handle and applies the document's default view.
void wed_d_inst_set_scf_handle(wed_dsp_inst* dsp_id, sca_handle scf_handle);
int wed_d_inst_get_request_edit(wed_dsp_inst* dsp_id);
void wed_d_inst_set_request_edit(wed_dsp_inst* dsp_id, int flag);
void wed_d_map_init_inst(wed_dsp_inst* dsp_id);
// The size message's width (low 16 bits) and height (high 16 bits); ignored while iconic.
void wed_d_map_set_client_rect(wed_dsp_inst* dsp_id, LPARAM size);

// Layout queries (pixels).
int wed_d_map_get_sdsp_top(wed_dsp_inst* dsp_id);
int wed_d_map_get_sdsp_bottom(wed_dsp_inst* dsp_id);
int wed_d_map_get_wdsp_top(wed_dsp_inst* dsp_id);
int wed_d_map_get_wdsp_bottom(wed_dsp_inst* dsp_id);
int wed_d_map_get_wdsp_left(wed_dsp_inst* dsp_id);
int wed_d_map_get_wdsp_right(wed_dsp_inst* dsp_id);
int wed_d_map_get_bdsp_left(wed_dsp_inst* dsp_id);
int wed_d_map_get_bdsp_right(wed_dsp_inst* dsp_id);
int wed_d_map_get_ndsp_left(wed_dsp_inst* dsp_id);
int wed_d_map_get_ndsp_right(wed_dsp_inst* dsp_id);
int wed_d_map_get_tdsp_left(wed_dsp_inst* dsp_id);
int wed_d_map_get_tdsp_right(wed_dsp_inst* dsp_id);
int wed_d_map_get_vdsp_left(wed_dsp_inst* dsp_id);
int wed_d_map_get_vdsp_right(wed_dsp_inst* dsp_id);
int wed_d_map_get_row_height(wed_dsp_inst* dsp_id);
int wed_d_map_get_scale_height(wed_dsp_inst* dsp_id);
int wed_d_map_get_level_height(wed_dsp_inst* dsp_id);
int wed_d_map_get_row_spacing(wed_dsp_inst* dsp_id);
int wed_d_map_get_rcur_top(wed_dsp_inst* dsp_id);
int wed_d_map_get_rcur_bottom(wed_dsp_inst* dsp_id);
int wed_d_map_rcur_handle_left(wed_dsp_inst* dsp_id);
int wed_d_map_iob_text_label_width(wed_dsp_inst* dsp_id);

// ---------------------------------------------------------------------------
// Time and row mapping, the view and the scroll bars (wedd_map.cpp)
// ---------------------------------------------------------------------------

// The waveform area's width and the time it shows at the current scale.
int wed_d_map_get_wave_width(wed_dsp_inst* dsp_id);
sca_time wed_d_map_get_span(wed_dsp_inst* dsp_id);
// x of t clamped to the waveform area (left + q - 1 inside it, the first
// column for a time less than a pixel after the start).
int wed_d_map_find_x_coord(wed_dsp_inst* dsp_id, const sca_time* t);
// x of t, left + the floor of its pixel offset from the start, possibly outside the area.
int wed_d_map_find_x_coord_unbounded(wed_dsp_inst* dsp_id, const sca_time* t);
// Time per pixel kept to its leading decimal digit (1234 -> 1000).
void wed_d_map_find_time_per_pixel(wed_dsp_inst* dsp_id, sca_time* t);
// The time at the right edge of pixel column x, rounded up to the time per pixel.
void wed_d_map_get_rel_time(wed_dsp_inst* dsp_id, int x, sca_time* t);
// The time under x (snapped to the grid when asked), never beyond the document's end.
void wed_d_map_find_time_in_window(wed_dsp_inst* dsp_id, int x, sca_time* t, int snap);
void wed_d_map_get_dsp_start_time(wed_dsp_inst* dsp_id, sca_time* t);
void wed_d_map_set_dsp_start_time(wed_dsp_inst* dsp_id, const sca_time* t);
void wed_d_map_get_dsp_end_time(wed_dsp_inst* dsp_id, sca_time* t);
void wed_d_map_set_dsp_end_time(wed_dsp_inst* dsp_id, const sca_time* t);
void wed_d_map_set_display_end_time(wed_dsp_inst* dsp_id);
int wed_d_map_is_time_visible(wed_dsp_inst* dsp_id, const sca_time* t);
int wed_d_map_find_y_coord(wed_dsp_inst* dsp_id, int row);
int wed_d_map_find_row_in_window(wed_dsp_inst* dsp_id, int y);
int wed_d_map_get_top_dsp_row(wed_dsp_inst* dsp_id);
void wed_d_map_set_top_dsp_row(wed_dsp_inst* dsp_id, int row);
int wed_d_map_get_bottom_dsp_row(wed_dsp_inst* dsp_id);
int wed_d_map_row_hidden_by_hscroll(wed_dsp_inst* dsp_id, int row);

void wed_d_map_set_default_from_scf(wed_dsp_inst* dsp_id);
void wed_d_map_reset_dsp(wed_dsp_inst* dsp_id);
void wed_d_map_set_dsp_at_time(wed_dsp_inst* dsp_id, const sca_time* t);
void wed_d_map_set_dsp_at_interval(wed_dsp_inst* dsp_id, const sca_time* t0, const sca_time* t1);
int wed_d_map_set_dsp_at_row(wed_dsp_inst* dsp_id, int row);
int wed_d_map_set_dsp_at_sel(wed_dsp_inst* dsp_id);
int wed_d_map_view_start(wed_dsp_inst* dsp_id);
int wed_d_map_view_end(wed_dsp_inst* dsp_id);
void wed_d_map_view_display_at_end(wed_dsp_inst* dsp_id);
void wed_d_map_view_top_left(wed_dsp_inst* dsp_id, int* time_changed, int* row_changed);
void wed_d_map_view_bottom_right(wed_dsp_inst* dsp_id, int* time_changed, int* row_changed);
void wed_d_map_set_hscroll_bar(wed_dsp_inst* dsp_id);
void wed_d_map_set_vscroll_bar(wed_dsp_inst* dsp_id);

// ---------------------------------------------------------------------------
// Hit testing (wedd_hit.cpp)
// ---------------------------------------------------------------------------

// Screen-object types a point can show.
enum wed_obj_type : int {
  WED_OBJ_NONE = 0,
  WED_OBJ_HANDLE = 1,
  WED_OBJ_NAME = 2,
  WED_OBJ_TYPE = 3,
  WED_OBJ_VALUE = 6,
  WED_OBJ_SCALE = 7,
  WED_OBJ_NODE_WAVE = 8,
  WED_OBJ_MACH_WAVE = 9,
  WED_OBJ_GROUP_WAVE = 10,
  WED_OBJ_TEXT_WAVE = 11,
  WED_OBJ_EMPTY_WAVE = 12,
  WED_OBJ_SEPARATOR = 16,
  WED_OBJ_REF_HANDLE = 18,
  WED_OBJ_LEFT_ARROW = 21,
  WED_OBJ_RIGHT_ARROW = 22,
  WED_OBJ_TIME_LABEL = 23,
  WED_OBJ_TIME_VALUE = 24,
  WED_OBJ_REF_LABEL = 25,
  WED_OBJ_REF_VALUE = 26,
  WED_OBJ_INTERVAL = 27,
};

// 1 with the marker's time and second time when a marker of the kind is under the point.
int wed_d_map_is_marker_at_ptr(wed_dsp_inst* dsp_id, POINT point, int kind, sca_time* time, sca_time* extra);
// The object under (x, y); *selected tells whether it belongs to the selection.
int wed_d_map_winxy_to_object(wed_dsp_inst* dsp_id, int x, int y, int* selected);

// ---------------------------------------------------------------------------
// Scale and zoom (wedd_scale.cpp)
// ---------------------------------------------------------------------------

void wed_d_map_set_scale_time(wed_dsp_inst* dsp_id, const sca_time* t);
void wed_d_map_set_scale_pixel(wed_dsp_inst* dsp_id, int p);
int wed_d_map_under_min_scale(wed_dsp_inst* dsp_id, const sca_time* t, int p);
int wed_d_map_over_max_scale(wed_dsp_inst* dsp_id, const sca_time* t, int p);
void wed_d_map_find_scale_from_range(wed_dsp_inst* dsp_id, const sca_time* t0, const sca_time* t1, sca_time* t,
                                     int* p);
void wed_d_map_find_max_scale(wed_dsp_inst* dsp_id, sca_time* t, int* p);
void wed_d_map_set_display_scale(wed_dsp_inst* dsp_id, const sca_time* t0, const sca_time* t1, sca_time* t, int* p);
void wed_d_map_find_half_scale(wed_dsp_inst* dsp_id, const sca_time* t, int p, sca_time* out_t, int* out_p);
void wed_d_map_find_double_scale(wed_dsp_inst* dsp_id, const sca_time* t, int p, sca_time* out_t, int* out_p);
void wed_d_map_vzoom_in(wed_dsp_inst* dsp_id, int state, int flag);
void wed_d_map_vzoom_out(wed_dsp_inst* dsp_id, int state, int flag);
void wed_d_map_zoom_normal_size(wed_dsp_inst* dsp_id);
void wed_d_map_zoom_max_size(wed_dsp_inst* dsp_id);
void wed_d_map_get_scale_interval(wed_dsp_inst* dsp_id, sca_time* interval);

// ---------------------------------------------------------------------------
// Paint pipeline (wedd_draw.cpp)
// ---------------------------------------------------------------------------

// Repaint requests of wed_d_draw_paint.
enum wed_paint_kind : int {
  WED_PAINT_ALL = 0,
  WED_PAINT_WAVES = 1,
  WED_PAINT_VALUES = 2,
  WED_PAINT_SCALE = 3,
  WED_PAINT_CUT = 7,
  WED_PAINT_PASTE = 8,
  WED_PAINT_ZOOM = 9,
  WED_PAINT_ZOOM_BARE = 10,
  WED_PAINT_INSERT = 11,
  WED_PAINT_OVERWRITE = 12,
  WED_PAINT_GROW_SHRINK = 13,
  WED_PAINT_ALIGN = 14,
  WED_PAINT_ENTER_GROUP = 15,
  WED_PAINT_REF_CURSOR = 16,
  WED_PAINT_ALL_BARE = 17,
};
// wParam of the paint messages: 17 paints without the overlays; lParam 2 without the cursor.
inline constexpr WPARAM WED_PAINT_NO_OVERLAYS = 17;
inline constexpr LPARAM WED_PAINT_NO_CURSOR = 2;

void wed_d_draw_init();
void wed_d_draw_paint(wed_dsp_inst* dsp_id, int kind);
void wed_d_draw_process_paint_msg(wed_dsp_inst* dsp_id, WPARAM wparam, LPARAM lparam);
void wed_d_draw_color_change(wed_dsp_inst* dsp_id, int repaint);
void wed_d_draw_paint_rgns(wed_dsp_inst* dsp_id, int names, int types, int values, int waves, int scale,
                           int first_row, int last_row, const sca_time* t0, const sca_time* t1);
void wed_d_draw_get_update_rgns(wed_dsp_inst* dsp_id, RECT* rect, int* names, int* types, int* values, int* waves,
                                int* scale, int* first_row, int* last_row, sca_time* t0, sca_time* t1);
void wed_d_draw_info_display(wed_dsp_inst* dsp_id, int row, int names, int types, int values);
void wed_d_draw_wave_display(wed_dsp_inst* dsp_id, int row, const sca_time* t0, const sca_time* t1);
void wed_d_draw_name_type_value_labels(wed_dsp_inst* dsp_id);

// ---------------------------------------------------------------------------
// Grid and time scale (wedd_grid.cpp)
// ---------------------------------------------------------------------------

void wed_d_grid_init();
void wed_d_grid_end();
void wed_d_grid_create_grid_bmp(wed_dsp_inst* dsp_id, int height);
void wed_d_grid_delete_grid_bmp();
void wed_d_grid_draw_grid_line(wed_dsp_inst* dsp_id, int first_row, int last_row, const sca_time* t0,
                               const sca_time* t1);
void wed_d_grid_draw_scale(wed_dsp_inst* dsp_id);
void wed_d_grid_draw_border(wed_dsp_inst* dsp_id);
void wed_d_grid_draw_marks(wed_dsp_inst* dsp_id);
int wed_d_grid_draw_scale_mark(wed_dsp_inst* dsp_id, const sca_time* t);

// ---------------------------------------------------------------------------
// Drawing objects and primitives (wedd_obj.cpp)
// ---------------------------------------------------------------------------

void wed_d_obj_init();
void wed_d_obj_end();
void wed_d_obj_create_fonts();
void wed_d_obj_init_inst(wed_dsp_inst* dsp_id);
void wed_d_obj_end_inst(wed_dsp_inst* dsp_id);
void wed_d_obj_create_pens(wed_dsp_inst* dsp_id);
void wed_d_obj_delete_pens(wed_dsp_inst* dsp_id);
void wed_d_obj_check_pens(wed_dsp_inst* dsp_id);
HFONT wed_d_obj_get_font_handle(wed_dsp_inst* dsp_id);
// One of the module's five fonts (0 is the one every display draws with).
HFONT wed_d_obj_get_module_font(int index);

void wed_d_obj_draw_hline(wed_dsp_inst* dsp_id, int x1, int x2, int y, int rop, int pen);
void wed_d_obj_draw_vline(wed_dsp_inst* dsp_id, int y1, int y2, int x, int rop, int pen);
void wed_d_obj_draw_dline(wed_dsp_inst* dsp_id, int x1, int y1, int x2, int y2, int rop, int pen);
void wed_d_obj_draw_rect(wed_dsp_inst* dsp_id, int left, int top, int right, int bottom, int rop, int brush, int pen);
// Right and bottom are inclusive.
void wed_d_obj_draw_filled_rect(wed_dsp_inst* dsp_id, int left, int top, int right, int bottom, int rop, int brush);
void wed_d_obj_draw_text(wed_dsp_inst* dsp_id, int x, int y, const char* text, int length, int color);
int wed_d_obj_get_string_width(wed_dsp_inst* dsp_id, const char* text);
int wed_d_obj_get_text_width(wed_dsp_inst* dsp_id, const char* text, int from, int to);
void wed_d_obj_get_rgn(wed_dsp_inst* dsp_id, RECT* saved, const RECT* rect, HRGN* region);
void wed_d_obj_release_rgn(wed_dsp_inst* dsp_id, const RECT* saved, HRGN region);

void wed_d_obj_draw_borders(wed_dsp_inst* dsp_id);
void wed_d_obj_get_iob_text_label(wed_dsp_inst* dsp_id, int iob_type, char* buffer, int size);
void wed_d_obj_draw_node_handle(wed_dsp_inst* dsp_id, int row, int iob_type, int group);
void wed_d_obj_draw_text_node_handle(wed_dsp_inst* dsp_id, int row);
void wed_d_obj_draw_name(wed_dsp_inst* dsp_id, int row, const char* name, int color);
void wed_d_obj_draw_node_type(wed_dsp_inst* dsp_id, int row, int node_type);
void wed_d_obj_draw_value(wed_dsp_inst* dsp_id, int row, char* text, int color);
// Leading characters to drop so that the rest fits width.
void wed_d_obj_fit_text(wed_dsp_inst* dsp_id, const char* text, int width, int* first);
int wed_d_obj_find_last_dsp_char(wed_dsp_inst* dsp_id, const char* text, int width, int first, int* last);
int wed_d_obj_find_cursor_text_pos(wed_dsp_inst* dsp_id, const char* text, int x, int first, int* position);

// ---------------------------------------------------------------------------
// Node, group and state-machine rows (wedd_node.cpp, wedd_grp.cpp, wedd_mach.cpp)
// ---------------------------------------------------------------------------

void wed_d_node_draw_node(wed_dsp_inst* dsp_id, int row, const sca_time* t1, const sca_time* t2);
void wed_d_node_draw_wave(wed_dsp_inst* dsp_id, int row, std::uint16_t id, int compare, const sca_time* t1,
                          const sca_time* t2);
void wed_d_node_draw_level(wed_dsp_inst* dsp_id, const sca_time* t1, const sca_time* t2, int prev, int level, int row,
                           int compare);
void wed_d_node_draw_solid_level(wed_dsp_inst* dsp_id, int row, const sca_time* t1, const sca_time* t2);
void wed_d_node_draw_info(wed_dsp_inst* dsp_id, std::uint16_t id, int row, int names, int types, int values);
void wed_d_node_draw_type(wed_dsp_inst* dsp_id, std::uint16_t id, int row);
void wed_d_node_draw_value(wed_dsp_inst* dsp_id, std::uint16_t id, int row);
// The value column's text of a node row ("1", "1 (0)"); 0 when nothing is shown.
int wed_d_node_value_text(wed_dsp_inst* dsp_id, std::uint16_t id, char* text, int size);

void wed_d_grp_draw_grp(wed_dsp_inst* dsp_id, int row, const sca_time* t1, const sca_time* t2);
void wed_d_grp_draw_int_int(wed_dsp_inst* dsp_id, int row, int compare, const sca_time* s, const sca_time* e,
                            const sca_time* value_start, const sca_time* value_end);
void wed_d_grp_draw_int_value(wed_dsp_inst* dsp_id, int row, int compare, const sca_time* s, const sca_time* e,
                              char* text);
void wed_d_grp_draw_info(wed_dsp_inst* dsp_id, std::uint16_t id, int row, int names, int types, int values);
// The value column's text of a group row ("H 3F (3E)"); 0 when nothing is shown.
int wed_d_grp_value_text(wed_dsp_inst* dsp_id, std::uint16_t id, char* text, int size);
// The times of the box a group row draws around t (values shorter than two
// pixels absorbed as the drawing absorbs them); the view's ends when unreadable.
void wed_d_grp_get_box(wed_dsp_inst* dsp_id, int row, sca_time t, sca_time* from, sca_time* to);

void wed_d_mach_draw_mach(wed_dsp_inst* dsp_id, int row, const sca_time* t1, const sca_time* t2);
void wed_d_mach_draw_info(wed_dsp_inst* dsp_id, std::uint16_t id, int row, int names, int types, int values);
int wed_d_mach_value_text(wed_dsp_inst* dsp_id, std::uint16_t id, char* text, int size);

// ---------------------------------------------------------------------------
// Markers and the reference cursor (wedd_mark.cpp)
// ---------------------------------------------------------------------------

void wed_d_mark_init();
void wed_d_mark_end();
void wed_d_mark_draw_all_markers(wed_dsp_inst* dsp_id);
void wed_d_mark_delete_all_markers(wed_dsp_inst* dsp_id);
void wed_d_mark_draw_all_by_type(wed_dsp_inst* dsp_id, int kind);
void wed_d_mark_draw_marker(wed_dsp_inst* dsp_id, const sca_time* t, int kind);
void wed_d_mark_delete_marker(wed_dsp_inst* dsp_id, const sca_time* t, int kind);
void wed_d_mark_draw_rect(wed_dsp_inst* dsp_id, const sca_time* t, int kind, int selected);
void wed_d_mark_get_marker_rect_limit(wed_dsp_inst* dsp_id, int* top, int* bottom);
int wed_d_mark_get_end_position(wed_dsp_inst* dsp_id, int kind);
int wed_d_mark_is_cursor_visible(wed_dsp_inst* dsp_id);
void wed_d_mark_draw_ref_cursor(wed_dsp_inst* dsp_id);
void wed_d_mark_delete_ref_cursor(wed_dsp_inst* dsp_id);
void wed_d_mark_get_ref_cursor_rect(wed_dsp_inst* dsp_id, RECT* rect);

// ---------------------------------------------------------------------------
// Invalidation regions (wedd_rect.cpp)
// ---------------------------------------------------------------------------

void wed_d_rect_get_name(wed_dsp_inst* dsp_id, int whole, int r1, int r2, RECT* rect);
void wed_d_rect_get_type(wed_dsp_inst* dsp_id, int whole, int r1, int r2, RECT* rect);
void wed_d_rect_get_value(wed_dsp_inst* dsp_id, int whole, int r1, int r2, RECT* rect);
void wed_d_rect_get_info(wed_dsp_inst* dsp_id, int whole, int r1, int r2, RECT* rect);
void wed_d_rect_get_wave(wed_dsp_inst* dsp_id, int whole, int r1, int r2, RECT* rect);
void wed_d_rect_get_partial_wave(wed_dsp_inst* dsp_id, int whole, int r1, int r2, const sca_time* t1,
                                 const sca_time* t2, RECT* rect);
void wed_d_rect_get_all(wed_dsp_inst* dsp_id, int whole, int r1, int r2, RECT* rect);
void wed_d_rect_get_scale(wed_dsp_inst* dsp_id, RECT* rect);
void wed_d_rect_get_group_area(wed_dsp_inst* dsp_id, int row, const sca_time* t1, const sca_time* t2,
                               sca_time* from, sca_time* to);
void wed_d_rect_get_machine_area(wed_dsp_inst* dsp_id, int row, const sca_time* t1, const sca_time* t2,
                                 sca_time* from, sca_time* to);
void wed_d_rect_invalid_info(wed_dsp_inst* dsp_id, int whole, int r1, int r2);
void wed_d_rect_invalid_value(wed_dsp_inst* dsp_id, int whole, int r1, int r2);
void wed_d_rect_invalid_partial_wave(wed_dsp_inst* dsp_id, int whole, int r1, int r2, const sca_time* t1,
                                     const sca_time* t2);
void wed_d_rect_invalid_all(wed_dsp_inst* dsp_id, int whole, int r1, int r2);
void wed_d_rect_invalid_ref_cursor(wed_dsp_inst* dsp_id);
void wed_d_rect_invalid_scalar(wed_dsp_inst* dsp_id, std::uint16_t id, int type, int all, int info, int value,
                               int wave, const sca_time* t1, const sca_time* t2, int member_check);
void wed_d_rect_invalid_group(wed_dsp_inst* dsp_id, std::uint16_t id, int all, int info, int value, int wave,
                              const sca_time* t1, const sca_time* t2);
void wed_d_rect_invalid_all_group_waves(wed_dsp_inst* dsp_id);
void wed_d_rect_invalid_paste_wave(wed_dsp_inst* dsp_id, int first_row, int end_row, const sca_time* t1,
                                   const sca_time* t2);
void wed_d_rect_invalid_selection(wed_dsp_inst* dsp_id);

// ---------------------------------------------------------------------------
// Window controls: arrow buttons, grab handles, information boxes (wedd_wgt.cpp)
// ---------------------------------------------------------------------------

inline constexpr int WED_ID_RIGHT_ARROW = 18176;
inline constexpr int WED_ID_LEFT_ARROW = 18177;
inline constexpr int WED_ID_NAME_HANDLE = 18178;
inline constexpr int WED_ID_TYPE_HANDLE = 18179;
inline constexpr int WED_ID_VALUE_HANDLE = 18180;
inline constexpr int WED_BMP_HANDLE = 10;  // "wedhdl"

int wed_d_wgt_init();
void wed_d_wgt_end();
int wed_d_wgt_init_inst(wed_dsp_inst* dsp_id);
int wed_d_wgt_end_inst(wed_dsp_inst* dsp_id);
void wed_d_wgt_get_bmp_dimensions(int index, int* height, int* width);
void wed_d_wgt_draw_bmp(HWND window, int index, int x, int y);
void wed_d_wgt_set_time_ref_int_rects(HWND window);
void wed_d_wgt_resize(HWND window);
void wed_d_wgt_show_grab_buttons(HWND window);
void wed_d_wgt_show_arrow_buttons(HWND window);
void wed_d_wgt_updt_ref_cursor_box(HWND window, int flag);
void wed_d_wgt_updt_time_value_box(HWND window, int flag);
void wed_d_wgt_updt_int_box(HWND window, int flag);
void wed_d_wgt_updt_sel_start_box(HWND window, int flag);
void wed_d_wgt_updt_sel_end_box(HWND window, int flag);
void wed_d_wgt_updt_sel_int_box(HWND window);
void wed_d_wgt_updt_sel_boxes(HWND window, int flag);
void wed_d_wgt_init_ovrt_boxes(HWND window, int flag);
int wed_d_wgt_paint_controls(HWND window);
LRESULT CALLBACK wed_d_wgt_arrow_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK wed_d_wgt_grab_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void wed_d_wgt_draw_info_outline(HWND window, int x, int y, int child);
void wed_d_wgt_xor_tmp_ref_cursor(HWND window, int x);
int wed_d_wgt_draw_outline_line(HWND handle, int anchor, int x, int lowest, int highest);

// ---------------------------------------------------------------------------
// Text rows and the in-place edit box (wedd_text.cpp)
// ---------------------------------------------------------------------------

void wed_d_text_init_edit_box(HWND window, HWND edit, int x, int caret, const char* text);
void wed_d_text_get_edit_box_pos(wed_dsp_inst* dsp_id, int row, int* x, int* y, int* width, int* height);
void wed_d_text_get_warea_edit_box_pos(wed_dsp_inst* dsp_id, int row, const sca_time* t, std::uint16_t id, int* x,
                                       int* y, int* width, int* height);
int wed_d_text_calc_cursor_pos(wed_dsp_inst* dsp_id, int x, int kind, int width, const char* name, int* position);
void wed_d_text_set_selection(HWND window);
void wed_d_text_hide_edit_box(wed_dsp_inst* dsp_id);
void wed_d_text_show_edit_box_vscroll(wed_dsp_inst* dsp_id);
void wed_d_text_show_edit_box_hscroll(wed_dsp_inst* dsp_id);
void wed_d_text_draw_text(wed_dsp_inst* dsp_id, int row, const sca_time* t, const sca_time* unused);
void wed_d_text_printout(wed_dsp_inst* dsp_id, int x, int y, const char* text, int length, int color);
// 1 and *t set to the text object's time when one's drawn extent holds *t.
int wed_d_text_warea_calc_begin_time(wed_dsp_inst* dsp_id, int row, std::uint16_t id, sca_time* t);
int wed_d_text_is_between_times(wed_dsp_inst* dsp_id, const sca_time* t, const sca_time* start, const sca_time* end);
int wed_d_text_get_warea_bound_box(wed_dsp_inst* dsp_id, int row, const sca_time* t, std::uint16_t id, int* x,
                                   int* width);
void wed_d_text_draw_info(wed_dsp_inst* dsp_id, std::uint16_t id, int row, int names);
