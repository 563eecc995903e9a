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
  int fit(const char* part, int cells, unsigned seed) {
    fit_test::messages().clear();
    first = FirstRun{};
    input_limit_router();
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
