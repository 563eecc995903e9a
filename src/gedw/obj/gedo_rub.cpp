// Rubber bands of lines: a moved line held at an end by something that
// stays becomes a rubber-band set whose main line follows the pointer while
// its held ends stay joined, by the line that was attached there (taken
// over) or by a new connector that stretches.

#include <vector>

#include "gedw/obj/gedo_internal.h"

using gedo::same;
using gedo::slot;

namespace {

// Shared by the whole move, not kept for each set. rel_move sums up the steps since the start,
// last_rel_move is the latest step and the one the move functions apply, and move_type is derived
// from the sum.
struct rub_state {
  gio_point rel_move{0, 0};
  gio_point last_rel_move{0, 0};
  int move_type = 0;
};
rub_state rs;

// What one end of a moved line meets.
struct end_info {
  // True when something that does not move along holds this end. line may still be 0 then, in
  // which case a new connector is needed.
  bool fixed = false;
  gio_record_type line_type = 0;
  // The attached line that may be taken over into the set, or 0.
  gio_record_id line = 0;
  // A kind from ged_o_rub_line_get_type that tells take_over which end of the attached line is the
  // far one.
  int line_kind = 0;
  // Set to 1 when an unselected line ends here, even if that line may not be taken over.
  int line_end = 0;
  // A symbol with a port on the moved line, which may itself be selected and moving.
  gio_record_id symbol = 0;
};

// An empty slot comes back with type 0 as well as id 0; dia_both_move relies on that when it looks
// at the type of a missing connector.
slot line_in(gio_record_id set, int k) {
  slot s;
  gio_line_rub_get_line(ged_db_id, set, &s.type, &s.id, k);
  if (s.id == 0) s.type = 0;
  return s;
}

struct ends {
  gio_point a{}, b{};
  int da = 0, db = 0;
};
ends ends_of(const slot& s) {
  ends e;
  gio_line_get_points(ged_db_id, s.type, s.id, &e.a, &e.b);
  gio_line_get_dots(ged_db_id, s.type, s.id, &e.da, &e.db);
  return e;
}

void store(const slot& s, gio_point a, gio_point b, int da, int db) { ged_o_line_set_points(s.type, s.id, a, b, da, db); }

// The end of a line not at x: end 2 when end 1 is x, else end 1.
bool first_is_at(const ends& e, gio_point x) { return same(e.a, x); }

// Keeps the end at x and moves the other one. A line of zero length has both ends at x and its
// second end moves, which is how a new connector starts to stretch: (40,0)-(40,0) with a step of 8
// in y becomes (40,0)-(40,8). If neither end is at x, the first one moves. An empty slot is
// ignored.
void move_other_end(const slot& s, gio_point x, std::int32_t dx, std::int32_t dy) {
  if (s.id == 0) return;
  ends e = ends_of(s);
  if (first_is_at(e, x)) e.b = gio_point{e.b.x + dx, e.b.y + dy};
  else e.a = gio_point{e.a.x + dx, e.a.y + dy};
  store(s, e.a, e.b, e.da, e.db);
}

void move_both(const slot& s, std::int32_t dx, std::int32_t dy) {
  if (s.id == 0) return;
  ends e = ends_of(s);
  store(s, gio_point{e.a.x + dx, e.a.y + dy}, gio_point{e.b.x + dx, e.b.y + dy}, e.da, e.db);
}

}  // namespace

void ged_o_rub_rel_init() { rs.rel_move = gio_point{0, 0}; }
gio_point ged_o_rub_get_rel_move() { return rs.rel_move; }
int ged_o_rub_get_move_type() { return rs.move_type; }
gio_point ged_o_rub_get_last_rel_move() { return rs.last_rel_move; }

