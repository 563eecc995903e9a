// The optimisation passes before mapping, one at a time on small networks:
// duplicate merging and XOR refactorization, two-level minimisation,
// algebraic factoring, common subfactors, flattening and prime expansion,
// register-input simplification and asynchronous loads.  Every case checks
// the shape the pass leaves and, through the evaluator, that the logic of
// the pins and registers stayed.

#include <algorithm>
#include <map>
#include <set>

#include "genlib/ge_logopt.h"
#include "genlib/ge_path.h"
#include "logsyn/ls_minimize.h"
#include "logsyn/ls_run.h"
#include "mls_testenv.h"

namespace {

using ls_test::make_gate;
using mls_test::node_of;

class Passes : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    ge_set_src_path(dir_.file("top.tdf").c_str());
  }

  friend class Passes_APassLeavesANodeWhoseOptionIsOffAlone_Test;

  std::int32_t in(const std::string& name) {
    const std::int32_t id = mls_test::make_input(name);
    names_[id] = name;
    return id;
  }
  std::int32_t out(std::int32_t source, const std::string& name) { return mls_test::make_output(source, name); }
  std::int32_t and2(std::int32_t a, std::int32_t b) { return make_gate(DBRT_AND2, {a, b}); }
  std::int32_t or2(std::int32_t a, std::int32_t b) { return make_gate(DBRT_OR2, {a, b}); }
  // The AND (or OR) of the signals as a tree of two-input gates.
  std::int32_t tree(int type, const std::vector<std::int32_t>& s) {
    std::int32_t r = s[0];
    for (std::size_t k = 1; k < s.size(); ++k) r = make_gate(type, {r, s[k]});
    return r;
  }

  // Reads the network and brings it to the form the passes meet: trees of
  // one operator collapsed, constants reduced, in DAG order; the logic of
  // that network is the reference.
  void prepare() {
    read_network();
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
      for (int row : kPassOptions) mls_set_option(n, row, MLS_OPTION_ON);
    mark_network();
    mls_collapse_gates();
    mls_reduce();
    mls_sort_by_dag_order();
    reference_ = mls_eval::network_model();
  }
  // Tidies the network after a pass and compares it with the reference.
  void settle() {
    mls_reduce();
    mls_sort_by_dag_order();
    mls_test::expect_same_logic(*reference_);
  }

  // The cone of a term as text: inputs by name, operators with their
  // operands sorted, so that the text does not depend on term order.
  std::string show(const mls_term& t) const {
    const std::string bang = mls_is_inverted(t) ? "!" : "";
    if (t.node == nullptr) return mls_is_inverted(t) ? "GND" : "VCC";
    const mls_node* n = t.node;
    // Pins, registers and states by name; products made from a literal
    // keep its record but are gates.
    const bool named_kind = n->op == MLS_OP_NONE || n->db_type == DBRT_STATE;
    if (auto named = names_.find(n->src_id); named_kind && named != names_.end()) return bang + named->second;
    const char* op = n->op == MLS_OP_AND   ? "AND"
                     : n->op == MLS_OP_OR  ? "OR"
                     : n->op == MLS_OP_XOR ? "XOR"
                                           : nullptr;
    if (op == nullptr) return bang + "node";
    std::vector<std::string> parts;
    for (int k = 0; k < n->term_count; ++k) parts.push_back(show(n->terms[k]));
    std::sort(parts.begin(), parts.end());
    std::string s = bang + op + "(";
    for (std::size_t k = 0; k < parts.size(); ++k) s += (k ? "," : "") + parts[k];
    return s + ")";
  }
  const mls_term& data(std::int32_t output) { return node_of(output)->terms[0]; }
  std::string shown(std::int32_t output) { return show(data(output)); }

  // What flattening an output leaves, the serial numbers and ranks taken
  // relative to the counters at its start.
  struct Leaves {
    std::string sum;
    std::vector<std::int32_t> ids, ranks, front, links;
    std::int32_t made = 0, ranked = 0;
  };
  // Flattens the output's cone with a switch of the flattening set to the
  // value given (put back on afterwards) and records what it leaves; the
  // flattened node is deleted again.
  Leaves flatten_with(std::int32_t output, bool& option, bool value) {
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->flags &= ~MLS_NF_MARK;
    option = value;
    const std::int32_t first_id = mls_number_of_nodes_created, first_rank = mls_maximum_rank;
    const mls_term t = data(output);
    mls_node* flat = mls_flatten_node(t.node, mls_is_inverted(t) ? 1 : 0);
    option = true;
    Leaves l;
    l.made = mls_number_of_nodes_created - first_id;
    l.ranked = mls_maximum_rank - first_rank;
    if (flat == nullptr) return l;
    l.sum = show({0, flat});
    std::vector<const mls_node*> products;
    for (int i = 0; i < flat->term_count; ++i) products.push_back(flat->terms[i].node);
    for (const mls_node* p : products) {
      l.ids.push_back(p->id - first_id);
      l.ranks.push_back(p->rank - first_rank);
      // The absorption link: another product of the sum by its place, or
      // none (-1), or a node made and deleted on the way (-2).
      const auto at = std::find(products.begin(), products.end(), p->list_next);
      l.links.push_back(p->list_next == nullptr ? -1
                        : at == products.end()  ? -2
                                                : static_cast<std::int32_t>(at - products.begin()));
    }
    for (const mls_node* n = mls_node_list; n != nullptr && n->id >= first_id; n = n->next)
      l.front.push_back(n->id - first_id);
    mls_dlt_node(&flat);
    return l;
  }
  static void expect_same_leaves(const Leaves& got, const Leaves& want) {
    EXPECT_EQ(got.sum, want.sum);
    EXPECT_EQ(got.ids, want.ids);
    EXPECT_EQ(got.ranks, want.ranks);
    EXPECT_EQ(got.front, want.front);
    EXPECT_EQ(got.links, want.links);
    EXPECT_EQ(got.made, want.made);
    EXPECT_EQ(got.ranked, want.ranked);
  }

  // The options of the passes, on for every node of the tests.
  static constexpr int kPassOptions[] = {GE_AT_MINIMIZATION,        GE_AT_MULTI_LEVEL_FACTORING,
                                         GE_AT_DUPLICATE_LOGIC_EXTRACTION, GE_AT_REFACTORIZATION,
                                         GE_AT_SUBFACTOR_EXTRACTION, GE_AT_RESYNTHESIZE_NETWORK,
                                         GE_AT_REDUCE_LOGIC};

  std::map<std::int32_t, std::string> names_;
  std::unique_ptr<mls_eval::Model> reference_;
};

// --- Duplicates and refactorization --------------------------------------------------------------

TEST_F(Passes, AComplementaryDuplicateIsMergedInverted) {
  // Behind an XOR each, so that neither gate feeds a pin (whose fanin is
  // never merged) nor merges into its reader.
  const std::int32_t a = in("a"), b = in("b"), c = in("c");
  const std::int32_t o1 = out(make_gate(DBRT_XOR, {and2(a, b), c}), "o1");
  const std::int32_t o2 = out(make_gate(DBRT_XOR, {or2(-a, -b), c}), "o2");
  prepare();
  mls_find_duplicate_nodes();
  settle();
  // Both XORs now read one gate: they are equal up to inversion, and the
  // next merge makes them one node.
  EXPECT_EQ(shown(o1), "XOR(AND(a,b),c)");
  EXPECT_EQ(shown(o2), "XOR(!AND(a,b),c)");
}

TEST_F(Passes, TwoCofactorProductsBecomeAnXor) {
  const std::int32_t x = in("x"), y = in("y");
  const std::int32_t o = out(or2(and2(x, y), and2(-x, -y)), "o");
  prepare();
  mls_find_duplicate_nodes();
  settle();
  const std::string s = shown(o);
  EXPECT_TRUE(s == "XOR(!y,x)" || s == "XOR(!x,y)" || s == "!XOR(x,y)") << s;
}

// --- Two-level minimisation ----------------------------------------------------------------------

TEST_F(Passes, MinimisationMergesAdjacentProducts) {
  const std::int32_t a = in("a"), b = in("b"), c = in("c");
  const std::int32_t o = out(or2(or2(and2(a, b), and2(a, -b)), c), "o");
  prepare();
  mls_minimize_all_nodes();
  settle();
  EXPECT_EQ(shown(o), "OR(a,c)");
}

