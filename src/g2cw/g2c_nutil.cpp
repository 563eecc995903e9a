// Name utilities of the schematic extractor: the width and size of a name,
// bit addressing in both directions, comparison, the name and first stub of
// a node, the texts of objects for messages, the removal of a name just
// made, and parameter values used inside names.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "database/db.h"
#include "g2cw/g2c_internal.h"
#include "genlib/ge_expr.h"
#include "genlib/ge_string.h"

namespace {

// Works on names as runs of consecutive entries: measures them, converts between a flat bit number
// and bus indexes, compares them, finds the name of a node and writes names back as text. Text is
// rebuilt in one static buffer shared by the restore functions, so a returned pointer holds only
// until the next rebuild. The remaining functions remove the newest name from its ring and the
// table, and look up parameter values for expressions.
constexpr int kRestoreLimit = 1024;
char buf_name[kRestoreLimit + 1] = "";
int buf_idx = 0;

// Counts both ends and ignores direction: 7..0 and 0..7 both give 8, and 3..3 gives 1.
std::int32_t span(std::int32_t from, std::int32_t to) { return std::abs(to - from) + 1; }
// A digit count of 0 in `size` means that the name has no second range.
bool has_second(const g2c_name_entry& e) { return e.size.digits >= 1; }
bool is_bus_kind(int kind) {
  return kind == G2C_NM_PORT_BUS || kind == G2C_NM_PORT_BUS_MORE || kind == G2C_NM_LINE_BUS ||
         kind == G2C_NM_LINE_BUS_MORE;
}

g2c_bus_range one_value(std::int32_t v, std::uint8_t digits) { return g2c_bus_range{v, v, digits}; }

// Appends text to the restore buffer; internal error 50 when it would pass
// the buffer's end.
void restore_append(const char* text) {
  const std::size_t n = std::strlen(text);
  // The buffer has one byte more than the limit, so the closing zero still fits when the text
  // fills it exactly.
  if (static_cast<std::size_t>(buf_idx) + n > kRestoreLimit) g2c_u_err_must(0, '2');
  std::memcpy(buf_name + buf_idx, text, n);
  buf_idx += static_cast<int>(n);
  buf_name[buf_idx] = '\0';
}

// Writes one range; `bracket` tells the second range whether the first ended in a bracket, since
// two numbers need a separator. For base D the results are D[7..0][3..0], D5_[3..0], D[7..0]_2 and
// D5_2.
void restore_range(const g2c_bus_range& r, bool* bracket, bool second) {
  if (r.from != r.to) {
    if (second && !*bracket) restore_append("_");
    restore_append("[");
    g2c_n_util_restore_number(r.from, r.digits);
    restore_append("..");
    g2c_n_util_restore_number(r.to, r.digits);
    restore_append("]");
    *bracket = true;
  } else {
    if (second) restore_append("_");
    g2c_n_util_restore_number(r.from, r.digits);
  }
}

void restore_entry(std::int32_t e) {
  const g2c_name_entry& n = g2c_name(e);
  restore_append(g2c_text(n.text));
  if (!is_bus_kind(n.kind)) return;
  bool bracket = false;
  restore_range(n.width, &bracket, false);
  if (has_second(n)) restore_range(n.size, &bracket, true);
}

// Prefers the label if asked for, then the stored restored text, and rebuilds the name only when
// neither exists. Returns null for id 0, so callers must be ready for that.
const char* entry_text(std::int32_t name, int written) {
  if (name == 0) return nullptr;
  const g2c_name_entry& n = g2c_name(name);
  if (written && n.label != 0) return g2c_text(n.label);
  if (n.restored != 0) return g2c_ctxt(n.restored);
  // Starts the shared buffer afresh, so a text rebuilt earlier is lost; a caller that needs two
  // names at once must copy the first.
  buf_idx = 0;
  return g2c_n_util_restore_name(name);
}

bool stub_of_pin(std::int32_t stub) { return stub != 0 && g2c_comp(g2c_stub(stub).comp_id).kind == G2C_COMP_PIN; }

// The pin name that names an unnamed wire, for g2c_n_util_get_node_name_id.
std::int32_t pin_name_of_wire(std::int32_t wire) {
  // The source stub is tried before the destination stub, and a stub counts only if it belongs to
  // a pin, has a kind from input to bidir and carries a name.
  for (std::int32_t stub : {g2c_wire(wire).source_stub, g2c_wire(wire).dest_stub}) {
    if (!stub_of_pin(stub)) continue;
    const int kind = g2c_stub(stub).kind;
    if (kind < G2C_STUB_INPUT || kind > G2C_STUB_BIDIR) continue;
    if (g2c_stub(stub).first_name != 0) return g2c_stub(stub).first_name;
  }
  return 0;
}

bool entries_equal(std::int32_t a, std::int32_t b, int compare_types, int compare_owners) {
  const g2c_name_entry& x = g2c_name(a);
  const g2c_name_entry& y = g2c_name(b);
  // The digit count takes part in the comparison, so A1 and A01 are different names although both
  // select index 1.
  return (!compare_types || x.kind == y.kind) && x.count == y.count &&
         strcasecmp(g2c_text(x.text), g2c_text(y.text)) == 0 && x.width.digits == y.width.digits &&
         x.width.from == y.width.from && x.width.to == y.width.to && (!compare_owners || x.owner == y.owner);
}

// Tells whether some member of a contains the given bit of b. Both must have a second range or
// neither, so a one-range name does not cover a bit of a two-range name.
bool covers(std::int32_t a, std::int32_t entry, const g2c_bus_range& first, const g2c_bus_range& second) {
  const g2c_name_entry& be = g2c_name(entry);
  const int members = g2c_name(a).count;
  for (int k = 0; k < members; ++k) {
    const g2c_name_entry& ae = g2c_name(a + k);
    if (strcasecmp(g2c_text(ae.text), g2c_text(be.text)) != 0) continue;
    if (!g2c_u_gen_is_intersect(ae.width, first)) continue;
    if (!has_second(ae) && !has_second(be)) return true;
    if (has_second(ae) && has_second(be) && g2c_u_gen_is_intersect(ae.size, second)) return true;
  }
  return false;
}

// Lets the expression evaluator ask for parameter values. The value is read into a local buffer
// first, then copied with the evaluator's own text size as the limit.
int value_query(const char* name, char* out) {
  char value[G2C_VALUE_SIZE];
  if (!g2c_n_util_get_val(name, value)) return 0;
  ge_strncpy(out, value, GE_EXPR_TEXT_SIZE);
  return 1;
}

}  // namespace