// Ports that are not present on the instance are ignored. On a horizontal or vertical line a port
// counts anywhere between the ends, ends included; on a diagonal it must coincide with an end.
int ged_o_rub_is_line_on_stub(gio_record_type type, gio_record_id line, gio_record_id symbol) {
  gedo::must(gedo::is_line(type), "a port on a record that is no line");
  gio_point a{}, b{};
  gio_line_get_points(ged_db_id, type, line, &a, &b);
  for (gio_record_id k = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_PINSTUB); k != 0;
       k = gio_rec_next(ged_db_id, GIO_PINSTUB, k)) {
    if (gio_sym_port_is_present(ged_db_id, symbol, k) == 0) continue;
    const gio_point p = gio_pinstub_get_abs_loc(ged_db_id, k, symbol);
    const bool on = type == GIO_HLINE   ? p.y == a.y && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x)
                    : type == GIO_VLINE ? p.x == a.x && p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y)
                                        : same(p, a) || same(p, b);
    if (on) return 1;
  }
  return 0;
}

// Tells whether the end at p is held and which attached line, if one qualifies, can be stretched
// with it. The outputs are cleared first, so they are valid even when the result is 0. The search
// uses the shared find list and empties it again.
int ged_o_rub_is_fixed_point(gio_record_type type, gio_record_id line, gio_point p, int, gio_record_type* line_type,
                             gio_record_id* connected, int* line_end, gio_record_id* symbol) {
  *line_type = 0;
  *connected = 0;
  *line_end = 0;
  *symbol = 0;
  bool fixed = false, by_symbol = false;
  int lines = 0;
  gio_find_records(ged_db_id, GIO_ALL_DRAWABLE, p);
  for (gio_record_id f = gio_rec_first(ged_db_id, GIO_FIND); f != 0; f = gio_rec_next(ged_db_id, GIO_FIND, f)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_FIND, f, &s.type, &s.id);
    if (gio_obj_get_visible_status(ged_db_id, s.type, s.id) != 0) continue;
    if (s.type == GIO_SYMBOL) {
      if (ged_o_rub_is_line_on_stub(type, line, s.id) == 0) continue;
      *symbol = s.id;
      // A symbol that stays holds the end; one that moves along takes
      // nothing away from what else holds it (a wire's corner inside the
      // moved symbol's box is still held by the wire that meets it there).
      const bool unselected = gio_obj_get_select_status(ged_db_id, GIO_SYMBOL, s.id) == 0;
      fixed = fixed || unselected;
      by_symbol = by_symbol || unselected;
    } else if (gedo::is_line(s.type)) {
      // A selected line moves along and so holds nothing.
      if (gio_obj_get_select_status(ged_db_id, s.type, s.id) != 0) continue;
      if (s.type == type && s.id == line) continue;
      gio_point a{}, b{};
      gio_line_get_points(ged_db_id, s.type, s.id, &a, &b);
      // Only a line that ends at p holds it; one that merely passes through does not.
      if (!same(a, p) && !same(b, p)) continue;
      fixed = true;
      *line_end = 1;
      ++lines;
      // A line of the same direction could not follow a sideways move, so only another type or a
      // diagonal qualifies. A line that is already active in another set is not offered a second
      // time.
      if ((s.type != type || s.type == GIO_DLINE) && gio_obj_is_active(ged_db_id, s.type, s.id) == 0) {
        *line_type = s.type;
        *connected = s.id;
      }
    }
  }
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  // With a staying symbol or several lines at the point, the junction must remain where it is. The
  // end still counts as held, but it gets a new connector instead of a line taken over.
  if (by_symbol || lines > 1) {
    *line_type = 0;
    *connected = 0;
  }
  return fixed ? 1 : 0;
}

