// The waveform editor's toolbar and tool palette: the two button tables
// the shell shows, the three tools and the window states they stand for,
// the sticky tools, and the buttons' enabled and pressed states kept in
// step with the document after every change.

#include "tlmw/tlm.h"
#include "wedw/wed_edit.h"
#include "wedw/wedc_edit_internal.h"

namespace {

// Ties the module's tool buttons to the state of an editor window, in both directions. Choosing a
// tool ends open work, presses the tool's button and then sets the window's state; when an edit
// ends, the pressed button is mapped back to a state instead. Buttons are addressed by module and
// id, not by window, so wed_c_btn_update_toolbar works out their enabled states again from the
// window it is given. The sticky table stands apart: it is built by wed_c_btn_sticky_init, read
// and changed by id, and freed by wed_c_btn_sticky_end.
constexpr const char* kUnit = "wedcbtn";
constexpr std::uint32_t kCommand = 0x111;  // WM_COMMAND

constexpr int kSelectTool = 0x4800;
constexpr int kWaveTool = 0x4801;
constexpr int kTextTool = 0x4802;

struct sticky_row {
  int id;
  int status;
};
sticky_row* wed_sticky_button_table = nullptr;
// Set only once the table is allocated, so the loops over the table do not run while the pointer
// is null.
int wed_sticky_button_count = 0;

void enable(int id, bool on) { tlm_api_button_enable(WED_MODULE_ID, id, on ? 1 : 0); }
void press(int id, bool on) { tlm_api_button_toggle(WED_MODULE_ID, id, on ? 1 : 0); }
bool pressed(int id) { return tlm_api_is_button_toggled(WED_MODULE_ID, id) != 0; }

// The result 0 means that the state has no button of its own; callers must test for it before
// pressing.
int tool_button(int state) {
  switch (state) {
    case WED_SELECT_STATE: return kSelectTool;
    case WED_WAVE_TOOL_STATE: return kWaveTool;
    case WED_TEXT_TOOL_STATE: return kTextTool;
    default: return 0;
  }
}

// Ends a gesture or an in-place edit still open before a tool changes.
void end_open_work(HWND window) {
  wed_c_text_end_cleanup(window);
  wed_c_ovrt_cancel(window);
  // Read after the two calls above, so that a state change made by them is seen. Both tests below
  // use this one value.
  const int s = wed_c_inst_get_state(window);
  if (s == WED_SEL_TEXT_OBJ_STATE) wed_c_sel_text_obj_end(window);
  // The window falls back to the tool whose button is pressed, which is WED_NULL_STATE if none is.
  if (s == WED_TEXT_EDIT_STATE) wed_c_inst_set_state(window, wed_c_btn_map_toggled_btn_to_state());
}

void choose_tool(HWND window, int state, bool forget_last_cmd) {
  end_open_work(window);
  // Must come before the new state is set: wed_c_btn_cleanup compares the window's old state with
  // the chosen tool to decide whether the other buttons are released.
  wed_c_btn_change_palette_state(window, state);
  wed_c_inst_set_state(window, state);
  if (forget_last_cmd) wed_b_inst_set_last_cmd(wed_c_inst_get_db_id(window), 0);
  wed_d_wgt_paint_controls(window);
}

}  // namespace

// The button's id and the command it sends are separate values, since they differ for some
// buttons. The fourth value is 1 for buttons that keep a pressed state, such as the tools and snap
// to grid.
#define WED_BUTTON(id, bitmap, keyword, toggle, sent) \
  tlm_tool_desc { id, bitmap, keyword, toggle, kCommand, sent, 0 }

const tlm_tool_desc wed_buttons[] = {
    WED_BUTTON(0x4201, "cut", "WED Edit Cut", 0, 0x4201),
    WED_BUTTON(0x4202, "copy", "WED Edit Copy", 0, 0x4202),
    WED_BUTTON(0x4203, "paste", "WED Edit Paste", 0, 0x4203),
    WED_BUTTON(0x4200, "undo", "WED Edit Undo", 0, 0x4200),
    WED_BUTTON(0x400F, "fprint", "WED File Print", 0, 0x400F),
    WED_BUTTON(0x4502, "find_text", "WED Utilities Find Text...", 0, 0x4502),
    WED_BUTTON(0x4509, "replace", "WED Utilities Search & Replace...", 0, 0x4509),
    WED_BUTTON(0x4503, "find_node", "WED Utilities Find Node in Design File", 0, 0x4503),
    WED_BUTTON(0x4511, "find_fled", "WED Utilities Find Node in Floorplan", 0, 0x4511),
    WED_BUTTON(0x4600, "snap_grid", "WED Options Snap to Grid", 1, 0x4600),
    WED_BUTTON(0x4216, "edit_align", "WED Edit Align to Grid", 0, 0x4216),
    WED_BUTTON(0x4107, "time_range", "WED View Time Range", 0, 0x4107),
    tlm_tool_desc{},
};

