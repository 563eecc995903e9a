// The row/column engine's chip model: random placement, removal and
// renumbering keep members, counts, place indexes, partners' copies and LAB
// numbers equal to a recount; capacity and consistency checks; periphery
// signal registration; sections, dual columns and column-line numbers.

#include <deque>
#include <map>
#include <random>
#include <set>

#include "fit_bme_testenv.h"
#include "fitter/fit.h"
#include "mux/mux_internal.h"

namespace {

using fit_test::texts;

// Small devices are described by hand, cells are created and build() sets up the tables; the tests
// then call the engine's placement functions and compare its row, LAB and periphery records with
// the cells' own fields. A refused or unexpected request shows up as a message that texts()
// returns by kind, so tests count messages as well as positions. The chip record, the pin tables
// and the router services are shared globals, which is why the two tests that install services put
// an empty set back at the end. Cells refer to each other through partner and chain pointers, and
// moving an owner has to move its partners too.
class FitBmeModel : public fit_bme_test::ModelEnv {};

// Every invariant of the model, recounted from the cells.
void expect_consistent(const std::deque<fit_cell>& cells) {
  const int rows = fit_bme_rows(), cols = fit_bme_columns();
  // The counts come from the cells' positions alone. Indexing a map with a missing key gives 0, so
  // empty rows and LABs are compared below without a special case.
  std::map<int, int> row_count;
  std::map<std::pair<int, int>, int> lab_count;
  for (const fit_cell& c : cells) {
    const fit_bme_cell& b = *c.bme;
    // A partner shares its owner's logic element, so it is checked against the owner and then
    // skipped; counting it would make the recount exceed the engine's numbers.
    if (fit_bme_is_paired(&c)) {
      const fit_cell* owner = c.packed_dual != nullptr ? c.packed_dual : c.carry_partner;
      EXPECT_EQ(b.row, owner->bme->row) << c.name;
      EXPECT_EQ(b.col, owner->bme->col) << c.name;
      // An owner that has only a row so far has no LAB, so section and LAB number are compared
      // once it has a column.
      if (owner->bme->col > 0) {
        EXPECT_EQ(b.section, owner->bme->section) << c.name;
        EXPECT_EQ(c.lab, owner->lab) << c.name;
      }
      continue;
    }
    if (fit_bme_is_periphery_cell(&c)) continue;
    if (fit_bme_is_ram_cell(&c)) {
      // RAM columns are numbered after the logic columns. A RAM cell enters the count of its RAM
      // column but not the row's count, and one that has only a row is counted nowhere.
      if (b.col > cols) {
        ++lab_count[{b.row, b.col}];
        EXPECT_EQ(fit_bme_col_rec(b.row, b.col)->members.cells[static_cast<std::size_t>(b.col_place_index)], &c);
      }
      continue;
    }
    if (b.row > 0) {
      ++row_count[b.row];
      // The place index must be the cell's own slot in the member list, because removal uses that
      // slot to fill the gap.
      EXPECT_EQ(fit_bme_row_rec(b.row)->members.cells[static_cast<std::size_t>(b.row_place_index)], &c) << c.name;
    }
    if (b.col > 0) {
      ++lab_count[{b.row, b.col}];
      EXPECT_EQ(fit_bme_col_rec(b.row, b.col)->members.cells[static_cast<std::size_t>(b.col_place_index)], &c) << c.name;
      // LAB numbers run along the rows and start at 2, leaving 0 for no LAB: with 6 columns, row
      // 2, column 3 gives 1 + 6 + 3 = 10.
      EXPECT_EQ(c.lab, 1 + (b.row - 1) * cols + b.col) << c.name;
      EXPECT_EQ(b.section, fit_bme_section_of_col(b.col)) << c.name;
    } else {
      EXPECT_EQ(c.lab, 0) << c.name;
    }
  }
  for (int r = 1; r <= rows; ++r) {
    const fit_bme_row& row = *fit_bme_row_rec(r);
    EXPECT_EQ(row.num, r);
    EXPECT_EQ(row.mcell_count, row_count[r]) << "row " << r;
    // Member lists end with a null entry. This is read even when the row is full, so the list
    // needs one slot more than its capacity.
    EXPECT_EQ(row.members.cells[static_cast<std::size_t>(row.mcell_count)], nullptr);
    for (int c = 1; c <= cols + fit_bme_ram_columns(); ++c) {
      const fit_bme_col& col = *fit_bme_col_rec(r, c);
      // The inner parentheses are needed: the preprocessor does not treat braces as grouping, so
      // the comma in {r, c} would otherwise split the macro's arguments.
      EXPECT_EQ(col.mcell_count, (lab_count[{r, c}])) << "LAB " << r << "," << c;
      EXPECT_LE(col.mcell_count, col.members.room());
      EXPECT_EQ(col.members.cells[static_cast<std::size_t>(col.mcell_count)], nullptr);
    }
  }
}

TEST_F(FitBmeModel, RandomPlaceUnplaceAndRenumberKeepTheModelEqualToARecount) {
  device(4, 6, 4, 1, {1, 1, 1, 2, 2, 2});
  // 60 core cells, every fifth with a packed partner and every seventh with
  // a carry partner that share its logic element; 4 RAM cells.
  std::vector<fit_cell*> owners, rams;
  for (int i = 0; i < 60; ++i) owners.push_back(core("c" + std::to_string(i)));
  for (int i = 0; i < 60; i += 5) pair(owners[static_cast<std::size_t>(i)], "p" + std::to_string(i), true);
  // Owners 10 and 45 are hit by both loops and carry a packed and a carry partner at once, so two
  // cells must follow them.
  for (int i = 3; i < 60; i += 7) pair(owners[static_cast<std::size_t>(i)], "k" + std::to_string(i), false);
  for (int i = 0; i < 4; ++i) rams.push_back(ram("r" + std::to_string(i)));
  build();

  // A fixed seed repeats the same run with the same library, so the step number in a failure
  // message can be replayed.
  std::mt19937 rng(71);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 3000; ++step) {
    // Of ten draws, five place a core cell, three remove one, one handles a RAM cell and one
    // permutes the LABs.
    const int op = pick(10);
    if (op < 5) {
      fit_cell* c = owners[static_cast<std::size_t>(pick(60))];
      // A cell that already has a row keeps it, since asking for another row without removal is an
      // internal error, and the end of the test accepts none.
      const int row = c->bme->row > 0 ? c->bme->row : 1 + pick(4);
      if (c->bme->col > 0) continue;
      const int col = pick(7);
      // Only a cell new to the row can overfill it; giving a column to a cell already there leaves
      // the row count unchanged. Column 0 likewise skips the LAB check because it means row only.
      if (c->bme->row == 0 && fit_bme_row_rec(row)->mcell_count >= fit_bme_cells_per_row) continue;
      if (col > 0 && fit_bme_col_rec(row, col)->mcell_count >= 4) continue;
      // Half the time through a partner, which places the owner.
      fit_cell* target = (pick(2) == 0 && c->packed_dual != nullptr) ? c->packed_dual : c;
      fit_bme_place_cell(target, row, col);
    } else if (op < 8) {
      fit_cell* c = owners[static_cast<std::size_t>(pick(60))];
      // The second argument 0 keeps the row, 1 gives it up too. The draw may hit a cell that is
      // not placed, so removing one must cause no message either.
      fit_bme_unplace_cell(c, pick(2));
    } else if (op == 8) {
      fit_cell* r = rams[static_cast<std::size_t>(pick(4))];
      // A RAM cell goes from unplaced to a row only or straight to column 7, the RAM column after
      // the 6 logic columns; from a row only to column 7; and from there back to unplaced.
      if (r->bme->row == 0)
        fit_bme_place_cell(r, 1 + pick(4), pick(2) == 0 ? 0 : 7);
      else if (r->bme->col == 0)
        fit_bme_place_cell(r, r->bme->row, 7);
      else
        fit_bme_unplace_cell(r, 1);
    } else {
      // The router's permutation of rows and of the columns of each row.
      std::vector<int> perm = {1, 2, 3, 4};
      std::shuffle(perm.begin(), perm.end(), rng);
      for (int r = 1; r <= 4; ++r) {
        // Shuffling keeps each number exactly once, so no two rows claim one physical row. The
        // same holds for the columns below, where RAM column 7 is left out.
        fit_bme_row_rec(r)->phys = perm[static_cast<std::size_t>(r - 1)];
        std::vector<int> cp = {1, 2, 3, 4, 5, 6};
        std::shuffle(cp.begin(), cp.end(), rng);
        for (int c = 1; c <= 6; ++c) fit_bme_col_rec(r, c)->phys = cp[static_cast<std::size_t>(c - 1)];
      }
      fit_bme_renumber_labs();
      for (int r = 1; r <= 4; ++r) {
        // Renumbering moves the contents to their physical places, after which index and physical
        // number agree again.
        EXPECT_EQ(fit_bme_row_rec(r)->phys, r);
        for (int c = 1; c <= 6; ++c) EXPECT_EQ(fit_bme_col_rec(r, c)->phys, c);
      }
    }
    if (step % 50 == 0 || op == 9) expect_consistent(cells_);
    // Failed EXPECTs inside the helper do not end the loop, so it stops here at the first bad step
    // instead of piling up later errors.
    if (::testing::Test::HasFailure()) FAIL() << "after step " << step;
  }
  expect_consistent(cells_);
  EXPECT_TRUE(texts(FIT_I_ASSERT).empty());
  EXPECT_TRUE(texts(FIT_I_ASSERT_CELL).empty());
}

