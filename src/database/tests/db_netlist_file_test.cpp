// Record layouts, the type table and compiler netlist files written and
// read back.

#include "database/tests/db_test_support.h"

#include <sys/stat.h>

namespace {

using DbNetlist = db_test::Store;
using db_test::make_symbols;
using db_test::make_title;
using db_test::reported;

// Expected when the header is accepted but the records after it are not usable.
constexpr msg_id kCnfDamaged = 0x4607002A;
constexpr msg_id kNetlistBadHeader = 0x460D0007;
// Expected when the file cannot be opened at all, as with a missing one.
constexpr msg_id kOpenFailed = 0x460D0002;

TEST(DbTypes, TableEntriesFollowTheirRules) {
  struct Case {
    std::int32_t type;
    const char* name;
    int size, inputs, logic_class;
    // Only the top byte of the flags is listed; the comparison shifts it up by 24 bits.
    std::uint32_t top;
    const char* first_stub;
  } cases[] = {
      {0, "NO_TYPE", 0, 0, 0, 0x00, nullptr},     {DBRT_AND12, "AND12", 120, 12, 2, 0x61, "OUT"},
      {DBRT_AND2, "AND2", 80, 2, 2, 0x61, "OUT"}, {DBRT_BAND8, "BAND8", 104, 8, 3, 0x69, "OUT"},
      {DBRT_NOR3, "NOR3", 84, 3, 3, 0x69, "OUT"}, {DBRT_PRIMITIVE_6, "PRIMITIVE_6", 96, 6, 0, 0x41, "OUT"},
      {DBRT_DFF, "DFF", 96, 5, 0, 0x57, "Q"},     {DBRT_MACHINE, "MACHINE", 104, 6, 0, 0x11, ""},
      {DBRT_RDF, "RDF", 372, 0, 0, 0x00, nullptr}, {DBRT_EQUATION, "EQUATION", 76, 0, 0, 0x81, nullptr},
      {DBRT_RAM_SLICE, "RAM_SEGMENT", 160, 17, 0, 0x45, "Q"}, {DBRT_NOT, "NOT", 80, 1, 10, 0x69, "OUT"},
      {DBRT_PIN, "PIN", 92, 1, 0, 0x01, nullptr},  {DBRT_IPORT, "IPORT", 92, 1, 0, 0x10, nullptr},
  };
  for (const Case& c : cases) {
    const auto& e = db_record_info_array[c.type];
    EXPECT_STREQ(e.name, c.name);
    EXPECT_EQ(e.size, c.size) << c.name;
    EXPECT_EQ(e.inputs, c.inputs) << c.name;
    EXPECT_EQ(e.logic_class, c.logic_class) << c.name;
    EXPECT_EQ(e.flags, c.top << 24) << c.name;
    // A null first stub means that the type has no stub names, while an empty string, as for
    // MACHINE, is a slot without a name.
    if (c.first_stub) EXPECT_STREQ(e.stubs[0], c.first_stub) << c.name;
    else EXPECT_EQ(e.stubs[0], nullptr) << c.name;
  }
  // The table is indexed by type number, so an entry out of place would give a record the size and
  // ports of another type. The lower 24 flag bits have to stay clear.
  for (int t = 0; t < DB_NUMBER_OF_TYPES; ++t) {
    EXPECT_EQ(db_record_info_array[t].type, t);
    EXPECT_EQ(db_record_info_array[t].flags & 0x00FFFFFFu, 0u);
  }
}

TEST(DbTypes, NameLookupAndStubs) {
  struct Name {
    const char* name;
    std::int32_t type;
  } names[] = {{"AND2", 2}, {"and2", 2}, {"AnD2", 2}, {"DFFE", 33}, {"RDF", 82}, {"title", 39},
               {"NO_TYPE", 0}, {"NOSUCH", 0}, {"RAM_SEGMENT", 123}, {"primitive_12", 75}};
  // Names match in any case, and type 0 stands both for NO_TYPE and for an unknown name. Type 123
  // is found as RAM_SEGMENT, the name in the table, although its constant is DBRT_RAM_SLICE.
  for (const Name& n : names) EXPECT_EQ(db_symbol_type(n.name), n.type) << n.name;
  EXPECT_EQ(db_symbol_is_primitive("dff"), static_cast<int>(DB_PRIMITIVE));
  EXPECT_EQ(db_symbol_is_primitive("RDF"), 0);
  struct Stub {
    std::int32_t type;
    const char* port;
    int index;
  } stubs[] = {{DBRT_DFF, "clk", 2}, {DBRT_DFF, "Q", -1}, {DBRT_MACHINE, "RESET", 3}, {DBRT_AND2, "IN3", -2},
               {DBRT_TRI, "oe", 2}};
  // The output Q gives -1 although it comes first in the stub list, and a port that the type lacks
  // gives -2. So a negative result is not an input index.
  for (const Stub& s : stubs) EXPECT_EQ(db_stub_index(s.type, s.port), s.index) << s.port;
  EXPECT_EQ(db_stub_is_active_low(DBRT_MACHINE, 3), 1);
  EXPECT_EQ(db_stub_is_active_low(DBRT_DFF, 2), 0);
  // TRI has an unnamed slot at 1 and gives an empty string, while index 2 is past the two inputs
  // of AND2 and gives a null pointer.
  EXPECT_STREQ(db_stub_name(DBRT_TRI, 1), "");
  EXPECT_EQ(db_stub_name(DBRT_AND2, 2), nullptr);
  EXPECT_STREQ(db_stub_name(DBRT_RAM_SLICE, 16), "A10");
  EXPECT_STREQ(db_stub_name(DBRT_RAM_SLICE, 17), "A11");
  EXPECT_STREQ(db_stub_name(DBRT_MACHINE, 3), "RESET");
}

// A small netlist in the writer's own order.
struct Small {
  // Allocated in this order from an empty store, the records get ids 24 to 30. The relocation test
  // relies on the input being 27, the NOT 29 and the symbols 30.
  std::int32_t netlist, title, part, in, out, gate, symbols;
};

Small build_small() {
  Small s{};
  s.netlist = db_malloc_record(DBRT_NETLIST, 292);
  std::strcpy(db_rec<db_netlist>(s.netlist)->net_name, "top");
  db_rec<db_netlist>(s.netlist)->net_source = 3;
  s.title = make_title("Untitled");
  s.part = db_malloc_record(DBRT_PART, 356);
  s.in = db_malloc_record(DBRT_INPUT, 92);
  s.out = db_malloc_record(DBRT_OUTPUT, 92);
  s.gate = db_malloc_record(DBRT_NOT, 80);
  s.symbols = make_symbols({"a", "y", "inv"});
  // Symbols are byte offsets starting at 1, so "a", "y" and "inv" lie at 1, 3 and 5.
  db_rec<db_pin>(s.in)->n.symbol = 1;
  db_rec<db_pin>(s.out)->n.symbol = 3;
  db_rec<db_pin>(s.out)->source[0] = s.gate;
  // The minus sign on the source marks the input as inverted.
  db_rec<db_gate>(s.gate)->source[0] = -s.in;
  db_rec<db_gate>(s.gate)->n.symbol = 5;
  for (std::int32_t id = s.netlist; id <= s.symbols; ++id) db_ptr(id)->symbol_table = s.symbols;
  return s;
}

TEST_F(DbNetlist, SmallestNetlistHasTheSizeItsRecordsAddUpTo) {
  db_malloc_record(DBRT_NETLIST, 292);
  EXPECT_EQ(db_rec<db_title>(make_title("Untitled"))->length, 10);
  db_malloc_record(DBRT_PART, 356);
  make_symbols({});
  // The writer starts at id 24 and replaces the extension, so small.gdf leads to small.cnf.
  db_cnf_arrange_records(dir.file("small.gdf").c_str(), 24);
  auto bytes = qls_test::read_bytes(dir.file("small.cnf"));
  // The 8-byte header plus the four records, with no id or length stored between them: 739 bytes.
  // The symbols record is 16 fixed bytes and a single content byte.
  EXPECT_EQ(bytes.size(), 8u + 292 + 66 + 356 + 17);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "CNF");
  // The version is stored low byte first at offset 6.
  EXPECT_EQ(bytes[6] | bytes[7] << 8, 61);
  EXPECT_TRUE(reported().empty());
}

