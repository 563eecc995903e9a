// Register, latch and enable equations: the data pair of each storage
// primitive rewritten into the next state of a D register (T to D, JK and
// SR in every polarity the inversion decision picks, latches as feedback
// with and without the hazard term, clock enables built into the data),
// checked by the oracle against the primitive's behaviour; and the token
// lists of the rewrites.

#include <functional>

#include "genlib/ge_cfg.h"

#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_gate;
using Tokens = std::vector<std::int32_t>;
using Next = std::function<bool(ls_oracle::Evaluator&)>;

class RegEq : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    for (auto& id : in) id = ls_test::make_input();
    begin();
    fresh_equation();
  }
  void TearDown() override {
    ls_force_clk_ena_synthesis = 0;
    Run::TearDown();
  }
  // A one-literal equation, as calculated inputs hold.
  std::int32_t eq_of(std::int32_t id) { return ls_test::make_db_equation({{id}}); }
  // A primitive of `type` with data sources d0, d1, clock and enable equations.
  std::int32_t prim(int type, std::int32_t d0, std::int32_t d1, std::int32_t clock, std::int32_t enable) {
    if (type == DBRT_LATCH) return make_gate(type, {d0, d1, enable});
    return make_gate(type, {d0, d1, clock, 0, 0, enable});
  }
  // Expands the data pair of p; the expression equals `next` for every
  // value of the inputs and of p's own output.
  void expect_next_state(std::int32_t p, const Next& next, int* latch = nullptr, int* enable = nullptr) {
    fresh_equation();
    int l = 0, e = 0;
    std::int32_t t1 = ls_get_equ_type(p, 0, 1), t0 = ls_get_equ_type(p, 0, 0);
    ASSERT_EQ(ls_do_expand(p, t1, ls_source(p, 0), t0, ls_source(p, 1), &l, &e), 1);
    ls_expr* top = ls_get_arg_stack(0);
    int inverted = ls_eq->inverted;
    std::vector<std::int32_t> inputs(in.begin(), in.end());
    inputs.push_back(p);
    ls_oracle::Evaluator ev(inputs);
    auto diff = ls_oracle::find_difference(
        ev, [&](ls_oracle::Evaluator& v) { return v.expr(top) != (inverted != 0); }, next);
    EXPECT_FALSE(diff.has_value()) << "record type " << db_ptr(p)->type << " differs at " << *diff;
    EXPECT_TRUE(ev.errors().empty());
    if (latch != nullptr) *latch = l;
    if (enable != nullptr) *enable = e;
  }
  std::array<std::int32_t, 7> in{};
};

TEST_F(RegEq, RegisterConversionsGiveTheNextStateOfAD) {
  const std::int32_t a = in[0], b = in[1], c = in[2], d = in[3], e = in[4], f = in[5];
  std::int32_t clock = eq_of(in[6]);
  // J and K each as a single signal or as a sum the expansion builds
  // complemented, so that every combination of inverted parts occurs.
  std::int32_t j_sum = make_gate(DBRT_OR2, {make_gate(DBRT_OR2, {a, b}), c});
  std::int32_t k_sum = make_gate(DBRT_OR2, {make_gate(DBRT_OR2, {d, e}), f});
  auto v = [](ls_oracle::Evaluator& ev, std::int32_t id) { return ev.value(id); };
  struct Case {
    const char* what;
    int type;
    std::int32_t d0, d1;
    Next next;
  };
  std::vector<Case> cases;
  auto jk = [&](std::int32_t j, std::int32_t k, std::int32_t q, ls_oracle::Evaluator& ev) {
    return v(ev, q) ? !v(ev, k) : v(ev, j);
  };
  for (int type : {DBRT_JKFFE, DBRT_SRFFE}) {
    for (std::int32_t j : {a, j_sum})
      for (std::int32_t k : {d, k_sum}) cases.push_back({"JK or SR", type, j, k, {}});
  }
  cases.push_back({"T", DBRT_TFFE, a, 0, {}});
  cases.push_back({"D with a second data input", DBRT_DFFE, a, b, {}});
  for (Case& k : cases) {
    std::int32_t p = prim(k.type, k.d0, k.d1, clock, 0);
    std::int32_t d0 = k.d0, d1 = k.d1;
    if (k.type == DBRT_JKFFE)
      k.next = [=](ls_oracle::Evaluator& ev) { return jk(d0, d1, p, ev); };
    else if (k.type == DBRT_SRFFE)
      // S and R together are not a defined input of an SR flip-flop; there
      // the rewrite toggles, as a JK does.
      k.next = [=](ls_oracle::Evaluator& ev) { return jk(d0, d1, p, ev); };
    else if (k.type == DBRT_TFFE)
      k.next = [=](ls_oracle::Evaluator& ev) { return v(ev, d0) != v(ev, p); };
    else
      k.next = [=](ls_oracle::Evaluator& ev) { return v(ev, d0) != v(ev, d1); };
    expect_next_state(p, k.next);
  }
  // SR proper: S sets, R clears, neither holds.
  std::int32_t sr = prim(DBRT_SRFFE, a, b, clock, 0);
  expect_next_state(sr, [&](ls_oracle::Evaluator& ev) {
    bool s = v(ev, a), r = v(ev, b), q = v(ev, sr);
    return s && r ? !q : s || (!r && q);
  });
}

