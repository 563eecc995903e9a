// `quellis -c <project>` run as a user runs it, in a scratch directory: the
// compile's batch output line by line (for the sample project and for the
// Compiler window's project), the compile ladder (one fixture
// project per rung, tests/compile/ladder), the database builder's fixture
// projects (tests/compile/builder), a project whose assignments cannot be
// read, a compile stopped by an interrupt and one ended by an internal
// error.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"

namespace {

using qls_test::Outcome;
const auto quellis = qls_test::run_quellis;

// The lines after "Compiling project ...." (the banner before it is the batch mode's).
std::vector<std::string> compile_lines(const std::string& out) {
  std::vector<std::string> lines;
  const std::size_t at = out.find("Compiling project ");
  if (at == std::string::npos) return lines;
  std::istringstream in(out.substr(at));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines from `from` on, one a line: where two compiles' lines differ,
// what follows the first difference.
std::string joined_from(const std::vector<std::string>& lines, std::size_t from) {
  std::string text;
  for (std::size_t k = from; k < lines.size(); ++k) text += lines[k] + "\n";
  return text;
}

std::string progress(int dots, int percent) {
  char status[32];
  std::snprintf(status, sizeof status, " -- %3d%% done", percent);
  return "Processing " + std::string(static_cast<std::size_t>(dots), '.') + std::string(40 - dots, ' ') + status;
}

TEST(CompileProgram, PrintsTheStagesBannerProgressAndEndMessage) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("counter.tdf"),
                       qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
  const Outcome r = quellis(dir, "-c counter");
  EXPECT_EQ(r.status, 0) << r.out;
  // The text design compiler writes the design's netlist; the database
  // builder reads it and adds the assignments, the logic synthesizer
  // synthesizes it, the partitioner chooses a part, the fitter places and
  // routes the chip, the timing netlist extractor and the assembler follow.
  std::vector<std::string> expected = {
      "Compiling project " + dir.file("counter") + " ....",
      "",
      "**** Compiler Netlist Extractor  ****",
      "",
      progress(1, 0),
      progress(2, 100),
      "",
      "**** Database Builder  ****",
      "",
      progress(1, 0),
      progress(2, 100),
      "",
      "**** Logic Synthesizer  ****",
      "",
      progress(1, 0),
      progress(2, 100),
      "",
      "**** Partitioner  ****",
      "",
      progress(1, 0),
      "Info: The compiler chooses a SLATE part for chip 'counter'",
      progress(2, 100),
      "",
      "**** Fitter  ****",
      "",
      progress(1, 0),
      progress(2, 100),
      "Info: Chip 'counter' was fitted into the automatically chosen part SL2064J68",
      "",
      "**** Timing SNF Extractor  ****",
      "",
      progress(1, 0),
      progress(2, 100),
  };
  expected.push_back("Project compilation was successful: 0 errors, 0 warnings");
  EXPECT_EQ(compile_lines(r.out), expected) << r.out;
  EXPECT_TRUE(qls_test::file_exists(dir.file("counter.cnf")));
  EXPECT_TRUE(qls_test::file_exists(dir.file("counter.pof")));
  // The messages are kept in the project's message text file as well.
  const std::string mtf = qls_test::read_file(dir.file("counter.mtf"));
  EXPECT_NE(mtf.find("Chip 'counter' was fitted into the automatically chosen part SL2064J68"), std::string::npos) << mtf;
}

// The three-level project of the Compiler window's display test (chip
// holds alu, with adder below it, and ctrl), each level with a little logic
// so that the whole hierarchy compiles.
void write_chip_project(const qls_test::TempDir& dir) {
  qls_test::write_file(dir.file("chip.tdf"),
                       "FUNCTION alu (a, b) RETURNS (y);\nFUNCTION ctrl (s) RETURNS (z);\n"
                       "SUBDESIGN chip\n(\n  a, b, s : INPUT;\n  y, z : OUTPUT;\n)\n"
                       "VARIABLE\n  u1 : alu;\n  u2 : ctrl;\n"
                       "BEGIN\n  u1.a = a;\n  u1.b = b;\n  u2.s = s;\n  y = u1.y;\n  z = u2.z;\nEND;\n");
  qls_test::write_file(dir.file("alu.tdf"),
                       "FUNCTION adder (a, b) RETURNS (y);\n"
                       "SUBDESIGN alu\n(\n  a, b : INPUT;\n  y : OUTPUT;\n)\n"
                       "VARIABLE\n  u1 : adder;\nBEGIN\n  u1.a = a;\n  u1.b = b;\n  y = u1.y;\nEND;\n");
  qls_test::write_file(dir.file("adder.tdf"),
                       "SUBDESIGN adder\n(\n  a, b : INPUT;\n  y : OUTPUT;\n)\nBEGIN\n  y = a $ b;\nEND;\n");
  qls_test::write_file(dir.file("ctrl.tdf"),
                       "SUBDESIGN ctrl\n(\n  s : INPUT;\n  z : OUTPUT;\n)\nBEGIN\n  z = !s;\nEND;\n");
}

// The project the Compiler window compiles, compiled in batch mode: every
// stage that runs prints its banner and its progress lines, as in the window
// its box and the meter advance.
TEST(CompileProgram, TheWindowsProjectPrintsItsProgressInBatchMode) {
  qls_test::TempDir dir;
  write_chip_project(dir);
  const Outcome r = quellis(dir, "-c chip");
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<std::string> expected = {"Compiling project " + dir.file("chip") + " ...."};
  for (const char* stage : {"Compiler Netlist Extractor", "Database Builder", "Logic Synthesizer"})
    expected.insert(expected.end(),
                    {"", std::string("**** ") + stage + "  ****", "", progress(1, 0), progress(2, 100)});
  // The partitioner chooses a part, the fitter places and routes the chip
  // and the timing netlist extractor writes its netlist.
  expected.insert(expected.end(),
                  {"", "**** Partitioner  ****", "", progress(1, 0),
                   "Info: The compiler chooses a SLATE part for chip 'chip'", progress(2, 100), "",
                   "**** Fitter  ****", "", progress(1, 0), progress(2, 100),
                   "Info: Chip 'chip' was fitted into the automatically chosen part SL2064J68", "",
                   "**** Timing SNF Extractor  ****", "", progress(1, 0), progress(2, 100),
                   "Project compilation was successful: 0 errors, 0 warnings"});
  EXPECT_EQ(compile_lines(r.out), expected) << r.out;
  // Every level was extracted: the top's netlist and one for each design below it.
  EXPECT_TRUE(qls_test::file_exists(dir.file("chip.cnf")));
  for (const char* below : {"chip(1).cnf", "chip(2).cnf", "chip(3).cnf"})
    EXPECT_TRUE(qls_test::file_exists(dir.file(below))) << below;
}

TEST(CompileProgram, AProjectWhoseAssignmentsCannotBeReadIsNotCompiled) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
  const std::string acf = "CHIP top\nBEGIN\n  not an assignment\n";
  qls_test::write_file(dir.file("top.acf"), acf);
  const Outcome r = quellis(dir, "-c top");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("could not be read without errors"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("**** Compiler Netlist Extractor"), std::string::npos) << r.out;
  EXPECT_EQ(qls_test::read_file(dir.file("top.acf")), acf);  // the user's file stays as it was
}

// One rung of the ladder: its folder's files copied into a scratch directory.
struct Rung {
  std::string name;
  std::string project = "top";
  int status = 0;
  std::vector<std::string> outputs;
  std::vector<std::string> goldens;
  std::vector<std::string> absent;
  std::vector<std::string> undated;  // goldens whose second line is the time they were written
  std::vector<std::string> fits;     // "<kind> <file>": a fitted database made before the compile
  std::vector<std::string> scrubbed;  // goldens that name the project folder and the compile time
  std::vector<std::string> reports;   // scrubbed report goldens of the project part alone
};

// A text dump without its second line (the time it was written).
std::string without_date(std::string text) {
  const std::size_t first = text.find('\n');
  const std::size_t second = first == std::string::npos ? std::string::npos : text.find('\n', first + 1);
  if (second != std::string::npos) text.erase(first + 1, second - first);
  return text;
}

