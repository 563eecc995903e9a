// The dialogs' owner-drawn list box for long lists of names: it holds no
// strings, only a selection bit per item (two in extended style), the
// selected items chained in the order of their selection, the focus, the
// anchor, the scroll positions and the mouse and keyboard state.  Its parent
// says how many items there are and draws every row on request.  Item
// numbers and scroll positions are 32-bit: a thumb drag takes its position
// from the scroll bar's track position, so lists beyond 65,535 items scroll
// to their end.

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "asgw/asg_internal.h"
#include "genlib/ge_ui.h"

namespace {

constexpr const char* kUnit = "asglbox";
constexpr UINT kTimerId = 1;

enum Style { kSingle = 0, kMultiple = 1, kExtended = 2 };
enum Tracking { kIdle = 1, kKeyboard = 2, kMouse = 3 };
// Scrolling up or down also means that the timer was started; kStarted is not assigned by the
// timer code below.
enum TimerState { kNoScroll = 1, kStarted = 2, kScrollUp = 3, kScrollDown = 4 };

}  // namespace

// The record of one list box window, made by create and freed by destroy. top and vpos hold the
// same row number and are moved together, vpos being the value given to the scroll bar. Vertical
// positions count items, hpos counts average character widths, and the extents are pixels.
struct asg_ovanti_listbox_struct {
  HWND window = nullptr;
  int control_id = 0;
  HWND parent = nullptr;
  asg_bit_vector* selection = nullptr;
  // The selection as it stood after the last click in extended style; a mouse drag that turns back
  // towards the anchor restores items from it.
  asg_bit_vector* previous = nullptr;
  int selected_count = 0;
  int last_selected = -1;
  // A circular doubly linked list laid over the item numbers, so adding or removing a selected
  // item takes constant time. With 5 items, selecting 3 and then 1 gives the ring 5, 3, 1, 5,
  // where entry 5 is the sentinel. Entries of unselected items hold leftovers and must not be
  // followed.
  std::vector<std::pair<int, int>> chain;  // (previous, next); [item count] is the sentinel
  int focus = 0;
  int anchor = 0;
  int item_count = 0;
  int top = 0;
  int page_rows = 1;
  int item_height = 1;
  int horizontal_extent = 0;
  int char_width = 1;
  int control_width = 0;
  int hpos = 0;
  int vpos = 0;
  int style = kSingle;
  int tracking = kIdle;
  int timer_state = kNoScroll;
  int timer_on = 0;
  bool has_focus = false;
  asg_ovanti_listbox_struct* next = nullptr;
};

// Head of the list of all live boxes, newest first. Window procedure calls find their record by
// searching it.
asg_ovanti_listbox_struct* asg_ovanti_listbox_struct_list = nullptr;

