// The area unit of the command layer: a rectangle dragged out on the sheet
// whose records become the area selection, which moves or copies as a
// block, is deleted, and is toggled into the selection in add mode.

#include "gedw/main/gedc_internal.h"
#include "msgw/msg.h"

namespace {

// Turns press, drag and release of the mouse into an area selection or a block move, two gestures
// that share the one state object below. Each has a start, a continue and an end call, made in
// that order: start captures the mouse and resets the flags, continue follows the pointer, and end
// releases the capture and tells a drag from a plain click by pointer_was_moved. The ged_o_area
// calls change the area and its records; the code here orders them with the repaints and keeps the
// kind of the insertion or selection point in step.
struct area_state {
  int ctrl_flag = 0;
  int shift_flag = 0;
  gio_point prev_point{0, 0};
  int pointer_was_moved = 0;
  // Nonzero when the press hit a pin stub. The first move then hands back the press position kept
  // in prev_msg_info2 instead of growing the rectangle.
  int prev_hit_pinstub = 0;
  LPARAM prev_msg_info2 = 0;
  gio_record_type ptr_obj_type = 0;
  gio_record_id ptr_obj_id = 0;
  // Stays 1 until a step of the move has been carried out; until then there are no earlier changes
  // to repaint.
  int first_move = 1;
  gio_point move_start_point{0, 0};
  // 2 moves the records; 0, chosen by Ctrl at the press, copies them.
  int move_command_type = 2;
  int recorded = 0;
};
area_state area;

gio_point pointer() {
  gio_point p{0, 0};
  ged_d_map_get_pointer(ged_dsp_id_current, &p);
  return p;
}

bool same(gio_point a, gio_point b) { return a.x == b.x && a.y == b.y; }

void border() { ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_AREA_BORDER); }

int selected_kind() { return gio_rec_first(ged_db_id, GIO_SELECT) != 0 ? 1 : 0; }

// The marks go and the records inside the area make its selection again
// (a move leaves copies where the records were).
void reselect_contents() {
  ged_o_obj_clear_selections(0, 0);
  ged_o_area_define();
}

// Runs when the pointer first leaves the press point, so a click without movement starts no move
// in the database. If the first place is refused, pointer_was_moved is set all the same but
// first_move stays 1, and ged_c_area_move_cont tries again at the next position.
void start_database_move() {
  const bool wait = area.move_command_type == 2 && ged_c_obj_get_rub_flag() != 0;
  if (wait) ged_c_view_cursor_wait();
  ged_o_area_move_start(area.move_start_point, area.move_command_type);
  area.pointer_was_moved = 1;
  int back = 0;
  if (ged_o_area_can_move(pointer(), &back) != 0) {
    border();
    ged_o_area_move_cont();
    border();
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
    area.first_move = 0;
  }
  if (wait) ged_c_view_cursor_prev();
}

}  // namespace

// --- Defining ------------------------------------------------------------------------------------------

void ged_c_area_define_start(gio_point point, const ged_key_status& keys, int on_pin, LPARAM position) {
  area.prev_hit_pinstub = on_pin;
  area.prev_msg_info2 = position;
  SetCapture(ged_main_hwnd);
  area.ctrl_flag = keys.ctrl;
  // Ctrl wins over Shift: with both held shift_flag is 0, and the old selection is cleared as for
  // a plain press.
  area.shift_flag = keys.shift != 0 && keys.ctrl == 0 ? 1 : 0;
  // A single selected line is kept as kind 6 and counts as a selection
  // (kind 1): it is cleared, and repainted, like any other.
  const int kind = ged_c_obj_get_ins_sel_point(nullptr);
  if (kind == 5) ged_c_area_undefine(area.shift_flag == 0 ? 1 : 0);
  else if (kind == 1 && area.shift_flag == 0) ged_c_obj_clear_selections(0, 0, 1);
  ged_c_obj_set_ins_sel_point(5, area.shift_flag == 0 ? 1 : 0);
  ged_o_area_define_start(point);
  area.prev_point = point;
  area.pointer_was_moved = 0;
  const gio_point p = pointer();
  if (!same(p, point)) {
    border();
    ged_o_area_define_cont(p);
    border();
    area.prev_point = p;
    area.pointer_was_moved = 1;
  }
}

