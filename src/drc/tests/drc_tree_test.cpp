// Logic trees, their sum-of-products form and the static-hazard test: the
// rewrite keeps the function on every input, multiplies out in the stated
// term order, and the consensus test and its warnings report what they should.

#include <functional>
#include <map>
#include <random>

#include "drc_test_support.h"

namespace {

using drc_test::Message;
using drc_test::name_of;

// Operands of a hand-built node: signed literals and sub-trees.
struct Op {
  // Both constructors are implicit so that a braced list can mix signed literals and sub-trees, as
  // in {a, node(DRC_AND, {b, c})}.
  Op(std::int32_t l) : literal(l) {}  // NOLINT: a literal reads as itself
  Op(drc_tree_node* t) : tree(t) {}   // NOLINT
  std::int32_t literal = 0;
  drc_tree_node* tree = nullptr;
};

// Literals and sub-trees go into separate arrays of the node, so their order relative to each
// other in the operand list is lost; only the order within each kind is kept. The caller owns the
// result until it is handed to sop, release or a parent node.
drc_tree_node* node(std::int32_t op, std::initializer_list<Op> operands) {
  drc_tree_node* n = drc_alloc_node();
  n->op = op;
  for (const Op& o : operands) {
    if (o.tree != nullptr)
      drc_add_child(n, o.tree);
    else
      drc_add_literal(n, o.literal);
  }
  return n;
}

// The constants are compared with their sign and before the map lookup, since they have no entry
// in it; at() throws for a variable the input lacks. Comparing with the sign inverts negative
// literals: -b with b true gives true != true, which is false.
bool value_of(std::int32_t literal, const std::map<std::int32_t, bool>& in) {
  if (literal == DB_VCC_ID) return true;
  if (literal == DB_GND_ID) return false;
  return in.at(DB_ABS(literal)) != (literal < 0);
}

// A reference evaluator that shares no code with the rewrite, so the two can be compared. Operands
// are valued recursively, literals first; with no operands at all, AND is true and OR is false.
bool eval(const drc_tree_node* n, const std::map<std::int32_t, bool>& in) {
  std::vector<bool> v;
  for (int k = 0; k < n->literal_count; ++k) v.push_back(value_of(n->literals[k], in));
  for (int k = 0; k < n->child_count; ++k) v.push_back(eval(n->children[k], in));
  const bool all = std::find(v.begin(), v.end(), false) == v.end();
  const bool any = std::find(v.begin(), v.end(), true) != v.end();
  // Exclusive or is defined here for exactly two operands. With another count odd is false, so XOR
  // would give false and XNOR true; trees built for eval must keep to two.
  const bool odd = v.size() == 2 && v[0] != v[1];
  switch (n->op) {
    case DRC_AND: return all;
    case DRC_OR: return any;
    case DRC_XOR: return odd;
    case DRC_NAND: return !all;
    case DRC_NOR: return !any;
    case DRC_XNOR: return !odd;
    default: ADD_FAILURE() << "operator " << n->op; return false;
  }
}

// The terms of a sum of products as literal lists, in order.
std::vector<std::vector<std::int32_t>> terms_of(const drc_tree_node* sum) {
  std::vector<std::vector<std::int32_t>> terms;
  if (sum == nullptr) return terms;
  // A form that is a single product has no OR above it: the AND node itself is the one term, as
  // for a nor b, which gives {{-a, -b}}.
  if (sum->op == DRC_AND && sum->child_count == 0)
    return {std::vector<std::int32_t>(sum->literals, sum->literals + sum->literal_count)};
  // Child terms are listed before the literals held directly by the sum. That is why "a or a b" is
  // expected as {a, b} and then {a}, although a was written first.
  for (int k = 0; k < sum->child_count; ++k)
    terms.emplace_back(sum->children[k]->literals, sum->children[k]->literals + sum->children[k]->literal_count);
  for (int k = 0; k < sum->literal_count; ++k) terms.push_back({sum->literals[k]});
  return terms;
}

// Sets up the globals the rewrite works with, and checks after each test that no tree node is
// left. A test must therefore release every tree it gets back, including one from a rewrite that
// was given up.
class Trees : public drc_test::Vetter {
 protected:
  void SetUp() override {
    Vetter::SetUp();
    drc_term_buffer = drc_alloc_array<std::int32_t>(DRC_TERM_BUFFER_SIZE);
    drc_star = static_cast<drc_tree_node*>(drc_alloc(sizeof(drc_tree_node)));
    drc_star->op = DRC_AND;
    drc_star->literals = drc_alloc_array<std::int32_t>(DRC_TERM_BUFFER_SIZE);
    drc_machine_memory = 0x2000000;
    drc_logic_too_complex = drc_running_out_of_memory = 0;
    // The expected term orders below rely on these ids rising with k, because literals are sorted
    // by magnitude.
    for (int k = 0; k < 8; ++k) v_[k] = input();
  }
  void TearDown() override {
    // The literal array goes first, as its pointer is stored in the node freed next.
    drc_free(&drc_star->literals);
    drc_free(&drc_star);
    drc_free(&drc_term_buffer);
    EXPECT_EQ(drc_nodes_in_tree, 0);
    Vetter::TearDown();
  }
  // The sum-of-products form of a tree (the tree is consumed).
  static drc_tree_node* sop(drc_tree_node* tree) {
    // The rewrite may replace the root, so it takes the pointer's address and the old pointer must
    // not be used again. Null comes back for a constant, whether true (a or VCC) or false (a and
    // not a), so it doesn't tell which.
    drc_create_sum_of_products(&tree);
    return tree;
  }
  static void release(drc_tree_node* tree) {
    if (tree != nullptr) drc_cleanup_tree(tree);
  }
  std::int32_t v_[8] = {};
};

// Random trees of up to eight variables, rewritten, equal the tree on every
// input; a tree rewritten to nothing is constant.
TEST_F(Trees, SumOfProductsKeepsTheFunctionOnEveryInput) {
  // The fixed seed gives the same sequence of trees on each run, so a sample number in a failure
  // can be reproduced.
  std::mt19937 random(59);
  auto pick_literal = [&]() -> std::int32_t {
    if (random() % 16 == 0) return random() % 2 ? DB_VCC_ID : DB_GND_ID;
    const std::int32_t v = v_[random() % 8];
    return random() % 2 ? v : -v;
  };
  // A std::function captured by reference lets the lambda call itself.
  std::function<drc_tree_node*(int)> grow = [&](int depth) {
    const std::int32_t op = 1 + static_cast<std::int32_t>(random() % 6);
    drc_tree_node* n = drc_alloc_node();
    n->op = op;
    // XOR and XNOR get exactly two operands, the only count eval defines for them; the others get
    // one to three, so single-operand gates are covered too.
    const int operands = op == DRC_XOR || op == DRC_XNOR ? 2 : 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < operands; ++k) {
      // The root has depth 0 and nodes at depth 3 take literals only, so a tree is at most four
      // nodes deep.
      if (depth < 3 && random() % 2)
        drc_add_child(n, grow(depth + 1));
      else
        drc_add_literal(n, pick_literal());
    }
    return n;
  };
  int checked = 0;
  for (int sample = 0; sample < 400; ++sample) {
    // Cleared for each sample, or one tree that was too complex would make the following ones be
    // skipped as well.
    drc_logic_too_complex = 0;
    drc_tree_node* tree = grow(0);
    // The truth table has to be taken before sop, which consumes the tree.
    std::vector<bool> table;
    for (int bits = 0; bits < 256; ++bits) {
      std::map<std::int32_t, bool> in;
      // Bit k of the row number is the value of v_[k]: row 5 sets v_[0] and v_[2] and clears the
      // rest.
      for (int k = 0; k < 8; ++k) in[v_[k]] = (bits >> k) & 1;
      table.push_back(eval(tree, in));
    }
    drc_tree_node* form = sop(tree);
    // A rewrite that was given up has no function to compare, but its nodes must still all be
    // released.
    if (drc_logic_too_complex) {
      release(form);
      EXPECT_EQ(drc_nodes_in_tree, 0) << "complex sample " << sample;
      // Resetting the count keeps a leak in one sample from being reported again for each later
      // one.
      drc_nodes_in_tree = 0;
      continue;
    }
    ++checked;
    for (int bits = 0; bits < 256; ++bits) {
      std::map<std::int32_t, bool> in;
      for (int k = 0; k < 8; ++k) in[v_[k]] = (bits >> k) & 1;
      if (form == nullptr) {
        ASSERT_EQ(table[bits], table[0]) << "sample " << sample << ": no form, yet not constant";
      } else {
        ASSERT_EQ(eval(form, in), table[bits]) << "sample " << sample << " input " << bits;
      }
    }
    if (form != nullptr) {
      // The result must be flat: an OR whose children hold literals only, or one AND of literals.
      EXPECT_TRUE(form->op == DRC_OR || (form->op == DRC_AND && form->child_count == 0)) << sample;
      for (int k = 0; k < form->child_count; ++k) EXPECT_EQ(form->children[k]->child_count, 0);
    }
    release(form);
    EXPECT_EQ(drc_nodes_in_tree, 0) << "sample " << sample;
    drc_nodes_in_tree = 0;
  }
  // Guards against a test that passes by skipping: at most 99 of the 400 samples may be too
  // complex.
  EXPECT_GT(checked, 300);
}

