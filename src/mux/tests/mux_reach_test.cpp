// Destination reach: LAB ranges per path length, the elements that end
// paths, and a step that lowers a range's minimum raising its maximum too
// (a range left narrower than what is reached keeps the router from a
// destination it can reach: a Weave cell four steps from a LAB of another
// row once found no path there).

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

TEST_F(MuxReach, DestinationsMustWeighOne) {
  Graph g;
  g.maf.types[1].weight = 2;
  EXPECT_EQ(load(g.maf, g.dev.install(0, 4)), "routing_element->get_path_weight() == 1 @ muxelem");
}

}  // namespace
