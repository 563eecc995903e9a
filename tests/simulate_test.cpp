// `quellis -s <project>` run as a user runs it, in a scratch copy of
// examples/counter: the counter's functional netlist is compiled (with
// FUNCTIONAL_SNF_EXTRACTOR on) or fitted with its timing netlist, a timing
// netlist written from its description (tests/simulate/counter.snd), and
// its channel file, with counter.vec's stimuli and the outputs at X, through
// the channel-file library.  The run writes the results back into counter.scf and its history
// into counter.hst; the failures of a batch simulation end it with status 1.
// The counter and a binary-encoded state machine, fitted into each part of
// a table and simulated from their vector files, are read in their table
// files.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "simw/tests/sim_test_support.h"
#include "snfaccss/sna.h"
#include "snfgen.h"
#include "support/qls_testutil.h"

namespace {

using namespace sim_test;

using qls_test::Outcome;
const auto quellis = qls_test::run_quellis;

std::string source(const std::string& relative) {
  return qls_test::read_file(qls_test::source_dir() + "/" + relative);
}

// counter.vec's stimuli: a 20 ns clock, clear low for the first period,
// enable high up to 300 ns; the four outputs at X.
const std::vector<channel> kCounterChannels = {
    {"clk", SCA_INPUT, clock(100, 4000)},
    {"ena", SCA_INPUT, steps(1, {3000}, 4000)},
    {"clrn", SCA_INPUT, steps(0, {200}, 4000)},
    {"q3", SCA_OUTPUT, {}},
    {"q2", SCA_OUTPUT, {}},
    {"q1", SCA_OUTPUT, {}},
    {"q0", SCA_OUTPUT, {}},
};

class SimulateProgram : public ::testing::Test {
 protected:
  // The example project with its netlist and, unless told otherwise, its channel file.
  void SetUp() override {
    for (const char* name : {"counter.tdf", "counter.vec"})
      qls_test::write_file(dir.file(name), source(std::string("examples/counter/") + name));
    std::string error;
    ASSERT_TRUE(snfgen::write_snf(source("tests/simulate/counter.snd"), "counter.snd",
                                  dir.file("counter.snf"), &error))
        << error;
    sna_cleanup();
    write_channel_file(dir.file("counter.scf"), 4000, kCounterChannels,
                       {{"q[3..0]", {"q3", "q2", "q1", "q0"}}});
    // The channel file is the newer input.
    set_time("counter.vec", 1000000000);
    set_time("counter.scf", 1000000100);
  }

  void set_time(const std::string& name, long seconds) {
    const utimbuf times{seconds, seconds};
    ASSERT_EQ(utime(dir.file(name).c_str(), &times), 0) << name;
  }

