// The chip model's arrays, the lookups between positions and virtual pins,
// the free-position searches and the route-mark ranges, on a small device
// record made here.

#include <gtest/gtest.h>

#include <vector>

#include "database/db_types.h"
#include "fed/fed_internal.h"
#include "fitter/fit_types.h"
#include "genlib/ge_ddf.h"

namespace {

// A chip of 2 rows and 3 columns, 2 macrocells per LAB, 4 pins per row,
// 2 per column and 2 dedicated inputs; row 1 lacks its pin 0.
class FedModel : public testing::Test {
 protected:
  void SetUp() override {
    fed_num_rows = 2;
    fed_num_cols = 3;
    fed_num_mc_per_lab = 2;
    fed_num_io_per_gh = 4;
    fed_num_io_per_gv = 2;
    fed_num_inputs = 2;
    fed_part_mask = GE_DDF_LOOM;
    vps_.push_back(ddf_vp{});  // vpin 0 is never a position
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 2; ++i) add(RDFMC, -1, -1, i, r, c);
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 4; ++i)
        if (r != 1 || i != 0) add(RDFPIN | RDFOUT | RDFINP, r, -1, i, -1, -1);
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 2; ++i) add(RDFPIN | RDFOUT | RDFINP, -1, c, i, -1, -1);
    for (int i = 0; i < 2; ++i) add(RDFPIN | RDFINP, -1, -1, i, -1, -1);
    device_.vp = vps_.data();
    device_.hdr.VPNum = static_cast<std::int16_t>(vps_.size() - 1);
    fed_ddf = &device_;
    fed_alloc_chip_data_memory();
  }
  void TearDown() override {
    fed_free_chip_data_memory();
    fed_ddf = nullptr;
  }
  void add(std::uint32_t mask, int row, int col, int index, int cell_row, int cell_col) {
    ddf_vp v{};
    v.mask = mask;
    v.row = static_cast<std::int16_t>(row);
    v.col = static_cast<std::int16_t>(col);
    v.periph_index = static_cast<std::int16_t>(index);
    v.cell_row = static_cast<std::int16_t>(cell_row);
    v.cell_col = static_cast<std::int16_t>(cell_col);
    v.cell_index = static_cast<std::int16_t>(mask & RDFMC ? index : 0);
    vps_.push_back(v);
  }
  std::vector<ddf_vp> vps_;
  ddf device_{};
  fit_cell a_{}, b_{};
};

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
