// The Simulator window driven by messages on the headless window layer: the
// enabling of controls and frame-menu items in every state, the layout's
// edge cases, the options read from the project settings, the meter, the
// close and design-change queries and the shell's task messages.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "simw/sim_internal.h"
#include "simw/tests/sim_window_fixture.h"

namespace {

using namespace sim_test;
using sim_window_test::pump;
using sim_window_test::SimulatorWindow;

// Checks the Simulator window by driving it from outside: a test loads a small design with
// counter(), opens the window with open(), then sends messages or writes globals such as sim_state
// and reads back controls, menu items, globals and recorded messages. counter() comes first so
// that the window opens on a project that already has a netlist and channels. The simulator's
// globals are shared by the whole process, so tests that force sim_state set it back to
// SIM_STATE_STOPPED before the fixture tears the window down.
class WindowTest : public SimulatorWindow {
 protected:
  // An inverter driven by a clock. The length 4000 is in tenths of a nanosecond, so a full run
  // ends at 400.0ns; y has no stimulus because the simulation produces it.
  void counter() {
    netlist("input clk\noutput y\nnot y = clk delay 10\n");
    stimuli(4000, {{"clk", SCA_INPUT, clock(100, 4000)}, {"y", SCA_OUTPUT, {}}});
  }
  bool said(const std::string& part) const { return !with(messages(), part).empty(); }
};

// The states in the order of the table's columns.
const int kStates[] = {SIM_STATE_RUNNING, SIM_STATE_PAUSED,   SIM_STATE_STOPPED,
                       SIM_STATE_STARTING, SIM_STATE_DISABLED, SIM_STATE_CONVERTING};

// One row of the enabling table. The string is indexed in step with kStates, so it needs one
// character per state in that order: "011000" for Start means enabled when paused and stopped, and
// disabled in the other four.
struct control_case {
  HWND* control;
  const char* name;
  const char* on;  // one letter per state: 1 enabled, 0 disabled
};

// Menu items are looked up by command id in the frame's menu, not in the window's, so no handle is
// kept here.
struct menu_case {
  int command;
  const char* on;  // 1 enabled, 0 grayed
};

TEST_F(WindowTest, EnablingFollowsTheStateForEveryControlAndMenuItem) {
  counter();
  open();
  ASSERT_EQ(sim_state, SIM_STATE_STOPPED);
  const control_case controls[] = {
      {&sim_h_start, "Start", "011000"},
      {&sim_h_pause, "Pause", "100000"},
      {&sim_h_stop, "Stop", "110001"},
      {&sim_h_hardware, "Use Device", "001011"},
      {&sim_h_checkout, "Check Outputs", "001011"},
      {&sim_h_start_time, "Start Time", "001011"},
      {&sim_h_start_time_label, "Start Time label", "001011"},
      {&sim_h_end_time, "End Time", "001011"},
      {&sim_h_end_time_label, "End Time label", "001011"},
      {&sim_h_sim_time, "Simulation Time", "111011"},
      {&sim_h_sim_time_label, "Simulation Time label", "111011"},
      {&sim_h_sethold, "Setup/Hold", "111011"},
      {&sim_h_glitch_label, "Glitch box", "111011"},
      {&sim_h_oscillation_label, "Oscillation box", "111011"},
      {&sim_h_glitch, "Glitch field (box clear)", "000000"},
  };
  // The netlist has no memories: Initialize Memory stays gray.
  const menu_case menu[] = {
      {0x4100, "001000"}, {0x4101, "001000"}, {0x4102, "011000"}, {0x4103, "001011"},
      {0x4104, "011011"}, {0x4105, "001011"}, {0x4106, "000000"},
  };
  for (std::size_t s = 0; s < std::size(kStates); ++s) {
    SCOPED_TRACE(kStates[s]);
    // Writing the state directly tests the enabling function alone, without a real run having to
    // reach each state.
    sim_state = kStates[s];
    sim_enable_simulator_window();
    for (const control_case& c : controls)
      EXPECT_EQ(IsWindowEnabled(*c.control) != 0, c.on[s] == '1') << c.name;
    for (const menu_case& m : menu) EXPECT_EQ(!grayed(m.command), m.on[s] == '1') << std::hex << m.command;
  }
  sim_state = SIM_STATE_STOPPED;
  sim_enable_simulator_window();
}

TEST_F(WindowTest, CheckedIntervalBoxesEnableTheirFieldsOutsideTheLockedState) {
  counter();
  open();
  SetWindowText(sim_h_glitch, "2");
  // The command toggles the box: this first one checks it, rewrites the bare "2" with its unit and
  // sets the option bit; the second one below undoes the check and the bit.
  SendMessage(window_, WM_COMMAND, SIM_ID_GLITCH_LABEL, 0);
  EXPECT_EQ(text_of(sim_h_glitch), "2ns");
  EXPECT_TRUE(IsWindowEnabled(sim_h_glitch));
  EXPECT_TRUE(sim_options & SIM_OPT_GLITCH);
  // A checked box is not enough: while a run is starting the field is locked, and it opens again
  // once the state is running.
  sim_state = SIM_STATE_STARTING;
  sim_enable_simulator_window();
  EXPECT_FALSE(IsWindowEnabled(sim_h_glitch));
  sim_state = SIM_STATE_RUNNING;
  sim_enable_simulator_window();
  EXPECT_TRUE(IsWindowEnabled(sim_h_glitch));
  sim_state = SIM_STATE_STOPPED;
  SendMessage(window_, WM_COMMAND, SIM_ID_GLITCH_LABEL, 0);
  EXPECT_FALSE(IsWindowEnabled(sim_h_glitch));
  EXPECT_FALSE(sim_options & SIM_OPT_GLITCH);
}

TEST_F(WindowTest, LayoutBelowTheMinimumKeepsNoGapAndOverlapsTheButtons) {
  counter();
  open();
  int min_w = 0, min_h = 0;
  sim_calculate_width_and_height(&min_w, &min_h);
  EXPECT_EQ(min_w, sim_osc_width + sim_edit_field_width + sim_check_width + 4 * sim_text_height);
  EXPECT_EQ(min_h, 6 * sim_text_height + sim_edit_field_height + 109);

  // Positions are compared in the parent's client coordinates, since GetWindowRect gives screen
  // coordinates that would shift with the frame.
  auto origin = [](HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(control), &p);
    return p;
  };
  // At the minimum size: vgap 0, hmargin 5.
  sim_arrange_controls(min_w, min_h);
  EXPECT_EQ(origin(sim_h_checkout).x, 5);
  EXPECT_EQ(origin(sim_h_start).y, min_h - 29);
  EXPECT_EQ(sim_meter_rect.top, min_h - 29 - 45);
  // Below it the same margins hold.
  sim_arrange_controls(min_w - 40, min_h - 50);
  EXPECT_EQ(origin(sim_h_checkout).x, 5);
  EXPECT_EQ(origin(sim_h_start).y, min_h - 50 - 29);
  // A width below the four buttons gives a negative gap: Start begins left of
  // the client area and the buttons overlap.
  const int narrow = sim_open_scf_width + 222 - 20;
  // The buttons need sim_open_scf_width + 3 * 74 pixels and the width is 20 short. Start at -4
  // fits that shortage shared over five gaps (-20 / 5).
  sim_arrange_controls(narrow, min_h);
  EXPECT_EQ(origin(sim_h_start).x, -4);
  EXPECT_LT(origin(sim_h_pause).x, origin(sim_h_start).x + 74);
  // Wider than the minimum: hmargin grows by a fifth of the surplus.
  sim_arrange_controls(min_w + 100, min_h + 90);
  // 5 + 100 / 5 = 25. The 90 extra pixels of height likewise raise the gap under the buttons from
  // 0 to 10.
  EXPECT_EQ(origin(sim_h_checkout).x, 25);
  EXPECT_EQ(origin(sim_h_start).y, min_h + 90 - 10 - 29);

