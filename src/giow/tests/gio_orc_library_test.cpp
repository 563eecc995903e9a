// OrCAD libraries: the hash, finding parts by name and under prefixes, the
// search places and their order, the mapping file and its part and pin
// names, drawing a part (rectangle or vectors, pins with clock and
// inversion marks), damaged libraries, and the export's question whether a
// library already holds a symbol's part.

#include <unistd.h>

#include "database/db.h"
#include "gio_orc_support.h"

namespace {

using gio_test::dump;
using gio_test::lines_with;
using gio_test::Orcad;

TEST(OrcadHash, TakesCharactersUnsignedWithinTheTable) {
  EXPECT_EQ(gio_16orc_hash("AB"), 15);
  EXPECT_EQ(gio_32orc_hash("AB"), 143);
  EXPECT_EQ(gio_16orc_hash(""), 0);
  for (const char* name : {"\xFF", "\x80\xFE\xC3", "a\xE9"}) {
    EXPECT_GE(gio_16orc_hash(name), 0);
    EXPECT_LT(gio_16orc_hash(name), 32);
    EXPECT_GE(gio_32orc_hash(name), 0);
    EXPECT_LT(gio_32orc_hash(name), 256);
  }
}

class Library : public Orcad {
 protected:
  const gio_orc_library* load(const std::string& name) {
    const gio_orc_library* lib = nullptr;
    gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, dir_.file("t.sch"));
    EXPECT_EQ(run([&] { lib = gio_l_orc_load(h, dir_.file(name)); }), 0) << ged_u_err_last_msg();
    return lib;
  }
  // The path of the library that holds a part, searching from t.sch's place.
  std::string holder(const std::string& schematic, const char* part) {
    gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, schematic);
    const gio_orc_library* lib = nullptr;
    std::uint32_t control = 0;
    EXPECT_EQ(run([&] { lib = gio_l_orc_find_part(h, part, &control); }), 0) << ged_u_err_last_msg();
    return lib != nullptr ? lib->path : "";
  }
};

TEST_F(Library, PartsAreFoundByNameOrUnderAPrefixOfEitherTable) {
  for (int bits : {16, 32}) {
    gio_l_orc_cache_clear();
    files("library p.lib " + std::to_string(bits) + "\nprefix 1 3 74LS\nprefix 2 4 SN\n"
          "part 00 10 10 mask 8\npart 04 10 10 mask 16\npart 08 10 10\n");
    const gio_orc_library* lib = load("p.lib");
    ASSERT_NE(lib, nullptr);
    std::uint32_t control = 0;
    EXPECT_EQ(gio_orc_find_part_in(*lib, "74ls00", &control), 1) << bits;
    EXPECT_EQ(gio_orc_find_part_in(*lib, "00", &control), 1) << bits;
    EXPECT_EQ(gio_orc_find_part_in(*lib, "SN04", &control), 1) << bits << " slot 4 of the second table";
    EXPECT_EQ(gio_orc_find_part_in(*lib, "74LS04", &control), 0) << bits << " mask of another slot";
    EXPECT_EQ(gio_orc_find_part_in(*lib, "74LS08", &control), 0) << bits << " an entry without a mask";
    EXPECT_EQ(gio_orc_find_part_in(*lib, "08", &control), 1) << bits;
  }
}

// Entries of one name: the first in file order whose mask fits wins, in
// any case of the name, among enough entries to share the index's buckets.
TEST_F(Library, OfEntriesOfOneNameTheFirstInFileOrderWhoseMaskFitsIsFound) {
  for (int bits : {16, 32}) {
    gio_l_orc_cache_clear();
    std::string d = "library d.lib " + std::to_string(bits) + "\nprefix 1 3 74LS\nprefix 2 4 SN\n";
    for (int k = 0; k < 40; ++k) d += "part F" + std::to_string(k) + " 10 10\n";
    d += "part 00 10 10 mask 8\npart 00 20 20 mask 16\npart 00 30 30 mask 24\n";
    files(d);
    const gio_orc_library* lib = load("d.lib");
    ASSERT_NE(lib, nullptr);
    std::uint32_t plain = 0, by_ls = 0, by_sn = 0, upper = 0;
    ASSERT_EQ(gio_orc_find_part_in(*lib, "00", &plain), 1) << bits;
    ASSERT_EQ(gio_orc_find_part_in(*lib, "74ls00", &by_ls), 1) << bits;
    ASSERT_EQ(gio_orc_find_part_in(*lib, "SN00", &by_sn), 1) << bits;
    EXPECT_EQ(by_ls, plain) << bits << ": the first entry, mask 8, is slot 3's";
    EXPECT_NE(by_sn, plain) << bits << ": slot 4 skips the first entry for the second";
    for (int k = 0; k < 40; ++k) {
      const std::string lower = "f" + std::to_string(k);
      EXPECT_EQ(gio_orc_find_part_in(*lib, lower, &upper), 1) << bits << " " << lower;
    }
    EXPECT_EQ(gio_orc_find_part_in(*lib, "F40", &upper), 0) << bits;
  }
}

