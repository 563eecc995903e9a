// The unassigned-node list: its scroll state and scrolling, the selection
// of its rows by click, Ctrl and click, Shift and click and by sweeping
// over rows, the start of a drag of its selected names onto the viewer,
// the end of a drag of the viewer's selection onto it (which removes the
// selection's assignments), and the list's part of Find.

#include <algorithm>
#include <cstdint>

#include "aedw/aed_asg.h"
#include "aedw/aed_db.h"
#include "aedw/aed_names.h"
#include "aedw/aed_wnd.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"

namespace {

// Writes the id in either case, so callers can go on to the functions that take a display id. An
// id of 0 gives null without a lookup, and the handlers below return on null.
aed_display* display_of(HWND window, int* id) {
  *id = aed_get_display_id_from_window(window);
  return *id != 0 ? aed_get_display(*id) : nullptr;
}

// Used as a divisor throughout, so a font height of 0 must not get through.
int line_height() { return std::max(aed_line_height, 1); }

// Reads the count as unsigned 16 bits, 0 to 65535, then widens it, so that count - 1 on an empty
// list is -1 and not a huge number.
std::int64_t count_of(const aed_display* d) {
  return d->name_table_id != nullptr ? static_cast<std::uint16_t>(aed_get_name_list_count(d->name_table_id)) : 0;
}

HWND list_of(const aed_display* d) { return d->child_hwnd[AEDC_CHILD_LIST]; }

// Counts whole rows only: a client area 105 high with lines of 20 gives 5, and the cut-off sixth
// row does not count.
int rows_per_page(const aed_display* d) {
  return static_cast<std::uint16_t>((d->list_rect.bottom - d->list_rect.top) / line_height());
}

// Takes the two rows in either order, both included. With top row 10 and line height 16, rows 12
// to 14 give the band from 32 to 80. UpdateWindow paints it at once, so a sweep shows its
// progress.
void repaint_rows(aed_display* d, std::int64_t from, std::int64_t to) {
  HWND list = list_of(d);
  if (list == nullptr) return;
  if (from > to) std::swap(from, to);
  const int h = line_height();
  RECT band{d->list_rect.left, static_cast<LONG>((from - d->list_top_row) * h), d->list_rect.right,
            static_cast<LONG>((to - d->list_top_row + 1) * h)};
  InvalidateRect(list, &band, TRUE);
  UpdateWindow(list);
}

// Scrolls the list by d rows (already limited), moving the window's contents.
void scroll_rows(aed_display* d, int dy) {
  if (dy == 0) return;
  // The top row changes before the window scrolls, because the paint of the uncovered strip,
  // forced by UpdateWindow, must already number its rows from the new top.
  d->list_top_row += dy;
  HWND list = list_of(d);
  if (list != nullptr) ScrollWindow(list, 0, -dy * line_height(), &d->list_rect, &d->list_rect);
  d->list_vscroll_range = std::max<int>(0, static_cast<int>(count_of(d)) - rows_per_page(d));
  if (list != nullptr) {
    SetScrollPos(list, SB_VERT, d->list_top_row, TRUE);
    UpdateWindow(list);
  }
}

}  // namespace

// Returns a difference, not a position, limited so that position plus result stays within 0 to
// range. At position 5 with a page of 10, SB_PAGEUP asks for -10 and gets -5. SB_THUMBTRACK falls
// to the default, so the list moves when the thumb is released, not while it is dragged.
int aed_list_scroll_step(int code, int thumb, int position, int range, int page) {
  int d = 0;
  switch (code) {
    case SB_LINEUP: d = -1; break;
    case SB_LINEDOWN: d = 1; break;
    case SB_PAGEUP: d = -std::max(page, 1); break;
    case SB_PAGEDOWN: d = std::max(page, 1); break;
    case SB_THUMBPOSITION: d = static_cast<std::uint16_t>(thumb) - position; break;
    case SB_TOP: d = -position; break;
    case SB_BOTTOM: d = range - position; break;
    default: d = 0; break;
  }
  // The outer max keeps the upper limit from falling below the lower one, which std::clamp
  // requires, even for a negative range. A position beyond the range is pulled back: position 5
  // and range 3 give limits -5 and -2, so SB_LINEDOWN returns -2.
  return std::clamp(d, -position, std::max(range - position, -position));
}