namespace {

using Box = asg_ovanti_listbox_struct;

Box* find_box(HWND window) {
  for (Box* b = asg_ovanti_listbox_struct_list; b != nullptr; b = b->next)
    if (b->window == window) return b;
  return nullptr;
}

bool on_page(const Box& b, int item) { return item >= b.top && item < b.top + b.page_rows; }
bool exists(const Box& b, int item) { return item >= 0 && item < b.item_count; }
bool selected(const Box& b, int item) { return b.selection != nullptr && exists(b, item) && asg_is_bit_on(b.selection, item); }
// The top may go one row past the point where the last item fills the last row. With 100 items and
// 10 rows the result is 91, so item 99 appears on row 8 with an empty row below it. Lists shorter
// than a page give 0 or 1.
int highest_top(const Box& b) { return std::max(0, b.item_count - b.page_rows + 1); }

// --- Drawing -----------------------------------------------------------------------------------

void draw_row(Box& b, int row, UINT action) {
  const int item = b.top + row;
  DRAWITEMSTRUCT d{};
  d.CtlType = ODT_LISTBOX;
  d.CtlID = static_cast<UINT>(b.control_id);
  // A row without an item is still sent to the parent, with item number -1, so that the parent can
  // blank it.
  d.itemID = b.item_count == 0 || !exists(b, item) ? static_cast<UINT>(-1) : static_cast<UINT>(item);
  d.itemAction = action;
  if (b.item_count == 0) {
    // An empty list has no item to carry the focus, so its first row shows it.
    d.itemState = row == 0 && b.has_focus ? ODS_FOCUS : 0;
  } else {
    if (selected(b, item)) d.itemState |= ODS_SELECTED;
    if (item == b.focus && b.has_focus) d.itemState |= ODS_FOCUS;
  }
  d.hwndItem = b.window;
  // Scrolling sideways moves the left edge to a negative position, and the parent draws the whole
  // row from there. With 8-pixel characters and hpos 5, the row starts at -40.
  d.rcItem.left = -(b.char_width * b.hpos);
  d.rcItem.top = row * b.item_height;
  d.rcItem.right = b.horizontal_extent;
  d.rcItem.bottom = d.rcItem.top + b.item_height;
  HDC dc = GetDC(b.window);
  if (dc == nullptr) return;
  HFONT font = asg_root_create_ovanti_listbox_font(dc);
  HGDIOBJ old = SelectObject(dc, font);
  d.hDC = dc;
  SendMessage(b.parent, WM_DRAWITEM, static_cast<WPARAM>(b.control_id), reinterpret_cast<LPARAM>(&d));
  // The old font must go back into the device context first, because a font that is still selected
  // cannot be deleted properly.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(b.window, dc);
}

void draw_item(Box& b, int item, UINT action) {
  if (on_page(b, item)) draw_row(b, item - b.top, action);
}

void full_redraw(Box& b) {
  SetScrollPos(b.window, SB_VERT, b.vpos, TRUE);
  SetScrollPos(b.window, SB_HORZ, b.hpos, TRUE);
  for (int row = 0; row < b.page_rows; ++row) draw_row(b, row, ODA_DRAWENTIRE);
  if (b.has_focus) draw_item(b, b.focus, ODA_FOCUS);
}

// The new focus is stored before the old row is redrawn, as draw_row compares with b.focus and
// would otherwise paint the focus mark on the old row again. Rows off the page are skipped by
// draw_item.
void move_focus(Box& b, int f) {
  if (f == b.focus) {
    draw_item(b, f, ODA_FOCUS);
    return;
  }
  const int old = b.focus;
  b.focus = f;
  if (b.item_count == 0) {
    draw_row(b, old - b.top, ODA_DRAWENTIRE);
    return;
  }
  draw_item(b, old, ODA_DRAWENTIRE);
  draw_item(b, f, ODA_FOCUS);
}

void notify(Box& b) {
  SendMessage(b.parent, WM_COMMAND, MAKEWPARAM(b.control_id, ASG_LBN_SELCHANGE), reinterpret_cast<LPARAM>(b.window));
}

// --- Selection -----------------------------------------------------------------------------------

void select_item(Box& b, int i) {
  // Leaving early for a selected item keeps the chain intact, since linking it twice would corrupt
  // its neighbours. It also keeps an empty list away from the chain, which may have no entries.
  if (b.item_count == 0 || !exists(b, i) || selected(b, i)) return;
  asg_set_bit_on(b.selection, i);
  draw_item(b, i, ODA_SELECT);
  const int sentinel = b.item_count;
  b.chain[static_cast<std::size_t>(i)] = {b.last_selected, sentinel};
  // For the first selected item, last_selected is the sentinel, so this sets the sentinel's next
  // link and no separate case for an empty chain is needed.
  b.chain[static_cast<std::size_t>(b.last_selected)].second = i;
  b.chain[static_cast<std::size_t>(sentinel)].first = i;
  ++b.selected_count;
  b.last_selected = i;
}

void deselect_item(Box& b, int i) {
  if (!selected(b, i)) return;
  asg_set_bit_off(b.selection, i);
  draw_item(b, i, ODA_SELECT);
  // The links are copied out before the neighbours are joined. Either neighbour may be the
  // sentinel, and removing the last remaining item leaves the sentinel pointing to itself.
  const auto [prev, next] = b.chain[static_cast<std::size_t>(i)];
  b.chain[static_cast<std::size_t>(prev)].second = next;
  b.chain[static_cast<std::size_t>(next)].first = prev;
  // When the latest item goes, the one selected before it takes its place; if there is none, prev
  // is the sentinel and the value again means "nothing selected".
  if (b.last_selected == i) b.last_selected = prev;
  --b.selected_count;
}

void toggle_item(Box& b, int i) {
  if (!exists(b, i)) {
    asg_internal_error(kUnit, "asg_toggle_item");
    return;
  }
  if (selected(b, i)) deselect_item(b, i);
  else select_item(b, i);
}

void set_item(Box& b, int i, bool on) {
  if (on) select_item(b, i);
  else deselect_item(b, i);
}

void deselect_all(Box& b) {
  // Without a selection vector the chain may be empty too, so writing the sentinel below would be
  // out of range.
  if (b.selection == nullptr) return;
  // Only selected rows on the page are cleared and redrawn one by one; the rest of the vector is
  // cleared in one call. The cost in drawing therefore depends on the page and not on the length
  // of the list.
  for (int row = 0; row < b.page_rows; ++row) {
    const int item = b.top + row;
    if (!selected(b, item)) continue;
    asg_set_bit_off(b.selection, item);
    draw_row(b, row, ODA_SELECT);
  }
  asg_clear_bit_vector(b.selection);
  b.selected_count = 0;
  b.last_selected = b.item_count;
  const std::size_t sentinel = static_cast<std::size_t>(b.item_count);
  b.chain[sentinel] = {b.item_count, b.item_count};
}

// Replaces the selection with the run between anchor and focus, both included. It walks from the
// anchor, so the chain records that order: anchor 7 and focus 4 select 7, 6, 5, 4. The caller must
// have moved the focus already.
void select_anchor_to_focus(Box& b) {
  ge_set_hourglass();
  deselect_all(b);
  const int step = b.focus >= b.anchor ? 1 : -1;
  for (int i = b.anchor;; i += step) {
    select_item(b, i);
    if (i == b.focus) break;
  }
  ge_unset_hourglass();
}

bool save_previous(Box& b) {
  asg_bit_vector* copy = asg_copy_bit_vector(b.selection);
  if (copy == nullptr) {
    asg_out_of_memory();
    asg_internal_error(kUnit, "asg_save_previous_selection");
    return false;
  }
  // The old snapshot is freed only once the copy exists, so running out of memory leaves the
  // former one in use.
  asg_free_bit_vector(&b.previous);
  b.previous = copy;
  return true;
}

bool key_down(int vk) { return GetKeyState(vk) < 0; }

void click(Box& b, int i, bool keyboard) {
  // The focus moves before the selection changes because the Shift case below selects up to
  // b.focus.
  move_focus(b, i);
  switch (b.style) {
    case kSingle:
      deselect_all(b);
      select_item(b, i);
      break;
    case kMultiple: toggle_item(b, i); break;
    case kExtended:
      if (key_down(VK_CONTROL) && !keyboard) {
        toggle_item(b, i);
        b.anchor = i;
      } else if (key_down(VK_SHIFT) && !keyboard) {
        // The anchor stays where it is, so repeated Shift clicks pivot around the same item. A
        // plain or Ctrl click sets a new anchor.
        select_anchor_to_focus(b);
      } else {
        deselect_all(b);
        select_item(b, i);
        b.anchor = i;
      }
      save_previous(b);
      break;
    default: asg_internal_error(kUnit, "asg_do_lbuttondown"); return;
  }
  draw_item(b, b.focus, ODA_DRAWENTIRE);
  notify(b);
}

// Gives the items after the anchor, up to and including i, the anchor's own state. A drag begun by
// a Ctrl click that cleared its item therefore clears the items it passes. When i is the anchor,
// the loop does nothing.
void give_anchor_state(Box& b, int i) {
  const bool on = selected(b, b.anchor);
  const int step = i >= b.anchor ? 1 : -1;
  for (int k = b.anchor + step; step > 0 ? k <= i : k >= i; k += step) set_item(b, k, on);
}

void tracked_move(Box& b, int i) {
  if (b.tracking == kIdle) return;
  switch (b.style) {
    case kSingle:
      // Mouse moves within one row arrive many times; this test keeps them from redrawing the row
      // and notifying the parent again.
      if (b.selected_count == 1 && b.last_selected == i) return;
      deselect_all(b);
      select_item(b, i);
      move_focus(b, i);
      notify(b);
      return;
    case kMultiple: move_focus(b, i); return;
    case kExtended: break;
    default: asg_internal_error(kUnit, "asg_do_mousemove"); return;
  }
  if (i == b.focus) return;
  if (b.tracking == kKeyboard) {
    deselect_all(b);
    select_item(b, b.anchor);
    give_anchor_state(b, i);
    move_focus(b, i);
    return;
  }
  if (b.tracking != kMouse) {
    asg_internal_error(kUnit, "asg_do_mousemove");
    return;
  }
  const int old = b.focus;
  // True when the pointer returns towards the anchor without crossing it. With the anchor at 5 and
  // the focus at 9, a move to 7 restores items 9 and 8 from the snapshot and leaves 7 in the drag.
  const bool back = (old > b.anchor && i >= b.anchor && i < old) || (old < b.anchor && i <= b.anchor && i > old);
  if (back && b.previous != nullptr) {
    const int step = i > old ? 1 : -1;
    for (int k = old; k != i; k += step) set_item(b, k, asg_is_bit_on(b.previous, k) != 0);
  } else {
    give_anchor_state(b, i);
  }
  move_focus(b, i);
  notify(b);
}

// --- Scrolling -----------------------------------------------------------------------------------

void scroll_to_top(Box& b, int top) {
  top = std::clamp(top, 0, highest_top(b));
  // Nothing is redrawn when clamping leaves the position unchanged, for example on a line up at
  // the top of the list.
  if (top == b.vpos) return;
  b.top = b.vpos = top;
  full_redraw(b);
}

// The 32-bit thumb position: the scroll bar's track position when its low
// 16 bits agree with the message's, else the message's own.
int thumb_position(HWND window, WPARAM wparam, int bar) {
  const int position = HIWORD(wparam);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  // The message carries only 16 bits: position 70,000 arrives as 4,464. The track position 70,000
  // has the same low bits, so it is the one returned.
  if (GetScrollInfo(window, bar, &info) && (info.nTrackPos & 0xFFFF) == position) return info.nTrackPos;
  return position;
}

void vertical_scroll(Box& b, WPARAM wparam) {
  int top = b.vpos;
  switch (LOWORD(wparam)) {
    case SB_LINEUP: top = b.vpos - 1; break;
    case SB_LINEDOWN: top = b.vpos + 1; break;
    // Paging moves one row less than a page, so one row of the old page stays in view.
    case SB_PAGEUP: top = b.vpos - (b.page_rows - 1); break;
    case SB_PAGEDOWN: top = b.vpos + (b.page_rows - 1); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = thumb_position(b.window, wparam, SB_VERT); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = highest_top(b); break;
    default: break;
  }
  scroll_to_top(b, top);
}

void horizontal_scroll(Box& b, WPARAM wparam) {
  if (b.item_count == 0) return;
  const int highest = b.horizontal_extent / b.char_width;
  const int page = b.control_width / b.char_width;
  int change = 0;
  switch (LOWORD(wparam)) {
    case SB_LINELEFT: change = -1; break;
    case SB_LINERIGHT: change = 1; break;
    case SB_PAGELEFT: change = -page; break;
    case SB_PAGERIGHT: change = page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: change = HIWORD(wparam) - b.hpos; break;
    case SB_LEFT: change = -b.hpos; break;
    case SB_RIGHT: change = highest - b.hpos; break;
    default: break;
  }
  // Turns the wanted change into the one that is possible. From hpos 5, a page left of 20 is cut
  // to -5, and the window contents then shift right by five character widths.
  change = std::clamp(b.hpos + change, 0, std::max(highest, 0)) - b.hpos;
  if (change == 0) return;
  b.hpos += change;
  SetScrollPos(b.window, SB_HORZ, b.hpos, TRUE);
  ScrollWindow(b.window, -(b.char_width * change), 0, nullptr, nullptr);
  // Paints the uncovered strip at once through WM_PAINT, which here redraws every row.
  UpdateWindow(b.window);
}

// --- Keyboard --------------------------------------------------------------------------------------

void selection_keydown(Box& b, int target) {
  b.tracking = kKeyboard;
  if (b.style == kExtended) {
    if (b.previous == nullptr) b.previous = asg_create_bit_vector(b.item_count);
    if (b.previous == nullptr) {
      asg_out_of_memory();
      asg_internal_error(kUnit, "asg_do_selection_keydown");
      return;
    }
    asg_clear_bit_vector(b.previous);
  }
  // Covers a focus that had been scrolled out of view, where moving by a line or page was not
  // enough to show the target. The target has to be on the page before it is selected and drawn.
  if (!on_page(b, target)) scroll_to_top(b, target);
  // Shift with a movement key extends from the anchor. While Space is down the key acts as a click
  // even with Shift, and click is told to ignore the modifier keys.
  if (!key_down(VK_SHIFT) || key_down(VK_SPACE)) click(b, target, true);
  else tracked_move(b, target);
}

void keydown(Box& b, WPARAM vk) {
  if (b.item_count == 0) return;
  const int last = b.item_count - 1;
  int target = -1;
  switch (vk) {
    case VK_SPACE: target = b.focus; break;
    case VK_PRIOR:
      target = std::max(b.focus - (b.page_rows - 1), 0);
      if (!on_page(b, target)) vertical_scroll(b, SB_PAGEUP);
      break;
    case VK_NEXT:
      target = std::min(b.focus + b.page_rows - 1, last);
      if (!on_page(b, target)) vertical_scroll(b, SB_PAGEDOWN);
      break;
    case VK_END: horizontal_scroll(b, SB_RIGHT); return;
    case VK_HOME: horizontal_scroll(b, SB_LEFT); return;
    case VK_LEFT: horizontal_scroll(b, SB_LINELEFT); return;
    case VK_RIGHT: horizontal_scroll(b, SB_LINERIGHT); return;
    case VK_UP:
      target = std::max(b.focus - 1, 0);
      if (!on_page(b, target)) vertical_scroll(b, SB_LINEUP);
      break;
    case VK_DOWN:
      target = std::min(b.focus + 1, last);
      // Reaching the last item scrolls one line further, which makes use of the extra row that
      // highest_top allows.
      if (!on_page(b, target) || target == last) vertical_scroll(b, SB_LINEDOWN);
      break;
    default: return;
  }
  selection_keydown(b, target);
}

// --- Mouse and the auto-scroll timer ------------------------------------------------------------------

int row_of(const Box& b, int y) { return y / b.item_height; }

void stop_timer(Box& b) {
  if (b.timer_on) KillTimer(b.window, kTimerId);
  b.timer_on = 0;
  b.timer_state = kNoScroll;
}

// The row of the pointer (a negative y unchanged), the timer started or stopped for it.
int update_auto_scroll(Box& b) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(b.window, &p);
  // Integer division rounds towards zero, so a pointer 5 pixels above the window would count as
  // row 0. Keeping a negative y as it is lets the test below see that it lies outside.
  const int row = p.y < 0 ? p.y : row_of(b, p.y);
  if (row >= 0 && row < b.page_rows) {
    stop_timer(b);
    return row;
  }
  if (b.timer_on) KillTimer(b.window, kTimerId);
  if (SetTimer(b.window, kTimerId, 10, nullptr) == 0) asg_internal_error(kUnit, "asg_start_timer");
  b.timer_on = 1;
  b.timer_state = row < 0 ? kScrollUp : kScrollDown;
  return row;
}

