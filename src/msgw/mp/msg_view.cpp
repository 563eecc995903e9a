// The view of a Message Processor window: following new lines, scrolling,
// painting the display lines in colours by type, selecting messages by
// click or by stepping, the counters and the window icon's state.

#include <algorithm>
#include <cstdio>
#include <string>

#include "genlib/app/ge_meter.h"
#include "genlib/ge_module.h"
#include "msgw/msg_internal.h"
#include "msgw/mp/msg_window.h"
#include "mw/mw_windows.h"

namespace {

// DT_NOPREFIX keeps an ampersand in message text literal instead of turning it into an underline.
constexpr UINT kLineFormat = DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS;

COLORREF color_of(msg_type type) {
  switch (type) {
    case MSG_TYPE_WARNING:
    case MSG_TYPE_DRC_WARNING: return msg_mp.warning_color;
    case MSG_TYPE_ERROR:
    case MSG_TYPE_FATAL: return msg_mp.error_color;
    case MSG_TYPE_INFO: return msg_mp.info_color;
    default: return msg_mp.normal_color;
  }
}

// First line and count of the lines of message number.
msg_line_range lines_of(const msg_error_struct* list, int number) {
  if (number == 0) return {0, 0};
  for (int i = 0; i < list->line_count; ++i) {
    if (list->lines[i].message != number) continue;
    // Counting stops at the first line of another message, so the lines of one message must be
    // adjacent in the array.
    int n = 1;
    while (i + n < list->line_count && list->lines[i + n].message == number) ++n;
    return {i, n};
  }
  return {0, 0};
}

// Selects message number (0 clears), invalidating what changed.
void select_number(HWND window, msg_window_state* state, msg_error_struct* list, int number) {
  msg_line_range ranges[2];
  // Must run before selected changes, because it reads the old number from the list to find the
  // lines that lose their highlight.
  msg_set_update_list(list, ranges, number);
  list->selected = number;
  list->present = nullptr;
  if (number != 0) msg_set_present_msg(list);
  msg_invalidate_rgn(window, state, ranges);
}

// Stepping wraps around: forward from the last message goes to the first, backward from the first
// to the last. Without a present message, forward starts at the first and backward at the last. An
// empty list changes nothing.
void step_selection(HWND window, bool forward) {
  msg_window_state* state = msg_state_of(window);
  msg_error_struct* list = msg_list_of(window);
  if (state == nullptr || list == nullptr || list->first == nullptr) return;
  msg_error_msg* next = forward ? (list->present == nullptr || list->present->next == nullptr ? list->first
                                                                                              : list->present->next)
                                : (list->present == nullptr || list->present->previous == nullptr
                                       ? list->last
                                       : list->present->previous);
  msg_line_range ranges[2];
  msg_set_update_list(list, ranges, next->number);
  list->selected = next->number;
  list->present = next;
  list->current_location = nullptr;
  // Repaints at once, using the current top line to turn lines into pixels, so the scroll that may
  // change that line comes afterwards.
  msg_invalidate_rgn(window, state, ranges);
  msg_check_scroll(window, state, ranges[1]);
  msg_check_locate_status(window, state, list);
  msg_update_counters(window, state, list);
}

}  // namespace

// A partly visible row is not counted: 100 pixels at a line height of 16 give 6. The lower bound
// of 1 prevents a division by zero.
int msg_visible_lines(const msg_window_state* state) {
  return (state->text_rect.bottom - state->text_rect.top) / std::max(1, msg_mp.line_height);
}

// --- Following new lines and scrolling ---------------------------------------------------------------------

void msg_update_display(HWND window, msg_window_state* state, int first_new_line) {
  const int t = state->top_line, v = msg_visible_lines(state), n = state->line_count;
  const bool at_end = state->max_top_line == t;
  const int below = n - t - v;
  msg_set_vscroll(state);
  // Tested against the old top line. Lines added below the old view need no invalidation here,
  // since scrolling to them exposes them.
  const bool redraw = t <= first_new_line && first_new_line < t + v;
  if (at_end && below > 0) {
    msg_increment_scroll(window, state, below);
    msg_set_vscroll(state);
  }
  if (redraw && first_new_line < n) {
    msg_line_range ranges[2] = {{first_new_line, n - first_new_line}, {0, 0}};
    msg_invalidate_rgn(window, state, ranges);
  }
}

