// The window procedure of the text editor: creation and destruction, paint,
// size, focus and activation, typing, the caret keys with Shift selection,
// text and column selection by the mouse, the Edit commands, and the
// shell's requests.

#include <cctype>
#include <cstring>
#include <strings.h>

#include "genlib/ge_cfg.h"
#include "genlib/ge_ui.h"
#include "hlpw/hlp.h"
#include "tedw/dsp/tedd_color.h"
#include "tedw/teds.h"
#include "tedw/win/tedc_asg.h"
#include "tedw/win/tedc_internal.h"
#include "tedw/win/tedc_more.h"

namespace {

// Turns window messages into edits, caret motions and selections on the document and display named
// in the window's record. The record's state steers them: 0 idle, 1 typing, 2 keyboard selection,
// 3 and 5 text and column selection by the mouse, 6 a drag of the selection. ted_c_proc_main
// handles destruction, painting, timers and mouse steps first and passes the remaining messages on
// only in states 0 to 2. The document's insert mode is separate: 0 no selection, 1 text, 2 column.
// Edits change the document first, then ted_c_view_after_edit scrolls and repaints.
constexpr UINT kUndo = 0x4101, kCut = 0x4102, kCopy = 0x4103, kPaste = 0x4104, kDelete = 0x4105;
constexpr UINT kQlsmHelp = 1032, kQlsmLocate = 1034, kQlsmColorChange = 1046, kQlsmCloseQuery = 1047,
               kQlsmVersion = 1056, kQlsmCaptureLost = 1061, kQlsmAssignNotice = 1064, kQlsmPrint = 1083,
               kQlsmDesignChange = 1027;
constexpr const char* kVersion = "Text Editor 1.0";
constexpr const char* kFullVersion = "Text Editor 1.0 (release candidate 1)";

// Length in bytes without the terminating zero; a line that cannot be fetched counts as empty.
std::int32_t line_length(ted_doc_id db, std::int32_t line) {
  const char* t = ted_b_get_line(db, static_cast<std::uint32_t>(line));
  return t != nullptr ? static_cast<std::int32_t>(std::strlen(t)) : 0;
}

int tab_of(const ted_window_record& r) { return ted_d_map_get_tab_space(r.dsp_id); }

void modified(const ted_window_record& r, int command) {
  ted_b_set_modified_flag(r.db_id, 1);
  ted_b_set_command_type(r.db_id, command);
}

// The mode and the free point go together: ted_c_view_after_edit takes the free point as the caret
// while the mode is nonzero and the point's line is not 0.
void no_selection(const ted_window_record& r) {
  ted_b_set_insert_mode(r.db_id, 0);
  ted_b_reset_free_point(r.db_id);
}

void end_typing(ted_window_record& r) { ted_c_text_end_typing(r); }

// The halves are sign-extended, because a captured mouse reports positions left of or above the
// window as negative: 0xFFFF becomes -1, not 65535.
POINT pixels_of(LPARAM lparam) {
  return POINT{static_cast<std::int16_t>(LOWORD(lparam)), static_cast<std::int16_t>(HIWORD(lparam))};
}

// This and overwrite_of serve the gadgets as hooks; they look the record up at each call and
// answer 0 when the window has none.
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
  // Only an idle or typing window switches; during a selection or a drag the setting stays.
  if (r == nullptr || (r->state != 0 && r->state != 1)) return;
  r->overwrite = r->overwrite != 0 ? 0 : 1;
  ted_w_wgt_insert_paint(r->gadgets);
}

LRESULT on_create(HWND window) {
  auto* r = new ted_window_record{};
  // Stored before ted_c_sys_create_inst is called, which is given only the window and not the
  // record.
  SetWindowLongPtr(window, TED_WINDOW_RECORD_OFFSET, reinterpret_cast<std::intptr_t>(r));
  if (ted_c_sys_create_inst(window) == 0) {
    // Cleared before the delete, since returning -1 makes Windows destroy the window and send it
    // more messages. Without a record these go to default processing, and on_destroy does not run
    // for a window that was never counted.
    SetWindowLongPtr(window, TED_WINDOW_RECORD_OFFSET, 0);
    delete r;
    return -1;
  }
  ted_wgt_hooks hooks;
  hooks.display_of = display_of;
  hooks.overwrite = overwrite_of;
  hooks.toggle_insert = toggle_insert;
  // Does nothing during mouse operations, where the state is above 2.
  hooks.go_to = [](HWND editor, int column_field) {
    const ted_window_record* rec = ted_c_rec(editor);
    if (rec != nullptr && rec->state <= 2) ted_c_view_goto(editor, column_field != 0 ? 0 : 1);
  };
  ted_c_sel_set_margin_hooks(&hooks);
  ted_w_wgt_set_hooks(hooks);
  ted_w_wgt_create(window, &r->gadgets);
  ++number_of_windows;
  ted_c_proc_update_toolbar(window);
  ted_c_send_frame(TED_QLSM_MDI_CHILD_CREATE, reinterpret_cast<WPARAM>(ted_current_instance),
                   reinterpret_cast<LPARAM>(window));
  return 0;
}

void on_destroy(HWND window, ted_window_record* r) {
  // The frame is told while the record and the window's instances still exist.
  ted_c_send_frame(TED_QLSM_MDI_CHILD_DESTROY, reinterpret_cast<WPARAM>(ted_current_instance),
                   reinterpret_cast<LPARAM>(window));
  end_typing(*r);
  // ReleaseCapture sends WM_CAPTURECHANGED at once, and its handler uses the record, so this has
  // to come before the record is deleted.
  if (GetCapture() == window) ReleaseCapture();
  if (r->dsp_id != 0) ted_d_map_stop_scroll(r->dsp_id);
  ted_c_sys_delete_inst(window);
  // Cleared before the record is deleted, so that a later message finds no record instead of a
  // dangling pointer.
  SetWindowLongPtr(window, TED_WINDOW_RECORD_OFFSET, 0);
  delete r;
  if (ted_main_window == window) ted_main_window = nullptr;
  --number_of_windows;
}

