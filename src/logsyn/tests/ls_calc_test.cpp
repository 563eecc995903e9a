// Equation calculation on whole designs: D, T, JK and SR registers, a
// latch built as feedback, clock enables kept and built into the data, a
// combinational loop through a SOFT buffer; every primitive input ends as a
// DB_EQUATION within its budget and the oracle finds each output and each
// next state equal to the logic it came from.  Also the naming through
// equations, carry chains, the marks of the two passes, inserted buffers
// and global signals used in logic.

#include <functional>
#include <map>

#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_oracle::pair;
using ls_test::expect_all_inputs_are_equations;
using ls_test::expect_equal;
using ls_test::make_db_equation;
using ls_test::make_gate;

class Calc : public ls_test::Run {
 protected:
  void design_keeps_its_logic(bool force_enables);
};

// Runs the calculation on a design of every kind of storage primitive; the
// clock enables are built into the data when `force_enables` is set and
// stay on the registers otherwise.
void Calc::design_keeps_its_logic(bool force_enables) {
  std::vector<std::int32_t> in;
  for (int k = 0; k < 7; ++k) in.push_back(ls_test::make_input());
  const std::int32_t a = in[0], b = in[1], c = in[2], d = in[3], g = in[4], clk = in[5], en = in[6];
  std::int32_t dff = make_gate(DBRT_DFFE, {make_gate(DBRT_XOR, {a, make_gate(DBRT_AND2, {b, c})}), 0, clk, 0, 0, en});
  std::int32_t tff = make_gate(DBRT_TFFE, {make_gate(DBRT_OR2, {a, d}), 0, clk, 0, 0, 0});
  std::int32_t jkff = make_gate(DBRT_JKFFE, {make_gate(DBRT_AND2, {a, dff}), make_gate(DBRT_NOR2, {b, tff}), clk, 0, 0, 0});
  std::int32_t srff = make_gate(DBRT_SRFFE, {make_gate(DBRT_AND2, {c, -d}), make_gate(DBRT_AND2, {-c, d}), clk, 0, 0, en});
  std::int32_t latch = make_gate(DBRT_LATCH, {make_gate(DBRT_OR2, {jkff, srff}), 0, g});
  // A SOFT in a combinational loop: s = a OR (s AND b).
  std::int32_t soft = make_gate(DBRT_SOFT, {0, 0});
  std::int32_t loop = make_gate(DBRT_OR2, {a, make_gate(DBRT_AND2, {soft, b})});
  ls_source(soft, 0) = loop;
  std::int32_t mix = make_gate(DBRT_XNOR, {make_gate(DBRT_AND2, {latch, soft}), make_gate(DBRT_OR2, {tff, -c})});
  std::vector<std::int32_t> outs;
  for (std::int32_t s : {dff, tff, jkff, srff, latch, soft, mix}) outs.push_back(make_gate(DBRT_OUTPUT, {s}));
  std::map<std::int32_t, std::vector<std::int32_t>> before;
  for (std::int32_t r : {dff, tff, jkff, srff, latch})
    before[r] = {ls_source(r, 0), ls_source(r, 1), r == latch ? ls_source(r, 2) : ls_source(r, 5)};
  std::vector<std::int32_t> out_sources;
  for (std::int32_t o : outs) out_sources.push_back(ls_source(o, 0));

  begin();
  ls_ddf.hdr.flags |= 0x2000;  // latches as feedback
  ls_force_clk_ena_synthesis = force_enables ? 1 : 0;
  ls_calc_all_equations();
  ls_force_clk_ena_synthesis = 0;

  EXPECT_TRUE(ls_test::reported().empty()) << std::hex << ls_test::reported().front().id;
  EXPECT_EQ(db_ptr(tff)->type, DBRT_DFFE);
  EXPECT_EQ(db_ptr(jkff)->type, DBRT_DFFE);
  EXPECT_EQ(db_ptr(srff)->type, DBRT_DFFE);
  EXPECT_EQ(db_ptr(latch)->type, DBRT_MCELL);
  EXPECT_EQ(db_ptr(soft)->type, DBRT_MCELL);
  if (force_enables) {
    EXPECT_EQ(ls_source(dff, 5), ls_eq_vcc_id);
  }
  expect_all_inputs_are_equations();

  std::vector<std::int32_t> cut = in;
  for (std::int32_t r : {dff, tff, jkff, srff, latch, soft}) cut.push_back(r);
  auto v = [](ls_oracle::Evaluator& ev, std::int32_t id) { return ev.value(id); };
  auto was = [&](std::int32_t r, int k) { return before[r][static_cast<std::size_t>(k)]; };
  // The next state a register now takes: its data pair when its enable (an
  // equation, or always on) is on.
  auto next = [&](auto& ev, std::int32_t r) {
    std::int32_t e = ls_source(r, 5);
    return e == 0 || v(ev, e) ? pair(ev, r) : v(ev, r);
  };
  expect_equal(cut, "D with enable", [&](auto& ev) { return next(ev, dff); },
               [&](auto& ev) { return v(ev, was(dff, 2)) ? v(ev, was(dff, 0)) : v(ev, dff); });
  expect_equal(cut, "T", [&](auto& ev) { return pair(ev, tff); },
               [&](auto& ev) { return v(ev, was(tff, 0)) != v(ev, tff); });
  expect_equal(cut, "JK", [&](auto& ev) { return pair(ev, jkff); },
               [&](auto& ev) { return v(ev, jkff) ? !v(ev, was(jkff, 1)) : v(ev, was(jkff, 0)); });
  expect_equal(cut, "SR with enable", [&](auto& ev) { return next(ev, srff); }, [&](auto& ev) {
    bool s = v(ev, was(srff, 0)), r = v(ev, was(srff, 1)), q = v(ev, srff);
    bool next = s && r ? !q : s || (!r && q);
    return v(ev, was(srff, 2)) ? next : q;
  });
  expect_equal(cut, "latch", [&](auto& ev) { return pair(ev, latch); },
               [&](auto& ev) { return v(ev, was(latch, 2)) ? v(ev, was(latch, 0)) : v(ev, latch); });
  expect_equal(cut, "loop through the SOFT", [&](auto& ev) { return pair(ev, soft); },
               [&](auto& ev) { return v(ev, loop); });
  for (std::size_t k = 0; k < outs.size(); ++k)
    expect_equal(cut, "output", [&](auto& ev) { return pair(ev, outs[k]); },
                 [&](auto& ev) { return v(ev, out_sources[k]); });
}