TEST_F(FitBmeModel, PlacingInStepsTwiceOrElsewhere) {
  device(2, 2, 2, 1, {1, 1});
  fit_cell* a = core("a");
  fit_cell* b = core("b");
  fit_cell* c = core("c");
  build();
  fit_bme_place_cell(a, 2, 0);
  EXPECT_EQ(fit_bme_row_rec(2)->mcell_count, 1);
  EXPECT_EQ(a->lab, 0);
  fit_bme_place_cell(a, 2, 1);
  fit_bme_place_cell(a, 2, 1);  // harmless
  EXPECT_EQ(fit_bme_row_rec(2)->mcell_count, 1);
  EXPECT_EQ(fit_bme_col_rec(2, 1)->mcell_count, 1);
  EXPECT_EQ(a->lab, 1 + 2 + 1);
  // Removal without whole keeps the row and the section.
  fit_bme_unplace_cell(a, 0);
  EXPECT_EQ(a->bme->row, 2);
  EXPECT_EQ(a->bme->col, 0);
  EXPECT_EQ(fit_bme_row_rec(2)->mcell_count, 1);
  // Elsewhere without removal first: an internal error naming the cell.
  fit_bme_place_cell(a, 1, 1);
  EXPECT_EQ(texts(FIT_I_ASSERT_CELL).size(), 1u);
  EXPECT_EQ(a->bme->row, 2);
  // Removing a member that is not last moves the last into its slot.
  fit_bme_place_cell(b, 2, 2);
  fit_bme_place_cell(c, 2, 2);
  // Row 2 lists a, b, c in slots 0, 1, 2. Taking a out moves c into slot 0, and c's place index
  // must change with it or its own removal would later hit the wrong slot.
  fit_bme_unplace_cell(a, 1);
  EXPECT_EQ(fit_bme_row_rec(2)->members.cells[0], c);
  EXPECT_EQ(c->bme->row_place_index, 0);
  fit_bme_unplace_cell(b, 1);
  EXPECT_EQ(fit_bme_col_rec(2, 2)->members.cells[0], c);
  EXPECT_EQ(c->bme->col_place_index, 0);
  expect_consistent(cells_);
}

