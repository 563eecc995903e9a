// The Simulator's file commands from the frame menu: running a command file
// goes through the shell's save query first; creating a table file ends
// with H-25-88; saving and restoring the initial values log their lines.

#include <filesystem>
#include <string>

#include "genlib/app/ge_filedlg.h"
#include "simw/sim_dialogs.h"
#include "simw/sim_internal.h"
#include "simw/tests/sim_window_fixture.h"

namespace {

using namespace sim_test;
using sim_window_test::click;
using sim_window_test::text;
using sim_window_test::with_steps;

class FileCommandsTest : public sim_window_test::SimulatorWindow {
 protected:
  void SetUp() override {
    SimulatorWindow::SetUp();
    netlist("input a\noutput y\nnot y = a delay 10\n");
    stimuli(400, {{"a", SCA_INPUT, clock(100, 400)}, {"y", SCA_OUTPUT, {}}});
    open();
    sim_set_history(1, 1, file("top.hst").c_str());
  }
  // Runs a file command, typing path into its file dialog and pressing OK.
  void choose(const std::string& path, void (*command)(HWND)) {
    EXPECT_EQ(with_steps({text(GE_DLG_NAME_BOX, path), click(IDOK)}, [&] { command(window_); }), 0);
  }
};

TEST_F(FileCommandsTest, CommandFileRunsOnlyWhenTheShellsSaveQueryAgrees) {
  qls_test::write_file(file("go.cmd"), "SIMULATE\n");
  sim_window_test::query_file_save_answer = 0;
  choose(file("go.cmd"), sim_execute_command_file);
  EXPECT_FALSE(contains(history(), "COMMAND "));
  sim_window_test::query_file_save_answer = 1;
  choose(file("go.cmd"), sim_execute_command_file);
  EXPECT_TRUE(contains(history(), "COMMAND " + file("go.cmd") + "\n"));
}

TEST_F(FileCommandsTest, TableFileIsWrittenAndAnnounced) {
  ASSERT_EQ(sim_start_simulation(), SIM_OK);
  choose(file("out.tbl"), sim_create_table_file);
  EXPECT_TRUE(std::filesystem::exists(file("out.tbl")));
  EXPECT_TRUE(contains(history(), "TABLE " + file("out.tbl") + "\n"));
  EXPECT_EQ(with(messages(), "Table file " + file("out.tbl") + " was created").size(), 1u);
}

TEST_F(FileCommandsTest, InitialValuesAreSavedAndRestored) {
  choose(file("state.sif"), sim_save_state);
  EXPECT_TRUE(std::filesystem::exists(file("state.sif")));
  choose(file("state.sif"), sim_restore_state);
  EXPECT_TRUE(contains(history(), "INITIALIZE WRITE " + file("state.sif") + "\n"));
  EXPECT_TRUE(contains(history(), "INITIALIZE READ " + file("state.sif") + "\n"));
}

}  // namespace
