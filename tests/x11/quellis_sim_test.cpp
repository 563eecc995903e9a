// The Simulator in the quellis program on a virtual X display, driven with
// xdotool as a user drives it, on examples/counter with its timing netlist
// written from tests/simulate/counter.snd and a channel file of the
// counter's stimuli: the toolbar's Simulator button opens the window; a
// double click on the input line opens Inputs/Outputs, where the history
// file is switched on; Start runs to the end of the file with the meter
// complete and the success message, which the Message Processor lists too;
// maximized, the window is titled "Simulator: Timing Simulation"; on a long
// run Pause holds the time, Start goes on with the same run and Stop
// cancels it; closing during a run asks whether to stop it, and the window
// goes once the run ended; Initialize Memory shows a memory's words, which
// a click and typing change; Hardware Setup keeps its choice in the
// PROGRAMMER_ keys.
// Screenshots are kept in <build>/tests/quellis_sim/ and checked by their
// pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "simw/tests/sim_test_support.h"
#include "support/cable_emulator.h"
#include "snfgen.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace fs = std::filesystem;

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

// Screen points of the program at its first placement (the frame at the
// screen's origin, the Simulator window where the MDI client puts its
// first child, laid out for the program's font).
struct Point {
  int x, y;
};
constexpr Point kSimulatorButton{377, 56};  // toolbar position 18
constexpr Point kInputLine{200, 108};
constexpr Point kMessageCaption{600, 84};  // the Message Processor beside the Simulator
constexpr Point kSimulatorCaption{100, 84}, kSimulatorMaximize{433, 84};
constexpr Point kStart{94, 315}, kPause{187, 315}, kStop{280, 315};
constexpr int kMeterLeft = 50, kMeterRight = 432, kMeterTop = 262, kMeterBottom = 298;
constexpr int kWindowLeft = 40, kWindowRight = 440, kWindowTop = 95, kWindowBottom = 330;

// The captions of Hardware Setup's buttons (the dialog centered over the frame).
constexpr int kOkLeft = 262, kDetectLeft = 532, kTestLeft = 662, kButtonWidth = 100, kButtonTop = 467,
              kButtonBottom = 485;

bool red(std::uint32_t p) { return (p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) < 80 && (p & 0xFF) < 80; }

class QuellisSimulator : public x11_test::DisplayTest {
 protected:
  QuellisSimulator() : DisplayTest("quellis_sim") {}
  void SetUp() override { prepare(""); }
  // The project, its netlist with the description's lines added.
  void prepare(const std::string& more_netlist) {
    DisplayTest::SetUp();
    if (!ready()) return;
    const std::string dir = tmp_.file("counter");
    fs::create_directories(dir);
    qls_test::write_file(dir + "/counter.tdf",
                         qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
    std::string error;
    ASSERT_TRUE(snfgen::write_snf(
        qls_test::read_file(qls_test::source_dir() + "/tests/simulate/counter.snd") + more_netlist, "counter.snd",
        dir + "/counter.snf", &error))
        << error;
    project_ = dir + "/counter";
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "\n");
  }
  // The counter's stimuli up to end (0.1 ns units): a 20 ns clock, clear low
  // for the first period, counting enabled throughout; the outputs at X.
  void stimuli(sim_time end) {
    using sim_test::channel;
    sim_test::write_channel_file(project_ + ".scf", end,
                                 {{"clk", SCA_INPUT, sim_test::clock(100, end)},
                                  {"ena", SCA_INPUT, sim_test::steps(1, {}, end)},
                                  {"clrn", SCA_INPUT, sim_test::steps(0, {200}, end)},
                                  {"q3", SCA_OUTPUT, {}},
                                  {"q2", SCA_OUTPUT, {}},
                                  {"q1", SCA_OUTPUT, {}},
                                  {"q0", SCA_OUTPUT, {}}},
                                 {{"q[3..0]", {"q3", "q2", "q1", "q0"}}});
  }
  void click(Point p, int repeat = 1) {
    ASSERT_EQ(xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click --repeat " +
                      std::to_string(repeat) + " --delay 80 1"),
              0);
  }
  Shot keep(const char* name) { return DisplayTest::keep(name, 400); }
  static int count(const Shot& shot, int left, int top, int right, int bottom, bool (*is)(std::uint32_t)) {
    int n = 0;
    for (int y = top; y < bottom && y < shot.h; ++y)
      for (int x = left; x < right && x < shot.w; ++x) n += is(shot.at(x, y));
    return n;
  }
  static int meter(const Shot& shot) { return count(shot, kMeterLeft, kMeterTop, kMeterRight, kMeterBottom, red); }
  static bool same_window(const Shot& a, const Shot& b) {
    for (int y = kWindowTop; y < kWindowBottom; ++y)
      for (int x = kWindowLeft; x < kWindowRight; ++x)
        if (a.at(x, y) != b.at(x, y)) return false;
    return true;
  }
  // The program with the project loaded (its loading box come and gone),
  // then the Simulator window opened from the toolbar: the frame's title
  // then names the active tool's program.
  void open_simulator() {
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    ASSERT_TRUE(eventually([&] { return peer_->find("Quellis Manager - " + project_) != 0; }, 20000));
    EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; }, 20000)) << "the loading box";
    EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") == 0; }, 20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    click(kSimulatorButton);
    ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - " + project_) != 0; }, 10000))
        << "the Simulator became the active tool";
  }
  // The simulator's message box, answered with Return once shown.
  // (The next box may follow at once under the same title.)
  bool answer_box(const char* screenshot) {
    Window box = 0;
    if (!eventually([&] { return (box = peer_->find("Quellis - Simulator")) != 0; }, 30000)) return false;
    keep(screenshot);
    EXPECT_EQ(xdotool("key Return"), 0);
    return eventually([&] { return peer_->find("Quellis - Simulator") != box; });
  }
  std::string history() { return qls_test::read_file(project_ + ".hst"); }
  static int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  qls_test::TempDir tmp_;
  std::string project_;
};

