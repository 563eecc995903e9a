// Lines already drawn: their style, turning and mirroring one line of the
// selection (a horizontal or vertical line turned a quarter becomes a line
// of the other kind, its texts and its selection following it), and rubber
// bands that came to lie on lines of other nets, which may become diagonal
// lines.

#include <utility>
#include <vector>

#include "gedw/obj/gedo_internal.h"

namespace {

// Rounds down to a multiple of 8, for negative values too: 13 becomes 8 and -3 becomes -8.
std::int32_t grid_down(std::int32_t v) { return v & ~7; }

}  // namespace

// Turns or mirrors one selected line about its own border or, with area set, about the area
// rectangle. Kinds 1 and 3 are the quarter turns, where a horizontal or vertical line needs a
// record of the other type. select_entry and history_entry must belong to this line, since they
// are redirected to that new record.
void ged_o_line_rotate(gio_record_type type, gio_record_id id, int kind, int area, gio_record_id select_entry,
                       gio_record_id history_entry) {
  if (area != 0 && (type == GIO_HLINE || type == GIO_VLINE) && ged_o_area_is_crossing_border(type, id, 0) != 0) {
    ged_o_area_split_line(type, id);
    ged_o_area_clip_line(type, id, 0, 0);
    // Splitting and clipping may leave nothing of this line, and the record must not be read after
    // that.
    if (!gio_rec_is_allocated(ged_db_id, type, id)) return;
  }
  // The texts turn while they still belong to the old line; below they are only handed over and
  // not turned again.
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, type, id, GIO_LINETEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_LINETEXT, t))
    ged_o_text_rotate(GIO_LINETEXT, t, kind, area);
  gio_rect pivot = gedo::db_border(type, id);
  if (area != 0) gio_db_get_area_rect(ged_db_id, &pivot);
  gio_point a{}, b{};
  gio_line_get_points(ged_db_id, type, id, &a, &b);
  int da = 0, db = 0;
  gio_line_get_dots(ged_db_id, type, id, &da, &db);
  // a and b keep the old coordinates through this block. Since type and id are switched to the new
  // record at its end, the code after it transforms and stores the points the same way for both
  // cases.
  if ((type == GIO_HLINE || type == GIO_VLINE) && (kind == 1 || kind == 3)) {
    const gio_record_type other = type == GIO_HLINE ? GIO_VLINE : GIO_HLINE;
    const gio_record_id n = ged_o_line_rec_create(other, a, gio_line_get_style(ged_db_id, type, id),
                                                  gio_line_get_width(ged_db_id, type, id));
    gio_line_set_dots(ged_db_id, other, n, da, db);
    gio_line_set_node_id(ged_db_id, other, n, gio_line_get_node_id(ged_db_id, type, id));
    for (gio_record_id t = gio_rec_first_kid(ged_db_id, type, id, GIO_LINETEXT); t != 0;) {
      // Fetched first, because the text leaves this line's list of children in the next step.
      const gio_record_id next = gio_rec_next(ged_db_id, GIO_LINETEXT, t);
      gio_rec_disconnect(ged_db_id, GIO_LINETEXT, t);
      gio_rec_set_parent(ged_db_id, GIO_LINETEXT, t, other, n);
      gio_rec_connect(ged_db_id, GIO_LINETEXT, t, true);
      t = next;
    }
    // The selection and the history must refer to the new record before the old one is deleted, or
    // they would be left pointing at a deleted line.
    gio_ref_set_obj_rec(ged_db_id, GIO_SELECT, select_entry, other, n);
    gio_his_set_save_rec(ged_db_id, GIO_HISTORY, history_entry, other, n);
    gio_obj_set_select_status(ged_db_id, other, n, 1);
    gio_obj_set_select_status(ged_db_id, type, id, 0);
    gio_rec_delete(ged_db_id, type, id);
    type = other;
    id = n;
  }
  a = gio_obj_trans_point(a, kind, pivot);
  b = gio_obj_trans_point(b, kind, pivot);
  // Points are snapped to the grid of 8 unless the display is in a unit mode other than 0.
  if (ged_dsp_id_current == 0 || ged_d_map_get_unit_mode(ged_dsp_id_current) == 0) {
    a = gio_point{grid_down(a.x), grid_down(a.y)};
    b = gio_point{grid_down(b.x), grid_down(b.y)};
  }
  ged_o_line_set_points(type, id, a, b, da, db);
}

