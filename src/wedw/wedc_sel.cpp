// The selecting gestures and keys of a waveform editor window: an area of
// rows by a time interval dragged over waveforms, whole waveforms picked in
// the value column, signal rows in the name and type columns, a text
// object, a marker toggled, Shift with an arrow key from the reference
// cursor to the next change, a typed time range, and a selection's start
// or end moved to the neighbouring transition.  During a drag the area
// selection grows; the end step makes it the document's selection.

#include <algorithm>

#include "wedw/wed_wave.h"
#include "wedw/wedc_internal.h"

int wed_mouse_move = 0;

namespace {

constexpr const char* kUnit = "wedcsel";

struct gesture {
  wed_db_id db = WED_NULL_INST;
  wed_dsp_inst* d = nullptr;
  sca_handle h = WED_NULL_SCF;
  bool ok = false;
};

gesture of(HWND window) {
  gesture g;
  g.db = wed_c_inst_get_db_id(window);
  g.d = wed_c_inst_get_dsp_id(window);
  g.h = wed_c_inst_get_scf_handle(window);
  g.ok = WED_MUST(g.db != WED_NULL_INST, kUnit) && WED_MUST(g.d != nullptr, kUnit) && g.h != WED_NULL_SCF;
  return g;
}

sca_time time_at(const gesture& g, int x, bool snap) {
  sca_time t = 0;
  wed_d_map_find_time_in_window(g.d, x, &t, snap ? 1 : 0);
  return t;
}

sca_time asel_start(const gesture& g) {
  sca_time t = 0;
  wed_b_asel_get_start_time(g.db, &t);
  return t;
}
sca_time asel_end(const gesture& g) {
  sca_time t = 0;
  wed_b_asel_get_end_time(g.db, &t);
  return t;
}

sca_time doc_start(const gesture& g) {
  sca_time t = 0;
  wed_b_inst_get_start_time(g.db, &t);
  return t;
}
sca_time doc_end(const gesture& g) {
  sca_time t = 0;
  wed_b_inst_get_end_time(g.db, &t);
  return t;
}

void cursor_off(const gesture& g, bool only_when_visible) {
  if (!only_when_visible || wed_d_mark_is_cursor_visible(g.d)) wed_d_mark_delete_ref_cursor(g.d);
}

void clear_all(const gesture& g) {
  wed_d_sel_clear_selection(g.d, 1);
  wed_b_asel_clear_area(g.db);
  wed_b_sel_clear_selection(g.db);
}

int hit_type(const gesture& g, int x, int y) {
  int selected = 0;
  return wed_d_map_winxy_to_object(g.d, x, y, &selected);
}

// A time under the pointer while an area is dragged: on the grid when
// snapping is on, then pulled onto a transition close by.
sca_time snapped_time(const gesture& g, int x) {
  sca_time t = time_at(g, x, wed_b_env_get_snap_grid(g.db) != 0);
  wed_d_sel_snap_to_next_trans(g.d, &t);
  return t;
}

void refresh_boxes_after(HWND window, const gesture& g, int flag) {
  if (wed_b_sel_is_wave(g.db, g.h)) {
    wed_d_wgt_updt_sel_start_box(window, flag);
    wed_d_wgt_updt_sel_end_box(window, flag);
    wed_d_wgt_updt_sel_int_box(window);
  } else {
    wed_d_wgt_updt_ref_cursor_box(window, 1);
    wed_d_wgt_updt_time_value_box(window, 1);
    wed_d_wgt_updt_int_box(window, 1);
  }
}

// Moves the end row of a row gesture and redraws the difference.
void rows_cont(HWND window, int x, int y) {
  const gesture g = of(window);
  if (!g.ok) return;
  const int row = wed_d_map_find_row_in_window(g.d, y);
  if (row != wed_b_asel_get_end_row(g.db)) {
    RECT old_rect{}, new_rect{};
    wed_d_sel_get_area_rect(g.d, &old_rect);
    wed_b_asel_set_end_row(g.db, row);
    wed_d_sel_get_area_rect(g.d, &new_rect);
    wed_d_sel_updt_rect(g.d, &old_rect, &new_rect);
  }
  wed_d_scrl_mouse_move(g.d, x, y);
}

void rows_start(HWND window, int x, int y, int obj_type, int state, bool persist, bool whole_waves) {
  const gesture g = of(window);
  if (!g.ok) return;
  cursor_off(g, !whole_waves);
  clear_all(g);
  const int row = wed_d_map_find_row_in_window(g.d, y);
  wed_b_asel_set_obj_type(g.db, obj_type);
  if (persist) {
    wed_b_asel_set_start_row(g.db, wed_b_inst_get_anchor_row(g.db));
    wed_b_asel_set_end_row(g.db, row);
  } else {
    wed_b_asel_set_start_row(g.db, row);
    wed_b_asel_set_end_row(g.db, row);
    wed_b_inst_set_anchor_row(g.db, row);
    wed_b_inst_set_anchor_obj_type(g.db, hit_type(g, x, y));
    if (whole_waves) wed_b_inst_set_anchor_time(g.db, doc_start(g));
  }
  wed_b_asel_set_start_time(g.db, doc_start(g));
  wed_b_asel_set_end_time(g.db, doc_end(g));
  wed_c_inst_set_state(window, state);
  wed_d_sel_draw_area(g.d);
  if (!whole_waves) {
    wed_d_wgt_updt_sel_start_box(window, 1);
    wed_d_wgt_updt_sel_end_box(window, 1);
    wed_d_wgt_updt_sel_int_box(window);
  }
  wed_d_scrl_button1_down(g.d, x, y, 0);
}

}  // namespace

