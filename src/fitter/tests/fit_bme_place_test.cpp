// Generated designs filling half and four fifths of the generated row/column
// parts (with chains, cliques and, on Weave, memory cells), placed by the
// engine and routed at once by the fake router: the attempt fits, the
// engine's own placement check passes, a recount of the model agrees with it
// (every core cell in one row and LAB, memory cells in their row's memory
// column, no LAB over its limits, chains kept in one row over consecutive
// LABs), and two runs place every cell alike.

#include <algorithm>
#include <cstdlib>
#include <sstream>

#define FIT_BME_REAL_ROUTING_PHASE
#include "fit_bme_engine_run.h"
#include "qls_fake_router.h"
#include "qls_fitgen.h"
#include "genlib/ge_cfg.h"
#include "qls_testutil.h"

namespace {

struct Recount {
  int check = 0;             // fit_bme_check's answer
  std::vector<std::string> problems;
  std::string placement;     // every cell's row and column
  int placed = 0;
};

Recount recount() {
  Recount r;
  r.check = fit_bme_check();
  const int rows = fit_bme_rows(), cols = fit_bme_columns(), max_mc = fit_bme_max_mc();
  std::vector<int> per_lab(static_cast<std::size_t>((rows + 1) * (cols + 2)), 0);
  std::ostringstream dump;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    dump << c->name << ' ' << c->bme->row << ' ' << c->bme->col << '\n';
    if (fit_bme_is_paired(c) || fit_bme_is_periphery_cell(c) || (c->reserved_pin & FIT_RESERVED_CELL)) continue;
    const int row = c->bme->row, col = c->bme->col;
    const bool ram = fit_bme_is_ram_cell(c);
    if (row < 1 || row > rows || (ram ? col != cols + 1 : col < 1 || col > cols)) {
      r.problems.push_back(std::string(c->name) + " is not in a LAB");
      continue;
    }
    ++r.placed;
    ++per_lab[static_cast<std::size_t>(row * (cols + 2) + col)];
    if (c->borrower != nullptr && !fit_bme_is_paired(c->borrower)) {
      const fit_bme_cell& b = *c->borrower->bme;
      if (b.row != row || (b.col != col && b.col != col + 1))
        r.problems.push_back(std::string(c->name) + " and the next member of its chain are not consecutive: " +
                             std::to_string(row) + "/" + std::to_string(col) + " " + std::to_string(b.row) + "/" +
                             std::to_string(b.col) + " split " + std::to_string(c->clique->bme->row_split) +
                             std::to_string(c->clique->bme->section_split) + std::to_string(c->clique->bme->col_split) +
                             " members " + std::to_string(c->clique->member_count));
    }
  }
  for (int row = 1; row <= rows; ++row)
    for (int col = 1; col <= cols; ++col) {
      const int n = per_lab[static_cast<std::size_t>(row * (cols + 2) + col)];
      if (n != fit_bme_col_rec(row, col)->mcell_count)
        r.problems.push_back("LAB " + std::to_string(row) + "/" + std::to_string(col) + " count differs");
      if (n > max_mc) r.problems.push_back("LAB " + std::to_string(row) + "/" + std::to_string(col) + " is over-full");
      if (n > 0 && fit_bme_check_lab(row, col) != 0)
        r.problems.push_back("LAB " + std::to_string(row) + "/" + std::to_string(col) + " is illegal");
    }
  r.placement = dump.str();
  return r;
}

class FitBmePlace : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    qls_fake_router::reset();
    saved_hook_ = fit_set_manual_hook(engine_pass);
    fit_bme_set_attempt_observer(engine_answered);
    inspect = [this] { last_ = recount(); };
  }
  void TearDown() override {
    inspect = nullptr;
    qls_fake_router::release_lists();
    fit_set_manual_hook(saved_hook_);
    fit_bme_set_attempt_observer(nullptr);
    fit_test::Env::TearDown();
  }
  int fit(const char* part, int cells, unsigned seed) {
    fit_test::messages().clear();
    first = FirstRun{};
    last_ = Recount{};
    qls_fake_router::reset();
    const std::int32_t mark = db_get_last_record();
    qls_fit::generated_design(part, cells, seed);
    Fitter(db_find_next_record(mark - 1, DBRT_PART), 1, 0, "top.R01");
    db_free_to_last_record(mark);
    return first.result;
  }
  Recount last_;
  fit_manual_hook saved_hook_ = nullptr;
};