  qls_test::TempDir dir;
};

// The value of q[3..0] as (start, hex digit) pairs over the file.
std::vector<std::pair<sim_time, char>> group_value(const std::string& scf) {
  std::vector<wave> bits;
  for (const char* name : {"q3", "q2", "q1", "q0"}) bits.push_back(read_channel(scf, name));
  std::vector<sim_time> edges;
  for (const wave& w : bits) {
    sim_time at = 0;
    for (const auto& [duration, level] : w) edges.push_back(at), at += duration;
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<std::pair<sim_time, char>> values;
  for (sim_time t : edges) {
    int value = 0;
    bool unknown = false;
    for (const wave& w : bits) {
      sim_time at = 0;
      int level = 2;
      for (const auto& [duration, l] : w) {
        if (t < at + duration) {
          level = l;
          break;
        }
        at += duration;
      }
      unknown = unknown || level > 1;
      value = value * 2 + (level == 1 ? 1 : 0);
    }
    const char digit = unknown ? 'X' : "0123456789ABCDEF"[value];
    if (values.empty() || values.back().second != digit) values.emplace_back(t, digit);
  }
  return values;
}

TEST_F(SimulateProgram, TheCounterCountsAndItsResultsAreWrittenBack) {
  const Outcome r = quellis(dir, "-s counter -scf counter -hst");
  ASSERT_EQ(r.status, 0) << r.out;
  // 0 until 33.0 ns, then one more every 20 ns from 33.0 up to E at 293.0 ns.
  std::vector<std::pair<sim_time, char>> expected = {{0, '0'}};
  for (int k = 1; k <= 14; ++k) expected.emplace_back(330 + 200 * (k - 1), "0123456789ABCDEF"[k]);
  EXPECT_EQ(group_value(dir.file("counter.scf")), expected);
  EXPECT_EQ(markers(dir.file("counter.scf"), SCA_MARKER_PROGRESS), std::vector<sim_time>{4000});
  const std::string history = qls_test::read_file(dir.file("counter.hst"));
  for (const char* line :
       {"\nSIMULATE 0.0ns TO 400.0ns\n", "\n    Circuit stabilized at 390.0ns\n",
        "\n    Simulation ended at 400.0ns\n", "\n    Project simulation was successful\n"})
    EXPECT_NE(history.find(line), std::string::npos) << line << history;
}

// The counter compiled into a functional netlist counts at the clock edges.
TEST_F(SimulateProgram, TheCompiledFunctionalCounterCountsAtTheClockEdges) {
  std::remove(dir.file("counter.snf").c_str());
  qls_test::write_file(
      dir.file("counter.acf"),
      "CHIP counter\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n"
      "\tFUNCTIONAL_SNF_EXTRACTOR = ON;\nEND;\n");
  const Outcome compiled = quellis(dir, "-c counter");
  ASSERT_EQ(compiled.status, 0) << compiled.out;
  write_channel_file(dir.file("counter.scf"), 4000, kCounterChannels,
                     {{"q[3..0]", {"q3", "q2", "q1", "q0"}}});
  const Outcome r = quellis(dir, "-s counter -scf counter -hst");
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::pair<sim_time, char>> expected = {{0, '0'}};
  for (int k = 1; k <= 14; ++k) expected.emplace_back(300 + 200 * (k - 1), "0123456789ABCDEF"[k]);
  EXPECT_EQ(group_value(dir.file("counter.scf")), expected);
  EXPECT_NE(qls_test::read_file(dir.file("counter.hst")).find("\n    Simulation ended at 400.0ns\n"),
            std::string::npos);
}

// The counter compiled, fitted into a Ridge and a Barrow part and written
// as a timing netlist by the compile: it counts at the clock edges plus one
// clock-to-output delay, the same for every step.
TEST_F(SimulateProgram, TheFittedCounterCountsOneClockToOutputDelayAfterTheEdges) {
  for (const char* part : {"RG1032J44", "BW0610D24"}) {
    SCOPED_TRACE(part);
    std::remove(dir.file("counter.snf").c_str());
    qls_test::write_file(dir.file("counter.acf"),
                         std::string("CHIP counter\nBEGIN\n\tDEVICE = ") + part + ";\nEND;\n");
    const Outcome compiled = quellis(dir, "-c counter");
    ASSERT_EQ(compiled.status, 0) << compiled.out;
    write_channel_file(dir.file("counter.scf"), 4000, kCounterChannels,
                       {{"q[3..0]", {"q3", "q2", "q1", "q0"}}});
    const Outcome r = quellis(dir, "-s counter -scf counter -hst");
    ASSERT_EQ(r.status, 0) << r.out;
    // The clock reaches the registers from its dedicated pin (TCINP and the
    // clock term's OR and AND), the register's output then the pin's
    // tri-state buffer: in 0.1 ns, from the part's generated timing model.
    std::map<std::string, long> model;
    std::istringstream dmf(qls_test::read_file(qls_test::bin_dir() + "/" + part + ".dmf"));
    for (std::string key; dmf >> key;) {
      if (key != "%") dmf >> model[key];
      dmf.ignore(1 << 20, '\n');
    }
    const long tco = model["TCINP"] + model["TOR2"] + model["TAND2"] + model["TREG"] + model["TTRI"];
    ASSERT_GT(tco, 0);
    std::vector<std::pair<sim_time, char>> expected = {{0, '0'}};
    for (int k = 1; k <= 14; ++k) expected.emplace_back(300 + tco + 200 * (k - 1), "0123456789ABCDEF"[k]);
    EXPECT_EQ(group_value(dir.file("counter.scf")), expected);
  }
}

// The values of q[3..0] in a table file that hold for at least `at_least`
// (0.1 ns): the counts, without the brief mixtures that the outputs' unequal
// delays show while two bits change.
std::vector<std::string> settled_counts(const std::string& table, long at_least) {
  std::istringstream in(table);
  std::vector<std::pair<long, std::string>> rows;  // time in 0.1 ns, value
  bool pattern = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "PATTERN") pattern = true;
    const std::size_t mark = line.find('>'), equals = line.find('=');
    if (!pattern || line.empty() || line[0] == '%' || mark == std::string::npos || equals == std::string::npos) continue;
    std::istringstream value(line.substr(equals + 1));
    std::string digits;
    value >> digits;
    rows.emplace_back(std::lround(std::stod(line.substr(0, mark)) * 10), digits);
  }
  std::vector<std::string> counts;
  for (std::size_t i = 0; i + 1 < rows.size(); ++i)
    if (rows[i + 1].first - rows[i].first >= at_least && (counts.empty() || counts.back() != rows[i].second))
      counts.push_back(rows[i].second);
  return counts;
}