// --- Measures and bit addressing ------------------------------------------------------------

std::int32_t g2c_n_util_get_name_width(std::int32_t name) {
  // No name counts as a single bit. Otherwise the members are added up: A[3..0],B[1..0] gives 4 +
  // 2 = 6.
  if (name == 0) return 1;
  std::int32_t width = 0;
  const int members = g2c_name(name).count;
  for (int k = 0; k < members; ++k) width += span(g2c_name(name + k).width.from, g2c_name(name + k).width.to);
  return width;
}

// Reads the second range of the given entry alone. g2c_n_util_get_name_bit_id applies the head's
// value to all members, so the members of one name are expected to agree.
std::int32_t g2c_n_util_get_name_size(std::int32_t name) {
  if (name == 0) return 1;
  const g2c_name_entry& e = g2c_name(name);
  return has_second(e) ? span(e.size.from, e.size.to) : 1;
}

// Splits a flat bit number into indexes, with the second index running fastest. For D[7..0][3..0],
// bit 6 gives quotient 1 and remainder 2 with size 4, which is 7 - 1 = 6 and 3 - 2 = 1. Returns
// the kind of the member that holds the bit, or 0 past the end.
int g2c_n_util_get_name_bit_id(std::int32_t* name, std::int32_t bit, g2c_bus_range* first, g2c_bus_range* second) {
  const std::int32_t size = g2c_n_util_get_name_size(*name);
  int remaining = g2c_name(*name).count;
  for (;;) {
    const g2c_name_entry& e = g2c_name(*name);
    const std::int32_t here = span(e.width.from, e.width.to) * size;
    if (bit < here) break;
    bit -= here;
    if (--remaining <= 0) {
      g2c_u_err_assertion_fail("members > 0", "g2cnutil", __LINE__);
      return 0;
    }
    // The caller's id moves on to the member that holds the bit. In A[3..0],B[1..0], bit 5 skips
    // the 4 bits of A and becomes bit 1 of B, index 0.
    ++*name;
  }
  const g2c_name_entry& e = g2c_name(*name);
  const auto q = static_cast<std::int32_t>(static_cast<std::uint32_t>(bit) / static_cast<std::uint32_t>(size));
  const auto r = static_cast<std::int32_t>(static_cast<std::uint32_t>(bit) % static_cast<std::uint32_t>(size));
  const bool up = static_cast<std::uint32_t>(e.width.from) < static_cast<std::uint32_t>(e.width.to);
  *first = one_value(up ? e.width.from + q : e.width.from - q, e.width.digits);
  if (has_second(e)) {
    const bool up2 = static_cast<std::uint32_t>(e.size.from) <= static_cast<std::uint32_t>(e.size.to);
    *second = one_value(up2 ? e.size.from + r : e.size.from - r, e.size.digits);
  } else {
    *second = one_value(0, 0);
  }
  return e.kind;
}

