// Net tracing (sources and destinations of a net, through names and pin
// symbols) and the binding of node and bus names to the lines they lie on.

#include <array>
#include <vector>

#include "gedw/obj/gedo_internal.h"

using gedo::slot;

namespace {

// The pair (-999, -999) marks a free place. ged_o_trc_init_save_points has to run first: the array
// starts out as zeros, which would be read as saved points at (0, 0).
std::array<gio_point, 21> saved_points;

// Copies the list before it is worked on, so that callers may add, delete or rebuild its records
// inside their loops, as ged_o_trc_find_by_name does.
std::vector<slot> list_of(gio_record_type list) {
  std::vector<slot> out;
  for (gio_record_id r = gio_rec_first(ged_db_id, list); r != 0; r = gio_rec_next(ged_db_id, list, r)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, list, r, &s.type, &s.id);
    out.push_back(s);
  }
  return out;
}

// Attributes 4 and 48 fit both directions. A direction other than 2 is handled like 3.
bool fits(int direction, int attr) {
  if (direction == 2) return attr == 2 || attr == 46 || attr == 4 || attr == 48;
  return attr == 3 || attr == 47 || attr == 4 || attr == 48;
}

// A stub without a text gives 0, which fits neither direction.
int stub_attr(gio_record_id stub) {
  const gio_record_id t = gio_pinstub_get_text_rec_id(ged_db_id, stub);
  return t != 0 ? gio_text_get_attr_type(ged_db_id, GIO_TEXT, t) : 0;
}

void remove_saved(const slot& s) {
  for (gio_record_id r = gio_rec_first(ged_db_id, GIO_SAVE); r != 0; r = gio_rec_next(ged_db_id, GIO_SAVE, r)) {
    slot q;
    gio_ref_get_obj_rec(ged_db_id, GIO_SAVE, r, &q.type, &q.id);
    if (q.type == s.type && q.id == s.id) {
      gio_rec_delete(ged_db_id, GIO_SAVE, r);
      // Leaves at once, because the loop would otherwise step on from a record that was just
      // deleted.
      return;
    }
  }
}

// The allocation test comes before the status is read, as a slot can name a record that has been
// deleted since.
bool shown(const slot& s) {
  return s.id != 0 && gio_rec_is_allocated(ged_db_id, s.type, s.id) &&
         gio_obj_get_visible_status(ged_db_id, s.type, s.id) == 0;
}

// Joins the area to the one already stored; setting it alone would lose what earlier steps of the
// command still have to repaint.
void widen_entry(gio_record_id entry, const gio_rect& r) {
  if (entry == 0) return;
  gio_rect now{0, 0, 0, 0};
  gio_his_get_invalid_rect(ged_db_id, GIO_HISTORY, entry, &now);
  gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, entry, gedo::unite(now, r));
}

}  // namespace

void ged_o_trc_init_save_points(gio_point start) {
  saved_points.fill(gio_point{-999, -999});
  saved_points[0] = start;
}

// Returns false for a point that is already stored. The search ends at index 20, so a full array
// overwrites its last place and the index stays within bounds.
bool ged_o_trc_save_point(gio_point p) {
  std::size_t k = 0;
  while (k < 20 && !(saved_points[k].x == -999 && saved_points[k].y == -999)) {
    if (gedo::same(saved_points[k], p)) return false;
    ++k;
  }
  saved_points[k] = p;
  return true;
}

// A line counts with both ends included, and its first point must be the lower one. An arc is
// touched at its end points alone.
bool ged_o_trc_is_point_on_line(gio_point p) {
  for (const slot& s : list_of(GIO_SAVE)) {
    if (!gedo::is_line_or_arc(s.type)) continue;
    gio_point a{}, b{};
    gio_line_get_points(ged_db_id, s.type, s.id, &a, &b);
    if (s.type == GIO_HLINE ? p.y == a.y && p.x >= a.x && p.x <= b.x
        : s.type == GIO_VLINE ? p.x == a.x && p.y >= a.y && p.y <= b.y
                              : gedo::same(p, a) || gedo::same(p, b))
      return true;
  }
  return false;
}