// --- Waveform areas -----------------------------------------------------------------------------------

void wed_c_sel_wavearea_start_new(HWND window, int x, int y, int by_section) {
  const gesture g = of(window);
  if (!g.ok) return;
  const bool was_wave = wed_b_sel_is_wave(g.db, g.h) != 0;
  cursor_off(g, false);
  if (was_wave && !by_section) {
    wed_d_wgt_updt_ref_cursor_box(window, 1);
    wed_d_wgt_updt_time_value_box(window, 1);
    wed_d_wgt_updt_int_box(window, 1);
  }
  clear_all(g);
  const int row = wed_d_map_find_row_in_window(g.d, y);
  wed_b_asel_set_obj_type(g.db, WED_OBJ_NODE_WAVE);
  wed_b_asel_set_start_row(g.db, row);
  wed_b_asel_set_end_row(g.db, row);
  wed_b_inst_set_anchor_row(g.db, row);
  wed_b_inst_set_insert_row(g.db, row);
  wed_b_asel_set_by_section_flag(g.db, by_section);
  if (by_section) {
    const sca_time t = time_at(g, x, false);
    sca_time start = t, end = t;
    wed_b_asel_snap_to_prev_trans(g.db, g.h, &start);
    wed_b_asel_snap_to_next_trans(g.db, g.h, &end);
    wed_b_asel_set_start_time(g.db, start);
    wed_b_asel_set_end_time(g.db, end);
    wed_b_asel_set_sec_start_time(g.db, end);
    wed_mouse_move = 1;
  } else {
    const sca_time t = snapped_time(g, x);
    wed_b_asel_set_start_time(g.db, t);
    wed_b_asel_set_end_time(g.db, t);
    wed_b_inst_set_ref_cursor(g.db, t);
    wed_b_inst_set_anchor_time(g.db, t);
    wed_b_inst_set_anchor_obj_type(g.db, hit_type(g, x, y));
    wed_mouse_move = 0;
  }
  wed_c_inst_set_state(window, WED_SEL_AREA_STATE);
  if (by_section) wed_d_sel_draw_area(g.d);
  wed_d_scrl_button1_down(g.d, x, y, 0);
}

void wed_c_sel_wavearea_start_persist(HWND window, int x, int y) {
  const gesture g = of(window);
  if (!g.ok) return;
  cursor_off(g, false);
  clear_all(g);
  wed_b_asel_set_obj_type(g.db, WED_OBJ_NODE_WAVE);
  wed_b_asel_set_start_row(g.db, wed_b_inst_get_anchor_row(g.db));
  sca_time anchor = 0;
  wed_b_inst_get_anchor_time(g.db, &anchor);
  wed_b_asel_set_start_time(g.db, anchor);
  const int row = wed_d_map_find_row_in_window(g.d, y);
  wed_b_asel_set_end_row(g.db, row);
  wed_b_inst_set_insert_row(g.db, row);
  // The first end is on the grid whatever the snap flag says; moves follow the flag.
  wed_b_asel_set_end_time(g.db, time_at(g, x, true));
  wed_c_inst_set_state(window, WED_SEL_AREA_STATE);
  wed_mouse_move = 1;
  wed_d_sel_draw_area(g.d);
  wed_d_scrl_button1_down(g.d, x, y, 0);
}

