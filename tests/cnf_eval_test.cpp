// The netlist model's registers at a clock edge where their inputs or their
// value are unknown (registers start unknown for a chip whose registers may
// power up high): a register takes the value that every choice of the
// unknown ones gives, and is unknown where two choices differ.  A model
// that settles on one choice reads a right chip as wrong.  What the design
// leaves to the part is unknown too: a register cleared and preset at once;
// and a latch's value never depends on the order in which the models visit
// the latches; a clock that the first step's presets set to 1 has not
// risen at the second, and a preset asserted only in the instant before
// the first step's presets acted is a race.  Clears and presets act
// within the step an edge brings them into action; a race through them (a
// pulse that another register ends, a clock that changes and changes back)
// leaves the register unknown, in the design's model and the chip's alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "database/db.h"
#include "support/chip_model.h"
#include "support/qls_cnf_eval.h"
#include "support/qls_compile_shell.h"
#include "support/qls_ohdl.h"
#include "support/qls_testutil.h"

namespace {

using qls_cnf::V0;
using qls_cnf::V1;
using qls_cnf::Value;
using qls_cnf::VX;

// One register of each kind, its data inputs a and b (D and T take a).
constexpr const char* kRegisters = R"(SUBDESIGN top
(
  clk, a, b : INPUT;
  qd, qt, qjk, qsr : OUTPUT;
)
VARIABLE
  rd : DFF;
  rt : TFF;
  rjk : JKFF;
  rsr : SRFF;
BEGIN
  rd.clk = clk;  rd.d = a;
  rt.clk = clk;  rt.t = a;
  rjk.clk = clk;  rjk.j = a;  rjk.k = b;
  rsr.clk = clk;  rsr.s = a;  rsr.r = b;
  qd = rd.q;  qt = rt.q;  qjk = rjk.q;  qsr = rsr.q;
END;
)";

struct Edge {
  const char* output;
  Value q;  // the register's value before the edge
  Value a, b;
  Value taken;
};

// Where one choice would toggle or set a register and the other hold or
// clear it, the register is unknown; where every choice gives one value,
// it has that value.
const Edge kEdges[] = {
    {"QJK", V0, VX, V1, VX},  // J at 1 toggles to 1, J at 0 clears
    {"QJK", V1, VX, V1, V0},  // both give 0
    {"QJK", V1, VX, V0, V1},  // both give 1
    {"QJK", V0, V0, VX, V0},
    {"QJK", VX, V1, V0, V1},
    {"QJK", VX, V0, V1, V0},
    {"QJK", VX, V1, V1, VX},
    {"QSR", V1, VX, V0, V1},
    {"QSR", V0, V0, VX, V0},
    {"QSR", V0, VX, V0, VX},
    {"QSR", V1, VX, V1, VX},  // S at 1 with R at 1 is undefined
    {"QT", V0, VX, V0, VX},
    {"QT", VX, V0, V0, VX},
    {"QD", VX, V1, V0, V1},
};

const char* text(Value v) { return v == V0 ? "0" : v == V1 ? "1" : v == VX ? "X" : "Z"; }
void PrintTo(const Edge& e, std::ostream* os) {
  *os << e.output << " from " << text(e.q) << " with " << text(e.a) << ", " << text(e.b);
}

class RegisterEdge : public ::testing::TestWithParam<Edge> {
 protected:
  void SetUp() override {
    qls_test::write_file(dir_.file("top.tdf"), kRegisters);
    ASSERT_EQ(db_begin(), 1);
    std::string error;
    ASSERT_TRUE(qls_ohdl::compile(dir_.file("top.tdf"), dir_.path(), &design_, &error)) << error;
    db_end();
  }

  // The model with the registers at q: 0 from power-up, 1 after an edge
  // that sets every register, unknown from an unknown power-up.
  void start(qls_cnf::Simulator* s, Value q) {
    if (q == VX) s->power_up_unknown();
    if (q != V1) return;
    clock(s, V1, V0);
  }
  void clock(qls_cnf::Simulator* s, Value a, Value b) {
    s->set("clk", V0);
    s->set("a", a);
    s->set("b", b);
    s->step();
    s->set("clk", V1);
    s->step();
  }

