// The Hierarchy Display window: module entry points, the window procedure
// with the shell's supervisor messages, the menu commands and their
// enabling, the mouse actions (select, collapse, drag an area, open a file,
// the context menu), the keys, the auto-scroll timer and the help lookup.

#include <strings.h>

#include <cstdio>

#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/ddsp/hrw_ddsp_internal.h"
#include "hrw/ddsp/hrw_dneighbours.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_nav.h"
#include "mw/mw_windows.h"

namespace {

// Registered in hrwddsp_qls_init and named again in hrwddsp_qls_entry; the two must agree or no
// window can be created.
constexpr const char* kClass = "OVANTI_PRIMARY_hrw_class";
// Loaded into the stall counter at creation: the first three paint messages draw nothing, the
// fourth draws.
constexpr int kStallPaints = 3;
constexpr UINT kAutoScrollTimer = 1;

// These three handles are set by hrwddsp_qls_init, which must run before a window is created or a
// message is sent to the frame.
HWND hrw_mdi_frame = nullptr;
HWND hrw_mdi_client = nullptr;
HINSTANCE hrw_instance = nullptr;
// The display in front, or null; on_activate keeps it and on_destroy drops it, so it does not
// outlive its window.
HWND hrw_active_window = nullptr;

// Kept in the window's extra bytes, so each display has a state of its own; hrw_c_proc_main reads
// it to choose between normal and drag handling.
int mouse_state(HWND window) { return static_cast<int>(GetWindowLong(window, HRW_WB_MOUSE_STATE)); }

void set_mouse_state(HWND window, int state) { SetWindowLong(window, HRW_WB_MOUSE_STATE, state); }

// The high bit of GetKeyState means the key is down; the low bit is only the toggle state and is
// masked off.
bool key_down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// --- Creation and destruction ----------------------------------------------------------------

LRESULT on_create(HWND window) {
  hrw_paint_stall_count = kStallPaints;
  // The window class has CS_OWNDC, so this context belongs to the window for its whole life and is
  // not released here.
  HDC dc = GetDC(window);
  const std::uint16_t id = hrw_d_inst_create_inst(window, dc, HRW_DSP_WINDOW);
  SetWindowWord(window, HRW_WB_DSP_ID, id);
  set_mouse_state(window, HRW_MOUSE_IDLE);
  hrw_d_map_set_refer_pt(POINT{0, 0});
  // The window is still created without a display. Its id stays 0, which the handlers test before
  // they work on the display.
  if (id == 0) {
    hrw_d_window_error("hrw_c_proc_create");
    return 0;
  }
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  // Mind the argument order: the vertical layout takes width then height, the horizontal one
  // height then width.
  if (d->orientation == HRW_VERTICAL) hrw_d_pos_ver_store_tree(&d->tree_width, &d->tree_height);
  else hrw_d_pos_hor_store_tree(&d->tree_height, &d->tree_width, 0);
  hrw_d_send_frame(HRW_QLSM_MDI_CHILD_CREATE, reinterpret_cast<WPARAM>(hrw_instance), reinterpret_cast<LPARAM>(window));
  return 0;
}

void on_destroy(HWND window) {
  // The frame is told first, while the window still has its display id and instance.
  hrw_d_send_frame(HRW_QLSM_MDI_CHILD_DESTROY, reinterpret_cast<WPARAM>(hrw_instance), reinterpret_cast<LPARAM>(window));
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  if (id != 0) hrw_d_inst_delete_inst(id);
  // A timer left running would go on sending ticks to a window that is going away.
  if (timer_flag) {
    KillTimer(window, kAutoScrollTimer);
    timer_flag = 0;
  }
  SetWindowWord(window, HRW_WB_DSP_ID, 0);
  set_mouse_state(window, HRW_MOUSE_IDLE);
  if (hrw_active_window == window) hrw_active_window = nullptr;
}

void set_buttons(const hrw_dsp_info& d, int level, int fit, bool zoom_out) {
  // With autofit on, the three view buttons are grayed together. Otherwise Zoom In stops at level
  // 1 and Fit is grayed once the level already fits.
  const bool manual = !d.autofit;
  tlm_api_button_enable(HRW_DSP_MODULE_ID, HRW_CMD_ZOOM_OUT, manual && zoom_out ? 1 : 0);
  tlm_api_button_enable(HRW_DSP_MODULE_ID, HRW_CMD_ZOOM_IN, manual && level != 1 ? 1 : 0);
  tlm_api_button_enable(HRW_DSP_MODULE_ID, HRW_CMD_FIT, manual && level != fit ? 1 : 0);
}

// The palette's view buttons as the active display stands now.  The level
// that fits depends on the window's size and the tree's, so they are set
// again whenever either changes or another display comes to the front, not
// only when a menu opens: otherwise the palette keeps showing Fit and Zoom
// Out grayed after the window was made smaller than the tree.
void set_button_states(HWND window) {
  // The palette is shared, so a display that is not in front must not change its buttons.
  if (window == nullptr || window != hrw_active_window) return;
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  const hrw_dsp_info* d = id != 0 ? hrw_d_inst_get_dsp_info(id) : nullptr;
  if (d == nullptr) return;
  const int level = hrw_d_map_get_zoom_level();
  const int fit = hrw_d_map_get_fit_zoom_level(id);
  // At level 1 zooming out stays possible even if that level fits. Level 3 with fit 3 grays Zoom
  // Out; level 1 with fit 1 does not.
  set_buttons(*d, level, fit, level == 1 || level != fit);
}

void on_activate(HWND window, LPARAM lparam) {
  // WM_MDIACTIVATE goes to both the window losing the front and the one gaining it; lparam names
  // the one gaining it.
  const bool active = reinterpret_cast<HWND>(lparam) == window;
  hrw_d_send_frame(HRW_QLSM_MDI_CHILD_ACTIVATE, active ? 1 : 0, reinterpret_cast<LPARAM>(window));
  if (active) {
    hrw_active_window = window;
    if (GetFocus() != window) SetFocus(window);
    set_button_states(window);
  } else if (hrw_active_window == window) {
    // Cleared only while it still names this window, so a display that has already taken the front
    // keeps it.
    hrw_active_window = nullptr;
  }
  UpdateWindow(window);
}

// Both results are string literals, so the pointer stays valid after it has been sent back as a
// message result.
const char* version_text() {
  const char* full = ge_get_cfg("FULL_VERSION");
  return full != nullptr && strcasecmp(full, "on") == 0 ? "Version 1.0 Release Candidate 1 (build of 2026)"
                                                         : "Version 1.0 (build of 2026)";
}

// --- Menu states ------------------------------------------------------------------------------

void enable(HMENU menu, int command, bool on) { EnableMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); }

