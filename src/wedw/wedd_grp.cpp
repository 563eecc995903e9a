// Group rows (buses): the text columns and the waveform as a chain of value
// boxes, one per interval over which the members' levels stay the same,
// each with its value as text and a crossing where the value changes.
// Values shorter than two pixels are absorbed into one box (a box begins
// only at the first change of a two-pixel cell of time); a box that a
// repaint shows only in part is widened to its visible extent so that its
// outline and text come out whole, and a box draws only in its own
// columns, so that a repaint of some boxes leaves the rest as they were.
// Members are moved to a time by seeking, not by walking every transition
// in between.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "wedw/wedd_internal.h"
#include "wedw/wed_wave.h"

using namespace wed_time;

namespace {

constexpr const char* kUnit = "weddgrp";
constexpr int kTextSize = WED_NAME_SIZE;

bool dsp_ok(const wed_dsp_inst* d) { return WED_MUST(d != WED_NULL_INST, kUnit); }
bool doc_ok(const wed_dsp_inst* d) { return dsp_ok(d) && WED_MUST(d->db_id != WED_NULL_INST, kUnit); }

// The members of one group drawing: their ids and cursors in the file drawn.
struct members {
  int count = 0;
  std::uint16_t ids[WED_MAX_GROUP_MEMBERS] = {};
  wed_node_cursor cursors[WED_MAX_GROUP_MEMBERS];
  std::int16_t levels[WED_MAX_GROUP_MEMBERS] = {};
};

// The ids of the group's members (mapped to the compare file when asked): false when unreadable.
bool read_members(wed_dsp_inst* d, std::uint16_t group_id, bool compare, members* m) {
  scf_group_info info{};
  info.members = m->ids;
  int found = 0;
  if (sca_get_group_info(d->scf_handle, group_id, WED_MAX_GROUP_MEMBERS, &info, &found) != SCA_OK || !found)
    return false;
  m->count = info.member_count;
  if (!compare) return true;
  for (int i = 0; i < m->count; ++i) {
    m->ids[i] = wed_b_cmp_map_scf_id(d->db_id, m->ids[i]);
    if (m->ids[i] == 0) return false;
  }
  return true;
}

// Positions every member on its transition in force at t.
bool position(sca_handle h, members* m, sca_time t) {
  for (int i = 0; i < m->count; ++i) {
    if (sca_goto_transition(h, m->ids[i], t, &m->cursors[i].ref, &m->cursors[i].start) != SCA_OK) return false;
    m->levels[i] = m->cursors[i].ref ? sca_trans_at(m->cursors[i].ref).level : WED_LEVEL_X;
  }
  return true;
}

void levels_at(sca_handle h, members* m, sca_time t, std::int16_t* out) {
  for (int i = 0; i < m->count; ++i) out[i] = wed_d_advance_cursor(h, m->ids[i], &m->cursors[i], t);
}

// The latest change at or before t over the members (the start of the value in force at t).
sca_time value_start(wed_dsp_inst* d, const members& m) {
  sca_time r = wed_d_doc_start(d);
  for (int i = 0; i < m.count; ++i)
    if (m.cursors[i].ref) r = tmax(r, m.cursors[i].start);
  return r;
}

// The earliest end of the members' transitions, never after the document's end.
sca_time next_change(wed_dsp_inst* d, const members& m) {
  sca_time n = wed_d_doc_end(d);
  for (int i = 0; i < m.count; ++i)
    if (m.cursors[i].ref) n = tmin(n, add(m.cursors[i].start, sca_trans_at(m.cursors[i].ref).duration()));
  return n;
}

bool same(const std::int16_t* a, const std::int16_t* b, int n) { return std::equal(a, a + n, b); }

// Values shorter than two pixels are absorbed into a box: time runs in
// cells of two pixels' time from 0, and a box begins only at the first
// change of a cell, so that where boxes begin depends on the file and the
// zoom alone, not on where a drawing begins (the view's start, a
// repaint's edge).  The cells' length; 0 (nothing absorbed) without a scale.
sca_time cell_span(wed_dsp_inst* d) {
  sca_time tpp = 0;
  wed_d_map_find_time_per_pixel(d, &tpp);
  return 2 * tpp;
}

// The first change at or after t (the document's end when none).
sca_time first_change_from(wed_dsp_inst* d, sca_handle h, members* m, sca_time t) {
  const sca_time first = wed_d_doc_start(d);
  if (t <= first) return first;
  if (!position(h, m, t - 1)) return t;
  return next_change(d, *m);
}

// Positions the members at the start of the box around t, and gives it:
// the first change of the cell in which the value in force at t began.
bool position_at_box(wed_dsp_inst* d, sca_handle h, members* m, sca_time t, sca_time* start) {
  if (!position(h, m, t)) return false;
  const sca_time cell = cell_span(d), r = value_start(d, *m);
  *start = cell == 0 ? r : tmin(r, first_change_from(d, h, m, r - r % cell));
  return position(h, m, *start);
}

// The value text of member levels; a member holding a state value (a
// channel file may) counts as unknown, as on its own node row, and a group
// whose radix a file gives as none of the four has no value text.
int value_string(wed_dsp_inst* d, std::uint16_t group_id, const std::int16_t* levels, char* text, int prefix) {
  std::uint16_t ids[WED_MAX_GROUP_MEMBERS];
  scf_group_info info{};
  info.members = ids;
  int found = 0;
  if (sca_get_group_info(d->scf_handle, group_id, WED_MAX_GROUP_MEMBERS, &info, &found) != SCA_OK || !found ||
      std::strcmp(wed_u_gen_radix_to_string(info.display), "UNDEFINED") == 0)
    return 0;
  std::int16_t shown[WED_MAX_GROUP_MEMBERS];
  for (int i = 0; i < WED_MAX_GROUP_MEMBERS; ++i)
    shown[i] = levels[i] >= WED_LEVEL_0 && levels[i] <= WED_LEVEL_Z ? levels[i] : WED_LEVEL_X;
  return wed_b_grp_value_to_string(d->db_id, d->scf_handle, group_id, shown, text, prefix);
}

// Where a box's value text goes: the left edge and width of the box (its
// half in a split box) and the room for the text inside it.
struct label_place {
  int x1, w, room;
};
label_place place_of_label(wed_dsp_inst* d, int compare, const sca_time* s, const sca_time* e) {
  label_place p{wed_d_map_find_x_coord(d, s), 0, 0};
  p.w = wed_d_map_find_x_coord(d, e) - p.x1;
  p.room = p.w - 2 * (d->char_width / 2);
  if (d->split_box_text) {
    // The own text in the box's left half, the compare text in its right
    // half, each half keeping room for the crossing on its outer side.
    p.w /= 2;
    if (compare) p.x1 += p.w;
    p.room = p.w - d->char_width / 2;
  }
  return p;
}

void draw_int_and_value(wed_dsp_inst* d, int row, std::uint16_t group_id, int compare, const sca_time* s,
                        const sca_time* e, const std::int16_t* levels, const sca_time* r, const sca_time* n) {
  wed_d_grp_draw_int_int(d, row, compare, s, e, r, n);
  // A box too narrow for any text shows none: its value is not worked out.
  if (d->char_width >= place_of_label(d, compare, s, e).room) return;
  char text[kTextSize] = "";
  if (value_string(d, group_id, levels, text, 0) == 1)
    wed_d_grp_draw_int_value(d, row, compare, s, e, text);
}

void draw_interval(wed_dsp_inst* d, int row, std::uint16_t group_id, int compare, sca_time s, sca_time e,
                   const std::int16_t* levels, sca_time r, sca_time n) {
  // A repaint that shows a box in part draws it over its visible extent,
  // so that its outline and value come out as a whole repaint draws them
  // (the paint's clipping keeps the rest).  Nothing is erased: the paint
  // cleared its region, and the crossings the boxes either side drew into
  // this one's columns stay, as in a whole repaint.
  sca_time d1 = s, d2 = e;
  if (s > r && s > d->start_time && (compare || !wed_b_find_stitch_at_time(d->db_id, d->scf_handle, s - 1, s - 1)))
    d1 = tmax(r, d->start_time);
  if (e < n && e < d->end_time && (compare || !wed_b_find_stitch_at_time(d->db_id, d->scf_handle, e, e)))
    d2 = tmin(n, d->end_time);
  draw_int_and_value(d, row, group_id, compare, &d1, &d2, levels, &r, &n);
}

// The interval walk from t1 to t2 with the members positioned at t1.
void draw_wave(wed_dsp_inst* d, int row, int compare, std::uint16_t group_id, sca_time t1, sca_time t2, members* m,
               sca_time r) {
  sca_handle h = compare ? wed_d_cmp_handle(d) : d->scf_handle;
  sca_time tpp = 0;
  wed_d_map_find_time_per_pixel(d, &tpp);
  const sca_time doc_end = wed_d_doc_end(d);
  std::int16_t w[WED_MAX_GROUP_MEMBERS];
  sca_time s = t1;
  while (true) {
    const sca_time n = next_change(d, *m);
    if (n >= t2 || n >= doc_end) {
      draw_interval(d, row, group_id, compare, s, t2, m->levels, r, n);
      return;
    }
    levels_at(h, m, n, w);
    if (same(w, m->levels, m->count)) continue;
    // Changes in the cell of the box's start are absorbed into it,
    // wherever the drawing began (a repaint beginning a pixel before a
    // change keeps the box before it and its label).
    const sca_time cell = 2 * tpp;
    const sca_time narrow = cell == 0 ? r : add(r - r % cell, cell);
    if (n < narrow) {
      // The box takes the value in force at its cell's end; a change right
      // at the end begins the next box.
      if (narrow >= t2) {
        // The last box runs past the drawing's end: drawn to its own end, as mid-view.
        if (narrow >= doc_end) {
          draw_interval(d, row, group_id, compare, s, t2, m->levels, r, doc_end);
          return;
        }
        levels_at(h, m, narrow - 1, m->levels);
        std::copy(m->levels, m->levels + m->count, w);
        const sca_time e = first_change_from(d, h, m, narrow);
        draw_interval(d, row, group_id, compare, s, t2, w, r, e);
        return;
      }
      levels_at(h, m, narrow - 1, m->levels);
      continue;
    }
    draw_interval(d, row, group_id, compare, s, n, m->levels, r, n);
    std::copy(w, w + m->count, m->levels);
    r = s = n;
  }
}

void draw_cmp_grp(wed_dsp_inst* d, int row, std::uint16_t group_id, const sca_time* t1, const sca_time* t2) {
  const sca_handle cmp = wed_d_cmp_handle(d);
  if (cmp == WED_NULL_SCF || !wed_b_grp_is_in_cmp_file(d->db_id, d->scf_handle, group_id)) return;
  members m;
  sca_time start = 0;
  if (!read_members(d, group_id, true, &m) || !position_at_box(d, cmp, &m, *t1, &start)) return;
  draw_wave(d, row, 1, group_id, start, *t2, &m, start);
}

int value_text(wed_dsp_inst* d, std::uint16_t group_id, char* text, int size) {
  if (!doc_ok(d) || d->scf_handle == WED_NULL_SCF || wed_b_env_get_value_len(d->db_id) <= 0) return 0;
  const sca_time t = wed_d_value_time(d);
  std::int16_t levels[WED_MAX_GROUP_MEMBERS] = {};
  char own[WED_MAX_NAME + 16] = "";
  if (!wed_b_grp_get_value_at_time(d->db_id, d->scf_handle, group_id, 0, t, levels) ||
      !value_string(d, group_id, levels, own, 1))
    return 0;
  std::snprintf(text, static_cast<std::size_t>(size), "%s", own);
  if (!wed_b_inst_get_cmp_mode(d->db_id) || !wed_b_grp_is_in_cmp_file(d->db_id, d->scf_handle, group_id)) return 1;
  char other[kTextSize] = "";
  if (wed_b_grp_get_value_at_time(d->db_id, d->scf_handle, group_id, 1, t, levels) &&
      value_string(d, group_id, levels, other, 0))
    std::snprintf(text, static_cast<std::size_t>(size), "%s (%s)", own, other);
  return 1;
}

}  // namespace

