// Part and family table: the generated table, lookups by mode, enumeration
// and damaged part-information files.
#include "genlib/ge_part.h"

#include <cstring>

#include "ge_devtest.h"

using ge_devtest::DeviceTest;
using ge_devtest::reports;

namespace {

class PartTableTest : public DeviceTest {
 protected:
  // Installs a part-information file of our own as the program's.
  void install(const std::string& text) {
    qls_test::write_file(scratch_.file("partinfo.crf"), text);
    ge_devtest::use_program_dir(scratch_.path());
  }
};

// Ids follow the file order from 1, families included: RIDGE is 1, PHID 6 and the SLATE part 9.
// The first token is the count. In a row the 11th token marks a family, the 12th hides the entry
// and the last is the family code. Lookups ignore case, so PA1 and pa1 share a name, like the two
// SLATE rows.
const char* kTable =
    "9\n"
    "RIDGE - - 0 0 - 0 0 0 0 1 0 1\n"
    "SLATE - - 0 0 - 0 0 0 0 1 0 2\n"
    "PA1 GA - 4 2 PA1 0 0 1 1 0 0 1\n"
    "PA2 GA - 4 4 PA2 0 1 1 0 0 0 1\n"
    "PB1 GB MB 8 3 PB1 0 0 1 1 0 0 2\n"
    "PHID GH - 9 1 PHID 0 0 1 1 0 1 1\n"
    "PA3 GA - 4 1 PA3 0 0 1 1 0 0 1\n"
    "pa1 GZ - 5 6 PZ 0 0 0 0 0 0 1\n"
    "SLATE GS - 7 1 - 0 0 1 1 0 0 2\n";

// Nothing is installed here, so the lookups run on the table that the fixture leaves in place.
TEST_F(PartTableTest, GeneratedTableListsEveryPartWithItsFiles) {
  struct Row {
    const char* part;
    const char* generic;
    const char* maf;
    int package;
    int family;
  };
  const Row rows[] = {{"BW0610D24", "BW0610", "", 1, 3},      {"BW0610J28", "BW0610", "", 2, 3},
                      {"BW0610T32", "BW0610", "", 5, 3},      {"RG1032J44", "RG1032", "", 2, 1},
                      {"SL2064J68", "SL2064", "SL2064", 2, 2},      {"BS1064J44", "BS1064", "BS1064", 2, 10},
                      {"LM0896J84", "LM0896", "LM0896", 2, 6}, {"LM0896G100", "LM0896", "LM0896", 3, 6},
                      {"WV1064Q100", "WV1064", "WV1064", 4, 16}, {"RG1116J28", "RG1116", "", 2, 1},
                      {"RG1164J68", "RG1164", "", 2, 1},      {"RG1164Q100", "RG1164", "", 4, 1},
                      {"LM1048J44", "LM1048", "LM1048", 2, 6}, {"BW0948J68", "BW0948", "", 2, 3},
                      {"RG2016D24", "RG2016", "", 1, 1},      {"RG1064J84", "RG1064", "", 2, 1},
                      {"RG1256Q208", "RG1256", "", 4, 1},     {"RG3064J84", "RG3064", "", 2, 1},
                      {"LM1536Q208", "LM1536", "LM1536", 4, 6}, {"WV4000Q100", "WV4000", "WV4000", 4, 16},
                      {"SL2128J84", "SL2128", "SL2128", 2, 2},
                      {"SL2114J68", "SL2114", "", 2, 2},      {"SL2127J68", "SL2127", "", 2, 2},
                      {"BS2062J44", "BS2062", "", 2, 10}};
  // Families and hidden entries count as well: the 24 rows above, the three programmer's parts and
  // three EPROMs below and the 8 families make 38.
  EXPECT_EQ(ge_get_number_of_parts(), 38);
  EXPECT_EQ(ge_get_number_of_families(), 8);
  // The programmer's parts of types no placer handles, and their family,
  // are hidden as well.
  for (const char* part : {"RG6128Q100", "RG9192Q144", "LX1064J68"}) {
    EXPECT_EQ(ge_part_id_of_part_name(part), 0) << part;
    EXPECT_NE(ge_mode_part_id_of_part_name(GE_ALL_PARTS_MODE, part), 0) << part;
  }
  EXPECT_EQ(ge_family_of_family_name("lattixlogic"), 0);
  // The configuration EPROMs and their family are hidden: only lookups of
  // every entry find them.
  for (const char* eprom : {"SP1024D8", "SP0064D8", "SP0128D8"}) {
    EXPECT_EQ(ge_part_id_of_part_name(eprom), 0) << eprom;
    // The generic name is the part name without its ending: SP1024D8 gives SP1024.
    EXPECT_STREQ(ge_mode_generic_part_name(GE_ALL_PARTS_MODE, eprom), std::string(eprom).substr(0, 6).c_str());
  }
  EXPECT_EQ(ge_family_of_family_name("spindle"), 0);
  // The 128-macrocell Slate part's type makes the fitter try it without and then with its 2x2 multiplexers.
  EXPECT_EQ(ge_generic_part_type("SL2128J84"), 52);
  EXPECT_EQ(ge_mode_family_of_family_name(GE_ALL_PARTS_MODE, "spindle"), 7);
  part_info* table = nullptr;
  ASSERT_EQ(ge_get_part_info_pointer(&table), 1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.part);
    int id = ge_part_id_of_part_name(r.part);
    // 0 means not found, and an id indexes the table directly, so the test must stop here before
    // table[id] is read for the wrong entry.
    ASSERT_GT(id, 0);
    EXPECT_STREQ(ge_generic_part_name(r.part), r.generic);
    EXPECT_STREQ(ge_maf_part_name(r.part), r.maf);
    EXPECT_STREQ(ge_dmf_part_name(r.part), r.part);
    EXPECT_EQ(ge_package_type(r.part), r.package);
    EXPECT_EQ(table[id].family_code, r.family);
  }
  // The SVF writer's parts carry their generic part types.
  for (const auto& [part, type] : {std::pair{"SL2114J68", 114}, {"SL2127J68", 127}, {"BS2062J44", 62}})
    EXPECT_EQ(ge_generic_part_type(part), type) << part;
  // Names match in any case. The numbers are family codes, which have gaps, and not ids.
  const std::pair<const char*, int> families[] = {{"ridge", 1}, {"Slate", 2}, {"BARROW", 3},
                                                  {"loom", 6},  {"basalt", 10}, {"Weave", 16}};
  for (const auto& [name, code] : families) {
    EXPECT_EQ(ge_family_of_family_name(name), code) << name;
    EXPECT_TRUE(ge_family_name_of_family(code) != nullptr);
  }
}

