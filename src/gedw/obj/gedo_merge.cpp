// Line merging after a command: collinear horizontal or vertical lines of
// one style and width that touch or overlap become one line, dotted ends
// stay junctions, and a node line along a bus keeps only its parts beyond
// the bus.

#include <vector>

#include "gedw/obj/gedo_internal.h"

using gedo::same;
using gedo::slot;

namespace {

// A copy of the line's values, not a link to its record: once the record's points change it must
// be read again. The code below takes a as the lower end along the axis and b as the higher one;
// da and db are nonzero where that end has a dot.
struct line_info {
  gio_point a{}, b{};
  int da = 0, db = 0;
  int style = 0, width = 0;
};
line_info info_of(gio_record_type type, gio_record_id id) {
  line_info l;
  gio_line_get_points(ged_db_id, type, id, &l.a, &l.b);
  gio_line_get_dots(ged_db_id, type, id, &l.da, &l.db);
  l.style = gio_line_get_style(ged_db_id, type, id);
  l.width = gio_line_get_width(ged_db_id, type, id);
  return l;
}

// Position along the line's axis, and the row or column it lies on.
std::int32_t along(gio_record_type type, gio_point p) { return type == GIO_HLINE ? p.x : p.y; }
std::int32_t across(gio_record_type type, gio_point p) { return type == GIO_HLINE ? p.y : p.x; }

// The texts are duplicated and the originals stay under from, so a line that is hidden rather than
// deleted keeps its own. Since from must still exist, the callers run this before they delete it.
void copy_line_texts(gio_record_type type, gio_record_id from, gio_record_id to) {
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, type, from, GIO_LINETEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_LINETEXT, t)) {
    const gio_record_id copy = gio_rec_duplicate(ged_db_id, GIO_LINETEXT, t);
    gio_rec_set_parent(ged_db_id, GIO_LINETEXT, copy, type, to);
    gio_rec_connect(ged_db_id, GIO_LINETEXT, copy, true);
  }
}

// Copies the found list into a vector, so a caller's loop is not disturbed when entries of
// GIO_FIND are deleted meanwhile.
std::vector<slot> find_list() {
  std::vector<slot> out;
  for (gio_record_id f = gio_rec_first(ged_db_id, GIO_FIND); f != 0; f = gio_rec_next(ged_db_id, GIO_FIND, f)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_FIND, f, &s.type, &s.id);
    out.push_back(s);
  }
  return out;
}

void drop_find_ref(const slot& s) {
  for (gio_record_id f = gio_rec_first(ged_db_id, GIO_FIND); f != 0; f = gio_rec_next(ged_db_id, GIO_FIND, f)) {
    slot r;
    gio_ref_get_obj_rec(ged_db_id, GIO_FIND, f, &r.type, &r.id);
    if (r.type == s.type && r.id == s.id) {
      gio_rec_delete(ged_db_id, GIO_FIND, f);
      return;
    }
  }
}

// Overlap is not tested here; the candidates come from the caller's area search. A dot on l must
// remain an end of the merged line, so f has to share that end with a dot of its own or stop short
// of it. With l from 10 to 50 dotted at 10, an undotted f starting at 20 passes, while one
// starting at 5 or 10 is refused.
bool mergeable(gio_record_type type, const line_info& l, const line_info& f) {
  if (across(type, l.a) != across(type, f.a)) return false;
  if (f.style != l.style || f.width != l.width) return false;
  if (l.da != 0 && !((f.da != 0 && along(type, f.a) == along(type, l.a)) ||
                     (f.da == 0 && along(type, f.a) > along(type, l.a))))
    return false;
  if (l.db != 0 && !((f.db != 0 && along(type, f.b) == along(type, l.b)) ||
                     (f.db == 0 && along(type, f.b) < along(type, l.b))))
    return false;
  return true;
}

// A line merged away but kept as a record has status 1, so later passes skip it. Allocation is
// tested before the status is read, since an id from a copied list may be deleted by then.
bool live(const slot& s) {
  return s.id != 0 && gio_rec_is_allocated(ged_db_id, s.type, s.id) &&
         gio_obj_get_visible_status(ged_db_id, s.type, s.id) == 0;
}

}  // namespace

