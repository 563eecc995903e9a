// Ini file and configuration access: where the file is, the absent and empty
// rules, the ring buffer, the FAMILY names and the project settings that the
// assignment store overrides.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"
#include "support/qls_testutil.h"
#include "hrw_testsupport.h"

namespace {

std::string value_or_null(const char* value) { return value != nullptr ? value : "(null)"; }

class GeCfgTest : public ::testing::Test {
 protected:
  qls_test::TempDir dir;
  std::string ini = dir.file("quellis.ini");
};

// Sets or clears an environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    had_ = std::getenv(name) != nullptr;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST_F(GeCfgTest, LocationOfTheIniFile) {
  char path[1025];
  EXPECT_EQ(ge_locate_system_ini_file(path), 0);
  EXPECT_EQ(std::string(path), ini);
  {
    EnvVar slash("QUELLIS_INI", (dir.path() + "/").c_str());
    ge_locate_system_ini_file(path);
    EXPECT_EQ(std::string(path), ini);
  }
  qls_test::TempDir home;
  EnvVar no_ini("QUELLIS_INI", nullptr);
  EnvVar set_home("HOME", home.path().c_str());
  ge_locate_system_ini_file(path);
  EXPECT_EQ(std::string(path), home.path() + "/quellis.ini");
  {
    // Neither variable: every key reads as absent and writes are dropped.
    EnvVar no_home("HOME", nullptr);
    EXPECT_EQ(ge_locate_system_ini_file(path), 0);
    EXPECT_EQ(ge_get_cfg("X"), nullptr);
    EXPECT_EQ(ge_put_cfg("X", "1"), 0);
  }
  {
    EnvVar too_long("HOME", ("/" + std::string(2000, 'h')).c_str());
    EXPECT_EQ(ge_locate_system_ini_file(path), 0);
    EXPECT_EQ(ge_get_cfg("X"), nullptr);
  }
}

TEST_F(GeCfgTest, MissingIniIsCreatedEmpty) {
  const mode_t old_mask = umask(022);
  EXPECT_EQ(ge_get_cfg("ANY"), nullptr);
  umask(old_mask);
  ASSERT_TRUE(qls_test::file_exists(ini));
  EXPECT_EQ(qls_test::read_file(ini), "");
  struct stat status {};
  ASSERT_EQ(stat(ini.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);  // 0666 less the umask, never executable
  // Each read looks again: a file removed meanwhile is created again.
  ASSERT_EQ(std::remove(ini.c_str()), 0);
  EXPECT_EQ(ge_get_cfg("ANY"), nullptr);
  EXPECT_TRUE(qls_test::file_exists(ini));
  // An existing file is not truncated.
  qls_test::write_file(ini, "[system]\nA=1\n");
  EXPECT_EQ(ge_create_system_ini_file(ini.c_str()), 1);
  EXPECT_EQ(value_or_null(ge_get_cfg("a")), "1");
}

TEST_F(GeCfgTest, PresentEmptyAndAbsent) {
  qls_test::write_file(ini,
                       "[system]\n"
                       "caret=^abc\n"
                       "at=@\n"
                       "both=^@\n"
                       "empty=\n"
                       "blank= \t \r\n"
                       "quoted=\"\"\n"
                       "crlf=on\r\n"
                       "long=" + std::string(2500, 'v') + "\n"
                       "garbage line without equals\n"
                       "[tool]\n"
                       "caret=tool value\n");
  struct Case {
    const char* section;
    const char* key;
    std::string expected;
  } cases[] = {
      {"system", "caret", "^abc"},   {"system", "at", "@"},      {"system", "both", "^@"},
      {"system", "empty", ""},       {"system", "absent", "(null)"},
      {"system", "blank", ""},       {"system", "quoted", ""},   {"system", "crlf", "on"},
      {"system", "garbage line without equals", "(null)"},
      {"SYSTEM", "CARET", "^abc"},   {"tool", "caret", "tool value"}, {"nosection", "caret", "(null)"},
      {"system", "long", std::string(GE_CFG_MAX_VALUE, 'v')},
  };
  for (const Case& c : cases) EXPECT_EQ(value_or_null(ge_get_app_cfg(c.section, c.key)), c.expected) << c.key;
  EXPECT_EQ(value_or_null(ge_get_cfg("caret")), "^abc");
  EXPECT_EQ(ge_get_cfg(nullptr), nullptr);
}

TEST_F(GeCfgTest, RingBufferKeepsRecentValues) {
  const std::string big(1000, 'x');
  qls_test::write_file(ini, "[system]\nfirst=one\nsecond=two\nbig=" + big + "\n");
  ge_cfg_buffer_count = 0;  // start of the buffer, whatever ran before
  const char* first = ge_get_cfg("first");
  const char* second = ge_get_cfg("second");
  EXPECT_STREQ(first, "one");
  EXPECT_STREQ(second, "two");
  EXPECT_EQ(first, ge_cfg_buffer);
  EXPECT_EQ(second, ge_cfg_buffer + 5);  // "one" and two NULs before it

  // Values follow each other with two NULs between; one that does not fit
  // before the end starts again at the beginning.
  int wrapped = 0;
  for (int i = 0; i < 10; ++i) {
    const char* v = ge_get_cfg("big");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::string(v), big);
    EXPECT_LE(v + big.size() + 2, ge_cfg_buffer + GE_CFG_BUFFER_SIZE);
    if (v == ge_cfg_buffer) ++wrapped;
  }
  EXPECT_EQ(wrapped, 1);
  EXPECT_STRNE(first, "one");  // overwritten after about 8 KB of later values
}

