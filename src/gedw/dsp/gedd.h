// The display layer of the Graphic Editor and the Symbol Editor (module
// "geddsp", module id 49): one display instance per drawing surface (an
// editor window, a printer page run, a clipboard picture) that ties a device
// context to a drawing of the drawing database and draws it: the mapping of
// drawing units to pixels at fourteen zoom levels, painting and
// invalidation, pens and brushes from the user's colours, lines, symbols,
// texts and their fonts, the guideline grid, scrolling and the text caret.
//
// Drawing coordinates are signed units, x to the right and y upward, (0, 0)
// the lower-left corner of the sheet; device coordinates are pixels with y
// downward.  Every operation takes the display's 16-bit index first (0 is
// never a display).  Internal inconsistencies fail the display's error
// instance with status 39 (gedw/ged.h), which resumes at the editor's catch
// point.
#pragma once

#include <cstdint>

#include "gedw/ged.h"
#include "genlib/ge_module.h"
#include "giow/gio.h"
#include "mw/mw_types.h"

struct LOGFONT;

using ged_dsp_id = std::uint16_t;

// Kinds of display instance.
inline constexpr int GED_DSP_WINDOW = 0;
inline constexpr int GED_DSP_PRINTER = 1;
inline constexpr int GED_DSP_CLP_BITMAP = 2;
inline constexpr int GED_DSP_CLP_METAFILE = 3;

// Zoom levels: 0 (1 pixel for 64 units) to 13 (2 pixels a unit); 12 is one
// pixel a unit; texts, symbol bodies, dots and thick buses from level 10 up.
inline constexpr int GED_ZOOM_LEVELS = 14;
inline constexpr int GED_ZOOM_NORMAL = 12;
inline constexpr int GED_ZOOM_LARGEST = 13;
inline constexpr int GED_ZOOM_TEXT = 10;

// Paint request types (ged_d_draw_paint).
inline constexpr int GED_PAINT_VIEW = 0;
inline constexpr int GED_PAINT_ALL = 1;
inline constexpr int GED_PAINT_CHANGES = 2;
inline constexpr int GED_PAINT_UNDO = 3;
inline constexpr int GED_PAINT_SELECTION = 4;
inline constexpr int GED_PAINT_LAST_SELECTED = 5;
inline constexpr int GED_PAINT_CARET = 6;
inline constexpr int GED_PAINT_AREA_BORDER = 7;
inline constexpr int GED_PAINT_AREA = 8;
inline constexpr int GED_PAINT_RESIZE = 9;
inline constexpr int GED_PAINT_FOUND = 10;

// The mode of a pointer update (ged_d_map_set_pointer): no auto-scrolling,
// a drag in progress, or a tick of the auto-scroll timer (WM_TIMER).
inline constexpr int GED_POINTER_PLAIN = 0;
inline constexpr int GED_POINTER_DRAG = 1;

// ---------------------------------------------------------------------------
// Module and display instances (gedd_inst.cpp)
// ---------------------------------------------------------------------------

int geddsp_DllEntry();
// Module 49, a library module; 1.
int geddsp_qls_attributes(mapp_attrib_rec* record);
// Unless in batch mode: the display list, fonts, grid and icons; 1.
int geddsp_qls_init(HWND frame, HWND client, HINSTANCE instance);
int geddsp_qls_exit();
// Start-up and end of the display module.
void ged_d_draw_init(HINSTANCE instance);
void ged_d_draw_end();
// A display of an editor window on its own device context; its index.
ged_dsp_id ged_d_draw_create_inst(HWND hwnd, HDC hdc, gio_drawing_handle db, ged_mem_id mem, ged_err_id err);
// A copy of a display for a printer (1) or clipboard picture (2, 3); its index.
ged_dsp_id ged_d_draw_duplicate_inst(ged_dsp_id source, int kind, HDC hdc);
void ged_d_draw_delete_inst(ged_dsp_id d);
// Re-applies the device-context state after the context was reset.
void ged_d_draw_reset_inst(ged_dsp_id d);
ged_dsp_id ged_d_draw_assign_new_database(ged_dsp_id d, gio_drawing_handle db, ged_err_id err);
void ged_d_draw_set_hrw_id(ged_dsp_id d, hdb_hid id);
hdb_hid ged_d_draw_get_hrw_id(ged_dsp_id d);
// The drawing, error instance, window and kind of a display.
gio_drawing_handle ged_d_draw_get_db(ged_dsp_id d);
HWND ged_d_draw_get_hwnd(ged_dsp_id d);
int ged_d_draw_get_kind(ged_dsp_id d);
// The clipboard pictures of the drawing's save list: a metafile picture
// (global memory holding a METAFILEPICT) and a bitmap, one pixel a unit;
// null when the picture cannot be made.
HGLOBAL ged_d_draw_clp_metafile(ged_dsp_id d, ged_size size);
HBITMAP ged_d_draw_clp_bitmap(ged_dsp_id d, ged_size size);