// A name is found in any case of its ASCII letters, whatever its length
// (names of one word and of several, the last one cut short, are hashed in
// words), and only so: the characters next to the letters, which differ
// from others by the same bit as the cases, do not fold.
TEST_F(Library, NamesOfEveryLengthAreFoundInAnyCaseOfTheirLettersOnly) {
  const char* const names[] = {
      "Q",    "ab",   "Mixed7", "ABCDEFGH",        "ABCDEFGH1", "abcdefgh2", "Long_Part_Name_16",
      "xyz@", "xyz[", "X_Y",    "Zz0123456789zZ_x"};
  const struct {
    const char* query;
    int found;
  } queries[] = {{"q", 1},
                 {"AB", 1},
                 {"mIXED7", 1},
                 {"abcdefgh", 1},
                 {"abcdefgh1", 1},
                 {"ABCDEFGH2", 1},
                 {"ABCDEFGH3", 0},
                 {"long_part_name_16", 1},
                 {"Long_Part_Name_1", 0},
                 {"XYZ@", 1},
                 {"xyz`", 0},
                 {"XYZ[", 1},
                 {"xyz{", 0},
                 {"x_y", 1},
                 {"x\x7fy", 0},
                 {"zZ0123456789Zz_X", 1},
                 {"zZ0123456789Zz_Y", 0}};
  for (int bits : {16, 32}) {
    gio_l_orc_cache_clear();
    std::string d = "library n.lib " + std::to_string(bits) + "\n";
    for (const char* name : names) d += std::string("part ") + name + " 10 10\n";
    files(d);
    const gio_orc_library* lib = load("n.lib");
    ASSERT_NE(lib, nullptr);
    for (const auto& q : queries) {
      std::uint32_t control = 0;
      EXPECT_EQ(gio_orc_find_part_in(*lib, q.query, &control), q.found) << bits << " " << q.query;
    }
  }
}

TEST_F(Library, TheSchematicsDirectoryComesBeforeUserLibAndEachDirectoryGoesInNameOrder) {
  ASSERT_EQ(system(("mkdir -p '" + dir_.file("proj") + "' '" + dir_.file("user1") + "' '" + dir_.file("user2") + "'").c_str()), 0);
  files("library proj/b.lib 16\npart X 10 10\n"
        "library proj/a.lib 32\npart X 10 10\n"
        "library user1/u.lib 16\npart X 10 10\npart Y 10 10\n"
        "library user2/u.lib 16\npart Y 10 10\npart Z 10 10\n");
  qls_test::write_file(dir_.file("proj/c.lib"), "not a library at all, but long enough to hold a header");
  ge_put_cfg("USER_LIB", (dir_.file("user1") + ";" + dir_.file("user2") + "/").c_str());
  const std::string schematic = dir_.file("proj/t.sch");
  EXPECT_EQ(holder(schematic, "X"), dir_.file("proj/a.lib"));
  EXPECT_EQ(holder(schematic, "Y"), dir_.file("user1/u.lib"));
  EXPECT_EQ(holder(schematic, "Z"), dir_.file("user2/u.lib"));
  EXPECT_EQ(holder(schematic, "W"), "");
  // An empty file with the extension is no library either: it cannot be read.
  qls_test::write_file(dir_.file("proj/d.lib"), "");
  gio_l_orc_cache_clear();
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, schematic);
  std::uint32_t control = 0;
  EXPECT_EQ(run([&] { gio_l_orc_find_part(h, "W", &control); }), GED_ST_FILE_CONTENT);
  EXPECT_EQ(std::string(ged_u_err_last_msg()), "File " + dir_.file("proj/d.lib") + " is damaged or is not a drawing this program reads");
}

