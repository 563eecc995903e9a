// Drag and drop of the selected text: a press inside a text or column
// selection starts a drag at once; while the button is held the caret marks
// the drop cell (the selection itself stays), Ctrl held at the end copies,
// otherwise the text moves; a release back inside the selection cancels and
// leaves the caret there.

#include <algorithm>

#include "tedw/win/tedc_more.h"

// Carries one drag from button press to release through handlers that share the window's record,
// where drag_move holds the outcome so far: 1 moves, 0 copies. The start, move and end handlers
// turn the pointer's pixels into a document cell. During the drag caret_at shows that cell while
// the document's own anchor and free point stay as they were, because the drop and the test for a
// cancel both need the selection intact. The timer handler scrolls and then runs the move handler
// again with the current mouse position.
#define TED_UNIT "tedcsel"

namespace {

// SetCursor with a null handle would take the pointer off the screen, so a cursor missing from the
// resources is replaced by the system arrow.
HCURSOR drag_cursor(int move) {
  HCURSOR c =
      LoadCursor(ted_current_instance, move != 0 ? "ted_drag_drop_move_cursor" : "ted_drag_drop_copy_cursor");
  return c != nullptr ? c : LoadCursor(nullptr, IDC_ARROW);
}

// The halves are signed: with the mouse captured, the pointer can be left of or above the client
// area, and 0xFFFB must read as -5, not 65531.
POINT pixels_of(LPARAM lparam) {
  return POINT{static_cast<std::int16_t>(LOWORD(lparam)), static_cast<std::int16_t>(HIWORD(lparam))};
}

// Draws the caret at a cell without moving the anchor for longer than that.
void caret_at(const ted_window_record& r, ted_point cell, bool create) {
  // The caret calls below take no cell, so it reaches them through the document's anchor. The
  // anchor is also one end of the selection and must be back in place before this returns.
  ted_point saved{};
  ted_b_get_anchor_point(r.db_id, &saved);
  ted_b_set_anchor_point(r.db_id, &cell);
  if (create)
    ted_d_text_create_cursor(r.dsp_id);
  else
    ted_d_text_display_cursor(r.dsp_id);
  ted_w_wgt_pos_paint(r.gadgets);
  ted_b_set_anchor_point(r.db_id, &saved);
}

}  // namespace

int ted_c_sel_cell_is_in_selection(HWND window, ted_point cell) {
  const ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  const int mode = ted_b_get_insert_mode(r->db_id);
  ted_point a{}, f{};
  ted_b_get_anchor_point(r->db_id, &a);
  ted_b_get_free_point(r->db_id, &f);
  if (mode == 1) {
    ted_b_calculate_endpoint(r->db_id, &a, &f);
    const auto key = [](ted_point p) { return (static_cast<std::int64_t>(p.line) << 32) + p.col; };
    return key(cell) >= key(a) && key(cell) <= key(f) ? 1 : 0;
  }
  if (mode == 2) {
    if (cell.line < std::min(a.line, f.line) || cell.line > std::max(a.line, f.line)) return 0;
    // A column selection is a rectangle on the screen. Tabs let the same text column fall at
    // different screen columns on different lines, so each point is converted with its own line
    // before comparing.
    const std::int32_t sa = ted_d_map_calc_screen_col(r->dsp_id, a.col, a.line);
    const std::int32_t sf = ted_d_map_calc_screen_col(r->dsp_id, f.col, f.line);
    const std::int32_t sc = ted_d_map_calc_screen_col(r->dsp_id, cell.col, cell.line);
    return sc >= std::min(sa, sf) && sc <= std::max(sa, sf) ? 1 : 0;
  }
  return 0;
}

void ted_c_sel_drag_drop_start(HWND window, LPARAM pointer) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  ted_point cell{};
  ted_d_map_phy_to_log(r->dsp_id, pixels_of(pointer), &cell);
  SetCapture(window);
  if (r->drag_move != 0 && r->drag_move != 1) TED_MUST(0, TED_MUST_GENERAL);
  SetCursor(drag_cursor(r->drag_move));
  caret_at(*r, cell, true);
}

void ted_c_sel_drag_drop_cont(HWND window, LPARAM pointer) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  const POINT p = pixels_of(pointer);
  POINT last{};
  ted_d_map_get_view_pointer(r->dsp_id, &last);
  // Compared with the last pointer before the call below hands over the new one. From (100, 40), a
  // move to (90, 40) counts as backwards, a move to (90, 41) does not.
  const int back = p.y < last.y || (p.y == last.y && p.x < last.x) ? 1 : 0;
  ted_d_map_set_pointer(r->dsp_id, pointer, 1);
  ted_point cell{};
  ted_d_map_sel_phy_to_log(r->dsp_id, p, &cell, back, 0);
  caret_at(*r, cell, false);
}

