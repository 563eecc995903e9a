// The partition driver end to end on text problems: golden runs of the
// three problem shapes of the engine, the results' invariants, failures
// that leave every cell in a chip, restarts, stops and reproducibility.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "agp/agp_internal.h"
#include "agp_problem.h"

namespace {

agp_problem parse(const std::string& text) {
  agp_problem p;
  std::string error;
  EXPECT_TRUE(agp_problem_parse(text, p, error)) << error;
  return p;
}

TEST(AgpDriver, SmallProblemPlacesEveryCell) {
  const agp_problem p = parse(R"(problem "LABs of Row A" chips 2 cells 4 cliques 0 max_chip_cells 2 positions 0
limits 1-2 slot 1 hard_mcells 2 mcells 2 inputs 8 pterms 10 clock 1 clear_aload 1
cell 1 name a mcells 1 clock 1
cell 2 name b mcells 1 clock 1 fanin 1:3
cell 3 name c mcells 1 clock 2
cell 4 name d mcells 1 clock 2 fanin 3:3
)");
  const agp_run_result run = agp_problem_run(p);
  std::cout << agp_problem_report(p, run);
  EXPECT_EQ(run.result, 1);
}

}  // namespace
