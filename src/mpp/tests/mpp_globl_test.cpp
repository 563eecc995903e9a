// Control signals of cells and the global-signal tables: the signals a
// cell's equations give, a table that follows random additions and
// removals exactly, and the budget check of a table against a part's lines.

#include <algorithm>
#include <map>
#include <random>

#include "mpp_testenv.h"

namespace {

using mpp_test::texts;

// Fixture for the signal and table tests. A test writes single-literal equations into a record's
// input slots, makes cells of the records, lets mpp_init_global_signals derive each cell's
// signals, and then adds and removes cells in a local table. Some tests set a cell's signal field
// by hand instead, to isolate the table code.
class MppSignals : public mpp_test::Env {
 protected:
  void TearDown() override {
    // These settings are process-wide, so a test that leaves one on would change what the next
    // test's cells and tables hold.
    mpp_keep_gl_clk_phase = mpp_keep_gl_oe_phase = mpp_keep_gl_clr_phase = 0;
    mpp_all_clr_global = mpp_vcc_is_global_clear = 0;
    // The embedded-array test points this at a ddf on its own stack, which is gone by now; it is
    // cleared before the base teardown runs.
    mpp_auto_ddf = nullptr;
    Env::TearDown();
  }
  // A single-literal equation.
  std::int32_t literal(std::int32_t x) { return eq({{x}}); }

