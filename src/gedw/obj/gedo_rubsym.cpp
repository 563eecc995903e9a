// Rubber bands of symbols: the lines on a moved symbol's ports become
// rubber-band sets, touching ports get a wire, line ends inside a body are
// pulled back to its border, and lines held by a fixed symbol's port get
// doglegs whose segments take free positions one grid step off the body.

#include <array>
#include <vector>

#include "gedw/obj/gedo_internal.h"

using gedo::same;
using gedo::slot;

namespace {

// Hands out corner coordinates from two shared pools and uses them to bend straight lines into
// stepped ones while a symbol moves. Pool 0 holds x positions and pool 1 y positions; both must be
// initialised before a position is requested, and a position stays taken until it is freed or the
// pools are reset. The create functions shorten a set's main line to a corner and add a connector
// and a stub. A set turned to the other direction can later have that corner shifted by the fixup.
// Move start gathers lines through the find and save lists, which the overlap and sort steps also
// work on.
constexpr std::uint16_t kNone = 0xFFFF;
constexpr int kEntries = 51;

// Entries are linked by array index, with kNone as the null link. Held entries run from head to
// tail, and the searches rely on ascending values there. Unused entries form a separate chain that
// starts at free and uses next alone.
struct position_list {
  std::array<std::int32_t, kEntries> value{};
  std::array<std::uint16_t, kEntries> next{};
  std::array<std::uint16_t, kEntries> prev{};
  std::uint16_t head = kNone, tail = kNone, free = 0;
};
std::array<position_list, 2> split_list;

// The type is cleared along with an empty id, so callers see an unused place in the set as a plain
// empty slot.
slot line_in(gio_record_id set, int k) {
  slot s;
  gio_line_rub_get_line(ged_db_id, set, &s.type, &s.id, k);
  if (s.id == 0) s.type = 0;
  return s;
}

struct line_ends {
  gio_point a{}, b{};
  int da = 0, db = 0;
};
line_ends ends_of(const slot& s) {
  line_ends e;
  gio_line_get_points(ged_db_id, s.type, s.id, &e.a, &e.b);
  gio_line_get_dots(ged_db_id, s.type, s.id, &e.da, &e.db);
  return e;
}

// Returns a copy of the list's references, so a caller can create or connect records without
// disturbing its own loop.
std::vector<slot> list_of(gio_record_type list) {
  std::vector<slot> out;
  for (gio_record_id r = gio_rec_first(ged_db_id, list); r != 0; r = gio_rec_next(ged_db_id, list, r)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, list, r, &s.type, &s.id);
    out.push_back(s);
  }
  return out;
}

// A non-empty alternative text takes precedence over the normal text. A missing text record counts
// as no bus.
bool is_bus_text(gio_record_type type, gio_record_id t) {
  if (t == 0) return false;
  const char* alt = gio_text_get_alt_text(ged_db_id, type, t);
  const char* text = alt != nullptr && alt[0] != '\0' ? alt : gio_text_get_text(ged_db_id, type, t);
  return text != nullptr && ged_u_gen_is_bus_name(text) != 0;
}

}  // namespace

// Chains entries 0 to 50 as free and forgets the held ones. Old values may stay, because an entry
// is read only after an allocation has written it.
void ged_o_rub_sym_split_init(int list) {
  position_list& l = split_list[static_cast<std::size_t>(list)];
  l.head = l.tail = kNone;
  l.free = 0;
  for (int k = 0; k < kEntries; ++k) {
    l.next[static_cast<std::size_t>(k)] = k + 1 < kEntries ? static_cast<std::uint16_t>(k + 1) : kNone;
    l.prev[static_cast<std::size_t>(k)] = kNone;
  }
}

