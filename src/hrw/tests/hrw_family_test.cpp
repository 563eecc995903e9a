// Chip names derived from the project name and renamed with it, the family
// change with the automatic devices and the family check, saving the
// assignments, and the internal-error texts, on a real project.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_tree.h"
#include "mw/mw_box.h"
#include "support/qls_testutil.h"

namespace {

// Checks how chip names follow the project name, how a family change reworks the automatic
// devices, and what saving the assignments writes. The chip-name tests call plain string
// functions, while FamilyTest opens a project with a small part table and empties its assignments,
// so each test starts from a known state. Messages the code would show go through a hook into
// boxes, which the tests search by part of the text. Assignments of kind 1 are the project's own
// and those of kind 16 the compiler's copy.
TEST(ChipNames, DerivationFromTheProjectName) {
  // A derived name is the project name, whole or shortened, with a short suffix. A shortened one
  // fills eight characters: abcdefgh gives abcdefg5 (7+1) and abcdef42 (6+2). For abcdefghij,
  // abcdefgh12 would be ten characters and is not derived, and neither is abc100 with its suffix
  // of three.
  struct Case {
    const char* project;
    const char* chip;
    int derived;
    // The prefix keeps the chip's own spelling: project ABC with chip abc3 gives "abc".
    const char* prefix;
    const char* suffix;
  } cases[] = {
      {"abcdefg", "abcdefg1", 1, "abcdefg", "1"},  {"abcdefg", "abcdef12", 1, "abcdef", "12"},
      {"abcdefg", "abcdefg", 1, "abcdefg", ""},    {"abcdefg", "abcdefgh", 1, "abcdefg", "h"},
      {"abcdefg", "abcdeXY1", 0, "", ""},          {"abcdefgh", "abcdefgh", 1, "abcdefgh", ""},
      {"abcdefgh", "abcdefg5", 1, "abcdefg", "5"}, {"abcdefgh", "abcdef42", 1, "abcdef", "42"},
      {"abcdefghij", "abcdefghij7", 1, "abcdefghij", "7"}, {"abcdefghij", "abcdefgh12", 0, "", ""},
      {"ABC", "abc3", 1, "abc", "3"},              {"abc", "abc100", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.project) + " / " + c.chip);
    char prefix[256], suffix[256];
    EXPECT_EQ(hrw_split_up_chip_name(c.chip, prefix, suffix, c.project), c.derived);
    // Both buffers are also set for a name that is not derived, to empty strings.
    EXPECT_STREQ(prefix, c.prefix);
    EXPECT_STREQ(suffix, c.suffix);
  }
}

TEST(ChipNames, RenamedWithTheProject) {
  // The suffix 42 is kept and the new name put before it. An eight-character name is shortened to
  // make room, klmnopqr to klmnop42, but the longer longprojectname stays whole. A chip not
  // derived from abcdefgh is copied unchanged.
  struct Case {
    const char* to;
    const char* chip;
    const char* result;
  } cases[] = {{"xyz", "abcdef42", "xyz42"},
               {"klmnopqr", "abcdef42", "klmnop42"},
               {"longprojectname", "abcdef42", "longprojectname42"},
               {"xyz", "other1", "other1"}};
  for (const Case& c : cases) {
    char out[256];
    hrw_create_new_derived_chip_name("abcdefgh", c.to, c.chip, out);
    EXPECT_STREQ(out, c.result);
  }
}

// Families SLATE (2) and BASALT (10).  S1, S2 and B1 are offered for
// automatic selection; SX is not, and SH is hidden.
const char* const kFamilyParts =
    "7\n"
    "SLATE - - 0 0 - 0 0 0 0 1 0 2\n"
    "BASALT - - 0 0 - 0 0 0 0 1 0 10\n"
    "S1 GS - 7 1 S1 0 0 1 1 0 0 2\n"
    "SX GS - 7 1 SX 0 0 1 0 0 0 2\n"
    "S2 GS - 7 1 S2 0 0 1 1 0 0 2\n"
    "SH GS - 7 1 SH 0 0 1 1 0 1 2\n"
    "B1 GB - 8 1 B1 0 0 1 1 0 0 10\n";

