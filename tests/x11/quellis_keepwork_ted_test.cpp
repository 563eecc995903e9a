// The Text Editor of the installed program keeps the user's work, driven on
// a virtual display with the mouse and keys as a user drives it: a double
// click on a word and a press in the selection margin select without an
// internal error; End and typing in a file of CR LF lines stay before the
// line end; text pasted from another program with characters outside
// Latin-1 is saved as it was pasted; Save As under the same name in another
// letter case writes the new file, and the program then ends cleanly.
// And random editing sessions (x11_random_edit.h) in two windows, with the
// clipboard of another program: after each Save, close and open again the
// window shows what it showed before, and at the end each file holds what
// its window shows (read through the clipboard, select all and copy).
// Screenshots are kept in <build>/tests/quellis_keepwork_ted/.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_clipowner.h"
#include "x11/x11_keepwork.h"
#include "x11/x11_random_edit.h"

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

// --- Random editing ----------------------------------------------------------------------

// The maximized window's client area, the first window's maximize button
// and the selection margin's column.
constexpr int kAreaLeft = 40, kAreaTop = 80, kAreaRight = 740, kAreaBottom = 520;
constexpr const char* kMaximize = "567 84";

// A file's text as the editor copies it to other programs: CR LF and LF
// line ends both LF, without the last line's end; text that is UTF-8 with
// a character beyond ASCII as it is, other bytes as Latin-1 in UTF-8.
std::string as_copied(std::string bytes) {
  std::string lf;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf += bytes[i];
  if (!lf.empty() && lf.back() == '\n') lf.pop_back();
  bool utf8 = true, multi = false;
  for (std::size_t i = 0; i < lf.size() && utf8;) {
    const auto c = static_cast<unsigned char>(lf[i]);
    const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    utf8 = n != 0 && i + n <= lf.size() && (n != 2 || c >= 0xC2);
    for (std::size_t k = 1; utf8 && k < n; ++k) utf8 = (static_cast<unsigned char>(lf[i + k]) & 0xC0) == 0x80;
    multi = multi || n > 1;
    i += n == 0 ? 1 : n;
  }
  if (utf8 && multi) return lf;
  std::string out;
  for (unsigned char c : lf) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

class QuellisRandomTed : public x11_test::RandomEditTest {
 protected:
  QuellisRandomTed() : RandomEditTest("quellis_keepwork_ted") {}

  // The file the active (maximized) window shows, from the frame's title.
  std::string active_file() { return RandomEditTest::active_file({"[Text Editor - "}); }
  // What the active window shows, as it copies it (select all, copy).
  std::string shown() {
    { x11_test::ClipboardOwner sentinel(xvfb_->name(), {{"UTF8_STRING", "\x01"}}); }
    xdotool("key ctrl+Home ctrl+shift+End ctrl+c");
    std::string text;
    x11_test::eventually([&] { return !(text = peer_->convert("UTF8_STRING")).empty(); }, 1500);
    xdotool("key ctrl+Home");
    return text;
  }
  // Saves the active window, then the file against what it shows.
  std::string saved_as_shown(x11_test::EditLog& log, const std::string& when) {
    const std::string name = active_file();
    if (name.empty()) return "";
    const std::string path = in_session(name);
    xdotool("key ctrl+s");
    settle(400);
    if (std::string t = after_action(log); !t.empty()) return t;
    const std::string text = shown();
    const std::string in_file = as_copied(qls_test::read_file(path));
    if (text == in_file) return "";
    return when + ": " + name + " holds\n" + in_file + "\nits window shows\n" + text;
  }

  std::string session(x11_test::EditLog& log, int actions) {
    std::string top = "SUBDESIGN top\n(\n\ta, b : INPUT;\n\tq[3..0] : OUTPUT;\n)\nVARIABLE\n\tr[3..0] : DFF;\nBEGIN\n";
    for (int i = 0; i < 30; ++i) top += "\t-- line " + std::to_string(i) + ": q = a & b;\n";
    top += "END;\n";
    qls_test::write_file(in_session("top.tdf"), top);
    qls_test::write_file(in_session("other.tdf"), "-- other\r\nSUBDESIGN other\r\n(\r\n)\r\nBEGIN\r\nEND;\r\n");
    ini(in_session("top"));
    if (!start()) return "the frame did not come up";
    if (!try_open_file(in_session("top.tdf"))) return "File > Open of " + std::string(in_session("top.tdf")) + " did not take";
    xdotool(std::string("mousemove ") + kMaximize + " click 1");
    settle(400);
    if (!try_open_file(in_session("other.tdf"))) return "File > Open of " + std::string(in_session("other.tdf")) + " did not take";
    int names = 0;
    for (int i = 0; i < actions; ++i) {
      const auto point = [&] {
        return std::to_string(log.between(kAreaLeft, kAreaRight)) + " " + std::to_string(log.between(kAreaTop, kAreaBottom));
      };
      std::string command;
      switch (log.weighted({20, 20, 12, 8, 4, 5, 3, 5, 10, 4, 3, 3, 3, 1, 1, 2})) {
        case 0: {
          const std::string words = x11_test::random_words(log, log.between(1, 4));
          command = "type --delay 5 -- " + x11_test::quoted(words);
          break;
        }
        case 1: {
          static const std::vector<std::string> keys = {"Left", "Right", "Up", "Down", "Home", "End", "ctrl+Home",
                                                        "ctrl+End", "Prior", "Next", "ctrl+Left", "ctrl+Right"};
          command = "key " + std::string(log.chance(30) ? "shift+" : "") + log.one_of(keys);
          break;
        }
        case 2: command = "key " + log.one_of(std::vector<std::string>{"Return", "BackSpace", "Delete", "Tab"}); break;
        case 3: command = "mousemove " + point() + " click 1"; break;
        case 4: command = "mousemove " + point() + " click --repeat 2 --delay 60 1"; break;
        case 5: command = "mousemove " + point() + " mousedown 1 sleep 0.1 mousemove " + point() + " sleep 0.1 mouseup 1"; break;
        case 6: {
          const std::string y = std::to_string(log.between(kAreaTop, kAreaBottom));
          command = "mousemove 44 " + y + " mousedown 1 sleep 0.1 mousemove 44 " +
                    std::to_string(log.between(kAreaTop, kAreaBottom)) + " sleep 0.1 mouseup 1";
          break;
        }
        case 7: command = "key ctrl+z"; break;
        case 8: command = "key " + log.one_of(std::vector<std::string>{"ctrl+c", "ctrl+x", "ctrl+v", "ctrl+v"}); break;
        case 9: command = "key alt+e " + log.one_of(std::vector<std::string>{"u", "t", "c", "p", "d", "i", "e", "b"}); break;
        case 10: {
          // Text another program put on the clipboard, pasted.
          const std::string text = log.one_of(std::vector<std::string>{
              "pasted", "two\nlines", "crlf\r\nend\r\n", "caf\xC3\xA9", "e\xE2\x82\xACu \xE4\xB8\xAD", "\ttab"});
          log.note("other program's clipboard " + x11_test::quoted(text) + ", ctrl+v");
          x11_test::ClipboardOwner other(xvfb_->name(), {{"UTF8_STRING", text}});
          xdotool("key ctrl+v");
          settle(300);
          break;
        }
        case 11: command = "key ctrl+F6"; break;
        case 12: command = "key ctrl+s"; break;
        case 13: {
          const std::string name = "n" + std::to_string(++names) + ".tdf";
          log.note("File > Save As " + name);
          if (!try_save_as(in_session(name))) log.note("(no Save As dialog)");
          break;
        }
        case 14: {
          // Saved, closed and opened again: the window shows what it showed.
          const std::string name = active_file();
          log.note("Save, close and open " + name + " again");
          if (name.empty()) break;
          xdotool("key ctrl+s");
          settle(400);
          if (std::string t = after_action(log); !t.empty()) return t;
          const std::string before = shown();
          xdotool("key ctrl+F4");
          settle(500);
          if (std::string t = after_action(log); !t.empty()) return t;
          if (!try_open_file(in_session(name))) return "File > Open of " + std::string(in_session(name)) + " did not take";
          if (std::string t = after_action(log); !t.empty()) return t;
          const std::string again = shown();
          if (again != before) return "opened again, " + name + " shows\n" + again + "\nit showed\n" + before;
          break;
        }
        case 15: command = log.chance(50) ? "key ctrl+b" : "key alt+t o sleep 0.5 key Return"; break;
      }
      if (!command.empty()) {
        log.note(command);
        xdotool(command);
      }
      if (std::string t = after_action(log); !t.empty()) return t;
    }
    // Each window's file holds what the window shows.
    return check_windows_and_quit(log, [&] { return active_file(); }, [&](const std::string& name) {
      log.note("end: Save " + name + " and compare");
      return saved_as_shown(log, "at the end");
    });
  }
};

TEST_F(QuellisRandomTed, RandomEditingLosesNothing) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  const x11_test::EditPlan plan = x11_test::edit_plan({1, 2}, 40);
  run_sessions(plan, [&](x11_test::EditLog& log) { return session(log, plan.actions); });
}

}  // namespace
