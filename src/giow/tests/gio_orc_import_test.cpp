// The OrCAD schematic import: coordinates, tag codes of both variants,
// lines with merging, cutting along buses and junctions, bus entries,
// texts, power objects, ports, sheets and parts, and damaged files.

#include "gio_orc_support.h"

namespace {

using gio_test::dump;
using gio_test::lines_with;
using gio_test::Orcad;

// The sheet-level dump lines of a schematic made of `body` (both variants).
class Import : public Orcad {
 protected:
  std::string sheet_of(int bits, const std::string& body) {
    files("schematic t.sch " + std::to_string(bits) + "\n" + body);
    gio_drawing_handle h = imported("t.sch");
    return h != 0 ? dump(h) : "";
  }
};

TEST_F(Import, PointsAreConvertedAndTurnedOverInBothVariants) {
  for (int bits : {16, 32}) {
    std::string d = sheet_of(bits, "text 10 10 h a\ntext -7 0 h b\n");
    EXPECT_NE(d.find("(16,7976) 'a'"), std::string::npos) << d;
    EXPECT_NE(d.find("(-11,7992) 'b'"), std::string::npos) << d;
  }
}

TEST_F(Import, TagCodesOfBothVariantsGiveTheirKinds) {
  // A 16-bit code byte 0x35 is a junction: only its low four bits count.
  std::string d = sheet_of(16, "wire 0 0 100 0\nother 0x35 4\n");
  EXPECT_EQ(lines_with(d, "line"), std::vector<std::string>{"line2 (0,7992)-(160,7992) s0 w0 dots10"});
  // A 16-bit code 9 is a dashed line; a 32-bit code 2 is read and dropped,
  // and a title block is kept but never drawn.
  d = sheet_of(16, "title\nother 9 8\n");
  EXPECT_EQ(lines_with(d, "line").size(), 0u) << "a dashed line of zero length";
  d = sheet_of(32, "title\nother 2 8\nwire 0 0 100 0\n");
  EXPECT_EQ(lines_with(d, "line"), std::vector<std::string>{"line2 (0,7992)-(160,7992) s0 w0 dots00"});
}

struct LineCase {
  const char* name;
  const char* tags;
  std::vector<std::string> lines;
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

// File units 0, 50, 100, 150, 200, 250, 300 are drawing units 0, 80, 160,
// 240, 320, 400, 480; y 0 is 7992.
const LineCase kLineCases[] = {
    {"zero_length", "wire 10 10 10 10\n", {}},
    {"vertical_runs_upward", "wire 0 100 0 0\n", {"line3 (0,7832)-(0,7992) s0 w0 dots00"}},
    {"horizontal_runs_rightward", "wire 100 0 0 0\n", {"line2 (0,7992)-(160,7992) s0 w0 dots00"}},
    {"wires_end_to_end", "wire 0 0 100 0\nwire 100 0 250 0\n", {"line2 (0,7992)-(400,7992) s0 w0 dots00"}},
    {"overlapping_buses", "bus 0 0 100 0\nbus 50 0 150 0\nbus 120 0 300 0\n",
     {"line2 (0,7992)-(480,7992) s5 w1 dots00"}},
    {"wire_across_bus", "wire 0 0 250 0\nbus 50 0 150 0\n",
     {"line2 (0,7992)-(80,7992) s0 w0 dots00", "line2 (240,7992)-(400,7992) s0 w0 dots00",
      "line2 (80,7992)-(240,7992) s5 w1 dots00"}},
    {"wire_on_bus", "wire 60 0 100 0\nbus 50 0 150 0\n", {"line2 (80,7992)-(240,7992) s5 w1 dots00"}},
    {"wire_into_bus", "wire 0 0 100 0\nbus 50 0 150 0\n",
     {"line2 (0,7992)-(80,7992) s0 w0 dots00", "line2 (80,7992)-(240,7992) s5 w1 dots00"}},
    {"wire_out_of_bus", "wire 100 0 200 0\nbus 50 0 150 0\n",
     {"line2 (240,7992)-(320,7992) s0 w0 dots00", "line2 (80,7992)-(240,7992) s5 w1 dots00"}},
    // A merge after a cut starts from the line the cut left.
    {"merge_after_cut", "wire 0 0 250 0\nbus 50 0 150 0\nwire 200 0 300 0\n",
     {"line2 (0,7992)-(80,7992) s0 w0 dots00", "line2 (240,7992)-(480,7992) s0 w0 dots00",
      "line2 (80,7992)-(240,7992) s5 w1 dots00"}},
    {"junction_splits_a_wire", "wire 0 0 0 100\njunction 0 50\n",
     {"line3 (0,7832)-(0,7912) s0 w0 dots01", "line3 (0,7912)-(0,7992) s0 w0 dots10"}},
    {"junction_on_a_diagonal", "wire 0 0 100 100\njunction 50 50\n", {"line4 (0,7992)-(160,7832) s0 w0 dots00"}},
    {"entry_type_1", "entry 100 100 1\n", {"line4 (144,7848)-(160,7832) s0 w0 dots00"}},
    {"entry_type_2", "entry 100 100 2\n", {"line4 (144,7816)-(160,7832) s5 w1 dots00"}},
    {"dashed_line", "dashed 0 0 100 0\n", {"line2 (0,7992)-(160,7992) s4 w0 dots00"}},
};

class Lines : public Import, public ::testing::WithParamInterface<LineCase> {};

TEST_P(Lines, AreEnteredMergedCutAndDotted) {
  for (int bits : {16, 32}) {
    std::vector<std::string> got = lines_with(sheet_of(bits, GetParam().tags), "line");
    std::vector<std::string> want = GetParam().lines;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << bits;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Lines, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Import, VerticalTextsFollowEachVariantsStyleAndNameTheirLine) {
  for (int bits : {16, 32}) {
    std::string d = sheet_of(bits, "label 100 0 v abc\ntext 500 300 h loose\nwire 0 0 0 300\nlabel 0 100 h n1\n");
    // A vertical text's origin moves by ((40 - 16) / 2, 40 / 2).
    EXPECT_NE(d.find("text7 attr0 font1 o1 d1 (148,7972) 'abc'"), std::string::npos) << bits << d;
    EXPECT_NE(d.find("  text11 attr6 font1 o0 d1 (0,7832) 'n1'"), std::string::npos) << bits << d;
    EXPECT_NE(d.find("text7 attr0 font1 o0 d1 (800,7512) 'loose'"), std::string::npos) << bits << d;
  }
}

TEST_F(Import, PowerObjectsShareOneVccBodyAndTakeNetIdsFirst) {
  std::string d = sheet_of(16, "part 500 500 0 0 NOPE\npower 100 100 0\npower 200 100 2\npower 300 100 1\n");
  std::vector<std::string> symbols = lines_with(d, "symbol");
  ASSERT_EQ(symbols.size(), 3u) << d;
  // Newest first: the last power object in the file is met first.
  EXPECT_EQ(symbols[0], "symbol body0 (464,7816) o2 ext0,0");
  EXPECT_EQ(symbols[1], "symbol body0 (296,7824) o1 ext0,0");
  EXPECT_EQ(symbols[2], "symbol body0 (144,7832) o0 ext0,0");
  EXPECT_NE(d.find("text8 attr41 font0 o0 d1 (0,0) '3'"), std::string::npos);
  EXPECT_EQ(gio_test::orcad_warnings(), std::vector<std::string>{"OrCAD part NOPE is in no OrCAD library: it is left out of the drawing"});
}

TEST_F(Import, PortsTurnTowardsTheirWireAndPortsOfNoKindAreLeftOut) {
  // Port at (160, 7832) of length 48: its left end at x 160, right end at 208.
  struct Case {
    const char* wire;
    const char* symbol;
  } cases[] = {
      {"wire 50 100 100 100\n", "symbol body0 (160,7824) o5 ext0,0"},
      {"wire 130 100 200 100\n", "symbol body0 (40,7824) o0 ext0,0"},
  };
  for (const Case& c : cases) {
    for (int bits : {16, 32}) {
      std::string d = sheet_of(bits, std::string(c.wire) + "port 100 100 30 input 0 a\nport 100 300 30 none 0 b\n");
      EXPECT_EQ(lines_with(d, "symbol"), std::vector<std::string>{c.symbol}) << bits << c.wire;
    }
  }
  // Two input ports share a body; an output port has its own; a long name widens the instance.
  std::string d = sheet_of(32, "port 0 0 30 input 2 a\nport 0 100 30 input 2 b\nport 0 200 30 output 1 y\n"
                               "port 0 300 30 input 2 abcdefghi\nport 0 400 30 input 2 abcdefgh\n");
  std::vector<std::string> symbols = lines_with(d, "symbol");
  ASSERT_EQ(symbols.size(), 5u) << d;
  EXPECT_NE(symbols[0].find("ext0,0"), std::string::npos) << "8 characters";
  EXPECT_NE(symbols[1].find("ext32,0"), std::string::npos) << "9 characters";
  EXPECT_EQ(symbols[2].substr(0, 12), "symbol body1");
  EXPECT_EQ(symbols[3].substr(0, 12), "symbol body0");
  EXPECT_EQ(symbols[4].substr(0, 12), "symbol body0");
}

TEST_F(Import, SheetsOfOneFileShareASymbolWhoseBoxFollowsTheSheet) {
  for (int bits : {16, 32}) {
    std::string d = sheet_of(bits, "sheet 100 300 100 50 sub.sch\npin 0 20 input x\n"
                                   "sheet 400 300 100 50 SUB.SCH\npin 0 20 input x\n");
    std::vector<std::string> symbols = lines_with(d, "symbol");
    ASSERT_EQ(symbols.size(), 2u) << d;
    EXPECT_EQ(symbols[0], "symbol body0 (640,7416) o0 ext0,0");
    EXPECT_EQ(symbols[1], "symbol body0 (160,7416) o0 ext0,0");
    EXPECT_NE(d.find("  size 160x112\n"), std::string::npos) << d;
    EXPECT_NE(d.find("  line2 (16,16)-(144,16) s0 w0 dots00\n"), std::string::npos) << d;
    EXPECT_NE(d.find("  line3 (144,16)-(144,96) s0 w0 dots00\n"), std::string::npos) << d;
    EXPECT_NE(d.find("attr19 font1 o0 d1 (67,96) 'SUB'"), std::string::npos) << "the head's name" << d;
    // The pin at file y 20 (32 drawing units below the top): 16-bit rounds (80 + 8) down to 88.
    EXPECT_NE(d.find(bits == 16 ? "  stub (0,72) 'x'" : "  stub (0,64) 'x'"), std::string::npos) << d;
  }
}

TEST_F(Import, PartsOfOneNameShareASymbolAndAMissingPartWarnsOncePerName) {
  files("library lib.lib 32\npart 7400 30 30\npin left 1 input A\npin left 2 input B\npin right 1 output Y\n");
  std::string d = sheet_of(32, "part 100 100 0 0 7400\npart 400 100 0 0 7400\npart 700 100 0 0 GONE\n"
                               "part 900 100 0 0 gone\n");
  std::vector<std::string> symbols = lines_with(d, "symbol");
  ASSERT_EQ(symbols.size(), 2u) << d;
  EXPECT_EQ(symbols[0].substr(0, 12), "symbol body0");
  EXPECT_EQ(symbols[1].substr(0, 12), "symbol body0");
  EXPECT_EQ(gio_test::orcad_warnings().size(), 1u) << testing::PrintToString(gio_test::orcad_warnings());
}

// A file value read and written again keeps its value: reading truncates
// 16/10 of it, writing rounds 10/16 of that to nearest.
TEST(OrcadUnits, AValueReadAndWrittenKeepsItsFileValue) {
  for (std::int32_t v = -2000; v <= 2000; ++v) ASSERT_EQ(gio_orc_to_file(gio_orc_to_db(v)), v) << v;
  EXPECT_EQ(gio_orc_to_db(7), 11);
  EXPECT_EQ(gio_orc_to_db(-7), -11);
}

TEST_F(Import, APartLocationIsRoundedDownToTheGrid) {
  const gio_orc_margins none{0, 0, 0, 0};
  gio_point a = gio_u_orc_adj_part_pos({101, 203}, {0, 0}, none, 0);
  gio_point b = gio_u_orc_adj_part_pos({-3, 5}, {0, 0}, none, 0);
  EXPECT_EQ(gio_test::point_text(a), "(96,200)");
  EXPECT_EQ(gio_test::point_text(b), "(-8,0)");
}

TEST_F(Import, TheInformationOnlyReadSetsTheSourceAndVersionAndReadsNoTag) {
  files("schematic t.sch 32\nwire 0 0 100 0\n");
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, dir_.file("t.sch"));
  ASSERT_EQ(run([&] { gio_read_drawing(h, true); }), 0) << ged_u_err_last_msg();
  EXPECT_EQ(gio_db_get_source_id(h), GIO_SOURCE_ID_ORCAD);
  EXPECT_EQ(gio_db_get_source_type(h), GIO_SOURCE_ORCAD);
  EXPECT_EQ(gio_db_get_file_version(h), 6);
  EXPECT_EQ(gio_db_get_sheet_name(h), 'H');
  EXPECT_EQ(gio_rec_first(h, GIO_HLINE), 0);
}

// Damaged files fail with status 11 naming the file and leave the drawing empty.
struct Damage {
  const char* name;
  const char* description;
  std::size_t patch_at = 0;  // a byte to overwrite with 0xFF, 0 for none
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

const Damage kDamage[] = {
    {"ends_before_end_tag", "schematic t.sch 16\nwire 0 0 10 0\ntruncate 3\n"},
    {"ends_inside_a_tag", "schematic t.sch 32\nwire 0 0 10 0\ntruncate 12\n"},
    {"ends_in_the_information_block", "schematic t.sch 32\ntruncate 40\n"},
    {"missing_part_name_table", "schematic t.sch 16\npart 0 0 0 0 X\ntruncate 2\n"},
    {"body_shorter_than_its_fields", "schematic t.sch 32\nother 3 8\n"},
    {"nameless_part", "schematic t.sch 16\npart 0 0 0 0 X \"\"\n"},
    {"entry_type_unknown", "schematic t.sch 16\nentry 0 0 7\n"},
    {"tag_of_65536_bytes", "schematic t.sch 32\nother 77 65536\n"},
    // The pin count of a 32-bit sheet (body offset 16) reaches past the body.
    {"sheet_pin_count", "schematic t.sch 32\nsheet 0 0 10 10 s.sch\npin 0 0 input a\n", 80 + 8 + 19},
    // A 32-bit port whose direction byte (body offset 4) is no direction.
    {"port_direction", "schematic t.sch 32\nport 0 0 10 input 0 p\n", 80 + 8 + 4},
    // A 16-bit sheet pin type (after the point of the pin) that does not exist.
    {"sheet_pin_type", "schematic t.sch 16\nsheet 0 0 10 10 s.sch\npin 0 0 input a\n", 32 + 3 + 12 + 1 + 6 + 2 + 4},
};

class Damaged : public Orcad, public ::testing::WithParamInterface<Damage> {};

TEST_P(Damaged, FilesFailWithStatus11NamingThem) {
  files(GetParam().description);
  if (GetParam().patch_at != 0) {
    std::vector<std::uint8_t> b = bytes("t.sch");
    ASSERT_LT(GetParam().patch_at, b.size());
    b[GetParam().patch_at] = 0xFF;
    qls_test::write_bytes(dir_.file("t.sch"), b);
  }
  gio_drawing_handle h = 0;
  EXPECT_EQ(import("t.sch", &h), GED_ST_FILE_CONTENT);
  EXPECT_EQ(std::string(ged_u_err_last_msg()), "File " + dir_.file("t.sch") + " is damaged or is not a drawing this program reads");
  EXPECT_EQ(gio_rec_first(h, GIO_HLINE), 0);
  EXPECT_EQ(gio_rec_first(h, GIO_SYMBOL), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Damaged, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Import, TheWarningReceiverMustBeGiven) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, dir_.file("t.sch"));
  EXPECT_EQ(run([&] { gio_u_orc_set_orcad_warning(h, nullptr); }), GED_ST_INTERNAL_UTIL);
}

}  // namespace
