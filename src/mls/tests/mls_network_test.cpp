// The network's records and primitive operations: serial ids and
// provisional ranks, term arrays and their uses, copies, replacement terms,
// trivial-term resolution, deletion breaking every link to the node, flag
// checks, support lists and machine records.

#include "mls_testenv.h"

namespace {

// Fixture for tests that wire up a handful of nodes directly, with no database records and no
// mapping. The tests count on a fresh start from SetUp: the first node created has id 0 and
// provisional rank -1.
class Network : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    mls_open_ddf();
    mls_reset_run_state();
  }
  // A gate over the given terms.
  static mls_node* gate(std::int32_t op, std::initializer_list<mls_term> terms) {
    // Creating the node already counts one use on each term's node, so tests read fanouts straight
    // after gate(). The operation is set afterwards because a new node starts as a buffer.
    mls_node* n = mls_create_node(terms.begin(), static_cast<int>(terms.size()), nullptr);
    n->op = op;
    return n;
  }
  static mls_term plain(mls_node* n) { return {0, n}; }
  static mls_term inverted(mls_node* n) { return {MLS_TF_INVERT, n}; }
};

TEST_F(Network, NodesGetSerialIdsAndProvisionalRanksUntilTheyAreRanked) {
  mls_node* a = mls_create_node(nullptr, 0, nullptr);
  mls_node* b = mls_create_node(nullptr, 0, nullptr);
  mls_node* c = mls_create_node(nullptr, 0, nullptr);
  EXPECT_EQ(a->id, 0);
  EXPECT_EQ(b->id, 1);
  EXPECT_EQ(c->id, 2);
  // Provisional ranks count down from -1, so they can't collide with real ranks, which start at 0.
  EXPECT_EQ(a->rank, -1);
  EXPECT_EQ(b->rank, -2);
  EXPECT_EQ(c->rank, -3);
  EXPECT_EQ(mls_node_list, c);  // newest first
  EXPECT_EQ(a->term_count, 0);
  // The term array is closed by an entry carrying the end flag, so terms[0] can be read even on a
  // node without terms.
  EXPECT_NE(a->terms[0].term_flags & MLS_TF_END, 0u);
  EXPECT_EQ(a->op, MLS_OP_BUFFER);
  EXPECT_EQ(a->db_type, DBRT_WIRE);
  // A node that has not been replaced names itself as its replacement.
  EXPECT_EQ(a->new_term.node, a);
  EXPECT_EQ(a->tpd, MLS_TIME_NONE);
  mls_rank_nodes();
  // Ranks follow the list, newest first: c gets 0 and a gets 2. Ranking also restarts the
  // provisional count, so the next node gets -1 again, not -4.
  EXPECT_EQ(c->rank, 0);
  EXPECT_EQ(a->rank, 2);
  EXPECT_EQ(mls_create_node(nullptr, 0, nullptr)->rank, -1);
}

TEST_F(Network, ACopyTakesTheFunctionAndGivesEachFaninOneUseMore) {
  mls_node* x = mls_create_node(nullptr, 0, nullptr);
  mls_node* y = mls_create_node(nullptr, 0, nullptr);
  mls_node* g = gate(MLS_OP_AND, {plain(x), inverted(y)});
  // Three readers of g, to show that a copy starts without its original's uses.
  for (int k = 0; k < 3; ++k) gate(MLS_OP_OR, {plain(g)});
  g->flags |= MLS_NF_FROM_DB | MLS_NF_HARD;
  g->lut_table_owner = g;
  g->intrinsic = 7;
  mls_node* copy = mls_duplicate_node(g);
  EXPECT_EQ(g->fanout, 3);
  EXPECT_EQ(copy->fanout, 0);
  // One use from g and one from its copy; the OR gates read g, not x.
  EXPECT_EQ(x->fanout, 2);
  EXPECT_EQ(y->fanout, 2);
  EXPECT_EQ(copy->op, MLS_OP_AND);
  EXPECT_TRUE(mls_is_inverted(copy->terms[1]));
  EXPECT_EQ(copy->flags & MLS_NF_FROM_DB, 0u);
  EXPECT_NE(copy->flags & MLS_NF_HARD, 0u);
  // Links by which g named itself must name the copy in the copy, not lead back to g.
  EXPECT_EQ(copy->lut_table_owner, copy);
  EXPECT_EQ(copy->intrinsic, 7);
  EXPECT_EQ(copy->new_term.node, copy);
}