void wed_d_grp_draw_grp(wed_dsp_inst* d, int row, const sca_time* t1, const sca_time* t2) {
  if (!doc_ok(d) || !WED_MUST(d->scf_handle != WED_NULL_SCF, kUnit)) return;
  const std::uint16_t group_id = wed_b_dsp_get_id(d->db_id, row);
  auto m = std::make_unique<members>();
  // A group that can't be read (gone, or over 256 members) has no waveform.
  sca_time start = 0;
  if (!read_members(d, group_id, false, m.get()) || !position_at_box(d, d->scf_handle, m.get(), *t1, &start)) return;
  // With a compare chain over the row, the two chains' value texts share
  // each box's one line of text side by side instead of on top of each other.
  const bool compared = wed_b_inst_get_cmp_mode(d->db_id) && wed_d_cmp_handle(d) != WED_NULL_SCF &&
                        wed_b_grp_is_in_cmp_file(d->db_id, d->scf_handle, group_id);
  d->split_box_text = compared ? 1 : 0;
  draw_wave(d, row, 0, group_id, start, *t2, m.get(), start);
  if (compared) draw_cmp_grp(d, row, group_id, t1, t2);
  d->split_box_text = 0;
}

void wed_d_grp_draw_int_int(wed_dsp_inst* d, int row, int compare, const sca_time* s, const sca_time* e,
                            const sca_time* value_start, const sca_time* value_end) {
  if (!doc_ok(d)) return;
  const int pen = compare ? WED_PEN_CMP : WED_PEN_GROUP;
  // The box's shape (narrow or not, its crossings) comes from its own ends
  // where the view's edges cut it, mapped as mid-view and cut to the area:
  // its columns at the edges look as when it lies in the middle.
  const sca_time from_t = *s <= d->start_time ? tmin(*value_start, *s) : *s;
  const sca_time to_t = *e >= d->end_time ? tmax(*value_end, *e) : *e;
  const bool left = *value_start == from_t && from_t != wed_d_doc_start(d);
  const bool right = *value_end == to_t && to_t != wed_d_doc_end(d);
  const wed_row_band b = wed_d_box_band(d, row);
  const int x1 = wed_d_column(d, from_t), x2 = wed_d_column(d, to_t);
  const int area_left = wed_d_map_get_wdsp_left(d), area_right = wed_d_map_get_wdsp_right(d);
  const bool cut = x1 < area_left || x2 > area_right;
  const int saved = cut ? SaveDC(d->hdc) : 0;
  if (cut) IntersectClipRect(d->hdc, area_left, b.top, area_right, b.bottom + 1);
  if (x2 - x1 <= 2) {
    wed_d_obj_draw_vline(d, b.top, b.bottom, x1, R2_COPYPEN, pen);
  } else {
    int dx = d->char_width / 2;
    if (x2 - x1 < 2 * dx) dx = (x2 - x1) / 2;
    const int from = left ? x1 + dx : x1, to = right ? x2 - dx : x2;
    wed_d_obj_draw_hline(d, from, to, b.top, R2_COPYPEN, pen);
    wed_d_obj_draw_hline(d, from, to, b.bottom, R2_COPYPEN, pen);
    // Each box draws its own half of the crossing at either end (the
    // halves of the two strokes of an X through the middle of the
    // boundary, each drawn in the stroke's direction), so that its pixels
    // stay within its columns: a repaint of some boxes leaves their
    // neighbours' halves as a whole repaint draws them.
    if (left) {
      wed_d_obj_draw_dline(d, x1, b.mid, x1 + dx, b.bottom, R2_COPYPEN, pen);
      wed_d_obj_draw_dline(d, x1 + dx, b.top, x1, b.mid, R2_COPYPEN, pen);
    }
    if (right) {
      wed_d_obj_draw_dline(d, x2 - dx, b.top, x2, b.mid, R2_COPYPEN, pen);
      wed_d_obj_draw_dline(d, x2, b.mid, x2 - dx, b.bottom, R2_COPYPEN, pen);
    }
  }
  if (cut) RestoreDC(d->hdc, saved);
}

