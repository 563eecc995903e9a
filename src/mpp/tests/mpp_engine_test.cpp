// The pairwise improvement's machinery: the gain heaps, the nets and gain
// vectors of a two-chip partition, cell moves with their incremental
// update (checked against a computation from scratch after every move of
// random sequences), and bipartition passes on thousands of random pairs:
// no pass raises the pins, undoing restores the best state exactly, a
// clique moves whole and fixed cells stay where they are.

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

#include "mpp_testenv.h"

namespace {

using mpp_test::texts;

class MppEngine : public mpp_test::Env {
 protected:
  void TearDown() override {
    mpp_partition_free(&p_);
    mpp_use_kl = 0;
    mpp_iteration_count = 2;
    Env::TearDown();
  }

  // A cell of the hand-made model with its sizes.
  int cell(std::uint32_t flags = 0, int mcells = 1, int pterms = 1) {
    const int n = add_cell(0);
    mpp_cell[n]->flags |= flags;
    mpp_cell[n]->mcells = (flags & MPP_I) ? 0 : mcells;
    mpp_cell[n]->pterms = (flags & MPP_I) ? 0 : pterms;
    return n;
  }
  void place(int cell, int chip, bool fixed = false) {
    mpp_assign_list& a = mpp_cell[cell]->assign;
    a.count = 1;
    a.chips[0] = chip;
    if (fixed) mpp_cell[cell]->flags |= MPP_UL;
    mpp_add_member(chip, cell);
  }
  void roomy_chips(int usable) {
    for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
      mpp_capacity& c = mpp_chip_of(chip)->cap;
      c.mcells = c.usable_mcells = usable;
      c.pterms = c.usable_pterms = usable * 5;
    }
  }
  void partition(int a = 1, int b = 2) {
    if (p_.af_heap == nullptr) mpp_partition_new(&p_);
    mpp_set_partition(&p_, a, b);
  }
  std::vector<int> gains(int cell) { return {mpp_cell[cell]->gain, mpp_cell[cell]->gain + mpp_max_gain}; }

  // --- Random pairs ---------------------------------------------------------------------------------

  // A random model of about n cells on chips 1 and 2 (and a few on chip 3,
  // outside the pair), or spread over `chips` chips: input and output
  // pins, one to three inputs a cell, a few cliques, a few fixed cells;
  // limits roomy or tight.
  void random_model(std::mt19937& rng, int n, bool tight, int chips = 3) {
    start_cells(n + 1);
    start_chips(n, chips);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int k = 1; k <= n; ++k) {
      const int roll = pick(0, 99);
      cell(roll < 15 ? MPP_I : roll < 25 ? MPP_O : 0, 1, pick(1, 4));
    }
    for (int k = 1; k <= n; ++k) {
      if (mpp_cell[k]->flags & MPP_I) continue;
      std::set<int> inputs;
      for (int i = pick(1, 3); i > 0; --i)
        if (const int j = pick(1, n); j != k) inputs.insert(j);
      connect(k, std::vector<int>(inputs.begin(), inputs.end()));
    }
    std::vector<int> free_cells;
    for (int k = 1; k <= n; ++k)
      if (!(mpp_cell[k]->flags & MPP_I)) free_cells.push_back(k);
    std::shuffle(free_cells.begin(), free_cells.end(), rng);
    for (int q = 0; q < 3 && free_cells.size() > 3; ++q) {
      const int size = pick(2, 3);
      mpp_clique* c = mpp_clique_create(free_cells.back(), nullptr, 0);
      free_cells.pop_back();
      for (int m = 1; m < size; ++m) {
        mpp_clique_add_member(c, free_cells.back());
        free_cells.pop_back();
      }
    }
    mpp_clique_setup();
    std::vector<int> used(static_cast<std::size_t>(chips) + 1, 0);
    for (int k = 1; k <= n; ++k) {
      mpp_cell_t* c = mpp_cell[k];
      if ((c->flags & MPP_I) || c->assign.count > 0) continue;
      const int chip = chips != 3 ? pick(1, chips) : pick(0, 9) == 0 ? 3 : pick(1, 2);
      const bool fixed = pick(0, 11) == 0;
      if (c->clique == nullptr) {
        place(k, chip, fixed);
        used[static_cast<std::size_t>(chip)] += c->mcells;
        continue;
      }
      for (int m = 0; m < c->clique->members.count; ++m) {
        place(c->clique->members.items[m], chip, false);
        used[static_cast<std::size_t>(chip)] += mpp_cell[c->clique->members.items[m]]->mcells;
      }
      if (fixed) c->clique->flags |= MPP_CQ_FIXED;
    }
    roomy_chips(n);
    if (tight)
      for (int chip : {1, 2})
        mpp_chip_of(chip)->cap.usable_mcells = used[static_cast<std::size_t>(chip)] + pick(0, 3);
  }

  // The side of a cell in the partition: 0 A, 1 B, -1 neither.
  static int side(int cell) {
    const std::uint32_t f = mpp_cell[cell]->flags;
    if (f & (MPP_AF | MPP_AL)) return 0;
    return (f & (MPP_BF | MPP_BL)) ? 1 : -1;
  }

  // The heaps hold exactly the cells of their states, with their positions,
  // and the ordered ones are in order.
  void expect_heaps_consistent() {
    const struct {
      const mpp_heap* heap;
      std::uint32_t state;
    } heaps[] = {{p_.af_heap, MPP_AF}, {p_.al_heap, MPP_AL}, {p_.bf_heap, MPP_BF}, {p_.bl_heap, MPP_BL}};
    for (const auto& h : heaps) {
      int with_state = 0;
      for (int c = 0; c <= mpp_cell_count; ++c) with_state += (mpp_cell[c]->flags & h.state) != 0;
      ASSERT_EQ(h.heap->count, with_state);
      for (int k = 1; k <= h.heap->count; ++k) {
        const int c = h.heap->element[k];
        ASSERT_NE(mpp_cell[c]->flags & h.state, 0u) << c;
        ASSERT_EQ(mpp_cell[c]->heap_pos[h.heap->slot], k);
        if (h.heap->ordered && k > 1) {
          ASSERT_GE(mpp_cell_compare(h.heap->element[k / 2], c), 0) << "heap order at " << k;
        }
      }
    }
  }

  // The pins of the pair counted net by net from the states.
  int net_pins() {
    int pins = 0;
    for (int i = 1; i <= mpp_cell_count; ++i) {
      const mpp_cell_t* c = mpp_cell[i];
      const int a = c->cell_count[0] + c->cell_count[1], b = c->cell_count[2] + c->cell_count[3];
      if (a > 0 && b > 0) {
        pins += 2;
      } else if ((c->flags & MPP_NOC) && (a > 0 || b > 0)) {
        pins += 1;
      }
    }
    return pins;
  }

  // What moves keep up to date equals a computation from scratch: every
  // net's units and binding numbers, and every free cell's gain vector.
  void expect_nets_as_recomputed() {
    struct net_state {
      std::vector<int> counts, binding, gain;
    };
    std::vector<net_state> kept;
    std::vector<std::uint32_t> locked;
    for (int i = 0; i <= mpp_cell_count; ++i) {
      const mpp_cell_t* c = mpp_cell[i];
      kept.push_back({{c->cell_count, c->cell_count + 5}, {c->binding, c->binding + 2}, gains(i)});
      locked.push_back(c->flags & MPP_NL);
    }
    mpp_set_net_flags(1, 2);
    for (int i = 0; i <= mpp_cell_count; ++i) {
      mpp_cell_t* c = mpp_cell[i];
      c->flags = (c->flags & ~MPP_NL) | locked[static_cast<std::size_t>(i)];
      if (!(c->flags & (MPP_AF | MPP_BF))) continue;
      std::fill(c->gain, c->gain + mpp_max_gain, 0);
      mpp_set_gain_vector(i);
    }
    for (int i = 1; i <= mpp_cell_count; ++i) {
      const mpp_cell_t* c = mpp_cell[i];
      const net_state& k = kept[static_cast<std::size_t>(i)];
      ASSERT_EQ(k.counts, std::vector<int>(c->cell_count, c->cell_count + 5)) << "units of net " << i;
      ASSERT_EQ(k.binding, std::vector<int>(c->binding, c->binding + 2)) << "binding of net " << i;
      // Only free cells' vectors are kept up to date: a locked cell moves
      // only back to where it was free.
      if (c->flags & (MPP_AF | MPP_BF)) {
        ASSERT_EQ(k.gain, gains(i)) << "gain of cell " << i;
      }
    }
  }

  mpp_partition p_{};
};