void on_char(HWND window, ted_window_record& r, WPARAM wparam, LPARAM data) {
  if (r.dialog_active != 0) return;
  const int c = static_cast<int>(wparam & 0xFF);
  // The keypad's Enter and divide keys come as extended keys; a key being
  // released or Escape types nothing.
  const bool extended = (data & (1L << 24)) != 0, released = (data & (1L << 31)) != 0;
  if (!(extended && (c == '\r' || c == '/')) && (released || extended || c == 27)) return;
  // Control characters other than these do not enter the text: Ctrl+C arrives as 3 and is dropped
  // here.
  if (c != '\b' && c != '\t' && c != '\r' && c != TED_PAGE_BREAK && c < 32) return;
  // Typing during a keyboard selection ends that selection first and goes back to idle, so that
  // the block below starts a typing run.
  if (r.state == 2) {
    ted_c_sel_text_end(window, 0);
    r.state = 0;
  }
  if (r.state != 0 && r.state != 1) return;
  // Read before typing starts, because no_selection below may clear the mode, and the paint type
  // still depends on what was there.
  const bool selected = ted_b_get_insert_mode(r.db_id) != 0;
  // Only the first character starts a run; later ones continue it until ted_c_text_end_typing
  // closes it.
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
      // A joined line moves the views below it in the other windows up by one.
      if (ted_b_get_max_lines(r.db_id) != lines) paint = TED_PAINT_JOIN;
    } else {
      paint = TED_PAINT_UNDO;
    }
  } else {
    ted_b_clear_orig_col(r.db_id);
    ted_o_text_enter_cont(r.db_id, c, r.auto_indent, r.overwrite);
    if (selected)
      paint = TED_PAINT_UNDO;
    else if (c == '\r')
      paint = TED_PAINT_CR;  // the views below move down by one
  }
  ted_b_set_modified_flag(r.db_id, 1);
  ted_c_view_after_edit(window, paint);
}

// A caret key: its motion code without Shift.
int motion_of(WPARAM key, bool ctrl) {
  // A result of 0 means no motion, as for Ctrl with Up or Down. Ctrl turns character steps into
  // word steps, line ends into file ends and vertical pages into horizontal ones.
  switch (key) {
    case VK_RIGHT:
      return ctrl ? TED_ANCHOR_WORD_RIGHT : TED_ANCHOR_CHAR_RIGHT;
    case VK_LEFT:
      return ctrl ? TED_ANCHOR_WORD_LEFT : TED_ANCHOR_CHAR_LEFT;
    case VK_UP:
      return ctrl ? 0 : TED_ANCHOR_LINE_UP;
    case VK_DOWN:
      return ctrl ? 0 : TED_ANCHOR_LINE_DOWN;
    case VK_HOME:
      return ctrl ? TED_ANCHOR_FILE_BEGIN : TED_ANCHOR_LINE_BEGIN;
    case VK_END:
      return ctrl ? TED_ANCHOR_FILE_END : TED_ANCHOR_LINE_END;
    case VK_PRIOR:
      return ctrl ? TED_ANCHOR_PAGE_LEFT : TED_ANCHOR_PAGE_UP;
    case VK_NEXT:
      return ctrl ? TED_ANCHOR_PAGE_RIGHT : TED_ANCHOR_PAGE_DOWN;
    default:
      return 0;
  }
}

// Relies on the virtual-key codes being contiguous: 0x21 to 0x28 are Page Up, Page Down, End,
// Home, Left, Up, Right and Down.
bool movement_key(WPARAM key) { return key >= VK_PRIOR && key <= VK_DOWN; }

// Removes the selection; code 50 leaves the caret on its first cell, 49 on
// its last, 0 at the anchor.
void deselect(HWND window, ted_window_record& r, int code) {
  const int mode = ted_b_get_insert_mode(r.db_id);
  if (mode != 1 && mode != 2) return;
  if (code == 49 || code == 50) {
    ted_point a{}, f{};
    ted_b_get_anchor_point(r.db_id, &a);
    ted_b_get_free_point(r.db_id, &f);
    if (f.line != 0) {
      ted_b_calculate_endpoint(r.db_id, &a, &f);
      const ted_point to = code == 50 ? a : f;
      // Set before the selection is removed, because ted_c_text_remove_selection leaves the caret
      // at the anchor it finds.
      ted_b_set_anchor_point(r.db_id, &to);
    }
  }
  ted_c_text_remove_selection(window);
  ted_w_wgt_pos_paint(r.gadgets);
  // select_by destroyed the caret when the selection began, so it is created anew, but only while
  // this window has the focus.
  if (GetFocus() == window) {
    ted_d_text_create_cursor(r.dsp_id);
    ted_d_text_display_cursor(r.dsp_id);
  }
}

void move(HWND window, int code) {
  if (code == TED_ANCHOR_PAGE_UP || code == TED_ANCHOR_PAGE_DOWN || code == TED_ANCHOR_PAGE_LEFT ||
      code == TED_ANCHOR_PAGE_RIGHT)
    ted_c_view_page(window, code);
  else
    ted_c_view_move(window, code);
}

