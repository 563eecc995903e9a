// Menu commands and keys: every command id of the menus, the toolbar, the
// tool palette and the combo boxes goes to its command; key presses scroll,
// zoom and edit texts; characters start and extend texts.

#include <cctype>

#include "gedw/main/gedc_asg.h"
#include "gedw/main/gedc_dly.h"
#include "gedw/main/gedc_find.h"
#include "gedw/main/gedc_sheet.h"

namespace {

// The ids the editors take: ranges of command ids, both ends included.
constexpr UINT kKnown[][2] = {
    {0x4100, 0x4107}, {0x4109, 0x410b}, {0x4110, 0x4119}, {0x4120, 0x412a}, {0x4130, 0x4139},
    {0x4140, 0x4149}, {0x4150, 0x4152}, {0x4156, 0x415b}, {0x4163, 0x4169}, {0x4170, 0x4175},
    {0x4180, 0x4196}, {0x419a, 0x419f}, {0x41a0, 0x41c7}, {0x4200, 0x4207}, {0x4210, 0x4214},
    {0x4300, 0x4300},
};

// The ranges leave gaps: 0x4108 lies between the first two and is refused, while 0x410b closes the
// second range and passes. A new command id must be covered here as well as in the dispatch.
bool known(UINT id) {
  for (const auto& r : kKnown)
    if (id >= r[0] && id <= r[1]) return true;
  return false;
}

// Commands that leave a text being typed open.
bool keeps_text_entry(UINT id) { return id == GED_CMD_PASTE || id == GED_CMD_DELETE || (id >= GED_CMD_GOTO && id <= GED_CMD_LARGEST); }

// SendMessage returns after the window has handled the message, so a scroll is finished before the
// key handler goes on.
void send_self(UINT message, WPARAM wparam) { SendMessage(ged_main_hwnd, message, wparam, 0); }

// isalnum and ispunct are defined just for unsigned char values and EOF, so the bound has to be
// tested first. Backspace (8) and return (13) fail this test, and ged_c_proc_char handles them
// apart.
bool printable(WPARAM c) { return c < 256 && (std::isalnum(static_cast<int>(c)) || std::ispunct(static_cast<int>(c)) || c == ' '); }

// In kind 3 characters extend the open text; in kind 4 part of it is selected and typing replaces
// that part.
bool text_kind(int kind) { return kind == 3 || kind == 4; }

}  // namespace