// Call it whenever the number of names or the window size changes. With 20 rows in view, top row
// 30 and a drop from 50 to 40 names, the range becomes 20 and the top row follows to 20. It moves
// no pixels, so the caller must repaint.
void aed_set_list_vertical_scroll(aed_display* d) {
  HWND list = list_of(d);
  if (list != nullptr) GetClientRect(list, &d->list_rect);
  d->list_vscroll_range = std::max<int>(0, static_cast<int>(count_of(d)) - rows_per_page(d));
  d->list_top_row = std::clamp(d->list_top_row, 0, d->list_vscroll_range);
  if (list == nullptr) return;
  // No redraw here; the SetScrollPos that follows draws the bar once with both values in place.
  SetScrollRange(list, SB_VERT, 0, d->list_vscroll_range, FALSE);
  SetScrollPos(list, SB_VERT, d->list_top_row, TRUE);
}

void aed_set_list_horizontal_scroll(aed_display* d) {
  HWND list = list_of(d);
  if (list != nullptr) GetClientRect(list, &d->list_rect);
  const int columns = static_cast<std::uint16_t>((d->list_rect.right - d->list_rect.left) / std::max(aed_char_width, 1));
  // Visible columns and range add up to 1024: 80 columns in view leave a range of 944, and 1024 or
  // more leave nothing to scroll.
  d->list_hscroll_range = columns <= 1024 ? 1024 - columns : 0;
  d->list_left_column = std::clamp(d->list_left_column, 0, d->list_hscroll_range);
  if (list == nullptr) return;
  SetScrollRange(list, SB_HORZ, 0, d->list_hscroll_range, FALSE);
  SetScrollPos(list, SB_HORZ, d->list_left_column, TRUE);
}

void aed_scroll_vertical_list(HWND list, int code, int position) {
  int id = 0;
  aed_display* d = display_of(list, &id);
  if (d == nullptr) return;
  // The rectangle must be fresh before the step is worked out, since the page size is derived from
  // it.
  GetClientRect(list, &d->list_rect);
  const int dy = aed_list_scroll_step(code, position, d->list_top_row, d->list_vscroll_range, rows_per_page(d));
  scroll_rows(d, dy);
}

void aed_scroll_horizontal_list(HWND list, int code, int position) {
  int id = 0;
  aed_display* d = display_of(list, &id);
  if (d == nullptr) return;
  GetClientRect(list, &d->list_rect);
  const int page = (d->list_rect.right - d->list_rect.left) / std::max(aed_char_width, 1);
  const int dx = aed_list_scroll_step(code, position, d->list_left_column, d->list_hscroll_range, page);
  if (dx == 0) return;
  d->list_left_column += dx;
  // The step is in columns and the window scrolls in pixels; the sign turns round because moving
  // right in the list shifts its contents left.
  ScrollWindow(list, -dx * aed_char_width, 0, &d->list_rect, &d->list_rect);
  SetScrollPos(list, SB_HORZ, d->list_left_column, TRUE);
  UpdateWindow(list);
}

// Scrolls by the least amount that brings the first selected row into view. With top row 10 and a
// page of 20, row 35 needs 35 + 1 - 10 - 20 = 6, which makes it the last full row. The id must
// belong to an existing display, as the pointer is used unchecked.
void aed_position_list(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->name_table_id == nullptr) return;
  const std::int64_t f = aed_get_name_selection(d->name_table_id, -1);
  const int page = rows_per_page(d);
  if (f < 0) return;
  if (f < d->list_top_row)
    scroll_rows(d, static_cast<int>(f - d->list_top_row));
  else if (f >= d->list_top_row + page)
    scroll_rows(d, static_cast<int>(f + 1 - d->list_top_row - page));
}

