// The waveform editor's view commands: fitting a time range or the whole
// file, zooming, the normal and the maximum magnification, scrolling, the
// reference cursor moved to a transition or a typed time, and the start,
// end and corners of the document.  The display does the arithmetic; these
// decide the range or time wanted and the repaints.

#include <algorithm>

#include "wedw/wedc_internal.h"

namespace {

// Nearly every command looks up the document, display and file behind its window once, in view_of,
// and returns without effect when one is missing. State is changed first and painted after, since
// painting works from the scale, start time and cursor then stored. Times are passed by pointer,
// and the dialogs may change them in place. Stepping the cursor goes from wed_c_view_move_cursor
// through wed_c_view_get_cursor_pos to the search over the rows, while a typed time goes through
// wed_c_view_move_cursor_to_time.
constexpr const char* kUnit = "wedcview";

// Borrowed handles, looked up again by each command and never freed here. The other members may be
// used only when ok is true.
struct view {
  wed_db_id db_id = WED_NULL_INST;
  wed_dsp_inst* d = nullptr;
  sca_handle h = WED_NULL_SCF;
  bool ok = false;
};

view view_of(HWND window) {
  view v;
  v.db_id = wed_c_inst_get_db_id(window);
  v.d = wed_c_inst_get_dsp_id(window);
  v.h = wed_c_inst_get_scf_handle(window);
  // The order matters: a missing document or display goes through WED_MUST, while a window without
  // a file is merely turned down.
  v.ok = WED_MUST(v.db_id != WED_NULL_INST, kUnit) && WED_MUST(v.d != nullptr, kUnit) && v.h != WED_NULL_SCF;
  return v;
}

sca_time doc_start(wed_db_id db_id) {
  sca_time t = 0;
  wed_b_inst_get_start_time(db_id, &t);
  return t;
}
sca_time doc_end(wed_db_id db_id) {
  sca_time t = 0;
  wed_b_inst_get_end_time(db_id, &t);
  return t;
}

bool visible(const view& v, sca_time t) {
  sca_time left = 0, right = 0;
  wed_d_map_get_dsp_start_time(v.d, &left);
  wed_d_map_get_dsp_end_time(v.d, &right);
  // Both ends count as visible: with a view of 100 to 200, time 200 is inside and 201 is not.
  return t >= left && t <= right;
}

}  // namespace

void wed_c_view_fit_time_range(HWND window, int ask) {
  const view v = view_of(window);
  if (!v.ok) return;
  sca_time a = 0, b = 0;
  if (wed_b_sel_is_wave(v.db_id, v.h)) {
    wed_b_sel_get_wave_start(v.db_id, v.h, &a);
    wed_b_sel_get_wave_end(v.db_id, v.h, &b);
  } else {
    wed_d_map_get_dsp_start_time(v.d, &a);
    wed_d_map_get_dsp_end_time(v.d, &b);
    // The view can reach past the document's last time, so the proposed end is cut back to it.
    b = std::min(b, doc_end(v.db_id));
  }
  // A refused dialog leaves scale, view and cursor as they were.
  if (ask && !wed_c_dlg_time_range(window, &a, &b)) return;
  wed_c_view_process_time_range(window, &a, &b);
}

void wed_c_view_process_time_range(HWND window, const sca_time* a, const sca_time* b) {
  const view v = view_of(window);
  if (!v.ok) return;
  // The two times may come in either order: 500 and 200 give lo 200 and hi 500.
  sca_time lo = std::min(*a, *b), hi = std::max(*a, *b);
  // Scale and start time are set before the end time, whose call is given no time and has to work
  // from what the display holds. The scale is a ratio: 50 pixels per 100 time units puts 300 units
  // on 150 pixels.
  wed_d_map_set_display_scale(v.d, &lo, &hi, &v.d->scale_time, &v.d->scale_pixel);
  wed_d_map_set_dsp_start_time(v.d, &lo);
  wed_d_map_set_display_end_time(v.d);
  wed_d_map_set_hscroll_bar(v.d);
  wed_b_inst_set_ref_cursor(v.db_id, lo);
  wed_d_draw_paint(v.d, WED_PAINT_WAVES);
}

void wed_c_view_vzoom_in(HWND window, int flag) {
  const view v = view_of(window);
  if (!v.ok) return;
  wed_d_map_vzoom_in(v.d, wed_c_inst_get_state(window), flag);
  wed_c_btn_set_zoom_state(window);
}

void wed_c_view_vzoom_out(HWND window, int flag) {
  const view v = view_of(window);
  if (!v.ok) return;
  wed_d_map_vzoom_out(v.d, wed_c_inst_get_state(window), flag);
  wed_c_btn_set_zoom_state(window);
}

void wed_c_view_normal_size(HWND window) {
  const view v = view_of(window);
  if (!v.ok) return;
  wed_d_map_zoom_normal_size(v.d);
  wed_c_btn_set_zoom_state(window);
}