// A project file as its golden keeps it: the project folder, which a page
// header names after padding to a column, becomes "<dir>" after one blank,
// and the compile time of a "Compiled:" line is left out.
std::string scrubbed(const std::string& text, const std::string& folder) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(folder);
    if (at != std::string::npos) {
      std::string head = line.substr(0, at);
      while (!head.empty() && head.back() == ' ') head.pop_back();
      line = head + " <dir>" + line.substr(at + folder.size());
    }
    const std::size_t compiled = line.find("Compiled: ");
    if (compiled != std::string::npos) line = line.substr(0, compiled + 9);
    out += line + "\n";
  }
  return out;
}

// The project part of a report: everything before the first chip's section
// (the chips' sections are the fitter's, the closing settings and times
// compiler control's).
std::string project_part(const std::string& report) {
  const std::size_t chip = report.find("\f\nDevice-Specific Information:");
  return chip == std::string::npos ? report : report.substr(0, chip);
}

// A report as two compiles of one project must write it alike: the stages'
// times and the peak memory, which depend on the run, are left out.
std::string without_run_figures(const std::string& report) {
  std::istringstream in(report);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.find("Peak memory allocated") != std::string::npos) continue;
    if (line.size() >= 8 && line.compare(line.size() - 8, 1, "0") >= 0 && line[line.size() - 3] == ':' &&
        line[line.size() - 6] == ':')
      continue;
    out += line + "\n";
  }
  return out;
}

// A database dump without the .acf line numbers of its ASSIGN records: a
// compile rewrites the project's .acf in its own layout, so a second
// compile reads the same assignments from other lines.
std::string without_assignment_lines(const std::string& dump) {
  static const std::regex line_number("line_number +[0-9]+");
  std::istringstream in(dump);
  std::string out;
  for (std::string line; std::getline(in, line);)
    out += (line.find(" ASSIGN ") != std::string::npos || line.find(":[") != std::string::npos
                ? std::regex_replace(line, line_number, "line_number")
                : line) +
           "\n";
  return out;
}

Rung read_rung(const std::filesystem::path& folder) {
  Rung rung;
  rung.name = folder.filename().string();
  std::ifstream in(folder / "expect");
  for (std::string line; std::getline(in, line);) {
    const std::size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (word == "project") rung.project = rest;
    if (word == "status") rung.status = std::stoi(rest);
    if (word == "output") rung.outputs.push_back(rest);
    if (word == "golden") rung.goldens.push_back(rest);
    if (word == "absent") rung.absent.push_back(rest);
    if (word == "undated") rung.undated.push_back(rest);
    if (word == "fit") rung.fits.push_back(rest);
    if (word == "scrubbed") rung.scrubbed.push_back(rest);
    if (word == "report") rung.reports.push_back(rest);
  }
  return rung;
}

// Copies a fixture folder's files into a scratch directory.  They all get one
// modification time, as a project fresh from the repository: netlist files
// that a folder holds are up to date.
void copy_fixture(const std::filesystem::path& folder, const qls_test::TempDir& dir) {
  // The folder's files get the times of a project whose last compile came
  // after its last edit: netlist files that a folder holds are newer than
  // the sources, so they are up to date.
  const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "expect" || name == "README") continue;
    qls_test::write_bytes(dir.file(name), qls_test::read_bytes(entry.path().string()));
    const bool netlist = entry.path().extension() == ".cnf";
    std::filesystem::last_write_time(dir.file(name), netlist ? when + std::chrono::seconds(1) : when);
  }
}

// An expected output line with the scratch folder's path for "<dir>" (a
// located message names its design file by its path).
std::string in_scratch(std::string line, const std::string& dir) {
  for (std::size_t at = line.find("<dir>"); at != std::string::npos; at = line.find("<dir>", at + dir.size()))
    line.replace(at, 5, dir);
  return line;
}

// Writes the databases a rung's `fit` lines ask for into the scratch directory.
void write_fits(const Rung& rung, const qls_test::TempDir& dir) {
  for (const std::string& fit : rung.fits) {
    const std::size_t blank = fit.find(' ');
    const std::string command =
        qls_test::bin_dir() + "/qls_fitgen " + fit.substr(0, blank) + " " + dir.file(fit.substr(blank + 1));
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
}

// Compiles the project of each folder of a fixture directory (a rung of
// the ladder, a fixture of the builder) and checks what its expect file says.
void compile_each_folder(const std::filesystem::path& fixtures) {
  std::vector<std::filesystem::path> folders;
  for (const auto& entry : std::filesystem::directory_iterator(fixtures))
    if (entry.is_directory()) folders.push_back(entry.path());
  std::sort(folders.begin(), folders.end());
  ASSERT_FALSE(folders.empty());
  for (const std::filesystem::path& folder : folders) {
    const Rung rung = read_rung(folder);
    SCOPED_TRACE(rung.name);
    qls_test::TempDir dir;
    copy_fixture(folder, dir);
    ASSERT_NO_FATAL_FAILURE(write_fits(rung, dir));
    const Outcome r = quellis(dir, "-c " + rung.project);
    EXPECT_EQ(r.status, rung.status) << r.out;
    for (const std::string& line : rung.outputs) {
      const std::string printed = in_scratch(line, dir.path());
      EXPECT_NE(r.out.find(printed + "\n"), std::string::npos) << printed << "\n" << r.out;
    }
    for (const std::string& file : rung.goldens) {
      const std::string golden = (folder / "golden" / file).string();
      const auto named = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), file) != list.end();
      };
      // QLS_UPDATE_GOLDEN=1 rewrites the goldens of scrubbed, report and
      // byte-compared files from this run (undated ones keep their date).
      const bool update = std::getenv("QLS_UPDATE_GOLDEN") != nullptr;
      if (named(rung.undated)) {
        EXPECT_EQ(without_date(qls_test::read_file(dir.file(file))), without_date(qls_test::read_file(golden))) << file;
      } else if (named(rung.scrubbed)) {
        if (update) qls_test::write_file(golden, scrubbed(qls_test::read_file(dir.file(file)), dir.path()));
        EXPECT_EQ(scrubbed(qls_test::read_file(dir.file(file)), dir.path()), qls_test::read_file(golden)) << file;
      } else if (named(rung.reports)) {
        if (update) qls_test::write_file(golden, project_part(scrubbed(qls_test::read_file(dir.file(file)), dir.path())));
        EXPECT_EQ(project_part(scrubbed(qls_test::read_file(dir.file(file)), dir.path())), qls_test::read_file(golden))
            << file;
      } else {
        if (update) qls_test::write_bytes(golden, qls_test::read_bytes(dir.file(file)));
        EXPECT_EQ(qls_test::read_bytes(dir.file(file)), qls_test::read_bytes(golden)) << file;
      }
    }
    for (const std::string& file : rung.absent) EXPECT_FALSE(qls_test::file_exists(dir.file(file))) << file;
  }
}

TEST(CompileProgram, TheLadderClimbsAsFarAsTheStagesThatExist) {
  compile_each_folder(std::filesystem::path(qls_test::source_dir()) / "tests/compile/ladder");
}

// A design split over two chips compiles to the same project report, fit
// file and database dump when compiled again in its folder and when its
// sources are compiled in another folder: nothing the partitioner writes
// depends on the run or on where the project lies.
TEST(CompileProgram, ATwoChipCompileRepeatsItselfInAnyFolder) {
  const std::filesystem::path rung = std::filesystem::path(qls_test::source_dir()) / "tests/compile/ladder/4_mpp_two_chips";
  struct Files {
    std::string rpt, fit, ddd;
  };
  const auto compile = [&](const qls_test::TempDir& dir) {
    // Each folder is its own ini directory, whichever scratch folder came last.
    qls_test::write_file(dir.file("quellis.ini"), "[system]\nCMP_FORCE_DEBUG_MODE=ON\n");
    std::string out;
    const int status = qls_test::run_command("cd '" + dir.path() + "' && QUELLIS_INI='" + dir.path() + "' '" +
                                                 qls_test::bin_dir() + "/quellis' -c top </dev/null 2>&1",
                                             &out);
    EXPECT_EQ(status, 0) << out;
    return Files{without_run_figures(scrubbed(qls_test::read_file(dir.file("top.rpt")), dir.path())),
                 scrubbed(qls_test::read_file(dir.file("top.fit")), dir.path()),
                 without_assignment_lines(qls_test::read_file(dir.file("top.ddd")))};
  };
  qls_test::TempDir first, second;
  copy_fixture(rung, first);
  copy_fixture(rung, second);
  const Files once = compile(first);
  ASSERT_NE(once.ddd.find("PART"), std::string::npos);
  for (const Files& again : {compile(first), compile(second)}) {
    EXPECT_EQ(again.rpt, once.rpt);
    EXPECT_EQ(again.fit, once.fit);
    EXPECT_EQ(again.ddd, once.ddd);
  }
}

