// Areas: a rectangle dragged on the sheet takes the records inside it (and
// the orthogonal lines touching it), and is moved, copied, deleted or
// copied to the clipboard as a whole, lines crossing its border being cut
// there so that only their inside parts go.

#include <vector>

#include "gedw/obj/gedo_internal.h"

using gedo::same;
using gedo::slot;

namespace {

// Keeps one rectangle in the database and in the shared state, and runs selection, deletion,
// moving and clipboard copying against it. Defining goes start, then cont for pointer steps, then
// end, which fills the GIO_SELECT list that the later operations walk. A move or copy first
// duplicates the selected records through the history, then shifts the copies step by step, and at
// the end either keeps them or takes everything back. Orthogonal lines that cross the border are
// cut: one routine makes new lines of the outside parts, another trims a record to its inside
// part.
struct area_state {
  gio_point ged_start_point{0, 0};
  gio_point prev_point{0, 0};
  gio_rect area_rect{0, 0, 0, 0};
  // The rectangle as it was when a move began; the closing history entry pairs it with the final
  // one.
  gio_rect save_area{0, 0, 0, 0};
  gio_point start_move_point{0, 0};
  // The position the copies have really reached, which can lag behind the pointer, since it
  // advances by the accepted step only.
  gio_point prev_move_point{0, 0};
  // 1 only for a command of type 2 started with the rubber flag on; crossing lines then go to the
  // rubber code instead of being split and clipped.
  int move_rub_flag = 0;
  gio_point rel_move{0, 0};
};
area_state as;

// Reloads the cached rectangle from the database and returns a reference to the cache itself. Code
// that reads as.area_rect directly, such as text_inside, relies on an earlier call here or on a
// fresh assignment.
gio_rect& area() {
  gio_db_get_area_rect(ged_db_id, &as.area_rect);
  return as.area_rect;
}
void store_area() { gio_db_set_area_rect(ged_db_id, as.area_rect); }

// Takes a snapshot of the referenced objects, so callers may delete or relink entries of the list
// while they loop over the result.
std::vector<slot> list_of(gio_record_type list) {
  std::vector<slot> out;
  for (gio_record_id r = gio_rec_first(ged_db_id, list); r != 0; r = gio_rec_next(ged_db_id, list, r)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, list, r, &s.type, &s.id);
    out.push_back(s);
  }
  return out;
}

bool is_vh(gio_record_type t) { return t == GIO_HLINE || t == GIO_VLINE; }

// True only for a text that is marked as a stub's text and also has a stub record behind it; a
// marked text with record id 0 counts as an ordinary text.
bool is_stub_text(gio_record_type type, gio_record_id id) {
  return type == GIO_TEXT && gio_text_is_pinstub_text(ged_db_id, type, id) != 0 &&
         gio_text_get_pinstub_rec_id(ged_db_id, type, id) != 0;
}

struct line_ends {
  gio_point a{}, b{};
  int da = 0, db = 0;
};
line_ends ends_of(gio_record_type t, gio_record_id id) {
  line_ends e;
  gio_line_get_points(ged_db_id, t, id, &e.a, &e.b);
  gio_line_get_dots(ged_db_id, t, id, &e.da, &e.db);
  return e;
}

// The whole box must lie within the rectangle, edges included. A text that sticks out by one unit
// counts as outside.
bool text_inside(gio_record_id t) {
  const gio_rect b = gedo::db_border(GIO_LINETEXT, t);
  const gio_rect& r = as.area_rect;
  return b.x1 >= r.x1 && b.y1 >= r.y1 && b.x2 <= r.x2 && b.y2 <= r.y2;
}

}  // namespace

// Opens with a rectangle of zero size at p. Start and previous point are equal here, which is how
// the end call recognises that nothing was dragged.
gio_point ged_o_area_define_start(gio_point p) {
  as.ged_start_point = p;
  as.prev_point = p;
  as.area_rect = gio_rect{p.x, p.y, p.x, p.y};
  store_area();
  gio_db_set_command_type(ged_db_id, 41);
  gio_db_set_command_status(ged_db_id, 2);
  return p;
}

// Sorts the corners so that x1 <= x2 and y1 <= y2 whichever way the drag goes: a start of (50,20)
// and a pointer at (10,60) give {10,20,50,60}. The other tests depend on this order.
void ged_o_area_define_cont(gio_point p) {
  const gio_point s = as.ged_start_point;
  as.area_rect = gio_rect{std::min(s.x, p.x), std::min(s.y, p.y), std::max(s.x, p.x), std::max(s.y, p.y)};
  store_area();
  as.prev_point = p;
}

