// Generated designs on generated Loom and Weave parts through the engine's
// real routing phase, over a router that fails, on their LAB input arrays,
// the sources of every LAB needing more inputs than a limit set from the
// first placement: the repair passes move cells until the chip routes, the
// engine answers 1 and the cell dump after routing is written.

#define FIT_BME_REAL_ROUTING_PHASE
#include "fit_bme_engine_run.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "genlib/ge_cfg.h"
#include "qls_fake_router.h"
#include "qls_fitgen.h"
#include "qls_testutil.h"

namespace {

using qls_fake_router::router;

void input_limit_router() { qls_fake_router::reset(qls_fake_router::Mode::input_limit); }

}  // namespace

namespace {

class FitBmeRoute : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    input_limit_router();
    saved_hook_ = fit_set_manual_hook(engine_pass);
    fit_bme_set_attempt_observer(engine_answered);
  }
  void TearDown() override {
    qls_fake_router::release_lists();
    ge_put_cfg("FIT_BME_DUMP_CELL_INFO", nullptr);
    fit_set_manual_hook(saved_hook_);
    fit_bme_set_attempt_observer(nullptr);
    fit_test::Env::TearDown();
  }
  // One fit over the router failing LABs above `input_limit` inputs (-1: one below the busiest at first).
  int fit(const char* part, int cells, unsigned seed, int input_limit = -1) {
    fit_test::messages().clear();
    first = FirstRun{};
    input_limit_router();
    router.input_limit = input_limit;
    const std::int32_t mark = db_get_last_record();
    qls_fit::generated_design(part, cells, seed);
    Fitter(db_find_next_record(mark - 1, DBRT_PART), 1, 0, "top.R01");
    db_free_to_last_record(mark);
    return first.result;
  }
  fit_manual_hook saved_hook_ = nullptr;
};

TEST_F(FitBmeRoute, FirstRoutingFailingOnLabInputsIsRepairedAndTheDumpWritten) {
  qls_test::TempDir dir;
  const std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  ge_put_cfg("FIT_BME_DUMP_CELL_INFO", "ON");
  struct Design {
    const char* part;
    int cells;
    unsigned seed;
  };
  for (const Design& d : {Design{"LM0896J84", 40, 7}, Design{"WV1064Q100", 24, 1}}) {
    const char* part = d.part;
    SCOPED_TRACE(part);
    std::remove("postmux.dmp");
    EXPECT_EQ(fit(part, d.cells, d.seed), FIT_GOOD);
    EXPECT_GT(router.calls, 1) << "the first routing failed and was repaired";
    EXPECT_GE(router.records, 1);
    const std::string dump = qls_test::read_file(dir.file("postmux.dmp"));
    EXPECT_NE(dump.find("Fitting Attempt"), std::string::npos);
    std::remove("postmux.dmp");
    ASSERT_EQ(fit(part, d.cells, d.seed), FIT_GOOD);
    EXPECT_EQ(qls_test::read_file(dir.file("postmux.dmp")), dump) << "two runs give identical dumps";
  }
  std::filesystem::current_path(old_cwd);
}

}  // namespace

namespace {

// A router that fails every LAB fed from outside: the repairs cannot help, so
// the engine reserves spare macrocells, then partitions the rows again, ends
// the attempt after its passes with the pass message, and the replay for the
// report names every unrouted connection.
TEST_F(FitBmeRoute, AnUnroutableDesignTriesSlopThenNewRowsAndReportsTheFailures) {
  struct Run {
    int result;
    std::vector<int> states;
    std::size_t pass_messages, fit_failures, user_failures, slop_added, slop_refused;
    int calls;
  };
  const auto run = [this] {
    fit("LM0896J84", 40, 7, 0);
    const std::vector<std::string> debug = fit_test::texts(FIT_D_TEXT);
    const auto lines = [&](const char* text) { return static_cast<std::size_t>(std::count(debug.begin(), debug.end(), text)); };
    return Run{first.result,
               first.states,
               first.pass_messages,
               fit_test::texts(FIT_E_ROUTE_FIT).size(),
               fit_test::texts(FIT_E_ROUTE_USER).size(),
               lines("Add mux slop"),
               lines("Unable to add mux slop -- repartition into rows"),
               router.calls};
  };
  const Run once = run();
  const std::string trace = testing::PrintToString(once.states);
  EXPECT_EQ(once.result, FIT_BAD);
  // A failed pass reserves spare macrocells beside the failures and
  // partitions the failed row again (40, 12); where that row cannot be
  // partitioned the rows get new secondary signals and are partitioned anew
  // (12, 11, 10).
  const auto follows = [&](std::vector<int> seq) {
    return std::search(once.states.begin(), once.states.end(), seq.begin(), seq.end()) != once.states.end();
  };
  EXPECT_TRUE(follows({40, 12, 11, 10})) << trace;
  EXPECT_GE(once.slop_added, 1u);
  EXPECT_EQ(once.slop_refused, 0u) << "the part has room to spare";
  EXPECT_EQ(std::vector<int>(once.states.end() - 2, once.states.end()), (std::vector<int>{90, 100}))
      << "the attempt ends in the report's replay: " << trace;
  EXPECT_GE(once.pass_messages, 1u);
  EXPECT_EQ(once.pass_messages, static_cast<std::size_t>(std::count(once.states.begin(), once.states.end(), 40)))
      << "each routing pass ends with its message";
  EXPECT_GT(once.fit_failures, 0u) << "the replay reports the unrouted connections";
  EXPECT_EQ(once.user_failures, 0u) << "nothing was assigned by the user";
  EXPECT_EQ(fit_test::texts(FIT_I_TEXT).size(), 0u);
  const Run twice = run();
  EXPECT_EQ(twice.states, once.states) << "two runs go alike";
  EXPECT_EQ(twice.fit_failures, once.fit_failures);
  EXPECT_EQ(twice.calls, once.calls);
}

}  // namespace
