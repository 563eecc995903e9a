// Compiles of small designs as a user runs them, in a scratch directory:
// each case is a design the compiler once got wrong, and its result is
// checked by something that shares nothing with the compiler (the model of
// the design's own netlist, the report's text, the messages, the files).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "database/db.h"
#include "qls_snf_eval.h"
#include "support/qls_testutil.h"

namespace {

using qls_test::Outcome;
const auto quellis = qls_test::run_quellis;

// A project of one design and its assignments.
void project(const qls_test::TempDir& dir, const std::string& tdf, const std::string& acf) {
  qls_test::write_file(dir.file("top.tdf"), tdf);
  qls_test::write_file(dir.file("top.acf"), acf);
}

std::string chip(const std::string& part, const std::string& more = "") {
  return "CHIP top\nBEGIN\n\tDEVICE = " + part + ";\n" + more + "END;\n";
}

// The number of lines that start with text.
int lines_starting(const std::string& out, const std::string& text) {
  int n = 0;
  for (std::size_t at = 0; (at = out.find(text, at)) != std::string::npos; at += text.size())
    if (at == 0 || out[at - 1] == '\n') ++n;
  return n;
}

// The compile's own count of errors ("... unsuccessful: N errors"); -1 when
// it ended otherwise.
int counted_errors(const std::string& out) {
  std::smatch m;
  static const std::regex end("unsuccessful: ([0-9]+) errors");
  return std::regex_search(out, m, end) ? std::stoi(m[1]) : -1;
}

// The fitted design's timing netlist against the model of the design's own
// netlist, on pseudo-random inputs: "" when every output agrees throughout.
std::string netlist_against_source(const qls_test::TempDir& dir, int steps) {
  qls_snf::Netlist netlist;
  std::string error;
  if (!netlist.load(dir.file("top.snf"), &error)) return error;
  if (db_begin() != 1) return "no database";
  qls_cnf::Design design;
  std::string result = design.read_cnf(dir.file("top.cnf"), &error) ? "" : error;
  for (unsigned seed : {1u, 2u}) {
    if (!result.empty()) break;
    result = qls_snf::compare(netlist, design, {steps, seed, {}});
  }
  db_end();
  return result;
}

// --- Synthesis ------------------------------------------------------------------------------------------

// A binary-coded machine of seven states with outputs decoded from its
// state: multi-level synthesis keeps each output a function of the state.
const char* const kBinaryMachine =
    "SUBDESIGN top ( clk, reset, xi, yi : INPUT; z, busy, code[2..0] : OUTPUT; )\n"
    "VARIABLE ss : MACHINE WITH STATES (s0, s1, s2, s3, s4, s5, s6);\n"
    "BEGIN\n"
    "  ss.clk = clk; ss.reset = reset;\n"
    "  CASE ss IS\n"
    "    WHEN s0 => IF xi THEN ss = s1; END IF;\n"
    "    WHEN s1 => IF xi THEN ss = s2; ELSIF yi THEN ss = s4; ELSE ss = s0; END IF;\n"
    "    WHEN s2 => IF !xi THEN ss = s3; END IF;\n"
    "    WHEN s3 => IF xi & yi THEN ss = s5; ELSIF xi THEN ss = s1; ELSE ss = s0; END IF;\n"
    "    WHEN s4 => IF yi THEN ss = s6; ELSE ss = s0; END IF;\n"
    "    WHEN s5 => ss = s6;\n"
    "    WHEN s6 => IF !yi THEN ss = s0; END IF;\n"
    "  END CASE;\n"
    "  z = ss == s5; busy = ss != s0;\n"
    "  IF ss == s0 THEN code[] = 0; ELSIF ss == s1 THEN code[] = 1; ELSIF ss == s2 THEN code[] = 2;\n"
    "  ELSIF ss == s3 THEN code[] = 3; ELSIF ss == s4 THEN code[] = 4; ELSIF ss == s5 THEN code[] = 5;\n"
    "  ELSE code[] = 6; END IF;\n"
    "END;\n";

// Don't-care reduction once made code2 constant: a reduction of the
// shared decoding recorded under one known state was followed where no
// state was known.
TEST(CompileCases, ABinaryCodedMachineComputesItsSourceAfterMultiLevelSynthesis) {
  for (const char* part : {"RG1032J44", "SL2064J68"}) {
    SCOPED_TRACE(part);
    qls_test::TempDir dir;
    project(dir, kBinaryMachine,
            chip(part) + "\nGLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tMULTI_LEVEL_SYNTHESIS = ON;\nEND;\n");
    const Outcome r = quellis(dir, "-c top");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(netlist_against_source(dir, 2500), "");
  }
}

// The bits of a MACHINE OF BITS named like output pins are those pins.
TEST(CompileCases, StateBitsCanBeOutputPins) {
  qls_test::TempDir dir;
  project(dir,
          "SUBDESIGN top ( clk, go : INPUT; st[1..0] : OUTPUT; )\n"
          "VARIABLE ss : MACHINE OF BITS (st[1..0]) WITH STATES (idle = B\"00\", one = B\"01\", two = B\"10\", "
          "three = B\"11\");\n"
          "BEGIN\n  ss.clk = clk;\n  CASE ss IS\n    WHEN idle => IF go THEN ss = one; END IF;\n"
          "    WHEN one => ss = two;\n    WHEN two => ss = three;\n    WHEN three => ss = idle;\n  END CASE;\nEND;\n",
          chip("RG1032J44"));
  const Outcome r = quellis(dir, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(netlist_against_source(dir, 400), "");
}

// --- Timing requirements ----------------------------------------------------------------------------------

// The compile ladder's rungs of timing requirements (tpd, tco, tsu and fmax,
// each met and missed), compiled in a scratch directory.
void timing_rung(const std::string& rung, const qls_test::TempDir& dir) {
  const std::string folder = qls_test::source_dir() + "/tests/compile/ladder/" + rung + "/";
  for (const char* file : {"top.tdf", "top.acf"})
    qls_test::write_file(dir.file(file), qls_test::read_file(folder + file));
}

// The tpd and tco rows of the report's TIMING ASSIGNMENTS section:
// "source to destination" and the actual delay as printed.
std::map<std::string, std::string> required_delays(const std::string& report) {
  std::map<std::string, std::string> rows;
  static const std::regex row(R"((tpd|tco) +(\S+) +[0-9.]+ ns +([0-9.]+) ns +(Failed)? +(\S+) to ([^, \n]+))");
  const std::size_t at = report.find("** TIMING ASSIGNMENTS **");
  if (at == std::string::npos) return rows;
  const std::string section = report.substr(at, report.find("\n\n\n", at) - at);
  for (std::sregex_iterator m(section.begin(), section.end(), row), none; m != none; ++m)
    rows[(*m)[5].str() + " to " + (*m)[6].str()] = (*m)[3].str();
  return rows;
}

// The delay matrix of the timing analyzer's output: "source to
// destination" and the delay as printed (without its unit).
std::map<std::string, std::string> analyzed_delays(const std::string& tao) {
  std::map<std::string, std::string> delays;
  std::istringstream in(tao);
  std::vector<std::string> destinations;
  bool header = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() == 1 && w[0] == "Destination") {
      header = true;
      continue;
    }
    if (w.empty() || w[0].find("---") == 0) continue;
    if (header) {
      destinations = w;
      header = false;
      continue;
    }
    if (destinations.empty() || w.size() < destinations.size() + 1) continue;
    const std::size_t first = w.size() - destinations.size();
    for (std::size_t k = 0; k < destinations.size(); ++k) {
      const std::string& value = w[first + k];
      if (value.size() > 2 && value.compare(value.size() - 2, 2, "ns") == 0)
        delays[w[first - 1] + " to " + destinations[k]] = value.substr(0, value.size() - 2);
    }
  }
  return delays;
}

