// The Floorplan Editor's commands: which are enabled and checked for a
// display (the menu state, a function of the display record), the command
// handler that refuses what the state disables, the frame menu's items and
// the module's buttons set from that state, the view and floorplan
// switches, zoom, fit, full screen and the routing display, and the keys.

#include <string>
#include <strings.h>
#include <vector>

#include "aedw/aed_asg.h"
#include "aedw/aed_ltbl.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "aedw/aed_db.h"
#include "aedw/aed_names.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_wnd.h"
#include "asgw/asg.h"
#include "clpw/clp.h"
#include "hrw/hrw_project.h"
#include "mw/mw_windows.h"
#include "tlmw/tlm.h"

namespace {

// Every command passes through one state function, aed_menu_state_of, which derives enabled and
// checked from the display record, the selection, the clipboard and running tasks. The menu and
// the toolbar buttons are painted from its answer, and aed_process_command asks it again before
// acting, then repaints both. The view helpers follow one order: change the record, position the
// view, invalidate the viewer. This table holds only the commands whose menu items set_menu
// updates; one left out, such as an Assign dialog, is still checked when it is run.
constexpr int kCommands[] = {
    AED_CMD_UNDO,        AED_CMD_CUT,          AED_CMD_COPY,          AED_CMD_PASTE,
    AED_CMD_DELETE,      AED_CMD_ZOOM_IN,      AED_CMD_ZOOM_OUT,      AED_CMD_NORMAL_SIZE,
    AED_CMD_LARGEST_SIZE, AED_CMD_FIT,          AED_CMD_VIEW_EQUATIONS, AED_CMD_FULL_SCREEN,
    AED_CMD_SHOW_PATH,   AED_CMD_SHOW_FAN_IN,  AED_CMD_SHOW_FAN_OUT,  AED_CMD_DEVICE_VIEW,
    AED_CMD_LAB_VIEW,    AED_CMD_CURRENT_ASSIGNMENTS, AED_CMD_LAST_COMPILATION, AED_CMD_GRAY_MOVED_CELLS,
    AED_CMD_SHOW_ROUTING_IN_FLOORPLAN, AED_CMD_ROUTING_STATISTICS, AED_CMD_DEMOTE,
    AED_CMD_FIND_TEXT, AED_CMD_FIND_NEXT, AED_CMD_FIND_PREVIOUS, AED_CMD_FIND_NODE, AED_CMD_FIND_NODE_BUTTON,
    AED_CMD_PRINT_SETUP, AED_CMD_PRINT, AED_CMD_FIND_LAST_EDIT, AED_CMD_TIMING_SOURCE, AED_CMD_TIMING_DESTINATION,
    AED_CMD_TIMING_CUTOFF, AED_CMD_DELAY_ANALYSIS, AED_CMD_CLEAR_TIMING_NODES, AED_CMD_LOCATE_IN_FLOORPLAN,
};

// The Assign menu's dialogs, each run on the project with the names chosen
// in the floorplan as the dialog's starting selection.
struct assign_dialog {
  int command;
  // Takes the project tree and the owner window; run_assign_dialog ignores the result.
  int (*run)(void* hier, HWND owner);
};

// These two dialogs take an extra middle argument, so they need a wrapper to fit the run pointer
// of the table.
int device_dialog(void* hier, HWND owner) { return asg_device_dlg_box(hier, 1, owner); }
int device_options_dialog(void* hier, HWND owner) { return asg_device_options_dlg_box(hier, 1, owner); }

// A row here both enables and runs its command: the default branches of aed_menu_state_of and
// aed_process_command look it up. A command that has its own case label in either switch never
// reaches the table there.
constexpr assign_dialog kAssignDialogs[] = {
    {AED_CMD_ASSIGN_DEVICE, device_dialog},
    {AED_CMD_ASSIGN_PIN_LOC_CHIP, asg_pin_loc_chip_dlg_box},
    {AED_CMD_ASSIGN_TIMING, asg_timing_specs_dlg_box},
    {AED_CMD_ASSIGN_CLIQUE, asg_clique_dlg_box},
    {AED_CMD_ASSIGN_LOGIC_OPTIONS, asg_logic_options_dlg_box},
    {AED_CMD_ASSIGN_PROBE, asg_probe_dlg_box},
    {AED_CMD_ASSIGN_CONNECTED_PINS, asg_cpins_dlg_box},
    {AED_CMD_ASSIGN_DEVICE_OPTIONS, device_options_dialog},
    {AED_CMD_ASSIGN_GLOBAL_TIMING, asg_gtime_dlg_box},
    {AED_CMD_ASSIGN_GLOBAL_SYNTHESIS, asg_global_logic_synthesis_dlg_box},
    {AED_CMD_ASSIGN_IGNORE, asg_ignore_assignments_dlg_box},
    {AED_CMD_ASSIGN_CLEAR, asg_clear_assignments_dlg_box},
    {AED_CMD_ASSIGN_BACK_ANNOTATE, asg_back_annotate_dlg_box},
    {AED_CMD_ASSIGN_GLOBAL_PARAMETERS, asg_global_prj_parameters_dlg_box},
};

// Null means that the command is no Assign dialog; aed_menu_state_of relies on this to disable
// command numbers it does not know.
const assign_dialog* assign_dialog_of(int command) {
  for (const assign_dialog& a : kAssignDialogs)
    if (a.command == command) return &a;
  return nullptr;
}

void run_assign_dialog(int dsp_id, const assign_dialog& a) {
  aed_display* d = aed_get_display(dsp_id);
  // The names must be cleared first, because aed_add_selected_names_to_dlg_box only adds; names
  // left from an earlier dialog would otherwise join the new selection.
  asg_clear_selected_names(0);
  aed_add_selected_names_to_dlg_box(dsp_id);
  a.run(hrw_get_project_tree_id(), d->main_hwnd);
}

// True while the compiler, simulator, timing analyzer or programmer runs.
bool task_running() {
  // Without a frame window there is nobody to ask, and the answer is that no task runs.
  return aed_mdi_frame_window != nullptr && ge_send_message(aed_mdi_frame_window, AED_QLSM_TASK_RUNNING, 1, 0) != 0;
}

bool selection_has_names(const aed_display* d) {
  if (d->db_id == nullptr) return false;
  // The next call receives only the database, not the current object, so the position in the
  // selection is kept outside this loop. Do not start a second walk of the same selection inside
  // it.
  for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id))
    if (aed_object_get_assignment_count(o) != 0) return true;
  return false;
}

