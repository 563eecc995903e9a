// The logic network written as equation tokens: flattening of gate trees
// with their constants and exclusive states, sums of products, product terms,
// states and source equations; SOFT substitution and its limits; loops
// broken at SOFT buffers; automatic SOFT buffers kept or taken out with
// their trial; and reconvergent logic walked in linear time.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using Tokens = std::vector<std::int32_t>;
using ls_test::make_gate;

constexpr std::int32_t O = LS_TOK_OPEN, C = LS_TOK_CLOSE, AND = LS_TOK_AND, OR = LS_TOK_OR, XOR = LS_TOK_XOR;

class Network : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    for (auto& id : in) id = ls_test::make_input();
    a = in[0], b = in[1], c = in[2], d = in[3];
    begin();
    fresh_equation();
  }
  // The token list of a signal, or nothing when the conversion failed.
  std::optional<Tokens> tokens(std::int32_t id, int limit = LS_EQ_BUF_SLOTS) {
    int position = 0;
    ls_eq_buf[0] = 0;
    if (!ls_net_2_equ(id, ls_eq_buf, &position, limit)) return std::nullopt;
    return Tokens(ls_eq_buf, ls_eq_buf + position);
  }
  // The oracle's value of a token list equals that of the signal.
  void expect_same_function(std::int32_t id, const Tokens& list, std::vector<std::int32_t> cut = {}) {
    std::vector<std::int32_t> inputs(in.begin(), in.end());
    inputs.insert(inputs.end(), cut.begin(), cut.end());
    ls_oracle::Evaluator ev(inputs);
    Tokens ended = list;
    ended.push_back(0);
    auto diff = ls_oracle::find_difference(
        ev, [&](ls_oracle::Evaluator& v) { return v.value(id); },
        [&](ls_oracle::Evaluator& v) { return v.tokens(ended.data()); });
    EXPECT_FALSE(diff.has_value()) << "differs at inputs " << *diff;
    EXPECT_TRUE(ev.errors().empty()) << ev.errors().front();
  }
  std::array<std::int32_t, 4> in{};
  std::int32_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(Network, GateTreesAreFlattenedWithTheirConstantsAndInversions) {
  std::int32_t inner_and = make_gate(DBRT_AND2, {b, c});
  std::int32_t inner_or = make_gate(DBRT_OR2, {a, b});
  std::int32_t not_a = make_gate(DBRT_NOT, {a});
  std::int32_t x1 = make_gate(DBRT_XOR, {a, b}), x2 = make_gate(DBRT_XOR, {c, d});
  struct Case {
    const char* what;
    std::int32_t id;
    Tokens expected;
  } cases[] = {
      {"nested AND merged, sources last first", make_gate(DBRT_AND2, {a, inner_and}), {O, c, AND, b, AND, a, C}},
      {"operand known from the enclosing AND", make_gate(DBRT_AND2, {a, inner_or}), {O, O, 1, C, AND, a, C}},
      {"a next to NOT a", make_gate(DBRT_AND2, {a, not_a}), {O, -1, C}},
      {"XOR of XORs not merged", make_gate(DBRT_XOR, {x1, x2}), {O, O, d, XOR, c, C, XOR, O, b, XOR, a, C, C}},
      {"NAND by De Morgan", make_gate(DBRT_NAND2, {a, b}), {O, -b, OR, -a, C}},
      {"XNOR inverts source 0", make_gate(DBRT_XNOR, {a, b}), {O, b, XOR, -a, C}},
      {"source 9 is GND", make_gate(DBRT_AND2, {a, 9}), {O, -1, C}},
      {"constant 1 kept when first", make_gate(DBRT_AND2, {a, 1}), {O, 1, AND, a, C}},
      {"constant 1 dropped after an operand", make_gate(DBRT_AND2, {1, a}), {O, a, C}},
  };
  for (const Case& k : cases) {
    auto got = tokens(k.id);
    ASSERT_TRUE(got.has_value()) << k.what;
    EXPECT_EQ(*got, k.expected) << k.what;
    expect_same_function(k.id, *got);
  }
  EXPECT_EQ(tokens(9), (Tokens{-1}));
}

