// The mouse presses of an idle editor window: which drag of the state
// machine a left press starts, what a double-click opens, which context
// menu a right press shows, and the restart of a move as a copy (and back)
// when Ctrl changes during the drag.

#include <cstring>

#include "gedw/main/gedc_internal.h"
#include "gedw/main/gedc_asg.h"
#include "gedw/main/gedc_dlg.h"
#include "gedw/main/gedc_popup.h"

namespace {

// Turns mouse presses into drags, dialogs and menus. A handler stores the pointer from lparam,
// looks up what lies under it, then either starts a drag and records its number in the shared
// state, or opens something at once. The pointer has to be stored first, since pointer() and the
// pixel pointer are read back from the display, not from the message. Moves also keep their start
// arguments in ged_proc, and the two switch functions replay them to restart a move under the
// current keys.
int& state = ged_proc.state;

gio_point pointer() {
  gio_point p{0, 0};
  ged_d_map_get_pointer(ged_dsp_id_current, &p);
  return p;
}

bool editable_text(gio_record_type type) { return type == GIO_TEXT || type == GIO_SYMTEXT || type == GIO_LINETEXT; }
// These texts are not edited in place: a press on one is redirected to its parent record, and a
// double-click opens a dialog by the text's attribute type.
bool isp_text(gio_record_type type) { return type == GIO_ASGTEXT || type == GIO_PROPTEXT; }

bool on_sheet() { return ged_o_brd_pointer_in_sheet() != 0; }

// The parent record of an assignment or property text.
gio_record_id parent_of(gio_record_type type, gio_record_id id, gio_record_type* parent_type) {
  gio_record_type t = 0;
  const gio_record_id parent = gio_rec_get_parent(ged_db_id, type, id, &t);
  *parent_type = t;
  return parent;
}

}  // namespace

gio_point ged_c_proc_pointer() { return pointer(); }

// Keeps the start arguments so that ged_c_proc_obj_move_switch can begin the same move again.
// Clearing first_mouse_move makes that switch a no-op until the flag is set. The state number is
// left to the caller.
void ged_c_proc_obj_move_start(gio_point point, gio_record_type type, gio_record_id id, const ged_key_status& keys,
                               LPARAM lparam) {
  ged_proc.first_mouse_move = false;
  ged_proc.saved_start_move_point = point;
  ged_proc.saved_start_move_obj_type = type;
  ged_proc.saved_start_move_obj_id = id;
  ged_proc.saved_start_msg_info2 = lparam;
  ged_c_obj_move_start(point, type, id, keys);
}

// Shares its saved fields with the object move, so they describe just the latest move started.
// ged_c_proc_area_move_switch depends on this: it hands them to ged_c_obj_move_start.
void ged_c_proc_area_move_start(gio_point point, gio_record_type type, gio_record_id id, const ged_key_status& keys,
                                LPARAM lparam) {
  ged_proc.first_mouse_move = false;
  ged_proc.saved_start_move_point = point;
  ged_proc.saved_start_move_obj_type = type;
  ged_proc.saved_start_move_obj_id = id;
  ged_proc.saved_start_msg_info2 = lparam;
  ged_c_area_move_start(point, type, id, keys);
}