// The shipped counter compiled for the Basalt part BS1064J44 and simulated
// from counter.vec in batch counts in its table file as it does on
// RG1032J44: 0 while cleared, then one more at every clock edge while
// enabled.  Basalt's outputs reach their pins over unequal row and column
// lines, so a change of two bits shows a mixture for about a nanosecond;
// values that hold a quarter clock period (5 ns) are the counts.
TEST_F(SimulateProgram, TheShippedCounterCountsOnBasaltAsOnRidge) {
  std::map<std::string, std::vector<std::string>> counts;
  for (const char* part : {"RG1032J44", "BS1064J44"}) {
    SCOPED_TRACE(part);
    std::remove(dir.file("counter.snf").c_str());
    std::remove(dir.file("counter.tbl").c_str());
    std::remove(dir.file("counter.scf").c_str());
    qls_test::write_file(dir.file("counter.acf"), std::string("CHIP counter\nBEGIN\n\tDEVICE = ") + part + ";\nEND;\n");
    const Outcome compiled = quellis(dir, "-c counter");
    ASSERT_EQ(compiled.status, 0) << compiled.out;
    const Outcome r = quellis(dir, "-s counter -vec -tbl");
    ASSERT_EQ(r.status, 0) << r.out;
    counts[part] = settled_counts(qls_test::read_file(dir.file("counter.tbl")), 50);
  }
  std::vector<std::string> expected;
  for (int k = 0; k <= 14; ++k) expected.push_back(std::string(1, "0123456789ABCDEF"[k]));
  EXPECT_EQ(counts["RG1032J44"], expected);
  EXPECT_EQ(counts["BS1064J44"], counts["RG1032J44"]);
}

TEST_F(SimulateProgram, EqualFileTimesChooseTheChannelFile) {
  // Equal times choose the channel file: a broken vector file is not read.
  qls_test::write_file(dir.file("counter.vec"), "STOP ;\n");
  set_time("counter.vec", 1000000100);
  Outcome r = quellis(dir, "-s counter");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(group_value(dir.file("counter.scf")).back(), (std::pair<sim_time, char>{2930, 'E'}));
  // A newer vector file is converted first.
  set_time("counter.scf", 1000000100);
  set_time("counter.vec", 1000000200);
  r = quellis(dir, "-s counter");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Syntax Error: expected a time on line 1"), std::string::npos) << r.out;
}

// The table file of a run, without its date line, with the channel file's path as a mark.
std::string table_text(const std::string& path, const std::string& channel_file) {
  std::istringstream in(qls_test::read_file(path));
  std::string line, text;
  while (std::getline(in, line)) {
    if (line.rfind("% Quellis ", 0) == 0 && line.find("Date:") != std::string::npos)
      line = "% Quellis <release>   Date: <date> <time> %";
    if (line == "% File Generated From: " + channel_file + " %") line = "% File Generated From: <channel file> %";
    text += line + "\n";
  }
  return text;
}

TEST_F(SimulateProgram, TheCounterFromItsVectorFileWithATableFile) {
  std::remove(dir.file("counter.scf").c_str());
  const Outcome r = quellis(dir, "-s counter -vec -tbl -hst");
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::pair<sim_time, char>> expected = {{0, '0'}};
  for (int k = 1; k <= 14; ++k) expected.emplace_back(330 + 200 * (k - 1), "0123456789ABCDEF"[k]);
  EXPECT_EQ(group_value(dir.file("counter.scf")), expected);
  EXPECT_EQ(table_text(dir.file("counter.tbl"), dir.file("counter.scf")), source("tests/simulate/counter.tbl"));
  // The table file read back as simulation input gives the same waveforms.
  const std::vector<std::string> names = {"clk", "ena", "clrn"};
  std::vector<wave> inputs;
  for (const std::string& n : names) inputs.push_back(read_channel(dir.file("counter.scf"), n));
  std::remove(dir.file("counter.scf").c_str());
  const Outcome again = quellis(dir, "-s counter -vec counter.tbl");
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(group_value(dir.file("counter.scf")), expected);
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(read_channel(dir.file("counter.scf"), names[i]), inputs[i]) << names[i];
}

