// The window procedure of both editor window classes: the catch point of
// every message, the shell's supervisor requests, paint, size, focus,
// scroll, key and menu messages, and the tool-mode state machine that turns
// left presses, pointer moves and releases into the drags of the editors.

#include <strings.h>

#include <cstring>

#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "gedw/main/gedc_internal.h"

namespace {

// The state machine's values, shared with the press handlers.
int& state = ged_proc.state;
// Raised by idle_state for the length of a menu command. Typed characters and mouse presses that
// arrive while it is true are dropped, for instance those a command's own message loop lets
// through.
bool& ignore_msg = ged_proc.ignore_msg;
// Handed to ged_c_area_define_end when state 1 ends, by a release as well as by an ended command.
int& outside_sheet = ged_proc.outside_sheet;
bool& first_mouse_move = ged_proc.first_mouse_move;
WPARAM& saved_msg_info1 = ged_proc.saved_msg_info1;
// Press position that drag_state replays when state 10 is resolved by a move or a release.
LPARAM& saved_msg_info2 = ged_proc.saved_msg_info2;
// every_state stores the position of a pointer move here, but only for the window of the current
// instance.
LPARAM& saved_pointer_msg_info2 = ged_proc.saved_pointer_msg_info2;

constexpr const char* kVersion = "Graphic Editor 1.0";
constexpr const char* kFullVersion = "Graphic Editor 1.0 (release candidate 1)";

// Makes an instance current for the life of the object and puts the
// previous one back, also when a failure leaves the handler.
class current_scope {
 public:
  // The call that switches the instance also hands back the index it replaces, so one step both
  // saves and sets. Code that reads ged_dsp_id_current or ged_main_hwnd needs this when the
  // message is for a window other than the current one.
  explicit current_scope(std::uint16_t index) : previous_(ged_c_sys_set_ctrl_block(index)) {}
  ~current_scope() {
    // The handler may have removed instances. The old index is put back only while instances
    // remain and it is 0 or still below their count; otherwise the current block is left as it is.
    if (ged_inst_count() > 0 && (previous_ == 0 || previous_ < ged_inst_count())) ged_c_sys_set_ctrl_block(previous_);
  }
  current_scope(const current_scope&) = delete;
  current_scope& operator=(const current_scope&) = delete;

 private:
  std::uint16_t previous_;
};

// Counts the nesting of the window procedure for one window.
class depth_scope {
 public:
  // ged_c_proc_main reads the count to tell an outermost message (1) from one sent while the same
  // window is still handling another (2 or more).
  depth_scope(HWND window, std::uint16_t index) : window_(window), index_(index) { ++ged_inst_rec(index).depth; }
  ~depth_scope() {
    // A window destroyed by the message no longer names its record.
    if (ged_c_sys_window_index(window_) != index_) return;
    // After a failure recover has already set the depth to 1, so this step brings it to 0; the
    // test keeps it from going negative.
    ged_inst& r = ged_inst_rec(index_);
    if (r.depth > 0) --r.depth;
  }
  int depth() const { return ged_inst_rec(index_).depth; }
  depth_scope(const depth_scope&) = delete;
  depth_scope& operator=(const depth_scope&) = delete;

