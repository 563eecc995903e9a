// Scrolling of a waveform editor window: horizontal scrolls in time and
// vertical scrolls in rows that move the pixels which stay visible, taking
// the marks drawn in XOR off before and putting them back after, and the
// auto-scroll of a left-button drag, one line each 200 ms while the
// pointer is outside the waveform area.

#include <algorithm>

#include "wedw/wedc_internal.h"
#include "wedw/wedd_internal.h"
#include "wedw/wed_wave.h"

using namespace wed_time;

namespace {

constexpr const char* kUnit = "weddscrl";
constexpr UINT kAutoScrollTimer = 0;
constexpr UINT kAutoScrollEveryMs = 200;
constexpr sca_time kMinLineStep = 10;  // 1.0 ns
constexpr int kPageLines = 7;

// The one left-button drag of the module.
int wed_button1_down = 0;
int wed_button1_drag = 0;
int wed_set_capture = 0;
int wed_timer_started = 0;

enum { kLeft = 0, kRight = 1, kUp = 2, kDown = 3, kBeganOutside = 4 };

bool overwriting(int state) {
  return state == WED_OVRT_NODE_STATE || state == WED_OVRT_MACH_STATE || state == WED_OVRT_GROUP_STATE;
}

int window_state(wed_dsp_inst* d) { return d->window != nullptr ? wed_c_inst_get_state(d->window) : WED_NULL_STATE; }

int wave_width(wed_dsp_inst* d) { return wed_d_map_get_wdsp_right(d) - wed_d_map_get_wdsp_left(d) + 1; }

int client_width(wed_dsp_inst* d) { return d->client_rect.right - d->client_rect.left; }

void timer_proc(HWND window, UINT, UINT, DWORD) { wed_d_scrl_timer_proc(window); }

}  // namespace

void wed_d_scrl_init_inst(wed_dsp_inst* d) {
  d->hscroll_pos = 0;
  d->hscroll_range = 1000;
  for (int& v : d->autoscroll) v = 0;
}

sca_time wed_d_scrl_line_step(wed_dsp_inst* d) {
  const sca_time span = mul_div(d->scale_time, w16(wave_width(d)), static_cast<sca_time>(d->scale_pixel));
  return tmax(span / 8, kMinLineStep);
}

void wed_erase_images_from_screen(wed_dsp_inst* d) {
  switch (window_state(d)) {
    case WED_OVRT_NODE_STATE: wed_d_sel_ovrt_wave(d); break;
    case WED_OVRT_MACH_STATE: wed_d_sel_ovrt_group(d, 1); break;
    case WED_OVRT_GROUP_STATE: wed_d_sel_ovrt_group(d, 0); break;
    default: break;
  }
}

int wed_d_scrl_update_whole_wave(wed_dsp_inst* d) {
  if (overwriting(window_state(d))) return 0;
  const int rows = std::min(wed_b_dsp_get_row_count(d->db_id), wed_d_map_get_bottom_dsp_row(d));
  int count = 0;
  for (int row = d->top_row; row <= rows; ++row) {
    const int type = wed_b_dsp_get_dsp_type(d->db_id, row);
    if (type == 2 || type == 3) ++count;
  }
  const int average = count == 0 ? 5 : (rows - d->top_row + 1) / count;
  return average <= 2 ? 1 : 0;
}