// Codes the direction and the held ends in one number: horizontal 2 to 4, vertical 6 to 8,
// diagonal 10 to 12, in the order first end held, second held, both held. A vertical line held at
// its second end is 6 + 1 = 7. Zero means that neither end is held.
int ged_o_rub_line_get_type(gio_record_type type, int fixed1, int fixed2) {
  if (fixed1 == 0 && fixed2 == 0) return 0;
  const int base = type == GIO_HLINE ? 2 : type == GIO_VLINE ? 6 : type == GIO_DLINE ? 10 : -1;
  gedo::must(base > 0, "the kind of a record that is no line");
  return fixed1 != 0 && fixed2 != 0 ? base + 2 : fixed1 != 0 ? base : base + 1;
}

namespace {

int find_type(gio_record_type type, gio_record_id line, end_info* e1, end_info* e2) {
  gio_point a{}, b{};
  gio_line_get_points(ged_db_id, type, line, &a, &b);
  // Both ends of a zero-length line are the same point, so the probes are spread 8 units to either
  // side along its direction to tell them apart.
  if (same(a, b)) {
    if (type == GIO_HLINE) a.x -= 8, b.x += 8;
    else if (type == GIO_VLINE) a.y -= 8, b.y += 8;
  }
  e1->fixed = ged_o_rub_is_fixed_point(type, line, a, 0, &e1->line_type, &e1->line, &e1->line_end, &e1->symbol) != 0;
  e2->fixed = ged_o_rub_is_fixed_point(type, line, b, 0, &e2->line_type, &e2->line, &e2->line_end, &e2->symbol) != 0;
  const int kind = ged_o_rub_line_get_type(type, e1->fixed ? 1 : 0, e2->fixed ? 1 : 0);
  for (auto [e, probe] : {std::pair<end_info*, gio_point>{e1, a}, {e2, b}}) {
    if (e->line == 0) continue;
    gio_point c1{}, c2{};
    gio_line_get_points(ged_db_id, e->line_type, e->line, &c1, &c2);
    // The end that meets the moved line is free and the far one counts as held. A horizontal line
    // whose first end is at the probe gets kind 3, and take_over then returns its second end as
    // the anchor.
    e->line_kind = ged_o_rub_line_get_type(e->line_type, same(c1, probe) ? 0 : 1, same(c1, probe) ? 1 : 0);
  }
  return kind;
}

// A connected line taken over into the slot; its anchor (far end) out.
gio_point take_over(gio_record_type type, gio_record_id line, int line_kind, gio_record_id set, int k) {
  // The set receives the duplicate, and the anchor is read from the line that was passed in. Kinds
  // 2, 6 and 10 mean that the first end is the held one.
  gio_record_id entry = 0;
  const gio_record_id copy = ged_o_obj_duplicate(type, line, &entry);
  gio_his_set_object_rec(ged_db_id, GIO_HISTORY, entry, 0, 0);
  const gio_rect b = gedo::drawn_border(type, line);
  gio_his_set_border(ged_db_id, GIO_HISTORY, entry, b, b);
  gio_obj_set_visible_status(ged_db_id, type, copy, 2);
  gio_line_rub_set_line(ged_db_id, set, type, copy, k);
  gio_point c1{}, c2{};
  gio_line_get_points(ged_db_id, type, line, &c1, &c2);
  return line_kind == 2 || line_kind == 6 || line_kind == 10 ? c1 : c2;
}

}  // namespace

// Returns 0 and changes nothing when the slot is already in use.
gio_record_id ged_o_rub_create_line(gio_record_id set, gio_record_type type, int style, int width, gio_point a,
                                    gio_point b, int d1, int d2, int k) {
  if (line_in(set, k).id != 0) return 0;
  const gio_record_id n = ged_o_line_rec_create(type, a, style, width);
  ged_o_line_set_points(type, n, a, b, d1, d2);
  // The new line joins the set's path, so it takes the path's node id: the
  // first one a line of the set already carries (slot 0 may itself be a line
  // made by this move, whose id is not given until the command closes).
  for (int j = 0; j < 5; ++j) {
    const slot l = line_in(set, j);
    if (l.id == 0 || l.id == n || !gedo::is_line_or_arc(l.type)) continue;
    const std::int32_t node = gio_line_get_node_id(ged_db_id, l.type, l.id);
    if (node == 0) continue;
    gio_line_set_node_id(ged_db_id, type, n, node);
    break;
  }
  // ged_o_rub_cancel tells lines by this status: those with another value are taken out of the set
  // before it is deleted.
  gio_obj_set_visible_status(ged_db_id, type, n, 2);
  gio_line_rub_set_line(ged_db_id, set, type, n, k);
  return n;
}