void aed_init_list_window(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  // The old table goes first, or its pointer would be lost when the new one is stored. Scroll
  // position and anchor are then reset because they are row numbers of the old table, and the
  // ranges come last because they need the new count.
  if (d->name_table_id != nullptr) aed_delete_unassigned_names_info(d->name_table_id);
  d->name_table_id = aed_create_unassigned_names_info(d->name_db_id);
  d->list_top_row = d->list_left_column = 0;
  d->list_anchor = -1;
  aed_set_list_vertical_scroll(d);
  aed_set_list_horizontal_scroll(d);
  if (list_of(d) != nullptr) UpdateWindow(list_of(d));
}

// --- Selection --------------------------------------------------------------------------------------

int aed_list_pt_in_bitmap(int top_row, int row, POINT point) {
  const int h = line_height();
  // Centres the bitmap in its row. For the third visible row, line height 16 and bitmap height 12,
  // (5 * 16 - 12) / 2 = 34, inside the row's 32 to 47.
  const int top = ((2 * (row - top_row) + 1) * h - aed_bit_map_size.cy) / 2;
  return point.x >= 2 && point.x < 2 + aed_bit_map_size.cx && point.y >= top && point.y < top + aed_bit_map_size.cy;
}

// Clips the range to the rows that exist, so an empty list gives an end of -1 and no pass through
// the loop. It does not repaint; callers do that for the rows they touched.
void aed_list_toggle_lines(HWND list, std::int64_t from, std::int64_t to, int mode) {
  int id = 0;
  aed_display* d = display_of(list, &id);
  if (d == nullptr || d->name_table_id == nullptr) return;
  if (from > to) std::swap(from, to);
  to = std::min(to, count_of(d) - 1);
  for (std::int64_t r = std::max<std::int64_t>(from, 0); r <= to; ++r)
    aed_toggle_name_selected_state(d->name_table_id, static_cast<std::uint32_t>(r), mode);
}

void aed_list_toggle_selected_state(HWND list, POINT point, int mode) {
  int id = 0;
  aed_display* d = display_of(list, &id);
  if (d == nullptr || count_of(d) == 0) return;
  const std::int64_t r = static_cast<std::uint16_t>(d->list_top_row + point.y / line_height());
  // The row is repainted only when the table reports a nonzero result. The bounds test comes
  // first, so a click below the last name touches nothing.
  if (r < count_of(d) && aed_toggle_name_selected_state(d->name_table_id, static_cast<std::uint32_t>(r), mode))
    repaint_rows(d, r, r);
}

void aed_list_select_range(HWND list, std::int64_t anchor, POINT point) {
  int id = 0;
  aed_display* d = display_of(list, &id);
  if (d == nullptr || count_of(d) == 0) return;
  const std::int64_t r = d->list_top_row + point.y / line_height();
  if (r < 0 || r >= count_of(d)) return;
  // An anchor below the last name (a Ctrl and click there) stops at the last row.
  anchor = std::clamp<std::int64_t>(anchor, 0, count_of(d) - 1);
  aed_list_toggle_lines(list, anchor, r, 0);
  repaint_rows(d, anchor, r);
}

void aed_list_deselect_all(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->name_table_id == nullptr || count_of(d) == 0 || aed_get_name_selection(d->name_table_id, -1) < 0) return;
  // Reached only if something was selected; the early return above leaves the anchor alone.
  // Callers that still need the anchor must read it before this call.
  d->list_anchor = -1;
  aed_clear_all_names_selection(d->name_table_id);
  HWND list = list_of(d);
  if (list != nullptr) {
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
  }
}

