// The window procedure of the text editor: creation and destruction, paint,
// size, focus and activation, typing, the caret keys with Shift selection,
// text and column selection by the mouse, the Edit commands, and the
// shell's requests.

#include <cstring>

#include "genlib/ge_ui.h"
#include "tedw/dsp/tedd_color.h"
#include "tedw/win/tedc_asg.h"
#include "tedw/win/tedc_more.h"

namespace {

constexpr UINT kUndo = 0x4101, kCut = 0x4102, kCopy = 0x4103, kPaste = 0x4104, kDelete = 0x4105;

std::int32_t line_length(ted_doc_id db, std::int32_t line) {
  const char* t = ted_b_get_line(db, static_cast<std::uint32_t>(line));
  return t != nullptr ? static_cast<std::int32_t>(std::strlen(t)) : 0;
}

int tab_of(const ted_window_record& r) { return ted_d_map_get_tab_space(r.dsp_id); }

void modified(const ted_window_record& r, int command) {
  ted_b_set_modified_flag(r.db_id, 1);
  ted_b_set_command_type(r.db_id, command);
}

void no_selection(const ted_window_record& r) {
  ted_b_set_insert_mode(r.db_id, 0);
  ted_b_reset_free_point(r.db_id);
}

// Ends an open typing run.
void end_typing(ted_window_record& r) {
  if (r.state == 1) {
    ted_o_text_enter_end(r.db_id);
    ted_b_clear_orig_col(r.db_id);
  }
  if (r.state == 1 || r.state == 2) r.state = 0;
}

POINT pixels_of(LPARAM lparam) {
  return POINT{static_cast<std::int16_t>(LOWORD(lparam)), static_cast<std::int16_t>(HIWORD(lparam))};
}

// 1 when the pointer lies above the one last recorded, or on its row and
// to its left: the selection then snaps leftwards.
int direction_of(const ted_window_record& r, POINT p) {
  POINT last{};
  ted_d_map_get_view_pointer(r.dsp_id, &last);
  return p.y < last.y || (p.y == last.y && p.x < last.x) ? 1 : 0;
}

ted_dsp_id display_of(HWND editor) {
  const ted_window_record* r = ted_c_rec(editor);
  return r != nullptr ? r->dsp_id : 0;
}
int overwrite_of(HWND editor) {
  const ted_window_record* r = ted_c_rec(editor);
  return r != nullptr ? r->overwrite : 0;
}
void toggle_insert(HWND editor) {
  ted_window_record* r = ted_c_rec(editor);
  if (r == nullptr || (r->state != 0 && r->state != 1)) return;
  r->overwrite = r->overwrite != 0 ? 0 : 1;
  ted_w_wgt_insert_paint(r->gadgets);
}

LRESULT on_create(HWND window) {
  auto* r = new ted_window_record{};
  SetWindowLongPtr(window, TED_WINDOW_RECORD_OFFSET, reinterpret_cast<std::intptr_t>(r));
  if (ted_c_sys_create_inst(window) == 0) {
    SetWindowLongPtr(window, TED_WINDOW_RECORD_OFFSET, 0);
    delete r;
    return -1;
  }
  ted_wgt_hooks hooks;
  hooks.display_of = display_of;
  hooks.overwrite = overwrite_of;
  hooks.toggle_insert = toggle_insert;
  ted_w_wgt_set_hooks(hooks);
  ted_w_wgt_create(window, &r->gadgets);
  ++number_of_windows;
  ted_c_send_frame(TED_QLSM_MDI_CHILD_CREATE, reinterpret_cast<WPARAM>(ted_current_instance),
                   reinterpret_cast<LPARAM>(window));
  return 0;
}

void on_destroy(HWND window, ted_window_record* r) {
  ted_c_send_frame(TED_QLSM_MDI_CHILD_DESTROY, reinterpret_cast<WPARAM>(ted_current_instance),
                   reinterpret_cast<LPARAM>(window));
  end_typing(*r);
  if (GetCapture() == window) ReleaseCapture();
  if (r->dsp_id != 0) ted_d_map_stop_scroll(r->dsp_id);
  ted_c_sys_delete_inst(window);
  SetWindowLongPtr(window, TED_WINDOW_RECORD_OFFSET, 0);
  delete r;
  if (ted_main_window == window) ted_main_window = nullptr;
  --number_of_windows;
}

void on_char(HWND window, ted_window_record& r, WPARAM wparam) {
  if (r.dialog_active != 0) return;
  const int c = static_cast<int>(wparam & 0xFF);
  if (c != '\b' && c != '\t' && c != '\r' && c < 32) return;
  const bool selected = ted_b_get_insert_mode(r.db_id) != 0;
  if (r.state != 1) {
    r.state = 1;
    if (ted_o_text_enter_start(r.db_id, tab_of(r)) != 0) {
      ted_b_set_modified_flag(r.db_id, 1);
      no_selection(r);
    }
    ted_b_set_command_type(r.db_id, 20);
  }
  int paint = TED_PAINT_CHAR;
  if (c == '\b') {
    // Backspace over a selection removes just the selection.
    if (!selected) {
      const std::int32_t lines = ted_b_get_max_lines(r.db_id);
      ted_o_text_char_delete(r.db_id, 1);
      if (ted_b_get_max_lines(r.db_id) != lines) paint = TED_PAINT_UNDO;
    } else {
      paint = TED_PAINT_UNDO;
    }
  } else {
    ted_b_clear_orig_col(r.db_id);
    ted_o_text_enter_cont(r.db_id, c, r.auto_indent, r.overwrite);
    if (c == '\r' || selected) paint = TED_PAINT_UNDO;
  }
  ted_b_set_modified_flag(r.db_id, 1);
  ted_c_view_after_edit(window, paint);
}

// A caret key: its motion code without Shift.
int motion_of(WPARAM key, bool ctrl) {
  switch (key) {
    case VK_RIGHT: return ctrl ? TED_ANCHOR_WORD_RIGHT : TED_ANCHOR_CHAR_RIGHT;
    case VK_LEFT: return ctrl ? TED_ANCHOR_WORD_LEFT : TED_ANCHOR_CHAR_LEFT;
    case VK_UP: return ctrl ? 0 : TED_ANCHOR_LINE_UP;
    case VK_DOWN: return ctrl ? 0 : TED_ANCHOR_LINE_DOWN;
    case VK_HOME: return ctrl ? TED_ANCHOR_FILE_BEGIN : TED_ANCHOR_LINE_BEGIN;
    case VK_END: return ctrl ? TED_ANCHOR_FILE_END : TED_ANCHOR_LINE_END;
    case VK_PRIOR: return TED_ANCHOR_PAGE_UP;
    case VK_NEXT: return TED_ANCHOR_PAGE_DOWN;
    default: return 0;
  }
}

void on_keydown(HWND window, ted_window_record& r, WPARAM key) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (key == VK_DELETE) {
    const bool selected = ted_b_get_insert_mode(r.db_id) != 0;
    end_typing(r);
    r.state = 1;
    if (ted_o_text_enter_start(r.db_id, tab_of(r)) != 0) no_selection(r);
    ted_b_set_command_type(r.db_id, 20);
    if (!selected) ted_o_text_char_delete(r.db_id, 0);
    ted_b_set_modified_flag(r.db_id, 1);
    ted_c_view_after_edit(window, TED_PAINT_UNDO);
    return;
  }
  if (key == VK_INSERT) {
    toggle_insert(window);
    return;
  }
  if (key == VK_ESCAPE && r.state == 5) return;
  const int code = motion_of(key, ctrl);
  if (code == 0) return;
  end_typing(r);
  ted_point size{};
  ted_d_map_get_log_win_size(r.dsp_id, &size);
  std::int32_t arg[2] = {tab_of(r), size.line > 1 ? size.line - 1 : 1};
  if (!shift) {
    ted_c_text_remove_selection(window);
    ted_o_update_point(r.db_id, code, arg);
    ted_c_view_after_edit(window, TED_PAINT_ALL);
    return;
  }
  if (ted_b_get_insert_mode(r.db_id) == 2) {
    ted_c_text_remove_selection(window);
    ted_c_view_after_edit(window, TED_PAINT_ALL);
    return;
  }
  ted_b_set_select_mode(r.db_id, 1);
  if (ted_b_get_insert_mode(r.db_id) != 1) ted_o_selection_start(r.db_id);
  const int free_code = code >= TED_ANCHOR_FILE_BEGIN ? code + 13 : code + 15;
  ted_o_update_point(r.db_id, free_code, arg);
  ted_b_set_insert_mode(r.db_id, 1);
  r.state = 2;
  ted_c_view_after_edit(window, TED_PAINT_ALL);
}

