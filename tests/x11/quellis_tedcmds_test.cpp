// The Text Editor's commands in the quellis program on a virtual X display:
// Match Brace selects a parenthesis and its partner, a template chosen from
// the Templates menu goes in at the caret, the confirmation box of Search &
// Replace stands off the occurrence it asks about, and a name sent as Delay
// Source becomes a source of the Timing Analyzer; every copy reaches the
// clipboard other programs read.  Screenshots are kept in
// <build>/tests/quellis_tedcmds/.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "snfgen.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace fs = std::filesystem;

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

class QuellisTextCommands : public x11_test::DisplayTest {
 protected:
  QuellisTextCommands() : DisplayTest("quellis_tedcmds") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    project_ = tmp_.path();
  }
  std::string file(const std::string& name) const { return tmp_.file(name); }
  void settle(int ms = 500) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void key(const std::string& keys) {
    ASSERT_EQ(xdotool("key --delay 80 " + keys), 0);
    settle();
  }
  // Starts the program on the project `top` and opens top.tdf, holding `text`.
  void open(const std::string& text, const std::string& ini_extra = "") {
    qls_test::write_file(file("top.tdf"), text);
    qls_test::write_file(file("quellis.ini"), "[system]\nDESIGN_NAME=" + file("top") + "\n" + ini_extra);
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    ASSERT_NE(startedFrame(file("top")), 0u);
    settle(300);
    ASSERT_EQ(xdotool("key ctrl+o"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
    ASSERT_EQ(xdotool("type --delay 10 " + file("top.tdf")), 0);
    ASSERT_EQ(xdotool("key Return"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; })) << "the dialog took the file";
    settle(1000);
  }
  // The selection as the editor copies it to the clipboard.
  std::string copied() {
    key("ctrl+c");
    std::string text;
    eventually([&] { return !(text = peer_->convert("UTF8_STRING")).empty(); }, 5000);
    return text;
  }
  // A shown window's rectangle on the screen.
  Box geometry(Window w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(peer_->d(), w, &a)) return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(peer_->d(), w, peer_->root(), 0, 0, &x, &y, &child);
    return {x, y, x + a.width, y + a.height};
  }
  void quit() {
    key("alt+F4");
    ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
    key("Return");
    EXPECT_EQ(app_->waitExit(15000), 0);
  }

  qls_test::TempDir tmp_;
  std::string project_;
};

TEST_F(QuellisTextCommands, MatchBraceSelectsThePairAndATemplateGoesInFromTheMenu) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  const std::string text = "SUBDESIGN top\n(\n\ta : INPUT;\n\ty : OUTPUT;\n)\nBEGIN\ny = (a);\nEND;\n";
  ASSERT_NO_FATAL_FAILURE(open(text));
  // The caret on the "(" of line 2: Ctrl+B selects its partner, which
  // Delete then takes away; from the ")" of line 7 back to its "(" likewise.
  key("ctrl+Home Down");
  key("ctrl+b");
  DisplayTest::keep("brace_matched.png", 300);
  key("Delete");
  key("ctrl+Home Down Down Down Down Down Down Home Right Right Right Right Right Right");
  key("ctrl+b");
  DisplayTest::keep("brace_matched_back.png", 300);
  key("Delete");
  std::string braces = text;
  braces.erase(braces.find(")\nBEGIN"), 1);
  braces.erase(braces.find("(a)"), 1);
  key("ctrl+s");
  EXPECT_TRUE(eventually([&] { return qls_test::read_file(file("top.tdf")) == braces; }))
      << "the partners gone, and no character typed in their place: " << qls_test::read_file(file("top.tdf"));

  // The second OHDL template, inserted before BEGIN and left selected.
  key("ctrl+Home Down Down Down Down Down Home");
  key("alt+t o");
  ASSERT_TRUE(eventually([&] { return peer_->find("OHDL Template") != 0; })) << "the template dialog";
  key("Down");
  DisplayTest::keep("template_dialog.png", 300);
  key("Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("OHDL Template") == 0; }));
  DisplayTest::keep("template_inserted.png", 300);
  const std::string tpl = "VARIABLE\n\t__node_name : NODE;\n";
  EXPECT_EQ(copied(), tpl);
  key("ctrl+s");
  std::string with_template = braces;
  with_template.insert(with_template.find("BEGIN"), tpl);
  EXPECT_TRUE(eventually([&] { return qls_test::read_file(file("top.tdf")) == with_template; }))
      << qls_test::read_file(file("top.tdf"));
}

