// Moving a window's view: pages, lines and columns, centring on a point,
// keeping a point in view, following the scroll-bar thumbs; and changing
// the window's tab width.  Small moves scroll the window's pixels and paint
// the strip uncovered; larger ones repaint the window.

#include <algorithm>
#include <cstdio>

#include "genlib/ge_cfg.h"
#include "tedw/dsp/tedd_internal.h"

// Moves a display's view by changing the first visible line or column in log_win_ref, then
// painting, then resetting the scroll bar of that axis. The slider handlers turn a thumb position
// into a point and pass it to ted_d_map_do_scroll, which calls the line and column scrolls with
// the distance needed. Lines and columns count from 1, and the moves stop there. Where pixels can
// be reused, ScrollWindow shifts them and invalidates the strip it uncovers, so the paint call has
// to come after it.
#define TED_UNIT "teddscrl"

namespace {

// Leaves out the margin and half a character cell, so scrolling text does not drag the margin
// along. Callers pass it as both the scroll and the clip rectangle.
RECT text_area(const ted_dsp_inst& d) {
  return RECT{TED_MARGIN_WIDTH + d.char_width / 2, 0, d.phy_win_size.x, d.phy_win_size.y};
}

// A logical point holds a column in the line's own text, which is mapped through that line; with
// logical 0 the column already counts screen cells.
std::int32_t screen_col(ted_dsp_id dsp, ted_point point, int logical) {
  return logical != 0 ? ted_d_map_calc_screen_col(dsp, point.col, point.line) : point.col;
}

// A page step keeps the rows the old and the new page share (one, or more
// near the top of the file): their pixels move by `moved` rows (down when
// positive) and only the rows uncovered are invalidated; a step that keeps
// no row invalidates the whole window.
void scroll_kept_rows(const ted_dsp_inst& d, std::int32_t moved) {
  if (moved == 0) return;
  // With 20 rows, a move of 19 leaves one row to reuse and a move of 20 leaves none. Both signs
  // are tested because page down passes a negative distance.
  if (moved >= d.log_win_size.line || -moved >= d.log_win_size.line) {
    InvalidateRect(d.hwnd, nullptr, TRUE);
    return;
  }
  const RECT area = text_area(d);
  ScrollWindow(d.hwnd, 0, moved * d.char_height, &area, &area);
}

}  // namespace

// Returns 1 only when the width changes. The setting is saved for the application, but only this
// window's tab_space is updated, and all of it is repainted because a tab can shift everything
// after it.
int ted_d_map_set_tab_space(ted_dsp_id dsp, int width) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || width == d->tab_space) return 0;
  char text[16];
  std::snprintf(text, sizeof text, "%d", width);
  ge_put_app_cfg("Text Editor", "TED_TAB_SIZE", text);
  d->tab_space = width;
  ted_d_draw_paint(dsp, TED_PAINT_ALL);
  return 1;
}

int ted_d_map_scrl_page_up(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || d->log_win_ref.line <= 1) return 0;
  const std::int32_t top = d->log_win_ref.line, lines = d->log_win_size.line;
  d->log_win_ref.line = lines + 1 < top ? top - lines + 1 : 1;
  scroll_kept_rows(*d, top - d->log_win_ref.line);
  ted_d_draw_paint(dsp, TED_PAINT_PAGE_UP);
  ted_d_map_set_vscroll_bar(dsp);
  return 1;
}

int ted_d_map_scrl_page_down(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 0;
  const std::int32_t last_whole = d->log_win_ref.line + d->log_win_size.line - 1;
  if (last_whole >= ted_d_lines(*d)) return 0;
  const std::int32_t top = d->log_win_ref.line;
  d->log_win_ref.line = last_whole;
  scroll_kept_rows(*d, top - last_whole);
  ted_d_draw_paint(dsp, TED_PAINT_PAGE_DOWN);
  ted_d_map_set_vscroll_bar(dsp);
  return 1;
}

void ted_d_map_scrl_page_left(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || d->log_win_ref.col <= 1) return;
  const std::int32_t left = d->log_win_ref.col, cols = d->log_win_size.col;
  // Unlike the page steps by line, no column is shared: from column 100 with 80 columns the view
  // goes to column 20.
  d->log_win_ref.col = cols < left ? left - cols : 1;
  ted_d_draw_paint(dsp, TED_PAINT_PAGE_LEFT);
  ted_d_map_set_hscroll_bar(dsp);
}