// --- Heaps -------------------------------------------------------------------------------------------

TEST_F(MppEngine, HeapsKeepTiesInPlaceAndEmptyCleanly) {
  start_cells(6);
  for (int k = 0; k < 5; ++k) cell();
  auto set_gain = [](int c, int g1) { mpp_cell[c]->gain[1] = static_cast<std::int16_t>(g1); };
  mpp_heap* h = mpp_heap_new(8, 1);
  set_gain(1, 2);
  set_gain(2, 2);
  mpp_heap_insert(h, 1);
  mpp_heap_insert(h, 2);
  EXPECT_EQ(h->element[1], 1) << "an equal vector never swaps";
  EXPECT_EQ(mpp_heap_member(h, 1), 1);
  EXPECT_EQ(mpp_heap_top_next(h, -1), 1);
  EXPECT_EQ(mpp_heap_top_next(h, 1), 2) << "the tie below the top";
  set_gain(3, 1);
  mpp_heap_insert(h, 3);
  mpp_heap_delete(h, 3);
  EXPECT_EQ(h->count, 2) << "deleting the last element only shortens the heap";
  EXPECT_EQ(mpp_heap_member(h, 3), 0);
  EXPECT_EQ(mpp_heap_pop(h), 1);
  EXPECT_EQ(mpp_heap_pop(h), 2);
  EXPECT_EQ(h->count, 0);
  EXPECT_EQ(mpp_heap_pop(h), -1);
  mpp_heap_free(&h);
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
}

// A cell re-sorted in the direction its vector moved lands where a full
// re-sort (up, then down) puts it, ties included: two heaps over the same
// cells, one re-sorted each way, keep the same layout.
TEST_F(MppEngine, ResortingInTheDirectionOfTheChangeKeepsTheFullResortsLayout) {
  start_cells(16);
  for (int k = 0; k < 15; ++k) cell();
  std::mt19937 rng(5);
  auto level = [&] { return static_cast<std::int16_t>(std::uniform_int_distribution<int>(-2, 2)(rng)); };
  for (int c = 1; c <= 15; ++c)
    for (int g = 0; g < mpp_max_gain; ++g) mpp_cell[c]->gain[g] = level();
  mpp_heap* full = mpp_heap_new(16, 1);
  mpp_heap* directed = mpp_heap_new(16, 1);
  for (int c = 1; c <= 15; ++c) {
    mpp_heap_insert(full, c);
    mpp_heap_insert(directed, c);
  }
  // Level and delta: a raise or a fall at the first and the last level, a
  // change to a tie, and no change.
  const struct {
    int level, delta;
  } changes[] = {{0, 3}, {0, -3}, {0, 1}, {0, -1}, {4, 1}, {4, -1}, {2, 0}};
  for (int round = 0; round < 20; ++round) {
    for (const auto& ch : changes) {
      for (int c = 1; c <= 15; ++c) {
        SCOPED_TRACE(testing::Message() << "cell " << c << " level " << ch.level << " delta " << ch.delta);
        std::int16_t& g = mpp_cell[c]->gain[ch.level];
        g = static_cast<std::int16_t>(g + ch.delta);
        mpp_heap_reheapify(full, c);
        mpp_heap_rekey(directed, c, ch.delta > 0 ? 1 : ch.delta < 0 ? -1 : 0);
        ASSERT_EQ(std::vector<int>(full->element + 1, full->element + 16),
                  std::vector<int>(directed->element + 1, directed->element + 16));
        for (int k = 1; k <= 15; ++k) ASSERT_EQ(mpp_cell[directed->element[k]]->heap_pos[directed->slot], k);
        if (g > 4 || g < -4) g = level();  // keep the vectors close, so that ties stay common
        mpp_heap_reheapify(full, c);
        mpp_heap_reheapify(directed, c);
      }
    }
  }
  mpp_heap_free(&full);
  mpp_heap_free(&directed);
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
}

