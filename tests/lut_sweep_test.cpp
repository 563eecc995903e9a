// The part sweep of the look-up-table parts: the designs of the product-term
// sweep (support/sweep_designs.h), and the counter and the adder again in
// the FAST style (counter-mode cells, carry chains), compiled by the installed program for every Loom and
// Weave part of the default list, each chip read back from its SRAM object
// file by the decoder of support/lut_chip_decoder.h, which knows nothing but
// the part's device files, and run beside the design's own netlist model
// (the text design compiler's netlist, before synthesis) for 2,000 random
// cycles after a reset.  A design either compiles with status 0, with no
// internal error, and its chip is the design (and the report's cascade-chain
// totals are the chains it programs); or it is larger than the part and is
// refused with an error.  Each part is one test; the table of parts
// and designs is printed by the last (the results meet in a folder of the
// build tree).
//
// And planted faults: a chip that reads back as its design gets its SOF
// edited (one look-up-table mask bit flipped, a register's clear polarity
// flipped, one routing bit moved), and the cycle comparison finds it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/db.h"
#include "support/chip_model.h"
#include "support/lut_chip_decoder.h"
#include "support/prog_file_readers.h"
#include "support/qls_testutil.h"
#include "support/sweep_designs.h"

namespace {

using chip_model::Stimulus;
using chip_model::V0;
using chip_model::V1;
using namespace sweep_designs;

constexpr int kCycles = 2000;

constexpr const char* kFast = "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tSTYLE = FAST;\nEND;\n";
// The FAST style with cascade chains of up to eight cells (the style's own
// length of 2 makes none in these designs).
constexpr const char* kFastCascades =
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tSTYLE = FAST;\nEND;\n"
    "LOGIC_OPTIONS\nBEGIN\n\t\"|\" : CASCADE_CHAIN_LENGTH = 8;\nEND;\n";

struct Design {
  const char* name;
  const char* text;
  Stimulus stimulus;
  const char* assignments = "";  // added to the project's assignment file
};

const Design kDesigns[] = {
    {"counter", kCounter, {{"CLK"}, {{"CLRN", V0}, {"PRN", V0}}}},
    {"fast counter", kCounter, {{"CLK"}, {{"CLRN", V0}, {"PRN", V0}}}, kFast},
    {"comparator", kComparator, {}},
    {"fast comparator", kComparator, {}, kFast},
    {"cascaded comparator", kComparator, {}, kFastCascades},
    {"tristate", kTristate, {}},
    {"adder", kAdder, {}},
    {"fast adder", kAdder, {}, kFast},
    {"shift", kShift, {{"CLK"}, {}}},
    {"machine", kMachine, {{"CLK"}, {{"RESET", V1}}}},
    {"clear term", kClearTerm, {{"CLK"}, {}}},
    // From power-up: the preset is never held at the start, only active at
    // random one cycle in four.
    {"preset only", kPresetOnly, {{"CLK"}, {{"PRN", V0}}, 0, 4}},
};

struct Part {
  const char* name;
  const char* generic;
};
void PrintTo(const Part& p, std::ostream* os) { *os << p.name; }

// The look-up-table parts of the default list (data/devices/README.md).
const Part kParts[] = {{"LM0896J84", "LM0896"},  {"LM0896G100", "LM0896"}, {"LM1048J44", "LM1048"},
                       {"WV1064Q100", "WV1064"}, {"LM1536Q208", "LM1536"}, {"WV4000Q100", "WV4000"}};

// Cells that fail today, each with what it shows; a listed cell that fails
// is reported, not counted, and one that passes fails its test, so that its
// entry is taken out when the fix lands.  With the routing of each family's
// rule (data/devices/README.md) every design of the table fits.  (The FAST
// adder on LM1048J44, one 9-cell carry chain in a row with 16 inputs and 9
// sums, was the last: a row reached only its own 8 row pins, the 12 column
// pins and the 4 dedicated inputs, 24 pins for 25, until a Loom row pin came
// to drive its slot's through line in the other rows of its window.)
struct Known {
  const char* part;
  const char* design;
  const char* reason;
};
const Known kKnownFailures[] = {
    {"", "", ""},  // none
};

const Known* known_failure(const std::string& part, const std::string& design) {
  for (const Known& k : kKnownFailures)
    if (k.part[0] != '\0' && part == k.part && design == k.design) return &k;
  return nullptr;
}

// What one design came to on one part.
struct Cell {
  std::string result;  // the table's entry: "ok", "refused", or what failed
  std::string detail;  // the failure in full
  bool failed = false;
};

std::string first_line_with(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what);
  if (at == std::string::npos) return "";
  const std::size_t start = text.rfind('\n', at) + 1;
  return text.substr(start, text.find('\n', at) - start);
}

