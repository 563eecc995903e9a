// Symbol arrays and bus dimension transfer: a primitive whose pins are
// wired to buses stands for one primitive per bus bit, and a two-pin
// primitive between two buses of equal bit counts joins them bit by bit.
// Each such primitive is replaced by its copies, whose pins sit on new
// wires named with single bus bits; the primitive itself is ignored.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "g2cw/g2c_internal.h"
#include "genlib/ge_string.h"

namespace {

constexpr std::size_t kPinTextMax = 80;

// Gives 0 when the node on the stub's wire has no name; g2c_expand_wires tests for that value.
std::int32_t node_name_of_stub(std::int32_t stub) {
  return g2c_n_util_get_node_name_id(g2c_stub(stub).wire_id, 1);
}

// One element of a name's full text.
struct Element {
  int kind = 0;
  char base[G2C_NAME_SIZE] = "";
  char msb[G2C_INDEX_SIZE] = "";
  char lsb[G2C_INDEX_SIZE] = "";
  char msb2[G2C_INDEX_SIZE] = "";
  char lsb2[G2C_INDEX_SIZE] = "";
  // Only kinds 2, 3 and 5 have msb and lsb read as a bit range. An element of another kind names a
  // wire by its base alone.
  bool ranged() const { return kind == 2 || kind == 3 || kind == 5; }
  bool second() const { return msb2[0] != '\0'; }
};

// The elements of a name's full text, in order.
std::vector<Element> elements_of(std::int32_t name) {
  const char* full = g2c_n_util_get_name(G2C_OBJ_NAME, name, 1);
  std::string text = full != nullptr ? full : "";
  std::vector<Element> list;
  int position = 0;
  // The parser moves position along and returns nonzero while more elements follow. The body runs
  // at least once, so even a null or empty text gives a list of one element. The callers rely on
  // this, because they step through the list modulo its size.
  for (int more = 1; more;) {
    Element e;
    more = g2c_u_gen_parse_name_size(text.c_str(), &position, &e.kind, e.base, e.msb, e.lsb, e.msb2, e.lsb2);
    list.push_back(e);
  }
  return list;
}

// The bit texts of a range written from..to: each number zero-padded to the
// shorter bound's length (plain when that is 0).
std::vector<std::string> bit_texts(const char* from, const char* to) {
  std::vector<std::string> bits;
  const int a = std::atoi(from), b = std::atoi(to);
  // The shorter bound sets the padding, so "07".."00" gives "07", "06" down to "00", while
  // "10".."8" gives "10", "9", "8".
  const int digits = static_cast<int>(std::min(std::strlen(from), std::strlen(to)));
  // Bits come out in the written order, so 7..0 counts down. Equal bounds also take step -1, but
  // the loop ends after its first text.
  const int step = a < b ? 1 : -1;
  for (int v = a;; v += step) {
    char t[24];
    std::snprintf(t, sizeof t, "%.*d", digits, v);
    bits.push_back(t);
    if (v == b) break;
  }
  return bits;
}

// Each bit text is passed as both ends of its range, so the name covers exactly one bit. An empty
// t2 stands for a name without a second range.
void name_wire_bit(std::int32_t wire, const Element& e, const std::string& t1, const std::string& t2) {
  g2c_c_snet_create_bus_name(G2C_NM_LINE_BUS, wire, nullptr, e.base, t1.c_str(), t1.c_str(), t2.c_str(),
                             t2.c_str());
  g2c_wire_set_kind(wire, G2C_WIRE_NAMED_NODE);
}

void name_wire_single(std::int32_t wire, const Element& e) {
  const std::int32_t n = g2c_n_name_create(G2C_NM_LINE, wire);
  g2c_n_name_set_name(n, e.base, std::strlen(e.base));
  g2c_wire_set_kind(wire, G2C_WIRE_NAMED_NODE);
}

// The wire of stub position `i` of a copy.
std::int32_t copy_wire(std::int32_t copy, int i) { return g2c_stub(g2c_comp(copy).first_stub + i).wire_id; }

// The wire of a copied stub: a new wire on the pin's node for a single
// node, a new wire of its own for a bus.
std::int32_t g2c_get_stub_wire(gio_drawing_handle h, std::int32_t stub) {
  const std::int32_t wire = g2c_stub(stub).wire_id;
  const std::int32_t name = g2c_n_util_get_node_name_id(wire, 1);
  // Only a wire whose node name is one bit in both dimensions is shared by the copies. For a bus
  // the copy's wire must stay apart from the original, because it is named with its own bit later.
  if (wire != 0 && g2c_n_util_get_name_width(name) == 1 && g2c_n_util_get_name_size(name) == 1) {
    g2c_point p1 = g2c_wire(wire).p1, p2 = g2c_wire(wire).p2;
    const bool output = g2c_stub(stub).kind == G2C_STUB_OUTPUT || g2c_stub(stub).kind == G2C_STUB_BIDIR;
    // The stub itself occupies one end of the wire, so the slot looked at here is the opposite
    // end.
    const std::int32_t other_slot = output ? g2c_wire(wire).dest_stub : g2c_wire(wire).source_stub;
    // A wire of zero length that has a stub at its other end gets a copy stretched by one unit
    // each way, so the new line does not collapse to that same point.
    if (g2c_u_gen_point_equal(p1, p2) && other_slot != 0) p2 = g2c_point{p2.x + 1, p2.y + 1};
    const std::int32_t dummy = g2c_create_dummy_wire(h, p1, p2, 0);
    // Joining the new wire to the old one keeps this copy's pin on the original node, so such a
    // pin needs no bit name.
    g2c_n_trc_connect_wires(wire, dummy);
    return dummy;
  }
  return g2c_create_dummy_wire(h, g2c_point{0, 0}, g2c_point{1, 0}, 0);
}

std::int32_t g2c_expand_components(std::int32_t comp, int n) {
  // Taken by value, so the fields stay at hand while new entries are added to the component table.
  const g2c_comp_entry source = g2c_comp(comp);
  std::int32_t first = 0;
  for (int k = 0; k < n; ++k) {
    const std::int32_t c = g2c_n_comp_create(source.kind);
    g2c_comp(c).record_type = source.record_type;
    g2c_comp(c).symbol_id = source.symbol_id;
    g2c_comp(c).name = source.name;
    // Indexes run downwards: with n = 4 the copies get 4, 3, 2, 1. The first copy therefore
    // belongs to the first written bit, which is the msb of a name such as D[3..0].
    g2c_comp(c).array_index = n - k;
    if (k == 0) first = c;
  }
  // Callers reach copy k as first + k, so no other component may be created between the copies.
  return first;
}

// Finishes the stubs of one copy before starting the next, in the pin order of the original.
// copy_wire needs this, since it finds pin i of a copy at first_stub + i.
void g2c_expand_stubs(gio_drawing_handle h, std::int32_t comp, std::int32_t first_copy, int n) {
  const std::int32_t first = g2c_comp(comp).first_stub, count = g2c_comp(comp).stub_count;
  for (int k = 0; k < n; ++k) {
    for (std::int32_t s = first; s < first + count; ++s) {
      const int kind = g2c_stub(s).kind;
      const std::int32_t copy = g2c_n_stub_create(kind, first_copy + k);
      const char* pin = g2c_text(g2c_stub(s).pin_text);
      // Pin texts longer than kPinTextMax characters are cut to that length.
      g2c_stub(copy).pin_text = g2c_n_name_text_create(pin, std::min(std::strlen(pin), kPinTextMax));
      const std::int32_t wire = g2c_get_stub_wire(h, s);
      g2c_stub(copy).wire_id = wire;
      // A bidirectional stub takes the driving end of its wire, as an output does.
      if (kind == G2C_STUB_OUTPUT || kind == G2C_STUB_BIDIR) {
        g2c_wire(wire).source_stub = copy;
      } else {
        g2c_wire(wire).dest_stub = copy;
      }
    }
  }
}

// Names the wires made by g2c_expand_stubs. The copies form width groups of size copies each: the
// first range picks the group and the second range the copy inside it. With width 2 and size 2,
// A[1..0][1..0] names the copies' wires A[1][1], A[1][0], A[0][1], A[0][0].
void g2c_expand_wires(std::int32_t comp, std::int32_t first_copy, std::int32_t width, std::int32_t size) {
  const std::int32_t first = g2c_comp(comp).first_stub, count = g2c_comp(comp).stub_count;
  const std::int32_t end_copy = first_copy + width * size;
  for (int i = 0; i < count; ++i) {
    const std::int32_t name = node_name_of_stub(first + i);
    // Without a name there are no bits to hand out, and a name of width 1 with no size digits is
    // left as g2c_get_stub_wire set it up.
    if (name == 0 || (g2c_n_util_get_name_width(name) == 1 && g2c_name(name).size.digits == 0)) continue;
    const std::vector<Element> list = elements_of(name);
    std::int32_t cursor = first_copy;
    // The element index wraps, so a list that names fewer bits than there are slots is used again
    // from its start. Every element fills at least one slot, which makes the loop end.
    for (std::int32_t slots = 0, k = 0; slots < width && cursor < end_copy; k = (k + 1) % list.size()) {
      const Element& e = list[static_cast<std::size_t>(k)];
      if (!e.ranged()) {
        // An element without a range fills one slot, and all size copies of that slot carry the
        // same name.
        for (std::int32_t s = 0; s < size && cursor < end_copy; ++s) name_wire_single(copy_wire(cursor++, i), e);
        ++slots;
        continue;
      }
      const std::vector<std::string> seconds =
          e.second() ? bit_texts(e.msb2, e.lsb2) : std::vector<std::string>{std::string()};
      for (const std::string& t1 : bit_texts(e.msb, e.lsb)) {
        if (slots >= width || cursor >= end_copy) break;
        ++slots;
        // The modulo repeats the second range when it has fewer bits than size. Without a second
        // range, seconds holds one empty text, so the whole group gets the same bit of the first
        // range.
        for (std::int32_t s = 0; s < size && cursor < end_copy; ++s)
          name_wire_bit(copy_wire(cursor++, i), e, t1, seconds[static_cast<std::size_t>(s) % seconds.size()]);
      }
    }
  }
}

// Accepts a component when each pin is either one bit or as wide as the others, in each dimension
// separately. Pins of widths 8, 1 and 8 give width 8, while widths 8 and 4 are refused. The out
// parameters are written only when 1 is returned.
int g2c_is_comp_symbol_array(std::int32_t comp, std::int32_t* width_out, std::int32_t* size_out) {
  std::int32_t width = 1, size = 1, out_w = 0, out_s = 0;
  const std::int32_t first = g2c_comp(comp).first_stub, count = g2c_comp(comp).stub_count;
  for (std::int32_t s = first; s < first + count; ++s) {
    const std::int32_t name = node_name_of_stub(s);
    const std::int32_t w = g2c_n_util_get_name_width(name), z = g2c_n_util_get_name_size(name);
    if (w > 1) {
      if (width == 1) width = w;
      else if (w != width) return 0;
    }
    if (z > 1) {
      if (size == 1) size = z;
      else if (z != size) return 0;
    }
    if (g2c_stub(s).kind == G2C_STUB_OUTPUT) {
      out_w = w;
      out_s = z;
    }
  }
  if (width == 1 && size == 1) return 0;
  // The output must be a single node or match the full array in both dimensions. out_w and out_s
  // start at 0, so a component without a G2C_STUB_OUTPUT stub fails both tests.
  if (!((out_w == 1 && out_s == 1) || (out_w == width && out_s == size))) return 0;
  *width_out = width;
  *size_out = size;
  return 1;
}

// The order is fixed: stubs attach to existing copies, and names go onto the wires that the stubs
// brought with them.
void g2c_expand_symbol_array(gio_drawing_handle h, std::int32_t comp, std::int32_t width, std::int32_t size) {
  const int n = width * size;
  const std::int32_t first = g2c_expand_components(comp, n);
  g2c_expand_stubs(h, comp, first, n);
  g2c_expand_wires(comp, first, width, size);
}

// Compares total bit counts, not shapes: a 2 by 4 bus against an 8 by 1 bus passes with 8 bits. A
// total of one bit leaves nothing to split.
int g2c_is_dimension_transfer(std::int32_t comp, std::int32_t* bits) {
  if (g2c_comp(comp).stub_count != 2) return 0;
  const std::int32_t first = g2c_comp(comp).first_stub;
  const std::int32_t a = node_name_of_stub(first), b = node_name_of_stub(first + 1);
  const std::int32_t n1 = g2c_n_util_get_name_width(a) * g2c_n_util_get_name_size(a);
  const std::int32_t n2 = g2c_n_util_get_name_width(b) * g2c_n_util_get_name_size(b);
  if (n1 != n2 || n1 == 1) return 0;
  *bits = n1;
  return 1;
}

void g2c_dimension_transfer(gio_drawing_handle h, std::int32_t comp, std::int32_t n) {
  const std::int32_t first = g2c_expand_components(comp, static_cast<int>(n));
  g2c_expand_stubs(h, comp, first, static_cast<int>(n));
  for (int p = 0; p < 2; ++p) {
    const std::int32_t name = node_name_of_stub(g2c_comp(comp).first_stub + p);
    const std::vector<Element> list = elements_of(name);
    std::int32_t cursor = first;
    // Flattens the name of each pin into a bit sequence with the second range running fastest, and
    // copy k gets bit k of both sequences. Between A[1..0][3..0] and D[7..0], copy 0 joins A[1][3]
    // to D[7] and copy 4 joins A[0][3] to D[3].
    for (std::size_t k = 0; cursor < first + n; k = (k + 1) % list.size()) {
      const Element& e = list[k];
      if (!e.ranged()) {
        name_wire_single(copy_wire(cursor++, p), e);
        continue;
      }
      const std::vector<std::string> seconds =
          e.second() ? bit_texts(e.msb2, e.lsb2) : std::vector<std::string>{std::string()};
      for (const std::string& t1 : bit_texts(e.msb, e.lsb))
        for (const std::string& t2 : seconds)
          if (cursor < first + n) name_wire_bit(copy_wire(cursor++, p), e, t1, t2);
    }
  }
}

}  // namespace