void wed_c_sel_wavearea_cont(HWND window, int x, int y) {
  const gesture g = of(window);
  if (!g.ok) return;
  const int row = wed_d_map_find_row_in_window(g.d, y);
  const sca_time start = asel_start(g);
  const bool by_section = wed_b_asel_get_by_section_flag(g.db) != 0;
  sca_time t = 0;
  if (by_section) {
    t = time_at(g, x, false);
    if (t < start)
      wed_b_asel_snap_to_prev_trans(g.db, g.h, &t);
    else
      wed_b_asel_snap_to_next_trans(g.db, g.h, &t);
  } else {
    t = snapped_time(g, x);
  }
  if (t != asel_end(g) || row != wed_b_asel_get_end_row(g.db)) {
    RECT old_rect{}, new_rect{};
    wed_d_sel_get_area_rect(g.d, &old_rect);
    wed_b_asel_set_end_row(g.db, row);
    wed_b_asel_set_end_time(g.db, t);
    wed_b_inst_set_ref_cursor(g.db, t);
    int swapped = 0;
    if (by_section) {
      sca_time section = 0;
      wed_b_asel_get_sec_start_time(g.db, &section);
      if ((t < start && section > start) || (t > start && section < start)) {
        // The anchor moves to the far edge of the first section, which stays wholly selected.
        wed_b_asel_set_start_time(g.db, section);
        wed_b_asel_set_sec_start_time(g.db, start);
        swapped = 1;
      }
    }
    wed_d_sel_get_area_rect(g.d, &new_rect);
    wed_d_sel_updt_rect(g.d, &old_rect, &new_rect);
    wed_d_wgt_updt_sel_boxes(window, swapped);
  }
  wed_d_scrl_mouse_move(g.d, x, y);
}

void wed_c_sel_wavearea_end(HWND window) {
  const gesture g = of(window);
  if (!g.ok) return;
  RECT area{};
  wed_d_sel_get_area_rect(g.d, &area);
  sca_time start = asel_start(g), end = asel_end(g);
  if (start > end) {
    std::swap(start, end);
    wed_b_asel_set_start_time(g.db, start);
    wed_b_asel_set_end_time(g.db, end);
  }
  if (end != start) {
    wed_b_inst_set_insert_row(g.db, wed_b_asel_get_end_row(g.db));
    wed_b_inst_set_ref_cursor(g.db, end);
    wed_b_sel_set_objects(g.db, g.h);
  } else {
    // A click without a move selects nothing and only places the cursor.
    wed_b_inst_set_insert_row(g.db, wed_b_asel_get_start_row(g.db));
    wed_b_inst_set_ref_cursor(g.db, start);
    wed_b_asel_clear_area(g.db);
  }
  const int by_section = wed_b_asel_get_by_section_flag(g.db);
  wed_d_draw_paint(g.d, WED_PAINT_VALUES);
  wed_d_sel_draw_wave_left_of_area(g.d, &area);
  wed_d_scrl_button1_up(g.d);
  wed_c_inst_set_state(window, WED_SELECT_STATE);
  wed_d_mark_draw_ref_cursor(g.d);
  refresh_boxes_after(window, g, wed_b_sel_is_wave(g.db, g.h) ? by_section : 1);
}

// --- Whole waveforms and signal rows ----------------------------------------------------------------

void wed_c_sel_wholewave_start_new(HWND window, int x, int y) {
  rows_start(window, x, y, WED_OBJ_VALUE, WED_SEL_WHOLE_WAVE_STATE, false, true);
}
void wed_c_sel_wholewave_start_persist(HWND window, int x, int y) {
  rows_start(window, x, y, WED_OBJ_VALUE, WED_SEL_WHOLE_WAVE_STATE, true, true);
}
void wed_c_sel_wholewave_cont(HWND window, int x, int y) { rows_cont(window, x, y); }

void wed_c_sel_wholewave_end(HWND window) {
  const gesture g = of(window);
  if (!g.ok) return;
  wed_b_inst_set_insert_row(g.db, wed_b_asel_get_start_row(g.db));
  wed_b_inst_set_ref_cursor(g.db, asel_start(g));
  wed_b_sel_set_objects(g.db, g.h);
  // The value column shows the values at the selection's start (or at the
  // reference time, now that start): painted anew, as after an area.
  wed_d_draw_paint(g.d, WED_PAINT_VALUES);
  wed_d_scrl_button1_up(g.d);
  wed_c_inst_set_state(window, wed_c_btn_map_toggled_btn_to_state());
  wed_d_mark_draw_ref_cursor(g.d);
  refresh_boxes_after(window, g, 1);
}