// Fills the connector slots and stores the two points the move functions work from. With one held
// end these are the free end and then the anchor; with both held they are the two anchors. Slot 0
// and the set's type must have been set before.
void ged_o_rub_create_lines(gio_record_id set, const end_info& e1, const end_info& e2) {
  const slot main = line_in(set, 0);
  const ends m = ends_of(main);
  const int style = gio_line_get_style(ged_db_id, main.type, main.id);
  const int width = gio_line_get_width(ged_db_id, main.type, main.id);
  const int kind = gio_line_rub_get_type(ged_db_id, set);
  const gio_record_type perpendicular = kind <= 4 ? GIO_VLINE : GIO_HLINE;
  // Returns the point that stays put: the far end of a line taken over, or the held end itself
  // when a new connector of zero length is started there.
  auto connect = [&](const end_info& e, gio_point at, int dot, int k, gio_record_type new_type, bool may_take) {
    if (may_take && e.line != 0) return take_over(e.line_type, e.line, e.line_kind, set, k);
    ged_o_rub_create_line(set, new_type, style, width, at, at, dot, 0, k);
    return at;
  };
  switch (kind) {
    case 2:
    case 6: {
      const gio_point anchor = connect(e1, m.a, m.da, 1, perpendicular, true);
      gio_line_rub_set_points(ged_db_id, set, m.b, anchor);
      break;
    }
    case 3:
    case 7: {
      const gio_point anchor = connect(e2, m.b, m.db, 1, perpendicular, true);
      gio_line_rub_set_points(ged_db_id, set, m.a, anchor);
      break;
    }
    case 4:
    case 8: {
      const gio_point a1 = connect(e1, m.a, m.da, 1, perpendicular, true);
      const gio_point a2 = connect(e2, m.b, m.db, 2, perpendicular, true);
      gio_line_rub_set_points(ged_db_id, set, a1, a2);
      break;
    }
    // A diagonal held at one end needs no connector, as it can stretch and turn about that end
    // itself.
    case 10:
      gio_line_rub_set_points(ged_db_id, set, m.b, m.a);
      break;
    case 11:
      gio_line_rub_set_points(ged_db_id, set, m.a, m.b);
      break;
    case 12: {
      // One line that meets both ends cannot fill two slots, so in that case both ends get
      // connectors of their own.
      const bool shared = e1.line != 0 && e1.line_type == e2.line_type && e1.line == e2.line;
      const gio_point a1 = connect(e1, m.a, m.da, 1, GIO_DLINE, !shared);
      const gio_point a2 = connect(e2, m.b, m.db, 2, GIO_DLINE, !shared);
      gio_line_rub_set_points(ged_db_id, set, a1, a2);
      break;
    }
    default:
      gedo::must(false, "a rubber band of an unknown kind");
  }
}

