// The 2x2 LAB-input multiplexers of the installed 128-macrocell Slate part
// SL2128J84 (eight LABs, pairs l and 7 - l, 36 LAB inputs a LAB in two
// groups): permutation sets of a pair and of one LAB, their conflicts and
// metric, the full list, the step limit, the disjoint search against a
// brute-force oracle, undo of the set operations, and whole chips routed
// through them.

#include <deque>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "database/db.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_ddf.h"
#include "genlib/tests/ge_devtest.h"
#include "mux/mux_perm.h"
#include "mux_testenv.h"

namespace {

using mux_test::assign_pin;
using mux_test::Design;
using mux_test::Env;
using mux_test::Fitter;
using mux_test::route;

// Step limit high enough that the comparison with the brute-force oracle is meant to end by
// exhausting the choices, not by running out of steps.
constexpr int kBig = 1000000000;

MUX_ROUTING_ELEMENT_CLASS* gh(int index) { return mux_device_info.get_element(DB_MT_GH, 0, -1, index); }

// Macrocells of SL2128 and the LABs each one feeds.
struct Chip {
  // A deque, because mcell() hands out pointers into its elements and later calls append more;
  // appending to a deque leaves existing elements where they are, while a vector could move them.
  std::deque<Fitter> cells;
  // Owns the sink arrays that the cells' olist pointers refer to, so the chip must outlive any
  // Design built on it. The tests declare the Chip first, so it is destroyed last.
  std::deque<std::vector<fit_cell*>> fanouts;
  fit_cell* mcell(int lab) {
    Fitter& f = cells.emplace_back(MUX_RDFMC, 4);
    // LAB numbers count from 0 and columns from 1, so LAB 7 sits in column 8 of row 1.
    f.bme.row = 1;
    f.bme.col = lab + 1;
    return &f.cell;
  }
  // A source in `lab` with one sink in each of `targets`.
  fit_cell* source(int lab, std::vector<int> targets) {
    fit_cell* s = mcell(lab);
    std::vector<fit_cell*>& out = fanouts.emplace_back();
    for (int t : targets) out.push_back(mcell(t));
    out.push_back(nullptr);
    // Taken after the last push_back, since growing the vector could move its storage. The null
    // just appended ends the sink list.
    s->olist = out.data();
    return s;
  }
  // A source in `lab` feeding cells that exist already.
  fit_cell* source_to(int lab, std::vector<fit_cell*> sinks) {
    // Lets many signals share one sink cell, so a LAB's inputs can be loaded up without adding a
    // macrocell there for each signal.
    fit_cell* s = mcell(lab);
    std::vector<fit_cell*>& out = fanouts.emplace_back(std::move(sinks));
    out.push_back(nullptr);
    s->olist = out.data();
    return s;
  }
  std::vector<fit_cell*> list() {
    std::vector<fit_cell*> l;
    for (Fitter& f : cells) l.push_back(&f.cell);
    return l;
  }
};

// The tests look cells up only after a Design has been built over the chip's list.
MUX_CELL_CLASS* cell_of(fit_cell* f) { return mux_get_cell_from_fitter_cell(f); }
// Returns the cell's first destination in the LAB, or null when it has none there.
MUX_CELL_DESTINATION_CLASS* dest_in(MUX_CELL_CLASS* c, int lab) {
  for (int i = 0; i < c->dests.size(); ++i)
    if (c->dests.array[i]->get_lab() == lab) return c->dests.array[i];
  return nullptr;
}
// Counts up to the first null. The size bound comes first in the loop condition, so a list with no
// null left is not read past its end.
int list_length(MUXS_PERMUTATION_SET** list) {
  int n = 0;
  while (n < MUX_PERMUTATION_LIST_SIZE && list[n] != nullptr) ++n;
  return n;
}

class Perm : public Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    ge_devtest::use_program_dir(qls_test::bin_dir());
    ge_open_ddf(&ddf_, "SL2128J84");
    mux_ddf = &ddf_;
    // Set before the load, because the device model is built according to this setting; changing
    // it later would not turn an already loaded model into the other kind.
    mux_ignore_2x2_muxes = 0;
    ASSERT_NO_THROW(mux_create_device("SL2128J84", 0));
    ASSERT_EQ(mux_2x2_routing_active(), 1);
    // Starts each test with empty permutation lists and with the step limit read from the
    // configuration.
    mux_init_permutation_info();
  }
  void TearDown() override {
    // Some tests switch undo recording on and leave it on; clearing it here keeps it from carrying
    // over to the next test.
    mux_undo_active = 0;
    mux_free_permutation_array();
    Env::TearDown();
    ge_close_ddf(&ddf_);
    ge_free_part_and_family_info();
  }
  // A cell's set for its destination in `lab`, entered by row line `line`.
  MUXS_PERMUTATION_SET* set_for(fit_cell* f, int lab, int line, MUXS_PERMUTATION_SET*** list = nullptr) {
    // The call needs somewhere to write the pair, but the tests check the pair through the
    // returned list instead. The result is null when the list is already full.
    int pair[2];
    MUXS_PERMUTATION_SET** l = nullptr;
    MUXS_PERMUTATION_SET* s =
        mux_create_permutations_for_cell(gh(line), cell_of(f), dest_in(cell_of(f), lab), pair, &l);
    if (list != nullptr) *list = l;
    return s;
  }
  ddf ddf_{};
};