// Status 2 marks the object as only provisionally taken; ged_o_area_select later turns it into 1
// or drops it to 0.
void ged_o_area_save_in_list(gio_record_type type, gio_record_id id) {
  const gio_record_id e = gio_rec_create(ged_db_id, GIO_SELECT);
  gio_ref_set_obj_rec(ged_db_id, GIO_SELECT, e, type, id);
  gio_rec_connect(ged_db_id, GIO_SELECT, e, false);
  gio_obj_set_select_status(ged_db_id, type, id, 2);
}

// Replaces the earlier selection with what the search finds in the rectangle. Returns 1 when
// nothing was taken and 0 otherwise, and leaves the find list empty.
int ged_o_area_define() {
  gio_find_records_area(ged_db_id, GIO_ALL_DRAWABLE, area(), true);
  ged_o_obj_clear_selections(0, 0);
  gio_rec_delete_list(ged_db_id, GIO_SELECT);
  int taken = 0;
  for (const slot& f : list_of(GIO_FIND)) {
    if (ged_editor == GED_GRAPHIC && f.type >= GIO_SYMTEXT && f.type <= GIO_PROPTEXT) continue;
    ged_o_area_save_in_list(f.type, f.id);
    ++taken;
  }
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  return taken == 0 ? 1 : 0;
}

// If the last point equals the start, no search is made, the old selection stays and 1 is
// returned. The command status becomes 3 in both cases.
int ged_o_area_define_end() {
  const int result = same(as.ged_start_point, as.prev_point) ? 1 : ged_o_area_define();
  gio_db_set_command_status(ged_db_id, 3);
  return result;
}

// Compares only along the line's own direction, and touching counts as outside: with an area from
// x 10 to 50, a horizontal line from 0 to 10 gives 1, one from 0 to 11 gives 0. Other record types
// give 0.
int ged_o_area_is_outside_border(gio_record_type type, gio_record_id id) {
  if (!is_vh(type)) return 0;
  const gio_rect& r = area();
  const line_ends e = ends_of(type, id);
  if (type == GIO_HLINE) return (e.a.x <= r.x1 && e.b.x <= r.x1) || (e.a.x >= r.x2 && e.b.x >= r.x2) ? 1 : 0;
  return (e.a.y <= r.y1 && e.b.y <= r.y1) || (e.a.y >= r.y2 && e.b.y >= r.y2) ? 1 : 0;
}

// A nonzero edge also counts an end lying exactly on the border. For an area from x 10 to 50, a
// line from 10 to 30 gives 1 with edge set and 0 without. A line wholly beyond the area, say 60 to
// 80, gives 1 as well, so callers test for outside separately.
int ged_o_area_is_crossing_border(gio_record_type type, gio_record_id id, int edge) {
  if (!is_vh(type)) return 0;
  const gio_rect& r = area();
  const line_ends e = ends_of(type, id);
  const std::int32_t lo = type == GIO_HLINE ? e.a.x : e.a.y, hi = type == GIO_HLINE ? e.b.x : e.b.y;
  const std::int32_t l = type == GIO_HLINE ? r.x1 : r.y1, h = type == GIO_HLINE ? r.x2 : r.y2;
  return edge != 0 ? (lo <= l || hi >= h ? 1 : 0) : (lo < l || hi > h ? 1 : 0);
}

int ged_o_area_is_inside_border(gio_record_type type, gio_record_id id) {
  const gio_rect& r = area();
  const gio_rect b = gedo::db_border(type, id);
  return b.x1 >= r.x1 && b.y1 >= r.y1 && b.x2 <= r.x2 && b.y2 <= r.y2 ? 1 : 0;
}

// Answers 0 for every point unless the database reports 5 as its kind of insert or select point,
// so a leftover rectangle is not hit by accident.
int ged_o_area_point_on_area(gio_point p) {
  if (gio_db_get_ins_sel_point(ged_db_id, nullptr) != 5) return 0;
  const gio_rect& r = area();
  return p.x >= r.x1 && p.x <= r.x2 && p.y >= r.y1 && p.y <= r.y2 ? 1 : 0;
}