TEST_F(DbNetlist, WrittenFileReadsBackAndRewritesByteForByte) {
  Small s = build_small();
  db_cnf_arrange_records(dir.file("a.x").c_str(), 24);
  auto first = qls_test::read_bytes(dir.file("a.cnf"));
  db_reset();
  // With 0 as the second argument the records get their old ids back, so the ids kept in s are
  // still good after the reset. The result is the number of records read.
  ASSERT_EQ(db_cnf_read(dir.file("a.cnf").c_str(), 0), 7);
  EXPECT_EQ(db_rec<db_pin>(s.out)->source[0], s.gate);
  EXPECT_EQ(db_rec<db_gate>(s.gate)->source[0], -s.in);
  EXPECT_EQ(db_ptr(s.gate)->symbol_table, s.symbols);
  db_cnf_arrange_records(dir.file("b.x").c_str(), 24);
  EXPECT_EQ(qls_test::read_bytes(dir.file("b.cnf")), first);
  EXPECT_TRUE(reported().empty());
}

TEST_F(DbNetlist, ReadingBehindANetDescRelocatesIds) {
  build_small();
  db_cnf_arrange_records(dir.file("a.cnf").c_str(), 24);
  db_reset();
  // 975 records from id 24 on end at 998, so the NET_DESC becomes 999 and the netlist read behind
  // it starts at 1000. File ids therefore move up by 976.
  for (int i = 0; i < 975; ++i) db_malloc_record(DBRT_MISC, 16);  // ids 24..998
  std::int32_t nd = db_malloc_record(DBRT_NET_DESC, 312);
  ASSERT_EQ(nd, 999);
  ASSERT_EQ(db_cnf_read(dir.file("a.cnf").c_str(), nd), 7);
  auto* d = db_rec<db_net_desc>(nd);
  EXPECT_EQ(d->first_record, 1000);
  EXPECT_EQ(d->record_count, 7);
  // Copied from the NETLIST record of the file, where build_small set it to 3.
  EXPECT_EQ(d->net_source, 3);
  EXPECT_EQ(d->h.symbol_table, 1006);
  EXPECT_EQ(db_rec<db_pin>(1004)->source[0], 1005);   // OUTPUT fed by the NOT (file id 29)
  // The shift applies to the id and leaves the sign: -27 becomes -(27 + 976) = -1003.
  EXPECT_EQ(db_rec<db_gate>(1005)->source[0], -1003);  // NOT of the input (file id -27)
  EXPECT_EQ(db_ptr(1005)->symbol_table, 1006);
}

