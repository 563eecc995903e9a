// The text editor's display layer (module teddsp): one display instance per
// text window, showing a document of the text editor (tedw/ted.h) with its
// own view, tab width and font: cells mapped to pixels, the scroll bars,
// scrolling, the window fonts and the caret, and the painting of the lines
// in view after each change the editor's commands make.
//
// Display ids are 16-bit (0 is none); lines and columns count from 1.  A
// cell is {column, line}; "screen" columns count cells after tab expansion.
#pragma once

#include <cstdint>

#include "mw/mw_types.h"
#include "tedw/ted.h"

using ted_dsp_id = std::uint16_t;

// A rectangle of cells laid out as a window rectangle: left = first column,
// top = last line, right = last column, bottom = first line.
struct ted_log_rect {
  std::int32_t left, top, right, bottom;
};

// Paint requests (ted_d_draw_paint); 6 is not used.
enum ted_paint_type : int {
  TED_PAINT_ALL = 0,
  TED_PAINT_LOAD = 1,
  TED_PAINT_REPLACE_ALL = 2,
  TED_PAINT_UNDO = 3,
  TED_PAINT_CUT = 4,
  TED_PAINT_PASTE = 5,
  TED_PAINT_DRAG_DROP = 7,
  TED_PAINT_SEL_MOVED = 8,
  TED_PAINT_SEL_REMOVED = 9,
  TED_PAINT_SEL_SHOWN = 10,
  TED_PAINT_AREA_MOVED = 11,
  TED_PAINT_WORD_MOVED = 12,
  TED_PAINT_LINE_MOVED = 13,
  TED_PAINT_AREA_REMOVED = 14,
  TED_PAINT_AREA_SHOWN = 15,
  TED_PAINT_CHAR = 16,
  TED_PAINT_CR = 17,
  TED_PAINT_JOIN = 18,
  TED_PAINT_PAGE_DOWN = 19,
  TED_PAINT_PAGE_UP = 20,
  TED_PAINT_PAGE_LEFT = 21,
  TED_PAINT_PAGE_RIGHT = 22,
  TED_PAINT_SCROLL_UP = 23,
  TED_PAINT_SCROLL_DOWN = 24,
  TED_PAINT_SCROLL_LEFT = 25,
  TED_PAINT_SCROLL_RIGHT = 26,
  TED_PAINT_SHARED = 27,
};

// Auto-scroll directions while the mouse drags a selection.
enum ted_scroll_direction : int {
  TED_SCROLL_NONE = 0,
  TED_SCROLL_UP,
  TED_SCROLL_DOWN,
  TED_SCROLL_LEFT,
  TED_SCROLL_RIGHT,
  TED_SCROLL_UP_RIGHT,
  TED_SCROLL_DOWN_RIGHT,
  TED_SCROLL_UP_LEFT,
  TED_SCROLL_DOWN_LEFT,
  TED_SCROLL_LINES_UP,
  TED_SCROLL_LINES_DOWN,
};

inline constexpr int TED_MARGIN_WIDTH = 16;
inline constexpr int TED_COLOR_COLUMNS = 2049;  // colour classes of a row and its end mark
inline constexpr unsigned char TED_COLOR_END = 255;
inline constexpr UINT TED_SCROLL_TIMER = 1;
inline constexpr UINT TED_FONT_MENU_BASE = 0x4800;
inline constexpr UINT TED_FONT_SIZE_MENU_BASE = 0x4600;
inline constexpr int TED_MAX_LISTED_FACES = 19;

// --- Display instances and painting (tedd_inst.cpp, tedd_paint.cpp) --------