void wed_c_view_max_size(HWND window) {
  const view v = view_of(window);
  if (!v.ok) return;
  wed_d_map_zoom_max_size(v.d);
  wed_c_btn_set_zoom_state(window);
}

void wed_c_view_whole_scf(HWND window, int flag) {
  const view v = view_of(window);
  if (!v.ok) return;
  const sca_time t0 = doc_start(v.db_id), t1 = doc_end(v.db_id);
  wed_d_map_set_dsp_at_interval(v.d, &t0, &t1);
  wed_d_map_set_hscroll_bar(v.d);
  wed_d_map_set_vscroll_bar(v.d);
  // The bare kind paints everything but leaves out the reference cursor and the selection's marks.
  wed_d_draw_paint(v.d, flag ? WED_PAINT_ALL : WED_PAINT_ALL_BARE);
  wed_c_btn_set_zoom_state(window);
}

void wed_c_view_hscroll(HWND window, WPARAM wparam, LPARAM lparam) {
  // Scrolling needs only the display, so it skips view_of and also works when no file is bound.
  if (wed_dsp_inst* d = wed_c_inst_get_dsp_id(window)) wed_d_scrl_hscroll(d, wparam, lparam);
}

void wed_c_view_vscroll(HWND window, WPARAM wparam, LPARAM lparam) {
  if (wed_dsp_inst* d = wed_c_inst_get_dsp_id(window)) wed_d_scrl_vscroll(d, wparam, lparam);
}

// Direction 1 searches backward, any other value forward. The result starts at the document's
// edge, which therefore stands when no row has a transition on that side. Going forward from 500
// in a document ending at 1000, rows answering 620 and 700 give 620. The caller holds the file's
// read request around this search.
void wed_c_view_find_next_trans(HWND window, int direction, const sca_time* cur, sca_time* best) {
  const view v = view_of(window);
  if (!v.ok) return;
  *best = direction == 1 ? doc_start(v.db_id) : doc_end(v.db_id);
  const int rows = wed_b_env_get_dsp_rows(v.db_id);
  for (int row = 1; row <= rows; ++row) {
    const int type = wed_b_dsp_get_dsp_type(v.db_id, row);
    // Starting from the current time means that a lookup leaving t alone fails the strict
    // comparisons below and cannot win.
    sca_time t = *cur;
    if (type == 1 || type == 2)
      wed_b_node_get_change(v.db_id, v.h, wed_b_dsp_get_id(v.db_id, row), direction, *cur, &t);
    else if (type == 3)
      wed_b_grp_get_change(v.db_id, v.h, wed_b_dsp_get_id(v.db_id, row), direction, *cur, &t);
    else
      continue;
    if (direction == 1 ? (t > *best && t < *cur) : (t < *best && t > *cur)) *best = t;
  }
}

int wed_c_view_get_cursor_pos(HWND window, int direction, const sca_time* cur, sca_time* result) {
  const view v = view_of(window);
  if (!v.ok) return 0;
  // At the edge there is nothing to search, so the step succeeds in place without asking to read
  // the file.
  if (direction == 1 && *cur == doc_start(v.db_id)) {
    *result = *cur;
    return 1;
  }
  if (direction == 2 && *cur == doc_end(v.db_id)) {
    *result = *cur;
    return 1;
  }
  // Returning 0 here tells the caller to leave the cursor alone. Once granted, the request must be
  // ended on the way out.
  if (wed_request_read_scf(v.db_id, v.h, 0) != 1) return 0;
  if (wed_b_sel_is_signal(v.db_id, v.h))
    wed_b_sel_find_next_sig_trans(v.db_id, v.h, direction, *cur, result);
  else
    wed_c_view_find_next_trans(window, direction, cur, result);
  wed_end_request_read_scf(v.db_id, v.h, 0);
  return 1;
}

void wed_c_view_move_cursor(HWND window, int direction) {
  const view v = view_of(window);
  if (!v.ok) return;
  if (wed_b_sel_is_wave(v.db_id, v.h)) {
    wed_d_sel_clear_selection(v.d, 0);
    wed_b_asel_clear_area(v.db_id);
  }
  sca_time cur = 0, t = 0;
  wed_b_inst_get_ref_cursor(v.db_id, &cur);
  if (!wed_c_view_get_cursor_pos(window, direction, &cur, &t)) return;
  // The cursor is taken off and drawn again in XOR, which needs the window
  // to show what its state says: a part still waiting to be painted (the
  // place of a text entry just closed, where the cursor was left out) is
  // painted first.  Else the value column's paint below, which leaves the
  // cursor to the XOR, takes that waiting part with it and erases the
  // cursor there for good.
  UpdateWindow(window);
  if (visible(v, t)) {
    // The old cursor must come off before the new time is stored, because the erasing call is
    // given no time of its own.
    wed_d_mark_delete_ref_cursor(v.d);
    wed_b_inst_set_ref_cursor(v.db_id, t);
    wed_d_mark_draw_ref_cursor(v.d);
  } else {
    wed_d_mark_delete_ref_cursor(v.d);
    wed_b_inst_set_ref_cursor(v.db_id, t);
    wed_d_map_set_dsp_at_time(v.d, &t);
    wed_d_draw_paint(v.d, WED_PAINT_WAVES);
    wed_d_map_set_hscroll_bar(v.d);
  }
  // The band's boxes in the mode it shows: the interval runs from the
  // cursor, so its box changes with the cursor's.
  wed_d_wgt_paint_controls(window);
  wed_c_view_show_elsewhere(window, true);
  // The values are those at the reference cursor, so they are painted after it has moved.
  wed_d_draw_paint(v.d, WED_PAINT_VALUES);
}