TEST_F(Passes, AProductOfMoreLiteralsThanTheMinimiserHoldsIsLeftAsItIs) {
  // Two products of 274 literals differing in one: minimised they would
  // merge into one of 273.
  std::vector<std::int32_t> v;
  for (int k = 0; k < 274; ++k) v.push_back(in("v" + std::to_string(k)));
  std::vector<std::int32_t> w = v;
  w.back() = -w.back();
  const std::int32_t o = out(or2(tree(DBRT_AND2, v), tree(DBRT_AND2, w)), "o");
  prepare();
  const std::string before = shown(o);
  mls_minimize_all_nodes();
  settle();
  EXPECT_EQ(shown(o), before);
}

// --- Factoring -------------------------------------------------------------------------------------

TEST_F(Passes, FactoringFindsKernelsAndProductsOfSums) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> products;  // indices into a..e, negative for none
    const char* factored;
  };
  const Case cases[] = {
      {"a·c+a·d+b·c+b·d", {{0, 2}, {0, 3}, {1, 2}, {1, 3}}, "AND(OR(a,b),OR(c,d))"},
      {"a·b·c+a·b·d+a·e", {{0, 1, 2}, {0, 1, 3}, {0, 4}}, "AND(OR(AND(OR(c,d),b),e),a)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mls_clean_up();
    fresh_database();
    names_.clear();
    std::vector<std::int32_t> lit;
    for (const char* n : {"a", "b", "c", "d", "e"}) lit.push_back(in(n));
    std::vector<std::int32_t> products;
    for (const auto& p : c.products) {
      std::vector<std::int32_t> s;
      for (int k : p) s.push_back(lit[static_cast<std::size_t>(k)]);
      products.push_back(tree(DBRT_AND2, s));
    }
    const std::int32_t o = out(tree(DBRT_OR2, products), "o");
    prepare();
    mls_factor_all_nodes();
    settle();
    EXPECT_EQ(shown(o), c.factored);
  }
}

// Expressions built in the network as factoring meets them: an OR node
// whose every term names a cube, an AND node of literals.
class Algebra : public Passes {
 protected:
  // Cubes over the inputs a, b, c, d, e, x written as text, "a'" for the
  // complement: {"a x", "b x'"}.  A new node ranks below the nodes made
  // before it: the cubes are made from the last, so that the node's terms
  // keep the order written.  A one-literal cube is a literal term, as in a
  // kernel node.
  mls_node* expression(const std::vector<std::string>& cubes) {
    std::vector<mls_term> terms;
    for (auto it = cubes.rbegin(); it != cubes.rend(); ++it) {
      const std::string& c = *it;
      std::vector<mls_term> literals;
      std::size_t at = 0;
      while (at < c.size()) {
        if (c[at] == ' ') {
          ++at;
          continue;
        }
        const bool inverted = at + 1 < c.size() && c[at + 1] == '\'';
        literals.push_back({inverted ? MLS_TF_INVERT : 0u, input_[c.substr(at, 1)]});
        at += inverted ? 2 : 1;
      }
      mls_node* cube = mls_create_node(literals.data(), static_cast<int>(literals.size()), nullptr);
      cube->op = MLS_OP_AND;
      mls_sort_terms(cube);
      cube->work_count1 = cube->term_count;
      cube->fanout = 1;
      terms.push_back({cube->term_count == 1 ? MLS_TF_MARKED : 0u, cube});
    }
    mls_node* q = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    q->op = MLS_OP_OR;
    mls_sort_terms(q);
    return q;
  }
  void SetUp() override {
    Passes::SetUp();
    // Read later, ranked lower: made from x back to a, the inputs rank in
    // alphabetical order, so that cubes hold their literals as written.
    std::vector<std::int32_t> ids;
    for (const char* n : {"x", "e", "d", "c", "b", "a"}) ids.push_back(in(n));
    out(tree(DBRT_XOR, ids), "o");
    read_network();
    for (std::int32_t id : ids) input_[names_[id]] = node_of(id);
  }
  std::map<std::string, mls_node*> input_;
};

TEST_F(Algebra, KernelsAndUpgradedKernels) {
  struct Case {
    std::vector<std::string> q;
    const char* kernel;
    const char* upgraded;  // none: no upgraded kernel
  };
  const Case cases[] = {
      {{"a b c", "a b d", "a e"}, "OR(AND(c),AND(d))", nullptr},
      {{"a b c", "a b d", "a c"}, "OR(AND(c),AND(d))", "OR(AND(b,d),AND(c))"},
  };
  for (const Case& c : cases) {
    mls_node* q = expression(c.q);
    SCOPED_TRACE(show({0, q}));
    mls_set_flags_to_unmarked_terms(q);
    mls_compute_kernel_1(q);
    mls_node* kernel = nullptr;
    mls_node* upgraded = mls_get_kernels(q, &kernel);
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(show({0, kernel}), c.kernel);
    if (c.upgraded == nullptr) {
      EXPECT_EQ(upgraded, nullptr);
    } else {
      ASSERT_NE(upgraded, nullptr);
      EXPECT_EQ(show({0, upgraded}), c.upgraded);
      EXPECT_EQ(upgraded->pos_count, 1);  // one upgraded cube
    }
  }
}

TEST_F(Algebra, BooleanDivisionByASumOfLiterals) {
  struct Case {
    std::vector<std::string> q;
    const char* quotient;  // none: no quotient
    int covered;           // cubes of q the divisor times the quotient make
  };
  const Case cases[] = {
      {{"a x", "b x", "c"}, "OR(AND(x))", 2},
      {{"a x", "b x'"}, nullptr, 0},
      {{"a b'", "b c"}, "OR(AND(!b))", 1},
      {{"a' b c"}, "OR(AND(!a,c))", 1},
  };
  for (const Case& c : cases) {
    mls_node* q = expression(c.q);
    mls_node* divisor = expression({"a", "b"});
    SCOPED_TRACE(show({0, q}));
    mls_set_flags_to_unmarked_terms(q);
    mls_make_division(q, divisor);
    mls_node* quotient = q->work_count1 > 0 ? mls_get_quotient(q) : nullptr;
    if (c.quotient == nullptr) {
      EXPECT_EQ(quotient, nullptr);
      continue;
    }
    ASSERT_NE(quotient, nullptr);
    EXPECT_EQ(show({0, quotient}), c.quotient);
    EXPECT_EQ(mls_comp_mult(q, divisor, quotient), c.covered);
  }
}

