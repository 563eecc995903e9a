// The keyboard side of a waveform editor window and the rest of its input
// plumbing: key-down and key-up by interaction state, the editor's keys
// (zoom, scroll, transitions, Delete), the focus handlers, the pointer
// cursor chosen on every mouse message, and the filter of the in-place
// edit box's keys and mouse messages.

#include "mw/mw_rsrc.h"
#include "wedw/wed_edit.h"
#include "wedw/wedc_internal.h"

namespace {

constexpr const char* kUnit = "wedcproc";

// Position matters here: cursor_index names these entries by number, and module_cursor uses the
// same number for its cache. The names also serve wed_c_proc_register_cursors, so a new cursor
// needs an entry here, an enumerator and a larger cache.
constexpr const char* kCursorNames[] = {"wed_copy_cursor", "wed_move_cursor", "wed_horiz_split_cursor",
                                        "wed_modify_cursor", "wed_inv_t_cursor"};
enum cursor_index { kCopy = 0, kMove = 1, kSplit = 2, kModify = 3, kInvT = 4 };

// Loads each cursor on first use and keeps the handle. A failed load leaves the slot null, so the
// next call tries again and the caller gets the arrow meanwhile. The index isn't checked; it must
// be a cursor_index value.
HCURSOR module_cursor(int index) {
  static HCURSOR loaded[5] = {};
  if (loaded[index] == nullptr) loaded[index] = LoadCursor(wed_instance, kCursorNames[index]);
  return loaded[index] != nullptr ? loaded[index] : LoadCursor(nullptr, IDC_ARROW);
}

HCURSOR arrow() { return LoadCursor(nullptr, IDC_ARROW); }

// Both calls are needed: SetCursor changes the pointer at once, without waiting for the mouse to
// move, while the class cursor is what default WM_SETCURSOR handling puts back on the next move.
// The class cursor is shared by all windows of the class.
void show_now(HWND window, HCURSOR cursor) {
  SetClassLong(window, GCL_HCURSOR, static_cast<LONG>(reinterpret_cast<std::intptr_t>(cursor)));
  SetCursor(cursor);
}

void send_command(HWND window, int id) { SendMessage(window, WM_COMMAND, static_cast<WPARAM>(id), 0); }

bool tool_state(int s) { return s == WED_SELECT_STATE || s == WED_WAVE_TOOL_STATE || s == WED_TEXT_TOOL_STATE; }

// States in which a selection or overwrite is under way. Here wed_c_proc_wm_keydown still offers
// keys to the accelerators, but hands the unused ones to default processing.
bool gesture_state(int s) {
  return s == WED_SEL_AREA_STATE || s == WED_SEL_WHOLE_WAVE_STATE || s == WED_SEL_SIGNAL_STATE ||
         s == WED_OVRT_NODE_STATE || s == WED_OVRT_MACH_STATE || s == WED_OVRT_GROUP_STATE;
}

bool anything_selected(wed_db_id db_id, sca_handle h) {
  return wed_b_sel_is_wave(db_id, h) || wed_b_sel_is_signal(db_id, h) || wed_b_sel_is_text(db_id, h) ||
         wed_b_sel_is_nodename(db_id, h) || wed_b_sel_is_marker(db_id, h);
}

}  // namespace

// The cursors' pictures come with the module's pictures; a cursor missing
// from them still has its name (and shows as the arrow).
void wed_c_proc_register_cursors(HINSTANCE instance) {
  for (const char* name : kCursorNames)
    if (FindResource(instance, name, RT_CURSOR) == nullptr) MwRegisterCursor(instance, name, 8, 8);
}

// --- Keys --------------------------------------------------------------------------------------------

