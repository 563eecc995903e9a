// The Timing Analyzer in the installed program on a virtual X display
// (Xvfb), driven with xdotool as a user drives it: the analyzer's worked
// example analysed with Start, a cell's paths listed into the Message
// Processor, registered performance on the dial, both displays printed to
// PDF files whose text is read back, the sources chosen in the node dialog
// and kept in top.acf, and Stop on a netlist whose plain search would run
// for ages.  Screenshots are kept in <build>/tests/x11_timing/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "snfaccss/sna.h"
#include "snfgen.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

const char* const kExample =
    "netlist timing\n"
    "input a b clk\n"
    "output y\n"
    "and g1 = a b delay 30\n"
    "dff r1 = g1 clk vcc vcc | r1~d r1~c r1~r r1~p delay 20 15 5 0 0 10\n"
    "not g2 = r1 delay 10\n"
    "dff r2 = g2 clk vcc vcc | r2~d r2~c r2~r r2~p delay 20 15 5 0 0 10\n"
    "not g4 = a delay 15\n"
    "or y = r2 a g4 delay 40\n";

// Forty stages of reconvergent AND/OR pairs: 2^40 paths for the plain search.
std::string ladder() {
  std::string text = "netlist timing\ninput i0 i1\noutput y\n";
  std::string a = "i0", b = "i1";
  for (int k = 1; k <= 40; ++k) {
    const std::string n = "n" + std::to_string(k), m = "m" + std::to_string(k);
    text += "and " + n + " = " + a + " " + b + " delay 10\n";
    text += "or " + m + " = " + a + " " + b + " delay 10\n";
    a = n, b = m;
  }
  return text + "and y = " + a + " " + b + " delay 10\n";
}

constexpr std::uint32_t kActiveTitle = 0x000080;
// Below the toolbar (whose pictures have colours of their own).
constexpr std::uint32_t kInfoBlue = 0x0000FF;
constexpr std::uint32_t kWarningYellow = 0xFFFF00;
constexpr std::uint32_t kNeedleRed = 0xFF0000;
constexpr std::uint32_t kMessageGreen = 0x008000;

bool dark(std::uint32_t p) { return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 80; }

// Pixels of a rectangle (left, top, width, height) that pass a test.
template <class F>
int count(const Shot& s, int x, int y, int w, int h, F test) {
  int n = 0;
  for (int j = std::max(y, 0); j < y + h && j < s.h; ++j)
    for (int i = std::max(x, 0); i < x + w && i < s.w; ++i) n += test(s.at(i, j));
  return n;
}
int colored(const Shot& s, int x, int y, int w, int h, std::uint32_t color) {
  return count(s, x, y, w, h, [color](std::uint32_t p) { return p == color; });
}

// The top-left corner of the active MDI child's title bar (below the frame's).
struct Corner {
  int x = -1, y = -1;
};
Corner active_title(const Shot& s) {
  for (int y = 60; y < s.h; ++y) {
    int first = -1, n = 0;
    for (int x = 0; x < s.w; ++x)
      if (s.at(x, y) == kActiveTitle) {
        if (first < 0) first = x;
        ++n;
      }
    if (n >= 150) return {first, y};
  }
  return {};
}

std::string pdf_text(const std::string& pdf) {
  std::string text;
  if (qls_test::run_command("pdftotext -layout '" + pdf + "' -", &text) != 0) return "";
  return text;
}