TEST_F(FitBmeModel, FullLabAndFullRowAreInternalErrorsNamingThePlace) {
  device(2, 2, 2, 0, {1, 1});
  std::vector<fit_cell*> c;
  for (int i = 0; i < 5; ++i) c.push_back(core("c" + std::to_string(i)));
  build();
  fit_bme_place_cell(c[0], 2, 1);
  fit_bme_place_cell(c[1], 2, 1);
  fit_bme_place_cell(c[2], 2, 1);
  ASSERT_EQ(texts(FIT_I_ASSERT_LAB).size(), 1u);
  EXPECT_NE(texts(FIT_I_ASSERT_LAB)[0].find("LAB B1"), std::string::npos) << texts(FIT_I_ASSERT_LAB)[0];
  EXPECT_EQ(fit_bme_col_rec(2, 1)->mcell_count, 2);
  // The third cell was refused by the LAB but still joined row 2, so the row already holds 3. c[3]
  // makes it 4, which is full, and c[4] is turned away without a row.
  fit_bme_place_cell(c[3], 2, 0);
  fit_bme_place_cell(c[4], 2, 0);
  ASSERT_EQ(texts(FIT_I_ASSERT_ROW).size(), 1u);
  EXPECT_NE(texts(FIT_I_ASSERT_ROW)[0].find("row B"), std::string::npos) << texts(FIT_I_ASSERT_ROW)[0];
  EXPECT_EQ(fit_bme_row_rec(2)->mcell_count, 4);
  EXPECT_EQ(c[4]->bme->row, 0);
}