TEST_F(DbNetlist, WriterMapsSourcesBelowTheFirstIdToZeroButKeepsConstants) {
  // Made before the small netlist and so below the first id passed to the writer. A reference to
  // it would have no target in the file.
  std::int32_t outside = db_malloc_record(DBRT_AND2, 80);
  Small s = build_small();
  auto* gate = db_rec<db_gate>(s.gate);
  std::int32_t and2 = db_malloc_record(DBRT_AND2, 80);
  db_ptr(and2)->symbol_table = s.symbols;
  db_rec<db_gate>(and2)->source[0] = outside;
  // A constant is not a reference to a record, so the writer has to pass it through even though 0
  // replaces the other source.
  db_rec<db_gate>(and2)->source[1] = DB_GND_ID;
  (void)gate;
  db_cnf_arrange_records(dir.file("m.cnf").c_str(), s.netlist);
  auto bytes = qls_test::read_bytes(dir.file("m.cnf"));
  // The writer's order: NETLIST, TITLE, PART, INPUT, OUTPUT, NOT, AND2, SYMBOLS.
  std::size_t and2_at = 8 + 292 + 66 + 356 + 92 + 92 + 80;
  std::int32_t words[2];
  // The two source ids are the last 8 bytes of the 80-byte gate, at offset 72. The offset of the
  // gate itself holds only for the writer's order, as in the store the AND2 comes after the
  // symbols.
  std::memcpy(words, bytes.data() + and2_at + 72, sizeof words);
  EXPECT_EQ(words[0], 0);
  EXPECT_EQ(words[1], DB_GND_ID);
  std::int32_t type;
  std::memcpy(&type, bytes.data() + and2_at, 4);
  EXPECT_EQ(type, DBRT_AND2);
}