void on_lbutton_down(HWND window, ted_window_record& r, WPARAM wparam, LPARAM lparam, bool middle) {
  end_typing(r);
  SetFocus(window);
  // A press inside the selection drags it (Ctrl: a copy).
  if (!middle && ted_b_get_insert_mode(r.db_id) != 0) {
    ted_point cell{};
    ted_d_map_phy_to_log(r.dsp_id, pixels_of(lparam), &cell);
    if (ted_c_sel_cell_is_in_selection(window, cell) != 0) {
      r.drag_move = (wparam & MK_CONTROL) != 0 ? 0 : 1;
      r.state = 6;
      ted_c_sel_drag_drop_start(window, lparam);
      return;
    }
  }
  ted_c_text_remove_selection(window);
  const bool column = middle || (wparam & MK_CONTROL) != 0;
  r.state = column ? 5 : 3;
  SetCapture(window);
  ted_d_map_set_pointer(r.dsp_id, lparam, 0);
  ted_point cell{};
  ted_d_map_get_pointer(r.dsp_id, &cell);
  if (column) {
    std::int32_t line = cell.line, col = cell.col;
    ted_b_check_valid_value(r.db_id, 1, &line, &col);
    cell = {col, line};
  } else {
    ted_b_sel_snap_cell(r.db_id, &cell);
  }
  ted_b_set_select_mode(r.db_id, column ? 3 : 1);
  ted_b_set_anchor_point(r.db_id, &cell);
  ted_o_selection_start(r.db_id);
  ted_b_set_insert_mode(r.db_id, column ? 2 : 1);
  ted_c_view_after_edit(window, TED_PAINT_ALL);
}