// The product a factoring step leaves: quotient, divisor and the cube
// pulled out of the quotient under one AND.  A quotient reduced to a
// literal may be that cube's literal again: the AND holds it once (a
// literal held twice hides the common cube from the literal counts, and
// the next factoring of the gate found the gate itself as its kernel and
// recursed until the stack ran out), and against its complement the AND
// is constant.  The same holds between a quotient and a divisor that are
// both products: their literals are merged, not appended.
TEST_F(Algebra, ACubeFoldedIntoTheProductAddsNoLiteralTheProductHolds) {
  struct Case {
    const char* quotient;  // one cube
    std::vector<std::string> cube;
    const char* product;
    const char* divisor = nullptr;  // one cube; none: the sum a + b
  };
  const Case cases[] = {
      {"x'", {"x'"}, "AND(!x,OR(AND(a),AND(b)))"},
      {"c x'", {"x'", "d"}, "AND(!x,OR(AND(a),AND(b)),c,d)"},
      {"x", {"x'"}, "GND"},
      {"x", {"c"}, "AND(OR(AND(a),AND(b)),c,x)"},
      {"c x'", {"d"}, "AND(!x,c,d,e)", "x' e"},
      {"c x'", {"x'"}, "AND(!x,c,e)", "x' e"},
      {"c x", {"d"}, "GND", "x' e"},
      {"c e", {"d"}, "AND(!x,c,d,e)", "x' e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quotient) + " / " + (c.divisor != nullptr ? c.divisor : "a + b"));
    mls_node* q = expression({"a x", "b x"});
    mls_del_term_list(&q->terms);
    mls_node* divisor = c.divisor != nullptr ? expression({c.divisor})->terms[0].node : expression({"a", "b"});
    if (c.divisor != nullptr) divisor->fanout = 0;
    mls_node* quotient = expression({c.quotient})->terms[0].node;
    quotient->fanout = 0;
    mls_term* cube = mls_create_term_array(static_cast<int>(c.cube.size()));
    for (std::size_t k = 0; k < c.cube.size(); ++k) {
      const std::string& l = c.cube[k];
      cube[k] = {l.size() > 1 ? MLS_TF_INVERT : 0u, input_[l.substr(0, 1)]};
    }
    mls_combine_nodes(q, &divisor, &quotient, &cube, static_cast<int>(c.cube.size()));
    const std::string product =
        q->term_count == 1 && q->terms[0].node == nullptr ? show(q->terms[0]) : show({0, q});
    EXPECT_EQ(product, c.product);
  }
}

// --- Common subfactors -----------------------------------------------------------------------------

TEST_F(Passes, ASharedProductIsExtractedAndUsedInvertedWhereItsComplementIs) {
  const std::int32_t x = in("x"), y = in("y"), z = in("z"), c = in("c"), d = in("d");
  // S = x·y·z inside a product and, as !x+!y+!z, inside a sum.
  const std::int32_t o1 = out(tree(DBRT_AND2, {x, y, z, c}), "o1");
  const std::int32_t o2 = out(tree(DBRT_OR2, {-x, -y, -z, d}), "o2");
  prepare();
  mls_find_common_subfactors();
  settle();
  EXPECT_EQ(shown(o1), "AND(AND(x,y,z),c)");
  EXPECT_EQ(shown(o2), "OR(!AND(x,y,z),d)");
  const mls_node* s1 = data(o1).node->terms[0].node->op == MLS_OP_AND ? data(o1).node->terms[0].node
                                                                       : data(o1).node->terms[1].node;
  bool shared = false;
  for (int k = 0; k < data(o2).node->term_count; ++k) shared |= data(o2).node->terms[k].node == s1;
  EXPECT_TRUE(shared);
}

// --- State bits ------------------------------------------------------------------------------------

// A one-hot machine of three states, each the single register S0, S1, S2
// that codes it; the evaluator skips assignments with two state bits on.
class States : public Passes {
 protected:
  void SetUp() override {
    Passes::SetUp();
    const std::int32_t clk = in("clk"), go = in("go");
    const std::int32_t machine = ls_test::make_machine();
    for (int k = 0; k < 3; ++k) {
      const std::int32_t bit = mls_test::make_register(DBRT_DFFE, {go, 0, clk});
      const std::int32_t st = ls_test::make_state(machine);
      // The state and its one bit read alike: a state may reduce to its bit.
      names_[st] = names_[bit] = "S" + std::to_string(k);
      db_rec<db_state>(st)->pterm_id = mls_test::make_pterm({bit});
      bit_.push_back(bit);
      state_.push_back(st);
      out(bit, "q" + std::to_string(k));
    }
  }
  std::vector<std::int32_t> bit_, state_;
};

TEST_F(States, ProductsOfOneStateBitAreGatheredUnderAGateOfTheirOwn) {
  const std::int32_t a = in("a"), b = in("b"), c = in("c");
  const std::int32_t o = out(tree(DBRT_OR2, {and2(state_[1], a), and2(state_[1], b), and2(state_[2], c)}), "o");
  prepare();
  mls_factor_out_states();
  settle();
  EXPECT_EQ(shown(o), "OR(AND(S2,c),OR(AND(S1,a),AND(S1,b)))");
}

TEST_F(States, AnotherStateBitIsInactiveWhereOneIsActive) {
  const std::int32_t c = in("c");
  const std::int32_t o = out(and2(state_[1], or2(state_[2], c)), "o");
  prepare();
  mls_factor_out_states();
  mls_sort_by_dag_order();
  mls_odc_reduce(0);
  mls_clear_state_keep_flags();
  settle();
  EXPECT_EQ(shown(o), "AND(S1,c)");
}

// --- Don't-care reduction -------------------------------------------------------------------------

// The decoding of a binary-coded machine of three bits u, v, w: six state
// decodes, and y = (s5 + !s5)·P + W·s4 with P = W·!s4 and
// W = !s0·!s1·!s2·!s3, so y = W.  Inside s5's product the other decodes read
// 0 and P reduces to VCC; s5's product collapses to s5, and !s5's product,
// whose gate reduced while its inputs were only gathered, collapses to P.
// The shared gates below P are reduced there under s5 or s4, never where P
// now stands alone: y must keep W's logic there.
TEST_F(Passes, AReductionMadeUnderOneLiteralIsNotFollowedWhereItDoesNotHold) {
  const std::int32_t u = in("u"), v = in("v"), w = in("w");
  const auto decode = [&](bool bu, bool bv, bool bw) {
    return tree(DBRT_AND2, {bu ? u : -u, bv ? v : -v, bw ? w : -w});
  };
  const std::int32_t s0 = decode(false, false, false), s1 = decode(false, false, true);
  const std::int32_t s2 = decode(true, false, false), s3 = decode(false, true, false);
  const std::int32_t s4 = decode(false, true, true), s5 = decode(true, true, false);
  const std::int32_t lower = and2(-s1, -s0), middle = and2(-s2, lower), all_off = and2(-s3, middle);
  const std::int32_t p = and2(all_off, -s4);
  const std::int32_t y = out(tree(DBRT_OR2, {and2(p, s5), and2(p, -s5), and2(all_off, s4)}), "y");
  // Other users keep the shared gates as gates of their own.
  for (std::int32_t shared : {s0, s1, s2, s3, s4, s5, lower, middle})
    out(shared, "o" + std::to_string(shared));
  prepare();
  mls_odc_reduce(0);
  settle();
  EXPECT_NE(shown(y), "VCC");
}

// The decoding of a 32-bit error-correcting circuit: w = s3·u is shared by
// e6 = s6·w and e7 = s7·w, and u = t4 + t5 with t4 = !s6·s7·!s4·!s5 and
// t5 = s6·!s7·!s4·!s5.  Inside e6, u reduces to t5 under s6; the second
// scan follows that reduction into w, which keeps its terms (it is shared).
// t5 continued e6's gate and lent it s6 back: e6 read its own s6 as 1 and
// became w, which is not s6·w where u is t4.
TEST_F(Passes, AReductionFollowedPastFanoutLendsTheGateNoLiteralItWasMadeUnder) {
  std::int32_t s[8];
  for (int k = 3; k < 8; ++k) s[k] = in("s" + std::to_string(k));
  const std::int32_t t4 = tree(DBRT_AND2, {-s[6], s[7], -s[4], -s[5]});
  const std::int32_t t5 = tree(DBRT_AND2, {s[6], -s[7], -s[4], -s[5]});
  const std::int32_t w = and2(s[3], or2(t4, t5));
  out(make_gate(DBRT_XOR, {in("d6"), and2(s[6], w)}), "o6");
  out(make_gate(DBRT_XOR, {in("d7"), and2(s[7], w)}), "o7");
  prepare();
  mls_odc_reduce(0);
  settle();
}

// A gate's inputs are reduced under the known literals its other inputs
// give, and an input continuing the gate past fanout keeps its terms: what
// is known is those terms, never their reductions recorded in the cone,
// which may have been made under the very input being reduced.  A random
// design's comparator and parity (LM0896J84): e = x ^ y ^ z and
// c = !z·!e + z·e + !r are shared, and the sum s = !x + e + c is read by a
// second gate too.  In s's cone c's product !z·!e was recorded as !z under
// e = 0; known through that record, c = 0 gave z = 1, and e (by then
// !(y ^ z) under x = 1) was reduced under it to y: s lost e where x and r
// are 1, y and z 0.
TEST_F(Passes, AnInputPastFanoutIsKnownByItsTermsNotByTheirRecordedReductions) {
  const std::int32_t x = in("x"), y = in("y"), z = in("z"), r = in("r");
  const std::int32_t p = make_gate(DBRT_XOR, {y, z}), e = make_gate(DBRT_XOR, {x, p});
  const std::int32_t c = tree(DBRT_OR2, {and2(-z, -e), and2(z, e), -r});
  const std::int32_t s = tree(DBRT_OR2, {-x, e, c});
  out(make_gate(DBRT_XOR, {p, and2(s, or2(-c, s))}), "o");
  prepare();
  mls_odc_reduce(0);
  settle();
}

// An input continuing a gate past fanout is reduced under the gate's other
// inputs, but the node keeps its terms: what it makes known to the gate's
// other inputs is those terms, not their reductions.  A random design's
// subtraction and comparison (WV4000Q100): g = a·b·(a + b) with a = i6·i9,
// b = !i4·p, p = i0·i6·x and x = !i9 ^ a, all shared.  Inside g's gate x
// reduced to i9 under a = 1; made known as i9 = 1 while p kept x, it
// reduced a to VCC, and g became b, which is 1 where i9 is 0, i0 and i6 1
// and i4 0.
TEST_F(Passes, AnInputPastFanoutMakesKnownItsTermsNotTheirReductions) {
  const std::int32_t i0 = in("i0"), i3 = in("i3"), i4 = in("i4"), i6 = in("i6"), i9 = in("i9");
  const std::int32_t a = and2(i6, i9), x = make_gate(DBRT_XOR, {-i9, a});
  const std::int32_t p = tree(DBRT_AND2, {i0, i6, x}), b = and2(-i4, p);
  const std::int32_t g = tree(DBRT_AND2, {a, b, or2(a, b)});
  out(or2(g, tree(DBRT_AND2, {i3, -g, -make_gate(DBRT_XOR, {-x, p})})), "o");
  prepare();
  mls_odc_reduce(0);
  settle();
}

// A register's inputs matter only while its clear is inactive, and its data
// is reduced so; its clock is not.  A clock counts by its edges: where b
// clears q and clocks it only while b is low, b's fall releases the clear
// and makes the clock's rising edge at once, which stores x.  Reduced under
// !b the clock would lose that edge (a random design's register then kept
// its cleared value where the design's stored its data, on LM1536Q208).
TEST_F(Passes, ARegistersClockIsNotReducedUnderItsClearInactive) {
  struct Case {
    const char* what;
    bool clear_from_gate;  // the clear an OR with another input
    bool inverted;         // b clears while high (else while low)
  };
  const Case cases[] = {
      {"cleared by b, clocked by g·!b", false, false},
      {"cleared by !b, clocked by g·b", false, true},
      {"cleared by b·(b + u), clocked by g·!b", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mls_clean_up();
    fresh_database();
    names_.clear();
    const std::int32_t clk = in("clk"), x = in("x"), y = in("y"), g = in("g"), u = in("u");
    const std::int32_t b = mls_test::make_register(DBRT_DFFE, {y, 0, clk});
    const std::int32_t off = c.inverted ? b : -b;  // the level at which b leaves q alone
    // From a gate: cleared by b·(b + u), which the clear's own walk reduces
    // to b before the clock is walked.
    const std::int32_t clear = c.clear_from_gate ? or2(off, -or2(-off, u)) : off;
    const std::int32_t q = mls_test::make_register(DBRT_DFFE, {and2(x, off), 0, and2(g, off), clear});
    out(q, "q");
    out(b, "b");
    prepare();
    mls_odc_reduce(0);
    settle();
    // The data is still read under the clear inactive.
    if (!c.clear_from_gate) EXPECT_EQ(show(node_of(q)->terms[MLS_IN1]), "x");
    EXPECT_NE(show(node_of(q)->terms[MLS_CLK]), "g");
  }
}

// Nor is its preset: which of a clear and a preset wins while both are
// active is the part's, and a register built in its complement's phase has
// the two exchanged.  A preset held off while the clear is active keeps
// the term that holds it off (dropped, it let both act at once, and a
// register read inverted was set where the design clears it, on every
// product-term family); the data is still reduced under the clear inactive.
TEST_F(Passes, ARegistersPresetIsNotReducedUnderItsClearInactive) {
  for (const bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "cleared while c is high" : "cleared while c is low");
    mls_clean_up();
    fresh_database();
    names_.clear();
    const std::int32_t clk = in("clk"), a = in("a"), b = in("b"), c = in("c"), x = in("x");
    const std::int32_t off = inverted ? -c : c;  // the level at which c leaves q alone
    const std::int32_t q =
        mls_test::make_register(DBRT_DFFE, {and2(x, off), 0, clk, off, or2(-and2(a, b), -off)});
    out(q, "q");
    prepare();
    const std::string preset = show(node_of(q)->terms[MLS_PRE]);
    mls_odc_reduce(0);
    settle();
    EXPECT_EQ(show(node_of(q)->terms[MLS_IN1]), "x");
    EXPECT_EQ(show(node_of(q)->terms[MLS_PRE]), preset);
  }
}

// The whole network as text: every node in list order by kind, operator
// and flags, its terms by the list position of their node and inversion.
std::string network_text() {
  std::map<const mls_node*, int> position;
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next)
    position.emplace(n, static_cast<int>(position.size()));
  std::string text;
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    text += std::to_string(n->db_type) + " " + std::to_string(n->op) + " " + std::to_string(n->flags) + ":";
    for (int k = 0; k < n->term_count; ++k) {
      const mls_term& t = n->terms[k];
      text += mls_is_inverted(t) ? " !" : " ";
      text += t.node == nullptr ? "c" : std::to_string(position.at(t.node));
    }
    text += "\n";
  }
  return text;
}

