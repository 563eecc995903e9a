// The Compiler window's commands: the states of the Start and Stop buttons
// and of the compiler's menu items, the menu and button commands (option
// switches, the settings dialogs, Start and Stop), the double click on an
// output file's icon, the lookup of a tool's menu item and the help topics.

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cmpw/cmp_internal.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "hlpw/hlp.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"


namespace {

// Turns menu, button and mouse input on the Compiler window into changes of cmp_opt, settings
// dialogs, and calls to the compile and shell services. cmp_do_command handles Start and Stop
// first, then the option ids unless the assignments are locked, and ends with cmp_set_menu, which
// derives buttons, grayed items and check marks from the current globals. The option handlers
// therefore change state and leave the display to that refresh. Double clicks and help requests
// test a point against the rectangles that the layout stored in cmp_box.
constexpr UINT kQlsmLoadFile = 1033;
constexpr UINT kQlsmQueryProjectSave = 1066;

// The items grayed while a compile runs.
constexpr int kGrayedWhileCompiling[] = {16645, 16647, 16649, 16655, 16656, 16657, 16658,
                                         16660, 16662, 16669, 16670, 16673, 16674, 16675};

// The shell's load-file record: a word it ignores, a hierarchy id, a path.
struct load_record {
  std::int32_t reserved;
  std::intptr_t hierarchy_id;
  const char* path;
};

bool compiling() { return cmp_compile_state == 1; }

UINT state_of(bool enabled) { return enabled ? MF_ENABLED : MF_GRAYED; }

// MF_BYCOMMAND searches the submenus too, so the handle of the menu bar is enough to reach an item
// by id.
void set_item(HMENU menu, int id, UINT state) { EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | state); }

