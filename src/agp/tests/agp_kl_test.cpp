// Bipartition state and passes: the net cases of a loaded pair, and random
// move sequences whose incremental net counters, gain vectors, cost and
// lower bound must equal a recount after every move, with the heaps in
// order; undoing every move brings the starting cost back.

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <set>

#include "agp/agp_internal.h"
#include "agp_problem.h"

namespace {

constexpr int kLocked = 9999;

bool in_pair(const agp_cell* c) { return (c->flags & AGP_STATE_BITS) != 0; }
int side_of(const agp_cell* c) { return (c->flags & (AGP_FREE_A | AGP_LOCKED_A)) ? 0 : 1; }
bool is_free(const agp_cell* c) { return (c->flags & (AGP_FREE_A | AGP_FREE_B)) != 0; }
bool same_clique(const agp_cell* a, const agp_cell* b) { return a == b || (a->clique && a->clique == b->clique); }

struct net_count {
  int side[2] = {0, 0};
  bool cut = false, locked_cut = false;
};

net_count count_net(const agp_cell* s) {
  int state[4] = {0, 0, 0, 0};
  auto add = [&state](const agp_cell* m) {
    const int st = agp_cell_state(m);
    if (st >= 0) state[st] += 1;
  };
  add(s);
  // The net is a set: a source that feeds itself is one member of it.
  for (int i = 0; i < s->fanout.count; ++i)
    if (s->fanout.cells[i] != s) add(s->fanout.cells[i]);
  net_count n;
  n.side[0] = state[1] > 0 ? kLocked : state[0];
  n.side[1] = state[3] > 0 ? kLocked : state[2];
  n.cut = (state[0] + state[1] > 0) && (state[2] + state[3] > 0);
  n.locked_cut = state[1] > 0 && state[3] > 0;
  return n;
}

long long price(const agp_cell* s) { return (s->flags & AGP_NET_EXTERNAL) ? agp_net_cost1 : agp_net_cost2; }

struct pair_recount {
  long long cost = 0, lower_bound = 0;
};

pair_recount recount_pair(const agp_instance* inst) {
  pair_recount r;
  for (int id = 1; id <= inst->ncells; ++id) {
    const agp_cell* c = inst->cells[id];
    const net_count n = count_net(c);
    if (n.cut) r.cost += price(c);
    if (n.locked_cut) r.lower_bound += price(c);
    if (!in_pair(c)) continue;
    for (int k = 0; k < c->fanin.count; ++k) {
      const agp_cell* s = c->fanin.cells[k];
      if (in_pair(s) && side_of(s) != side_of(c) && !same_clique(s, c)) r.cost += c->fanin.weights[k];
    }
  }
  return r;
}

// The gain vector of a free cell from the recounted nets.
std::vector<long long> recount_gain(const agp_cell* c) {
  std::vector<long long> g(AGP_GAIN_ROOM, 0);
  const int from = side_of(c), to = 1 - from;
  auto net_terms = [&](const agp_cell* s) {
    const net_count n = count_net(s);
    if (n.side[from] < agp_max_gain) g[static_cast<std::size_t>(n.side[from])] += price(s);
    if (n.side[to] + 1 < agp_max_gain) g[static_cast<std::size_t>(n.side[to] + 1)] -= price(s);
  };
  auto weights = [&](const agp_edge_list& list) {
    for (int i = 0; i < list.count; ++i)
      if (list.weights[i] != 0 && list.cells[i] != c && in_pair(list.cells[i])) g[1] += side_of(list.cells[i]) == from ? -list.weights[i] : list.weights[i];
  };
  if (c->clique == nullptr) {
    net_terms(c);
    for (int i = 0; i < c->fanin.count; ++i)
      if (c->fanin.cells[i] != c) net_terms(c->fanin.cells[i]);
    weights(c->fanout);
    weights(c->fanin);
  } else {
    for (int i = 0; i < c->clique->members.count; ++i) net_terms(c->clique->members.cells[i]);
    for (int i = 0; i < c->clique->inputs.count; ++i) net_terms(c->clique->inputs.cells[i]);
    weights(c->clique->outputs);
    weights(c->clique->inputs);
  }
  return g;
}

void expect_heap_in_order(const agp_heap* h, int step) {
  for (int i = 1; i <= h->count; ++i) {
    EXPECT_EQ(h->elems[i]->heap_index[h->number], i) << "step " << step << " heap " << h->number;
    if (h->ordered && i > 1) { EXPECT_GE(agp_cell_cmp(h->elems[i / 2], h->elems[i]), 0) << "step " << step; }
  }
}

void expect_state_matches(const agp_instance* inst, const agp_partition* p, int step) {
  const pair_recount r = recount_pair(inst);
  EXPECT_EQ(p->cost, r.cost) << "step " << step;
  EXPECT_EQ(p->lower_bound, r.lower_bound) << "step " << step;
  for (int id = 1; id <= inst->ncells; ++id) {
    const agp_cell* c = inst->cells[id];
    if (!in_pair(c)) continue;
    const net_count n = count_net(c);
    EXPECT_EQ(c->net.side_count[0], n.side[0]) << "step " << step << " net " << id;
    EXPECT_EQ(c->net.side_count[1], n.side[1]) << "step " << step << " net " << id;
    if (!is_free(c)) continue;
    const std::vector<long long> g = recount_gain(c);
    for (int k = 0; k < agp_max_gain; ++k) EXPECT_EQ(c->gain[k], g[static_cast<std::size_t>(k)]) << "step " << step << " cell " << id << " entry " << k;
  }
  for (const agp_heap* h : p->heaps) expect_heap_in_order(h, step);
}

std::string messages;

// A pair problem; with feedback, every third logic cell also feeds itself
// (a counter bit), half of these edges weighted.
agp_problem pair_problem(unsigned seed, bool feedback) {
  agp_problem p = agp_problem_labs(3, 12, seed);
  for (std::size_t id = 1; feedback && id < p.cells.size(); id += 3)
    if (!(p.cells[id].flags & AGP_INPUT_PIN)) p.cells[id].fanin.emplace_back(static_cast<int>(id), id % 2 ? 4 : 0);
  p.name = "Rows of Chip";
  p.use_positions = 0;
  for (std::size_t id = 1; id < p.cells.size(); ++id) {
    p.cells[id].legal_pos.clear();
    p.cells[id].legal_chips.clear();
  }
  p.limits[0].limits.hard_mcells = p.limits[0].limits.mcells = 16;
  p.limits[0].limits.clock = p.limits[0].limits.clear_aload = 8;
  return p;
}

class AgpPairMoves : public ::testing::TestWithParam<std::tuple<unsigned, bool>> {};

TEST_P(AgpPairMoves, IncrementalStateEqualsARecountAfterEveryMoveAndUndo) {
  agp_problem_prepare_process();
  agp_built_problem b;
  const unsigned seed = std::get<0>(GetParam());
  agp_problem_build(pair_problem(seed, std::get<1>(GetParam())), b);
  agp_instance* inst = b.instance;
  messages.clear();
  agp_set_report_observer([](msg_id id, const char* text) {
    if (msg_id_kind(id) == 'I') messages += std::string(text) + "\n";
  });
  agp_get_partition_options();
  ASSERT_EQ(agp_design_initial_placement(inst, 1), 0);
  agp_set_chip_used_inputs();
  agp_set_handle(inst);
  agp_partition p{};
  agp_partition_new(&p);
  std::mt19937 rng(seed);
  for (int pair = 0; pair < 3; ++pair) {
    agp_chip* a = inst->chips[1 + pair % 3];
    agp_chip* bb = inst->chips[1 + (pair + 1) % 3];
    agp_set_partition(&p, a, bb);
    expect_state_matches(inst, &p, -1);
    const long long start = p.cost;
    std::vector<agp_move> log;
    for (int step = 0; step < 25; ++step) {
      std::vector<agp_cell*> free_cells;
      for (int h : {AGP_HEAP_FREE_A, AGP_HEAP_FREE_B})
        for (int i = 1; i <= p.heaps[h]->count; ++i) free_cells.push_back(p.heaps[h]->elems[i]);
      if (free_cells.empty()) break;
      agp_cell* c = free_cells[rng() % free_cells.size()];
      const int from = agp_cell_state(c), to = from == AGP_STATE_FREE_A ? AGP_STATE_LOCKED_B : AGP_STATE_LOCKED_A;
      agp_move_cell(c, &p, from, to);
      log.push_back(agp_move{c, from, to});
      expect_state_matches(inst, &p, step);
      if (HasFailure()) return;
    }
    while (!log.empty()) {
      agp_move_cell(log.back().cell, &p, log.back().to, log.back().from);
      log.pop_back();
      expect_state_matches(inst, &p, 100);
    }
    EXPECT_EQ(p.cost, start);
    // A whole pass ends at its best cost, with the recount agreeing.
    agp_bipartition_pass(&p);
    agp_free_locked_cells(&p);
    expect_state_matches(inst, &p, 200);
  }
  agp_partition_free(&p);
  agp_set_report_observer(nullptr);
  EXPECT_EQ(messages, "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, AgpPairMoves, ::testing::Combine(::testing::Values(1u, 2u, 3u, 4u), ::testing::Bool()));

// --- Net cases of a loaded pair ------------------------------------------------------------

struct loaded {
  agp_built_problem b;
  agp_partition p{};
  explicit loaded(const std::string& text) {
    agp_problem_prepare_process();
    agp_problem prob;
    std::string error;
    EXPECT_TRUE(agp_problem_parse(text, prob, error)) << error;
    agp_problem_build(prob, b);
    agp_get_partition_options();
    agp_set_chip_used_members();
    agp_set_handle(b.instance);
    agp_partition_new(&p);
    agp_set_partition(&p, b.instance->chips[1], b.instance->chips[2]);
  }
  ~loaded() { agp_partition_free(&p); }
  agp_cell* cell(int id) { return b.instance->cells[id]; }
};

TEST(AgpNets, TheCasesOfALoadedPair) {
  // 1 feeds 2 and 3 on A; 4 on A feeds 5 on B; 6 and 7 are fixed on
  // either side and 6 feeds 7; 8 feeds three members of clique 1 (on B);
  // 12 is an input pin feeding 4 and 5; 9 on A has weighted edges to 10
  // (A, weight 7) and 11 (B, weight 3).
  loaded t(R"(problem "x" chips 2 cells 14 cliques 1 max_chip_cells 20
option min_input_pin_fanout 1
limits 1-2 slot 1 hard_mcells 20 mcells 20
cell 1 chip 1
cell 2 chip 1 fanin 1
cell 3 chip 1 fanin 1
cell 4 chip 1 fanin 12
cell 5 chip 2 fanin 4,12
cell 6 fixed 1
cell 7 fixed 2 fanin 6
cell 8 chip 1
cell 9 chip 1
cell 10 chip 1 fanin 9:7
cell 11 chip 2 fanin 9:3
cell 12 flags input_pin
cell 13 chip 2 fanin 8
cell 14 chip 2 fanin 8
clique 1 members 13,14
)");
  // Not cut: the side count of A is the number of free members.
  EXPECT_FALSE(t.cell(1)->flags & AGP_NET_CUT);
  EXPECT_EQ(t.cell(1)->net.side_count[0], 3);
  EXPECT_EQ(t.cell(1)->net.side_count[1], 0);
  // Cut, and moving either end uncuts it: +price in entry 1 for both.
  EXPECT_TRUE(t.cell(4)->flags & AGP_NET_CUT);
  const long long cost2 = agp_net_cost2;
  EXPECT_EQ(t.cell(4)->gain[1] - recount_gain(t.cell(4))[1], 0);
  EXPECT_GE(t.cell(4)->gain[1], cost2);
  // Locked cut: counted in cost and lower bound, no gain anywhere.
  EXPECT_TRUE(t.cell(6)->flags & AGP_NET_LOCKED_CUT);
  EXPECT_EQ(t.p.lower_bound, cost2);
  // A clique counts once on a net.
  EXPECT_EQ(t.cell(8)->fanout.count, 1);
  EXPECT_EQ(t.cell(8)->net.state_count[AGP_STATE_FREE_B], 1);
  // An input pin's net with min_input_pin_fanout is priced as internal.
  EXPECT_FALSE(t.cell(12)->flags & AGP_NET_EXTERNAL);
  // Weights 7 (same side) and 3 (other side) change entry 1 by -4.
  const std::vector<long long> g = recount_gain(t.cell(9));
  EXPECT_EQ(t.cell(9)->gain[1], g[1]);
  long long nets_only = 0;
  for (const agp_cell* s : {t.cell(9)}) {
    const net_count n = count_net(s);
    if (n.side[0] == 1) nets_only += price(s);
    if (n.side[1] == 0) nets_only -= price(s);
  }
  EXPECT_EQ(t.cell(9)->gain[1], nets_only - 7 + 3);
  EXPECT_EQ(agp_weight_count(t.b.instance->chips[1], t.b.instance->chips[2]), 3);
}

TEST(AgpNets, WithMoreThanTwoChipsNetsAwayFromThePairStayExternalAndUncut) {
  agp_problem_prepare_process();
  agp_problem prob;
  std::string error;
  ASSERT_TRUE(agp_problem_parse(R"(problem "x" chips 3 cells 4 cliques 0 max_chip_cells 4
limits 1-3 slot 1 hard_mcells 4 mcells 4
cell 1 chip 1
cell 2 chip 2 fanin 1
cell 3 chip 3
cell 4 chip 3 fanin 3
)", prob, error)) << error;
  agp_built_problem b;
  agp_problem_build(prob, b);
  agp_get_partition_options();
  agp_set_chip_used_members();
  agp_partition p{};
  agp_partition_new(&p);
  agp_set_partition(&p, b.instance->chips[1], b.instance->chips[2]);
  EXPECT_TRUE(b.instance->cells[1]->flags & AGP_NET_CUT);
  EXPECT_FALSE(b.instance->cells[1]->flags & AGP_NET_EXTERNAL);
  const agp_cell* far = b.instance->cells[3];
  EXPECT_TRUE(far->flags & AGP_NET_EXTERNAL);
  EXPECT_FALSE(far->flags & (AGP_NET_CUT | AGP_NET_LOCKED_CUT));
  EXPECT_EQ(agp_weight_count(b.instance->chips[1], b.instance->chips[3]), 0);
  agp_partition_free(&p);
}

TEST(AgpNets, ACellFeedingItselfIsOneMemberOfItsOwnNet) {
  // 1 feeds itself and 2 (both on A); 3 on B feeds itself through a
  // weighted edge and feeds 1.
  loaded t(R"(problem "x" chips 2 cells 3 cliques 0 max_chip_cells 4
limits 1-2 slot 1 hard_mcells 4 mcells 4
cell 1 chip 1 fanin 1,3
cell 2 chip 1 fanin 1
cell 3 chip 2 fanin 3:5
)");
  const long long cost2 = agp_net_cost2;
  EXPECT_EQ(t.cell(1)->net.side_count[0], 2);
  EXPECT_EQ(t.cell(1)->net.state_count[AGP_STATE_FREE_A], 2);
  EXPECT_EQ(t.cell(3)->net.side_count[1], 1);
  // Only net 3 is cut; the self edge of 3 is never cut.
  EXPECT_EQ(t.p.cost, cost2);
  // Moving 1 cuts its net and uncuts net 3; moving 3 uncuts net 3 alone.
  EXPECT_EQ(t.cell(1)->gain[1], 0);
  EXPECT_EQ(t.cell(3)->gain[1], cost2);
  agp_move_cell(t.cell(3), &t.p, AGP_STATE_FREE_B, AGP_STATE_LOCKED_A);
  EXPECT_EQ(t.p.cost, 0);
  expect_state_matches(t.b.instance, &t.p, 0);
  agp_move_cell(t.cell(1), &t.p, AGP_STATE_FREE_A, AGP_STATE_LOCKED_B);
  EXPECT_EQ(t.p.cost, 2 * cost2);
  expect_state_matches(t.b.instance, &t.p, 1);
  agp_move_cell(t.cell(1), &t.p, AGP_STATE_LOCKED_B, AGP_STATE_FREE_A);
  agp_move_cell(t.cell(3), &t.p, AGP_STATE_LOCKED_A, AGP_STATE_FREE_B);
  EXPECT_EQ(t.p.cost, cost2);
  expect_state_matches(t.b.instance, &t.p, 2);
}

// A six-bit counter over two chips of four: every bit feeds itself and the
// bits above it.  Its passes must end at their best cost, without an
// internal error, and leave a legal partition.
TEST(AgpPass, ACounterWhoseBitsFeedThemselvesPartitionsCleanly) {
  agp_problem_prepare_process();
  agp_problem prob;
  std::string error;
  ASSERT_TRUE(agp_problem_parse(R"(problem "Rows of Chip" chips 2 cells 7 cliques 0 max_chip_cells 4
limits 1-2 slot 1 hard_mcells 4 mcells 4 inputs 8
cell 1 name enable flags input_pin
cell 2 name count0 chip 1 mcells 1 fanin 1,2
cell 3 name count1 chip 2 mcells 1 fanin 1,2,3
cell 4 name count2 chip 1 mcells 1 fanin 1,2,3,4
cell 5 name count3 chip 2 mcells 1 fanin 1,2,3,4,5
cell 6 name count4 chip 1 mcells 1 fanin 1,2,3,4,5,6
cell 7 name count5 chip 2 mcells 1 fanin 1,2,3,4,5,6,7
)", prob, error)) << error;
  const agp_run_result run = agp_problem_run(prob);
  EXPECT_EQ(run.result, 1) << run.log;
  EXPECT_EQ(run.log.find("I 68"), std::string::npos) << run.log;
  for (int id = 2; id <= 7; ++id) { EXPECT_GE(run.chip_of[static_cast<std::size_t>(id)], 1) << id; }
}

// --- Heaps ---------------------------------------------------------------------------------

// A rows problem's cells and an ordered heap with room for all of them.
struct heap_of_cells {
  agp_built_problem b;
  agp_instance* inst = nullptr;
  agp_heap* h = nullptr;
  heap_of_cells(int cells, unsigned seed) {
    agp_problem_prepare_process();
    agp_problem_build(agp_problem_rows(cells, 2, seed), b);
    inst = b.instance;
    h = agp_heap_new(inst->ncells + 1, 1);
  }
  ~heap_of_cells() { agp_heap_free(&h); }
};

TEST(AgpHeap, RandomOperationsKeepTheOrderAndThePositions) {
  heap_of_cells setup(60, 9);
  agp_instance* inst = setup.inst;
  agp_heap* h = setup.h;
  std::mt19937 rng(3);
  std::set<agp_cell*> inside;
  for (int step = 0; step < 2000; ++step) {
    agp_cell* c = inst->cells[1 + static_cast<int>(rng() % static_cast<unsigned>(inst->ncells))];
    const int op = static_cast<int>(rng() % 4);
    if (op == 0 && !inside.count(c)) {
      for (long long& g : c->gain) g = static_cast<long long>(rng() % 5) - 2;
      agp_heap_insert(h, c);
      inside.insert(c);
    } else if (op == 1 && inside.count(c)) {
      agp_heap_delete(h, c);
      inside.erase(c);
    } else if (op == 2 && inside.count(c)) {
      c->gain[1 + rng() % 3] += static_cast<long long>(rng() % 7) - 3;
      agp_heap_reheapify(h, c);
    } else if (op == 3 && !inside.empty()) {
      agp_cell* top = agp_heap_pop(h);
      for (agp_cell* other : inside) EXPECT_GE(agp_cell_cmp(top, other), 0);
      inside.erase(top);
    }
    EXPECT_EQ(h->count, static_cast<int>(inside.size()));
    expect_heap_in_order(h, step);
    if (HasFailure()) break;
  }
}

// A walk through the journal pops what pops of a copy give, ties and all,
// and puts the heap back as it was, every cell's position included.
TEST(AgpHeap, JournalPopsMatchACopyAndPutTheHeapBack) {
  heap_of_cells setup(200, 5);
  agp_instance* inst = setup.inst;
  agp_heap* h = setup.h;
  std::mt19937 rng(7);
  for (int id = 1; id <= inst->ncells; ++id) {
    agp_cell* c = inst->cells[id];
    for (long long& g : c->gain) g = static_cast<long long>(rng() % 3) - 1;  // many ties
    agp_heap_insert(h, c);
  }
  for (int round = 0; round < 40; ++round) {
    // Change some gains so that the arrangement differs from round to round.
    for (int k = 0; k < 10; ++k) {
      agp_cell* c = h->elems[1 + static_cast<int>(rng() % static_cast<unsigned>(h->count))];
      c->gain[rng() % 3] += static_cast<long long>(rng() % 3) - 1;
      agp_heap_reheapify(h, c);
    }
    const std::vector<agp_cell*> before(h->elems + 1, h->elems + h->count + 1);
    const int count = h->count;
    agp_heap* copy = agp_heap_copy(h);
    agp_heap_journal* j = agp_heap_journal_start(h);
    const int pops = round % 4 == 0 ? count + 1 : 1 + static_cast<int>(rng() % static_cast<unsigned>(count));
    for (int k = 0; k < pops; ++k) {
      agp_cell* from_copy = agp_heap_pop(copy);
      ASSERT_EQ(agp_heap_journal_pop(j), from_copy) << "round " << round << " pop " << k;
    }
    agp_heap_journal_restore(j);
    agp_heap_free(&copy);
    ASSERT_EQ(h->count, count);
    for (int i = 1; i <= count; ++i) {
      ASSERT_EQ(h->elems[i], before[static_cast<std::size_t>(i - 1)]) << "round " << round << " position " << i;
      ASSERT_EQ(h->elems[i]->heap_index[h->number], i) << "round " << round;
    }
    expect_heap_in_order(h, round);
  }
}

}  // namespace
