// What a run needs of the simulator window when it runs without one: the
// meter's percentage and the simulation time, the state text, the time and
// input-file fields, the netlist kind, reading the options from the project
// settings and choosing the default input file; and the end-of-simulation
// dialog of a hardware run.  The window's controls call into the same
// functions.

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hlpw/hlp.h"
#include "mw/mw_dlg.h"
#include "mw/mw_gdi.h"
#include "mw/mw_rsrc.h"
#include "mw/mw_win.h"
#include "mw/mw_winconst.h"
#include "simw/sim_internal.h"

// Turns project settings into simulator options and run progress into meter values, and works with
// or without a window. At start-up each setting goes through its setter and is then shown through
// the sim_show functions of sim_window_ui.cpp, which do nothing when there is no window. During a
// run sim_update_meters turns the simulation time into a percentage, a meter state and a clock
// time, stores them in globals and asks for a repaint that reads them back. The closing dialog
// gets its two times through globals too, which have to be filled before it opens.
HWND sim_current_window = nullptr;
HWND sim_mdi_frame_window = nullptr;
HWND sim_mdi_client_window = nullptr;
// Time shown in the Simulation Time field: the last time given to sim_update_meters, held at the
// end time.
sim_time sim_clock_time = 0;

// Set to 1 together with the handle below when the dialog initialises, and cleared with it when OK
// or Cancel closes the dialog.
int sim_end_dialog_present = 0;
HWND sim_end_dialog_window = nullptr;
// Both texts are filled by sim_success_dlg before the dialog opens, because the dialog procedure
// reads them while handling WM_INITDIALOG.
char sim_stable_time[BM_TIME_TEXT_SIZE] = "";
char sim_stop_time[BM_TIME_TEXT_SIZE] = "";

namespace {

// An unset value (null) matches no word, so a missing setting counts neither as ON nor as OFF.
bool equals_ignoring_case(const char* value, const char* word) {
  return value != nullptr && strcasecmp(value, word) == 0;
}

// The glitch or oscillation options from their two project settings.
void init_check_option(const char* state_key, const char* report_key, int (*setter)(int, const char*)) {
  const char* state = ge_get_prj_cfg(state_key);
  // This comparison minds the case, so "on" counts as off here, while the switches below accept
  // it.
  const int on = state != nullptr && std::strcmp(state, "ON") == 0;
  const char* report = ge_get_prj_cfg(report_key);
  const int glitch = std::strcmp(state_key, "GLITCH_STATE") == 0;
  // A missing interval does not cancel the option: the on or off state is still passed on, with an
  // interval of 0.0ns.
  if (report == nullptr || report[0] == '\0') {
    setter(on, "0.0ns");
    sim_show_check_option(glitch, on, "0.0ns");
    return;
  }
  // A non-zero result means that the setter took the text; only then is it shown as it was
  // written.
  if (setter(on, report)) {
    sim_show_check_option(glitch, on, report);
    return;
  }
  sim_warning(SIM_W_BAD_SETTING, report_key, report);
  sim_show_check_option(glitch, on, "0.0ns");
}

// Calls the setter only where the setting differs from what the check box shows. In a run without
// a window the box reads 0, so USE_DEVICE=ON calls setter(1), while OFF or no setting calls
// nothing and leaves the option as it is.
void init_switch(const char* key, int bit, void (*setter)(int)) {
  const char* value = ge_get_prj_cfg(key);
  const int wanted = value != nullptr && value[0] != '\0' && equals_ignoring_case(value, "ON");
  // Without a window the check boxes read as clear.
  if (wanted == sim_shown_option(bit)) return;
  setter(wanted);
  sim_show_option(bit, wanted);
}

void init_time(const char* key, int (*setter)(sim_time)) {
  const char* text = ge_get_prj_cfg(key);
  sim_time time = 0;
  // The order of the tests matters: the text is shown only after it was parsed and the setter
  // accepted the time. In every other case both the time and its field stay as they were.
  if (text != nullptr && text[0] != '\0' && sim_parse_time(text, &time) && setter(time))
    sim_show_time_setting(key, text);
}

// Texts of the end-of-simulation dialog without their help names.
std::string stripped_text(msg_id id, ...) {
  // Twice the catalogue size, to leave room for the arguments put into the text.
  char buffer[MSG_CATALOGUE_SIZE * 2] = "";
  va_list args;
  va_start(args, id);
  msg_vget_text_msg(sim_msg_handle, buffer, sizeof buffer, id, args);
  va_end(args);
  char stripped[sizeof buffer];
  msg_strip_msg_names(stripped, buffer);
  return stripped;
}

// An id packs a letter, the module and the string number: 0x4D is 'M', 0x19 is 25 and 0x38 is 56,
// which is the entry "\1MSIM56\2..." of the string table. Renumbering that entry means changing
// the constant here as well.
constexpr msg_id kEndClean = 0x4D190038;     // M-25-56
constexpr msg_id kEndMessages = 0x4D190039;  // M-25-57
constexpr msg_id kEndStop = 0x4D19003B;      // M-25-59: stop time
constexpr msg_id kEndStable = 0x4D19003C;    // M-25-60: stable time

}  // namespace

