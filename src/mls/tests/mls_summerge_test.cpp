// Sum and carry merging: arithmetic pairs over a, b and the carry-in, the
// counter modes of a register that feeds its own carry (load and gated
// forms), plain chain ends, the register-control limits of a chain, and the
// buffer need of a cell input.

#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls_testenv.h"

namespace {

class SumMerge : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    mls_open_ddf();
    mls_reset_run_state();
  }
  static mls_node* make(std::int32_t type, std::int32_t op, std::uint32_t flags, std::vector<mls_term> terms) {
    mls_node* n = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    n->db_type = type;
    n->op = op;
    n->flags |= flags;
    n->rank = ++rank_;
    return n;
  }
  static mls_term t(mls_node* n, bool inverted = false) { return {inverted ? MLS_TF_INVERT : 0u, n}; }
  static void support(mls_node* m, std::initializer_list<mls_node*> members) {
    mls_clear_support_table(&m->support);
    for (mls_node* n : members) mls_add_node_to_support(n, &m->support);
  }
  static mls_node* input() { return make(DBRT_INPUT, MLS_OP_NONE, MLS_NF_SOFT | MLS_NF_PIN, {}); }
  // A chain's carry-in: a hard carry module of its own.
  static mls_node* carry_in() {
    mls_node* x = input();
    mls_node* c = make(DBRT_CARRY, MLS_OP_NONE, MLS_NF_CARRY | MLS_NF_HARD, {t(x)});
    support(c, {x});
    return c;
  }
  static mls_node* module(std::int32_t op, std::uint32_t flags, std::vector<mls_term> terms) {
    mls_node* m = make(DBRT_WIRE, op, flags, terms);
    mls_clear_support_table(&m->support);
    for (const mls_term& x : terms) mls_add_node_to_support(x.node, &m->support);
    return m;
  }
  static mls_node* gate(std::int32_t op, std::vector<mls_term> terms) { return make(DBRT_WIRE, op, 0, terms); }
  // A DFFE whose data input is filled in later (a counter reads itself).
  static mls_node* dffe() {
    std::vector<mls_term> terms(MLS_REGISTER_SLOTS, mls_term{0, nullptr});
    mls_node* r = make(DBRT_DFFE, MLS_OP_NONE, MLS_NF_HARD, terms);
    r->is_register = 1;
    return r;
  }
  static void set_data(mls_node* r, mls_node* d, std::initializer_list<mls_node*> members) {
    r->terms[MLS_IN1] = t(d);
    ++d->fanout;
    support(r, members);
  }
  static bool has(const mls_node* m, const mls_node* member) { return mls_node_is_in_support(member, &m->support) != 0; }
  static inline std::int32_t rank_ = 0;
};

TEST_F(SumMerge, ArithmeticPairsTakeTwoDataInputsBesidesTheCarryIn) {
  mls_node* a = input();
  mls_node* b = input();
  mls_node* c = input();
  mls_node* cin = carry_in();
  mls_node* p = module(MLS_OP_AND, MLS_NF_CARRY | MLS_NF_HARD, {t(a), t(b), t(cin)});
  mls_node* s = module(MLS_OP_XOR, MLS_NF_SOFT, {t(a), t(b), t(cin)});
  ASSERT_EQ(mls_carry_merges(cin, p, s, 4, s), 1);
  EXPECT_EQ(s->carry_dual, p);
  EXPECT_EQ(p->carry_dual, s);
  EXPECT_EQ(s->carry_in, cin);
  EXPECT_EQ(p->carry_in, cin);
  EXPECT_EQ(cin->sum_out, s);
  EXPECT_EQ(cin->carry_out, p);
  EXPECT_TRUE(mls_is_sum(s));
  EXPECT_EQ(s->flags & (MLS_NF_SOFT | MLS_NF_HARD), MLS_NF_HARD);
  EXPECT_EQ(p->support.count, 3);
  EXPECT_TRUE(has(p, cin) && has(p, a) && has(p, b));
  EXPECT_EQ(s->support.count, 3);
  // Asking again changes nothing.
  EXPECT_EQ(mls_carry_and_sum_can_merge(p, s, nullptr, 4, s), 1);
  EXPECT_EQ(s->support.count, 3);
  // No marks of the attempt survive it.
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    EXPECT_EQ(n->flags & (MLS_NF_TMP1 | MLS_NF_TMP2 | MLS_NF_VISIT | MLS_NF_MARK1), 0u);

  // A third data input does not fit the shared a and b.
  mls_node* cin2 = carry_in();
  mls_node* p2 = module(MLS_OP_AND, MLS_NF_CARRY | MLS_NF_HARD, {t(a), t(b), t(cin2)});
  mls_node* s2 = module(MLS_OP_XOR, MLS_NF_SOFT, {t(a), t(c), t(cin2)});
  EXPECT_EQ(mls_carry_merges(cin2, p2, s2, 4, s2), 0);
  EXPECT_EQ(s2->carry_dual, nullptr);
  EXPECT_EQ(p2->carry_dual, nullptr);
  EXPECT_FALSE(mls_is_sum(s2));
}