// A tool tip names what lay under the pointer before the view changed.
void drop_tool_tip(aed_display* d) {
  aed_hide_bubble(d);
  aed_forget_pointed_object();
}

// The caller must have stored the new zoom level already. UpdateWindow paints at once instead of
// leaving the paint message to the queue.
void refresh_view(int dsp_id, aed_display* d) {
  drop_tool_tip(d);
  aed_position_view(dsp_id);
  // The whole viewer: its first row too shows what the new scale draws.
  InvalidateRect(d->child_hwnd[1], nullptr, TRUE);
  UpdateWindow(d->child_hwnd[1]);
}

// The two settings are independent: a caller passes the current value for the one it leaves alone,
// and the branch for it is skipped. A view type other than the device or LAB view is ignored.
void change_view(int dsp_id, int view_type, int last_compilation) {
  aed_display* d = aed_get_display(dsp_id);
  drop_tool_tip(d);
  if (view_type != d->view_type && (view_type == AEDC_DSP_DEVICE_VIEW || view_type == AEDC_DSP_LAB_VIEW)) {
    d->view_type = view_type;
    if (d->db_id != nullptr) {
      // The object table keeps a view flag of its own, 1 for the device view and 0 for the LAB
      // view, which has to change together with the display's view_type.
      aed_object_table_set_view_type(d->db_id->object_table, view_type == AEDC_DSP_DEVICE_VIEW ? 1 : 0);
      aed_object_table_reset_pin_text_max_length(d->db_id->object_table, dsp_id);
      aed_position_view(dsp_id);
      InvalidateRect(d->child_hwnd[1], nullptr, TRUE);
      aed_update_selected_asgn_display(d);
      if (view_type == AEDC_DSP_LAB_VIEW && d->show_routing != 0) aed_update_rout_lines(d->child_hwnd[1]);
    }
    aed_update_color_legend(dsp_id);
  }
  if (last_compilation != d->last_compilation) {
    // Stored before the call, since aed_process_isp_edit is given only the display id and no word
    // of which floorplan is wanted.
    d->last_compilation = last_compilation;
    // The model of the other floorplan, as a reload builds it.
    aed_process_isp_edit(dsp_id);
  }
}