void ged_c_proc_button1_down_draw(HWND window, WPARAM, LPARAM lparam) {
  ged_d_map_set_pointer(ged_dsp_id_current, lparam, GED_POINTER_PLAIN);
  // A result of 0 abandons the press before the button status or the state has changed.
  if (ged_c_obj_clear_selections(0, 0, 1) == 0) return;
  if (!on_sheet()) return;
  ged_d_map_set_button_status(ged_dsp_id_current, 1);
  ged_key_status keys{};
  ged_c_proc_get_key_status(&keys);
  const gio_point p = pointer();
  // Stays 0 outside the graphic editor and when a record other than a symbol is under the pointer.
  // With a symbol there, or nothing, the pin test decides.
  int on_stub = 0;
  if (ged_editor == GED_GRAPHIC) {
    gio_record_type type = 0;
    // A pin belongs to its symbol: the symbol under the pointer does not
    // hide the pin.
    if (ged_c_obj_find_under_pointer(ged_c_draw_get_tool_type(), &type) == 0 || type == GIO_SYMBOL)
      on_stub = ged_c_obj_hit_pinstub(ged_c_draw_get_tool_type(), nullptr);
  }
  (void)window;
  switch (ged_c_draw_get_tool_type()) {
    // The selection tool gets here when its own handler finds the press on a pin, so dragging from
    // a pin draws a line without changing the tool.
    case GED_TOOL_SELECT:
    case GED_TOOL_VHLINE: ged_c_draw_vhline_start(p); state = 6; break;
    case GED_TOOL_DLINE: ged_c_draw_dline_start(p, on_stub, lparam); state = 7; break;
    case GED_TOOL_ARC: ged_c_draw_arc_start(p, on_stub, lparam); state = 8; break;
    case GED_TOOL_CIRCLE: ged_c_draw_crc_start(p, on_stub, lparam); state = 9; break;
    default:
      ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_COMMAND, "ged_c_proc_button1_down_draw: the text tool");
  }
}

void ged_c_proc_button1_down_text(HWND window, WPARAM wparam, LPARAM lparam) {
  ged_d_map_set_pointer(ged_dsp_id_current, lparam, GED_POINTER_PLAIN);
  if (!on_sheet()) return;
  ged_d_map_set_button_status(ged_dsp_id_current, 1);
  ged_key_status keys{};
  ged_c_proc_get_key_status(&keys);
  // With Shift or Ctrl held the press ends here, and the current selection stays as it was.
  if (keys.shift != 0 || keys.ctrl != 0) return;
  gio_record_type type = 0;
  const gio_record_id id = ged_c_obj_find_under_pointer(GED_TOOL_TEXT, &type);
  if (id != 0 && editable_text(type)) {
    if (ged_c_obj_clear_selections(0, 0, 1) == 0) return;
    // The text selection starts from the pixel pointer, not from the point pointer() returns.
    gio_point exact{0, 0};
    ged_d_map_get_pixel_pointer(ged_dsp_id_current, &exact);
    ged_c_text_select_start(exact, type, id);
    state = 5;
    return;
  }
  if (id != 0 && isp_text(type)) {
    // The tool changes before the press is sent again, so that the selection tool can handle it.
    // SendMessage returns after the press has been processed, so nothing may follow it here.
    ged_c_draw_set_tool_type(GED_TOOL_SELECT);
    SendMessage(window, WM_LBUTTONDOWN, wparam, lparam);
    return;
  }
  if (ged_c_obj_clear_selections(0, 0, 1) == 0) return;
  ged_c_obj_set_ins_sel_point(2, 1);
  // A pin belongs to its symbol: the symbol under the pointer does not hide it.
  if ((id == 0 || type == GIO_SYMBOL) && ged_c_obj_hit_pinstub(GED_TOOL_TEXT, nullptr) != 0) {
    // No line is started yet: state 10 just keeps the press message for later use. The capture
    // keeps mouse messages coming to this window when the pointer leaves it.
    ged_proc.saved_msg_info1 = wparam;
    ged_proc.saved_msg_info2 = lparam;
    state = 10;
    SetCapture(window);
  }
}

// Works at the pointer already stored, so the caller must set it first. Returns 0 with nothing
// changed when no editable text is there; the double-click handlers use that to fall back to an
// insertion point.
int ged_c_proc_edit_select_word() {
  gio_record_type type = 0;
  const gio_record_id id = ged_c_obj_find_under_pointer(GED_TOOL_TEXT, &type);
  if (id == 0 || !editable_text(type)) return 0;
  ged_c_obj_clear_selections(0, 0, 1);
  ged_c_text_select_word(type, id);
  state = 5;
  ged_d_map_set_button_status(ged_dsp_id_current, 1);
  return 1;
}

