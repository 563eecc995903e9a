// The two-level reading of AND and OR nodes: expression nodes and their
// literal and cube terms, De Morgan rewriting, absorption, the comparison
// of products, equal nodes and the duplicate-lookup lists, and output
// assignments.

#include <algorithm>
#include <random>
#include <vector>

#include "mls_testenv.h"

namespace {

class Fctr : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    mls_open_ddf();
    mls_reset_run_state();
    for (int k = 0; k < 4; ++k) v_[k] = mls_create_node(nullptr, 0, nullptr);
  }
  static mls_term lit(mls_node* n, bool inverted = false) { return {inverted ? MLS_TF_INVERT : 0u, n}; }
  // A gate over the terms; the fanouts of its fanins count the new uses.
  static mls_node* gate(std::int32_t op, std::initializer_list<mls_term> terms) {
    mls_node* n = mls_create_node(terms.begin(), static_cast<int>(terms.size()), nullptr);
    n->op = op;
    n->db_type = op == MLS_OP_AND ? DBRT_AND2 : op == MLS_OP_OR ? DBRT_OR2 : DBRT_XOR;
    return n;
  }
  // Ranks the list (variables first) so that terms sort canonically.
  static void rank(std::initializer_list<mls_node*> gates) {
    mls_rank_nodes();
    for (mls_node* g : gates) mls_sort_terms(g);
  }
  // A product of the variables, its terms sorted: variable k, or -(k + 1)
  // for its complement.
  mls_node* product(const std::vector<int>& literals) {
    std::vector<mls_term> terms;
    for (int l : literals) terms.push_back(lit(v_[l < 0 ? -l - 1 : l], l < 0));
    mls_node* p = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    p->op = MLS_OP_AND;
    mls_sort_terms(p);
    return p;
  }
  mls_node* v_[4];
};

TEST_F(Fctr, ComplementaryLiteralsMakeAnExpressionConstant) {
  mls_node* x = v_[0];
  mls_node* sum = gate(MLS_OP_OR, {lit(x), lit(x, true)});
  mls_node* product = gate(MLS_OP_AND, {lit(x), lit(x, true)});
  sum->fanout = product->fanout = 1;
  EXPECT_EQ(x->fanout, 4);
  mls_check_fanins_absorption(sum);
  mls_check_fanins_absorption(product);
  EXPECT_EQ(sum->term_count, 1);
  EXPECT_TRUE(mls_is_vcc(sum->terms[0]));
  EXPECT_TRUE(mls_is_gnd(product->terms[0]));
  EXPECT_EQ(x->fanout, 0);
}

TEST_F(Fctr, AbsorbedCubesAndRepeatedLiteralsAreRemoved) {
  mls_node* x = v_[0];
  mls_node* y = v_[1];
  mls_node* z = v_[2];
  mls_node* xy = gate(MLS_OP_AND, {lit(x), lit(y)});
  mls_node* xyz = gate(MLS_OP_AND, {lit(x), lit(y), lit(z)});
  mls_node* xy2 = gate(MLS_OP_AND, {lit(x), lit(y)});
  mls_node* sum1 = gate(MLS_OP_OR, {lit(x), lit(xy)});     // x + x·y
  mls_node* sum2 = gate(MLS_OP_OR, {lit(xy2), lit(xyz)});  // a·b + a·b·c
  mls_node* sum3 = gate(MLS_OP_OR, {lit(z), lit(z)});      // z + z
  rank({xy, xyz, xy2, sum1, sum2, sum3});
  for (mls_node* s : {sum1, sum2, sum3}) mls_check_fanins_absorption(s);
  ASSERT_EQ(sum1->term_count, 1);
  EXPECT_EQ(sum1->terms[0].node, x);
  ASSERT_EQ(sum2->term_count, 1);
  EXPECT_EQ(sum2->terms[0].node, xy2);
  ASSERT_EQ(sum3->term_count, 1);
  EXPECT_EQ(sum3->terms[0].node, z);
  EXPECT_EQ(mls_eval::check_links(), "");
}

