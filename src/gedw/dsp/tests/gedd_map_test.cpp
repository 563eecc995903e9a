// Coordinate mapping, zoom and scrolling of a display: pointer snapping and
// clamping, centring a sheet that fits, the symbol transformations, the zoom
// steps and their limits, move vectors, bringing an object into view, and
// the scroll steps with their strips and scroll bars.
#include "gedd_fixture.h"

namespace {

using gedd_test::Display;

LPARAM at(int x, int y) { return static_cast<LPARAM>(MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))); }

TEST_F(Display, PointerPositionsSnapToTheGridAndClampToTheSheet) {
  const gio_drawing_handle h = drawing(GIO_GRAPHIC_EDITOR, 'C');
  const ged_dsp_id d = display(h, 400, 300);
  // The view's origin at the sheet's corner: a logical x is the pixel x.
  ged_d_map_set_translation(d, gio_point{0, 0});
  const int bottom = ged_d_map_get_phy_win_size(d).height;
  struct Case {
    int x;
    std::int32_t snap, fine, wnd;
  } cases[] = {
      {3, 0, 3, 0}, {4, 8, 4, 8}, {-4, 0, 0, 0}, {-5, 0, 0, -8}, {-20, 0, 0, -16}, {13, 16, 13, 16}, {12, 16, 12, 16},
  };
  for (const Case& c : cases) {
    ged_d_map_set_pointer(d, at(c.x, bottom - 100), GED_POINTER_PLAIN);
    gio_point snap{}, fine{}, wnd{};
    ged_d_map_get_pointer(d, &snap);
    ged_d_map_get_pixel_pointer(d, &fine);
    ged_d_map_get_wnd_pointer(d, &wnd);
    EXPECT_EQ(snap.x, c.snap) << c.x;
    EXPECT_EQ(fine.x, c.fine) << c.x;
    EXPECT_EQ(wnd.x, c.wnd) << c.x;
    EXPECT_EQ(snap.y, 104) << "100 units up: the nearest multiple of 8, halves up";
  }
  // In free mode the pointer is the exact position.
  ged_d_map_set_unit_mode(d, 1);
  ged_d_map_set_pointer(d, at(5, bottom - 3), GED_POINTER_PLAIN);
  gio_point p{};
  ged_d_map_get_pointer(d, &p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 3);
}

TEST_F(Display, ASheetThatFitsTheWindowIsCentredWithoutScrollBars) {
  const gio_drawing_handle h = drawing(GIO_GRAPHIC_EDITOR, 'A');
  const ged_dsp_id d = display(h, 800, 600);
  const gio_point o = ged_d_map_get_log_origin(d);
  EXPECT_EQ(o.x, -92);
  EXPECT_EQ(o.y, -64);
  RECT r;
  GetClientRect(window_of(d), &r);
  EXPECT_EQ(r.right, 800) << "no vertical scroll bar";
  EXPECT_EQ(r.bottom, 600) << "no horizontal scroll bar";
  gio_point centre{};
  ged_d_map_get_center_point(d, &centre);
  EXPECT_EQ(centre.x, 304);
  EXPECT_EQ(centre.y, 232);
  // A larger sheet gets both bars, the vertical position 0 at the sheet's top.
  gio_db_set_sheet_name(h, 'E');
  ged_d_map_init_inst(d, 1);
  int lo = 0, hi = 0;
  GetScrollRange(window_of(d), SB_VERT, &lo, &hi);
  gio_rect visible{};
  ged_d_map_get_log_win_size(d, &visible);
  EXPECT_EQ(hi, 1904 - (visible.y2 - visible.y1));
  EXPECT_EQ(GetScrollPos(window_of(d), SB_VERT), 0) << "the view starts at the top of the sheet";
  EXPECT_EQ(ged_d_map_get_log_origin(d).y, 1904 - (visible.y2 - visible.y1));
}

