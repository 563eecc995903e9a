// The part sweep: small OHDL designs compiled by the installed program for
// every product-term part of the default list, each chip read back from its
// JEDEC file and its POF by the decoder of support/pt_chip_decoder.h, which
// knows nothing but the part's device files, and run beside the design's own
// netlist model (the text design compiler's netlist, before synthesis) for
// 2,000 random cycles after a reset.  A design either compiles with status
// 0, with no internal error and no equation left out of the programming
// file, and its chip is the design; or it is larger than the part and is
// refused with an error.  Two designs give two different programming files
// on every part.  Each part is one test; the table of parts and designs is
// printed by the last (the results meet in a folder of the build tree).
// Cells that fail today are listed, with what the decoder finds, in
// support/pt_known_failures.h.
//
// And Slate's LAB A: shift registers of 60 and 120 bits, one clock, fill
// SL2064J68 and SL2128J84 so that LAB A holds logic, and read back equal to
// the design.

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
#include "support/prog_file_readers.h"
#include "support/pt_chip_decoder.h"
#include "support/pt_known_failures.h"
#include "support/qls_testutil.h"
#include "support/sweep_designs.h"

namespace {

using chip_model::Stimulus;
using chip_model::V0;
using chip_model::V1;

constexpr int kCycles = 2000;

using namespace sweep_designs;

struct Design {
  const char* name;
  const char* text;
  Stimulus stimulus;
};

const Design kDesigns[] = {
    {"counter", kCounter, {{"CLK"}, {{"CLRN", V0}, {"PRN", V0}}}},
    {"comparator", kComparator, {}},
    {"tristate", kTristate, {}},
    {"adder", kAdder, {}},
    {"shift", kShift, {{"CLK"}, {}}},
    {"machine", kMachine, {{"CLK"}, {{"RESET", V1}}}},
    {"clear term", kClearTerm, {{"CLK"}, {}}},
};

struct Part {
  const char* name;
  const char* generic;
};
void PrintTo(const Part& p, std::ostream* os) { *os << p.name; }

// The product-term parts of the default list (data/devices/README.md).
const Part kParts[] = {{"BW0610D24", "BW0610"},  {"BW0610J28", "BW0610"},  {"BW0948J68", "BW0948"},
                       {"RG2016D24", "RG2016"},  {"RG1032J44", "RG1032"},  {"RG1116J28", "RG1116"},
                       {"RG1164J68", "RG1164"},  {"RG1164Q100", "RG1164"}, {"RG1064J84", "RG1064"},
                       {"RG1256Q208", "RG1256"}, {"RG3064J84", "RG3064"},  {"SL2064J68", "SL2064"},
                       {"SL2128J84", "SL2128"}, {"BS1064J44", "BS1064"}};

// Designs that need more of a part than its pins, with a word their
// refusal must hold (in any letter case): a Barrow macrocell has no preset.
struct Beyond {
  const char* family;  // the parts' name prefix
  const char* design;
  const char* error;
};
const Beyond kBeyondThePart[] = {{"BW", "counter", "preset"}};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool beyond_the_part(const std::string& part, const std::string& design, const std::string& refusal) {
  for (const Beyond& b : kBeyondThePart)
    if (part.rfind(b.family, 0) == 0 && design == b.design &&
        lower(refusal).find(b.error) != std::string::npos)
      return true;
  return false;
}

// The name of the check that two designs give two programming files.
constexpr const char* kTwoDesigns = "two designs";

// What one design came to on one part.
struct Cell {
  std::string result;  // the table's entry: "ok", "refused", or what failed
  std::string detail;  // the failure in full
  bool failed = false;
  std::vector<int> fuses;  // the JEDEC file's fuses, when it compiled
};

std::string first_line_with(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what);
  if (at == std::string::npos) return "";
  const std::size_t start = text.rfind('\n', at) + 1;
  return text.substr(start, text.find('\n', at) - start);
}

Cell fail(const std::string& result, const std::string& detail) { return {result, detail, true, {}}; }

