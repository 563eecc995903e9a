// Registers held at their power-up 0, folded before the equations are
// calculated: which registers are taken as GND (a table of data, presets,
// register kinds, the user's option and the held-register switch), that
// their readers read GND, or VCC where they read them inverted, and that a
// register an equation's product term names is left as it is.

#include <string>
#include <vector>

#include "genlib/ge_logopt.h"
#include "logsyn/ls_internal.h"
#include "ls_testenv.h"
#include "primsyn/ps.h"

namespace {

using ls_test::make_gate;

// How the register's data is wired.
enum class Data { Own, OwnInverted, Gnd, GndThroughWire, Input };

struct Case {
  const char* name;
  int type;
  Data data;
  std::int32_t preset;  // 0 unconnected, DB_VCC_ID off, DB_GND_ID always on, kInputPreset an input
  bool kept_by_option;
  bool held_rule;
  bool folded;
};

constexpr std::int32_t kInputPreset = 2;

std::int32_t data_of(Data d, std::int32_t reg, std::int32_t input) {
  switch (d) {
    case Data::Own:
      return reg;
    case Data::GndThroughWire:
      return make_gate(DBRT_WIRE, {DB_GND_ID});
    case Data::OwnInverted:
      return make_gate(DBRT_NOT, {reg});
    case Data::Gnd:
      return DB_GND_ID;
    case Data::Input:
      return input;
  }
  return 0;
}

class HeldRegisters : public ls_test::Run, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override {
    ps_allow_held_registers(true);
    Run::TearDown();
  }
};

TEST_P(HeldRegisters, RegistersThatNeverLeaveZeroAreReadAsGnd) {
  const Case& c = GetParam();
  const std::int32_t in = ls_test::make_input(), clk = ls_test::make_input();
  const std::int32_t preset = c.preset == kInputPreset ? ls_test::make_input() : c.preset;
  const std::int32_t reg = make_gate(c.type, {0, 0, clk, DB_VCC_ID, preset, DB_VCC_ID});
  ls_source(reg, 0) = data_of(c.data, reg, in);
  if (c.kept_by_option) ls_test::set_own_option(reg, GE_AT_REGISTER_OPTIMIZATIONS, 1);
  const std::int32_t plain = make_gate(DBRT_XOR, {in, reg});
  const std::int32_t inverted = make_gate(DBRT_AND2, {in, -reg});
  make_gate(DBRT_OUTPUT, {plain});
  make_gate(DBRT_OUTPUT, {inverted});
  begin();
  ps_allow_held_registers(c.held_rule);
  EXPECT_EQ(ls_fold_held_registers(), c.folded ? 1 : 0);
  EXPECT_EQ(ls_source(plain, 1), c.folded ? DB_GND_ID : reg);
  EXPECT_EQ(ls_source(inverted, 1), c.folded ? DB_VCC_ID : -reg);
  EXPECT_EQ(ls_source(plain, 0), in);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldRegisters,
    ::testing::Values(
        Case{"d_gnd", DBRT_DFFE, Data::Gnd, DB_VCC_ID, false, true, true},
        Case{"d_gnd_preset_unconnected", DBRT_DFFE, Data::Gnd, 0, false, true, true},
        Case{"d_gnd_through_wire", DBRT_DFFE, Data::GndThroughWire, DB_VCC_ID, false, true, true},
        Case{"t_gnd", DBRT_TFFE, Data::Gnd, DB_VCC_ID, false, true, true},
        Case{"d_gnd_held_rule_off", DBRT_DFFE, Data::Gnd, DB_VCC_ID, false, false, true},
        // Left to the late reduction, which the compile weighs.
        Case{"d_own_output", DBRT_DFFE, Data::Own, DB_VCC_ID, false, true, false},
        Case{"t_own_output", DBRT_TFFE, Data::Own, DB_VCC_ID, false, true, false},
        Case{"d_own_complement_toggles", DBRT_DFFE, Data::OwnInverted, DB_VCC_ID, false, true, false},
        Case{"t_own_complement_toggles", DBRT_TFFE, Data::OwnInverted, DB_VCC_ID, false, true, false},
        Case{"d_input", DBRT_DFFE, Data::Input, DB_VCC_ID, false, true, false},
        Case{"preset_from_input", DBRT_DFFE, Data::Own, kInputPreset, false, true, false},
        Case{"preset_always_on", DBRT_DFFE, Data::Gnd, DB_GND_ID, false, true, false},
        Case{"register_optimization_off", DBRT_DFFE, Data::Gnd, DB_VCC_ID, true, true, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class HeldRegisterNamed : public ls_test::Run {};

TEST_F(HeldRegisterNamed, ARegisterAProductTermNamesIsLeft) {
  const std::int32_t clk = ls_test::make_input();
  const std::int32_t reg = make_gate(DBRT_DFFE, {0, 0, clk, DB_VCC_ID, DB_VCC_ID, DB_VCC_ID});
  ls_source(reg, 0) = DB_GND_ID;
  const std::int32_t reader = make_gate(DBRT_SOFT, {ls_test::make_db_equation({{reg}}), 0});
  make_gate(DBRT_OUTPUT, {reader});
  begin();
  EXPECT_EQ(ls_fold_held_registers(), 0);
  const std::int32_t term = ls_dbeq_pterms(ls_source(reader, 0))[0];
  EXPECT_EQ(ls_dbpt_factors(term)[0], reg);
}

}  // namespace