// Starts (begin) or extends a keyboard selection by the motion.
void select_by(HWND window, ted_window_record& r, int code, bool begin) {
  r.state = 2;
  ted_point size{};
  ted_d_map_get_log_win_size(r.dsp_id, &size);
  // The two arguments are the tab width and the page step in lines. The step is one less than the
  // window's height, and a window of one line still steps by 1.
  std::int32_t arg[2] = {tab_of(r), size.line > 1 ? size.line - 1 : 1};
  // A selection also starts when there is no text selection yet, whatever begin says. The caret is
  // taken away while text is selected.
  if (begin || ted_b_get_insert_mode(r.db_id) != 1) {
    if (GetFocus() == window) ted_d_text_destroy_cursor(r.dsp_id);
    ted_o_selection_start(r.db_id);
  }
  // The free point's motion codes lie at fixed distances from the anchor's, 13 from
  // TED_ANCHOR_FILE_BEGIN on and 15 below it. Renumbering one group without the other breaks this.
  const int free_code = code >= TED_ANCHOR_FILE_BEGIN ? code + 13 : code + 15;
  const bool page = code == TED_ANCHOR_PAGE_UP || code == TED_ANCHOR_PAGE_DOWN;
  if (code == TED_ANCHOR_PAGE_DOWN) {
    // A full window height from the top line, one line less from any other.
    ted_point f{}, ref{};
    ted_b_get_free_point(r.db_id, &f);
    ted_d_map_get_log_win_ref(r.dsp_id, &ref);
    // In a window of 40 lines the step is 40 from the top line and 39 from any other.
    arg[1] = f.line == ref.line ? size.line : size.line - 1;
  }
  ted_o_update_point(r.db_id, free_code, arg);
  ted_b_set_insert_mode(r.db_id, 1);
  if (!page) {
    ted_c_view_after_edit(window, TED_PAINT_SEL_MOVED);
    return;
  }
  // Page steps scroll the view a page; the free point is not scrolled to.
  const int scrolled =
      code == TED_ANCHOR_PAGE_UP ? ted_d_map_scrl_page_up(r.dsp_id) : ted_d_map_scrl_page_down(r.dsp_id);
  // When nothing scrolled, the view still shows the old selection, so the change has to be painted
  // here.
  if (scrolled == 0) ted_d_draw_paint(r.dsp_id, TED_PAINT_SEL_MOVED);
  ted_d_draw_paint(r.dsp_id, TED_PAINT_SHARED);
  ted_w_wgt_pos_paint(r.gadgets);
}

// Declared ahead because keydown_selecting hands keys without Shift on to it.
void keydown_idle(HWND window, ted_window_record& r, WPARAM key, int modifier);

// State 2: the keyboard selection goes on or ends.
void keydown_selecting(HWND window, ted_window_record& r, WPARAM key, int modifier, bool t, bool c) {
  if (key == VK_DELETE) {
    ted_c_sel_text_end(window, 0);
    r.state = 1;
    // The start of typing takes selected text out, so a single character is deleted below only
    // when no text was selected.
    if (ted_o_text_enter_start(r.db_id, tab_of(r)) != 0) no_selection(r);
    ted_b_set_command_type(r.db_id, 20);
    if (!t) ted_o_text_char_delete(r.db_id, 0);
    ted_b_set_modified_flag(r.db_id, 1);
    ted_c_view_after_edit(window, TED_PAINT_UNDO);
    return;
  }
  if (!movement_key(key)) return;
  if (modifier == 0 || modifier == 2) {
    // Left collapses the selection to its first cell and Right to its last; the other keys go back
    // to the anchor. keydown_idle then carries the motion out from there.
    const int code = modifier == 0 && key == VK_LEFT ? 50 : modifier == 0 && key == VK_RIGHT ? 49 : 0;
    ted_c_sel_text_end(window, 0);
    deselect(window, r, code);
    r.state = 0;
    keydown_idle(window, r, key, modifier);
    return;
  }
  const bool ctrl = modifier == 3;
  if (ctrl && (key == VK_HOME || key == VK_END)) {
    // Code 0 leaves the caret at the anchor, so the new selection runs from the old anchor to the
    // beginning or end of the file.
    if (t) deselect(window, r, 0);
    if (c)
      deselect(window, r, 0);
    else {
      ted_b_set_select_mode(r.db_id, 1);
      select_by(window, r, motion_of(key, true), true);
    }
    return;
  }
  if (c) {
    deselect(window, r, 0);
    return;
  }
  const bool word_mode = ctrl && (key == VK_UP || key == VK_DOWN || key == VK_LEFT);
  if (word_mode)
    ted_b_set_select_mode(r.db_id, 0);
  else if (key != VK_END && key != VK_HOME && key != VK_RIGHT)
    ted_b_set_select_mode(r.db_id, 1);
  // Ctrl is dropped for Up, Down and the page keys: motion_of gives 0 for the first two with Ctrl,
  // and select_by scrolls only for vertical page steps.
  const int code = ctrl && (key == VK_UP || key == VK_DOWN)      ? motion_of(key, false)
                   : ctrl && (key == VK_PRIOR || key == VK_NEXT) ? motion_of(key, false)
                                                                 : motion_of(key, ctrl);
  select_by(window, r, code, false);
}

