// Mouse selections of a text window: text and column selections started,
// extended and ended, whole words after a double click, whole lines from
// the selection margin, and the auto-scroll steps while the pointer is held
// outside the text area.

#include <cstring>

#include "tedw/win/tedc_internal.h"

#define TED_UNIT "tedcsel"

namespace {

// A line the document has no text for counts as empty, so callers that add 1 to the length get
// column 1 for it.
std::int32_t length_of(ted_doc_id db, std::int32_t line) {
  const char* t = ted_b_get_line(db, static_cast<std::uint32_t>(line));
  return t != nullptr ? static_cast<std::int32_t>(std::strlen(t)) : 0;
}

// Select mode 0 repaints by whole words and mode 2 by whole lines; every other mode repaints the
// plain selection.
void paint_by_mode(const ted_window_record& r) {
  const int mode = ted_b_get_select_mode(r.db_id);
  ted_d_draw_paint(r.dsp_id, mode == 0   ? TED_PAINT_WORD_MOVED
                             : mode == 2 ? TED_PAINT_LINE_MOVED
                                         : TED_PAINT_SEL_MOVED);
}

// The cell clamped to its line: line 1 .. last, column 1 .. length + 1.
void snap_eol(ted_doc_id db, ted_point* cell) {
  const std::int32_t lines = ted_b_get_max_lines(db);
  if (cell->line < 1) cell->line = 1;
  if (cell->line > lines) cell->line = lines;
  if (cell->col < 1) cell->col = 1;
  const std::int32_t end = length_of(db, cell->line) + 1;
  if (cell->col > end) cell->col = end;
}

// Common start of text (column 0) and column selections. The window that takes the capture may
// differ from the one whose focus is tested: a drag in the margin captures the margin window,
// while the cursor belongs to the editor.
void start(HWND window, ted_window_record& r, ted_point cell, HWND capture, int column) {
  if (column != 0)
    snap_eol(r.db_id, &cell);
  else
    ted_b_sel_snap_cell(r.db_id, &cell);
  ted_b_set_anchor_point(r.db_id, &cell);
  ted_w_wgt_pos_paint(r.gadgets);
  // Kept for the paint further down: in word or line mode a non-zero result means there is already
  // something selected to draw.
  const int selected = ted_o_selection_start(r.db_id);
  if (GetFocus() == window) ted_d_text_destroy_cursor(r.dsp_id);
  // The insert mode tells the display how to draw the selection: it is set
  // before the selection of a word or line is painted.
  ted_b_set_insert_mode(r.db_id, column != 0 ? 2 : 1);
  const int mode = ted_b_get_select_mode(r.db_id);
  // In the plain select mode nothing is drawn yet, because anchor and free point only part with
  // the first move.
  if ((mode == 0 || mode == 2) && (selected != 0 || column != 0))
    ted_d_draw_paint(r.dsp_id, TED_PAINT_SEL_MOVED);
  // With the capture held, mouse messages keep coming when the pointer leaves the window, which
  // dragging and auto-scroll rely on. finish and ted_c_sel_area_end give it back.
  SetCapture(capture);
}

// Extends the selection to the pointer. The direction of the movement is worked out first, because
// both the mapping from pixels to a cell and the update code depend on it.
void cont(ted_window_record& r, POINT p, int column) {
  const int back = ted_c_sel_direction(r, p);
  ted_point cell{};
  ted_d_map_sel_phy_to_log(r.dsp_id, p, &cell, back, column);
  const int code = column != 0 ? (back != 0 ? TED_MOUSE_BLOCK_BACK : TED_MOUSE_BLOCK)
                               : (back != 0 ? TED_MOUSE_TEXT_BACK : TED_MOUSE_TEXT);
  // Any result but 1 leaves the insert mode and the screen alone, so a move that changes nothing
  // costs no repaint.
  if (ted_o_update_point(r.db_id, code, &cell) == 1) {
    ted_b_set_insert_mode(r.db_id, column != 0 ? 2 : 1);
    // A column selection is always painted as an area; only text selections are painted by word or
    // line.
    if (column != 0)
      ted_d_draw_paint(r.dsp_id, TED_PAINT_AREA_MOVED);
    else
      paint_by_mode(r);
  }
}

void finish(HWND window, ted_window_record& r, int release) {
  ted_d_map_stop_scroll(r.dsp_id);
  ted_o_selection_end(r.db_id);
  // Released only when the caller asks for it and a window of this thread holds the capture.
  if (release != 0 && GetCapture() != nullptr) ReleaseCapture();
  // The selection belongs to the document: the other windows on it draw it
  // too, and are repainted now that it is made.
  if (ted_d_draw_db_has_other_active_displays(r.dsp_id)) ted_d_draw_paint(r.dsp_id, TED_PAINT_SHARED);
  ted_w_wgt_pos_paint(r.gadgets);
  ted_c_proc_update_toolbar(window);
}

// One line or column of auto-scroll, as far as the view may go.
void auto_scroll(const ted_window_record& r, int direction) {
  // Takes just the four plain directions. Diagonal codes fall to the default and do nothing, so
  // timer_step splits them into two calls.
  ted_point ref{}, size{};
  ted_d_map_get_log_win_ref(r.dsp_id, &ref);
  ted_d_map_get_log_win_size(r.dsp_id, &size);
  switch (direction) {
    case TED_SCROLL_UP:
      if (ref.line > 1) ted_d_map_scrl_up(r.dsp_id, 1);
      break;
    case TED_SCROLL_DOWN:
      // The view may run one line further than the text strictly needs: with 100 lines and a
      // height of 20 it scrolls while the top line is 81 or less, and so stops at 82.
      if (ref.line + size.line < ted_b_get_max_lines(r.db_id) + 2) ted_d_map_scrl_down(r.dsp_id, 1);
      break;
    case TED_SCROLL_LEFT:
      if (ref.col > 1) ted_d_map_scrl_left(r.dsp_id, 1);
      break;
    case TED_SCROLL_RIGHT:
      // With a widest column of 120 and a width of 80, the view scrolls while its left column is
      // below 40 and stops there.
      if (ref.col + size.col < ted_b_get_max_col(r.db_id)) ted_d_map_scrl_right(r.dsp_id, 1);
      break;
    default:
      break;
  }
}

// One auto-scroll step: the free point moved by the display's scroll code.
void timer_step(HWND window, ted_window_record& r, int column) {
  ted_point f{};
  ted_b_get_free_point(r.db_id, &f);
  // The point before the step is stored as the previous one here, before the new free point
  // overwrites it at the end.
  ted_b_set_prev_free_point(r.db_id, &f);
  // The insert mode must match the kind of selection being stepped, 2 for columns and 1 for text.
  // On a mismatch the error is reported and the free point stays where it is.
  if (ted_b_get_insert_mode(r.db_id) != (column != 0 ? 2 : 1)) {
    ted_u_err_must(0, TED_MUST_GENERAL, TED_UNIT, __LINE__);
    return;
  }
  const int code = ted_d_map_get_scroll(r.dsp_id);
  ted_point p = f;
  // Leftward steps stop at column 1, also in the diagonal cases.
  auto step_left = [&p] { p.col = p.col > 1 ? p.col - 1 : 1; };
  switch (code) {
    case TED_SCROLL_UP:
      p.line -= 1;
      break;
    case TED_SCROLL_DOWN:
      p.line += 2;
      break;
    case TED_SCROLL_LEFT:
      step_left();
      break;
    case TED_SCROLL_RIGHT:
      p.col += 1;
      break;
    case TED_SCROLL_UP_RIGHT:
      p.line -= 1, p.col += 1;
      break;
    case TED_SCROLL_DOWN_RIGHT:
      p.line += 2, p.col += 1;
      break;
    case TED_SCROLL_UP_LEFT:
      p.line -= 1, step_left();
      break;
    case TED_SCROLL_DOWN_LEFT:
      p.line += 2, step_left();
      break;
    case TED_SCROLL_LINES_UP:
    case TED_SCROLL_LINES_DOWN:
      // The whole-line codes make sense only for text. In a column selection the error is reported
      // and the point keeps its place.
      if (column != 0) {
        ted_u_err_must(0, TED_MUST_GENERAL, TED_UNIT, __LINE__);
        break;
      }
      if (code == TED_SCROLL_LINES_UP) {
        p = {1, p.line - 1};
      } else {
        if (p.line + 1 <= ted_b_get_max_lines(r.db_id)) p.col = length_of(r.db_id, p.line + 1) + 1;
        p.line += 2;
      }
      break;
    default:
      break;
  }
  if (column != 0) {
    // A column selection may reach past the end of a short line, so only the line is taken from
    // the snapping. With column 30 on a line of 12 characters snap_eol gives 13, and 30 is put
    // back.
    const std::int32_t keep = p.col;
    snap_eol(r.db_id, &p);
    p.col = keep;
  } else {
    ted_b_sel_snap_cell(r.db_id, &p);
  }
  ted_b_set_free_point(r.db_id, &p);
  // Without a scroll code the free point is still snapped and stored, but there is no movement to
  // paint.
  if (code != TED_SCROLL_NONE)
    ted_d_draw_paint(r.dsp_id, column != 0 ? TED_PAINT_AREA_MOVED : TED_PAINT_SEL_MOVED);
  // The view follows one line or column a tick.
  const bool up = code == TED_SCROLL_UP || code == TED_SCROLL_LINES_UP || code == TED_SCROLL_UP_RIGHT ||
                  code == TED_SCROLL_UP_LEFT;
  // A diagonal code sets two of these four flags, one vertical and one horizontal, and so scrolls
  // the view once each way.
  const bool down = code == TED_SCROLL_DOWN || code == TED_SCROLL_LINES_DOWN ||
                    code == TED_SCROLL_DOWN_RIGHT || code == TED_SCROLL_DOWN_LEFT;
  const bool right = code == TED_SCROLL_RIGHT || code == TED_SCROLL_UP_RIGHT || code == TED_SCROLL_DOWN_RIGHT;
  const bool left = code == TED_SCROLL_LEFT || code == TED_SCROLL_UP_LEFT || code == TED_SCROLL_DOWN_LEFT;
  if (right) auto_scroll(r, TED_SCROLL_RIGHT);
  if (left) auto_scroll(r, TED_SCROLL_LEFT);
  if (up) auto_scroll(r, TED_SCROLL_UP);
  if (down) auto_scroll(r, TED_SCROLL_DOWN);
  (void)window;
  ted_w_wgt_pos_paint(r.gadgets);
}

// The selection margin: whole lines from the line at y.
void margin_down(HWND editor, int y) {
  ted_window_record* r = ted_c_rec(editor);
  // States above 2, among them the margin drag's own 4, refuse a new margin selection.
  if (r == nullptr || r->state > 2) return;
  ted_c_text_end_typing(*r);
  ted_c_text_remove_selection(editor);
  // Set before start and the later cont calls, which read the mode to decide whether whole lines
  // are painted.
  ted_b_set_select_mode(r->db_id, 2);
  RECT area{};
  ted_d_map_get_client_rect(r->dsp_id, &area);
  // Only y comes from the margin. The x is the left edge of the text area, so the point always
  // maps to a cell of the text.
  ted_d_map_set_pointer(r->dsp_id, MAKELPARAM(area.left, y), 1);
  ted_point cell{};
  ted_d_map_phy_to_log(r->dsp_id, POINT{area.left, y}, &cell);
  cell.col = 1;
  // State 4 marks a margin drag: margin_move, margin_up and margin_timer do nothing in any other
  // state.
  r->state = 4;
  // The margin window gets the capture where there is one; otherwise the editor itself takes it.
  HWND margin = r->gadgets.margin != nullptr ? r->gadgets.margin : editor;
  start(editor, *r, cell, margin, 0);
}

void margin_move(HWND editor, int y) {
  ted_window_record* r = ted_c_rec(editor);
  if (r == nullptr || r->state != 4) return;
  RECT area{};
  ted_d_map_get_client_rect(r->dsp_id, &area);
  ted_d_map_set_pointer(r->dsp_id, MAKELPARAM(area.left, y), 1);
  cont(*r, POINT{area.left, y}, 0);
}

// Turns the line drag into an ordinary text selection: the end points are computed, stored, and
// then handed to ted_c_sel_text_end, which reads them back from the document.
void margin_up(HWND editor) {
  ted_window_record* r = ted_c_rec(editor);
  if (r == nullptr || r->state != 4) return;
  ted_b_set_select_mode(r->db_id, 1);
  ted_point a{}, f{};
  ted_b_get_anchor_point(r->db_id, &a);
  ted_b_get_free_point(r->db_id, &f);
  ted_b_calculate_endpoint(r->db_id, &a, &f);
  if (a.col > length_of(r->db_id, a.line) + 1 && a.line < ted_b_get_max_lines(r->db_id)) a = {1, a.line + 1};
  ted_b_set_anchor_point(r->db_id, &a);
  ted_b_set_free_point(r->db_id, &f);
  ted_c_sel_text_end(editor, 1);
  r->state = 0;
  // The drag drew whole lines by the line select mode; the selection now
  // stands as text between the new end points (one that began past the
  // last line covers only that line's text), so it is drawn afresh.
  ted_c_view_after_edit(editor, TED_PAINT_ALL);
}

void margin_timer(HWND editor) {
  ted_window_record* r = ted_c_rec(editor);
  if (r != nullptr && r->state == 4) timer_step(editor, *r, 0);
}

}  // namespace