// Finds symbols with a fitting pin stub on the lines in the save list, so a trace must have filled
// that list before. Without save_all it stops at the first such symbol; with it, each one is saved
// and the last is returned. *type and *stub stay untouched when there is none.
gio_record_id ged_o_trc_find_src_dest(int direction, int save_all, gio_record_type* type, gio_record_id* stub) {
  for (const slot& s : list_of(GIO_SAVE))
    if (gedo::is_line_or_arc(s.type)) gio_find_records_area(ged_db_id, GIO_SYMBOL, gedo::db_border(s.type, s.id), false);
  gio_record_id match = 0;
  for (const slot& f : list_of(GIO_FIND)) {
    if (f.type != GIO_SYMBOL) continue;
    bool hit = false;
    for (gio_record_id k = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, f.id, GIO_PINSTUB); k != 0;
         k = gio_rec_next(ged_db_id, GIO_PINSTUB, k)) {
      // Stubs whose port is not present on this symbol do not count, whatever their attribute.
      if (gio_sym_port_is_present(ged_db_id, f.id, k) == 0 || !fits(direction, stub_attr(k))) continue;
      if (!ged_o_trc_is_point_on_line(gio_pinstub_get_abs_loc(ged_db_id, k, f.id))) continue;
      match = f.id;
      hit = true;
      if (type != nullptr) *type = GIO_SYMBOL;
      if (stub != nullptr) *stub = k;
    }
    if (hit && save_all != 0) ged_o_obj_save(GIO_SYMBOL, f.id);
    if (hit && save_all == 0) break;
  }
  // The find list is shared, so it is emptied before the next search adds to it.
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  return match;
}

// Extends a traced net to lines joined to it by name. The name comes from a text on a saved line,
// the last one found, or else from a symbol of component type 3 at one of the net's ends.
void ged_o_trc_find_by_name() {
  const char* name = nullptr;
  gio_record_id start_symbol = 0;
  for (const slot& s : list_of(GIO_SAVE)) {
    if (s.type == GIO_HLINE || s.type == GIO_VLINE) {
      const gio_record_id t = gio_rec_first_kid(ged_db_id, s.type, s.id, GIO_LINETEXT);
      if (t != 0) name = gio_text_get_text(ged_db_id, GIO_LINETEXT, t);
    } else if (s.type == GIO_SYMBOL) {
      start_symbol = s.id;
    }
  }
  // The buffer outlives the call and is shared by all calls, so the name is copied into net before
  // it is used.
  static char pin_name[2048];
  std::string net = name != nullptr ? name : "";
  for (int direction : {2, 3}) {
    if (!net.empty()) break;
    gio_record_id stub = 0;
    const gio_record_id symbol = ged_o_trc_find_src_dest(direction, 0, nullptr, &stub);
    pin_name[0] = '\0';
    if (symbol != 0 && gedo::component_type(symbol, pin_name) == 3 &&
        gio_pinstub_get_loc(ged_db_id, stub).y != 0)
      net = pin_name;
  }
  if (net.empty()) return;
  ged_o_text_find_node(net.c_str());
  // The list is read anew, since the search by name may have added to it. Symbols of type 3 are
  // exchanged for the lines at their stubs, except the symbol the trace started from.
  for (const slot& s : list_of(GIO_SAVE)) {
    if (s.type != GIO_SYMBOL || s.id == start_symbol) continue;
    if (gedo::component_type(s.id, nullptr) != 3) continue;
    remove_saved(s);
    for (gio_record_id k = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s.id, GIO_PINSTUB); k != 0;
         k = gio_rec_next(ged_db_id, GIO_PINSTUB, k))
      if (gio_pinstub_get_loc(ged_db_id, k).y != 0) ged_o_trc_lines_in_point(gio_pinstub_get_abs_loc(ged_db_id, k, s.id));
  }
}

// The order matters: lines are traced from the point, names then add further lines, and the last
// step looks for symbols on what has been collected. The result stays in the save list.
void ged_o_trc_search_src_dest(int direction, gio_point start) {
  ged_o_trc_lines_in_point(start);
  ged_o_trc_find_by_name();
  ged_o_trc_find_src_dest(direction, 1, nullptr, nullptr);
}

// Takes the first present stub within 8 of the point on both axes, not the nearest. For a stub at
// (100, 40) the point (108, 33) matches and (109, 40) does not. With fallback set, the first
// present stub that fits direction 3 is taken when none is near.
bool ged_o_trc_find_stub(gio_record_id symbol, gio_point p, gio_record_id* stub, int fallback) {
  if (symbol == 0) return false;
  gio_record_id first_output = 0;
  for (gio_record_id k = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_PINSTUB); k != 0;
       k = gio_rec_next(ged_db_id, GIO_PINSTUB, k)) {
    if (gio_sym_port_is_present(ged_db_id, symbol, k) == 0) continue;
    const gio_point at = gio_pinstub_get_abs_loc(ged_db_id, k, symbol);
    if (std::abs(at.x - p.x) <= 8 && std::abs(at.y - p.y) <= 8) {
      if (stub != nullptr) *stub = k;
      return true;
    }
    const int attr = stub_attr(k);
    if (first_output == 0 && (attr == 3 || attr == 4 || attr == 47 || attr == 48)) first_output = k;
  }
  if (fallback != 0 && first_output != 0) {
    if (stub != nullptr) *stub = first_output;
    return true;
  }
  return false;
}