// Below a place its first scan leaves unwalked, a cone records a node only
// when it reads it; recording every node at once (no memory for the sets
// that find them) must leave the same network, on a multiplier (paths
// that reconverge everywhere), random gates and a ring of registers.
TEST_F(Passes, RecordingBelowUnwalkedPlacesWhenReadLeavesWhatRecordingAtOnceLeaves) {
  const std::pair<const char*, mls_gen::Circuit (*)()> designs[] = {
      {"multiplier5", [] { return mls_gen::multiplier(5); }},
      {"random200", [] { return mls_gen::random_gates(7, 200, 16, 8); }},
      {"ring12", [] { return mls_gen::one_hot(12); }},
  };
  for (const auto& [name, make] : designs) {
    fresh_database();
    make();
    std::string before, reduced[2];
    for (int at_once = 0; at_once < 2; ++at_once) {
      const std::size_t budget = mls_odc_set_word_budget(at_once ? 0 : std::size_t{1} << 20);
      prepare();
      before = network_text();
      mls_odc_reduce(0);
      reduced[at_once] = network_text();
      mls_odc_set_word_budget(budget);
      if (!at_once) settle();
      mls_clean_up();
    }
    EXPECT_NE(reduced[0], before) << name << ": the reduction changed nothing";
    EXPECT_EQ(reduced[0], reduced[1]) << name;
  }
}

// A cone scan skips a walk below a fanout node that repeats one it made
// from the same node in the same state, where nothing that walk read has
// become a known literal since; without the skipping every walk is made.
// The networks must be the same, on designs whose paths reconverge below
// fanout (a multiplier, an adder with a comparison, an ALU, random gates)
// and on registers and a one-hot machine, and the skipping must have
// happened where repeats abound.  The log of what the skipped walks read
// is held to its limit (it once grew with every walk step, gigabytes on a
// few hundred wide gates) by starting the skipping again, which leaves the
// same network too.
// The walk's work budget: a cone or a run that spends it (the run's budget
// the lesser of its own and a share a node) leaves the nodes
// past fanout unwalked.  Whatever the budget, the network must keep its
// logic; the default budget is never reached on these designs and leaves
// the same network as no budget at all.
TEST_F(Passes, AWalkBudgetSpentLeavesAValidNetwork) {
  struct Design {
    const char* name;
    mls_gen::Circuit (*make)();
  };
  const Design designs[] = {
      {"multiplier6", [] { return mls_gen::multiplier(6); }},
      {"alu8", [] { return mls_gen::alu(8); }},
      {"random300", [] { return mls_gen::random_gates(3, 300, 12, 10); }},
      {"registered", [] { return mls_gen::random_registered(5, 150, 10, 12); }},
  };
  constexpr std::uint64_t kNone = UINT64_MAX;
  for (const Design& d : designs) {
    fresh_database();
    d.make();
    // With no budget: the network the default must leave, and the walk's peak.
    const mls_odc_walk_budget defaults = mls_odc_set_walk_budget({kNone, kNone, kNone});
    prepare();
    mls_odc_reduce(0);
    const std::string unbounded = network_text();
    const std::uint64_t peak = mls_odc_cone_walk_peak();
    mls_clean_up();
    ASSERT_GT(peak, 2u) << d.name;
    struct Case {
      mls_odc_walk_budget budget;
      bool reached;
    };
    const Case cases[] = {
        {defaults, false},
        {{0, kNone, kNone}, true},
        {{kNone, 0, kNone}, true},
        {{kNone, kNone, 0}, true},
        {{1, kNone, kNone}, true},
        {{peak / 2, kNone, kNone}, true},
        {{kNone, peak / 2, kNone}, true},
        {{peak, kNone, kNone}, false},
        // A cone per node at most in each pass, each within the peak.
        {{kNone, kNone, 2 * peak}, false},
    };
    for (const Case& c : cases) {
      mls_odc_set_walk_budget(c.budget);
      prepare();
      mls_odc_reduce(0);
      const std::string reduced = network_text();
      const std::size_t over = mls_odc_cones_over_budget();
      settle();
      mls_clean_up();
      const std::string what = std::string(d.name) + " budget " + std::to_string(c.budget.per_cone) + "/" +
                               std::to_string(c.budget.per_run) + "/" + std::to_string(c.budget.per_node);
      EXPECT_EQ(over > 0, c.reached) << what;
      if (!c.reached) EXPECT_EQ(reduced, unbounded) << what;
    }
    mls_odc_set_walk_budget(defaults);
  }
}

