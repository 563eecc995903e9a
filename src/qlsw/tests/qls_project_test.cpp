// The project and its recent list: PROJECT_NAMEn and DESIGN_NAME written and
// read back, duplicates kept once (a name in another letter case is another
// project on this platform), and a design change
// whose project cannot be opened going back to the previous project, or
// stopping with a message when that cannot be opened either.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "hrw/hrw_load.h"
#include "mw/mw_box.h"
#include "qlsw/qls.h"
#include "support/qls_testutil.h"

namespace {

std::vector<std::string> boxes;  // texts of the boxes shown

int project_record_box(HWND, LPCSTR text, LPCSTR, UINT) {
  boxes.push_back(text != nullptr ? text : "");
  return IDOK;
}

class ProjectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qls_initialize_strings();
    qls_initialize_string_records();
  }
  static void TearDownTestSuite() { qls_release_strings(); }
  void SetUp() override {
    MwSetMessageBoxHook(project_record_box);
    boxes.clear();
    for (unsigned slot = 0; slot < QLS_PROJECT_SLOTS; ++slot) qls_set_project_list(slot, 0);
    qls_set_project_name(nullptr);
  }
  // Each case leaves no project loaded behind: the next case's scratch
  // directory is another one, and this one is about to go.
  void TearDown() override {
    hdb_qls_exit();
    MwSetMessageBoxHook(nullptr);
  }

  // A directory under the scratch directory; its project path "dir/name".
  std::string project(const std::string& dir, const std::string& name) {
    qls_test::run_command("mkdir -p '" + tmp.file(dir) + "'", nullptr);
    return tmp.file(dir) + "/" + name;
  }
  static std::string cfg(const char* key) {
    const char* v = ge_get_cfg(key);
    return v != nullptr ? v : "(absent)";
  }
  std::vector<std::string> list() {
    std::vector<std::string> names;
    for (unsigned slot = 0; slot < QLS_PROJECT_SLOTS; ++slot) {
      const char* s = qls_get_string(qls_get_project_list(slot));
      names.push_back(s != nullptr ? s : "");
    }
    return names;
  }

  qls_test::TempDir tmp;
};

TEST_F(ProjectTest, RecentListKeepsTheLastEightOnceEach) {
  std::vector<std::string> p;
  for (int i = 0; i < 9; ++i) p.push_back(project("d" + std::to_string(i), "top"));
  for (const std::string& name : p) qls_update_project_list((name + ".tdf").c_str());
  std::vector<std::string> expected;
  for (int i = 8; i >= 1; --i) expected.push_back(p[i]);
  EXPECT_EQ(list(), expected);
  EXPECT_EQ(cfg("PROJECT_NAME2"), p[7]);
  EXPECT_EQ(cfg("PROJECT_NAME8"), p[1]);

  // A name already listed moves to the top once.
  qls_update_project_list(p[3].c_str());
  EXPECT_EQ(list()[0], p[3]);
  EXPECT_EQ(list()[1], p[8]);
  EXPECT_EQ(list()[5], p[4]);
  EXPECT_EQ(list()[6], p[2]) << "the old place of d3 is gone";
  EXPECT_EQ(list()[7], p[1]);
  // The same name in another letter case names another file: a project of
  // its own, which takes the top and pushes the oldest out.
  std::string upper = p[3];
  upper.back() = 'P';
  qls_update_project_list(upper.c_str());
  EXPECT_EQ(list()[0], upper);
  EXPECT_EQ(list()[1], p[3]);
  EXPECT_EQ(list()[7], p[2]);

  // Refused names change nothing.
  const std::vector<std::string> before = list();
  for (const std::string& bad : {std::string(""), tmp.file("Untitled3"), tmp.file("nodir/top"), tmp.file("d1/t*p")})
    qls_update_project_list(bad.c_str());
  qls_update_project_list(nullptr);
  EXPECT_EQ(list(), before);
}

