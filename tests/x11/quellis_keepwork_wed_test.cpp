// The Waveform Editor of the installed program keeps the user's work,
// driven on a virtual display with the mouse and keys as a user drives it,
// on the counter project (its timing netlist from tests/simulate/counter.snd
// and a channel file of its stimuli): with the Simulator open, a drag over
// clk with the Waveform Editing Tool leaves the program running and the edit
// saved; Save As under the same name in another letter case, then Alt+F4,
// end the program without an internal error; Save As under a new name
// writes the assignment file beside it with every assignment of the
// project's, or leaves one that is there alone.  And random editing
// sessions (x11_random_edit.h) in two windows with the Simulator run in
// between: after each Save, close and open again the window shows what it
// showed, and so it does at the end.
// Screenshots are kept in <build>/tests/quellis_keepwork_wed/.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scaw/sca.h"
#include "snfgen.h"
#include "support/qls_scf_text.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_keepwork.h"
#include "x11/x11_random_edit.h"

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

// A node's name being typed over with the Text Tool is in the file that
// Ctrl+S saves, and a close while one is typed asks about it.
TEST_F(QuellisKeepWorkWed, ANameBeingTypedIsSavedAndAskedAbout) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  ASSERT_NO_FATAL_FAILURE(open_counter());
  const auto rename = [&](const char* name) {
    act("mousemove " + std::to_string(kWaveToolX) + " 105 click 1");  // the Text Tool
    act("mousemove 64 " + std::to_string(kRowClk) + " click 1");
    settle(300);
    act("key End shift+Home");
    act(std::string("type --delay 20 ") + name);
    settle(300);
  };
  rename("clock");
  keep("name_typed.png");
  act("key ctrl+s");
  EXPECT_TRUE(eventually([&] { return level_at(file("counter.scf"), "clock", 2500) == 1; }, 5000))
      << "the typed name saved";
  // Typed again and the window closed: the question comes, Yes saves it.
  rename("tick");
  act("key ctrl+F4");
  ASSERT_TRUE(eventually([&] { return other_window() != 0; }, 5000)) << "asked about the typed name";
  keep("name_question.png");
  act("key y");
  EXPECT_TRUE(eventually([&] { return level_at(file("counter.scf"), "tick", 2500) == 1; }, 5000))
      << "the name typed before the close saved";
  EXPECT_EQ(problems(), "");
  EXPECT_EQ(quit(), 0);
}

// --- Random editing ----------------------------------------------------------------------

// The maximized window's client area (the rows and the waveforms), the first
// window's maximize button, the palette's tools, the time scale's row.
constexpr int kAreaLeft = 40, kAreaTop = 110, kAreaRight = 740, kAreaBottom = 530;
constexpr const char* kMaximize = "567 84";
const std::vector<int> kToolY = {84, 105, 127, 153, 174, 195, 221, 242, 264, 285, 307, 329, 350, 371, 392};
constexpr int kZeroNs = 193, kRefHandleY = 108;  // 0 ns after Fit, the reference cursor's handle
constexpr int kValueLeft = 137;                   // the value column's left edge
constexpr const char* kScrollUp = "756 94";       // the vertical scroll bar's up arrow

class QuellisRandomWed : public x11_test::RandomEditTest {
 protected:
  QuellisRandomWed() : RandomEditTest("quellis_keepwork_wed") {}
  x11_test::EditLog scratch_{0};  // boxes closed while looking

