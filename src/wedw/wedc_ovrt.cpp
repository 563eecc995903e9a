// Overwriting by dragging with the Waveform Editing Tool: a node row gets a
// level, a state-machine row a state, a group row a value over the dragged
// interval.  The start step sets up the area selection and has the edit
// operation take the file's read lock, which lives until the end step (or
// the cancel path) gives it back; every move redraws the XOR preview; the
// end step asks the value where one is needed and writes it.

#include <cstring>
#include <vector>

#include "wedw/wedc_edit_internal.h"

namespace {

constexpr const char* kUnit = "wedc_ovrt";
// Identifies the palette button whose sticky status decides whether the tool stays active after a
// failed or empty overwrite.
constexpr int kWaveToolButton = 18433;

// The group being overwritten: its id and record, the record's member
// block allocated by the group start and freed by the group end.
struct ovrt_group_info {
  std::uint16_t id = 0;
  scf_group_info record{};
};
// There is one record for the program, not one per window, so a single group overwrite can be in
// progress at a time. The id is set in begin and read again when the value is asked and written.
ovrt_group_info wed_ovrt_group_info;

// Selects the row type a shared step works for. The start, move and cancel logic is common;
// obj_of, state_of and the switches below hold what differs.
enum class kind { wave, mach, group };

int obj_of(kind k) { return k == kind::wave ? 8 : k == kind::mach ? 9 : 10; }
int state_of(kind k) {
  return k == kind::wave ? WED_OVRT_NODE_STATE : k == kind::mach ? WED_OVRT_MACH_STATE : WED_OVRT_GROUP_STATE;
}

// Gives null both for a missing instance, which also trips the check, and for a window without an
// open file. The steps below simply return in either case.
wed_ctrl_inst* ctrl_of(HWND window) {
  wed_ctrl_inst* c = wed_c_inst_get_ctrl_id(window);
  if (!WED_MUST(c != WED_NULL_INST, kUnit)) return nullptr;
  return c->scf_handle != WED_NULL_SCF ? c : nullptr;
}

// The preview is drawn in XOR, so a second call with the same area erases the first. Calls must
// therefore come in pairs around a change: once before the area's end time moves or the area is
// cleared, and once after for the new shape.
void draw_feedback(wed_dsp_inst* d, kind k) {
  if (k == kind::wave)
    wed_d_sel_ovrt_wave(d);
  else
    wed_d_sel_ovrt_group(d, k == kind::mach ? 1 : 0);
}

// The time under x: snapped to the grid when asked, then pulled onto a
// nearby transition of the area's row.
sca_time time_at(wed_dsp_inst* d, int x, bool snap) {
  sca_time t = 0;
  wed_d_map_find_time_in_window(d, x, &t, snap ? 1 : 0);
  wed_d_sel_snap_to_next_trans(d, &t);
  return t;
}

// Calls the kind's start operation for the area's row.
void begin(HWND window, wed_ctrl_inst* c, kind k, int row, int x, int y) {
  wed_db_id db = c->db_id;
  const sca_handle h = c->scf_handle;
  const std::uint16_t id = wed_b_dsp_get_id(db, row);
  sca_time start = 0;
  wed_b_asel_get_start_time(db, &start);
  int ok = 0;
  switch (k) {
    case kind::wave: ok = wed_o_cmd_ovrt_wave_start(db, h, id, &start); break;
    case kind::mach: ok = wed_o_cmd_ovrt_mach_start(db, h, id, &start, 0); break;
    case kind::group:
      // Stored before the start operation so that wed_c_ovrt_group_end writes to the group the
      // drag began on.
      wed_ovrt_group_info.id = id;
      ok = wed_o_cmd_ovrt_group_start(db, h, id, &start, 0, &wed_ovrt_group_info.record);
      break;
  }
  if (ok == 1)
    wed_c_inst_set_state(window, state_of(k));
  else
    wed_c_ovrt_start_fail(window);
  wed_d_scrl_button1_down(c->dsp_id, x, y, 0);
}

// Steps 1 to 4 of both starts: 0 when the file can't be edited now.
bool prepare(HWND window, wed_ctrl_inst* c) {
  wed_db_id db = c->db_id;
  // Must be read before the selection is cleared at the end of this function; afterwards the
  // answer would be lost.
  const bool wave_selected = wed_b_sel_is_wave(db, c->scf_handle) != 0;
  // A busy file is reported and the start is given up before any area is set. Callers must return
  // on false, since no edit operation has begun.
  if (sca_ok_to_begin_edit(c->scf_handle) != SCA_OK) {
    wed_u_err_ask_user(WED_ERR_FILE_BUSY, wed_b_inst_get_fname(db));
    wed_d_sel_clear_selection(c->dsp_id, 1);
    return false;
  }
  if (!wave_selected) {
    wed_d_mark_delete_ref_cursor(c->dsp_id);
    wed_d_wgt_init_ovrt_boxes(window, 0);
  }
  wed_d_sel_clear_selection(c->dsp_id, 1);
  wed_b_asel_clear_area(db);
  wed_b_sel_clear_selection(db);
  return true;
}

// Begins a drag at the mouse position. Besides the area it stores the row and time as the anchor,
// which start_persist later uses as its fixed end.
void start_new(HWND window, int x, int y, kind k) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr || !prepare(window, c)) return;
  wed_db_id db = c->db_id;
  const int row = wed_d_map_find_row_in_window(c->dsp_id, y);
  wed_b_asel_set_obj_type(db, obj_of(k));
  wed_b_asel_set_start_row(db, row);
  wed_b_asel_set_end_row(db, row);
  wed_b_inst_set_anchor_row(db, row);
  wed_b_inst_set_insert_row(db, row);
  wed_b_asel_set_by_section_flag(db, 0);
  // State-machine and group rows snap to the grid at the press whatever the option says; a node
  // row follows the option, as the later moves do for all kinds.
  const bool snap = k != kind::wave || wed_b_env_get_snap_grid(db) != 0;
  const sca_time t = time_at(c->dsp_id, x, snap);
  wed_b_asel_set_start_time(db, t);
  // Start and end are equal at first, so releasing without moving gives an empty interval, which
  // the end steps treat as a click.
  wed_b_asel_set_end_time(db, t);
  wed_b_inst_set_ref_cursor(db, t);
  wed_b_inst_set_anchor_time(db, t);
  int on_selection = 0;
  wed_b_inst_set_anchor_obj_type(db, wed_d_map_winxy_to_object(c->dsp_id, x, y, &on_selection));
  wed_mouse_move = 0;
  begin(window, c, k, row, x, y);
}