// Settles the provisional selection: line texts and lines that merely touch the area are dropped,
// the rest get status 1. Returns 1 when nothing is kept.
int ged_o_area_select() {
  int kept = 0;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0;) {
    // The successor is read first because the entry may be deleted below.
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_SELECT, e);
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
    const bool drop = s.type == GIO_LINETEXT || (is_vh(s.type) && ged_o_area_is_outside_border(s.type, s.id) != 0);
    if (drop) {
      gio_obj_set_select_status(ged_db_id, s.type, s.id, 0);
      gio_rec_delete(ged_db_id, GIO_SELECT, e);
    } else {
      gio_obj_set_select_status(ged_db_id, s.type, s.id, 1);
      ++kept;
    }
    e = next;
  }
  return kept == 0 ? 1 : 0;
}

int ged_o_area_toggle_select() {
  gio_find_records_area(ged_db_id, GIO_ALL_DRAWABLE, area(), true);
  const std::vector<slot> found = list_of(GIO_FIND);
  // The find list is emptied before any object is toggled; the loop works on the copy taken above.
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  int qualified = 0;
  for (const slot& f : found) {
    if (ged_editor == GED_GRAPHIC && f.type >= GIO_SYMTEXT && f.type <= GIO_LINETEXT) continue;
    if (is_vh(f.type) && ged_o_area_is_outside_border(f.type, f.id) != 0) continue;
    // Counts objects that were switched off too, so the result is 1 only when the area held
    // nothing that could be toggled, not when the selection ends up empty.
    ++qualified;
    if (gio_obj_get_select_status(ged_db_id, f.type, f.id) == 0) ged_o_obj_select(f.type, f.id);
    else ged_o_obj_unselect(f.type, f.id);
  }
  return qualified == 0 ? 1 : 0;
}

// Entries may name records that are gone, hence the allocation test before a status is written.
// Returns 1 if the list was already empty on entry.
int ged_o_area_undefine() {
  const bool empty = gio_rec_first(ged_db_id, GIO_SELECT) == 0;
  for (const slot& s : list_of(GIO_SELECT))
    if (s.id != 0 && gio_rec_is_allocated(ged_db_id, s.type, s.id)) gio_obj_set_select_status(ged_db_id, s.type, s.id, 0);
  gio_rec_delete_list(ged_db_id, GIO_SELECT);
  return empty ? 1 : 0;
}

// Turns two opposite corners with the rectangle itself as reference. Since r refers to the cached
// rectangle, both corners are computed before the cache is overwritten.
void ged_o_area_rotate() {
  gio_rect& r = area();
  gio_point p = gio_obj_trans_point(gio_point{r.x1, r.y1}, 1, r);
  gio_point q = gio_obj_trans_point(gio_point{r.x2, r.y2}, 1, r);
  if (ged_dsp_id_current == 0 || ged_d_map_get_unit_mode(ged_dsp_id_current) == 0) {
    // Without a display, or in unit mode 0, corners are rounded down to multiples of 8: 13 becomes
    // 8 and -3 becomes -8.
    p = gio_point{p.x & ~7, p.y & ~7};
    q = gio_point{q.x & ~7, q.y & ~7};
  }
  // After turning, either corner may hold the smaller x or y, so the rectangle is put in order
  // again.
  as.area_rect = gio_rect{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
  store_area();
}

// Creates new lines for the parts outside the area and leaves the original untouched; the caller
// hides or replaces that one. For a line from 0 to 100 and an area from 20 to 60, the pieces are 0
// to 20 and 60 to 100.
void ged_o_area_split_line(gio_record_type type, gio_record_id id) {
  const gio_rect& r = area();
  const line_ends e = ends_of(type, id);
  const int style = gio_line_get_style(ged_db_id, type, id), width = gio_line_get_width(ged_db_id, type, id);
  const bool h = type == GIO_HLINE;
  const std::int32_t lo = h ? e.a.x : e.a.y, hi = h ? e.b.x : e.b.y;
  const std::int32_t l = h ? r.x1 : r.y1, u = h ? r.x2 : r.y2;
  gio_record_id last = 0;
  // A piece inherits style, width and node id, and is recorded so that it belongs to the command.
  // Its cut end gets no dot, while the outer end keeps the original one.
  auto piece = [&](gio_point a, gio_point b, int da, int db) {
    const gio_record_id n = ged_o_line_rec_create(type, a, style, width);
    ged_o_line_set_points(type, n, a, b, da, db);
    gio_line_set_node_id(ged_db_id, type, n, gio_line_get_node_id(ged_db_id, type, id));
    ged_o_obj_record(type, n);
    last = n;
  };
  if (lo < l && l < hi) piece(e.a, h ? gio_point{l, e.a.y} : gio_point{e.a.x, l}, e.da, 0);
  // The second comparison keeps a line lying wholly above the area from producing a piece; the
  // test before it does the same on the low side.
  if (hi > u && u > lo) piece(h ? gio_point{u, e.a.y} : gio_point{e.a.x, u}, e.b, 0, e.db);
  if (last == 0) return;
  // Texts not fully inside are duplicated onto the piece made last, which is the upper one when
  // both sides were cut. The originals stay with the original line.
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, type, id, GIO_LINETEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_LINETEXT, t)) {
    if (text_inside(t)) continue;
    const gio_record_id copy = gio_rec_duplicate(ged_db_id, GIO_LINETEXT, t);
    gio_rec_set_parent(ged_db_id, GIO_LINETEXT, copy, type, last);
    gio_rec_connect(ged_db_id, GIO_LINETEXT, copy, true);
  }
}

