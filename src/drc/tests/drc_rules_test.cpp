// The twelve rules on their smallest breaches, as database fixtures: each
// design warns under the rule sets that hold its rule, and under Custom with
// only its rule on, with exactly its warning; a clean design warns under
// none.  Every design but the master-reset one clears its registers from one
// pin rst.

#include <algorithm>

#include "drc_test_support.h"

namespace {

using drc_test::Message;
using drc_test::name_of;

struct Warning {
  msg_id id;
  std::vector<std::string> args;
  std::vector<std::int32_t> locations;
};

enum Set { kEpld, kMpld, kLattix, kCustom };

class RuleTable : public drc_test::Vetter {
 protected:
  // Runs both stages under a set and compares the warnings.
  void expect_run(Set set, int rule, const std::vector<Warning>& wanted, const std::string& what) {
    SCOPED_TRACE(what);
    drc_test::messages().clear();
    if (set == kCustom)
      use_custom({rule});
    else
      use_rules(set == kEpld ? DRC_RULES_EPLD : set == kMpld ? DRC_RULES_MPLD : DRC_RULES_LATTIX);
    run_both();
    const std::vector<Message> got = warnings();
    ASSERT_EQ(got.size(), wanted.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].id, wanted[k].id) << k;
      EXPECT_EQ(got[k].args, wanted[k].args) << k;
      EXPECT_EQ(got[k].locations, wanted[k].locations) << k;
    }
    EXPECT_EQ(of_kind('I').size(), 0u);
    EXPECT_EQ(count(wanted.empty() ? DRC_M_CLEAN : DRC_M_WARNINGS), 1);
    expect_nothing_left();
  }

  // The run under every set: the row's warnings where its column says so.
  void expect_table_row(int rule, const std::vector<Warning>& wanted, bool epld, bool mpld, bool lattix) {
    expect_run(kEpld, rule, epld ? wanted : std::vector<Warning>{}, "EPLD");
    expect_run(kMpld, rule, mpld ? wanted : std::vector<Warning>{}, "MPLD");
    expect_run(kLattix, rule, lattix ? wanted : std::vector<Warning>{}, "LATTIX");
    expect_run(kCustom, rule, wanted, "Custom");
  }

  void SetUp() override {
    Vetter::SetUp();
    rst_ = input();
  }

  std::int32_t rst_ = 0;
};

TEST_F(RuleTable, Row0RippleClocks) {
  const std::int32_t clk = input();
  const std::int32_t r1 = dff(input(), clk, rst_);
  const std::int32_t r2 = dff(input(), r1, rst_);
  const std::int32_t r3 = dff(input(), r2, rst_);
  expect_table_row(DRC_RIPPLE_CLOCKS, {{DRC_X_RIPPLE_GROUP, {name_of(r1)}, {r1, clk, r3, r2}}}, true, true, true);
}

TEST_F(RuleTable, Row1GatedClock) {
  const std::int32_t a = input(), b = input(), c = input(), d = input();
  const std::int32_t partial = gate(DBRT_AND2, {a, b});
  db_ptr(partial)->flags |= 0x1000;  // the text design compiler's partial gate of a & b & (c # d)
  const std::int32_t gating = gate(DBRT_OR2, {c, d});
  const std::int32_t clock = gate(DBRT_AND2, {partial, gating});
  const std::int32_t reg = dff(input(), clock, rst_);
  // Named after the register and the gating logic, not the clock's own gate
  // (nothing here has a design name; the ladder case shows the names).
  expect_table_row(DRC_GATED_CLOCKS, {{DRC_X_GATED, {"Clock", name_of(reg), "'" + name_of(gating) + "'"}, {clock}}},
                   true, true, true);
}

TEST_F(RuleTable, Row2MultiLevelClock) {
  const std::int32_t a = input(), b = input(), c = input(), d = input();
  const std::int32_t clock = gate(DBRT_AND2, {gate(DBRT_OR2, {a, b}), gate(DBRT_OR2, {c, d})});
  dff(input(), clock, rst_);
  expect_table_row(DRC_MULTI_LEVEL_CLOCKS, {{DRC_X_MULTI_LEVEL, {"Clock", name_of(clock), "Clock"}, {clock}}}, true,
                   true, true);
}

TEST_F(RuleTable, Row3MultipleClockNetworks) {
  const std::int32_t ca = input(), cb = input(), x = input();
  const std::int32_t r1 = dff(x, ca, rst_);
  const std::int32_t r2 = dff(gate(DBRT_AND2, {r1, x}), cb, rst_);
  expect_table_row(DRC_MULTI_CLOCK_NETS, {{DRC_X_OTHER_CLOCK, {name_of(r2), name_of(r1)}, {r2, r1}}}, true, true,
                   true);
}