// State 0: moves, and the start of keyboard selections.
void keydown_idle(HWND window, ted_window_record& r, WPARAM key, int modifier) {
  const int mode = ted_b_get_insert_mode(r.db_id);
  const bool t = mode == 1, c = mode == 2;
  if (key == VK_INSERT) {
    toggle_insert(window);
    return;
  }
  if (key == VK_DELETE) {
    // Delete opens a typing run, so further presses arrive in state 1 and are handled in
    // on_keydown.
    r.state = 1;
    if (ted_o_text_enter_start(r.db_id, tab_of(r)) != 0) no_selection(r);
    ted_b_set_command_type(r.db_id, 20);
    const std::int32_t lines = ted_b_get_max_lines(r.db_id);
    // With a selection, the start of typing has already removed it, and no further character goes.
    if (!t && !c) ted_o_text_char_delete(r.db_id, 0);
    ted_b_set_modified_flag(r.db_id, 1);
    ted_c_view_after_edit(
        window, !t && !c && ted_b_get_max_lines(r.db_id) != lines ? TED_PAINT_JOIN : TED_PAINT_UNDO);
    return;
  }
  if (!movement_key(key)) return;
  const bool ctrl = modifier == 2 || modifier == 3;
  if ((key == VK_UP || key == VK_DOWN) && ctrl) return;  // Ctrl with Up or Down does nothing
  // Ctrl counts here only without Shift; the Shift cases below work out their own code.
  const int code = motion_of(key, modifier == 2);
  if (modifier == 0 || modifier == 2) {
    // Returns at once when nothing is selected, so a plain key goes straight on to its motion.
    deselect(window, r, modifier == 0 && key == VK_LEFT ? 50 : modifier == 0 && key == VK_RIGHT ? 49 : 0);
    move(window, code);
    return;
  }
  if (modifier == 3 && key != VK_LEFT && key != VK_RIGHT) {
    // Shift+Ctrl with the page and line-end keys starts a new selection.
    if (t) deselect(window, r, 0);
    if (c) {
      deselect(window, r, 0);
      return;
    }
    ted_b_set_select_mode(r.db_id, 1);
    // Ctrl is kept for Home and End alone: Shift+Ctrl+End selects to the end of the file, while
    // Shift+Ctrl+Page Down selects one page down.
    select_by(window, r, motion_of(key, key == VK_HOME || key == VK_END), true);
    return;
  }
  if (c) {
    deselect(window, r, 0);
    return;
  }
  if (modifier == 3 && key == VK_RIGHT && t)
    ted_b_set_select_mode(r.db_id, 0);
  else
    ted_b_set_select_mode(r.db_id, 1);
  // An existing text selection is extended; without one, a new selection starts at the caret.
  select_by(window, r, motion_of(key, modifier == 3), !t);
}

void on_keydown(HWND window, ted_window_record& r, WPARAM key) {
  // The test below gives isprint the virtual-key code, not a character. The caret keys 0x21 to
  // 0x28 count as printable there, so a column selection survives for the state handlers, while
  // Tab (9) or Escape (27) removes it. t and c keep the mode from before that removal.
  const int mode = ted_b_get_insert_mode(r.db_id);
  const bool t = mode == 1, c = mode == 2;
  // Keys that are not printable remove a column selection (Tab, Enter,
  // Escape among them), except while the mouse is still making it.
  if (c && r.state != 5 && key != VK_BACK && key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU &&
      key != VK_DELETE && !std::isprint(static_cast<int>(key & 0xFF)))
    deselect(window, r, 0);
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  // 0 is no modifier, 1 Shift, 2 Ctrl and 3 both; the key handlers compare against these sums.
  const int modifier = (shift ? 1 : 0) + (ctrl ? 2 : 0);
  switch (r.state) {
    case 0:
      keydown_idle(window, r, key, modifier);
      return;
    case 2:
      keydown_selecting(window, r, key, modifier, t, c);
      return;
    case 1:
      if (movement_key(key)) {
        // A caret motion closes the typing run first; the same key is then handled as in an idle
        // window.
        end_typing(r);
        r.state = 0;
        keydown_idle(window, r, key, modifier);
      } else if (key == VK_INSERT) {
        toggle_insert(window);
      } else if (key == VK_DELETE && ted_b_get_insert_mode(r.db_id) == 0) {
        // A changed line count after the deletion shows that two lines were joined, and the paint
        // type has to tell the views so.
        const std::int32_t lines = ted_b_get_max_lines(r.db_id);
        ted_o_text_char_delete(r.db_id, 0);
        ted_b_set_modified_flag(r.db_id, 1);
        ted_c_view_after_edit(window,
                              ted_b_get_max_lines(r.db_id) != lines ? TED_PAINT_JOIN : TED_PAINT_CHAR);
      }
      return;
    // During a mouse selection the keys do nothing further.
    default:
      return;
  }
}

// Releasing Shift ends a keyboard selection, which stays selected.
bool on_keyup(HWND window, ted_window_record& r) {
  // Looks at the Shift key's state, not at the key released: letting go of an arrow while Shift is
  // down keeps the selection going.
  if (r.state == 2 && (GetKeyState(VK_SHIFT) & 0x8000) == 0) {
    ted_c_sel_text_end(window, 0);
    r.state = 0;
    return true;
  }
  return false;
}

// The point moved half a character right (or left), kept in the text area.
POINT rounded(const ted_window_record& r, LPARAM lparam, int subtract) {
  POINT p = pixels_of(lparam);
  ted_point size{};
  ted_d_text_get_char_size(r.dsp_id, &size);
  // The shift sends a press to the nearer gap between characters: with a width of 8, a press 5
  // pixels into a cell counts as 13, which falls in the next cell.
  p.x = subtract != 0 ? p.x - size.col / 2 : p.x + size.col / 2;
  if (p.y < 0) p.y = 0;
  RECT area{};
  ted_d_map_get_client_rect(r.dsp_id, &area);
  if (p.x < area.left) p.x = area.left;
  return p;
}

ted_point cell_of(const ted_window_record& r, POINT p) {
  // Also records the point as the display's pointer, against which the next mouse step takes its
  // direction.
  ted_d_map_set_pointer(r.dsp_id, MAKELPARAM(p.x, p.y), 0);
  ted_point cell{};
  ted_d_map_get_pointer(r.dsp_id, &cell);
  return cell;
}

