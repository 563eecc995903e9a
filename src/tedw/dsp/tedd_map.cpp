// The geometry of a text window (margin, dead space, text area), document
// cells mapped to pixels and back, the tab width, the scroll bars and the
// pointer with its auto-scroll direction during a drag.

#include <cstdlib>
#include <cstring>

#include "genlib/ge_cfg.h"
#include "tedw/dsp/tedd_internal.h"

// Converts between three coordinate systems: client pixels, screen columns with tabs expanded, and
// document columns counted in characters. Everything rests on the record's character size, its
// top-left cell log_win_ref and the fixed margin plus half a character of dead space. A resize
// goes through ted_d_map_set_log_win_size_and_color_table, which measures the window, derives the
// whole cells, sets the bars and allocates a fresh colour table. Mouse positions enter through
// ted_d_map_set_pointer, which stores the pixels, maps them to a cell and can start or stop the
// scroll timer.
#define TED_UNIT "teddmap"

namespace {

constexpr const char* kSection = "Text Editor";
constexpr int kMaxScrollPositions = 30000;
// Document lines per scroll-bar position, set by ted_d_map_set_vscroll_bar; 1 means unscaled.
int vscroll_scale_factor = 1;

// Null for a line outside the text; the column conversions below then answer column 1.
const char* line_text(const ted_dsp_inst& d, std::int32_t line) {
  if (line < 1 || line > ted_d_lines(d)) return nullptr;
  return ted_b_get_line(d.db_id, static_cast<std::uint32_t>(line));
}

}  // namespace

void ted_d_map_init_inst(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  d->scroll_timer_wnd = nullptr;
  d->pos_wnd = d->hscroll_wnd = d->vscroll_wnd = d->gap_wnd = d->margin_wnd = nullptr;
  // In MM_TEXT one logical unit is one pixel with y growing downwards, which the cell arithmetic
  // here relies on.
  SetMapMode(d->hdc, MM_TEXT);
  d->scroll = 0;
  d->tab_space = ted_d_map_get_init_tab_space();
  // Set before the sizing call, whose scroll-bar methods read it. The bar handles are still null
  // on creation, so those methods return early.
  d->log_win_ref = {1, 1};
  ted_d_map_set_log_win_size_and_color_table(dsp);
  d->pointer = {1, 1};
}

int ted_d_map_get_init_tab_space() {
  const char* value = ge_get_app_cfg(kSection, "TED_TAB_SIZE");
  if (value == nullptr) return 4;
  char* end = nullptr;
  // Parsing stops at the first character that is no digit, so "8x" gives 8. A value too large for
  // long comes back as its limit and fails the range test.
  const long width = std::strtol(value, &end, 10);
  // The Tab Stops dialog takes 1 to 16; anything else (0 would stop the
  // tab arithmetic) is the usual width.
  if (end == value || width < 1 || width > 16) return 4;
  return static_cast<int>(width);
}

int ted_d_map_get_tab_space(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? d->tab_space : 4;
}

void ted_d_map_set_widgets(ted_dsp_id dsp, HWND position, HWND hscroll, HWND vscroll, HWND gap, HWND margin,
                           HWND insert) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  // The bars get their ranges at the next resize or completed paint, not here.
  d->pos_wnd = position;
  d->hscroll_wnd = hscroll;
  d->vscroll_wnd = vscroll;
  d->gap_wnd = gap;
  d->margin_wnd = margin;
  d->insert_wnd = insert;
}

void ted_d_map_get_widgets(ted_dsp_id dsp, HWND* position, HWND* hscroll, HWND* vscroll, HWND* gap,
                           HWND* margin, HWND* insert) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  *position = d->pos_wnd;
  *hscroll = d->hscroll_wnd;
  *vscroll = d->vscroll_wnd;
  *gap = d->gap_wnd;
  *margin = d->margin_wnd;
  *insert = d->insert_wnd;
}

int ted_d_map_get_margin_width() { return TED_MARGIN_WIDTH; }

int ted_d_map_get_dead_space_width(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  // The pixel formulas below repeat this char_width / 2 themselves, so a change here has to be
  // made there too.
  return d != nullptr ? d->char_width / 2 : 0;
}

void ted_d_map_get_client_rect(ted_dsp_id dsp, RECT* rect) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  GetClientRect(d->hwnd, rect);
  ted_d_map_fix_client_rect(dsp, rect);
}

