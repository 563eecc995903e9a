// Invalidation regions: the rectangle of each part of the display for a
// run of rows (and in the waveform area a time range), and what a changed
// node, state machine, text, group, paste, cursor or selection leaves
// stale.  A changed channel also invalidates the rows of the groups it is
// a member of, which draw its levels too.

#include <algorithm>

#include "wedw/wedc_internal.h"

using namespace wed_time;

namespace {

// Turns rows, times and changed items into window rectangles and passes them to InvalidateRect, so
// that painting happens later. The rectangle functions combine column edges and row positions from
// the wed_d_map functions; the invalidation functions build on them. For a changed item the
// visible rows are walked, and each match goes through invalidate_row, which picks the parts and
// widens the time span by the kind of row. Walks that read the signal file run between
// wed_d_read_begin and wed_d_read_end. An instance without a window has nothing invalidated.
constexpr const char* kUnit = "weddrect";
// A changed node repaints 1 ns either side of the change.
constexpr sca_time kNodeMargin = 10;

// The three checks build on each other and stop at the first failure, so db_id and scf_handle are
// read only from an instance that is not null.
bool dsp_ok(const wed_dsp_inst* d) { return WED_MUST(d != WED_NULL_INST, kUnit); }
bool doc_ok(const wed_dsp_inst* d) { return dsp_ok(d) && WED_MUST(d->db_id != WED_NULL_INST, kUnit); }
bool file_ok(const wed_dsp_inst* d) { return doc_ok(d) && WED_MUST(d->scf_handle != WED_NULL_SCF, kUnit); }

// With whole set, r1 and r2 are ignored and the height is that of the waveform area. Otherwise the
// bottom is the top of r2 plus a row height plus extra: r2 at 80 with height 20 ends at 100, or at
// 99 when extra is -1.
void rows_rect(wed_dsp_inst* d, int whole, int r1, int r2, int left, int right, int extra, RECT* rect) {
  rect->left = left;
  rect->right = right;
  if (whole) {
    rect->top = wed_d_map_get_wdsp_top(d);
    rect->bottom = wed_d_map_get_wdsp_bottom(d);
    return;
  }
  rect->top = wed_d_map_find_y_coord(d, r1);
  rect->bottom = wed_d_map_find_y_coord(d, r2) + wed_d_map_get_row_height(d) + extra;
}

void invalidate(wed_dsp_inst* d, const RECT& r) {
  // TRUE has the background erased as well when the window is next painted.
  if (d->window != nullptr) InvalidateRect(d->window, &r, TRUE);
}

int last_visible_row(wed_dsp_inst* d) {
  return std::min(wed_b_env_get_dsp_rows(d->db_id), wed_d_map_get_bottom_dsp_row(d));
}

// The start stops at time 0 instead of going below it: t1 4 gives 0, and t1 25 gives 15.
void node_span(sca_time t1, sca_time t2, sca_time* a, sca_time* b) {
  *a = t1 < kNodeMargin ? 0 : t1 - kNodeMargin;
  *b = add(t2, kNodeMargin);
}

// The invalidation of one matching row: everything, or the flagged parts and the time span.
void invalidate_row(wed_dsp_inst* d, int row, int all, int info, int value, int wave, sca_time t1, sca_time t2) {
  if (all) {
    wed_d_rect_invalid_all(d, 0, row, row);
    return;
  }
  if (info) wed_d_rect_invalid_info(d, 0, row, row);
  if (value) wed_d_rect_invalid_value(d, 0, row, row);
  // The widened span needs variables of its own. The area functions write their results before
  // they read t1 and t2, so passing the same variables for both would spoil the comparison.
  sca_time a = t1, b = t2;
  if (wave) {
    switch (wed_b_dsp_get_dsp_type(d->db_id, row)) {
      case WED_MACHINE_ITEM: wed_d_rect_get_machine_area(d, row, &t1, &t2, &a, &b); break;
      case WED_GROUP_ITEM: wed_d_rect_get_group_area(d, row, &t1, &t2, &a, &b); break;
      default: node_span(t1, t2, &a, &b); break;
    }
  }
  // Runs whether or not wave is set; that flag decides only if the span is widened first.
  wed_d_rect_invalid_partial_wave(d, 0, row, row, &a, &b);
}

// The member ids of a group (true when read).
bool group_members(sca_handle h, std::uint16_t group_id, std::uint16_t* ids, int* count) {
  // The ids are read straight into the caller's array, which must have room for
  // WED_MAX_GROUP_MEMBERS. The count is written only on success.
  scf_group_info info{};
  info.members = ids;
  int found = 0;
  if (sca_get_group_info(h, group_id, WED_MAX_GROUP_MEMBERS, &info, &found) != SCA_OK || !found) return false;
  *count = info.member_count;
  return true;
}

// Follows a linked selection list and stretches low and high over its rows: 7, 3 and 5 give 3 and
// 7. An empty list changes neither, which the caller recognises by low still being above high.
template <class Entry, class RowOf>
void widen(Entry* first, Entry* (*next)(wed_db_id, sca_handle, Entry*), wed_db_id db, sca_handle h, RowOf row_of,
           int* low, int* high) {
  for (Entry* e = first; e != nullptr; e = next(db, h, e)) {
    const int row = row_of(db, h, e);
    *low = std::min(*low, row);
    *high = std::max(*high, row);
  }
}

}  // namespace