void on_mouse_move(HWND window, ted_window_record& r, LPARAM lparam) {
  if (r.state == 6) return ted_c_sel_drag_drop_cont(window, lparam);
  if (r.state != 3 && r.state != 5) return;
  const POINT p = pixels_of(lparam);
  const int back = direction_of(r, p);
  ted_point cell{};
  ted_d_map_sel_phy_to_log(r.dsp_id, p, &cell, back, r.state == 5 ? 1 : 0);
  const int code = r.state == 5 ? (back != 0 ? TED_MOUSE_BLOCK_BACK : TED_MOUSE_BLOCK)
                                : (back != 0 ? TED_MOUSE_TEXT_BACK : TED_MOUSE_TEXT);
  ted_o_update_point(r.db_id, code, &cell);
  ted_d_map_set_pointer(r.dsp_id, lparam, 0);
  ted_c_view_after_edit(window, TED_PAINT_ALL);
}

void on_lbutton_up(HWND window, ted_window_record& r) {
  if (r.state != 3 && r.state != 5) return;
  if (GetCapture() == window) ReleaseCapture();
  ted_d_map_stop_scroll(r.dsp_id);
  ted_point a{}, f{};
  ted_b_get_anchor_point(r.db_id, &a);
  ted_b_get_free_point(r.db_id, &f);
  if (a == f || f.line == 0) no_selection(r);
  ted_b_set_select_mode(r.db_id, 1);
  r.state = 0;
  ted_c_view_after_edit(window, TED_PAINT_ALL);
}