TEST_F(Network, TwoStatesOfOneMachineNeverHoldTogether) {
  std::int32_t m = ls_test::make_machine();
  std::int32_t s1 = ls_test::make_state(m), s2 = ls_test::make_state(m);
  EXPECT_EQ(tokens(make_gate(DBRT_AND2, {-s1, s2})), (Tokens{O, s2, C}));
  EXPECT_EQ(tokens(make_gate(DBRT_AND2, {s2, -s1})), (Tokens{O, -s1, AND, s2, C}));
  EXPECT_EQ(tokens(make_gate(DBRT_AND2, {s1, s2})), (Tokens{O, -1, C}));
  std::int32_t other = ls_test::make_state(ls_test::make_machine());
  EXPECT_EQ(tokens(make_gate(DBRT_AND2, {s1, other})), (Tokens{O, other, AND, s1, C}));
}

TEST_F(Network, EquationsProductTermsStatesAndSourceEquations) {
  std::int32_t eq = ls_test::make_db_equation({{a, b}, {-c}});
  EXPECT_EQ(tokens(eq), (Tokens{O, O, a, AND, b, C, OR, O, -c, C, C}));
  EXPECT_EQ(tokens(-eq), (Tokens{O, O, -a, OR, -b, C, AND, O, c, C, C}));
  std::int32_t pterm = db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[0];
  std::int32_t state = ls_test::make_state(ls_test::make_machine());
  EXPECT_EQ(tokens(state), (Tokens{state}));
  db_rec<db_state>(state)->pterm_id = pterm;
  EXPECT_EQ(tokens(-state), (Tokens{O, -a, OR, -b, C}));
  std::int32_t source = ls_test::make_equation({a, AND, LS_TOK_NOT_PREFIX, O, b, OR, c, C});
  auto got = tokens(-source);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, (Tokens{O, -a, -AND, LS_TOK_NOT_PREFIX, O, -b, -OR, -c, C, C}));
  std::int32_t reg = make_gate(DBRT_DFFE, {a});
  EXPECT_EQ(tokens(-reg), (Tokens{-reg}));
}

TEST_F(Network, ASoftIsSubstitutedWithinTheLimitsOfItsStrategy) {
  std::int32_t small = make_gate(DBRT_SOFT, {make_gate(DBRT_AND2, {a, b}), 0});
  std::int32_t single = make_gate(DBRT_SOFT, {make_gate(DBRT_NOT, {c}), -1});
  std::int32_t xored = make_gate(DBRT_SOFT, {a, b});
  std::int32_t from_equation = make_gate(DBRT_SOFT, {ls_test::make_db_equation({{a}}), 0});
  ls_eliminate_softs = 1;
  EXPECT_EQ(tokens(small), (Tokens{O, b, AND, a, C}));
  EXPECT_EQ(tokens(xored), (Tokens{xored}));
  EXPECT_EQ(tokens(from_equation), (Tokens{from_equation}));
  // Keeping SOFT buffers: only logic naming one signal is substituted.
  ls_eliminate_softs = 0;
  EXPECT_EQ(tokens(small), (Tokens{small}));
  EXPECT_EQ(tokens(single), (Tokens{O, -c, C}));
}

TEST_F(Network, TheSizeLimitOfASubstitutionFallsWithItsLevel) {
  // A SOFT whose logic names 17 operands stays an operand at level 1; one
  // of 8 is substituted at level 2 but not one of 9.
  auto wide_or = [&](int n) {
    std::int32_t g = ls_test::make_input();
    for (int k = 1; k < n; ++k) g = make_gate(DBRT_OR2, {g, ls_test::make_input()});
    return g;
  };
  ls_eliminate_softs = 1;
  std::int32_t soft17 = make_gate(DBRT_SOFT, {wide_or(17), 0});
  EXPECT_EQ(tokens(soft17), (Tokens{soft17}));
  std::int32_t soft16 = make_gate(DBRT_SOFT, {wide_or(16), 0});
  auto t16 = tokens(soft16);
  EXPECT_EQ(t16->size(), 16u + 15u + 2u);
  std::int32_t inner8 = make_gate(DBRT_SOFT, {wide_or(8), 0});
  std::int32_t inner9 = make_gate(DBRT_SOFT, {wide_or(9), 0});
  std::int32_t outer8 = make_gate(DBRT_SOFT, {make_gate(DBRT_WIRE, {inner8}), 0});
  std::int32_t outer9 = make_gate(DBRT_SOFT, {make_gate(DBRT_WIRE, {inner9}), 0});
  auto t8 = tokens(outer8);
  ASSERT_TRUE(t8.has_value());
  EXPECT_EQ(std::count(t8->begin(), t8->end(), inner8), 0);
  auto t9 = tokens(outer9);
  ASSERT_TRUE(t9.has_value());
  EXPECT_EQ(*t9, (Tokens{O, inner9, C}));
}

