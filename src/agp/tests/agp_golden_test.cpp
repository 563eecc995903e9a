// Golden runs of the three problem shapes the engine builds: rows (12
// chips, clocks and clears), sections (2 chips, one slot per row, 20 rows)
// and LABs (24 chips of 8 with positions, allowed chips and cliques).  Each
// problem is kept as text beside its expected output; AGP_UPDATE_GOLDEN=1
// writes the outputs anew.  Every result is checked for legality, cliques
// in one chip and fixed cells unmoved, and is repeatable.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "agp/agp_internal.h"
#include "agp_problem.h"
#include "support/qls_testutil.h"

namespace {

std::string data_path(const std::string& name) { return qls_test::source_dir() + "/src/agp/tests/data/" + name; }

agp_problem load(const std::string& name) {
  agp_problem p;
  std::string error;
  EXPECT_TRUE(agp_problem_parse(qls_test::read_file(data_path(name)), p, error)) << name << ": " << error;
  return p;
}

// Every chip within its limits, every clique in one chip, fixed cells where
// their caller put them, every non-pin cell in a chip.
void expect_sound(const agp_problem& p, const agp_run_result& run) {
  for (std::size_t id = 1; id < p.cells.size(); ++id) {
    const agp_problem_cell& c = p.cells[id];
    if (c.flags & AGP_INPUT_PIN) continue;
    EXPECT_GE(run.chip_of[id], 1) << "cell " << id;
    if (c.flags & AGP_FIXED) { EXPECT_EQ(run.chip_of[id], c.chip) << "fixed cell " << id; }
    if (!c.legal_chips.empty() && run.result == 1) {
      EXPECT_NE(std::find(c.legal_chips.begin(), c.legal_chips.end(), run.chip_of[id]), c.legal_chips.end()) << id;
    }
  }
  for (std::size_t q = 1; q < p.cliques.size(); ++q) {
    std::set<int> chips;
    for (int m : p.cliques[q]) chips.insert(run.chip_of[static_cast<std::size_t>(m)]);
    EXPECT_EQ(chips.size(), 1u) << "clique " << q;
  }
  if (run.result == 1) { EXPECT_EQ(run.diagnosis_result, 0); }
}

class AgpGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(AgpGolden, MatchesItsGoldenOutputAndRepeats) {
  const std::string name = GetParam();
  const agp_problem p = load(name + ".agp");
  const agp_run_result run = agp_problem_run(p);
  const std::string report = agp_problem_report(p, run);
  expect_sound(p, run);
  EXPECT_EQ(run.result, 1);
  if (const char* update = std::getenv("AGP_UPDATE_GOLDEN"); update != nullptr && *update == '1')
    qls_test::write_file(data_path(name + ".out"), report);
  EXPECT_EQ(report, qls_test::read_file(data_path(name + ".out")));
  // A second run, and a run after another instance, give the same output.
  EXPECT_EQ(agp_problem_report(p, agp_problem_run(p)), report);
  agp_problem_run(load("rows.agp"));
  EXPECT_EQ(agp_problem_report(p, agp_problem_run(p)), report);
}

INSTANTIATE_TEST_SUITE_P(Shapes, AgpGolden, ::testing::Values("rows", "sections", "labs"));

}  // namespace