int ged_c_proc_edit_end_word() {
  gio_record_type type = 0;
  gio_record_id id = 0;
  // Type and id are fetched before the selection is cleared, because the selection is what
  // identifies the text.
  if (!ged_o_text_is_one_selected(&type, &id)) return 0;
  ged_c_obj_clear_selections(0, 0, 1);
  const char* text = gio_text_get_text(ged_db_id, type, id);
  // A null text counts as length 0, which gives the empty range 0 to 0.
  const std::int32_t length = text != nullptr ? static_cast<std::int32_t>(std::strlen(text)) : 0;
  ged_c_text_select_range(type, id, 0, length);
  ged_c_text_move_cursor(VK_RIGHT);
  return 1;
}

void ged_c_proc_button1_dbl_clk_base(HWND window, WPARAM, LPARAM lparam) {
  ged_d_map_set_pointer(ged_dsp_id_current, lparam, GED_POINTER_PLAIN);
  gio_record_type type = 0;
  if (!on_sheet()) {
    // Off the sheet, the symbol editor alone reacts, and just to a parameters text.
    if (ged_editor != GED_SYMBOL) return;
    const gio_record_id id = ged_c_obj_find_under_pointer(GED_TOOL_SELECT, &type);
    if (id != 0 && type == GIO_TEXT && gio_text_get_attr_type(ged_db_id, type, id) == GIO_ATTR_PARAMETERS)
      SendMessage(window, WM_COMMAND, 0x412a, 0);
    return;
  }
  const gio_record_id id = ged_c_obj_find_under_pointer(GED_TOOL_SELECT, &type);
  // The kind gates what may open: 2 is needed on an empty spot, 1 on a pin, on a line away from a
  // pin, and on a symbol.
  const int kind = ged_c_obj_get_ins_sel_point(nullptr);
  if (id == 0) {
    if (kind != 2) return;
    ged_proc.ignore_msg = true;
    // The destructor clears ignore_msg on every way out of this block, an exception included; a
    // flag left set would outlast the dialog.
    struct reset {
      ~reset() { ged_proc.ignore_msg = false; }
    } back;
    if (ged_editor == GED_GRAPHIC) ged_c_sym_enter(0);
    else ged_c_sym_enter_pinstub(0);
    return;
  }
  switch (type) {
    case GIO_PINSTUB:
      if (kind == 1) ged_c_sym_enter_pinstub(0);
      return;
    case GIO_HLINE:
    case GIO_VLINE:
    case GIO_DLINE:
    case GIO_ARC: {
      // On a pin the double-click toggles the connection dot; elsewhere on the line it selects the
      // line's node.
      if (ged_c_obj_hit_pinstub(GED_TOOL_SELECT, nullptr) != 0) {
        int removed = 0;
        ged_c_draw_toggle_cnt_dot(1, &removed);
      } else if (kind == 1) {
        ged_o_line_node_select(type, id);
        ged_c_obj_set_ins_sel_point(1, 1);
        ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_SELECTION);
      }
      return;
    }
    case GIO_TEXT:
    case GIO_SYMTEXT:
    case GIO_LINETEXT: ged_c_proc_edit_select_word(); return;
    case GIO_ASGTEXT:
    case GIO_PROPTEXT: {
      gio_record_type parent_type = 0;
      // The parent is looked up first, then replaces the selection before the dialog opens. The
      // text's own id is still passed on to the probe and assignment dialogs.
      const gio_record_id parent = parent_of(type, id, &parent_type);
      ged_c_obj_clear_selections(0, 0, 1);
      if (parent != 0) ged_c_obj_select(parent_type, parent);
      switch (gio_text_get_attr_type(ged_db_id, type, id)) {
        case GIO_ATTR_PROBE: ged_c_sym_enter_probe(id); break;
        case GIO_ATTR_PIN_ASSIGN: ged_c_sym_assign_visible(0x4133, id); break;
        case GIO_ATTR_CLIQUE: {
          // One text can hold two assignments, and the pointer height picks one. With the
          // separator at 120, y = 130 sends 0x4134 and y = 120 sends 0x4138; a negative separator
          // always gives 0x4138.
          const std::int32_t separator = gio_text_resolve_combined_text(ged_db_id, type, id);
          gio_point exact{0, 0};
          ged_d_map_get_pixel_pointer(ged_dsp_id_current, &exact);
          ged_c_sym_assign_visible(separator >= 0 && separator < exact.y ? 0x4134 : 0x4138, id);
          break;
        }
        case GIO_ATTR_LOGIC_OPTION: ged_c_sym_assign_visible(0x4135, id); break;
        case GIO_ATTR_PARAMETERS: ged_c_sym_edit_param(parent); break;
        default: break;
      }
      return;
    }
    case GIO_SYMBOL:
      if (kind == 1 && gio_sym_get_component_type(ged_db_id, id, nullptr) == 2) ged_c_file_hrw_down();
      return;
    default: return;
  }
}

