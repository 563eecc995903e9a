// Carry-chain links: the marking pass (cheapest carry-in, carry-out choice,
// shared nodes, blocked paths, the look-up table that takes each carry)
// and the invariants checked after merging and chopping.

#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls_testenv.h"

namespace {

class Carry : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    mls_open_ddf();
    mls_reset_run_state();
  }
  static mls_node* make(std::int32_t type, std::int32_t op, std::uint32_t flags, std::initializer_list<mls_node*> in) {
    std::vector<mls_term> terms;
    for (mls_node* n : in) terms.push_back({0, n});
    mls_node* n = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    n->db_type = type;
    n->op = op;
    n->flags |= flags;
    return n;
  }
  static mls_node* input() { return make(DBRT_INPUT, MLS_OP_NONE, MLS_NF_SOFT | MLS_NF_PIN, {}); }
  static mls_node* output(mls_node* from) { return make(DBRT_OUTPUT, MLS_OP_NONE, MLS_NF_SOFT | MLS_NF_PIN, {from}); }
  static mls_node* carry(std::initializer_list<mls_node*> in) {
    return make(DBRT_CARRY, MLS_OP_NONE, MLS_NF_CARRY | MLS_NF_HARD, in);
  }
  static mls_node* gate(std::initializer_list<mls_node*> in) { return make(DBRT_WIRE, MLS_OP_AND, 0, in); }
  static mls_node* module(std::initializer_list<mls_node*> in) {
    return make(DBRT_WIRE, MLS_OP_XOR, MLS_NF_SOFT, in);
  }
};

TEST_F(Carry, ANodeTakesTheCheapestCarryReachingIt) {
  mls_node* a = input();
  mls_node* b = input();
  mls_node* c1 = carry({a});
  mls_node* c2 = carry({b});
  mls_node* through = gate({b, c2});
  mls_node* p = module({through, c1});  // c1 directly (cost 0) beats c2 through a gate
  output(p);
  mls_mark_carry_in_carry_out();
  EXPECT_EQ(through->carry_in, c2);
  EXPECT_EQ(p->carry_in, c1);
  EXPECT_EQ(p->lut_carry_in, c1);
  EXPECT_EQ(c1->sum_out, p);
  EXPECT_EQ(p->carry_distance, 0);
}

TEST_F(Carry, ACarryGoesOnToItsCheapestSuccessorFirstInOrderOnTies) {
  mls_node* a = input();
  mls_node* c = carry({a});
  mls_node* via = gate({c, a});
  mls_node* far = carry({via});  // distance 1
  mls_node* near = carry({c});   // distance 0
  output(module({far, near}));
  mls_mark_carry_in_carry_out();
  EXPECT_EQ(near->carry_in, c);
  EXPECT_EQ(c->carry_out, near);
  EXPECT_EQ(near->lut_carry_in, c);
  // The carry not chosen lets nothing through: it loses its carry-in.
  EXPECT_EQ(far->carry_in, nullptr);

  mls_clean_up();
  mls_reset_run_state();
  mls_node* x = input();
  mls_node* cx = carry({x});
  mls_node* first = carry({cx});
  mls_node* second = carry({cx});
  output(module({first, second}));
  mls_mark_carry_in_carry_out();
  mls_node* earlier = nullptr;
  for (mls_node* n = mls_node_list; n != nullptr && earlier == nullptr; n = n->next)
    if (n == first || n == second) earlier = n;
  EXPECT_EQ(cx->carry_out, earlier);
}

TEST_F(Carry, ASharedNodeCostsOneMoreOnEveryPathThroughIt) {
  mls_node* a = input();
  mls_node* c = carry({a});
  mls_node* shared = gate({c, a});
  mls_node* m1 = module({shared, a});
  mls_node* m2 = module({shared});
  output(m1);
  output(m2);
  mls_mark_carry_in_carry_out();
  EXPECT_EQ(m1->count, 1);
  EXPECT_EQ(m1->carry_distance, 1);
  // The shared node takes the carry into its own table; the modules above
  // it lose their carry-in.
  EXPECT_EQ(shared->lut_carry_in, c);
  EXPECT_EQ(c->sum_out, shared);
  EXPECT_EQ(m1->carry_in, nullptr);
  EXPECT_EQ(m2->carry_in, nullptr);
}