TEST_F(FitBmeModel, UnplacingReleasesThePinOfTheCell) {
  device(2, 2, 2, 0, {1, 1});
  fit_cell* a = core("a");
  build();
  fit_bme_place_cell(a, 1, 1);
  a->pin = 1;
  a->mcell = 1;
  // The link between cell and pin is held on both sides, in the cell and in the tables indexed by
  // number, and removal has to clear all four entries.
  io_used[1] = a;
  mc_used[1] = a;
  fit_bme_unplace_cell(a, 1);
  EXPECT_EQ(io_used[1], nullptr);
  EXPECT_EQ(mc_used[1], nullptr);
  EXPECT_EQ(a->pin, 0);
  EXPECT_EQ(a->mcell, 0);
}

TEST_F(FitBmeModel, PeripheryCellsRegisterEachDistinctSignalOnce) {
  device(2, 2, 2, 0, {1, 1});
  fit_cell* src = core("src");
  fit_cell* clk = core("clk");
  std::vector<fit_cell*> pins;
  for (int i = 0; i < 3; ++i) pins.push_back(pin("o" + std::to_string(i)));
  build();
  src->bme->poe = 1;
  src->bme->noe = 2;
  clk->bme->pclk = 3;
  // A signal is known by its source and index together. Index 1 matches the source's poe and index
  // 2 its noe, so three pins with one source give two output-enable entries, and src appears twice
  // in the list.
  pins[0]->bme->oe_src = src;
  pins[0]->bme->oe_index = 1;
  pins[1]->bme->oe_src = src;
  pins[1]->bme->oe_index = 1;
  pins[2]->bme->oe_src = src;
  pins[2]->bme->oe_index = 2;
  pins[2]->bme->clk_src = clk;
  pins[2]->bme->clk_index = 3;
  for (fit_cell* p : pins) fit_bme_place_cell(p, FIT_BME_PERIPHERY, FIT_BME_PERIPHERY);
  fit_bme_place_cell(pins[0], FIT_BME_PERIPHERY, FIT_BME_PERIPHERY);  // again: nothing new
  const fit_bme_periphery& p = *fit_bme_chip.periphery;
  EXPECT_EQ(p.member_count, 3);
  EXPECT_EQ(p.count[FIT_BME_PERIPH_OE], 2);
  EXPECT_EQ(p.count[FIT_BME_PERIPH_CLK], 1);
  EXPECT_EQ(p.source[FIT_BME_PERIPH_CLK][0], clk);
  EXPECT_EQ(src->periph, FIT_PERIPH_OE_POS | FIT_PERIPH_OE_NEG);
  EXPECT_EQ(clk->periph, FIT_PERIPH_CLK_POS);
  // The router reads the same lists through the service the fitter installs:
  // one record, refreshed from the engine's tables on every call.
  fit_register_router_services();
  const auto chip_periphery = mux_get_fitter_services().chip_periphery;
  ASSERT_NE(chip_periphery, nullptr);
  const fit_periphery* view = chip_periphery(&fit_bme_chip);
  EXPECT_EQ(view->oe_count, 2);
  EXPECT_EQ(view->oe_cells[0], src);
  EXPECT_EQ(view->oe_cells[1], src);
  EXPECT_EQ(view->oe_cells[2], nullptr);
  EXPECT_EQ(view->clock_count, 1);
  EXPECT_EQ(view->clock_cells[0], clk);
  EXPECT_EQ(view->clear_count, 0);
  EXPECT_EQ(view->ce_cells[0], nullptr) << "the clock-enable list ends at its first empty entry";
  fit_bme_chip.periphery->count[FIT_BME_PERIPH_OE] = 0;  // as when its signals turn single-pin
  // This call also does the refresh, so it must come before the two checks below; the record keeps
  // its address while its lists are cut to the new count.
  EXPECT_EQ(chip_periphery(&fit_bme_chip), view);
  EXPECT_EQ(view->oe_count, 0);
  EXPECT_EQ(view->oe_cells[0], nullptr);
  mux_set_fitter_services(mux_fitter_services{});
  // A clock index that is none of the source's is an unexpected case.
  fit_cell* q = pin("q");
  // q is created after build(), so its engine record is attached by hand.
  q->bme = bme_of(q);
  q->bme->clk_src = clk;
  q->bme->clk_index = 9;
  fit_bme_place_cell(q, 1, FIT_BME_PERIPHERY);
  EXPECT_EQ(texts(FIT_I_UNEXPECTED).size(), 1u);
  EXPECT_EQ(q->bme->row, 1);
  fit_bme_unplace_cell(q, 1);
  // Unlike a core cell, a periphery cell is not taken off the member list by removal; q keeps slot
  // 3 behind the three pins.
  EXPECT_EQ(q->bme->row, FIT_BME_PERIPHERY) << "the position is normalised";
  EXPECT_EQ(q->bme->col, FIT_BME_PERIPHERY);
  EXPECT_EQ(fit_bme_chip.periphery->members.cells[3], q) << "it stays a member";
}