TEST_F(SumMerge, SumsThatMayNotMergeAreRefused) {
  mls_node* a = input();
  mls_node* b = input();
  mls_node* cin = carry_in();
  mls_node* p = module(MLS_OP_AND, MLS_NF_CARRY | MLS_NF_HARD, {t(a), t(b), t(cin)});
  mls_node* s = module(MLS_OP_XOR, MLS_NF_SOFT, {t(a), t(b), t(cin)});
  // Carry chains ignored on the sum.
  mls_set_option(s, GE_AT_CARRY_CHAIN, MLS_OPTION_THIRD);
  EXPECT_EQ(mls_carry_merges(cin, p, s, 4, s), 0);
  mls_set_option(s, GE_AT_CARRY_CHAIN, MLS_OPTION_DEFAULT);
  // A cascade input from a cell that is not the chain's previous cell.
  mls_node* other = module(MLS_OP_AND, MLS_NF_HARD, {t(a), t(b)});
  s->cascade_in = other;
  other->cascade_out = s;
  EXPECT_EQ(mls_carry_merges(cin, p, s, 4, s), 0);
  s->cascade_in = other->cascade_out = nullptr;
  // A pin is never a sum.
  s->flags |= MLS_NF_PIN;
  EXPECT_EQ(mls_carry_merges(cin, p, s, 4, s), 0);
  s->flags &= ~MLS_NF_PIN;
  EXPECT_EQ(mls_carry_merges(cin, p, s, 4, s), 1);
}

TEST_F(SumMerge, AClockEnableTakesInputAFirst) {
  mls_node* en = input();
  mls_node* x = input();
  mls_node* y = input();
  mls_node* cin = carry_in();
  mls_node* r = dffe();
  r->terms[MLS_CLKEN] = t(en);
  ++en->fanout;
  mls_node* d = gate(MLS_OP_XOR, {t(x), t(cin)});
  set_data(r, d, {x, cin});
  mls_node* p = module(MLS_OP_AND, MLS_NF_CARRY | MLS_NF_HARD, {t(x), t(cin)});
  ASSERT_EQ(mls_carry_merges(cin, p, r, 4, r), 1);
  EXPECT_EQ(r->terms[MLS_CLKEN].node, en);
  EXPECT_TRUE(r->terms[MLS_CLKEN].term_flags & MLS_TF_LUT_INPUT);
  EXPECT_TRUE(has(p, en) && has(p, x) && has(p, cin));
  EXPECT_EQ(r->flags & MLS_NF_ABSORB, 0u);  // arithmetic mode, not a counter

  // With the enable on a, two more data inputs do not fit.
  mls_node* cin2 = carry_in();
  mls_node* r2 = dffe();
  r2->terms[MLS_CLKEN] = t(en);
  ++en->fanout;
  mls_node* d2 = gate(MLS_OP_XOR, {t(x), t(y), t(cin2)});
  set_data(r2, d2, {x, y, cin2});
  mls_node* p2 = module(MLS_OP_AND, MLS_NF_CARRY | MLS_NF_HARD, {t(x), t(y), t(cin2)});
  EXPECT_EQ(mls_carry_merges(cin2, p2, r2, 4, r2), 0);
}

// A counter bit: the register's next state is a count function of its own
// output and the carry-in, the carry reads the register.
TEST_F(SumMerge, LoadableCounterUsesTheLoadForm) {
  mls_node* nload = input();
  mls_node* data = input();
  mls_node* cin = carry_in();
  mls_node* r = dffe();
  mls_node* x = gate(MLS_OP_XOR, {t(r), t(cin)});
  mls_node* count = gate(MLS_OP_AND, {t(nload), t(x)});
  mls_node* load = gate(MLS_OP_AND, {t(nload, true), t(data)});
  mls_node* d = gate(MLS_OP_OR, {t(count), t(load)});
  set_data(r, d, {nload, data, r, cin});
  mls_node* k = module(MLS_OP_AND, MLS_NF_CARRY | MLS_NF_HARD, {t(r), t(cin)});
  ASSERT_EQ(mls_carry_merges(cin, k, r, 4, r), 1);
  EXPECT_TRUE(r->flags & MLS_NF_ABSORB);
  EXPECT_TRUE(k->flags & MLS_NF_ABSORB);
  EXPECT_FALSE(r->flags & MLS_NF_REQ_RESULT);
  EXPECT_EQ(r->terms[MLS_SLOAD].node, nload);
  EXPECT_FALSE(mls_is_inverted(r->terms[MLS_SLOAD]));
  EXPECT_EQ(r->terms[MLS_ADATA].node, data);
  EXPECT_EQ(r->lut_table_owner, r);
  EXPECT_EQ(k->lut_table_owner, r);
  EXPECT_TRUE(has(k, r) && has(k, cin));
  EXPECT_EQ(k->support.count, 2);
  EXPECT_TRUE(has(r, nload) && has(r, data) && has(r, r) && has(r, cin));
}

