// Database files and the text dump: write, read, dump both, compare.

#include "database/tests/db_test_support.h"

namespace {

using DbFile = db_test::Store;
using db_test::make_symbols;
using db_test::make_title;
using db_test::reported;

// Expected for bytes that fail once the header has been accepted: a bad id, type, length or count,
// or a file that ends too early.
constexpr msg_id kReadFailed = 0x46070003;
// Expected when the 8-byte header carries another tag than DBF or another version than 64.
constexpr msg_id kBadHeader = 0x460D0007;

// One record of most kinds, with some fields set.
void build_mixed() {
  std::int32_t nl = db_malloc_record(DBRT_NETLIST, 292);
  std::strcpy(db_rec<db_netlist>(nl)->net_name, "top");
  make_title("Counter");
  auto* part = db_rec<db_part>(db_malloc_record(DBRT_PART, 356));
  std::strcpy(part->part_name, "QL7032");
  std::int32_t sym = make_symbols({"a", "clk", "q"});
  std::int32_t in = db_malloc_record(DBRT_INPUT, 92);
  std::int32_t ff = db_malloc_record(DBRT_DFF, 96);
  // A source may be a negative id, so the sign has to survive writing and reading.
  db_rec<db_gate>(ff)->source[0] = -in;
  db_rec<db_gate>(ff)->n.symbol = 7;
  // A GROUP has 36 fixed bytes, then count ids of 4 bytes each: 36 + 3 * 4 = 48. Only two ids are
  // filled in below, so the third stays 0.
  std::int32_t grp = db_malloc_record(DBRT_GROUP, 36 + 12);
  db_rec<db_group>(grp)->count = 3;
  db_tail<std::int32_t>(db_rec<db_group>(grp))[0] = in;
  db_tail<std::int32_t>(db_rec<db_group>(grp))[1] = ff;
  auto* rdf = db_rec<db_rdf>(db_malloc_record(DBRT_RDF, 372));
  rdf->reg_id = ff;
  std::strcpy(rdf->auto_pin_name, "~PIN3");
  rdf->mode_bits = DB_RDF_CARRY | DB_RDF_LEGALLY_PLACED;
  std::int32_t pt = db_malloc_record(DBRT_PTERM, 44 + 8);
  db_rec<db_pterm>(pt)->count = 2;
  db_tail<std::int32_t>(db_rec<db_pterm>(pt))[0] = -40;
  // One assignment entry takes 124 bytes, so cnt 1 needs 36 + 124 bytes. The count and the
  // allocated size have to agree.
  std::int32_t as = db_malloc_record(DBRT_ASSIGN, 36 + 124);
  db_rec<db_assign>(as)->cnt = 1;
  std::strcpy(db_tail<db_assign_entry>(db_rec<db_assign>(as))->Tpd, "10ns");
  std::int32_t rc = db_malloc_record(DBRT_RAM_CONTENT, 16 + 44);
  db_rec<db_symbols>(rc)->length = 44;
  auto* mux = db_rec<db_mux_element>(db_malloc_record(DBRT_MUX_ELEMENT, 48));
  mux->info_type = 15;
  mux->used_as = 4;
  // The freed id lies between live ones, so the file must carry ids; numbering the records afresh
  // on reading would shift all that follow.
  db_free_record(in + 1 == ff ? grp - 0 : grp);  // a hole
  // db_get_last_record() is one past the highest id, hence the strict comparison. The validity
  // test skips the hole, which has no record to write through.
  for (std::int32_t id = nl; id < db_get_last_record(); ++id)
    if (db_is_valid_record(id)) db_ptr(id)->symbol_table = sym;
}

// The dump goes beside the given path with its extension replaced by .ddd, so "before.x" is read
// back from "before.ddd". Callers use different base names to keep two dumps apart.
std::string dump(const std::string& path) {
  db_dump_database(path.c_str());
  return qls_test::read_file(path.substr(0, path.find_last_of('.')) + ".ddd");
}

TEST_F(DbFile, WriteReadAndBothDumpsAreIdentical) {
  build_mixed();
  std::string before = dump(dir.file("before.x"));
  std::int32_t next = db_get_last_record();
  // The .gdf name only supplies the base: the database lands in design.dbf, and the read below
  // accepts the same .gdf name.
  ASSERT_EQ(db_write_database(dir.file("design.gdf").c_str()), 1);
  EXPECT_TRUE(qls_test::file_exists(dir.file("design.dbf")));
  // Empties the store, so that whatever the second dump shows must have come from the file.
  db_reset();
  ASSERT_EQ(db_read_database(dir.file("design.gdf").c_str()), 1);
  EXPECT_EQ(db_get_last_record(), next);
  EXPECT_EQ(dump(dir.file("after.x")), before);
  EXPECT_NE(before.find("    0:"), 0u);
  EXPECT_TRUE(reported().empty());
}

// In the fresh store the ids run from 24: the group is 24, the freed AND2 25, the symbols 26 and
// the RAM content 27. The expected lines depend on this order of allocation.
TEST_F(DbFile, DumpLinesOfSelectedRecords) {
  std::int32_t grp = db_malloc_record(DBRT_GROUP, 36 + 12);
  db_rec<db_group>(grp)->count = 3;
  db_tail<std::int32_t>(db_rec<db_group>(grp))[0] = 30;
  db_tail<std::int32_t>(db_rec<db_group>(grp))[1] = 31;
  std::int32_t gone = db_malloc_record(DBRT_AND2, 80);
  db_free_record(gone);
  std::int32_t sym = make_symbols({});
  std::int32_t rc = db_malloc_record(DBRT_RAM_CONTENT, 16 + 44);
  db_rec<db_symbols>(rc)->length = 44;
  std::string text = dump(dir.file("d.x"));
  EXPECT_NE(text.find("      24: GROUP  flags 0 net_id     0 line     0 col     0 symbol     0:0 count     3     30     31      0 \n"),
            std::string::npos);
  // A freed id still gets a line, with nothing after the colon.
  EXPECT_NE(text.find("      25: \n"), std::string::npos);
  EXPECT_NE(text.find("      26: SYMBOLS flags 0 length     1 symbols \n"), std::string::npos);
  std::size_t rows = 0;
  // A content row starts with a newline, a tab and four spaces; counting that prefix counts the
  // rows.
  for (std::size_t p = text.find("\n\t    "); p != std::string::npos; p = text.find("\n\t    ", p + 1)) ++rows;
  EXPECT_EQ(rows, 3u);  // 43 content bytes in rows of 21, 21 and 1
  (void)sym;
}

TEST_F(DbFile, AttributeTextOfAnEmptyRecord) {
  // With all words zero, each two-bit field holds 0, which prints as the first choice of its kind:
  // on, auto, full or area.
  at_struct a{};
  std::string expected = "Global:on,on,on,on,on Attrib:auto,0,auto,0,on,on,on,full,on,on,area,on,on,";
  for (int i = 0; i < 19; ++i) expected += "on,";
  EXPECT_EQ(db_dump_attributes(&a), expected);
  // Value 2 is the unset state and prints as "def".
  EXPECT_STREQ(db_dump_attrib(2), "def");
}

// Every field set: each two-bit field is read from its own pair of bits.
TEST_F(DbFile, AttributeTextOfRecordsWithEveryFieldSet) {
  struct Case {
    std::uint32_t word;
    const char* onoff;
    const char* mode;
    const char* packing;
    const char* speed;
  };
  // The words repeat one bit pair throughout: 0x5 is 01 01, 0xA is 10 10 and 0xF is 11 11. So all
  // fields hold 1, 2 or 3 at once.
  for (const Case& c : {Case{0x55555555u, "off", "manual", "none", "delay"}, Case{0xAAAAAAAAu, "def", "def", "def", "def"},
                        Case{0xFFFFFFFFu, "???", "ignore", "partial", "routing"}}) {
    // The plain integers 7 and 9 are printed after the first and second mode.
    at_struct a{7, 9, {c.word, c.word, c.word}};
    std::string o = std::string(c.onoff) + ",";
    std::string expected = "Global:" + o + o + o + o + c.onoff + " Attrib:" + c.mode + ",7," + c.mode + ",9," + o + o +
                           o + c.packing + "," + o + o + c.speed + "," + o + o;
    for (int i = 0; i < 19; ++i) expected += o;
    EXPECT_EQ(db_dump_attributes(&a), expected) << std::hex << c.word;
  }
  // The longest text there is still fits the buffer (no internal error).
  at_struct longest{INT32_MIN, INT32_MIN, {~0u, ~0u, ~0u}};
  EXPECT_EQ(std::string(db_dump_attributes(&longest)).find("ignore,-2147483648,ignore,-2147483648,"), 34u);
  // Only the first global field "off": the fields after it stay "on".
  at_struct first{0, 0, {0x40000000u, 0, 0}};
  EXPECT_EQ(std::string(db_dump_attributes(&first)).rfind("Global:off,on,on,on,on Attrib:", 0), 0u);
}

// Reading replaces the store instead of adding to it: the AND2 made after the write is gone, and
// the next id is back at DB_FIRST_ID.
TEST_F(DbFile, EmptyStoreIsTheHeaderAlone) {
  ASSERT_EQ(db_write_database(dir.file("e.db1").c_str()), 1);
  EXPECT_EQ(qls_test::read_bytes(dir.file("e.db1")).size(), 8u);
  db_malloc_record(DBRT_AND2, 80);
  ASSERT_EQ(db_read_database(dir.file("e.db1").c_str()), 1);
  EXPECT_EQ(db_get_last_record(), DB_FIRST_ID);
}

// One file entry: a 4-byte id, a 4-byte length, then the record image, whose first word is the
// type. The length leaves out the 8 bytes before the image, and count_offset is measured from the
// start of the image. With -1 no count is stored.
std::vector<std::uint8_t> entry(std::int32_t id, std::uint32_t length, std::int32_t type, int count_offset = -1,
                                std::int32_t count = 0) {
  std::vector<std::uint8_t> e(8 + length, 0);
  std::memcpy(e.data(), &id, 4);
  std::memcpy(e.data() + 4, &length, 4);
  if (length >= 4) std::memcpy(e.data() + 8, &type, 4);
  if (count_offset >= 0) std::memcpy(e.data() + 8 + count_offset, &count, 4);
  return e;
}

// The header is 8 bytes, with the tag at 0 and the version at 6. The tag is copied without its
// terminator; the zeroed buffer supplies the padding.
std::vector<std::uint8_t> dbf(std::initializer_list<std::vector<std::uint8_t>> entries, const char* ext = "DBF",
                              std::uint16_t version = 64) {
  std::vector<std::uint8_t> out(8, 0);
  std::memcpy(out.data(), ext, std::strlen(ext));
  std::memcpy(out.data() + 6, &version, 2);
  for (const auto& e : entries) out.insert(out.end(), e.begin(), e.end());
  return out;
}

TEST_F(DbFile, DamagedFilesFailWithTheirMessage) {
  auto good = entry(24, 80, DBRT_AND2);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    msg_id message;
  } cases[] = {
      {"good", dbf({good, entry(40000, 80, DBRT_OR2)}), 0},
      {"cnf header", dbf({good}, "CNF"), kBadHeader},
      {"version", dbf({good}, "DBF", 63), kBadHeader},
      {"id 23", dbf({entry(23, 80, DBRT_AND2)}), kReadFailed},
      {"id 528000", dbf({entry(528000, 80, DBRT_AND2)}), kReadFailed},
      {"duplicate id", dbf({good, good}), kReadFailed},
      {"descending ids", dbf({entry(30, 80, DBRT_AND2), good}), kReadFailed},
      {"type 0", dbf({entry(24, 80, 0)}), kReadFailed},
      {"type 129", dbf({entry(24, 80, 129)}), kReadFailed},
      {"below base size", dbf({entry(24, 40, DBRT_AND2)}), kReadFailed},
      {"below the header", dbf({entry(24, 4, DBRT_AND2)}), kReadFailed},
      {"count beyond image", dbf({entry(24, 36, DBRT_GROUP, 32, 5)}), kReadFailed},
      {"negative count", dbf({entry(24, 36, DBRT_ASSIGN, 12, -3)}), kReadFailed},
      {"huge length", [] { auto e = entry(24, 80, DBRT_AND2); std::uint32_t n = 0xFFFFFFF0u;
                            // Only the stored length changes. The image keeps its 80 bytes, so the
                            // entry claims far more than the file holds, and adding 16 to the
                            // length in 32 bits would wrap to 0.
                            std::memcpy(e.data() + 4, &n, 4); return dbf({e}); }(), kReadFailed},
      {"ends inside an entry", [&] { auto b = dbf({good}); b.resize(b.size() - 1); return b; }(), kReadFailed},
  };
  for (const Case& c : cases) {
    qls_test::write_bytes(dir.file("t.dbf"), c.bytes);
    reported().clear();
    int ok = db_read_database(dir.file("t.dbf").c_str());
    EXPECT_EQ(ok, c.message == 0 ? 1 : 0) << c.what;
    if (c.message == 0) {
      EXPECT_TRUE(reported().empty()) << c.what;
      // Ids 24 and 40000 are far apart; the pointer table must grow to three blocks to reach the
      // second.
      EXPECT_EQ(db_number_of_record_ptr_blocks, 3) << c.what;
      EXPECT_EQ(db_get_last_record(), 40001) << c.what;
    } else {
      // The size is asserted first because the next line reads element 0.
      ASSERT_EQ(reported().size(), 1u) << c.what;
      EXPECT_EQ(reported()[0], c.message) << c.what;
    }
    // The quiet names give only the result.
    qls_test::write_bytes(dir.file("t.db2"), c.bytes);
    reported().clear();
    EXPECT_EQ(db_read_database(dir.file("t.db2").c_str()), c.message == 0 ? 1 : 0) << c.what;
    EXPECT_TRUE(reported().empty()) << c.what;
  }
}

// A missing file fails under either name, but only the .gdf name reports it; .db1 is one of the
// quiet names.
TEST_F(DbFile, MissingQuietFileGivesNoMessage) {
  EXPECT_EQ(db_read_database(dir.file("none.db1").c_str()), 0);
  EXPECT_TRUE(reported().empty());
  EXPECT_EQ(db_read_database(dir.file("none.gdf").c_str()), 0);
  EXPECT_EQ(reported().size(), 1u);
}

}  // namespace