// The counterpart of the split: trims this very record to its inside part, so a line from 0 to 100
// with an area from 20 to 60 becomes 20 to 60. Returns 1 if an end moved. The record may be
// deleted here, so callers must check that it is still allocated.
int ged_o_area_clip_line(gio_record_type type, gio_record_id id, gio_record_id, gio_record_id entry) {
  const gio_rect& r = area();
  line_ends e = ends_of(type, id);
  const bool h = type == GIO_HLINE;
  const std::int32_t l = h ? r.x1 : r.y1, u = h ? r.x2 : r.y2;
  std::int32_t& lo = h ? e.a.x : e.a.y;
  std::int32_t& hi = h ? e.b.x : e.b.y;
  bool moved = false;
  // lo and hi refer into e and change with the first cut; the second test needs the original ends.
  const std::int32_t lo0 = lo, hi0 = hi;
  if (lo0 < l && l < hi0) lo = l, e.da = 0, moved = true;
  if (hi0 > u && u > lo0) hi = u, e.db = 0, moved = true;
  // Nothing of the line remains, for instance when the area has no extent along it. The history
  // entry is detached from its records before it and the line are deleted.
  if (same(e.a, e.b)) {
    if (entry != 0) {
      gio_his_set_object_rec(ged_db_id, GIO_HISTORY, entry, 0, 0);
      gio_his_set_save_rec(ged_db_id, GIO_HISTORY, entry, 0, 0);
      gio_rec_delete(ged_db_id, GIO_HISTORY, entry);
    }
    ged_o_obj_delete_record(type, id);
    return moved ? 1 : 0;
  }
  if (!moved) return 0;
  ged_o_line_set_points(type, id, e.a, e.b, e.da, e.db);
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, type, id, GIO_LINETEXT); t != 0;) {
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_LINETEXT, t);
    if (!text_inside(t)) gio_rec_delete(ged_db_id, GIO_LINETEXT, t);
    t = next;
  }
  return 1;
}

// Hides records instead of freeing them, so that the history can bring them back. Returns 0 once
// something was deleted and 1 if nothing was; the selection is emptied in either case.
int ged_o_area_delete(int command_type) {
  int result = 1;
  for (const slot& s : list_of(GIO_SELECT)) {
    if (s.id == 0 || !gio_rec_is_allocated(ged_db_id, s.type, s.id)) continue;
    if (gedo::is_text(s.type) && ged_o_text_cant_delete(s.type, s.id)) {
      const char* text = gio_text_get_text(ged_db_id, s.type, s.id);
      ged_u_err_make_msg(GED_ST_TEXT_CANT_DELETE, text != nullptr ? text : "");
      ged_u_err_display_last_msg(ged_err_id_current);
    } else if (is_vh(s.type) && ged_o_area_is_outside_border(s.type, s.id) != 0) {
      // A line only touching the area stays.
    } else if (gio_obj_get_visible_status(ged_db_id, s.type, s.id) == 0) {
      // The outside parts become lines of their own before the whole original is hidden; otherwise
      // they would vanish from the sheet with it.
      if (is_vh(s.type)) ged_o_area_split_line(s.type, s.id);
      if (s.type != GIO_LINETEXT) {
        ged_o_obj_record(s.type, s.id);
        gio_obj_set_visible_status(ged_db_id, s.type, s.id, 1);
      }
      if (s.type == GIO_PINSTUB || is_stub_text(s.type, s.id)) ged_o_stub_delete(s.type, s.id, 1);
      result = 0;
    }
    gio_obj_set_select_status(ged_db_id, s.type, s.id, 0);
  }
  gio_rec_delete_list(ged_db_id, GIO_SELECT);
  gio_db_set_command_type(ged_db_id, command_type);
  gio_db_set_command_status(ged_db_id, 3);
  return result;
}

