// The notice that another handle changed the window's file (the simulator
// writing results, another tool's edit): the window repaints the changed
// interval and one pixel either side, follows a running simulation to the
// next progress mark past its right edge, and enters or leaves compare
// mode with the file's check-outputs flag.  The notices of a file are
// gathered per window and handled as one when the window's due message,
// posted with the first, comes out of the queue (after every notice queued
// before it), or, within WED_CHANGES_EVERY_MS of the last handling, when
// the window's timer fires; meanwhile the library holds the file's later
// sessions for the window instead of posting them.  Every read here is
// silent, a busy file keeps the old pixels until its next notice.

#include "genlib/ge_alloc.h"
#include "genlib/ge_path.h"
#include "wedw/wedc_internal.h"

using namespace wed_time;

namespace {

sca_time words(const std::uint16_t* w) { return w[0] | (sca_time{w[1]} << 16) | (sca_time{w[2]} << 32); }

// One notice, or several queued for the window taken together.
struct change {
  bool whole = false;
  bool empty = true;  // no interval changed
  sca_time from = 0;
  sca_time to = 0;

  void add(const scf_change_notice& n) {
    if (n.whole_change != 0) whole = true;
    const sca_time a = words(n.changed_from), b = words(n.changed_to);
    if (a > b) return;
    if (empty) {
      from = a;
      to = b;
      empty = false;
    } else {
      from = tmin(from, a);
      to = tmax(to, b);
    }
  }
};

void set_words(std::uint16_t* w, sca_time t) {
  w[0] = static_cast<std::uint16_t>(t);
  w[1] = static_cast<std::uint16_t>(t >> 16);
  w[2] = static_cast<std::uint16_t>(t >> 32);
}

// Folds notice `n` into the gathered notice `into`.
void gather(scf_change_notice* into, const scf_change_notice& n) {
  change c;
  c.add(*into);
  c.add(n);
  into->whole_change = c.whole ? 1 : 0;
  set_words(into->changed_from, c.empty ? 1 : c.from);
  set_words(into->changed_to, c.empty ? 0 : c.to);
}

// The check-outputs flag read silently: 1 set, 0 clear, -1 unknown.
int check_outputs(wed_dsp_inst* d, sca_handle h) {
  if (!wed_d_read_begin(d, h)) return -1;
  int flag = 0;
  sca_get_check_outputs_mode(h, &flag);
  wed_d_read_end(d, h);
  return flag ? 1 : 0;
}

// Starts or ends the comparison as the file's check-outputs flag now says.
// Returns whether it did: the compared look (the red compare waveforms and
// the "v (w)" values) then comes or goes on every row, whatever the file's
// change covered.
bool follow_check_outputs(HWND window, wed_dsp_inst* d, int flag) {
  wed_db_id db = d->db_id;
  const bool on = wed_b_inst_get_cmp_mode(db) && db->cmp_scf_handle != WED_NULL_SCF;
  if (flag == 1) {
    if (on) wed_c_file_cmp_end(window);
    char path[WED_NAME_SIZE + 4] = "";
    wed_c_file_get_cmp_fname(window, path);
    wed_c_file_cmp_start(window, path);
    return true;
  }
  if (flag == 0 && on) {
    wed_c_file_cmp_end(window);
    return true;
  }
  return false;
}

// The next progress mark after the simulation's progress time, when there is one.
bool next_progress_mark(wed_dsp_inst* d, sca_handle h, sca_time progress, sca_time* mark) {
  if (!wed_d_read_begin(d, h)) return false;
  sca_time second = 0;
  int found = 0;
  sca_find_next_marker(h, SCA_MARKER_PROGRESS, progress, mark, &second, &found);
  wed_d_read_end(d, h);
  return found != 0;
}

}  // namespace

void wed_c_file_database_change(HWND window, scf_change_notice* notice) {
  wed_ctrl_inst* ctrl = wed_c_inst_get_ctrl_id(window);
  if (notice == nullptr) return;
  if (ctrl == nullptr || ctrl->scf_handle == WED_NULL_SCF) {
    ge_free_alloc_ptr(&notice);
    return;
  }
  if (ctrl->pending_notice != nullptr) {
    if (ge_strcmp_paths(ctrl->pending_notice->path, notice->path) == 0) {
      gather(ctrl->pending_notice, *notice);
      ge_free_alloc_ptr(&notice);
      return;
    }
    wed_c_file_changes_due(window);  // another file's notices first
  }
  ctrl->pending_notice = notice;
  // Until they are handled, the file's later sessions are folded by the
  // library into what it holds for this window, rather than each posted
  // here to be folded into the gathered notice.
  sca_hold_notices(window, notice->path);
  const DWORD since = GetTickCount() - ctrl->changes_tick;
  if (ctrl->changes_handled && since < WED_CHANGES_EVERY_MS &&
      SetTimer(window, WED_CHANGES_TIMER, WED_CHANGES_EVERY_MS - since, nullptr) != 0)
    return;
  if (!PostMessage(window, WED_WM_CHANGES_DUE, 0, 0)) wed_c_file_changes_due(window);
}

