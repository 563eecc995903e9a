// The viewer's window: the entry the placement engine calls, the two window
// classes (the main window with its toolbar, label strips, status line and
// floating Unplaced Cells window; the two views), their procedures, the
// toolbar commands, zooming and scrolling of the views, and the 150 ms timer
// that coalesces repaints and drives auto-scroll while dragging.

#include <algorithm>
#include <memory>

#include "cmpw/cmp_sequencer.h"
#include "fed/fed.h"
#include "fed/fed_internal.h"
#include "fitter/fit_bme_mv.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"
#include "mw/mw_x11.h"

// Builds the viewer's windows and runs them until the main one is closed. fed_fit_editor opens the
// model, creates the main window and turns the message loop while fed_window_up is set;
// fed_wm_create builds the children and fed_wm_destroy takes them down and ends the loop. The two
// views share one fed_scale but have their own origins in fed_x0 and fed_y0, index 0 for the
// placed and 1 for the unplaced cells. Button handles and pictures use the order of the names
// below, and command ids follow as FED_ID_FIRST_BUTTON plus the index.
const char* const fed_button_rsrc_name[FED_BUTTONS] = {"zin",   "zout", "reroute", "source", "dest",
                                                       "muxes", "find", "unplace", "info"};
HWND fed_parent_hwnd = nullptr, fed_placed_hwnd = nullptr, fed_unplaced_parent_hwnd = nullptr,
     fed_unplaced_hwnd = nullptr, fed_toolbar_hwnd = nullptr, fed_status_hwnd = nullptr;
HWND fed_col_label_hwnd[2] = {}, fed_row_label_hwnd[2] = {};
HWND fed_button_hwnd[FED_BUTTONS] = {};
pict_info* fed_button_info[FED_BUTTONS] = {};
int fed_window_up = 0;
int fed_need_invalidate = 0, fed_invalidate_erase = 0;

namespace {

constexpr const char* kParentClass = "OVANTI_FIT_EDITOR_PARENT";
constexpr const char* kViewClass = "OVANTI_FIT_EDITOR";
constexpr DWORD kViewStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL;
constexpr DWORD kOwnerDrawn = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | WS_CLIPSIBLINGS;

// Lives from fed_wm_create to fed_wm_destroy and colours the toolbar's filler.
HBRUSH fed_toolbar_brush = nullptr;
// The last mouse message of a view, which the timer replays while dragging.
HWND fed_last_mouse_hwnd = nullptr;
LPARAM fed_last_mouse_lparam = 0;

LRESULT CALLBACK fed_parent_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK fed_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Registered once in a run (the icon is the first opening's); asked of the
// window layer, which forgets its classes when it is reset.
bool fed_classes_registered() {
  WNDCLASS probe{};
  return GetClassInfo(fed_current_instance, kParentClass, &probe) && GetClassInfo(fed_current_instance, kViewClass, &probe);
}

// Resources are registered on each opening, the window classes just when they are missing. One
// WNDCLASS is filled for the main class and reused for the view class, so a change to its style,
// cursor or background affects both.
bool fed_init(int allow_edit) {
  fed_register_resources(fed_current_instance);
  if (fed_classes_registered()) return true;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  wc.hInstance = fed_current_instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpfnWndProc = fed_parent_window_proc;
  wc.hIcon = LoadIcon(fed_current_instance, allow_edit ? "fedicon" : "viewicon");
  wc.lpszClassName = kParentClass;
  if (!RegisterClass(&wc)) return false;
  wc.lpfnWndProc = fed_window_proc;
  wc.hIcon = nullptr;
  wc.lpszClassName = kViewClass;
  return RegisterClass(&wc) != 0;
}

// For a child window the menu argument carries the control id, which comes back in WM_COMMAND and
// WM_DRAWITEM. Sizes are raised to 1 because the callers' subtractions can go to zero or below in
// a small window.
HWND fed_owner_drawn(HWND parent, int id, int x, int y, int w, int h) {
  return CreateWindow("Button", "", kOwnerDrawn, x, y, std::max(w, 1), std::max(h, 1), parent,
                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), fed_current_instance, nullptr);
}

void fed_move(HWND window, int x, int y, int w, int h) {
  if (window != nullptr) MoveWindow(window, x, y, std::max(w, 1), std::max(h, 1), TRUE);
}

// Indexes 2 and 7 are the reroute and unplace buttons, which make sense just while editing.
// fed_wm_command tests fed_allow_edit for the same two commands.
bool fed_button_shown(int i) { return fed_allow_edit || (i != 2 && i != 7); }

void fed_create_toolbar(HWND parent) {
  int x = 0;
  for (int i = 0; i < FED_BUTTONS; ++i) {
    fed_button_info[i] = ge_init_pict_info(fed_button_rsrc_name[i], 1, 1, fed_current_instance);
    // Without a picture the button is not created and its handle stays null, but the index is
    // still used up, so ids and names keep matching.
    if (fed_button_info[i] == nullptr) continue;
    // The first picture sets the height of the whole toolbar, including the buttons that follow.
    if (i == 0) fed_toolbar_height = fed_button_info[i]->height;
    const int w = fed_button_info[i]->width;
    fed_button_hwnd[i] = fed_owner_drawn(parent, FED_ID_FIRST_BUTTON + i, x, 0, w, fed_toolbar_height);
    // A hidden button is created all the same but takes no width: when viewing, button 3 stands at
    // the x where the hidden button 2 lies.
    if (fed_button_shown(i)) {
      x += w;
    } else {
      EnableWindow(fed_button_hwnd[i], FALSE);
      ShowWindow(fed_button_hwnd[i], SW_HIDE);
    }
  }
  // The filler starts right of the buttons, so that it never paints over them.
  fed_toolbar_left = x;
  fed_toolbar_hwnd = CreateWindow("static", "", WS_CHILD | WS_VISIBLE, x, 0, 1, std::max(fed_toolbar_height, 1),
                                  parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(FED_ID_TOOLBAR)),
                                  fed_current_instance, nullptr);
}

