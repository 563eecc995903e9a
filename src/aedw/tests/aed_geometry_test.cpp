// Geometry of the viewer: strip trimming and the strip test, the segment
// test against a rectangle, pin outlines by side and node type, point
// conversions, and on a row/column part the window rectangles of a column
// selector (clamped, centred and pinned), of the chip in both views and of
// a repaint area.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aedw/tests/support/aed_fixture.h"
#include "mw/mw_windows.h"

namespace {

// Strips of a view scrolled by (-20, -30): the top strip ends at 200 - 20
// and is 25 high, the left strip is 35 wide and ends at 300 - 30.
aed_display stripped() {
  aed_display d;
  // The origin is negative for a scrolled view, so it is added: 200 + (-20) = 180. The strips keep
  // their full thickness, because a strip moves only along its length.
  d.view_org = POINT{-20, -30};
  d.top_strip_right = 200;
  d.top_strip_height = 25;
  d.left_strip_bottom = 300;
  d.left_strip_width = 35;
  return d;
}

TEST(AedGeometry, RepaintRectanglesSpareThePinnedStrips) {
  const aed_display d = stripped();  // Xc 180, Hc 25, Yr 270, Wr 35
  // No rectangle here needs more than one edge moved. The first ends at x 170, before 180, so its
  // top goes from 10 to 25; the second has its bottom at 20, inside the height of 25, so its left
  // goes from 100 to 180.
  struct Case {
    RECT in, out;
    const char* what;
  } cases[] = {
      {{100, 10, 170, 60}, {100, 25, 170, 60}, "left of the top strip's end, reaching into it: below the strip"},
      {{100, 5, 250, 20}, {180, 5, 250, 20}, "within the strip's height, crossing its end: right of the end"},
      {{200, 0, 260, 40}, {200, 0, 260, 40}, "right of both strips: unchanged"},
      {{10, 100, 30, 400}, {10, 270, 30, 400}, "within the left strip's width, crossing its bottom: below it"},
      {{20, 100, 90, 200}, {35, 100, 90, 200}, "above the left strip's bottom, reaching past its width"},
  };
  for (const Case& c : cases) {
    // The clipping works in place, so it gets a copy and the table row stays const.
    RECT r = c.in;
    aed_util_clip_update_rect(&d, &r);
    EXPECT_TRUE(EqualRect(&r, &c.out)) << c.what << ": " << r.left << "," << r.top << "," << r.right << ","
                                       << r.bottom;
  }
  // The points sit on both sides of each limit, since the far edges are exclusive: (179, 24) is
  // the last pixel of the top strip, while x 180 or y 25 is already outside. In the same way (34,
  // 269) is in the left strip and x 35 is not.
  struct Point {
    POINT p;
    int in;
  } points[] = {{{179, 24}, 1}, {{180, 10}, 0}, {{100, 25}, 0}, {{34, 269}, 1}, {{35, 100}, 0}, {{0, 0}, 1}};
  for (const Point& p : points)
    EXPECT_EQ(aed_point_in_strips(&d, p.p), p.in) << p.p.x << "," << p.p.y;
}

TEST(AedGeometry, SegmentsAgainstARectangleBySplitting) {
  const RECT r{4, 4, 6, 6};
  // The near misses follow from x + y. The rectangle's nearest corner (4, 4) has the sum 8, while
  // {0, 3}-{3, 0} runs along 3 and {3, 4}-{4, 3} along 7, so neither touches it. The long
  // horizontal has its midpoint at (0, 5), left of the rectangle, so the hit lies in its right
  // half alone. Right and bottom edges count as inside, unlike in PtInRect.
  struct Case {
    aed_point a, b;
    int hit;
    const char* what;
  } cases[] = {
      {{0, 0}, {10, 10}, 1, "crossing at its midpoint"},
      {{0, 0}, {10, 0}, 0, "both ends above"},
      {{5, 5}, {100, 100}, 1, "an end inside"},
      {{6, 0}, {6, 3}, 0, "both ends above, on the right edge's line"},
      {{0, 10}, {10, 0}, 1, "the other diagonal"},
      {{0, 3}, {3, 0}, 0, "cutting the corner outside"},
      {{-1000, 5}, {1000, 5}, 1, "a long horizontal through it"},
      {{3, 4}, {4, 3}, 0, "too short to split: the midpoint is an end"},
      {{6, 6}, {50, 60}, 1, "on the corner: edges count"},
  };
  for (const Case& c : cases) EXPECT_EQ(aed_line_intersect_rect(c.a, c.b, &r), c.hit) << c.what;
}

TEST(AedGeometry, PinOutlinesPointTheWayOfTheirNode) {
  const RECT r{10, 20, 30, 40};  // mx 20, my 30
  const POINT d{3, 3};
  // Sides are 1 top, 2 bottom, 3 left and 4 right. A tip lies in the middle of an edge and its
  // shoulders are drawn back by d: pointing right, the tip is (30, 30) and the shoulders are at x
  // 30 - 3 = 27. A bidirectional pin has a tip at both ends and so six points. The order of the
  // points is part of the expectation, as they are compared by index.
  struct Case {
    int side, type;
    std::vector<POINT> points;
    const char* what;
  } cases[] = {
      {3, AEDE_INPUT_NAME, {{10, 20}, {10, 40}, {27, 40}, {30, 30}, {27, 20}}, "left input: to the right"},
      {4, AEDE_OUTPUT_NAME, {{10, 20}, {10, 40}, {27, 40}, {30, 30}, {27, 20}}, "right output: to the right"},
      {3, AEDE_OUTPUT_NAME, {{13, 20}, {10, 30}, {13, 40}, {30, 40}, {30, 20}}, "left output: to the left"},
      {4, AEDE_BIDIR_NAME, {{13, 20}, {10, 30}, {13, 40}, {27, 40}, {30, 30}, {27, 20}}, "right bidir"},
      {1, AEDE_OUTPUT_NAME, {{20, 20}, {10, 23}, {10, 40}, {30, 40}, {30, 23}}, "top output: up"},
      {2, AEDE_OUTPUT_NAME, {{10, 20}, {10, 37}, {20, 40}, {30, 37}, {30, 20}}, "bottom output: down"},
      {1, AEDE_BIDIR_NAME, {{20, 20}, {10, 23}, {10, 37}, {20, 40}, {30, 37}, {30, 23}}, "top bidir"},
      {3, -1, {{10, 20}, {10, 40}, {30, 40}, {30, 20}}, "no name: the rectangle"},
      {2, AEDE_BURIED_NAME, {{10, 20}, {10, 40}, {30, 40}, {30, 20}}, "another type: the rectangle"},
  };
  for (const Case& c : cases) {
    // Six is the largest outline, that of a bidirectional pin; arrows one way have five points and
    // the plain rectangle four.
    POINT out[6] = {};
    const int n = aed_pin_outline(c.side, c.type, r, d, out);
    // This must be fatal: the loop below indexes c.points up to n, and a larger count would read
    // past its end.
    ASSERT_EQ(n, static_cast<int>(c.points.size())) << c.what;
    for (int i = 0; i < n; ++i)
      EXPECT_TRUE(out[i].x == c.points[i].x && out[i].y == c.points[i].y) << c.what << " point " << i;
  }
}

TEST(AedGeometry, PointConversionsRemoveTheOriginThenScale) {
  aed_display d;
  d.zoom_level = 3;  // 3:2
  // With an origin other than zero the order of the steps shows: 0 + 30 = 30 scales to 20, whereas
  // scaling first would give 0 + 30 = 30. The distances 30 and 15 are multiples of 3, so the
  // division is exact and the way back returns the starting point.
  d.view_org = POINT{-30, 12};
  POINT p{0, 27};
  aed_window_to_logical_point(&d, &p);
  EXPECT_EQ(p.x, 20);  // 30 * 2 / 3
  EXPECT_EQ(p.y, 10);  // 15 * 2 / 3
  aed_logical_to_window_point(&d, &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 27);
}

class Geometry : public ::testing::Test {
 protected:
  // The design's files are written before the project is opened. A failed assertion here skips the
  // test body, but TearDown still runs.
  void SetUp() override {
    parts = aed_test::install_device(aed_test::kRowColDevice);
    aed_test::write_names_db(env.design(), {});
    env.write("top.acf", "CHIP top\nBEGIN\n\tDEVICE = WX1066Q100;\nEND;\n");
    env.open_project();
    dsp = aed_test::open_display(0);
    d = aed_get_display(dsp);
    ASSERT_NE(d->db_id, nullptr);
    aed_create_resources();
  }
  // TearDown runs before the members are destroyed, so the display is closed while env and parts
  // still exist. A dsp of 0 means that no display was opened.
  void TearDown() override {
    if (dsp != 0) aed_test::close_display(dsp);
    aed_free_resources();
  }
  AEDS_OBJECT* first(int kind) { return aed_get_first_rec_id(d->db_id, AEDC_LAB_VIEW, kind); }

