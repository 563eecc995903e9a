// The Text Editor in the quellis program on a virtual X display, driven
// with xdotool as a user drives it: File > Open of a text design file, keys
// typed into it, File > Save, the bytes on disk, and the text on screen
// checked by its pixels.  Screenshots are kept in <build>/tests/quellis_ted/.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace fs = std::filesystem;

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

class QuellisTextEditor : public x11_test::DisplayTest {
 protected:
  QuellisTextEditor() : DisplayTest("quellis_ted") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    dir_ = tmp_.file("texts");
    fs::create_directories(dir_);
    qls_test::write_file(file("top.tdf"), "SUBDESIGN top\n(\n)\nBEGIN\nEND;\n");
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + file("top") + "\n");
  }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  void settle(int ms = 500) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void key(const std::string& keys) {
    ASSERT_EQ(xdotool("key --delay 80 " + keys), 0);
    settle();
  }
  // The frame's title, once a window inside it is maximized.
  std::string frame_title() {
    std::string found;
    peer_->each_shown([&](Window, const std::string& title) {
      if (title.rfind("Quellis - ", 0) == 0) found = title;
      return found.empty();
    });
    return found;
  }

  qls_test::TempDir tmp_;
  std::string dir_;
  std::unique_ptr<Child> app_;
};

// The text area of the first editor window where the MDI client places it,
// right of the caret's column.
constexpr int kTextLeft = 62, kTextTop = 96, kTextRight = 540, kTextBottom = 300;

// The rows by which the text area of `after` shows that of `before` moved
// down; 0 when it does not.
int moved_down(const Shot& before, const Shot& after) {
  for (int d = 8; d < 40; ++d) {
    bool same = true;
    int ink = 0;
    for (int y = kTextTop; y + d < kTextBottom && same; ++y)
      for (int x = kTextLeft; x < kTextRight && same; ++x) {
        same = after.at(x, y + d) == before.at(x, y);
        ink += before.at(x, y) == 0;
      }
    if (same && ink > 100) return d;
  }
  return 0;
}

// Dark pixels (text) in a rectangle of a shot.
int inked(const Shot& s, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom && y < s.h; ++y)
    for (int x = left; x < right && x < s.w; ++x) {
      const std::uint32_t p = s.at(x, y);
      n += ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
    }
  return n;
}

TEST_F(QuellisTextEditor, OpenTypeAndSaveATextDesignFile) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_NE(startedFrame(file("top")), 0u);
  settle(300);
  const Shot before = DisplayTest::keep("before_screen.png", 300);

  ASSERT_EQ(xdotool("key ctrl+o"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
  ASSERT_EQ(xdotool("type --delay 10 " + file("top.tdf")), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; })) << "the dialog took the file";
  settle(800);
  const Shot opened = DisplayTest::keep("opened_screen.png", 300);
  // The window shows the file's text where the screen was empty before.
  ASSERT_EQ(opened.w, before.w);
  EXPECT_GT(inked(opened, kTextLeft, kTextTop, kTextRight, kTextBottom), 200) << "the text of the file on screen";
  EXPECT_LT(inked(before, kTextLeft, kTextTop, kTextRight, kTextBottom), 10) << "nothing there before";

  // Type at the caret (1,1), a Backspace and an Enter, then save.
  ASSERT_EQ(xdotool("type --delay 40 -- '-- x'"), 0);
  key("BackSpace Return");
  const Shot typed = DisplayTest::keep("typed_screen.png", 300);
  // The file's lines moved down by one line, "--" drawn above them.
  const int line = moved_down(opened, typed);
  EXPECT_GT(line, 0) << "the Enter moved the text down";
  EXPECT_GT(inked(typed, kTextLeft - 6, kTextTop, kTextRight, kTextTop + line), 4) << "the typed dashes";
  key("ctrl+s");
  EXPECT_TRUE(eventually([&] {
    return qls_test::read_file(file("top.tdf")) == "-- \nSUBDESIGN top\n(\n)\nBEGIN\nEND;\n";
  })) << qls_test::read_file(file("top.tdf"));
  DisplayTest::keep("saved_screen.png", 300);
}

// The first text window's cells on the screen: Fixedsys 10 draws 8 by 21
// pixels from (59, 96).
int cell_x(int col) { return 59 + (col - 1) * 8 + 1; }
int cell_y(int line) { return 96 + (line - 1) * 21 + 10; }

