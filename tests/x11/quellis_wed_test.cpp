// The Waveform Editor in the quellis program on a virtual X display,
// driven with xdotool as a user drives it: File > Open shows a channel file
// as its golden screenshot (tests/x11/golden; QLS_UPDATE_GOLDEN=1 rewrites
// it); dragging the name column's handle to the far left leaves one
// character, which the ini file and the file's own table keep; a second
// window on the file shows it with the same columns and closing it leaves
// the first; closing a changed file asks to save it; Save As of a waveform
// design file as a channel file drops its state machine; and a window on
// a channel file the Simulator writes into shows at the end of the run
// what a fresh window on the file shows.  Screenshots are kept in
// <build>/tests/quellis_wed/.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "snfgen.h"
#include "support/qls_scf_text.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;
using x11_test::crop;
using x11_test::readPng;

int differing(const Shot& a, const Shot& b) {
  if (a.w != b.w || a.h != b.h) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.px.size(); ++i) n += a.px[i] != b.px[i];
  return n;
}

bool dark(std::uint32_t p) { return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 100; }

// Screen places of the program at its first placement: the frame at the
// screen's origin, the first editor window where the MDI client puts its
// first child, laid out for the editor's font.
struct Point {
  int x, y;
};
constexpr int kClientLeft = 39, kClientTop = 94, kClientRight = 561, kClientBottom = 411;
constexpr Point kNameHandle{140, 156};
constexpr int kNameBorder = 140, kNarrowNameBorder = 63;  // the name column's right edge before and after
constexpr int kRowsTop = 157;

// The nodes of a channel file as the channel-file library reads them.
std::vector<std::string> nodes_of(const std::string& path) {
  std::vector<std::string> names;
  sca_handle h = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &h, 0);
  if (sca_read_scf(h) == SCA_OK && sca_begin_read(h) == SCA_OK) {
    std::uint16_t id = 0;
    int found = 0;
    while (sca_find_node(h, "*", SCA_NO_IOB, id, &id, &found) == SCA_OK && found) {
      scf_node_info info{};
      if (sca_get_node_info(h, id, &info) == SCA_OK) names.emplace_back(info.name);
    }
    sca_end_read(h);
  }
  sca_close_scf(h);
  return names;
}

// The second word of the editor's table in the file (tag 257): the name width.
int name_width_in_file(const std::string& path) {
  sca_handle h = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &h, 0);
  std::uint16_t width = 0;
  if (sca_read_scf(h) == SCA_OK && sca_begin_read(h) == SCA_OK) {
    sca_read_user_tag_word(h, 257, 2, &width);
    sca_end_read(h);
  }
  sca_close_scf(h);
  return width;
}