 private:
  HWND window_;
  std::uint16_t index_;
};

// The cast is unchecked, so this may be used only for messages whose lparam points to a
// ged_file_request. The request is read in place and must stay valid until the handler returns.
const ged_file_request& request_of(LPARAM lparam) { return *reinterpret_cast<const ged_file_request*>(lparam); }

// Without a frame window the message is skipped and the answer is 0, so callers need no test of
// their own.
LRESULT send_frame(UINT message, WPARAM wparam, LPARAM lparam) {
  return ged_frame_hwnd != nullptr ? SendMessage(ged_frame_hwnd, message, wparam, lparam) : 0;
}

// Both parts belong together: the state machine returns to 0 and the display's button status is
// cleared. Code that replays a press calls this first, because a press is handled only in state 0.
void idle() {
  state = 0;
  if (ged_dsp_id_current != 0) ged_d_map_set_button_status(ged_dsp_id_current, 0);
}

// After a failure: the user sees the message, and a drag in progress lets
// the mouse go and stops its auto-scroll timer.
void recover(HWND window, std::uint16_t index, const ged_failure& failure) {
  // Nothing of the failed command stays: its copies go, what it hid comes
  // back, and the previous undo list is left as it was.
  ged_o_obj_take_back();
  // A failure that was already reported gets no second message.
  if (failure.reported()) ged_c_view_cursor_prev();
  else ged_c_sys_error(failure.status());
  // Either sign is enough: a drag may have failed after the mouse was captured but before its
  // state was set, or the other way round.
  if (state != 0 || GetCapture() == window) ReleaseCapture();
  ged_d_scrl_stop_timer(window);
  idle();
  ignore_msg = false;
  // The window may be gone by now, so its record is touched only if the window still names it.
  if (ged_c_sys_window_index(window) == index) ged_inst_rec(index).depth = 1;
}

// Handles WM_CREATE, when the window has no record yet and ged_c_proc_main has no catch point for
// it. Failures are therefore caught here and turned into -1, which makes the window system give up
// the creation.
LRESULT on_create(HWND window, LPARAM lparam) {
  ged_catch_point point;
  try {
    // This must come first: the index lookup and the error id, options and line menu steps below
    // all work on the record it makes.
    ged_c_sys_create_inst(window, reinterpret_cast<const CREATESTRUCT*>(lparam));
    const std::uint16_t index = ged_c_sys_window_index(window);
    ged_u_err_set_catch_buf(ged_inst_rec(index).err_id, point);
    ged_c_opt_init_inst(&ged_inst_rec(index));
    ged_c_opt_create_line_menu(window, ged_inst_rec(index).line_style_bmp);
  } catch (const ged_failure& failure) {
    // The window cannot be made: nothing of it stays.
    if (!failure.reported()) ged_u_err_display_last_msg(0);
    // The failure can come before or after the record was made; index 0 means there is no record
    // to delete.
    if (ged_c_sys_window_index(window) != 0) ged_c_sys_delete_inst(window);
    return -1;
  }
  const std::uint16_t index = ged_c_sys_window_index(window);
  // The frame is told last, so a creation that failed is not announced to it.
  send_frame(GED_QLSM_MDI_CHILD_CREATE, reinterpret_cast<WPARAM>(ged_instance[ged_inst_rec(index).editor]),
             reinterpret_cast<LPARAM>(window));
  return 0;
}

// The order matters: the frame message and the line menu both read the record, so
// ged_c_sys_delete_inst, which ends it, has to be the last step.
void on_destroy(HWND window, std::uint16_t index) {
  send_frame(GED_QLSM_MDI_CHILD_DESTROY, reinterpret_cast<WPARAM>(ged_instance[ged_inst_rec(index).editor]),
             reinterpret_cast<LPARAM>(window));
  ged_c_opt_delete_line_menu(ged_inst_rec(index).line_style_bmp);
  if (ged_c_proc_get_state() != 0 && GetCapture() == window) ReleaseCapture();
  ged_d_scrl_stop_timer(window);
  ged_c_sys_delete_inst(window);
}

// Table A: handled in every state.  *handled says whether the message ends here.
LRESULT every_state(HWND window, std::uint16_t index, UINT message, WPARAM wparam, LPARAM lparam, bool* handled) {
  *handled = true;
  switch (message) {
    // Paints the display of the addressed window, not the current one, since a window in the
    // background gets paint messages too.
    case WM_PAINT: ged_d_draw_process_paint_msg(ged_inst_rec(index).dsp_id, wparam); return 0;
    case WM_ERASEBKGND: return IsIconic(window) ? 1 : DefMDIChildProc(window, message, wparam, lparam);
    // Keys are processed here and then passed on with *handled false, so the idle or drag handler,
    // and through it the default procedure, still sees them.
    case WM_KEYDOWN: *handled = false; ged_c_proc_keydown(index, wparam, lparam); return 0;
    case WM_KEYUP: *handled = false; ged_c_proc_keyup(index, wparam, lparam); return 0;
    // The timer works on the current window and turns the tick into a pointer move, which keeps a
    // drag going while the mouse rests.
    case WM_TIMER: ged_c_proc_timer(0); return 0;
    case WM_MOUSEMOVE:
      *handled = false;
      // Pointer, cursor and saved position belong to the current instance; moves over another
      // window leave them alone. *handled stays false, so a drag in progress gets the same move
      // afterwards in drag_state.
      if (index == ged_ctrl_id) {
        ged_d_map_set_pointer(ged_dsp_id_current, lparam, GED_POINTER_PLAIN);
        saved_pointer_msg_info2 = lparam;
        ged_c_proc_set_cursor(window, 0);
        first_mouse_move = true;
      }
      return 0;
    case GED_QLSM_QUERY_DESIGN_CHANGE: return 1;
    case GED_QLSM_FILE_MODIFIED: {
      current_scope current(index);
      return ged_c_proc_modified_flag(ged_hid(request_of(lparam).hierarchy_id), request_of(lparam).path);
    }
    case GED_QLSM_CLOSE_QUERY:
      // The condition is a constant false: this message arriving at an editor window counts as an
      // internal error.
      ged_u_err_must(ged_inst_rec(index).err_id, false, GED_ST_INTERNAL_COMMAND,
                     "ged_c_proc_main: the close query is not meant for an editor");
      return 0;
    case GED_QLSM_GET_VERSION: {
      // The setting is compared without regard to case, so "ON" and "on" both select the full
      // text; a missing setting gives the short one.
      const char* full = ge_get_cfg("FULL_VERSION");
      return reinterpret_cast<LRESULT>(ged_c_proc_version_text(full != nullptr && strcasecmp(full, "on") == 0));
    }
    case GED_QLSM_END_COMMAND: {
      current_scope current(index);
      // ged_c_proc_end_command needs the old state to know which drag to end, so idle may only
      // follow it.
      ged_c_proc_end_command(0);
      idle();
      return 0;
    }
    case GED_QLSM_TOOL_DBLCLK: ged_c_draw_set_sticky_status(static_cast<UINT>(wparam), 1); return 0;
    default: break;
  }
  *handled = false;
  return 0;
}

// Table B: the idle state.
LRESULT idle_state(HWND window, std::uint16_t index, UINT message, WPARAM wparam, LPARAM lparam) {
  // Read once, so the branches below see the tool as it was when the message came, even if a
  // handler changes it.
  const int tool = ged_c_draw_get_tool_type();
  switch (message) {
    case WM_DESTROY: on_destroy(window, index); return 0;
    case WM_SIZE: {
      current_scope current(index);
      // The display is the current one, which is why the scope above has to be in place first.
      ged_d_map_set_log_win_size(ged_dsp_id_current, lparam);
      return DefMDIChildProc(window, message, wparam, lparam);
    }
    case WM_SETFOCUS:
      if (!IsIconic(window)) ged_d_text_create_cursor(ged_inst_rec(index).dsp_id);
      return 0;
    case WM_KILLFOCUS: ged_d_text_destroy_cursor(ged_inst_rec(index).dsp_id); return 0;
    // The window is not destroyed here: the frame is asked to close it, and the actual close comes
    // back as GED_QLSM_CLOSE.
    case WM_CLOSE: send_frame(GED_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window)); return 0;
    case WM_MOUSEACTIVATE:
      if (GetFocus() != window) SetFocus(window);
      return DefMDIChildProc(window, message, wparam, lparam);
    case WM_CHAR:
      if (!ignore_msg) ged_c_proc_char(wparam, lparam);
      return 0;
    case WM_COMMAND: {
      ignore_msg = true;
      struct reset {
        // The destructor clears the flag even if the command ends with a failure; otherwise the
        // editor would go on ignoring characters and presses.
        ~reset() { ignore_msg = false; }
      } back;
      ged_c_proc_menu_command(wparam);
      return 0;
    }
    case WM_HSCROLL: ged_c_view_hscroll(wparam); return 0;
    case WM_VSCROLL: ged_c_view_vscroll(wparam); return 0;
    case WM_INITMENU:
      ged_c_file_init_menu();
      ged_c_edit_init_menu();
      ged_c_view_init_menu();
      ged_c_sym_init_menu();
      ged_c_find_init_menu();
      ged_c_dly_init_menu();
      ged_c_opt_init_menu(window);
      return 0;
    case WM_LBUTTONDOWN:
      if (ignore_msg) return 0;
      if (tool == GED_TOOL_SELECT) ged_c_proc_button1_down_basic(window, wparam, lparam);
      else if (tool == GED_TOOL_TEXT) ged_c_proc_button1_down_text(window, wparam, lparam);
      else ged_c_proc_button1_down_draw(window, wparam, lparam);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (ignore_msg) return 0;
      if (tool == GED_TOOL_SELECT) ged_c_proc_button1_dbl_clk_base(window, wparam, lparam);
      else if (tool == GED_TOOL_TEXT) {
        // A double click in the text tool counts only if the window already has the focus.
        if (GetFocus() == window) ged_c_proc_button1_dbl_clk_text(window, wparam, lparam);
      } else if (tool == GED_TOOL_VHLINE || tool == GED_TOOL_DLINE) {
        ged_c_proc_button1_dbl_clk_draw(window, wparam, lparam);
      } else {
        // The remaining tools have no double click of their own. The tool becomes the selection
        // tool and the same message is sent again; the second pass takes the GED_TOOL_SELECT
        // branch, so it does not repeat.
        ged_c_draw_set_tool_type(GED_TOOL_SELECT);
        SendMessage(window, message, wparam, lparam);
      }
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (GetFocus() == window && !ignore_msg) ged_c_proc_button2_down(window, lparam);
      return 0;
    case WM_MDIACTIVATE: {
      // Both windows of a switch get this message, with the one being activated in lparam. The
      // comparison gives 1 for the window that gains activation and 0 for the one that loses it.
      const int activating = reinterpret_cast<HWND>(lparam) == window ? 1 : 0;
      send_frame(GED_QLSM_MDI_CHILD_ACTIVATE, static_cast<WPARAM>(activating), reinterpret_cast<LPARAM>(window));
      ged_c_sys_activate_inst(window, activating);
      return 0;
    }
    case GED_QLSM_CHANGE_HRW_ID: {
      current_scope current(index);
      const auto* change = reinterpret_cast<const ged_hrw_change*>(lparam);
      return ged_hid_number(ged_c_proc_change_hrw_id(ged_hid(change->old_id), ged_hid(change->new_id)));
    }
    case GED_QLSM_CLOSE: return ged_c_file_close(window, wparam);
    case GED_QLSM_HELP: ged_c_obj_process_help(wparam, lparam); return 0;
    case GED_QLSM_LOAD_FILE: {
      current_scope current(index);
      return ged_hid_number(ged_c_file_load(request_of(lparam).path, ged_hid(request_of(lparam).hierarchy_id)));
    }
    case GED_QLSM_LOCATE: {
      current_scope current(index);
      ged_c_find_node(reinterpret_cast<const hrw_location*>(lparam));
      return 0;
    }
    case GED_QLSM_SAVE_FILE: {
      current_scope current(index);
      return ged_hid_number(ged_c_file_save(request_of(lparam).path, ged_hid(request_of(lparam).hierarchy_id)));
    }
    case GED_QLSM_UNLOAD_FILE: {
      current_scope current(index);
      return ged_hid_number(ged_c_file_unload(request_of(lparam).path, ged_hid(request_of(lparam).hierarchy_id)));
    }
    case GED_QLSM_COLOR_CHANGE: {
      current_scope current(index);
      // The old pens go before new ones are made, and the refresh comes last so that it draws with
      // the new colors.
      ged_d_obj_delete_pens(ged_dsp_id_current);
      ged_d_obj_create_pens(ged_dsp_id_current);
      ged_c_view_refresh();
      return 0;
    }
    case GED_QLSM_ISP_EDIT: {
      current_scope current(index);
      return ged_c_proc_isp_edit(lparam);
    }
    case GED_QLSM_QUERY_FILE_SAVE: {
      current_scope current(index);
      return ged_c_file_ok_to_save(request_of(lparam).path, ged_hid(request_of(lparam).hierarchy_id));
    }
    // Sent as a menu command so that printing takes the same path as the menu item, including the
    // ignore_msg guard.
    case GED_QLSM_PRINT: SendMessage(window, WM_COMMAND, GED_CMD_PRINT, 0); return 0;
    default: break;
  }
  return DefMDIChildProc(window, message, wparam, lparam);
}