void check(HMENU menu, int command, bool on) { CheckMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); }

// --- Commands ----------------------------------------------------------------------------------

hdb_hid top_record() { return hrw_d_first_record(hrw_d_active_root()); }

// An assignment dialog on the top file record, after the selected names.
template <class Dialog>
void assignment_dialog(HWND window, Dialog dialog) {
  // The names must be handed over before the dialog opens, since the dialog call comes back only
  // after it has done its work.
  hrw_c_proc_add_selection_in_dlg(window);
  dialog(top_record(), window);
}

bool assignment_command(HWND window, int command) {
  switch (command) {
    // This dialog takes an extra int between record and window; the lambda supplies it so that the
    // template can call it like the others.
    case 0x4500: assignment_dialog(window, [](hdb_hid h, HWND w) { asg_device_dlg_box(h, 1, w); }); return true;
    case 0x4501: assignment_dialog(window, asg_pin_loc_chip_dlg_box); return true;
    case 0x4502: assignment_dialog(window, asg_timing_specs_dlg_box); return true;
    case 0x4503: assignment_dialog(window, asg_clique_dlg_box); return true;
    case 0x4504: assignment_dialog(window, asg_logic_options_dlg_box); return true;
    case 0x4505: assignment_dialog(window, asg_probe_dlg_box); return true;
    case 0x4506: assignment_dialog(window, asg_cpins_dlg_box); return true;
    // Called directly with its extra argument, without handing over the selected names first.
    case 0x4507: asg_device_options_dlg_box(top_record(), 1, window); return true;
    case 0x4508: assignment_dialog(window, asg_global_prj_parameters_dlg_box); return true;
    case 0x4509: assignment_dialog(window, asg_gtime_dlg_box); return true;
    case 0x4510: assignment_dialog(window, asg_global_logic_synthesis_dlg_box); return true;
    case 0x4511: assignment_dialog(window, asg_ignore_assignments_dlg_box); return true;
    case 0x4512: assignment_dialog(window, asg_clear_assignments_dlg_box); return true;
    case 0x4513: assignment_dialog(window, asg_back_annotate_dlg_box); return true;
    case HRW_CMD_CONVERT_OLD: hrw_d_send_frame(HRW_QLSM_CONVERT_OLD, 0, 0); return true;
    // False makes menu_command report the command as unknown.
    default: return false;
  }
}

