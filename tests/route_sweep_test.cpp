// The routing sweep of the look-up-table and Basalt parts: chains of 4-bit
// counters (mostly local logic) and mixed logic (adders, comparators and
// state machines, support/sized_designs.h) at one half, two thirds and
// three quarters of every Loom, Weave and Basalt part of the default list,
// compiled by the installed program.  Each compiles with status 0, no
// internal error, its programming file written (the SRAM object file, the
// POF on Basalt), and takes the logic cells its generator says (so that the
// sweep fills the part as far as it claims).  Each part is one test; every
// test leaves its rows of the table (part, fraction, design, cells used,
// status, fitter time, compile time, read-back time) in a folder of the
// build tree, and the table test prints them last.  Each chip is read back
// from its programming file and run beside the design (the read-back
// sweeps' decoders: support/lut_chip_decoder.h for the SRAM object file,
// support/pt_chip_decoder.h for Basalt's POF and JEDEC file).  Designs the
// part cannot take fail with one message naming what ran short, and the
// shipped counter compiles on the large parts.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "database/db.h"
#include "support/chip_model.h"
#include "support/lut_chip_decoder.h"
#include "support/pt_chip_decoder.h"
#include "support/qls_testutil.h"
#include "support/random_design.h"
#include "support/random_design_check.h"
#include "support/sized_designs.h"

namespace {

struct Part {
  const char* name;
  const char* generic;
  int cells;
  bool basalt = false;  // a product-term part: its POF is read back
};
void PrintTo(const Part& p, std::ostream* os) { *os << p.name; }

// The Loom, Weave and Basalt parts of the default list (data/devices/README.md).
const Part kParts[] = {{"LM0896J84", "LM0896", 96},    {"LM0896G100", "LM0896", 96},
                       {"LM1048J44", "LM1048", 48},    {"WV1064Q100", "WV1064", 64},
                       {"LM1536Q208", "LM1536", 1536}, {"WV4000Q100", "WV4000", 1024},
                       {"BS1064J44", "BS1064", 64, true}};

// Cycles each programmed chip runs beside its design after a reset.
constexpr int kReadBackCycles = 200;

struct Fraction {
  const char* name;
  int num, den;
};
const Fraction kFractions[] = {{"1/2", 1, 2}, {"2/3", 2, 3}, {"3/4", 3, 4}};

// Basalt's product-term macrocells do not grow in proportion to the units:
// a counter takes 4 to 8 cells as the product terms of its terminal count
// pack, and a mixed unit's parity line and comparators expand into sums of
// products (without an XOR in the macrocell; where the parity reads wide
// gates, synthesis keeps those gates as cells of their own), 18 cells for
// the first unit and 24 for the second.  Its designs at each fraction of its 64 cells are
// the same generators' with their measured sizes: the counters, and a mixed
// unit padded with counters (two units from three quarters on).
struct BasaltDesigns {
  int counters, counter_cells;
  int units, padding, mixed_cells;
};
const BasaltDesigns kBasalt[] = {{6, 31, 1, 2, 30}, {8, 42, 1, 4, 42}, {9, 48, 2, 2, 52}};

std::vector<sized_designs::Design> designs(const Part& p, int fraction) {
  const Fraction& f = kFractions[fraction];
  if (!p.basalt) {
    const int target = p.cells * f.num / f.den;
    return {sized_designs::counters_of_size(target), sized_designs::mixed_of_size(target)};
  }
  const BasaltDesigns& b = kBasalt[fraction];
  sized_designs::Design counters = sized_designs::counter_chain(b.counters);
  sized_designs::Design mixed = sized_designs::mixed_logic(b.units, b.padding);
  counters.expected_cells = b.counter_cells;
  mixed.expected_cells = b.mixed_cells;
  return {counters, mixed};
}

std::string results_dir() {
  const char* dir = std::getenv("QLS_ROUTE_SWEEP_DIR");
  return dir != nullptr ? dir : "";
}

// "N" of the report's "Total logic cells used: N/M"; -1 without a report.
int cells_used(const std::string& report) {
  std::smatch m;
  if (!std::regex_search(report, m, std::regex(R"(Total logic cells used:\s+(\d+)/)"))) return -1;
  return std::stoi(m[1]);
}

// The fitter's line of the report's compilation times ("00:00:01").
std::string fitter_time(const std::string& report) {
  std::smatch m;
  if (!std::regex_search(report, m, std::regex(R"(\n\s+Fitter\s+(\d\d:\d\d:\d\d))"))) return "-";
  return m[1];
}

std::string first_error(const std::string& out) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Error:", 0) == 0 || line.find("Internal Error") != std::string::npos) return line;
  return "";
}