// The reduction moves the synthesizer's meter through its band as it goes
// (a small wide design once spent most of a minute in it with the meter
// standing still): rising, within the band, and on to its end, whether the
// cones or a walk budget spent early decide how far it is.
std::vector<int> meter_seen;

TEST_F(Passes, TheReductionMovesTheMeterThroughItsBandAsItGoes) {
  struct Case {
    const char* name;
    mls_gen::Circuit (*make)();
    mls_odc_walk_budget budget;
  };
  constexpr std::uint64_t kNone = UINT64_MAX;
  const Case cases[] = {
      {"random300", [] { return mls_gen::random_gates(3, 300, 12, 10); }, {kNone, kNone, kNone}},
      {"multiplier6", [] { return mls_gen::multiplier(6); }, {kNone, kNone, kNone}},
      {"multiplier6 budget spent", [] { return mls_gen::multiplier(6); }, {kNone, 64, kNone}},
  };
  for (const Case& c : cases) {
    fresh_database();
    c.make();
    const mls_odc_walk_budget before = mls_odc_set_walk_budget(c.budget);
    prepare();
    meter_seen.clear();
    mls_set_meter_observer([](int percent) { meter_seen.push_back(percent); });
    mls_odc_reduce(0);
    mls_set_meter_observer(nullptr);
    mls_odc_set_walk_budget(before);
    settle();
    mls_clean_up();
    ASSERT_FALSE(meter_seen.empty()) << c.name;
    EXPECT_TRUE(std::is_sorted(meter_seen.begin(), meter_seen.end())) << c.name;
    EXPECT_GE(meter_seen.front(), MLS_METER_BEFORE_ODC) << c.name;
    EXPECT_EQ(meter_seen.back(), MLS_METER_AFTER_ODC) << c.name;
    const std::set<int> values(meter_seen.begin(), meter_seen.end());
    EXPECT_GE(values.size(), 5u) << c.name << ": the meter stood still";
  }
}

TEST_F(Passes, SkippingARepeatedWalkLeavesWhatMakingItLeaves) {
  struct Design {
    const char* name;
    mls_gen::Circuit (*make)();
    bool repeats;  // walks are skipped
  };
  const Design designs[] = {
      {"multiplier6", [] { return mls_gen::multiplier(6); }, true},
      {"adder_compare8", [] { return mls_gen::adder_compare(8); }, false},
      {"alu8", [] { return mls_gen::alu(8); }, false},
      {"random300", [] { return mls_gen::random_gates(3, 300, 12, 10); }, true},
      {"registered", [] { return mls_gen::random_registered(5, 150, 10, 12); }, false},
      {"ring8", [] { return mls_gen::one_hot(8); }, false},
  };
  // Without skipping, skipping, and skipping with a log of a few entries.
  constexpr std::size_t kSmallLog = 64;
  const std::size_t log_limits[] = {0, 0, kSmallLog};
  for (const Design& d : designs) {
    fresh_database();
    d.make();
    std::string reduced[3];
    std::size_t skipped = 0, peak = 0;
    for (int mode = 0; mode < 3; ++mode) {
      const bool before = mls_odc_set_repeat_skipping(mode > 0);
      const std::size_t limit = log_limits[mode] != 0 ? log_limits[mode] : std::size_t{1} << 22;
      const std::size_t limit_before = mls_odc_set_read_log_limit(limit);
      prepare();
      mls_odc_reduce(0);
      reduced[mode] = network_text();
      if (mode == 1) skipped = mls_odc_repeats_skipped();
      if (mode == 2) peak = mls_odc_read_log_peak();
      mls_odc_set_read_log_limit(limit_before);
      mls_odc_set_repeat_skipping(before);
      mls_clean_up();
    }
    EXPECT_EQ(reduced[0], reduced[1]) << d.name;
    EXPECT_EQ(reduced[0], reduced[2]) << d.name << ": with a log of " << kSmallLog << " entries";
    // A skipped walk logs at most the log's entries again before the next
    // check of the limit.
    EXPECT_LE(peak, 2 * kSmallLog + 2) << d.name;
    if (d.repeats) EXPECT_GT(skipped, 0u) << d.name;
  }
}

// --- Flattening and primes ------------------------------------------------------------------------

TEST_F(Passes, FlatteningGivesPrimeSumsOrGivesUpOverTheProductLimit) {
  const std::int32_t a = in("a"), b = in("b");
  // The complement of a XOR b: a·b + !a·!b.
  const std::int32_t x = out(make_gate(DBRT_XOR, {a, -b}), "x");
  // (a0+b0)·(a1+b1)···: 2^n products.
  auto sums = [&](int n, const std::string& stem) {
    std::vector<std::int32_t> s;
    for (int k = 0; k < n; ++k)
      s.push_back(or2(in(stem + "a" + std::to_string(k)), in(stem + "b" + std::to_string(k))));
    return tree(DBRT_AND2, s);
  };
  const std::int32_t p8 = out(sums(8, "p"), "p8");
  const std::int32_t p11 = out(sums(11, "q"), "p11");
  // a·b + a·!b is a; with !a beside them, VCC.
  const std::int32_t adjacent = out(make_gate(DBRT_XOR, {or2(and2(a, b), and2(a, -b)), in("c")}), "adjacent");
  const std::int32_t cover =
      out(make_gate(DBRT_XOR, {tree(DBRT_OR2, {and2(a, b), -a, and2(a, -b)}), in("d")}), "cover");
  prepare();
  struct Case {
    std::int32_t output;
    bool inner;  // flatten the XOR's first operand
    std::int32_t limit;
    int products;  // 0: flattening gives up
    const char* sum;
  };
  const Case cases[] = {{x, false, 1200, 2, "OR(AND(!a,!b),AND(a,b))"},
                        {p8, false, 1200, 256, nullptr},
                        {p8, false, 240, 0, nullptr},
                        {p11, false, 1200, 0, nullptr},
                        {adjacent, true, 1200, 1, "AND(a)"},
                        {cover, true, 1200, 1, "AND(VCC)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.output) + " under " + std::to_string(c.limit));
    mls_max_terms_in_flatten_node = c.limit;
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->flags &= ~MLS_NF_MARK;
    mls_term t = data(c.output);
    if (c.inner) {
      const mls_node* x2 = t.node;
      t = x2->terms[0].node->op == MLS_OP_OR ? x2->terms[0] : x2->terms[1];
    }
    mls_node* flat = mls_flatten_node(t.node, mls_is_inverted(t) ? 1 : 0);
    if (c.products == 0) {
      EXPECT_EQ(flat, nullptr);
      continue;
    }
    ASSERT_NE(flat, nullptr);
    if (c.products > 1) {
      EXPECT_EQ(flat->op, MLS_OP_OR);
      EXPECT_EQ(flat->term_count, c.products);
    }
    if (c.sum != nullptr) {
      EXPECT_EQ(show({0, flat}), c.sum);
    }
    mls_dlt_node(&flat);
  }
  mls_max_terms_in_flatten_node = MLS_FLATTEN_LIMIT_LUT;
  settle();
}

// Products are compared through sets of literal indices that cover the
// first 256 ranks a flattening meets; literals beyond them are compared by
// the walk over the literal arrays.  Absorption and complements meet on
// both sides of that bound and across it.
TEST_F(Passes, FlatteningOverMoreInputsThanTheLiteralSetsHoldAbsorbsAndCancelAlike) {
  std::vector<std::int32_t> x;
  for (int k = 0; k < 300; ++k) x.push_back(in("x" + std::to_string(k)));
  // x0 + ... + x299 + x0·x299 + x298·x299: the products are absorbed.
  std::vector<std::int32_t> terms = x;
  terms.push_back(and2(x[0], x[299]));
  terms.push_back(and2(x[298], x[299]));
  const std::int32_t wide = out(tree(DBRT_OR2, terms), "wide");
  // (x0 + ... + x299)·!x0·!x299: the products with x0 or x299 cancel.
  const std::int32_t cut = out(tree(DBRT_AND2, {tree(DBRT_OR2, x), -x[0], -x[299]}), "cut");
  // (x0 + ... + x299)·(x0 + x299): x0 and x299 absorb the rest.
  const std::int32_t kept = out(tree(DBRT_AND2, {tree(DBRT_OR2, x), or2(x[0], x[299])}), "kept");
  prepare();
  struct Case {
    std::int32_t output;
    int products;
    int literals;  // of every product
    std::vector<std::string> in_every;  // literals every product holds
  };
  const Case cases[] = {{wide, 300, 1, {}}, {cut, 298, 3, {"!x0", "!x299"}}, {kept, 2, 1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->flags &= ~MLS_NF_MARK;
    const mls_term t = data(c.output);
    mls_node* flat = mls_flatten_node(t.node, mls_is_inverted(t) ? 1 : 0);
    ASSERT_NE(flat, nullptr);
    ASSERT_EQ(flat->op, MLS_OP_OR);
    ASSERT_EQ(flat->term_count, c.products);
    std::set<std::string> seen;
    for (int i = 0; i < flat->term_count; ++i) {
      const mls_node* p = flat->terms[i].node;
      ASSERT_EQ(p->term_count, c.literals) << show(flat->terms[i]);
      const std::string text = show(flat->terms[i]);
      EXPECT_TRUE(seen.insert(text).second) << text << " twice";
      for (const std::string& l : c.in_every) {
        bool found = false;
        for (int j = 0; j < p->term_count; ++j) found = found || show(p->terms[j]) == l;
        EXPECT_TRUE(found) << text << " lacks " << l;
      }
    }
    mls_dlt_node(&flat);
  }
  settle();
}

// A node reached along several paths of the cone (an adder's carries,
// read by the next carry and, in both polarities, by the sum's XOR) is
// walked once; the later paths replay its list.  The replayed flattening
// leaves what the walk itself leaves: the same products in the same
// order, each with the serial number and rank the walk gave it, the same
// nodes at the front of the list and the counters at the same place.
TEST_F(Passes, AReplayedFlatteningLeavesWhatTheWalkLeaves) {
  std::vector<std::int32_t> a, b;
  for (int k = 0; k < 5; ++k) {
    a.push_back(in("a" + std::to_string(k)));
    b.push_back(in("b" + std::to_string(k)));
  }
  std::int32_t carry = and2(a[0], b[0]);
  std::vector<std::int32_t> sums;
  for (int k = 1; k < 5; ++k) {
    sums.push_back(make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {a[k], b[k]}), carry}));
    carry = or2(and2(a[k], b[k]), and2(carry, or2(a[k], b[k])));
  }
  const std::int32_t top = out(sums.back(), "s4");
  const std::int32_t co = out(carry, "co");
  const std::int32_t both = out(make_gate(DBRT_XOR, {sums.back(), carry}), "both");
  prepare();
  for (std::int32_t output : {top, co, both}) {
    SCOPED_TRACE(output);
    const Leaves walked = flatten_with(output, mls_flatten_replays_walks, false);
    const Leaves replayed = flatten_with(output, mls_flatten_replays_walks, true);
    ASSERT_FALSE(walked.sum.empty());
    expect_same_leaves(replayed, walked);
    EXPECT_GT(walked.made, 50) << "the walk meets its nodes on many paths";
  }
  settle();
}