// Every operation that moves cells within a heap or between heaps (insert,
// delete from the middle, pop, copies, merge, full re-sort, reset) leaves each
// ordered heap in order by the cells' own vectors, with their positions,
// while vectors keep changing and cells are re-sorted: the sifts compare
// the vectors kept beside the elements, which must follow every element.
TEST_F(MppEngine, HeapsStayOrderedByTheCellsOwnVectorsThroughEveryOperation) {
  constexpr int kCells = 40;
  start_cells(kCells + 1);
  for (int k = 0; k < kCells; ++k) cell();
  std::mt19937 rng(31);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int c = 1; c <= kCells; ++c)
    for (int g = 0; g < mpp_max_gain; ++g) mpp_cell[c]->gain[g] = static_cast<std::int16_t>(pick(-2, 2));
  mpp_heap* a = mpp_heap_new(kCells + 1, 1);
  mpp_heap* b = mpp_heap_new(kCells + 1, 1);
  auto expect_ordered = [](const mpp_heap* h, const char* after) {
    for (int k = 1; k <= h->count; ++k) {
      ASSERT_EQ(mpp_cell[h->element[k]]->heap_pos[h->slot], k) << after;
      if (k > 1) ASSERT_GE(mpp_cell_compare(h->element[k / 2], h->element[k]), 0) << after << ", at " << k;
    }
  };
  auto in_neither = [&] {
    std::vector<int> out;
    for (int c = 1; c <= kCells; ++c)
      if (!mpp_heap_member(a, c) && !mpp_heap_member(b, c)) out.push_back(c);
    return out;
  };
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    mpp_heap* h = pick(0, 1) == 0 ? a : b;
    const char* what = "";
    switch (pick(0, 7)) {
      case 0:
      case 1: {  // a cell of neither heap joins one
        const std::vector<int> out = in_neither();
        if (!out.empty()) mpp_heap_insert(h, out[static_cast<std::size_t>(pick(0, static_cast<int>(out.size()) - 1))]);
        what = "insert";
        break;
      }
      case 2:  // a cell from anywhere in the heap leaves it
        if (h->count > 0) mpp_heap_delete(h, h->element[pick(1, h->count)]);
        what = "delete";
        break;
      case 3:
        mpp_heap_pop(h);
        what = "pop";
        break;
      case 4: {  // a vector changes and its cell is re-sorted the way it moved
        if (h->count == 0) break;
        const int c = h->element[pick(1, h->count)], level = pick(0, mpp_max_gain - 1), delta = pick(-2, 2);
        std::int16_t& g = mpp_cell[c]->gain[level];
        g = static_cast<std::int16_t>(std::clamp(g + delta, -4, 4));
        mpp_heap_reheapify(h, c);
        what = "re-sort";
        break;
      }
      case 5: {  // a copy pops in the same order as the heap it copies
        mpp_heap* copy = mpp_heap_copy(h);
        ASSERT_NE(copy, nullptr);
        mpp_heap* again = mpp_heap_copy(copy);
        mpp_heap* to_pop = mpp_heap_copy_to_pop(h);
        ASSERT_NE(to_pop, nullptr);
        std::vector<int> order, popped;
        for (int c = mpp_heap_pop(copy); c != -1; c = mpp_heap_pop(copy)) order.push_back(c);
        for (int c = mpp_heap_pop(to_pop); c != -1; c = mpp_heap_pop(to_pop)) popped.push_back(c);
        for (std::size_t k = 1; k < order.size(); ++k) ASSERT_GE(mpp_cell_compare(order[k - 1], order[k]), 0);
        ASSERT_EQ(static_cast<int>(order.size()), h->count);
        ASSERT_EQ(popped, order) << "a copy to pop pops as a full copy";
        mpp_heap_free(&copy);
        mpp_heap_free(&to_pop);
        // The heap is rebuilt from its copy's elements.
        mpp_heap_reset(h);
        for (int k = 1; k <= again->count; ++k) mpp_heap_insert(h, again->element[k]);
        mpp_heap_free(&again);
        what = "copy";
        break;
      }
      case 6: {  // both heaps merge into a third, which then replaces the first
        mpp_heap* merged = mpp_heap_new(kCells + 1, 1);
        ASSERT_NE(merged, nullptr);
        mpp_heap_merge(merged, a, b);
        ASSERT_NO_FATAL_FAILURE(expect_ordered(merged, "merge"));
        ASSERT_EQ(merged->count, a->count + b->count);
        mpp_heap_free(&merged);
        what = "merge";
        break;
      }
      default: {  // every vector of the heap changes, then one full re-sort
        for (int k = 1; k <= h->count; ++k)
          mpp_cell[h->element[k]]->gain[0] = static_cast<std::int16_t>(pick(-2, 2));
        mpp_heap_reheapify_all(h);
        what = "full re-sort";
        break;
      }
    }
    ASSERT_NO_FATAL_FAILURE(expect_ordered(a, what));
    ASSERT_NO_FATAL_FAILURE(expect_ordered(b, what));
  }
  mpp_heap_free(&a);
  mpp_heap_free(&b);
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
}