  // Null results are reported in a message that names the function.
  sim_calculate_width_and_height(nullptr, nullptr);
  EXPECT_TRUE(said("sim_calculate_width_and_height"));
}

// Project settings kept in a map for the test.
std::map<std::string, std::string> settings;
// The callbacks capture nothing and work on the map above, so tests can fill and inspect it
// directly.
const ge_project_settings kSettings = {
    [](const char* key) -> const char* {
      // A missing key gives null, not an empty string. The returned pointer lasts only until that
      // entry is changed or erased.
      auto it = settings.find(key);
      return it == settings.end() ? nullptr : it->second.c_str();
    },
    [](const char* key, const char* value) {
      // Storing null or an empty value removes the key, so a later read gives null again.
      if (value == nullptr || value[0] == '\0')
        settings.erase(key);
      else
        settings[key] = value;
    },
    [](int variable, char* buffer, int size) {
      if (buffer != nullptr && size > 0) buffer[0] = '\0';
      return variable;
    },
};

TEST_F(WindowTest, OptionsComeFromTheProjectSettings) {
  counter();
  settings.clear();
  // The map must be in place before the puts, and the puts before open(), because the window takes
  // its options from the settings while opening.
  const ge_project_settings old = ge_set_project_settings(kSettings);
  ge_put_prj_cfg("GLITCH_STATE", "on");
  ge_put_prj_cfg("GLITCH_REPORT", "5ns");
  ge_put_prj_cfg("SETUP_REPORT", "on");
  ge_put_prj_cfg("OSCILLATION_STATE", "ON");
  ge_put_prj_cfg("OSCILLATION_REPORT", "not a time");
  open();
  // The same lower-case "on" leaves the glitch box clear but checks the setup/hold box. The 5ns
  // interval is still shown although its box is clear.
  EXPECT_FALSE(SendMessage(sim_h_glitch_label, BM_GETCHECK, 0, 0));
  EXPECT_FALSE(sim_options & SIM_OPT_GLITCH);
  EXPECT_TRUE(SendMessage(sim_h_sethold, BM_GETCHECK, 0, 0));
  EXPECT_TRUE(sim_options & SIM_OPT_SETUP_HOLD);
  // An unreadable interval is reported under its key and the field falls back to zero.
  EXPECT_TRUE(said("OSCILLATION_REPORT"));
  EXPECT_EQ(text_of(sim_h_oscillation), "0.0ns");
  EXPECT_EQ(text_of(sim_h_glitch), "5ns");
  // The settings are process-wide, so the previous ones go back for later tests.
  ge_set_project_settings(old);
}