void aed_process_lbtn_down_in_list(HWND list, WPARAM keys, POINT point) {
  int id = 0;
  aed_display* d = display_of(list, &id);
  if (d == nullptr) return;
  d->drag_mode = 0;
  GetClientRect(list, &d->list_rect);
  aed_name_table* t = d->name_table_id;
  const std::int64_t f = t != nullptr ? aed_get_name_selection(t, -1) : -1;
  const std::int64_t r = d->list_top_row + point.y / line_height();
  const bool control = (keys & MK_CONTROL) != 0;
  // Tested before any selection change, so that pressing on the bitmap of a selected row starts a
  // drag of the whole selection instead of reducing it to one row. The row is checked against the
  // count before its selected state is asked for.
  if (t != nullptr && !d->last_compilation && f >= 0 && !control && r < count_of(d) &&
      aed_list_pt_in_bitmap(d->list_top_row, static_cast<int>(r), point) &&
      aed_is_name_selected(t, static_cast<std::uint32_t>(r))) {
    d->drag_mode = 1;
    SetCursor(aed_drag_drop_cursor);
    // Capture keeps mouse messages coming to the list while the pointer is over the viewer, which
    // the move and release handlers rely on.
    SetCapture(list);
    d->list_anchor = r;
    return;
  }
  std::int64_t remembered = r;
  if (control) {
    aed_list_toggle_selected_state(list, point, 2);
  } else if (f < 0 || (f == r && aed_is_single_name_selected(t))) {
    aed_list_toggle_selected_state(list, point, 0);
  } else {
    // Read before aed_list_deselect_all resets it to -1. With anchor 4, Shift and click on row 9
    // covers 4 to 9 and keeps 4 as the anchor, so a further Shift and click on row 2 covers 2 to
    // 4.
    const std::int64_t anchor = d->list_anchor >= 0 ? d->list_anchor : r;
    aed_list_deselect_all(id);
    if ((keys & MK_SHIFT) != 0) {
      aed_list_select_range(list, anchor, point);
      remembered = anchor;
    } else {
      aed_list_toggle_selected_state(list, point, 0);
    }
  }
  // A click in the list drops the viewer's selection, so the two windows do not both show one.
  if (d->db_id != nullptr && aed_get_first_selected_rec_id(d->db_id) != nullptr) {
    aed_clear_selection_in_viewer(id);
    aed_display_selected_assignments(id, nullptr, 1, nullptr);
  }
  // Stored last because the deselection above may have cleared it.
  d->list_anchor = remembered;
}