void auto_scroll_step(Box& b) {
  // A tick that arrives after the button went up scrolls nothing.
  if (b.tracking != kMouse) {
    stop_timer(b);
    return;
  }
  const int row = update_auto_scroll(b);
  int target = 0;
  switch (b.timer_state) {
    case kScrollUp:
      // At either end of the list the scroll has no effect, but the target is still the outermost
      // visible item, so the selection reaches the first or last one.
      scroll_to_top(b, b.vpos - 1);
      target = b.top;
      break;
    case kScrollDown:
      scroll_to_top(b, b.vpos + 1);
      target = std::min(b.top + b.page_rows - 1, b.item_count - 1);
      break;
    default:
      // The pointer is back on the page, perhaps over an empty row below the last item; the target
      // is then cut to the last item.
      target = std::clamp(b.top + std::clamp(row, 0, b.page_rows - 1), 0, std::max(b.item_count - 1, 0));
      break;
  }
  if (b.item_count > 0) tracked_move(b, target);
}

void button_down(Box& b, LPARAM lparam) {
  SetFocus(b.window);
  if (b.item_count == 0) return;
  // The capture keeps mouse moves coming when the pointer leaves the window, which a drag with
  // auto-scroll depends on. It is taken even if no item is hit, and button_up releases it.
  SetCapture(b.window);
  const int row = static_cast<short>(HIWORD(lparam)) / b.item_height;
  const int item = b.top + row;
  if (row >= 0 && row < b.page_rows && exists(b, item)) {
    click(b, item, false);
    b.tracking = kMouse;
  }
}

