// The simulator's module entries and its window: the window class, the
// creation of the MDI child, the window procedure with the shell's
// messages and the frame-menu commands, closing and design changes.

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "clrw/clr.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "simw/sim.h"
#include "simw/sim_debug.h"
#include "simw/sim_dialogs.h"
#include "simw/sim_resources.h"
#include "phmw/phm.h"
#include "simw/sim_window_ui.h"

// Null until sim_qls_init or sim_qls_entry stores it, which is why sim_qls_debug falls back to
// ge_current_instance.
HINSTANCE sim_current_instance = nullptr;
extern pict_info* sim_icon_info;

namespace {

// Registration, the check in sim_qls_init and the MDI creation must all use this same name.
constexpr const char* kClass = "OVANTI_PRIMARY isim_class";
// The id carries its printed form: 0x51 is the letter Q, 0x19 is 25, the module id, and 0x40 is
// 64.
constexpr msg_id kQuestionRunning = 0x51190040;   // Q-25-64
constexpr msg_id kQuestionStarting = 0x51190041;  // Q-25-65
constexpr int kBackground = CLR_WINDOW_BACKGROUND;
constexpr int kText = CLR_TEXT;
constexpr int kCompileTask = 4;

// Owned by this file: made in on_create, replaced on a colour change and deleted in on_destroy. It
// must outlive each control_colour call, because Windows paints with the returned brush after the
// call.
HBRUSH sim_clr_back = nullptr;
// The hardware setup data has static storage because sim_hw_driver_info holds the addresses of
// these objects, not copies.
HWND sim_hw_window = nullptr;
int sim_hw_handle = 0;
phm_hw_attributes sim_hw_attributes{};
phm_driver_ops sim_hw_driver{};
phm_client sim_hw_driver_info{};

// Each call makes a new brush, which the caller must delete.
HBRUSH background_brush() { return CreateSolidBrush(clr_c_sys_get_color(nullptr, kBackground)); }

LRESULT default_processing(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return window != nullptr ? DefMDIChildProc(window, message, wparam, lparam) : 0;
}

// Closing and abandoned runs do not count as busy when the shell asks whether a task is running.
bool busy_state() {
  return sim_state == SIM_STATE_RUNNING || sim_state == SIM_STATE_PAUSED || sim_state == SIM_STATE_STARTING;
}

bool confirmed(msg_id question) { return msg_msg(sim_msg_handle, question) == MSG_ANSWER_OK; }

// Registers as a client, runs the setup, then releases the handle and withdraws. The last two
// steps run after a failed setup as well, so the registration doesn't outlast the call.
void hardware_setup() {
  sim_hw_driver_info = phm_client{&sim_hw_window, &sim_hw_handle, &sim_hw_attributes, &sim_hw_driver};
  // Setting the window after the structure is filled works because the structure holds its
  // address. It must still come before the registration.
  sim_hw_window = sim_current_window;
  phm_register_module(&sim_hw_driver_info);
  if (phm_hw_setup(&sim_hw_driver_info) != 0) sim_error(SIM_S_NOT_AVAILABLE, "Hardware Setup");
  phm_release_handle(&sim_hw_driver_info);
  phm_withdraw_module(&sim_hw_driver_info);
}

void reset_initial_values() {
  sim_reset_state();
  sim_set_user_init_ram_flags(0);
  sim_init_ram_slices();
}

// The time, glitch and oscillation handlers get the whole wparam, because its high word carries
// the control's notification code. The button handlers are called without looking at that code.
// Ids not listed go on to the default MDI processing, which needs them for its own commands.
LRESULT command(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (LOWORD(wparam)) {
    case SIM_ID_END_TIME: sim_end_time_set(wparam); break;
    case SIM_ID_GLITCH: sim_set_glitch(wparam); break;
    case SIM_ID_OSCILLATION: sim_set_oscillation(wparam); break;
    case SIM_ID_SETHOLD: sim_sethold_clicked(); break;
    case SIM_ID_HARDWARE: sim_hardware_clicked(); break;
    case SIM_ID_CHECKOUT: sim_checkout_clicked(); break;
    case SIM_ID_START: sim_start_pressed(window); break;
    case SIM_ID_PAUSE: sim_pause_pressed(); break;
    case SIM_ID_STOP: sim_stop_pressed(); break;
    case SIM_ID_START_TIME: sim_start_time_set(wparam); break;
    case SIM_ID_OPEN_SCF: sim_open_scf_pressed(); break;
    case SIM_ID_OSCILLATION_LABEL: sim_oscillation_clicked(); break;
    case SIM_ID_GLITCH_LABEL: sim_glitch_clicked(); break;
    case SIM_ID_END_TIME_LABEL:
    case SIM_ID_START_TIME_LABEL: sim_focus_time_field(LOWORD(wparam)); break;
    case SIM_CMD_EXECUTE_COMMAND_FILE: sim_execute_command_file(window); break;
    case SIM_CMD_CREATE_TABLE_FILE: sim_create_table_file(window); break;
    case SIM_CMD_INPUTS_OUTPUTS:
      sim_input_outputs(window);
      sim_set_open_scf_enable();
      break;
    case SIM_CMD_BREAKPOINTS: sim_edit_breakpoints(window); break;
    case SIM_CMD_INITIALIZE_NODES: sim_initialize_nodes_dialog(window); break;
    case SIM_CMD_HARDWARE_SETUP: hardware_setup(); break;
    case SIM_CMD_INITIALIZE_MEMORY: sim_ram_init(window); break;
    case SIM_CMD_SAVE_INITIALIZATION: sim_save_state(window); break;
    case SIM_CMD_RESTORE_INITIALIZATION: sim_restore_state(window); break;
    case SIM_CMD_RESET_INITIAL_VALUES: reset_initial_values(); break;
    default: return default_processing(window, message, wparam, lparam);
  }
  return 0;
}

void on_create(HWND window) {
  // WM_CREATE arrives while WM_MDICREATE is still being sent, before sim_qls_entry has its return
  // value. Storing the window here lets the calls below use it already.
  sim_current_window = window;
  SendMessage(sim_mdi_frame_window, SIM_QLSM_MDI_CHILD_CREATE, reinterpret_cast<WPARAM>(sim_current_instance),
              reinterpret_cast<LPARAM>(window));
  sim_create_controls(window);
  // If the shell reports a running task the window opens disabled. Otherwise it waits in the
  // starting state, and sim_init is run by a later SIM_QLSM_INIT_APP.
  const bool other_task = sim_mdi_frame_window != nullptr &&
                          SendMessage(sim_mdi_frame_window, SIM_QLSM_IS_TASK_RUNNING, 1, 0) != 0;
  sim_state = other_task ? SIM_STATE_DISABLED : SIM_STATE_STARTING;
  sim_enable_simulator_window();
  sim_clr_back = background_brush();
}

// The shell is told first, while the window still exists. The message handle is ended only after
// sim_terminate, so it is still open during termination, and sim_current_window is cleared last.
void on_destroy(HWND window) {
  SendMessage(sim_mdi_frame_window, SIM_QLSM_MDI_CHILD_DESTROY, reinterpret_cast<WPARAM>(sim_current_instance),
              reinterpret_cast<LPARAM>(window));
  sim_terminate();
  msg_terminate(sim_msg_handle);
  sim_msg_handle = 0;
  if (sim_clr_back != nullptr) DeleteObject(sim_clr_back);
  sim_clr_back = nullptr;
  sim_destroy_controls();
  sim_current_window = nullptr;
}

// Answers the WM_CTLCOLOR messages: the text colours are set in the control's device context, and
// the returned brush fills its background.
LRESULT control_colour(WPARAM wparam) {
  HDC dc = reinterpret_cast<HDC>(wparam);
  SelectObject(dc, sim_clr_back);
  SetBkColor(dc, clr_c_sys_get_color(dc, kBackground));
  SetTextColor(dc, clr_c_sys_get_color(dc, kText));
  return reinterpret_cast<LRESULT>(sim_clr_back);
}

void double_click(HWND window, LPARAM lparam) {
  // The casts to short keep the sign of the coordinates: a low word of 0xFFFF becomes -1, not
  // 65535.
  const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  if ((sim_state == SIM_STATE_PAUSED || sim_state == SIM_STATE_STOPPED) && !IsIconic(window) &&
      PtInRect(&sim_input_file_rect, p))
    PostMessage(window, WM_COMMAND, SIM_CMD_INPUTS_OUTPUTS, 0);
}

void file_changed(WPARAM wparam, LPARAM lparam) {
  if (wparam == SIM_FT_SNF) {
    sim_init_options();
    // The hardware is cleaned up before the old netlist is dropped and the new one is taken.
    if (sim_globals.hardware_active) sim_cleanup_hardware();
    // The notice comes after the netlist was emptied and written anew: what
    // the simulator held of the old one points at records that are gone.
    if (!sim_globals.netlist_locked) sim_drop_replaced_netlist();
    sim_change_netlists(0);
  } else if (wparam == SIM_FT_SCF) {
    sim_process_scf_change();
    // The channel library posts its notice in a block of the general
    // allocator: it goes back there.
    void* notice = reinterpret_cast<void*>(lparam);
    ge_free_alloc_ptr(&notice);
  }
  sim_set_open_scf_enable();
}

// Runs when a shell task ends. After a compile with no netlist loaded, it looks for the design's
// snf file and tries to load it. If the file is missing or the load fails, the state stays as it
// was. In all other cases the state follows from whether a netlist is loaded.
void task_end(WPARAM wparam) {
  if (wparam == kCompileTask && !sim_globals.netlist_loaded) {
    char path[SIM_PATH_SIZE] = "";
    const char* design = ge_get_design_name();
    ge_get_src_path(path, design != nullptr ? design : "", "snf");
    // Mode 0 only asks whether the file exists. The load is tried only if it does.
    if (ge_access(path, 0) == 0 && sim_change_netlists(0) == 0) sim_state = SIM_STATE_STOPPED;
  } else {
    sim_state = sim_globals.netlist_loaded ? SIM_STATE_STOPPED : SIM_STATE_DISABLED;
  }
  sim_enable_simulator_window();
}

void hardware_notice(WPARAM wparam) {
  if (wparam == 1 && (sim_options & SIM_OPT_HARDWARE)) sim_cleanup_hardware();
  // Only 3 and 4 concern the menu. A notice of 1 ends here, after its cleanup.
  if (wparam != 3 && wparam != 4) return;
  // The frame's menu is touched only while the simulator is the active MDI child, since the frame
  // is shared with the other children.
  if (sim_mdi_client_window == nullptr ||
      reinterpret_cast<HWND>(SendMessage(sim_mdi_client_window, WM_MDIGETACTIVE, 0, 0)) != sim_current_window)
    return;
  HMENU menu = GetMenu(sim_mdi_frame_window);
  if (menu != nullptr)
    EnableMenuItem(menu, SIM_CMD_HARDWARE_SETUP, MF_BYCOMMAND | (wparam == 3 ? MF_ENABLED : MF_GRAYED));
}

// Second half of a design change, run from the posted SIM_WM_RELOAD. The netlist is loaded before
// the state is chosen, because the state depends on netlist_loaded, and the window is refreshed
// after that.
void reload(HWND) {
  ge_set_hourglass();
  sim_init_options();
  sim_change_netlists(0);
  sim_set_default_channel();
  sim_state = sim_globals.netlist_loaded ? SIM_STATE_STOPPED : SIM_STATE_DISABLED;
  sim_enable_simulator_window();
  ge_unset_hourglass();
}

const char* version_text() {
  // Static because the window procedure hands the pointer out as a message result. The next call
  // overwrites the text.
  static char text[64];
  const char* full = ge_get_cfg("FULL_VERSION");
  // A missing setting counts as off, and the case of "on" doesn't matter.
  const bool mark = full != nullptr && strcasecmp(full, "on") == 0;
  std::snprintf(text, sizeof text, "Version 1.0%s %s", mark ? " rc1" : "", __DATE__);
  return text;
}

void register_class(HINSTANCE instance) {
  WNDCLASS existing{};
  // A class that is already registered is kept, so repeated initialisation does no harm.
  if (GetClassInfo(instance, kClass, &existing)) return;
  WNDCLASS wc{};
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and the input file area could not
  // be opened by mouse. No background brush is set in the class, because WM_ERASEBKGND fills with
  // sim_clr_back.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = sim_window_proc;
  wc.cbWndExtra = static_cast<int>(sizeof(std::intptr_t));
  wc.hInstance = instance;
  wc.hIcon = ge_load_window_icon(instance, "sim_icon0");
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClass;
  RegisterClass(&wc);
}

}  // namespace