// --- Meter and fields ------------------------------------------------------------------------

void sim_update_meters(sim_time time) {
  const sim_time end = sim_end_time;
  // With no end time there is no span to measure against, so clock, percentage and meter all keep
  // their values.
  if (end == 0) return;
  sim_clock_time = time > end ? end : time;
  const sim_time span = end > sim_start_time ? end - sim_start_time : 0;
  // Counted from the start time and not held at the end: with start 0, end 200 and time 300 the
  // clock stops at 200 but the percentage becomes 150. The product with 100 is formed in 128 bits,
  // so long times do not overflow it.
  const sim_time done = time > sim_start_time ? time - sim_start_time : 0;
  // A run whose start equals its end is complete, never a division by zero.
  const unsigned __int128 percent = span == 0 ? 100 : static_cast<unsigned __int128>(done) * 100 / span;
  sim_percent_done = static_cast<int>(static_cast<std::uint16_t>(percent));
  // 0 is not begun, 1 under way, 2 complete. With start 100 and end 300, time 101 gives 0 percent
  // and state 0, time 200 gives 50 and state 1, time 300 gives 100 and state 2.
  sim_meter_state = percent == 0 ? 0 : percent >= 100 ? 2 : 1;
  sim_repaint_meter();
}

void sim_setup_functional() {
  const char* title = sim_globals.linked_netlist       ? "Simulator: Linked Simulation"
                      : sim_globals.functional_netlist ? "Simulator: Functional Simulation"
                                                       : "Simulator: Timing Simulation";
  if (sim_current_window != nullptr) ge_set_window_text(sim_current_window, title, nullptr);
  // The glitch and oscillation fields are hidden only for a functional netlist that is not linked;
  // a linked one keeps them even if it is functional too.
  sim_show_interval_fields(!(sim_globals.functional_netlist && !sim_globals.linked_netlist));
  sim_enable_simulator_window();
}

// --- Start-up choices ------------------------------------------------------------------------

void sim_init_options() {
  init_check_option("GLITCH_STATE", "GLITCH_REPORT", sim_set_glitch_detection);
  init_check_option("OSCILLATION_STATE", "OSCILLATION_REPORT", sim_set_oscillation_detection);
  init_switch("SETUP_REPORT", SIM_OPT_SETUP_HOLD, sim_set_setup_hold_detection);
  init_switch("USE_DEVICE", SIM_OPT_HARDWARE, sim_set_hardware);
  init_switch("CHECK_OUTPUT", SIM_OPT_CHECK_OUTPUTS, sim_set_check_outputs);
  init_time("END_TIME", sim_change_end_time);
  init_time("START_TIME", sim_change_start_time);
  // Both settings have to agree before debug messages appear; if either is missing, they stay off.
  sim_debug_messages = equals_ignoring_case(ge_get_cfg("SUPPRESS_DEBUG_MESSAGES"), "OFF") &&
                       equals_ignoring_case(ge_get_cfg("SIM_DEBUG_MESSAGES"), "ON");
  // Unset or empty leaves the flag alone; any other text except OFF turns it on.
  const char* internal = ge_get_cfg("SIM_INTERNAL_TO_DEBUG");
  if (internal != nullptr && internal[0] != '\0')
    sim_internal_to_debug = !equals_ignoring_case(internal, "OFF");
}

