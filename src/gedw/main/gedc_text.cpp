// The text unit of the command layer: typing a new text or into an
// existing one, the caret, deleting characters, selecting characters with
// the mouse and the keyboard, stepping to the next text with Enter, and the
// attributes of a symbol editor's text.

#include <algorithm>
#include <cstring>

#include "gedw/main/gedc_dlg.h"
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

// --- Text attributes (symbol editor) -------------------------------------------------------------------

namespace {

// The command type of Edit Attributes.
constexpr int kEditAttributes = 8;

gio_rect obj_border(gio_record_type type, gio_record_id id) {
  gio_rect r{0, 0, 0, 0};
  ged_d_draw_get_obj_border(ged_dsp_id_current, type, id, &r);
  return r;
}

gio_rect unite(const gio_rect& a, const gio_rect& b) {
  if (a.x1 == a.x2 && a.y1 == a.y2) return b;
  if (b.x1 == b.x2 && b.y1 == b.y2) return a;
  return gio_rect{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

}  // namespace

void ged_c_text_edit_attributes() {
  const gio_drawing_handle h = ged_db_id;
  if (h == 0) return;
  // Exactly one record selected, and that a text or a symbol text.
  const gio_record_id entry = gio_rec_first(h, GIO_SELECT);
  if (entry == 0 || gio_rec_next(h, GIO_SELECT, entry) != 0) return;
  gio_record_type type = 0;
  gio_record_id id = 0;
  gio_ref_get_obj_rec(h, GIO_SELECT, entry, &type, &id);
  if (id == 0 || (type != GIO_TEXT && type != GIO_SYMTEXT)) return;

  int edit = gio_text_get_attr_edit(h, type, id);
  int display = gio_text_get_attr_display(h, type, id);
  int attr = gio_text_get_attr_type(h, type, id);
  const char* string = gio_text_get_text(h, type, id);
  if (ged_w_dlg_edit_text_attributes(string != nullptr ? string : "", &edit, &display, &attr) != 1) return;

  // A symbol text is one the user edits in the symbol's instances, or the
  // symbol number.  A pin stub's name stays a text: the stub knows its name
  // by the id of a text and is read as one.
  const gio_record_id stub = gio_text_get_pinstub_rec_id(h, type, id);
  const gio_record_type new_type =
      (edit == 1 || attr == GIO_ATTR_NET_ID) && stub == 0 ? GIO_SYMTEXT : GIO_TEXT;
  const gio_record_id n = gio_rec_create(h, new_type);
  gio_text_move_rec(h, type, id, new_type, n);
  // The alternate text (a pin's full name) goes with the string.
  const char* alternate = gio_text_get_alt_text(h, type, id);
  if (alternate != nullptr && alternate[0] != '\0') gio_text_set_alt_text(h, new_type, n, alternate);
  gio_text_set_attr_edit(h, new_type, n, edit);
  gio_text_set_attr_display(h, new_type, n, display);
  gio_text_set_attr_type(h, new_type, n, attr);
  if (new_type == GIO_SYMTEXT) gio_rec_set_parent(h, new_type, n, GIO_SYMBOL, gio_sym_get_drawing_id(h));
  gio_rec_connect(h, new_type, n, true);
  ged_o_obj_note_created(new_type, n);

  const gio_rect before = obj_border(type, id);
  // The old text leaves the drawing; undo brings it back.
  gio_obj_set_visible_status(h, type, id, 1);
  if (stub != 0) {
    // The stub is copied for the command: the copy names the new text, the
    // old stub keeps the old one.
    const gio_record_id copy = ged_o_stub_duplicate(GIO_PINSTUB, stub, true);
    if (copy != 0) {
      ged_o_stub_connect(copy, new_type, n);
      ged_o_stub_connect(stub, type, id);
    }
  }
  const gio_record_id recorded = ged_o_obj_record(type, id);
  gio_his_set_object_rec(h, GIO_HISTORY, recorded, new_type, n);
  gio_his_set_invalid_rect(h, GIO_HISTORY, recorded, unite(before, obj_border(new_type, n)));
  ged_o_obj_replace_select(type, id, new_type, n);

  gio_db_set_command_type(h, kEditAttributes);
  gio_db_set_command_status(h, 3);
  repaint_changes();
  ged_o_obj_save_last_command();
}
