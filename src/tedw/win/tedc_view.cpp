// Moving the caret and the view of a text window: single moves, page
// moves that scroll the view a page, single-step scrolls, the scroll bars,
// Go To and centring the view on a cell.

#include "tedw/win/tedc_internal.h"

namespace {

// The caret is shown only in the window with the focus, and only while insert mode is 0, that is,
// without a selection.
void show_caret(HWND window, const ted_window_record& r) {
  if (GetFocus() == window && ted_b_get_insert_mode(r.db_id) == 0) ted_d_text_display_cursor(r.dsp_id);
}

// Makes a screen cell visible by the smallest scroll, then shows the caret.
void scroll_to_screen_cell(HWND window, const ted_window_record& r, ted_point cell) {
  ted_d_map_do_scroll(r.dsp_id, cell, 0);
  ted_d_map_set_vscroll_bar(r.dsp_id);
  ted_d_map_set_hscroll_bar(r.dsp_id);
  show_caret(window, r);
}

}  // namespace

// Moves the caret by the given code and lets the view follow. The result is 1 only if the caret
// really moved, even when the view was scrolled without that.
int ted_c_view_move(HWND window, int code) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  std::int32_t arg[2] = {ted_d_map_get_tab_space(r->dsp_id), 0};
  const int moved = ted_o_update_point(r->db_id, code, arg);
  // These two codes bring the caret back into view even if it did not move, for instance when it
  // already stood at the line's beginning while the view was elsewhere.
  const bool always_scroll = code == TED_ANCHOR_LINE_DOWN || code == TED_ANCHOR_LINE_BEGIN;
  if (moved != 1 && !always_scroll) return 0;
  if (moved == 1 || code == TED_ANCHOR_LINE_BEGIN) ted_w_wgt_pos_paint(r->gadgets);
  ted_point caret{};
  ted_b_get_anchor_point(r->db_id, &caret);
  // The scroll bars are set again only if the view has changed.
  if (ted_d_map_do_scroll(r->dsp_id, caret, 1) != 0) {
    ted_d_map_set_vscroll_bar(r->dsp_id);
    ted_d_map_set_hscroll_bar(r->dsp_id);
  }
  show_caret(window, *r);
  return moved == 1 ? 1 : 0;
}

// Puts a caret that has been scrolled out of sight at the top left of the view, so that the next
// move starts from what the user sees.
void ted_c_view_check_visible_anchor(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  ted_point caret{}, ref{}, size{};
  ted_b_get_anchor_point(r->db_id, &caret);
  ted_d_map_get_log_win_ref(r->dsp_id, &ref);
  ted_d_map_get_log_win_size(r->dsp_id, &size);
  // The view is measured in screen columns, so the caret's column in the text is converted before
  // the comparison.
  const std::int32_t col = ted_d_map_calc_screen_col(r->dsp_id, caret.col, caret.line);
  if (caret.line < ref.line || col < ref.col || caret.line > ref.line + size.line ||
      col > ref.col + size.col) {
    ted_point top{ref.col, ref.line};
    ted_b_set_anchor_point(r->db_id, &top);
  }
}

void ted_c_view_page(HWND window, int code) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  ted_point size{};
  ted_d_map_get_log_win_size(r->dsp_id, &size);
  if (code == TED_ANCHOR_PAGE_UP || code == TED_ANCHOR_PAGE_DOWN) {
    // A page is one line less than the height: with 20 lines visible the caret moves 19.
    std::int32_t arg[2] = {ted_d_map_get_tab_space(r->dsp_id), size.line - 1};
    // Done before the move, so that a page is counted from a caret inside the view.
    ted_c_view_check_visible_anchor(window);
    if (ted_o_update_point(r->db_id, code, arg) != 1) return;
    const int scrolled =
        code == TED_ANCHOR_PAGE_UP ? ted_d_map_scrl_page_up(r->dsp_id) : ted_d_map_scrl_page_down(r->dsp_id);
    // At the top of the text there is nothing left to scroll, so a page up takes the caret to the
    // first cell instead.
    if (code == TED_ANCHOR_PAGE_UP && scrolled == 0) {
      ted_point ref{};
      ted_d_map_get_log_win_ref(r->dsp_id, &ref);
      if (ref.line <= 1) {
        const ted_point first{1, 1};
        ted_b_set_anchor_point(r->db_id, &first);
      }
    }
    ted_w_wgt_pos_paint(r->gadgets);
    show_caret(window, *r);
    return;
  }
  // For sideways pages the first value is the width of the view, where the vertical ones pass the
  // tab spacing.
  std::int32_t arg[2] = {size.col, size.line};
  if (ted_o_update_point(r->db_id, code, arg) != 1) return;
  ted_w_wgt_pos_paint(r->gadgets);
  if (code == TED_ANCHOR_PAGE_LEFT)
    ted_d_map_scrl_page_left(r->dsp_id);
  else
    ted_d_map_scrl_page_right(r->dsp_id);
  show_caret(window, *r);
}