void ted_c_sel_drag_drop_timer(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  if (ted_b_get_insert_mode(r->db_id) == 0) {
    TED_MUST(0, TED_MUST_GENERAL);
    return;
  }
  switch (ted_d_map_get_scroll(r->dsp_id)) {
    case 0:
      break;
    case 1:
    case 9:
      ted_d_map_scrl_up(r->dsp_id, 1);
      break;
    case 2:
    case 10:
      ted_d_map_scrl_down(r->dsp_id, 1);
      break;
    case 3:
      ted_d_map_scrl_left(r->dsp_id, 1);
      break;
    case 4:
      ted_d_map_scrl_right(r->dsp_id, 1);
      break;
    case 5:
      ted_d_map_scrl_up(r->dsp_id, 1);
      ted_d_map_scrl_right(r->dsp_id, 1);
      break;
    case 6:
      ted_d_map_scrl_down(r->dsp_id, 1);
      ted_d_map_scrl_right(r->dsp_id, 1);
      break;
    case 7:
      ted_d_map_scrl_up(r->dsp_id, 1);
      ted_d_map_scrl_left(r->dsp_id, 1);
      break;
    case 8:
      ted_d_map_scrl_down(r->dsp_id, 1);
      ted_d_map_scrl_left(r->dsp_id, 1);
      break;
    default:
      TED_MUST(0, TED_MUST_GENERAL);
      break;
  }
  // A mouse at rest sends no move messages while the text scrolls beneath it, so the drop cell is
  // worked out again from the current position. Negative coordinates survive the packing, since
  // pixels_of restores the sign.
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  ted_c_sel_drag_drop_cont(window, MAKELPARAM(p.x, p.y));
}

void ted_c_sel_drag_drop_end(HWND window, LPARAM pointer) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  const int copy = r->drag_move == 0 ? 1 : 0;
  ted_point cell{};
  ted_d_map_phy_to_log(r->dsp_id, pixels_of(pointer), &cell);
  ted_d_text_destroy_cursor(r->dsp_id);
  SetCursor(LoadCursor(nullptr, IDC_IBEAM));
  ted_d_map_stop_scroll(r->dsp_id);
  if (GetCapture() == window) ReleaseCapture();
  // Needs the selection still in the document, so this test runs before anything below removes it
  // or changes the text.
  if (ted_c_sel_cell_is_in_selection(window, cell) != 0) {
    ted_c_text_remove_selection(window);
    ted_b_check_valid_value(r->db_id, cell.line, &cell.line, &cell.col);
    ted_b_set_anchor_point(r->db_id, &cell);
    ted_d_text_create_cursor(r->dsp_id);
    ted_d_text_display_cursor(r->dsp_id);
    ted_w_wgt_pos_paint(r->gadgets);
    return;
  }
  // The drop: the text moves or is copied to the cell, as one undo step.
  ted_o_edit_drag_drop(r->db_id, cell, ted_d_map_get_tab_space(r->dsp_id), copy);
  ted_b_set_modified_flag(r->db_id, 1);
  ted_b_set_command_type(r->db_id, r->drag_move != 0 ? 26 : 27);
  ted_d_draw_paint(r->dsp_id, TED_PAINT_DRAG_DROP);
  ted_w_wgt_pos_paint(r->gadgets);
  ted_d_map_do_scroll(r->dsp_id, cell, 1);
  ted_d_map_set_hscroll_bar(r->dsp_id);
  ted_d_map_set_vscroll_bar(r->dsp_id);
  ted_d_text_create_cursor(r->dsp_id);
  if (GetFocus() == window) ted_d_text_display_cursor(r->dsp_id);
}

// Ctrl down selects copy, Ctrl up selects move, and the last change before the button is released
// decides. The cursor is set here because no mouse move need follow the key. Other keys and other
// states answer 0 and change nothing.
int ted_c_sel_drag_drop_key(HWND window, WPARAM key, int down) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || r->state != 6 || key != VK_CONTROL) return 0;
  r->drag_move = down != 0 ? 0 : 1;
  SetCursor(drag_cursor(r->drag_move));
  return 1;
}