void wed_d_scrl_fix_grp_after(wed_dsp_inst* d, int direction, sca_time moved) {
  if (!WED_MUST(d != WED_NULL_INST, kUnit) || !WED_MUST(d->scf_handle != WED_NULL_SCF, kUnit)) return;
  if (!wed_d_read_begin(d, d->scf_handle)) return;
  const int last = std::min(wed_b_env_get_dsp_rows(d->db_id), wed_d_map_get_bottom_dsp_row(d));
  const int state = window_state(d);
  int skipped = 0;
  if (overwriting(state)) skipped = wed_b_asel_get_start_row(d->db_id);
  // The boxes a scroll changed: the one the new edge cuts, and the one the
  // old edge cut, which the uncovered strip now continues (the moved
  // pixels of the boxes in between are what a repaint would draw).
  const bool whole = moved == 0 || wed_b_inst_get_cmp_mode(d->db_id);
  sca_time edges[2] = {d->start_time, d->end_time};
  if (direction > 0) {
    edges[1] = d->end_time > moved ? d->end_time - moved : d->start_time;
  } else {
    edges[0] = d->end_time;
    edges[1] = add(d->start_time, moved);
  }
  for (int row = d->top_row; row <= last; ++row) {
    if (overwriting(state) && row == skipped) continue;
    const int type = wed_b_dsp_get_dsp_type(d->db_id, row);
    if (type != WED_MACHINE_ITEM && type != WED_GROUP_ITEM && type != WED_TEXT_ITEM) continue;
    if (whole || type == WED_TEXT_ITEM) {
      wed_d_rect_invalid_partial_wave(d, 0, row, row, &d->start_time, &d->end_time);
    } else {
      for (sca_time edge : edges) {
        const sca_time t = tmin(tmax(edge, d->start_time), d->end_time);
        sca_time a = d->start_time, b = d->end_time;
        if (type == WED_GROUP_ITEM)
          wed_d_grp_get_box(d, row, t, &a, &b);
        else
          wed_d_rect_get_machine_area(d, row, &t, &t, &a, &b);
        wed_d_rect_invalid_partial_wave(d, 0, row, row, &a, &b);
        // Each box painted on its own: together they would be painted as
        // the one rectangle holding both, the row's whole width.
        if (d->window != nullptr) UpdateWindow(d->window);
      }
    }
    if (d->window != nullptr) UpdateWindow(d->window);
  }
  wed_d_read_end(d, d->scf_handle);
}

namespace {

bool level_line(int level) { return level == WED_LEVEL_0 || level == WED_LEVEL_1 || level == WED_LEVEL_Z; }

// Up to which time the pixels a scroll moved of one channel's row can
// differ from a whole repaint of the new view, whose start or the old one
// (the later, `from`) falls inside the row: the end of the first change of
// at least `tpp` from `from` on.  None (false) where nothing drawn before
// `from` reaches its column: the change in force there is that long and
// starts in an earlier column, or follows a level line of its own (at
// least `tpp`, 0, 1 or Z, starting in an earlier column still).
bool dense_until(wed_dsp_inst* d, sca_handle h, std::uint16_t id, sca_time from, sca_time tpp,
                 const wed_column_map& cols, sca_time* until) {
  wed_node_cursor c;
  if (h == WED_NULL_SCF || !wed_b_node_get_trans_at_time(d->db_id, h, id, from, &c) || !c.ref) return false;
  if (sca_trans_at(c.ref).duration() >= tpp) {
    const int at = cols.at(from);
    if (cols.at(c.start) < at) return false;
    if (const sca_trans_ref before = sca_previous_transition(c.ref)) {
      const scf_transition& b = sca_trans_at(before);
      const sca_time length = b.duration();
      if (length >= tpp && length <= c.start && level_line(b.level) && cols.at(c.start - length) < at)
        return false;
    }
  }
  sca_trans_ref r = c.ref;
  sca_time start = c.start;
  while (r && sca_trans_at(r).duration() < tpp && start <= d->end_time) {
    start = add(start, sca_trans_at(r).duration());
    r = sca_next_transition(r);
  }
  *until = tmin(r ? add(start, sca_trans_at(r).duration()) : d->end_time, d->end_time);
  return true;
}

}  // namespace