void ged_c_proc_button1_dbl_clk_text(HWND, WPARAM, LPARAM lparam) {
  ged_d_map_set_pointer(ged_dsp_id_current, lparam, GED_POINTER_PLAIN);
  ged_c_obj_clear_selections(0, 0, 1);
  // Kind 0 remains if the press is off the sheet or a word gets selected; on the sheet with no
  // text to select, it becomes 2 below.
  ged_c_obj_set_ins_sel_point(0, 1);
  if (!on_sheet()) return;
  if (ged_c_proc_edit_select_word() == 0) ged_c_obj_set_ins_sel_point(2, 1);
}

void ged_c_proc_button1_dbl_clk_draw(HWND, WPARAM, LPARAM lparam) {
  ged_d_map_set_pointer(ged_dsp_id_current, lparam, GED_POINTER_PLAIN);
  ged_c_obj_clear_selections(0, 0, 1);
  ged_c_obj_set_ins_sel_point(0, 1);
  if (!on_sheet()) return;
  gio_record_type type = 0;
  const gio_record_id id = ged_c_obj_find_under_pointer(ged_c_draw_get_tool_type(), &type);
  // This range test relies on the numeric order of the record types: a new type placed between
  // these two would be treated as a line.
  if (id != 0 && type >= GIO_HLINE && type <= GIO_DLINE) {
    int removed = 0;
    ged_c_draw_toggle_cnt_dot(1, &removed);
    return;
  }
  if (ged_c_proc_edit_select_word() == 0) ged_c_obj_set_ins_sel_point(2, 1);
}