using Masks = std::tuple<int, int, int, int>;  // inputs lower, inputs mirror, muxes lower, muxes mirror
// Keeps the order of the set, so comparing two results checks the sequence of permutations as well
// as their content.
std::vector<Masks> masks_of(const MUXS_PERMUTATION_SET* set) {
  std::vector<Masks> m;
  for (int p = 0; p < set->set_size; ++p) {
    const MUXS_GH_TO_LAB_PERMUTATION* q = set->permutations[p];
    m.emplace_back(q->pia_inputs[0], q->pia_inputs[1], q->pias[0], q->pias[1]);
  }
  return m;
}

TEST_F(Perm, PairAndSingleLabPermutations) {
  Chip chip;
  // LABs 1 and 6 are a pair (7 - 1 = 6), so one set serves both sinks. The other source has a sink
  // in LAB 5 alone, whose partner is LAB 2.
  fit_cell* both = chip.source(3, {1, 6});
  fit_cell* one = chip.source(3, {5});
  Design d(chip.list());
  // Row line 0 enters LAB inputs 0 and 9 of group 0 in every LAB; row line 2
  // inputs 1 and 10.
  MUXS_PERMUTATION_SET** list = nullptr;
  MUXS_PERMUTATION_SET* pair = set_for(both, 6, 0, &list);
  ASSERT_NE(pair, nullptr);
  // The set was asked for through LAB 6 but is filed under the lower LAB of the pair, 1, and under
  // group 0 of its row line.
  EXPECT_EQ(list, mux_permutation_array[1][0]);
  EXPECT_EQ(list_length(list), 1);
  // Four inputs used alone plus 4 * 3 = 12 ordered pairs of different inputs make 16.
  EXPECT_EQ(pair->set_size, 16);
  EXPECT_EQ(pair->cell_dest[0], dest_in(cell_of(both), 1));
  EXPECT_EQ(pair->cell_dest[1], dest_in(cell_of(both), 6));
  EXPECT_TRUE(pair->active);
  EXPECT_EQ(pair->gh, gh(0));
  // Each input alone drives its multiplexer in both LABs; each ordered pair
  // of inputs drives the first's in the lower LAB and the second's in the mirror.
  const int in[4][2] = {{0, 1 << 0}, {0, 1 << 9}, {1, 1 << 0}, {1, 1 << 9}};
  std::vector<Masks> expected;
  // Builds the input masks of the lower and mirror LAB; y = -1 means that x is used alone. Two
  // inputs of one LAB share a mask: x = 0, y = 1 gives (1 | 512, 0) = (513, 0), while x = 0, y = 2
  // gives (1, 1).
  auto inputs = [&](int x, int y) {
    int m[2] = {0, 0};
    m[in[x][0]] |= in[x][1];
    if (y >= 0) m[in[y][0]] |= in[y][1];
    return std::pair{m[0], m[1]};
  };
  // A lone input drives the same multiplexer index on both sides: x = 1 gives inputs (512, 0) and
  // multiplexers (512, 512).
  for (int x = 0; x < 4; ++x)
    expected.emplace_back(inputs(x, -1).first, inputs(x, -1).second, in[x][1], in[x][1]);
  // Order matters here, as x serves the lower LAB and y the mirror: (0, 1) gives multiplexers (1,
  // 512) and (1, 0) gives (512, 1), both with input masks (513, 0).
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      if (x != y) expected.emplace_back(inputs(x, y).first, inputs(x, y).second, in[x][1], in[y][1]);
  EXPECT_EQ(masks_of(pair), expected) << "alone in its list, the set stays in creation order";
  for (int p = 0; p < 16; ++p) EXPECT_EQ(pair->permutations[p]->id, p);

  // One LAB (5, the mirror of 2): the four inputs of the pair, each to its
  // multiplexer in LAB 5.
  MUXS_PERMUTATION_SET* single = set_for(one, 5, 2, &list);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(list, mux_permutation_array[2][0]);
  // Slot 0 belongs to the lower LAB, 2, where this cell has no destination. That is also why the
  // third mask in the rows below stays 0.
  EXPECT_EQ(single->cell_dest[0], nullptr);
  EXPECT_EQ(single->set_size, 4);
  const std::vector<Masks> one_lab = {
      {1 << 1, 0, 0, 1 << 1}, {1 << 10, 0, 0, 1 << 10}, {0, 1 << 1, 0, 1 << 1}, {0, 1 << 10, 0, 1 << 10}};
  EXPECT_EQ(masks_of(single), one_lab);
  // Ids run on from set to set: the pair's set took 0 to 15, so this one starts at 16.
  EXPECT_EQ(single->permutations[0]->id, 16);
  // Row line 1 belongs to group 1.
  EXPECT_EQ(mux_get_pia_group_from_gh(gh(1)), 1);
  EXPECT_EQ(mux_get_pia_group_from_gh(gh(2)), 0);
}

