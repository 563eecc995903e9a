// Source-equation expansion: gate trees with left association and operator
// precedence, NOT elimination into De Morgan gates, the WIRE that replaces
// the equation, synthesis suffixes, the factor-table limit, equations that
// name a deleted record, and every expanded tree equal to its equation.

#include <random>

#include "logsyn/ls_msg_ids.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_equation;
using ls_test::make_input;
using Tokens = std::vector<std::int32_t>;

constexpr std::int32_t EXPAND_AND = LS_TOK_AND, EXPAND_OR = LS_TOK_OR, EXPAND_XOR = LS_TOK_XOR,
                       EXPAND_OPEN = LS_TOK_OPEN, EXPAND_CLOSE = LS_TOK_CLOSE, EXPAND_NOT = LS_TOK_NOT_PREFIX,
                       EXPAND_NOT_AFTER = LS_TOK_NOT_POSTFIX;

// One two-input gate as the database holds it: its record type and signed source ids, where a
// negative id means the complement of that record. Source 0 holds the right operand and source 1
// the left, so a.b reads {DBRT_AND2, b, a}.
struct Gate {
  int type;
  std::int32_t s0, s1;
  bool operator==(const Gate&) const = default;
};

// Fixture with six inputs, the first four also named a to d. A test either builds its equations
// and calls expand_all, or calls begin() itself when it expands in several steps or expects the
// expansion to fail.
class Expand : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    for (auto& id : in) id = make_input();
    a = in[0], b = in[1], c = in[2], d = in[3];
  }
  // Runs the expansion; the gates made, in id order.
  std::vector<Gate> expand_all() {
    // begin() adds constant records of its own, so it has to run before the next free id is read;
    // otherwise first_gate_ would point at a constant.
    if (!begun_) begin();
    // db_get_last_record() is one past the highest id in use, so it is the id the first new gate
    // receives.
    first_gate_ = db_get_last_record();
    EXPECT_EQ(ls_expand_all_src_equations(), 1);
    return gates_from(first_gate_);
  }
  // Walks the ids from first up to the end of the database and keeps valid logic gates. Validity
  // is tested first because a freed id has no record whose type could be looked up.
  std::vector<Gate> gates_from(std::int32_t first) {
    std::vector<Gate> out;
    for (std::int32_t id = first; id < db_get_last_record(); ++id)
      if (db_is_valid_record(id) && db_record_info_array[db_ptr(id)->type].flags & DB_LOGIC_GATE)
        out.push_back({db_ptr(id)->type, *db_source(db_ptr(id), 0), *db_source(db_ptr(id), 1)});
    return out;
  }
  // The signed source of the wire that took the equation's id; a negative result means the wire
  // passes the complement.
  std::int32_t wire_source(std::int32_t eq) {
    EXPECT_EQ(db_ptr(eq)->type, DBRT_WIRE);
    return *db_source(db_ptr(eq), 0);
  }

  std::array<std::int32_t, 6> in{};
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  std::int32_t first_gate_ = 0;
};

TEST_F(Expand, ASingleOperandMakesNoGate) {
  std::int32_t e1 = make_equation({a});
  // Parentheses and NOT around one operand need no gate: the inversion ends up as the sign of the
  // wire's source.
  std::int32_t e2 = make_equation({EXPAND_OPEN, EXPAND_NOT, b, EXPAND_CLOSE});
  EXPECT_TRUE(expand_all().empty());
  EXPECT_EQ(wire_source(e1), a);
  EXPECT_EQ(wire_source(e2), -b);
}

TEST_F(Expand, ChainsAssociateLeftAndAndBindsTighterThanOr) {
  make_equation({a, EXPAND_AND, b, EXPAND_AND, c});
  std::vector<Gate> gates = expand_all();
  ASSERT_EQ(gates.size(), 2u);
  EXPECT_EQ(gates[0], (Gate{DBRT_AND2, b, a}));
  // a.b.c becomes AND2(b, a) and then AND2(c, that gate). Right association would have paired c
  // with b first.
  EXPECT_EQ(gates[1], (Gate{DBRT_AND2, c, first_gate_}));
}

