// State machine processing: the number of state bits, the flow table read
// from the transition equations, unreachable and never-left states, the
// uniqueness of given codes, the settings, and the driver (machines without
// a reset state, the one-hot retry that stays on for later machines).

#include "genlib/ge_cfg.h"
#include "smp_testenv.h"

namespace {

using smp_test::Machine;

class Flow : public smp_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    x = ls_test::make_input(), y = ls_test::make_input(), clk = ls_test::make_input();
  }
  std::int32_t x = 0, y = 0, clk = 0;
};

TEST_F(Flow, TheBitCountHoldsTheStatesAndTheDeclaredBits) {
  struct Case {
    int states;
    int declared;  // bits declared by the user, without values
    int one_hot;
    int bits;
  } cases[] = {{1, 0, 0, 0}, {1, 0, 1, 1}, {2, 0, 0, 1}, {3, 0, 0, 2}, {5, 0, 0, 3},
               {5, 0, 1, 5}, {3, 4, 0, 4}, {3, 1, 0, 2}, {9, 2, 0, 4}};
  for (const Case& k : cases) {
    Machine m(clk, 0);
    for (int s = 0; s < k.states; ++s) m.state();
    std::vector<std::int32_t> declared;
    for (int b = 0; b < k.declared; ++b) declared.push_back(db_malloc_record(DBRT_STATE_BIT, 96));
    if (!declared.empty()) m.declare_bits(declared);
    smp_machine_id = m.id;
    smp_calc_number_of_state_bits(k.one_hot);
    EXPECT_EQ(smp_number_of_state_bits, k.bits) << k.states << " states, " << k.declared << " declared";
    EXPECT_EQ(smp_number_of_states, k.states);
    for (int b = 0; b < k.declared; ++b) EXPECT_EQ(smp_bit_info[static_cast<std::size_t>(b)].user, 1);
  }
  // Bits given values by a state are not free; declared bits without
  // values are used first.
  Machine m(clk, 0);
  m.state({1, 9});
  m.state({-1, 9});
  m.state({9, 9});
  smp_machine_id = m.id;
  smp_calc_number_of_state_bits(0);
  EXPECT_EQ(smp_number_of_state_bits, 3);
  EXPECT_EQ(smp_bit_info[0].free, 0);
  EXPECT_EQ(smp_bit_info[1].free, 1);
  EXPECT_EQ(smp_bit_info[2].free, 1);
}

TEST_F(Flow, TransitionTermsBecomeFlowEntriesUnderTheirConditions) {
  Machine m(clk, 0);
  std::int32_t s0 = m.state(), s1 = m.state(), s2 = m.state();
  std::int32_t other = ls_test::make_state(ls_test::make_machine());
  m.go(s0, s1, {x});
  m.terms[s1].push_back({-s1, x});       // no present state: every candidate
  m.go(s1, s2);                          // no condition: the literal 1
  m.go(s2, s0, {other});                 // a state of another machine is a condition
  m.terms[s0].push_back({s1, y, -s2});   // never true with s1 and s2 both... kept apart
  m.terms[s0].push_back({s1, s2, y});    // two present states: never true
  m.finish();
  open_machine(m.id, 0);
  // s0 -> s1 and s2 -> s1 under x (the candidates' s0 -> s1 once), s1 -> s2
  // always, s2 -> s0 under the other machine's state, s1 -> s0 under y.
  EXPECT_EQ(flow_entries(), 5);
  int under_x = 0, always = 0;
  for (const smp_flow_entry* f = smp_state_flow_table; f != nullptr; f = f->next) {
    if (f->group->literals == std::vector<std::int32_t>{x, 0}) {
      ++under_x;
      EXPECT_EQ(f->next_state->state, s1);
      EXPECT_NE(f->present->state, s1);
    }
    if (f->group->literals == std::vector<std::int32_t>{1, 0}) ++always;
  }
  EXPECT_EQ(under_x, 2);
  EXPECT_EQ(always, 1);
}

TEST_F(Flow, ATransitionEquationThatIsNeverTrueAddsNoTransition) {
  // s1 is entered only when s0 and s1 hold at once: never.
  Machine m(clk, 0);
  std::int32_t s0 = m.state(), s1 = m.state();
  m.go(s0, s0);
  m.go(s1, s0);
  m.terms[s1].push_back({s0, s1});
  m.finish();
  open_machine(m.id, 0);
  EXPECT_EQ(flow_entries(), 2);
  for (const smp_flow_entry* f = smp_state_flow_table; f != nullptr; f = f->next) EXPECT_EQ(f->next_state->state, s0);
}

