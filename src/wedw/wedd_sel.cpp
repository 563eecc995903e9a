// What a selection looks like on a waveform editor window and the feedback
// of the gestures that make one: the inverted area of a drag, the inverted
// highlight of selected intervals, rows and texts, the XOR preview of an
// overwrite by drag, and a gesture's time pulled onto a nearby transition.
// Every mark is drawn so that drawing it again restores the screen.

#include <algorithm>

#include "wedw/wed_wave.h"
#include "wedw/wedc_internal.h"

using namespace wed_time;

namespace {

constexpr const char* kUnit = "weddsel";
constexpr int kPenPreview = WED_PEN_CMP;
constexpr int kPenPreviewZ = WED_PEN_Z_PREVIEW;
constexpr int kBrushPreviewX = WED_BRUSH_CMP_X;

// Also the null test for the instance: callers may use d, db_id and scf_handle freely once this
// has returned true.
bool has_file(wed_dsp_inst* d) { return d != nullptr && d->db_id != WED_NULL_INST && d->scf_handle != WED_NULL_SCF; }

// Right and bottom are exclusive, as in InvertRect. An empty or reversed rectangle draws nothing,
// which callers rely on: they pass the zero rectangle of a failed lookup, or strips that may have
// no width, without testing them first.
void invert(wed_dsp_inst* d, int left, int top, int right, int bottom) {
  if (left >= right || top >= bottom) return;
  RECT r{left, top, right, bottom};
  InvertRect(d->hdc, &r);
}

// The time is taken by value, so the map gets the address of a copy and the caller's time stays as
// it was.
int x_of(wed_dsp_inst* d, sca_time t) { return wed_d_map_find_x_coord(d, &t); }

// The start is where the gesture began, not the smaller time: after a drag to the left it is later
// than asel_end, so users of the pair must order them.
sca_time asel_start(wed_db_id db) {
  sca_time t = 0;
  wed_b_asel_get_start_time(db, &t);
  return t;
}
sca_time asel_end(wed_db_id db) {
  sca_time t = 0;
  wed_b_asel_get_end_time(db, &t);
  return t;
}

}  // namespace

// Moves a time onto a transition less than two pixels' time away, and leaves it alone if there is
// none. The earlier transition is tried first and wins even when the later one is nearer: at 5
// units a pixel the threshold is 10, so with t = 100 and transitions at 92 and 101 the result is
// 92.
void wed_d_sel_snap_to_next_trans(wed_dsp_inst* d, sca_time* t) {
  if (!has_file(d)) return;
  sca_time per_pixel = 0;
  wed_d_map_find_time_per_pixel(d, &per_pixel);
  const sca_time threshold = 2 * per_pixel;
  sca_time p = *t;
  wed_b_asel_snap_to_prev_trans(d->db_id, d->scf_handle, &p);
  // The order is tested before the subtraction, so the difference is never taken the wrong way
  // round. The limit itself does not snap: with a threshold of 10, a distance of 9 does and 10
  // does not.
  if (p <= *t && *t - p < threshold) {
    *t = p;
    return;
  }
  sca_time q = *t;
  wed_b_asel_snap_to_next_trans(d->db_id, d->scf_handle, &q);
  if (q >= *t && q - *t < threshold) *t = q;
}

// Turns the gesture in progress into the rectangle to invert. Rows and times may come in either
// order. The result stays the zero rectangle when the object type has no area or the text's box
// can't be found, and drawing that does nothing.
void wed_d_sel_get_area_rect(wed_dsp_inst* d, RECT* rect) {
  *rect = RECT{0, 0, 0, 0};
  if (!WED_MUST(d != WED_NULL_INST, kUnit)) return;
  const wed_db_id db = d->db_id;
  const int a = wed_b_asel_get_start_row(db), b = wed_b_asel_get_end_row(db);
  const int r1 = std::min(a, b), r2 = std::max(a, b);
  RECT r{};
  r.top = std::max(wed_d_map_find_y_coord(d, r1), wed_d_map_get_wdsp_top(d));
  r.bottom = wed_d_map_find_y_coord(d, r2) + d->row_height;
  switch (wed_b_asel_get_obj_type(db)) {
    case WED_OBJ_HANDLE:
    case WED_OBJ_NAME:
      r.left = wed_d_map_get_bdsp_left(d);
      r.right = wed_d_map_get_wdsp_right(d);
      break;
    case WED_OBJ_VALUE:
      // Whole waveforms, from the document's start to its end: the area
      // ends where the selection it becomes is drawn to end (the column of
      // the document's end when the view shows it), since that selection
      // takes over the inverted pixels as they are.
      r.left = wed_d_map_get_vdsp_left(d);
      r.right = x_of(d, std::max(asel_start(db), asel_end(db)));
      break;
    case WED_OBJ_NODE_WAVE:
    case WED_OBJ_GROUP_WAVE: {
      const sca_time s = asel_start(db), e = asel_end(db);
      r.left = x_of(d, std::min(s, e));
      r.right = x_of(d, std::max(s, e));
      break;
    }
    case WED_OBJ_TEXT_WAVE: {
      const int row = wed_b_asel_get_start_row(db);
      int x = 0, width = 0;
      const sca_time s = asel_start(db);
      if (!wed_d_text_get_warea_bound_box(d, row, &s, wed_b_dsp_get_id(db, row), &x, &width)) return;
      r.left = x;
      r.right = x + width;
      // The same two-pixel inset as the text highlight in wed_d_sel_draw_sel; change both
      // together.
      r.top += 2;
      r.bottom -= 2;
      break;
    }
    default: return;
  }
  *rect = r;
}