TEST_F(ProjectTest, StartUpReadsTheListAndTheProjectBack) {
  const std::string a = project("a", "one");
  const std::string b = project("b", "two");
  std::string b_upper = b;
  b_upper.replace(b_upper.size() - 3, 3, "TWO");
  ge_put_cfg("PROJECT_NAME2", b.c_str());
  ge_put_cfg("PROJECT_NAME3", b_upper.c_str());  // another project, in another letter case
  ge_put_cfg("PROJECT_NAME4", b.c_str());        // the same project again
  ge_put_cfg("PROJECT_NAME5", "a:/floppy/top");
  ge_put_cfg("DESIGN_NAME", (a + ".tdf").c_str());
  qls_initialize_project_list();
  EXPECT_STREQ(qls_get_project_name(), a.c_str());
  EXPECT_EQ(list(), (std::vector<std::string>{a, b, b_upper, "", "", "", "", ""}));
  EXPECT_EQ(cfg("PROJECT_NAME2"), b);
  EXPECT_EQ(cfg("PROJECT_NAME3"), b_upper);
  EXPECT_EQ(cfg("PROJECT_NAME4"), "(absent)");
  // Read back as it was stored, the list is not written again: the
  // settings file is the same file, untouched.
  char ini[1025] = "";
  ASSERT_TRUE(ge_locate_system_ini_file(ini));
  struct stat before {};
  ASSERT_EQ(::stat(ini, &before), 0);
  for (unsigned slot = 0; slot < QLS_PROJECT_SLOTS; ++slot) qls_set_project_list(slot, 0);
  qls_initialize_project_list();
  EXPECT_EQ(list(), (std::vector<std::string>{a, b, b_upper, "", "", "", "", ""}));
  struct stat after {};
  ASSERT_EQ(::stat(ini, &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(ProjectTest, StartUpWithoutAUsableDesignNameIsUntitled) {
  for (const std::string& design : {std::string("(absent)"), tmp.file("gone/top"), tmp.file("Untitled2")}) {
    if (design == "(absent)") ge_put_cfg("DESIGN_NAME", nullptr);
    else ge_put_cfg("DESIGN_NAME", design.c_str());
    qls_initialize_project_list();
    EXPECT_EQ(std::string(qls_get_project_name()).rfind("Untitled", 0), 0u) << design;
  }
  const std::string kept = project("kept", "top");  // the file is missing, its directory is not
  ge_put_cfg("DESIGN_NAME", kept.c_str());
  qls_initialize_project_list();
  EXPECT_STREQ(qls_get_project_name(), kept.c_str());
}

TEST_F(ProjectTest, DesignChangeWritesTheProject) {
  const std::string a = project("a", "top");
  EXPECT_EQ(qls_design_change((a + ".gdf").c_str()), 1);
  EXPECT_STREQ(qls_get_project_name(), a.c_str());
  EXPECT_EQ(cfg("DESIGN_NAME"), a);
  EXPECT_EQ(list()[0], a);

  // The current project again, in another case: nothing changes, nothing is written.
  ge_put_cfg("DESIGN_NAME", "marker");
  std::string same = a;
  same.back() = 'P';
  EXPECT_EQ(qls_design_change(same.c_str()), 1);
  EXPECT_EQ(cfg("DESIGN_NAME"), "marker");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ProjectTest, AProjectThatCannotBeOpenedRevertsToThePreviousOne) {
  const std::string a = project("a", "top");
  const std::string b = project("b", "top");
  ASSERT_EQ(qls_design_change(a.c_str()), 1);
  ASSERT_EQ(qls_design_change(b.c_str()), 1);
  const std::string missing = tmp.file("nodir/top");
  EXPECT_EQ(qls_design_change(missing.c_str()), 0);
  EXPECT_STREQ(qls_get_project_name(), b.c_str());
  EXPECT_EQ(cfg("DESIGN_NAME"), b);
  EXPECT_EQ(list()[0], b);
  EXPECT_EQ(list()[1], a);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(missing), std::string::npos) << boxes[0];
}

TEST_F(ProjectTest, WhenThePreviousProjectFailsTooTheChangeStops) {
  const std::string a = project("a", "top");
  ASSERT_EQ(qls_design_change(a.c_str()), 1);
  ASSERT_EQ(qls_test::run_command("rm -rf '" + tmp.file("a") + "'", nullptr), 0);
  EXPECT_EQ(qls_design_change(tmp.file("nodir/top").c_str()), 0);
  // One warning for the project, one error for the previous one; no loop.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find(tmp.file("nodir/top")), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find(a), std::string::npos) << boxes[1];
}

TEST_F(ProjectTest, SlotsOutsideTheListAreAnInternalError) {
  EXPECT_EXIT(qls_set_project_list(8, 1), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(qls_get_project_list(9), ::testing::ExitedWithCode(1), "");
}

}  // namespace