void msg_set_vscroll(msg_window_state* state) {
  state->max_top_line = std::max(0, state->line_count - msg_visible_lines(state));
  // Pulls the view back when the list shrinks or the window grows: 12 lines with 10 visible allow
  // a top line of 2, so 5 becomes 2.
  if (state->top_line > state->max_top_line) state->top_line = state->max_top_line;
  if (state->scroll == nullptr) return;
  SetScrollRange(state->scroll, SB_CTL, 0, state->max_top_line, FALSE);
  SetScrollPos(state->scroll, SB_CTL, state->top_line, TRUE);
  EnableWindow(state->scroll, state->max_top_line != 0);
}

void msg_wm_vscroll(HWND window, msg_window_state* state, WPARAM wparam) {
  const int v = msg_visible_lines(state);
  int amount = 0;
  bool set_position = true;
  switch (LOWORD(wparam)) {
    case SB_LINEUP: amount = -1; break;
    case SB_LINEDOWN: amount = 1; break;
    case SB_PAGEUP: amount = v > 0 ? -v : -1; break;
    case SB_PAGEDOWN: amount = v > 0 ? v : 1; break;
    // Tracking has already moved the text, so releasing the thumb only has to set its position.
    case SB_THUMBPOSITION: break;
    case SB_THUMBTRACK:
      amount = static_cast<int>(HIWORD(wparam)) - state->top_line;
      set_position = false;
      break;
    default: set_position = false; break;
  }
  amount = std::clamp(state->top_line + amount, 0, state->max_top_line) - state->top_line;
  if (amount != 0) {
    // Pending repaints must finish under the old top line, because painting maps pixels to lines
    // through it.
    UpdateWindow(window);
    state->top_line += amount;
    if (!IsIconic(window)) {
      ScrollWindow(window, 0, -amount * msg_mp.line_height, &state->text_rect, &state->text_rect);
      UpdateWindow(window);
    }
  }
  if (set_position && state->scroll != nullptr) SetScrollPos(state->scroll, SB_CTL, state->top_line, TRUE);
}

void msg_wm_keydown(HWND window, WPARAM key) {
  int request;
  switch (key) {
    case VK_PRIOR: request = SB_PAGEUP; break;
    case VK_NEXT: request = SB_PAGEDOWN; break;
    case VK_UP: request = SB_LINEUP; break;
    case VK_DOWN: request = SB_LINEDOWN; break;
    default: return;
  }
  // Keys take the path of the scroll bar and so share its clamping.
  ge_send_message(window, WM_VSCROLL, static_cast<WPARAM>(request), 0);
}

// Does no clamping, so the caller must pass a distance that keeps top_line in range. Positive
// values move the text up. A minimised window just records the new top line.
void msg_increment_scroll(HWND window, msg_window_state* state, int lines) {
  if (lines == 0) return;
  UpdateWindow(window);
  state->top_line += lines;
  if (!IsIconic(window)) ScrollWindow(window, 0, -lines * msg_mp.line_height, &state->text_rect, &state->text_rect);
  if (state->scroll != nullptr) SetScrollPos(state->scroll, SB_CTL, state->top_line, TRUE);
  UpdateWindow(window);
}

// --- Finding messages by number ----------------------------------------------------------------------------------

void msg_set_display_ptr(msg_error_struct* list, int line) {
  if (line < 0 || line >= list->line_count) return;
  const int target = list->lines[line].message;
  // Continues from the last position instead of the head, so nearby lines take few steps. The
  // walks rely on message numbers ascending along the list.
  msg_error_msg* m = list->display != nullptr ? list->display : list->first;
  while (m != nullptr && m->number < target && m->next != nullptr) m = m->next;
  while (m != nullptr && m->number > target && m->previous != nullptr) m = m->previous;
  list->display = m;
}