void ted_c_view_scroll_line(HWND window, int direction) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  ted_point ref{}, size{};
  ted_d_map_get_log_win_ref(r->dsp_id, &ref);
  ted_d_map_get_log_win_size(r->dsp_id, &size);
  ted_point target = ref;
  switch (direction) {
    case TED_SCROLL_RIGHT:
      target.col = ref.col + size.col;
      break;
    case TED_SCROLL_LEFT:
      target.col = ref.col > 1 ? ref.col - 1 : 1;
      break;
    case TED_SCROLL_DOWN:
      target.line = ref.line + size.line;
      break;
    case TED_SCROLL_UP:
      target.line = ref.line > 1 ? ref.line - 1 : 1;
      break;
    default:
      return;
  }
  scroll_to_screen_cell(window, *r, target);
}

void ted_c_view_scroll_bar(HWND window, WPARAM wparam, int vertical) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  const int code = LOWORD(wparam);
  switch (code) {
    case 0:
      ted_c_view_scroll_line(window, vertical != 0 ? TED_SCROLL_UP : TED_SCROLL_LEFT);
      return;
    case 1:
      ted_c_view_scroll_line(window, vertical != 0 ? TED_SCROLL_DOWN : TED_SCROLL_RIGHT);
      return;
    case 2:
      if (vertical != 0)
        ted_d_map_scrl_page_up(r->dsp_id);
      else
        ted_d_map_scrl_page_left(r->dsp_id);
      break;
    case 3:
      if (vertical != 0)
        ted_d_map_scrl_page_down(r->dsp_id);
      else
        ted_d_map_scrl_page_right(r->dsp_id);
      break;
    case 4:
    case 5: {
      // The position is a signed 16-bit value: a high word of 0xFFFF arrives as -1.
      const std::int32_t position = static_cast<std::int16_t>(HIWORD(wparam));
      if (vertical != 0)
        ted_d_map_ver_slider_moved(r->dsp_id, position);
      else
        ted_d_map_hor_slider_moved(r->dsp_id, position);
      break;
    }
    default:
      // Other codes, such as the one that ends a scroll, move nothing and leave the caret alone.
      return;
  }
  show_caret(window, *r);
}

void ted_c_view_position_view(HWND window, ted_point cell) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  ted_c_text_remove_selection(window);
  // The snapped cell is used from here on, so caret and centred view agree even if the caller
  // named a cell outside the text.
  ted_b_sel_snap_cell(r->db_id, &cell);
  ted_b_set_anchor_point(r->db_id, &cell);
  ted_w_wgt_pos_paint(r->gadgets);
  ted_d_map_do_center(r->dsp_id, cell, 1);
  ted_d_map_set_vscroll_bar(r->dsp_id);
  ted_d_map_set_hscroll_bar(r->dsp_id);
  show_caret(window, *r);
}

void ted_c_view_goto(HWND window, int focus_line) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  ted_point caret{};
  ted_b_get_anchor_point(r->db_id, &caret);
  // The dialog shows and takes screen columns. With tab stops every 8 columns, the character after
  // a leading tab is column 2 in the text but 9 on the screen.
  ted_point cell{ted_d_map_calc_screen_col(r->dsp_id, caret.col, caret.line), caret.line};
  if (ted_w_dlg_get_view_goto(window, &cell, focus_line) != 1) return;
  std::int32_t line = cell.line;
  // Converting back needs the text of the target line. For a line outside the document the column
  // is passed on as entered, and the check below deals with both values.
  std::int32_t col = line >= 1 && line <= ted_b_get_max_lines(r->db_id)
                         ? ted_d_map_calc_log_col(r->dsp_id, cell.col, line, 0, 0)
                         : cell.col;
  ted_b_check_valid_value(r->db_id, caret.line, &line, &col);
  ted_c_view_position_view(window, ted_point{col, line});
}
