// Points and cursor motion: every motion code from a point on a small
// document, with the remembered column of vertical motion, the free point's
// motions and the starts of selections.
#include "tedw/tests/ted_fixture.h"

namespace {

using Motion = ted_test::Fixture;

// One call of ted_o_update_point: the motion code and the two values its argument array holds.
// What arg0 means depends on the code. Vertical motions read it as the tab width, hence the
// default of 8, while the page left and right cases put 80 there. Only the page up and down cases
// fill arg1.
struct step {
  int code;
  std::int32_t arg0 = 8, arg1 = 0;
};

// Points are {column, line}, both from 1, and columns count bytes: the two UTF-8 letters take
// four, so the x after the blank is at column 6. The column after the last character is the line's
// end. Vertical motion remembers a column on the screen: from column 10 down to a tab and an x,
// the tab fills 1 to 8 and the x is at 9, so screen column 10 is byte column 3, and the next step
// down returns to 10.
TEST_F(Motion, TheAnchorMovesByEachCode) {
  const struct {
    const char* what;
    const char* text;
    ted_point from;
    std::vector<step> steps;
    ted_point to;
    // 1 when the step moved the point and 0 when it had nowhere to go. Results of earlier steps
    // are overwritten and not checked.
    int result;  // of the last step
  } cases[] = {
      {"next word over one space", "abc def\n", {1, 1}, {{51}}, {5, 1}, 1},
      {"next word over two spaces", "abc  def\n", {1, 1}, {{51}}, {6, 1}, 1},
      {"a plus sign is a word", "a+b\n", {1, 1}, {{51}}, {2, 1}, 1},
      {"and after it the b", "a+b\n", {1, 1}, {{51}, {51}}, {3, 1}, 1},
      {"an underscore joins", "a_b c\n", {1, 1}, {{51}}, {5, 1}, 1},
      {"a hyphen parts", "a-b c\n", {1, 1}, {{51}, {51}}, {3, 1}, 1},
      {"UTF-8 letters are word characters", "\xC3\xA7\xC3\xA7 x\n", {1, 1}, {{51}}, {6, 1}, 1},
      {"next word past an empty line", "ab\n\nc\n", {3, 1}, {{51}}, {1, 3}, 1},
      {"next word at the file's end", "ab\n", {3, 1}, {{51}}, {3, 1}, 0},
      {"previous word over empty lines", "ab cd\n\n\nx\n", {1, 4}, {{52}}, {4, 1}, 1},
      {"previous word to the file's start", "ab\n", {2, 1}, {{52}}, {1, 1}, 1},
      {"previous word at the file's start", "ab\n", {1, 1}, {{52}}, {1, 1}, 0},
      {"previous word stops on punctuation", "a + b\n", {5, 1}, {{52}}, {3, 1}, 1},
      {"previous word to a word's first letter", "one two\n", {6, 1}, {{52}}, {5, 1}, 1},
      {"character right wraps", "ab\ncd\n", {3, 1}, {{49}}, {1, 2}, 1},
      {"character right at the end", "ab\n", {3, 1}, {{49}}, {3, 1}, 0},
      {"character left wraps", "ab\ncd\n", {1, 2}, {{50}}, {3, 1}, 1},
      {"character left at the start", "ab\n", {1, 1}, {{50}}, {1, 1}, 0},
      {"down onto a tab and a letter", "abcdefghij\n\tx\nabcdefghijklmnopqrst\n", {10, 1}, {{54}}, {3, 2}, 1},
      {"and down again to the old column", "abcdefghij\n\tx\nabcdefghijklmnopqrst\n", {10, 1}, {{54}, {54}},
       {10, 3}, 1},
      {"up through a short line comes back", "abcdefgh\nab\nabcdefgh\n", {7, 3}, {{53}, {53}}, {7, 1}, 1},
      {"a character motion between forgets the column", "abcdefgh\nab\nabcdefgh\n", {7, 3}, {{53}, {50}, {53}},
       {2, 1}, 1},
      {"down on the last line goes to its end", "ab\nabcd\n", {2, 2}, {{54}}, {5, 2}, 1},
      {"and once more does nothing", "ab\nabcd\n", {2, 2}, {{54}, {54}}, {5, 2}, 0},
      {"up on line 1 does nothing", "abc\n", {2, 1}, {{53}}, {2, 1}, 0},
      {"page up to line 1 keeps the column", "abcd\nab\nabc\nabcd\nabcd\n", {4, 5}, {{57, 8, 20}}, {4, 1}, 1},
      {"page up on line 1 goes to column 1", "abcd\n", {3, 1}, {{57, 8, 20}}, {1, 1}, 1},
      {"page down stops at the last line", "a\nb\nc\n", {1, 1}, {{58, 8, 20}}, {1, 3}, 1},
      {"page right stops at the line's end", "abcdefghijklmnopqrstuvwxyzabcd\n", {1, 1}, {{59, 80}}, {31, 1}, 1},
      {"page left stops at column 1", "abcdefghijklmnopqrstuvwxyzabcd\n", {31, 1}, {{60, 80}}, {1, 1}, 1},
      {"line begin and end", "abc\n", {2, 1}, {{56}, {55}}, {1, 1}, 1},
      {"file end and begin", "abc\nde\n", {2, 1}, {{62}}, {3, 2}, 1},
  };
  for (const auto& c : cases) {
    const ted_doc_id doc = load(c.text);
    ted_b_set_anchor_point(doc, &c.from);
    // A value the expected results don't use, so a case without steps could not pass by accident.
    int result = -2;
    for (const step& s : c.steps) {
      // Built anew for each step, with both elements set, so a code that reads one value and a
      // code that reads two can share this loop.
      std::int32_t arg[2] = {s.arg0, s.arg1};
      result = ted_o_update_point(doc, s.code, arg);
    }
    ted_point p{};
    ted_b_get_anchor_point(doc, &p);
    // Compared as text, column first, so a failure prints both places readably.
    EXPECT_EQ(ted_test::point_text(p), ted_test::point_text(c.to)) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
  }
  EXPECT_TRUE(boxes().empty());
}

// 63 follows the last code of the table above, 62. It must give -1, which is distinct from the 0
// of a motion that can't go further, and leave the anchor where it was.
TEST_F(Motion, AnInvalidCodeIsAnInternalError) {
  EXPECT_EQ(ted_o_update_point(win_.doc, 63, nullptr), -1);
  // boxes() hands over the messages shown since its last call, so the list is kept here for the
  // checks that follow.
  const auto shown = boxes();
  // Stops the test here if the list is empty, since shown[0] is read next.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("the document's lines or points do not agree"), std::string::npos) << shown[0];
  ted_point p{};
  ted_b_get_anchor_point(win_.doc, &p);
  EXPECT_EQ(ted_test::point_text(p), "1,1");
}

TEST_F(Motion, TheFreePointMovesAndRemembersItsPreviousPlace) {
  const ted_doc_id doc = load("abcdefg\n\nxyz\n");
  const ted_point at{5, 1};
  ted_b_set_anchor_point(doc, &at);
  // Puts the free point on the anchor, at 5,1. That is the place the first motion must report as
  // the previous one.
  ted_o_selection_start(doc);
  std::int32_t tab = 8;
  // The free point lies one past the last selected character, so including a line's break takes
  // the column after the line's end: length 0 gives column 2.
  EXPECT_EQ(ted_o_update_point(doc, 69, &tab), 1);
  ted_point f{}, prev{};
  ted_b_get_free_point(doc, &f);
  ted_b_get_prev_free_point(doc, &prev);
  EXPECT_EQ(ted_test::point_text(f), "2,2") << "onto an empty line: past its break";
  EXPECT_EQ(ted_test::point_text(prev), "5,1");
  // The last line has no break to include, so its three characters end at column 4 and not 5.
  EXPECT_EQ(ted_o_update_point(doc, 75, nullptr), 1);
  ted_b_get_free_point(doc, &f);
  EXPECT_EQ(ted_test::point_text(f), "4,3");
  ted_b_get_anchor_point(doc, &f);
  EXPECT_EQ(ted_test::point_text(f), "5,1") << "the anchor stays";
}

// In mode 0 a caret at column 6 lies in the word at 5 to 7; with the blank at 8 the free point
// becomes 9. In mode 2 the line's 13 characters and its break give 15. Modes 1 and 3 leave both
// points on the caret and return 0, as nothing is selected yet. The mode printed in the state text
// is not the select mode: it stays 0 in each case.
TEST_F(Motion, SelectionsStartByTheSelectMode) {
  const ted_doc_id doc = load("one two three\nsecond\n");
  const struct {
    int mode;
    ted_point caret;
    int result;
    const char* state;
  } cases[] = {
      {0, {6, 1}, 1, "anchor 5,1 free 9,1 mode 0"},   // the word two and its space
      {2, {6, 1}, 1, "anchor 1,1 free 15,1 mode 0"},  // the whole line with its break
      {1, {6, 1}, 0, "anchor 6,1 free 6,1 mode 0"},
      {3, {6, 1}, 0, "anchor 6,1 free 6,1 mode 0"},
  };
  for (const auto& c : cases) {
    // The document is shared by the cases, so the selection of the one before has to go first.
    ted_b_reset_free_point(doc);
    ted_b_set_select_mode(doc, c.mode);
    ted_b_set_anchor_point(doc, &c.caret);
    EXPECT_EQ(ted_o_selection_start(doc), c.result) << c.mode;
    EXPECT_EQ(ted_test::state_text(doc), c.state) << c.mode;
    if (c.mode == 0) {
      // The column where the first word starts, not the caret's column 6.
      EXPECT_EQ(ted_b_get_word_col(doc), 5);
    }
  }
  ted_b_set_select_mode(doc, 2);
  ted_test::Window one = ted_test::Window::open();
  ted_b_set_select_mode(one.doc, 2);
  EXPECT_EQ(ted_o_selection_start(one.doc), 0) << "a document of one empty line selects nothing";
  ted_point f{};
  ted_b_get_free_point(one.doc, &f);
  EXPECT_EQ(ted_test::point_text(f), "1,1");
  one.close();
}

}  // namespace