// A batch simulation repeated without a change leaves its files as the run
// before left them: the channel file and the table file (less its date) the
// same, and the files whose bytes do not change (the project's files, the
// backup of the messages) kept in place rather than replaced.
TEST_F(SimulateProgram, ARepeatedRunLeavesItsFilesInPlace) {
  std::remove(dir.file("counter.scf").c_str());
  auto inode = [&](const char* name) {
    struct stat status {};
    return ::stat(dir.file(name).c_str(), &status) == 0 ? status.st_ino : 0;
  };
  // The second run's backup of the messages is the first run's.
  for (int run = 0; run < 2; ++run) ASSERT_EQ(quellis(dir, "-s counter -vec -tbl").status, 0) << run;
  const std::string channel = qls_test::read_file(dir.file("counter.scf"));
  const std::string table = table_text(dir.file("counter.tbl"), dir.file("counter.scf"));
  const std::string messages = qls_test::read_file(dir.file("counter.mtf"));
  const char* const kept[] = {"counter.hif", "counter.mtb"};
  std::vector<ino_t> before;
  for (const char* name : kept) before.push_back(inode(name));
  const Outcome r = quellis(dir, "-s counter -vec -tbl");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(qls_test::read_file(dir.file("counter.scf")), channel);
  EXPECT_EQ(table_text(dir.file("counter.tbl"), dir.file("counter.scf")), table);
  EXPECT_EQ(qls_test::read_file(dir.file("counter.mtf")), messages);
  EXPECT_EQ(qls_test::read_file(dir.file("counter.mtb")), messages);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NE(before[i], 0u) << kept[i];
    EXPECT_EQ(inode(kept[i]), before[i]) << kept[i];
  }
}

