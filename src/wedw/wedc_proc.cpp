// The window procedure of every waveform editor window: window messages,
// the shell's editor messages and the mouse, dispatched by the window's
// interaction state and by the screen object under the pointer to the
// gesture, file, menu and display operations.

#include <strings.h>

#include <cstdio>

#include "clrw/clr.h"
#include "genlib/ge_cfg.h"
#include "wedw/wedc_internal.h"

// Routes each message to a handler and keeps the toolbar, the boxes and the other windows on the
// document in step afterwards. wed_c_proc_main refreshes the shared key status first, then hands
// windows that have a control instance to dispatch, which takes the handles and the interaction
// state from it. Mouse messages are hit-tested there and go through mouse_message to a handler per
// button event. A press starts a gesture chosen by state and object, moves continue it, and the
// release ends it, both chosen by state alone. The press handlers therefore rely on the start
// functions to change the state, and on the key status being current.
wed_key_status_rec wed_key_status{};

namespace {

constexpr const char* kUnit = "wedcproc";

// The in-place edit box's brush, shared by every editor window.
HBRUSH wed_edit_brush = nullptr;

// What a mouse message carries, derived before dispatch.
struct mouse_event {
  // Client coordinates, signed: they can be negative while a captured drag is left of or above the
  // window.
  int x;
  int y;
  // A WED_OBJ_ code returned by the hit test.
  int object;
  // Nonzero if the hit test finds the place already selected; filled in by the same call that
  // returns the object.
  int selected;
};

// Alt and the space bar do not count as modifiers here, so a press with Alt held is still plain.
bool plain() { return !wed_key_status.shift && !wed_key_status.ctrl; }
bool shift_only() { return wed_key_status.shift && !wed_key_status.ctrl; }

// GetKeyState sets the high bit of its 16-bit result while a key is down, hence the test for a
// negative value. It reports the keys as they were when the current input message was taken from
// the queue, so a slow handler still sees the modifiers that belonged to the click.
void read_key_status() {
  wed_key_status.shift = GetKeyState(VK_SHIFT) < 0;
  wed_key_status.ctrl = GetKeyState(VK_CONTROL) < 0;
  wed_key_status.menu = GetKeyState(VK_MENU) < 0;
  wed_key_status.space = GetKeyState(VK_SPACE) < 0;
}

// An MDI child must use DefMDIChildProc rather than DefWindowProc, or maximizing, activation and
// the menu keys stop working properly.
LRESULT default_processing(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefMDIChildProc(window, message, wparam, lparam);
}

// The send is synchronous: the frame has finished with the message when this returns. The window
// goes in lparam so that the frame knows which editor is speaking.
void send_frame(UINT message, WPARAM wparam, HWND window) {
  SendMessage(wed_mdi_frame_window, message, wparam, reinterpret_cast<LPARAM>(window));
}

// Answers the edit box's colour request. The system paints the box's background with the returned
// brush after this call is over, so the brush is kept in a static variable and reused rather than
// deleted here.
LRESULT edit_colour(WPARAM wparam) {
  HDC dc = reinterpret_cast<HDC>(wparam);
  if (wed_edit_brush == nullptr) {
    wed_edit_brush = CreateSolidBrush(clr_c_sys_get_color(nullptr, CLR_WINDOW_BACKGROUND));
    UnrealizeObject(wed_edit_brush);
  }
  SelectObject(dc, wed_edit_brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, clr_c_sys_get_color(nullptr, CLR_NODES_AND_DOTS));
  return reinterpret_cast<LRESULT>(wed_edit_brush);
}

void delete_edit_brush() {
  if (wed_edit_brush != nullptr) DeleteObject(wed_edit_brush);
  // Without the reset, edit_colour would take the deleted handle for a live brush; with it, the
  // next request creates a new one.
  wed_edit_brush = nullptr;
}

// --- Presses shared by several states ---------------------------------------------------------

void node_handle_press(HWND window, const mouse_event& m) {
  // The flags by case: a plain press on an unselected handle, or Ctrl without Shift, passes clear
  // 1 and select_now 1. Shift passes 0 and 1, adding to what is selected. A plain press on a
  // selected handle passes 0 and 0, so that a selection of several nodes survives and can be
  // dragged as a whole.
  int clear = 1, select_now = 1;
  if (wed_key_status.shift) {
    clear = 0;
  } else if (!wed_key_status.ctrl && m.selected) {
    clear = 0;
    select_now = 0;
  }
  wed_c_drag_node_handle_start(window, m.x, m.y, clear, 0, select_now);
}

void signal_press(HWND window, const mouse_event& m) {
  // Plain starts a new selection and Shift alone extends the present one, but only from an
  // unselected row. Shift on a selected row, or any press with Ctrl, does nothing.
  if (plain())
    wed_c_sel_signal_start_new(window, m.x, m.y);
  else if (shift_only() && !m.selected)
    wed_c_sel_signal_start_persist(window, m.x, m.y);
}

void wholewave_press(HWND window, const mouse_event& m) {
  // Same modifier rules as signal_press, applied to the whole waveform of the row.
  if (plain())
    wed_c_sel_wholewave_start_new(window, m.x, m.y);
  else if (shift_only() && !m.selected)
    wed_c_sel_wholewave_start_persist(window, m.x, m.y);
}

void ref_cursor_press(HWND window, const mouse_event& m) {
  if (plain() && !m.selected) wed_c_drag_ref_cursor_start(window, m.x, m.y);
}

// Places the reference cursor at a text row's click with the waveform tool.
void place_ref_cursor(HWND window, wed_dsp_inst* dsp_id, wed_db_id db_id, int x) {
  // The order matters: the mark calls are given no time, so the old mark is taken away before the
  // stored time changes and the new one is drawn after it.
  wed_d_mark_delete_ref_cursor(dsp_id);
  sca_time t = 0;
  // The grid setting is passed here because the time is stored as the cursor's place; mouse_move
  // passes 0 and so shows the pointer's time unsnapped.
  wed_d_map_find_time_in_window(dsp_id, x, &t, wed_b_env_get_snap_grid(db_id));
  wed_b_inst_set_ref_cursor(db_id, t);
  wed_d_wgt_updt_ref_cursor_box(window, 1);
  wed_d_wgt_updt_int_box(window, 1);
  wed_d_mark_draw_ref_cursor(dsp_id);
  wed_d_rect_invalid_value(dsp_id, 1, 0, 0);  // the values at the new reference time
}

void end_edit_press(HWND window) { wed_c_text_end_cleanup(window); }

void select_state_down(HWND window, const mouse_event& m) {
  switch (m.object) {
    case WED_OBJ_HANDLE: node_handle_press(window, m); break;
    case WED_OBJ_NAME:
    case WED_OBJ_TYPE: signal_press(window, m); break;
    case WED_OBJ_VALUE: wholewave_press(window, m); break;
    case WED_OBJ_NODE_WAVE:
    case WED_OBJ_MACH_WAVE:
    case WED_OBJ_GROUP_WAVE:
    case WED_OBJ_EMPTY_WAVE:
      if (plain())
        wed_c_sel_wavearea_start_new(window, m.x, m.y, 0);
      else if (shift_only() && !m.selected)
        wed_c_sel_wavearea_start_persist(window, m.x, m.y);
      break;
    case WED_OBJ_TEXT_WAVE:
      // Ctrl blocks the press, and so does Shift on selected text. Shift on unselected text starts
      // a new selection just as a plain press does; text has no extending variant here.
      if (!wed_key_status.ctrl && !(wed_key_status.shift && m.selected)) wed_c_sel_text_obj_start_new(window, m.x, m.y);
      break;
    case WED_OBJ_SEPARATOR: {
      // Ctrl alone gives toggle 0 whatever is selected. Otherwise toggle is the opposite of the
      // present selection: an unselected separator gives 1, a selected one 0.
      const int toggle = wed_key_status.ctrl && !wed_key_status.shift ? 0 : (m.selected ? 0 : 1);
      wed_c_sel_select_marker(window, m.x, m.y, m.selected, toggle);
      break;
    }
    case WED_OBJ_REF_HANDLE: ref_cursor_press(window, m); break;
    default: break;
  }
}

void wave_tool_down(HWND window, wed_dsp_inst* dsp_id, wed_db_id db_id, const mouse_event& m) {
  using start_fn = void (*)(HWND, int, int);
  // Each case below either sets both pointers or returns, so neither is null at the calls after
  // the switch. A new object case must keep to this.
  start_fn start = nullptr, persist = nullptr;
  switch (m.object) {
    case WED_OBJ_HANDLE: node_handle_press(window, m); return;
    case WED_OBJ_NAME:
    case WED_OBJ_TYPE: signal_press(window, m); return;
    case WED_OBJ_VALUE: wholewave_press(window, m); return;
    case WED_OBJ_NODE_WAVE: start = wed_c_ovrt_wave_start, persist = wed_c_ovrt_wave_start_persist; break;
    case WED_OBJ_MACH_WAVE: start = wed_c_ovrt_mach_start, persist = wed_c_ovrt_mach_start_persist; break;
    case WED_OBJ_GROUP_WAVE: start = wed_c_ovrt_group_start, persist = wed_c_ovrt_group_start_persist; break;
    case WED_OBJ_TEXT_WAVE: place_ref_cursor(window, dsp_id, db_id, m.x); return;
    case WED_OBJ_REF_HANDLE: ref_cursor_press(window, m); return;
    // Empty waveform areas and separators end up here: with this tool a press on them does
    // nothing.
    default: return;
  }
  if (plain())
    start(window, m.x, m.y);
  else if (shift_only() && !m.selected)
    persist(window, m.x, m.y);
}

void text_tool_down(HWND window, const mouse_event& m) {
  switch (m.object) {
    case WED_OBJ_HANDLE:
      // An open edit is closed before the press turns into a selection or drag, so that the two do
      // not run at once. The type and value columns do the same.
      end_edit_press(window);
      node_handle_press(window, m);
      break;
    case WED_OBJ_NAME:
      // With Shift or Ctrl held the press is ignored, and no edit is opened.
      if (plain()) wed_c_text_node_begin(window, m.x, m.y, 1);
      break;
    case WED_OBJ_TYPE:
      end_edit_press(window);
      signal_press(window, m);
      break;
    case WED_OBJ_VALUE:
      end_edit_press(window);
      wholewave_press(window, m);
      break;
    case WED_OBJ_NODE_WAVE:
    case WED_OBJ_MACH_WAVE:
    case WED_OBJ_GROUP_WAVE:
    case WED_OBJ_TEXT_WAVE:
    case WED_OBJ_EMPTY_WAVE:
      if (plain()) wed_c_text_warea_begin(window, m.x, m.y, 1);
      break;
    case WED_OBJ_REF_HANDLE: ref_cursor_press(window, m); break;
    default: break;
  }
}

void lbutton_down(HWND window, wed_dsp_inst* dsp_id, wed_db_id db_id, int state, const mouse_event& m, WPARAM wparam,
                  LPARAM lparam) {
  switch (state) {
    case WED_SELECT_STATE: select_state_down(window, m); return;
    case WED_WAVE_TOOL_STATE: wave_tool_down(window, dsp_id, db_id, m); return;
    case WED_TEXT_TOOL_STATE: text_tool_down(window, m); return;
    case WED_TEXT_EDIT_STATE:
      // The edit ends; the press is then handled in the tool's state.
      wed_c_text_end_cleanup(window);
      // The state must leave WED_TEXT_EDIT_STATE before the message is sent again, or the second
      // pass would come back to this case and recurse.
      wed_c_inst_set_state(window, wed_c_btn_map_toggled_btn_to_state());
      // Sending the message again, rather than calling a handler, makes dispatch read the new
      // state and repeat the hit test; the state and object held here date from before the edit
      // ended.
      SendMessage(window, WM_LBUTTONDOWN, wparam, lparam);
      return;
    default:
      // A plain press on no object whose selected flag is set goes to the display's scroll
      // handling. lbutton_up applies the same test to end it, so the two conditions must stay
      // alike.
      if (m.object == WED_OBJ_NONE && plain() && m.selected) wed_d_scrl_button1_down(dsp_id, m.x, m.y, 1);
      return;
  }
}

void lbutton_up(HWND window, wed_dsp_inst* dsp_id, int state, const mouse_event& m) {
  // The gesture is ended by state, not by the object under the pointer, so a release anywhere
  // finishes it, even outside the window.
  switch (state) {
    // Ctrl counts as it is when the drag ends, not as it was at the press.
    case WED_DRAG_HANDLE_STATE: wed_c_drag_node_handle_end(window, m.x, m.y, wed_key_status.ctrl); break;
    case WED_DRAG_REF_CURSOR_STATE: wed_c_drag_ref_cursor_end(window, m.x, m.y); break;
    case WED_SEL_AREA_STATE: wed_c_sel_wavearea_end(window); break;
    case WED_SEL_WHOLE_WAVE_STATE: wed_c_sel_wholewave_end(window); break;
    case WED_SEL_SIGNAL_STATE: wed_c_sel_signal_end(window); break;
    case WED_SEL_TEXT_OBJ_STATE: wed_c_sel_text_obj_end(window); break;
    case WED_OVRT_NODE_STATE: wed_c_ovrt_wave_end(window); break;
    case WED_OVRT_MACH_STATE: wed_c_ovrt_mach_end(window); break;
    case WED_OVRT_GROUP_STATE: wed_c_ovrt_group_end(window); break;
    default:
      if (m.object == WED_OBJ_NONE && plain() && m.selected) wed_d_scrl_button1_up(dsp_id);
      break;
  }
}

void mouse_move(HWND window, wed_db_id db_id, sca_handle h, int state, const mouse_event& m) {
  // Stores the pointer's time in the document first, then refreshes the three boxes above the
  // waveforms from it.
  const auto update_widgets = [&] {
    wed_dsp_inst* dsp_id = wed_c_inst_get_dsp_id(window);
    sca_time t = 0;
    wed_d_map_find_time_in_window(dsp_id, m.x, &t, 0);
    wed_b_inst_set_time_value(db_id, t);
    wed_d_wgt_updt_time_value_box(window, 0);
    wed_d_wgt_updt_ref_cursor_box(window, 0);
    wed_d_wgt_updt_int_box(window, 0);
  };
  // In the tool states the boxes follow the pointer only while nothing relevant is selected: waves
  // or signals for the select tool, waves for the waveform tool, text for the text tool. In the
  // gesture states each move goes to the gesture instead.
  switch (state) {
    case WED_SELECT_STATE:
      if (!wed_b_sel_is_wave(db_id, h) && !wed_b_sel_is_signal(db_id, h)) update_widgets();
      break;
    case WED_WAVE_TOOL_STATE:
      if (!wed_b_sel_is_wave(db_id, h)) update_widgets();
      break;
    case WED_TEXT_TOOL_STATE:
      if (!wed_b_sel_is_text(db_id, h)) update_widgets();
      break;
    case WED_DRAG_HANDLE_STATE: wed_c_drag_node_handle_cont(window, m.x, m.y); break;
    case WED_DRAG_REF_CURSOR_STATE: wed_c_drag_ref_cursor_cont(window, m.x, m.y); break;
    case WED_SEL_AREA_STATE: wed_c_sel_wavearea_cont(window, m.x, m.y); break;
    case WED_SEL_WHOLE_WAVE_STATE: wed_c_sel_wholewave_cont(window, m.x, m.y); break;
    case WED_SEL_SIGNAL_STATE: wed_c_sel_signal_cont(window, m.x, m.y); break;
    case WED_SEL_TEXT_OBJ_STATE: wed_c_sel_text_obj_cont(window, m.x, m.y); break;
    case WED_OVRT_NODE_STATE: wed_c_ovrt_wave_cont(window, m.x, m.y); break;
    case WED_OVRT_MACH_STATE: wed_c_ovrt_mach_cont(window, m.x, m.y); break;
    case WED_OVRT_GROUP_STATE: wed_c_ovrt_group_cont(window, m.x, m.y); break;
    default: break;
  }
}

void double_click(HWND window, wed_dsp_inst* dsp_id, wed_db_id db_id, int state, const mouse_event& m) {
  // Windows delivers the first click of a double click as an ordinary press and release, so with a
  // modifier held that click has had its effect and the second adds nothing.
  if (wed_key_status.shift || wed_key_status.ctrl) return;
  const bool tool_state = state == WED_SELECT_STATE || state == WED_WAVE_TOOL_STATE || state == WED_TEXT_TOOL_STATE;
  if (!tool_state) return;
  switch (m.object) {
    case WED_OBJ_HANDLE:
    case WED_OBJ_NAME:
    case WED_OBJ_TYPE:
    case WED_OBJ_VALUE:
      // The display call comes while the database still holds the selection; clearing the database
      // first would leave it nothing to work from.
      wed_d_sel_draw_sel(dsp_id);
      wed_b_sel_clear_selection(db_id);
      wed_c_node_change_signal_info(window, m.y);
      return;
    case WED_OBJ_REF_VALUE: wed_c_view_goto_time(window, 1); return;
    default: break;
  }
  // From here on only the select tool reacts. For the waveform and text tools a double click works
  // on the row columns and the reference value alone.
  if (state != WED_SELECT_STATE) return;
  switch (m.object) {
    case WED_OBJ_NODE_WAVE:
    case WED_OBJ_MACH_WAVE:
    // The same start as a single press, but with 1 as the last argument instead of 0.
    case WED_OBJ_GROUP_WAVE: wed_c_sel_wavearea_start_new(window, m.x, m.y, 1); return;
    case WED_OBJ_TIME_VALUE: return;
    default:
      // A double click anywhere else drops the selection. The reference cursor and the control
      // boxes depend on whether something is selected, so they are redrawn too.
      wed_d_sel_clear_selection(dsp_id, 1);
      wed_b_sel_clear_selection(db_id);
      wed_d_rect_invalid_ref_cursor(dsp_id);
      wed_d_wgt_paint_controls(window);
      return;
  }
}

// --- Right button ---------------------------------------------------------------------------------

void signal_popup(HWND window, wed_db_id db_id, sca_handle h, const mouse_event& m) {
  // An unselected row is selected first by running a whole press and release, so that the menu
  // acts on the row that was clicked.
  if (!m.selected) {
    wed_c_sel_signal_start_new(window, m.x, m.y);
    wed_c_sel_signal_end(window);
  }
  int node = 0, machine = 0, group = 0, text = 0, empty = 0;
  // Asked only after the selection above, since the flags describe the selected rows. Node,
  // machine or group rows win over text, and text over empty rows.
  wed_b_sel_get_signal_type(db_id, h, &node, &machine, &group, &text, &empty);
  if (node || machine || group)
    wed_c_opt_signals_popup_menu(window, m.x, m.y);
  else if (text)
    wed_c_opt_comment_text_popup_menu(window, m.x, m.y);
  else if (empty)
    wed_c_opt_blank_node_or_type_popup_menu(window, m.x, m.y);
}

void name_edit_popup(HWND window, const mouse_event& m) {
  wed_c_text_node_begin(window, m.x, m.y, 1);
  // An edit control answers a double click by selecting the word under it. The handle is null if
  // no edit was opened, and the step is then skipped.
  if (HWND edit = wed_c_inst_get_edit_hwnd(window)) SendMessage(edit, WM_LBUTTONDBLCLK, 0, MAKELPARAM(m.x, m.y));
  wed_d_text_set_selection(window);
  // mouse_message updates the toolbar too, but only after the menu has closed; this call makes it
  // right while the menu is open.
  wed_c_btn_update_toolbar(window);
  wed_c_opt_name_text_popup_menu(window, m.x, m.y);
}

void rbutton_on_signal(HWND window, wed_db_id db_id, sca_handle h, int state, const mouse_event& m) {
  // Ending the edit does not change the local state, which still reads WED_TEXT_EDIT_STATE; the
  // tests below count on that.
  if (state == WED_TEXT_EDIT_STATE) wed_c_text_end(window, 1);
  if ((state == WED_TEXT_TOOL_STATE || state == WED_TEXT_EDIT_STATE) && m.object == WED_OBJ_NAME) {
    name_edit_popup(window, m);
    return;
  }
  const bool signal_step = state == WED_SELECT_STATE || state == WED_WAVE_TOOL_STATE ||
                           ((state == WED_TEXT_TOOL_STATE || state == WED_TEXT_EDIT_STATE) && m.object != WED_OBJ_NAME);
  if (signal_step) signal_popup(window, db_id, h, m);
}

void rbutton_on_value(HWND window, wed_db_id db_id, sca_handle h, int state, const mouse_event& m) {
  if (state != WED_SELECT_STATE && state != WED_WAVE_TOOL_STATE && state != WED_TEXT_TOOL_STATE &&
      state != WED_TEXT_EDIT_STATE)
    return;
  if (state == WED_TEXT_EDIT_STATE) wed_c_text_end(window, 1);
  // A new whole-wave selection is made only if the place is unselected and no signals are
  // selected; otherwise the menu serves the selection that exists.
  if (!m.selected && !wed_b_sel_is_signal(db_id, h)) {
    wed_c_sel_wholewave_start_new(window, m.x, m.y);
    wed_c_sel_wholewave_end(window);
  }
  int node = 0, machine = 0, group = 0, text = 0, empty = 0;
  wed_b_sel_get_wave_type(db_id, h, &node, &machine, &group, &text, &empty);
  if (wed_b_sel_is_wave(db_id, h) && (node || machine || group)) {
    wed_c_opt_warea_popup_menu(window, m.x, m.y);
    return;
  }
  // The next call writes into the same five variables, so the text flag of the wave selection is
  // saved first.
  const int wave_text = text;
  wed_b_sel_get_signal_type(db_id, h, &node, &machine, &group, &text, &empty);
  if (wed_b_sel_is_signal(db_id, h) && (node || machine || group))
    wed_c_opt_signals_popup_menu(window, m.x, m.y);
  else if (wave_text || text)
    wed_c_opt_comment_text_popup_menu(window, m.x, m.y);
}

void rbutton_on_wave(HWND window, wed_dsp_inst* dsp_id, wed_db_id db_id, sca_handle h, int state,
                     const mouse_event& m) {
  sca_time t = 0;
  wed_d_map_find_time_in_window(dsp_id, m.x, &t, 0);
  const int row = wed_d_map_find_row_in_window(dsp_id, m.y);
  // The names starting with w hold the kinds found in the wave selection, those starting with s
  // the kinds in the signal selection.
  int wn = 0, wm = 0, wg = 0, wt = 0, we = 0, sn = 0, sm = 0, sg = 0, st = 0, se = 0;
  wed_b_sel_get_wave_type(db_id, h, &wn, &wm, &wg, &wt, &we);
  wed_b_sel_get_signal_type(db_id, h, &sn, &sm, &sg, &st, &se);
  const bool row_selected = wed_b_sel_is_object_sel(window, WED_OBJ_NAME, row, t, t) != 0;
  // The order decides which menu wins: a wave selection under the pointer, then a selected signal
  // row, then selected text, then the text row cases that depend on the tool, and last the menu
  // for no selection.
  if (wed_b_sel_is_object_sel(window, m.object, row, t, t) && (wn || wm || wg))
    wed_c_opt_warea_popup_menu(window, m.x, m.y);
  else if ((sn || sm || sg) && row_selected)
    wed_c_opt_signals_popup_menu(window, m.x, m.y);
  else if (m.selected && wt)
    wed_c_opt_comment_text_popup_menu(window, m.x, m.y);
  else if (st && row_selected)
    wed_c_opt_comment_text_popup_menu(window, m.x, m.y);
  else if (m.object == WED_OBJ_TEXT_WAVE && state != WED_TEXT_TOOL_STATE && state != WED_TEXT_EDIT_STATE)
    wed_c_opt_comment_text_popup_menu(window, m.x, m.y);
  else if (m.object == WED_OBJ_TEXT_WAVE && state == WED_TEXT_TOOL_STATE && !m.selected) {
    wed_c_text_warea_begin(window, m.x, m.y, 1);
    wed_c_opt_name_text_popup_menu(window, m.x, m.y);
  } else if (m.object == WED_OBJ_TEXT_WAVE && state == WED_TEXT_EDIT_STATE) {
    // The running edit is ended before a new one begins at the pointer, because the click may be
    // on another text.
    wed_c_text_end(window, 1);
    wed_c_text_warea_begin(window, m.x, m.y, 1);
    wed_c_opt_name_text_popup_menu(window, m.x, m.y);
  } else {
    wed_c_opt_warea_no_select_popup_menu(window, m.x, m.y);
  }
}

// The states of a drag with the left button, which its release ends.
bool left_drag_state(int state) {
  // These must be the states that lbutton_up ends by name. A new gesture has to be added in both
  // places, or a right press during its drag would leave it running.
  switch (state) {
    case WED_DRAG_HANDLE_STATE:
    case WED_DRAG_REF_CURSOR_STATE:
    case WED_SEL_AREA_STATE:
    case WED_SEL_WHOLE_WAVE_STATE:
    case WED_SEL_SIGNAL_STATE:
    case WED_SEL_TEXT_OBJ_STATE:
    case WED_OVRT_NODE_STATE:
    case WED_OVRT_MACH_STATE:
    case WED_OVRT_GROUP_STATE: return true;
    default: return false;
  }
}

// The event is taken by value because its object and selected flag are rewritten below.
void rbutton_down(HWND window, wed_dsp_inst* dsp_id, wed_db_id db_id, sca_handle h, int state, mouse_event m) {
  // A right press while the left button drags: the drag ends here as its
  // release would end it (the reference cursor and the boxes above the
  // waveforms take where it went), since the context menu that may open
  // takes the mouse and the left button's release with it.
  if (left_drag_state(state)) {
    lbutton_up(window, dsp_id, state, m);
    // Ending the drag may have changed the state and the selection, so state, object and selected
    // flag are all fetched again before the menu is chosen.
    state = wed_c_inst_get_state(window);
    m.object = wed_d_map_winxy_to_object(dsp_id, m.x, m.y, &m.selected);
  }
  const int row = wed_d_map_find_row_in_window(dsp_id, m.y);
  // A click anywhere on a row whose name is selected counts as a click on that name. For example,
  // an unselected waveform in such a row becomes WED_OBJ_NAME with selected 1, and is handled by
  // rbutton_on_signal rather than rbutton_on_wave.
  if (!m.selected && wed_b_sel_is_object_sel(window, WED_OBJ_NAME, row, 0, 0)) {
    m.selected = 1;
    m.object = WED_OBJ_NAME;
  }
  // The click is outside the existing selection, which is therefore dropped before a menu is
  // offered.
  if (!m.selected && wed_b_sel_contains_selection(db_id, h)) {
    wed_d_sel_clear_selection(dsp_id, 1);
    wed_b_asel_clear_area(db_id);
    wed_b_sel_clear_selection(db_id);
    // The value column showed the values at a waveform selection's start:
    // they are those at the reference time again, painted now, before the
    // reference cursor's place is marked for the repaint that draws it.
    wed_d_draw_paint(dsp_id, WED_PAINT_VALUES);
    // The reference cursor, hidden while something was selected, shows
    // again, and the boxes above the waveforms leave the selection's mode.
    wed_d_rect_invalid_ref_cursor(dsp_id);
    wed_d_wgt_paint_controls(window);
  }
  // Recorded before any menu opens, so that a command chosen from it can find the clicked row.
  if (!m.selected) wed_c_inst_set_rt_click_row(window, row);
  switch (m.object) {
    case WED_OBJ_HANDLE:
    case WED_OBJ_NAME:
    case WED_OBJ_TYPE: rbutton_on_signal(window, db_id, h, state, m); break;
    case WED_OBJ_VALUE: rbutton_on_value(window, db_id, h, state, m); break;
    case WED_OBJ_NODE_WAVE:
    case WED_OBJ_MACH_WAVE:
    case WED_OBJ_GROUP_WAVE:
    case WED_OBJ_TEXT_WAVE: rbutton_on_wave(window, dsp_id, db_id, h, state, m); break;
    case WED_OBJ_EMPTY_WAVE:
      if (!m.selected) wed_c_opt_warea_no_select_popup_menu(window, m.x, m.y);
      break;
    default: break;
  }
}

// --- Window and shell messages -------------------------------------------------------------------

const char* version_text() {
  // Static because WED_QLSM_GET_VERSION returns the pointer to its sender, after this function has
  // ended. Each call overwrites the text.
  static char text[64];
  const char* full = ge_get_cfg("FULL_VERSION");
  const bool long_form = full != nullptr && strcasecmp(full, "on") == 0;
  // With FULL_VERSION set to "on" in any letter case, the text is "Version 1.0 rc1 " and the
  // compile date: 11 + 4 + 1 + 11 = 27 characters, well within the buffer. If the setting is
  // missing or different, " rc1" is left out.
  std::snprintf(text, sizeof text, "Version 1.0%s %s", long_form ? " rc1" : "", __DATE__);
  return text;
}

void create(HWND window) {
  // The instance comes before the notice to the frame: editor messages that the frame sends back
  // would otherwise find no control instance and get default processing.
  wed_c_sys_create_inst(window);
  send_frame(WED_QLSM_MDI_CHILD_CREATE, reinterpret_cast<WPARAM>(wed_instance), window);
}

void destroy(HWND window) {
  delete_edit_brush();
  wed_c_inst_cleanup(window);
  send_frame(WED_QLSM_MDI_CHILD_DESTROY, reinterpret_cast<WPARAM>(wed_instance), window);
  // Last, because the cleanup and the frame's notice still refer to the instance. Messages that
  // arrive after this take the path for windows without one.
  wed_c_sys_delete_inst(window);
}

// The request belongs to the sender and is valid only while it waits for the answer, so the
// reference must not be kept. lparam must not be null.
const wed_file_request& request_of(LPARAM lparam) { return *reinterpret_cast<const wed_file_request*>(lparam); }

LRESULT mouse_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, wed_dsp_inst* dsp_id,
                      wed_db_id db_id, sca_handle h, int state, const mouse_event& m) {
  switch (message) {
    case WM_MOUSEMOVE: mouse_move(window, db_id, h, state, m); break;
    case WM_LBUTTONDOWN: lbutton_down(window, dsp_id, db_id, state, m, wparam, lparam); break;
    case WM_LBUTTONUP: lbutton_up(window, dsp_id, state, m); break;
    case WM_LBUTTONDBLCLK: double_click(window, dsp_id, db_id, state, m); break;
    case WM_RBUTTONDOWN: rbutton_down(window, dsp_id, db_id, h, state, m); break;
    // Returns at once, so messages with no handler here, such as a right release, refresh neither
    // the toolbar nor the other windows.
    default: return default_processing(window, message, wparam, lparam);
  }
  // A press may have changed the selection (a double click or a right click
  // clears it, a right click on a row selects that row), which the Cut,
  // Copy and overwrite buttons follow.
  if (message != WM_MOUSEMOVE) wed_c_btn_update_toolbar(window);
  // The pointer's time shows in the boxes of every window on the document;
  // what a press changed (the reference cursor, the selection) shows in
  // those windows as a whole.
  wed_c_view_show_elsewhere(window, message != WM_MOUSEMOVE);
  return 0;
}

