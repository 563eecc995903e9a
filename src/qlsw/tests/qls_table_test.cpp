// The program's own module table in batch mode: every row binds and
// registers in table order with the attributes its module declares, the
// library and the message module initialise first and go down last, and the
// rows of modules not built yet say so when they are called.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "genlib/ge_module.h"
#include "mw/mw_resource.h"
#include "qlsw/qls.h"
#include "qlsw/qls_unbuilt_modules.h"
#include "support/qls_testutil.h"

namespace {

class TableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp = new qls_test::TempDir;
    ge_set_command_line_mode(1);
    qls_initialize();
    qls_load_all_applications(nullptr);
  }
  static void TearDownTestSuite() { delete tmp; }
  static qls_test::TempDir* tmp;
};

qls_test::TempDir* TableTest::tmp = nullptr;

TEST_F(TableTest, EveryRowIsRegisteredWithItsDeclaredAttributes) {
  ASSERT_EQ(qls_query_master_app_id(), QLS_DLL_TABLE_ROWS + 1);
  for (int row = 0; row < QLS_DLL_TABLE_ROWS; ++row) {
    const qls_declared_module& d = qls_declared_modules[row];
    ASSERT_STREQ(qls_dll_table[row].name, d.name);
    mapp_rec* r = qls_get_mapp_rec_ptr(static_cast<std::uint16_t>(row + 1));
    mapp_attributes* a = qls_get_mapp_attrib_rec_ptr(r);
    EXPECT_EQ(qls_get_mapp_module_id(a), d.module_id) << d.name;
    EXPECT_EQ(qls_get_mapp_type(a), d.mapp_type) << d.name;
    EXPECT_EQ(qls_get_mapp_init_priority(a), d.init_priority) << d.name;
    EXPECT_EQ(qls_get_mapp_exit_priority(a), d.exit_priority) << d.name;
    EXPECT_EQ(qls_get_mapp_handle(r), MwModuleInstance(d.name)) << d.name;
    if (d.mapp_type == 3) {
      EXPECT_EQ(qls_get_mapp_editor_type(a), d.editor_type) << d.name;
      EXPECT_EQ(qls_get_mapp_edits(a, 0), d.edits[0]) << d.name;
      EXPECT_EQ(qls_get_mapp_edits(a, 1), d.edits[1]) << d.name;
    }
  }
}

TEST_F(TableTest, SpecialModulesAreFound) {
  EXPECT_STREQ(qls_dll_table[qls_get_compiler_mapp_id() - 1].name, "cmp");
  EXPECT_STREQ(qls_dll_table[qls_get_simulator_mapp_id() - 1].name, "sim");
  EXPECT_STREQ(qls_dll_table[qls_get_hierarchy_mapp_id() - 1].name, "hrwddsp");
  EXPECT_STREQ(qls_dll_table[qls_get_timing_analyzer_mapp_id() - 1].name, "tan");
}

std::vector<std::string> order(std::uint16_t (*next)(std::uint16_t)) {
  std::vector<std::string> names;
  for (std::uint16_t id = next(0); id != 0; id = next(id)) names.push_back(qls_dll_table[id - 1].name);
  return names;
}

TEST_F(TableTest, LibraryAndMessagesComeUpFirstAndGoDownLast) {
  const std::vector<std::string> init = order(qls_get_next_init_mapp_rec_id);
  ASSERT_EQ(init.size(), static_cast<std::size_t>(QLS_DLL_TABLE_ROWS));
  EXPECT_EQ(std::vector<std::string>(init.begin(), init.begin() + 5),
            (std::vector<std::string>{"ge", "msg", "acf", "an", "aed"}));
  const std::vector<std::string> exit = order(qls_get_next_exit_mapp_rec_id);
  ASSERT_EQ(exit.size(), static_cast<std::size_t>(QLS_DLL_TABLE_ROWS));
  EXPECT_EQ(exit.front(), "acf");
  EXPECT_EQ(std::vector<std::string>(exit.end() - 3, exit.end()), (std::vector<std::string>{"vhd", "msg", "ge"}));
}

