// Packed option record, synthesis family classes and style lookups.
#include "genlib/app/ge_ss_style.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "genlib/ge_logopt.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_asg_style.h"
#include "msgw/msg.h"
#include "support/qls_testutil.h"
#include "hrw_testsupport.h"

namespace {

// Options that have a two-bit field, in record order.
const int field_options[] = {0,  1,  2,  3,  4,  5,  7,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                             19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 38, 39, 40, 41, 42, 43, 44};

// Unset is 2 in a two-bit field, so sixteen unset fields give 0xAAAAAAAA. The numeric options 6
// and 8 use -1 instead, option 27 has no field yet answers 2, and options 31 to 37 answer 16.
TEST(GeStyle, FreshRecordIsUnsetEverywhere) {
  at_struct rec;
  rec.fields[2] = 0x00123456u;
  ge_init_attribute_struct(&rec);
  for (int option : field_options) EXPECT_EQ(ge_get_db_value_in_at_struct(option, &rec), 2) << option;
  EXPECT_EQ(ge_get_db_value_in_at_struct(6, &rec), -1);
  EXPECT_EQ(ge_get_db_value_in_at_struct(8, &rec), -1);
  EXPECT_EQ(ge_get_db_value_in_at_struct(27, &rec), 2);
  for (int option = 31; option <= 37; ++option) EXPECT_EQ(ge_get_db_value_in_at_struct(option, &rec), 16);
  EXPECT_EQ(rec.fields[0], 0xAAAAAAAAu);
  EXPECT_EQ(rec.fields[1], 0xAAAAAAAAu);
  EXPECT_EQ(rec.fields[2], 0xAA123456u);  // the low 24 bits are no option fields
}

// Fields are packed from the top bit down, sixteen to a word, in the order of field_options.
// Options without a two-bit field take no room, so 7 follows 5 directly (shifts 18 and 20). The
// top two bits of the third word belong to no option, so 42 starts at shift 28.
TEST(GeStyle, FieldsLieWhereTheLayoutSays) {
  struct Case {
    int option;
    int word;  // index into fields
    int shift;
  };
  const Case cases[] = {{0, 0, 30}, {5, 0, 20}, {7, 0, 18}, {17, 0, 0},  {18, 1, 30}, {26, 1, 14},
                        {28, 1, 12}, {30, 1, 8}, {41, 1, 0}, {42, 2, 28}, {43, 2, 26}, {44, 2, 24}};
  for (const Case& c : cases) {
    // Zeroed, not initialised to unset: writing 3 must then leave exactly two bits set in the
    // three words. Option 26, for one, gives 0xC000 in word 1 and zero in the others.
    at_struct rec{};
    ge_set_db_value_in_at_struct(c.option, 3, &rec);
    at_struct expect{};
    expect.fields[c.word] = 3u << c.shift;
    EXPECT_EQ(rec.fields[0], expect.fields[0]) << c.option;
    EXPECT_EQ(rec.fields[1], expect.fields[1]) << c.option;
    EXPECT_EQ(rec.fields[2], expect.fields[2]) << c.option;
  }
}

// All fields are written before any is read, so overlapping fields would show up. The value
// follows the position in field_options, not the option number: option 7 stands at position 6 and
// gets 6 % 4 = 2.
TEST(GeStyle, EveryFieldHoldsItsOwnValue) {
  at_struct rec;
  ge_init_attribute_struct(&rec);
  int i = 0;
  for (int option : field_options) ge_set_db_value_in_at_struct(option, i++ % 4, &rec);
  ge_set_db_value_in_at_struct(6, 12, &rec);
  ge_set_db_value_in_at_struct(8, 7, &rec);
  ge_set_db_value_in_at_struct(27, 0, &rec);  // no field: ignored
  ge_set_db_value_in_at_struct(33, 0, &rec);
  i = 0;
  for (int option : field_options) EXPECT_EQ(ge_get_db_value_in_at_struct(option, &rec), i++ % 4) << option;
  EXPECT_EQ(ge_get_db_value_in_at_struct(6, &rec), 12);
  EXPECT_EQ(ge_get_db_value_in_at_struct(8, &rec), 7);
  EXPECT_EQ(ge_get_db_value_in_at_struct(27, &rec), 2);

  ge_set_db_value_in_at_struct(0, 5, &rec);  // the low two bits
  EXPECT_EQ(ge_get_db_value_in_at_struct(0, &rec), 1);
  // This setter takes a GE_AT_ value and converts it to the stored form, GE_AT_PARTIAL becoming 3
  // here, whereas ge_set_db_value_in_at_struct stores the raw bits.
  ge_set_attribute_struct(12, GE_AT_PARTIAL, &rec);
  EXPECT_EQ(ge_get_db_value_in_at_struct(12, &rec), 3);
  ge_set_attribute_struct(6, 20, &rec);  // numeric: the number itself
  EXPECT_EQ(ge_get_db_value_in_at_struct(6, &rec), 20);
  ge_set_attribute_struct(27, GE_AT_STRING_VALUE, &rec);  // no field, nothing to convert
}

TEST(GeStyle, DefaultsFillOnlyUnsetFields) {
  at_struct rec, defaults;
  ge_init_attribute_struct(&rec);
  ge_init_attribute_struct(&defaults);
  for (int option : field_options) ge_set_db_value_in_at_struct(option, 3, &defaults);
  defaults.carry_length = 9;
  defaults.cascade_length = 4;
  // Zero is a real setting and must survive the fill; only 2 counts as unset in these fields, and
  // -1 in the lengths.
  ge_set_db_value_in_at_struct(0, 0, &rec);
  ge_set_db_value_in_at_struct(1, 1, &rec);
  ge_set_db_value_in_at_struct(2, 3, &rec);
  ge_set_db_value_in_at_struct(3, 2, &defaults);  // a default that is itself unset
  rec.carry_length = 5;
  ge_set_default_attribute_struct(&rec, &defaults);
  EXPECT_EQ(ge_get_db_value_in_at_struct(0, &rec), 0);
  EXPECT_EQ(ge_get_db_value_in_at_struct(1, &rec), 1);
  EXPECT_EQ(ge_get_db_value_in_at_struct(2, &rec), 3);
  EXPECT_EQ(ge_get_db_value_in_at_struct(3, &rec), 2);
  EXPECT_EQ(ge_get_db_value_in_at_struct(44, &rec), 3);
  EXPECT_EQ(rec.carry_length, 5);
  EXPECT_EQ(rec.cascade_length, 4);
  EXPECT_EQ(rec.fields[2] >> 30, 2u);  // the defaults' spare field is 2 as well
}

// The result is 1 when no field conflicts, and a conflict needs the field set in both records, to
// different values. Option 9 set just in a and 10 just in b is none.
TEST(GeStyle, CompareIgnoresFieldsUnsetOnEitherSide) {
  at_struct a, b;
  ge_init_attribute_struct(&a);
  ge_init_attribute_struct(&b);
  ge_set_db_value_in_at_struct(9, 0, &a);
  ge_set_db_value_in_at_struct(10, 1, &b);
  a.carry_length = 8;
  EXPECT_EQ(ge_compare_attribute_struct(&a, &b), 1);
  ge_set_db_value_in_at_struct(9, 1, &b);
  EXPECT_EQ(ge_compare_attribute_struct(&a, &b), 0);
  ge_set_db_value_in_at_struct(9, 0, &b);
  b.carry_length = 16;
  EXPECT_EQ(ge_compare_attribute_struct(&a, &b), 0);
  b.carry_length = -1;
  EXPECT_EQ(ge_compare_attribute_struct(&a, &b), 1);
  // The spare field takes part too.
  a.fields[2] = (a.fields[2] & 0x3FFFFFFFu);
  // The spare field becomes 0 in a and 1 in b; left at the initial 2 it would count as unset and
  // be skipped.
  b.fields[2] = (b.fields[2] & 0x3FFFFFFFu) | 0x40000000u;
  EXPECT_EQ(ge_compare_attribute_struct(&a, &b), 0);
}

// Several family codes share one of four classes, and the class picks the suffix used in style
// groups such as NORMAL.SLATE. Codes and classes are both small integers and easy to mix up: code
// 3 is BARROW, class 3 is LOOM.
TEST(GeStyle, FamilyClasses) {
  struct Case {
    int code;
    int family_class;
    const char* suffix;
  };
  const Case cases[] = {{1, 0, "RIDGE"}, {5, 0, "RIDGE"},   {2, 1, "SLATE"},  {10, 1, "SLATE"},
                        {11, 1, "SLATE"}, {15, 1, "SLATE"}, {3, 2, "BARROW"}, {4, 2, "BARROW"},
                        {6, 3, "LOOM"},  {7, 3, "LOOM"},    {12, 3, "LOOM"},  {16, 3, "LOOM"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ge_ss_family_from_partinfo(c.code), c.family_class) << c.code;
    EXPECT_STREQ(ge_ss_short_family_name(c.family_class), c.suffix);
    EXPECT_EQ(ge_family_get_synthesis_family(c.family_class), c.family_class);
    EXPECT_STREQ(ge_family_get_synthesis_family_name(c.family_class), c.suffix);
  }
  EXPECT_EQ(ge_family_get_rec_ptr(-1), nullptr);
  EXPECT_EQ(ge_family_get_rec_ptr(4), nullptr);
  EXPECT_EQ(ge_family_get_rec_ptr(2), &ge_family_info_table[2]);
  ge_family_db_check();
}

// A project node with styles, set as the current (and compiled) project.
class StyleProject : public ::testing::Test {
 protected:
  // Some lookups, such as ge_ss_get_at_struct_of_style, get no node and still have to find the
  // styles set on node_, so it must be the current project.
  void SetUp() override {
    node_ = hrw_stub_create_node();
    hrw_stub_set_project(node_);
  }
  // The node goes last: its styles are cleared while it still exists, and the project pointer is
  // dropped before it would dangle.
  void TearDown() override {
    hrw_asg_stub_clear_styles(node_);
    hrw_stub_set_project(nullptr);
    hrw_stub_free_node(node_);
  }
  hrw_hnode_id node_ = nullptr;
};

constexpr int slate = 2, loom = 6;  // family codes

TEST_F(StyleProject, DefaultStyleIsNormalAndIsStored) {
  char name[101];
  EXPECT_EQ(ge_ss_get_default_style(node_, name, 100), node_);
  EXPECT_STREQ(name, "NORMAL");
  char stored[101] = {};
  int code = 0;
  hrw_acf_get_variable(node_, 1, 0, HRW_VAR_DEFAULT_STYLE, &code, stored, sizeof stored);
  EXPECT_STREQ(stored, "NORMAL");

  hrw_acf_set_variable(node_, 1, 1, HRW_VAR_DEFAULT_STYLE, "MYSTYLE");
  // The size argument counts characters without the terminator, so a limit of 3 needs 4 bytes and
  // cuts MYSTYLE to MYS.
  char cut[4];
  ge_ss_get_default_style(node_, cut, 3);
  EXPECT_STREQ(cut, "MYS");
}

// A value is sought first in the project's group named style.suffix, then in a built-in SYS_ style
// for the family's class. Choices come back as small codes, with ON and AUTO as 0 and OFF as 1,
// while lengths come back as the number.
TEST_F(StyleProject, StyleValuesComeFromTheUserGroupThenTheSystemStyle) {
  const int parallel = GE_AT_PARALLEL_EXPANDERS;  // ACF variable 25
  hrw_asg_stub_set_style_value(node_, "NORMAL.SLATE", 25, "ON");
  hrw_asg_stub_set_style_value(node_, "MINE.LOOM", 18, "AUTO");
  EXPECT_EQ(ge_ss_get_synth_value(node_, parallel, "NORMAL", slate), 0);  // the user's group
  EXPECT_EQ(ge_ss_get_synth_value(node_, parallel, "normal", 3), 1);      // BARROW: SYS_NORMAL, OFF
  EXPECT_EQ(ge_ss_get_synth_value(node_, parallel, "FAST", slate), 0);    // SYS_FAST: ON
  EXPECT_EQ(ge_ss_get_synth_value(node_, GE_AT_CARRY_CHAIN, "MINE", loom), 0);
  EXPECT_EQ(ge_ss_get_synth_value(node_, GE_AT_CARRY_CHAIN, "MINE", slate), 3);  // SYS_NEW_DEFAULT: IGNORE
  EXPECT_EQ(ge_ss_get_synth_value(node_, GE_AT_CARRY_LENGTH, "NORMAL", loom), 32);
  // Options that are no style option give fixed answers.
  EXPECT_EQ(ge_ss_get_synth_value(node_, GE_AT_BIT0, "NORMAL", slate), 5);
  EXPECT_EQ(ge_ss_get_synth_value(node_, GE_AT_TPD, "NORMAL", slate), 16);
  EXPECT_EQ(ge_ss_get_synth_value(node_, GE_AT_SECURITY, "NORMAL", slate), 16);

  // The first call goes through the project's default style, NORMAL, and sees the user's ON; the
  // second passes over user groups and gets the system style's OFF.
  EXPECT_EQ(ge_ss_get_def_synth_value(parallel, slate, node_), 0);
  EXPECT_EQ(ge_ss_get_ovanti_synth_value(parallel, slate), 1);
  EXPECT_EQ(ge_ss_get_ovanti_synth_value(GE_AT_BIT0, slate), 5);
  EXPECT_EQ(ge_ss_get_control_status(GE_AT_CARRY_CHAIN, loom), 0);
  EXPECT_EQ(ge_ss_get_control_status(GE_AT_CARRY_CHAIN, slate), 1);
}

// The return value tells whether the project has a group for this style and family. When it is 0
// the record must stay untouched byte for byte, even for a null or empty name.
TEST_F(StyleProject, RecordOfANamedStyle) {
  at_struct rec;
  ge_init_attribute_struct(&rec);
  const at_struct before = rec;
  EXPECT_EQ(ge_ss_get_at_struct_of_style("", &rec, slate), 0);
  EXPECT_EQ(ge_ss_get_at_struct_of_style(nullptr, &rec, slate), 0);
  EXPECT_EQ(ge_ss_get_at_struct_of_style("NORMAL", &rec, slate), 0);  // no such group yet
  EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);

