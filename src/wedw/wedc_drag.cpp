// Two drags of an editor window: the reference cursor by its handle above
// the waveforms, and the selected signal rows by their node handles to
// another place (moved, or with Control copied).  One drag at a time in
// the whole module: its state lives here from button-down to button-up.

#include "wedw/wedc_edit_internal.h"

namespace {

constexpr const char* kUnit = "wedc_drag";

int drag_cursor_xpos = 0;
int mouse_move = 0;
int wed_button_down_row = 0;

wed_ctrl_inst* ctrl_of(HWND window) {
  wed_ctrl_inst* c = wed_c_inst_get_ctrl_id(window);
  if (!WED_MUST(c != WED_NULL_INST, kUnit)) return nullptr;
  return c->scf_handle != WED_NULL_SCF ? c : nullptr;
}

bool inside(wed_dsp_inst* d, int x) { return x > wed_d_map_get_wdsp_left(d) && x < wed_d_map_get_wdsp_right(d); }

// The temporary cursor line, and its handle outline inside the waveform area (XOR).
void xor_cursor(HWND window, wed_dsp_inst* d, int x) {
  wed_d_wgt_xor_tmp_ref_cursor(window, x);
  if (inside(d, x)) wed_d_wgt_draw_info_outline(window, x, wed_d_map_get_rcur_top(d), 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// The reference cursor
// ---------------------------------------------------------------------------

void wed_c_drag_ref_cursor_start(HWND window, int x, int) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_dsp_inst* d = c->dsp_id;
  wed_d_mark_delete_ref_cursor(d);
  wed_d_scrl_button1_down(d, x, wed_d_map_get_rcur_top(d) - 1, 0);
  xor_cursor(window, d, x);
  drag_cursor_xpos = x;
  sca_time t = 0;
  wed_d_map_find_time_in_window(d, x, &t, 0);
  wed_b_inst_set_ref_cursor(c->db_id, t);
  wed_c_inst_set_state(window, WED_DRAG_REF_CURSOR_STATE);
}

void wed_c_drag_ref_cursor_cont(HWND window, int x, int y) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_dsp_inst* d = c->dsp_id;
  wed_d_scrl_mouse_move(d, x, y);
  if (x == drag_cursor_xpos) return;
  sca_time t = 0;
  wed_d_map_find_time_in_window(d, x, &t, 0);
  wed_b_inst_set_ref_cursor(c->db_id, t);
  wed_b_inst_set_time_value(c->db_id, t);
  xor_cursor(window, d, drag_cursor_xpos);
  xor_cursor(window, d, x);
  wed_d_wgt_updt_time_value_box(window, 0);
  wed_d_wgt_updt_int_box(window, 0);
  wed_d_wgt_updt_ref_cursor_box(window, 0);
  drag_cursor_xpos = x;
}

void wed_c_drag_ref_cursor_end(HWND window, int, int) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_dsp_inst* d = c->dsp_id;
  wed_d_scrl_button1_up(d);
  xor_cursor(window, d, drag_cursor_xpos);
  wed_c_inst_set_state(window, wed_c_btn_map_toggled_btn_to_state());
  wed_d_mark_draw_ref_cursor(d);
  wed_d_wgt_updt_ref_cursor_box(window, 0);
  wed_d_wgt_updt_int_box(window, 0);
  // The value column shows the values at the reference time: it is painted
  // again once the drag's XOR line is gone.
  wed_d_rect_invalid_value(d, 1, 0, 0);
}

// ---------------------------------------------------------------------------
// Node handles
// ---------------------------------------------------------------------------

