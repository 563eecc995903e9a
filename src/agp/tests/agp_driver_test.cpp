// The partition driver end to end on text problems: overflow that leaves
// every cell in a chip with the excess totalled, the restarts an input
// excess causes, a stop request, pinned cells and cells of no chip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>

#include "agp/agp_internal.h"
#include "agp_problem.h"

namespace {

agp_problem parse(const std::string& text) {
  agp_problem p;
  std::string error;
  EXPECT_TRUE(agp_problem_parse(text, p, error)) << error;
  return p;
}

// The excess of every chip recounted from the result: sizes by summing
// the members, clocks by counting distinct ids.
agp_diagnosis recount_excess(const agp_problem& p, const agp_run_result& run) {
  agp_diagnosis d{};
  for (int chip = 1; chip <= p.nchips; ++chip) {
    agp_slot_limits lim{};
    for (const agp_problem_limit& l : p.limits)
      if (chip >= l.first_chip && chip <= l.last_chip && l.slot == 1) lim = l.limits;
    long long mcells = 0, pterms = 0;
    std::set<int> clocks;
    for (std::size_t id = 1; id < p.cells.size(); ++id) {
      if (run.chip_of[id] != chip) continue;
      mcells += p.cells[id].size.mcells;
      pterms += p.cells[id].size.pterms;
      if (p.cells[id].clock != 0) clocks.insert(p.cells[id].clock);
    }
    d.mcells += static_cast<int>(std::max(0LL, mcells - lim.mcells));
    d.pterms += static_cast<int>(std::max(0LL, pterms - lim.pterms));
    d.clock += std::max(0, static_cast<int>(clocks.size()) - lim.clock);
  }
  return d;
}

constexpr const char* kOverflow = R"(problem "LABs of Row A" chips 2 cells 7 cliques 1 max_chip_cells 3
limits 1-2 slot 1 hard_mcells 3 mcells 3 inputs 20 pterms 8 clock 1 clear_aload 4
cell 1 name a mcells 1 pterms 4 clock 1
cell 2 name b mcells 1 pterms 4 clock 2 fanin 1
cell 3 name c mcells 1 pterms 4 clock 1 fanin 2
cell 4 name d mcells 1 pterms 4 clock 2 fanin 3
cell 5 name e mcells 1 pterms 4 clock 1 fanin 4
cell 6 name f mcells 1 pterms 4 clock 2 fanin 5
cell 7 name g mcells 1 pterms 4 clock 3 fanin 6
clique 1 members 2,3
)";

TEST(AgpDriver, MoreCellsThanTheHardLimitsHoldStillLeavesEveryCellInAChip) {
  const agp_problem p = parse(kOverflow);
  const agp_run_result run = agp_problem_run(p);
  EXPECT_EQ(run.result, 0);
  for (std::size_t id = 1; id < p.cells.size(); ++id) EXPECT_GE(run.chip_of[id], 1) << "cell " << id;
  EXPECT_EQ(run.chip_of[2], run.chip_of[3]);
  EXPECT_NE(run.log.find("error 2001 cell "), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("ended at hh:mm:ss -- failed"), std::string::npos);
  const agp_diagnosis expected = recount_excess(p, run);
  EXPECT_EQ(run.diagnosis.mcells, expected.mcells);
  EXPECT_EQ(run.diagnosis.pterms, expected.pterms);
  EXPECT_EQ(run.diagnosis.clock, expected.clock);
  EXPECT_GT(run.diagnosis.mcells, 0);
  EXPECT_EQ(run.diagnosis_result, 1);
  if (std::getenv("AGP_SHOW")) std::cout << agp_problem_report(p, run);
}

// Two cells per chip, each fed by two pins of its own: four inputs per chip
// where one is allowed, with nothing to evict.
constexpr const char* kTooManyInputs = R"(problem "LABs of Row A" chips 2 cells 12 cliques 0 max_chip_cells 2
limits 1-2 slot 1 hard_mcells 2 mcells 2 inputs 1 pterms 20 clock 4 clear_aload 4
cell 1 name p1 flags input_pin
cell 2 name p2 flags input_pin
cell 3 name p3 flags input_pin
cell 4 name p4 flags input_pin
cell 5 name p5 flags input_pin
cell 6 name p6 flags input_pin
cell 7 name p7 flags input_pin
cell 8 name p8 flags input_pin
cell 9 name a mcells 1 fanin 1,2
cell 10 name b mcells 1 fanin 3,4
cell 11 name c mcells 1 fanin 5,6
cell 12 name d mcells 1 fanin 7,8
)";

std::vector<std::pair<int, long long>> seen_costs;

