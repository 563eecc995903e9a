// Time to pixels and back, rows to pixels and back, the placing of the
// view (at the default, a time, an interval, a row, the selection, the
// document's ends) and the two scroll bars.  A waveform edge, the cursor,
// a grid line and a hit test agree because they all map through here.

#include <algorithm>

#include "wedw/wedc_internal.h"

using namespace wed_time;

namespace {

// Maps times to columns and rows to heights from the view's start time, scale and top row, and
// moves the view by changing these. The scale means that scale_pixel pixels span scale_time units.
// A change of view sets scale and start first, then derives the end time through
// wed_d_map_set_display_end_time, and updates the scroll bars last, as they read the results.
// Mapping a time compares it with the stored end time, so a changed start or scale without that
// step gives wrong columns.
constexpr const char* kUnit = "weddmap";

bool dsp_ok(const wed_dsp_inst* d) { return WED_MUST(d != WED_NULL_INST, kUnit); }
bool doc_ok(const wed_dsp_inst* d) { return dsp_ok(d) && WED_MUST(d->db_id != WED_NULL_INST, kUnit); }
bool file_ok(const wed_dsp_inst* d) { return dsp_ok(d) && WED_MUST(d->scf_handle != WED_NULL_SCF, kUnit); }

// The view's scale sits in the wide arithmetic as a 16-bit pixel word.
sca_time pixels(const wed_dsp_inst* d) { return w16(d->scale_pixel); }

// q of the mapping: the pixels that |t - start| spans.
sca_time pixel_offset(const wed_dsp_inst* d, sca_time t) {
  // The smaller time is taken from the larger, so the offset has no sign and callers apply the
  // direction. At 1000 pixels per 2000 units, 500 and 501 units both give 250 pixels.
  const sca_time diff = t >= d->start_time ? t - d->start_time : d->start_time - t;
  return mul_div(diff, pixels(d), d->scale_time);
}

// The number of whole rows that fit: an area 250 high with rows of 24 gives 10.
int page_rows(wed_dsp_inst* d) { return wed_d_map_get_bottom_dsp_row(d) - d->top_row; }

bool scale_is_max(wed_dsp_inst* d) {
  sca_time t = 0;
  int p = 0;
  wed_d_map_find_max_scale(d, &t, &p);
  // Time and pixel counts are compared separately, so the same ratio written with other numbers
  // does not count as the maximum.
  return t == d->scale_time && p == d->scale_pixel;
}

}  // namespace

// --- Helpers shared by the display units -------------------------------------------------------

sca_time wed_d_doc_start(wed_dsp_inst* d) {
  sca_time t = 0;
  wed_b_inst_get_start_time(d->db_id, &t);
  return t;
}

sca_time wed_d_doc_end(wed_dsp_inst* d) {
  sca_time t = 0;
  wed_b_inst_get_end_time(d->db_id, &t);
  return t;
}

int wed_d_map_get_wave_width(wed_dsp_inst* d) {
  // Both edge columns belong to the area: 193 to 992 is 800 pixels.
  return wed_d_map_get_wdsp_right(d) - wed_d_map_get_wdsp_left(d) + 1;
}

sca_time wed_d_map_get_span(wed_dsp_inst* d) {
  // The time across the whole area: 800 pixels at 1000 pixels per 2000 units span 1600 units.
  return mul_div(d->scale_time, w16(wed_d_map_get_wave_width(d)), pixels(d));
}

// --- Time and pixels -----------------------------------------------------------------------------

int wed_d_map_find_x_coord(wed_dsp_inst* d, const sca_time* t) {
  if (!file_ok(d)) return 0;
  const int left = wed_d_map_get_wdsp_left(d);
  // Times outside the view are held at the area's edges. Inside, the offset less one is added to
  // the left edge: left 193 and offset 250 give column 442.
  if (*t <= d->start_time) return left;
  // A time less than a pixel after the start goes into the first column,
  // with the start's, not onto the value column's border left of it.
  if (*t < d->end_time) return std::max(left, left + w16(static_cast<long long>(pixel_offset(d, *t))) - 1);
  return wed_d_map_get_wdsp_right(d);
}