TEST_F(Perm, MetricFollowsConflictsAndFullPairsRefuse) {
  // The rows sit on both sides of each step. The metric drops from 90 to 58 at the second
  // conflict, loses one per conflict down to 50 at ten, stays there through 13 and is 0 from 14
  // on.
  struct Row {
    int conflicts, metric;
  } table[] = {{0, 100}, {1, 90}, {2, 58}, {9, 51}, {10, 50}, {13, 50}, {14, 0}, {40, 0}};
  MUXS_GH_TO_LAB_PERMUTATION_SET probe{};
  for (const Row& r : table) {
    probe.conflicts = r.conflicts;
    EXPECT_EQ(mux_calculate_2x2_metric(nullptr, &probe), r.metric) << r.conflicts;
  }
  // Row lines 0, 18 and 36 all enter LAB inputs 0 and 9; row line 2 inputs
  // 1 and 10.  Every cell needs LAB 0 only.
  Chip chip;
  fit_cell* a = chip.source(3, {0});
  fit_cell* b = chip.source(3, {0});
  fit_cell* c = chip.source(3, {0});
  fit_cell* other = chip.source(3, {0});
  Design d(chip.list());
  // Recording must be on before the path step below, which takes back a refused set by undoing it.
  mux_undo_active = 1;
  auto pair_metric = [](fit_cell* f, int line) {
    return mux_2x2_pair_metric(gh(line), cell_of(f), dest_in(cell_of(f), 0));
  };
  // The order of these calls matters, because each leaves its set active in the list. The second
  // cell then meets the first one's set, while the last uses inputs 1 and 10 and meets neither.
  EXPECT_EQ(pair_metric(a, 0), 100) << "alone";
  EXPECT_EQ(pair_metric(b, 18), 90) << "one overlapping set";
  EXPECT_EQ(pair_metric(other, 2), 100) << "shares nothing";
  // A third signal for multiplexers 0 and 9 of LAB 0 cannot be placed: the
  // path step refuses it with cause 5 and takes its set back.
  MUX_CELL_CLASS* cc = cell_of(c);
  MUX_UNDO_STACK_CLASS stack;
  // The stack depth is read before the evaluation, so it marks the state without this cell's set.
  MUXS_PATH_EVALUATION_INFO info{cc, dest_in(cc, 0), mux_undo_stack->get_depth(), &stack, MUX_NULL_METRIC, 4};
  // Four inputs of the pair carry this signal, but they lead to just two multiplexers in LAB 0,
  // and the first two cells need one each.
  EXPECT_EQ(mux_2x2_metric(&info, gh(36), 1, 0), MUX_NULL_METRIC);
  const mux_bad_mux_entry e = mux_unpack_bad_mux_entry(c->bad_mux_lab_list[0]);
  EXPECT_EQ(e.cause, FITE_MUX_LAB_PATH);
  MUXS_PERMUTATION_SET** list = mux_permutation_array[0][0];
  // Three sets from the pair metrics above plus the refused one, which stays in the list as its
  // last entry.
  ASSERT_EQ(list_length(list), 4);
  MUXS_PERMUTATION_SET* kept = list[3];
  EXPECT_EQ(kept->cell, cc);
  EXPECT_FALSE(kept->active);
  EXPECT_EQ(kept->gh, nullptr) << "kept unbound and inactive for the next evaluation";
  EXPECT_EQ(mux_2x2_metric(&info, gh(36), 1, 0), MUX_NULL_METRIC);
  EXPECT_EQ(list_length(list), 4) << "the set is reused";
  EXPECT_EQ(list[3], kept);
}