TEST_F(Calc, ADesignWithEnablesInTheDataKeepsItsLogic) { design_keeps_its_logic(true); }

TEST_F(Calc, ADesignWithEnablesOnTheRegistersKeepsItsLogic) { design_keeps_its_logic(false); }

TEST_F(Calc, NamesAreTracedThroughAtMostEightEquations) {
  std::int32_t reg = make_gate(DBRT_DFFE, {ls_test::make_input()});
  std::int32_t chain = reg;
  std::vector<std::int32_t> eqs;
  for (int k = 0; k < 9; ++k) {
    chain = make_db_equation({{chain}});
    db_rec<db_db_equation>(chain)->src1 = k == 0 ? reg : eqs.back();
    eqs.push_back(chain);
  }
  begin();
  EXPECT_EQ(ls_trace_id_2_report(eqs[7], 5), reg);
  EXPECT_EQ(ls_trace_id_2_report(eqs[8], 5), 5);
  EXPECT_EQ(ls_trace_id_2_report(-reg, 5), reg);
}

TEST_F(Calc, WithoutPinsOnlyInsertedBuffersAreCalculated) {
  std::int32_t a = ls_test::make_input();
  std::int32_t carry = make_gate(DBRT_CARRY, {a});
  std::int32_t inserted = make_gate(DBRT_SOFT, {carry, 0});
  db_ptr(inserted)->flags |= LS_FLAG_SYNTHESIZED;
  std::int32_t plain = make_gate(DBRT_SOFT, {a, 0});
  begin();
  ls_calc_all_equations();
  EXPECT_EQ(db_ptr(carry)->type, DBRT_WIRE);
  EXPECT_NE(db_ptr(inserted)->flags & LS_FLAG_CALCULATED, 0u);
  EXPECT_EQ(db_ptr(ls_source(inserted, 0))->type, DBRT_DB_EQUATION);
  EXPECT_EQ(db_ptr(plain)->flags & LS_FLAG_CALCULATED, 0u);
  EXPECT_EQ(ls_source(plain, 0), a);
}

