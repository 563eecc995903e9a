// The inferior-move search skips a free heap none of whose cells may move
// to the other side.  On problems whose secondary-signal limits hold most
// cells back (so that whole walks find nothing), on cliques and on input
// checking, the skip and the faster heap sifts give the same report as the
// plain walk of a heap copy.  The search also reads the heaps' pop order in
// place: on random heaps full of ties it finds the cell and the place that
// popping finds, and on small problems the same report.

#include <gtest/gtest.h>

#include <random>
#include <set>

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

// Random heaps full of ties (gain entries from a few values), after random
// inserts, deletes and gain changes, and random sets of cells that may
// move: wherever the tail vouches for the pops, the first accepted cell
// read in place and its place equal those of popping a copy; the heap is
// left as it was.
bool id_in_set(const agp_cell* cell, void* context) {
  const int* m = static_cast<const int*>(context);
  return cell->id % m[0] == m[1];
}

TEST(AgpHeapOrder, FindsTheFirstAcceptedCellInPopOrderWithoutPopping) {
  agp_problem_prepare_process();
  agp_built_problem b;
  agp_problem_build(agp_problem_rows(400, 2, 5), b);
  agp_instance* inst = b.instance;
  std::mt19937 rng(17);
  int vouched = 0, refused = 0, nth_vouched = 0, nth_refused = 0;
  for (int round = 0; round < 200; ++round) {
    agp_heap* h = agp_heap_new(inst->ncells + 1, 1);
    std::set<agp_cell*> inside;
    const int values = 2 + round % 4;  // fewer values, more ties
    const int steps = 20 + static_cast<int>(rng() % 600);
    for (int step = 0; step < steps; ++step) {
      agp_cell* c = inst->cells[1 + static_cast<int>(rng() % static_cast<unsigned>(inst->ncells))];
      const int op = static_cast<int>(rng() % 6);
      if (op <= 2 && !inside.count(c)) {
        for (long long& g : c->gain) g = static_cast<long long>(rng() % static_cast<unsigned>(values));
        agp_heap_insert(h, c);
        inside.insert(c);
      } else if (op == 3 && inside.count(c)) {
        agp_heap_delete(h, c);
        inside.erase(c);
      } else if (op == 4 && inside.count(c)) {
        c->gain[rng() % 2] += static_cast<long long>(rng() % 3) - 1;
        agp_heap_reheapify(h, c);
      }
    }
    // Low cells at the end of the heap, as late in a pass.
    if (round % 2 == 0)
      for (agp_cell* c : std::vector<agp_cell*>(inside.begin(), inside.end()))
        if (rng() % 3 == 0) {
          c->gain[0] = -10;
          agp_heap_reheapify(h, c);
        }
    const std::vector<agp_cell*> layout(h->elems + 1, h->elems + h->count + 1);
    int set[2] = {3 + static_cast<int>(rng() % 40), 0};
    set[1] = static_cast<int>(rng() % static_cast<unsigned>(set[0]));
    agp_heap* copy = agp_heap_copy(h);
    agp_cell* first = nullptr;
    int place = 0;
    std::vector<agp_cell*> pops;  // every pop of the copy, in order
    while (agp_cell* c = agp_heap_pop(copy)) {
      pops.push_back(c);
      if (first == nullptr) place += 1;
      if (first == nullptr && id_in_set(c, set)) first = c;
    }
    agp_heap_free(&copy);
    // Half the searches start from an accepted cell found in the array.
    int known = 0;
    if (round % 2 == 1)
      for (int pos = h->count; pos >= 1 && known == 0; --pos)
        if (id_in_set(h->elems[pos], set)) known = pos;
    int rank = 0;
    std::vector<int> ahead;
    agp_cell* found = agp_heap_first_accepted(h, id_in_set, set, known, &rank, &ahead);
    // The n-th cell ahead in pop order, for every n the tail vouches for
    // (the last cell a heap pops when the other heap's walk wins): the
    // first n pops give the cells ahead in that order.
    if (found != nullptr) {
      EXPECT_EQ(static_cast<int>(ahead.size()), rank - 1) << "round " << round;
      std::set<const agp_cell*> ahead_cells;
      for (int pos : ahead) ahead_cells.insert(h->elems[pos]);
      for (int n = 1; n <= rank - 1; ++n) {
        const agp_cell* nth = agp_heap_nth_ahead(h, ahead, n);
        ASSERT_NE(nth, nullptr) << "round " << round << " n " << n;
        if (agp_heap_tail_below(h, nth, n - 1) < n - 1) {
          nth_refused += 1;
          continue;
        }
        nth_vouched += 1;
        EXPECT_EQ(nth, pops[static_cast<std::size_t>(n - 1)]) << "round " << round << " n " << n;
        for (int k = 0; k < n; ++k)
          EXPECT_TRUE(ahead_cells.count(pops[static_cast<std::size_t>(k)])) << "round " << round << " n " << n;
      }
      EXPECT_EQ(agp_heap_nth_ahead(h, ahead, rank), nullptr);
      EXPECT_EQ(agp_heap_nth_ahead(h, ahead, 0), nullptr);
    }
    if (first == nullptr) {
      EXPECT_EQ(found, nullptr) << "round " << round;
    } else if (agp_heap_tail_below(h, found, rank - 1) >= rank - 1) {
      EXPECT_EQ(found, first) << "round " << round;
      EXPECT_EQ(rank, place) << "round " << round;
      vouched += 1;
    } else {
      refused += 1;
    }
    EXPECT_EQ(std::vector<agp_cell*>(h->elems + 1, h->elems + h->count + 1), layout) << "round " << round;
    for (int pos = 1; pos <= h->count; ++pos) EXPECT_EQ(h->elems[pos]->heap_index[h->number], pos);
    for (agp_cell* c : inside) c->heap_index[h->number] = 0;
    agp_heap_free(&h);
    if (HasFailure()) break;
  }
  EXPECT_GT(vouched, 100);  // most searches are read in place
  EXPECT_GT(refused, 0);    // and some tails could not vouch for the pops
  EXPECT_GT(nth_vouched, 1000);
  EXPECT_GT(nth_refused, 0);
}