TEST_F(Perm, SeventyThirdSetOfAPairAndGroupIsRefused) {
  Chip chip;
  std::vector<fit_cell*> sources;
  fit_cell* sink = chip.mcell(0);
  // The sources are spread over LABs 1 to 6 and share one sink in LAB 0, so all their sets compete
  // for the same list.
  for (int k = 0; k < 73; ++k) sources.push_back(chip.source_to(1 + k % 6, {sink}));
  Design d(chip.list());
  MUXS_PERMUTATION_SET** list = nullptr;
  // Even row lines keep the sets in group 0. The largest is 2 * 71 = 142, so the modulo never
  // takes effect here.
  for (int k = 0; k < 72; ++k)
    ASSERT_NE(set_for(sources[static_cast<std::size_t>(k)], 0, 2 * k % 196, &list), nullptr) << k;
  EXPECT_EQ(list_length(list), 72);
  EXPECT_EQ(list[72], nullptr) << "the list ends with a null";
  // Refusal shows as a null set here and as the null metric from the pair metric below; neither
  // call may lengthen the list.
  EXPECT_EQ(set_for(sources[72], 0, 0), nullptr);
  EXPECT_EQ(mux_2x2_pair_metric(gh(0), cell_of(sources[72]), dest_in(cell_of(sources[72]), 0)),
            MUX_NULL_METRIC);
  EXPECT_EQ(list_length(list), 72);
}

TEST_F(Perm, StepLimitBoundsTheSearch) {
  // Negative settings are clamped to 0. A search over one set needs two steps, so a limit of 1
  // still refuses a cell that has the pair to itself.
  struct Row {
    const char* setting;
    int limit, metric;
  } table[] = {{"0", 0, MUX_NULL_METRIC},
               {"-3", 0, MUX_NULL_METRIC},
               {"1", 1, MUX_NULL_METRIC},
               {"2", 2, 100},
               {"10000", 10000, 100}};
  Chip chip;
  fit_cell* s = chip.source(3, {1, 6});
  Design d(chip.list());
  for (const Row& r : table) {
    SCOPED_TRACE(r.setting);
    ge_put_cfg("MUX_2X2_RECURSION_LIMIT", r.setting);
    // The limit is read from the configuration here, so this must follow the setting. It also
    // frees the sets of the previous row, so the cell is measured alone each time.
    mux_init_permutation_info();
    EXPECT_EQ(mux_2x2_recursion_limit, r.limit);
    EXPECT_EQ(mux_2x2_pair_metric(gh(0), cell_of(s), dest_in(cell_of(s), 1)), r.metric);
  }
  // A search over no active set needs no step.
  MUXS_PERMUTATION_SET* empty[MUX_PERMUTATION_LIST_SIZE] = {};
  mux_2x2_recursion_limit = 0;
  EXPECT_EQ(mux_find_disjoint_permutations(empty), 1);
}

