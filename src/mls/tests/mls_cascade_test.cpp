// The design's CASCADE primitives as chain links: the checks that drop a
// link with a warning, the polarity marks of AND and OR readers, and the
// reader's term that the cascade gate replaces.

#include <functional>

#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls_testenv.h"

namespace {

class UserCascade : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    mls_open_ddf();
    mls_reset_run_state();
  }
  static mls_term t(mls_node* n, bool inverted = false) { return {inverted ? MLS_TF_INVERT : 0u, n}; }
  static mls_node* make(std::int32_t type, std::int32_t op, std::uint32_t flags, std::vector<mls_term> terms) {
    mls_node* n = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    n->db_type = type;
    n->op = op;
    n->flags |= flags;
    return n;
  }
  static mls_node* input() { return make(DBRT_INPUT, MLS_OP_NONE, MLS_NF_SOFT | MLS_NF_PIN, {}); }
  static mls_node* cascade(mls_node* from) {
    return make(DBRT_CASCADE, MLS_OP_NONE, MLS_NF_CASCADE | MLS_NF_HARD | MLS_NF_FIXED, {t(from)});
  }
  static mls_node* gate(std::int32_t op, std::vector<mls_term> terms) { return make(DBRT_WIRE, op, 0, terms); }
  static bool linked(const mls_node* c, const mls_node* p) { return c->cascade_out == p && p->cascade_in == c; }
};

TEST_F(UserCascade, ReadersGetThePolarityOfTheirGate) {
  constexpr std::uint32_t kTrue = MLS_NF_POLARITY, kFalse = MLS_NF_NOT_PUSHED | MLS_NF_NOT_PUSHED2;
  constexpr std::uint32_t kMarks = kTrue | kFalse;
  struct Case {
    std::int32_t op;
    bool inverted;
    std::uint32_t on_p, on_c;
  } const cases[] = {
      {MLS_OP_OR, false, kFalse, kFalse},
      {MLS_OP_OR, true, kFalse, kTrue},
      {MLS_OP_AND, false, kTrue, kTrue},
      {MLS_OP_AND, true, kTrue, kFalse},
  };
  for (const Case& k : cases) {
    mls_node* a = input();
    mls_node* c = cascade(input());
    mls_node* p = gate(k.op, {t(c, k.inverted), t(a)});
    mls_check_cascade(p, c, k.inverted ? 1 : 0);
    EXPECT_TRUE(linked(c, p)) << k.op << " " << k.inverted;
    EXPECT_EQ(p->flags & kMarks, k.on_p) << k.op << " " << k.inverted;
    EXPECT_EQ(c->flags & kMarks, k.on_c) << k.op << " " << k.inverted;
  }
  EXPECT_TRUE(messages().empty());
  // An OR reader already marked true conflicts: no link, one warning.
  mls_node* c = cascade(input());
  mls_node* p = gate(MLS_OP_OR, {t(c), t(input())});
  p->flags |= MLS_NF_POLARITY;
  mls_check_cascade(p, c, 0);
  EXPECT_FALSE(linked(c, p));
  EXPECT_EQ(count(MLS_W_CASCADE_POLARITY), 1);
}