// Returns 0 without creating anything when neither end is held. Otherwise a set is built around
// the line and 1 is returned.
int ged_o_rub_line_move_start(gio_record_type type, gio_record_id line, int) {
  rs.rel_move = gio_point{0, 0};
  rs.move_type = 0;
  end_info e1, e2;
  // The held ends are looked up before the set and its lines exist, so the search cannot hit
  // records made for this move.
  const int kind = find_type(type, line, &e1, &e2);
  if (kind == 0) return 0;
  const gio_record_id set = gio_rec_create(ged_db_id, GIO_RUBBER);
  ged_o_obj_note_created(GIO_RUBBER, set);
  gio_obj_set_visible_status(ged_db_id, GIO_RUBBER, set, 2);
  gio_rec_connect(ged_db_id, GIO_RUBBER, set, false);
  gio_point a{}, b{};
  gio_line_get_points(ged_db_id, type, line, &a, &b);
  gio_record_id entry = 0;
  gio_record_id main = line;
  // A zero-length line serves as the main line itself with an empty history entry; a normal one is
  // duplicated.
  if (same(a, b)) {
    entry = gio_rec_create(ged_db_id, GIO_HISTORY);
    gio_rec_connect(ged_db_id, GIO_HISTORY, entry, false);
  } else {
    main = ged_o_obj_duplicate(type, line, &entry);
    gio_his_set_object_rec(ged_db_id, GIO_HISTORY, entry, 0, 0);
  }
  gio_line_rub_set_line(ged_db_id, set, type, main, 0);
  gio_obj_set_visible_status(ged_db_id, type, main, 2);
  gio_line_rub_set_type(ged_db_id, set, kind);
  // This reference lets ged_o_line_check_overlap and ged_o_line_convert_to_diagonal find the set
  // later.
  gio_his_set_object_rec(ged_db_id, GIO_HISTORY, entry, GIO_RUBBER, set);
  if (type == GIO_HLINE || type == GIO_VLINE)
    ged_o_rub_sym_line_clip(type, main, e1.symbol, e2.symbol, e1.line_end, e2.line_end);
  int done = 0;
  // With a symbol at exactly one end and no line to take over there, the symbol routine gets the
  // first try. ged_o_rub_create_lines runs only if neither symbol routine reports that it did the
  // work.
  if ((e1.symbol != 0) != (e2.symbol != 0)) {
    const end_info& e = e1.symbol != 0 ? e1 : e2;
    if (e.line == 0) done = ged_o_rub_sym_line_create1(set, e1.symbol, e2.symbol);
  }
  if (done == 0 && e1.symbol != 0 && e2.symbol != 0 && e1.line == 0 && e2.line == 0)
    done = ged_o_rub_sym_line_create2(set, e1.symbol, e2.symbol);
  if (done == 0) ged_o_rub_create_lines(set, e1, e2);
  gio_obj_set_active_flag(ged_db_id, GIO_RUBBER, set, 1);
  return 1;
}

// step is relative to the previous call. Steps (8,0) and (8,8) leave a sum of (16,8) and a last
// step of (8,8). The state is complete before the sets are fixed up, since they are given the new
// move type.
void ged_o_rub_set_rel_move(gio_point step) {
  rs.rel_move = gio_point{rs.rel_move.x + step.x, rs.rel_move.y + step.y};
  rs.last_rel_move = step;
  rs.move_type = ged_u_gen_get_move_type(rs.rel_move.x, rs.rel_move.y);
  ged_o_rub_sym_reset_positions();
  for (gio_record_id s = gio_rec_first(ged_db_id, GIO_RUBBER); s != 0; s = gio_rec_next(ged_db_id, GIO_RUBBER, s))
    ged_o_rub_sym_line_fixup(s, rs.move_type);
}

// Moves a line's texts by the vector, corrected so that they stay within the line's span. Call it
// after the line has its new points. Along a line from 0 to 100, a text from 90 to 110 with vector
// 0 is pulled back by 10 to 80..100.
void ged_o_rub_move_line_text(gio_record_type type, gio_record_id line, gio_point* vector) {
  if (type != GIO_HLINE && type != GIO_VLINE) return;
  gio_point e1{}, e2{};
  gio_line_get_points(ged_db_id, type, line, &e1, &e2);
  const bool h = type == GIO_HLINE;
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, type, line, GIO_LINETEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_LINETEXT, t)) {
    const gio_rect b = gedo::db_border(GIO_LINETEXT, t);
    const std::int32_t lo = h ? b.x1 : b.y1, hi = h ? b.x2 : b.y2, s1 = h ? e1.x : e1.y, s2 = h ? e2.x : e2.y;
    const std::int32_t a = h ? vector->x : vector->y;
    std::int32_t shift = a;
    // A text entirely beyond an end is not moved along the line, though it still follows across
    // it.
    if (hi < s1 || lo > s2) shift = 0;
    else if (hi > s2) shift = a - (hi - s2);
    else if (lo < s1) shift = a + (s1 - lo);
    const gio_point v = h ? gio_point{shift, vector->y} : gio_point{vector->x, shift};
    if (v.x != 0 || v.y != 0) ged_o_obj_move_object(GIO_LINETEXT, t, v);
  }
}