// Prepares the copies that follow the pointer, with type 0 for copying and type 2 for moving.
// Hidden and no longer allocated records are passed over, and the selection is dissolved at the
// end because the history now lists what moves.
void ged_o_area_move_start(gio_point p, int command_type) {
  as.save_area = area();
  as.start_move_point = p;
  as.prev_move_point = p;
  ged_o_rub_sym_init();
  as.move_rub_flag = gedo::rub_flag() == 1 && command_type == 2 ? 1 : 0;
  for (const slot& s : list_of(GIO_SELECT)) {
    if (s.id == 0 || !gio_rec_is_allocated(ged_db_id, s.type, s.id)) continue;
    if (gio_obj_get_visible_status(ged_db_id, s.type, s.id) != 0) continue;
    // Ends lying exactly on the border count here, so lines that only touch the area also reach
    // the rubber code or the outside test.
    const bool crossing = is_vh(s.type) && ged_o_area_is_crossing_border(s.type, s.id, 1) != 0;
    bool skip = false;
    if (as.move_rub_flag == 1 && crossing) skip = ged_o_rub_line_move_start(s.type, s.id, 0) != 0;
    else if (as.move_rub_flag == 0 && crossing) skip = ged_o_area_is_outside_border(s.type, s.id) != 0;
    if (skip) continue;
    if (s.type == GIO_PINSTUB || is_stub_text(s.type, s.id)) {
      ged_o_stub_move_start(s.type, s.id, command_type);
      continue;
    }
    if (command_type == 0 && gedo::is_text(s.type) && ged_o_text_cant_copy(s.type, s.id)) continue;
    if (s.type == GIO_LINETEXT) continue;
    gio_record_id entry = 0;
    // The entry id is needed later, because clipping may have to remove the history entry together
    // with the copy.
    const gio_record_id copy = ged_o_obj_duplicate(s.type, s.id, &entry);
    if (command_type == 0 && s.type == GIO_SYMBOL) ged_o_isp_remove_after_copy(copy);
    if (as.move_rub_flag == 0 && crossing) {
      // Only a move leaves outside parts behind as new lines. When copying, the original stays
      // whole, so trimming the copy is enough.
      if (command_type == 2) ged_o_area_split_line(s.type, s.id);
      ged_o_area_clip_line(s.type, copy, s.id, entry);
      if (!gio_rec_is_allocated(ged_db_id, s.type, copy)) continue;
    }
    // Status 2 marks a record that is being dragged; the cont and end steps look for exactly this
    // value.
    gio_obj_set_visible_status(ged_db_id, s.type, copy, 2);
  }
  ged_o_area_undefine();
  gio_db_set_command_type(ged_db_id, command_type);
  gio_db_set_command_status(ged_db_id, 2);
}

// Works out the step for the next ged_o_area_move_cont and must precede it. Returns 1 if there is
// anything to move; back tells whether the copies are at their starting place again.
int ged_o_area_can_move(gio_point p, int* back) {
  gio_point step{p.x - as.prev_move_point.x, p.y - as.prev_move_point.y};
  if (ged_dsp_id_current != 0) ged_d_map_relative_move(ged_dsp_id_current, area(), as.prev_move_point, p, &step, 1);
  // Advances by the step and not to p, so a remainder is not lost: if a wish of 11 units is
  // granted as 8, the other 3 count in the next call.
  as.prev_move_point = gio_point{as.prev_move_point.x + step.x, as.prev_move_point.y + step.y};
  as.rel_move = step;
  if (back != nullptr) *back = same(as.prev_move_point, as.start_move_point) ? 1 : 0;
  return step.x != 0 || step.y != 0 ? 1 : 0;
}