void wed_c_sel_signal_start_new(HWND window, int x, int y) {
  rows_start(window, x, y, WED_OBJ_NAME, WED_SEL_SIGNAL_STATE, false, false);
}
void wed_c_sel_signal_start_persist(HWND window, int x, int y) {
  rows_start(window, x, y, WED_OBJ_NAME, WED_SEL_SIGNAL_STATE, true, false);
}
void wed_c_sel_signal_cont(HWND window, int x, int y) { rows_cont(window, x, y); }

void wed_c_sel_signal_end(HWND window) {
  const gesture g = of(window);
  if (!g.ok) return;
  wed_b_sel_set_objects(g.db, g.h);
  // The rows' selection took the place of any waveform selection, whose
  // start the value column showed the values at: they are those at the
  // reference time again, painted anew.
  wed_d_draw_paint(g.d, WED_PAINT_VALUES);
  wed_d_scrl_button1_up(g.d);
  wed_c_inst_set_state(window, wed_c_btn_map_toggled_btn_to_state());
}

// --- Text objects and markers ------------------------------------------------------------------------

void wed_c_sel_text_obj_start_new(HWND window, int x, int y) {
  const gesture g = of(window);
  if (!g.ok) return;
  cursor_off(g, true);
  clear_all(g);
  wed_d_wgt_updt_ref_cursor_box(window, 1);
  wed_d_wgt_updt_time_value_box(window, 1);
  const int row = wed_d_map_find_row_in_window(g.d, y);
  wed_b_inst_set_anchor_row(g.db, row);
  wed_b_inst_set_insert_row(g.db, row);
  sca_time t = time_at(g, x, false);
  wed_b_inst_set_anchor_time(g.db, t);
  wed_b_inst_set_ref_cursor(g.db, t);
  if (wed_d_text_warea_calc_begin_time(g.d, row, wed_b_dsp_get_id(g.db, row), &t)) {
    wed_b_asel_set_obj_type(g.db, WED_OBJ_TEXT_WAVE);
    wed_b_asel_set_start_row(g.db, row);
    wed_b_asel_set_end_row(g.db, row);
    wed_b_asel_set_start_time(g.db, t);
    wed_c_inst_set_state(window, WED_SEL_TEXT_OBJ_STATE);
    wed_d_sel_draw_area(g.d);
    wed_d_scrl_button1_down(g.d, x, y, 0);
    return;
  }
  // Beside any text the click starts an ordinary area at the same point.
  wed_c_inst_set_state(window, WED_SELECT_STATE);
  wed_d_mark_draw_ref_cursor(g.d);
  wed_c_sel_wavearea_start_new(window, x, y, 0);
}

void wed_c_sel_text_obj_cont(HWND window, int x, int y) {
  if (wed_dsp_inst* d = wed_c_inst_get_dsp_id(window)) wed_d_scrl_mouse_move(d, x, y);
}

void wed_c_sel_text_obj_end(HWND window) {
  const gesture g = of(window);
  if (!g.ok) return;
  wed_b_sel_set_objects(g.db, g.h);
  wed_d_scrl_button1_up(g.d);
  wed_c_inst_set_state(window, WED_SELECT_STATE);
}

void wed_c_sel_select_marker(HWND window, int x, int y, int on_selection, int clear) {
  const gesture g = of(window);
  if (!g.ok) return;
  const bool had_marker = wed_b_sel_is_marker(g.db, g.h) != 0;
  if (wed_d_mark_is_cursor_visible(g.d)) wed_d_rect_invalid_ref_cursor(g.d);
  wed_b_asel_clear_area(g.db);
  if (clear || had_marker) {
    wed_d_sel_clear_selection(g.d, 1);
    wed_b_sel_clear_selection(g.db);
  }
  POINT p{x, y};
  sca_time t = 0, extra = 0;
  int kind = 3;
  if (!wed_d_map_is_marker_at_ptr(g.d, p, 3, &t, &extra)) {
    kind = 2;
    if (!wed_d_map_is_marker_at_ptr(g.d, p, 2, &t, &extra)) return;
  }
  if (wed_b_sel_set_markers(g.db, g.h, t, extra, kind)) {
    wed_d_mark_draw_rect(g.d, &t, kind, on_selection);
    wed_d_mark_draw_rect(g.d, &t, kind, on_selection ? 0 : 1);
  }
}

