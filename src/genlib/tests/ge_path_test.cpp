// Program and project paths: split and join, the program and project
// directories with their existence memory, and path normalisation.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "support/qls_testutil.h"

namespace {

// Runs in batch mode so that the library's statement messages are printed,
// and restores the working directory that project changes move.
class GePathTest : public ::testing::Test {
 protected:
  // The directory is noted before the test body runs, because ge_set_src_path and the chdir in
  // ConstructPathAndDirectories move the whole process. If getcwd fails the fatal assertion skips
  // the body, so nothing has been moved by then.
  void SetUp() override {
    ge_set_command_line_mode(1);
    ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
  }
  void TearDown() override { ASSERT_EQ(chdir(old_cwd_), 0); }

 private:
  // Filled by SetUp and read by TearDown. It is the test's own absolute path, so the way back does
  // not depend on where the library went.
  char old_cwd_[4096];
};

struct Parts {
  std::string drive, dir, base, ext;
  // Compares the four strings member by member, which lets one EXPECT_EQ check a whole split.
  bool operator==(const Parts&) const = default;
};

// GoogleTest finds this operator in the type's own namespace and uses it when a comparison fails;
// "c:/x/y.tdf" then prints as [c:|/x/|y|.tdf], where an empty part is easy to see.
std::ostream& operator<<(std::ostream& out, const Parts& p) {
  return out << "[" << p.drive << "|" << p.dir << "|" << p.base << "|" << p.ext << "]";
}

Parts split(const char* path) {
  // Each buffer starts as "?", so an output that ge_splitpath leaves unwritten shows up as a wrong
  // part and cannot pass for an empty one.
  char drive[GE_DRIVE_SIZE] = "?", dir[GE_DIR_SIZE] = "?", base[GE_BASE_SIZE] = "?", ext[GE_EXT_SIZE] = "?";
  ge_splitpath(path, drive, dir, base, ext);
  return {drive, dir, base, ext};
}

// Splits with the library's messages captured; returns what was printed.
std::string split_reporting(const std::string& path, Parts* parts) {
  // Captures cannot be nested, so each one is ended by GetCapturedStdout before the next split
  // starts.
  testing::internal::CaptureStdout();
  *parts = split(path.c_str());
  return testing::internal::GetCapturedStdout();
}

// Counts overlapping matches too, since the search resumes one character after the last hit: "aa"
// occurs twice in "aaa". The text searched for must not be empty, or every position would count.
int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Must run before any project is set in this process.
TEST_F(GePathTest, NoDesignNameBeforeTheFirstProject) { EXPECT_EQ(ge_get_design_name(), nullptr); }

// The directory runs up to and including the last slash of either kind, and the extension starts
// at the last dot after it. So "name.tar.gz" gives "name.tar" and ".gz", while the dot in "/a.b/c"
// belongs to the directory and the extension stays empty. Blanks around the path are dropped.
TEST_F(GePathTest, SplitPath) {
  struct Case {
    const char* path;
    Parts parts;
  } cases[] = {
      {"/usr/proj/top.gdf", {"", "/usr/proj/", "top", ".gdf"}},
      {"top", {"", "", "top", ""}},
      {"  \t/usr/proj/top.gdf \n", {"", "/usr/proj/", "top", ".gdf"}},
      {"/a.b/c", {"", "/a.b/", "c", ""}},
      {"c:/x/y.tdf", {"c:", "/x/", "y", ".tdf"}},
      {"/top.gdf", {"", "/", "top", ".gdf"}},
      {"\\dos\\name.txt", {"", "\\dos\\", "name", ".txt"}},
      {"a/b\\c.d", {"", "a/b\\", "c", ".d"}},
      {"name.tar.gz", {"", "", "name.tar", ".gz"}},
      {".gdf", {"", "", "", ".gdf"}},
      {"/p/name.abcd", {"", "/p/", "name", ".abcd"}},
      {"", {"", "", "", ""}},
      {" \t ", {"", "", "", ""}},  // nothing but blanks
      {nullptr, {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    Parts got;
    // A std::string cannot be built from null, so the null row first goes through as the empty
    // text, and its result is then replaced by a direct split. None of these paths may cause a
    // message.
    EXPECT_EQ(split_reporting(c.path ? c.path : "", &got), "");
    if (c.path == nullptr) got = split(nullptr);
    EXPECT_EQ(got, c.parts) << (c.path ? c.path : "(null)");
  }

  // Outputs may be null.
  char base[GE_BASE_SIZE];
  ge_splitpath("/x/y.z", nullptr, nullptr, base, nullptr);
  EXPECT_STREQ(base, "y");
}

// The expected limits are 1023 characters of directory plus a closing slash, 250 of base, four
// after the extension's dot and two before the drive's colon. The last row exceeds three of them
// at once and still expects a single report.
TEST_F(GePathTest, OverLongPartsAreCutAndReportedOnce) {
  const std::string long_dir = "/" + std::string(1500, 'd');
  const std::string long_base(300, 'b');
  struct Case {
    std::string path;
    Parts parts;
    // Cutting and reporting are separate checks: a base of 252 characters comes back as 250
    // without a message, while one of 300 is cut to the same length and reported.
    bool reported;
  } cases[] = {
      {"/p/name.abcde", {"", "/p/", "name", ".abcd"}, true},
      {"/p/name.abcdefghij", {"", "/p/", "name", ".abcd"}, true},
      {"abc:/x/y.z", {"ab:", "/x/", "y", ".z"}, true},
      {long_dir + "/f.g", {"", long_dir.substr(0, 1023) + "/", "f", ".g"}, true},
      {"/p/" + long_base + ".x", {"", "/p/", long_base.substr(0, 250), ".x"}, true},
      {"/p/" + std::string(252, 'b'), {"", "/p/", std::string(250, 'b'), ""}, false},
      {long_dir + "/" + long_base + ".abcdefg", {"", long_dir.substr(0, 1023) + "/", long_base.substr(0, 250), ".abcd"},
       true},
  };
  for (const Case& c : cases) {
    Parts got;
    const std::string printed = split_reporting(c.path, &got);
    EXPECT_EQ(got, c.parts) << c.path.substr(0, 40);
    // A report is recognised by the full, uncut path in the printed text; the wording around it is
    // left open.
    EXPECT_EQ(occurrences(printed, c.path), c.reported ? 1 : 0) << c.path.substr(0, 40) << ": " << printed;
  }
}

// One slash joins directory and base and one dot joins base and extension, whether or not the
// caller supplied them. Backslashes come out as slashes, and an empty or null directory or
// extension adds no separator.
TEST_F(GePathTest, MakePath) {
  struct Case {
    const char* dir;
    const char* base;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"/p", "top", "gdf", "/p/top.gdf"},     {"/p/", "top", "gdf", "/p/top.gdf"},
      {"/p", "top", ".gdf", "/p/top.gdf"},    {"/p/", "top", ".gdf", "/p/top.gdf"},
      {"/p", "top", "", "/p/top"},            {"/p", "top", nullptr, "/p/top"},
      {"", "top", "rpt", "top.rpt"},          {nullptr, "top", "rpt", "top.rpt"},
      {"\\a\\b", "x", "y", "/a/b/x.y"},       {"/", "top", "tdf", "/top.tdf"},
  };
  for (const Case& c : cases) {
    char out[GE_PATH_SIZE];
    ge_makepath(out, "c:", c.dir, c.base, c.ext);  // the drive is ignored
    EXPECT_STREQ(out, c.expected) << (c.dir ? c.dir : "(null)") << " " << c.base << " " << (c.ext ? c.ext : "(null)");
  }
  char out[GE_PATH_SIZE];
  const std::string dir(2000, 'd');
  // The directory alone uses up the 1023 characters that the result may have, so neither base nor
  // extension appears.
  ge_makepath(out, nullptr, dir.c_str(), "x", "y");
  EXPECT_EQ(std::string(out), dir.substr(0, 1023));
}

// The steps depend on their order, because each look-up can change which path is remembered for
// the next.
TEST_F(GePathTest, ProgramDirectoryAndItsMemory) {
  qls_test::TempDir dir;
  // Only the directory part counts; no file named quellis is created.
  ge_set_exe_path((dir.path() + "/quellis").c_str());
  char out[GE_PATH_SIZE];
  const std::string part = dir.file("partinfo.crf");

  // The look-up fails because the file does not exist yet, but the path is still written to out,
  // with the directory of the given name replaced by the program directory.
  EXPECT_NE(ge_get_exe_path(out, "/elsewhere/partinfo.crf", nullptr), 0);
  EXPECT_EQ(std::string(out), part);
  qls_test::write_file(part, "");
  EXPECT_EQ(ge_get_exe_path(out, "partinfo", "crf"), 0);  // a missing file is tested every time
  unlink(part.c_str());
  EXPECT_EQ(ge_get_exe_path(out, "partinfo.crf", ""), 0);  // found once: remembered
  EXPECT_EQ(std::string(out), part);
  // This failed look-up displaces the remembered partinfo.crf. The next call therefore has to test
  // the disk, where the file was unlinked above.
  EXPECT_NE(ge_get_exe_path(out, "other", ".crf"), 0);
  EXPECT_NE(ge_get_exe_path(out, "partinfo", ".crf"), 0);  // the memory held one path only
}

// A path made without the look-up is the one the look-up gives, and leaves
// the remembered path as it was.
TEST_F(GePathTest, ProgramPathMadeWithoutLookingForTheFile) {
  qls_test::TempDir dir;
  ge_set_exe_path((dir.path() + "/quellis").c_str());
  const std::string part = dir.file("partinfo.crf");
  const struct {
    const char* name;
    const char* ext;
  } cases[] = {{"sim", "dll"}, {"sim.dll", ""}, {"/elsewhere/sim.exe", "dll"}, {"sim", nullptr}, {"a.b.c", "x"}};
  // Each pass first compares the two calls on a file that does not exist. It then has partinfo.crf
  // remembered and deleted, so that the final look-up can succeed only from memory, which shows
  // that ge_make_exe_path did not disturb it.
  for (const auto& c : cases) {
    char made[GE_PATH_SIZE], out[GE_PATH_SIZE];
    ge_make_exe_path(made, c.name, c.ext);
    EXPECT_NE(ge_get_exe_path(out, c.name, c.ext), 0) << c.name;
    EXPECT_EQ(std::string(made), std::string(out)) << c.name;
    qls_test::write_file(part, "");
    ASSERT_EQ(ge_get_exe_path(out, "partinfo.crf", nullptr), 0) << c.name;
    unlink(part.c_str());
    ge_make_exe_path(made, c.name, c.ext);
    EXPECT_EQ(ge_get_exe_path(out, "partinfo.crf", nullptr), 0) << c.name;  // still remembered
  }
}

TEST_F(GePathTest, ProjectDirectoryAndDesignName) {
  qls_test::TempDir dir;
  const std::string design = dir.file("top.gdf");
  // One call has three effects checked below: the design name becomes the base name, the working
  // directory moves to the project, and the full path is stored under DESIGN_NAME. The design file
  // itself is never created.
  ge_set_src_path(design.c_str());
  ASSERT_NE(ge_get_design_name(), nullptr);
  EXPECT_STREQ(ge_get_design_name(), "top");
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  char real[4096];
  // getcwd returns a path with symbolic links resolved, so the temporary directory has to be
  // resolved as well before the two are compared.
  ASSERT_NE(realpath(dir.path().c_str(), real), nullptr);
  EXPECT_STREQ(here, real);
  const char* stored = ge_get_cfg("DESIGN_NAME");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(std::string(stored), design);

  char out[GE_PATH_SIZE];
  EXPECT_NE(ge_get_src_path(out, "/elsewhere/top.gdf", "rpt"), 0);
  EXPECT_EQ(std::string(out), dir.file("top.rpt"));
  qls_test::write_file(dir.file("top.rpt"), "");
  EXPECT_EQ(ge_get_src_path(out, "/elsewhere/top.gdf", "rpt"), 0);
  EXPECT_NE(ge_get_src_path(out, "top.gdf", ""), 0);  // an empty ext drops the extension
  EXPECT_EQ(std::string(out), dir.file("top"));
  // A null ext keeps the name's own extension, unlike an empty one. The result is nonzero because
  // top.gdf was never written.
  EXPECT_NE(ge_get_src_path(out, "top.gdf", nullptr), 0);
  EXPECT_EQ(std::string(out), design);

  // Paths resolve against the project directory.
  struct Case {
    std::string path;
    std::string expected;
  } cases[] = {
      {"top.gdf", dir.file("top.gdf")},
      {"sub/x.tdf", dir.file("x.tdf")},  // a relative directory is dropped
      {"/p/sub/../top.gdf", "/p/top.gdf"},
      {"/a/..", "/"},
      {"/p/ic:bl/ym", "/p/ic:bl/ym"},  // a colon inside an absolute path names no drive
  };
  // The call gets a writable copy of full path size. Note that "/a/.." becomes "/" here, while
  // ge_GetAbsolutePath reduces the same text to an empty one.
  for (const Case& c : cases) {
    char path[GE_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s", c.path.c_str());
    EXPECT_EQ(std::string(ge_ResolvePath(path)), c.expected) << c.path;
  }
  char empty[GE_PATH_SIZE] = "";
  // An empty path stays empty and does not turn into the project directory.
  EXPECT_STREQ(ge_ResolvePath(empty), "");
  EXPECT_EQ(ge_ResolvePath(nullptr), nullptr);
}

// Each ".." removes the name before it, and a slash left at the end goes too. A single "." is kept
// as a name, dots inside a name such as "x..y" mean nothing, and a first name with no slash before
// it survives, so "a/../.." ends as "a".
TEST_F(GePathTest, RemoveParentComponents) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/a/b/../c", "/a/c"}, {"a/../..", "a"},       {"/a/..", ""},        {"/a/./b/..", "/a/."},
      {"/a/b/../", "/a"},    {"/a/b/c/../../d", "/a/d"}, {"/a/b", "/a/b"},  {"/x..y/z", "/x..y/z"},
  };
  for (const Case& c : cases) {
    char path[GE_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s", c.path);
    EXPECT_STREQ(ge_GetAbsolutePath(path), c.expected) << c.path;
  }
}

TEST_F(GePathTest, ConstructPathAndDirectories) {
  qls_test::TempDir dir;
  // ge_construct_path treats an existing directory as a place to search and appends a wildcard, so
  // lib must exist before the calls below.
  mkdir(dir.file("lib").c_str(), 0755);
  qls_test::write_file(dir.file("f.txt"), "");
  char path[GE_PATH_SIZE];

  std::snprintf(path, sizeof path, "%s", dir.file("lib").c_str());
  EXPECT_EQ(std::string(ge_construct_path(path, "")), dir.file("lib/*"));
  std::snprintf(path, sizeof path, "%s", dir.file("lib/../lib/").c_str());
  EXPECT_EQ(std::string(ge_construct_path(path, "gdf")), dir.file("lib/*.gdf"));

  // The next two paths are relative and are completed from the working directory, hence the
  // expected values built on its resolved name.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  char real[4096];
  ASSERT_NE(realpath(dir.path().c_str(), real), nullptr);
  std::snprintf(path, sizeof path, "design");
  EXPECT_EQ(std::string(ge_construct_path(path, "tdf")), std::string(real) + "/design.tdf");
  // An extension already in the path wins over the one passed in. The directory sub does not
  // exist, so the step back is expected to work on the text alone.
  std::snprintf(path, sizeof path, "sub/../design.gdf");
  EXPECT_EQ(std::string(ge_construct_path(path, "tdf")), std::string(real) + "/design.gdf");

  struct Case {
    std::string path;
    int expected;
  } cases[] = {
      {"c:", 1}, {"c:\\", 1}, {dir.path(), 1}, {dir.path() + "\\", 1}, {dir.file("f.txt"), 0}, {dir.file("none"), 0},
  };
  // A bare drive counts as a directory and a trailing backslash is accepted, while a regular file
  // and a missing name both give 0.
  for (const Case& c : cases) EXPECT_EQ(ge_is_directory(c.path.c_str()), c.expected) << c.path;
  EXPECT_EQ(ge_is_directory(nullptr), 0);
}

TEST_F(GePathTest, HostFacts) {
  char path[] = "/Mixed/Case.GDF";
  // The same pointer comes back and the text keeps its case, in line with the case-sensitive
  // comparison below.
  EXPECT_EQ(ge_convert_path_case(path), path);
  EXPECT_STREQ(path, "/Mixed/Case.GDF");
  EXPECT_EQ(ge_is_native_long_file_name(), 0);
  EXPECT_NE(ge_strcmp_paths("/a/B", "/a/b"), 0);
  EXPECT_EQ(ge_strcmp_paths("/a/b", "/a/b"), 0);
}

}  // namespace