// --- Rectangles --------------------------------------------------------------------------------------

void wed_d_rect_get_name(wed_dsp_inst* d, int whole, int r1, int r2, RECT* rect) {
  if (dsp_ok(d)) rows_rect(d, whole, r1, r2, wed_d_map_get_bdsp_left(d), wed_d_map_get_ndsp_right(d), -1, rect);
}
void wed_d_rect_get_type(wed_dsp_inst* d, int whole, int r1, int r2, RECT* rect) {
  if (dsp_ok(d)) rows_rect(d, whole, r1, r2, wed_d_map_get_tdsp_left(d), wed_d_map_get_tdsp_right(d), -1, rect);
}
// With the column reaching 150 and the waveform area starting at 140, the right edge becomes 139.
void wed_d_rect_get_value(wed_dsp_inst* d, int whole, int r1, int r2, RECT* rect) {
  // In a window too narrow for the value column the waveform area keeps one
  // column at the window's right edge, inside the value column's reach: the
  // value column's place stops left of the reference cursor's line there
  // (two pixels wide), since the values are painted without the cursor.
  if (dsp_ok(d))
    rows_rect(d, whole, r1, r2, wed_d_map_get_vdsp_left(d),
              std::min(wed_d_map_get_vdsp_right(d), wed_d_map_get_wdsp_left(d) - 1), 0, rect);
}
void wed_d_rect_get_info(wed_dsp_inst* d, int whole, int r1, int r2, RECT* rect) {
  if (dsp_ok(d)) rows_rect(d, whole, r1, r2, wed_d_map_get_bdsp_left(d), wed_d_map_get_vdsp_right(d), -1, rect);
}
void wed_d_rect_get_wave(wed_dsp_inst* d, int whole, int r1, int r2, RECT* rect) {
  if (dsp_ok(d)) rows_rect(d, whole, r1, r2, wed_d_map_get_wdsp_left(d), wed_d_map_get_wdsp_right(d), -1, rect);
}

// With whole set the times are not used. Otherwise they become the left and right edges, and two
// times on the same pixel give a rectangle without width.
void wed_d_rect_get_partial_wave(wed_dsp_inst* d, int whole, int r1, int r2, const sca_time* t1, const sca_time* t2,
                                 RECT* rect) {
  if (!dsp_ok(d)) return;
  if (whole) {
    *rect = RECT{wed_d_map_get_wdsp_left(d), wed_d_map_get_wdsp_top(d), wed_d_map_get_wdsp_right(d),
                 wed_d_map_get_wdsp_bottom(d)};
    return;
  }
  rows_rect(d, 0, r1, r2, wed_d_map_find_x_coord(d, t1), wed_d_map_find_x_coord(d, t2), 0, rect);
}

void wed_d_rect_get_all(wed_dsp_inst* d, int whole, int r1, int r2, RECT* rect) {
  if (!dsp_ok(d)) return;
  // Called without whole even for the full display: it supplies left and right, and the lines
  // below then replace top and bottom. That is why callers can pass rows 0 and 0 with whole set.
  rows_rect(d, 0, r1, r2, wed_d_map_get_bdsp_left(d), wed_d_map_get_wdsp_right(d), 0, rect);
  if (!whole) return;
  RECT cursor{};
  wed_d_mark_get_ref_cursor_rect(d, &cursor);
  rect->top = cursor.top;
  rect->bottom = wed_d_map_get_wdsp_bottom(d);
}

void wed_d_rect_get_scale(wed_dsp_inst* d, RECT* rect) {
  if (!dsp_ok(d)) return;
  *rect = RECT{wed_d_map_get_wdsp_left(d), wed_d_map_get_sdsp_top(d), d->client_rect.right,
               wed_d_map_get_sdsp_bottom(d)};
}