// Begins from the stored anchor instead of the mouse position: the row and start time come from
// the anchor, and x sets only the end. With the anchor at 200 and the mouse at 500, the area is
// 200 to 500 at once. The y coordinate does not choose the row.
void start_persist(HWND window, int x, int y, kind k) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr || !prepare(window, c)) return;
  wed_db_id db = c->db_id;
  const int row = wed_b_inst_get_anchor_row(db);
  sca_time anchor = 0;
  wed_b_inst_get_anchor_time(db, &anchor);
  wed_b_asel_set_obj_type(db, obj_of(k));
  wed_b_asel_set_start_row(db, row);
  wed_b_asel_set_end_row(db, row);
  wed_b_asel_set_start_time(db, anchor);
  wed_b_asel_set_by_section_flag(db, 0);
  wed_b_asel_set_end_time(db, time_at(c->dsp_id, x, wed_b_env_get_snap_grid(db) != 0));
  wed_mouse_move = 0;
  begin(window, c, k, row, x, y);
}

void cont(HWND window, int x, int y, kind k) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_db_id db = c->db_id;
  const sca_handle h = c->scf_handle;
  const int row = wed_b_asel_get_start_row(db);
  const std::uint16_t id = wed_b_dsp_get_id(db, row);
  // The start time stays fixed while the end follows the mouse, so the end may lie before the
  // start during a drag to the left. Ordering them is left to the end step.
  const sca_time t = time_at(c->dsp_id, x, wed_b_env_get_snap_grid(db) != 0);
  sca_time end = 0;
  wed_b_asel_get_end_time(db, &end);
  // Work is done only when the snapped time has changed; mouse moves within the same grid step
  // would just erase and redraw the same preview.
  if (t != end) {
    // Erases the old preview while the area still holds the old end time. For a drag from 100
    // whose end goes from 300 to 400, this removes 100 to 300, and the call after the operation
    // draws 100 to 400.
    draw_feedback(c->dsp_id, k);
    wed_b_asel_set_end_time(db, t);
    sca_time start = 0;
    wed_b_asel_get_start_time(db, &start);
    int ok = 0;
    switch (k) {
      case kind::wave: ok = wed_o_cmd_ovrt_wave_cont(db, h, id, &start, &t); break;
      case kind::mach: ok = wed_o_cmd_ovrt_mach_cont(db, h, id, &start, &t); break;
      case kind::group: ok = wed_o_cmd_ovrt_group_cont(db, h, id, &start, &t); break;
    }
    if (ok == 1) {
      draw_feedback(c->dsp_id, k);
      wed_d_wgt_updt_sel_boxes(window, 0);
    }
  }
  // Runs even when the time is unchanged, so scrolling still learns of every move that gets this
  // far.
  wed_d_scrl_mouse_move(c->dsp_id, x, y);
}

