// The synthesis run: the constant records, settings and their messages, the
// progress total, the message switch, record names, product-term symbol
// tables and an end that works on a run that did not fully begin.

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "mw/mw_kernel.h"
#include "logsyn/ls_msg_ids.h"
#include "ls_testenv.h"

namespace {

// begin() is left to each test, because records and settings must be in place before the run reads
// them.
class RunTest : public ls_test::Run {};

// Choosing this family gives the run a device with an allocation limit, which the default one
// lacks.
class BasaltRun : public ls_test::Run {
 protected:
  BasaltRun() : Run(ls_test::kBasalt) {}
};

TEST_F(RunTest, BeginMakesTheFourConstantRecordsAndOpensTheFamilysDevice) {
  begin();
  ASSERT_NE(ls_pterm_vcc_id, 0);
  const db_pterm* vcc = db_rec<db_pterm>(ls_pterm_vcc_id);
  // The count of 2 covers the one factor and the zero that ends the list.
  EXPECT_EQ(vcc->count, 2);
  EXPECT_EQ(db_tail<std::int32_t>(vcc)[0], 1);
  EXPECT_NE(vcc->h.flags & LS_FLAG_SYNTHESIZED, 0u);
  EXPECT_EQ(db_tail<std::int32_t>(db_rec<db_pterm>(ls_pterm_gnd_id))[0], -1);
  const db_db_equation* eq = db_rec<db_db_equation>(ls_eq_gnd_id);
  EXPECT_EQ(eq->count, 2);
  EXPECT_EQ(eq->eq_type, 1);
  EXPECT_EQ(eq->src1, -1);
  EXPECT_EQ(db_tail<std::int32_t>(eq)[0], ls_pterm_gnd_id);
  EXPECT_EQ(ls_get_db_id(DBRT_DB_EQUATION, 1), ls_eq_vcc_id);
  EXPECT_EQ(ls_get_db_id(DBRT_PTERM, -1), ls_pterm_gnd_id);
  // Only 1 and -1 name constants; another value, or a record type without constants such as 35,
  // gives id 0.
  EXPECT_EQ(ls_get_db_id(DBRT_DB_EQUATION, 0), 0);
  EXPECT_EQ(ls_get_db_id(35, 1), 0);
  EXPECT_EQ(ls_ddf.hdr.PTPerMC, 5);  // the Ridge part
  EXPECT_EQ(ls_pterm_alloc_limit, 0);
  EXPECT_EQ(ls_tot_prims, 1);  // nothing to count is still 1
}

TEST_F(RunTest, TheConstantsAreFoundAgainInAnExistingDatabase) {
  begin();
  std::int32_t ids[] = {ls_eq_vcc_id, ls_eq_gnd_id, ls_pterm_vcc_id, ls_pterm_gnd_id};
  ls_setup_vcc_gnd_equ_pt(0);
  EXPECT_EQ(ls_eq_vcc_id, ids[0]);
  EXPECT_EQ(ls_eq_gnd_id, ids[1]);
  EXPECT_EQ(ls_pterm_vcc_id, ids[2]);
  EXPECT_EQ(ls_pterm_gnd_id, ids[3]);
  // With the GND equation gone, the lookup does not make a new one: its id becomes 0 and a fatal
  // message is reported.
  db_free_record(ids[1]);
  ls_setup_vcc_gnd_equ_pt(0);
  EXPECT_EQ(ls_eq_gnd_id, 0);
  EXPECT_EQ(ls_test::count_reported(LS_F_NO_CONSTANTS), 1);
}

// The output pin adds 2 and the flip-flop 1, giving 3; the input and the AND gate add nothing.
TEST_F(RunTest, TheProgressTotalCountsOutputPinsTwiceAndCells) {
  std::int32_t in = ls_test::make_input();
  ls_test::make_gate(DBRT_OUTPUT, {in});
  ls_test::make_gate(DBRT_DFFE, {in});
  ls_test::make_gate(DBRT_AND2, {in, in});
  begin();
  EXPECT_EQ(ls_tot_prims, 3);
}

TEST_F(RunTest, ASettingIsReportedWhenItChangesAndStaysForLaterRuns) {
  // The limit is a global that outlives the run, so its value is saved here and put back at the
  // end of the test.
  int before = ls_max_fan_in_allowed;
  ge_put_app_cfg("project", "LOGSYN_FAN_IN_ALLOWED", std::to_string(before).c_str());
  begin();
  EXPECT_EQ(ls_test::count_reported(LS_M_SETTING), 0);
  ls_end(0);
  // Clearing the list makes the next count cover the second run's start alone.
  ls_test::reported().clear();
  ge_put_app_cfg("project", "LOGSYN_FAN_IN_ALLOWED", "27");
  ls_begin0(0);
  EXPECT_EQ(ls_test::count_reported(LS_M_SETTING), 1);
  EXPECT_EQ(ls_max_fan_in_allowed, 27);
  ls_end(0);
  // Withdrawing the setting does not bring back the earlier limit: the next run still has 27.
  ge_put_app_cfg("project", "LOGSYN_FAN_IN_ALLOWED", nullptr);
  begin();
  EXPECT_EQ(ls_max_fan_in_allowed, 27);
  ls_max_fan_in_allowed = before;
}

// Basalt's limit is a macrocell's own five terms (it lends none); the
// setting replaces it.
TEST_F(BasaltRun, AnAllocationLimitIsReadOnlyWhenTheDeviceHasOne) {
  ge_put_app_cfg("project", "LOGSYN_PTERM_ALLOC_LIMIT", "7");
  begin();
  EXPECT_EQ(ls_ddf.hdr.PTAllocNum, 5);
  EXPECT_EQ(ls_pterm_alloc_limit, 7);
}

TEST_F(RunTest, TheAllocationSettingIsIgnoredWithoutADeviceLimit) {
  ge_put_app_cfg("project", "LOGSYN_PTERM_ALLOC_LIMIT", "7");
  begin();
  EXPECT_EQ(ls_pterm_alloc_limit, 0);
}

// Warnings, errors and fatal messages are held back, while the I, A and D kinds still go out.
TEST_F(RunTest, TheMessageSwitchKeepsInternalAndDebugMessagesOnly) {
  begin();
  ls_set_report_errors(0);
  for (msg_id id : {LS_W_NOT_MINIMIZED, LS_E_BAD_OPERAND, LS_F_TOO_COMPLEX, LS_I_UNDERFLOW, LS_A_DUMP_END,
                    LS_D_UNBALANCED}) {
    if (id == LS_W_NOT_MINIMIZED || id == LS_F_TOO_COMPLEX) ls_msg(id, "x");
    else if (id == LS_E_BAD_OPERAND) ls_msg(id, "x", 1);
    else ls_msg(id);
  }
  ls_set_report_errors(1);
  std::vector<bool> issued;
  // Held-back messages are recorded too, with issued false, so the list has one entry per call in
  // call order.
  for (const ls_test::Reported& r : ls_test::reported()) issued.push_back(r.issued);
  EXPECT_EQ(issued, (std::vector<bool>{false, false, false, true, true, true}));
}

TEST_F(RunTest, RecordNamesForMessages) {
  begin();
  EXPECT_STREQ(ls_setup_name(0), "beginning logic synthesis");
  EXPECT_STREQ(ls_setup_name(7), "-Unknown-");
}

// New tables go in at the head of the chain, so second links to first.
TEST_F(RunTest, ProductTermSymbolTablesStayChainedAndAreFreedAtTheEnd) {
  begin();
  ls_ps_tab_block* first = ls_new_ps_tab(209);
  ls_ps_tab_block* second = ls_new_ps_tab(20);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ls_ps_tab_chain_root, second);
  EXPECT_EQ(second->link, first);
  EXPECT_EQ(first->entries()[208].id, 0);
  // Going from 20 to 210 entries leaves this block where it is, whereas shrinking the 209-entry
  // table may move it. The caller must therefore use the returned pointer, and the neighbour's
  // link has to follow.
  EXPECT_EQ(ls_realloc_ps_tab(second, 210), second);
  ls_ps_tab_block* shrunk = ls_realloc_ps_tab(first, 10);
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(second->link, shrunk);
  // Index 10 lies just past the ten entries asked for and must read as a zero id.
  EXPECT_EQ(shrunk->entries()[10].id, 0);
  ls_free_ps_tab(&shrunk);
  EXPECT_EQ(shrunk, nullptr);
  EXPECT_EQ(second->link, nullptr);
  ls_new_ps_tab(5);  // left for ls_end to free
}