// A node row draws a stretch of changes shorter than a pixel's time in
// blocks placed from the transition its walk began at, the one in force at
// the view's start (a compared channel's short changes at the end of its
// last long one).  The pixels a scroll moves were drawn from the old
// start, so where the later of the two starts falls inside such a stretch
// they can show it otherwise than a whole repaint of the new view.  Both
// walks draw the first change of at least a pixel's time from there on as
// a segment of its own and go on alike after it; what either drew before
// it reaches at most the column it starts in.  So each such row is
// repainted from the area's left edge to the column that change ends in,
// the later of its own channel's and its compared channel's.
void wed_d_scrl_fix_dense_after(wed_dsp_inst* d, sca_time old_start) {
  if (!WED_MUST(d != WED_NULL_INST, kUnit) || d->window == nullptr || d->scf_handle == WED_NULL_SCF) return;
  sca_time tpp = 0;
  wed_d_map_find_time_per_pixel(d, &tpp);
  if (tpp <= 1) return;  // every change is at least a pixel's time
  if (!wed_d_read_begin(d, d->scf_handle)) return;
  const bool compared = wed_b_inst_get_cmp_mode(d->db_id) != 0;
  const sca_handle cmp = compared ? wed_d_cmp_handle(d) : WED_NULL_SCF;
  const bool cmp_read = cmp != WED_NULL_SCF && wed_d_read_begin(d, cmp);
  const sca_time from = tmax(old_start, d->start_time);
  const wed_column_map cols{d};
  const int last = std::min(wed_b_env_get_dsp_rows(d->db_id), wed_d_map_get_bottom_dsp_row(d));
  const int state = window_state(d);
  const int skipped = overwriting(state) ? wed_b_asel_get_start_row(d->db_id) : 0;
  bool any = false;
  for (int row = d->top_row; row <= last; ++row) {
    if (overwriting(state) && row == skipped) continue;
    if (wed_b_dsp_get_dsp_type(d->db_id, row) != WED_NODE_ITEM) continue;
    const std::uint16_t id = wed_b_dsp_get_id(d->db_id, row);
    sca_time to = 0, partner_to = 0;
    bool differs = dense_until(d, d->scf_handle, id, from, tpp, cols, &to);
    if (cmp_read) {
      if (const std::uint16_t partner = wed_b_cmp_map_scf_id(d->db_id, id);
          partner != 0 && dense_until(d, cmp, partner, from, tpp, cols, &partner_to)) {
        to = differs ? tmax(to, partner_to) : partner_to;
        differs = true;
      }
    }
    if (!differs) continue;
    sca_time left = d->start_time;
    wed_d_rect_invalid_partial_wave(d, 0, row, row, &left, &to);
    any = true;
  }
  if (cmp_read) wed_d_read_end(d, cmp);
  wed_d_read_end(d, d->scf_handle);
  if (any) UpdateWindow(d->window);
}