// An absorbed fanin is deleted with the nodes only it read.  The sweep
// over the list goes on past them (a register only the fanin read sits
// right after the node that gave it up) and the node checked is never
// deleted under its own check, even when a loop through the deleted nodes
// held its only readers; it is left unread for the next collection.
TEST_F(Fctr, TheAbsorptionSweepOutlivesTheNodesAnAbsorbedFaninTakesWithIt) {
  mls_node* x = v_[0];
  mls_node* y = v_[1];
  // The second network goes in front of the first, which is left as the
  // first sweep made it.
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "the checked node read only through the deleted nodes" : "a register after it");
    mls_node* later_cube = gate(MLS_OP_AND, {lit(y), lit(v_[2])});
    mls_node* later = gate(MLS_OP_OR, {lit(y), lit(later_cube)});  // y + y·z, checked last
    later->fanout = 1;
    // Created in reverse: the list reads checked, cone, reg, later.
    mls_node* reg = gate(MLS_OP_AND, {lit(y)});
    reg->db_type = DBRT_DFFE;
    reg->op = MLS_OP_NONE;
    mls_node* cone = gate(MLS_OP_OR, {lit(x), lit(reg, true)});
    mls_node* checked = gate(MLS_OP_AND, {lit(cone), lit(x)});  // x·(x + !reg) = x
    if (loop)
      mls_replace_term_node(&reg->terms[0], checked);  // reg reads checked, its only reader
    else
      checked->fanout = 1;
    rank({later_cube, later, cone, checked});
    ASSERT_EQ(mls_node_list, checked);
    ASSERT_EQ(checked->next, cone);
    mls_check_all_fanins_absorption(0);
    std::vector<const mls_node*> left;
    for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) left.push_back(n);
    EXPECT_EQ(std::count(left.begin(), left.end(), cone), 0);
    EXPECT_EQ(left.front(), checked);
    ASSERT_EQ(checked->term_count, 1);
    EXPECT_EQ(checked->terms[0].node, x);
    EXPECT_EQ(checked->fanout, loop ? 0 : 1);
    ASSERT_EQ(later->term_count, 1);  // the sweep reached it
    EXPECT_EQ(later->terms[0].node, y);
    EXPECT_EQ(mls_eval::check_links(), "");
  }
}

TEST_F(Fctr, AnInvertedGateOfTheSameOperatorUsedOnceIsRewrittenByDeMorgan) {
  mls_node* x = v_[0];
  mls_node* y = v_[1];
  mls_node* once = gate(MLS_OP_OR, {lit(x), lit(y)});
  mls_node* twice = gate(MLS_OP_OR, {lit(x), lit(y, true)});
  mls_node* other = gate(MLS_OP_AND, {lit(twice)});
  mls_node* sum = gate(MLS_OP_OR, {lit(once, true), lit(twice, true), lit(v_[2])});
  (void)other;
  EXPECT_EQ(mls_is_sop_or_pos(sum), 1);
  EXPECT_EQ(once->op, MLS_OP_AND);  // now !x·!y, a cube
  EXPECT_TRUE(mls_is_inverted(once->terms[0]) && mls_is_inverted(once->terms[1]));
  EXPECT_NE(once->flags & MLS_NF_ACTIVE_LOW, 0u);
  for (int i = 0; i < sum->term_count; ++i) {
    const mls_term& t = sum->terms[i];
    const bool literal = (t.term_flags & MLS_TF_MARKED) != 0;
    EXPECT_EQ(literal, t.node != once) << i;  // the gate used twice and the variable are literals
  }
}

TEST_F(Fctr, AnExpressionWithAConstantIsNoExpression) {
  mls_node* sum = gate(MLS_OP_OR, {lit(v_[0]), {0, nullptr}});
  EXPECT_EQ(mls_is_sop_or_pos(sum), 0);
  mls_check_fanins_absorption(sum);
  EXPECT_NE(sum->flags & MLS_NF_TMP1, 0u);
  EXPECT_EQ(sum->term_count, 2);
}