// The design's model, from the netlist the text design compiler wrote.
bool read_design(const std::string& path, qls_cnf::Design* design, std::string* error) {
  if (db_begin() != 1) return *error = "no database", false;
  const bool ok = design->read_cnf(path, error);
  db_end();
  return ok;
}

void write_project(const qls_test::TempDir& dir, const Part& p, const Design& d) {
  qls_test::write_file(dir.file("top.tdf"), d.text);
  qls_test::write_file(dir.file("top.acf"),
                       std::string("CHIP top\nBEGIN\n\tDEVICE = ") + p.name + ";\nEND;\n" + d.assignments);
}

// Why a refusal is not in order ("" when it is): only a design with more
// pins than the part may be refused.
std::string refusal_fault(const lut_decode::Part& part, const qls_cnf::Design& design, const std::string& refusal) {
  const std::size_t pins = design.inputs().size() + design.outputs().size();
  const std::size_t offered = static_cast<std::size_t>(part.device().hdr.IONum + part.device().hdr.TotalDINum);
  if (pins > offered) return "";
  return refusal + " (" + std::to_string(pins) + " pins of " + std::to_string(offered) + ")";
}

// The report's count after a label ("Total number of cascade chains:"), -1
// when the report has no such line.
int reported_count(const std::string& report, const std::string& label) {
  const std::size_t at = report.find(label);
  return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + label.size());
}

// Why the report's cascade-chain totals are not the chains the chip programs
// ("" when they are, or when the part's report has no such totals).
std::string cascade_totals_fault(const lut_decode::Part& part, const std::string& dir) {
  const std::string report = qls_test::read_file(dir + "/top.rpt");
  const int cells = reported_count(report, "Total logic cells in cascade chains:");
  const int chains = reported_count(report, "Total number of cascade chains:");
  if (cells < 0 && chains < 0) return "";
  const lut_decode::CascadeChains programmed = lut_decode::cascade_chains(part, dir + "/top.sof");
  if (!programmed.error.empty()) return ".sof: " + programmed.error;
  if (cells == programmed.cells && chains == programmed.chains) return "";
  return "the report counts " + std::to_string(cells) + " cells in " + std::to_string(chains) +
         " cascade chains; the chip programs " + std::to_string(programmed.cells) + " in " +
         std::to_string(programmed.chains);
}

Cell run_cell(const Part& p, const Design& d) {
  qls_test::TempDir dir;
  write_project(dir, p, d);
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  std::vector<std::string> results, details;
  auto problem = [&](const std::string& result, const std::string& detail) {
    results.push_back(result);
    details.push_back(detail);
  };
  if (const std::string line = first_line_with(r.out, "Internal Error"); !line.empty())
    problem("internal error", line);
  qls_cnf::Design design;
  std::string error;
  lut_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
  if (!part.error().empty()) return {"device files", part.error(), true};
  if (!read_design(dir.file("top.cnf"), &design, &error)) return {"no netlist", error, true};
  if (const std::string refusal = first_line_with(r.out, "Error:"); r.status != 0) {
    const std::string fault = refusal.empty() ? r.out : refusal_fault(part, design, refusal);
    if (fault.empty() && results.empty()) return {"refused", refusal, false};
    problem(refusal.empty() ? "status " + std::to_string(r.status) : "refused", fault.empty() ? refusal : fault);
  } else if (const std::string differs =
                 lut_decode::check_compiled(part, dir.path(), "top", design, d.stimulus, kCycles);
             !differs.empty()) {
    problem("differs", differs);
  } else if (const std::string totals = cascade_totals_fault(part, dir.path()); !totals.empty()) {
    problem("report", totals);
  }
  Cell c;
  c.failed = !results.empty();
  for (const std::string& x : results) c.result += (c.result.empty() ? "" : ", ") + x;
  if (!c.failed) c.result = "ok";
  for (const std::string& x : details) c.detail += x + "\n";
  return c;
}