// --- Keys and typed ranges ----------------------------------------------------------------------------

void wed_c_sel_start_wave_by_key(HWND window, int direction) {
  const gesture g = of(window);
  if (!g.ok) return;
  wed_b_asel_clear_area(g.db);
  wed_d_sel_clear_selection(g.d, 1);
  wed_b_sel_clear_selection(g.db);
  sca_time limit = direction == 1 ? doc_start(g) : doc_end(g);
  if (wed_c_inst_get_state(window) != WED_SELECT_STATE) return;
  sca_time ref = 0;
  wed_b_inst_get_ref_cursor(g.db, &ref);
  if (direction == 1 ? ref <= doc_start(g) : ref >= doc_end(g)) return;
  // A file without rows has no waveform to select.
  if (wed_b_env_get_dsp_rows(g.db) < WED_FIRST_ROW) return;
  wed_d_mark_delete_ref_cursor(g.d);
  if (wed_request_read_scf(g.db, g.h, 0) != 1) return;
  int row = 0;
  wed_b_inst_get_insert_row(g.db, &row);
  const int type = row >= 1 && row <= 4095 ? wed_b_dsp_get_dsp_type(g.db, row) : 0;
  if (type == 1 || type == 2 || type == 3) {
    if (type == 3)
      wed_b_grp_get_change(g.db, g.h, wed_b_dsp_get_id(g.db, row), direction, ref, &limit);
    else
      wed_b_node_get_change(g.db, g.h, wed_b_dsp_get_id(g.db, row), direction, ref, &limit);
    wed_b_asel_set_start_row(g.db, row);
    wed_b_asel_set_end_row(g.db, row);
  } else {
    wed_c_view_find_next_trans(window, direction, &ref, &limit);
    wed_b_asel_set_start_row(g.db, 1);
    wed_b_asel_set_end_row(g.db, wed_b_env_get_dsp_rows(g.db));
  }
  wed_b_asel_set_obj_type(g.db, WED_OBJ_NODE_WAVE);
  wed_b_asel_set_start_time(g.db, ref);
  wed_b_asel_set_end_time(g.db, limit);
  const bool shown = (ref >= g.d->start_time && ref < g.d->end_time) || (ref <= g.d->start_time && limit > g.d->start_time);
  if (shown) {
    wed_c_inst_set_state(window, WED_SEL_AREA_STATE);
    wed_d_sel_draw_area(g.d);
    wed_b_sel_set_objects(g.db, g.h);
    wed_d_wgt_updt_sel_start_box(window, 1);
    wed_d_wgt_updt_sel_end_box(window, 1);
    wed_c_inst_set_state(window, WED_SELECT_STATE);
  } else {
    wed_b_sel_set_objects(g.db, g.h);
    const sca_time lo = std::min(ref, limit), hi = std::max(ref, limit);
    wed_d_map_set_dsp_at_interval(g.d, &lo, &hi);
    wed_d_map_set_hscroll_bar(g.d);
    wed_d_draw_paint(g.d, WED_PAINT_WAVES);
  }
  wed_end_request_read_scf(g.db, g.h, 0);
}

void wed_c_sel_edit_time_range(HWND window) {
  const gesture g = of(window);
  if (!g.ok) return;
  sca_time start = doc_start(g), end = doc_end(g);
  const bool waves = wed_b_sel_is_wave(g.db, g.h) != 0;
  if (waves) {
    wed_b_sel_get_wave_start(g.db, g.h, &start);
    wed_b_sel_get_wave_end(g.db, g.h, &end);
  }
  if (!wed_c_dlg_select_range(window, &start, &end)) return;
  wed_d_sel_clear_selection(g.d, 1);
  if (wed_b_sel_is_signal(g.db, g.h)) {
    wed_b_sel_change_signal_to_wave(g.db, g.h, start, end);
  } else if (waves) {
    wed_b_sel_change_wave_time(g.db, g.h, start, end);
  } else if (wed_b_env_get_dsp_rows(g.db) < WED_FIRST_ROW) {
    // A file without rows: nothing to select, the view still goes to the range.
    wed_b_sel_clear_selection(g.db);
    wed_b_asel_clear_area(g.db);
  } else {
    wed_b_sel_clear_selection(g.db);
    wed_b_asel_clear_area(g.db);
    wed_b_asel_set_obj_type(g.db, WED_OBJ_NODE_WAVE);
    wed_b_asel_set_start_row(g.db, 1);
    wed_b_asel_set_end_row(g.db, wed_b_env_get_dsp_rows(g.db));
    wed_b_asel_set_start_time(g.db, start);
    wed_b_asel_set_end_time(g.db, end);
    wed_b_sel_set_objects(g.db, g.h);
  }
  const bool shown =
      (start > g.d->start_time && start < g.d->end_time) || (start <= g.d->start_time && end > g.d->start_time);
  if (shown) {
    wed_d_sel_draw_sel(g.d);
  } else {
    wed_d_map_set_dsp_at_interval(g.d, &start, &end);
    wed_d_map_set_hscroll_bar(g.d);
    wed_d_draw_paint(g.d, WED_PAINT_ALL);
  }
}