TEST_F(Fctr, FaninsUsedElsewhereOrWithoutTheirOptionStayLiterals) {
  mls_node* shared = gate(MLS_OP_AND, {lit(v_[0]), lit(v_[1])});
  mls_node* own = gate(MLS_OP_AND, {lit(v_[1]), lit(v_[2])});
  mls_node* off = gate(MLS_OP_AND, {lit(v_[2]), lit(v_[3])});
  gate(MLS_OP_OR, {lit(shared)});
  mls_node* sum = gate(MLS_OP_OR, {lit(shared), lit(own), lit(off)});
  mls_set_option(own, GE_AT_MULTI_LEVEL_FACTORING, MLS_OPTION_ON);
  mls_set_option(off, GE_AT_MULTI_LEVEL_FACTORING, MLS_OPTION_OFF);
  mls_mark_fanout_fanins(sum, 1);
  EXPECT_NE(sum->terms[0].term_flags & MLS_TF_CANT_FACTOR, 0u);
  EXPECT_EQ(sum->terms[1].term_flags & MLS_TF_CANT_FACTOR, 0u);
  EXPECT_NE(sum->terms[2].term_flags & MLS_TF_CANT_FACTOR, 0u);
}

TEST_F(Fctr, ProductsAreComparedLiteralByLiteral) {
  struct Case {
    const char* what;
    std::vector<int> x, y;  // variable k, or -(k + 1) for its complement
    int result;
  };
  const Case cases[] = {
      {"equal", {0, 1}, {0, 1}, 3},         {"x inside y", {0}, {0, 1}, 2},
      {"y inside x", {0, 1, 2}, {1}, 1},    {"neither", {0, 1}, {1, 2}, 0},
      {"a complement", {0, 1}, {0, -2}, 0}, {"x has more, y a literal x lacks", {0, 1, 2}, {3}, 0},
  };
  rank({});
  for (const Case& c : cases) {
    EXPECT_EQ(mls_absorbed(product(c.x), product(c.y)), c.result) << c.what;
  }
}

// Cubes over more variables than a rank signature has bits, so that ranks
// share bits: the absorption sweep keeps exactly the cubes that the plain
// walk over every earlier cube keeps.
TEST_F(Fctr, CubeAbsorptionOverManyVariablesKeepsWhatThePlainPairWalkKeeps) {
  std::vector<mls_node*> v;
  // Each variable held by one reader of its own, so that an absorbed cube's
  // deletion never takes a variable with it.
  for (int k = 0; k < 90; ++k) {
    v.push_back(mls_create_node(nullptr, 0, nullptr));
    v.back()->fanout = 1;
  }
  rank({});
  std::mt19937_64 rng(5);
  int absorbed = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // Cubes drawn afresh, and cubes that extend or complement an earlier one.
    std::vector<std::vector<mls_term>> cubes;
    for (int c = 0; c < 24; ++c) {
      std::vector<mls_term> cube;
      if (!cubes.empty() && rng() % 2 == 0) cube = cubes[rng() % cubes.size()];
      for (mls_node* x : v)
        if (rng() % 30 == 0 &&
            std::none_of(cube.begin(), cube.end(), [x](const mls_term& t) { return t.node == x; }))
          cube.push_back(lit(x, (rng() & 1) != 0));
      if (cube.size() >= 2) cubes.push_back(cube);
    }
    std::vector<mls_term> terms;
    for (std::vector<mls_term>& cube : cubes) {
      mls_node* p = mls_create_node(cube.data(), static_cast<int>(cube.size()), nullptr);
      p->op = MLS_OP_AND;
      mls_sort_terms(p);
      terms.push_back(lit(p));
    }
    mls_node* sum = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    sum->op = MLS_OP_OR;
    sum->fanout = 1;
    // The plain walk: each cube against every earlier cube still kept.
    std::vector<bool> gone(terms.size(), false);
    for (std::size_t i = 0; i < terms.size(); ++i)
      for (std::size_t j = 0; j < i && !gone[i]; ++j) {
        if (gone[j]) continue;
        const int r = mls_absorbed(terms[j].node, terms[i].node);
        if (r & 2)
          gone[i] = true;
        else if (r & 1)
          gone[j] = true;
      }
    std::vector<const mls_node*> kept;
    for (std::size_t i = 0; i < terms.size(); ++i)
      if (!gone[i]) kept.push_back(terms[i].node);
    absorbed += static_cast<int>(terms.size() - kept.size());
    mls_check_fanins_absorption(sum);
    std::vector<const mls_node*> left;
    for (int i = 0; i < sum->term_count; ++i) left.push_back(sum->terms[i].node);
    EXPECT_EQ(left, kept);
  }
  EXPECT_GT(absorbed, 40);  // the sums do absorb
}

