// What a batch run of quellis reports, run as a user runs it in a scratch
// project: results of a netlist that no longer describes the design are
// refused, a run ends where its stimuli do, and every warning printed is
// counted in the result line.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "msgw/msg.h"
#include "support/qls_testutil.h"

namespace {

using qls_test::Outcome;

// The counter of examples/counter widened to n registers and outputs.
std::string counter(int n) {
  const std::string top = std::to_string(n - 1);
  return "SUBDESIGN counter\n(\n  clk, ena, clrn : input;\n  q[" + top + "..0] : output;\n)\nVARIABLE\n  count[" + top +
         "..0] : DFF;\nBEGIN\n  count[].clk = clk;\n  count[].clrn = clrn;\n"
         "  IF ena THEN count[].d = count[].q + 1; ELSE count[].d = count[].q; END IF;\n  q[] = count[].q;\nEND;\n";
}

std::string acf(const std::string& part) { return "CHIP counter\nBEGIN\n\tDEVICE = " + part + ";\nEND;\n"; }

// The lines of a text that hold a piece.
std::vector<std::string> lines_with(const std::string& text, const std::string& piece) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(piece) != std::string::npos) found.push_back(line);
  return found;
}

class BatchOutcome : public ::testing::Test {
 protected:
  void SetUp() override {
    qls_test::write_file(dir.file("counter.vec"),
                         qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.vec"));
  }
  Outcome run(const std::string& args) { return qls_test::run_quellis(dir, args); }
  qls_test::TempDir dir;
};

TEST_F(BatchOutcome, ANetlistOlderThanTheDesignOrAFailedCompileIsRefused) {
  qls_test::write_file(dir.file("counter.tdf"), counter(40));
  qls_test::write_file(dir.file("counter.acf"), acf("RG1064J84"));
  ASSERT_EQ(run("-c counter").status, 0);
  ASSERT_EQ(run("-ta_delay counter").status, 0);
  // The same design on a part it does not fit: the compile fails and the
  // netlist of the part before is left.
  qls_test::write_file(dir.file("counter.acf"), acf("RG1032J44"));
  ASSERT_EQ(run("-c counter").status, 1);
  ASSERT_TRUE(qls_test::file_exists(dir.file("counter.snf")));
  const std::string failed = "older than the last compile, which failed (see '" + dir.file("counter.rpt") + "')";
  // Then the design changed (and not compiled).
  qls_test::write_file(dir.file("counter.tdf"), counter(4));
  const std::string changed = "older than the design file '" + dir.file("counter.tdf") + "'";
  for (int stage = 0; stage < 2; ++stage) {
    const std::string& why = stage == 0 ? changed : failed;
    if (stage == 1) {
      // Back to the design the failed compile saw, written before the netlist.
      qls_test::write_file(dir.file("counter.tdf"), counter(40));
      ASSERT_EQ(qls_test::run_command("touch -d '2000-01-01' " + dir.file("counter.tdf"), nullptr), 0);
    }
    for (const char* args : {"-ta_delay counter", "-s counter -vec"}) {
      const Outcome r = run(args);
      EXPECT_EQ(r.status, 1) << args << "\n" << r.out;
      EXPECT_EQ(lines_with(r.out, why).size(), 1u) << args << "\n" << r.out;
      EXPECT_TRUE(lines_with(r.out, "successful").empty()) << args << "\n" << r.out;
      EXPECT_TRUE(lines_with(r.out, "analysis is complete").empty()) << args << "\n" << r.out;
    }
  }
}

// A subdesign of the hierarchy counts as the design does; another design
// file of the directory, no part of the hierarchy, does not.
TEST_F(BatchOutcome, ASubdesignChangedAfterTheCompileMakesTheNetlistOld) {
  const std::string sub = "SUBDESIGN sub\n( a, b : input; y : output; )\nBEGIN\n  y = a & b;\nEND;\n";
  qls_test::write_file(dir.file("sub.tdf"), sub);
  qls_test::write_file(dir.file("top.tdf"), "FUNCTION sub (a, b) RETURNS (y);\nSUBDESIGN top\n( a, b : input; "
                                            "y : output; )\nVARIABLE\n  s : sub;\nBEGIN\n  s.a = a; s.b = b;\n"
                                            "  y = s.y;\nEND;\n");
  qls_test::write_file(dir.file("top.acf"), "CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
  ASSERT_EQ(run("-c top").status, 0);
  qls_test::write_file(dir.file("other.tdf"), "SUBDESIGN other\n( a : input; y : output; )\nBEGIN\n  y = a;\nEND;\n");
  EXPECT_EQ(run("-ta_delay top").status, 0);
  qls_test::write_file(dir.file("sub.tdf"), sub);
  const Outcome r = run("-ta_delay top");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(lines_with(r.out, "older than the design file '" + dir.file("sub.tdf") + "'").size(), 1u) << r.out;
}

TEST_F(BatchOutcome, AVectorFilesStopEndsTheRunAndAnEndTimeThatCutsItIsAWarning) {
  qls_test::write_file(dir.file("counter.tdf"), counter(4));
  qls_test::write_file(dir.file("counter.acf"), acf("RG1032J44"));
  ASSERT_EQ(run("-c counter").status, 0);
  ASSERT_EQ(run("-s counter -vec").status, 0);  // leaves END_TIME 400 ns in the project
  std::string vectors = qls_test::read_file(dir.file("counter.vec"));
  vectors.replace(vectors.find("STOP 400;"), 9, "STOP 800;");
  qls_test::write_file(dir.file("counter.vec"), vectors);
  Outcome r = run("-s counter -vec -tbl");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(lines_with(r.out, "simulation ended at 800.0ns, coverage").size(), 1u) << r.out;
  // The counter holds its value (E) to the end, unknown only at the end time itself.
  const std::string table = qls_test::read_file(dir.file("counter.tbl"));
  EXPECT_EQ(lines_with(table, "790.0> 1 0 1 = E").size(), 1u) << table;
  // A command file's end time is its own; kept for the next run, which it
  // cuts short, it is a warning, counted.
  qls_test::write_file(dir.file("cut.cmd"), "SIMULATE TO 300ns\n");
  r = run("-s counter -cmd cut");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(lines_with(r.out, "Warning").empty()) << r.out;
  r = run("-s counter -scf counter");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(lines_with(r.out, "Warning: The simulation ends at 300.0ns, before the input file's stimuli end at 800.0ns")
                .size(),
            1u)
      << r.out;
  EXPECT_EQ(lines_with(r.out, "simulation ended at 300.0ns, coverage 80 percent, 0 errors, 1 warnings").size(), 1u)
      << r.out;
}

// A small design of its own: pins a, b, e1, e2 in, y out, and the body.
std::string design(const std::string& name, const std::string& variables, const std::string& body) {
  return "SUBDESIGN " + name + "\n(\n  a, b, e1, e2 : input;\n  y : output;\n)\nVARIABLE\n" + variables + "BEGIN\n" +
         body + "END;\n";
}

TEST_F(BatchOutcome, AGateLoopIsAWarningAndTwoAlwaysEnabledDriversOfANodeAnError) {
  struct Case {
    const char* name;
    std::string tdf;
    int status;
    std::string message;  // a line of the output
    const char* result;
  } cases[] = {
      {"loop", design("loop", "  n, m : NODE;\n", "  n = m $ a;\n  m = !n;\n  y = n # b # e1 # e2;\n"), 0,
       // Located at the loop's first line, as the design wrote it.
       "Warning: Line 9, File " + dir.file("loop.tdf") + ": The logic of 'n', 'm' forms a combinational loop",
       "0 errors, 1 warnings"},
      {"wired",
       design("wired", "  t1, t2 : TRI;\n", "  t1.in = a;\n  t2.in = b;\n  y = t1.out;\n  y = t2.out;\n"), 1,
       "drive one node and their output enables are always on", "1 errors"},
      {"onbus",
       design("onbus", "  t1, t2 : TRI;\n  n : TRI_STATE_NODE;\n",
              "  t1.in = a;\n  t2.in = b;\n  n = t1.out;\n  n = t2.out;\n  y = n;\n"),
       1, "drive one node and their output enables are always on", "1 errors"},
      // Enabled by pins, the buffers make a tri-state node as the design says.
      {"enabled",
       design(
           "enabled", "  t1, t2 : TRI;\n  n : TRI_STATE_NODE;\n",
           "  t1.in = a;  t1.oe = e1;\n  t2.in = b;  t2.oe = e2;\n  n = t1.out;\n  n = t2.out;\n  y = n;\n"),
       0, "", "0 errors, 0 warnings"},
  };
  for (const Case& c : cases) {
    qls_test::write_file(dir.file(std::string(c.name) + ".tdf"), c.tdf);
    qls_test::write_file(dir.file(std::string(c.name) + ".acf"),
                         "CHIP " + std::string(c.name) + "\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
    const Outcome r = run(std::string("-c ") + c.name);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out;
    if (!c.message.empty()) EXPECT_EQ(lines_with(r.out, c.message).size(), 1u) << c.name << "\n" << r.out;
    EXPECT_EQ(lines_with(r.out, c.result).size(), 1u) << c.name << "\n" << r.out;
  }
}

// The number a result line gives for its warnings ("..., 3 warnings").
int warnings_in_result(const std::string& out) {
  const std::size_t at = out.rfind(" warnings");
  if (at == std::string::npos) return -1;
  const std::size_t start = out.rfind(' ', at - 1);
  return std::stoi(out.substr(start + 1, at - start - 1));
}

TEST_F(BatchOutcome, WrongInputsNameTheFileTriedAndTheLine) {
  qls_test::write_file(dir.file("empty.tdf"), "");
  qls_test::write_file(dir.file("long.tdf"), "SUBDESIGN long\n( " + std::string(100000, 'p') +
                                                 " : input; y : output; )\nBEGIN\n  y = " + std::string(100000, 'p') +
                                                 ";\nEND;\n");
  qls_test::write_file(dir.file("self.tdf"),
                       "FUNCTION self (a) RETURNS (y);\nSUBDESIGN self\n( a : input; y : output; )\nVARIABLE\n"
                       "  s : self;\nBEGIN\n  s.a = a;\n  y = s.y;\nEND;\n");
  qls_test::write_file(dir.file("netlist.xnf"), "LCANET, 4\nPROG, XACT\nSYM, X, AND2\nPIN, O, O, Y\nEND\n");
  ASSERT_EQ(qls_test::run_command("mkdir " + dir.file("dir") + " " + dir.file("dir/top.tdf") + " " +
                                      dir.file("link") + " " + dir.file("fifo") + " && ln -s " +
                                      dir.file("nowhere.tdf") + " " + dir.file("link/top.tdf") + " && mkfifo " +
                                      dir.file("fifo/top.tdf"),
                                  nullptr),
            0);
  const struct {
    std::string project, error;
  } cases[] = {
      {"empty",
       "Error: Line 1, File " + dir.file("empty.tdf") +
           ": Expected CONSTANT, DESIGN, FUNCTION, OPTIONS, SUBDESIGN, or TITLE, but found end of file"},
      {"long", "Error: Line 2, File " + dir.file("long.tdf") + ": Name '" + std::string(32, 'p') +
                   "...' is longer than 32 characters"},
      {"self", "Error: Line 5, File " + dir.file("self.tdf") +
                   ": Design 'self' instantiates itself (instance 's'): its hierarchy would have no end"},
      // A netlist's faults too, on one line with their file and line.
      {"netlist", "Error: Line 4, File " + dir.file("netlist.xnf") + ": Invalid symbol type: \"AND2\""},
      {"dir/top", "Error: Design file '" + dir.file("dir/top.tdf") + "' cannot be read: it is a directory"},
      {"link/top", "Error: Design file '" + dir.file("link/top.tdf") + "' cannot be read: it is a link to '" +
                       dir.file("nowhere.tdf") + "', which does not exist"},
      {"fifo/top",
       "Error: Design file '" + dir.file("fifo/top.tdf") + "' cannot be read: it is a FIFO, not a file"},
  };
  for (const auto& c : cases) {
    const Outcome r = run("-c " + c.project);
    EXPECT_EQ(r.status, 1) << c.project << "\n" << r.out.substr(0, 4000);
    const std::vector<std::string> errors = lines_with(r.out, "Error:");
    ASSERT_FALSE(errors.empty()) << c.project << "\n" << r.out.substr(0, 4000);
    EXPECT_EQ(errors.front(), c.error) << c.project;
  }
}

TEST_F(BatchOutcome, EveryWarningPrintedIsCountedAndAVectorFilesFaultHasItsLine) {
  qls_test::write_file(dir.file("counter.tdf"), counter(4));
  qls_test::write_file(dir.file("counter.acf"),
                       acf("RG1032J44") + "\nTIMING_POINT\nBEGIN\n\t|q0 : TCO = 5.0ns;\nEND;\n");
  Outcome r = run("-c counter");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(lines_with(r.out, "Warning: Timing requirements are not checked for this device family").size(), 1u)
      << r.out;
  EXPECT_EQ(warnings_in_result(r.out), 1) << r.out;
  // A vector file naming a node the netlist does not have.
  qls_test::write_file(dir.file("missing.vec"),
                       "UNIT ns;\nSTOP 100;\nINPUTS clk nothere;\nPATTERN\n0> 0 0\n50> 1 1;\nOUTPUTS q[3..0];\n");
  r = run("-s counter -vec missing");
  EXPECT_EQ(lines_with(r.out, "Warning: File '" + dir.file("missing.vec") +
                                  "', line 3: Node 'nothere' is not in the simulator netlist")
                .size(),
            1u)
      << r.out;
  EXPECT_EQ(warnings_in_result(r.out), static_cast<int>(lines_with(r.out, "Warning:").size())) << r.out;
  // A value that is no level: the file and its line, and no run.
  std::string vectors = qls_test::read_file(dir.file("counter.vec"));
  vectors.replace(vectors.find("20>  1 1"), 8, "20>  1 2");
  qls_test::write_file(dir.file("bad.vec"), vectors);
  r = run("-s counter -vec bad");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(lines_with(r.out, "Error: File '" + dir.file("bad.vec") +
                                  "', line 19: '2' is neither a binary value nor a known state name")
                .size(),
            1u)
      << r.out;
}

TEST_F(BatchOutcome, OrdinaryCompilesAndAnOscillatingLoopSayWhatMatters) {
  // The device options' defaults ask for nothing the Weave parts lack.
  qls_test::write_file(dir.file("counter.tdf"), counter(4));
  for (const char* part : {"WV1064Q100", "WV4000Q100"}) {
    qls_test::write_file(dir.file("counter.acf"), acf(part));
    const Outcome r = run("-c counter");
    EXPECT_EQ(r.status, 0) << part << "\n" << r.out;
    EXPECT_TRUE(lines_with(r.out, "Warning").empty()) << part << "\n" << r.out;
  }
  // A NAND gate fed back on itself oscillates whenever its enable is high:
  // the loop is warned about once, and the count of its oscillations follows.
  qls_test::write_file(dir.file("ring.tdf"),
                       "SUBDESIGN ring\n( a : input; y : output; )\nVARIABLE\n  n : NODE;\nBEGIN\n"
                       "  n = !(n & a);\n  y = n;\nEND;\n");
  qls_test::write_file(dir.file("ring.acf"), "CHIP ring\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n\n"
                                             "SIMULATOR_CONFIGURATION\nBEGIN\n\tOSCILLATION_TIME = 5.0ns;\n"
                                             "\tOSCILLATION = ON;\nEND;\n");
  qls_test::write_file(dir.file("ring.vec"),
                       "UNIT ns;\nSTOP 1000;\nINTERVAL 100;\nINPUTS a;\nPATTERN\n0 1 0 1 0 1 0 1 0 1;\nOUTPUTS y;\n");
  ASSERT_EQ(run("-c ring").status, 0);
  const Outcome r = run("-s ring -vec");
  EXPECT_EQ(
      lines_with(r.out, "Warning: Line 6, File " + dir.file("ring.tdf") + ": Oscillation at time").size(), 1u)
      << r.out;
  const std::vector<std::string> summary = lines_with(r.out, "oscillations were found in all");
  ASSERT_EQ(summary.size(), 1u) << r.out;
  EXPECT_EQ(summary[0].find("Info: "), 0u) << summary[0];
  EXPECT_EQ(warnings_in_result(r.out), 1) << r.out;
}

// The fitter writes an initialised memory's contents beside the text design
// output (.mio); when that file cannot be made the message carries the
// file's location into the project's message file, where Locate finds it.
TEST_F(BatchOutcome, TheFittersMemoryContentMessagesAreLocatedAtTheirFile) {
  qls_test::write_file(dir.file("rom.tdf"),
                       "SUBDESIGN rom\n( a : INPUT; y : OUTPUT; )\nVARIABLE\n"
                       "  m : MEMORY (WIDTH = 1; DEPTH = 2; SEGMENTSIZE = 2; MODE = 4; FILE = \"rom.mif\";) OF "
                       "SEGMENTS (s);\n  z : NODE;\nBEGIN\n  z = LCELL(GND);\n  s.d = z;\n  s.we = z;\n  s.be = VCC;\n"
                       "  s.a[0] = a;\n  s.a[10..1] = VCC;\n  y = s;\nEND;\n");
  qls_test::write_file(dir.file("rom.mif"), "WIDTH = 1;\nDEPTH = 2;\nCONTENT BEGIN\n\t0 : 1;\n\t1 : 0;\nEND;\n");
  qls_test::write_file(dir.file("rom.acf"), "CHIP rom\nBEGIN\n\tDEVICE = WV1064Q100;\nEND;\n\n"
                                            "COMPILER_PROCESSING_CONFIGURATION\nBEGIN\n"
                                            "\tGENERATE_OHDL_TDO_FILE = ON;\nEND;\n");
  ASSERT_EQ(qls_test::run_command("mkdir " + dir.file("rom.mio"), nullptr), 0);  // in the way of the file
  const Outcome r = run("-c rom");
  EXPECT_EQ(lines_with(r.out, "Error: Can't open or create file 'rom.mio'").size(), 1u) << r.out;
  msg_error_struct* list = static_cast<msg_error_struct*>(msg_alloc(sizeof(msg_error_struct)));
  ASSERT_NE(list, nullptr);
  list->module = 47;
  ASSERT_EQ(msg_restore_error_list(nullptr, dir.file("rom.mmf").c_str(), 47, nullptr, list), 1);
  const msg_error_msg* error = nullptr;
  for (const msg_error_msg* m = list->first; m != nullptr; m = m->next)
    if (std::string(m->text).find("rom.mio") != std::string::npos) error = m;
  ASSERT_NE(error, nullptr);
  ASSERT_GE(error->location_count, 1);
  EXPECT_STREQ(error->locations->location.file, "rom.mio");
  msg_free_error_structure(list, 1);
}

// A refusal of the fit is printed at the design line of the signal it
// counts, in the file that holds it: here a register chain of a
// subdesign, in sub.tdf, too long for the part.  The message file keeps the
// text as the window shows it, with the location beside it; the text
// message file has the printed line.
TEST_F(BatchOutcome, AFitRefusalIsPrintedAtItsDesignFileAndLine) {
  qls_test::write_file(
      dir.file("sub.tdf"),
      "SUBDESIGN sub\n(\n  clk, din : INPUT;\n  dout : OUTPUT;\n)\nVARIABLE\n  s[16..0] : DFF;\n"
      "BEGIN\n  s[].clk = clk;\n  s[0].d = din;\n  s[16..1].d = s[15..0].q;\n  dout = s[16].q;\nEND;\n");
  qls_test::write_file(
      dir.file("chain.tdf"),
      "FUNCTION sub (clk, din) RETURNS (dout);\nSUBDESIGN chain\n( clk, d : INPUT; q : OUTPUT; )\n"
      "VARIABLE\n  u : sub;\nBEGIN\n  u.clk = clk;\n  u.din = d;\n  q = u.dout;\nEND;\n");
  qls_test::write_file(dir.file("chain.acf"), acf("RG2016D24"));
  const Outcome r = run("-c chain");
  EXPECT_EQ(r.status, 1) << r.out;
  const std::string refusal = "The design needs 17 logic cells, but the part has 16";
  const std::string printed = "Error: Line 7, File " + dir.file("sub.tdf") + ": " + refusal;
  EXPECT_EQ(lines_with(r.out, refusal), std::vector<std::string>{printed}) << r.out;
  EXPECT_EQ(lines_with(qls_test::read_file(dir.file("chain.mtf")), refusal),
            std::vector<std::string>{printed});
  msg_error_struct* list = static_cast<msg_error_struct*>(msg_alloc(sizeof(msg_error_struct)));
  ASSERT_NE(list, nullptr);
  list->module = 47;
  ASSERT_EQ(msg_restore_error_list(nullptr, dir.file("chain.mmf").c_str(), 47, nullptr, list), 1);
  const msg_error_msg* error = nullptr;
  for (const msg_error_msg* m = list->first; m != nullptr; m = m->next)
    if (std::string(m->text).find(refusal) != std::string::npos) error = m;
  ASSERT_NE(error, nullptr);
  char kept[MSG_TEXT_SIZE];
  msg_strip_msg_names(kept, error->text);
  EXPECT_EQ(std::string(kept), "Error: " + refusal);
  ASSERT_GE(error->location_count, 1);
  EXPECT_EQ(error->locations->location.line, 7);
  msg_free_error_structure(list, 1);
}

}  // namespace