// Reports the current drawing style and, if both sel pointers are given, the style shared by the
// selected lines. 7 and 256 stand for no common value: two lines that differ only in width give 7
// and 256. The result is 1 as soon as a line is selected, even then.
int ged_o_line_get_style(int* style, int* width, int* sel_style, int* sel_width) {
  int result = 0;
  if (sel_style != nullptr && sel_width != nullptr) {
    *sel_style = 7;
    *sel_width = 256;
    for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
      gio_record_type t = 0;
      gio_record_id id = 0;
      gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &t, &id);
      if (!gedo::is_line(t)) continue;
      const int s = gio_line_get_style(ged_db_id, t, id), w = gio_line_get_width(ged_db_id, t, id);
      // result still being 0 marks the first line, whose values the later ones are compared with.
      if (result == 0) {
        *sel_style = s;
        *sel_width = w;
        result = 1;
      } else if (s != *sel_style || w != *sel_width) {
        *sel_style = 7;
        *sel_width = 256;
        break;
      }
    }
  }
  if (style != nullptr) *style = ged_line_style;
  if (width != nullptr) *width = ged_line_width;
  return result;
}

// Returns 0 when at least one line was changed and 1 when none was. The command type and status
// are set in both cases.
int ged_o_line_set_style(int style, int width, int area) {
  int result = 1;
  // The lines are collected before anything is changed, so that duplicating and splitting them
  // cannot disturb the walk through the selection.
  std::vector<std::pair<gio_record_type, gio_record_id>> lines;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0; e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &t, &id);
    if (gedo::is_line(t)) lines.emplace_back(t, id);
  }
  for (auto [t, id] : lines) {
    const bool vh = t == GIO_HLINE || t == GIO_VLINE;
    if (area != 0 && vh && ged_o_area_is_outside_border(t, id) != 0) continue;
    // A line that already has the style and width gets no history entry and does not count as a
    // change.
    if (gio_line_get_style(ged_db_id, t, id) == style && gio_line_get_width(ged_db_id, t, id) == width) continue;
    const gio_rect before = gedo::drawn_border(t, id);
    gio_record_id entry = 0;
    // The copy is taken before the line is split or restyled, so it keeps the full length and the
    // old look; it is then hidden.
    const gio_record_id copy = ged_o_obj_duplicate(t, id, &entry);
    if (area != 0 && vh && ged_o_area_is_crossing_border(t, id, 0) != 0) {
      ged_o_area_split_line(t, id);
      ged_o_area_clip_line(t, id, 0, 0);
    }
    gio_obj_set_visible_status(ged_db_id, t, copy, 1);
    gio_line_set_style(ged_db_id, t, id, style);
    gio_line_set_width(ged_db_id, t, id, width);
    gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, entry, gedo::unite(before, gedo::drawn_border(t, id)));
    result = 0;
  }
  gio_db_set_command_type(ged_db_id, 12);
  gio_db_set_command_status(ged_db_id, 3);
  return result;
}

// Tests the horizontal and vertical lines of a set against visible lines with another node id. On
// the first hit it selects the set's line and returns 1, so calling it has a side effect on the
// selection.
int ged_o_line_is_overlap(gio_record_id set) {
  for (int k = 0; k < 5; ++k) {
    gio_record_type rt = 0;
    gio_record_id r = 0;
    gio_line_rub_get_line(ged_db_id, set, &rt, &r, k);
    if (r == 0 || (rt != GIO_HLINE && rt != GIO_VLINE)) continue;
    const std::int32_t node = gio_line_get_node_id(ged_db_id, rt, r);
    gio_point a{}, b{};
    gio_line_get_points(ged_db_id, rt, r, &a, &b);
    for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE})
      gio_find_records_area(ged_db_id, t, gedo::db_border(rt, r), false);
    bool overlap = false;
    for (gio_record_id f = gio_rec_first(ged_db_id, GIO_FIND); f != 0 && !overlap; f = gio_rec_next(ged_db_id, GIO_FIND, f)) {
      gio_record_type ft = 0;
      gio_record_id fi = 0;
      gio_ref_get_obj_rec(ged_db_id, GIO_FIND, f, &ft, &fi);
      if (gio_obj_get_visible_status(ged_db_id, ft, fi) != 0) continue;
      if (gio_line_get_node_id(ged_db_id, ft, fi) == node) continue;
      // The set's own lines are one path of R's net even before the lines
      // this move made are given their node id.
      bool own = false;
      for (int j = 0; j < 5 && !own; ++j) {
        gio_record_type ot = 0;
        gio_record_id oi = 0;
        gio_line_rub_get_line(ged_db_id, set, &ot, &oi, j);
        own = oi == fi && ot == ft;
      }
      if (own) continue;
      gio_point c{}, d{};
      gio_line_get_points(ged_db_id, ft, fi, &c, &d);
      // Compares the level of the line with that of first and second ends. For a horizontal line
      // at y 40, a vertical one from y 0 to 80 merely crosses and does not count, while another
      // horizontal one at y 40 does.
      overlap = rt == GIO_HLINE ? (c.y == a.y || d.y == b.y) : (c.x == a.x || d.x == b.x);
    }
    // The find list is emptied before the next slot is searched and before the early return, so
    // that no old hits are left in it.
    gio_rec_delete_list(ged_db_id, GIO_FIND);
    if (overlap) {
      ged_o_obj_select(rt, r);
      return 1;
    }
  }
  return 0;
}