// The replays of the figure tools: a press at a position, then a move or a release.
void replay(HWND window, LPARAM press, UINT then, WPARAM then_w, LPARAM then_l) {
  // Both messages enter ged_c_proc_main again at a depth above 1, so they are dispatched without a
  // new catch point. The state must be 0 here: in any other state drag_state hands the press to
  // the default procedure and nothing starts.
  SendMessage(window, WM_LBUTTONDOWN, 0, press);
  SendMessage(window, then, then_w, then_l);
}

// A figure drag (states 7, 8, 9): continue and end.
LRESULT figure_state(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The continue functions return 0 while the figure goes on. Any other value is the position of a
  // press: the figure ends, the orthogonal line tool takes over, and the press and this move are
  // replayed so that the line starts there without the user pressing again.
  if (message == WM_MOUSEMOVE) {
    const LPARAM press = state == 7   ? ged_c_draw_dline_cont(lparam)
                         : state == 8 ? ged_c_draw_arc_cont(wparam, lparam)
                                      : ged_c_draw_crc_cont(lparam);
    if (press == 0) return 0;
    if (state == 7) ged_c_draw_dline_end();
    else if (state == 8) ged_c_draw_arc_end();
    else ged_c_draw_crc_end();
    idle();
    ged_c_draw_set_tool_type(GED_TOOL_VHLINE);
    replay(window, press, WM_MOUSEMOVE, 0, lparam);
    return 0;
  }
  ged_d_map_set_pointer(ged_dsp_id_current, lparam, GED_POINTER_DRAG);
  // The state picks the end function, so it is read before idle clears it.
  const int kept = state == 7 ? ged_c_draw_dline_end() : state == 8 ? ged_c_draw_arc_end() : ged_c_draw_crc_end();
  idle();
  // Nothing was kept, as the end function reports with 0. The gesture then counts as a click: the
  // selection tool is set, and a press and a release are replayed at the release point.
  if (kept == 0) {
    ged_c_draw_set_tool_type(GED_TOOL_SELECT);
    replay(window, lparam, WM_LBUTTONUP, 0, lparam);
  }
  return 0;
}