void wed_d_sel_draw_area(wed_dsp_inst* d) {
  if (d == nullptr || d->window == nullptr) return;
  const int s = wed_c_inst_get_state(d->window);
  // Inverts only while one of the four selecting gestures is under way. As each call toggles the
  // pixels, the state must be the same for the call that draws the area and the one that takes it
  // off.
  if (s != WED_SEL_AREA_STATE && s != WED_SEL_WHOLE_WAVE_STATE && s != WED_SEL_SIGNAL_STATE &&
      s != WED_SEL_TEXT_OBJ_STATE)
    return;
  RECT r{};
  wed_d_sel_get_area_rect(d, &r);
  invert(d, r.left, r.top, r.right, r.bottom);
}

// Inverts the whole area, not just an outline, and does so in whatever state the window is.
void wed_d_sel_draw_area_border(wed_dsp_inst* d) {
  if (d == nullptr) return;
  RECT r{};
  wed_d_sel_get_area_rect(d, &r);
  invert(d, r.left, r.top, r.right, r.bottom);
}

// Goes from the old area to the new by inverting only what lies in exactly one of two overlapping
// rectangles, so the shared part doesn't flicker. From (10,10,50,30) to (10,10,60,40) it inverts
// (10,30,50,40), (50,10,60,30) and the corner (50,30,60,40).
void wed_d_sel_updt_rect(wed_dsp_inst* d, const RECT* o, const RECT* n) {
  const int la = std::min(o->left, n->left), lb = std::max(o->left, n->left);
  const int ra = std::min(o->right, n->right), rb = std::max(o->right, n->right);
  const int ta = std::min(o->top, n->top), tb = std::max(o->top, n->top);
  const int ba = std::min(o->bottom, n->bottom), bb = std::max(o->bottom, n->bottom);
  // The rectangle with the smaller left (right, top, bottom) and the one with the larger.
  const RECT* small_left = o->left <= n->left ? o : n;
  const RECT* large_right = o->right >= n->right ? o : n;
  const RECT* other_left = small_left == o ? n : o;
  const RECT* other_right = large_right == o ? n : o;
  // First the four side strips, each limited to the span both rectangles share in the other
  // direction, so that no strip covers a corner.
  if (o->top != n->top) invert(d, lb, ta, ra, tb);
  if (o->bottom != n->bottom) invert(d, lb, ba, ra, bb);
  if (o->left != n->left) invert(d, la, tb, lb, ba);
  if (o->right != n->right) invert(d, ra, tb, rb, ba);
  // A corner is inverted only if one rectangle reaches furthest on both of its sides; otherwise it
  // belongs to neither. When the two edges are equal the corner has no width, so it doesn't matter
  // which rectangle a tie picks.
  if (small_left->bottom > other_left->bottom) invert(d, la, ba, lb, bb);
  if (large_right->bottom > other_right->bottom) invert(d, ra, ba, rb, bb);
  if (small_left->top < other_left->top) invert(d, la, ta, lb, tb);
  if (large_right->top < other_right->top) invert(d, ra, ta, rb, tb);
}