void on_lbutton_down(HWND window, ted_window_record& r, WPARAM wparam, LPARAM lparam) {
  end_typing(r);
  if (GetFocus() != window) SetFocus(window);
  const POINT p = rounded(r, lparam, 0);
  const int mode = ted_b_get_insert_mode(r.db_id);
  if ((wparam & MK_SHIFT) != 0) {
    ted_b_set_select_mode(r.db_id, 1);
    r.state = 3;
    if (mode == 1) {
      // An existing text selection keeps its anchor and only needs the capture. Otherwise a new
      // one starts at the caret, after a column selection has been removed.
      SetCapture(window);
    } else {
      if (mode == 2) ted_c_text_remove_selection(window);
      ted_point a{};
      ted_b_get_anchor_point(r.db_id, &a);
      ted_c_sel_text_start(window, a, window);
    }
    ted_c_sel_text_cont(window, p);
    ted_c_view_after_edit(window, TED_PAINT_SEL_MOVED);
    return;
  }
  const bool column = (wparam & MK_CONTROL) != 0;
  // Tested before the old selection is removed, since the press may begin a drag of it. With Shift
  // held the code above has already returned, so such a press never drags.
  if (mode != 0 && ted_c_sel_point_is_in_selection(window, p) != 0) {
    // A press inside the selection drags it: Ctrl copies, else it moves.
    r.drag_move = column ? 0 : 1;
    r.state = 6;
    ted_c_sel_drag_drop_start(window, MAKELPARAM(p.x, p.y));
    return;
  }
  ted_c_text_remove_selection(window);
  // Outside the selection Ctrl makes a column selection, which is state 5 with select mode 3; a
  // plain press makes a text selection, state 3 with mode 1.
  ted_b_set_select_mode(r.db_id, column ? 3 : 1);
  r.state = column ? 5 : 3;
  const ted_point cell = cell_of(r, p);
  if (column)
    ted_c_sel_area_start(window, cell, window);
  else
    ted_c_sel_text_start(window, cell, window);
  ted_c_view_after_edit(window, TED_PAINT_ALL);
}

void on_lbutton_dblclk(HWND window, ted_window_record& r, WPARAM wparam, LPARAM lparam) {
  end_typing(r);
  // Not moved by half a character, unlike a single press: a double click takes the cell under the
  // pointer itself.
  const POINT p = pixels_of(lparam);
  ted_b_set_select_mode(r.db_id, 0);
  r.state = 3;
  const ted_point cell = cell_of(r, p);
  // Shift extends a text selection that is already there; otherwise the old selection goes and a
  // new one starts at the clicked cell.
  if ((wparam & MK_SHIFT) != 0 && ted_b_get_insert_mode(r.db_id) == 1) {
    SetCapture(window);
    ted_c_sel_text_cont(window, p);
    return;
  }
  ted_c_text_remove_selection(window);
  ted_c_sel_text_start(window, cell, window);
  ted_c_view_after_edit(window, TED_PAINT_WORD_MOVED);
}

void on_mbutton_down(HWND window, ted_window_record& r, LPARAM lparam) {
  end_typing(r);
  if (GetFocus() != window) SetFocus(window);
  POINT p = pixels_of(lparam);
  ted_point size{};
  ted_d_text_get_char_size(r.dsp_id, &size);
  p.x += size.col / 2;
  ted_c_text_remove_selection(window);
  // The middle button makes a column selection without Ctrl, and a press inside an old selection
  // replaces it instead of dragging it.
  ted_b_set_select_mode(r.db_id, 3);
  r.state = 5;
  ted_c_sel_area_start(window, cell_of(r, p), window);
  ted_c_view_after_edit(window, TED_PAINT_ALL);
}

void on_mouse_move(HWND window, ted_window_record& r, LPARAM lparam) {
  const POINT p = pixels_of(lparam);
  if (r.state == 3 || r.state == 5) {
    // The selection's direction is taken against the pointer recorded
    // before this one, so the new one is recorded after the step.
    if (r.state == 3)
      ted_c_sel_text_cont(window, p);
    else
      ted_c_sel_area_cont(window, p);
    ted_d_map_set_pointer(r.dsp_id, lparam, 1);
    ted_c_view_after_edit(window, TED_PAINT_SEL_MOVED);
    return;
  }
  if (r.state <= 2) ted_d_map_set_pointer(r.dsp_id, lparam, 0);
}

void on_button_up(HWND window, ted_window_record& r) {
  if (r.state != 3 && r.state != 5) return;
  ted_b_clear_orig_col(r.db_id);
  // The document's mode, not the window's state, decides which kind of selection is ended.
  if (ted_b_get_insert_mode(r.db_id) == 2)
    ted_c_sel_area_end(window, 1);
  else
    ted_c_sel_text_end(window, 1);
  // Puts mode 1 back, so that a later selection does not inherit mode 0 from a double click or
  // mode 3 from a column selection.
  ted_b_set_select_mode(r.db_id, 1);
  r.state = 0;
  ted_c_view_after_edit(window, TED_PAINT_ALL);
}

// A capture lost during a mouse selection ends it; the window goes idle.
void cancel(HWND window, ted_window_record& r) {
  if (r.state == 3 || r.state == 4) {
    ted_b_set_select_mode(r.db_id, 1);
    ted_c_sel_text_end(window, 1);
  } else if (r.state == 5) {
    ted_c_sel_area_end(window, 1);
    ted_b_set_select_mode(r.db_id, 1);
  } else if (r.state == 6) {
    // A drag broken off does not edit the text here; the scrolling stops, and the pointer shape
    // and the caret are put back.
    ted_d_map_stop_scroll(r.dsp_id);
    SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    if (GetFocus() == window) ted_d_text_display_cursor(r.dsp_id);
  } else {
    // In the remaining states no mouse operation is open, and the state must stay as it is.
    return;
  }
  r.state = 0;
}