// Starts from the full view and, unless t1 to t2 already covers it, looks up the group's change
// before t1 and the one after t2. With changes at 250 and 500, a span of 300 to 400 in a view of 0
// to 1000 becomes 250 to 500. from and to must not point at t1 and t2.
void wed_d_rect_get_group_area(wed_dsp_inst* d, int row, const sca_time* t1, const sca_time* t2, sca_time* from,
                               sca_time* to) {
  if (!file_ok(d)) return;
  *from = d->start_time;
  *to = d->end_time;
  if (*t1 > d->start_time || *t2 < d->end_time) {
    const std::uint16_t id = wed_b_dsp_get_id(d->db_id, row);
    wed_b_grp_get_change(d->db_id, d->scf_handle, id, WED_PREV_CHANGE, *t1, from);
    wed_b_grp_get_change(d->db_id, d->scf_handle, id, WED_NEXT_CHANGE, *t2, to);
  }
}

// Works like the group version, but looks up the changes by the row's own id as a node.
void wed_d_rect_get_machine_area(wed_dsp_inst* d, int row, const sca_time* t1, const sca_time* t2, sca_time* from,
                                 sca_time* to) {
  if (!file_ok(d)) return;
  *from = d->start_time;
  *to = d->end_time;
  if (*t1 > d->start_time || *t2 < d->end_time) {
    const std::uint16_t id = wed_b_dsp_get_id(d->db_id, row);
    wed_b_node_get_change(d->db_id, d->scf_handle, id, WED_PREV_CHANGE, *t1, from);
    wed_b_node_get_change(d->db_id, d->scf_handle, id, WED_NEXT_CHANGE, *t2, to);
  }
}

// --- Invalidation ------------------------------------------------------------------------------------------

void wed_d_rect_invalid_info(wed_dsp_inst* d, int whole, int r1, int r2) {
  RECT r{};
  wed_d_rect_get_info(d, whole, r1, r2, &r);
  invalidate(d, r);
}

void wed_d_rect_invalid_value(wed_dsp_inst* d, int whole, int r1, int r2) {
  RECT r{};
  wed_d_rect_get_value(d, whole, r1, r2, &r);
  invalidate(d, r);
}

void wed_d_rect_invalid_partial_wave(wed_dsp_inst* d, int whole, int r1, int r2, const sca_time* t1,
                                     const sca_time* t2) {
  RECT r{};
  wed_d_rect_get_partial_wave(d, whole, r1, r2, t1, t2, &r);
  // One pixel more on each side keeps edges drawn on the limits inside, and gives a span of a
  // single pixel column some width: x 200 to 200 becomes 199 to 201.
  r.left -= 1;
  r.right += 1;
  invalidate(d, r);
}

void wed_d_rect_invalid_all(wed_dsp_inst* d, int whole, int r1, int r2) {
  RECT r{};
  wed_d_rect_get_all(d, whole, r1, r2, &r);
  invalidate(d, r);
}

void wed_d_rect_invalid_ref_cursor(wed_dsp_inst* d) {
  RECT r{};
  wed_d_mark_get_ref_cursor_rect(d, &r);
  invalidate(d, r);
}

void wed_d_rect_invalid_scalar(wed_dsp_inst* d, std::uint16_t id, int type, int all, int info, int value, int wave,
                               const sca_time* t1, const sca_time* t2, int member_check) {
  // A failed wed_d_read_begin returns without a matching end. Once it has succeeded, the way out
  // must pass wed_d_read_end.
  if (!dsp_ok(d) || d->db_id == WED_NULL_INST || !wed_d_read_begin(d, d->scf_handle)) return;
  for (int row = d->top_row; row <= last_visible_row(d); ++row) {
    const int row_type = wed_b_dsp_get_dsp_type(d->db_id, row);
    const std::uint16_t row_id = wed_b_dsp_get_id(d->db_id, row);
    // The group is asked about membership only when member_check is set and the row is a group, so
    // other rows cost no lookup.
    const bool match = (row_type == type && row_id == id) ||
                       (member_check && row_type == WED_GROUP_ITEM &&
                        wed_b_grp_is_scalar_member(d->db_id, d->scf_handle, row_id, id));
    if (match) invalidate_row(d, row, all, info, value, wave, *t1, *t2);
  }
  wed_d_read_end(d, d->scf_handle);
}

void wed_d_rect_invalid_group(wed_dsp_inst* d, std::uint16_t id, int all, int info, int value, int wave,
                              const sca_time* t1, const sca_time* t2) {
  if (!dsp_ok(d) || d->db_id == WED_NULL_INST || !wed_d_read_begin(d, d->scf_handle)) return;
  std::uint16_t ids[WED_MAX_GROUP_MEMBERS] = {};
  int count = 0;
  // A group whose members cannot be read invalidates nothing, not even its own row.
  if (group_members(d->scf_handle, id, ids, &count)) {
    // The last, partly shown row is visited too: it shows the group or a member.
    for (int row = d->top_row; row <= last_visible_row(d); ++row) {
      const int row_type = wed_b_dsp_get_dsp_type(d->db_id, row);
      const std::uint16_t row_id = wed_b_dsp_get_id(d->db_id, row);
      bool match = false;
      if (row_type == WED_GROUP_ITEM && row_id == id) {
        // Another group matches if it shares at least one member, and only for a full or waveform
        // change: its name is not touched by this group's change. The search stops at the first
        // shared member.
        match = true;
      } else if (row_type == WED_GROUP_ITEM && (all || wave)) {
        for (int m = 0; m < count && !match; ++m)
          match = wed_b_grp_is_scalar_member(d->db_id, d->scf_handle, row_id, ids[m]) != 0;
      } else if (row_type == WED_NODE_ITEM) {
        // A node shown in a row of its own is stale too when it belongs to the group.
        match = std::find(ids, ids + count, row_id) != ids + count;
      }
      if (match) invalidate_row(d, row, all, info, value, wave, *t1, *t2);
    }
  }
  wed_d_read_end(d, d->scf_handle);
}

