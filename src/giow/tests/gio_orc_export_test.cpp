// The OrCAD schematic export: ports, power objects, sheets and parts as
// their tags, the settings that choose the variant and allow sheets, the
// information block and title block, the generated library (its area
// table, control blocks and entries, or none at all), values the 16-bit
// variant cannot hold, and a failed export that leaves the old files.

#include <dirent.h>

#include <cstdio>
#include <set>

#include "gio_fixtures.h"
#include "gio_orc_support.h"

namespace {

using gio_test::Orcad;

// One tag of a schematic: its code, and its body without the header of 3 bytes (16-bit) or 8 bytes
// (32-bit).
struct tag {
  int code;
  std::vector<std::uint8_t> body;
};

// Reads a little-endian value, for which at + 3 must lie within b. The cast of the top byte keeps
// the shift by 24 out of the sign bit of an int.
std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The tags of a written schematic up to its end tag; the bytes after it.
std::vector<tag> tags_of(const std::vector<std::uint8_t>& b, int bits, std::vector<std::uint8_t>* after = nullptr) {
  std::vector<tag> out;
  // The first tag begins at 32 = 18 + 14 bytes in the 16-bit variant and at 80 in the 32-bit one.
  std::size_t pos = bits == 16 ? 32 : 80;
  while (pos < b.size()) {
    // In the 16-bit variant only the low four bits are the code, so 0x35 would count as 5.
    int code = bits == 16 ? (b[pos] & 15) : static_cast<int>(u32_at(b, pos));
    // The stored length covers the body alone, so the header has to be skipped separately before
    // the body is taken.
    std::size_t len = bits == 16 ? static_cast<std::size_t>(b[pos + 1] | (b[pos + 2] << 8)) : u32_at(b, pos + 4);
    pos += bits == 16 ? 3 : 8;
    // The test comes after the header is skipped, so pos already stands behind the end tag, where
    // the part names of a 16-bit schematic begin.
    if (code == (bits == 16 ? 15 : 31)) break;
    out.push_back({code, std::vector<std::uint8_t>(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos + len))});
    pos += len;
  }
  if (after != nullptr) after->assign(b.begin() + static_cast<long>(pos), b.end());
  return out;
}

std::vector<tag> of_code(const std::vector<tag>& tags, int code) {
  std::vector<tag> out;
  for (const tag& t : tags)
    if (t.code == code) out.push_back(t);
  return out;
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (const dirent* e = readdir(d))
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  closedir(d);
  // readdir gives the names in no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

class Export : public Orcad {
 protected:
  // Imports a schematic and writes it back: the written bytes.
  std::vector<std::uint8_t> round(const std::string& description) {
    files(description);
    gio_drawing_handle h = imported("t.sch");
    // ASSERT_EQ needs a function returning void, so a failed write is only recorded here and the
    // bytes returned are whatever t.sch then holds.
    EXPECT_EQ(write(h), 0) << ged_u_err_last_msg();
    return bytes("t.sch");
  }
  // A native drawing that is written as the OrCAD schematic t.sch.
  gio_drawing_handle native() {
    gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, dir_.file("t.sch"));
    gio_db_set_sheet_name(h, 'H');
    gio_db_set_source_id(h, GIO_SOURCE_ID_ORCAD);
    return h;
  }
};

TEST_F(Export, PortLengthsFollowTheirNamesAtLeast48) {
  // All three ports are read with length 10, so the different lengths found below can only come
  // from their names of 3, 4 and 10 characters.
  std::vector<std::uint8_t> b = round("schematic t.sch 16\nport 0 0 10 input 0 abc\nport 0 100 10 input 0 abcd\n"
                                      "port 0 200 10 input 0 abcdefghij\n");
  std::multiset<int> lengths;
  // File units are 10/16 of drawing units: 48 gives 30, 64 gives 40 and 144 gives 90.
  for (const tag& t : of_code(tags_of(b, 16), 6)) lengths.insert(t.body[4]);
  // 48, 64 and 144 drawing units.
  EXPECT_EQ(lengths, (std::multiset<int>{30, 40, 90}));
}