// Over a selection the pointer is the arrow, or the copy pointer with Ctrl.
bool set_cursor(HWND window, ted_window_record& r) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  if (p.x < TED_MARGIN_WIDTH || ted_c_sel_point_is_in_selection(window, p) == 0) return false;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  SetCursor(ctrl ? LoadCursor(ted_current_instance, "ted_copy_cursor") : LoadCursor(nullptr, IDC_ARROW));
  (void)r;
  return true;
}

void context_help(const ted_window_record& r, WPARAM kind, LPARAM lparam) {
  if (kind != 2) return;
  const char* name = ted_b_get_filename(r.db_id);
  // A document without a real file name counts as type 0.
  const int type = name == nullptr || ge_is_untitled_name(name) == 1 ? 0 : ted_u_util_get_file_type(name);
  ted_point cell{};
  ted_d_map_phy_to_log(r.dsp_id, POINT{LOWORD(lparam), HIWORD(lparam)}, &cell);
  const char* line = cell.line <= ted_b_get_max_lines(r.db_id)
                         ? ted_b_get_line(r.db_id, static_cast<std::uint32_t>(cell.line))
                         : nullptr;
  // Below the last line or right of its text there is nothing to look up, so help is asked for
  // with an empty text. Otherwise the column, counted from 1, becomes an offset from 0: column 5
  // is passed on as 4.
  if (line == nullptr || static_cast<std::int32_t>(std::strlen(line)) < cell.col) {
    hlp_display_help_for_text_file(type, "", 0);
    return;
  }
  hlp_display_help_for_text_file(type, line, cell.col - 1);
}

void on_command(HWND window, ted_window_record& r, UINT id) {
  // Has to come before end_typing, which sets state 2 back to 0 without ending the selection.
  if (r.state == 2) ted_c_sel_text_end(window, 0);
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
      // With nothing selected this returns before the document is marked as modified.
      if (ted_b_get_insert_mode(r.db_id) == 0) return;
      id == kCut ? ted_o_edit_cut(r.db_id, tab) : ted_o_edit_delete(r.db_id, tab);
      modified(r, id == kCut ? 21 : 28);
      no_selection(r);
      break;
    case kCopy:
      // Copying marks nothing as modified and does not clear the selection, so only the toolbar is
      // brought up to date.
      ted_o_edit_copy(r.db_id, tab);
      ted_c_proc_update_toolbar(window);
      return;
    case kPaste:
      if (ted_o_edit_paste(r.db_id, tab) != 0) no_selection(r);
      modified(r, 23);
      break;
    case 0x5051:
    case 0x5052:
      if (id == 0x5051)
        ted_o_edit_increase_indent(r.db_id, r.auto_indent, tab);
      else
        ted_o_edit_decrease_indent(r.db_id, tab);
      // Indenting does not call no_selection, unlike cut and delete, so the same lines can be
      // indented again; hence its own ending here.
      modified(r, id == 0x5051 ? 24 : 25);
      r.state = 0;
      ted_c_view_after_edit(window, TED_PAINT_ALL);
      ted_c_proc_update_toolbar(window);
      return;
    default:
      ted_c_proc_other_command(window, id);
      return;
  }
  r.state = 0;
  ted_c_view_after_edit(window, TED_PAINT_UNDO);
  ted_c_proc_update_toolbar(window);
}

const editor_file_request& request_of(LPARAM lparam) {
  // lparam has to point to a request that lives until the message returns.
  return *reinterpret_cast<const editor_file_request*>(lparam);
}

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
    // In a line of 5 characters, columns 1 to 6 are kept. Column 7 becomes column 1 of the next
    // line, or column 6 when there is no next line.
    if (a.line < ted_b_get_max_lines(r->db_id))
      a = {1, a.line + 1};
    else
      a.col = line_length(r->db_id, a.line) + 1;
  }
  ted_b_set_anchor_point(r->db_id, &a);
  ted_b_reset_free_point(r->db_id);
  ted_d_draw_paint(r->dsp_id, TED_PAINT_SHARED);
}

void ted_c_view_after_edit(HWND window, int paint_type) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || r->dsp_id == 0) return;
  // While something is selected, the free point is the end that moves, so that end is scrolled
  // into view instead of the anchor.
  ted_point caret{};
  ted_b_get_anchor_point(r->db_id, &caret);
  if (ted_b_get_insert_mode(r->db_id) != 0) {
    ted_point f{};
    ted_b_get_free_point(r->db_id, &f);
    if (f.line != 0) caret = f;
  }
  ted_d_map_set_vscroll_bar(r->dsp_id);
  ted_d_map_set_hscroll_bar(r->dsp_id);
  // After a scroll the rows stand elsewhere, and painting only the changed part would not be
  // enough.
  if (ted_d_map_do_scroll(r->dsp_id, caret, 1) != 0) paint_type = TED_PAINT_ALL;
  ted_d_draw_paint(r->dsp_id, paint_type);
  if (paint_type != TED_PAINT_ALL) ted_d_draw_paint(r->dsp_id, TED_PAINT_SHARED);
  ted_w_wgt_pos_paint(r->gadgets);
  if (GetFocus() == window) ted_d_text_display_cursor(r->dsp_id);
}

void ted_c_text_end_typing(ted_window_record& r) {
  // Only a typing run has something to close. State 2 just goes back to 0, so a caller that wants
  // the selection ended calls ted_c_sel_text_end first.
  if (r.state == 1) {
    ted_o_text_enter_end(r.db_id);
    ted_b_clear_orig_col(r.db_id);
  }
  if (r.state == 1 || r.state == 2) r.state = 0;
}

