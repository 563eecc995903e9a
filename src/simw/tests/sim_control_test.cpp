// Run control, log and history files, the input file and the run options:
// pausing, continuing and stopping a run, the lines the log and history
// receive, the choice of the input file, the option setters, the batch
// entry's failures and the simulator's memory accounting.

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "simw/sim_internal.h"
#include "simw/tests/sim_test_support.h"

namespace {

using namespace sim_test;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Calls an action at every turn a running simulation gives the shell.
struct OnYield {
  static std::function<void()>& action() {
    static std::function<void()> a;
    return a;
  }
  static LRESULT supervisor(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == SIM_QLSM_YIELD && action()) action()();
    return msg_test::supervisor(window, message, wparam, lparam);
  }
  explicit OnYield(std::function<void()> a) {
    action() = std::move(a);
    ge_register_supervisor_callback(supervisor);
  }
  ~OnYield() {
    action() = nullptr;
    ge_register_supervisor_callback(msg_test::supervisor);
  }
};

class ControlTest : public SimTest {
 protected:
  // A clocked inverter from 0 to 100 ns.
  void clocked() {
    netlist("input clk\noutput y\nnot y = clk delay 10\n");
    stimuli(1000, {{"clk", SCA_INPUT, clock(100, 1000)}, {"y", SCA_OUTPUT, {}}});
  }
  bool said(const std::string& part) const {
    const std::vector<std::string> all = messages();
    return std::any_of(all.begin(), all.end(), [&](const std::string& m) { return contains(m, part); });
  }
};

TEST_F(ControlTest, APausedRunContinuesWithItsResultsSoFarInTheFile) {
  clocked();
  start();
  {
    bool paused = false;
    OnYield pause([&] {
      if (!paused && sim_state == SIM_STATE_RUNNING && sim_current_time >= 310)
        paused = sim_pause_simulation() == SIM_OK;
    });
    EXPECT_EQ(run(), SIM_OK);
  }
  EXPECT_EQ(sim_state, SIM_STATE_PAUSED);
  EXPECT_EQ(text(output("y")), "1@0 0@110 1@210 X@310");
  // Start continues the same run to its end.
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_EQ(sim_state, SIM_STATE_STOPPED);
  EXPECT_EQ(text(output("y")).substr(0, 26), "1@0 0@110 1@210 0@310 1@41");
  EXPECT_TRUE(contains(history(), "    Project simulation was successful\n"));
}

TEST_F(ControlTest, StoppingEndsTheRunAsCanceled) {
  const struct {
    const char* what;
    bool pause_first;
  } cases[] = {{"stopped while running", false}, {"stopped while paused", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clocked();
    start();
    int answer = -1;
    {
      OnYield stop([&] {
        if (answer != -1 || sim_state != SIM_STATE_RUNNING || sim_current_time < 310) return;
        answer = c.pause_first ? sim_pause_simulation() : sim_stop_simulation();
      });
      EXPECT_EQ(run(), SIM_OK);
    }
    EXPECT_EQ(answer, SIM_OK);
    if (c.pause_first) {
      EXPECT_EQ(sim_stop_simulation(), SIM_OK);
    }
    EXPECT_EQ(sim_state, SIM_STATE_STOPPED);
    EXPECT_TRUE(contains(history(), "    Project simulation canceled\n    Simulation ended at 31.0ns\n"));
    EXPECT_TRUE(said("Simulation canceled at 31.0ns"));
    // Nothing to pause or stop now.
    EXPECT_EQ(sim_pause_simulation(), SIM_CLOSING);
    EXPECT_EQ(sim_stop_simulation(), SIM_CLOSING);
    sim_terminate();
  }
}

TEST_F(ControlTest, StartingARunningSimulationIsRefused) {
  clocked();
  start();
  int again = -1;
  {
    OnYield start_again([&] {
      if (again == -1 && sim_state == SIM_STATE_RUNNING) again = sim_start_simulation();
    });
    EXPECT_EQ(run(), SIM_OK);
  }
  EXPECT_EQ(again, SIM_ALREADY_RUNNING);
}

TEST_F(ControlTest, TheLogAndHistoryRecordEachSettingAsACommandLine) {
  clocked();
  start();
  const std::string log = file("top.log");
  // Created while logging is off, then switched on: only the header.
  sim_set_log(0, 1, log.c_str());
  sim_set_log(1, 0, log.c_str());
  std::vector<std::string> lines = lines_of(qls_test::read_file(log));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5], "");
  // Glitch switched on twice writes one line, set-up twice two.
  sim_set_glitch_detection(1, "2.0ns");
  sim_set_glitch_detection(1, "2.0ns");
  sim_set_setup_hold_detection(1);
  sim_set_setup_hold_detection(1);
  sim_set_hardware(0);
  // A history created while logging is on is named in the log.
  sim_set_history(1, 1, file("other.hst").c_str());
  sim_set_log(0, 0, log.c_str());
  sim_append_log("not written: logging is off\n");
  lines = lines_of(qls_test::read_file(log));
  const std::vector<std::string> tail(lines.begin() + 6, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"GLITCH 2.0ns", "SETUP ON", "SETUP ON", "% HARDWARE OFF %",
                                            "HISTORY CREATE " + file("other.hst"), "LOG OFF"}));
}