int wed_c_proc_accel_keys(HWND window, WPARAM key, LPARAM lparam) {
  // The result tells the caller whether the key was used: 1 when it was acted on, 0 when it means
  // nothing here or its operation is disabled at the moment.
  const wed_db_id db = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
  const bool shift = wed_key_status.shift != 0, ctrl = wed_key_status.ctrl != 0;
  switch (key) {
    case VK_BACK:
      if (!wed_b_menu_enable_cut(db, h)) return 0;
      send_command(window, 0x4204);
      return 1;
    // Ctrl+Space can be completed by either key, so both arrive here and both flags must be set.
    // Space pressed while Ctrl is down zooms, and so does Ctrl pressed while Space is down; either
    // key alone returns 0.
    case VK_CONTROL:
    case VK_SPACE:
      if (!(wed_key_status.ctrl && wed_key_status.space)) return 0;
      if (shift)
        wed_c_view_vzoom_out(window, 1);
      else
        wed_c_view_vzoom_in(window, 1);
      return 1;
    case VK_PRIOR:
    case VK_NEXT: {
      // The same codes serve both directions, because Windows gives SB_PAGEUP and SB_PAGELEFT one
      // value and SB_PAGEDOWN and SB_PAGERIGHT another.
      const WPARAM code = key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN;
      if (ctrl)
        wed_d_scrl_hscroll(d, code, lparam);
      else
        wed_d_scrl_vscroll(d, code, lparam);
      return 1;
    }
    case VK_END:
      if (ctrl)
        wed_c_view_bottom_right(window);
      else
        wed_c_view_end(window);
      return 1;
    case VK_HOME:
      if (ctrl)
        wed_c_view_top_left(window);
      else
        wed_c_view_start(window);
      return 1;
    case VK_LEFT:
    case VK_RIGHT: {
      const int direction = key == VK_LEFT ? 1 : 2;
      const bool interval = wed_b_sel_is_wave(db, h) != 0;
      // A selected wave interval wins: its end moves to a transition whether or not Shift is down.
      // Without one, Shift starts an interval, and a plain arrow goes through the menu command,
      // whose handler also records the move so that Find Next can repeat it.
      if (shift && !interval)
        wed_c_sel_start_wave_by_key(window, direction);
      else if (interval)
        wed_c_sel_chg_end_to_trans(window, direction);
      else
        send_command(window, key == VK_LEFT ? 0x4505 : 0x4504);
      return 1;
    }
    case VK_UP: wed_d_scrl_vscroll(d, SB_LINEUP, lparam); return 1;
    case VK_DOWN: wed_d_scrl_vscroll(d, SB_LINEDOWN, lparam); return 1;
    case VK_DELETE:
      if (!wed_b_menu_enable_delete(db, h)) return 0;
      send_command(window, 0x4204);
      return 1;
    // Virtual key codes of digits and letters equal their upper-case characters, so these cases
    // hold with or without Shift. Without Ctrl they return 0.
    case '1':
      if (!ctrl) return 0;
      wed_c_view_normal_size(window);
      return 1;
    case '2':
      if (!ctrl) return 0;
      wed_c_view_max_size(window);
      return 1;
    case 'W':
    case VK_F8:
      if (!ctrl) return 0;
      wed_c_view_whole_scf(window, 1);
      return 1;
    default: return 0;
  }
}

// The tests run from special to general: tool-switching keys first, then the resting tool states,
// the handle drag and the gestures. *wants_default becomes 1 only for a key that a gesture state
// leaves unused; in other states an unknown key is swallowed.
void wed_c_proc_wm_keydown(HWND window, WPARAM key, LPARAM lparam, int state, int* wants_default) {
  *wants_default = 0;
  if (key == VK_ESCAPE && (state == WED_WAVE_TOOL_STATE || state == WED_TEXT_TOOL_STATE)) {
    wed_c_btn_basic_selection(window);
    show_now(window, arrow());
    return;
  }
  if (key == VK_F2 && (state == WED_SELECT_STATE || state == WED_WAVE_TOOL_STATE)) {
    wed_c_btn_text(window);
    return;
  }
  // WED_TEXT_EDIT_STATE is accepted here because the edit box's own procedure forwards F3 to this
  // window.
  if (key == VK_F3 && (state == WED_SELECT_STATE || state == WED_TEXT_TOOL_STATE || state == WED_TEXT_EDIT_STATE)) {
    wed_c_btn_wave(window);
    return;
  }
  if (tool_state(state)) {
    if (key == VK_TAB) return;
    // Plain Space ends here, redrawing unless a node name is selected. With Ctrl down it must fall
    // through, as it is then the zoom key.
    if (key == VK_SPACE && !wed_key_status.ctrl) {
      const wed_db_id db = wed_c_inst_get_db_id(window);
      if (!wed_b_sel_is_nodename(db, wed_c_inst_get_scf_handle(window)))
        wed_d_rect_invalid_all(wed_c_inst_get_dsp_id(window), 1, 0, 0);
      return;
    }
    wed_c_proc_accel_keys(window, key, lparam);
    return;
  }
  // Ctrl switches a drag from move to copy, as far as the pointer shows; wed_c_proc_wm_keyup puts
  // the move cursor back when Ctrl is released.
  if (state == WED_DRAG_HANDLE_STATE) {
    if (key == VK_CONTROL) show_now(window, module_cursor(kCopy));
    return;
  }
  if (gesture_state(state) && !wed_c_proc_accel_keys(window, key, lparam)) *wants_default = 1;
}

void wed_c_proc_wm_keyup(HWND window, WPARAM key, LPARAM, int state, int* wants_default) {
  *wants_default = 0;
  if (state == WED_DRAG_HANDLE_STATE && key == VK_CONTROL) {
    show_now(window, module_cursor(kMove));
    *wants_default = 1;
  }
}

// --- Focus ------------------------------------------------------------------------------------------