// The reverse of g2c_n_util_get_name_bit_id for the first index. In A[3..0],B[1..0], index 0 of B
// is 1 within its own entry plus the 4 bits of A, so row 5. Returns the kind of the head.
int g2c_n_util_get_bus_bit_id(std::int32_t name, std::int32_t* row, std::int32_t x) {
  *row = std::abs(x - g2c_name(name).width.from);
  std::int32_t e = name;
  while (e > 1) {
    const int kind = g2c_name(e).kind;
    if (kind != G2C_NM_PORT_BUS_MORE && kind != G2C_NM_LINE_BUS_MORE && kind != G2C_NM_LINE_MORE) break;
    --e;
    *row += span(g2c_name(e).width.from, g2c_name(e).width.to);
  }
  return g2c_name(e).kind;
}

// Gives the position within the second range: index 1 in 3..0 is column 2. Row times size plus
// column is the flat bit number.
int g2c_n_util_get_size_bit_id(std::int32_t name, std::int32_t* column, std::int32_t y) {
  *column = std::abs(y - g2c_name(name).size.from);
  return g2c_name(name).kind;
}

void g2c_n_util_get_full_bus_range(std::int32_t name, g2c_bus_range* range) {
  const g2c_name_entry& first = g2c_name(name);
  // Takes the start of the first member and the end of the last: A[7..4],A[3..0] gives 7..0.
  // Whatever lies between is not looked at.
  const g2c_name_entry& last = g2c_name(name + (first.count > 0 ? first.count - 1 : 0));
  *range = g2c_bus_range{first.width.from, last.width.to, std::max(first.width.digits, last.width.digits)};
}

// --- Comparison ---------------------------------------------------------------------------

int g2c_n_util_equal_names(std::int32_t a, std::int32_t b, int compare_types, int compare_owners) {
  // A missing name equals nothing, not even another missing name; node marking relies on this to
  // keep unnamed wires at a bus tap apart.
  if (a == 0 || b == 0) return 0;
  const int members = g2c_name(a).count;
  if (members != g2c_name(b).count) return 0;
  for (int k = 0; k < members; ++k)
    if (!entries_equal(a + k, b + k, compare_types, compare_owners)) return 0;
  return 1;
}

// Checks b bit by bit, so the order and grouping of members do not matter: D[7..0] covers D[1..3].
// The id is reset for each bit because the bit lookup moves it.
int g2c_n_util_is_name_superset(std::int32_t a, std::int32_t b) {
  if (a == 0 || b == 0) return 0;
  const std::int32_t bits = g2c_n_util_get_name_width(b) * g2c_n_util_get_name_size(b);
  for (std::int32_t bit = 0; bit < bits; ++bit) {
    std::int32_t entry = b;
    g2c_bus_range first{}, second{};
    g2c_n_util_get_name_bit_id(&entry, bit, &first, &second);
    if (!covers(a, entry, first, second)) return 0;
  }
  return 1;
}

