// Path validation: file names, directory names, drives and limits.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_recorder.h"
#include "genlib/ge_pathval.h"

namespace {

TEST(GePathval, WholePaths) {
  const std::pair<std::string, int> cases[] = {
      {"/home/user/proj/top.gdf", 1},
      {"/home/user/proj/top.gdf1", 1},
      {"top.vhdl1", 0},                 // five characters after the dot
      {"/home/my proj/top.gdf", 0},     // blank in a directory name
      {"/home/proj/my top.gdf", 0},     // blank in the file name
      {"/a//b/top.gdf", 0},             // empty directory name
      {"/", 1},
      {"a.b.c", 0},                     // dot inside the base name
      {"a_b-c~(1).tdf", 1},
      {"report#1.rpt", 0},              // number sign in a file name
      {"/tmp/#1/x.rpt", 1},             // ... allowed in a directory name
      {"c:/x/y.tdf", 1},
      {"C:/x/y.tdf", 0},
      {"abc:/x/y.tdf", 0},
      {"   ", 1},                       // trims to the empty text
      {"  /tmp/x.tdf  ", 1},
      {"..", 1},
      {"../up/x.tdf", 1},
      {"/tmp/" + std::string(255, 'd') + "/x", 1},
      {"/tmp/" + std::string(256, 'd') + "/x", 0},
      {std::string(255, 'f') + ".tdf", 1},
      {std::string(256, 'f') + ".tdf", 0},
      {"/tmp/a b/", 0},
      {"/tmp/x.", 1},
  };
  for (const auto& [path, valid] : cases) EXPECT_EQ(ge_is_valid_path(path.c_str()), valid) << "'" << path << "'";
  EXPECT_EQ(ge_is_valid_path(nullptr), 0);
}

TEST(GePathval, PartsAndSpecialCharacters) {
  int specials = 0;
  for (int c = 1; c < 128; ++c) specials += ge_is_special_char(c);
  EXPECT_EQ(specials, 31);
  EXPECT_EQ(ge_is_special_char(' '), 0);
  EXPECT_EQ(ge_is_special_char('/'), 0);

  char name[] = "top.gdf";
  EXPECT_EQ(ge_is_valid_fname_ext(name), 1);
  EXPECT_STREQ(name, "top");  // cut at the extension's dot
  EXPECT_EQ(ge_is_valid_dir_name(""), 1);
  EXPECT_EQ(ge_is_valid_dir_name("a[1]+b"), 1);
  EXPECT_EQ(ge_is_valid_dir_name("a b"), 0);

  char dir[] = "/usr/local/lib/";
  std::vector<char*> names(8);
  int count = 0;
  ASSERT_EQ(ge_split_dir_names(dir, names.data(), 8, &count), 1);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(names[0], "usr");
  EXPECT_STREQ(names[2], "lib");
  char bad[] = "/usr//lib/";
  EXPECT_EQ(ge_split_dir_names(bad, names.data(), 8, &count), 0);
  EXPECT_STREQ(ge_find_path_delim("ab/c"), "/c");
  EXPECT_EQ(ge_find_path_delim("abc"), nullptr);
}

TEST(GePathval, ImpossibleCallsAreInternalErrors) {
  BoxRecorder boxes;
  BoxRecorder::texts().clear();
  EXPECT_EQ(ge_is_valid_fname_ext(nullptr), 0);
  char empty[] = "";
  EXPECT_EQ(ge_is_valid_fname_ext(empty), 1);  // reported, then judged (and valid)
  char no_slash[] = "abc";
  std::vector<char*> names(2);
  int count = 0;
  ge_split_dir_names(no_slash, names.data(), 2, &count);
  char many[] = "/a/b/c/";
  ge_split_dir_names(many, names.data(), 2, &count);
  EXPECT_EQ(BoxRecorder::texts().size(), 4u);
}

}  // namespace