void note_costs(agp_instance* instance) { seen_costs.emplace_back(instance->options.check_inputs, agp_net_cost2); }

TEST(AgpDriver, InputExcessRestartsWithInputCheckingThenCheaperNetsThenFails) {
  const agp_problem p = parse(kTooManyInputs);
  seen_costs.clear();
  const agp_run_result run = agp_problem_run(p, note_costs);
  EXPECT_EQ(run.result, 0);
  // Restart with check_inputs on, then net_cost2 halved plus 1 until
  // 2 x net_cost1 >= net_cost2.
  const std::vector<std::pair<int, long long>> expected = {{0, 5}, {1, 5}, {1, 3}, {1, 2}};
  EXPECT_EQ(seen_costs, expected);
  const std::size_t failed = run.log.find("D 68 39: Partitioning 'LABs of Row A' failed because:");
  ASSERT_NE(failed, std::string::npos) << run.log;
  const std::string tail = run.log.substr(failed);
  const std::size_t inputs = tail.find("[chip 1] has too many (4/1) inputs");
  ASSERT_NE(inputs, std::string::npos) << tail;
  // Reported with the chip's first member.
  EXPECT_NE(tail.find("error 2005 cell 9 'a' chip 1", inputs), std::string::npos) << tail;
  // An input excess alone is no excess to the diagnosis.
  EXPECT_EQ(run.diagnosis_result, 0);
  EXPECT_EQ(run.diagnosis.inputs, 6);
  EXPECT_EQ(run.diagnosis.mcells, 0);
  if (std::getenv("AGP_SHOW")) std::cout << agp_problem_report(p, run);
}

int callbacks = 0;

void stop_now(agp_instance*) {
  callbacks += 1;
  agp_set_stop_and_gen_rpt();
}

TEST(AgpDriver, StopFromTheCallbackEndsTheRunWithResultZero) {
  agp_problem p = agp_problem_rows(60, 4, 3);
  callbacks = 0;
  const agp_run_result run = agp_problem_run(p, stop_now);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(callbacks, 1);
  for (std::size_t id = 1; id < p.cells.size(); ++id)
    if (!(p.cells[id].flags & AGP_INPUT_PIN)) { EXPECT_GE(run.chip_of[id], 1) << "cell " << id; }
  // The stop request ends with the instance: the next run is not stopped.
  EXPECT_EQ(agp_problem_run(p).result, 1);
}

TEST(AgpDriver, PinnedCellsStayAndCellsOfChipZeroBelongToNone) {
  const agp_problem p = parse(R"(problem "LABs of Row A" chips 3 cells 6 cliques 1 max_chip_cells 3
limits 1-3 slot 1 hard_mcells 3 mcells 3 inputs 20 pterms 20 clock 4 clear_aload 4
cell 1 name a mcells 1 fixed 3
cell 2 name b mcells 1 fanin 1:9
cell 3 name c mcells 1 chip 0 fanin 2
cell 4 name d mcells 1 fanin 2:4
cell 5 name e mcells 1 fixed 2
cell 6 name f mcells 1 fanin 5:2
clique 1 members 4,5
)");
  const agp_run_result run = agp_problem_run(p);
  EXPECT_EQ(run.result, 1) << run.log;
  EXPECT_EQ(run.chip_of[1], 3);
  EXPECT_EQ(run.chip_of[5], 2);
  EXPECT_EQ(run.chip_of[4], 2);  // with its fixed clique partner
  EXPECT_EQ(run.chip_of[3], 0);
  EXPECT_EQ(run.chip_of[2], 3);  // the heavy edge pulls it to its source
}

TEST(AgpDriver, ACliquePinnedToChipZeroTakesItsMembersAlong) {
  const agp_problem p = parse(R"(problem "LABs of Row A" chips 2 cells 3 cliques 1 max_chip_cells 3
limits 1-2 slot 1 hard_mcells 3 mcells 3 inputs 4
cell 1 name pinned mcells 1 fixed 0
cell 2 name member mcells 1
cell 3 name other mcells 1 fanin 2
clique 1 members 1,2
)");
  const agp_run_result run = agp_problem_run(p);
  EXPECT_EQ(run.result, 1) << run.log;
  EXPECT_EQ(run.chip_of[1], 0);
  EXPECT_EQ(run.chip_of[2], 0);
  EXPECT_GE(run.chip_of[3], 1);
}

