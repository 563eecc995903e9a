// Tri-state bus nodes: when several tri-state drivers (TRI buffers, WIRE
// primitives, subdesign outputs, input pins) share one node, the node is
// replaced by a component of its own with one input per driver and one
// output per receiver, each on a private wire that keeps the node's name.

#include <string>

#include "database/db_types.h"
#include "g2cw/g2c_internal.h"

namespace {

int comp_kind(std::int32_t stub) { return g2c_comp(g2c_stub(stub).comp_id).kind; }
std::int32_t record_type(std::int32_t stub) { return g2c_comp(g2c_stub(stub).comp_id).record_type; }

// Decides by the stub's component. A pin qualifies only as an input, and a primitive only as a TRI
// or WIRE, so one ordinary gate among the drivers rules the node out.
bool may_drive_bus(std::int32_t stub) {
  switch (comp_kind(stub)) {
    case G2C_COMP_PIN: return record_type(stub) == DBRT_INPUT;
    case G2C_COMP_SUBDESIGN: case G2C_COMP_TRI_BUS: return true;
    case G2C_COMP_PRIMITIVE: return record_type(stub) == DBRT_TRI || record_type(stub) == DBRT_WIRE;
    default: return false;
  }
}

void g2c_disconnect_invalid_wires(const std::int32_t* sources, int n_sources, const std::int32_t* dests,
                                  int n_dests) {
  // Drivers go first, because the second loop reads source_stub: a receiver sharing a wire with
  // one of these drivers then finds no driver there and is detached.
  for (int i = 0; i < n_sources; ++i) {
    const std::int32_t w = g2c_stub(sources[i]).wire_id;
    if (w != 0) g2c_wire(w).source_stub = 0;
  }
  for (int i = 0; i < n_dests; ++i) {
    const std::int32_t w = g2c_stub(dests[i]).wire_id;
    if (w == 0) continue;
    const std::int32_t driver = g2c_wire(w).source_stub;
    // A receiver already fed by another tri-state node component stays on its wire.
    // g2c_add_tri_bus_stubs later recognizes this by the dest_stub that is still set.
    if (driver == 0 || comp_kind(driver) != G2C_COMP_TRI_BUS) g2c_wire(w).dest_stub = 0;
  }
}

// The new component borrows symbol and name from the component of the first driver, which is
// copied before the table grows.
std::int32_t g2c_add_tri_bus_comp(std::int32_t first_source) {
  const g2c_comp_entry from = g2c_comp(g2c_stub(first_source).comp_id);
  const std::int32_t c = g2c_n_comp_create(G2C_COMP_TRI_BUS);
  g2c_comp(c).symbol_id = from.symbol_id;
  g2c_comp(c).name = from.name;
  return c;
}

// Names a new wire after the node of a stub's wire: a line text of the
// name's canonical form; 1, or 0 when that node has no name.
int g2c_create_dummy_wire_name(gio_drawing_handle h, std::int32_t wire, gio_record_type line_type,
                               gio_record_id line, std::int32_t stub) {
  const std::int32_t name = g2c_n_util_get_node_name_id(g2c_stub(stub).wire_id, 1);
  if (name == 0) return 0;
  g2c_n_util_init_restore_name();
  const std::string text = g2c_n_util_restore_name(name);
  const gio_record_id t = gio_rec_create(h, GIO_LINETEXT);
  // The text becomes a child of the wire's line, so the drawing and the wire table both carry the
  // same name.
  gio_rec_set_parent(h, GIO_LINETEXT, t, line_type, line);
  gio_text_set_text(h, GIO_LINETEXT, t, text.c_str());
  gio_rec_connect(h, GIO_LINETEXT, t, false);
  const int kind = g2c_name(name).kind;
  // A bus name also marks the wire itself as a bus; a plain name leaves its kind alone.
  if (kind == G2C_NM_PORT_BUS || kind == G2C_NM_LINE_BUS) g2c_wire_set_kind(wire, G2C_WIRE_BUS);
  g2c_c_snet_make_wire_name_entry(h, wire, text.c_str());
  return 1;
}

// A private wire of the node component: a diagonal line at the origin.
std::int32_t private_wire(gio_drawing_handle h, gio_record_id* line) {
  *line = gio_rec_create(h, GIO_DLINE);
  gio_line_set_points(h, GIO_DLINE, *line, gio_point{0, 0}, gio_point{0, 0});
  gio_rec_connect(h, GIO_DLINE, *line, true);
  return g2c_c_snet_make_wire_entry(h, GIO_DLINE, *line, G2C_DIR_OTHER);
}

// Two drivers and three receivers give two inputs, three outputs and five new wires. The new wires
// touch no others and are tied to the old node only through the copied name.
void g2c_add_tri_bus_stubs(gio_drawing_handle h, std::int32_t node, const std::int32_t* sources, int n_sources,
                           const std::int32_t* dests, int n_dests) {
  for (int i = 0; i < n_sources; ++i) {
    const std::int32_t s = sources[i];
    const std::int32_t input = g2c_n_stub_create(G2C_STUB_INPUT, node);
    gio_record_id line = 0;
    const std::int32_t wire = private_wire(h, &line);
    // Has to run before the stub's wire_id is replaced, since the name is looked up through the
    // wire the driver is still on.
    g2c_create_dummy_wire_name(h, wire, GIO_DLINE, line, s);
    g2c_wire(wire).source_stub = s;
    g2c_wire(wire).dest_stub = input;
    g2c_stub(s).wire_id = wire;
    g2c_stub(input).wire_id = wire;
  }
  for (int i = 0; i < n_dests; ++i) {
    const std::int32_t d = dests[i];
    const std::int32_t output = g2c_n_stub_create(G2C_STUB_OUTPUT, node);
    gio_record_id line = 0;
    const std::int32_t wire = private_wire(h, &line);
    const std::int32_t old = g2c_stub(d).wire_id;
    const int named = g2c_create_dummy_wire_name(h, wire, GIO_DLINE, line, d);
    // The receiver moves to the new wire if its node has no name, if it had no wire, or if its old
    // wire was released by g2c_disconnect_invalid_wires. Otherwise it keeps the old wire, and the
    // new one shares only the name with it.
    if (!named || old == 0 || g2c_wire(old).dest_stub == 0) {
      g2c_wire(wire).dest_stub = d;
      g2c_stub(d).wire_id = wire;
    }
    g2c_wire(wire).source_stub = output;
    g2c_stub(output).wire_id = wire;
  }
}

}  // namespace