TEST_F(SumMerge, ClearedCounterUsesTheGatedForm) {
  mls_node* clr = input();
  mls_node* cin = carry_in();
  mls_node* r = dffe();
  mls_node* x = gate(MLS_OP_XOR, {t(r), t(cin)});
  mls_node* d = gate(MLS_OP_AND, {t(clr), t(x)});
  set_data(r, d, {clr, r, cin});
  mls_node* k = module(MLS_OP_AND, MLS_NF_CARRY | MLS_NF_HARD, {t(r), t(cin)});
  ASSERT_EQ(mls_carry_merges(cin, k, r, 4, r), 1);
  EXPECT_EQ(r->flags & (MLS_NF_ABSORB | MLS_NF_REQ_RESULT), MLS_NF_ABSORB | MLS_NF_REQ_RESULT);
  EXPECT_EQ(k->flags & (MLS_NF_ABSORB | MLS_NF_REQ_RESULT), MLS_NF_ABSORB | MLS_NF_REQ_RESULT);
  EXPECT_EQ(r->terms[MLS_SCLR].node, clr);
  EXPECT_FALSE(mls_is_inverted(r->terms[MLS_SCLR]));
  EXPECT_TRUE(has(r, clr) && has(r, r) && has(r, cin));
}

TEST_F(SumMerge, AChainEndSumTakesAtMostFourInputs) {
  mls_node* in[4] = {input(), input(), input(), input()};
  for (int extra = 3; extra <= 4; ++extra) {
    mls_node* q = carry_in();
    std::vector<mls_term> terms{t(q)};
    for (int i = 0; i < extra; ++i) terms.push_back(t(in[i]));
    mls_node* s = module(MLS_OP_XOR, MLS_NF_SOFT, terms);
    q->sum_out = s;
    const int merged = mls_carry_merges(q, nullptr, s, 4, s);
    EXPECT_EQ(merged, extra == 3 ? 1 : 0) << extra << " data inputs";
    if (merged != 0) {
      EXPECT_EQ(s->carry_in, q);
      EXPECT_TRUE(mls_is_sum(s));
      EXPECT_EQ(s->support.count, 4);
    } else {
      EXPECT_EQ(s->carry_in, nullptr);
      EXPECT_EQ(s->support.count, 5);
    }
  }
}

TEST_F(SumMerge, AChainUsesAtMostTwoClocksAndTwoClears) {
  mls_node* clk[3] = {input(), input(), input()};
  auto reg = [&](mls_node* clock, bool inverted) {
    mls_node* r = dffe();
    r->terms[MLS_CLK] = t(clock, inverted);
    return r;
  };
  // Carry q0 -> q1 (the carry-in) with registers as their partners.
  mls_node* q0 = carry_in();
  mls_node* q1 = carry_in();
  q1->carry_in = q0;
  q0->carry_dual = reg(clk[0], false);
  q1->carry_dual = reg(clk[1], false);
  EXPECT_EQ(mls_check_carry_clocks_and_clears(q1, nullptr, reg(clk[0], false)), 1);
  EXPECT_EQ(mls_check_carry_clocks_and_clears(q1, nullptr, reg(clk[2], false)), 0);
  // The same clock inverted is another signal.
  EXPECT_EQ(mls_check_carry_clocks_and_clears(q1, nullptr, reg(clk[1], true)), 0);
  // Clears and asynchronous loads share one table.
  mls_node* r = reg(clk[0], false);
  r->terms[MLS_CLR] = t(clk[1]);
  r->terms[MLS_ALOAD] = t(clk[2]);
  mls_carry_control_table clocks{}, clears{};
  EXPECT_EQ(mls_check_carry_and_clears(r, clocks, clears), 1);
  EXPECT_EQ(clears.count, 2);
  mls_node* r2 = reg(clk[0], false);
  r2->terms[MLS_CLR] = t(clk[0]);
  EXPECT_EQ(mls_check_carry_and_clears(r2, clocks, clears), 0);
  // Not a register: nothing to check.
  EXPECT_EQ(mls_check_carry_and_clears(q0, clocks, clears), 1);
}