// Traces from one end of the line, which reaches the net it belongs to. The save list serves as
// working space and is emptied at the end, so a caller must not keep results there across this
// call.
gio_record_id ged_o_trc_find_output_stub(gio_record_type type, gio_record_id line, gio_record_id* stub) {
  gio_point a{}, b{};
  gio_line_get_points(ged_db_id, type, line, &a, &b);
  ged_o_trc_lines_in_point(a);
  const gio_record_id symbol = ged_o_trc_find_src_dest(3, 0, nullptr, stub);
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
  return symbol;
}

// True when the net of the line has a stub fitting either direction; direction 2 is tried only if
// 3 found none. The save list is emptied here too.
bool ged_o_trc_is_node(gio_record_type type, gio_record_id line) {
  gio_point a{}, b{};
  gio_line_get_points(ged_db_id, type, line, &a, &b);
  ged_o_trc_lines_in_point(a);
  bool node = ged_o_trc_find_src_dest(3, 0, nullptr, nullptr) != 0;
  if (!node) node = ged_o_trc_find_src_dest(2, 0, nullptr, nullptr) != 0;
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
  return node;
}

// --- Names bound to lines ------------------------------------------------------------------------

gio_record_id ged_o_trc_find_line_assoc(gio_record_type direction, const gio_rect& edge, gio_record_type* type) {
  // Picks the line lying along the edge for the greatest length. For an edge from 0 to 40 and a
  // line from 16 to 100 the overlap is 24; on a tie the first one stays.
  gio_find_records_area(ged_db_id, direction, edge, false);
  gio_record_id best = 0;
  std::int32_t best_overlap = -1;
  for (const slot& f : list_of(GIO_FIND)) {
    if (f.type != direction) continue;
    gio_point a{}, b{};
    gio_line_get_points(ged_db_id, f.type, f.id, &a, &b);
    const bool h = direction == GIO_HLINE;
    const std::int32_t overlap =
        h ? std::min(edge.x2, b.x) - std::max(edge.x1, a.x) : std::min(edge.y2, b.y) - std::max(edge.y1, a.y);
    // A mere touch counts in one case: a horizontal line whose second end is exactly the start of
    // the edge. The starting value of -1 lets such an overlap of 0 win when there is nothing
    // better.
    const bool qualifies = overlap > 0 || (h && overlap == 0 && edge.x1 == b.x && edge.y1 == b.y);
    if (qualifies && overlap > best_overlap) {
      best = f.id;
      best_overlap = overlap;
    }
  }
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  if (type != nullptr) *type = best != 0 ? direction : 0;
  return best;
}

// Compares where a text lies with what it is bound to. 0 means nothing to do, 1 a line text lying
// on another line, 2 a line text on no line, 3 another text lying on a line.
// ged_o_trc_reassoc_text acts on codes 1 to 3.
int ged_o_trc_check_text_assoc(gio_record_type type, gio_record_id id, gio_record_type* line_type,
                               gio_record_id* line) {
  const gio_rect b = gedo::db_border(type, id);
  const gio_rect bottom{b.x1, b.y1, b.x2, b.y1}, top{b.x1, b.y2, b.x2, b.y2};
  const gio_rect left{b.x1, b.y1, b.x1, b.y2}, right{b.x2, b.y1, b.x2, b.y2};
  struct edge_try {
    gio_rect edge;
    gio_record_type direction;
  };
  // The text's orientation decides which edge is tried first. The first edge with a line wins,
  // even if a later one would overlap further.
  const bool vertical = gio_text_get_orientation(ged_db_id, type, id) == 1;
  const edge_try order_h[] = {{bottom, GIO_HLINE}, {left, GIO_VLINE}, {top, GIO_HLINE}, {right, GIO_VLINE}};
  const edge_try order_v[] = {{left, GIO_VLINE}, {bottom, GIO_HLINE}, {right, GIO_VLINE}, {top, GIO_HLINE}};
  gio_record_type lt = 0;
  gio_record_id found = 0;
  for (const edge_try& e : vertical ? order_v : order_h) {
    found = ged_o_trc_find_line_assoc(e.direction, e.edge, &lt);
    if (found != 0) break;
  }
  if (line_type != nullptr) *line_type = lt;
  if (line != nullptr) *line = found;
  if (type == GIO_LINETEXT) {
    if (found == 0) return 2;
    gio_record_type pt = 0;
    const gio_record_id parent = gio_rec_get_parent(ged_db_id, type, id, &pt);
    return pt == lt && parent == found ? 0 : 1;
  }
  return found != 0 ? 3 : 0;
}