// Returns 1 for a backward movement: higher up, or at the same height and further left. Against a
// last pointer of x 50, y 20, the point 60, 19 is backward; an unmoved pointer counts as forward.
int ted_c_sel_direction(const ted_window_record& r, POINT p) {
  POINT last{};
  ted_d_map_get_view_pointer(r.dsp_id, &last);
  return p.y < last.y || (p.y == last.y && p.x < last.x) ? 1 : 0;
}

void ted_c_sel_text_start(HWND window, ted_point cell, HWND capture) {
  if (ted_window_record* r = ted_c_rec(window)) start(window, *r, cell, capture, 0);
}
void ted_c_sel_area_start(HWND window, ted_point cell, HWND capture) {
  if (ted_window_record* r = ted_c_rec(window)) start(window, *r, cell, capture, 1);
}
void ted_c_sel_text_cont(HWND window, POINT p) {
  if (ted_window_record* r = ted_c_rec(window)) cont(*r, p, 0);
}
void ted_c_sel_area_cont(HWND window, POINT p) {
  if (ted_window_record* r = ted_c_rec(window)) cont(*r, p, 1);
}

// Settles what the drag produced: an empty selection goes back to a plain caret, one on a single
// line is checked for real text, and one over several lines gets its free point tidied. finish
// runs in all of these cases, so scrolling and capture end even when nothing was selected.
void ted_c_sel_text_end(HWND window, int release) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  ted_point a{}, f{};
  ted_b_get_anchor_point(r->db_id, &a);
  ted_b_get_free_point(r->db_id, &f);
  if (f.line == 0) f = a;
  if (a.line == f.line) {
    if (a == f) {
      ted_b_set_insert_mode(r->db_id, 0);
      ted_b_reset_free_point(r->db_id);
      // start destroyed the cursor under the same focus test, so it has to be created anew before
      // it can be shown.
      if (GetFocus() == window) {
        ted_d_text_create_cursor(r->dsp_id);
        ted_d_text_display_cursor(r->dsp_id);
      }
    } else if (a.col < f.col && a.col == length_of(r->db_id, a.line) + 1) {
      // Nothing but the line break is selected.
      ted_c_text_remove_selection(window);
      if (GetFocus() == window) {
        ted_d_text_create_cursor(r->dsp_id);
        ted_d_text_display_cursor(r->dsp_id);
      }
    }
  } else {
    if (f.line < a.line && f.col > length_of(r->db_id, f.line) + 1) {
      f = {1, f.line + 1};
      ted_b_set_free_point(r->db_id, &f);
    }
    ted_b_set_insert_mode(r->db_id, 1);
  }
  finish(window, *r, release);
}