void msg_set_present_msg(msg_error_struct* list) {
  msg_error_msg* m = list->present != nullptr ? list->present : list->display != nullptr ? list->display : list->first;
  while (m != nullptr && m->number < list->selected && m->next != nullptr) m = m->next;
  while (m != nullptr && m->number > list->selected && m->previous != nullptr) m = m->previous;
  // Unlike the display pointer, which may rest on a neighbour, present becomes null unless the
  // number matches exactly.
  list->present = m != nullptr && m->number == list->selected ? m : nullptr;
}

// --- Drawing ---------------------------------------------------------------------------------------------------

void msg_draw_text_lines(msg_error_struct* list, HDC dc, int first, int end, int width, int top) {
  if (first >= list->line_count || first < 0) return;
  msg_set_display_ptr(list, first);
  if (list->display == nullptr) return;
  std::string rest = msg_message_text(list->display);
  std::string segment;
  // Painting may begin inside a message. If the first line is segment 3, segments 1 and 2 are cut
  // off and dropped here, and the main loop cuts the third. The width must be the one the lines
  // were divided with, or text and line records drift apart.
  for (int s = 1; s < list->lines[first].segment; ++s) msg_get_segment(rest, segment, width, s);
  COLORREF old = GetTextColor(dc);
  for (int i = first; i < end && i < list->line_count; ++i) {
    // An empty rest means the message is used up; the walk then also passes over messages numbered
    // below the one this line belongs to.
    if (rest.empty() && list->display->next != nullptr) {
      list->display = list->display->next;
      while (list->display->number < list->lines[i].message && list->display->next != nullptr) {
        list->display = list->display->next;
      }
      rest = msg_message_text(list->display);
    }
    const int segment_number = list->lines[i].segment;
    msg_get_segment(rest, segment, width, segment_number);
    RECT r{segment_number == 1 ? 0 : 20, (i - top) * msg_mp.line_height, width, (i - top + 1) * msg_mp.line_height};
    SetTextColor(dc, color_of(list->display->type));
    DrawText(dc, segment.c_str(), static_cast<int>(segment.size()), &r, kLineFormat);
    if (msg_selected(list, i)) {
      // The highlight covers the indent too, and comes after the text because it inverts what is
      // already drawn.
      r.left = 0;
      InvertRect(dc, &r);
    }
  }
  SetTextColor(dc, old);
}

void msg_paint(HWND window, msg_window_state* state, msg_error_struct* list) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (IsIconic(window)) {
    pict_info* icon = msg_mp.icons[std::clamp(state->icon_state, 0, 3)];
    if (icon != nullptr) {
      icon->current = state->icon_index % icon->count;
      icon->x = icon->y = 0;
      ge_draw_pict(icon, dc);
    }
    EndPaint(window, &ps);
    return;
  }
  FillRect(dc, &ps.rcPaint, msg_mp.background);
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  const int l = std::max(1, msg_mp.line_height);
  const int first = std::max(0, state->top_line + ps.rcPaint.top / l);
  const int b = std::min<int>(ps.rcPaint.bottom, state->text_rect.bottom);
  const int end = std::min(state->line_count, state->top_line + b / l + (b % l != 0 ? 1 : 0));
  if (b > 0) msg_draw_text_lines(list, dc, first, end, state->text_rect.right, state->top_line);
  HPEN pen = CreatePen(PS_SOLID, 1, msg_mp.normal_color);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  MoveToEx(dc, state->status_rect.left, state->status_rect.top, nullptr);
  LineTo(dc, state->status_rect.right, state->status_rect.top);
  // The pen has to leave the device context before it can be deleted.
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  SetBkMode(dc, old_mode);
  EndPaint(window, &ps);
}

// --- Selection -----------------------------------------------------------------------------------------------------

void msg_set_update_list(const msg_error_struct* list, msg_line_range ranges[2], int new_number) {
  ranges[0] = lines_of(list, list->selected);
  ranges[1] = lines_of(list, new_number);
}