TEST_F(UserCascade, LinksThatCannotBeHonouredAreDropped) {
  // A loop: the reader's chain already ends at the primitive's input.
  mls_node* in = gate(MLS_OP_AND, {t(input()), t(input())});
  mls_node* c = cascade(in);
  mls_node* p = gate(MLS_OP_AND, {t(c), t(input())});
  p->cascade_out = in;
  in->cascade_in = p;
  mls_check_cascade(p, c, 0);
  EXPECT_EQ(count(MLS_W_CASCADE_CYCLE), 1);
  EXPECT_EQ(p->cascade_in, nullptr);
  EXPECT_FALSE(c->flags & MLS_NF_CASCADE);

  // A reader without a cascade gate.
  mls_node* c2 = cascade(input());
  mls_node* x = gate(MLS_OP_XOR, {t(c2), t(input())});
  mls_check_cascade(x, c2, 0);
  EXPECT_EQ(count(MLS_W_CASCADE_NO_GATE), 1);
  EXPECT_EQ(x->cascade_in, nullptr);

  // A primitive that already feeds another cell.
  mls_node* c3 = cascade(input());
  mls_node* first = gate(MLS_OP_AND, {t(c3), t(input())});
  mls_node* second = gate(MLS_OP_AND, {t(c3), t(input())});
  mls_check_cascade(first, c3, 0);
  mls_check_cascade(second, c3, 0);
  EXPECT_EQ(count(MLS_W_CASCADE_TWO_READERS), 1);
  EXPECT_EQ(second->cascade_in, nullptr);
  EXPECT_EQ(c3->cascade_out, nullptr);

  // A second cascade input: the node keeps neither.
  mls_node* c4 = cascade(input());
  mls_node* c5 = cascade(input());
  mls_node* both = gate(MLS_OP_AND, {t(c4), t(c5)});
  mls_check_cascade(both, c4, 0);
  ASSERT_TRUE(linked(c4, both));
  mls_check_cascade(both, c5, 0);
  EXPECT_EQ(count(MLS_W_CASCADE_SECOND_INPUT), 1);
  EXPECT_EQ(both->cascade_in, nullptr);
  EXPECT_EQ(c4->cascade_out, nullptr);
  EXPECT_EQ(c5->cascade_out, nullptr);
}

TEST_F(UserCascade, TheCascadeGateReplacesTheReadersTerm) {
  mls_node* c = cascade(gate(MLS_OP_AND, {t(input()), t(input())}));
  mls_node* a = input();
  mls_node* p = gate(MLS_OP_AND, {t(c), t(a)});
  mls_node* q = gate(MLS_OP_OR, {t(c, true), t(a)});
  mls_check_cascade(p, c, 0);
  ASSERT_TRUE(linked(c, p));
  mls_fixup_cascade_terms();
  EXPECT_TRUE(mls_is_vcc(p->terms[0]));
  EXPECT_EQ(p->terms[1].node, a);
  // The other reader still reads the primitive.
  EXPECT_EQ(q->terms[0].node, c);
  EXPECT_EQ(c->fanout, 1);
  EXPECT_TRUE(c->flags & MLS_NF_CASCADE);
  mls_set_flags_on_cascades();
  EXPECT_EQ(p->flags & (MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_KEEP | MLS_NF_NO_DUP | MLS_NF_SOFT),
            MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_KEEP | MLS_NF_NO_DUP);
}

}  // namespace

namespace {

// CARRY and CASCADE primitives of the design that end up in no chain are
// reported once, with their count; linked ones and synthesized ones are not.
TEST_F(UserCascade, UnlinkedChainPrimitivesAreCountedOnce) {
  mls_node* a = input();
  mls_node* lone_carry = make(DBRT_CARRY, MLS_OP_NONE, MLS_NF_FROM_DB, {t(a)});
  mls_node* lone_cascade = make(DBRT_CASCADE, MLS_OP_NONE, MLS_NF_FROM_DB, {t(a)});
  mls_node* made = make(DBRT_CASCADE, MLS_OP_NONE, 0, {t(a)});
  mls_node* linked_cascade = make(DBRT_CASCADE, MLS_OP_NONE, MLS_NF_FROM_DB, {t(a)});
  mls_node* reader = gate(MLS_OP_AND, {t(a)});
  linked_cascade->cascade_out = reader;
  reader->cascade_in = linked_cascade;
  for (mls_node* n : {lone_carry, lone_cascade, made, reader})
    make(DBRT_OUTPUT, MLS_OP_NONE, MLS_NF_SOFT | MLS_NF_PIN, {t(n)});
  ASSERT_TRUE(ends_normally([] { mls_reduce_all_trivial_cascades(); }));
  EXPECT_EQ(count(MLS_M_CHAIN_PRIMITIVES_UNLINKED), 1);
}

}  // namespace

// --- Cascade chains after mapping ------------------------------------------------------------------