TEST_F(Display, SymbolOrientationsTurnTheBodyAboutItsBox) {
  const gio_drawing_handle h = drawing(GIO_GRAPHIC_EDITOR, 'C');
  const ged_dsp_id d = display(h, 400, 300);
  ged_d_map_set_translation(d, gio_point{0, 0});
  const int height = ged_d_map_get_phy_win_size(d).height;
  gio_record_id s = 0;
  ASSERT_EQ(run([&] { s = gio_test::add_symbol(h, "BOX", {64, 48}, {}, {80, 40}, 2); }), GED_ST_NONE);
  // Body point -> drawing point, by orientation; (0, 0) and (64, 48).
  struct Case {
    int orientation;
    gio_point origin_to, corner_to;
    int mirrored;
  } cases[] = {
      {0, {80, 40}, {144, 88}, 0},   {1, {136, 32}, {88, 96}, 0},  {2, {144, 88}, {80, 40}, 0},
      {3, {88, 96}, {136, 32}, 0},   {4, {80, 88}, {144, 40}, 1},  {5, {144, 40}, {80, 88}, 1},
      {6, {136, 96}, {88, 32}, 1},   {7, {88, 32}, {136, 96}, 1},
  };
  for (const Case& c : cases) {
    gio_sym_set_orientation(h, s, c.orientation);
    ged_d_map_set_sym_trans(d, s);
    POINT a{}, b{};
    ged_d_map_log_to_phy_point(d, gio_point{0, 0}, &a);
    ged_d_map_log_to_phy_point(d, gio_point{64, 48}, &b);
    EXPECT_EQ(a.x, c.origin_to.x) << c.orientation;
    EXPECT_EQ(height - a.y, c.origin_to.y) << c.orientation;
    EXPECT_EQ(b.x, c.corner_to.x) << c.orientation;
    EXPECT_EQ(height - b.y, c.corner_to.y) << c.orientation;
    EXPECT_EQ(ged_d_inst(d).mirrored, c.mirrored) << c.orientation;
  }
  ged_d_map_set_model_trans(d);
  // An orientation outside 0 to 7 is the display's internal error.
  gio_sym_set_orientation(h, s, 9);
  EXPECT_EQ(run([&] { ged_d_map_set_sym_trans(d, s); }), GED_ST_INTERNAL_DISPLAY);
  EXPECT_EQ(ged_u_err_last_msg_id(), 0x4930003Du);
}

