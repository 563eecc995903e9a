// The matrix grid on the window and the printer: title, axis labels, grid
// lines and cells, the one selected cell, scrolling by the two scroll bars,
// the text search and the column width.  The cell store is tan_matrix.cpp.

#include <algorithm>
#include <cstdio>

#include "clrw/clr.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "tanw/tan_internal.h"

// Maps the cell store onto the window or a printer page through a pair of origins: screen row and
// column 0 hold the labels and stay put, while the others show the cell whose index is the screen
// index plus the origin. Mouse clicks, scroll bars and searches change the selection or the
// origins, and the drawing code reads both back. The origin limits depend on the number of rows
// and columns that fit, so that count has to be refreshed before scrolling or adjusting. Selection
// is shown by inverting pixels, which is why a cell is erased before it is drawn again.
tan_find_record tan_find_info;
int tan_matrix_row_origin = 0, tan_matrix_col_origin = 0, tan_matrix_rows = 0, tan_matrix_cols = 0;
int tan_matrix_select_row = -1, tan_matrix_select_col = -1;
int tan_find_row = 0, tan_find_col = 0;

namespace {

constexpr int kGridLines = 5;
constexpr int kText = 22;
constexpr int kBackground = 24;

// Geometry of the grid from the current fonts.
struct Geometry {
  int col_width, row_height, left, top;
};
Geometry geometry() {
  // Font sizes are raised to at least 1 so that the column width and row height, which are used as
  // divisors, cannot become zero.
  const int fw = std::max(tan_normal_font_width, 1), fh = std::max(tan_normal_font_height, 1);
  // Five character widths on the left are reserved for the vertical label, and the space above the
  // grid holds the title and the x label. A font 16 high gives rows of 24.
  return {std::max(tan_col_chars, 1) * fw, std::max(3 * fh / 2, 1), tan_analysis_rect.left + 5 * fw,
          tan_analysis_rect.top + 3 * fh / 2 + 5 * tan_title_font_height / 4};
}

bool matrix_mode() { return tan_analysis_mode == DELAY_MATRIX || tan_analysis_mode == SETUP_HOLD_MATRIX; }

// With an origin of 10, row 11 lands on screen row 1 and row 0 stays on screen row 0. Row 10 also
// yields 0, a clash that tan_matrix_get_cell_rect rejects.
int screen_index(int index, int origin) { return index == 0 ? 0 : index - origin; }

bool drawable() { return tan_window != nullptr && !ge_in_command_line_mode(); }

COLORREF color(HDC dc, int object) { return clr_c_sys_get_color(dc, object); }

void count_fit() {
  const Geometry g = geometry();
  // The count includes the label column and the partly visible one at the edge: 500 pixels at a
  // width of 80 give 6 + 1 = 7.
  tan_matrix_cols = (tan_analysis_rect.right - g.left) / g.col_width + 1;
  tan_matrix_rows = (tan_analysis_rect.bottom - g.top) / g.row_height + 1;
}

// Draws the text of one stored, non-empty, visible cell.
void draw_text(HDC dc, int row, int col) {
  const char* text = tan_matrix_get_cell(row, col);
  RECT r{};
  if (text == nullptr || text[0] == '\0' || !tan_matrix_get_cell_rect(row, col, &r)) return;
  const UINT align = row >= 1 && col >= 1 ? DT_CENTER : DT_LEFT;
  HGDIOBJ old = tan_normal_font != nullptr ? SelectObject(dc, tan_normal_font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, text, -1, &r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (old != nullptr) SelectObject(dc, old);
  // Inverting twice restores the old pixels, so this works only on a freshly erased cell. Printed
  // output never shows the selection.
  if (!tan_printing && row == tan_matrix_select_row && col == tan_matrix_select_col) InvertRect(dc, &r);
}

// Runs one drawing function on a device context obtained outside a paint message. The context and
// its region are handed back together, and nothing is drawn when no context is available.
void with_dc(void (*draw)(HDC, int, int), int row, int col) {
  HRGN region = nullptr;
  HDC dc = tan_get_analysis_dc(&region);
  if (dc == nullptr) return;
  draw(dc, row, col);
  tan_release_analysis_dc(dc, region);
}

void clear_cell(HDC dc, int row, int col) {
  RECT r{};
  if (tan_matrix_get_cell_rect(row, col, &r)) tan_fill_background(dc, r);
}

void redraw_cell(HDC dc, int row, int col) {
  clear_cell(dc, row, col);
  draw_text(dc, row, col);
}

void repaint() {
  if (!drawable()) return;
  InvalidateRect(tan_window, &tan_analysis_rect, TRUE);
  // Forces the paint at once instead of waiting for the message queue, so the grid keeps up while
  // a scroll thumb is dragged.
  UpdateWindow(tan_window);
}

void draw_labels(HDC dc, const Geometry& g, int last_row, int last_col, bool first_row_zero,
                 bool first_col_zero) {
  const int fh = tan_normal_font_height, fw = tan_normal_font_width;
  SetBkMode(dc, TRANSPARENT);
  if (first_row_zero) {
    // On paper the title is centred over the columns actually printed, on the screen over the
    // whole analysis area.
    const int cx = tan_printing ? g.left + (last_col + 1) * g.col_width / 2
                                : tan_analysis_rect.left + (tan_analysis_rect.right - tan_analysis_rect.left) / 2;
    HGDIOBJ old = SelectObject(dc, tan_title_font);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    TextOut(dc, cx, tan_analysis_rect.top + tan_title_font_height / 8, tan_matrix_title.c_str(),
            static_cast<int>(tan_matrix_title.size()));
    SelectObject(dc, tan_normal_font);
    TextOut(dc, cx, g.top - 3 * fh / 2, tan_matrix_x_label.c_str(), static_cast<int>(tan_matrix_x_label.size()));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SelectObject(dc, old);
  }
  if (first_col_zero && !tan_matrix_y_label.empty()) {
    const int span_top = g.top + g.row_height;
    // On the screen the label is centred on the whole analysis area, not on
    // the part being repainted: a repaint of part of the column (after a
    // menu that covered it closed) draws its letters where they already are.
    const int span_bottom = tan_printing ? g.top + (last_row + 1) * g.row_height : tan_analysis_rect.bottom;
    const int n = static_cast<int>(tan_matrix_y_label.size());
    // The label is written one letter per line and centred, but never starts above the first data
    // row. With a span of 300, five letters 16 high start 110 below its top.
    int y = std::max(span_top, span_top + (span_bottom - span_top - n * fh) / 2);
    HGDIOBJ old = SelectObject(dc, tan_normal_font);
    for (char c : tan_matrix_y_label) {
      TextOut(dc, tan_analysis_rect.left + 2 * fw, y, &c, 1);
      y += fh;
    }
    SelectObject(dc, old);
  }
}

void draw_grid(HDC dc, const Geometry& g, int first_row, int last_row, int first_col, int last_col) {
  HPEN heavy = CreatePen(PS_SOLID, 2, color(dc, kGridLines));
  HPEN thin = CreatePen(PS_SOLID, 1, color(dc, kGridLines));
  HGDIOBJ old = SelectObject(dc, thin);
  const int right = g.left + (last_col + 1) * g.col_width;
  const int bottom = g.top + (last_row + 1) * g.row_height;
  for (int j = first_row; j <= last_row + 1; ++j) {
    SelectObject(dc, j <= 1 ? heavy : thin);
    const int y = g.top + j * g.row_height;
    MoveToEx(dc, j == 0 ? g.left + g.col_width : g.left, y, nullptr);
    LineTo(dc, right, y);
  }
  for (int k = first_col; k <= last_col + 1; ++k) {
    SelectObject(dc, k <= 1 ? heavy : thin);
    const int x = g.left + k * g.col_width;
    MoveToEx(dc, x, k == 0 ? g.top + g.row_height : g.top, nullptr);
    LineTo(dc, x, bottom);
  }
  // The pens must be out of the device context before they are deleted, so the old one is selected
  // back first.
  SelectObject(dc, old);
  DeleteObject(heavy);
  DeleteObject(thin);
}

// First and last screen row (or column) of an area.
std::pair<int, int> span(int area_from, int area_to, int origin_px, int step, int used, int origin) {
  // Pixel distances are divided by the cell size to get screen indexes. An area that begins before
  // the grid starts at 0 and so includes the labels.
  const int first = area_from > origin_px ? (area_from - origin_px) / step : 0;
  int last = area_to > origin_px ? (area_to - origin_px) / step : 0;
  // In print, the cell in which the area ends is dropped because it may be cut off, and nothing is
  // drawn past the last used one. With used 12 and origin 5, the last screen index is at most 7.
  if (tan_printing) last = std::min(last - 1, used - origin);
  return {first, std::max(last, 0)};
}

void scroll_to(int* origin, int value, int which) {
  if (*origin == value) return;
  *origin = value;
  // The origin is already updated here, since both the thumb position and the repaint are computed
  // from it.
  tan_matrix_set_scrollbars(which);
  repaint();
}

// Lets the last used row reach the last fully visible place. With 50 used and 20 visible the limit
// is 32, which puts row 50 on screen row 18; screen row 19 is the partly visible one.
int max_origin(int used, int visible) { return std::max(0, used - visible + 2); }

void scroll(int code, int thumb, int* origin, int used, int visible, int which) {
  int target = *origin;
  switch (code) {
    case SB_LINEUP: target -= 1; break;
    case SB_LINEDOWN: target += 1; break;
    // A page is three quarters of the visible data rows, so some remain as context: 21 visible
    // gives a step of 15. The minimum of 1 keeps a tiny window scrollable.
    case SB_PAGEUP: target -= std::max(1, 3 * (visible - 1) / 4); break;
    case SB_PAGEDOWN: target += std::max(1, 3 * (visible - 1) / 4); break;
    case SB_THUMBPOSITION:
    // The thumb is in thousandths of the scroll range: 500 with 50 used and 20 visible gives 32 *
    // 500 / 1000 = 16.
    case SB_THUMBTRACK: target = thumb * (used - visible + 2) / 1000; break;
    default: return;
  }
  scroll_to(origin, std::clamp(target, 0, max_origin(used, visible)), which);
}

}  // namespace

// --- Cells -------------------------------------------------------------------------------------------------

int tan_matrix_get_cell_rect(int row, int col, RECT* rect) {
  const int s = screen_index(row, tan_matrix_row_origin), t = screen_index(col, tan_matrix_col_origin);
  // Relies on the counts from the last count_fit. The corner has no rectangle, and a negative
  // screen index means the cell is scrolled off before the grid; a margin of two is allowed past
  // the other end.
  if ((row == 0 && col == 0) || s < 0 || t < 0 || s > tan_matrix_rows + 2 || t > tan_matrix_cols + 2) return 0;
  // A data cell whose index equals the origin would fall on the labels, so it counts as hidden.
  if ((row > 0 && s == 0) || (col > 0 && t == 0)) return 0;
  const Geometry g = geometry();
  // The insets keep text, erasing and inversion inside the grid lines, so one cell can be redrawn
  // without redrawing the lines.
  rect->left = g.left + t * g.col_width + 3;
  rect->top = g.top + s * g.row_height + 3;
  rect->right = g.left + t * g.col_width + g.col_width - 2;
  rect->bottom = g.top + s * g.row_height + g.row_height - 2;
  return 1;
}

void tan_matrix_draw_cell(HDC dc, int row, int col) {
  if (matrix_mode()) draw_text(dc, row, col);
}

// Called by the store after it stored a cell: drawn at once on screen.
void tan_matrix_cell_stored(int row, int col) {
  if (drawable() && matrix_mode() && !tan_printing) with_dc(redraw_cell, row, col);
}

// Called by the store after it cleared cells: the selection inside them goes.
void tan_matrix_cells_cleared(int first_row, int first_col, int last_row, int last_col) {
  // The selection is dropped without redrawing the cell, because the whole area is invalidated
  // below when the grid is showing.
  if (tan_matrix_select_row >= first_row && tan_matrix_select_row <= last_row && tan_matrix_select_col >= first_col &&
      tan_matrix_select_col <= last_col)
    tan_matrix_select_row = tan_matrix_select_col = -1;
  if (drawable() && matrix_mode()) {
    // The store has already lowered its used extents, so an origin now past the end is pulled back
    // before the repaint.
    tan_adjust_origin();
    InvalidateRect(tan_window, &tan_analysis_rect, TRUE);
  }
}

// --- Painting ---------------------------------------------------------------------------------------------

void tan_matrix_paint(HDC dc, const RECT* update) {
  // While a print run is active, paint requests for the display are ignored, since the shared
  // geometry then describes the printed page.
  if (tan_printing && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY) return;
  const Geometry g = geometry();
  count_fit();
  // Needs the counts just refreshed. A print pass keeps the origin it was given, even one beyond
  // the scroll limit.
  if (!tan_printing) tan_adjust_origin();
  const RECT area = tan_paint_area(update);
  HRGN clip = nullptr;
  if (!tan_printing) {
    // Clipping protects a selected cell that lies partly outside the area: inverting its unerased
    // pixels again would turn them back to normal.
    clip = CreateRectRgnIndirect(&area);
    SelectClipRgn(dc, clip);
  }
  SetTextColor(dc, color(dc, kText));
  SetBkColor(dc, color(dc, kBackground));
  auto [first_row, last_row] = span(area.top, area.bottom, g.top, g.row_height, tan_matrix_row_extent_used, tan_matrix_row_origin);
  auto [first_col, last_col] = span(area.left, area.right, g.left, g.col_width, tan_matrix_col_extent_used, tan_matrix_col_origin);
  tan_fill_background(dc, area);
  draw_labels(dc, g, last_row, last_col, first_row == 0, first_col == 0);
  draw_grid(dc, g, first_row, last_row, first_col, last_col);
  // The reverse of screen_index: with an origin of 10, screen row 1 shows row 11.
  const auto cell_at = [](int s, int origin) { return s == 0 ? 0 : s + origin; };
  // Labels are drawn first and the start index is then moved past them, so no cell is drawn twice;
  // a selected label would otherwise lose its inversion.
  if (first_col == 0) {
    for (int s = std::max(first_row, 1); s <= last_row; ++s) draw_text(dc, cell_at(s, tan_matrix_row_origin), 0);
    first_col = 1;
  }
  if (first_row == 0) {
    for (int t = first_col; t <= last_col; ++t) draw_text(dc, 0, cell_at(t, tan_matrix_col_origin));
    first_row = 1;
  }
  for (int s = first_row; s <= last_row; ++s)
    for (int t = first_col; t <= last_col; ++t)
      draw_text(dc, cell_at(s, tan_matrix_row_origin), cell_at(t, tan_matrix_col_origin));
  if (clip != nullptr) {
    // Selecting a region gives the device context a copy, so the clipping has to be removed
    // separately from deleting the region.
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
  }
}

// --- Selection ----------------------------------------------------------------------------------------------

int tan_matrix_get_selection(int* row, int* col, std::string* text) {
  if (tan_matrix_select_row < 0 || tan_matrix_select_col < 0) return 0;
  if (row != nullptr) *row = tan_matrix_select_row;
  if (col != nullptr) *col = tan_matrix_select_col;
  // The text is filled in only when the caller also asks for both row and column.
  if (row != nullptr && col != nullptr && text != nullptr) {
    const char* t = tan_matrix_get_cell(tan_matrix_select_row, tan_matrix_select_col);
    *text = t != nullptr ? t : "";
  }
  return 1;
}

void tan_matrix_deselect() {
  if (tan_matrix_select_row < 0) return;
  const int row = tan_matrix_select_row, col = tan_matrix_select_col;
  // The selection is cleared before the redraw because draw_text inverts whichever cell is still
  // recorded as selected.
  tan_matrix_select_row = tan_matrix_select_col = -1;
  with_dc(redraw_cell, row, col);
}

namespace {
void select_cell(int row, int col) {
  const char* text = tan_matrix_get_cell(row, col);
  RECT r{};
  // Empty, unset and hidden cells cannot be selected; the request is dropped and the earlier state
  // stays.
  if (text == nullptr || text[0] == '\0' || !tan_matrix_get_cell_rect(row, col, &r)) return;
  tan_matrix_select_row = row;
  tan_matrix_select_col = col;
  with_dc(redraw_cell, row, col);
}
}  // namespace

int tan_matrix_mouse_button_down(int x, int y) {
  const Geometry g = geometry();
  const POINT p{x, y};
  if (!PtInRect(&tan_analysis_rect, p) || x < g.left || y < g.top) return 0;
  // Whole cell sizes from the grid's corner give the screen cell: 170 pixels in at a width of 80
  // is screen column 2, which with an origin of 10 is column 12.
  const int t = (x - g.left) / g.col_width, s = (y - g.top) / g.row_height;
  const int row = s == 0 ? 0 : s + tan_matrix_row_origin, col = t == 0 ? 0 : t + tan_matrix_col_origin;
  // A click on the selected cell switches the selection off. A click elsewhere drops the old one
  // even if the new cell is empty and cannot be selected.
  if (row == tan_matrix_select_row && col == tan_matrix_select_col) {
    tan_matrix_deselect();
    return 1;
  }
  tan_matrix_deselect();
  select_cell(row, col);
  return 1;
}

void tan_display_and_select_cell(int row, int col) {
  if (!drawable()) return;
  // Done before scrolling, so the old cell is redrawn at the place where it still stands on the
  // screen.
  tan_matrix_deselect();
  count_fit();
  // Scrolls only when the row is hidden or close to the lower edge, and then aims for the middle.
  // With 20 rows fitting and origin 0, row 30 asks for origin 20 and lands on screen row 10,
  // unless the scroll limit lowers it.
  if (row <= tan_matrix_row_origin || row >= tan_matrix_row_origin + tan_matrix_rows - 2)
    tan_matrix_scroll_vert_abs(std::max(0, row - tan_matrix_rows / 2));
  if (col <= tan_matrix_col_origin || col >= tan_matrix_col_origin + tan_matrix_cols - 2)
    tan_matrix_scroll_horiz_abs(std::max(0, col - tan_matrix_cols / 2));
  select_cell(row, col);
}

int tan_matrix_find_first_result() {
  if (!drawable()) return 0;
  int row = 0, col = 0;
  // Steps through the used cells row by row from the corner and ends when it wraps back there. The
  // first data cell that was set is brought into view but not selected, even if its text is empty.
  do {
    tan_matrix_next_cell(&row, &col, 1);
    if (row >= 1 && col >= 1 && tan_matrix_get_cell(row, col) != nullptr) {
      count_fit();
      if (row <= tan_matrix_row_origin || row >= tan_matrix_row_origin + tan_matrix_rows - 2)
        tan_matrix_scroll_vert_abs(std::max(0, row - tan_matrix_rows / 2));
      if (col <= tan_matrix_col_origin || col >= tan_matrix_col_origin + tan_matrix_cols - 2)
        tan_matrix_scroll_horiz_abs(std::max(0, col - tan_matrix_cols / 2));
      return 1;
    }
  } while (row != 0 || col != 0);
  return 0;
}

// --- Scrolling -----------------------------------------------------------------------------------------------

void tan_matrix_scroll_vertical(int code, int thumb) {
  count_fit();
  scroll(code, thumb, &tan_matrix_row_origin, tan_matrix_row_extent_used, tan_matrix_rows, 0);
}

void tan_matrix_scroll_horizontal(int code, int thumb) {
  count_fit();
  scroll(code, thumb, &tan_matrix_col_origin, tan_matrix_col_extent_used, tan_matrix_cols, 1);
}

void tan_matrix_scroll_vert_abs(int origin) {
  scroll_to(&tan_matrix_row_origin, std::clamp(origin, 0, max_origin(tan_matrix_row_extent_used, tan_matrix_rows)), 0);
}

void tan_matrix_scroll_horiz_abs(int origin) {
  scroll_to(&tan_matrix_col_origin, std::clamp(origin, 0, max_origin(tan_matrix_col_extent_used, tan_matrix_cols)), 1);
}

void tan_matrix_set_scrollbars(int which) {
  if (!drawable()) return;
  const auto thumb = [](int origin, int used, int visible) {
    // The inverse of the thumb calculation in scroll: origin 16 of a range of 32 gives 500. When
    // everything fits the divisor may be zero or negative, and the thumb goes to 0.
    const int divisor = used - visible + 2;
    return divisor > 0 ? origin * 1000 / divisor : 0;
  };
  // 0 updates just the vertical bar, 1 just the horizontal one, and other values such as 2 update
  // both.
  if (which != 1 && tan_vertical_scrollbar != nullptr)
    SetScrollPos(tan_vertical_scrollbar, SB_CTL, thumb(tan_matrix_row_origin, tan_matrix_row_extent_used, tan_matrix_rows), TRUE);
  if (which != 0 && tan_horizontal_scrollbar != nullptr)
    SetScrollPos(tan_horizontal_scrollbar, SB_CTL, thumb(tan_matrix_col_origin, tan_matrix_col_extent_used, tan_matrix_cols), TRUE);
}

void tan_adjust_origin() {
  const int row = std::clamp(tan_matrix_row_origin, 0, max_origin(tan_matrix_row_extent_used, tan_matrix_rows));
  const int col = std::clamp(tan_matrix_col_origin, 0, max_origin(tan_matrix_col_extent_used, tan_matrix_cols));
  // Moves the origin and the scroll bars but requests no repaint, which lets tan_matrix_paint call
  // it in the middle of painting.
  if (row == tan_matrix_row_origin && col == tan_matrix_col_origin) return;
  tan_matrix_row_origin = row;
  tan_matrix_col_origin = col;
  tan_matrix_set_scrollbars(2);
}

void tan_matrix_set_origin(int row_origin, int col_origin) {
  // Only the lower bound is applied here; the upper one follows at the next paint on the screen.
  tan_matrix_row_origin = std::max(row_origin, 0);
  tan_matrix_col_origin = std::max(col_origin, 0);
}

void tan_matrix_get_origin(int* row_origin, int* col_origin) {
  if (row_origin != nullptr) *row_origin = tan_matrix_row_origin;
  if (col_origin != nullptr) *col_origin = tan_matrix_col_origin;
}

// --- Search ----------------------------------------------------------------------------------------------------

void tan_matrix_next_cell(int* row, int* col, int step) {
  *col += step;
  // Leaving a row at either end moves to the neighbouring row, and leaving the table wraps round.
  // With used extents of 3 and 5, one step back from the corner gives row 3, column 5.
  if (*col < 0) {
    *col = tan_matrix_col_extent_used;
    *row += step;
  } else if (*col > tan_matrix_col_extent_used) {
    *col = 0;
    *row += step;
  }
  if (*row < 0) *row = tan_matrix_row_extent_used;
  if (*row > tan_matrix_row_extent_used) *row = 0;
}

int tan_matrix_do_find(int* row, int* col, const tan_find_record& info, int whole, int backwards) {
  std::string pattern = info.search_text;
  if (!whole) {
    // A partial search becomes a wildcard pattern: "abc" turns into "*abc*" and an empty text into
    // "*". This test also guarantees that back() below has a character to read.
    if (pattern.empty() || pattern.front() != '*') pattern = std::string(1, '*').append(pattern);
    if (pattern.back() != '*') pattern += "*";
  }
  const int start_row = *row, start_col = *col;
  int r = start_row, c = start_col;
  for (;;) {
    tan_matrix_next_cell(&r, &c, backwards ? -1 : 1);
    // The start cell is not compared, so a repeated search moves on from the last hit instead of
    // finding it again.
    if (r == start_row && c == start_col) return 0;
    const char* text = tan_matrix_get_cell(r, c);
    if (text != nullptr && ge_wildcard_text_compare(pattern.c_str(), text)) {
      *row = r;
      *col = c;
      return 1;
    }
  }
}

namespace {
int find_from(int row, int col, int backwards) {
  if (!tan_matrix_do_find(&row, &col, tan_find_info, tan_find_info.whole_cell, backwards)) {
    tan_message(TAN_S_NOT_FOUND, tan_find_info.search_text.c_str());
    return 0;
  }
  // The hit is remembered as the start for the next search; a failed search leaves the earlier
  // position in place.
  tan_find_row = row;
  tan_find_col = col;
  tan_display_and_select_cell(row, col);
  return 1;
}
}  // namespace

int tan_matrix_find() {
  if (!tan_find_dlg(tan_window, &tan_find_info)) return 0;
  // Starting at the corner loses nothing, because the store keeps no text there. An upward search
  // wraps at once to the last used cell.
  return find_from(0, 0, tan_find_info.search_up);
}

int tan_matrix_find_next() { return find_from(tan_find_row, tan_find_col, tan_find_info.search_up); }

// Reverses the chosen direction, so after an upward search this one goes down.
int tan_matrix_find_previous() { return find_from(tan_find_row, tan_find_col, !tan_find_info.search_up); }

// --- Column width ----------------------------------------------------------------------------------------------

void tan_matrix_set_col_width() {
  if (tan_window == nullptr) return;
  // The dialog edits a copy, so cancelling it leaves the current width alone.
  int width = tan_col_chars;
  if (!tan_column_width_dlg(tan_window, &width)) return;
  tan_col_chars = width;
  repaint();
  char text[16];
  std::snprintf(text, sizeof text, "%d", width);
  tan_save_to_acf(299, nullptr, text);
}

int tan_matrix_get_col_width() { return tan_col_chars; }