TEST_F(SumMerge, BufferNeedOfACellInput) {
  mls_node* a = input();
  mls_node* plain = gate(MLS_OP_AND, {t(a)});
  mls_node* soft = module(MLS_OP_AND, MLS_NF_SOFT, {t(a)});
  mls_node* converted = module(MLS_OP_AND, MLS_NF_SOFT | MLS_NF_FIT_MARK, {t(a)});
  mls_node* converted_on_carry = module(MLS_OP_AND, MLS_NF_SOFT | MLS_NF_FIT_MARK | MLS_NF_TMP1, {t(a)});
  mls_node* polarity = module(MLS_OP_AND, MLS_NF_SOFT | MLS_NF_POLARITY, {t(a)});
  mls_node* chained = module(MLS_OP_AND, MLS_NF_SOFT, {t(a)});
  chained->carry_in = carry_in();
  mls_node* counted = gate(MLS_OP_AND, {t(a)});
  counted->flags |= MLS_NF_TMP3;
  struct Case {
    mls_term term;
    int expected;
  } const cases[] = {
      {{0, nullptr}, 0},                  {t(plain), 1},      {t(soft), 0},
      {t(soft, true), 0},                 {t(converted), 1},  {t(converted_on_carry), 0},
      {t(polarity), 0},                   {t(polarity, true), 1},
      {t(chained), 1},                    {t(counted), 0},
  };
  int i = 0;
  for (const Case& c : cases) EXPECT_EQ(mls_buffers_required(c.term), c.expected) << "case " << i++;
}

}  // namespace

namespace {

// The whole merge over a network: the links are derived from the modules'
// supports, and a sum that cannot share the cell of the carry that follows
// on the chain is dropped from it, with one warning when both carries are
// the design's CARRY primitives.
TEST_F(SumMerge, AnUnmergeableSumOfCarryPrimitivesIsReportedOnce) {
  mls_node* in[5] = {input(), input(), input(), input(), input()};
  auto output = [](mls_node* from) {
    mls_node* o = make(DBRT_OUTPUT, MLS_OP_NONE, MLS_NF_SOFT | MLS_NF_PIN, {t(from)});
    support(o, {from});
  };
  mls_node* x = module(MLS_OP_AND, MLS_NF_CARRY | MLS_NF_HARD, {t(in[0]), t(in[1])});
  x->db_type = DBRT_CARRY;
  mls_node* k = module(MLS_OP_AND, MLS_NF_CARRY | MLS_NF_HARD, {t(in[2]), t(x)});
  k->db_type = DBRT_CARRY;
  mls_node* s = module(MLS_OP_XOR, MLS_NF_SOFT, {t(in[2]), t(in[3]), t(in[4]), t(x)});
  mls_node* last = module(MLS_OP_XOR, MLS_NF_SOFT, {t(in[0]), t(k)});
  output(s);
  output(last);
  mls_sort_by_dag_order();
  ASSERT_TRUE(ends_normally([] { mls_merge_sum_and_carry(); }));
  EXPECT_EQ(count(MLS_W_SUM_CARRY_NOT_MERGED), 1);
  EXPECT_EQ(x->sum_out, nullptr);
  EXPECT_EQ(s->carry_in, nullptr);
  EXPECT_FALSE(mls_is_sum(s));
  // The chain's last sum still takes k's carry as a plain chain end.
  EXPECT_EQ(k->sum_out, last);
  EXPECT_EQ(last->carry_in, k);
  EXPECT_TRUE(mls_is_sum(last));
}

}  // namespace

namespace {

// A chain that no output reaches is dropped whole: the chain check after
// merging finds no half link, in whichever order its cells are met.
TEST_F(SumMerge, AnUnreachedChainLeavesNoHalfLink) {
  mls_node* a = input();
  mls_node* x = module(MLS_OP_AND, MLS_NF_CARRY | MLS_NF_HARD, {t(a)});
  mls_node* k = module(MLS_OP_AND, MLS_NF_CARRY | MLS_NF_HARD, {t(a), t(x)});
  mls_node* s = module(MLS_OP_XOR, MLS_NF_SOFT, {t(a), t(k)});
  (void)s;
  mls_sort_by_dag_order();
  ASSERT_TRUE(ends_normally([] { mls_merge_sum_and_carry(); }));
  for (mls_node* n : {x, k}) {
    if (n->carry_out != nullptr) {
      EXPECT_EQ(n->carry_out->carry_in, n);
    }
  }
}

}  // namespace