// A column selection by Ctrl and a drag, cut and saved; the file printed
// with page headers; a write from outside offered for reloading.
TEST_F(QuellisTextEditor, ColumnSelectionPrintingAndAnOutsideWrite) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  ASSERT_TRUE(x11_test::onPath("pdftotext")) << "pdftotext (poppler-utils) reads the printout";
  qls_test::write_file(file("top.tdf"), "abcdefgh\nabcdefgh\nabcdefgh\nabcdefgh\n\x0Cpage two\n");
  qls_test::write_file(file("sub.tdf"), "SUBDESIGN sub\n");
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_NE(startedFrame(file("top")), 0u);
  settle(300);
  auto open = [&](const std::string& name) {
    ASSERT_EQ(xdotool("key ctrl+o"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
    ASSERT_EQ(xdotool("type --delay 10 " + file(name)), 0);
    ASSERT_EQ(xdotool("key Return"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; })) << "the dialog took the file";
    settle(800);
  };
  open("top.tdf");
  // The drag starts on the text: the window has drawn it.
  EXPECT_TRUE(eventually([&] {
    return inked(peer_->shot(), kTextLeft - 6, kTextTop, kTextRight, cell_y(4) + 11) > 200;
  })) << "the file's text on screen";

  // Ctrl held while dragging from (2, 1) onto the d of line 3 selects a column,
  // also when the drag is made while the program is busy (stopped here), so
  // that its moves, press and release reach it all at once, as they do on a
  // loaded machine.
  const std::string from = std::to_string(cell_x(2)) + " " + std::to_string(cell_y(1));
  const std::string to = std::to_string(cell_x(4) + 3) + " " + std::to_string(cell_y(3));
  ASSERT_EQ(kill(app_->pid(), SIGSTOP), 0);
  const int dragged = xdotool("mousemove " + from + " keydown ctrl mousedown 1 mousemove --sync " + to);
  settle(200);
  const int released = xdotool("mouseup 1 keyup ctrl");
  ASSERT_EQ(kill(app_->pid(), SIGCONT), 0);
  ASSERT_EQ(dragged, 0);
  ASSERT_EQ(released, 0);
  DisplayTest::keep("column_selection.png", 300);
  key("ctrl+x");
  DisplayTest::keep("column_cut.png", 300);
  key("ctrl+s");
  EXPECT_TRUE(eventually([&] {
    return qls_test::read_file(file("top.tdf")) == "aefgh\naefgh\naefgh\nabcdefgh\n\x0Cpage two\n";
  })) << qls_test::read_file(file("top.tdf"));

  // File > Print with the page header checked.
  key("ctrl+p");
  ASSERT_TRUE(eventually([&] { return peer_->find("Print") != 0; })) << "the Print dialog";
  key("alt+h");
  DisplayTest::keep("print_dialog.png", 300);
  key("Return");
  std::string pdf;
  EXPECT_TRUE(eventually([&] {
    for (const std::string& dir : {dir_, tmp_.path()})
      for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".pdf") pdf = entry.path().string();
    return !pdf.empty();
  }, 15000)) << "a PDF file";
  settle(300);
  std::string text;
  if (!pdf.empty()) {
    ASSERT_EQ(qls_test::run_command("pdftotext -layout '" + pdf + "' -", &text), 0);
    EXPECT_NE(text.find("File:"), std::string::npos) << text;
    EXPECT_NE(text.find("TOP.TDF"), std::string::npos) << text;
    const auto page1 = text.find("Page: 1"), page2 = text.find("Page: 2");
    EXPECT_NE(page1, std::string::npos) << text;
    ASSERT_NE(page2, std::string::npos) << "the form feed starts page 2: " << text;
    EXPECT_GT(text.find("page two"), page2);
    std::error_code ec;
    fs::copy_file(pdf, x11_test::artifactDir("quellis_ted") + "/printed.pdf", fs::copy_options::overwrite_existing, ec);
  }

  // A write from outside: resizing the window finds the newer file and asks;
  // OK reloads it.
  qls_test::write_file(file("top.tdf"), "changed\n");
  fs::last_write_time(file("top.tdf"), fs::file_time_type::clock::now() + std::chrono::seconds(5));
  open("sub.tdf");
  key("shift+F4");  // Window > Tile Horizontally resizes both windows
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Text Editor") != 0; })) << "the reload question";
  DisplayTest::keep("reload_question.png", 300);
  key("Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Text Editor") == 0; }));
  DisplayTest::keep("reloaded.png", 300);
}

