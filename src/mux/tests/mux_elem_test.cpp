// Routing state of elements and its undo: the recording operations, their
// inverse steps restoring the model, candidate order and precheck, and the
// bin fitting of macrocell chains.

#include <map>
#include <set>
#include <tuple>

#include "mux_testenv.h"

namespace {

using mux_test::Device;
using mux_test::Env;
using mux_test::Maf;
using mux_test::TestCell;

struct Chain {
  Maf maf;
  Device dev;
  Chain() {
    maf.rows = 1;
    maf.columns = 2;
    const int lc = maf.type("LCELL", 1, 3, 0, 1, 0, 0, 0, 0);
    const int p = maf.type("PIA", 4, 3, 0, 1, 0, 1, 0, 1);
    const int n = maf.type("N", 0, 4, 0, 0, 0, 5, 0, 1);
    maf.elem(lc, 0, 0, 0);                       // 0
    maf.elem(lc, 0, 1, 0);                       // 1
    for (int l = 0; l < 2; ++l)
      for (int i = 0; i < 2; ++i) maf.elem(p, 0, l, i);  // 2..5
    for (int i = 0; i < 6; ++i) maf.elem(n, -1, -1, i);  // 6..11
    maf.connect(6, 7);
    maf.connect(6, 8);
    maf.connect(7, 2);
    maf.connect(7, 3);
    maf.connect(8, 4);
  }
};

MUX_ROUTING_ELEMENT_CLASS* el(int type, int row, int column, int index) {
  return mux_element_type_list->array[type]->get_element(row, column, index);
}

// A hash of the routing state of every element.
std::size_t state_hash() {
  std::size_t h = 0;
  mux_for_each_element([&h](MUX_ROUTING_ELEMENT_CLASS* e) {
    auto mix = [&h](std::uintptr_t v) { h = h * 1000003u ^ v; };
    mix(reinterpret_cast<std::uintptr_t>(e->cell));
    mix(reinterpret_cast<std::uintptr_t>(e->parent));
    mix(reinterpret_cast<std::uintptr_t>(e->alternate_destination));
    for (MUX_ROUTING_ELEMENT_CLASS* d : e->cell_dests) mix(reinterpret_cast<std::uintptr_t>(d));
    for (MUX_ROUTING_ELEMENT_CLASS* s : e->cell_sources) mix(reinterpret_cast<std::uintptr_t>(s) + 1);
  });
  for (int l = 0; l < mux_number_of_labs; ++l) h = h * 31 + static_cast<std::size_t>(mux_lab_info[l].pia_used);
  return h;
}

class MuxElem : public Env {};

TEST_F(MuxElem, UndoCodesRestoreTheModel) {
  Chain c;
  ASSERT_EQ(load(c.maf, c.dev.install(0, 2)), "");
  TestCell a, b;
  MUX_ROUTING_ELEMENT_CLASS* root = el(2, -1, -1, 0);
  MUX_ROUTING_ELEMENT_CLASS* mid = el(2, -1, -1, 1);
  MUX_ROUTING_ELEMENT_CLASS* pia0 = el(1, 0, 0, 0);
  const std::size_t clean = state_hash();
  mux_undo_active = 1;
  const int depth = mux_undo_stack->get_depth();
  root->assign_cell(&a);
  mid->assign_cell(&a);
  pia0->assign_cell(&a);
  root->add_cell_dest(mid);
  mid->add_cell_dest(pia0);
  mid->set_parent(root);
  mid->set_alternate_destination(pia0);
  mid->replace_parent(root);  // the same parent: nothing recorded
  pia0->set_parent(mid);
  pia0->replace_parent(nullptr);
  EXPECT_EQ(mux_lab_info[0].pia_used, 1);
  const std::size_t routed = state_hash();
  EXPECT_EQ(mux_undo_stack->get_depth() - depth, 9);
  // Take everything back, newest first.
  std::vector<MUX_UNDO_CLASS> taken;
  mux_undo_active = 0;
  while (mux_undo_stack->get_depth() > depth) {
    MUX_UNDO_CLASS r = mux_undo_stack->pop();
    r.undo();
    taken.push_back(r);
  }
  EXPECT_EQ(state_hash(), clean);
  EXPECT_EQ(mux_lab_info[0].pia_used, 0);
  // And make it again, oldest first.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) it->redo();
  EXPECT_EQ(state_hash(), routed);
  std::set<int> codes;
  for (const MUX_UNDO_CLASS& r : taken) codes.insert(r.command);
  EXPECT_EQ(codes, (std::set<int>{1, 3, 15, 13, 16}));
  // Unrouting the root clears the tree and the alternates below it.
  mux_undo_active = 1;
  const int before_unroute = mux_undo_stack->get_depth();
  root->unroute();
  EXPECT_EQ(mid->alternate_destination, nullptr);
  EXPECT_EQ(root->cell, nullptr);
  EXPECT_EQ(pia0->cell, nullptr);
  EXPECT_EQ(mux_lab_info[0].pia_used, 0);
  mux_undo_active = 0;
  while (mux_undo_stack->get_depth() > before_unroute) mux_undo_stack->pop().undo();
  EXPECT_EQ(state_hash(), routed);
  EXPECT_EQ(stops([&] { pia0->assign_cell(&b); }), "this->cell == cell_arg @ muxelem");
  EXPECT_EQ(stops([&] { root->add_cell_dest(pia0); }), "this->dests.is_object_in_list(dest) @ muxelem");
  mux_undo_active = 0;
  MUX_UNDO_CLASS bad{static_cast<MUXT_UNDO_COMMAND>(21), &a, nullptr};
  EXPECT_EQ(stops([&] { bad.undo(); }), "this->command @ muxundo");
}

TEST_F(MuxElem, StackGrowsByHalfAndCountsTransactions) {
  MUX_UNDO_STACK_CLASS s(3000);
  for (int i = 0; i < 3001; ++i) s.push({MUX_UNDO_SET_PARENT, nullptr, nullptr});
  EXPECT_EQ(s.array_size, 4500);
  EXPECT_EQ(s.max_depth, 3001);
  s.pop();
  EXPECT_EQ(s.transactions, 3002);
  EXPECT_EQ(s.max_depth, 3001);
}

TEST_F(MuxElem, CandidateOrderAndPrecheck) {
  Chain c;
  ASSERT_EQ(load(c.maf, c.dev.install(0, 2)), "");
  TestCell a, b;
  MUX_ROUTING_ELEMENT_CLASS* x = el(2, -1, -1, 0);
  MUX_ROUTING_ELEMENT_CLASS* y = el(2, -1, -1, 1);
  x->path_length_weight = 2;
  y->path_length_weight = 0;
  y->cell = &a;
  EXPECT_LT(MUX_ROUTING_ELEMENT_CLASS::compare(&x, &y), 0);
  y->cell = nullptr;
  y->path_length_weight = 2;
  EXPECT_LT(MUX_ROUTING_ELEMENT_CLASS::compare(&x, &y), 0);  // same row and column, index 0 first
  EXPECT_EQ(MUX_ROUTING_ELEMENT_CLASS::compare(&x, &x), 0);
  x->hold();
  EXPECT_EQ(x->precheck(&a), 0);
  x->release();
  x->set_required_cell(&a);
  EXPECT_EQ(x->precheck(&a), 1);
  EXPECT_EQ(x->precheck(&b), 0);
  EXPECT_EQ(stops([&] { x->release(); }), "this->lock_count >= 0 @ muxelem.h");
}

TEST_F(MuxElem, BinsHoldWholeGroups) {
  const struct {
    std::vector<int> bins, groups;
    int fits;
  } cases[] = {
      {{5, 3}, {4, 4}, 0}, {{5, 4}, {4, 4}, 1}, {{6, 2}, {3, 3}, 1}, {{5, 4}, {3, 3, 3}, 0},
      {{4, 4}, {3, 3}, 1}, {{8}, {3, 3, 2}, 1}, {{2, 2, 2}, {3}, 0},
  };
  for (const auto& c : cases) {
    int bins[17] = {}, groups[17] = {};
    for (std::size_t i = 0; i < c.bins.size(); ++i) bins[0] += bins[i + 1] = c.bins[i];
    for (std::size_t i = 0; i < c.groups.size(); ++i) groups[0] += groups[i + 1] = c.groups[i];
    EXPECT_EQ(mux_do_groups_fit_in_bins(bins, groups, static_cast<int>(c.bins.size()), static_cast<int>(c.groups.size())),
              c.fits)
        << ::testing::PrintToString(c.bins) << " " << ::testing::PrintToString(c.groups);
  }
}

}  // namespace
