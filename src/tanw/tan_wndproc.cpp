// The analyzer window's procedure: the window and supervisor messages it
// answers, its menu commands and push buttons, the enabled, greyed and
// checked states of menus and toolbar buttons, and context help.

#include <algorithm>
#include <cstring>
#include <vector>
#include <strings.h>

#include "clrw/clr.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_pof.h"
#include "genlib/ge_ui.h"
#include "hlpw/hlp.h"
#include "mw/mw_windows.h"
#include "prtw/prt.h"
#include "tlmw/tlm.h"
#include "tanw/tan_internal.h"

namespace {

// Requests that must not act under a run's read lock (a design change, a
// changed or released netlist): kept and sent again when the run has ended.
std::vector<UINT> deferred;

// True means that the caller must drop the message now: it is kept here and the run is asked to
// stop. A message already kept is not added again, so three file changes during one run are
// replayed as one. The parameters are not kept, and tan_run_ended posts zeros in their place, so a
// message that needs its wparam or lparam must not go through here.
bool defer_during_run(UINT message) {
  if (!tan_running) return false;
  tan_stopped = 1;
  if (std::find(deferred.begin(), deferred.end(), message) == deferred.end()) deferred.push_back(message);
  return true;
}

// Same indexes as in the window's drawing source; change both together.
constexpr int kBackground = 24;
constexpr int kText = 22;

LRESULT default_processing(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefMDIChildProc(window, message, wparam, lparam);
}

bool snf_loaded() { return tan_snf_handle != SNA_NO_HANDLE; }

// The state of a push button is the gate for its command. A Start that reaches WM_COMMAND by
// another way is ignored while the button is greyed or does not exist.
bool enabled(HWND button) { return button != nullptr && IsWindowEnabled(button); }

const char* on_off(int flag) { return flag ? "ON" : "OFF"; }

// The mode is switched first, then its keyword is written to the ACF, where a later restore can
// find it.
void set_mode(int mode, const char* keyword) {
  tan_set_analysis_mode(mode, 0);
  tan_save_to_acf(294, nullptr, keyword);
}

void toggle(int& flag, int variable) {
  // Flips the flag before saving, so the stored word is the new state: a flag of 0 becomes 1 and
  // "ON" is written.
  flag = flag ? 0 : 1;
  tan_save_to_acf(variable, nullptr, on_off(flag));
}

// The node-list commands: a dialog, then the names applied.
void node_list_command(HWND window, int kind) {
  // The lists name nodes of the loaded netlist, so without one the command does nothing. A dialog
  // that returns 0 leads to no processing.
  if (!snf_loaded()) return;
  switch (kind) {
    case 0:
      if (tan_sources_dlg(window)) tan_process_sources(1, 1);
      break;
    case 1:
      if (tan_destinations_dlg(window)) tan_process_destinations(1, 1);
      break;
    default:
      if (tan_cutoffs_dlg(window)) tan_process_cutoffs();
      break;
  }
}

// Commands that need a refresh afterwards return true.
bool command(HWND window, int id) {
  switch (id) {
    case TAN_CMD_SAVE_AS: tan_save_as(); return false;
    case TAN_CMD_PRINT: tan_print_dlg(window); return false;
    case TAN_CMD_PRINT_SETUP: prt_setup_printer(window); return false;
    case TAN_CMD_PRINT_NOW:
      // Prints directly, without the dialog of TAN_CMD_PRINT, and does nothing when no printer is
      // available.
      if (prt_is_printer_available()) tan_print(1, 100, 1, 1);
      return false;
    case TAN_CMD_DELAY_MATRIX: set_mode(DELAY_MATRIX, "DELAY_MATRIX"); return true;
    case TAN_CMD_REG_PERF: set_mode(REGISTERED_PERFORMANCE, "REGISTERED_PERFORMANCE"); return true;
    case TAN_CMD_SETUP_HOLD: set_mode(SETUP_HOLD_MATRIX, "SETUP_HOLD_MATRIX"); return true;
    case TAN_CMD_RESTRICT: tan_restrict_dlg(window); return false;
    case TAN_CMD_AUTO_RECALC: toggle(tan_auto_recalc, 295); return true;
    case TAN_CMD_COLUMN_WIDTH: tan_matrix_set_col_width(); return false;
    case TAN_CMD_CUT_BIDIRS: toggle(tan_stop_at_bidirs, 296); return true;
    case TAN_CMD_CUT_CLEAR_PRESET: toggle(tan_stop_at_clear_preset, 297); return true;
    case TAN_CMD_LONGEST_ONLY:
      // The menu item means the opposite of the flag: going from 0 to 1 clears the check mark and
      // saves "OFF".
      tan_thorough_paths = tan_thorough_paths ? 0 : 1;
      tan_save_to_acf(298, nullptr, on_off(!tan_thorough_paths));
      return false;
    case TAN_CMD_SOURCES: node_list_command(window, 0); return false;
    case TAN_CMD_DESTINATIONS: node_list_command(window, 1); return false;
    case TAN_CMD_CUTOFFS: node_list_command(window, 2); return false;
    case TAN_CMD_FIND: tan_matrix_find(); return true;
    case TAN_CMD_FIND_NEXT: tan_matrix_find_next(); return false;
    case TAN_CMD_FIND_PREVIOUS: tan_matrix_find_previous(); return false;
    case TAN_CMD_START:
      if (enabled(tan_start_button)) tan_perform_analysis();
      return false;
    case TAN_CMD_STOP:
      // Raises the flag and returns; the window and the run's data are not touched here.
      if (enabled(tan_stop_button)) tan_stopped = 1;
      return false;
    case TAN_CMD_LIST_PATHS:
      if (enabled(tan_show_paths_button)) tan_list_paths();
      return false;
    default: return false;
  }
}

LRESULT on_command(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  // The clock list sends its notifications as WM_COMMAND too, and its handler needs the full
  // parameters, so it is taken out before the menu ids are tested.
  if (id == TAN_CMD_CLOCK_LIST) return tan_process_clock_listbox(window, message, wparam, lparam);
  // The tests rely on the order of the command ids within each group. An id outside these ranges
  // goes to the default MDI processing and never reaches command(), even if a case for it exists
  // there.
  const bool known = (id >= TAN_CMD_SAVE_AS && id <= TAN_CMD_PRINT_NOW) || (id >= TAN_CMD_DELAY_MATRIX && id <= TAN_CMD_SETUP_HOLD) ||
                     (id >= TAN_CMD_RESTRICT && id <= TAN_CMD_LONGEST_ONLY) || (id >= TAN_CMD_SOURCES && id <= TAN_CMD_CUTOFFS) ||
                     (id >= TAN_CMD_FIND && id <= TAN_CMD_FIND_PREVIOUS) || (id >= TAN_CMD_START && id <= TAN_CMD_LIST_PATHS);
  if (!known) return default_processing(window, message, wparam, lparam);
  // The refresh runs after the command, so menus, toolbar and push buttons show the new mode or
  // option.
  if (command(window, id)) tan_setup_windows_and_menus();
  return 0;
}

LRESULT on_create(HWND window) {
  // Must be first: tan_qls_entry gets the handle only after WM_CREATE has ended, and the set-up
  // call below does nothing while tan_window is null.
  tan_window = window;
  ge_send_message(tan_mdi_frame_window, TAN_QLSM_MDI_CHILD_CREATE, reinterpret_cast<WPARAM>(tan_current_instance),
                  reinterpret_cast<LPARAM>(window));
  // A task may have begun before this window existed, and its begin message would then have been
  // missed. Asking the frame keeps Start greyed until the task's end message comes.
  tan_background_active = ge_send_message(tan_mdi_frame_window, TAN_QLSM_TASK_RUNNING, 1, 0) != 0 ? 1 : 0;
  // tan_begin is not called when the controls could not be made. The close is posted, not sent, so
  // that creation finishes first.
  if (!tan_begin_alloc_windows(window) || !tan_begin()) {
    // A window whose start failed closes at once: nothing of the analyzer behind it was made.
    PostMessage(window, WM_CLOSE, 0, 0);
  }
  tan_setup_windows_and_menus();
  return 0;
}

// During a run the window and its data must stay, so the wish is just noted; tan_run_ended posts
// TAN_QLSM_CLOSE again and the second call does the work. The analyzer's data ends before the
// controls, and tan_window is null before WM_MDIDESTROY, so the size and yield code ignores the
// window while it goes.
void close_window(HWND window) {
  if (tan_running) {
    tan_closing = 1;
    return;
  }
  tan_end();
  tan_end_windows();
  tan_window = nullptr;
  SendMessage(tan_mdi_client_window, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
}

// A design change or close asked during a run: the user confirms, and the run is stopped.
LRESULT query_during_run() {
  // 1 lets the change or close go ahead, 0 refuses it. After a yes the run is still active on
  // return, which is why the messages that follow are deferred or noted instead of acted upon.
  if (!tan_running) return 1;
  if (tan_message(TAN_Q_STOP_RUN) != MSG_ANSWER_OK) return 0;
  tan_stopped = 1;
  return 1;
}

void design_change(HWND window) {
  // The names chosen in all three modes belong to the old design, so they are dropped before its
  // netlist is unloaded.
  for (int m = 0; m < 3; ++m) tan_source_names[m].clear(), tan_destination_names[m].clear(), tan_cutoff_names[m].clear();
  tan_unload_snf();
  // Posted, so this message is finished before TAN_PROJECT_CHANGED processes the new project and
  // restores the saved state.
  PostMessage(window, TAN_PROJECT_CHANGED, 0, 0);
}

// The old results are cleared first, as they no longer match the netlist about to be loaded. The
// recalculation is not started here: the pending flag leaves it to task_end, if automatic
// recalculation is on.
void file_changed() {
  tan_clear_analysis_displays();
  if (tan_msg_handle != 0) msg_reset(tan_msg_handle);
  tan_load_snf(1);
  tan_reload_pending = 1;
}

// With no netlist loaded, the end of task 4 is the moment to try the project again. If that loads
// one, the analysis runs here and the pending flag is cleared, so the test below does not run it a
// second time. If a netlist was loaded all along, just a pending reload starts an analysis.
void task_end(WPARAM task) {
  tan_background_active = 0;
  if (!snf_loaded() && task == 4) {
    tan_process_project_change();
    if (snf_loaded()) {
      if (tan_auto_recalc) tan_perform_analysis();
      tan_reload_pending = 0;
    }
  }
  if (tan_reload_pending && tan_auto_recalc) tan_perform_analysis();
  tan_reload_pending = 0;
}

// The release text of the analysis files' header (its long form when FULL_VERSION is on).
const char* version_text() { return ge_pof_release_text(); }

// The window class has no background brush, so erasing is done here. 1 says that it is done; 0,
// when there is no brush, leaves the area marked for erasing.
LRESULT erase_background(HWND window, WPARAM wparam) {
  if (tan_background_brush == nullptr) return 0;
  RECT client{};
  GetClientRect(window, &client);
  FillRect(reinterpret_cast<HDC>(wparam), &client, tan_background_brush);
  return 1;
}

void paint(HWND window) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  // The drawing code reads tan_window and not a parameter, so the variable points to the window
  // being painted for the length of the call. EndPaint has to be reached, as it marks the area as
  // painted; otherwise Windows would go on sending WM_PAINT.
  HWND saved = tan_window;
  tan_window = window;
  tan_paint(dc, &ps.rcPaint);
  tan_window = saved;
  EndPaint(window, &ps);
}

// Replaces the shared brush, which the background, the clock list and its subclass all use, then
// repaints at once so that no old colour remains.
void color_change(HWND window) {
  if (tan_background_brush != nullptr) DeleteObject(tan_background_brush);
  tan_background_brush = CreateSolidBrush(clr_c_sys_get_color(nullptr, kBackground));
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

// A dropped list is a window of its own and would stay behind when the analyzer window moves, so
// it is closed first. The flag avoids a message when nothing is open.
void close_dropdown() {
  if (!tan_clock_listbox_shown) return;
  SendMessage(tan_clock_listbox, CB_SHOWDROPDOWN, 0, 0);
  tan_clock_listbox_shown = 0;
}

// For kind 1 lparam is a command id, for kind 2 a point in client coordinates; other kinds show no
// help. An id or point that matches nothing gets the general topic.
void context_help(int kind, LPARAM lparam) {
  const char* topic = "TAN context";
  if (kind == 1) {
    switch (static_cast<int>(lparam)) {
      case TAN_CMD_START: topic = "ta_basic_startbutton"; break;
      case TAN_CMD_STOP: topic = "ta_basic_stopbutton"; break;
      case TAN_CMD_LIST_PATHS: topic = "ta_basic_pathbutton"; break;
      default: break;
    }
  } else if (kind == 2) {
    // The casts to short keep the sign: 0xFFF6 is -10 and not 65526, so a point left of or above
    // the window hits no rectangle.
    const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    // Indexed by the analysis mode, so the order must follow the values of the mode constants.
    const char* const by_mode[3] = {"ta_basic_delmatrix", "ta_basic_setmatrix", "ta_basic_regperf"};
    if (PtInRect(&tan_analysis_rect, p))
      topic = by_mode[tan_analysis_mode];
    else if (PtInRect(&tan_meter_rect, p))
      topic = "ta_basic_compbar";
    else if (PtInRect(&tan_start_button_rect, p))
      topic = "ta_basic_startbutton";
    else if (PtInRect(&tan_stop_button_rect, p))
      topic = "ta_basic_stopbutton";
    else if (PtInRect(&tan_show_paths_button_rect, p))
      topic = "ta_basic_pathbutton";
  } else {
    return;
  }
  hlp_display_help_topic(topic);
}

// --- Menu and button states -----------------------------------------------------------------------------

void item(HMENU menu, int id, bool enable) {
  if (menu != nullptr) EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}
// Like item, accepts a null menu and then does nothing. set_menus relies on this when another
// window is active: the menu is left alone while the toolbar is still set.
void check(HMENU menu, int id, bool on) {
  if (menu != nullptr) CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}
void button(int id, bool enable) { tlm_api_button_enable(TAN_MODULE_ID, id, enable ? 1 : 0); }

void set_menus(HMENU menu) {
  const bool loaded = snf_loaded();
  const bool running = tan_running != 0;
  const bool perf = tan_analysis_mode == REGISTERED_PERFORMANCE;
  const bool idle = loaded && !running;
  for (int id : {TAN_CMD_SAVE_AS, TAN_CMD_PRINT, TAN_CMD_PRINT_NOW}) item(menu, id, idle);
  for (int id : {TAN_CMD_SAVE_AS, TAN_CMD_PRINT_NOW}) button(id, idle);
  item(menu, TAN_CMD_PRINT_SETUP, true);
  // The position is compared with tan_analysis_mode below, so the order must be that of the modes'
  // values: 0 delay matrix, 1 set-up/hold, 2 registered performance.
  const int modes[3] = {TAN_CMD_DELAY_MATRIX, TAN_CMD_SETUP_HOLD, TAN_CMD_REG_PERF};
  for (int m = 0; m < 3; ++m) {
    item(menu, modes[m], !running);
    button(modes[m], !running);
    check(menu, modes[m], tan_analysis_mode == m);
    tlm_api_button_toggle(TAN_MODULE_ID, modes[m], tan_analysis_mode == m ? 1 : 0);
  }
  check(menu, TAN_CMD_AUTO_RECALC, tan_auto_recalc != 0);
  check(menu, TAN_CMD_CUT_BIDIRS, tan_stop_at_bidirs != 0);
  check(menu, TAN_CMD_CUT_CLEAR_PRESET, tan_stop_at_clear_preset != 0);
  // A delay window is in force when the delay matrix has a minimum or maximum set. The choice of
  // longest paths is then greyed and shown unchecked, as in registered performance, but
  // tan_thorough_paths keeps its value and shows again afterwards.
  const bool window_on = tan_analysis_mode == DELAY_MATRIX && (tan_use_min_delay || tan_use_max_delay);
  if (perf || window_on) {
    check(menu, TAN_CMD_LONGEST_ONLY, false);
    item(menu, TAN_CMD_LONGEST_ONLY, false);
  } else {
    check(menu, TAN_CMD_LONGEST_ONLY, tan_thorough_paths == 0);
    item(menu, TAN_CMD_LONGEST_ONLY, !tan_record_delay_paths);
  }
  item(menu, TAN_CMD_RESTRICT, !running);
  item(menu, TAN_CMD_CUT_BIDIRS, !running);
  item(menu, TAN_CMD_COLUMN_WIDTH, !perf);
  // The node lists need a netlist and no run in progress, while the modes above can be changed
  // without a netlist.
  for (int id : {TAN_CMD_SOURCES, TAN_CMD_DESTINATIONS, TAN_CMD_CUTOFFS}) item(menu, id, idle);
  item(menu, TAN_CMD_FIND, !perf);
  button(TAN_CMD_FIND, !perf);
  item(menu, TAN_CMD_FIND_NEXT, !perf && !tan_find_info.search_text.empty());
  item(menu, TAN_CMD_FIND_PREVIOUS, !perf && !tan_find_info.search_text.empty());
}

// Decides whether List Paths has something to list. In a matrix both indexes must be above 0: row
// 3 with column 0 does not count as a pair. In registered performance both end names must be
// known.
bool pair_selected() {
  if (tan_analysis_mode == REGISTERED_PERFORMANCE) return !tan_perf_source.empty() && !tan_perf_destination.empty();
  int row = -1, col = -1;
  return tan_matrix_get_selection(&row, &col, nullptr) && row > 0 && col > 0;
}

// At most one of Start and Stop is enabled: no netlist greys all three buttons, a run leaves Stop
// alone, and a background task greys all three as well. command() tests these states, so they must
// be refreshed whenever one of the conditions changes.
void set_push_buttons() {
  const bool loaded = snf_loaded();
  bool start = false, stop = false, paths = false;
  if (!loaded) {
  } else if (tan_running) {
    stop = true;
  } else if (!tan_background_active) {
    start = true;
    paths = pair_selected();
  }
  if (tan_start_button != nullptr) EnableWindow(tan_start_button, start);
  if (tan_stop_button != nullptr) EnableWindow(tan_stop_button, stop);
  if (tan_show_paths_button != nullptr) EnableWindow(tan_show_paths_button, paths);
}

}  // namespace

void tan_run_ended() {
  if (tan_window == nullptr) return;
  // Posted in the order of their first arrival and ahead of the close, so the window still handles
  // them before it goes. Being posted, they are handled after this function has returned and the
  // list has been emptied.
  for (UINT message : deferred) PostMessage(tan_window, message, 0, 0);
  deferred.clear();
  if (tan_closing) PostMessage(tan_window, TAN_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(tan_window));
}

void tan_setup_windows_and_menus() {
  if (tan_window == nullptr || ge_in_command_line_mode()) return;
  HWND active = reinterpret_cast<HWND>(SendMessage(tan_mdi_client_window, WM_MDIGETACTIVE, 0, 0));
  // The frame's menu is shared by its child windows, so it is changed just while the analyzer is
  // the active one.
  set_menus(active == tan_window ? GetMenu(tan_mdi_frame_window) : nullptr);
  set_push_buttons();
}

LRESULT tan_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: return on_create(window);
    case WM_DESTROY:
      ge_send_message(tan_mdi_frame_window, TAN_QLSM_MDI_CHILD_DESTROY, reinterpret_cast<WPARAM>(tan_current_instance),
                      reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_SIZE:
      // Skips the layout when tan_window is not this window, as after close_window has cleared it.
      // The default processing must follow in any case, since MDI handles maximising there.
      if (tan_window == window) tan_resize_window(window);
      return default_processing(window, message, wparam, lparam);
    case WM_PAINT: paint(window); return 0;
    case WM_CLOSE:
      // Does not destroy anything: it tells the frame, and the window goes when TAN_QLSM_CLOSE
      // arrives here.
      ge_send_message(tan_mdi_frame_window, TAN_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_ERASEBKGND: return erase_background(window, wparam);
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      // The buttons span 286 pixels, from 143 left of the middle to 143 right of it, so a client
      // width of 319 holds them. The height leaves the control strip and a scroll bar.
      info->ptMinTrackSize.x = 319 + 2 * GetSystemMetrics(SM_CXFRAME) + 2 * GetSystemMetrics(SM_CXBORDER);
      info->ptMinTrackSize.y = 89 + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYHSCROLL) +
                               2 * GetSystemMetrics(SM_CYFRAME) + 2 * GetSystemMetrics(SM_CYBORDER);
      return default_processing(window, message, wparam, lparam);
    }
    case WM_WINDOWPOSCHANGING:
    case TAN_QLSM_CLOSE_DROPDOWNS:
      close_dropdown();
      return default_processing(window, message, wparam, lparam);
    case WM_COMMAND: return on_command(window, message, wparam, lparam);
    // The low word is the scroll code and the high word the thumb position; the range of 0 to 1000
    // fits its 16 bits.
    case WM_HSCROLL: tan_matrix_scroll_horizontal(LOWORD(wparam), HIWORD(wparam)); return 0;
    case WM_VSCROLL: tan_matrix_scroll_vertical(LOWORD(wparam), HIWORD(wparam)); return 0;
    case WM_INITMENU: tan_setup_windows_and_menus(); return 0;
    case WM_CTLCOLORLISTBOX: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetBkColor(dc, clr_c_sys_get_color(dc, kBackground));
      SetTextColor(dc, clr_c_sys_get_color(dc, kText));
      return reinterpret_cast<LRESULT>(tan_background_brush);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (tan_analysis_mode != REGISTERED_PERFORMANCE)
        tan_matrix_mouse_button_down(static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
      // A click can change the selected pair, on which the state of List Paths depends.
      tan_setup_windows_and_menus();
      return 0;
    case WM_MDIACTIVATE:
      // lparam is the window being activated, so the frame gets 1 when this window gains the focus
      // of the MDI client and 0 when it loses it.
      ge_send_message(tan_mdi_frame_window, TAN_QLSM_MDI_CHILD_ACTIVATE, reinterpret_cast<HWND>(lparam) == window ? 1 : 0,
                      reinterpret_cast<LPARAM>(window));
      tan_setup_windows_and_menus();
      return 0;
    case TAN_QLSM_CLOSE: close_window(window); return 1;
    case TAN_QLSM_DESIGN_CHANGE:
      if (!defer_during_run(message)) design_change(window);
      return 1;
    case TAN_QLSM_QUERY_DESIGN_CHANGE:
    case TAN_QLSM_CLOSE_QUERY: return query_during_run();
    case TAN_QLSM_HELP: context_help(LOWORD(wparam), lparam); return 0;
    case TAN_QLSM_FILE_CHANGED:
      // The deferred message is answered with 1, as if it had been handled; the work follows when
      // tan_run_ended posts it again.
      if (defer_during_run(message)) return 1;
      file_changed();
      tan_setup_windows_and_menus();
      return 1;
    case TAN_QLSM_UNLOAD_FILE:
      // Here a deferral returns 0, because the netlist is still held by the run. Otherwise the
      // sender gets the result of the unloading.
      if (defer_during_run(message)) return 0;
      return tan_unload_snf();
    case TAN_QLSM_COLOR_CHANGE: color_change(window); return 0;
    case TAN_QLSM_SOURCE:
    case TAN_QLSM_DESTINATION:
    case TAN_QLSM_CUTOFF:
    case TAN_QLSM_START:
    // For these five messages lparam is a pointer to text, valid at least during the call when the
    // message is sent and not posted.
    case TAN_QLSM_CLEAR: tan_external_command(message, reinterpret_cast<const char*>(lparam)); return 0;
    case TAN_QLSM_TASK_RUNNING: return tan_running;
    case TAN_QLSM_GET_VERSION_TEXT: return reinterpret_cast<LRESULT>(version_text());
    case TAN_QLSM_TASK_BEGIN:
      tan_background_active = 1;
      // Drops a reload noted before the task began. A file change that arrives during the task
      // sets the flag again, and task_end acts on that.
      tan_reload_pending = 0;
      tan_setup_windows_and_menus();
      return 0;
    case TAN_QLSM_TASK_END:
      task_end(wparam);
      tan_setup_windows_and_menus();
      return 0;
    case TAN_PROJECT_CHANGED:
      tan_process_project_change();
      // The saved state is restored after the project has been processed, and the menus come last
      // so that they show the restored options.
      tan_restore_state_from_acf();
      tan_setup_windows_and_menus();
      return 1;
    default: return default_processing(window, message, wparam, lparam);
  }
}