// The chip read back from its programming file (support/lut_chip_decoder.h
// reading the SRAM object file, support/pt_chip_decoder.h Basalt's POF and
// JEDEC file, each knowing the part's device files alone) run beside the
// design's netlist: "" when they agree.  The outputs of mixed logic read
// every unit (the parity line runs through all of them, each accumulator
// adds the one before it); a counter chain shows its first counters and,
// through the chain's carry, little of the later ones within the cycles
// run.
std::string read_back(const Part& p, const qls_test::TempDir& dir, const sized_designs::Design& d) {
  qls_cnf::Design design;
  std::string error;
  if (db_begin() != 1) return "no database";
  const bool read = design.read_cnf(dir.file("top.cnf"), &error);
  db_end();
  if (!read) return error;
  chip_model::Stimulus stimulus;
  stimulus.clocks = d.clocks;
  if (p.basalt) {
    pt_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
    if (!part.error().empty()) return part.error();
    return pt_decode::check_compiled(part, dir.path(), "top", design, stimulus, kReadBackCycles);
  }
  lut_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
  if (!part.error().empty()) return part.error();
  return lut_decode::check_compiled(part, dir.path(), "top", design, stimulus, kReadBackCycles);
}

class RouteSweep : public ::testing::TestWithParam<Part> {};

TEST_P(RouteSweep, CountersAndMixedLogicRouteAtHalfTwoThirdsAndThreeQuartersOfThePart) {
  const Part& p = GetParam();
  std::ostringstream rows;
  for (int fraction = 0; fraction < 3; ++fraction) {
    const Fraction& f = kFractions[fraction];
    const int target = p.cells * f.num / f.den;
    for (const sized_designs::Design& d : designs(p, fraction)) {
      SCOPED_TRACE(std::string(p.name) + " " + f.name + " " + d.kind);
      qls_test::TempDir dir;
      qls_test::write_file(dir.file("top.tdf"), d.text);
      qls_test::write_file(dir.file("top.acf"),
                           std::string("CHIP top\nBEGIN\n\tDEVICE = ") + p.name + ";\nEND;\n");
      const auto start = std::chrono::steady_clock::now();
      const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const std::string report =
          qls_test::file_exists(dir.file("top.rpt")) ? qls_test::read_file(dir.file("top.rpt")) : "";
      const int used = cells_used(report);
      EXPECT_EQ(r.status, 0) << first_error(r.out);
      EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << first_error(r.out);
      ASSERT_TRUE(qls_test::file_exists(dir.file(p.basalt ? "top.pof" : "top.sof"))) << "no programming file";
      const auto read_start = std::chrono::steady_clock::now();
      EXPECT_EQ(read_back(p, dir, d), "") << "the programmed chip is not the design";
      const double read_seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - read_start).count();
      // The design is no larger than the sweep says it is.  It may take
      // fewer: from half a product-term part on, the compile
      // weighs its carry and compare chains cut at every bit, and keeps that
      // form where it takes fewer cells.
      EXPECT_LE(used, d.expected_cells + std::max(3, d.expected_cells / 20)) << "cells per unit changed?";
      EXPECT_GE(used, target - sized_designs::kCellsPerMixedUnit) << "below the fraction";
      std::ostringstream row;
      row << std::left << std::setw(12) << p.name << std::setw(5) << f.name << std::setw(10) << d.kind
          << std::right << std::setw(6) << used << "/" << std::left << std::setw(6) << p.cells
          << std::setw(10) << ("status " + std::to_string(r.status)) << std::setw(10) << fitter_time(report)
          << std::right << std::fixed << std::setprecision(1) << std::setw(6) << seconds << " s" << std::setw(7)
          << read_seconds << " s";
      std::cout << row.str() << "\n";
      rows << row.str() << "\n";
    }
  }
  if (!results_dir().empty()) {
    std::filesystem::create_directories(results_dir());
    qls_test::write_file(results_dir() + "/" + p.name, rows.str());
  }
}