void wed_c_drag_node_handle_start(HWND window, int x, int y, int clear, int copy, int select_now) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_dsp_inst* d = c->dsp_id;
  wed_db_id db = c->db_id;
  const sca_handle h = c->scf_handle;
  const int row = wed_d_map_find_row_in_window(d, y);
  mouse_move = 0;
  wed_b_asel_clear_area(db);
  wed_b_asel_set_cont_sel_flag(db, 1);
  if (wed_d_mark_is_cursor_visible(d)) wed_d_mark_delete_ref_cursor(d);
  if (clear || !wed_b_sel_is_signal(db, h)) {
    wed_d_sel_clear_selection(d, 1);
    wed_b_sel_clear_selection(db);
    wed_b_asel_set_cont_sel_flag(db, 0);
  }
  wed_b_asel_set_obj_type(db, WED_OBJ_HANDLE);
  wed_b_asel_set_start_row(db, row);
  wed_b_asel_set_end_row(db, row);
  wed_button_down_row = row;
  sca_time t = 0, end = 0;
  wed_d_map_find_time_in_window(d, x, &t, 1);
  wed_b_inst_get_end_time(db, &end);
  wed_b_asel_set_start_time(db, t);
  wed_b_asel_set_end_time(db, end);
  wed_b_asel_set_copy_flag(db, copy);
  wed_b_asel_set_by_section_flag(db, 0);
  if (select_now) {
    wed_d_sel_draw_area_border(d);
    wed_b_sel_set_objects(db, h);
    // The commit empties the area: the drag goes on from the clicked row.
    wed_b_asel_set_obj_type(db, WED_OBJ_HANDLE);
    wed_b_asel_set_start_row(db, row);
    wed_b_asel_set_end_row(db, row);
    wed_b_asel_set_start_time(db, t);
    wed_b_asel_set_end_time(db, end);
    wed_b_asel_set_copy_flag(db, copy);
    mouse_move = 1;
  }
  // The band above the waveforms shows the selection's start and end while
  // rows are selected and the reference cursor's time else: a press that
  // selected or cleared rows changes which, and nothing else repaints it.
  wed_d_wgt_paint_controls(window);
  int node = 0, machine = 0, group = 0, text = 0, empty = 0;
  wed_b_sel_get_signal_type(db, h, &node, &machine, &group, &text, &empty);
  if (!node && !machine && !group && !text) return;
  SetCursor(LoadCursor(wed_instance, "wed_move_cursor"));
  wed_c_inst_set_state(window, WED_DRAG_HANDLE_STATE);
  if (wed_sel_signal* first = wed_b_sel_get_first_signal(db, h))
    wed_b_asel_set_start_row(db, wed_b_sel_get_signal_row(db, h, first));
  wed_d_sel_draw_insert_border(d);
  wed_d_scrl_button1_down(d, x, y, 0);
}

void wed_c_drag_node_handle_cont(HWND window, int x, int y) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_dsp_inst* d = c->dsp_id;
  mouse_move = 1;
  wed_d_scrl_mouse_move(d, x, y);
  const int row = wed_d_map_find_row_in_window(d, y);
  if (row == wed_b_asel_get_end_row(c->db_id)) return;
  wed_d_sel_draw_insert_border(d);
  wed_b_asel_set_end_row(c->db_id, row);
  wed_d_sel_draw_insert_border(d);
}

void wed_c_drag_node_handle_end(HWND window, int, int y, int copy) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_dsp_inst* d = c->dsp_id;
  wed_db_id db = c->db_id;
  const sca_handle h = c->scf_handle;
  wed_d_scrl_button1_up(d);
  wed_b_asel_set_copy_flag(db, copy);
  wed_d_sel_draw_insert_border(d);
  const int end_row = wed_d_map_find_row_in_window(d, y);
  wed_b_asel_set_end_row(db, end_row);
  if (mouse_move == 0) {
    // A click that neither toggled the row nor moved: the row toggles now.
    const int start = wed_b_asel_get_start_row(db);
    wed_b_asel_set_start_row(db, end_row);
    wed_d_sel_draw_area_border(d);
    wed_b_sel_set_objects(db, h);
    wed_b_asel_set_obj_type(db, WED_OBJ_HANDLE);
    wed_b_asel_set_start_row(db, start);
    wed_b_asel_set_end_row(db, end_row);
    wed_b_asel_set_copy_flag(db, copy);
    wed_d_wgt_paint_controls(window);
  }
  const int start_row = wed_b_asel_get_start_row(db);
  const int count = wed_b_sel_get_signal_count(db, h);
  if (end_row != wed_button_down_row && count > 0) {
    if (wed_b_asel_get_cont_sel_flag(db)) wed_d_sel_clear_selection(d, 1);
    if (wed_o_cmd_drag_node_handle_end(db, h, start_row, count, end_row > start_row ? 1 : 0) == 1) {
      wed_d_map_set_vscroll_bar(d);
      wed_d_rect_invalid_all(d, 1, 0, 0);
    }
  }
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  mouse_move = 0;
  wed_c_inst_set_state(window, wed_c_btn_map_toggled_btn_to_state());
}
