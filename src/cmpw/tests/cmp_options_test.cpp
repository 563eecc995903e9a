// The compiler options record read from and written to the project's
// assignments and the ini section [COMPILER], and the fitter settings.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "acf/acf.h"
#include "cmp_test_support.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_project.h"

namespace {

using cmp_test::CompilerTest;

// The tests write settings as text, by key or by variable number, read them into cmp_opt and check
// the record, the error count and the messages; for the other direction they change cmp_opt and
// look at what a write stores. Reading is not free of side effects: it can rewrite older forms and
// store defaults or implied settings in the project, so several tests look at the project after a
// read.
class Options : public CompilerTest {
 protected:
  static std::string project(const char* key) {
    const char* value = ge_get_prj_cfg(key);
    return value != nullptr ? value : "<none>";
  }
  static void set_variable(int variable, const char* text) {
    hrw_acf_set_variable(hrw_get_project_hnode_id(), 1, 0, variable, text);
  }
  static std::string variable(int id) {
    char text[256] = "";
    cmp_project_variable_text(id, text, sizeof text);
    return text;
  }
  // Every assignment of the project's .acf as text, to see what a write changed.
  static std::vector<std::string> assignments() {
    std::vector<std::string> all;
    acf_assignment_info query{};
    query.file_kind = ACF_FILE_ACF;
    const hrw_hnode_id node = hrw_get_project_hnode_id();
    // The same query record goes into every call, and the walk ends at the first null. An
    // assignment becomes "variable=value", for example "20=12", with an empty text for a null
    // value.
    for (const void* r = acf_get_next_assignment(node, &query); r != nullptr;
         r = acf_get_next_assignment(node, &query)) {
      acf_assignment_info rec{};
      acf_get_record_info(r, &rec);
      all.push_back(std::to_string(rec.variable) + "=" + (rec.value != nullptr ? rec.value : ""));
    }
    return all;
  }
  // Clears the error count first, so that cmp_num_errors afterwards holds the errors of this read
  // alone, and returns what the read printed.
  std::string read() {
    ::testing::internal::CaptureStdout();
    cmp_num_errors = 0;
    cmp_read_option_file();
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(Options, CompilerDataOfFourteenValuesIsReadAndWrittenBackWithFifteen) {
  ge_put_prj_cfg("COMPILER_DATA", "1,0,1,0,1,0,1,0,1,0,1,0,1,0");
  read();
  const cmp_options& o = cmp_opt;
  // The older form lacks the functional switch; the rest follow in order.
  const int fields[] = {o.do_netext, o.do_netin, o.do_func_snf, o.do_logsyn, o.do_equations, o.do_smp,
                        o.do_ls_process, o.do_balancer, o.do_mpp, o.do_fit, o.do_asm, o.do_db_dump, o.do_db_write};
  // The old form begins 1,0,1,0: the first two values go to do_netext and do_netin, do_func_snf
  // gets 0 without taking a value, and the third value, 1, goes to do_logsyn.
  const int expected[] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
  for (std::size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(fields[i], expected[i]) << i;
  EXPECT_EQ(cmp_num_errors, 0);
  cmp_opt.do_mpp = 1;
  cmp_write_option_file(0, 0);
  // The third value is the functional switch that the older form lacked, and the ninth is the
  // do_mpp just set to 1.
  EXPECT_EQ(project("COMPILER_DATA"), "1,0,0,1,0,1,0,1,1,1,1,0,0,1,0");
}

TEST_F(Options, CompilerDataOfAnotherCountIsAnErrorLocatedInTheAssignmentFile) {
  ge_put_prj_cfg("COMPILER_DATA", "1,1,1");
  const std::string out = read();
  EXPECT_EQ(cmp_num_errors, 1);
  EXPECT_NE(out.find("Illegal value for variable COMPILER_DATA"), std::string::npos) << out;
  EXPECT_EQ(cmp_opt.do_netext, 1);  // the defaults stay
  EXPECT_EQ(cmp_opt.do_db_write, 1);
}

TEST_F(Options, OptimizeForSpeedOutOfRangeIsKeptAndReported) {
  set_variable(20, "12");
  const std::string out = read();
  // Unlike a COMPILER_DATA of the wrong count, which leaves the defaults, the value 12 is taken
  // into the record although it counts as an error.
  EXPECT_EQ(cmp_opt.optimize_for_speed, 12);
  EXPECT_EQ(cmp_num_errors, 1);
  EXPECT_NE(out.find("Illegal value for variable OPTIMIZE_FOR_SPEED"), std::string::npos) << out;
}

TEST_F(Options, DelaySettingsAndTheOneSdfVersion) {
  struct Case {
    const char* edif_writer;
    const char* edif_delays;
    const char* verilog_writer;
    const char* verilog_delays;
    const char* edif_constructs;
    const char* sdf_version;
    int sdf_output;
  };
  // Both writers share one SDF version. With both on, EDIF's 1.0 wins over Verilog's 2.1 (second
  // row); with the EDIF writer off, its SDF_1.0 still sets the constructs, but the version comes
  // from Verilog (third row). With both off, Verilog's setting still gives the version, while
  // sdf_output stays 0 (fourth row).
  const Case cases[] = {
      {"OFF", "ON", "OFF", "", "EDO_FILE", "2.1", 0},
      {"ON", "SDF_1.0", "ON", "SDF_2.1", "SDF_1.0", "1.0", 1},
      {"OFF", "SDF_1.0", "ON", "SDF_2.1", "SDF_1.0", "2.1", 1},
      {"OFF", "OFF", "OFF", "SDF_1.0", "EDO_FILE", "1.0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edif_writer) + c.edif_delays + c.verilog_writer + c.verilog_delays);
    ge_put_prj_cfg("COMPILER_SNF2EDF", c.edif_writer);
    ge_put_prj_cfg("EDIF_DELAY_PROPERTIES", c.edif_delays);
    ge_put_prj_cfg("COMPILER_VERILOG_OUTPUT", c.verilog_writer);
    ge_put_prj_cfg("VERILOG_DELAY_PROPERTIES", c.verilog_delays);
    read();
    EXPECT_STREQ(cmp_opt.edif_delay_constructs, c.edif_constructs);
    EXPECT_STREQ(cmp_opt.sdf_version, c.sdf_version);
    EXPECT_EQ(cmp_opt.sdf_output, c.sdf_output);
  }
  // "ON" was written back in its present form.
  ge_put_prj_cfg("EDIF_DELAY_PROPERTIES", "ON");
  read();
  EXPECT_EQ(project("EDIF_DELAY_PROPERTIES"), "EDO_FILE");
}

TEST_F(Options, AnyNetlistWriterTurnsTheTimingSnfOnOutsideADebugRun) {
  ge_put_prj_cfg("COMPILER_SNF", "OFF");
  ge_put_prj_cfg("COMPILER_VHDL_OUTPUT", "ON");
  read();
  EXPECT_EQ(cmp_opt.do_timing_snf, 1);
  EXPECT_EQ(project("COMPILER_SNF"), "ON");
  // The first read stored ON in the project, so the setting has to be switched off again before
  // the debug run is tried.
  ge_put_prj_cfg("COMPILER_SNF", "OFF");
  cmp_debug_flag = 1;
  read();
  EXPECT_EQ(cmp_opt.do_timing_snf, 0);
}

TEST_F(Options, EdifSettingsOfTheProjectAndTheUsersDefaults) {
  // A new project without the setting takes the user's default.
  while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
  // The projects are released before the file is removed, so that open_project() starts without
  // the old assignments and EDIF_VCC has no value in the project.
  std::remove(dir_.file("top.acf").c_str());
  ge_put_app_cfg("COMPILER", "EDIF_VCC", "MYVCC");
  open_project();
  ge_put_prj_cfg("EDIF_VERSION", "300");
  ge_put_prj_cfg("EDIF_EDC", "/somewhere/vwl.edc");
  ge_put_prj_cfg("EDIF_USE_EDC", "ON");
  read();
  EXPECT_EQ(cmp_opt.edif_version, 300);
  EXPECT_STREQ(cmp_opt.edif_vcc, "MYVCC");
  EXPECT_EQ(project("EDIF_VCC"), "MYVCC");  // written into the project for later reads
  EXPECT_EQ(cmp_opt.edif_use_edc, 0);       // a vendor's command file is not used
  EXPECT_STREQ(cmp_opt.edif_edc, "*.edc");
  // A version other than 300 need not be kept as written: 201 is read as 200.
  ge_put_prj_cfg("EDIF_VERSION", "201");
  read();
  EXPECT_EQ(cmp_opt.edif_version, 200);
}

TEST_F(Options, MappingFilePathsAreStoredShortWhenTheSearchFindsThem) {
  qls_test::TempDir lib;
  qls_test::write_file(lib.file("map.lmf"), "x\n");
  qls_test::write_file(dir_.file("other.lmf"), "x\n");
  ge_put_cfg("USER_LIB", lib.path().c_str());
  char out[CMP_OPT_TEXT_SIZE];
  // The path is cut to its name because a search for map.lmf, with USER_LIB naming this directory,
  // leads back to the same file. A path that the search cannot reach keeps its directory, since
  // the name alone would lose the file.
  cmp_full_path_to_ini_path(lib.file("map.lmf").c_str(), out);
  EXPECT_STREQ(out, "map.lmf");
  cmp_full_path_to_ini_path("/elsewhere/map.lmf", out);
  EXPECT_STREQ(out, "/elsewhere/map.lmf");
  cmp_ini_path_to_full_path("map.lmf", out);
  EXPECT_EQ(std::string(out), lib.file("map.lmf"));
  // A name the search does not find comes back unchanged rather than empty.
  cmp_ini_path_to_full_path("missing.lmf", out);
  EXPECT_STREQ(out, "missing.lmf");
  EXPECT_EQ(cmp_path_is_not_in_cur_dir(dir_.file("other.lmf").c_str()), 0);
  EXPECT_EQ(cmp_path_is_not_in_cur_dir(lib.file("map.lmf").c_str()), 1);
  // The directory belongs to this test, so the search path must not go on naming it.
  ge_put_cfg("USER_LIB", nullptr);
}

TEST_F(Options, ReportSwitchesAreVariablesOfTheProject) {
  set_variable(135, "OFF");
  read();
  EXPECT_EQ(cmp_opt.rpt_equations, 0);
  EXPECT_EQ(cmp_opt.rpt_hierarchy, 1);
  cmp_opt.rpt_equations = 1;
  cmp_write_option_file(0, 0);
  EXPECT_EQ(variable(135), "ON");
}

TEST_F(Options, AWriteRightAfterAReadChangesNothingButTheSdfState) {
  read();
  // Taken after the read, because the read may itself store settings in the project.
  const std::vector<std::string> before = assignments();
  // A value that no setting here produces: the 0 found after the write shows that the write works
  // out the SDF state again, without touching an assignment.
  cmp_opt.sdf_output = 5;
  cmp_write_option_file(0, 0);
  EXPECT_EQ(assignments(), before);
  EXPECT_EQ(cmp_opt.sdf_output, 0);
  cmp_opt.smart_recompile = 1;
  cmp_write_option_file(0, 0);
  EXPECT_EQ(project("SMART_RECOMPILE"), "ON");
}

TEST_F(Options, DesignChangeReadsTheOptionsAndForgetsTotalRecompile) {
  cmp_opt.total_recompile = 1;
  cmp_save_opt_values();
  read();
  EXPECT_EQ(cmp_opt.total_recompile, 1);  // kept in memory across reads
  // A design change reads the options too, but drops this flag, which a plain read leaves alone.
  cmp_qlsm_design_change(nullptr);
  EXPECT_EQ(cmp_opt.total_recompile, 0);
}

TEST_F(Options, FitterPercentagesAreClampedAndOnlyReadInCustomMode) {
  // One value above and one below the range: in CUSTOM mode 5000 comes back as 1000 and 0 as 10.
  // The 20 lies within the range and shows whether the stored value was used at all.
  set_variable(261, "5000");
  set_variable(262, "0");
  set_variable(260, "20");
  // Outside CUSTOM mode the settings' own defaults hold, unless forced.
  EXPECT_EQ(cmp_get_fitter_setting(), CMP_FITTER_NORMAL);
  EXPECT_EQ(cmp_get_fitter_setting_percent(260, 0), 50);
  EXPECT_EQ(cmp_get_fitter_setting_percent(261, 0), 100);
  EXPECT_EQ(cmp_get_fitter_setting_percent(262, 0), 100);
  EXPECT_EQ(cmp_get_fitter_setting_percent(263, 0), 100);
  // The second argument 1 forces the stored 20 to be read although the mode is still NORMAL.
  EXPECT_EQ(cmp_get_fitter_setting_percent(260, 1), 20);
  // Lower case on purpose: the mode is recognized whatever the case, and its name is still given
  // as CUSTOM.
  set_variable(256, "custom");
  EXPECT_EQ(cmp_get_fitter_setting(), CMP_FITTER_CUSTOM);
  EXPECT_EQ(cmp_get_fitter_setting_percent(261, 0), 1000);
  EXPECT_EQ(cmp_get_fitter_setting_percent(262, 0), 10);
  EXPECT_STREQ(cmp_fitter_setting_str(cmp_get_fitter_setting()), "CUSTOM");
}

TEST_F(Options, TheLegacyInsertionSwitchBecomesCustomSettings) {
  set_variable(256, "");
  set_variable(134, "OFF");
  // This query does the conversion: it stores CUSTOM, turns variable 257 off and empties the old
  // switch 134. It must run before the checks below, which look at those effects.
  EXPECT_EQ(cmp_get_fitter_setting(), CMP_FITTER_CUSTOM);
  EXPECT_EQ(variable(256), "CUSTOM");
  EXPECT_EQ(cmp_is_fitter_setting_variable_on(257, 0), 0);
  EXPECT_EQ(variable(134), "");
  EXPECT_EQ(cmp_is_fitter_setting_variable_on(258, 0), 1);
}

TEST_F(Options, FitterSettingWritesOnlyWhatDiffers) {
  set_variable(258, "");
  cmp_write_fitter_setting_str(258, "ON", 0);
  EXPECT_EQ(variable(258), "ON");
  cmp_write_fitter_setting_percent(260, 30, 0);
  EXPECT_EQ(variable(260), "30");
  // Starting at -1, a result that was not filled in cannot pass for a real limit.
  int minimum = -1, maximum = -1, def = -1;
  cmp_get_min_max_def(304, &minimum, &maximum, &def);
  EXPECT_EQ(minimum, 10);
  EXPECT_EQ(maximum, 200);
  EXPECT_EQ(def, 100);
}

TEST_F(Options, TheOlderRouterIsNotUsedForFamilySixteen) {
  // The switch stays on for both families, so the two results differ by the family alone. It is a
  // global and is cleared at the end for the tests that follow.
  cmp_use_old_mux = 1;
  cmp_opt.family = 16;
  EXPECT_EQ(cmp_get_use_old_mux(), 0);
  cmp_opt.family = 2;
  EXPECT_EQ(cmp_get_use_old_mux(), 1);
  cmp_use_old_mux = 0;
}

}  // namespace