void on_command(HWND window, ted_window_record& r, UINT id) {
  end_typing(r);
  const int tab = tab_of(r);
  switch (id) {
    case kUndo:
      ted_b_undo(r.db_id);
      modified(r, 1);
      no_selection(r);
      break;
    case kCut:
    case kDelete:
      if (ted_b_get_insert_mode(r.db_id) == 0) return;
      id == kCut ? ted_o_edit_cut(r.db_id, tab) : ted_o_edit_delete(r.db_id, tab);
      modified(r, id == kCut ? 21 : 28);
      no_selection(r);
      break;
    case kCopy: ted_o_edit_copy(r.db_id, tab); return;
    case kPaste:
      if (ted_o_edit_paste(r.db_id, tab) != 0) no_selection(r);
      modified(r, 23);
      break;
    default: ted_c_more_command(window, id); return;
  }
  ted_c_view_after_edit(window, TED_PAINT_UNDO);
}

const editor_file_request& request_of(LPARAM lparam) { return *reinterpret_cast<const editor_file_request*>(lparam); }

}  // namespace

void ted_c_text_remove_selection(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  const int mode = ted_b_get_insert_mode(r->db_id);
  if (mode != 1 && mode != 2) return;
  ted_point a{};
  ted_b_get_anchor_point(r->db_id, &a);
  ted_b_set_insert_mode(r->db_id, 0);
  // A caret after a line's break stands at the start of the next line.
  if (a.col > line_length(r->db_id, a.line) + 1) {
    if (a.line < ted_b_get_max_lines(r->db_id)) a = {1, a.line + 1};
    else a.col = line_length(r->db_id, a.line) + 1;
  }
  ted_b_set_anchor_point(r->db_id, &a);
  ted_b_reset_free_point(r->db_id);
  ted_d_draw_paint(r->dsp_id, TED_PAINT_SHARED);
}

void ted_c_view_after_edit(HWND window, int paint_type) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || r->dsp_id == 0) return;
  ted_point caret{};
  ted_b_get_anchor_point(r->db_id, &caret);
  if (ted_b_get_insert_mode(r->db_id) != 0) {
    ted_point f{};
    ted_b_get_free_point(r->db_id, &f);
    if (f.line != 0) caret = f;
  }
  ted_d_map_set_vscroll_bar(r->dsp_id);
  ted_d_map_set_hscroll_bar(r->dsp_id);
  if (ted_d_map_do_scroll(r->dsp_id, caret, 1) != 0) paint_type = TED_PAINT_ALL;
  ted_d_draw_paint(r->dsp_id, paint_type);
  if (paint_type != TED_PAINT_ALL) ted_d_draw_paint(r->dsp_id, TED_PAINT_SHARED);
  ted_w_wgt_pos_paint(r->gadgets);
  if (GetFocus() == window) ted_d_text_display_cursor(r->dsp_id);
}