LRESULT CALLBACK ted_c_proc_main(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The record is made while this message is handled, so it is served before the lookup.
  if (message == WM_CREATE) return on_create(window);
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return DefMDIChildProc(window, message, wparam, lparam);
  // Both flags are taken on entry and do not follow when cancel changes the state, so r->state is
  // tested again further down.
  const bool commands = r->state <= 2;  // idle, typing or keyboard selection
  const bool mouse = r->state == 3 || r->state == 5;
  switch (message) {
    // A window destroyed in any state frees its instances.
    case WM_DESTROY:
      on_destroy(window, r);
      return 0;
    case WM_PAINT:
      ted_d_draw_process_paint_msg(r->dsp_id);
      return 0;
    case WM_ERASEBKGND:
      if (IsIconic(window)) return 0;
      return 1;
    case WM_MDIACTIVATE: {
      // lparam names the window being activated, so the comparison tells whether this one gains or
      // loses the activation.
      const int active = reinterpret_cast<HWND>(lparam) == window ? 1 : 0;
      ted_c_send_frame(TED_QLSM_MDI_CHILD_ACTIVATE, static_cast<WPARAM>(active),
                       reinterpret_cast<LPARAM>(window));
      ted_c_sys_activate_inst(window, active);
      return 0;
    }
    case TED_WM_FILE_LATER:
      ted_c_sys_file_later(window);
      return 0;
    case WM_TIMER:
      // Syntax colouring goes on in every state; the other timers drive only an open mouse
      // operation.
      if (wparam == TED_SYNTAX_TIMER) {
        ted_d_draw_syntax_color_timer(r->dsp_id, 0);
        return 0;
      }
      if (r->state == 3 && wparam != 2)
        ted_c_sel_text_timer(window);
      else if (r->state == 5 && wparam != 2)
        ted_c_sel_area_timer(window);
      else if (r->state == 6 && wparam != 2)
        ted_c_sel_drag_drop_timer(window);
      return 0;
    case WM_CAPTURECHANGED:
      // A capture lost mid-selection ends it; the window goes back to idle.
      if (reinterpret_cast<HWND>(lparam) != window && (mouse || r->state == 6)) cancel(window, *r);
      return 0;
    case WM_KEYDOWN:
      // Keys pressed during a mouse selection go this way too and are used up without reaching the
      // default processing.
      if (r->state <= 3 || r->state == 5) {
        on_keydown(window, *r, wparam);
        return 0;
      }
      if (r->state == 6) {
        // Ctrl during a drag copies; its release moves again.
        if (wparam == VK_CONTROL) {
          r->drag_move = 0;
          SetCursor(LoadCursor(ted_current_instance, "ted_drag_drop_copy_cursor"));
        }
        return 0;
      }
      break;
    case WM_KEYUP:
      if ((r->state <= 3 || r->state == 5) && on_keyup(window, *r)) return 0;
      if (r->state == 6) {
        if (wparam == VK_CONTROL) {
          r->drag_move = 1;
          SetCursor(LoadCursor(ted_current_instance, "ted_drag_drop_move_cursor"));
        }
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (r->state == 6) {
        // The drag takes the direction against the pointer recorded before.
        const POINT p = rounded(*r, lparam, 0);
        ted_c_sel_drag_drop_cont(window, MAKELPARAM(p.x, p.y));
        return 0;
      }
      if (r->state != 4) {
        on_mouse_move(window, *r, lparam);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
      // The release of either button ends the selection, whichever button began it.
      if (mouse) {
        on_button_up(window, *r);
        return 0;
      }
      if (r->state == 6 && message == WM_LBUTTONUP) {
        const POINT p = rounded(*r, lparam, 0);
        ted_c_sel_drag_drop_end(window, MAKELPARAM(p.x, p.y));
        r->state = 0;
        return 0;
      }
      break;
    default:
      break;
  }
  if ((mouse || r->state == 6) && message == kQlsmCaptureLost) {
    cancel(window, *r);
    return 0;
  }
  // The shell's file requests end a mouse operation first (one whose button
  // release never came, after a box took the pointer): a close, unload or
  // save is never refused for it.
  if (!commands && (message == TED_QLSM_UNLOAD_FILE || message == TED_QLSM_SAVE_FILE ||
                    message == TED_QLSM_FILE_MODIFIED || message == TED_QLSM_CLOSE)) {
    // Cancelled before the capture is released: the WM_CAPTURECHANGED that ReleaseCapture sends
    // then finds the window idle and does not cancel a second time.
    cancel(window, *r);
    if (GetCapture() == window) ReleaseCapture();
  }
  // Reads the state anew, so that a request that has just cancelled a mouse operation is carried
  // out below.
  if (r->state > 2) return DefMDIChildProc(window, message, wparam, lparam);
  switch (message) {
    case WM_SIZE: {
      // The gadgets are placed first, then the display takes its new size, and only then are the
      // scroll bars set.
      ted_w_wgt_resize(window, r->gadgets);
      ted_d_map_set_log_win_size_and_color_table(r->dsp_id);
      ted_d_map_set_vscroll_bar(r->dsp_id);
      ted_d_map_set_hscroll_bar(r->dsp_id);
      ted_c_sys_check_time(window);
      ted_d_draw_invalidate_window(r->dsp_id, nullptr);
      // DefMDIChildProc has to see WM_SIZE as well, as it takes part in handling a maximized
      // child.
      return DefMDIChildProc(window, message, wparam, lparam);
    }
    case WM_SETFOCUS:
      ted_d_text_set_cursor_type(r->dsp_id, 1);
      // Another active display of the same document may have changed what is shown, so this one is
      // repainted when it gets the focus.
      if (ted_d_draw_db_has_other_active_displays(r->dsp_id)) {
        ted_d_draw_paint(r->dsp_id, TED_PAINT_ALL);
        ted_w_wgt_paint(r->gadgets);
      }
      // The caret is shown only while nothing is selected; WM_KILLFOCUS destroys it under the same
      // condition.
      if (ted_b_get_insert_mode(r->db_id) == 0) {
        ted_d_text_create_cursor(r->dsp_id);
        ted_d_text_display_cursor(r->dsp_id);
      }
      return 0;
    case WM_KILLFOCUS:
      if (r->state == 2) ted_c_sel_text_end(window, 0);
      if (ted_b_get_insert_mode(r->db_id) == 0) ted_d_text_destroy_cursor(r->dsp_id);
      end_typing(*r);
      r->state = 0;
      return 0;
    case WM_CLOSE:
      // The frame gets the request, and returning 0 keeps the default processing from destroying
      // the window.
      ted_c_send_frame(TED_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_QUERYENDSESSION:
      if (r->state == 0) return 0;
      break;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wparam) == window && HIWORD(lparam) == WM_MOUSEMOVE &&
          set_cursor(window, *r))
        return 0;
      break;
    case WM_MOUSEACTIVATE:
      if (r->state == 0 && GetFocus() != window) SetFocus(window);
      break;
    case WM_CHAR:
      on_char(window, *r, wparam, lparam);
      return 0;
    case WM_LBUTTONDOWN:
      on_lbutton_down(window, *r, wparam, lparam);
      return 0;
    case WM_LBUTTONDBLCLK:
      on_lbutton_dblclk(window, *r, wparam, lparam);
      return 0;
    case WM_MBUTTONDOWN:
      on_mbutton_down(window, *r, lparam);
      return 0;
    case WM_RBUTTONDOWN:
      ted_c_proc_right_button_down(window, lparam);
      return 0;
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      return 0;
    case WM_COMMAND:
      // The toolbar's size box sends its text with the command: a typed
      // size that is none of the box's items is not its default text.
      if (LOWORD(wparam) == 0x4901 && lparam != 0) {
        if (r->state == 2) ted_c_sel_text_end(window, 0);
        end_typing(*r);
        ted_c_proc_change_text_size_typed(window, reinterpret_cast<const char*>(lparam));
        return 0;
      }
      on_command(window, *r, LOWORD(wparam));
      return 0;
    case WM_INITMENU:
      ted_c_text_update_edit_menu(window);
      return 0;
    case WM_HSCROLL:
      ted_c_view_scroll_bar(window, wparam, 0);
      return 0;
    case WM_VSCROLL:
      ted_c_view_scroll_bar(window, wparam, 1);
      return 0;
    case TED_QLSM_LOAD_FILE:
      // A window that is typing or selecting does not load a file; the message goes to the default
      // processing.
      if (r->state != 0) break;
      return ted_c_file_load(window, request_of(lparam).hierarchy_id, request_of(lparam).path);
    case TED_QLSM_UNLOAD_FILE:
      // The typing run is closed before the file is unloaded, and likewise before a save or a
      // close.
      end_typing(*r);
      return ted_c_file_unload(window, request_of(lparam).hierarchy_id, request_of(lparam).path);
    case TED_QLSM_SAVE_FILE:
      end_typing(*r);
      return ted_c_file_save(window, request_of(lparam).hierarchy_id, request_of(lparam).path);
    case TED_QLSM_FILE_MODIFIED:
      return ted_c_file_modified(window, request_of(lparam).hierarchy_id, request_of(lparam).path);
    case TED_QLSM_QUERY_FILE_SAVE:
      return ted_c_file_query_save(window, request_of(lparam).path);
    case TED_QLSM_CLOSE:
      end_typing(*r);
      r->state = 0;
      return ted_c_file_close(window, wparam);
    case TED_QLSM_CHANGE_HRW_ID: {
      const auto* change = reinterpret_cast<const ted_hrw_change*>(lparam);
      return ted_c_file_change_hrw_id(window, change->old_id, change->new_id);
    }
    case TED_QLSM_QUERY_DESIGN_CHANGE:
      return 1;
    case kQlsmDesignChange:
    case kQlsmAssignNotice:
      return 0;
    case kQlsmHelp:
      context_help(*r, wparam, lparam);
      return 0;
    case kQlsmColorChange:
      // The token classes take the new colours before the display repaints
      // with its new background.
      ted_s_schm_map_token_classes_to_colorrefs(ted_d_draw_get_hdc_for_dsp_id(r->dsp_id));
      ted_d_draw_color_change(r->dsp_id, 1);
      ted_w_wgt_paint(r->gadgets);
      return 0;
    case kQlsmCloseQuery:
      ted_u_err_must(0, TED_MUST_GENERAL, "tedcproc", __LINE__);
      return 0;
    case kQlsmVersion: {
      const char* full = ge_get_cfg("FULL_VERSION");
      // The result points to a constant string that lives as long as the program, so the receiver
      // must not free it.
      return reinterpret_cast<LRESULT>(full != nullptr && strcasecmp(full, "on") == 0 ? kFullVersion
                                                                                      : kVersion);
    }
    case kQlsmPrint:
      if (r->state != 0) break;
      // Sent as a command, so that the request runs through on_command as a menu choice does.
      SendMessage(window, WM_COMMAND, 0x4010, 0);
      return 0;
    case kQlsmLocate: {
      const auto* at = reinterpret_cast<const hrw_location*>(lparam);
      // A null location finds nothing, but the window still goes idle.
      if (at != nullptr) ted_c_find_node(window, at->line, at->column, at->node_name);
      r->state = 0;
      return 0;
    }
    default:
      break;
  }
  return DefMDIChildProc(window, message, wparam, lparam);
}