TEST_F(Library, UserLibEntriesBecomeDirectoriesAndAnEmptyEntryIsTheCurrentOne) {
  ASSERT_EQ(system(("mkdir -p '" + dir_.file("here") + "'").c_str()), 0);
  files("library here/h.lib 32\npart H 10 10\n");
  char kept[1024];
  ASSERT_NE(getcwd(kept, sizeof kept), nullptr);
  ASSERT_EQ(chdir(dir_.file("here").c_str()), 0);
  for (const char* value : {"", "nowhere;", ";nowhere", "nowhere;;elsewhere"}) {
    gio_l_orc_cache_clear();
    ge_put_cfg("USER_LIB", value);
    EXPECT_EQ(holder(dir_.file("t.sch"), "H"), "h.lib") << "'" << value << "'";
  }
  ge_put_cfg("USER_LIB", "nowhere");
  EXPECT_EQ(holder(dir_.file("t.sch"), "H"), "") << "no empty entry";
  ASSERT_EQ(chdir(kept), 0);
}

struct KeyCase {
  const char* orcad;
  const char* entry;  // the OrCAD name of the entry found, none: null
  const char* mapped;
};

TEST_F(Library, PartNamesMapThroughTheMappingFileWith74SeriesPrefixes) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, dir_.file("t.sch"));
  ASSERT_EQ(run([&] {
              gio_l_orc_parse_lmf(h,
                                  "BEGIN FUNCTION DECODER (a) RETURNS (y) FUNCTION 74138 (A) RETURNS (Y) END\n"
                                  "BEGIN FUNCTION NAND2 (IN1, IN2) RETURNS (OUT) FUNCTION 7400 (A, B) RETURNS (Y) END\n"
                                  "BEGIN FUNCTION CUSTOM (i) RETURNS (o) FUNCTION Abc (a) RETURNS (b) END\n",
                                  "orcad.lmf");
            }),
            0);
  const KeyCase cases[] = {
      {"74LS138", "74138", "DECODER"}, {"LS138", "74138", "DECODER"}, {"HC138", "74138", "DECODER"},
      {"138", "74138", "DECODER"},     {"74hct138", "74138", "DECODER"}, {"74LS00", "7400", "NAND2"},
      {"74LS00A", nullptr, "74LS00A"}, {"13", nullptr, "13"},         {"Abc", "Abc", "CUSTOM"},
      {"ABC", nullptr, "ABC"},         {"74LS13800", nullptr, "74LS13800"},
  };
  for (const KeyCase& c : cases) {
    std::string mapped;
    int index = gio_l_orc_read_lmf_part_name(c.orcad, &mapped);
    EXPECT_EQ(mapped, c.mapped) << c.orcad;
    std::string entry = index >= 0 ? gio_lmf[static_cast<std::size_t>(index)].orcad_name : "(none)";
    EXPECT_EQ(entry, c.entry != nullptr ? c.entry : "(none)") << c.orcad;
  }
  gio_l_orc_free_lmf(h);
  std::string mapped;
  EXPECT_EQ(gio_l_orc_read_lmf_part_name("74LS00", &mapped), -1);
  EXPECT_EQ(mapped, "74LS00");
}