TEST_F(Calc, AnOutputDrivenThroughSoftsAndARegisterIsCalculatedThroughout) {
  std::int32_t a = ls_test::make_input(), b = ls_test::make_input();
  std::int32_t deep = make_gate(DBRT_SOFT, {make_gate(DBRT_AND2, {a, b}), 0});
  std::int32_t reg = make_gate(DBRT_DFFE, {make_gate(DBRT_XOR, {deep, a}), 0});
  std::int32_t mid = make_gate(DBRT_SOFT, {make_gate(DBRT_OR2, {reg, b}), 0});
  std::int32_t top = make_gate(DBRT_SOFT, {make_gate(DBRT_XOR, {mid, a}), 0});
  make_gate(DBRT_OUTPUT, {top});
  begin();
  ls_calc_all_equations();
  // The small SOFT buffers are dissolved into the logic that reads them;
  // the records the equations still name are calculated.
  for (std::int32_t id : {top, reg}) EXPECT_NE(db_ptr(id)->flags & LS_FLAG_CALCULATED, 0u) << id;
  for (std::int32_t id : {mid, deep}) EXPECT_EQ(db_ptr(id)->flags & LS_FLAG_CALCULATED, 0u) << id;
  expect_all_inputs_are_equations();
  // Marks of the device-specific passes stay off on this device.
  for (std::int32_t id : {top, mid, reg, deep})
    EXPECT_EQ(db_ptr(id)->flags & (LS_FLAG_FEEDS_TRI | LS_FLAG_PUSHBACK), 0u);
}

TEST_F(Calc, FeedersOfTriStateBuffersAreMarkedAndCalculatedAgain) {
  std::int32_t a = ls_test::make_input(), b = ls_test::make_input(), oe = ls_test::make_input();
  // The one-signal buffer dissolves; the tri-state buffer then reads the
  // feeder, which is marked and calculated again in the second pass.
  std::int32_t feeder = make_gate(DBRT_SOFT, {make_gate(DBRT_AND2, {a, b}), 0});
  std::int32_t buffer = make_gate(DBRT_SOFT, {feeder, 0});
  std::int32_t tri = make_gate(DBRT_TRI, {buffer, 0, make_gate(DBRT_AND2, {oe, a})});
  make_gate(DBRT_OUTPUT, {tri});
  begin();
  ls_ddf.hdr.flags |= 0x400;
  ls_calc_all_equations();
  EXPECT_NE(db_ptr(feeder)->flags & LS_FLAG_FEEDS_TRI, 0u);
  EXPECT_NE(db_ptr(feeder)->flags & LS_FLAG_CALCULATED, 0u);
  expect_all_inputs_are_equations();
}

TEST_F(Calc, ATriStateBufferEnabledDirectlyMarksNothing) {
  std::int32_t a = ls_test::make_input(), b = ls_test::make_input(), oe = ls_test::make_input();
  std::int32_t feeder = make_gate(DBRT_SOFT, {make_gate(DBRT_AND2, {a, b}), 0});
  std::int32_t tri = make_gate(DBRT_TRI, {feeder, 0, make_gate(DBRT_GLOBAL, {oe, 0})});
  make_gate(DBRT_OUTPUT, {tri});
  begin();
  ls_ddf.hdr.flags |= 0x400;
  ls_calc_all_equations();
  EXPECT_EQ(db_ptr(feeder)->flags & LS_FLAG_FEEDS_TRI, 0u);
}