// A row/column chip refused by the engine's prechecks, and one that is
// placed and routed: a second run from the same database prints the same
// lines and writes the same message file.
TEST(CompileProgram, ARowColumnFitRepeatsItsMessages) {
  const std::filesystem::path ladder = std::filesystem::path(qls_test::source_dir()) / "tests/compile/ladder";
  for (const char* name : {"5_fit_loom_peripheral_clocks", "5_fit_weave_placement"}) {
    SCOPED_TRACE(name);
    const Rung rung = read_rung(ladder / name);
    qls_test::TempDir dir;
    copy_fixture(ladder / name, dir);
    ASSERT_NO_FATAL_FAILURE(write_fits(rung, dir));
    const std::string database = qls_test::read_file(dir.file("top.dbf"));
    const Outcome once = quellis(dir, "-c top");
    const std::string messages = qls_test::read_file(dir.file("top.mmf"));
    EXPECT_EQ(once.status, rung.status);
    qls_test::write_file(dir.file("top.dbf"), database);
    const Outcome again = quellis(dir, "-c top");
    EXPECT_EQ(again.status, once.status);
    EXPECT_EQ(compile_lines(again.out), compile_lines(once.out));
    EXPECT_EQ(qls_test::read_file(dir.file("top.mmf")), messages);
  }
}

// A nearly full design that the parity buffers of synthesis make too large
// for its part is compiled again flattened: the second run starts from the
// netlist, never from the database a smart recompilation saved of the
// first, shows the first run's warnings once, and a compile after it finds
// the project up to date.  (flattened39b: one macrocell too many with the
// parities' operands as cells of their own on RG1064J84, 39 logic cells
// flattened.)
TEST(CompileProgram, ADesignCompiledAgainFlattenedIgnoresTheSavedDatabase) {
  const std::string design =
      qls_test::read_file(qls_test::source_dir() + "/tests/pt_fit_cases/flattened39b.tdf");
  for (const char* smart : {"OFF", "ON"}) {
    SCOPED_TRACE(smart);
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("flattened39b.tdf"), design);
    qls_test::write_file(dir.file("flattened39b.acf"),
                         std::string("CHIP flattened39b\nBEGIN\n\tDEVICE = RG1064J84;\nEND;\n"
                                     "COMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tSMART_RECOMPILE = ") +
                             smart + ";\nEND;\n");
    const Outcome r = quellis(dir, "-c flattened39b");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("it is compiled again with them flattened"), std::string::npos) << r.out;
    const std::string unused = "Input pin i25 is not used";
    EXPECT_EQ(r.out.find(unused), r.out.rfind(unused)) << r.out;
    // The count is of the warnings shown, each once.
    int warnings = 0;
    for (std::size_t at = r.out.find("Warning: "); at != std::string::npos; at = r.out.find("Warning: ", at + 1))
      ++warnings;
    EXPECT_GT(warnings, 0);
    EXPECT_NE(r.out.find("was successful: 0 errors, " + std::to_string(warnings) + " warnings"), std::string::npos)
        << r.out;
    if (std::string(smart) == "ON") {
      const Outcome again = quellis(dir, "-c flattened39b");
      EXPECT_EQ(again.status, 0) << again.out;
      EXPECT_NE(again.out.find("up to date"), std::string::npos) << again.out;
    }
  }
}

// With smart recompiling on, a compile's output deleted after it is
// written again by the next compile, the same as before, and that compile
// never says the project is up to date; with nothing deleted the next
// compile is up to date and writes nothing.
TEST(CompileProgram, SmartRecompileWritesADeletedOutputAgain) {
  const std::string name = "carries14";
  qls_test::TempDir dir;
  qls_test::write_file(dir.file(name + ".tdf"),
                       qls_test::read_file(qls_test::source_dir() + "/tests/pt_fit_cases/" + name + ".tdf"));
  qls_test::write_file(dir.file(name + ".acf"),
                       "CHIP " + name + "\nBEGIN\n\tDEVICE = BW0610D24;\nEND;\n"
                       "COMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tSMART_RECOMPILE = ON;\nEND;\n");
  const Outcome first = quellis(dir, "-c " + name);
  ASSERT_EQ(first.status, 0) << first.out;
  // The programming file, the JEDEC file this part has, the report, the
  // fit file and the timing netlist.
  const char* outputs[] = {".pof", ".jed", ".rpt", ".fit", ".snf"};
  // The report and the fit file name the time they were compiled, and the
  // report how long each stage took and the memory it used.
  const auto content = [&](const char* ext) {
    static const std::regex clock(R"(\d\d:\d\d:\d\d\s*$)");
    std::istringstream in(qls_test::read_file(dir.file(name + ext)));
    std::string kept;
    for (std::string line; std::getline(in, line);)
      if (!std::regex_search(line, clock) && line.find("Peak memory") == std::string::npos) kept += line + "\n";
    return kept;
  };
  std::map<std::string, std::string> written;
  for (const char* ext : outputs) {
    ASSERT_TRUE(qls_test::file_exists(dir.file(name + ext))) << ext;
    written[ext] = content(ext);
  }
  for (const char* ext : outputs) {
    SCOPED_TRACE(ext);
    std::remove(dir.file(name + ext).c_str());
    const Outcome again = quellis(dir, "-c " + name);
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out.find("up to date"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("was successful"), std::string::npos) << again.out;
    for (const char* other : outputs) {
      if (!qls_test::file_exists(dir.file(name + other))) {
        ADD_FAILURE() << other << " not written\n" << again.out;
        continue;
      }
      EXPECT_TRUE(content(other) == written[other]) << other << " differs";
    }
  }
  const Outcome up_to_date = quellis(dir, "-c " + name);
  EXPECT_EQ(up_to_date.status, 0) << up_to_date.out;
  EXPECT_NE(up_to_date.out.find("up to date"), std::string::npos) << up_to_date.out;
  // The list of outputs is a file in the user's folder: a line that names
  // no output (a path, a source's extension) lists nothing the compile
  // wrote, so the project compiles again and the list is written anew.
  for (const char* line : {"../../tdf", "tdf", "pof/../../x"}) {
    SCOPED_TRACE(line);
    qls_test::write_file(dir.file(name + ".dbo"), std::string("pof\n") + line + "\n");
    const Outcome again = quellis(dir, "-c " + name);
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out.find("up to date"), std::string::npos) << again.out;
    const Outcome after = quellis(dir, "-c " + name);
    EXPECT_NE(after.out.find("up to date"), std::string::npos) << after.out;
  }
}

// The netlist of a text design follows the family: on Barrow the carries
// of a sum are buffered at every bit, elsewhere every fourth term.  A
// netlist written for a Ridge part is written again when the project moves
// to a Barrow part, with or without smart recompiling, and the 4-bit sum
// fits the 16 macrocells (with the Ridge netlist it took 19).
TEST(CompileProgram, ANetlistWrittenForAnotherFamilyIsWrittenAgain) {
  const std::string design = qls_test::read_file(qls_test::source_dir() + "/tests/pt_fit_cases/carries14.tdf");
  for (const char* smart : {"OFF", "ON"}) {
    SCOPED_TRACE(smart);
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("carries14.tdf"), design);
    for (const char* part : {"RG1032J44", "BW0610D24"}) {
      SCOPED_TRACE(part);
      qls_test::write_file(dir.file("carries14.acf"),
                           std::string("CHIP carries14\nBEGIN\n\tDEVICE = ") + part +
                               ";\nEND;\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tSMART_RECOMPILE = " + smart +
                               ";\nEND;\n");
      const Outcome r = quellis(dir, "-c carries14");
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_NE(r.out.find("was successful"), std::string::npos) << r.out;
    }
    const std::string report = qls_test::read_file(dir.file("carries14.rpt"));
    const std::size_t at = report.find("Total logic cells required:");
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_LE(std::atoi(report.c_str() + report.find_first_of("0123456789", at)), 14) << report.substr(at, 60);
  }
}