INSTANTIATE_TEST_SUITE_P(RowColumnParts, RouteSweep, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<Part>& i) { return std::string(i.param.name); });

// Designs the part cannot take fail with one message that names what ran
// short, status 1, and no programming file.
struct Failure {
  const char* name;
  sized_designs::Design design;
  std::vector<const char*> words;  // the one error holds each
  const char* device = "LM0896J84";
  const char* assignments = "";  // added to the project's assignment file
  const char* ini = "";          // the project's ini file (quellis.ini)
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

const Failure kFailures[] = {
    // Sixteen counters and a toggle register: 97 logic cells on a part of 96.
    {"OneCellLargerThanThePart",
     sized_designs::counter_chain(16, true),
     {"97 logic cells", "the part has 96"}},
    // (Two cases left with the routing rule of the look-up-table parts: a
    // crossbar of 60 registers of 32 inputs had run out of the 24 through
    // lines of its rows, and five units of FAST mixed logic out of the four
    // column lines of LM0896J84's columns; both take their lines now.)
};

class RouteFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(RouteFailure, FailsWithOneMessageNamingTheResource) {
  const Failure& f = GetParam();
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), f.design.text);
  qls_test::write_file(dir.file("top.acf"),
                       std::string("CHIP top\nBEGIN\n\tDEVICE = ") + f.device + ";\nEND;\n" + f.assignments);
  if (f.ini[0] != '\0') qls_test::write_file(dir.file("quellis.ini"), f.ini);
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> errors;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Error:", 0) == 0) errors.push_back(line);
  ASSERT_EQ(errors.size(), 1u) << r.out;
  for (const char* w : f.words) EXPECT_NE(errors[0].find(w), std::string::npos) << errors[0];
  EXPECT_EQ(r.out.find("Internal Error"), std::string::npos);
  for (const char* file : {"top.sof", "top.pof", "top.hex", "top.ttf"})
    EXPECT_FALSE(qls_test::file_exists(dir.file(file))) << file;
}

// The fit's bound.  With a bound of one router step a cell for each
// attempt and one attempt's worth for the fit (FIT_ROUTING_STEPS_PER_CELL,
// FIT_ROUTING_ATTEMPTS_PER_FIT in the ini file) the router can search no
// alternative for the registers of a web of 88, each reading four others
// from anywhere in the part (92 logic cells of 96, which the default bound
// routes): the first attempt stops at its bound and the fit at its own,
// each told once, no further attempt starts, and the compile fails naming
// what ran short and the signals, by their names in the design, and the
// other fit option that may help (counted in attempts and messages, never
// in seconds).
constexpr const char* kTinyBound = "[system]\nFIT_ROUTING_STEPS_PER_CELL=1\nFIT_ROUTING_ATTEMPTS_PER_FIT=1\n";

