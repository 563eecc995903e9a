/*
 * Builds test schematics through the gio calls, runs the extraction on them and reads the netlist
 * file back for comparison. Symbols of a Sheet go through place, and lines then take their ends
 * from the ports of the placed symbols. The Extraction fixture opens the libraries and the
 * database around each test, and file_records cuts the written file into records. Records takes a
 * shorter way without a drawing: it allocates database records directly, collects their names in
 * one string and turns both into a design in finish.
 */
#include "g2c_testsupport.h"

#include <cstring>

#include "database/db_length.h"
#include "gedw/ged.h"
#include "giow/tests/gio_test_support.h"

namespace g2c_test {

namespace {

// The width is fixed and puts right-hand ports at x 64; the height is only a minimum.
constexpr ged_size kBox{64, 64};

}  // namespace

// --- Sheet -------------------------------------------------------------------------------------------

gio_record_id Sheet::place(const std::string& name, int name_attr,
                           std::initializer_list<std::pair<const char*, int>> ports, gio_point at) {
  // Ports: inputs on the left edge, outputs and bidirectional ports on the right.
  std::vector<gio_test::port> list;
  // Each edge counts its own rows. An AND2 with inputs 2 and 3 and output 1 gets them at (0, 8),
  // (0, 24) and (64, 8).
  int left = 0, right = 0;
  for (const auto& [port, attr] : ports) {
    const bool in = attr == GIO_ATTR_INPUT;
    const int row = in ? left++ : right++;
    list.push_back({port, attr, gio_point{in ? 0 : kBox.width, 8 + 16 * row}});
  }
  // Three ports on one edge need 16 + 16 * 3 = 64 and just fit the minimum; a fourth makes the box
  // 80 high. The fixtures' coordinates rely on these positions.
  ged_size size = kBox;
  size.height = std::max(kBox.height, 16 + 16 * std::max(left, right));
  // add_symbol takes an initializer list; build the symbol the same way.
  gio_record_id symbol = gio_rec_create(h_, GIO_SYMBOL);
  gio_record_id body = gio_rec_create(h_, GIO_BODY);
  gio_sym_set_graph_rec_id(h_, symbol, body);
  // From here to the switch back to the drawing, new texts belong to the symbol's own content.
  // Leaving the mode set would put later records there too.
  gio_db_set_sym_mode(h_, symbol);
  gio_sym_set_size(h_, symbol, size);
  for (const gio_test::port& p : list) {
    gio_record_id t =
        gio_text_create(h_, GIO_TEXT, {p.stub.x + 4, p.stub.y - 4}, 0, 0, 4, 1, 1, p.attr, 0, "", p.name);
    gio_rec_connect(h_, GIO_TEXT, t, false);
    gio_text_create_pinstub(h_, GIO_TEXT, t, p.stub, false);
  }
  // name_attr tells the kinds of symbol apart: primitives and pins store their name as a component
  // name, subdesigns as a symbol name.
  gio_record_id n = gio_text_create(h_, GIO_TEXT, {10, size.height - 12}, 0, 1, 7, 1, 1, name_attr, 0, "",
                                    name.c_str());
  gio_rec_connect(h_, GIO_TEXT, n, false);
  gio_db_set_sym_mode(h_, gio_sym_get_drawing_id(h_));
  gio_sym_set_loc(h_, symbol, at);
  gio_sym_set_orientation(h_, symbol, 0);
  gio_sym_instantiate_ports(h_, symbol);
  // The symbol takes the number after the drawing's highest net id, and the highest is then raised
  // by one, so that the next symbol gets a different number.
  gio_sym_create_net_id_rec(h_, symbol, 1 + gio_sym_get_max_net_id(h_));
  gio_sym_set_max_net_id(h_, gio_sym_get_max_net_id(h_) + 1);
  gio_rec_connect(h_, GIO_SYMBOL, symbol, true);
  return symbol;
}

namespace {

// Attaches a text to one placed symbol, as its child in the drawing, while the texts made in place
// sit inside the symbol. The parent is set before the text is connected.
void symtext(gio_drawing_handle h, gio_record_id symbol, int attr, const char* text) {
  gio_record_id t = gio_text_create(h, GIO_SYMTEXT, {0, 4}, 1, 0, 4, 1, 1, attr, 0, "", text);
  gio_rec_set_parent(h, GIO_SYMTEXT, t, GIO_SYMBOL, symbol);
  gio_rec_connect(h, GIO_SYMTEXT, t, false);
}

}  // namespace

gio_record_id Sheet::input(const std::string& name, gio_point at) {
  // Seen from the sheet an input pin drives its net, so its port has the output attribute and lies
  // on the right edge. The output pin is the mirror image.
  gio_record_id s = place("INPUT", GIO_ATTR_COMPONENT_NAME, {{"PIN", GIO_ATTR_OUTPUT}}, at);
  symtext(h_, s, GIO_ATTR_PIN_NAME, name.c_str());
  return s;
}

gio_record_id Sheet::output(const std::string& name, gio_point at) {
  gio_record_id s = place("OUTPUT", GIO_ATTR_COMPONENT_NAME, {{"PIN", GIO_ATTR_INPUT}}, at);
  symtext(h_, s, GIO_ATTR_PIN_NAME, name.c_str());
  return s;
}

gio_record_id Sheet::bidir(const std::string& name, gio_point at) {
  // The port is not an input, so it lies on the right edge: a pin placed at (1600, 0) is reached
  // at (1664, 8).
  gio_record_id s = place("BIDIR", GIO_ATTR_COMPONENT_NAME, {{"PIN", GIO_ATTR_BIDIR}}, at);
  symtext(h_, s, GIO_ATTR_PIN_NAME, name.c_str());
  return s;
}

gio_record_id Sheet::primitive(const std::string& type, gio_point at, std::initializer_list<const char*> inputs,
                               std::initializer_list<const char*> outputs) {
  std::vector<std::pair<const char*, int>> ports;
  for (const char* p : inputs) ports.push_back({p, GIO_ATTR_INPUT});
  for (const char* p : outputs) ports.push_back({p, GIO_ATTR_OUTPUT});
  // place takes an initializer list, which can't be built from a vector at run time, hence one
  // call per size. The inputs come first in ports, so they keep their order in the symbol.
  switch (ports.size()) {
    case 2: return place(type, GIO_ATTR_COMPONENT_NAME, {ports[0], ports[1]}, at);
    case 3: return place(type, GIO_ATTR_COMPONENT_NAME, {ports[0], ports[1], ports[2]}, at);
    case 4: return place(type, GIO_ATTR_COMPONENT_NAME, {ports[0], ports[1], ports[2], ports[3]}, at);
    case 5: return place(type, GIO_ATTR_COMPONENT_NAME, {ports[0], ports[1], ports[2], ports[3], ports[4]}, at);
    case 6:
      return place(type, GIO_ATTR_COMPONENT_NAME, {ports[0], ports[1], ports[2], ports[3], ports[4], ports[5]}, at);
    case 7:
      return place(type, GIO_ATTR_COMPONENT_NAME,
                   {ports[0], ports[1], ports[2], ports[3], ports[4], ports[5], ports[6]}, at);
    // The failure is recorded but the test goes on, with 0 in place of a symbol id.
    default: ADD_FAILURE() << "a primitive of the tests has 2 to 7 ports"; return 0;
  }
}

gio_record_id Sheet::subdesign(const std::string& name, gio_point at, std::initializer_list<const char*> inputs,
                               std::initializer_list<const char*> outputs) {
  std::vector<std::pair<const char*, int>> ports;
  for (const char* p : inputs) ports.push_back({p, GIO_ATTR_INPUT});
  for (const char* p : outputs) ports.push_back({p, GIO_ATTR_OUTPUT});
  switch (ports.size()) {
    case 1: return place(name, GIO_ATTR_SYMBOL_NAME, {ports[0]}, at);
    case 2: return place(name, GIO_ATTR_SYMBOL_NAME, {ports[0], ports[1]}, at);
    case 3: return place(name, GIO_ATTR_SYMBOL_NAME, {ports[0], ports[1], ports[2]}, at);
    default: ADD_FAILURE() << "a subdesign of the tests has 1 to 3 ports"; return 0;
  }
}

gio_record_id Sheet::power(bool vcc, gio_point at) {
  return place(vcc ? "VCC" : "GND", GIO_ATTR_COMPONENT_NAME, {{"1", GIO_ATTR_OUTPUT}}, at);
}

gio_record_id Sheet::parameter(const std::string& name, const std::string& value, gio_point at, bool constant) {
  // The symbol has no ports and is never wired. The flag selects the symbol's name and the
  // attributes of both texts, name first and value second.
  gio_record_id s = place(constant ? "constant" : "param", GIO_ATTR_COMPONENT_NAME, {}, at);
  symtext(h_, s, constant ? 51 : GIO_ATTR_PARAM_NAME, name.c_str());
  symtext(h_, s, constant ? 52 : 54, value.c_str());
  return s;
}

gio_record_id Sheet::title(gio_point at, std::initializer_list<std::pair<int, const char*>> fields) {
  gio_record_id s = place("TITLE", GIO_ATTR_COMPONENT_NAME, {}, at);
  // place has already switched back to the drawing, so the symbol is opened again: the fields
  // become part of its content, unlike the texts symtext attaches. They are stacked 8 units apart
  // from y 8 on.
  gio_db_set_sym_mode(h_, s);
  int y = 8;
  for (const auto& [attr, text] : fields) {
    gio_record_id t = gio_text_create(h_, GIO_TEXT, {8, y}, 0, 0, 4, 1, 1, attr, 0, "", text);
    gio_rec_connect(h_, GIO_TEXT, t, false);
    y += 8;
  }
  gio_db_set_sym_mode(h_, gio_sym_get_drawing_id(h_));
  return s;
}

// The text is a child of the symbol and also refers to the stub of the given port, which is how it
// applies to that port alone.
void Sheet::bubble(gio_record_id symbol, const char* port, const char* text) {
  gio_record_id stub = gio_sym_find_stub(h_, GIO_SYMBOL, symbol, port, nullptr);
  gio_record_id t = gio_text_create(h_, GIO_SYMTEXT, {70, 20}, 0, 0, 4, 1, 1, GIO_ATTR_BUBBLE, 0, "", text);
  gio_rec_set_parent(h_, GIO_SYMTEXT, t, GIO_SYMBOL, symbol);
  gio_text_set_pinstub_rec_id(h_, GIO_SYMTEXT, t, stub);
  gio_rec_connect(h_, GIO_SYMTEXT, t, false);
}

void Sheet::properties(gio_record_id symbol, const char* text) {
  gio_record_id t = gio_text_create(h_, GIO_PROPTEXT, {0, 0}, 1, 0, 8, 1, 1, GIO_ATTR_PARAMETERS_GEN, 0, "", text);
  // The size is computed from the text itself, since a property text may be stacked over several
  // lines.
  gio_text_set_attr_size(h_, GIO_PROPTEXT, t, gio_text_get_stacked_str_size(text, 0, 1));
  gio_rec_set_parent(h_, GIO_PROPTEXT, t, GIO_SYMBOL, symbol);
  gio_rec_connect(h_, GIO_PROPTEXT, t, true);
}

// Gives the port's place on the sheet, not within the symbol: port 3 of a gate at (400, 0) is at
// (400, 24). An unknown name fails the test without stopping it.
gio_point Sheet::port(gio_record_id symbol, const char* name) const {
  gio_record_id stub = gio_sym_find_stub(h_, GIO_SYMBOL, symbol, name, nullptr);
  EXPECT_NE(stub, 0) << "no port " << name;
  return gio_pinstub_get_abs_loc(h_, stub, symbol);
}

Sheet::Line Sheet::line(gio_point a, gio_point b, bool bus, int dot1, int dot2) {
  // Equal heights are tested first, so a line of length zero counts as horizontal.
  const gio_record_type type = a.y == b.y ? GIO_HLINE : a.x == b.x ? GIO_VLINE : GIO_DLINE;
  return {type, gio_test::add_line(h_, type, a, b, bus ? 1 : 0, 0, dot1, dot2)};
}

void Sheet::label(Line line, const char* text) { gio_test::add_line_text(h_, line.type, line.id, text); }

Sheet::Line Sheet::wire(gio_record_id symbol, const char* port_name, gio_point to, const char* name, bool bus) {
  Line l = line(port(symbol, port_name), to, bus);
  // A null name leaves the line unlabelled; it then joins other lines only where they touch.
  if (name != nullptr) label(l, name);
  return l;
}

void Sheet::connect(gio_record_id a, const char* pa, gio_record_id b, const char* pb, bool bus) {
  const gio_point p = port(a, pa), q = port(b, pb);
  if (p.y == q.y || p.x == q.x) {
    line(p, q, bus);
    return;
  }
  // Ports that share neither coordinate are joined by three lines with the upright one halfway.
  // From (64, 408) to (400, 24) the middle is x 232, with corners at (232, 408) and (232, 24).
  const std::int32_t mid = (p.x + q.x) / 2;
  line(p, {mid, p.y}, bus);
  line({mid, p.y}, {mid, q.y}, bus);
  line({mid, q.y}, q, bus);
}

// --- Extraction --------------------------------------------------------------------------------------

void Extraction::SetUp() {
  gedutil_qls_init(nullptr, nullptr, nullptr);
  gio_qls_init(nullptr, nullptr, nullptr);
  g2c_qls_init(nullptr, nullptr, nullptr);
  shell_ = std::make_unique<qls_cnf::CompileShell>();
  // A fatal assertion, because the tests allocate and extract in this database; on failure the
  // test body is not run.
  ASSERT_TRUE(db_begin());
}

void Extraction::TearDown() {
  // Undoes SetUp from the end: the database is closed while the shell still exists.
  db_end();
  shell_.reset();
  g2c_c_end();
  gedutil_qls_exit();
}

int Extraction::extract(const std::string& name, int is_root) {
  // Drawing and netlist share the base name in the test's directory, so a second extraction under
  // one name writes to the same path. The tests take 1 as success.
  return g2c_root(dir_.file(name + ".gdf").c_str(), is_root, dir_.file(name + ".cnf").c_str());
}

// --- Records ------------------------------------------------------------------------------------------

Records::Records() : first_(db_get_last_record()) {}

// Returns the offset of the text in the string pool, which finish later writes out as one record.
// After "a" at 0, "clk" gets 2 and the next name 6, as each has a terminating zero. Equal texts
// are stored again.
std::int32_t Records::name(const std::string& text) {
  const auto offset = static_cast<std::int32_t>(symbols_.size());
  symbols_ += text;
  symbols_ += '\0';
  return offset;
}

std::int32_t Records::input(const std::string& text) {
  const std::int32_t id = db_malloc_record(DBRT_INPUT, sizeof(db_pin));
  db_rec<db_pin>(id)->n.symbol = static_cast<std::uint32_t>(name(text));
  return id;
}

std::int32_t Records::bidir(const std::string& text, std::int32_t source) {
  const std::int32_t id = db_malloc_record(DBRT_BIDIR, sizeof(db_pin));
  db_rec<db_pin>(id)->n.symbol = static_cast<std::uint32_t>(name(text));
  // The source is a record id, so the driving record has to be created first, or its id known in
  // advance.
  db_rec<db_pin>(id)->source[0] = source;
  return id;
}

std::int32_t Records::output(const std::string& text, std::int32_t source) {
  const std::int32_t id = db_malloc_record(DBRT_OUTPUT, sizeof(db_pin));
  db_rec<db_pin>(id)->n.symbol = static_cast<std::uint32_t>(name(text));
  db_rec<db_pin>(id)->source[0] = source;
  return id;
}

std::int32_t Records::prim(std::int32_t type, std::initializer_list<std::int32_t> sources) {
  // The size comes from the table entry of the type, which also bounds the number of sources a
  // caller may pass; they fill the slots from 0 on.
  const std::int32_t id = db_malloc_record(type, static_cast<std::uint32_t>(db_record_info_array[type].size));
  int k = 0;
  for (std::int32_t s : sources) *db_source(db_ptr(id), k++) = s;
  return id;
}

std::int32_t Records::tokens(std::initializer_list<std::int32_t> list) {
  // The tokens follow the header directly, 4 bytes each: three tokens add 12 bytes.
  const auto bytes = static_cast<std::uint32_t>(sizeof(db_equation) + 4 * list.size());
  const std::int32_t id = db_malloc_record(DBRT_EQUATION, bytes);
  db_rec<db_equation>(id)->count = static_cast<std::int32_t>(list.size());
  std::memcpy(db_tail<std::int32_t>(db_rec<db_equation>(id)), list.begin(), 4 * list.size());
  return id;
}

// Call this last: the symbol record is sized from the names collected so far. The design is read
// from the range between first_, the last record present when this object was made, and the new
// symbol record, so earlier records mark only its start.
qls_cnf::Design Records::finish() {
  const auto bytes = static_cast<std::uint32_t>(sizeof(db_symbols) + symbols_.size());
  const std::int32_t id = db_malloc_record(DBRT_SYMBOLS, bytes);
  db_rec<db_symbols>(id)->length = static_cast<std::int32_t>(symbols_.size());
  std::memcpy(db_tail<char>(db_rec<db_symbols>(id)), symbols_.data(), symbols_.size());
  qls_cnf::Design d;
  std::string error;
  EXPECT_TRUE(d.from_database(first_, id, &error)) << error;
  return d;
}

qls_cnf::Design read_design(const std::string& path) {
  qls_cnf::Design d;
  std::string error;
  // A failed read is reported with its reason, and the caller still receives the design object.
  EXPECT_TRUE(d.read_cnf(path, &error)) << error;
  return d;
}

// --- Netlist files -------------------------------------------------------------------------------------

std::int32_t FileRecord::word(std::size_t offset) const {
  std::int32_t w = 0;
  // A word that doesn't fit entirely in the record reads as 0: a record of 57 bytes has a last
  // word at offset 53. Where 0 is a meaningful value, check the size as well.
  if (offset + 4 <= bytes.size()) std::memcpy(&w, bytes.data() + offset, 4);
  return w;
}

std::string FileRecord::text(std::size_t offset) const {
  std::string s;
  // Stops at a zero byte or at the end of the record, so an unterminated text is cut there and an
  // offset past the end gives an empty string.
  for (std::size_t i = offset; i < bytes.size() && bytes[i] != 0; ++i) s += static_cast<char>(bytes[i]);
  return s;
}

std::vector<FileRecord> file_records(const std::string& path) {
  const std::vector<std::uint8_t> data = qls_test::read_bytes(path);
  std::vector<FileRecord> records;
  // Records start after the first 8 bytes of the file. A file no longer than that gives an empty
  // list.
  std::size_t pos = 8;
  while (pos < data.size()) {
    const db_length_result r = db_image_length(data.data() + pos, data.size() - pos, true);
    // Without a positive length the position would not advance, so the loop ends here; the records
    // read before it are still returned.
    if (r.status != DB_LEN_OK || r.length <= 0) {
      ADD_FAILURE() << "damaged record at offset " << pos << ": " << db_length_reason(r.status);
      break;
    }
    FileRecord f;
    std::memcpy(&f.type, data.data() + pos, 4);
    // The copy includes the type word, so offsets given to word and text count from the start of
    // the record.
    f.bytes.assign(data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + r.length));
    records.push_back(std::move(f));
    pos += static_cast<std::size_t>(r.length);
  }
  return records;
}

// Name offsets in records count from the start of the string pool, so the header of the symbol
// record is added. The first such record is used; without one the result is empty.
std::string symbol_text(const std::vector<FileRecord>& records, std::int32_t offset) {
  for (const FileRecord& r : records)
    if (r.type == DBRT_SYMBOLS) return r.text(sizeof(db_symbols) + static_cast<std::size_t>(offset));
  return "";
}

}  // namespace g2c_test