TEST_F(Calc, AGlobalSignalInsideAProductTermIsReportedOnce) {
  std::int32_t pin = ls_test::make_input(), a = ls_test::make_input();
  std::int32_t global = make_gate(DBRT_GLOBAL, {pin, 0});
  std::int32_t alone = make_gate(DBRT_DFFE, {a, 0, global});
  std::int32_t r1 = make_gate(DBRT_DFFE, {make_gate(DBRT_AND2, {global, a})});
  std::int32_t r2 = make_gate(DBRT_DFFE, {make_gate(DBRT_OR2, {global, -a})});
  for (std::int32_t r : {alone, r1, r2}) make_gate(DBRT_OUTPUT, {r});
  begin();
  ls_calc_all_equations();
  EXPECT_EQ(ls_test::count_reported(LS_W_GLOBAL_IN_LOGIC), 1);
}

// An output whose equation names 250 registers, one product term each:
// 500 symbols, more than the usual table of 209 holds and more than the
// first larger one.  They are collected into larger tables, every register
// is reached and calculated, nothing is reported, and the next record gets
// the usual table again.
TEST_F(Calc, ARecordOfMoreSymbolsThanTheUsualTableIsCollectedIntoALargerOne) {
  const std::int32_t a = ls_test::make_input(), clk = ls_test::make_input();
  std::vector<std::int32_t> regs;
  std::vector<std::vector<std::int32_t>> terms;
  for (int k = 0; k < 250; ++k) {
    regs.push_back(make_gate(DBRT_DFFE, {make_db_equation({{k % 2 == 0 ? a : -a}}), 0, make_db_equation({{clk}})}));
    terms.push_back({regs.back()});
  }
  const std::int32_t out = make_gate(DBRT_OUTPUT, {make_db_equation(terms)});
  begin();
  db_ptr(out)->flags |= LS_FLAG_CALCULATED;  // its equation stands as built
  ls_calc_equations(out, 1);
  EXPECT_EQ(ls_test::count_reported(LS_F_SYMBOLS_FULL), 0);
  EXPECT_TRUE(ls_test::reported().empty()) << std::hex << ls_test::reported().front().id;
  EXPECT_EQ(ls_num_ps_tab_entries, LS_PS_TAB_ENTRIES);
  int calculated = 0;
  for (std::int32_t r : regs) calculated += (db_ptr(r)->flags & LS_FLAG_CALCULATED) != 0 ? 1 : 0;
  EXPECT_EQ(calculated, 250);
}