  // Every column of a table as (value, count) lists, the memory column last.
  static std::vector<std::vector<std::pair<int, int>>> columns(const mpp_global_row* t) {
    // A column is a run that starts at row 0 and ends at the first zero value, so an entry behind
    // a gap would not be listed. The removal code must therefore keep the runs closed.
    std::vector<std::vector<std::pair<int, int>>> all(MPP_SIG_COLUMNS + 1);
    for (int c = 0; c < MPP_SIG_COLUMNS; ++c)
      for (int k = 0; k < MPP_GLOBAL_ROWS && t[k].signal[c].value != 0; ++k)
        all[c].push_back({t[k].signal[c].value, t[k].signal[c].count});
    for (int k = 0; k < MPP_GLOBAL_ROWS && t[k].ram_slice != 0; ++k) all.back().push_back({t[k].ram_slice, t[k].bits});
    return all;
  }
};

// Slot 2 gives the clock. The cell on VCC gets clk 0 and adds no row. With the phase not kept, clk
// and -clk merge into one row {clk, 2}; with it kept they are two rows of one use each, and
// recheck in row 0 becomes 1 because one signal is present in both polarities.
TEST_F(MppSignals, TheFirstLiteralOfAnEquationIsTheSignalAndAConstantNone) {
  start_cells(4);
  const std::int32_t clk = rdf("clk", RDFPIN | RDFINP | RDFCLK);
  const std::int32_t a = rdf("a", RDFMC | RDFSYN), b = rdf("b", RDFMC | RDFSYN), c = rdf("c", RDFMC | RDFSYN);
  R(a)->input_eqs[2] = literal(DB_VCC_ID);
  R(b)->input_eqs[2] = literal(clk);
  R(c)->input_eqs[2] = literal(-clk);
  const int ca = add_cell(a), cb = add_cell(b), cc = add_cell(c);
  for (const bool keep : {false, true}) {
    mpp_keep_gl_clk_phase = keep;
    // Signals are derived again and the table starts empty in each pass, so nothing from the other
    // phase setting carries over.
    for (int cell : {ca, cb, cc}) mpp_init_global_signals(cell);
    EXPECT_EQ(mpp_cell[ca]->clk, 0);
    EXPECT_EQ(mpp_cell[ca]->uses_control, 0);
    mpp_global_row table[MPP_GLOBAL_ROWS] = {};
    for (int cell : {ca, cb, cc}) mpp_add_global(cell, table);
    using rows = std::vector<std::pair<int, int>>;
    EXPECT_EQ(columns(table)[MPP_SIG_CLK], keep ? (rows{{clk, 1}, {-clk, 1}}) : (rows{{clk, 2}})) << keep;
    EXPECT_EQ(table[0].recheck, keep ? 1 : 0);
  }
}

// Both cells have a constant ground clear in slot 3. The register's clr follows
// mpp_vcc_is_global_clear, 0 and then 1, while the RDFCOM cell stays at 0 under both settings,
// although mpp_all_clr_global is on throughout.
TEST_F(MppSignals, AConstantClearCountsAsOneGlobalClearOnlyWhenTheSettingsSaySo) {
  start_cells(2);
  const std::int32_t reg = rdf("r", RDFMC), logic = rdf("l", RDFMC | RDFCOM);
  for (std::int32_t r : {reg, logic}) R(r)->input_eqs[3] = literal(DB_GND_ID);
  const int cr = add_cell(reg), cl = add_cell(logic);
  mpp_all_clr_global = 1;
  for (const int vcc_clear : {0, 1}) {
    mpp_vcc_is_global_clear = vcc_clear;
    mpp_init_global_signals(cr);
    mpp_init_global_signals(cl);
    EXPECT_EQ(mpp_cell[cr]->clr, vcc_clear);
    EXPECT_EQ(mpp_cell[cl]->clr, 0);
  }
}

// The pin's cell is not added to the table itself. Its clock is counted through the cells it
// feeds: ca and cb each add one use, giving {clk, 2}, and removing both must take the two uses
// back and empty the column.
TEST_F(MppSignals, AnInputPinsIoCellRegisterCountsOnTheChipOfEveryCellItFeeds) {
  start_cells(4);
  const std::int32_t clk = rdf("clk", RDFPIN | RDFINP | RDFCLK);
  const std::int32_t pin = rdf("p", RDFPIN | RDFINP | 0x80000000u);
  const std::int32_t a = rdf("a", RDFMC), b = rdf("b", RDFMC);
  R(pin)->input_eqs[2] = literal(clk);
  const int cp = add_cell(pin), ca = add_cell(a), cb = add_cell(b);
  connect(ca, {cp});
  connect(cb, {cp});
  mpp_cell[cp]->pclk_pos = clk;  // as the peripheral family's signal search leaves it
  mpp_global_row table[MPP_GLOBAL_ROWS] = {};
  mpp_add_global(ca, table);
  mpp_add_global(cb, table);
  EXPECT_EQ(columns(table)[MPP_SIG_PCLK_POS], (std::vector<std::pair<int, int>>{{clk, 2}}));
  mpp_delete_global(ca, table);
  mpp_delete_global(cb, table);
  EXPECT_TRUE(columns(table)[MPP_SIG_PCLK_POS].empty());
}

// Adding cells and then removing the same ones must give back the same table, row order included.
// The seed is fixed, so the generator yields the same sequence in each run.
TEST_F(MppSignals, RandomAdditionsAndRemovalsRestoreEveryColumnExactly) {
  std::mt19937 random(45);
  std::vector<std::int32_t> sources;
  for (int k = 0; k < 6; ++k) sources.push_back(rdf("s", RDFPIN | RDFINP | (k % 2 ? RDFCLK : 0u)));
  const std::uint32_t bits = RDFMC | RDFSYN | RDFGLCLR_CELL | RDFGLOE_CELL | RDFGLPRE_CELL | RDFGLALOAD_CELL;
  std::vector<std::int32_t> cells;
  for (int k = 0; k < 60; ++k) {
    const std::int32_t r = rdf("c", bits);
    // Each slot is filled about two times in three, with either polarity. Only six sources serve
    // 60 cells, so many cells share a signal and the use counts rise well above one.
    for (int slot : {2, 3, 4, 7, 10})
      if (random() % 3 != 0) {
        const std::int32_t s = sources[random() % sources.size()];
        R(r)->input_eqs[slot] = literal(random() % 2 ? s : -s);
      }
    cells.push_back(r);
  }
  // The same records are used for both phase settings; the cells and the table are built anew in
  // each pass.
  for (const bool keep : {false, true}) {
    start_cells(static_cast<int>(cells.size()));
    mpp_keep_gl_clk_phase = mpp_keep_gl_oe_phase = mpp_keep_gl_clr_phase = keep;
    std::vector<int> numbers;
    for (std::int32_t r : cells) numbers.push_back(add_cell(r));
    for (int n : numbers) mpp_init_global_signals(n);
    mpp_global_row table[MPP_GLOBAL_ROWS] = {};
    std::shuffle(numbers.begin(), numbers.end(), random);
    // Twenty random cells stay in the table during all rounds. The other 40 then meet rows that
    // already exist as well as adding new ones, so a removal has to lower some counts and drop
    // other rows.
    const std::vector<int> kept(numbers.begin(), numbers.begin() + 20);
    for (int n : kept) mpp_add_global(n, table);
    const auto before = columns(table);
    // Every row's pairs, the empty ones after each column's end included.
    auto pairs = [&] {
      // columns() stops at the first zero value and would miss a count left behind under it. This
      // list takes every pair of every row, so such a leftover shows up as a difference.
      std::vector<std::pair<int, int>> all;
      for (const mpp_global_row& row : table)
        for (const mpp_signal_pair& p : row.signal) all.emplace_back(p.value, p.count);
      return all;
    };
    const auto all_before = pairs();
    for (int round = 0; round < 30; ++round) {
      std::vector<int> extra(numbers.begin() + 20, numbers.end());
      std::shuffle(extra.begin(), extra.end(), random);
      // Between 1 and 40 of the remaining cells take part: a remainder of 0 keeps one, 39 keeps
      // all. The shuffle before it makes the shortened list a random choice.
      extra.resize(1 + random() % extra.size());
      for (int n : extra) mpp_add_global(n, table);
      // Removal runs in a different order from addition, so rows empty in the middle of a column
      // and not just at its end.
      std::shuffle(extra.begin(), extra.end(), random);
      for (int n : extra) mpp_delete_global(n, table);
      // These are assertions because the next round starts from this same table; after one
      // mismatch the later rounds would fail as well.
      ASSERT_EQ(columns(table), before) << "keep " << keep << " round " << round;
      ASSERT_TRUE(pairs() == all_before) << "keep " << keep << " round " << round;
    }
    {
      // Clearing the runs leaves every byte zero, as zeroing the rows does.
      std::vector<mpp_global_row> copy(table, table + MPP_GLOBAL_ROWS);
      // The copy holds all 60 cells before it is cleared. Working on a copy leaves the 20 kept
      // cells in the real table for the removal below.
      for (auto n = numbers.begin() + 20; n != numbers.end(); ++n) mpp_add_global(*n, copy.data());
      mpp_clear_global_table(copy.data());
      // Comparing raw bytes also covers fields that neither columns() nor pairs() reads.
      const auto* bytes = reinterpret_cast<const unsigned char*>(copy.data());
      EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(mpp_global_row) * MPP_GLOBAL_ROWS,
                              [](unsigned char b) { return b == 0; }));
    }
    // With the last 20 cells gone no signal has two polarities any more, so recheck must be back
    // at 0, and no removal may have reported a missing signal.
    for (int n : kept) mpp_delete_global(n, table);
    for (const auto& column : columns(table)) EXPECT_TRUE(column.empty());
    EXPECT_EQ(table[0].recheck, 0);
    EXPECT_TRUE(texts(MPP_I_GLOBAL_MISSING).empty());
    // Frees this pass's cells before start_cells begins the next pass.
    free_model();
  }
}