TEST_F(Trees, ExamplesMultiplyOutInTheirTermOrder) {
  const std::int32_t a = v_[0], b = v_[1], c = v_[2];
  using Terms = std::vector<std::vector<std::int32_t>>;
  // Multiplying out (a or b)(not a or c) gives a not-a, which is dropped, then a c, not-a b and b
  // c. In (a or b)(a or c) the products a c and a b are absorbed by a, whereas a plain sum such as
  // "a or a b" is not reduced.
  const struct {
    const char* what;
    std::function<drc_tree_node*()> make;
    Terms terms;
  } cases[] = {
      {"a xor b", [&] { return node(DRC_XOR, {a, b}); }, {{a, -b}, {-a, b}}},
      {"a xnor b", [&] { return node(DRC_XNOR, {a, b}); }, {{a, b}, {-a, -b}}},
      {"a nor b", [&] { return node(DRC_NOR, {a, b}); }, {{-a, -b}}},
      {"and(a, and(b, c))", [&] { return node(DRC_AND, {a, node(DRC_AND, {b, c})}); }, {{a, b, c}}},
      {"and(a, and(not a, c))", [&] { return node(DRC_AND, {a, node(DRC_AND, {-a, c})}); }, {}},
      {"(a or b)(not a or c)",
       [&] { return node(DRC_AND, {node(DRC_OR, {a, b}), node(DRC_OR, {-a, c})}); },
       {{a, c}, {-a, b}, {b, c}}},
      {"(a or b)(a or c)", [&] { return node(DRC_AND, {node(DRC_OR, {a, b}), node(DRC_OR, {a, c})}); },
       {{a}, {b, c}}},
      {"a or a b keeps both", [&] { return node(DRC_OR, {a, node(DRC_AND, {a, b})}); }, {{a, b}, {a}}},
      {"(a)(not a)(b or c)",
       [&] { return node(DRC_AND, {node(DRC_OR, {a}), node(DRC_OR, {-a}), node(DRC_OR, {b, c})}); }, {}},
      {"(a or b) not a not b", [&] { return node(DRC_AND, {-a, -b, node(DRC_OR, {a, b})}); }, {}},
      {"or with VCC", [&] { return node(DRC_OR, {a, DB_VCC_ID}); }, {}},
  };
  // This c hides the literal c only inside the loop; the lambdas captured the outer one. Each tree
  // is built just before its rewrite, so only one case's nodes exist at a time.
  for (const auto& c : cases) {
    drc_tree_node* form = sop(c.make());
    EXPECT_EQ(terms_of(form), c.terms) << c.what;
    release(form);
  }
  // An exclusive or of a sub-tree T and a literal: T not-b + not-T b.
  drc_tree_node* form = sop(node(DRC_XOR, {node(DRC_AND, {a, c}), b}));
  // With T = a c, T not-b gives {a, -b, c}; not-T is not-a or not-c, which times b gives {-a, b}
  // and {b, -c}, each sorted by magnitude.
  EXPECT_EQ(terms_of(form), (Terms{{a, -b, c}, {-a, b}, {b, -c}}));
  release(form);
}

