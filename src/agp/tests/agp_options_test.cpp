// Options and their ini overrides, the weight scales, the reduction
// arithmetic, and the problem model's fan-out lists and clique rules.

#include <gtest/gtest.h>

#include "agp/agp_internal.h"
#include "agp_problem.h"

namespace {

// Parses a fixed two-chip problem and then replaces its name, so that a row can vary the name
// alone. A parse failure is recorded by EXPECT_TRUE but does not stop the run: the problem is
// returned either way.
agp_problem small(const std::string& name) {
  agp_problem p;
  std::string error;
  EXPECT_TRUE(agp_problem_parse(R"(problem "x" chips 2 cells 2 cliques 0 max_chip_cells 2
limits 1-2 slot 1 hard_mcells 2 mcells 2
cell 1 mcells 1
cell 2 mcells 1 fanin 1
)", p, error)) << error;
  p.name = name;
  return p;
}

// These keep the values of the latest run until note is called again, so the checks on a run must
// come before the next one.
agp_partition_options seen;
long long seen_cost1, seen_cost2;

// Called during a run with the live instance. It copies the options by value and also the two
// process-wide costs, and keeps no pointer to the instance.
void note(agp_instance* instance) {
  seen = instance->options;
  seen_cost1 = agp_net_cost1;
  seen_cost2 = agp_net_cost2;
}

// Replaces the whole ini list, so a run sees just the overrides given here. The problem is taken
// by value, which leaves the caller's copy unchanged.
agp_run_result run_with(agp_problem p, std::vector<std::pair<std::string, std::string>> ini) {
  p.ini = std::move(ini);
  return agp_problem_run(p, note);
}

// The problem name decides which cost key is read. Every run sets all three keys to different
// values, so the cost itself tells the key: 3 is the column key, 7 the row key and 9 the section
// key.
TEST(AgpOptions, CostKeysByProblemName) {
  struct row {
    const char* name;
    long long cost2;  // with agp_col_cost2 3, agp_row_cost2 7, agp_sect_cost2 9
    // Whether the log must hold message 68 38, which names a key set by the ini file. The override
    // takes effect in the rows with false as well, but without the message.
    bool announced;
  } rows[] = {
      {"Rows of Chip", 3, false},
      {"Sections of Chip", 3, false},
      {"LABs of Row A", 3, false},
      {"LABs of Row B Section 2", 3, false},
      {"AGP chip", 7, true},
      {"agp CHIP", 7, true},
      {"LATTIX sections", 9, false},
  };
  // The cost is checked twice because it lives in two places, the instance's options and the
  // process-wide agp_net_cost2, which must agree.
  for (const row& r : rows) {
    const agp_run_result run =
        run_with(small(r.name), {{"agp_col_cost2", "3"}, {"agp_row_cost2", "7"}, {"agp_sect_cost2", "9"}});
    EXPECT_EQ(seen.net_cost2, r.cost2) << r.name;
    EXPECT_EQ(seen_cost2, r.cost2) << r.name;
    EXPECT_EQ(run.log.find("M 68 38") != std::string::npos, r.announced) << r.name << "\n" << run.log;
  }
}

TEST(AgpOptions, SwitchesNumbersScalesAndClamps) {
  struct row {
    const char* key;
    const char* value;
    // A pointer to member lets one table check different fields, as long as they are plain ints.
    int agp_partition_options::*field;
    int expected;
  } rows[] = {
      {"agp_check_inputs", "on", &agp_partition_options::check_inputs, 1},
      {"agp_check_inputs", "ON", &agp_partition_options::check_inputs, 1},
      {"agp_check_inputs", "1", &agp_partition_options::check_inputs, 0},
      {"agp_max_gain", "0", &agp_partition_options::max_gain, 1},
      {"agp_max_gain", "9", &agp_partition_options::max_gain, 5},
      {"agp_max_gain", "3", &agp_partition_options::max_gain, 3},
      {"agp_max_move_candidate", "500", &agp_partition_options::max_move_candidate, 99},
      {"agp_max_move_candidate", "0", &agp_partition_options::max_move_candidate, 1},
      {"agp_max_global_pass", "-4", &agp_partition_options::max_global_pass, 0},
      {"agp_max_bipartition_pass", "-1", &agp_partition_options::max_bipartition_pass, 0},
      {"agp_max_move_percentage", "-50", &agp_partition_options::max_move_percentage, 0},
      {"agp_max_move_percentage", "x", &agp_partition_options::max_move_percentage, 0},
  };
  // Numbers are forced into a range: a gain of 9 becomes 5 and 0 becomes 1, 500 candidates become
  // 99, and negative passes or percentages become 0. A switch takes "on" in either case, but "1"
  // leaves it 0. The problem is named "AGP chip" because overrides are announced for that name.
  for (const row& r : rows) {
    const agp_run_result run = run_with(small("AGP chip"), {{r.key, r.value}});
    EXPECT_EQ(seen.*r.field, r.expected) << r.key << "=" << r.value;
    // The message quotes the ini text, not the stored value: for a gain of 9 it says 9 although
    // the option holds 5.
    EXPECT_NE(run.log.find(std::string("M 68 38: The ini file sets ") + r.key + " to " + r.value), std::string::npos)
        << run.log;
  }
  // The scale multiplies both costs: the plain 1 and 5 become 4 and 20.
  run_with(small("LABs of Row A"), {{"agp_swap_weight_scale", "4"}});
  EXPECT_EQ(seen_cost1, 4);
  EXPECT_EQ(seen_cost2, 20);
  // Running again with an empty ini list shows that the scale of the run before does not carry
  // over, although the costs are process-wide.
  run_with(small("LABs of Row A"), {});
  EXPECT_EQ(seen_cost1, 1);
  EXPECT_EQ(seen_cost2, 5);
}

// Each call overwrites a process-wide scale, so each check must directly follow its own call.
TEST(AgpOptions, WeightScales) {
  agp_set_place_max_weight(31);
  EXPECT_EQ(agp_place_weight_scale, 1);
  agp_set_place_max_weight(64);
  EXPECT_EQ(agp_place_weight_scale, 2);
  agp_set_swap_max_weight(1);
  EXPECT_EQ(agp_swap_weight_scale, 1);
  agp_set_swap_max_weight(9);
  EXPECT_EQ(agp_swap_weight_scale, 4);
}

// --- Reduction arithmetic ------------------------------------------------------------------

TEST(AgpReduce, AmountsToLowerALimit) {
  struct row {
    // The fixed column counts members, not macrocells: the fixed cells below have no size, yet
    // they still bound how far the limit may fall.
    int limit, used, other_room, fixed, movable;
    int size_to_reduce, chip_count;
  } rows[] = {
      // b = min(room / 2, L / 5); amount = L + b - U, at most L - fixed and L / 2.
      {20, 20, 10, 0, 20, 4, 1},    // b 4; ceil(20/20) = 1
      {20, 18, 100, 0, 18, 6, 3},   // b 4: 6; min(18, 1) + 2 = 3
      {40, 40, 2, 0, 40, 1, 2},     // b 1; ceil(40/20) = 2
      {10, 10, 100, 8, 2, 2, 1},    // L - amount = fixed: kept
      {10, 10, 100, 9, 1, 1, 1},    // L - amount < fixed: 10 - 9
      {4, 1, 100, 0, 1, 2, 0},      // the new limit would be 0: nothing to reduce
      {10, 2, 100, 0, 2, 5, 9},     // L / 2 caps 10
      {21, 21, 100, 0, 1, 4, 1},    // ceil(21/20) = 2, but only one movable member
  };
  for (const row& r : rows) {
    agp_problem p;
    p.name = "x";
    p.nchips = 2;
    p.max_chip_cells = 100;
    // An upper bound on the cells needed, as movable never exceeds used in these rows. Entry 0
    // stays unused because cell ids start at 1.
    const int ncells = r.used + r.fixed + 1;
    p.cells.assign(static_cast<std::size_t>(ncells) + 1, agp_problem_cell{});
    p.cliques.assign(1, {});
    // Chip 1: movable members of one macrocell each up to the used count
    // (the rest in one big cell), then the fixed ones; one cell on chip 2.
    for (int i = 1; i <= r.movable; ++i) {
      // The last movable cell takes what the others leave: with used 18 and movable 18 it gets 1,
      // with used 21 and movable 1 it gets all 21.
      p.cells[static_cast<std::size_t>(i)].size.mcells = i < r.movable ? 1 : r.used - r.movable + 1;
      p.cells[static_cast<std::size_t>(i)].chip = 1;
    }
    for (int i = r.movable + 1; i <= r.movable + r.fixed; ++i) {
      p.cells[static_cast<std::size_t>(i)].chip = 1;
      p.cells[static_cast<std::size_t>(i)].flags = AGP_FIXED;
    }
    // Cuts the list to entry 0, the movable and fixed cells and one more, which goes to chip 2 and
    // adds no macrocells there.
    p.cells.resize(static_cast<std::size_t>(r.movable + r.fixed) + 2);
    p.cells.back().chip = 2;
    // One limit record for each chip, so that the room on chip 2 can differ from the limit under
    // test.
    agp_problem_limit l1{1, 1, 1, {}}, l2{2, 2, 1, {}};
    l1.limits.mcells = l1.limits.hard_mcells = r.limit;
    l2.limits.mcells = l2.limits.hard_mcells = r.other_room;
    p.limits = {l1, l2};
    agp_problem_prepare_process();
    agp_built_problem b;
    agp_problem_build(p, b);
    agp_set_chip_used_members();
    agp_chip* chip = b.instance->chips[1];
    // Confirms that the cells add up to the row's used count before the results are compared. In
    // the first row b is min(10 / 2, 20 / 5) = 4, so the amount is 20 + 4 - 20 = 4.
    ASSERT_EQ(chip->used[1].mcells, r.used) << r.limit;
    EXPECT_EQ(agp_get_size_to_reduce(chip, 1), r.size_to_reduce) << "L " << r.limit << " U " << r.used;
    EXPECT_EQ(agp_reduce_chip_count(chip, 1), r.chip_count) << "L " << r.limit << " U " << r.used;
  }
}

// --- Problem model -------------------------------------------------------------------------

TEST(AgpModel, FanoutListsCliquesAndSlots) {
  agp_problem_prepare_process();
  agp_problem p;
  std::string error;
  // In "fanin 4:1" the source is cell 4 and the weight 1. Cell 1 thus feeds cells 2, 3 and 4 of
  // clique 1 and the lone cell 7.
  ASSERT_TRUE(agp_problem_parse(R"(problem "x" chips 2 cells 7 cliques 2 max_chip_cells 8
limits 1-2 slot 1 hard_mcells 8 mcells 8
cell 1 fanin 4:1
cell 2 fanin 1:2
cell 3 fanin 1:3
cell 4 fanin 1:4
cell 5 chip 1 fixed 1
cell 6 chip 2 slot 15
cell 7 fanin 1:5
clique 1 members 2,3,4
clique 2 members 5,6
)", p, error)) << error;
  agp_built_problem b;
  agp_problem_build(p, b);
  agp_instance* inst = b.instance;
  // Three members of one foreign clique: one entry, the summed weight.
  const agp_cell* c1 = inst->cells[1];
  ASSERT_EQ(c1->fanout.count, 2);
  // The merged entry points at the clique's first member, cell 2, and stands for cells 3 and 4
  // too.
  EXPECT_EQ(c1->fanout.cells[0], inst->cells[2]);
  EXPECT_EQ(c1->fanout.weights[0], 2 + 3 + 4);
  EXPECT_EQ(c1->fanout.cells[1], inst->cells[7]);
  // A member's edge from its own clique is left out of the clique's inputs.
  const agp_clique* q1 = inst->cliques[1];
  ASSERT_EQ(q1->inputs.count, 1);
  EXPECT_EQ(q1->inputs.cells[0], c1);
  EXPECT_EQ(q1->inputs.weights[0], 9);
  // The one edge leaving the clique runs from cell 4 to cell 1.
  ASSERT_EQ(q1->outputs.count, 1);
  EXPECT_EQ(q1->outputs.cells[0], c1);
  // The slot count must cover slot 15 of cell 6, although the limits line names slot 1 alone.
  EXPECT_EQ(inst->nslots, 15);
  // Members pinned to different chips: the clique keeps the first one's.
  EXPECT_EQ(inst->cliques[2]->chip, inst->chips[1]);
  // The member list ends with a null pointer.
  std::vector<agp_cell*> members = {inst->cells[5], inst->cells[6], nullptr};
  agp_clique extra{};
  // Undoes what the build set up, so that the same two cells can be offered to a second clique.
  inst->cliques[2]->chip = nullptr;
  for (agp_cell* m : {inst->cells[5], inst->cells[6]}) m->clique = nullptr;
  // The result 0 reports the conflicting chips, yet the clique still receives the chip of its
  // first member.
  EXPECT_EQ(agp_init_clique(inst, &extra, members.data()), 0);
  EXPECT_EQ(extra.chip, inst->chips[1]);
  // Points the cells back at the instance's own clique, because extra is a local that is gone
  // before b is.
  for (agp_cell* m : {inst->cells[5], inst->cells[6]}) m->clique = inst->cliques[2];
}

TEST(AgpModel, SlotsPastFifteenGrowTheTables) {
  agp_problem p = agp_problem_sections(20, 6, 4);
  // Does a full run rather than a build alone, so the grown tables are used as well as allocated.
  const agp_run_result run = agp_problem_run(p);
  EXPECT_EQ(run.result, 1) << run.log;
  EXPECT_EQ(run.log.find("I 68"), std::string::npos) << run.log;
}

}  // namespace