void ted_d_map_scrl_page_right(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  const std::int32_t left = d->log_win_ref.col, cols = d->log_win_size.col, max_col = ted_d_max_col(*d);
  if (left + cols - 1 >= max_col) return;
  // The last step is cut short so the view ends at max_col. With 80 columns and max_col 200, the
  // left column goes 1, 81, then 121 instead of 161.
  d->log_win_ref.col = std::min(max_col - cols + 1, left + cols);
  ted_d_draw_paint(dsp, TED_PAINT_PAGE_RIGHT);
  ted_d_map_set_hscroll_bar(dsp);
}

void ted_d_map_scrl_up(ted_dsp_id dsp, std::int32_t n) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || n < 1) return;
  const std::int32_t old_top = d->log_win_ref.line;
  d->log_win_ref.line = n < old_top ? old_top - n : 1;
  const std::int32_t moved = old_top - d->log_win_ref.line;
  if (n <= 2) {
    if (moved != 0) {
      const RECT area = text_area(*d);
      ScrollWindow(d->hwnd, 0, moved * d->char_height, &area, &area);
    }
    ted_d_draw_paint(dsp, TED_PAINT_SCROLL_UP);
  } else {
    ted_d_draw_paint(dsp, TED_PAINT_ALL);
  }
  ted_d_map_set_vscroll_bar(dsp);
}

void ted_d_map_scrl_down(ted_dsp_id dsp, std::int32_t n) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || n < 1) return;
  const std::int32_t old_top = d->log_win_ref.line;
  // The top may go as far as the last line, leaving blank rows under it. The outer maximum keeps
  // the top at 1 when the line count is below 1.
  d->log_win_ref.line = std::max<std::int32_t>(1, std::min(old_top + n, ted_d_lines(*d)));
  const std::int32_t moved = d->log_win_ref.line - old_top;
  if (n <= 2) {
    if (moved != 0) {
      const RECT area = text_area(*d);
      ScrollWindow(d->hwnd, 0, -moved * d->char_height, &area, &area);
    }
    ted_d_draw_paint(dsp, TED_PAINT_SCROLL_DOWN);
  } else {
    ted_d_draw_paint(dsp, TED_PAINT_ALL);
  }
  ted_d_map_set_vscroll_bar(dsp);
}

void ted_d_map_scrl_left(ted_dsp_id dsp, std::int32_t n) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || n < 1) return;
  const std::int32_t old_left = d->log_win_ref.col;
  d->log_win_ref.col = n < old_left ? old_left - n : 1;
  const std::int32_t moved = old_left - d->log_win_ref.col;
  // Sideways, pixels are reused as long as n is less than the window's width, since some columns
  // then stay in view.
  if (n < d->log_win_size.col) {
    if (moved != 0) {
      const RECT area = text_area(*d);
      ScrollWindow(d->hwnd, moved * d->char_width, 0, &area, &area);
    }
    ted_d_draw_paint(dsp, TED_PAINT_SCROLL_LEFT);
  } else {
    ted_d_draw_paint(dsp, TED_PAINT_ALL);
  }
  ted_d_map_set_hscroll_bar(dsp);
}

void ted_d_map_scrl_right(ted_dsp_id dsp, std::int32_t n) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr || n < 1) return;
  const std::int32_t old_left = d->log_win_ref.col;
  // When max_col is smaller than the window, the inner limit falls below 1; the maximum brings it
  // back to column 1.
  d->log_win_ref.col =
      std::max<std::int32_t>(1, std::min(ted_d_max_col(*d) - d->log_win_size.col + 1, old_left + n));
  const std::int32_t moved = d->log_win_ref.col - old_left;
  if (n < d->log_win_size.col) {
    if (moved != 0) {
      const RECT area = text_area(*d);
      ScrollWindow(d->hwnd, -moved * d->char_width, 0, &area, &area);
    }
    ted_d_draw_paint(dsp, TED_PAINT_SCROLL_RIGHT);
  } else {
    ted_d_draw_paint(dsp, TED_PAINT_ALL);
  }
  ted_d_map_set_hscroll_bar(dsp);
}