void ted_c_sel_area_end(HWND window, int release) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  ted_point a{}, f{};
  ted_b_get_anchor_point(r->db_id, &a);
  ted_b_get_free_point(r->db_id, &f);
  // A column selection without extent, or one never extended, ends as a plain caret. Otherwise the
  // points stay as they are, because line ends do not bound a column block.
  if (a == f || f.line == 0) {
    ted_b_set_insert_mode(r->db_id, 0);
    ted_b_reset_free_point(r->db_id);
    if (GetFocus() == window) {
      ted_d_text_create_cursor(r->dsp_id);
      ted_d_text_display_cursor(r->dsp_id);
    }
  } else {
    ted_b_set_insert_mode(r->db_id, 2);
  }
  ted_d_map_stop_scroll(r->dsp_id);
  if (release != 0 && GetCapture() != nullptr) ReleaseCapture();
  ted_d_draw_paint(r->dsp_id, TED_PAINT_ALL);
  ted_w_wgt_pos_paint(r->gadgets);
  ted_c_proc_update_toolbar(window);
}

void ted_c_sel_text_timer(HWND window) {
  if (ted_window_record* r = ted_c_rec(window)) timer_step(window, *r, 0);
}
void ted_c_sel_area_timer(HWND window) {
  if (ted_window_record* r = ted_c_rec(window)) timer_step(window, *r, 1);
}

