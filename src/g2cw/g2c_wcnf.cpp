// CNF output of a schematic: numbers the netlist records, enters one name
// per bit of every port and line name into the symbol text, and writes the
// records block by block in the order the database builder reads them back
// (so the record ids in cross-reference fields are file positions).

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "database/db_types.h"
#include "g2cw/g2c_internal.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"

namespace {

// Works in two stages: ids, bit names and title texts are settled first, then each block walks the
// same tables and writes. A record's id is its position in the file, so numbering and writing must
// visit components, stubs, bits and properties in the same order; a record added to only one of
// them would shift later references. The file-scope variables below carry ids and title texts from
// the first stage to the second. g2c_c_wcnf runs the steps in the order their data needs, and the
// bytes leave through g2c_u_io_write_cnf_file.
constexpr std::int32_t kFirstOwnId = 27;  // 24 NETLIST, 25 TITLE, 26 PART
// Size of the scratch record in the primitive block. It has to hold the largest size the record
// table gives for a primitive, since that many bytes are written from it.
constexpr int kPrimitiveBuffer = 120;
constexpr int kSourceSlots = 12;
constexpr std::uint32_t kPartAttributes = (2u << 10) | (2u << 20);

// The next id to hand out. g2c_c_wcnf_assign_cnf_rec_id resets it, so a second extraction in the
// same process starts at 27 again.
std::int32_t record_id = 0;
// One past the last pin record; it bounds the arrays of the connected-pin search, which are
// indexed by record id.
std::int32_t last_pin_record_id = 0;
// Indexed by name kind. Slots 1 to 10 make up the title text, and the device slot gives the part
// name.
std::string title_block[14];
std::string part_name;

template <class Visit>
void each_comp_of(int kind, Visit visit) {
  // Entry 0 is the null entry: it ends the walk and, returned as the first entry, stands for an
  // empty table.
  for (std::int32_t c = g2c_n_db_first_entry(G2C_TBL_COMP); c != 0; c = g2c_n_db_next_entry(G2C_TBL_COMP, c))
    if (g2c_comp(c).kind == kind) visit(c);
}

template <class Visit>
void each_stub_of(std::int32_t comp, Visit visit) {
  const g2c_comp_entry& c = g2c_comp(comp);
  // A component's stubs lie side by side in the stub table: first 5 and count 3 visits 5, 6 and 7.
  for (std::int32_t s = c.first_stub; s < c.first_stub + c.stub_count; ++s) visit(s);
}

std::int32_t width_of(std::int32_t stub) { return g2c_n_util_get_name_width(g2c_stub(stub).first_name); }
std::int32_t size_of(std::int32_t stub) { return g2c_n_util_get_name_size(g2c_stub(stub).first_name); }
// Pins and ports are written as one record per bit, so this is also the number of ids such a stub
// takes up.
std::int32_t bits_of(std::int32_t stub) { return width_of(stub) * size_of(stub); }
std::int32_t first_ctxt(std::int32_t stub) {
  // A stub without a name gives 0, which next_ctxt passes on unchanged, so all records of an
  // unnamed stub carry symbol 0.
  const std::int32_t n = g2c_stub(stub).first_name;
  return n != 0 ? g2c_name(n).ctxt : 0;
}
std::int32_t next_ctxt(std::int32_t ctxt) { return ctxt != 0 ? g2c_n_db_next_entry(G2C_TBL_CTXT, ctxt) : 0; }

void write(const void* data, std::size_t n) { g2c_u_io_write_cnf_file(data, n); }

template <class Record>
void write_record(const Record& r) {
  // The record goes out as its bytes in memory, so the layout of the struct is the layout in the
  // file.
  write(&r, sizeof r);
}

void node_head(db_node* n, std::int32_t type, std::int32_t net_id) {
  n->h.type = type;
  n->net_id = net_id;
}

// --- Numbering ---------------------------------------------------------------------------------

void g2c_c_wcnf_assign_rec_id(int comp_type) {
  // First id of the latest port that took ids of its own. A connected stub at the end of its
  // component takes it over, so both stand for the same records: a 4-bit pin at 27 gives its
  // connected stub 27 as well, and the next component starts at 31.
  std::int32_t previous = 0;
  each_comp_of(comp_type, [&](std::int32_t c) {
    // A primitive or tri-state bus is one record however many stubs it has, so the id moves on
    // once, after the stubs.
    const bool single = comp_type == G2C_COMP_PRIMITIVE || comp_type == G2C_COMP_TRI_BUS;
    // A subdesign's own record precedes its ports: with record_id at 40 the subdesign is 40 and
    // its first port bit 41.
    if (comp_type == G2C_COMP_SUBDESIGN) ++record_id;
    const g2c_comp_entry& e = g2c_comp(c);
    for (std::int32_t s = e.first_stub; s < e.first_stub + e.stub_count; ++s) {
      const bool connected = g2c_stub(s).kind == G2C_STUB_CONNECTED;
      const bool last = s == e.first_stub + e.stub_count - 1;
      g2c_stub(s).record_id = connected && last ? previous : record_id;
      if (single || connected) continue;
      previous = record_id;
      record_id += bits_of(s);
    }
    // Properties come after the ports, one id each in chain order, just as
    // g2c_c_wcnf_sub_net_block writes them.
    for (std::int32_t p = e.first_prop; p != G2C_NULL_PROP; p = g2c_prop_get_next(p)) g2c_prop_set_record_id(p, record_id++);
    if (single) ++record_id;
  });
}

void g2c_c_wcnf_assign_cnf_rec_id() {
  // The four passes follow the order of the write blocks. Exchanging two of them would make the
  // source ids point at other records.
  record_id = kFirstOwnId;
  g2c_c_wcnf_assign_rec_id(G2C_COMP_PIN);
  last_pin_record_id = record_id;
  g2c_c_wcnf_assign_rec_id(G2C_COMP_SUBDESIGN);
  g2c_c_wcnf_assign_rec_id(G2C_COMP_PRIMITIVE);
  g2c_c_wcnf_assign_rec_id(G2C_COMP_TRI_BUS);
}

// --- Bit names -----------------------------------------------------------------------------------

std::vector<std::int32_t> steps(std::int32_t from, std::int32_t to) {
  std::vector<std::int32_t> v;
  // The direction is chosen once, by an unsigned comparison, and both ends are included: 3 to 0
  // gives 3, 2, 1, 0.
  const bool up = static_cast<std::uint32_t>(from) < static_cast<std::uint32_t>(to);
  for (std::int32_t x = from;; x += up ? 1 : -1) {
    v.push_back(x);
    // Tested after the push, so the end value is kept and equal ends give exactly one value.
    if (x == to) break;
  }
  return v;
}

std::int32_t add_ctxt(const std::string& s) { return g2c_n_name_ctxt_create(s.c_str(), s.size()); }

std::string number(std::int32_t v, int digits) {
  char t[24];
  // The digits are a minimum, filled up with leading zeros: 3 with two digits is "03", 12 with one
  // digit is "12".
  std::snprintf(t, sizeof t, "%.*d", digits, v);
  return t;
}

void g2c_c_wcnf_expand_text_table() {
  // Only the first symbol id is kept in the name; the pin and port blocks reach the rest with
  // next_ctxt. The bits of one name must therefore be entered without a gap, and in the order of
  // the records: first dimension outside, second inside.
  for (std::int32_t n = g2c_n_db_first_entry(G2C_TBL_NAME); n != 0; n = g2c_n_db_next_entry(G2C_TBL_NAME, n)) {
    g2c_name_entry& e = g2c_name(n);
    if (e.kind < G2C_NM_PORT || e.kind > G2C_NM_LINE_MORE) continue;
    const std::string text = g2c_text(e.text);
    // These kinds stand for a single bit, so their text is entered as it is, without a number.
    if (e.kind == G2C_NM_PORT || e.kind == G2C_NM_LINE || e.kind == G2C_NM_LINE_MORE) {
      e.ctxt = add_ctxt(text);
      continue;
    }
    std::int32_t first = 0;
    for (std::int32_t x : steps(e.width.from, e.width.to)) {
      // No digits in the second dimension means the name has only one: d[3..0] becomes d3, d2, d1,
      // d0. With two, a[1..0][1..0] becomes a1_1, a1_0, a0_1, a0_0.
      if (e.size.digits == 0) {
        const std::int32_t c = add_ctxt(text + number(x, e.width.digits));
        if (first == 0) first = c;
        continue;
      }
      for (std::int32_t y : steps(e.size.from, e.size.to)) {
        const std::int32_t c = add_ctxt(text + number(x, e.width.digits) + "_" + number(y, e.size.digits));
        if (first == 0) first = c;
      }
    }
    g2c_name(n).ctxt = first;
  }
}

// --- Title block and header -------------------------------------------------------------------------

void g2c_c_wcnf_proc_title_block() {
  // The strings outlive an extraction; without this the title of an earlier drawing would turn up
  // in the next netlist.
  for (std::string& s : title_block) s.clear();
  if (g2c_n_comp_get_count(G2C_COMP_TITLE) >= 1) {
    std::int32_t title = 0;
    each_comp_of(G2C_COMP_TITLE, [&](std::int32_t c) {
      // The walk has no early exit, so this test is what keeps the first title block when a
      // drawing holds several.
      if (title == 0) title = c;
    });
    // The names of the title block follow one another in the name table, and the first name of
    // another kind ends them. Of two names of the same kind the later one stays.
    for (std::int32_t n = g2c_comp(title).name; n > 0 && n <= g2c_name_tbl_lst; ++n) {
      const int kind = g2c_name(n).kind;
      if (kind < 1 || kind > G2C_NM_TITLE_LAST) break;
      title_block[kind] = g2c_text(g2c_name(n).text);
    }
  }
  // Filled in after the walk, so a device named in the title block takes precedence over the
  // default.
  if (title_block[G2C_NM_DEVICE].empty()) title_block[G2C_NM_DEVICE] = "AUTO";
  part_name = title_block[G2C_NM_DEVICE];
}

std::int32_t g2c_c_wcnf_get_header_text_len() {
  // Starts at 1 for the closing NUL: lines of 15 and 16 characters give 32. The slots added up
  // here must be those g2c_c_wcnf_header_record joins, because its buffer has this length.
  std::int32_t length = 1;
  if (g2c_n_comp_get_count(G2C_COMP_TITLE) >= 1)
    for (int k = 1; k <= 10; ++k) length += static_cast<std::int32_t>(title_block[k].size());
  return length;
}

int g2c_c_wcnf_cnt_pin_block(int write_records);

// Groups the group block writes: each name with its source wire.
template <class Visit>
void each_group_name(Visit visit) {
  for (std::int32_t n = g2c_n_db_first_entry(G2C_TBL_NAME); n != 0; n = g2c_n_db_next_entry(G2C_TBL_NAME, n)) {
    const g2c_name_entry& e = g2c_name(n);
    std::int32_t wire = 0;
    if (e.kind == G2C_NM_PORT_BUS) {
      // Only a bus on a pin of the design makes a group under its port name. A subdesign's port
      // bus leaves wire at 0 and is passed over.
      if (g2c_comp(g2c_stub(e.owner).comp_id).kind == G2C_COMP_PIN) wire = g2c_stub(e.owner).wire_id;
    } else if (e.kind == G2C_NM_LINE_BUS) {
      // The owner of a line bus is the wire itself, not a stub. A line bus for which the lookup
      // finds an entry is passed over.
      if (!g2c_n_util_find_same_pbname(n)) wire = e.owner;
    } else {
      continue;
    }
    if (wire != 0 && e.restored != 0) visit(n, wire);
  }
}

std::int32_t g2c_c_wcnf_get_group_length() {
  std::int32_t length = 0;
  each_group_name([&](std::int32_t n, std::int32_t) { length += 36 + 4 * (g2c_n_util_get_name_width(n) + 1); });
  return length;
}

std::int32_t g2c_c_wcnf_get_cnf_file_length(std::int32_t* pin_count) {
  std::int32_t length = 56 + g2c_c_wcnf_get_header_text_len() + 356;
  std::int32_t pins = 0, subdesigns = 0, ports = 0, primitives = 0;
  for (std::int32_t c = g2c_n_db_first_entry(G2C_TBL_COMP); c != 0; c = g2c_n_db_next_entry(G2C_TBL_COMP, c)) {
    const int kind = g2c_comp(c).kind;
    if (kind != G2C_COMP_PIN && kind != G2C_COMP_SUBDESIGN && kind != G2C_COMP_PRIMITIVE) continue;
    std::int32_t bits = g2c_n_util_get_stub_count(c);
    if (!g2c_u_gen_is_top_level_design()) bits -= g2c_n_util_get_stub_count_of_type(G2C_STUB_CONNECTED, c);
    if (kind == G2C_COMP_PIN) pins += bits;
    if (kind == G2C_COMP_SUBDESIGN) {
      ++subdesigns;
      ports += bits;
    }
    if (kind == G2C_COMP_PRIMITIVE) primitives += db_record_info_array[g2c_comp(c).record_type].size;
  }
  length += pins * 92 + g2c_c_wcnf_get_group_length() + subdesigns * 316 + ports * 92 + primitives;
  // With 0 the connected-pin search only adds up the lengths of its records and writes nothing.
  length += g2c_c_wcnf_cnt_pin_block(0) + 16 + g2c_n_db_get_table_length(G2C_TBL_CTXT, 0);
  *pin_count = pins;
  return length;
}

void g2c_c_wcnf_header_net_record() {
  db_netlist r{};
  r.h.type = DBRT_NETLIST;
  r.net_source = g2c_d_db_get_source_id();
  char base[GE_BASE_SIZE] = "";
  // The netlist is called after its file, without folder and extension: /work/gate.cnf gives gate.
  ge_splitpath(g2c_u_io_get_cnf_file_name(), nullptr, nullptr, base, nullptr);
  ge_strncpy(r.net_name, base, sizeof r.net_name);
  // The length draws on record ids, the symbol table and the title texts, which is why numbering,
  // name expansion and the title block come before the header. The call fills in pin_count as
  // well.
  r.length = g2c_c_wcnf_get_cnf_file_length(&r.pin_count);
  write_record(r);
}

void g2c_c_wcnf_header_record() {
  const std::int32_t length = g2c_c_wcnf_get_header_text_len();
  // Zero-filled and one byte longer than the text copied in, so the text ends in a NUL.
  std::vector<unsigned char> buffer(sizeof(db_title) + static_cast<std::size_t>(length), 0);
  auto* r = reinterpret_cast<db_title*>(buffer.data());
  r->h.type = DBRT_TITLE;
  r->length = length;
  std::string text;
  if (g2c_n_comp_get_count(G2C_COMP_TITLE) >= 1)
    for (int k = 1; k <= 10; ++k) text += title_block[k];
  std::memcpy(buffer.data() + sizeof(db_title), text.data(), text.size());
  write(buffer.data(), buffer.size());
}

void g2c_c_wcnf_header_part_record() {
  db_part r{};
  r.h.type = DBRT_PART;
  r.attributes.fields[1] = kPartAttributes;
  ge_strncpy(r.part_name, part_name.c_str(), sizeof r.part_name);
  write_record(r);
}

void g2c_c_wcnf_header_block() {
  g2c_c_wcnf_header_net_record();
  g2c_c_wcnf_header_record();
  g2c_c_wcnf_header_part_record();
}

// --- Pins, subdesigns, primitives, tri-state buses ----------------------------------------------------

void g2c_c_wcnf_pin_block() {
  each_comp_of(G2C_COMP_PIN, [](std::int32_t c) {
    // The first stub carries the pin's name, width and direction. A connected stub after it shares
    // its ids and must not get records of its own.
    const std::int32_t s = g2c_comp(c).first_stub;
    const std::int32_t width = width_of(s), size = size_of(s);
    std::int32_t symbol = first_ctxt(s);
    for (std::int32_t i = 0; i < width; ++i) {
      for (std::int32_t j = 0; j < size; ++j) {
        db_pin r{};
        node_head(&r.n, g2c_comp(c).record_type, g2c_comp(c).symbol_id);
        r.n.symbol = static_cast<std::uint32_t>(symbol);
        // On a pin an INPUT stub takes its value from the node, so each bit needs a source; an
        // OUTPUT stub leaves source[0] at 0.
        if (g2c_stub(s).kind == G2C_STUB_INPUT)
          r.source[0] = g2c_n_util_get_source_record_id(g2c_stub(s).wire_id, i, j, size);
        // A bidirectional pin is driven by its node's source too (a tri-state
        // buffer, usually); when the pin is the only source, it has none.
        if (g2c_stub(s).kind == G2C_STUB_BIDIR) {
          const std::int32_t source = g2c_n_util_get_source_record_id(g2c_stub(s).wire_id, i, j, size);
          // The right-hand side is the id of this very bit: at record_id 30 with size 2, bit (1,
          // 0) is 32. Storing it would make the pin its own driver.
          if (source != g2c_stub(s).record_id + i * size + j) r.source[0] = source;
        }
        r.pin_default = g2c_stub(s).def_record_id;
        write_record(r);
        // Moves on once per record, whatever the kind of stub, to stay in step with the names
        // entered per bit.
        symbol = next_ctxt(symbol);
      }
    }
  });
}

void g2c_c_wcnf_port_block(std::int32_t comp) {
  each_stub_of(comp, [&](std::int32_t s) {
    const int kind = g2c_stub(s).kind;
    // The three kinds are those with a port record type; a connected stub of a subdesign would end
    // here too.
    if (kind != G2C_STUB_INPUT && kind != G2C_STUB_OUTPUT && kind != G2C_STUB_BIDIR) g2c_u_err_must(0, '/');
    const std::int32_t width = width_of(s), size = size_of(s);
    const std::string invert = g2c_text(g2c_stub(s).invert_flags);
    // Counts down while the records go up, so the first bit written is the highest in the invert
    // flags: for a 4-bit port k runs 3, 2, 1, 0.
    std::int32_t k = width * size - 1;
    std::int32_t name = first_ctxt(s);
    for (std::int32_t i = 0; i < width; ++i) {
      for (std::int32_t j = 0; j < size; ++j, --k) {
        db_port r{};
        node_head(&r.n, kind == G2C_STUB_INPUT ? DBRT_IPORT : kind == G2C_STUB_OUTPUT ? DBRT_OPORT : DBRT_IOPORT,
                  g2c_comp(comp).symbol_id);
        r.port_name = static_cast<std::uint32_t>(name);
        // An input port refers to the record that drives it, an output port to the name of the
        // node it feeds; a bidirectional port gets neither.
        if (kind == G2C_STUB_INPUT) r.source[0] = g2c_n_util_get_source_record_id(g2c_stub(s).wire_id, i, j, size);
        if (kind == G2C_STUB_OUTPUT) r.n.symbol = static_cast<std::uint32_t>(g2c_n_util_get_dest_node_name(s, i * size + j));
        r.port_flags = g2c_c_wcnf_is_port_invert(k, invert.c_str(), invert.size()) ? 1 : 0;
        write_record(r);
        name = next_ctxt(name);
      }
    }
  });
}

void g2c_c_wcnf_prop_block(std::int32_t comp) {
  for (std::int32_t p = g2c_comp(comp).first_prop; p != G2C_NULL_PROP; p = g2c_prop_get_next(p)) {
    db_module_property r{};
    r.h.type = DBRT_MODULE_PROPERTY;
    r.prop_name = static_cast<std::uint32_t>(g2c_prop_get_symbol_id(p));
    r.prop_value = static_cast<std::uint32_t>(g2c_prop_get_value_id(p));
    const std::int32_t next = g2c_prop_get_next(p);
    // Properties are linked by record id, with 0 at the end of the chain. The link can point
    // forward because the ids were all handed out before the first write.
    r.next_prop = next != G2C_NULL_PROP ? g2c_prop_get_record_id(next) : 0;
    write_record(r);
  }
}

void g2c_c_wcnf_sub_net_block() {
  each_comp_of(G2C_COMP_SUBDESIGN, [](std::int32_t c) {
    db_sub_net r{};
    r.h.type = DBRT_SUB_NET;
    r.net_id = g2c_comp(c).symbol_id;
    const std::int32_t name = g2c_comp(c).name;
    ge_strncpy(r.net_name, name != 0 ? g2c_text(g2c_name(name).text) : "", sizeof r.net_name);
    r.port_count = g2c_n_util_get_stub_count(c);
    const std::int32_t prop = g2c_comp(c).first_prop;
    // Refers to the first property record, which is written only after this record and all the
    // ports.
    r.lpm_properties = prop != G2C_NULL_PROP ? g2c_prop_get_record_id(prop) : 0;
    write_record(r);
    g2c_c_wcnf_port_block(c);
    g2c_c_wcnf_prop_block(c);
  });
}

void g2c_c_wcnf_primitive_block() {
  // One buffer serves every primitive, so the fields a stub may leave alone are reset for each
  // component. Otherwise an unconnected input would keep the source of the primitive before it.
  unsigned char buffer[kPrimitiveBuffer] = {};
  auto* r = reinterpret_cast<db_node*>(buffer);
  each_comp_of(G2C_COMP_PRIMITIVE, [&](std::int32_t c) {
    const std::int32_t type = g2c_comp(c).record_type;
    node_head(r, type, g2c_comp(c).symbol_id);
    r->symbol = 0;
    r->synthesis_suffix = g2c_comp(c).array_index;
    r->synthesized_from = 0;
    for (int k = 0; k < kSourceSlots; ++k) *db_source(buffer, k) = 0;
    each_stub_of(c, [&](std::int32_t s) {
      if (g2c_stub(s).kind == G2C_STUB_INPUT) {
        // The slot is checked before it is used: past kSourceSlots the store would miss the
        // cleared slots, and past the type's inputs it would name an input the record does not
        // have.
        const int slot = g2c_n_util_get_prim_stub_idx(s);
        if (slot < 0 || slot >= kSourceSlots || slot >= db_record_info_array[type].inputs)
          g2c_d_db_damaged("a primitive's port is numbered beyond its inputs");
        *db_source(buffer, slot) = g2c_n_util_get_source_record_id(g2c_stub(s).wire_id, 0, 0, 1);
      } else if (g2c_stub(s).kind == G2C_STUB_OUTPUT) {
        r->symbol = static_cast<std::uint32_t>(g2c_n_util_get_dest_node_name(s, 0));
      }
    });
    // The length depends on the record type, so only the used front part of the buffer is written.
    write(buffer, static_cast<std::size_t>(db_record_info_array[type].size));
  });
}

void g2c_c_wcnf_tri_bus_block() {
  each_comp_of(G2C_COMP_TRI_BUS, [](std::int32_t c) {
    // Collected first, because the length of the record depends on how many there are.
    std::vector<std::int32_t> sources;
    each_stub_of(c, [&](std::int32_t s) {
      if (g2c_stub(s).kind == G2C_STUB_INPUT)
        sources.push_back(g2c_n_util_get_tri_bus_sources(g2c_stub(s).wire_id, 0, 0, 1));
    });
    // One slot more than there are sources stays 0 at the end, and bus_width counts it: two
    // drivers give a width of 3 and 12 bytes of slots.
    std::vector<unsigned char> buffer(sizeof(db_tri_bus) + 4 * (sources.size() + 1), 0);
    auto* r = reinterpret_cast<db_tri_bus*>(buffer.data());
    node_head(&r->n, DBRT_TRI_BUS, 0);
    r->n.synthesis_suffix = 1;
    // Keeps the first source that is not 0; if there is none, synthesized_from stays 0.
    for (std::int32_t s : sources)
      if (s != 0 && r->n.synthesized_from == 0) r->n.synthesized_from = s;
    r->bus_width = static_cast<std::int32_t>(sources.size()) + 1;
    std::memcpy(buffer.data() + sizeof(db_tri_bus), sources.data(), 4 * sources.size());
    write(buffer.data(), buffer.size());
  });
}

// --- Groups and connected pins --------------------------------------------------------------------------

void write_group(std::uint32_t symbol, const std::vector<std::int32_t>& members) {
  // A zero slot follows the members and is included in count, as in the tri-state bus: four
  // members give 5.
  std::vector<unsigned char> buffer(sizeof(db_group) + 4 * (members.size() + 1), 0);
  auto* r = reinterpret_cast<db_group*>(buffer.data());
  r->h.type = DBRT_GROUP;
  r->symbol = symbol;
  r->count = static_cast<std::int32_t>(members.size()) + 1;
  std::memcpy(buffer.data() + sizeof(db_group), members.data(), 4 * members.size());
  write(buffer.data(), buffer.size());
}

// The first-dimension direction of a name's rows.
bool rows_go_down(std::int32_t name) {
  const g2c_name_entry& e = g2c_name(name);
  // When the entry's own range is a single number but the name has further entries, the direction
  // only shows against the next entry: 3 followed by 2 goes down.
  if (e.width.from == e.width.to && e.width.digits != 0 && g2c_name(name).count > 1)
    return static_cast<std::uint32_t>(e.width.from) > static_cast<std::uint32_t>(g2c_name(name + 1).width.from);
  return static_cast<std::uint32_t>(e.width.from) > static_cast<std::uint32_t>(e.width.to);
}

void g2c_c_wcnf_group_block() {
  each_group_name([](std::int32_t n, std::int32_t wire) {
    const g2c_name_entry e = g2c_name(n);
    const std::int32_t width = g2c_n_util_get_name_width(n), size = g2c_n_util_get_name_size(n);
    const std::int32_t stub = e.owner;
    // A bus on pins that take their value from the node lists the pin records themselves; other
    // buses list the sources of the wire's bits.
    const bool own_pin = e.kind == G2C_NM_PORT_BUS && g2c_stub(stub).kind == G2C_STUB_INPUT;
    // One dimension gives one group with all the bits; two give a group for each row, with size
    // members.
    const std::int32_t rows = size == 1 ? 1 : width;
    const std::int32_t m = size == 1 ? width : size;
    const bool down = rows_go_down(n);
    std::int32_t x = e.width.from;
    for (std::int32_t row = 0; row < rows; ++row, x += down ? -1 : 1) {
      std::vector<std::int32_t> members(static_cast<std::size_t>(m));
      for (std::int32_t i = 0; i < m; ++i) {
        std::int32_t id = 0;
        if (own_pin) id = g2c_stub(stub).record_id + (size == 1 ? i : row * size + i);
        else if (size == 1) id = g2c_n_util_get_source_record_id(wire, i, 0, 1);
        else id = g2c_n_util_get_source_record_id(wire, row, i, size);
        // Filled from the back, so the last bit of the name comes first: if d3 to d0 have the ids
        // 30 to 33, d[3..0] stores 33, 32, 31, 30.
        members[static_cast<std::size_t>(m - 1 - i)] = id;
      }
      std::int32_t symbol = e.restored;
      if (size > 1) {
        char tail[64];
        std::snprintf(tail, sizeof tail, "][%.*d..%.*d]", e.size.digits, e.size.from, e.size.digits, e.size.to);
        // Each row gets a symbol of its own: a[1..0][3..0] yields a[1][3..0] and then a[0][3..0].
        symbol = add_ctxt(std::string(g2c_text(e.text)) + "[" + number(x, e.width.digits) + tail);
      }
      write_group(static_cast<std::uint32_t>(symbol), members);
    }
  });
}

int g2c_c_wcnf_cnt_pin_block(int write_records) {
  const auto length = static_cast<std::size_t>(last_pin_record_id);
  // seen lasts for the whole call, so a pin marked by an earlier search starts no second record;
  // found is cleared for each search and holds the pins of one record.
  std::vector<std::uint8_t> seen(length, 0), found(length, 0);
  g2c_n_util_set_cnt_pin_limit(last_pin_record_id);
  int total = 0;
  for (std::int32_t s = g2c_n_db_first_entry(G2C_TBL_STUB); s != 0; s = g2c_n_db_next_entry(G2C_TBL_STUB, s)) {
    if (g2c_stub(s).kind != G2C_STUB_CONNECTED) continue;
    const std::int32_t width = width_of(s), base = g2c_stub(s).record_id;
    for (std::int32_t i = 0; i < width; ++i) {
      const std::int32_t p = base + i;
      // Pins are numbered first, so ids from the limit upwards belong to other records and would
      // index past both arrays.
      if (p < 0 || p >= last_pin_record_id || seen[static_cast<std::size_t>(p)] != 0) continue;
      std::fill(found.begin(), found.end(), 0);
      const int g = g2c_n_util_find_all_cnt_pins(s, i, seen.data(), found.data(), nullptr);
      // A pin joined to no other needs no record.
      if (g <= 1) continue;
      // Counted the same way in both modes, so the total for the file length matches what is later
      // written: three pins add 28.
      total += 16 + 4 * g;
      if (!write_records) continue;
      std::vector<unsigned char> buffer(sizeof(db_connected_pins) + 4 * static_cast<std::size_t>(g), 0);
      auto* r = reinterpret_cast<db_connected_pins*>(buffer.data());
      r->h.type = DBRT_CONNECTED_PINS;
      r->cnt = g;
      auto* members = reinterpret_cast<std::int32_t*>(buffer.data() + sizeof(db_connected_pins));
      int k = 0;
      // Scanning upwards lists the members in ascending id order, and the test on k keeps them
      // inside the buffer.
      for (std::int32_t q = 0; q < last_pin_record_id && k < g; ++q)
        if (found[static_cast<std::size_t>(q)] != 0) members[k++] = q;
      write(buffer.data(), buffer.size());
    }
  }
  return total;
}

void g2c_c_wcnf_symbol_table_block() {
  const std::int32_t length = g2c_n_db_get_table_length(G2C_TBL_CTXT, 0);
  std::vector<unsigned char> buffer(sizeof(db_symbols) + static_cast<std::size_t>(length), 0);
  auto* r = reinterpret_cast<db_symbols*>(buffer.data());
  r->h.type = DBRT_SYMBOLS;
  r->length = length;
  // Without a table the zero-filled buffer goes out as it is.
  if (g2c_ctxt_table != nullptr) std::memcpy(buffer.data() + sizeof(db_symbols), g2c_ctxt_table, static_cast<std::size_t>(length));
  write(buffer.data(), buffer.size());
}

}  // namespace