TEST_F(QuellisSimulator, StartRunsToTheEndOfTheInputFile) {
  stimuli(4000);
  open_simulator();
  const Shot opened = keep("simulator_window.png");
  EXPECT_GT(count(opened, kWindowLeft, kWindowTop, kWindowRight, kWindowBottom,
                  [](std::uint32_t p) { return p == 0xFFFFFFu; }),
            40000)
      << "the window's white face";
  EXPECT_EQ(meter(opened), 0) << "the meter is empty before a run";

  // A double click on the input line opens Inputs/Outputs; the history goes on.
  click(kInputLine, 2);
  ASSERT_TRUE(eventually([&] { return peer_->find("Inputs/Outputs") != 0; })) << "the Inputs/Outputs dialog";
  ASSERT_EQ(xdotool("key alt+h"), 0);
  keep("inputs_outputs.png");
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Inputs/Outputs") == 0; }));
  ASSERT_TRUE(eventually([&] { return qls_test::file_exists(project_ + ".hst"); })) << "the history file";

  click(kStart);
  ASSERT_TRUE(answer_box("success_message.png")) << "the results message";
  const Shot done = keep("run_complete.png");
  EXPECT_GT(meter(done), 1000) << "the meter is complete";
  const std::string h = history();
  EXPECT_EQ(occurrences(h, "SIMULATE 0.0ns TO 400.0ns\n"), 1) << h;
  EXPECT_NE(h.find("Simulation was successful: circuit stabilized at"), std::string::npos) << h;
  EXPECT_NE(h.find("simulation ended at 400.0ns"), std::string::npos) << h;

  // The box's message stays listed in the Message Processor, which the run
  // brought up beside the Simulator: activated by its caption and saved
  // from its File menu, the list holds it.
  click(kMessageCaption);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(xdotool("key alt+f a"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Save Messages As") != 0; })) << "the Message Processor is active";
  ASSERT_EQ(xdotool("key Return"), 0);
  std::string listed;
  EXPECT_TRUE(eventually([&] {
    listed = qls_test::file_exists(project_ + ".mtf") ? qls_test::read_file(project_ + ".mtf") : "";
    return listed.find("Info: Simulation was successful: circuit stabilized at") != std::string::npos;
  })) << listed;
  EXPECT_NE(listed.find("simulation ended at 400.0ns"), std::string::npos) << listed;

  // The Simulator's title names the kind of simulation: maximized by a
  // click on its maximize button, the window's title joins the frame's.
  click(kSimulatorCaption);  // in front of the Message Processor
  click(kSimulatorMaximize);
  EXPECT_TRUE(eventually([&] {
    return peer_->find("Quellis - " + project_ + " - [Simulator: Timing Simulation]") != 0;
  })) << "the maximized Simulator's title in the frame's";
  keep("maximized.png");

  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(10000), 0);
}

// Simulation > Hardware Setup... opens the hardware manager's dialog over
// the Simulator: SerialWand on the cable emulator's port at 19200 baud,
// then OK, keeps the cable in the four PROGRAMMER_ keys; opened again, No
// Hardware and OK keeps none.
TEST_F(QuellisSimulator, HardwareSetupKeepsTheChoiceInTheProgrammerKeys) {
  cable_emulator::Emulator cable;
  stimuli(4000);
  open_simulator();
  const Shot simulator = keep("before_hardware_setup.png");
  const auto open_setup = [&] {
    ASSERT_EQ(xdotool("key alt+s"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ASSERT_EQ(xdotool("key h"), 0);
    ASSERT_TRUE(eventually([&] { return peer_->find("Hardware Setup") != 0; }, 10000)) << "the dialog";
  };
  const auto type = [&](const std::string& args) {
    ASSERT_EQ(xdotool(args), 0) << args;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  };
  const auto key = [&](const std::string& name) {
    std::string ini;
    EXPECT_TRUE(eventually([&] {
      ini = qls_test::read_file(tmp_.file("quellis.ini"));
      return ini.find("PROGRAMMER_BAUD_RATE=") != std::string::npos;
    })) << ini;
    const std::size_t at = ini.find("\n" + name + "=");
    if (at == std::string::npos) return std::string("(none)");
    const std::size_t from = at + name.size() + 2;
    return ini.substr(from, ini.find('\n', from) - from);
  };

  open_setup();
  const Shot dialog = keep("hardware_setup.png");
  int changed = 0;
  for (std::size_t i = 0; i < dialog.px.size() && i < simulator.px.size(); ++i) changed += dialog.px[i] != simulator.px[i];
  EXPECT_GT(changed, 5000) << "the dialog is drawn";
  type("key alt+h");
  type("key Down");  // No Hardware, then SerialWand
  type("key alt+p");
  type("key End");
  type("key --repeat 40 --delay 5 BackSpace");
  type("type --delay 10 '" + cable.path() + "'");
  type("key alt+b");
  type("key Home");  // 9600
  type("key Down");  // 19200
  const Shot cable_chosen = keep("hardware_setup_cable.png");
  // Detect and Test are grayed (gray captions, no black), OK is not.
  const auto black = [](std::uint32_t p) { return (p & 0xFFFFFF) == 0; };
  const auto gray = [](std::uint32_t p) {
    const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    return r == g && g == b && r > 96 && r < 176;
  };
  EXPECT_GT(count(cable_chosen, kOkLeft, kButtonTop, kOkLeft + kButtonWidth, kButtonBottom, black), 20) << "OK";
  for (int left : {kDetectLeft, kTestLeft}) {
    EXPECT_EQ(count(cable_chosen, left, kButtonTop, left + kButtonWidth, kButtonBottom, black), 0) << left;
    EXPECT_GT(count(cable_chosen, left, kButtonTop, left + kButtonWidth, kButtonBottom, gray), 20) << left;
  }
  type("key Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Hardware Setup") == 0; }, 10000)) << "OK closed the dialog";
  EXPECT_EQ(key("PROGRAMMER_DRIVER"), "");
  EXPECT_EQ(key("PROGRAMMER_ADDRESS"), "0");
  EXPECT_EQ(key("PROGRAMMER_COM_PORT"), cable.path());
  EXPECT_EQ(key("PROGRAMMER_BAUD_RATE"), "19200");

  open_setup();
  keep("hardware_setup_again.png");
  type("key alt+h");
  type("key Home");
  type("key Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Hardware Setup") == 0; }, 10000));
  EXPECT_EQ(key("PROGRAMMER_DRIVER"), "NONE");
  EXPECT_EQ(key("PROGRAMMER_ADDRESS"), "0");
  EXPECT_EQ(key("PROGRAMMER_COM_PORT"), "NONE");
  EXPECT_EQ(key("PROGRAMMER_BAUD_RATE"), "0");

  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(10000), 0);
}