void ted_d_map_do_center(ted_dsp_id dsp, ted_point point, int logical) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  const std::int32_t col = screen_col(dsp, point, logical);
  const std::int32_t half_cols = d->log_win_size.col / 2, half_lines = d->log_win_size.line / 2;
  // With 80 columns, column 100 gives a left column of 60. Only the low end is limited, so
  // centring near the end of the file can show blank rows below it.
  d->log_win_ref.col = half_cols < col ? col - half_cols : 1;
  d->log_win_ref.line = half_lines < point.line ? point.line - half_lines : 1;
  ted_d_draw_paint(dsp, TED_PAINT_ALL);
  ted_d_map_set_hscroll_bar(dsp);
  ted_d_map_set_vscroll_bar(dsp);
}

// Scrolls each axis only if the point is outside the view, and returns 1 if a scroll was called
// for. log_win_ref is read again after each step because the scrolls change it.
int ted_d_map_do_scroll(ted_dsp_id dsp, ted_point point, int logical) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 0;
  int scrolled = 0;
  const std::int32_t col = screen_col(dsp, point, logical);
  const std::int32_t max_col = ted_d_max_col(*d);
  if (col < d->log_win_ref.col && d->log_win_ref.col > 1) {
    ted_d_map_scrl_left(dsp, std::max<std::int32_t>(d->log_win_ref.col - col, 1));
    scrolled = 1;
  }
  // The last whole column already counts as outside: with left column 1 and 80 columns, column 80
  // scrolls by 1 and column 90 by 10.
  if (col > d->log_win_ref.col + d->log_win_size.col - 2 &&
      d->log_win_ref.col + d->log_win_size.col < max_col) {
    ted_d_map_scrl_right(dsp,
                         std::max<std::int32_t>(col - (d->log_win_ref.col + d->log_win_size.col - 1), 1));
    scrolled = 1;
  }
  const int select_mode = ted_b_get_select_mode(d->db_id);
  if (point.line < d->log_win_ref.line && d->log_win_ref.line > 1) {
    const std::int32_t n = std::max<std::int32_t>(d->log_win_ref.line - point.line, 1);
    // The anchor is updated before the scroll, because the scroll itself paints.
    if (select_mode == 0 || select_mode == 2) ted_b_sel_word_update_anchor(d->db_id, point);
    ted_d_map_scrl_up(dsp, n);
    scrolled = 1;
  }
  const std::int32_t lines = ted_d_lines(*d);
  const std::int32_t last_whole = d->log_win_ref.line + d->log_win_size.line - 1;
  // With 100 lines and 20 rows, top 81 still passes (101 < 102) and top 82 does not, so scrolling
  // ends once one blank row shows below the last line.
  if (point.line > last_whole && d->log_win_ref.line + d->log_win_size.line < lines + 2) {
    std::int32_t n = point.line - last_whole;
    const int insert_mode = ted_b_get_insert_mode(d->db_id);
    if (insert_mode == 1 || insert_mode == 2 || point.line == lines) n += 1;
    n = std::max<std::int32_t>(n, 1);
    if (select_mode == 0 || select_mode == 2) ted_b_sel_word_update_anchor(d->db_id, point);
    ted_d_map_scrl_down(dsp, n);
    scrolled = 1;
  }
  return scrolled;
}

void ted_d_map_hor_slider_moved(ted_dsp_id dsp, std::int32_t position) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  // Moving right, do_scroll brings its target to the right edge, so the target is the last column
  // of the wanted view. From column 1 with 80 columns, position 11 gives target 90, a scroll of
  // 10, and left column 11.
  const std::int32_t target = position > d->log_win_ref.col ? position + d->log_win_size.col - 1 : position;
  ted_d_map_do_scroll(dsp, ted_point{target, d->log_win_ref.line}, 0);
}

void ted_d_map_ver_slider_moved(ted_dsp_id dsp, std::int32_t position) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  // The thumb position is in scaled units and is multiplied back to a line number. Moving down,
  // the bottom row of the wanted view is the target, for the same reason as in the horizontal
  // case.
  std::int32_t line = position * ted_d_map_get_vscroll_scale_factor();
  if (line > d->log_win_ref.line) line += d->log_win_size.line - 1;
  ted_d_map_do_scroll(dsp, ted_point{d->log_win_ref.col, line}, 0);
}