  std::string active_file() { return RandomEditTest::active_file({"[Waveform Editor - "}); }
  // The active window as it shows its whole file: fitted, the selection
  // gone, the time cursor at the start.
  x11_test::Shot shown() {
    // A text being typed ended, the Selection Tool taken, View > Fit in Window.
    xdotool("key Escape mousemove 18 84 click 1 sleep 0.2 key alt+v f");
    settle(400);
    // The first rows in view.
    xdotool(std::string("mousemove ") + kScrollUp + " click --repeat 15 --delay 30 1");
    settle(200);
    // A double click on the time scale clears the selection.
    xdotool("mousemove 192 " + std::to_string(kAreaTop + 13) + " click --repeat 2 --delay 60 1");
    settle(300);
    // The reference cursor dragged by its handle back to 0 ns, where a new
    // window has it.
    const x11_test::Shot screen = peer_->shot();
    for (int x = kZeroNs + 2; x < kAreaRight; ++x)
      if ((screen.at(x, kRefHandleY) & 0xFFFF00) == 0 && (screen.at(x, kRefHandleY) & 0xFF) > 0x80) {
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(kRefHandleY) + " mousedown 1 sleep 0.1 mousemove " +
                std::to_string(kZeroNs + 20) + " " + std::to_string(kRefHandleY) + " sleep 0.1 mousemove " +
                std::to_string(kZeroNs) + " " + std::to_string(kRefHandleY) + " sleep 0.1 mouseup 1");
        settle(300);
        break;
      }
    after_action(scratch_);
    xdotool("key Home");
    settle(300);
    const x11_test::Shot s = peer_->shot();
    return x11_test::crop(s, kAreaLeft, kAreaTop, kAreaRight, kAreaBottom);
  }
  // The pixels that differ, but for the value column and the columns at
  // 0 ns where the reference cursor stands with the insertion point of a
  // selected row (the values are the levels at the reference cursor, which
  // the file does not keep).
  static int differing(const x11_test::Shot& a, const x11_test::Shot& b) {
    if (a.w != b.w || a.h != b.h) return -1;
    int n = 0;
    for (int y = 0; y < a.h; ++y)
      for (int x = 0; x < a.w; ++x) {
        const int sx = x + kAreaLeft;
        if (sx >= kValueLeft && sx <= kZeroNs + 8) continue;
        n += a.at(x, y) != b.at(x, y);
      }
    return n;
  }
  // Saved, closed and opened again: what the window shows then, against
  // what it showed; "" when they agree.
  std::string reopened_shows_the_same(x11_test::EditLog& log, const std::string& when) {
    const std::string name = active_file();
    log.note(when + ": Save, close and open " + name + " again");
    if (name.empty()) return "";
    const std::string path = in_session(name);
    const auto written = fs::exists(path) ? fs::last_write_time(path) : fs::file_time_type{};
    const std::size_t noted = log.count();
    xdotool("key ctrl+s");
    settle(500);
    if (std::string t = after_action(log); !t.empty()) return t;
    // A question the Save asked (a symbol it warns about, say) was closed
    // with Escape, which is Cancel: the file is not what the window shows.
    if (log.count() != noted) {
      log.note("(the Save asked: not compared)");
      return "";
    }
    const bool saved = fs::exists(path) && fs::last_write_time(path) != written;
    // The document as a new window on it shows it (Window > New Window):
    // what the editor holds, whatever the old window's pixels.
    xdotool("key alt+w n");
    settle(600);
    const x11_test::Shot before = shown();
    xdotool("key ctrl+F4");
    settle(400);
    xdotool("key ctrl+F4");
    settle(600);
    // Right after a Save, closing has nothing to ask.
    if (const Window box = other_window(); box != 0) {
      keepShot(peer_->shot(), "seed" + std::to_string(log.seed()) + "_asked.png");
      x11_test::writePng(in_session("asked.png"), peer_->shot(), true);
      return when + ": closing " + name + " right after Save asks about changes (a box shows; the Save " +
             (saved ? "wrote the file" : "did not write the file") + ")";
    }
    if (!try_open_file(in_session(name))) return "File > Open of " + std::string(in_session(name)) + " did not take";
    if (std::string t = after_action(log); !t.empty()) return t;
    const x11_test::Shot again = shown();
    const int n = differing(before, again);
    if (n == 0) return "";
    x11_test::writePng(in_session("before.png"), before, true);
    x11_test::writePng(in_session("again.png"), again, true);
    keepShot(before, "seed" + std::to_string(log.seed()) + "_before.png");
    keepShot(again, "seed" + std::to_string(log.seed()) + "_again.png");
    return when + ": opened again, " + name + " shows " + std::to_string(n) + " pixels otherwise than before";
  }

  std::string session(x11_test::EditLog& log, int actions) {
    const std::string dir = session_dir();
    qls_test::write_file(dir + "/counter.tdf",
                         qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
    std::string error;
    if (!snfgen::write_snf(qls_test::read_file(qls_test::source_dir() + "/tests/simulate/counter.snd"), "counter.snd",
                           dir + "/counter.snf", &error))
      return error;
    std::string clock = "node clk in";
    for (int t = 0; t < 4000; t += 100) clock += " " + std::to_string(t) + ":" + std::to_string((t / 100) % 2);
    if (!qls_scf_text::write(dir + "/counter.scf",
                             "end 4000\n" + clock +
                                 "\nnode ena in 0:1\nnode clrn in 0:0 200:1\nnode q3 out\nnode q2 out\n"
                                 "node q1 out\nnode q0 out\ngroup q[3..0] hex q3 q2 q1 q0\n",
                             &error) ||
        !qls_scf_text::write(dir + "/other.scf", "end 10000\nnode P in 0:0 2000:1\nnode Q in 0:1 5000:0\n", &error))
      return error;
    ini(dir + "/counter");
    if (!start()) return "the frame did not come up";
    if (!try_open_file(dir + "/counter.scf")) return "File > Open of " + std::string(dir + "/counter.scf") + " did not take";
    xdotool(std::string("mousemove ") + kMaximize + " click 1");
    settle(400);
    if (!try_open_file(dir + "/other.scf")) return "File > Open of " + std::string(dir + "/other.scf") + " did not take";
    int names = 0;
    for (int i = 0; i < actions; ++i) {
      const auto x = [&] { return std::to_string(log.between(200, kAreaRight)); };
      const auto y = [&] { return std::to_string(log.between(kAreaTop + 40, kAreaTop + 200)); };
      std::string command;
      switch (log.weighted({8, 16, 8, 3, 10, 5, 8, 3, 4, 3, 1, 1, 1, 2})) {
        case 0: command = "mousemove 18 " + std::to_string(log.one_of(kToolY)) + " click 1"; break;
        case 1: {
          const std::string row = y();
          command = "mousemove " + x() + " " + row + " mousedown 1 sleep 0.1 mousemove " + x() + " " +
                    (log.chance(70) ? row : y()) + " sleep 0.1 mouseup 1";
          break;
        }
        case 2: command = "mousemove " + std::to_string(log.between(kAreaLeft, kAreaRight)) + " " + y() + " click 1"; break;
        case 3: command = "mousemove " + std::to_string(log.between(kAreaLeft, kAreaRight)) + " " + y() +
                          " click --repeat 2 --delay 60 1";
          break;
        case 4: {
          static const std::vector<std::string> keys = {"ctrl+w", "ctrl+space", "ctrl+shift+space", "Home", "End",
                                                        "Left", "Right", "shift+Right", "shift+Left", "Up", "Down",
                                                        "Delete", "ctrl+1"};
          command = "key " + log.one_of(keys);
          break;
        }
        case 5: command = "key ctrl+z"; break;
        case 6: command = "key " + log.one_of(std::vector<std::string>{"ctrl+c", "ctrl+x", "ctrl+v", "ctrl+v"}); break;
        case 7: command = "key alt+e " + log.one_of(std::vector<std::string>{"u", "0", "1", "x", "z", "i", "a"}); break;
        case 8: command = "key ctrl+F6"; break;
        case 9: command = "key ctrl+s"; break;
        case 10: {
          const std::string name = "n" + std::to_string(++names) + ".scf";
          log.note("File > Save As " + name);
          if (!try_save_as(dir + "/" + name)) log.note("(no Save As dialog)");
          break;
        }
        case 11:
          if (std::string t = reopened_shows_the_same(log, "on the way"); !t.empty()) return t;
          break;
        case 12: {
          // The Simulator from the toolbar, started on the project's file.
          log.note("Simulator: open, Start");
          xdotool("mousemove 377 56 click 1");
          settle(1500);
          if (std::string t = after_action(log); !t.empty()) return t;
          xdotool("key alt+s s");
          settle(2000);
          break;
        }
        case 13: command = "key alt+n i sleep 0.5 type --delay 10 n" + std::to_string(i) + " sleep 0.2 key Return"; break;
      }
      if (!command.empty()) {
        log.note(command);
        xdotool(command);
      }
      if (std::string t = after_action(log); !t.empty()) return t;
    }
    // Each window's file shows, opened again, what the window showed.
    return check_windows_and_quit(log, [&] { return active_file(); }, [&](const std::string&) {
      return reopened_shows_the_same(log, "at the end");
    });
  }
};

TEST_F(QuellisRandomWed, RandomEditingLosesNothing) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  const x11_test::EditPlan plan = x11_test::edit_plan({1, 2}, 40);
  run_sessions(plan, [&](x11_test::EditLog& log) { return session(log, plan.actions); });
}

}  // namespace
