// The Simulator's file commands from the frame menu: running a command file
// goes through the shell's save query first; creating a table file ends
// with H-25-88; saving and restoring the initial values log their lines.

#include <filesystem>
#include <string>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_path.h"
#include "simw/sim_dialogs.h"
#include "simw/sim_internal.h"
#include "simw/tests/sim_window_fixture.h"
#include "snfgen.h"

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

// An input chosen in the Inputs/Outputs dialog belongs to its project: after
// the project changes, the table file is proposed under the new project's
// name and written from the new project's channel file.
TEST_F(FileCommandsTest, ATableFileAfterAProjectChangeComesFromTheNewProjectsChannelFile) {
  std::filesystem::copy_file(file("top.scf"), file("other.scf"));
  EXPECT_EQ(with_steps({text(120, file("other.scf")), click(IDOK)}, [&] { sim_input_outputs(window_); }), 0);
  ASSERT_EQ(std::string(sim_scf_file), file("other.scf"));

  // The second project, in a folder of its own, with other node names.
  std::filesystem::create_directories(file("b"));
  qls_test::write_file(file("b/top.tdf"), "SUBDESIGN top ( ) BEGIN END;\n");
  std::string error;
  ASSERT_TRUE(snfgen::write_snf("input b\noutput z\nnot z = b delay 10\n", "netlist", file("b/top.snf"), &error))
      << error;
  write_channel_file(file("b/top.scf"), 400, {{"b", SCA_INPUT, clock(100, 400)}, {"z", SCA_OUTPUT, {}}});
  ge_set_src_path(file("b/top.tdf").c_str());
  SendMessage(window_, SIM_QLSM_DESIGN_CHANGE, 0, 0);
  sim_window_test::pump();

  std::string proposed;
  EXPECT_EQ(with_steps({sim_window_test::look([&](HWND d) {
                          char t[1025] = "";
                          GetDlgItemText(d, GE_DLG_NAME_BOX, t, sizeof t);
                          proposed = t;
                        }),
                        text(GE_DLG_NAME_BOX, file("b/out.tbl")), click(IDOK)},
                       [&] { sim_create_table_file(window_); }),
            0);
  EXPECT_TRUE(contains(proposed, "top.tbl")) << proposed;
  ASSERT_TRUE(std::filesystem::exists(file("b/out.tbl")));
  const std::string table = qls_test::read_file(file("b/out.tbl"));
  EXPECT_TRUE(contains(table, "From: " + file("b/top.scf") + " ")) << table;
  EXPECT_TRUE(contains(table, "INPUTS b ;\nOUTPUTS z ;\n")) << table;
}

// Within one project, a channel file taken after the dialog's choice (as
// the CHANNEL command takes one) is the table file's source.
TEST_F(FileCommandsTest, ATableFileComesFromTheChannelFileTakenAfterTheDialogsChoice) {
  std::filesystem::copy_file(file("top.scf"), file("other.scf"));
  EXPECT_EQ(with_steps({text(120, file("other.scf")), click(IDOK)}, [&] { sim_input_outputs(window_); }), 0);
  ASSERT_EQ(std::string(sim_scf_file), file("other.scf"));
  ASSERT_EQ(sim_set_input_filename(file("top.scf").c_str(), 1), SIM_OK);
  choose(file("out.tbl"), sim_create_table_file);
  const std::string table = qls_test::read_file(file("out.tbl"));
  EXPECT_TRUE(contains(table, "From: " + file("top.scf") + " ")) << table;
}

TEST_F(FileCommandsTest, InitialValuesAreSavedAndRestored) {
  choose(file("state.sif"), sim_save_state);
  EXPECT_TRUE(std::filesystem::exists(file("state.sif")));
  choose(file("state.sif"), sim_restore_state);
  EXPECT_TRUE(contains(history(), "INITIALIZE WRITE " + file("state.sif") + "\n"));
  EXPECT_TRUE(contains(history(), "INITIALIZE READ " + file("state.sif") + "\n"));
}

}  // namespace