// States 1 to 10: the drag in progress.
LRESULT drag_state(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only moves and releases steer a drag; a typed character or another press goes to the default
  // procedure.
  if (message != WM_MOUSEMOVE && message != WM_LBUTTONUP) return DefMDIChildProc(window, message, wparam, lparam);
  if (state >= 7 && state <= 9) return figure_state(window, message, wparam, lparam);
  // State 10 is an undecided press. A move makes it a line drag, a release makes it a selection
  // click. The state is cleared first, so that the replayed press starts from idle, and the
  // message that decided is sent after it.
  if (state == 10) {
    ReleaseCapture();
    state = 0;
    ged_c_draw_set_tool_type(message == WM_MOUSEMOVE ? GED_TOOL_VHLINE : GED_TOOL_SELECT);
    replay(window, saved_msg_info2, message, wparam, lparam);
    (void)saved_msg_info1;
    return 0;
  }
  if (message == WM_MOUSEMOVE) {
    switch (state) {
      case 1: ged_c_area_define_cont(lparam); break;
      case 2: ged_c_file_sheet_resize_cont(lparam); break;
      case 3: ged_c_obj_move_cont(lparam); break;
      case 4: ged_c_area_move_cont(lparam); break;
      case 5: ged_c_text_select_cont(lparam); break;
      case 6: ged_c_draw_vhline_cont(lparam); break;
      default: break;
    }
    return 0;
  }
  ged_d_map_set_pointer(ged_dsp_id_current, lparam, GED_POINTER_DRAG);
  // Only the orthogonal line reports whether it was kept. For the other drags the 1 stands and the
  // current tool stays.
  int kept = 1;
  switch (state) {
    case 1: ged_c_area_define_end(outside_sheet); break;
    case 2: ged_c_file_sheet_resize_end(1); break;
    case 3: ged_c_obj_move_end(1); break;
    case 4: ged_c_area_move_end(1); break;
    case 5: ged_c_text_select_end(1); break;
    case 6: kept = ged_c_draw_vhline_end(); break;
    default: break;
  }
  idle();
  if (kept == 0) ged_c_draw_set_tool_type(GED_TOOL_SELECT);
  return 0;
}