void wed_c_view_show_elsewhere(HWND window, bool whole) {
  // (A command may have closed the window.)
  const wed_ctrl_inst* c = wed_c_inst_get_ctrl_id(window);
  if (c == nullptr || c->db_id == WED_NULL_INST) return;
  const wed_db_id db = c->db_id;
  for (wed_dsp_inst* d = dsp_inst_head; d != nullptr; d = d->next) {
    // Only real windows on the same document qualify. The calling window is passed over, as its
    // command does its own painting.
    if (d->kind != WED_DSP_WINDOW || d->window == nullptr || d->window == window || d->db_id != db) continue;
    // A whole repaint is only queued for the message loop, whereas the control boxes are painted
    // directly.
    if (whole)
      InvalidateRect(d->window, nullptr, TRUE);
    else
      wed_d_wgt_paint_controls(d->window);
  }
}

void wed_c_view_goto_time(HWND window, int from) {
  const view v = view_of(window);
  if (!v.ok) return;
  sca_time t = 0;
  if (from)
    wed_b_inst_get_ref_cursor(v.db_id, &t);
  else
    wed_b_inst_get_time_value(v.db_id, &t);
  if (!wed_c_dlg_goto_time(window, &t)) return;
  wed_c_view_move_cursor_to_time(window, &t);
  wed_d_wgt_updt_ref_cursor_box(window, 0);
  wed_d_map_set_hscroll_bar(v.d);
}

void wed_c_view_move_cursor_to_time(HWND window, const sca_time* time) {
  const view v = view_of(window);
  if (!v.ok) return;
  sca_time t = *time;
  if (!visible(v, t)) {
    // A time beyond the document lands on its end: with the end at 1000, a typed 5000 becomes
    // 1000. The local copy keeps the caller's value unchanged.
    t = std::min(t, doc_end(v.db_id));
    wed_d_rect_invalid_ref_cursor(v.d);
    wed_b_inst_set_ref_cursor(v.db_id, t);
    wed_d_map_set_dsp_at_time(v.d, &t);
    wed_d_draw_paint(v.d, WED_PAINT_WAVES);
  } else {
    // Invalidating before the store covers the cursor's old place; the paint that follows
    // invalidates the new one.
    wed_d_rect_invalid_ref_cursor(v.d);
    wed_b_inst_set_ref_cursor(v.db_id, t);
    wed_d_draw_paint(v.d, WED_PAINT_REF_CURSOR);
  }
  wed_d_draw_paint(v.d, WED_PAINT_VALUES);
}

void wed_c_view_start(HWND window) {
  const view v = view_of(window);
  // A zero answer from the display means no repaint is wanted.
  if (!v.ok || !wed_d_map_view_start(v.d)) return;
  wed_d_map_set_hscroll_bar(v.d);
  wed_d_draw_paint(v.d, WED_PAINT_WAVES);
}

void wed_c_view_end(HWND window) {
  const view v = view_of(window);
  if (!v.ok || !wed_d_map_view_end(v.d)) return;
  wed_d_draw_paint(v.d, WED_PAINT_WAVES);
}

namespace {

// Both corner commands share this, differing only in the move passed in. Flags left at 0 cause no
// painting.
void corner(HWND window, void (*move)(wed_dsp_inst*, int*, int*)) {
  const view v = view_of(window);
  if (!v.ok) return;
  int time_changed = 0, row_changed = 0;
  move(v.d, &time_changed, &row_changed);
  if (time_changed) {
    wed_d_map_set_hscroll_bar(v.d);
    // When the rows moved too, the full paint below already covers the waveforms, so they are not
    // painted twice.
    if (!row_changed) wed_d_draw_paint(v.d, WED_PAINT_WAVES);
  }
  if (row_changed) {
    wed_d_map_set_vscroll_bar(v.d);
    wed_d_draw_paint(v.d, WED_PAINT_ALL);
  }
}

}  // namespace

void wed_c_view_top_left(HWND window) { corner(window, wed_d_map_view_top_left); }
void wed_c_view_bottom_right(HWND window) { corner(window, wed_d_map_view_bottom_right); }
