// The compile driver and the message layer: actions, the catch point of
// fatal messages, silence during silent back-annotation, located messages
// with their source locations, the file list, the include files handed to
// the project hierarchy, and the heartbeat.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "database/db_types.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "cmpw/cmp.h"
#include "cmpw/cmp_internal.h"
#include "dbb/dbb.h"
#include "gedw/ged.h"
#include "giow/gio.h"
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_msg.h"

// What the compiler asks of the database builder is answered and counted
// here instead.  Compiler control's heartbeat reads its clock
// once a beat; the beats are counted through a clock that stands still.
int heartbeats = 0;
std::uint32_t counting_clock() {
  ++heartbeats;
  return 0;
}
int use_lpm = 0;
std::string design_path;
std::vector<std::string> include_files;
int dbb_is_ohdl_use_lpm_on() { return use_lpm; }
int dbb_add_include_file(const char* path) {
  include_files.emplace_back(path);
  return 1;
}
int dbb_construct_path(char* buffer, const char* name, int number) {
  ge_strncpy(buffer, design_path.c_str(), 1024);
  if (name != nullptr && name[0] != '\0') {
    ge_strncat(buffer, name, 1024);
  } else if (number >= 0) {
    ge_strncat(buffer, (":" + std::to_string(number)).c_str(), 1024);
  }
  return 1;
}

namespace {

constexpr msg_id kError = 0x451F0035;    // E, two texts
constexpr msg_id kFatal = 0x460D0002;    // F, a path
constexpr msg_id kInfo = 0x4D1F008F;     // M, a text and a number
constexpr msg_id kWarning = 0x571F0087;  // W, two texts

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    cmp_set_time_sources(counting_clock, nullptr);
    cmp_last_yield_time = 0;
    heartbeats = 0;
    use_lpm = 0;
    design_path.clear();
    include_files.clear();
    ge_set_src_path(dir.file("top.tdf").c_str());
    // The drawing database holds the default symbols, as in the program.
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    gedutil_qls_exit();
    cmp_set_time_sources(nullptr, nullptr);
  }
  int compile(const std::string& text, int action, const char* name = "top.tdf") {
    qls_test::write_file(dir.file(name), text);
    shell.clear();
    return mdl_compile_tdf(dir.file(name).c_str(), dir.file("top.cnf").c_str(), action);
  }
  std::vector<std::string> errors() const { return shell.texts(MSG_TYPE_ERROR); }

  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

const char* const kGood = "SUBDESIGN top (a : INPUT; b : OUTPUT)\nBEGIN\n  b = a;\nEND;\n";
const char* const kBad = "SUBDESIGN top (a : INPUT; b : OUTPUT)\nBEGIN\n  b = ;\nEND;\n";

TEST_F(Driver, CleanCompileReportsVersionAndDesignAndWritesTheNetlist) {
  EXPECT_EQ(compile(kGood, MDL_ACTION_NETLIST), 1);
  const std::vector<std::string> notes = shell.texts(MSG_TYPE_DEBUG);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].rfind("Debug: Text Design Compiler Version 1.0, built ", 0), 0u) << notes[0];
  EXPECT_EQ(notes[1], "Debug: Compiling text design top");
  EXPECT_EQ(std::string(mdl_design_name), "top");
  EXPECT_EQ(errors(), std::vector<std::string>{});
  const std::vector<std::uint8_t> netlist = qls_test::read_bytes(dir.file("top.cnf"));
  EXPECT_FALSE(netlist.empty());
  // Action 2 produces exactly what action 1 does.
  const std::vector<std::string> first = shell.texts();
  std::remove(dir.file("top.cnf").c_str());
  EXPECT_EQ(compile(kGood, MDL_ACTION_SAVE_AND_CHECK), 1);
  EXPECT_EQ(shell.texts(), first);
  EXPECT_TRUE(qls_test::read_bytes(dir.file("top.cnf")) == netlist);
  EXPECT_EQ(compile(kBad, MDL_ACTION_NETLIST), 0);
  const std::vector<std::string> failed = shell.texts();
  EXPECT_EQ(compile(kBad, MDL_ACTION_SAVE_AND_CHECK), 0);
  EXPECT_EQ(shell.texts(), failed);
}

