// The Message Processor on a virtual X display (Xvfb): the sample program's
// fake compiler fails with three errors and a warning; the test reads the
// window from the screen (error lines in the error colour), selects messages
// with the mouse and the keyboard, locates one by double-click, saves the
// messages as a text file and prints them (the PDF read back as pixels).
// The same is then done with the program itself, whose OHDL compiler fails
// on a design with a syntax error; and Locate on an error the database
// builder finds in the top design.
// The screenshots are kept as <build>/tests/x11_message/*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"
#include "x11/x11_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_peer.h"

namespace {

using x11_test::numbers;
using x11_test::Child;
using x11_test::defaultButtonFrame;
using x11_test::eventually;
using x11_test::Peer;
using x11_test::Shot;

// Pixels of a band of the screen whose colour is mostly red (the error
// colour) or mostly blue (the warning colour), glyph edges included.
int reddish(const Shot& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t p = s.at(x, y);
      int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
      n += r > 150 && g < 100 && b < 100;
    }
  return n;
}
int bluish(const Shot& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t p = s.at(x, y);
      int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
      n += b > 150 && r < 100 && g < 100;
    }
  return n;
}

// The share of a band's pixels that are dark: a selected message is drawn
// inverted, white turned black.
double dark_share(const Shot& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t p = s.at(x, y);
      n += (p >> 16 & 0xFF) < 60 && (p >> 8 & 0xFF) < 60 && (p & 0xFF) < 60;
    }
  return double(n) / std::max(1, (x1 - x0) * (y1 - y0));
}