// The buffer is shared by all displays, and its empty first character marks that the text has not
// been fetched. Once filled it is not read from the menu again, so the replacement text set below
// cannot overwrite it.
void set_full_screen_text(const aed_display* d, HMENU menu) {
  if (aed_full_screen_menu_str == nullptr) return;
  // The menu's own text, taken the first time after the buffer was made.
  if (aed_full_screen_menu_str[0] == '\0')
    GetMenuString(menu, AED_CMD_FULL_SCREEN, aed_full_screen_menu_str, AED_FULL_SCREEN_TEXT_SIZE, MF_BYCOMMAND);
  if (d->full_screen) {
    // ModifyMenu replaces the item's flags as well as its text, which drops any check mark, so
    // CheckMenuItem has to follow it in both branches.
    ModifyMenu(menu, AED_CMD_FULL_SCREEN, MF_BYCOMMAND | MF_STRING, AED_CMD_FULL_SCREEN, aed_full_screen_menu_str);
    CheckMenuItem(menu, AED_CMD_FULL_SCREEN, MF_BYCOMMAND | MF_CHECKED);
  } else {
    ModifyMenu(menu, AED_CMD_FULL_SCREEN, MF_BYCOMMAND | MF_STRING, AED_CMD_FULL_SCREEN, "&Full Screen");
    CheckMenuItem(menu, AED_CMD_FULL_SCREEN, MF_BYCOMMAND | MF_UNCHECKED);
  }
}

void set_menu(const aed_display* d, HMENU menu) {
  if (menu == nullptr) return;
  for (int command : kCommands) {
    const aed_menu_item_state s = aed_menu_state_of(d, command);
    // Windows ignores a command that the menu does not contain, so the loop may run over the
    // routing item even after aed_set_optional_menus has deleted it.
    EnableMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (s.enabled ? MF_ENABLED : (MF_GRAYED | MF_DISABLED)));
    CheckMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (s.checked ? MF_CHECKED : MF_UNCHECKED));
  }
  // Must come after the loop, because it replaces the Full Screen item that the loop has just
  // enabled and checked.
  set_full_screen_text(d, menu);
}

void set_buttons(const aed_display* d) {
  // A window run without the shell's toolbar (the module's tools not
  // loaded) has no buttons to set; every other error the toolbar reports.
  if (!tlm_api_is_module_loaded(AED_MODULE_ID)) return;
  for (const aed_button_state& b : aed_button_states(d)) {
    tlm_api_button_enable(AED_MODULE_ID, b.command, b.on ? 1 : 0);
    if (b.toggle) tlm_api_button_toggle(AED_MODULE_ID, b.command, b.pressed ? 1 : 0);
  }
}

// The buttons are set even when there is no frame window and so no menu.
void set_frame_menu(const aed_display* d) {
  if (aed_mdi_frame_window != nullptr) set_menu(d, GetMenu(aed_mdi_frame_window));
  set_buttons(d);
}

}  // namespace