TEST_F(GeCfgTest, Writing) {
  EXPECT_EQ(ge_put_cfg("X", "1"), 1);
  EXPECT_EQ(ge_put_app_cfg("System", "Y", "2"), 0);  // [system] only through ge_put_cfg
  EXPECT_EQ(ge_put_app_cfg("tool", "Y", "2"), 1);
  EXPECT_EQ(ge_put_cfg(nullptr, "3"), 0);
  EXPECT_EQ(qls_test::read_file(ini), "[system]\nX=1\n[tool]\nY=2\n");
  EXPECT_EQ(value_or_null(ge_get_cfg("x")), "1");  // seen by the next read

  ge_put_cfg("X", nullptr);  // removes the key
  EXPECT_EQ(ge_get_cfg("X"), nullptr);
  ge_put_cfg("E", "");
  EXPECT_EQ(value_or_null(ge_get_cfg("E")), "");
}

TEST_F(GeCfgTest, FamilyNamesInTheIniFile) {
  struct Case {
    const char* stored;
    const char* read;
  } cases[] = {
      {"marl", "gravel"},  {"MARL", "gravel"},        {"shale/flint", "flint/chalk"},
      {"flint", "flint/chalk"}, {"slate_c", "SLATE"}, {"basalt", "basalt"},
  };
  for (const Case& c : cases) {
    ge_put_app_cfg("project", "FAMILY", c.stored);
    ge_put_cfg("family", c.stored);
    EXPECT_EQ(value_or_null(ge_get_prj_cfg("FAMILY")), c.read) << c.stored;
    EXPECT_EQ(value_or_null(ge_get_cfg("Family")), c.read) << c.stored;
    ge_put_app_cfg("tool", "OTHER", c.stored);
    EXPECT_EQ(value_or_null(ge_get_app_cfg("tool", "OTHER")), c.stored);  // only FAMILY is mapped
  }
}

// A loaded project whose assignment store holds the ACF settings.  The
// program directory is the case's own, with no part table: the store takes
// a family name as given only when there is none to check it against,
// whatever program directory and part table an earlier case left.
class GePrjCfgTest : public GeCfgTest {
 protected:
  hrw_hnode_id node = nullptr;
  void SetUp() override {
    ge_free_part_and_family_info();
    ge_set_exe_path(dir.file("quellis").c_str());
    node = hrw_stub_create_node();
    hrw_stub_set_project(node);
  }
  void TearDown() override {
    hrw_stub_free_node(node);
    ge_free_part_and_family_info();
  }
};