// The zoom and fit buttons send other commands than their own ids: 0x4103 sends 0x4901. Enabling
// and pressing must therefore go by the first number of a row, not the last.
const tlm_tool_desc wed_tool_palette[] = {
    WED_BUTTON(0x4800, "selectst", "WED Selection Tool", 1, 0x4800),
    WED_BUTTON(0x4802, "textst", "WED Text Tool", 1, 0x4802),
    WED_BUTTON(0x4801, "wavest", "WED Waveform Editing Tool", 1, 0x4801),
    WED_BUTTON(0x4103, "zoom_in", "WED View Zoom In", 0, 0x4901),
    WED_BUTTON(0x4104, "zoom_out", "WED View Zoom Out", 0, 0x4902),
    WED_BUTTON(0x4100, "view_fit", "WED View Fit in Window", 0, 0x4900),
    WED_BUTTON(0x4205, "ovr_0", "WED Edit Overwrite Low (0)", 0, 0x4205),
    WED_BUTTON(0x4206, "ovr_1", "WED Edit Overwrite High (1)", 0, 0x4206),
    WED_BUTTON(0x4207, "ovr_X", "WED Edit Overwrite Undefined (X)", 0, 0x4207),
    WED_BUTTON(0x4208, "ovr_Z", "WED Edit Overwrite High Impedance (Z)", 0, 0x4208),
    WED_BUTTON(0x4209, "ovr_inv", "WED Edit Overwrite Invert", 0, 0x4209),
    WED_BUTTON(0x420A, "ovr_clk", "WED Edit Overwrite Clock...", 0, 0x420A),
    WED_BUTTON(0x420B, "ovr_cnt", "WED Edit Overwrite Count Value...", 0, 0x420B),
    WED_BUTTON(0x420C, "ovr_grp", "WED Edit Overwrite Group Value...", 0, 0x420C),
    WED_BUTTON(0x420D, "ovr_mach", "WED Edit Overwrite State Name...", 0, 0x420D),
    tlm_tool_desc{},
};

#undef WED_BUTTON

// A const array at namespace scope is local to its source file unless extern is given. The closing
// 0 ends the list for wed_c_btn_sticky_init.
extern const int wed_sticky_palette_buttons[] = {kWaveTool, 0};

// --- Sticky tools ---------------------------------------------------------------------------------

void wed_c_btn_sticky_init(const int* list) {
  // Counts up to the closing 0, so {kWaveTool, 0} gives one row. A null or empty list leaves the
  // table as it was.
  int n = 0;
  while (list != nullptr && list[n] != 0) ++n;
  if (n == 0) return;
  // The new table replaces the pointer without freeing an earlier one, so wed_c_btn_sticky_end
  // must run before a second init.
  wed_sticky_button_table = static_cast<sticky_row*>(wed_u_mem_alloc(sizeof(sticky_row) * n));
  if (wed_sticky_button_table == nullptr) return;
  // Each listed tool starts with status 1.
  for (int i = 0; i < n; ++i) wed_sticky_button_table[i] = sticky_row{list[i], 1};
  wed_sticky_button_count = n;
}

int wed_c_btn_get_sticky_status(int id) {
  for (int i = 0; i < wed_sticky_button_count; ++i)
    if (wed_sticky_button_table[i].id == id) return wed_sticky_button_table[i].status;
  // An id that is not in the table reads the same as one with status 0.
  return 0;
}

void wed_c_btn_set_sticky_status(int id, int status) {
  for (int i = 0; i < wed_sticky_button_count; ++i)
    if (wed_sticky_button_table[i].id == id) wed_sticky_button_table[i].status = status;
}

void wed_c_btn_sticky_end() {
  wed_sticky_button_count = 0;
  if (wed_sticky_button_table != nullptr) wed_u_mem_free(&wed_sticky_button_table);
  wed_sticky_button_table = nullptr;
}

// --- Tools ------------------------------------------------------------------------------------------

int wed_c_btn_map_toggled_btn_to_state() {
  // The order decides if several buttons are pressed at once: selection wins over text, and text
  // over waveform.
  if (pressed(kSelectTool)) return WED_SELECT_STATE;
  if (pressed(kTextTool)) return WED_TEXT_TOOL_STATE;
  if (pressed(kWaveTool)) return WED_WAVE_TOOL_STATE;
  return WED_NULL_STATE;
}

// Changes nothing itself: it tells whether the other tool buttons must be released, with 0 when
// the window's state already belongs to the chosen tool. WED_OVRT_GROUP_STATE gives 0 for the
// waveform tool and 1 for the text tool.
int wed_c_btn_cleanup(HWND window, int tool_state) {
  const int s = wed_c_inst_get_state(window);
  switch (s) {
    case WED_WAVE_TOOL_STATE:
    case WED_OVRT_NODE_STATE:
    case WED_OVRT_MACH_STATE:
    case WED_OVRT_GROUP_STATE: return tool_state == WED_WAVE_TOOL_STATE ? 0 : 1;
    case WED_TEXT_TOOL_STATE: return tool_state == WED_TEXT_TOOL_STATE ? 0 : 1;
    case WED_SEL_TEXT_OBJ_STATE:
    case WED_TEXT_EDIT_STATE: return 1;
    default: break;
  }
  // These states count as belonging to the selection tool. A number outside them that no case
  // above took, gives 1 for whichever tool is chosen.
  if (s == 0 || s == 1 || s == 2 || (s >= 4 && s <= 10) || s == 15) return tool_state == WED_SELECT_STATE ? 0 : 1;
  return 1;
}

