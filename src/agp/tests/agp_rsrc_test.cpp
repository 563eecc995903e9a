// Resource legality: the edge cases of the counting rules, the numeric
// evaluations, and random add/delete sequences whose incremental records
// must equal a recount from the members after every step.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <cstring>

#include "agp/agp_internal.h"
#include "agp_problem.h"

namespace {

// Uses EXPECT_TRUE because gtest's ASSERT macros cannot be used in a function that returns a
// value. After a failure the caller still gets the problem as far as it was parsed.
agp_problem rsrc_parse(const std::string& text) {
  agp_problem p;
  std::string error;
  EXPECT_TRUE(agp_problem_parse(text, p, error)) << error;
  return p;
}

// Prepares the process state and then builds, in that order, and holds the result for the length
// of a test. The accessors index the instance's arrays with the ids written in the problem text,
// which start at 1, and do no range check.
struct built {
  agp_built_problem b;
  explicit built(const std::string& text) {
    agp_problem_prepare_process();
    agp_problem_build(rsrc_parse(text), b);
  }
  agp_instance* inst() const { return b.instance; }
  agp_cell* cell(int id) const { return b.instance->cells[id]; }
  agp_chip* chip(int id) const { return b.instance->chips[id]; }
};

// Reads the chip's running count for a slot and kind; for signals such as clocks this counts
// different ids, not the cells using them.
int distinct(const agp_chip* chip, int slot, int kind) { return agp_globals_distinct(&chip->globals, slot, kind); }

TEST(AgpGlobals, CountingRules) {
  built t(R"(problem "x" chips 1 cells 6 cliques 0 max_chip_cells 6
option group_threshold 2
limits 1 slot 1 hard_mcells 6 mcells 6 clock 4 clear_aload 4 aload 4
cell 1 clock 3
cell 2 clock 3
cell 3 clear 2 aload 5
cell 4 aload 5 group 7
cell 5 group 7
cell 6 group 7
)");
  agp_chip* c = t.chip(1);
  // Ids 3 and 3 count once; the count falls to 0 only with the last user.
  agp_add_member(c, t.cell(1));
  agp_add_member(c, t.cell(2));
  EXPECT_EQ(distinct(c, 1, AGP_G_CLOCK), 1);
  agp_delete_member(t.cell(1), nullptr);
  // Cell 2 still uses clock 3, so removing cell 1 must not lower the count.
  EXPECT_EQ(distinct(c, 1, AGP_G_CLOCK), 1);
  agp_delete_member(t.cell(2), nullptr);
  EXPECT_EQ(distinct(c, 1, AGP_G_CLOCK), 0);
  // Clear 2 and aload 5 share the clear_aload count; aload counts again.
  agp_add_member(c, t.cell(3));
  EXPECT_EQ(distinct(c, 1, AGP_G_CLEAR_ALOAD), 2);
  EXPECT_EQ(distinct(c, 1, AGP_G_ALOAD), 1);
  agp_add_member(c, t.cell(4));
  // Cell 4 brings aload 5 again, so neither count moves.
  EXPECT_EQ(distinct(c, 1, AGP_G_CLEAR_ALOAD), 2);
  EXPECT_EQ(distinct(c, 1, AGP_G_ALOAD), 1);
  // Group 7 with threshold 2 counts from its third cell on.
  agp_add_member(c, t.cell(5));
  // Cells 4 and 5 make two users of group 7, which does not exceed the threshold of 2.
  EXPECT_EQ(distinct(c, 1, AGP_G_GROUP), 0);
  EXPECT_EQ(agp_globals_are_legal(&c->globals, c->limits, 0), 1);
  agp_add_member(c, t.cell(6));
  EXPECT_EQ(distinct(c, 1, AGP_G_GROUP), 1);
  // The limits line gives no group limit, so a single counted group is already too many.
  EXPECT_EQ(agp_globals_are_legal(&c->globals, c->limits, 0), 0);
  agp_delete_member(t.cell(5), nullptr);
  // Two users remain, so the group stops counting and the chip is legal again.
  EXPECT_EQ(agp_globals_are_legal(&c->globals, c->limits, 0), 1);
}

TEST(AgpGlobals, SimpleSlotsSkipPresetCeAndExpanders) {
  struct row {
    const char* extra;  // the cell of slot 2
    // The expected simple flags of slots 1 and 2. A preset or a shared expander costs just its own
    // slot the flag, while an expander count in slot 2 also takes it from slot 1.
    int simple1, simple2;
  } rows[] = {
      {"cell 2 slot 2 clock 1", 1, 1},
      {"cell 2 slot 2 preset 1", 1, 0},
      {"cell 2 slot 2 shared 4", 1, 0},
      {"cell 2 slot 2 expander_count 1", 0, 0},  // an expander count anywhere: no slot is simple
  };
  for (const row& r : rows) {
    built t(std::string("problem \"x\" chips 1 cells 2 cliques 0 max_chip_cells 2\n"
                        "limits 1 slot 1 hard_mcells 2 mcells 2 clock 1\n"
                        "limits 1 slot 2 hard_mcells 2 mcells 2 clock 1\n"
                        "cell 1 slot 1 clock 1\n") +
            r.extra + "\n");
    // The flags come from the cells of the whole problem and are set by the build, before a chip
    // has any member.
    EXPECT_EQ(t.inst()->slot_maxima[1].slot_simple, r.simple1) << r.extra;
    EXPECT_EQ(t.inst()->slot_maxima[2].slot_simple, r.simple2) << r.extra;
    // A simple slot never fails on the kinds it skips (their limits are 0).
    agp_add_member(t.chip(1), t.cell(1));
    EXPECT_EQ(agp_globals_are_legal(&t.chip(1)->globals, t.chip(1)->limits, 0), 1) << r.extra;
  }
}

TEST(AgpEval, SizesSetsAndInputsWithoutChecking) {
  built t(R"(problem "x" chips 2 cells 3 cliques 0 max_chip_cells 3
limits 1-2 slot 1 hard_mcells 3 mcells 3 pterms 4
cell 1 mcells 1 pterms 2 legal_chips 2
cell 2 mcells 1 pterms 2
cell 3 mcells 1 pterms 1 fanin 1,2
)");
  agp_size used{}, size{};
  agp_slot_limits lim{};
  lim.mcells = 3;
  lim.pterms = 4;
  used.mcells = 3;
  used.pterms = 3;
  size.mcells = 2;
  size.pterms = 2;
  // The penalty is 10000 plus the total excess: mcells 3 + 2 - 3 = 2 and pterms 3 + 2 - 4 = 1,
  // giving -10003.
  EXPECT_EQ(agp_size_would_be_legal_eval(&used, &size, &lim), -10000 - 2 - 1);
  size = agp_size{};
  // Adding nothing to a chip within its limits costs nothing.
  EXPECT_EQ(agp_size_would_be_legal_eval(&used, &size, &lim), 0);
  // Chip 1 holds one member that is not allowed there.
  agp_add_member(t.chip(1), t.cell(1));
  // Cell 1 may go to chip 2 alone, yet agp_add_member places it on chip 1 and merely counts it as
  // illegal. Legality has to be asked for before adding.
  EXPECT_EQ(t.chip(1)->set.illegal, 1);
  // Cell 2 is allowed anywhere; the extra 1 in the penalty is the illegal member already on the
  // chip.
  EXPECT_EQ(agp_set_would_be_legal_eval(&t.chip(1)->set, t.cell(2)), -10001);
  EXPECT_EQ(agp_set_would_be_legal_eval(&t.chip(2)->set, t.cell(2)), 0);
  // With check_inputs off the input records are inert.
  agp_inputs in{};
  agp_inputs_malloc(&in, 0);
  // Cell 3 has two sources, but even a record allocated for 0 inputs accepts it.
  EXPECT_EQ(agp_inputs_would_be_legal(&in, t.cell(3)), 1);
  EXPECT_EQ(agp_inputs_would_be_legal_eval(&in, &in, t.cell(3)), 0);
  agp_inputs_free(&in);
}

TEST(AgpPositions, LoneCellsAndCliques) {
  built t(R"(problem "x" chips 2 cells 5 cliques 1 max_chip_cells 4 positions 1
limits 1-2 slot 1 hard_mcells 4 mcells 4
cell 1 name free_cell
cell 2 name zero legal_pos 1:0,2:3
cell 3 name three legal_pos 1:3,2:3
cell 4 name m1 legal_pos 1:2,2:2
cell 5 name m2 legal_pos 1:2,2:1
clique 1 members 4,5
)");
  agp_positions* pos = t.chip(1)->positions;
  // A cell without a legal_pos entry is not bound to a position and fits.
  EXPECT_EQ(agp_positions_would_be_legal(pos, t.cell(1)), 1);
  // Position 0 for a chip means that the cell has no place there.
  EXPECT_EQ(agp_positions_would_be_legal(pos, t.cell(2)), 0);
  EXPECT_EQ(agp_positions_would_be_legal(pos, t.cell(3)), 1);
  agp_add_member(t.chip(1), t.cell(3));
  EXPECT_EQ(agp_positions_would_be_legal(t.chip(1)->positions, t.cell(3)), 0);  // position 3 taken
  // Both clique members need position 2 of chip 1, but different ones in chip 2.
  EXPECT_EQ(agp_positions_would_be_legal(t.chip(1)->positions, t.cell(4)), 0);
  EXPECT_EQ(agp_positions_would_be_legal(t.chip(2)->positions, t.cell(4)), 1);
  // The penalty is a flat -10000 here, with no count of the clashes added.
  EXPECT_EQ(agp_positions_would_be_legal_eval(t.chip(1)->positions, t.cell(4)), -10000);
  // Static because the lambda passed below captures nothing and so can reach only variables of
  // static storage. It is cleared since it would keep its text if the test were repeated in one
  // process.
  static std::string log;
  log.clear();
  agp_set_report_observer([](msg_id, const char* text) { log += std::string(text) + "\n"; });
  agp_positions_would_be_legal_error(t.chip(1)->positions, t.cell(4), t.chip(1));
  // Removed before the checks, so that later reports no longer reach this lambda.
  agp_set_report_observer(nullptr);
  // No member of chip 1 holds position 2; the clash reported is between the two cells of the
  // clique itself.
  EXPECT_NE(log.find("[chip 1] mc position 2 already occupied -- can't place clique cell 'm1'"), std::string::npos)
      << log;
  EXPECT_EQ(t.chip(1)->positions->count[2], 0);  // the explanation leaves the record as it was
}

// --- Random add/delete sequences against a recount ---------------------------------------

struct recount {
  std::map<std::pair<int, int>, int> distinct;  // (slot, kind)
  std::vector<agp_size> used;
  std::vector<int> positions;
  int illegal = 0;
  // Indexed by cell id, like the chip's own input_use.
  std::vector<int> input_use;
};

// Works from the member list and the cells' own data and reads none of the chip's running counts,
// so a mistake in an incremental update cannot repeat itself here.
recount count_chip(const agp_instance* inst, const agp_chip* chip) {
  recount r;
  r.used.assign(static_cast<std::size_t>(inst->nslots) + 1, agp_size{});
  r.positions.assign(static_cast<std::size_t>(inst->npositions) + 1, 0);
  r.input_use.assign(static_cast<std::size_t>(inst->ncells) + 2, 0);
  std::map<std::pair<int, int>, std::set<int>> ids;
  std::map<std::pair<int, int>, int> group_count, expander_sum;
  for (int i = 0; i < chip->members.count; ++i) {
    const agp_cell* m = chip->members.cells[i];
    agp_size_add(&r.used[static_cast<std::size_t>(m->slot)], &m->size);
    // Position 0 is counted like the others, which is why the comparison below starts at 0.
    if (m->legal_position != nullptr) r.positions[static_cast<std::size_t>(m->legal_position[chip->id])] += 1;
    if (m->legal_chip != nullptr && m->legal_chip[chip->id] == 0) r.illegal += 1;
    // Counts connections, not different sources: a cell feeding three members gets 3.
    for (int k = 0; k < m->fanin.count; ++k) r.input_use[static_cast<std::size_t>(m->fanin.cells[k]->id)] += 1;
    // One entry carries both membership and use: a member that feeds two members holds the bias
    // plus 2.
    r.input_use[static_cast<std::size_t>(m->id)] += AGP_MEMBER_BIAS;
    // Must stay below the size, position and input counts, which apply to cells without global
    // signals too.
    if (!m->has_globals) continue;
    const int s = m->slot;
    const bool simple = inst->slot_maxima[s].slot_simple != 0;
    auto add = [&](int kind, int id) {
      // Id 0 means that the cell has no such signal.
      if (id != 0) ids[{s, kind}].insert(id);
    };
    add(AGP_G_CLOCK, m->clock);
    // Clear and aload ids share one set, so the same id used as both counts once.
    add(AGP_G_CLEAR_ALOAD, m->clear);
    add(AGP_G_CLEAR_ALOAD, m->aload);
    add(AGP_G_ALOAD, m->aload);
    add(AGP_G_RAM_INPUT, m->ram_input);
    if (m->group != 0) group_count[{s, m->group}] += 1;
    // In a simple slot the chip keeps no count for these kinds, so the recount has to leave them
    // out too.
    if (!simple) {
      add(AGP_G_PRESET, m->preset);
      add(AGP_G_CE, m->ce);
      // The list of shared expanders ends with 0 and may be null.
      for (const int* x = m->shared_expanders; x != nullptr && *x != 0; ++x) add(AGP_G_EXPANDERS, *x);
      expander_sum[{s, 0}] += m->expander_count;
    }
  }
  for (auto& [key, set] : ids) r.distinct[key] = static_cast<int>(set.size());
  // Adds the plain counts to the shared ids: two different shared ids and two cells with a count
  // of 1 give 4. It must follow the loop above, which assigns and would overwrite the sum.
  for (auto& [key, sum] : expander_sum) r.distinct[{key.first, AGP_G_EXPANDERS}] += sum;
  // The second half of this key is the group id, not a kind. The comparison is strict, so a
  // threshold of 2 needs three cells.
  for (auto& [key, n] : group_count)
    if (n > inst->options.group_threshold) r.distinct[{key.first, AGP_G_GROUP}] += 1;
  return r;
}

void expect_chip_matches(const agp_instance* inst, const agp_chip* chip, int step) {
  const recount r = count_chip(inst, chip);
  for (int s = 1; s <= inst->nslots; ++s) {
    // Comparing the whole struct covers every size field, including ones added later.
    EXPECT_EQ(std::memcmp(&chip->used[s], &r.used[static_cast<std::size_t>(s)], sizeof(agp_size)), 0)
        << "step " << step << " chip " << chip->id << " slot " << s;
    // Goes through all kinds, not just those recounted, so a leftover count with no user behind it
    // is found; a missing entry means 0.
    for (int k = 0; k < AGP_G_KINDS; ++k) {
      auto it = r.distinct.find({s, k});
      EXPECT_EQ(agp_globals_distinct(&chip->globals, s, k), it == r.distinct.end() ? 0 : it->second)
          << "step " << step << " chip " << chip->id << " slot " << s << " kind " << k;
    }
  }
  // The chip's position record can be null.
  if (chip->positions != nullptr) {
    for (int p = 0; p <= inst->npositions; ++p)
      EXPECT_EQ(chip->positions->count[p], r.positions[static_cast<std::size_t>(p)]) << "step " << step;
  }
  EXPECT_EQ(chip->set.illegal, r.illegal) << "step " << step;
  for (int id = 1; id <= inst->ncells; ++id)
    EXPECT_EQ(chip->input_use[id], r.input_use[static_cast<std::size_t>(id)]) << "step " << step << " cell " << id;
}

// External and internal sources of a member set, counted from scratch.
void count_inputs(const agp_instance* inst, const std::set<int>& members, int* external, int* internal) {
  // Sets, so a source feeding several members counts once. With members 1 and 2, where both read
  // cell 3 and cell 2 also reads cell 1, the result is one external and one internal source.
  std::set<int> ext, in;
  for (int id : members) {
    const agp_cell* m = inst->cells[id];
    for (int k = 0; k < m->fanin.count; ++k) {
      const int s = m->fanin.cells[k]->id;
      // A cell that feeds itself is neither external nor internal.
      if (s == id) continue;
      (members.count(s) ? in : ext).insert(s);
    }
  }
  *external = static_cast<int>(ext.size());
  *internal = static_cast<int>(in.size());
}

TEST(AgpRandom, AddDeleteSequencesKeepEveryRecordEqualToARecount) {
  agp_problem p = agp_problem_labs(6, 8, 21);
  // Globals of every kind, small and dense, in two slots.
  std::mt19937 rng(5);
  // The fixed seed makes each run the same. Adding or removing a draw in this loop shifts all
  // later values, including the steps below.
  for (std::size_t id = 1; id < p.cells.size(); ++id) {
    agp_problem_cell& c = p.cells[id];
    c.slot = 1 + static_cast<int>(id % 2);
    // Ids are drawn from a tiny range so that cells often share a signal, which tests counts that
    // must not change as well as those that must.
    c.preset = rng() % 3 == 0 ? 1 + static_cast<int>(rng() % 3) : 0;
    c.ce = rng() % 4 == 0 ? 1 + static_cast<int>(rng() % 2) : 0;
    c.aload = rng() % 5 == 0 ? 1 + static_cast<int>(rng() % 2) : 0;
    c.group = rng() % 3 == 0 ? 1 + static_cast<int>(rng() % 2) : 0;
    c.ram_input = rng() % 6 == 0 ? 1 + static_cast<int>(rng() % 2) : 0;
    if (rng() % 7 == 0) c.shared_expanders = {1 + static_cast<int>(rng() % 4)};
    c.expander_count = rng() % 11 == 0 ? 1 : 0;
    // Clears the fixed flag and the chip, so that every cell starts unplaced and can be moved.
    c.flags &= ~AGP_FIXED;
    c.chip = -1;
  }
  // Leaves just the unused entry 0, so there are no cliques.
  p.cliques.assign(1, {});
  p.options.emplace_back("group_threshold", 2);
  // Slot 2 needs limits of its own, since the loop above spreads the cells over two slots.
  agp_problem_limit second = p.limits[0];
  second.slot = 2;
  p.limits.push_back(second);
  agp_problem_prepare_process();
  agp_built_problem b;
  agp_problem_build(p, b);
  agp_instance* inst = b.instance;
  agp_inputs in{};
  // Set before the allocation: with the option off the input records are inert and the comparisons
  // below would mean nothing.
  inst->options.check_inputs = 1;
  agp_inputs_malloc(&in, 10);
  // The cells held by the input record. This is independent of the chips: a cell can be in here
  // and on no chip.
  std::set<int> side;
  for (int step = 0; step < 400; ++step) {
    agp_cell* cell = inst->cells[1 + static_cast<int>(rng() % static_cast<unsigned>(inst->ncells))];
    // Each step toggles the drawn cell. No legality is asked for, so chips may go over their
    // limits; the counts must be right even then.
    if (cell->chip == nullptr) {
      agp_add_member(inst->chips[1 + static_cast<int>(rng() % static_cast<unsigned>(inst->nchips))], cell);
    } else {
      agp_delete_member(cell, nullptr);
    }
    if (side.count(cell->id)) {
      agp_inputs_subtract(&in, cell);
      side.erase(cell->id);
    } else {
      agp_inputs_add(&in, cell);
      side.insert(cell->id);
    }
    // Checks all chips, not just the one touched, so a change made to the wrong chip shows up at
    // once.
    for (int c = 1; c <= inst->nchips; ++c) expect_chip_matches(inst, inst->chips[c], step);
    int external, internal;
    count_inputs(inst, side, &external, &internal);
    EXPECT_EQ(in.external, external) << "step " << step;
    EXPECT_EQ(in.internal, internal) << "step " << step;
    // Stops at the first bad step, because a wrong count would make the later steps fail too.
    // Leaving by break still reaches the call that frees the input record.
    if (::testing::Test::HasFailure()) break;
  }
  agp_inputs_free(&in);
}

}  // namespace
