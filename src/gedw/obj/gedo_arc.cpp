// Arcs, drawn from a start point along a tangent and bent through the
// pointer, and circles, dragged by their diameter; and their turns with
// the selection.  All products are taken in 64 bits.

#include <cstdlib>

#include "gedw/obj/gedo_internal.h"

using gedo::same;

namespace {

using i64 = std::int64_t;

// Arc entry, circle entry and turning share this one state. Each start function overwrites it and
// a turn replaces the centre and angles, so two entries cannot overlap.
struct arc_state {
  gio_point start_point{0, 0}, prev_point{0, 0}, center_point{0, 0}, end_point{0, 0};
  gio_point arc_point1{0, 0}, arc_point2{0, 0};
  std::int32_t radius = 0;
  std::int32_t start_angle = 0, end_angle = 0, sweep_angle = 0;
  // org_tangent is the direction taken from the first far pointer position, current_tangent the
  // one in use. While first_click is set, a second-button click takes the pointer's own direction
  // instead of cycling.
  int current_tangent = 0, org_tangent = 0, tangent_locked = 0, first_click = 1;
  // Slots 0 to 7 turn by 45 degrees each, in the numbering of ged_o_arc_get_tangent_type; slot 8
  // holds a free direction.
  gio_point tangent_tab[9] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {0, 0}};
  gio_record_id arc = 0, circle = 0, entry = 0;
};
arc_state ar;

// Rounds down to a multiple of 8, below zero too: 13 gives 8 and -3 gives -8.
std::int32_t floor8(std::int32_t v) { return v & ~7; }

}  // namespace

// Length of the vector (a, b), both expected non-negative, by Newton's square-root steps from the
// seed b + a/2. For 30 and 40 the sum of squares is 2500 and the estimates run 55, 50, 50.
std::int32_t ged_o_crc_radius(std::int32_t a, std::int32_t b) {
  if (a > b) std::swap(a, b);
  if (b <= 0) return 0;
  const i64 s = static_cast<i64>(a) * a + static_cast<i64>(b) * b;
  i64 x = b + (a >> 1), previous = x;
  for (int k = 0; k < 10; ++k) {
    previous = x;
    x = (x + s / (x != 0 ? x : 1)) / 2;
    if (std::llabs(x - previous) <= 2 || x <= 0) break;
  }
  return static_cast<std::int32_t>((previous + x) >> 1);
}

int ged_o_arc_get_tangent_type(gio_point v) {
  // A zero vector would give 6, but the caller passes floor8 of a far offset, where a component of
  // 8 or more stays non-zero.
  if (v.x == 0) return v.y <= 0 ? 6 : 2;
  if (v.y == 0) return v.x <= 0 ? 4 : 0;
  if (v.x < 0) return v.y < 0 ? 5 : 3;
  return v.y < 0 ? 7 : 1;
}

// Cycles through the original direction and its two neighbours; with org_tangent 0, a free
// direction (8) is followed by 7, 0, 1 and 7 again.
int ged_o_arc_next_tangent() {
  const int o = ar.org_tangent, n = (o + 1) % 8, v = (o + 7) % 8;
  if (ar.current_tangent == 8) return v;
  if (ar.current_tangent == v) return o;
  if (ar.current_tangent == o) return n;
  return v;
}

// Whole degrees of q around ar.center_point, which must be set beforehand.
std::int32_t ged_o_arc_angle(gio_point q) {
  const gio_point c = ar.center_point;
  const i64 a = std::llabs(static_cast<i64>(q.x) - c.x), b = std::llabs(static_cast<i64>(q.y) - c.y);
  i64 angle = 0;
  if (a == 0) {
    angle = 90;
  } else if (b == 0) {
    angle = 0;
  } else if (a == b) {
    angle = 45;
  } else if (b < a) {
    // First two terms of the arctangent series, with 57 degrees to the radian. For a = 10 and b =
    // 5, r is 28, less 2, so 26; the other branch mirrors this about 45 degrees.
    const i64 r = (57 * b) / a;
    angle = r - (r * b * b) / (3 * a * a);
  } else {
    const i64 r = (57 * a) / b;
    angle = 90 - (r - (r * a * a) / (3 * b * b));
  }
  // The tests unfold the first-quadrant angle and share out the axes: straight above in y gives
  // 180 - 90 = 90, straight below 360 - 90 = 270. Only q equal to the centre passes them all,
  // giving 90.
  if (q.x > c.x && q.y >= c.y) return static_cast<std::int32_t>(angle);
  if (q.y > c.y && q.x <= c.x) return static_cast<std::int32_t>(180 - angle);
  if (q.x < c.x && q.y <= c.y) return static_cast<std::int32_t>(180 + angle);
  if (q.y < c.y && q.x >= c.x) return static_cast<std::int32_t>(360 - angle);
  return static_cast<std::int32_t>(angle);
}

