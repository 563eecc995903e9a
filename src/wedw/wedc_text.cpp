// In-place text editing with the Text Tool: an edit box over a node or
// group name renames it, one in the waveform area types a comment (a text
// object of a text row) at a time.  Typing is noted for Undo; finishing
// hands the text to the document operations, then closes the box,
// selects the result and repaints.

#include <cctype>
#include <cstring>
#include <strings.h>

#include "wedw/wedc_dlg_internal.h"

namespace {

constexpr const char* kUnit = "wedc_text.cpp";
constexpr int kTextSize = WED_NAME_SIZE;  // 1024 characters and the terminator

void destroy_box(HWND window) {
  HWND edit = wed_c_inst_get_edit_hwnd(window);
  wed_c_inst_set_edit_hwnd(window, nullptr);
  if (edit != nullptr) DestroyWindow(edit);
}

// Forgets the in-place edit and returns to the Text Tool.  The edit state
// ends before the box goes: destroying it gives the window the focus, and
// a window still in the edit state would take that for an edit to clean
// up and cancel it (forgetting the last command of the edit just stored).
// The box's own procedure is kept until the box is gone.
void close_edit(HWND window) {
  wed_c_inst_set_state(window, WED_TEXT_TOOL_STATE);
  destroy_box(window);
  wed_c_inst_set_main_wnd_proc(window, 0);
  wed_c_inst_set_edit_row(window, 0);
  wed_c_inst_set_edit_warea(window, 0);
  wed_c_inst_clear_edit_time(window);
  wed_c_inst_set_state(window, WED_TEXT_TOOL_STATE);
}

void document_range(wed_db_id db_id, sca_time* start, sca_time* end) {
  wed_b_inst_get_start_time(db_id, start);
  wed_b_inst_get_end_time(db_id, end);
}

// Repaints the item on the row over the whole document time.
void invalidate_row_item(HWND window, int row) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(window);
  sca_time start = 0, end = 0;
  document_range(db_id, &start, &end);
  const int type = wed_b_dsp_get_dsp_type(db_id, row);
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  if (type == WED_GROUP_ITEM) wed_d_rect_invalid_group(dsp, id, 1, 0, 0, 0, &start, &end);
  else if (type == WED_NODE_ITEM || type == WED_MACHINE_ITEM)
    wed_d_rect_invalid_scalar(dsp, id, type, 1, 0, 0, 0, &start, &end, 0);
  else
    wed_d_rect_invalid_all(dsp, 0, row, row);
}

}  // namespace

int wed_c_text_init(HWND window, int y, int invalidate_cursor) {
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(window);
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const int row = wed_d_map_find_row_in_window(dsp, y);
  const int visible = wed_d_mark_is_cursor_visible(dsp);
  wed_d_sel_clear_selection(dsp, 0);
  wed_b_sel_clear_selection(db_id);
  wed_b_asel_clear_area(db_id);
  wed_c_inst_set_edit_row(window, row);
  wed_c_inst_set_state(window, WED_TEXT_EDIT_STATE);
  if (invalidate_cursor && visible) wed_d_rect_invalid_ref_cursor(dsp);
  // The selection is gone: the band above the waveforms shows the reference
  // cursor's three boxes, the interval too (the repaint that follows covers
  // the drawing areas only, not the band, so a box left out here keeps what
  // the selection showed).
  wed_d_wgt_paint_controls(window);
  return row;
}

int wed_c_text_create_edit_box(HWND window, int left, int top, int width, int height, int click_x, int caret,
                               int text_object, sca_time edit_time, const char* text) {
  destroy_box(window);
  HWND edit = CreateWindow("Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, left, top, width, height, window,
                           nullptr, wed_instance, nullptr);
  wed_c_inst_set_edit_warea(window, text_object);
  wed_c_inst_set_edit_hwnd(window, edit);
  wed_c_inst_set_edit_time(window, &edit_time);
  wed_c_inst_set_orig_edit_name(window, text);
  if (edit == nullptr) {
    wed_u_err_must("%", "edit box not created", kUnit, __LINE__);
    return 0;
  }
  wed_d_text_init_edit_box(window, edit, click_x, caret, text);
  return 1;
}

int wed_c_text_node_begin(HWND window, int x, int y, int invalidate_cursor) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(window);
  const sca_time zero = 0;
  wed_c_inst_set_edit_time(window, &zero);
  const int row = wed_c_text_init(window, y, invalidate_cursor);
  char name[kTextSize] = "";
  int kind = 0;
  if (wed_o_cmd_text_node_begin(db_id, h, row, name, &kind) != 1) return 0;
  int left = 0, top = 0, width = 0, height = 0;
  wed_d_text_get_edit_box_pos(dsp, row, &left, &top, &width, &height);
  int caret = 0;
  if (!wed_d_text_calc_cursor_pos(dsp, x, kind, width, name, &caret)) return 0;
  return wed_c_text_create_edit_box(window, left, top, width, height, x, caret, 0, 0, name);
}