TEST_F(Network, TermsAreRedirectedToReplacementTerms) {
  mls_node* x = mls_create_node(nullptr, 0, nullptr);
  mls_node* y = mls_create_node(nullptr, 0, nullptr);
  mls_node* z = mls_create_node(nullptr, 0, nullptr);
  mls_node* user = gate(MLS_OP_AND, {plain(x), inverted(y), plain(z)});
  // A term without a node is a constant, GND with the invert flag and VCC without. The reading
  // term's own inversion is combined with the replacement's, so a plain read of x stays GND.
  x->new_term = {MLS_TF_INVERT, nullptr};  // GND: the term becomes VCC... no: GND used plain
  y->new_term = {MLS_TF_INVERT, z};        // !z, used inverted: z
  z->flags |= MLS_NF_HARD;
  user->terms[2].term_flags |= MLS_TF_LUT_INPUT;
  z->new_term = {0, x};  // a look-up-table input naming a module stays
  mls_update_terms(user);
  // Terms are counted by what they name, so the test doesn't depend on their order after the
  // update.
  int gnd = 0, plain_z = 0;
  for (int i = 0; i < user->term_count; ++i) {
    gnd += mls_is_gnd(user->terms[i]);
    plain_z += user->terms[i].node == z && !mls_is_inverted(user->terms[i]);
  }
  EXPECT_EQ(gnd, 1);
  EXPECT_EQ(plain_z, 2);
  // One use is z's original term, the other was taken over from y, which drops to 0.
  EXPECT_EQ(z->fanout, 2);
  EXPECT_EQ(y->fanout, 0);
  // An inverted term naming a node replaced by GND is VCC.
  mls_node* other = gate(MLS_OP_OR, {inverted(x)});
  mls_update_terms(other);
  EXPECT_TRUE(mls_is_vcc(other->terms[0]));
}

TEST_F(Network, ATrivialTermIsResolvedThroughOneTermNodes) {
  mls_node* x = mls_create_node(nullptr, 0, nullptr);
  mls_node* b1 = gate(MLS_OP_BUFFER, {inverted(x)});
  mls_node* b2 = gate(MLS_OP_BUFFER, {inverted(b1)});
  // b2 inverts b1 and b1 inverts x; the two inversions cancel, leaving x plain.
  const mls_term t = mls_resolve_trivial_term(plain(b2), 0);
  EXPECT_EQ(t.node, x);
  EXPECT_FALSE(mls_is_inverted(t));
  b1->flags |= MLS_NF_FIXED;  // fixed nodes stop the walk
  const mls_term stopped = mls_resolve_trivial_term(plain(b2), 0);
  // The walk ends at b1 itself, so only b2's inversion has been collected.
  EXPECT_EQ(stopped.node, b1);
  EXPECT_TRUE(mls_is_inverted(stopped));
}

