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
#include "qls_fitgen.h"
#include "qls_testutil.h"

namespace {

// The router: LABs needing more than `limit` inputs fail their outside sources (cause 5).
struct InputLimitRouter {
  int limit = -1;  // -1: set from the first call to one below the busiest LAB
  int calls = 0, records = 0;
  std::map<fit_cell*, std::vector<std::int32_t>> lists;
} router;

}  // namespace

void mux_init_design_info(fit_cell**, void*) {}
int mux_router_available() { return 1; }
void mux_free_design_info() {}
int mux_route_design(int, int, int) {
  ++router.calls;
  router.lists.clear();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    (*p)->bad_mux_lab_list_size = 0;
    (*p)->bad_mux_lab_list = nullptr;
    (*p)->bad_user_mux = 0;
  }
  const int rows = fit_bme_rows(), cols = fit_bme_columns();
  if (router.limit < 0) {
    int busiest = 0;
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) busiest = std::max(busiest, fit_bme_lab_inputs_of(r, c));
    router.limit = std::max(0, busiest - 1);
  }
  bool failed = false;
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      if (fit_bme_lab_inputs_of(r, c) <= router.limit) continue;
      const int lab = fit_bme_lab_number(r, c);
      for (fit_cell* const* m = fit_bme_lab_cells(r, c); m != nullptr && *m != nullptr; ++m)
        for (fit_cell** s = (*m)->ilist; s != nullptr && *s != nullptr; ++s) {
          if ((*s)->bme == nullptr || ((*s)->bme->row == r && (*s)->bme->col == c)) continue;
          std::vector<std::int32_t>& words = router.lists[*s];
          const std::int32_t entry = (lab << 16) | (1 << 8) | 5;
          if (std::find(words.begin(), words.end(), entry) == words.end()) words.push_back(entry);
          failed = true;
        }
    }
  for (auto& [cell, words] : router.lists) {
    cell->bad_mux_lab_list = words.data();
    cell->bad_mux_lab_list_size = static_cast<std::int32_t>(words.size());
    cell->bad_user_mux = 1;
  }
  return failed ? 1 : 0;
}
void mux_create_mux_records() { ++router.records; }

namespace {

class FitBmeRoute : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    router = InputLimitRouter{};
    saved_hook_ = fit_set_manual_hook(engine_pass);
    fit_bme_set_attempt_observer(engine_answered);
  }
  void TearDown() override {
    for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) (*p)->bad_mux_lab_list = nullptr;
    ge_put_cfg("FIT_BME_DUMP_CELL_INFO", nullptr);
    fit_set_manual_hook(saved_hook_);
    fit_bme_set_attempt_observer(nullptr);
    fit_test::Env::TearDown();
  }
  int fit(const char* part, int cells, unsigned seed) {
    fit_test::messages().clear();
    first = FirstRun{};
    router = InputLimitRouter{};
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