void wed_d_sel_get_wave_rect(wed_dsp_inst* d, RECT* rect) {
  *rect = RECT{0, 0, 0, 0};
  if (!has_file(d)) return;
  const wed_db_id db = d->db_id;
  const sca_handle h = d->scf_handle;
  if (!WED_MUST(wed_b_sel_is_warea_valid(db, h), kUnit)) return;
  const int r1 = wed_b_sel_get_warea_start_row(db, h), r2 = wed_b_sel_get_warea_end_row(db, h);
  sca_time s = 0, e = 0;
  wed_b_sel_get_warea_start_time(db, h, &s);
  wed_b_sel_get_warea_end_time(db, h, &e);
  rect->top = std::max(wed_d_map_find_y_coord(d, r1), wed_d_map_get_wdsp_top(d));
  // Rows count from 1, so an end row below 1 has no position on screen and the bottom is set to 0
  // instead of being computed.
  rect->bottom = r2 < 1 ? 0 : std::min(wed_d_map_find_y_coord(d, r2) + d->row_height, wed_d_map_get_wdsp_bottom(d));
  // A selection of the whole document also covers the value column; any other starts at the column
  // of its start time.
  if (s == wed_d_doc_start(d) && e == wed_d_doc_end(d))
    rect->left = wed_d_map_get_vdsp_left(d);
  else
    rect->left = x_of(d, s);
  rect->right = x_of(d, e);
}

// An area dragged over waveforms from the document's start to its end
// becomes a selection of whole waveforms, drawn from the value column's
// left (wed_d_sel_get_wave_rect), while the area was inverted from the
// waveforms' left.  Once the value column is painted with the selection,
// the columns between its place and the area (the line that borders the
// waveforms) are inverted here, as a repaint of the selection draws them.
void wed_d_sel_draw_wave_left_of_area(wed_dsp_inst* d, const RECT* area) {
  if (!has_file(d) || !wed_b_sel_is_wave(d->db_id, d->scf_handle)) return;
  RECT sel{}, values{};
  wed_d_sel_get_wave_rect(d, &sel);
  wed_d_rect_get_value(d, 1, 0, 0, &values);
  // With the values ending at 120 and the area starting at 122, columns 120 and 121 are inverted.
  // For a selection that is not of whole waveforms, sel.left is normally the area's own left, and
  // the strip is empty.
  invert(d, std::max(sel.left, values.right), sel.top, std::min(area->left, sel.right), sel.bottom);
}

// Toggles the highlight of waveforms, signals and texts, so one call puts it on and the next takes
// it off. Both must see the same selection and the same view, or inverted pixels are left behind.
// Markers are not drawn here.
void wed_d_sel_draw_sel(wed_dsp_inst* d) {
  if (!has_file(d)) return;
  const wed_db_id db = d->db_id;
  const sca_handle h = d->scf_handle;
  if (wed_b_sel_is_wave(db, h)) {
    RECT r{};
    wed_d_sel_get_wave_rect(d, &r);
    invert(d, r.left, r.top, r.right, r.bottom);
  }
  if (wed_b_sel_is_signal(db, h)) {
    for (wed_sel_signal* e = wed_b_sel_get_first_signal(db, h); e != nullptr; e = wed_b_sel_get_next_signal(db, h, e)) {
      const int row = wed_b_sel_get_signal_row(db, h, e);
      if (row < 1 || row < d->top_row) continue;
      RECT r{};
      wed_d_rect_get_all(d, 0, row, row, &r);
      invert(d, r.left, r.top, r.right, r.bottom);
    }
  }
  // While the window has an edit control the texts are not inverted.
  if (wed_b_sel_is_text(db, h) && (d->window == nullptr || wed_c_inst_get_edit_hwnd(d->window) == nullptr)) {
    sca_time t = 0;
    wed_b_sel_get_text_start_time(db, h, &t);
    for (wed_sel_text* e = wed_b_sel_get_first_text(db, h); e != nullptr; e = wed_b_sel_get_next_text(db, h, e)) {
      const int row = wed_b_sel_get_text_row(db, h, e);
      int x = 0, width = 0;
      if (!wed_d_text_get_warea_bound_box(d, row, &t, wed_b_sel_get_text_id(db, h, e), &x, &width)) continue;
      const int y = wed_d_map_find_y_coord(d, row);
      invert(d, x, y + 2, x + width, y + d->row_height - 2);
    }
  }
}

void wed_d_sel_deselect_marker(wed_dsp_inst* d) {
  if (!has_file(d)) return;
  const wed_db_id db = d->db_id;
  const sca_handle h = d->scf_handle;
  for (wed_sel_marker* e = wed_b_sel_get_first_marker(db, h); e != nullptr; e = wed_b_sel_get_next_marker(db, h, e)) {
    sca_time m = 0;
    wed_b_sel_get_marker_start_time(db, h, e, &m);
    // Stopping here is right only while the markers are listed in order of time.
    if (m >= d->end_time) break;
    // A marker exactly at the view's start counts only if the document starts there too. With a
    // document starting at 0, a marker at 500 is skipped in a view that starts at 500.
    const bool at_start = m == d->start_time && m == wed_d_doc_start(d);
    if (m > d->start_time || at_start) {
      const int kind = wed_b_sel_get_marker_type(db, h, e);
      wed_d_mark_draw_rect(d, &m, kind, 1);
      wed_d_mark_draw_rect(d, &m, kind, 0);
    }
  }
}