void wed_d_rect_invalid_all_group_waves(wed_dsp_inst* d) {
  if (!dsp_ok(d) || d->db_id == WED_NULL_INST || !wed_d_read_begin(d, d->scf_handle)) return;
  const sca_time start = wed_d_doc_start(d), end = wed_d_doc_end(d);
  const int rows = wed_b_dsp_get_row_count(d->db_id);
  // Walks the whole list of rows, not only the visible ones, because a group scrolled out of view
  // can share members with rows on screen.
  for (int row = 1; row <= rows; ++row) {
    if (wed_b_dsp_get_dsp_type(d->db_id, row) != WED_GROUP_ITEM) continue;
    // This call begins and ends a read of its own inside the one opened above, so reads have to
    // nest.
    wed_d_rect_invalid_group(d, wed_b_dsp_get_id(d->db_id, row), 0, 0, 0, 1, &start, &end);
    // Paints at once, group by group, before the next one is invalidated.
    if (d->window != nullptr) UpdateWindow(d->window);
  }
  wed_d_read_end(d, d->scf_handle);
}

// end_row is exclusive: 3 and 6 treat rows 3, 4 and 5. The run is also cut to WED_FIRST_ROW and
// WED_LAST_ROW.
void wed_d_rect_invalid_paste_wave(wed_dsp_inst* d, int first_row, int end_row, const sca_time* t1,
                                   const sca_time* t2) {
  if (!doc_ok(d)) return;
  for (int row = std::max(first_row, WED_FIRST_ROW); row < end_row && row <= WED_LAST_ROW; ++row) {
    const int type = wed_b_dsp_get_dsp_type(d->db_id, row);
    const std::uint16_t id = wed_b_dsp_get_id(d->db_id, row);
    // An empty row has no signal to look up, so just its time span is invalidated.
    if (type == 0 || type == WED_EMPTY_ITEM)
      wed_d_rect_invalid_partial_wave(d, 0, row, row, t1, t2);
    else if (type == WED_GROUP_ITEM)
      wed_d_rect_invalid_group(d, id, 0, 0, 1, 1, t1, t2);
    else
      wed_d_rect_invalid_scalar(d, id, type, 0, 0, 1, 1, t1, t2, type == WED_NODE_ITEM);
  }
}

// Only the first kind of selection that applies is handled. Its rows are merged into one run from
// lowest to highest, so unselected rows in between are repainted as well; a marker repaints the
// whole display.
void wed_d_rect_invalid_selection(wed_dsp_inst* d) {
  if (!file_ok(d)) return;
  wed_db_id db = d->db_id;
  const sca_handle h = d->scf_handle;
  // Starting with low above high means no rows yet. If that still holds at the end, nothing is
  // invalidated.
  int low = WED_MAX_DISPLAY_ROW, high = 0;
  if (wed_b_sel_is_signal(db, h)) {
    widen(wed_b_sel_get_first_signal(db, h), wed_b_sel_get_next_signal, db, h, wed_b_sel_get_signal_row, &low, &high);
  } else if (wed_b_sel_is_wave(db, h)) {
    if (wed_b_sel_is_warea_valid(db, h)) {
      low = wed_b_sel_get_warea_start_row(db, h);
      high = wed_b_sel_get_warea_end_row(db, h);
    }
  } else if (wed_b_sel_is_text(db, h)) {
    widen(wed_b_sel_get_first_text(db, h), wed_b_sel_get_next_text, db, h, wed_b_sel_get_text_row, &low, &high);
  } else if (wed_b_sel_is_marker(db, h)) {
    wed_d_rect_invalid_all(d, 1, 0, 0);
    return;
  } else if (wed_b_sel_is_nodename(db, h)) {
    widen(wed_b_sel_get_first_nodename(db, h), wed_b_sel_get_next_nodename, db, h, wed_b_sel_get_nodename_row, &low,
          &high);
  }
  if (low <= high) wed_d_rect_invalid_all(d, 0, low, high);
}