TEST(RoutingBound, AFitAtItsBoundMakesNoFurtherAttemptAndFails) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), sized_designs::register_web(88, 4).text);
  qls_test::write_file(dir.file("top.acf"), "CHIP top\nBEGIN\n\tDEVICE = LM0896J84;\nEND;\n");
  qls_test::write_file(dir.file("quellis.ini"), kTinyBound);
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  EXPECT_EQ(r.status, 1);
  auto count = [&](const std::regex& line) {
    const std::string& out = r.out;
    return std::distance(std::sregex_iterator(out.begin(), out.end(), line), std::sregex_iterator());
  };
  EXPECT_EQ(count(std::regex(R"(Fitting attempt 1 stopped at its bound of 1\d\d routing steps \(1 a logic cell or pin\))")), 1)
      << r.out;
  EXPECT_EQ(count(std::regex(R"(The fit stopped at its bound of 1\d\d routing steps \(1 attempts' worth\))")), 1) << r.out;
  EXPECT_EQ(count(std::regex(R"(Fitting attempt \d+ ended at)")), 1) << "no attempt after the bound";
  EXPECT_EQ(count(std::regex(R"(Fitting attempt \d+ has used \d+% of its bound)")), 0) << "a bound of one step a cell is used up at once";
  EXPECT_GE(count(std::regex(R"(\nError: LAB [A-Z]\d+ needs \d+ LAB inputs; the part has 24: 'r\d+'[^\n]*could not be routed)")), 1)
      << r.out;
  // The LAB inputs ran short, which every part of the family has as many
  // of: the other option told, once, is the ADVANCED setting; and the fit
  // does not claim that no other attempt can help.
  EXPECT_EQ(count(std::regex(R"(Info: The ADVANCED fitter setting[^\n]*may fit the design)")), 1) << r.out;
  EXPECT_EQ(r.out.find("no other attempt can help"), std::string::npos);
  EXPECT_EQ(r.out.find("Internal Error"), std::string::npos);
  EXPECT_FALSE(qls_test::file_exists(dir.file("top.sof")));
}

// The other option when a part of the family has more of what ran short:
// the same bound on LM1048J44 leaves a web of 40 registers short of what
// the part offers (lines into its LABs and the pins its rows reach), and
// LM0896J84, which has more pins and cells enough, is named once.
TEST(RoutingBound, AShortageALargerPartOfTheFamilyHasMoreOfNamesThatPart) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), sized_designs::register_web(40, 4).text);
  qls_test::write_file(dir.file("top.acf"), "CHIP top\nBEGIN\n\tDEVICE = LM1048J44;\nEND;\n");
  qls_test::write_file(dir.file("quellis.ini"), kTinyBound);
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  EXPECT_EQ(r.status, 1);
  const std::regex hint(R"(Info: LM0896J84, a part of the same family with more [a-zA-Z ]+ \((\d+), where this part has (\d+)\), may take the design)");
  const std::ptrdiff_t told = std::distance(std::sregex_iterator(r.out.begin(), r.out.end(), hint), std::sregex_iterator());
  EXPECT_EQ(told, 1) << r.out;
  std::smatch m;
  if (std::regex_search(r.out, m, hint)) EXPECT_GT(std::stoi(m[1]), std::stoi(m[2]));
  EXPECT_EQ(r.out.find("ADVANCED"), std::string::npos) << "one other option";
}

// An output pin of a constant (VCC, GND) on a look-up-table part: no pin
// there drives a constant of its own, so the fitter puts a cell of that
// constant in front of it (such pins had floated on the programmed chip).
TEST(ConstantOutputs, AreDrivenOnTheProgrammedChip) {
  for (const Part& p : {kParts[0], kParts[3]}) {
    SCOPED_TRACE(p.name);
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("top.tdf"),
                         "SUBDESIGN top\n(\n  a : INPUT;\n  y, z, w : OUTPUT;\n)\nBEGIN\n  y = a;\n  z = GND;\n  w = VCC;\nEND;\n");
    qls_test::write_file(dir.file("top.acf"), std::string("CHIP top\nBEGIN\n\tDEVICE = ") + p.name + ";\nEND;\n");
    const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
    ASSERT_EQ(r.status, 0) << first_error(r.out);
    sized_designs::Design d;
    EXPECT_EQ(read_back(p, dir, d), "") << "the programmed chip is not the design";
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, RouteFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& i) {
                           return std::string(i.param.name);
                         });

// Mixed logic in the FAST style: synthesis makes the parity line that runs
// through every unit one carry chain, each cell of it also holding a state
// bit, so that its cells read three or four signals each.  Cut only at the
// length of a row, a chain of 12 or 16 such cells had more of them in some
// LAB than the LAB's inputs serve, found no start in any row, and the
// compile failed ("No interconnect path was found for 'pr2'"); each piece
// now reads no more than a LAB takes, and the chip reads back as the design.
// At half of LM1536Q208 and WV4000Q100 the pieces that cross from one LAB
// into the next had stayed in the columns the partitioner gave them (one
// cell of each, at the LAB boundary, was pinned there by the router), so
// that the LAB placement could not spread their taps' column lines.
struct FastMixed {
  Part part;
  int units;
};
void PrintTo(const FastMixed& f, std::ostream* os) { *os << f.part.name << " " << f.units; }