int ted_c_sel_point_is_in_selection(HWND window, POINT p) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  ted_point cell{};
  ted_d_map_phy_to_log(r->dsp_id, p, &cell);
  ted_point a{}, f{};
  ted_b_get_anchor_point(r->db_id, &a);
  ted_b_get_free_point(r->db_id, &f);
  const std::int32_t top = a.line < f.line ? a.line : f.line, bottom = a.line < f.line ? f.line : a.line;
  const std::int32_t left = a.col < f.col ? a.col : f.col, right = a.col < f.col ? f.col : a.col;
  const std::int32_t top_col = a.line == top ? a.col : f.col, bottom_col = f.line == bottom ? f.col : a.col;
  switch (ted_b_get_insert_mode(r->db_id)) {
    case 0:
      // Insert mode 0 means no selection, whatever the two points still hold.
      return 0;
    case 1:
      if (cell.line > top && cell.line < bottom) return 1;
      // On a single line top_col and bottom_col need not be in order, so left and right are used.
      // The right end is inclusive, so the cell just behind the last selected character counts as
      // inside.
      if (top == bottom) return cell.line == top && cell.col >= left && cell.col <= right ? 1 : 0;
      if (cell.line == top) return cell.col >= top_col ? 1 : 0;
      if (cell.line == bottom) return cell.col <= bottom_col ? 1 : 0;
      return 0;
    case 2:
      return cell.line >= top && cell.line <= bottom && cell.col >= left && cell.col <= right ? 1 : 0;
    default:
      ted_u_err_must(0, TED_MUST_GENERAL, TED_UNIT, __LINE__);
      return 0;
  }
}

// The margin functions are local to this unit, so the margin reaches them through these pointers
// alone.
void ted_c_sel_set_margin_hooks(ted_wgt_hooks* hooks) {
  hooks->margin_down = margin_down;
  hooks->margin_move = margin_move;
  hooks->margin_up = margin_up;
  hooks->margin_timer = margin_timer;
}