TEST_F(Network, ALoopIsBrokenAtItsSoftBuffer) {
  // s = SOFT(a OR (s AND b)): the SOFT becomes a macrocell of its own and
  // the logic reads it as an operand, without any message.
  std::int32_t s = make_gate(DBRT_SOFT, {0, 0});
  std::int32_t loop = make_gate(DBRT_OR2, {a, make_gate(DBRT_AND2, {s, b})});
  ls_source(s, 0) = loop;
  ls_eliminate_softs = 1;
  auto got = tokens(s);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, (Tokens{s}));
  EXPECT_EQ(db_ptr(s)->type, DBRT_MCELL);
  auto through = tokens(loop);
  ASSERT_TRUE(through.has_value());
  expect_same_function(loop, *through, {s});
  EXPECT_TRUE(ls_test::reported().empty());
  // A loop through gates alone cannot be broken: F 17/10 names the gate.
  std::int32_t g = make_gate(DBRT_AND2, {a, 0});
  std::int32_t h = make_gate(DBRT_OR2, {g, b});
  ls_source(g, 1) = make_gate(DBRT_XOR, {h, c});
  EXPECT_FALSE(tokens(g).has_value());
  EXPECT_EQ(ls_test::count_reported(LS_F_LOOP), 1);
}

TEST_F(Network, AutomaticSoftsStayWithAKeptTrialAndLeaveWithADroppedOne) {
  std::int32_t gate = make_gate(DBRT_AND2, {a, b});
  std::int32_t eq = ls_test::make_db_equation({{a, c}, {d}});
  std::int32_t pterm = db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[0];
  std::int32_t top = make_gate(DBRT_OR2, {gate, eq});
  std::int32_t out = make_gate(DBRT_OUTPUT, {top});
  ls_pterm_owner_prim(pterm) = out;
  const std::int32_t last = db_get_last_record();
  const int prims = ls_tot_prims;
  std::vector<unsigned char> gate_before(db_record_size(gate)), pterm_before(db_record_size(pterm));
  std::memcpy(gate_before.data(), db_ptr(gate), gate_before.size());
  std::memcpy(pterm_before.data(), db_ptr(pterm), pterm_before.size());
  ls_add_auto_soft_buf = 1;
  ls_eliminate_softs = 1;
  {
    ls_auto_soft_trial trial;
    auto got = tokens(top);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(db_ptr(gate)->type, DBRT_SOFT);
    EXPECT_EQ(ls_record_type(ls_dbpt_factors(pterm)[0]), DBRT_SOFT);
    expect_same_function(top, *got);
    trial.drop();
  }
  EXPECT_EQ(std::memcmp(gate_before.data(), db_ptr(gate), gate_before.size()), 0);
  EXPECT_EQ(std::memcmp(pterm_before.data() + 8, reinterpret_cast<unsigned char*>(db_ptr(pterm)) + 8,
                        pterm_before.size() - 8),
            0);
  EXPECT_EQ(ls_tot_prims, prims);
  for (std::int32_t id = last; id < db_get_last_record(); ++id) EXPECT_FALSE(db_is_valid_record(id)) << id;
  {
    ls_auto_soft_trial trial;
    ASSERT_TRUE(tokens(top).has_value());
    trial.keep();
  }
  ls_add_auto_soft_buf = 0;
  EXPECT_EQ(db_ptr(gate)->type, DBRT_SOFT);
  std::int32_t copy = ls_source(gate, 0);
  EXPECT_EQ(db_ptr(copy)->type, DBRT_AND2);
  EXPECT_NE(db_ptr(copy)->flags & LS_FLAG_SYNTHESIZED, 0u);
  EXPECT_EQ(db_rec<db_node>(gate)->synthesized_from, copy);
  auto after = tokens(top);
  ASSERT_TRUE(after.has_value());
  expect_same_function(top, *after);
}