// Base texts are not compared, so the answer is useful only for two names already known to share
// one. The second must belong to a pin, and single names do not mix with buses.
int g2c_n_util_is_pname_intersect(std::int32_t a, std::int32_t b) {
  if (a == 0 || b == 0) return 0;
  const g2c_name_entry& x = g2c_name(a);
  const g2c_name_entry& y = g2c_name(b);
  const bool singles = x.kind == G2C_NM_PORT && y.kind == G2C_NM_PORT;
  const auto bus = [](int k) { return k == G2C_NM_PORT_BUS || k == G2C_NM_PORT_BUS_MORE; };
  if (!singles && !(bus(x.kind) && bus(y.kind))) return 0;
  if (!stub_of_pin(y.owner)) return 0;
  if (!g2c_u_gen_is_intersect(x.width, y.width)) return 0;
  if (!has_second(x) && !has_second(y)) return 1;
  return has_second(x) && has_second(y) && g2c_u_gen_is_intersect(x.size, y.size) ? 1 : 0;
}

int g2c_n_util_find_same_pbname(std::int32_t name) {
  // The ring links entries with the same base text, so the full comparison is run only on those.
  // Kinds and owners may differ.
  for (std::int32_t e = g2c_name(name).next_same; e != name && e != 0; e = g2c_name(e).next_same) {
    if (g2c_name(e).kind != G2C_NM_PORT_BUS || !stub_of_pin(g2c_name(e).owner)) continue;
    if (g2c_n_util_equal_names(name, e, 0, 0)) return 1;
  }
  return 0;
}

// --- Nodes ---------------------------------------------------------------------------------

std::int32_t g2c_n_util_get_node_name_id(std::int32_t wire, int pin_switch) {
  if (wire == 0) return 0;
  const int start_kind = g2c_wire_kind(wire);
  // Pin names are considered only if the starting wire's kind says that the node has no name of
  // its own.
  const bool pins = pin_switch && (start_kind == G2C_WIRE_NODE || start_kind == G2C_WIRE_BUS ||
                                   start_kind == G2C_WIRE_STUB_BUS);
  std::int32_t w = wire;
  // Goes round the ring from the given wire, so when several wires are named the result depends on
  // where the walk starts.
  do {
    if (g2c_wire(w).first_name != 0) return g2c_wire(w).first_name;
    if (pins) {
      const std::int32_t n = pin_name_of_wire(w);
      if (n != 0) return n;
    }
    w = g2c_wire(w).next;
  } while (w != wire && w != 0);
  return 0;
}

std::int32_t g2c_n_util_find_stub(std::int32_t wire) {
  if (wire == 0) return 0;
  std::int32_t w = wire;
  do {
    const std::int32_t stub = g2c_n_wire_get_stub_id(w);
    if (stub != 0) return stub;
    w = g2c_wire(w).next;
  } while (w != wire && w != 0);
  return 0;
}

int g2c_n_util_is_vcc_gnd_connect(std::int32_t wire) {
  // The first stub met on the ring decides; others on the node are not looked at.
  const std::int32_t stub = g2c_n_util_find_stub(wire);
  if (stub == 0) return 0;
  const int kind = g2c_comp(g2c_stub(stub).comp_id).kind;
  return kind == G2C_COMP_VCC || kind == G2C_COMP_GND ? 1 : 0;
}

// --- Texts ----------------------------------------------------------------------------------

const char* g2c_n_util_get_name(int object_kind, std::int32_t id, int written) {
  switch (object_kind) {
    case G2C_OBJ_COMP: {
      const g2c_comp_entry& c = g2c_comp(id);
      // The name field has two meanings: for subdesigns and titles it is a name id, for other
      // components an offset into the text pool. The range test turns an offset outside the pool
      // into an empty text.
      if (c.kind == G2C_COMP_SUBDESIGN || c.kind == G2C_COMP_TITLE) return entry_text(c.name, written);
      return c.name > 0 && c.name < g2c_text_tbl_lst ? g2c_text(c.name) : "";
    }
    case G2C_OBJ_STUB: {
      const g2c_comp_entry& c = g2c_comp(g2c_stub(id).comp_id);
      if (c.kind == G2C_COMP_PRIMITIVE || c.kind == G2C_COMP_IGNORED || c.kind == G2C_COMP_VCC ||
          c.kind == G2C_COMP_GND) {
        // Stubs of these components take their names from the database's port list, not from the
        // name table.
        const char* port = db_stub_name(c.record_type, g2c_n_util_get_prim_stub_idx(id));
        return port != nullptr ? port : "";
      }
      return entry_text(g2c_stub(id).first_name, written);
    }
    // Asks without pin names, so a node that only a pin could name gives null here.
    case G2C_OBJ_WIRE: return entry_text(g2c_n_util_get_node_name_id(id, 0), written);
    case G2C_OBJ_NAME: return entry_text(id, written);
    default:
      g2c_u_err_must(0, '2');
      return nullptr;
  }
}

