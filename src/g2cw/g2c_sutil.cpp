// Stub, bus and tri-state source utilities: which stub drives a bit of a
// node and what record id that source has, which stubs hang on a bit, bit
// counts of components, connected pins, driven node names, primitive source
// slots and the sources behind tri-state buses.  Nodes that carry the same
// name are connected too ("name-joined nodes").

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "database/db_types.h"
#include "g2cw/g2c_internal.h"

namespace {

// In each_candidate, names of these kinds match one another without a range comparison; bus kinds
// must also overlap in range.
bool single_kind(int k) { return k == G2C_NM_PORT || k == G2C_NM_LINE || k == G2C_NM_LINE_MORE; }
bool bus_kind(int k) {
  return k == G2C_NM_PORT_BUS || k == G2C_NM_PORT_BUS_MORE || k == G2C_NM_LINE_BUS || k == G2C_NM_LINE_BUS_MORE;
}
// Relies on the port kinds having consecutive values with no line kind among them. The owner of
// such a name is a stub, while the owner of a line name is a wire.
bool names_stub(int k) { return k >= G2C_NM_PORT && k <= G2C_NM_PORT_BUS_MORE; }
bool has_second(const g2c_name_entry& e) { return e.size.digits >= 1; }

int comp_kind_of(std::int32_t stub) { return g2c_comp(g2c_stub(stub).comp_id).kind; }

// One candidate node of the name-joined nodes of a bit.
struct Candidate {
  std::int32_t wire;
  // The bit's place within this node's own name, which can differ from its place in the name
  // searched for. The bit number is row * size + column: row 2, column 1 with size 4 is bit 9.
  std::int32_t row;
  std::int32_t column;
  std::int32_t size;
};

// Calls visit for each candidate node of bit `bit` of name `name`, in ring
// order, until it returns true; connected marks the connected-pin search.
template <class Visit>
bool each_candidate(std::int32_t name, std::int32_t bit, bool connected, Visit visit) {
  std::int32_t e = name;
  g2c_bus_range x{}, y{};
  // e is passed by address because the bit can belong to another entry than the one given; from
  // here on e, not name, is the starting point of the ring.
  const int kind = g2c_n_util_get_name_bit_id(&e, bit, &x, &y);
  if (!single_kind(kind) && !bus_kind(kind)) g2c_u_err_must(0, '2');
  const bool bit_second = has_second(g2c_name(e));
  // Starts after e, so the bit's own entry is not visited: callers search its own node first. A
  // zero link ends the walk as well as the return to e.
  for (std::int32_t f = g2c_name(e).next_same; f != e && f != 0; f = g2c_name(f).next_same) {
    const g2c_name_entry& fe = g2c_name(f);
    bool qualifies = false;
    if (single_kind(kind)) {
      qualifies = single_kind(fe.kind);
    } else if (bus_kind(fe.kind) && g2c_u_gen_is_intersect(fe.width, x)) {
      // Both names must have a second index, or neither; when both have one, the second ranges
      // must overlap as well as the first.
      qualifies = bit_second ? has_second(fe) && g2c_u_gen_is_intersect(fe.size, y) : !has_second(fe);
    }
    if (!qualifies) continue;
    std::int32_t wire = 0;
    if (names_stub(fe.kind)) {
      const std::int32_t stub = fe.owner;
      // A stub's name joins nodes only when the stub belongs to a pin symbol. Connected pins join
      // only in the search that asks for them.
      if (comp_kind_of(stub) != G2C_COMP_PIN) continue;
      if (!connected && g2c_stub(stub).kind == G2C_STUB_CONNECTED) continue;
      wire = g2c_stub(stub).wire_id;
      if (wire == 0 || g2c_n_util_get_node_name_id(wire, 0) != 0) continue;
    } else {
      wire = fe.owner;
    }
    if (wire == 0) continue;
    Candidate c{wire, 0, 0, g2c_n_util_get_name_size(f)};
    g2c_n_util_get_bus_bit_id(f, &c.row, x.from);
    g2c_n_util_get_size_bit_id(f, &c.column, y.from);
    if (visit(c)) return true;
  }
  return false;
}

// The input stubs of a component, in stub order.
template <class Visit>
void each_input(std::int32_t comp, Visit visit) {
  const g2c_comp_entry& c = g2c_comp(comp);
  for (std::int32_t s = c.first_stub; s < c.first_stub + c.stub_count; ++s)
    if (g2c_stub(s).kind == G2C_STUB_INPUT) visit(s);
}

// A bidirectional pin symbol's stub: a source of its node only when
// nothing else drives it.
bool is_bidir_pin(std::int32_t stub) {
  return g2c_stub(stub).kind == G2C_STUB_BIDIR && comp_kind_of(stub) == G2C_COMP_PIN;
}

// The stubs of one side of a bit over its node and the nodes joined to it
// by name, each once, appended to list.
void collect_bit_stubs(std::int32_t stub, std::int32_t bit, int side, std::vector<std::int32_t>& list) {
  const std::int32_t wire = g2c_stub(stub).wire_id;
  g2c_n_util_count_node_stubs(wire, side, list);
  const std::int32_t name = g2c_n_util_get_node_name_id(wire, 1);
  if (name == 0) return;
  // The visitor returns false so that the walk goes through all candidates. Without a name there
  // is nothing to join, and the list holds the stubs of the stub's own node only.
  each_candidate(name, bit, false, [&](const Candidate& c) {
    g2c_n_util_count_node_stubs(c.wire, side, list);
    return false;
  });
}

// The source of a bit on the node of a wire: the first driving stub met
// around the node; with bidir_pins false, bidirectional pins are passed over.
bool find_source(std::int32_t wire, std::int32_t row, std::int32_t column, std::int32_t size, bool bidir_pins,
                 std::int32_t* source) {
  if (wire == 0) return false;
  std::int32_t w = wire;
  do {
    const std::int32_t stub = g2c_wire(w).source_stub;
    if (stub != 0 && (bidir_pins || !is_bidir_pin(stub))) {
      switch (comp_kind_of(stub)) {
        case G2C_COMP_IGNORED: break;
        case G2C_COMP_VCC: case G2C_COMP_GND:
          *source = g2c_stub(stub).record_id;
          return true;
        case G2C_COMP_TRI_BUS:
          *source = g2c_n_util_find_tri_bus_source(w, row, column, size);
          // Zero means the bus settles no source for this bit, so the walk goes on to the next
          // wire. *source can therefore be 0 after a false return.
          if (*source != 0) return true;
          break;
        // The bits of a source have consecutive record ids, row by row: record id 100 with row 2,
        // size 4 and column 1 gives 109. VCC and GND above have one id for every bit.
        default:
          *source = g2c_stub(stub).record_id + row * size + column;
          return true;
      }
    }
    w = g2c_wire(w).next;
  } while (w != wire && w != 0);
  return false;
}

std::int32_t bits_of(std::int32_t stub) {
  // An unnamed stub counts as one bit; a name of width 8 and size 2 gives 16.
  const std::int32_t n = g2c_stub(stub).first_name;
  return n == 0 ? 1 : g2c_n_util_get_name_width(n) * g2c_n_util_get_name_size(n);
}

}  // namespace