void wed_d_scrl_hscroll(wed_dsp_inst* d, WPARAM request, LPARAM) {
  if (d == nullptr || d->scf_handle == WED_NULL_SCF) return;
  const sca_time t0 = wed_d_doc_start(d);
  const sca_time t1 = wed_d_doc_end(d);
  const sca_time s = d->start_time;
  const sca_time span = mul_div(d->scale_time, w16(wave_width(d)), static_cast<sca_time>(d->scale_pixel));
  const sca_time line = tmax(span / 8, kMinLineStep);
  const sca_time last = t1 > span ? t1 - span : 0;
  const int code = static_cast<int>(LOWORD(request));
  int dir = 0;
  sca_time n = s;
  bool borrow = false, overflow = false;
  switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP: {
      if (s == t0) break;
      dir = -1;
      n = sub(s, code == SB_LINEUP ? line : line * kPageLines, &borrow);
      if (borrow) n = t0;
      break;
    }
    case SB_LINEDOWN:
      dir = 1;
      n = add(s, line, &overflow);
      if (overflow) n = last;
      break;
    case SB_PAGEDOWN:
      dir = 1;
      n = add(s, line * kPageLines, &overflow);
      if (overflow || n > last) n = last;
      break;
    case SB_THUMBPOSITION: {
      const int p = static_cast<std::int16_t>(HIWORD(request));
      dir = p > d->hscroll_pos ? 1 : (p < d->hscroll_pos ? -1 : 0);
      if (p == d->hscroll_range)
        n = last;
      else if (p <= 0)
        n = t0;
      else
        n = add(t0, mul_div(last > t0 ? last - t0 : 0, static_cast<sca_time>(p),
                            static_cast<sca_time>(d->hscroll_range)));
      break;
    }
    default: break;  // the view does not follow the thumb while it is dragged
  }
  if (dir == 0 || d->hscroll_range == 0) return;
  n = tmax(tmin(n, last), t0);
  RECT r{wed_d_map_get_wdsp_left(d), wed_d_map_get_sdsp_top(d), wed_d_map_get_wdsp_right(d) + 1,
         wed_d_map_get_wdsp_bottom(d) + 1};
  sca_time delta = n > s ? n - s : s - n;
  dir = n > s ? 1 : -1;
  const sca_time k = mul_div(delta, static_cast<sca_time>(d->scale_pixel), d->scale_time);
  if (k < static_cast<sca_time>(client_width(d))) {
    delta = mul_div(k, d->scale_time, static_cast<sca_time>(d->scale_pixel));
    if (delta > 0) n = dir > 0 ? s + delta : s - delta;
  }
  RECT cursor{};
  wed_d_mark_get_ref_cursor_rect(d, &cursor);
  // A cursor whose rectangle begins left of the area leaves pixels there
  // that the scroll does not move: its rectangle is repainted.
  const bool cursor_left = cursor.left < wed_d_map_get_wdsp_left(d);
  // So do the boxes of markers near the area's left edge, which reach
  // past it, and
  // those a moved edge of the old view cut: a box half drawn or not drawn
  // (its line outside the old view) where the moved pixels meet what the
  // scroll uncovers.  Those strips are repainted, each on its own, when a
  // marker with a box is near the view before the scroll or after it.
  const bool boxes_before = wed_d_mark_boxes_near_view(d) != 0;
  const auto repaint_boxes = [&](int seam) {
    if (!boxes_before && !wed_d_mark_boxes_near_view(d)) return;
    const int reach = wed_d_mark_box_reach(d), left = wed_d_map_get_wdsp_left(d);
    int top = 0, bottom = 0;
    wed_d_mark_box_rows(d, &top, &bottom);
    const auto paint_now = [d](const RECT& strip) {
      InvalidateRect(d->window, &strip, TRUE);
      UpdateWindow(d->window);
    };
    paint_now(RECT{left - reach, top, left + reach, wed_d_map_get_wdsp_bottom(d) + 1});
    // The right edge alike: a box whose line is now past the view's end
    // is not drawn, and the moved pixels may hold it.
    const int right = wed_d_map_get_wdsp_right(d) + 1;
    paint_now(RECT{right - reach, top, right + reach, bottom});
    if (seam > left && seam < right) paint_now(RECT{seam - reach, top, seam + reach, bottom});
  };
  // The pixels move as the view does only when the time moved spans whole
  // pixels: else every time's column rounds differently in the new view
  // than the shifted pixels show it (a label or an edge a pixel off).
  const bool whole_pixels =
      static_cast<wide>(n > s ? n - s : s - n) * static_cast<wide>(w16(d->scale_pixel)) %
          static_cast<wide>(guard(d->scale_time)) ==
      0;
  if (n != s && d->window != nullptr) {
    if (wed_d_scrl_update_whole_wave(d)) {
      wed_d_map_set_dsp_start_time(d, &n);
      wed_d_map_set_display_end_time(d);
      InvalidateRect(d->window, &r, TRUE);
      if (cursor_left) {
        RECT now{};
        wed_d_mark_get_ref_cursor_rect(d, &now);
        InvalidateRect(d->window, &cursor, TRUE);
        InvalidateRect(d->window, &now, TRUE);
      }
      UpdateWindow(d->window);
      repaint_boxes(0);
    } else {
      wed_erase_images_from_screen(d);
      wed_d_map_set_dsp_start_time(d, &n);
      wed_d_map_set_display_end_time(d);
      const bool edit_in_area = wed_c_inst_get_edit_warea(d->window) != 0;
      if (edit_in_area) wed_d_text_hide_edit_box(d);
      const int pixels = static_cast<int>(std::min<sca_time>(k, 0x7FFFFFFF));
      if (whole_pixels)
        ScrollWindow(d->window, -pixels * dir, 0, &r, &r);
      else
        InvalidateRect(d->window, &r, TRUE);
      if (pixels == 0) {
        RECT strip{r.left, r.top, r.left + 2, r.bottom};
        InvalidateRect(d->window, &strip, TRUE);
      }
      if (edit_in_area) wed_d_text_show_edit_box_hscroll(d);
      UpdateWindow(d->window);
      // Painted on its own, after the scroll: with the scroll's paint it
      // would stretch that paint over the width between it and the strip.
      if (cursor_left) {
        RECT now{};
        wed_d_mark_get_ref_cursor_rect(d, &now);
        InvalidateRect(d->window, &cursor, TRUE);
        InvalidateRect(d->window, &now, TRUE);
        UpdateWindow(d->window);
      }
      if (whole_pixels) {
        // The area's first column holds the times of its first two pixels
        // (those less than a pixel after the start map into it, with the
        // start's): the moved pixels put one pixel's time less there.  The
        // new first column, and after a scroll to the left the old one
        // that moved right, are painted again from the new view.
        const int left = wed_d_map_get_wdsp_left(d);
        for (const int x : {left, dir < 0 ? left + pixels : left}) {
          if (x > wed_d_map_get_wdsp_right(d)) continue;
          RECT column{x, r.top, x + 1, r.bottom};
          InvalidateRect(d->window, &column, TRUE);
          UpdateWindow(d->window);
        }
        // Where the old view's edge went: its right edge after a scroll to
        // the right, its left edge after one to the left.
        repaint_boxes(dir > 0 ? wed_d_map_get_wdsp_right(d) + 1 - pixels : wed_d_map_get_wdsp_left(d) + pixels);
        // Only moved pixels need the dense rows and the boxes at the edges
        // redrawn: an area painted whole already shows what the new view
        // draws.
        wed_d_scrl_fix_dense_after(d, s);
        wed_d_scrl_fix_grp_after(d, dir, delta);
      } else {
        repaint_boxes(0);
      }
      wed_erase_images_from_screen(d);
    }
  } else if (cursor_left) {
    wed_d_rect_invalid_ref_cursor(d);
  }
  wed_d_map_set_hscroll_bar(d);
}