TEST_F(Driver, LongVersionTextWhenFullVersionIsOn) {
  ge_put_cfg("FULL_VERSION", "On");
  compile(kGood, MDL_ACTION_NETLIST);
  EXPECT_EQ(
      shell.texts(MSG_TYPE_DEBUG).at(0).rfind("Debug: Text Design Compiler Version 1.0 Build 1, built ", 0),
      0u);
  ge_put_cfg("FULL_VERSION", "off");
}

TEST_F(Driver, SyntaxErrorFailsTheCompile) {
  EXPECT_EQ(compile(kBad, MDL_ACTION_NETLIST), 0);
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_EQ(mdl_number_of_errors_reported, 1);
  EXPECT_TRUE(include_files.empty());
}

TEST_F(Driver, DefaultSymbolAndIncludeFileParseTwice) {
  EXPECT_EQ(compile(kGood, MDL_ACTION_DEFAULT_SYMBOL), 1);
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EXPECT_TRUE(qls_test::file_exists(dir.file("top.sym")));
  EXPECT_FALSE(qls_test::file_exists(dir.file("top.inc")));
  EXPECT_EQ(compile(kGood, MDL_ACTION_INCLUDE_FILE), 1);
  EXPECT_TRUE(qls_test::file_exists(dir.file("top.inc")));
  EXPECT_EQ(compile(kBad, MDL_ACTION_DEFAULT_SYMBOL), 0);
  EXPECT_EQ(errors().size(), 2u);  // once in each pass
  EXPECT_EQ(compile(kBad, MDL_ACTION_INCLUDE_FILE), 0);
  EXPECT_EQ(errors().size(), 2u);
  EXPECT_EQ(mdl_number_of_errors_reported, 2);  // not reset between the passes
}

TEST_F(Driver, FatalMessageEndsTheCompileAtTheCatchPoint) {
  // A missing design file: the driver regains control, releases everything
  // and does not run the second pass.
  shell.clear();
  EXPECT_EQ(mdl_compile_tdf(dir.file("missing.tdf").c_str(), nullptr, MDL_ACTION_DEFAULT_SYMBOL), 0);
  const std::vector<std::string> fatal = shell.texts(MSG_TYPE_FATAL);
  EXPECT_EQ(fatal,
            std::vector<std::string>{"Error: Can't open or create file '" + dir.file("missing.tdf") + "'"});
  EXPECT_EQ(mdl_symbol_table, nullptr);
  EXPECT_EQ(mdl_filename_list, nullptr);
  mdl_clean_up();  // once more, harmlessly
  // A missing include file ends the compile the same way.
  EXPECT_EQ(compile("INCLUDE \"none\";\n" + std::string(kGood), MDL_ACTION_NETLIST), 0);
  EXPECT_EQ(shell.texts(MSG_TYPE_FATAL).size(), 1u);
}

TEST_F(Driver, UnknownActionIsAnInternalErrorAndProducesNothing) {
  for (int action : {0, 8}) {
    EXPECT_EQ(compile(kGood, action), 0);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].type, MSG_TYPE_INTERNAL);
    EXPECT_NE(shell.messages[0].text.find("mdl_root.cpp"), std::string::npos);
  }
}

TEST_F(Driver, SilentBackAnnotationSaysNothingAndNeverBeats) {
  EXPECT_EQ(compile(kBad, MDL_ACTION_BACK_ANNOTATE_SILENT), 0);
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(heartbeats, 0);
  EXPECT_EQ(mdl_number_of_errors_reported, 1);  // counted all the same
  // A missing file jumps back at once, silently.
  shell.clear();
  EXPECT_EQ(mdl_compile_tdf(dir.file("missing.tdf").c_str(), nullptr, MDL_ACTION_BACK_ANNOTATE_SILENT), 0);
  EXPECT_TRUE(shell.messages.empty());
  // The next compile with another action speaks again.
  EXPECT_EQ(compile(kBad, MDL_ACTION_BACK_ANNOTATE), 0);
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_GT(heartbeats, 0);
}

TEST_F(Driver, IncludeFilesGoToTheHierarchyNewestFirst) {
  qls_test::write_file(dir.file("defs.inc"), "% nothing that could be defined twice %\n");
  qls_test::write_file(dir.file("more.inc"), "CONSTANT V = 2;\n");
  const std::string text = "INCLUDE \"defs\";\nINCLUDE \"more\";\nINCLUDE \"defs\";\n" + std::string(kGood);
  EXPECT_EQ(compile(text, MDL_ACTION_NETLIST), 1);
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EXPECT_EQ(include_files,
            (std::vector<std::string>{dir.file("defs.inc"), dir.file("more.inc"), dir.file("defs.inc")}));
  // Only the netlist actions report them.
  include_files.clear();
  compile(text, MDL_ACTION_DEFAULT_SYMBOL);
  compile(text, MDL_ACTION_ASSIGNMENTS);
  EXPECT_TRUE(include_files.empty());
}