TEST_F(SimulateProgram, VectorFilesAreCheckedAgainstTheNetlist) {
  qls_test::write_file(dir.file("counter.vec"),
                       "STOP 100;\nINTERVAL 10;\nINPUTS clk bogus q0;\nPATTERN 0 1 0\n1 0 1;\n"
                       "OUTPUTS clk;\n");
  const Outcome r = quellis(dir, "-s counter -vec");
  EXPECT_NE(r.out.find("Node 'bogus' is not in the simulator netlist"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The simulator netlist has no input pin 'q0'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The simulator netlist has no output pin 'clk'"), std::string::npos) << r.out;
}

TEST_F(SimulateProgram, AFailedBatchSimulationEndsWithStatusOne) {
  const struct {
    const char* what;
    std::string remove;             // a file taken away first
    std::vector<channel> channels;  // another channel file, when given
    std::string args;
    std::string message;
  } cases[] = {
      {"no netlist", "counter.snf", {}, "-s counter -scf counter", "No simulator netlist is loaded"},
      {"no input", "counter.scf", {}, "-s counter", "No simulation input"},
      {"nothing mapped",
       "",
       {{"a", SCA_INPUT, steps(0, {100}, 4000)}, {"q0", SCA_OUTPUT, {}}},
       "-s counter -scf counter",
       "No input channel of '" + dir.file("counter.scf") + "' drives an input"},
      {"vector file", "", {}, "-s counter -vec", "Syntax Error: expected a node or group name on line 3, near '='"},
      {"command file", "", {}, "-s counter -cmd missing", "Can't read file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (!c.remove.empty()) std::remove(dir.file(c.remove).c_str());
    if (c.remove == "counter.scf") std::remove(dir.file("counter.vec").c_str());
    if (!c.channels.empty()) write_channel_file(dir.file("counter.scf"), 4000, c.channels);
    if (std::string(c.what) == "vector file")
      qls_test::write_file(dir.file("counter.vec"), "STOP 100;\nINPUTS clk;\nINPUTS = ;\nPATTERN 0 1;\n"
                                                     "INPUTS ena;\nPATTERN 1;\nSTOP ;\n");
    const std::vector<std::uint8_t> channel_file = qls_test::file_exists(dir.file("counter.scf"))
                                                       ? qls_test::read_bytes(dir.file("counter.scf"))
                                                       : std::vector<std::uint8_t>();
    const Outcome r = quellis(dir, c.args);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    // A vector file that cannot be converted leaves the channel file as it was;
    // every syntax error is reported, on lines 3 and 7.
    if (std::string(c.what) == "vector file") {
      EXPECT_EQ(qls_test::read_bytes(dir.file("counter.scf")), channel_file);
      EXPECT_NE(r.out.find("Syntax Error: expected a time on line 7, near ';'"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("counter.vec' was not converted"), std::string::npos) << r.out;
    }
  }
}

// --- What a batch run from a vector file leaves in the channel file ------------------------------

// counter.scf after a batch run from counter.vec, which is newer than it.
enum class ChannelLeft {
  kConverted,  // the conversion's bytes: counter.vec's stimuli, the outputs at X
  kSimulated,  // the whole run's result: counter.vec's stimuli and the counts
  kUnchecked,  // the conversion without a netlist: counter.vec's stimuli, q[3..0] one channel
  kOld,        // the file as it was, its bytes and its time
  kDirectory,  // the directory in the channel file's place, as it was
};

// The counts of a whole run of counter.vec (q[3..0] over the file).
std::vector<std::pair<sim_time, char>> whole_run_counts() {
  std::vector<std::pair<sim_time, char>> counts = {{0, '0'}};
  for (int k = 1; k <= 14; ++k) counts.emplace_back(330 + 200 * (k - 1), "0123456789ABCDEF"[k]);
  return counts;
}

// How many channels a channel file on disk holds.
int channel_count(const std::string& path) {
  sca_handle h = 0;
  EXPECT_EQ(sca_create_temp_scf(nullptr, path.c_str(), &h), SCA_OK);
  EXPECT_EQ(sca_begin_read(h), SCA_OK);
  scf_info info{};
  EXPECT_EQ(sca_get_scf_info(h, &info), SCA_OK);
  sca_end_read(h);
  sca_close_scf(h);
  return info.node_count;
}

// Every way a batch run from a vector file ends, with what it leaves on
// disk and says: a run that does not write its results leaves exactly the
// conversion's bytes (never the old file's, never part of a run); a
// conversion that was not written starts no run; the channel file is left
// newer than the vector file, so that the next run picks it without
// converting again; a failed run writes no table file.
TEST_F(SimulateProgram, WhatABatchRunFromAVectorFileLeavesInTheChannelFile) {
  const std::string kRun = "Simulation was successful";
  const std::string kEnded = "simulation ended at 400.0ns";
  const std::string kUnknown = "Syntax Error: 'unknown command' on line ";
  enum class Arrange { kAsItIs, kWarning, kCheckOutputs, kNoNetlist, kBadVector, kBlocked };
  const struct {
    const char* what;
    Arrange arrange;
    const char* command;  // the command file's text (run.cmd), or null for none
    int status;
    std::string said;  // a text the output holds once
    ChannelLeft left;
    bool table;  // counter.tbl written
  } cases[] = {
      {"plain", Arrange::kAsItIs, nullptr, 0, kRun, ChannelLeft::kSimulated, true},
      {"a warning of the conversion", Arrange::kWarning, nullptr, 0,
       "Group 'spare' is declared but no node list names it", ChannelLeft::kSimulated, true},
      {"output checking", Arrange::kCheckOutputs, nullptr, 0, kRun, ChannelLeft::kConverted, true},
      {"no netlist: the run does not start", Arrange::kNoNetlist, nullptr, 1,
       "Can't open file '" + dir.file("counter.snf") + "'", ChannelLeft::kUnchecked, false},
      {"vector file not converted", Arrange::kBadVector, nullptr, 1, "was not converted", ChannelLeft::kOld,
       false},
      {"conversion not written", Arrange::kBlocked, nullptr, 1,
       "Can't write file '" + dir.file("counter.scf") + "'", ChannelLeft::kDirectory, false},
      {"command file run", Arrange::kAsItIs, "SIMULATE\n", 0, "", ChannelLeft::kSimulated, true},
      {"command file without a run", Arrange::kAsItIs, "ECHO \"no run\"\n", 0, "", ChannelLeft::kConverted,
       true},
      {"command file stopped by an error before its run", Arrange::kAsItIs, "BOGUS\nSIMULATE\n", 1,
       kUnknown + "1, near 'BOGUS'", ChannelLeft::kConverted, false},
      {"command file stopped by an error after its run", Arrange::kAsItIs, "SIMULATE\nBOGUS\n", 1,
       kUnknown + "2, near 'BOGUS'", ChannelLeft::kSimulated, false},
      {"command file left paused at a breakpoint", Arrange::kAsItIs,
       "BREAK CREATE b = ( q[3..0] >-> 5 )\nSIMULATE\n", 0, "Info: Breakpoint b reached at 113.0ns",
       ChannelLeft::kConverted, true},
      {"command file with output checking", Arrange::kAsItIs, "CHECK ON\nSIMULATE\n", 0, "",
       ChannelLeft::kConverted, true},
  };
  std::vector<std::uint8_t> converted;  // the conversion's bytes, from the first row that leaves them
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"counter.acf", "counter.hif", "counter.tbl", "counter.hst", "counter.mtf",
                             "counter.mtb", "counter.SC2", "run.cmd"})
      std::remove(dir.file(name).c_str());
    ::rmdir(dir.file("counter.scf").c_str());
    SetUp();
    // The old channel file holds other stimuli, so that a run that read it
    // again would show; the vector file is newer.
    write_channel_file(dir.file("counter.scf"), 4000,
                       {{"clk", SCA_INPUT, clock(50, 4000)},
                        {"ena", SCA_INPUT, steps(0, {}, 4000)},
                        {"clrn", SCA_INPUT, steps(1, {}, 4000)},
                        {"q3", SCA_OUTPUT, {}},
                        {"q2", SCA_OUTPUT, {}},
                        {"q1", SCA_OUTPUT, {}},
                        {"q0", SCA_OUTPUT, {}}},
                       {{"q[3..0]", {"q3", "q2", "q1", "q0"}}});
    set_time("counter.scf", 1000000000);
    if (c.arrange == Arrange::kBadVector)
      qls_test::write_file(dir.file("counter.vec"), "STOP 100;\nINPUTS clk;\nINPUTS = ;\n");
    if (c.arrange == Arrange::kWarning)
      qls_test::write_file(dir.file("counter.vec"),
                           source("examples/counter/counter.vec") + "GROUP CREATE spare = clk ena;\n");
    set_time("counter.vec", 1000000100);
    if (c.arrange == Arrange::kCheckOutputs)
      qls_test::write_file(
          dir.file("counter.acf"),
          "CHIP counter\nBEGIN\nEND;\n\nSIMULATOR_CONFIGURATION\nBEGIN\n\tCHECK_OUTPUTS = ON;\nEND;\n");
    if (c.command != nullptr) qls_test::write_file(dir.file("run.cmd"), c.command);
    if (c.arrange == Arrange::kNoNetlist) std::remove(dir.file("counter.snf").c_str());
    if (c.arrange == Arrange::kBlocked) {
      std::remove(dir.file("counter.scf").c_str());
      ASSERT_EQ(::mkdir(dir.file("counter.scf").c_str(), 0755), 0);
    }
    const std::vector<std::uint8_t> old = c.arrange == Arrange::kBlocked
                                              ? std::vector<std::uint8_t>()
                                              : qls_test::read_bytes(dir.file("counter.scf"));

    const Outcome r =
        quellis(dir, c.command != nullptr ? "-s counter -vec -cmd run.cmd -tbl" : "-s counter -vec -tbl");
    EXPECT_EQ(r.status, c.status) << r.out;
    // Said once: a second conversion would say its messages again.
    const std::size_t first = r.out.find(c.said);
    EXPECT_NE(first, std::string::npos) << c.said;
    if (!c.said.empty()) EXPECT_EQ(r.out.find(c.said, first + 1), std::string::npos) << c.said;
    // A run that fails or runs from a command file does not report its end.
    EXPECT_EQ(contains(r.out, kEnded), c.status == 0 && c.command == nullptr) << r.out;
    EXPECT_EQ(qls_test::file_exists(dir.file("counter.tbl")), c.table);

    const std::string scf = dir.file("counter.scf");
    struct stat channel_status {};
    ASSERT_EQ(::stat(scf.c_str(), &channel_status), 0);
    if (c.left == ChannelLeft::kDirectory) {
      EXPECT_TRUE(S_ISDIR(channel_status.st_mode));
      continue;
    }
    ASSERT_TRUE(S_ISREG(channel_status.st_mode));
    const std::vector<std::uint8_t> bytes = qls_test::read_bytes(scf);
    if (c.left == ChannelLeft::kOld) {
      EXPECT_EQ(bytes, old);
      EXPECT_EQ(channel_status.st_mtime, 1000000000);
      continue;
    }
    EXPECT_NE(bytes, old);
    // Not older than the vector file (equal times choose the channel file):
    // the next run takes it as it is.
    EXPECT_GE(channel_status.st_mtime, 1000000100);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(text(read_channel(scf, kCounterChannels[i].name)), text(kCounterChannels[i].levels))
          << kCounterChannels[i].name;
    if (c.left == ChannelLeft::kUnchecked) {
      EXPECT_EQ(channel_count(scf), 4);
      continue;
    }
    EXPECT_EQ(channel_count(scf), 7);
    const std::vector<std::pair<sim_time, char>> counts = group_value(scf);
    switch (c.left) {
      case ChannelLeft::kConverted:
        EXPECT_EQ(counts, (std::vector<std::pair<sim_time, char>>{{0, 'X'}}));
        if (converted.empty())
          converted = bytes;
        else
          EXPECT_EQ(bytes, converted);
        break;
      case ChannelLeft::kSimulated:
        EXPECT_EQ(counts, whole_run_counts());
        break;
      default:
        ADD_FAILURE() << text(read_channel(scf, "q0"));
        break;
    }
  }
  EXPECT_FALSE(converted.empty());
}

// A command file runs the counter in two pieces around a breakpoint, saves
// and restores the initial values and lists the outputs into the history.
TEST_F(SimulateProgram, ACommandFileRunsAgainstAGoldenHistory) {
  qls_test::write_file(dir.file("run.cmd"), source("tests/simulate/run.cmd"));
  const Outcome r = quellis(dir, "-s counter -cmd run.cmd -hst");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Breakpoint b reached at 113.0ns"), std::string::npos) << r.out;
  std::string history = qls_test::read_file(dir.file("counter.hst"));
  const std::size_t created = history.find("% Created: ");
  ASSERT_NE(created, std::string::npos);
  history.replace(created, history.find('\n', created) - created, "% Created: <date> %");
  EXPECT_EQ(history, source("tests/simulate/run.hst"));
  EXPECT_TRUE(qls_test::file_exists(dir.file("counter.sif")));
}

// With output checking on, the channel file keeps the expected values and
// the table files show the simulated ones, from the in-memory copy.
TEST_F(SimulateProgram, TablesOfACheckedRunShowTheSimulatedValues) {
  qls_test::write_file(dir.file("check.cmd"), "CHECK ON\nSIMULATE\nTABLE checked\n");
  const std::vector<std::uint8_t> before = qls_test::read_bytes(dir.file("counter.scf"));
  const Outcome r = quellis(dir, "-s counter -cmd check.cmd -tbl");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* table : {"checked.tbl", "counter.tbl"}) {
    const std::string text = qls_test::read_file(dir.file(table));
    EXPECT_NE(text.find(" 33.0> 1 1 1 = 1 \n"), std::string::npos) << table << "\n" << text;
    EXPECT_NE(text.find("counter.SC2 %"), std::string::npos) << table;
  }
  EXPECT_EQ(qls_test::read_bytes(dir.file("counter.scf")), before);
}