// Two gain vectors compare as their lowest differing level does, at every
// vector length: differences at each level alone, beside an earlier one,
// at the word boundaries, and at the extremes of a level's range.
TEST_F(MppEngine, GainVectorsCompareByTheirLowestDifferingLevel) {
  const int saved = mpp_max_gain;
  auto plain = [](const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, int n) {
    for (int k = 0; k < n; ++k)
      if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
    return 0;
  };
  std::mt19937 rng(11);
  const std::int16_t extremes[] = {0, 1, -1, 2, -2, 255, 256, -256, 32767, -32768};
  for (const int n : {1, 2, 3, 4, 5, 7, 8, 9, 12, 17, 64}) {
    mpp_max_gain = n;
    std::vector<std::pair<std::vector<std::int16_t>, std::vector<std::int16_t>>> cases;
    const std::vector<std::int16_t> zero(static_cast<std::size_t>(n), 0);
    cases.emplace_back(zero, zero);
    for (int level = 0; level < n; ++level) {
      for (const std::int16_t x : extremes) {
        for (const std::int16_t y : extremes) {
          auto a = zero, b = zero;
          a[static_cast<std::size_t>(level)] = x;
          b[static_cast<std::size_t>(level)] = y;
          cases.emplace_back(a, b);
          if (level + 1 < n) {  // a later level that disagrees the other way
            a[static_cast<std::size_t>(level) + 1] = y;
            b[static_cast<std::size_t>(level) + 1] = x;
            cases.emplace_back(a, b);
          }
        }
      }
    }
    for (int k = 0; k < 2000; ++k) {
      std::vector<std::int16_t> a(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n));
      for (int j = 0; j < n; ++j) {
        a[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-2, 2)(rng));
        b[static_cast<std::size_t>(j)] = std::uniform_int_distribution<int>(0, 3)(rng) != 0
                                             ? a[static_cast<std::size_t>(j)]
                                             : static_cast<std::int16_t>(std::uniform_int_distribution<int>(-2, 2)(rng));
      }
      cases.emplace_back(a, b);
    }
    for (const auto& [a, b] : cases) {
      // Copies one longer than the vector: the compare must not read past it.
      std::vector<std::int16_t> pa(a), pb(b);
      pa.push_back(1);
      pb.push_back(-1);
      ASSERT_EQ(mpp_gain_compare(pa.data(), pb.data()), plain(a, b, n)) << "length " << n;
      ASSERT_EQ(mpp_gain_compare(pb.data(), pa.data()), plain(b, a, n)) << "length " << n;
    }
  }
  mpp_max_gain = saved;
}

// Counting a pair's nets gives every net the units per state and the flags
// its members' own records give, also where members or sources sit on two
// chips at once (inside the pair, outside it, or one of each) or nowhere.
TEST_F(MppEngine, EveryNetsCountsAndFlagsFollowItsMembersRecords) {
  std::mt19937 rng(17);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int two_chip_units = 0, unplaced_units = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    random_model(rng, 40 + 12 * round, false);
    for (int k = 1; k <= mpp_cell_count; ++k) {
      mpp_cell_t* c = mpp_cell[k];
      if ((c->flags & MPP_I) || c->clique != nullptr) continue;
      const int roll = pick(0, 9);
      if (roll == 0 && c->assign.count == 1) {  // a second chip
        c->assign.chips[1] = 1 + (c->assign.chips[0] + pick(0, 1)) % 3;
        c->assign.count = 2;
      } else if (roll == 1 && !(c->flags & MPP_UL)) {  // no chip yet
        c->assign.chips[0] = 0;
        c->assign.count = 0;
      } else if (roll == 2) {
        c->flags |= MPP_FEEDS_OE_OUTPUT;
      }
    }
    mpp_set_chip_used_members();
    for (const auto& [a, b] : {std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 3}}) {
      partition(a, b);
      auto elsewhere = [&](const mpp_cell_t* m, const mpp_cell_t* src) {
        for (int k = 0; k < m->assign.count; ++k) {
          const int chip = m->assign.chips[k];
          if (chip == 0 || chip == a || chip == b) continue;
          bool source_has = false;
          for (int j = 0; j < src->assign.count; ++j) source_has = source_has || src->assign.chips[j] == chip;
          if (!source_has) return true;
        }
        return false;
      };
      const std::uint32_t states[5] = {MPP_AF, MPP_AL, MPP_BF, MPP_BL, MPP_CL};
      for (int net = 1; net <= mpp_cell_count; ++net) {
        const mpp_cell_t* src = mpp_cell[net];
        int counts[5] = {};
        std::set<const mpp_clique*> seen;
        if (src->clique != nullptr) seen.insert(src->clique);
        bool noc = false;
        auto count = [&](const mpp_cell_t* u) {
          for (int s = 0; s < 5; ++s) counts[s] += (u->flags & states[s]) != 0;
        };
        count(src);
        const bool src_out = (src->flags & MPP_CL) != 0;
        for (int k = 0; k < src->outputs.count; ++k) {
          const mpp_cell_t* m = mpp_cell[src->outputs.items[k]];
          if (m->clique != nullptr && !seen.insert(m->clique).second) continue;
          count(m);
          two_chip_units += m->assign.count == 2;
          unplaced_units += m->assign.count == 0;
          const bool m_out = (m->flags & MPP_CL) != 0;
          noc = noc || src_out != m_out || (src->flags & MPP_FEEDS_OE_OUTPUT) ||
                (src_out && m_out && elsewhere(m, src));
        }
        for (int s = 0; s < 5; ++s) ASSERT_EQ(src->cell_count[s], counts[s]) << "net " << net << " state " << s;
        ASSERT_EQ((src->flags & MPP_NOC) != 0, noc) << "net " << net << " pair " << a << "," << b;
      }
    }
    mpp_partition_free(&p_);
    free_model();
  }
  EXPECT_GT(two_chip_units, 0);
  EXPECT_GT(unplaced_units, 0);
}