void mouse_move(Box& b, LPARAM lparam) {
  if (b.tracking != kMouse) return;
  const int y = static_cast<short>(HIWORD(lparam));
  const int row = y / b.item_height;
  const int item = b.top + row;
  // Off the page or below the last item, a timer message is sent directly, so the first step
  // happens at once and auto_scroll_step decides whether the timer runs on.
  if (y >= 0 && row < b.page_rows && exists(b, item)) tracked_move(b, item);
  else SendMessage(b.window, WM_TIMER, kTimerId, 0);
}

void button_up(Box& b) {
  b.tracking = kIdle;
  stop_timer(b);
  ReleaseCapture();
}

// --- Class messages ---------------------------------------------------------------------------------

void free_items(Box& b) {
  asg_free_bit_vector(&b.selection);
  asg_free_bit_vector(&b.previous);
  b.chain.clear();
  b.chain.shrink_to_fit();
}

LRESULT set_count(Box& b, int n) {
  free_items(b);
  // The count is 0 until both allocations have succeeded, so that a failure does not leave a count
  // without a vector and a chain behind it.
  b.item_count = 0;
  b.selection = asg_create_bit_vector(std::max(n, 0));
  try {
    if (b.selection == nullptr) throw std::bad_alloc();
    // One entry more than there are items: the extra one is the sentinel. Only that entry gets
    // real links below, since select_item fills in the others as they are used. A negative count
    // is taken as 0.
    b.chain.assign(static_cast<std::size_t>(std::max(n, 0)) + 1, std::make_pair(0, 0));
  } catch (const std::bad_alloc&) {
    free_items(b);
    return ASG_LB_ERRSPACE;
  }
  b.item_count = std::max(n, 0);
  SetScrollRange(b.window, SB_VERT, 0, highest_top(b), TRUE);
  b.focus = b.anchor = 0;
  b.selected_count = 0;
  b.last_selected = b.item_count;
  b.chain[static_cast<std::size_t>(b.item_count)] = {b.item_count, b.item_count};
  return 0;
}

