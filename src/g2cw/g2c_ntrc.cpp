// Wire lookup by location and wire tracing: the wires at a point (through
// the drawing database's position lookup), a pin stub tied to the wires at
// its position, and two wires put into one node.  A node is the ring of
// wires joined through their `next` fields.

#include <vector>

#include "g2cw/g2c_internal.h"

namespace {

constexpr int kClockEvery = 50;
constexpr gio_record_type kLineTypes[] = {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC};

// The found-wire list of the last lookup, ended by 0.  It grows with the
// wires found, so a point touched by many wires keeps every one.
std::vector<std::int32_t> found_array_wire_id(1, 0);
int trc_call_count = 0;

bool at(g2c_point p, g2c_point q) { return p.x == q.x && p.y == q.y; }

bool interior(std::int32_t w, g2c_point p) {
  const g2c_wire_entry& e = g2c_wire(w);
  switch (g2c_wire_direction(w)) {
    case G2C_DIR_HORIZONTAL: return p.y == e.p1.y && p.x > e.p1.x && p.x < e.p2.x;
    case G2C_DIR_VERTICAL: return p.x == e.p1.x && p.y > e.p1.y && p.y < e.p2.y;
    case G2C_DIR_OTHER: return false;
    default: g2c_u_err_must(0, '2'); return false;
  }
}

// Tests one found line; appends its wire when it is found.
void test_found(gio_drawing_handle h, gio_record_id ref, int kind_mask, int direction, g2c_point point, int mid_mode,
                int mark) {
  const std::int32_t w = g2c_n_wire_line_find_entry(h, ref);
  if (w == 0 || (g2c_wire_kind(w) & kind_mask) == 0) return;
  if (mark && g2c_wire_end1_done(w) != 0 && g2c_wire_end2_done(w) != 0) return;
  const bool at1 = at(point, g2c_wire(w).p1);
  const bool at2 = at(point, g2c_wire(w).p2);
  bool hit = at1 || at2;
  if (!hit && (mid_mode == 1 || g2c_wire_direction(w) == direction)) hit = interior(w, point);
  if (!hit) return;
  if (mark && at1) g2c_wire_set_end1_done(w, 1);
  if (mark && at2) g2c_wire_set_end2_done(w, 1);
  found_array_wire_id.push_back(w);
}

}  // namespace

const std::int32_t* g2c_n_trc_find_wire_at_loc(gio_drawing_handle h, int kind_mask, int direction, g2c_point point,
                                               int mid_mode, int mark) {
  if (++trc_call_count >= kClockEvery) {
    g2c_u_gen_move_clock();
    trc_call_count = 0;
  }
  found_array_wire_id.clear();
  for (gio_record_type type : kLineTypes) {
    gio_find_records(h, type, gio_point{point.x, point.y});
    for (gio_record_id ref = gio_rec_first(h, GIO_FIND); ref != 0; ref = gio_rec_next(h, GIO_FIND, ref))
      test_found(h, ref, kind_mask, direction, point, mid_mode, mark);
    gio_rec_delete_list(h, GIO_FIND);
  }
  found_array_wire_id.push_back(0);
  return found_array_wire_id.data();
}

std::int32_t g2c_n_trc_connect_stub_to_wire(gio_drawing_handle h, std::int32_t stub, g2c_point point) {
  g2c_stub(stub).wire_id = 0;
  const std::int32_t* found =
      g2c_n_trc_find_wire_at_loc(h, G2C_WIRE_NODE | G2C_WIRE_BUS, G2C_DIR_HORIZONTAL, point, 1, 0);
  std::vector<std::int32_t> wires;
  for (int i = 0; found[i] != 0; ++i) wires.push_back(found[i]);
  if (wires.size() <= 1) return wires.empty() ? 0 : wires[0];
  bool all_thin = true;
  for (std::int32_t w : wires) all_thin = all_thin && g2c_wire_kind(w) == G2C_WIRE_NODE;
  if (all_thin) {
    for (std::size_t i = 1; i < wires.size(); ++i) g2c_n_trc_connect_wires(wires[i - 1], wires[i]);
  } else {
    g2c_u_err_haveto(0, 25, stub);
  }
  return wires[0];
}

void g2c_n_trc_connect_wires(std::int32_t a, std::int32_t b) {
  std::int32_t q = b;
  while (g2c_wire(q).next != b) {
    if (g2c_wire(q).next == a || q == a) return;
    q = g2c_wire(q).next;
  }
  if (q == a) return;
  g2c_wire(q).next = g2c_wire(a).next;
  g2c_wire(a).next = b;
}