class TimingWindow : public x11_test::DisplayTest {
 protected:
  TimingWindow() : DisplayTest("x11_timing") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    ASSERT_TRUE(x11_test::onPath("pdftotext")) << "pdftotext (poppler-utils) reads the printouts";
    project_ = tmp_.path();
  }
  void write_project(const std::string& description, const std::string& ini_extra = "") {
    qls_test::write_file(tmp_.file("top.tdf"), "SUBDESIGN top ( a, b, clk : INPUT; y : OUTPUT; ) BEGIN y = a; END;\n");
    std::string error;
    ASSERT_TRUE(snfgen::write_snf(description, "netlist", tmp_.file("top.snf"), &error)) << error;
    sna_cleanup();
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "/top\n" + ini_extra);
  }
  // Starts the program and opens the analyzer from the Quellis menu; the
  // analyzer's title bar is found by its colour.
  void open_analyzer() {
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    const std::string path = project_ + "/top";
    ASSERT_TRUE(eventually([&] { return peer_->find("Quellis Manager - " + path) != 0 || peer_->find("Quellis - " + path) != 0; },
                           20000));
    eventually([&] { return peer_->find("Quellis") != 0; }, 5000);
    ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") == 0; }, 20000)) << "the loading box went";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    key("alt+q");
    key("a");
    ASSERT_TRUE(eventually([&] { return active_title(peer_->shot()).y > 0; })) << "the analyzer's window";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    title_ = active_title(peer_->shot());
    ASSERT_GT(title_.y, 0);
  }
  void key(const std::string& keys) {
    ASSERT_EQ(xdotool("key " + keys), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  // Clicks at an offset from the analyzer's title bar.
  void click(int dx, int dy) {
    ASSERT_EQ(xdotool("mousemove " + std::to_string(title_.x + dx) + " " + std::to_string(title_.y + dy) +
                      " click 1"),
              0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void start() { click(50, 359); }
  void stop() { click(152, 359); }
  void list_paths() { click(252, 359); }
  // Waits for the analyzer's box and keeps a picture of it.
  Shot box(const char* name) {
    EXPECT_TRUE(eventually([&] { return peer_->find("Quellis - Timing Analyzer") != 0; }, 20000)) << name;
    return keep(name);
  }
  Shot keep(const char* name) { return DisplayTest::keep(name, 400); }
  // The toolbar's print button prints the analysis at once into a PDF file
  // beside the project; its text.
  std::string print(const char* keep_as) {
    const std::string pdf = project_ + "/Quellis - Timing Analyzer.pdf";
    std::filesystem::remove(pdf);
    EXPECT_EQ(xdotool("mousemove 88 56 click 1"), 0);
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(pdf); }, 15000)) << keep_as;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::error_code ec;
    std::filesystem::copy_file(pdf, x11_test::artifactDir("x11_timing") + "/" + keep_as,
                               std::filesystem::copy_options::overwrite_existing, ec);
    return pdf_text(pdf);
  }
  void quit() {
    key("alt+F4");
    ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
    key("Return");
    EXPECT_EQ(app_->waitExit(15000), 0);
  }

  qls_test::TempDir tmp_;
  std::string project_;
  Corner title_;
};