std::string messages() {
  std::string out;
  for (const fit_test::Message& m : fit_test::messages()) {
    char id[16];
    std::snprintf(id, sizeof id, "%08X ", m.id);
    out += id + m.text + "\n";
  }
  return out;
}

struct PartSize {
  const char* part;
  int logic_cells;  // the part's logic cells
};

TEST_F(FitBmePlace, GeneratedDesignsAtHalfAndFourFifthsFitAndPassTheRecount) {
  std::string all;
  for (const PartSize& p : {PartSize{"LM0896J84", 96}, PartSize{"WV1064Q100", 64}, PartSize{"BS1064J44", 64},
                            PartSize{"LM1536Q208", 1536}})
    for (int percent : {50, 80}) {
      SCOPED_TRACE(std::string(p.part) + " at " + std::to_string(percent) + "%");
      const int cells = p.logic_cells * percent / 100;
      ASSERT_EQ(fit(p.part, cells, 7), FIT_GOOD) << testing::PrintToString(first.states) << messages();
      EXPECT_EQ(last_.check, 1);
      EXPECT_TRUE(last_.problems.empty()) << testing::PrintToString(last_.problems);
      EXPECT_GE(last_.placed, cells);
      const std::string once = last_.placement;
      ASSERT_EQ(fit(p.part, cells, 7), FIT_GOOD);
      EXPECT_EQ(last_.placement, once) << "two runs place every cell alike";
      all += std::string("== ") + p.part + " " + std::to_string(percent) + "%\n" + once;
    }
  // Speed-ups keep every placement: the placements stay those of the golden file
  // (QLS_WRITE_GOLDEN=1 rewrites it after a change meant to move cells).
  const std::string golden = qls_test::source_dir() + "/src/fitter/tests/golden/bme_placements.txt";
  if (std::getenv("QLS_WRITE_GOLDEN") != nullptr) qls_test::write_file(golden, all);
  EXPECT_EQ(all, qls_test::read_file(golden));
}

// With every chain of two or more cells counted as a multi-LAB chain, the
// chains are laid over the parts' macrocell positions and the design still fits.
TEST_F(FitBmePlace, ChainsLaidOverPositionsStillFit) {
  ge_put_cfg("FIT_MIN_MULTI_LAB_CHAIN_LENGTH", "2");
  for (const PartSize& p : {PartSize{"LM0896J84", 96}, PartSize{"WV1064Q100", 64}}) {
    SCOPED_TRACE(p.part);
    EXPECT_EQ(fit(p.part, p.logic_cells / 2, 7), FIT_GOOD) << testing::PrintToString(first.states) << messages();
    EXPECT_EQ(last_.check, 1);
    EXPECT_TRUE(last_.problems.empty()) << testing::PrintToString(last_.problems);
  }
  ge_put_cfg("FIT_MIN_MULTI_LAB_CHAIN_LENGTH", nullptr);
}

}  // namespace

namespace {

// Routed at once by the router, a design takes one pass through the states,
// one routing call that places the LABs, and its records are written once.
TEST_F(FitBmePlace, ADesignRoutedAtOnceTakesOneRoutingCall) {
  for (const char* part : {"LM0896J84", "WV1064Q100"}) {
    SCOPED_TRACE(part);
    ASSERT_EQ(fit(part, 24, 3), FIT_GOOD) << messages();
    EXPECT_EQ(first.states, (std::vector<int>{1, 10, 20, 30, 40, 100}));
    EXPECT_EQ(first.pass_messages, 0u);
    ASSERT_EQ(qls_fake_router::router.route_args.size(), 1u);
    EXPECT_EQ(qls_fake_router::router.route_args[0][0], 1) << "the first call places the LABs";
    EXPECT_EQ(qls_fake_router::router.records, 1);
  }
}

}  // namespace
