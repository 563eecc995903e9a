// Connection dots: the dot flags of line ends.  A dot belongs where a line
// ends on the inside of another (a T junction); placing one splits the
// orthogonal lines that pass through the point.

#include <array>
#include <vector>

#include "gedw/obj/gedo_internal.h"

using gedo::same;
using gedo::slot;

namespace {

// The points the running automatic check examined, newest first.
std::array<gio_point, 12> saved_points;

// The point (-1, -1) marks a slot that holds no examined point.
void reset_saved_points() { saved_points.fill(gio_point{-1, -1}); }

// Returns false for a point among the last twelve remembered. A new point shifts the others back
// and the oldest drops out, so after twelve newer points a point can be examined again.
bool remember(gio_point p) {
  for (const gio_point& q : saved_points)
    if (same(p, q)) return false;
  for (std::size_t k = saved_points.size() - 1; k > 0; --k) saved_points[k] = saved_points[k - 1];
  saved_points[0] = p;
  return true;
}

// The found list's records, into `out` (emptied first).  Each caller keeps
// its own buffer between calls: the dot checks read the found list some
// ten thousand times a close, and a fresh vector each time grew from
// nothing.  No caller's loop over its buffer reaches the same caller again.
const std::vector<slot>& find_list(std::vector<slot>& out) {
  // Clearing keeps the buffer's capacity. The result is a snapshot, so callers may change or split
  // lines while they loop over it.
  out.clear();
  for (gio_record_id f = gio_rec_first(ged_db_id, GIO_FIND); f != 0; f = gio_rec_next(ged_db_id, GIO_FIND, f)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_FIND, f, &s.type, &s.id);
    out.push_back(s);
  }
  return out;
}

// The lines and arcs at a point into the found list: horizontal, vertical,
// diagonal lines, then arcs, each kind as gio_find_records finds it (in
// one query of the three kinds of line).
void find_lines_at(gio_point p) { gio_find_lines(ged_db_id, p); }

// The two end points with their dot flags, da for a and db for b; nonzero means a dot.
struct ends {
  gio_point a{}, b{};
  int da = 0, db = 0;
};
ends ends_of(gio_record_type type, gio_record_id id) {
  ends e;
  gio_line_get_points(ged_db_id, type, id, &e.a, &e.b);
  gio_line_get_dots(ged_db_id, type, id, &e.da, &e.db);
  return e;
}

// Relies on a being the end with the smaller coordinate. The ends don't count: for a horizontal
// line from 10 to 50, x = 30 is inside and x = 10 is not. Diagonal lines and arcs give false, so
// they are never split.
bool strictly_inside(gio_record_type type, const ends& e, gio_point p) {
  if (type == GIO_HLINE) return p.y == e.a.y && p.x > e.a.x && p.x < e.b.x;
  if (type == GIO_VLINE) return p.x == e.a.x && p.y > e.a.y && p.y < e.b.y;
  return false;
}

}  // namespace

// Returns a record the command may change: the given one if it is already active, else a duplicate
// paired with the original in the history, with the original hidden for undo. Callers must go on
// with the returned id, not the one they passed.
gio_record_id ged_o_line_make_changeable(gio_record_type type, gio_record_id id, int reselect) {
  if (gio_obj_is_active(ged_db_id, type, id) != 0) return id;
  // Read first, because the original is unselected before it is hidden.
  const bool selected = gio_obj_is_selected(ged_db_id, type, id) != 0;
  const gio_record_id copy = ged_o_obj_duplicate(type, id, nullptr);
  if (selected) ged_o_obj_unselect(type, id);
  gio_obj_set_visible_status(ged_db_id, type, id, 1);
  if (selected && reselect != 0) ged_o_obj_select(type, copy);
  return copy;
}