void wed_c_proc_set_focus(HWND window, HWND) {
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  if (h == WED_NULL_SCF) return;
  HWND edit = wed_c_inst_get_edit_hwnd(window);
  // With the text tool pressed, an open edit box takes the focus straight on, and this window's
  // state is left alone.
  if (edit != nullptr && wed_c_btn_map_toggled_btn_to_state() == WED_TEXT_TOOL_STATE) {
    SetFocus(edit);
    return;
  }
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
  if (edit == nullptr) {
    if (anything_selected(wed_c_inst_get_db_id(window), h))
      wed_d_rect_invalid_selection(d);
    else
      wed_d_rect_invalid_ref_cursor(d);
  }
  // The state follows the pressed tool button again, so a gesture or drag state left from before
  // the focus change doesn't survive.
  wed_c_btn_set_state_to_toggled_btn(window);
}

void wed_c_proc_kill_focus(HWND window, HWND) {
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
  if (h == WED_NULL_SCF || d == nullptr) return;
  // Only what is drawn goes away. The document's selection isn't cleared here, which lets
  // wed_c_proc_set_focus ask about it again and redraw it.
  if (anything_selected(wed_c_inst_get_db_id(window), h))
    wed_d_sel_clear_selection(d, 1);
  else if (wed_d_mark_is_cursor_visible(d))
    wed_d_mark_delete_ref_cursor(d);
  const int state = wed_c_inst_get_state(window);
  if (tool_state(state)) wed_c_btn_change_palette_state(window, state);
}

// --- Cursors -------------------------------------------------------------------------------------------

void wed_c_proc_set_cursor(HWND window, int state, int object, int y) {
  // A window that isn't the active MDI child is judged by the pressed tool button instead of its
  // own state. The chosen cursor is only stored in the window class at the end, not shown
  // directly.
  const bool active = reinterpret_cast<HWND>(SendMessage(wed_mdi_client_window, WM_MDIGETACTIVE, 0, 0)) == window;
  const int pressed = wed_c_btn_map_toggled_btn_to_state();
  if (!active) state = pressed;
  if (state > WED_TEXT_EDIT_STATE || state < 0) {
    wed_u_err_must("%", "window state", kUnit, __LINE__);
    return;
  }
  HCURSOR cursor = nullptr;
  // These objects get the arrow whatever the state. The last test relies on the numeric order of
  // the object codes: every code from WED_OBJ_LEFT_ARROW upwards is included.
  if (object == WED_OBJ_NONE || object == WED_OBJ_SCALE || object >= WED_OBJ_LEFT_ARROW) {
    cursor = arrow();
  } else {
    switch (state) {
      case WED_SELECT_STATE: cursor = object == WED_OBJ_REF_HANDLE ? module_cursor(kSplit) : arrow(); break;
      case WED_WAVE_TOOL_STATE:
      case WED_OVRT_NODE_STATE:
      case WED_OVRT_MACH_STATE:
      case WED_OVRT_GROUP_STATE:
        if (object == WED_OBJ_HANDLE || object == WED_OBJ_NAME || object == WED_OBJ_TYPE || object == WED_OBJ_VALUE)
          cursor = arrow();
        else if (object == WED_OBJ_REF_HANDLE)
          cursor = module_cursor(kSplit);
        else
          cursor = module_cursor(kModify);
        break;
      case WED_DRAG_REF_CURSOR_STATE: cursor = module_cursor(kSplit); break;
      case WED_TEXT_TOOL_STATE:
      case WED_TEXT_EDIT_STATE:
        // An edit is open but another tool is pressed, so the pointer acts as in the select state:
        // split over the reference handle, arrow elsewhere.
        if (state == WED_TEXT_EDIT_STATE && pressed != WED_TEXT_TOOL_STATE) {
          cursor = object == WED_OBJ_REF_HANDLE ? module_cursor(kSplit) : arrow();
        } else if (object == WED_OBJ_NAME || object == WED_OBJ_TEXT_WAVE) {
          wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
          // The I-beam needs a row under the pointer whose type is neither 0 nor 6. A missing
          // display or no row gives type 0, and so the arrow.
          const int row = d != nullptr ? wed_d_map_find_row_in_window(d, y) : 0;
          const int type = row > 0 ? wed_b_dsp_get_dsp_type(wed_c_inst_get_db_id(window), row) : 0;
          cursor = type != 0 && type != 6 ? LoadCursor(nullptr, IDC_IBEAM) : arrow();
        } else if (object == WED_OBJ_NODE_WAVE || object == WED_OBJ_MACH_WAVE || object == WED_OBJ_GROUP_WAVE ||
                   object == WED_OBJ_EMPTY_WAVE) {
          cursor = module_cursor(kInvT);
        } else if (object == WED_OBJ_REF_HANDLE) {
          cursor = module_cursor(kSplit);
        } else {
          cursor = arrow();
        }
        break;
      // WED_DRAG_HANDLE_STATE ends up here, so the copy or move cursor set by the key handlers
      // survives mouse moves over waveforms.
      default: return;  // the cursor stays as it is
    }
  }
  SetClassLong(window, GCL_HCURSOR, static_cast<LONG>(reinterpret_cast<std::intptr_t>(cursor)));
}