// Finds the first position from start towards limit that is not held, in steps of 8, and links it
// into the list. With 100 and 108 held, start 100 and limit 200 give 116. Returns 0 and leaves out
// untouched when all 51 entries are in use.
int ged_o_rub_sym_split_alloc_point(int list, std::int32_t start, std::int32_t limit, std::int32_t* out) {
  position_list& l = split_list[static_cast<std::size_t>(list)];
  if (l.free == kNone) return 0;
  std::int32_t q = start;
  std::uint16_t before = kNone, after = kNone;  // the gap: before < q < after
  // The walk follows the search direction, up from head or down from tail, so each step of q can
  // only meet entries that are still ahead. Equal start and limit take the downward branch.
  if (start < limit) {
    std::uint16_t e = l.head;
    while (e != kNone && l.value[e] <= q) {
      if (l.value[e] == q) q += 8;
      before = e;
      e = l.next[e];
    }
    after = e;
  } else {
    std::uint16_t e = l.tail;
    while (e != kNone && l.value[e] >= q) {
      if (l.value[e] == q) q -= 8;
      after = e;
      e = l.prev[e];
    }
    before = e;
  }
  const std::int32_t lo = std::min(start, limit), hi = std::max(start, limit);
  // The step of 8 may pass the limit, so the result is brought back into the range: with 100 held,
  // start 100 and limit 104 give 104, not 108.
  q = std::max(lo, std::min(hi, q));
  const std::uint16_t n = l.free;
  // The free chain must advance before next[n] is overwritten with the link to the following held
  // entry.
  l.free = l.next[n];
  l.value[n] = q;
  l.prev[n] = before;
  l.next[n] = after;
  if (before != kNone) l.next[before] = n;
  else l.head = n;
  if (after != kNone) l.prev[after] = n;
  else l.tail = n;
  *out = q;
  return 1;
}

// Releases one entry with this value, so a position held twice needs two calls. Returns 0 if the
// value is not found before a larger one or the end of the list.
int ged_o_rub_sym_split_free_point(int list, std::int32_t value) {
  position_list& l = split_list[static_cast<std::size_t>(list)];
  for (std::uint16_t e = l.head; e != kNone && l.value[e] <= value; e = l.next[e]) {
    if (l.value[e] != value) continue;
    if (l.prev[e] != kNone) l.next[l.prev[e]] = l.next[e];
    else l.head = l.next[e];
    if (l.next[e] != kNone) l.prev[l.next[e]] = l.prev[e];
    else l.tail = l.prev[e];
    // Done last, since next[e] is still needed above to close the gap. The freed entry is the
    // first to be reused.
    l.next[e] = l.free;
    l.free = e;
    return 1;
  }
  return 0;
}

void ged_o_rub_sym_init() {
  ged_o_rub_sym_split_init(0);
  ged_o_rub_sym_split_init(1);
}

void ged_o_rub_sym_reset_positions() { ged_o_rub_sym_init(); }

// End a belongs to s1 and end b to s2, with a on the lower-coordinate side. An end strictly inside
// its body goes to the border facing the other end: for a horizontal line and a body from x 100 to
// 200, a at 150 moves to 200. A zero symbol or a nonzero le flag leaves that end alone. Returns 1
// if an end moved.
int ged_o_rub_sym_line_clip(gio_record_type type, gio_record_id line, gio_record_id s1, gio_record_id s2, int le1,
                            int le2) {
  gio_point a{}, b{};
  gio_line_get_points(ged_db_id, type, line, &a, &b);
  int da = 0, db = 0;
  gio_line_get_dots(ged_db_id, type, line, &da, &db);
  bool moved = false;
  auto inside = [](const gio_rect& r, gio_point p) { return r.x1 < p.x && p.x < r.x2 && r.y1 < p.y && p.y < r.y2; };
  if (s1 != 0 && le1 == 0) {
    const gio_rect r = gedo::db_border(GIO_SYMBOL, s1);
    if (inside(r, a)) {
      if (type == GIO_HLINE) a.x = r.x2;
      else a.y = r.y2;
      moved = true;
    }
  }
  if (s2 != 0 && le2 == 0) {
    const gio_rect r = gedo::db_border(GIO_SYMBOL, s2);
    if (inside(r, b)) {
      if (type == GIO_HLINE) b.x = r.x1;
      else b.y = r.y1;
      moved = true;
    }
  }
  if (moved) ged_o_line_set_points(type, line, a, b, da, db);
  return moved ? 1 : 0;
}