// Every include file keeps an id of its own, however many a design reads,
// so a message found after the files are read names the file it is about.
TEST_F(Driver, MessagesNameTheirFileAfterManyIncludeFiles) {
  std::string text;
  constexpr int kFiles = 300;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "i" + std::to_string(i);
    qls_test::write_file(dir.file(name + ".inc"), i == 5 || i == 6 ? "CONSTANT k = " + std::to_string(i) + ";\n"
                                                                     : std::string("% empty %\n"));
    text += "INCLUDE \"" + name + "\";\n";
  }
  EXPECT_EQ(compile(text + "SUBDESIGN top (a : INPUT; b : OUTPUT)\nBEGIN\n  b = c;\nEND;\n", MDL_ACTION_NETLIST), 0);
  const std::vector<std::string> found = errors();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].rfind("Error: Line 1, File " + dir.file("i6.inc") + ":", 0), 0u) << found[0];
  EXPECT_EQ(found[1].rfind("Error: Line 303, File " + dir.file("top.tdf") + ":", 0), 0u) << found[1];
}

TEST_F(Driver, LibraryModulesFollowTheProjectParameter) {
  use_lpm = 1;
  compile(kGood, MDL_ACTION_NETLIST);
  EXPECT_EQ(mdl_use_lpm, 1);
  use_lpm = 0;
  compile(kGood, MDL_ACTION_NETLIST);
  EXPECT_EQ(mdl_use_lpm, 0);
}

TEST_F(Driver, YieldStepsBeatOncePer256Steps) {
  mdl_supress_clk = 0;
  mdl_clock_count = 0;
  heartbeats = 0;
  for (int i = 0; i < 1024; ++i) mdl_yield_step();
  EXPECT_EQ(heartbeats, 4);
  mdl_supress_clk = 1;
  for (int i = 0; i < 1024; ++i) mdl_yield_step();
  EXPECT_EQ(heartbeats, 4);
  mdl_supress_clk = 0;
}

TEST_F(Driver, ModuleRegistersWithTheShellAndTheDatabase) {
  mapp_attrib_rec record{};
  EXPECT_EQ(mdl_qls_attributes(&record), 1);
  EXPECT_EQ(record.module_id, 31);
  EXPECT_EQ(record.version, 1);
  EXPECT_EQ(record.module_type, 10);  // a library module
  EXPECT_EQ(record.file_types[0], 0);
  EXPECT_EQ(record.several_copies, 0);
  EXPECT_EQ(record.init_priority, 32768);
  EXPECT_EQ(record.exit_priority, 32768);
  EXPECT_STREQ(record.prefix, "ml");
  EXPECT_STREQ(record.menu_text, "");
  // Init keeps the frame and takes the database's record-type table.
  EXPECT_EQ(mdl_mdi_frame_window, reinterpret_cast<HWND>(1));
  EXPECT_EQ(mdl_db_record_info, db_record_info_array);
}

// --- The message layer ------------------------------------------------------------------------

class Messages : public Driver {
 protected:
  void SetUp() override {
    Driver::SetUp();
    mdl_number_of_errors_reported = 0;
    mdl_semantic_mode = MDL_MODE_COMPILE;
    mdl_supress_clk = 0;
    mdl_init_file_id();
    mdl_add_to_filename_list(dir.file("top.tdf").c_str(), 0);
    mdl_add_to_filename_list(dir.file("defs.inc").c_str(), 1);
    mdl_add_to_filename_list(dir.file("more.inc").c_str(), 1);
  }
  void TearDown() override {
    mdl_clean_up();
    Driver::TearDown();
  }
};