// --- Fitted designs simulated from their vector files, read in their table files ----------------------------

// The parts the fitted designs run on, one a line: the product-term
// reference and the row/column parts of the default list.
const char* const kFittedParts[] = {
    "RG1032J44",
    "LM0896J84",
    "WV1064Q100",
    "LM1048J44",
};

// Compiles the project in `dir` for the part and simulates it from its
// vector file with a table file; false (with the output) when either fails.
testing::AssertionResult compile_and_simulate(const qls_test::TempDir& dir, const std::string& project,
                                              const std::string& part) {
  qls_test::write_file(dir.file(project + ".acf"), "CHIP " + project + "\nBEGIN\n\tDEVICE = " + part + ";\nEND;\n");
  const Outcome compiled = quellis(dir, "-c " + project);
  if (compiled.status != 0) return testing::AssertionFailure() << compiled.out;
  const Outcome simulated = quellis(dir, "-s " + project + " -vec -tbl");
  if (simulated.status != 0) return testing::AssertionFailure() << simulated.out;
  return testing::AssertionSuccess();
}

// The last column of a table file (the group's value) at each of the
// times: the row in force then, the last at or before it.
std::string table_values_at(const std::string& table, const std::vector<double>& times) {
  std::vector<std::pair<double, std::string>> rows;
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) {
    const std::size_t mark = line.find('>'), equals = line.rfind('=');
    if (mark == std::string::npos || equals == std::string::npos || line.find('%') != std::string::npos) continue;
    std::istringstream value(line.substr(equals + 1));
    std::string v;
    value >> v;
    rows.emplace_back(std::stod(line.substr(0, mark)), v);
  }
  std::string values;
  for (double t : times) {
    std::string at = "?";
    for (const auto& [time, v] : rows)
      if (time <= t) at = v;
    values += at;
  }
  return values;
}