TEST_F(Trees, LiteralsSortByMagnitudeWithTheLaterOfEqualOnesFirst) {
  const std::int32_t a = v_[0], b = v_[1], c = v_[2];
  using Literals = std::vector<std::int32_t>;
  const struct {
    Literals in, sorted;
  } cases[] = {
      {{}, {}},
      {{-b}, {-b}},
      {{c, -a, b}, {-a, b, c}},
      {{a, -a}, {-a, a}},
      {{-a, a}, {a, -a}},
      {{b, c, -b, b}, {b, -b, b, c}},
      {{c, b, a, -c}, {a, b, -c, c}},
      {{-c, -b, -a, c, b, a}, {a, -a, b, -b, c, -c}},
  };
  for (const auto& c : cases) {
    Literals literals = c.in;
    // Sorts in place. The empty case passes a count of zero, where data() may be null, so the sort
    // must not read through the pointer then.
    drc_sort_terms(literals.data(), static_cast<int>(literals.size()));
    EXPECT_EQ(literals, c.sorted) << ::testing::PrintToString(c.in);
  }
}

TEST_F(Trees, SeventySixTermsAreTooComplex) {
  // (x1 or y1)(x2 or y2)... multiplies out to 2^k terms: 128 past the limit.
  std::vector<std::int32_t> more;
  for (int k = 0; k < 6; ++k) more.push_back(input());
  drc_tree_node* product = drc_alloc_node();
  product->op = DRC_AND;
  // The seven sums use 14 different variables, so no product cancels or absorbs another and all
  // 2^7 = 128 would remain.
  for (int k = 0; k < 7; ++k) drc_add_child(product, node(DRC_OR, {k < 6 ? more[k] : v_[7], v_[k]}));
  release(sop(product));
  EXPECT_EQ(drc_logic_too_complex, 1);
}