WPARAM ged_c_proc_menu_command(WPARAM wparam) {
  // The low word of a WM_COMMAND wparam holds the id; the high word is dropped here, but the full
  // value is returned.
  const UINT id = static_cast<UINT>(wparam & 0xFFFF);
  // This runs before the id is checked and before the command itself, so the command finds the
  // text entry already closed unless keeps_text_entry names its id.
  if (ged_c_obj_get_ins_sel_point(nullptr) == 3 && !keeps_text_entry(id)) ged_c_obj_set_ins_sel_point(0, 1);
  ged_u_err_must(ged_err_id_current, known(id), GED_ST_INTERNAL_COMMAND, "ged_c_proc_menu_command: no such command");
  switch (id) {
    case GED_CMD_AUTO_SYMBOL: ged_c_file_auto_symbol(3); break;
    case GED_CMD_AUTO_INCLUDE: ged_c_file_auto_symbol(12); break;
    case GED_CMD_EDIT_SYMBOL: ged_c_file_symbol_edit(); break;
    case GED_CMD_HRW_UP: ged_c_file_hrw_up(); break;
    case GED_CMD_HRW_DOWN: ged_c_file_hrw_down(); break;
    case GED_CMD_HRW_TOP: ged_c_file_hrw_top(); break;
    case GED_CMD_HRW_PROJECT_TOP: ged_c_file_hrw_project_top(); break;
    case GED_CMD_GOTO: ged_c_view_goto(); break;
    case GED_CMD_FIT: ged_c_view_max_zoom_out(); break;
    case GED_CMD_ZOOM_IN: ged_c_view_zoom_in(); break;
    case GED_CMD_ZOOM_OUT: ged_c_view_zoom_out(); break;
    case GED_CMD_NORMAL: ged_c_view_normal_zoom(); break;
    case GED_CMD_LARGEST: ged_c_view_max_zoom_in(); break;
    case GED_CMD_NOTHING: break;
    case GED_CMD_SHEET_SIZE: ged_c_file_sheet_size(); break;
    case GED_CMD_PRINT_DIALOG: ged_c_file_print(1); break;
    case GED_CMD_PRINT_SETUP: ged_c_file_print_set(); break;
    case GED_CMD_PRINT: ged_c_file_print(0); break;
    case 0x4127: ged_c_sym_enter(0); break;
    case 0x4128: ged_c_sym_update(0); break;
    case 0x4129: ged_c_sym_enter_pinstub(0); break;
    case 0x412a: ged_c_sym_edit_param(0); break;
    case 0x4139: ged_c_find_text(0); break;
    case 0x4148: ged_c_dly_src(); break;
    case 0x4149: ged_c_dly_dest(); break;
    case 0x4150: ged_c_dly_cutoff(); break;
    case 0x4151: ged_c_dly_predict(0); break;
    case 0x4152: ged_c_dly_clear(0); break;
    case 0x4140: ged_c_find_object(); break;
    case 0x4141: ged_c_find_src_dest(3, 0); break;
    case 0x4142: ged_c_find_src_dest(2, 0); break;
    case 0x4143: ged_c_find_next(); break;
    case 0x4144: ged_c_find_previous(); break;
    case 0x4145: ged_c_find_last_edit(); break;
    case 0x4146: ged_c_find_replace(); break;
    case 0x4147: ged_c_find_fled_node(0); break;
    case 0x4300: ged_c_find_fled_node(1); break;
    case 0x4211:
    case 0x4212:
    case 0x4213: ged_c_find_and_select_text(1); break;
    case 0x4214: ged_c_find_and_select_text(0); break;
    case 0x4200: ged_c_draw_set_tool_type(GED_TOOL_SELECT); break;
    case 0x4201: ged_c_draw_set_tool_type(GED_TOOL_TEXT); break;
    case 0x4202:
    case 0x4203:
    case 0x4204:
    case 0x4205: {
      // The order must follow the ids, because the index is id - 0x4202: 0x4204 gives 2, the arc
      // tool. F3 to F6 choose the same tools without the sticky call.
      static const int kTools[4] = {GED_TOOL_VHLINE, GED_TOOL_DLINE, GED_TOOL_ARC, GED_TOOL_CIRCLE};
      ged_c_draw_set_tool_type(kTools[id - 0x4202]);
      ged_c_draw_set_sticky_status(id, 1);
      break;
    }
    case 0x419f:
      // The frame finishes handling this message before the assignment starts; with no frame
      // window the step is skipped.
      if (ged_frame_hwnd != nullptr) SendMessage(ged_frame_hwnd, GED_QLSM_CONVERT_OLD, 0, 0);
      ged_c_sym_assign_visible_global(id);
      break;
    case 0x4130:
    case 0x4131:
    case 0x4136:
    case 0x4137:
    case 0x419a:
    case 0x419b:
    case 0x419c: ged_c_sym_assign_invisible(id); break;
    case 0x4132: ged_c_sym_enter_probe(0); break;
    case 0x4133:
    case 0x4134:
    case 0x4135:
    case 0x4138: ged_c_sym_assign_visible(id, 0); break;
    case 0x419d:
    case 0x419e: ged_c_sym_assign_visible_global(id); break;
    default:
      // The editing unit gets the first chance at an id; when it returns false, the id is passed
      // on to ged_c_later_command.
      if (!ged_c_edit_command(id)) ged_c_later_command(id);
      break;
  }
  // The kind is read again because the command may have opened or closed a text. While one is
  // open, the last command is not saved.
  if (!text_kind(ged_c_obj_get_ins_sel_point(nullptr))) ged_o_obj_save_last_command();
  if (id != 0x4174 && id != 0x4175) ged_c_edit_update_buttons();
  return wparam;
}

