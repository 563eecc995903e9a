// The quellis program in batch mode, run as a separate process with its ini
// file in a scratch directory: the option grammar, the banner, the usage
// text, the dry run, the exit codes and the project kept in the ini file.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/qls_testutil.h"

namespace {

// Each test hands an argument string to quellis(), which runs the program through the shell and
// returns the exit status with the two output streams kept apart. Standard output is then cut into
// lines by lines_of() and compared, often whole, with expected text, while the error stream is
// mostly searched for pieces. Runs within one test share a scratch directory, so an ini file left
// by one run is read by the next. The fixture makes that directory anew for each test, so nothing
// carries over between tests.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs quellis with the arguments in dir (the scratch directory by default).
Outcome quellis(const qls_test::TempDir& tmp, const std::string& args, const std::string& dir = "") {
  Outcome r{};
  const std::string where = dir.empty() ? tmp.path() : dir;
  // The arguments go in unquoted so that the shell splits them into words; a test that needs a
  // literal * or an empty word quotes it itself, as in -c 'a*b'. The paths are in single quotes,
  // so they must not contain one. With && a failed cd gives a nonzero status instead of running
  // the program in the wrong place, and /dev/null gives it end of file at once if it reads its
  // input.
  const std::string command = "cd '" + where + "' && '" + qls_test::bin_dir() + "/quellis' " + args + " </dev/null";
  r.status = qls_test::run_command(command, &r.out, &r.err);
  return r;
}

// Blank lines are kept as empty strings, but the final newline adds no element: "a\n\nb\n" gives
// "a", "", "b". An empty text gives an empty vector, so callers that use back() or an index rely
// on there being output.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Must stay above kShortBanner, which copies it during initialisation; objects of one source file
// are initialised in the order they are defined.
const std::string kStars(70, '*');

// Compared element by element with the printed lines, so the trailing spaces in some entries and
// the blank first and last entries are part of the expected text. An editor that strips trailing
// blanks inside the strings would break the tests.
const std::vector<std::string> kUsage = {
    "",
    "Quellis Command-Line Mode Usage: ",
    "------------------------------------",
    "quellis <batch options> [<project name>] [<I/O options>]",
    "",
    "Multiple batch and I/O options can be used for a single project; multiple ",
    "projects can be processed. A batch option after an I/O option indicates the ",
    "start of options for the next batch process. The <project name> defaults ",
    "to the DESIGN_NAME specified in the quellis.ini file.",
    "",
    "Batch Option:          Action:",
    "-------------          -------",
    "-h  or  -help          displays this help information",
    "-v  or  -version       displays the Quellis version number",
    "-c  or  -compile       runs the Compiler",
    "-ta_delay              runs the Timing Analyzer in Delay Matrix mode",
    "-ta_setup              runs the Timing Analyzer in Setup/Hold Matrix mode",
    "-ta_reg                runs the Timing Analyzer in Registered Performance mode",
    "-s  or  -simulate      runs the Simulator",
    "-i  or  -ignore_errors ignores errors from the Compiler, Simulator,",
    "                       or Timing Analyzer",
    "",
    "I/O Option:            Action:",
    "-----------            -------",
    "NOTE: <filename> defaults to <project name>",
    "",
    "-tao <filename>        traps Timing Analyzer output to <filename>.tao;",
    "                         <project name>.tao is generated automatically if this ",
    "                         option is not used.",
    "-scf <filename>        uses <filename>.scf as the source of simulation vectors;",
    "                         the Simulator automatically uses the same file used ",
    "                         during interactive mode if this option is not used.",
    "-vec [<filename>]      uses <filename>.vec as the source of simulation vectors",
    "-cmd [<filename>]      uses <filename>.cmd as the source of simulation commands",
    "-tbl [<filename>]      traps Simulator output in <filename>.tbl",
    "-hst [<filename>]      records Simulator history in <filename>.hst ",
    ">  or  >> <filename>   redirects Quellis warning and error messages to ",
    "                         <filename>. This option must be the last option on",
    "                         the command line. The > character overwrites any",
    "                         existing <filename>; the >> characters append",
    "                         messages to an existing <filename>.",
    "",
    "                         NOTE: In UNIX, use >! and >>! instead of > and >>",
    "                         if the noclobber variable is set.",
    "",
};

const std::vector<std::string> kShortBanner = {
    "", kStars, "Quellis", "Version 1.0", "Quellis design environment for programmable logic devices.", kStars,
};

// The test framework builds a new fixture object for each test, so tmp is a new directory every
// time and the tests can run in any order.
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty design is enough to name a project, and its compile fails, which the tests of
    // failing tools depend on. CommandLineErrorsExitWithOne expects this to be the only file in
    // the directory, so a further file written here would have to be added there.
    qls_test::write_file(tmp.file("top.tdf"), "SUBDESIGN top ( ) BEGIN END;\n");
  }
  // The absolute path without .tdf is the form in which the program reports a project, whether the
  // argument was top, top.tdf or the full path.
  std::string project() const { return tmp.path() + "/top"; }
  qls_test::TempDir tmp;
};

