// The chip model's arrays, the lookups between positions and virtual pins,
// the free-position searches and the route-mark ranges, on a small device
// record made here.

#include "fed_test_device.h"

namespace {

using FedModel = FedSmallDevice;

TEST_F(FedModel, ClassesAndVirtualPinsOfPositions) {
  struct Case {
    int row, col, index, cls, vpin;
  } cases[] = {
      {0, 0, 0, FED_MACROCELL, 1}, {1, 2, 1, FED_MACROCELL, 12}, {0, -1, 0, FED_ROW_PIN, 13},
      {0, 3, 3, FED_ROW_PIN, 16}, {1, -1, 0, FED_ROW_PIN, 0},     {1, 3, 1, FED_ROW_PIN, 17},
      {-1, 1, 0, FED_COL_PIN, 22}, {2, 2, 1, FED_COL_PIN, 25},    {-1, -1, 1, FED_INPUT, 27},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fed_class_from_row_col(c.row, c.col), c.cls) << c.row << "," << c.col;
    EXPECT_EQ(fed_vpin_from_params(c.row, c.col, c.index), c.vpin) << c.row << "," << c.col << "," << c.index;
  }
}

TEST_F(FedModel, PositionRecordsAndViews) {
  fed_get_fed_cell(1, 2, 1)->cell[0] = &a_;
  fed_get_fed_cell(-1, -1, 1)->cell[1] = &b_;
  EXPECT_EQ(fed_get_cell(0, 1, 2, 1), &a_);
  EXPECT_EQ(fed_get_cell(1, 1, 2, 1), nullptr);
  EXPECT_EQ(fed_get_cell(1, -1, -1, 1), &b_);
  EXPECT_EQ(fed_get_fed_cell(0, 0, 2), nullptr);   // past the LAB's macrocells
  EXPECT_EQ(fed_get_fed_cell(-1, 3, 0), nullptr);  // no column 3
  EXPECT_EQ(fed_get_fed_cell(2, 0, 2), nullptr);   // a column has 2 pins
  EXPECT_NE(fed_get_fed_cell(2, 0, 1), nullptr);
  fed_data.rows[0].gh_count[1] = 5;
  fed_zero_all_chip_data();
  EXPECT_EQ(fed_get_cell(0, 1, 2, 1), nullptr);
  EXPECT_EQ(fed_data.rows[0].gh_count[1], 0);
  EXPECT_EQ(fed_data.rows[1].labs[2].mcells.size(), 2u);
}

TEST_F(FedModel, FreeMacrocellsPreferTheGivenRowAndColumn) {
  fed_get_fed_cell(1, 2, 0)->cell[0] = &a_;
  fed_get_fed_cell(1, 2, 1)->cell[1] = &b_;  // parked: not free either
  int row = 1, col = 2, index = -1;
  EXPECT_EQ(fed_find_empty_mc(&row, &col, &index), nullptr);
  row = 1;
  col = -1;  // any column of row 1
  EXPECT_EQ(fed_find_empty_mc(&row, &col, &index), fed_get_fed_cell(1, 0, 0));
  EXPECT_EQ(col, 0);
  fed_get_fed_cell(0, 1, 0)->cell[0] = &a_;
  row = -1;
  col = 1;
  fed_find_empty_mc(&row, &col, &index);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(index, 1);
}

TEST_F(FedModel, FreePinsSkipPositionsTheDeviceLacks) {
  for (int i = 0; i < 4; ++i) fed_get_fed_cell(0, -1, i)->cell[0] = &a_;
  int row = 0, col = 0, index = 0;
  ASSERT_NE(fed_find_empty_io_pin(&row, &col, &index), nullptr);
  EXPECT_EQ(row, 1);  // row 1's pin 0 does not exist: pin 1, at the right end
  EXPECT_EQ(col, 3);
  EXPECT_EQ(index, 1);
  for (int i = 1; i < 4; ++i) fed_get_fed_cell(1, -1, i)->cell[0] = &a_;
  fed_find_empty_io_pin(&row, &col, &index);
  EXPECT_EQ(row, -1);  // then column 0's pin 0 at the top end
  EXPECT_EQ(col, 0);
  EXPECT_EQ(index, 0);
  fed_get_fed_cell(-1, -1, 0)->cell[0] = &a_;
  ASSERT_NE(fed_find_empty_input(&index), nullptr);
  EXPECT_EQ(index, 1);
}

TEST_F(FedModel, RouteRangesStartEmptyAndWiden) {
  fed_clear_route_ranges();
  EXPECT_EQ(fed_data.rows[1].gh_min_col[1], 3);
  EXPECT_EQ(fed_data.rows[1].gh_max_col[1], -1);
  fed_set_min_max_col(1, 1, 2);
  EXPECT_EQ(fed_data.rows[1].gh_min_col[1], 2);
  EXPECT_EQ(fed_data.rows[1].gh_max_col[1], 2);
  fed_set_min_max_col(1, 1, -1);  // a peripheral signal reaches past the core
  fed_set_min_max_col(1, 1, 3);
  EXPECT_EQ(fed_data.rows[1].gh_min_col[1], -1);
  EXPECT_EQ(fed_data.rows[1].gh_max_col[1], 3);
  fed_set_min_max_row(-1, 0);  // the dedicated-input bus
  fed_set_min_max_row(-1, 1);
  EXPECT_EQ(fed_data.input_bus_min_row, 0);
  EXPECT_EQ(fed_data.input_bus_max_row, 1);
  fed_set_min_max_row(2, 2);  // down to a bottom pin
  EXPECT_EQ(fed_data.cols[2].gv_min_row, 2);
  EXPECT_EQ(fed_data.cols[2].gv_max_row, 2);
}

}  // namespace