  qls_cnf::CompileShell shell_;
  qls_test::TempDir dir_;
  qls_cnf::Design design_;
};

TEST_P(RegisterEdge, TakesTheValueEveryChoiceGives) {
  const Edge& e = GetParam();
  qls_cnf::Simulator s(design_);
  start(&s, e.q);
  ASSERT_EQ(text(s.output(e.output)), std::string(text(e.q)));
  clock(&s, e.a, e.b);
  EXPECT_EQ(text(s.output(e.output)), std::string(text(e.taken)));
}

INSTANTIATE_TEST_SUITE_P(Cases, RegisterEdge, ::testing::ValuesIn(kEdges),
                         [](const ::testing::TestParamInfo<Edge>& i) {
                           return std::string(i.param.output) + "_" + text(i.param.q) + text(i.param.a) +
                                  text(i.param.b);
                         });

// --- What the design leaves to the part, and latches in any order -------------------------------------------------------------

qls_cnf::Design compiled(const qls_test::TempDir& dir, const char* text) {
  qls_cnf::CompileShell shell;
  qls_test::write_file(dir.file("top.tdf"), text);
  qls_cnf::Design design;
  EXPECT_EQ(db_begin(), 1);
  std::string error;
  EXPECT_TRUE(qls_ohdl::compile(dir.file("top.tdf"), dir.path(), &design, &error)) << error;
  db_end();
  return design;
}

// One step: the inputs named in `inputs` ("d=1 g=0") set, then the output.
std::string step(qls_cnf::Simulator* s, const std::string& inputs, const char* output) {
  for (std::size_t at = 0; at < inputs.size();) {
    const std::size_t eq = inputs.find('=', at), end = std::min(inputs.find(' ', at), inputs.size());
    s->set(inputs.substr(at, eq - at), inputs[eq + 1] == '1' ? V1 : V0);
    at = end + 1;
  }
  s->step();
  return text(s->output(output));
}

// A latch whose enable reads another latch that changes at the same step,
// with the enable 0 before and after: it stays closed, whichever latch the
// model visits first (the designs declare them in both orders).
TEST(LatchOrder, ALatchEnabledByAnotherLatchStaysClosedInEitherOrder) {
  for (const char* order : {"first, second", "second, first"}) {
    SCOPED_TRACE(order);
    qls_test::TempDir dir;
    const std::string text = std::string(R"(SUBDESIGN top
(
  a, e, b, d : INPUT;
  q : OUTPUT;
)
VARIABLE
  )") + order + R"( : LATCH;
BEGIN
  first.d = a;  first.ena = e;
  second.d = d;  second.ena = first.q & b;
  q = second.q;
END;
)";
    const qls_cnf::Design design = compiled(dir, text.c_str());
    qls_cnf::Simulator s(design);
    EXPECT_EQ(step(&s, "a=1 e=1 b=0 d=0", "q"), "0");
    EXPECT_EQ(step(&s, "a=0 e=1 b=1 d=1", "q"), "0");
  }
}

// An expander delivers the complement of its product term, as the
// database's own evaluation takes it; read again through a NOT it is the
// term itself.
TEST(Expander, DeliversTheComplementOfItsProductTerm) {
  qls_test::TempDir dir;
  const qls_cnf::Design design = compiled(dir, R"(SUBDESIGN top
(
  a, b : INPUT;
  y, z : OUTPUT;
)
VARIABLE
  e : NODE;
BEGIN
  e = EXP(a & b);
  y = e;
  z = !e;
END;
)");
  qls_cnf::Simulator s(design);
  const struct {
    const char* inputs;
    const char* y;
  } rows[] = {{"a=0 b=0", "1"}, {"a=1 b=0", "1"}, {"a=0 b=1", "1"}, {"a=1 b=1", "0"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.inputs);
    EXPECT_EQ(step(&s, row.inputs, "y"), row.y);
    EXPECT_EQ(text(s.output("z")), row.y[0] == '1' ? "0" : "1");
  }
}