std::string results_dir() {
  const char* dir = std::getenv("QLS_LUT_SWEEP_DIR");
  return dir != nullptr ? dir : "";
}

// Records a cell's outcome against the table of known failures; its entry
// in the table of results.
std::string judge(const std::string& part, const std::string& design, const Cell& c) {
  const Known* known = known_failure(part, design);
  if (c.failed && known != nullptr) {
    std::cout << part << " " << design << " fails as known (" << known->reason << "):\n" << c.detail << "\n";
    return "known: " + c.result;
  }
  if (c.failed) ADD_FAILURE() << part << " " << design << ": " << c.result << "\n" << c.detail;
  if (!c.failed && known != nullptr)
    ADD_FAILURE() << part << " " << design << " passes now: take its entry out of kKnownFailures";
  return c.result;
}

class Sweep : public ::testing::TestWithParam<Part> {};

TEST_P(Sweep, EveryDesignIsRefusedOrProgrammedAsWritten) {
  const Part& p = GetParam();
  std::ostringstream row;
  row << p.name;
  for (const Design& d : kDesigns) row << "\t" << judge(p.name, d.name, run_cell(p, d));
  std::cout << row.str() << "\n";
  if (!results_dir().empty()) {
    std::filesystem::create_directories(results_dir());
    qls_test::write_file(results_dir() + "/" + p.name, row.str() + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(LookUpTableParts, Sweep, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<Part>& i) { return std::string(i.param.name); });

// Prints the table from the rows the part tests left (ctest runs it after
// them); a part whose test did not run is "not run".
TEST(SweepTable, Print) {
  if (results_dir().empty()) GTEST_SKIP() << "QLS_LUT_SWEEP_DIR names no folder";
  std::ostringstream table;
  table << "part";
  for (const Design& d : kDesigns) table << "\t" << d.name;
  table << "\n";
  for (const Part& p : kParts) {
    const std::string path = results_dir() + "/" + p.name;
    table << (qls_test::file_exists(path) ? qls_test::read_file(path) : std::string(p.name) + "\tnot run\n");
  }
  std::cout << table.str();
}

// The Loom rule of row pins (data/devices/README.md): a row pin drives the
// through line of its slot in its own row and in the other rows of its
// window, the four rows nearest it (every row on a part of four rows or
// fewer), so that a row's logic reaches more pins than its own row's.
TEST(LoomRowPins, DriveTheirSlotsThroughLineInTheRowsOfTheirWindow) {
  const Part parts[] = {{"LM1048J44", "LM1048"}, {"LM0896J84", "LM0896"}, {"LM1536Q208", "LM1536"}};
  for (const Part& p : parts) {
    SCOPED_TRACE(p.name);
    lut_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
    ASSERT_EQ(part.error(), "");
    const maf_route::Routing& r = part.routing();
    const int rows = part.device().aux_hdr.rows;
    int pins = 0;
    for (int e = 0; e < r.maf().num_elements; ++e) {
      if (r.code(e) != 6) continue;  // row pins
      const maf_element& pin = r.element(e);
      const int lo = std::clamp(pin.row - 1, 0, std::max(0, rows - 4));
      std::vector<int> want, got;
      for (int row = lo; row < std::min(rows, lo + 4); ++row) want.push_back(row);
      std::vector<int> indexes;
      for (int k = 0; k < pin.num_dests; ++k) {
        const maf_element& line = r.element(pin.dests[k]);
        if (r.code(pin.dests[k]) != 8) continue;
        got.push_back(line.row);
        indexes.push_back(line.index);
      }
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want) << r.name(e);
      EXPECT_EQ(std::count(indexes.begin(), indexes.end(), indexes.empty() ? -1 : indexes[0]),
                static_cast<long>(indexes.size()))
          << r.name(e) << ": one slot's line in every row";
      ++pins;
    }
    EXPECT_EQ(pins, rows * 8);
  }
}

// --- Planted faults ---------------------------------------------------------------------------------

// The SOF with bit k of its serial block flipped and its CRC renewed.
std::vector<std::uint8_t> flip_sof_bit(std::vector<std::uint8_t> sof, std::int64_t k) {
  std::size_t at = 12;
  while (at + 6 <= sof.size()) {
    const unsigned tag = prog_files::le16(&sof[at]);
    const std::uint32_t n = prog_files::le32(&sof[at + 2]);
    if (tag == 17) sof.at(at + 6 + 12 + static_cast<std::size_t>(k / 8)) ^= static_cast<std::uint8_t>(1u << (k % 8));
    if (tag == 8) {
      const unsigned crc = prog_files::crc_x25(sof.data(), at + 6);
      sof[at + 6] = static_cast<std::uint8_t>(crc);
      sof[at + 7] = static_cast<std::uint8_t>(crc >> 8);
    }
    at += 6 + n;
  }
  return sof;
}

// The logic cells the chip uses (a mask or an input), by macrocell.
std::vector<int> used_cells(const lut_decode::Part& part, const lut_decode::ChipDecoder& chip) {
  std::vector<int> used;
  for (int m = 1; m <= part.daf().hdr.n_mcs; ++m) {
    const lut_decode::LogicCell c = chip.cell(m);
    if (c.mask != 0 || c.input[0].kind != lut_decode::Source::Kind::None) used.push_back(m);
  }
  return used;
}

struct Plant {
  const char* check;
  const char* design;
  Stimulus stimulus;
  // The bits to flip in the SOF, with what they are; none when the chip
  // holds nothing to plant the fault in.
  std::vector<std::int64_t> (*where)(const lut_decode::Part&, const lut_decode::ChipDecoder&, std::string*);
};
void PrintTo(const Plant& p, std::ostream* os) { *os << p.check; }

// A mask bit of a cell with inputs, at an index its unselected inputs (at
// 1) allow, so that some input values read it.
std::vector<std::int64_t> mask_bit(const lut_decode::Part& part, const lut_decode::ChipDecoder& chip,
                                   std::string* what) {
  for (int m : used_cells(part, chip)) {
    const lut_decode::LogicCell c = chip.cell(m);
    if (c.arithmetic || c.counter) continue;
    unsigned fixed = 0;
    bool any = false;
    for (int k = 0; k < 4; ++k) {
      if (c.input[k].kind == lut_decode::Source::Kind::None) fixed |= 1u << k;
      else any = true;
    }
    if (!any) continue;
    const int index = static_cast<int>(fixed);
    *what = chip.describe(c) + ": mask bit " + std::to_string(index);
    return {chip.record_bit(38, 0, m, index + 1)};
  }
  return {};
}

// The polarity bit of the clear line of a register that has a clear.
std::vector<std::int64_t> clear_polarity(const lut_decode::Part& part, const lut_decode::ChipDecoder& chip,
                                         std::string* what) {
  for (int m : used_cells(part, chip)) {
    const lut_decode::LogicCell c = chip.cell(m);
    if (c.no_clear || c.lut_drives_lines) continue;
    const int line = c.clear_line_2 ? 2 : 1;
    *what = chip.describe(c) + ": the polarity of LAB " + std::to_string(c.lab) + " clear line " + std::to_string(line);
    return {chip.record_bit(47, 0, c.lab, line)};
  }
  return {};
}

// A set bit of the select of a LAB input that a cell uses, moved to the
// first clear bit after that select (another multiplexer's, or another
// setting of the same one).
std::vector<std::int64_t> routing_bit(const lut_decode::Part& part, const lut_decode::ChipDecoder& chip,
                                      std::string* what) {
  const maf_route::Routing& r = part.routing();
  for (int m : used_cells(part, chip)) {
    const lut_decode::LogicCell c = chip.cell(m);
    for (const lut_decode::Source& s : c.input) {
      if (s.kind != lut_decode::Source::Kind::LabInput) continue;
      const int pia = part.element(4, c.row, c.column, s.index);
      // The select bits of the LAB input: its sources' records name them.
      for (int e = 0; e < r.maf().num_elements; ++e) {
        const maf_element& x = r.element(e);
        for (int k = 0; k < x.num_dests && k < x.num_bit_addresses; ++k) {
          if (x.dests[k] != pia) continue;
          const std::int64_t first = x.bit_addresses[k].bit_address;
          const int bits = static_cast<int>((x.bit_addresses[k].bit_location >> 12) & 0x3FF);
          for (int b = 0; b < bits; ++b) {
            if (!chip.bit(first + b)) continue;
            std::int64_t to = first + bits;
            while (chip.bit(to)) ++to;
            *what = chip.describe(c) + ": select bit " + std::to_string(first + b) + " of " + r.name(pia) +
                    " moved to bit " + std::to_string(to);
            return {first + b, to};
          }
        }
      }
    }
  }
  return {};
}

const Plant kPlants[] = {
    {"planted mask bit", kComparator, {}, mask_bit},
    {"planted clear polarity", kClearTerm, {{"CLK"}, {}}, clear_polarity},
    {"planted routing bit", kComparator, {}, routing_bit},
};

class PlantedFault : public ::testing::TestWithParam<Plant> {};

TEST_P(PlantedFault, IsFoundByTheCycleComparison) {
  const Plant& plant = GetParam();
  const Part p{"LM0896J84", "LM0896"};
  qls_test::TempDir dir;
  write_project(dir, p, {plant.check, plant.design, plant.stimulus});
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  qls_cnf::Design design;
  std::string error;
  ASSERT_TRUE(read_design(dir.file("top.cnf"), &design, &error)) << error;
  lut_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
  ASSERT_EQ(part.error(), "");
  ASSERT_EQ(lut_decode::check_compiled(part, dir.path(), "top", design, plant.stimulus, kCycles), "")
      << "the chip before the fault";
  const std::vector<std::uint8_t> sof = qls_test::read_bytes(dir.file("top.sof"));
  const lut_decode::Bits before = lut_decode::sof_bits(part, sof);
  ASSERT_EQ(before.error, "");
  std::string what;
  const std::vector<std::int64_t> bits = plant.where(part, lut_decode::ChipDecoder(part, before.bits), &what);
  ASSERT_FALSE(bits.empty()) << "nothing in the chip to plant the fault in";
  std::vector<std::uint8_t> faulty = sof;
  for (std::int64_t b : bits) {
    ASSERT_GE(b, 0) << what;
    faulty = flip_sof_bit(faulty, b);
  }
  qls_test::write_bytes(dir.file("top.sof"), faulty);
  const std::string found = lut_decode::check_compiled(part, dir.path(), "top", design, plant.stimulus, kCycles);
  EXPECT_NE(found, "") << what;
  EXPECT_EQ(found.find("SOF:"), std::string::npos) << "the edited SOF reads back as a sound file: " << found;
}

INSTANTIATE_TEST_SUITE_P(LM0896J84, PlantedFault, ::testing::ValuesIn(kPlants),
                         [](const ::testing::TestParamInfo<Plant>& i) {
                           std::string n = i.param.check;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

}  // namespace