// On a look-up-table part the requirements are checked: each missed one a
// "Failed" row, its delay the one the timing analyzer finds on the same
// netlist.
TEST(CompileCases, TimingRequirementsAreCheckedWithTheAnalyzersDelays) {
  qls_test::TempDir dir;
  timing_rung("6_timing_requirements_loom", dir);
  const Outcome r = quellis(dir, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string report = qls_test::read_file(dir.file("top.rpt"));
  const std::map<std::string, std::string> required = required_delays(report);
  ASSERT_EQ(required.size(), 7u) << report;  // tpd of y (3 paths) and w (2), tco of z and v
  for (const char* kind : {"tpd   w", "tsu   c", "tco   v", "fmax  q2.Q"}) {
    const std::size_t row = report.find(std::string("\n") + kind);
    ASSERT_NE(row, std::string::npos) << kind;
    EXPECT_NE(report.substr(row, report.find('\n', row + 1) - row).find("Failed"), std::string::npos) << kind;
  }
  for (const char* kind : {"tpd   y", "tsu   a", "tco   z", "fmax  q1.Q"}) {
    const std::size_t row = report.find(std::string("\n") + kind);
    ASSERT_NE(row, std::string::npos) << kind;
    EXPECT_EQ(report.substr(row, report.find('\n', row + 1) - row).find("Failed"), std::string::npos) << kind;
  }
  ASSERT_EQ(quellis(dir, "-ta_delay top").status, 0);
  const std::map<std::string, std::string> analyzed = analyzed_delays(qls_test::read_file(dir.file("top.tao")));
  for (const auto& [path, delay] : required) {
    const auto found = analyzed.find(path);
    ASSERT_NE(found, analyzed.end()) << path;
    EXPECT_EQ(found->second, delay) << path;
  }
}

// A family without timing checks refuses the requirements, and nothing
// later checks them anyway: the warning alone, no section.
TEST(CompileCases, AFamilyWithoutTimingChecksLeavesTheRequirementsUnchecked) {
  qls_test::TempDir dir;
  timing_rung("6_timing_requirements_ridge", dir);
  const Outcome r = quellis(dir, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(lines_starting(r.out, "Warning: Timing requirements are not checked for this device family"), 1)
      << r.out;
  EXPECT_EQ(r.out.find("not met"), std::string::npos) << r.out;
  EXPECT_EQ(qls_test::read_file(dir.file("top.rpt")).find("TIMING ASSIGNMENTS"), std::string::npos);
}

// A design of `layers` layers of seven nodes over twelve inputs, drawn
// from `seed`: each node the XOR of three different signals of the layer
// below (its nodes and four inputs), or an AND and an OR of them; seven
// outputs over the last layer.  Deep logic whose every path is long.
std::string layered_design(int layers, std::uint32_t seed) {
  std::uint32_t state = seed;
  auto pick = [&state](std::size_t n) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<std::size_t>(state % n);
  };
  const auto input = [](int i) { return "a" + std::to_string(i); };
  std::vector<std::string> below, nodes;
  for (int i = 0; i < 12; ++i) below.push_back(input(i));
  std::string equations;
  for (int layer = 0; layer < layers; ++layer) {
    std::vector<std::string> made;
    for (int k = 0; k < 7; ++k) {
      std::vector<std::string> from = below;  // three different signals
      std::string xyz[3];
      for (std::string& s : xyz) {
        const std::size_t at = pick(from.size());
        s = from[at];
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(at));
      }
      const std::string &x = xyz[0], &y = xyz[1], &z = xyz[2];
      const std::string name = "n" + std::to_string(layer) + "_" + std::to_string(k);
      static const char* const forms[] = {"%x $ %y $ %z", "(%x & %y) # !%z", "(%x # %y) & %z"};
      std::string e = forms[pick(3)];
      for (auto [mark, with] : {std::pair{"%x", x}, {"%y", y}, {"%z", z}}) e.replace(e.find(mark), 2, with);
      equations += "  " + name + " = " + e + ";\n";
      nodes.push_back(name);
      made.push_back(name);
    }
    for (int i = 0; i < 4; ++i) made.push_back(input(static_cast<int>(pick(12))));
    below = made;
  }
  std::string ins, outs, vars;
  for (int i = 0; i < 12; ++i) ins += (i ? ", " : "") + input(i);
  for (int i = 0; i < 7; ++i) {
    const std::string y = "y" + std::to_string(i);
    outs += (i ? ", " : "") + y;
    const std::string& x = below[pick(below.size())];
    const std::string& z = below[pick(below.size())];
    equations += "  " + y + " = " + x + " $ " + z + " $ " + input(i) + ";\n";
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) vars += (i ? ", " : "") + nodes[i];
  return "SUBDESIGN top\n( " + ins + " : INPUT; " + outs + " : OUTPUT; )\nVARIABLE\n  " + vars +
         " : NODE;\nBEGIN\n" + equations + "END;\n";
}