TEST_F(Carry, ARegisterPassesTheCarryThroughItsDataInputOnly) {
  for (int slot : {MLS_IN1, MLS_CLKEN}) {
    mls_node* a = input();
    mls_node* c = carry({a});
    mls_node* cone = gate({c, a});
    mls_node* r = mls_create_node(nullptr, MLS_REGISTER_SLOTS, nullptr);
    r->op = MLS_OP_NONE;
    r->db_type = DBRT_DFFE;
    r->flags |= MLS_NF_SOFT;
    mls_set_term(&r->terms[slot], cone, 0);
    output(r);
    mls_mark_carry_in_carry_out();
    EXPECT_EQ(c->sum_out, cone) << slot;
    EXPECT_EQ(cone->lut_carry_in, c) << slot;
    EXPECT_EQ(r->carry_in, slot == MLS_IN1 ? c : nullptr) << slot;
    mls_clean_up();
    mls_reset_run_state();
  }
}

TEST_F(Carry, AnOutputPinTakesNoCarry) {
  mls_node* x = input();
  mls_node* cx = carry({x});
  mls_node* sum = gate({cx, x});
  mls_node* pin = output(sum);
  mls_mark_carry_in_carry_out();
  EXPECT_EQ(sum->lut_carry_in, cx);
  EXPECT_EQ(cx->sum_out, sum);
  EXPECT_EQ(pin->lut_carry_in, nullptr);
}

TEST_F(Carry, ANetworkWithoutCarriesHasNoLinks) {
  mls_node* a = input();
  mls_node* b = input();
  mls_node* g = gate({a, b});
  output(module({g, a}));
  mls_mark_carry_in_carry_out();
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    EXPECT_EQ(n->carry_in, nullptr);
    EXPECT_EQ(n->carry_out, nullptr);
    EXPECT_EQ(n->sum_out, nullptr);
    EXPECT_EQ(n->lut_carry_in, nullptr);
  }
}

// A chain of `cells` carry cells, each reading the one before and the
// input, ending in a sum cell read by an output pin; every cell with the
// given CARRY_CHAIN_LENGTH (-1 unset) and, with `primitives`, made from a
// CARRY record.  Returns the carry cells in chain order.
std::vector<mls_node*> make_chain(int cells, std::int32_t length, bool primitives) {
  mls_node* x = mls_create_node(nullptr, 0, nullptr);
  x->db_type = DBRT_INPUT;
  x->flags |= MLS_NF_SOFT | MLS_NF_PIN;
  std::vector<mls_node*> chain;
  mls_node* last = nullptr;
  for (int k = 0; k <= cells; ++k) {
    const mls_term terms[2] = {{0, x}, {0, last}};
    mls_node* n = mls_create_node(terms, last != nullptr ? 2 : 1, nullptr);
    n->op = MLS_OP_XOR;
    n->flags |= MLS_NF_HARD | (k < cells ? MLS_NF_CARRY : MLS_NF_CARRY_REDUCED);
    n->options.carry_length = length;
    if (primitives) n->src_id = db_malloc_record(DBRT_CARRY, 64);
    if (last != nullptr) {
      mls_set_carry_in(n, last);
      if (k < cells) {
        last->carry_out = n;
      } else {
        last->sum_out = n;
      }
    }
    if (k < cells) chain.push_back(n);
    last = n;
  }
  const mls_term out{0, last};
  mls_node* pin = mls_create_node(&out, 1, nullptr);
  pin->db_type = DBRT_OUTPUT;
  pin->op = MLS_OP_NONE;
  pin->flags |= MLS_NF_SOFT | MLS_NF_PIN;
  return chain;
}