TEST_F(FitBmeModel, TheFiveHundredAndFirstSignalOfAKindIsLeftToThePrecheck) {
  device(2, 2, 2, 0, {1, 1});
  fit_cell* src = core("src");
  std::vector<fit_cell*> pins;
  for (int i = 0; i < 501; ++i) pins.push_back(pin("o" + std::to_string(i)));
  build();
  for (int i = 0; i < 501; ++i) {
    // Changing the source's index before each placement makes one cell stand for 501 distinct
    // signals. It must equal the pin's oe_index at the moment of placing.
    src->bme->poe = i + 1;
    pins[static_cast<std::size_t>(i)]->bme->oe_src = src;
    pins[static_cast<std::size_t>(i)]->bme->oe_index = i + 1;
    fit_bme_place_cell(pins[static_cast<std::size_t>(i)], FIT_BME_PERIPHERY, FIT_BME_PERIPHERY);
  }
  EXPECT_EQ(fit_bme_chip.periphery->count[FIT_BME_PERIPH_OE], 500);
  EXPECT_EQ(fit_bme_chip.periphery->overflow[FIT_BME_PERIPH_OE], 1);
  EXPECT_TRUE(texts(FIT_I_ASSERT).empty());
}

TEST_F(FitBmeModel, SectionsDualColumnsAndColumnLines) {
  std::vector<int> sections(24, 1);
  // The vector counts from 0, so entries 12 to 23 put columns 13 to 24 in section 2.
  for (int c = 12; c < 24; ++c) sections[static_cast<std::size_t>(c)] = 2;
  device(2, 24, 8, 1, sections);
  build();
  struct Case {
    int col, gh, hh;
  };
  // With 12 columns a section, the gh partner has the same position in the other section (3 and
  // 15), and the hh partner lies half a section away in the same one (3 and 9).
  for (const Case& k : {Case{3, 15, 9}, Case{15, 3, 21}, Case{9, 21, 3}, Case{1, 13, 7}, Case{24, 12, 18}}) {
    EXPECT_EQ(fit_bme_find_dual_gh_cell(k.col), k.gh) << k.col;
    EXPECT_EQ(fit_bme_find_dual_hh_cell(k.col), k.hh) << k.col;
  }
  // Columns outside the logic columns, including RAM column 25, answer section 1 without a
  // message; the single message counted below comes from section 3.
  for (int c : {0, -1, 25}) EXPECT_EQ(fit_bme_section_of_col(c), 1) << c;
  EXPECT_EQ(fit_bme_first_col_of_section(2), 13);
  EXPECT_EQ(fit_bme_last_col_of_section(1), 12);
  EXPECT_EQ(fit_bme_cols_per_section(2), 12);
  EXPECT_EQ(fit_bmf_select_driver(3, 15), 1);
  EXPECT_EQ(fit_bmf_select_driver(3, 9), 0);
  EXPECT_EQ(fit_bme_last_col_of_section(3), 0);
  EXPECT_EQ(texts(FIT_I_ASSERT).size(), 1u) << "a section without columns";
  // Column lines: 16 per column, 8 macrocells.
  fit_mux_hdr.gv_per_col = 16;
  EXPECT_EQ(fit_bme_umap_gv_index(3, 1, 1), 11);
  EXPECT_EQ(fit_bme_map_gv_index(1, 11), 1);
  EXPECT_EQ(fit_bme_umap_gv_index(3, 2, 1), 7);
  EXPECT_EQ(fit_bme_map_gv_index(2, 7), 1);
}

