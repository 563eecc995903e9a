// Mouse selection by each select mode, the selected columns of a line and
// the selected phrase.
#include "tedw/tests/ted_fixture.h"

namespace {

using Sel = ted_test::Fixture;

// Starts a selection at a cell in a mode and drags it over the points.
std::string drag(ted_doc_id doc, int mode, ted_point from, std::vector<ted_point> over) {
  // Callers reuse one document, so the last drag's selection is dropped first. The mode and the
  // anchor must both be set before ted_o_selection_start, which selects by them.
  ted_b_reset_free_point(doc);
  ted_b_set_select_mode(doc, mode);
  ted_b_set_anchor_point(doc, &from);
  ted_o_selection_start(doc);
  std::string changes;
  // Adds one digit for each point, so "11" in a result means two moves that both changed the
  // selection. Block mode has its own motion code, 78; the other modes share 76.
  for (ted_point p : over) changes += std::to_string(ted_o_update_point(doc, mode == 3 ? 78 : 76, &p));
  return changes + " " + ted_test::state_text(doc);
}

// The first word or line stays selected when the pointer passes it backwards, so the anchor
// changes sides: dragging from the word at 5 to 7 back to column 2 puts the anchor at 9, after its
// blank, and the free point at 1.
TEST_F(Sel, TheMouseExtendsBySelectMode) {
  const ted_doc_id doc = load("one two three\nfour\nlast\n");
  const struct {
    const char* what;
    int mode;
    ted_point from;
    std::vector<ted_point> over;
    const char* result;
  } cases[] = {
      {"characters take the one under the pointer", 1, {2, 1}, {{4, 1}}, "1 anchor 2,1 free 5,1 mode 0"},
      {"the line's end takes its break", 1, {2, 2}, {{5, 2}}, "1 anchor 2,2 free 6,2 mode 0"},
      {"words grow by whole words", 0, {6, 1}, {{11, 1}}, "1 anchor 5,1 free 14,1 mode 0"},
      {"and back past the first keep it", 0, {6, 1}, {{11, 1}, {2, 1}}, "11 anchor 9,1 free 1,1 mode 0"},
      {"inside the word nothing changes", 0, {6, 1}, {{7, 1}}, "0 anchor 5,1 free 9,1 mode 0"},
      {"lines below take their breaks", 2, {2, 1}, {{1, 2}}, "1 anchor 1,1 free 6,2 mode 0"},
      {"the last line ends at its end", 2, {2, 1}, {{1, 3}}, "1 anchor 1,1 free 5,3 mode 0"},
      {"lines above start at column 1", 2, {2, 2}, {{3, 1}}, "1 anchor 6,2 free 1,1 mode 0"},
      {"a block reaches past short lines", 3, {2, 1}, {{9, 2}}, "1 anchor 2,1 free 10,2 mode 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(drag(doc, c.mode, c.from, c.over), c.result) << c.what;
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Sel, OneEmptyLineInLineMode) {
  ted_b_set_select_mode(win_.doc, 2);
  ted_o_selection_start(win_.doc);
  ted_point p{1, 1};
  EXPECT_EQ(ted_o_update_point(win_.doc, 76, &p), 1) << "the anchor's own line counts as changed";
  ted_point f{}, prev{};
  ted_b_get_free_point(win_.doc, &f);
  ted_b_get_prev_free_point(win_.doc, &prev);
  EXPECT_EQ(ted_test::point_text(f), "1,1");
  // Asked for directly, the same empty line gives 0, although the drag over it gave 1.
  EXPECT_EQ(ted_b_sel_select_line(win_.doc, &p), 0);
}

TEST_F(Sel, TheColumnsOfALineInTheSelection) {
  const ted_doc_id doc = load("abc\ndefgh\nij\n");
  const ted_point a{2, 1}, f{2, 3};
  ted_b_set_anchor_point(doc, &a);
  ted_b_set_free_point(doc, &f);
  const struct {
    std::int32_t line;
    int selected;
    std::int32_t start, end;
  } cases[] = {{1, 1, 2, 5}, {2, 1, 1, 7}, {3, 1, 1, 2}, {4, 0, 1, 1}};
  for (const auto& c : cases) {
    std::int32_t start = 0, end = 0;
    EXPECT_EQ(ted_b_line_selected(doc, {1, c.line}, &start, &end), c.selected) << c.line;
    EXPECT_EQ(start, c.start) << c.line;
    EXPECT_EQ(end, c.end) << c.line;
  }
}

TEST_F(Sel, TheSelectedPhrase) {
  const ted_doc_id doc = load("  abc def  \nxyz\n" + std::string(200, 'q') + "\n");
  const struct {
    ted_point a, f;
    int mode;
    std::string phrase;
  } cases[] = {
      {{3, 1}, {9, 1}, 1, "abc de"},
      {{5, 1}, {2, 2}, 1, "c def"},  // to its line's end, blanks cut
      {{10, 1}, {12, 1}, 1, "  "},    // only white space stays as it is
      {{1, 3}, {190, 3}, 1, std::string(128, 'q')},
      {{5, 1}, {2, 2}, 2, ""},         // a block whose later point lies left
  };
  for (const auto& c : cases) {
    ted_b_set_anchor_point(doc, &c.a);
    ted_b_set_free_point(doc, &c.f);
    // This is the insert mode, not the select mode used by drag: here 2 is what makes the
    // selection a block.
    ted_b_set_insert_mode(doc, c.mode);
    // Room for the longest phrase, 128 characters, and its NUL: the 189 selected q's are cut to
    // that. The "-" shows that an empty phrase was really written.
    char out[129] = "-";
    ted_b_get_sel_phrase_or_line(doc, out);
    EXPECT_EQ(std::string(out), c.phrase) << ted_test::point_text(c.a);
  }
}

}  // namespace