// Builds a netlist file from record images.
std::vector<std::uint8_t> cnf(std::initializer_list<std::vector<std::uint8_t>> records, std::uint16_t version = 61) {
  // Records follow the 8-byte header back to back. Having no stored length, each must get its size
  // from its type and count, which is why a false count affects all that comes after it.
  std::vector<std::uint8_t> out = {'C', 'N', 'F', 0, 0, 0, static_cast<std::uint8_t>(version),
                                   static_cast<std::uint8_t>(version >> 8)};
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// A zeroed record with only its type and, unless count_offset is -1, its count filled in.
std::vector<std::uint8_t> image(std::int32_t type, std::size_t size, int count_offset = -1, std::int32_t count = 0) {
  std::vector<std::uint8_t> r(size, 0);
  std::memcpy(r.data(), &type, 4);
  if (count_offset >= 0) std::memcpy(r.data() + count_offset, &count, 4);
  return r;
}

TEST_F(DbNetlist, DamagedFilesAreRefusedBeforeAnyRecordIsMade) {
  auto netlist = image(DBRT_NETLIST, 292);
  // SYMBOLS keeps its length at offset 12, in the last word of the 16 fixed bytes; length 1 makes
  // 17 bytes.
  auto symbols = image(DBRT_SYMBOLS, 17, 12, 1);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    msg_id message;
  } cases[] = {
      {"good", cnf({netlist, symbols}), 0},
      {"version 60", cnf({netlist, symbols}, 60), kNetlistBadHeader},
      {"truncated header", {'C', 'N', 'F', 0}, kNetlistBadHeader},
      {"truncated record",
       [&] {
         // Drops the only content byte of the last record. The records before it are complete, yet
         // none of them may be created.
         auto b = cnf({netlist, symbols});
         b.pop_back();
         return b;
       }(),
       kCnfDamaged},
      {"unknown type", cnf({netlist, image(200, 16), symbols}), kCnfDamaged},
      {"type GND", cnf({netlist, image(DBRT_GND, 16), symbols}), kCnfDamaged},
      {"assignment record", cnf({netlist, image(DBRT_ASSIGN, 36, 12, 0), symbols}), kCnfDamaged},
      {"negative count", cnf({netlist, image(DBRT_GROUP, 36, 32, -1), symbols}), kCnfDamaged},
      {"huge count", cnf({netlist, image(DBRT_GROUP, 36, 32, 0x7fffffff), symbols}), kCnfDamaged},
      {"count field cut off", cnf({netlist, image(DBRT_SYMBOLS, 14)}), kCnfDamaged},
      {"first record not netlist", cnf({symbols, netlist}), kCnfDamaged},
      {"no symbol table", cnf({netlist}), kCnfDamaged},
  };
  for (const Case& c : cases) {
    // Starts from an empty store, so the check of the next free id below speaks for this read
    // alone.
    db_reset();
    reported().clear();
    long n = db_cnf_read_bytes(c.bytes.data(), c.bytes.size(), "t.cnf", 0);
    if (c.message == 0) {
      EXPECT_EQ(n, 2) << c.what;
      EXPECT_TRUE(reported().empty()) << c.what;
    } else {
      EXPECT_EQ(n, -1) << c.what;
      // The next id is still the first one, so the whole image is checked before a record is
      // allocated, even when the damage is at its end.
      EXPECT_EQ(db_get_last_record(), DB_FIRST_ID) << c.what;
      ASSERT_EQ(reported().size(), 1u) << c.what;
      EXPECT_EQ(reported()[0], c.message) << c.what;
    }
  }
}

// Each failure is reported at its own stage: a missing file on opening, an empty one at the
// header, and a folder, which exists but holds no readable bytes, as damaged.
TEST_F(DbNetlist, FilesThatCannotBeReadAreReportedAndMakeNoRecord) {
  qls_test::write_bytes(dir.file("empty.cnf"), {});
  ASSERT_EQ(mkdir(dir.file("folder.cnf").c_str(), 0700), 0);
  const struct {
    const char* name;
    msg_id message;
  } cases[] = {{"missing.cnf", kOpenFailed}, {"empty.cnf", kNetlistBadHeader}, {"folder.cnf", kCnfDamaged}};
  for (const auto& c : cases) {
    db_reset();
    reported().clear();
    EXPECT_EQ(db_cnf_read(dir.file(c.name).c_str(), 0), -1) << c.name;
    EXPECT_EQ(db_get_last_record(), DB_FIRST_ID) << c.name;
    ASSERT_EQ(reported().size(), 1u) << c.name;
    EXPECT_EQ(reported()[0], c.message) << c.name;
  }
}

}  // namespace