// ---------------------------------------------------------------------------
// Painting and invalidation (gedd_paint.cpp)
// ---------------------------------------------------------------------------

// A paint request of a type above: invalidates what the type names in
// every window of the drawing and has them repaint.
void ged_d_draw_paint(ged_dsp_id d, int type);
// The places of the selected records marked to be painted again (painted
// by the next paint), for a command about to take some of them out of the
// selection: their marks then go with them.
void ged_d_draw_invalidate_selection(ged_dsp_id d);
// The WM_PAINT handler of an editor window.
void ged_d_draw_process_paint_msg(ged_dsp_id d, WPARAM param);
// Redraws a rectangle of the drawing (the whole drawing when it is large).
void ged_d_draw_paint_all(ged_dsp_id d, gio_rect rect);
void ged_d_draw_database(ged_dsp_id d);
void ged_d_draw_find_list(ged_dsp_id d);
void ged_d_draw_save_list(ged_dsp_id d);
void ged_d_obj_draw_obj(ged_dsp_id d, gio_record_type type, gio_record_id id);
// Invalidates a rectangle in every window of the drawing; *rect becomes the
// widened rectangle (null: every window whole).
void ged_d_draw_inv_rect(ged_dsp_id d, gio_rect* rect);
// Repaints one object everywhere.
void ged_d_draw_object(ged_dsp_id d, gio_record_type type, gio_record_id id);
// The rectangle an object occupies on screen, texts included.
void ged_d_draw_get_obj_border(ged_dsp_id d, gio_record_type type, gio_record_id id, gio_rect* rect);
// Invalidates the command history's changes; 1 when anything was invalidated.
int ged_d_draw_inv_changes(ged_dsp_id d);

// ---------------------------------------------------------------------------
// Pens, brushes and feedback (gedd_pens.cpp)
// ---------------------------------------------------------------------------

void ged_d_obj_create_pens(ged_dsp_id d);
void ged_d_obj_check_pens(ged_dsp_id d);
void ged_d_obj_delete_pens(ged_dsp_id d);
void ged_d_obj_draw_sheet(ged_dsp_id d);
void ged_d_obj_draw_symbol_border(ged_dsp_id d);
void ged_d_obj_draw_resize_border(ged_dsp_id d);
void ged_d_obj_draw_area_border(ged_dsp_id d);
void ged_d_obj_draw_dogleg_lines(ged_dsp_id d);
void ged_d_obj_set_border_flag(ged_dsp_id d, int flag);

// ---------------------------------------------------------------------------
// Lines, arcs, circles and dots (gedd_line.cpp)
// ---------------------------------------------------------------------------

void ged_d_line_init();
// The print_square_circles setting read at start-up.
bool ged_d_line_get_print_square_circles();
int ged_d_line_get_pen_type(ged_dsp_id d, int style, int bus, int selected, int moving);
// The pen style (PS_*) of a line style 0 to 4.
int ged_d_line_get_pen_style(ged_dsp_id d, int style);
void ged_d_line_draw_all(ged_dsp_id d);
void ged_d_line_draw_db_line(ged_dsp_id d, gio_record_type type, gio_record_id id, int check_ports);
void ged_d_line_draw_line(ged_dsp_id d, gio_point p1, gio_point p2, int slot);
void ged_d_line_draw_dot(ged_dsp_id d, int bus, gio_point point, int select_status);
void ged_d_line_draw_db_arc(ged_dsp_id d, gio_record_id id);
void ged_d_line_draw_db_circle(ged_dsp_id d, gio_record_id id);
void ged_d_line_get_bubble_boundary(ged_dsp_id d, gio_record_id symbol, gio_record_id stub, gio_rect* rect);
void ged_d_line_draw_inv_bubble(ged_dsp_id d, gio_record_id symbol, gio_record_id stub);

// ---------------------------------------------------------------------------
// Symbols (gedd_sym.cpp)
// ---------------------------------------------------------------------------