void menu_command(HWND window, int command) {
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  if (id == 0) return;
  // A command forgets the rubber-band area but not the selected files, which several of the
  // commands below work on.
  hrw_d_area_clear(id);
  switch (command) {
    case HRW_CMD_VERTICAL: hrw_c_view_orient_ver(window); break;
    case HRW_CMD_HORIZONTAL: hrw_c_view_orient_hor(window); break;
    case HRW_CMD_CHANGE_FILE_TYPE: hrw_c_file_change_type(); break;
    case HRW_CMD_SHOW_ALL: hrw_c_view_uncollapse_all(window); break;
    // Zooming, fitting and autofit change which view commands apply, so the menu is set again at
    // once; that call also updates the palette buttons.
    case HRW_CMD_ZOOM_IN: hrw_c_view_zoom_in(window); hrw_c_set_menu_states(window, GetMenu(hrw_mdi_frame)); break;
    case HRW_CMD_ZOOM_OUT: hrw_c_view_zoom_out(window); hrw_c_set_menu_states(window, GetMenu(hrw_mdi_frame)); break;
    case HRW_CMD_FIT: hrw_c_view_fit(window); hrw_c_set_menu_states(window, GetMenu(hrw_mdi_frame)); break;
    case HRW_CMD_NORMAL: hrw_c_view_normal(window); break;
    case HRW_CMD_COMPACT: hrw_c_view_compact(window); break;
    case HRW_CMD_AUTOFIT: hrw_c_view_autofit(window); hrw_c_set_menu_states(window, GetMenu(hrw_mdi_frame)); break;
    case HRW_CMD_PRINT: hrw_c_file_print(id, 1); break;
    case HRW_CMD_PRINT_SELECTED: hrw_c_proc_print_project(window); break;
    case HRW_CMD_PRINT_SETUP: hrw_c_file_print_setup(); break;
    case HRW_CMD_PRINT_NOW: hrw_c_file_print(id, 0); break;
    case HRW_CMD_OPEN_EDITORS: hrw_c_sel_open_editor_cmd(id); break;
    case HRW_CMD_CLOSE_EDITORS: hrw_c_sel_close_editor_cmd(id); break;
    case HRW_CMD_SELECT_HIERARCHY: hrw_c_file_select_hierarchy(); break;
    case HRW_CMD_LOCATE_IN_FLED: hrw_c_proc_find_fled(window, 0); break;
    case HRW_CMD_FIND_IN_FLED: hrw_c_proc_find_fled(window, 1); break;
    default:
      if (!assignment_command(window, command)) hrw_d_window_error("hrw_c_proc_menu_command");
      break;
  }
}

// --- Mouse --------------------------------------------------------------------------------------

// Without Shift a press forgets the area (deselecting its files) and the selection.
void clear_area_and_selection(std::uint16_t id) {
  // The deselecting walk and the area paint both come before the clearing, because the area is
  // what tells them where to work.
  if (hrw_d_area_is_defined(id)) {
    hrw_d_draw_paint(id, HRW_PAINT_AREA_BORDER);
    hrw_c_sel_area_deselect(id);
    hrw_d_draw_paint(id, HRW_PAINT_AREA);
    hrw_d_area_clear(id);
  }
  if (hrw_c_sel_select_status(id)) hrw_c_sel_deselect(id);
}