void ted_d_map_fix_client_rect(ted_dsp_id dsp, RECT* rect) {
  rect->left = TED_MARGIN_WIDTH + ted_d_map_get_dead_space_width(dsp);
  rect->top = 0;
  // Takes the two scroll bars off the client area, with one pixel of overlap: a client width of
  // 800 and a bar of 17 give 784. A window smaller than its bars ends at 0 rather than negative.
  rect->right = rect->right - GetSystemMetrics(SM_CXVSCROLL) + 1;
  rect->bottom = rect->bottom - GetSystemMetrics(SM_CYHSCROLL) + 1;
  if (rect->right < 0) rect->right = 0;
  if (rect->bottom < 0) rect->bottom = 0;
}

std::int32_t ted_d_map_get_max_scroll(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? ted_d_lines(*d) + 2 : 2;
}

int ted_d_map_set_log_win_size_and_color_table(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 0;
  RECT rc{};
  ted_d_map_get_client_rect(dsp, &rc);
  // The order matters: the cells are derived from the pixels, and the bars and the table from the
  // cells.
  d->phy_win_size = {rc.right, rc.bottom};
  ted_d_map_abs_phy_to_log(dsp, d->phy_win_size, &d->log_win_size);
  ted_d_map_set_hscroll_bar(dsp);
  ted_d_map_set_vscroll_bar(dsp);
  // The extra row holds the partly visible line at the bottom: a height of 584 with 16-pixel
  // characters gives 36 whole lines and 37 rows.
  d->color_rows = d->log_win_size.line + 1;
  d->color_columns = TED_COLOR_COLUMNS;
  // The old storage is released first so that two tables are never held at once. The new rows hold
  // only end marks, so earlier colours are lost and the rows need refilling.
  d->color_table.clear();
  d->color_table.shrink_to_fit();
  try {
    d->color_table.assign(
        static_cast<std::size_t>(d->color_rows) * static_cast<std::size_t>(d->color_columns), TED_COLOR_END);
  } catch (const std::bad_alloc&) {
    d->color_rows = 0;
    d->color_columns = 0;
    return 0;
  }
  return 1;
}

void ted_d_map_get_log_win_size(ted_dsp_id dsp, ted_point* size) {
  if (const ted_dsp_inst* d = ted_d_dsp(dsp)) *size = d->log_win_size;
}
void ted_d_map_get_log_win_ref(ted_dsp_id dsp, ted_point* ref) {
  if (const ted_dsp_inst* d = ted_d_dsp(dsp)) *ref = d->log_win_ref;
}
void ted_d_map_set_log_win_ref(ted_dsp_id dsp, ted_point ref) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  TED_MUST(ref.line <= ted_d_lines(*d), TED_MUST_DISPLAY);
  d->log_win_ref = ref;
}

void ted_d_map_set_pointer(ted_dsp_id dsp, LPARAM position, int check) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  // The two halves are signed: during a captured drag the pointer can be left of or above the
  // window, and 0xFFFB must read as -5, not 65531, for the scroll test to see it.
  const auto x = static_cast<std::int16_t>(position & 0xFFFF);
  const auto y = static_cast<std::int16_t>((position >> 16) & 0xFFFF);
  d->view_pointer = {x, y};
  ted_point cell{};
  ted_d_map_phy_to_log(dsp, d->view_pointer, &cell);
  const std::int32_t max_col = ted_d_max_col(*d);
  const std::int32_t lines = ted_d_lines(*d);
  if (cell.col == 0) cell.col = 1;
  if (cell.col > max_col) cell.col = max_col;
  if (cell.line == 0) cell.line = 1;
  if (cell.line > lines) cell.line = lines;
  d->pointer = cell;
  if (check != 0) ted_d_map_check_scroll(dsp);
}

void ted_d_map_get_pointer(ted_dsp_id dsp, ted_point* cell) {
  if (const ted_dsp_inst* d = ted_d_dsp(dsp)) *cell = d->pointer;
}
void ted_d_map_get_view_pointer(ted_dsp_id dsp, POINT* pixels) {
  if (const ted_dsp_inst* d = ted_d_dsp(dsp)) *pixels = d->view_pointer;
}
int ted_d_map_get_scroll(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? d->scroll : 0;
}