TEST_F(Export, PowerObjectsKeepTheirDirectionInEachVariantsStyleByte) {
  const std::string powers = "power 100 100 0\npower 200 100 1\npower 300 100 2\npower 400 100 3\n";
  std::multiset<int> styles16, styles32;
  for (const tag& t : of_code(tags_of(round("schematic t.sch 16\n" + powers), 16), 10)) styles16.insert(t.body[4]);
  // Must stand between the two exports: the first one relies on the setting being absent, which
  // gives the 16-bit variant.
  ge_put_cfg("GIO_WRITE_32_BIT_ORCAD", "on");
  for (const tag& t : of_code(tags_of(round("schematic t.sch 32\n" + powers), 32), 10)) styles32.insert(t.body[4]);
  // With direction d from 0 to 3 the byte is 2 + 4 * d here and 2 + 64 * d in the 32-bit variant,
  // so direction 3 gives 14 and 194.
  EXPECT_EQ(styles16, (std::multiset<int>{2, 6, 10, 14}));
  EXPECT_EQ(styles32, (std::multiset<int>{2, 66, 130, 194}));
}

// Of the values tried, only "on" in either case selects 32 bits, while "yes" and "1" do not.
// Sheets are the other way round: absent or "0" leaves them allowed, and only "off" in either case
// forbids them.
TEST_F(Export, TheVariantAndTheSheetsFollowTheSettings) {
  struct Case {
    const char* bits;
    const char* sheets;
    int variant;  // 16 or 32
    bool sheet;
  } cases[] = {{"On", nullptr, 32, true}, {"on", "0", 32, true}, {"yes", "Off", 16, false}, {"1", "OFF", 16, false},
               {nullptr, nullptr, 16, true}};
  for (const Case& c : cases) {
    ge_put_cfg("GIO_WRITE_32_BIT_ORCAD", c.bits);
    // Null has to clear what the round before has set: the last case expects a sheet right after
    // "OFF".
    ge_put_cfg("GIO_WRITE_ORCAD_SHEETS", c.sheets);
    gio_drawing_handle h = native();
    // The pins lie on the left edge (x 0) and the right edge (x 96, the width), so the block can
    // become a sheet where sheets are allowed.
    gio_test::add_symbol(h, "blk", {96, 64}, {{"a", GIO_ATTR_INPUT, {0, 32}}, {"b", GIO_ATTR_OUTPUT, {96, 32}}},
                         {400, 400}, 0);
    ASSERT_EQ(write(h), 0) << ged_u_err_last_msg();
    std::vector<std::uint8_t> b = bytes("t.sch");
    EXPECT_EQ(b[0], c.variant == 16 ? 'S' : 0x78) << (c.bits ? c.bits : "absent");
    std::vector<tag> tags = tags_of(b, c.variant);
    EXPECT_EQ(of_code(tags, 1).size(), c.sheet ? 1u : 0u) << (c.sheets ? c.sheets : "absent");
    // A part has code 2 in the 16-bit variant and 3 in the 32-bit one, while a sheet has code 1 in
    // both.
    EXPECT_EQ(of_code(tags, c.variant == 16 ? 2 : 3).size(), c.sheet ? 0u : 1u);
    EXPECT_EQ(qls_test::file_exists(dir_.file("t.lib")), !c.sheet);
    // A library left behind would satisfy the next case that expects one even if none was written,
    // and would fail the last case, which expects none.
    std::remove(dir_.file("t.lib").c_str());
  }
}

TEST_F(Export, ABlockWithAPinOnItsTopEdgeIsAPartAndOneInsideItsBodyStopsTheExport) {
  gio_drawing_handle h = native();
  // Sheets are allowed here, so it is pin t at y 64, the full height, that turns the block into a
  // part.
  gio_test::add_symbol(h, "blk", {96, 64}, {{"a", GIO_ATTR_INPUT, {0, 32}}, {"t", GIO_ATTR_INPUT, {48, 64}}},
                       {400, 400}, 0);
  ASSERT_EQ(write(h), 0) << ged_u_err_last_msg();
  EXPECT_EQ(of_code(tags_of(bytes("t.sch"), 16), 2).size(), 1u);
  std::vector<std::uint8_t> kept = bytes("t.sch");
  gio_drawing_handle inside = native();
  // The pin at (32, 32) touches no edge of the 96 by 64 body.
  gio_test::add_symbol(inside, "odd", {96, 64}, {{"a", GIO_ATTR_INPUT, {32, 32}}}, {400, 400}, 0);
  EXPECT_EQ(write(inside), GED_ST_INTERNAL_DB);
  EXPECT_EQ(bytes("t.sch"), kept);
}

