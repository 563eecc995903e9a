// Object borders, movement and status: the operations the editors, the
// display and the position lookup apply to every drawable record alike, and
// the transform of a point by one of the eight orientations.

#include <algorithm>

#include "giow/gio_internal.h"

namespace {


// Drawable records are handled by type and id: border and move switch on the type, while the
// status functions work on bit fields in the record's head. The status setters go through
// with_rubber_lines, so a rubber-band set and its lines change together. The is_ functions read a
// record's own bits, and the get_ status functions also let the parent of a kid text decide.
// gio_obj_trans_point reads no record and works purely on its arguments.
gio_rect line_border(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_line_border(h, type, id);
}

void widen(gio_rect& r, const gio_rect& with) {
  r.x1 = std::min(r.x1, with.x1);
  r.y1 = std::min(r.y1, with.y1);
  r.x2 = std::max(r.x2, with.x2);
  r.y2 = std::max(r.y2, with.y2);
}

// The first line found seeds the border, so the caller need not initialise it. Slots with line id
// 0 are skipped, and if all five are empty the caller's rectangle keeps its old contents.
void rubber_border(gio_drawing_handle h, gio_record_id id, gio_rect* border) {
  bool any = false;
  for (int slot = 0; slot < 5; ++slot) {
    gio_record_type type = 0;
    gio_record_id line = 0;
    gio_line_rub_get_line(h, id, &type, &line, slot);
    if (line == 0) continue;
    gio_rect r = line_border(h, type, line);
    if (any) {
      widen(*border, r);
    } else {
      *border = r;
      any = true;
    }
  }
}

// Runs f on the record, and on each line of a rubber-band set.
template <class F>
void with_rubber_lines(gio_drawing_handle h, gio_record_type type, gio_record_id id, F&& f) {
  f(type, id);
  if (type != GIO_RUBBER) return;
  for (int slot = 0; slot < 5; ++slot) {
    gio_record_type line_type = 0;
    gio_record_id line = 0;
    gio_line_rub_get_line(h, id, &line_type, &line, slot);
    // f is passed on as an lvalue, so the same callable serves the whole set and keeps whatever it
    // captured.
    if (line != 0) with_rubber_lines(h, line_type, line, f);
  }
}

void set_field(gio_drawing_handle h, gio_record_type type, gio_record_id id, unsigned shift, int value) {
  gio_rec_head& head = gio_head(h, type, id);
  // Clears the two-bit field before setting it, leaving the head's other bits alone. Only the low
  // two bits of value are kept: 5 is stored as 1.
  head.state = (head.state & ~(3u << shift)) | ((static_cast<unsigned>(value) & 3u) << shift);
}

// The shift rounds toward minus infinity where division would truncate: half(-3) is -2, not -1.
std::int32_t half(std::int32_t v) { return v >> 1; }

}  // namespace

// A type without a case leaves the border untouched.
void gio_obj_get_border(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_rect* border) {
  switch (type) {
    case GIO_PINSTUB: {
      // A stub has no extent of its own, so it gets a box 4 units each way: a stub at (100, 50)
      // gives 96, 46, 104, 54.
      gio_point p = gio_pinstub_get_loc(h, id);
      *border = gio_rect{p.x - 4, p.y - 4, p.x + 4, p.y + 4};
      break;
    }
    case GIO_HLINE:
    case GIO_VLINE:
    case GIO_DLINE: *border = line_border(h, type, id); break;
    case GIO_ARC: gio_arc_get_border(h, id, 1, border); break;
    case GIO_CIRCLE: {
      gio_point c{};
      std::int32_t r = 0;
      gio_circle_get_coordinates(h, id, &c, &r);
      *border = gio_rect{c.x - r, c.y - r, c.x + r, c.y + r};
      break;
    }
    case GIO_TEXT:
    case GIO_LINETEXT: gio_text_get_boundary(h, type, id, gio_db_get_sym_mode(h), border); break;
    case GIO_SYMTEXT:
    case GIO_ASGTEXT:
    case GIO_PROPTEXT: gio_text_get_boundary(h, type, id, gio_rec_get_parent(h, type, id, nullptr), border); break;
    case GIO_SYMBOL: gio_sym_get_boundary(h, id, border); break;
    case GIO_RUBBER: rubber_border(h, id, border); break;
    default: break;
  }
}