void wed_d_scrl_vscroll(wed_dsp_inst* d, WPARAM request, LPARAM) {
  if (d == nullptr) return;
  const int visible = wed_d_map_get_bottom_dsp_row(d) - d->top_row + 1;
  const int rows = wed_b_dsp_get_row_count(d->db_id);
  int delta = 0;
  switch (static_cast<int>(LOWORD(request))) {
    case SB_LINEUP: delta = -1; break;
    case SB_LINEDOWN: delta = 1; break;
    case SB_PAGEUP: delta = -visible; break;
    case SB_PAGEDOWN: delta = std::min(visible, rows - d->top_row); break;
    case SB_THUMBPOSITION:
      if (d->window != nullptr) SetScrollPos(d->window, SB_VERT, d->top_row, TRUE);
      break;
    case SB_THUMBTRACK: delta = static_cast<std::int16_t>(HIWORD(request)) - d->top_row; break;
    default: break;
  }
  if (delta == 0) return;
  const int top = std::max(1, std::min(rows, d->top_row + delta));
  if (top == d->top_row) return;
  wed_erase_images_from_screen(d);
  wed_d_mark_delete_all_markers(d);
  delta = top - d->top_row;
  d->top_row = top;
  if (d->window != nullptr) {
    RECT r{wed_d_map_get_bdsp_left(d), wed_d_map_get_wdsp_top(d), wed_d_map_get_wdsp_right(d) + 1,
           wed_d_map_get_wdsp_bottom(d) + 1};
    wed_d_text_hide_edit_box(d);
    ScrollWindow(d->window, 0, -delta * d->row_height, &r, &r);
    wed_d_text_show_edit_box_vscroll(d);
  }
  wed_d_mark_draw_all_markers(d);
  if (d->window != nullptr) UpdateWindow(d->window);
  wed_erase_images_from_screen(d);
  wed_d_map_set_vscroll_bar(d);
}