void sim_set_default_channel() {
  sim_newest_input_file = 1;
  char path[SIM_PATH_SIZE];
  int type = 0;
  // When no input file can be picked, the path is built from the design name and the SCF
  // extension, whether or not such a file exists.
  if (sim_pick_input_file(path, &type) != SIM_OK) {
    const char* design = ge_get_design_name();
    ge_get_src_path(path, design != nullptr ? design : "", ge_get_file_ext(SIM_FT_SCF));
  }
  sim_set_input_filename(path, 0);
  sim_percent_done = 0;
  // No percentage equals -1, so the next painting cannot take the meter for already drawn. The
  // reset comes before the update below, which returns early when no end time is set.
  sim_old_percent_done = -1;
  sim_update_meters(sim_current_time);
}

// --- The end-of-simulation dialog ------------------------------------------------------------

std::intptr_t sim_success_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  const bool clean = sim_error_count == 0 && sim_warning_count == 0;
  switch (message) {
    case WM_INITDIALOG: {
      SetDlgItemText(dialog, 190, stripped_text(clean ? kEndClean : kEndMessages).c_str());
      SetDlgItemText(dialog, 191, stripped_text(kEndStable, sim_stable_time).c_str());
      SetDlgItemText(dialog, 192, stripped_text(kEndStop, sim_stop_time).c_str());
      char line[64];
      std::snprintf(line, sizeof line, "    %d errors\n", static_cast<int>(sim_error_count));
      SetDlgItemText(dialog, 201, line);
      std::snprintf(line, sizeof line, "    %d warnings\n", static_cast<int>(sim_warning_count));
      SetDlgItemText(dialog, 202, line);
      sim_end_dialog_window = dialog;
      sim_end_dialog_present = 1;
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint also mark the area as painted; without them Windows would keep
      // sending WM_PAINT.
      HDC dc = BeginPaint(dialog, &ps);
      DrawIcon(dc, 12, 28, LoadIcon(nullptr, MAKEINTRESOURCE(32516)));
      EndPaint(dialog, &ps);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) != IDOK && LOWORD(wparam) != IDCANCEL) return FALSE;
      // EndDialog only marks the dialog for closing, and the window goes after this procedure
      // returns, so clearing the globals afterwards is in time.
      EndDialog(dialog, LOWORD(wparam));
      sim_end_dialog_present = 0;
      sim_end_dialog_window = nullptr;
      return TRUE;
    default:
      return FALSE;
  }
}

void sim_success_dlg(const char* stable, const char* stop) {
  ge_strncpy(sim_stable_time, stable, sizeof sim_stable_time);
  ge_strncpy(sim_stop_time, stop, sizeof sim_stop_time);
  const bool clean = sim_error_count == 0 && sim_warning_count == 0;
  char text[MSG_CATALOGUE_SIZE] = "";
  msg_get_text_msg(sim_msg_handle, text, sizeof text, clean ? kEndClean : kEndMessages);
  char help[MSG_CATALOGUE_SIZE] = "";
  // The text is fetched here only for its hidden help name; the dialog fetches it again for
  // display. The name is registered while the dialog is open and withdrawn afterwards, before the
  // local buffer that holds it goes out of scope.
  msg_get_msg_name(help, text);
  hlp_set_msg_name_for_dialog_box(help);
  ge_dialog_box(ge_current_instance, "SIM_SUCCESS_DLG", sim_mdi_client_window, sim_success_dlg_proc);
  hlp_set_msg_name_for_dialog_box(nullptr);
}
