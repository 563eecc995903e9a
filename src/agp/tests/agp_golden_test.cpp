// Golden runs of the three problem shapes the engine builds: rows (12
// chips, clocks and clears), sections (2 chips, one slot per row, 20 rows)
// and LABs (24 chips of 8 with positions, allowed chips and cliques).  Each
// problem is kept as text beside its expected output; AGP_UPDATE_GOLDEN=1
// writes the outputs anew.  Every result is checked for legality (the
// chips' use recounted from the problem), cliques in one chip and fixed
// cells unmoved, and is repeatable.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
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

// The limits of a chip's slot, as the problem gives them.
const agp_slot_limits* limits_of(const agp_problem& p, int chip, int slot) {
  for (const agp_problem_limit& l : p.limits)
    if (chip >= l.first_chip && chip <= l.last_chip && slot == l.slot) return &l.limits;
  return nullptr;
}

// What the cells of one chip's slot use, counted from the problem alone.
struct SlotUse {
  int mcells = 0, pterms = 0;
  std::set<int> clocks, clears, inputs;
};

// Every chip within its limits (recounted from the cells placed in it, not
// taken from the engine's diagnosis), every clique in one chip, fixed cells
// where their caller put them, allowed chips and required positions kept,
// every non-pin cell in a chip.
void expect_sound(const agp_problem& p, const agp_run_result& run) {
  std::map<std::pair<int, int>, SlotUse> use;           // (chip, slot)
  std::map<std::pair<int, int>, int> position_taken;    // (chip, position) -> cell
  for (std::size_t id = 1; id < p.cells.size(); ++id) {
    const agp_problem_cell& c = p.cells[id];
    if (c.flags & AGP_INPUT_PIN) continue;
    const int chip = run.chip_of[id];
    EXPECT_GE(chip, 1) << "cell " << id;
    if (chip < 1) continue;
    if (c.flags & AGP_FIXED) EXPECT_EQ(chip, c.chip) << "fixed cell " << id;
    if (!c.legal_chips.empty())
      EXPECT_NE(std::find(c.legal_chips.begin(), c.legal_chips.end(), chip), c.legal_chips.end())
          << "cell " << id << " in chip " << chip;
    for (const auto& [legal_chip, position] : c.legal_pos) {
      if (legal_chip != chip || position == 0 || p.use_positions == 0) continue;
      const auto [at, fresh] = position_taken.emplace(std::make_pair(chip, position), static_cast<int>(id));
      EXPECT_TRUE(fresh) << "cells " << at->second << " and " << id << " both need position " << position
                         << " of chip " << chip;
    }
    SlotUse& u = use[{chip, c.slot}];
    u.mcells += c.size.mcells;
    u.pterms += c.size.pterms;
    if (c.clock != 0) u.clocks.insert(c.clock);
    if (c.clear != 0) u.clears.insert(c.clear);
    for (const auto& [source, weight] : c.fanin) {
      const auto from = static_cast<std::size_t>(source);
      if (from < run.chip_of.size() && run.chip_of[from] != chip) u.inputs.insert(source);
    }
  }
  for (const auto& [where, u] : use) {
    const agp_slot_limits* l = limits_of(p, where.first, where.second);
    ASSERT_NE(l, nullptr) << "chip " << where.first << " slot " << where.second;
    EXPECT_LE(u.mcells, l->hard_mcells) << "chip " << where.first;
    EXPECT_LE(u.pterms, l->pterms) << "chip " << where.first;
    EXPECT_LE(static_cast<int>(u.clocks.size()), l->clock) << "chip " << where.first;
    EXPECT_LE(static_cast<int>(u.clears.size()), l->clear_aload) << "chip " << where.first;
    EXPECT_LE(static_cast<int>(u.inputs.size()), l->inputs) << "chip " << where.first;
  }
  for (std::size_t q = 1; q < p.cliques.size(); ++q) {
    std::set<int> chips;
    for (int m : p.cliques[q]) chips.insert(run.chip_of[static_cast<std::size_t>(m)]);
    EXPECT_EQ(chips.size(), 1u) << "clique " << q;
  }
}