// Changes only the screen. It reads the selection to find what to invert, so it must be called
// before the selection is dropped from the database.
void wed_d_sel_clear_selection(wed_dsp_inst* d, int) {
  if (!has_file(d)) return;
  wed_d_sel_draw_sel(d);
  if (wed_b_sel_is_marker(d->db_id, d->scf_handle)) wed_d_sel_deselect_marker(d);
}

// --- Overwrite previews --------------------------------------------------------------------------------

void wed_d_sel_find_ovrt_time_range(wed_dsp_inst* d, sca_time* lo, sca_time* hi, int* before, int* after,
                                    int look_up) {
  // The dragged end, b, may lie before a. With look_up set, only the level at that end is read
  // from the file; the other side keeps its stored level, as does the dragged end when the lookup
  // fails. A drag from 300 to 100 gives lo = 100, hi = 300, with before read at 100. The lookup
  // uses the time as dragged, before both ends are clamped to the view.
  const wed_db_id db = d->db_id;
  const sca_time a = asel_start(db), b = asel_end(db);
  const int row = wed_b_asel_get_start_row(db);
  const std::uint16_t id = wed_b_dsp_get_id(db, row);
  *before = wed_b_inst_get_ovrt_right_level(db);
  *after = wed_b_inst_get_ovrt_left_level(db);
  std::int16_t level = 0;
  if (a >= b) {
    *lo = b;
    *hi = a;
    if (look_up && wed_b_node_get_level_at_time(db, d->scf_handle, id, *lo, &level)) *before = level;
  } else {
    *lo = a;
    *hi = b;
    if (look_up && wed_b_node_get_level_at_time(db, d->scf_handle, id, *hi, &level)) *after = level;
  }
  *lo = tmax(tmin(*lo, d->end_time), d->start_time);
  *hi = tmax(tmin(*hi, d->end_time), d->start_time);
}

namespace {

// Screen rows of the levels 1, 0 and Z. Y grows downward, so high is the smallest number.
struct node_lines {
  int high, low, middle;
};

// The edge between two levels at x: none when they are equal or either is X.
void edge(wed_dsp_inst* d, int x, int from, int to, const node_lines& y) {
  if (from == to || from == 2 || to == 2) return;
  // Sorting the levels lets one case serve both directions: 3 to 0 and 0 to 3 both draw from the
  // middle to the low line.
  const int a = std::min(from, to), b = std::max(from, to);
  if (a == 0 && b == 1)
    wed_d_obj_draw_vline(d, y.high, y.low, x, R2_XORPEN, kPenPreview);
  else if (a == 1 && b == 3)
    wed_d_obj_draw_vline(d, y.high, y.middle, x, R2_XORPEN, kPenPreview);
  else if (a == 0 && b == 3)
    wed_d_obj_draw_vline(d, y.middle, y.low, x, R2_XORPEN, kPenPreview);
}

// An X band in XOR: the brush's pattern inverted into the pixels, so that
// the same call takes it off again.
void xor_band(wed_dsp_inst* d, int left, int top, int right, int bottom) {
  // Right and bottom are inclusive here, unlike in invert: columns 10 to 14 make a width of 5.
  if (d->brush[kBrushPreviewX] == nullptr || right < left || bottom < top) return;
  HGDIOBJ old = SelectObject(d->hdc, d->brush[kBrushPreviewX]);
  PatBlt(d->hdc, left, top, right - left + 1, bottom - top + 1, PATINVERT);
  SelectObject(d->hdc, old);
}

}  // namespace