TEST_F(Flow, UnreachableAndNeverLeftStatesAreReported) {
  Machine m(clk, 0);
  std::int32_t s0 = m.state(), s1 = m.state(), stuck = m.state(), lost = m.state();
  m.go(s0, s1, {x});
  m.go(s0, s0, {-x});
  m.go(s1, stuck);
  m.go(stuck, stuck);
  m.go(lost, s0);
  m.finish();
  open_machine(m.id, 0);
  smp_delete_unreachable_states();
  smp_report_unexitable_states();
  EXPECT_EQ(smp_test::count_reported(SMP_M_UNREACHABLE), 1);
  EXPECT_EQ(smp_test::count_reported(SMP_M_UNEXITABLE), 1);
  EXPECT_EQ(smp_entry_of(lost)->reachable, 0);
  EXPECT_EQ(smp_entry_of(stuck)->exitable, 0);
}

TEST_F(Flow, GivenCodesThatAreNotUniqueAreReportedOnce) {
  Machine m(clk, 0);
  m.state({1});
  m.state({1});
  m.state({-1});
  m.finish();
  open_machine(m.id, 0);
  EXPECT_EQ(smp_state_assignment_is_unique(), 0);
  EXPECT_EQ(smp_test::count_reported(SMP_M_CODES_NOT_UNIQUE), 1);
  smp_clean_up();
  smp_test::reported().clear();
  Machine free(clk, 0);
  free.state();
  free.state();
  free.finish();
  open_machine(free.id, 0);
  EXPECT_EQ(smp_state_assignment_is_unique(), 0);
  EXPECT_EQ(smp_test::count_reported(SMP_M_CODES_NOT_UNIQUE), 0);
}

TEST_F(Flow, SettingsAreOnOnlyForOnOneOrTrue) {
  EXPECT_EQ(smp_cfg_is_on("SMP_EXPAND_STATE_CODES", 1), 1);
  for (const char* on : {"on", "1", "True"}) {
    ge_put_app_cfg("project", "SMP_EXPAND_STATE_CODES", on);
    EXPECT_EQ(smp_cfg_is_on("SMP_EXPAND_STATE_CODES", 0), 1) << on;
  }
  for (const char* off : {"off", "yes", "2"}) {
    ge_put_app_cfg("project", "SMP_EXPAND_STATE_CODES", off);
    EXPECT_EQ(smp_cfg_is_on("SMP_EXPAND_STATE_CODES", 1), 0) << off;
  }
  ge_put_app_cfg("project", "SMP_EXPAND_STATE_CODES", nullptr);
}

TEST_F(Flow, AMachineWithoutResetStateIsSkipped) {
  Machine m(clk, 0);
  std::int32_t s0 = m.state(), s1 = m.state();
  m.go(s0, s1);
  m.go(s1, s0);
  m.finish();
  db_rec<db_machine>(m.id)->reset_state = 0;
  begin();
  smp_process_state_machines(0, 0);
  EXPECT_EQ(db_rec<db_state>(s0)->pterm_id, 0);
  EXPECT_EQ(db_record_count(DBRT_STATE_BIT), 0);
}

TEST_F(Flow, OnTheMultiLevelRouteAFailedMachineAndEveryLaterOneAreDoneOneHot) {
  // A transition through a loop of gates cannot be expanded: on the
  // multi-level route the machine is redone one-hot without a message.
  Machine bad(clk, 0);
  std::int32_t b0 = bad.state(), b1 = bad.state();
  std::int32_t loop = ls_test::make_gate(DBRT_AND2, {b0, 0});
  *db_source(db_ptr(loop), 1) = ls_test::make_gate(DBRT_OR2, {loop, x});
  bad.go(b1, b0);
  bad.finish();
  db_rec<db_state>(b1)->tran_eq = loop;
  Machine good(clk, 0);
  std::int32_t g0 = good.state(), g1 = good.state();
  good.go(g0, g1, {x});
  good.go(g0, g0, {-x});
  good.go(g1, g0);
  good.finish();
  begin();
  ls_can_do_auto_soft_insert = 0;
  smp_process_state_machines(0, 1);
  for (const ls_test::Reported& r : ls_test::reported()) EXPECT_FALSE(r.issued) << std::hex << r.id;
  // One-hot: the registers are fed by OR chains of transition equations
  // (of two states, one bit is the complement of the other and is merged).
  for (const Machine* m : {&bad, &good}) {
    std::vector<std::int32_t> regs = smp_test::list_elements(db_rec<db_machine>(m->id)->machine_bits);
    EXPECT_EQ(regs.size(), 1u);
    for (std::int32_t r : regs) EXPECT_EQ(db_ptr(DB_ABS(*db_source(db_ptr(r), 0)))->type, DBRT_OR2);
  }
  EXPECT_NE(db_rec<db_state>(g0)->pterm_id, 0);
}

}  // namespace