// Applies the stored step once to all dragged records and to the rectangle. A second call without
// a new step calculation would shift them again.
void ged_o_area_move_cont() {
  // Handed over before the loop, since ged_o_rub_move_cont gets only the record id and no step.
  if (as.move_rub_flag == 1) ged_o_rub_set_rel_move(as.rel_move);
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e)) {
    const slot o = gedo::object_of(GIO_HISTORY, e);
    if (o.id == 0 || gio_obj_get_visible_status(ged_db_id, o.type, o.id) != 2) continue;
    if (o.type == GIO_RUBBER) ged_o_rub_move_cont(o.id);
    else if (o.type == GIO_PINSTUB) ged_o_stub_move_cont(o.id, as.rel_move);
    else ged_o_obj_move_object(o.type, o.id, as.rel_move);
  }
  gio_rect& r = area();
  r = gio_rect{r.x1 + as.rel_move.x, r.y1 + as.rel_move.y, r.x2 + as.rel_move.x, r.y2 + as.rel_move.y};
  store_area();
}

// Returns 1 when the drag ended where it began, and then undoes the whole command; otherwise it
// makes the copies permanent and returns 0.
int ged_o_area_move_end() {
  store_area();
  const int c = gio_db_get_command_type(ged_db_id);
  const bool back = same(as.start_move_point, as.prev_move_point);
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0;) {
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_HISTORY, e);
    const slot o = gedo::object_of(GIO_HISTORY, e), s = gedo::saved_of(GIO_HISTORY, e);
    // Read before the rubber call below, so that the later test sees the status the record had
    // during the drag.
    const int was = o.id != 0 ? gio_obj_get_visible_status(ged_db_id, o.type, o.id) : -1;
    if (o.type == GIO_RUBBER) ged_o_rub_move_end(o.id);
    // In rubber mode an entry may hold a saved record but no object; after a real move that saved
    // record is hidden.
    if (o.id == 0 && as.move_rub_flag == 1 && !back && s.id != 0) gio_obj_set_visible_status(ged_db_id, s.type, s.id, 1);
    if (back && o.id != 0) {
      // The entry lets go of the copy before the copy is deleted, and the saved original becomes
      // visible again.
      gio_his_set_object_rec(ged_db_id, GIO_HISTORY, e, 0, 0);
      if (o.type == GIO_RUBBER) ged_o_rub_cancel(o.id, nullptr);
      else ged_o_obj_delete_record(o.type, o.id);
      if (s.id != 0) gio_obj_set_visible_status(ged_db_id, s.type, s.id, 0);
    } else if (was == 2 && !back) {
      // A text that may not be copied is removed together with its entry; next was fetched
      // beforehand, so the walk can go on.
      if (c == 0 && gedo::is_text(o.type) && ged_o_text_cant_copy(o.type, o.id)) {
        gio_his_set_object_rec(ged_db_id, GIO_HISTORY, e, 0, 0);
        gio_rec_delete(ged_db_id, GIO_HISTORY, e);
        ged_o_obj_delete_record(o.type, o.id);
        e = next;
        continue;
      }
      gio_obj_set_visible_status(ged_db_id, o.type, o.id, 0);
      if (s.id != 0) gio_obj_set_select_status(ged_db_id, s.type, s.id, 0);
      const gio_rect now = gedo::drawn_border(o.type, o.id);
      // Stores the extent before and after; without a saved record the new extent serves for both.
      gio_his_set_border(ged_db_id, GIO_HISTORY, e, s.id != 0 ? gedo::drawn_border(s.type, s.id) : now, now);
      if (c == 2) {
        if (s.id != 0) gio_obj_set_visible_status(ged_db_id, s.type, s.id, 1);
      } else if (c == 0) {
        // The original of a copy remains on the sheet, so the entry must not refer to it as a
        // replaced record.
        gio_his_set_save_rec(ged_db_id, GIO_HISTORY, e, 0, 0);
        if (o.type == GIO_SYMBOL) {
          ged_o_sym_set_new_net_id(o.id);
          ged_o_isp_remove_after_copy(o.id);
        }
      }
    }
    e = next;
  }
  if (back) {
    // Nothing of the command stays: the pieces split off crossing lines go
    // with the copies.
    ged_o_obj_take_back();
  } else {
    // One further entry without an object carries the area's own old and new rectangle.
    const gio_record_id e = gio_rec_create(ged_db_id, GIO_HISTORY);
    gio_his_set_border(ged_db_id, GIO_HISTORY, e, as.save_area, as.area_rect);
    gio_rec_connect(ged_db_id, GIO_HISTORY, e, false);
  }
  gio_db_set_command_status(ged_db_id, 3);
  return back ? 1 : 0;
}