// Drawn in XOR from the current view, gesture and levels, so a second call erases it only if none
// of these changed in between. Scrolling therefore calls it once before moving the view and once
// after.
void wed_d_sel_ovrt_wave(wed_dsp_inst* d) {
  if (!has_file(d)) return;
  sca_time lo = 0, hi = 0;
  int before = 0, after = 0;
  wed_d_sel_find_ovrt_time_range(d, &lo, &hi, &before, &after, 1);
  const int c = wed_b_inst_get_ovrt_current_level(d->db_id);
  const int x1 = x_of(d, lo), x2 = x_of(d, hi);
  node_lines y{};
  y.high = wed_d_map_find_y_coord(d, wed_b_asel_get_start_row(d->db_id)) + d->row_spacing;
  y.low = y.high + d->level_height;
  // Comes out at about half the level height. With level_height 14 and char_height 12 it is low -
  // (14 - 4) / 2 - 2, that is low - 7.
  y.middle = y.low - (d->level_height - d->char_height / 3) / 2 - d->char_height / 6;
  if (x1 == x2) {
    wed_d_obj_draw_vline(d, y.high, y.low, x1, R2_XORPEN, kPenPreview);
  } else {
    edge(d, x1, before, c, y);
    switch (c) {
      case 0: wed_d_obj_draw_hline(d, x1, x2, y.low, R2_XORPEN, kPenPreview); break;
      case 1: wed_d_obj_draw_hline(d, x1, x2, y.high, R2_XORPEN, kPenPreview); break;
      case 2: xor_band(d, x1, y.high, x2, y.low); break;
      // The Z line stops one column short at both ends and leaves those columns to the edges.
      case 3: wed_d_obj_draw_hline(d, x1 + 1, x2 - 1, y.middle, R2_XORPEN, kPenPreviewZ); break;
      default: wed_u_err_must("%", "overwrite level", kUnit, __LINE__); return;
    }
  }
  edge(d, x2, c, after, y);
}

void wed_d_sel_ovrt_group(wed_dsp_inst* d, int look_up) {
  if (!has_file(d)) return;
  sca_time lo = 0, hi = 0;
  int before = 0, after = 0;
  wed_d_sel_find_ovrt_time_range(d, &lo, &hi, &before, &after, look_up);
  const wed_db_id db = d->db_id;
  const sca_time e = asel_end(db);
  const int high = wed_d_map_find_y_coord(d, wed_b_asel_get_start_row(db)) + d->row_spacing;
  const int low = high + d->level_height;
  // With equal levels on both sides the preview is just two parallel lines; otherwise the lines
  // run up to a cross at the dragged end.
  if (wed_b_inst_get_ovrt_right_level(db) == wed_b_inst_get_ovrt_left_level(db)) {
    wed_d_obj_draw_hline(d, x_of(d, lo), x_of(d, hi), high, R2_XORPEN, kPenPreview);
    wed_d_obj_draw_hline(d, x_of(d, lo), x_of(d, hi), low, R2_XORPEN, kPenPreview);
    return;
  }
  const int xe = x_of(d, e), half = d->char_width / 2;
  // A drag to the right has its dragged end at hi, so the lines start at lo and stop half a
  // character before the cross. With lo at column 100, the end at 200 and char_width 8, they run
  // from 100 to 196 and the diagonals span 196 to 204. A drag to the left draws from hi back to
  // half a character after the cross.
  if (lo != e) {
    wed_d_obj_draw_hline(d, x_of(d, lo), xe - half, high, R2_XORPEN, kPenPreview);
    wed_d_obj_draw_hline(d, x_of(d, lo), xe - half, low, R2_XORPEN, kPenPreview);
  } else {
    wed_d_obj_draw_hline(d, x_of(d, hi), xe + half, high, R2_XORPEN, kPenPreview);
    wed_d_obj_draw_hline(d, x_of(d, hi), xe + half, low, R2_XORPEN, kPenPreview);
  }
  wed_d_obj_draw_dline(d, xe - half, high, xe + half, low, R2_XORPEN, kPenPreview);
  wed_d_obj_draw_dline(d, xe + half, high, xe - half, low, R2_XORPEN, kPenPreview);
}

// Marks in XOR where dragged rows would be inserted. Call it again before the end row or the top
// row changes, to take the line off.
void wed_d_sel_draw_insert_border(wed_dsp_inst* d) {
  if (d == nullptr || d->row_height <= 0) return;
  const int v = (wed_d_map_get_wdsp_bottom(d) - wed_d_map_get_wdsp_top(d)) / d->row_height;
  const int start = wed_b_asel_get_start_row(d->db_id), end = wed_b_asel_get_end_row(d->db_id);
  // Nothing is drawn on the starting row or past the last row that fits whole: with top_row 3 and
  // v = 10, row 12 gets a line and row 13 does not.
  if (start == end || end >= d->top_row + v) return;
  // Moving down, the line goes below the target row; moving up, above it. From row 2 to 5 it is at
  // the bottom of row 5, from 5 to 2 at the top of row 2.
  const int y = start < end ? wed_d_map_find_y_coord(d, end) + d->row_height : wed_d_map_find_y_coord(d, end);
  wed_d_obj_draw_hline(d, wed_d_map_get_bdsp_left(d), wed_d_map_get_wdsp_right(d), y, R2_XORPEN, kPenPreview);
}
