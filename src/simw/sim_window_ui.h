// The Simulator window's controls, layout, meter, enabling and handlers,
// and its window procedure and module entries.  Internal to the simulator.
#pragma once

#include <cstdint>

#include "mw/mw_windows.h"
#include "simw/sim_internal.h"

// Control ids.
enum sim_control_id : int {
  // These ids and the menu commands below arrive in the same WM_COMMAND switch, keyed on
  // LOWORD(wparam), so no value may occur twice across the two enums.
  SIM_ID_SIM_TIME = 0x4000,
  SIM_ID_END_TIME = 0x4001,
  SIM_ID_GLITCH = 0x4002,
  SIM_ID_OSCILLATION = 0x4003,
  SIM_ID_SETHOLD = 0x4004,
  SIM_ID_HARDWARE = 0x4005,
  SIM_ID_CHECKOUT = 0x4006,
  SIM_ID_START = 0x4007,
  SIM_ID_PAUSE = 0x4008,
  SIM_ID_STOP = 0x4009,
  SIM_ID_START_TIME = 0x400A,
  SIM_ID_OPEN_SCF = 0x400B,
  SIM_ID_SIM_INPUT = 0x400C,
  // Labels can act as controls too: the oscillation and glitch labels run their own click
  // handlers, and the start and end time labels pass their id to sim_focus_time_field.
  SIM_ID_SIM_TIME_LABEL = 0x4010,
  SIM_ID_OSCILLATION_LABEL = 0x4011,
  SIM_ID_END_TIME_LABEL = 0x4012,
  SIM_ID_GLITCH_LABEL = 0x4013,
  SIM_ID_START_TIME_LABEL = 0x4014,
  SIM_ID_STATE_LABEL = 0x4015,
  SIM_ID_SIM_INPUT_LABEL = 0x4016,
};

// Frame-menu commands.
enum sim_command_id : int {
  SIM_CMD_EXECUTE_COMMAND_FILE = 0x4100,
  SIM_CMD_CREATE_TABLE_FILE = 0x4101,
  // Also posted by the window to itself, when the input file area is double-clicked.
  SIM_CMD_INPUTS_OUTPUTS = 0x4102,
  SIM_CMD_BREAKPOINTS = 0x4103,
  SIM_CMD_INITIALIZE_NODES = 0x4104,
  SIM_CMD_HARDWARE_SETUP = 0x4105,
  SIM_CMD_INITIALIZE_MEMORY = 0x4106,
  SIM_CMD_SAVE_INITIALIZATION = 0x4107,
  SIM_CMD_RESTORE_INITIALIZATION = 0x4108,
  SIM_CMD_RESET_INITIAL_VALUES = 0x4109,
};

// Shell messages the simulator sends or handles.
inline constexpr UINT SIM_QLSM_CLOSE = 1026;
inline constexpr UINT SIM_QLSM_DESIGN_CHANGE = 1027;
// Answered with 1 to go ahead or 0 when the user declines. The unloading itself waits for
// SIM_QLSM_DESIGN_CHANGE.
inline constexpr UINT SIM_QLSM_QUERY_DESIGN_CHANGE = 1028;
inline constexpr UINT SIM_QLSM_HELP = 1032;
inline constexpr UINT SIM_QLSM_MDI_CHILD_ACTIVATE = 1035;
inline constexpr UINT SIM_QLSM_MDI_CHILD_CREATE = 1036;
inline constexpr UINT SIM_QLSM_MDI_CHILD_DESTROY = 1037;
// wparam is the file type. For SIM_FT_SCF, lparam is an allocated block that the receiver must
// free.
inline constexpr UINT SIM_QLSM_FILE_CHANGED = 1039;
inline constexpr UINT SIM_QLSM_INIT_APP = 1045;
inline constexpr UINT SIM_QLSM_COLOR_CHANGE = 1046;
inline constexpr UINT SIM_QLSM_CLOSE_QUERY = 1047;
inline constexpr UINT SIM_QLSM_IS_TASK_RUNNING = 1053;
inline constexpr UINT SIM_QLSM_BUTTON = 1055;
inline constexpr UINT SIM_QLSM_GET_VERSION = 1056;
// wparam is compared with SIM_MODULE_TYPE here, but with the compile task's number in
// SIM_QLSM_TASK_END.
inline constexpr UINT SIM_QLSM_TASK_BEGIN = 1062;
inline constexpr UINT SIM_QLSM_TASK_END = 1063;
inline constexpr UINT SIM_QLSM_SIMULATE = 1068;
// wparam 1 cleans up the hardware if its option is set, 3 enables the Hardware Setup menu item and
// 4 greys it.
inline constexpr UINT SIM_QLSM_HARDWARE_NOTICE = 1073;
// Posted by the simulator to its own window after a design change. WM_USER is 1024, so this is
// 5120, well clear of the shell's numbers above.
inline constexpr UINT SIM_WM_RELOAD = WM_USER + 4096;