int wed_d_map_find_x_coord_unbounded(wed_dsp_inst* d, const sca_time* t) {
  if (!dsp_ok(d)) return 0;
  const int left = wed_d_map_get_wdsp_left(d);
  // Far times stay far: the offset saturates instead of wrapping back into view.
  const int q = static_cast<int>(std::min<sca_time>(pixel_offset(d, *t), 1 << 24));
  if (*t >= d->start_time) return left + q;
  // Before the start the offset rounds down too (away from the start), as
  // in the middle of the view: a label a scroll moves left of the edge
  // lands where a repaint of the new view draws it.
  const bool on_pixel = static_cast<wide>(d->start_time - *t) * pixels(d) % guard(d->scale_time) == 0;
  return on_pixel || q == 1 << 24 ? left - q : left - q - 1;
}

// Keeps only the leading digits of the time per pixel, so read-out times fall on round steps: 3456
// becomes 3000, while 10 stays 10. The result is 0 when a pixel spans less than one unit, which
// callers must allow for.
void wed_d_map_find_time_per_pixel(wed_dsp_inst* d, sca_time* t) {
  sca_time p = d->scale_time / guard(pixels(d));
  sca_time power = 1;
  while (p > 10) {
    p /= 10;
    power *= 10;
  }
  *t = p * power;
}

void wed_d_map_get_rel_time(wed_dsp_inst* d, int x, sca_time* t) {
  if (!file_ok(d)) return;
  // Counts the pixels up to and including x. The count is cut to 16 bits, so an x two columns left
  // of the area would turn into 65535 pixels; the callers in this unit pass no x left of the area.
  const int n = x - wed_d_map_get_wdsp_left(d) + 1;
  sca_time v = add(d->start_time, mul_div(d->scale_time, w16(n), pixels(d)));
  sca_time r = 0;
  wed_d_map_find_time_per_pixel(d, &r);
  // Moves to the next multiple of the step, even from an exact one: 500 with a step of 2 becomes
  // 502.
  if (r != 0) v = t48(static_cast<wide>(v / r + 1) * r);
  *t = v;
}

void wed_d_map_find_time_in_window(wed_dsp_inst* d, int x, sca_time* t, int snap) {
  if (!doc_ok(d)) return;
  if (x > wed_d_map_get_wdsp_left(d) && d->scf_handle != WED_NULL_SCF) {
    wed_d_map_get_rel_time(d, x, t);
    // Snapping comes before the cap below, so neither it nor the rounding up can carry the time
    // past the document's end.
    if (snap) wed_b_util_snap_time_to_grid(d->db_id, t);
    *t = tmin(*t, wed_d_doc_end(d));
    return;
  }
  *t = d->start_time;
  if (snap) wed_b_util_snap_time_to_grid(d->db_id, t);
}

void wed_d_map_get_dsp_start_time(wed_dsp_inst* d, sca_time* t) {
  if (dsp_ok(d)) *t = d->start_time;
}
// Leaves the end time alone; callers must derive it again with wed_d_map_set_display_end_time.
void wed_d_map_set_dsp_start_time(wed_dsp_inst* d, const sca_time* t) {
  if (dsp_ok(d)) d->start_time = *t;
}
void wed_d_map_get_dsp_end_time(wed_dsp_inst* d, sca_time* t) {
  if (dsp_ok(d)) *t = d->end_time;
}
void wed_d_map_set_dsp_end_time(wed_dsp_inst* d, const sca_time* t) {
  if (dsp_ok(d)) d->end_time = *t;
}

void wed_d_map_set_display_end_time(wed_dsp_inst* d) {
  if (!dsp_ok(d)) return;
  // The pixel mapping needs a file; without one the plain span is used. With a file the end is
  // rounded up like any other column's time: start 0 and a span of 1600 with a step of 2 give
  // 1602.
  if (d->scf_handle != WED_NULL_SCF)
    wed_d_map_get_rel_time(d, wed_d_map_get_wdsp_right(d), &d->end_time);
  else
    d->end_time = add(d->start_time, wed_d_map_get_span(d));
}

int wed_d_map_is_time_visible(wed_dsp_inst* d, const sca_time* t) {
  return dsp_ok(d) && d->start_time <= *t && *t <= d->end_time ? 1 : 0;
}

// --- Rows and pixels -------------------------------------------------------------------------------

int wed_d_map_find_y_coord(wed_dsp_inst* d, int row) {
  if (!dsp_ok(d) || !WED_MUST(row < WED_MAX_DISPLAY_ROW, kUnit)) return 0;
  if (row <= 0) return 0;
  // A row scrolled off above gives a position above the area. With area top 65, top row 3 and row
  // height 24, row 5 lies at 113.
  return wed_d_map_get_wdsp_top(d) + (row - d->top_row) * wed_d_map_get_row_height(d);
}

