// Opening the viewer on a fit: the model built from the fitter's cells, the
// cells the engine left without a place placed at the first free position of
// their kind, parked cells, and the fit result handed back at closing; the
// router and the engine are the test device's fakes.

#include "fed_test_device.h"

namespace {

using FedOpen = FedFakeEngine;

TEST_F(FedOpen, AllPlacedGivesTheEnginesResultBack) {
  for (int result : {1, 2}) {
    list_.clear();
    fit_cell* a = placed(1, &mc(0, 0, 0));
    gh_[0][0].source = signal(a);
    mc(0, 0, 0).row_lines[0] = &gh_[0][0];
    placed(8, &mc(1, 0, 1));
    open(result);
    EXPECT_EQ(fed_num_unplaced_cells, 0);
    EXPECT_EQ(fed_num_unrouted_cells, 0);
    EXPECT_EQ(fed_get_cell(0, 0, 0, 0), a);
    EXPECT_EQ(fed_get_fed_cell(0, 0, 0)->type, 4);  // a full-length row line only
    EXPECT_EQ(fed_get_fed_cell(1, 0, 1)->type, 1);
    EXPECT_EQ(fed_get_fed_cell(0, 0, 1)->type, FED_TYPE_EMPTY_MC);
    EXPECT_EQ(fed_get_fed_cell(0, -1, 0)->type, FED_TYPE_EMPTY_PIN);
    EXPECT_EQ(fed_data.rows[0].gh_count[0], 1);
    EXPECT_EQ(fed_row_labels[1], "B");
    EXPECT_EQ(fed_col_labels[2], "3");
    EXPECT_EQ(fed_unit_y, 2 * 6 + 2 * 4 + 6 * 2 + 1 + 2);  // the layout follows the device
    EXPECT_EQ(fed_close_result(), result);
  }
}

TEST_F(FedOpen, UnplacedCellsArePlacedAtOpening) {
  placed(3, &mc(0, 1, 0));
  fit_cell* buried = unplaced(0, 1, 2);  // the engine's row 1, column 2 (counted from 1)
  fit_cell* full_lab = unplaced(0, 1, 2);
  fit_cell* third = unplaced(0, 1, 2);   // LAB A2 is full: the first free macrocell anywhere
  fit_cell* input = unplaced(RDFPIN | RDFINP, 0, 0);
  open(1);
  EXPECT_EQ(fed_get_cell(0, 0, 1, 1), buried);
  EXPECT_EQ(buried->fed_pin, 4);
  EXPECT_EQ(buried->pin, 4);
  EXPECT_EQ(fed_get_cell(0, 0, 0, 0), full_lab);
  EXPECT_EQ(fed_get_cell(0, 0, 0, 1), third);
  EXPECT_EQ(fed_get_cell(0, -1, -1, 0), input);
  EXPECT_EQ(input->fed_pin, 26);
  EXPECT_EQ(unplaced_calls.size(), 3u);
  ASSERT_EQ(placed_calls.size(), 4u);
  EXPECT_EQ(placed_calls[0], std::make_pair(buried, 4));
  EXPECT_EQ(fed_num_unplaced_cells, 0);
  EXPECT_EQ(fed_num_unrouted_cells, 4);  // none of them has been routed
  EXPECT_EQ(fed_close_result(), 2);
}

TEST_F(FedOpen, ParkedCellMakesTheResultTwo) {
  fit_cell* a = placed(1, &mc(0, 0, 0));
  mc(0, 0, 0).row_lines[0] = &gh_[0][0];
  gh_[0][0].source = signal(a);
  open(1);
  a->pin = 0;  // parked in the unplaced view at the same position
  a->fed_pin = 0;
  a->fed_unplaced_pin = 1;
  fed_init_chip_data(0);
  EXPECT_EQ(fed_get_cell(0, 0, 0, 0), nullptr);
  EXPECT_EQ(fed_get_cell(1, 0, 0, 0), a);
  EXPECT_EQ(fed_num_unplaced_cells, 1);
  EXPECT_TRUE(placed_calls.empty());
  EXPECT_EQ(fed_close_result(), 2);
}

TEST_F(FedOpen, FeederOfAnUnplacedCellIsUnroutedAndNoRoomCountsAsUnplaced) {
  fit_cell* a = placed(1, &mc(0, 0, 0));
  mc(0, 0, 0).row_lines[0] = &gh_[0][0];
  gh_[0][0].source = signal(a);
  // Every dedicated input and pin is taken, so a further input finds no place.
  for (int v = 13; v <= 27; ++v) {
    fit_cell* p = cell(0, nullptr, &hio_[0][0]);
    p->rdfbits = RDFPIN | RDFINP;
    p->pin = v;
    list_.push_back(p);
  }
  fit_cell* homeless = unplaced(RDFPIN | RDFINP, 0, 0);
  fit_cell* out[] = {homeless, nullptr};
  a->olist = out;
  open(1);
  EXPECT_EQ(homeless->fed_pin, 0);
  EXPECT_EQ(fed_num_unplaced_cells, 1);
  EXPECT_EQ(fed_get_fed_cell(0, 0, 0)->type, FED_TYPE_UNROUTED);
  EXPECT_EQ(fed_num_inputs_used, 2);
  EXPECT_EQ(fed_close_result(), 2);
}

TEST_F(FedOpen, PositionsOfCells) {
  fit_cell* out = cell(25, nullptr, nullptr);
  out->rdfbits = RDFPIN | RDFOUT;  // column 2's pin 1
  fit_cell* buried = cell(0, nullptr, nullptr);
  fit_cell* group = cell(3, nullptr, nullptr);
  group->member_count = 2;
  int row = 0, col = 0, index = 0;
  EXPECT_EQ(fed_class_row_col_ind_from_cell(out, &row, &col, &index), FED_COL_PIN);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(fed_class_row_col_ind_from_cell(buried, &row, &col, &index), FED_MACROCELL);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(fed_class_row_col_ind_from_cell(group, nullptr, nullptr, nullptr), FED_NO_POSITION);
  EXPECT_EQ(fed_cell_from_cell(out), fed_get_fed_cell(2, 2, 1));
  EXPECT_EQ(fed_fault_line, 0);
  fit_cell* odd = cell(5, nullptr, nullptr);  // a periphery cell that is no kind of pin
  odd->rdfbits = RDFPIN;
  EXPECT_EQ(fed_class_row_col_ind_from_cell(odd, nullptr, nullptr, nullptr), FED_MACROCELL);
  EXPECT_NE(fed_fault_line, 0);  // recorded, reported once the window is closed
}

}  // namespace
