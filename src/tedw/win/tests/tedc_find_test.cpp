// Find and replace in a text window, with dialogs that answer as a test
// says: the find text's notation, passes that wrap round, replacement in a
// selection, in a column block and over the file with confirmation, one
// undo for a whole replacement, and locate.
#include <deque>

#include "hrw/hrw_tree.h"
#include "tedw/win/tests/tedc_win_fixture.h"
#include "tedw/win/tedc_more.h"

namespace {

struct answers {
  std::string find, replace;
  int match_case = 0, whole = 0, confirm = 0, down = 1, pause = 0;
  std::deque<int> confirmations;  // then 3 (stop)
};
answers given;

int find_dialog(HWND, char* find, int* match_case, int* whole, int* down, int* pause) {
  std::strcpy(find, given.find.c_str());
  *match_case = given.match_case;
  *whole = given.whole;
  *down = given.down;
  *pause = given.pause;
  return 1;
}
int replace_dialog(HWND, char* find, char* replace, int* match_case, int* whole, int* confirm, int* down,
                   int* pause) {
  find_dialog(nullptr, find, match_case, whole, down, pause);
  std::strcpy(replace, given.replace.c_str());
  *confirm = given.confirm;
  return 1;
}
int confirm_dialog(HWND) {
  if (given.confirmations.empty()) return 3;
  const int a = given.confirmations.front();
  given.confirmations.pop_front();
  return a;
}

class Find : public ted_wtest::TextWindow {
 protected:
  std::string token_file() const override {
    return "[CASE_INSENSITIVE_FILE] tdf [SYMBOLS] = ; [MULTI_LINE_COMMENTS] % %\n";
  }
  void SetUp() override {
    ted_wtest::TextWindow::SetUp();
    saved_ = ted_dialogs;
    ted_dialogs.find = find_dialog;
    ted_dialogs.replace = replace_dialog;
    ted_dialogs.confirm = confirm_dialog;
    given = answers{};
  }
  void TearDown() override {
    ted_dialogs = saved_;
    ted_wtest::TextWindow::TearDown();
  }
  HWND open(const std::string& text) {
    HWND w = open_window();
    qls_test::write_file(path("f.tdf"), text);
    request(w, TED_QLSM_LOAD_FILE, 7, path("f.tdf"));
    return w;
  }
  static ted_doc_id db(HWND w) { return ted_c_rec(w)->db_id; }
  static void caret_at(HWND w, int col, int line) {
    const ted_point a{col, line};
    ted_b_set_anchor_point(db(w), &a);
    ted_b_reset_free_point(db(w));
    ted_b_set_insert_mode(db(w), 0);
  }
  static void select(HWND w, ted_point a, ted_point f, int mode = 1) {
    ted_b_set_anchor_point(db(w), &a);
    ted_b_set_free_point(db(w), &f);
    ted_b_set_insert_mode(db(w), mode);
  }
  // The selection or caret and the boxes shown since the last call.
  std::string outcome(HWND w) {
    std::string out = ted_test::state_text(db(w));
    for (const auto& b : shell_.rec.boxes) out += " [" + b.text + "]";
    shell_.rec.boxes.clear();
    return out;
  }