namespace {

void texts_follow(const slot& s, gio_point v) {
  if (s.id != 0) ged_o_rub_move_line_text(s.type, s.id, &v);
}

// For a set with one held end. A horizontal main line held at (0,0) with its free end at (40,0)
// and a step of (8,16) becomes (0,16)-(48,16), while the connector grows to (0,0)-(0,16).
void one_move(gio_record_id set, bool horizontal) {
  const std::int32_t dx = rs.last_rel_move.x, dy = rs.last_rel_move.y;
  gio_point f{}, s{};
  gio_line_rub_get_points(ged_db_id, set, &f, &s);
  const slot main = line_in(set, 0), c1 = line_in(set, 1), c2 = line_in(set, 2);
  if (main.id != 0) {
    ends e = ends_of(main);
    if (horizontal) {
      // The free end is recognised by its coordinate alone, which works because the stored first
      // point advances with it after each step.
      if (e.a.x == f.x) e.a.x += dx;
      else if (e.b.x == f.x) e.b.x += dx;
      e.a.y += dy;
      e.b.y += dy;
    } else {
      if (e.a.y == f.y) e.a.y += dy;
      else if (e.b.y == f.y) e.b.y += dy;
      e.a.x += dx;
      e.b.x += dx;
    }
    store(main, e.a, e.b, e.da, e.db);
    texts_follow(main, horizontal ? gio_point{0, dy} : gio_point{dx, 0});
  }
  if (horizontal) move_other_end(c1, s, 0, dy);
  else move_other_end(c1, s, dx, 0);
  // A zero vector does not carry the texts along; it only pulls overhanging ones back inside the
  // connector's new span.
  texts_follow(c1, gio_point{0, 0});
  move_both(c2, dx, dy);
  gio_line_rub_set_points(ged_db_id, set, gio_point{f.x + dx, f.y + dy}, s);
}

// With both ends held, the main line can only shift across its own direction, so the step's other
// component is ignored: a horizontal line with step (8,16) moves by 16 in y. The anchors do not
// move, and the stored points need no update.
void both_move(gio_record_id set, bool horizontal) {
  const std::int32_t dx = rs.last_rel_move.x, dy = rs.last_rel_move.y;
  gio_point f{}, s{};
  gio_line_rub_get_points(ged_db_id, set, &f, &s);
  const slot main = line_in(set, 0), c1 = line_in(set, 1), c2 = line_in(set, 2);
  if (horizontal) {
    move_both(main, 0, dy);
    texts_follow(main, gio_point{0, dy});
    move_other_end(c1, f, 0, dy);
    move_other_end(c2, s, 0, dy);
  } else {
    move_both(main, dx, 0);
    texts_follow(main, gio_point{dx, 0});
    move_other_end(c1, f, dx, 0);
    move_other_end(c2, s, dx, 0);
  }
}

// Each end of the diagonal moves only as far as its connector can follow: in y for a vertical
// connector, in x for a horizontal one, in both otherwise. With step (8,16) and a vertical first
// connector, the first end moves by (0,16). The connector's end gets the same vector, so the two
// stay joined.
void dia_both_move(gio_record_id set) {
  const std::int32_t dx = rs.last_rel_move.x, dy = rs.last_rel_move.y;
  gio_point f{}, s{};
  gio_line_rub_get_points(ged_db_id, set, &f, &s);
  const slot main = line_in(set, 0), c1 = line_in(set, 1), c2 = line_in(set, 2);
  auto by_type = [&](gio_record_type t) {
    return gio_point{t == GIO_VLINE ? 0 : dx, t == GIO_HLINE ? 0 : dy};
  };
  if (main.id != 0) {
    ends e = ends_of(main);
    const gio_point v1 = by_type(c1.type), v2 = by_type(c2.type);
    store(main, gio_point{e.a.x + v1.x, e.a.y + v1.y}, gio_point{e.b.x + v2.x, e.b.y + v2.y}, e.da, e.db);
  }
  if (c1.id != 0) {
    const gio_point v = by_type(c1.type);
    move_other_end(c1, f, v.x, v.y);
  }
  if (c2.id != 0) {
    const gio_point v = by_type(c2.type);
    move_other_end(c2, s, v.x, v.y);
  }
}

}  // namespace