// The clock value 77 is written straight into the cell and never added, so the empty table has no
// row for it. The removal must report this.
TEST_F(MppSignals, RemovingASignalTheTableDoesNotHoldIsAnInternalError) {
  start_cells(2);
  const int c = add_cell(rdf("a", RDFMC));
  mpp_cell[c]->clk = 77;
  mpp_global_row table[MPP_GLOBAL_ROWS] = {};
  mpp_delete_global(c, table);
  EXPECT_EQ(texts(MPP_I_GLOBAL_MISSING), std::vector<std::string>{"mppglobl: a control signal is missing from its global-signal table"});
}

// --- The budget ------------------------------------------------------------------------------------

struct BudgetCase {
  const char* what;
  std::map<int, std::vector<int>> columns;  // column -> values (indexes into the sources, negative inverted)
  bool keep_phase;
  // Pointers to members of mpp_capacity with the values to set, applied over roomy(), so a case
  // names just the limits it is about.
  std::vector<std::pair<int mpp_capacity::*, int>> limits;
  bool fits;
  // The text expected in the end; empty for a case that fits.
  const char* text;
};

// Adds six source signals that the cases refer to by index. The case table starts at index 1,
// because index 0 has no negative form to express an inverted signal.
class MppBudget : public MppSignals {
 protected:
  void SetUp() override {
    MppSignals::SetUp();
    for (int k = 0; k < 6; ++k) sources_.push_back(rdf("s", RDFPIN | RDFINP));
  }
  // Plenty of every line unless a case says otherwise.
  static mpp_capacity roomy() {
    // Limits not in the list below, such as pe_oe and the eab fields, stay zero until a test sets
    // them.
    mpp_capacity c{};
    for (int mpp_capacity::*f : {&mpp_capacity::gl_clk, &mpp_capacity::gl_oe, &mpp_capacity::gl_clr, &mpp_capacity::gl_pre,
                                 &mpp_capacity::gl_poe, &mpp_capacity::gl_aload, &mpp_capacity::gl_we,
                                 &mpp_capacity::gl_clk_and_oe, &mpp_capacity::gl_total})
      c.*f = 10;
    return c;
  }
  std::vector<std::int32_t> sources_;
};

