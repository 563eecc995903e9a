// Carry-chain links: the marking pass (cheapest carry-in, carry-out choice,
// shared nodes, blocked paths, the look-up table that takes each carry)
// and the invariants checked after merging and chopping.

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