TEST(AgpDriver, ACellThatFitsNowhereBumpsAMovableMemberElsewhere) {
  // p, allowed anywhere, is placed first (harder: an aload) and takes chip
  // 1, the only chip q may use.
  const agp_problem p = parse(R"(problem "LABs of Row A" chips 2 cells 2 cliques 0 max_chip_cells 1
limits 1-2 slot 1 hard_mcells 1 mcells 1 aload 1 clear_aload 1
cell 1 name p mcells 1 aload 1 legal_chips 1,2
cell 2 name q mcells 1 legal_chips 1
)");
  const agp_run_result run = agp_problem_run(p);
  EXPECT_EQ(run.result, 1) << run.log;
  EXPECT_EQ(run.chip_of[1], 2);
  EXPECT_EQ(run.chip_of[2], 1);
  EXPECT_EQ(run.log.find("swapping"), std::string::npos) << run.log;
}

TEST(AgpDriver, ASlotWithoutRoomRanksLastAndIsNeverDividedBy) {
  const agp_problem p = parse(R"(problem "LABs of Row A" chips 3 cells 4 cliques 1 max_chip_cells 2
limits 1 slot 1 hard_mcells 2 mcells 0
limits 2-3 slot 1 hard_mcells 2 mcells 2
cell 1 name a
cell 2 name b
cell 3 name c
cell 4 name d fanin 3
clique 1 members 3,4
)");
  const agp_run_result run = agp_problem_run(p);
  EXPECT_EQ(run.result, 1) << run.log;
  for (int id = 1; id <= 4; ++id) EXPECT_GE(run.chip_of[static_cast<std::size_t>(id)], 2) << id;
}

TEST(AgpDriver, AReductionThatAsksToStartOverWithNothingChangedEndsTheRun) {
  // The pinned cell alone exceeds the chip's limit of 0: every reduction
  // asks to start over, and the run gives up instead of repeating it.
  const agp_problem p = parse(R"(problem "LABs of Row A" chips 1 cells 2 cliques 0 max_chip_cells 2
limits 1 slot 1 hard_mcells 0 mcells 0
cell 1 name pinned mcells 1 fixed 1
cell 2 name other chip 1
)");
  const agp_run_result run = agp_problem_run(p);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.chip_of[2], 1);
  EXPECT_NE(run.log.find("-- failed"), std::string::npos) << run.log;
}

int used_mcells(const agp_chip* chip) {
  int sum = 0;
  for (int i = 0; i < chip->members.count; ++i) sum += chip->members.cells[i]->size.mcells;
  return sum;
}

TEST(AgpDriver, RepartitionEntriesAfterTheCallerChangedLimits) {
  agp_problem_prepare_process();
  agp_built_problem b;
  agp_problem_build(agp_problem_rows(80, 4, 2), b);
  agp_instance* inst = b.instance;
  ASSERT_EQ(agp_assign_all_cells(inst, nullptr), 1);
  EXPECT_EQ(agp_cells_fit_in_limits(inst), 1);
  // The caller lowers chip 2's limits below its use: the cells beyond
  // them are evicted and placed again elsewhere.
  agp_chip* chip2 = inst->chips[2];
  const int before = used_mcells(chip2);
  chip2->limits[1].mcells = chip2->limits[1].hard_mcells = before - 3;
  EXPECT_EQ(agp_cells_fit_in_limits(inst), 0);
  EXPECT_EQ(agp_repartition_size_change(inst), 1);
  EXPECT_LE(used_mcells(chip2), before - 3);
  EXPECT_EQ(agp_cells_fit_in_limits(inst), 1);
  // Lowering chip 3's soft limit and partitioning again keeps every chip
  // within its limits.
  EXPECT_EQ(agp_reduce_and_repartition(inst, inst->chips[3]), 1);
  EXPECT_EQ(agp_cells_fit_in_limits(inst), 1);
  for (int id = 1; id <= inst->ncells; ++id)
    if (!(inst->cells[id]->flags & AGP_INPUT_PIN)) { EXPECT_NE(inst->cells[id]->chip, nullptr) << id; }
}

TEST(AgpDriver, AOneCellInstanceDrawsFortyOneFirstAfterEveryEntry) {
  agp_problem_prepare_process();
  agp_problem p = parse(R"(problem "x" chips 1 cells 1 cliques 0 max_chip_cells 1
limits 1 slot 1 hard_mcells 1 mcells 1
cell 1 mcells 1
)");
  agp_built_problem one;
  agp_problem_build(p, one);
  EXPECT_EQ(agp_rand(100), 41);
  agp_built_problem other;
  agp_problem_build(agp_problem_rows(20, 2, 1), other);
  agp_rand(100);
  agp_set_handle(one.instance);
  EXPECT_EQ(agp_rand(100), 41);
  agp_diagnosis d;
  agp_diagnose_chips(one.instance, &d);
  EXPECT_EQ(agp_rand(100), 41);
}

}  // namespace