class FastMixedLogic : public ::testing::TestWithParam<FastMixed> {};

TEST_P(FastMixedLogic, ParityChainsLongerThanALabTakesAreCutAndFit) {
  const FastMixed& f = GetParam();
  const sized_designs::Design d = sized_designs::mixed_logic(f.units, 0);
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), d.text);
  qls_test::write_file(dir.file("top.acf"), std::string("CHIP top\nBEGIN\n\tDEVICE = ") + f.part.name +
                                                ";\nEND;\nGLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n"
                                                "\tSTYLE = FAST;\nEND;\n");
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  ASSERT_EQ(r.status, 0) << first_error(r.out);
  EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << first_error(r.out);
  const std::string report = qls_test::read_file(dir.file("top.rpt"));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(report, m, std::regex(R"(Total number of carry chains:\s+(\d+))")));
  EXPECT_GT(std::stoi(m[1]), f.units + 1) << "the parity chain is cut";
  EXPECT_EQ(read_back(f.part, dir, d), "") << "the programmed chip is not the design";
}

INSTANTIATE_TEST_SUITE_P(LargeParts, FastMixedLogic,
                         ::testing::Values(FastMixed{{"WV4000Q100", "WV4000", 1024}, 12},
                                           FastMixed{{"LM1536Q208", "LM1536", 1536}, 16},
                                           FastMixed{{"WV4000Q100", "WV4000", 1024}, 34},
                                           FastMixed{{"LM1536Q208", "LM1536", 1536}, 51}),
                         [](const ::testing::TestParamInfo<FastMixed>& i) {
                           return std::string(i.param.part.name) + "_" + std::to_string(i.param.units) + "Units";
                         });

// The older router (CMP_USE_OLD_MUX on) places the fitter's LABs and
// routes counters at half of a Loom and of the Basalt part; the chip read
// back from its programming file runs as the design does.
class OlderRouter : public ::testing::TestWithParam<Part> {};

TEST_P(OlderRouter, PlacesAndRoutesCountersAtHalfThePartAsTheDesignRuns) {
  const Part& p = GetParam();
  const sized_designs::Design d = designs(p, 0)[0];
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), d.text);
  qls_test::write_file(dir.file("top.acf"), std::string("CHIP top\nBEGIN\n\tDEVICE = ") + p.name +
                                                ";\nEND;\n\nOTHER_CONFIGURATION\nBEGIN\n\tCMP_USE_OLD_MUX = ON;\nEND;\n");
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  ASSERT_EQ(r.status, 0) << first_error(r.out);
  EXPECT_NE(r.out.find("CMP_USE_OLD_MUX is set to on"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << first_error(r.out);
  ASSERT_TRUE(qls_test::file_exists(dir.file(p.basalt ? "top.pof" : "top.sof"))) << "no programming file";
  EXPECT_EQ(read_back(p, dir, d), "") << "the programmed chip is not the design";
}

INSTANTIATE_TEST_SUITE_P(Parts, OlderRouter, ::testing::Values(kParts[0], kParts[6]),
                         [](const ::testing::TestParamInfo<Part>& i) { return std::string(i.param.name); });

// The shipped counter on the large parts.
class LargePart : public ::testing::TestWithParam<const char*> {};

TEST_P(LargePart, CompilesTheShippedCounter) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("counter.tdf"),
                       qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
  qls_test::write_file(dir.file("counter.acf"),
                       std::string("CHIP counter\nBEGIN\n\tDEVICE = ") + GetParam() + ";\nEND;\n");
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c counter");
  EXPECT_EQ(r.status, 0) << first_error(r.out);
  EXPECT_TRUE(qls_test::file_exists(dir.file("counter.sof")));
  EXPECT_TRUE(qls_test::file_exists(dir.file("counter.pof")));
}

INSTANTIATE_TEST_SUITE_P(Parts, LargePart, ::testing::Values("LM1536Q208", "WV4000Q100"));

