// Column blocks and the clipboard: what a block takes from lines with tabs,
// both clipboard forms of a block, stream copies with CR LF, and pasting
// plain text with each kind of line break and block text as a column.
#include "mw/mw_clip.h"
#include "tedw/tests/ted_fixture.h"

namespace {

using Clip = ted_test::Fixture;
using namespace std::string_literals;

std::string clipboard(unsigned code) {
  HANDLE h = clp_retrieve_data(code);
  if (h == nullptr) return "<none>";
  const std::string bytes(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return bytes;
}

// Copies size + 1 bytes, so the object ends in a NUL and text with a NUL inside keeps the bytes
// behind it. Clearing first leaves CLP_TEXT as the one form to paste, with no block text from an
// earlier copy beside it.
void put_text(const std::string& text) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
  std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  clp_clear_clipboard(0);
  clp_cut_data(CLP_TEXT, h);
}

// Points are {column, line}. The free column is the first one outside the block, so {5, 1} and {8,
// 4} span three columns on four lines. Mode 2 makes the pair a column block; the stream copies
// below use mode 1.
void set_block(ted_doc_id doc, ted_point anchor, ted_point free) {
  ted_b_set_anchor_point(doc, &anchor);
  ted_b_set_free_point(doc, &free);
  ted_b_set_insert_mode(doc, 2);
}

TEST_F(Clip, ABlockTakesTheCharactersStartingInsideIt) {
  // Screen columns 5 to 7 (the free point's column 8 ends it): nothing of a
  // line that begins with a tab, the 5th to 7th letters of plain lines.
  const ted_doc_id doc = load("abcdefgh\n\tabc\nab\nABCDEFGH\n");
  set_block(doc, {5, 1}, {8, 4});
  ASSERT_EQ(ted_o_edit_copy(doc, 8), 1);
  // Row count and width come first, four bytes each, low byte first. The rows follow packed, each
  // ended by a NUL, so the two empty ones take one byte apiece: 4 + 1 + 1 + 4 = 10 bytes. The
  // object is still sized for full rows, 8 + 4 x 4 + 1 = 25, and the 7 bytes left over are zero.
  EXPECT_EQ(clipboard(CLP_QLS_BLKTXT), "\x04\0\0\0\x03\0\0\0efg\0\0\0EFG\0\0"s + std::string(6, '\0'))
      << "4 rows of width 3, in 4 x 4 + 9 bytes";
  // Unlike the block form, the plain form fills short rows with blanks up to the width.
  EXPECT_EQ(clipboard(CLP_TEXT), "efg\r\n   \r\n   \r\nEFG\r\n\0"s);
  ASSERT_EQ(ted_o_edit_delete(doc, 8), 1);
  EXPECT_TRUE(ted_test::same_bytes(saved(), "abcdh\n\tabc\nab\nABCDH\n"));
  EXPECT_EQ(ted_test::state_text(doc), "anchor 5,1 free 0,0 mode 0");
}

TEST_F(Clip, TheBlockFormsSizes) {
  const ted_doc_id doc = load("abcdef\nabcdef\nabcdef\n");
  set_block(doc, {2, 1}, {6, 3});
  ASSERT_EQ(ted_o_edit_copy(doc, 8), 1);
  // 8 + 3 x (4 + 1) + 1 = 24. The plain form has CR LF after each row and one NUL: 3 x (4 + 2) + 1
  // = 19.
  EXPECT_EQ(clipboard(CLP_QLS_BLKTXT).size(), 24u) << "3 rows of width 4";
  EXPECT_EQ(clipboard(CLP_TEXT).size(), 19u);
  EXPECT_EQ(clp_check_clipboard_status(), CLP_TEXT | CLP_QLS_BLKTXT);
}

TEST_F(Clip, BlocksPasteAsAColumn) {
  const struct {
    const char* what;
    std::string in;
    ted_point from, to, at;
    std::string out;
  } cases[] = {
      {"back where it was, tabs and all", "a\tb\nc\td\n", {2, 1}, {3, 2}, {2, 1}, "a\t\tb\nc\t\td\n"},
      {"beyond a short line: appended, not padded", "abcdef\nabcdef\nx\n", {3, 1}, {5, 2}, {5, 2}, "abcdef\nabcdcdef\nxcd\n"},
      {"rows past the last line become lines", "abc\nabc\n", {1, 1}, {3, 2}, {1, 2}, "abc\nababc\nab\n"},
  };
  for (const auto& c : cases) {
    const ted_doc_id doc = load(c.in);
    set_block(doc, c.from, c.to);
    ASSERT_EQ(ted_o_edit_copy(doc, 8), 1) << c.what;
    // Turns the block into a bare caret at c.at. With the block still set, the paste would replace
    // it and return 1, as in PastingOverABlockReplacesIt.
    ted_b_set_insert_mode(doc, 0);
    ted_b_reset_free_point(doc);
    ted_b_set_anchor_point(doc, &c.at);
    EXPECT_EQ(ted_o_edit_paste(doc, 8), 0) << c.what;
    EXPECT_TRUE(ted_test::same_bytes(saved(), c.out)) << c.what;
    EXPECT_EQ(ted_test::check_store(doc), "") << c.what;
  }
}

// Plain text isn't repeated for each row: columns 2 and 3 go from both lines, but XY enters the
// first line only.
TEST_F(Clip, PastingOverABlockReplacesIt) {
  const ted_doc_id doc = load("abcdef\nabcdef\n");
  put_text("XY");
  set_block(doc, {2, 1}, {4, 2});
  EXPECT_EQ(ted_o_edit_paste(doc, 8), 1);
  EXPECT_TRUE(ted_test::same_bytes(saved(), "aXYdef\nadef\n"));
}

TEST_F(Clip, StreamCopiesEndLinesWithCrLf) {
  const ted_doc_id doc = load("abcd\nefgh\nij\n");
  const struct {
    ted_point a, f;
    std::string text;
  } cases[] = {
      {{3, 1}, {1, 2}, "cd\r\n"},          // to column 1 of the next line
      {{3, 1}, {3, 2}, "cd\r\nef"},
      {{2, 1}, {4, 3}, "bcd\r\nefgh\r\nij\r\n"},  // beyond the last line's end
      {{3, 2}, {1, 1}, "abcd\r\nef"},      // either order
  };
  for (const auto& c : cases) {
    ted_b_set_anchor_point(doc, &c.a);
    ted_b_set_free_point(doc, &c.f);
    ted_b_set_insert_mode(doc, 1);
    ASSERT_EQ(ted_o_edit_copy(doc, 8), 1);
    // c_str() ends the comparison at the first NUL, so only the text before it counts.
    EXPECT_EQ(clipboard(CLP_TEXT).c_str(), c.text) << ted_test::point_text(c.a) << " " << ted_test::point_text(c.f);
  }
  EXPECT_EQ(clp_check_clipboard_status(), CLP_TEXT);
}

TEST_F(Clip, PastedTextBreaksItsLines) {
  // CR LF, LF and LF CR each make one break, while a CR with no LF beside it is text: in "\r\r\n"
  // the first CR stays and the other two bytes break the line. Bytes from 0x80 up must not be
  // taken for control characters, or the UTF-8 case would stop early.
  const struct {
    const char* what;
    std::string clip;
    std::string out;
    const char* state;
  } cases[] = {
      {"CR LF", "one\r\ntwo", "xone\ntwoy\n", "anchor 4,2 free 0,0 mode 0"},
      {"LF, as X programs send", "one\ntwo", "xone\ntwoy\n", "anchor 4,2 free 0,0 mode 0"},
      {"LF CR", "one\n\rtwo", "xone\ntwoy\n", nullptr},
      {"an empty line in the middle", "one\r\n\r\ntwo", "xone\n\ntwoy\n", nullptr},
      {"an empty line with LFs", "one\n\ntwo", "xone\n\ntwoy\n", nullptr},
      {"a final break", "one\r\n", "xone\ny\n", "anchor 1,2 free 0,0 mode 0"},
      {"a lone CR stays a character", "a\rb\r\r\n", "xa\rb\r\ny\n", nullptr},
      {"a control character ends the paste", "one\n\x01two\n", "xone\ny\n", nullptr},
      {"UTF-8 lines go on", "one\n\xC3\xA7", "xone\n\xC3\xA7y\n", nullptr},
      {"a NUL ends it", "one\0two"s, "xoney\n", nullptr},
  };
  for (const auto& c : cases) {
    const ted_doc_id doc = load("xy\n");
    const ted_point at{2, 1};
    ted_b_set_anchor_point(doc, &at);
    put_text(c.clip);
    EXPECT_EQ(ted_o_edit_paste(doc, 8), 0) << c.what;
    EXPECT_TRUE(ted_test::same_bytes(saved(), c.out)) << c.what;
    if (c.state != nullptr) {
      EXPECT_EQ(ted_test::state_text(doc), c.state) << c.what;
    }
  }
}

TEST_F(Clip, CopiedTextPastesBackAsItWas) {
  const std::string text = "a\r\n\tb c\r\n\r\n\fd\n";
  const ted_doc_id doc = load(text);
  ted_test::Script script(doc);
  ASSERT_TRUE(script.run_all("caret 1 1\nshift bottom\ncut", nullptr));
  EXPECT_TRUE(ted_test::same_bytes(saved(), "\n"));
  ASSERT_TRUE(script.run_all("paste", nullptr));
  EXPECT_TRUE(ted_test::same_bytes(saved(), text.substr(0, text.size() - 1) + "\n"));
  // Undo has one level, and a second undo redoes (see UndoAndRedo in the edit tests). So these two
  // take the paste back and then bring it in again, which gives the starting text only because the
  // paste restored it exactly.
  ASSERT_TRUE(script.run_all("undo\nundo", nullptr));
  EXPECT_TRUE(ted_test::same_bytes(saved(), text));
}

TEST_F(Clip, BlockTextFromElsewhereIsReadWithinItsSize) {
  const struct {
    const char* what;
    std::string bytes;
    std::string out;
  } cases[] = {
      {"rows claimed beyond the data", "\x09\0\0\0\x02\0\0\0XY\0"s, "XYabc\n"},
      {"no final NUL", "\x01\0\0\0\x02\0\0\0XY"s, "XYabc\n"},
      {"a negative row count", "\xff\xff\xff\xff\x02\0\0\0XY\0\0"s, "abc\n"},
      {"a header only", "\x01\0\0\0"s, "abc\n"},
      {"a row with a line feed ends there", "\x01\0\0\0\x03\0\0\0X\nY\0\0"s, "Xabc\n"},
  };
  for (const auto& c : cases) {
    load("abc\n");
    const ted_doc_id d = win_.doc;
    // Asks for exactly the case's bytes, with no NUL added as put_text does, so the paste has to
    // go by the object's size and not by the header's counts or a terminator.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(c.bytes.size()));
    std::memcpy(GlobalLock(h), c.bytes.data(), c.bytes.size());
    GlobalUnlock(h);
    clp_clear_clipboard(0);
    clp_cut_data(CLP_QLS_BLKTXT, h);
    ted_o_edit_paste(d, 8);
    EXPECT_TRUE(ted_test::same_bytes(ted_test::doc_text(d), c.out)) << c.what;
    EXPECT_EQ(ted_test::check_store(d), "") << c.what;
  }
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