TEST_F(Display, ZoomStepsKeepThePointAndStopAtTheirLimits) {
  const gio_drawing_handle h = drawing(GIO_GRAPHIC_EDITOR, 'E');
  const ged_dsp_id d = display(h, 600, 400);
  // Conversions at levels 13, 12 and 0.
  struct Conv {
    int level;
    std::int32_t pixels_to_units, units_to_pixels;
  } conv[] = {{13, 2, 10}, {12, 5, 5}, {0, 6400, 1}};
  for (const Conv& c : conv) {
    ged_d_inst(d).zoom_level = c.level;
    EXPECT_EQ(ged_d_map_rel_phy_to_log(d, c.level == 0 ? 100 : 5), c.pixels_to_units) << c.level;
    EXPECT_EQ(ged_d_map_rel_log_to_phy(d, c.level == 0 ? 100 : 5), c.units_to_pixels) << c.level;
  }
  // A level outside the table is the display's internal error, never a read past its end.
  for (const int level : {-1, GED_ZOOM_LEVELS}) {
    ged_d_inst(d).zoom_level = level;
    EXPECT_EQ(run([&] { ged_d_map_rel_phy_to_log(d, 5); }), GED_ST_INTERNAL_DISPLAY) << level;
    POINT out{};
    EXPECT_EQ(run([&] { ged_d_map_log_to_phy_point(d, gio_point{1, 1}, &out); }), GED_ST_INTERNAL_DISPLAY) << level;
  }
  ged_d_map_set_zoom_level(d, GED_ZOOM_NORMAL);
  EXPECT_EQ(ged_d_map_can_zoom(d, 0), 1);
  EXPECT_EQ(ged_d_map_can_zoom(d, 1), 1) << "the sheet is larger than the window";
  // Zooming in about a point keeps it where it is on the screen.
  const gio_point point{1000, 700};
  POINT before{}, after{};
  ged_d_map_log_to_phy_point(d, point, &before);
  ASSERT_EQ(ged_d_map_zoom(d, 0, point), 1);
  ged_d_map_log_to_phy_point(d, point, &after);
  EXPECT_NEAR(after.x, before.x, 2);
  EXPECT_NEAR(after.y, before.y, 2);
  EXPECT_EQ(ged_d_map_zoom(d, 0, point), 0) << "13 is the largest level";
  EXPECT_EQ(ged_d_map_get_zoom_level(d), 13);
  // Down to the smallest level: 0 refuses to go further.
  while (ged_d_map_zoom(d, 1, point) == 1) {
  }
  const int smallest = ged_d_map_get_zoom_level(d);
  EXPECT_GT(smallest, 0) << "zooming out stops where the whole sheet is visible";
  gio_rect v{};
  ged_d_map_get_log_win_size(d, &v);
  EXPECT_GE(v.x2 - v.x1, 2464);
  EXPECT_GE(v.y2 - v.y1, 1904);
  // A sheet that fits at 12: 13 can always go back to 12, 12 no further.
  gio_db_set_sheet_size(h, ged_size{400, 300});
  ged_d_map_set_sheet_size(d);
  ged_d_map_set_zoom_level(d, 13);
  EXPECT_EQ(ged_d_map_can_zoom(d, 1), 1);
  ged_d_map_set_zoom_level(d, 12);
  EXPECT_EQ(ged_d_map_can_zoom(d, 1), 0);
  ged_d_inst(d).zoom_level = 0;
  EXPECT_EQ(ged_d_map_can_zoom(d, 1), 0);
}

TEST_F(Display, MoveVectorsStayOnTheSheetAndOnTheGrid) {
  const gio_drawing_handle h = drawing(GIO_GRAPHIC_EDITOR, 'A');
  const ged_dsp_id d = display(h, 400, 300);
  struct Case {
    gio_rect rect;
    gio_point from, to, expected;
    int clamp;
  } cases[] = {
      {{16, 100, 40, 120}, {100, 100}, {60, 100}, {-16, 0}, 1},
      {{200, 100, 240, 120}, {100, 100}, {105, 97}, {0, -8}, 1},
      {{590, 100, 600, 120}, {0, 0}, {40, 0}, {16, 0}, 1},
      {{600, 100, 610, 120}, {0, 0}, {40, 0}, {40, 0}, 0},
  };
  for (const Case& c : cases) {
    gio_point v{};
    ged_d_map_relative_move(d, c.rect, c.from, c.to, &v, c.clamp);
    EXPECT_EQ(v.x, c.expected.x);
    EXPECT_EQ(v.y, c.expected.y);
  }
  gio_rect r{-8, 0, 100, 100};
  EXPECT_EQ(ged_d_map_rect_in_page(d, &r), 0);
  EXPECT_EQ(r.x1, 0);
  EXPECT_EQ(r.x2, 100);
  gio_rect inside{8, 8, 600, 400};
  EXPECT_EQ(ged_d_map_rect_in_page(d, &inside), 1);
}