TEST(UndefinedByTheDesign, ARegisterClearedAndPresetAtOnceIsUnknown) {
  qls_test::TempDir dir;
  const qls_cnf::Design design = compiled(dir, R"(SUBDESIGN top
(
  clk, d, c, p : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;  r.d = d;  r.clrn = c;  r.prn = p;  q = r.q;
END;
)");
  qls_cnf::Simulator s(design);
  EXPECT_EQ(step(&s, "clk=0 d=0 c=1 p=0", "q"), "1");
  EXPECT_EQ(step(&s, "c=0 p=1", "q"), "0");
  EXPECT_EQ(step(&s, "c=0 p=0", "q"), "X");
  EXPECT_EQ(step(&s, "c=1 p=0", "q"), "1");
}

// A register clocked by another's output, that one preset from an input: a
// preset held from power-up sets its register at the first step, and the
// clock it drives has not risen at the second (synthesis takes a register
// whose preset is always active as VCC, a clock that never rises); one
// asserted later makes a rising clock.
struct Preset {
  const char* name;
  const char* steps[3];  // the inputs at each step
  const char* q;         // the clocked register after each step
};
const Preset kPresets[] = {
    {"held from power-up", {"clk=0 d=0 c=1 p=0", "p=0", "p=1"}, "000"},
    {"asserted after power-up", {"clk=0 d=0 c=1 p=1", "p=0", "p=0"}, "001"},
    {"cleared at power-up, then preset", {"clk=0 d=0 c=0 p=1", "c=1 p=0", "p=0"}, "001"},
};

TEST(PowerUp, APresetHeldFromPowerUpMakesNoClockEdge) {
  qls_test::TempDir dir;
  const qls_cnf::Design design = compiled(dir, R"(SUBDESIGN top
(
  clk, d, c, p : INPUT;
  q : OUTPUT;
)
VARIABLE
  s, r : DFF;
BEGIN
  s.clk = clk;  s.d = d;  s.prn = p;  s.clrn = c;
  r.clk = s.q;  r.d = VCC;  q = r.q;
END;
)");
  for (const Preset& row : kPresets) {
    SCOPED_TRACE(row.name);
    qls_cnf::Simulator s(design);
    std::string seen;
    for (const char* inputs : row.steps) seen += step(&s, inputs, "q");
    EXPECT_EQ(seen, row.q);
  }
}

// A register `r` preset while another, `s`, is 0, and `s` preset from
// power-up (by GND or by an input held at 0): every register is 0 from
// power-up only until the presets act, and `s`'s acts at once, so `r`'s
// preset is asserted at no level the logic settles at, only in the instant
// before `s` took its preset.  Whether `r` took it is a race: unknown
// until its clear settles it (synthesis holds `s` as VCC, and the chip's
// `r` never takes the preset).  Read from `s` the other way round, the
// preset is held and sets `r`; one held from power-up by an input sets it
// too.
struct PowerUpPreset {
  const char* name;
  const char* s_preset;  // s.prn
  const char* r_preset;  // r.prn
  const char* steps[3];  // the inputs at each step
  const char* q;         // r after each step
};
const PowerUpPreset kPowerUpPresets[] = {
    {"from a register preset by GND", "GND", "s.q", {"clk=0 c=1 p=1", "clk=1", "c=0"}, "XX0"},
    {"from a register preset by an input held", "p", "s.q", {"clk=0 c=1 p=0", "clk=1", "c=0"}, "XX0"},
    {"held by a register preset by GND", "GND", "!s.q", {"clk=0 c=1 p=1", "clk=1", "clk=0"}, "111"},
    {"from an input held at power-up", "VCC", "p", {"clk=0 c=1 p=0", "p=1", "c=0"}, "110"},
    {"from a register that is never set", "VCC", "s.q", {"clk=0 c=1 p=1", "clk=1", "clk=0"}, "111"},
};

TEST(PowerUp, APresetOnlyThePowerUpInstantAssertsIsARace) {
  for (const PowerUpPreset& row : kPowerUpPresets) {
    SCOPED_TRACE(row.name);
    qls_test::TempDir dir;
    const std::string text = std::string(R"(SUBDESIGN top
(
  clk, c, p : INPUT;
  q : OUTPUT;
)
VARIABLE
  s, r : DFF;
BEGIN
  s.clk = clk;  s.d = GND;  s.prn = )") +
                             row.s_preset + R"(;
  r.clk = clk;  r.d = r.q;  r.clrn = c;  r.prn = )" +
                             row.r_preset + R"(;
  q = r.q;
END;
)";
    const qls_cnf::Design design = compiled(dir, text.c_str());
    qls_cnf::Simulator s(design);
    std::string seen;
    for (const char* inputs : row.steps) seen += step(&s, inputs, "q");
    EXPECT_EQ(seen, row.q);
  }
}