TEST_F(PartTableTest, ModesAndDuplicateNames) {
  install(kTable);
  // A hidden part is seen only in mode 12.
  EXPECT_EQ(ge_mode_part_id_of_part_name(12, "PHID"), 6);
  EXPECT_EQ(ge_mode_part_id_of_part_name(10, "PHID"), 0);
  EXPECT_EQ(ge_part_id_of_part_name("phid"), 0);
  EXPECT_EQ(ge_mode_generic_part_type(12, "phid"), 9);
  EXPECT_EQ(ge_generic_part_type("PHID"), 0);
  // Two entries of one name: the scan returns the higher id.
  EXPECT_EQ(ge_part_id_of_part_name("PA1"), 8);
  // PA1 in row 3 and pa1 in row 8 match alike, so the generic name comes from row 8: GZ, not GA.
  EXPECT_STREQ(ge_generic_part_name("PA1"), "GZ");
  // A family's name is found by the scan, never from the remembered id.
  EXPECT_EQ(ge_part_id_of_part_name("SLATE"), 9);
  // Asked twice, since the first call could leave id 1 remembered; the second must still find the
  // family by the scan.
  EXPECT_EQ(ge_part_id_of_part_name("RIDGE"), 1);
  EXPECT_EQ(ge_part_id_of_part_name("RIDGE"), 1);
  // The result is the code from the family's own row; the part that is also called SLATE, id 9,
  // plays no role. PA1 is a part and no family, so it gives 0.
  EXPECT_EQ(ge_family_of_family_name("slate"), 2);
  EXPECT_EQ(ge_family_of_family_name("PA1"), 0);
  EXPECT_STREQ(ge_family_name_of_family(1), "RIDGE");
  EXPECT_EQ(ge_family_name_of_family(7), nullptr);
  EXPECT_EQ(ge_is_advanced_information("PA2"), 1);
  EXPECT_STREQ(ge_maf_part_name("PB1"), "MB");
  EXPECT_EQ(ge_generic_part_name("nothing"), nullptr);
}

TEST_F(PartTableTest, EnumerationByCriterion) {
  install(kTable);
  // Walks the matches of one criterion, starting from id 0 and feeding back the last id until 0 is
  // returned.
  auto list = [](int criterion, int family, int mode) {
    std::vector<int> ids;
    for (int id = ge_mode_find_next_part_id(mode, 0, criterion, family); id;
         id = ge_mode_find_next_part_id(mode, id, criterion, family))
      ids.push_back(id);
    return ids;
  };
  // Criterion 1 lists the families. PA2, id 4, has 1 and 0 as its 9th and 10th tokens and is
  // listed under criterion 2 but not under 3; pa1, id 8, has 0 in both and is in neither list. The
  // hidden PHID, id 6, appears in mode 12 but not in 11.
  EXPECT_EQ(list(1, 0, 11), (std::vector<int>{1, 2}));
  EXPECT_EQ(list(2, 1, 11), (std::vector<int>{3, 4, 7}));
  EXPECT_EQ(list(3, 1, 11), (std::vector<int>{3, 7}));
  EXPECT_EQ(list(3, 1, 12), (std::vector<int>{3, 6, 7}));
  EXPECT_EQ(list(4, 1, 12), std::vector<int>{});
  // The base of PA3 is the first entry with the same generic name, GA, which is id 3.
  EXPECT_STREQ(ge_base_name_of_part("PA3"), "PA1");
  EXPECT_EQ(ge_base_name_of_part("none"), nullptr);
}

