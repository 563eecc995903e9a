// The assignment API as the compiler and the dialogs call it: add, replace,
// delete and query by node and by kind, cliques, chips, logic options,
// styles, settings and the bulk operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acf/acf.h"
#include "acf/acf_messages.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_asg_values.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"

namespace {

// Drives the assignment API against a stub project and checks both what the calls return and what
// a later query finds. The fixture makes a node and sets it as the project before each of its
// tests. The tests then add records for a file kind, walk them by handing each returned record
// back as the cursor, starting from nullptr, and query again after a change or delete. The last
// test converts texts and value types without a project, so it is a plain TEST outside the
// fixture.
class AsgApi : public ::testing::Test {
 protected:
  void SetUp() override {
    node_ = hrw_stub_create_node();
    hrw_stub_set_project(node_);
  }
  // googletest also runs this after a failed ASSERT has left the test body early, so the node is
  // freed on that path too.
  void TearDown() override { hrw_stub_free_node(node_); }
  hrw_hnode_id node_ = nullptr;
};

// The walk gives the newest record first: |a is added before |b, yet |b comes back first. Results
// here are therefore in the reverse of the order of the adds.
TEST_F(AsgApi, ProbesAddIterateAndClearOutputsAtTheEnd) {
  EXPECT_EQ(hrw_asg_add_probe(node_, 1, 1, "|a", "pa"), 1);
  EXPECT_EQ(hrw_asg_add_probe(node_, 1, 2, "b", "pb"), 1);  // relative: completed to |b
  // Starts at a value no step expects, so the checks for 2 and later 0 prove that the query wrote
  // it.
  int source = -1;
  char name[64], probe[64];
  const void* r = hrw_asg_get_next_probe(nullptr, node_, 1, 0, nullptr, nullptr, &source, name, 64, probe, 64);
  EXPECT_STREQ(name, "|b");
  EXPECT_STREQ(probe, "pb");
  EXPECT_EQ(source, 2);
  r = hrw_asg_get_next_probe(r, node_, 1, 0, nullptr, nullptr, &source, name, 64, probe, 64);
  EXPECT_STREQ(name, "|a");
  // The step past the last record returns null and also resets the outputs, so a caller does not
  // go on reading |a from the step before.
  r = hrw_asg_get_next_probe(r, node_, 1, 0, nullptr, nullptr, &source, name, 64, probe, 64);
  EXPECT_EQ(r, nullptr);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(probe, "");
  EXPECT_EQ(source, 0);
  // Source 0 and a null probe match whatever is stored: the record was added with source 1 and
  // probe pa and is still deleted.
  EXPECT_EQ(hrw_asg_delete_probe(node_, 1, 0, "|a", nullptr), 1);
  EXPECT_EQ(hrw_asg_get_next_probe(nullptr, node_, 1, 0, "|a", nullptr, nullptr, nullptr, 0, nullptr, 0), nullptr);
}

TEST_F(AsgApi, ARefusedAddIsAMessageNotTheEndOfTheProgram) {
  ASSERT_EQ(hrw_asg_add_clique(node_, 1, 0, "|u1", 0, "g"), 1);
  // Counted after the first, accepted add, so the difference of one below belongs to the duplicate
  // alone.
  const int before = acf_sem_report_count();
  EXPECT_EQ(hrw_asg_add_clique(node_, 1, 0, "|u1", 0, "g"), 0);  // a duplicate member
  EXPECT_EQ(acf_sem_report_count(), before + 1);
  EXPECT_EQ(acf_sem_last_report().id, kAcfRefused);
  EXPECT_NE(acf_sem_last_report().text.find("CLIQUE"), std::string::npos);
  EXPECT_EQ(hrw_asg_add_logic_option(node_, 1, 0, 0, "|m", 18, "SOMETIMES"), 0);  // a value the check refuses
  EXPECT_NE(acf_sem_last_report().text.find("SOMETIMES"), std::string::npos);
  EXPECT_EQ(hrw_asg_add_chip_spec(node_, 1, 0, nullptr, "c", 45, "12"), 0);  // PIN needs a node
}

// A group is listed once however many members it has: g1 holds |u1 and |u3, and the walk over
// three records yields just g1 and g2.
TEST_F(AsgApi, CliquesAndTheirGroups) {
  hrw_asg_add_clique(node_, 1, 0, "|u1", 0, "g1");
  hrw_asg_add_clique(node_, 1, 0, "|u2", 0, "g2");
  hrw_asg_add_clique(node_, 1, 0, "|u3", 0, "g1");
  std::vector<std::string> groups;
  char id[32];
  int variable = 0;
  for (const void* r = nullptr; (r = hrw_asg_get_next_clique_group(r, node_, 1, 0, nullptr, &variable, id, 32));)
    groups.emplace_back(id);
  EXPECT_EQ(groups, std::vector<std::string>({"g1", "g2"}));
  EXPECT_EQ(variable, 0);
  // The members were added with variable 0, so a match on 12345 would find nothing; node and group
  // pick the record.
  EXPECT_EQ(hrw_asg_delete_clique(node_, 1, 0, "|u1", 12345, "g1"), 1);  // any variable deletes
  char member[32];
  EXPECT_NE(hrw_asg_get_next_clique(nullptr, node_, 1, 0, nullptr, 0, "g1", nullptr, member, 32, &variable, id, 32),
            nullptr);
  EXPECT_STREQ(member, "|u3");
  // The adds passed 0 as the variable, but the query reports 10, so a caller must not expect to
  // read back the number it gave.
  EXPECT_EQ(variable, 10);
}

TEST_F(AsgApi, ChipsLocationsDeviceOptionsAndRename) {
  hrw_asg_add_chip_spec(node_, 1, 0, "|clk", "c1", 45, "43");
  hrw_asg_add_chip_spec(node_, 1, 0, "|q", "c1", 50, "5");
  hrw_asg_add_device_option(node_, 1, 0, "c1", 56, "EPX1");
  EXPECT_EQ(hrw_asg_add_default_device_to_chip(node_, 1, 0, "c1"), 1);
  // c2 has no record before this call. The call alone makes it a chip, with AUTO as its device,
  // and it then appears in the chip list below.
  EXPECT_EQ(hrw_asg_add_default_device_to_chip(node_, 1, 0, "c2"), 1);
  char chip[32], value[32], node[32];
  int variable = 0;
  EXPECT_NE(hrw_asg_get_next_device_option(nullptr, node_, 1, 0, "c2", 56, nullptr, nullptr, chip, 32, &variable,
                                           value, 32),
            nullptr);
  EXPECT_STREQ(value, "AUTO");
  // Locations are found by node; device options are not locations.
  EXPECT_NE(hrw_asg_get_next_chip_spec(nullptr, node_, 1, 0, "|Q", nullptr, 0, nullptr, nullptr, node, 32, chip, 32,
                                       &variable, value, 32),
            nullptr);
  // The query asked for |Q and found the record stored as |q, so node names match without regard
  // to letter case.
  EXPECT_EQ(variable, 50);
  EXPECT_STREQ(value, "5");
  // Renaming a chip to its own name counts as success. The third call returns 0 because the second
  // has already moved c1's records to big, leaving no c1 to rename.
  EXPECT_EQ(hrw_asg_rename_chip_group(node_, 1, "c1", "c1"), 1);
  EXPECT_EQ(hrw_asg_rename_chip_group(node_, 1, "c1", "big"), 1);
  EXPECT_EQ(hrw_asg_rename_chip_group(node_, 1, "c1", "big"), 0);
  std::vector<std::string> chips;
  for (const void* r = nullptr; (r = hrw_asg_get_next_chip_group(r, node_, 1, 0, nullptr, chip, 32));)
    chips.emplace_back(chip);
  EXPECT_EQ(chips, std::vector<std::string>({"c2", "big"}));
  // Clearing locations with only cells set keeps the pins.
  hrw_asg_clear_assignments(node_, 1, 0, 6, 1, 0, 0);
  // Of the two locations, |clk was stored with variable 45 and |q with 50. The clear removes the
  // second and leaves the first, although both now belong to chip big.
  EXPECT_NE(hrw_asg_get_next_chip_spec(nullptr, node_, 1, 0, "|clk", nullptr, 0, nullptr, nullptr, nullptr, 0,
                                       nullptr, 0, nullptr, nullptr, 0),
            nullptr);
  EXPECT_EQ(hrw_asg_get_next_chip_spec(nullptr, node_, 1, 0, "|q", nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr,
                                       0, nullptr, nullptr, 0),
            nullptr);
}

// One stored text holds both part and count, split at the space. "EPX1 3" reads as EPX1 and 3,
// "EPX2" has no count and reads as -1, and in "EPX3 4 5" the count is 4 and the rest is not
// returned.
TEST_F(AsgApi, AutomaticDevicesPackTheirCount) {
  struct Case {
    const char* stored;
    const char* part;
    const char* count;
  } cases[] = {{"EPX1 3", "EPX1", "3"}, {"EPX2", "EPX2", "-1"}, {"EPX3 4 5", "EPX3", "4"}};
  for (const Case& c : cases) {
    // Adds through the lower-level call to store the text exactly as given, which the
    // part-and-count call could not do for "EPX3 4 5". The braces zero the fields not set here.
    acf_assignment_info d{};
    d.file_types = 1;
    d.section_type = 4;
    d.variable = 82;
    d.value = c.stored;
    ASSERT_EQ(acf_add_assignment(node_, &d), 1);
    char part[32], count[32];
    ASSERT_NE(hrw_asg_get_next_auto_device(nullptr, node_, 1, 0, nullptr, 82, nullptr, nullptr, part, 32, nullptr,
                                           count, 32),
              nullptr);
    EXPECT_STREQ(part, c.part);
    EXPECT_STREQ(count, c.count);
    // Each case must remove its record, since the next one reads the first record the walk finds.
    hrw_asg_delete_auto_device(node_, 1, 0, nullptr, 82, nullptr);
  }
  // The way back: a count of -1 is not written, leaving "EPX9", while 2 is joined on as "EPX8 2".
  hrw_asg_add_auto_device(node_, 1, 0, "EPX9", 82, "-1");
  hrw_asg_add_auto_device(node_, 1, 0, "EPX8", 82, "2");
  acf_assignment_info d{};
  d.file_types = 1;
  d.section_type = 4;
  d.variable = 82;
  std::vector<std::string> values;
  // d is both filter and cursor: the call moves d.record on, so d must start zeroed and be kept
  // from one step to the next.
  while (acf_get_next_assignment(node_, &d) != nullptr) {
    // A separate struct takes the record's fields, so that d keeps its filter and its place.
    acf_assignment_info f{};
    acf_get_record_info(d.record, &f);
    values.emplace_back(f.value);
  }
  EXPECT_EQ(values, std::vector<std::string>({"EPX8 2", "EPX9"}));
}

TEST_F(AsgApi, LogicOptionsStylesAndTiming) {
  EXPECT_EQ(hrw_asg_add_logic_option(node_, 1, 0, 0, "|m", 18, "AUTO"), 1);
  EXPECT_EQ(hrw_asg_add_logic_option(node_, 1, 0, 1, "MINE.LOOM", 18, "MANUAL"), 1);
  char name[32], value[32];
  int variable = 0;
  // The 1 after the source asks for style records, so the walk returns MINE.LOOM and passes over
  // |m, which was added with 0 and the same variable 18.
  EXPECT_NE(hrw_asg_get_next_logic_option(nullptr, node_, 1, 0, 1, nullptr, 0, nullptr, nullptr, name, 32, &variable,
                                          value, 32),
            nullptr);
  EXPECT_STREQ(name, "MINE.LOOM");
  EXPECT_STREQ(value, "MANUAL");
  EXPECT_NE(hrw_asg_get_next_style_group(nullptr, node_, 1, 0, nullptr, name, 32), nullptr);
  EXPECT_STREQ(name, "MINE.LOOM");
  // Clearing timing keeps the project-wide cuts, set to ON.
  hrw_asg_add_timing(node_, 1, 0, "|a", 38, "10ns");
  // Also has no node, but is cleared with the rest: having no node is not what saves 324.
  hrw_asg_add_timing(node_, 1, 0, nullptr, 92, "20ns");
  hrw_asg_add_timing(node_, 1, 0, nullptr, 324, "ON");
  EXPECT_EQ(hrw_asg_clear_assignments(node_, 1, 0, 5, 0, 0, 0), 1);
  EXPECT_EQ(hrw_asg_get_next_timing(nullptr, node_, 1, 0, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                    0),
            nullptr);
  char text[16];
  // No add in this test sets 96, so its ON comes from the clear itself.
  hrw_acf_get_variable(node_, 1, 0, 96, nullptr, text, 16);
  EXPECT_STREQ(text, "ON");
  hrw_acf_get_variable(node_, 1, 0, 324, nullptr, text, 16);
  EXPECT_STREQ(text, "ON");
  hrw_acf_get_variable(node_, 1, 0, 92, nullptr, text, 16);
  EXPECT_STREQ(text, "");
  // Class 8 is refused with 0, where class 5 above gave 1.
  EXPECT_EQ(hrw_asg_clear_assignments(node_, 1, 0, 8, 0, 0, 0), 0);
}

TEST_F(AsgApi, SettingsVariableNamesAndFileKinds) {
  int source = -1;
  char text[16] = "x";
  EXPECT_EQ(hrw_acf_get_variable(node_, 1, 0, 91, &source, text, 16), 1);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(hrw_acf_set_variable(node_, 1, 3, 91, "LOOM"), 1);
  EXPECT_EQ(hrw_acf_get_variable(node_, 1, 0, 91, &source, text, 16), 1);
  EXPECT_STREQ(text, "LOOM");
  // The source given to the set call comes back with the value; after the second set it reads 0,
  // not 3.
  EXPECT_EQ(source, 3);
  EXPECT_EQ(hrw_acf_set_variable(node_, 1, 3, 91, ""), 1);
  EXPECT_EQ(hrw_acf_get_variable(node_, 1, 0, 91, &source, text, 16), 1);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(source, 0);
  EXPECT_EQ(hrw_acf_set_variable(node_, 1, 0, 279, "x"), 0);
  // A marker text: 90 has no old name, and the call then leaves the buffer as it was, so callers
  // must fill it beforehand. 91 does have one and overwrites it.
  char name[16] = "keep";
  hrw_acf_get_old_variable_name(90, name, 16);
  EXPECT_STREQ(name, "keep");
  hrw_acf_get_old_variable_name(91, name, 16);
  EXPECT_STREQ(name, "FAMILY");
  EXPECT_EQ(hrw_old_string_to_variable_type(0, "FAMILY"), 91);
  EXPECT_EQ(hrw_old_string_to_variable_type(5, "DEVICE"), 56);
  EXPECT_EQ(hrw_old_string_to_variable_type(0, "CARRY_CHAIN"), 0);
  EXPECT_EQ(hrw_acf_read_file(node_, 1, 2), 0);
  // Copying kind 1 into the compiler's copy makes it hold exactly kind 1.
  hrw_asg_add_probe(node_, 1, 0, "|a", "p");
  hrw_asg_add_probe(node_, 16, 0, "|old", "p");
  hrw_acf_copy_file(node_, 1, 16);
  char probe[16];
  EXPECT_NE(hrw_asg_get_next_probe(nullptr, node_, 16, 0, nullptr, nullptr, nullptr, name, 16, probe, 16), nullptr);
  EXPECT_STREQ(name, "|a");
  char full[64];
  // A relative name is joined to its node's path, a name under the top node only gains the leading
  // bar, and a name that already starts with a bar is returned unchanged.
  hrw_get_full_node_name(hrw_stub_create_child(node_, "|count16:3"), "a", full, 64);
  EXPECT_STREQ(full, "|count16:3|a");
  hrw_get_full_node_name(node_, "a", full, 64);
  EXPECT_STREQ(full, "|a");
  hrw_get_full_node_name(node_, "|x|a", full, 64);
  EXPECT_STREQ(full, "|x|a");
}

// Kind 4 plays the last fit and kind 1 the user's assignments. Annotating replaces the chip's
// locations rather than adding to them: |old, present only in kind 1, is gone afterwards.
TEST_F(AsgApi, BackAnnotationCopiesTheLastFit) {
  hrw_asg_add_chip_spec(node_, 1, 0, "|old", "c1", 45, "1");
  hrw_asg_add_chip_spec(node_, 4, 0, "|clk", "c1", 45, "43");
  hrw_asg_add_chip_spec(node_, 4, 0, "|q", "c1", 50, "5");
  hrw_asg_add_chip_spec(node_, 4, 0, "|u", "c1", 43, "");
  hrw_asg_add_device_option(node_, 1, 0, "c1", 56, "AUTO");
  hrw_asg_add_device_option(node_, 4, 0, "c1", 56, "EPX1");
  EXPECT_EQ(hrw_asg_back_annotate(node_, 6, 0, 0), 1);
  struct Seen {
    std::string node;
    int variable;
    std::string value;
    // EXPECT_EQ on the two vectors compares element by element and needs this operator.
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  char name[32], value[32];
  int variable = 0;
  for (const void* r = nullptr; (r = hrw_asg_get_next_chip_spec(r, node_, 1, 0, nullptr, "c1", 0, nullptr, nullptr,
                                                                 name, 32, nullptr, 0, &variable, value, 32));)
    seen.push_back({name, variable, value});
  // Neither flag: every fitted node is only assigned to its chip; UNROUTED is copied.
  EXPECT_EQ(seen, std::vector<Seen>({{"|clk", 44, ""}, {"|q", 44, ""}, {"|u", 43, ""}}));
  // With both flags set the location itself is copied, so |clk is now found under 45 with value 43
  // instead of the bare 44.
  EXPECT_EQ(hrw_asg_back_annotate(node_, 6, 1, 1), 1);
  EXPECT_NE(hrw_asg_get_next_chip_spec(nullptr, node_, 1, 0, "|clk", "c1", 45, "43", nullptr, nullptr, 0, nullptr, 0,
                                       nullptr, nullptr, 0),
            nullptr);
  // Class 7 carries the device over: kind 1 held AUTO for c1 and now holds EPX1 from the fit.
  EXPECT_EQ(hrw_asg_back_annotate(node_, 7, 0, 0), 1);
  EXPECT_NE(hrw_asg_get_next_device_option(nullptr, node_, 1, 0, "c1", 56, nullptr, nullptr, nullptr, 0, nullptr,
                                           value, 32),
            nullptr);
  EXPECT_STREQ(value, "EPX1");
  EXPECT_EQ(hrw_asg_back_annotate(node_, 5, 0, 0), 0);
}

TEST(AsgValues, TextsAndValueTypes) {
  EXPECT_EQ(hrw_string_to_value_type("on"), 2);
  EXPECT_EQ(hrw_string_to_value_type("1"), 2);
  EXPECT_EQ(hrw_string_to_value_type("-1"), 37);
  EXPECT_EQ(hrw_string_to_value_type("PART"), 9);
  EXPECT_EQ(hrw_string_to_value_type(""), 1);
  EXPECT_EQ(hrw_string_to_value_type(nullptr), 0);
  // The same text has a different type as a default: "1" gives 31 here and 2 above. The
  // equivalence check below is what treats the two as equal.
  EXPECT_EQ(hrw_string_to_default_value_type("1"), 31);
  EXPECT_EQ(hrw_string_to_default_value_type("AUTO"), 30);
  char text[32];
  // Type to text does not restore the spelling: 31 came from "1" and is written as ON.
  hrw_acf_get_value_string(31, text, 32);
  EXPECT_STREQ(text, "ON");
  hrw_acf_get_value_string(29, text, 32);
  EXPECT_STREQ(text, "USE_COMPILER_DEFAULTS");
  hrw_acf_get_value_string(30, text, 32);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(hrw_is_equivalent_value_type(31, 2), 1);
  EXPECT_EQ(hrw_is_equivalent_value_type(37, 40), 1);
  // Type 0, the result for a null text, is not equivalent even to itself.
  EXPECT_EQ(hrw_is_equivalent_value_type(0, 0), 0);
  EXPECT_EQ(hrw_string_to_at_value(0, "PARTIAL"), 3);
  EXPECT_EQ(hrw_string_to_at_value(0, "TRI"), 2);
  // Words map to fixed numbers, such as TRI to 2, while a text of digits gives its own number.
  EXPECT_EQ(hrw_string_to_at_value(0, "32"), 32);
  EXPECT_EQ(hrw_b_pdef_get_logic_spec(18, 3, 18), 11);  // FAST.LOOM carry chain: AUTO
  // An option the style does not list gives 0, distinct from the 11 of one listed as AUTO.
  EXPECT_EQ(hrw_b_pdef_get_logic_spec(20, 1, 21), 0);   // SYS_NEW_DEFAULT lists no MINIMIZATION
  EXPECT_EQ(hrw_b_pdef_get_logic_spec(21, 1, 21), 0);
}

}  // namespace
