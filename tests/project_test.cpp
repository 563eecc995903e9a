// `quellis -c <project>` on a project folder in a scratch directory, as a
// user runs it: the program opens the project, loads its hierarchy from
// <design>.hif and its assignments from <design>.acf, and writes both back.  The compile
// itself stops with an error and exit status 1: in its first stage, or in
// the database builder once the design's netlist is written.

#include <gtest/gtest.h>

#include <string>

#include "support/qls_testutil.h"

namespace {

using qls_test::Outcome;
const auto quellis = qls_test::run_quellis;

// Copies a file of the source tree into the scratch directory.
void copy_in(const qls_test::TempDir& dir, const std::string& from, const std::string& name) {
  qls_test::write_file(dir.file(name), qls_test::read_file(qls_test::source_dir() + "/" + from));
}

// The compile of a project fails in its first stage, where the design's
// netlist is extracted with one error.
void expect_compile_stopped(const Outcome& r, const std::string& project) {
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Compiling project " + project + " ....\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("**** Compiler Netlist Extractor  ****\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("**** Database Builder"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Project compilation was unsuccessful: 1 errors"), std::string::npos) << r.out;
}

TEST(ProjectProgram, CompileOpensTheExampleProject) {
  qls_test::TempDir dir;
  copy_in(dir, "examples/counter/counter.tdf", "counter.tdf");
  const Outcome r = quellis(dir, "-c counter");
  // With no assignments the compiler chooses the part and compiles through.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Compiling project " + dir.file("counter") + " ....\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Project compilation was successful: 0 errors"), std::string::npos) << r.out;
  EXPECT_TRUE(qls_test::file_exists(dir.file("counter.cnf")));
  EXPECT_TRUE(qls_test::file_exists(dir.file("counter.pof")));
  // The project was loaded: its hierarchy file is written, with the top design.
  const std::string hif = qls_test::read_file(dir.file("counter.hif"));
  EXPECT_EQ(hif.rfind("HIF003\n", 0), 0u) << hif;
  EXPECT_NE(hif.find("\tcounter::(0,0):(0): counter.tdf;"), std::string::npos) << hif;
  // Its assignments were loaded and written back with the settings' defaults.
  const std::string acf = qls_test::read_file(dir.file("counter.acf"));
  EXPECT_NE(acf.find("EXPLICIT_FAMILY"), std::string::npos) << acf;
  // The program keeps the project for the next run.
  EXPECT_NE(qls_test::read_file(dir.file("quellis.ini")).find("counter"), std::string::npos);
}

// A hierarchy file as an older run left it: its own comment lines, the top
// design with one sub-design instance.
const char* const kStoredHif =
    "HIF003\n"
    "-- written by an earlier run\n"
    "FILES\n{\n\tsub.tdf\n\t{\n\t\tsub [] [];\n\t}\n}\n"
    "TREE\n{\n\ttop::(0,0):(0): top.tdf\n\t{\n\t\tsub::(3,1):(7,u1): sub.tdf;\n\t}\n}\n";

TEST(ProjectProgram, CompileLoadsTheStoredHierarchy) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
  qls_test::write_file(dir.file("sub.tdf"), "SUBDESIGN sub ( a : INPUT; ) BEGIN END;\n");
  qls_test::write_file(dir.file("top.hif"), kStoredHif);
  const Outcome r = quellis(dir, "-c top.tdf");
  expect_compile_stopped(r, dir.file("top"));
  // Loaded and written back: the stored instance survives in the file the
  // program wrote, under the program's own header.
  const std::string hif = qls_test::read_file(dir.file("top.hif"));
  EXPECT_EQ(hif.rfind("HIF003\n--\n", 0), 0u) << hif;
  EXPECT_NE(hif.find("sub::(3,1):(7,u1): sub.tdf;"), std::string::npos) << hif;
  EXPECT_EQ(hif.find("earlier run"), std::string::npos) << hif;
}

TEST(ProjectProgram, AProjectInAMissingDirectoryIsNotOpened) {
  qls_test::TempDir dir;
  const Outcome r = quellis(dir, "-c nowhere/top.tdf");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.out.find("Compiling project"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Can't open the project " + dir.file("nowhere/top.tdf")), std::string::npos) << r.out;
  // The way back to no project leaves no file behind.
  std::string listing;
  qls_test::run_command("ls -A '" + dir.path() + "'", &listing);
  EXPECT_EQ(listing.find(".hif"), std::string::npos) << listing;
}

}  // namespace

namespace {

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// Files that cannot be written are reported once each, with the reason.
TEST(ProjectProgram, AFailedWriteIsReportedOnceWithItsReason) {
  qls_test::TempDir dir;
  copy_in(dir, "examples/counter/counter.tdf", "counter.tdf");
  // A directory in a file's place cannot be replaced by the file.
  ASSERT_EQ(qls_test::run_command("mkdir '" + dir.file("counter.acf") + "' '" + dir.file("counter.hif") + "'", nullptr),
            0);
  const Outcome r = quellis(dir, "-c counter");
  // The compile itself goes through; the project's own files are not saved.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count_of(r.out, "Can't write assignment file '" + dir.file("counter.acf") + "': Is a directory\n"), 1u)
      << r.out;
  EXPECT_EQ(count_of(r.out, "Can't write hierarchy file '" + dir.file("counter.hif") + "': Is a directory\n"), 1u)
      << r.out;
  EXPECT_EQ(count_of(r.out, "Can't write"), 2u) << r.out;
  EXPECT_FALSE(qls_test::file_exists(dir.file("counter.acf.tmp")));
  EXPECT_FALSE(qls_test::file_exists(dir.file("counter.hif.tmp")));
}

}  // namespace