LPARAM ged_c_area_define_cont_restart(LPARAM position) {
  // The flag is used up here, so only the first move after a press on a pin stub returns the press
  // position; the next one grows the rectangle and returns 0.
  if (area.prev_hit_pinstub != 0) {
    const LPARAM press = area.prev_msg_info2;
    area.prev_hit_pinstub = 0;
    area.prev_msg_info2 = 0;
    return press;
  }
  ged_d_map_set_pointer(ged_dsp_id_current, position, GED_POINTER_DRAG);
  const gio_point p = pointer();
  if (!same(p, area.prev_point)) {
    if (area.pointer_was_moved != 0) border();
    ged_o_area_define_cont(p);
    border();
    area.prev_point = p;
    area.pointer_was_moved = 1;
  }
  area.prev_hit_pinstub = 0;
  area.prev_msg_info2 = 0;
  return 0;
}

// Four endings: a drag with Shift toggles the enclosed records in the selection, a plain drag
// keeps the area as kind 5, a Shift click drops the empty area and keeps the selection, and a
// plain click clears everything. A plain click that is not outside also sets the insertion point
// (kind 2) and the anchor there.
void ged_c_area_define_end(int outside) {
  if (area.pointer_was_moved != 0 && area.shift_flag != 0) {
    border();
    // The toggle takes selected records inside the area out of the
    // selection; the selection's paint below covers only those still in it,
    // so the places of the selection before the toggle are painted too.
    ged_d_draw_invalidate_selection(ged_dsp_id_current);
    const int none = ged_o_area_toggle_select();
    ged_o_area_undefine();
    ged_c_obj_set_ins_sel_point(selected_kind(), 1);
    if (none == 0) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_SELECTION);
  } else if (area.pointer_was_moved != 0) {
    const int empty = ged_o_area_define_end();
    ged_c_obj_set_ins_sel_point(5, 1);
    if (empty == 0) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_AREA);
  } else if (area.shift_flag != 0) {
    ged_o_area_undefine();
    ged_c_obj_set_ins_sel_point(selected_kind(), 1);
  } else {
    ged_o_area_undefine();
    gio_db_set_ins_sel_point(ged_db_id, 0, pointer());
    ged_c_obj_clear_selections(0, 0, 1);
    if (outside == 0) {
      ged_c_obj_set_ins_sel_point(2, 1);
      ged_c_obj_set_anchor_point(pointer());
    }
  }
  ReleaseCapture();
  ged_c_edit_update_buttons();
}

// Turns the area into an ordinary selection. The kind is worked out afterwards, because an area
// that held nothing leaves kind 0 and not 1.
void ged_c_area_select() {
  border();
  const int none = ged_o_area_select();
  ged_c_obj_set_ins_sel_point(selected_kind(), 1);
  if (none == 0) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_SELECTION);
}

void ged_c_area_undefine(int reset_anchor) {
  // Painted while the area still exists, since its border can't be found once it is undefined.
  border();
  const int none = ged_o_area_undefine();
  // Setting kind 0 through the point would undefine again: the kind is set here.
  gio_point p{0, 0};
  gio_db_get_ins_sel_point(ged_db_id, &p);
  gio_db_set_ins_sel_point(ged_db_id, 0, p);
  if (reset_anchor != 0) gio_db_set_anchor_point(ged_db_id, gio_point{-1, -1}, gio_point{-1, -1});
  if (none == 0) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_AREA);
}

void ged_c_area_delete(int command_type) {
  ged_c_view_cursor_wait();
  border();
  const int nothing = ged_o_area_delete(command_type);
  gio_point p{0, 0};
  gio_db_get_ins_sel_point(ged_db_id, &p);
  gio_db_set_ins_sel_point(ged_db_id, 0, p);
  gio_db_set_anchor_point(ged_db_id, gio_point{-1, -1}, gio_point{-1, -1});
  // An area without records only loses its border and kind; nothing is saved as a command, so undo
  // gets no empty step.
  if (nothing == 0) {
    if (ged_editor == GED_GRAPHIC) ged_o_trc_verify_text_assoc();
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_AREA);
    ged_o_obj_save_last_command();
  }
  ged_c_view_cursor_prev();
}