TEST_F(Carry, LongChainsAreCutToTheirLengthLimit) {
  struct Case {
    std::int32_t length;
    bool primitives;
    std::vector<int> cut_after;  // 1-based positions of the cells cut after
  } cases[] = {
      {-1, false, {31}}, {32, false, {31}}, {10, false, {9, 17, 25, 33}}, {10, true, {}}, {-1, true, {}},
  };
  for (const Case& c : cases) {
    std::vector<mls_node*> chain = make_chain(40, c.length, c.primitives);
    int nodes_before = 0;
    for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) ++nodes_before;
    const int messages = count(MLS_D_CARRY_CHOP);
    ASSERT_TRUE(ends_normally([] { mls_chop_carry_chains(); })) << c.length;
    std::vector<int> cuts;
    for (std::size_t k = 0; k + 1 < chain.size(); ++k)
      if (chain[k]->carry_out == nullptr) cuts.push_back(static_cast<int>(k) + 1);
    EXPECT_EQ(cuts, c.cut_after) << c.length << c.primitives;
    int nodes_after = 0;
    for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) ++nodes_after;
    EXPECT_EQ(nodes_after - nodes_before, 2 * static_cast<int>(cuts.size()));
    EXPECT_EQ(count(MLS_D_CARRY_CHOP) - messages, static_cast<int>(cuts.size()));
    for (int k : cuts) {
      // The cut cell brings its carry out as a sum; the next piece starts
      // from a new carry cell that reads it.
      mls_node* x = chain[k - 1];
      mls_node* b = chain[k]->carry_in;
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->carry_in, nullptr);
      EXPECT_EQ(b->terms[0].node, x->sum_out);
      EXPECT_NE(x->sum_out->flags & MLS_NF_CARRY_REDUCED, 0u);
      EXPECT_EQ(chain[k]->terms[1].node, b);  // the next cell reads the new head
    }
    mls_clean_up();
    mls_reset_run_state();
  }
}

// A chain runs through consecutive cells: a piece whose cells read more
// signals than one LAB has inputs for has more of them in some LAB than its
// inputs can serve (the FAST style's parity line, a carry through every
// unit of a design, found no place in any row).  A piece ends before the
// cell that would take it past the LAB's inputs; the new head of the next
// piece reads one signal, the sum that brings the carry out.
TEST_F(Carry, ChainsAreCutWhereTheirCellsReadMoreSignalsThanALabTakes) {
  struct Case {
    int lab_inputs;
    int reads;  // distinct signals each cell reads besides its carry-in
    std::vector<int> cut_after;
  } cases[] = {
      {24, 3, {8, 15, 22, 29, 36}},  // 8 cells of 3 signals; then the head's 1 and 7 more
      {24, 0, {31}},                 // nothing read besides the carry: only the part's length cuts
      {22, 4, {5, 10, 15, 20, 25, 30, 35}},
      {0, 3, {31}},  // a part that gives no LAB input figure
  };
  const std::int16_t saved = mls_ddf.hdr.MaxLABIn;
  for (const Case& c : cases) {
    mls_ddf.hdr.MaxLABIn = static_cast<std::int16_t>(c.lab_inputs);
    std::vector<mls_node*> chain = make_chain(40, -1, false);
    for (mls_node* n : chain) {
      if (n->carry_in != nullptr) mls_add_node_to_support(n->carry_in, &n->support);
      for (int k = 0; k < c.reads; ++k) mls_add_node_to_support(input(), &n->support);
    }
    ASSERT_TRUE(ends_normally([] { mls_chop_carry_chains(); })) << c.lab_inputs << " " << c.reads;
    std::vector<int> cuts;
    for (std::size_t k = 0; k + 1 < chain.size(); ++k)
      if (chain[k]->carry_out == nullptr) cuts.push_back(static_cast<int>(k) + 1);
    EXPECT_EQ(cuts, c.cut_after) << c.lab_inputs << " " << c.reads;
    mls_clean_up();
    mls_reset_run_state();
  }
  mls_ddf.hdr.MaxLABIn = saved;
}