LRESULT CALLBACK ted_c_proc_main(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return on_create(window);
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return DefMDIChildProc(window, message, wparam, lparam);
  switch (message) {
    case WM_DESTROY: on_destroy(window, r); return 0;
    case WM_PAINT: ted_d_draw_process_paint_msg(r->dsp_id); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: {
      ted_w_wgt_resize(window, r->gadgets);
      ted_d_map_set_log_win_size_and_color_table(r->dsp_id);
      ted_d_map_set_vscroll_bar(r->dsp_id);
      ted_d_map_set_hscroll_bar(r->dsp_id);
      ted_c_sys_check_time(window);
      return DefMDIChildProc(window, message, wparam, lparam);
    }
    case WM_SETFOCUS:
      ted_d_text_create_cursor(r->dsp_id);
      if (ted_d_draw_db_has_other_active_displays(r->dsp_id)) ted_d_draw_paint(r->dsp_id, TED_PAINT_ALL);
      ted_d_text_display_cursor(r->dsp_id);
      return 0;
    case WM_KILLFOCUS: ted_d_text_destroy_cursor(r->dsp_id); return 0;
    case WM_MDIACTIVATE: {
      const int active = reinterpret_cast<HWND>(lparam) == window ? 1 : 0;
      ted_c_send_frame(TED_QLSM_MDI_CHILD_ACTIVATE, static_cast<WPARAM>(active), reinterpret_cast<LPARAM>(window));
      ted_c_sys_activate_inst(window, active);
      return 0;
    }
    case WM_CLOSE: ted_c_send_frame(TED_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window)); return 0;
    case WM_CHAR: on_char(window, *r, wparam); return 0;
    case WM_KEYDOWN:
      if (ted_c_sel_drag_drop_key(window, wparam, 1) == 0) on_keydown(window, *r, wparam);
      return 0;
    case WM_KEYUP: ted_c_sel_drag_drop_key(window, wparam, 0); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: on_lbutton_down(window, *r, wparam, lparam, false); return 0;
    case WM_MBUTTONDOWN: on_lbutton_down(window, *r, wparam, lparam, true); return 0;
    case WM_MOUSEMOVE: on_mouse_move(window, *r, lparam); return 0;
    case WM_LBUTTONUP:
      if (r->state == 6) {
        ted_c_sel_drag_drop_end(window, lparam);
        r->state = 0;
        return 0;
      }
      on_lbutton_up(window, *r);
      return 0;
    case WM_MBUTTONUP: on_lbutton_up(window, *r); return 0;
    case WM_CAPTURECHANGED:
      // A capture lost mid-selection ends it; the window goes back to idle.
      if ((r->state == 3 || r->state == 5 || r->state == 6) && reinterpret_cast<HWND>(lparam) != window) {
        ted_d_map_stop_scroll(r->dsp_id);
        r->state = 0;
      }
      return 0;
    case WM_COMMAND: on_command(window, *r, LOWORD(wparam)); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: return 0;
    case WM_TIMER:
      if (wparam == TED_SYNTAX_TIMER)
        ted_d_draw_syntax_color_timer(r->dsp_id, 0);
      else if (r->state == 6)
        ted_c_sel_drag_drop_timer(window);
      return 0;
    case TED_WM_FILE_LATER: ted_c_sys_file_later(window); return 0;
    case TED_QLSM_LOAD_FILE: return ted_c_file_load(window, request_of(lparam).hierarchy_id, request_of(lparam).path);
    case TED_QLSM_UNLOAD_FILE:
      end_typing(*r);
      return ted_c_file_unload(window, request_of(lparam).hierarchy_id, request_of(lparam).path);
    case TED_QLSM_SAVE_FILE:
      end_typing(*r);
      return ted_c_file_save(window, request_of(lparam).hierarchy_id, request_of(lparam).path);
    case TED_QLSM_FILE_MODIFIED:
      return ted_c_file_modified(window, request_of(lparam).hierarchy_id, request_of(lparam).path);
    case TED_QLSM_QUERY_FILE_SAVE: return 1;
    case TED_QLSM_CLOSE:
      end_typing(*r);
      r->state = 0;
      return ted_c_file_close(window, wparam);
    case TED_QLSM_CHANGE_HRW_ID: {
      const auto* change = reinterpret_cast<const ted_hrw_change*>(lparam);
      return ted_c_file_change_hrw_id(window, change->old_id, change->new_id);
    }
    case TED_QLSM_QUERY_DESIGN_CHANGE: return 1;
    case TED_QLSM_LOCATE: {
      end_typing(*r);
      const auto* at = reinterpret_cast<const hrw_location*>(lparam);
      if (at != nullptr) ted_c_find_node(window, at->line, at->column, at->node_name);
      r->state = 0;
      return 0;
    }
    default: break;
  }
  return DefMDIChildProc(window, message, wparam, lparam);
}