void wed_d_grp_draw_int_value(wed_dsp_inst* d, int row, int compare, const sca_time* s, const sca_time* e, char* text) {
  if (!doc_ok(d)) return;
  const label_place p = place_of_label(d, compare, s, e);
  const int x1 = p.x1, w = p.w, room = p.room;
  if (d->char_width >= room) return;
  int x = 0;
  if (room < wed_d_obj_get_string_width(d, text)) {
    std::strcpy(text, "-");
    x = x1 + (w - d->char_width) / 2;
  } else {
    x = x1 + (w - wed_d_obj_get_string_width(d, text)) / 2;
  }
  const int y = wed_d_map_find_y_coord(d, row) + d->row_spacing + d->label_gap;
  wed_d_obj_draw_text(d, x, y, text, static_cast<int>(std::strlen(text)), compare ? WED_COLOR_CMP_VALUE : WED_COLOR_VALUE);
}

int wed_d_grp_value_text(wed_dsp_inst* d, std::uint16_t id, char* text, int size) { return value_text(d, id, text, size); }

void wed_d_grp_get_box(wed_dsp_inst* d, int row, sca_time t, sca_time* from, sca_time* to) {
  *from = d->start_time;
  *to = d->end_time;
  if (!doc_ok(d) || d->scf_handle == WED_NULL_SCF) return;
  const std::uint16_t group_id = wed_b_dsp_get_id(d->db_id, row);
  auto m = std::make_unique<members>();
  sca_time s = 0;
  if (!read_members(d, group_id, false, m.get()) || !position_at_box(d, d->scf_handle, m.get(), t, &s)) return;
  // It ends at the first change of a later cell.
  const sca_time cell = cell_span(d);
  *from = s;
  *to = first_change_from(d, d->scf_handle, m.get(), cell == 0 ? add(s, 1) : add(s - s % cell, cell));
}

void wed_d_grp_draw_info(wed_dsp_inst* d, std::uint16_t id, int row, int names, int types, int values) {
  if (!doc_ok(d) || d->scf_handle == WED_NULL_SCF) return;
  std::uint16_t ids[WED_MAX_GROUP_MEMBERS] = {};
  scf_group_info info{};
  info.members = ids;
  int found = 0;
  if (sca_get_group_info(d->scf_handle, id, WED_MAX_GROUP_MEMBERS, &info, &found) != SCA_OK || !found) return;
  if (names) {
    wed_d_obj_draw_node_handle(d, row, info.iob_type, 1);
    wed_d_obj_draw_name(d, row, info.name, WED_COLOR_GROUP_NAME);
  }
  if (types && info.member_count > 0) {
    scf_node_info first{};
    if (sca_get_node_info(d->scf_handle, ids[0], &first) == SCA_OK) wed_d_obj_draw_node_type(d, row, first.attributes);
  }
  if (values) {
    char text[WED_MAX_NAME + WED_NAME_SIZE + 8] = "";
    if (value_text(d, id, text, sizeof text)) wed_d_obj_draw_value(d, row, text, WED_COLOR_VALUE);
  }
}