void ted_d_map_check_scroll(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  const int x = d->view_pointer.x, y = d->view_pointer.y;
  const int right = d->phy_win_size.x, bottom = d->phy_win_size.y;
  int scroll = TED_SCROLL_NONE;
  HWND timer_wnd = d->hwnd;
  // With the capture in the text window both axes count: x in the margin and y below 0 give
  // up-left. Without it, only y decides.
  if (GetCapture() == d->hwnd) {
    const bool up = y < 0, down = y >= bottom;
    if (x < TED_MARGIN_WIDTH)
      scroll = up ? TED_SCROLL_UP_LEFT : down ? TED_SCROLL_DOWN_LEFT : TED_SCROLL_LEFT;
    else if (x > right)
      scroll = up ? TED_SCROLL_UP_RIGHT : down ? TED_SCROLL_DOWN_RIGHT : TED_SCROLL_RIGHT;
    else
      scroll = up ? TED_SCROLL_UP : down ? TED_SCROLL_DOWN : TED_SCROLL_NONE;
  } else {
    // A drag begun in the margin: the margin window holds the capture and
    // scrolls whole lines.
    scroll = y < 0 ? TED_SCROLL_LINES_UP : y >= bottom ? TED_SCROLL_LINES_DOWN : TED_SCROLL_NONE;
    timer_wnd = d->margin_wnd != nullptr ? d->margin_wnd : d->hwnd;
  }
  d->scroll = scroll;
  if (scroll == TED_SCROLL_NONE) {
    ted_d_map_stop_scroll(dsp);
    return;
  }
  // A timer already running is kept; only the direction in d->scroll changes, so a drag can turn a
  // corner without a restart.
  if (d->scroll_timer_wnd == nullptr) {
    if (SetTimer(timer_wnd, TED_SCROLL_TIMER, 10, nullptr) == 0) {
      ted_u_err_ask_user(41);
      // scroll_timer_wnd stays null here, so the next check that finds a direction tries again.
      d->scroll = 0;
      return;
    }
    d->scroll_timer_wnd = timer_wnd;
  }
}

void ted_d_map_stop_scroll(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  // KillTimer needs the window the timer was set on, which may be the margin window; that is why
  // the handle is kept. A second call does nothing more.
  if (d->scroll_timer_wnd != nullptr) KillTimer(d->scroll_timer_wnd, TED_SCROLL_TIMER);
  d->scroll_timer_wnd = nullptr;
  d->scroll = 0;
}

int ted_d_map_tab_expand(ted_dsp_id dsp, const char* text, char* buffer) {
  // No size goes with buffer, so the caller provides the room; ted_d_draw_paint_all sets aside
  // 4001 + tab_space + 1 bytes.
  return ted_u_util_tab_expand(text, buffer, ted_d_map_get_tab_space(dsp));
}

std::int32_t ted_d_map_calc_screen_col(ted_dsp_id dsp, std::int32_t column, std::int32_t line) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 1;
  const char* text = line_text(*d, line);
  if (text == nullptr) return 1;
  return ted_u_util_calc_screen_col(text, d->tab_space, column);
}

std::int32_t ted_d_map_calc_log_col(ted_dsp_id dsp, std::int32_t screen_column, std::int32_t line,
                                    int snap_left, int beyond) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 1;
  const char* text = line_text(*d, line);
  if (text == nullptr) return 1;
  return snap_left != 0 ? ted_u_util_calc_log_col_left(text, d->tab_space, screen_column, beyond)
                        : ted_u_util_calc_log_col_right(text, d->tab_space, screen_column, beyond);
}

void ted_d_map_log_screen_to_phy(ted_dsp_id dsp, ted_point cell, POINT* pixels) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  // Expects a screen column, not a document column. With 8 by 16 characters and the view at {1,1},
  // cell {3,2} lies at x = margin + 4 + 16 and y = 16. Cells outside the view give pixels outside
  // it, possibly negative.
  pixels->x = (cell.col - d->log_win_ref.col) * d->char_width + TED_MARGIN_WIDTH + d->char_width / 2;
  pixels->y = (cell.line - d->log_win_ref.line) * d->char_height;
}

void ted_d_map_log_to_phy(ted_dsp_id dsp, ted_point cell, POINT* pixels) {
  cell.col = ted_d_map_calc_screen_col(dsp, cell.col, cell.line);
  ted_d_map_log_screen_to_phy(dsp, cell, pixels);
}

int ted_d_map_log_to_phy_length(ted_dsp_id dsp, std::int32_t count, int axis) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 0;
  if (axis == 0) return count * d->char_width;
  if (axis == 1) return count * d->char_height;
  TED_MUST(0, TED_MUST_DISPLAY);
  return 0;
}

void ted_d_map_abs_phy_to_log(ted_dsp_id dsp, POINT size, ted_point* cells) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  // Measures a size, so the scroll position plays no part. Partial cells are dropped: 85 pixels of
  // text width at 8 per character make 10 columns. The minimum of 1 keeps a tiny window from
  // having no cells.
  cells->col = (size.x - TED_MARGIN_WIDTH - d->char_width / 2) / d->char_width;
  cells->line = size.y / d->char_height;
  if (cells->col < 1) cells->col = 1;
  if (cells->line < 1) cells->line = 1;
}