// --- Module entries --------------------------------------------------------------------------------

int sim_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  sim_mdi_frame_window = frame;
  sim_mdi_client_window = client;
  sim_current_instance = instance;
  sim_register_string_table();
  // In command line mode the strings are enough: no resources, window class or icon are set up.
  if (ge_in_command_line_mode()) return 1;
  sim_register_resources(instance);
  register_class(instance);
  if (sim_icon_info == nullptr) sim_icon_info = ge_init_pict_info("sim_icon", 1, 0, instance);
  WNDCLASS existing{};
  // RegisterClass is not checked where it is called, so success is decided here by looking the
  // class up.
  return GetClassInfo(instance, kClass, &existing) ? 1 : 0;
}

HWND sim_qls_entry(HWND frame, HWND client, HINSTANCE instance) {
  sim_mdi_frame_window = frame;
  sim_mdi_client_window = client;
  sim_current_instance = instance;
  // Fallback client size, used when there is no device context or the font can't be selected.
  int width = 325, height = 237;
  HDC dc = GetDC(client);
  if (dc != nullptr && SelectObject(dc, GetStockObject(SYSTEM_FONT)) != nullptr) {
    // The metrics must come first, from the font just selected, as the minimum size is worked out
    // after them.
    sim_compute_metrics(dc);
    sim_calculate_width_and_height(&width, &height);
  }
  if (dc != nullptr) ReleaseDC(client, dc);
  MDICREATESTRUCT create{};
  create.szClass = kClass;
  create.szTitle = "Simulator";
  create.hOwner = instance;
  create.x = CW_USEDEFAULT;
  create.y = CW_USEDEFAULT;
  // MDICREATESTRUCT wants the outer size, so both frames and borders are added to the client size.
  // With a frame of 4 and a border of 1, a client width of 325 gives 325 + 8 + 2 = 335. The height
  // also takes the caption.
  create.cx = width + 2 * GetSystemMetrics(SM_CXFRAME) + 2 * GetSystemMetrics(SM_CXBORDER);
  create.cy = height + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) +
              2 * GetSystemMetrics(SM_CYBORDER);
  // on_create has already run when this returns. The result is null if the child could not be
  // created.
  sim_current_window = reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
  return sim_current_window;
}