int ged_o_arc_coordintes(gio_point p, int second) {
  const gio_point s = ar.start_point;
  const gio_point d{p.x - s.x, p.y - s.y};
  const bool far = std::abs(d.x) >= 8 || std::abs(d.y) >= 8;
  if (second != 0 && ar.first_click != 0) {
    // A click on the start point has no direction and changes nothing. Otherwise the pointer lies
    // on the new tangent, so the shape is straight until it moves off.
    if (d.x != 0 || d.y != 0) {
      ar.tangent_tab[8] = d;
      ar.current_tangent = 8;
      ar.first_click = 0;
      ar.tangent_locked = 1;
    }
  } else if (second != 0) {
    ar.current_tangent = ged_o_arc_next_tangent();
  } else if (far) {
    // Moving away without the second button re-arms the free direction for the next click.
    ar.first_click = 1;
  }
  // The direction is fixed once, when the pointer is first 8 units away, so later moves bend the
  // arc and do not turn its tangent.
  if (ar.tangent_locked == 0 && far) {
    ar.current_tangent = ar.org_tangent = ged_o_arc_get_tangent_type(gio_point{floor8(d.x), floor8(d.y)});
    ar.tangent_locked = 1;
  }
  bool straight = true;
  if (ar.tangent_locked != 0) {
    const gio_point t = ar.tangent_tab[ar.current_tangent];
    const i64 cross = static_cast<i64>(t.x) * d.y - static_cast<i64>(t.y) * d.x;
    const i64 dot = static_cast<i64>(t.x) * d.x + static_cast<i64>(t.y) * d.y;
    // A zero cross product means the pointer lies on the tangent line, where no finite circle
    // fits.
    if (cross != 0) {
      i64 ox = 0, oy = 0;
      if (dot >= 0) {
        // The centre lies on the normal at the start, equally far from start and pointer. Tangent
        // (1, 0) and offset (40, 40) give cross 40 and sq 3200, hence centre offset (0, 40) and
        // radius 40.
        const i64 sq = static_cast<i64>(d.x) * d.x + static_cast<i64>(d.y) * d.y;
        ox = -(sq * t.y) / (2 * cross);
        oy = (sq * t.x) / (2 * cross);
      } else {
        // With the pointer behind the start, the arc stops at a half circle whose diameter is the
        // pointer's distance from the tangent: offset (-30, 40) gives centre (0, 20) and end (0,
        // 40).
        const i64 sq = 2 * (static_cast<i64>(t.x) * t.x + static_cast<i64>(t.y) * t.y);
        ox = -(cross * t.y) / sq;
        oy = (cross * t.x) / sq;
      }
      ar.radius = ged_o_crc_radius(static_cast<std::int32_t>(std::llabs(ox)), static_cast<std::int32_t>(std::llabs(oy)));
      ar.center_point = gio_point{static_cast<std::int32_t>(s.x + ox), static_cast<std::int32_t>(s.y + oy)};
      if (ar.radius >= 3) {
        const gio_point e = dot >= 0 ? p : gio_point{static_cast<std::int32_t>(s.x + 2 * ox), static_cast<std::int32_t>(s.y + 2 * oy)};
        ar.end_point = e;
        // The ends are ordered so that the angle grows from arc_point1 to arc_point2, as
        // set_angles assumes.
        if (cross < 0) ar.arc_point1 = e, ar.arc_point2 = s;
        else ar.arc_point1 = s, ar.arc_point2 = e;
        straight = false;
      }
    }
  }
  if (straight) {
    ar.radius = 0;
    ar.arc_point1 = s;
    ar.arc_point2 = p;
  }
  return 1;
}