// Splits the main line near one symbol. Kinds 2 to 4 are horizontal and 6 to 8 vertical; 2 and 6
// work at end a with s1, 3 and 7 at end b with s2, and 4 and 8 take s1 if given, else s2. Returns
// 1 only for a split of kinds 2, 3, 6 and 7; kinds 4 and 8 return 0 even after a split.
int ged_o_rub_sym_line_create1(gio_record_id set, gio_record_id s1, gio_record_id s2) {
  const int kind = gio_line_rub_get_type(ged_db_id, set);
  const slot main = line_in(set, 0);
  const line_ends m = ends_of(main);
  const int style = gio_line_get_style(ged_db_id, main.type, main.id);
  const int width = gio_line_get_width(ged_db_id, main.type, main.id);
  auto make = [&](gio_record_type t, gio_point a, gio_point b, int d1, int d2, int k) {
    ged_o_rub_create_line(set, t, style, width, a, b, d1, d2, k);
  };
  const bool horizontal_kind = kind >= 2 && kind <= 4;
  const bool use_s1 = kind == 2 || kind == 6 || ((kind == 4 || kind == 8) && s1 != 0);
  const gio_record_id s = use_s1 ? s1 : s2;
  if (s == 0 || !((kind >= 2 && kind <= 4) || (kind >= 6 && kind <= 8))) return 0;
  if ((kind == 2 || kind == 6) && s1 == 0) return 0;
  if ((kind == 3 || kind == 7) && s2 == 0) return 0;
  const gio_rect r = gedo::db_border(GIO_SYMBOL, s);
  gio_point q{};
  std::int32_t pos = 0;
  if (horizontal_kind) {
    const gio_point e = use_s1 ? m.a : m.b;
    // A port on the top or bottom border does not leave the body sideways, so a horizontal line
    // there gets no corner. The vertical branch makes the matching test on x.
    if (e.y == r.y2 || e.y == r.y1) return 0;
    const std::int32_t start = use_s1 ? r.x2 + 8 : r.x1 - 8, limit = use_s1 ? m.b.x : m.a.x;
    if (kind == 4) {
      // Only when the corner falls between the ends; the position is not
      // kept otherwise.
      if (ged_o_rub_sym_split_alloc_point(0, start, limit, &pos) == 0) return 0;
      // With end b at x 204 and a start of 208, the position comes back as 208, which is beyond
      // the end. It is returned to the pool so that other lines can use it.
      if (use_s1 ? !(pos < m.b.x) : !(pos > m.a.x)) {
        ged_o_rub_sym_split_free_point(0, pos);
        return 0;
      }
    } else if (ged_o_rub_sym_split_alloc_point(0, start, limit, &pos) == 0) {
      return 0;
    }
    q = gio_point{pos, e.y};
  } else {
    const gio_point e = use_s1 ? m.a : m.b;
    if (e.x == r.x1 || e.x == r.x2) return 0;
    const std::int32_t start = use_s1 ? r.y1 + 8 : r.y2 - 8, limit = use_s1 ? m.b.y : m.a.y;
    if (ged_o_rub_sym_split_alloc_point(1, start, limit, &pos) == 0) return 0;
    q = gio_point{e.x, pos};
  }
  const gio_record_type stub_type = horizontal_kind ? GIO_HLINE : GIO_VLINE;
  const gio_record_type connector = horizontal_kind ? GIO_VLINE : GIO_HLINE;
  const bool both = kind == 4 || kind == 8;
  if (use_s1) {
    ged_o_line_set_points(main.type, main.id, q, m.b, m.da, m.db);
    // The connector starts with no length, both ends on the corner, and the stub fills the piece
    // between the port and the corner.
    make(connector, q, q, 0, 0, 1);
    make(stub_type, m.a, q, both ? 0 : m.da, 0, 3);
    if (!both) gio_line_rub_set_points(ged_db_id, set, m.b, q);
  } else {
    ged_o_line_set_points(main.type, main.id, m.a, q, m.da, m.db);
    make(connector, q, q, 0, 0, both ? 2 : 1);
    make(stub_type, q, m.b, 0, both ? 0 : m.db, 3);
    if (!both) gio_line_rub_set_points(ged_db_id, set, m.a, q);
  }
  return both ? 0 : 1;
}

