// The viewer's mouse: a press selects, Shift and press adds or removes one
// object; a drag from empty space draws the band that selects what lies
// inside it; a drag from a selected object moves the selection's
// assignments onto another object or back to the unassigned-node list;
// names dragged from the list are dropped on an object; near an edge the
// view scrolls by itself; the cursor tells whether the object under it
// takes the drop; a right click opens the context menu.

#include <algorithm>

#include "aedw/aed_asg.h"
#include "aedw/aed_db.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_names.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_wnd.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"

namespace {

// Follows the left button through press, move and release, with drag_mode in the display saying
// what is under way: 0 nothing, 1 names being dropped, 2 the selection being moved, 3 a selection
// band. A press records the anchor and may arm ignore_rect; the first move outside that box starts
// mode 2 or 3 and captures the mouse; the release carries out the mode and resets it. Anchor and
// band end are kept in logical units, so they stay on the same spot of the model while the view
// scrolls.
constexpr int kScrollTimer = 2;

// The drag threshold: a press on a selected object starts a drag only once
// the pointer leaves this box (window coordinates; empty when not armed).
RECT ignore_rect{};

// Hands back the id along with the display, since many calls here are keyed by the id. Returns
// null when the window belongs to no display.
aed_display* display_of(HWND window, int* id) {
  *id = aed_get_display_id_from_window(window);
  return *id != 0 ? aed_get_display(*id) : nullptr;
}

bool shift(WPARAM keys) { return (keys & MK_SHIFT) != 0; }

bool routing_shown(const aed_display* d) { return d->show_routing != 0; }

// Selecting an object can yield a related pin, whose routing lines then need the same update as
// those of the object itself.
void select_with_lines(int id, aed_display* d, AEDS_OBJECT* o) {
  AEDS_OBJECT* pin = aed_select_object(id, o);
  if (routing_shown(d)) {
    aed_update_rout_lines_for_object(d->child_hwnd[1], o, d->show_routing);
    if (pin != nullptr) aed_update_rout_lines_for_object(d->child_hwnd[1], pin, d->show_routing);
  }
}

// An unassigned pin that cannot take an assignment.
bool refusing_pin(aed_display* d, AEDS_OBJECT* o) {
  return aed_obj_get_type(d->db_id, o) == AEDE_REC_PIN && !aed_obj_is_assignable_pin(d->db_id, o);
}

// A scroll_timer of 0 means none is running, so repeated calls do nothing further.
void stop_scroll_timer(aed_display* d) {
  if (d->scroll_timer != 0) KillTimer(d->child_hwnd[1], kScrollTimer);
  d->scroll_timer = 0;
}

// Keeps the band end inside the drawing area, clear of the strips at the left and top. The inner
// max keeps the upper limit from dropping below the lower in a tiny window: with a strip of 20 and
// a client 20 wide, both limits are 28.
POINT limited_band_point(const aed_display* d, POINT p) {
  const RECT& c = d->client_rect;
  p.x = std::clamp<LONG>(p.x, d->left_strip_width + c.left + 8, std::max<LONG>(c.right - 1, d->left_strip_width + c.left + 8));
  p.y = std::clamp<LONG>(p.y, d->top_strip_height + c.top + 4, std::max<LONG>(c.bottom - 1, d->top_strip_height + c.top + 4));
  return p;
}

}  // namespace

// Returns the scroll code for a pointer at or past an edge, or -1 with message 0 inside.
// Horizontal edges are tested first, so a corner scrolls sideways. The message is needed beside
// the code because the Windows constants for line left and line up are equal, as are those for
// line right and line down.
int aed_auto_scroll_code(const RECT& client, POINT p, UINT* message) {
  if (p.x <= client.left) {
    *message = WM_HSCROLL;
    return SB_LINELEFT;
  }
  if (p.x >= client.right) {
    *message = WM_HSCROLL;
    return SB_LINERIGHT;
  }
  // Upward scrolling works only in a narrow band: with the top at 0, y from -9 to 0 scrolls and
  // -10 does not.
  if (p.y <= client.top && p.y > client.top - 10) {
    *message = WM_VSCROLL;
    return SB_LINEUP;
  }
  if (p.y >= client.bottom) {
    *message = WM_VSCROLL;
    return SB_LINEDOWN;
  }
  *message = 0;
  return -1;
}