// --- The hazard test ---------------------------------------------------------------------------

class Hazards : public Trees {
 protected:
  // The entries the consensus test makes for a sum given as terms.
  drc_hazard_list test(const std::vector<std::vector<std::int32_t>>& terms) {
    drc_tree_node* sum = drc_alloc_node();
    sum->op = DRC_OR;
    for (const auto& t : terms) {
      // A one-literal term can be stored in two ways: as a literal of the sum itself, or as an AND
      // child with one literal. The consensus test treats them differently, so the flag selects
      // which one is built.
      if (t.size() == 1 && single_literals_) {
        drc_add_literal(sum, t[0]);
        continue;
      }
      drc_tree_node* term = drc_alloc_node();
      term->op = DRC_AND;
      for (std::int32_t l : t) drc_add_literal(term, l);
      drc_add_child(sum, term);
    }
    drc_hazard_list list;
    // The check leaves the sum to its caller, hence the release after it.
    drc_check_tree(sum, &list, 1, v_[7]);
    release(sum);
    return list;
  }
  bool single_literals_ = false;
};

TEST_F(Hazards, ConsensusTestFindsUncoveredHazardsOnly) {
  const std::int32_t a = v_[0], b = v_[1], c = v_[2];
  // With b = c = 1 both terms depend on a alone, one needing it true and the other false, so no
  // term holds the output while a changes.
  drc_hazard_list found = test({{a, b}, {-a, c}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].variable_name, name_of(a));
  EXPECT_EQ(found[0].conditions, (std::vector<std::string>{"'" + name_of(b) + "' = 1", "'" + name_of(c) + "' = 1"}));
  // The signals of the conditions come first and the changing variable last.
  EXPECT_EQ(found[0].signals, (std::vector<std::int32_t>{b, c, a}));
  EXPECT_TRUE(test({{a, b}, {-a, c}, {b, c}}).empty()) << "covered by the consensus term";
  // The consensus over a would contain b and not b, which is never true, so there is no input at
  // which the hazard could show.
  EXPECT_TRUE(test({{a, b}, {-a, -b}}).empty()) << "two variables differ";
  single_literals_ = true;
  EXPECT_TRUE(test({{a}, {-a, b}}).empty()) << "single literals take no part";
  single_literals_ = false;
  // Built as AND children this time, a and not a do form a pair. Nothing is left over to serve as
  // a condition, so the warning's condition argument is a single space.
  found = test({{a}, {-a}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].conditions.empty());
  drc_report_error(&found[0], v_[7], "before");
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_EQ(warnings()[0].args.at(2), " ");
}

// A pair of terms with one variable in opposite polarities is a hazard
// whichever of the two holds it true, among few variables or many.
TEST_F(Hazards, EitherTermMayHoldTheTrueLiteral) {
  const std::int32_t a = v_[0], b = v_[1], c = v_[2], d = v_[3], e = v_[4], f = v_[5];
  const struct {
    const char* what;
    std::vector<std::vector<std::int32_t>> terms;
    std::vector<std::int32_t> variables;  // of the entries, in order
  } cases[] = {
      {"true first", {{a, b}, {-a, c}}, {a}},
      {"complemented first", {{-a, c}, {a, b}}, {a}},
      {"complemented first, later variable", {{-b, c}, {a, b}}, {b}},
      {"shared complemented literal", {{-a, -b}, {a, -b}}, {a}},
      {"the last of six variables", {{a, b, c, d, -e}, {a, b, c, d, e, f}}, {e}},
      {"two pairs", {{-a, b}, {a, c}, {-c, d}}, {a, c}},
      {"covered", {{-a, b}, {a, c}, {b, c}}, {}},
      {"two variables differ", {{-a, -b}, {a, b}}, {}},
      {"no variable in common", {{a, b}, {c, -d}}, {}},
  };
  for (const auto& k : cases) {
    std::vector<std::string> names;
    // The list returned by test lives until the loop ends, as the range holds it.
    for (const drc_hazard_error& entry : test(k.terms)) names.push_back(entry.variable_name);
    std::vector<std::string> expected;
    for (std::int32_t v : k.variables) expected.push_back(name_of(v));
    EXPECT_EQ(names, expected) << k.what;
  }
}