TEST_F(ControlTest, ALogThatCannotBeCreatedIsSwitchedOff) {
  clocked();
  start();
  const std::string path = file("missing/dir/top.log");
  EXPECT_EQ(sim_set_log(1, 1, path.c_str()), 1);
  EXPECT_TRUE(said("Can't open file '" + path + "'"));
  int on = 1;
  sim_get_log(&on, nullptr);
  EXPECT_EQ(on, 0);
  const std::size_t before = messages().size();
  sim_set_glitch_detection(1, "1ns");  // a line for the log: nothing is reported
  EXPECT_EQ(messages().size(), before);
}

TEST_F(ControlTest, LinesLongerThanALineBufferAreWrittenWhole) {
  clocked();
  start();
  const std::string name(400, 'n');
  sim_append_hist("NODE LIST %s\n", name.c_str());
  EXPECT_TRUE(contains(history(), "NODE LIST " + name + "\n"));
}

TEST_F(ControlTest, IntervalTextsSwitchTheChecks) {
  clocked();
  start();
  EXPECT_EQ(sim_set_glitch_detection(1, "abc"), 0);
  EXPECT_TRUE(said("GLITCH: 'abc' is not a valid time"));
  EXPECT_EQ(sim_options & SIM_OPT_GLITCH, 0);
  EXPECT_EQ(sim_glitch_interval, 0u);
  EXPECT_EQ(sim_set_oscillation_detection(1, "0ns"), 1);
  EXPECT_EQ(sim_options & SIM_OPT_OSCILLATION, 0) << "an interval of 0 leaves the check off";
  EXPECT_EQ(sim_set_oscillation_detection(1, "25MHz"), 1);
  EXPECT_EQ(sim_oscillation_interval, 400u);
  EXPECT_NE(sim_options & SIM_OPT_OSCILLATION, 0);
}