// Keys in the first switch return from it whether Ctrl is down or not; the others reach the second
// switch, which needs Ctrl.
int ged_c_proc_keydown(int instance, WPARAM key, LPARAM lparam) {
  const int kind = ged_c_obj_get_ins_sel_point(nullptr);
  ged_key_status keys{};
  ged_c_proc_get_key_status(&keys);
  const int state = ged_c_proc_get_state();
  const bool ctrl = keys.ctrl != 0;
  switch (key) {
    case VK_RETURN:
      // Bit 24 marks an extended key, here the Enter of the numeric keypad. ged_c_proc_char
      // refuses characters carrying that bit, so the return is handed over with lparam 0. The main
      // Enter key does nothing here, which keeps it from being handled twice.
      if ((lparam & (1 << 24)) != 0) ged_c_proc_char('\r', 0);
      return instance;
    case VK_CONTROL:
      // Pressing Ctrl in the middle of a move (state 3 or 4) changes the cursor and calls the
      // matching switch function; ged_c_proc_keyup calls the same function on release.
      if ((state == 3 || state == 4) && gio_db_get_command_type(ged_db_id) == 2) {
        SetCursor(LoadCursor(ged_main_instance, "ged_copy_cursor"));
        if (state == 3) ged_c_proc_obj_move_switch();
        else ged_c_proc_area_move_switch();
      } else if (state == 0 && ged_c_draw_get_tool_type() == GED_TOOL_SELECT) {
        SetCursor(LoadCursor(ged_main_instance, "ged_copy_cursor"));
      }
      return instance;
    case VK_PRIOR:
      // Scrolling needs state 0. Ctrl turns the page from vertical to horizontal, whereas for Home
      // and End below it turns horizontal into vertical.
      if (state == 0) ctrl ? send_self(WM_HSCROLL, SB_PAGELEFT) : send_self(WM_VSCROLL, SB_PAGEUP);
      return instance;
    case VK_NEXT:
      if (state == 0) ctrl ? send_self(WM_HSCROLL, SB_PAGERIGHT) : send_self(WM_VSCROLL, SB_PAGEDOWN);
      return instance;
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
      if (text_kind(kind)) {
        if (keys.shift != 0) ged_c_text_kb_select_range(key, keys);
        else ged_c_text_move_cursor(key);
      } else if (state == 0 && key == VK_HOME) {
        ctrl ? send_self(WM_VSCROLL, SB_TOP) : send_self(WM_HSCROLL, SB_LEFT);
      } else if (state == 0 && key == VK_END) {
        ctrl ? send_self(WM_VSCROLL, SB_BOTTOM) : send_self(WM_HSCROLL, SB_RIGHT);
      } else if (ged_c_proc_edit_end_word() != 0) {
        // The nested call reads kind and state afresh, so if ending the word has opened a text,
        // the key now moves its cursor. The recursion stops once an earlier branch applies or
        // ged_c_proc_edit_end_word returns 0.
        ged_c_proc_keydown(instance, key, lparam);
      }
      return instance;
    default: break;
  }
  if (!ctrl) return instance;
  switch (key) {
    // Virtual key codes of digits and letters equal their ASCII digits and capitals, so 'W'
    // matches with or without Shift.
    case '1': ged_c_view_normal_zoom(); break;
    case '2': ged_c_view_max_zoom_in(); break;
    case 'W': ged_c_view_max_zoom_out(); break;
    case 'Z':
      if (keys.shift != 0) ged_c_view_zoom_out();
      else ged_c_view_zoom_in();
      break;
    case 'M': SendMessage(ged_main_hwnd, WM_COMMAND, 0x412a, 0); break;
    case 'I':
      // Besides Ctrl this needs the menu key, the symbol editor, state 0 and kind 1.
      if (ged_editor == GED_SYMBOL && state == 0 && kind == 1 && keys.menu != 0) ged_c_text_edit_attributes();
      break;
    default: break;
  }
  return instance;
}