int wed_d_map_find_row_in_window(wed_dsp_inst* d, int y) {
  if (!dsp_ok(d)) return 0;
  const int top = wed_d_map_get_wdsp_top(d), bottom = wed_d_map_get_wdsp_bottom(d);
  const int h = wed_d_map_get_row_height(d);
  // Positions above the area count as the top row, and those below it as one row past the last
  // that shows.
  if (y < top) return d->top_row;
  if (y < bottom) return d->top_row + (y - top) / h;
  return d->top_row + (bottom - top) / h + 1;
}

int wed_d_map_get_top_dsp_row(wed_dsp_inst* d) { return dsp_ok(d) ? d->top_row : WED_FIRST_ROW; }

void wed_d_map_set_top_dsp_row(wed_dsp_inst* d, int row) {
  if (dsp_ok(d) && WED_MUST(row >= WED_FIRST_ROW, kUnit)) d->top_row = row;
}

// Includes the row cut by the bottom edge: an area 250 high with rows of 24 and top row 1 gives
// row 11, after ten whole rows. If the height divides evenly, this row lies just below the area.
int wed_d_map_get_bottom_dsp_row(wed_dsp_inst* d) {
  return wed_d_map_find_row_in_window(d, wed_d_map_get_wdsp_bottom(d)) - 1;
}

// Tests the row's lower edge against the strip a horizontal scroll bar takes at the bottom, so a
// row reaching into it is not treated as fully visible.
int wed_d_map_row_hidden_by_hscroll(wed_dsp_inst* d, int row) {
  return wed_d_map_find_y_coord(d, row) + wed_d_map_get_row_height(d) >
                 wed_d_map_get_wdsp_bottom(d) - GetSystemMetrics(SM_CYHSCROLL)
             ? 1
             : 0;
}

// --- Placing the view --------------------------------------------------------------------------------

void wed_d_map_set_default_from_scf(wed_dsp_inst* d) {
  if (!doc_ok(d) || d->scf_handle == WED_NULL_SCF) return;
  // A file shorter than five units still gets a scale of one unit.
  d->scale_time = std::max<sca_time>(1, wed_d_doc_end(d) / 5);
  // A fifth of the document fills the waveform area: an end time of 10000 in 800 pixels gives 2000
  // units per 800 pixels. The floor of 1 keeps the scale from having no pixels.
  d->scale_pixel = std::max(1, static_cast<int>(w16(wed_d_map_get_wave_width(d))));
  d->start_time = wed_d_doc_start(d);
  wed_d_map_set_display_end_time(d);
}

void wed_d_map_reset_dsp(wed_dsp_inst* d) {
  if (!doc_ok(d)) return;
  if (d->scf_handle != WED_NULL_SCF) {
    if (wed_d_map_over_max_scale(d, &d->scale_time, d->scale_pixel)) {
      wed_d_map_find_max_scale(d, &d->scale_time, &d->scale_pixel);
    } else {
      // The latest start that still fills the area, so a widened window shows no time past the
      // end: with end 10000 and span 1600, a start of 9000 moves back to 8400. The span must not
      // exceed the end time, or the subtraction wraps.
      const sca_time latest = sub(wed_d_doc_end(d), wed_d_map_get_span(d));
      if (d->start_time > latest) d->start_time = latest;
    }
  }
  wed_d_map_set_display_end_time(d);
  wed_d_map_set_hscroll_bar(d);
  wed_d_map_set_vscroll_bar(d);
}

void wed_d_map_set_dsp_at_time(wed_dsp_inst* d, const sca_time* t) {
  if (!doc_ok(d)) return;
  const sca_time span = wed_d_map_get_span(d);
  const sca_time latest = sub(wed_d_doc_end(d), span);
  const sca_time half = span / 2;
  // Centres t where there is room. With span 1600 and end 10000, time 5000 starts the view at
  // 4200, 9900 is held at 8400, and 700 falls back to the document's start.
  d->start_time = half < *t ? tmin(*t - half, latest) : wed_d_doc_start(d);
  wed_d_map_set_display_end_time(d);
}

