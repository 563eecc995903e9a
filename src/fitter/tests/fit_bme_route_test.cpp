// Generated designs on generated Loom and Weave parts through the engine's
// real routing phase, over a router that fails, on their LAB input arrays,
// the sources of every LAB needing more inputs than a limit set from the
// first placement: the repair passes move cells until the chip routes, the
// engine answers 1 and the cell dump after routing is written.  Fits under
// tight limits on all three row/column families end, each within a time
// bound.

#define FIT_BME_REAL_ROUTING_PHASE
#include "fit_bme_engine_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "fitter/fit_bme_mv.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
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
  int fit(const char* part, int cells, unsigned seed, int input_limit = -1, bool scattered = false) {
    fit_test::messages().clear();
    first = FirstRun{};
    input_limit_router();
    router.input_limit = input_limit;
    const std::int32_t mark = db_get_last_record();
    qls_fit::generated_design(part, cells, seed, scattered);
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

// The Fit Editor's double: at its first call it parks one placed logic cell
// (out of its macrocell, as a double click does) and closes; later calls
// close unchanged.
struct ParkingEditor {
  int calls = 0;
  const fit_cell* parked = nullptr;
} parking;

int parking_editor(int, int status, fit_bme_chip_rec*, fit_cell** cells, ddf*) {
  if (parking.calls++ > 0) return status;
  for (fit_cell** p = cells; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->bme == nullptr || c->bme->row <= 0 || c->bme->col <= 0 || c->bme->col == FIT_BME_PERIPHERY ||
        (c->rdfbits & RDFPIN) != 0 || fit_bme_is_paired(c))
      continue;
    // Its parking place (the scripted router gives no cell a pin).
    c->fed_unplaced_pin = c->pin != 0 ? c->pin : 1;
    fit_bme_unplace_cell(c, 1);
    c->pin = 0;
    parking.parked = c;
    return 2;
  }
  return status;
}

bool editor_built_in(std::string_view prefix) { return prefix == "fed" || fit_test::prefix_built_in(prefix); }