TEST_F(Export, MarginsOfANewPartComeFromItsPinStubs) {
  gio_drawing_handle h = native();
  gio_record_id s = gio_test::add_symbol(h, "p", {160, 64},
                                         {{"a", GIO_ATTR_INPUT, {0, 16}}, {"b", GIO_ATTR_INPUT, {0, 48}}}, {0, 0}, 0);
  gio_db_set_sym_mode(h, s);
  gio_orc_margins m{};
  ASSERT_EQ(run([&] { gio_w_orc_calculate_spacing(h, s, &m); }), 0);
  // The left side, which has both pins, gets 48, and the right side, which has none, gets 16.
  EXPECT_EQ((std::vector<int>{m.top, m.bottom, m.left, m.right}), (std::vector<int>{0, 0, 48, 16}));
}

TEST_F(Export, AnEmpty16BitSchematicHoldsTheTitleBlockAndItsSectionSize) {
  std::vector<std::uint8_t> b = round("schematic t.sch 16\n");
  // The 342 bytes are the title block's 3-byte header, its 336-byte body and the 3-byte end tag.
  ASSERT_EQ(b.size(), 18u + 14 + 342);
  EXPECT_EQ(u32_at(b, 22), 342u);
  EXPECT_EQ(b[32 + 3 + 331], 4);
  EXPECT_FALSE(qls_test::file_exists(dir_.file("t.lib")));
  ge_put_cfg("GIO_WRITE_32_BIT_ORCAD", "ON");
  b = round("schematic t.sch 32\n");
  ASSERT_EQ(b.size(), 80u + 8 + 1320 + 8);
  // The section size leaves out the 80 bytes before the first tag: 1416 - 80 = 1336.
  EXPECT_EQ(u32_at(b, 32), 8u + 1320 + 8);
  EXPECT_EQ(gio_test::hex({b.begin() + 88 + 1313, b.begin() + 88 + 1317}), "00 04 00 00");
}

TEST_F(Export, The32BitLibraryHasItsAreaTableAndRoundedControlBlocks) {
  ge_put_cfg("GIO_WRITE_32_BIT_ORCAD", "on");
  // Two new parts: control blocks of 44 (1 pin of 1 character: 43 rounded)
  // and 48 bytes, each with its 4-byte length: 100 bytes; names 1 + 5 + 6.
  round("library t.lib 32\npart ABCD 20 20\npin left 1 input a\npart EFGHI 20 20\npin left 1 input abcd\n"
        "schematic t.sch 32\npart 100 100 0 0 ABCD\npart 300 100 0 0 EFGHI\n");
  std::vector<std::uint8_t> lib = bytes("t.lib");
  // Stops the test before the table is read, since its 20 values fill bytes 32 to 111.
  ASSERT_GE(lib.size(), 112u);
  std::vector<std::uint32_t> table;
  for (int i = 0; i < 20; ++i) table.push_back(u32_at(lib, 32 + 4 * static_cast<std::size_t>(i)));
  // Pairs of size and offset, each area beginning where the one before ends: 112 + 256 = 368, 368
  // + 256 = 624, 624 + 1024 = 1648, and so on up to 1796 + 12 = 1808, the size of the file. An
  // empty area still has its offset.
  EXPECT_EQ(table, (std::vector<std::uint32_t>{256, 112, 256, 368, 1024, 624, 48, 1648, 0, 1696, 100, 1696, 0, 1796, 12,
                                               1796, 0, 1808, 0, 0}));
  EXPECT_EQ(lib.size(), 1808u);
  EXPECT_EQ(u32_at(lib, 1696), 44u);
  EXPECT_EQ(lib[1696 + 4 + 43], 0) << "the fill";
  // The second block follows the first one's 4-byte length and 44 bytes; with its own 4 + 48 the
  // area comes to 100.
  EXPECT_EQ(u32_at(lib, 1696 + 48), 48u);
  // The hash slots of the two names, and entry 0 the dummy.
  EXPECT_EQ(u32_at(lib, 624 + 4 * static_cast<std::size_t>(gio_32orc_hash("ABCD"))), 1u);
  EXPECT_EQ(u32_at(lib, 1648 + 8), 0xFFFFFFFFu);
}