// A top design using sub twice: Hierarchy Down from each instance's line
// opens sub.tdf, the windows of both nodes share one text.
TEST_F(QuellisTextEditor, HierarchyDownFromBothInstancesSharesTheText) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  qls_test::write_file(file("top.tdf"),
                       "SUBDESIGN top\n(\n  a : INPUT;\n)\nVARIABLE\n  s1 : sub;\n  s2 : sub;\nBEGIN\nEND;\n");
  qls_test::write_file(file("sub.tdf"), "SUBDESIGN sub\n(\n  a : INPUT;\n)\nBEGIN\nEND;\n");
  qls_test::write_file(file("top.hif"),
                       "HIF003\nFILES\n{\n}\nTREE\n{\n\ttop::(0,0):(0): top.tdf\n\t{\n"
                       "\t\tsub::(6,3):(1,s1): sub.tdf;\n\t\tsub::(7,3):(2,s2): sub.tdf;\n\t}\n}\n");
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_NE(startedFrame(file("top")), 0u);
  settle(300);
  ASSERT_EQ(xdotool("key ctrl+o"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
  ASSERT_EQ(xdotool("type --delay 10 " + file("top.tdf")), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; }));
  settle(800);
  // The caret on s1, then File > Hierarchy Down.
  ASSERT_EQ(xdotool("mousemove " + std::to_string(cell_x(4)) + " " + std::to_string(cell_y(6)) + " click 1"), 0);
  settle(300);
  key("alt+f d");
  settle(800);
  DisplayTest::keep("down_first.png", 300);
  key("ctrl+F6");
  DisplayTest::keep("back_to_top.png", 300);
  // The caret on s2, then Hierarchy Down again: a second window on sub.tdf.
  ASSERT_EQ(xdotool("mousemove " + std::to_string(cell_x(4)) + " " + std::to_string(cell_y(7)) + " click 1"), 0);
  settle(300);
  key("alt+f d");
  settle(800);
  DisplayTest::keep("down_second.png", 300);
  // Typed into one window and then into the other, one text with one caret.
  ASSERT_EQ(xdotool("type --delay 40 x"), 0);
  key("ctrl+F6");
  key("ctrl+F6");
  DisplayTest::keep("other_sub_window.png", 300);
  ASSERT_EQ(xdotool("type --delay 40 y"), 0);
  key("ctrl+s");
  EXPECT_TRUE(eventually([&] {
    return qls_test::read_file(file("sub.tdf")) == "xySUBDESIGN sub\n(\n  a : INPUT;\n)\nBEGIN\nEND;\n";
  })) << qls_test::read_file(file("sub.tdf"));
  // Closing one window keeps the text in the other.
  key("ctrl+F4");
  DisplayTest::keep("one_sub_closed.png", 300);
}

// The right button's pop-up menu copies the selection; two undos leave
// the Edit menu naming the undo of an undo.
TEST_F(QuellisTextEditor, ThePopUpMenuCopiesAndUndoUndoesItself) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  qls_test::write_file(file("top.tdf"), "abcdefgh\nsecond\n");
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_NE(startedFrame(file("top")), 0u);
  settle(300);
  ASSERT_EQ(xdotool("key ctrl+o"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
  ASSERT_EQ(xdotool("type --delay 10 " + file("top.tdf")), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; }));
  settle(800);
  key("shift+Right shift+Right shift+Right");
  ASSERT_EQ(xdotool("mousemove " + std::to_string(cell_x(2)) + " " + std::to_string(cell_y(1)) + " click 3"), 0);
  settle(500);
  DisplayTest::keep("popup_menu.png", 300);
  key("c");  // Copy
  key("ctrl+End ctrl+v");
  key("ctrl+s");
  EXPECT_TRUE(eventually([&] { return qls_test::read_file(file("top.tdf")) == "abcdefgh\nsecondabc\n"; }))
      << qls_test::read_file(file("top.tdf"));
  key("ctrl+z ctrl+z");
  key("alt+e");
  DisplayTest::keep("edit_menu_undo_undo.png", 300);
  key("Escape Escape");
}

}  // namespace