int sim_qls_exit() {
  ge_free_pict_info(&sim_icon_info);
  return 1;
}

int sim_qls_debug() {
  // The resources are registered before the dialog is opened by name, and both calls use the same
  // instance.
  sim_register_resources(sim_current_instance != nullptr ? sim_current_instance : ge_current_instance);
  ge_dialog_box(sim_current_instance != nullptr ? sim_current_instance : ge_current_instance, "SIM_DEBUG_DLG",
                sim_mdi_client_window, sim_debug_dlg_proc);
  return 1;
}

// --- Closing and design changes ----------------------------------------------------------------------

int sim_close_query() {
  // Nothing is at work in these two states, so no question is asked.
  if (sim_state == SIM_STATE_STOPPED || sim_state == SIM_STATE_DISABLED) return 1;
  // Running and paused share one question. The remaining states, such as starting, get the other.
  const bool run = sim_state == SIM_STATE_RUNNING || sim_state == SIM_STATE_PAUSED;
  return confirmed(run ? kQuestionRunning : kQuestionStarting) ? 1 : 0;
}

int sim_close(HWND window, int from_shell) {
  if (!from_shell) sim_internal_error(SIM_I_INTERNAL, "simuif", "sim_close");
  // While work is in progress the window is not destroyed here, only the state is set to closing.
  // A paused simulation is not in this list and goes straight to destruction.
  if (sim_state == SIM_STATE_RUNNING || sim_state == SIM_STATE_STARTING || sim_state == SIM_STATE_ABANDONED ||
      sim_state == SIM_STATE_CLOSING) {
    sim_state = SIM_STATE_CLOSING;
    return 1;
  }
  // An MDI child has to be destroyed through its client window, which then sends WM_DESTROY and so
  // runs on_destroy.
  SendMessage(sim_mdi_client_window, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
  return 1;
}

int sim_design_change_query() {
  if (sim_state == SIM_STATE_STOPPED || sim_state == SIM_STATE_DISABLED) return 1;
  if (sim_state == SIM_STATE_RUNNING || sim_state == SIM_STATE_PAUSED) {
    if (!confirmed(kQuestionRunning)) return 0;
    // Stopped before the answer is returned, so the shell hears 1 only after the stop was
    // requested.
    sim_stop_simulation();
    return 1;
  }
  if (!confirmed(kQuestionStarting)) return 0;
  // The state is read again after the question. Only a start becomes abandoned, and a closing
  // state is kept.
  if (sim_state == SIM_STATE_STARTING) sim_state = SIM_STATE_ABANDONED;
  return 1;
}

void sim_process_qlsm_design_change(HWND window) {
  ge_set_hourglass();
  if (sim_globals.expected_open) sim_close_sc2();
  sim_unload_snf();
  if (sim_globals.channel_loaded) {
    // The read lock is ended before the channel file is unloaded, and only if it is held. A
    // failure to end it is an internal error.
    if (sim_globals.channel_locked && sca_end_read(sim_globals.channel_handle) != SCA_OK)
      sim_internal_error(SIM_I_INTERNAL, "simuif", "sim_process_qlsm_design_change");
    sim_globals.channel_locked = 0;
    sim_unload_scf();
  }
  sim_cleanup(1);
  // The input chosen for the old project is not the new one's.
  sim_scf_file[0] = '\0';
  sim_meter_state = 0;
  sim_globals.design_changed = 1;
  ge_unset_hourglass();
  // Posted so that the new design is loaded in a later message, after this call has returned to
  // the shell.
  if (window != nullptr) PostMessage(window, SIM_WM_RELOAD, 0, 0);
}

void sim_process_scf_change() {
  // During a run the channel information is left alone, and only the changed flag below is set.
  if (sim_state != SIM_STATE_RUNNING) {
    const sca_handle handle = sim_globals.expected_handle != 0 ? sim_globals.expected_handle : sim_globals.channel_handle;
    // A lock is taken only if the channel is not locked already, and only a lock taken here is
    // released at the end. Otherwise the lock of an earlier holder would be lost.
    const bool take = !sim_globals.channel_locked;
    const bool held = !take || sim_read_lock_channel(handle) == 0;
    if (held && handle != 0) {
      const sim_time before = sim_scf_info.end_time;
      sca_get_scf_info(handle, &sim_scf_info);
      // The end time follows the file only while it still equals the file's old one. If both were
      // 1000 and the file now says 2000, it becomes 2000. If the user had set 500, it stays 500.
      if (before == sim_end_time && sim_scf_info.end_time != before) {
        sim_change_end_time(sim_scf_info.end_time);
        sim_set_end_time(sim_scf_info.end_time);
      }
    }
    if (take && held) sca_end_read(handle);
  }
  sim_globals.channel_changed = 1;
}

// --- The window procedure ------------------------------------------------------------------------------

LRESULT CALLBACK sim_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: on_create(window); return 0;
    case WM_DESTROY:
      on_destroy(window);
      // The default processing comes after the cleanup, so the MDI bookkeeping for the child is
      // still done.
      return default_processing(window, message, wparam, lparam);
    case WM_SIZE:
      // A minimised window has no useful client size to lay the controls out in.
      if (!IsIconic(window)) sim_arrange_controls(LOWORD(lparam), HIWORD(lparam));
      return default_processing(window, message, wparam, lparam);
    case WM_PAINT: sim_wm_paint(window); return 0;
    case WM_CLOSE:
      // The window does not close itself. It asks the shell, and sim_close runs when
      // SIM_QLSM_CLOSE comes back to this window.
      SendMessage(sim_mdi_frame_window, SIM_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wparam), &r, sim_clr_back);
      // A nonzero result tells Windows that the background is already erased.
      return 1;
    }
    case WM_CHILDACTIVATE: {
      HWND active = reinterpret_cast<HWND>(SendMessage(sim_mdi_client_window, WM_MDIGETACTIVE, 0, 0));
      // Another child that is still maximised is restored when this one is activated.
      if (active != nullptr && active != window && IsZoomed(active))
        SendMessage(sim_mdi_client_window, WM_MDIRESTORE, reinterpret_cast<WPARAM>(active), 0);
      return default_processing(window, message, wparam, lparam);
    }
    case WM_GETMINMAXINFO:
      sim_calc_min_max(reinterpret_cast<MINMAXINFO*>(lparam));
      return default_processing(window, message, wparam, lparam);
    case WM_COMMAND: return command(window, message, wparam, lparam);
    case WM_LBUTTONDBLCLK:
      // In other states the double click goes to the default processing.
      if ((sim_state == SIM_STATE_PAUSED || sim_state == SIM_STATE_STOPPED) && !IsIconic(window)) {
        double_click(window, lparam);
        return 0;
      }
      return default_processing(window, message, wparam, lparam);
    case WM_MDIACTIVATE: {
      // For an MDI child, lparam is the window being activated and wparam the one losing
      // activation.
      const bool activated = reinterpret_cast<HWND>(lparam) == window;
      SendMessage(sim_mdi_frame_window, SIM_QLSM_MDI_CHILD_ACTIVATE, activated ? 1 : 0,
                  reinterpret_cast<LPARAM>(window));
      if (activated) sim_enable_simulator_window();
      return default_processing(window, message, wparam, lparam);
    }
    case SIM_QLSM_CLOSE: return sim_close(window, static_cast<int>(wparam));
    case SIM_QLSM_DESIGN_CHANGE: sim_process_qlsm_design_change(window); return 0;
    case SIM_QLSM_QUERY_DESIGN_CHANGE: return sim_design_change_query();
    case SIM_QLSM_HELP: sim_qlsm_help(window, wparam, lparam); return 0;
    case SIM_QLSM_FILE_CHANGED: file_changed(wparam, lparam); return 0;
    case SIM_QLSM_INIT_APP: sim_init(window); return 0;
    case SIM_QLSM_COLOR_CHANGE:
      if (sim_clr_back != nullptr) DeleteObject(sim_clr_back);
      sim_clr_back = background_brush();
      // The whole client area is invalidated with erasing, so the background is refilled with the
      // new brush at once.
      InvalidateRect(window, nullptr, TRUE);
      UpdateWindow(window);
      return 0;
    case SIM_QLSM_CLOSE_QUERY: return sim_close_query();
    case SIM_QLSM_IS_TASK_RUNNING: return busy_state() ? 1 : 0;
    case SIM_QLSM_BUTTON: return sim_qlsm_button(window);
    case SIM_QLSM_GET_VERSION: return reinterpret_cast<LRESULT>(version_text());
    case SIM_QLSM_TASK_BEGIN:
      if (wparam != SIM_MODULE_TYPE) {
        sim_state = SIM_STATE_DISABLED;
        sim_enable_simulator_window();
      }
      return 0;
    case SIM_QLSM_TASK_END: task_end(wparam); return 0;
    case SIM_QLSM_SIMULATE:
      // The start is skipped when the save returns 0.
      if (sim_save_edits_to_vector_file(1)) sim_start_pressed(window);
      return 0;
    case SIM_QLSM_HARDWARE_NOTICE: hardware_notice(wparam); return 0;
    case SIM_WM_RELOAD: reload(window); return 0;
    default:
      // The WM_CTLCOLOR messages are numbered consecutively, so one range check covers edits,
      // lists, buttons, scroll bars and static labels.
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return control_colour(wparam);
      return default_processing(window, message, wparam, lparam);
  }
}