void left_press(HWND window, WPARAM keys, LPARAM position) {
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  if (id == 0) return;
  // With the mouse captured, the release arrives even if the pointer has left the window by then.
  SetCapture(hrw_active_window != nullptr ? hrw_active_window : window);
  const bool shift = key_down(VK_SHIFT);
  if (!shift) clear_area_and_selection(id);
  // Shift with nothing selected stretches an area from the last drag's start point to this press
  // and finishes it at once, without waiting for a release.
  if (shift && !hrw_c_sel_select_status(id)) {
    set_mouse_state(window, HRW_MOUSE_AREA);
    hrw_c_area_define_cont(id, position);
    hrw_c_area_define_end(id);
    ReleaseCapture();
    set_mouse_state(window, HRW_MOUSE_IDLE);
    return;
  }
  // The position has to be stored before the hit test, which reads it from the display.
  hrw_d_map_set_ptr(id, position, WM_LBUTTONDOWN);
  void* hit = nullptr;
  int kind = 0;
  if (!hrw_d_find_object_at_point(id, &hit, &kind)) {
    set_mouse_state(window, HRW_MOUSE_AREA);
    const hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
    // The message's key flags go along so that the Control state of the press is remembered for
    // the end of the drag.
    hrw_c_area_define_start(id, POINT{d->ptr_log_x, d->ptr_log_y}, static_cast<int>(keys));
    return;
  }
  // A press on an object only marks the state; selecting or collapsing waits for left_release.
  set_mouse_state(window, HRW_MOUSE_OBJECT);
  if (kind == HRW_HIT_BUTTON) {
    auto* node = static_cast<hdb_inode*>(hit);
    // Looks 3 and 4 are for a collapsed and an expanded node while pressed; mouse_move draws the
    // same button with 1 and 2.
    hrw_d_draw_button_look(id, node, hrw_d_collapsed(node) ? 3 : 4);
  }
}

void mouse_move(HWND window, LPARAM position) {
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  if (id == 0) return;
  if (mouse_state(window) == HRW_MOUSE_AREA) {
    hrw_c_area_define_cont(id, position);
    return;
  }
  void* hit = nullptr;
  int kind = 0;
  // Runs before the new position is stored, so it tests the object under the previous one and
  // redraws that button before the pointer moves on.
  if (hrw_d_find_object_at_point(id, &hit, &kind) && kind == HRW_HIT_BUTTON) {
    auto* node = static_cast<hdb_inode*>(hit);
    hrw_d_draw_button_look(id, node, hrw_d_collapsed(node) ? 1 : 2);
  }
  hrw_d_map_set_ptr(id, position, 0);  // also stops auto-scrolling
}

void left_release(HWND window, LPARAM position) {
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  if (id == 0) return;
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (mouse_state(window) == HRW_MOUSE_AREA) {
    hrw_d_map_set_ptr(id, position, WM_LBUTTONUP);
    hrw_c_area_define_end(id);
    ReleaseCapture();
    set_mouse_state(window, HRW_MOUSE_IDLE);
    return;
  }
  // The last position stored, by the press or by a later mouse_move, and the hit test below uses
  // it too. It is copied because the next hrw_d_map_set_ptr overwrites it.
  const POINT pressed{d->ptr_log_x, d->ptr_log_y};
  void* hit = nullptr;
  int kind = 0;
  const bool found = hrw_d_find_object_at_point(id, &hit, &kind) != 0;
  hrw_d_map_set_ptr(id, position, WM_LBUTTONUP);
  ReleaseCapture();
  set_mouse_state(window, HRW_MOUSE_IDLE);
  // The release counts as a click only if it lands on that same logical point.
  if (!found || pressed.x != d->ptr_log_x || pressed.y != d->ptr_log_y) return;
  switch (kind) {
    // This toggles, but a press without Shift has already cleared the selection: with A and B
    // selected, a click on A leaves A alone, while Shift and a click on A leaves B.
    case HRW_HIT_NAME: hrw_c_sel_bmap_pic(id, hrw_d_first_record(static_cast<hdb_inode*>(hit))); break;
    case HRW_HIT_BUTTON: hrw_c_proc_collapse(id, static_cast<hdb_inode*>(hit)); break;
    case HRW_HIT_PICTURE: hrw_c_sel_bmap_pic(id, static_cast<hdb_hid>(hit)); break;
    // An extension ends up here: a single click on it does nothing, a double click opens its file.
    default: break;
  }
}

void double_click(HWND window, LPARAM position) {
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  if (id == 0) return;
  hrw_d_map_set_ptr(id, position, WM_LBUTTONDBLCLK);
  void* hit = nullptr;
  int kind = 0;
  if (!hrw_d_find_object_at_point(id, &hit, &kind)) return;
  // A name stands for its node's first file, a picture or extension for the file it belongs to.
  if (kind == HRW_HIT_NAME) hrw_c_proc_open_editor(id, hrw_d_first_record(static_cast<hdb_inode*>(hit)));
  else if (kind == HRW_HIT_PICTURE || kind == HRW_HIT_EXTENSION) hrw_c_proc_open_editor(id, static_cast<hdb_hid>(hit));
}

