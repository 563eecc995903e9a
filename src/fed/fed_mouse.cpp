// The mouse in the views: pointing and selecting, dragging a cell onto
// another position (the Fit Editor swaps them), double clicks that park a
// cell or bring it back, and the XOR outlines that follow a drag, glide
// between two swapped positions and show a zoom.

#include <cstdlib>

#include "fed/fed_internal.h"
#include "mw/mw_windows.h"

// Runs a press, drag and release as a small state machine: 0 is idle, 1 is pressed on a position,
// and 2 is dragging. The press and the latest hit are kept in two shared records, and the outline
// is always computed from them. Because it is drawn by XOR, a second drawing with unchanged
// records removes it, so handlers must erase before they update the hit. A release in state 2
// turns the two records into a swap in the model. The swap animation relies on the same double
// drawing.
int fed_mouse_state = 0, fed_mouse_captured = 0;

namespace {

// A position under the mouse: its view window and what the hit test found.
struct fed_mouse_pos {
  HWND hwnd = nullptr;
  fed_hit hit{};
  POINT point{};
};
// The first is where the drag began, the second the latest hit. A double click renews only the
// second.
fed_mouse_pos fed_mouse_down, fed_mouse_cur;

// Both corners of a client rectangle of a window in screen coordinates.
RECT fed_rect_to_screen(HWND window, const RECT& rect) {
  POINT a{rect.left, rect.top}, b{rect.right, rect.bottom};
  ClientToScreen(window, &a);
  ClientToScreen(window, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

// The point is left out on purpose: moving within one position is not yet a drag.
bool fed_same(const fed_mouse_pos& a, const fed_mouse_pos& b) {
  return a.hwnd == b.hwnd && a.hit.row == b.hit.row && a.hit.col == b.hit.col && a.hit.index == b.hit.index &&
         a.hit.is_mc == b.hit.is_mc && a.hit.is_pin == b.hit.is_pin;
}

fed_position fed_position_of(const fed_mouse_pos& m) {
  return fed_position{fed_view_of(m.hwnd), m.hit.row, m.hit.col, m.hit.index};
}

// Step A: what lies under a point of a view, which may be the other view.
void fed_whats_under_mouse(HWND view, LPARAM lparam) {
  // The casts keep the sign, as a captured mouse can report points left of or above the view: a
  // low word of 0xFFF6 becomes -10, not 65526.
  POINT p{static_cast<std::int16_t>(LOWORD(lparam)), static_cast<std::int16_t>(HIWORD(lparam))};
  POINT screen = p;
  ClientToScreen(view, &screen);
  // During capture the messages keep going to the view that was pressed, so the window under the
  // pointer has to be asked for. Over anything but the other view, the point stays relative to the
  // first, which is what fed_auto_scroll needs.
  HWND under = WindowFromPoint(screen);
  if (under != nullptr && under != view && (under == fed_placed_hwnd || under == fed_unplaced_hwnd)) {
    view = under;
    p = screen;
    ScreenToClient(view, &p);
  }
  fed_mouse_cur.hwnd = view;
  fed_mouse_cur.point = p;
  fed_mouse_cur.hit = fed_hit_test(fed_view_of(view), static_cast<int>(p.x), static_cast<int>(p.y));
}

// The drag outline at the mouse: snapped to a target of the dragged kind,
// else the dragged kind's size centred on the pointer.
void fed_mouse_xor_rect() {
  const fed_hit& h = fed_mouse_cur.hit;
  const int view = fed_view_of(fed_mouse_cur.hwnd);
  RECT r{};
  fed_get_selected_rect(view, h.row, h.col, h.index, fed_mouse_down.hit.is_mc, &r);
  // A macrocell snaps only to a macrocell and a pin only to a pin, the same pairing that the
  // release accepts for a swap.
  const bool snaps = (fed_mouse_down.hit.is_mc && h.is_mc) || (fed_mouse_down.hit.is_pin && h.is_pin);
  if (snaps) {
    InflateRect(&r, fed_select_pen0_width, fed_select_pen0_width);
  } else {
    // Only the size of the rectangle is used here: 20 wide with the pointer at x 100 gives 90 to
    // 110.
    const int w = static_cast<int>(r.right - r.left), ht = static_cast<int>(r.bottom - r.top);
    r = RECT{fed_mouse_cur.point.x - w / 2, fed_mouse_cur.point.y - ht / 2, fed_mouse_cur.point.x + w / 2,
             fed_mouse_cur.point.y + ht / 2};
  }
  // Drawn on the screen rather than in a view, so that the outline can cross from one view to the
  // other.
  fed_draw_xor_rect(nullptr, fed_rect_to_screen(fed_mouse_cur.hwnd, r));
}

void fed_auto_scroll(HWND view) {
  RECT c{};
  GetClientRect(view, &c);
  const POINT& p = fed_mouse_cur.point;
  if (p.x < c.left) fed_wm_vh_scroll(view, WM_HSCROLL, SB_LINEUP);
  if (p.y < c.top) fed_wm_vh_scroll(view, WM_VSCROLL, SB_LINEUP);
  // The right and bottom edges of a client rectangle lie just outside it, hence >= here and < for
  // the other two sides.
  if (p.x >= c.right) fed_wm_vh_scroll(view, WM_HSCROLL, SB_LINEDOWN);
  if (p.y >= c.bottom) fed_wm_vh_scroll(view, WM_VSCROLL, SB_LINEDOWN);
  const int v = fed_view_of(view);
  // Paints the scrolled areas at once. A paint arriving after the outline is back on the screen
  // would wipe part of it, and the next XOR would then leave traces.
  UpdateWindow(view);
  for (HWND label : {fed_col_label_hwnd[v], fed_row_label_hwnd[v]})
    if (label != nullptr) UpdateWindow(label);
  if (fed_unplaced_visible)
    for (HWND label : {fed_col_label_hwnd[1], fed_row_label_hwnd[1]})
      if (label != nullptr) UpdateWindow(label);
}

// The model's swap, shown: the outline glides between the positions, the
// views repaint and the selection display follows the new placement.
bool fed_swap_shown(const fed_position& a, const fed_position& b) {
  // When the model refuses the swap, nothing is repainted and the caller has to refresh the
  // selection display itself.
  if (!fed_swap_cells(a.view, a.row, a.col, a.index, b.view, b.row, b.col, b.index)) return false;
  fed_update_unplaced_count();
  fed_request_repaint(true);
  fed_update_views();
  fed_change_btn_mode_of_sel(fed_btn_mode, true);
  return true;
}

void fed_select_hit(const fed_mouse_pos& m) {
  if (m.hit.is_mc || m.hit.is_pin) fed_select_position(fed_position_of(m));
}

}  // namespace

void fed_wm_lbuttondown(HWND view, LPARAM lparam, bool double_click) {
  // Capture brings later moves and the release to this view even when the pointer has left it.
  SetCapture(view);
  fed_mouse_captured = 1;
  // A double click keeps the selection made by the first click, because fed_wm_lbuttondblclk acts
  // on it after this call.
  if (!double_click) fed_erase_selected();
  fed_whats_under_mouse(view, lparam);
  if (!double_click) fed_mouse_down = fed_mouse_cur;
  if (fed_mouse_cur.hit.is_mc || fed_mouse_cur.hit.is_pin) {
    fed_mouse_state = 1;
    fed_mouse_xor_rect();
  } else {
    fed_mouse_state = 0;
  }
}

void fed_wm_mousemove(HWND view, LPARAM lparam, bool from_timer) {
  if (fed_mouse_state == 0) return;
  // Removes the outline of the previous move, which must happen while fed_mouse_cur still
  // describes it.
  if (fed_mouse_state == 2) fed_mouse_xor_rect();
  fed_whats_under_mouse(view, lparam);
  // Once state 2 is reached, going back to the starting position does not return to state 1.
  if (fed_mouse_state == 1 && !fed_same(fed_mouse_cur, fed_mouse_down)) fed_mouse_state = 2;
  if (fed_mouse_state != 2) return;
  // Scrolling falls between erasing and redrawing, so the outline is not moved along with the
  // view's contents.
  if (from_timer) fed_auto_scroll(fed_mouse_cur.hwnd);
  fed_mouse_xor_rect();
}

void fed_wm_lbuttonup(HWND view, LPARAM lparam) {
  const int state = fed_mouse_state;
  // Erases the outline before the hit test below can change the records it is computed from.
  if (state == 1 || state == 2) fed_mouse_xor_rect();
  if (fed_allow_edit) fed_whats_under_mouse(view, lparam);
  fed_select_hit(fed_mouse_cur);
  // The state is reset before ReleaseCapture and the swap, so messages handled during those calls
  // no longer find a drag in progress. The local copy still tells what the release ended.
  fed_mouse_state = 0;
  fed_mouse_captured = 0;
  ReleaseCapture();
  bool swapped = false;
  if (state == 2 && fed_allow_edit) {
    const fed_position down = fed_position_of(fed_mouse_down), current = fed_position_of(fed_mouse_cur);
    const bool same_kind = (fed_mouse_down.hit.is_mc && fed_mouse_cur.hit.is_mc) ||
                           (fed_mouse_down.hit.is_pin && fed_mouse_cur.hit.is_pin);
    if (same_kind) {
      swapped = fed_swap_shown(current, down);
    } else {
      // Dropped on nothing or on the other kind: the selection made above is taken back to the
      // starting position.
      fed_select_position(down);
    }
  }
  // After a successful swap fed_swap_shown has already refreshed this display.
  if (!swapped) fed_change_btn_mode_of_sel(fed_btn_mode, false);
}

void fed_wm_lbuttondblclk(HWND view, LPARAM lparam) {
  fed_wm_lbuttondown(view, lparam, true);
  if (!fed_allow_edit || !fed_selected) return;
  // Both ends share row, column and index and differ only in the view. The same swap therefore
  // parks a placed cell and brings a parked one back, without asking which view was clicked.
  const fed_position placed{0, fed_selected_row, fed_selected_col, fed_selected_mc_pin};
  const fed_position parked{1, fed_selected_row, fed_selected_col, fed_selected_mc_pin};
  fed_swap_shown(placed, parked);
}

// Drawing the same rectangle twice restores the pixels. A null window gives the device context of
// the whole screen, and the rectangle must then be in screen coordinates.
void fed_draw_xor_rect(HWND window, const RECT& rect) {
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  HPALETTE old_palette = fed_hpalette != nullptr ? SelectPalette(dc, fed_hpalette, FALSE) : nullptr;
  const int old_rop = SetROP2(dc, R2_XORPEN);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(WHITE_PEN));
  // LineTo leaves out its end point, so each corner of an ordinary rectangle is drawn by one line
  // only and does not cancel itself under XOR.
  MoveToEx(dc, rect.left, rect.top, nullptr);
  LineTo(dc, rect.right, rect.top);
  LineTo(dc, rect.right, rect.bottom);
  LineTo(dc, rect.left, rect.bottom);
  LineTo(dc, rect.left, rect.top);
  SelectObject(dc, old_pen);
  SetROP2(dc, old_rop);
  if (old_palette != nullptr) SelectPalette(dc, old_palette, FALSE);
  ReleaseDC(window, dc);
}

// Both end outlines stay visible during the glide and are erased at the end. With both set, two
// outlines travel in opposite directions at double stride, which keeps the number of drawings
// about the same. There is no wait in the loop, so the step count sets the duration.
void fed_xor_from_rect_to_rect(HWND window, const RECT& from, const RECT& to, int steps, bool both) {
  const int stride = both ? 2 : 1;
  // The count must be a multiple of the stride for the last outline to be erased: 7 becomes 6 when
  // both move.
  steps -= steps % stride;
  if (steps <= 0) return;
  fed_draw_xor_rect(window, from);
  fed_draw_xor_rect(window, to);
  for (int k = 0; k < steps; k += stride) {
    for (int pass = 0; pass < (both ? 2 : 1); ++pass) {
      const RECT& a = pass == 0 ? from : to;
      const RECT& b = pass == 0 ? to : from;
      RECT r{};
      // Each round erases the outline at k and draws the next one. With 3 steps and stride 1,
      // round 0 draws 1, round 1 erases 1 and draws 2, and round 2 only erases 2.
      if (k > 0) {
        fed_interpolate_rect(a, b, &r, k, steps);
        fed_draw_xor_rect(window, r);
      }
      if (k < steps - stride) {
        fed_interpolate_rect(a, b, &r, k + stride, steps);
        fed_draw_xor_rect(window, r);
      }
    }
  }
  fed_draw_xor_rect(window, to);
  fed_draw_xor_rect(window, from);
}

namespace {

// The screen rectangle of a swapped position: the macrocell shifted into its
// view, or the middle of the unplace button while the unplaced view is hidden.
RECT fed_get_src_dest_mc_rect(int view, int row, int col, int index) {
  RECT r{};
  HWND window = fed_view_hwnd(view);
  if (view == 1 && !fed_unplaced_visible) {
    window = fed_button_hwnd[7];
    if (window == nullptr) return r;
    GetClientRect(window, &r);
    // Takes a quarter off each side: a button of 80 by 40 gives 20 to 60 across and 10 to 30 down.
    const int w = static_cast<int>(r.right - r.left) / 4, h = static_cast<int>(r.bottom - r.top) / 4;
    r = RECT{r.left + w, r.top + h, r.right - w, r.bottom - h};
  } else {
    if (window == nullptr) return r;
    RECT c{};
    GetClientRect(window, &c);
    fed_get_mc_rect(view, row, col, index, &r);
    // Brings a position that is scrolled out of sight to the nearest edge: 130 to 150 in a client
    // area 100 wide becomes 80 to 100. Left and top are corrected last, so they win if the
    // macrocell is larger than the window.
    if (r.right > c.right) OffsetRect(&r, c.right - r.right, 0);
    if (r.left < c.left) OffsetRect(&r, c.left - r.left, 0);
    if (r.bottom > c.bottom) OffsetRect(&r, 0, c.bottom - r.bottom);
    if (r.top < c.top) OffsetRect(&r, 0, c.top - r.top);
  }
  return fed_rect_to_screen(window, r);
}

}  // namespace

void fed_swap_cell_graphically(int view_1, int row_1, int col_1, int index_1, int view_2, int row_2, int col_2,
                               int index_2) {
  // The outline starts from the occupied position, so the model must still hold the placement from
  // before the swap.
  const bool has_1 = fed_get_cell(view_1, row_1, col_1, index_1) != nullptr;
  const bool has_2 = fed_get_cell(view_2, row_2, col_2, index_2) != nullptr;
  if (!has_1 && !has_2) return;
  const RECT r1 = fed_get_src_dest_mc_rect(view_1, row_1, col_1, index_1);
  const RECT r2 = fed_get_src_dest_mc_rect(view_2, row_2, col_2, index_2);
  // The count grows with the distance: 30 pixels down and 80 across give 2 * (30 + 80 + 2) = 224.
  // The added 2 keeps it at 4 or more even for equal rectangles, and the result is always even, as
  // the two-way glide needs.
  const int steps = 2 * (std::abs(static_cast<int>(r1.top - r2.top)) + std::abs(static_cast<int>(r1.left - r2.left)) + 2);
  if (has_1 && has_2) {
    fed_xor_from_rect_to_rect(nullptr, r1, r2, steps, true);
  } else if (has_1) {
    fed_xor_from_rect_to_rect(nullptr, r1, r2, steps, false);
  } else {
    fed_xor_from_rect_to_rect(nullptr, r2, r1, steps, false);
  }
}