// The three children of the Unplaced Cells window, from its client size.
void fed_layout_unplaced() {
  if (fed_unplaced_parent_hwnd == nullptr) return;
  RECT c{};
  GetClientRect(fed_unplaced_parent_hwnd, &c);
  // A client rectangle starts at 0, so right and bottom are the width and height.
  const int w = c.right, h = c.bottom;
  fed_move(fed_unplaced_hwnd, fed_row_label_x, fed_col_label_y, w - fed_row_label_x, h - fed_col_label_y);
  fed_move(fed_col_label_hwnd[1], fed_row_label_x, 0, w - fed_row_label_x, fed_col_label_y);
  fed_move(fed_row_label_hwnd[1], 0, fed_col_label_y, fed_row_label_x, h - fed_col_label_y);
  // The scroll limits depend on the view's client size, so they follow the move.
  if (fed_unplaced_hwnd != nullptr) fed_set_max_x0_y0(1);
}

void fed_create_unplaced(HWND parent, int w, int h) {
  // The window covers the right half of the picture area. With a width of 1000 and labels up to
  // 40, x is 520 and the width is 480 less a scroll bar, which leaves the main view's own bar
  // uncovered.
  const int x = (w + fed_row_label_x) / 2, y = fed_toolbar_height + fed_col_label_y;
  const int cw = (w - fed_row_label_x) / 2 - GetSystemMetrics(SM_CXVSCROLL);
  const int ch = h - (fed_toolbar_height + fed_col_label_y + fed_status_y) - GetSystemMetrics(SM_CYHSCROLL);
  // The style has no WS_VISIBLE, so the window stays hidden until fed_show_hide_unplaced shows it.
  fed_unplaced_parent_hwnd =
      CreateWindow(kParentClass, "Unplaced Cells", WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                   x, y, std::max(cw, 1), std::max(ch, 1), parent, nullptr, fed_current_instance, nullptr);
  if (fed_unplaced_parent_hwnd == nullptr) return;
  fed_unplaced_hwnd = CreateWindow(kViewClass, "", kViewStyle, 0, 0, 1, 1, fed_unplaced_parent_hwnd, nullptr,
                                   fed_current_instance, nullptr);
  fed_col_label_hwnd[1] = fed_owner_drawn(fed_unplaced_parent_hwnd, FED_ID_UNPLACED_COL_LABELS, 0, 0, 1, 1);
  fed_row_label_hwnd[1] = fed_owner_drawn(fed_unplaced_parent_hwnd, FED_ID_UNPLACED_ROW_LABELS, 0, 0, 1, 1);
  // The children were created with a size of 1 by 1, and messages sent while the frame was being
  // created found its handle still null. This call gives them their real sizes.
  fed_layout_unplaced();
}