// A carry cell that no output reaches any more (a random design under
// timing requirements left one after the sum/carry merge) loses its carry
// mark and its partners' carry-ins but keeps its own links out; the chop
// drops those before it checks the chains instead of stopping on a sum
// whose carry-in no longer names it.  A live chain beside it keeps its links.
TEST_F(Carry, AnUnreachedCarrysLinksOutGoBeforeTheChainsAreChecked) {
  const auto reads = [](mls_node* n, std::initializer_list<mls_node*> from) {
    for (mls_node* f : from) mls_add_node_to_support(f, &n->support);
    return n;
  };
  mls_node* a = input();
  mls_node* b = input();
  // The live chain: c carries into k, whose sum s an output reads.
  mls_node* c = reads(carry({a, b}), {a, b});
  mls_node* k = reads(carry({c, a}), {c, a});
  mls_node* s = reads(module({k, b}), {k, b});
  s->flags |= MLS_NF_CARRY_REDUCED;
  reads(output(s), {s});
  c->carry_out = mls_set_carry_in(k, c);
  k->sum_out = mls_set_carry_in(s, k);
  // The unreached carry x: its sum y and carry-out z no longer read it.
  mls_node* x = reads(carry({a}), {a});
  mls_node* y = reads(module({a, b}), {a, b});
  y->flags |= MLS_NF_CARRY_REDUCED;
  mls_node* z = reads(carry({b}), {b});
  reads(output(y), {y});
  reads(output(z), {z});
  x->sum_out = mls_set_carry_in(y, x);
  x->carry_out = mls_set_carry_in(z, x);
  mls_clear_all_unused_modules();
  ASSERT_EQ(y->carry_in, nullptr);
  ASSERT_EQ(z->carry_in, nullptr);
  EXPECT_TRUE(ends_normally([] { mls_chop_carry_chains(); }));
  EXPECT_EQ(count(MLS_I_INTERNAL), 0);
  EXPECT_EQ(x->sum_out, nullptr);
  EXPECT_EQ(x->carry_out, nullptr);
  EXPECT_EQ(c->carry_out, k);
  EXPECT_EQ(k->carry_in, c);
  EXPECT_EQ(k->sum_out, s);
  EXPECT_EQ(s->carry_in, k);
}

// No chain is longer than the part takes: a Loom chain spans the four LABs
// of a row (32 cells), a Weave chain one LAB (the fitter refused the FAST
// adder's chain of 9 cells there).  A shorter option still cuts shorter.
class CarryWeave : public Carry {
 protected:
  CarryWeave() { family_ = mls_test::kWeave; }
};

TEST_F(Carry, ALoomChainSpansTheRowOfItsPart) { EXPECT_EQ(mls_device_chain_length(), 32); }

TEST_F(CarryWeave, ChainsAreCutToWhatThePartTakes) {
  EXPECT_EQ(mls_device_chain_length(), 8);
  struct Case {
    std::int32_t length;
    std::vector<int> cut_after;
  } cases[] = {{-1, {7, 13, 19, 25, 31, 37}}, {10, {7, 13, 19, 25, 31, 37}}, {6, {5, 9, 13, 17, 21, 25, 29, 33, 37}}};
  for (const Case& c : cases) {
    std::vector<mls_node*> chain = make_chain(40, c.length, false);
    ASSERT_TRUE(ends_normally([] { mls_chop_carry_chains(); })) << c.length;
    std::vector<int> cuts;
    for (std::size_t k = 0; k + 1 < chain.size(); ++k)
      if (chain[k]->carry_out == nullptr) cuts.push_back(static_cast<int>(k) + 1);
    EXPECT_EQ(cuts, c.cut_after) << c.length;
    mls_clean_up();
    mls_reset_run_state();
  }
}