void ted_d_draw_init();
void ted_d_draw_end();
// A display of the document on a window with its own device context (the
// window class has CS_OWNDC); 0 when none can be made.
ted_dsp_id ted_d_draw_create_inst(HWND hwnd, HDC hdc, ted_doc_id db_id, ted_err_id err_id);
void ted_d_draw_delete_inst(ted_dsp_id dsp);
void ted_d_draw_save_inst(ted_dsp_id dsp);  // keeps the view for the next copy
void ted_d_draw_copy_inst(ted_dsp_id dsp);  // gives the display the view kept
int ted_d_draw_ok_to_draw(ted_dsp_id dsp);
void ted_d_draw_set_ok_to_draw(ted_dsp_id dsp, int flag);
int ted_d_draw_syntax_coloring_is_on(ted_dsp_id dsp);
void ted_d_draw_set_syntax_coloring_flag(ted_dsp_id dsp, int flag);
HDC ted_d_draw_get_hdc_for_dsp_id(ted_dsp_id dsp);
HWND ted_d_draw_get_hwnd(ted_dsp_id dsp);
ted_doc_id ted_d_draw_get_db_id(ted_dsp_id dsp);
bool ted_d_draw_db_has_other_active_displays(ted_dsp_id dsp);
std::int32_t ted_d_draw_get_last_visible_line(ted_dsp_id dsp);
std::int32_t ted_d_draw_get_last_visible_line_in_all_shared(ted_dsp_id dsp);
void ted_d_draw_update_window(ted_dsp_id dsp);
void ted_d_draw_update_all_shared(ted_dsp_id dsp);
// A null rectangle: the whole client area.
void ted_d_draw_invalidate_window(ted_dsp_id dsp, const ted_log_rect* rect);
void ted_d_draw_invalidate_all_shared(ted_dsp_id dsp, std::int32_t first, std::int32_t last, int type);
void ted_d_draw_process_paint_msg(ted_dsp_id dsp);
int ted_d_draw_paint_all(ted_dsp_id dsp, const ted_log_rect* rect);
void ted_d_draw_paint(ted_dsp_id dsp, int type);
void ted_d_draw_set_back_color(ted_dsp_id dsp, COLORREF color);
void ted_d_draw_color_change(ted_dsp_id dsp, int repaint);
void ted_d_draw_update_logical_coordinates(ted_dsp_id dsp, std::int32_t line, int delta);
// The colour rows of lines first .. last that are in view, refilled.
void ted_d_draw_update_syntax_colors(ted_dsp_id dsp, std::int32_t first, std::int32_t last);
// Times a display has been painted whole (for the tests of paint requests).
std::uint32_t ted_d_draw_get_full_paints(ted_dsp_id dsp);

// --- Coordinate mapping and scroll bars (tedd_map.cpp) ------------------------

void ted_d_map_init_inst(ted_dsp_id dsp);
int ted_d_map_get_init_tab_space();  // TED_TAB_SIZE, 4 when absent or outside 1 .. 16
int ted_d_map_get_tab_space(ted_dsp_id dsp);
void ted_d_map_set_widgets(ted_dsp_id dsp, HWND position, HWND hscroll, HWND vscroll, HWND gap, HWND margin,
                           HWND insert);
void ted_d_map_get_widgets(ted_dsp_id dsp, HWND* position, HWND* hscroll, HWND* vscroll, HWND* gap,
                           HWND* margin, HWND* insert);
int ted_d_map_get_margin_width();
int ted_d_map_get_dead_space_width(ted_dsp_id dsp);
void ted_d_map_get_client_rect(ted_dsp_id dsp, RECT* rect);
void ted_d_map_fix_client_rect(ted_dsp_id dsp, RECT* rect);
std::int32_t ted_d_map_get_max_scroll(ted_dsp_id dsp);
int ted_d_map_set_log_win_size_and_color_table(ted_dsp_id dsp);
void ted_d_map_get_log_win_size(ted_dsp_id dsp, ted_point* size);
void ted_d_map_get_log_win_ref(ted_dsp_id dsp, ted_point* ref);
void ted_d_map_set_log_win_ref(ted_dsp_id dsp, ted_point ref);
// The packed mouse coordinate of a message (x low, y high, both signed).
void ted_d_map_set_pointer(ted_dsp_id dsp, LPARAM position, int check);
void ted_d_map_get_pointer(ted_dsp_id dsp, ted_point* cell);
void ted_d_map_get_view_pointer(ted_dsp_id dsp, POINT* pixels);
int ted_d_map_get_scroll(ted_dsp_id dsp);
void ted_d_map_check_scroll(ted_dsp_id dsp);
void ted_d_map_stop_scroll(ted_dsp_id dsp);
int ted_d_map_tab_expand(ted_dsp_id dsp, const char* text, char* buffer);
std::int32_t ted_d_map_calc_screen_col(ted_dsp_id dsp, std::int32_t column, std::int32_t line);
std::int32_t ted_d_map_calc_log_col(ted_dsp_id dsp, std::int32_t screen_column, std::int32_t line,
                                    int snap_left, int beyond);
void ted_d_map_log_screen_to_phy(ted_dsp_id dsp, ted_point cell, POINT* pixels);
void ted_d_map_log_to_phy(ted_dsp_id dsp, ted_point cell, POINT* pixels);
int ted_d_map_log_to_phy_length(ted_dsp_id dsp, std::int32_t count, int axis);
void ted_d_map_abs_phy_to_log(ted_dsp_id dsp, POINT size, ted_point* cells);
int ted_d_map_phy_to_log_direction(ted_dsp_id dsp, POINT pixels, ted_point* cell, int snap_left, int beyond,
                                   int no_line_clamp);