// --- Moving ---------------------------------------------------------------------------------------------

void ged_c_area_move_start(gio_point point, gio_record_type type, gio_record_id id, const ged_key_status& keys) {
  SetCapture(ged_main_hwnd);
  SetCursor(LoadCursor(ged_main_instance, "ged_move_cursor"));
  SetCursor(LoadCursor(ged_main_instance, keys.ctrl != 0 ? "ged_copy_cursor" : "ged_move_cursor"));
  area.ctrl_flag = keys.ctrl;
  area.ptr_obj_type = type;
  area.ptr_obj_id = id;
  area.pointer_was_moved = 0;
  area.first_move = 1;
  area.move_start_point = point;
  area.move_command_type = keys.ctrl != 0 ? 0 : 2;
  gio_db_set_command_type(ged_db_id, area.move_command_type);
  if (same(pointer(), point)) return;
  start_database_move();
}

void ged_c_area_move_cont(LPARAM position) {
  ged_d_map_set_pointer(ged_dsp_id_current, position, GED_POINTER_DRAG);
  if (area.pointer_was_moved == 0) {
    if (!same(pointer(), area.move_start_point)) start_database_move();
    return;
  }
  int back = 0;
  if (ged_o_area_can_move(pointer(), &back) == 0) return;
  border();
  // Paints the places of the previous step before the records leave them; the paint after the step
  // covers the new places.
  if (area.first_move == 0) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
  ged_o_area_move_cont();
  border();
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
  area.first_move = 0;
}

void ged_c_area_move_end(int) {
  ged_key_status keys{};
  ged_c_proc_get_key_status(&keys);
  // Ctrl is read again at the release: holding it then skips the overlap check, even for a gesture
  // that began as a move.
  const bool rubber = ged_c_obj_get_rub_flag() != 0 && keys.ctrl == 0;
  ReleaseCapture();
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  area.recorded = 0;
  int unchanged = 1;
  if (area.pointer_was_moved != 0) {
    unchanged = ged_o_area_move_end();
  } else if (area.ctrl_flag != 0) {
    ged_c_area_select();
    if (area.ptr_obj_id != 0) ged_c_obj_unselect(area.ptr_obj_type, area.ptr_obj_id);
  } else {
    ged_c_area_undefine(1);
    if (area.ptr_obj_id != 0) ged_c_obj_select(area.ptr_obj_type, area.ptr_obj_id);
  }
  if (area.pointer_was_moved != 0 && unchanged == 0) {
    ged_c_view_cursor_wait();
    // NO also stands for a question that was not asked, so the CANCEL tests below fail and the
    // move is kept.
    int answer = MSG_ANSWER_NO;
    if (area.move_command_type == 2 && rubber && ged_o_line_check_overlap() != 0) {
      reselect_contents();
      ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
      answer = ged_u_err_ask_user(ged_err_id_current, GED_ST_OVERLAP_QUESTION);
      if (answer == MSG_ANSWER_YES) ged_o_line_convert_to_diagonal();
    }
    if (ged_o_area_move_need_merge() != 0) ged_o_line_merge(1);
    if (ged_editor == GED_GRAPHIC) ged_o_trc_verify_text_assoc();
    if (answer != MSG_ANSWER_CANCEL) {
      reselect_contents();
      ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
    }
    // The move is saved even when the user cancels, because the undo that follows takes back the
    // last saved command.
    ged_o_obj_save_last_command();
    if (answer == MSG_ANSWER_CANCEL) ged_c_edit_undo();
    else area.recorded = 1;
    ged_c_view_cursor_prev();
  } else if (area.pointer_was_moved != 0) {
    reselect_contents();
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_AREA);
  }
  area.pointer_was_moved = 0;
  ged_o_rub_rel_init();
  ged_o_isp_display_amb_assn();
}

// 1 only if the last finished move changed the drawing and was not cancelled; each
// ged_c_area_move_end resets it first.
int ged_c_area_move_recorded() { return area.recorded; }