void wed_c_file_changes_due(HWND window) {
  wed_ctrl_inst* ctrl = wed_c_inst_get_ctrl_id(window);
  if (ctrl == nullptr || ctrl->pending_notice == nullptr) return;
  scf_change_notice* notice = ctrl->pending_notice;
  ctrl->pending_notice = nullptr;
  sca_release_notices(window, notice);
  KillTimer(window, WED_CHANGES_TIMER);
  if (ctrl->scf_handle == WED_NULL_SCF) {
    ge_free_alloc_ptr(&notice);
    return;
  }
  change c;
  c.add(*notice);
  wed_dsp_inst* d = ctrl->dsp_id;
  wed_db_id db = ctrl->db_id;
  const sca_handle h = ctrl->scf_handle;

  const sca_time doc_end = wed_d_doc_end(d);
  const sca_time shown_start = d->start_time, shown_end = d->end_time;
  sca_time progress = 0, cursor = 0;
  wed_b_inst_get_sim_prog_time(db, &progress);
  wed_b_inst_get_ref_cursor(db, &cursor);
  int handle_h = 0, handle_w = 0;
  wed_d_wgt_get_bmp_dimensions(WED_BMP_HANDLE, &handle_h, &handle_w);
  RECT rect{wed_d_map_get_bdsp_left(d), wed_d_map_get_rcur_top(d) - handle_h / 2, wed_d_map_get_wdsp_right(d),
            wed_d_map_get_wdsp_bottom(d)};

  wed_b_sel_set_undo(db, h);
  wed_b_sel_set_last_edit(db, h);
  wed_b_inst_set_last_cmd(db, WED_NULL_CMD);

  const bool restyled = ge_strcmp_paths(notice->path, wed_b_inst_get_fname(db)) == 0 &&
                        follow_check_outputs(window, d, check_outputs(d, h));
  bool scale = restyled;

  sca_time tpp = 0;
  wed_d_map_find_time_per_pixel(d, &tpp);
  if (shown_end > add(doc_end, tpp)) {
    wed_d_map_view_display_at_end(d);
    scale = true;
  }

  bool cancelled = false;
  if (!c.whole) {
    wed_d_rect_invalid_all_group_waves(d);
    sca_time mark = 0;
    if (c.empty) {
      cancelled = true;
    } else if (next_progress_mark(d, h, progress, &mark) && shown_start <= progress && progress <= shown_end &&
               mark > progress && mark > shown_end) {
      wed_d_map_set_dsp_at_time(d, &mark);
      wed_d_rect_get_wave(d, 1, 0, 0, &rect);
      scale = true;
    } else if (scale) {
      wed_d_rect_get_wave(d, 1, 0, 0, &rect);
    } else if (c.from > shown_end || c.to < shown_start) {
      cancelled = true;
    } else {
      rect.left = wed_d_map_find_x_coord(d, &c.from) - 1;
      rect.right = wed_d_map_find_x_coord(d, &c.to) + 2;  // through the column after the end
    }
  }
  // A paint that found the file busy left its region unpainted, and a
  // comparison begun or ended changed every row: all of it now.
  if (d->paint_refused || restyled) {
    d->paint_refused = 0;
    cancelled = false;
    rect = RECT{0, 0, d->client_rect.right, d->client_rect.bottom};
  }
  const bool values = restyled || c.whole || (!c.empty && c.from <= cursor && cursor <= c.to);
  if (!cancelled) {
    wed_d_map_set_vscroll_bar(d);
    wed_d_map_set_hscroll_bar(d);
    InvalidateRect(window, &rect, TRUE);
    UpdateWindow(window);
  }
  if (values) wed_d_draw_paint(d, WED_PAINT_VALUES);
  if (scale) wed_d_draw_paint(d, WED_PAINT_SCALE);
  ge_free_alloc_ptr(&notice);
  if (wed_d_read_begin(d, h)) {
    wed_b_dsp_check_display_table(db, h);
    wed_d_read_end(d, h);
  }
  ctrl->changes_handled = 1;
  ctrl->changes_tick = GetTickCount();
}