// Route of a message: every_state sees it first, then idle_state or drag_state takes what it did
// not finish. The state is tested after every_state because a handler there may have changed it.
LRESULT dispatch(HWND window, std::uint16_t index, UINT message, WPARAM wparam, LPARAM lparam) {
  // drag_state would pass these requests to the default procedure and they would be lost. Ending
  // the drag first brings the state to 0, so idle_state carries them out.
  if (state != 0 && (message == GED_QLSM_CLOSE || message == GED_QLSM_SAVE_FILE || message == GED_QLSM_UNLOAD_FILE)) {
    ged_c_proc_end_command(0);
    idle();
  }
  bool handled = false;
  const LRESULT result = every_state(window, index, message, wparam, lparam, &handled);
  if (handled) return result;
  if (state == 0) return idle_state(window, index, message, wparam, lparam);
  return drag_state(window, message, wparam, lparam);
}

}  // namespace

ged_proc_vars ged_proc;

int ged_c_proc_get_state() { return state; }
void ged_c_proc_set_state(int value) { state = value; }
const char* ged_c_proc_version_text(bool full) { return full ? kFullVersion : kVersion; }

// Index 0 means the window has no record: only WM_CREATE is then handled, anything else gets the
// default treatment. From there on a failure below is caught at the outermost call, which answers
// 0.
LRESULT ged_c_proc_main(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const std::uint16_t index = ged_c_sys_window_index(window);
  if (index == 0) {
    if (message == WM_CREATE) return on_create(window, lparam);
    return DefMDIChildProc(window, message, wparam, lparam);
  }
  // While its instance is being made (its display comes last) the window
  // gets the default handling only.
  if (ged_inst_rec(index).dsp_id == 0) return DefMDIChildProc(window, message, wparam, lparam);
  depth_scope depth(window, index);
  // A nested message leaves its failures to the outer call. A save request is the exception: it
  // gets its own frame, so a failed save answers 0 to its sender instead of ending the message
  // around it.
  if (depth.depth() != 1 && message != GED_QLSM_SAVE_FILE) return dispatch(window, index, message, wparam, lparam);
  // The outermost message of the window (or a save request) keeps its own
  // catch point; the catch point it replaces comes back when it returns.
  ged_frame frame;
  // Kept so that a nested save can put the outer call's frame back when it is done.
  void* enclosing = ged_inst_rec(index).frame;
  ged_inst_rec(index).frame = &frame;
  ged_c_sys_frame_follow(index, ged_inst_rec(index).err_id);
  LRESULT result = 0;
  try {
    result = dispatch(window, index, message, wparam, lparam);
  } catch (const ged_failure& failure) {
    recover(window, index, failure);
    result = 0;
  }
  // Run backwards, so that if one id was registered twice, the entry recorded first is written
  // last and stays.
  for (auto it = frame.registered.rbegin(); it != frame.registered.rend(); ++it)
    ged_u_err_set_catch_serial(it->first, it->second);
  // The message may have destroyed the window, and its record must not be written then.
  if (ged_c_sys_window_index(window) == index) ged_inst_rec(index).frame = enclosing;
  return result;
}

