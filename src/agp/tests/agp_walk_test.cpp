// The inferior-move search skips a free heap none of whose cells may move
// to the other side.  On problems whose secondary-signal limits hold most
// cells back (so that whole walks find nothing), on cliques and on input
// checking, the skip and the faster heap sifts give the same report as the
// plain walk of a heap copy.

#include <gtest/gtest.h>

#include "agp/agp_internal.h"
#include "agp_problem.h"

namespace {

struct tight_case {
  const char* what;
  agp_problem problem;
};

std::vector<tight_case> tight_cases() {
  std::vector<tight_case> cases;
  for (unsigned seed = 11; seed <= 13; ++seed) {
    agp_problem rows = agp_problem_rows(300, 6, seed);
    rows.limits[0].limits.clock = 2;  // six clocks in the design, two per row
    cases.push_back({"rows, two clocks per chip", rows});
    agp_problem clears = agp_problem_rows(240, 4, seed);
    clears.limits[0].limits.clock = 3;
    clears.limits[0].limits.clear_aload = 1;
    clears.options.emplace_back("check_inputs", 1);
    cases.push_back({"rows, one clear per chip, inputs checked", clears});
    agp_problem labs = agp_problem_labs(8, 8, seed);
    labs.limits[0].limits.clock = 1;
    cases.push_back({"LABs with cliques, one clock per chip", labs});
    agp_problem sections = agp_problem_sections(6, 12, seed);
    sections.limits[0].limits.clock = 1;
    cases.push_back({"sections, one clock in the first row", sections});
  }
  return cases;
}

TEST(AgpWalk, SkippingHeapsWithoutALegalCellKeepsEveryResult) {
  const std::vector<tight_case> cases = tight_cases();
  long long skipped = 0;
  for (const tight_case& c : cases) {
    agp_speedups = AGP_FAST_ALL & ~AGP_FAST_LEGAL_SCAN & ~AGP_FAST_INFERIOR_WALK;
    const std::string plain = agp_problem_report(c.problem, agp_problem_run(c.problem));
    agp_speedups = AGP_FAST_LEGAL_SCAN;
    const std::string scan_only = agp_problem_report(c.problem, agp_problem_run(c.problem));
    agp_speedups = AGP_FAST_ALL;
    agp_walk_stats = agp_walk_counts{};
    const std::string all = agp_problem_report(c.problem, agp_problem_run(c.problem));
    skipped += agp_walk_stats.skipped;
    EXPECT_EQ(scan_only, plain) << c.what;
    EXPECT_EQ(all, plain) << c.what;
    EXPECT_EQ(plain.find("I 68"), std::string::npos) << c.what << "\n" << plain;
  }
  EXPECT_GT(skipped, 0);  // the cases reach heaps that are not walked
}

}  // namespace
