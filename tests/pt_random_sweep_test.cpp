// The random-design sweep of the product-term parts: on every product-term
// part of the default list, random designs (support/random_design.h) of a
// quarter and a half of the part's macrocells, within its pins, compiled by
// the installed program and checked as support/random_design_check.h checks
// a design: the chip read back from its JEDEC file and POF, and the timing
// netlist, run beside the design's netlist model over the design's vector
// file.  A design this size fits its part: the compile must give the
// design, and a refusal is a failure unless an error shows the design
// needing more of some resource than the part has (both figures in one
// line), or a feature the part lacks (kLacks).  Each part is one test; the
// part x design table of outcomes is printed by the last (the rows meet in
// a folder of the build tree).  The outcomes that fail today are listed
// below with their reasons.
//
// The latch family is left to the sweep of all parts: it tells the faults
// of latches, which are not the fitting of product-term parts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/qls_testutil.h"
#include "support/random_design.h"
#include "support/random_design_check.h"

namespace {

using random_check::Result;
using namespace random_design;

// The designs every part gets: a family, a size (share of the part's
// macrocells) and a seed.
struct Slot {
  const Family* family;
  double size;
  std::uint32_t seed;
};
const Slot kSlots[] = {
    {&kLogicFamily, 0.25, 11},     {&kLogicFamily, 0.5, 12},     {&kRegisterFamily, 0.25, 13},
    {&kRegisterFamily, 0.5, 14},   {&kOpenDrainFamily, 0.5, 15},
};

// The largest parts take designs of at most kMostCells cells here, so
// that the sweep stays short (scripts/soak gives them their full sizes).
constexpr int kMostCells = 48;
constexpr int kVectors = 150;

std::string slot_name(const Slot& s) {
  std::ostringstream n;
  n << s.family->name << " " << static_cast<int>(s.size * 100) << "%";
  return n.str();
}

// Outcomes that fail today: a failure on a part whose name begins with
// `part`, of the slot named, with the result and a detail that holds the
// text, is reported and not counted; an entry whose slot passes is stale
// and fails its test.
struct Known {
  const char* part;
  const char* slot;
  Result result;
  const char* detail;
  const char* reason;
};
// None today: an entry with an empty reason matches nothing.
const Known kKnown[] = {
    {"", "", Result::Ok, "", ""},
};

const Known* known(const std::string& part, const std::string& slot, const random_check::Outcome& o) {
  for (const Known& k : kKnown)
    if (k.reason[0] != '\0' && part.rfind(k.part, 0) == 0 && slot == k.slot && o.result == k.result &&
        o.detail.find(k.detail) != std::string::npos)
      return &k;
  return nullptr;
}

bool listed(const std::string& part, const std::string& slot) {
  for (const Known& k : kKnown)
    if (k.reason[0] != '\0' && part.rfind(k.part, 0) == 0 && slot == k.slot) return true;
  return false;
}

// Whether an error line shows the design needing more of a resource than
// the part has: a figure before its "but" larger than one after it ("The
// design needs 38 pins, but the part has 28"; "LAB A needs 37 interconnect
// inputs, but it has 36").
bool shows_size(const std::string& line) {
  const std::size_t but = line.find(" but ");
  if (but == std::string::npos) return false;
  auto figures = [](const std::string& s) {
    std::vector<long> f;
    for (std::size_t k = 0; k < s.size();) {
      if (!std::isdigit(static_cast<unsigned char>(s[k]))) {
        ++k;
        continue;
      }
      std::size_t end = k;
      while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
      f.push_back(std::atol(s.substr(k, end - k).c_str()));
      k = end;
    }
    return f;
  };
  const std::vector<long> before = figures(line.substr(0, but)), after = figures(line.substr(but));
  for (long a : before)
    for (long b : after)
      if (a > b) return true;
  return false;
}

bool refused_for_size(const std::string& detail) {
  std::istringstream in(detail);
  for (std::string line; std::getline(in, line);)
    if (line.find("Error:") != std::string::npos && shows_size(line)) return true;
  return false;
}

// What some parts lack whatever their size, and the error that refuses a
// design needing it: a Barrow macrocell has a clear and no preset, so a
// register with both cannot be built (one with a preset alone is built
// inverted, its preset as the clear).
struct Lack {
  const char* part;  // a prefix of the part names
  const char* error;
};
const Lack kLacks[] = {
    {"BW",
     "can't be programmed beside its clear: the two act apart, so the register needs 2 asynchronous inputs, "
     "but the macrocells of BARROW parts have 1, a clear"},
};

// Whether every error of the refusal is one of a feature the part lacks.
bool refused_for_lack(const std::string& part, const std::string& detail) {
  bool any = false;
  std::istringstream in(detail);
  for (std::string line; std::getline(in, line);) {
    if (line.find("Error:") == std::string::npos) continue;
    const bool lacks = std::any_of(std::begin(kLacks), std::end(kLacks), [&](const Lack& l) {
      return part.rfind(l.part, 0) == 0 && line.find(l.error) != std::string::npos;
    });
    if (!lacks) return false;
    any = true;
  }
  return any;
}

std::string results_dir() {
  const char* dir = std::getenv("QLS_PT_RANDOM_DIR");
  return dir != nullptr ? dir : "";
}

std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

std::vector<random_check::Part> product_term_parts() {
  std::vector<random_check::Part> out;
  for (const random_check::Part& p : random_check::default_parts())
    if (p.kind == random_check::Kind::ProductTerm) out.push_back(p);
  return out;
}

}  // namespace

