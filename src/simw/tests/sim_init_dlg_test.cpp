// The Initialize Nodes dialog driven by clicks: listing nodes by kind,
// Initialize on the selected lines, Cancel putting the values back, and the
// question whether to apply the values shown, asked once per run.

#include <string>
#include <vector>

#include "simw/sim_dialogs.h"
#include "simw/sim_internal.h"
#include "simw/tests/sim_window_fixture.h"

namespace {

using namespace sim_test;
using sim_window_test::click;
using sim_window_test::look;
using sim_window_test::text;
using sim_window_test::with_steps;

// Reads list box 153 from top to bottom, so the order of the lines can be checked as well as their
// text.
std::vector<std::string> lines(HWND d) {
  std::vector<std::string> all;
  const int count = static_cast<int>(SendDlgItemMessage(d, 153, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char line[1400] = "";
    SendDlgItemMessage(d, 153, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    all.emplace_back(line);
  }
  return all;
}

class InitDialogTest : public sim_window_test::SimulatorWindow {
 protected:
  void SetUp() override {
    SimulatorWindow::SetUp();
    netlist("input b a\noutput y\nand y = a b delay 10\n");
    stimuli(400, {{"a", SCA_INPUT, {}}, {"b", SCA_INPUT, {}}, {"y", SCA_OUTPUT, {}}});
    open();
    sim_set_history(1, 1, file("top.hst").c_str());
    sim_nodes_already_initialized = 0;
  }
  // The steps work on the open dialog, so the last one must close it, by IDOK or IDCANCEL.
  void run_dialog(std::vector<sim_window_test::Step> steps) {
    EXPECT_EQ(with_steps(std::move(steps), [this] { sim_initialize_nodes_dialog(window_); }), 0);
  }
  // Reads the live table, not the dialog: name to record to node to level, all under the netlist
  // lock. An unknown name or a node beyond the table gives -9, which is none of the levels
  // compared here.
  logic_level initial(const char* name) {
    sim_netlist_lock lock;
    const std::uint32_t id = sna_find_name(0, name, sim_snf_handle);
    const snf_name* record = id != 0 ? sna_map_name(id, sim_snf_handle) : nullptr;
    return record != nullptr && record->node < sim_init_table.size() ? sim_init_table[record->node] : -9;
  }
};

// The netlist declares b before a, so "a = X" coming first shows the sorting. y appears once 157
// is ticked and 183 clicked again.
TEST_F(InitDialogTest, ListsTheTickedKindsSortedByName) {
  std::vector<std::string> empty, inputs, both;
  run_dialog({look([&](HWND d) { empty = lines(d); }), click(160), click(156), click(183),
              look([&](HWND d) { inputs = lines(d); }), click(157), click(183),
              look([&](HWND d) { both = lines(d); }), click(IDCANCEL)});
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(inputs, (std::vector<std::string>{"a = X", "b = X"}));
  EXPECT_EQ(both, (std::vector<std::string>{"a = X", "b = X", "y = X"}));
  EXPECT_TRUE(contains(history(), "NODE LIST *\n   Type  Level  Name\n"));
}

TEST_F(InitDialogTest, InitializeSetsTheSelectedLinesAndCancelPutsThemBack) {
  std::vector<std::string> after;
  // No step selects a line, yet Initialize changes both a and b. The levels are read while the
  // dialog is open, since Cancel undoes them.
  run_dialog({click(160), click(156), click(183), text(154, "1"), click(149),
              look([&](HWND) { after = {std::to_string(initial("a")), std::to_string(initial("b"))}; }),
              click(IDCANCEL)});
  EXPECT_EQ(after, (std::vector<std::string>{"1", "1"}));
  EXPECT_NE(initial("a"), SIM_LEVEL_1);
  EXPECT_NE(initial("b"), SIM_LEVEL_1);

  // Closing with OK keeps the level, where Cancel above did not.
  run_dialog({click(160), click(156), click(183), text(154, "0"), click(149), click(IDOK)});
  EXPECT_EQ(initial("a"), SIM_LEVEL_0);
}

TEST_F(InitDialogTest, ApplyingTheShownValuesIsAskedOncePerRun) {
  // Earlier messages stay in the list, so the count is taken relative to this one: the first OK
  // adds one question, the second none.
  const std::size_t before = with(messages(), "Set them now?").size();
  run_dialog({click(IDOK)});
  EXPECT_EQ(with(messages(), "Set them now?").size(), before + 1);
  run_dialog({click(IDOK)});
  EXPECT_EQ(with(messages(), "Set them now?").size(), before + 1);
}

}  // namespace
