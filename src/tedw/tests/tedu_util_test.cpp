// The utilities: the design name under the caret, node paths, and logical
// and screen columns both ways.
#include "tedw/tests/ted_fixture.h"

namespace {

using Util = ted_test::Fixture;

// Runs tables of text lines through the ted_u_util functions and compares the return codes, output
// buffers and columns they give back. The position given to the name extraction is a zero-based
// index into the text, while logical and screen columns count from one. Each case stands alone, so
// a new one can be added to a table without touching the others.
TEST_F(Util, TheDesignNameAtTheCaret) {
  const struct {
    const char* text;
    int position;
    int result;
    const char* name;
  } cases[] = {
      {"x = a[3];", 4, 1, "a3"},
      {"x = a[03..3];", 4, 1, "a3"},
      {"x = a[7..0];", 4, 2, "a[7..0]"},
      {"x = a[ 7 .. 0 ];", 6, 2, "a[7..0]"},
      {"b[];", 0, 2, "b[]"},
      {"inst.q = d;", 2, 1, "inst.q"},
      {"inst[2].q", 0, 1, "inst2.q"},
      {"'my-sig' = d;", 3, 1, "my-sig"},
      {"x = a[12345];", 4, 3, ""},
      {"x = a[3;", 4, 3, ""},
      {"s = \"a name\";", 6, 0, ""},   // in a quoted string
      {"% see inst %", 6, 1, "inst"},  // in a comment: its word
      {"a % comment % b", 14, 1, "b"},
      {"abc d", 3, 0, ""},             // the space after a name
      {"abc", 3, 0, ""},               // past the end
      {"a(b)", 1, 0, ""},              // not a name character
      {"\tname", 1, 1, "name"},
  };
  for (const auto& c : cases) {
    // The 129 bytes hold a name of 128 characters and its NUL. The name is compared just for
    // results 1 (a single name) and 2 (a bus), so the name column of the other cases is not
    // checked.
    char out[129] = "-";
    EXPECT_EQ(ted_u_util_extract_tdf_name(c.text, c.position, out), c.result) << c.text << " @" << c.position;
    if (c.result == 1 || c.result == 2) {
      EXPECT_STREQ(out, c.name) << c.text;
    }
  }
  // A name of 129 characters is refused, one of 128 taken.
  char out[129] = "";
  EXPECT_EQ(ted_u_util_extract_tdf_name(std::string(128, 'n').c_str(), 5, out), 1);
  EXPECT_EQ(ted_u_util_extract_tdf_name(std::string(130, 'n').c_str(), 5, out), 3);
}

TEST_F(Util, NodePaths) {
  const struct {
    const char* text;
    const char* path;
  } cases[] = {{"  |top|sub:1|q[3] rest", "|top|sub:1|q[3]"}, {"(a.b/c)", "a.b/c"}, {"+-*", ""}, {"% x % y", "x"}};
  for (const auto& c : cases) {
    // The dash shows that the function writes even when it finds no path: "+-*" has to turn it
    // into an empty string.
    char out[64] = "-";
    ted_u_util_extract_path(c.text, out);
    EXPECT_STREQ(out, c.path) << c.text;
  }
}

TEST_F(Util, ScreenAndLogicalColumns) {
  const struct {
    const char* line;
    int tab, column, screen;
  } to_screen[] = {{"a\tb", 8, 3, 9}, {"a\tb", 8, 2, 2}, {"a\tb", 4, 3, 5}, {"abc", 8, 6, 6},
                   {"\t\tx", 8, 3, 17}, {"abc", 8, 1, 1}, {"abc", 8, 0, 0}};
  // With tabs of 8, the tab in "a\tb" covers screen columns 2 to 8, so b, logical column 3, stands
  // at 9. Past the end each column counts as one: 6 in "abc" stays 6.
  for (const auto& c : to_screen)
    EXPECT_EQ(ted_u_util_calc_screen_col(c.line, c.tab, c.column), c.screen) << c.line << " " << c.column;
  const struct {
    const char* line;
    int screen, right, right_beyond, left, left_beyond;
  } to_logical[] = {
      {"a\tb", 5, 3, 3, 2, 2},  // inside the tab
      {"a\tb", 9, 3, 3, 3, 3},  // on the b
      {"abc", 6, 4, 6, 3, 6},   // past the end
      {"abc", 1, 1, 1, 1, 1},
  };
  for (const auto& c : to_logical) {
    // Screen column 5 falls inside the tab: right rounds to the b after it (3), left to the tab
    // itself (2). Past the end of "abc", right stops at 4 and left at 3 unless the last argument
    // lets them go beyond.
    EXPECT_EQ(ted_u_util_calc_log_col_right(c.line, 8, c.screen, 0), c.right) << c.line << " " << c.screen;
    EXPECT_EQ(ted_u_util_calc_log_col_right(c.line, 8, c.screen, 1), c.right_beyond) << c.line << " " << c.screen;
    EXPECT_EQ(ted_u_util_calc_log_col_left(c.line, 8, c.screen, 0), c.left) << c.line << " " << c.screen;
    EXPECT_EQ(ted_u_util_calc_log_col_left(c.line, 8, c.screen, 1), c.left_beyond) << c.line << " " << c.screen;
  }
  char out[4100 + 16];
  EXPECT_EQ(ted_u_util_tab_expand("a\tbc\td", out, 4), 9);
  EXPECT_STREQ(out, "a   bc  d");
  const std::string tabs(1000, '\t');
  // 571 tabs of 7 reach column 3997, still under 4000, so one more is expanded and ends at 4004.
  // The buffer needs that slack above 4000.
  EXPECT_EQ(ted_u_util_tab_expand(tabs.c_str(), out, 7), 4004) << "stops after 4000 columns and one tab";
}

}  // namespace