void reset(Box& b) {
  free_items(b);
  b.selected_count = 0;
  b.last_selected = -1;
  b.focus = b.anchor = b.item_count = b.top = b.hpos = b.vpos = 0;
  full_redraw(b);
}

// Follows the chain backwards, so the latest selected item comes first: after selecting 3 and then
// 1, the result is 1, 3. The output must hold up to the given maximum, and the return value is the
// number written. Single style answers -1.
LRESULT get_sel_items(const Box& b, int maximum, int* out) {
  if (b.style == kSingle) return -1;
  int n = 0;
  for (int i = b.last_selected; n < std::min(b.selected_count, maximum) && exists(b, i);
       i = b.chain[static_cast<std::size_t>(i)].first)
    out[n++] = i;
  return n;
}

LRESULT set_cur_sel(Box& b, int i) {
  if (b.style != kSingle) {
    asg_internal_error(kUnit, "ASG_LB_SETCURSEL");
    return -1;
  }
  if (b.item_count > 0) deselect_all(b);
  // An index outside the list clears the selection and returns -1, so -1 can be passed to select
  // nothing. The parent is not notified of selections made this way.
  if (i < 0 || i >= b.item_count) return -1;
  if (!on_page(b, i)) scroll_to_top(b, i);
  select_item(b, i);
  move_focus(b, i);
  return i;
}