TEST_F(BatchTest, VersionAndHelpPrintOnlyWhatTheyAskFor) {
  // With both options the banner and the usage text follow each other directly, each with its own
  // leading blank line.
  std::vector<std::string> both = kShortBanner;
  both.insert(both.end(), kUsage.begin(), kUsage.end());
  const struct {
    std::string args;
    std::vector<std::string> lines;
  } cases[] = {
      {"-v", kShortBanner},
      {"-version", kShortBanner},
      {"-h", kUsage},
      {"-help", kUsage},
      {"-v -h", both},
      {"-c top -h", kUsage},  // nothing runs when -h is anywhere
  };
  for (const auto& c : cases) {
    Outcome r = quellis(tmp, c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    EXPECT_EQ(lines_of(r.out), c.lines) << c.args;
    EXPECT_EQ(r.err, "") << c.args;
  }
}

TEST_F(BatchTest, FullVersionSettingSelectsTheLongVersionText) {
  qls_test::write_file(tmp.file("quellis.ini"), "[system]\nFULL_VERSION=ON\n");
  Outcome r = quellis(tmp, "-v");
  // Stops the test before the index below could read past the end of a shorter output.
  ASSERT_GE(lines_of(r.out).size(), 4u);
  EXPECT_EQ(lines_of(r.out)[3], "Version 1.0 Build 1");
}

TEST_F(BatchTest, CommandLineErrorsExitWithOne) {
  // When usage is true the whole usage text is expected and message is ignored; otherwise the
  // message must be the only line printed. The length cases sit just past the limit: 251
  // characters are refused, and a .tdf extension does not hide the excess, while 250 are accepted
  // at the end of the test.
  const struct {
    std::string args;
    bool usage;
    std::string message;
  } cases[] = {
      {"-x", true, ""},
      {"-C", true, ""},           // options are case-sensitive
      {"design -c", true, ""},    // the first word is no batch option
      {"-ta_reg top -tao", true, ""},
      {"-ta_delay top -tao -c", true, ""},
      {"-c 'a*b'", false, "Project name 'a*b' contains illegal characters."},
      {"-s 'x?'", false, "Project name 'x?' contains illegal characters."},
      {"-c ''", false, "Project name '' is empty or too long."},
      {"-c sub/", false, "Project name 'sub/' is empty or too long."},
      {"-c " + std::string(251, 'a'), false, "Project name '" + std::string(251, 'a') + "' is empty or too long."},
      {"-c " + std::string(251, 'a') + ".tdf -c top", false,
       "Project name '" + std::string(251, 'a') + ".tdf' is empty or too long."},
  };
  for (const auto& c : cases) {
    Outcome r = quellis(tmp, c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    std::vector<std::string> lines = lines_of(r.out);
    if (c.usage) {
      EXPECT_EQ(lines, kUsage) << c.args;
    } else {
      EXPECT_EQ(lines, std::vector<std::string>{c.message}) << c.args;
    }
  }
  // A refused name leaves nothing behind: no project file, no stored name.
  std::vector<std::string> left;
  // All the cases ran in this one directory, so a single look covers them. It has to come before
  // the accepted name below, because even a dry run stores its project in quellis.ini. The order
  // of the directory listing does not matter with one expected entry.
  for (const auto& e : std::filesystem::directory_iterator(tmp.path())) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"top.tdf"}) << "files left behind";
  EXPECT_EQ(quellis(tmp, "-c " + std::string(250, 'b') + " -dry_run").status, 0) << "the longest legal design name";
}