TEST_F(QuellisTextCommands, TheReplaceConfirmationStandsOffTheOccurrence) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  // One occurrence, near the middle of the editor window, where a box
  // centred over the window would cover it.
  std::string text;
  for (int line = 1; line <= 24; ++line)
    text += line == 10 ? std::string(30, ' ') + "target\n" : "-- line " + std::to_string(line) + "\n";
  ASSERT_NO_FATAL_FAILURE(open(text));
  key("ctrl+Home");
  key("alt+u r");
  ASSERT_TRUE(eventually([&] { return peer_->find("Search & Replace") != 0; })) << "the Replace dialog";
  const Window replace_box = peer_->find("Search & Replace");
  ASSERT_EQ(xdotool("type --delay 20 target"), 0);
  key("Tab");
  ASSERT_EQ(xdotool("type --delay 20 result"), 0);
  DisplayTest::keep("replace_dialog.png", 300);
  key("Return");
  // The confirmation box: another window of the same title.
  Window confirm = 0;
  ASSERT_TRUE(eventually([&] {
    confirm = peer_->find("Search & Replace");
    return confirm != 0 && confirm != replace_box;
  })) << "the confirmation box";
  const Shot asked = DisplayTest::keep("confirmation.png", 500);
  const Box dialog = geometry(confirm);
  ASSERT_GT(dialog.right - dialog.left, 50);
  // The selected occurrence: runs of at least 24 black pixels (inverted
  // cells; a glyph's strokes are shorter) in the editor's text area, below
  // the frame's menu and toolbar.
  // The text area of the first editor window where the MDI client places it.
  const Box frame{40, 96, 540, 400};
  const Box around{dialog.left - 3, dialog.top - 3, dialog.right + 3, dialog.bottom + 3};
  Box match{1 << 20, 1 << 20, -1, -1};
  int changed = 0;
  for (int y = frame.top; y < asked.h && y < frame.bottom; ++y)
    for (int x = frame.left, run = 0; x < asked.w && x < frame.right; ++x) {
      run = asked.at(x, y) == 0 && !Box{x, y, x + 1, y + 1}.meets(around) ? run + 1 : 0;
      if (run < 24) continue;
      ++changed;
      match.left = std::min(match.left, x - 23), match.right = std::max(match.right, x + 1);
      match.top = std::min(match.top, y), match.bottom = std::max(match.bottom, y + 1);
    }
  ASSERT_GT(changed, 40) << "the selected occurrence shows beside the box";
  EXPECT_FALSE(match.meets(dialog)) << "box " << dialog.left << "," << dialog.top << "-" << dialog.right << ","
                                    << dialog.bottom << " over the occurrence " << match.left << "," << match.top
                                    << "-" << match.right << "," << match.bottom;
  EXPECT_LT(match.right - match.left, 120) << "only the occurrence is selected";
  key("Return");  // Yes
  DisplayTest::keep("replaced.png", 300);
  ASSERT_TRUE(eventually([&] { return peer_->find("Search & Replace") == 0; }, 5000)) << "one occurrence";
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Text Editor") != 0; })) << "the replacing is done";
  key("Return");
  key("ctrl+s");
  std::string replaced = text;
  replaced.replace(replaced.find("target"), 6, "result");
  EXPECT_TRUE(eventually([&] { return qls_test::read_file(file("top.tdf")) == replaced; }))
      << qls_test::read_file(file("top.tdf"));
}

TEST_F(QuellisTextCommands, ANameSentAsDelaySourceBecomesASourceOfTheTimingAnalyzer) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  std::string error;
  ASSERT_TRUE(snfgen::write_snf("netlist timing\ninput a b\noutput y\nand y = a b delay 30\n", "netlist",
                                file("top.snf"), &error))
      << error;
  ASSERT_NO_FATAL_FAILURE(
      open("SUBDESIGN top\n(\nb, a : INPUT;\ny : OUTPUT;\n)\nBEGIN\ny = a & b;\nEND;\n"));
  // The netlist is the design's as it now is: no older than the file just
  // written (the analyzer refuses a netlist older than its design).
  std::filesystem::last_write_time(file("top.snf"), std::filesystem::file_time_type::clock::now());
  // "b" selected at the start of line 3, then Utilities, Delay Source.
  key("ctrl+Home Down Down shift+Right");
  key("alt+u s");
  settle(1500);
  // The analyzer opened minimised behind the editor; restored, its delay
  // matrix shows the source.
  DisplayTest::keep("delay_source.png", 300);
  // A double click on its icon restores it, one on its caption then
  // maximises it.
  ASSERT_EQ(xdotool("mousemove 100 537 click --repeat 2 --delay 80 1"), 0);
  settle(500);
  ASSERT_EQ(xdotool("mousemove 220 108 click --repeat 2 --delay 80 1"), 0);
  settle(1000);
  const Shot analyzer = DisplayTest::keep("analyzer_sources.png", 300);
  // The restored window fills the frame: the first source row's label
  // holds ink (the name), the second none.
  const auto ink = [&](int top) {
    int n = 0;
    for (int y = top; y < top + 20 && y < analyzer.h; ++y)
      for (int x = 72; x < 190 && x < analyzer.w; ++x) n += (analyzer.at(x, y) & 0xFFFFFF) < 0x404040 ? 1 : 0;
    return n;
  };
  EXPECT_GT(ink(163), 5) << "the source row of b";
  EXPECT_EQ(ink(187), 0) << "one source only";
  quit();
  const std::string acf = qls_test::read_file(file("top.acf"));
  EXPECT_NE(acf.find("|b :\tDELAY_MATRIX_SOURCE;"), std::string::npos) << acf;
  EXPECT_EQ(acf.find("|a :\tDELAY_MATRIX_SOURCE;"), std::string::npos) << "only the name sent: " << acf;
}

// Each copy replaces what other programs get from the clipboard, the
// second as well as the first (taking the clipboard again must not be
// undone by the notice of having given it up).
TEST_F(QuellisTextCommands, EveryCopyReachesTheClipboardOfOtherPrograms) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  ASSERT_NO_FATAL_FAILURE(open("abc def\n"));
  key("ctrl+Home shift+Right");
  EXPECT_EQ(copied(), "a");
  key("shift+Right");
  EXPECT_EQ(copied(), "ab");
  key("ctrl+End shift+ctrl+Left");
  EXPECT_EQ(copied(), "def");
}

}  // namespace