// A net with more units in one state than a 16-bit count holds (the
// counting adds the states up in 16-bit parts): every state's count, the
// binding numbers and the net flags come out whole.  The cell table holds
// fewer cells than that, so the fan-out lists one sink in each state many
// times over, each entry counted as a unit.
TEST_F(MppEngine, ANetWithMoreUnitsInOneStateThanSixteenBitsHoldIsCountedWhole) {
  constexpr int kFreeOnA = 65600, kEachOther = 100;
  constexpr int kEntries = kFreeOnA + 4 * kEachOther;
  start_cells(6);
  start_chips(6, 3);
  roomy_chips(10);
  const int src = cell();
  int sink[5] = {};
  // Free on A, fixed on A, free on B, fixed on B, outside the pair.
  for (int state = 0; state < 5; ++state) {
    sink[state] = cell();
    mpp_cell_t* c = mpp_cell[sink[state]];
    c->inputs = {1, 1, mpp_alloc_of<int>(MPP_POOL_MPPID, 2)};
    c->inputs.items[0] = src;
    place(sink[state], state == 4 ? 3 : 1 + state / 2, state == 1 || state == 3);
  }
  place(src, 1);
  mpp_cell_list& out = mpp_cell[src]->outputs;
  out = {0, kEntries, mpp_alloc_of<int>(MPP_POOL_MPPID, kEntries + 1)};
  int expected[5] = {1, 0, 0, 0, 0};  // the source, free on side A
  for (int k = 0; k < kEntries; ++k) {
    const int state = k < kFreeOnA ? 0 : 1 + (k - kFreeOnA) / kEachOther;
    out.items[out.count++] = sink[state];
    ++expected[state];
  }
  partition(1, 2);
  const mpp_cell_t* net = mpp_cell[src];
  for (int s = 0; s < 5; ++s) EXPECT_EQ(net->cell_count[s], expected[s]) << "state " << s;
  EXPECT_EQ(net->binding[0], MPP_INFINITE_BINDING);
  EXPECT_EQ(net->binding[1], MPP_INFINITE_BINDING);
  EXPECT_NE(net->flags & MPP_NL, 0u) << "fixed units on both sides";
  EXPECT_NE(net->flags & MPP_NC, 0u) << "units on both sides";
  EXPECT_NE(net->flags & MPP_NOC, 0u) << "units outside the pair";
  EXPECT_EQ(net->flags & MPP_NHD, 0u) << "no unit on both sides";
  mpp_partition_free(&p_);
  free_model();
}

TEST_F(MppEngine, HeapMisuseIsAnInternalErrorAndAFreedSlotIsTakenAgain) {
  mpp_internal_to_debug = 1;
  start_cells(2);
  cell();
  std::vector<mpp_heap*> heaps;
  for (int k = 0; k < MPP_HEAPS; ++k) heaps.push_back(mpp_heap_new(2, k % 2));
  EXPECT_EQ(mpp_heap_new(2, 1), nullptr);
  EXPECT_EQ(texts(MPP_A_TEXT), std::vector<std::string>{"mppheap: more gain heaps than there are slots"});
  mpp_heap_free(&heaps[3]);
  mpp_heap* again = mpp_heap_new(2, 1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->slot, 3);
  mpp_test::messages().clear();
  mpp_heap_top_next(heaps[0], -1);  // slot 0 is unordered and empty
  mpp_heap_insert(again, 1);
  mpp_heap_insert(again, 1);
  mpp_heap_delete(heaps[0], 1);
  EXPECT_EQ(texts(MPP_A_TEXT),
            (std::vector<std::string>{"mppheap: an ordered operation on an unordered gain heap",
                                      "mppheap: cell 1 is already in the gain heap",
                                      "mppheap: cell 1 is not in the gain heap"}));
  mpp_heap_free_all();
}

// --- Nets and gain vectors ----------------------------------------------------------------------------

TEST_F(MppEngine, GainVectorsOfSmallNets) {
  struct Case {
    const char* what;
    bool second_on_b;  // the sink on side B (else on A)
    bool noc;          // the net also reaches a third chip
    bool lock_both;    // the source fixed on A, the sink fixed on B
    std::vector<int> source_gain;
  };
  const Case cases[] = {
      {"one free unit on each side", true, false, false, {0, 2, -2, 0, 0}},
      {"the same net also leaving the pair", true, true, false, {0, 1, -1, 0, 0}},
      {"two free units on side A", false, false, false, {0, -2, 2, 0, 0}},
      {"a locked unit on each side", true, false, true, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_cells(4);
    start_chips(4, 3);
    roomy_chips(10);
    const int src = cell(), sink = cell();
    connect(sink, {src});
    if (c.noc) {
      const int far = cell();
      connect(far, {src});
      place(far, 3);
    }
    place(src, 1, c.lock_both);
    place(sink, c.second_on_b ? 2 : 1, c.lock_both);
    partition();
    if (!c.lock_both) {
      EXPECT_EQ(gains(src), c.source_gain);
      EXPECT_EQ(gains(sink), c.source_gain) << "both units see the net alike";
    }
    EXPECT_EQ((mpp_cell[src]->flags & MPP_NL) != 0, c.lock_both);
    EXPECT_EQ(p_.locked_cut, c.lock_both ? 2 : 0);
    mpp_partition_free(&p_);
    free_model();
  }
}

TEST_F(MppEngine, AnOutsideCellStaysOutOfTheSideHeapsWithAZeroVector) {
  start_cells(4);
  start_chips(4, 3);
  roomy_chips(10);
  const int a = cell(), out = cell(), pin = cell(MPP_I);
  connect(a, {pin});
  connect(out, {a});
  place(a, 1);
  place(out, 3);
  partition();
  EXPECT_NE(mpp_cell[out]->flags & MPP_CL, 0u);
  EXPECT_NE(mpp_cell[pin]->flags & MPP_CL, 0u);
  for (const mpp_heap* h : {p_.af_heap, p_.al_heap, p_.bf_heap, p_.bl_heap})
    EXPECT_EQ(mpp_heap_member(h, out), 0);
  EXPECT_EQ(gains(out), std::vector<int>(5, 0));
}

// --- Moves -------------------------------------------------------------------------------------------------

TEST_F(MppEngine, LockingReturnsNothingAndCrossingReturnsTheGainItUndoes) {
  start_cells(4);
  start_chips(4, 2);
  roomy_chips(10);
  const int a = cell(), b = cell(), c = cell();
  connect(b, {a});
  connect(c, {a});
  place(a, 1);
  place(b, 2);
  place(c, 2);
  partition();
  const int pins = p_.pins;
  EXPECT_EQ(mpp_move_cell(b, &p_, 2, 3), 0) << "a lock on the same side";
  EXPECT_EQ(p_.pins, pins);
  EXPECT_EQ(mpp_cell[a]->cell_count[3], 1);
  EXPECT_EQ(mpp_move_cell(b, &p_, 3, 2), 0);
  const int g1 = mpp_cell[a]->gain[1];
  const int there = mpp_move_cell(a, &p_, 0, 3);
  EXPECT_EQ(there, -g1);
  const int back = mpp_move_cell(a, &p_, 3, 0);
  EXPECT_EQ(there + back, 0);
  EXPECT_EQ(p_.pins, pins);
  expect_heaps_consistent();
}

TEST_F(MppEngine, AMoveOfOneCliqueMemberMovesTheWholeClique) {
  start_cells(6);
  start_chips(6, 2);
  roomy_chips(10);
  const int x = cell(), m1 = cell(), m2 = cell(), y = cell();
  connect(m1, {x});
  connect(m2, {m1});
  connect(y, {m2});
  mpp_clique* q = mpp_clique_create(m1, nullptr, 0);
  mpp_clique_add_member(q, m2);
  mpp_clique_setup();
  for (int k : {x, m1, m2}) place(k, 1);
  place(y, 2);
  partition();
  mpp_move_cell(m2, &p_, 0, 2);
  EXPECT_NE(mpp_cell[m1]->flags & MPP_BF, 0u);
  EXPECT_NE(mpp_cell[m2]->flags & MPP_BF, 0u);
  EXPECT_EQ(gains(m1), gains(m2));
  EXPECT_EQ(p_.b_mcells, 3);
  expect_heaps_consistent();
  expect_nets_as_recomputed();
}

// A move's gain update visits a net's members inside the pair: for each
// pair of three chips, the outputs in the pair's four states, in order,
// before and after moves (which keep cells within those states).
TEST_F(MppEngine, EachNetsMembersInsideThePairAreItsOutputsInThePairInOrder) {
  std::mt19937 rng(3);
  auto expect_lists = [&](const char* when) {
    for (int net = 1; net <= mpp_cell_count; ++net) {
      std::vector<int> expected;
      const mpp_cell_list& out = mpp_cell[net]->outputs;
      for (int k = 0; k < out.count; ++k)
        if (side(out.items[k]) >= 0) expected.push_back(out.items[k]);
      int count = 0;
      const int* members = mpp_pair_members(net, &count);
      ASSERT_EQ(std::vector<int>(members, members + count), expected) << when << ", net " << net;
    }
  };
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    random_model(rng, 40 + 10 * round, false);
    int outside = 0;
    for (const auto& [a, b] : {std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 3}}) {
      partition(a, b);
      ASSERT_NO_FATAL_FAILURE(expect_lists("after the count"));
      for (int k = 1; k <= mpp_cell_count; ++k) outside += side(k) < 0 && !(mpp_cell[k]->flags & MPP_I);
      for (int step = 0; step < 20; ++step) {
        const int c = mpp_get_cell_to_move(&p_);
        if (c == -1) break;
        mpp_move_cell(c, &p_, (mpp_cell[c]->flags & MPP_AF) ? 0 : 2, (mpp_cell[c]->flags & MPP_AF) ? 3 : 1);
      }
      ASSERT_NO_FATAL_FAILURE(expect_lists("after moves"));
    }
    EXPECT_GT(outside, 0) << "some cells lie outside a pair";
    mpp_partition_free(&p_);
    free_model();
  }
}