TEST_F(WindowTest, MeterAndTimeFollowTheRun) {
  counter();
  open();
  // A time past the end is held at the end, in the meter and in the text.
  sim_update_meters(sim_end_time + 1000);
  EXPECT_EQ(sim_meter_state, 2);
  EXPECT_EQ(text_of(sim_h_sim_time), sim_time_text(sim_end_time));
  const sim_time saved_start = sim_start_time;
  sim_start_time = sim_end_time;  // a run of no length is complete
  sim_update_meters(sim_end_time);
  EXPECT_EQ(sim_meter_state, 2);
  EXPECT_EQ(sim_percent_done, 100);
  sim_start_time = saved_start;
}

TEST_F(WindowTest, ClosingAndDesignChangesAskWhileARunIsOn) {
  counter();
  open();
  // A nonzero answer lets the shell go on to close the window; when stopped, it comes without a
  // question.
  EXPECT_EQ(SendMessage(window_, SIM_QLSM_CLOSE_QUERY, 0, 0), 1);  // stopped
  sim_state = SIM_STATE_PAUSED;
  EXPECT_EQ(SendMessage(window_, SIM_QLSM_IS_TASK_RUNNING, 0, 0), 1);
  shell_.rec.box_answer = IDCANCEL;
  EXPECT_EQ(SendMessage(window_, SIM_QLSM_CLOSE_QUERY, 0, 0), 0);
  EXPECT_EQ(SendMessage(window_, SIM_QLSM_QUERY_DESIGN_CHANGE, 0, 0), 0);
  sim_state = SIM_STATE_STARTING;
  shell_.rec.box_answer = IDOK;
  EXPECT_EQ(SendMessage(window_, SIM_QLSM_QUERY_DESIGN_CHANGE, 0, 0), 1);
  // Agreeing to a design change during start-up abandons the run, whereas cancelling refuses the
  // change.
  EXPECT_EQ(sim_state, SIM_STATE_ABANDONED);
  EXPECT_EQ(count("QSIM64"), 0);  // boxes show no help names
  // The two paused queries each asked once and the starting one asked with its own wording; the
  // task-running query asked nothing.
  EXPECT_EQ(with(messages(), "in progress").size(), 2u);
  EXPECT_EQ(with(messages(), "preparing").size(), 1u);
  sim_state = SIM_STATE_STOPPED;
}