TEST_F(QuellisSimulator, PauseContinueStopAndClosingDuringARun) {
  stimuli(100000000);  // 10 ms of counting: a run of some seconds
  open_simulator();
  click(kInputLine, 2);
  ASSERT_TRUE(eventually([&] { return peer_->find("Inputs/Outputs") != 0; }));
  ASSERT_EQ(xdotool("key alt+h Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Inputs/Outputs") == 0; }));

  // Pause holds the run: the time and the meter stand still.
  click(kStart);
  // A loaded machine may take a while to begin, and a slowed program (a
  // deeper allocation trace) ran 50 us of the 10 ms in 10 s, under the
  // meter's first step: wait until the meter moves.
  EXPECT_TRUE(eventually([&] { return meter(peer_->shot()) > 0; }, 30000)) << "the run began";
  click(kPause);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Shot paused = keep("paused.png");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  const Shot still = keep("paused_later.png");
  EXPECT_TRUE(same_window(paused, still)) << "nothing moves while paused";
  EXPECT_GT(meter(paused), 0) << "the run had begun";
  EXPECT_LT(meter(paused), 500) << "and was far from its end";

  // Start goes on with the same run; Stop cancels it.
  click(kStart);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const Shot going = keep("continued.png");
  EXPECT_FALSE(same_window(paused, going)) << "the run went on";
  EXPECT_GE(meter(going), meter(paused)) << "from where it stood";
  click(kStop);
  ASSERT_TRUE(answer_box("canceled_message.png")) << "the cancel message";
  std::string h = history();
  EXPECT_EQ(occurrences(h, "SIMULATE 0.0ns TO 10.0ms\n"), 1) << "one run: " << h;
  EXPECT_EQ(occurrences(h, "Simulation canceled at "), 1) << h;

  // Closing during a run asks whether to stop it; the window goes once the run ended.
  click(kStart);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ASSERT_EQ(xdotool("key ctrl+F4"), 0);
  ASSERT_TRUE(answer_box("close_question.png")) << "the question whether to stop";
  ASSERT_TRUE(answer_box("close_canceled.png")) << "the run's cancel message";
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis Manager - " + project_) != 0; }))
      << "the Simulator window went";
  const Shot closed = keep("closed.png");
  EXPECT_EQ(count(closed, kWindowLeft, kWindowTop, kWindowRight, kWindowBottom,
                  [](std::uint32_t p) { return p == 0xFFFFFFu; }),
            0)
      << "no Simulator window left";
  h = history();
  EXPECT_EQ(occurrences(h, "SIMULATE 0.0ns TO 10.0ms\n"), 2) << h;
  EXPECT_EQ(occurrences(h, "Simulation canceled at "), 2) << h;

  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(10000), 0);
}