// Display id 0 stands for no display and leaves the menu as it is. Unlike aed_set_menu_state, this
// works on the menu it is handed and does not touch the buttons.
void aed_set_menu_items(int dsp_id, HMENU menu) {
  if (dsp_id != 0) set_menu(aed_get_display(dsp_id), menu);
}

void aed_set_optional_menus(HMENU menu) {
  if (menu == nullptr) return;
  char text[64] = "";
  // GetMenuString returns the length of the text, 0 when the item is missing. Knowing this makes
  // repeated calls harmless: with the setting "on" the first call inserts the item, and the second
  // finds it present and does nothing.
  const bool present = GetMenuString(menu, AED_CMD_SHOW_ROUTING_IN_FLOORPLAN, text, sizeof text, MF_BYCOMMAND) > 0;
  const char* value = ge_get_app_cfg("Floorplan Editor", "SHOW_ROUTING_IN_FLOORPLAN");
  // A missing setting counts as off, and the case of the value does not matter.
  const bool wanted = value != nullptr && strcasecmp(value, "ON") == 0;
  if (wanted && !present)
    InsertMenu(menu, AED_CMD_SHOW_FAN_IN, MF_BYCOMMAND | MF_STRING, AED_CMD_SHOW_ROUTING_IN_FLOORPLAN,
               "Sh&ow Routing in Floorplan");
  else if (!wanted && present)
    DeleteMenu(menu, AED_CMD_SHOW_ROUTING_IN_FLOORPLAN, MF_BYCOMMAND);
}

void aed_set_menu_state(int dsp_id) {
  if (dsp_id != 0) set_frame_menu(aed_get_display(dsp_id));
}