// A cascade joined to a chain's head or to its last cell is placed in the
// cells next to the chain, as one run with it: the run must fit where one
// chain fits (on Weave, 8 cells; a latch design of 19 cells was refused for
// a chain of 7 carries, its sum and a cascade behind it).  Chains that fit
// with their cascades are left whole.
TEST_F(CarryWeave, ChainsLeaveRoomForTheCascadesJoinedToTheirEnds) {
  struct Case {
    int carries;
    int ahead;   // cascade cells feeding the head
    int behind;  // cascade cells after the last sum
    std::vector<int> cut_after;
  } cases[] = {
      {7, 0, 0, {}},      // 7 carries and the sum: 8 cells
      {7, 0, 1, {6}},     // 9 with the cascade behind
      {6, 0, 2, {5}},     // 7 and 2 behind
      {6, 0, 1, {}},      // exactly 8
      {6, 1, 0, {}},      // exactly 8
      {7, 1, 0, {6}},     // 9 with the cascade ahead
      {7, 2, 1, {4}},
      {20, 0, 2, {5, 9, 13, 17}},
  };
  const auto runs = [] {
    // Every run of cells: the cascade ahead of a head, the head to the
    // last cell, and the cascade behind it.
    std::vector<int> lengths;
    for (mls_node* h = mls_node_list; h != nullptr; h = h->next) {
      if (!mls_is_carry(h) || h->carry_in != nullptr || h->carry_out == nullptr) continue;
      int n = 0;
      for (const mls_node* p = h->cascade_in; p != nullptr; p = p->cascade_in) ++n;
      const mls_node* last = h;
      for (++n; last->carry_out != nullptr; last = last->carry_out) ++n;
      if (last->sum_out != nullptr) {
        last = last->sum_out;
        ++n;
      }
      for (bool more = true; more;) {
        more = false;
        for (const mls_node* x = mls_node_list; x != nullptr; x = x->next)
          if (x->cascade_in == last) {
            last = x;
            ++n;
            more = true;
            break;
          }
      }
      lengths.push_back(n);
    }
    return lengths;
  };
  for (const Case& c : cases) {
    std::vector<mls_node*> chain = make_chain(c.carries, -1, false);
    mls_node* head = chain.front();
    for (int k = 0; k < c.ahead; ++k) {
      mls_node* p = gate({input(), input()});
      head->cascade_in = p;
      head = p;
    }
    mls_node* last = chain.back()->sum_out;
    for (int k = 0; k < c.behind; ++k) {
      mls_node* t = gate({last, input()});
      t->cascade_in = last;
      last = t;
    }
    ASSERT_TRUE(ends_normally([] { mls_chop_carry_chains(); })) << c.carries;
    std::vector<int> cuts;
    for (std::size_t k = 0; k + 1 < chain.size(); ++k)
      if (chain[k]->carry_out == nullptr) cuts.push_back(static_cast<int>(k) + 1);
    EXPECT_EQ(cuts, c.cut_after) << c.carries << " " << c.ahead << " " << c.behind;
    for (int n : runs()) EXPECT_LE(n, 8) << c.carries << " " << c.ahead << " " << c.behind;
    mls_clean_up();
    mls_reset_run_state();
  }
}

TEST_F(Carry, BrokenChainLinksAreInternalErrors) {
  struct Case {
    const char* what;
    void (*breaks)(mls_node* x, mls_node* y);
  } cases[] = {
      {"carry-out without its back link", [](mls_node* x, mls_node* y) { x->carry_out = y; }},
      {"sum-out without its back link", [](mls_node* x, mls_node* y) { x->sum_out = y; }},
      {"carry-in of a sum not naming it", [](mls_node* x, mls_node* y) {
         y->flags |= MLS_NF_CARRY_REDUCED;
         mls_set_carry_in(y, x);
       }},
      {"carry-in of a carry not naming it", [](mls_node* x, mls_node* y) {
         y->flags |= MLS_NF_CARRY;
         mls_set_carry_in(y, x);
       }},
      {"both sum and carry", [](mls_node* x, mls_node*) { x->flags |= MLS_NF_CARRY | MLS_NF_CARRY_REDUCED; }},
      {"one-sided partner", [](mls_node* x, mls_node* y) { x->carry_dual = y; }},
  };
  int expected = 0;
  for (const Case& c : cases) {
    mls_node* x = mls_create_node(nullptr, 0, nullptr);
    mls_node* y = mls_create_node(nullptr, 0, nullptr);
    EXPECT_TRUE(ends_normally([] { mls_carry_internal_error_check(); })) << c.what;
    c.breaks(x, y);
    EXPECT_FALSE(ends_normally([] { mls_carry_internal_error_check(); })) << c.what;
    EXPECT_EQ(count(MLS_I_INTERNAL), ++expected) << c.what;
    mls_clean_up();
    mls_reset_run_state();
  }
  // A whole link is consistent.
  mls_node* x = mls_create_node(nullptr, 0, nullptr);
  mls_node* y = mls_create_node(nullptr, 0, nullptr);
  x->flags |= MLS_NF_CARRY;
  y->flags |= MLS_NF_CARRY;
  x->carry_out = mls_set_carry_in(y, x);
  EXPECT_TRUE(ends_normally([] { mls_carry_internal_error_check(); }));
}

}  // namespace