// A design whose carry or compare chains cut at every bit are kept (as
// built they are refused, or fill half the part) compiles the
// same three times in one folder: each compile finds the netlist the one
// before left, written with the chains cut, and must count the chains as
// built again rather than take that netlist for them.  With smart
// recompiling on, the saved databases are removed before each compile, so
// that it runs from the netlists left in place.
TEST(CompileProgram, ADesignWhoseCutChainsAreKeptCompilesTheSameEachTimeInOneFolder) {
  struct Row {
    const char* design;
    const char* part;
  };
  const Row rows[] = {
      {"carries14", "BW0610D24"},    // a sum: 19 macrocells of 16 as built, 14 cut
      {"cmpchains31", "RG1164Q100"},  // comparisons: 69 of 64 as built, 31 cut
  };
  // The text design compiler's own warnings show only where it runs, and
  // a netlist that is up to date is reused; a stage's progress lines depend
  // on how long it takes (a busy machine shows "30% done" where an idle one
  // goes straight to 100%): the other lines must match.
  const auto lines_of = [](const std::string& out) {
    std::vector<std::string> lines = compile_lines(out);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& line) {
                                 return line.rfind("Warning: Line ", 0) == 0 ||
                                        line.rfind("Processing ", 0) == 0;
                               }),
                lines.end());
    return lines;
  };
  const auto cells_required = [](const std::string& report) {
    const std::size_t at = report.find("Total logic cells required:");
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + report.find_first_of("0123456789", at));
  };
  for (const Row& row : rows) {
    for (const char* smart : {"OFF", "ON"}) {
      SCOPED_TRACE(std::string(row.design) + " SMART_RECOMPILE " + smart);
      const std::string name = row.design;
      qls_test::TempDir dir;
      qls_test::write_file(dir.file(name + ".tdf"),
                           qls_test::read_file(qls_test::source_dir() + "/tests/pt_fit_cases/" + name + ".tdf"));
      qls_test::write_file(dir.file(name + ".acf"), "CHIP " + name + "\nBEGIN\n\tDEVICE = " + row.part +
                                                        ";\nEND;\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n"
                                                        "\tSMART_RECOMPILE = " + smart + ";\nEND;\n");
      std::vector<std::string> first_lines;
      std::string first_pof;
      int first_cells = 0;
      for (int compile = 1; compile <= 3; ++compile) {
        SCOPED_TRACE(compile);
        for (const char* saved : {".db0", ".db1", ".db2", ".ndb", ".pof"}) std::remove(dir.file(name + saved).c_str());
        const Outcome r = quellis(dir, "-c " + name);
        EXPECT_EQ(r.status, 0) << r.out;
        if (!qls_test::file_exists(dir.file(name + ".pof"))) {
          ADD_FAILURE() << "no programming file\n" << r.out;
          continue;
        }
        const std::string pof = qls_test::read_file(dir.file(name + ".pof"));
        const int cells = cells_required(qls_test::read_file(dir.file(name + ".rpt")));
        if (compile == 1) {
          first_lines = lines_of(r.out);
          first_pof = pof;
          first_cells = cells;
          EXPECT_GT(cells, 0);
          continue;
        }
        const std::vector<std::string> lines = lines_of(r.out);
        std::size_t same = 0;
        while (same < lines.size() && same < first_lines.size() && lines[same] == first_lines[same]) ++same;
        EXPECT_TRUE(lines == first_lines) << "from line " << same << " on:\n"
                                          << joined_from(lines, same) << "\nthe first compile's:\n"
                                          << joined_from(first_lines, same);
        EXPECT_EQ(cells, first_cells);
        EXPECT_TRUE(pof == first_pof) << "the programming file differs from the first compile's";
      }
    }
  }
}

// A design too large for its part with the parities' operands as cells of
// their own, and larger still flattened, is refused with the first
// synthesis's figures: the messages say why the compile ran three times,
// and none shows the flattened design's count as what the design needs.
// Where the design's carry and compare chains cut at every bit fit, the
// compile weighs them after that refusal and the design compiles (flatcut64:
// 65 logic cells of 64 as built, 89 flattened), without the refusal.
// (colpins58 was that case, 65 as built and 68 flattened, until the buried
// copies of the cells that drive Basalt pins were taken into them: its
// first synthesis fits.)
// (flatlarge65 was that case, 65 macrocells of 64 as built, until the
// compare chains' buffers of one term's complement became expanders: its
// first synthesis fits in 34 logic cells.)
// flatlarge17b has no chains whose cutting saves it: 17 logic cells of 16.
TEST(CompileProgram, ADesignTooLargeBothWaysIsRefusedWithTheFirstSynthesisFigures) {
  struct Row {
    const char* design;
    const char* part;
    const char* larger;   // the flattened count against the first's
    const char* refusal;  // the first synthesis's, after its design line; nullptr where the cut chains fit
    const char* flattened;
  };
  const Row rows[] = {
      {"flatcut64", "BS1064J44", "needs 89 logic cells, more than the 65 with them kept", nullptr,
       "89 logic cells, but"},
      {"flatlarge17b", "BW0610J28", "needs 22 logic cells, more than the 17 with them kept",
       "The design needs 17 logic cells, but the part has 16", "22 logic cells, but"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.design);
    const std::string name = row.design;
    qls_test::TempDir dir;
    qls_test::write_file(dir.file(name + ".tdf"),
                         qls_test::read_file(qls_test::source_dir() + "/tests/pt_fit_cases/" + name + ".tdf"));
    qls_test::write_file(dir.file(name + ".acf"),
                         "CHIP " + name + "\nBEGIN\n\tDEVICE = " + row.part + ";\nEND;\n");
    const Outcome r = quellis(dir, "-c " + name);
    EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
    const std::size_t again = r.out.find("it is compiled again with them flattened");
    const std::size_t back = r.out.find(row.larger);
    EXPECT_NE(again, std::string::npos) << r.out;
    EXPECT_NE(back, std::string::npos) << r.out;
    EXPECT_LT(again, back) << r.out;
    EXPECT_EQ(r.out.find(row.flattened), std::string::npos) << r.out;
    if (row.refusal == nullptr) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out.find("Error:"), std::string::npos) << r.out;
      continue;
    }
    EXPECT_NE(r.status, 0) << r.out;
    const std::size_t refusal =
        r.out.find("Error: Line 11, File " + dir.file(name + ".tdf") + ": " + row.refusal);
    EXPECT_NE(refusal, std::string::npos) << r.out;
    EXPECT_LT(back, refusal) << r.out;
    EXPECT_NE(r.out.find("was unsuccessful: 1 errors"), std::string::npos) << r.out;
  }
}

// The database builder's fixture projects (tests/compile/builder): each
// debug run's database dump, and the files it generates, equal their goldens.
TEST(CompileProgram, TheBuilderFixturesCompileToTheirDumps) {
  compile_each_folder(std::filesystem::path(qls_test::source_dir()) / "tests/compile/builder");
}

// Waits up to the limit for a file to appear.
bool wait_for_file(const std::string& path, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (qls_test::file_exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The exit status of a child, or -1 when it has not ended within the limit.
int wait_for_exit(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// Starts `program -c top` of the build in the folder, its output going to
// the file; returns its process id.
pid_t compile_in_background(const std::string& program, const qls_test::TempDir& dir, const std::string& output) {
  const std::string path = qls_test::bin_dir() + "/" + program;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(125);
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    execl(path.c_str(), path.c_str(), "-c", "top", static_cast<char*>(nullptr));
    _exit(126);
  }
  return pid;
}

// An interrupt from the terminal, and the SIGTERM that `timeout` sends a
// compile that took too long, both stop it in order.
TEST(CompileProgram, AnInterruptStopsTheCompileInOrder) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number == SIGINT ? "SIGINT" : "SIGTERM");
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("top.tdf"), "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
    const std::string output = dir.file("output.txt");
    const pid_t pid = compile_in_background("quellis_slow_compile", dir, output);
    ASSERT_GE(pid, 0);
    ASSERT_TRUE(wait_for_file(dir.file("slow_stage.running"), std::chrono::seconds(30)))
        << qls_test::read_file(output);
    kill(pid, signal_number);
    const int status = wait_for_exit(pid, std::chrono::seconds(30));
    const std::string out = qls_test::read_file(output);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("Project compilation was stopped: 0 errors, 0 warnings"), std::string::npos) << out;
    // The interrupted stage was released, and it left no half-written file.
    EXPECT_TRUE(qls_test::file_exists(dir.file("slow_stage.released")));
    EXPECT_FALSE(qls_test::file_exists(dir.file("slow_stage.cnf.tmp")));
    EXPECT_FALSE(qls_test::file_exists(dir.file("slow_stage.cnf")));
  }
}