// Any rubber record in the history means yes at once. Otherwise the lines found in the area
// decide, and a single one that is not active is enough.
int ged_o_area_move_need_merge() {
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e))
    if (gedo::object_of(GIO_HISTORY, e).type == GIO_RUBBER) return 1;
  gio_find_records_area(ged_db_id, GIO_HLINE, area(), false);
  // as.area_rect is current here because the search before it called area().
  gio_find_records_area(ged_db_id, GIO_VLINE, as.area_rect, false);
  int result = 0;
  for (const slot& f : list_of(GIO_FIND))
    if (gio_obj_is_active(ged_db_id, f.type, f.id) == 0) result = 1;
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  return result;
}

// Saves shifted copies whose origin is the area's corner. An area {40,24,120,64} gives size 80 by
// 40, and a point (56,32) becomes (16,8). Returns 1 if something was saved, and fills size even if
// nothing was.
int ged_o_area_clp_copy(ged_size* size) {
  const gio_rect r = area();
  if (size != nullptr) *size = ged_size{r.x2 - r.x1, r.y2 - r.y1};
  const gio_point offset{-r.x1, -r.y1};
  int result = 0;
  for (const slot& s : list_of(GIO_SELECT)) {
    if (s.id == 0 || !gio_rec_is_allocated(ged_db_id, s.type, s.id)) continue;
    bool crossing = false;
    if (is_vh(s.type)) {
      // Without the edge flag, a line that ends exactly on the border needs no cutting.
      crossing = ged_o_area_is_crossing_border(s.type, s.id, 0) != 0;
      if (ged_o_area_is_outside_border(s.type, s.id) != 0) continue;
    }
    if (s.type == GIO_PINSTUB || is_stub_text(s.type, s.id) || s.type == GIO_LINETEXT) continue;
    if (gedo::is_text(s.type) && ged_o_text_cant_delete(s.type, s.id)) continue;
    const gio_record_id copy = gio_rec_duplicate(ged_db_id, s.type, s.id);
    if (s.type == GIO_SYMBOL) {
      gio_rec_connect(ged_db_id, GIO_SYMBOL, copy, false);
      // The duplicated symbol's GIO_ASGTEXT texts are deleted, so they do not travel with it; the
      // original symbol keeps its own.
      for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, copy, GIO_ASGTEXT); t != 0;) {
        const gio_record_id next = gio_rec_next(ged_db_id, GIO_ASGTEXT, t);
        gio_rec_delete(ged_db_id, GIO_ASGTEXT, t);
        t = next;
      }
    }
    if (crossing) {
      // The copy is not linked: cut it back to the area by hand.
      line_ends e = ends_of(s.type, copy);
      const bool h = s.type == GIO_HLINE;
      std::int32_t& lo = h ? e.a.x : e.a.y;
      std::int32_t& hi = h ? e.b.x : e.b.y;
      const std::int32_t l = h ? r.x1 : r.y1, u = h ? r.x2 : r.y2;
      const std::int32_t lo0 = lo, hi0 = hi;
      if (lo0 < l && l < hi0) lo = l, e.da = 0;
      if (hi0 > u && u > lo0) hi = u, e.db = 0;
      if (same(e.a, e.b)) {
        gio_rec_delete(ged_db_id, s.type, copy);
        continue;
      }
      gio_line_set_points(ged_db_id, s.type, copy, e.a, e.b);
      gio_line_set_dots(ged_db_id, s.type, copy, e.da, e.db);
      for (gio_record_id t = gio_rec_first_kid(ged_db_id, s.type, copy, GIO_LINETEXT); t != 0;) {
        const gio_record_id next = gio_rec_next(ged_db_id, GIO_LINETEXT, t);
        if (!text_inside(t)) gio_rec_delete(ged_db_id, GIO_LINETEXT, t);
        t = next;
      }
    }
    // Shifting comes after the cutting, since the border and the text test use sheet coordinates.
    gio_obj_move_object(ged_db_id, s.type, copy, offset);
    gio_obj_set_visible_status(ged_db_id, s.type, copy, 3);
    gio_ref_save_record(ged_db_id, s.type, copy);
    result = 1;
  }
  return result;
}