void context_menu(HWND window, LPARAM position) {
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  if (id == 0) return;
  // As with a left press, Shift keeps what is selected, and the object under the pointer is then
  // toggled.
  if (!key_down(VK_SHIFT)) clear_area_and_selection(id);
  hrw_d_map_set_ptr(id, position, WM_RBUTTONDOWN);
  void* hit = nullptr;
  int kind = 0;
  if (!hrw_d_find_object_at_point(id, &hit, &kind)) return;
  if (kind == HRW_HIT_NAME) hrw_c_sel_bmap_pic(id, hrw_d_first_record(static_cast<hdb_inode*>(hit)));
  else if (kind == HRW_HIT_PICTURE) hrw_c_sel_bmap_pic(id, static_cast<hdb_hid>(hit));
  // The menu's commands work on selected files, so without any it is not shown.
  if (!hrw_c_sel_select_status(id)) return;
  HMENU loaded = LoadMenu(hrw_instance, "hrw_right_button_menu");
  HMENU popup = loaded != nullptr ? GetSubMenu(loaded, 0) : nullptr;
  if (popup == nullptr) return;
  // The popup holds only some of the commands; Windows ignores enabling or checking an item the
  // menu does not have.
  hrw_c_set_menu_states(window, popup);
  // The halves of the message position are signed 16-bit values; without the casts a negative
  // coordinate would turn into a large positive one.
  POINT at{static_cast<std::int16_t>(LOWORD(position)), static_cast<std::int16_t>(HIWORD(position))};
  ClientToScreen(window, &at);
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
  // Destroying the loaded menu destroys its submenu as well, so popup needs no call of its own.
  DestroyMenu(loaded);
}

void timer_tick(HWND window) {
  HWND target = hrw_active_window != nullptr ? hrw_active_window : window;
  const std::uint16_t id = hrw_c_window_dsp_id(target);
  if (id == 0) return;
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  ScreenToClient(target, &cursor);
  // The cursor can be outside the client area; x = -5 is packed as 0xFFFB, which reads as -5 again
  // when taken as a signed 16-bit value.
  const LPARAM position = MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y));
  // WM_TIMER is passed only while a button action is under way; 0 stops the auto-scrolling.
  hrw_d_map_set_ptr(id, position, mouse_state(target) != HRW_MOUSE_IDLE ? WM_TIMER : 0);
  // A mouse at rest sends no moves of its own, so one is sent here to let a dragged area grow with
  // the scrolling.
  SendMessage(target, WM_MOUSEMOVE, 0, position);
}

// --- Keys and help -------------------------------------------------------------------------------

void key_down_message(HWND window, WPARAM key) {
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  if (id == 0 || mouse_state(window) != HRW_MOUSE_IDLE) return;
  const bool shift = key_down(VK_SHIFT), ctrl = key_down(VK_CONTROL);
  if (key == VK_ESCAPE) {
    hrw_d_draw_paint(id, HRW_PAINT_ALL);
    return;
  }
  if ((key != VK_PRIOR && key != VK_NEXT) || shift) return;
  const bool up = key == VK_PRIOR;
  // Page Up and Page Down scroll with 5 and 6, with Control 7 and 8; Control and Page Down gives
  // 8.
  hrw_d_scrl_generic(id, ctrl ? (up ? 7 : 8) : (up ? 5 : 6), 1);
}

void help(HWND window, WPARAM kind, LPARAM point) {
  if (kind == 1) return;
  if (kind != 2) {
    hrw_d_window_error("hrw_c_proc_hlp_context");
    return;
  }
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  if (id == 0) return;
  hrw_d_map_set_ptr(id, point, 0);
  void* hit = nullptr;
  int hit_kind = 0;
  static const char* const kTopics[] = {"hr_context", "hr_basic_file", "hr_basic_radio", "hr_basic_fileicons",
                                        "hr_basic_ext"};
  hrw_d_find_object_at_point(id, &hit, &hit_kind);
  // The table is indexed by the hit kind, so its order must follow the HRW_HIT_ values. A miss
  // leaves the kind at 0 and shows the general topic.
  hlp_display_help_topic(kTopics[hit_kind >= 1 && hit_kind <= 4 ? hit_kind : 0]);
}

void color_change(HWND window) {
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  if (id == 0) return;
  // The old pens are given up before new ones are made, and the repaint comes last so that it
  // draws in the new colors.
  hrw_d_obj_pen_end(id);
  hrw_d_obj_pen_init(id);
  hrw_d_draw_paint(id, HRW_PAINT_ALL);
}