void g2c_n_util_init_restore_name() { buf_idx = 0; }

// Appends at the current position and returns the whole buffer, so text restored before stays in
// front. Call g2c_n_util_init_restore_name first to get this name alone.
const char* g2c_n_util_restore_name(std::int32_t name) {
  buf_name[buf_idx] = '\0';
  const int members = g2c_name(name).count;
  for (int k = 0; k < members; ++k) {
    if (k > 0) restore_append(",");
    restore_entry(name + k);
  }
  return buf_name;
}

void g2c_n_util_restore_number(std::int32_t value, int digits) {
  char number[24];
  if (digits > 0) {
    // Pads with zeros to the digit count, so value 3 with 2 digits comes out as 03, as the name
    // was written.
    std::snprintf(number, sizeof number, "%.*d", digits, value);
  } else {
    std::snprintf(number, sizeof number, "%d", value);
  }
  restore_append(number);
}

// --- Editing --------------------------------------------------------------------------------

int g2c_n_util_delete_last_name(std::int32_t name) {
  // Steps back from a further member to the head, because count and the ring work below start from
  // there.
  while (g2c_name(name).kind == G2C_NM_LINE_BUS_MORE || g2c_name(name).kind == G2C_NM_LINE_MORE) {
    --name;
    if (name <= 0 || g2c_name(name).kind == 0) g2c_u_err_must(0, '2');
  }
  int found = 0;
  // Must run before the unlinking, which leaves the entry alone in its ring with nothing to
  // compare. The result tells whether the same owner already has an equal name of the same kind.
  for (std::int32_t e = g2c_name(name).next_same; e != name && e != 0 && !found; e = g2c_name(e).next_same)
    found = g2c_n_util_equal_names(e, name, 1, 1);
  // Unlinking comes before deletion; otherwise other names' rings would still lead into the
  // cleared slots. The name must be the last in the table, since the deletion works from the end.
  g2c_n_util_del_name_from_nlist(name);
  g2c_n_name_delete_last_name();
  return found;
}

std::int32_t g2c_n_util_del_name_from_nlist(std::int32_t name) {
  const int members = g2c_name(name).count;
  for (int k = 0; k < members; ++k) {
    const std::int32_t e = name + k;
    // The rings run one way, so the entry before this one is found by going all the way round. An
    // entry alone in its ring stops at once and is left as it is.
    std::int32_t p = e;
    while (g2c_name(p).next_same != e) p = g2c_name(p).next_same;
    g2c_name(p).next_same = g2c_name(e).next_same;
    g2c_name(e).next_same = e;
  }
  return name;
}

// --- Parameters ------------------------------------------------------------------------------

int g2c_n_util_get_val(const char* name, char* value) {
  int flags = 0;
  // The auxiliary table, when in use, hides a parameter of the same name in the main table. An
  // error is reported only when both lookups fail.
  if (g2c_use_aux_table && g2c_parameter_table_lookup(&g2c_aux_param_table, name, value, &flags, 0, 0)) return 1;
  if (g2c_parameter_table_lookup(&g2c_parameter_table, name, value, &flags, 1, 1)) return 1;
  g2c_u_err_haveto(0, 31, name, "???", 0);
  return 0;
}

std::int32_t g2c_n_util_eval_expr(const char* text) {
  int ok = 0;
  const std::int32_t value = ge_expression_eval(text, value_query, &ok);
  // A failed evaluation is reported here, but the evaluator's value is still returned, so the
  // result alone does not show the failure.
  if (!ok) g2c_u_err_haveto(0, 29, text, "", 0);
  return value;
}