// Needs a as the lower end in both lines: 10 to 50 and 40 to 90 give 10 to 90, with the first dot
// from stay and the second from go.
void ged_o_line_merge_into_one(gio_record_type type, gio_record_id stay, gio_record_id go) {
  const line_info l = info_of(type, stay), f = info_of(type, go);
  const gio_point first{std::min(l.a.x, f.a.x), std::min(l.a.y, f.a.y)};
  const gio_point second{std::max(l.b.x, f.b.x), std::max(l.b.y, f.b.y)};
  // Where both lines share an end, the dot state of go is the one taken.
  int da = same(first, f.a) ? f.da : l.da;
  int db = same(second, f.b) ? f.db : l.db;
  if (!same(first, f.a) && !same(first, l.a)) da = 0;
  if (!same(second, f.b) && !same(second, l.b)) db = 0;
  ged_o_line_set_points(type, stay, first, second, da, db);
  copy_line_texts(type, go, stay);
  // The texts are copied by now, as go may not survive this call. On 0 the record is kept, hidden
  // and recorded.
  if (ged_o_obj_delete_active_obj(type, go, 1) == 0) {
    if (gio_obj_is_selected(ged_db_id, type, go) != 0) ged_o_obj_unselect(type, go);
    gio_obj_set_visible_status(ged_db_id, type, go, 1);
    ged_o_obj_record(type, go);
  }
}

// With a bus from 20 to 60, a node line from 10 to 80 becomes 10 to 20 and 60 to 80, one from 10
// to 40 becomes 10 to 20, and one from 30 to 50 goes, its texts passed to the bus. One that merely
// touches, such as 10 to 20, fits no case and is unchanged. The result is the node's id if its
// record was deleted, else 0.
gio_record_id ged_o_line_clip_under_bus(gio_record_type type, gio_record_id bus, gio_record_id node) {
  const line_info b = info_of(type, bus), n = info_of(type, node);
  const std::int32_t b1 = along(type, b.a), b2 = along(type, b.b), n1 = along(type, n.a), n2 = along(type, n.b);
  const bool before = n1 < b1 && b1 < n2;
  const bool after = n1 < b2 && b2 < n2;
  const bool inside = b1 <= n1 && n2 <= b2;
  if (!before && !after && !inside) return 0;
  if (gio_obj_is_active(ged_db_id, type, bus) == 0) {
    const gio_record_id copy = ged_o_obj_duplicate(type, bus, nullptr);
    gio_obj_set_visible_status(ged_db_id, type, copy, 1);
  }
  // The duplicate must be made before the points change below, so that it holds the old ends. A
  // node line inside the bus keeps its points, so recording it is enough.
  if (gio_obj_is_active(ged_db_id, type, node) == 0) {
    if (inside) {
      ged_o_obj_record(type, node);
    } else {
      const gio_record_id copy = ged_o_obj_duplicate(type, node, nullptr);
      gio_obj_set_visible_status(ged_db_id, type, copy, 1);
    }
  }
  // Tested before the single cases, each of which would keep just one of the two parts.
  if (before && after) {
    const gio_record_id piece = ged_o_line_rec_create(type, n.a, n.style, 0);
    ged_o_line_set_points(type, piece, n.a, b.a, n.da, b.da);
    ged_o_obj_record(type, piece);
    ged_o_line_set_points(type, node, b.b, n.b, b.db, n.db);
    return 0;
  }
  if (before) {
    ged_o_line_set_points(type, node, n.a, b.a, n.da, b.da);
    return 0;
  }
  if (after) {
    ged_o_line_set_points(type, node, b.b, n.b, b.db, n.db);
    return 0;
  }
  copy_line_texts(type, node, bus);
  if (ged_o_obj_delete_active_obj(type, node, 0) != 0) return node;
  if (gio_obj_is_selected(ged_db_id, type, node) != 0) ged_o_obj_unselect(type, node);
  gio_obj_set_visible_status(ged_db_id, type, node, 1);
  return 0;
}