void ged_o_rub_hor_one_move(gio_record_id set) { one_move(set, true); }
void ged_o_rub_hor_both_move(gio_record_id set) { both_move(set, true); }
void ged_o_rub_ver_one_move(gio_record_id set) { one_move(set, false); }
void ged_o_rub_ver_both_move(gio_record_id set) { both_move(set, false); }
void ged_o_rub_dia_one_move(gio_record_id set) {
  gio_point f{}, s{};
  gio_line_rub_get_points(ged_db_id, set, &f, &s);
  // s is the held end, so the other one follows the pointer.
  move_other_end(line_in(set, 0), s, rs.last_rel_move.x, rs.last_rel_move.y);
}
void ged_o_rub_dia_both_move(gio_record_id set) { dia_both_move(set); }

// Applies the latest step to one set, so ged_o_rub_set_rel_move must have stored that step first.
// Kinds outside the list fail the check.
void ged_o_rub_move_cont(gio_record_id set) {
  switch (gio_line_rub_get_type(ged_db_id, set)) {
    case 2:
    case 3: ged_o_rub_hor_one_move(set); break;
    case 4: ged_o_rub_hor_both_move(set); break;
    case 6:
    case 7: ged_o_rub_ver_one_move(set); break;
    case 8: ged_o_rub_ver_both_move(set); break;
    case 10:
    case 11: ged_o_rub_dia_one_move(set); break;
    case 12: ged_o_rub_dia_both_move(set); break;
    default: gedo::must(false, "a rubber band of an unknown kind");
  }
}

// For a collapsed line in slot k, finds the first other line of the set that ends at the same
// point. Lines that are collapsed themselves are passed over, because they are removed too and
// could not keep a text.
int ged_o_rub_find_line_with_same_point(gio_record_id set, int k, gio_record_type* type, gio_record_id* line) {
  const slot z = line_in(set, k);
  gedo::must(z.id != 0, "an empty rubber-band slot");
  const ends e = ends_of(z);
  gedo::must(same(e.a, e.b), "a rubber-band line that is not of zero length");
  for (int j = 0; j < 5; ++j) {
    if (j == k) continue;
    const slot o = line_in(set, j);
    if (o.id == 0) continue;
    const ends f = ends_of(o);
    if (same(f.a, f.b)) continue;
    if (same(f.a, e.a) || same(f.b, e.a)) {
      *type = o.type;
      *line = o.id;
      return 1;
    }
  }
  return 0;
}