TEST_F(Library, TheMappingFilesWordsPairPinsByPositionAndBadEntriesFailNamingTheFile) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, dir_.file("t.sch"));
  // Quotes keep parentheses and commas; a quoted BEGIN is still a keyword.
  ASSERT_EQ(run([&] {
              gio_l_orc_parse_lmf(h, "words (before) BEGIN FUNCTION F (\"a(1)\", b) RETURNS (y)\n"
                                     "FUNCTION P (\"A,1\" B) RETURNS (Y) END \"BEGIN\" x F2 RETURNS FUNCTION Q RETURNS END",
                                  "orcad.lmf");
            }),
            0);
  ASSERT_EQ(gio_lmf.size(), 2u);
  const gio_lmf_entry& e = gio_lmf[1].orcad_name == "P" ? gio_lmf[1] : gio_lmf[0];
  ASSERT_EQ(e.pins.size(), 3u);
  EXPECT_EQ(e.pins[0].function_pin, "a(1)");
  EXPECT_EQ(e.pins[0].orcad_pin, "A,1");
  EXPECT_EQ(e.pins[2].function_pin, "y");
  EXPECT_EQ(e.pins[2].orcad_pin, "Y");
  const char* bad[] = {
      "BEGIN FUNCTION F (a, b) RETURNS (y) FUNCTION P (A) RETURNS (Y) END",
      "BEGIN FUNCTION F (a) RETURNS (y) FUNCTION P (A, B) RETURNS (Y) END",
      "BEGIN FUNCTION F (a) RETURNS (y) FUNCTION P (A) RETURNS (Y)",
      "BEGIN FUNCTION F (a)",
  };
  for (const char* text : bad) {
    EXPECT_EQ(run([&] { gio_l_orc_parse_lmf(h, text, dir_.file("orcad.lmf").c_str()); }), GED_ST_FILE_CONTENT) << text;
    EXPECT_EQ(std::string(ged_u_err_last_msg()), "File " + dir_.file("orcad.lmf") + " is damaged or is not a drawing this program reads");
  }
  std::string many;
  for (int i = 0; i <= GIO_LMF_MAX; ++i) many += "BEGIN FUNCTION G RETURNS FUNCTION P" + std::to_string(i) + " RETURNS END\n";
  EXPECT_EQ(run([&] { gio_l_orc_parse_lmf(h, many, "orcad.lmf"); }), GED_ST_FILE_CONTENT);
  many.erase(many.rfind("BEGIN"));
  EXPECT_EQ(run([&] { gio_l_orc_parse_lmf(h, many, "orcad.lmf"); }), 0);
  EXPECT_EQ(static_cast<int>(gio_lmf.size()), GIO_LMF_MAX);
  gio_l_orc_free_lmf(h);
}

TEST_F(Library, PinNamesLoseTheirOverlinesAndResolveToPrimitivePorts) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, dir_.file("t.sch"));
  ASSERT_EQ(run([&] { gio_l_orc_register_db_functions(h); }), 0);
  std::string name = "\xC3\xCC\xD2";  // CLR, overlined
  EXPECT_EQ(gio_l_orc_map_pin_name(name, nullptr, 0, -2), 0);
  EXPECT_EQ(name, "C/L/R/");
  const std::int32_t nand2 = db_symbol_type("NAND2");
  std::vector<gio_lmf_pin> map = {{"A", "IN1"}, {"B", "IN2"}, {"Y", "OUT"}};
  struct Case {
    const char* pin;
    int stub;
    int resolved;
    const char* name;
  } cases[] = {{"a", -2, 1, "2"}, {"B", -2, 1, "3"}, {"Y", -2, 1, "1"}, {"C", -2, 0, "C"},
               {"C", 0, 1, "2"},  {"3", -2, 1, "3"}, {"4", -2, 0, "4"}};
  for (const Case& c : cases) {
    std::string pin = c.pin;
    EXPECT_EQ(gio_l_orc_map_pin_name(pin, &map, nand2, c.stub), c.resolved) << c.pin;
    EXPECT_EQ(pin, c.name) << c.pin;
  }
}