TEST_F(TimingWindow, TheWorkedExampleAnalysedListedPrintedAndItsSourcesKept) {
  ASSERT_NO_FATAL_FAILURE(write_project(kExample));
  ASSERT_NO_FATAL_FAILURE(open_analyzer());
  const Shot idle = keep("analyzer.png");
  // The cell of source a and destination y, and the one of b below it.
  const int cx = title_.x + 150, cy = title_.y + 112, cw = 110, ch = 20;
  EXPECT_EQ(count(idle, cx, cy, cw, ch, dark), 0) << "no result before Start";

  start();
  const Shot done = box("done.png");
  EXPECT_GT(colored(done, 0, 72, done.w, done.h, kInfoBlue), 30) << "H 45/30 in an information box";
  key("Return");
  const Shot matrix = keep("matrix.png");
  EXPECT_GT(count(matrix, cx, cy, cw, ch, dark), 40) << "4.0ns/5.5ns in the cell of a and y";
  EXPECT_EQ(count(matrix, cx, cy + 24, cw, ch, dark), 0) << "no path from b to y";

  const std::string printed = print("delay_matrix.pdf");
  EXPECT_NE(printed.find("Page: 1"), std::string::npos) << printed;
  EXPECT_NE(printed.find("TOP.SNF"), std::string::npos) << "the page header names the netlist: " << printed;
  EXPECT_NE(printed.find("Delay Matrix"), std::string::npos) << printed;
  EXPECT_NE(printed.find("4.0ns/5.5ns"), std::string::npos) << printed;
  EXPECT_NE(printed.find("7.0ns"), std::string::npos) << printed;

  // Save Analysis As proposes top.tao; the Print dialog prints one copy.
  key("alt+f");
  key("a");
  ASSERT_TRUE(eventually([&] { return peer_->find("Save Analysis As") != 0; })) << "the Save As dialog";
  keep("save_as.png");
  key("Return");
  EXPECT_TRUE(eventually([&] { return qls_test::file_exists(tmp_.file("top.tao")); }));
  EXPECT_NE(qls_test::read_file(tmp_.file("top.tao")).find("4.0ns/5.5ns"), std::string::npos);
  const std::string pdf = project_ + "/Quellis - Timing Analyzer.pdf";
  std::filesystem::remove(pdf);
  key("alt+f");
  key("p");
  ASSERT_TRUE(eventually([&] { return peer_->find("Print") != 0; })) << "the Print dialog";
  keep("print_dialog.png");
  key("Return");
  EXPECT_TRUE(eventually([&] { return std::filesystem::exists(pdf); }, 15000)) << "printed from the dialog";

  // Select the cell (it shows inverted), then List Paths.
  click(205, 122);
  const Shot selected = keep("selected.png");
  EXPECT_GT(count(selected, cx, cy, cw, ch, dark), cw * ch / 2) << "the selected cell is inverted";
  list_paths();
  box("paths_done.png");
  key("Return");
  const Shot listed = keep("paths.png");
  const Corner messages = active_title(listed);
  ASSERT_GT(messages.y, 0) << "the Message Processor is the active window";
  EXPECT_GT(colored(listed, messages.x, messages.y + 18, 300, 20, kMessageGreen), 50) << "M 45/2 as an information line";
  const int locate_ink = count(listed, messages.x - 11, messages.y + 347, 90, 16, dark);
  ASSERT_EQ(xdotool("mousemove " + std::to_string(messages.x + 100) + " " + std::to_string(messages.y + 28) + " click 1"), 0);
  const Shot chosen = keep("paths_selected.png");
  EXPECT_GT(count(chosen, messages.x - 11, messages.y + 347, 90, 16, dark), locate_ink + 20)
      << "the message has locations: Locate is enabled once it is selected";

  // Registered performance: the dial with its red needle, printed.
  click(60, 9);  // the analyzer's title bar brings it to the front
  title_ = active_title(peer_->shot());
  key("alt+l");
  key("r");
  start();
  box("perf_done.png");
  key("Return");
  const Shot perf = keep("perf.png");
  EXPECT_GT(colored(perf, title_.x, title_.y, 330, 280, kNeedleRed), 5) << "the needle";
  const std::string dial = print("registered_performance.pdf");
  EXPECT_NE(dial.find("Clock period: 5.5ns"), std::string::npos) << dial;
  EXPECT_NE(dial.find("Frequency: 181.81MHz"), std::string::npos) << dial;
  EXPECT_NE(dial.find("Source: r1"), std::string::npos) << dial;
  EXPECT_NE(dial.find("Clock: clk"), std::string::npos) << dial;

  // The sources of the delay matrix chosen in the dialog: listed, all added, OK.
  key("alt+l");
  key("d");
  key("alt+n");
  key("s");
  ASSERT_TRUE(eventually([&] { return peer_->find("Timing Analysis Source") != 0; })) << "the sources dialog";
  key("alt+l");
  key("alt+a");
  keep("sources.png");
  key("alt+n");  // the name box: Return there is the default button, OK
  key("Return");
  EXPECT_TRUE(eventually([&] { return peer_->find("Timing Analysis Source") == 0; }));
  quit();
  const std::string acf = qls_test::read_file(tmp_.file("top.acf"));
  EXPECT_NE(acf.find("TIMING_ANALYZER_CONFIGURATION"), std::string::npos) << acf;
  for (const char* source : {"|a :\tDELAY_MATRIX_SOURCE;", "|b :\tDELAY_MATRIX_SOURCE;", "|clk :\tDELAY_MATRIX_SOURCE;"})
    EXPECT_NE(acf.find(source), std::string::npos) << source << "\n" << acf;
  EXPECT_NE(acf.find("ANALYSIS_MODE = DELAY_MATRIX;"), std::string::npos) << acf;
}

TEST_F(TimingWindow, StopEndsALongRunWithoutAResult) {
  ASSERT_NO_FATAL_FAILURE(write_project(ladder(), "TAN_FAST_ALGORITHM=OFF\n"));
  ASSERT_NO_FATAL_FAILURE(open_analyzer());
  start();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const Shot running = keep("running.png");
  EXPECT_EQ(peer_->find("Quellis - Timing Analyzer"), 0u) << "still running after 1.5 s";
  stop();
  const Shot stopped = box("stopped.png");
  EXPECT_GT(colored(stopped, 0, 72, stopped.w, stopped.h, kWarningYellow), 30) << "S 45/27 in a statement box";
  EXPECT_EQ(colored(stopped, 0, 72, stopped.w, stopped.h, kInfoBlue), 0) << "not the box of a finished run";
  key("Return");
  const Shot after = keep("after_stop.png");
  EXPECT_EQ(count(after, title_.x + 150, title_.y + 112, 110, 20, dark), 0) << "no result is shown";
  // The meter stays where the run was stopped: its right end is not filled.
  EXPECT_EQ(colored(after, title_.x + 250, title_.y + 315, 30, 10, kNeedleRed),
            colored(running, title_.x + 250, title_.y + 315, 30, 10, kNeedleRed));
  quit();
}

}  // namespace
