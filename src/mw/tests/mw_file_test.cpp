// File-system platform calls: attributes, program path, directory search,
// wildcard names and path split/join.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "mw/mw_file.h"
#include "support/qls_testutil.h"

namespace {

struct Found {
  std::string name;
  unsigned attrib;
  long size;
  bool operator==(const Found&) const = default;
};

std::vector<Found> search(const std::string& pattern, unsigned mask) {
  std::vector<Found> found;
  find_t record;
  for (int rc = _dos_findfirst(pattern.c_str(), mask, &record); rc == 0; rc = _dos_findnext(&record))
    found.push_back({record.name, record.attrib, record.size});
  _dos_findclose(&record);
  return found;
}

// Directory order is the file system's; compare as sets.
std::vector<std::string> names(std::vector<Found> found) {
  std::vector<std::string> out;
  for (const Found& f : found) out.push_back(f.name);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MwFileTest, Attributes) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("f"), "x");
  EXPECT_EQ(GetFileAttributes(dir.path().c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributes(dir.file("f").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes(dir.file("missing").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributes(nullptr), INVALID_FILE_ATTRIBUTES);
}

TEST(MwFileTest, ModuleFileNameIsTheRunningProgram) {
  char path[_MAX_PATH];
  const DWORD n = GetModuleFileName(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(path).size(), n);
  char* invoked = realpath(program_invocation_name, nullptr);
  ASSERT_NE(invoked, nullptr);
  EXPECT_STREQ(path, invoked);
  free(invoked);

  char small[4];
  EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 4u);  // cut, terminated
  EXPECT_EQ(std::string(small), std::string(path, 3));
}

TEST(MwFileTest, WildcardNames) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.gdf", "b.gdf", true},   {"*.gdf", "A.GDF", true},  {"*.gdf", "x.gdfx", false},
      {"a*c", "abbc", true},      {"a*c", "ac", true},       {"a?c", "abc", true},
      {"a?c", "ac", false},       {"*", "", true},           {"*aab", "aaab", true},
      {"*.*", "noext", false},    {"top", "TOP", true},      {"t*p*", "tp", true},
  };
  for (const Case& c : cases) EXPECT_EQ(mw_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

class MwFindTest : public ::testing::Test {
 protected:
  qls_test::TempDir dir;
  void SetUp() override {
    qls_test::write_file(dir.file("A.GDF"), "12345");
    qls_test::write_file(dir.file("b.gdf"), "");
    qls_test::write_file(dir.file(".x.gdf"), "1");
    qls_test::write_file(dir.file("other.tdf"), "1");
    mkdir(dir.file("c.gdf").c_str(), 0755);
  }
};

TEST_F(MwFindTest, MaskSelectsDirectoriesAndHiddenEntries) {
  const std::string pattern = dir.path() + "/*.gdf";
  std::vector<Found> plain = search(pattern, _A_NORMAL);
  EXPECT_EQ(names(plain), (std::vector<std::string>{"A.GDF", "b.gdf"}));
  for (const Found& f : plain) EXPECT_EQ(f.size, f.name == "A.GDF" ? 5 : 0);

  std::vector<Found> all = search(pattern, _A_SUBDIR);
  EXPECT_EQ(names(all), (std::vector<std::string>{".x.gdf", "A.GDF", "b.gdf", "c.gdf"}));
  for (const Found& f : all) {
    const unsigned expected = f.name == "c.gdf" ? _A_SUBDIR : f.name == ".x.gdf" ? _A_HIDDEN : _A_NORMAL;
    EXPECT_EQ(f.attrib, expected) << f.name;
  }
}

TEST_F(MwFindTest, DotEntriesAndEndOfSearch) {
  for (unsigned mask : {0u, 1u, 16u})
    for (const Found& f : search(dir.path() + "/*", mask)) {
      EXPECT_NE(f.name, ".");
      EXPECT_NE(f.name, "..");
    }
  find_t record;
  ASSERT_EQ(_dos_findfirst((dir.path() + "/other.*").c_str(), 0, &record), 0);
  EXPECT_STREQ(record.name, "other.tdf");
  errno = 0;
  EXPECT_EQ(_dos_findnext(&record), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(_dos_findnext(&record), -1);  // stays exhausted
  _dos_findclose(&record);
}

TEST_F(MwFindTest, DirectoryOfThePattern) {
  char old[_MAX_PATH];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const std::vector<std::string> here = names(search("*.tdf", 0));
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(here, std::vector<std::string>{"other.tdf"});

  find_t record;
  EXPECT_EQ(_dos_findfirst((dir.path() + "/missing/*").c_str(), 0, &record), -1);
  EXPECT_EQ(_dos_findfirst((dir.path() + "/*.none").c_str(), 0, &record), -1);
  const std::string long_pattern = dir.path() + "/" + std::string(2000, 'a') + "/*";
  EXPECT_EQ(_dos_findfirst(long_pattern.c_str(), 0, &record), -1);
}

TEST(MwFileTest, SplitAndMakePath) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
  } cases[] = {
      {"/usr/proj/top.gdf", "", "/usr/proj/", "top", ".gdf"},
      {"c:/x/y.tdf", "c:", "/x/", "y", ".tdf"},
      {"top", "", "", "top", ""},
      {"/a.b/c", "", "/a.b/", "c", ""},
      {"dir\\name.ext.long", "", "dir\\", "name.ext", ".long"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    char drive[_MAX_DRIVE + 1], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(fname, c.fname) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
  char out[_MAX_PATH];
  _makepath(out, "c", "/p", "top", "gdf");
  EXPECT_STREQ(out, "c:/p/top.gdf");
  _makepath(out, nullptr, "/p/", "top", ".gdf");
  EXPECT_STREQ(out, "/p/top.gdf");
  _makepath(out, "", "", "top", "");
  EXPECT_STREQ(out, "top");
}

}  // namespace
