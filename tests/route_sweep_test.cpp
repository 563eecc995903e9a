// The routing sweep of the look-up-table parts: chains of 4-bit counters
// (mostly local logic) and mixed logic (adders, comparators and state
// machines, support/sized_designs.h) at one half, two thirds and three
// quarters of every Loom and Weave part of the default list, compiled by
// the installed program.  Each compiles with status 0, no internal error,
// its SRAM object file written, and takes the logic cells its generator
// says (so that the sweep fills the part as far as it claims).  Each part
// is one test; every test leaves its rows of the table (part, fraction,
// design, cells used, status, fitter time, compile time, read-back time)
// in a folder of the build tree, and the table test prints them last.  Each
// chip is read back from its SRAM object file and run beside the design
// (the read-back sweep's decoder).  Designs the part
// cannot take fail with one message naming what ran short, and the shipped
// counter compiles on the large parts.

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
#include "support/qls_testutil.h"
#include "support/sized_designs.h"

namespace {

struct Part {
  const char* name;
  const char* generic;
  int cells;
};
void PrintTo(const Part& p, std::ostream* os) { *os << p.name; }

// The Loom and Weave parts of the default list (data/devices/README.md).
const Part kParts[] = {{"LM0896J84", "LM0896", 96},    {"LM0896G100", "LM0896", 96},
                       {"LM1048J44", "LM1048", 48},    {"WV1064Q100", "WV1064", 64},
                       {"LM1536Q208", "LM1536", 1536}, {"WV4000Q100", "WV4000", 1024}};

// Cycles each programmed chip runs beside its design after a reset.
constexpr int kReadBackCycles = 200;

struct Fraction {
  const char* name;
  int num, den;
};
const Fraction kFractions[] = {{"1/2", 1, 2}, {"2/3", 2, 3}, {"3/4", 3, 4}};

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

// The chip read back from the SRAM object file (support/lut_chip_decoder.h,
// the part's device files alone) run beside the design's netlist: "" when
// they agree.  The outputs of mixed logic read every unit (the parity line
// runs through all of them, each accumulator adds the one before it); a
// counter chain shows its first counters and, through the chain's carry,
// little of the later ones within the cycles run.
std::string read_back(const Part& p, const qls_test::TempDir& dir, const sized_designs::Design& d) {
  lut_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
  if (!part.error().empty()) return part.error();
  qls_cnf::Design design;
  std::string error;
  if (db_begin() != 1) return "no database";
  const bool read = design.read_cnf(dir.file("top.cnf"), &error);
  db_end();
  if (!read) return error;
  chip_model::Stimulus stimulus;
  stimulus.clocks = d.clocks;
  return lut_decode::check_compiled(part, dir.path(), "top", design, stimulus, kReadBackCycles);
}

class RouteSweep : public ::testing::TestWithParam<Part> {};

TEST_P(RouteSweep, CountersAndMixedLogicRouteAtHalfTwoThirdsAndThreeQuartersOfThePart) {
  const Part& p = GetParam();
  std::ostringstream rows;
  for (const Fraction& f : kFractions) {
    const int target = p.cells * f.num / f.den;
    for (const sized_designs::Design& d :
         {sized_designs::counters_of_size(target), sized_designs::mixed_of_size(target)}) {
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
      ASSERT_TRUE(qls_test::file_exists(dir.file("top.sof"))) << "no SRAM object file";
      const auto read_start = std::chrono::steady_clock::now();
      EXPECT_EQ(read_back(p, dir, d), "") << "the programmed chip is not the design";
      const double read_seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - read_start).count();
      // The design is as large as the sweep says it is.
      EXPECT_NEAR(used, d.expected_cells, std::max(3, d.expected_cells / 20)) << "cells per unit changed?";
      EXPECT_GE(used, target - sized_designs::kCellsPerMixedUnit) << "below the fraction";
      std::ostringstream row;
      row << std::left << std::setw(12) << p.name << std::setw(5) << f.name << std::setw(10) << d.kind
          << std::right << std::setw(6) << used << "/" << std::left << std::setw(6) << p.cells
          << std::setw(10) << ("status " + std::to_string(r.status)) << std::setw(10) << fitter_time(report)
          << std::fixed << std::setprecision(1) << std::setw(6) << seconds << " s" << std::setw(7)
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

INSTANTIATE_TEST_SUITE_P(LookUpTableParts, RouteSweep, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<Part>& i) { return std::string(i.param.name); });

// Designs the part cannot take fail with one message that names what ran
// short, status 1, and no programming file.
struct Failure {
  const char* name;
  sized_designs::Design design;
  std::vector<const char*> words;  // the one error holds each
};
void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

const Failure kFailures[] = {
    // Sixteen counters and a toggle register: 97 logic cells on a part of 96.
    {"OneCellLargerThanThePart",
     sized_designs::counter_chain(16, true),
     {"97 logic cells", "the part has 96"}},
    // Sixty registers of four of 32 inputs each: every row reads nearly every
    // input, more than its 24 through lines and 4 dedicated inputs' lines
    // carry.
    {"RowsOutOfLines", sized_designs::crossbar(32, 60, 6), {"lines into the row", "the part has 28 a row"}},
};

class RouteFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(RouteFailure, FailsWithOneMessageNamingTheResource) {
  const Failure& f = GetParam();
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), f.design.text);
  qls_test::write_file(dir.file("top.acf"), "CHIP top\nBEGIN\n\tDEVICE = LM0896J84;\nEND;\n");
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

INSTANTIATE_TEST_SUITE_P(LM0896J84, RouteFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& i) {
                           return std::string(i.param.name);
                         });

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
  std::cout << table.str();
}

}  // namespace