// The large Weave part's memory blocks: the decoder of the ladder's rung
// 2_eab_installed, in an embedded array block, to the SRAM object file.
TEST(LargeWeavePart, TakesADecoderInAMemoryBlock) {
  qls_test::TempDir dir;
  const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/2_eab_installed/";
  for (const char* f : {"top.tdf", "decoder.tdf"})
    qls_test::write_file(dir.file(f), qls_test::read_file(rung + f));
  qls_test::write_file(dir.file("top.acf"),
                       "CHIP top\nBEGIN\n\tDEVICE = WV4000Q100;\nEND;\n\nLOGIC_OPTIONS\nBEGIN\n"
                       "\t\"|decoder:dec\" : IMPLEMENT_IN_EAB = ON;\nEND;\n");
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  EXPECT_EQ(r.status, 0) << first_error(r.out);
  EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << first_error(r.out);
  EXPECT_TRUE(qls_test::file_exists(dir.file("top.sof")));
  EXPECT_TRUE(
      std::regex_search(qls_test::read_file(dir.file("top.rpt")), std::regex(R"(Total EABs used:\s+1\n)")))
      << "the decoder in a block";
}

// The routing sweep of random netlists (support/random_design.h: gates,
// XOR trees, sums and comparators, each reading mostly the signals built
// just before it, and D flip-flops) at one half and three quarters
// of every Loom and Weave part and at one half of BS1064J44, compiled by
// the installed program with the default options: each compiles with
// status 0, and its chip, read back from its programming file by the
// decoders that know the device files alone, runs as the design over the
// design's vector file (support/random_design_check.h).  A design takes
// the logic cells of its fraction (within a tenth of the part, the
// generator's estimate scaled by the measured figure of the case).  Each
// part is one test; its rows join the table below.
struct RandomCase {
  const char* part;
  const char* fraction;
  double share;      // of the part's cells
  std::uint32_t seed;
  double scale;      // the generator's cell estimate taken as this share of what the case needs
  bool long_run = false;  // run only with QLS_LONG_SWEEPS (its read-back takes most of a minute)
};

// Gates, XOR trees, sums and differences, comparisons and D flip-flops:
// what routing meets in irregular logic.
constexpr random_design::Family kRoutingFamily{
    "routing", random_design::kGates | random_design::kXorTrees | random_design::kArithmetic |
                   random_design::kComparisons | random_design::kDff};

const RandomCase kRandomCases[] = {
    {"LM0896J84", "1/2", 0.5, 1, 1.0},   {"LM0896J84", "3/4", 0.75, 1, 1.1},
    {"LM0896G100", "1/2", 0.5, 2, 0.9},  {"LM0896G100", "3/4", 0.75, 2, 1.0},
    {"LM1048J44", "1/2", 0.5, 1, 1.0},   {"LM1048J44", "3/4", 0.75, 1, 1.05},
    {"WV1064Q100", "1/2", 0.5, 1, 1.0},  {"WV1064Q100", "3/4", 0.75, 1, 1.0},
    {"LM1536Q208", "1/2", 0.5, 1, 1.15}, {"LM1536Q208", "3/4", 0.75, 1, 1.2, true},
    {"WV4000Q100", "1/2", 0.5, 1, 1.08}, {"WV4000Q100", "3/4", 0.75, 1, 1.16, true},
    {"BS1064J44", "1/2", 0.5, 1, 0.95},
};

std::vector<RandomCase> random_cases_of(const std::string& part) {
  std::vector<RandomCase> out;
  for (const RandomCase& c : kRandomCases)
    if (part == c.part) out.push_back(c);
  return out;
}

class RandomRouteSweep : public ::testing::TestWithParam<const char*> {};