TEST_F(Library, PartsAreDrawnAsRectanglesWithShownPinNamesOrFromVectorsWithHiddenOnes) {
  for (int bits : {16, 32}) {
    gio_l_orc_cache_clear();
    std::string b = std::to_string(bits);
    files("library l.lib " + b + "\n"
          "part BOX 30 30\npin left 1 input d clock\npin right 1 output q dot\npin top 1 input s short\n"
          "pin bottom 1 none gnd\n"
          "part ART 30 30\npin left 1 input a\nline 0 0 30 0\ncircle 10 10 5\nvtext 5 5 shown\nvtext 5 5  hidden\n"
          "arc 10 10 5 5 5 10 5\n"
          "schematic t.sch " + b + "\npart 100 100 0 0 BOX\npart 400 100 0 0 ART\n");
    std::string d = dump(imported("t.sch"));
    // BOX: long pins left and right (48), a short one on top (16); its power pin draws nothing.
    EXPECT_NE(d.find("  size 144x80\n"), std::string::npos) << d;
    EXPECT_NE(d.find("  text7 attr2 font0 o0 d1 (56,45) 'd'\n"), std::string::npos) << bits << d;  // shown, moved past the clock
    EXPECT_NE(d.find("  line4 (56,48)-(48,56) s0 w0 dots00\n"), std::string::npos) << d;  // the clock triangle
    EXPECT_NE(d.find("  circle (104,48) r8\n"), std::string::npos) << d;  // the inversion circle
    EXPECT_NE(d.find("  line2 (112,48)-(144,48) s0 w0 dots00\n"), std::string::npos) << d;  // shortened by the circle
    EXPECT_NE(d.find("  stub (64,80) 's'\n"), std::string::npos) << d;
    EXPECT_EQ(d.find("'gnd'"), std::string::npos) << d;
    EXPECT_NE(d.find("attr19 font1 o0 d1 (59,64) 'BOX'"), std::string::npos) << d;
    // ART: vectors, a hidden pin name, a text starting with a blank not drawn.
    EXPECT_NE(d.find("  text7 attr2 font0 o0 d0 "), std::string::npos) << d;
    EXPECT_NE(d.find("'shown'"), std::string::npos) << d;
    EXPECT_EQ(d.find("hidden"), std::string::npos) << d;
    EXPECT_NE(d.find("  circle (64,48) r8\n"), std::string::npos) << d;
    // Both dx values positive and dy1 < dy2: the arc's points come P2, P1.
    EXPECT_NE(d.find("  arc (64,48) r8 (72,32)-(72,40)\n"), std::string::npos) << d;
  }
}

TEST_F(Library, MappedGatesNumberTheirPinsAndUnmatchedPrimitivePinsWarn) {
  lmf("BEGIN FUNCTION NAND2 (IN1, IN2) RETURNS (OUT) FUNCTION 7400 (A, B) RETURNS (Y) END\n");
  files("library l.lib 32\npart 74LS00 30 30\npin left 1 input P\npin left 2 input Q\npin right 1 output R\n"
        "part 7400X 30 30\npin left 1 input A\npin left 2 input B\npin right 1 output Y\npin bottom 1 input C\n"
        "schematic t.sch 32\npart 100 100 0 0 74LS00\npart 400 100 0 0 7400X\n");
  std::string d = dump(imported("t.sch"));
  // 74LS00 maps to NAND2: pins numbered by order, output 1, inputs 2 and 3.
  for (const char* stub : {"  stub (0,48) '2'\n", "  stub (0,32) '3'\n", "  stub (144,48) '1'\n"})
    EXPECT_NE(d.find(stub), std::string::npos) << stub << d;
  EXPECT_NE(d.find("attr1 font1 o0 d1 (49,64) 'NAND2'"), std::string::npos) << d;
  EXPECT_NE(d.find("attr19 font1 o0 d1 (49,96) '7400X'"), std::string::npos) << d;
  EXPECT_EQ(gio_test::orcad_warnings(), std::vector<std::string>{});
  // A part named like a primitive whose pins do not all match its ports.
  files("library l.lib 32\npart NAND2 30 30\npin left 1 input A\npin left 2 input B\npin right 1 output Y\n"
        "pin bottom 1 input C\nschematic u.sch 32\npart 100 100 0 0 NAND2\n");
  gio_l_orc_cache_clear();
  std::string u = dump(imported("u.sch"));
  EXPECT_NE(u.find("attr19 font1 o0 d1 (49,96) 'NAND2'"), std::string::npos) << u;
  EXPECT_EQ(gio_test::orcad_warnings(),
            std::vector<std::string>{"Not every pin of primitive NAND2 matches one of its ports: the part is drawn as a symbol"});
}