void wed_c_btn_change_palette_state(HWND window, int tool_state) {
  const int id = tool_button(tool_state);
  // A state without a button is reported and leaves the palette untouched.
  if (id == 0) {
    wed_u_err_must("%", "tool state", kUnit, __LINE__);
    return;
  }
  press(id, true);
  if (wed_c_btn_cleanup(window, tool_state))
    for (int other : {kSelectTool, kWaveTool, kTextTool})
      if (other != id) press(other, false);
}

// Unlike the other two tools, selection keeps the last command, so undo still finds its rule.
void wed_c_btn_basic_selection(HWND window) { choose_tool(window, WED_SELECT_STATE, false); }
void wed_c_btn_text(HWND window) { choose_tool(window, WED_TEXT_TOOL_STATE, true); }
void wed_c_btn_wave(HWND window) { choose_tool(window, WED_WAVE_TOOL_STATE, true); }

void wed_c_btn_update_palette(HWND window) {
  int s = wed_c_inst_get_state(window);
  if (s == WED_NULL_STATE) {
    s = WED_SELECT_STATE;
    wed_c_inst_set_state(window, s);
  }
  // States within a gesture or edit have no button, so nothing is pressed for them. Other buttons
  // are not released here.
  if (const int id = tool_button(s); id != 0) press(id, true);
}

void wed_c_btn_set_state_to_toggled_btn(HWND window) {
  // Read before the text cleanup, so the button pressed on entry decides the tool. With none
  // pressed the window is left alone.
  const int s = wed_c_btn_map_toggled_btn_to_state();
  if (s == WED_NULL_STATE) return;
  wed_c_text_end_cleanup(window);
  press(tool_button(s), true);
  wed_c_inst_set_state(window, s);
}

// --- Enabled and pressed states -------------------------------------------------------------------

void wed_c_btn_set_zoom_state(HWND window) {
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
  if (d == nullptr) return;
  // Zooming in ends at the minimum scale. At the maximum, zooming out and fitting are both
  // disabled.
  enable(0x4103, wed_d_map_under_min_scale(d, &d->scale_time, d->scale_pixel) == 0);
  const bool fits = wed_d_map_over_max_scale(d, &d->scale_time, d->scale_pixel) != 0;
  enable(0x4104, !fits);
  enable(0x4100, !fits);
}

void wed_c_btn_update_toolbar(HWND window) {
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  if (h == WED_NULL_SCF) return;
  const wed_db_id db = wed_c_inst_get_db_id(window);
  enable(0x4200, wed_b_menu_enable_undo(db) != 0);
  enable(0x4107, wed_b_sel_is_wave(db, h) != 0);
  // One answer serves two buttons: aligning to the grid is enabled exactly when cutting is.
  const bool cut = wed_b_menu_enable_cut(db, h) != 0;
  enable(0x4201, cut);
  enable(0x4216, cut);
  enable(0x4202, wed_b_menu_enable_copy(db, h) != 0);
  const bool values = wed_b_menu_enable_ovr_ins_values(db, h) != 0;
  for (int id : {0x4205, 0x4206, 0x4207, 0x4208}) enable(id, values);
  enable(0x4209, wed_b_menu_enable_ovr_invert(db, h) != 0);
  // Pasting also depends on whether an in-place text edit is open, which only the window's state
  // tells.
  const int in_edit = wed_c_inst_get_state(window) == WED_TEXT_EDIT_STATE ? 1 : 0;
  enable(0x4203, wed_b_menu_enable_paste(db, h, in_edit) != 0);
  wed_c_btn_set_zoom_state(window);
  const bool rows = wed_b_env_get_dsp_rows(db) > 0;
  enable(0x4502, rows);
  enable(0x4509, rows);
  // For file type 1 snapping is shown as pressed and cannot be switched; for other types the
  // button follows the document's stored setting.
  if (wed_b_inst_get_file_type(db) == 1) {
    enable(0x4600, false);
    press(0x4600, true);
  } else {
    enable(0x4600, true);
    press(0x4600, wed_b_env_get_snap_grid(db) != 0);
  }
  enable(0x420C, wed_b_menu_enable_ovr_ins_group(db, h) != 0);
  enable(0x420D, wed_b_menu_enable_ovr_ins_mach(db, h) != 0);
  // Each call fills both answers, but the palette has only overwrite buttons, so insert is not
  // used. The clock call reuses the variables, so the count button must be set before it.
  int overwrite = 0, insert = 0;
  wed_b_menu_enable_ovr_ins_count(db, h, &overwrite, &insert);
  enable(0x420B, overwrite != 0);
  wed_b_menu_enable_ovr_ins_clock(db, h, &overwrite, &insert);
  enable(0x420A, overwrite != 0);
}