// The sets are reached through their history entries, because ged_o_rub_move_end takes them off
// the list of rubber bands.
int ged_o_line_check_overlap() {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e)) {
    const gedo::slot o = gedo::object_of(GIO_HISTORY, e);
    if (o.type == GIO_RUBBER && ged_o_line_is_overlap(o.id) != 0) return 1;
  }
  return 0;
}

// Replaces the lines in slots 0 to 2 of an overlapping set by one diagonal between the outer ends
// of their path.
void ged_o_line_convert_to_diagonal() {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e)) {
    const gedo::slot o = gedo::object_of(GIO_HISTORY, e);
    if (o.type != GIO_RUBBER || ged_o_line_is_overlap(o.id) == 0) continue;
    gio_point e1{}, e2{};
    int style = 0, width = 0;
    bool any = false;
    for (int k = 0; k < 3; ++k) {
      gio_record_type t = 0;
      gio_record_id l = 0;
      gio_line_rub_get_line(ged_db_id, o.id, &t, &l, k);
      if (l == 0 || !gedo::is_line_or_arc(t)) continue;
      gio_point a{}, b{};
      gio_line_get_points(ged_db_id, t, l, &a, &b);
      // Slot 0 gives the starting ends; each further line that touches one of them pushes it on to
      // its own far end. From (0,0)-(40,0) and a connector (40,0)-(40,24) the ends become (0,0)
      // and (40,24).
      if (k == 0) {
        e1 = a;
        e2 = b;
      } else if (gedo::same(e1, a)) {
        e1 = b;
      } else if (gedo::same(e1, b)) {
        e1 = a;
      } else if (gedo::same(e2, a)) {
        e2 = b;
      } else if (gedo::same(e2, b)) {
        e2 = a;
      }
      style = gio_line_get_style(ged_db_id, t, l);
      width = gio_line_get_width(ged_db_id, t, l);
      any = true;
      // The line is about to be deleted, so its texts are turned into free texts of the drawing
      // and recorded in the history.
      for (gio_record_id x = gio_rec_first_kid(ged_db_id, t, l, GIO_LINETEXT); x != 0;
           x = gio_rec_next(ged_db_id, GIO_LINETEXT, x)) {
        const gio_record_id n = gio_rec_create(ged_db_id, GIO_TEXT);
        gio_text_move_rec(ged_db_id, GIO_LINETEXT, x, GIO_TEXT, n);
        gio_text_set_attr_type(ged_db_id, GIO_TEXT, n, GIO_ATTR_FREE);
        gio_rec_connect(ged_db_id, GIO_TEXT, n, true);
        ged_o_obj_note_created(GIO_TEXT, n);
        ged_o_obj_record(GIO_TEXT, n);
      }
      // The slot is emptied and the active flag cleared before the record goes, so the set does
      // not keep a reference to a deleted line.
      gio_line_rub_set_line(ged_db_id, o.id, 0, 0, k);
      gio_obj_set_active_flag(ged_db_id, t, l, 0);
      ged_o_obj_delete_record(t, l);
    }
    if (!any) continue;
    const gio_record_id d = ged_o_line_rec_create(GIO_DLINE, e1, style, width);
    ged_o_line_set_points(GIO_DLINE, d, e1, e2, 0, 0);
    // The diagonal takes slot 0, which the loop above has emptied along with slots 1 and 2.
    gio_line_rub_set_line(ged_db_id, o.id, GIO_DLINE, d, 0);
    gio_obj_set_active_flag(ged_db_id, GIO_DLINE, d, 1);
  }
}