int ted_d_map_phy_to_log_direction(ted_dsp_id dsp, POINT pixels, ted_point* cell, int snap_left, int beyond,
                                   int no_line_clamp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 0;
  std::int32_t line = pixels.y / d->char_height + d->log_win_ref.line;
  if (line < 1) line = 1;
  const std::int32_t lines = ted_d_lines(*d);
  if (no_line_clamp == 0 && line > lines) line = lines;
  const std::int32_t screen =
      (pixels.x - TED_MARGIN_WIDTH - d->char_width / 2) / d->char_width + d->log_win_ref.col;
  // The line has to be settled first, since its text decides how the screen column maps. A line
  // past the end, possible with no_line_clamp, gives column 1.
  std::int32_t col = ted_d_map_calc_log_col(dsp, screen, line, snap_left, beyond);
  const std::int32_t max_col = ted_d_max_col(*d);
  if (col > max_col) col = max_col;
  if (col == 0) col = 1;
  cell->col = col;
  cell->line = line;
  // Tells the caller that the point lies in the margin; the cell is filled in either way.
  return pixels.x < TED_MARGIN_WIDTH ? 1 : 0;
}

int ted_d_map_phy_to_log(ted_dsp_id dsp, POINT pixels, ted_point* cell) {
  return ted_d_map_phy_to_log_direction(dsp, pixels, cell, 0, 0, 0);
}

void ted_d_map_phy_to_log_window(ted_dsp_id dsp, POINT pixels, ted_point* cell) {
  ted_d_map_phy_to_log_direction(dsp, pixels, cell, 0, 1, 1);
}

void ted_d_map_sel_phy_to_log(ted_dsp_id dsp, POINT pixels, ted_point* cell, int snap_left, int beyond) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  // Column 0 is put in after the mapping, because the mapping itself raises 0 to 1.
  ted_d_map_phy_to_log_direction(dsp, pixels, cell, snap_left, beyond, 0);
  // The very left edge of an unscrolled view selects from before the
  // first character.
  if (d->log_win_ref.col == 1 && pixels.x == TED_MARGIN_WIDTH + d->char_width / 2) cell->col = 0;
}

void ted_d_map_phy_to_log_rect(ted_dsp_id dsp, const RECT* pixels, ted_log_rect* cells) {
  ted_point first{}, last{};
  ted_d_map_phy_to_log(dsp, POINT{pixels->left, pixels->top}, &first);
  ted_d_map_phy_to_log(dsp, POINT{pixels->right, pixels->bottom}, &last);
  cells->left = first.col;
  cells->bottom = first.line;
  cells->right = last.col;
  cells->top = last.line;
}

void ted_d_map_log_to_phy_rect(ted_dsp_id dsp, const ted_log_rect* cells, RECT* pixels) {
  POINT a{}, b{}, c{};
  ted_d_map_log_to_phy(dsp, ted_point{cells->left, cells->bottom}, &a);
  ted_d_map_log_to_phy(dsp, ted_point{cells->right, cells->top + 1}, &b);
  ted_d_map_log_to_phy(dsp, ted_point{cells->right, cells->bottom}, &c);
  pixels->left = a.x;
  pixels->top = a.y;
  pixels->bottom = b.y;
  pixels->right = c.x;
}

void ted_d_map_set_hscroll_bar(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || d->hscroll_wnd == nullptr) return;
  std::int32_t range = ted_d_max_col(*d) - d->log_win_size.col;
  if (range < 1) range = 1;
  // The range is set without a redraw; the SetScrollPos that follows draws the bar once with both
  // values.
  SetScrollRange(d->hscroll_wnd, SB_CTL, 1, range, FALSE);
  SetScrollPos(d->hscroll_wnd, SB_CTL, d->log_win_ref.col, TRUE);
}

void ted_d_map_set_vscroll_bar(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || d->vscroll_wnd == nullptr) return;
  // The two extra lines match ted_d_map_get_max_scroll: 100 lines in a window of 36 give 66
  // positions.
  std::int32_t n = ted_d_lines(*d) + 2 - d->log_win_size.line;
  if (n < 1) n = 1;
  if (n <= kMaxScrollPositions) {
    vscroll_scale_factor = 1;
    SetScrollRange(d->vscroll_wnd, SB_CTL, 1, n, FALSE);
  } else {
    vscroll_scale_factor = n / kMaxScrollPositions + 1;
    SetScrollRange(d->vscroll_wnd, SB_CTL, 0, n / vscroll_scale_factor, FALSE);
  }
  SetScrollPos(d->vscroll_wnd, SB_CTL, d->log_win_ref.line / vscroll_scale_factor, TRUE);
}

int ted_d_map_get_vscroll_scale_factor() { return vscroll_scale_factor; }