std::vector<double> every(double first, double step, double last) {
  std::vector<double> times;
  for (double t = first; t <= last; t += step) times.push_back(t);
  return times;
}

// The count of the rising edges before each of them that fall on or after
// `first` while the enable is high (up to `enabled`).
std::string counts_at(const std::vector<double>& edges, double first, double enabled) {
  std::string counts;
  int n = 0;
  for (double t : edges) {
    counts += "0123456789ABCDEF"[n % 16];
    if (t >= first && t < enabled) ++n;
  }
  return counts;
}

// The shipped counter, and the same counter without its clear, compiled for
// each part and simulated from the shipped counter.vec (a 50 MHz clock:
// rising at 10 ns, then every 20 ns; the clear low for its first period, the
// enable high up to 300 ns) count in their table files as on the
// product-term part: at every rising clock edge q[3..0] holds the count of
// the edges before it, 0 through the clear (from the first edge without
// one), one more for each edge after it and holding from 300 ns, when the
// enable falls.  A clear that the look-up-table cells took inverted held the
// counter at 0 once the clear went high, and the counter without a clear at
// 0 from the start; the Loom parts' timing model once gave the counter a
// register-to-register path of 23 ns, so that it counted only at half the
// file's rate.
TEST(SimulateFittedProgram, TheShippedCounterCountsInItsTableFileOnEveryPart) {
  const std::string vectors = source("examples/counter/counter.vec");
  const std::string shipped = source("examples/counter/counter.tdf"), clear_line = "  count[].clrn = clrn;\n";
  std::string without_clear = shipped;
  ASSERT_NE(shipped.find(clear_line), std::string::npos);
  without_clear.erase(without_clear.find(clear_line), clear_line.size());
  const std::vector<double> edges = every(10, 20, 390);
  const struct {
    const char* what;
    const std::string& design;
    double first;  // the first edge that counts
  } counters[] = {{"shipped", shipped, 30}, {"without a clear", without_clear, 10}};
  for (const char* part : kFittedParts)
    for (const auto& c : counters) {
      SCOPED_TRACE(std::string(part) + ", " + c.what);
      qls_test::TempDir dir;
      qls_test::write_file(dir.file("counter.tdf"), c.design);
      qls_test::write_file(dir.file("counter.vec"), vectors);
      ASSERT_TRUE(compile_and_simulate(dir, "counter", part));
      EXPECT_EQ(table_values_at(qls_test::read_file(dir.file("counter.tbl")), edges), counts_at(edges, c.first, 300));
    }
}