// The smallest rectangle (left, top, right, bottom) around the reddish
// pixels below the row `from`; empty when there are fewer than `least`.
std::vector<int> red_text_below(const Shot& s, int from, int least) {
  int left = s.w, top = s.h, right = -1, bottom = -1, n = 0;
  for (int y = from; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (reddish(s, x, y, x + 1, y + 1) != 0) {
        ++n;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (n < least) return {};
  return {left, top, right, bottom};
}

// The rows with ink in the top quarter of a PDF file's first page, read
// back as grey pixels by pdftoppm; -1 when it cannot be read.
int printed_rows_at_top(const std::string& pdf, const std::string& scratch) {
  if (qls_test::run_command("pdftoppm -gray -r 40 -singlefile '" + pdf + "' '" + scratch + "/page'", nullptr) != 0)
    return -1;
  std::ifstream in(scratch + "/page.pgm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  std::vector<unsigned char> grey(std::size_t(w) * h);
  in.read(reinterpret_cast<char*>(grey.data()), std::streamsize(grey.size()));
  if (!in || magic != "P5") return -1;
  int rows = 0;
  for (int y = 0; y < h / 4; ++y)
    for (int x = 0; x < w; ++x)
      if (grey[std::size_t(y) * w + x] < 128) {
        ++rows;
        break;
      }
  return rows;
}

class X11MessageTest : public ::testing::Test {
 public:
  void SetUp() override {
    if (!x11_test::VirtualDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(x11_test::onPath("xdotool")) << "xdotool is needed to drive the display";
    xvfb_ = std::make_unique<x11_test::VirtualDisplay>();
    display_ = xvfb_->name();
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
  }
  void TearDown() override { xvfb_.reset(); }
  int xdotool(const std::string& args) { return x11_test::runXdotool(display_, args, 10); }
  void click(int x, int y, int times = 1) {
    ASSERT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
                      std::to_string(times) + " --delay 80 1"),
              0);
  }
  std::unique_ptr<x11_test::VirtualDisplay> xvfb_;
  std::string display_;
};

TEST_F(X11MessageTest, FailingCompileInTheMessageProcessor) {
  const std::string artifacts =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/x11_message";
  std::filesystem::create_directories(artifacts);
  qls_test::TempDir dir;
  Child app({"sh", "-c", "cd '" + dir.path() + "' && exec timeout 60 '" + qls_test::bin_dir() + "/msg_sample'"},
            display_);
  std::vector<int> window = numbers(app.waitLine("window "));
  std::vector<int> line = numbers(app.waitLine("line "));
  ASSERT_EQ(window.size(), 4u) << "the fake compile opened the Message Processor";
  ASSERT_EQ(line.size(), 1u);
  const int left = window[0], top = window[1], h = line[0];
  EXPECT_EQ(app.waitLine("counter "), "0 of 5");
  Peer peer(display_);
  ASSERT_NE(peer.d(), nullptr);

  // Error lines in the error colour, the warning in the warning colour.
  Shot shot;
  bool drawn = eventually([&] {
    shot = peer.shot();
    return shot.w > 0 && reddish(shot, left, top, left + 400, top + h) > 20 &&
           bluish(shot, left, top + h, left + 400, top + 2 * h) > 20;
  });
  ASSERT_TRUE(x11_test::writePng(artifacts + "/messages.png", shot, true));
  EXPECT_TRUE(drawn) << "see " << artifacts << "/messages.png";

  // The mouse selects the third message; F8 steps to the next.
  click(left + 60, top + 2 * h + h / 2);
  EXPECT_EQ(app.waitLine("counter "), "3 of 5");
  ASSERT_EQ(xdotool("key F8"), 0);
  EXPECT_EQ(app.waitLine("counter "), "4 of 5");
  Shot selected;
  EXPECT_TRUE(eventually([&] {
    selected = peer.shot();
    return selected.w > 0 && selected.at(left + 2, top + 3 * h + h / 2) != shot.at(left + 2, top + 3 * h + h / 2);
  })) << "the selected message is shown inverted";
  ASSERT_TRUE(x11_test::writePng(artifacts + "/selected.png", selected, true));

  // A double-click on the selected error locates its source.
  click(left + 60, top + 3 * h + h / 2, 2);
  EXPECT_EQ(app.waitLine("locate "), dir.path() + "/chip.tdf 12");

  // Save Messages As with the proposed name.
  ASSERT_EQ(xdotool("key ctrl+s"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(xdotool("key Return"), 0);
  const std::string mtf = dir.path() + "/chip.mtf";
  ASSERT_TRUE(eventually([&] { return qls_test::file_exists(mtf) && !qls_test::read_file(mtf).empty(); }));
  const std::string text = qls_test::read_file(mtf);
  EXPECT_NE(text.find("Error: Syntax error: unexpected 'END' in line 3\n"
                      "Warning: Design 'chip' has no outputs\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Info: Compilation failed: 3 errors, 1 warnings\n"), std::string::npos);

  // Print with the dialog's defaults: one copy as a PDF, read back as pixels.
  ASSERT_EQ(xdotool("key ctrl+p"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(xdotool("key Return"), 0);
  const std::string pdf = dir.path() + "/Messages.pdf";
  ASSERT_TRUE(eventually([&] { return qls_test::file_exists(pdf); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int ink_rows = printed_rows_at_top(pdf, dir.path());
  EXPECT_GT(ink_rows, 5) << "the five messages are printed at the top of the page";
  std::filesystem::copy_file(pdf, artifacts + "/messages.pdf", std::filesystem::copy_options::overwrite_existing);

  ASSERT_EQ(xdotool("key alt+F4"), 0);
  app.waitLine("closed");
  EXPECT_EQ(app.waitExit(10000), 0);
}

// The program itself: a project whose design has a syntax error is
// compiled from the Compiler window; the OHDL compiler's error comes up in
// a Message Processor window, where the user selects it with the mouse and
// with F8, saves the messages from the File menu and prints them.
// Starts the program on a project of one design (in the project's
// directory, where the printer's PDF files go), compiles it from the
// Compiler window (Start is its default button) and confirms the box that
// says the compile was unsuccessful (a box, not a message of the list).
// The rectangle of the errors, in the error colour, in the Message
// Processor window that opened below the Compiler's; empty on failure.
std::vector<int> compile_in_the_program(X11MessageTest& test, Peer& peer, const std::string& project,
                                        const std::function<void(const Shot&, const char*)>& keep) {
  EXPECT_TRUE(eventually([&] { return peer.find("Quellis Manager - " + project + "/chip") != 0; }, 20000));
  EXPECT_TRUE(eventually([&] { return peer.find("Quellis") != 0; }, 20000)) << "the loading box";
  EXPECT_TRUE(eventually([&] { return peer.find("Quellis") == 0; }, 20000));
  if (test.xdotool("key alt+q c") != 0) return {};
  EXPECT_TRUE(eventually([&] { return peer.find("Quellis - " + project + "/chip") != 0; }))
      << "the frame's title names a tool window";
  Shot shot;
  std::vector<int> start;
  const bool found = eventually([&] {
    shot = peer.shot();
    return !(start = defaultButtonFrame(shot)).empty();
  });
  keep(shot, "quellis_compiler.png");
  if (!found) {
    ADD_FAILURE() << "the Start button";
    return {};
  }
  test.click((start[0] + start[2]) / 2, (start[1] + start[3]) / 2);
  Window box = 0;
  if (!eventually([&] { return (box = peer.find("Quellis - Compiler")) != 0; }, 30000)) {
    ADD_FAILURE() << "the end of the compile";
    return {};
  }
  XWindowAttributes at;
  EXPECT_TRUE(XGetWindowAttributes(peer.d(), box, &at));
  // Its line of text, between the caption and the OK button.
  const int x0 = at.x + 8, x1 = at.x + at.width - 8, y0 = at.y + 24, y1 = at.y + at.height / 2 + 4;
  const bool said = eventually([&] {
    shot = peer.shot();
    return dark_share(shot, x0, y0, x1, y1) * (x1 - x0) * (y1 - y0) > 500;
  });
  keep(shot, "quellis_compiled.png");
  EXPECT_TRUE(said) << "the box's text";
  if (test.xdotool("key Return") != 0) return {};
  EXPECT_TRUE(eventually([&] { return peer.find("Quellis - Compiler") == 0; }));
  std::vector<int> text;
  const bool drawn = eventually([&] {
    shot = peer.shot();
    return !(text = red_text_below(shot, start[3], 100)).empty();
  });
  keep(shot, "quellis_messages.png");
  EXPECT_TRUE(drawn) << "the error message in red";
  return text;
}

TEST_F(X11MessageTest, TheProgramShowsItsCompilersErrorInTheMessageProcessor) {
  const std::string artifacts =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/x11_message";
  std::filesystem::create_directories(artifacts);
  auto keep = [&](const Shot& shot, const char* name) {
    EXPECT_TRUE(x11_test::writePng(artifacts + "/" + name, shot, true));
    std::printf("screenshot: %s/%s\n", artifacts.c_str(), name);
  };
  qls_test::TempDir dir;
  const std::string project = dir.file("chip");
  std::filesystem::create_directories(project);
  qls_test::write_file(project + "/chip.tdf",
                       "SUBDESIGN chip\n(\n  a : INPUT;\n  b : OUTPUT;\n)\nBEGIN\n  b = a\nEND;\n");
  qls_test::write_file(dir.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project + "/chip\n");
  ASSERT_TRUE(qls_test::file_exists(qls_test::bin_dir() + "/quellis"));
  Child app({"sh", "-c", "cd '" + project + "' && exec '" + qls_test::bin_dir() + "/quellis'"}, display_);
  Peer peer(display_);
  ASSERT_NE(peer.d(), nullptr);
  const std::vector<int> text = compile_in_the_program(*this, peer, project, keep);
  ASSERT_FALSE(text.empty());
  const int left = text[0], top = text[1], bottom = text[3];
  auto selected = [&] { return dark_share(peer.shot(), left, top, left + 200, top + 8) > 0.5; };
  EXPECT_FALSE(selected());

  // The mouse selects the message (and activates its window); a click on
  // the empty line below clears the selection; F8 selects it again.
  click(left + 40, top + 4);
  EXPECT_TRUE(eventually(selected)) << "the message shown inverted";
  keep(peer.shot(), "quellis_selected.png");
  click(left + 40, bottom + 12);
  EXPECT_TRUE(eventually([&] { return !selected(); })) << "no message selected";
  ASSERT_EQ(xdotool("key F8"), 0);
  EXPECT_TRUE(eventually(selected)) << "F8 selects the next message";
  keep(peer.shot(), "quellis_next.png");

  // File > Save Messages As, with the proposed name.
  ASSERT_EQ(xdotool("key alt+f a"), 0);
  ASSERT_TRUE(eventually([&] { return peer.find("Save Messages As") != 0; })) << "the Save Messages As dialog";
  keep(peer.shot(), "quellis_save_as.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  // The file: its header line, an empty line and the error's text.
  const std::string mtf = project + "/chip.mtf";
  std::string saved;
  EXPECT_TRUE(eventually([&] {
    saved = qls_test::file_exists(mtf) ? qls_test::read_file(mtf) : "";
    return saved.find("found END\n") != std::string::npos;
  })) << saved;
  EXPECT_EQ(saved.rfind("% Quellis Version", 0), 0u) << saved;
  EXPECT_NE(saved.find(" %\n\nError: Line 8, File " + project +
                       "/chip.tdf:\nExpected '(', '.', ';', '[', or an operator, but found END\n"),
            std::string::npos)
      << saved;

  // File > Print with the dialog's defaults: a PDF file, read back as pixels.
  ASSERT_EQ(xdotool("key alt+f p"), 0);
  ASSERT_TRUE(eventually([&] { return peer.find("Print Messages") != 0; })) << "the Print Messages dialog";
  ASSERT_EQ(xdotool("key Return"), 0);
  const std::string pdf = project + "/Messages.pdf";
  ASSERT_TRUE(eventually([&] { return qls_test::file_exists(pdf); }, 15000));
  EXPECT_GT(printed_rows_at_top(pdf, dir.path()), 3) << "the message's two lines at the top of the page";
  std::filesystem::copy_file(pdf, artifacts + "/quellis_messages.pdf",
                             std::filesystem::copy_options::overwrite_existing);

  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer.find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app.waitExit(10000), 0);
}

// An error in the top design that the database builder finds (an output
// pin with no source) is located by the node's name alone, with no file:
// Locate opens the top design's file, whose editor, the Text Editor, is not
// part of this build, which the program says in a box; the program and its
// windows stay.
TEST_F(X11MessageTest, LocateOnAnErrorInTheTopDesignOpensItsFile) {
  const std::string artifacts =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/x11_message";
  std::filesystem::create_directories(artifacts);
  auto keep = [&](const Shot& shot, const char* name) {
    EXPECT_TRUE(x11_test::writePng(artifacts + "/locate_" + name, shot, true));
    std::printf("screenshot: %s/locate_%s\n", artifacts.c_str(), name);
  };
  qls_test::TempDir dir;
  const std::string project = dir.file("chip");
  std::filesystem::create_directories(project);
  qls_test::write_file(project + "/chip.tdf",
                       "SUBDESIGN chip\n(\n  a : INPUT;\n  b, c : OUTPUT;\n)\nBEGIN\n  b = a;\nEND;\n");
  qls_test::write_file(dir.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project + "/chip\n");
  Child app({"sh", "-c", "cd '" + project + "' && exec '" + qls_test::bin_dir() + "/quellis'"}, display_);
  Peer peer(display_);
  ASSERT_NE(peer.d(), nullptr);
  const std::vector<int> text = compile_in_the_program(*this, peer, project, keep);
  ASSERT_FALSE(text.empty());
  const int left = text[0], top = text[1];
  // The first click selects the error, the double-click locates it.
  click(left + 40, top + 4);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  click(left + 40, top + 4, 2);
  // The Text Editor opens the design file, without a box.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  keep(peer.shot(), "box.png");
  EXPECT_EQ(peer.find("Quellis - System"), 0u) << "no internal error (see locate_box.png)";
  EXPECT_EQ(peer.find("Quellis"), 0u) << "no box: the Text Editor shows the file (see locate_box.png)";
  keep(peer.shot(), "after.png");
  EXPECT_NE(peer.find("Quellis - " + project + "/chip"), 0u) << "the frame's title still names a tool window";
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer.find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app.waitExit(10000), 0);
}

}  // namespace