void aed_track_mouse_move_in_list(HWND list, WPARAM keys, POINT point) {
  int id = 0;
  aed_display* d = display_of(list, &id);
  if (d == nullptr || d->name_table_id == nullptr) return;
  const std::int64_t count = count_of(d);
  const int h = line_height();
  if (d->drag_mode == 0 && (keys & MK_LBUTTON) != 0) {
    const std::int64_t r = d->list_top_row + point.y / h;
    if (r < 0 || r >= count) return;
    if (!d->last_compilation && aed_list_pt_in_bitmap(d->list_top_row, static_cast<int>(r), point) &&
        aed_is_name_selected(d->name_table_id, static_cast<std::uint32_t>(r))) {
      d->drag_mode = 1;
      SetCursor(aed_drag_drop_cursor);
    } else {
      d->drag_mode = 3;
      d->sweep_anchor = d->sweep_end = r;
      // The first row's state fixes the mode for the whole sweep. The first row itself is not
      // changed again, since the button press has already dealt with it.
      d->sweep_mode = aed_is_name_selected(d->name_table_id, static_cast<std::uint32_t>(r)) ? 0 : 1;
    }
    SetCapture(list);
    return;
  }
  if (d->drag_mode == 1) {
    HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
    POINT screen = point;
    ClientToScreen(list, &screen);
    RECT v{};
    GetWindowRect(viewer, &v);
    // Capture sends the moves to the list, so it passes them on, converted to the viewer's
    // coordinates, once the pointer reaches the viewer's top edge.
    if (screen.y >= v.top - 1) {
      ScreenToClient(viewer, &screen);
      SendMessage(viewer, WM_MOUSEMOVE, keys, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    }
    return;
  }
  if (d->drag_mode != 3 || (keys & MK_LBUTTON) == 0) return;
  std::int64_t row = 0;
  // Past either edge each mouse move scrolls by one row. The row is worked out after the scroll,
  // which changes list_top_row.
  if (point.y <= 0) {
    aed_scroll_vertical_list(list, SB_LINEUP, 0);
    row = d->list_top_row;
  } else if (point.y >= d->list_rect.bottom) {
    aed_scroll_vertical_list(list, SB_LINEDOWN, 0);
    row = d->list_top_row + d->list_rect.bottom / h;
  } else {
    row = d->list_top_row + point.y / h;
  }
  const std::int64_t a = d->sweep_anchor, e = d->sweep_end;
  if (row >= count || row == e) return;
  aed_name_table* t = d->name_table_id;
  auto restore = [&](std::int64_t from, std::int64_t to) {
    for (std::int64_t i = from; i <= to; ++i)
      if (i >= 0 && i < count) aed_restore_name_selected_state(t, static_cast<std::uint32_t>(i));
  };
  // Only the difference between the old sweep, anchor to e, and the new one, anchor to row, is
  // touched. With anchor 10 and e 14, moving to 12 restores 13 and 14; moving to 7 restores 11 to
  // 14, then applies the mode to 7 to 9.
  std::int64_t end = e;
  if (row < a) {
    if (end < row) {
      restore(end, row - 1);
    } else {
      if (end > a) restore(a + 1, end), end = a;
      aed_list_toggle_lines(list, row, end - 1, d->sweep_mode);
    }
  } else if (row > a) {
    if (end > row) {
      restore(row + 1, end);
    } else {
      if (end < a) restore(end, a - 1), end = a;
      aed_list_toggle_lines(list, end + 1, row, d->sweep_mode);
    }
  } else {
    if (e > a) restore(a + 1, e);
    if (e < a) restore(e, a - 1);
  }
  repaint_rows(d, std::min({row, e, a}), std::max({row, e, a}));
  d->sweep_end = row;
}

// A null point means there is no drop position: a drag from the list (mode 1) is then cancelled
// instead of delivered.
void aed_process_lbtn_up_in_list(HWND list, WPARAM keys, const POINT* point) {
  int id = 0;
  aed_display* d = display_of(list, &id);
  if (d == nullptr) return;
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  switch (d->drag_mode) {
    case 2: {
      d->drag_mode = 0;
      ReleaseCapture();
      SetCursor(arrow);
      HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
      // Route lines are erased while the assignments they belong to still exist.
      if (d->show_routing != 0) aed_clear_rout_lines(viewer, d);
      ge_set_hourglass();
      aed_delete_assignments(id);
      ge_unset_hourglass();
      // Deleting assignments can change the number of unassigned names, so range and top row are
      // brought up to date before the repaint.
      aed_set_list_vertical_scroll(d);
      InvalidateRect(list, nullptr, TRUE);
      UpdateWindow(list);
      aed_update_source_window(id, nullptr);
      aed_update_selected_asgn_display(d);
      aed_set_menus(d);
      d->button_down = 0;
      break;
    }
    case 1: {
      HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
      POINT screen = point != nullptr ? *point : POINT{-1, -1};
      if (point != nullptr) ClientToScreen(list, &screen);
      RECT v{};
      GetWindowRect(viewer, &v);
      if (point != nullptr && PtInRect(&v, screen)) {
        ScreenToClient(viewer, &screen);
        // The viewer completes the drop; drag_mode is still 1 and the capture still held when it
        // gets this message.
        SendMessage(viewer, WM_LBUTTONUP, keys, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
      } else {
        d->drag_mode = 0;
        ReleaseCapture();
        SetCursor(arrow);
      }
      break;
    }
    case 3:
      // The rows were changed and painted during the sweep, so only mode and capture are left to
      // reset.
      d->drag_mode = 0;
      ReleaseCapture();
      break;
    default: break;
  }
}

int aed_find_text_in_list(int dsp_id, const char* text, int direction) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->name_table_id == nullptr) return 0;
  std::uint32_t row = 0;
  // The search runs before any selection is touched, so a failed search returns 0 and leaves both
  // windows as they were.
  if (!aed_find_unassigned_name_with_text(d->name_table_id, text, &row, direction)) return 0;
  if (d->db_id != nullptr) aed_clear_selection_in_viewer(dsp_id);
  aed_display_selected_assignments(dsp_id, nullptr, 1, nullptr);
  // The old selection must go before the found row is selected, because aed_position_list scrolls
  // to the first selected row.
  aed_list_deselect_all(dsp_id);
  aed_toggle_name_selected_state(d->name_table_id, row, 0);
  aed_position_list(dsp_id);
  if (list_of(d) != nullptr) {
    InvalidateRect(list_of(d), nullptr, TRUE);
    UpdateWindow(list_of(d));
  }
  return 1;
}