TEST_F(TableTest, BuiltModulesAnswerTheModuleQuery) {
  for (const char* built : {"ge", "sy", "msg", "eh", "bm", "pg", "hdb", "hrwbdb", "cmp", "dbb", "mdl", "nam", "bak", "acf", "db", "sna", "sim", "tan", "pgm"})
    EXPECT_TRUE(ge_module_is_built_in(built)) << built;
  for (const char* unbuilt : {"s2e", "unknown"}) EXPECT_FALSE(ge_module_is_built_in(unbuilt)) << unbuilt;
}

// The rows of the module table that each module folder of src/ provides.
const std::map<std::string, std::vector<std::string>> kFolderRows = {
    {"acf", {"acf"}},         {"odftonet", {"an"}},    {"aedw", {"aed"}},      {"agp", {"agp"}},
    {"arcw", {"arc"}},        {"asgw", {"asg"}},       {"asm", {"asm"}},       {"bak", {"bak"}},
    {"balancer", {"ba"}},     {"bigmaths", {"bm"}},    {"cedw", {"wed"}},      {"clpw", {"clp"}},
    {"clrw", {"clr"}},        {"cmpw", {"cmp"}},       {"cprw", {"wpr"}},      {"database", {"db"}},
    {"dbb", {"dbb"}},         {"ddm", {"ddm"}},        {"drc", {"drc"}},       {"edf2cnf", {"e2c"}},
    {"errhand", {"eh"}},      {"fed", {"fed"}},        {"ffdw", {"ffd"}},      {"fitter", {"fit"}},
    {"l2p", {"l2p"}},  {"svf", {"svf"}},        {"fsn", {"fsn"}},       {"g2cw", {"g2c"}},
    {"gedw", {"gedmain", "geddsp", "ged", "gedutil"}}, {"genlib", {"ge", "sy"}}, {"giow", {"gio"}},
    {"hdb", {"hdb"}},         {"hlpw", {"hlp"}},       {"hrw", {"hdb", "hrwbdb", "hrwddsp"}},
    {"j2p", {"j2p"}},         {"lnk", {"lnk"}},        {"logsyn", {"ls"}},     {"mls", {"mls"}},
    {"mpp", {"mpp"}},         {"msgw", {"msg"}},       {"nam", {"nam"}},       {"mux", {"mux"}},
    {"olm", {"olm"}},         {"pargen", {"pg"}},      {"pgmw", {"pgm"}},      {"phmw", {"phm"}},
    {"pgdw", {"phm"}},        {"pof2jed", {"p2j"}},    {"primsyn", {"ps"}},    {"prtw", {"prt"}},
    {"ptaw", {"pta"}},        {"s2ew", {"s2e"}},       {"scaw", {"sca"}},      {"sedw", {"sed"}},
    {"simnet", {"sn"}},       {"simw", {"sim"}},       {"smf2odf", {"smv"}},   {"snfaccss", {"sna"}},
    {"state", {"smp"}},       {"tanw", {"tan"}},       {"tdf2cnf", {"mdl"}},   {"tedw", {"ted"}},
    {"tlmw", {"tlm"}},        {"tpd", {"tpd"}},        {"tpr", {"tpr"}},       {"tstw", {"tst"}},
    {"vec", {"vec"}},         {"wfpw", {"wfp"}},       {"x2c", {"x2c"}},       {"vhd", {"vhd"}},
    {"wedw", {"wed"}},
};
// Folders that are no module of the table: shared headers, the platform
// layer, the shell itself with its plug board and the separate confedit
// program.
const std::set<std::string> kNotInTable = {"h", "hw", "mw", "qlsw", "plug", "confedit"};
// Rows whose folder has code while the module itself is still to come: the
// hierarchy display window, the graphic editor's window, display and main
// modules (the folder holds the drawing utilities so far), primitive
// synthesis (its queries only), the netlist writers (their top-level pin
// tables only) and the programmer (its data so far, without its window).
const std::set<std::string> kRowsToCome = {"hrwddsp", "gedmain", "geddsp", "ged", "ps", "s2e"};

bool has_code(const std::filesystem::path& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ".cpp") return true;
  return false;
}