void check_item(HMENU menu, int id, int on) {
  CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// Start and Stop are never enabled together. Stop goes gray as soon as cmp_stop_compile is set, so
// a stop is requested once. Either window may still be null.
void set_buttons() {
  if (compiling()) {
    if (cmp_stop_window != nullptr) EnableWindow(cmp_stop_window, !cmp_disable_buttons && !cmp_stop_compile);
    if (cmp_start_window != nullptr) EnableWindow(cmp_start_window, FALSE);
    return;
  }
  if (cmp_stop_window != nullptr) EnableWindow(cmp_stop_window, FALSE);
  if (cmp_start_window != nullptr) EnableWindow(cmp_start_window, !cmp_disable_buttons && !cmp_a_bkg_task_is_active);
}

// Puts the items in their state for an idle compiler; s is already grayed when a functional SNF or
// the SNF linker is chosen.
void set_idle_states(HMENU menu, UINT s) {
  const cmp_options& o = cmp_opt;
  const bool snf_compile = o.do_func_snf || o.do_snf_linker;
  for (int id : {16641, 16653, 16656, 16657, 16658, 16660, 16661, 16667, 16668, 16669, 16670, 16673, 16674})
    set_item(menu, id, s);
  set_item(menu, 16645, state_of(!snf_compile));
  set_item(menu, 16647, MF_ENABLED);
  // The two switches exclude each other but leave a way back. With do_snf_linker 1 and do_func_snf
  // 0, item 16649 is gray and 16662 stays enabled; with the values swapped, 16662 is gray and
  // 16649 enabled.
  set_item(menu, 16649, state_of(!(o.do_snf_linker && !o.do_func_snf)));
  set_item(menu, 16655, state_of(o.do_timing_snf && !snf_compile));
  set_item(menu, 16662, state_of(!o.do_func_snf));
  set_item(menu, 16675, MF_ENABLED);
}

void set_checks(HMENU menu) {
  const cmp_options& o = cmp_opt;
  const std::pair<int, int> checks[] = {
      {16645, o.do_timing_snf}, {16647, o.total_recompile},   {16649, o.do_func_snf},     {16655, o.optimize_timing_snf},
      {16656, o.do_drc},        {16657, o.edit_fit},          {16658, o.do_verilog_output}, {16660, o.do_vhdl_output},
      {16662, o.do_snf_linker}, {16667, o.do_snf2edf},        {16669, o.smart_recompile},  {16670, o.generate_tdo},
      {16676, o.preserve_node_name_synonyms},
  };
  for (const auto& [id, on] : checks) check_item(menu, id, on);
}

// A switch of the options record, inverted and written.
void toggle(int& field) {
  // Whatever nonzero value was there becomes 0, so after a toggle the field is exactly 0 or 1.
  field = field ? 0 : 1;
  cmp_write_option_file(0, 0);
}

int run_dialog(HWND window, const char* name, GeDlgProc procedure) {
  return ge_dialog_box(cmp_current_instance, name, window, procedure);
}

// A nonzero answer blocks the option commands in cmp_do_command; Start and Stop are tested before
// it and still work.
bool assignments_locked() {
  return hrw_asg_is_text_edit_or_corrupt(hrw_get_project_tree_id(), 1, 1) != 0;
}

// Algorithm 12: Start.
// The save question may run other messages: a compile request that
// arrives meanwhile waits (cmp_request_busy), so no compile nests in another.
void start(HWND window) {
  // cmp_do_command does not look at the button's state, so the conditions that gray Start are
  // tested again here, together with a request already under way.
  if (compiling() || cmp_request_busy || cmp_a_bkg_task_is_active || cmp_disable_buttons) return;
  if (cmp_start_window != nullptr) EnableWindow(cmp_start_window, FALSE);
  cmp_disable_buttons = 1;
  cmp_request_busy = 1;
  // Both flags must be set before this message goes out, because other commands may be handled
  // before it returns. Zero means the compile must not go on.
  const bool may_compile = ge_send_message(cmp_mdi_frame_window, kQlsmQueryProjectSave, 0, 0) != 0;
  // cmp_request_busy is still 1 during this call. When it returns, cmp_disable_buttons is left as
  // it stands; only the refused path below clears it.
  if (may_compile) cmp_start_compile(window, CMP_MODE_COMPILE, hrw_get_compiler_tree_id());
  cmp_request_busy = 0;
  if (may_compile) return;
  // Clear the flag before cmp_set_menu, which reads it to enable Start again. For an untitled
  // project cmp_set_menu sets it once more, and Start stays gray.
  cmp_disable_buttons = 0;
  cmp_set_menu(window);
  if (window != nullptr) InvalidateRect(window, nullptr, TRUE);
}

// With cmp_display_status_button set, the status dialog comes first and only its result 0 stops
// the compile; otherwise the stop is immediate.
void stop() {
  if (cmp_display_status_button) {
    if (cmp_services().mpp_fitter_status_dialog(cmp_window_handle) == 0) cmp_stop_compilation();
    return;
  }
  cmp_stop_compilation();
}

// The writers follow the timing SNF extractor outside debug runs (both
// changes are written together).
void toggle_timing_snf() {
  cmp_options& o = cmp_opt;
  o.do_timing_snf = o.do_timing_snf ? 0 : 1;
  // Only switching off reaches the writers. With the extractor and the VHDL writer both 1, one
  // toggle leaves both 0; switching the extractor on again does not bring the writer back.
  if (!o.do_timing_snf && !cmp_debug_flag) o.do_snf2edf = o.do_verilog_output = o.do_vhdl_output = 0;
  cmp_write_option_file(0, 0);
}

void toggle_writer(int& field) {
  field = field ? 0 : 1;
  // The other half of the rule: a writer switched on pulls the extractor on with it, while a
  // writer switched off leaves the extractor alone.
  if (field && !cmp_debug_flag) cmp_opt.do_timing_snf = 1;
  cmp_write_option_file(0, 0);
}

// True means the id was handled, whatever the user did in a dialog; false lets cmp_do_command pass
// the message to the default procedure.
bool option_command(HWND window, int id) {
  cmp_options& o = cmp_opt;
  switch (id) {
    case 16641: run_dialog(window, "CMPREPORTFILE", cmp_do_report_file); return true;
    case 16645: toggle_timing_snf(); return true;
    // Changes only the record in memory: unlike the other switches here, this one does not write
    // the option file.
    case 16647: o.total_recompile = o.total_recompile ? 0 : 1; return true;
    case 16649: toggle(o.do_func_snf); return true;
    case 16652: run_dialog(window, "CMPEDIF_INPUT", cmp_do_edif_io); return true;
    case 16653: run_dialog(window, "CMPEDIF_OUTPUT", cmp_do_edif_io); return true;
    case 16655: toggle(o.optimize_timing_snf); return true;
    case 16656: toggle(o.do_drc); return true;
    case 16657: toggle(o.edit_fit); return true;
    case 16658: toggle_writer(o.do_verilog_output); return true;
    case 16659: cmp_services().l2p_combine_programming_files(window); return true;
    case 16660: toggle_writer(o.do_vhdl_output); return true;
    case 16661: run_dialog(window, "CMP_FITTER_SETTINGS", cmp_do_fitter_settings); return true;
    case 16662: toggle(o.do_snf_linker); return true;
    case 16663: run_dialog(window, "CMP_XNF_READER", cmp_do_xnf_reader); return true;
    case 16667: toggle_writer(o.do_snf2edf); return true;
    case 16668: run_dialog(window, "CMP_DRC_DLG", cmp_do_drc_dlg); return true;
    case 16669: toggle(o.smart_recompile); return true;
    case 16670: toggle(o.generate_tdo); return true;
    case 16673: run_dialog(window, "CMPVERILOG_OUTPUT", cmp_do_vlg_writer_settings); return true;
    case 16674:
      run_dialog(window, "CMPVHDL_OUTPUT", cmp_do_vhd_writer_settings);
      // Written after the dialog closes, whatever it returned.
      cmp_write_option_file(0, 0);
      return true;
    case 16675:
      run_dialog(window, "CMPVHDL_USER_LIBRARIES", cmp_do_vhd_reader_settings);
      cmp_write_option_file(0, 0);
      return true;
    case 16676: toggle(o.preserve_node_name_synonyms); return true;
    case 16677: cmp_services().svf_generate_file_dialog(window); return true;
    default: return false;
  }
}

void load_file(const char* path) {
  // The record lives on the stack and is gone when this function returns, so the receiver must not
  // keep its address.
  load_record record{0, 0, path};
  ge_send_message(cmp_mdi_frame_window, kQlsmLoadFile, 0, reinterpret_cast<LPARAM>(&record));
}

std::string project_file(int file_type) {
  char path[GE_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", ge_get_file_ext(file_type));
  return path;
}

void open_tool(const char* item) {
  // 0 means that no menu item has this text; then no command is sent.
  const int id = cmp_get_id_of_app(item);
  if (id != 0) ge_send_message(cmp_mdi_frame_window, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void open_writer_outputs() {
  const cmp_options& o = cmp_opt;
  // Each output that is on is loaded by its own message, in this order. The SDF output has its own
  // flag and does not depend on the Verilog one.
  const std::pair<int, int> outputs[] = {{o.do_snf2edf, 58}, {o.do_verilog_output, 70}, {o.sdf_output, 72},
                                         {o.do_vhdl_output, 68}};
  for (const auto& [on, type] : outputs)
    if (on) load_file(project_file(type).c_str());
}

// The first shown box whose icon (drawn) is under the point, below its box; -1 when none.
int icon_box_at(POINT p) {
  // A box's area covers the box and the strip below it, so box.bottom separates the two. The whole
  // strip counts, not just the picture, and the lowest index wins where areas overlap.
  for (int b = 0; b < CMP_BOX_COUNT; ++b) {
    const cmp_box_rec& box = cmp_box[b];
    if (box.shown && box.icon_state == 2 && PtInRect(&box.area, p) && p.y >= box.box.bottom) return b;
  }
  return -1;
}

// The sum is a count only because each of these switches holds 0 or 1.
int writers_on() { return cmp_opt.do_snf2edf + cmp_opt.do_verilog_output + cmp_opt.do_vhdl_output; }

const char* writer_keyword(bool file) {
  // Two or more writers share one topic. Below that the tests run Verilog, VHDL, and then EDIF,
  // which also serves when no writer is on.
  if (writers_on() >= 2) return file ? "co_basic_multi_file" : "co_basic_multi_mod";
  if (cmp_opt.do_verilog_output) return file ? "co_basic_vo" : "co_basic_vnw";
  if (cmp_opt.do_vhdl_output) return file ? "co_basic_vho" : "co_basic_vhdlnw";
  return file ? "co_basic_edo" : "co_basic_enw";
}

const char* box_keyword(int box) {
  static const char* const kBoxes[CMP_BOX_COUNT] = {"co_basic_cne", "co_basic_db",   "co_basic_fsne",
                                                    "co_basic_ls",  "co_basic_part", "co_basic_ftr",
                                                    "co_basic_sne", nullptr,         "co_basic_asm"};
  // This box's topic depends on the writer options, so it is chosen before the table's entry is
  // used.
  return box == CMP_BOX_SNF2EDF ? writer_keyword(false) : kBoxes[box];
}

const char* icon_keyword(int box) {
  static const char* const kIcons[CMP_BOX_COUNT] = {"co_basic_cnf", nullptr,        "co_basic_snf",
                                                    "co_basic_vetter", nullptr,     "co_basic_rpt",
                                                    "co_basic_snf", nullptr,        "co_basic_pof"};
  if (box == CMP_BOX_SNF2EDF) return writer_keyword(true);
  return kIcons[box] != nullptr ? kIcons[box] : "CMP context";
}

// Tries the boxes, the icon strips, the clock, the meter and the buttons in turn; a point that
// hits none of them gets the general topic.
const char* point_keyword(POINT p) {
  for (int b = 0; b < CMP_BOX_COUNT; ++b) {
    const cmp_box_rec& box = cmp_box[b];
    if (box.shown && PtInRect(&box.area, p) && p.y < box.box.bottom) return box_keyword(b);
  }
  for (int b = 0; b < CMP_BOX_COUNT; ++b) {
    const cmp_box_rec& box = cmp_box[b];
    if (box.shown && box.icon_state == 2 && PtInRect(&box.area, p) && p.y >= box.box.bottom) return icon_keyword(b);
  }
  if (PtInRect(&cmp_clock_rect, p)) return "co_basic_hrgls";
  if (PtInRect(&cmp_window_percent_rect, p)) return "co_basic_meter";
  // ChildWindowFromPoint returns the parent itself when no child is hit, hence the comparison with
  // both buttons. It also finds disabled children, so a grayed button keeps its help.
  HWND child = cmp_window_handle != nullptr ? ChildWindowFromPoint(cmp_window_handle, p) : nullptr;
  if (child != nullptr && child == cmp_start_window) return "co_basic_startbut";
  if (child != nullptr && child == cmp_stop_window) return "co_basic_stopbut";
  return "CMP context";
}

}  // namespace

void cmp_set_menu(HWND window) {
  char path[1024] = "";
  hrw_get_full_path_name(hrw_get_project_tree_id(), path, sizeof path);
  // The flag is only ever set here, not cleared, so giving the project a name does not by itself
  // enable Start through this function.
  if (ge_is_untitled_name(path)) cmp_disable_buttons = 1;
  set_buttons();
  if (window == nullptr || cmp_mdi_client_window == nullptr) return;
  // The menu belongs to the frame and is shared by the MDI children, so its items are touched only
  // while this window is the active child. The buttons are its own and were set before this test.
  if (reinterpret_cast<HWND>(SendMessage(cmp_mdi_client_window, WM_MDIGETACTIVE, 0, 0)) != window) return;
  HMENU menu = GetMenu(cmp_mdi_frame_window);
  if (menu == nullptr) return;
  const UINT s = state_of(!(cmp_opt.do_func_snf || cmp_opt.do_snf_linker));
  if (compiling()) {
    for (int id : kGrayedWhileCompiling) set_item(menu, id, MF_GRAYED);
  } else {
    set_idle_states(menu, s);
  }
  // Set in both states: these four are not in kGrayedWhileCompiling and follow the SNF switches
  // even during a compile.
  for (int id : {16641, 16653, 16667, 16668}) set_item(menu, id, s);
  set_item(menu, 16652, MF_ENABLED);
  set_checks(menu);
}

LRESULT cmp_do_command(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  LRESULT result = 0;
  if (id == CMP_CMD_START) {
    start(window);
  } else if (id == CMP_CMD_STOP) {
    stop();
  } else if (!assignments_locked() && !option_command(window, id)) {
    result = window != nullptr ? DefMDIChildProc(window, message, wparam, lparam) : 0;
  }
  cmp_set_menu(window);
  return result;
}

void cmp_dbl_click(LPARAM position) {
  // Coordinates are signed 16-bit values: a low word of 0xFFFE means -2, not 65534.
  const POINT p{static_cast<std::int16_t>(LOWORD(position)), static_cast<std::int16_t>(HIWORD(position))};
  const int b = icon_box_at(p);
  if (b < 0 || b == CMP_BOX_NETIN || b == CMP_BOX_MPP) return;
  // During a compile the active box's output is not opened, apart from the two boxes named here;
  // boxes that are not active open as usual.
  if (compiling() && b != CMP_BOX_NETEXT && b != CMP_BOX_LOGSYN && b == cmp_box_active) return;
  RECT icon{};
  if (cmp_window_handle != nullptr && cmp_icon_rect(b, &icon)) {
    HDC dc = GetDC(cmp_window_handle);
    // Inverting marks the icon as hit; the erasing InvalidateRect at the end takes the mark away
    // again.
    InvertRect(dc, &icon);
    ReleaseDC(cmp_window_handle, dc);
  }
  switch (b) {
    case CMP_BOX_NETEXT: {
      char path[1024] = "";
      hrw_get_full_path_name(hrw_get_compiler_tree_id(), path, sizeof path);
      load_file(path);
      break;
    }
    case CMP_BOX_SNF:
    case CMP_BOX_SIMNET: open_tool("&simulator"); break;
    case CMP_BOX_LOGSYN: cmp_services().drc_display_status(); break;
    case CMP_BOX_FIT: load_file(project_file(GE_FT_RPT).c_str()); break;
    case CMP_BOX_SNF2EDF: open_writer_outputs(); break;
    case CMP_BOX_ASM: open_tool("&programmer"); break;
    default: break;
  }
  // Needed for the icon to come back: cmp_update_bitmap draws an icon in state 2 again only when
  // this is -1, and the repaint erases the area.
  cmp_box[b].last_drawn_percent = -1;
  if (cmp_window_handle != nullptr) InvalidateRect(cmp_window_handle, &cmp_box[b].area, TRUE);
}

int cmp_get_id_of_app(const char* text) {
  HMENU bar = cmp_mdi_frame_window != nullptr ? GetMenu(cmp_mdi_frame_window) : nullptr;
  if (bar == nullptr || text == nullptr) return 0;
  // A maximised MDI child puts its system menu first in the frame's menu bar, which moves the
  // wanted popup from position 0 to 1.
  const bool zoomed = cmp_window_handle != nullptr && IsZoomed(cmp_window_handle);
  HMENU popup = GetSubMenu(bar, zoomed ? 1 : 0);
  if (popup == nullptr) return 0;
  const int count = GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    char item[129] = "";
    GetMenuString(popup, static_cast<UINT>(i), item, 128, MF_BYPOSITION);
    // The whole text must match apart from case, and the ampersand counts: "&simulator" finds
    // "&Simulator" but not "Simulator". The first match wins.
    if (strcasecmp(item, text) == 0) return static_cast<int>(GetMenuItemID(popup, i));
  }
  return 0;
}

void cmp_qlsm_help(int kind, LPARAM value) {
  const char* topic = "CMP context";
  // Kind 1 carries a command id in the low word, kind 2 a client point packed in two words; other
  // kinds get the general topic.
  if (kind == 1) {
    const int id = LOWORD(value);
    if (id == CMP_CMD_START) topic = "co_basic_startbut";
    else if (id == CMP_CMD_STOP) topic = "co_basic_stopbut";
  } else if (kind == 2) {
    topic = point_keyword(POINT{static_cast<std::int16_t>(LOWORD(value)), static_cast<std::int16_t>(HIWORD(value))});
  }
  hlp_display_help_topic(topic);
}