// The first paints after creation draw nothing; the window stays invalid,
// so the paint comes again until the counter has run down.
void paint(HWND window, WPARAM mode) {
  if (hrw_paint_stall_count > 0) {
    --hrw_paint_stall_count;
    return;
  }
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  if (id != 0) hrw_d_draw_process_paint_msg(id, static_cast<int>(mode));
}

// Messages while the mouse is dragging an area or pressing an object.
LRESULT dragging(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE: mouse_move(window, lparam); return 0;
    case WM_LBUTTONUP: left_release(window, lparam); return 0;
    // The state is first set in on_create; until then the extra bytes are zero, so creation is
    // handled here too, whatever state zero stands for.
    case WM_CREATE: return on_create(window);
    case WM_PAINT: paint(window, wparam); return 0;
    case WM_TIMER: timer_tick(window); return 0;
    case HRW_QLSM_QUERY_DESIGN_CHANGE: return 1;
    case HRW_QLSM_CLOSE:
      ReleaseCapture();
      // The state must be idle before the call below, or hrw_c_proc_main would send the message
      // straight back here without end.
      set_mouse_state(window, HRW_MOUSE_IDLE);
      return hrw_c_proc_main(window, message, wparam, lparam);
    // Keys and menu commands get only the default handling until the mouse button is released.
    default: return DefMDIChildProc(window, message, wparam, lparam);
  }
}

}  // namespace

// --- Module state -----------------------------------------------------------------------------------

HWND hrw_c_active_window() { return hrw_active_window; }
HWND hrw_c_frame_window() { return hrw_mdi_frame; }
HINSTANCE hrw_c_instance() { return hrw_instance; }

std::uint16_t hrw_c_window_dsp_id(HWND window) {
  // 0 means no display, for a null or destroyed window as well as for one whose instance could not
  // be created.
  return window != nullptr && IsWindow(window) ? GetWindowWord(window, HRW_WB_DSP_ID) : 0;
}

LRESULT hrw_d_send_frame(UINT message, WPARAM wparam, LPARAM lparam) {
  return ge_send_message(hrw_mdi_frame, message, wparam, lparam);
}

void hrw_c_set_menu_states(HWND window, HMENU menu) {
  const std::uint16_t id = hrw_c_window_dsp_id(window);
  hrw_dsp_info* d = id != 0 ? hrw_d_inst_get_dsp_info(id) : nullptr;
  if (menu == nullptr || d == nullptr) {
    hrw_d_window_error("hrw_c_proc_init_menu");
    return;
  }
  // Autofit chooses the level itself, so the manual zoom commands are grayed while it is on.
  const bool manual = !d->autofit;
  const int level = hrw_d_map_get_zoom_level();
  const int fit = hrw_d_map_get_fit_zoom_level(id);
  // A nonzero size means a scroll bar is showing, so something may lie outside the view; Fit then
  // stays enabled even at the level that fits.
  const bool bars = d->hbar_height != 0 || d->vbar_width != 0;
  const bool zoom_out = level == 1 || level != fit;
  const bool any = hrw_c_sel_select_status(id) != 0;
  // Locating and finding in the floorplan need a selected source file, while printing and opening
  // take any selected file.
  const bool source = hrw_c_sel_source_selected(id) != 0;
  check(menu, HRW_CMD_VERTICAL, d->orientation == HRW_VERTICAL);
  check(menu, HRW_CMD_HORIZONTAL, d->orientation == HRW_HORIZONTAL);
  enable(menu, HRW_CMD_CHANGE_FILE_TYPE, hrw_c_sel_only_one(id) != 0);
  enable(menu, HRW_CMD_ZOOM_IN, manual && level != 1);
  enable(menu, HRW_CMD_ZOOM_OUT, manual && zoom_out);
  enable(menu, HRW_CMD_FIT, manual && (level != fit || bars));
  enable(menu, HRW_CMD_NORMAL, manual && level != HRW_ZOOM_NORMAL);
  enable(menu, HRW_CMD_COMPACT, d->orientation == HRW_HORIZONTAL);
  check(menu, HRW_CMD_COMPACT, d->compact != 0);
  check(menu, HRW_CMD_AUTOFIT, d->autofit != 0);
  enable(menu, HRW_CMD_PRINT_SELECTED, any);
  enable(menu, HRW_CMD_OPEN_EDITORS, any);
  // Needs a selected file that is open; other selected files do not matter, since closing skips
  // those that are not open.
  enable(menu, HRW_CMD_CLOSE_EDITORS, hrw_c_sel_open_status(id) != 0);
  enable(menu, HRW_CMD_LOCATE_IN_FLED, source);
  enable(menu, HRW_CMD_FIND_IN_FLED, source);
  // The palette gets the same level and fit as the menu, so both agree after a menu opens.
  set_buttons(*d, level, fit, zoom_out);
}