// ---- The search against a brute-force oracle ----
struct Synthetic {
  // The sets point into these vectors and the list points into the sets, so neither vector may be
  // resized once the constructor has linked them.
  std::vector<std::vector<MUXS_GH_TO_LAB_PERMUTATION>> perms;
  std::vector<MUXS_GH_TO_LAB_PERMUTATION_SET> sets;
  MUXS_PERMUTATION_SET* list[MUX_PERMUTATION_LIST_SIZE] = {};
  Synthetic(std::mt19937& rng, int count)
      : perms(static_cast<std::size_t>(count)), sets(static_cast<std::size_t>(count)) {
    // Sets at most n of the four lowest bits; repeated draws may hit the same bit, and n = 0 gives
    // an empty mask. So narrow a range makes overlaps frequent.
    auto bits = [&rng](int n) {
      int m = 0;
      for (int k = 0; k < n; ++k) m |= 1 << (rng() % 4);
      return m;
    };
    int id = 0;
    for (int s = 0; s < count; ++s) {
      // The two sizes are those of real sets: 16 permutations for a pair and 4 for one LAB.
      const int size = rng() % 2 ? 16 : 4;
      auto& ps = perms[static_cast<std::size_t>(s)];
      // Draws inside a braced list are evaluated from left to right, so a given seed yields the
      // same sets on each run.
      for (int p = 0; p < size; ++p)
        ps.push_back({id++,
                      {bits(1), bits(static_cast<int>(rng() % 2))},
                      {bits(1), bits(1)},
                      static_cast<int>(rng() % 4),
                      0});
      auto& set = sets[static_cast<std::size_t>(s)];
      set = {};
      set.set_size = size;
      // About one set in eight is inactive, which exercises the rule that such sets are passed
      // over.
      set.active = rng() % 8 != 0;
      // The pointers are taken only after all permutations have been appended, since push_back may
      // move the earlier ones.
      for (int p = 0; p < size; ++p) set.permutations[p] = &ps[static_cast<std::size_t>(p)];
      list[s] = &set;
    }
  }
  // Depth-first search: `taken` holds the choices for the sets before s. On failure it is returned
  // as it came; on success it keeps the full choice.
  bool oracle(std::size_t s, std::vector<const MUXS_GH_TO_LAB_PERMUTATION*>& taken) const {
    if (s == sets.size()) return true;
    if (!sets[s].active) return oracle(s + 1, taken);
    for (int p = 0; p < sets[s].set_size; ++p) {
      const MUXS_GH_TO_LAB_PERMUTATION* q = sets[s].permutations[p];
      bool free = true;
      for (const auto* t : taken) free = free && !mux_permutations_overlap(q, t);
      if (!free) continue;
      taken.push_back(q);
      if (oracle(s + 1, taken)) return true;
      // Removes the choice that led nowhere, so that the next permutation is tested against the
      // earlier sets alone.
      taken.pop_back();
    }
    return false;
  }
  // Every active set has one chosen permutation, pairwise disjoint; inactive none.
  bool valid() const {
    std::vector<const MUXS_GH_TO_LAB_PERMUTATION*> chosen;
    for (const auto& set : sets) {
      int n = 0;
      for (int p = 0; p < set.set_size; ++p)
        if (set.permutations[p]->chosen) {
          ++n;
          chosen.push_back(set.permutations[p]);
        }
      // An inactive set must carry no mark, so a mark left over from an earlier search over the
      // same sets would be caught as well.
      if (n != (set.active ? 1 : 0)) return false;
    }
    for (std::size_t i = 0; i < chosen.size(); ++i)
      for (std::size_t j = i + 1; j < chosen.size(); ++j)
        if (mux_permutations_overlap(chosen[i], chosen[j])) return false;
    return true;
  }
};

TEST(MuxPermSearch, AgreesWithBruteForce) {
  // The fixed seed makes a failing trial repeatable by its number.
  std::mt19937 rng(74);
  int found_count = 0, limited_found = 0;
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    // Trials cycle through lists of 1 to 7 sets.
    Synthetic s(rng, 1 + trial % 7);
    std::vector<const MUXS_GH_TO_LAB_PERMUTATION*> taken;
    const bool expected = s.oracle(0, taken);
    mux_2x2_recursion_limit = kBig;
    const int found = mux_find_disjoint_permutations(s.list);
    EXPECT_EQ(found != 0, expected);
    if (found) {
      EXPECT_TRUE(s.valid());
    }
    found_count += found;
    // Under a small limit a found set is still disjoint, and never one the
    // oracle does not have.
    mux_2x2_recursion_limit = 4;
    // There is no check for the other outcome: with four steps, finding nothing may just mean that
    // the limit was reached.
    if (mux_find_disjoint_permutations(s.list)) {
      EXPECT_TRUE(expected);
      EXPECT_TRUE(s.valid());
      ++limited_found;
    }
  }
  // If nearly all trials ended the same way, a search with a constant answer could almost pass, so
  // both outcomes must be well represented among the 400.
  EXPECT_GT(found_count, 50) << "both outcomes are exercised";
  EXPECT_LT(found_count, 350);
  // Strictly fewer, which shows that the small limit really did cut some searches short.
  EXPECT_LT(limited_found, found_count);
}