// --- The in-place edit box --------------------------------------------------------------------------

LRESULT CALLBACK wed_c_proc_edit_subclass_proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND parent = GetParent(edit);
  // Everything below, including the box's own window procedure, is looked up through the parent,
  // so nothing can be done without one.
  if (parent == nullptr) return 0;
  const wed_db_id db = wed_c_inst_get_db_id(parent);
  const sca_handle h = wed_c_inst_get_scf_handle(parent);
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(parent);
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  const int pressed = wed_c_btn_map_toggled_btn_to_state();
  // Leaving the switch by break ends in this call and gives the box its normal behaviour; a case
  // that returns 0 keeps the message from it.
  auto pass_on = [&]() -> LRESULT {
    auto own = reinterpret_cast<WNDPROC>(static_cast<std::intptr_t>(wed_c_inst_get_main_wnd_proc(parent)));
    return own != nullptr ? CallWindowProc(own, edit, message, wparam, lparam)
                          : DefWindowProc(edit, message, wparam, lparam);
  };
  switch (message) {
    case WM_KEYDOWN:
      switch (wparam) {
        // With the text tool pressed only the edit ends. With another tool, the reference cursor
        // is drawn again and the state goes back to that tool.
        case VK_RETURN:
          wed_c_text_end(parent, 1);
          if (pressed != WED_TEXT_TOOL_STATE) {
            wed_d_mark_draw_ref_cursor(d);
            wed_c_inst_set_state(parent, pressed);
          }
          return 0;
        case VK_ESCAPE:
          wed_c_text_end(parent, 1);
          wed_d_draw_paint(d, WED_PAINT_REF_CURSOR);
          SendMessage(parent, WM_KEYDOWN, wparam, lparam);
          return 0;
        // Ctrl+Insert copies and Shift+Insert pastes. Both are swallowed even when the operation
        // is disabled, so the box never acts on them itself.
        case VK_INSERT:
          if (ctrl) {
            if (wed_b_menu_enable_copy(db, h)) send_command(parent, 0x4202);
            return 0;
          }
          if (shift) {
            if (wed_b_menu_enable_paste(db, h, 1)) send_command(parent, 0x4203);
            return 0;
          }
          break;
        case VK_DELETE:
          if (shift) {
            if (wed_b_menu_enable_cut(db, h)) {
              send_command(parent, 0x4201);
              return 0;
            }
            break;
          }
          // A selected node name is deleted by the menu command. Otherwise the editor is told of
          // the single character first, and the box then removes it when the message is passed on.
          if (wed_b_menu_enable_delete(db, h) && wed_b_sel_is_nodename(db, h)) {
            send_command(parent, 0x4204);
            return 0;
          }
          wed_c_text_edit_delete_single_char(parent);
          break;
        case VK_F3: SendMessage(parent, WM_KEYDOWN, wparam, lparam); return 0;
        default: wed_c_text_enter_text(parent, static_cast<int>(wparam)); break;
      }
      break;
    case WM_CHAR:
      if (wparam == VK_BACK) {
        if (GetKeyState(VK_MENU) < 0) {
          if (wed_b_menu_enable_undo(db)) send_command(parent, 0x4200);
          return 0;
        }
        if (wed_b_menu_enable_delete(db, h) && wed_b_sel_is_nodename(db, h)) {
          send_command(parent, 0x4204);
          // Set after the command, so this number is the one that stays. In the menu's kUndoText,
          // entry 39 makes the Undo item read "Clear".
          wed_b_inst_set_last_cmd(db, 39);
          return 0;
        }
        wed_c_text_edit_backspace(parent);
      }
      break;
    case WM_LBUTTONUP:
      wed_d_text_set_selection(parent);
      wed_c_btn_update_toolbar(parent);
      break;
    case WM_RBUTTONDOWN: {
      // The halves are signed: 0xFFFB means -5, not 65531. The point then goes through screen
      // coordinates, because the popup is placed relative to the parent and not to the box.
      POINT p{static_cast<std::int16_t>(LOWORD(lparam)), static_cast<std::int16_t>(HIWORD(lparam))};
      ClientToScreen(edit, &p);
      ScreenToClient(parent, &p);
      wed_c_opt_name_text_popup_menu(parent, p.x, p.y);
      break;
    }
    default: break;
  }
  return pass_on();
}
