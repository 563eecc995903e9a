// The speed-ups keep every result: a corpus of problems (every shape, loose
// and tight limits, lowered-limit attempts, input checking) gives the same
// report with each speed-up off, alone and all together.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "agp/agp_internal.h"
#include "agp_problem.h"

namespace {

std::vector<agp_problem> corpus() {
  std::vector<agp_problem> problems;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    problems.push_back(agp_problem_rows(120, 6, seed));
    problems.push_back(agp_problem_sections(8, 10, seed));
    problems.push_back(agp_problem_labs(8, 8, seed));
  }
  // Tight limits: reductions, bumping, swapping and failures.
  for (unsigned seed = 4; seed <= 6; ++seed) {
    agp_problem p = agp_problem_rows(100, 5, seed);
    p.limits[0].limits.mcells = p.limits[0].limits.hard_mcells = 20;
    p.limits[0].limits.clock = 2;
    p.limits[0].limits.inputs = 12;
    p.options.emplace_back("try_lower_limit", 1);
    problems.push_back(p);
    agp_problem q = agp_problem_labs(6, 8, seed);
    q.limits[0].limits.clock = 1;
    q.options.emplace_back("check_inputs", 1);
    q.options.emplace_back("minimize_total", 1);
    problems.push_back(q);
    agp_problem r = agp_problem_rows(100, 5, seed);
    r.limits[0].limits.mcells = 20;
    r.limits[0].limits.hard_mcells = 22;
    r.limits[0].limits.clock = 2;
    r.limits[0].limits.clear_aload = 2;
    problems.push_back(r);
  }
  return problems;
}

TEST(AgpCorpus, EverySpeedUpGivesTheSameResults) {
  const std::vector<agp_problem> problems = corpus();
  std::vector<std::string> reference;
  agp_speedups = 0;
  for (const agp_problem& p : problems) reference.push_back(agp_problem_report(p, agp_problem_run(p)));
  for (unsigned mode : {AGP_FAST_CLIQUE_MARKS, AGP_FAST_MERGE_INDEX, AGP_FAST_INFERIOR_WALK, AGP_FAST_ALL}) {
    agp_speedups = mode;
    for (std::size_t i = 0; i < problems.size(); ++i)
      EXPECT_EQ(agp_problem_report(problems[i], agp_problem_run(problems[i])), reference[i])
          << "speed-ups " << mode << ", problem " << i;
  }
  agp_speedups = AGP_FAST_ALL;
  int failed = 0;
  for (const std::string& r : reference) failed += r.find(" result 0\n") != std::string::npos;
  EXPECT_GT(failed, 0);  // the corpus reaches the failure paths too
  for (const std::string& r : reference) EXPECT_EQ(r.find("I 68"), std::string::npos) << r;
  if (std::getenv("AGP_SHOW"))
    for (const std::string& r : reference) std::cout << r;
}

}  // namespace