LRESULT set_sel(Box& b, int on, int i) {
  if (b.style == kSingle) {
    asg_internal_error(kUnit, "ASG_LB_SETSEL");
    return -1;
  }
  if (b.item_count == 0) return -1;
  // The index -1 addresses the whole list: everything is deselected and the focus goes to the top
  // row, without looking at the on argument.
  if (i == -1) {
    deselect_all(b);
    move_focus(b, b.top);
    return 0;
  }
  if (!exists(b, i)) return -1;
  if (!on_page(b, i)) scroll_to_top(b, i);
  set_item(b, i, on != 0);
  move_focus(b, i);
  return i;
}

LRESULT get_cur_sel(const Box& b) {
  if (b.style != kSingle) {
    asg_internal_error(kUnit, "ASG_LB_GETCURSEL");
    return -1;
  }
  // In single style at most one item is selected, so the latest selected item is the selection.
  return b.selected_count > 0 ? b.last_selected : -1;
}

LRESULT set_horizontal_extent(Box& b, int width) {
  // A text of 1,000 pixels in a control of 200 gives 800; one of 300 is raised to the control's
  // width, 200. The scroll range is this value in average character widths.
  b.horizontal_extent = std::max(b.control_width, width - b.control_width);
  SetScrollRange(b.window, SB_HORZ, 0, b.horizontal_extent / b.char_width, TRUE);
  return 0;
}

// --- Life ---------------------------------------------------------------------------------------------

