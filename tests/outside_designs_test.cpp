// Designs from outside the project (tests/designs, with their README's
// provenance): each is compiled by the installed program for every part of
// the default list whose pins it fits, and checked as the random sweep
// checks its designs (support/random_design_check.h): it compiles and the
// chip of every programming file and the timing netlist follow the design's
// own netlist model over the design's vector file, or it is refused with an
// error that shows it larger than the part.  Failures known today are in
// support/random_design_known.h; an entry that names a design which no
// longer meets it fails that design's test.  The designs the sanitized build compiles
// too slowly (kSlow) run only with QLS_OUTSIDE_ALL set (scripts/soak
// --outside sets it).  QLS_OUTSIDE_ASSIGN names a file of assignments that
// every compile adds to its project (a synthesis style: scripts/soak -a
// FILE --outside sets it), so that a sweep of a style checks the outside
// designs in that style too.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "database/db.h"
#include "support/qls_testutil.h"
#include "support/random_design_check.h"
#include "support/random_design_known.h"

namespace {

using random_check::Part;

struct Outside {
  const char* name;
  bool slow;
};
void PrintTo(const Outside& d, std::ostream* os) { *os << d.name; }

const Outside kDesigns[] = {{"c499", false}, {"rs1", false}, {"rs6", false}, {"rm11", false}, {"c3540", true}};

// A compile still running after this many seconds is stopped (a fit that
// does not end is a failure of its own).
constexpr int kLimit = 900;

// The design's pins, from its netlist model.
int pins_of(const std::string& dir, const std::string& name, std::string* error) {
  qls_test::TempDir scratch;
  const std::string tdf = scratch.file(name + ".tdf");
  std::filesystem::copy_file(dir + "/" + name + ".tdf", tdf);
  // The netlist extractor alone.
  qls_test::write_file(scratch.file(name + ".acf"), "CHIP " + name + "\nBEGIN\n\tDEVICE = WV4000Q100;\nEND;\n"
                                                    "OTHER_CONFIGURATION\nBEGIN\n"
                                                    "\tCOMPILER_DATA = \"1,0,0,0,0,0,0,0,0,0,0,0,0,0,0\";\nEND;\n");
  std::string out;
  qls_test::run_command("cd '" + scratch.path() + "' && QUELLIS_INI='" + scratch.path() + "' '" +
                            qls_test::bin_dir() + "/quellis' -c " + name + " </dev/null",
                        &out);
  if (db_begin() != 1) return *error = "no database", -1;
  qls_cnf::Design design;
  const bool read = design.read_cnf(scratch.file(name + ".cnf"), error);
  db_end();
  return read ? static_cast<int>(design.inputs().size() + design.outputs().size()) : -1;
}

// The assignments QLS_OUTSIDE_ASSIGN names ("" when it is not set).
std::string style_assignments(std::string* error) {
  const char* file = std::getenv("QLS_OUTSIDE_ASSIGN");
  if (file == nullptr || *file == '\0') return "";
  if (!qls_test::file_exists(file)) *error = std::string("QLS_OUTSIDE_ASSIGN: no file ") + file;
  return error->empty() ? qls_test::read_file(file) : "";
}

class OutsideDesign : public ::testing::TestWithParam<Outside> {};

TEST_P(OutsideDesign, IsProgrammedAsWrittenOnEveryPartWhosePinsItFits) {
  const Outside& d = GetParam();
  if (d.slow && std::getenv("QLS_OUTSIDE_ALL") == nullptr) GTEST_SKIP() << "QLS_OUTSIDE_ALL is not set";
  const std::string fixtures = qls_test::source_dir() + "/tests/designs";
  std::string error;
  const std::string assignments = style_assignments(&error);
  ASSERT_EQ(error, "");
  const int pins = pins_of(fixtures, d.name, &error);
  ASSERT_GT(pins, 0) << error;
  std::string row = d.name;
  std::set<const random_known::KnownFailure*> matched;
  for (const Part& part : random_check::default_parts()) {
    const random_check::Resources r = random_check::resources(part);
    ASSERT_EQ(r.error, "") << part.name;
    if (pins > r.pins) continue;
    qls_test::TempDir dir;
    for (const char* ext : {".tdf", ".vec"})
      std::filesystem::copy_file(fixtures + "/" + d.name + ext, dir.file(std::string(d.name) + ext));
    const random_check::Outcome o = random_check::run(part, dir.path(), d.name, assignments, {}, kLimit);
    std::string outcome = random_check::result_name(o.result);
    if (const random_known::KnownFailure* k = random_known::known_failure(part.name, 0, o)) {
      matched.insert(k);
      outcome = "known: " + outcome;
      std::cout << d.name << " on " << part.name << " fails as known (" << k->reason << "):\n" << o.detail << "\n";
    } else if (o.failed()) {
      ADD_FAILURE() << d.name << " on " << part.name << ": " << outcome << "\n" << o.detail;
    }
    row += std::string("\t") + part.name + " " + outcome;
  }
  std::cout << row << "\n";
  for (const random_known::KnownFailure& k : random_known::kKnownFailures)
    if (random_known::met_by(k, d.name) && matched.count(&k) == 0)
      ADD_FAILURE() << d.name << " no longer fails as '" << k.reason << "' on the " << k.part
                    << " parts: take the design's name out of the entry in random_known::kKnownFailures";
}

INSTANTIATE_TEST_SUITE_P(Designs, OutsideDesign, ::testing::ValuesIn(kDesigns),
                         [](const ::testing::TestParamInfo<Outside>& i) { return std::string(i.param.name); });

}  // namespace