TEST_F(RuleTable, Row4ClearNetwork) {
  const std::int32_t clk = input(), a = input(), b = input(), c = input(), d = input();
  const std::int32_t clear = gate(DBRT_AND2, {gate(DBRT_OR2, {a, b}), gate(DBRT_OR2, {c, d})});
  dff(input(), clk, clear);
  dff(input(), clk, rst_);
  expect_table_row(DRC_PRESET_AND_CLEAR, {{DRC_X_MULTI_LEVEL, {"Reset", name_of(clear), "Reset"}, {clear}}}, true,
                   true, true);
}

// y = a b + !a c in the gate netlist and, synthesized alike, in a logic cell.
class HazardRows : public RuleTable {
 protected:
  void build(bool consensus_before) {
    a_ = input(), b_ = input(), c_ = input();
    std::int32_t sum = gate(DBRT_OR2, {gate(DBRT_AND2, {a_, b_}), gate(DBRT_AND2, {gate(DBRT_NOT, {a_}), c_})});
    if (consensus_before) sum = gate(DBRT_OR2, {sum, gate(DBRT_AND2, {b_, c_})});
    y_ = output(sum);
    const std::int32_t ia = input_cell(a_), ib = input_cell(b_), ic = input_cell(c_);
    const std::int32_t data = equation({{ia, ib}, {-ia, ic}}, sum);
    y_cell_ = cell(RDFPIN | RDFOUT | RDFCOM, data, equation({{DB_GND_ID}}));
    db_rec<db_rdf>(y_cell_)->pin_id = y_;
  }
  Warning hazard(const std::string& signal, const char* stage, std::int32_t located_at) const {
    const std::string conditions = " '" + name_of(b_) + "' = 1, '" + name_of(c_) + "' = 1 and ";
    return {DRC_X_HAZARD, {signal, "1", conditions, name_of(a_), stage}, {located_at, b_, c_, a_}};
  }
  std::int32_t a_ = 0, b_ = 0, c_ = 0, y_ = 0, y_cell_ = 0;
};

TEST_F(HazardRows, Row5HazardBeforeSynthesis) {
  build(false);
  expect_run(kEpld, DRC_USER_HAZARDS, {hazard(name_of(y_), "before", y_)}, "EPLD");
  expect_run(kMpld, DRC_USER_HAZARDS, {hazard(name_of(y_), "before and after", y_)}, "MPLD");
  expect_run(kLattix, DRC_USER_HAZARDS, {hazard(name_of(y_), "before", y_)}, "LATTIX");
  expect_run(kCustom, DRC_USER_HAZARDS, {hazard(name_of(y_), "before", y_)}, "Custom");
}

// The names a hazard warning gives hold for one check: renamed between two
// runs, the signals are named anew.
TEST_F(HazardRows, SignalsRenamedBetweenRunsAreNamedAnew) {
  build(false);
  expect_run(kMpld, DRC_USER_HAZARDS, {hazard(name_of(y_), "before and after", y_)}, "first name");
  const std::string old_name = name_of(a_);
  db_rec<db_node>(a_)->net_id = 4242;  // a net now names the pin
  ASSERT_NE(name_of(a_), old_name);
  expect_run(kMpld, DRC_USER_HAZARDS, {hazard(name_of(y_), "before and after", y_)}, "second name");
}

TEST_F(HazardRows, Row6HazardAfterSynthesis) {
  build(true);
  expect_run(kEpld, DRC_LOGSYN_HAZARDS, {}, "EPLD");
  expect_run(kMpld, DRC_LOGSYN_HAZARDS, {hazard(name_of(y_), "after", y_)}, "MPLD");
  expect_run(kLattix, DRC_LOGSYN_HAZARDS, {}, "LATTIX");
  // Checked after synthesis only, the warning names the logic cell.
  char cell_name[DRC_NAME_SIZE] = "";
  db_get_rdf_hpath(cell_name, y_cell_, 1);
  expect_run(kCustom, DRC_LOGSYN_HAZARDS, {hazard(cell_name, "after", y_)}, "Custom");
}

TEST_F(RuleTable, Row7AsynchronousInput) {
  const std::int32_t clk = input(), x = input();
  const std::int32_t r1 = dff(x, clk, rst_);
  const std::int32_t r2 = dff(x, clk, rst_);
  const std::string clock = name_of(clk);
  expect_table_row(DRC_ASYNCH_INPUTS, {{DRC_X_ASYNCH_INPUT, {name_of(x), clock, clock}, {x, clk, r1, r2}}}, false,
                   true, true);
}