TEST_F(ControlTest, StartAndEndTimesAreCheckedAgainstEachOther) {
  sim_start_time = 100;
  sim_end_time = 1000;
  const struct {
    bool start;
    sim_time time;
    int accepted;
  } cases[] = {{true, 1001, 0}, {true, 1000, 1}, {false, 0, 0}, {false, 999, 0}, {false, 2000, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(c.start ? sim_change_start_time(c.time) : sim_change_end_time(c.time), c.accepted) << c.time;
}

TEST_F(ControlTest, FileTypesAndDefaultTimeUnits) {
  const struct {
    const char* path;
    int type;
  } types[] = {{"a/b/top.scf", 23}, {"top.vec", 22}, {"top.", 0}, {"top", 0}, {"", 0}, {nullptr, 0}};
  for (const auto& t : types) EXPECT_EQ(sim_get_file_type(t.path), t.type) << (t.path ? t.path : "null");
  const struct {
    std::string text;
    int result;
    std::string after;
  } units[] = {{"12", 1, "12ns"}, {"3us", 1, "3us"}, {std::string(30, '1'), 0, std::string(30, '1')}};
  for (const auto& u : units) {
    char text[64];
    std::strcpy(text, u.text.c_str());
    EXPECT_EQ(sim_add_default_time_unit(text, "ns"), u.result);
    EXPECT_EQ(std::string(text), u.after);
  }
}

TEST_F(ControlTest, TheNewerOfTheDesignsFilesIsTheInput) {
  const auto touch = [&](const std::string& name, long seconds) {
    qls_test::write_file(file(name), "");
    const utimbuf times{seconds, seconds};
    utime(file(name).c_str(), &times);
  };
  const struct {
    const char* what;
    long vec, scf;  // modification times; 0: no file
    int type;
    int result;
  } cases[] = {
      {"neither", 0, 0, 23, SIM_NO_FILE},     {"vector only", 100, 0, 22, SIM_OK},
      {"channel only", 0, 100, 23, SIM_OK},   {"equal times", 100, 100, 23, SIM_OK},
      {"vector newer", 200, 100, 22, SIM_OK},
  };
  // A setting naming a file that does not exist is passed over.
  ge_put_app_cfg("project", "SIMULATOR_INPUT_FILE", "gone.scf");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(file("top.vec").c_str());
    std::remove(file("top.scf").c_str());
    if (c.vec) touch("top.vec", c.vec);
    if (c.scf) touch("top.scf", c.scf);
    char path[SIM_PATH_SIZE];
    int type = 0;
    EXPECT_EQ(sim_pick_input_file(path, &type), c.result);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(sim_input_taken_from_acf, 0);
  }
  ge_put_app_cfg("project", "SIMULATOR_INPUT_FILE", nullptr);
}

TEST_F(ControlTest, CoverageCountsTheNodesThatChanged) {
  netlist("input a b\noutput y\nand y = a b delay 10\n");
  stimuli(400, {{"a", SCA_INPUT, steps(0, {100}, 400)}, {"b", SCA_INPUT, {{400, 1}}}, {"y", SCA_OUTPUT, {}}});
  start();
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_TRUE(contains(history(), "Simulation coverage: 66 percent"));  // a and y of a, b, y
  sim_terminate();
  sna_cleanup();
  // A netlist of the two constants alone: nothing to divide by.
  netlist("");
  sim_init(nullptr);
  EXPECT_EQ(sim_node_count, 3u);
  EXPECT_EQ(sim_calculate_coverage(), 0);
}

TEST_F(ControlTest, MemoryStillHeldAtTheEndIsAWarning) {
  clocked();
  start();
  void* leaked = sim_alloc(100);
  sim_terminate();
  EXPECT_EQ(count("WSIM95"), 1);
  EXPECT_EQ(sim_memory_held(), 0u);
  ge_free_alloc_ptr(&leaked);
}

TEST_F(ControlTest, ABatchRunFailsOnErrorsAndInterruptions) {
  // The memory's address is unknown from 20 ns on: an error, the run completes.
  std::string lines = "input a0\noutput dout.Q\nram dout.Q = gnd gnd a0";
  for (int i = 1; i < 16; ++i) lines += " gnd";
  netlist(lines +
          " | r0 r1 r2 r3 delay 10\nmemory MEM depth 2 width 1 contents zeros\nslice MEM 0 0 dout.Q 0 1\n");
  stimuli(400, {{"a0", SCA_INPUT, {{200, 0}, {200, 2}}}, {"dout.Q", SCA_OUTPUT, {}}});
  EXPECT_EQ(sim_start_command_line_simulation(nullptr, file("top.hst").c_str(), nullptr, nullptr, nullptr),
            1);
  EXPECT_TRUE(contains(history(), "    Project simulation was unsuccessful\n"));
  sna_cleanup();
  clocked();
  EXPECT_EQ(sim_start_command_line_simulation(nullptr, nullptr, file("top.scf").c_str(), nullptr, nullptr),
            0);
  OnYield interrupt([] {
    if (sim_state == SIM_STATE_RUNNING && sim_current_time > 300) sim_stop_simulation();
  });
  EXPECT_EQ(sim_start_command_line_simulation(nullptr, nullptr, file("top.scf").c_str(), nullptr, nullptr),
            1);
}

// A command-line run gives the shell its turn once per the steps it is told
// (every step until told), and a stop asked at a turn still ends it unfinished.
TEST_F(ControlTest, ACommandLineRunYieldsOncePerTheStepsItIsGiven) {
  clocked();
  const auto running_turns = [this](int steps) {
    sim_set_batch_steps_per_yield(steps);
    int turns = 0;
    OnYield count([&turns] { turns += sim_state == SIM_STATE_RUNNING ? 1 : 0; });
    EXPECT_EQ(sim_start_command_line_simulation(nullptr, nullptr, file("top.scf").c_str(), nullptr, nullptr),
              0);
    return turns;
  };
  const int every_step = running_turns(1);
  const int every_fourth = running_turns(4);
  EXPECT_GE(every_step, 16) << every_step << " " << every_fourth;
  EXPECT_LE(every_fourth, every_step / 4 + 2);
  EXPECT_GE(every_fourth, every_step / 4 - 2);
  EXPECT_EQ(running_turns(0), every_step);  // fewer than one is one
  sim_set_batch_steps_per_yield(4);
  {
    sim_time stopped_at = 0;
    OnYield interrupt([&stopped_at] {
      if (sim_state != SIM_STATE_RUNNING || sim_current_time <= 300) return;
      stopped_at = sim_current_time;
      sim_stop_simulation();
    });
    EXPECT_EQ(sim_start_command_line_simulation(nullptr, nullptr, file("top.scf").c_str(), nullptr, nullptr),
              1);
    EXPECT_GT(stopped_at, 300u);
    EXPECT_LT(stopped_at, 700u);
  }
  sim_set_batch_steps_per_yield(1);
}

// A check turned on at a command-line run's turn holds for the steps after
// it, though the run gives the shell a turn only once per two steps: of two
// pulses of 1.0 ns, the one before the turn goes unreported, the one after
// it is a glitch of a and of y.
TEST_F(ControlTest, ACheckTurnedOnAtARunsTurnHoldsForTheStepsAfterIt) {
  netlist("input a\noutput y\nnot y = a delay 10\n");
  stimuli(1000, {{"a", SCA_INPUT, {{100, 0}, {10, 1}, {490, 0}, {10, 1}, {390, 0}}}, {"y", SCA_OUTPUT, {}}});
  sim_set_batch_steps_per_yield(2);
  sim_time turned_at = 0;
  {
    OnYield turn([&turned_at] {
      if (sim_state != SIM_STATE_RUNNING || sim_current_time <= 300 || turned_at != 0) return;
      turned_at = sim_current_time;
      EXPECT_EQ(sim_set_glitch_detection(1, "2.0ns"), 1);
    });
    EXPECT_EQ(sim_start_command_line_simulation(nullptr, nullptr, file("top.scf").c_str(), nullptr, nullptr),
              0);
  }
  sim_set_batch_steps_per_yield(1);
  EXPECT_GT(turned_at, 300u);
  EXPECT_LT(turned_at, 610u);
  const std::vector<std::string> glitches = with(messages(), "WSIM25");
  ASSERT_EQ(glitches.size(), 2u) << ::testing::PrintToString(messages());
  EXPECT_TRUE(contains(glitches[0], "Glitch at time 61.0ns on node a")) << glitches[0];
  EXPECT_TRUE(contains(glitches[1], "Glitch at time 62.0ns on node y")) << glitches[1];
}

// A batch run from a vector file starts from the design's channel file of
// an earlier run (read there without its waveforms) and converts the vector
// file over it: the waveform editor's display settings that file holds are
// carried into the new one, and the results are those of a run without it.
TEST_F(ControlTest, ABatchRunFromAVectorFileKeepsTheOldChannelFilesDisplaySettings) {
  ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());  // the vector grammar lies beside it
  // The shell answers that the vector file has no edits left to save.
  ge_register_supervisor_callback([](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (message == SIM_QLSM_QUERY_FILE_SAVE) return 1;
    return msg_test::supervisor(window, message, wparam, lparam);
  });
  constexpr std::uint16_t kEnvironment = 257;  // the converter's display settings
  const std::string vectors =
      "UNIT ns;\nSTART 0;\nSTOP 1000;\nINTERVAL 50;\nINPUTS clk;\nOUTPUTS y;\nPATTERN\n0\n1;\n";
  // The settings' words after the row count, and its grid's six bytes.
  const auto settings = [&] {
    sca_handle h = 0;
    std::vector<int> values;
    EXPECT_EQ(sca_open_scf(nullptr, file("top.scf").c_str(), 0, &h, 0), SCA_OK);
    EXPECT_EQ(sca_read_scf(h), SCA_OK);
    EXPECT_EQ(sca_begin_read(h), SCA_OK);
    std::size_t at = 0;
    for (int k = 0; k < 6; ++k) {
      std::uint16_t w = 0;
      at = sca_read_user_tag_word(h, kEnvironment, at, &w);
      if (k > 0) values.push_back(at != 0 ? w : -1);
    }
    std::uint8_t grid[6] = {};
    values.push_back(sca_read_user_tag_buffer(h, kEnvironment, at, grid, sizeof grid) != 0 ? 1 : -1);
    values.insert(values.end(), grid, grid + sizeof grid);
    sca_end_read(h);
    sca_close_scf(h);
    return values;
  };
  netlist("input clk\noutput y\nnot y = clk delay 10\n");
  qls_test::write_file(file("top.vec"), vectors);
  ASSERT_EQ(sim_start_command_line_simulation(nullptr, nullptr, nullptr, file("top.vec").c_str(), nullptr), 0)
      << ::testing::PrintToString(messages());
  const wave alone = read_channel(file("top.scf"), "y");
  const std::vector<int> defaults = settings();
  ASSERT_FALSE(alone.empty());

  // The same channel file with other display settings, and the run again.
  sca_handle h = 0;
  ASSERT_EQ(sca_open_scf(nullptr, file("top.scf").c_str(), 0, &h, 0), SCA_OK);
  ASSERT_EQ(sca_read_scf(h), SCA_OK);
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  ASSERT_EQ(sca_begin_edit(h), SCA_OK);
  ASSERT_EQ(sca_create_user_tag(h, kEnvironment), SCA_OK);
  for (std::uint16_t w : {0, 77, 66, 55, 1, 0}) ASSERT_EQ(sca_append_user_tag_word(h, kEnvironment, w), SCA_OK);
  const std::uint8_t grid[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(sca_append_user_tag_buffer(h, kEnvironment, grid, sizeof grid), SCA_OK);
  ASSERT_EQ(sca_end_edit(h), SCA_OK);
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  sca_end_read(h);
  sca_close_scf(h);
  const std::vector<int> edited = {77, 66, 55, 1, 0, 1, 1, 2, 3, 4, 5, 6};
  ASSERT_EQ(settings(), edited);
  ASSERT_NE(defaults, edited);
  sna_cleanup();
  netlist("input clk\noutput y\nnot y = clk delay 10\n");
  ASSERT_EQ(sim_start_command_line_simulation(nullptr, nullptr, nullptr, file("top.vec").c_str(), nullptr), 0);
  EXPECT_EQ(settings(), edited);
  EXPECT_EQ(text(read_channel(file("top.scf"), "y")), text(alone));
  EXPECT_EQ(sim_default_channel_replaced, 0);
  ge_register_supervisor_callback(msg_test::supervisor);
}

// A batch run from a vector file hands the converted channel file to the
// simulator in memory; once the run ends, no model of that file is left
// open: a file put in its place on disk afterwards is what a reader of the
// shared model then reads, not the run's results.
TEST_F(ControlTest, ABatchRunFromAVectorFileLeavesNoModelOfItsChannelFileOpen) {
  ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());  // the vector grammar lies beside it
  ge_register_supervisor_callback([](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (message == SIM_QLSM_QUERY_FILE_SAVE) return 1;
    return msg_test::supervisor(window, message, wparam, lparam);
  });
  // The file's times and channel count as a reader of the shared model
  // finds them, and as a private copy read from disk finds them.
  const auto shared_and_on_disk = [&] {
    scf_info shared{}, on_disk{};
    sca_handle h = 0;
    EXPECT_EQ(sca_open_scf(nullptr, file("top.scf").c_str(), 0, &h, 0), SCA_OK);
    EXPECT_EQ(sca_read_scf(h), SCA_OK);
    EXPECT_EQ(sca_begin_read(h), SCA_OK);
    EXPECT_EQ(sca_get_scf_info(h, &shared), SCA_OK);
    sca_end_read(h);
    sca_close_scf(h);
    EXPECT_EQ(sca_create_temp_scf(nullptr, file("top.scf").c_str(), &h), SCA_OK);
    EXPECT_EQ(sca_begin_read(h), SCA_OK);
    EXPECT_EQ(sca_get_scf_info(h, &on_disk), SCA_OK);
    sca_end_read(h);
    sca_close_scf(h);
    return std::vector<sca_time>{shared.end_time, on_disk.end_time, shared.node_count, on_disk.node_count};
  };
  // Another channel file of the design, its bytes kept.
  netlist("input clk\noutput y\nnot y = clk delay 10\n");
  stimuli(500, {{"clk", SCA_INPUT, clock(100, 500)}, {"y", SCA_OUTPUT, {}}, {"w", SCA_BURIED, {}}});
  const std::string other = qls_test::read_file(file("top.scf"));
  const std::string vectors =
      "UNIT ns;\nSTART 0;\nSTOP 1000;\nINPUTS clk;\nOUTPUTS y;\nPATTERN\n0> 0 = X\n50> 1 = X\n"
      "100> 0 = X\n;\n";
  qls_test::write_file(file("top.vec"), vectors);
  ASSERT_EQ(sim_start_command_line_simulation(nullptr, nullptr, nullptr, file("top.vec").c_str(), nullptr), 0)
      << ::testing::PrintToString(messages());
  const std::vector<sca_time> after_run = shared_and_on_disk();
  EXPECT_EQ(after_run[0], after_run[1]);
  qls_test::write_file(file("top.scf"), other);
  const std::vector<sca_time> replaced = shared_and_on_disk();
  EXPECT_NE(replaced, after_run);
  EXPECT_EQ(replaced[0], replaced[1]);
  EXPECT_EQ(replaced[2], replaced[3]);
  ge_register_supervisor_callback(msg_test::supervisor);
}