TEST_F(Export, The16BitLibraryStartsWithItsReservedBytesAndDummyEntry) {
  round("library t.lib 16\npart AB 20 20\npin left 1 input a\npart CD 20 20\npin right 1 output b\n"
        "schematic t.sch 16\npart 100 100 0 0 AB\npart 300 100 0 0 CD\n");
  std::vector<std::uint8_t> lib = bytes("t.lib");
  EXPECT_EQ(gio_test::hex({lib.begin() + 18, lib.begin() + 27}), "00 06 00 00 00 00 00 00 00");
  // The size of the entry area in bytes, at 8 bytes an entry.
  EXPECT_EQ(lib[27] | (lib[28] << 8), 24) << "three entries";
  // Two whole entries of 8 bytes: the dummy with its FF FF, then the first part.
  EXPECT_EQ(gio_test::hex({lib.begin() + 29, lib.begin() + 45}), "00 00 00 00 FF FF 00 00 00 00 01 00 02 00 00 00");
}

TEST_F(Export, TenInstancesOfOnePartGiveOneLibraryEntryTenPartsAndTenNames) {
  std::string d = "library t.lib 16\npart X 20 20\npin left 1 input a\npin right 1 output b\nschematic t.sch 16\n";
  for (int i = 0; i < 10; ++i) d += "part " + std::to_string(100 * i) + " 100 0 0 X\n";
  std::vector<std::uint8_t> after;
  std::vector<tag> tags = tags_of(round(d), 16, &after);
  EXPECT_EQ(of_code(tags, 2).size(), 10u);
  std::string names;
  // The length byte comes before the name. The escape ends at X because X is no hexadecimal digit;
  // a part name starting with A to F would be swallowed by it.
  for (int i = 0; i < 10; ++i) names += "\x01X";
  // The names are stored once for each part placed, not once for each different part.
  EXPECT_EQ(std::string(after.begin(), after.end()), names);
  std::vector<std::uint8_t> lib = bytes("t.lib");
  EXPECT_EQ(lib[27] | (lib[28] << 8), 16) << "the dummy and one part";
}

TEST_F(Export, PartsThatALibraryHoldsWriteNoLibraryAndLeaveAnExistingOneAlone) {
  qls_test::write_file(dir_.file("t.lib"), "kept as it is, not a library");
  // The part is held by parts.lib, not by t.lib, the name the export gives its own library.
  files("library parts.lib 32\npart P 30 30\npin left 1 input a\npin left 2 input b\npin right 1 output y\n");
  round("schematic t.sch 32\npart 100 100 0 0 P\n");
  EXPECT_EQ(qls_test::read_file(dir_.file("t.lib")), "kept as it is, not a library");
  // A native symbol with fewer stubs than the library part, all on its pins.
  gio_drawing_handle h = native();
  gio_test::add_symbol(h, "P", {144, 80}, {{"a", GIO_ATTR_INPUT, {0, 48}}}, {0, 0}, 0);
  gio_db_set_sym_mode(h, gio_rec_first(h, GIO_SYMBOL));
  gio_orc_margins m{};
  // Neither answer of the call, so a result that was never set would show.
  int exists = -1;
  ASSERT_EQ(run([&] { exists = gio_l_orc_part_already_exists(h, gio_rec_first(h, GIO_SYMBOL), &m); }), 0);
  EXPECT_EQ(exists, 1);
  // The margins make up the difference between symbol and library body, whose 30 by 30 file units
  // are 48 by 48 drawing units: 48 + 48 + 48 = 144 wide and 16 + 48 + 16 = 80 high.
  EXPECT_EQ((std::vector<int>{m.top, m.bottom, m.left, m.right}), (std::vector<int>{16, 16, 48, 48}));
}

