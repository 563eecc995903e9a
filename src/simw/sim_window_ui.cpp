// The Simulator window's panel: twenty controls that start, pause and stop
// a run, set its options and times, and show the simulation time, a meter
// with a state text and the input file; their layout for every client size,
// the enabling of controls, frame-menu items and the toolbar button in each
// simulator state, and the handlers of the buttons, boxes and fields.

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/app/ge_meter.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_string.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hlpw/hlp.h"
#include "msgw/msg.h"
#include "simw/sim_ramedit.h"
#include "phmw/phm.h"
#include "simw/sim_window_ui.h"
#include "tlmw/tlm.h"

// Builds the panel from plain child windows whose handles are globals, null whenever there is no
// window; the small helpers skip null handles, so most functions can be called at any time. The
// text metrics have to be computed first, then the controls created, then arranged for the client
// size. Each simulator state selects one column of the enabling tables, which switches controls,
// menu items and the toolbar button together. A click or an edited field goes through its handler
// to a setter of the simulator, and pressing Start, Pause or Stop first locks the panel. Progress
// comes back through the meter globals, which the repaint and paint functions read.
HWND sim_h_sethold = nullptr, sim_h_hardware = nullptr, sim_h_checkout = nullptr, sim_h_start = nullptr;
HWND sim_h_pause = nullptr, sim_h_stop = nullptr, sim_h_open_scf = nullptr, sim_h_glitch = nullptr;
HWND sim_h_oscillation = nullptr, sim_h_end_time = nullptr, sim_h_start_time = nullptr, sim_h_sim_time = nullptr;
HWND sim_h_sim_time_label = nullptr, sim_h_start_time_label = nullptr, sim_h_end_time_label = nullptr;
HWND sim_h_glitch_label = nullptr, sim_h_oscillation_label = nullptr, sim_h_state_label = nullptr;
HWND sim_h_sim_input = nullptr, sim_h_sim_input_label = nullptr;

// These sizes are 0 until sim_compute_metrics has run. Creation, layout and the minimum window
// size all use them, so a change of font means computing them again before the next layout.
int sim_text_height = 0, sim_edit_field_height = 0, sim_edit_field_width = 0, sim_osc_width = 0;
int sim_check_width = 0, sim_glitch_width = 0, sim_start_width = 0, sim_end_width = 0, sim_time_width = 0;
int sim_input_width = 0, sim_open_scf_width = 0;
// In client coordinates, set by sim_arrange_controls. The meter is painted and is not a child
// window, so painting and context help both depend on this rectangle being up to date.
RECT sim_meter_rect{};
RECT sim_input_file_rect{};
// While this is null, the minimised window paints nothing but still completes its paint cycle.
pict_info* sim_icon_info = nullptr;

namespace {

constexpr int kButtonWidth = 74, kButtonHeight = 24;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kEditStyle = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_LOWERCASE;
// BS_CHECKBOX does not toggle by itself, so the click handlers have to set the new check mark.
// With an automatic style the mark would change twice for each click.
constexpr DWORD kBoxStyle = kChild | WS_TABSTOP | BS_CHECKBOX;
constexpr DWORD kLabelStyle = kChild | SS_LEFTNOWORDWRAP;

// Kept even when there is no window or label, so sim_state_text can answer in a command line run
// too.
std::string state_text_shown;
// Tick count of the last busy icon drawing; sim_wm_paint uses it to space the drawings out.
DWORD last_icon_tick = 0;

// Creates each control at 0,0; sim_arrange_controls gives it its place later. For a child window
// the menu argument of CreateWindow carries the control id, hence the cast.
HWND make(HWND parent, const char* kind, const char* text, DWORD style, int id, int width, int height) {
  return CreateWindow(kind, text, style, 0, 0, width, height, parent,
                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), sim_current_instance, nullptr);
}