namespace {

class Munch : public UserCascade {
 protected:
  // A mapped cell (a hard module) reading the given terms.
  static mls_node* cell(std::int32_t op, std::vector<mls_term> terms) {
    mls_node* n = gate(op, terms);
    n->flags |= MLS_NF_HARD | MLS_NF_FIXED;
    mls_set_option(n, GE_AT_IMPLEMENT_AS_OUTPUT_OF_LOGIC_CELL, MLS_OPTION_DEFAULT);
    for (const mls_term& k : terms)
      if (k.node != nullptr) mls_add_node_to_support(k.node, &n->support);
    n->support_count = n->support.count;
    return n;
  }
  // A register reading `data` on in1, its other inputs unused.
  static mls_node* dffe(mls_term data) {
    std::vector<mls_term> terms(MLS_REGISTER_SLOTS, mls_term{0, nullptr});
    terms[MLS_IN1] = data;
    terms[MLS_IN2].term_flags = MLS_TF_INVERT;
    terms[MLS_CLK] = t(input());
    mls_node* q = make(DBRT_DFFE, MLS_OP_NONE, MLS_NF_HARD, terms);
    q->is_register = 1;
    if (data.node != nullptr) mls_add_node_to_support(data.node, &q->support);
    q->support_count = q->support.count;
    return q;
  }
  static void link(mls_node* from, mls_node* to) {
    from->cascade_out = to;
    to->cascade_in = from;
  }
};

TEST_F(Munch, ARegisterTakesThePlaceOfTheLastCellOfItsChain) {
  mls_node* first = cell(MLS_OP_AND, {t(input()), t(input()), t(input()), t(input())});
  mls_node* x = input();
  mls_node* y = input();
  mls_node* last = cell(MLS_OP_AND, {t(x), t(y)});
  link(first, last);
  mls_node* q = dffe(t(last));
  mls_munch_all_cascades();
  // The register's cell computes the last cell's function on the chain.
  EXPECT_TRUE(linked(first, q));
  EXPECT_EQ(q->cascade_out, nullptr);
  EXPECT_EQ(last->cascade_in, nullptr);
  EXPECT_EQ(last->cascade_out, nullptr);
  EXPECT_FALSE(mls_is_module(last));
  EXPECT_TRUE(q->flags & MLS_NF_CASCADE);
  EXPECT_EQ(q->terms[MLS_IN1].node, last);
  ASSERT_EQ(q->support.count, 2);
  EXPECT_TRUE(mls_node_is_in_support(x, &q->support));
  EXPECT_TRUE(mls_node_is_in_support(y, &q->support));
}

TEST_F(Munch, ACellInTheMiddleOfAChainIsTakenWithBothLinks) {
  mls_node* first = cell(MLS_OP_AND, {t(input()), t(input())});
  mls_node* middle = cell(MLS_OP_AND, {t(input()), t(input())});
  mls_node* last = cell(MLS_OP_AND, {t(input()), t(middle)});
  link(first, middle);
  link(middle, last);
  mls_node* q = dffe(t(middle));
  mls_munch_all_cascades();
  EXPECT_TRUE(linked(first, q));
  EXPECT_TRUE(linked(q, last));
  EXPECT_FALSE(mls_is_module(middle));
}

TEST_F(Munch, RegistersAndCellsThatCannotJoinStayApart) {
  struct Case {
    const char* what;
    std::function<void(mls_node* q, mls_node* last)> change;
    int inputs;
  } const cases[] = {
      {"inverted data input", [](mls_node* q, mls_node*) { mls_invert(&q->terms[MLS_IN1]); }, 2},
      {"cell of a pin", [](mls_node*, mls_node* c) { c->flags |= MLS_NF_PIN; }, 2},
      {"register cell", [](mls_node*, mls_node* c) { c->is_register = 1; }, 2},
      {"carry cell", [](mls_node*, mls_node* c) { c->carry_out = c; }, 2},
      {"second reader", [](mls_node*, mls_node* c) { ++c->fanout; }, 2},
      {"I/O-cell register", [](mls_node* q, mls_node*) { q->flags |= MLS_NF_PERIPHERAL; }, 2},
      {"five inputs", [](mls_node*, mls_node*) {}, 5},
      {"asynchronous load beside four inputs",
       [](mls_node* q, mls_node*) {
         q->terms[MLS_ALOAD] = t(input());
         q->terms[MLS_ADATA] = t(input());
       },
       4},
  };
  for (const Case& k : cases) {
    mls_node* first = cell(MLS_OP_AND, {t(input()), t(input())});
    std::vector<mls_term> ins;
    for (int i = 0; i < k.inputs; ++i) ins.push_back(t(input()));
    mls_node* last = cell(MLS_OP_AND, ins);
    link(first, last);
    mls_node* q = dffe(t(last));
    k.change(q, last);
    mls_munch_all_cascades();
    EXPECT_TRUE(linked(first, last)) << k.what;
    EXPECT_EQ(q->cascade_in, nullptr) << k.what;
    EXPECT_TRUE(mls_is_module(last)) << k.what;
  }
  // The load's data counts for nothing when the cell reads it already.
  mls_node* first = cell(MLS_OP_AND, {t(input()), t(input())});
  mls_node* data = input();
  mls_node* last = cell(MLS_OP_AND, {t(data), t(input()), t(input()), t(input())});
  link(first, last);
  mls_node* q = dffe(t(last));
  q->terms[MLS_ALOAD] = t(input());
  q->terms[MLS_ADATA] = t(data);
  mls_munch_all_cascades();
  EXPECT_TRUE(linked(first, q));
}

TEST_F(Munch, ACascadePrimitiveLeftStandingMergesIntoTheCellOfItsInput) {
  mls_node* first = cell(MLS_OP_AND, {t(input()), t(input())});
  mls_node* c = cascade(first);
  mls_node* reader = cell(MLS_OP_AND, {t(input()), t(input())});
  link(c, reader);
  mls_node* other = make(DBRT_OUTPUT, MLS_OP_NONE, MLS_NF_SOFT | MLS_NF_PIN, {t(c)});
  mls_munch_all_cascades();
  EXPECT_TRUE(linked(first, reader));
  EXPECT_EQ(c->cascade_out, nullptr);
  EXPECT_EQ(other->terms[0].node, first);
  EXPECT_EQ(first->flags & (MLS_NF_HARD | MLS_NF_CASCADE | MLS_NF_POLARITY | MLS_NF_SOFT),
            MLS_NF_HARD | MLS_NF_CASCADE | MLS_NF_POLARITY);
  // A register input is no place for a chain link.
  mls_node* reg = dffe(t(input()));
  mls_node* c2 = cascade(reg);
  mls_node* reader2 = cell(MLS_OP_AND, {t(input()), t(input())});
  link(c2, reader2);
  mls_munch_all_cascades();
  EXPECT_TRUE(linked(c2, reader2));
}

// A register reading the complement of a two-cell chain of ORs that share
// an input in opposite polarities: both cells flip every other input and
// the register reads the chain true, computing the same function.
TEST_F(Munch, AnInvertedPairOfOrCellsIsTurnedAroundAndTaken) {
  mls_node* x = input();
  mls_node* y = input();
  mls_node* z = input();
  x->rank = 0;
  y->rank = 1;
  z->rank = 2;
  mls_node* n = cell(MLS_OP_OR, {t(x, true), t(y)});
  mls_node* a = cell(MLS_OP_OR, {t(x), t(z)});
  link(n, a);
  mls_node* q = dffe(t(a, true));
  auto value = [](const mls_node* g, unsigned bits) {
    bool v = false;
    for (int i = 0; i < g->term_count; ++i) v = v || ((((bits >> g->terms[i].node->rank) & 1u) != 0) !=
                                                     mls_is_inverted(g->terms[i]));
    return v;
  };
  // The register's data: its input read through the cascade gate (AND).
  auto data = [&](unsigned bits) { return (value(a, bits) && value(n, bits)) != mls_is_inverted(q->terms[0]); };
  bool before[8];
  for (unsigned bits = 0; bits < 8; ++bits) before[bits] = data(bits);
  EXPECT_EQ(mls_invert_cascade_recurse(a), 1);
  mls_resolve_active_low_nodes();
  EXPECT_FALSE(mls_is_inverted(q->terms[0]));
  for (unsigned bits = 0; bits < 8; ++bits) EXPECT_EQ(data(bits), before[bits]) << bits;
  // Read true now, the register takes the pair's last cell.
  mls_munch_all_cascades();
  EXPECT_TRUE(linked(n, q));

  // Without a shared input in opposite polarities nothing changes.
  mls_node* n2 = cell(MLS_OP_OR, {t(x), t(y)});
  mls_node* a2 = cell(MLS_OP_OR, {t(x), t(z)});
  link(n2, a2);
  dffe(t(a2, true));
  EXPECT_EQ(mls_invert_cascade_recurse(a2), 0);
  EXPECT_FALSE(mls_is_inverted(a2->terms[0]) || mls_is_inverted(a2->terms[1]));
}

}  // namespace