// Where the one look-up-table part refuses a design synthesised for its
// timing requirements, the settled run is synthesised once more with them
// ignored (the automatic cascades of the style are built for the critical
// paths, at the cost of cells).  Where that fits, it stands with a
// warning, and the timing analysis still checks the requirements; where it
// does not fit either, the refusal of the timing-driven synthesis stands,
// its figures unchanged and without the warning.  A project that ignores
// its timing requirements itself compiles without the warning.
TEST(CompileCases, ADesignTheTimingDrivenSynthesisOverflowsIsSynthesisedWithoutIt) {
  const std::string style =
      "\nGLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tSTYLE = MINE;\nEND;\n"
      "\nTIMING_POINT\nBEGIN\n\tTPD = 40ns;\nEND;\n"
      "\nDEFINE_LOGIC_SYNTHESIS_STYLE MINE.LOOM\nBEGIN\n\tCASCADE_CHAIN = AUTO;\nEND;\n";
  const std::string ignored = "\nIGNORED_ASSIGNMENTS\nBEGIN\n\tIGNORE_TIMING_ASSIGNMENTS = ON;\nEND;\n";
  const char* const kWarning =
      "Warning: The design fits its part only with logic synthesis ignoring the timing requirements";
  // 52 logic cells of 48 with the requirements, 45 without them; and 65, 52.
  const std::string fits_without = layered_design(8, 1), over_either_way = layered_design(8, 3);
  struct Case {
    const char* what;
    const std::string& design;
    bool ignore;  // the project ignores its timing requirements
    bool fits;
  };
  const Case cases[] = {
      {"fits only without its requirements", fits_without, false, true},
      {"fits, the project ignoring its requirements", fits_without, true, true},
      {"too large either way", over_either_way, false, false},
  };
  static const std::regex needs("The design needs ([0-9]+) logic cells, but the part has 48");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qls_test::TempDir dir;
    project(dir, c.design, chip("LM1048J44") + style + (c.ignore ? ignored : ""));
    const Outcome r = quellis(dir, "-c top");
    EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
    const bool warned = !c.ignore && c.fits;
    EXPECT_EQ(lines_starting(r.out, kWarning), warned ? 1 : 0) << r.out;
    if (c.fits) {
      ASSERT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(netlist_against_source(dir, 2000), "");
      const std::string report = qls_test::read_file(dir.file("top.rpt"));
      EXPECT_EQ(report.find("TIMING ASSIGNMENTS") != std::string::npos, !c.ignore) << report;
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(counted_errors(r.out), 1) << r.out;
    // The figures are those of the timing-driven synthesis, more than the
    // synthesis without the requirements needs.
    std::smatch with, without;
    ASSERT_TRUE(std::regex_search(r.out, with, needs)) << r.out;
    qls_test::TempDir other;
    project(other, c.design, chip("LM1048J44") + style + ignored);
    const Outcome o = quellis(other, "-c top");
    ASSERT_TRUE(std::regex_search(o.out, without, needs)) << o.out;
    EXPECT_GT(std::stoi(with[1]), std::stoi(without[1])) << r.out << o.out;
  }
}

// A register asked into an I/O cell that drives its pin and reads its own
// output, under a tpd requirement on the pin: the register's data once went
// onto input D of its cell, which an I/O cell lacks, and the timing-driven
// fit stopped with an internal error for the missing set-up path.  Now the
// compile either fits, with the requirement in the report, or is refused
// with messages that name the design's nodes.
TEST(CompileCases, AnIoCellRegisterUnderATimingRequirementFitsOrIsRefusedByName) {
  const std::string design =
      "SUBDESIGN top\n( a, b, c, clk : INPUT; y, z : OUTPUT; )\nVARIABLE r, s : DFF;\nBEGIN\n"
      "  r.clk = clk; s.clk = clk;\n  r.d = a & b & r.q; y = r.q;\n  s.d = c; z = s.q;\nEND;\n";
  const std::string options =
      "\nTIMING_POINT\nBEGIN\n\t|y : TPD = 5ns;\n\t|z : TPD = 5ns;\nEND;\n"
      "\nLOGIC_OPTIONS\nBEGIN\n\t|r : IO_CELL_REGISTER = ON;\nEND;\n";
  for (const char* part : {"LM1048J44", "LM1536Q208", "WV4000Q100"}) {
    SCOPED_TRACE(part);
    qls_test::TempDir dir;
    project(dir, design, chip(part) + options);
    const Outcome r = quellis(dir, "-c top");
    EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
    if (r.status == 0) {
      EXPECT_NE(qls_test::read_file(dir.file("top.rpt")).find("\ntpd   y"), std::string::npos);
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(counted_errors(r.out), lines_starting(r.out, "Error:")) << r.out;
    static const std::regex named("\nError: [^\n]*'(y|r|clk)'");
    EXPECT_TRUE(std::regex_search(r.out, named)) << r.out;
  }
}

// A register asked into an I/O cell on a part whose pins have no I/O-cell
// register.  On Basalt one with a clear from a pin stopped product-term
// allocation with an internal error (the clear's polarity checked as a
// macrocell's); the others were refused as routing shortages at the pins.
// Each is refused by the register's name and the part, located at the
// register; and the automatic selection moves no register there, so the
// same design compiles and computes its source.
TEST(CompileCases, AnIoCellRegisterThePartsPinsLackIsRefusedByName) {
  const std::string design =
      "SUBDESIGN top\n( a, b, clk, c, e : INPUT; y, z : OUTPUT; )\nVARIABLE r, s : DFF;\nBEGIN\n"
      "  r.clk = clk; r.clrn = c; r.d = a & b; y = r.q;\n"
      "  s.clk = clk; s.d = e; z = s.q & a;\nEND;\n";
  struct Row {
    const char* name;
    const char* options;        // the registers asked into I/O cells
    std::vector<const char*> refused;  // the registers refused, in the order told
  };
  const Row rows[] = {
      {"an output register with a clear", "\t|r : IO_CELL_REGISTER = ON;\n", {"r"}},
      {"an input register", "\t|s : IO_CELL_REGISTER = ON;\n", {"s"}},
      {"both", "\t|r : IO_CELL_REGISTER = ON;\n\t|s : IO_CELL_REGISTER = ON;\n", {"s", "r"}},
  };
  for (const char* part : {"BS1064J44", "LM1048J44", "WV4000Q100"}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(part) + ", " + row.name);
      qls_test::TempDir dir;
      project(dir, design, chip(part) + "\nLOGIC_OPTIONS\nBEGIN\n" + row.options + "END;\n");
      const Outcome r = quellis(dir, "-c top");
      EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
      EXPECT_EQ(r.status, 1) << r.out;
      std::string told;
      for (const char* reg : row.refused)
        told += "Error: Line 3, File " + dir.file("top.tdf") + ": Register '" + reg +
                "' can't be placed in an I/O cell: the pins of " + part + " have no I/O-cell register\n";
      EXPECT_NE(r.out.find(told), std::string::npos) << r.out;
      EXPECT_EQ(counted_errors(r.out), static_cast<int>(row.refused.size())) << r.out;
    }
    SCOPED_TRACE(std::string(part) + ", automatic I/O-cell registers");
    qls_test::TempDir dir;
    project(dir, design,
            chip(part) + "\nGLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tAUTO_IO_CELL_REGISTERS = ON;\nEND;\n");
    const Outcome r = quellis(dir, "-c top");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(netlist_against_source(dir, 400), "");
  }
}

// --- Partitioning and fitting -----------------------------------------------------------------------------

// One clock is one global clock source, however many LABs its registers
// fill.
TEST(CompileCases, OneClockIsOneGlobalClockSource) {
  qls_test::TempDir dir;
  project(dir,
          "SUBDESIGN top ( clk : INPUT; q[47..0] : OUTPUT; )\nVARIABLE c[47..0] : DFF;\nBEGIN\n"
          "  c[].clk = clk; c[].d = c[].q + 1; q[] = c[].q;\nEND;\n",
          chip("RG1064J84"));
  const Outcome r = quellis(dir, "-c top");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(lines_starting(r.out, "Error:"), 0) << r.out;
}

