// Chip names derived from the project name, and the family change with the
// automatic devices and the family check.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_tree.h"
#include "support/qls_testutil.h"

namespace {

TEST(ChipNames, DerivationFromTheProjectName) {
  struct Case {
    const char* project;
    const char* chip;
    int derived;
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
    EXPECT_STREQ(prefix, c.prefix);
    EXPECT_STREQ(suffix, c.suffix);
  }
}

TEST(ChipNames, RenamedWithTheProject) {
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

// An in-memory project store and part table: families 2 (slate: s1, s2
// selectable) and 3 (basalt: b1 selectable).
struct FakeStore {
  std::string family;
  int explicit_family = -1;
  std::vector<std::string> devices;
  std::vector<std::string> autos;
  int changes = 0;
};
FakeStore fake;

hrw_family_store make_store() {
  hrw_family_store s;
  s.context = &fake;
  s.get_family = [](void* c) { return static_cast<FakeStore*>(c)->family; };
  s.set_family = [](void* c, const char* name, int e) {
    auto* f = static_cast<FakeStore*>(c);
    f->family = name;
    f->explicit_family = e;
    ++f->changes;
  };
  s.user_devices = [](void* c) { return static_cast<FakeStore*>(c)->devices; };
  s.auto_devices = [](void* c) { return static_cast<FakeStore*>(c)->autos; };
  s.delete_auto_device = [](void* c, const char* part) {
    auto& a = static_cast<FakeStore*>(c)->autos;
    a.erase(std::find(a.begin(), a.end(), part));
    return 1;
  };
  s.add_auto_device = [](void* c, const char* part) {
    static_cast<FakeStore*>(c)->autos.push_back(part);
    return 1;
  };
  s.family_code = [](const char* name) {
    const std::string n = name;
    return n == "slate" ? 2 : n == "basalt" ? 3 : 0;
  };
  s.family_of_part = [](const char* part) { return part[0] == 's' ? 2 : part[0] == 'b' ? 3 : 0; };
  s.family_name = [](int code) { return std::string(code == 2 ? "slate" : code == 3 ? "basalt" : ""); };
  s.selectable_parts = [](int code) {
    return code == 2 ? std::vector<std::string>{"s1", "s2"} : std::vector<std::string>{"b1"};
  };
  return s;
}

class FamilyTest : public ::testing::Test {
 protected:
  void SetUp() override { fake = FakeStore{}; }
  qls_test::TempDir dir;
};

TEST_F(FamilyTest, ChangeReseedsAutomaticDevices) {
  const hrw_family_store s = make_store();
  fake.family = "slate";
  fake.autos = {"s1", "s2"};
  ASSERT_EQ(hrw_device_family_change(s, "basalt", 1), 1);
  EXPECT_EQ(fake.family, "basalt");
  EXPECT_EQ(fake.explicit_family, 1);
  EXPECT_EQ(fake.autos, (std::vector<std::string>{"b1"}));
  EXPECT_STREQ(ge_get_cfg("FAMILY"), "basalt");
  // The same family again still cleans up; an unknown name changes nothing.
  fake.autos = {"b1", "s2"};
  hrw_device_family_change(s, "basalt", 0);
  EXPECT_EQ(fake.autos, (std::vector<std::string>{"b1"}));
  EXPECT_EQ(hrw_device_family_change(s, "granite", 1), 0);
  EXPECT_EQ(fake.family, "basalt");
}

TEST_F(FamilyTest, CheckSwitchesOnceForDevicesOfTwoFamilies) {
  const hrw_family_store s = make_store();
  struct Case {
    const char* what;
    std::vector<std::string> devices;
    const char* family;
    int changes;
    bool message;
  } cases[] = {
      {"devices of the family", {"s1", "AUTO"}, "slate", 1, false},
      {"a device of another family", {"AUTO", "b1"}, "basalt", 2, false},
      {"devices of two other families", {"b1", "s2"}, "basalt", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake = FakeStore{};
    fake.family = "slate";
    fake.devices = c.devices;
    hdb_clear_last_message();
    hrw_device_family_change(s, "slate", 0);
    EXPECT_EQ(fake.family, c.family);
    EXPECT_EQ(fake.changes, c.changes);
    EXPECT_EQ(hdb_last_message(), c.message ? 0x535F0009u : 0u);
  }
}

}  // namespace
