// Brace matching in a text window: the brace at the caret or the selected
// brace, and its partner selected, by the section delimiters of the
// document's scheme.
#include "tedw/win/tests/tedc_win_fixture.h"
#include "tedw/win/tedc_more.h"

namespace {

// Runs Match Brace on one-line documents under a small scheme written for the test, and exercises
// the brace helpers and their stack directly. The scheme holds both kinds of section delimiter, so
// END closes BEGIN as well as IF.
class Braces : public ted_wtest::TextWindow {
 protected:
  std::string token_file() const override {
    return "[CASE_SENSITIVE_FILE] tdf [SYMBOLS] ( ) [MULTI_LINE_COMMENTS] % %\n"
           "[NON_REPEATING_SECTION_DELIMITERS] ( ) BEGIN END [REPEATING_SECTION_DELIMITERS] IF END\n";
  }
  // The window on a one-line file; the selection after Match Brace with the
  // caret at `col`, or with columns col .. end selected.
  std::string match(const std::string& line, int col, int end = 0) {
    // Each call opens its own window and destroys it before returning, so no selection carries
    // over from one case to the next.
    HWND w = open_window();
    qls_test::write_file(path("b.tdf"), line + "\n");
    request(w, TED_QLSM_LOAD_FILE, 7, path("b.tdf"));
    // Read after the load, so the id is that of the document now holding the line.
    ted_doc_id db = ted_c_rec(w)->db_id;
    ted_point a{col, 1};
    ted_b_set_anchor_point(db, &a);
    // Columns start at 1, so 0 can stand for no selection. Otherwise `end` is one past the last
    // selected column: 30 and 36 cover the six characters of "END IF".
    if (end != 0) {
      const ted_point f{end, 1};
      ted_b_set_free_point(db, &f);
      ted_b_set_insert_mode(db, 1);
    }
    command(w, 0x5050);
    ted_point f{};
    ted_b_get_anchor_point(db, &a);
    ted_b_get_free_point(db, &f);
    // Mode 1 is a text selection; in other modes the two points are not reported. A refused match
    // leaves an existing selection alone, hence "1-3" with a message in the last case.
    std::string out =
        ted_b_get_insert_mode(db) == 1 ? std::to_string(a.col) + "-" + std::to_string(f.col) : "none";
    for (const auto& b : shell_.rec.boxes) out += " [" + b.text + "]";
    // Messages outlive the window, so they are cleared here or the next case would report them
    // again.
    shell_.rec.boxes.clear();
    DestroyWindow(w);
    return out;
  }
};

TEST_F(Braces, EachBraceSelectsItsPartner) {
  const std::string ifs = "IF a THEN IF b THEN x END IF END IF";
  struct bcase {
    const char* what;
    std::string line;
    int col, end;
    const char* want;
  };
  const bcase cases[] = {
      {"the first parenthesis selects the last", "a(b(c)d)e", 2, 0, "8-9"},
      {"the last parenthesis selects the first", "a(b(c)d)e", 8, 0, "2-3"},
      {"the caret before the first brace finds it", "xx (y)", 1, 0, "6-7"},
      {"the first IF selects the last END", ifs, 1, 0, "30-33"},
      {"the caret on the last IF takes its END and selects the first IF", ifs, 34, 0, "1-3"},
      {"a selected END IF matches backwards from the END", ifs, 30, 36, "1-3"},
      {"a parenthesis in a comment is skipped", "( % ) % )", 1, 0, "9-10"},
      {"BEGIN matches begin in a case-sensitive scheme", "BEGIN x end", 1, 0, "9-12"},
      {"no partner", "(a", 1, 0, "none [No matching brace was found]"},
      {"no brace at the caret", "a b", 1, 0, "none [There is no brace at the caret]"},
      {"a selection that is no brace", "a b", 1, 3, "1-3 [There is no brace in the selection]"},
  };
  for (const bcase& c : cases) EXPECT_EQ(match(c.line, c.col, c.end), c.want) << c.what;
}

TEST_F(Braces, RepeatingEndsAndStacks) {
  open_window();
  ASSERT_NE(ted_s_schm_get_color_scheme_for_extension("tdf"), nullptr);
  const ted_color_scheme* s = ted_s_schm_get_color_scheme_for_extension("tdf");
  EXPECT_EQ(ted_s_brac_string_is_repeating_brace_end("END IF", s), 1);
  EXPECT_EQ(ted_s_brac_string_is_repeating_brace_end("END BEGIN", s), 0);
  EXPECT_EQ(ted_s_brac_string_is_repeating_brace_end("", s), 1);
  ted_brace_stack st{};
  ASSERT_EQ(ted_s_brac_init_brace_stack(&st), 1);
  for (int i = 0; i < 25; ++i) ASSERT_EQ(ted_s_brac_brace_stack_push(&st, "x", i, 1, 18, 0), 1);
  // The size is the room allocated, not the number of entries: 25 pushes leave room for 30.
  EXPECT_EQ(st.size, 30);
  ted_brace_token t{};
  ted_s_brac_brace_stack_pop(&st, &t);
  // The loop index was pushed as the line, so the last entry in, 24, comes out first.
  EXPECT_EQ(t.line, 24);
  ted_s_brac_free_brace_stack(&st);
  EXPECT_EQ(st.top, -1);
}

}  // namespace