// --- One-cell chains ------------------------------------------------------------------------------

namespace {

class TrivialChain : public Munch {};

// A cell whose cascade input is an OR sharing one of its own inputs, the
// three inputs together fitting one table: the chain is dissolved, the
// cell reads the OR's function itself, and its support takes the OR's
// members (the cascade input was never a member of it), so the clean-up
// of unused support finds every node the cell reads.
TEST_F(TrivialChain, AnAbsorbedCascadeInputBringsItsSupport) {
  mls_node* w0 = input();
  mls_node* w1 = input();
  mls_node* w2 = input();
  for (mls_node* w : {w0, w1, w2}) w->flags |= MLS_NF_FIXED;  // as the network's input pins
  mls_node* any = cell(MLS_OP_OR, {t(w0), t(w1)});
  mls_node* sel = cell(MLS_OP_OR, {t(w0, true), t(w2)});
  link(any, sel);
  mls_node* out = make(DBRT_OUTPUT, MLS_OP_NONE, MLS_NF_SOFT | MLS_NF_PIN, {t(sel)});
  mls_add_node_to_support(sel, &out->support);
  ASSERT_TRUE(ends_normally([] {
    mls_reduce_all_trivial_cascades();
    mls_clear_all_unused_support(1);
  }));
  EXPECT_EQ(sel->cascade_in, nullptr);
  EXPECT_EQ(any->cascade_out, nullptr);
  EXPECT_EQ(sel->support.count, 3);
  for (mls_node* w : {w0, w1, w2}) EXPECT_TRUE(mls_node_is_in_support(w, &sel->support));
}

// A cell with four inputs of its own whose cascade input is a sum of three
// of them on a carry that does not fit with them: taking the sum would
// make the cell a sum, whose input C is the carry's, while its own fourth
// input sits on C.  The cell keeps its chain rather than become a sum
// whose table cannot be built.
TEST_F(TrivialChain, ACarryTakenWithACascadeInputLeavesInputCFree) {
  std::vector<mls_node*> w;
  for (int i = 0; i < 6; ++i) {
    w.push_back(input());
    w.back()->flags |= MLS_NF_FIXED;  // as the network's input pins
  }
  mls_node* carry = cell(MLS_OP_AND, {t(w[4]), t(w[5])});
  carry->flags |= MLS_NF_CARRY;
  mls_node* sum = cell(MLS_OP_XOR, {t(w[0]), t(w[1]), t(w[3]), t(carry)});
  sum->flags |= MLS_NF_CARRY_REDUCED;
  sum->carry_in = carry;
  carry->sum_out = sum;
  mls_node* top = cell(MLS_OP_OR, {t(w[0]), t(w[1]), t(w[2]), t(w[3])});
  link(sum, top);
  mls_node* out = make(DBRT_OUTPUT, MLS_OP_NONE, MLS_NF_SOFT | MLS_NF_PIN, {t(top)});
  mls_add_node_to_support(top, &out->support);
  ASSERT_TRUE(ends_normally([] { mls_reduce_all_trivial_cascades(); }));
  // The cell may have been replaced by the one that reads the cascade
  // input's function: every module left must have a table that holds it.
  int modules = 0;
  for (mls_node* m = mls_node_list; m != nullptr; m = m->next) {
    if (!mls_is_module(m) || m->db_type == DBRT_INPUT || m->db_type == DBRT_OUTPUT) continue;
    ++modules;
    mls_lut_input_table table;
    EXPECT_TRUE(ends_normally([&] { mls_get_lut_input_table(m, table); })) << m->flags;
  }
  EXPECT_GE(modules, 2);
}

}  // namespace