TEST_F(PartTableTest, PackageNames) {
  // Indexed by package type. The letters are those seen in the part names: BW0610T32 has package 5
  // and a T. Types 0 and 7, just outside the range 1 to 6, have no name.
  const char* expected[] = {nullptr, "D", "J", "G", "Q", "T", "B", nullptr};
  for (int t = 0; t <= 7; ++t) {
    const char* n = ge_get_package_name(t);
    if (expected[t])
      EXPECT_STREQ(n, expected[t]);
    else
      EXPECT_EQ(n, nullptr);
  }
}

TEST_F(PartTableTest, TruncatedFileIsAnErrorAndKeepsTheCompleteEntries) {
  // Count 5, two complete entries, the third cut short.
  install("5\nRIDGE - - 0 0 - 0 0 0 0 1 0 1\nPA1 GA - 4 2 PA1 0 0 1 1 0 0 1\nPA2 GA - 4\n");
  // This first query reads the file. The table's size comes from the two complete entries, not
  // from the count of 5.
  EXPECT_EQ(ge_get_number_of_parts(), 2);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].id, GE_MSG_PARTINFO);
  EXPECT_EQ(ge_part_id_of_part_name("PA1"), 2);
  EXPECT_EQ(ge_part_id_of_part_name("PA2"), 0);
  EXPECT_EQ(ge_get_number_of_families(), 1);
  EXPECT_EQ(reports().size(), 1u);  // reported once, not on every query
}

// Entries are read by their tokens, whatever white space parts them and
// whether or not the last line ends.
TEST_F(PartTableTest, AnyWhiteSpacePartsTheTokens) {
  // The four texts hold the same two entries: plain, with CR LF line ends, on one line parted by
  // tabs, a vertical tab and a form feed with no newline at the end, and spread out by blank
  // lines.
  const char* cases[] = {
      "2\nRIDGE - - 0 0 - 0 0 0 0 1 0 1\nPA1 GA MA 4 2 PA1 0 0 1 1 0 0 1\n",
      "2\r\nRIDGE - - 0 0 - 0 0 0 0 1 0 1\r\nPA1 GA MA 4 2 PA1 0 0 1 1 0 0 1\r\n",
      "  2\tRIDGE\t-\t- 0 0 - 0 0 0 0 1 0 1 PA1\vGA\fMA 4 2 PA1 0 0 1 1 0 0 1",
      "\n\n2\n\nRIDGE - - 0 0 - 0 0 0 0 1 0 1\n\n   PA1 GA MA 4 2 PA1 0 0 1 1 0 0 1   \n\n",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    install(text);
    EXPECT_EQ(ge_read_part_and_family_info(), 1);
    EXPECT_EQ(ge_get_number_of_parts(), 2);
    EXPECT_EQ(ge_get_number_of_families(), 1);
    EXPECT_EQ(ge_part_id_of_part_name("PA1"), 2);
    EXPECT_STREQ(ge_generic_part_name("PA1"), "GA");
    EXPECT_TRUE(reports().empty());
  }
}

TEST_F(PartTableTest, MalformedFiles) {
  // In the last case one complete entry stands behind a count of 2000000000. The read fails as for
  // a truncated file, yet the entry is kept, as the checks after the loop show.
  const char* cases[] = {
      "x\n",                                                                  // no count
      "-3\n",                                                                 // negative count
      "1\nTHIS_PART_NAME_IS_MUCH_LONGER_THAN_32_CHARS GA - 4 2 P 0 0 1 1 0 0 1\n",  // name too long
      "1\nPA1 GENERIC99 - 4 2 P 0 0 1 1 0 0 1\n",                             // generic name too long
      "1\nPA1 GA - four 2 P 0 0 1 1 0 0 1\n",                                 // not a number
      "2000000000\nPA1 GA - 4 2 P 0 0 1 1 0 0 1\n",                           // count far beyond the file
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    install(text);
    EXPECT_EQ(ge_read_part_and_family_info(), 0);
    EXPECT_EQ(ge_part_id_of_part_name("XYZ"), 0);
  }
  install("2000000000\nPA1 GA - 4 2 P 0 0 1 1 0 0 1\n");
  EXPECT_EQ(ge_part_id_of_part_name("PA1"), 1);
  EXPECT_EQ(ge_get_number_of_parts(), 1);
}

TEST_F(PartTableTest, MissingFileIsRetriedAndALoadedTableIsKept) {
  ge_devtest::use_program_dir(scratch_.path());
  // There is no file yet, so there are no parts. The failed open is not remembered: the next count
  // after the file is written tries again and finds all 9 entries. A truncated file, by contrast,
  // is reported once and its entries stay in use.
  EXPECT_EQ(ge_get_number_of_parts(), 0);
  EXPECT_EQ(ge_part_id_of_part_name("PA1"), 0);
  qls_test::write_file(scratch_.file("partinfo.crf"), kTable);
  EXPECT_EQ(ge_get_number_of_parts(), 9);
  // The table is in memory by now, so PB1 is still found after its file is gone.
  std::remove(scratch_.file("partinfo.crf").c_str());
  EXPECT_EQ(ge_part_id_of_part_name("PB1"), 5);
}

}  // namespace