TEST_F(Hazards, BeforeAndAfterEntriesAreMatchedIgnoringCase) {
  auto entry = [](const char* variable, std::vector<std::string> conditions) {
    drc_hazard_error e;
    e.level = 1;
    e.variable_name = variable;
    e.conditions = std::move(conditions);
    return e;
  };
  // Entry A matches a in both name and condition once case is ignored, so four entries give three
  // warnings.
  drc_hazard_list before = {entry("A", {"'B' = 1"}), entry("c", {"'d' = 0"})};
  drc_hazard_list after = {entry("e", {"'f' = 1"}), entry("a", {"'b' = 1"})};
  drc_compare_and_report_errors(&before, &after, v_[7]);
  std::vector<std::string> stages;
  for (const Message& m : warnings()) stages.push_back(m.args.at(4));
  EXPECT_EQ(stages, (std::vector<std::string>{"before and after", "before", "after"}));
}

// Condition lists up to 248 characters go into the warning; longer ones
// are sent as M-73-15 pieces of at most 256 characters.
TEST_F(Hazards, LongConditionListsAreSentInPieces) {
  auto report = [&](std::size_t total) {
    // Each call starts with no messages, so the counts below belong to one report.
    drc_test::messages().clear();
    drc_hazard_error e;
    e.level = 0;
    e.variable_name = "v";
    // Texts of 20 characters joined by ", ", the last one sized to the total.
    std::size_t length = 0;
    // Stops with 21 to 42 characters left for the last text. A total of 248 takes ten texts of 20
    // with separators, 220 characters, and a last one of 28.
    while (total - length > 42) {
      e.conditions.push_back(std::string(20, 'x'));
      length += 22;
    }
    e.conditions.push_back(std::string(total - length, 'y'));
    drc_report_error(&e, v_[7], "after");
  };
  report(248);
  ASSERT_EQ(warnings().size(), 1u);
  // The extra characters are the leading space and the five of " and " after the list.
  EXPECT_EQ(warnings()[0].args.at(2).size(), 248u + 1 + 5);
  EXPECT_EQ(count(DRC_M_CONDITIONS), 0);
  report(249);
  EXPECT_EQ(warnings().at(0).args.at(2), " <see condition list> and ");
  report(1000);
  std::string joined;
  for (const Message& m : drc_test::messages()) {
    if (m.id != DRC_M_CONDITIONS) continue;
    EXPECT_LE(m.args.at(0).size(), 256u);
    // Pieces break between conditions and drop the separator there, so it is put back to compare
    // the total length.
    joined += (joined.empty() ? "" : ", ") + m.args.at(0);
  }
  EXPECT_EQ(joined.size(), 1000u);
  // Three pieces of 256 and their separators hold at most 772 of the 1000 characters.
  EXPECT_GE(count(DRC_M_CONDITIONS), 4);
}

// --- Builders ---------------------------------------------------------------------------------------

class Builders : public Trees {
 protected:
  // The tree of a gate-netlist signal, or its returned literal.
  std::pair<drc_tree_node*, std::int32_t> prims(std::int32_t ref) {
    // The builder returns either a tree or, with a null tree, a single literal through this
    // variable.
    std::int32_t literal = 0;
    drc_tree_node* tree = drc_build_tree_from_prims(ref, &literal);
    return {tree, literal};
  }
};