void fed_wm_create(HWND window) {
  // The Unplaced Cells frame uses the same window class, so its WM_CREATE arrives here too. By
  // then the placed view exists and the call returns. This is why fed_create_unplaced must run
  // after fed_placed_hwnd is assigned.
  if (fed_placed_hwnd != nullptr) return;
  fed_parent_hwnd = window;
  fed_x0[0] = fed_y0[0] = fed_x0[1] = fed_y0[1] = 0;  // each opening shows the picture from its corner
  RECT c{};
  GetClientRect(window, &c);
  const int w = c.right, h = c.bottom;
  fed_create_toolbar(window);
  const int top = fed_toolbar_height + fed_col_label_y;
  fed_col_label_hwnd[0] = fed_owner_drawn(window, FED_ID_COL_LABELS, fed_row_label_x, fed_toolbar_height,
                                          w - fed_row_label_x, fed_col_label_y);
  fed_row_label_hwnd[0] = fed_owner_drawn(window, FED_ID_ROW_LABELS, 0, top, fed_row_label_x, h - top);
  fed_status_hwnd = fed_owner_drawn(window, FED_ID_STATUS, 0, h - fed_status_y, w, fed_status_y);
  fed_placed_hwnd = CreateWindow(kViewClass, "", kViewStyle, fed_row_label_x, top, std::max(w - fed_row_label_x, 1),
                                 std::max(h - top - fed_status_y, 1), window, nullptr, fed_current_instance, nullptr);
  fed_create_unplaced(window, w, h);
  // The timer belongs to the placed view, so WM_TIMER goes to fed_window_proc. A failed view or
  // timer is reported, but the set-up below still runs.
  if (fed_placed_hwnd == nullptr || SetTimer(fed_placed_hwnd, FED_TIMER, FED_TIMER_MS, nullptr) == 0) {
    ge_out_of_memory_or_resources();
  }
  if (!fed_zoom_out_enabled(fed_scale)) EnableWindow(fed_button_hwnd[1], FALSE);
  if (!fed_zoom_in_enabled(fed_scale)) EnableWindow(fed_button_hwnd[0], FALSE);
  fed_toolbar_brush = CreateSolidBrush(fed_static_color);
  // The palette is made before the pens, and fed_wm_destroy deletes them in the reverse order.
  fed_create_palette();
  fed_create_pens();
  // The hook is set while the windows exist; fed_wm_destroy clears it again so that it is not
  // called without them.
  fed_swap_animation = fed_swap_cell_graphically;
}

// Step F.3: the children of the main window for its client size.
void fed_layout(int w, int h) {
  fed_move(fed_toolbar_hwnd, fed_toolbar_left, 0, w - fed_toolbar_left, fed_toolbar_height);
  // The view and its row labels start below the toolbar and the column labels and stop above the
  // status line: with heights of 30, 20 and 25, a client height of 500 leaves 500 - 50 - 25 = 425.
  const int top = fed_toolbar_height + fed_col_label_y;
  fed_move(fed_col_label_hwnd[0], fed_row_label_x, fed_toolbar_height, w - fed_row_label_x, fed_col_label_y);
  fed_move(fed_row_label_hwnd[0], 0, top, fed_row_label_x, h - top - fed_status_y);
  fed_move(fed_status_hwnd, 0, h - fed_status_y, w, fed_status_y);
  fed_move(fed_placed_hwnd, fed_row_label_x, top, w - fed_row_label_x, h - top - fed_status_y);
  if (fed_placed_hwnd != nullptr) fed_set_max_x0_y0(0);
  if (fed_unplaced_hwnd != nullptr) fed_set_max_x0_y0(1);
}

