// The Waveform Editor of the installed program keeps the user's work,
// driven on a virtual display with the mouse and keys as a user drives it,
// on the counter project (its timing netlist from tests/simulate/counter.snd
// and a channel file of its stimuli): with the Simulator open, a drag over
// clk with the Waveform Editing Tool leaves the program running and the edit
// saved; Save As under the same name in another letter case, then Alt+F4,
// end the program without an internal error; Save As under a new name
// writes the assignment file beside it with every assignment of the
// project's, or leaves one that is there alone.
// Screenshots are kept in <build>/tests/quellis_keepwork_wed/.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "scaw/sca.h"
#include "snfgen.h"
#include "support/qls_scf_text.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_keepwork.h"

namespace fs = std::filesystem;

namespace {

using x11_test::eventually;

// The level of a node at a time, read back through the channel-file library.
int level_at(const std::string& path, const char* node, sca_time t) {
  sca_handle h = 0;
  int level = -1;
  if (sca_create_temp_scf(nullptr, path.c_str(), &h) != SCA_OK) return -1;
  if (sca_begin_read(h) == SCA_OK) {
    std::uint16_t id = 0;
    int found = 0;
    sca_find_node(h, node, SCA_NO_IOB, 0, &id, &found);
    sca_trans_ref ref;
    sca_time start = 0;
    if (found && sca_goto_transition(h, id, t, &ref, &start) == SCA_OK && ref) level = sca_trans_at(ref).level;
    sca_end_read(h);
  }
  sca_close_scf(h);
  return level;
}

// Screen places after View > Fit (Ctrl+W) of the 400 ns file in the first
// editor window: 0 ns and the scale, the rows, the Waveform Editing Tool.
constexpr int kZeroX = 197, kPixelsPer100ns = 91;
int x_of_ns(int ns) { return kZeroX + ns * kPixelsPer100ns / 100; }
constexpr int kRowClk = 166;
constexpr int kWaveToolX = 18, kWaveToolY = 127;
constexpr int kSimulatorButtonX = 377, kSimulatorButtonY = 56;

// The assignments of an assignment file: its lines between BEGIN and END
// with the section they stand in, the comments and the layout left out.
std::set<std::string> assignments_of(const std::string& path, const std::string& design) {
  std::set<std::string> out;
  std::istringstream in(qls_test::read_file(path));
  std::string section;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    const std::size_t text = line.find_first_not_of(" \t");
    if (text == std::string::npos || line.compare(text, 2, "--") == 0) continue;
    line = line.substr(text);
    if (line == "BEGIN") continue;
    if (line == "END;") {
      section.clear();
      continue;
    }
    if (section.empty()) {
      section = line;
      // A chip named after the design goes with the design's name.
      if (section == "CHIP " + design) section = "CHIP <design>";
      continue;
    }
    out.insert(section + " / " + line);
  }
  return out;
}

class QuellisKeepWorkWed : public x11_test::KeepWorkTest {
 protected:
  QuellisKeepWorkWed() : KeepWorkTest("quellis_keepwork_wed") {}
  void SetUp() override {
    KeepWorkTest::SetUp();
    if (!ready()) return;
    dir_ = tmp_.file("counter");
    fs::create_directories(dir_);
    qls_test::write_file(dir_ + "/counter.tdf",
                         qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
    std::string error;
    ASSERT_TRUE(snfgen::write_snf(qls_test::read_file(qls_test::source_dir() + "/tests/simulate/counter.snd"),
                                  "counter.snd", dir_ + "/counter.snf", &error))
        << error;
    std::string clock = "node clk in";
    for (int t = 0; t < 4000; t += 100) clock += " " + std::to_string(t) + ":" + std::to_string((t / 100) % 2);
    ASSERT_TRUE(qls_scf_text::write(dir_ + "/counter.scf",
                                    "end 4000\n" + clock +
                                        "\nnode ena in 0:1\nnode clrn in 0:0 200:1\nnode q3 out\nnode q2 out\n"
                                        "node q1 out\nnode q0 out\ngroup q[3..0] hex q3 q2 q1 q0\n",
                                    &error))
        << error;
    ini(dir_ + "/counter");
  }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  // The program started with counter.scf open and fitted to its window.
  void open_counter() {
    ASSERT_TRUE(start());
    open_file(file("counter.scf"));
    act("key ctrl+w");
    settle(500);
  }
  // With the Waveform Editing Tool, clk dragged over 120 to 280 ns.
  void drag_clk() {
    act("mousemove " + std::to_string(kWaveToolX) + " " + std::to_string(kWaveToolY) + " click 1");
    const std::string row = " " + std::to_string(kRowClk);
    act("mousemove " + std::to_string(x_of_ns(120)) + row + " mousedown 1 sleep 0.2 mousemove " +
        std::to_string(x_of_ns(200)) + row + " sleep 0.2 mousemove " + std::to_string(x_of_ns(280)) + row +
        " sleep 0.3 mouseup 1");
    settle(500);
  }

  std::string dir_;
};

TEST_F(QuellisKeepWorkWed, ADragWithTheSimulatorOpenIsKeptAndSaved) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  ASSERT_NO_FATAL_FAILURE(open_counter());
  act("mousemove " + std::to_string(kSimulatorButtonX) + " " + std::to_string(kSimulatorButtonY) + " click 1");
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - " + project_) != 0; }, 15000)) << "the Simulator";
  settle(500);
  keep("sim_1_simulator.png");
  // The editor in front again by its caption, then the drag.
  act("mousemove 300 84 click 1");
  settle(400);
  keep("sim_2_editor.png");
  drag_clk();
  keep("sim_3_dragged.png");
  EXPECT_EQ(problems(), "") << "after the drag";
  act("key ctrl+s");
  EXPECT_TRUE(eventually([&] { return level_at(file("counter.scf"), "clk", 2000) == 1; }, 5000))
      << "the drag saved: clk high at 200 ns";
  EXPECT_EQ(level_at(file("counter.scf"), "clk", 3500), 1) << "the stimulus after the drag as it was";
  EXPECT_EQ(problems(), "");
  EXPECT_EQ(quit(), 0);
}