void gio_obj_move_object(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point offset) {
  // Must come before the switch, while the record still holds its old coordinates.
  gio_find_line_moved(h, type, id);
  auto shift = [&](gio_point p) { return gio_point{p.x + offset.x, p.y + offset.y}; };
  switch (type) {
    case GIO_PINSTUB: gio_pinstub_set_loc(h, id, shift(gio_pinstub_get_loc(h, id))); break;
    case GIO_HLINE:
    case GIO_VLINE: {
      gio_line_base& line = gio_line_of(h, type, id);
      // Both shifted points are computed from the old ends before the call starts, so changing the
      // record inside it cannot shift an end twice.
      gio_line_set_points(h, type, id, shift(line.p1), shift(line.p2));
      // The line's texts are records of their own and are moved by the same offset. The next id is
      // read after each move, so moving a text must leave the chain of kids intact.
      for (gio_record_id t = gio_rec_first_kid_rec(h, type, id, GIO_LINETEXT); t != 0;
           t = gio_rec_next_id(h, GIO_LINETEXT, t))
        gio_obj_move_object(h, GIO_LINETEXT, t, offset);
      break;
    }
    case GIO_DLINE: {
      gio_line_base& line = gio_line_of(h, type, id);
      line.p1 = shift(line.p1);
      line.p2 = shift(line.p2);
      break;
    }
    case GIO_ARC: {
      // Ends and centre must shift together, or the arc's radius would no longer fit its ends.
      gio_arc_rec& arc = gio_rec<gio_arc_rec>(h, type, id);
      arc.b.p1 = shift(arc.b.p1);
      arc.b.p2 = shift(arc.b.p2);
      arc.centre = shift(arc.centre);
      break;
    }
    case GIO_CIRCLE: {
      gio_circle_rec& circle = gio_rec<gio_circle_rec>(h, type, id);
      circle.centre = shift(circle.centre);
      break;
    }
    case GIO_SYMBOL: gio_sym_set_loc(h, id, shift(gio_sym_get_loc(h, id))); break;
    case GIO_TEXT:
    case GIO_SYMTEXT:
    case GIO_ASGTEXT:
    case GIO_PROPTEXT:
    case GIO_LINETEXT: gio_text_set_start_point(h, type, id, shift(gio_text_get_start_point(h, type, id))); break;
    default: break;
  }
}

int gio_obj_is_selected(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_state_select(gio_head(h, type, id).state);
}

// For a kid text, a parent status of 1 wins outright and 2 wins except over a GIO_LINETEXT;
// otherwise the text's own status stands. With own status 1 and parent status 2, a GIO_SYMTEXT
// gives 2 and a GIO_LINETEXT gives 1.
int gio_obj_get_select_status(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  int own = gio_obj_is_selected(h, type, id);
  if (!gio_is_kid_text(type)) return own;
  gio_record_type parent_type = 0;
  gio_record_id parent = gio_rec_get_parent(h, type, id, &parent_type);
  if (parent == 0) return own;
  int of_parent = gio_obj_is_selected(h, parent_type, parent);
  if (of_parent == 1) return 1;
  if (of_parent == 2 && type != GIO_LINETEXT) return 2;
  return own;
}

void gio_obj_set_select_status(gio_drawing_handle h, gio_record_type type, gio_record_id id, int status) {
  with_rubber_lines(h, type, id, [&](gio_record_type t, gio_record_id r) { set_field(h, t, r, GIO_ST_SELECT_SHIFT, status); });
}

int gio_obj_is_visible(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_state_visible(gio_head(h, type, id).state);
}

int gio_obj_get_visible_status(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  int own = gio_obj_is_visible(h, type, id);
  if (!gio_is_kid_text(type)) return own;
  gio_record_type parent_type = 0;
  gio_record_id parent = gio_rec_get_parent(h, type, id, &parent_type);
  if (parent == 0) return own;
  int of_parent = gio_obj_is_visible(h, parent_type, parent);
  // Any nonzero parent status replaces the text's own; a parent at 0 leaves the text to decide.
  return of_parent != 0 ? of_parent : own;
}

void gio_obj_set_visible_status(gio_drawing_handle h, gio_record_type type, gio_record_id id, int status) {
  with_rubber_lines(h, type, id, [&](gio_record_type t, gio_record_id r) { set_field(h, t, r, GIO_ST_VISIBLE_SHIFT, status); });
}

int gio_obj_is_active(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  // Id 0 means no record, so it answers inactive before any head is looked up.
  if (id == 0) return 0;
  return (gio_head(h, type, id).state & GIO_ST_ACTIVE) != 0 ? 1 : 0;
}

void gio_obj_set_active_flag(gio_drawing_handle h, gio_record_type type, gio_record_id id, int flag) {
  if (id == 0) return;
  // Only the lowest bit of flag counts: 2 switches the flag off, 3 switches it on.
  with_rubber_lines(h, type, id,
                    [&](gio_record_type t, gio_record_id r) { gio_rec_set_state_bits(h, t, r, GIO_ST_ACTIVE, (flag & 1) != 0); });
}

// Works relative to the rectangle's x1, y1 corner and adds it back at the end. Orientation 0 and
// values outside 1 to 7 return the point unchanged.
gio_point gio_obj_trans_point(gio_point point, int orientation, const gio_rect& rect) {
  std::int32_t w = rect.x2 - rect.x1;
  std::int32_t hgt = rect.y2 - rect.y1;
  std::int32_t rx = point.x - rect.x1;
  std::int32_t ry = point.y - rect.y1;
  gio_point d{rx, ry};
  switch (orientation) {
    // Quarter turns go about the rectangle's centre, so results may fall outside it. With w 100,
    // hgt 40 and corner (0, 0), point (10, 5) becomes (70 - 5, -30 + 10) = (65, -20), while the
    // centre (50, 20) stays put.
    case 1: d = {half(w + hgt) - ry, half(hgt - w) + rx}; break;
    case 2: d = {w - rx, hgt - ry}; break;
    // Undoes case 1 exactly when w + hgt is even; for an odd sum the halves are rounded down and
    // the round trip can be one unit off.
    case 3: d = {half(w - hgt) + ry, half(w + hgt) - rx}; break;
    case 4: d = {rx, hgt - ry}; break;
    case 5: d = {w - rx, ry}; break;
    case 6: d = {half(w + hgt) - ry, half(w + hgt) - rx}; break;
    case 7: d = {half(w - hgt) + ry, half(hgt - w) + rx}; break;
    default: break;
  }
  return gio_point{d.x + rect.x1, d.y + rect.y1};
}