class QuellisWed : public x11_test::DisplayTest {
 protected:
  QuellisWed() : DisplayTest("quellis_wed") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    project_ = tmp_.file("proj");
    qls_test::write_file(project_ + ".tdf", "SUBDESIGN proj (a : INPUT; b : OUTPUT;) BEGIN b = a; END;\n");
    ini("");
  }
  void ini(const std::string& more) {
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "\n" + more);
  }
  void start() {
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    ASSERT_NE(startedFrame(project_), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void open_file(const std::string& path) {
    ASSERT_EQ(xdotool("key alt+f o"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
    ASSERT_EQ(xdotool("type --delay 20 " + path), 0);
    ASSERT_EQ(xdotool("key Return"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; })) << "the dialog took the file";
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  std::string fixture(const std::string& name, const std::string& description) {
    std::string error;
    EXPECT_TRUE(qls_scf_text::write(tmp_.file(name), description, &error)) << error;
    return tmp_.file(name);
  }
  void drag(Point from, Point to) {
    const std::string a = std::to_string(from.x) + " " + std::to_string(from.y);
    const std::string mid = std::to_string((from.x + to.x) / 2) + " " + std::to_string(from.y);
    const std::string b = std::to_string(to.x) + " " + std::to_string(to.y);
    ASSERT_EQ(xdotool("mousemove " + a + " mousedown 1 sleep 0.2 mousemove " + mid + " sleep 0.2 mousemove " + b +
                      " sleep 0.3 mouseup 1"),
              0);
  }
  // The editor window's client area, less its scroll bars.
  static Shot editor(const Shot& screen) { return crop(screen, kClientLeft, kClientTop, kClientRight, kClientBottom); }
  // Dark pixels down a column of the rows.
  static int column(const Shot& s, int x) {
    int n = 0;
    for (int y = kRowsTop + 80; y < kClientBottom - 2; ++y) n += dark(s.at(x, y));
    return n;
  }
  void matches_golden(const Shot& view, const std::string& name) {
    const std::string golden = qls_test::source_dir() + "/tests/x11/golden/" + name + ".png";
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) ASSERT_TRUE(x11_test::writePng(golden, view));
    keepShot(view, name + ".png");
    EXPECT_EQ(differing(view, readPng(golden)), 0) << name << " differs from " << golden;
  }
  // Ends the program, answering its boxes (save questions first, then the exit question) with `answer`.
  void quit(const char* answer) {
    ASSERT_EQ(xdotool("key alt+F4"), 0);
    for (int box = 0; box < 3; ++box) {
      Window shown = 0;
      if (!eventually([&] { return (shown = peer_->find("Quellis")) != 0; }, 3000)) break;
      xdotool(std::string("key ") + answer);
      eventually([&] { return peer_->find("Quellis") != shown; }, 3000);
    }
    EXPECT_EQ(app_->waitExit(10000), 0);
  }

  qls_test::TempDir tmp_;
  std::string project_;
};

constexpr const char* kWave = R"(end 10000
node clk in 0:0 500:1 1000:0 1500:1 2000:0
node ena in 0:1
node q0 out reg 0:X 700:0 1700:1
node q1 out reg 0:X 700:0
node z bur 0:0 1200:Z 1600:1
group q[1..0] hex q1 q0
separator 1000
)";

TEST_F(QuellisWed, OpenedAsItsGoldenThenTheNameColumnNarrowedAndASecondWindow) {
  const std::string path = fixture("wave.scf", kWave);
  start();
  open_file(path);
  const Shot opened = keep("opened.png", 600);
  matches_golden(editor(opened), "wed_open");
  EXPECT_GT(column(opened, kNameBorder), 100) << "the name column's border";

  // The name column's handle dragged to the far left keeps one character.
  drag(kNameHandle, {kClientLeft + 2, kNameHandle.y});
  const Shot narrow = keep("narrow.png", 600);
  EXPECT_GT(column(narrow, kNarrowNameBorder), 100) << "the border one character after the name column's left";
  EXPECT_EQ(column(narrow, kNameBorder), 0) << "no border where it was";
  EXPECT_NE(qls_test::read_file(tmp_.file("quellis.ini")).find("WED_NAME_DISPLAY_LENGTH=1"), std::string::npos)
      << qls_test::read_file(tmp_.file("quellis.ini"));
  // The width went into the file's table too: saved, the file holds it.
  ASSERT_EQ(xdotool("key ctrl+s"), 0);
  EXPECT_TRUE(eventually([&] { return name_width_in_file(path) == 1; }, 5000)) << name_width_in_file(path);

  // A second window on the file shares its document: the same narrow
  // column; closing it leaves the first as it was.
  ASSERT_EQ(xdotool("key alt+w n"), 0);
  const Shot two = keep("second_window.png", 800);
  EXPECT_GT(differing(editor(two), editor(narrow)), 1000) << "the second window over the first";
  ASSERT_EQ(xdotool("key ctrl+F4"), 0);
  const Shot one = keep("second_closed.png", 800);
  EXPECT_EQ(differing(editor(one), editor(narrow)), 0) << "the first window as before";
  quit("Return");
}

TEST_F(QuellisWed, AChangedFileAsksToBeSavedOnClosing) {
  const std::string path = fixture("wave.scf", kWave);
  start();
  open_file(path);
  drag(kNameHandle, {kNameHandle.x - 30, kNameHandle.y});
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ASSERT_EQ(xdotool("key ctrl+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; }, 5000)) << "the save question";
  keep("save_question.png", 300);
  ASSERT_EQ(xdotool("key n"), 0);
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") == 0; }, 5000));
  EXPECT_EQ(name_width_in_file(path), 0) << "not saved: the file has no table of the editor yet";
  quit("Return");
}

TEST_F(QuellisWed, SaveAsAChannelFileDropsTheStateMachine) {
  const std::string path = fixture("design.wdf", "end 10000\nnode a in input 0:0 300:1\nnode s out machine 0:IDLE 400:RUN\n"
                                                 "node b out comb 0:0 600:1\n");
  start();
  open_file(path);
  const Shot before = keep("design.png", 600);
  const std::string target = tmp_.file("design.scf");
  ASSERT_EQ(xdotool("key alt+f a"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Save As") != 0; })) << "the Save As dialog";
  ASSERT_EQ(xdotool("type --delay 20 " + target), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Save As") == 0; })) << "the dialog took the name";
  ASSERT_TRUE(eventually([&] { return qls_test::file_exists(target); }, 5000));
  const Shot after = keep("saved_as.png", 600);
  EXPECT_EQ(nodes_of(target), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(nodes_of(path), (std::vector<std::string>{"a", "s", "b"})) << "the design file as it was";
  EXPECT_GT(differing(editor(before), editor(after)), 500) << "the rows and columns of a channel file";
  quit("Return");
}

// Views, keys and gestures drawn on the screen are what a full repaint
// draws: after each step the editor is covered by a second window on the
// file and uncovered again, which repaints it whole.
TEST_F(QuellisWed, ViewsKeysAndGesturesLeaveWhatAFullRepaintDraws) {
  const std::string path = fixture("views.scf", kWave);
  start();
  open_file(path);
  Shot last = keep("views_0_open.png", 600);
  const auto step = [&](const std::string& keys, const std::string& name, bool changes) {
    ASSERT_EQ(xdotool(keys), 0) << keys;
    const Shot drawn = keep("views_" + name + ".png", 600);
    if (changes) EXPECT_GT(differing(editor(drawn), editor(last)), 0) << name << " changed nothing";
    ASSERT_EQ(xdotool("key alt+w n"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_EQ(xdotool("key ctrl+F4"), 0);
    const Shot whole = keep("views_" + name + "_repainted.png", 800);
    EXPECT_EQ(differing(editor(drawn), editor(whole)), 0) << name << ": the screen and a full repaint differ";
    last = whole;
  };
  step("key ctrl+w", "1_fit", false);
  step("key ctrl+space", "2_zoom_in", true);
  step("key ctrl+shift+space", "3_zoom_out", true);
  step("key End", "4_end", false);
  step("key Home", "5_home", false);
  // An area dragged over two rows, its end moved to the next transition,
  // then the selection cleared by a double click on the time scale.
  step("mousemove 300 " + std::to_string(kRowsTop + 8) + " mousedown 1 sleep 0.2 mousemove 340 " +
           std::to_string(kRowsTop + 20) + " sleep 0.2 mousemove 380 " + std::to_string(kRowsTop + 30) +
           " sleep 0.3 mouseup 1",
       "6_area", true);
  step("key shift+Right", "7_next_transition", true);
  step("mousemove 330 " + std::to_string(kRowsTop - 6) + " click --repeat 2 1", "8_deselected", true);
  quit("Return");
}

// The counter project of tests/x11/quellis_sim_test.cpp: its design, its
// timing netlist written from tests/simulate/counter.snd, and a channel
// file of its stimuli: a 20 ns clock, clear low for the first period,
// counting enabled; the outputs at X.
class QuellisWedSimulation : public QuellisWed {
 protected:
  void SetUp() override {
    x11_test::DisplayTest::SetUp();
    if (!ready()) return;
    const std::string dir = tmp_.file("counter");
    std::filesystem::create_directories(dir);
    qls_test::write_file(dir + "/counter.tdf",
                         qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
    std::string error;
    ASSERT_TRUE(snfgen::write_snf(qls_test::read_file(qls_test::source_dir() + "/tests/simulate/counter.snd"),
                                  "counter.snd", dir + "/counter.snf", &error))
        << error;
    project_ = dir + "/counter";
    std::string clock = "node clk in";
    for (int t = 0; t < 4000; t += 100) clock += " " + std::to_string(t) + ":" + std::to_string((t / 100) % 2);
    scf_ = project_ + ".scf";
    ASSERT_TRUE(qls_scf_text::write(scf_,
                                    "end 4000\n" + clock +
                                        "\nnode ena in 0:1\nnode clrn in 0:0 200:1\nnode q3 out\nnode q2 out\n"
                                        "node q1 out\nnode q0 out\ngroup q[3..0] hex q3 q2 q1 q0\n",
                                    &error))
        << error;
    ini("");
  }
  // The rows of the editor tiled beside the Simulator, with their names
  // and values; `right` when the editor is the right one.
  static Shot tiled_rows(const Shot& s, bool right = false) {
    const int dx = right ? kTiledRight : 0;
    return crop(s, kClientLeft + dx, kRowsTop, 378 + dx, 290);
  }
  static constexpr int kTiledRight = 364;  // the right one's offset
  std::string scf_;
};

TEST_F(QuellisWedSimulation, TheWindowShowsTheRunAsAFreshWindowShowsItsFile) {
  start();
  open_file(scf_);
  ASSERT_EQ(xdotool("mousemove 377 56 click 1"), 0);  // the Simulator's button
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - " + project_) != 0; }, 10000)) << "the Simulator";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(xdotool("key shift+F4"), 0);  // the editor left, the Simulator right
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The run ends at 30 ns, inside what the editor shows.
  ASSERT_EQ(xdotool("mousemove 708 207 click 1 key End shift+Home"), 0);
  ASSERT_EQ(xdotool("type --delay 20 30.0ns"), 0);
  ASSERT_EQ(xdotool("key Tab"), 0);
  const Shot ready = keep("sim_1_ready.png", 400);
  ASSERT_EQ(xdotool("mousemove 448 506 click 1"), 0);  // Start
  Window box = 0;
  ASSERT_TRUE(eventually([&] { return (box = peer_->find("Quellis - Simulator")) != 0; }, 30000)) << "the results";
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Simulator") != box; }));
  // The run's messages come up over the editor: closed, they uncover it.
  ASSERT_TRUE(eventually([&] { return column(peer_->shot(), kNameBorder) == 0; }))
      << "the messages over the editor";
  ASSERT_EQ(xdotool("mousemove 200 84 click 1 sleep 0.3 key ctrl+F4"), 0);
  // The editor, active, cascaded and tiled again: painted whole with the
  // focus, left of the Simulator as the older window.
  ASSERT_EQ(xdotool("sleep 0.3 mousemove 200 84 click 1 sleep 0.3 key shift+F5 sleep 0.5 key shift+F4"), 0);
  const Shot run = keep("sim_2_run.png", 600);
  ASSERT_GT(column(run, kNameBorder), 100) << "the editor left of the Simulator";
  EXPECT_GT(differing(tiled_rows(run), tiled_rows(ready)), 200) << "the outputs the run wrote, and its progress";
  // The editor closed, its document goes; opened again, it reads the file,
  // and tiled it comes right of the Simulator, now the older window.
  ASSERT_EQ(xdotool("key ctrl+F4"), 0);
  const Shot closed = keep("sim_3_closed.png", 600);
  EXPECT_EQ(column(closed, kNameBorder), 0) << "the editor closed";
  open_file(scf_);
  ASSERT_EQ(xdotool("key shift+F4"), 0);
  const Shot fresh = keep("sim_4_fresh.png", 800);
  ASSERT_GT(column(fresh, kNameBorder + kTiledRight), 100) << "the editor right of the Simulator";
  EXPECT_EQ(differing(tiled_rows(fresh, true), tiled_rows(run)), 0) << "the fresh window's rows";
  quit("Return");
}
}  // namespace