void wed_d_map_set_dsp_at_interval(wed_dsp_inst* d, const sca_time* t0, const sca_time* t1) {
  if (!doc_ok(d)) return;
  const sca_time span = wed_d_map_get_span(d);
  const sca_time latest = sub(wed_d_doc_end(d), span);
  const sca_time len = sub(*t1, *t0);
  bool below = false;
  sca_time start = 0;
  // An interval shorter than the view keeps the scale and is centred: 3000 to 3400 in a span of
  // 1600 starts at 2400. A longer one gets a new scale with half its length on either side: 3000
  // to 5000 shows 2000 to 6000.
  if (len < span) {
    start = sub(*t0, (span - len) / 2, &below);
    // Without the borrow test a wrapped start would look like a huge time and throw the view to
    // the document's end.
    if (below) start = wed_d_doc_start(d);
    start = tmin(start, latest);
  } else {
    const sca_time pad = len / 2;
    start = sub(*t0, pad, &below);
    if (below) start = wed_d_doc_start(d);
    bool over = false;
    sca_time end = add(*t1, pad, &over);
    if (over || end > wed_d_doc_end(d)) end = wed_d_doc_end(d);
    // The start is passed by address and stored only afterwards, so a change made to it by the
    // call is kept.
    wed_d_map_find_scale_from_range(d, &start, &end, &d->scale_time, &d->scale_pixel);
  }
  d->start_time = start;
  wed_d_map_set_display_end_time(d);
}

// Returns 1 only when it moves the top row; a row already in full view, or outside the document,
// leaves the view alone.
int wed_d_map_set_dsp_at_row(wed_dsp_inst* d, int row) {
  if (!doc_ok(d)) return 0;
  const int rows = wed_b_env_get_dsp_rows(d->db_id);
  const int page = page_rows(d);
  if (row < 1 || row > rows) return 0;
  if (d->top_row <= row && row <= wed_d_map_get_bottom_dsp_row(d) && !wed_d_map_row_hidden_by_hscroll(d, row))
    return 0;
  // Puts the row mid-page, then holds the last row at the bottom: row 30 of 32 with a page of 10
  // wants top row 25 and gets 23. The page test skips that limit when all rows fit, where it could
  // fall below 1.
  int top = row > page / 2 ? row - page / 2 : 1;
  if (rows >= page && top > rows - page + 1) top = rows - page + 1;
  wed_d_map_set_top_dsp_row(d, std::max(top, WED_FIRST_ROW));
  return 1;
}

int wed_d_map_set_dsp_at_sel(wed_dsp_inst* d) {
  if (!doc_ok(d)) return 0;
  wed_db_id db = d->db_id;
  const sca_handle h = d->scf_handle;
  const bool waves = wed_b_sel_is_wave(db, h), signals = wed_b_sel_is_signal(db, h);
  const bool names = wed_b_sel_is_nodename(db, h), markers = wed_b_sel_is_marker(db, h);
  if (!waves && !signals && !names && !markers) return 0;
  bool row_changed = false, time_changed = false;
  // Each kind of selection is brought into view in turn, starting from where the one before left
  // it, so where several apply the later one decides.
  if (signals) {
    if (const wed_sel_signal* s = wed_b_sel_get_first_signal(db, h))
      row_changed |= wed_d_map_set_dsp_at_row(d, wed_b_sel_get_signal_row(db, h, s)) != 0;
  }
  if (waves && wed_b_sel_is_warea_valid(db, h)) {
    row_changed |= wed_d_map_set_dsp_at_row(d, wed_b_sel_get_warea_start_row(db, h)) != 0;
    sca_time s = 0, e = 0;
    wed_b_sel_get_warea_start_time(db, h, &s);
    wed_b_sel_get_warea_end_time(db, h, &e);
    // Only an interval wholly outside the view moves it; one that shows in part leaves the time as
    // it is.
    if (s > d->end_time || e < d->start_time) {
      wed_d_map_set_dsp_at_interval(d, &s, &e);
      time_changed = true;
    }
  }
  if (markers) {
    if (const wed_sel_marker* m = wed_b_sel_get_first_marker(db, h)) {
      sca_time t = 0;
      wed_b_sel_get_marker_start_time(db, h, m, &t);
      if (t < d->start_time || t > d->end_time) {
        wed_d_map_set_dsp_at_time(d, &t);
        time_changed = true;
      }
    }
  }
  if (names) {
    if (wed_sel_name* n = wed_b_sel_get_first_nodename(db, h))
      row_changed |= wed_d_map_set_dsp_at_row(d, wed_b_sel_get_nodename_row(db, h, n)) != 0;
  }
  if (row_changed || time_changed) {
    wed_d_map_set_hscroll_bar(d);
    wed_d_map_set_vscroll_bar(d);
    // Scrolled rows move the text columns too, so everything is repainted; a change of time
    // touches only the waveforms.
    wed_d_draw_paint(d, row_changed ? WED_PAINT_ALL : WED_PAINT_WAVES);
  } else {
    wed_d_sel_clear_selection(d, 1);
    if (d->window != nullptr) UpdateWindow(d->window);
  }
  return 1;
}