// Small problems with tight signal limits under many seeds: the search that
// reads the pop order in place gives the same report as the one that pops,
// answers most searches itself, and each search it answers gives the cell
// popping gives.
TEST(AgpWalk, ReadingThePopOrderInPlaceKeepsEveryResult) {
  long long searches = 0, popped = 0, by_last_pop = 0;
  for (unsigned seed = 30; seed < 42; ++seed) {
    agp_problem p = seed % 3 == 0 ? agp_problem_labs(8, 8, seed) : agp_problem_rows(160 + 20 * (seed % 4), 4 + seed % 3, seed);
    p.limits[0].limits.clock = 1 + seed % 2;
    if (seed % 4 == 1) p.limits[0].limits.clear_aload = 1;
    agp_speedups = AGP_FAST_ALL & ~AGP_FAST_ORDER_WALK;
    const std::string popping = agp_problem_report(p, agp_problem_run(p));
    agp_speedups = AGP_FAST_ALL;
    agp_walk_stats = agp_walk_counts{};
    const std::string in_place = agp_problem_report(p, agp_problem_run(p));
    searches += agp_walk_stats.searches;
    popped += agp_walk_stats.popped_searches;
    EXPECT_EQ(in_place, popping) << "seed " << seed;
    // Every search read in place walked again by popping: the same cell.
    agp_speedups = AGP_FAST_ALL | AGP_CHECK_ORDER_WALK;
    agp_walk_stats = agp_walk_counts{};
    const std::string checked = agp_problem_report(p, agp_problem_run(p));
    agp_speedups = AGP_FAST_ALL;
    EXPECT_EQ(checked, popping) << "seed " << seed;
    EXPECT_EQ(agp_walk_stats.check_mismatches, 0) << "seed " << seed;
    by_last_pop += agp_walk_stats.vouched_by_last_pop;
  }
  EXPECT_GT(searches, 0);
  EXPECT_LT(popped * 2, searches);
  EXPECT_GT(by_last_pop, 0);  // the other heap's last pop vouched for some searches
}

}  // namespace