namespace random_check {
// A part printed by its name: printed as bytes, its addresses would change
// the test's name with every build.
void PrintTo(const Part& p, std::ostream* out) { *out << p.name; }
}  // namespace random_check

namespace {

class PtRandomSweep : public ::testing::TestWithParam<random_check::Part> {};

TEST_P(PtRandomSweep, DesignsThatFitArePlacedAsWritten) {
  const random_check::Part& part = GetParam();
  const random_check::Resources r = random_check::resources(part);
  ASSERT_EQ(r.error, "");
  std::ostringstream row;
  row << part.name;
  for (const Slot& s : kSlots) {
    const std::string slot = slot_name(s);
    qls_test::TempDir dir;
    random_design::Options options = random_check::sized_for(part, r, s.size, *s.family, s.seed);
    options.cells = std::min(options.cells, kMostCells);
    options.vectors = kVectors;
    const Design d = generate(options, "top");
    ASSERT_TRUE(random_design::write(d, dir.path()));
    random_check::Outcome o = random_check::run(part, dir.path(), "top");
    // A refusal that shows the design larger than the part in any resource
    // is in order.
    if (o.result == Result::BadRefusal && (refused_for_size(o.detail) || refused_for_lack(part.name, o.detail)))
      o.result = Result::Refused;
    std::string entry = random_check::result_name(o.result);
    if (const Known* k = known(part.name, slot, o); k != nullptr) {
      std::cout << part.name << " " << slot << " fails as known (" << k->reason << "):\n" << o.detail << "\n";
      entry = "known: " + entry;
    } else if (o.failed()) {
      ADD_FAILURE() << part.name << " " << slot << " (seed " << s.seed << "): " << entry << "\n" << o.detail;
    } else if (listed(part.name, slot)) {
      ADD_FAILURE() << part.name << " " << slot << " passes now: take its entry out of kKnown";
    }
    if (o.result == Result::Refused) entry += " (" + first_line(o.detail.substr(o.detail.find("Error:"))) + ")";
    row << "\t" << entry;
  }
  std::cout << row.str() << "\n";
  if (!results_dir().empty()) {
    std::filesystem::create_directories(results_dir());
    qls_test::write_file(results_dir() + "/" + part.name, row.str() + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(ProductTermParts, PtRandomSweep, ::testing::ValuesIn(product_term_parts()),
                         [](const ::testing::TestParamInfo<random_check::Part>& i) {
                           return std::string(i.param.name);
                         });

// The table of outcomes, from the rows the part tests left (ctest runs it
// after them); a part whose test did not run is "not run".
TEST(PtRandomSweepTable, Print) {
  if (results_dir().empty()) GTEST_SKIP() << "QLS_PT_RANDOM_DIR names no folder";
  std::ostringstream table;
  table << "part";
  for (const Slot& s : kSlots) table << "\t" << slot_name(s);
  table << "\n";
  for (const random_check::Part& p : product_term_parts()) {
    const std::string path = results_dir() + "/" + p.name;
    table << (qls_test::file_exists(path) ? qls_test::read_file(path) : std::string(p.name) + "\tnot run\n");
  }
  std::cout << table.str();
}

// The size test of the refusals.
TEST(PtRandomSweepRefusal, IsInOrderWhenItShowsTheDesignLargerThanThePart) {
  EXPECT_TRUE(shows_size("Error: The design needs 38 pins, but the part has 28"));
  EXPECT_TRUE(shows_size("Error: LAB A needs 37 interconnect inputs, but it has 36"));
  EXPECT_FALSE(shows_size("Error: 'io0' could not be given a pin"));
  EXPECT_FALSE(shows_size("Error: The design needs 16 logic cells, but the part has 16"));
}

}  // namespace