// One step of a drag near or away from an edge. The first call at an edge only starts the timer;
// further calls while it runs scroll by one line each, and a call away from the edges stops it. In
// band mode the old frame is taken away once per call, before or after the scroll, and a new one
// is drawn at the end.
void aed_scroll_view(HWND viewer, POINT point) {
  int id = 0;
  aed_display* d = display_of(viewer, &id);
  if (d == nullptr) return;
  GetClientRect(viewer, &d->client_rect);
  UINT message = 0;
  const int code = aed_auto_scroll_code(d->client_rect, point, &message);
  POINT a = d->anchor_pt;
  // The stored anchor is logical, so it is brought to window coordinates before being compared
  // with the pointer and the strips.
  aed_convert_to_device_point(viewer, &a);
  const bool band = d->drag_mode == 3;
  if (code >= 0) {
    // Whether the band goes before the scroll or after it.
    bool before = false;
    if (message == WM_HSCROLL && code == SB_LINELEFT)
      before = a.x < d->left_strip_width || a.x < point.x;
    else if (message == WM_HSCROLL)
      before = a.x >= point.x || (d->left_strip_width != 0 && a.x < d->left_strip_width + 72);
    else if (code == SB_LINEUP)
      before = a.y < d->top_strip_height || a.y < point.y;
    else
      before = a.y >= point.y || (d->top_strip_height != 0 && a.y < d->top_strip_height + 72);
    if (band && before) aed_hide_area_border(viewer);
    if (d->scroll_timer == 0) {
      // Should SetTimer fail, it returns 0 and the next call at the edge tries again.
      d->scroll_timer = static_cast<int>(SetTimer(viewer, kScrollTimer, 100, nullptr));
    } else {
      SendMessage(viewer, message, static_cast<WPARAM>(code), 0);
    }
    if (band && !before) aed_hide_area_border(viewer);
  } else {
    // (The band's first move finds no frame drawn yet.)
    if (band) aed_hide_area_border(viewer);
    stop_scroll_timer(d);
  }
  if (band) {
    POINT e = limited_band_point(d, point);
    aed_convert_to_logical_point(viewer, &e);
    d->band_pt = e;
    aed_draw_area_border(viewer);
  }
}