namespace {

// Links derived from supports after mapping, and the carries that cannot
// be chained.
class CarryDetection : public Carry {
 protected:
  // A user CARRY primitive reading the given nodes.
  static mls_node* user_carry(std::initializer_list<mls_node*> in) {
    mls_node* n = carry(in);
    for (mls_node* s : in) mls_add_node_to_support(s, &n->support);
    return n;
  }
  static mls_node* sum(std::initializer_list<mls_node*> support) {
    mls_node* n = make(DBRT_WIRE, MLS_OP_XOR, MLS_NF_SOFT | MLS_NF_CARRY_REDUCED, support);
    for (mls_node* s : support) mls_add_node_to_support(s, &n->support);
    return n;
  }
};

TEST_F(CarryDetection, ACarryOnARegisterControlGetsNoLinkAndOneWarning) {
  mls_node* a = input();
  mls_node* c = user_carry({a});
  mls_node* r = mls_create_node(nullptr, MLS_REGISTER_SLOTS, nullptr);
  r->op = MLS_OP_NONE;
  r->db_type = DBRT_DFFE;
  r->flags |= MLS_NF_SOFT;
  mls_set_term(&r->terms[MLS_CLK], c, 0);
  mls_add_node_to_support(c, &r->support);
  mls_module_carry_in_carry_out();
  EXPECT_EQ(count(MLS_W_CARRY_NEEDS_BUFFER), 1);
  EXPECT_EQ(r->carry_in, nullptr);
  EXPECT_EQ(c->sum_out, nullptr);
}

TEST_F(CarryDetection, ConflictingLinksKeepTheFirstAndWarnOnce) {
  mls_node* a = input();
  mls_node* c1 = user_carry({a});
  mls_node* c2 = user_carry({a});
  mls_node* c3 = user_carry({a});
  mls_node* bit = sum({c1, c2, c3});  // three carries into one adder bit
  mls_node* c = user_carry({a});
  mls_node* s1 = sum({c});
  mls_node* s2 = sum({c});  // one carry into two sums
  mls_module_carry_in_carry_out();
  EXPECT_EQ(bit->carry_in, c1);
  EXPECT_EQ(count(MLS_W_CARRYS_FEED_NODE), 1);
  EXPECT_EQ(count(MLS_W_CARRY_FEEDS_SUMS), 1);
  EXPECT_EQ((s1->carry_in == c) + (s2->carry_in == c), 1);  // the first in list order
  EXPECT_EQ(c->sum_out, nullptr);  // dropped with the report
  // A second derivation reports nothing again.
  mls_module_carry_in_carry_out();
  EXPECT_EQ(count(MLS_W_CARRYS_FEED_NODE), 1);
  EXPECT_EQ(count(MLS_W_CARRY_FEEDS_SUMS), 1);
}

TEST_F(CarryDetection, ACarryWithThreeDataInputsIsDemotedAtTheEndAndSplitInTheMiddle) {
  for (bool middle : {false, true}) {
    mls_node* a = input();
    mls_node* b = input();
    mls_node* d = input();
    mls_node* x = user_carry({a, b, d});
    mls_node* s = sum({x});
    mls_node* next = middle ? user_carry({x}) : nullptr;
    mls_module_carry_in_carry_out();
    ASSERT_EQ(x->sum_out, s);
    mls_resolve_illegal_carrys();
    if (!middle) {
      EXPECT_EQ(x->flags & MLS_NF_CARRY, 0u);
      EXPECT_EQ(x->db_type, DBRT_MCELL);
      EXPECT_EQ(s->carry_in, nullptr);
      EXPECT_EQ(count(MLS_W_CARRY_IGNORED), 1);
    } else {
      ASSERT_EQ(x->term_count, 1);
      mls_node* lut = x->terms[0].node;
      EXPECT_EQ(lut->flags & MLS_NF_CARRY, 0u);
      EXPECT_EQ(lut->db_type, DBRT_MCELL);
      EXPECT_EQ(lut->term_count, 3);
      EXPECT_NE(x->flags & MLS_NF_CARRY, 0u);
      EXPECT_EQ(x->carry_out, next);
      EXPECT_EQ(x->support.count, 1);
      EXPECT_EQ(count(MLS_W_CARRY_IGNORED), 1);  // a split reports nothing
    }
    if (middle) break;
    mls_clean_up();
    mls_reset_run_state();
  }
}

TEST_F(CarryDetection, UnchainedCarriesBecomeOrdinaryLogic) {
  mls_node* a = input();
  mls_node* lone = user_carry({a});
  mls_node* c = user_carry({a});
  mls_node* s = sum({c});
  mls_module_carry_in_carry_out();
  mls_find_ignored_carrys();
  EXPECT_EQ(lone->flags & MLS_NF_CARRY, 0u);
  EXPECT_NE(c->flags & MLS_NF_CARRY, 0u);
  EXPECT_EQ(count(MLS_W_CARRY_IGNORED), 1);
  mls_clear_unused_carry_in();
  EXPECT_EQ(s->carry_in, c);
  EXPECT_EQ(c->sum_out, s);
  EXPECT_TRUE(ends_normally([] { mls_carry_internal_error_check(); }));
}

TEST_F(CarryDetection, ASumCascadedWithAnotherNodeLosesItsCarry) {
  for (bool partner : {false, true}) {
    mls_node* a = input();
    mls_node* c = user_carry({a});
    mls_node* s = sum({c});
    mls_node* neighbour = module({a});
    s->cascade_in = neighbour;
    if (partner) {
      c->carry_dual = neighbour;
      neighbour->carry_dual = c;
    }
    mls_module_carry_in_carry_out();
    mls_carry_cascade_conflict();
    EXPECT_EQ(count(MLS_W_CARRY_CASCADE_CONFLICT), 1) << partner;  // the first case only
    EXPECT_EQ(s->carry_in, partner ? c : nullptr) << partner;
    EXPECT_EQ((s->flags & MLS_NF_CARRY_REDUCED) != 0, partner) << partner;
    s->cascade_in = nullptr;
    mls_clean_up();
    mls_reset_run_state();
  }
}

}  // namespace