std::vector<std::string> boxes;  // texts of the messages shown

// Answers OK at once, so a message never waits for a user during the test.
int record_box(HWND, LPCSTR text, LPCSTR, UINT) {
  boxes.emplace_back(text);
  return IDOK;
}

// Searches the messages gathered since boxes was last cleared, not just the latest.
bool shown(const std::string& part) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const std::string& b) { return b.find(part) != b.npos; });
}

class FamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Hooked before the project opens, so that messages from loading are recorded too. Since boxes
    // is not cleared again afterwards, a test that expects it empty also expects loading to be
    // silent.
    MwSetMessageBoxHook(record_box);
    boxes.clear();
    // The part table has to be there before the project is opened, because loading chooses a
    // device family from it.
    ASSERT_EQ(ge_parse_part_and_family_info(kFamilyParts, std::strlen(kFamilyParts)), 1);
    qls_test::write_file(dir.file("abcdefgh.tdf"), "x\n");
    ASSERT_EQ(hrw_project_change(dir.file("abcdefgh.tdf").c_str()), 1);
    node = hrw_get_project_hnode_id();
    ASSERT_NE(node, nullptr);
    hrw_acf_clear_file(node, 1, 0);  // whatever loading added
    hrw_acf_clear_file(node, 16, 0);
  }
  // Projects go first, while the part table and the message hook are still in place.
  void TearDown() override {
    while (hdb_first_project() != nullptr) hdb_project_free(hdb_first_project());
    ge_free_part_and_family_info();
    MwSetMessageBoxHook(nullptr);
  }
  // Variable 91 is the device family. The buffer starts empty, so a family that is not set reads
  // as "".
  std::string family() {
    char buffer[64] = "";
    int source = 0;
    hrw_acf_get_variable(node, 1, 0, 91, &source, buffer, sizeof buffer);
    return buffer;
  }
  // Each call continues from the record returned before, starting with null. Sorting frees the
  // tests from the order in which the devices are stored.
  std::vector<std::string> autos(int kinds = 1) {
    std::vector<std::string> parts;
    char part[64] = "", count[64] = "";
    for (const void* r = hrw_asg_get_next_auto_device(nullptr, node, kinds, 0, nullptr, 82, nullptr, nullptr, part,
                                                      sizeof part, nullptr, count, sizeof count);
         r != nullptr; r = hrw_asg_get_next_auto_device(r, node, kinds, 0, nullptr, 82, nullptr, nullptr, part,
                                                        sizeof part, nullptr, count, sizeof count))
      parts.emplace_back(part);
    std::sort(parts.begin(), parts.end());
    return parts;
  }
  void set_autos(const std::vector<std::string>& parts) {
    // A null device name clears the whole list, so the given parts replace the old ones.
    hrw_asg_delete_auto_device(node, 1, 0, nullptr, 82, nullptr);
    for (const std::string& p : parts) ASSERT_EQ(hrw_asg_add_auto_device(node, 1, 0, p.c_str(), 82, "-1"), 1) << p;
  }
  std::vector<std::string> chips() {
    std::vector<std::string> names;
    char chip[256] = "";
    for (const void* r = hrw_asg_get_next_chip_group(nullptr, node, 1, 0, nullptr, chip, sizeof chip); r != nullptr;
         r = hrw_asg_get_next_chip_group(r, node, 1, 0, nullptr, chip, sizeof chip))
      names.emplace_back(chip);
    std::sort(names.begin(), names.end());
    return names;
  }
  // Returns nothing because ASSERT_EQ may only be used in a void function.
  void add_chip(const char* chip, const char* device) {
    ASSERT_EQ(hrw_asg_add_device_option(node, 1, 0, chip, 56, device), 1) << chip;
  }
  qls_test::TempDir dir;
  hrw_hnode_id node = nullptr;
};