TEST_F(Expand, PrecedenceDecidesWhichGateIsMadeFirst) {
  // The gate types depend on whether NOT elimination inverted the list; the
  // operands of the first gate do not.
  struct Case {
    const char* what;
    Tokens tokens;
    std::int32_t right, left;
  };
  // In "a + b ^ c" a plain left-to-right reading would pair a with b; expecting c and b shows that
  // XOR is taken before OR.
  const Case cases[] = {
      {"a + b.c", {a, EXPAND_OR, b, EXPAND_AND, c}, c, b},
      {"a ^ b + c", {a, EXPAND_XOR, b, EXPAND_OR, c}, b, a},
      {"a + b ^ c", {a, EXPAND_OR, b, EXPAND_XOR, c}, c, b},
  };
  begin();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::int32_t eq = make_equation(k.tokens);
    // Gates of earlier cases stay in the database, so each case notes its own starting id, after
    // its equation has been made.
    std::int32_t from = db_get_last_record();
    ASSERT_EQ(ls_expand_all_src_equations(), 1);
    std::vector<Gate> gates = gates_from(from);
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_EQ(DB_ABS(gates[0].s0), k.right);
    EXPECT_EQ(DB_ABS(gates[0].s1), k.left);
    // The second gate must read the first, on either side and in either polarity.
    EXPECT_TRUE(DB_ABS(gates[1].s0) == from || DB_ABS(gates[1].s1) == from);
    EXPECT_EQ(DB_ABS(wire_source(eq)), from + 1);
  }
}

TEST_F(Expand, ANotOverAGroupMakesTheDualGateOrAnInvertedWire) {
  std::int32_t e1 = make_equation({c, EXPAND_AND, EXPAND_NOT, EXPAND_OPEN, a, EXPAND_AND, b, EXPAND_CLOSE});
  std::int32_t e2 = make_equation({EXPAND_NOT, EXPAND_OPEN, a, EXPAND_AND, b, EXPAND_CLOSE});
  // The equations are expanded in id order: c.(a.b)' takes the first two gate ids and (a.b)' alone
  // the third.
  std::vector<Gate> gates = expand_all();
  ASSERT_EQ(gates.size(), 3u);
  EXPECT_EQ(gates[0], (Gate{DBRT_OR2, -b, -a}));  // -2 arrives: De Morgan's OR
  EXPECT_EQ(gates[1], (Gate{DBRT_AND2, first_gate_, c}));
  EXPECT_EQ(wire_source(e1), first_gate_ + 1);
  // NOT(a.b) alone is built inverted: an AND2 and the wire's complement.
  EXPECT_EQ(gates[2], (Gate{DBRT_AND2, b, a}));
  EXPECT_EQ(wire_source(e2), -(first_gate_ + 2));
}

TEST_F(Expand, GatesCarryTheEquationsLocationAndConsecutiveSuffixes) {
  std::int32_t eq = make_equation({a, EXPAND_AND, b, EXPAND_OR, c});
  db_rec<db_node>(eq)->line = 12;
  // With 4 as the last suffix used, the two gates of a.b + c get 5 and 6, and the equation's
  // counter ends at 6.
  db_rec<db_node>(eq)->previous_synthesis_suffix = 4;
  expand_all();
  for (int k = 0; k < 2; ++k) {
    const db_node* g = db_rec<db_node>(first_gate_ + k);
    EXPECT_EQ(g->line, 12);
    EXPECT_EQ(g->synthesized_from, eq);
    EXPECT_EQ(g->machine, eq);
    EXPECT_EQ(g->synthesis_suffix, 5 + k);
  }
  EXPECT_EQ(db_rec<db_node>(eq)->previous_synthesis_suffix, 6);
}

TEST_F(Expand, TwoHundredAndSixRecordsFitAnEquationAndTheNextOneFails) {
  std::vector<std::int32_t> ops;
  // Each operand is a different input, so the number of operands equals the number of records the
  // equation names.
  for (int k = 0; k < 207; ++k) ops.push_back(make_input());
  Tokens ok_list, bad_list;
  for (int k = 0; k < 206; ++k) {
    if (k) ok_list.push_back(EXPAND_OR);
    ok_list.push_back(ops[k]);
  }
  bad_list = ok_list;
  bad_list.insert(bad_list.end(), {EXPAND_OR, ops[206]});
  std::int32_t good = make_equation(ok_list);
  std::int32_t bad = make_equation(bad_list);
  begin();
  // The result is 0 as soon as one equation fails, yet the equation that fits has still become a
  // wire; the failed one keeps its type.
  EXPECT_EQ(ls_expand_all_src_equations(), 0);
  EXPECT_EQ(db_ptr(good)->type, DBRT_WIRE);
  EXPECT_EQ(db_ptr(bad)->type, DBRT_EQUATION);
  EXPECT_EQ(ls_test::count_reported(LS_F_TOO_COMPLEX), 2);
}