// One unsuitable driver, or one receiver on an ignored component such as a primitive already
// replaced by its copies, is enough for 0. Empty lists give 1.
int g2c_ok_to_generate_tri_bus(const std::int32_t* sources, int n_sources, const std::int32_t* dests, int n_dests) {
  for (int i = 0; i < n_sources; ++i)
    if (!may_drive_bus(sources[i])) return 0;
  for (int i = 0; i < n_dests; ++i)
    if (comp_kind(dests[i]) == G2C_COMP_IGNORED) return 0;
  return 1;
}

int g2c_buses_tied_together(const std::int32_t* sources, int n_sources) {
  for (int i = 0; i < n_sources; ++i) {
    const std::int32_t wire = g2c_stub(sources[i]).wire_id;
    const std::int32_t name = g2c_n_util_get_node_name_id(wire, 1);
    // A name settles the question by its width and size alone. The wire kind is consulted only for
    // unnamed nodes, and a stub without a wire counts as no bus.
    if (name != 0) {
      if (g2c_n_util_get_name_width(name) > 1 || g2c_n_util_get_name_size(name) > 1) return 1;
      continue;
    }
    const int kind = wire != 0 ? g2c_wire_kind(wire) : 0;
    if (kind & (G2C_WIRE_BUS | G2C_WIRE_NAMED_BUS | G2C_WIRE_BUS_NODE | G2C_WIRE_STUB_BUS | G2C_WIRE_UNORDERED))
      return 1;
  }
  return 0;
}

// Needs at least one driver, because sources[0] supplies the new component's symbol and name.
// Disconnecting comes first, since the stub step reads the cleared slots to decide which receivers
// to move.
void g2c_process_tri_bus_node(gio_drawing_handle h, const std::int32_t* sources, int n_sources,
                              const std::int32_t* dests, int n_dests) {
  g2c_disconnect_invalid_wires(sources, n_sources, dests, n_dests);
  const std::int32_t node = g2c_add_tri_bus_comp(sources[0]);
  g2c_add_tri_bus_stubs(h, node, sources, n_sources, dests, n_dests);
  g2c_n_db_table_end(h, G2C_TBL_COMP);
  g2c_n_db_table_end(h, G2C_TBL_WIRE);
  g2c_n_db_table_end(h, G2C_TBL_STUB);
}