// After a successful end: the tool stays, the written stretch repaints.
void after_edit(HWND window, wed_ctrl_inst* c, kind k, std::uint16_t id, sca_time start, sca_time end) {
  sca_time cursor = 0;
  wed_b_inst_get_ref_cursor(c->db_id, &cursor);
  // Both edges count as inside, so a reference cursor exactly on the start or end of the written
  // stretch is included in the repaint.
  const int cursor_inside = cursor >= start && cursor <= end ? 1 : 0;
  wed_c_inst_set_state(window, WED_WAVE_TOOL_STATE);
  // The repaint takes a read lock of its own and gives it back below. If the lock is refused, the
  // stretch is not invalidated, but the tool state has already been set.
  if (!wed_request_read_scf(c->db_id, c->scf_handle, 0)) return;
  if (k == kind::group)
    wed_d_rect_invalid_group(c->dsp_id, id, 0, 0, cursor_inside, 1, &start, &end);
  else
    wed_d_rect_invalid_scalar(c->dsp_id, id, k == kind::wave ? WED_NODE_ITEM : WED_MACHINE_ITEM, 0, 0, cursor_inside,
                              1, &start, &end, 1);
  wed_end_request_read_scf(c->db_id, c->scf_handle, 0);
}

// The area's start, end (ordered after the value is asked) and row id.
struct drag_area {
  sca_time start = 0;
  sca_time end = 0;
  int row = 0;
  std::uint16_t id = 0;
};
drag_area area_of(wed_db_id db) {
  drag_area a;
  wed_b_asel_get_start_time(db, &a.start);
  wed_b_asel_get_end_time(db, &a.end);
  a.row = wed_b_asel_get_start_row(db);
  a.id = wed_b_dsp_get_id(db, a.row);
  return a;
}

}  // namespace

// ---------------------------------------------------------------------------
// The shared group record
// ---------------------------------------------------------------------------

int wed_c_ovrt_alloc_group_info() {
  // Any block left from an earlier overwrite is released first, so repeated calls do not pile up
  // memory. The new block has room for the largest group; 0 is returned when the allocation fails.
  wed_c_ovrt_free_group_info();
  wed_ovrt_group_info.record.members =
      static_cast<std::uint16_t*>(wed_u_mem_alloc(sizeof(std::uint16_t) * WED_MAX_GROUP_MEMBERS));
  return wed_ovrt_group_info.record.members != nullptr ? 1 : 0;
}

void wed_c_ovrt_free_group_info() {
  if (wed_ovrt_group_info.record.members != nullptr) wed_u_mem_free(&wed_ovrt_group_info.record.members);
  // Clearing the count makes wed_c_ovrt_group_end treat the record as having nothing to write. The
  // guard above lets this be called when no block is held.
  wed_ovrt_group_info.record.member_count = 0;
}

// ---------------------------------------------------------------------------
// Steps
// ---------------------------------------------------------------------------

void wed_c_ovrt_wave_start(HWND window, int x, int y) { start_new(window, x, y, kind::wave); }
void wed_c_ovrt_mach_start(HWND window, int x, int y) { start_new(window, x, y, kind::mach); }
void wed_c_ovrt_group_start(HWND window, int x, int y) { start_new(window, x, y, kind::group); }
void wed_c_ovrt_wave_start_persist(HWND window, int x, int y) { start_persist(window, x, y, kind::wave); }
void wed_c_ovrt_mach_start_persist(HWND window, int x, int y) { start_persist(window, x, y, kind::mach); }
void wed_c_ovrt_group_start_persist(HWND window, int x, int y) { start_persist(window, x, y, kind::group); }
void wed_c_ovrt_wave_cont(HWND window, int x, int y) { cont(window, x, y, kind::wave); }
void wed_c_ovrt_mach_cont(HWND window, int x, int y) { cont(window, x, y, kind::mach); }
void wed_c_ovrt_group_cont(HWND window, int x, int y) { cont(window, x, y, kind::group); }