// Two comparisons as the design compiler builds them: serial chains of
// gates, least significant bit first, each bit's OR in a SOFT buffer and the
// chain cut by one; the nodes are WIREs entered before their logic.
//   n0 = !(i0 # i1 # i2 # i3)   n1 = !(i4 $ n0)   n2 = !n1   n3 = !(n0 # i3 # i4)
//   n4 = !(n3 $ n1)   n5 = (i0, n0, i3, n2) <= (n3, n4, n1, n1)   n6 = n5   n7 = !n3
//   out = (n5, i2, i1, n6) < (i0, n7, n4, n3)
// The output's best fit comes from the attempt that dissolves small SOFTs
// and takes shared expanders; the attempt keeping the SOFTs enters more
// factors before that fit is stored, and its expanders must stay its own.
TEST_F(Calc, AFitKeptFromAnEarlierAttemptStoresItsOwnExpanders) {
  std::vector<std::int32_t> in;
  for (int k = 0; k < 5; ++k) in.push_back(ls_test::make_input());
  const std::int32_t i0 = in[0], i1 = in[1], i2 = in[2], i3 = in[3], i4 = in[4];
  std::vector<std::int32_t> nodes;
  for (int k = 0; k < 9; ++k) nodes.push_back(make_gate(DBRT_WIRE, {0}));
  std::size_t next_node = 0;
  auto node = [&](std::int32_t logic) {
    std::int32_t id = nodes[next_node++];
    ls_source(id, 0) = logic;
    return id;
  };
  auto g = [](int type, std::vector<std::int32_t> s) { return make_gate(type, s); };
  auto inv = [&](std::int32_t s) { return g(DBRT_NOT, {s}); };
  auto soft = [&](std::int32_t s) { return g(DBRT_SOFT, {s, 0}); };
  // a < b, or a <= b; bits least significant first.
  auto compare = [&](const std::vector<std::pair<std::int32_t, std::int32_t>>& bits, bool or_equal) {
    std::int32_t r = 0;
    for (std::size_t k = 0; k < bits.size(); ++k) {
      const auto [a, b] = bits[k];
      std::int32_t decides = g(DBRT_AND2, {inv(a), b});
      std::int32_t keeps = soft(g(DBRT_OR2, {inv(a), b}));
      if (k == 0) r = or_equal ? g(DBRT_OR2, {keeps, decides}) : decides;
      else r = g(DBRT_OR2, {g(DBRT_AND2, {r, keeps}), decides});
      if (k == 2 && or_equal) r = soft(r);
    }
    return or_equal ? r : soft(r);
  };
  std::int32_t n0 = node(inv(g(DBRT_OR2, {g(DBRT_OR2, {g(DBRT_OR2, {i0, i1}), i2}), i3})));
  std::int32_t n1 = node(inv(g(DBRT_XOR, {i4, n0})));
  std::int32_t n2 = node(inv(n1));
  std::int32_t n3 = node(inv(g(DBRT_OR2, {g(DBRT_OR2, {n0, i3}), i4})));
  std::int32_t n4 = node(inv(g(DBRT_XOR, {n3, n1})));
  std::int32_t n5 = node(compare({{n2, n1}, {i3, n1}, {n0, n4}, {i0, n3}}, true));
  std::int32_t n6 = node(n5);
  std::int32_t n7 = node(inv(n3));
  std::int32_t out = make_gate(DBRT_OUTPUT, {node(compare({{n6, n3}, {i1, n4}, {i2, n7}, {n5, i0}}, false))});

  begin();
  ls_calc_all_equations();
  EXPECT_TRUE(ls_test::reported().empty()) << std::hex << ls_test::reported().front().id;
  auto wanted = [&](ls_oracle::Evaluator& ev) {
    const bool a0 = ev.value(i0), a1 = ev.value(i1), a2 = ev.value(i2), a3 = ev.value(i3), a4 = ev.value(i4);
    const bool m0 = !(a0 || a1 || a2 || a3), m1 = a4 == m0, m2 = !m1, m3 = !(m0 || a3 || a4), m4 = m3 == m1;
    auto number = [](std::initializer_list<bool> bits) {
      int v = 0;
      for (bool b : bits) v = 2 * v + (b ? 1 : 0);
      return v;
    };
    const bool m5 = number({a0, m0, a3, m2}) <= number({m3, m4, m1, m1});
    return number({m5, a2, a1, m5}) < number({a0, !m3, m4, m3});
  };
  expect_equal(in, "comparison", [&](auto& ev) { return pair(ev, out); }, wanted);
}

// The larger tables: a prime about twice the size, none beyond the largest.
TEST(SymbolTableGrowth, APrimeAboutTwiceTheSizeUpToTheLargest) {
  const std::vector<std::pair<int, int>> cases = {{209, 419}, {419, 839}, {3, 7}, {65535, 131071}, {65536, 0}};
  for (const auto& [n, grown] : cases) EXPECT_EQ(ls_grown_ps_tab_entries(n), grown) << n;
}

}  // namespace