// Handles a line with a symbol at both ends. Kinds 2, 3, 6 and 7 become a set of the other
// direction through turn; kinds 4 and 8 keep their direction and get up to one leg per end.
int ged_o_rub_sym_line_create2(gio_record_id set, gio_record_id s1, gio_record_id s2) {
  const int kind = gio_line_rub_get_type(ged_db_id, set);
  const slot main = line_in(set, 0);
  const line_ends m = ends_of(main);
  const int style = gio_line_get_style(ged_db_id, main.type, main.id);
  const int width = gio_line_get_width(ged_db_id, main.type, main.id);
  const gio_rect b1 = gedo::db_border(GIO_SYMBOL, s1), b2 = gedo::db_border(GIO_SYMBOL, s2);
  auto make = [&](gio_record_type t, gio_point a, gio_point b, int d1, int d2, int k) {
    return ged_o_rub_create_line(set, t, style, width, a, b, d1, d2, k);
  };
  // Puts the corner beside the symbol at the end that is not fixed. For kind 2 with b2.x1 at 300
  // and a free pool, the corner is at x 292, or at 284 if 292 is held. The position is taken
  // before anything is changed, so a full pool leaves the set as it was.
  auto turn = [&](int list, std::int32_t start, std::int32_t limit, bool x_pos, gio_point fixed_end, bool fixed_first,
                  int new_kind, gio_record_type segment, gio_record_type stub) {
    std::int32_t pos = 0;
    if (ged_o_rub_sym_split_alloc_point(list, start, limit, &pos) == 0) return 0;
    const gio_point moving = fixed_first ? m.b : m.a;
    const gio_point q = x_pos ? gio_point{pos, moving.y} : gio_point{moving.x, pos};
    // The former main line runs from the fixed port to the corner.
    if (fixed_first) ged_o_line_set_points(main.type, main.id, m.a, q, m.da, 0);
    else ged_o_line_set_points(main.type, main.id, q, m.b, 0, m.db);
    // Place 0 is emptied for the new connector and the former main line moves to place 1, with the
    // stub in place 2. The fixup reads the lines in this order.
    gio_line_rub_set_line(ged_db_id, set, 0, 0, 0);
    gio_line_rub_set_line(ged_db_id, set, main.type, main.id, 1);
    make(segment, q, q, 0, 0, 0);
    if (fixed_first) make(stub, q, m.b, 0, m.db, 2);
    else make(stub, m.a, q, m.da, 0, 2);
    // The old kind is kept because the new one does not tell which end was fixed: kinds 2 and 3
    // both become 6.
    gio_line_rub_set_prev_type(ged_db_id, set, kind);
    gio_line_rub_set_type(ged_db_id, set, new_kind);
    gio_line_rub_set_points(ged_db_id, set, q, fixed_end);
    return 1;
  };
  switch (kind) {
    case 2: return turn(0, b2.x1 - 8, m.a.x, true, m.a, true, 6, GIO_VLINE, GIO_HLINE);
    case 3: return turn(0, b1.x2 + 8, m.b.x, true, m.b, false, 6, GIO_VLINE, GIO_HLINE);
    case 6: return turn(1, b2.y1 - 8, m.a.y, false, m.a, true, 2, GIO_HLINE, GIO_VLINE);
    case 7: return turn(1, b1.y2 + 8, m.b.y, false, m.b, false, 2, GIO_HLINE, GIO_VLINE);
    case 4:
    case 8: {
      const bool h = kind == 4;
      gio_point a = m.a, b = m.b;
      bool da_leg = false, db_leg = false;
      std::int32_t pos = 0;
      // Each end is decided separately, and a port on a border parallel to the line gets no leg.
      // With b1.x2 at 100, b2.x1 at 200 and free positions, the middle line of kind 4 runs from
      // 108 to 192.
      if (h ? (m.a.y != b1.y1 && m.a.y != b1.y2) : (m.a.x != b1.x1 && m.a.x != b1.x2)) {
        if (ged_o_rub_sym_split_alloc_point(h ? 0 : 1, h ? b1.x2 + 8 : b1.y2 + 8, h ? m.b.x : m.b.y, &pos) != 0) {
          (h ? a.x : a.y) = pos;
          da_leg = true;
        }
      }
      if (h ? (m.b.y != b2.y1 && m.b.y != b2.y2) : (m.b.x != b2.x1 && m.b.x != b2.x2)) {
        if (ged_o_rub_sym_split_alloc_point(h ? 0 : 1, h ? b2.x1 - 8 : b2.y1 - 8, h ? m.a.x : m.a.y, &pos) != 0) {
          (h ? b.x : b.y) = pos;
          db_leg = true;
        }
      }
      // The two corners must stay in order, or the middle line would have no length or run
      // backwards.
      if (!(da_leg || db_leg) || !(h ? a.x < b.x : a.y < b.y)) return 0;
      const gio_record_type connector = h ? GIO_VLINE : GIO_HLINE, stub = h ? GIO_HLINE : GIO_VLINE;
      ged_o_line_set_points(main.type, main.id, a, b, m.da, m.db);
      if (da_leg) {
        make(connector, a, a, 0, 0, 1);
        make(stub, m.a, a, m.da, 0, 3);
      }
      if (db_leg) {
        make(connector, b, b, 0, 0, 2);
        make(stub, b, m.b, 0, m.db, 4);
      }
      gio_line_rub_set_points(ged_db_id, set, a, b);
      // A single leg has already changed the set at this point, yet the result is 1 only when both
      // ends got one.
      return da_leg && db_leg ? 1 : 0;
    }
    case 10:
    case 11:
    case 12: return 0;
    default: gedo::must(false, "a rubber band of an unknown kind"); return 0;
  }
}