TEST_F(MppEngine, RandomMovesKeepEveryNetAndVectorAsAFreshComputationWould) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    random_model(rng, 30 + round, false);
    partition();
    for (int step = 0; step < 60; ++step) {
      std::vector<int> movable;
      for (int k = 1; k <= mpp_cell_count; ++k) {
        const mpp_cell_t* c = mpp_cell[k];
        const bool fixed = (c->flags & MPP_UL) || (c->clique != nullptr && (c->clique->flags & MPP_CQ_FIXED));
        if (!fixed && side(k) >= 0) movable.push_back(k);
      }
      if (movable.empty()) break;
      const int k = movable[std::uniform_int_distribution<std::size_t>(0, movable.size() - 1)(rng)];
      const std::uint32_t f = mpp_cell[k]->flags;
      const int from = (f & MPP_AF) ? 0 : (f & MPP_AL) ? 1 : (f & MPP_BF) ? 2 : 3;
      // The moves a pass makes: a free cell across into a lock, a locked
      // cell back across to free (an undo), a lock or an unlock in place.
      static constexpr int kMoves[4][2] = {{3, 1}, {2, 0}, {1, 3}, {0, 2}};
      const int to = kMoves[from][std::uniform_int_distribution<int>(0, 1)(rng)];
      const int before = net_pins(), pins = p_.pins;
      const int d = mpp_move_cell(k, &p_, from, to);
      ASSERT_EQ(p_.pins, pins + d);
      ASSERT_NO_FATAL_FAILURE(expect_heaps_consistent());
      ASSERT_NO_FATAL_FAILURE(expect_nets_as_recomputed());
      ASSERT_EQ(net_pins() - before, d) << "the pin change is the cut change, move " << from << "->" << to;
      if (const mpp_clique* q = mpp_cell[k]->clique) {
        for (int m = 0; m < q->members.count; ++m) ASSERT_EQ(side(q->members.items[m]), side(k));
      }
    }
    mpp_partition_free(&p_);
    free_model();
  }
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
}

// --- Passes
// --------------------------------------------------------------------------------------------------