TEST_F(Display, ScrollStepsMoveByTheirDistancesAndKeepTheBarsInStep) {
  const gio_drawing_handle h = drawing(GIO_GRAPHIC_EDITOR, 'E');
  const ged_dsp_id d = display(h, 605, 605);
  ASSERT_EQ(ged_d_map_get_phy_win_size(d).height, 605);
  const gio_point start = ged_d_map_get_log_origin(d);
  EXPECT_EQ(start.x, 0);
  // Left at the left edge does nothing; a line step right is 72 units at 12.
  EXPECT_EQ(ged_d_scrl_generic(d, 2, 1), 0);
  ASSERT_EQ(ged_d_scrl_generic(d, 3, 1), 1);
  EXPECT_EQ(ged_d_map_get_log_origin(d).x, 72);
  EXPECT_EQ(GetScrollPos(window_of(d), SB_HORZ), 72);
  // A page down: 605 - 8 rounded down to a multiple of 8 is 592.
  ASSERT_EQ(ged_d_scrl_generic(d, 5, 1), 1);
  EXPECT_EQ(ged_d_map_get_log_origin(d).y, start.y - 592);
  // A left step that could move 200 units moves the 72 there are.
  EXPECT_EQ(ged_d_scrl_left(d, 200, 1), 1);
  EXPECT_EQ(ged_d_map_get_log_origin(d).x, 0);
  // At level 13 a line step is 36 units, at level 10 144.
  ged_d_map_set_zoom_level(d, 13);
  const std::int32_t x13 = ged_d_map_get_log_origin(d).x;
  ged_d_scrl_generic(d, 3, 1);
  EXPECT_EQ(ged_d_map_get_log_origin(d).x - x13, 36);
  ged_d_map_set_zoom_level(d, 10);
  const std::int32_t x10 = ged_d_map_get_log_origin(d).x;
  ged_d_scrl_generic(d, 3, 1);
  EXPECT_EQ(ged_d_map_get_log_origin(d).x - x10, 144);
  // The corners: to the top-left, then the bottom-right.
  ged_d_map_set_zoom_level(d, 12);
  ged_d_scrl_generic(d, 12, 1);
  gio_rect v{};
  ged_d_map_get_log_win_size(d, &v);
  EXPECT_EQ(v.x1, 0);
  EXPECT_EQ(v.y2, 1904);
  EXPECT_EQ(GetScrollPos(window_of(d), SB_VERT), 0);
  ged_d_scrl_generic(d, 13, 1);
  ged_d_map_get_log_win_size(d, &v);
  EXPECT_EQ(v.x2, 2464);
  EXPECT_EQ(v.y1, 0);
  // A scroll code outside 0 to 15 is the display's internal error.
  EXPECT_EQ(run([&] { ged_d_scrl_generic(d, 16, 1); }), GED_ST_INTERNAL_DISPLAY);
}

TEST_F(Display, AnObjectJustOutsideTheViewIsScrolledInAndAFarOneCentred) {
  const gio_drawing_handle h = drawing(GIO_GRAPHIC_EDITOR, 'E');
  const ged_dsp_id d = display(h, 600, 400);
  ged_d_scrl_generic(d, 12, 0);
  gio_rect v{};
  ged_d_map_get_log_win_size(d, &v);
  gio_record_id near_text = 0, far_text = 0;
  ASSERT_EQ(run([&] {
              near_text = gio_test::add_text(h, {v.x2 - 30, v.y2 - 100}, "NEARBY");  // 48 wide: 10 past the edge
              far_text = gio_test::add_text(h, {2000, 500}, "FAR");
            }),
            GED_ST_NONE);
  gio_rect border{};
  gio_obj_get_border(h, GIO_TEXT, near_text, &border);
  const std::int32_t over = border.x2 - v.x2;
  ged_d_map_visible_obj(d, GIO_TEXT, near_text);
  EXPECT_EQ(ged_d_map_get_log_origin(d).x - v.x1, (over + 16) & ~7) << "overshoot " << over;
  ged_d_map_visible_obj(d, GIO_TEXT, far_text);
  gio_obj_get_border(h, GIO_TEXT, far_text, &border);
  gio_rect after{};
  ged_d_map_get_log_win_size(d, &after);
  EXPECT_LE(after.x1, border.x1);
  EXPECT_GE(after.x2, border.x2);
  EXPECT_NEAR((after.x1 + after.x2) / 2, (border.x1 + border.x2) / 2, 8) << "centred on it";
}

}  // namespace