TEST_F(Perm, SetOperationsAreUndoneAndRedone) {
  Chip chip;
  fit_cell* a = chip.source(3, {0});
  fit_cell* b = chip.source(3, {0});
  Design d(chip.list());
  mux_undo_active = 1;
  MUXS_PERMUTATION_SET** list = nullptr;
  MUXS_PERMUTATION_SET* first = set_for(a, 0, 0, &list);
  MUXS_PERMUTATION_SET* set = set_for(b, 0, 18);
  ASSERT_EQ(set->conflicts, 1);
  // The rows form a chain: each operation starts from the state the previous one left, from
  // connected through disconnected, unbound and bound back to connected. Reordering them would
  // break the expected states.
  struct Row {
    const char* name;
    MUXT_UNDO_COMMAND command;
    bool gh_after, active_after;
  } table[] = {{"disconnect", MUX_UNDO_DISCONNECT_PERMUTATION_SET, true, false},
               {"unbind", MUX_UNDO_CLEAR_PERMUTATION_SET_GH, false, false},
               {"bind", MUX_UNDO_SET_PERMUTATION_SET_GH, true, false},
               {"connect", MUX_UNDO_CONNECT_PERMUTATION_SET, true, true}};
  // Sum over the permutations of the other set, which changes when this set is disconnected or
  // connected. It is the reference for the checks after the loop.
  int first_conflicts = 0;
  for (int p = 0; p < first->set_size; ++p) first_conflicts += first->permutations[p]->conflicts;
  ASSERT_GT(first_conflicts, 0);
  for (const Row& r : table) {
    SCOPED_TRACE(r.name);
    const bool gh_before = set->gh != nullptr, active_before = set->active != 0;
    const int depth = mux_undo_stack->get_depth();
    switch (r.command) {
      case MUX_UNDO_DISCONNECT_PERMUTATION_SET:
        mux_disconnect_permutation_set(list, set);
        break;
      case MUX_UNDO_CLEAR_PERMUTATION_SET_GH:
        mux_clear_permutation_set_gh(set, set->gh);
        break;
      case MUX_UNDO_SET_PERMUTATION_SET_GH:
        mux_set_permutation_set_gh(set, gh(18));
        break;
      default:
        mux_connect_permutation_set(list, set);
        break;
    }
    // One operation pushes one record, so the old depth is also the index of that record.
    ASSERT_EQ(mux_undo_stack->get_depth(), depth + 1);
    EXPECT_EQ(mux_undo_stack->records[depth].command, r.command);
    MUX_UNDO_STACK_CLASS saved;
    // Undoes down to the old depth while saving the records, so the state before the operation can
    // be checked and the same step then replayed for the next row.
    mux_undo_and_save_routing_element_stack(depth, &saved);
    EXPECT_EQ(set->gh != nullptr, gh_before);
    EXPECT_EQ(set->active != 0, active_before);
    mux_redo_routing_element_stack(&saved);
    EXPECT_EQ(set->gh != nullptr, r.gh_after);
    EXPECT_EQ(set->active != 0, r.active_after);
  }
  // Disconnecting took the overlaps off the other set; connecting put them back.
  int after = 0;
  for (int p = 0; p < first->set_size; ++p) after += first->permutations[p]->conflicts;
  EXPECT_EQ(after, first_conflicts);
  // Back to the start: both sets stay in the list, unbound and inactive.
  mux_undo_routing_element_stack(0);
  for (MUXS_PERMUTATION_SET* s : {first, set}) {
    EXPECT_FALSE(s->active);
    EXPECT_EQ(s->gh, nullptr);
  }
  after = 0;
  for (int p = 0; p < first->set_size; ++p) after += first->permutations[p]->conflicts;
  EXPECT_EQ(after, 0);
  EXPECT_EQ(list_length(list), 2);
}

TEST_F(Perm, NewPhaseFreesThePreviousSetsAndFreeingReportsTheSearch) {
  Chip chip;
  fit_cell* a = chip.source(3, {1, 6});
  Design d(chip.list());
  // Baseline taken with the design already built, so later differences come from the permutation
  // sets.
  const std::int32_t before = mux_mem_info.total;
  // The pointer is not kept, because the next initialisation frees the set.
  ASSERT_NE(set_for(a, 1, 0), nullptr);
  EXPECT_GT(mux_mem_info.total, before);
  mux_init_permutation_info();
  EXPECT_EQ(mux_mem_info.total, before) << "the previous phase's sets are freed";
  EXPECT_EQ(mux_permutation_array[1][0][0], nullptr);
  mux_test::seen().clear();
  // Creating a set runs no search, so there is no step count to report yet.
  mux_free_permutation_array();
  EXPECT_EQ(mux_test::texts(MUX_D_DEBUG), "") << "no search ran";
  // The pair metric does run a search, and it works straight after the freeing, without another
  // initialisation.
  EXPECT_EQ(mux_2x2_pair_metric(gh(0), cell_of(a), dest_in(cell_of(a), 1)), 100);
  mux_free_permutation_array();
  EXPECT_EQ(mux_test::texts(MUX_D_DEBUG), "maximum 2x2 recursion count = 2\n");
  // Freeing also resets the maximum, so the next report covers later searches only.
  EXPECT_EQ(mux_max_2x2_recursion_count, 0);
  EXPECT_EQ(mux_mem_info.total, before);
}