void ged_o_arc_enter_start(gio_point s) {
  const gio_point tab[9] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {0, 0}};
  // Needed because an earlier arc may have left a free direction in slot 8.
  for (int k = 0; k < 9; ++k) ar.tangent_tab[k] = tab[k];
  ar.tangent_locked = 0;
  ar.first_click = 1;
  ar.current_tangent = ar.org_tangent = 0;
  ar.start_point = ar.prev_point = ar.center_point = ar.end_point = ar.arc_point1 = ar.arc_point2 = s;
  ar.radius = 0;
  ar.start_angle = ar.end_angle = ar.sweep_angle = 0;
  ar.arc = gio_rec_create(ged_db_id, GIO_ARC);
  gio_arc_set_coordinates(ged_db_id, ar.arc, s, 0, 0, 0);
  gio_arc_set_points(ged_db_id, ar.arc, s, s);
  gio_rec_connect(ged_db_id, GIO_ARC, ar.arc, true);
  ged_o_obj_note_created(GIO_ARC, ar.arc);
  gio_obj_set_visible_status(ged_db_id, GIO_ARC, ar.arc, 2);
  ar.entry = ged_o_obj_record(GIO_ARC, ar.arc);
  gio_db_set_command_type(ged_db_id, 18);
  gio_db_set_command_status(ged_db_id, 2);
}

int ged_o_arc_enter_can_cont(gio_point p, int second) {
  // A second-button click must pass even when the pointer has not moved, since it changes the
  // tangent.
  if (same(p, ar.prev_point) && second == 0) return 0;
  ged_o_arc_coordintes(p, second);
  ar.prev_point = p;
  return 1;
}

void ged_o_arc_enter_cont() {
  // The old border must be read before the record changes, as the index update needs it.
  const gio_rect old = gedo::db_border(GIO_ARC, ar.arc);
  gio_arc_set_coordinates(ged_db_id, ar.arc, ar.center_point, ar.radius, 0, 0);
  gio_arc_set_points(ged_db_id, ar.arc, ar.arc_point1, ar.arc_point2);
  gio_find_update_rec(ged_db_id, GIO_ARC, ar.arc, &old);
}

namespace {

void set_angles(gio_record_id arc, gio_point center, std::int32_t radius, gio_point p1, gio_point p2) {
  // Must come first, because ged_o_arc_angle measures around this centre.
  ar.center_point = center;
  ar.start_angle = ged_o_arc_angle(p1);
  ar.end_angle = ged_o_arc_angle(p2);
  // Wraps past zero: from 270 to 0 gives 90, and equal angles give a full 360.
  ar.sweep_angle = ar.start_angle < ar.end_angle ? ar.end_angle - ar.start_angle : ar.end_angle - ar.start_angle + 360;
  gio_arc_set_coordinates(ged_db_id, arc, center, radius, static_cast<std::uint32_t>(ar.start_angle),
                          static_cast<std::uint32_t>(ar.sweep_angle));
}

}  // namespace

// Returns 1 when nothing was drawn. The radius comes from the record but the points from ar, so
// ged_o_arc_enter_cont must follow the last accepted pointer move.
int ged_o_arc_enter_end() {
  gio_obj_set_visible_status(ged_db_id, GIO_ARC, ar.arc, 0);
  gio_point c{};
  std::int32_t radius = 0;
  std::uint32_t sa = 0, sw = 0;
  gio_arc_get_coordinates(ged_db_id, ar.arc, &c, &radius, &sa, &sw);
  int result = 0;
  if (radius > 2) {
    set_angles(ar.arc, c, radius, ar.arc_point1, ar.arc_point2);
    gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, ar.entry, gedo::drawn_border(GIO_ARC, ar.arc));
    ged_o_obj_select(GIO_ARC, ar.arc);
  } else {
    // Too flat or small for an arc: its history entry and record go, and a line between the ends
    // replaces them.
    gio_rec_delete(ged_db_id, GIO_HISTORY, ar.entry);
    ged_o_obj_delete_record(GIO_ARC, ar.arc);
    const gio_point a = ar.arc_point1, b = ar.arc_point2;
    if (!same(a, b)) {
      const gio_record_type t = a.y == b.y ? GIO_HLINE : a.x == b.x ? GIO_VLINE : GIO_DLINE;
      const gio_record_id l = ged_o_line_rec_create(t, a, 0, 0);
      ged_o_line_set_points(t, l, a, b, 0, 0);
      ged_o_obj_record(t, l);
      ged_o_obj_select(t, l);
    } else {
      ged_o_obj_forget_created();
      result = 1;
    }
  }
  gio_db_set_command_status(ged_db_id, 3);
  return result;
}

void ged_o_crc_enter_start(gio_point s) {
  ar.prev_point = ar.start_point = ar.center_point = s;
  ar.radius = 0;
  ar.circle = gio_rec_create(ged_db_id, GIO_CIRCLE);
  gio_circle_set_coordinates(ged_db_id, ar.circle, s, 0);
  gio_rec_connect(ged_db_id, GIO_CIRCLE, ar.circle, true);
  ged_o_obj_note_created(GIO_CIRCLE, ar.circle);
  gio_obj_set_visible_status(ged_db_id, GIO_CIRCLE, ar.circle, 2);
  ar.entry = ged_o_obj_record(GIO_CIRCLE, ar.circle);
  gio_db_set_command_type(ged_db_id, 19);
  gio_db_set_command_status(ged_db_id, 2);
}