// The design's model, from the netlist the text design compiler wrote.
bool read_design(const std::string& path, qls_cnf::Design* design, std::string* error) {
  if (db_begin() != 1) return *error = "no database", false;
  const bool ok = design->read_cnf(path, error);
  db_end();
  return ok;
}

// Why a refusal is not in order ("" when it is): a refusal names an error,
// and only a design larger than the part, or one that needs what the part
// lacks, may be refused.
std::string refusal_fault(const pt_decode::Part& part, const Design& d, const qls_cnf::Design& design,
                          const std::string& refusal) {
  const std::size_t pins = design.inputs().size() + design.outputs().size();
  const std::size_t offered =
      static_cast<std::size_t>(part.device().hdr.IONum + part.device().hdr.TotalDINum);
  if (pins > offered || beyond_the_part(part.name(), d.name, refusal)) return "";
  return refusal + " (" + std::to_string(pins) + " pins of " + std::to_string(offered) + ")";
}

Cell run_cell(const Part& p, const Design& d) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), d.text);
  qls_test::write_file(dir.file("top.acf"),
                       std::string("CHIP top\nBEGIN\n\tDEVICE = ") + p.name + ";\nEND;\n");
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  Cell c;
  std::vector<std::string> results, details;
  auto problem = [&](const std::string& result, const std::string& detail) {
    results.push_back(result);
    details.push_back(detail);
  };
  if (const std::string line = first_line_with(r.out, "Internal Error"); !line.empty())
    problem("internal error", line);
  if (const std::string line = first_line_with(r.out, "does not implement"); !line.empty())
    problem("does not implement", line);
  qls_cnf::Design design;
  std::string error;
  pt_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
  if (!part.error().empty()) return fail("device files", part.error());
  if (!read_design(dir.file("top.cnf"), &design, &error)) return fail("no netlist", error);
  if (const std::string refusal = first_line_with(r.out, "Error:"); r.status != 0) {
    const std::string fault = refusal.empty() ? r.out : refusal_fault(part, d, design, refusal);
    if (fault.empty() && results.empty()) return {"refused", refusal, false, {}};
    problem(refusal.empty() ? "status " + std::to_string(r.status) : "refused",
            fault.empty() ? refusal : fault);
  } else {
    c.fuses = prog_files::read_jedec(qls_test::read_file(dir.file("top.jed"))).fuses;
    if (const std::string differs =
            pt_decode::check_compiled(part, dir.path(), "top", design, d.stimulus, kCycles);
        !differs.empty())
      problem("differs", differs);
  }
  c.failed = !results.empty();
  for (const std::string& x : results) c.result += (c.result.empty() ? "" : ", ") + x;
  if (!c.failed) c.result = "ok";
  for (const std::string& x : details) c.detail += x + "\n";
  return c;
}

std::string results_dir() {
  const char* dir = std::getenv("QLS_PT_SWEEP_DIR");
  return dir != nullptr ? dir : "";
}

// Records a cell's outcome against the table of known failures (a failure
// there is expected, a pass there is a stale entry); its entry in the table
// of results.
std::string judge(const std::string& part, const std::string& design, const Cell& c) {
  const pt_known::KnownFailure* known = pt_known::known_failure(part, design);
  if (c.failed && known != nullptr) {
    std::cout << part << " " << design << " fails as known (" << known->reason << "):\n" << c.detail << "\n";
    return "known: " + c.result;
  }
  if (c.failed) ADD_FAILURE() << part << " " << design << ": " << c.result << "\n" << c.detail;
  if (!c.failed && known != nullptr)
    ADD_FAILURE() << part << " " << design << " passes now: take its entry out of pt_known::kKnownFailures";
  return c.result;
}

class Sweep : public ::testing::TestWithParam<Part> {};

