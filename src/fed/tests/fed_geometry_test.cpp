// The viewer's picture geometry on small example layouts: item rectangles,
// pin ends, zoom steps, origin limits and scroll steps.

#include <gtest/gtest.h>

#include "fed/fed_internal.h"
#include "genlib/ge_ddf.h"

namespace {

struct Device {
  int rows, cols, mc, io_gh, io_gv, inputs;
  std::uint32_t mask;
};

void fed_use(const Device& d) {
  fed_num_rows = d.rows;
  fed_num_cols = d.cols;
  fed_num_mc_per_lab = d.mc;
  fed_num_io_per_gh = d.io_gh;
  fed_num_io_per_gv = d.io_gv;
  fed_num_inputs = d.inputs;
  fed_gh_max_width = 16;
  fed_part_mask = d.mask;
  fed_scale = 2;
  fed_x0[0] = fed_y0[0] = fed_x0[1] = fed_y0[1] = 0;
  fed_select_pen0_width = 1;
  fed_set_layout();
}

struct Rect {
  LONG l, t, r, b;
};

void fed_expect_rect(const RECT& got, Rect want) {
  EXPECT_EQ(got.left, want.l);
  EXPECT_EQ(got.top, want.t);
  EXPECT_EQ(got.right, want.r);
  EXPECT_EQ(got.bottom, want.b);
}

// 8 macrocells per LAB, 4 inputs (margin 30), 4 pins per column, 8 per row.
constexpr Device kLoomish{2, 4, 8, 8, 4, 4, 0x400000};

TEST(FedLayout, DerivedSizesAndMarginFollowTheDevice) {
  fed_use(kLoomish);
  EXPECT_EQ(fed_unit_x, 30);
  EXPECT_EQ(fed_unit_y, 71);
  EXPECT_EQ(fed_lab_x, 8);
  EXPECT_EQ(fed_io_gh_mux_y, 18);
  EXPECT_EQ(fed_io_gv_mux_x, 12);
  EXPECT_EQ(fed_pict_x, 4 * 30 + 60);
  EXPECT_EQ(fed_pict_y, 2 * 71 + 60);
  fed_use({2, 4, 8, 8, 4, 12, 0});
  EXPECT_EQ(fed_io_bond_wire_gap, 90);  // 12 inputs * 15 / 2
}

TEST(FedLayout, ManyColumnPinsWidenTheUnit) {
  fed_use({1, 1, 8, 8, 20, 4, 0});  // needs (20 * 7) / 2 + 3 = 73 units
  EXPECT_EQ(fed_unit_x, 73);
  EXPECT_EQ(fed_mc_x, 6 * 73 / 30);
  EXPECT_EQ(fed_gv_x, 8 * 73 / 30);
  EXPECT_EQ(fed_gv_to_lab_right, 8 * 73 / 30);
  EXPECT_EQ(fed_lab_x, fed_mc_x + 2);
  EXPECT_EQ(fed_gv_to_lab_left + fed_gv_x + fed_gv_to_lab_right + fed_lab_x, 73);
  // The pins of one end then fit side by side inside their column.
  RECT first{}, last{};
  fed_get_gv_pin_rect(0, 0, 0, &first, nullptr, nullptr);
  fed_get_gv_pin_rect(0, 0, 9, &last, nullptr, nullptr);
  EXPECT_GE(first.left, fed_p(fed_io_bond_wire_gap, 0));
  EXPECT_LE(last.right, fed_p(fed_io_bond_wire_gap + fed_unit_x, 0));
}

TEST(FedRects, MacrocellLabAndUnitAtScaleTwo) {
  fed_use(kLoomish);
  RECT r{};
  fed_get_mc_rect(0, 1, 2, 3, &r);
  fed_expect_rect(r, {97, 131, 103, 135});
  fed_get_lab_rect(0, 1, 2, &r);
  fed_expect_rect(r, {96, 111, 104, 161});
  fed_get_unit_rect(0, 1, 2, &r);
  fed_expect_rect(r, {90, 101, 120, 172});
  fed_get_unit_rect(0, -1, 4, &r);  // the margins above and right of the core
  fed_expect_rect(r, {150, 0, 180, 30});
  fed_get_selected_rect(0, 1, 2, 3, true, &r);
  fed_expect_rect(r, {96, 130, 103, 135});
}

TEST(FedRects, MacrocellFollowsScaleAndOrigin) {
  fed_use(kLoomish);
  fed_scale = 8;
  fed_x0[1] = 10;
  fed_y0[1] = 20;
  RECT r{};
  fed_get_mc_rect(1, 1, 2, 3, &r);
  // (97 - 10) * 4 = 348; base (113 - 20) * 4 = 372, pitch 6 units = 24 pixels.
  fed_expect_rect(r, {348, 372 + 3 * 24, 348 + 24, 372 + 3 * 24 + 16});
}

TEST(FedRects, PinsAndDedicatedInputs) {
  fed_use(kLoomish);
  struct Case {
    int row, col, pin;
    Rect rect;
    int wx, wy;
  } cases[] = {
      {4 / 2, 1, 2, {76, 191, 80, 199}, 78, 191},  // column pin 2, bottom end
      {-1, 1, 0, {76, 3, 80, 11}, 78, 11},         // column pin 0, top end
      {1, -1, 0, {3, 106, 11, 110}, 11, 108},      // row pin 0, left end, group a
      {1, -1, 4, {3, 155, 11, 159}, 11, 157},      // row pin 4, left end, group b
      {1, 4, 1, {169, 106, 177, 110}, 169, 108},   // odd row pin: right end
      {-1, -1, 3, {24, 3, 28, 11}, 26, 11},        // dedicated input 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col << " pin " << c.pin);
    RECT r{};
    int wx = 0, wy = 0;
    fed_get_pin_rect(0, c.row, c.col, c.pin, &r, &wx, &wy);
    fed_expect_rect(r, c.rect);
    EXPECT_EQ(wx, c.wx);
    EXPECT_EQ(wy, c.wy);
  }
}

TEST(FedRects, RowPinOnAPictureOneHundredFiftyWide) {
  fed_use({2, 3, 8, 8, 4, 4, 0});  // 3 columns: picture 150 wide
  ASSERT_EQ(fed_pict_x, 150);
  RECT r{};
  fed_get_gh_pin_rect(0, 1, 3, &r, nullptr, nullptr);
  EXPECT_EQ(r.left, 139);
  EXPECT_EQ(r.right, 147);
}

TEST(FedPinEnds, FamiliesTable) {
  struct Case {
    std::uint32_t mask;
    int n;
    int (*fn)(int);
    std::vector<int> want;
  } cases[] = {
      {GE_DDF_BASALT, 6, fed_gv_t_b_end_from_io_ind, {0, 1, 0, 1, 0, 1}},
      {GE_DDF_BASALT, 6, fed_gv_rel_ind_from_io_ind, {0, 0, 1, 1, 2, 2}},
      {0x400000, 6, fed_gv_t_b_end_from_io_ind, {0, 0, 0, 1, 1, 1}},
      {0x400000, 6, fed_gv_rel_ind_from_io_ind, {0, 1, 2, 0, 1, 2}},
      {GE_DDF_WEAVE, 10, fed_gh_l_r_end_from_io_ind, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
      {GE_DDF_WEAVE, 10, fed_gh_rel_ind_from_io_ind, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}},
      {GE_DDF_WEAVE, 10, fed_gh_a_b_end_from_io_ind, {0, 0, 0, 1, 1, 1, 0, 0, 0, 1}},
      {0x400000, 8, fed_gh_l_r_end_from_io_ind, {0, 1, 0, 1, 0, 1, 0, 1}},
      {0x400000, 8, fed_gh_rel_ind_from_io_ind, {0, 0, 1, 1, 2, 2, 3, 3}},
      {0x400000, 8, fed_gh_a_b_end_from_io_ind, {0, 0, 0, 0, 1, 1, 1, 1}},
      {GE_DDF_BASALT, 6, fed_gh_l_r_end_from_io_ind, {0, 1, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    fed_part_mask = c.mask;
    fed_num_io_per_gv = fed_num_io_per_gh = c.n;
    for (int i = 0; i < c.n; ++i) {
      EXPECT_EQ(c.fn(i), c.want[static_cast<std::size_t>(i)]) << "mask " << c.mask << " pin " << i;
    }
  }
  fed_gh_max_width = 16;
  EXPECT_EQ(fed_gh_a_b_end_from_gh_ind(7), 0);
  EXPECT_EQ(fed_gh_a_b_end_from_gh_ind(8), 1);
}

TEST(FedZoom, StepsHoldAtTheLimits) {
  struct Case {
    int id, old_scale, new_scale;
  } cases[] = {{FED_ID_ZOOM_IN, 2, 4},  {FED_ID_ZOOM_IN, 16, 32},  {FED_ID_ZOOM_IN, 32, 32},
               {FED_ID_ZOOM_OUT, 2, 1}, {FED_ID_ZOOM_OUT, 1, 1},    {FED_ID_ZOOM_OUT, 32, 16},
               {4102, 8, 8}};
  for (const Case& c : cases) EXPECT_EQ(fed_zoom_new_scale(c.id, c.old_scale), c.new_scale);
  EXPECT_FALSE(fed_zoom_in_enabled(32));
  EXPECT_TRUE(fed_zoom_in_enabled(16));
  EXPECT_FALSE(fed_zoom_out_enabled(1));
  EXPECT_TRUE(fed_zoom_out_enabled(2));
}

TEST(FedZoom, LimitsForLargeExactAndSmallPictures) {
  fed_use(kLoomish);  // picture 180 x 202
  fed_compute_limits(0, RECT{0, 0, 100, 100});
  EXPECT_EQ(fed_min_x0[0], 0);
  EXPECT_EQ(fed_max_x0[0], 80);
  EXPECT_EQ(fed_max_y0[0], 102);
  fed_compute_limits(0, RECT{0, 0, 180, 400});
  EXPECT_EQ(fed_min_x0[0], 0);
  EXPECT_EQ(fed_max_x0[0], 0);
  EXPECT_EQ(fed_min_y0[0], -198);
  EXPECT_EQ(fed_max_y0[0], 0);
  fed_y0[0] = 50;
  fed_clamp_origin(0);
  EXPECT_EQ(fed_y0[0], 0);
  fed_y0[0] = -500;
  fed_clamp_origin(0);
  EXPECT_EQ(fed_y0[0], -198);
}

TEST(FedZoom, ZoomInCentresTheSelectionAndOutCentresASmallPicture) {
  fed_use(kLoomish);
  const RECT client{0, 0, 100, 100};
  fed_compute_limits(0, client);
  RECT mc{};
  fed_get_mc_rect(0, 1, 2, 3, &mc);  // 97..103 x 131..135: outside the client
  POINT sel{(mc.left + mc.right) / 2, (mc.top + mc.bottom) / 2};
  fed_zoom_origin(0, client, 2, 4, &sel);
  EXPECT_EQ(fed_x0[0], 50 - 25);  // the view's centre stays fixed
  EXPECT_EQ(fed_y0[0], 50 - 25);
  fed_x0[0] = fed_y0[0] = 0;
  fed_get_mc_rect(0, 0, 1, 0, &mc);  // 67..73 x 42..46: inside
  sel = POINT{(mc.left + mc.right) / 2, (mc.top + mc.bottom) / 2};
  fed_zoom_origin(0, client, 2, 4, &sel);
  EXPECT_EQ(fed_x0[0], 70 - 25);
  EXPECT_EQ(fed_y0[0], 44 - 25);
  fed_scale = 4;
  fed_get_mc_rect(0, 0, 1, 0, &mc);
  EXPECT_EQ((mc.left + mc.right) / 2, 50);  // now in the middle of the view
  EXPECT_EQ((mc.top + mc.bottom) / 2, 50);
  // Zooming out until the picture is smaller than the view centres it.
  fed_zoom_origin(0, RECT{0, 0, 400, 400}, 2, 1, nullptr);
  fed_scale = 1;
  fed_compute_limits(0, RECT{0, 0, 400, 400});
  EXPECT_EQ(fed_x0[0], fed_min_x0[0] / 2);
  EXPECT_EQ(fed_y0[0], fed_min_y0[0] / 2);
}

TEST(FedScroll, LineAndPageSteps) {
  fed_use({4, 8, 8, 8, 4, 4, 0});  // 300 x 344 units
  const RECT client{0, 0, 160, 160};
  fed_compute_limits(0, client);
  struct Case {
    int code, start, want;
  } cases[] = {
      {SB_LINEDOWN, 0, 140 / 8},        // a page is 7/8 of 160 pixels = 140 units
      {SB_LINEUP, 40, 40 - 140 / 8},
      {SB_PAGEDOWN, 0, 140},
      {SB_PAGEUP, 100, 0},               // clamped at the top
      {SB_THUMBTRACK, 0, 77},
      {SB_PAGEDOWN, 130, 300 - 160},     // clamped at the far edge
  };
  for (const Case& c : cases) {
    fed_x0[0] = c.start;
    EXPECT_TRUE(fed_scroll_origin(0, true, c.code, 77, 160));
    EXPECT_EQ(fed_x0[0], c.want) << "code " << c.code;
  }
  EXPECT_FALSE(fed_scroll_origin(0, true, 8, 0, 160));
  // At scale 32 a line is still at least one unit.
  fed_scale = 32;
  fed_compute_limits(0, client);
  fed_x0[0] = 5;
  fed_scroll_origin(0, true, SB_LINEUP, 0, 4);
  EXPECT_EQ(fed_x0[0], 4);
}

TEST(FedScroll, SmallPictureScrollsByHalfTheSlack) {
  fed_use(kLoomish);  // 180 wide
  fed_compute_limits(0, RECT{0, 0, 380, 100});
  ASSERT_EQ(fed_min_x0[0], -200);
  fed_x0[0] = -200;
  fed_scroll_origin(0, true, SB_PAGEDOWN, 0, 380);
  EXPECT_EQ(fed_x0[0], -100);
}

TEST(FedRanges, BoundaryIncludesTheRowBeforeAndStaysInside) {
  fed_use({4, 8, 8, 8, 4, 4, 0});
  int first = 0, last = 0;
  fed_get_row_range(0, RECT{0, 30 + 71, 10, 30 + 142}, &first, &last);  // exactly row 1
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  fed_get_row_range(0, RECT{0, 0, 10, 1000}, &first, &last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
  fed_get_col_range(0, RECT{100, 0, 119, 10}, &first, &last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 3);  // the range reaches one column past the last one touched
}

TEST(FedHits, PointsOverMacrocellsPinsAndInputs) {
  fed_use(kLoomish);
  struct Case {
    int x, y;
    bool is_mc, is_pin;
    int row, col, index;
  } cases[] = {
      {100, 133, true, false, 1, 2, 3},   // inside macrocell 3 of LAB B3
      {100, 135, true, false, 1, 2, 3},   // in the slack below it
      {92, 133, false, false, 1, 2, 0},   // the unit, no macrocell
      {78, 195, false, true, 2, 1, 2},    // column pin 2 at the bottom
      {7, 108, false, true, 1, -1, 0},    // row pin 0 at the left
      {173, 108, false, true, 1, 4, 1},   // row pin 1 at the right
      {26, 7, false, true, -1, -1, 3},    // dedicated input 3
      {15, 60, false, false, 0, -1, 0},   // the margin between pins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const fed_hit h = fed_hit_test(0, c.x, c.y);
    EXPECT_EQ(h.is_mc, c.is_mc);
    EXPECT_EQ(h.is_pin, c.is_pin);
    EXPECT_EQ(h.row, c.row);
    EXPECT_EQ(h.col, c.col);
    if (c.is_mc || c.is_pin) {
      EXPECT_EQ(h.index, c.index);
    }
  }
}

TEST(FedRects, InterpolationMovesEveryEdge) {
  RECT out{};
  fed_interpolate_rect(RECT{0, 0, 10, 10}, RECT{100, 50, 120, 70}, &out, 1, 2);
  fed_expect_rect(out, {50, 25, 65, 40});
}

}  // namespace