TEST_F(WindowTest, OtherToolsTasksDisableTheWindow) {
  counter();
  open();
  // The simulator's own task must not lock its own window; only another module's type, here 4,
  // disables it until the matching end message.
  SendMessage(window_, SIM_QLSM_TASK_BEGIN, SIM_MODULE_TYPE, 0);
  EXPECT_EQ(sim_state, SIM_STATE_STOPPED);
  SendMessage(window_, SIM_QLSM_TASK_BEGIN, 4, 0);
  EXPECT_EQ(sim_state, SIM_STATE_DISABLED);
  EXPECT_FALSE(IsWindowEnabled(sim_h_start));
  SendMessage(window_, SIM_QLSM_TASK_END, 4, 0);
  EXPECT_EQ(sim_state, SIM_STATE_STOPPED);
  EXPECT_TRUE(IsWindowEnabled(sim_h_start));
}

TEST_F(WindowTest, StartRunsToTheEndAndShowsTheEndTime) {
  counter();
  open();
  SendMessage(window_, WM_COMMAND, SIM_ID_START, 0);
  // Stopped is also the state before Start, so the meter and the time below are what show that the
  // run went through.
  pump();
  EXPECT_EQ(sim_state, SIM_STATE_STOPPED);
  EXPECT_EQ(sim_meter_state, 2);
  EXPECT_EQ(text_of(sim_h_sim_time), "400.0ns");
  EXPECT_TRUE(IsWindowEnabled(sim_h_start));
}

TEST_F(WindowTest, NoInternalErrorsWhileTheWindowWorks) {
  counter();
  open();
  for (int state : kStates) {
    sim_state = state;
    sim_enable_simulator_window();
  }
  sim_state = SIM_STATE_STOPPED;
  EXPECT_TRUE(with(messages(), "Internal Error").empty());
}

TEST_F(WindowTest, HelpTopicsByControlAndByPoint) {
  counter();
  open();
  EXPECT_STREQ(sim_help_topic(1, SIM_ID_START), "si_basic_startbutton");
  // An id without a topic of its own falls back to the general one, as does the unhandled kind 3.
  EXPECT_STREQ(sim_help_topic(1, 0x4015), "sim context");
  EXPECT_STREQ(sim_help_topic(3, 0), "sim context");
  // Kind 2 takes a client point packed into one value. The meter's rectangle is set by the layout,
  // so this needs the window open.
  const LPARAM meter = MAKELPARAM(sim_meter_rect.left + 10, sim_meter_rect.top + 5);
  EXPECT_STREQ(sim_help_topic(2, meter), "si_basic_compbar");
}

}  // namespace