  ted_dialog_calls saved_{};
};

TEST_F(Find, TheFindTextsNotation) {
  struct fcase {
    const char* what;
    std::string text;
    int col, line;
    const char* find;
    int whole;
    std::string want;
  };
  const fcase cases[] = {
      {"whole word from mid-word at the caret", "abcdef\n", 4, 1, "def", 1, "anchor 4,1 free 7,1 mode 1"},
      {"a star takes the longest run", "xaxbxbx\n", 1, 1, "a*b", 0, "anchor 2,1 free 7,1 mode 1"},
      {"a question mark is one character", "abc acc\n", 1, 1, "a?c", 0, "anchor 1,1 free 4,1 mode 1"},
      {"a star alone is refused", "abc\n", 1, 1, "*", 0,
       "anchor 1,1 free 0,0 mode 0 [The find text has no character to look for, or it is too long]"},
      {"^n last selects the line break", "ab\ncd\n", 1, 1, "b^n", 0, "anchor 2,1 free 4,1 mode 1"},
      {"^n before more text is refused", "ab\n", 1, 1, "b^nc", 0,
       "anchor 1,1 free 0,0 mode 0 [^n may stand only as the last two characters of the find or the replace "
       "text]"},
      {"an unknown escape is refused", "ab\n", 1, 1, "a^x", 0,
       "anchor 1,1 free 0,0 mode 0 [The find text holds a ^ that is not followed by a character it knows]"},
      {"^t finds a tab", "a b\ta\n", 1, 1, "^ta", 0, "anchor 4,1 free 6,1 mode 1"},
      {"^l finds a page break", "a\fb\n", 1, 1, "^lb", 0, "anchor 2,1 free 4,1 mode 1"},
      {"a full stop is itself", "axb a.b\n", 1, 1, "a.b", 0, "anchor 5,1 free 8,1 mode 1"},
      {"a match before the caret is found after wrapping", "abc x abc\n", 6, 1, "abc", 0,
       "anchor 7,1 free 10,1 mode 1"},
      {"not found", "abc\n", 1, 1, "zz", 0, "anchor 1,1 free 0,0 mode 0 [Can't find 'zz']"},
  };
  for (const fcase& c : cases) {
    HWND w = open(c.text);
    caret_at(w, c.col, c.line);
    shell_.rec.boxes.clear();
    given.find = c.find;
    given.whole = c.whole;
    command(w, 0x4402);
    EXPECT_EQ(outcome(w), c.want) << c.what;
    DestroyWindow(w);
  }
}

TEST_F(Find, PauseAtTheEndAsksBeforeWrapping) {
  HWND w = open("target\nx\ny\n");
  caret_at(w, 1, 3);
  shell_.rec.boxes.clear();
  given.find = "target";
  given.pause = 1;
  shell_.rec.box_answer = IDYES;
  command(w, 0x4402);
  EXPECT_EQ(outcome(w),
            "anchor 1,1 free 7,1 mode 1 [The search reached the end of the text. Go on from its start?]");
  // No ends the pass without the not-found message; Find Previous from the
  // selection searches up.
  caret_at(w, 1, 3);
  shell_.rec.box_answer = IDNO;
  command(w, 0x4404);
  EXPECT_EQ(outcome(w),
            "anchor 1,3 free 0,0 mode 0 [The search reached the end of the text. Go on from its start?]");
  EXPECT_EQ(ted_c_find_text_okay(w), 1);
}

TEST_F(Find, ReplacementInTheSelectionAndInABlock) {
  HWND w = open("a a a\na a\n");
  select(w, {1, 1}, {4, 1});
  shell_.rec.boxes.clear();
  given.find = "a";
  given.replace = "bb";
  shell_.rec.box_answer = IDNO;
  command(w, 0x4407);
  EXPECT_EQ(ted_test::doc_text(db(w)), "bb bb a\na a\n");
  EXPECT_EQ(outcome(w),
            "anchor 1,1 free 0,0 mode 0 [Replacing within the selection is done: 2 replaced. Go on "
            "replacing in the rest of the text?]");
  EXPECT_EQ(ted_b_get_command_type(db(w)), 30);
  DestroyWindow(w);

  // A column block: only its columns change.
  w = open("aaaa\naaaa\naaaa\n");
  select(w, {2, 1}, {4, 2}, 2);
  given.replace = "b";
  command(w, 0x4407);
  EXPECT_EQ(ted_test::doc_text(db(w)), "abba\nabba\naaaa\n");
  shell_.rec.boxes.clear();
  DestroyWindow(w);

  // A replace text holding the find text goes over the whole file.
  w = open("a x\na\n");
  select(w, {1, 1}, {2, 1});
  given.replace = "aa";
  shell_.rec.box_answer = IDOK;
  command(w, 0x4407);
  EXPECT_EQ(ted_test::doc_text(db(w)), "aa x\naa\n");
  EXPECT_EQ(outcome(w), "anchor 1,1 free 0,0 mode 0 [The replacing is done]");
}

TEST_F(Find, ConfirmationAndOneUndo) {
  const std::string text = "x = a;\n% a %\na = a;\n";
  HWND w = open(text);
  caret_at(w, 1, 1);
  shell_.rec.boxes.clear();
  given.find = "a";
  given.replace = "b^n";
  given.whole = 1;
  given.confirm = 1;
  // Skip the first, replace the second, then Yes with the box cleared.
  given.confirmations = {1, 0, 2};
  command(w, 0x4407);
  EXPECT_EQ(ted_test::doc_text(db(w)), "x = a;\n% b\n %\nb\n = b\n;\n");
  EXPECT_EQ(outcome(w), "anchor 1,1 free 0,0 mode 0 [The replacing is done]");
  // One undo gives the file back byte for byte.
  command(w, 0x4101);
  EXPECT_EQ(ted_test::doc_text(db(w)), text);

  // Stop at the first question: nothing changes and nothing is said; the
  // caret stays at the occurrence asked about.
  caret_at(w, 1, 1);
  given.confirmations = {3};
  given.replace = "c";
  command(w, 0x4407);
  EXPECT_EQ(ted_test::doc_text(db(w)), text);
  EXPECT_EQ(outcome(w), "anchor 5,1 free 0,0 mode 0");

  // Upwards, the anchor's own line is replaced too.
  caret_at(w, 3, 3);
  given.down = 0;
  given.confirm = 0;
  given.replace = "q";
  command(w, 0x4407);
  EXPECT_EQ(ted_test::doc_text(db(w)), "x = q;\n% q %\nq = q;\n");
}

TEST_F(Find, LocateAndLastEdit) {
  HWND w = open("x = 1; % name %\ny = name2;\nname = 3;\n");
  shell_.rec.boxes.clear();
  // A name found only in comments: the caret goes to it, unselected.
  ted_c_find_node(w, 2, 1, "name");
  EXPECT_EQ(outcome(w), "anchor 1,3 free 5,3 mode 1");
  ted_c_find_node(w, 1, 1, "name");
  EXPECT_EQ(outcome(w), "anchor 1,3 free 5,3 mode 1");
  DestroyWindow(w);
  w = open("x = 1; % name %\ny = name2;\n");
  // The shell's locate request.
  hrw_location at{};
  at.line = 1;
  at.column = 1;
  std::strcpy(at.node_name, "name");
  SendMessage(w, TED_QLSM_LOCATE, 0, reinterpret_cast<LPARAM>(&at));
  EXPECT_EQ(outcome(w), "anchor 10,1 free 0,0 mode 0");
  // An empty name only moves the caret; a line out of range becomes 1.
  ted_c_find_node(w, 99, 3, "");
  EXPECT_EQ(outcome(w), "anchor 3,1 free 0,0 mode 0");
  command(w, 0x4406);
  EXPECT_EQ(outcome(w), "anchor 3,1 free 0,0 mode 0 [There is no last edit to go to]");
  DestroyWindow(w);
  // A match far below the view, inside a comment opened further up: the
  // states down to it are brought up to date before it is judged.
  std::string text;
  for (int i = 1; i <= 120; ++i)
    text += i == 80 ? "% opened\n" : i == 100 ? "  name\n" : i == 110 ? "%\n" : "x;\n";
  w = open(text);
  ted_c_find_node(w, 90, 1, "name");
  EXPECT_EQ(outcome(w), "anchor 3,100 free 0,0 mode 0");
}

}  // namespace