TEST_F(GePrjCfgTest, AssignmentStoreOverridesTheIniFile) {
  ge_put_app_cfg("project", "STYLE", "FAST");
  ge_put_app_cfg("project", "NOT_ACF", "ini");
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("STYLE")), "FAST");  // nothing in the store yet

  ge_put_prj_cfg("style", "WYSIWYG");
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("STYLE")), "WYSIWYG");
  ge_put_prj_cfg("STYLE", "NORMAL");  // replaces the earlier value
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("STYLE")), "NORMAL");
  EXPECT_EQ(value_or_null(ge_get_prj_app_cfg("other", "STYLE")), "NORMAL");

  ge_put_prj_cfg("NOT_ACF", "dropped");  // not an ACF variable: nothing written
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("NOT_ACF")), "ini");
  EXPECT_EQ(qls_test::read_file(ini).find("dropped"), std::string::npos);

  ge_put_prj_cfg("STYLE", "");  // deletes the assignment: the ini value shows again
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("STYLE")), "FAST");
  ge_put_prj_cfg("STYLE", "NORMAL");
  ge_put_prj_cfg("STYLE", nullptr);
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("STYLE")), "FAST");

  // An assignment with an empty value counts as absent.
  hrw_acf_set_variable(node, 1, 0, 90, "x");
  acf_assignment_info info{};
  info.file_kind = 1;
  info.section_type = 12;
  info.variable = 90;
  const void* record = acf_get_next_assignment(node, &info);
  ASSERT_NE(record, nullptr);
  info.value = "";
  acf_add_assignment(node, &info);
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("STYLE")), "FAST");

  // Only variables of assignment type 0 are project settings.
  ge_put_app_cfg("project", "CARRY_CHAIN", "AUTO");
  ge_put_prj_cfg("CARRY_CHAIN", "MANUAL");
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("CARRY_CHAIN")), "AUTO");
}

TEST_F(GePrjCfgTest, FamilyNamesInTheAssignmentStore) {
  ge_put_app_cfg("project", "FAMILY", "ini family");
  struct Case {
    const char* stored;
    const char* read;
  } cases[] = {
      {"marl", "gravel"}, {"shale/flint", "flint"}, {"Flint", "Flint"}, {"slate_c", "SLATE"}, {"basalt", "basalt"},
  };
  for (const Case& c : cases) {
    hrw_acf_set_variable(node, 1, 0, 91, c.stored);  // DEVICE_FAMILY, older keyword FAMILY
    EXPECT_EQ(value_or_null(ge_get_prj_cfg("FAMILY")), c.read) << c.stored;
    EXPECT_EQ(value_or_null(ge_get_prj_cfg("DEVICE_FAMILY")), c.stored) << c.stored;
  }
}

TEST_F(GePrjCfgTest, TypedSettings) {
  ge_put_prj_bool_val("MULTI_LEVEL_SYNTHESIS", 1);
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("MULTI_LEVEL_SYNTHESIS")), "ON");
  ge_put_prj_bool_val("MULTI_LEVEL_SYNTHESIS", 0);
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("PRE_VER_3")), "OFF");  // older keyword

  struct BoolCase {
    const char* text;
    int result;
    int value;
  } bools[] = {{"On", 0, 1}, {"1", 0, 1}, {"OFF", 0, 0}, {"0", 0, 0}, {"yes", 1, -1}, {"10", 1, -1}, {"", 1, -1}};
  for (const BoolCase& c : bools) {
    ge_put_app_cfg("project", "B", c.text);
    int value = -1;
    EXPECT_EQ(ge_get_prj_bool_val("B", &value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  int value = -1;
  EXPECT_EQ(ge_get_prj_bool_val("ABSENT", &value), 1);
  EXPECT_EQ(value, -1);

  struct IntCase {
    const char* text;
    int result;
    int value;
  } ints[] = {{"12abc", 0, 12}, {"abc", 1, -1}, {" -7", 0, -7}, {"", 1, -1}};
  for (const IntCase& c : ints) {
    ge_put_app_cfg("project", "N", c.text);
    value = -1;
    EXPECT_EQ(ge_get_prj_int_val("N", &value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    ge_put_app_cfg("tool", "N", c.text);
    value = -1;
    EXPECT_EQ(ge_get_prj_app_int_val("tool", "N", &value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }

  ge_put_prj_int_val("OPTIMIZE_FOR_SPEED", 7);
  EXPECT_EQ(ge_get_prj_int_val("OPTIMIZE_FOR_SPEED", &value), 0);
  EXPECT_EQ(value, 7);
  ge_put_prj_app_int_val("ignored", "OPTIMIZE_FOR_SPEED", 3);
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("OPTIMIZE_FOR_SPEED")), "3");

  char buffer[4] = "old";
  EXPECT_EQ(ge_get_prj_str("ABSENT", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "old");
  ge_put_prj_cfg("STYLE", "NORMAL");
  EXPECT_EQ(ge_get_prj_str("STYLE", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "NOR");
}

TEST_F(GeCfgTest, NoProjectLoadedUsesTheIniFile) {
  hrw_stub_set_project(nullptr);
  ge_put_app_cfg("project", "STYLE", "FAST");
  ge_put_prj_cfg("STYLE", "NORMAL");  // no store to write into
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("STYLE")), "FAST");
  EXPECT_EQ(value_or_null(ge_get_prj_cfg("NOT_SET")), "(null)");
}

}  // namespace
