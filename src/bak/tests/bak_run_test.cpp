// The conversions as a whole: when loading a project converts, the modes
// and ini switches, the backups of the converted sources, the conversion
// that puts the store and every file back when one step fails, and a second
// conversion.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bak_gdf_fixture.h"
#include "bak_test_support.h"
#include "genlib/ge_cfg.h"
#include "hrw/tests/support/hrw_testsupport.h"

namespace {

using bak_test::ConversionTest;
using bak_test::lines_with;
using bak_test::printed;

const char* const kIni = "[PROJECT]\nCOMPILER_REPORT = 0,1,0,1\n";
const char* const kPrb = "PROBE p1 a\nCHIP @12 b\n";
const char* const kModernTdf = "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n";

class Run : public ConversionTest {
 protected:
  void write_old_sources() {
    write("top.ini", kIni);
    write("top.prb", kPrb);
    write("top.tdf", kModernTdf);
    ASSERT_EQ(bak_test::write_old_schematic(file("top.gdf")), 0);
  }
  // Closes the project without writing anything more.
  void close() {
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
  }
  std::string tagged(const char* tag) const { return lines_with(dump(), std::string("{") + tag + "}"); }
  int convert_project(int mode, std::string* out = nullptr) {
    int result = 0;
    const std::string printed_text = printed([&] { result = bak_convert_old_project(project(), mode); });
    if (out != nullptr) *out = printed_text;
    return result;
  }
};

TEST_F(Run, LoadingAnOldProjectConvertsItOnceAndKeepsBackups) {
  write_old_sources();
  const std::string gdf = read("top.gdf");
  open();
  EXPECT_NE(tagged("ini"), "");
  EXPECT_EQ(lines_with(tagged("prb"), "PROBE"), "PROBES | |a | PROBE = p1 {prb}\n");
  EXPECT_NE(tagged("gdf"), "");
  // The settings and probe files went to their backups; the schematic and
  // the text design file without old assignments stay as they were.
  EXPECT_FALSE(exists("top.ini"));
  EXPECT_EQ(read("top.ink"), kIni);
  EXPECT_FALSE(exists("top.prb"));
  EXPECT_EQ(read("top.prk"), kPrb);
  EXPECT_EQ(read("top.gdf"), gdf);
  EXPECT_EQ(read("top.tdf"), kModernTdf);
  EXPECT_FALSE(exists("top.tdk"));
  const std::string acf = read("top.acf");
  EXPECT_NE(acf.find("PROBE = p1 {prb};"), std::string::npos) << acf;
  // A second load finds the assignment file and converts nothing, not even
  // sources that turn up again.
  close();
  write("top.prb", "PROBE p2 c\n");
  open();
  EXPECT_EQ(lines_with(tagged("prb"), "PROBE"), "PROBES | |a | PROBE = p1 {prb}\n");
  EXPECT_TRUE(exists("top.prb"));
}

TEST_F(Run, TheMenuCommandConvertsAgainAndASourceReplacesItsEarlierAssignments) {
  open();
  write("top.prb", kPrb);
  EXPECT_EQ(convert_project(BAK_MODE_LOAD), 1);  // an .acf exists: nothing happens
  EXPECT_EQ(tagged("prb"), "");
  EXPECT_EQ(convert_project(BAK_MODE_COMMAND), 1);
  EXPECT_EQ(lines_with(tagged("prb"), "PROBE"), "PROBES | |a | PROBE = p1 {prb}\n");
  EXPECT_EQ(read("top.prk"), kPrb);
  // The next backup overwrites the last one.
  write("top.prb", "PROBE p2 c\n");
  EXPECT_EQ(convert_project(BAK_MODE_COMMAND), 1);
  EXPECT_EQ(lines_with(tagged("prb"), "PROBE"), "PROBES | |c | PROBE = p2 {prb}\n");
  EXPECT_EQ(read("top.prk"), "PROBE p2 c\n");
  // A probe file that yields nothing leaves the earlier assignments alone.
  write("top.prb", "ATTRIBUTES SLOW=DEFAULT n\n");
  EXPECT_EQ(convert_project(BAK_MODE_COMMAND), 1);
  EXPECT_EQ(lines_with(tagged("prb"), "PROBE"), "PROBES | |c | PROBE = p2 {prb}\n");
}

// The assignment file holds the converted assignments before their sources
// move aside: a program that ends right after the conversion (before the
// project is written or freed) loses nothing.
TEST_F(Run, TheConvertedAssignmentsAreWrittenBeforeTheirSourcesMove) {
  open();
  std::remove(file("top.acf").c_str());
  write("top.prb", kPrb);
  ASSERT_EQ(convert_project(BAK_MODE_COMMAND), 1);
  EXPECT_FALSE(exists("top.prb"));
  const std::string acf = read("top.acf");
  EXPECT_NE(acf.find("PROBE = p1 {prb};"), std::string::npos) << acf;
}

// A conversion whose sources cannot be moved leaves the project as it was:
// no assignment file (the one written for the conversion goes again), so
// that the next load converts it.
TEST_F(Run, ASourceThatCannotBeMovedLeavesNoAssignmentFileAndTheNextLoadConvertsIt) {
  write("top.prb", kPrb);
  ASSERT_EQ(mkdir(file("top.prk").c_str(), 0755), 0);  // a directory with a file: no rename replaces it
  write("top.prk/keep", "x");
  const std::string out = try_open();
  EXPECT_NE(out.find(file("top.prb")), std::string::npos) << out;
  EXPECT_EQ(read("top.prb"), kPrb);
  EXPECT_FALSE(exists("top.acf"));
  close();
  std::remove(file("top.prk/keep").c_str());
  ASSERT_EQ(rmdir(file("top.prk").c_str()), 0);
  open();
  EXPECT_EQ(read("top.prk"), kPrb);
  const std::string acf = read("top.acf");
  EXPECT_NE(acf.find("PROBE = p1 {prb};"), std::string::npos) << acf;
}

TEST_F(Run, SwitchesThatLeaveTheSourcesWhereTheyAre) {
  struct Case {
    const char* key;
    const char* value;
    int mode;
  };
  const Case cases[] = {
      {"bak_change_source", "OFF", BAK_MODE_COMMAND},
      {"THIRD_PARTY_ASSIGNMENTS", "on", BAK_MODE_COMMAND},
      {"THIRD_PARTY_ASSIGNMENTS", "ON", BAK_MODE_THIRD_PARTY},
  };
  open();
  for (const Case& c : cases) {
    ge_put_cfg(c.key, c.value);
    write("top.ini", kIni);
    write("top.prb", kPrb);
    int found = 0;
    EXPECT_EQ(bak_convert_old_ini(project(), c.mode, &found), 1) << c.key;
    EXPECT_EQ(found, 1) << c.key;
    EXPECT_EQ(convert_project(c.mode), 1) << c.key;
    EXPECT_NE(tagged("prb"), "") << c.key;
    EXPECT_EQ(read("top.ini"), kIni) << c.key;
    EXPECT_EQ(read("top.prb"), kPrb) << c.key;
    EXPECT_FALSE(exists("top.ink") || exists("top.prk")) << c.key;
    ge_put_cfg(c.key, nullptr);
  }
}

TEST_F(Run, ModesThatMayNotRunFail) {
  open();
  write("top.prb", kPrb);
  // Reported as a statement while internal errors go to the debug output.
  ge_put_cfg("bak_internal_to_debug", "on");
  std::string out;
  EXPECT_EQ(convert_project(BAK_MODE_THIRD_PARTY, &out), 0);
  EXPECT_NE(out.find("Internal error in the old-project conversion"), std::string::npos) << out;
  EXPECT_EQ(convert_project(9, &out), 0);
  ge_put_cfg("bak_internal_to_debug", nullptr);
  EXPECT_EQ(tagged("prb"), "");
  EXPECT_TRUE(exists("top.prb"));
}

TEST_F(Run, AnUntitledProjectIsNeverConverted) {
  const hrw_hnode_id node = hrw_stub_create_node();
  hdb_project* untitled = hrw_inode_of(node)->project;
  int found = 1;
  EXPECT_EQ(bak_convert_old_ini(untitled, BAK_MODE_COMMAND, &found), 1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(bak_convert_old_project(untitled, BAK_MODE_COMMAND), 1);
  int old_format = 1;
  EXPECT_EQ(bak_convert_old_fit(untitled, &old_format), 1);
  EXPECT_EQ(old_format, 0);
  hrw_stub_free_node(node);
}

TEST_F(Run, AFailedSourceMovesNothing) {
  open();
  write("top.prb", kPrb);
  write("top.tdf", "OPTIONS TURBO = ON;\nSUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
  std::string out;
  // The text design file's old options cannot be converted in this build
  // (no pin file is written for them): the probe file stays too.
  EXPECT_EQ(convert_project(BAK_MODE_COMMAND, &out), 0);
  EXPECT_NE(out.find("Can't convert the old assignments of '" + file("top.tdf") + "'"), std::string::npos) << out;
  EXPECT_EQ(read("top.prb"), kPrb);
  EXPECT_FALSE(exists("top.prk") || exists("top.tdk") || exists("top.tdb"));
}

// --- A conversion that fails part-way ------------------------------------------------------------

// A probe file whose second line cannot be taken: its first line is
// converted before the conversion fails.
const char* const kBadPrb = "PROBE p9 a\nNO_SUCH_TYPE x y\n";

TEST_F(Run, AProjectThatFailsAfterItsSettingsFileIsLeftAsItWas) {
  open();
  // What an earlier conversion left, which the failed one must not disturb.
  write("top.prb", kPrb);
  ASSERT_EQ(convert_project(BAK_MODE_COMMAND), 1);
  const std::string before = dump();
  write("top.ini", kIni);
  write("top.prb", kBadPrb);
  int found = 0;
  EXPECT_EQ(bak_convert_old_ini(project(), BAK_MODE_COMMAND, &found), 1);
  EXPECT_EQ(found, 1);
  std::string out;
  EXPECT_EQ(convert_project(BAK_MODE_COMMAND, &out), 0);
  EXPECT_NE(out.find("Can't convert the old assignments of '" + file("top.prb") + "'"), std::string::npos) << out;
  EXPECT_NE(out.find("The old project '" + project_path() + "' was not converted"), std::string::npos) << out;
  // Neither the settings nor the probe that were converted stay, and no
  // source went to its backup.
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(read("top.ini"), kIni);
  EXPECT_EQ(read("top.prb"), kBadPrb);
  EXPECT_FALSE(exists("top.ink"));
  EXPECT_EQ(read("top.prk"), kPrb);

  // Mended, the same conversion goes through and moves both.
  write("top.prb", kPrb);
  EXPECT_EQ(bak_convert_old_ini(project(), BAK_MODE_COMMAND, &found), 1);
  EXPECT_EQ(convert_project(BAK_MODE_COMMAND), 1);
  EXPECT_NE(tagged("ini"), "");
  EXPECT_FALSE(exists("top.ini") || exists("top.prb"));
  EXPECT_EQ(read("top.ink"), kIni);
  EXPECT_EQ(read("top.prk"), kPrb);
}

TEST_F(Run, ASettingsFileThatFailsPartWayAddsNothing) {
  open();
  const std::string before = dump();
  // The report flags are set before the unknown section stops the file.
  const std::string ini = std::string(kIni) + "[NO_SUCH_SECTION]\n";
  write("top.ini", ini);
  int found = 1;
  int result = 1;
  const std::string out = printed([&] { result = bak_convert_old_ini(project(), BAK_MODE_COMMAND, &found); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(found, 0);
  EXPECT_NE(out.find("Can't convert the old assignments of '" + file("top.ini") + "'"), std::string::npos) << out;
  EXPECT_NE(out.find("The old project '" + project_path() + "' was not converted"), std::string::npos) << out;
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(read("top.ini"), ini);
  EXPECT_FALSE(exists("top.ink"));
}

TEST_F(Run, ABatchRunDoesNotOpenAProjectWhoseConversionFailsAndTheNextLoadConvertsIt) {
  write("top.ini", kIni);
  write("top.prb", kBadPrb);
  write("top.tdf", kModernTdf);
  const std::string out = try_open();
  EXPECT_EQ(opened_, 0) << out;
  EXPECT_EQ(hdb_first_project(), nullptr);
  EXPECT_NE(out.find("Can't convert the old assignments of '" + file("top.prb") + "'"), std::string::npos) << out;
  EXPECT_NE(out.find("The old project '" + file("top.tdf") + "' was not converted"), std::string::npos) << out;
  EXPECT_EQ(read("top.ini"), kIni);
  EXPECT_EQ(read("top.prb"), kBadPrb);
  EXPECT_EQ(read("top.tdf"), kModernTdf);
  for (const char* name : {"top.acf", "top.ink", "top.prk", "top.hif"}) EXPECT_FALSE(exists(name)) << name;

  write("top.prb", kPrb);
  open();
  EXPECT_NE(tagged("ini"), "");
  EXPECT_EQ(lines_with(tagged("prb"), "PROBE"), "PROBES | |a | PROBE = p1 {prb}\n");
  EXPECT_EQ(read("top.ink"), kIni);
  EXPECT_EQ(read("top.prk"), kPrb);
  EXPECT_TRUE(exists("top.acf"));
}

// --- Moving the sources -------------------------------------------------------------------------

const char* const kRunOldTdf = "OPTIONS TURBO = ON;\nSUBDESIGN top ( a : INPUT; ) BEGIN END;\n";

class Move : public Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    open();
    write("top.prb", kPrb);
    write("top.tdf", kRunOldTdf);
    start_run(BAK_SOURCE_TDF);
    bak_set_comment_block(1, 1);
  }
  // A directory with a file in it, which no rename can replace.
  void block(const std::string& name) {
    ASSERT_EQ(mkdir(file(name).c_str(), 0755), 0);
    write(name + "/keep", "x");
  }
  int move(std::string* out) {
    int result = 0;
    *out = printed([&] { result = bak_move_assignment_sources(project_path().c_str()); });
    end_run();
    return result;
  }
  void expect_untouched(const std::string& out) {
    EXPECT_NE(out.find("The old project '" + project_path() + "' was not converted"), std::string::npos) << out;
    EXPECT_EQ(read("top.prb"), kPrb);
    EXPECT_EQ(read("top.tdf"), kRunOldTdf);
    EXPECT_FALSE(exists("top.tdb"));
  }
};

TEST_F(Move, TheSourcesGoToTheirBackups) {
  std::string out;
  EXPECT_EQ(move(&out), 1) << out;
  EXPECT_EQ(read("top.prk"), kPrb);
  EXPECT_EQ(read("top.tdk"), kRunOldTdf);
  const std::string tdf = read("top.tdf");
  EXPECT_NE(tdf.find("\n-- OPTIONS TURBO = ON;\nSUBDESIGN top"), std::string::npos) << tdf;
  EXPECT_FALSE(exists("top.prb") || exists("top.tdb"));
}

TEST_F(Move, AMoveThatFailsAtTheFirstStepChangesNothing) {
  block("top.prk");
  std::string out;
  EXPECT_EQ(move(&out), 0);
  EXPECT_NE(out.find(file("top.prb")), std::string::npos) << out;
  expect_untouched(out);
}

TEST_F(Move, ACommentedCopyThatCannotBeWrittenPutsTheProbeFileBack) {
  block("top.tdb");
  std::string out;
  EXPECT_EQ(move(&out), 0);
  EXPECT_NE(out.find(file("top.tdb")), std::string::npos) << out;
  EXPECT_EQ(read("top.prb"), kPrb);
  EXPECT_EQ(read("top.tdf"), kRunOldTdf);
  EXPECT_FALSE(exists("top.prk"));
}

TEST_F(Move, ATextDesignFileThatCannotBeMovedPutsEverythingBack) {
  block("top.tdk");
  std::string out;
  EXPECT_EQ(move(&out), 0);
  EXPECT_NE(out.find(file("top.tdf")), std::string::npos) << out;
  expect_untouched(out);
  EXPECT_FALSE(exists("top.prk"));
}

}  // namespace