TEST_F(RegEq, ClockEnablesStayOnTheRegisterOrGoIntoTheData) {
  const std::int32_t t = in[0], dd = in[1], g = in[2];
  std::int32_t clock = eq_of(in[6]);
  std::int32_t enable = eq_of(g);
  auto v = [](ls_oracle::Evaluator& ev, std::int32_t id) { return ev.value(id); };
  // The device's macrocells take any enable on an ENA input with a product
  // term of its own: T XOR Q, nothing built.
  ASSERT_GT(ls_ddf.lc_port_count, 5);
  ddf_port& ena_port = ls_ddf.lc_ports[5];
  struct Restore {
    ddf_port& port;
    const ddf_port shipped;
    ~Restore() { port = shipped; }
  } restore{ena_port, ena_port};
  ena_port = ddf_port{{1, 0, 0, 0, 1, 0}};
  int latch = 0, built = 0;
  std::int32_t tff = prim(DBRT_TFFE, t, 0, clock, enable);
  expect_next_state(tff, [&](ls_oracle::Evaluator& ev) { return v(ev, t) != v(ev, tff); }, &latch, &built);
  EXPECT_EQ(built, 0);
  // An enable the device cannot take: (T AND ENA) XOR Q, when the project
  // asks for it, and when the macrocells have no ENA input at all (no
  // product term, whatever the expression mask says).
  auto t_and_enable = [&](ls_oracle::Evaluator& ev) { return (v(ev, t) && v(ev, g)) != v(ev, tff); };
  ls_force_clk_ena_synthesis = 1;
  expect_next_state(tff, t_and_enable, &latch, &built);
  EXPECT_EQ(built, 1);
  ls_force_clk_ena_synthesis = 0;
  ena_port = ddf_port{{0, 0, 0, 0, 1, 0}};
  built = 0;
  expect_next_state(tff, t_and_enable, &latch, &built);
  EXPECT_EQ(built, 1);
  std::int32_t dffe = prim(DBRT_DFFE, dd, 0, clock, enable);
  expect_next_state(dffe, [&](ls_oracle::Evaluator& ev) { return v(ev, g) ? v(ev, dd) : v(ev, dffe); }, &latch,
                    &built);
  ena_port = ddf_port{{1, 0, 0, 0, 1, 0}};
  ls_force_clk_ena_synthesis = 1;
  // The VCC enable is never built, even when the enable must be a constant.
  built = 0;
  std::int32_t on = prim(DBRT_DFFE, dd, 0, clock, ls_eq_vcc_id);
  expect_next_state(on, [&](ls_oracle::Evaluator& ev) { return v(ev, dd); }, &latch, &built);
  EXPECT_EQ(built, 0);
  // An absent enable always enables.
  std::int32_t none = prim(DBRT_DFFE, dd, 0, clock, 0);
  expect_next_state(none, [&](ls_oracle::Evaluator& ev) { return v(ev, dd); }, &latch, &built);
  EXPECT_EQ(built, 0);
  ls_force_clk_ena_synthesis = 0;
  // A device whose enable needs a global clock: a clock from logic puts the
  // enable into the data, (D AND ENA) OR (Q AND NOT ENA); a global clock
  // does not.
  ls_ddf.hdr.flags |= 0x1000;
  std::int32_t dff = prim(DBRT_DFFE, dd, 0, clock, enable);
  expect_next_state(dff, [&](ls_oracle::Evaluator& ev) { return v(ev, g) ? v(ev, dd) : v(ev, dff); }, &latch, &built);
  EXPECT_EQ(built, 1);
  built = 0;
  std::int32_t global = make_gate(DBRT_GLOBAL, {in[6], 0});
  std::int32_t fast = prim(DBRT_DFFE, dd, 0, eq_of(global), enable);
  expect_next_state(fast, [&](ls_oracle::Evaluator& ev) { return v(ev, dd); }, &latch, &built);
  EXPECT_EQ(built, 0);
}