// Shortens the given record in place and creates a second one for the rest: a line from 10 to 50
// split at 30 becomes 10 to 30 and 30 to 50. Both get a dot at p and keep their outer dots. A
// caller that needs undo makes the line changeable first.
gio_record_id ged_o_line_split(gio_record_type type, gio_record_id id, gio_point p, int save_new, int select_new) {
  // Both ends are read before the line is shortened, since the new half needs the old far end and
  // its dot.
  const ends e = ends_of(type, id);
  ged_o_line_set_points(type, id, e.a, p, e.da, 1);
  const gio_record_id n = ged_o_line_rec_create(type, p, gio_line_get_style(ged_db_id, type, id),
                                                gio_line_get_width(ged_db_id, type, id));
  ged_o_line_set_points(type, n, p, e.b, 1, e.db);
  gio_line_set_node_id(ged_db_id, type, n, gio_line_get_node_id(ged_db_id, type, id));
  // Gives the new half a history entry of its own, so an undo can hide it.
  ged_o_obj_record(type, n);
  if (save_new != 0) ged_o_obj_save(type, n);
  if (select_new != 0) ged_o_obj_select(type, n);
  return n;
}

// Judges by the first record of the found list alone, so the caller must have filled the list for
// p. An empty list gives 0.
int ged_o_line_find_cnt_dot(gio_point p) {
  const gio_record_id f = gio_rec_first(ged_db_id, GIO_FIND);
  if (f == 0) return 0;
  slot s;
  gio_ref_get_obj_rec(ged_db_id, GIO_FIND, f, &s.type, &s.id);
  if (!gedo::is_line_or_arc(s.type)) return 0;
  const ends e = ends_of(s.type, s.id);
  return (same(e.a, p) && e.da != 0) || (same(e.b, p) && e.db != 0) ? 1 : 0;
}

// Works on the found list the caller filled. Lines without a dot at p are passed over before
// ged_o_line_make_changeable, so they get no needless duplicate.
void ged_o_line_remove_cnt_dot(gio_point p, int reselect) {
  static thread_local std::vector<slot> found;
  for (const slot& s : find_list(found)) {
    if (!gedo::is_line_or_arc(s.type)) continue;
    const ends e = ends_of(s.type, s.id);
    int da = e.da, db = e.db;
    if (same(e.a, p) && e.da != 0) da = 0;
    else if (same(e.b, p) && e.db != 0) db = 0;
    else continue;
    const gio_record_id live = ged_o_line_make_changeable(s.type, s.id, reselect);
    gio_line_set_dots(ged_db_id, s.type, live, da, db);
  }
}

// Puts a dot on each found line that ends at p and splits each orthogonal one that passes through
// it. The found list must be filled for p; changed, if given, becomes 1 only when some line was
// altered.
void ged_o_line_create_cnt_dot(gio_point p, int reselect, int* changed) {
  if (changed != nullptr) *changed = 0;
  static thread_local std::vector<slot> found;
  for (const slot& s : find_list(found)) {
    if (!gedo::is_line_or_arc(s.type)) continue;
    const ends e = ends_of(s.type, s.id);
    int da = e.da, db = e.db;
    bool split = false;
    if (same(e.a, p)) {
      if (e.da != 0) continue;
      da = 1;
    } else if (same(e.b, p)) {
      if (e.db != 0) continue;
      db = 1;
    } else if (strictly_inside(s.type, e, p)) {
      split = true;
    } else {
      continue;
    }
    // Asked before ged_o_line_make_changeable, which unselects the original; the new half of a
    // split is selected only if the whole line was.
    const bool selected = gio_obj_is_selected(ged_db_id, s.type, s.id) != 0;
    const gio_record_id live = ged_o_line_make_changeable(s.type, s.id, reselect);
    if (split) ged_o_line_split(s.type, live, p, 0, reselect != 0 && selected ? 1 : 0);
    else gio_line_set_dots(ged_db_id, s.type, live, da, db);
    if (changed != nullptr) *changed = 1;
  }
}