// Moves a line text onto its parent line, then looks up again which line it lies on. line_type and
// line have to be given together, since both are read once a line was found.
void ged_o_trc_snap_line_text(gio_record_type type, gio_record_id id, gio_record_type* line_type,
                              gio_record_id* line) {
  gio_record_type pt = 0;
  const gio_record_id parent = gio_rec_get_parent(ged_db_id, type, id, &pt);
  if (parent != 0 && (pt == GIO_HLINE || pt == GIO_VLINE)) {
    gio_point p1{}, p2{};
    gio_line_get_points(ged_db_id, pt, parent, &p1, &p2);
    const gio_rect old = gedo::db_border(type, id);
    gio_point s = gio_text_get_start_point(ged_db_id, type, id);
    // Moves in steps of 8, which keeps the start point's place on the grid. With the line at y 96
    // and the border at 72 the text moves by 24; the second step below adds 8 more or less if the
    // border still misses the line.
    if (pt == GIO_HLINE) s.y += (p1.y - old.y1) & ~7;
    else s.x += (p1.x - old.x1) & ~7;
    gio_text_set_start_point(ged_db_id, type, id, s);
    const gio_rect now = gedo::db_border(type, id);
    if (pt == GIO_HLINE) s.y += now.y1 < p1.y ? 8 : now.y1 > p1.y ? -8 : 0;
    else s.x += now.x1 < p1.x ? 8 : now.x1 > p1.x ? -8 : 0;
    gio_text_set_start_point(ged_db_id, type, id, s);
    gio_find_update_rec(ged_db_id, type, id, &old);
  }
  ged_o_trc_check_text_assoc(type, id, line_type, line);
  // A text with no entry of its own is repainted through the entry of the line it now lies on.
  gio_record_id entry = ged_o_obj_is_active(type, id);
  if (entry == 0 && line != nullptr && *line != 0) entry = ged_o_obj_is_active(*line_type, *line);
  widen_entry(entry, gedo::db_border(type, id));
}

void ged_o_trc_reassoc_text(int code, gio_record_type type, gio_record_id id, gio_record_type line_type,
                            gio_record_id line) {
  const gio_record_id entry = ged_o_obj_is_active(type, id);
  // Tells which slot of the entry names this text, so that the same slot can later receive the
  // replacement.
  const bool is_object = entry != 0 && gedo::object_of(GIO_HISTORY, entry).id == id &&
                         gedo::object_of(GIO_HISTORY, entry).type == type;
  bool line_held = false;
  if (entry == 0 && type == GIO_LINETEXT) {
    gio_record_type pt = 0;
    const gio_record_id parent = gio_rec_get_parent(ged_db_id, type, id, &pt);
    // The text has no entry of its own, but its line is part of the command, so the text needs no
    // duplicate.
    line_held = parent != 0 && gio_obj_is_active(ged_db_id, pt, parent) != 0;
  }
  if (code == 1) {
    gio_record_type target_type = line_type;
    gio_record_id target = line;
    if (entry == 0) {
      if (!line_held) ged_o_text_duplicate(type, id, nullptr);
      ged_o_trc_snap_line_text(type, id, &target_type, &target);
    }
    // After the snap the text may lie on no line at all; the line found by the caller is then
    // used.
    if (target == 0) {
      target_type = line_type;
      target = line;
    }
    const gio_rect old = gedo::db_border(type, id);
    // The text is taken out of its old parent's list before the parent changes and connected again
    // afterwards. The border is read first so the lookup entry can be updated.
    gio_rec_disconnect(ged_db_id, type, id);
    gio_rec_set_parent(ged_db_id, type, id, target_type, target);
    gio_rec_connect(ged_db_id, type, id, true);
    gio_find_update_rec(ged_db_id, type, id, &old);
    return;
  }
  // Checked before a record is created, so a wrong code leaves nothing half done.
  gedo::must(code == 2 || code == 3, "an unknown kind of name binding");
  const gio_record_type new_type = code == 2 ? GIO_TEXT : GIO_LINETEXT;
  // Binding or freeing a text changes its record type, so a new record takes over the contents,
  // the selection and the place in the drawing.
  const gio_record_id n = gio_rec_create(ged_db_id, new_type);
  ged_o_obj_replace_select(type, id, new_type, n);
  gio_text_move_rec(ged_db_id, type, id, new_type, n);
  gio_text_set_attr_type(ged_db_id, new_type, n, code == 2 ? GIO_ATTR_FREE : GIO_ATTR_NODE_NAME);
  if (code == 3) gio_rec_set_parent(ged_db_id, new_type, n, line_type, line);
  gio_rec_connect(ged_db_id, new_type, n, true);
  ged_o_obj_note_created(new_type, n);
  // A text already in the history has its slot pointed at the new record before the old one is
  // deleted, so the entry does not name a deleted record.
  if (entry != 0) {
    if (is_object) gio_his_set_object_rec(ged_db_id, GIO_HISTORY, entry, new_type, n);
    else gio_his_set_save_rec(ged_db_id, GIO_HISTORY, entry, new_type, n);
    ged_o_obj_delete_record(type, id);
    return;
  }
  if (code == 2 && line_held) {
    // The old text goes with its line's copy; the entry keeps the new block
    // as made by the command, so that undo takes it away.
    ged_o_obj_record(new_type, n);
    ged_o_obj_delete_record(type, id);
    return;
  }
  // The text was not part of the command until now: the entry keeps the old record and takes the
  // new one as its object. The old one is unselected and set to visible status 1, not deleted.
  const gio_record_id opened = ged_o_obj_record(type, id);
  gio_his_set_object_rec(ged_db_id, GIO_HISTORY, opened, new_type, n);
  if (gio_obj_is_selected(ged_db_id, type, id) != 0) ged_o_obj_unselect(type, id);
  gio_obj_set_visible_status(ged_db_id, type, id, 1);
}

