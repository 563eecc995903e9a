// The engine's debug dumps in their file formats, the dumps a run writes
// for the option bits chosen, and the debug dialog.

#include <filesystem>
#include <string>
#include <vector>

#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"
#include "simw/sim_debug.h"
#include "simw/sim_internal.h"
#include "simw/sim_resources.h"
#include "simw/tests/sim_test_support.h"

namespace {

using namespace sim_test;

// The dumps under test all land in top.SDF, which the tests read back whole and compare as text.
// Debug mode and options are globals, so the destructor puts them back to 1 and 0 for whichever
// test runs next.
class DebugTest : public SimTest {
 protected:
  ~DebugTest() override {
    sim_debug_mode = 1;
    sim_debug_options = 0;
  }
  std::string dump() const { return qls_test::read_file(file("top.SDF")); }
  bool dumped() const { return std::filesystem::exists(file("top.SDF")); }
  void clocked() {
    netlist("input clk\noutput y\nnot y = clk delay 10\n");
    stimuli(400, {{"clk", SCA_INPUT, clock(100, 400)}, {"y", SCA_OUTPUT, {}}});
  }
};

TEST_F(DebugTest, EventHeaderWritesEightEntriesALine) {
  sim_event_cell cells[9];
  // Levels cycle through 0 to 3, shown as 0, 1, X and Z, and times run from 1 to 9. The ninth
  // entry is one more than a line holds, so it wraps to a second line that repeats the header's
  // time.
  for (int i = 0; i < 9; ++i)
    cells[i] = {static_cast<logic_level>(i % 4), static_cast<std::uint32_t>(i + 1), nullptr};
  sim_event_header header{1000, cells, cells + 9, cells + 9, 0, 0, nullptr};
  sim_dump_event_header(&header);
  const std::string t = sim_time_text(1000);
  EXPECT_EQ(dump(), t + ">     1 >-> 0    2 >-> 1    3 >-> X    4 >-> Z    5 >-> 0    6 >-> 1    7 >-> X "
                        "   8 >-> Z \n" +
                        t + ">     9 >-> 0 \n\n");
  // Successive dumps add to the same file, so it is removed before the next comparison. Of the two
  // calls below, the empty header leaves a line with its time and the null one leaves nothing.
  std::filesystem::remove(file("top.SDF"));
  sim_event_header empty{20, nullptr, nullptr, nullptr, 0, 0, nullptr};
  sim_dump_event_header(&empty);
  sim_dump_event_header(nullptr);
  EXPECT_EQ(dump(), sim_time_text(20) + ">  \n\n");
}

TEST_F(DebugTest, ActiveDevicesEndWithTheEndMark) {
  // Devices 7, 12 and 3 as the engine links them.
  auto saved = sim_active_links;
  // Each slot holds the number of the next device, so 13 slots are needed to reach index 12. The
  // chain is 7, 12, 3, then -1, which is printed as the unsigned 4294967295.
  sim_active_links.assign(13, 0);
  sim_active_links[7] = 12;
  sim_active_links[12] = 3;
  sim_active_links[3] = -1;
  sim_first_active_device = 7;
  sim_dump_active_devices();
  // With -1 as the first device the list is empty, and just the heading and blank lines are
  // written.
  sim_first_active_device = -1;
  sim_dump_active_devices();
  sim_active_links = saved;
  EXPECT_EQ(dump(),
            "Active Device Array\n-->   7  \n-->  12     3  4294967295  \n\n"
            "Active Device Array\n\n\n");
}

TEST_F(DebugTest, ARunWritesOnlyTheDumpsChosen) {
  clocked();
  start();
  sim_debug_options = 0;
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_FALSE(dumped());  // the mode is on, but no bit is set

  sim_debug_options = SIM_DEBUG_ACTIVE_DEVICES | SIM_DEBUG_OUTPUT_BUFFERS;
  EXPECT_EQ(run(), SIM_OK);
  const std::string text = dump();
  EXPECT_NE(text.find("Active Device Array\n-->"), std::string::npos);
  EXPECT_NE(text.find("Node "), std::string::npos);
  // This arrow marks event header entries, a dump whose bit was not chosen.
  EXPECT_EQ(text.find(">->"), std::string::npos);

  std::filesystem::remove(file("top.SDF"));
  // The option bits stay set here, showing that mode 0 alone suppresses the dumps.
  sim_debug_mode = 0;
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_FALSE(dumped());
}

std::vector<int> pending_clicks;

void click_next(HWND, UINT, UINT, DWORD) {
  HWND dialog = GetActiveWindow();
  if (dialog == nullptr || pending_clicks.empty()) return;
  const int id = pending_clicks.front();
  // The id is removed before the click is sent, because SendMessage returns only once the click is
  // handled, and a tick arriving meanwhile must not repeat it.
  pending_clicks.erase(pending_clicks.begin());
  SendMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Runs the debug dialog, clicking the items in turn.
int debug_dialog(std::vector<int> clicks) {
  MwResetWindows();
  MwRegisterControls();
  sim_register_resources(MwModuleInstance("sim"));
  pending_clicks = std::move(clicks);
  // The timer has to be running before the modal dialog opens, since that call returns only after
  // a click has closed it.
  const UINT timer = SetTimer(nullptr, 0, 10, click_next);
  const int result = ge_dialog_box(MwModuleInstance("sim"), "SIM_DEBUG_DLG", nullptr, sim_debug_dlg_proc);
  KillTimer(nullptr, timer);
  return result;
}

TEST(DebugDialog, BoxesSetTheModeAndTheOptionsOnOkAndCancelAlike) {
  sim_debug_mode = 1;
  sim_debug_options = 0;
  EXPECT_EQ(debug_dialog({101, 196, 197, 200, IDCANCEL}), 1);
  EXPECT_EQ(sim_debug_mode, 0);
  EXPECT_EQ(sim_debug_options, 1 | 2 | 16);
  // The second dialog starts from mode 0 and options 19, kept despite the cancel. Item 101 flips
  // the mode back to 1, and 199 adds 8, giving 27.
  EXPECT_EQ(debug_dialog({101, 199, IDOK}), 1);
  EXPECT_EQ(sim_debug_mode, 1);
  EXPECT_EQ(sim_debug_options, 1 | 2 | 8 | 16);
  sim_debug_options = 0;
}

}  // namespace
