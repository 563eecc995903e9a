// Drawing checks: symbols on top of each other, nodes with two names,
// components with missing or unconnected ports, pins sharing a name, pins
// named differently from their node, width mismatches, undriven inputs and
// outputs driving against each other (several tri-state drivers become a
// tri-state bus node), bus junctions no bus covers, and subdesign names
// that cannot name a macrofunction.

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "g2cw/g2c_internal.h"
#include "hrw/hrw_query.h"

// Runs the drawing checks in the fixed order of g2c_c_chk, walking the component, stub, wire and
// name tables by id, where 0 means none. Findings go to g2c_u_err_haveto (errors) or
// g2c_u_err_should (warnings), which report when their condition is 0. The checks also pass state
// on: a stub made G2C_STUB_UNUSABLE or a component made G2C_COMP_IGNORED is skipped by later
// checks, so one fault does not cause a string of follow-up messages. The two arrays here hold the
// drivers and receivers of one bit of a node; check_stub refills them for each bit and
// check_drivers reads them.
std::vector<std::int32_t> g2c_output_stubs_array;
std::vector<std::int32_t> g2c_input_stubs_array;

namespace {

// A name of 255 characters still passes the length test, one of 256 fails it.
constexpr int kMacroNameSize = 256;

template <class Visit>
void each_stub(Visit visit) {
  // The next id is looked up from s after visit returns, so a visitor must leave the current entry
  // in the table.
  for (std::int32_t s = g2c_n_db_first_entry(G2C_TBL_STUB); s != 0; s = g2c_n_db_next_entry(G2C_TBL_STUB, s)) visit(s);
}

template <class Visit>
void each_comp(Visit visit) {
  for (std::int32_t c = g2c_n_db_first_entry(G2C_TBL_COMP); c != 0; c = g2c_n_db_next_entry(G2C_TBL_COMP, c)) visit(c);
}

int comp_kind(std::int32_t stub) { return g2c_comp(g2c_stub(stub).comp_id).kind; }

std::int32_t bit_count(std::int32_t stub) {
  // A stub without a name counts as one bit. A name of width 4 and size 2 gives 8 bits.
  const std::int32_t n = g2c_stub(stub).first_name;
  return n == 0 ? 1 : g2c_n_util_get_name_width(n) * g2c_n_util_get_name_size(n);
}

// There is no test for 0 here, unlike in bit_count, so the caller must pass an existing name.
std::int32_t name_bits(std::int32_t name) { return g2c_n_util_get_name_width(name) * g2c_n_util_get_name_size(name); }

bool zero_length(std::int32_t wire) { return g2c_u_gen_point_equal(g2c_wire(wire).p1, g2c_wire(wire).p2); }

// --- 1. Symbol overlap ---------------------------------------------------------------------------

bool lies_within(const gio_rect& a, const gio_rect& b) {
  // Shared edges count as inside: 2..5 lies within 0..5 on an axis. Two equal rectangles lie
  // within each other.
  return b.x1 <= a.x1 && a.x1 < b.x2 && b.x1 < a.x2 && a.x2 <= b.x2 && b.y1 <= a.y1 && a.y1 < b.y2 && b.y1 < a.y2 &&
         a.y2 <= b.y2;
}

// The comparisons are strict, so symbols that merely touch do not overlap: 0..10 and 10..20 give
// false.
bool overlaps(const gio_rect& a, const gio_rect& b) { return a.x1 < b.x2 && a.x2 > b.x1 && a.y1 < b.y2 && a.y2 > b.y1; }

void g2c_c_chk_symbol_overlap(gio_drawing_handle h) {
  std::int32_t comp = g2c_n_db_first_entry(G2C_TBL_COMP);
  // Symbols and components advance in lock step, so the component table must hold its entries in
  // the order of the drawing's symbols; otherwise the report would name the wrong component.
  for (gio_record_id a = gio_rec_first(h, GIO_SYMBOL); a != 0 && comp != 0;
       a = gio_rec_next(h, GIO_SYMBOL, a), comp = g2c_n_db_next_entry(G2C_TBL_COMP, comp)) {
    gio_rect ra{};
    gio_obj_get_border(h, GIO_SYMBOL, a, &ra);
    // The mark stays set while the remaining symbols are handled; the loop at the end of the
    // function takes it off again.
    gio_obj_set_visible_status(h, GIO_SYMBOL, a, 1);
    gio_find_records_area(h, GIO_SYMBOL, ra, false);
    for (gio_record_id ref = gio_rec_first(h, GIO_FIND); ref != 0; ref = gio_rec_next(h, GIO_FIND, ref)) {
      gio_record_type type = 0;
      gio_record_id b = 0;
      gio_ref_get_obj_rec(h, GIO_FIND, ref, &type, &b);
      gio_rect rb{};
      gio_obj_get_border(h, GIO_SYMBOL, b, &rb);
      // Containment is tested first because a contained symbol also satisfies overlaps. On both
      // axes, 2..4 against 0..10 is an error, 5..15 against 0..10 only a warning.
      if (lies_within(ra, rb) || lies_within(rb, ra)) {
        g2c_u_err_haveto(0, 8, comp);
      } else if (overlaps(ra, rb)) {
        g2c_u_err_should(0, 8, comp);
      }
    }
    // The find list belongs to one symbol and is emptied before the search for the next.
    gio_rec_delete_list(h, GIO_FIND);
  }
  for (gio_record_id s = gio_rec_list_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next_id(h, GIO_SYMBOL, s))
    if (gio_obj_get_visible_status(h, GIO_SYMBOL, s) == 1) gio_obj_set_visible_status(h, GIO_SYMBOL, s, 0);
}

// --- 2. Node names ---------------------------------------------------------------------------------

void g2c_c_chk_node_name() {
  g2c_n_util_clear_wire_flags(0);
  for (std::int32_t w = g2c_n_db_first_entry(G2C_TBL_WIRE); w != 0; w = g2c_n_db_next_entry(G2C_TBL_WIRE, w)) {
    if (g2c_wire_kind(w) != G2C_WIRE_NAMED_NODE || g2c_wire_end1_done(w)) continue;
    std::int32_t first = 0, clash = 0;
    std::int32_t x = w;
    // The wires of a node are linked through next, as a ring or as a chain ending in 0. Marking
    // each one visited here makes the outer loop skip them, so a node is checked once however many
    // wires it has.
    do {
      g2c_wire_set_end1_done(x, 1);
      const std::int32_t name = g2c_wire(x).first_name;
      if (name != 0 && clash == 0) {
        // The first name found is the reference for the others. Only the first differing name is
        // kept, which limits a node to one error even with three names on it.
        if (first == 0) first = name;
        else if (!g2c_n_util_equal_names(first, name, 1, 0) && !g2c_n_util_is_vcc_gnd_connect(x)) clash = name;
      }
      x = g2c_wire(x).next;
    } while (x != w && x != 0);
    if (clash == 0) continue;
    const char* text = g2c_n_util_get_name(G2C_OBJ_NAME, clash, 1);
    // The error path looks up the stub's name with g2c_n_util_get_name before it prints this text,
    // so the text is copied first.
    const std::string copy = text != nullptr ? text : "";
    g2c_u_err_haveto(0, 12, g2c_n_util_find_stub(w), copy.c_str());
  }
}

// --- 3. Components ------------------------------------------------------------------------------------

bool is_connected(std::int32_t stub) {
  const std::int32_t wire = g2c_stub(stub).wire_id;
  if (wire == 0) return false;
  // A wire with real length counts as a connection even if nothing is at its far end. A
  // zero-length wire needs a name or a partner stub: an input needs a source, an output a
  // destination, and the remaining kinds a source.
  if (!zero_length(wire)) return true;
  if (g2c_wire(wire).first_name != 0) return true;
  switch (g2c_stub(stub).kind) {
    case G2C_STUB_INPUT: return g2c_wire(wire).source_stub != 0;
    case G2C_STUB_OUTPUT: return g2c_wire(wire).dest_stub != 0;
    default: return g2c_wire(wire).source_stub != 0;
  }
}

void g2c_c_chk_component(int comp_type, std::int32_t comp, int inputs, int outputs, int, int connected_outputs) {
  switch (comp_type) {
    case G2C_COMP_PIN:
      if (!((inputs == 1 && outputs == 0) || (inputs == 0 && outputs == 1)))
        g2c_d_db_damaged("a pin symbol does not have exactly one port");
      return;
    case G2C_COMP_SUBDESIGN:
      // No ports at all is a warning, inputs without outputs an error, and outputs of which none
      // is connected again the warning.
      if (inputs == 0 && outputs == 0) g2c_u_err_should(0, 0, comp);
      else if (outputs == 0) g2c_u_err_haveto(0, 21, comp);
      else g2c_u_err_should(connected_outputs != 0, 0, comp);
      return;
    case G2C_COMP_PRIMITIVE:
      // The test fails when exactly one of the two sorts is present; a primitive with both, or
      // with neither, passes.
      if ((outputs != 0) != (inputs != 0)) g2c_d_db_damaged("a primitive symbol has inputs or outputs only");
      // g2c_u_err_should returns its condition, so 0 means the warning was issued. The primitive
      // is then ignored, which keeps the later connectivity check from reporting its inputs as
      // undriven.
      if (!g2c_u_err_should(connected_outputs != 0, 1, comp)) g2c_n_comp_set_comp_type(comp, G2C_COMP_IGNORED);
      return;
    case G2C_COMP_TITLE: case G2C_COMP_VCC: case G2C_COMP_GND: case 7: case G2C_COMP_IGNORED: return;
    default: g2c_u_err_must(0, '.');
  }
}

void g2c_c_chk_comp_and_stub_tables() {
  each_comp([](std::int32_t c) {
    const g2c_comp_entry& e = g2c_comp(c);
    if (e.kind == G2C_COMP_IGNORED) return;
    int in = 0, out = 0, conn_in = 0, conn_out = 0;
    // The stubs of a component have consecutive ids starting at first_stub.
    for (std::int32_t s = e.first_stub; s < e.first_stub + e.stub_count; ++s) {
      const int kind = g2c_stub(s).kind;
      // One unusable stub drops the whole component from this check, since its counts would be
      // incomplete.
      if (kind == G2C_STUB_UNUSABLE) return;
      if (kind == G2C_STUB_INPUT) {
        ++in;
        if (is_connected(s)) ++conn_in;
      } else if (kind == G2C_STUB_OUTPUT || kind == G2C_STUB_BIDIR) {
        ++out;
        if (is_connected(s)) ++conn_out;
      }
    }
    g2c_c_chk_component(e.kind, c, in, out, conn_in, conn_out);
  });
}

// --- 4. Pins and node names --------------------------------------------------------------------------------

void g2c_c_chk_pins_same_name(std::int32_t stub) {
  const std::int32_t name = g2c_stub(stub).first_name;
  if (name == 0) return;
  // A name with several members occupies consecutive entries, name to name + count - 1, and each
  // is compared on its own.
  const int members = g2c_name(name).count;
  for (int k = 0; k < members; ++k) {
    const std::int32_t m = name + k;
    // next_same links the entries to compare; the walk ends back at m or at 0.
    for (std::int32_t o = g2c_name(m).next_same; o != m && o != 0; o = g2c_name(o).next_same) {
      if (!g2c_n_util_is_pname_intersect(m, o)) continue;
      const std::int32_t other = g2c_name(o).owner;
      // The visited flag keeps a pair from being reported twice. With pins A, B and C of one name,
      // A's turn marks itself and reports B and C; on B's and C's turns the others are already
      // marked.
      if (g2c_stub(other).visited || g2c_stub(other).kind == G2C_STUB_CONNECTED) continue;
      g2c_stub(other).visited = 1;
      g2c_u_err_haveto(0, 16, stub, other);
    }
  }
}

void g2c_c_chk_pin_node_name_cnflt(std::int32_t stub) {
  const std::int32_t name = g2c_stub(stub).first_name;
  const std::int32_t wire = g2c_stub(stub).wire_id;
  if (name == 0 || wire == 0) return;
  const std::int32_t node = g2c_n_util_get_node_name_id(wire, 0);
  if (node == 0 || g2c_n_util_equal_names(node, name, 0, 0)) return;
  // The stub is taken out of the width and connectivity checks, which would otherwise judge it by
  // a name its node does not have.
  g2c_n_stub_set_stub_type(stub, G2C_STUB_UNUSABLE);
  g2c_u_err_haveto(0, 11, stub);
}

void g2c_c_chk_pins_and_node_names() {
  g2c_n_util_clear_stub_flags();
  each_comp([](std::int32_t c) {
    const g2c_comp_entry& e = g2c_comp(c);
    if (e.kind != G2C_COMP_PIN || e.stub_count == 0) return;
    std::int32_t stub = e.first_stub;
    // A pin component may begin with a G2C_STUB_CONNECTED stub; the stub to check is then the
    // second, and without a second there is nothing to check.
    if (g2c_stub(stub).kind == G2C_STUB_CONNECTED) {
      if (e.stub_count < 2) return;
      ++stub;
    }
    g2c_stub(stub).visited = 1;
    g2c_c_chk_pins_same_name(stub);
    g2c_c_chk_pin_node_name_cnflt(stub);
  });
}

// --- 5. Width mismatch ---------------------------------------------------------------------------------------

void check_drivers_width(std::int32_t stub) {
  const std::int32_t wire = g2c_stub(stub).wire_id;
  const int node_kind = g2c_wire_kind(wire);
  if (node_kind != G2C_WIRE_NODE && node_kind != G2C_WIRE_STUB_BUS) return;
  std::int32_t w = wire;
  do {
    const std::int32_t driver = g2c_wire(w).source_stub;
    // The step to the next wire comes before the tests because continue jumps to the loop
    // condition; stepping later would repeat the same wire forever.
    w = g2c_wire(w).next;
    if (driver == 0 || driver == stub) continue;
    const int kind = comp_kind(driver);
    // VCC, GND and ignored components may drive a node of any width.
    if (kind == G2C_COMP_VCC || kind == G2C_COMP_GND || kind == G2C_COMP_IGNORED) continue;
    const std::int32_t bits = bit_count(driver);
    // A 4-bit driver and a 4-bit stub agree on a G2C_WIRE_STUB_BUS, but fail on a G2C_WIRE_NODE,
    // which carries one bit. 8 bits against 4 fail on both.
    if (bits != bit_count(stub) || (node_kind == G2C_WIRE_NODE && bits > 1)) {
      g2c_n_stub_set_stub_type(driver, G2C_STUB_UNUSABLE);
      g2c_n_stub_set_stub_type(stub, G2C_STUB_UNUSABLE);
      g2c_u_err_haveto(0, 26, stub);
      return;
    }
  } while (w != wire && w != 0);
}

void g2c_c_chk_width_mismatch() {
  each_stub([](std::int32_t s) {
    const g2c_stub_entry& e = g2c_stub(s);
    const int kind = comp_kind(s);
    if (e.kind == G2C_STUB_UNUSABLE || e.wire_id == 0 || kind == G2C_COMP_VCC || kind == G2C_COMP_GND) return;
    // bit_count would take an unnamed stub as one bit; only for primitives is that used as a real
    // width.
    if (e.first_name == 0 && kind != G2C_COMP_PRIMITIVE) return;
    const std::int32_t node = g2c_n_util_get_node_name_id(e.wire_id, 1);
    if (node != 0 && name_bits(node) != bit_count(s)) {
      g2c_n_stub_set_stub_type(s, G2C_STUB_UNUSABLE);
      g2c_u_err_haveto(0, 26, s);
      return;
    }
    // These kinds are on the receiving side, so their width is compared with each driver of the
    // node as well.
    if (e.kind == G2C_STUB_INPUT || e.kind == G2C_STUB_CONNECTED) check_drivers_width(s);
  });
}

// --- 6. Stub connectivity ---------------------------------------------------------------------------------------

// A stub already moved onto a tri-state bus node (its wire feeds the node).
bool feeds_tri_bus(std::int32_t stub) {
  const std::int32_t wire = g2c_stub(stub).wire_id;
  const std::int32_t dest = wire != 0 ? g2c_wire(wire).dest_stub : 0;
  return dest != 0 && comp_kind(dest) == G2C_COMP_TRI_BUS;
}

void check_drivers(gio_drawing_handle h, std::int32_t stub, int drivers, int receivers) {
  // Two or more drivers whose first two entries are the same stub are no conflict. The count is
  // tested first so that the second entry is read only when there is one.
  if (drivers <= 1 || g2c_output_stubs_array[0] == g2c_output_stubs_array[1]) return;
  // The shared arrays are refilled for every bit, so the calls below work on copies.
  const std::vector<std::int32_t> out(g2c_output_stubs_array.begin(), g2c_output_stubs_array.begin() + drivers);
  const std::vector<std::int32_t> in(g2c_input_stubs_array.begin(), g2c_input_stubs_array.begin() + receivers);
  for (std::int32_t d : out)
    if (feeds_tri_bus(d)) return;  // the node is a tri-state bus node already
  // Where a tri-state bus is allowed, it is built unless the buses are tied together, which is
  // error 24. Where it is not, the first two drivers are reported as conflicting, unless one of
  // them already is a tri-state bus component.
  if (g2c_ok_to_generate_tri_bus(out.data(), drivers, in.data(), receivers)) {
    if (g2c_buses_tied_together(out.data(), drivers)) {
      g2c_u_err_haveto(0, 24, out.data(), drivers);
    } else {
      g2c_process_tri_bus_node(h, out.data(), drivers, in.data(), receivers);
    }
  } else if (comp_kind(out[0]) != G2C_COMP_TRI_BUS && comp_kind(out[1]) != G2C_COMP_TRI_BUS) {
    g2c_u_err_haveto(0, 23, out[0], out[1]);
  }
  (void)stub;
}

void check_stub(gio_drawing_handle h, std::int32_t s) {
  const std::int32_t wire = g2c_stub(s).wire_id;
  if (g2c_wire_kind(wire) == G2C_WIRE_UNORDERED) {
    g2c_u_err_haveto(0, 27, s);
    return;
  }
  const int errors = g2c_u_err_error_count();
  const std::int32_t bits = bit_count(s);
  // The loop stops at the first new error, so an undriven 16-bit input gives one message and not
  // sixteen.
  for (std::int32_t i = 0; i < bits && g2c_u_err_error_count() == errors; ++i) {
    // The kind is read again for each bit because handling the previous bit may have changed it.
    const int kind = g2c_stub(s).kind;
    if (kind == G2C_STUB_CONNECTED) {
      std::int32_t other = 0;
      g2c_n_util_find_all_cnt_pins(s, i, nullptr, nullptr, &other);
      if (other != 0) g2c_u_err_haveto(0, 9, other);
      continue;
    }
    const int drivers = g2c_n_util_count_stubs(s, i, 2, g2c_output_stubs_array);
    const int receivers = g2c_n_util_count_stubs(s, i, 1, g2c_input_stubs_array);
    if (kind == G2C_STUB_INPUT) {
      g2c_u_err_haveto(drivers != 0, 13, s);
    } else if (kind == G2C_STUB_OUTPUT || kind == G2C_STUB_BIDIR) {
      check_drivers(h, s, drivers, receivers);
    }
    if (g2c_stub(s).kind == G2C_STUB_UNUSABLE) break;
  }
}

void g2c_c_chk_stub_connectivity(gio_drawing_handle h) {
  each_stub([&](std::int32_t s) {
    const g2c_stub_entry& e = g2c_stub(s);
    const int kind = comp_kind(s);
    if (e.kind == G2C_STUB_UNUSABLE || kind == G2C_COMP_IGNORED || e.wire_id == 0) return;
    // Only pins are checked on a zero-length wire; other components are let through there.
    if (kind != G2C_COMP_PIN && zero_length(e.wire_id)) return;
    if (kind == G2C_COMP_PIN && feeds_tri_bus(s)) return;
    check_stub(h, s);
  });
}

// --- 7. Superset buses ------------------------------------------------------------------------------------------

void g2c_c_chk_superset_bus_at_point(gio_drawing_handle h, g2c_point point) {
  constexpr int kMask = G2C_WIRE_NAMED_NODE | G2C_WIRE_BUS_NODE | G2C_WIRE_UNORDERED;
  std::vector<std::int32_t> wires;
  // The result is a list ended by 0. It is copied before further calls into the extractor.
  for (const std::int32_t* f = g2c_n_trc_find_wire_at_loc(h, kMask, -1, point, 0, 1); *f != 0; ++f)
    wires.push_back(*f);
  std::vector<std::int32_t> names;
  std::int32_t last_bus = 0, last_bus_wire = 0;
  for (std::int32_t w : wires) {
    if (g2c_wire_kind(w) == G2C_WIRE_UNORDERED) return;
    // names runs parallel to wires, with 0 for a wire without a name, so an index is valid in
    // both.
    names.push_back(g2c_n_util_get_node_name_id(w, 0));
  }
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (g2c_wire_kind(wires[i]) != G2C_WIRE_BUS_NODE || names[i] == 0) continue;
    last_bus = names[i];
    last_bus_wire = wires[i];
    bool all = true;
    // A bus passes when it covers every other named wire at the point. A[7..0] with A[3..0] and A4
    // is accepted; A[3..0] with A[7..4] is not, as neither covers the other, and the warning names
    // the last bus tried.
    for (std::size_t j = 0; j < names.size() && all; ++j)
      if (j != i && names[j] != 0) all = g2c_n_util_is_name_superset(names[i], names[j]) != 0;
    if (all) return;
  }
  // Without a named bus at the point there is nothing that should cover the rest.
  if (last_bus == 0) return;
  const char* text = g2c_n_util_get_name(G2C_OBJ_NAME, last_bus, 1);
  const std::string copy = text != nullptr ? text : "";
  g2c_u_err_should(0, 7, g2c_n_util_find_stub(last_bus_wire), copy.c_str());
}