// ---- Whole chips ----
// Each LAB destination of the cell is a LAB-input multiplexer of its LAB fed
// by a LAB input of the pair, fed by a row line the cell's position drives.
void expect_routed_through_2x2(MUX_CELL_CLASS* c) {
  // An ASSERT leaves just this helper, not the calling test, so the caller goes on to its
  // remaining cells.
  ASSERT_NE(c->routing_element, nullptr);
  for (int i = 0; i < c->dests.size(); ++i) {
    const MUX_CELL_DESTINATION_CLASS* d = c->dests.array[i];
    // The walk runs backwards from the destination: LAB-input multiplexer, LAB input, row line,
    // and at last the cell's own position.
    const MUX_ROUTING_ELEMENT_CLASS* pia = d->routing_element;
    ASSERT_NE(pia, nullptr);
    EXPECT_TRUE(pia->is_type(DB_MT_PIA));
    EXPECT_EQ(pia->lab, d->get_lab());
    EXPECT_EQ(pia->assigned_cell(), c);
    const MUX_ROUTING_ELEMENT_CLASS* input = pia->get_single_cell_source();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->is_type(DB_MT_PIA_INPUT));
    // The input may lie in either LAB of the pair, since each one drives the multiplexer of its
    // index in both.
    EXPECT_TRUE(input->lab == d->get_lab() || input->lab == 7 - d->get_lab());
    EXPECT_EQ(input->assigned_cell(), c);
    const MUX_ROUTING_ELEMENT_CLASS* line = input->get_single_cell_source();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->is_type(DB_MT_GH));
    EXPECT_EQ(line->get_single_cell_source(), c->routing_element);
  }
}

// Every used element hangs in its cell's tree: fed by one element of the
// same cell, or the cell's own position; every used multiplexer is some
// destination's.
void expect_no_stray_elements() {
  // Gathers the end points of all cells first, as a used multiplexer can be judged stray only
  // against the full set.
  std::set<const MUX_ROUTING_ELEMENT_CLASS*> reached;
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    const MUX_CELL_CLASS* c = mux_cell_list->array[k];
    for (int i = 0; i < c->dests.size(); ++i) reached.insert(c->dests.array[i]->routing_element);
  }
  mux_for_each_element([&](MUX_ROUTING_ELEMENT_CLASS* e) {
    if (!e->is_used()) return;
    SCOPED_TRACE(e->get_name());
    // The cell's own position is the root of its tree, so it is exempt from having a source.
    if (e != e->assigned_cell()->routing_element) {
      // Guards the array access below; on failure it leaves the lambda for this element only.
      ASSERT_EQ(e->cell_sources.size(), 1);
      EXPECT_EQ(e->cell_sources.array[0]->assigned_cell(), e->assigned_cell());
    }
    if (e->is_type(DB_MT_PIA)) {
      EXPECT_EQ(reached.count(e), 1u);
    }
  });
}

TEST_F(Perm, ChipRoutesItsPairsThroughThe2x2Multiplexers) {
  Chip chip;
  std::vector<fit_cell*> sources;
  // Two full pairs, a single LAB, and {0, 6}, whose LABs belong to different pairs (0 with 7, 1
  // with 6) and so cannot share one set.
  const std::vector<int> targets[4] = {{0, 7}, {1, 6}, {2}, {0, 6}};
  for (int k = 0; k < 24; ++k) sources.push_back(chip.source(3 + k % 2, targets[k % 4]));
  Design d(chip.list());
  EXPECT_EQ(route(), 0);
  for (fit_cell* f : sources) {
    SCOPED_TRACE(f - &chip.cells.front().cell);
    EXPECT_EQ(f->bad_user_mux, 0);
    expect_routed_through_2x2(cell_of(f));
  }
  int sets = 0;
  for (auto& lab : mux_permutation_array)
    for (auto& list : lab) sets += list_length(list);
  EXPECT_GE(sets, 24) << "one set or more per source";
  expect_no_stray_elements();
}