int ted_d_map_phy_to_log(ted_dsp_id dsp, POINT pixels, ted_point* cell);
void ted_d_map_phy_to_log_window(ted_dsp_id dsp, POINT pixels, ted_point* cell);
void ted_d_map_sel_phy_to_log(ted_dsp_id dsp, POINT pixels, ted_point* cell, int snap_left, int beyond);
void ted_d_map_phy_to_log_rect(ted_dsp_id dsp, const RECT* pixels, ted_log_rect* cells);
void ted_d_map_log_to_phy_rect(ted_dsp_id dsp, const ted_log_rect* cells, RECT* pixels);
void ted_d_map_set_hscroll_bar(ted_dsp_id dsp);
void ted_d_map_set_vscroll_bar(ted_dsp_id dsp);
int ted_d_map_get_vscroll_scale_factor();

// --- Scrolling, tab width and font changes (tedd_scrl.cpp) ---------------------

int ted_d_map_set_tab_space(ted_dsp_id dsp, int width);
int ted_d_map_scrl_page_up(ted_dsp_id dsp);
int ted_d_map_scrl_page_down(ted_dsp_id dsp);
void ted_d_map_scrl_page_left(ted_dsp_id dsp);
void ted_d_map_scrl_page_right(ted_dsp_id dsp);
void ted_d_map_scrl_up(ted_dsp_id dsp, std::int32_t n);
void ted_d_map_scrl_down(ted_dsp_id dsp, std::int32_t n);
void ted_d_map_scrl_left(ted_dsp_id dsp, std::int32_t n);
void ted_d_map_scrl_right(ted_dsp_id dsp, std::int32_t n);
void ted_d_map_do_center(ted_dsp_id dsp, ted_point point, int logical);
int ted_d_map_do_scroll(ted_dsp_id dsp, ted_point point, int logical);
void ted_d_map_hor_slider_moved(ted_dsp_id dsp, std::int32_t position);
void ted_d_map_ver_slider_moved(ted_dsp_id dsp, std::int32_t position);
int ted_d_text_set_font_size(ted_dsp_id dsp, int points);
// `size_to_ten` runs when the new face lacks the window's size (the
// editor's text-size command, which also mends its menus); null: the size
// is set here.
int ted_d_text_set_font_name(ted_dsp_id dsp, const char* face, void (*size_to_ten)(ted_dsp_id) = nullptr);

// --- Fonts, caret and text drawing (tedd_text.cpp) ------------------------------

void ted_d_text_init();
void ted_d_text_end();
void ted_d_text_init_inst(ted_dsp_id dsp);
void ted_d_text_delete_inst(ted_dsp_id dsp);
int ted_d_text_get_font_count();
const char* ted_d_text_get_font_table_name(int index);
int ted_d_text_get_font_index(const char* face);  // -1 when not listed
const char* ted_d_text_get_font_name(ted_dsp_id dsp);
int ted_d_text_get_font_size(ted_dsp_id dsp);
int ted_d_text_get_font_type(ted_dsp_id dsp);  // 0 scalable, 1 fixed sizes
int ted_d_text_get_next_font_size(ted_dsp_id dsp, char* out);
int ted_d_text_legal_font_size(int index, int points);
void ted_d_text_set_font_name_menu(HMENU menu);
UINT ted_d_text_get_menuid_from_font_name(const char* face);
const char* ted_d_text_get_font_name_from_menuid(UINT id);
void ted_d_text_set_font_size_menu(ted_dsp_id dsp, HMENU menu);
int ted_d_text_get_font_type_change();
const char* ted_d_text_get_default_font_name();
int ted_d_text_get_default_font_size();
void ted_d_text_get_char_size(ted_dsp_id dsp, ted_point* size);
int ted_d_text_draw_text(ted_dsp_id dsp, const char* text, int start, ted_point cell);
void ted_d_text_create_cursor(ted_dsp_id dsp);
void ted_d_text_create_cursor_at_location(ted_dsp_id dsp, ted_point point);
void ted_d_text_destroy_cursor(ted_dsp_id dsp);
void ted_d_text_display_cursor(ted_dsp_id dsp);
void ted_d_text_display_cursor_at_location(ted_dsp_id dsp, ted_point point);
void ted_d_text_set_cursor_type(ted_dsp_id dsp, int value);
int ted_d_text_get_cursor_type(ted_dsp_id dsp);