TEST_F(MppBudget, TheTableIsCheckedAgainstEachLineAndTheLastFailingTestNamesTheText) {
  using C = mpp_capacity;
  // Polarities count separately against the clock lines but once against the shared ones: {1, -1}
  // with enable 2 needs two clocks, yet 1 + 1 = 2 shared lines. Against gl_total, a signal used as
  // both clock and clear counts once. Where several tests fail, the text of the last one remains,
  // but a failed clock test suppresses the shared test: 2 clocks on 1 line is reported, not 3
  // signals on 2.
  const BudgetCase kCases[] = {
      {"three clocks on two lines", {{MPP_SIG_CLK, {1, 2, 3}}}, false, {{&C::gl_clk, 2}}, false,
       "Chip 'chip' needs 3 global Clocks, but its part has 2"},
      {"clocks and clears over: the clears' text", {{MPP_SIG_CLK, {1, 2, 3}}, {MPP_SIG_CLR, {4, 5}}}, false,
       {{&C::gl_clk, 2}, {&C::gl_clr, 1}}, false, "Chip 'chip' needs 2 global Clears, but its part has 1"},
      {"a clock in both polarities with its phase kept", {{MPP_SIG_CLK, {1, -1}}, {MPP_SIG_OE, {2}}}, true,
       {{&C::gl_clk, 1}, {&C::gl_clk_and_oe, 2}, {&C::gl_total, 2}}, false,
       "Chip 'chip' needs 2 global Clocks, but its part has 1"},
      {"both polarities fit the shared count once", {{MPP_SIG_CLK, {1, -1}}, {MPP_SIG_OE, {2}}}, true,
       {{&C::gl_clk, 2}, {&C::gl_clk_and_oe, 2}, {&C::gl_total, 3}}, true, ""},
      {"clocks and enables over their shared lines", {{MPP_SIG_CLK, {1, 2}}, {MPP_SIG_OE, {3}}}, false,
       {{&C::gl_clk_and_oe, 2}}, false, "Chip 'chip' needs 3 global Clocks and Output Enables, but its part has 2"},
      {"the shared test is skipped after the clock test failed", {{MPP_SIG_CLK, {1, 2}}, {MPP_SIG_OE, {3}}}, false,
       {{&C::gl_clk, 1}, {&C::gl_clk_and_oe, 2}}, false, "Chip 'chip' needs 2 global Clocks, but its part has 1"},
      {"a clock that is also a clear takes one line", {{MPP_SIG_CLK, {1}}, {MPP_SIG_CLR, {1}}}, false,
       {{&C::gl_total, 1}}, true, ""},
      {"two signals on one line in all", {{MPP_SIG_CLK, {1}}, {MPP_SIG_CLR, {2}}}, false, {{&C::gl_total, 1}}, false,
       "Chip 'chip' needs 2 global signals, but its part has 1"},
      {"presets", {{MPP_SIG_PRE, {1, 2}}}, false, {{&C::gl_pre, 1}}, false,
       "Chip 'chip' needs 2 global Presets, but its part has 1"},
  };
  for (const BudgetCase& c : kCases) {
    mpp_keep_gl_clk_phase = c.keep_phase;
    mpp_global_row table[MPP_GLOBAL_ROWS] = {};
    for (const auto& [column, values] : c.columns)
      for (std::size_t k = 0; k < values.size(); ++k) {
        // The magnitude picks the source and the sign its polarity. Value k goes into row k, so
        // each column is a run without gaps, as the table code expects.
        const std::int32_t s = sources_[static_cast<std::size_t>(std::abs(values[k]))];
        table[k].signal[column] = {values[k] < 0 ? -s : s, 1};
      }
    mpp_capacity limits = roomy();
    for (const auto& [field, value] : c.limits) limits.*field = value;
    char* text = nullptr;
    EXPECT_EQ(mpp_check_globals(table, &limits, "chip", &text), c.fits ? 1 : 0) << c.what;
    EXPECT_EQ(mpp_test::shown(text), c.text) << c.what;
  }
}