ged_key_status* ged_c_proc_get_key_status(ged_key_status* status) {
  // GetKeyState returns a negative value while the key is down; its lowest bit, the toggle state,
  // does not matter here.
  status->shift = GetKeyState(VK_SHIFT) < 0 ? 1 : 0;
  status->ctrl = GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
  status->menu = GetKeyState(VK_MENU) < 0 ? 1 : 0;
  return status;
}

// Chooses the cursor from the tool, the Ctrl key and, for the text tool, the object under the
// pointer. During an object or area move (states 3 and 4) it changes nothing.
HWND ged_c_proc_set_cursor(HWND window, int set_now) {
  if (state == 3 || state == 4) return window;
  // The cursors are loaded once, on the first call that gets this far, and kept. The ged_ cursors
  // must be registered by then, since a failed load is not tried again.
  static HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  static HCURSOR ibeam = LoadCursor(nullptr, IDC_IBEAM);
  static HCURSOR cross = LoadCursor(ged_main_instance, "ged_cross_cursor");
  static HCURSOR copy = LoadCursor(ged_main_instance, "ged_copy_cursor");
  static HCURSOR textt = LoadCursor(ged_main_instance, "ged_textt_cursor");
  const int tool = ged_c_draw_get_tool_type();
  ged_key_status keys{};
  ged_c_proc_get_key_status(&keys);
  HCURSOR cursor = nullptr;
  switch (tool) {
    case GED_TOOL_SELECT: cursor = keys.ctrl != 0 ? copy : arrow; break;
    case GED_TOOL_TEXT: {
      gio_record_type type = 0;
      cursor = ged_c_obj_find_under_pointer(GED_TOOL_TEXT, &type) != 0 ? ibeam : textt;
      break;
    }
    case GED_TOOL_VHLINE:
    case GED_TOOL_DLINE:
    case GED_TOOL_ARC:
    case GED_TOOL_CIRCLE: cursor = cross; break;
    default: ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_COMMAND, "ged_c_proc_set_cursor: no such tool");
  }
  // A cursor that could not be loaded falls back to the arrow.
  if (cursor == nullptr) cursor = arrow;
  SetClassLong(window, GCL_HCURSOR, static_cast<LONG>(reinterpret_cast<std::intptr_t>(cursor)));
  // The class cursor shows at the next pointer movement; set_now shows the new one at once.
  if (set_now != 0) SetCursor(cursor);
  return window;
}