TEST_P(RandomRouteSweep, IrregularLogicRoutesAtHalfAndThreeQuartersAndReadsBackAsTheDesign) {
  const random_check::Part* part = random_check::part_named(GetParam());
  ASSERT_NE(part, nullptr);
  const random_check::Resources r = random_check::resources(*part);
  ASSERT_EQ(r.error, "");
  std::ostringstream rows;
  for (const RandomCase& c : random_cases_of(GetParam())) {
    SCOPED_TRACE(std::string(c.part) + " " + c.fraction);
    if (c.long_run && std::getenv("QLS_LONG_SWEEPS") == nullptr) {
      rows << std::left << std::setw(12) << c.part << std::setw(5) << c.fraction
           << "random    (QLS_LONG_SWEEPS runs it: scripts/route_sweep)\n";
      continue;
    }
    random_design::Options o = random_check::sized_for(*part, r, c.share * c.scale, kRoutingFamily, c.seed);
    // The large parts' chips take long to read back and step: fewer vectors.
    if (r.cells > 256) o.vectors = 40;
    const random_design::Design d = random_design::generate(o);
    qls_test::TempDir dir;
    ASSERT_TRUE(random_design::write(d, dir.path()));
    const auto start = std::chrono::steady_clock::now();
    const random_check::Outcome outcome = random_check::run(*part, dir.path(), d.name);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(outcome.result, random_check::Result::Ok)
        << random_check::result_name(outcome.result) << ": " << outcome.detail;
    const int target = static_cast<int>(r.cells * c.share);
    EXPECT_NEAR(outcome.cells, target, r.cells / 10) << "the design does not fill the part as far as the case says";
    std::ostringstream row;
    row << std::left << std::setw(12) << c.part << std::setw(5) << c.fraction << std::setw(10) << "random"
        << std::right << std::setw(6) << outcome.cells << "/" << std::left << std::setw(6) << r.cells
        << std::setw(20) << random_check::result_name(outcome.result) << std::right << std::fixed
        << std::setprecision(1) << std::setw(6) << seconds << " s";
    std::cout << row.str() << "\n";
    rows << row.str() << "\n";
  }
  if (!results_dir().empty()) {
    std::filesystem::create_directories(results_dir());
    qls_test::write_file(results_dir() + "/random-" + GetParam(), rows.str());
  }
}

INSTANTIATE_TEST_SUITE_P(RowColumnParts, RandomRouteSweep,
                         ::testing::Values("LM0896J84", "LM0896G100", "LM1048J44", "WV1064Q100", "LM1536Q208",
                                           "WV4000Q100", "BS1064J44"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// A circuit from outside the project, an 8-bit ALU of 1,669 gates
// (tests/designs/c3540), on the large Loom part: it compiles with status 0
// (its fit had left the same cells unplaced in attempts 2 and 3 and then
// searched without end in attempt 4), and the chip read back from its
// programming file runs as the design over the design's own vectors.
TEST(OutsideDesign, C3540FitsTheLargeLoomPartAndReadsBackOnItsVectors) {
  qls_test::TempDir dir;
  for (const char* f : {"c3540.tdf", "c3540.vec"})
    qls_test::write_file(dir.file(f), qls_test::read_file(qls_test::source_dir() + "/tests/designs/" + f));
  const random_check::Part* part = random_check::part_named("LM1536Q208");
  ASSERT_NE(part, nullptr);
  const random_check::Outcome o = random_check::run(*part, dir.path(), "c3540");
  EXPECT_EQ(o.result, random_check::Result::Ok) << random_check::result_name(o.result) << ": " << o.detail;
  EXPECT_GT(o.cells, 0);
}

// Prints the table from the rows the part tests left (ctest runs it after
// them); a part whose test did not run is "not run".
TEST(RouteSweepTable, Print) {
  if (results_dir().empty()) GTEST_SKIP() << "QLS_ROUTE_SWEEP_DIR names no folder";
  std::ostringstream table;
  table << "part        frac design     cells used  status    fitter    compile  read-back\n";
  for (const Part& p : kParts) {
    const std::string path = results_dir() + "/" + p.name;
    table << (qls_test::file_exists(path) ? qls_test::read_file(path) : std::string(p.name) + "\tnot run\n");
  }
  table << "\nrandom netlists (time: compile and read-back)\n";
  for (const Part& p : kParts) {
    const std::string path = results_dir() + "/random-" + p.name;
    table << (qls_test::file_exists(path) ? qls_test::read_file(path) : std::string(p.name) + "\tnot run\n");
  }
  std::cout << table.str();
}

}  // namespace
