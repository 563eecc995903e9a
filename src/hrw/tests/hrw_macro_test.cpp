// Source-file search of macros: priority of design file types, the input-file
// settings, the letter-case modes and the user libraries.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "genlib/ge_cfg.h"
#include "hrw/hrw_macro.h"
#include "support/qls_testutil.h"

namespace {

const char* edf_off(hdb_project*, const char* keyword) {
  return std::strcmp(keyword, "EDF_INPUT_FILE") == 0 ? "off" : nullptr;
}

class MacroTest : public ::testing::Test {
 protected:
  void SetUp() override { hdb_reset_case_search_mode(); }
  void TearDown() override {
    hdb_set_setting_reader(nullptr);
    while (hdb_first_project() != nullptr) hdb_project_free(hdb_first_project());
    hdb_reset_case_search_mode();
  }
  hdb_project* project() {
    hdb_project* p = hdb_project_create(dir.file("top").c_str());
    p->user_root = hdb_inode_create(p, "top");
    return p;
  }
  std::string source_of(hdb_project* p, const char* macro) {
    hdb_macro* m = hdb_project_find_macro(p, macro);
    if (m == nullptr) m = hdb_macro_create(p, macro);
    hdb_file* f = hdb_macro_get_default_source_file(m);
    return f != nullptr ? f->name : "";
  }
  void touch(const std::string& name) { qls_test::write_file(dir.file(name), "x\n"); }
  qls_test::TempDir dir;
};

TEST_F(MacroTest, GraphicDesignWinsAndItsLossIsNoticed) {
  touch("x.gdf");
  touch("x.tdf");
  hdb_project* p = project();
  hdb_inode* node = hdb_inode_create(p, "x");
  hdb_inode_add_child(p->user_root, node);
  EXPECT_EQ(source_of(p, "x"), "x.gdf");
  std::remove(dir.file("x.gdf").c_str());
  EXPECT_EQ(source_of(p, "x"), "x.tdf");
  // The instance nodes follow the new default source.
  EXPECT_EQ(node->first_ieditor->file->name, "x.tdf");
}

// Within a round of source checks (a build's walk) a macro's source, once
// found, stays its source without another look at the disk; after the
// round, and at the start of the next, its loss is noticed.
TEST_F(MacroTest, SourceFoundInARoundOfChecksStaysItsSourceUntilTheRoundEnds) {
  touch("r.gdf");
  touch("r.tdf");
  hdb_project* p = project();
  hrw_begin_source_checks();
  EXPECT_EQ(source_of(p, "r"), "r.gdf");
  std::remove(dir.file("r.gdf").c_str());
  EXPECT_EQ(source_of(p, "r"), "r.gdf");
  hrw_end_source_checks();
  EXPECT_EQ(source_of(p, "r"), "r.tdf");
  hrw_begin_source_checks();
  EXPECT_EQ(source_of(p, "r"), "r.tdf");
  hrw_end_source_checks();
  hrw_begin_source_checks();
  touch("r.gdf");
  std::remove(dir.file("r.tdf").c_str());
  EXPECT_EQ(source_of(p, "r"), "r.gdf");
  hrw_end_source_checks();
}

TEST_F(MacroTest, InputFileSettingLooksOnlyAtTheFirstFile) {
  touch("e.edf");
  touch("e.tdf");
  hdb_set_setting_reader(edf_off);
  hdb_project* p = project();
  EXPECT_EQ(source_of(p, "e"), "e.tdf");
  touch("g.gdf");
  touch("g.edf");
  touch("g.tdf");
  EXPECT_EQ(source_of(p, "g"), "g.gdf");
}

TEST_F(MacroTest, LetterCaseModes) {
  touch("x.tdf");
  struct Case {
    const char* mode;
    const char* found;
  } cases[] = {{"LOWER", "x.tdf"}, {"ALL", "x.tdf"}, {"SMART", "x.tdf"}, {"EXACT", "X.gdf"}, {nullptr, "x.tdf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? c.mode : "absent");
    ge_put_cfg("FILE_CASE_SEARCH_MODE", c.mode);
    hdb_reset_case_search_mode();
    hdb_project* p = project();
    EXPECT_EQ(source_of(p, "X"), c.found);
    hdb_project_free(p);
  }
  // Scanning finds a name whose letters differ in more than lower case.
  touch("MiXed.tdf");
  ge_put_cfg("FILE_CASE_SEARCH_MODE", "ALL");
  hdb_reset_case_search_mode();
  hdb_project* p = project();
  EXPECT_EQ(source_of(p, "mixed"), "MiXed.tdf");
}

TEST_F(MacroTest, UserLibrariesAfterTheProjectDirectory) {
  const std::string lib = dir.file("lib");
  ASSERT_EQ(std::system(("mkdir " + lib).c_str()), 0);
  qls_test::write_file(lib + "/libm.tdf", "x\n");
  qls_test::write_file(lib + "/top.tdf", "x\n");
  ge_put_cfg("USER_LIB", lib.c_str());
  hdb_project* p = project();
  // Found in a library: the record keeps the full path.
  EXPECT_EQ(source_of(p, "libm"), lib + "/libm.tdf");
  // A macro in the project directory wins and keeps a relative name.
  touch("libm2.tdf");
  qls_test::write_file(lib + "/libm2.tdf", "x\n");
  EXPECT_EQ(source_of(p, "libm2"), "libm2.tdf");
  // The project's own design is never taken from a library.
  EXPECT_EQ(source_of(p, "top"), "top.gdf");
  ge_put_cfg("USER_LIB", nullptr);
}

}  // namespace