// A batch run from a vector file writes the converted channel file once,
// with its results; a run that fails before it simulates still leaves the
// converted file in place of an older one, as the conversion made it.
TEST_F(ControlTest, ABatchRunFromAVectorFileLeavesItsConvertedChannelFileWhateverTheRunDoes) {
  ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());  // the vector grammar lies beside it
  ge_register_supervisor_callback([](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (message == SIM_QLSM_QUERY_FILE_SAVE) return 1;
    return msg_test::supervisor(window, message, wparam, lparam);
  });
  struct Case {
    const char* what;
    bool older_file;  // a channel file of other stimuli, stamped long before the vector file
    bool netlist;     // without one the run fails before it simulates
    int result;
    const char* y;
  };
  const Case cases[] = {
      {"no older file", false, true, 0, "1@0 0@510 1@1010"},
      {"an older file", true, true, 0, "1@0 0@510 1@1010"},
      {"no older file, the run fails", false, false, 1, "X@0"},
      {"an older file, the run fails", true, false, 1, "X@0"},
  };
  const std::string vectors =
      "UNIT ns;\nSTART 0;\nSTOP 1000;\nINPUTS clk;\nOUTPUTS y;\nPATTERN\n0> 0 = X\n50> 1 = X\n"
      "100> 0 = X\n;\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sna_cleanup();
    std::filesystem::remove(file("top.scf"));
    std::filesystem::remove(file("top.snf"));
    if (c.older_file) {
      stimuli(500, {{"clk", SCA_INPUT, clock(100, 500)}, {"y", SCA_OUTPUT, {}}, {"w", SCA_BURIED, {}}});
      const timespec long_ago[2] = {{100, 0}, {100, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, file("top.scf").c_str(), long_ago, 0), 0);
    }
    if (c.netlist) netlist("input clk\noutput y\nnot y = clk delay 10\n");
    qls_test::write_file(file("top.vec"), vectors);
    EXPECT_EQ(sim_start_command_line_simulation(nullptr, nullptr, nullptr, file("top.vec").c_str(), nullptr),
              c.result)
        << ::testing::PrintToString(messages());
    EXPECT_EQ(text(read_channel(file("top.scf"), "clk")), "0@0 1@500 0@1000");
    EXPECT_EQ(text(read_channel(file("top.scf"), "y")), c.y);
    EXPECT_FALSE(std::filesystem::exists(file("top.scf.tmp")));
  }
  ge_register_supervisor_callback(msg_test::supervisor);
}