// Whether the file comes to hold `text` after `after` within the limit.
bool wait_for_text(const std::string& path, const std::string& after, const std::string& text,
                   std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    const std::string now = qls_test::read_file(path);
    const std::size_t at = now.find(after);
    if (at != std::string::npos && now.find(text, at) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A small wide design whose don't-care reduction runs long (a few hundred
// cells once spent most of a minute in it with no progress line): batch
// mode prints the synthesizer's progress lines while the reduction walks,
// and a SIGTERM there, as `timeout` sends it, stops the compile in order,
// with no programming file.
TEST(CompileProgram, ALongDontCareReductionShowsItsProgressAndStopsInOrder) {
  qls_test::TempDir dir;
  copy_fixture(std::filesystem::path(qls_test::source_dir()) / "tests/compile/wide_walk", dir);
  const std::string output = dir.file("output.txt");
  const pid_t pid = compile_in_background("quellis_long_reduction", dir, output);
  ASSERT_GE(pid, 0);
  ASSERT_TRUE(wait_for_file(dir.file("long_reduction.running"), std::chrono::seconds(120)))
      << qls_test::read_file(output);
  // A progress line past the meter's 15 % before the reduction, printed
  // before the reduction ended.
  const bool moved =
      wait_for_text(output, "**** Logic Synthesizer", "--  20% done", std::chrono::seconds(120));
  const bool moved_inside = moved && !qls_test::file_exists(dir.file("long_reduction.ended"));
  kill(pid, SIGTERM);
  const int status = wait_for_exit(pid, std::chrono::seconds(60));
  const std::string out = qls_test::read_file(output);
  EXPECT_TRUE(moved_inside) << out;
  EXPECT_FALSE(qls_test::file_exists(dir.file("long_reduction.ended"))) << "stopped inside the reduction";
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("Project compilation was stopped: 0 errors, 0 warnings"), std::string::npos) << out;
  EXPECT_EQ(out.find("**** Partitioner"), std::string::npos) << out;
  for (const char* file : {"top.sof", "top.pof", "top.hex", "top.ttf"})
    EXPECT_FALSE(qls_test::file_exists(dir.file(file))) << file;
}

// Stopped while the fitter works on a chip of a two-chip design: the
// compile ends in order, and neither the project part of the report nor a
// chip's section is left beside the project.
TEST(CompileProgram, AnInterruptDuringAFitLeavesNoReportSections) {
  qls_test::TempDir dir;
  copy_fixture(std::filesystem::path(qls_test::source_dir()) / "tests/compile/ladder/4_mpp_two_chips", dir);
  const std::string output = dir.file("output.txt");
  const pid_t pid = compile_in_background("quellis_slow_fit", dir, output);
  ASSERT_GE(pid, 0);
  ASSERT_TRUE(wait_for_file(dir.file("slow_fit.running"), std::chrono::seconds(60))) << qls_test::read_file(output);
  ASSERT_TRUE(wait_for_file(dir.file("top.R02"), std::chrono::seconds(5)) ||
              qls_test::file_exists(dir.file("top.R01")))
      << "the fitter writes its chip's section";
  kill(pid, SIGINT);
  const int status = wait_for_exit(pid, std::chrono::seconds(30));
  const std::string out = qls_test::read_file(output);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("Project compilation was stopped"), std::string::npos) << out;
  for (const char* left : {"top.R00", "top.R01", "top.R02", "top.rpt", "top.fit"})
    EXPECT_FALSE(qls_test::file_exists(dir.file(left))) << left;
}

// An internal error in the assembler, after the fitter filled the names
// database with fan-out lists and expanders: batch mode ends the program at
// the message with status 1, and what the names database held goes with it
// (the sanitized build's leak check changes the status otherwise).
TEST(CompileProgram, AnInternalErrorAfterFittingEndsTheProgramWithoutLeaks) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("counter.tdf"),
                       qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
  std::string out;
  const int status = qls_test::run_command(
      "cd '" + dir.path() + "' && '" + qls_test::bin_dir() + "/quellis_failing_assembler' -c counter </dev/null 2>&1",
      &out);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("Info: Chip 'counter' was fitted"), std::string::npos) << out;
  EXPECT_NE(out.find("Internal Error: (ASM)"), std::string::npos) << out;
  EXPECT_EQ(out.find("LeakSanitizer"), std::string::npos) << out;
}

// A project report that cannot be written (past the file-size limit, which
// the netlists of an earlier compile stay below): the compile ends with the
// error, and the old report and fit file are kept, with no section left.
TEST(CompileProgram, AReportThatCannotBeWrittenKeepsTheOldFiles) {
  qls_test::TempDir dir;
  copy_fixture(std::filesystem::path(qls_test::source_dir()) / "tests/compile/ladder/4_mpp_two_chips", dir);
  ASSERT_EQ(quellis(dir, "-c top").status, 0);
  ASSERT_GT(qls_test::read_file(dir.file("top.rpt")).size(), 20u * 1024) << "the report is larger than the limit";
  qls_test::write_file(dir.file("top.rpt"), "old report\n");
  qls_test::write_file(dir.file("top.fit"), "old fit\n");
  std::string out;
  // bash counts the limit in blocks of 1,024 bytes; an ignored SIGXFSZ
  // makes a write past it fail instead of ending the program.
  const int status = qls_test::run_command("cd '" + dir.path() + "' && bash -c \"trap '' XFSZ; ulimit -f 20; exec '" +
                                               qls_test::bin_dir() + "/quellis' -c top\" </dev/null 2>&1",
                                           &out);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("Error: Can't write file '" + dir.file("top.rpt") + "'"), std::string::npos) << out;
  EXPECT_EQ(qls_test::read_file(dir.file("top.rpt")), "old report\n");
  EXPECT_EQ(qls_test::read_file(dir.file("top.fit")), "old fit\n");
  for (const char* left : {"top.R00", "top.R01", "top.R02", "top.fit.tmp"})
    EXPECT_FALSE(qls_test::file_exists(dir.file(left))) << left;
}

// The fit file of a two-chip compile, and the same compile with
// ACF_WRITE_FIT on, which has the assignment store write the fit file in
// its own syntax: both hold the same locations.
std::set<std::string> fit_locations(const std::string& text) {
  std::set<std::string> found;
  std::istringstream in(text);
  std::string chip;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("CHIP ", 0) == 0) {
      chip = line.substr(5);
      chip.erase(std::remove(chip.begin(), chip.end(), '"'), chip.end());
      continue;
    }
    // "    \"name\"   : KIND = LOC ; -- ..." or "\t|name :\tKIND = LOC;"
    const std::size_t colon = line.find(" :");
    const std::size_t equals = line.find(" = ");
    if (chip.empty() || colon == std::string::npos || equals == std::string::npos) continue;
    std::string name = line.substr(0, colon), kind = line.substr(colon + 2, equals - colon - 2),
                location = line.substr(equals + 3);
    location = location.substr(0, location.find(';'));
    for (std::string* s : {&name, &kind, &location}) {
      s->erase(std::remove_if(s->begin(), s->end(), [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '|'; }),
               s->end());
    }
    if (kind == "DEVICE") continue;
    found.insert(chip + " " + name + " " + kind + " " + location);
  }
  return found;
}