void ged_d_sym_draw_all(ged_dsp_id d);
void ged_d_sym_draw_db_sym(ged_dsp_id d, gio_record_id symbol);
void ged_d_sym_draw_border(ged_dsp_id d, gio_record_id symbol);
void ged_d_sym_draw_pinstubs(ged_dsp_id d, gio_record_id symbol);
void ged_d_sym_draw_bubbles(ged_dsp_id d, gio_record_id symbol);
void ged_d_sym_clear_grid(ged_dsp_id d, gio_record_id symbol);
void ged_d_sym_set_border_flag(ged_dsp_id d, int flag);

// ---------------------------------------------------------------------------
// Fonts and text styles (gedd_font.cpp)
// ---------------------------------------------------------------------------

inline constexpr const char* GED_BUILTIN_FACE = "Ovanti";
inline constexpr int GED_FONT_STRING_SIZE = 64;
inline constexpr int GED_MAX_FONTFACES = 39;
inline constexpr UINT GED_CMD_FIRST_SIZE_ITEM = 16768;
inline constexpr UINT GED_CMD_LAST_SIZE_ITEM = 16790;
inline constexpr UINT GED_CMD_BUILTIN_FACE_ITEM = 16800;

void ged_d_text_init();
// The screen and printer logical-font templates; the record.
LOGFONT* ged_d_text_init_log_font(LOGFONT* lf);
LOGFONT* ged_d_text_init_prt_log_font(LOGFONT* lf);
void ged_d_text_end();
void ged_d_text_init_avail_fontfaces();
// The listed faces in enumeration order, and sorted.
int ged_d_text_get_face_count();
const char* ged_d_text_get_face(int index);
const char* ged_d_text_get_sorted_face(int index);
// The face's canonical name ("arial" finds a listed Helvetica), or null.
const char* ged_d_text_get_font_facename(const char* face);
// The size's canonical string from the face's size list, or null.
const char* ged_d_text_get_font_size(const char* face, const char* size);
// The built-in font number of a size text ("7" 0, "10" 1, "12" 2, else 5).
int ged_d_text_get_df_font_size(const char* size);
const char* ged_d_text_get_df_font_size_str(int font);
// The style string of a face and size into buffer (may be null); the font
// number for the built-in face, else 0.
int ged_d_text_conv_font_string(const char* face, const char* size, char* buffer);
// Splits a text's font into face and size (64-byte buffers, may be null).
void ged_d_text_convert_font(const char* style, int font, char* face, char* size);
// A font of the cache for a style string, 0 for an empty one.
HFONT ged_d_text_get_select_font(const char* style, int orientation, int level, int kind);
// The built-in face's screen and printer fonts.
HFONT ged_d_text_get_fixed_font(int level, int font, int vertical);
HFONT ged_d_text_get_printer_font(int font, int vertical);
void ged_d_text_update_font_menu(HMENU menu);
void ged_d_text_check_font_menu(HMENU menu, const char* face);
ged_dsp_id ged_d_text_check_size_menu(ged_dsp_id d, HMENU menu, const char* face, const char* size, int builtin);
const char* ged_d_text_font_item_to_str(UINT id);
const char* ged_d_text_size_item_to_str(ged_dsp_id d, UINT id);
int ged_d_text_update_tb_font_sizes(int module_id, int builtin, const char* size);
int ged_d_text_update_tb_fontfaces(int module_id);

// ---------------------------------------------------------------------------
// Texts, pin stubs and the caret (gedd_text.cpp)
// ---------------------------------------------------------------------------

// Show bits of the assignment and parameter texts.
inline constexpr int GED_ISP_PROBES = 8;
inline constexpr int GED_ISP_CHIPS = 16;
inline constexpr int GED_ISP_CLIQUES = 32;
inline constexpr int GED_ISP_LOGIC_OPTIONS = 64;
inline constexpr int GED_ISP_PARAMETERS = 128;
inline constexpr int GED_ISP_ALL = 248;

ged_dsp_id ged_d_text_init_inst(ged_dsp_id d, int new_display);
ged_dsp_id ged_d_text_set_color(ged_dsp_id d, int attr_type);
ged_dsp_id ged_d_text_set_isp_flag(ged_dsp_id d, int attr_type, int on);
int ged_d_text_get_isp_flag(ged_dsp_id d, int attr_type);
ged_dsp_id ged_d_text_set_pin_asgn_flag(ged_dsp_id d, int flag);
// Measures a string in a style (length -1: all); 1 when measured.
int ged_d_text_get_size(ged_dsp_id d, const char* text, const char* style, int orientation, int length,
                        ged_size* size);