TEST_F(FitBmeModel, RenumberingAfterARowAndColumnPermutation) {
  device(3, 3, 2, 0, {1, 1, 1});
  fit_cell* a = core("a");
  fit_cell* p = core("p");
  build();
  pair_existing(a, p);
  fit_bme_place_cell(a, 1, 2);
  fit_bme_row_rec(1)->phys = 3;
  fit_bme_row_rec(3)->phys = 1;
  fit_bme_col_rec(1, 2)->phys = 3;
  fit_bme_col_rec(1, 3)->phys = 2;
  EXPECT_EQ(fit_bme_row_v_of_p(3), 1);
  // The row given here is the physical one: physical row 3 is row 1, whose column 2 has physical
  // number 3. Read as row 3's own columns, the answer would be 3. Both lookups must precede
  // renumbering, which makes the numbers equal.
  EXPECT_EQ(fit_bme_col_v_of_p(3, 3), 2);
  fit_bme_renumber_labs();
  EXPECT_EQ(a->bme->row, 3);
  EXPECT_EQ(a->bme->col, 3);
  EXPECT_EQ(a->lab, 1 + 2 * 3 + 3);
  EXPECT_EQ(p->bme->row, 3) << "the partner follows";
  EXPECT_EQ(p->lab, a->lab);
  EXPECT_EQ(fit_bme_col_rec(3, 3)->members.cells[0], a);
  expect_consistent(cells_);
  EXPECT_EQ(fit_bme_row_v_of_p(7), 0);
  EXPECT_EQ(texts(FIT_I_ASSERT).size(), 1u);
}

TEST_F(FitBmeModel, UserCliques) {
  device(2, 2, 2, 0, {1, 1});
  fit_cell* h = core("h");
  fit_cell* t = core("t");
  fit_cell* loose = core("loose");
  fit_cell* h2 = core("h2");
  fit_cell* t2 = core("t2");
  fit_cell* packed = core("packed");
  build();
  h->borrower = t;
  t->lender = h;
  h2->borrower = t2;
  t2->lender = h2;
  struct Case {
    std::vector<fit_cell*> members;
    int user;
  };
  packed->packed_dual = loose;
  // The answer is 0 when the members form one chain or one packed pair, and 1 once a loose cell or
  // a second chain joins them.
  for (const Case& k : {Case{{h, t}, 0}, Case{{h, t, loose}, 1}, Case{{h, t, h2, t2}, 1}, Case{{loose, packed}, 0}}) {
    std::vector<fit_cell*> m = k.members;
    m.push_back(nullptr);
    fit_cell clique{};
    clique.members = m.data();
    EXPECT_EQ(fit_bme_user_clique(&clique), k.user) << k.members.size();
  }
}

}  // namespace

namespace {

// The router reads each LAB's lock and writes the physical row and column of
// its LAB placement through the services the fitter installs at start-up;
// renumbering then moves the cells onto their physical LABs.
TEST_F(FitBmeModel, TheRouterReadsLocksAndWritesPhysicalColumnsThroughTheServices) {
  device(2, 3, 2, 0, {1, 1, 1});
  fit_cell* a = core("a");
  fit_cell* b = core("b");
  build();
  fit_qls_init(nullptr, nullptr, nullptr);
  const mux_fitter_services& s = mux_get_fitter_services();
  ASSERT_NE(s.lab_locked, nullptr);
  ASSERT_NE(s.set_physical_lab, nullptr);
  fit_bme_place_cell(a, 1, 2);
  fit_bme_place_cell(b, 2, 3);
  fit_bme_lock_lab(2, 3);
  EXPECT_EQ(s.lab_locked(&fit_bme_chip, 2, 3), 1);
  EXPECT_EQ(s.lab_locked(&fit_bme_chip, 1, 2), 0);
  // Row 1's LABs in columns 2 and 3 change places; row 2 stays.
  s.set_physical_lab(&fit_bme_chip, 1, 1, 1, 1);
  // The arguments are the LAB's row and column, then its physical row and column. Nothing moves
  // yet: a stays in column 2 until renumbering takes it to column 3, LAB number 1 + 0 + 3 = 4.
  s.set_physical_lab(&fit_bme_chip, 1, 2, 1, 3);
  s.set_physical_lab(&fit_bme_chip, 1, 3, 1, 2);
  for (int c = 1; c <= 3; ++c) s.set_physical_lab(&fit_bme_chip, 2, c, 2, c);
  EXPECT_EQ(fit_bme_col_p_of_v(1, 2), 3);
  EXPECT_EQ(fit_bme_row_p_of_v(1), 1);
  fit_bme_renumber_labs();
  EXPECT_EQ(a->bme->col, 3);
  EXPECT_EQ(a->lab, 1 + 0 * 3 + 3);
  EXPECT_EQ(b->bme->col, 3);
  EXPECT_EQ(fit_bme_col_rec(1, 3)->members.cells[0], a);
  expect_consistent(cells_);
  mux_set_fitter_services(mux_fitter_services{});
}

}  // namespace
