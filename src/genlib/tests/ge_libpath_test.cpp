// Library lists and the search of a design's files along them, with the
// letter-case modes, and names that try to leave the library directories.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "genlib/ge_cfg.h"
#include "genlib/ge_libpath.h"
#include "genlib/ge_path.h"
#include "support/qls_testutil.h"

namespace {

class LibPath : public ::testing::Test {
 protected:
  qls_test::TempDir root;
  std::string proj = root.file("proj"), ulib = root.file("ulib"), qlib = root.file("qlib");

  // Setting the design's path enters its directory, which goes with the
  // case: the case ends where it started.
  std::filesystem::path old_cwd = std::filesystem::current_path();
  void TearDown() override { std::filesystem::current_path(old_cwd); }

  void SetUp() override {
    for (const std::string& d : {proj, ulib, qlib, root.file("bin"), root.file("lmf")}) ::mkdir(d.c_str(), 0755);
    ge_set_src_path((proj + "/top.gdf").c_str());
    ge_set_exe_path((root.file("bin") + "/quellis").c_str());
    ge_put_cfg("USER_LIB", (ulib + "/").c_str());
    ge_put_cfg("QUELLIS_LIB", qlib.c_str());
    mode(nullptr);
  }
  void mode(const char* m) {
    ge_put_cfg("FILE_CASE_SEARCH_MODE", m);
    ge_reset_file_case_search_mode();
  }
  void touch(const std::string& p) { qls_test::write_file(p, "x"); }
  // The path found along the configured libraries, or "-" when none.
  std::string find(const char* name) {
    char path[GE_PATH_SIZE] = "junk";
    int r = ge_search_config_paths(name, path);
    EXPECT_EQ(r == 0, path[0] != '\0') << name;
    return r == 0 ? std::string(path) : "-";
  }
};

TEST_F(LibPath, ListsPutTheProjectDirectoryFirst) {
  ge_put_cfg("USER_LIB", "/u/lib/;;/v");
  ge_put_cfg("QUELLIS_LIB", "/q/lib");
  char list[GE_LIBRARY_LIST_SIZE];
  EXPECT_STREQ(ge_GetConfigLibs(list), ";/u/lib;/v;/q/lib;");
  struct Case {
    const char* before;
    const char* entries;
    const char* after;
  };
  const Case cases[] = {
      {"", "/", ";"},               // "/" alone is the project directory
      {"", "", ";"},                // ends with ";" even when nothing was added
      {"a;", "b\\;c//", "a;b;c/;"}, // one trailing separator is removed
      {"", ";;x;;", "x;"},
  };
  for (const Case& c : cases) {
    std::strcpy(list, c.before);
    ge_ExtractSemiColons(c.entries, list);
    EXPECT_STREQ(list, c.after) << c.entries;
  }
}

TEST_F(LibPath, ProjectThenUserThenInstallation) {
  touch(qlib + "/a.inc");
  EXPECT_EQ(find("a.inc"), qlib + "/a.inc");
  touch(ulib + "/a.inc");
  EXPECT_EQ(find("a.inc"), ulib + "/a.inc");
  touch(proj + "/a.inc");
  EXPECT_EQ(find("a.inc"), proj + "/a.inc");
  EXPECT_EQ(find("nowhere.inc"), "-");
}

TEST_F(LibPath, CaseModes) {
  touch(ulib + "/top.sym");
  touch(ulib + "/MIXED.sym");
  struct Case {
    const char* mode;
    const char* name;
    std::string found;
  };
  const Case cases[] = {
      {nullptr, "Top.SYM", ulib + "/top.sym"},  // the lower-case name
      {"lower", "Top.SYM", ulib + "/top.sym"},
      {"EXACT", "Top.SYM", "-"},
      {"EXACT", "top.sym", ulib + "/top.sym"},
      {"ALL", "Top.SYM", ulib + "/top.sym"},
      {"smart", "mixed.sym", ulib + "/MIXED.sym"},
      {nullptr, "mixed.sym", "-"},
      {"ALL", "mixed.sym", ulib + "/MIXED.sym"},
      {"whatever", "mixed.sym", "-"},
  };
  for (const Case& c : cases) {
    mode(c.mode);
    EXPECT_EQ(find(c.name), c.found) << (c.mode ? c.mode : "absent") << " " << c.name;
  }
}

TEST_F(LibPath, NamesFromADesignStayInsideTheLibraries) {
  touch(root.file("secret.inc"));
  ::mkdir((ulib + "/sub").c_str(), 0755);
  touch(ulib + "/sub/in.inc");
  touch(ulib + "/in2.inc");
  EXPECT_EQ(find("sub/in.inc"), ulib + "/sub/in.inc");
  EXPECT_EQ(find("sub/../in2.inc"), ulib + "/in2.inc") << "a .. inside the library";
  EXPECT_EQ(find("../secret.inc"), "-");
  EXPECT_EQ(find("sub/../../secret.inc"), "-");
  EXPECT_EQ(find(root.file("secret.inc").c_str()), "-") << "an absolute name goes under each library";
  char path[GE_PATH_SIZE];
  EXPECT_EQ(ge_search_path(nullptr, "../secret.inc", path), 0);
  EXPECT_STREQ(path, "");
}

// A name with a directory part (absolute, or climbing out with "..") is
// looked for by its base name in the project directory, and as given in each
// library directory where it stays inside.
TEST_F(LibPath, NamesWithADirectoryPart) {
  touch(proj + "/a.inc");
  EXPECT_EQ(find("/elsewhere/lib/a.inc"), proj + "/a.inc");
  EXPECT_EQ(find("../shared/a.inc"), proj + "/a.inc");
  ::mkdir((ulib + "/elsewhere").c_str(), 0755);
  touch(ulib + "/elsewhere/b.inc");
  EXPECT_EQ(find("/elsewhere/b.inc"), ulib + "//elsewhere/b.inc");  // the directory, "/" and the name
  char path[GE_PATH_SIZE];
  EXPECT_EQ(ge_search_path(nullptr, "../up/a.inc", path), 1);
  EXPECT_EQ(std::string(path), proj + "/a.inc");
}

TEST_F(LibPath, MappingFilesAlsoBesideTheProgram) {
  touch(root.file("lmf") + "/map.lmf");
  char path[GE_PATH_SIZE];
  EXPECT_EQ(ge_search_config_paths("map.lmf", path), 1);
  ASSERT_EQ(ge_search_config_lmf_edc_paths("map.lmf", path), 0);
  EXPECT_EQ(std::string(path), root.file("lmf") + "/map.lmf");
}

}  // namespace
