// The text unit of the command layer: typing a new text or into an
// existing one, the caret, deleting characters, selecting characters with
// the mouse and the keyboard, stepping to the next text with Enter, and the
// attributes of a symbol editor's text.

#include <cstring>

#include "gedw/main/gedc_internal.h"

namespace {

void repaint_changes() { ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES); }
void show_cursor(int mode) { ged_d_text_display_cursor(ged_dsp_id_current, mode); }

// Brings the text being edited into the window.
void scroll_into_view() {
  gio_record_type type = 0;
  gio_record_id id = 0;
  ged_d_text_get_edit_text(ged_dsp_id_current, &type, &id);
  if (id == 0) {
    const gio_record_id ref = gio_rec_first(ged_db_id, GIO_SELECT);
    if (ref != 0) gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, ref, &type, &id);
  }
  if (id != 0 && type >= GIO_TEXT && type <= GIO_LINETEXT) ged_d_map_visible_obj(ged_dsp_id_current, type, id);
}

// Sets a kind keeping the drawing's point where it is (the caret's text,
// not the pointer, is what counts while typing).
void set_kind_in_place(int kind) {
  gio_point p{0, 0};
  gio_db_get_ins_sel_point(ged_db_id, &p);
  ged_c_obj_set_ins_sel_point(kind, 1);
  gio_db_set_ins_sel_point(ged_db_id, kind, p);
}

}  // namespace

void ged_c_text_enter_start(WPARAM character, gio_record_type line_type, gio_record_id line) {
  gio_point p{0, 0};
  gio_db_get_ins_sel_point(ged_db_id, &p);
  if (ged_o_text_enter_start(p, static_cast<int>(character), line_type, line) != 0) return;
  ged_c_obj_set_ins_sel_point(3, 1);
  gio_db_set_ins_sel_point(ged_db_id, 3, p);
  repaint_changes();
  show_cursor(3);
}

void ged_c_text_enter_cont(WPARAM character) {
  if (ged_o_text_enter_cont(static_cast<int>(character)) != 0) return;
  show_cursor(3);
  repaint_changes();
  scroll_into_view();
}

int ged_c_text_enter_end() {
  const int refused = ged_o_text_enter_end();
  ged_d_text_erase_cursor(ged_dsp_id_current);
  repaint_changes();
  if (refused != 0) {
    ged_o_obj_take_back();
    return 0;
  }
  if (ged_editor == GED_GRAPHIC) ged_o_trc_verify_text_assoc();
  ged_o_obj_save_last_command();
  return 1;
}

void ged_c_text_move_cursor(WPARAM key) {
  bool collapsed = false;
  const bool moved = ged_o_text_move_cursor(static_cast<int>(key), &collapsed);
  if (collapsed) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CARET);
  if (moved) {
    if (gio_db_get_ins_sel_point(ged_db_id, nullptr) == 4) set_kind_in_place(3);
    show_cursor(3);
    scroll_into_view();
  }
}

void ged_c_text_delete_char(int direction) {
  bool deleted = ged_o_text_delete_selected_text();
  if (deleted && gio_db_get_ins_sel_point(ged_db_id, nullptr) != 3) set_kind_in_place(3);
  if (!deleted) deleted = ged_o_text_delete_char(direction != 0);
  if (!deleted) return;
  if (gio_db_get_ins_sel_point(ged_db_id, nullptr) != 3) set_kind_in_place(3);
  show_cursor(3);
  repaint_changes();
  scroll_into_view();
}

void ged_c_text_select_start(gio_point point, gio_record_type type, gio_record_id id) {
  SetCapture(ged_main_hwnd);
  ged_o_text_select_start(point, type, id);
  set_kind_in_place(4);
  gio_point exact{0, 0};
  ged_d_map_get_pixel_pointer(ged_dsp_id_current, &exact);
  if ((exact.x != point.x || exact.y != point.y) && ged_o_text_select_cont(exact) == 0) repaint_changes();
}

void ged_c_text_select_cont(LPARAM position) {
  ged_d_map_set_pointer(ged_dsp_id_current, position, GED_POINTER_DRAG);
  gio_point exact{0, 0};
  ged_d_map_get_pixel_pointer(ged_dsp_id_current, &exact);
  if (ged_o_text_select_cont(exact) == 0) repaint_changes();
}

void ged_c_text_select_end(int) {
  ReleaseCapture();
  ged_o_text_select_end();
  show_cursor(4);
  ged_c_edit_update_buttons();
}

void ged_c_text_select_word(gio_record_type type, gio_record_id id) {
  SetCapture(ged_main_hwnd);
  gio_point exact{0, 0};
  ged_d_map_get_pixel_pointer(ged_dsp_id_current, &exact);
  ged_o_text_select_word(exact, type, id);
  set_kind_in_place(4);
  repaint_changes();
  show_cursor(4);
}

void ged_c_text_select_range(gio_record_type type, gio_record_id id, std::int32_t first, std::int32_t last) {
  const gio_record_id history = ged_o_text_select_range(type, id, first, last);
  set_kind_in_place(4);
  repaint_changes();
  show_cursor(4);
  if (history != 0) gio_rec_delete(ged_db_id, GIO_HISTORY, history);
}

void ged_c_text_kb_select_range(WPARAM key, const ged_key_status& keys) {
  const gio_record_id history = ged_o_text_kb_select_range(static_cast<int>(key), keys.ctrl != 0);
  if (history == 0) return;
  int undo_type = gio_db_get_command_type(ged_db_id);
  if (undo_type == 40) undo_type = gio_db_get_undo_command_type(ged_db_id);
  gio_db_set_command_type(ged_db_id, 40);
  gio_db_set_command_status(ged_db_id, 2);
  repaint_changes();
  show_cursor(4);
  gio_rec_delete(ged_db_id, GIO_HISTORY, history);
  set_kind_in_place(4);
  gio_db_set_undo_command_type(ged_db_id, undo_type);
}

void ged_c_text_select_next_text() {
  // Enter ends the entry first.
  const int current = gio_db_get_ins_sel_point(ged_db_id, nullptr);
  if ((current == 3 || current == 4) && ged_c_obj_set_ins_sel_point(0, 1) == 0) return;
  const int kind = ged_o_text_select_next_text();
  if (kind == 0) return;
  ged_c_obj_set_ins_sel_point(kind, 1);
  // Object editing put the pointer on the new insertion point, which
  // setting the kind has shown.
  if (kind == 2) return;
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CARET);
  scroll_into_view();
  show_cursor(kind);
}

int ged_c_text_delete_selected_text() {
  const bool deleted = ged_o_text_delete_selected_text();
  set_kind_in_place(3);
  if (deleted) {
    show_cursor(3);
    repaint_changes();
  }
  return deleted ? 1 : 0;
}