// --- Entry points -------------------------------------------------------------------------------------

int hrwddsp_DllEntry() { return 1; }

// The entry with id 0 ends the list, here and in the palette table below.
const tlm_tool_desc hrw_buttons[] = {
    {HRW_CMD_SHOW_ALL, "all_hrw", "HRW Options Show All Hierarchy Branches", 0, WM_COMMAND, HRW_CMD_SHOW_ALL, 0},
    {HRW_CMD_FIND_IN_FLED, "find_fled", "HRW Utilities Find Node in Floorplan", 0, WM_COMMAND, HRW_CMD_FIND_IN_FLED, 0},
    {HRW_CMD_PRINT_NOW, "fprint", "HRW File Print", 0, WM_COMMAND, HRW_CMD_PRINT_NOW, 0},
    {0, "", "", 0, 0, 0, 0},
};

const tlm_tool_desc hrw_tool_palette_buttons[] = {
    {HRW_CMD_FIT, "view_fit", "HRW View Fit in Window", 0, WM_COMMAND, HRW_CMD_FIT, 0},
    {HRW_CMD_ZOOM_OUT, "zoom_out", "HRW View Zoom Out", 0, WM_COMMAND, HRW_CMD_ZOOM_OUT, 0},
    {HRW_CMD_ZOOM_IN, "zoom_in", "HRW View Zoom In", 0, WM_COMMAND, HRW_CMD_ZOOM_IN, 0},
    {0, "", "", 0, 0, 0, 0},
};

int hrwddsp_qls_attributes(mapp_attrib_rec* record) {
  *record = mapp_attrib_rec{};
  record->module_id = HRW_DSP_MODULE_ID;
  record->version = 1;
  record->module_type = MAPP_TYPE_HIERARCHY_DISPLAY;
  record->several_copies = 0;
  record->init_priority = 0x8000;
  record->exit_priority = 0x8000;
  ge_strncpy(record->menu_text, "&Hierarchy Display", sizeof record->menu_text);
  ge_strncpy(record->prefix, "HRW", sizeof record->prefix);
  ge_strncpy(record->bitmap_name, "hrw", sizeof record->bitmap_name);
  // The record keeps pointers to these tables, not copies; they are static and last as long as the
  // module.
  record->toolbar_buttons = hrw_buttons;
  record->palette_buttons = hrw_tool_palette_buttons;
  return 1;
}

int hrwddsp_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  hrw_mdi_frame = frame;
  hrw_mdi_client = client;
  hrw_instance = instance;
  hrw_register_string_table();
  hrw_d_register_pictures(instance);
  hrw_d_register_menus(instance);
  hrw_d_register_dialogs(instance);
  // From here on a change in the project can call hrw_d_refresh; hrwddsp_qls_exit takes the hook
  // away again.
  hrw_set_display_refresh(hrw_d_refresh);
  WNDCLASS wc{};
  // CS_DBLCLKS is needed for double clicks to arrive at all, CS_OWNDC for the context that
  // on_create keeps, and the redraw styles repaint the whole window when its size changes.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS | CS_OWNDC;
  wc.lpfnWndProc = hrw_c_proc_main;
  // Room for the display id and the mouse state of each window.
  wc.cbWndExtra = HRW_WINDOW_BYTES;
  wc.hInstance = instance;
  wc.hIcon = ge_load_window_icon(instance, "icon");
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // With the null brush Windows does not erase the background, so the display's own painting has
  // to cover it.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = kClass;
  const ATOM registered = RegisterClass(&wc);
  hrw_d_map_init();
  hrw_d_font_init();
  hrw_d_draw_init();
  hrw_d_bmap_init();
  // The setup above runs even when registration failed; the result reports only whether the class
  // was registered.
  return registered != 0 ? 1 : 0;
}

HWND hrwddsp_qls_entry(HWND, HWND client, HINSTANCE instance) {
  MDICREATESTRUCT create{};
  create.szClass = kClass;
  create.szTitle = "Hierarchy Display";
  create.hOwner = instance;
  create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
  create.style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_HSCROLL | WS_VSCROLL |
                 WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // WM_CREATE is handled inside this call, so on_create has finished when the handle comes back.
  // On failure the result is null, after three beeps.
  HWND window = reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
  if (window == nullptr)
    for (int i = 0; i < 3; ++i) MessageBeep(0);
  return window;
}