// Three distinct output enables against one line leave a surplus of two, yet the check still
// returns 1 and records the 2 in mpp_marketing_oes_needed. The signal with 4 uses keeps the line;
// the other two are paid for in logic cells.
TEST_F(MppBudget, OnPartsWithEmbeddedArraysSurplusOutputEnablesCostLogicCellsInsteadOfFailing) {
  ddf family{};
  family.hdr.flags = 0x4000000;
  mpp_auto_ddf = &family;
  start_cells(1);
  // Assigned on both sides of start_cells, so that the setup and the checks below both see this
  // family.
  mpp_auto_ddf = &family;
  // Chips are numbered from 1, hence two items for one chip.
  mpp_chips_used.items = mpp_calloc_of<mpp_chip>(2);
  mpp_chips_used.count = 1;
  mpp_chip* chip = mpp_chip_of(1);
  chip->globals = mpp_calloc_of<mpp_global_row>(MPP_GLOBAL_ROWS);
  chip->cap = roomy();
  chip->cap.pe_oe = 1;
  // Three output enables on one line: counts 4, 1 and 2 uses.
  chip->globals[0].signal[MPP_SIG_PPOE_POS] = {sources_[0], 4};
  chip->globals[1].signal[MPP_SIG_PPOE_POS] = {sources_[1], 1};
  chip->globals[0].signal[MPP_SIG_PPOE_NEG] = {sources_[2], 2};
  EXPECT_EQ(mpp_check_globals(chip->globals, &chip->cap, "chip", nullptr), 1);
  EXPECT_EQ(mpp_marketing_oes_needed, 2);
  // The two least used signals: one used once (free), one used twice.
  EXPECT_EQ(mpp_extra_mc_for_mark_oe_ce(1), 2);
  // Memory groups one block over the part's blocks.
  chip->cap.eab_count = 1;
  // The first group fills the single block exactly, and the second needs one more bit, which
  // already costs a whole block: 2 against 1. Unlike the surplus enables, this makes the check
  // fail.
  chip->cap.eab_bits = 2048;
  chip->globals[0].ram_slice = sources_[3];
  chip->globals[0].bits = 2048;
  chip->globals[1].ram_slice = sources_[4];
  chip->globals[1].bits = 1;
  char* text = nullptr;
  EXPECT_EQ(mpp_check_globals(chip->globals, &chip->cap, "chip", &text), 0);
  EXPECT_EQ(mpp_test::shown(text), "Chip 'chip' needs 2 embedded array blocks, but its part has 1");
}

// The text gives the lines used now, the lines used with the cell, and the limit: "1->2 / 1".
// Asking about cell a, whose clock already has a row, gives an empty text, since another use of a
// signal takes no further line. The table is compared after each call because a trial must leave
// no trace in it.
TEST_F(MppBudget, TheDebugLineSaysWhichLimitACellWouldBreakAndLeavesTheTableAsItWas) {
  start_cells(3);
  const int a = add_cell(rdf("a", RDFMC)), b = add_cell(rdf("b", RDFMC));
  mpp_cell[a]->clk = sources_[1];
  mpp_cell[b]->clk = sources_[2];
  mpp_capacity limits = roomy();
  limits.gl_clk = 1;
  mpp_global_row table[MPP_GLOBAL_ROWS] = {};
  mpp_add_global(a, table);
  const auto before = columns(table);
  EXPECT_STREQ(mpp_check_globals_debug(b, table, &limits), "global clock: 1->2 / 1");
  EXPECT_EQ(columns(table), before);
  EXPECT_STREQ(mpp_check_globals_debug(a, table, &limits), "");
  EXPECT_EQ(columns(table), before);
}

}  // namespace