// Shifts the corner of a turned set to a new free position between the two ports. Sets without a
// previous kind, or lacking one of their first three lines, are left alone.
void ged_o_rub_sym_line_fixup(gio_record_id set, int move_type) {
  const int prev = gio_line_rub_get_prev_type(ged_db_id, set);
  if (prev == 0) return;
  const int kind = gio_line_rub_get_type(ged_db_id, set);
  const slot s0 = line_in(set, 0), s1 = line_in(set, 1), s2 = line_in(set, 2);
  if (s0.id == 0 || s1.id == 0 || s2.id == 0) return;
  line_ends l0 = ends_of(s0), l1 = ends_of(s1), l2 = ends_of(s2);
  gio_point f{}, s{};
  // After a turn, the first point is the corner and the second the fixed port.
  gio_line_rub_get_points(ged_db_id, set, &f, &s);
  std::int32_t a = 0, b = 0;
  switch (prev) {
    case 2: a = s.x, b = l2.b.x; break;
    case 3: a = l2.a.x, b = s.x; break;
    case 6: a = s.y, b = l2.b.y; break;
    case 7: a = l2.a.y, b = s.y; break;
    default: gedo::must(false, "a turned rubber band of an unknown kind");
  }
  // Keeps one grid step clear of each port: ports at 100 and 200 give a search range of 108 to
  // 192.
  if (a < b) a += 8, b -= 8;
  else a -= 8, b += 8;
  // The move_type bits only choose the end at which the search begins. For previous kind 2, bit 8
  // starts it beside the fixed port, and otherwise it starts beside the stub's port.
  const bool from_a = (prev == 2 && (move_type & 8) != 0) || (prev == 3 && (move_type & 2) != 0) ||
                      (prev == 6 && (move_type & 1) != 0) || (prev == 7 && (move_type & 4) != 0);
  std::int32_t q = 0;
  const int list = kind == 6 ? 0 : 1;
  if (kind != 6 && kind != 2) return;
  if (ged_o_rub_sym_split_alloc_point(list, from_a ? a : b, from_a ? b : a, &q) == 0) return;
  // Moves only the end that lies on the old corner coordinate, so the end at the port stays in
  // place. It compares with f, which must therefore keep its old value until both lines are
  // adjusted.
  auto set_coord = [&](line_ends& e, bool x) {
    if (x) {
      if (e.a.x == f.x) e.a.x = q;
      else if (e.b.x == f.x) e.b.x = q;
    } else {
      if (e.a.y == f.y) e.a.y = q;
      else if (e.b.y == f.y) e.b.y = q;
    }
  };
  if (kind == 6) {
    l0.a.x = l0.b.x = q;
    set_coord(l1, true);
    set_coord(l2, true);
    f.x = q;
  } else {
    l0.a.y = l0.b.y = q;
    set_coord(l1, false);
    set_coord(l2, false);
    f.y = q;
  }
  ged_o_line_set_points(s0.type, s0.id, l0.a, l0.b, l0.da, l0.db);
  ged_o_line_set_points(s1.type, s1.id, l1.a, l1.b, l1.da, l1.db);
  ged_o_line_set_points(s2.type, s2.id, l2.a, l2.b, l2.da, l2.db);
  gio_line_rub_set_points(ged_db_id, set, f, s);
}