// Tidies the set when the move ends: collapsed lines go, diagonals are converted where possible,
// and doubled connectors are reduced to one.
void ged_o_rub_move_end(gio_record_id set) {
  for (int k = 0; k < 5; ++k) {
    slot s = line_in(set, k);
    if (s.id == 0) continue;
    const ends e = ends_of(s);
    if (same(e.a, e.b)) {
      gio_record_type ot = 0;
      gio_record_id other = 0;
      // A text on the collapsed line is handed to a neighbour before the deletion, so that it does
      // not go with the line.
      if (ged_o_rub_find_line_with_same_point(set, k, &ot, &other) != 0) {
        const gio_record_id t = gio_rec_first_kid(ged_db_id, s.type, s.id, GIO_LINETEXT);
        if (t != 0) {
          gio_rec_disconnect(ged_db_id, GIO_LINETEXT, t);
          gio_rec_set_parent(ged_db_id, GIO_LINETEXT, t, ot, other);
          gio_rec_connect(ged_db_id, GIO_LINETEXT, t, true);
        }
      }
      gio_line_rub_set_line(ged_db_id, set, 0, 0, k);
      gio_obj_set_active_flag(ged_db_id, s.type, s.id, 0);
      ged_o_obj_delete_record(s.type, s.id);
    } else if (s.type == GIO_DLINE) {
      gio_record_type t = 0;
      gio_record_id n = 0;
      if (ged_o_line_dia_convert(s.id, &t, &n) != 0) {
        // The status is copied while the old diagonal still exists. The slot is cleared before the
        // deletion and then filled with the replacement.
        gio_obj_set_visible_status(ged_db_id, t, n, gio_obj_get_visible_status(ged_db_id, s.type, s.id));
        gio_line_rub_set_line(ged_db_id, set, 0, 0, k);
        gio_obj_set_active_flag(ged_db_id, s.type, s.id, 0);
        ged_o_obj_delete_record(s.type, s.id);
        gio_line_rub_set_line(ged_db_id, set, t, n, k);
        gio_obj_set_active_flag(ged_db_id, t, n, 1);
      }
    }
  }
  const slot c1 = line_in(set, 1), c2 = line_in(set, 2);
  // Two diagonal connectors with the same first and the same second end lie on top of each other,
  // so the one in slot 2 is dropped.
  if (c1.type == GIO_DLINE && c2.type == GIO_DLINE) {
    const ends a = ends_of(c1), b = ends_of(c2);
    if (same(a.a, b.a) && same(a.b, b.b)) {
      gio_line_rub_set_line(ged_db_id, set, 0, 0, 2);
      gio_obj_set_active_flag(ged_db_id, c2.type, c2.id, 0);
      ged_o_obj_delete_record(c2.type, c2.id);
    }
  }
  // The set leaves the list but is not deleted, as its history entry still refers to it.
  gio_rec_disconnect(ged_db_id, GIO_RUBBER, set);
}

// Dissolves a set. The redraw area, if wanted, gathers the drawn borders while the lines are still
// in their slots.
void ged_o_rub_cancel(gio_record_id set, gio_rect* redraw) {
  for (int k = 0; k < 5; ++k) {
    const slot s = line_in(set, k);
    if (s.id == 0) continue;
    if (redraw != nullptr) *redraw = gedo::unite(*redraw, gedo::drawn_border(s.type, s.id));
    // A line without the moving status is released from the set, and its active flag is cleared so
    // that a later move may take it over again.
    if (gio_obj_get_visible_status(ged_db_id, s.type, s.id) != 2) {
      gio_line_rub_set_line(ged_db_id, set, 0, 0, k);
      gio_obj_set_active_flag(ged_db_id, s.type, s.id, 0);
    }
  }
  gio_obj_set_active_flag(ged_db_id, GIO_RUBBER, set, 0);
  // The lines still in the set are unselected before the set is deleted, so the selection does not
  // keep them.
  for (int k = 0; k < 5; ++k) {
    const slot s = line_in(set, k);
    if (s.id != 0 && gio_obj_is_selected(ged_db_id, s.type, s.id) != 0) ged_o_obj_unselect(s.type, s.id);
  }
  gio_rec_delete(ged_db_id, GIO_RUBBER, set);
}