TEST(CompileProgram, TheAssignmentStoreWritesTheSameFitFile) {
  const auto rung = std::filesystem::path(qls_test::source_dir()) / "tests/compile/ladder/4_mpp_two_chips";
  std::string own, store;
  for (std::string* text : {&own, &store}) {
    qls_test::TempDir dir;
    copy_fixture(rung, dir);
    if (text == &store) qls_test::write_file(dir.file("quellis.ini"), "[system]\nACF_WRITE_FIT=ON\n");
    EXPECT_EQ(quellis(dir, "-c top").status, 0);
    *text = qls_test::read_file(dir.file("top.fit"));
  }
  EXPECT_EQ(own.rfind("-- Quellis Compiler Fit File", 0), 0u);
  EXPECT_NE(store.find("CHIP b\nBEGIN\n"), std::string::npos) << store;
  const std::set<std::string> locations = fit_locations(own);
  EXPECT_EQ(locations.size(), 54u) << "21 logic cells and 6 pins on each chip";
  EXPECT_TRUE(locations.count("b cf0 LOCATION LC1")) << "a node assigned to b is placed in b";
  EXPECT_EQ(fit_locations(store), locations);
}

// A design spread over two chips, written back with GENERATE_OHDL_TDO_FILE
// on: each chip's .tdo and the top-level file that ties them together,
// renamed to text design files, compile as one project of their own.
TEST(CompileProgram, TheTextDesignOutputOfTwoChipsCompilesAsOneProject) {
  const auto rung = std::filesystem::path(qls_test::source_dir()) / "tests/compile/ladder/4_mpp_two_chips";
  qls_test::TempDir first;
  copy_fixture(rung, first);
  qls_test::write_file(first.file("top.acf"), qls_test::read_file(first.file("top.acf")) +
                                                  "\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n"
                                                  "\tGENERATE_OHDL_TDO_FILE = ON;\nEND;\n");
  const Outcome r = quellis(first, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  qls_test::TempDir second;
  for (const char* chip : {"a", "b", "top_t"}) {
    ASSERT_TRUE(qls_test::file_exists(first.file(std::string(chip) + ".tdo"))) << chip;
    qls_test::write_file(second.file(std::string(chip) + ".tdf"),
                         qls_test::read_file(first.file(std::string(chip) + ".tdo")));
  }
  qls_test::write_file(second.file("top_t.acf"),
                       "DEFAULT_DEVICES\nBEGIN\n\tAUTO_DEVICE = RG1032J44;\n\tASK_BEFORE_ADDING_EXTRA_DEVICES = OFF;\n"
                       "END;\n\nGLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = RIDGE;\nEND;\n");
  const Outcome again = quellis(second, "-c top_t");
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_NE(again.out.find("Project compilation was successful: 0 errors"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("Error:"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("Info: Chip 'top_t1' was fitted into the automatically chosen part RG1032J44"),
            std::string::npos)
      << again.out;
}

// --- Fitted dumps --------------------------------------------------------------------------------------

// The records of a database dump, by id: the text of each record's line.
std::map<int, std::string> dump_records(const std::string& text) {
  std::map<int, std::string> records;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string id;
    words >> id;
    if (id.size() > 1 && id.back() == ':' && std::isdigit(static_cast<unsigned char>(id[0])))
      records.emplace(std::stoi(id), line);
  }
  return records;
}

// A dump line's rdf_bits (eight hexadecimal digits).
unsigned long rdf_bits_of(const std::string& line) {
  const std::size_t at = line.find(" rdf_bits ");
  return at == std::string::npos ? 0 : std::stoul(line.substr(at + 10, 8), nullptr, 16);
}

// The numbers after a field name of a dump line.
std::vector<long> field(const std::string& line, const std::string& name, int count = 1) {
  std::vector<long> values;
  const std::size_t at = line.find(" " + name + " ");
  if (at == std::string::npos) return values;
  std::istringstream in(line.substr(at + name.size() + 2));
  for (int k = 0; k < count; ++k) {
    std::string word;
    in >> word;
    values.push_back(std::stol(word, nullptr, word.rfind("0", 0) == 0 && word.size() > 1 ? 16 : 10));
  }
  return values;
}

struct FittedPart {
  const char* rung;
  int macrocells, per_lab, dedicated;
};

// A fitted chip's dump: every pin cell has a pin and every macrocell a
// logic cell, none used twice; a macrocell sits on its own I/O position
// (these parts tie each pin to its macrocell), an input on an I/O or a
// dedicated pin; the user's pin and logic cell are kept; every cell is
// legally placed; the registers of one LAB share one clock.
void check_fitted_dump(const FittedPart& part, const std::string& text) {
  const std::map<int, std::string> records = dump_records(text);
  std::set<long> pins, cells;
  std::map<long, std::set<long>> clocks_of_lab;
  int rdfs = 0;
  for (const auto& [id, line] : records) {
    if (line.find(": RDF ") == std::string::npos) continue;
    ++rdfs;
    SCOPED_TRACE(line.substr(0, 120));
    const unsigned long bits = static_cast<unsigned long>(field(line, "rdf_bits")[0]);
    const long pin = field(line, "pin")[0], mc = field(line, "mc")[0], user = field(line, "userpin")[0];
    EXPECT_EQ(field(line, "legally_placed")[0], 1);
    if (bits & 0x1) {
      EXPECT_GT(pin, 0);
      EXPECT_TRUE(pins.insert(pin).second) << "pin " << pin << " used twice";
      if (bits & 0x10) {
        EXPECT_EQ(pin, mc);
      } else {
        EXPECT_LE(pin, part.macrocells + part.dedicated);
      }
    }
    if (bits & 0x10) {
      EXPECT_GE(mc, 1);
      EXPECT_LE(mc, part.macrocells);
      EXPECT_TRUE(cells.insert(mc).second) << "logic cell " << mc << " used twice";
    }
    if (user != 0) { EXPECT_EQ(pin, user); }
    if ((bits & 0x100) && mc > 0) {
      const long eq = field(line, "input_eqs", 3)[2];
      const long term = field(records.at(static_cast<int>(eq)), "pterms")[0];
      clocks_of_lab[(mc - 1) / part.per_lab].insert(field(records.at(static_cast<int>(term)), "factors")[0]);
    }
  }
  EXPECT_GT(rdfs, 0);
  for (const auto& [lab, clocks] : clocks_of_lab) EXPECT_EQ(clocks.size(), 1u) << "LAB " << lab + 2;
}

TEST(CompileProgram, FittedChipsPlaceEveryCellOnceAndKeepTheAssignments) {
  const FittedPart parts[] = {{"5_fit_ridge_counter", 32, 16, 4},
                              {"5_fit_ridge_decoder", 32, 16, 4},
                              {"5_fit_barrow_counter", 16, 8, 4},
                              {"5_fit_barrow_decoder", 16, 8, 4}};
  const auto ladder = std::filesystem::path(qls_test::source_dir()) / "tests/compile/ladder";
  for (const FittedPart& part : parts) {
    SCOPED_TRACE(part.rung);
    qls_test::TempDir dir;
    copy_fixture(ladder / part.rung, dir);
    const Outcome r = quellis(dir, "-c top");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(qls_test::file_exists(dir.file("top.snf"))) << "the timing netlist of the fit";
    // The chip's report block is joined into the project report.
    EXPECT_NE(qls_test::read_file(dir.file("top.rpt")).find("\ntop\n\n***** Logic for device 'top' compiled without errors."),
              std::string::npos);
    EXPECT_FALSE(qls_test::file_exists(dir.file("top.R01")));
    const std::string dump = qls_test::read_file(dir.file("top.ddd"));
    check_fitted_dump(part, dump);
    // Fitting the same project again gives the same placement, record for record.
    EXPECT_EQ(quellis(dir, "-c top").status, r.status);
    EXPECT_EQ(without_assignment_lines(qls_test::read_file(dir.file("top.ddd"))), without_assignment_lines(dump));
  }
}

// The quoted text after a field name of a dump line.
std::string text_field(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(" " + name + " \"");
  if (at == std::string::npos) return "";
  const std::size_t start = at + name.size() + 3;
  return line.substr(start, line.find('"', start) - start);
}

// The RDFs whose input equations hold the literal (either sense).
std::set<int> readers_of(const std::map<int, std::string>& records, long literal) {
  std::set<int> readers;
  for (const auto& [id, line] : records) {
    if (line.find(": RDF ") == std::string::npos) continue;
    for (long eq : field(line, "input_eqs", 11)) {
      if (eq <= 0 || records.count(static_cast<int>(eq)) == 0) continue;
      const std::string& e = records.at(static_cast<int>(eq));
      const long terms = field(e, "cnt")[0] - 1;
      for (long term : field(e, "pterms", static_cast<int>(terms))) {
        const std::string& t = records.at(static_cast<int>(term < 0 ? -term : term));
        for (long f : field(t, "factors", static_cast<int>(field(t, "count")[0] - 1)))
          if (f == literal || f == -literal) readers.insert(id);
      }
    }
  }
  return readers;
}

// The one routing cell of a fitted dump with the given name suffix, and the
// cell its first input reads.
std::pair<int, long> routing_cell(const std::map<int, std::string>& records, const std::string& suffix) {
  std::pair<int, long> found{0, 0};
  int routing = 0;
  for (const auto& [id, line] : records) {
    if (line.find(": RDF ") == std::string::npos || field(line, "routing cell")[0] != 1) continue;
    ++routing;
    if (text_field(line, "auto_pin_name") != suffix) continue;
    const std::string& eq = records.at(static_cast<int>(field(line, "input_eqs")[0]));
    const std::string& term = records.at(static_cast<int>(field(eq, "pterms")[0]));
    found = {id, field(term, "factors")[0]};
  }
  EXPECT_EQ(routing, 1);
  return found;
}

// Routing cells on request: INSERT_ADDITIONAL_LOGIC_CELL on an output gives
// its cell a routing cell after it that every fan-out reads; an assignment
// to the name an earlier fit gave a "before" cell makes that cell again,
// the register's logic moving into it.  Both chips are fitted and placed.
TEST(CompileProgram, RoutingCellsAreMadeOnRequestAndRemadeByTheirNames) {
  const auto ladder = std::filesystem::path(qls_test::source_dir()) / "tests/compile/ladder";
  {
    SCOPED_TRACE("INSERT_ADDITIONAL_LOGIC_CELL");
    qls_test::TempDir dir;
    copy_fixture(ladder / "5_fit_ridge_insert_lcell", dir);
    const Outcome r = quellis(dir, "-c top");
    EXPECT_NE(r.out.find("it is a global pin"), std::string::npos) << r.out;
    const std::string dump = qls_test::read_file(dir.file("top.ddd"));
    check_fitted_dump({"5_fit_ridge_insert_lcell", 32, 16, 4}, dump);
    const auto records = dump_records(dump);
    const auto [cell, source] = routing_cell(records, "~user~out");
    ASSERT_NE(cell, 0);
    EXPECT_EQ(field(records.at(static_cast<int>(source)), "after")[0], 2) << "the user's request";
    EXPECT_EQ(readers_of(records, source), std::set<int>{cell}) << "only the routing cell reads the output's cell";
    EXPECT_GE(readers_of(records, cell).size(), 2u) << "its fan-outs read the routing cell";
  }
  {
    SCOPED_TRACE("~fit~in1 assignment");
    qls_test::TempDir dir;
    copy_fixture(ladder / "5_fit_ridge_restore_lcell", dir);
    quellis(dir, "-c top");
    const std::string dump = qls_test::read_file(dir.file("top.ddd"));
    check_fitted_dump({"5_fit_ridge_restore_lcell", 32, 16, 4}, dump);
    const auto records = dump_records(dump);
    const int cell = routing_cell(records, "~fit~in1").first;
    ASSERT_NE(cell, 0);
    EXPECT_EQ(field(records.at(cell), "resource")[0], 33) << "the register's logic moved into the new cell";
    int buffers = 0;
    for (int reader : readers_of(records, cell)) {
      if (field(records.at(reader), "was_before")[0] != 1) continue;
      ++buffers;
      EXPECT_EQ(field(records.at(reader), "resource")[0], 84) << "the register's cell buffers the new cell";
    }
    EXPECT_EQ(buffers, 1);
  }
}

// A chip that cannot be placed: the dump holds what a failed fit writes,
// the pins of the pin cells and no logic cell.
TEST(CompileProgram, AChipThatCannotBePlacedKeepsThePinsOfItsPinCells) {
  qls_test::TempDir dir;
  copy_fixture(std::filesystem::path(qls_test::source_dir()) / "tests/compile/ladder/5_fit_not_placed", dir);
  const Outcome r = quellis(dir, "-c top");
  EXPECT_EQ(r.status, 1) << r.out;
  int pinned = 0;
  for (const auto& [id, line] : dump_records(qls_test::read_file(dir.file("top.ddd")))) {
    if (line.find(": RDF ") == std::string::npos) continue;
    EXPECT_EQ(field(line, "mc")[0], 0) << line.substr(0, 120);
    pinned += field(line, "pin")[0] > 0;
  }
  EXPECT_GT(pinned, 0);
}

// Register packing on a Basalt part: two registers fed by pins, whose
// outputs stay in the chip, and the two combinational cells they feed,
// whose outputs leave it.  With AUTO_REGISTER_PACKING on, each register
// shares a logic cell with a combinational cell: the report counts two
// logic cells fewer (device summary 6 LCs against 8) and two packed
// registers, and the database as the partitioner leaves stage 4
// (MPP01.ddd, asked for by mpp_dump_debug) has each pair name the other in
// its packed dual, the register the local member.  Both compiles go
// through to the programming file (tests/basalt_chip_test.cpp reads the
// packed chip back).
TEST(CompileProgram, BasaltRegisterPackingSavesALogicCellPerPair) {
  const char* design =
      "SUBDESIGN top\n(\n  clk, a, b, c, d : INPUT;\n  y, z : OUTPUT;\n)\nVARIABLE\n  q[3..0] : DFF;\n"
      "  r1, r2 : DFF;\nBEGIN\n  q[].clk = clk;\n  q[] = q[] + 1;\n  r1.clk = clk;\n  r2.clk = clk;\n"
      "  r1.d = a;\n  r2.d = b;\n  y = q0 & q1 & q2 & q3 & r1;\n  z = r2 # (c & d);\nEND;\n";
  struct Run {
    int cells = 0, packed = 0, summary_lcs = -1;
    std::map<long, long> duals;  // record -> its packed dual
    std::map<long, long> bits, local;
  };
  auto compile = [&](const char* packing) {
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("top.tdf"), design);
    qls_test::write_file(dir.file("top.acf"),
                         std::string("CHIP top\nBEGIN\n\tDEVICE = BS1064J44;\nEND;\n\n"
                                     "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = BASALT;\n"
                                     "\tAUTO_REGISTER_PACKING = ") +
                             packing + ";\nEND;\n");
    qls_test::write_file(dir.file("quellis.ini"), "[system]\nmpp_dump_debug=1\n");
    const Outcome r = quellis(dir, "-c top");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(qls_test::file_exists(dir.file("top.pof"))) << r.out;
    Run run;
    const std::string report = qls_test::read_file(dir.file("top.rpt"));
    for (const auto& [key, value] : {std::pair{"Total logic cells required:", &run.cells},
                                     std::pair{"Total packed registers required:", &run.packed}}) {
      const std::size_t at = report.find(key);
      EXPECT_NE(at, std::string::npos) << key;
      if (at != std::string::npos) *value = std::stoi(report.substr(at + std::string(key).size()));
    }
    // The device summary's row of the chip: input, output and bidirectional
    // pins, then LCs.
    if (const std::size_t row = report.find("\ntop       BS1064J44"); row != std::string::npos) {
      std::istringstream cols(report.substr(row + 21));
      int inputs = 0, outputs = 0, bidir = 0;
      cols >> inputs >> outputs >> bidir >> run.summary_lcs;
    }
    for (const auto& [id, line] : dump_records(qls_test::read_file(dir.file("MPP01.ddd")))) {
      if (line.find(": RDF ") == std::string::npos) continue;
      run.bits[id] = static_cast<long>(rdf_bits_of(line));
      run.local[id] = field(line, "packed_local")[0];
      if (const long dual = field(line, "dual")[0]; dual != 0) run.duals[id] = dual;
    }
    return run;
  };
  const Run off = compile("OFF"), on = compile("ON");
  EXPECT_EQ(off.cells, 8);
  EXPECT_EQ(off.packed, 0);
  EXPECT_TRUE(off.duals.empty());
  EXPECT_EQ(off.summary_lcs, 8);
  EXPECT_EQ(on.summary_lcs, 6);
  EXPECT_EQ(on.cells, off.cells - 2);
  EXPECT_EQ(on.packed, 2);
  ASSERT_EQ(on.duals.size(), 4u);
  for (const auto& [id, dual] : on.duals) {
    SCOPED_TRACE(id);
    ASSERT_EQ(on.duals.count(dual), 1u);
    EXPECT_EQ(on.duals.at(dual), id);
    const bool reg = (on.bits.at(id) & 0x300) != 0;
    EXPECT_NE(reg, (on.bits.at(dual) & 0x300) != 0) << "a register and a combinational cell";
    EXPECT_EQ(on.local.at(id), reg ? 1 : 0) << "the register is the local member";
  }
}

// Small designs of every kind on the Basalt part BS1064J44: a loadable
// counter with clock enable, clear and preset, an 8-bit comparator, a
// tri-state output enabled from logic, an 8-bit adder, a shift register and
// a seven-state binary-encoded state machine.  Each compiles to its
// programming file (the family's routing rule gives every signal of a row a
// line of its own): never an internal error, never a refusal.
TEST(CompileProgram, SmallDesignsCompileForBasaltOrAreRefusedPlainly) {
  struct Design {
    const char* name;
    const char* ports;
    const char* variables;
    const char* logic;
  } designs[] = {
      {"loadable counter", "clk, ena, ld, clrn, prn : INPUT;\n  d[3..0] : INPUT;\n  q[3..0] : OUTPUT;",
       "c[3..0] : DFFE;",
       "c[].clk = clk;\n  c[].ena = ena;\n  c[].clrn = clrn;\n  c[].prn = prn;\n"
       "  IF ld THEN\n    c[].d = d[];\n  ELSE\n    c[].d = c[].q + 1;\n  END IF;\n  q[] = c[].q;"},
      {"comparator", "a[7..0], b[7..0] : INPUT;\n  eq, lt : OUTPUT;", nullptr, "eq = a[] == b[];\n  lt = a[] < b[];"},
      {"tri-state output", "d, a, b : INPUT;\n  y : OUTPUT;", "t : TRI;", "t.in = d;\n  t.oe = a & b;\n  y = t.out;"},
      {"adder", "a[7..0], b[7..0] : INPUT;\n  s[7..0] : OUTPUT;", nullptr, "s[] = a[] + b[];"},
      {"shift register", "clk, din : INPUT;\n  q[7..0] : OUTPUT;", "sr[7..0] : DFF;",
       "sr[].clk = clk;\n  sr[0].d = din;\n  sr[7..1].d = sr[6..0].q;\n  q[] = sr[].q;"},
      {"state machine", "clk, reset, go : INPUT;\n  busy, done : OUTPUT;",
       "ss : MACHINE OF BITS (b[2..0])\n    WITH STATES (st0 = B\"000\", st1 = B\"001\", st2 = B\"010\", st3 = B\"011\", "
       "st4 = B\"100\", st5 = B\"101\", st6 = B\"110\");",
       "ss.clk = clk;\n  ss.reset = reset;\n  CASE ss IS\n    WHEN st0 => IF go THEN ss = st1; END IF;\n"
       "    WHEN st1 => IF go THEN ss = st2; ELSE ss = st0; END IF;\n    WHEN st2 => ss = st3;\n"
       "    WHEN st3 => IF go THEN ss = st4; ELSE ss = st6; END IF;\n    WHEN st4 => ss = st5;\n"
       "    WHEN st5 => IF go THEN ss = st6; END IF;\n    WHEN st6 => ss = st0;\n  END CASE;\n"
       "  busy = ss == st3 # ss == st5;\n  done = ss == st6;"},
  };
  int compiled = 0;
  for (const Design& d : designs) {
    SCOPED_TRACE(d.name);
    qls_test::TempDir dir;
    std::string text = std::string("SUBDESIGN top\n(\n  ") + d.ports + "\n)\n";
    if (d.variables != nullptr) text += std::string("VARIABLE\n  ") + d.variables + "\n";
    qls_test::write_file(dir.file("top.tdf"), text + "BEGIN\n  " + d.logic + "\nEND;\n");
    qls_test::write_file(dir.file("top.acf"), "CHIP top\nBEGIN\n\tDEVICE = BS1064J44;\nEND;\n");
    const Outcome r = quellis(dir, "-c top");
    EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
    if (r.status == 0) {
      ++compiled;
      EXPECT_NE(r.out.find("Project compilation was successful"), std::string::npos) << r.out;
      EXPECT_TRUE(qls_test::file_exists(dir.file("top.pof"))) << r.out;
    } else {
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find("\nError: "), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("Project compilation was unsuccessful"), std::string::npos) << r.out;
      EXPECT_FALSE(qls_test::file_exists(dir.file("top.pof"))) << r.out;
    }
  }
  EXPECT_EQ(compiled, 6) << "every design, the comparator and the adder among them";
}