int ged_o_crc_enter_can_cont(gio_point p) {
  if (same(p, ar.prev_point)) return 0;
  const gio_point s = ar.start_point;
  // Start and pointer are opposite ends of a diameter: (0, 0) and (60, 80) give centre (30, 40)
  // and radius 50.
  ar.center_point = gio_point{s.x + ((p.x - s.x) >> 1), s.y + ((p.y - s.y) >> 1)};
  ar.radius = ged_o_crc_radius(std::abs(p.x - ar.center_point.x), std::abs(p.y - ar.center_point.y));
  // Stored even if the page test below refuses the circle, so the same point is not tried again.
  ar.prev_point = p;
  gio_rect square{ar.center_point.x - ar.radius, ar.center_point.y - ar.radius, ar.center_point.x + ar.radius,
                  ar.center_point.y + ar.radius};
  if (ged_dsp_id_current == 0) return 1;
  return ged_d_map_rect_in_page(ged_dsp_id_current, &square);
}

void ged_o_crc_enter_cont() {
  const gio_rect old = gedo::db_border(GIO_CIRCLE, ar.circle);
  gio_circle_set_coordinates(ged_db_id, ar.circle, ar.center_point, ar.radius);
  gio_find_update_rec(ged_db_id, GIO_CIRCLE, ar.circle, &old);
}

int ged_o_crc_enter_end() {
  gio_obj_set_visible_status(ged_db_id, GIO_CIRCLE, ar.circle, 0);
  gio_his_set_invalid_rect(ged_db_id, GIO_HISTORY, ar.entry, gedo::drawn_border(GIO_CIRCLE, ar.circle));
  gio_point c{};
  std::int32_t radius = 0;
  // Reads the record, not ar, so a refused pointer position does not count.
  gio_circle_get_coordinates(ged_db_id, ar.circle, &c, &radius);
  int result = 0;
  if (radius > 2) {
    ged_o_obj_select(GIO_CIRCLE, ar.circle);
  } else {
    gio_rec_delete(ged_db_id, GIO_HISTORY, ar.entry);
    ged_o_obj_delete_record(GIO_CIRCLE, ar.circle);
    ged_o_obj_forget_created();
    result = 1;
  }
  gio_db_set_command_status(ged_db_id, 3);
  return result;
}

void ged_o_arc_rotate(gio_record_type type, gio_record_id id, int kind, int area) {
  gio_rect pivot{0, 0, 0, 0};
  if (area != 0) gio_db_get_area_rect(ged_db_id, &pivot);
  if (type == GIO_CIRCLE) {
    // Turning a circle about itself changes nothing.
    if (area == 0) return;
    gio_point c{};
    std::int32_t r = 0;
    gio_circle_get_coordinates(ged_db_id, id, &c, &r);
    gio_circle_set_coordinates(ged_db_id, id, gio_obj_trans_point(c, kind, pivot), r);
    return;
  }
  gio_point c{}, p1{}, p2{};
  std::int32_t r = 0;
  std::uint32_t sa = 0, sw = 0;
  gio_arc_get_coordinates(ged_db_id, id, &c, &r, &sa, &sw);
  gio_arc_get_points(ged_db_id, id, &p1, &p2);
  int d1 = 0, d2 = 0;
  gio_line_get_dots(ged_db_id, GIO_ARC, id, &d1, &d2);
  if (area == 0) pivot = gio_rect{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
  p1 = gio_obj_trans_point(p1, kind, pivot);
  p2 = gio_obj_trans_point(p2, kind, pivot);
  c = gio_obj_trans_point(c, kind, pivot);
  if (ged_dsp_id_current == 0 || ged_d_map_get_unit_mode(ged_dsp_id_current) == 0) {
    p1 = gio_point{floor8(p1.x), floor8(p1.y)};
    p2 = gio_point{floor8(p2.x), floor8(p2.y)};
  }
  // Exchanging the ends makes set_angles sweep the other part of the circle, 90 instead of 270
  // degrees; the dots move with their ends.
  if (kind == 4 || kind == 5) {
    std::swap(p1, p2);
    std::swap(d1, d2);
  }
  gio_arc_set_points(ged_db_id, id, p1, p2);
  gio_line_set_dots(ged_db_id, GIO_ARC, id, d1, d2);
  set_angles(id, c, r, p1, p2);
}