// Multiplying two lists runs over packed arrays of the products' literal
// sets instead of walking the linked lists; both must leave the same
// flattening: the products in the same order with the same serial numbers
// and ranks, the same nodes at the front of the node list, the counters at
// the same place and the same absorption links.  The cones need one to
// four words of literal sets, and past 256 ranks some products have no
// exact sets; literals repeat and meet their complements across factors.
TEST_F(Passes, PackedRowsLeaveTheFlatteningTheLinkedWalkLeaves) {
  std::vector<std::int32_t> x;
  for (int k = 0; k < 300; ++k) x.push_back(in("x" + std::to_string(k)));
  auto sum_of = [&](int from, int count, int step) {
    std::vector<std::int32_t> terms;
    for (int j = 0; j < count; ++j) terms.push_back(x[(from + j * step) % 300]);
    return tree(DBRT_OR2, terms);
  };
  std::vector<std::int32_t> a, b;
  for (int k = 0; k < 5; ++k) {
    a.push_back(x[k]);
    b.push_back(x[10 + k]);
  }
  std::int32_t carry = and2(a[0], b[0]);
  for (int k = 1; k < 5; ++k) carry = or2(and2(a[k], b[k]), and2(carry, or2(a[k], b[k])));
  const std::int32_t outputs[] = {
      // One word: an adder's carry and the XOR of the carry and a sum.
      out(carry, "co"),
      out(make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {a[4], b[4]}), carry}), "s"),
      // Three small sums: repeated literals and a complement.
      out(tree(DBRT_AND2, {sum_of(0, 6, 7), sum_of(3, 6, 5), or2(-x[7], x[21])}), "small"),
      // A later product of a row takes the place of an earlier one
      // (x0·x3 by x1·x2, then by x1·x3), which the next rows must not see.
      out(and2(tree(DBRT_OR2, {and2(x[0], x[3]), x[4], and2(x[0], x[2]), and2(x[3], x[5])}),
               or2(and2(x[1], x[2]), and2(x[1], x[3]))),
          "replaced"),
      // One word past its low half: a sum of 40 inputs by two short ones.
      out(tree(DBRT_AND2, {sum_of(0, 40, 1), or2(x[5], or2(x[30], -x[7])), or2(x[38], or2(x[7], x[20]))}), "forty"),
      out(tree(DBRT_AND2, {sum_of(0, 40, 1), or2(-x[0], or2(-x[1], -x[2])), or2(-x[35], or2(-x[36], x[3]))}),
          "forty_complements"),
      // Two words: a sum of 100 inputs by two short ones.
      out(tree(DBRT_AND2, {sum_of(0, 100, 1), or2(x[5], or2(x[50], -x[7])), or2(x[120], or2(x[7], x[99]))}), "wide"),
      // Three words: a sum of 150 inputs by two short ones, a literal of
      // the third word among them.
      out(tree(DBRT_AND2, {sum_of(0, 150, 1), or2(x[140], or2(-x[3], x[149])), or2(x[70], or2(x[3], -x[140]))}),
          "three"),
      // Four words and products without exact sets: every input.
      out(tree(DBRT_AND2, {sum_of(0, 300, 1), or2(x[0], or2(x[299], -x[150]))}), "all"),
      out(tree(DBRT_AND2, {or2(x[280], -x[3]), sum_of(1, 299, 1), or2(x[3], x[290])}), "beyond"),
  };
  prepare();
  int flattened = 0;
  // Under the run's limit every cone flattens; under small ones the
  // products counted decide where the flattening gives up.
  for (std::int32_t limit : {MLS_FLATTEN_LIMIT_LUT, 3, 7})
  for (std::int32_t output : outputs) {
    SCOPED_TRACE(::testing::Message() << output << " limit " << limit);
    mls_max_terms_in_flatten_node = limit;
    const Leaves linked = flatten_with(output, mls_flatten_packed_rows, false);
    const Leaves packed = flatten_with(output, mls_flatten_packed_rows, true);
    mls_max_terms_in_flatten_node = MLS_FLATTEN_LIMIT_LUT;
    expect_same_leaves(packed, linked);
    if (limit == MLS_FLATTEN_LIMIT_LUT && !linked.sum.empty()) ++flattened;
  }
  EXPECT_EQ(flattened, static_cast<int>(std::size(outputs)));
  settle();
}