// The chip's model likewise: a register preset from power-up by its pin
// does not clock the register it drives the clock of.
TEST(PowerUp, AChipRegisterPresetFromPowerUpMakesNoClockEdge) {
  chip_model::Netlist chip;
  chip_model::Cell source, clocked;
  source.kind = clocked.kind = chip_model::Cell::Kind::Register;
  source.d = chip_model::Ref::pin(2);
  source.clock = chip_model::Ref::pin(3);
  source.preset = chip_model::Ref::pin(1);
  clocked.d = chip_model::Ref::constant(true);
  clocked.clock = chip_model::Ref::cell(0);
  chip.add(source);
  chip.add(clocked);
  chip.drivers[10].data = chip_model::Ref::cell(1);
  for (const Value later : {V1, V0}) {
    SCOPED_TRACE(later == V1 ? "held" : "released");
    chip_model::Simulator s(chip);
    std::string seen;
    for (const Value preset : {V1, later, later}) {
      s.set(1, preset), s.set(2, V0), s.set(3, V0);
      s.step();
      seen += text(s.pin(10));
    }
    EXPECT_EQ(seen, "000");
  }
  // A preset asserted after power-up does clock it.
  chip_model::Simulator s(chip);
  std::string seen;
  for (const Value preset : {V0, V1, V1}) {
    s.set(1, preset), s.set(2, V0), s.set(3, V0);
    s.step();
    seen += text(s.pin(10));
  }
  EXPECT_EQ(seen, "001");
}

// The chip's model: a latch visited before the latch its enable reads is not
// opened by that latch's old value.
TEST(LatchOrder, AChipLatchEnabledByALaterLatchStaysClosed) {
  chip_model::Netlist chip;
  chip_model::Cell second, enable, first;
  second.kind = chip_model::Cell::Kind::Latch;
  second.d = chip_model::Ref::pin(4);
  second.clock = chip_model::Ref::cell(1);
  enable.products = {{chip_model::Ref::cell(2), chip_model::Ref::pin(3)}};
  first.kind = chip_model::Cell::Kind::Latch;
  first.d = chip_model::Ref::pin(1);
  first.clock = chip_model::Ref::pin(2);
  chip.add(second);
  chip.add(enable);
  chip.add(first);
  chip.drivers[10].data = chip_model::Ref::cell(0);
  chip_model::Simulator s(chip);
  auto step = [&](Value a, Value b, Value d) {
    s.set(1, a), s.set(2, V1), s.set(3, b), s.set(4, d);
    s.step();
    return text(s.pin(10));
  };
  EXPECT_EQ(step(V1, V0, V0), std::string("0"));
  EXPECT_EQ(step(V0, V1, V1), std::string("0"));
}

// --- Clears and presets within the step, and races through them ---------------------------------------------------

// A run of steps: the inputs of each and the output after it.
struct Run {
  const char* name;
  std::vector<std::pair<const char*, const char*>> steps;
};

void expect_runs(const qls_cnf::Design& design, const char* output, const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    qls_cnf::Simulator s(design);
    std::string seen, want;
    for (const auto& [inputs, q] : run.steps) seen += step(&s, inputs, output), want += q;
    EXPECT_EQ(seen, want);
  }
}