  // Declared before parts, so it is constructed first and destroyed last.
  aed_test::Environment env;
  std::unique_ptr<qls_test::TempDir> parts;
  int dsp = 0;
  aed_display* d = nullptr;
};

// The expected scaling: multiply first in 64 bits, so that the product cannot overflow an int,
// then divide, truncating toward zero. At 3:2 a value of 21 gives 63 / 2 = 31.
int scaled(int level, int v) {
  return static_cast<int>(static_cast<long long>(v) * aed_scale_info[level].num / aed_scale_info[level].den);
}

TEST_F(Geometry, AColumnSelectorKeepsItsLevelThreeSizeCentredAndPinned) {
  AEDS_OBJECT* column = nullptr;
  aed_object_table* table = aed_ddb_get_object_table(d->db_id);
  // The walk cannot be left early, so the null test keeps the first column found.
  aed_object_table_for_each(table, [&](AEDS_OBJECT* o) {
    if (column == nullptr && o->base.type == AEDE_COLUMN_OBJECT) column = o;
  });
  ASSERT_NE(column, nullptr);
  RECT logical{};
  aed_object_table_get_object_rect(table, column, &logical);
  d->zoom_level = 5;
  d->view_org = POINT{-30, -40};
  RECT r{};
  aed_get_physical_bounding_rect(d, column, &r);
  // The centre comes from the edges scaled at level 5, the size from the width scaled at level 3.
  // Edges at 100 and 160 with a level 3 width of 36 give left = 100 + 30 - 18 = 112. The width is
  // scaled as a whole, because the difference of two truncated edges can be one pixel off.
  const int left5 = scaled(5, logical.left), right5 = scaled(5, logical.right);
  const int width3 = scaled(3, logical.right - logical.left);
  const int left = left5 + (right5 - left5) / 2 - width3 / 2;
  // Across, the selector still scrolls with the view, so the origin's -30 is applied; only the
  // vertical place is pinned.
  EXPECT_EQ(r.left, left - 30);
  EXPECT_EQ(r.right, left + width3 - 30);
  // Scrolled down by 40, it is reported at its unscrolled place in the top strip.
  EXPECT_EQ(r.top, scaled(3, logical.top));
  EXPECT_EQ(r.bottom, scaled(3, logical.bottom));
}

TEST_F(Geometry, TheChipIsSmallInTheDeviceViewAndASelectorInTheLabView) {
  d->zoom_level = 8;
  d->view_org = POINT{-50, -60};
  aed_object_table* table = aed_ddb_get_object_table(d->db_id);
  AEDS_OBJECT* chip = aed_object_table_get_chip_id(table);
  RECT logical{}, r{};
  aed_object_table_get_object_rect(table, chip, &logical);
  aed_get_physical_bounding_rect(d, chip, &r);
  // LAB view: every edge clamped to level 3 and pinned to both strips.
  EXPECT_EQ(r.left, scaled(3, logical.left));
  EXPECT_EQ(r.top, scaled(3, logical.top));
  EXPECT_EQ(r.right, scaled(3, logical.right));

  // The table and the display each hold a view type, so both are switched. The chip and its
  // logical rectangle are then fetched again instead of being reused from the LAB view.
  aed_object_table_set_view_type(table, AEDC_DEVICE_VIEW);
  d->view_type = AEDC_DSP_DEVICE_VIEW;
  chip = aed_object_table_get_chip_id(table);
  aed_object_table_get_object_rect(table, chip, &logical);
  aed_get_physical_bounding_rect(d, chip, &r);
  // Here level 8 applies without a clamp and the chip scrolls on both axes; one edge of each axis
  // is checked.
  EXPECT_EQ(r.left, scaled(8, logical.left) - 50);
  EXPECT_EQ(r.bottom, scaled(8, logical.bottom) - 60);
}

TEST_F(Geometry, ARepaintAreaCoversTheObjectGrownAndCutToTheClient) {
  d->zoom_level = 4;
  d->client_rect = RECT{0, 0, 1200, 900};
  AEDS_OBJECT* cell = first(AEDE_REC_CELL);
  ASSERT_NE(cell, nullptr);
  RECT none{};
  aed_get_selections_bounding_rect(d, nullptr, &none);
  EXPECT_TRUE(IsRectEmpty(&none)) << "an empty selection repaints nothing";
  RECT object{}, area{};
  // The object's own rectangle is the base of the expected area, which is worked out independently
  // below.
  aed_get_physical_bounding_rect(d, cell, &object);
  aed_add_to_selected_lists(d->db_id, AEDC_LAB_VIEW, cell);
  aed_get_selections_bounding_rect(d, nullptr, &area);
  RECT grown = object;
  // Growing comes before cutting, so the margin never leaves the client area: a left edge at 2
  // grows to -4 and is cut back to 0.
  InflateRect(&grown, 6, 6);
  RECT expected{};
  IntersectRect(&expected, &grown, &d->client_rect);
  EXPECT_TRUE(EqualRect(&area, &expected)) << area.left << "," << area.top << "," << area.right << "," << area.bottom;
  // A pin has its label: at level 0 only the one the model keeps.
  AEDS_OBJECT* pin = first(AEDE_REC_PIN);
  ASSERT_NE(pin, nullptr);
  d->zoom_level = 0;
  RECT text{};
  // The pin rectangle is not empty, so an empty label cannot be put down to an empty pin.
  RECT pr{0, 0, 10, 10};
  aed_util_get_pin_text_physical_rect(d, nullptr, pin, &pr, &text);
  EXPECT_TRUE(IsRectEmpty(&text));
}

}  // namespace