  hrw_asg_stub_set_style_value(node_, "NORMAL.SLATE", 25, "ON");
  EXPECT_EQ(ge_ss_get_at_struct_of_style("normal", &rec, slate), 1);
  EXPECT_EQ(ge_get_db_value_in_at_struct(GE_AT_PARALLEL_EXPANDERS, &rec), 0);
  EXPECT_EQ(ge_get_db_value_in_at_struct(GE_AT_MINIMIZATION, &rec), 0);   // SYS_NORMAL: FULL
  // OPTIMIZATION reads the project setting OPTIMIZE_FOR_SPEED, unset here.
  EXPECT_EQ(ge_get_db_value_in_at_struct(GE_AT_OPTIMIZATION, &rec), 2);
  EXPECT_EQ(ge_get_db_value_in_at_struct(GE_AT_CARRY_LENGTH, &rec), -1);
  EXPECT_EQ(ge_get_db_value_in_at_struct(GE_AT_SECURITY, &rec), 2);        // no style option: left alone
}

TEST_F(StyleProject, StyleNameCheck) {
  hrw_asg_stub_set_style_value(node_, "FAST.LOOM", 18, "AUTO");
  char error[GE_AT_ERROR_SIZE] = {};
  EXPECT_EQ(ge_ss_check_style_attr_value("fast", error), 1);
  EXPECT_EQ(ge_ss_check_style_attr_value("SLOW", error), 0);
  char prefix[GE_AT_ERROR_SIZE] = {};
  msg_get_text_msg(0, prefix, sizeof prefix, 0x452A0003);
  EXPECT_EQ(std::string(error), std::string(prefix) + "SLOW\" for \"STYLE\"");
  EXPECT_EQ(ge_ss_check_style_attr_value("", nullptr), 0);
}