// Decides from the lines at p whether a dot belongs there, and adds or removes it. Returns 1 if a
// dot is called for or kept, and 0 also for a point that was examined recently.
int ged_o_line_need_cnt_dot(gio_point p) {
  if (!remember(p)) return 0;
  find_lines_at(p);
  bool h = false, v = false;
  std::int32_t h_lo = 0, h_hi = 0, v_lo = 0, v_hi = 0;
  int d = 0;
  static thread_local std::vector<slot> found;
  for (const slot& s : find_list(found)) {
    const ends e = ends_of(s.type, s.id);
    if (s.type == GIO_HLINE) {
      // Horizontal pieces are joined into one span, and vertical ones likewise. Pieces from 10 to
      // 30 and 30 to 50 count as one line from 10 to 50 that passes through x = 30, so an earlier
      // split doesn't look like two line ends.
      h_lo = h ? std::min(h_lo, e.a.x) : e.a.x;
      h_hi = h ? std::max(h_hi, e.b.x) : e.b.x;
      h = true;
    } else if (s.type == GIO_VLINE) {
      v_lo = v ? std::min(v_lo, e.a.y) : e.a.y;
      v_hi = v ? std::max(v_hi, e.b.y) : e.b.y;
      v = true;
    } else {
      ++d;
    }
  }
  const int lines = d + (h ? 1 : 0) + (v ? 1 : 0);
  // Each diagonal line or arc counts as ending at p.
  int ends_here = d;
  if (h && (p.x == h_lo || p.x == h_hi)) ++ends_here;
  if (v && (p.y == v_lo || p.y == v_hi)) ++ends_here;
  int result = 0;
  // A lone line or a corner of two ends needs no dot. A T junction has two lines with one ending:
  // a horizontal span from 10 to 50 met at x = 30 by the end of a vertical. A plain crossing (two
  // lines, no end) or three or more lines keep what they have.
  if (lines == 1 || (lines == 2 && ends_here == 2)) {
    ged_o_line_remove_cnt_dot(p, 1);
  } else if (lines == 2 && ends_here == 1) {
    ged_o_line_create_cnt_dot(p, 1, nullptr);
    result = 1;
  } else {
    result = ged_o_line_find_cnt_dot(p);
  }
  // Emptied for the next query, since queries add to the list.
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  return result;
}

// Returns 0 for a line of zero length, which the caller then deletes, and 1 after checking the
// line's own ends and the ends of other lines within its border.
int ged_o_line_check_line_dots(gio_record_type type, gio_record_id id) {
  const ends e = ends_of(type, id);
  if (same(e.a, e.b)) return 0;
  const gio_rect border = gedo::db_border(type, id);
  // Both ends are checked before the area query, because each check empties the found list.
  ged_o_line_need_cnt_dot(e.a);
  ged_o_line_need_cnt_dot(e.b);
  for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC})
    gio_find_records_area(ged_db_id, t, border, false);
  static thread_local std::vector<slot> found;
  static thread_local std::vector<gio_point> points;
  // The points are collected first and checked after the loop, as each check refills the found
  // list and may split lines.
  points.clear();
  auto inside = [&](gio_point p) {
    return p.x >= border.x1 && p.x <= border.x2 && p.y >= border.y1 && p.y <= border.y2 && !same(p, e.a) &&
           !same(p, e.b);
  };
  for (const slot& s : find_list(found)) {
    const ends f = ends_of(s.type, s.id);
    if (inside(f.a)) points.push_back(f.a);
    if (inside(f.b)) points.push_back(f.b);
  }
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  for (auto it = points.rbegin(); it != points.rend(); ++it) ged_o_line_need_cnt_dot(*it);
  return 1;
}

