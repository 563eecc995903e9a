// Node marking: the wire entries of net construction are joined into
// electrical nodes (rings through `next`) and every node gets a kind: an
// unnamed node, a named node, a named bus, a bus named by the pins on it,
// an unordered bus between differently named buses, or an unnamed bus.

#include <strings.h>

#include <vector>

#include "g2cw/g2c_internal.h"

namespace {

// Turns single wires into nodes in passes that each depend on the kinds left by the one before.
// Thin wires are joined and named first. Then named buses are set apart, unnamed buses are joined
// among themselves, those between different names are split off, and the rest take on the node of
// a named bus they touch or the kind for pins. The passes share the end marks on the wires, which
// the point lookup both sets and uses to skip wires, so the marks are cleared between uses.
constexpr int kBusKinds = G2C_WIRE_BUS_KINDS;

// Visits wires in id order. The visitor may change a wire's kind but not to 0, which would end the
// walk there.
template <class Visit>
void each_wire(Visit visit) {
  for (std::int32_t w = g2c_n_db_first_entry(G2C_TBL_WIRE); w != 0; w = g2c_n_db_next_entry(G2C_TBL_WIRE, w))
    visit(w);
}

// Copies the result because the lookup returns a list that the next lookup overwrites. A nonzero
// mark also sets the end marks of the wires found.
std::vector<std::int32_t> found_at(gio_drawing_handle h, int mask, int direction, g2c_point p, int mark) {
  std::vector<std::int32_t> list;
  for (const std::int32_t* f = g2c_n_trc_find_wire_at_loc(h, mask, direction, p, 0, mark); *f != 0; ++f)
    list.push_back(*f);
  return list;
}

// True when a bus line ends at the point with a connection dot there.
bool is_bus_tap(gio_drawing_handle h, std::int32_t wire, g2c_point point) {
  for (std::int32_t b : found_at(h, kBusKinds, g2c_wire_direction(wire), point, 0)) {
    if (g2c_u_gen_point_equal(g2c_wire(b).p1, point) && g2c_wire_dot1(b)) return true;
    if (g2c_u_gen_point_equal(g2c_wire(b).p2, point) && g2c_wire_dot2(b)) return true;
  }
  return false;
}

void g2c_c_node_make_wire_node(gio_drawing_handle h, int kind, std::int32_t wire, g2c_point point) {
  // Thin wires meeting at a bus tap may carry different bits of the bus, so touching there is not
  // enough to join them: their names must be equal. An unnamed wire equals nothing and stays
  // apart.
  const bool tap = kind == G2C_WIRE_NODE && is_bus_tap(h, wire, point);
  for (std::int32_t other : found_at(h, kind, g2c_wire_direction(wire), point, 1)) {
    if (tap && other != wire && !g2c_n_util_equal_names(g2c_wire(wire).first_name, g2c_wire(other).first_name, 1, 0))
      continue;
    g2c_n_trc_connect_wires(wire, other);
  }
}

// Joins at both ends of every wire of the kind, each end once.
void join_ends(gio_drawing_handle h, int kind) {
  // Marks left by an earlier pass would make the lookup pass over wires that still have to be
  // joined.
  g2c_n_util_clear_wire_flags(0);
  each_wire([&](std::int32_t w) {
    if (g2c_wire_kind(w) != kind) return;
    if (!g2c_wire_end1_done(w)) {
      // The lookup marks the ends it finds at this point as well, so the first wire to arrive
      // joins the others and they skip that end on their own turn.
      g2c_wire_set_end1_done(w, 1);
      g2c_c_node_make_wire_node(h, kind, w, g2c_wire(w).p1);
    }
    if (!g2c_wire_end2_done(w)) {
      g2c_wire_set_end2_done(w, 1);
      g2c_c_node_make_wire_node(h, kind, w, g2c_wire(w).p2);
    }
  });
}

void g2c_c_node_mark_wire_nodes(gio_drawing_handle h) {
  join_ends(h, G2C_WIRE_NODE);
  for (std::int32_t n = g2c_n_db_first_entry(G2C_TBL_NAME); n != 0; n = g2c_n_db_next_entry(G2C_TBL_NAME, n)) {
    const int kind = g2c_name(n).kind;
    // Runs after the joining, so a name on one wire turns its whole ring into a named node.
    // Further members of a name are skipped because their head has the same owner.
    if ((kind == G2C_NM_LINE || kind == G2C_NM_LINE_BUS) && g2c_wire_kind(g2c_name(n).owner) == G2C_WIRE_NODE)
      g2c_c_node_set_node_type(g2c_name(n).owner, G2C_WIRE_NAMED_NODE, 0);
  }
}

void g2c_c_node_mark_bus_wires() {
  each_wire([](std::int32_t w) {
    // Changes this wire alone, not its ring. It also keeps named buses out of the next pass, which
    // joins by kind and would otherwise merge buses with different names.
    if (g2c_wire_kind(w) == G2C_WIRE_BUS && g2c_wire(w).first_name != 0) g2c_wire_set_kind(w, G2C_WIRE_NAMED_BUS);
  });
}

void g2c_c_node_mark_thick_wire_nods(gio_drawing_handle h) { join_ends(h, G2C_WIRE_BUS); }

const char* base_text(std::int32_t name) { return name != 0 ? g2c_text(g2c_name(name).text) : ""; }

int g2c_c_node_is_unordered_bus(gio_drawing_handle h, std::int32_t wire) {
  std::int32_t name = g2c_wire(wire).first_name;
  if (name == 0) name = g2c_n_util_get_node_name_id(wire, 1);
  const char* base = base_text(name);
  int mismatches = 0;
  for (g2c_point p : {g2c_wire(wire).p1, g2c_wire(wire).p2}) {
    const std::vector<std::int32_t> found = found_at(h, G2C_WIRE_NAMED_BUS, g2c_wire_direction(wire), p, 1);
    for (std::size_t i = 0; i < found.size() && i < 2; ++i) {
      const std::int32_t other = g2c_wire(found[i]).first_name;
      // An unnamed bus has an empty base, so a neighbour with a name text counts as a mismatch. An
      // unnamed bus from A to B gives 2 and is unordered; one that touches just A gives 1 and is
      // left for g2c_c_node_mark_bus_nodes.
      if (other == 0 || strcasecmp(base_text(other), base) != 0) ++mismatches;
    }
  }
  return mismatches > 1 ? 1 : 0;
}

void g2c_c_node_mark_unordr_bus_wirs(gio_drawing_handle h) {
  each_wire([&](std::int32_t w) {
    if (g2c_wire_kind(w) != G2C_WIRE_BUS) return;
    // Cleared for each wire because the test marks the named buses it finds, and the next wire
    // must be able to find them again.
    g2c_n_util_clear_wire_flags(0);
    if (g2c_c_node_is_unordered_bus(h, w)) g2c_c_node_set_node_type(w, G2C_WIRE_UNORDERED, 0);
  });
}

void g2c_c_node_mark_bus_nodes(gio_drawing_handle h) {
  g2c_n_util_clear_wire_flags(0);
  each_wire([&](std::int32_t w) {
    if (g2c_wire_kind(w) != G2C_WIRE_NAMED_BUS) return;
    g2c_wire_set_kind(w, G2C_WIRE_BUS_NODE);
    for (g2c_point p : {g2c_wire(w).p1, g2c_wire(w).p2}) {
      for (std::int32_t other : found_at(h, G2C_WIRE_BUS, g2c_wire_direction(w), p, 1)) {
        // Joining comes first so that the kind then spreads over the merged ring: bus 3 joined to
        // the ring 5, 8 gives 3, 5, 8. Unnamed pieces further away are reached because they
        // already share a ring.
        g2c_n_trc_connect_wires(w, other);
        g2c_c_node_set_node_type(other, G2C_WIRE_BUS_NODE, 1);
      }
    }
  });
}

// Must come last: a bus still of the plain kind here touches no named bus, so a pin is all that
// can name it. Buses without a pin stay unnamed.
void g2c_c_node_mark_stub_bus_nodes() {
  for (std::int32_t s = g2c_n_db_first_entry(G2C_TBL_STUB); s != 0; s = g2c_n_db_next_entry(G2C_TBL_STUB, s)) {
    const std::int32_t w = g2c_stub(s).wire_id;
    if (w != 0 && g2c_wire_kind(w) == G2C_WIRE_BUS) g2c_c_node_set_node_type(w, G2C_WIRE_STUB_BUS, 1);
  }
}

}  // namespace

void g2c_c_node(gio_drawing_handle h) {
  g2c_c_node_mark_wire_nodes(h);
  g2c_u_gen_move_clock();
  g2c_n_util_clear_wire_flags(0);
  g2c_c_node_mark_bus_wires();
  g2c_u_gen_move_clock();
  g2c_c_node_mark_thick_wire_nods(h);
  g2c_u_gen_move_clock();
  g2c_c_node_mark_unordr_bus_wirs(h);
  g2c_u_gen_move_clock();
  g2c_c_node_mark_bus_nodes(h);
  g2c_u_gen_move_clock();
  g2c_n_util_clear_wire_flags(0);
  g2c_c_node_mark_stub_bus_nodes();
}

// Gives the kind to every wire of the ring, starting from any of them. With set_mark the first end
// of each is marked as well.
void g2c_c_node_set_node_type(std::int32_t wire, int kind, int set_mark) {
  std::int32_t w = wire;
  do {
    g2c_wire_set_kind(w, kind);
    if (set_mark) g2c_wire_set_end1_done(w, 1);
    w = g2c_wire(w).next;
  } while (w != wire && w != 0);
}