TEST_F(Perm, CongestedLabFailsWithTypedEntries) {
  // 40 signals for the 36 LAB-input multiplexers of LAB 0.
  Chip chip;
  fit_cell* sink = chip.mcell(0);
  std::vector<fit_cell*> sources;
  // The sources take LABs 1 to 3 in turn, and each needs its own multiplexer in LAB 0 although
  // they share one sink.
  for (int k = 0; k < 40; ++k) sources.push_back(chip.source_to(1 + k % 3, {sink}));
  Design d(chip.list());
  EXPECT_EQ(route(), 1);
  int failed = 0;
  for (fit_cell* f : sources) {
    MUX_CELL_CLASS* c = cell_of(f);
    c->validate_routing();
    // A cell that could not be routed has no position in the model; those that have one must be
    // routed completely.
    if (c->routing_element != nullptr) {
      expect_routed_through_2x2(c);
      continue;
    }
    ++failed;
    EXPECT_EQ(f->bad_user_mux, 1);
    const mux_bad_mux_entry e = mux_unpack_bad_mux_entry(f->bad_mux_lab_list[0]);
    EXPECT_EQ(e.type, 1);
    // The entry carries the fitter's number for the LAB, which is looked up here and not assumed
    // to equal the index 0.
    EXPECT_EQ(e.value, mux_lab_info[0].fitter_lab);
    EXPECT_EQ(e.cause, FITE_MUX_LAB_PATH);
  }
  // At least 40 - 36 = 4 must fail. This is a lower bound, since the search is limited and may
  // leave more unrouted.
  EXPECT_GE(failed, 4);
  expect_no_stray_elements();
}

TEST_F(Perm, EntryUsesTheMultiplexersUnlessIgnoredOrForced) {
  ASSERT_EQ(db_begin(), 1);
  mux_fitter_services services;
  services.place_and_assign_pin = assign_pin;
  mux_set_fitter_services(services);
  const std::int32_t part = db_malloc_record(DBRT_PART, sizeof(db_part));
  std::snprintf(db_rec<db_part>(part)->part_name, 33, "SL2128J84");
  // Ignoring the multiplexers turns them off unless the force setting is ON, which wins over the
  // ignore flag.
  struct Row {
    int ignore;
    const char* force;
    bool used;
  } table[] = {{0, "OFF", true}, {1, "OFF", false}, {1, "ON", true}};
  for (const Row& r : table) {
    SCOPED_TRACE(std::to_string(r.ignore) + r.force);
    ge_put_cfg("MUX_FORCE_2X2_ALGORITHM", r.force);
    Chip chip;
    chip.source(3, {1, 6});
    chip.source(4, {0});
    std::vector<fit_cell*> list = chip.list();
    // Each cell gets its own database record before the entry call, and the list is then closed
    // with a null.
    for (fit_cell* f : list) f->rdf_id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    list.push_back(nullptr);
    // Records made by the entry call start at this id, so the count below skips those of the cells
    // and of earlier rows.
    const std::int32_t first = db_next_record_id;
    mux_test::seen().clear();
    EXPECT_EQ(mux_entry(part, list.data(), &ddf_, nullptr, nullptr, 0, r.ignore), 0);
    int inputs = 0;
    for (std::int32_t id = first; id < db_next_record_id; ++id)
      if (db_ptr(id)->type == DBRT_MUX_ELEMENT) {
        const db_mux_element* m = db_rec<db_mux_element>(id);
        // Counts only LAB inputs that carry a signal; a record without a source does not show that
        // the multiplexers were used.
        inputs += m->info_type == DB_MT_PIA_INPUT && m->source_rdf != 0;
      }
    EXPECT_EQ(inputs > 0, r.used) << "routed LAB inputs keep their own code only when used";
    // A second sign, independent of the records: the step report appears only if a permutation
    // search ran.
    EXPECT_EQ(mux_test::texts(MUX_D_DEBUG).find("maximum 2x2 recursion count") != std::string::npos, r.used);
  }
  // The force setting and the services are global, so both are put back for the tests that follow.
  ge_put_cfg("MUX_FORCE_2X2_ALGORITHM", "OFF");
  mux_set_fitter_services(mux_fitter_services{});
  db_end();
}

}  // namespace
