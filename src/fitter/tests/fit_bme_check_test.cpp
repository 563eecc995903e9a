// LAB legality of the row/column engine and its shared services: the
// distinct-value sets, legal macrocell tables, chain checks, the LAB
// violation mask with its messages, moves tested in place, and the
// column-line count over routing elements.

#include <string>
#include <tuple>
#include <vector>

#include "database/db.h"
#include "fit_bme_testenv.h"

namespace {

using fit_test::texts;

// The tests share one order: size the device, create cells with core() or cell(), call build(),
// then set secondary-signal indices and place cells. Rows and columns count from 1, and 0 means
// not yet assigned. Globals and tables that a test changes are put back or freed at its end.
class FitBmeCheck : public fit_bme_test::ModelEnv {
 protected:
  // Two rows of two LABs of 4 cells, 3 LAB inputs, one clock, clear and load line each.
  void small_device() {
    device(2, 2, 4, 0, {1, 1});
    fit_ddf.hdr.MaxLABIn = 3;
    fit_ddf.aux_hdr.lab_clocks = 1;
    fit_ddf.aux_hdr.lab_clears = 1;
    fit_ddf.aux_hdr.lab_aloads = 1;
  }
  // One row of four LABs of 8 cells in two sections of two LABs, 22 LAB
  // inputs, two clocks, a clear and a load line each.
  void two_section_row() {
    // The list gives the section of each LAB, so section 1 is columns 1 and 2, and section 2 is
    // columns 3 and 4. With the limits below, a section offers 2 x 2 = 4 clock lines and 2 x (1 +
    // 1) = 4 clear-and-load lines, the totals that the section tests fill or exceed by one.
    device(1, 4, 8, 0, {1, 1, 2, 2});
    fit_ddf.hdr.MaxLABIn = 22;
    fit_ddf.aux_hdr.lab_clocks = 2;
    fit_ddf.aux_hdr.lab_clears = 1;
    fit_ddf.aux_hdr.lab_aloads = 1;
  }
  // Collects one message per call by passing each returned start to the next call. Start 0 is both
  // the first argument and the end mark, which is why the loop tests it only after a call. If
  // given, starts receives each returned value, including the final 0.
  std::vector<std::string> lab_messages(int mask, int row, int col, std::vector<int>* starts = nullptr) {
    std::vector<std::string> out;
    int start = 0;
    do {
      // The text is emptied each round, so a call that writes nothing yields an empty string and
      // not the previous message.
      char text[600] = "";
      start = fit_bme_lab_error_string(start, text, mask, row, col);
      if (starts != nullptr) starts->push_back(start);
      out.push_back(text);
    } while (start != 0);
    return out;
  }
};

TEST_F(FitBmeCheck, DistinctSetsCountEachValueOnceAndGrowPastAThousand) {
  fit_bme_clear_buffer(0);
  for (int v : {5, 3, 5, 9, 3}) fit_bme_add_to_buffer(v);
  EXPECT_EQ(fit_bme_count_buffer(), 3);
  // Clearing hands its argument back, so it can be used inside an expression, and empties the set.
  EXPECT_EQ(fit_bme_clear_buffer(7), 7);
  EXPECT_EQ(fit_bme_count_buffer(), 0);
  // Even values go in positive and odd ones negative, 2500 distinct values in all. The -7 added
  // next is already among them and 1 << 30 is new, hence 2501.
  for (int v = 2500; v > 0; --v) fit_bme_add_to_buffer(v % 2 == 0 ? v : -v);
  fit_bme_add_to_buffer(-7);
  fit_bme_add_to_buffer(1 << 30);
  EXPECT_EQ(fit_bme_count_buffer(), 2501);
  fit_bme_clear_DBTID_buffer(0);
  // The sign counts here too: -40 and 40 are two values, and the repeated -40 adds nothing.
  for (int v : {-40, 40, -40}) fit_bme_add_to_DBTID_buffer(v);
  EXPECT_EQ(fit_bme_count_DBTID_buffer(), 2);
  EXPECT_TRUE(texts(FIT_I_ASSERT).empty());
}

TEST_F(FitBmeCheck, LegalMacrocellTables) {
  device(2, 4, 4, 0, {1, 1, 1, 1});
  fit_cell* c = core("c");
  build();
  // A cell has no table until the init call makes one.
  EXPECT_EQ(fit_bme_legal_mcells_exist(c), 0);
  fit_bme_legal_mcells_init(c);
  struct Case {
    std::vector<int> entries;
    int all_zero, identical;
  };
  // Zero entries are left out of the comparison: {0, 4, 0, 4} counts as identical because its
  // nonzero entries agree, while {4, 3, 0, 0} does not. A table of zeros only is both all zero and
  // identical.
  for (const Case& k : {Case{{0, 0, 0, 0}, 1, 1}, Case{{0, 4, 0, 4}, 0, 1}, Case{{4, 3, 0, 0}, 0, 0}}) {
    for (int col = 1; col <= 4; ++col) fit_bme_legal_mcells_set(c, col, k.entries[static_cast<std::size_t>(col - 1)]);
    EXPECT_EQ(fit_bme_legal_mcells_all_zero(c), k.all_zero);
    EXPECT_EQ(fit_bme_legal_mcells_all_identical(c), k.identical);
  }
  fit_bme_legal_mcells_init(c);  // kept
  // The second init did not reset the table: column 2 still holds the 3 of the last case.
  EXPECT_EQ(fit_bme_legal_mcells_get(c, 2), 3);
  // Column 0 lies before the first column, and the entry 5 in the next call exceeds the 4 cells of
  // a LAB. Each call raises one assertion.
  fit_bme_legal_mcells_set(c, 0, 1);
  fit_bme_legal_mcells_set(c, 1, 5);
  EXPECT_EQ(texts(FIT_I_ASSERT_CELL).size(), 2u);
  fit_bme_legal_mcells_clear(c);
  EXPECT_EQ(fit_bme_legal_mcells_all_zero(c), 1);
  // Clearing zeroes the entries but keeps the table, as the query above shows, so the test frees
  // it itself.
  fit_free(&c->bme->legal_mcells);
}

TEST_F(FitBmeCheck, ChainsStayInOneRowAndCountTheirSignals) {
  small_device();
  fit_cell* a = core("a");
  fit_cell* b = core("b");
  fit_cell* m = core("m");
  fit_cell* t = core("t");
  build();
  // The chain runs a, b, m, t. The borrower link leads to the next cell and the lender link back,
  // and both must be set for every neighbouring pair.
  a->borrower = b;
  b->lender = a;
  b->borrower = m;
  m->lender = b;
  m->borrower = t;
  t->lender = m;
  // The length is counted from the given cell to the end of the chain, so the last cell alone
  // gives 1.
  EXPECT_EQ(fit_bme_chain_count_length(a), 4);
  EXPECT_EQ(fit_bme_chain_count_length(t), 1);
  EXPECT_EQ(fit_bme_chain_count_2nd_signal(t, 2), 0);
  a->bme->clk_index = 9;  // the head is not looked at
  b->bme->clk_index = 1;
  m->bme->clk_index = 2;
  t->bme->clk_index = 1;
  // Kind 2 selects the clock index. After the head come 1, 2 and 1, which are two distinct clocks.
  // Kind 5 in the next call is not accepted and is reported once.
  EXPECT_EQ(fit_bme_chain_count_2nd_signal(a, 2), 2);
  fit_bme_chain_count_2nd_signal(a, 5);
  EXPECT_EQ(texts(FIT_I_UNEXPECTED).size(), 1u);

  fit_bme_check_lender_borrower("row", 0);  // all unplaced
  EXPECT_TRUE(texts(FIT_I_CELL_TEXT).empty());
  // Column 0 places the cells in a row only. With b in row 1 and t in row 2 the chain spans two
  // rows, which is reported although a and m are still unplaced.
  fit_bme_place_cell(b, 1, 0);
  fit_bme_place_cell(t, 2, 0);
  fit_bme_check_lender_borrower("row", 0);
  EXPECT_FALSE(texts(FIT_I_CELL_TEXT).empty());
  EXPECT_EQ(error_recoverable, 0);
  // The failed check left this flag at 0, so it is set to 1 again before the test ends.
  error_recoverable = 1;
}

TEST_F(FitBmeCheck, LabInputsCountOnlyFeedersFromOutside) {
  small_device();
  fit_cell* x = core("x");
  fit_cell* y = core("y");
  fit_cell* free_same = core("free");
  fit_cell* other_row = core("other_row");
  fit_cell* in = cell("in", RDFPIN | RDFINP);
  build();
  feed(y, x);
  feed(free_same, x);
  fit_bme_place_cell(x, 1, 1);
  fit_bme_place_cell(y, 1, 1);
  // y sits in the same LAB as x and needs no LAB input, and the unplaced feeder is not counted
  // here either.
  EXPECT_EQ(fit_bme_lab_inputs_of(1, 1), 0);
  feed(other_row, x);
  feed(in, x);
  fit_bme_place_cell(other_row, 2, 0);
  // The cell in row 2 cannot be in this LAB even without a column, and the input pin counts
  // without being placed.
  EXPECT_EQ(fit_bme_lab_inputs_of(1, 1), 2);
  EXPECT_EQ(fit_bme_lab_inputs_unplaced(1, 1), 2) << "free has no row, other_row no column";
}

TEST_F(FitBmeCheck, UnplacedInputsBeyondTheFreeCellsSetOnlyTheSecondBit) {
  small_device();
  fit_cell* x = core("x");
  fit_cell* y = core("y");
  std::vector<fit_cell*> outside, unplaced;
  for (int i = 0; i < 3; ++i) outside.push_back(core("o" + std::to_string(i)));
  for (int i = 0; i < 3; ++i) unplaced.push_back(core("u" + std::to_string(i)));
  build();
  for (fit_cell* o : outside) {
    feed(o, x);
    fit_bme_place_cell(o, 2, 1);
  }
  for (fit_cell* u : unplaced) feed(u, y);
  fit_bme_place_cell(x, 1, 1);
  fit_bme_place_cell(y, 1, 1);
  // The three outside feeders use exactly the 3 LAB inputs, so the bit for placed inputs stays
  // clear. x and y leave 2 of the 4 cells free, which can absorb two of the three unplaced
  // feeders. The third needs an input: 3 + 3 - 2 = 4, one more than the LAB has.
  const int mask = fit_bme_check_lab(1, 1);
  EXPECT_EQ(mask, FIT_BME_LAB_UNPLACED_INPUTS);
  const std::vector<std::string> m = lab_messages(mask, 1, 1);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_NE(m[0].find("LAB A1 needs 4 LAB inputs, but it has 3"), std::string::npos) << m[0];
}

TEST_F(FitBmeCheck, ErrorStringsWalkTheMask) {
  small_device();
  build();
  struct Case {
    int mask;
    std::vector<int> starts;
  };
  // The returned start is one past the bit just reported, or 0 when no set bit remains. 0x014 has
  // bits 2 and 4: the first call returns 3 and the second 0. 0x208 has bits 3 and 9, giving 4 and
  // then 0. Bits 0 and 1 share one message, so 0x003 ends after a single call.
  for (const Case& k : {Case{0x001, {0}}, Case{0x003, {0}}, Case{0x014, {3, 0}}, Case{0x208, {4, 0}}}) {
    std::vector<int> starts;
    const std::vector<std::string> m = lab_messages(k.mask, 1, 2, &starts);
    EXPECT_EQ(starts, k.starts) << k.mask;
    // Messages name a LAB by row letter and column number, so row 1, column 2 is A2.
    for (const std::string& t : m) EXPECT_NE(t.find("A2"), std::string::npos) << t;
  }
  char text[600];
  // Starting at 10 with only bit 0 set leaves nothing to report. The call returns 0, which also
  // ends a walk, and issues one message about the bits.
  EXPECT_EQ(fit_bme_lab_error_string(10, text, 0x001, 1, 1), 0);
  EXPECT_EQ(texts(FIT_I_LAB_ERROR_BITS).size(), 1u);
}

TEST_F(FitBmeCheck, SecondarySignalLimitsAndTheSharedClearLoadLine) {
  small_device();
  fit_cell* src = core("src");
  fit_cell* a = core("a");
  fit_cell* b = core("b");
  build();
  // Set above every signal index that the test hands out, and put back to 1 at the end because
  // later tests share it.
  fit_bme_aload_index = 10;
  // These are the indices of src used positively as a clear and as a load. a and b refer to them
  // below, which lets the count see that 1 and 2 are the same signal on one line.
  src->bme->pclr = 1;
  src->bme->paload = 2;
  // a: clear from src positively, b: load from src positively: one line.
  a->bme->clr_src = src;
  a->bme->clr_index = 1;
  b->bme->aload_src = src;
  b->bme->aload_index = 2;
  fit_bme_place_cell(a, 1, 1);
  fit_bme_place_cell(b, 1, 1);
  EXPECT_EQ(fit_bme_clr_aload_lab_count_of(1, 1), 1);
  EXPECT_EQ(fit_bme_check_lab(1, 1), 0);
  // A clear of another source needs a line of its own; two clocks exceed one.
  fit_cell* c = core("c");
  c->bme->clr_index = 5;
  c->bme->clk_index = 3;
  a->bme->clk_index = 4;
  fit_bme_place_cell(c, 1, 1);
  EXPECT_EQ(fit_bme_clr_aload_lab_count_of(1, 1), 2) << "Loom: a clear without a source counts";
  // Two clear-and-load lines still fit, since the LAB has one clear and one load line. Clocks 3
  // and 4 exceed the single clock line, so only the clock bit is set.
  EXPECT_EQ(fit_bme_check_lab(1, 1), FIT_BME_LAB_CLOCKS);
  fit_bme_aload_index = 1;
}

// LABs of two clear-and-load lines, one of them a load: whether they take
// registers' signals, each register's clear and load in one LAB.
TEST(FitBmeControls, LabsTakeTheRegistersClearsAndLoadsOnlyWhereEachRegistersPairSharesALab) {
  constexpr int C = 1, D = 2, E = 3, P1 = 11, P2 = 12, P3 = 13;
  const struct {
    const char* what;
    // Each entry is a register's clear and load, with 0 for none. Both must reach the LAB that
    // holds the register, so a pair cannot be split over two LABs.
    std::vector<fit_bme_controls> cells;
    int labs;
    bool fits;
  } kCases[] = {
      {"loads sharing a clear, and a clear: four signals, three LABs", {{C, P1}, {C, P2}, {D, 0}}, 2, false},
      {"the same in three LABs", {{C, P1}, {C, P2}, {D, 0}}, 3, true},
      {"one pair twice beside a clear", {{C, P1}, {C, P1}, {D, 0}}, 2, true},
      {"clears alone, two a LAB", {{C, 0}, {D, 0}, {E, 0}, {4, 0}}, 2, true},
      {"one load a LAB", {{0, P1}, {0, P2}, {0, P3}}, 2, false},
      {"one load a LAB, enough LABs", {{0, P1}, {0, P2}, {0, P3}}, 3, true},
      {"clears that join their pairs' LABs", {{C, P1}, {D, P2}, {C, 0}, {D, 0}}, 2, true},
      {"a clear no pair's LAB has room for", {{C, P1}, {D, P2}, {E, 0}}, 2, false},
      {"a clear that takes its load's line", {{P1, P1}, {C, 0}}, 1, true},
      {"no signals", {{0, 0}, {0, 0}}, 1, true},
  };
  // The last two arguments are the lines per LAB and how many of them may be loads. In the first
  // case {C, P1} and {C, P2} each fill a LAB, as one LAB takes one load, and D then needs a third.
  // In {P1, P1} the clear and load are one signal on one line, which leaves the other line for C.
  for (const auto& c : kCases) EXPECT_EQ(fit_bme_controls_fit_labs(c.cells, c.labs, 2, 1), c.fits) << c.what;
}

TEST_F(FitBmeCheck, ASectionGivesARegisterToASectionWhoseLabsTakeItsClearAndLoad) {
  two_section_row();
  fit_cell* src = core("src");
  fit_cell* r0 = core("r0");
  fit_cell* r9 = core("r9");
  fit_cell* r1 = core("r1");
  fit_cell* plain = core("plain");
  build();
  fit_bme_aload_index = 20;
  // r0 and r9 clear from one signal and load from one each; r1 clears from another.
  for (auto [cell, clear, load] : {std::tuple{r0, 1, 5}, std::tuple{r9, 1, 6}, std::tuple{r1, 2, 0}}) {
    cell->bme->clr_src = src;
    cell->bme->clr_index = clear;
    cell->bme->aload_index = load;
  }
  fit_bme_place_cell(src, 1, 1);
  for (fit_cell* c : {r0, r9, r1, plain}) fit_bme_place_cell(c, 1, 3);
  // Dropping the columns leaves each cell with a row and a section only, so the sharing step works
  // on sections before LABs are chosen.
  for (fit_cell* c : {src, r0, r9, r1, plain}) c->bme->col = 0;
  src->bme->section = 1;
  for (fit_cell* c : {r0, r9, r1, plain}) c->bme->section = 2;
  // Section 2 would need three LABs: r0 and r9 share a clear but load from different signals and
  // fill one LAB each, and the clear of r1 finds no line. Moving one register to section 1 is
  // enough, and the result is 1.
  EXPECT_EQ(fit_bme_share_section_controls(), 1);
  int in_two = 0;
  std::vector<fit_bme_controls> one, two;
  // The controls are gathered by the section each cell ended in, so the checks below hold
  // whichever register was moved.
  for (fit_cell* c : {src, r0, r9, r1, plain}) {
    (c->bme->section == 1 ? one : two).push_back({fit_bme_clr_aload_value(c), c->bme->aload_index});
    in_two += c->bme->section == 2;
  }
  EXPECT_EQ(in_two, 3);
  EXPECT_EQ(plain->bme->section, 2) << "a cell of no clear or load stays";
  EXPECT_TRUE(fit_bme_controls_fit_labs(one, 2, 2, 1));
  EXPECT_TRUE(fit_bme_controls_fit_labs(two, 2, 2, 1));
  // Sections that take their registers are left as they are.
  EXPECT_EQ(fit_bme_share_section_controls(), 0);
  fit_bme_aload_index = 1;
}

// A clique kept in one section of two LABs (two clocks, a clear and a load
// line each) is legal there only if those LABs take its registers' clocks,
// clears and loads as well as its cells; else the section partition splits
// it rather than fail on a design that fits.
TEST_F(FitBmeCheck, ACliqueFitsASectionOnlyWithTheClocksClearsAndLoadsOfItsLabs) {
  two_section_row();
  constexpr int P1 = 11, P2 = 12;
  struct Reg {
    int clock, clear, load;
  };
  const struct {
    const char* what;
    std::vector<Reg> regs;
    bool legal;
  } kCases[] = {
      {"four clears, one a line", {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}}, true},
      {"five clears for four lines", {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 0}}, false},
      {"loads sharing a clear beside a clear: four signals, three LABs' worth",
       {{1, 1, P1}, {1, 1, P2}, {1, 2, 0}},
       false},
      {"a clear and load pair beside a clear", {{1, 1, P1}, {1, 2, 0}, {1, 3, 0}}, true},
      {"four clocks", {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, true},
      {"five clocks for four lines", {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}, false},
      {"one clear shared by many", {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, true},
  };
  fit_cell* src = core("src");
  std::vector<fit_cell*> regs;
  for (int k = 0; k < 6; ++k) regs.push_back(core("r" + std::to_string(k)));
  fit_cell* plain = core("plain");
  build();
  fit_bme_aload_index = 20;
  for (const auto& c : kCases) {
    // The list starts with a cell that uses no clock, clear or load, which must not affect the
    // result, and ends with a null pointer in place of a count.
    std::vector<fit_cell*> members{plain};
    for (std::size_t k = 0; k < c.regs.size(); ++k) {
      // Registers are reused from case to case, so all of their controls are rewritten, including
      // the source, which is null when there is no clear. Those beyond the size of a case keep old
      // values but are not in the member list.
      fit_bme_cell& b = *regs[k]->bme;
      b.clr_src = c.regs[k].clear != 0 ? src : nullptr;
      b.clr_index = c.regs[k].clear;
      b.aload_index = c.regs[k].load;
      b.clk_index = c.regs[k].clock;
      members.push_back(regs[k]);
    }
    members.push_back(nullptr);
    EXPECT_EQ(fit_bme_clique_legal_in_section(members.data()) != 0, c.legal) << c.what;
  }
  fit_bme_aload_index = 1;
}

TEST_F(FitBmeCheck, MacrocellConflictsOfLegalTables) {
  small_device();
  fit_cell* a = core("a");
  fit_cell* b = core("b");
  build();
  fit_bme_place_cell(a, 1, 2);
  fit_bme_place_cell(b, 1, 2);
  fit_bme_legal_mcells_init(a);
  fit_bme_legal_mcells_init(b);
  fit_bme_legal_mcells_set(a, 2, 1);
  fit_bme_legal_mcells_set(b, 2, 2);
  // In column 2 the entries are 1 for a and 2 for b, which do not collide. Equal nonzero entries
  // below make the LAB illegal, and so does an entry of 0, which leaves b no macrocell in that
  // column.
  EXPECT_EQ(fit_bme_lab_would_be_legal(1, 2, 1, 2), 1);
  fit_bme_legal_mcells_set(b, 2, 1);
  EXPECT_EQ(fit_bme_lab_would_be_legal(1, 2, 1, 2), 0);
  fit_bme_legal_mcells_set(b, 2, 0);
  EXPECT_EQ(fit_bme_lab_would_be_legal(1, 2, 1, 2), 0);
  // With 2 instead of 1 as the third argument, the call raises one assertion.
  fit_bme_lab_would_be_legal(1, 2, 2, 2);
  EXPECT_EQ(texts(FIT_I_ASSERT).size(), 1u);
  fit_free(&a->bme->legal_mcells);
  fit_free(&b->bme->legal_mcells);
}

TEST_F(FitBmeCheck, WouldBeLegalLeavesTheCellAsFound) {
  small_device();
  fit_cell* x = core("x");
  std::vector<fit_cell*> clocked;
  for (int i = 0; i < 2; ++i) clocked.push_back(core("k" + std::to_string(i)));
  build();
  fit_bme_place_cell(x, 1, 1);
  // The cell gets a pin and a macrocell, together with their entries in the usage tables, so that
  // the trial move has all of this to restore.
  x->pin = 3;
  x->mcell = 3;
  io_used[3] = x;
  mc_used[3] = x;
  x->bme->clk_index = 1;
  clocked[0]->bme->clk_index = 2;
  fit_bme_place_cell(clocked[0], 2, 2);
  struct Case {
    int row, col, legal;
  };
  // LAB (2, 2) holds a cell on clock 2, and x on clock 1 would exceed its one clock line. The
  // other LABs have no second clock, including (1, 1), where x already is. The state is checked
  // after legal and illegal trials alike.
  for (const Case& k : {Case{2, 2, 0}, Case{2, 1, 1}, Case{1, 1, 1}, Case{1, 2, 1}}) {
    EXPECT_EQ(fit_bme_cell_would_be_legal(x, k.row, k.col), k.legal) << k.row << "," << k.col;
    EXPECT_EQ(x->bme->row, 1);
    EXPECT_EQ(x->bme->col, 1);
    EXPECT_EQ(x->lab, 2);
    EXPECT_EQ(x->pin, 3);
    EXPECT_EQ(x->mcell, 3);
    EXPECT_EQ(io_used[3], x);
    EXPECT_EQ(mc_used[3], x);
  }
  // A column the cell may not use, and a full LAB, answer 0 at once.
  std::vector<std::uint8_t> cols = {0, 1, 0};
  // The table is indexed by column, and its entry for column 2 is 0. It belongs to the local
  // vector, so the pointer is reset before the vector goes away.
  x->bme->legal_cols = cols.data();
  EXPECT_EQ(fit_bme_cell_would_be_legal(x, 2, 2), 0);
  x->bme->legal_cols = nullptr;
}

TEST_F(FitBmeCheck, TheColumnLineCountVisitsEachElementOnce) {
  small_device();
  fit_cell* x = core("x");
  build();
  // Builds one routing element whose record ends in the ids of the elements it drives, 4 bytes
  // each, and returns its id. Driven elements must therefore exist first, and the graph is built
  // from the far end back to its top.
  auto element = [&](int type, int column, std::vector<std::int32_t> driven) {
    const std::int32_t id =
        db_malloc_record(DBRT_MUX_ELEMENT, static_cast<std::uint32_t>(sizeof(db_mux_element) + 4 * driven.size()));
    db_mux_element* e = db_rec<db_mux_element>(id);
    e->info_type = type;
    e->info_column = column;
    e->part = fit_part_record_id;
    e->count = static_cast<std::int32_t>(driven.size());
    for (std::size_t k = 0; k < driven.size(); ++k) db_tail<std::int32_t>(e)[k] = driven[k];
    return id;
  };
  // A diamond: top drives b and c, both drive d, d drives the GV line of column 0.
  const std::int32_t gv = element(13, 0, {});
  const std::int32_t d = element(1, 0, {gv});
  const std::int32_t b = element(1, 0, {d});
  const std::int32_t c = element(1, 0, {d});
  const std::int32_t top = element(1, 0, {b, c});
  const std::int32_t rdf = rdf_of(x);
  fit_rdf(rdf)->mux = top;
  fit_bme_place_cell(x, 1, 1);
  // The GV line is reachable through both b and c, yet it counts once.
  EXPECT_EQ(fit_bme_gv_lab_output_count_of(1, 1), 1);
  // A cycle ends.
  const std::int32_t loop_a = element(1, 0, {0});
  const std::int32_t loop_b = element(1, 0, {loop_a});
  // loop_a was created with 0 as a placeholder because the id of loop_b did not exist yet. Filling
  // it in closes the cycle, and the walk must stop at an element it has already seen or it would
  // never return.
  db_tail<std::int32_t>(db_rec<db_mux_element>(loop_a))[0] = loop_b;
  fit_rdf(rdf)->mux = loop_a;
  EXPECT_EQ(fit_bme_gv_lab_output_count_of(1, 1), 0);
  // This count goes by column and type, not by what x drives: the GV element of column 0 is still
  // found although x now leads only into the cycle.
  EXPECT_EQ(fit_bme_element_count(0, false, 13), 1);
}

}  // namespace