TEST_F(FamilyTest, ChangeReplacesTheAutomaticDevicesOfTheOldFamily) {
  ASSERT_EQ(hrw_device_family_change(node, "SLATE", 0), 1);
  EXPECT_EQ(autos(), (std::vector<std::string>{"S1", "S2"}));  // neither SX nor the hidden SH
  EXPECT_EQ(hrw_is_explicit_device_family(node), 0);
  ASSERT_EQ(hrw_explicit_dev_family_change(node, "BASALT"), 1);
  EXPECT_EQ(family(), "BASALT");
  // Only the explicit call sets this mark; the plain change above left it at 0.
  EXPECT_EQ(hrw_is_explicit_device_family(node), 1);
  EXPECT_EQ(autos(), (std::vector<std::string>{"B1"}));
  // The family is also written to the configuration, not just to the project's assignments.
  EXPECT_STREQ(ge_get_cfg("FAMILY"), "BASALT");
  // The same family again still drops a device of another family, and keeps
  // the list when one of the family's parts is left.
  set_autos({"B1", "S2"});
  hrw_device_family_change(node, "BASALT", 0);
  EXPECT_EQ(autos(), (std::vector<std::string>{"B1"}));
  // An unknown family is refused and changes nothing.
  EXPECT_EQ(hrw_device_family_change(node, "GRANITE", 1), 0);
  EXPECT_EQ(hrw_explicit_dev_family_change(node, "GRANITE"), 0);
  EXPECT_EQ(family(), "BASALT");
  // Each refusal reports an internal error that names the function called.
  EXPECT_TRUE(shown("hrw_device_family_change()"));
  EXPECT_TRUE(shown("hrw_explicit_dev_family_change()"));
}

TEST_F(FamilyTest, CheckTakesTheFamilyOfTheFirstDeviceOfAnotherFamilyOnce) {
  // AUTO names no part and so never counts as foreign. In the last case B1 moves the project from
  // SLATE to BASALT; S2 is then foreign in turn, but the family is not changed a second time and
  // the conflict is only reported.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> devices;
    const char* family;
    bool conflict;
  } cases[] = {
      {"devices of the family and AUTO", {{"c1", "S1"}, {"c2", "AUTO"}}, "SLATE", false},
      {"a device of another family", {{"c1", "AUTO"}, {"c2", "B1"}}, "BASALT", false},
      {"devices of two other families", {{"c1", "B1"}, {"c2", "S2"}}, "BASALT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the chips of the previous case, and the change to SLATE after it gives each case the
    // same start.
    hrw_acf_clear_file(node, 1, 0);
    hrw_device_family_change(node, "SLATE", 0);
    for (const auto& [chip, device] : c.devices) add_chip(chip, device);
    hdb_clear_last_message();
    // The result is 1 even when there is a conflict; only the last message tells the cases apart.
    EXPECT_EQ(hrw_clean_up_auto_devices_in_user_acf(node, node, 0), 1);
    EXPECT_EQ(family(), c.family);
    EXPECT_EQ(hdb_last_message(), c.conflict ? 0x535F0009u : 0u);
    const std::vector<std::string> slate = {"S1", "S2"}, basalt = {"B1"};
    EXPECT_EQ(autos(), std::string(c.family) == "SLATE" ? slate : basalt);
  }
}

TEST_F(FamilyTest, InitialAutomaticDevicesListTheFamilysSelectableParts) {
  set_autos({"B1"});
  // 2 is the code of SLATE in the part table. The B1 set before is replaced, not added to, and SX
  // and SH are left out as in a family change.
  ASSERT_EQ(hrw_asg_init_auto_device(node, 2, 1), 1);
  EXPECT_EQ(autos(), (std::vector<std::string>{"S1", "S2"}));
}