// Clearing the caller's handle lets the same entry be destroyed twice without effect, and lets
// code that tests for null see that the window is gone.
void fed_destroy(HWND* window) {
  if (*window != nullptr) DestroyWindow(*window);
  *window = nullptr;
}

// The timer is stopped while its window still exists, and the unplaced view goes before its frame.
// Clearing fed_window_up at the end is what lets the loop in fed_fit_editor finish.
void fed_wm_destroy() {
  if (fed_placed_hwnd != nullptr) KillTimer(fed_placed_hwnd, FED_TIMER);
  fed_destroy(&fed_placed_hwnd);
  fed_destroy(&fed_toolbar_hwnd);
  for (int v = 0; v < 2; ++v) {
    fed_destroy(&fed_col_label_hwnd[v]);
    fed_destroy(&fed_row_label_hwnd[v]);
  }
  fed_destroy(&fed_status_hwnd);
  fed_destroy(&fed_unplaced_hwnd);
  fed_destroy(&fed_unplaced_parent_hwnd);
  for (int i = 0; i < FED_BUTTONS; ++i) {
    fed_destroy(&fed_button_hwnd[i]);
    ge_free_pict_info(&fed_button_info[i]);
  }
  fed_swap_animation = nullptr;
  fed_delete_pens();
  fed_delete_palette();
  if (fed_toolbar_brush != nullptr) DeleteObject(fed_toolbar_brush);
  fed_toolbar_brush = nullptr;
  fed_parent_hwnd = nullptr;
  fed_mouse_state = fed_mouse_captured = 0;
  fed_last_mouse_hwnd = nullptr;
  fed_window_up = 0;
}