TEST_F(Export, ValuesThe16BitVariantCannotHoldStopTheExportAndLongStringsAreCut) {
  files("schematic t.sch 16\nport 0 0 10 input 0 a_name_of_forty_characters_to_be_long__\n");
  gio_drawing_handle h = imported("t.sch");
  std::vector<std::uint8_t> kept = bytes("t.sch");
  EXPECT_EQ(write(h), GED_ST_OUT_OF_RANGE);
  EXPECT_EQ(bytes("t.sch"), kept);
  ge_put_cfg("GIO_WRITE_32_BIT_ORCAD", "on");
  // The same drawing passes once the variant changes, so its content alone is no reason to fail.
  EXPECT_EQ(write(h), 0) << ged_u_err_last_msg();
  // A pin 128 grid steps down its side does not fit the 16-bit place.
  ge_put_cfg("GIO_WRITE_32_BIT_ORCAD", nullptr);
  gio_drawing_handle tall = native();
  // Pin a lies at y 2160 - 48 - 2048 = 64. Pin t on the top edge makes the block a part instead of
  // a sheet.
  gio_test::add_symbol(tall, "tall", {96, 2160}, {{"a", GIO_ATTR_INPUT, {0, 2160 - 48 - 16 * 128}}, {"t", GIO_ATTR_INPUT, {48, 2160}}},
                       {0, 0}, 0);
  EXPECT_EQ(write(tall), GED_ST_OUT_OF_RANGE);
  ge_put_cfg("GIO_WRITE_32_BIT_ORCAD", "on");
  EXPECT_EQ(write(tall), 0) << ged_u_err_last_msg();
  // A text of 300 characters is written with its first 255.
  gio_drawing_handle t = native();
  gio_test::add_text(t, {100, 100}, std::string(300, 'x').c_str());
  ASSERT_EQ(write(t), 0) << ged_u_err_last_msg();
  std::vector<tag> texts = of_code(tags_of(bytes("t.sch"), 32), 8);
  ASSERT_EQ(texts.size(), 1u);
  // The length is a single byte behind the first 4 + 2 bytes, so 255 is the most it can state.
  EXPECT_EQ(texts[0].body[6], 255);
  // The fields and the text come to 262 bytes, which the padding brings to 264, a multiple of
  // four.
  EXPECT_EQ(texts[0].body.size(), 4u + 2 + 1 + 255 + 2) << "with its padding";
}

TEST_F(Export, AFailedExportLeavesTheOldSchematicAndLibraryAndNoTemporaryFile) {
  files("library t.lib 16\npart X 20 20\npin left 1 input a\nschematic t.sch 16\npart 100 100 0 0 X\n"
        "port 200 200 30 input 2 a\n");
  gio_drawing_handle h = imported("t.sch");
  // Taken before the export, which writes to these same two names.
  const std::vector<std::uint8_t> sch = bytes("t.sch"), lib = bytes("t.lib");
  // The port, written after the parts' library, lies beyond a 16-bit coordinate.
  for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s))
    if (gio_sym_get_orientation(h, s) == 0 && gio_sym_get_loc(h, s).x == 320 - 168 + 64) gio_sym_set_loc(h, s, {60000, 0});
  // 60000 drawing units are 37500 file units, above the 32767 that a signed 16-bit value can hold.
  EXPECT_EQ(write(h), GED_ST_OUT_OF_RANGE);
  EXPECT_EQ(bytes("t.sch"), sch);
  EXPECT_EQ(bytes("t.lib"), lib);
  // A leftover is recognised by a '~' in its name; names starting with a dot are not checked, as
  // files_in drops them.
  for (const std::string& name : files_in(dir_.path())) EXPECT_EQ(name.find('~'), std::string::npos) << name;
}

}  // namespace