// The display must not be null, but its db_id may be. Each result is a pair, enabled and then
// checked. Expressions that reach into db_id test model first, and that order must stay, since a
// window without a floorplan is asked for its state too. The answer can change while the display
// record does not, because the clipboard, running tasks and window visibility are consulted as
// well.
aed_menu_item_state aed_menu_state_of(const aed_display* d, int command) {
  const bool model = d->db_id != nullptr;
  const int z = d->zoom_level;
  // The last compilation's floorplan cannot be edited: Undo, Cut, Copy, Paste, Delete and Demote
  // are all off while it is shown.
  const bool editable = model && !d->last_compilation;
  switch (command) {
    case AED_CMD_UNDO: return {editable && d->undo_db != nullptr && aed_undo_db_undo_available(d->undo_db), false};
    case AED_CMD_CUT:
    case AED_CMD_COPY:
    case AED_CMD_DELETE:
    case AED_CMD_DEMOTE: return {editable && selection_has_names(d), false};
    case AED_CMD_PASTE: return {editable && (clp_check_clipboard_status() & CLP_QLS_ASSIGNMENTS) != 0, false};
    case AED_CMD_ZOOM_IN: return {model && z != 10, false};
    // The lowest level and the fit level both end zooming out. At level 4 only Normal Size of the
    // four size commands is off; at level 10 Zoom In and Largest Size are.
    case AED_CMD_ZOOM_OUT: return {model && z != 0 && z != AED_FIT_ZOOM_LEVEL, false};
    case AED_CMD_NORMAL_SIZE: return {model && z != 4, false};
    case AED_CMD_LARGEST_SIZE: return {model && z != 10, false};
    case AED_CMD_FIT: return {model, false};
    case AED_CMD_VIEW_EQUATIONS: return {model, d->view_equation != 0};
    case AED_CMD_FULL_SCREEN: return {true, d->full_screen != 0};
    case AED_CMD_ROUTING_STATISTICS: return {model, false};
    case AED_CMD_FIND_TEXT: return {model, false};
    case AED_CMD_FIND_NODE:
    case AED_CMD_FIND_NODE_BUTTON: {
      // Not while "<Multiple items>" stands for several assigned names.
      char chosen[AEDC_NODE_NAME_SIZE] = "";
      const bool multiple = model && selection_has_names(d) &&
                            aed_all_assignments_selected(const_cast<aed_display*>(d), chosen, sizeof chosen) &&
                            d->child_hwnd[8] != nullptr && IsWindowVisible(d->child_hwnd[8]);
      return {!multiple, false};
    }
    case AED_CMD_FIND_NEXT:
    case AED_CMD_FIND_PREVIOUS:
      return {model && ((d->name_table_id != nullptr && aed_is_name_found(d->name_table_id)) ||
                        aed_object_table_get_last_found_object(d->db_id->object_table) != nullptr),
              false};
    case AED_CMD_LOCATE_IN_FLOORPLAN:
    case AED_CMD_LOCATE_IN_FLOORPLAN_2: return {true, false};
    // show_routing is a set of bits: 1 fan-in, 2 fan-out, 8 path. A value of 3 therefore checks
    // both fan items and leaves the path item unchecked.
    case AED_CMD_SHOW_PATH: return {model, (d->show_routing & 8) != 0};
    case AED_CMD_SHOW_FAN_IN: return {model, (d->show_routing & 1) != 0};
    case AED_CMD_SHOW_FAN_OUT: return {model, (d->show_routing & 2) != 0};
    case AED_CMD_DEVICE_VIEW: return {true, d->view_type == AEDC_DSP_DEVICE_VIEW};
    case AED_CMD_LAB_VIEW: return {true, d->view_type == AEDC_DSP_LAB_VIEW};
    case AED_CMD_CURRENT_ASSIGNMENTS: return {true, d->last_compilation == 0};
    case AED_CMD_LAST_COMPILATION: {
      const bool fits = aed_is_fit_available("", nullptr) != 0;
      // The check mark also needs an available fit, so the item is unchecked without one even if
      // last_compilation is set.
      return {fits, fits && d->last_compilation != 0};
    }
    case AED_CMD_GRAY_MOVED_CELLS: return {true, d->moved_cell_gray != 0};
    case AED_CMD_PRINT_SETUP: return {true, false};
    case AED_CMD_FIND_LAST_EDIT: return {model && d->undo_db != nullptr && aed_undo_db_undo_available(d->undo_db), false};
    case AED_CMD_TIMING_SOURCE:
    case AED_CMD_TIMING_DESTINATION:
    // No model test is needed, as selection_has_names returns false without a database. It also
    // comes first, so that the frame is not sent a message when nothing suitable is selected.
    case AED_CMD_TIMING_CUTOFF: return {selection_has_names(d) && !task_running(), false};
    case AED_CMD_DELAY_ANALYSIS:
    case AED_CMD_CLEAR_TIMING_NODES: return {!task_running(), false};
    case AED_CMD_CONVERT_OLD: return {true, false};
    case AED_CMD_PRINT:
    case AED_CMD_PRINT_DIRECT: return {model && !aed_print_job_running(), false};
    case AED_CMD_SHOW_ROUTING_IN_FLOORPLAN: {
      const bool row_col = model && aed_db_device_has_row_col(d->db_id);
      return {row_col, row_col && aed_object_table_is_route_info_view_mode(d->db_id->object_table) != 0};
    }
    default: return {assign_dialog_of(command) != nullptr, false};
  }
}

std::vector<aed_button_state> aed_button_states(const aed_display* d) {
  auto on = [d](int command) { return aed_menu_state_of(d, command).enabled; };
  auto checked = [d](int command) { return aed_menu_state_of(d, command).checked; };
  const bool model = d->db_id != nullptr;
  std::vector<aed_button_state> out;
  for (int command : {AED_CMD_ZOOM_IN, AED_CMD_ZOOM_OUT, AED_CMD_FIT, AED_CMD_UNDO, AED_CMD_CUT, AED_CMD_COPY,
                      AED_CMD_PASTE, AED_CMD_FIND_TEXT, AED_CMD_FIND_NODE_BUTTON})
    out.push_back({command, on(command), false, false});
  out.push_back({AED_CMD_PRINT_DIRECT, model, false, false});
  // The display keeps its routing bits when no floorplan is loaded, so pressed is tied to the
  // model and the buttons then come up.
  for (int command : {AED_CMD_SHOW_PATH, AED_CMD_SHOW_FAN_IN, AED_CMD_SHOW_FAN_OUT})
    out.push_back({command, model, true, model && checked(command)});
  // This button and the next act as a pair: with a fit available exactly one of them is pressed,
  // according to last_compilation.
  out.push_back({AED_CMD_LAST_COMPILATION, on(AED_CMD_LAST_COMPILATION), true, checked(AED_CMD_LAST_COMPILATION)});
  out.push_back({AED_CMD_CURRENT_ASSIGNMENTS, true, true, d->last_compilation == 0});
  return out;
}