TEST_F(Network, DeletingANodeBreaksEveryLinkThatNamesIt) {
  mls_node* a = mls_create_node(nullptr, 0, nullptr);
  mls_node* b = mls_create_node(nullptr, 0, nullptr);
  mls_node* c = mls_create_node(nullptr, 0, nullptr);
  mls_node* twin = mls_create_node(nullptr, 0, nullptr);
  // a -> b -> c along the carry chain; b has a twin and a cascade input.
  a->carry_out = b;
  b->carry_in = a;
  b->carry_out = c;
  c->carry_in = b;
  b->carry_dual = twin;
  twin->carry_dual = b;
  b->inverted_twin = twin;
  twin->inverted_twin = b;
  b->cascade_in = a;
  a->cascade_out = b;
  // No term reads a, so its one use is entered by hand for b's links to it; deleting b must
  // release it.
  a->fanout = 1;
  a->sum_out = c;
  // Takes the pointer's address, because deletion also nulls the caller's pointer.
  mls_delete_node(&b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(a->carry_out, nullptr);
  EXPECT_EQ(c->carry_in, nullptr);
  EXPECT_EQ(twin->carry_dual, nullptr);
  EXPECT_EQ(twin->inverted_twin, nullptr);
  EXPECT_EQ(a->cascade_out, nullptr);
  EXPECT_EQ(a->fanout, 0);
  EXPECT_EQ(a->sum_out, c);  // links not naming the node stay
  EXPECT_EQ(mls_eval::check_links(), "");
}

TEST_F(Network, FlagAndSupportChecksAreInternalErrors) {
  mls_node* n = mls_create_node(nullptr, 0, nullptr);
  n->flags |= MLS_NF_SOFT;
  // A node can't be soft and hard at once: adding the hard flag to a soft node breaks off the call
  // with one internal error.
  EXPECT_FALSE(ends_normally([&] { mls_set_node_flags(n, MLS_NF_HARD); }));
  EXPECT_EQ(count(MLS_I_INTERNAL), 1);
}

TEST_F(Network, ASupportListRecordWithoutItsMarkIsAnInternalError) {
  mls_node* n = mls_create_node(nullptr, 0, nullptr);
  n->support_list = mls_alloc_of<mls_support_set>();
  EXPECT_FALSE(ends_normally([&] { mls_delete_support_list(n); }));
  // The clean-up of the internal error met the same record; mended here so
  // that the network can be freed.
  n->support_list->flags |= MLS_SUPPORT_LISTED;
  n->fit_flags &= ~MLS_FIT_DELETED;
}

TEST_F(Network, SupportListsAreCopiedRecordByRecord) {
  mls_node* n = mls_create_node(nullptr, 0, nullptr);
  mls_node* m = mls_create_node(nullptr, 0, nullptr);
  // Each record is pushed at the front, so the list reads count 2, then count 1. The counts serve
  // to tell the records apart; only the first node slot is filled.
  for (int k = 0; k < 2; ++k) {
    mls_support_set* s = mls_alloc_of<mls_support_set>();
    s->flags = MLS_SUPPORT_LISTED;
    s->count = k + 1;
    s->nodes[0] = m;
    s->next = n->support_list;
    n->support_list = s;
  }
  m->support_list = mls_duplicate_support_list(n);
  ASSERT_NE(m->support_list, nullptr);
  EXPECT_NE(m->support_list, n->support_list);
  EXPECT_EQ(m->support_list->count, 2);
  ASSERT_NE(m->support_list->next, nullptr);
  EXPECT_EQ(m->support_list->next->count, 1);
  EXPECT_EQ(m->support_list->next->next, nullptr);
  // The mark has to be copied too, since deleting a list whose record lacks it is an internal
  // error.
  EXPECT_NE(m->support_list->next->flags & MLS_SUPPORT_LISTED, 0u);
}

TEST_F(Network, ReplacingANodeMovesTheSourcesFunctionAndUses) {
  mls_node* x = mls_create_node(nullptr, 0, nullptr);
  mls_node* y = mls_create_node(nullptr, 0, nullptr);
  mls_node* target = gate(MLS_OP_AND, {plain(x)});
  mls_node* source = gate(MLS_OP_XOR, {plain(x), plain(y)});
  // Fanouts are set by hand, as no gate reads either node; the target should end with 1 + 2 = 3.
  source->fanout = 2;
  target->fanout = 1;
  mls_replace_node(target, &source);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(target->op, MLS_OP_XOR);
  EXPECT_EQ(target->term_count, 2);
  EXPECT_EQ(target->fanout, 3);
  // x had two uses, one from each gate. The source's term moves over with its use, so only the
  // target's old one goes: 2 - 1 = 1.
  EXPECT_EQ(x->fanout, 1);  // the target's old use of x was released
  EXPECT_EQ(mls_eval::check_links(), "");
}

TEST_F(Network, MachinesAreListedAndUnlinked) {
  mls_machine* a = mls_create_machine();
  mls_machine* b = mls_create_machine();
  EXPECT_EQ(mls_machine_list, b);
  mls_delete_machine(&b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(mls_machine_list, a);
  // prev_link holds the address of the pointer that leads to the machine. With b, the former head,
  // gone, that must be the list head itself, not a field inside the deleted record.
  EXPECT_EQ(a->prev_link, &mls_machine_list);
}

}  // namespace