void g2c_n_util_clear_wire_flags(int kind) {
  for (std::int32_t w = g2c_n_db_first_entry(G2C_TBL_WIRE); w != 0; w = g2c_n_db_next_entry(G2C_TBL_WIRE, w)) {
    // Kind 0 clears the flags of the wires of every kind.
    if (kind != 0 && g2c_wire_kind(w) != kind) continue;
    g2c_wire_set_end1_done(w, 0);
    g2c_wire_set_end2_done(w, 0);
  }
}

void g2c_n_util_clear_stub_flags() {
  for (std::int32_t s = g2c_n_db_first_entry(G2C_TBL_STUB); s != 0; s = g2c_n_db_next_entry(G2C_TBL_STUB, s))
    g2c_stub(s).visited = 0;
}

std::int32_t g2c_n_util_get_stub_count(std::int32_t comp) { return g2c_n_util_get_stub_count_of_type(0, comp); }

// The result is a number of bits, not of stubs: an unnamed stub and one with an 8-bit name give 9.
// Type 0 takes stubs of every kind.
std::int32_t g2c_n_util_get_stub_count_of_type(int stub_type, std::int32_t comp) {
  const g2c_comp_entry& c = g2c_comp(comp);
  std::int32_t bits = 0;
  for (std::int32_t s = c.first_stub; s < c.first_stub + c.stub_count; ++s)
    if (stub_type == 0 || g2c_stub(s).kind == stub_type) bits += bits_of(s);
  return bits;
}