// Prime expansion passes over a pair whose literal sets show that the
// consensus step does nothing.  Each pair ruled out must be one the step
// leaves alone (checked on copies, whose sets are never used), and the
// expansion of the signed list must give what the expansion of unsigned
// copies gives: a product that loses a literal is no longer judged on its
// old sets.
TEST_F(Passes, LiteralSetsRuleOutOnlyConsensusStepsThatDoNothing) {
  std::vector<std::int32_t> x;
  for (int k = 0; k < 300; ++k) x.push_back(in("x" + std::to_string(k)));
  auto sum_of = [&](std::initializer_list<int> literals) {
    std::vector<std::int32_t> terms;
    for (int l : literals) terms.push_back(l < 0 ? -x[-l] : x[l]);
    return tree(DBRT_OR2, terms);
  };
  auto product_of = [&](std::initializer_list<int> literals) {
    std::vector<std::int32_t> terms;
    for (int l : literals) terms.push_back(l < 0 ? -x[-l] : x[l]);
    return tree(DBRT_AND2, terms);
  };
  const std::int32_t outputs[] = {
      // Steps that drop a literal (!x1 from !x1·x3·x4, then x3·x4 takes
      // x3·x4·x5's place; x5 from x2·x5·x6·x7) and steps that do nothing.
      out(tree(DBRT_OR2, {product_of({1, 3}), product_of({-1, 3, 4}), product_of({3, 4, 5}), product_of({2, -5, 6}),
                          product_of({2, 5, 6, 7}), product_of({8, -9}), product_of({-8, 10, 11})}),
          "steps"),
      out(tree(DBRT_AND2, {sum_of({1, 2, 3, -4}), sum_of({4, -2, 5}), sum_of({-1, 6, 3, -5})}), "few"),
      out(tree(DBRT_AND2, {sum_of({10, 70, -130, 200}), sum_of({-10, 130, 71}), sum_of({-70, 10, 250, -71})}), "words"),
      out(tree(DBRT_AND2, {tree(DBRT_OR2, x), sum_of({-3, 290, -299}), sum_of({3, -290, 150})}), "beyond"),
  };
  prepare();
  auto copies_of = [](mls_node* list) {
    mls_node* head = nullptr;
    mls_node** tail = &head;
    for (mls_node* p = list; p != nullptr; p = p->chain_next) {
      mls_node* c = mls_create_node(p->terms, p->term_count, p);
      *tail = c;
      tail = &c->chain_next;
    }
    return head;
  };
  auto texts = [&](mls_node* list) {
    std::vector<std::string> out;
    for (mls_node* p = list; p != nullptr; p = p->chain_next) out.push_back(show({0, p}));
    return out;
  };
  auto free_list = [](mls_node* list) {
    while (list != nullptr) {
      mls_node* next = list->chain_next;
      list->chain_next = nullptr;
      mls_dlt_node(&list);
      list = next;
    }
  };
  for (std::int32_t output : outputs) {
    SCOPED_TRACE(output);
    int ruled_out = 0, pairs = 0;
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->flags &= ~MLS_NF_MARK;
    const mls_term t = data(output);
    mls_node* list = mls_flatten_node_recurse(t.node, mls_is_inverted(t) ? 1 : 0);
    ASSERT_NE(list, nullptr);
    for (mls_node* a = list; a != nullptr; a = a->chain_next) {
      for (mls_node* b = a->chain_next; b != nullptr; b = b->chain_next) {
        ++pairs;
        if (!mls_consensus_cannot_apply(a, b)) continue;
        ++ruled_out;
        mls_node* ca = mls_create_node(a->terms, a->term_count, a);
        mls_node* cb = mls_create_node(b->terms, b->term_count, b);
        EXPECT_FALSE(mls_consensus_cannot_apply(ca, cb)) << "copies are not signed";
        const std::string before_a = show({0, ca}), before_b = show({0, cb});
        EXPECT_EQ(mls_consensus(ca, cb), 0) << before_a << " and " << before_b;
        EXPECT_EQ(show({0, ca}), before_a);
        EXPECT_EQ(show({0, cb}), before_b);
        EXPECT_EQ(ca->flags & MLS_NF_SPT, 0u);
        EXPECT_EQ(cb->flags & MLS_NF_SPT, 0u);
        mls_dlt_node(&ca);
        mls_dlt_node(&cb);
      }
    }
    mls_node* copies = mls_expand_into_primes(copies_of(list));
    list = mls_expand_into_primes(list);
    EXPECT_EQ(texts(list), texts(copies));
    free_list(list);
    free_list(copies);
    // Below 256 ranks the sets must decide most pairs; past them products
    // without exact sets are left to the step.
    if (output != outputs[3]) EXPECT_GT(ruled_out, pairs / 4) << pairs << " pairs";
  }
  settle();
}

// Prime expansion's consensus steps over the compact array of literal sets
// must leave what the walk over the linked list leaves: the same primes in
// the same order, serial numbers, ranks, nodes and links.  The lists need
// one to four words of sets, some products have none past 256 ranks, and
// steps that drop a literal leave a product's sets stale for the pairs
// after it in the same pass.
TEST_F(Passes, PackedConsensusPairsLeaveWhatTheListWalkLeaves) {
  std::vector<std::int32_t> x;
  for (int k = 0; k < 300; ++k) x.push_back(in("x" + std::to_string(k)));
  auto literals = [&](std::initializer_list<int> list) {
    std::vector<std::int32_t> terms;
    for (int l : list) terms.push_back(l < 0 ? -x[-l] : x[l]);
    return terms;
  };
  auto sum_of = [&](std::initializer_list<int> list) { return tree(DBRT_OR2, literals(list)); };
  auto product_of = [&](std::initializer_list<int> list) { return tree(DBRT_AND2, literals(list)); };
  auto wide_sum = [&](int from, int count) {
    std::vector<std::int32_t> terms;
    for (int j = 0; j < count; ++j) terms.push_back(x[(from + j) % 300]);
    return tree(DBRT_OR2, terms);
  };
  const std::int32_t outputs[] = {
      // Literals dropped (!x1 from !x1·x3·x4, then x3·x4 takes x3·x4·x5's
      // place), products deleted and pairs that do nothing.
      out(tree(DBRT_OR2, {product_of({1, 3}), product_of({-1, 3, 4}), product_of({3, 4, 5}), product_of({2, -5, 6}),
                          product_of({2, 5, 6, 7}), product_of({8, -9}), product_of({-8, 10, 11}),
                          product_of({-8, -9, 10})}),
          "steps"),
      // Products of sums: consensus chains over one word.
      out(tree(DBRT_AND2, {sum_of({1, 2, 3, -4}), sum_of({4, -2, 5}), sum_of({-1, 6, 3, -5})}), "one"),
      out(tree(DBRT_OR2, {product_of({1, 2}), product_of({-1, 3}), product_of({2, 3}), product_of({-2, 4}),
                          product_of({3, 4}), product_of({-3, -4, 5}), product_of({5, 1})}),
          "chain"),
      // Two and three words of sets.
      out(tree(DBRT_AND2, {sum_of({10, 70, -130, 200}), sum_of({-10, 130, 71}), sum_of({-70, 10, 250, -71})}), "words"),
      out(tree(DBRT_AND2, {wide_sum(0, 100), sum_of({5, 50, -7}), sum_of({-5, 7, 99})}), "two"),
      out(tree(DBRT_AND2, {wide_sum(0, 150), sum_of({140, -3, 149}), sum_of({70, 3, -140})}), "three"),
      // Past 256 ranks: products without exact sets.
      out(tree(DBRT_AND2, {tree(DBRT_OR2, x), sum_of({-3, 290, -299}), sum_of({3, -290, 150})}), "beyond"),
  };
  prepare();
  for (std::int32_t output : outputs) {
    SCOPED_TRACE(output);
    const Leaves walked = flatten_with(output, mls_primes_packed_pairs, false);
    const Leaves packed = flatten_with(output, mls_primes_packed_pairs, true);
    ASSERT_FALSE(walked.sum.empty());
    expect_same_leaves(packed, walked);
  }
  settle();
}

// --- Registers -------------------------------------------------------------------------------------

TEST_F(Passes, ARegisterEnabledByALiteralOfItsDataDropsThatLiteral) {
  const std::int32_t clk = in("clk"), x = in("x"), ena = in("ena");
  const std::int32_t q = mls_test::make_register(DBRT_DFFE, {and2(x, ena), 0, clk, 0, 0, ena});
  out(q, "q");
  prepare();
  mls_reduce_dff_input(1);
  settle();
  EXPECT_EQ(show(node_of(q)->terms[MLS_IN1]), "x");
}

TEST_F(Passes, ClearAndPresetOfALoadBecomeAnAsynchronousLoad) {
  const std::int32_t clk = in("clk"), x = in("x"), d = in("d"), load = in("load");
  // Cleared when load·!d, preset when load·d.
  const std::int32_t q = mls_test::make_register(DBRT_DFFE, {x, 0, clk, or2(-load, d), or2(-load, -d)});
  out(q, "q");
  prepare();
  mls_extract_async_loads();
  settle();
  const mls_term* t = node_of(q)->terms;
  EXPECT_TRUE(mls_is_vcc(t[MLS_CLR])) << show(t[MLS_CLR]);
  EXPECT_TRUE(mls_is_vcc(t[MLS_PRE])) << show(t[MLS_PRE]);
  EXPECT_EQ(show(t[MLS_ADATA]), "d");
  EXPECT_EQ(show(t[MLS_ALOAD]), "!load");
}