// Reads the text as a hexadecimal number with the lowest digit last: bit / 4 picks the digit from
// the right, bit % 4 the bit within it. In "1A" bit 4 falls on '1' and gives 1, while bit 2 falls
// on 'A' and gives 0. "F*" inverts every bit whatever the width; an empty text, a bit beyond the
// text and a character that is no hexadecimal digit give 0.
int g2c_c_wcnf_is_port_invert(int bit, const char* text, std::size_t length) {
  if (length == 2 && std::strcmp(text, "F*") == 0) return 1;
  if (length == 0) return 0;
  const long position = static_cast<long>(length) - 1 - bit / 4;
  if (position < 0) return 0;
  const int c = std::toupper(static_cast<unsigned char>(text[position]));
  const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
  return (value >> (bit % 4)) & 1;
}

void g2c_c_wcnf() {
  // The hierarchy file takes nothing from a schematic.
  g2c_u_io_open_cnf_file();
  g2c_u_gen_move_clock();
  // Comes before everything that stores or compares a record id, including the length in the first
  // header record.
  g2c_c_wcnf_assign_cnf_rec_id();
  g2c_u_gen_move_clock();
  g2c_c_wcnf_expand_text_table();
  g2c_u_gen_move_clock();
  g2c_c_wcnf_proc_title_block();
  g2c_u_gen_move_clock();
  g2c_c_wcnf_header_block();
  g2c_u_gen_move_clock();
  g2c_c_wcnf_pin_block();
  g2c_u_gen_move_clock();
  g2c_c_wcnf_sub_net_block();
  g2c_u_gen_move_clock();
  g2c_c_wcnf_primitive_block();
  g2c_u_gen_move_clock();
  g2c_c_wcnf_tri_bus_block();
  g2c_u_gen_move_clock();
  g2c_c_wcnf_group_block();
  g2c_u_gen_move_clock();
  g2c_c_wcnf_cnt_pin_block(1);
  g2c_u_gen_move_clock();
  // Last of the blocks, since the group block may still enter symbols for the rows of
  // two-dimensional names.
  g2c_c_wcnf_symbol_table_block();
  g2c_u_io_close_cnf_file();
}