TEST_F(RegEq, ALatchWithoutALatchModeBecomesFeedback) {
  const std::int32_t dd = in[0], g = in[1];
  auto v = [](ls_oracle::Evaluator& ev, std::int32_t id) { return ev.value(id); };
  std::int32_t latch_rec = prim(DBRT_LATCH, dd, 0, 0, eq_of(g));
  int latch = 0, built = 0;
  expect_next_state(latch_rec, [&](ls_oracle::Evaluator& ev) { return v(ev, dd); }, &latch, &built);
  EXPECT_EQ(latch, 0);
  ls_ddf.hdr.flags |= 0x2000;
  for (const char* hazard : {"0", "1"}) {
    ge_put_app_cfg("project", "AVOID_STATIC_HAZARD", hazard);
    expect_next_state(latch_rec, [&](ls_oracle::Evaluator& ev) { return v(ev, g) ? v(ev, dd) : v(ev, latch_rec); },
                      &latch, &built);
    EXPECT_EQ(latch, 1);
  }
  ge_put_app_cfg("project", "AVOID_STATIC_HAZARD", nullptr);
}

TEST_F(RegEq, TheRewritesAppendTheirTokens) {
  const std::int32_t a = in[0], b = in[1], g = in[2];
  std::int32_t q = make_gate(DBRT_DFFE, {a});
  constexpr std::int32_t O = LS_TOK_OPEN, C = LS_TOK_CLOSE, AND = LS_TOK_AND, OR = LS_TOK_OR;
  auto run = [&](const std::function<int(std::int32_t*, int*)>& body) {
    std::int32_t list[64] = {O, a};
    int position = 2;
    list[position] = 0;
    EXPECT_EQ(body(list, &position), 1);
    return Tokens(list, list + position);
  };
  EXPECT_EQ(run([&](std::int32_t* l, int* p) { return ls_make_t_equ(q, l, p, 64); }), (Tokens{O, a, LS_TOK_XOR, q}));
  EXPECT_EQ(run([&](std::int32_t* l, int* p) { return ls_make_enable_for_tff(g, l, p, 64); }),
            (Tokens{O, a, C, AND, O, g, C}));
  EXPECT_EQ(run([&](std::int32_t* l, int* p) { return ls_make_enable(q, g, l, p, 64, 0); }),
            (Tokens{O, a, C, AND, O, g, C, OR, q, AND, O, -g, C}));
  EXPECT_EQ(run([&](std::int32_t* l, int* p) { return ls_make_enable(q, g, l, p, 64, 1); }),
            (Tokens{O, a, C, AND, O, O, g, C, OR, q, C, OR, q, AND, O, -g, C}));
  // JK with J = a and K = b, neither part inverted.
  auto jk = run([&](std::int32_t* l, int* p) { return ls_make_jk_equ(q, b, l, p, 1, 64); });
  EXPECT_EQ(jk, (Tokens{O, a, AND, -q, OR, b, AND, q, C, LS_TOK_XOR, q}));
}

}  // namespace