// Ends a node drag without a dialog: the preview is erased, the times are ordered and the
// operation writes them.
void wed_c_ovrt_wave_end(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_d_scrl_button1_up(c->dsp_id);
  draw_feedback(c->dsp_id, kind::wave);
  drag_area a = area_of(c->db_id);
  // A drag to the left has its end before its start; an area of 500 to 200 becomes 200 to 500
  // here, before it is written and repainted.
  wed_u_gen_sort_start_end_time(&a.start, &a.end);
  if (wed_o_cmd_ovrt_wave_end(c->db_id, c->scf_handle, &a.start, &a.end) != 1) {
    wed_c_ovrt_end_no_selection(window, 0);
    return;
  }
  after_edit(window, c, kind::wave, a.id, a.start, a.end);
}

void wed_c_ovrt_mach_end(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_d_scrl_button1_up(c->dsp_id);
  draw_feedback(c->dsp_id, kind::mach);
  drag_area a = area_of(c->db_id);
  wed_b_sel_set_objects(c->db_id, c->scf_handle);
  char text[WED_NAME_SIZE] = "";
  if (!wed_c_ovrt_mach_get_value_string(window, c->db_id, c->scf_handle, &a.start, &a.end, text)) {
    // On cancel the end operation is not called, so the read lock taken at the start must be given
    // back here. The tool then stays active, because stay is passed as 1.
    wed_end_request_read_scf(c->db_id, c->scf_handle, 0);
    wed_c_ovrt_end_no_selection(window, 1);
    return;
  }
  wed_u_gen_sort_start_end_time(&a.start, &a.end);
  if (wed_o_cmd_ovrt_mach_end(c->db_id, c->scf_handle, &a.start, &a.end, text) != 1) {
    wed_c_ovrt_end_no_selection(window, 0);
    return;
  }
  after_edit(window, c, kind::mach, a.id, a.start, a.end);
}

void wed_c_ovrt_group_end(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_d_scrl_button1_up(c->dsp_id);
  draw_feedback(c->dsp_id, kind::group);
  drag_area a = area_of(c->db_id);
  const int members = wed_ovrt_group_info.record.member_count;
  // Sized for the largest group and filled with X, so a member whose level is not set by the value
  // step is written as X rather than as a leftover number.
  std::vector<std::int16_t> levels(static_cast<std::size_t>(WED_MAX_GROUP_MEMBERS), WED_LEVEL_X);
  wed_b_sel_set_objects(c->db_id, c->scf_handle);
  // An empty member list skips the value step altogether and goes straight to the cancel path. The
  // times must still be unsorted here, because the value step reads the drag direction from them.
  if (members < 1 || !wed_c_ovrt_group_get_value(window, c->db_id, c->scf_handle, &a.start, &a.end, levels.data())) {
    // Cancelled (or nothing to write): the lock and the member block go.
    wed_end_request_read_scf(c->db_id, c->scf_handle, 0);
    wed_c_ovrt_free_group_info();
    wed_c_ovrt_end_no_selection(window, 1);
    return;
  }
  wed_u_gen_sort_start_end_time(&a.start, &a.end);
  const std::uint16_t id = wed_ovrt_group_info.id;
  if (wed_o_cmd_ovrt_group_end(c->db_id, c->scf_handle, id, &a.start, &a.end, levels.data()) != 1) {
    wed_c_ovrt_end_no_selection(window, 0);
    return;
  }
  after_edit(window, c, kind::group, id, a.start, a.end);
}

// ---------------------------------------------------------------------------
// Values and endings
// ---------------------------------------------------------------------------

int wed_c_ovrt_mach_get_value_string(HWND window, wed_db_id db_id, sca_handle scf_handle, const sca_time* start,
                                     const sca_time* end, char* text) {
  // Starts empty because an empty text means no value: name_of leaves it untouched for levels it
  // can't name, and the dialog result counts only with some text in it.
  text[0] = '\0';
  const std::int16_t left = wed_b_inst_get_ovrt_left_level(db_id);
  const std::int16_t right = wed_b_inst_get_ovrt_right_level(db_id);
  // Turns a level into text: a state value becomes its alias, with the hierarchy part removed when
  // strip is set, and WED_LEVEL_X becomes "X". The alias is stripped for the dialog but kept whole
  // when it is written without asking.
  auto name_of = [&](std::int16_t level, bool strip) {
    char alias[WED_NAME_SIZE] = "";
    if (level >= SCA_FIRST_STATE_VALUE && sca_alias_from_node_value(scf_handle, level, alias) == SCA_OK &&
        alias[0] != '\0') {
      if (strip)
        wed_u_gen_remove_hrw_from_alias(alias, text);
      else
        std::strcpy(text, alias);
    } else if (level == WED_LEVEL_X) {
      std::strcpy(text, "X");
    }
  };
  if (*end == *start) {
    // A click without a drag writes the state on its right without asking.
    name_of(right, false);
    return 1;
  }
  // The dialog is prefilled only when the state is the same on both sides of the start; on a
  // change neither side is preferred and the field opens empty.
  if (left == right) name_of(left, true);
  return wed_c_dlg_query_mach_value(window, text, 1) && text[0] != '\0' ? 1 : 0;
}