TEST_F(BatchTest, DryRunDescribesEveryCommandAndRunsNothing) {
  const std::string p = project();
  // An I/O option that is absent prints (null), one given without a name takes the project path
  // with its own extension, and one given with a name prints that name as typed: -vec -tbl out
  // gives top.vec under the full path but plain out. The timing analyses differ in that tao has
  // its default even when -tao is absent.
  const struct {
    std::string args;
    std::vector<std::string> lines;
  } cases[] = {
      {"-dry_run -c top.tdf", {"Compile project " + p}},
      {"-dry_run -c " + p, {"Compile project " + p}},
      {"-compile top -dry_run", {"Compile project " + p}},
      {"-dry_run -simulate top -hst",
       {"Simulate project " + p + " with :", "\tscf = (null)", "\tvec = (null)", "\ttbl = (null)",
        "\tcmd = (null)", "\thst = " + p + ".hst"}},
      {"-dry_run -s top -vec -tbl out",
       {"Simulate project " + p + " with :", "\tscf = (null)", "\tvec = " + p + ".vec", "\ttbl = out",
        "\tcmd = (null)", "\thst = (null)"}},
      {"-dry_run -s top",
       {"Simulate project " + p + " with :", "\tscf = (null)", "\tvec = (null)", "\ttbl = (null)",
        "\tcmd = (null)", "\thst = (null)"}},
      {"-dry_run -s top -scf a -cmd -hst h",
       {"Simulate project " + p + " with :", "\tscf = a", "\tvec = (null)", "\ttbl = (null)",
        "\tcmd = " + p + ".cmd", "\thst = h"}},
      {"-dry_run -ta_delay top", {"Delay Matrix Timing Analysis on project " + p + " with", "\ttao = " + p + ".tao"}},
      {"-ta_setup top -dry_run", {"Setup & Hold Timing Analysis on project " + p + " with", "\ttao = " + p + ".tao"}},
      {"-dry_run -ta_reg top -tao res",
       {"Registered Performance Timing Analysis on project " + p + " with", "\ttao = res"}},
  };
  for (const auto& c : cases) {
    Outcome r = quellis(tmp, c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    std::vector<std::string> lines = lines_of(r.out);
    // The full banner comes first: 6 lines of notice between the rules.
    ASSERT_GT(lines.size(), c.lines.size()) << c.args;
    EXPECT_EQ(lines[1], kStars);
    // Takes as many lines from the end as the case expects, six for a simulation, so the banner's
    // text need not be repeated here. The size check above keeps the start of this range inside
    // the vector.
    std::vector<std::string> tail(lines.end() - static_cast<long>(c.lines.size()), lines.end());
    EXPECT_EQ(tail, c.lines) << c.args << "\n" << r.out;
    // Four dots end the line a tool prints when it starts, such as "Compiling project ... ....",
    // so their absence shows that the command was only described.
    EXPECT_EQ(r.out.find("....") , std::string::npos) << "no tool ran: " << c.args;
  }
}

TEST_F(BatchTest, DryRunAloneTakesTheIniProjectAndSucceeds) {
  Outcome r = quellis(tmp, "-dry_run");
  EXPECT_EQ(r.status, 0);
  // The closing rule of the banner is the last line, so no command description followed it.
  EXPECT_EQ(lines_of(r.out).back(), kStars);
}

TEST_F(BatchTest, AToolThatIsNotAvailableFailsTheRun) {
  const std::string p = project();
  // The simulator and the timing analyzer find no netlist for a project that
  // was never compiled; a compile of the empty design stops in its first
  // stage.
  const std::string compile_failed = "Project compilation was unsuccessful";
  const std::string no_netlist = "No simulator netlist is loaded";
  const struct {
    std::string args;
    int status;
    std::vector<std::string> ran;
    std::string said;
  } cases[] = {
      {"-c top", 1, {"Compiling project " + p + " ...."}, compile_failed},
      {"-s top", 1, {"Simulating project " + p + " ...."}, no_netlist},
      {"-ta_reg top", 1, {"Analyzing project " + p + " ...."}, "No timing netlist"},
      // A failure skips the remaining commands ...
      {"-c top -c other", 1, {"Compiling project " + p + " ...."}, compile_failed},
      // ... unless -i is given: every command runs and the run succeeds.
      {"-i -c top -c other", 0, {"Compiling project " + p + " ....", "Compiling project " + tmp.path() + "/other ...."},
       compile_failed},
      {"-c top -s top -ignore_errors", 0, {"Compiling project " + p + " ....", "Simulating project " + p + " ...."},
       no_netlist},
  };
  for (const auto& c : cases) {
    Outcome r = quellis(tmp, c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    std::vector<std::string> ran;
    // Keeps just the start lines of the tools, in the order printed. The exact comparison below
    // therefore catches both a command that ran after a failure should have stopped the run and
    // one that was skipped despite -i.
    for (const std::string& line : lines_of(r.out))
      if (line.find(" project ") != std::string::npos && line.find("....") != std::string::npos) ran.push_back(line);
    EXPECT_EQ(ran, c.ran) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST_F(BatchTest, RelativeProjectsAreTakenAgainstTheStartDirectory) {
  qls_test::write_file(tmp.file("sub_top.tdf"), "");
  const std::string sub = tmp.path() + "/sub";
  ASSERT_EQ(qls_test::run_command("mkdir -p '" + sub + "'", nullptr), 0);
  // The third argument makes sub the working directory, which must already exist for the cd to
  // succeed. The expected path keeps the ".." as typed: the start directory is put in front and
  // the extension removed, with no further tidying.
  Outcome r = quellis(tmp, "-dry_run -c ../top.tdf", sub);
  EXPECT_EQ(r.status, 0);
  // The working directory of the start, not the ini file's project directory.
  EXPECT_EQ(lines_of(r.out).back(), "Compile project " + sub + "/../top");
}

TEST_F(BatchTest, DesignChangesWriteTheProjectAndItsRecentList) {
  // Only the directories are made, not the design files: a dry run accepts a project without its
  // file, but a missing directory ends the run.
  ASSERT_EQ(qls_test::run_command("mkdir -p '" + tmp.path() + "/a' '" + tmp.path() + "/b'", nullptr), 0);
  Outcome r = quellis(tmp, "-dry_run -c a/one.tdf -c b/two.tdf -c a/ONE");
  EXPECT_EQ(r.status, 0);
  const std::string ini = qls_test::read_file(tmp.file("quellis.ini"));
  // The newline in the searched text pins the end of the value, so a stored name that still had
  // its .tdf extension would not match.
  EXPECT_NE(ini.find("DESIGN_NAME=" + tmp.path() + "/a/ONE\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("PROJECT_NAME2=" + tmp.path() + "/b/two\n"), std::string::npos) << ini;
  // a/one and a/ONE name two files here: two projects, the later on top.
  EXPECT_NE(ini.find("PROJECT_NAME3=" + tmp.path() + "/a/one\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("PROJECT_NAME4"), std::string::npos) << ini;

  // The next run starts with the project of the ini file.
  Outcome next = quellis(tmp, "-dry_run -s");
  // A simulation is described by a heading and five lines (scf, vec, tbl, cmd, hst), so the
  // heading is sixth from the end. With fewer than six lines the subtraction wraps round, and at()
  // throws, failing the test instead of reading out of range.
  EXPECT_EQ(lines_of(next.out).at(lines_of(next.out).size() - 6), "Simulate project " + tmp.path() + "/a/ONE with :")
      << next.out;
}

TEST_F(BatchTest, AProjectThatCannotBeOpenedEndsTheRunEvenWithIgnoreErrors) {
  // The directory nodir is never created. The valid project top comes second to show that -i,
  // which lets a run continue after a failing tool, does not do so after a project that cannot be
  // opened.
  Outcome r = quellis(tmp, "-i -dry_run -c nodir/top -c top");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("Compile project"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(tmp.path() + "/nodir/top"), std::string::npos) << "the warning names the project";
}

// A batch run opens no window, so it loads none of the display libraries
// (the window layer opens them with its first call into one): the loader's
// own list of the files it loads says which it loaded.
TEST_F(BatchTest, ABatchRunLoadsNoDisplayLibrary) {
  qls_test::write_file(tmp.file("cnt.tdf"),
                       "SUBDESIGN cnt ( clk : INPUT; q[3..0] : OUTPUT; )\nVARIABLE c[3..0] : DFF;\n"
                       "BEGIN c[].clk = clk; c[].d = c[].q + 1; q[] = c[].q; END;\n");
  // The name must match the project, because -vec is given without a file name below and then
  // defaults to cnt.vec.
  qls_test::write_file(tmp.file("cnt.vec"),
                       "UNIT ns;\nSTART 0;\nSTOP 200;\nINPUTS clk;\nOUTPUTS q[3..0];\nPATTERN\n"
                       "0> 0 = X\n50> 1 = X\n100> 0 = X\n150> 1 = X\n;\n");
  // The first run only prints the banner; the second compiles and simulates a working design, so
  // libraries opened late by a tool would show up as well.
  for (const std::string args : {"-v", "-c cnt -s cnt -vec -tbl"}) {
    Outcome r{};
    // Built here and not through quellis() because LD_DEBUG has to stand directly before the
    // program. It makes the dynamic loader write its trace to standard error, including libraries
    // opened while the program runs.
    const std::string command =
        "cd '" + tmp.path() + "' && LD_DEBUG=files '" + qls_test::bin_dir() + "/quellis' " + args + " </dev/null";
    r.status = qls_test::run_command(command, &r.out, &r.err);
    EXPECT_EQ(r.status, 0) << args << r.out;
    // Guards the checks that follow: if the trace were missing, a search for unwanted libraries
    // would find nothing and pass without proving anything.
    ASSERT_NE(r.err.find("file=libc.so"), std::string::npos) << "the loader lists what it loads\n" << r.err;
    // The names have no .so suffix or version, so any version of a library is matched.
    for (const char* library : {"libX11", "libXext", "libcairo", "libfreetype", "libfontconfig", "libpng"})
      EXPECT_EQ(r.err.find(std::string("file=") + library), std::string::npos) << args << " loads " << library;
  }
}

TEST_F(BatchTest, WithoutADisplayTheWindowedModeSaysHowToRun) {
  // Neither argument string holds a batch option, which is what selects the windowed mode.
  for (const std::string args : {"", "top.tdf"}) {
    Outcome r{};
    // env -u removes DISPLAY for this process only, so the result is the same on a machine with a
    // running display.
    const std::string command =
        "cd '" + tmp.path() + "' && env -u DISPLAY '" + qls_test::bin_dir() + "/quellis' " + args + " </dev/null";
    r.status = qls_test::run_command(command, &r.out, &r.err);
    EXPECT_EQ(r.status, 1) << args;
    // The complaint and the hint to use quellis -h go to standard error and standard output stays
    // empty, unlike the batch command line errors, which are read from standard output.
    EXPECT_NE(r.err.find("no X display"), std::string::npos) << args << r.err;
    EXPECT_NE(r.err.find("quellis -h"), std::string::npos) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

}  // namespace
