// Projects of an older release opened with `quellis -c <project>` in a
// scratch directory, as a user runs it: the first open converts the old
// settings file, probe file, schematic texts and text design options into
// the project's assignment file and moves the converted sources to their
// backups; a second open converts nothing; a project whose conversion fails
// is not opened and keeps its files as they were.  The compile itself gets
// past the fitter and stops at a later stage not part of the program yet.
//
// The fixtures lie in tests/oldproject; the schematic is written here
// through the drawing database (bak/tests/bak_gdf_fixture.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "bak/tests/bak_gdf_fixture.h"
#include "gedw/ged.h"
#include "giow/gio.h"
#include "support/qls_testutil.h"

namespace {

using qls_test::Outcome;
const auto quellis = qls_test::run_quellis;

std::string fixture(const std::string& name) {
  return qls_test::read_file(qls_test::source_dir() + "/tests/oldproject/" + name);
}

void copy_in(const qls_test::TempDir& dir, const std::string& name) {
  qls_test::write_file(dir.file(name), fixture(name));
}

// The compile stops early, in the database builder.
void expect_compile_stopped(const Outcome& r, const std::string& project) {
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Compiling project " + project + " ....\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Project compilation was unsuccessful"), std::string::npos) << r.out;
}

class OldProject : public ::testing::Test {
 protected:
  void SetUp() override {
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
  }
  void TearDown() override { gedutil_qls_exit(); }

  bool exists(const std::string& name) const { return qls_test::file_exists(dir_.file(name)); }
  // The run converted the project conv: its assignment file, and the
  // settings and probe files gone to their backups.
  void expect_conv_converted(const Outcome& r) const {
    expect_compile_stopped(r, dir_.file("conv"));
    EXPECT_EQ(r.out.find("Can't convert"), std::string::npos) << r.out;
    EXPECT_EQ(read("conv.acf"), fixture("conv.acf"));
    EXPECT_FALSE(exists("conv.ini") || exists("conv.prb"));
    EXPECT_EQ(read("conv.ink"), fixture("conv.ini"));
    EXPECT_EQ(read("conv.prk"), fixture("conv.prb"));
  }
  // Every file of the scratch directory by name, with its bytes.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      all[entry.path().filename().string()] = qls_test::read_file(entry.path().string());
    return all;
  }
  std::string read(const std::string& name) const { return qls_test::read_file(dir_.file(name)); }

  qls_test::TempDir dir_;
};

TEST_F(OldProject, IsConvertedOnceWithBackupsOfItsSources) {
  for (const char* name : {"conv.ini", "conv.prb", "conv.tdf"}) copy_in(dir_, name);
  ASSERT_EQ(bak_test::write_old_schematic(dir_.file("conv.gdf")), 0);
  const std::string gdf = read("conv.gdf");

  expect_conv_converted(quellis(dir_, "-c conv.tdf"));
  // The schematic and the text design file, which holds no old
  // assignments, are as they were.
  EXPECT_EQ(read("conv.gdf"), gdf);
  EXPECT_EQ(read("conv.tdf"), fixture("conv.tdf"));
  EXPECT_FALSE(exists("conv.tdk") || exists("conv.tdb"));

  // The second open converts nothing, not even a probe file that is back.
  qls_test::write_file(dir_.file("conv.prb"), "PROBE p_new ena\n");
  const Outcome second = quellis(dir_, "-c conv.tdf");
  expect_compile_stopped(second, dir_.file("conv"));
  EXPECT_EQ(read("conv.acf"), fixture("conv.acf"));
  EXPECT_EQ(read("conv.prb"), "PROBE p_new ena\n");
  EXPECT_EQ(read("conv.prk"), fixture("conv.prb"));
}