// Messages of a window with a control instance.
LRESULT dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam, wed_ctrl_inst* c) {
  wed_dsp_inst* dsp_id = c->dsp_id;
  wed_db_id db_id = c->db_id;
  const sca_handle h = c->scf_handle;
  // A copy from when the message arrived. A handler that changes the state and goes on working
  // must read it again, as rbutton_down does.
  const int state = c->state;
  switch (message) {
    case WM_DESTROY: destroy(window); return 0;
    case WM_SIZE:
      wed_d_map_set_client_rect(dsp_id, lparam);
      wed_c_btn_update_toolbar(window);
      // DefMDIChildProc has to see the size change as well, since it looks after maximized
      // children.
      return default_processing(window, message, wparam, lparam);
    case WM_SETFOCUS: wed_c_proc_set_focus(window, reinterpret_cast<HWND>(wparam)); return 0;
    case WM_KILLFOCUS: wed_c_proc_kill_focus(window, reinterpret_cast<HWND>(wparam)); return 0;
    case WM_PAINT: wed_d_draw_process_paint_msg(dsp_id, wparam, lparam); return 0;
    // Closing is only requested here: the frame is told, and default processing, which would
    // destroy the window at once, is bypassed.
    case WM_CLOSE: send_frame(WED_QLSM_CLOSE, 0, window); return 0;
    case WM_QUERYENDSESSION: return 0;
    case WM_ERASEBKGND: return IsIconic(window) ? 0 : default_processing(window, message, wparam, lparam);
    case WM_CHAR: return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      // The key handlers set this when they want the key passed on; left at 0, the key is used up
      // here.
      int wants_default = 0;
      if (message == WM_KEYDOWN)
        wed_c_proc_wm_keydown(window, wparam, lparam, state, &wants_default);
      else
        wed_c_proc_wm_keyup(window, wparam, lparam, state, &wants_default);
      if (message == WM_KEYDOWN) wed_c_view_show_elsewhere(window, true);
      return wants_default ? default_processing(window, message, wparam, lparam) : 0;
    }
    case WM_COMMAND: {
      LRESULT r = 0;
      // A zero result means the command was not one of the editor's own.
      if (!wed_c_menu_command(window, wparam)) r = default_processing(window, message, wparam, lparam);
      wed_c_btn_update_toolbar(window);
      wed_c_view_show_elsewhere(window, true);
      return r;
    }
    case WM_HSCROLL: wed_c_view_hscroll(window, wparam, lparam); return 0;
    case WM_VSCROLL: wed_c_view_vscroll(window, wparam, lparam); return 0;
    case WM_INITMENU:
      // The menu belongs to the frame and is shared by its children, so only the active child may
      // set it.
      if (reinterpret_cast<HWND>(SendMessage(wed_mdi_client_window, WM_MDIGETACTIVE, 0, 0)) == window)
        wed_c_menu_set_menu(window);
      return 0;
    case WM_MDIACTIVATE: {
      // Both windows in a change of activation get this message, with lparam naming the one that
      // becomes active. The frame thus hears 1 from that window and 0 from the one left behind.
      HWND activated = reinterpret_cast<HWND>(lparam);
      send_frame(WED_QLSM_MDI_CHILD_ACTIVATE, activated == window ? 1 : 0, window);
      wed_c_sys_activate_inst(window, activated);
      wed_c_btn_update_toolbar(window);
      return 0;
    }
    case WED_QLSM_CHANGE_HRW_ID: {
      const auto* change = reinterpret_cast<const wed_hrw_change*>(lparam);
      return static_cast<LRESULT>(wed_c_file_change_hrw_id(window, change->current_id, change->new_id));
    }
    case WED_QLSM_CLOSE:
      // The edit box is ended while the document it belongs to is still open.
      wed_c_text_end_cleanup(window);
      return wed_c_file_close(window, wparam);
    case WED_QLSM_DESIGN_CHANGE:
    case WED_QLSM_QUERY_DESIGN_CHANGE: return 1;
    case WED_QLSM_FILE_MODIFIED: {
      // A name or text being typed is part of the work the question is about.
      wed_c_inst_cleanup(window);
      const wed_file_request& r = request_of(lparam);
      return wed_c_file_modified(window, r.hierarchy_id, r.path);
    }
    // Before a Save, Save As or close: a name or text being typed is stored,
    // so that the file gets it.
    case WED_QLSM_END_COMMAND: wed_c_inst_cleanup(window); return 0;
    case WED_QLSM_HELP: wed_c_help_context(window, wparam, lparam); return 1;
    case WED_QLSM_LOAD_FILE: {
      const wed_file_request& r = request_of(lparam);
      // The answer is held so that palette and toolbar are refreshed whether or not the load
      // succeeded.
      const LRESULT answer = static_cast<LRESULT>(wed_c_file_load(window, r.hierarchy_id, r.path));
      wed_c_btn_update_palette(window);
      wed_c_btn_update_toolbar(window);
      return answer;
    }
    case WED_QLSM_LOCATE: return wed_c_qls_locate(window, lparam);
    case WED_QLSM_FILE_CHANGED: wed_c_file_database_change(window, reinterpret_cast<scf_change_notice*>(lparam)); return 0;
    case WED_WM_CHANGES_DUE: wed_c_file_changes_due(window); return 0;
    case WM_TIMER:
      // Only the editor's own timer leads to the same work as WED_WM_CHANGES_DUE; other timers are
      // passed on.
      if (wparam != WED_CHANGES_TIMER) return default_processing(window, message, wparam, lparam);
      wed_c_file_changes_due(window);
      return 0;
    case WED_QLSM_SAVE_FILE: {
      const wed_file_request& r = request_of(lparam);
      return static_cast<LRESULT>(wed_c_file_save(window, r.hierarchy_id, r.path));
    }
    case WED_QLSM_UNLOAD_FILE: {
      wed_c_text_end_cleanup(window);
      const wed_file_request& r = request_of(lparam);
      return static_cast<LRESULT>(wed_c_file_unload(window, r.hierarchy_id, r.path));
    }
    case WED_QLSM_SYSCOLORCHANGE: wed_d_draw_color_change(dsp_id, 1); return 1;
    case WED_QLSM_CLOSE_QUERY:
      // Not expected to arrive: it is reported with the unit and line, and still answered.
      wed_u_err_must("%", "close query to an editor", kUnit, __LINE__);
      return 1;
    case WED_QLSM_GET_VERSION: return reinterpret_cast<LRESULT>(version_text());
    case WED_QLSM_ISP_EDIT: return 0;
    case WED_QLSM_QUERY_FILE_SAVE: return 1;
    case WED_QLSM_TOOL_DBLCLK: return 0;
    default: break;
  }
  // The range covers moves and the left, right and middle buttons; the wheel messages lie above it
  // and get default processing.
  if (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) {
    // The casts keep the sign: a high word of 0xFFFB is read as -5, five pixels above the client
    // area, not as 65531.
    const mouse_event m{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)), 0, 0};
    mouse_event e = m;
    e.object = wed_d_map_winxy_to_object(dsp_id, m.x, m.y, &e.selected);
    wed_c_proc_set_cursor(window, state, e.object, e.y);
    // With the capture set, moves and the release reach this window even when the pointer has left
    // it, so that a drag can always be ended.
    if (message == WM_LBUTTONDOWN) SetCapture(window);
    if (message == WM_LBUTTONUP) ReleaseCapture();
    return mouse_message(window, message, wparam, lparam, dsp_id, db_id, h, state, e);
  }
  return default_processing(window, message, wparam, lparam);
}

}  // namespace

LRESULT CALLBACK wed_c_proc_main(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Done before anything else because plain and shift_only read this status and take no arguments.
  // Messages sent from within a handler refresh it too.
  read_key_status();
  // Handled before the lookup because no control instance exists yet. Returning 0 lets the
  // window's creation go on.
  if (message == WM_CREATE) {
    create(window);
    wed_c_btn_update_toolbar(window);
    return 0;
  }
  wed_ctrl_inst* c = wed_c_inst_get_ctrl_id(window);
  if (c != nullptr) {
    if (message == WM_CTLCOLOREDIT) return edit_colour(wparam);
    return dispatch(window, message, wparam, lparam, c);
  }
  // Messages that come before the instance is created or after it is deleted get default
  // processing, except these few; a close still goes through the frame.
  switch (message) {
    case WM_CLOSE: send_frame(WED_QLSM_CLOSE, 0, window); return 0;
    case WM_QUERYENDSESSION: return 0;
    case WM_CHAR: return 0;
    default: return default_processing(window, message, wparam, lparam);
  }
}