// A binary-encoded machine of seven states, its reset state not all zeros,
// reset while clrn is low and stepping on while ena is high.
constexpr const char* kMachine = R"(SUBDESIGN stepper
(
  clk, ena, clrn : INPUT;
  q[2..0] : OUTPUT;
)
VARIABLE
  ss : MACHINE OF BITS (b[2..0])
       WITH STATES (s0 = B"101", s1 = B"001", s2 = B"011", s3 = B"010", s4 = B"110", s5 = B"111", s6 = B"000");
BEGIN
  ss.clk = clk;
  ss.reset = !clrn;
  CASE ss IS
    WHEN s0 => IF ena THEN ss = s1; END IF;
    WHEN s1 => ss = s2;
    WHEN s2 => ss = s3;
    WHEN s3 => ss = s4;
    WHEN s4 => ss = s5;
    WHEN s5 => ss = s6;
    WHEN s6 => ss = s0;
  END CASE;
  q[] = b[];
END;
)";

// A clock of 40 ns period (rising at 20 ns, then every 40 ns), the machine
// reset by the first edge, waiting in s0 at the second and stepping from
// the third on.
constexpr const char* kMachineVectors = R"(UNIT ns;
START 0;
STOP 800;
INTERVAL 20;
INPUTS clk;
PATTERN
  0
  1;
INPUTS ena clrn;
PATTERN
  0>  0 0
  40> 0 1
  80> 1 1;
OUTPUTS q[2..0];
)";

// The machine leaves its reset state and steps through its seven states,
// on every part: at each rising edge from 60 ns q[2..0] is the code of the
// state the edges before it reached.
TEST(SimulateFittedProgram, ABinaryEncodedMachineStepsThroughItsStatesOnEveryPart) {
  const char codes[] = {'5', '1', '3', '2', '6', '7', '0'};
  const std::vector<double> edges = every(60, 40, 780);
  std::string expected;
  for (double t : edges) expected += codes[t <= 100 ? 0 : (static_cast<int>(t) - 100) / 40 % 7];
  for (const char* part : kFittedParts) {
    SCOPED_TRACE(part);
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("stepper.tdf"), kMachine);
    qls_test::write_file(dir.file("stepper.vec"), kMachineVectors);
    ASSERT_TRUE(compile_and_simulate(dir, "stepper", part));
    EXPECT_EQ(table_values_at(qls_test::read_file(dir.file("stepper.tbl")), edges), expected);
  }
}

}  // namespace