TEST_P(Sweep, EveryDesignIsRefusedOrProgrammedAsWritten) {
  const Part& p = GetParam();
  std::ostringstream row;
  row << p.name;
  std::vector<std::vector<int>> files;
  for (const Design& d : kDesigns) {
    const Cell c = run_cell(p, d);
    row << "\t" << judge(p.name, d.name, c);
    if (!c.fuses.empty()) files.push_back(c.fuses);
  }
  Cell two{"ok", "", false, {}};
  std::sort(files.begin(), files.end());
  if (files.size() < 2)
    two = fail("fewer than two files", "");
  else if (std::unique(files.begin(), files.end()) != files.end())
    two = fail("same file", "two designs give the same JEDEC file");
  row << "\t" << judge(p.name, kTwoDesigns, two);
  std::cout << row.str() << "\n";
  if (!results_dir().empty()) {
    std::filesystem::create_directories(results_dir());
    qls_test::write_file(results_dir() + "/" + p.name, row.str() + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(ProductTermParts, Sweep, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<Part>& i) { return std::string(i.param.name); });

// Prints the table from the rows the part tests left (ctest runs it after
// them); a part whose test did not run is "not run".
TEST(SweepTable, Print) {
  if (results_dir().empty()) GTEST_SKIP() << "QLS_PT_SWEEP_DIR names no folder";
  std::ostringstream table;
  table << "part";
  for (const Design& d : kDesigns) table << "\t" << d.name;
  table << "\t" << kTwoDesigns << "\n";
  for (const Part& p : kParts) {
    const std::string path = results_dir() + "/" + p.name;
    table << (qls_test::file_exists(path) ? qls_test::read_file(path) : std::string(p.name) + "\tnot run\n");
  }
  std::cout << table.str();
}

// Planted faults: a chip that reads back as its design gets one fuse of its
// JEDEC file flipped, in a data term, in a clear term or in the XOR's second
// input, and the cycle comparison finds the difference.  The fuse connects
// the complement of a literal the term already has, so that the term is 0.
constexpr const char* kParity = R"(SUBDESIGN top
(
  a, b, c, d, e : INPUT;
  par : OUTPUT;
)
BEGIN
  par = a $ b $ c $ (d & e);
END;
)";

struct Plant {
  const char* check;  // its name in the table of known failures
  const char* design;
  int slot;
  Stimulus stimulus;
};
void PrintTo(const Plant& p, std::ostream* os) { *os << p.check; }

const Plant kPlants[] = {
    {"planted data fuse", kShift, pt_decode::kData, {{"CLK"}, {}}},
    {"planted clear fuse", kClearTerm, pt_decode::kClear, {{"CLK"}, {}}},
    {"planted second-input fuse", kParity, pt_decode::kSecond, {}},
};

// The fuse that connects the complement of the first literal of the first
// product term of macrocell input `slot` that has one; -1 when none has.
long plant_fuse(const pt_decode::Part& part, const pt_decode::ChipDecoder& chip, int slot,
                std::string* where) {
  const daf_record& daf = part.daf();
  std::vector<long> fuse_of(static_cast<std::size_t>(daf.hdr.total_bits) + 1, -1);
  const std::vector<std::int64_t> bits = prog_files::fuse_bit_addresses(daf);
  for (std::size_t f = 0; f < bits.size(); ++f)
    if (bits[f] >= 0 && bits[f] < static_cast<std::int64_t>(fuse_of.size()))
      fuse_of[static_cast<std::size_t>(bits[f])] = static_cast<long>(f);
  for (int m = 1; m <= daf.hdr.n_mcs; ++m) {
    const pt_decode::Macrocell mc = chip.macrocell(m);
    const pt_decode::Input& in = mc.inputs.at(slot);
    if (in.from != pt_decode::Input::From::Terms) continue;
    for (int p : in.positions) {
      const pt_decode::Term t = chip.array().pterm(m, p);
      if (t.gnd || t.literals.empty()) continue;
      const int pair = t.literals.front().pair;
      for (int w : {2 * pair, 2 * pair + 1}) {
        const std::int64_t bit = chip.array().pterm_bit(m, p, w);
        if (chip.array().bit(bit) == 0) continue;
        *where = "macrocell " + std::to_string(m) + " " + pt_decode::slot_name(slot) + " P" +
                 std::to_string(p) + " (" + chip.term_text(t) + "), word line " + std::to_string(w);
        return fuse_of[static_cast<std::size_t>(bit)];
      }
    }
  }
  return -1;
}

class PlantedFault : public ::testing::TestWithParam<Plant> {};

TEST_P(PlantedFault, IsFoundByTheCycleComparison) {
  const Plant& plant = GetParam();
  const Part p{"RG1032J44", "RG1032"};
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("top.tdf"), plant.design);
  qls_test::write_file(dir.file("top.acf"),
                       std::string("CHIP top\nBEGIN\n\tDEVICE = ") + p.name + ";\nEND;\n");
  const qls_test::Outcome r = qls_test::run_quellis(dir, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  qls_cnf::Design design;
  std::string error;
  ASSERT_TRUE(read_design(dir.file("top.cnf"), &design, &error)) << error;
  pt_decode::Part part(qls_test::bin_dir(), p.name, p.generic);
  ASSERT_EQ(part.error(), "");
  pt_known::expect_unless_known(p.name, plant.check, [&] {
    ASSERT_EQ(pt_decode::check_compiled(part, dir.path(), "top", design, plant.stimulus, kCycles), "")
        << "the chip before the fault";
    prog_files::Jedec jed = prog_files::read_jedec(qls_test::read_file(dir.file("top.jed")));
    const pt_decode::ChipDecoder chip(part, prog_files::jedec_bits(jed, part.daf(), 1));
    std::string where;
    const long fuse = plant_fuse(part, chip, plant.slot, &where);
    ASSERT_GE(fuse, 0) << "no product term of a " << pt_decode::slot_name(plant.slot) << " has a literal";
    jed.fuses[static_cast<std::size_t>(fuse)] ^= 1;
    const chip_model::Netlist faulty =
        pt_decode::ChipDecoder(part, prog_files::jedec_bits(jed, part.daf(), 1)).netlist();
    const chip_model::Comparison c =
        chip_model::compare(faulty, design, chip_model::fit_pins(qls_test::read_file(dir.file("top.fit"))),
                            plant.stimulus, kCycles, 1);
    EXPECT_GT(c.differing, 0) << "fuse " << fuse << ", " << where;
  });
}

INSTANTIATE_TEST_SUITE_P(RG1032J44, PlantedFault, ::testing::ValuesIn(kPlants),
                         [](const ::testing::TestParamInfo<Plant>& i) {
                           std::string n = i.param.check;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// Logic in every LAB of a Slate part, LAB A included: a shift register of
// nearly as many bits as the part has macrocells.
std::string long_shift(int bits) {
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  clk, din : INPUT;\n  dout : OUTPUT;\n)\nVARIABLE\n  s[" << bits - 1
    << "..0] : DFF;\nBEGIN\n  s[].clk = clk;\n  s[0].d = din;\n  s[" << bits - 1 << "..1].d = s[" << bits - 2
    << "..0].q;\n  dout = s[" << bits - 1 << "].q;\nEND;\n";
  return t.str();
}

struct LongShift {
  Part part;
  int bits;
};
void PrintTo(const LongShift& s, std::ostream* os) { *os << s.bits << " bits on " << s.part.name; }

class SlateLabA : public ::testing::TestWithParam<LongShift> {};

TEST_P(SlateLabA, ShiftRegisterFillingThePartReadsBackAsTheDesign) {
  const LongShift& s = GetParam();
  const std::string text = long_shift(s.bits);
  judge(s.part.name, "long shift", run_cell(s.part, {"long shift", text.c_str(), {{"CLK"}, {}}}));
}

INSTANTIATE_TEST_SUITE_P(Parts, SlateLabA,
                         ::testing::Values(LongShift{{"SL2064J68", "SL2064"}, 60},
                                           LongShift{{"SL2128J84", "SL2128"}, 120}),
                         [](const ::testing::TestParamInfo<LongShift>& i) {
                           return std::string(i.param.part.name);
                         });

}  // namespace