namespace {

// Automatic carry chains along critical paths.
class AutoCarry : public Carry {
 protected:
  // A path of `length` two-input modules, each reading the one before and
  // a pin of its own, ending in an output pin; the first reads two pins.
  std::vector<mls_node*> critical_path(int length) {
    mls_node* last = input();
    std::vector<mls_node*> path;
    for (int k = 0; k < length; ++k) {
      mls_node* side = input();
      mls_node* m = module({last, side});
      mls_add_node_to_support(last, &m->support);
      mls_add_node_to_support(side, &m->support);
      path.push_back(m);
      last = m;
    }
    mls_node* pin = output(last);
    mls_add_node_to_support(last, &pin->support);
    return path;
  }
  static int carries(const std::vector<mls_node*>& path) {
    int count = 0;
    for (const mls_node* m : path) count += (m->flags & MLS_NF_CARRY) != 0;
    return count;
  }
};

TEST_F(AutoCarry, FourCriticalModulesBecomeAChainThreeDoNot) {
  std::vector<mls_node*> four = critical_path(4);
  mls_auto_carry();
  EXPECT_EQ(carries(four), 4);
  for (int k = 1; k < 4; ++k) {
    EXPECT_EQ(four[k]->carry_in, four[k - 1]) << k;
    EXPECT_EQ(four[k - 1]->carry_out, four[k]) << k;
  }
  mls_clean_up();
  mls_reset_run_state();
  std::vector<mls_node*> three = critical_path(3);
  mls_auto_carry();
  EXPECT_EQ(carries(three), 0);
}

TEST_F(AutoCarry, ModulesWithTheirOwnCarryOptionOrInACascadeStayOut) {
  for (int variant : {0, 1}) {
    std::vector<mls_node*> path = critical_path(4);
    if (variant == 0) {
      mls_set_option(path[1], GE_AT_CARRY_CHAIN, 1);
    } else {
      path[1]->cascade_out = path[2];
      path[2]->cascade_in = path[1];
    }
    mls_auto_carry();
    EXPECT_EQ(carries(path), 0) << variant;
    path[1]->cascade_out = path[2]->cascade_in = nullptr;
    mls_clean_up();
    mls_reset_run_state();
  }
}

}  // namespace