TEST_F(Messages, FileListGivesIdsInOrderOfOpening) {
  EXPECT_EQ(std::string(mdl_filename_of_id(1)), dir.file("top.tdf"));
  EXPECT_EQ(std::string(mdl_filename_of_id(3)), dir.file("more.inc"));
  mdl_filename_rec* r = mdl_get_next_include_file_rec(nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->file_id, 3);
  r = mdl_get_next_include_file_rec(r);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->file_id, 2);
  EXPECT_EQ(mdl_get_next_include_file_rec(r), nullptr);
  // An id no record has is an internal error; the path is then empty.
  shell.clear();
  EXPECT_STREQ(mdl_filename_of_id(9), "");
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0].type, MSG_TYPE_INTERNAL);
  mdl_init_file_id();
  EXPECT_EQ(mdl_add_to_filename_list("again.tdf", 0), 1);
}

TEST_F(Messages, LocatedMessagesCarryTheirPlace) {
  design_path = "|top";
  mdl_locate_msg({12, 4, 1}, kError, "a", "b");
  mdl_locate_msg({3, 9, 2}, kWarning, "END IF", "END");
  ASSERT_EQ(shell.messages.size(), 2u);
  EXPECT_EQ(shell.messages[0].text,
            "Error: Line 12, File " + dir.file("top.tdf") + ":\nExpected a, but found b");
  ASSERT_EQ(shell.messages[0].locations.size(), 1u);
  const mdl_test::Location& design = shell.messages[0].locations[0];
  EXPECT_EQ(design.kind, 3);  // the text design file of the hierarchy node
  EXPECT_EQ(design.node_path, "|top");
  EXPECT_EQ(design.line, 12);
  EXPECT_EQ(design.column, 4);
  EXPECT_EQ(design.file, "");
  const mdl_test::Location& include = shell.messages[1].locations.at(0);
  EXPECT_EQ(include.kind, 5);  // a named file
  EXPECT_EQ(include.file, dir.file("defs.inc"));
  EXPECT_EQ(shell.messages[1].type, MSG_TYPE_WARNING);
  // Outside a compile of the design file itself every file is a named file.
  mdl_semantic_mode = MDL_MODE_ASSIGNMENTS;
  mdl_locate_msg({1, 1, 1}, kError, "a", "b");
  EXPECT_EQ(shell.messages.back().locations.at(0).kind, 5);
  EXPECT_EQ(shell.messages.back().locations.at(0).node_path, "|top");
  // Without a design being extracted the path is "|".
  design_path.clear();
  mdl_lcf_locate_msg(2, 257, 1, kError, "a", "b");  // the column modulo 256
  EXPECT_EQ(shell.messages.back().locations.at(0).node_path, "|");
  EXPECT_EQ(shell.messages.back().locations.at(0).column, 1);
  EXPECT_EQ(shell.messages.back().locations.at(0).file, dir.file("top.tdf"));
  EXPECT_EQ(mdl_number_of_errors_reported, 3);
}

TEST_F(Messages, KindsCountAndCarry) {
  mdl_locate_msg({1, 1, 1}, kInfo, "END IF", 7);
  EXPECT_EQ(shell.messages.back().type, MSG_TYPE_INFO);
  EXPECT_EQ(mdl_number_of_errors_reported, 0);
  // A located message of a kind without a carrier is an internal error,
  // counted apart from the errors.
  mdl_number_of_internal_errors = 0;
  mdl_locate_msg({1, 1, 1}, 0x530D0003, "x");
  EXPECT_EQ(shell.messages.back().type, MSG_TYPE_INTERNAL);
  EXPECT_EQ(mdl_number_of_internal_errors, 1);
  // A fatal message releases the compiler's memory and jumps back.
  mdl_init();
  mdl_lookup_symbol("held");
  EXPECT_THROW(mdl_msg(kFatal, "x.tdf"), mdl_catch_jump);
  EXPECT_EQ(mdl_symbol_table, nullptr);
  EXPECT_EQ(mdl_number_of_errors_reported, 1);
}

TEST_F(Messages, SilentBackAnnotationCountsButShowsNothing) {
  mdl_semantic_mode = MDL_MODE_BACK_ANNOTATE;
  mdl_supress_clk = 1;
  mdl_locate_msg({1, 1, 1}, kError, "a", "b");
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(mdl_number_of_errors_reported, 1);
  mdl_init();
  try {
    mdl_msg(kFatal, "x.tdf");
    FAIL() << "no jump";
  } catch (const mdl_catch_jump& jump) {
    EXPECT_EQ(jump.code, 1);
  }
  EXPECT_NE(mdl_symbol_table, nullptr);  // nothing released before the jump
  EXPECT_TRUE(shell.messages.empty());
  mdl_supress_clk = 0;
}

}  // namespace
