// Destination reach: LAB ranges per path length, the elements that end
// paths, and a step that lowers a range's minimum raising its maximum too
// (a range left narrower than what is reached keeps the router from a
// destination it can reach: a Weave cell four steps from a LAB of another
// row once found no path there).

#include <random>

#include "mux_testenv.h"

namespace {

using mux_test::Device;
using mux_test::Env;
using mux_test::Maf;

// 2 rows x 4 columns: one macrocell and one LAB input per LAB, free nodes
// of weight 1 and of weight 4, and a pin type.
struct Graph {
  Maf maf;
  Device dev;
  int mc, pia, n1, n4, pin;
  Graph() {
    maf.rows = 2;
    maf.columns = 4;
    const int lc = maf.type("LCELL", 1, 3, 0, 7, 0, 0, 0, 0);
    const int p = maf.type("PIA", 4, 3, 0, 7, 0, 0, 0, 1);
    const int a = maf.type("N1", 0, 4, 0, 0, 0, 9, 0, 1);
    const int b = maf.type("N4", 0, 4, 0, 0, 10, 11, 0, 4);
    const int io = maf.type("PIN", 6, 1, 0, 1, 0, 0, 2 | 4, 1);
    for (int l = 0; l < 8; ++l) maf.elem(lc, l / 4, l % 4, 0);
    for (int l = 0; l < 8; ++l) maf.elem(p, l / 4, l % 4, 0);
    for (int i = 0; i < 10; ++i) maf.elem(a, -1, -1, i);
    for (int i = 10; i < 12; ++i) maf.elem(b, -1, -1, i);
    maf.elem(io, 0, -1, 0);
    mc = 0;
    pia = 8;
    n1 = 16;
    n4 = 26;
    pin = 28;
  }
  MUX_ROUTING_ELEMENT_CLASS* element(int record) const {
    const auto& e = maf.elems[static_cast<std::size_t>(record)];
    return mux_element_type_list->array[e.type]->get_element(e.row, e.column, e.index);
  }
};

std::string ranges(const MUX_ROUTING_ELEMENT_CLASS* e) {
  std::string s;
  for (int k = 0; k < 5; ++k)
    s += std::to_string(e->min_pia_lab[k]) + ".." + std::to_string(e->max_pia_lab[k]) + (k < 4 ? " " : "");
  return s;
}

class MuxReach : public Env {};

TEST_F(MuxReach, RangesWidenWithPathLength) {
  Graph g;
  const int s = g.n1, e = g.n1 + 1, t = g.n1 + 2, heavy = g.n4, behind = g.n1 + 3;
  g.maf.connect(s, g.pia + 5);
  g.maf.connect(s, e);
  g.maf.connect(e, g.pia + 3);
  g.maf.connect(e, g.pia + 7);
  g.maf.connect(t, g.pia + 7);           // one source of LAB 7's input
  g.maf.connect(heavy, g.pia + 7);       // weight 4: learns, passes nothing on
  g.maf.connect(behind, heavy);
  g.maf.connect(g.mc + 7, g.pia + 7);    // a macrocell ends paths
  g.maf.connect(g.n1 + 4, g.mc + 7);
  g.maf.connect(g.pin, g.pia + 7);       // so does a pin
  g.maf.connect(g.n1 + 5, g.pin);
  ASSERT_EQ(load(g.maf, g.dev.install(0, 4)), "");
  EXPECT_EQ(ranges(g.element(t)), "-1..-1 7..7 7..7 7..7 7..7");
  EXPECT_EQ(ranges(g.element(s)), "-1..-1 5..5 3..7 3..7 3..7");
  EXPECT_EQ(ranges(g.element(heavy)), "-1..-1 7..7 7..7 7..7 7..7");
  EXPECT_EQ(ranges(g.element(behind)), "-1..-1 -1..-1 -1..-1 -1..-1 -1..-1");
  EXPECT_EQ(ranges(g.element(g.mc + 7)), "-1..-1 7..7 7..7 7..7 7..7");
  EXPECT_EQ(ranges(g.element(g.n1 + 4)), "-1..-1 -1..-1 -1..-1 -1..-1 -1..-1");
  EXPECT_EQ(g.element(g.pin)->reachable_destination_type, MUX_DEST_PIA | MUX_DEST_IO);
  EXPECT_EQ(g.element(g.n1 + 5)->reachable_destination_type, MUX_DEST_IO);
  EXPECT_EQ(g.element(g.n1 + 5)->min_pia_lab[4], -1);
}

TEST_F(MuxReach, HeavyElementIsReachedButNotExpanded) {
  Graph g;
  g.maf.types[3].weight = 4;
  g.maf.connect(g.n4, g.pia + 2);
  g.maf.connect(g.n1, g.n4);
  ASSERT_EQ(load(g.maf, g.dev.install(0, 4)), "");
  // 1 + 4 > 4: the weight-4 source holds LAB 2 from length 1 on and its
  // own source learns nothing through it.
  EXPECT_EQ(ranges(g.element(g.n4)), "-1..-1 2..2 2..2 2..2 2..2");
  EXPECT_EQ(g.element(g.n1)->reachable_destination_type, 0);
}

TEST_F(MuxReach, CanReachLabs) {
  Graph g;
  g.maf.connect(g.n1, g.pia + 2);
  g.maf.connect(g.n1, g.pia + 6);
  ASSERT_EQ(load(g.maf, g.dev.install(0, 4)), "");
  const MUX_ROUTING_ELEMENT_CLASS* e = g.element(g.n1);
  EXPECT_EQ(e->can_reach_labs(3, 3), 1);
  EXPECT_EQ(e->can_reach_labs(1, 3), 0);
  EXPECT_EQ(g.element(g.n1 + 1)->can_reach_labs(3, 3), 0);
  EXPECT_EQ(stops([&] { e->can_reach_labs(4, 2); }), "first_lab <= last_lab @ muxelem");
}

// Every element's reach: classes, both range pairs and its sources and
// destinations, one line per element in model order.
std::string reach_of_model() {
  std::string out;
  mux_for_each_element([&](const MUX_ROUTING_ELEMENT_CLASS* e) {
    out += std::to_string(e->maf_index) + ": " + std::to_string(e->reachable_destination_type) + " " + ranges(e) + " |";
    for (int k = 0; k < 5; ++k) out += " " + std::to_string(e->min_ram_pia_row[k]) + ".." + std::to_string(e->max_ram_pia_row[k]);
    out += " | s";
    for (int k = 0; k < e->sources.list_size; ++k) out += " " + std::to_string(e->sources.array[k]->maf_index);
    out += " d";
    for (int k = 0; k < e->dests.list_size; ++k) out += " " + std::to_string(e->dests.array[k]->maf_index);
    out += "\n";
  });
  return out;
}

// Random meshes of free nodes of weights 1, 2 and 4 (self loops and cycles
// included) over the LAB inputs, RAM inputs, macrocells and pin: the widening of a
// source already reached by each length's extreme candidates ends where
// taking the element's lengths one at a time does.
TEST_F(MuxReach, ExtremeCandidateWideningMatchesStepByStep) {
  int widened_labs = 0, widened_rows = 0, loaded = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    Graph g;
    if (seed % 2 == 0) g.maf.types[3].weight = 2;  // heavy nodes of weight 2 pass ranges on
    // RAM-input multiplexers, two per row, for the row ranges.
    const int ram_type = g.maf.type("RPIA", 5, 1, 0, 1, 0, 1, 0, 1);
    const int ram = static_cast<int>(g.maf.elems.size());
    for (int r = 0; r < 4; ++r) g.maf.elem(ram_type, r / 2, -1, r % 2);
    auto pick = [&](int lo, int n) { return lo + static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int links = 12 + static_cast<int>(rng() % 30);
    for (int k = 0; k < links; ++k) {
      const int from = rng() % 6 == 0 ? pick(g.n4, 2) : pick(g.n1, 10);
      const unsigned kind = rng() % 8;
      const int to = rng() % 5 == 0 ? pick(ram, 4) : kind < 3 ? pick(g.pia, 8) : kind < 4 ? pick(g.mc, 8) : kind < 5 ? g.pin
                   : kind < 6 ? pick(g.n4, 2) : pick(g.n1, 10);
      g.maf.connect(from, to);
    }
    for (int k = 0; k < 3; ++k) g.maf.connect(pick(g.n1, 10), pick(g.mc, 8));
    // A mesh with weight-2 nodes may stop at the range checks (a length
    // below the first one reached gains a maximum without a minimum); both
    // widenings must then stop alike.
    std::string expected;
    mux_reach_step_by_step_widening = 1;
    const std::string steps = load(g.maf, g.dev.install(0, 4), "STEPS");
    mux_reach_step_by_step_widening = 0;
    if (steps.empty()) expected = reach_of_model();
    const std::string extremes = load(g.maf, g.dev.install(0, 4), "EXTREMES");
    EXPECT_EQ(extremes, steps) << "seed " << seed;
    if (seed % 2 == 1) ASSERT_EQ(steps, "") << "seed " << seed;
    if (!steps.empty() || !extremes.empty()) continue;
    ++loaded;
    EXPECT_EQ(reach_of_model(), expected) << "seed " << seed;
    // Count the free nodes holding a range wider than one LAB or row at
    // length 4, so the sweep is known to exercise widening.
    for (int k = 0; k < 12; ++k) {
      const MUX_ROUTING_ELEMENT_CLASS* e = g.element(g.n1 + k);
      if (e->min_pia_lab[4] != -1 && e->min_pia_lab[4] != e->max_pia_lab[4]) ++widened_labs;
      if (e->min_ram_pia_row[4] != -1 && e->min_ram_pia_row[4] != e->max_ram_pia_row[4]) ++widened_rows;
    }
  }
  EXPECT_GE(loaded, 30);
  EXPECT_GE(widened_labs, 50);
  EXPECT_GE(widened_rows, 30);
}

TEST_F(MuxReach, DestinationsMustWeighOne) {
  Graph g;
  g.maf.types[1].weight = 2;
  EXPECT_EQ(load(g.maf, g.dev.install(0, 4)), "routing_element->get_path_weight() == 1 @ muxelem");
}

}  // namespace