// A register that its own edge brings under its clear is 0 within that
// step, as the chip clears it at once (the Slate enable pass reads such a
// register as 0 wherever its clear acts); the pulse it makes is no race.
TEST(WithinTheStep, ARegisterItsOwnEdgeClearsIsZeroAtOnce) {
  qls_test::TempDir dir;
  const qls_cnf::Design design = compiled(dir, R"(SUBDESIGN top
(
  clk, d, h : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;  r.d = d;  r.clrn = !(r.q & !h);  q = r.q;
END;
)");
  expect_runs(design, "q",
              {{"cleared at its edge", {{"clk=0 d=1 h=0", "0"}, {"clk=1", "0"}, {"clk=0", "0"}, {"clk=1", "0"}}},
               {"held, then cleared", {{"clk=0 d=1 h=1", "0"}, {"clk=1", "1"}, {"clk=0 h=0", "0"}}},
               {"loads 0 under its clear", {{"clk=0 d=0 h=0", "0"}, {"clk=1", "0"}}}});
}

// A register whose clear reads its own 1 and whose preset its own 0 while
// h is 1: the two never settle, and where the model's rounds stop is only
// their count's parity, so the register is unknown until h holds it still
// and an edge loads it.
TEST(WithinTheStep, AClearAndPresetThatNeverSettleLeaveTheRegisterUnknown) {
  qls_test::TempDir dir;
  const qls_cnf::Design design = compiled(dir, R"(SUBDESIGN top
(
  clk, d, h : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;  r.d = d;  r.clrn = !(r.q & h);  r.prn = !(!r.q & h);  q = r.q;
END;
)");
  expect_runs(design, "q",
              {{"looping from power-up", {{"clk=0 d=1 h=1", "X"}, {"h=0", "X"}, {"clk=1", "1"}}},
               {"looping after a load", {{"clk=0 d=1 h=0", "0"}, {"clk=1", "1"}, {"h=1", "X"}}},
               {"held still", {{"clk=0 d=1 h=0", "0"}, {"clk=1", "1"}, {"clk=0", "1"}}}});
}

// A register clocked by one that clears itself: the clock pulses within a
// step, which may or may not clock it; it is unknown where the pulse
// would change it, keeps its value where it would not, and a clear or a
// clean edge settles it.
TEST(Races, ARegisterClockedByASelfClearingRegisterIsUnknownWhereThePulseWouldChangeIt) {
  qls_test::TempDir dir;
  const qls_cnf::Design design = compiled(dir, R"(SUBDESIGN top
(
  clk, d, h, c : INPUT;
  q : OUTPUT;
)
VARIABLE
  s, r : DFF;
BEGIN
  s.clk = clk;  s.d = VCC;  s.clrn = !(s.q & !h);
  r.clk = s.q;  r.d = d;  r.clrn = c;  q = r.q;
END;
)");
  expect_runs(design, "q",
              {{"a pulse that would load 1", {{"clk=0 d=1 h=0 c=1", "0"}, {"clk=1", "0"}, {"clk=0", "X"}}},
               {"settled by a clear", {{"clk=0 d=1 h=0 c=1", "0"}, {"clk=1", "0"}, {"clk=0", "X"}, {"c=0", "0"}}},
               {"a pulse that would load what it holds", {{"clk=0 d=0 h=0 c=1", "0"}, {"clk=1", "0"}, {"clk=0", "0"}}},
               {"settled by a clean edge",
                {{"clk=0 d=1 h=0 c=1", "0"}, {"clk=1", "0"}, {"clk=0", "X"}, {"h=1", "X"}, {"clk=1", "X"},
                 {"clk=0", "1"}}}});
}

// A register preset by another's pulse: the other clears itself as the
// preset sets this one, so the pulse may end before the preset took: a
// race, unknown until its clear settles it.  Held by a register that
// stays set, the preset is no race.  Left to the order of the rounds, the
// preset wins.
constexpr const char* kPresetByAPulse = R"(SUBDESIGN top
(
  clk, h, c : INPUT;
  q : OUTPUT;
)
VARIABLE
  s, r : DFF;
BEGIN
  s.clk = clk;  s.d = VCC;  s.clrn = !(s.q & !h);
  r.clk = clk;  r.d = r.q;  r.clrn = c;  r.prn = !s.q;  q = r.q;
END;
)";

TEST(Races, APresetThatAnotherRegistersPulseGivesIsUnknown) {
  qls_test::TempDir dir;
  const qls_cnf::Design design = compiled(dir, kPresetByAPulse);
  expect_runs(design, "q",
              {{"a pulse", {{"clk=0 h=0 c=1", "0"}, {"clk=1", "X"}, {"clk=0", "X"}, {"c=0", "0"}}},
               {"a held preset", {{"clk=0 h=1 c=1", "0"}, {"clk=1", "1"}, {"clk=0", "1"}}}});
  qls_cnf::Simulator ordered(design);
  ordered.races_unknown(false);
  EXPECT_EQ(step(&ordered, "clk=0 h=0 c=1", "q"), "0");
  EXPECT_EQ(step(&ordered, "clk=1", "q"), "1");
}

// A latch opened by another register's pulse: what it took while open is
// its data at a moment the chip's structure may place elsewhere, so it is
// unknown where that changed it, until it is opened again.
TEST(Races, ALatchThatAPulseOpensIsUnknownWhereItTookAnotherValue) {
  qls_test::TempDir dir;
  const qls_cnf::Design design = compiled(dir, R"(SUBDESIGN top
(
  clk, h, d : INPUT;
  q : OUTPUT;
)
VARIABLE
  s : DFF;
  l : LATCH;
BEGIN
  s.clk = clk;  s.d = VCC;  s.clrn = !(s.q & !h);
  l.d = d;  l.ena = s.q;  q = l.q;
END;
)");
  expect_runs(design, "q",
              {{"a pulse that takes 1", {{"clk=0 h=0 d=1", "0"}, {"clk=1", "X"}, {"clk=0 h=1", "X"}, {"clk=1", "1"}}},
               {"a pulse that takes what it holds", {{"clk=0 h=0 d=0", "0"}, {"clk=1", "0"}}}});
  qls_cnf::Simulator ordered(design);
  ordered.races_unknown(false);
  EXPECT_EQ(step(&ordered, "clk=0 h=0 d=1", "q"), "0");
  EXPECT_EQ(step(&ordered, "clk=1", "q"), "1");
}

// A latch opened only in the power-up instant: its enable reads a register
// that is 0 there and that a preset held from power-up sets at once.  What
// it took in that instant races the preset (the chip's structure may close
// it first), so it is unknown where that changed it, until it opens again;
// a latch held open, or opened by a register the preset leaves alone, is
// no race.
TEST(PowerUp, ALatchOnlyThePowerUpInstantOpensIsARace) {
  qls_test::TempDir dir;
  const qls_cnf::Design design = compiled(dir, R"(SUBDESIGN top
(
  clk, d, e, p : INPUT;
  q : OUTPUT;
)
VARIABLE
  s : DFF;
  l : LATCH;
BEGIN
  s.clk = clk;  s.d = GND;  s.prn = p;
  l.d = d;  l.ena = !s.q # e;  q = l.q;
END;
)");
  expect_runs(design, "q",
              {{"opened by the power-up instant, taking 1", {{"clk=0 d=1 e=0 p=0", "X"}, {"d=0", "X"}, {"e=1", "0"}}},
               {"opened by the power-up instant, taking what it holds", {{"clk=0 d=0 e=0 p=0", "0"}, {"d=1", "0"}}},
               {"held open by an input", {{"clk=0 d=1 e=1 p=0", "1"}, {"e=0", "1"}}},
               {"opened by a register no preset sets", {{"clk=0 d=1 e=0 p=1", "1"}, {"d=0", "0"}}}});
}

// The chip's model likewise, on the same two designs built as cells: a
// register `s` on pin 1's clock that its own clear (s & !pin 2) resets,
// and a register or latch beside it that takes the pulse on its clock or
// enable (d on pin 3) or on its preset, its clear on pin 4.
enum class Through { Clock, Preset, LatchEnable };

chip_model::Netlist pulsed_chip(Through through) {
  using chip_model::Ref;
  chip_model::Netlist chip;
  chip_model::Cell s, clear, r;
  s.kind = chip_model::Cell::Kind::Register;
  r.kind = through == Through::LatchEnable ? chip_model::Cell::Kind::Latch : chip_model::Cell::Kind::Register;
  s.d = Ref::constant(true);
  s.clock = Ref::pin(1);
  s.clear = Ref::cell(1);
  clear.products = {{Ref::cell(0), !Ref::pin(2)}};
  r.clear = Ref::pin(4);
  if (through == Through::Preset) {
    r.clock = Ref::pin(1);
    r.d = Ref::cell(2);
    r.preset = Ref::cell(0);
  } else {
    r.clock = Ref::cell(0);
    r.d = Ref::pin(3);
  }
  chip.add(s);
  chip.add(clear);
  chip.add(r);
  chip.drivers[10].data = Ref::cell(2);
  return chip;
}

TEST(Races, TheChipModelGivesTheSameRaces) {
  struct Row {
    const char* name;
    Through through;
    bool races_unknown;
    Value d;
    const char* q;  // after each of: clk 0, clk 1, clk 0, clear
  } rows[] = {
      {"a clock pulse that would load 1", Through::Clock, true, V1, "00X0"},
      {"a clock pulse that would load what it holds", Through::Clock, true, V0, "0000"},
      {"a preset pulse", Through::Preset, true, V0, "0XX0"},
      {"a preset pulse left to the rounds", Through::Preset, false, V0, "0110"},
      {"a latch opened by a pulse", Through::LatchEnable, true, V1, "0XX0"},
      {"a latch opened by a pulse, left to the rounds", Through::LatchEnable, false, V1, "0110"},
      {"a latch opened by a pulse that takes what it holds", Through::LatchEnable, true, V0, "0000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const chip_model::Netlist chip = pulsed_chip(row.through);
    chip_model::Simulator s(chip);
    s.races_unknown(row.races_unknown);
    std::string seen;
    const Value clocks[] = {V0, V1, V0, V0}, clears[] = {V0, V0, V0, V1};
    for (int k = 0; k < 4; ++k) {
      s.set(1, clocks[k]), s.set(2, V0), s.set(3, row.d), s.set(4, clears[k]);
      s.step();
      seen += text(s.pin(10));
    }
    EXPECT_EQ(seen, row.q);
  }
  // A register that its own edge clears is 0 within the step.
  const chip_model::Netlist chip = pulsed_chip(Through::Clock);
  chip_model::Simulator s(chip);
  for (const Value clock : {V0, V1}) {
    s.set(1, clock), s.set(2, V0), s.set(3, V0), s.set(4, V0);
    s.step();
  }
  EXPECT_EQ(text(s.value(chip_model::Ref::cell(0))), std::string("0"));
}

// An unknown latch enable leaves the chip's latch unknown where its data
// differs from it, as in the design's model (the chip's model once kept it).
TEST(UnknownEnable, AChipLatchUnderAnUnknownEnableIsUnknownWhereItsDataDiffers) {
  chip_model::Netlist chip;
  chip_model::Cell latch;
  latch.kind = chip_model::Cell::Kind::Latch;
  latch.d = chip_model::Ref::pin(1);
  latch.clock = chip_model::Ref::pin(2);
  chip.add(latch);
  chip.drivers[10].data = chip_model::Ref::cell(0);
  for (const auto& [d, q] : {std::pair{V1, "X"}, std::pair{V0, "0"}}) {
    chip_model::Simulator s(chip);
    s.set(1, d), s.set(2, VX);
    s.step();
    EXPECT_EQ(text(s.pin(10)), std::string(q));
  }
}

// An unknown clock may or may not have risen: the chip's register is
// unknown where it would take another value (the chip's model once took no
// edge from it and kept a settled value the design's model did not have).
TEST(UnknownEnable, AChipRegisterOnAnUnknownClockIsUnknownWhereItsDataDiffers) {
  chip_model::Netlist chip;
  chip_model::Cell r;
  r.kind = chip_model::Cell::Kind::Register;
  r.d = chip_model::Ref::pin(1);
  r.clock = chip_model::Ref::pin(2);
  chip.add(r);
  chip.drivers[10].data = chip_model::Ref::cell(0);
  for (const auto& [d, q] : {std::pair{V1, "X"}, std::pair{V0, "0"}}) {
    chip_model::Simulator s(chip);
    s.set(1, d), s.set(2, V0);
    s.step();
    s.set(2, VX);
    s.step();
    EXPECT_EQ(text(s.pin(10)), std::string(q));
  }
}

}  // namespace