TEST_F(OldProject, AProjectWhoseLaterSourceCannotBeConvertedIsLeftAsItWasUntilItIsMended) {
  // The settings file converts; the probe file's last line has a type no
  // release knew, after its other lines were converted.
  for (const char* name : {"conv.ini", "conv.tdf"}) copy_in(dir_, name);
  qls_test::write_file(dir_.file("conv.prb"), fixture("conv.prb") + "NO_SUCH_TYPE x y\n");
  ASSERT_EQ(bak_test::write_old_schematic(dir_.file("conv.gdf")), 0);
  // The program's own settings file is not the project's: it may be there
  // before the run (the drawing database's start-up writes it) or not.
  std::map<std::string, std::string> before = files();
  before.erase("quellis.ini");

  const Outcome failed = quellis(dir_, "-c conv.tdf");
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_NE(failed.out.find("Can't convert the old assignments of '" + dir_.file("conv.prb") + "'"), std::string::npos)
      << failed.out;
  EXPECT_NE(failed.out.find("The old project '" + dir_.file("conv.")), std::string::npos) << failed.out;
  EXPECT_NE(failed.out.find("' was not converted: its source files are left as they were"), std::string::npos)
      << failed.out;
  EXPECT_EQ(failed.out.find("Compiling project"), std::string::npos) << failed.out;
  // Every file is as it was; the run added nothing but its message file and
  // the program's own settings.
  std::map<std::string, std::string> after = files();
  after.erase("conv.mtf");
  after.erase("quellis.ini");
  EXPECT_EQ(after, before);

  // Mended, the next run converts the project as a whole.
  copy_in(dir_, "conv.prb");
  expect_conv_converted(quellis(dir_, "-c conv.tdf"));
}

TEST_F(OldProject, OldAssignmentsOfATextDesignFileAreConvertedAndCommentedOut) {
  // The text design compiler writes the pin file of the old DESIGN section
  // (one left from an earlier run is not used); its assignments join the
  // project's, and the file keeps them as comments, its old text backed up.
  for (const char* name : {"old.tdf", "old.prb", "old.fin"}) copy_in(dir_, name);
  const Outcome r = quellis(dir_, "-c old.tdf");
  // The converted project compiles through.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Project compilation was successful"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("holds assignments in the format of an older release"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Can't convert"), std::string::npos) << r.out;
  const std::string acf = read("old.acf");
  for (const char* line : {"\t|clk :\tINPUT_PIN = 2 {tdf};", "\t|q0 :\tLOCATION = LC12 {tdf};",
                           "\tDEVICE = BW0610J28 {tdf};", "\tSTYLE = FAST {tdf};", "\tSECURITY_BIT = ON {tdf};"})
    EXPECT_NE(acf.find(line), std::string::npos) << line << "\n" << acf;
  EXPECT_EQ(read("old.tdk"), fixture("old.tdf"));
  const std::string tdf = read("old.tdf");
  EXPECT_NE(tdf.find("\n-- DESIGN IS \"old\"\n"), std::string::npos) << tdf;
  EXPECT_NE(tdf.find("\nSUBDESIGN old ( clk : INPUT; q0 : OUTPUT; )\nBEGIN\n  q0 = clk;\nEND;\n"), std::string::npos)
      << tdf;
}

// The conversion keeps no backup of the old fit file; the compile, which
// goes through, then writes the project's own fit file over it.
TEST_F(OldProject, AnOldFitFileIsConvertedAndThenRewrittenByTheCompile) {
  qls_test::write_file(dir_.file("fitold.tdf"), "SUBDESIGN fitold ( clk : INPUT; q0 : OUTPUT; ) BEGIN q0 = clk; END;\n");
  copy_in(dir_, "fitold.fit");
  const Outcome r = quellis(dir_, "-c fitold.tdf");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Project compilation was successful"), std::string::npos) << r.out;
  // A MACRO pin has no equivalent: a conversion warning names it.
  EXPECT_NE(r.out.find(dir_.file("fitold.fit") + ": the old assignment 'aux @ 14 : MACRO' is not converted"),
            std::string::npos)
      << r.out;
  const std::string fit = read("fitold.fit");
  EXPECT_EQ(fit.rfind("-- Quellis Compiler Fit File", 0), 0u) << fit;
  EXPECT_NE(fit.find("CHIP \"fitold\"\nBEGIN\n"), std::string::npos) << fit;
  EXPECT_FALSE(exists("fitold.fik"));
}

TEST_F(OldProject, AFitFileInAssignmentFileSyntaxIsNoOldOne) {
  qls_test::write_file(dir_.file("fitnew.tdf"), "SUBDESIGN fitnew ( clk : INPUT; ) BEGIN END;\n");
  copy_in(dir_, "fitnew.fit");
  const Outcome r = quellis(dir_, "-c fitnew.tdf");
  expect_compile_stopped(r, dir_.file("fitnew"));
  EXPECT_EQ(r.out.find("fitnew.fit"), std::string::npos) << r.out;
  EXPECT_EQ(read("fitnew.fit"), fixture("fitnew.fit"));
}

}  // namespace