void msg_invalidate_rgn(HWND window, const msg_window_state* state, const msg_line_range ranges[2]) {
  if (IsIconic(window)) return;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (int i = 0; i < 2; ++i) {
    if (ranges[i].count <= 0) continue;
    const int top = (ranges[i].first - state->top_line) * msg_mp.line_height;
    HRGN part = CreateRectRgn(0, top, state->text_rect.right, top + ranges[i].count * msg_mp.line_height);
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
  }
  InvalidateRgn(window, region, TRUE);
  DeleteObject(region);
  // Paints immediately, so callers must have stored the new selection first.
  UpdateWindow(window);
}

void msg_check_scroll(HWND window, msg_window_state* state, const msg_line_range& selection) {
  const int v = msg_visible_lines(state);
  if (selection.first < state->top_line) {
    msg_increment_scroll(window, state, selection.first - state->top_line);
  } else if (selection.first + selection.count - state->top_line - v > 0) {
    msg_increment_scroll(window, state, selection.first + selection.count - state->top_line - v);
  }
}

void msg_wm_message_select(HWND window, msg_window_state* state, msg_error_struct* list, LPARAM lparam) {
  const int x = LOWORD(lparam), y = HIWORD(lparam);
  int line = -1;
  if (y < state->text_rect.bottom && x < state->text_rect.right) line = state->top_line + y / msg_mp.line_height;
  // A click beside the text or below the last line yields number 0, which clears the selection.
  select_number(window, state, list, line >= 0 && line < list->line_count ? list->lines[line].message : 0);
  list->current_location = nullptr;
  msg_update_counters(window, state, list);
}

void msg_idm_next(HWND window) { step_selection(window, true); }
void msg_idm_previous(HWND window) { step_selection(window, false); }

void msg_update_counters(HWND window, msg_window_state* state, msg_error_struct* list) {
  if (msg_floorplan_marked(state)) {
    msg_update_fled_location_status(window, list, state);
  } else {
    msg_update_status(list, state);
  }
}

// --- Counters and icon ------------------------------------------------------------------------------------------

void msg_set_counter(HWND counter, int number, int count) {
  char text[32];
  // Two ints of at most 11 characters, the 4 between them and the terminator need 27 bytes, so the
  // buffer holds any pair.
  std::snprintf(text, sizeof text, "%d of %d", number, count);
  SetWindowText(counter, text);
}

void msg_update_status(const msg_error_struct* list, msg_window_state* state) {
  msg_set_counter(state->message_counter, list->selected, list->message_count);
  if (list->present != nullptr) {
    EnableWindow(state->locate_all_button, FALSE);
    EnableWindow(state->locate_button, list->present->location_count > 0);
    // Shows 0 as the position until a location becomes current.
    msg_set_counter(state->location_counter, list->current_location != nullptr ? list->current_location->ordinal : 0,
                list->present->location_count);
  } else {
    EnableWindow(state->locate_button, FALSE);
    EnableWindow(state->locate_all_button, FALSE);
    msg_set_counter(state->location_counter, 0, 0);
  }
}

void msg_update_icon_state(HWND window, msg_window_state* state, msg_type type) {
  switch (type) {
    case MSG_TYPE_WARNING:
    case MSG_TYPE_DRC_WARNING:
      // The state only rises here, from normal through info and warning to error; a warning after
      // an error leaves the error icon in place.
      if (state->icon_state != MSG_ICON_ERROR) state->icon_state = MSG_ICON_WARNING;
      break;
    case MSG_TYPE_ERROR:
    case MSG_TYPE_FATAL: state->icon_state = MSG_ICON_ERROR; break;
    case MSG_TYPE_INFO:
      if (state->icon_state == MSG_ICON_NORMAL) state->icon_state = MSG_ICON_INFO;
      break;
    default: break;
  }
  const pict_info* icon = msg_mp.icons[state->icon_state];
  // Each call advances the picture by one and wraps at the count of the icon for the new state:
  // with 3 pictures, 0, 1, 2, then 0 again.
  state->icon_index = icon != nullptr && state->icon_index + 1 < icon->count ? state->icon_index + 1 : 0;
  if (IsIconic(window)) ge_update_icon(window);
}