// A batch run keeps more results in its buffers and writes them back less
// often than a run in the window: over many write-backs of either, the
// channel file ends the same, and a later run in the window writes back as
// often as before.
TEST_F(ControlTest, ABatchRunWritesTheResultsARunInTheWindowWrites) {
  const std::string design = "input clk\noutput y\noutput w\nnot y = clk delay 10\nnot w = y delay 35\n";
  const std::vector<channel> inputs = {
      {"clk", SCA_INPUT, clock(10, 200000)}, {"y", SCA_OUTPUT, {}}, {"w", SCA_OUTPUT, {}}};
  netlist(design);
  stimuli(200000, inputs);
  start();
  ASSERT_EQ(run(), SIM_OK);
  const wave y = output("y"), w = output("w");
  ASSERT_GT(y.size(), 4u * SIM_BATCH_NODE_TRANSITIONS);
  EXPECT_EQ(sim_node_transitions, SIM_NODE_TRANSITIONS);
  sim_terminate();
  sna_cleanup();
  netlist(design);
  stimuli(200000, inputs);
  ASSERT_EQ(sim_start_command_line_simulation(nullptr, nullptr, file("top.scf").c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(text(read_channel(file("top.scf"), "y")), text(y));
  EXPECT_EQ(text(read_channel(file("top.scf"), "w")), text(w));
  EXPECT_EQ(sim_batch_run, 0);
}

// However many steps a command-line run takes between its turns, its
// results are a window run's: each write-back comes when its buffers fill,
// and the run ends at the end time, though w would go on changing.
TEST_F(ControlTest, ABatchRunGivesTheSameResultsHoweverManyStepsItTakesBetweenTurns) {
  // w oscillates once en rises, past the end time.
  const std::string design =
      "input clk en\noutput y\noutput w\nnot y = clk delay 10\nnand w = en w delay 35\n";
  const std::vector<channel> inputs = {{"clk", SCA_INPUT, clock(10, 100000)},
                                       {"en", SCA_INPUT, {{50, 0}, {99950, 1}}},
                                       {"y", SCA_OUTPUT, {}},
                                       {"w", SCA_OUTPUT, {}}};
  netlist(design);
  stimuli(100000, inputs);
  start();
  ASSERT_EQ(run(), SIM_OK);
  const std::string y = text(output("y")), w = text(output("w"));
  ASSERT_GT(output("y").size(), 4u * SIM_BATCH_NODE_TRANSITIONS);
  ASSERT_GT(output("w").size(), 4u * SIM_BATCH_NODE_TRANSITIONS);
  sim_terminate();
  for (int steps : {1, 7, 1000000}) {
    SCOPED_TRACE(steps);
    sna_cleanup();
    netlist(design);
    stimuli(100000, inputs);
    sim_set_batch_steps_per_yield(steps);
    std::filesystem::remove(file("top.hst"));
    ASSERT_EQ(sim_start_command_line_simulation(nullptr, file("top.hst").c_str(), file("top.scf").c_str(),
                                                nullptr, nullptr),
              0);
    EXPECT_EQ(text(read_channel(file("top.scf"), "y")), y);
    EXPECT_EQ(text(read_channel(file("top.scf"), "w")), w);
    // The last step taken is the first at or after the end.
    EXPECT_TRUE(contains(history(), "    Circuit stabilized at 10.0us\n")) << history();
  }
  sim_set_batch_steps_per_yield(1);
}

}  // namespace