TEST_F(QuellisKeepWorkWed, SaveAsInAnotherLetterCaseThenAltF4EndsWithoutAnInternalError) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  ASSERT_NO_FATAL_FAILURE(open_counter());
  drag_clk();
  ASSERT_NO_FATAL_FAILURE(save_as(file("COUNTER.scf")));
  EXPECT_TRUE(eventually([&] { return level_at(file("COUNTER.scf"), "clk", 2000) == 1; }, 5000)) << "the new file";
  EXPECT_EQ(level_at(file("counter.scf"), "clk", 2000), 0) << "the old file as it was";
  keep("case_saved_as.png");
  EXPECT_EQ(problems(), "");
  EXPECT_EQ(quit(), 0);
  EXPECT_EQ(reports(), "");
}

TEST_F(QuellisKeepWorkWed, SaveAsUnderANewNameCarriesEveryAssignment) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  qls_test::write_file(file("counter.acf"),
                       "CHIP counter\nBEGIN\n\tDEVICE = RG1032J44;\n\tclk : INPUT_PIN = 43;\n\tq0 : OUTPUT_PIN = 4;\n"
                       "\tq1 : OUTPUT_PIN = 5;\nEND;\n\nDEFAULT_DEVICES\nBEGIN\n\tAUTO_DEVICE = RG1032J44;\nEND;\n");
  ASSERT_NO_FATAL_FAILURE(open_counter());
  // The program wrote the project's file out in full when it opened it.
  const std::set<std::string> project = assignments_of(file("counter.acf"), "counter");
  ASSERT_GT(project.size(), 50u);
  std::string chip;
  for (const std::string& a : project)
    if (a.rfind("CHIP", 0) == 0) chip += a + "\n";
  ASSERT_NE(chip.find("INPUT_PIN = 43;"), std::string::npos) << chip;
  ASSERT_NO_FATAL_FAILURE(save_as(file("copy.scf")));
  ASSERT_TRUE(eventually([&] { return fs::exists(file("copy.scf")); }, 5000));
  // Beside the copy at once, while the program runs on, and after it ended.
  const auto compare = [&](const char* when) {
    ASSERT_TRUE(fs::exists(file("copy.acf"))) << when;
    const std::set<std::string> copied = assignments_of(file("copy.acf"), "copy");
    std::string missing, added;
    for (const std::string& a : project)
      if (!copied.count(a)) missing += a + "\n";
    for (const std::string& a : copied)
      if (!project.count(a)) added += a + "\n";
    EXPECT_EQ(missing, "") << when << ": assignments of counter.acf that copy.acf lacks";
    EXPECT_EQ(added, "") << when << ": assignments of copy.acf that counter.acf has not";
  };
  compare("after Save As");
  // A second Save As beside an assignment file of the user's keeps its assignments.
  qls_test::write_file(file("other.acf"), "CHIP other\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
  ASSERT_NO_FATAL_FAILURE(save_as(file("other.scf")));
  ASSERT_TRUE(eventually([&] { return fs::exists(file("other.scf")); }, 5000));
  EXPECT_EQ(problems(), "");
  EXPECT_EQ(quit(), 0);
  compare("after the end");
  const std::set<std::string> other = assignments_of(file("other.acf"), "other");
  EXPECT_TRUE(other.count("CHIP <design> / DEVICE = RG1032J44;"));
  EXPECT_FALSE(other.count("CHIP <design> / |clk :\tINPUT_PIN = 43;")) << "nothing of counter's";
}

}  // namespace
