// Smart recompilation: the restart level a change of the assignments
// requires, the level the saved files' times allow, and whole compiles that
// save the databases, find nothing to do, restart at the fitter or fall
// back to a full compile.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <algorithm>
#include <functional>
#include <string>

#include "cmp_test_support.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_family.h"

namespace {

using cmp_test::CompilerTest;
using cmp_test::Fakes;

void add_device(const char* chip, const char* part) {
  hrw_asg_add_device_option(hrw_get_project_hnode_id(), 1, 0, chip, 56, part);
}

void delete_device(const char* chip) { hrw_asg_delete_device_option(hrw_get_project_hnode_id(), 1, 0, chip, 56, nullptr); }

// Sets a file's modification time (seconds since the epoch).
void set_time(const std::string& path, std::time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class Smart : public CompilerTest {
 protected:
  // The compiler sees the user's assignments, and .db0 holds a copy of them.
  void save_as_last_compile() {
    hrw_save_project_assignments(0);
    hrw_acf_copy_file(hrw_get_compiler_hnode_id(), 1, 2);
  }
  // The level that a change of the assignments asks for; differ: whether any differed.
  int level_for(const std::function<void()>& change, int* differ = nullptr) {
    save_as_last_compile();
    change();
    hrw_save_project_assignments(0);
    cmp_smart_action = CMP_START_UNKNOWN;
    const int d = cmp_smart_acf_diff();
    if (differ != nullptr) *differ = d;
    return cmp_smart_action;
  }
  std::string saved(const char* ext) { return dir_.file(std::string("top.") + ext); }
  void write_saved(const char* ext, std::time_t when) {
    qls_test::write_file(saved(ext), "saved\n");
    set_time(saved(ext), when);
  }
};

TEST_F(Smart, EachKindOfChangeAsksForItsRestartLevel) {
  struct Case {
    const char* name;
    std::function<void()> change;
    int lut_family;  // 1: timing requirements steer synthesis
    int level;
  };
  const Case cases[] = {
      {"only a setting that needs nothing", [] { ge_put_prj_cfg("COMPILER_DATA", "1,1,0,1,0,0,0,1,1,1,1,0,1,0,0"); },
       0, CMP_START_UNKNOWN},
      {"a speed grade", [] { hrw_asg_add_chip_spec(hrw_get_project_hnode_id(), 1, 0, "a", "top", 57, "3"); }, 0,
       CMP_START_UNKNOWN},
      {"a Verilog output setting", [] { ge_put_prj_cfg("VERILOG_DELAY_PROPERTIES", "SDF_2.1"); }, 0,
       CMP_START_SNF2EDF},
      {"a netlist writer turned on", [] { ge_put_prj_cfg("COMPILER_VERILOG_OUTPUT", "ON"); }, 0, CMP_START_SNF2EDF},
      {"the timing SNF turned off", [] { ge_put_prj_cfg("COMPILER_SNF", "OFF"); }, 0, CMP_START_SIMNET},
      {"the timing SNF optimiser", [] { ge_put_prj_cfg("OPTIMIZE_SNF", "ON"); }, 0, CMP_START_SIMNET},
      {"a pin", [] { hrw_asg_add_chip_spec(hrw_get_project_hnode_id(), 1, 0, "a", "top", 45, "7"); }, 0,
       CMP_START_FITTER},
      {"the reserved logic cells", [] { ge_put_prj_cfg("RESERVED_PERCENT", "10"); }, 0, CMP_START_FITTER},
      {"the text design output turned on", [] { ge_put_prj_cfg("GENERATE_TDO", "ON"); }, 0, CMP_START_FITTER},
      {"the Vetter turned on", [] { ge_put_prj_cfg("DO_DRC", "ON"); }, 0, CMP_START_NORMAL},
      {"a synthesis option", [] { hrw_acf_set_variable(hrw_get_project_hnode_id(), 1, 0, 20, "7"); }, 0,
       CMP_START_NORMAL},
      {"a tpd requirement of a product-term project", [] { ge_put_prj_cfg("TPD", "20ns"); }, 0, CMP_START_UNKNOWN},
      {"a tpd requirement of a look-up-table project", [] { ge_put_prj_cfg("TPD", "20ns"); }, 1, CMP_START_NORMAL},
      {"a chip added", [] { add_device("second", "BW0610D24"); }, 0, CMP_START_FITTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
    std::remove(dir_.file("top.acf").c_str());
    open_project();
    cmp_smart_can_do_timing_compile = c.lut_family;
    int differ = 0;
    EXPECT_EQ(level_for(c.change, &differ), c.level);
    EXPECT_EQ(differ, 1);
  }
  int differ = 1;
  EXPECT_EQ(level_for([] {}, &differ), CMP_START_UNKNOWN);
  EXPECT_EQ(differ, 0);
}

TEST_F(Smart, APartChangeIsJudgedByDiePackageAndTimingModel) {
  struct Case {
    const char* from;
    const char* to;
    int level;
  };
  const Case cases[] = {
      {"BW0610D24", "BW0610J28", CMP_START_FITTER},  // another package
      {"BW0610D24", "LM0896J84", CMP_START_FITTER},  // another die
      {"BW0610D24", "AUTO", CMP_START_NORMAL},       // no part to compare
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    add_device("top", c.from);
    EXPECT_EQ(level_for([&] {
                delete_device("top");
                add_device("top", c.to);
              }),
              c.level);
    delete_device("top");
  }
  // The synthesis device's die decides the synthesis itself.
  cmp_smart_action = CMP_START_UNKNOWN;
  cmp_handle_device_difference("BW0610D24", "LM0896J84", 1);
  EXPECT_EQ(cmp_smart_action, CMP_START_NORMAL);
  cmp_smart_action = CMP_START_UNKNOWN;
  cmp_smart_can_do_timing_fitting = 0;
  cmp_handle_device_difference("BW0610D24", "BW0610D24", 0);
  EXPECT_EQ(cmp_smart_action, CMP_START_UNKNOWN);
}

TEST_F(Smart, TheSavedFilesTimesBoundTheLevel) {
  const std::time_t t = 1000000000;
  struct Case {
    const char* name;
    std::time_t db0, db1, db2;  // 0: missing
    std::int32_t cnf, ram;
    std::function<void()> change;
    int level;
  };
  const Case cases[] = {
      {"nothing changed and every file is there", t, t + 1, t + 2, 0, 0, nullptr, CMP_START_UNKNOWN},
      {"no .db2", t, t + 1, 0, 0, 0, nullptr, CMP_START_FITTER},
      {"no .db1", t, 0, t + 2, 0, 0, nullptr, CMP_START_NORMAL},
      {"a netlist file newer than .db0", t, t + 1, t + 2, static_cast<std::int32_t>(t + 5), 0, nullptr,
       CMP_START_NORMAL},
      // Written within one clock tick of it, the netlist may be the newer.
      {"a netlist file as new as .db0", t, t + 1, t + 2, static_cast<std::int32_t>(t), 0, nullptr, CMP_START_NORMAL},
      {"a memory file newer than .db2", t, t + 1, t + 2, 0, static_cast<std::int32_t>(t + 5), nullptr,
       CMP_START_SIMNET},
      {"a writer setting with .db2 older than .db1", t, t + 2, t + 1, 0, 0,
       [] { ge_put_prj_cfg("VERILOG_DELAY_PROPERTIES", "SDF_1.0"); }, CMP_START_FITTER},
      {"a pin with .db1 older than .db0", t + 1, t, t + 2, 0, 0,
       [] { hrw_asg_add_chip_spec(hrw_get_project_hnode_id(), 1, 0, "a", "top", 45, "9"); }, CMP_START_NORMAL},
      {"a functional compile", t, t + 1, t + 2, 0, 0, [] { cmp_opt.do_func_snf = 1; }, CMP_START_NORMAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    save_as_last_compile();
    if (c.change) c.change();
    hrw_save_project_assignments(0);
    cmp_smart_action = CMP_START_UNKNOWN;
    cmp_db0_file_time = static_cast<std::int32_t>(c.db0);
    cmp_db1_file_time = static_cast<std::int32_t>(c.db1);
    cmp_db2_file_time = static_cast<std::int32_t>(c.db2);
    cmp_latest_cnf_file_time = c.cnf;
    cmp_latest_ram_content_file_time = c.ram;
    ::testing::internal::CaptureStdout();
    cmp_compute_start_box();
    ::testing::internal::GetCapturedStdout();
    cmp_smart_rpt_cleanup();
    EXPECT_EQ(cmp_smart_action, c.level);
    cmp_opt.do_func_snf = 0;
  }
}

TEST_F(Smart, TheStartOfACompileKeepsOnlyConsistentSavedFiles) {
  cmp_read_option_file();
  const std::time_t t = 1000000000;
  struct Case {
    int smart;
    std::time_t db0, db1;
    int level;
    bool kept;
  };
  const Case cases[] = {
      {1, t, t + 1, CMP_START_UNKNOWN, true},
      {1, t, t, CMP_START_UNKNOWN, true},  // not older counts
      {1, t + 1, t, CMP_START_NORMAL, false},
      {0, t, t + 1, CMP_START_NORMAL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smart * 100 + c.level);
    write_saved("db0", c.db0);
    write_saved("db1", c.db1);
    write_saved("db2", c.db1);
    cmp_opt.smart_recompile = c.smart;
    ::testing::internal::CaptureStdout();
    cmp_smart_recompile_init(0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(cmp_smart_action, c.level);
    EXPECT_EQ(cmp_smart_write_db, c.smart);
    for (const char* ext : {"db0", "db1", "db2"}) EXPECT_EQ(qls_test::file_exists(saved(ext)), c.kept) << ext;
  }
}

TEST_F(Smart, DeletingSavedFiles) {
  cmp_smart_build_paths();
  for (const char* ext : {"db0", "db1", "db2"}) qls_test::write_file(saved(ext), "x\n");
  cmp_delete_db_files(cmp_db2_file_path);
  EXPECT_FALSE(qls_test::file_exists(saved("db2")));
  EXPECT_TRUE(qls_test::file_exists(saved("db1")));
  EXPECT_TRUE(qls_test::file_exists(saved("db0")));
  cmp_delete_db_files(nullptr);
  EXPECT_FALSE(qls_test::file_exists(saved("db1")));
  EXPECT_FALSE(qls_test::file_exists(saved("db0")));
}

// Whole compiles with recording services that write the saved databases.
class SmartCompiles : public Smart {
 protected:
  void SetUp() override {
    Smart::SetUp();
    ge_put_prj_cfg("SMART_RECOMPILE", "ON");
    record_services();
    fakes_.on["mpp"] = [] { cmp_smart_mpp_name_merge_done(0); };
  }
  std::string compile_again() {
    fakes_.calls.clear();
    return compile();
  }
};

TEST_F(SmartCompiles, SaveFindNothingToDoRestartAtTheFitterAndFallBack) {
  std::string out = compile();
  for (const char* ext : {"db0", "db1", "db2"}) EXPECT_TRUE(qls_test::file_exists(saved(ext))) << ext;
  EXPECT_NE(out.find("Project compilation was successful"), std::string::npos) << out;

  // Nothing changed: stages 0 and 1, and every shown stage is done.
  cmp_reset_boxes(0);
  out = compile_again();
  EXPECT_NE(out.find("Project is up to date"), std::string::npos) << out;
  const std::vector<std::string> unchanged = {"db_begin",
                                              "dbb_entry:1:1",
                                              "db_lock_names_database:1",
                                              "db_lock_names_database:0",
                                              "db_unlock_names_database:1:0",
                                              "db_unlock_names_database:1:1",
                                              "db_end"};
  EXPECT_EQ(fakes_.calls, unchanged);
  EXPECT_EQ(finished_boxes(), "0134568");
  for (const char* ext : {"db0", "db1", "db2"}) EXPECT_TRUE(qls_test::file_exists(saved(ext))) << ext;

  // A pin changed: the fitter starts from .db1.
  hrw_asg_add_chip_spec(hrw_get_project_hnode_id(), 1, 0, "a", "top", 45, "7");
  out = compile_again();
  const std::vector<std::string> from_fitter = {
      "db_begin", "dbb_entry:1:1", "db_read_database:db1", "dbb_entry:5:1", "ls_setup_vcc_gnd_equ_pt", "mpp",
      "mpp_fit:3", "db_lock_names_database:1", "nam_write_names_db", "nam_compute_fan_in",
      "db_unlock_names_database:1:1", "db_write_database:db2", "sn_entry", "as_asm:100",
      "db_unlock_names_database:1:0", "db_unlock_names_database:1:1", "db_end"};
  EXPECT_EQ(fakes_.calls, from_fitter);

  // .db1 cannot be read: back to stage 0, a full compile, and nothing is
  // updated on the database that did not load.
  hrw_asg_add_chip_spec(hrw_get_project_hnode_id(), 1, 0, "b", "top", 45, "8");
  fakes_.read_result = 0;
  out = compile_again();
  EXPECT_NE(out.find("Can't read smart recompilation database"), std::string::npos) << out;
  ASSERT_GE(fakes_.calls.size(), 6u);
  const std::vector<std::string> fallback(fakes_.calls.begin(), fakes_.calls.begin() + 6);
  EXPECT_EQ(fallback, (std::vector<std::string>{"db_begin", "dbb_entry:1:1", "db_read_database:db1", "db_end",
                                                "db_begin", "dbb_entry:1:1"}));
  for (const std::string& c : fakes_.calls) EXPECT_NE(c, "dbb_entry:5:1");
  EXPECT_NE(std::find(fakes_.calls.begin(), fakes_.calls.end(), "dbb_entry:6:1"), fakes_.calls.end());
  EXPECT_NE(out.find("Project compilation was successful"), std::string::npos) << out;
}

// A restart at the partitioner takes up the saved synthesis of a compile's
// first run, with the parity buffers that synthesis counted (the
// partitioner weighs them; synthesis does not run in the restart).  A .db1
// that a later run of the compile wrote (here the chains cut), or one whose
// mark is missing, older than it or not this program's, is compiled again
// whole: the weighing that kept it may end otherwise.
TEST_F(SmartCompiles, ARestartAtThePartitionerTakesUpOnlyAFirstRunsSynthesis) {
  cmp_service_table services = cmp_test::recording_services();
  services.ls_parity_buffer_counts = [](int* made, int* cascades_possible) {
    *made = 3;
    *cascades_possible = 1;
  };
  services.ls_set_parity_buffer_counts = [](int made, int cascades_possible) {
    cmp_test::call("ls_set_parity_buffer_counts:" + std::to_string(made) + ":" + std::to_string(cascades_possible));
  };
  cmp_set_services(services);
  int pin = 7;
  // A pin changed: the compile restarts at the partitioner where it can.
  const auto compile_after_a_pin_change = [&] {
    hrw_asg_add_chip_spec(hrw_get_project_hnode_id(), 1, 0, "a", "top", 45, std::to_string(pin++).c_str());
    return compile_again();
  };
  const auto called = [&](const char* service) {
    return std::find(fakes_.calls.begin(), fakes_.calls.end(), service) != fakes_.calls.end();
  };
  compile();
  EXPECT_EQ(qls_test::read_file(saved("dbr")), "first-run-synthesis 3 1\n");
  compile_after_a_pin_change();
  EXPECT_TRUE(called("db_read_database:db1"));
  EXPECT_TRUE(called("ls_set_parity_buffer_counts:3:1"));
  EXPECT_FALSE(called("ls_begin"));

  const struct {
    const char* mark;  // nullptr: none
    bool older;        // than the .db1
  } unusable[] = {
      {nullptr, false},
      {"first-run-synthesis 3 1\n", true},
      {"first-run-synthesis 3\n", false},
      {"first-run-synthesis 3 1 2\n", false},
      {"first-run-synthesis -1 0\n", false},
      {"later-run-synthesis 3 1\n", false},
  };
  for (const auto& u : unusable) {
    SCOPED_TRACE(u.mark != nullptr ? u.mark : "no mark");
    std::remove(saved("dbr").c_str());
    if (u.mark != nullptr) qls_test::write_file(saved("dbr"), u.mark);
    if (u.older) set_time(saved("dbr"), std::time(nullptr) - 100);
    compile_after_a_pin_change();
    EXPECT_FALSE(called("db_read_database:db1"));
    EXPECT_FALSE(called("ls_set_parity_buffer_counts:3:1"));
    EXPECT_TRUE(called("ls_begin"));
    // The whole compile's first run marks its synthesis again.
    EXPECT_EQ(qls_test::read_file(saved("dbr")), "first-run-synthesis 3 1\n");
  }

  // The first run asks for the chains cut: the .db1 the second run writes
  // has no mark, and the next restart is a whole compile.
  fakes_.mpp_result = 6;
  fakes_.on["ls_allow_xor_operand_buffers"] = [this] { fakes_.mpp_result = 1; };
  compile_after_a_pin_change();
  EXPECT_TRUE(qls_test::file_exists(saved("db1")));
  EXPECT_FALSE(qls_test::file_exists(saved("dbr")));
  fakes_.on.erase("ls_allow_xor_operand_buffers");
  compile_after_a_pin_change();
  EXPECT_FALSE(called("db_read_database:db1"));
  EXPECT_TRUE(called("ls_begin"));
}

TEST_F(SmartCompiles, AnErrorKeepsOnlyTheSavedFilesOfTheStagesItDidNotReach) {
  // An error in the logic synthesizer: nothing saved is consistent any more.
  compile();
  hrw_acf_set_variable(hrw_get_project_hnode_id(), 1, 0, 20, "7");
  fakes_.on["ls_process"] = [] { eh_msg(0x452A0022, "X"); };
  compile_again();
  for (const char* ext : {"db0", "db1", "db2"}) EXPECT_FALSE(qls_test::file_exists(saved(ext))) << ext;
  // An error in the partitioner: the database saved before it stays.
  fakes_.on.erase("ls_process");
  compile_again();
  hrw_asg_add_chip_spec(hrw_get_project_hnode_id(), 1, 0, "a", "top", 45, "7");
  fakes_.on["mpp"] = [] { eh_msg(0x452A0022, "X"); };
  fakes_.mpp_result = 0;
  compile_again();
  EXPECT_TRUE(qls_test::file_exists(saved("db0")));
  EXPECT_TRUE(qls_test::file_exists(saved("db1")));
  EXPECT_FALSE(qls_test::file_exists(saved("db2")));
}

}  // namespace