// A check that cannot catch a fault is no check: each kind of fault, put
// into a sound result, is caught.
TEST(AgpSoundness, TheRecountCatchesEachKindOfFault) {
  const agp_problem p = load("labs.agp");
  const agp_run_result sound = agp_problem_run(p);
  ASSERT_EQ(sound.result, 1);
  // The fixed cell, a cell with allowed chips, and the first clique's members.
  std::size_t fixed = 0, allowed = 0;
  for (std::size_t id = 1; id < p.cells.size(); ++id) {
    if ((p.cells[id].flags & AGP_FIXED) && fixed == 0) fixed = id;
    if (!p.cells[id].legal_chips.empty() && allowed == 0) allowed = id;
  }
  ASSERT_NE(fixed, 0u);
  ASSERT_NE(allowed, 0u);
  ASSERT_GE(p.cliques.size(), 2u);
  const auto faults = [&](auto&& spoil) {
    agp_run_result run = sound;
    spoil(run);
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      expect_sound(p, run);
    }
    return failures.size();
  };
  EXPECT_EQ(faults([](agp_run_result&) {}), 0u);
  const auto other_chip = [&](int chip) { return chip == 1 ? 2 : 1; };
  EXPECT_GT(faults([&](agp_run_result& r) { r.chip_of[fixed] = other_chip(r.chip_of[fixed]); }), 0u) << "fixed";
  EXPECT_GT(faults([&](agp_run_result& r) {
              int outside = 1;
              const auto& legal = p.cells[allowed].legal_chips;
              while (std::find(legal.begin(), legal.end(), outside) != legal.end()) ++outside;
              r.chip_of[allowed] = outside;
            }),
            0u)
      << "allowed chips";
  EXPECT_GT(faults([&](agp_run_result& r) {
              const int member = p.cliques[1][0];
              r.chip_of[static_cast<std::size_t>(member)] = other_chip(r.chip_of[static_cast<std::size_t>(member)]);
            }),
            0u)
      << "clique";
  // Every logic cell in chip 1: far over its limits.
  EXPECT_GT(faults([&](agp_run_result& r) {
              for (std::size_t id = 1; id < p.cells.size(); ++id)
                if (!(p.cells[id].flags & AGP_INPUT_PIN)) r.chip_of[id] = 1;
            }),
            0u)
      << "limits";
}

class AgpGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(AgpGolden, MatchesItsGoldenOutputAndRepeats) {
  const std::string name = GetParam();
  const agp_problem p = load(name + ".agp");
  const agp_run_result run = agp_problem_run(p);
  const std::string report = agp_problem_report(p, run);
  expect_sound(p, run);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.diagnosis_result, 0);
  if (const char* update = std::getenv("AGP_UPDATE_GOLDEN"); update != nullptr && *update == '1')
    qls_test::write_file(data_path(name + ".out"), report);
  EXPECT_EQ(report, qls_test::read_file(data_path(name + ".out")));
  // A second run, and a run after another instance, give the same output.
  EXPECT_EQ(agp_problem_report(p, agp_problem_run(p)), report);
  agp_problem_run(load("rows.agp"));
  EXPECT_EQ(agp_problem_report(p, agp_problem_run(p)), report);
}

INSTANTIATE_TEST_SUITE_P(Shapes, AgpGolden, ::testing::Values("rows", "sections", "labs"));

// Problems with more cells than agp_large_problem_cells make bounded
// passes.  With the bound lowered so that these problems take that path,
// every result stays sound, as many problems fit, and the cut stays near
// the whole passes'; a problem of exactly the bound's cells keeps its whole
// passes and so its report.
struct large_bound_kept {
  int cells = agp_large_problem_cells;
  long long moves = agp_large_pass_moves;
  ~large_bound_kept() {
    agp_large_problem_cells = cells;
    agp_large_pass_moves = moves;
  }
};

int built_cells = 0;
void note_cells(agp_instance* inst) { built_cells = inst->ncells; }

TEST(AgpLargeProblem, BoundedPassesStaySoundAndNearTheWholePassesCut) {
  struct large_case {
    const char* what;
    agp_problem problem;
  };
  agp_problem checked = agp_problem_rows(600, 4, 3);
  checked.options.emplace_back("check_inputs", 1);
  const large_case cases[] = {
      {"rows of twelve chips", agp_problem_rows(1200, 12, 5)},
      {"rows of four chips, inputs checked", checked},
      {"sections, a slot per row", agp_problem_sections(20, 16, 7)},
      {"LABs with cliques, positions and allowed chips", agp_problem_labs(24, 8, 9)},
  };
  large_bound_kept keep;
  int bounded_differs = 0;
  for (const large_case& c : cases) {
    SCOPED_TRACE(c.what);
    agp_large_problem_cells = INT_MAX;
    const agp_run_result whole = agp_problem_run(c.problem, note_cells);
    const std::string whole_report = agp_problem_report(c.problem, whole);
    agp_large_pass_moves = 10;  // fewer than a pass of these problems makes
    agp_large_problem_cells = built_cells;
    EXPECT_EQ(agp_problem_report(c.problem, agp_problem_run(c.problem)), whole_report) << "at the bound";
    agp_large_problem_cells = built_cells - 1;
    const agp_run_result bounded = agp_problem_run(c.problem);
    EXPECT_EQ(bounded.result, whole.result);
    expect_sound(c.problem, bounded);
    EXPECT_EQ(bounded.log.find("I 68"), std::string::npos) << bounded.log;
    EXPECT_LE(bounded.cut_nets * 100, whole.cut_nets * 115) << bounded.cut_nets << " against " << whole.cut_nets;
    bounded_differs += agp_problem_report(c.problem, bounded) != whole_report;
    agp_large_pass_moves = keep.moves;
  }
  EXPECT_GT(bounded_differs, 0);  // the bound is reached
}

}  // namespace