// Ends the drag of the present state without a release. States 2 to 5 get 0 where a release passes
// 1, so the end functions can tell the two apart. The state itself is not reset here: callers run
// idle afterwards. The argument is returned unchanged.
int ged_c_proc_end_command(int value) {
  switch (state) {
    case 1: ged_c_area_define_end(outside_sheet); break;
    case 2: ged_c_file_sheet_resize_end(0); break;
    case 3: ged_c_obj_move_end(0); break;
    case 4: ged_c_area_move_end(0); break;
    case 5: ged_c_text_select_end(0); break;
    case 6: ged_c_draw_vhline_end(); break;
    case 7: ged_c_draw_dline_end(); break;
    case 8: ged_c_draw_arc_end(); break;
    case 9: ged_c_draw_crc_end(); break;
    case 10: ReleaseCapture(); break;
    default: break;
  }
  if (state != 0) {
    ged_c_obj_clear_selections(0, 0, 1);
    ged_c_obj_set_ins_sel_point(0, 1);
  } else if (ged_c_obj_get_ins_sel_point(nullptr) == 3) {
    // A text being typed ends as a menu command ends it, so that the Save
    // that ends the command writes it and leaves no entry open that marks
    // the saved drawing changed again.
    ged_c_obj_set_ins_sel_point(0, 1);
  }
  return value;
}

int ged_c_proc_timer(int value) {
  // A tick can arrive when there is no current window or display; nothing is done then.
  if (ged_main_hwnd == nullptr || ged_dsp_id_current == 0) return value;
  POINT p{0, 0};
  GetCursorPos(&p);
  ScreenToClient(ged_main_hwnd, &p);
  // Packs the point as a mouse message does, x in the low word and y in the high word. Cutting
  // each to 16 bits first keeps the sign of a negative x out of y: x = -5, y = 20 gives 0xFFFB and
  // 0x0014, together 0x0014FFFB.
  const LPARAM packed = static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.x)) |
                                            static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.y)) << 16);
  ged_d_map_set_pointer(ged_dsp_id_current, packed, state != 0 ? static_cast<int>(WM_TIMER) : GED_POINTER_PLAIN);
  SendMessage(ged_main_hwnd, WM_MOUSEMOVE, 0, packed);
  return value;
}

// Answers only for the window's own file; a null path or a foreign hierarchy id fails the check
// below.
LRESULT ged_c_proc_modified_flag(hdb_hid hrw_id, const char* path) {
  const char* own = gio_db_get_drawing_fname(ged_db_id);
  bool same = path != nullptr && std::strcmp(path, own) == 0;
  // The Symbol Editor also accepts the name that its drawing name gets with the extension from
  // ge_get_file_ext.
  if (!same && ged_editor == GED_SYMBOL && path != nullptr) {
    char sym[GED_IO_NAME_SIZE];
    ge_strncpy(sym, own, sizeof sym);
    ge_add_ext(sym, ge_get_file_ext(54));
    same = std::strcmp(path, sym) == 0;
  }
  ged_u_err_must(ged_err_id_current, hrw_id == ged_c_sys_get_hrw_id(ged_main_hwnd) && same, GED_ST_INTERNAL_COMMAND,
                 "ged_c_proc_modified_flag: another window's file");
  const LRESULT modified = gio_db_get_modified_flag(ged_db_id) ? 1 : 0;
  // The flag travels in the high word: a modified drawing answers 0x10000, an unmodified one 0.
  return modified << 16;
}

hdb_hid ged_c_proc_change_hrw_id(hdb_hid old_id, hdb_hid new_id) {
  // The check comes before either change, so a wrong old id leaves both places as they were.
  ged_u_err_must(ged_err_id_current, old_id == ged_c_sys_get_hrw_id(ged_main_hwnd), GED_ST_INTERNAL_COMMAND,
                 "ged_c_proc_change_hrw_id: another hierarchy id");
  ged_o_isp_change_hrw_id(old_id, new_id);
  ged_c_sys_set_hrw_id(ged_main_hwnd, new_id);
  return new_id;
}

LPARAM ged_c_proc_isp_edit(LPARAM value) {
  ged_c_sym_reset_isp();
  return value;
}