// The sum of two product lists: each product of the second list in turn
// deletes the products of the first it absorbs, and is deleted itself by
// one of the first that absorbs it; the products kept of the second list
// come first, then those of the first, each list in its order.
TEST_F(Fctr, SummingProductListsKeepsTheProductsNoneAbsorbsInListOrder) {
  using Product = std::vector<int>;  // variable k, or -(k + 1) for its complement
  struct Case {
    const char* what;
    std::vector<Product> a, b, sum;
  };
  const Case cases[] = {
      {"a product of b inside one of a", {{0}}, {{0, 1}}, {{0}}},
      {"products of a inside one of b", {{0, 1}, {2}, {0, -3}}, {{0}}, {{0}, {2}}},
      {"equal products: a's gives way", {{0, 1}}, {{0, 1}}, {{0, 1}}},
      {"none absorbs another", {{0}, {1, 2}}, {{-1}, {3}}, {{-1}, {3}, {0}, {1, 2}}},
      {"absorbed both ways", {{0, 1}, {2}}, {{0}, {2, 3}, {1, 3}}, {{0}, {1, 3}, {2}}},
      {"a complement is no absorption", {{0, 1}}, {{0, -2}}, {{0, -2}, {0, 1}}},
      {"a literal twice is compared by the walk", {{1, 1, 2}}, {{1}, {0}}, {{1}, {0}}},
  };
  rank({});
  // The variables stand for signals read elsewhere too: the products
  // deleted leave them in the network.
  for (mls_node* v : v_) ++v->fanout;
  auto list = [&](const std::vector<Product>& products) {
    mls_node* head = nullptr;
    mls_node** tail = &head;
    for (const Product& p : products) {
      *tail = product(p);
      tail = &(*tail)->chain_next;
    }
    return head;
  };
  auto literals = [&](const mls_node* p) {
    Product out;
    for (int i = 0; i < p->term_count; ++i) {
      const int k = static_cast<int>(std::find(v_, v_ + 4, p->terms[i].node) - v_);
      out.push_back(mls_is_inverted(p->terms[i]) ? -k - 1 : k);
    }
    return out;
  };
  for (const Case& c : cases) {
    auto sorted = [&](const std::vector<Product>& products) {
      std::vector<Product> out;
      for (const Product& p : products) {
        mls_node* n = product(p);
        out.push_back(literals(n));
        mls_dlt_node(&n);
      }
      return out;
    };
    mls_node* sum = mls_or_nodes(list(c.a), list(c.b));
    std::vector<Product> got;
    for (mls_node* p = sum; p != nullptr; p = p->chain_next) got.push_back(literals(p));
    EXPECT_EQ(got, sorted(c.sum)) << c.what;
    mls_delete_aux1_node_list(&sum);
  }
}