int wed_c_ovrt_group_get_value(HWND window, wed_db_id db_id, sca_handle scf_handle, const sca_time* start,
                               const sca_time* end, std::int16_t* levels) {
  // A click without a drag succeeds without touching the levels, so they keep what the caller put
  // there.
  if (*end == *start) return 1;
  const std::uint16_t id = wed_ovrt_group_info.id;
  const std::int16_t left = wed_b_inst_get_ovrt_left_level(db_id);
  const std::int16_t right = wed_b_inst_get_ovrt_right_level(db_id);
  if (left == right) {
    // Loads the group's present value so the dialog opens with it. The result is not checked, as
    // the dialog decides whether the step succeeds.
    wed_b_grp_get_value_at_time(db_id, scf_handle, id, 0, *start, levels);
    return wed_c_dlg_query_group_value(window, id, levels, 1);
  }
  // The drag began on a change: the value on the side it leaves from is
  // carried over the interval.
  const sca_time at = *end > *start ? (*start > 0 ? *start - 1 : 0) : *start + 1;
  return wed_b_grp_get_value_at_time(db_id, scf_handle, id, 0, at, levels) ? 1 : 0;
}

// Ends an overwrite that wrote nothing, either cancelled or failed. The tool stays active when
// stay is set or its button is sticky; otherwise both the palette and the window return to
// selecting. Locks and the group's member block are the caller's concern.
void wed_c_ovrt_end_no_selection(HWND window, int stay) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_d_wgt_updt_ref_cursor_box(window, 1);
  wed_d_wgt_updt_time_value_box(window, 1);
  wed_d_wgt_updt_int_box(window, 1);
  if (wed_c_btn_get_sticky_status(kWaveToolButton) || stay) {
    wed_c_inst_set_state(window, WED_WAVE_TOOL_STATE);
  } else {
    wed_c_btn_change_palette_state(window, WED_SELECT_STATE);
    wed_c_inst_set_state(window, WED_SELECT_STATE);
  }
  wed_d_draw_paint(c->dsp_id, WED_PAINT_VALUES);
  wed_d_mark_draw_ref_cursor(c->dsp_id);
}

void wed_c_ovrt_cancel(HWND window) {
  wed_ctrl_inst* c = wed_c_inst_get_ctrl_id(window);
  if (c == nullptr || c->scf_handle == WED_NULL_SCF) return;
  kind k = kind::wave;
  // The window's state tells which kind of drag is running. In any other state nothing is touched,
  // so a second cancel does not give the lock back twice: the first one has left the window in the
  // tool state.
  switch (c->state) {
    case WED_OVRT_NODE_STATE: k = kind::wave; break;
    case WED_OVRT_MACH_STATE: k = kind::mach; break;
    case WED_OVRT_GROUP_STATE: k = kind::group; break;
    default: return;
  }
  wed_d_scrl_button1_up(c->dsp_id);
  // The preview has to be erased before the area is cleared, because this call is given no times
  // of its own.
  draw_feedback(c->dsp_id, k);
  wed_b_asel_clear_area(c->db_id);
  // The read lock of the start, and the group's member block.
  wed_end_request_read_scf(c->db_id, c->scf_handle, 0);
  if (k == kind::group) wed_c_ovrt_free_group_info();
  wed_c_inst_set_state(window, WED_WAVE_TOOL_STATE);
}

void wed_c_ovrt_start_fail(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_b_asel_clear_area(c->db_id);
  // After a failed start the tool remains active only if its button is sticky; there is no stay
  // argument here as in wed_c_ovrt_end_no_selection.
  wed_c_inst_set_state(window, wed_c_btn_get_sticky_status(kWaveToolButton) ? WED_WAVE_TOOL_STATE : WED_SELECT_STATE);
}