LRESULT create(HWND window, const CREATESTRUCT* cs) {
  Box* b = new (std::nothrow) Box;
  if (b == nullptr) {
    asg_out_of_memory();
    // Returning -1 from WM_CREATE makes the creation of the window fail.
    return -1;
  }
  b->window = window;
  // For a child window the menu field carries the control id, which goes back to the parent in
  // each notification and drawing request.
  b->control_id = static_cast<int>(reinterpret_cast<std::intptr_t>(cs->hMenu));
  b->parent = cs->hwndParent != nullptr ? cs->hwndParent : GetParent(window);
  MEASUREITEMSTRUCT measure{};
  SendMessage(b->parent, WM_MEASUREITEM, static_cast<WPARAM>(b->control_id), reinterpret_cast<LPARAM>(&measure));
  // The structure starts at zero, so a parent that does not fill in a height leads to 16 pixels.
  // The height must never be 0, because mouse positions are divided by it.
  b->item_height = measure.itemHeight > 0 ? static_cast<int>(measure.itemHeight) : 16;
  b->horizontal_extent = b->control_width = cs->cx;
  if (HDC dc = GetDC(window)) {
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm) && tm.tmAveCharWidth > 0) b->char_width = tm.tmAveCharWidth;
    ReleaseDC(window, dc);
  }
  // One row less than fits, but at least one: a height of 176 pixels with rows of 16 gives 10.
  b->page_rows = std::max(1, cs->cy / b->item_height - 1);
  b->next = asg_ovanti_listbox_struct_list;
  asg_ovanti_listbox_struct_list = b;
  full_redraw(*b);
  return 0;
}

void destroy(HWND window) {
  // Walks the links themselves and not the records, so removing the head needs no separate case.
  for (Box** at = &asg_ovanti_listbox_struct_list; *at != nullptr; at = &(*at)->next) {
    if ((*at)->window != window) continue;
    Box* b = *at;
    *at = b->next;
    if (b->timer_on) KillTimer(window, kTimerId);
    free_items(*b);
    delete b;
    return;
  }
  asg_internal_error(kUnit, "asg_ovanti_listbox_destroy");
}

void set_focus(Box& b) {
  b.has_focus = true;
  // If the focused item has been scrolled off the page, the focus moves to the top visible item;
  // the selection is left alone.
  if (b.item_count == 0) draw_row(b, 0, ODA_FOCUS);
  else if (on_page(b, b.focus)) draw_item(b, b.focus, ODA_FOCUS);
  else move_focus(b, b.top);
}

void kill_focus(Box& b) {
  b.has_focus = false;
  if (b.item_count == 0) draw_row(b, 0, ODA_FOCUS);
  else draw_item(b, b.focus, ODA_FOCUS);
}

void paint(Box& b) {
  PAINTSTRUCT ps{};
  BeginPaint(b.window, &ps);
  // BeginPaint and EndPaint erase the background and mark the window as painted; without them
  // WM_PAINT would keep coming. The rows are drawn afterwards because draw_row gets its own device
  // context, and the final validation drops any area invalidated meanwhile.
  EndPaint(b.window, &ps);
  full_redraw(b);
  ValidateRect(b.window, nullptr);
}

LRESULT class_message(Box& b, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case ASG_LB_RESET: reset(b); return 0;
    // Stores no string. It only repaints, which setting the count does not do by itself.
    case ASG_LB_ADDSTRING: full_redraw(b); return 0;
    case ASG_LB_SETCOUNT: return set_count(b, static_cast<int>(wparam));
    case ASG_LB_GETSELCOUNT: return b.style == kSingle ? -1 : b.selected_count;
    case ASG_LB_GETSELITEMS: return get_sel_items(b, static_cast<int>(wparam), reinterpret_cast<int*>(lparam));
    case ASG_LB_SETHORIZONTALEXTENT: return set_horizontal_extent(b, static_cast<int>(wparam));
    case ASG_LB_GETCURSEL: return get_cur_sel(b);
    case ASG_LB_SETCURSEL: return set_cur_sel(b, static_cast<int>(wparam));
    case ASG_LB_SETSEL: return set_sel(b, static_cast<int>(wparam), static_cast<int>(lparam));
    case ASG_LB_GETCARETINDEX: return b.style == kSingle ? get_cur_sel(b) : b.focus;
    case ASG_LB_GETTOPINDEX: return b.top;
    case ASG_LB_SETTOPINDEX: {
      const int i = static_cast<int>(wparam);
      if (!exists(b, i)) return -1;
      scroll_to_top(b, i);
      return i;
    }
    default: return 0;
  }
}

}  // namespace

// --- The class ----------------------------------------------------------------------------------------