TEST_F(Network, ReconvergentLogicIsWalkedOnce) {
  // Sixty levels each reading the level below twice: 2^60 paths.
  std::int32_t g = make_gate(DBRT_AND2, {a, b});
  for (int k = 0; k < 60; ++k) g = make_gate(DBRT_AND2, {g, g});
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(tokens(g), (Tokens{O, b, AND, a, C}));
  // The same for the marking of paths to states, once without and once
  // with a state at the bottom.
  std::int32_t p = make_gate(DBRT_AND2, {a, b}), q = make_gate(DBRT_OR2, {a, b});
  for (int k = 0; k < 60; ++k) {
    std::int32_t np = make_gate(DBRT_AND2, {p, q});
    q = make_gate(DBRT_OR2, {p, q});
    p = np;
  }
  EXPECT_EQ(ls_mark_paths_to_states(p), 0);
  std::int32_t state = ls_test::make_state(ls_test::make_machine());
  std::int32_t top = make_gate(DBRT_AND2, {p, state});
  EXPECT_EQ(ls_mark_paths_to_states(top), 1);
  EXPECT_NE(db_ptr(top)->flags & LS_FLAG_READS_STATE, 0u);
  EXPECT_EQ(db_ptr(p)->flags & LS_FLAG_READS_STATE, 0u);
  db_clear_all_flags(LS_FLAG_READS_STATE);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST_F(Network, AFullTokenListIsReportedAsTooComplex) {
  // Each level doubles the expression: the list fills and F 17/9 follows.
  std::int32_t h = a;
  for (int k = 0; k < 30; ++k) {
    std::int32_t x = make_gate(DBRT_AND2, {h, ls_test::make_input()});
    std::int32_t y = make_gate(DBRT_AND2, {h, ls_test::make_input()});
    h = make_gate(DBRT_OR2, {x, y});
  }
  EXPECT_FALSE(tokens(h).has_value());
  EXPECT_EQ(ls_test::count_reported(LS_F_TOO_COMPLEX), 1);
}

TEST_F(Network, OperandLookupsByTableMatchTheScanOfTheStack) {
  // Random trees of gates over eight inputs and two states of one machine,
  // reading inputs, constants and earlier gates again, true and inverted,
  // through AND, OR and XOR levels and collapsing constants: the token
  // lists and failures are the same with the table of first positions as
  // with the scan, for a fresh stack per conversion and for conversions
  // that insert automatic SOFT buffers inside a dropped trial.
  std::vector<std::int32_t> pool(in.begin(), in.end());
  for (int k = 0; k < 4; ++k) pool.push_back(ls_test::make_input());
  const std::int32_t machine = ls_test::make_machine();
  pool.push_back(ls_test::make_state(machine));
  pool.push_back(ls_test::make_state(machine));
  const int types[] = {DBRT_AND2, DBRT_OR2, DBRT_NAND2, DBRT_NOR2, DBRT_XOR, DBRT_XNOR, DBRT_NOT};
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::vector<std::int32_t> tops;
  for (int g = 0; g < 400; ++g) {
    const int type = types[next(7)];
    auto source = [&]() -> std::int32_t {
      const std::uint32_t r = next(20);
      if (r == 0) return 1;
      if (r == 1) return 9;
      return pool[pool.size() - 1 - next(static_cast<std::uint32_t>(std::min<std::size_t>(pool.size(), 24)))];
    };
    const std::int32_t id = type == DBRT_NOT ? make_gate(type, {source()}) : make_gate(type, {source(), source()});
    pool.push_back(id);
    if (g % 4 == 3) tops.push_back(id);
  }
  auto convert_all = [&](bool indexed, bool softs) {
    ls_flat_position_index = indexed;
    ls_add_auto_soft_buf = softs ? 1 : 0;
    ls_add_all_possible_auto_softs = softs ? 1 : 0;
    std::vector<std::optional<Tokens>> out;
    for (std::int32_t top : tops) {
      ls_auto_soft_trial trial;
      out.push_back(tokens(top));
      trial.drop();
    }
    ls_flat_position_index = true;
    ls_add_auto_soft_buf = 0;
    ls_add_all_possible_auto_softs = 0;
    return out;
  };
  for (bool softs : {false, true}) {
    const auto scanned = convert_all(false, softs);
    const auto indexed = convert_all(true, softs);
    ASSERT_EQ(scanned.size(), indexed.size());
    int converted = 0;
    for (std::size_t k = 0; k < scanned.size(); ++k) {
      EXPECT_EQ(scanned[k], indexed[k]) << "tree " << k << (softs ? " with automatic SOFTs" : "");
      if (scanned[k]) ++converted;
    }
    EXPECT_GT(converted, 50) << (softs ? "with automatic SOFTs" : "");
  }
}

}  // namespace