TEST_F(MppEngine, ThousandsOfRandomPairsNeverRaiseThePinsAndUndoExactly) {
  mpp_internal_to_debug = 1;
  std::mt19937 rng(11);
  int improved = 0;
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(round);
    const bool tight = round % 3 == 0;
    mpp_use_kl = round % 5 == 4 ? 1 : 0;
    random_model(rng, 12 + round % 40, tight);
    std::vector<int> fixed_side(static_cast<std::size_t>(mpp_cell_count + 1), -2);
    partition();
    for (int k = 1; k <= mpp_cell_count; ++k) {
      const mpp_cell_t* c = mpp_cell[k];
      if ((c->flags & MPP_UL) || (c->clique != nullptr && (c->clique->flags & MPP_CQ_FIXED)))
        fixed_side[static_cast<std::size_t>(k)] = side(k);
    }
    const bool was_balanced = mpp_currently_balanced(&p_) != 0;
    const int before = p_.pins;
    improved += mpp_bipartition(&p_, 1, 2);
    ASSERT_LE(p_.pins, before);
    ASSERT_TRUE(texts(MPP_A_TEXT).empty()) << texts(MPP_A_TEXT).front();
    ASSERT_NO_FATAL_FAILURE(expect_heaps_consistent());
    for (int k = 1; k <= mpp_cell_count; ++k) {
      if (fixed_side[static_cast<std::size_t>(k)] != -2) {
        ASSERT_EQ(side(k), fixed_side[static_cast<std::size_t>(k)]) << k;
      }
      if (const mpp_clique* q = mpp_cell[k]->clique) {
        for (int m = 0; m < q->members.count; ++m) ASSERT_EQ(side(q->members.items[m]), side(k));
      }
    }
    if (was_balanced) {
      ASSERT_TRUE(mpp_currently_balanced(&p_)) << "a state within the limits stays within them";
    }
    mpp_set_chips(&p_, 1, 2);
    for (int k = 1; k <= mpp_cell_count; ++k) {
      if (fixed_side[static_cast<std::size_t>(k)] >= 0) {
        ASSERT_TRUE(mpp_chip_member(k, fixed_side[static_cast<std::size_t>(k)] + 1));
      }
    }
    mpp_partition_free(&p_);
    free_model();
  }
  EXPECT_GT(improved, 200) << "most random pairs can be improved";
}

TEST_F(MppEngine, APassLoggingTwentyThousandMovesCompletes) {
  // Unconnected cells and one output pin, all on side A: moving half of them
  // across balances the sides (each move a new best), every further move
  // is logged.
  constexpr int kCells = 40000;
  start_cells(kCells + 2);
  start_chips(kCells + 2, 2);
  mpp_cell_list& members = mpp_chip_of(1)->cells;
  mpp_realloc_cell_list(&members, kCells + 1);
  for (int k = 0; k <= kCells; ++k) {
    const int n = ++mpp_cell_count;
    mpp_cell[n] = mpp_new_cell();
    mpp_cell[n]->mcells = 1;
    mpp_cell[n]->packed_cell = -1;
    members.items[members.count++] = n;
  }
  mpp_cell[mpp_cell_count]->flags |= MPP_O;
  roomy_chips(kCells + 1);
  partition();
  ASSERT_GT(p_.pins, 0);
  const int pins = p_.pins;
  mpp_bipartition_pass(&p_);
  EXPECT_EQ(p_.pins, pins);
  EXPECT_GE(mpp_move_log_blocks(), 3) << "the log grew past its first 7,000 moves";
  EXPECT_TRUE(texts(MPP_F_NO_MEMORY).empty());
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
}

TEST_F(MppEngine, APassWithoutFreeCellsEndsAtOnceWithoutADraw) {
  start_cells(4);
  start_chips(4, 2);
  roomy_chips(10);
  const int a = cell(), b = cell();
  connect(b, {a});
  place(a, 1, true);
  place(b, 2, true);
  partition();
  const int draws = mpp_rand_count;
  EXPECT_EQ(mpp_bipartition(&p_, 1, 2), 0);
  EXPECT_EQ(mpp_rand_count, draws);
}

// --- Set-ups of the pairs of a round -----------------------------------------------------------------

// Everything a set-up gives the pair: every cell's flags, binding numbers,
// net counts, vector and pair members, the heaps in their order, the side
// sums, the pins and the locked cut.
std::vector<std::vector<int>> pair_state(const mpp_partition& p) {
  std::vector<std::vector<int>> state;
  for (int k = 0; k <= mpp_cell_count; ++k) {
    const mpp_cell_t* c = mpp_cell[k];
    std::vector<int> cell = {static_cast<int>(c->flags), c->binding[0], c->binding[1]};
    cell.insert(cell.end(), c->cell_count, c->cell_count + 5);
    cell.insert(cell.end(), c->gain, c->gain + mpp_max_gain);
    int count = 0;
    const int* members = k >= 1 ? mpp_pair_members(k, &count) : nullptr;
    cell.insert(cell.end(), members, members + count);
    state.push_back(cell);
  }
  for (const mpp_heap* heap : {p.al_heap, p.af_heap, p.bl_heap, p.bf_heap, p.cl_heap})
    state.emplace_back(heap->element + 1, heap->element + 1 + heap->count);
  state.push_back({p.pins, p.locked_cut, p.a_mcells, p.b_mcells, p.a_pterms, p.b_pterms});
  return state;
}

// Rounds over the pairs of four chips as the partition loop makes them
// (a pass on each pair, the chips set again where it improved), on random
// models with cliques, fixed cells, input pins on no chip and a cell on a
// chip that does not list it: a round whose set-ups count again only the
// nets of the chips of the pair and of the pair before leaves, after every
// set-up, the very state a set-up counting every net leaves, and so makes
// the same moves and the same chips.
TEST_F(MppEngine, TheNextPairsSetUpLeavesEveryCellAsAFullSetUpDoes) {
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const std::mt19937 model_rng = rng;
    rng.discard(1);
    std::vector<std::vector<std::vector<int>>> states[2];
    std::vector<std::vector<int>> chips[2];
    for (const bool next : {false, true}) {
      std::mt19937 r = model_rng;
      random_model(r, 24 + round, round % 3 == 0, 4);
      // Two cells of their own taken off their chips' lists: one keeps its
      // chip, one is on no chip.
      int taken = 0;
      for (int k = mpp_cell_count; k >= 1 && taken < 2; --k) {
        mpp_cell_t* c = mpp_cell[k];
        if (c->clique != nullptr || c->assign.count != 1 || (c->flags & MPP_UL)) continue;
        mpp_cell_list& cells = mpp_chip_of(c->assign.chips[0])->cells;
        cells.count = static_cast<int>(std::remove(cells.items, cells.items + cells.count, k) - cells.items);
        if (taken++ == 1) c->assign.count = 0;
      }
      mpp_partition_new(&p_);
      for (int pass = 0; pass < 2; ++pass) {
        for (int a = 1; a <= 4; ++a) {
          for (int b = a + 1; b <= 4; ++b) {
            if (next) {
              mpp_set_next_partition(&p_, a, b);
            } else {
              mpp_set_partition(&p_, a, b);
            }
            states[next].push_back(pair_state(p_));
            if (mpp_bipartition(&p_, a, b)) mpp_set_chips(&p_, a, b);
          }
        }
      }
      for (int chip = 1; chip <= 4; ++chip) {
        const mpp_cell_list& cells = mpp_chip_of(chip)->cells;
        chips[next].emplace_back(cells.items, cells.items + cells.count);
      }
      mpp_partition_free(&p_);
      free_model();
    }
    ASSERT_EQ(states[1].size(), states[0].size());
    for (std::size_t k = 0; k < states[0].size(); ++k) ASSERT_EQ(states[1][k], states[0][k]) << "set-up " << k;
    EXPECT_EQ(chips[1], chips[0]);
  }
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
}