void asg_register_ovanti_listbox(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = asg_ovanti_listbox_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = ASG_LISTBOX_CLASS;
  WNDCLASS existing{};
  // A second registration under the same name would fail, so repeated calls for the same instance
  // end here.
  if (GetClassInfo(instance, ASG_LISTBOX_CLASS, &existing)) return;
  if (RegisterClass(&wc) == 0) asg_internal_error(kUnit, "asg_register_ovanti_listbox");
}

LRESULT CALLBACK asg_ovanti_listbox_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return create(window, reinterpret_cast<const CREATESTRUCT*>(lparam));
  // These messages can arrive before WM_CREATE has made a record, so they go to the default
  // handling without a search.
  if (message == WM_NCCREATE || message == WM_NCCALCSIZE || message == WM_GETMINMAXINFO)
    return DefWindowProc(window, message, wparam, lparam);
  Box* b = find_box(window);
  if (b == nullptr) {
    if (message == WM_NCDESTROY) return 0;
    return DefWindowProc(window, message, wparam, lparam);
  }
  switch (message) {
    case WM_DESTROY: destroy(window); return 0;
    case WM_SETFOCUS: set_focus(*b); return 0;
    case WM_KILLFOCUS: kill_focus(*b); return 0;
    case WM_PAINT: paint(*b); return 0;
    // Without this answer the dialog would use the arrow keys and characters for its own
    // navigation, and keydown would not see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: keydown(*b, wparam); return 0;
    case WM_CHAR: SendMessage(b->parent, ASG_LBN_CHAR, wparam, reinterpret_cast<LPARAM>(window)); return 0;
    case WM_TIMER:
      if (wparam == kTimerId) auto_scroll_step(*b);
      return 0;
    case WM_VSCROLL: vertical_scroll(*b, wparam); return 0;
    case WM_HSCROLL: horizontal_scroll(*b, wparam); return 0;
    case WM_MOUSEMOVE: mouse_move(*b, lparam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: button_down(*b, lparam); return 0;
    case WM_LBUTTONUP: button_up(*b); return 0;
    default: break;
  }
  // The range test requires the ASG_LB_ message numbers to be consecutive from the reset message
  // to the set-top-index message.
  if (message >= ASG_LB_RESET && message <= ASG_LB_SETTOPINDEX) return class_message(*b, message, wparam, lparam);
  return DefWindowProc(window, message, wparam, lparam);
}

void asg_set_ovanti_listbox_style(HWND window, int style) {
  Box* b = find_box(window);
  if (b == nullptr || style < kSingle || style > kExtended) {
    asg_internal_error(kUnit, "asg_set_ovanti_listbox_style");
    return;
  }
  b->style = style;
}

// The height follows the screen resolution: at 96 dots per inch, 96 * 11 / 72 gives 14. The caller
// owns the font and has to delete it, as both users in this unit do.
HFONT asg_root_create_ovanti_listbox_font(HDC dc) {
  const int height = GetDeviceCaps(dc, LOGPIXELSY) * 11 / 72;
  return CreateFont(height, 0, 0, 0, 700, FALSE, FALSE, FALSE, ANSI_CHARSET, 1, 2, DEFAULT_QUALITY, 0x22,
                    "MS Sans Serif");
}

int asg_process_wm_measureitem(HWND dialog, int control, MEASUREITEMSTRUCT* measure) {
  HWND item = GetDlgItem(dialog, control);
  // Measures with the same font that draw_row selects, so row height and text agree. If the
  // control cannot be found, the dialog's own device context is used, and the release below must
  // name the same window.
  HDC dc = GetDC(item != nullptr ? item : dialog);
  if (dc == nullptr) {
    asg_internal_error(kUnit, "asg_process_wm_measureitem");
    return 1;
  }
  HFONT font = asg_root_create_ovanti_listbox_font(dc);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  if (!GetTextMetrics(dc, &tm)) asg_internal_error(kUnit, "asg_process_wm_measureitem");
  // If the metrics could not be read they are still zero, and the row height becomes 1 and not 0.
  measure->itemHeight = static_cast<UINT>(std::max<LONG>(tm.tmHeight, 1));
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(item != nullptr ? item : dialog, dc);
  return 1;
}

void asg_ovanti_listbox_add_hscroll(HWND dialog, int control, int characters) {
  HDC dc = GetDC(dialog);
  if (dc == nullptr) return;
  HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  // The width is an upper estimate that takes each character at the widest size of the dialog's
  // font: 40 characters of at most 13 pixels give 520.
  SendDlgItemMessage(dialog, control, ASG_LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(characters * tm.tmMaxCharWidth), 0);
}