TEST_F(RuleTable, Row8RaceClockedByItsOwnOutput) {
  const std::int32_t r = dff(input(), 0, rst_);
  set_source(r, 2, r);
  const Warning race{DRC_X_RACE, {name_of(r), "Clock", name_of(r)}, {r, r}};
  const Warning ripple{DRC_X_SOME_REGISTERS, {"Clock", name_of(r)}, {r}};
  for (Set set : {kEpld, kMpld, kLattix}) expect_run(set, DRC_RACE, {ripple, race}, "built-in set");
  expect_run(kCustom, DRC_RACE, {race}, "Custom");
}

TEST_F(RuleTable, Row9DelayChain) {
  const std::int32_t m1 = gate(DBRT_MCELL, {gate(DBRT_AND2, {input(), input()})});
  const std::int32_t m2 = gate(DBRT_MCELL, {m1});
  output(m2);
  expect_table_row(DRC_DELAY_CHAINS, {{DRC_X_DELAY_CHAIN, {name_of(m1), name_of(m2)}, {m2, m1}}}, true, true, true);
}

TEST_F(RuleTable, Row10LatchOfGates) {
  const std::int32_t s = input(), r = input();
  const std::int32_t n1 = gate(DBRT_NAND2, {s, 0});
  const std::int32_t b1 = gate(DBRT_MCELL, {n1});
  const std::int32_t n2 = gate(DBRT_NAND2, {r, b1});
  const std::int32_t b2 = gate(DBRT_MCELL, {n2});
  set_source(n1, 1, b2);
  output(b1);
  for (Set set : {kEpld, kMpld, kLattix, kCustom}) {
    drc_test::messages().clear();
    if (set == kCustom)
      use_custom({DRC_EXPANDERS});
    else
      use_rules(set == kEpld ? DRC_RULES_EPLD : set == kMpld ? DRC_RULES_MPLD : DRC_RULES_LATTIX);
    run_both();
    const std::vector<Message> got = warnings();
    ASSERT_EQ(got.size(), 1u) << set;
    EXPECT_EQ(got[0].id, DRC_X_LATCH);
    std::vector<std::int32_t> located = got[0].locations;
    std::sort(located.begin(), located.end());
    EXPECT_EQ(located, (std::vector<std::int32_t>{n1, b1, n2, b2}));
    std::vector<std::string> loop_names = {name_of(n1), name_of(b1), name_of(n2), name_of(b2)};
    EXPECT_NE(std::find(loop_names.begin(), loop_names.end(), got[0].args.at(0)), loop_names.end());
    expect_nothing_left();
  }
}

TEST_F(RuleTable, Row11MasterReset) {
  const std::int32_t clk = input(), a = input(), b = input();
  for (int k = 0; k < 6; ++k) dff(DB_VCC_ID, clk, a);
  for (int k = 0; k < 10; ++k) dff(DB_VCC_ID, clk, b);
  expect_table_row(DRC_MASTER_RESET, {{DRC_X_NO_MASTER_RESET, {}, {}}}, false, true, false);
}

TEST_F(RuleTable, Row11PinThatClearsClearlyMostIsTakenByWeight) {
  const std::int32_t clk = input(), a = input(), b = input();
  for (int k = 0; k < 10; ++k) dff(DB_VCC_ID, clk, a);
  for (int k = 0; k < 3; ++k) dff(DB_VCC_ID, clk, b);
  expect_run(kMpld, DRC_MASTER_RESET, {{DRC_X_MASTER_BY_WEIGHT, {name_of(a)}, {a}}}, "10 and 3");
}

// The runner-up is the largest weight of all the other pins, also of those
// listed after the winner: 10 against 9 is no clear choice.
TEST_F(RuleTable, Row11RunnerUpCountsEveryOtherPin) {
  const std::int32_t clk = input(), a = input(), b = input();
  for (int k = 0; k < 10; ++k) dff(DB_VCC_ID, clk, a);
  for (int k = 0; k < 9; ++k) dff(DB_VCC_ID, clk, b);
  expect_run(kMpld, DRC_MASTER_RESET, {{DRC_X_NO_MASTER_RESET, {}, {}}}, "10 and 9");
}

TEST_F(RuleTable, CleanShiftRegisterWarnsUnderNoSet) {
  const std::int32_t clk = input();
  const std::int32_t r1 = dff(input(), clk, rst_);
  const std::int32_t r2 = dff(r1, clk, rst_);
  output(dff(r2, clk, rst_));
  for (Set set : {kEpld, kMpld, kLattix}) expect_run(set, 0, {}, "clean");
  EXPECT_EQ(cmp_box[CMP_BOX_LOGSYN].icon_index, 14);  // the clean icon
}

}  // namespace