// Expects the find list to be filled already. A port of the symbol that has no line or arc end on
// it, but touches a port of another unselected symbol, gets a wire at that point.
void ged_o_rub_sym_stub_overlap(gio_record_id symbol) {
  const gio_rect border = gedo::db_border(GIO_SYMBOL, symbol);
  std::vector<gio_record_id> others;
  for (const slot& f : list_of(GIO_FIND))
    if (f.type == GIO_SYMBOL && f.id != symbol && gio_obj_get_select_status(ged_db_id, GIO_SYMBOL, f.id) == 0)
      others.push_back(f.id);
  if (others.empty()) return;
  for (gio_record_id k = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_PINSTUB); k != 0;
       k = gio_rec_next(ged_db_id, GIO_PINSTUB, k)) {
    if (gio_sym_port_is_present(ged_db_id, symbol, k) == 0) continue;
    const gio_point p = gio_pinstub_get_abs_loc(ged_db_id, k, symbol);
    bool wired = false;
    // The list is read again for each port, so a wire added for an earlier port at the same point
    // counts as well.
    for (const slot& f : list_of(GIO_FIND)) {
      if (!gedo::is_line_or_arc(f.type)) continue;
      gio_point a{}, b{};
      gio_line_get_points(ged_db_id, f.type, f.id, &a, &b);
      if (same(a, p) || same(b, p)) wired = true;
    }
    if (wired) continue;
    for (gio_record_id o : others) {
      gio_record_id hit = 0;
      for (gio_record_id j = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, o, GIO_PINSTUB); j != 0 && hit == 0;
           j = gio_rec_next(ged_db_id, GIO_PINSTUB, j))
        if (gio_sym_port_is_present(ged_db_id, o, j) != 0 && same(gio_pinstub_get_abs_loc(ged_db_id, j, o), p)) hit = j;
      if (hit == 0) continue;
      const bool bus = is_bus_text(GIO_TEXT, gio_pinstub_get_text_rec_id(ged_db_id, hit)) ||
                       is_bus_text(GIO_TEXT, gio_pinstub_get_text_rec_id(ged_db_id, k));
      // A port on the left or right border gets a horizontal wire, and this also decides for a
      // port on a body corner.
      const gio_record_type t = p.x == border.x1 || p.x == border.x2 ? GIO_HLINE : GIO_VLINE;
      const gio_record_id n = ged_o_line_rec_create(t, p, 0, bus ? 1 : 0);
      // The wire joins the find list so that move start collects it like the lines that were there
      // before.
      const gio_record_id ref = gio_rec_create(ged_db_id, GIO_FIND);
      gio_ref_set_obj_rec(ged_db_id, GIO_FIND, ref, t, n);
      gio_rec_connect(ged_db_id, GIO_FIND, ref, false);
      // One wire per port is enough, even if several symbols touch there.
      break;
    }
  }
}