void ged_o_trc_save_line_text(gio_record_type type, gio_record_id line) {
  // The line's own texts are saved separately, because after a move they may lie outside its
  // border, where the area search would miss them.
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, type, line, GIO_LINETEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_LINETEXT, t))
    ged_o_obj_save(GIO_LINETEXT, t);
  const gio_rect b = gedo::db_border(type, line);
  gio_find_records_area(ged_db_id, GIO_TEXT, b, false);
  gio_find_records_area(ged_db_id, GIO_LINETEXT, b, false);
  for (const slot& f : list_of(GIO_FIND))
    if (f.type == GIO_TEXT || f.type == GIO_LINETEXT) ged_o_obj_save(f.type, f.id);
  gio_rec_delete_list(ged_db_id, GIO_FIND);
}

// Collects the texts whose binding the command may have changed: those it touched, and those on or
// near the lines it touched. Both slots of each history entry are looked at, but the lines of a
// rubber band only when it is in the object slot.
void ged_o_trc_save_text_assoc() {
  auto take = [](const slot& s, bool object) {
    if (!shown(s)) return;
    if (s.type == GIO_TEXT || s.type == GIO_LINETEXT) {
      ged_o_obj_save(s.type, s.id);
    } else if (s.type == GIO_HLINE || s.type == GIO_VLINE) {
      ged_o_trc_save_line_text(s.type, s.id);
    } else if (object && s.type == GIO_RUBBER) {
      for (int k = 0; k < 5; ++k) {
        slot l;
        // Of the five places in a rubber band, those that are empty or hold something other than a
        // straight line are passed over.
        gio_line_rub_get_line(ged_db_id, s.id, &l.type, &l.id, k);
        if (l.id != 0 && (l.type == GIO_HLINE || l.type == GIO_VLINE)) ged_o_trc_save_line_text(l.type, l.id);
      }
    }
  };
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_HISTORY); e != 0; e = gio_rec_next(ged_db_id, GIO_HISTORY, e)) {
    take(gedo::object_of(GIO_HISTORY, e), true);
    take(gedo::saved_of(GIO_HISTORY, e), false);
  }
}

// Brings the bindings in line with the drawing after a command has moved texts or lines. It works
// on a copy of the save list, which is emptied at the end.
void ged_o_trc_verify_text_assoc() {
  ged_o_trc_save_text_assoc();
  for (const slot& s : list_of(GIO_SAVE)) {
    // Asked again for each text, since rebinding an earlier one may have deleted or hidden a
    // record that is still in the copied list.
    if (!shown(s) || !gedo::is_text(s.type)) continue;
    gio_record_type lt = 0;
    gio_record_id line = 0;
    const int code = ged_o_trc_check_text_assoc(s.type, s.id, &lt, &line);
    if (code != 0) ged_o_trc_reassoc_text(code, s.type, s.id, lt, line);
  }
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
}