TEST_F(Builders, GateNetlistSignalsBecomeTreesOrLiterals) {
  const std::int32_t a = v_[0], b = v_[1];
  const std::int32_t reg = dff(a, b);
  auto [t1, l1] = prims(gate(DBRT_NOT, {reg}));
  EXPECT_EQ(t1, nullptr);
  EXPECT_EQ(l1, -reg);
  // XOR with VCC complements the other side; XNOR with VCC passes it.
  EXPECT_EQ(prims(gate(DBRT_XOR, {reg, DB_VCC_ID})).second, -reg);
  EXPECT_EQ(prims(gate(DBRT_XNOR, {DB_VCC_ID, reg})).second, reg);
  EXPECT_EQ(prims(gate(DBRT_XNOR, {reg, DB_GND_ID})).second, -reg);
  // An inverted AND is a NAND over its inputs.
  const std::int32_t g = gate(DBRT_AND2, {a, b});
  auto [t2, l2] = prims(-gate(DBRT_OR2, {g, g}));
  ASSERT_NE(t2, nullptr);
  // The negative reference turns only the root OR into NOR; the gate g below it stays an AND.
  EXPECT_EQ(t2->op, DRC_NOR);
  EXPECT_EQ(t2->children[0]->op, DRC_AND);
  release(t2);
  // A gate fed back into itself holds its own reference as a literal.
  const std::int32_t loop = gate(DBRT_AND2, {a, 0});
  // A gate's reference exists only once it is created, so the loop is closed afterwards by
  // replacing the placeholder input.
  set_source(loop, 1, loop);
  auto [t3, l3] = prims(loop);
  ASSERT_NE(t3, nullptr);
  EXPECT_EQ(std::vector<std::int32_t>(t3->literals, t3->literals + t3->literal_count),
            (std::vector<std::int32_t>{a, loop}));
  release(t3);
  // The path mark must be cleared when tracing ends, or a later trace would take this gate for a
  // loop.
  EXPECT_EQ(drc_mark_path.test(loop), false);
}

TEST_F(Builders, SynthesizedLogicAndItsConstants) {
  const std::int32_t ia = input_cell(v_[0]), ib = input_cell(v_[1]);
  std::int32_t value = 0;
  // The sign of the reference applies to the constant: a negated product of VCC is GND, and below
  // a negated sum of GND is VCC.
  EXPECT_EQ(drc_pterm_is_vcc_or_gnd(-pterm({DB_VCC_ID}), &value), 1);
  EXPECT_EQ(value, DB_GND_ID);
  EXPECT_EQ(drc_equation_is_vcc_or_gnd(-equation({{DB_GND_ID}}), &value), 1);
  EXPECT_EQ(value, DB_VCC_ID);
  // A constant product term is left out of its equation's tree.
  drc_tree_node* eq = drc_trace_equation(equation({{ia, ib}, {DB_GND_ID}}));
  ASSERT_NE(eq, nullptr);
  EXPECT_EQ(eq->op, DRC_OR);
  // The OR stays even though only one term is left under it.
  EXPECT_EQ(eq->child_count, 1);
  release(eq);
  // A cell of two constant equations is an XOR of two constants; a cell
  // named negatively by a factor is complemented at its root.
  const std::int32_t constant = cell(RDFCOM, equation({{DB_VCC_ID}}), equation({{DB_GND_ID}}));
  drc_tree_node* x = drc_trace_rdf(constant);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->op, DRC_XOR);
  EXPECT_EQ(std::vector<std::int32_t>(x->literals, x->literals + 2), (std::vector<std::int32_t>{1, -1}));
  release(x);
  const std::int32_t logic = cell(RDFCOM, equation({{ia}}), equation({{ib}}));
  drc_tree_node* p = drc_trace_pterm(pterm({-logic}));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->children[0]->op, DRC_XNOR);
  release(p);
}

// A chain of 100,000 buffers is traced without exhausting the stack, and a
// chain of gates past 5000 nodes is too complex.
TEST_F(Builders, LongChainsAreTracedWithinTheLimits) {
  std::int32_t s = gate(DBRT_AND2, {v_[0], v_[1]});
  // Half of the 100,000 gates invert. That even count cancels out, so the root must still be
  // DRC_AND; losing one inversion would change the operator.
  for (int k = 0; k < 100000; ++k) s = gate(k % 2 ? DBRT_NOT : DBRT_SOFT, {s});
  auto [tree, literal] = prims(s);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->op, DRC_AND);
  release(tree);
  std::int32_t g = v_[0];
  // The 6000 gates are nested through their first input, and k % 7 cycles the second through v_[1]
  // to v_[7].
  for (int k = 0; k < 6000; ++k) g = gate(DBRT_AND2, {g, v_[1 + k % 7]});
  auto [deep, none] = prims(g);
  EXPECT_EQ(drc_logic_too_complex, 1);
  release(deep);
  drc_logic_too_complex = 0;
}

}  // namespace
