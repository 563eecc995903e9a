// The design's CASCADE primitives as chain links: the checks that drop a
// link with a warning, the polarity marks of AND and OR readers, and the
// reader's term that the cascade gate replaces.

#include "database/db.h"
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