// --- Moving a selection's edge to a transition ---------------------------------------------------------

void wed_c_sel_updt_new_sel_time(HWND window, int is_start, const sca_time* t, const RECT* previous) {
  const gesture g = of(window);
  if (!g.ok) return;
  bool scrolled = false;
  if (*t < g.d->start_time || *t > g.d->end_time) {
    wed_d_map_set_dsp_at_time(g.d, t);
    wed_d_map_set_hscroll_bar(g.d);
    wed_d_draw_paint(g.d, WED_PAINT_WAVES);
    scrolled = true;
  }
  if (is_start)
    wed_d_wgt_updt_sel_start_box(window, 0);
  else
    wed_d_wgt_updt_sel_end_box(window, 0);
  // The interval changed with its edge.
  wed_d_wgt_updt_sel_int_box(window);
  if (!scrolled) {
    RECT now{};
    wed_d_sel_get_wave_rect(g.d, &now);
    wed_d_sel_updt_rect(g.d, previous, &now);
  }
}

namespace {

void move_edge(HWND window, int direction, bool start_edge) {
  const gesture g = of(window);
  if (!g.ok) return;
  if (!WED_MUST(wed_b_sel_is_wave(g.db, g.h) == 1, kUnit)) return;
  sca_time s = 0, e = 0;
  wed_b_sel_get_wave_start(g.db, g.h, &s);
  wed_b_sel_get_wave_end(g.db, g.h, &e);
  const sca_time edge = start_edge ? s : e;
  if (direction == 1 ? edge <= doc_start(g) : edge >= doc_end(g)) return;
  if (wed_request_read_scf(g.db, g.h, 0) != 1) return;
  RECT previous{};
  wed_d_sel_get_wave_rect(g.d, &previous);
  sca_time found = edge;
  wed_b_sel_find_next_wave_trans(g.db, g.h, direction, edge, &found);
  const sca_time other = start_edge ? e : s;
  if (found == other) {
    // The selection would be empty: it goes instead.
    wed_b_asel_clear_area(g.db);
    wed_d_sel_clear_selection(g.d, 1);
    wed_b_sel_clear_selection(g.db);
    // The value column showed the values at the selection's start: those at
    // the reference time again (painted before the cursor is drawn, which
    // that paint would take away).
    wed_d_draw_paint(g.d, WED_PAINT_VALUES);
    wed_d_mark_draw_ref_cursor(g.d);
    // The band back to the cursor's boxes: the interval too, which showed
    // the selection's length; the whole band is painted again for the
    // change of mode, whose labels are of other widths.
    wed_d_wgt_paint_controls(window);
  } else {
    const sca_time lo = start_edge ? found : s, hi = start_edge ? e : found;
    wed_b_sel_change_wave_time(g.db, g.h, std::min(lo, hi), std::max(lo, hi));
    wed_c_sel_updt_new_sel_time(window, start_edge ? 1 : 0, &found, &previous);
    if (start_edge) wed_d_draw_paint(g.d, WED_PAINT_VALUES);
  }
  wed_end_request_read_scf(g.db, g.h, 0);
  // The selection is the document's: the other windows on it show it as
  // it is now (an arrow button's press does not pass the editor's own
  // press handling, which tells them).
  wed_c_view_show_elsewhere(window, true);
}

}  // namespace

void wed_c_sel_chg_start_to_trans(HWND window, int direction) { move_edge(window, direction, true); }
void wed_c_sel_chg_end_to_trans(HWND window, int direction) { move_edge(window, direction, false); }