int ged_d_text_db_get_size(ged_dsp_id d, gio_record_type type, gio_record_id id, int length, ged_size* size);
ged_size* ged_d_text_obj_get_size(ged_dsp_id d, gio_record_type type, gio_record_id id, int length, ged_size* size);
ged_dsp_id ged_d_text_get_stacked_text_width(ged_dsp_id d, const char* text, int font, const char* style,
                                             ged_size* size);
ged_dsp_id ged_d_text_get_stacked_size(ged_dsp_id d, const char* text, int font, const char* style, ged_size* size);
ged_dsp_id ged_d_text_get_char_size(ged_dsp_id d, gio_record_type type, gio_record_id id, ged_size* size);
ged_dsp_id ged_d_text_draw_all(ged_dsp_id d, gio_record_type type, gio_record_id parent);
ged_dsp_id ged_d_text_draw_db_text(ged_dsp_id d, gio_record_type type, gio_record_id id, gio_record_id parent);
ged_dsp_id ged_d_text_draw_text(ged_dsp_id d, int attr_type, gio_point start, int font, int orientation,
                                const char* style, const char* text, const gio_rect* box);
ged_dsp_id ged_d_text_draw_border(ged_dsp_id d, gio_record_type type, gio_record_id id, gio_record_id parent);
ged_dsp_id ged_d_text_draw_moving_text(ged_dsp_id d, gio_record_type type, gio_record_id id);
ged_dsp_id ged_d_text_draw_isp_border(ged_dsp_id d, gio_record_type type, gio_record_id id);
ged_dsp_id ged_d_text_draw_db_pinstub(ged_dsp_id d, gio_record_id stub, gio_record_id parent);
ged_dsp_id ged_d_text_draw_ref_stub_text(ged_dsp_id d, gio_record_id stub);
ged_dsp_id ged_d_text_add_ref_stub_text(ged_dsp_id d, gio_record_id stub, gio_rect* rect);
ged_dsp_id ged_d_text_create_cursor(ged_dsp_id d);
ged_dsp_id ged_d_text_destroy_cursor(ged_dsp_id d);
ged_dsp_id ged_d_text_display_cursor(ged_dsp_id d, int kind);
ged_dsp_id ged_d_text_erase_cursor(ged_dsp_id d);
// The text being entered (type and id out); its history record.
gio_record_id ged_d_text_get_edit_text(ged_dsp_id d, gio_record_type* type, gio_record_id* id);
// The caret state: 0 none, 1 insertion point, 2 text caret.
int ged_d_text_get_cursor_state(ged_dsp_id d);

// ---------------------------------------------------------------------------
// Guideline grid (gedd_grid.cpp)
// ---------------------------------------------------------------------------

void ged_d_grid_init();
ged_dsp_id ged_d_grid_init_inst(ged_dsp_id d, int new_display);
ged_dsp_id ged_d_grid_set_flag(ged_dsp_id d, int flag);
int ged_d_grid_get_flag(ged_dsp_id d);
// Spacing in 8-unit steps; a size below 1 is refused (0 returned, nothing set).
int ged_d_grid_set_grid_size(ged_dsp_id d, ged_size size);
ged_size ged_d_grid_get_grid_size(ged_dsp_id d);
// Draws the lines and labels (offset null on screen).
ged_dsp_id ged_d_grid_draw(ged_dsp_id d, const gio_point* offset, int first_x, int first_y);
ged_dsp_id ged_d_grid_area_offset(ged_dsp_id d, const gio_rect& area, gio_point* offset, int* first_x, int* first_y);
void ged_d_grid_delete_bitmap();
// A row of grid labels starting at *point; one label unless it would
// crowd the previous one.
ged_dsp_id ged_d_text_start_grid_text(ged_dsp_id d, gio_point* point, int lines, const gio_point* offset);
ged_dsp_id ged_d_text_draw_grid_text(ged_dsp_id d, gio_point point, int value);
// 1 when the point lies on a guideline (its y is rewritten).
int ged_d_grid_point_on_grid(ged_dsp_id d, gio_point* point);

// ---------------------------------------------------------------------------
// Coordinate mapping and zoom (gedd_map.cpp)
// ---------------------------------------------------------------------------