// Command line mode counts as having no window even if a handle exists, so the functions that show
// values ask this and not just the handle.
bool windowed() { return sim_current_window != nullptr && !ge_in_command_line_mode(); }
bool iconic() { return sim_current_window != nullptr && IsIconic(sim_current_window); }
// A missing box reads as clear, the same answer that sim_shown_option gives without a window.
bool is_checked(HWND box) { return box != nullptr && SendMessage(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void set_check(HWND box, bool on) {
  if (box != nullptr) SendMessage(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
void enable(HWND control, bool on) {
  if (control != nullptr) EnableWindow(control, on ? TRUE : FALSE);
}
// Handlers use this as their gate: a missing control counts as disabled, so its command is
// dropped.
bool enabled(HWND control) { return control != nullptr && IsWindowEnabled(control); }

// Holds at most 31 characters; a longer entry is cut off. A missing field gives an empty text.
std::string field_text(HWND field) {
  char text[32] = "";
  if (field != nullptr) GetWindowText(field, text, sizeof text);
  return text;
}

void show_time(HWND field, sim_time time) {
  if (field != nullptr) SetWindowText(field, sim_time_text(time).c_str());
}

// Measures in the font selected into the device context, so the caller has to select the font of
// the controls first.
int extent(HDC dc, const char* text) {
  SIZE size{};
  GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

void move(HWND control, int x, int y) {
  // SWP_NOSIZE makes Windows ignore the two zero sizes, so only the position changes.
  if (control != nullptr) SetWindowPos(control, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
void size(HWND control, int x, int y, int width, int height) {
  if (control != nullptr) MoveWindow(control, x, y, width, height, TRUE);
}
void resize(HWND control, int width, int height) {
  // The counterpart of move: the zero position is ignored because of SWP_NOMOVE.
  if (control != nullptr) SetWindowPos(control, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

// --- Enabling tables ----------------------------------------------------------------------------

enum enabling { RUNNING, PAUSED, STOPPED, LOCKED, DISABLED, CONVERTING, ENABLINGS };

// Holds the address of the handle variable and not the handle itself, because the table is set up
// before the controls exist and the handles go back to null later. The columns follow the order of
// the enumeration, and ENABLINGS is their count, so a new state needs a value in each row.
struct control_row {
  HWND* control;
  bool on[ENABLINGS];
};
// In the Start row, for example, {false, true, true, ...} means off while running, on while paused
// or stopped. Open SCF is not in the table because it depends on the input file; the oscillation
// box and the two interval fields are missing because they depend on the netlist kind and the
// check marks, and apply handles them separately.
const control_row kControls[] = {
    {&sim_h_start, {false, true, true, false, false, false}},
    {&sim_h_pause, {true, false, false, false, false, false}},
    {&sim_h_stop, {true, true, false, false, false, true}},
    {&sim_h_hardware, {false, false, true, false, true, true}},
    {&sim_h_checkout, {false, false, true, false, true, true}},
    {&sim_h_start_time, {false, false, true, false, true, true}},
    {&sim_h_start_time_label, {false, false, true, false, true, true}},
    {&sim_h_end_time, {false, false, true, false, true, true}},
    {&sim_h_end_time_label, {false, false, true, false, true, true}},
    {&sim_h_sim_time, {true, true, true, false, true, true}},
    {&sim_h_sim_time_label, {true, true, true, false, true, true}},
    {&sim_h_sethold, {true, true, true, false, true, true}},
    {&sim_h_glitch_label, {true, true, true, false, true, true}},
};

// Menu states: on, gray, and the conditional ones.
enum item_rule { ON, GRAY, NETLIST, HARDWARE, MEMORIES, NETLIST_MEMORIES, UNCHANGED };
// The command id of a frame menu item and the rule for it in each enabling, in the same column
// order as control_row.
struct menu_row {
  int command;
  item_rule rule[ENABLINGS];
};
// Rules are evaluated when the menu is updated, so NETLIST or MEMORIES reflects the netlist loaded
// at that moment. UNCHANGED leaves the item as the previous enabling set it, which is how
// Initialize Memory passes through a conversion.
const menu_row kMenu[] = {
    {SIM_CMD_EXECUTE_COMMAND_FILE, {GRAY, GRAY, ON, GRAY, GRAY, GRAY}},
    {SIM_CMD_CREATE_TABLE_FILE, {GRAY, GRAY, ON, GRAY, GRAY, GRAY}},
    {SIM_CMD_INPUTS_OUTPUTS, {GRAY, ON, ON, GRAY, GRAY, GRAY}},
    {SIM_CMD_BREAKPOINTS, {GRAY, GRAY, ON, GRAY, NETLIST, ON}},
    {SIM_CMD_INITIALIZE_NODES, {GRAY, ON, ON, GRAY, NETLIST, ON}},
    {SIM_CMD_HARDWARE_SETUP, {GRAY, GRAY, HARDWARE, GRAY, HARDWARE, HARDWARE}},
    {SIM_CMD_INITIALIZE_MEMORY, {GRAY, MEMORIES, MEMORIES, GRAY, NETLIST_MEMORIES, UNCHANGED}},
};
// Rules for the toolbar button of SIM_CMD_INITIALIZE_NODES; they equal that command's row in the
// menu table, so the two have to be changed together.
const item_rule kToolbar[ENABLINGS] = {GRAY, ON, ON, GRAY, NETLIST, ON};

bool rule_on(item_rule rule) {
  switch (rule) {
    case ON: return true;
    case NETLIST: return sim_globals.netlist_loaded != 0;
    case HARDWARE: return !phm_is_hardware_active();
    case MEMORIES: return sim_ram_count() > 0;
    case NETLIST_MEMORIES: return sim_globals.netlist_loaded != 0 && sim_ram_count() > 0;
    // GRAY ends up here. UNCHANGED would too, but apply_menu skips it before asking.
    default: return false;
  }
}

bool simulator_is_active_child() {
  if (sim_mdi_client_window == nullptr || sim_current_window == nullptr) return false;
  return reinterpret_cast<HWND>(SendMessage(sim_mdi_client_window, WM_MDIGETACTIVE, 0, 0)) == sim_current_window;
}

void apply_menu(enabling e) {
  // The menu belongs to the frame and is shared with the other child windows, so it is touched
  // only while the Simulator is the active one. A state change made in the background therefore
  // does not reach menu or toolbar until an enabling is applied again with the window active.
  if (!simulator_is_active_child()) return;
  HMENU menu = sim_mdi_frame_window != nullptr ? GetMenu(sim_mdi_frame_window) : nullptr;
  if (menu != nullptr)
    for (const menu_row& row : kMenu)
      if (row.rule[e] != UNCHANGED)
        EnableMenuItem(menu, static_cast<UINT>(row.command), MF_BYCOMMAND | (rule_on(row.rule[e]) ? MF_ENABLED : MF_GRAYED));
  tlm_api_button_enable(SIM_MODULE_ID, SIM_CMD_INITIALIZE_NODES, rule_on(kToolbar[e]) ? 1 : 0);
}

// The interval boxes and fields outside the locked enabling.
void apply_intervals() {
  // A functional netlist shows oscillation detection as switched on and fixed: the box is checked
  // but disabled, and neither interval can be edited.
  if (sim_globals.functional_netlist) {
    set_check(sim_h_oscillation_label, true);
    enable(sim_h_oscillation_label, false);
    enable(sim_h_oscillation, false);
    enable(sim_h_glitch, false);
    return;
  }
  enable(sim_h_oscillation_label, true);
  // An interval can be edited only while its box is checked. The glitch box itself is enabled by
  // the table, the oscillation box by the line above.
  enable(sim_h_oscillation, is_checked(sim_h_oscillation_label));
  enable(sim_h_glitch, is_checked(sim_h_glitch_label));
}

void apply(enabling e) {
  // The table goes first, then the controls that depend on more than the state, then menu and
  // toolbar. The locked column is false in every row, so with the three calls below only Open SCF
  // keeps its state while the panel is locked.
  for (const control_row& row : kControls) enable(*row.control, row.on[e]);
  if (e == LOCKED) {
    enable(sim_h_glitch, false);
    enable(sim_h_oscillation, false);
    enable(sim_h_oscillation_label, false);
  } else {
    apply_intervals();
  }
  apply_menu(e);
}

// --- Handlers' helpers ----------------------------------------------------------------------------

// The field's text with the default unit, written back to the field.
std::string with_unit(HWND field) {
  char text[32] = "";
  GetWindowText(field, text, sizeof text);
  // A bare number gets the unit ns, so "20" is treated as 20 ns; the completed text goes back into
  // the field so that the user sees what was taken.
  sim_add_default_time_unit(text, "ns");
  SetWindowText(field, text);
  return text;
}

// True only when the field loses the focus and the user has changed its text since the modify flag
// was last cleared. Other notifications, such as those sent for each keystroke, do nothing.
bool modified_on_leaving(HWND field, WPARAM wparam) {
  return HIWORD(wparam) == EN_KILLFOCUS && field != nullptr && SendMessage(field, EM_GETMODIFY, 0, 0) != 0;
}

// Flips the box and tells the setter. A clear, enabled box becomes checked, its field opens with
// its text selected, and the setter gets 1 and the interval. A checked box goes the other way and
// the setter gets 0. A disabled box is not changed, and the setter gets 0 as well.
void interval_clicked(HWND box, HWND field, int (*setter)(int, const char*), bool move_focus) {
  const bool box_enabled = enabled(box);
  bool now_on = false;
  if (box_enabled && is_checked(box)) {
    set_check(box, false);
    if (move_focus) {
      // The focus leaves for the box first, because a disabled field that still had the focus
      // would leave the keyboard without a working target.
      SetFocus(box);
      enable(field, false);
    }
  } else if (box_enabled) {
    set_check(box, true);
    now_on = true;
    if (move_focus) {
      // Enabled before the focus is set, since a disabled window cannot take it. The selection end
      // lies far beyond the text, so the whole entry is selected and typing replaces it.
      enable(field, true);
      SetFocus(field);
      SendMessage(field, EM_SETSEL, 0, 0x777F);
    }
  }
  setter(now_on ? 1 : 0, with_unit(field).c_str());
}

// Reads the mark before the click and applies the opposite to box and option alike. Callers check
// first that the box is enabled.
void switch_clicked(HWND box, void (*setter)(int)) {
  const bool on = !is_checked(box);
  set_check(box, on);
  setter(on ? 1 : 0);
  SetFocus(box);
}

void time_set(HWND field, WPARAM wparam, int (*setter)(sim_time)) {
  if (!modified_on_leaving(field, wparam)) return;
  const std::string text = with_unit(field);
  sim_time time = 0;
  // A text that is no valid time stays in the field for correction, and the simulator's time is
  // not touched.
  if (!sim_parse_time(text.c_str(), &time)) return;
  setter(time);
  // Shows the parsed time in the simulator's own notation, which may differ from what was typed.
  show_time(field, time);
  // Clearing the flag keeps the next loss of focus from setting the same time again when nothing
  // was typed.
  SendMessage(field, EM_SETMODIFY, FALSE, 0);
}

void focus_all(HWND field) {
  SetFocus(field);
  SendMessage(field, EM_SETSEL, 0, 0xFFFF);
}

}  // namespace

// --- Controls and metrics --------------------------------------------------------------------------

void sim_create_controls(HWND w) {
  // Needs sim_compute_metrics to have run, since the controls take their sizes from it.
  const int th = sim_text_height, ew = sim_edit_field_width, eh = sim_edit_field_height;
  sim_h_sethold = make(w, "BUTTON", "Setup/Hol&d", kBoxStyle, SIM_ID_SETHOLD, sim_check_width, th);
  sim_h_hardware = make(w, "BUTTON", "&Use Device", kBoxStyle, SIM_ID_HARDWARE, sim_check_width, th);
  sim_h_checkout = make(w, "BUTTON", "&Check Outputs", kBoxStyle, SIM_ID_CHECKOUT, sim_check_width, th);
  sim_h_start = make(w, "BUTTON", "&Start", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, SIM_ID_START, kButtonWidth,
                     kButtonHeight);
  // Pause, Stop and Open SCF start disabled: there is no run to act on and no input file has been
  // checked yet. The enabling functions open them later.
  sim_h_pause = make(w, "BUTTON", "&Pause", kChild | WS_TABSTOP | WS_DISABLED, SIM_ID_PAUSE, kButtonWidth,
                     kButtonHeight);
  sim_h_stop =
      make(w, "BUTTON", "S&top", kChild | WS_TABSTOP | WS_DISABLED, SIM_ID_STOP, kButtonWidth, kButtonHeight);
  sim_h_open_scf = make(w, "BUTTON", "Ope&n SCF", kChild | WS_TABSTOP | WS_DISABLED, SIM_ID_OPEN_SCF,
                        sim_open_scf_width <= kButtonWidth ? kButtonWidth : sim_open_scf_width, kButtonHeight);
  // Both interval fields start disabled with 0.0ns, which matches their boxes being created
  // unchecked.
  sim_h_glitch = make(w, "EDIT", "0.0ns", kEditStyle, SIM_ID_GLITCH, ew, eh);
  EnableWindow(sim_h_glitch, FALSE);
  sim_h_oscillation = make(w, "EDIT", "0.0ns", kEditStyle, SIM_ID_OSCILLATION, ew, eh);
  EnableWindow(sim_h_oscillation, FALSE);
  sim_h_end_time = make(w, "EDIT", "1.0us", kEditStyle, SIM_ID_END_TIME, ew, eh);
  sim_h_start_time = make(w, "EDIT", "0.0ns", kEditStyle, SIM_ID_START_TIME, ew, eh);
  sim_h_sim_time = make(w, "STATIC", "0.0ns", kChild | SS_LEFT, SIM_ID_SIM_TIME, 2 * ew, eh);
  sim_h_sim_time_label = make(w, "STATIC", "Simulation Time:", kLabelStyle, SIM_ID_SIM_TIME_LABEL, sim_time_width, th);
  sim_h_start_time_label = make(w, "STATIC", "St&art Time:", kLabelStyle, SIM_ID_START_TIME_LABEL, sim_start_width, th);
  sim_h_end_time_label = make(w, "STATIC", "&End Time:", kLabelStyle, SIM_ID_END_TIME_LABEL, sim_end_width, th);
  sim_h_glitch_label = make(w, "BUTTON", "&Glitch", kBoxStyle, SIM_ID_GLITCH_LABEL, sim_glitch_width, th);
  sim_h_oscillation_label = make(w, "BUTTON", "Osci&llation", kBoxStyle, SIM_ID_OSCILLATION_LABEL, sim_osc_width, th);
  // Created with width 0 and so invisible until sim_arrange_controls stretches it across the
  // client area.
  sim_h_state_label = make(w, "STATIC", "", kChild | SS_CENTER, SIM_ID_STATE_LABEL, 0, th);
  sim_h_sim_input = make(w, "STATIC", "", kLabelStyle, SIM_ID_SIM_INPUT, sim_input_width, th);
  sim_h_sim_input_label =
      make(w, "STATIC", "Simulation Input:", kLabelStyle, SIM_ID_SIM_INPUT_LABEL, sim_input_width, th);
}

// Only forgets the handles; Windows destroys child windows together with their parent. Once they
// are null, the helpers turn late calls into no-ops.
void sim_destroy_controls() {
  for (HWND* h : {&sim_h_sethold, &sim_h_hardware, &sim_h_checkout, &sim_h_start, &sim_h_pause, &sim_h_stop,
                  &sim_h_open_scf, &sim_h_glitch, &sim_h_oscillation, &sim_h_end_time, &sim_h_start_time,
                  &sim_h_sim_time, &sim_h_sim_time_label, &sim_h_start_time_label, &sim_h_end_time_label,
                  &sim_h_glitch_label, &sim_h_oscillation_label, &sim_h_state_label, &sim_h_sim_input,
                  &sim_h_sim_input_label})
    *h = nullptr;
}

void sim_compute_metrics(HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  sim_text_height = tm.tmHeight + tm.tmExternalLeading;
  // One and a half text lines in whole pixels: a text height of 13 gives 19.
  sim_edit_field_height = sim_text_height * 3 / 2;
  sim_edit_field_width = 6 * tm.tmMaxCharWidth;
  // A text height is added to the width of the caption to make room for the square of the check
  // box; the next two widths do the same.
  sim_osc_width = extent(dc, "Oscillation ") + sim_text_height;
  sim_check_width = extent(dc, "Check Outputs ") + sim_text_height;
  sim_glitch_width = extent(dc, "Glitch ") + sim_text_height;
  sim_start_width = extent(dc, "Start Time:");
  sim_end_width = extent(dc, "End Time:");
  sim_time_width = extent(dc, "Simulation Time:");
  sim_input_width = extent(dc, "Simulation Input:");
  // The ten extra pixels are the button's border around its caption.
  sim_open_scf_width = extent(dc, "Open SCF") + 10;
}

// Gives the client size at which the layout has no space to spare. sim_arrange_controls spreads
// whatever lies beyond it over gaps and margins, so a control added there has to be counted here
// too.
void sim_calculate_width_and_height(int* width, int* height) {
  if (width == nullptr || height == nullptr) {
    sim_internal_error(SIM_I_INTERNAL, "simuif", "sim_calculate_width_and_height");
    return;
  }
  *width = sim_osc_width + sim_edit_field_width + sim_check_width + 4 * sim_text_height;
  *height = 6 * sim_text_height + sim_edit_field_height + 109;
}

// --- Layout --------------------------------------------------------------------------------------------

void sim_position_label_and_time(int x, int y, int label_width, HWND label, HWND field) {
  move(label, x, y + 3);
  move(field, x + label_width + 5, y);
}

// Works upward from the bottom edge: y starts at the button row and shrinks row by row. In a
// window lower than the minimum, the upper rows are thus the ones pushed out of view, while the
// buttons stay visible.
void sim_arrange_controls(int W, int H) {
  int min_w = 0, min_h = 0;
  sim_calculate_width_and_height(&min_w, &min_h);
  const int th = sim_text_height, ew = sim_edit_field_width, eh = sim_edit_field_height;
  // Height beyond the minimum is shared out as nine gaps; below the minimum the gap is 0, so rows
  // close up but are not drawn together by a negative gap.
  const int vgap = H >= min_h ? (H - min_h) / 9 : 0;
  // A fifth of the spare width goes to each side margin: 100 pixels to spare give 20 + 5 = 25.
  const int hmargin = W < min_w ? 5 : (W - min_w) / 5 + 5;
  // 222 is three buttons of 74; what remains after Open SCF is split into five equal gaps. With W
  // 500 and an Open SCF width of 78 the gap is 40, so the buttons start at 40, 154, 268 and 382,
  // and the last ends at 460, 40 from the edge.
  const int bgap = (W - sim_open_scf_width - 222) / 5;
  // The button height of 24 and a margin of 5.
  int y = H - (vgap + 29);
  move(sim_h_start, bgap, y);
  move(sim_h_pause, 2 * bgap + 74, y);
  move(sim_h_stop, 3 * bgap + 148, y);
  move(sim_h_open_scf, 4 * bgap + 222, y);
  y -= vgap + 45;
  sim_meter_rect = RECT{5, y, W - 5, y + 41};
  y -= vgap + th + 5;
  size(sim_h_state_label, 0, y, W, th);
  // Both interval groups are set against the right margin, each by its own label width, so their
  // fields line up at the right edge.
  const int xg = W - (sim_glitch_width + ew + hmargin + 5);
  const int xo = W - (sim_osc_width + ew + hmargin + 5);
  // In a narrow window the boxes on the left are cut to end 5 pixels before the group on the
  // right. The upper two are measured against the glitch group, Use Device against the oscillation
  // group.
  const int check_w = xg < sim_check_width + hmargin ? xg - hmargin - 5 : sim_check_width;
  const int device_w = xo < sim_check_width + hmargin ? xo - hmargin - 5 : sim_check_width;
  y -= th + vgap;
  size(sim_h_checkout, hmargin, y, check_w, th);
  y -= th + vgap + 5;
  size(sim_h_sethold, hmargin, y, check_w, th);
  y -= th + vgap + 5;
  size(sim_h_hardware, hmargin, y, device_w, th);
  y -= th + vgap + 5;
  // Goes back down by two field rows: the glitch and oscillation groups stand beside the check
  // boxes just placed and not above them. From here y climbs again through oscillation to the
  // start and end times.
  y += 2 * (eh + vgap) + 5;
  sim_position_label_and_time(xg, y, sim_glitch_width, sim_h_glitch_label, sim_h_glitch);
  y -= eh + vgap + 5;
  sim_position_label_and_time(xo, y, sim_osc_width, sim_h_oscillation_label, sim_h_oscillation);
  y -= eh + vgap + 5;
  // Label and field have to stay in the left half. With W 300, a field of 96 and a label of 60,
  // only 49 pixels are free, so the label is cut to 150 - 96 - 10 = 44.
  const int start_label = sim_start_width > W / 2 - (ew + 5) ? W / 2 - ew - 10 : sim_start_width;
  resize(sim_h_start_time_label, start_label, th);
  sim_position_label_and_time(hmargin, y, start_label, sim_h_start_time_label, sim_h_start_time);
  int end_label = sim_end_width, end_x = W - sim_end_width - ew - hmargin - 5;
  // The end time may not reach into the left half. With the same W and field and a label of 50,
  // 161 exceeds 150, so the label shrinks to 39 and starts at 155; its field then ends at 155 + 39
  // + 5 + 96 = 295, five pixels from the edge.
  if (sim_end_width + ew + 15 > W / 2) {
    end_label = W / 2 - 15 - ew;
    end_x = W / 2 + 5;
  }
  resize(sim_h_end_time_label, end_label, th);
  sim_position_label_and_time(end_x, y, end_label, sim_h_end_time_label, sim_h_end_time);
  y -= th + vgap + 10;
  move(sim_h_sim_time_label, 5, y);
  move(sim_h_sim_time, 5 + sim_time_width + 5, y);
  y -= th + vgap + 5;
  move(sim_h_sim_input_label, 5, y);
  const int name_x = 5 + sim_input_width + 5;
  // The file name takes the rest of the row, since a path can be much longer than its caption.
  size(sim_h_sim_input, name_x, y, W - name_x, th);
  sim_input_file_rect = RECT{5, y - 5, W - 5, y + th + 5};
}

void sim_calc_min_max(MINMAXINFO* info) {
  const int frame = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXBORDER);
  // Room for the button row: 321 is four buttons of 74 and five gaps of 5. When the Open SCF
  // caption needs more than 74 pixels with its border, its width replaces the fourth button: 3 *
  // 74 + 10 + 25 = 257 plus the caption.
  const int width = sim_open_scf_width + 10 > kButtonWidth ? sim_open_scf_width + 257 : 321;
  info->ptMinTrackSize.x = width + 2 * frame;
  // The 29 pixels are the button row of sim_arrange_controls, so the window can be made as low as
  // its buttons alone.
  info->ptMinTrackSize.y =
      GetSystemMetrics(SM_CYCAPTION) + 2 * (GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYBORDER)) + 29;
}

// --- Meter and painting ------------------------------------------------------------------------------

void sim_repaint_meter() {
  if (!windowed()) return;
  if (!iconic()) show_time(sim_h_sim_time, sim_clock_time);
  // The icon is drawn by sim_wm_paint. UpdateWindow has it painted at once, so progress shows even
  // if the message queue is not emptied during the run.
  if (iconic()) {
    InvalidateRect(sim_current_window, nullptr, TRUE);
    UpdateWindow(sim_current_window);
    return;
  }
  ge_update_meter(sim_current_window, &sim_meter_rect);
}

void sim_wm_paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (IsIconic(window)) {
    const bool busy = sim_state == SIM_STATE_RUNNING || sim_state == SIM_STATE_PAUSED;
    const DWORD now = GetTickCount();
    if (sim_icon_info != nullptr) {
      if (!busy) {
        ge_draw_pict(sim_icon_info, dc);
      } else if (now - last_icon_tick >= 500) {
        ge_draw_next_pict_percent_bar(sim_icon_info, dc, sim_percent_done);
        last_icon_tick = now;
        sim_old_percent_done = sim_percent_done;
      }
    }
  } else if (ge_check_meter(dc, sim_meter_state, &sim_meter_rect, sim_percent_done, sim_old_percent_done,
                            &ps.rcPaint) != 0) {
    // Remembered only when the meter reports that it drew, so that the next call can compare
    // against what is really on the screen.
    sim_old_percent_done = sim_percent_done;
  }
  // Reached on all paths, also when nothing was drawn, because the paint cycle that BeginPaint
  // opened has to be closed.
  EndPaint(window, &ps);
}

// --- Fields shown -------------------------------------------------------------------------------------

void sim_set_state_text(const char* text, std::string* old) {
  // The previous text is handed out before it is replaced, so a caller can show a passing message
  // and put the old one back.
  if (old != nullptr) *old = state_text_shown;
  state_text_shown = text != nullptr ? text : "";
  if (windowed() && sim_h_state_label != nullptr) {
    SetWindowText(sim_h_state_label, state_text_shown.c_str());
    // Repaints the label at once, without waiting for the next message.
    UpdateWindow(sim_h_state_label);
  }
}

const std::string& sim_state_text() { return state_text_shown; }

void sim_set_start_time(sim_time time) {
  if (windowed()) show_time(sim_h_start_time, time);
}
void sim_set_end_time(sim_time time) {
  if (windowed()) show_time(sim_h_end_time, time);
}

void sim_display_input_file(const char* path) {
  if (!windowed() || iconic() || sim_h_sim_input == nullptr) return;
  char name[SIM_PATH_SIZE] = "", ext[SIM_PATH_SIZE] = "", local[SIM_PATH_SIZE] = "";
  ge_splitpath(path, nullptr, nullptr, name, ext);
  // The bare name is looked up in the project's source directory, and if that gives the same path
  // apart from case, the name alone is shown. A file from elsewhere appears with the path it was
  // given, so equal names in two directories can be told apart.
  const std::string file = std::string(name) + ext;
  ge_get_src_path(local, file.c_str(), nullptr);
  const bool here = strncasecmp(local, path, 1024) == 0;
  SetWindowText(sim_h_sim_input, here ? file.c_str() : path);
  // Shown file and button go together, so the button is checked again whenever the name changes.
  sim_set_open_scf_enable();
}

void sim_set_open_scf_enable() {
  if (!windowed()) return;
  // Needs a file name and a file that exists at this moment; mode 0 asks for existence only.
  enable(sim_h_open_scf, sim_input_file[0] != '\0' && ge_access(sim_input_file, 0) == 0);
}

void sim_show_check_option(int glitch, int on, const char* text) {
  if (!windowed()) return;
  HWND box = glitch ? sim_h_glitch_label : sim_h_oscillation_label;
  HWND field = glitch ? sim_h_glitch : sim_h_oscillation;
  SetWindowText(field, text);
  set_check(box, on != 0);
  enable(field, on != 0);
}

int sim_shown_option(int bit) {
  // Without a window each option reads as clear. init_switch in sim_window.cpp relies on this to
  // call the setter for settings that are ON.
  if (!windowed()) return 0;
  HWND box = bit == SIM_OPT_SETUP_HOLD ? sim_h_sethold : bit == SIM_OPT_HARDWARE ? sim_h_hardware : sim_h_checkout;
  return is_checked(box) ? 1 : 0;
}

void sim_show_time_setting(const char* key, const char* text) {
  // Any key other than END_TIME goes to the start time field.
  if (windowed()) SetWindowText(std::strcmp(key, "END_TIME") == 0 ? sim_h_end_time : sim_h_start_time, text);
}

void sim_show_interval_fields(bool shown) {
  if (!windowed()) return;
  for (HWND control : {sim_h_glitch, sim_h_glitch_label, sim_h_oscillation, sim_h_oscillation_label})
    if (control != nullptr) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void sim_show_option(int bit, int on) {
  if (!windowed()) return;
  set_check(bit == SIM_OPT_SETUP_HOLD ? sim_h_sethold : bit == SIM_OPT_HARDWARE ? sim_h_hardware : sim_h_checkout,
            on != 0);
}

// --- Enabling ---------------------------------------------------------------------------------------------

void sim_enable_start_state() { apply(STOPPED); }
void sim_enable_pause_state() { apply(PAUSED); }
// The function is named for what the user can do next: while a run is going, Stop and Pause are on
// and Start is off.
void sim_enable_stop_state() { apply(RUNNING); }
void sim_enable_locked_state() { apply(LOCKED); }
void sim_enable_disabled_state() { apply(DISABLED); }
void sim_enable_converting_state() { apply(CONVERTING); }

// Brings the panel in line with sim_state, so it has to be called after the state has changed.
// Code that locked the panel uses it to unlock it again.
void sim_enable_simulator_window() {
  if (!windowed()) return;
  switch (sim_state) {
    case SIM_STATE_RUNNING: sim_enable_stop_state(); break;
    case SIM_STATE_PAUSED: sim_enable_pause_state(); break;
    case SIM_STATE_STOPPED: sim_enable_start_state(); break;
    case SIM_STATE_STARTING: sim_enable_locked_state(); break;
    case SIM_STATE_DISABLED: sim_enable_disabled_state(); break;
    case SIM_STATE_CONVERTING: sim_enable_converting_state(); break;
    case SIM_STATE_ABANDONED:
    // A simulator that is closing or was abandoned leaves the controls as they are.
    case SIM_STATE_CLOSING: break;
    default: sim_internal_error(SIM_I_BAD_STATE, sim_state, "sim_enable_simulator_window"); break;
  }
  // Done for each state, because the enabling tables do not cover this button.
  sim_set_open_scf_enable();
}

// --- Handlers ---------------------------------------------------------------------------------------------

void sim_start_pressed(HWND window) {
  // A disabled button refuses the command by whatever route it arrives; the other button handlers
  // begin the same way.
  if (!enabled(sim_h_start)) return;
  if (!ge_in_command_line_mode()) {
    const char* iconize = ge_get_cfg("ICONIZE_SIMULATOR");
    if (iconize != nullptr && strcasecmp(iconize, "ON") == 0) ShowWindow(window, SW_MINIMIZE);
  }
  // Locked before the run is started, so that a second press during preparation finds the button
  // disabled.
  sim_enable_locked_state();
  // Start also continues a paused run. Messages, counts and meter are reset only for a new one; a
  // continued run keeps what it has gathered.
  if (sim_state == SIM_STATE_STOPPED) {
    msg_reset(sim_msg_handle);
    sim_warning_count = 0;
    sim_error_count = 0;
    sim_percent_done = 0;
    sim_old_percent_done = -1;
    sim_update_meters(sim_start_time);
  }
  // The interval is read from the field again, because an edit otherwise reaches the simulator
  // only when the field loses the focus. For a functional netlist the box is checked but disabled,
  // so this is skipped.
  if (enabled(sim_h_oscillation_label) && is_checked(sim_h_oscillation_label))
    sim_set_oscillation_detection(1, field_text(sim_h_oscillation).c_str());
  if (enabled(sim_h_glitch_label) && is_checked(sim_h_glitch_label))
    sim_set_glitch_detection(1, field_text(sim_h_glitch).c_str());
  sim_start_simulation();
  if (sim_current_window == nullptr) return;  // the window went while the run ended
  if (IsIconic(window)) InvalidateRect(window, nullptr, TRUE);
  // Lifts the lock according to the state the run left behind, paused or stopped for example.
  sim_enable_simulator_window();
  // Messages are closed only at a real end; after a pause they stay open for the rest of the run.
  if (sim_state == SIM_STATE_STOPPED) msg_done(sim_msg_handle);
}

void sim_pause_pressed() {
  if (!enabled(sim_h_pause)) return;
  // The lock stays until an enabling is applied for the new state, so Pause and Stop cannot be
  // pressed twice meanwhile.
  sim_enable_locked_state();
  sim_pause_simulation();
}

void sim_stop_pressed() {
  if (!enabled(sim_h_stop)) return;
  sim_enable_locked_state();
  sim_stop_simulation();
}

void sim_open_scf_pressed() {
  if (!enabled(sim_h_open_scf)) return;
  // The record lives on the stack. That is enough because SendMessage returns only after the frame
  // has handled it; a posted message would arrive with a dead pointer.
  sim_file_msg_rec record{0, 0, sim_input_file};
  SendMessage(sim_mdi_frame_window, SIM_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&record));
}

void sim_hardware_clicked() {
  if (enabled(sim_h_hardware)) switch_clicked(sim_h_hardware, sim_set_hardware);
}
void sim_checkout_clicked() {
  if (enabled(sim_h_checkout)) switch_clicked(sim_h_checkout, sim_set_check_outputs);
}
void sim_sethold_clicked() {
  if (enabled(sim_h_sethold)) switch_clicked(sim_h_sethold, sim_set_setup_hold_detection);
}

void sim_start_time_set(WPARAM wparam) { time_set(sim_h_start_time, wparam, sim_change_start_time); }
void sim_end_time_set(WPARAM wparam) { time_set(sim_h_end_time, wparam, sim_change_end_time); }

void sim_oscillation_clicked() {
  interval_clicked(sim_h_oscillation_label, sim_h_oscillation, sim_set_oscillation_detection, true);
}

void sim_glitch_clicked() {
  const bool functional = sim_globals.functional_netlist != 0;
  // For a functional netlist the box still flips and the setter is told, but the focus stays put
  // and the field is not opened, since apply_intervals keeps it disabled.
  interval_clicked(sim_h_glitch_label, sim_h_glitch, sim_set_glitch_detection, !functional);
}

void sim_set_oscillation(WPARAM wparam) {
  if (!modified_on_leaving(sim_h_oscillation, wparam)) return;
  // Passes the state of the box along with the new interval, so editing the text does not switch
  // the check on by itself.
  sim_set_oscillation_detection(is_checked(sim_h_oscillation_label), with_unit(sim_h_oscillation).c_str());
}

void sim_set_glitch(WPARAM wparam) {
  if (!modified_on_leaving(sim_h_glitch, wparam)) return;
  sim_set_glitch_detection(is_checked(sim_h_glitch_label), with_unit(sim_h_glitch).c_str());
}

void sim_focus_time_field(int label_id) {
  // The mnemonic of a label has to lead to the field beside it, as a static text cannot take the
  // focus. Any id but the start label's leads to the end time.
  focus_all(label_id == SIM_ID_START_TIME_LABEL ? sim_h_start_time : sim_h_end_time);
}

// --- Help ----------------------------------------------------------------------------------------------------

namespace {

struct topic_row {
  int id;
  const char* topic;
};
// Topics of the controls themselves, searched for both kinds of request. The second table adds the
// fields and static texts, which only a request by position searches.
const topic_row kTopics[] = {
    {SIM_ID_SETHOLD, "si_basic_sethold"},       {SIM_ID_HARDWARE, "si_basic_hardware"},
    {SIM_ID_CHECKOUT, "si_basic_checkout"},     {SIM_ID_START, "si_basic_startbutton"},
    {SIM_ID_PAUSE, "si_basic_pausebutton"},     {SIM_ID_STOP, "si_basic_stopbutton"},
    {SIM_ID_OPEN_SCF, "si_basic_openbutton"},   {SIM_ID_OSCILLATION_LABEL, "si_basic_oscill"},
    {SIM_ID_END_TIME_LABEL, "si_basic_endtime"}, {SIM_ID_GLITCH_LABEL, "si_basic_glitch"},
    {SIM_ID_START_TIME_LABEL, "si_basic_starttime"},
};
// Child windows under a point, by id.
const topic_row kPointTopics[] = {
    {SIM_ID_OSCILLATION, "si_basic_oscill"}, {SIM_ID_GLITCH, "si_basic_glitch"},
    {SIM_ID_END_TIME, "si_basic_endtime"},   {SIM_ID_START_TIME, "si_basic_starttime"},
    {SIM_ID_SIM_TIME, "si_basic_simtime"},   {SIM_ID_SIM_TIME_LABEL, "si_basic_simtime"},
    {SIM_ID_SIM_INPUT, "si_basic_input"},    {SIM_ID_SIM_INPUT_LABEL, "si_basic_input"},
};

const char* topic_of(const topic_row* rows, std::size_t count, int id) {
  for (std::size_t i = 0; i < count; ++i)
    if (rows[i].id == id) return rows[i].topic;
  // Null lets the caller try the next table or fall back to the default topic.
  return nullptr;
}

}  // namespace

// Kind 1 takes a control id in value, kind 2 a point in client coordinates. For a point, the child
// window under it is tried first, then the meter. The result is never null, since whatever is not
// recognised gets the default topic.
const char* sim_help_topic(int kind, LPARAM value) {
  constexpr const char* kDefault = "sim context";
  if (kind == 1) {
    const char* topic = topic_of(kTopics, std::size(kTopics), static_cast<int>(value));
    return topic != nullptr ? topic : kDefault;
  }
  if (kind != 2 || sim_current_window == nullptr) return kDefault;
  // The halves are read as signed 16-bit numbers, so a point left of or above the client area
  // stays negative: 0xFFFB is -5 and not 65531.
  const POINT p{static_cast<short>(LOWORD(value)), static_cast<short>(HIWORD(value))};
  HWND child = ChildWindowFromPoint(sim_current_window, p);
  // ChildWindowFromPoint returns the parent itself for a point on its bare surface and null for
  // one outside it; neither has a control topic.
  if (child != nullptr && child != sim_current_window) {
    const int id = GetDlgCtrlID(child);
    if (const char* topic = topic_of(kTopics, std::size(kTopics), id)) return topic;
    if (const char* topic = topic_of(kPointTopics, std::size(kPointTopics), id)) return topic;
  }
  // The meter has no window of its own, so the search above cannot find it and its rectangle is
  // tested instead.
  if (PtInRect(&sim_meter_rect, p)) return "si_basic_compbar";
  return kDefault;
}

void sim_qlsm_help(HWND, WPARAM kind, LPARAM value) {
  hlp_display_help_topic(sim_help_topic(LOWORD(kind), value));
}