// A preset keeps the register's polarity: it becomes a load of VCC, so
// that the register still powers up at 0 as the design's does (inverted so
// that the preset became its clear, it powered up at 1).
TEST_F(Passes, PresetsBecomeLoadsOfVccOrAreDroppedWithTheirMessages) {
  struct Case {
    const char* what;
    bool clear_too;   // the clear reads the preset's signal
    bool peripheral;  // a peripheral register
    msg_id message;   // 0: none
    const char* clear, *load;
  };
  // Dropping a preset identical to the clear changes what the register
  // does while both are asserted (the clear alone acts): that is why it
  // warns; the evaluator is not asked there.
  const Case cases[] = {
      {"preset only: a load of VCC", false, false, 0, "VCC", "OR(!a,!b)"},
      {"identical clear and preset: the preset goes", true, false, MLS_W_PRESET_DROPPED, "OR(!a,!b)", "VCC"},
      {"peripheral register with a preset", false, true, MLS_E_PERIPHERAL_PRESET, "VCC", "OR(!a,!b)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mls_clean_up();
    fresh_database();
    messages().clear();
    names_.clear();
    const std::int32_t clk = in("clk"), x = in("x"), a = in("a"), b = in("b");
    const std::int32_t p = make_gate(DBRT_AND2, {a, b});
    const std::int32_t q = mls_test::make_register(DBRT_DFFE, {x, 0, clk, c.clear_too ? -p : 0, -p});
    out(q, "q");
    prepare();
    mls_set_option(node_of(q), GE_AT_NOT_GATE_PUSH_BACK, MLS_OPTION_ON);
    if (c.peripheral) mls_set_option(node_of(q), GE_AT_PERIPHERAL_REGISTER, MLS_OPTION_ON);
    mls_extract_async_loads();
    if (c.clear_too) {
      mls_reduce();
    } else {
      settle();
    }
    if (c.message != 0) EXPECT_EQ(count(c.message), 1);
    EXPECT_EQ(count(MLS_M_PRESETS_TO_CLEARS), 0);
    EXPECT_EQ(count(MLS_W_REGISTERS_INVERTED), 0);
    const mls_node* r = node_of(q);
    EXPECT_EQ(r->flags & MLS_NF_ACTIVE_LOW, 0u) << "the register is not inverted";
    EXPECT_EQ(show(r->terms[MLS_IN1]), "x");
    const mls_term* t = r->terms;
    EXPECT_TRUE(mls_is_vcc(t[MLS_PRE])) << show(t[MLS_PRE]);
    EXPECT_EQ(show(t[MLS_CLR]), c.clear);  // active low
    EXPECT_EQ(show(t[MLS_ALOAD]), c.load);  // active low
    if (!mls_is_vcc(t[MLS_ALOAD])) EXPECT_TRUE(mls_is_vcc(t[MLS_ADATA])) << show(t[MLS_ADATA]);
  }
}

// --- RAM checks after write-back ------------------------------------------------------------------

// A RAM of two segments, each written back as a logic cell with a RAM cell
// whose input and output clock equations read a clock pin; the network's
// segment nodes have constant clocks.
TEST_F(Passes, RamsWithConstantClocksAreReportedPerRamOrPerSegment) {
  struct Case {
    const char* what;
    std::uint32_t mode;
    bool other_clock;     // the second segment's cell reads another clock
    bool second_in_logic;  // the second segment has no logic cell
    std::vector<std::pair<msg_id, int>> messages;
  };
  const Case cases[] = {
      {"input clock, one clock", 0x10, false, false,
       {{MLS_W_RAM_NO_INPUT_CLOCK, 1}, {MLS_W_SEGMENT_NO_INPUT_CLOCK, 0}}},
      {"input clock, two clocks", 0x10, true, false,
       {{MLS_W_RAM_NO_INPUT_CLOCK, 0}, {MLS_W_SEGMENT_NO_INPUT_CLOCK, 2}}},
      {"output clock, one clock", 0x80, false, false,
       {{MLS_W_RAM_NO_OUTPUT_CLOCK, 1}, {MLS_W_SEGMENT_NO_OUTPUT_CLOCK, 0}, {MLS_W_RAM_NO_INPUT_CLOCK, 0}}},
      {"output clock, two clocks", 0x80, true, false,
       {{MLS_W_RAM_NO_OUTPUT_CLOCK, 0}, {MLS_W_SEGMENT_NO_OUTPUT_CLOCK, 2}}},
      {"a segment in logic takes no part", 0x10, true, true,
       {{MLS_M_RAM_SEGMENT_IN_LOGIC, 1}, {MLS_W_RAM_NO_INPUT_CLOCK, 1}, {MLS_W_SEGMENT_NO_INPUT_CLOCK, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mls_clean_up();
    fresh_database();
    messages().clear();
    const std::int32_t clk[2] = {in("clk0"), in("clk1")};
    const std::int32_t ram =
        db_malloc_record(DBRT_RAM, static_cast<std::uint32_t>(sizeof(db_ram) + 2 * sizeof(std::int32_t)));
    db_rec<db_ram>(ram)->ram_bits = c.mode;
    db_rec<db_ram>(ram)->count = 2;
    std::int32_t segment[2];
    for (int k = 0; k < 2; ++k) {
      segment[k] = db_malloc_record(DBRT_RAM_SLICE, sizeof(db_ram_slice));
      db_rec<db_ram_slice>(segment[k])->parent = ram;
      db_tail<std::int32_t>(db_rec<db_ram>(ram))[k] = segment[k];
      out(segment[k], "q" + std::to_string(k));
    }
    read_network(false);
    for (int k = 0; k < 2; ++k) {
      if (k == 1 && c.second_in_logic) continue;
      const std::int32_t cell = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
      const std::int32_t ram_cell = db_malloc_record(DBRT_RDF_RAM, sizeof(db_rdf_ram));
      const std::int32_t source = clk[k == 1 && c.other_clock ? 1 : 0];
      for (int column : {1, 2}) db_rec<db_rdf_ram>(ram_cell)->source_eqs[column] = ls_test::make_db_equation({{source}});
      db_rec<db_rdf>(cell)->ram_rdf = ram_cell;
      db_rec<db_node>(segment[k])->rdf_id = cell;
      node_of(segment[k])->rdf_id = cell;
    }
    for (int k = 0; k < 2; ++k) ASSERT_GT(node_of(segment[k])->term_count, 3);
    mls_issue_ram_messages();
    for (const auto& [id, n] : c.messages) EXPECT_EQ(count(id), n) << std::hex << id;
  }
}

// --- Options -------------------------------------------------------------------------------------

// Two copies of a network over the same inputs: the pass rewrites the one
// whose nodes keep the option on and leaves the other, whose nodes have it
// off, as it was.
TEST_F(Passes, APassLeavesANodeWhoseOptionIsOffAlone) {
  struct Case {
    const char* what;
    int option;
    void (*pass)();
    // Builds one copy over the inputs; its outputs.
    std::vector<std::int32_t> (*build)(Passes&, const std::vector<std::int32_t>&);
  };
  auto sum = [](Passes& t, const std::vector<std::int32_t>& v) {
    return std::vector<std::int32_t>{t.tree(DBRT_OR2, {t.and2(v[0], v[1]), t.and2(v[0], -v[1]), v[2]})};
  };
  auto product_of_sums = [](Passes& t, const std::vector<std::int32_t>& v) {
    return std::vector<std::int32_t>{
        t.tree(DBRT_OR2, {t.and2(v[0], v[2]), t.and2(v[0], v[3]), t.and2(v[1], v[2]), t.and2(v[1], v[3])})};
  };
  auto shared = [](Passes& t, const std::vector<std::int32_t>& v) {
    return std::vector<std::int32_t>{t.tree(DBRT_AND2, {v[0], v[1], v[2], v[3]}),
                                     t.tree(DBRT_OR2, {-v[0], -v[1], -v[2], v[4]})};
  };
  const Case cases[] = {
      {"minimization", GE_AT_MINIMIZATION, mls_minimize_all_nodes, sum},
      {"multi-level factoring", GE_AT_MULTI_LEVEL_FACTORING, mls_factor_all_nodes, product_of_sums},
      {"subfactor extraction", GE_AT_SUBFACTOR_EXTRACTION, mls_find_common_subfactors, shared},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mls_clean_up();
    fresh_database();
    names_.clear();
    std::vector<std::int32_t> v;
    for (const char* n : {"a", "b", "c", "d", "e"}) v.push_back(in(n));
    std::vector<std::int32_t> on, off;
    int k = 0;
    for (std::int32_t s : c.build(*this, v)) on.push_back(out(s, "on" + std::to_string(k++)));
    for (std::int32_t s : c.build(*this, v)) off.push_back(out(s, "off" + std::to_string(k++)));
    prepare();
    std::vector<std::string> before;
    for (std::int32_t o : off) {
      mls_set_option(data(o).node, c.option, MLS_OPTION_OFF);
      before.push_back(shown(o));
    }
    std::vector<std::string> on_before;
    for (std::int32_t o : on) on_before.push_back(shown(o));
    c.pass();
    settle();
    for (std::size_t i = 0; i < off.size(); ++i) EXPECT_EQ(shown(off[i]), before[i]);
    for (std::size_t i = 0; i < on.size(); ++i) EXPECT_NE(shown(on[i]), on_before[i]);
  }
}

}  // namespace