void ged_o_line_check_all_cnt_dots() {
  // Points remembered from an earlier run would otherwise be skipped, though the lines there may
  // have changed.
  reset_saved_points();
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e)) {
    const slot o = gedo::object_of(GIO_HISTORY, e);
    if (o.type == GIO_RUBBER) {
      // A rubber-band set holds up to five lines; slots with a zero id are unused.
      for (int k = 0; k < 5; ++k) {
        slot l;
        gio_line_rub_get_line(ged_db_id, o.id, &l.type, &l.id, k);
        if (l.id != 0 && gedo::is_line_or_arc(l.type)) ged_o_line_check_line_dots(l.type, l.id);
      }
    } else if (o.id != 0 && gedo::is_line_or_arc(o.type)) {
      if (ged_o_line_check_line_dots(o.type, o.id) == 0) {
        // The entry lets go of the record before it is deleted, so the history never names a
        // deleted line.
        gio_his_set_object_rec(ged_db_id, GIO_HISTORY, e, 0, 0);
        ged_o_obj_delete_record(o.type, o.id);
      }
    }
    // The saved slot needs the same check: ged_o_obj_record puts the new half of a split there.
    const slot s = gedo::saved_of(GIO_HISTORY, e);
    if (s.id != 0 && gedo::is_line_or_arc(s.type)) {
      if (ged_o_line_check_line_dots(s.type, s.id) == 0) {
        gio_his_set_save_rec(ged_db_id, GIO_HISTORY, e, 0, 0);
        ged_o_obj_delete_record(s.type, s.id);
      }
    }
  }
}

// Returns 1 when a dot was removed and 0 otherwise, even if one was created; changed tells whether
// anything was altered. Lines that had to be duplicated are left unselected.
int ged_o_line_toggle_cnt_dot(gio_point p, int* changed) {
  if (changed != nullptr) *changed = 0;
  find_lines_at(p);
  int result = 0;
  if (ged_o_line_find_cnt_dot(p) == 1) {
    ged_o_line_remove_cnt_dot(p, 0);
    if (changed != nullptr) *changed = 1;
    result = 1;
  } else {
    ged_o_line_create_cnt_dot(p, 0, changed);
  }
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  const gio_record_id newest = gio_rec_first(ged_db_id, GIO_HISTORY);
  // The area to redraw reaches 5 units to each side of the dot: for (100, 50) it is 95 to 105 by
  // 45 to 55.
  if (newest != 0) gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, newest, gio_rect{p.x - 5, p.y - 5, p.x + 5, p.y + 5});
  gio_db_set_command_type(ged_db_id, 13);
  gio_db_set_command_status(ged_db_id, 3);
  return result;
}

void ged_o_line_merge_make_cnt_dot(gio_point p) {
  // Copied out first, because a split below adds its new half to the save list.
  std::vector<slot> saved;
  for (gio_record_id r = gio_rec_first(ged_db_id, GIO_SAVE); r != 0; r = gio_rec_next(ged_db_id, GIO_SAVE, r)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SAVE, r, &s.type, &s.id);
    saved.push_back(s);
  }
  for (const slot& s : saved) {
    // Only records with visible status 0 are treated. They are changed in place without a
    // duplicate, so the saved lines must already be the command's own to change.
    if (!gedo::is_line_or_arc(s.type) || gio_obj_get_visible_status(ged_db_id, s.type, s.id) != 0) continue;
    const ends e = ends_of(s.type, s.id);
    if (same(e.a, p) && e.da == 0) {
      gio_line_set_dots(ged_db_id, s.type, s.id, 1, e.db);
    } else if (same(e.b, p) && e.db == 0) {
      gio_line_set_dots(ged_db_id, s.type, s.id, e.da, 1);
    } else if (strictly_inside(s.type, e, p)) {
      // The new half joins the save list, so a later call for another point can split it again.
      ged_o_line_split(s.type, s.id, p, 1, gio_obj_is_selected(ged_db_id, s.type, s.id) != 0 ? 1 : 0);
    }
  }
}

// Asks the database for the drawable at p and leaves the found list alone. If the record found is
// not a line or an arc, the answer is 0.
int ged_o_line_is_cnt_dot(gio_point p) {
  gio_record_type type = 0;
  const gio_record_id id = gio_find_record(ged_db_id, GIO_ALL_DRAWABLE, p, &type);
  if (id == 0 || !gedo::is_line_or_arc(type)) return 0;
  const ends e = ends_of(type, id);
  return (same(e.a, p) && e.da != 0) || (same(e.b, p) && e.db != 0) ? 1 : 0;
}