// The 16-bit part list is read in file order: 74LS00 is met first, and
// heads go to the front as they are met.
TEST_F(Library, TwoPartNamesMappingToOneShareASymbolAndWarn) {
  lmf("BEGIN FUNCTION NAND2 (IN1, IN2) RETURNS (OUT) FUNCTION 7400 (A, B) RETURNS (Y) END\n");
  files("library l.lib 16\npart 74LS00 30 30\npin left 1 input A\npin left 2 input B\npin right 1 output Y\n"
        "part 74HC00 30 30\npin left 1 input A\npin left 2 input B\npin right 1 output Y\n"
        "schematic t.sch 16\npart 100 100 0 0 74LS00\npart 400 100 0 0 74HC00\n");
  std::string d = dump(imported("t.sch"));
  EXPECT_EQ(lines_with(d, "symbol body0").size(), 2u) << d;
  EXPECT_EQ(gio_test::orcad_warnings(),
            std::vector<std::string>{"OrCAD parts 74HC00 and 74LS00 both map to NAND2: they share one symbol"});
}

TEST_F(Library, DamagedLibrariesFailNamingTheLibrary) {
  struct Case {
    const char* description;
    std::size_t patch_at;  // 0: none
    std::uint8_t value;
    bool from_end = false;  // patch_at counts back from the file's end
  } cases[] = {
      // The name offset of the part's index entry (the second; 32-bit
      // entries of 16 bytes from 1648) reaching past the file.
      {"library l.lib 32\npart P 10 10\npin left 1 input a\n", 1648 + 16 + 4 + 3, 0x7F},
      // The part's name, the last in the file, longer than the bytes left.
      {"library l.lib 32\npart P 10 10\npin left 1 input a\n", 2, 2, true},
      // The 32-bit index size (pair 4) reaching far past the file.
      {"library l.lib 32\npart P 10 10\npin left 1 input a\n", 32 + 24 + 3, 0x7F},
      // A 32-bit pin kind above 8 (the first pin record of the first block).
      {"library l.lib 32\npart P 10 10\npin left 1 input a\n", 1648 + 32 + 41, 9},
      // A 16-bit pin count beyond the control area.
      {"library l.lib 16\npart P 10 10\npin left 1 input a\n", 18 + 9 + 2 + 16 + 2 + 3 + 64 + 256 + 2 + 2 + 7,
       0x7F},
      // A vector list of an unknown element code.
      {"library l.lib 32\npart P 10 10\npin left 1 input a\nline 0 0 10 0\n", 0, 0},
  };
  for (const Case& c : cases) {
    gio_l_orc_cache_clear();
    files(std::string(c.description) + "schematic t.sch 32\npart 0 0 0 0 P\n");
    std::vector<std::uint8_t> b = bytes("l.lib");
    if (c.patch_at != 0) {
      ASSERT_LT(c.patch_at, b.size());
      const std::size_t at = c.from_end ? b.size() - c.patch_at : c.patch_at;
      if (c.from_end) ASSERT_EQ(b[at], 1) << "the length of the name P";
      b[at] = c.value;
    } else {
      // The line element's code byte: the vector area sits before the names.
      std::size_t names = b.size() - 3;
      b[names - 11] = 9;
    }
    qls_test::write_bytes(dir_.file("l.lib"), b);
    gio_drawing_handle h = 0;
    EXPECT_EQ(import("t.sch", &h), GED_ST_FILE_CONTENT) << c.description;
    EXPECT_EQ(std::string(ged_u_err_last_msg()), "File " + dir_.file("l.lib") + " is damaged or is not a drawing this program reads");
  }
}

TEST_F(Library, WithoutAMappingFilePartsKeepTheirOrcadNames) {
  files("library l.lib 16\npart 7400 30 30\npin left 1 input A\npin left 2 input B\npin right 1 output Y\n"
        "schematic t.sch 16\npart 100 100 0 0 74LS00\npart 400 100 0 0 7400\n");
  std::string d = dump(imported("t.sch"));
  EXPECT_NE(d.find("attr19 font1 o0 d1 (54,64) '7400'"), std::string::npos) << d;
  EXPECT_NE(d.find("  stub (0,48) 'A'\n"), std::string::npos) << d;
  EXPECT_EQ(gio_test::orcad_warnings().size(), 1u) << "74LS00 is in no library";
}

}  // namespace