void ged_c_proc_button2_down(HWND window, LPARAM lparam) {
  ged_d_map_set_pointer(ged_dsp_id_current, lparam, GED_POINTER_PLAIN);
  ged_key_status keys{};
  ged_c_proc_get_key_status(&keys);
  // In kind 4 a complete left click is replayed at the same spot before the menu is chosen. The
  // button-up is sent too, so that a drag begun by the button-down does not stay open.
  if (gio_db_get_ins_sel_point(ged_db_id, nullptr) == 4) {
    ged_c_obj_clear_selections(0, 0, 1);
    ged_c_obj_set_ins_sel_point(0, 1);
    SendMessage(window, WM_LBUTTONDOWN, 0, lparam);
    SendMessage(window, WM_LBUTTONUP, 0, lparam);
  }
  if (!on_sheet()) return;
  gio_record_type type = 0;
  // Text is tried first, so a text lying over another record wins; the current tool's own search
  // is the fallback.
  gio_record_id id = ged_c_obj_find_under_pointer(GED_TOOL_TEXT, &type);
  if (id == 0) id = ged_c_obj_find_under_pointer(ged_c_draw_get_tool_type(), &type);
  // A record that is already selected keeps the whole selection, so the menu can act on all of it.
  if (id != 0 && gio_obj_get_select_status(ged_db_id, type, id) != 0) {
    ged_c_obj_set_ins_sel_point(gio_db_get_ins_sel_point(ged_db_id, nullptr), 0);
  } else if (id == 0) {
    ged_c_obj_clear_selections(0, 0, 1);
    ged_c_obj_set_ins_sel_point(2, 1);
    ged_c_opt_null_menu(window, lparam);
    return;
  } else {
    // Shift adds the record to the selection instead of replacing it.
    if (keys.shift == 0) ged_c_obj_clear_selections(0, 0, 1);
    if (isp_text(type)) {
      gio_record_type parent_type = 0;
      const gio_record_id parent = parent_of(type, id, &parent_type);
      if (parent != 0) {
        ged_c_obj_select(parent_type, parent);
        // The menu is then chosen for the parent, matching what is now selected.
        type = parent_type;
        id = parent;
      }
    } else {
      ged_c_obj_select(type, id);
    }
  }
  ged_c_opt_context_menu(window, lparam, type, id);
}

// --- Ctrl during a move --------------------------------------------------------------------------------

void ged_c_proc_obj_move_switch() {
  if (!ged_proc.first_mouse_move) return;
  // Undo takes back only what this move recorded: a move that never
  // started in the database, or that came back to its start, recorded
  // nothing, and the edit before it must stay.
  ged_c_obj_move_end(0);
  UpdateWindow(ged_main_hwnd);
  if (ged_c_obj_move_recorded() != 0) ged_c_edit_undo();
  UpdateWindow(ged_main_hwnd);
  // The keys are read afresh, because the new Ctrl state decides how the restarted move behaves.
  ged_key_status keys{};
  ged_c_proc_get_key_status(&keys);
  // The pointer goes back to the press for the start, then to its latest position for one
  // continuing step. A press at (100,100) dragged to (160,130) restarts at (100,100) and covers
  // the 60 by 30 offset at once.
  ged_d_map_set_pointer(ged_dsp_id_current, ged_proc.saved_start_msg_info2, GED_POINTER_PLAIN);
  ged_c_obj_move_start(ged_proc.saved_start_move_point, ged_proc.saved_start_move_obj_type,
                       ged_proc.saved_start_move_obj_id, keys);
  ged_d_map_set_pointer(ged_dsp_id_current, ged_proc.saved_pointer_msg_info2, GED_POINTER_PLAIN);
  ged_c_obj_move_cont(ged_proc.saved_pointer_msg_info2);
}

// Ends the area move, undoes it if it recorded anything, and restarts it as an object move from
// the same point. The state therefore goes from 4 to 3 and must change along with the start call,
// or later messages would be handled as an area move.
void ged_c_proc_area_move_switch() {
  if (!ged_proc.first_mouse_move) return;
  ged_c_area_move_end(0);
  ged_proc.first_area_move = false;
  UpdateWindow(ged_main_hwnd);
  if (ged_c_area_move_recorded() != 0) ged_c_edit_undo();
  UpdateWindow(ged_main_hwnd);
  ged_key_status keys{};
  ged_c_proc_get_key_status(&keys);
  ged_d_map_set_pointer(ged_dsp_id_current, ged_proc.saved_start_msg_info2, GED_POINTER_PLAIN);
  state = 3;
  ged_c_obj_move_start(ged_proc.saved_start_move_point, ged_proc.saved_start_move_obj_type,
                       ged_proc.saved_start_move_obj_id, keys);
  ged_d_map_set_pointer(ged_dsp_id_current, ged_proc.saved_pointer_msg_info2, GED_POINTER_PLAIN);
  ged_c_obj_move_cont(ged_proc.saved_pointer_msg_info2);
}