// I/O-cell registers on a Basalt part take their clock as one signal: two
// registers the user puts in I/O cells, clocked by the same a & b, share
// the one logic cell the partitioner inserts for it (named after the
// first), while a third register keeps its clock pin.  Read from the
// database as the partitioner's preprocessing leaves it (MPP00.ddd).
TEST(CompileProgram, BasaltIoCellRegistersWithOneComplexClockShareOneInsertedCell) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"),
                       "SUBDESIGN top\n(\n  clk, a, b, d1, d2, d3 : INPUT;\n  y1, y2, y3 : OUTPUT;\n)\n"
                       "VARIABLE\n  r1, r2, r3 : DFF;\nBEGIN\n  r1.clk = a & b;\n  r2.clk = a & b;\n  r3.clk = clk;\n"
                       "  r1.d = d1;\n  r2.d = d2;\n  r3.d = d3;\n  y1 = r1;\n  y2 = r2;\n  y3 = r3;\nEND;\n");
  qls_test::write_file(dir.file("top.acf"),
                       "CHIP top\nBEGIN\n\tDEVICE = BS1064J44;\nEND;\n\nLOGIC_OPTIONS\nBEGIN\n"
                       "\t|r1 : IO_CELL_REGISTER = ON;\n\t|r2 : IO_CELL_REGISTER = ON;\n\t|r3 : IO_CELL_REGISTER = ON;\nEND;\n\n"
                       "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = BASALT;\nEND;\n");
  qls_test::write_file(dir.file("quellis.ini"), "[system]\nmpp_dump_debug=1\n");
  const Outcome r = quellis(dir, "-c top");
  EXPECT_EQ(r.status, 1) << r.out;
  const std::map<int, std::string> records = dump_records(qls_test::read_file(dir.file("MPP00.ddd")));
  auto at = [&](long id) { return records.count(static_cast<int>(id)) ? records.at(static_cast<int>(id)) : std::string(); };
  // The single factor of a one-term equation, 0 for anything else.
  auto single = [&](long eq) -> long {
    const std::string line = at(eq);
    if (line.find(": DB_EQUATION ") == std::string::npos || field(line, "cnt")[0] != 2) return 0;
    const std::string term = at(field(line, "pterms")[0]);
    return term.find(": PTERM ") != std::string::npos && field(term, "count")[0] == 2 ? field(term, "factors")[0] : 0;
  };
  std::vector<long> clocks;  // the clock slot of each I/O-cell register, in record order
  for (const auto& [id, line] : records)
    if (line.find(": RDF ") != std::string::npos && (rdf_bits_of(line) & 0x80000000UL) && (rdf_bits_of(line) & 0x300UL))
      clocks.push_back(field(line, "input_eqs", 3)[2]);
  ASSERT_EQ(clocks.size(), 3u);
  EXPECT_EQ(clocks[0], clocks[1]) << "r1 and r2 share one clock equation";
  const long inserted = single(clocks[0]);
  const std::string cell = at(inserted);
  ASSERT_NE(cell.find(": RDF "), std::string::npos) << "the clock is one logic cell";
  EXPECT_EQ(rdf_bits_of(cell), 0x1050UL) << "inserted by the partitioner";
  const std::string logic = at(field(at(field(cell, "input_eqs")[0]), "pterms")[0]);
  EXPECT_EQ(field(logic, "count")[0], 3) << "the cell computes a & b";
  const std::string pin = at(single(clocks[2]));
  EXPECT_NE(pin.find(": RDF "), std::string::npos) << "r3 keeps its clock pin";
  EXPECT_NE(field(pin, "pin_id")[0], 0);
}

}  // namespace