// Every Error line a failed compile prints is in its count (the
// partitioner's as well as the fitter's): seventy cells for two chips of
// 32 (one chip alone would be told by the fitter only, which names the
// count).
TEST(CompileCases, EveryErrorPrintedIsCounted) {
  qls_test::TempDir dir;
  project(dir,
          "SUBDESIGN top ( clk : INPUT; q[39..0] : OUTPUT; )\nVARIABLE c[69..0] : DFF;\nBEGIN\n"
          "  c[].clk = clk; c[].d = c[].q + 1; q[] = c[39..0].q;\nEND;\n",
          "CHIP a\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n\nCHIP b\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
  const Outcome r = quellis(dir, "-c top");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_GE(lines_starting(r.out, "Error:"), 2) << r.out;
  EXPECT_EQ(counted_errors(r.out), lines_starting(r.out, "Error:")) << r.out;
}

// Pin 0 is no pin of any package: refused like any other pin the package
// lacks, located at its line of the assignments.
TEST(CompileCases, PinZeroIsRefusedAtItsLine) {
  for (const char* pin : {"0", "99"}) {
    SCOPED_TRACE(pin);
    qls_test::TempDir dir;
    project(dir, "SUBDESIGN top ( a : INPUT; y : OUTPUT; )\nBEGIN\n  y = !a;\nEND;\n",
            chip("RG1032J44", std::string("\t|y : OUTPUT_PIN = ") + pin + ";\n"));
    const Outcome r = quellis(dir, "-c top");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(std::string("Pin '") + pin + "' of 'y' does not exist in its chip's package"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Line 4, File "), std::string::npos) << r.out;
  }
}

// A global clock the assignments put on a pin that cannot drive the global
// clock of BS1064J44 (its global output-enable, global clear or dedicated
// input pin, an I/O pin) was refused by the fitter with no error text; it
// is refused by name, and the refusal is the one error counted.  Left to the
// fitter, the same clock compiles (into the enables through a relay).
TEST(CompileCases, AGlobalClockOffTheClockPinIsRefusedByName) {
  const std::string enabling =
      "SUBDESIGN top ( clk, d, a, b : INPUT; q, y, z : OUTPUT; )\nVARIABLE r : DFF;\nBEGIN\n"
      "  r.clk = GLOBAL(clk); r.d = d; q = r.q; y = TRI(a, clk); z = TRI(b, clk);\nEND;\n";
  const std::string clocking =
      "SUBDESIGN top ( clk, d : INPUT; q : OUTPUT; )\nVARIABLE r : DFF;\nBEGIN\n"
      "  r.clk = GLOBAL(clk); r.d = d; q = r.q;\nEND;\n";
  const auto refusal = [](const std::string& pin, const std::string& kind) {
    return "Global clock 'clk' is on pin " + pin + ", " + kind +
           " pin, which cannot drive the global clock (the part's global clock pins: 1)";
  };
  // A clock that also enables outputs reaches them through a relay, which
  // clocks the register too: the chip computes the design, and the clock
  // that is no longer global is told.
  const std::string relayed =
      "Warning: Global clock 'clk' clocks its registers through a logic cell, not as a global clock: it also "
      "enables outputs, which it reaches through that cell";
  struct Row {
    const char* name;
    const std::string& design;
    const char* pin;      // the clock's assigned pin, "" none
    std::string refusal;  // "" where it compiles
    std::string warning = "";  // where it compiles: the warning it gives, "" none
  };
  const Row rows[] = {
      {"enables, on the global output-enable pin", enabling, "2", refusal("2", "a global output-enable")},
      {"clocks only, on the global output-enable pin", clocking, "2", refusal("2", "a global output-enable")},
      {"clocks only, on an I/O pin", clocking, "5", refusal("5", "an I/O")},
      {"clocks only, on the global clear pin", clocking, "43", refusal("43", "a global clear")},
      {"clocks only, on the dedicated input", clocking, "44", refusal("44", "a dedicated input")},
      {"enables, no assignment", enabling, "", "", relayed},
      {"enables, on an I/O pin", enabling, "5", "", relayed},
      {"clocks only, no assignment", clocking, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    qls_test::TempDir dir;
    const std::string assignment =
        *row.pin != '\0' ? std::string("\t|clk : INPUT_PIN = ") + row.pin + ";\n" : "";
    project(dir, row.design, chip("BS1064J44", assignment));
    const Outcome r = quellis(dir, "-c top");
    EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
    if (row.refusal.empty()) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(lines_starting(r.out, relayed), row.warning.empty() ? 0 : 1) << r.out;
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.out;
    // Located at the clock's line of the design.
    EXPECT_NE(r.out.find("Error: Line 4, File " + dir.file("top.tdf") + ": " + row.refusal),
              std::string::npos)
        << r.out;
    EXPECT_EQ(counted_errors(r.out), lines_starting(r.out, "Error:")) << r.out;
  }
}

// A part a design cannot target (a hidden, programming-only part, a hidden
// family, or a name the table lacks) is refused with the user's message at
// the database builder and fixes no family: a hidden part's family once went
// on to the family change, which ended in an internal error.
TEST(CompileCases, APartNoDesignCanTargetIsRefusedByName) {
  for (const char* part : {"LX1064J68", "RG6128Q100", "RG9192Q144", "SP1024D8", "SP0064D8", "SP0128D8", "LATTIXLOGIC",
                           "XYZ999"}) {
    SCOPED_TRACE(part);
    qls_test::TempDir dir;
    project(dir, "SUBDESIGN top ( a : INPUT; y : OUTPUT; )\nBEGIN\n  y = !a;\nEND;\n", chip(part));
    const Outcome r = quellis(dir, "-c top");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(std::string("Device or family '") + part + "' assigned to 'top' is not known"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
    EXPECT_EQ(counted_errors(r.out), 1) << r.out;
    for (const char* made : {"top.sof", "top.pof", "top.jed", "top.rpt"})
      EXPECT_FALSE(std::filesystem::exists(dir.file(made))) << made;
  }
}

// A project that names its parts only by AUTO_DEVICE is of their family.
TEST(CompileCases, AutomaticDevicesGiveTheFamilyOfAProjectWithoutOne) {
  qls_test::TempDir dir;
  project(dir, "SUBDESIGN top ( a, b : INPUT; y : OUTPUT; )\nBEGIN\n  y = a & b;\nEND;\n",
          chip("AUTO") + "\nDEFAULT_DEVICES\nBEGIN\n\tAUTO_DEVICE = RG1032J44;\nEND;\n");
  const Outcome r = quellis(dir, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("fitted into the automatically chosen part RG1032J44"), std::string::npos) << r.out;
  const std::string acf = qls_test::read_file(dir.file("top.acf"));
  EXPECT_NE(acf.find("AUTO_DEVICE = RG1032J44;"), std::string::npos) << acf;
  EXPECT_NE(acf.find("DEVICE_FAMILY = RIDGE;"), std::string::npos) << acf;
}

// Eight chained counters of eight bits over automatic Ridge chips, with the
// bipartition improvement on: the partition ends, within a minute.
std::string chained_counters(int counters, int bits) {
  const int n = counters * bits;
  std::string text = "SUBDESIGN top ( clk : INPUT; q : OUTPUT; )\nVARIABLE c[" + std::to_string(n - 1) +
                     "..0] : DFF;\nBEGIN\n  c[].clk = clk;\n  c[" + std::to_string(bits - 1) + "..0].d = c[" +
                     std::to_string(bits - 1) + "..0].q + 1;\n";
  for (int k = 1; k < counters; ++k) {
    const std::string range = std::to_string(k * bits + bits - 1) + ".." + std::to_string(k * bits);
    text += "  IF c[" + std::to_string(k * bits - 1) + "].q THEN c[" + range + "].d = c[" + range +
            "].q + 1; ELSE c[" + range + "].d = c[" + range + "].q; END IF;\n";
  }
  return text + "  q = c[" + std::to_string(n - 1) + "].q;\nEND;\n";
}

const char* const kAutoRidge =
    "CHIP top\nBEGIN\n\tDEVICE = AUTO;\nEND;\n\nDEFAULT_DEVICES\nBEGIN\n\tAUTO_DEVICE = RG1032J44;\n"
    "\tASK_BEFORE_ADDING_EXTRA_DEVICES = OFF;\nEND;\n\nGLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n"
    "\tDEVICE_FAMILY = RIDGE;\nEND;\n";

// Output pins enabled from an input pin, in either sense, and a node of
// two tri-state drivers enabled in turn: each part fits them (a
// look-up-table part through a logic cell) and its netlist computes the
// design.
TEST(CompileCases, TriStateOutputsEnabledFromInputPinsFit) {
  const char* const designs[] = {
      "SUBDESIGN top ( a, en2 : INPUT; y : OUTPUT; )\nBEGIN\n  y = TRI(a, en2);\nEND;\n",
      "SUBDESIGN top ( a, b, e : INPUT; y : OUTPUT; )\nVARIABLE n : TRI_STATE_NODE;\n"
      "BEGIN\n  n = TRI(a, e); n = TRI(b, !e); y = n;\nEND;\n",
      "SUBDESIGN top ( a, b, en2 : INPUT; y, z : OUTPUT; )\nBEGIN\n  y = TRI(a, !en2); z = TRI(b, en2);\nEND;\n",
  };
  for (const char* part : {"SL2064J68", "SL2128J84", "RG1032J44", "LM0896J84", "WV1064Q100"}) {
    for (const char* design : designs) {
      SCOPED_TRACE(std::string(part) + "\n" + design);
      qls_test::TempDir dir;
      project(dir, design, chip(part));
      const Outcome r = quellis(dir, "-c top");
      ASSERT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
      EXPECT_EQ(netlist_against_source(dir, 200), "");
    }
  }
}

// An open-drain output enabled from an input pin in the complement SL2064J68
// cannot take: the enable leaves the chip by a made output pin and comes
// back by a made global output-enable pin.  Under multi-level synthesis the
// pair has no primitive to name it and goes by its made names, as the fit
// file writes them; the user's pins for those names were ignored and the
// compile said it succeeded with the pins elsewhere.  The pins are placed
// as assigned, or the compile is refused naming the pin.
TEST(CompileCases, TheUsersPinsForMadeOutputEnablePinsAreKeptOrRefusedByName) {
  struct Case {
    const char* pins;
    std::vector<std::pair<const char*, const char*>> fitted;  // name, pin: the compile succeeds
    const char* error;                                        // else the error it is refused with
  };
  const Case cases[] = {
      {"\t|~PIN002 : OUTPUT_PIN = 51;\n", {{"~PIN002", "51"}}, nullptr},
      {"\t|~PIN001 : INPUT_PIN = 2;\n\t|~PIN002 : OUTPUT_PIN = 51;\n", {{"~PIN001", "2"}, {"~PIN002", "51"}}, nullptr},
      {"\t|~PIN001 : INPUT_PIN = 24;\n", {}, "pin '~PIN001' cannot drive the output enable line from its assigned pin"},
      {"\t|~PIN001 : INPUT_PIN = 9;\n", {}, "'~PIN001' is assigned to a location that cannot take an assignment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pins);
    qls_test::TempDir dir;
    project(dir, "SUBDESIGN top ( a : INPUT; y : OUTPUT; )\nBEGIN\n  y = OPNDRN(a);\nEND;\n",
            chip("SL2064J68", c.pins) +
                "\nGLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tMULTI_LEVEL_SYNTHESIS = ON;\nEND;\n");
    const Outcome r = quellis(dir, "-c top");
    if (c.error != nullptr) {
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find(c.error), std::string::npos) << r.out;
      EXPECT_EQ(counted_errors(r.out), 1) << r.out;
      EXPECT_FALSE(qls_test::file_exists(dir.file("top.pof")));
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("through the connected pins '~PIN001' and '~PIN002'"), std::string::npos) << r.out;
    const std::string fit = qls_test::read_file(dir.file("top.fit"));
    for (const auto& [name, pin] : c.fitted) {
      std::smatch m;
      const std::regex line(std::string("\"") + name + "\" *: *[A-Z]+_PIN *= *([0-9A-Z]+)");
      ASSERT_TRUE(std::regex_search(fit, m, line)) << name << "\n" << fit;
      EXPECT_EQ(m[1].str(), pin) << name;
    }
    EXPECT_EQ(netlist_against_source(dir, 200), "");
  }
}

// A tri-state buffer written inside an equation has no name of its own:
// primitive synthesis's messages name it by the pin it drives (it gave the
// database's internal number, ':31'), and a buffer the design names keeps
// its name.
TEST(CompileCases, MessagesNameATriStateBufferAsTheDesignWritesIt) {
  struct Case {
    const char* design;
    std::vector<std::pair<int, std::string>> warnings;  // each at its line of the design
  };
  const Case cases[] = {
      {"SUBDESIGN top ( a, b : INPUT; y : OUTPUT; io : BIDIR; )\nBEGIN\n  io = TRI(a, GND);\n  y = TRI(b, "
       "GND);\nEND;\n",
       {{3, "Tri-state buffer 'io' is never enabled"}, {4, "Tri-state buffer 'y' is never enabled"}}},
      {"SUBDESIGN top ( a : INPUT; y : OUTPUT; )\nVARIABLE n : TRI;\nBEGIN\n  n.in = a; n.oe = GND;\n  y = "
       "n.out;\nEND;\n",
       {{2, "Tri-state buffer 'n' is never enabled"}}},
  };
  for (const char* part : {"BW0610J28", "RG1032J44"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(part) + "\n" + c.design);
      qls_test::TempDir dir;
      project(dir, c.design, chip(part));
      const Outcome r = quellis(dir, "-c top");
      ASSERT_EQ(r.status, 0) << r.out;
      for (const auto& [line, w] : c.warnings)
        EXPECT_EQ(lines_starting(r.out, "Warning: Line " + std::to_string(line) + ", File " +
                                            dir.file("top.tdf") + ": " + w),
                  1)
            << r.out;
      EXPECT_EQ(r.out.find("':"), std::string::npos) << r.out;
    }
  }
}

// Runs the program with an ini file of its own holding the [system] keys.
Outcome quellis_with_ini(const qls_test::TempDir& dir, const std::string& keys, const std::string& args) {
  qls_test::write_file(dir.file("ini/quellis.ini"), "[system]\n" + keys);
  Outcome r{};
  std::string err;
  r.status = qls_test::run_command("cd '" + dir.path() + "' && QUELLIS_INI='" + dir.file("ini") +
                                       "' timeout 120 '" + qls_test::bin_dir() + "/quellis' " + args + " </dev/null",
                                   &r.out, &err);
  r.out += err;
  return r;
}

TEST(CompileCases, ThePairImprovementEndsWithinTheChipsLimits) {
  qls_test::TempDir dir;
  std::filesystem::create_directories(dir.file("ini"));
  project(dir, chained_counters(8, 8), kAutoRidge);
  const auto start = std::chrono::steady_clock::now();
  const Outcome r = quellis_with_ini(dir, "mpp_use_kl=1\n", "-c top");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(r.status, 0) << r.out;
}

// Partitioner keys out of range are refused by name; the compile goes on
// with the defaults.
TEST(CompileCases, PartitionerKeysOutOfRangeAreRefusedByName) {
  for (const char* key : {"mpp_max_gain=-3", "mpp_maximum_number_of_chips=1000"}) {
    SCOPED_TRACE(key);
    qls_test::TempDir dir;
    std::filesystem::create_directories(dir.file("ini"));
    project(dir, chained_counters(4, 8), kAutoRidge);
    const Outcome r = quellis_with_ini(dir, std::string(key) + "\n", "-c top");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Warning: " + std::string(key) + " in [system] is ignored"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
  }
}

// A clique larger than any part the chips may take is refused at once,
// naming it, before any chip is added for it.
TEST(CompileCases, TheBatchPartitionerSaysWhyItFailed) {
  qls_test::TempDir dir;
  std::string tdf = "SUBDESIGN top ( clk : INPUT; q : OUTPUT; )\nVARIABLE c[39..0] : DFF;\nBEGIN\n"
                    "  c[].clk = clk; c[].d = c[].q + 1; q = c[39].q;\nEND;\n";
  std::string acf = kAutoRidge + std::string("\nCLIQUE big\nBEGIN\n");
  for (int k = 0; k < 40; ++k) acf += "\t|c" + std::to_string(k) + " : CLIQUE;\n";
  acf += "END;\n";
  project(dir, tdf, acf);
  const Outcome r = quellis(dir, "-c top");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Error: Clique 'big' needs 40 logic cells; the largest part holds 32"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("received no logic"), std::string::npos) << r.out;
  EXPECT_EQ(counted_errors(r.out), lines_starting(r.out, "Error:")) << r.out;
}

// Waits up to the limit for the output to hold a text.
bool wait_for_text(const std::string& path, const std::string& text, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (qls_test::file_exists(path) && qls_test::read_file(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Stopped while the partitioner adds chips: the compile says it was
// stopped, frees what it held (no internal error of the leak check) and
// leaves no report or fit file.
TEST(CompileCases, AStopWhileChipsAreAddedEndsInOrder) {
  qls_test::TempDir dir;
  project(dir, chained_counters(200, 4), kAutoRidge);
  const std::string output = dir.file("output.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(125);
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    const std::string program = qls_test::bin_dir() + "/quellis";
    execl(program.c_str(), program.c_str(), "-c", "top", static_cast<char*>(nullptr));
    _exit(126);
  }
  ASSERT_GE(pid, 0);
  const bool adding = wait_for_text(output, "was added to hold the design", std::chrono::seconds(120));
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string out = qls_test::read_file(output);
  ASSERT_TRUE(adding) << out;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
  EXPECT_NE(out.find("Project compilation was stopped"), std::string::npos) << out;
  EXPECT_EQ(out.find("Internal Error"), std::string::npos) << out;
  for (const char* left : {"top.rpt", "top.fit", "top.snf", "top.pof", "top.R00", "top.R01"})
    EXPECT_FALSE(qls_test::file_exists(dir.file(left))) << left;
}

// A carry chain on a look-up-table part (a four-bit adder, STYLE = FAST):
// each equation has one number, used where it is defined; the outputs are
// listed; the router's progress lines are no errors; source locations name
// the design file.
TEST(CompileCases, TheReportOfACarryChainNamesEachEquationOnce) {
  qls_test::TempDir dir;
  project(dir, "SUBDESIGN top ( a[3..0], b[3..0] : INPUT; s[3..0] : OUTPUT; )\nBEGIN\n  s[] = a[] + b[];\nEND;\n",
          chip("LM0896J84") + "\nGLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tSTYLE = FAST;\nEND;\n");
  const Outcome r = quellis(dir, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string report = qls_test::read_file(dir.file("top.rpt"));
  std::set<std::string> defined, used;
  static const std::regex name("_EQ[0-9]{3}");
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    static const std::regex definition(R"(^ *(_EQ[0-9]{3}) *= )");
    std::smatch d;
    const bool defines = std::regex_search(line, d, definition);
    if (defines) defined.insert(d[1]);
    const std::string rest = defines ? line.substr(static_cast<std::size_t>(d.length(0))) : line;
    for (std::sregex_iterator m(rest.begin(), rest.end(), name), none; m != none; ++m) used.insert(m->str());
  }
  ASSERT_FALSE(defined.empty()) << report;
  EXPECT_EQ(defined, used) << report;
  const std::size_t outputs = report.find("** OUTPUTS **");
  ASSERT_NE(outputs, std::string::npos);
  const std::string section = report.substr(outputs, report.find("**", outputs + 14) - outputs);
  EXPECT_EQ(section.find("None."), std::string::npos) << section;
  for (const char* pin : {" s0\n", " s1\n", " s2\n", " s3\n"}) EXPECT_NE(section.find(pin), std::string::npos) << pin;
  EXPECT_EQ(report.find("The router rout"), std::string::npos) << report;
  // Each node's source location names the design file as it is called.
  EXPECT_NE(report.find("from file \"top.tdf\" line "), std::string::npos) << report;
  EXPECT_EQ(report.find("from file \"top\" line "), std::string::npos) << report;
}

// SL2064J68's power-down pins are VCC pins: the pin drawing names them.
TEST(CompileCases, ThePinDrawingNamesEveryVccPin) {
  qls_test::TempDir dir;
  project(dir, "SUBDESIGN top ( a, b : INPUT; y : OUTPUT; )\nBEGIN\n  y = a & b;\nEND;\n", chip("SL2064J68"));
  ASSERT_EQ(quellis(dir, "-c top").status, 0);
  const std::string report = qls_test::read_file(dir.file("top.rpt"));
  EXPECT_NE(report.find("\n     VCC | 18 "), std::string::npos) << report;
  EXPECT_EQ(report.find("\n         | 18 "), std::string::npos) << report;
}

// Registers equal at every step: r1 loads what r0 loads, r3 loads r1 as r2
// loads r0 (equal only once r0 and r1 are), t1 toggles as t0 does, and p,
// equal to r0, drives the pin q.
const char* const kEqualRegisters =
    "SUBDESIGN top ( clk, a, b, c, d : INPUT; o0, o1, q : OUTPUT; )\n"
    "VARIABLE r0, r1, r2, r3, p : DFF; t0, t1 : TFF;\n"
    "BEGIN\n"
    "  r0.d = a & b; r0.clk = clk; r1.d = b & a; r1.clk = clk;\n"
    "  r2.d = r0.q $ c; r2.clk = clk; r3.d = r1.q $ c; r3.clk = clk;\n"
    "  t0.t = c; t0.clk = clk; t1.t = c; t1.clk = clk;\n"
    "  p.d = a & b; p.clk = clk; q = p.q;\n"
    "  o0 = r2.q & d & t0.q; o1 = r3.q # d # t1.q;\n"
    "END;\n";

// "Total logic cells required:" of the report, -1 when it has none.
int cells_required(const std::string& report) {
  const std::string mark = "Total logic cells required:";
  const std::size_t at = report.find(mark);
  return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + mark.size());
}

// Every register the design wrote is a node of the timing netlist under its
// name (<register>.Q), and holds the register's value at every step of a
// pseudo-random run: "" when all do, else the first that does not.
std::string registers_against_source(const qls_test::TempDir& dir, int steps) {
  qls_snf::Netlist netlist;
  std::string error;
  if (!netlist.load(dir.file("top.snf"), &error)) return error;
  if (db_begin() != 1) return "no database";
  qls_cnf::Design design;
  const bool read = design.read_cnf(dir.file("top.cnf"), &error);
  db_end();
  if (!read) return error;
  std::map<std::string, std::pair<std::int32_t, std::uint32_t>> registers;  // name: record, netlist node
  for (const auto& [id, n] : design.nodes()) {
    if (n.type != DBRT_DFF && n.type != DBRT_TFF) continue;
    const std::uint32_t node = netlist.node(n.instance + ".Q");
    if (node == 0) return "the netlist has no node " + n.instance + ".Q";
    registers[n.instance] = {id, node};
  }
  if (registers.empty()) return "no registers";
  qls_cnf::Simulator model(design);
  qls_snf::Simulator chip(netlist);
  unsigned seed = 7;
  for (int step = 0; step < steps; ++step) {
    for (const std::string& pin : design.inputs()) {
      seed = seed * 1103515245u + 12345u;
      const bool high = pin == "CLK" ? step % 2 != 0 : ((seed >> 16) & 1u) != 0;
      const qls_cnf::Value v = high ? qls_cnf::V1 : qls_cnf::V0;
      model.set(pin, v);
      chip.set(pin, v);
    }
    model.step();
    chip.step();
    for (const auto& [name, at] : registers)
      if (model.value(at.first) != chip.value(at.second))
        return name + " differs at step " + std::to_string(step);
  }
  return "";
}

// Equal registers share a cell on every product-term family whose
// synthesis optimizes registers (Barrow's styles turn it off, a logic
// option for the whole design on); each still
// names its node of the timing netlist, which holds its value, and the
// report says which register took it.  A register that drives a pin (p)
// keeps its cell and the others join it; one whose register optimization
// the user turned off (r3) is left as written, and r2, equal to it, too;
// one the user placed (r1) keeps its cell, and so does r3, its only reader
// (taken into r2, it would leave r1 read by nothing and without a cell).
TEST(CompileCases, EqualRegistersShareACellAndKeepTheirNames) {
  const char* const kAllOptimized = "\nLOGIC_OPTIONS\nBEGIN\n\t\"|\" : REGISTER_OPTIMIZATION = ON;\nEND;\n";
  const struct {
    const char* part;
    const char* in_chip;      // assignments of the chip section
    const char* assignments;  // sections after it
    int cells;
    std::vector<std::pair<const char*, const char*>> taken;  // register, the register whose cell it shares
  } rows[] = {
      {"BS1064J44", "", "", 5, {{"r0", "p"}, {"r1", "p"}, {"r3", "r2"}, {"t1", "t0"}}},
      {"RG1032J44", "", "", 5, {{"r0", "p"}, {"r1", "p"}, {"r3", "r2"}, {"t1", "t0"}}},
      {"RG1164J68", "", "", 5, {{"r0", "p"}, {"r1", "p"}, {"r3", "r2"}, {"t1", "t0"}}},
      {"SL2064J68", "", "", 5, {{"r0", "p"}, {"r1", "p"}, {"r3", "r2"}, {"t1", "t0"}}},
      {"BW0610J28", "", "", 9, {}},
      {"BW0610J28", "", kAllOptimized, 5, {{"r0", "p"}, {"r1", "p"}, {"r3", "r2"}, {"t1", "t0"}}},
      {"RG1032J44",
       "",
       "\nLOGIC_OPTIONS\nBEGIN\n\t|r3 : REGISTER_OPTIMIZATION = OFF;\nEND;\n",
       6,
       {{"r0", "p"}, {"r1", "p"}, {"t1", "t0"}}},
      {"RG1032J44", "\t|r1 : LOCATION = LC20;\n", "", 7, {{"r0", "p"}, {"t1", "t0"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.part) + row.in_chip + row.assignments);
    qls_test::TempDir dir;
    project(dir, kEqualRegisters, chip(row.part, row.in_chip) + row.assignments);
    const Outcome r = quellis(dir, "-c top");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string report = qls_test::read_file(dir.file("top.rpt"));
    EXPECT_EQ(cells_required(report), row.cells);
    const std::string said = "' holds the same value as register '";
    EXPECT_EQ(lines_starting(report, "Info: Register '"), static_cast<int>(row.taken.size())) << report;
    for (const auto& [taken, kept] : row.taken)
      EXPECT_NE(report.find("Info: Register '" + std::string(taken) + said + kept + "'"), std::string::npos)
          << taken << report;
    EXPECT_EQ(registers_against_source(dir, 200), "");
    EXPECT_EQ(netlist_against_source(dir, 400), "");
  }
}

// Registers that their data holds at their power-up 0 (t0 toggled by GND,
// d0 loading its own output AND a pin, t1 toggled by d0) are GND and take
// no cell; the report names each.  One the user placed or whose register
// optimization is off keeps its cell, and a register it held is then
// held no more (t1 toggles by the kept d0).
TEST(CompileCases, RegistersHeldAtZeroAreGndUnlessTheUserKeepsThem) {
  const char* const kHeld =
      "SUBDESIGN top ( clk, a, b : INPUT; o0, o1 : OUTPUT; )\n"
      "VARIABLE t0, t1 : TFF; d0 : DFF;\n"
      "BEGIN\n"
      "  t0.t = GND; t0.clk = clk; d0.d = d0.q & a; d0.clk = clk; t1.t = d0.q; t1.clk = clk;\n"
      "  o0 = a & t0.q # b & t1.q; o1 = d0.q # b;\n"
      "END;\n";
  const char* const kD0Kept = "\nLOGIC_OPTIONS\nBEGIN\n\t|d0 : REGISTER_OPTIMIZATION = OFF;\nEND;\n";
  const struct {
    const char* part;
    const char* in_chip;      // assignments of the chip section
    const char* assignments;  // sections after it
    int cells;
    std::vector<const char*> held;
  } rows[] = {
      // Barrow leaves its registers as written unless the user asks.
      {"BW0610J28", "", "", 5, {}},
      {"BW0610J28", "", "\nLOGIC_OPTIONS\nBEGIN\n\t\"|\" : REGISTER_OPTIMIZATION = ON;\nEND;\n", 2, {"t0", "d0", "t1"}},
      {"RG1032J44", "", "", 2, {"t0", "d0", "t1"}},
      {"SL2064J68", "", "", 2, {"t0", "d0", "t1"}},
      {"BS1064J44", "", "", 2, {"t0", "d0", "t1"}},
      {"RG1032J44", "\t|t0 : LOCATION = LC20;\n", "", 3, {"d0", "t1"}},
      {"BS1064J44", "", kD0Kept, 4, {"t0"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.part) + row.in_chip + row.assignments);
    qls_test::TempDir dir;
    project(dir, kHeld, chip(row.part, row.in_chip) + row.assignments);
    const Outcome r = quellis(dir, "-c top");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string report = qls_test::read_file(dir.file("top.rpt"));
    EXPECT_EQ(cells_required(report), row.cells) << report;
    const std::string said = "' stays at GND";
    EXPECT_EQ(lines_starting(report, "Warning: Register '"), static_cast<int>(row.held.size())) << report;
    for (const char* held : row.held)
      EXPECT_NE(report.find("Warning: Register '" + std::string(held) + said), std::string::npos) << held << report;
    EXPECT_EQ(netlist_against_source(dir, 400), "");
  }
}

// --- Simulation and timing analysis -------------------------------------------------------------------------

// A functional simulation of a loop that oscillates while en is 1, batch
// answering No to going on: y is unknown while it oscillates and 1 again
// while en is 0.  In the compiled netlist the loop is an AND and a NOT.
TEST(CompileCases, AFunctionalOscillationLeavesItsNodesUnknownUntilTheyAreDriven) {
  qls_test::TempDir dir;
  project(dir, "SUBDESIGN top ( en : INPUT; y : OUTPUT; )\nVARIABLE n : NODE;\nBEGIN\n  n = !(n & en); y = n;\nEND;\n",
          chip("RG1032J44") + "\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tFUNCTIONAL_SNF_EXTRACTOR = ON;\nEND;\n");
  ASSERT_EQ(quellis(dir, "-c top").status, 0);
  qls_test::write_file(dir.file("top.vec"),
                       "STOP 400;\nINPUTS en;\nOUTPUTS y;\nPATTERN\n0> 0 = X\n100> 1 = X\n200> 0 = X\n300> 1 = X\n;\n");
  qls_test::write_file(dir.file("run.cmd"), "OSCILLATION 10ns\nSIMULATE\n");
  const Outcome r = quellis(dir, "-s top -vec -cmd run.cmd -tbl");
  ASSERT_EQ(r.status, 0) << r.out;
  // The loop is warned about once, at its first oscillation and its line of
  // the design; the count says both.
  EXPECT_EQ(lines_starting(r.out, "Warning: Line 4, File " + dir.file("top.tdf") + ": Oscillation at time"),
            1)
      << r.out;
  EXPECT_EQ(lines_starting(r.out, "Info: 2 oscillations were found in all"), 1) << r.out;
  const std::string table = qls_test::read_file(dir.file("top.tbl"));
  for (const char* row : {"  0.0> 0 = 1 \n", "100.0> 1 = X \n", "200.0> 0 = 1 \n", "300.0> 1 = X \n"})
    EXPECT_NE(table.find(row), std::string::npos) << row << table;
}

// The same loop without the oscillation check: each time point at which it
// oscillates runs past the most passes a time point may take, the batch
// run is asked whether to go on and answers No, and the run goes on with
// the later stimuli, the loop unknown while en is 1.
TEST(CompileCases, ALoopPastTheMostPassesOfATimePointIsDroppedAndTheRunGoesOn) {
  qls_test::TempDir dir;
  project(
      dir,
      "SUBDESIGN top ( en : INPUT; y : OUTPUT; )\nVARIABLE n : NODE;\nBEGIN\n  n = !(n & en); y = n;\nEND;\n",
      chip("RG1032J44") +
          "\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tFUNCTIONAL_SNF_EXTRACTOR = ON;\nEND;\n");
  ASSERT_EQ(quellis(dir, "-c top").status, 0);
  qls_test::write_file(
      dir.file("top.vec"),
      "STOP 400;\nINPUTS en;\nOUTPUTS y;\nPATTERN\n0> 0 = X\n100> 1 = X\n200> 0 = X\n300> 1 = X\n;\n");
  const Outcome r = quellis(dir, "-s top -vec -tbl");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(lines_starting(r.out, "The circuit oscillates at time 100.0ns"), 1) << r.out;
  EXPECT_EQ(lines_starting(r.out, "The circuit oscillates at time 300.0ns"), 1) << r.out;
  EXPECT_EQ(
      lines_starting(r.out, "Warning: Line 4, File " + dir.file("top.tdf") + ": Oscillation at time 100.0ns"),
      1)
      << r.out;
  EXPECT_EQ(lines_starting(r.out, "Info: 2 oscillations were found in all"), 1) << r.out;
  const std::string table = qls_test::read_file(dir.file("top.tbl"));
  for (const char* row : {"  0.0> 0 = 1 \n", "100.0> 1 = X \n", "200.0> 0 = 1 \n", "300.0> 1 = X \n"})
    EXPECT_NE(table.find(row), std::string::npos) << row << table;
}

// The timing analyzer refuses a netlist without delays, saying so.
TEST(CompileCases, TheTimingAnalyzerSaysWhyAFunctionalNetlistIsRefused) {
  qls_test::TempDir dir;
  project(dir, "SUBDESIGN top ( a, b : INPUT; y : OUTPUT; )\nBEGIN\n  y = a & b;\nEND;\n",
          chip("RG1032J44") + "\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tFUNCTIONAL_SNF_EXTRACTOR = ON;\nEND;\n");
  ASSERT_EQ(quellis(dir, "-c top").status, 0);
  const Outcome r = quellis(dir, "-ta_delay top");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("is a functional, linked functional or mixed netlist: it holds no delays"), std::string::npos)
      << r.out;
}

}  // namespace