// A cell parked in the Fit Editor, which then closes: the routing pass has
// failed with no routing failure, and its message counts the parked cell
// among the cells that could not be placed; the next attempt places it.
TEST_F(FitBmeRoute, APassEndedByAParkedCellCountsItAmongTheUnplaced) {
  parking = ParkingEditor{};
  const ge_module_table_query old_query = ge_set_module_table_query(editor_built_in);
  fit_bind_fit_viewer(parking_editor, [] {});
  ge_put_cfg("CALL_FIT_EDITOR", "ON");
  EXPECT_EQ(fit("LM0896J84", 24, 7, 1000), FIT_GOOD);
  ge_put_cfg("CALL_FIT_EDITOR", nullptr);
  fit_bind_fit_viewer(nullptr, nullptr);
  ge_set_module_table_query(old_query);
  ASSERT_NE(parking.parked, nullptr) << parking.calls << " editor calls";
  EXPECT_GE(parking.calls, 2) << "a further routing pass";
  const std::vector<std::string> passes = fit_test::texts(FIT_M_PASS_ENDED);
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_NE(passes[0].find(" with 1 pins or logic cells that could not be placed"), std::string::npos) << passes[0];
  EXPECT_EQ(fit_test::texts(FIT_I_TEXT).size(), 0u);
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

namespace {

// Ends the program, naming the fit that ran on, when one fit of the engine
// does not end within its bound: a fit that loops must fail the test, not
// hang the suite.
class Watchdog {
 public:
  Watchdog() : thread_([this] { watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  // Arms the bound for the fit described.
  void arm(std::string what, std::chrono::seconds bound) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      what_ = std::move(what);
      deadline_ = std::chrono::steady_clock::now() + bound;
      armed_ = true;
    }
    wake_.notify_all();
  }
  void disarm() {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = false;
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      if (!armed_) {
        wake_.wait(lock);
      } else if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !quit_ &&
                 std::chrono::steady_clock::now() >= deadline_) {
        std::fprintf(stderr, "The fit of %s did not end within its time bound\n", what_.c_str());
        std::fflush(stderr);
        std::_Exit(3);
      }
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string what_;
  std::chrono::steady_clock::time_point deadline_;
  bool armed_ = false, quit_ = false;
  std::thread thread_;
};

// A generous bound: a fit here takes well under a second, also under the sanitizers.
constexpr std::chrono::seconds kFitBound{120};

struct Design {
  const char* part;
  int cells;
  unsigned seed;
  int input_limit;
  bool scattered = false;
};

std::string describe(const Design& d) {
  return std::string(d.part) + ", " + std::to_string(d.cells) + " cells, seed " + std::to_string(d.seed) +
         ", input limit " + std::to_string(d.input_limit) + (d.scattered ? ", scattered" : "");
}

class FitBmeEnds : public FitBmeRoute {
 protected:
  // One fit under the watchdog.
  int bounded_fit(const Design& d) {
    watchdog_.arm(describe(d), kFitBound);
    const int result = fit(d.part, d.cells, d.seed, d.input_limit, d.scattered);
    watchdog_.disarm();
    return result;
  }
  Watchdog watchdog_;
};

// Small Weave designs whose rows fit but whose sections do not: every failed
// section partition lowers the rows' extra room and, while the soft-limit
// probe says the rows would change, partitions the rows again.  The probe
// leaves the memory cells out of its sum, so it can say so for ever while the
// row partition comes out the same; the returns to the rows are counted and
// the attempt ends as a failed section partition does.
TEST_F(FitBmeEnds, SectionFailuresSentBackToTheRowsEndTheAttempt) {
  for (const Design& d : {Design{"WV1064Q100", 24, 3, 0}, Design{"WV1064Q100", 16, 9, 2},
                          Design{"WV1064Q100", 32, 7, 4}}) {
    SCOPED_TRACE(describe(d));
    EXPECT_EQ(bounded_fit(d), FIT_BAD);
    const std::vector<int>& states = first.states;
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(std::vector<int>(states.end() - 2, states.end()), (std::vector<int>{90, 100}))
        << testing::PrintToString(states);
    // The returns from sections to rows after the last column phase.
    const auto last_cols = std::find(states.rbegin(), states.rend(), 30).base();
    int returns = 0;
    for (auto s = last_cols; s + 1 < states.end(); ++s)
      if (*s == 20 && s[1] == 10) ++returns;
    EXPECT_EQ(returns, FIT_BME_MAX_SECTION_RETRIES) << testing::PrintToString(states);
    const std::vector<std::string> debug = fit_test::texts(FIT_D_TEXT);
    EXPECT_EQ(std::count_if(debug.begin(), debug.end(),
                            [](const std::string& t) { return t.find("-- giving up") != std::string::npos; }),
              1);
    EXPECT_TRUE(fit_test::texts(FIT_I_TEXT).empty());
  }
}

// Generated designs on the three row/column families, at a quarter, half and
// nearly all of the part, with LAB input limits from none at all to one below
// the busiest LAB's, some reading inputs from anywhere: every fit ends within
// its bound with a fit result and no internal error.
TEST_F(FitBmeEnds, GeneratedDesignsUnderTightInputLimitsEnd) {
  struct Part {
    const char* name;
    int logic_cells;
  };
  int fitted = 0, failed = 0;
  for (const Part& p : {Part{"LM0896J84", 96}, Part{"WV1064Q100", 64}, Part{"BS1064J44", 64}})
    for (int percent : {25, 50, 95})
      for (unsigned seed : {3u, 8u, 13u})
        for (int limit : {0, 2, 5, -1}) {
          const Design d{p.name, p.logic_cells * percent / 100, seed, limit, seed == 13u && limit == 2};
          SCOPED_TRACE(describe(d));
          const int result = bounded_fit(d);
          EXPECT_TRUE(result == FIT_GOOD || result == FIT_BAD || result == FIT_USER) << result;
          EXPECT_TRUE(fit_test::texts(FIT_I_TEXT).empty()) << testing::PrintToString(fit_test::texts(FIT_I_TEXT));
          (result == FIT_GOOD ? fitted : failed) += 1;
        }
  // The table reaches both ends: some designs are repaired, some cannot be.
  EXPECT_GT(fitted, 0);
  EXPECT_GT(failed, 0);
}

}  // namespace