int ged_c_proc_keyup(int instance, WPARAM key, LPARAM) {
  const int state = ged_c_proc_get_state();
  // Ctrl released in another state passes on to the switch below, where no case matches it.
  if (key == VK_CONTROL && (state == 0 || state == 3 || state == 4)) {
    if (state == 0 && ged_c_draw_get_tool_type() == GED_TOOL_SELECT)
      SetCursor(LoadCursor(ged_main_instance, "ged_move_cursor"));
    if (state == 3 || state == 4) {
      SetCursor(LoadCursor(ged_main_instance, "ged_move_cursor"));
      if (state == 3) ged_c_proc_obj_move_switch();
      else ged_c_proc_area_move_switch();
    }
    return instance;
  }
  switch (key) {
    case VK_ESCAPE: {
      if (text_kind(ged_c_obj_get_ins_sel_point(nullptr))) {
        gio_record_type type = 0;
        gio_record_id id = 0;
        ged_d_text_get_edit_text(ged_dsp_id_current, &type, &id);
        // The type and id start at 0, so when no edit text is reported the general clearing is
        // used. The select tool is set afterwards in either case.
        if (type >= GIO_TEXT && type <= GIO_LINETEXT && id != 0) ged_c_obj_clear_selections(type, id, 1);
        else ged_c_obj_clear_selections(0, 0, 1);
      }
      ged_c_draw_set_tool_type(GED_TOOL_SELECT);
      break;
    }
    // The tools change on release, so holding a function key down does not repeat the change.
    case VK_F2: ged_c_draw_set_tool_type(GED_TOOL_TEXT); break;
    case VK_F3: ged_c_draw_set_tool_type(GED_TOOL_VHLINE); break;
    case VK_F4: ged_c_draw_set_tool_type(GED_TOOL_DLINE); break;
    case VK_F5: ged_c_draw_set_tool_type(GED_TOOL_ARC); break;
    case VK_F6: ged_c_draw_set_tool_type(GED_TOOL_CIRCLE); break;
    default: break;
  }
  return instance;
}

WPARAM ged_c_proc_char(WPARAM character, LPARAM lparam) {
  if (ged_c_proc_get_state() != 0) return character;
  // Bit 31 marks a key being released and bit 24 an extended key. The cast gives an unsigned
  // 32-bit value, so the top bit can be tested whatever the width of LPARAM.
  if ((static_cast<std::uint32_t>(lparam) & (1u << 31)) != 0 || (lparam & (1 << 24)) != 0) return character;
  int kind = ged_c_obj_get_ins_sel_point(nullptr);
  // Kind 6 is typed into exactly as kind 1.
  if (kind == 6) kind = 1;
  const bool print = printable(character);
  switch (kind) {
    case 0: break;
    case 1: {
      gio_record_type type = 0;
      gio_record_id id = 0;
      if (character == 8) {
        ged_c_edit_delete(1);
      } else if (print && ged_o_line_is_one_selected(&type, &id) != 0 && (type == GIO_HLINE || type == GIO_VLINE)) {
        // The line's type and id are held in locals, so they outlive the clearing and the new text
        // can still be started on that line.
        ged_c_obj_clear_selections(0, 0, 1);
        ged_c_text_enter_start(character, type, id);
      } else if (ged_c_proc_edit_end_word() != 0) {
        // The character is dispatched again under the new kind: if ending the word leaves kind 3,
        // an 'A' now extends the text.
        ged_c_proc_char(character, lparam);
      }
      break;
    }
    case 2:
      if (print) ged_c_text_enter_start(character, 0, 0);
      break;
    case 3:
      if (print) ged_c_text_enter_cont(character);
      else if (character == 8) ged_c_text_delete_char(0);
      else if (character == 13) ged_c_text_select_next_text();
      break;
    case 4:
      if (print) {
        // The deletion has to move the kind away from 4, or the repeated call would come back here
        // without end. After it the character is treated like any other typed one.
        ged_c_text_delete_selected_text();
        ged_c_proc_char(character, lparam);
      } else if (character == 8) {
        ged_c_text_delete_char(0);
      } else if (character == 13) {
        ged_c_obj_clear_selections(0, 0, 1);
        ged_c_text_select_next_text();
      }
      break;
    case 5:
      if (character == 8) ged_c_area_delete(1);
      break;
    default:
      // Kinds 0 to 6 are covered above, so another value means the selection state is not one this
      // unit knows.
      ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_COMMAND, "ged_c_proc_char: no such insertion kind");
  }
  return character;
}
