// The Text Editor of the installed program keeps the user's work, driven on
// a virtual display with the mouse and keys as a user drives it: a double
// click on a word and a press in the selection margin select without an
// internal error; End and typing in a file of CR LF lines stay before the
// line end; text pasted from another program with characters outside
// Latin-1 is saved as it was pasted; Save As under the same name in another
// letter case writes the new file, and the program then ends cleanly.
// Screenshots are kept in <build>/tests/quellis_keepwork_ted/.
#include <gtest/gtest.h>

#include <string>

#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_clipowner.h"
#include "x11/x11_keepwork.h"

namespace {

using x11_test::eventually;

// The first editor window where the MDI client places it: the text's first
// column and line, a character's width and a line's height, and a point
// of the selection margin left of the text.
constexpr int kTextX = 59, kLineY = 104, kCharW = 8, kLineH = 21, kMarginX = 46;
std::string at(int col, int line) {
  return std::to_string(kTextX + (col - 1) * kCharW + kCharW / 2) + " " + std::to_string(kLineY + (line - 1) * kLineH);
}

class QuellisKeepWorkTed : public x11_test::KeepWorkTest {
 protected:
  QuellisKeepWorkTed() : KeepWorkTest("quellis_keepwork_ted") {}
  // The program on the project `top`, with top.tdf holding `text` open.
  void open(const std::string& text) {
    qls_test::write_file(file("top.tdf"), text);
    ini(file("top"));
    ASSERT_TRUE(start());
    open_file(file("top.tdf"));
  }
  std::string file(const std::string& name) const { return tmp_.file(name); }
  // Ctrl+S, then the saved file once it holds `expected` (or what it holds).
  std::string saved(const std::string& expected) {
    act("key ctrl+s");
    std::string now;
    eventually([&] { return (now = qls_test::read_file(file("top.tdf"))) == expected; }, 5000);
    return now;
  }
};

TEST_F(QuellisKeepWorkTed, ADoubleClickedWordAndAMarginLineAreSelectedWithoutAnInternalError) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  ASSERT_NO_FATAL_FAILURE(open("SUBDESIGN top\n(\n)\nBEGIN\nEND;\n"));
  // The word "top" double-clicked, then typed over.
  act("mousemove " + at(12, 1) + " click --repeat 2 --delay 80 1");
  keep("1_word.png");
  EXPECT_EQ(problems(), "") << "after the double click";
  act("type --delay 30 xyz");
  // A press in the margin beside BEGIN selects the line; Delete takes it away.
  act("mousemove " + std::to_string(kMarginX) + " " + std::to_string(kLineY + 3 * kLineH) + " click 1");
  keep("2_margin.png");
  EXPECT_EQ(problems(), "") << "after the press in the margin";
  act("key Delete");
  EXPECT_EQ(saved("SUBDESIGN xyz\n(\n)\nEND;\n"), "SUBDESIGN xyz\n(\n)\nEND;\n");
  EXPECT_EQ(problems(), "");
  EXPECT_EQ(quit(), 0);
}

TEST_F(QuellisKeepWorkTed, EndAndTypingKeepCrLfLineEndsWhole) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  ASSERT_NO_FATAL_FAILURE(open("line one\r\nline two\r\n"));
  act("key ctrl+Home End");
  act("type --delay 30 Z");
  act("key Down End");
  act("type --delay 30 Y");
  act("key Return");
  act("type --delay 30 new");
  // A click past the end of the first line puts the caret at its end too.
  act("mousemove " + at(30, 1) + " click 1");
  act("type --delay 30 W");
  keep("crlf.png");
  const std::string expected = "line oneZW\r\nline twoY\r\nnew\r\n";
  EXPECT_EQ(saved(expected), expected);
  EXPECT_EQ(quit(), 0);
}

TEST_F(QuellisKeepWorkTed, TextPastedFromAnotherProgramIsSavedAsItWasPasted) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  ASSERT_NO_FATAL_FAILURE(open("-- pasted:\n"));
  const std::string pasted = "e\xE2\x82\xACu \xE4\xB8\xAD \xC3\xA9";  // e€u 中 é
  {
    x11_test::ClipboardOwner other(xvfb_->name(), {{"UTF8_STRING", pasted}});
    act("key ctrl+End");
    act("key ctrl+v");
    settle(500);
  }
  keep("pasted.png");
  const std::string expected = "-- pasted:" + pasted + "\n";
  EXPECT_EQ(saved(expected), expected);
  EXPECT_EQ(quit(), 0);
}

TEST_F(QuellisKeepWorkTed, SaveAsUnderAnotherLetterCaseWritesTheNewFile) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  ASSERT_NO_FATAL_FAILURE(open("SUBDESIGN top\n(\n)\nBEGIN\nEND;\n"));
  act("key ctrl+End");
  act("type --delay 30 -- --");
  ASSERT_NO_FATAL_FAILURE(save_as(file("TOP.tdf")));
  const std::string old_text = "SUBDESIGN top\n(\n)\nBEGIN\nEND;\n";
  EXPECT_TRUE(eventually([&] { return qls_test::read_file(file("TOP.tdf")) == "SUBDESIGN top\n(\n)\nBEGIN\nEND;--\n"; }, 5000))
      << qls_test::read_file(file("TOP.tdf"));
  EXPECT_EQ(qls_test::read_file(file("top.tdf")), old_text) << "the old file as it was";
  // Typed on, saved again: into the new file.
  act("type --delay 30 x");
  act("key ctrl+s");
  EXPECT_TRUE(eventually([&] { return qls_test::read_file(file("TOP.tdf")).find("END;--x") != std::string::npos; }, 5000))
      << qls_test::read_file(file("TOP.tdf"));
  keep("saved_as.png");
  EXPECT_EQ(qls_test::read_file(file("top.tdf")), old_text) << "the old file as it was";
  EXPECT_EQ(problems(), "");
  EXPECT_EQ(quit(), 0);
}

}  // namespace