// A part table of our own in the program directory: families only.
class FamilyTable : public StyleProject {
 protected:
  void SetUp() override {
    StyleProject::SetUp();
    qls_test::write_file(dir_.file("partinfo.crf"),
                         "6\n"
                         "RIDGE - - 0 0 - 0 0 0 0 1 0 1\n"
                         "SLATE - - 0 0 - 0 0 0 0 1 0 2\n"
                         "BARROW - - 0 0 - 0 0 0 0 1 0 3\n"
                         "LOOM - - 0 0 - 0 0 0 0 1 0 6\n"
                         "BASALT - - 0 0 - 0 0 0 0 1 0 10\n"
                         "WEAVE - - 0 0 - 0 0 0 0 1 0 16\n");
    // Drops family data loaded earlier, so that lookups read this table. The last path component
    // stands for the program; the table lies in the directory before it.
    ge_free_part_and_family_info();
    ge_set_exe_path((dir_.path() + "/quellis").c_str());
  }
  void TearDown() override {
    ge_free_part_and_family_info();
    StyleProject::TearDown();
  }
  qls_test::TempDir dir_;
};

// A class name joins, with slashes, those of its families that the table lists. Class 1 covers
// codes 2, 10, 11 and 15, of which 2 and 10 have rows.
TEST_F(FamilyTable, DisplayNamesJoinTheFamiliesOfAClass) {
  EXPECT_STREQ(ge_ss_family_name(0), "RIDGE");  // family 5 is not in the table
  EXPECT_STREQ(ge_ss_family_name(1), "SLATE(E,S)/BASALT");
  EXPECT_STREQ(ge_ss_family_name(2), "BARROW");
  EXPECT_STREQ(ge_ss_family_name(3), "LOOM/WEAVE");
}

// Code 0 means that the family comes from the project's device family setting, here LOOM written
// in lower case.
TEST_F(FamilyTable, FamilyCodeZeroTakesTheNodesDeviceFamily) {
  hrw_acf_set_variable(node_, 1, 1, HRW_VAR_DEVICE_FAMILY, "loom");
  hrw_asg_stub_set_style_value(node_, "NORMAL.LOOM", 18, "MANUAL");
  EXPECT_EQ(ge_ss_get_synth_value(node_, GE_AT_CARRY_CHAIN, "NORMAL", 0), 1);
  EXPECT_EQ(ge_ss_get_ovanti_synth_value(GE_AT_CARRY_LENGTH, 0), 32);  // SYS_NORMAL of the LOOM class
  EXPECT_EQ(ge_ss_get_control_status(GE_AT_CARRY_CHAIN, 0), 0);  // SYS_CONTROL_ENABLE of the LOOM class: ON
}

}  // namespace