// --- Auto-scroll -------------------------------------------------------------------------------------

void wed_d_scrl_button1_down(wed_dsp_inst* d, int x, int, int capture) {
  if (d == nullptr) return;
  wed_set_capture = capture;
  if (capture && d->window != nullptr) SetCapture(d->window);
  const int outside = x < wed_d_map_get_wdsp_left(d) - 1 || x > wed_d_map_get_wdsp_right(d);
  d->autoscroll[kBeganOutside] = outside ? 1 : 0;
  if (outside) d->autoscroll[kLeft] = d->autoscroll[kRight] = 0;
  wed_button1_down = 1;
}

void wed_d_scrl_mouse_move(wed_dsp_inst* d, int x, int y) {
  if (d == nullptr) return;
  if (wed_button1_down) wed_button1_drag = 1;
  wed_d_scrl_setup_auto(d, x, y);
}

void wed_d_scrl_setup_auto(wed_dsp_inst* d, int x, int y) {
  if (!wed_button1_drag || d == nullptr) return;
  RECT r{};
  wed_d_rect_get_wave(d, 1, 0, 0, &r);
  if (!d->autoscroll[kBeganOutside]) {
    d->autoscroll[kLeft] = x < r.left ? 1 : 0;
    d->autoscroll[kRight] = x >= r.right ? 1 : 0;
  }
  if (window_state(d) == WED_DRAG_REF_CURSOR_STATE) {
    d->autoscroll[kUp] = d->autoscroll[kDown] = 0;
  } else {
    d->autoscroll[kUp] = y < r.top ? 1 : 0;
    d->autoscroll[kDown] = y >= r.bottom ? 1 : 0;
  }
  const bool any = d->autoscroll[kLeft] || d->autoscroll[kRight] || d->autoscroll[kUp] || d->autoscroll[kDown];
  if (any && !wed_timer_started && d->window != nullptr)
    wed_timer_started = SetTimer(d->window, kAutoScrollTimer, kAutoScrollEveryMs, timer_proc) != 0 ? 1 : 0;
}

void wed_d_scrl_timer_proc(HWND window) {
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
  if (d == nullptr) return;
  if (d->autoscroll[kLeft]) wed_d_scrl_hscroll(d, SB_LINEUP, 0);
  if (d->autoscroll[kRight]) wed_d_scrl_hscroll(d, SB_LINEDOWN, 0);
  if (d->autoscroll[kUp]) wed_d_scrl_vscroll(d, SB_LINEUP, 0);
  if (d->autoscroll[kDown]) wed_d_scrl_vscroll(d, SB_LINEDOWN, 0);
}

void wed_d_scrl_button1_up(wed_dsp_inst* d) {
  if (wed_set_capture) {
    ReleaseCapture();
    wed_set_capture = 0;
  }
  wed_button1_down = wed_button1_drag = 0;
  if (wed_timer_started && d != nullptr && d->window != nullptr) {
    KillTimer(d->window, kAutoScrollTimer);
    wed_timer_started = 0;
  }
}

int wed_d_scrl_timer_running() { return wed_timer_started; }