TEST_F(FamilyTest, ChipsNamedAfterTheProjectFollowItsNewName) {
  add_chip("abcdef42", "AUTO");
  add_chip("abcdefg5", "AUTO");
  add_chip("other", "AUTO");
  // The check agrees without showing anything. The update then turns abcdef42 into xyz42 and
  // abcdefg5 into xyz5, while other is not derived and stays.
  EXPECT_EQ(hrw_ok_to_rename_chips(node, 1, "abcdefgh", "xyz", 1), 1);
  ASSERT_EQ(hrw_acf_update_all_chip_group_names(node, 1, "abcdefgh", "xyz"), 1);
  EXPECT_EQ(chips(), (std::vector<std::string>{"other", "xyz42", "xyz5"}));
  // Nothing left to rename from the old name.
  EXPECT_EQ(hrw_acf_update_all_chip_group_names(node, 1, "abcdefgh", "xyz"), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FamilyTest, ChipsNamedAfterBothNamesKeepTheirNames) {
  add_chip("abcdefg1", "AUTO");
  add_chip("xyz1", "AUTO");
  // The names differ only in case, which counts as no renaming at all.
  EXPECT_EQ(hrw_ok_to_rename_chips(node, 1, "ABCDEFG", "abcdefg", 1), 0);  // the same name: nothing said
  EXPECT_TRUE(boxes.empty());
  // xyz1 already fits the new name, and abcdefg1 would become that very name. The update therefore
  // renames nothing, returns 0 and says so.
  EXPECT_EQ(hrw_acf_update_all_chip_group_names(node, 1, "abcdefg", "xyz"), 0);
  EXPECT_EQ(chips(), (std::vector<std::string>{"abcdefg1", "xyz1"}));
  EXPECT_TRUE(shown("no chip is renamed"));
}

TEST_F(FamilyTest, SavingWritesTheAcfAndTheCompilersCopy) {
  add_chip("abcdefgh1", "S1");
  hrw_acf_set_variable(node, 16, 0, 91, "BASALT");  // a stale copy
  EXPECT_EQ(hrw_query_save_proj_assignments(), 1);
  // The argument comes back as the result when saving succeeds.
  EXPECT_EQ(hrw_save_project_assignments(7), 7);
  const std::string acf = qls_test::read_file(dir.file("abcdefgh.acf"));
  EXPECT_NE(acf.find("abcdefgh1"), std::string::npos) << acf;
  char value[64] = "";
  ASSERT_NE(hrw_asg_get_next_device_option(nullptr, node, 16, 0, "abcdefgh1", 56, nullptr, nullptr, nullptr, 0,
                                           nullptr, value, sizeof value),
            nullptr);
  EXPECT_STREQ(value, "S1");
  int source = 0;
  hrw_acf_get_variable(node, 16, 0, 91, &source, value, sizeof value);
  // The project itself has no family, as SetUp cleared it, so the stale BASALT must be gone from
  // the copy. The buffer still held "S1" from the check above, so the lookup has to empty it when
  // the variable is not set.
  EXPECT_STREQ(value, "");
}

TEST(HierarchyServices, InternalErrorsAndTheCallString) {
  MwSetMessageBoxHook(record_box);
  boxes.clear();
  hrw_u_msgs_internal_error(1, "hrw_b_val_get()");
  // 9 is not a known error number, so the text passed is dropped and the function reports its own
  // call as the invalid one.
  hrw_u_msgs_internal_error(9, "ignored");
  EXPECT_TRUE(shown("Index out of range in hrw_b_val_get()"));
  EXPECT_TRUE(shown("Invalid argument in hrw_u_msgs_internal_error(9)"));
  MwSetMessageBoxHook(nullptr);
  EXPECT_STREQ(hrw_u_util_call_string("%s(%d)", "f", 3), "f(3)");
  const std::string long_text(4000, 'x');
  // A text that does not fit is replaced by this message, not cut short.
  EXPECT_STREQ(hrw_u_util_call_string("%s", long_text.c_str()), "hrw_u_util_call_string(?]:  buffer too small");
}

}  // namespace