int hrwddsp_qls_exit() {
  // The hook goes first, so that no refresh can reach instances and drawing objects that are being
  // torn down.
  hrw_set_display_refresh(nullptr);
  hrw_d_inst_end();
  hrw_d_draw_end();
  hrw_d_font_end();
  hrw_d_bmap_end();
  return 1;
}

void hrw_d_refresh() {
  const std::uint16_t id = hrw_d_inst_get_dsp_id();
  if (id == 0) return;
  // The positions must be worked out again before the repaint, which draws from them; the buttons
  // follow because the level that fits may have changed with the tree.
  hrw_d_pos_calculate(id);
  hrw_d_draw_paint(id, HRW_PAINT_ALL);
  if (const hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id); d != nullptr) set_button_states(d->window);
}

LRESULT hrw_c_proc_main(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Must come first: while an area is dragged or an object pressed, dragging() handles the few
  // messages that matter and the switch below is not reached.
  if (mouse_state(window) != HRW_MOUSE_IDLE) return dragging(window, message, wparam, lparam);
  switch (message) {
    case WM_CREATE: return on_create(window);
    case WM_DESTROY: on_destroy(window); return 0;
    case WM_SIZE:
      hrw_d_map_set_log_win_size(hrw_c_window_dsp_id(window), lparam);
      // The fitting level depends on the window size just stored, so the buttons are set after it.
      // The default procedure still needs the message to keep the MDI client in order.
      set_button_states(window);
      return DefMDIChildProc(window, message, wparam, lparam);
    case WM_CLOSE:
      hrw_c_sel_deselect(hrw_c_window_dsp_id(window));
      // Closing is put to the frame, and the window is not destroyed here; that happens when
      // HRW_QLSM_CLOSE comes to the window itself.
      hrw_d_send_frame(HRW_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_ERASEBKGND: return IsIconic(window) ? 0 : DefMDIChildProc(window, message, wparam, lparam);
    case WM_PAINT: paint(window, wparam); return 0;
    case WM_TIMER: timer_tick(window); return 0;
    case WM_KEYDOWN: key_down_message(window, wparam); return 0;
    case WM_COMMAND: menu_command(window, LOWORD(wparam)); return 0;
    case WM_HSCROLL: hrw_c_view_hscroll(window, wparam); return 0;
    case WM_VSCROLL: hrw_c_view_vscroll(window, wparam); return 0;
    case WM_INITMENU: hrw_c_set_menu_states(window, GetMenu(hrw_mdi_frame)); return 0;
    case WM_LBUTTONDOWN: left_press(window, wparam, lparam); return 0;
    case WM_LBUTTONDBLCLK: double_click(window, lparam); return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: context_menu(window, lparam); return 0;
    case WM_MDIACTIVATE:
      on_activate(window, lparam);
      // Called after our own handling, as MDI child windows must pass this message on; the result
      // is 0 whatever it returns.
      DefMDIChildProc(window, message, wparam, lparam);
      return 0;
    case HRW_QLSM_CLOSE:
      set_mouse_state(window, HRW_MOUSE_IDLE);
      // An MDI child is destroyed through its client window, so that the client can update its own
      // list and activate another child.
      SendMessage(hrw_mdi_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
      return 1;
    case HRW_QLSM_QUERY_DESIGN_CHANGE:
    case HRW_QLSM_CLOSE_QUERY: return 1;
    case HRW_QLSM_HELP: help(window, wparam, lparam); return 0;
    case HRW_QLSM_COLOR_CHANGE: color_change(window); return 0;
    // The text's address travels as the message result, which works only for a receiver in the
    // same process.
    case HRW_QLSM_GET_VERSION_TEXT: return reinterpret_cast<LRESULT>(version_text());
    case WM_QUERYENDSESSION:
    case HRW_QLSM_CHANGE_HRW_ID:
    case HRW_QLSM_DESIGN_CHANGE:
    case HRW_QLSM_FILE_MODIFIED:
    case HRW_QLSM_LOAD_FILE:
    case HRW_QLSM_LOCATE:
    case HRW_QLSM_SAVE_FILE:
    case HRW_QLSM_UNLOAD_FILE: return 0;
    default: return DefMDIChildProc(window, message, wparam, lparam);
  }
}