void ged_o_line_vh_merge(gio_record_type type, gio_record_id id) {
  const gio_rect border = gedo::db_border(type, id);
  gio_obj_set_visible_status(ged_db_id, type, id, 1);
  for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC}) gio_find_records_area(ged_db_id, t, border, false);
  gio_obj_set_visible_status(ged_db_id, type, id, 0);
  // The ends as they were before any merge: their dots are checked again further down, even if the
  // line has grown past them.
  const line_info l0 = info_of(type, id);
  bool overlap = false;
  const std::vector<slot> found = find_list();
  for (const slot& f : found) {
    if (f.type != type || f.id == id || !live(f)) continue;
    // Read afresh on each pass, because a merge lengthens the line and the next candidate must be
    // compared with its new ends.
    const line_info l = info_of(type, id), fi = info_of(type, f.id);
    if (across(type, l.a) != across(type, fi.a)) continue;
    if (fi.width != l.width) {
      // Lines of another width wait until the merging is done, so that clipping works on the final
      // length.
      overlap = true;
      continue;
    }
    if (mergeable(type, l, fi)) ged_o_line_merge_into_one(type, id, f.id);
  }
  ged_o_obj_save(type, id);
  if (l0.da != 0) ged_o_line_merge_make_cnt_dot(l0.a);
  if (l0.db != 0) ged_o_line_merge_make_cnt_dot(l0.b);
  for (const slot& f : found) {
    if (f.id == id || !gio_rec_is_allocated(ged_db_id, f.type, f.id)) continue;
    const line_info fi = info_of(f.type, f.id);
    if (fi.da != 0) ged_o_line_merge_make_cnt_dot(fi.a);
    if (fi.db != 0) ged_o_line_merge_make_cnt_dot(fi.b);
    if (gio_obj_get_visible_status(ged_db_id, f.type, f.id) == 3) {
      // The reference goes before the record, so the list read again below does not name a deleted
      // line.
      drop_find_ref(f);
      ged_o_obj_delete_record(f.type, f.id);
    }
  }
  if (overlap) {
    for (const slot& f : find_list()) {
      // The line itself is tested too, since an earlier clip may have hidden it.
      if (f.type != type || f.id == id || !live(f) || !live(slot{type, id})) continue;
      const line_info l = info_of(type, id), fi = info_of(type, f.id);
      if (fi.width == l.width || across(type, l.a) != across(type, fi.a)) continue;
      // Of two lines that differ in width, the one of width 1 is the bus; if this line has another
      // width, the found one is treated as the bus.
      const bool line_is_bus = l.width == 1;
      const gio_record_id gone =
          ged_o_line_clip_under_bus(type, line_is_bus ? id : f.id, line_is_bus ? f.id : id);
      if (gone == id && gone != 0) break;
    }
  }
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
}

int ged_o_line_merge(int union_flag) {
  if (ged_editor == GED_GRAPHIC && gio_db_get_command_type(ged_db_id) != 13) ged_o_line_check_all_cnt_dots();
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e)) {
    slot o = gedo::object_of(GIO_HISTORY, e);
    bool merged = false;
    if (live(o) && (o.type == GIO_HLINE || o.type == GIO_VLINE)) {
      ged_o_line_vh_merge(o.type, o.id);
      merged = true;
    } else if (live(o) && o.type == GIO_RUBBER) {
      for (int k = 0; k < 5; ++k) {
        slot l;
        gio_line_rub_get_line(ged_db_id, o.id, &l.type, &l.id, k);
        if (live(l) && (l.type == GIO_HLINE || l.type == GIO_VLINE)) ged_o_line_vh_merge(l.type, l.id);
      }
      merged = true;
    }
    if (merged) {
      // Read again because merging may have changed the entry's object; an empty slot gives a zero
      // rectangle.
      o = gedo::object_of(GIO_HISTORY, e);
      const gio_rect r = o.id != 0 ? gedo::drawn_border(o.type, o.id) : gio_rect{0, 0, 0, 0};
      gio_rect stored{0, 0, 0, 0};
      gio_his_get_invalid_rect(ged_db_id, GIO_HISTORY, e, &stored);
      gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, e, union_flag == 1 ? gedo::unite(stored, r) : r);
    }
    const slot s = gedo::saved_of(GIO_HISTORY, e);
    if (live(s) && (s.type == GIO_HLINE || s.type == GIO_VLINE)) {
      ged_o_line_vh_merge(s.type, s.id);
      const slot o2 = gedo::object_of(GIO_HISTORY, e);
      const slot s2 = gedo::saved_of(GIO_HISTORY, e);
      const gio_rect r = o2.id != 0 ? gedo::drawn_border(o2.type, o2.id) : gio_rect{0, 0, 0, 0};
      const gio_rect rs = s2.id != 0 ? gedo::drawn_border(s2.type, s2.id) : gio_rect{0, 0, 0, 0};
      gio_his_set_border(ged_db_id, GIO_HISTORY, e, r, rs);
    }
  }
  return union_flag;
}