// Settles the selection at once and leaves any drag to the move handler. It first ends a drag left
// over from before, then hit-tests, changes the selection, refreshes what depends on it, and
// records the anchor.
void aed_process_lbtn_down_in_viewer(HWND viewer, WPARAM keys, POINT point) {
  int id = 0;
  aed_display* d = display_of(viewer, &id);
  if (d == nullptr) return;
  if (d->drag_mode != 0) {
    // A drag whose release never came (it was let go where the program was
    // not told): it ends here, its frame taken away and the mouse given up,
    // so that the viewer does not keep the mouse for a drag it forgot.
    if (d->drag_mode == 3) aed_hide_area_border(viewer);
    stop_scroll_timer(d);
    if (GetCapture() == viewer) ReleaseCapture();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
  d->drag_mode = 0;
  d->band_shown = 0;
  if (d->db_id != nullptr) {
    AEDS_OBJECT* t = aed_viewer_object_under_pointer(viewer, point);
    const bool selected = t != nullptr && aed_object_is_selected(t);
    // Only a plain press on an already selected object arms the box, because only there can the
    // same press mean either a drag or a click. A press at (100, 50) covers x 98 to 101 and y 48
    // to 51, as PtInRect leaves out the right and bottom edges.
    if (selected && !d->last_compilation && !shift(keys))
      ignore_rect = RECT{point.x - 2, point.y - 2, point.x + 2, point.y + 2};
    HWND bubble = d->child_hwnd[31];
    // The bubble is hidden while selection and routing lines change, and brought back below
    // without activating it.
    const bool hide_bubble = routing_shown(d) && bubble != nullptr && IsWindowVisible(bubble);
    if (hide_bubble) ShowWindow(bubble, SW_HIDE);
    bool changed = false;
    if (shift(keys)) {
      // With Shift the press toggles one object and leaves the rest selected; on empty space it
      // changes nothing.
      if (t != nullptr && !selected) {
        select_with_lines(id, d, t);
        changed = true;
      } else if (t != nullptr) {
        AEDS_OBJECT* pin = aed_deselect_object(id, t);
        if (routing_shown(d)) {
          aed_update_rout_lines_for_object(viewer, t, 4);
          if (pin != nullptr) aed_update_rout_lines_for_object(viewer, pin, 4);
        }
        changed = true;
      }
    } else if (!selected) {
      // A plain press on an unselected object or on empty space replaces the selection. A plain
      // press on a selected object does not come here: the whole selection must survive so that it
      // can be dragged, and the release narrows it if no drag follows.
      if (routing_shown(d)) ge_set_hourglass();
      aed_clear_selection_in_viewer(id);
      if (t != nullptr) select_with_lines(id, d, t);
      if (routing_shown(d)) ge_unset_hourglass();
      changed = true;
    }
    if (changed) {
      // Picking an object drops any selection in the name list, so the two are not active
      // together.
      if (t != nullptr && d->name_table_id != nullptr && aed_get_name_selection(d->name_table_id, -1) >= 0)
        aed_list_deselect_all(id);
      aed_update_source_window(id, t);
      aed_set_menus(d);
    }
    char chosen[AEDC_NODE_NAME_SIZE] = "";
    if (changed || aed_all_assignments_selected(d, chosen, sizeof chosen)) {
      if (t != nullptr)
        aed_update_selected_asgn_display(d);
      else
        aed_display_selected_assignments(id, nullptr, 1, nullptr);
    }
    if (hide_bubble) ShowWindow(bubble, SW_SHOWNA);
  }
  POINT l = point;
  aed_convert_to_logical_point(viewer, &l);
  // Both points start equal, giving an empty band. button_down tells the move handler that this
  // press was seen here and the anchor is fresh.
  d->anchor_pt = d->band_pt = l;
  d->button_down = 1;
}

// Starts a drag when one is due, then sets the cursor and scrolls for the current mode, and
// finally updates the bubble.
void aed_track_mouse_move_in_viewer(HWND viewer, WPARAM keys, POINT point) {
  int id = 0;
  aed_display* d = display_of(viewer, &id);
  if (d == nullptr || d->db_id == nullptr) return;
  GetClientRect(viewer, &d->client_rect);
  AEDS_OBJECT* o = aed_viewer_object_under_pointer(viewer, point);
  // When ignore_rect is empty, PtInRect is false everywhere, so the first move with the button
  // held starts the drag.
  if (d->drag_mode == 0 && (keys & MK_LBUTTON) != 0 && !PtInRect(&ignore_rect, point)) {
    ignore_rect = RECT{};
    POINT a = d->anchor_pt;
    aed_convert_to_device_point(viewer, &a);
    // The object is looked up at the anchor, not at the pointer, so a quick move still drags what
    // was pressed. It also stands as the object for the rest of this call.
    o = aed_viewer_object_under_pointer(viewer, a);
    if (o != nullptr) {
      if (d->last_compilation) {
        if (d->button_down) SetCursor(aed_invalid_move_cursor);
      } else if (aed_object_is_selected(o)) {
        d->drag_mode = 2;
        SetCursor(aed_drag_drop_cursor);
        SetCapture(viewer);
      }
    } else if (!aed_is_in_clip_offset_area(viewer, a)) {
      d->drag_mode = 3;
      d->band_shown = 0;
      // The button went down without a press being handled here, so the stored anchor is stale and
      // the band begins at the current pointer instead.
      if (!d->button_down) {
        POINT l = point;
        aed_convert_to_logical_point(viewer, &l);
        d->anchor_pt = d->band_pt = l;
        d->button_down = 1;
      }
      // Capture keeps moves and the release coming while the pointer is outside the window, which
      // scrolling at the edges depends on.
      SetCapture(viewer);
    }
  }
  if ((d->drag_mode == 1 || d->drag_mode == 2) && !d->last_compilation) {
    if (o == nullptr) {
      SetCursor(aed_drag_drop_cursor);
    } else if (!aed_object_is_selected(o)) {
      // Uses the same tests as the release, so the cursor foretells whether the drop will be
      // accepted. Over a selected object the cursor is left as it is.
      const bool invalid = refusing_pin(d, o) || (d->drag_mode == 2 && !aed_is_valid_move(id, o)) ||
                           (d->drag_mode == 1 && !aed_is_valid_assignment(id, o));
      SetCursor(invalid ? aed_invalid_move_cursor : aed_drag_drop_cursor);
    }
    aed_scroll_view(viewer, point);
  } else if (d->drag_mode == 3) {
    aed_scroll_view(viewer, point);
  } else if ((d->drag_mode == 1 || d->drag_mode == 2) && d->button_down) {
    SetCursor(aed_invalid_move_cursor);
  }
  aed_track_bubble(viewer, o, point);
}

// Finishes whatever mode the moves set up. Modes 1 and 2 check the target again before changing
// anything and show a message if it refuses; all modes share the cleanup at the end.
void aed_process_lbtn_up_in_viewer(HWND viewer, WPARAM keys, POINT point) {
  int id = 0;
  aed_display* d = display_of(viewer, &id);
  if (d == nullptr) return;
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  switch (d->drag_mode) {
    case 1: {
      d->drag_mode = 0;
      ReleaseCapture();
      SetCursor(arrow);
      AEDS_OBJECT* t = d->db_id != nullptr ? aed_viewer_object_under_pointer(viewer, point) : nullptr;
      if (t == nullptr) break;
      if (refusing_pin(d, t)) {
        aed_message(AED_S_PIN_NOT_ASSIGNABLE);
      } else if (!aed_is_valid_assignment(id, t)) {
        aed_message(AED_S_DROP_NOT_ALLOWED);
      } else {
        ge_set_hourglass();
        aed_hide_bubble(d);
        // The names are not passed in, so they are removed from the list only after they have been
        // assigned to the target.
        aed_add_assignments(id, t);
        aed_delete_all_selected_names(d->name_table_id);
        aed_clear_selection_in_viewer(id);
        select_with_lines(id, d, t);
        ge_unset_hourglass();
        aed_set_list_vertical_scroll(d);
        InvalidateRect(d->child_hwnd[AEDC_CHILD_LIST], nullptr, TRUE);
        UpdateWindow(d->child_hwnd[AEDC_CHILD_LIST]);
        aed_update_source_window(id, t);
        aed_update_selected_asgn_display(d);
        // A made-up move with no keys refreshes the bubble for the object now under the pointer.
        // As drag_mode is already 0, it cannot start or continue a drag.
        aed_track_mouse_move_in_viewer(viewer, 0, point);
        aed_set_menus(d);
      }
      break;
    }
    case 2: {
      POINT screen = point;
      ClientToScreen(viewer, &screen);
      RECT list{};
      HWND list_window = d->child_hwnd[AEDC_CHILD_LIST];
      if (list_window != nullptr) GetWindowRect(list_window, &list);
      // With the mouse captured, a release over the list still arrives here, so the test is made
      // in screen coordinates. The release is then passed on to the list in its own coordinates,
      // with drag_mode and the capture left as they are. In full screen the list is not
      // considered.
      if (!d->full_screen && PtInRect(&list, screen)) {
        RECT chains{};
        aed_get_selected_chains_bounding_rect(d, &chains);
        if (!IsRectEmpty(&chains)) InvalidateRect(viewer, &chains, TRUE);
        POINT in_list = screen;
        ScreenToClient(list_window, &in_list);
        SendMessage(list_window, WM_LBUTTONUP, keys,
                    MAKELPARAM(static_cast<WORD>(in_list.x), static_cast<WORD>(in_list.y)));
      } else {
        d->drag_mode = 0;
        ReleaseCapture();
        SetCursor(arrow);
        AEDS_OBJECT* t = d->db_id != nullptr ? aed_viewer_object_under_pointer(viewer, point) : nullptr;
        // Dropping on empty space or on a selected object moves nothing; only the displays below
        // are refreshed.
        if (t != nullptr && !aed_object_is_selected(t)) {
          if (refusing_pin(d, t)) {
            aed_message(AED_S_PIN_NOT_ASSIGNABLE);
          } else if (!aed_is_valid_move(id, t)) {
            aed_message(AED_S_DROP_NOT_ALLOWED);
          } else {
            ge_set_hourglass();
            aed_hide_bubble(d);
            if (routing_shown(d)) aed_clear_rout_lines(viewer, d);
            RECT chains{};
            aed_get_selected_chains_bounding_rect(d, &chains);
            // The chains are repainted twice: here for the old selection, before the move makes
            // its area unknown, and again after the target has become the selection.
            if (!IsRectEmpty(&chains)) InvalidateRect(viewer, &chains, TRUE);
            aed_move_assignments(id, t);
            // The move works on the current selection, so it has to be cleared afterwards and not
            // before.
            aed_clear_selection_in_viewer(id);
            select_with_lines(id, d, t);
            ge_unset_hourglass();
            aed_get_selected_chains_bounding_rect(d, &chains);
            if (!IsRectEmpty(&chains)) InvalidateRect(viewer, &chains, TRUE);
            if (aed_is_single_object_selected(d->db_id, d->view_type) || aed_obj_get_type(d->db_id, t) == AEDE_REC_BIN)
              aed_update_source_window(id, t);
            else
              aed_update_area_move(id, t);
            aed_update_source_window(id, nullptr);
            aed_track_mouse_move_in_viewer(viewer, 0, point);
          }
        }
        aed_update_selected_asgn_display(d);
        aed_set_menus(d);
      }
      d->anchor_pt = d->band_pt = POINT{0, 0};
      break;
    }
    case 3: {
      d->drag_mode = 0;
      // The release may lie outside the window because of the capture, so the final corner is
      // limited like those drawn during the drag.
      POINT e = limited_band_point(d, point);
      aed_convert_to_logical_point(viewer, &e);
      d->band_pt = e;
      aed_hide_area_border(viewer);
      if (routing_shown(d)) ge_set_hourglass();
      aed_select_objects_in_area(viewer);
      if (routing_shown(d)) ge_unset_hourglass();
      aed_update_selected_asgn_display(d);
      aed_set_menus(d);
      ReleaseCapture();
      break;
    }
    // No drag took place. If the button went up inside the armed box while the selection was not a
    // single object, this was a click, and the selection shrinks to the object under the pointer:
    // clicking one of three selected objects leaves that one.
    default:
      if (d->db_id != nullptr && PtInRect(&ignore_rect, point) && !aed_is_single_object_selected(d->db_id, d->view_type)) {
        ignore_rect = RECT{};
        AEDS_OBJECT* t = aed_viewer_object_under_pointer(viewer, point);
        aed_clear_selection_in_viewer(id);
        aed_select_object(id, t);
        aed_update_source_window(id, nullptr);
        if (routing_shown(d) && t != nullptr) aed_update_rout_lines_for_object(viewer, t, d->show_routing);
      }
      if (d->db_id != nullptr) {
        aed_update_selected_asgn_display(d);
        aed_set_menus(d);
      }
      break;
  }
  // Reached in every mode, also after a refused drop, so no scroll timer outlives the drag.
  d->button_down = 0;
  stop_scroll_timer(d);
  if (d->db_id != nullptr && d->view_equation) aed_eqv_update(id);
}

// Adjusts the selection first so that the menu acts on what was clicked. A click on a selected
// object keeps the whole selection, or with Shift removes that object; an unselected one replaces
// the selection, or with Shift joins it. Empty space clears the selection and shows no menu, and
// clicks during a drag are ignored.
void aed_process_rbtn_down_in_viewer(HWND viewer, WPARAM keys, POINT point) {
  int id = 0;
  aed_display* d = display_of(viewer, &id);
  if (d == nullptr || d->db_id == nullptr || d->drag_mode != 0) return;
  AEDS_OBJECT* t = aed_viewer_object_under_pointer(viewer, point);
  if (t == nullptr) {
    aed_clear_selection_in_viewer(id);
    aed_update_selected_asgn_display(d);
    return;
  }
  if (aed_object_is_selected(t)) {
    if (shift(keys)) {
      aed_deselect_object(id, t);
      aed_update_source_window(id, t);
      aed_update_selected_asgn_display(d);
    }
  } else {
    if (!shift(keys)) aed_clear_selection_in_viewer(id);
    aed_select_object(id, t);
    aed_update_source_window(id, t);
    aed_update_selected_asgn_display(d);
  }
  if (d->name_table_id != nullptr && aed_get_name_selection(d->name_table_id, -1) >= 0) aed_list_deselect_all(id);
  HMENU menu = LoadMenu(aed_current_instance, "aed_context_sensitive_menu");
  HMENU popup = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
  if (popup == nullptr) return;
  // The items are set after the selection has changed, so they reflect its final state.
  aed_set_menu_items(id, popup);
  POINT screen = point;
  ClientToScreen(viewer, &screen);
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, viewer, nullptr);
  // Destroying the loaded menu also destroys its popup, so this waits until TrackPopupMenu has
  // returned.
  DestroyMenu(menu);
}

// Disarms the box: the next move with the button held can start a drag at once, and a release no
// longer counts as a click on the selection.
void aed_reset_drag_threshold() { ignore_rect = RECT{}; }
