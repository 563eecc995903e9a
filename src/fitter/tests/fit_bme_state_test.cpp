// The engine's state machine on whole fits of generated parts, with the
// routing phase replaced by a scripted double: the trace of states, the
// routing passes and their messages, the retries' limits, the recovery
// replay, and the verification between phases.

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "cmpw/cmp_services.h"
#include "fit_bme_engine_run.h"
#include "fit_testenv.h"
#include "fitter/fit.h"
#include "fitter/fit_internal.h"
#include "fitter/fit_bme.h"
#include "genlib/ge_cfg.h"
#include "qls_fitgen.h"

namespace {

class FitBmeState : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    script = MuxScript{};
    ignore_pins_answer = 0;
    first = FirstRun{};
    saved_hook_ = fit_set_manual_hook(engine_pass);
    fit_bme_set_attempt_observer(engine_answered);
    saved_services_ = fit_partitioner();
    fit_partitioner_services s = saved_services_;
    s.ignore_minimal_pins = [] { return ignore_pins_answer; };
    fit_set_partitioner_services(s);
  }
  void TearDown() override {
    fit_set_partitioner_services(saved_services_);
    fit_set_manual_hook(saved_hook_);
    fit_bme_set_attempt_observer(nullptr);
    ge_put_cfg("FIT_LATTIX_STOP_FIRST_PASS", nullptr);
    fit_test::Env::TearDown();
  }
  // One fit of the small design; the debug lines and the fitter's status.
  int fit(const char* part, int clocked_io_registers = 0, int scattered_cells = 0, int inputs = 8) {
    fit_test::messages().clear();
    cmp_reset_unavailable_reports();
    const std::int32_t mark = db_get_last_record();
    if (scattered_cells > 0)
      qls_fit::generated_design(part, scattered_cells, 3, true, inputs);
    else
      qls_fit::unplaced_design(part, clocked_io_registers);
    first = FirstRun{};
    Fitter(db_find_next_record(mark - 1, DBRT_PART), 1, 0, "top.R01");
    db_free_to_last_record(mark);
    return first.result;
  }
  static int count_text(const std::string& text) {
    const std::vector<std::string> lines = fit_test::texts(FIT_D_TEXT);
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }
  fit_partitioner_services saved_services_{};
  fit_manual_hook saved_hook_ = nullptr;
};

const std::vector<int> kPass{0, 1, 0, 4}, kReplay{0, 0, 1, 0};

TEST_F(FitBmeState, APrecheckFailureIsReturnedWithoutPartitioning) {
  // Loom's pins have no I/O-cell register: the three registers synthesis
  // put there are refused by name, the user's refusal, before partitioning.
  EXPECT_EQ(fit("LM0896J84", 3), 6) << "the prechecks' answer";
  ASSERT_FALSE(first.states.empty());
  EXPECT_EQ(std::count(first.states.begin(), first.states.end(), 10), 0);
  EXPECT_TRUE(first.calls.empty());
}

TEST_F(FitBmeState, ADesignRoutedAtOnceFitsInOnePass) {
  for (const char* part : {"LM0896J84", "WV1064Q100"}) {
    SCOPED_TRACE(part);
    script = MuxScript{};
    EXPECT_EQ(fit(part), FIT_GOOD);
    EXPECT_EQ(first.states, (std::vector<int>{1, 10, 20, 30, 40, 100}));
    EXPECT_EQ(first.calls, (std::vector<std::vector<int>>{kPass}));
    EXPECT_EQ(first.pass_messages, 0u);
    EXPECT_EQ(fit_current_attempt, 2);
  }
}

TEST_F(FitBmeState, SixFailedPassesEndTheAttemptWithAMessageEach) {
  script.statuses = {2};
  script.attempt_limit = 6;
  EXPECT_EQ(fit("LM0896J84"), FIT_BAD);
  // Six passes, each followed by its message, then the replay for the report.
  EXPECT_EQ(std::count(first.calls.begin(), first.calls.end(), kPass), 6);
  EXPECT_EQ(first.pass_messages, 6u);
  EXPECT_EQ(first.calls.back(), kReplay);
  EXPECT_EQ(std::count(first.states.begin(), first.states.end(), 12), 5) << "slop after each pass but the last";
}