// Sends either the one name chosen or every name assigned to the selected objects. A name that
// sits on two objects is sent twice, and an empty list is still passed on with a count of 0.
void aed_process_find_node_in_fled(int dsp_id, int direct) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return;
  std::vector<std::string> names;
  char chosen[AEDC_NODE_NAME_SIZE] = "";
  if (!aed_all_assignments_selected(d, chosen, sizeof chosen)) {
    names.emplace_back(chosen);
  } else {
    for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr;
         o = aed_get_next_selected_rec_id(d->db_id))
      for (aed_name* n = aed_object_get_next_assignment(o, nullptr); n != nullptr;
           n = aed_object_get_next_assignment(o, n))
        names.emplace_back(aed_name_get_text(n));
  }
  // The pointers are collected only after names is complete: adding to that vector can move its
  // strings and leave earlier pointers dangling. They stay valid only until this function returns.
  std::vector<const char*> texts;
  for (const std::string& n : names) texts.push_back(n.c_str());
  asg_locate_node_in_fled(hrw_get_project_tree_id(), static_cast<int>(texts.size()), texts.data(), direct);
}

// Returns 0 for no display or a disabled command and 1 otherwise. The 1 does not promise an
// effect: Fit in a minimized window changes nothing and still returns 1.
int aed_process_command(int dsp_id, int command) {
  if (dsp_id == 0) return 0;
  aed_display* d = aed_get_display(dsp_id);
  // The cases below rely on this test. Show Routing in Floorplan, for one, uses db_id without
  // checking it, because the command is enabled only with a model loaded.
  if (!aed_menu_state_of(d, command).enabled) {
    // The request may have come from an item or button that was out of date, so both are set again
    // to show that the command is off.
    set_frame_menu(d);
    return 0;
  }
  switch (command) {
    case AED_CMD_ZOOM_IN:
    case AED_CMD_ZOOM_OUT:
      aed_next_zoom_level(d, command == AED_CMD_ZOOM_IN ? AED_ZOOM_IN : AED_ZOOM_OUT);
      if (command == AED_CMD_ZOOM_OUT) d->left_strip_bottom = d->top_strip_right = 0;
      refresh_view(dsp_id, d);
      break;
    case AED_CMD_NORMAL_SIZE:
    case AED_CMD_LARGEST_SIZE:
      // These are the same levels that aed_menu_state_of compares with, so the command just used
      // is grayed when the menu is set again.
      d->zoom_level = command == AED_CMD_NORMAL_SIZE ? 4 : 10;
      refresh_view(dsp_id, d);
      break;
    case AED_CMD_FIT:
      drop_tool_tip(d);
      GetClientRect(d->child_hwnd[1], &d->client_rect);
      // The order matters: aed_map_fit_view gets only the display, so client_rect is filled first,
      // and an empty or minimized window stops the test before the mapping runs. A negative result
      // leaves the view where it was.
      if (d->client_rect.right > d->client_rect.left && d->client_rect.bottom > d->client_rect.top &&
          !IsIconic(d->main_hwnd) && aed_map_fit_view(d) >= 0) {
        aed_position_view(dsp_id);
        InvalidateRect(d->child_hwnd[1], nullptr, TRUE);
        UpdateWindow(d->child_hwnd[1]);
      }
      break;
    case AED_CMD_FULL_SCREEN: {
      drop_tool_tip(d);
      d->full_screen = d->full_screen ? 0 : 1;
      ShowWindow(d->child_hwnd[0], d->full_screen ? SW_HIDE : SW_SHOW);
      RECT c{};
      GetClientRect(d->main_hwnd, &c);
      // The main window keeps its size; its own client size is passed again so that the children
      // are laid out anew, now with child 0 hidden or shown. A client rectangle starts at 0,0, so
      // right and bottom are its width and height.
      aed_resize_editor_window(d->main_hwnd, c.right, c.bottom);
      aed_position_view(dsp_id);
      InvalidateRect(d->child_hwnd[1], nullptr, TRUE);
      break;
    }
    case AED_CMD_SHOW_PATH:
      // The path excludes the fan displays. Turning it on assigns 8 outright, so 3 becomes 8 and
      // both fan bits are lost; turning it off gives 0 and does not bring them back.
      if ((d->show_routing & 8) == 0)
        d->show_routing = 8;
      else
        d->show_routing = static_cast<std::uint8_t>(d->show_routing & ~8);
      aed_update_rout_lines(d->child_hwnd[1]);
      InvalidateRect(d->child_hwnd[1], nullptr, TRUE);
      break;
    case AED_CMD_SHOW_FAN_IN:
    case AED_CMD_SHOW_FAN_OUT: {
      const std::uint8_t bit = command == AED_CMD_SHOW_FAN_IN ? 1 : 2;
      // The two fan bits switch independently, but turning one on ends the path display: 8 becomes
      // 9 and then 1. Turning one off keeps the other, so 3 with fan-in switched off becomes 2.
      d->show_routing = static_cast<std::uint8_t>(d->show_routing ^ bit);
      if ((d->show_routing & bit) != 0) d->show_routing = static_cast<std::uint8_t>(d->show_routing & ~8);
      aed_update_rout_lines(d->child_hwnd[1]);
      InvalidateRect(d->child_hwnd[1], nullptr, TRUE);
      break;
    }
    case AED_CMD_DEVICE_VIEW: change_view(dsp_id, AEDC_DSP_DEVICE_VIEW, d->last_compilation); break;
    case AED_CMD_LAB_VIEW: change_view(dsp_id, AEDC_DSP_LAB_VIEW, d->last_compilation); break;
    case AED_CMD_CURRENT_ASSIGNMENTS: change_view(dsp_id, d->view_type, 0); break;
    case AED_CMD_LAST_COMPILATION: change_view(dsp_id, d->view_type, 1); break;
    case AED_CMD_SHOW_ROUTING_IN_FLOORPLAN:
      ge_set_hourglass();
      aed_object_table_toggle_route_info_view_mode(dsp_id, d->db_id->object_table);
      // The line ends are brought up to date after the mode has switched and before the viewer is
      // repainted; a display may have no line table.
      if (d->line_table != nullptr) aed_graphics_table_update_all_route_lines_endpoints(d->line_table);
      aed_position_view(dsp_id);
      InvalidateRect(d->child_hwnd[1], nullptr, TRUE);
      ge_unset_hourglass();
      break;
    case AED_CMD_UNDO:
      ge_set_hourglass();
      aed_undo_edit(dsp_id);
      ge_unset_hourglass();
      break;
    case AED_CMD_VIEW_EQUATIONS: aed_view_equations(dsp_id); break;
    case AED_CMD_DEMOTE: aed_demote_assignments_dialog(d->main_hwnd); break;
    case AED_CMD_CUT: aed_cut_to_clipboard(dsp_id); break;
    case AED_CMD_FIND_TEXT: aed_find_text_dialog(d->main_hwnd); break;
    case AED_CMD_FIND_NODE: aed_find_node(dsp_id, 1); break;
    // The button passes 0 when the selection has names and 1 when it has none, while the menu
    // command always passes 1.
    case AED_CMD_FIND_NODE_BUTTON: aed_find_node(dsp_id, selection_has_names(d) ? 0 : 1); break;
    case AED_CMD_FIND_NEXT: aed_find_text(dsp_id, nullptr, 1); break;
    case AED_CMD_FIND_PREVIOUS: aed_find_text(dsp_id, nullptr, 2); break;
    case AED_CMD_COPY: aed_copy_to_clipboard(dsp_id); break;
    case AED_CMD_PASTE: aed_paste_from_clipboard(dsp_id); break;
    case AED_CMD_DELETE:
      // As if the selection were dropped on the list.
      d->drag_mode = 2;
      // drag_mode has to be set before this call. aed_cut_to_clipboard ends with the same two
      // steps, so Cut and Delete remove assignments alike, except that Cut does so only after at
      // least one name was copied.
      aed_process_lbtn_up_in_list(d->child_hwnd[AEDC_CHILD_LIST], 0, nullptr);
      break;
    case AED_CMD_ROUTING_STATISTICS: aed_routing_statistics_dialog(d->main_hwnd); break;
    case AED_CMD_PRINT_SETUP: aed_print_setup(d->main_hwnd); break;
    case AED_CMD_PRINT:
    case AED_CMD_PRINT_DIRECT: aed_print(d->main_hwnd, dsp_id, command == AED_CMD_PRINT ? 1 : 0); break;
    case AED_CMD_LOCATE_IN_FLOORPLAN:
    case AED_CMD_LOCATE_IN_FLOORPLAN_2: aed_process_find_node_in_fled(dsp_id, 0); break;
    case AED_CMD_FIND_LAST_EDIT: aed_find_last_edit(dsp_id); break;
    case AED_CMD_TIMING_SOURCE: aed_process_delay(dsp_id, AED_QLSM_TA_SOURCE); break;
    case AED_CMD_TIMING_DESTINATION: aed_process_delay(dsp_id, AED_QLSM_TA_DESTINATION); break;
    case AED_CMD_TIMING_CUTOFF: aed_process_delay(dsp_id, AED_QLSM_TA_CUTOFF); break;
    case AED_CMD_DELAY_ANALYSIS: aed_delay_predict(0); break;
    case AED_CMD_CLEAR_TIMING_NODES: aed_delay_clear(0); break;
    case AED_CMD_CONVERT_OLD: ge_send_message(aed_mdi_frame_window, AED_QLSM_CONVERT_OLD, 0, 0); break;
    case AED_CMD_GRAY_MOVED_CELLS:
      d->moved_cell_gray = d->moved_cell_gray ? 0 : 1;
      aed_update_color_legend(dsp_id);
      InvalidateRect(d->child_hwnd[1], nullptr, TRUE);
      break;
    default:
      // Reached by the commands of kAssignDialogs, which have no case of their own here.
      if (const assign_dialog* a = assign_dialog_of(command)) run_assign_dialog(dsp_id, *a);
      break;
  }
  // The command may have changed the zoom, selection, routing bits or undo state, so the menu and
  // buttons are derived afresh.
  set_frame_menu(d);
  return 1;
}

// Adds to the dialogs' list without clearing it, which is the caller's task. Either every name on
// the selected objects is added or, when one name is chosen, only those equal to it without regard
// to case. Without a database nothing is added.
void aed_add_selected_names_to_dlg_box(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return;
  char chosen[AEDC_NODE_NAME_SIZE] = "";
  const bool all = aed_all_assignments_selected(d, chosen, sizeof chosen) != 0;
  for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id))
    for (aed_name* n = aed_object_get_next_assignment(o, nullptr); n != nullptr; n = aed_object_get_next_assignment(o, n)) {
      char text[AEDC_NODE_NAME_SIZE] = "";
      ge_strncpy(text, aed_name_get_text(n), sizeof text);
      if (all || strcasecmp(text, chosen) == 0) asg_add_selected_name(text);
    }
}