// Serves both the main window and the Unplaced Cells frame, so handlers compare the window with
// fed_parent_hwnd where the two differ.
LRESULT CALLBACK fed_parent_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      fed_wm_create(window);
      return 0;
    case WM_DESTROY:
      // The frame's own WM_DESTROY must not take down the whole viewer, hence the test.
      if (window == fed_parent_hwnd) fed_wm_destroy();
      return 0;
    case WM_SIZE:
      if (window == fed_parent_hwnd) {
        fed_layout(LOWORD(lparam), HIWORD(lparam));
      } else if (window == fed_unplaced_parent_hwnd) {
        fed_layout_unplaced();
      }
      return 0;
    case WM_ACTIVATE:
      fed_animate_palette();
      break;
    case WM_DRAWITEM:
      fed_wm_drawitem(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_COMMAND:
      // Toolbar buttons are children of the main window, so the placed view is named as the one to
      // repaint after a zoom.
      fed_wm_command(fed_placed_hwnd, LOWORD(wparam));
      return 0;
    case WM_CTLCOLORSTATIC:
      // Returning a brush here makes the system paint the control's background with it. Other
      // static controls fall through to the default.
      if (reinterpret_cast<HWND>(lparam) == fed_toolbar_hwnd && fed_toolbar_brush != nullptr)
        return reinterpret_cast<LRESULT>(fed_toolbar_brush);
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

// Step G's timer: the palette, the delayed repaint, and auto-scroll while dragging.
void fed_wm_timer() {
  fed_animate_palette();
  if (!fed_mouse_captured) {
    // Counts timer ticks down: a request sets 3, so with a 150 ms timer the repaint comes some 300
    // to 450 ms after the latest request. While the mouse is captured the count stands still.
    if (fed_need_invalidate > 0 && --fed_need_invalidate == 0) {
      const BOOL erase = fed_invalidate_erase ? TRUE : FALSE;
      InvalidateRect(fed_placed_hwnd, nullptr, erase);
      InvalidateRect(fed_status_hwnd, nullptr, FALSE);
      if (fed_unplaced_visible) InvalidateRect(fed_unplaced_hwnd, nullptr, erase);
    }
  } else if (fed_allow_edit && fed_last_mouse_hwnd != nullptr) {
    // A mouse held still sends no messages, so the last position is replayed to keep the scrolling
    // going. The true marks the call as the timer's; a real move passes false.
    fed_wm_mousemove(fed_last_mouse_hwnd, fed_last_mouse_lparam, true);
  }
}

LRESULT CALLBACK fed_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The four messages from WM_MOUSEMOVE to WM_LBUTTONDBLCLK have consecutive numbers, so one range
  // test covers moving, pressing, releasing and double-clicking.
  if (message >= WM_MOUSEMOVE && message <= WM_LBUTTONDBLCLK) {  // kept for the timer's replay while dragging
    fed_last_mouse_hwnd = window;
    fed_last_mouse_lparam = lparam;
  }
  switch (message) {
    case WM_MOVE:
    case WM_SIZE:
      if (window == fed_unplaced_hwnd && fed_unplaced_visible && fed_illegal_routes_shown) fed_request_repaint(true);
      break;
    case WM_ACTIVATE:
      fed_animate_palette();
      break;
    case WM_PAINT:
      fed_wm_paint(window);
      return 0;
    case WM_ERASEBKGND: {
      // The views are created before fed_create_pens runs, so an erase can arrive when there is no
      // brush yet. Returning 1 says that the background is dealt with.
      if (IsIconic(window) || fed_pen_set == nullptr) return 1;
      RECT c{};
      GetClientRect(window, &c);
      FillRect(reinterpret_cast<HDC>(wparam), &c, fed_pen_set->lab_brush);
      return 1;
    }
    case WM_COMMAND:
      fed_wm_command(window, LOWORD(wparam));
      return 0;
    case WM_TIMER:
      fed_wm_timer();
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      fed_wm_vh_scroll(window, message, wparam);
      return 0;
    case WM_MOUSEMOVE:
      if (fed_allow_edit) fed_wm_mousemove(window, lparam, false);
      return 0;
    case WM_LBUTTONDOWN:
      fed_wm_lbuttondown(window, lparam, false);
      return 0;
    case WM_LBUTTONUP:
      fed_wm_lbuttonup(window, lparam);
      return 0;
    case WM_LBUTTONDBLCLK:
      fed_wm_lbuttondblclk(window, lparam);
      return 0;
    default:
      break;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

// UpdateWindow paints the label strips at once rather than with the next WM_PAINT, so they change
// together with the view.
void fed_invalidate_labels(int view) {
  for (HWND label : {fed_col_label_hwnd[view], fed_row_label_hwnd[view]}) {
    if (label == nullptr) continue;
    InvalidateRect(label, nullptr, TRUE);
    UpdateWindow(label);
  }
}

// Step B.6: the old view shrinking or the new one growing, in XOR outlines.
void fed_animate_zoom(HWND window, const RECT& client, const RECT& area, bool zoom_in) {
  if (zoom_in) {
    const int cw = static_cast<int>(client.right - client.left), chh = static_cast<int>(client.bottom - client.top);
    RECT from{};
    // The start rectangle is the part of the old view that fills the window after doubling the
    // scale. With a client from 0 to 400 and an area from -200 to 600, it runs from 100 to 300 and
    // grows to 0 to 400.
    from.left = client.left + (client.left - area.left) / 2;
    from.top = client.top + (client.top - area.top) / 2;
    from.right = from.left + cw / 2;
    from.bottom = from.top + chh / 2;
    fed_xor_from_rect_to_rect(window, from, client, 100, false);
  } else {
    fed_xor_from_rect_to_rect(window, client, area, 100, false);
  }
}

// Moves one view's origin for the new scale and animates the change. The old window corners are
// kept in picture units first, because fed_zoom_origin then changes the origin they are measured
// from.
void fed_adjust_zoom(int id, int old_scale, int new_scale, int view) {
  HWND window = fed_view_hwnd(view);
  if (window == nullptr) return;
  RECT client{};
  GetClientRect(window, &client);
  // Pixels become picture units as pixel * 2 / scale + origin: pixel 100 at scale 4 with origin 10
  // is 60. The area below applies the inverse with the new scale and origin.
  const int left = static_cast<int>(client.left) * 2 / old_scale + fed_x0[view];
  const int top = static_cast<int>(client.top) * 2 / old_scale + fed_y0[view];
  const int right = static_cast<int>(client.right) * 2 / old_scale + fed_x0[view];
  const int bottom = static_cast<int>(client.bottom) * 2 / old_scale + fed_y0[view];
  POINT centre{};
  const POINT* selected = nullptr;
  if (fed_selected && fed_selected_view == view) {
    RECT r{};
    fed_get_selected_rect(view, fed_selected_row, fed_selected_col, fed_selected_mc_pin, fed_selected_is_mc != 0, &r);
    // The middle of the selection is handed on so that the new origin can be chosen around it;
    // without one in this view the pointer stays null.
    centre = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    selected = &centre;
  }
  fed_zoom_origin(view, client, old_scale, new_scale, selected);
  const int saved = fed_scale;
  // The new scale is put in place just for computing the limits and is then taken back, since the
  // other view may still have to be adjusted from the old one. fed_zoom_in_out sets it for good.
  fed_scale = new_scale;
  fed_set_max_x0_y0(view);
  const RECT area{(left - fed_x0[view]) * new_scale / 2, (top - fed_y0[view]) * new_scale / 2,
                  (right - fed_x0[view]) * new_scale / 2, (bottom - fed_y0[view]) * new_scale / 2};
  fed_scale = saved;
  // A hidden unplaced view still gets its new origin and limits but no animation.
  if (view == 0 || fed_unplaced_visible) fed_animate_zoom(window, client, area, id == FED_ID_ZOOM_IN);
}

// The scroll bar of one axis: its range from the limits, then the origin clamped.
void fed_set_bar_range(HWND window, int bar, int min, int max) {
  // An empty range would make the system hide the scroll bar. A range of 0 to 2 keeps it, and
  // fed_limit_x0_y0 then sets position 1, the middle.
  if (min == max) {
    SetScrollRange(window, bar, 0, 2, FALSE);
  } else {
    SetScrollRange(window, bar, min, max, FALSE);
  }
}

}  // namespace

// Windows other than the unplaced view, null included, count as view 0.
int fed_view_of(HWND window) { return window != nullptr && window == fed_unplaced_hwnd ? 1 : 0; }

HWND fed_view_hwnd(int view) { return view == 0 ? fed_placed_hwnd : fed_unplaced_hwnd; }

void fed_request_repaint(bool erase) {
  // Each request restarts the count, so a burst of them ends in one repaint. The erase flag of the
  // latest request is the one that counts.
  fed_need_invalidate = 3;
  fed_invalidate_erase = erase ? 1 : 0;
}

void fed_set_max_x0_y0(int view) {
  HWND window = fed_view_hwnd(view);
  if (window == nullptr) return;
  RECT client{};
  GetClientRect(window, &client);
  // The order is fixed: the limits come first, the bars take their range from them, and the origin
  // is then clamped and shown.
  fed_compute_limits(view, client);
  fed_set_bar_range(window, SB_HORZ, fed_min_x0[view], fed_max_x0[view]);
  fed_set_bar_range(window, SB_VERT, fed_min_y0[view], fed_max_y0[view]);
  fed_limit_x0_y0(view, 1);
}

// With set_bars at 0 just the origin is clamped and the bars are left alone, as wanted while the
// thumb is being dragged.
void fed_limit_x0_y0(int view, int set_bars) {
  fed_clamp_origin(view);
  HWND window = fed_view_hwnd(view);
  if (!set_bars || window == nullptr) return;
  SetScrollPos(window, SB_HORZ, fed_max_x0[view] == fed_min_x0[view] ? 1 : fed_x0[view], TRUE);
  SetScrollPos(window, SB_VERT, fed_max_y0[view] == fed_min_y0[view] ? 1 : fed_y0[view], TRUE);
}

void fed_zoom_in_out(HWND view, int id) {
  const int old_scale = fed_scale;
  const int new_scale = fed_zoom_new_scale(id, old_scale);
  EnableWindow(fed_button_hwnd[0], fed_zoom_in_enabled(new_scale) ? TRUE : FALSE);
  EnableWindow(fed_button_hwnd[1], fed_zoom_out_enabled(new_scale) ? TRUE : FALSE);
  // Both views are adjusted while fed_scale still holds the old value. Only then does it change,
  // and the pens are rebuilt before anything is painted at the new scale.
  fed_adjust_zoom(id, old_scale, new_scale, 1);
  fed_adjust_zoom(id, old_scale, new_scale, 0);
  fed_scale = new_scale;
  fed_create_pens();
  fed_invalidate_labels(0);
  if (fed_unplaced_visible) fed_invalidate_labels(1);
  InvalidateRect(view, nullptr, TRUE);
  UpdateWindow(view);
  if (fed_unplaced_visible) InvalidateRect(fed_unplaced_hwnd, nullptr, TRUE);
}

void fed_show_hide_unplaced() {
  if (fed_unplaced_parent_hwnd == nullptr) return;
  SetWindowPos(fed_unplaced_parent_hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | (fed_unplaced_visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  // The limits are computed again on showing, as the scale or size may have changed meanwhile.
  if (fed_unplaced_visible) fed_set_max_x0_y0(1);
  SetActiveWindow(fed_unplaced_hwnd);
}

void fed_update_unplaced_count() {
  if (fed_unplaced_parent_hwnd != nullptr) {
    char title[64];
    std::snprintf(title, sizeof title, "%d Unplaced Cells", fed_num_unplaced_cells);
    SetWindowText(fed_unplaced_parent_hwnd, title);
  }
  if (fed_button_hwnd[7] != nullptr) InvalidateRect(fed_button_hwnd[7], nullptr, FALSE);
}

void fed_update_views() {
  for (int v = 0; v < 2; ++v) {
    HWND window = fed_view_hwnd(v);
    if (window == nullptr || (v == 1 && !fed_unplaced_visible)) continue;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
  if (fed_status_hwnd != nullptr) InvalidateRect(fed_status_hwnd, nullptr, TRUE);
}

void fed_wm_command(HWND view, int id) {
  switch (id) {
    case FED_ID_ZOOM_IN:
    case FED_ID_ZOOM_OUT:
      fed_zoom_in_out(view, id);
      break;
    case FED_ID_REROUTE:
      if (fed_allow_edit) fed_reroute_dialog(fed_parent_hwnd);
      break;
    case FED_MODE_SOURCES:
    case FED_MODE_DESTS:
      // Choosing the active mode again switches it off, and both mode buttons are redrawn because
      // one may replace the other.
      fed_change_btn_mode_of_sel(fed_btn_mode == id ? FED_MODE_NONE : id, false);
      InvalidateRect(fed_button_hwnd[3], nullptr, FALSE);
      InvalidateRect(fed_button_hwnd[4], nullptr, FALSE);
      break;
    case FED_ID_MUXES:
      fed_mux_connections = !fed_mux_connections;
      InvalidateRect(fed_button_hwnd[5], nullptr, FALSE);
      // The mode stays the same here, so true is passed in place of the false that the mode
      // buttons use.
      fed_change_btn_mode_of_sel(fed_btn_mode, true);
      break;
    case FED_ID_FIND:
      fed_find_node_dialog(fed_parent_hwnd);
      break;
    case FED_ID_UNPLACE:
      if (!fed_allow_edit) break;
      fed_unplaced_visible = !fed_unplaced_visible;
      InvalidateRect(fed_button_hwnd[7], nullptr, FALSE);
      fed_show_hide_unplaced();
      break;
    case FED_ID_INFO:
      fed_display_info();
      break;
    default:
      break;
  }
}

void fed_wm_vh_scroll(HWND window, UINT message, WPARAM request) {
  const int view = fed_view_of(window);
  const bool x_axis = message == WM_HSCROLL;
  // The thumb position is read as a signed 16-bit number because an origin may be negative.
  const int code = LOWORD(request), thumb = static_cast<std::int16_t>(HIWORD(request));
  const int old_x = fed_x0[view], old_y = fed_y0[view];
  RECT client{};
  GetClientRect(window, &client);
  const int extent = static_cast<int>(x_axis ? client.right - client.left : client.bottom - client.top);
  if (!fed_scroll_origin(view, x_axis, code, thumb, extent)) return;
  const bool tracking = code == SB_THUMBTRACK;
  // During tracking the bars are not written back, so they do not disturb the thumb the user is
  // holding; the uncovered strips are painted at once instead.
  fed_limit_x0_y0(view, tracking ? 0 : 1);
  // The picture moves against the origin. When the origin goes from 10 to 20 at scale 4, dx is -20
  // and the content shifts 20 pixels to the left.
  const int dx = ((old_x - fed_x0[view]) * fed_scale) / 2, dy = ((old_y - fed_y0[view]) * fed_scale) / 2;
  if (dx != 0 || dy != 0) {
    ScrollWindow(window, dx, dy, nullptr, nullptr);
    if (tracking) UpdateWindow(window);
  }
  // Column labels follow the horizontal part alone, and row labels the vertical part.
  if (dx != 0 && fed_col_label_hwnd[view] != nullptr) {
    ScrollWindow(fed_col_label_hwnd[view], dx, 0, nullptr, nullptr);
    if (tracking) UpdateWindow(fed_col_label_hwnd[view]);
  }
  if (dy != 0 && fed_row_label_hwnd[view] != nullptr) {
    ScrollWindow(fed_row_label_hwnd[view], 0, dy, nullptr, nullptr);
    if (tracking) UpdateWindow(fed_row_label_hwnd[view]);
  }
  if (fed_illegal_routes_shown) fed_request_repaint(true);
}

// Runs at the end of fed_fit_editor and is also bound to the engine. After a normal close
// fed_window_up is already 0, so just the chip data is freed.
void fed_cleanup() {
  if (fed_window_up) {
    // A stopped compile left the loop with the window open: close it, and
    // give the Compiler window its clock back.
    if (fed_parent_hwnd != nullptr) DestroyWindow(fed_parent_hwnd);
    fed_window_up = 0;
    cmp_display_special_icon(0);
  }
  fed_free_chip_data_memory();
}

int fed_fit_editor(int allow_edit, int fit_result, fit_bme_chip_rec* chip, fit_cell** cell_list, ddf* device) {
  cmp_display_special_icon(allow_edit ? 1 : 6);
  const bool registered = fed_init(allow_edit);
  // The model is opened before the window, because WM_CREATE already reads the scale and the
  // editing flag while CreateWindowEx is still running.
  fed_open_model(allow_edit, fit_result, chip, cell_list, device);
  HWND window = nullptr;
  if (registered) {
    window = CreateWindowEx(0, kParentClass, allow_edit ? "Fit Editor" : "Fit Viewer",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, fed_mdi_client_window, nullptr, fed_current_instance, nullptr);
  }
  if (window != nullptr) {
    fed_window_up = 1;
    ShowWindow(window, SW_SHOWNORMAL);
    fed_update_unplaced_count();
    while (fed_window_up) {
      mdp_AdvanceClock();
      MSG pending{};
      // Sleeps just when the queue is empty and the window is still up; without the first test a
      // closing viewer would wait for one more message. PM_NOREMOVE leaves the message in the
      // queue for the next mdp_AdvanceClock.
      if (fed_window_up && !PeekMessage(&pending, nullptr, 0, 0, PM_NOREMOVE)) WaitMessage();
    }
    // The compile goes on at once and may not pump messages for a while:
    // the windows the viewer covered paint that area now, and the display
    // shows them before the viewer's window is gone from it, so that no
    // piece of the viewer stays on them meanwhile.
    RedrawWindow(nullptr, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    MwFlushDisplay();
  } else {
    ge_out_of_memory_or_resources();
  }
  // The result is taken before fed_cleanup frees the chip data. A stored model fault is reported
  // last, when the window is closed and the icon is back, because that report ends the compile.
  const int result = fed_close_result();
  fed_cleanup();
  cmp_display_special_icon(0);
  fed_report_model_fault();
  return result;
}

// Gives the engine both the entry and the cleanup, so that a compile stopped inside the loop can
// still close the viewer.
void fed_bind_to_engine() { fit_bind_fit_viewer(fed_fit_editor, fed_cleanup); }
