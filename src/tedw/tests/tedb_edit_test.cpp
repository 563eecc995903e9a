// Edits as the window's commands issue them: each case loads a file, runs
// a script (tedw/tests/ted_script.h says its commands), and compares the
// file saved afterwards byte for byte, the caret and selection, and the
// boxes shown.
#include "tedw/tests/ted_fixture.h"

namespace {

using Edit = ted_test::Fixture;

// One scripted edit and all it should leave behind. Points in scripts and in state are column
// first, then line.
struct edit_case {
  const char* what;
  std::string in;
  const char* script;
  std::string out;
  const char* state;  // null: not compared
  // A case that leaves this out expects no box at all, so an unexpected message fails it.
  std::vector<std::string> boxes = {};
};

class EditCases : public Edit {
 protected:
  // Loads the input afresh, so no case builds on the text of another. A script that fails ends
  // only its own case, since the assertion returns from this function and the caller's loop goes
  // on.
  void run(const edit_case& c) {
    const ted_doc_id doc = load(c.in);
    ted_test::Script script(doc);
    std::string error;
    ASSERT_TRUE(script.run_all(c.script, &error)) << c.what << ": " << error;
    EXPECT_TRUE(ted_test::same_bytes(saved(), c.out)) << c.what;
    if (c.state != nullptr) {
      EXPECT_EQ(ted_test::state_text(doc), c.state) << c.what;
    }
    EXPECT_EQ(boxes(), c.boxes) << c.what;
    EXPECT_EQ(ted_test::check_store(doc), "") << c.what;
  }
};

// The longest line that typing and joining may make. Typing beyond it shows kNoRoom, a join beyond
// it kNoMemory, and either way the text stays as it was.
const std::string k2027(2027, 'x');
const std::string kNoRoom = "The line can't hold any more characters";
const std::string kNoMemory = "Out of memory";

TEST_F(EditCases, Typing) {
  // A script's select includes its last column: "select 2 1 2 2" in one/two takes "ne", the break
  // and "tw", which leaves "o" and "o" around the X. At the limit, "type ab" into 2026 characters
  // stores the a and refuses the b. Joining 2000 and 27 characters gives just 2027 and works; with
  // 28 both lines stay apart.
  const edit_case cases[] = {
      {"typing inserts at the caret", "abc\n", "caret 2 1\ntype XY", "aXYbc\n", "anchor 4,1 free 0,0 mode 0"},
      {"a carriage return splits the line", "abc\n", "caret 3 1\ntype \\r", "ab\nc\n", "anchor 1,2 free 0,0 mode 0"},
      {"auto-indent copies the blanks before the caret", "  abc\n", "autoindent on\ncaret 4 1\ntype \\r",
       "  a\n  bc\n", "anchor 3,2 free 0,0 mode 0"},
      {"without auto-indent the new line starts bare", "  abc\n", "caret 4 1\ntype \\r", "  a\nbc\n",
       "anchor 1,2 free 0,0 mode 0"},
      {"overwrite replaces the character under the caret", "abc\n", "overwrite on\ncaret 2 1\ntype X", "aXc\n",
       nullptr},
      {"overwrite at a line's end appends", "abc\n", "overwrite on\ncaret 4 1\ntype de", "abcde\n", nullptr},
      {"overwrite never eats a carriage return's place", "abc\n", "overwrite on\ncaret 2 1\ntype \\r", "a\nbc\n",
       nullptr},
      {"typing replaces a selection across lines", "one\ntwo\n", "select 2 1 2 2\ntype X", "oXo\n",
       "anchor 3,1 free 0,0 mode 0"},
      {"backspace with a selection only removes it", "one\ntwo\n", "select 2 1 2 1\ntype \\b", "oe\ntwo\n",
       "anchor 2,1 free 0,0 mode 0"},
      {"backspace joins lines", "ab\ncd\n", "caret 1 2\ntype \\b\\b", "acd\n", "anchor 2,1 free 0,0 mode 0"},
      {"backspace at the file's start does nothing", "ab\n", "caret 1 1\ntype \\b", "ab\n", nullptr},
      {"delete at the end of the last line does nothing", "ab\n", "caret 3 1\ndel", "ab\n", nullptr},
      {"delete joins with the next line", "ab\ncd\n", "caret 3 1\ndel", "abcd\n", nullptr},
      {"a typed NUL inserts nothing", "ab\n", "caret 2 1\ntype \\0", "ab\n", nullptr},
      {"typing into a line of 2027 characters", k2027 + "\n", "caret 5 1\ntype a", k2027 + "\n", nullptr, {kNoRoom}},
      {"a line of 2026 takes one more", std::string(2026, 'x') + "\n", "caret 1 1\ntype ab",
       "a" + std::string(2026, 'x') + "\n", nullptr, {kNoRoom}},
      {"a join past 2027 characters", std::string(2000, 'a') + "\n" + std::string(28, 'b') + "\n", "caret 2001 1\ndel",
       std::string(2000, 'a') + "\n" + std::string(28, 'b') + "\n", nullptr, {kNoMemory}},
      {"a join of 2027 characters", std::string(2000, 'a') + "\n" + std::string(27, 'b') + "\n", "caret 1 2\ntype \\b",
       std::string(2000, 'a') + std::string(27, 'b') + "\n", nullptr},
  };
  for (const auto& c : cases) run(c);
}

TEST_F(EditCases, DeletingRegions) {
  // A column past a line's end stands for its break: 2 to 3 of "ab" removes the b and joins the
  // lines. A selection of the break alone is the exception: it is dropped and the text stays.
  // Deleting every line leaves one empty line, never none. The word drag starts in "two" and ends
  // in "three", and takes both whole.
  const edit_case cases[] = {
      {"within a line", "abcdef\n", "select 2 1 4 1\ndelete", "aef\n", "anchor 2,1 free 0,0 mode 0"},
      {"across lines", "abc\ndef\nghi\n", "select 2 1 1 3\ndelete", "ahi\n", "anchor 2,1 free 0,0 mode 0"},
      {"whole lines with their breaks", "a\nb\nc\nd\n", "lines 1 2 1 3\ndelete", "a\nd\n", "anchor 1,2 free 0,0 mode 0"},
      {"to beyond the end of the last line", "abc\ndef\n", "select 2 1 4 2\ndelete", "a\n", "anchor 2,1 free 0,0 mode 0"},
      {"every line", "a\nb\nc\n", "select 1 1 2 3\ndelete", "\n", "anchor 1,1 free 0,0 mode 0"},
      {"every line by the keyboard", "a\nb\nc\n", "caret 1 1\nshift bottom\ndelete", "\n", nullptr},
      {"a character and its line's break", "ab\ncd\n", "select 2 1 3 1\ndelete", "acd\n", nullptr},
      {"a selection holding only a break goes", "ab\ncd\n", "select 3 1 3 1\ndelete", "ab\ncd\n",
       "anchor 3,1 free 0,0 mode 0"},
      {"words by a double click and drag", "one two three\n", "words 6 1 10 1\ndelete", "one \n", nullptr},
      {"the keyboard by words", "one two three\n", "caret 1 1\nshift wright\nshift wright\ncut", "three\n", nullptr},
  };
  for (const auto& c : cases) run(c);
}

TEST_F(EditCases, UndoAndRedo) {
  // There is one step to go back, and undo swaps between its two sides until another command
  // replaces it. A typing run counts as one step, backspaces included. A refused insertion is a
  // step of its own, so the undo after it leaves the q typed before.
  const edit_case cases[] = {
      {"undo restores text, caret, selection and modes", "one\ntwo\n", "select 2 1 2 2\ntype X\nundo",
       "one\ntwo\n", "anchor 2,1 free 3,2 mode 1"},
      {"a second undo redoes", "one\ntwo\n", "select 2 1 2 2\ntype X\nundo\nundo", "oXo\n",
       "anchor 3,1 free 0,0 mode 0"},
      {"a typing run is one step", "ab\n", "caret 3 1\ntype cd\\bef\nundo", "ab\n", "anchor 3,1 free 0,0 mode 0"},
      {"the undone version goes with the next command", "ab\n", "caret 3 1\ntype c\nundo\ntype d\nundo", "ab\n",
       nullptr},
      {"a failed insertion is undone with its command", k2027 + "\nz\n", "caret 1 2\ntype q\ncaret 1 1\ntype a\nundo",
       k2027 + "\nqz\n", nullptr, {kNoRoom}},
      {"undo before any command does nothing", "ab\n", "undo", "ab\n", "anchor 1,1 free 0,0 mode 0"},
  };
  for (const auto& c : cases) run(c);
}

TEST_F(EditCases, DragAndDrop) {
  const std::string six = "line1\nline2\nline3\nline4\nline5\nline6\n";
  // A move to the right on one line shifts its target by what was taken out: "bc" dropped at
  // column 8 lands at 8 - 2 = 6. Blocks do the same on each row, and a row below the last line
  // becomes a new line.
  const edit_case cases[] = {
      {"a copy of 5 characters dropped at column 10", "abcdefghijklmnop\n", "select 1 1 5 1\ndrop 10 1 copy",
       "abcdefghiabcdejklmnop\n", "anchor 10,1 free 15,1 mode 1"},
      {"lines 2 and 3 moved to line 6, column 4", six, "select 1 2 6 3\ndrop 4 6",
       "line1\nline4\nline5\nlinline2\nline3\ne6\n", "anchor 4,4 free 7,5 mode 1"},
      {"a move to the right on the same line", "abcdefghij\n", "select 2 1 3 1\ndrop 8 1", "adefgbchij\n",
       "anchor 6,1 free 8,1 mode 1"},
      {"a drop inside the selection only deselects", "abcdefghij\n", "select 2 1 5 1\ndrop 3 1", "abcdefghij\n",
       "anchor 3,1 free 0,0 mode 0"},
      {"a block moved right on its own lines", "abcdefgh\nABCDEFGH\n", "block 2 1 3 2\ndrop 7 1",
       "adefbcgh\nADEFBCGH\n", nullptr},
      {"a block copied to a line's end", "ab\ncd\n", "block 1 1 1 2\ndrop 3 2 copy", "ab\ncda\nc\n", nullptr},
  };
  for (const auto& c : cases) run(c);
}

TEST_F(EditCases, Indent) {
  // A tab counts as one column in these points, so the caret moves from 1 to 2. Outdent takes one
  // leading tab and leaves blanks alone, as the line "  b" shows.
  const edit_case cases[] = {
      {"the caret's line", "a\nb\n", "caret 1 2\nindent", "a\n\tb\n", "anchor 2,2 free 0,0 mode 0"},
      {"a selection ending at column 1 indents that line too", "a\nb\nc\n", "caret 1 1\nshift down\nindent",
       "\ta\n\tb\nc\n", "anchor 2,1 free 2,2 mode 1"},
      {"one tab off each line that begins with one", "\t\ta\n  b\n\tc\n", "select 1 1 1 3\noutdent",
       "\ta\n  b\nc\n", nullptr},
      {"a line without a tab keeps its caret", "ab\n", "caret 2 1\noutdent", "ab\n", "anchor 2,1 free 0,0 mode 0"},
      {"a column block gets its tabs at its left edge", "abcd\nefgh\n", "block 3 1 3 2\nindent", "ab\tcd\nef\tgh\n",
       nullptr},
  };
  for (const auto& c : cases) run(c);
}

TEST_F(Edit, ATemplateIsInsertedAndSelected) {
  const ted_doc_id doc = load("x\n");
  const ted_point at{2, 1};
  ted_b_set_anchor_point(doc, &at);
  // The call gets no count, so the empty string marks the end of the list. Each string brings its
  // own line break; "END IF;" has none and takes over the break of the line it was put into.
  const char* lines[] = {"IF a THEN\n", "  b;\n", "END IF;", ""};
  EXPECT_EQ(ted_o_edit_insert_template(doc, 8, lines), 1);
  EXPECT_TRUE(ted_test::same_bytes(saved(), "xIF a THEN\n  b;\nEND IF;\n"));
  // The selection runs backwards: the anchor is behind the 7 characters of the last line, at
  // column 8, and the free point is where the insertion began.
  EXPECT_EQ(ted_test::state_text(doc), "anchor 8,3 free 2,1 mode 1");
}

}  // namespace