// Exchanges neighbours in the save list until a pass finds nothing to swap. Lines are grouped by
// type, horizontal ones by y and vertical ones by x, so horizontal lines at y 40 and 16 change
// places.
void ged_o_rub_sym_sort_lines() {
  auto before = [](const slot& x, const slot& y) {
    if (x.type != y.type) return x.type < y.type;
    // Other types compare as equal. Equal records must never count as out of order, or the outer
    // loop would not end.
    if (x.type != GIO_HLINE && x.type != GIO_VLINE) return false;
    gio_point xa{}, xb{}, ya{}, yb{};
    gio_line_get_points(ged_db_id, x.type, x.id, &xa, &xb);
    gio_line_get_points(ged_db_id, y.type, y.id, &ya, &yb);
    return x.type == GIO_HLINE ? xa.y < ya.y : xa.x < ya.x;
  };
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (gio_record_id r = gio_rec_first(ged_db_id, GIO_SAVE); r != 0;) {
      const gio_record_id n = gio_rec_next(ged_db_id, GIO_SAVE, r);
      if (n == 0) break;
      slot x, y;
      gio_ref_get_obj_rec(ged_db_id, GIO_SAVE, r, &x.type, &x.id);
      gio_ref_get_obj_rec(ged_db_id, GIO_SAVE, n, &y.type, &y.id);
      if (before(y, x)) {
        // r is kept after an exchange, and the next round reads its successor afresh.
        gio_rec_exchange(ged_db_id, GIO_SAVE, r, n);
        exchanged = true;
      } else {
        r = n;
      }
    }
  }
}

// Collects the unselected lines with visible status 0 on the symbol's ports, sorts them and starts
// a rubber band for each one that is not active yet. The overlap step must come between the area
// search and the filter, since it reads the found records and adds to them.
void ged_o_rub_sym_move_start(gio_record_id symbol) {
  gio_find_records_area(ged_db_id, GIO_ALL_DRAWABLE, gedo::db_border(GIO_SYMBOL, symbol), false);
  ged_o_rub_sym_stub_overlap(symbol);
  for (const slot& f : list_of(GIO_FIND)) {
    if (!gedo::is_line(f.type)) continue;
    if (gio_obj_get_select_status(ged_db_id, f.type, f.id) != 0) continue;
    if (gio_obj_get_visible_status(ged_db_id, f.type, f.id) != 0) continue;
    if (ged_o_rub_is_line_on_stub(f.type, f.id, symbol) == 0) continue;
    ged_o_obj_save(f.type, f.id);
  }
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  ged_o_rub_sym_sort_lines();
  for (const slot& s : list_of(GIO_SAVE)) {
    if (gio_obj_is_active(ged_db_id, s.type, s.id) != 0) continue;
    // When the start returns 0, a duplicate of the line is made and given visible status 2; the
    // filter above passes over lines with a nonzero status.
    if (ged_o_rub_line_move_start(s.type, s.id, symbol) == 0) {
      const gio_record_id copy = ged_o_obj_duplicate(s.type, s.id, nullptr);
      gio_obj_set_visible_status(ged_db_id, s.type, copy, 2);
    }
  }
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
}