namespace {

// Carries read other than as a carry-in get a buffer cell.
class CarryBuffer : public Carry {
 protected:
  static mls_node* register_clocked_by(mls_node* clock) {
    mls_node* r = mls_create_node(nullptr, MLS_REGISTER_SLOTS, nullptr);
    r->op = MLS_OP_NONE;
    r->db_type = DBRT_DFFE;
    r->flags |= MLS_NF_SOFT;
    mls_set_term(&r->terms[MLS_CLK], clock, 0);
    return r;
  }
};

TEST_F(CarryBuffer, ACarryOnAClockIsReadThroughItsBuffer) {
  mls_node* a = input();
  mls_node* q = carry({a, a});
  mls_node* s = module({q});
  s->flags |= MLS_NF_CARRY_REDUCED;
  q->sum_out = s;
  mls_set_carry_in(s, q);
  mls_node* r = register_clocked_by(q);
  mls_buffer_carry_modules();
  mls_node* n = q->carry_term.node;
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(r->terms[MLS_CLK].node, n);
  EXPECT_NE(n->flags & MLS_NF_CARRY_REDUCED, 0u);  // the carry's own cell outputs it as a sum
  EXPECT_EQ(q->carry_dual, n);
  EXPECT_EQ(n->carry_dual, q);
}

TEST_F(CarryBuffer, ACarryForwardingAFixedNodeIsReadAsThatNode) {
  mls_node* a = input();
  a->flags |= MLS_NF_FIXED;
  mls_node* q = make(DBRT_CARRY, MLS_OP_NONE, MLS_NF_CARRY | MLS_NF_HARD, {});
  mls_realloc_node(q, std::vector<mls_term>{{MLS_TF_INVERT, a}}.data(), 1);
  mls_node* s = module({q});
  s->flags |= MLS_NF_CARRY_REDUCED;
  q->sum_out = s;
  mls_set_carry_in(s, q);
  mls_node* r = register_clocked_by(q);
  const int before = mls_number_of_nodes_created;
  mls_buffer_carry_modules();
  EXPECT_EQ(mls_number_of_nodes_created, before);  // no cell
  EXPECT_EQ(r->terms[MLS_CLK].node, a);
  EXPECT_TRUE(mls_is_inverted(r->terms[MLS_CLK]));
}

TEST_F(CarryBuffer, AFullCarryCellIsBufferedInTheNextCell) {
  mls_node* a = input();
  mls_node* q = carry({a, a});
  mls_node* dual = module({a});
  dual->flags |= MLS_NF_CARRY_REDUCED;
  q->carry_dual = dual;
  dual->carry_dual = q;
  mls_node* c = carry({q});
  q->carry_out = c;
  mls_set_carry_in(c, q);
  mls_node* reader = module({q, a});
  mls_add_node_to_support(q, &reader->support);
  mls_add_node_to_support(a, &reader->support);
  mls_buffer_carry_modules();
  mls_node* n = q->carry_term.node;
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->carry_in, q);
  EXPECT_EQ(q->sum_out, n);
  EXPECT_EQ(q->carry_out, c);
  EXPECT_EQ(n->carry_dual, c);
  EXPECT_EQ(c->carry_dual, n);
  EXPECT_EQ(reader->terms[0].node, n);
  EXPECT_TRUE(ends_normally([] { mls_carry_internal_error_check(); }));
}

}  // namespace