void g2c_c_chk_superset_bus(gio_drawing_handle h) {
  g2c_n_util_clear_wire_flags(0);
  for (std::int32_t w = g2c_n_db_first_entry(G2C_TBL_WIRE); w != 0; w = g2c_n_db_next_entry(G2C_TBL_WIRE, w)) {
    if (g2c_wire_kind(w) != G2C_WIRE_BUS_NODE) continue;
    if (!g2c_wire_end1_done(w)) g2c_c_chk_superset_bus_at_point(h, g2c_wire(w).p1);
    if (!g2c_wire_end2_done(w)) g2c_c_chk_superset_bus_at_point(h, g2c_wire(w).p2);
  }
}

// --- 8. Macrofunction names ------------------------------------------------------------------------------------

void g2c_c_chk_macrofunction_names() {
  each_comp([](std::int32_t c) {
    if (g2c_comp(c).kind != G2C_COMP_SUBDESIGN) return;
    const char* name = g2c_n_util_get_name(G2C_OBJ_COMP, c, 0);
    std::string lower = name != nullptr ? name : "";
    // The cast matters: std::tolower is undefined for negative values, which a plain char above
    // 127 can have.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The length is tested first, so hrw_is_valid_macro_func_name never receives an overlong name.
    const bool valid = lower.size() < kMacroNameSize && hrw_is_valid_macro_func_name(lower.c_str());
    g2c_u_err_haveto(valid, 28, c, lower.c_str());
    g2c_u_gen_move_clock();
  });
}

}  // namespace

// The order matters. The component check comes before the pin and width checks because it skips
// components with unusable stubs, and those checks create such stubs. Connectivity follows them so
// that it sees the stubs and primitives already ruled out.
void g2c_c_chk(gio_drawing_handle h) {
  g2c_c_chk_symbol_overlap(h);
  g2c_c_chk_node_name();
  g2c_u_gen_move_clock();
  g2c_c_chk_comp_and_stub_tables();
  g2c_u_gen_move_clock();
  g2c_c_chk_pins_and_node_names();
  g2c_u_gen_move_clock();
  g2c_c_chk_width_mismatch();
  g2c_u_gen_move_clock();
  g2c_c_chk_stub_connectivity(h);
  g2c_u_gen_move_clock();
  g2c_c_chk_superset_bus(h);
  g2c_u_gen_move_clock();
  g2c_c_chk_macrofunction_names();
}
