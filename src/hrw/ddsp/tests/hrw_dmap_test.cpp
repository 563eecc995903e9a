// Mapping, zoom and fit as tables: the divide rule, the fit level of a
// length (including levels above the table and trees or windows of no
// size), the fit of an instance, zooming and the conversions with their caps.
#include <gtest/gtest.h>

#include "hrw/ddsp/tests/hrw_dfixture.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace {

using hrw_dtest::Tree;

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override { hrw_d_map_init(); }
  void TearDown() override {
    while (hrw_d_inst_get_dsp_id() != 0) hrw_d_inst_delete_inst(hrw_d_inst_get_dsp_id());
  }
  qls_test::TempDir dir_;
};

TEST_F(MapTest, TheDivideRuleRoundsAtAboutHalf) {
  struct Case {
    std::uint32_t n, d, want;
  } cases[] = {{7, 5, 2}, {4, 3, 1}, {5, 3, 2}, {6, 3, 2}, {1, 2, 1}, {0, 2, 0}, {5, 1, 5}, {9, 4, 2}, {10, 4, 3},
               {7, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(hrw_d_map_divide(c.n, c.d), c.want) << c.n << " / " << c.d;
}

TEST_F(MapTest, FitLevelOfALength) {
  struct Case {
    std::int32_t physical;
    std::uint32_t logical;
    int want;
  } cases[] = {
      {486, 972, 5},      // f = 243: the largest table factor not above it
      {300, 1944, 7},     // f = 75, h = 2: level 7 (factor 4/36)
      {600, 500, 2},      // a tree narrower than the window: normal, never 1
      {486, 486, 2},      //
      {405, 486, 3},      // f = 405 exactly
      {404, 486, 4},      //
      {100, 226, 6},      // f = 215, below the table: h = 904 / 900 = 1, level 6
      {1, 10000000, 28},  // h = 4444444: 23 bits
      {1, 4000000000u, HRW_ZOOM_MAX},  // a level beyond the highest is clamped
      {0, 1000, 14},      // a window of no width counts as one pixel
      {500, 0, 2},        // an empty tree needs no zoom
  };
  for (const Case& c : cases)
    EXPECT_EQ(hrw_d_map_calc_fit_zoom(c.physical, c.logical), c.want) << c.physical << " into " << c.logical;
}

TEST_F(MapTest, TheInstancesFitUsesTheClientWithoutItsBarsAndNeverGoesTo1) {
  Tree t(dir_.path());
  const std::uint16_t id = hrw_dtest::bare_instance(HRW_HORIZONTAL, 0);
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  d->tree_width = 972;
  d->tree_height = 100;
  d->win_phy_width = 470;
  d->vbar_width = 16;
  d->win_phy_height = 300;
  EXPECT_EQ(hrw_d_map_get_fit_zoom_level(id), 2) << "no logical size yet: the level shown";
  d->win_log_width = 470;
  d->win_log_height = 300;
  EXPECT_EQ(hrw_d_map_get_fit_zoom_level(id), 5);
  d->tree_width = 10;
  EXPECT_EQ(hrw_d_map_get_fit_zoom_level(id), 2);
  d->tree_width = 0xFFFFFFF0u;
  EXPECT_EQ(hrw_d_map_get_fit_zoom_level(id), 27);
  d->win_phy_width = d->vbar_width = 0;
  EXPECT_EQ(hrw_d_map_get_fit_zoom_level(id), HRW_ZOOM_MAX) << "clamped, and no division by a width of 0";
}

TEST_F(MapTest, ZoomingRescalesTheWindowAndTheFactorFollowsTheLevel) {
  Tree t(dir_.path());
  const std::uint16_t id = hrw_dtest::bare_instance(HRW_HORIZONTAL, 0);
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  d->win_phy_width = 400;
  d->win_phy_height = 300;
  d->win_log_width = 400;
  d->win_log_height = 300;
  d->tree_width = 2000;
  d->tree_height = 2000;
  EXPECT_EQ(hrw_d_map_get_zoom_level(), 2);
  EXPECT_EQ(hrw_d_map_zoom(id, 2), 0) << "the level already shown changes nothing";
  hrw_d_map_set_refer_pt(POINT{100, 50});
  ASSERT_EQ(hrw_d_map_zoom(id, 5), 1);
  EXPECT_EQ(hrw_d_map_get_zoom_level(), 5);
  EXPECT_EQ(d->win_log_width, 900u);  // 400 x 9 / 4
  EXPECT_EQ(d->win_log_height, 675u);
  POINT r{};
  hrw_d_map_get_refer_pt(&r);
  EXPECT_EQ(r.x, 100) << "the tree is still wider than the window";
  EXPECT_EQ(hrw_d_map_log_to_phy_len(id, 900), 400);
  EXPECT_EQ(hrw_d_map_phy_to_log_len(id, 400), 900);
  const POINT p = hrw_d_map_log_to_phy(id, POINT{190, 95});
  EXPECT_EQ(p.x, 40);
  EXPECT_EQ(p.y, 20);
  const POINT back = hrw_d_map_phy_to_log(id, p);
  EXPECT_EQ(back.x, 190);
  EXPECT_EQ(back.y, 95);

  // Levels above the table: 4 / (9 x 2^(n - 5)).
  ASSERT_EQ(hrw_d_map_zoom(id, 7), 1);
  EXPECT_EQ(hrw_d_map_log_to_phy_len(id, 360), 40);
  // A level beyond the highest is clamped, never a factor of zero.
  hrw_d_map_zoom(id, 1000);
  EXPECT_EQ(hrw_d_map_get_zoom_level(), HRW_ZOOM_MAX);
  EXPECT_EQ(hrw_d_map_phy_to_log_len(id, 0), 0);
  EXPECT_GE(hrw_d_map_phy_to_log_len(id, 1), 1);

  // The tree narrower than the window after zooming out: back to the origin.
  d->tree_width = 100;
  d->tree_height = 100;
  ASSERT_EQ(hrw_d_map_zoom(id, 2), 1);
  hrw_d_map_get_refer_pt(&r);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
}

TEST_F(MapTest, ConversionsAreCappedAndThePointerIsClamped) {
  Tree t(dir_.path());
  const std::uint16_t id = hrw_dtest::bare_instance(HRW_HORIZONTAL, 0);
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  d->win_phy_width = 200;
  d->win_phy_height = 100;
  hrw_d_map_set_refer_pt(POINT{50, 0});
  EXPECT_EQ(hrw_d_map_log_to_phy(id, POINT{0, 0}).x, -50);
  EXPECT_EQ(hrw_d_map_log_to_phy(id, POINT{-100000, 0}).x, -32000);
  EXPECT_EQ(hrw_d_map_log_to_phy(id, POINT{100000, 0}).x, 32000);
  EXPECT_EQ(hrw_d_map_log_to_phy(id, POINT{20000, 0}).x, 19950) << "within the cap, beyond the window";

  hrw_d_map_set_ptr(id, MAKELPARAM(static_cast<WORD>(-5), 500), 0);
  EXPECT_EQ(d->ptr_phy_x, 0);
  EXPECT_EQ(d->ptr_phy_y, 100);
  EXPECT_EQ(d->ptr_log_x, 50);
  EXPECT_EQ(d->ptr_log_y, 100);
}

}  // namespace