// Appends to list without clearing it, so one list can gather several nodes. Side 2 reads the
// driving stubs; any other value reads the driven ones.
void g2c_n_util_count_node_stubs(std::int32_t wire, int side, std::vector<std::int32_t>& list) {
  if (wire == 0) return;
  std::int32_t w = wire;
  do {
    const std::int32_t stub = side == 2 ? g2c_wire(w).source_stub : g2c_wire(w).dest_stub;
    // Advances before the tests below, because their continue would otherwise leave w on the same
    // wire.
    w = g2c_wire(w).next;
    if (stub == 0 || g2c_stub(stub).kind == G2C_STUB_UNUSABLE) continue;
    const int kind = comp_kind_of(stub);
    // A tri-state bus stub is taken only while the list is empty, and stubs gathered from earlier
    // nodes count too, so the order in which nodes are visited matters.
    if (kind == G2C_COMP_IGNORED || (kind == G2C_COMP_TRI_BUS && !list.empty())) continue;
    // A node reached twice (its name written on two of its lines) gives
    // its stubs once.
    if (std::find(list.begin(), list.end(), stub) != list.end()) continue;
    list.push_back(stub);
  } while (w != wire && w != 0);
}

// Gathers the drivers first whichever side is asked for, because they decide the role of
// bidirectional pins. With an ordinary driver A and a bidirectional pin P, side 2 gives A alone
// and the other side gives the driven stubs plus P. With P alone, side 2 gives P. Earlier contents
// of list are dropped.
int g2c_n_util_count_stubs(std::int32_t stub, std::int32_t bit, int side, std::vector<std::int32_t>& list) {
  std::vector<std::int32_t> drivers;
  collect_bit_stubs(stub, bit, 2, drivers);
  const bool driven = std::any_of(drivers.begin(), drivers.end(), [](std::int32_t s) { return !is_bidir_pin(s); });
  list.clear();
  if (side == 2) {
    // A bidirectional pin drives its node only when nothing else does;
    // where its stub sits on its line does not matter.
    for (std::int32_t s : drivers)
      if (!driven || !is_bidir_pin(s)) list.push_back(s);
  } else {
    collect_bit_stubs(stub, bit, side, list);
    for (std::int32_t s : drivers)
      if (driven && is_bidir_pin(s) && std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
  }
  return static_cast<int>(list.size());
}

// Searches only the wire's own node, not nodes joined by name, and accepts a bidirectional pin as
// soon as it is met. What it stores is a record id, not a stub.
int g2c_n_util_find_output_stub(std::int32_t wire, std::int32_t row, std::int32_t column, std::int32_t size,
                                std::int32_t* source) {
  return find_source(wire, row, column, size, true, source) ? 1 : 0;
}

// Makes two full passes over the own node and the joined nodes, the first without bidirectional
// pins. A single pass could stop at such a pin on the own node and miss the real driver on a
// joined one. Returns 0 when neither pass finds a source.
std::int32_t g2c_n_util_get_source_record_id(std::int32_t wire, std::int32_t row, std::int32_t column,
                                             std::int32_t size) {
  if (wire == 0) return 0;
  // A bidirectional pin is the source only of a node nothing else drives.
  for (const bool bidir_pins : {false, true}) {
    std::int32_t source = 0;
    if (find_source(wire, row, column, size, bidir_pins, &source)) return source;
    const std::int32_t name = g2c_n_util_get_node_name_id(wire, 1);
    if (name == 0) continue;
    each_candidate(name, row * size + column, false, [&](const Candidate& c) {
      // Uses the candidate's own row, column and size, since the same bit can sit elsewhere in
      // that node's name.
      return find_source(c.wire, c.row, c.column, c.size, bidir_pins, &source);
    });
    if (source != 0) return source;
  }
  return 0;
}

namespace {
// Zero until set, so a search that is given arrays marks and counts no pin before then.
std::int32_t cnt_pin_limit = 0;
}

// The length of the arrays the connected-pin search marks (the writer's
// last pin record id).
void g2c_n_util_set_cnt_pin_limit(std::int32_t limit) { cnt_pin_limit = limit; }

// Counts connected pins around the node up to the first wire that holds a stub of another kind.
// Both stubs of that wire are still examined, and if neither is a connected pin, other receives
// the driven one. Without seen, each connected stub met is counted and nothing is marked.
int g2c_n_util_find_cnt_pins(std::int32_t wire, std::int32_t bit, std::uint8_t* seen, std::uint8_t* found,
                             std::int32_t* other) {
  if (wire == 0) return 0;
  int count = 0;
  std::int32_t w = wire;
  do {
    bool stop = false;
    for (std::int32_t stub : {g2c_wire(w).source_stub, g2c_wire(w).dest_stub}) {
      if (stub == 0) continue;
      if (g2c_stub(stub).kind != G2C_STUB_CONNECTED) {
        if (other != nullptr) *other = stub;
        stop = true;
        continue;
      }
      if (seen == nullptr) {
        ++count;
        continue;
      }
      const std::int32_t p = g2c_stub(stub).record_id + bit;
      // Ids outside the arrays are skipped, and so are pins already marked. A caller that keeps
      // seen between calls therefore gets only the newly found pins in the count.
      if (p < 0 || p >= cnt_pin_limit || seen[p] != 0) continue;
      ++count;
      seen[p] = found[p] = 1;
    }
    if (stop) break;
    w = g2c_wire(w).next;
  } while (w != wire && w != 0);
  return count;
}

int g2c_n_util_find_all_cnt_pins(std::int32_t stub, std::int32_t bit, std::uint8_t* seen, std::uint8_t* found,
                                 std::int32_t* other) {
  // Cleared here because g2c_n_util_find_cnt_pins writes it only when it meets another kind of
  // stub. A later joined node can overwrite what an earlier one stored.
  if (other != nullptr) *other = 0;
  const std::int32_t wire = g2c_stub(stub).wire_id;
  if (wire == 0) return 0;
  int count = g2c_n_util_find_cnt_pins(wire, bit, seen, found, other);
  const std::int32_t name = g2c_n_util_get_node_name_id(wire, 0);
  if (name != 0) {
    each_candidate(name, bit, true, [&](const Candidate& c) {
      count += g2c_n_util_find_cnt_pins(c.wire, c.row, seen, found, other);
      return false;
    });
  }
  return count;
}

std::int32_t g2c_n_util_get_dest_node_name(std::int32_t stub, std::int32_t bit) {
  const std::int32_t wire = g2c_stub(stub).wire_id;
  if (wire == 0) return 0;
  const std::int32_t name = g2c_n_util_get_node_name_id(wire, 1);
  if (name == 0) return 0;
  std::int32_t ctxt = g2c_name(name).ctxt;
  // The entries of a name are taken to follow one another in table order, bit 0 first, so bit 3 is
  // three steps on. The result is 0 if the table ends before that.
  for (std::int32_t k = 0; k < bit && ctxt != 0; ++k) ctxt = g2c_n_db_next_entry(G2C_TBL_CTXT, ctxt);
  return ctxt;
}

// Turns the pin number in the stub's text into a source slot: "2" gives 0 and "3" gives 1. For
// types flagged DB_SKIPS_SECOND_INPUT slot 1 stays empty, so "3" gives 2 and "4" gives 3. The
// range test on type guards the array index.
int g2c_n_util_get_prim_stub_idx(std::int32_t stub) {
  const int slot = std::atoi(g2c_text(g2c_stub(stub).pin_text)) - 2;
  const std::int32_t type = g2c_comp(g2c_stub(stub).comp_id).record_type;
  if (type > 0 && type < DB_NUMBER_OF_TYPES && (db_record_info_array[type].flags & DB_SKIPS_SECOND_INPUT) &&
      slot >= 1)
    return slot + 1;
  return slot;
}

// Looks for the one bus input whose node name covers the bit, and takes the source from that
// input's driver. The wire must have a source stub on the bus, as find_source ensures before
// calling.
std::int32_t g2c_n_util_find_tri_bus_source(std::int32_t wire, std::int32_t row, std::int32_t column,
                                            std::int32_t size) {
  const std::int32_t output = g2c_wire(wire).source_stub;
  const std::int32_t bus = g2c_stub(output).comp_id;
  const std::int32_t name = g2c_n_util_get_node_name_id(wire, 1);
  std::int32_t result = 0;
  int counted = 0;
  if (name != 0) {
    std::int32_t e = name;
    g2c_bus_range x{}, y{};
    g2c_n_util_get_name_bit_id(&e, row * size + column, &x, &y);
    each_input(bus, [&](std::int32_t input) {
      const std::int32_t in_wire = g2c_stub(input).wire_id;
      const std::int32_t m = g2c_n_util_get_node_name_id(in_wire, 1);
      // An input without a node name could carry any bit, so it counts as a match but gives no
      // source. One named match plus one such input is already ambiguous.
      if (m == 0) {
        ++counted;
        return;
      }
      g2c_bus_range full{};
      g2c_n_util_get_full_bus_range(m, &full);
      if (!g2c_u_gen_str_equal(g2c_text(g2c_name(e).text), g2c_text(g2c_name(m).text))) return;
      if (!g2c_u_gen_is_intersect(full, x) || !g2c_u_gen_is_intersect(g2c_name(m).size, y)) return;
      ++counted;
      const std::int32_t driver = g2c_wire(in_wire).source_stub;
      result = (driver != 0 ? g2c_stub(driver).record_id : 0) + row * size + column;
    });
    if (counted > 1) result = 0;
  }
  // With several matches, or no name to match by, the bus output itself is the source. With a name
  // and at most one match, a zero result stands, and find_source walks on.
  if (result == 0 && (name == 0 || counted > 1)) result = g2c_stub(output).record_id;
  return result;
}

// For a wire that feeds a tri-state bus and carries more than one bit, picks the driver's bit from
// a one-bit name on the bus inputs; row and column are then not used. Everything else goes to the
// general search at the end.
std::int32_t g2c_n_util_get_tri_bus_sources(std::int32_t wire, std::int32_t row, std::int32_t column,
                                            std::int32_t size) {
  const std::int32_t dest = g2c_wire(wire).dest_stub;
  const std::int32_t driver = g2c_wire(wire).source_stub;
  const std::int32_t name = g2c_n_util_get_node_name_id(wire, 1);
  if (dest != 0 && driver != 0 && comp_kind_of(dest) == G2C_COMP_TRI_BUS &&
      (g2c_n_util_get_name_width(name) >= 2 || size >= 2)) {
    std::int32_t single = 0;
    each_input(g2c_stub(dest).comp_id, [&](std::int32_t input) {
      // each_input cannot be stopped early, so this test keeps the first one-bit name found.
      if (single != 0) return;
      const std::int32_t m = g2c_n_util_get_node_name_id(g2c_stub(input).wire_id, 1);
      if (m != 0 && g2c_n_util_get_name_width(m) == 1 && g2c_n_util_get_name_size(m) == 1) single = m;
    });
    if (single != 0 && name != 0) {
      const g2c_name_entry& a = g2c_name(name);
      const g2c_name_entry& h = g2c_name(single);
      // The distance between the first indexes selects the bit: a name starting at 7 and a one-bit
      // name at 5, with size 1 and equal second indexes, give record id + 2. The absolute value
      // makes this work for rising and falling ranges alike.
      return g2c_stub(driver).record_id + std::abs(a.width.from - h.width.from) * size +
             std::abs(a.size.from - h.size.from);
    }
  }
  return g2c_n_util_get_source_record_id(wire, row, column, size);
}
