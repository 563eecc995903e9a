// Primitive reduction as a table: registers by their preset, clear, clock,
// enable and data values, latches, tri-state and open-drain buffers; the
// result, the mark kept in the record and the message given once.

#include "ps_testenv.h"

namespace {

using ls_test::make_gate;
using ls_test::make_input;

class Reduce : public ps_test::Synth {
 protected:
  void SetUp() override {
    Synth::SetUp();
    begin();
    // The generated parts invert the clear input; these rows give the
    // values as the register's inputs see them.
    for (int slot : {PS_CLR, PS_PRE, PS_OE})
      if (slot < ls_ddf.lc_port_count) ls_ddf.lc_ports[slot].w[3] = 0;
    x = make_input();
    y = make_input();
  }
};

TEST_F(Reduce, RegistersByTheirControlValues) {
  constexpr std::int32_t V = DB_VCC_ID, G = DB_GND_ID, S = 2;  // S: a signal
  struct Row {
    const char* what;
    std::int32_t prn, clrn, clk, ena, d0, d1;
    std::int32_t result;  // 0: the register itself
    std::uint32_t flag;
    msg_id message;
  };
  const Row rows[] = {
      {"preset and clear both asserted", G, G, S, V, S, G, V, PS_TO_VCC, PS_E_PRESET_AND_CLEAR},
      {"preset asserted, clear inactive", G, V, S, V, S, G, V, PS_TO_VCC, PS_W_REGISTER_VCC},
      {"preset asserted, clear a signal", G, S, S, V, S, G, V, PS_TO_VCC, PS_W_REGISTER_VCC},
      {"clear asserted, preset inactive", V, G, S, V, S, G, G, PS_TO_GND, PS_W_REGISTER_GND},
      {"clear asserted, preset a signal", S, G, S, V, S, G, G, PS_TO_GND, PS_W_REGISTER_GND},
      {"data VCC XOR VCC", V, V, S, V, V, V, G, PS_TO_GND, PS_W_REGISTER_GND},
      {"constant clock", V, V, V, V, S, G, G, PS_TO_GND, PS_W_REGISTER_FROZEN},
      {"enable off, preset inactive", V, V, S, G, S, G, G, PS_TO_GND, PS_W_REGISTER_GND},
      {"enable off, preset a signal", S, V, S, G, S, G, 0, 0, PS_W_REGISTER_FROZEN},
      {"preset asserted, clear of many terms", G, 0, S, V, S, G, 0, 0, 0},
      {"everything a signal", S, S, S, S, S, G, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ps_test::reported().clear();
    auto e = [&](std::int32_t v) { return v == S ? lit(x) : lit(v); };
    std::int32_t clrn = r.clrn == 0 ? ls_test::make_db_equation({{x}, {y}}) : e(r.clrn);
    std::int32_t reg = make_gate(DBRT_DFFE, {e(r.d0), e(r.d1), e(r.clk), clrn, e(r.prn), e(r.ena)});
    std::int32_t want = r.result == 0 ? reg : r.result;
    EXPECT_EQ(ps_reduce(reg), want);
    EXPECT_EQ(db_ptr(reg)->flags & (PS_TO_GND | PS_TO_VCC), r.flag);
    EXPECT_EQ(ps_test::reported(), r.message != 0 ? std::vector<msg_id>{r.message} : std::vector<msg_id>{});
    // Later calls answer from the mark, without a message.
    db_ptr(reg)->flags &= ~PS_REDUCED;
    EXPECT_EQ(ps_reduce(reg), want);
    EXPECT_EQ(ps_test::reported().size(), r.message != 0 ? 1u : 0u);
  }
}

// A register powers up at 0 and, with no preset, loads a 1 only at a
// rising clock edge: a clock equation that the register's own 0 holds
// constant (it clocks itself) never gives one, and the register is GND.
// The equations are sums of products; `self` stands for the register.
TEST_F(Reduce, ARegisterWhoseClockItsOwnZeroHoldsStillIsGnd) {
  constexpr std::int32_t self = 0x7fffffff;
  struct Row {
    const char* what;
    std::vector<std::vector<std::int32_t>> clock;  // in terms of x, y and self (negated: complemented)
    bool preset;                                   // preset by x
    bool gnd;
  };
  const Row rows[] = {
      {"its output", {{self}}, false, true},
      {"its complement", {{-self}}, false, true},
      {"its output AND an input", {{self, 1}}, false, true},
      {"its complement OR an input", {{-self}, {1}}, false, true},
      {"products that all read its output", {{self, 1}, {self, -2}}, false, true},
      {"its output OR an input", {{self}, {1}}, false, false},
      {"its complement AND an input", {{-self, 1}}, false, false},
      {"its output, preset by an input", {{self}}, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ps_test::reported().clear();
    const std::int32_t reg = make_gate(DBRT_DFFE, {lit(x), lit(DB_GND_ID), lit(x), lit(DB_VCC_ID),
                                                   r.preset ? lit(x) : lit(DB_VCC_ID), lit(DB_VCC_ID)});
    std::vector<std::vector<std::int32_t>> terms;
    for (const auto& product : r.clock) {
      terms.emplace_back();
      for (std::int32_t f : product) {
        const std::int32_t signal = DB_ABS(f) == self ? reg : DB_ABS(f) == 1 ? x : y;
        terms.back().push_back(f < 0 ? -signal : signal);
      }
    }
    ps_source(reg, PS_CLK) = ls_test::make_db_equation(terms);
    EXPECT_EQ(ps_reduce(reg), r.gnd ? DB_GND_ID : reg);
    EXPECT_EQ(ps_test::reported(),
              r.gnd ? std::vector<msg_id>{PS_W_REGISTER_SELF_CLOCKED} : std::vector<msg_id>{});
  }
}

// With no preset a register powers up at 0 and loads its data at each
// clock: data that is 0 while the register holds 0 (its own output, a T
// of GND) keeps it at 0, and it is GND.  The data is the XOR of two
// equations; `self` stands for the register, 2 for an input.
TEST_F(Reduce, ARegisterWhoseDataItsOwnZeroHoldsAtZeroIsGnd) {
  constexpr std::int32_t self = 0x7fffffff, in = 2, V = DB_VCC_ID, G = DB_GND_ID;
  struct Row {
    const char* what;
    int type;
    std::vector<std::vector<std::int32_t>> in1,
        in2;      // in terms of self and the input (negated: complemented)
    bool preset;  // preset by the input
    bool gnd;
  };
  const Row rows[] = {
      {"D its output", DBRT_DFFE, {{self}}, {{G}}, false, true},
      {"D GND XOR its output", DBRT_DFFE, {{G}}, {{self}}, false, true},
      {"D its complement XOR VCC", DBRT_DFFE, {{-self}}, {{V}}, false, true},
      {"D its output AND an input", DBRT_DFFE, {{self, in}}, {{G}}, false, true},
      {"T GND", DBRT_TFFE, {{G}}, {{G}}, false, true},
      {"T its output", DBRT_TFFE, {{self}}, {{G}}, false, true},
      {"D its complement", DBRT_DFFE, {{-self}}, {{G}}, false, false},
      {"D its output OR an input", DBRT_DFFE, {{self}, {in}}, {{G}}, false, false},
      {"D its output XOR an input", DBRT_DFFE, {{self}}, {{in}}, false, false},
      {"D its output, preset by an input", DBRT_DFFE, {{self}}, {{G}}, true, false},
      {"T VCC", DBRT_TFFE, {{V}}, {{G}}, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ps_test::reported().clear();
    const std::int32_t reg = make_gate(r.type, {lit(x), lit(DB_GND_ID), lit(y), lit(DB_VCC_ID),
                                                r.preset ? lit(x) : lit(DB_VCC_ID), lit(DB_VCC_ID)});
    auto equation = [&](const std::vector<std::vector<std::int32_t>>& sop) {
      std::vector<std::vector<std::int32_t>> terms;
      for (const auto& product : sop) {
        terms.emplace_back();
        for (std::int32_t f : product) {
          const std::int32_t m = DB_ABS(f);
          const std::int32_t signal = m == self ? reg : m == in ? x : 0;
          terms.back().push_back(signal == 0 ? f : f < 0 ? -signal : signal);
        }
      }
      return ls_test::make_db_equation(terms);
    };
    ps_source(reg, PS_IN1) = equation(r.in1);
    ps_source(reg, PS_IN2) = equation(r.in2);
    EXPECT_EQ(ps_reduce(reg), r.gnd ? DB_GND_ID : reg);
    EXPECT_EQ(ps_test::reported(), r.gnd ? std::vector<msg_id>{PS_W_REGISTER_GND} : std::vector<msg_id>{});
  }
}

// A latch powers up at 0: one enabled by its own output never opens and
// is GND; enabled by its complement, or by its output OR an input, it
// opens and stays a latch.
TEST_F(Reduce, ALatchWhoseEnableItsOwnZeroHoldsOffIsGnd) {
  struct Row {
    const char* what;
    std::vector<std::vector<std::int32_t>> enable;  // 1: the latch, 2: x (negated: complemented)
    bool gnd;
  };
  const Row rows[] = {
      {"its output", {{1}}, true},
      {"its output AND an input", {{1, 2}}, true},
      {"its complement", {{-1}}, false},
      {"its output OR an input", {{1}, {2}}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ps_test::reported().clear();
    const std::int32_t latch = make_gate(DBRT_LATCH, {lit(y), lit(DB_GND_ID), lit(x)});
    std::vector<std::vector<std::int32_t>> terms;
    for (const auto& product : r.enable) {
      terms.emplace_back();
      for (std::int32_t f : product) {
        const std::int32_t signal = DB_ABS(f) == 1 ? latch : x;
        terms.back().push_back(f < 0 ? -signal : signal);
      }
    }
    ps_source(latch, 2) = ls_test::make_db_equation(terms);
    EXPECT_EQ(ps_reduce(latch), r.gnd ? DB_GND_ID : latch);
    EXPECT_EQ(ps_test::reported(), r.gnd ? std::vector<msg_id>{PS_W_LATCH_NEVER_ENABLED} : std::vector<msg_id>{});
  }
}

TEST_F(Reduce, LatchesTriStatesAndOpenDrains) {
  struct Row {
    const char* what;
    int type;
    std::int32_t s0, s1, s2;
    bool bidir;
    std::int32_t result;  // 0: the record itself
    int type_after;
    msg_id message;
  };
  const Row rows[] = {
      {"latch always transparent", DBRT_LATCH, 2, DB_GND_ID, DB_VCC_ID, false, 0, DBRT_MCELL, PS_W_LATCH_TRANSPARENT},
      {"transparent latch of a constant", DBRT_LATCH, DB_VCC_ID, DB_GND_ID, DB_VCC_ID, false, DB_VCC_ID, DBRT_MCELL,
       PS_W_LATCH_TRANSPARENT},
      {"latch never enabled", DBRT_LATCH, 2, DB_GND_ID, DB_GND_ID, false, DB_GND_ID, DBRT_LATCH,
       PS_W_LATCH_NEVER_ENABLED},
      {"tri-state always enabled", DBRT_TRI, 2, DB_GND_ID, DB_VCC_ID, false, 0, DBRT_SOFT, 0},
      {"tri-state of a bidirectional pin", DBRT_TRI, 2, DB_GND_ID, DB_VCC_ID, true, 0, DBRT_TRI, 0},
      {"tri-state never enabled", DBRT_TRI, 2, DB_GND_ID, DB_GND_ID, false, 0, DBRT_TRI, PS_W_TRI_NEVER_ENABLED},
      {"open drain of one signal twice", DBRT_OPNDRN, 2, 2, 2, false, DB_GND_ID, DBRT_SOFT, 0},
      {"open drain of a signal", DBRT_OPNDRN, 2, DB_GND_ID, 2, false, 0, DBRT_OPNDRN, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ps_test::reported().clear();
    auto e = [&](std::int32_t v) { return v == 2 ? lit(x) : lit(v); };
    std::int32_t id = make_gate(r.type, {e(r.s0), e(r.s1), e(r.s2)});
    if (r.bidir) db_ptr(id)->flags |= PS_DRIVES_BIDIR;
    EXPECT_EQ(ps_reduce(id), r.result == 0 ? id : r.result);
    EXPECT_EQ(db_ptr(id)->type, r.type_after);
    EXPECT_EQ(ps_test::reported(), r.message != 0 ? std::vector<msg_id>{r.message} : std::vector<msg_id>{});
  }
}

TEST_F(Reduce, ConstantPinsAreReportedByTheXorOfTheirInputs) {
  EXPECT_EQ(ps_get_vcc_gnd_source(make_gate(DBRT_OUTPUT, {lit(DB_VCC_ID), lit(DB_GND_ID)})), DB_VCC_ID);
  EXPECT_EQ(ps_get_vcc_gnd_source(make_gate(DBRT_OUTPUT, {lit(DB_GND_ID), lit(DB_GND_ID)})), DB_GND_ID);
  EXPECT_EQ(ps_get_vcc_gnd_source(make_gate(DBRT_OUTPUT, {lit(x), lit(DB_GND_ID)})), 0);
}

}  // namespace

// A register synthesis folded before its readers were built (it loads
// GND) is warned about once, and is not counted as held by the
// held-register rule, which the compile weighs.
TEST_F(Reduce, RegistersFoldedEarlyAreWarnedAboutOnce) {
  ps_test::reported().clear();
  const int before = ps_registers_held_at_zero;
  std::int32_t reg = make_gate(DBRT_DFFE, {0, 0, x, DB_VCC_ID, DB_VCC_ID, DB_VCC_ID});
  ps_report_held_register(reg);
  ps_report_held_register(reg);
  EXPECT_EQ(ps_registers_held_at_zero, before);
  EXPECT_EQ(ps_test::reported(), std::vector<msg_id>{PS_W_REGISTER_GND});
}