TEST_F(Fctr, EqualNodesAreFoundUpToComplementButNeverForNoDuplicateNodes) {
  mls_node* a = v_[0];
  mls_node* b = v_[1];
  mls_node* g1 = gate(MLS_OP_AND, {lit(a), lit(b)});
  mls_node* g2 = gate(MLS_OP_OR, {lit(a, true), lit(b, true)});
  mls_node* x1 = gate(MLS_OP_XOR, {lit(a), lit(b)});
  mls_node* x2 = gate(MLS_OP_XOR, {lit(a, true), lit(b)});
  rank({g1, g2, x1, x2});
  int inverted = 0;
  EXPECT_EQ(mls_nodes_are_equal(g1, g2, &inverted), 1);
  EXPECT_EQ(inverted, 1);
  EXPECT_EQ(mls_nodes_are_equal(x1, x2, &inverted), 1);
  EXPECT_EQ(inverted, 1);
  EXPECT_EQ(mls_least_frequent_node(g1), g1->terms[0].node);  // equal fanouts: the first in term order
  ++g1->terms[0].node->fanout;
  EXPECT_EQ(mls_least_frequent_node(g1), g1->terms[1].node);
  --g1->terms[0].node->fanout;
  mls_clear_aux_fields(0);
  mls_add_node_to_aux_list(g2);
  EXPECT_EQ(mls_check_duplicate_node(g1, &inverted), g2);
  g1->flags |= MLS_NF_NO_DUP;
  EXPECT_EQ(mls_check_duplicate_node(g1, &inverted), nullptr);
  mls_dlt_node_from_aux_list(g2);
  EXPECT_EQ(a->fanout_list, nullptr);
  EXPECT_EQ(b->fanout_list, nullptr);
}

TEST_F(Fctr, AnXorOfFewerFaninsIsContainedInALargerOne) {
  mls_node* small = gate(MLS_OP_XOR, {lit(v_[2]), lit(v_[3], true)});
  mls_node* large = gate(MLS_OP_XOR, {lit(v_[0]), lit(v_[2]), lit(v_[3])});
  rank({small, large});
  int inverted = 0;
  EXPECT_EQ(mls_is_proper_xor_subnode(small, large, &inverted), 1);
  EXPECT_EQ(inverted, 1);
  EXPECT_EQ(mls_is_proper_xor_subnode(large, small, &inverted), 0);
}

TEST_F(Fctr, InconsistentAuxListsAreInternalErrors) {
  mls_node* g = gate(MLS_OP_AND, {lit(v_[0]), lit(v_[1])});
  g->dup_list = v_[2];  // a previous member without an owner
  EXPECT_FALSE(ends_normally([&] { mls_dlt_node_from_aux_list(g); }));
}

TEST_F(Fctr, NodesHaveTheSameAssignmentUnlessTheirOutputNamesDiffer) {
  struct Case {
    const char* a;
    const char* b;
    int same;
  };
  const Case cases[] = {{"", "", 1}, {"LC3", "lc3", 1}, {"LC3", "", 1}, {"LC3", "LC4", 0}};
  for (const Case& c : cases) {
    mls_node* n[2];
    const char* names[2] = {c.a, c.b};
    for (int k = 0; k < 2; ++k) {
      const std::int32_t id = mls_test::make_input("p");
      n[k] = mls_create_node(nullptr, 0, nullptr);
      n[k]->src_id = id;
      if (names[k][0] == '\0') continue;
      ls_test::set_own_option(id, GE_AT_MINIMIZATION, MLS_OPTION_ON);
      const std::int32_t assign = db_rec<db_node>(id)->Assign;
      const std::uint32_t offset = mls_test::add_string(assign, names[k]);
      db_assign_entry* e = db_tail<db_assign_entry>(db_rec<db_assign>(assign));
      e->mc = offset;
      e->assign_flags = 2;
    }
    EXPECT_EQ(mls_nodes_have_same_assignment(n[0], n[1]), c.same) << c.a << " " << c.b;
  }
}

}  // namespace