TEST_F(Expand, AnEquationNamingADeletedRecordIsReportedAndDropped) {
  std::int32_t gone = make_input();
  std::int32_t unused = make_equation({a, EXPAND_AND, gone});
  std::int32_t read = make_equation({b, EXPAND_OR, gone});
  std::int32_t reader = ls_test::make_gate(DBRT_OUTPUT, {read});
  std::int32_t next = make_equation({a, EXPAND_OR, b});
  // The record is freed only after the equations have been built, so their token lists still hold
  // its id.
  db_free_record(gone);
  // expand_all also expects a result of 1: a bad operand is reported without failing the whole
  // expansion.
  expand_all();
  EXPECT_EQ(ls_test::count_reported(LS_E_BAD_OPERAND), 2);
  EXPECT_FALSE(db_is_valid_record(unused));
  // Still read by a pin: kept, as a wire without a source.
  ASSERT_TRUE(db_is_valid_record(read));
  EXPECT_EQ(db_ptr(read)->type, DBRT_WIRE);
  EXPECT_EQ(*db_source(db_ptr(read), 0), 0);
  EXPECT_EQ(*db_source(db_ptr(reader), 0), read);
  // The equation after the two bad ones is still expanded.
  EXPECT_EQ(db_ptr(next)->type, DBRT_WIRE);
}

TEST_F(Expand, ExpandedTreesEqualTheirEquations) {
  std::mt19937 rng(21);
  // Appends one random operand, which is a leaf or a parenthesised group, with optional NOTs
  // before and after it. It is a std::function so that the lambda can call itself.
  std::function<void(Tokens&, int)> gen = [&](Tokens& out, int depth) {
    if (rng() % 4 == 0) out.push_back(EXPAND_NOT);
    // Beyond depth 3 a leaf is forced, which ends the recursion at depth 4.
    if (depth > 3 || rng() % 3 == 0) {
      // About one leaf in nine is a constant: 1 for VCC, or its complement -1 for ground.
      out.push_back(rng() % 9 == 0 ? (rng() % 2 ? 1 : -1) : in[rng() % in.size()]);
    } else {
      out.push_back(EXPAND_OPEN);
      gen(out, depth + 1);
      static const std::int32_t ops[] = {EXPAND_AND, EXPAND_OR, EXPAND_XOR};
      // One to three further operands follow the first, so a group has two to four, with mixed
      // operators and no inner parentheses to settle their order.
      for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
        out.push_back(ops[rng() % 3]);
        gen(out, depth + 1);
      }
      out.push_back(EXPAND_CLOSE);
    }
    if (rng() % 5 == 0) out.push_back(EXPAND_NOT_AFTER);
  };
  // The tokens are kept beside the id because the expansion turns the equation record into a wire,
  // leaving nothing there to compare with.
  std::vector<std::pair<std::int32_t, Tokens>> equations;
  for (int k = 0; k < 120; ++k) {
    Tokens t;
    gen(t, 0);
    equations.push_back({make_equation(t), t});
  }
  begin();
  ASSERT_EQ(ls_expand_all_src_equations(), 1);
  ls_oracle::Evaluator ev({in.begin(), in.end()});
  for (auto& [id, tokens] : equations) {
    SCOPED_TRACE(::testing::PrintToString(tokens));
    // The evaluator reads the list up to a terminating 0, which make_equation was not given.
    tokens.push_back(0);
    ASSERT_EQ(db_ptr(id)->type, DBRT_WIRE);
    auto diff = ls_oracle::find_difference(
        ev, [&](ls_oracle::Evaluator& v) { return v.value(id); },
        [&](ls_oracle::Evaluator& v) { return v.tokens(tokens.data()); });
    EXPECT_FALSE(diff.has_value());
  }
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(ev.errors().empty()) << ev.errors().front();
}

}  // namespace