// --- Chips' pin counts and signal tables ------------------------------------------------------------

// A chip's input and output counts are the marks they leave, counted over
// every cell (marks left by another chip's count included), and the
// output count leaves no inversion mark anywhere: on random models whose
// cells feed outputs, invert their sources or cannot absorb an inversion,
// and whose members sit on one chip or two.
TEST_F(MppEngine, EachChipsPinCountsAreTheMarksItLeavesOnEveryCell) {
  std::mt19937 rng(23);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto marked = [](std::uint32_t bits) {
    int n = 0;
    for (int k = 0; k <= mpp_cell_count; ++k)
      for (std::uint32_t bit : {MPP_OUTPUT_MARK, MPP_XO, MPP_EXTRA_MARK, MPP_INPUT_MARK})
        n += (bits & bit) && (mpp_cell[k]->flags & bit);
    return n;
  };
  int inputs_seen = 0, outputs_seen = 0, bidirs_seen = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    random_model(rng, 30 + 10 * round, false);
    for (int k = 1; k <= mpp_cell_count; ++k) {
      mpp_cell_t* c = mpp_cell[k];
      const std::uint32_t extra[] = {0, MPP_FEEDS_OUTPUT, MPP_INVERTED_SOURCE, MPP_NO_INVERSION, MPP_EN};
      c->flags |= extra[pick(0, 4)];
      if (!(c->flags & MPP_I) && c->clique == nullptr && c->assign.count == 1 && pick(0, 7) == 0) {
        c->assign.chips[1] = 1 + c->assign.chips[0] % 3;  // on a second chip too
        c->assign.count = 2;
        mpp_add_member(c->assign.chips[1], k);
      }
    }
    // Every order of the three chips, so that each count starts on marks
    // another chip's count left.
    for (const auto& order : {std::vector<int>{1, 2, 3}, {3, 1, 2}, {2, 3, 1}, {1, 3, 2}}) {
      for (int chip : order) {
        const int inputs = mpp_input_count(chip);
        ASSERT_EQ(inputs, marked(MPP_INPUT_MARK)) << "inputs of chip " << chip;
        const int outputs = mpp_output_count(chip);
        ASSERT_EQ(outputs, marked(MPP_OUTPUT_MARK | MPP_XO | MPP_EXTRA_MARK)) << "outputs of chip " << chip;
        for (int k = 0; k <= mpp_cell_count; ++k) ASSERT_EQ(mpp_cell[k]->flags & MPP_INVERSION_MARK, 0u) << k;
        int in = 0, out = 0, bidirs = 0;
        mpp_pin_counts(chip, &in, &out, &bidirs);
        ASSERT_EQ(std::vector<int>({in, out, bidirs}),
                  std::vector<int>({inputs, outputs, mpp_bidir_count(chip)})) << "chip " << chip;
        inputs_seen += inputs;
        outputs_seen += outputs;
        bidirs_seen += bidirs;
      }
    }
    free_model();
  }
  EXPECT_GT(inputs_seen, 0);
  EXPECT_GT(outputs_seen, 0);
  EXPECT_GT(bidirs_seen, 0);
}

// Setting the chips' members again from the cells' assignments, after
// cells have moved between chips, leaves each chip's signal table byte for
// byte as a zeroed table given the same members in the same order: the
// old table's values are all gone, wherever they sat in their columns.
TEST_F(MppEngine, ChipsSignalTablesAfterMembersAreSetAgainAreAsFreshlyBuilt) {
  std::mt19937 rng(29);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int values_seen = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    random_model(rng, 40 + 15 * round, false);
    for (int k = 1; k <= mpp_cell_count; ++k) {
      mpp_cell_t* c = mpp_cell[k];
      if (c->flags & MPP_I) continue;
      for (int column = 0; column < MPP_SIG_COLUMNS; ++column)
        if (pick(0, 3) == 0) mpp_cell_signal(c, column) = pick(1, 4 + round);
    }
    for (int again = 0; again < 3; ++again) {
      mpp_set_chip_used_members();
      std::vector<mpp_global_row> fresh(MPP_GLOBAL_ROWS);
      for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
        const mpp_chip* ch = mpp_chip_of(chip);
        std::fill(fresh.begin(), fresh.end(), mpp_global_row{});
        for (int m = 0; m < ch->cells.count; ++m) mpp_add_global(ch->cells.items[m], fresh.data());
        for (int row = 0; row < MPP_GLOBAL_ROWS; ++row) values_seen += fresh[static_cast<std::size_t>(row)].signal[0].value != 0;
        ASSERT_EQ(std::memcmp(fresh.data(), ch->globals, sizeof(mpp_global_row) * MPP_GLOBAL_ROWS), 0)
            << "chip " << chip << ", setting " << again;
      }
      // Cells of their own move to another chip before the next setting.
      for (int k = 1; k <= mpp_cell_count; ++k) {
        mpp_cell_t* c = mpp_cell[k];
        if ((c->flags & (MPP_I | MPP_UL)) || c->clique != nullptr || c->assign.count != 1 || pick(0, 2) != 0) continue;
        c->assign.chips[0] = 1 + c->assign.chips[0] % 3;
      }
    }
    free_model();
  }
  EXPECT_GT(values_seen, 0);
}

}  // namespace