// The equation buffer is already gone and a symbol table is still chained when the end comes. The
// second ls_end shows that ending twice is harmless.
TEST_F(RunTest, EndWorksOnARunThatDidNotFullyBegin) {
  ls_begin0(0);
  ls_free_ptr(&ls_eq_buf);
  ls_new_ps_tab(3);
  ls_end(0);
  EXPECT_EQ(ls_eq, nullptr);
  EXPECT_EQ(mizer, nullptr);
  EXPECT_EQ(ls_ps_tab_chain_root, nullptr);
  ls_end(0);
}

TEST_F(RunTest, AStopRequestedDuringAMinimisationEndsItAndTheRunEndsCleanly) {
  begin();
  fresh_equation();
  std::vector<std::int32_t> vars;
  for (int k = 0; k < 8; ++k) vars.push_back(ls_test::make_input());
  std::vector<std::vector<std::int32_t>> sop;
  // Since m stays below 128, bit 7 is never set and each cube holds the last variable
  // complemented. The 128 full cubes thus cover exactly the complement of that variable, which
  // gives the minimiser plenty of merging to be interrupted in.
  for (int m = 0; m < 128; ++m) {
    std::vector<std::int32_t> cube;
    for (int k = 0; k < 8; ++k) cube.push_back((m >> k) & 1 ? vars[k] : -vars[k]);
    sop.push_back(cube);
  }
  ls_test::push_sop(sop);
  cmp_stop_compile = cmp_ok_to_throw = 1;
  // Dating the last yield a second back keeps the heartbeat from being skipped as too recent, so
  // the stop request is seen during the minimisation.
  cmp_last_yield_time = GetTickCount() - 1000;  // the next heartbeat acts
  bool completed = eh_run_under_catch_point([] { ls_minimize_top_stack(0); });
  // The flags are global and must be cleared before ls_end and later tests, or the stop request
  // would still stand.
  cmp_stop_compile = cmp_ok_to_throw = 0;
  EXPECT_FALSE(completed);
  ls_end(0);  // everything the interrupted run holds is released
  // The test has ended the run itself, so the fixture's mark is cleared to match.
  begun_ = false;
  EXPECT_EQ(ls_eq, nullptr);
}

}  // namespace