TEST_F(TableTest, EveryModuleWithCodeIsBound) {
  const std::filesystem::path src = std::filesystem::path(qls_test::source_dir()) / "src";
  int folders = 0;
  for (const auto& e : std::filesystem::directory_iterator(src)) {
    const std::string folder = e.path().filename().string();
    if (!e.is_directory() || kNotInTable.count(folder) != 0 || !has_code(e.path())) continue;
    ++folders;
    const auto rows = kFolderRows.find(folder);
    ASSERT_NE(rows, kFolderRows.end()) << "src/" << folder << " has code but no row of the module table";
    for (const std::string& row : rows->second) {
      if (kRowsToCome.count(row) == 0) {
        EXPECT_TRUE(ge_module_is_built_in(row.c_str())) << folder << ": " << row;
      }
    }
  }
  EXPECT_GE(folders, 7);
}

TEST_F(TableTest, CallingIntoAnUnbuiltModuleSaysItIsNotAvailable) {
  // The placeholder of a tool's row (the programmer's, built now, as the example).
  ASSERT_STREQ(qls_dll_table[49].name, "pgm");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(qls_unbuilt_entry<49>(nullptr, nullptr, nullptr), nullptr);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("The Programmer module is not available"), std::string::npos) << out;
}

// The compiler's batch entry is compiler control's own (tests/compile_test.cpp).
// The timing analyzer's runs are tests/timing_analysis_test.cpp's and the
// simulator's tests/simulate_test.cpp's.
}  // namespace

namespace {

TEST_F(TableTest, SigintClosesFromTheProgramsOwnFlow) {
  qls_set_signal_handlers(1);
  ge_register_supervisor_callback(qls_command_line_message_handler);
  std::raise(SIGINT);  // only marks the close
  EXPECT_EQ(qls_poll_interrupt(), 1);
  EXPECT_EQ(qls_poll_interrupt(), 0);
  qls_commands.clear();
  qls_commands.emplace_back().kind = 1;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(qls_execute_commands(), 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("Compiling"), std::string::npos) << "nothing runs after the close: " << out;
  qls_reset_command_line();
}

// SIGTERM in batch mode marks the close as SIGINT does; a second one while
// the close is still pending, or a run that does not end in the grace
// time after the first, ends the program as SIGTERM does by default.
TEST_F(TableTest, SigtermClosesFromTheProgramsOwnFlowAndASecondEndsTheProgram) {
  qls_set_signal_handlers(1);
  std::raise(SIGTERM);
  alarm(0);
  EXPECT_EQ(qls_poll_interrupt(), 1);
  EXPECT_EQ(qls_poll_interrupt(), 0);
  EXPECT_EXIT(
      {
        std::raise(SIGTERM);
        std::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  // A run that never polls: the grace time's end ends it.
  EXPECT_EXIT(
      {
        std::raise(SIGTERM);
        for (;;) pause();
      },
      ::testing::KilledBySignal(SIGTERM), "");
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGALRM, SIG_DFL);
}

TEST_F(TableTest, FatalSignalsEndWithCodeThree) {
  qls_set_signal_handlers(1);
  EXPECT_EXIT(std::raise(SIGSEGV), ::testing::ExitedWithCode(3), "");
}

TEST_F(TableTest, AnInternalErrorInBatchModeGoesToStandardError) {
  EXPECT_EXIT(qls_internal_error("Internal Error: Unexpected value in %s", "test()"), ::testing::ExitedWithCode(1),
              "Internal Error: Unexpected value in test\\(\\)");
}

}  // namespace

namespace {

TEST_F(TableTest, BatchCallbackAnswersForTheFrame) {
  const struct {
    UINT code;
    WPARAM wparam;
    LRESULT answer;
  } cases[] = {
      {QLSM_DESIGN_CHANGE, 0, 1},
      {QLSM_QUERY_FILE_SAVE, 0, 1},
      {QLSM_QUERY_PROJECT_SAVE, 0, 1},
      {QLSM_QUERY_DESIGN_CHANGE, 0, 0},  // refused
      {QLSM_YIELD, 0, 0},
      {1053, 1, 0},  // is a task running: no
      {1043, 3, 0},  // create a window: none
      {QLSM_GET_INSTANCE, 42, reinterpret_cast<LRESULT>(MwModuleInstance("ge"))},
      {QLSM_GET_INSTANCE, 0x10000 + 30, reinterpret_cast<LRESULT>(MwModuleInstance("eh"))},
      {QLSM_GET_INSTANCE, 99, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qls_command_line_message_handler(nullptr, c.code, c.wparam, 0), c.answer) << c.code;
}

}  // namespace