int wed_c_text_warea_begin(HWND window, int x, int y, int invalidate_cursor) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(window);
  const int row = wed_c_text_init(window, y, invalidate_cursor);
  sca_time raw = 0, snapped = 0;
  wed_d_map_find_time_in_window(dsp, x, &raw, 0);
  wed_d_map_find_time_in_window(dsp, x, &snapped, wed_b_env_get_snap_grid(db_id));
  char text[kTextSize] = "";
  sca_time position = snapped;
  std::uint16_t line = 0;
  int ready = 0;
  if (wed_b_dsp_get_dsp_type(db_id, row) == WED_TEXT_ITEM) {
    line = wed_b_dsp_get_id(db_id, row);
    const int present = wed_d_text_warea_calc_begin_time(dsp, row, line, &raw);
    position = present ? raw : snapped;
    ready = wed_o_cmd_warea_begin_txt_on_txt(db_id, h, row, &position, line, text, sizeof text, present);
  } else {
    ready = wed_o_cmd_text_warea_begin(db_id, h, row, &position, &line, text, sizeof text);
  }
  if (ready != 1) return 0;
  wed_d_rect_invalid_all(dsp, 1, 0, 0);
  UpdateWindow(window);
  int left = 0, top = 0, width = 0, height = 0;
  wed_d_text_get_warea_edit_box_pos(dsp, row, &position, wed_b_dsp_get_id(db_id, row), &left, &top, &width, &height);
  wed_c_text_create_edit_box(window, left, top, width, height, x, 0, 1, position, text);
  return 1;
}

void wed_c_text_enter_text(HWND window, int key) {
  if (key < 0 || key > 255 || !std::isprint(key)) return;
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  wed_b_sel_clear_selection(db_id);
  wed_b_inst_set_last_cmd(db_id, 38);
}

void wed_c_text_edit_backspace(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  wed_b_sel_clear_selection(db_id);
  wed_b_inst_set_last_cmd(db_id, 39);
}

void wed_c_text_edit_delete_single_char(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  wed_b_sel_clear_selection(db_id);
  wed_b_inst_set_last_cmd(db_id, 40);
}

void wed_c_text_cancel(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const int text_object = wed_c_inst_get_edit_warea(window);
  const int row = wed_c_inst_get_edit_row(window);
  wed_b_inst_set_last_cmd(db_id, 0);
  close_edit(window);
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(window);
  if (text_object) {
    wed_d_rect_invalid_all(dsp, 1, 0, 0);
  } else {
    if (row >= WED_FIRST_ROW) invalidate_row_item(window, row);
    wed_d_rect_invalid_ref_cursor(dsp);
  }
}

int wed_c_text_end(HWND window, int report) {
  HWND edit = wed_c_inst_get_edit_hwnd(window);
  if (edit == nullptr) return 0;
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(window);
  char text[kTextSize] = "";
  SendMessage(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  wed_b_asel_clear_area(db_id);
  wed_b_sel_clear_selection(db_id);
  char initial[kTextSize] = "";
  wed_c_inst_get_orig_edit_name(window, initial);
  if (initial[0] != '\0' && strcasecmp(text, initial) == 0) {
    wed_c_text_cancel(window);
    return 1;
  }
  const int row = wed_c_inst_get_edit_row(window);
  const int type_before = wed_b_dsp_get_dsp_type(db_id, row);
  const std::uint16_t id_before = wed_b_dsp_get_id(db_id, row);
  const int text_object = wed_c_inst_get_edit_warea(window);
  sca_time edit_time = 0;
  wed_c_inst_get_edit_time(window, &edit_time);
  int ok = 0;
  if (text_object) {
    ok = wed_o_cmd_text_warea_end(db_id, h, row, text, &edit_time);
    if (ok && text[0] != '\0') {
      wed_b_inst_set_ref_cursor(db_id, edit_time);
      wed_d_wgt_updt_ref_cursor_box(window, 1);
      wed_d_wgt_updt_time_value_box(window, 1);
      wed_b_asel_set_start_row(db_id, row);
      wed_b_asel_set_end_row(db_id, row);
      wed_b_asel_set_obj_type(db_id, 11);
      wed_b_asel_set_start_time(db_id, edit_time);
      wed_b_asel_set_end_time(db_id, edit_time);
    }
  } else {
    ok = wed_o_cmd_text_node_end(db_id, h, row, text, report);
    if (ok) {
      sca_time start = 0, end = 0;
      document_range(db_id, &start, &end);
      wed_b_asel_set_obj_type(db_id, 2);
      wed_b_asel_set_start_row(db_id, row);
      wed_b_asel_set_end_row(db_id, row);
      wed_b_asel_set_start_time(db_id, start);
      wed_b_asel_set_end_time(db_id, end);
      wed_d_wgt_updt_sel_start_box(window, 1);
      wed_d_wgt_updt_sel_end_box(window, 1);
      wed_d_wgt_updt_sel_int_box(window);
    }
  }
  wed_b_sel_set_objects(db_id, h);
  wed_b_sel_set_last_edit(db_id, h);
  wed_b_sel_set_undo(db_id, h);
  if (!ok) {
    if (text_object || report) SetFocus(edit);
    return 0;
  }
  close_edit(window);
  const bool row_removed = text_object && text[0] == '\0' &&
                           (wed_b_dsp_get_dsp_type(db_id, row) != type_before || wed_b_dsp_get_id(db_id, row) != id_before);
  if (row_removed) wed_d_rect_invalid_all(dsp, 0, row, wed_d_map_get_bottom_dsp_row(dsp));
  else wed_d_rect_invalid_all(dsp, 0, row, row);
  if (!text_object) wed_d_rect_invalid_ref_cursor(dsp);
  if (text[0] != '\0') wed_b_inst_set_last_cmd(db_id, text_object ? 38 : 15);
  SetFocus(window);
  return 1;
}

int wed_c_text_end_cleanup(HWND window) {
  if (wed_c_inst_get_state(window) != WED_TEXT_EDIT_STATE) return 0;
  const bool stored = wed_c_inst_get_edit_hwnd(window) != nullptr && wed_c_text_end(window, 0) == 1;
  if (!stored && wed_c_inst_get_state(window) == WED_TEXT_EDIT_STATE) wed_c_text_cancel(window);
  return 1;
}
