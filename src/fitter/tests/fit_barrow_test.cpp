// The Barrow parts: the order of the secondary-clock search, the trial
// limit of the 48-macrocell part's placer, its global-cell rule, and the
// clock pins of a clock serving several LABs.

#include "fit_testenv.h"

namespace {

using fit_test::texts;

class FitBarrow : public fit_test::Env {
 protected:
  void TearDown() override {
    fit_stop_after_current_pass = 0;
    fit_test::Env::TearDown();
  }
  // A clock, one register it clocks and `buried` combinatorial cells.
  void chip(int buried) {
    clock_ = rdf("clk", RDFPIN | RDFINP | RDFCLK);
    const std::int32_t d = rdf("d", RDFPIN | RDFINP);
    reg_ = rdf("r", RDFMC | RDFSYN | RDFPIN | RDFOUT);
    R(reg_)->input_eqs[0] = eq({{d}});
    R(reg_)->input_eqs[2] = eq({{clock_}});
    for (int k = 0; k < buried; ++k) {
      const std::int32_t c = rdf(("c" + std::to_string(k)).c_str(), RDFMC | RDFCOM);
      R(c)->input_eqs[0] = eq({{d}});
    }
    build();
    fit_find_sclock_required_by_lab();
  }
  std::int32_t clock_ = 0, reg_ = 0;
};

// Free LABs are interchangeable, so along them the clocks never decrease:
// with three free LABs and clocks 0 and 1 the complete assignments are
// 0 0 0 (which leaves the register no LAB), 0 0 1, 0 1 1 and 1 1 1; when
// every placement fails the LABs keep the last clocks tried.
TEST_F(FitBarrow, TheClockSearchTriesNonDecreasingClocksAlongFreeLabs) {
  device_.labs = 3;
  device_.install();
  chip(13);  // one more cell than the part has macrocells: no placement passes
  fit_barrows(0);
  std::vector<std::string> tried;
  std::string current;
  for (const std::string& t : texts(FIT_D_TEXT)) {
    if (t.rfind("assign sclk #", 0) != 0) continue;
    current += t.substr(13, 1);
    if (current.size() == 3) {
      tried.push_back(current);
      current.clear();
    }
  }
  EXPECT_EQ(tried, (std::vector<std::string>{"001", "011", "111"}));
  for (int n = 2; n <= 4; ++n) EXPECT_EQ(LABInfo[n].sclock, 1) << "LAB " << n;
  EXPECT_EQ(fit_clocks[1].labs_assigned, 0) << "every failed branch gave its LAB back";
}

TEST_F(FitBarrow, TheLargePartsPlacerRunsAtMostEightTrials) {
  device_.labs = 3;
  device_.part_mask = 0x8100;
  device_.install();
  fit_ddf.hdr.LABGlobalNum = 2;
  chip(13);
  LABInfo[2].sclock = LABInfo[3].sclock = LABInfo[4].sclock = 1;
  EXPECT_EQ(fit_barrow_a(1, 0), FIT_BAD);
  EXPECT_EQ(fit_current_attempt, 8);
  // A stop after the current pass: one trial, which grows no LAB.
  fit_stop_after_current_pass = 1;
  EXPECT_EQ(fit_barrow_a(1, 0), FIT_BAD);
  EXPECT_EQ(fit_current_attempt, 1);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (!((*p)->rdfbits & RDFINP)) { EXPECT_EQ((*p)->lab, 0) << (*p)->name; }
}

// A cell must be global when it has as many fan-outs as a LAB has
// macrocells; with one fewer (and nothing else) it stays local.
TEST_F(FitBarrow, ACellWithALabsWorthOfFanoutsIsGlobal) {
  for (int fanouts : {3, 4}) {
    SCOPED_TRACE(fanouts);
    device_.part_mask = 0x8100;
    device_.install();
    const std::int32_t g = rdf("g", RDFMC | RDFCOM);
    for (int k = 0; k < fanouts; ++k) {
      const std::int32_t f = rdf(("f" + std::to_string(k)).c_str(), RDFMC | RDFCOM);
      R(f)->input_eqs[0] = eq({{g}});
    }
    build();
    fit_barrow_a_all_cells_are_placed = 0;
    EXPECT_EQ(fit_barrow_a_cell_is_global(cell(g)), fanouts == fit_hdr().MaxMC ? 1 : 0);
    next_chip();
  }
}

// A secondary clock serving three LABs is driven from the clock pin of each;
// the two further pins get copies of its record, chained by pin_next, and
// information message 10/97 names the three pins.
TEST_F(FitBarrow, AClockOnThreeLabsNamesItsThreePins) {
  device_.labs = 3;
  device_.dedicated = 4;
  device_.part_mask = 0x8100;
  device_.install();
  std::vector<int> clock_pins;
  for (int k = 0; k < 3; ++k) {
    ddf_vp& p = device_.vp[static_cast<std::size_t>(device_.first_dedicated() + k)];
    p.mask = 0xD;
    p.clock_lab = static_cast<std::int16_t>(2 + k);
    clock_pins.push_back(device_.first_dedicated() + k);
  }
  chip(0);
  fit_cell* k = cell(clock_);
  Fit_Assign_Pin(k, clock_pins[0]);
  for (int n = 2; n <= 4; ++n) LABInfo[n].sclock = 1;
  fit_clocks[1].labs_assigned = 3;
  fit_make_report_clock_pins(1);
  std::vector<int> chain;
  for (std::int32_t r = clock_; r != 0; r = R(r)->pin_next) chain.push_back(r == clock_ ? k->pin : R(r)->pin);
  std::sort(chain.begin(), chain.end());
  EXPECT_EQ(chain, clock_pins);
  for (int v : clock_pins) EXPECT_EQ(io_used[v], k);
  fit_make_report_clock_pins(0);
  const std::vector<std::string> info = texts(FIT_M_CLOCK_PINS_3);
  ASSERT_EQ(info.size(), 1u);
  for (int v : clock_pins) EXPECT_NE(info[0].find(std::to_string(100 + v)), std::string::npos) << info[0];
}

}  // namespace