// Returns 0 when already at the start. Scroll bars are left to the caller, whereas
// wed_d_map_view_end updates the horizontal one.
int wed_d_map_view_start(wed_dsp_inst* d) {
  if (!doc_ok(d) || d->start_time == wed_d_doc_start(d)) return 0;
  d->start_time = wed_d_doc_start(d);
  wed_d_map_set_display_end_time(d);
  return 1;
}

void wed_d_map_view_display_at_end(wed_dsp_inst* d) {
  if (!doc_ok(d)) return;
  const sca_time end = wed_d_doc_end(d);
  if (d->end_time != end) {
    if (wed_d_map_over_max_scale(d, &d->scale_time, d->scale_pixel)) {
      wed_d_map_find_max_scale(d, &d->scale_time, &d->scale_pixel);
      d->start_time = wed_d_doc_start(d);
    } else {
      // Centring on the document's end runs into the latest-start limit, so the end lands at the
      // right edge instead of mid-view.
      wed_d_map_set_dsp_at_time(d, &end);
    }
    wed_d_map_set_display_end_time(d);
  }
  wed_d_map_set_hscroll_bar(d);
}

int wed_d_map_view_end(wed_dsp_inst* d) {
  if (!doc_ok(d) || d->end_time == wed_d_doc_end(d)) return 0;
  wed_d_map_view_display_at_end(d);
  return 1;
}

void wed_d_map_view_top_left(wed_dsp_inst* d, int* time_changed, int* row_changed) {
  *time_changed = wed_d_map_view_start(d);
  *row_changed = 0;
  if (d->top_row != WED_FIRST_ROW) {
    d->top_row = WED_FIRST_ROW;
    *row_changed = 1;
  }
}

void wed_d_map_view_bottom_right(wed_dsp_inst* d, int* time_changed, int* row_changed) {
  *time_changed = wed_d_map_view_end(d);
  *row_changed = 0;
  const int rows = wed_b_env_get_dsp_rows(d->db_id);
  const int target = rows - page_rows(d) + 1;
  if (d->top_row != target) {
    // With 32 rows and a page of 10 the top row becomes 23. With fewer rows than fit, the target
    // falls below 1 and is held at the first row.
    d->top_row = std::max(WED_FIRST_ROW, std::min(rows, target));
    *row_changed = 1;
  }
}

// --- Scroll bars -------------------------------------------------------------------------------------

void wed_d_map_set_hscroll_bar(wed_dsp_inst* d) {
  if (!doc_ok(d) || d->scf_handle == WED_NULL_SCF || d->window == nullptr) return;
  int position = 0;
  // At the maximum scale the position stays at 0.
  if (!scale_is_max(d)) {
    // The bar runs over the document's own range: a file that starts
    // after 0 has its start at position 0 and its last start at the end.
    const sca_time first = wed_d_doc_start(d);
    // The latest start is the document's end less the visible time: a view of 1600 in a document
    // from 0 to 10000 gives 8400, so a start of 4200 puts a bar of range 1000 at 500.
    const sca_time latest = sub(wed_d_doc_end(d), d->end_time - d->start_time);
    if (d->start_time >= latest)
      position = d->hscroll_range;
    else if (d->start_time > first)
      position = w16(static_cast<long long>(
          mul_div(d->start_time - first, static_cast<sca_time>(d->hscroll_range), latest - first)));
  }
  d->hscroll_pos = position;
  // The range is set without redrawing, since setting the position next redraws the bar once.
  SetScrollRange(d->window, SB_HORZ, 0, d->hscroll_range, FALSE);
  SetScrollPos(d->window, SB_HORZ, position, TRUE);
}

void wed_d_map_set_vscroll_bar(wed_dsp_inst* d) {
  if (!doc_ok(d) || d->window == nullptr) return;
  // The range starts at 1, so the position is the top row's own number.
  SetScrollRange(d->window, SB_VERT, 1, wed_b_dsp_get_row_count(d->db_id), FALSE);
  SetScrollPos(d->window, SB_VERT, d->top_row, TRUE);
}