// The shell's record of a file message: reserved, hierarchy id, path.
struct sim_file_msg_rec {
  std::int32_t reserved;
  std::intptr_t hierarchy_id;
  const char* path;
};

inline constexpr int SIM_MODULE_ID = 25;
// Lets SIM_QLSM_TASK_BEGIN tell the simulator's own task from another module's, which disables the
// window.
inline constexpr int SIM_MODULE_TYPE = 5;

// The controls (null without a window).
extern HWND sim_h_sethold, sim_h_hardware, sim_h_checkout, sim_h_start, sim_h_pause, sim_h_stop, sim_h_open_scf;
extern HWND sim_h_glitch, sim_h_oscillation, sim_h_end_time, sim_h_start_time, sim_h_sim_time;
extern HWND sim_h_sim_time_label, sim_h_start_time_label, sim_h_end_time_label, sim_h_glitch_label;
extern HWND sim_h_oscillation_label, sim_h_state_label, sim_h_sim_input, sim_h_sim_input_label;

// Metrics in pixels.
extern int sim_text_height, sim_edit_field_height, sim_edit_field_width, sim_osc_width, sim_check_width;
extern int sim_glitch_width, sim_start_width, sim_end_width, sim_time_width, sim_input_width, sim_open_scf_width;
extern RECT sim_meter_rect;
// In client coordinates, since it is tested against the mouse position of a double click.
extern RECT sim_input_file_rect;
extern HINSTANCE sim_current_instance;

// --- Controls and layout (sim_window_ui.cpp) ---
void sim_create_controls(HWND window);
// The metrics from the font selected into dc.
void sim_compute_metrics(HDC dc);
// The minimum client size; internal error on a null pointer.
void sim_calculate_width_and_height(int* width, int* height);
// Takes the client size as WM_SIZE delivers it, and is not called from there while the window is
// iconic.
void sim_arrange_controls(int width, int height);
void sim_position_label_and_time(int x, int y, int label_width, HWND label, HWND field);
void sim_calc_min_max(MINMAXINFO* info);
void sim_wm_paint(HWND window);

// --- Enabling ---
void sim_enable_start_state();
// The enabling functions take no state argument, so callers set sim_state before they refresh the
// window.
void sim_enable_pause_state();
void sim_enable_stop_state();
void sim_enable_locked_state();
void sim_enable_disabled_state();
void sim_enable_converting_state();
void sim_set_open_scf_enable();

// --- Handlers ---
void sim_start_pressed(HWND window);
void sim_pause_pressed();
void sim_stop_pressed();
void sim_open_scf_pressed();
void sim_hardware_clicked();
void sim_checkout_clicked();
void sim_sethold_clicked();
void sim_start_time_set(WPARAM wparam);
void sim_end_time_set(WPARAM wparam);
void sim_oscillation_clicked();
void sim_set_oscillation(WPARAM wparam);
void sim_glitch_clicked();
void sim_set_glitch(WPARAM wparam);
// The help topic for a QLSM_HELP request.
const char* sim_help_topic(int kind, LPARAM value);
void sim_qlsm_help(HWND window, WPARAM kind, LPARAM value);

// --- Window procedure and entries (sim_wndproc.cpp) ---
LRESULT CALLBACK sim_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Returns 1 if closing may go on and 0 if the user declines. It changes no state, unlike
// sim_design_change_query, which stops or abandons the work once confirmed.
int sim_close_query();
// Returns 1 even when the window is not destroyed yet: with work in progress it only sets
// SIM_STATE_CLOSING.
int sim_close(HWND window, int from_shell);
int sim_design_change_query();
// The window may be null. Everything is still unloaded, but no reload is posted.
void sim_process_qlsm_design_change(HWND window);
void sim_process_scf_change();