class QuellisMemory : public QuellisSimulator {
 protected:
  void SetUp() override {
    // A memory of 64 zero words, each of its 8 columns simulated by a RAM device.
    std::string lines = "memory M8 depth 64 width 8 contents zeros\n";
    for (int column = 0; column < 8; ++column) {
      const std::string out = "m" + std::to_string(column) + ".Q";
      lines += "ram " + out + " =";
      for (int input = 0; input < 16; ++input) lines += " gnd";
      lines += " | m" + std::to_string(column) + "r0 m" + std::to_string(column) + "r1 m" + std::to_string(column) +
               "r2 m" + std::to_string(column) + "r3 delay 10\nslice M8 0 " + std::to_string(column) + " " + out +
               " 0 63\n";
    }
    prepare(lines);
  }
};

bool dark(std::uint32_t p) { return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 80; }
bool highlight(std::uint32_t p) { return p == 0x000080u; }

TEST_F(QuellisMemory, TheEditorTakesAClickAndTyping) {
  stimuli(4000);
  open_simulator();
  ASSERT_EQ(xdotool("key alt+i"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(xdotool("key m"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Initialize Memory") != 0; })) << "the memory dialog";
  const Shot before = keep("memory_dialog.png");
  // The third word of the second line: its digits, then typed over.
  constexpr int kLeft = 258, kTop = 274, kRight = 276, kBottom = 286;
  EXPECT_GT(count(before, kLeft, kTop, kRight, kBottom, dark), 10) << "the word's digits 00";
  click({266, 280});
  ASSERT_EQ(xdotool("type 5a"), 0);
  ASSERT_EQ(xdotool("key Tab"), 0);
  const Shot typed = keep("memory_typed.png");
  int changed = 0;
  for (int y = kTop; y < kBottom; ++y)
    for (int x = kLeft; x < kRight; ++x) changed += before.at(x, y) != typed.at(x, y);
  EXPECT_GT(changed, 5) << "5A stands where 00 stood";
  EXPECT_GT(count(typed, kLeft + 42, kTop - 2, kRight + 42, kBottom, highlight), 20) << "the next word is selected";
  // OK writes the memory into the simulator; the dialog goes.
  ASSERT_EQ(xdotool("mousemove 901 211 click 1"), 0);
  EXPECT_TRUE(eventually([&] { return peer_->find("Initialize Memory") == 0; }));
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(10000), 0);
}

}  // namespace