// A pass that fails on the same cells, LABs and causes as the pass before
// it, after that pass's spare macrocells, is followed by new rows (state
// 11, then 10) instead of more spare room in the same rows; passes that
// fail differently keep adding slop.  Either way six passes are made.
TEST_F(FitBmeState, APassFailingAsThePassBeforeItIsFollowedByNewRows) {
  struct Row {
    bool same_failures;
    long slop_passes, new_row_passes;
  };
  for (const Row& row : {Row{false, 5, 0}, Row{true, 1, 4}}) {
    SCOPED_TRACE(row.same_failures ? "the same failures" : "other failures");
    script = MuxScript{};
    script.statuses = {2};
    script.attempt_limit = 6;
    script.same_failures = row.same_failures;
    EXPECT_EQ(fit("LM0896J84"), FIT_BAD);
    EXPECT_EQ(std::count(first.calls.begin(), first.calls.end(), kPass), 6);
    EXPECT_EQ(first.pass_messages, 6u);
    EXPECT_EQ(std::count(first.states.begin(), first.states.end(), 12), row.slop_passes);
    EXPECT_EQ(std::count(first.states.begin(), first.states.end(), 11), row.new_row_passes);
    EXPECT_EQ(count_text("The routing failed as the attempt before it -- repartition into rows"), row.new_row_passes);
  }
}

TEST_F(FitBmeState, IgnoringMinimalPinsAddsASeventhPassWithoutAMessageAfterTheSixth) {
  script.statuses = {2};
  script.attempt_limit = 6;
  ignore_pins_answer = 1;
  EXPECT_EQ(fit("LM0896J84"), FIT_BAD);
  ASSERT_GE(first.calls.size(), 7u);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(first.calls[k], kPass) << k;
  EXPECT_EQ(first.calls[6], (std::vector<int>{1, 1, 0, 4})) << "the seventh pass may ignore the minimal pin assignments";
  EXPECT_EQ(first.pass_messages, 6u) << "none after the sixth pass, one after the seventh";
}

TEST_F(FitBmeState, AFailureCausedByUserAssignmentsIsReturnedAsSuch) {
  script.statuses = {3};
  EXPECT_EQ(fit("LM0896J84"), FIT_USER);
  EXPECT_EQ(std::count(first.calls.begin(), first.calls.end(), kPass), 1);
  EXPECT_EQ(first.pass_messages, 1u);
}

TEST_F(FitBmeState, StoppingAfterTheFirstPassReplaysRoutingForTheReport) {
  ge_put_cfg("FIT_LATTIX_STOP_FIRST_PASS", "ON");
  script.statuses = {2};
  EXPECT_EQ(fit("LM0896J84"), FIT_BAD);
  EXPECT_EQ(std::count(first.states.begin(), first.states.end(), 12), 0) << "no slop pass after a stop";
  EXPECT_EQ(first.calls, (std::vector<std::vector<int>>{kPass, kReplay}));
  EXPECT_EQ(count_text("Fit fails -- mux allocate for report file generation"), 1);
}

TEST_F(FitBmeState, AStopDuringAFailedPassNeverReportsTheChipAsFitted) {
  script.statuses = {2};
  script.stop = true;
  EXPECT_EQ(fit("LM0896J84"), FIT_BAD);
  fit_stop_and_gen_rpt = 0;
  EXPECT_EQ(std::count(first.states.begin(), first.states.end(), 12), 0) << "no slop pass after a stop";
  EXPECT_EQ(first.calls, (std::vector<std::vector<int>>{kPass, kReplay})) << "the report replays the routing";
}

// An attempt that leaves more cells than an earlier one says so with its
// own count beside the best (the best count alone, which the message gave,
// read as if attempts 2 and 3 of c3540 had both left the same 20 cells when
// the third had left 31); an attempt that is the best so far tells its own.
TEST_F(FitBmeState, AnAttemptWorseThanAnEarlierOneTellsItsOwnCountBesideTheBest) {
  fit_test::messages().clear();
  const int saved = fit_bme_chip.best_illegal_count;
  fit_bme_chip.best_illegal_count = 20;
  fit_bme_info_message_on_pass(3, 31);
  fit_bme_info_message_on_pass(4, 20);
  fit_bme_chip.best_illegal_count = saved;
  const std::vector<std::string> worse = fit_test::texts(FIT_M_PASS_ENDED_BEST);
  ASSERT_EQ(worse.size(), 1u);
  EXPECT_NE(worse[0].find("Fitting attempt 3 ended at "), std::string::npos) << worse[0];
  EXPECT_NE(worse[0].find(" with 31 pins or logic cells that could not be placed; the best attempt so far left 20"),
            std::string::npos)
      << worse[0];
  const std::vector<std::string> best = fit_test::texts(FIT_M_PASS_ENDED);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_NE(best[0].find("Fitting attempt 4 ended at "), std::string::npos) << best[0];
  EXPECT_NE(best[0].find(" with 20 pins or logic cells that could not be placed"), std::string::npos) << best[0];
}

}  // namespace