ged_dsp_id ged_d_map_init_inst(ged_dsp_id d, int reset);
ged_dsp_id ged_d_map_set_unit_mode(ged_dsp_id d, int mode);
int ged_d_map_get_unit_mode(ged_dsp_id d);
ged_dsp_id ged_d_map_set_sheet_size(ged_dsp_id d);
ged_size ged_d_map_get_sheet_size(ged_dsp_id d);
ged_dsp_id ged_d_map_set_log_win_size(ged_dsp_id d, LPARAM size);
// The visible area {origin, origin + visible size}.
ged_dsp_id ged_d_map_get_log_win_size(ged_dsp_id d, gio_rect* rect);
gio_point ged_d_map_get_log_origin(ged_dsp_id d);
ged_size ged_d_map_get_phy_win_size(ged_dsp_id d);
int ged_d_map_get_zoom_level(ged_dsp_id d);
ged_dsp_id ged_d_map_set_zoom_level(ged_dsp_id d, int level);
int ged_d_map_can_zoom(ged_dsp_id d, int out);
int ged_d_map_zoom(ged_dsp_id d, int out, gio_point point);
std::int32_t ged_d_map_scale_after_zoom(std::int32_t value, int old_level, int new_level);
ged_dsp_id ged_d_map_set_translation(ged_dsp_id d, gio_point point);
ged_dsp_id ged_d_map_move_translation(ged_dsp_id d, gio_point vector);
ged_dsp_id ged_d_map_set_model_trans(ged_dsp_id d);
ged_dsp_id ged_d_map_set_sym_trans(ged_dsp_id d, gio_record_id symbol);
int ged_d_map_center_view(ged_dsp_id d, const gio_point* point);
ged_dsp_id ged_d_map_get_center_point(ged_dsp_id d, gio_point* out);
ged_dsp_id ged_d_map_visible_obj(ged_dsp_id d, gio_record_type type, gio_record_id id);
ged_dsp_id ged_d_map_set_pointer(ged_dsp_id d, LPARAM position, int mode);
ged_dsp_id ged_d_map_get_pointer(ged_dsp_id d, gio_point* out);
ged_dsp_id ged_d_map_get_pixel_pointer(ged_dsp_id d, gio_point* out);
ged_dsp_id ged_d_map_get_wnd_pointer(ged_dsp_id d, gio_point* out);
std::int32_t ged_d_map_rel_phy_to_log(ged_dsp_id d, std::int32_t value);
std::int32_t ged_d_map_rel_log_to_phy(ged_dsp_id d, std::int32_t value);
ged_dsp_id ged_d_map_log_to_phy_point(ged_dsp_id d, gio_point point, POINT* out);
ged_dsp_id ged_d_map_phy_to_log_point(ged_dsp_id d, POINT point, gio_point* out);
// (x1, y1) to (left, bottom), (x2, y2) to (right, top); no reordering.
ged_dsp_id ged_d_map_log_to_phy_rect(ged_dsp_id d, const gio_rect& rect, RECT* out);
ged_dsp_id ged_d_map_phy_to_log_rect(ged_dsp_id d, const RECT& rect, gio_rect* out);
ged_dsp_id ged_d_map_relative_move(ged_dsp_id d, const gio_rect& rect, gio_point from, gio_point to, gio_point* out,
                                   int clamp);
// 1 when rect lies wholly on the sheet; rect is clipped to the sheet.
int ged_d_map_rect_in_page(ged_dsp_id d, gio_rect* rect);
int ged_d_map_get_button_status(ged_dsp_id d);
ged_dsp_id ged_d_map_set_button_status(ged_dsp_id d, int status);

// ---------------------------------------------------------------------------
// Scrolling (gedd_scrl.cpp)
// ---------------------------------------------------------------------------

int ged_d_scrl_left(ged_dsp_id d, std::int32_t pixels, int scroll);
int ged_d_scrl_right(ged_dsp_id d, std::int32_t pixels, int scroll);
int ged_d_scrl_down(ged_dsp_id d, std::int32_t pixels, int scroll);
int ged_d_scrl_up(ged_dsp_id d, std::int32_t pixels, int scroll);
// Codes 0 to 15: line, page and end steps, corners; 1 when the view moved.
int ged_d_scrl_generic(ged_dsp_id d, int code, int scroll);
ged_dsp_id ged_d_scrl_hor_slider_moved(ged_dsp_id d, std::int32_t position);
ged_dsp_id ged_d_scrl_ver_slider_moved(ged_dsp_id d, std::int32_t position);
ged_dsp_id ged_d_scrl_set_hscroll_bar(ged_dsp_id d);
ged_dsp_id ged_d_scrl_set_vscroll_bar(ged_dsp_id d);
// Starts or stops the 100 ms auto-scroll timer (id 1).
ged_dsp_id ged_d_scrl_check_scroll(ged_dsp_id d, int mode);
// Stops the auto-scroll timer of the window when one runs.
void ged_d_scrl_stop_timer(HWND hwnd);
int ged_d_scrl_timer_running();