std::int32_t g2c_create_dummy_wire(gio_drawing_handle h, g2c_point p1, g2c_point p2, std::int32_t name) {
  const gio_record_id line = gio_rec_create(h, GIO_DLINE);
  gio_line_set_points(h, GIO_DLINE, line, gio_point{p1.x, p1.y}, gio_point{p2.x, p2.y});
  gio_rec_connect(h, GIO_DLINE, line, true);
  // The name only decides the line width here and is not attached to the wire; callers that need a
  // name add it afterwards.
  if (g2c_n_util_get_name_width(name) > 1) gio_line_set_width(h, GIO_DLINE, line, 1);
  return g2c_c_snet_make_wire_entry(h, GIO_DLINE, line, G2C_DIR_OTHER);
}

void g2c_process_symbol_arrays(gio_drawing_handle h) {
  // The end is read once, before any copies are added, so the loop does not visit the copies made
  // along the way.
  const std::int32_t last = g2c_n_db_get_table_length(G2C_TBL_COMP, 0);
  bool expanded = false;
  for (std::int32_t c = 1; c < last; ++c) {
    if (g2c_comp(c).kind != G2C_COMP_PRIMITIVE) continue;
    std::int32_t width = 0, size = 0, bits = 0;
    // This test comes first, so a dimension transfer is tried only on primitives that do not
    // qualify as an array, such as those between buses of different shape.
    if (g2c_is_comp_symbol_array(c, &width, &size)) {
      g2c_expand_symbol_array(h, c, width, size);
    } else if (g2c_is_dimension_transfer(c, &bits)) {
      g2c_dimension_transfer(h, c, bits);
    } else {
      continue;
    }
    // Must follow the expansion: the copies take over the kind of the original, so marking it
    // earlier would make them ignored as well.
    g2c_n_comp_set_comp_type(c, G2C_COMP_IGNORED);
    expanded = true;
  }
  // The tables below are the ones an expansion adds to, so they are left alone when nothing was
  // expanded.
  if (!expanded) return;
  g2c_n_db_table_end(h, G2C_TBL_COMP);
  g2c_n_db_table_end(h, G2C_TBL_STUB);
  g2c_n_db_table_end(h, G2C_TBL_WIRE);
  g2c_n_db_table_end(h, G2C_TBL_NAME);
}
