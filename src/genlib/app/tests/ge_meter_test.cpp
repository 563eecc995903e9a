// Meters, percent rectangles and animated pictures drawn into bitmaps of the
// window layer and checked pixel by pixel.
#include "genlib/app/ge_meter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genlib/tests/box_recorder.h"
#include "genlib/tests/canvas.h"
#include "clrw/clr.h"
#include "genlib/ge_picture.h"
#include "mw/mw_windows.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// The expected module colours are looked up, not fixed as constants, so the tests hold for
// whatever values the colour layer returns.
COLORREF active() { return clr_c_sys_get_color(nullptr, CLR_ACTIVE_MODULE); }
COLORREF inactive() { return clr_c_sys_get_color(nullptr, CLR_INACTIVE_MODULE); }

TEST(GeMeter, PercentPositions) {
  const RECT r{10, 0, 110, 8};
  struct Case {
    int mode, percent, x;
  };
  // The rectangle is 100 wide from x = 10, so 33 percent is 10 + 33 = 43. Mode 1 also keeps the
  // result at least one pixel inside both edges: 0 gives 11 rather than 10, and 100 or 150 gives
  // 109. Modes 0 and 2 reach the right edge itself, 110.
  for (Case c : {Case{1, 0, 11}, Case{1, 100, 109}, Case{1, 50, 60}, Case{1, 150, 109}, Case{0, 0, 10},
                 Case{0, 100, 110}, Case{2, 100, 110}, Case{0, 33, 43}}) {
    EXPECT_EQ(ge_get_x_for_percent(c.mode, &r, c.percent), c.x) << "mode " << c.mode << " percent " << c.percent;
  }
}

// An outline would use up two of the three rows of the thin rectangle, so it gets the brush colour
// right up to its top row. The second rectangle, 13 x 8, is large enough for both pen and brush.
TEST(GeMeter, NarrowRectanglesAreFilledNotOutlined) {
  Canvas canvas(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
  HBRUSH brush = CreateSolidBrush(kRed);
  RECT thin{2, 2, 15, 5};  // 3 pixels high
  ge_draw_rect(canvas.dc(), &thin, pen, brush);
  for (int x = 2; x < 15; ++x) EXPECT_EQ(canvas.at(x, 2), kRed) << x;
  RECT box{2, 8, 15, 16};
  ge_draw_rect(canvas.dc(), &box, pen, brush);
  EXPECT_EQ(canvas.at(2, 8), kBlack);   // outline
  EXPECT_EQ(canvas.at(6, 12), kRed);    // inside
  EXPECT_EQ(canvas.at(15, 12), kPaper);  // right edge excluded
  DeleteObject(pen);
  DeleteObject(brush);
}

// The run state decides which arguments count. Idle paints the whole rectangle inactive, finished
// paints it all active and raised even at 0 percent, and running splits it at the percentage.
TEST(GeMeter, PercentRectangleKinds) {
  const RECT r{20, 20, 120, 40};
  Canvas idle(150, 60);
  ge_draw_percent_rect(idle.dc(), 1, GE_RUN_IDLE, &r, 70, 10);  // percent and start ignored
  EXPECT_EQ(idle.at(21, 30), inactive());
  EXPECT_EQ(idle.at(118, 30), inactive());
  EXPECT_EQ(idle.at(121, 19), kPaper) << "no raised edge";

  Canvas finished(150, 60);
  ge_draw_percent_rect(finished.dc(), 1, GE_RUN_FINISHED, &r, 0, -1);
  EXPECT_EQ(finished.at(18, 32), active()) << "moved 3 left and 3 down";
  EXPECT_EQ(finished.at(115, 30), active());
  EXPECT_EQ(finished.at(60, 21), kLightGrey) << "3-D edge along the top";
  EXPECT_EQ(finished.at(118, 30), kLightGrey) << "3-D edge along the right";
  EXPECT_EQ(finished.at(60, 19), kPaper);

  Canvas half(150, 60);
  // The second argument is 0 here, so the done part stays in place instead of moving 3 pixels. The
  // split is at 20 + 50 = 70, between the two pixels checked. A start of -1 asks for a full draw.
  ge_draw_percent_rect(half.dc(), 0, GE_RUN_RUNNING, &r, 50, -1);
  EXPECT_EQ(half.at(40, 30), active());
  EXPECT_EQ(half.at(100, 30), inactive());
}

// With a start percentage, just the strip between the old and the new position is painted, here x
// 60 to 80. Growing paints it active and raised, so it lands about 3 pixels further left and down;
// shrinking paints it inactive and flat. The untouched paper on both sides proves the limits.
TEST(GeMeter, PercentRectangleDrawsOnlyTheBandFromTheStart) {
  const RECT r{20, 20, 120, 40};
  Canvas grew(150, 60);
  ge_draw_percent_rect(grew.dc(), 1, GE_RUN_RUNNING, &r, 60, 40);
  EXPECT_EQ(grew.at(30, 30), kPaper) << "left of 40 % untouched";
  EXPECT_EQ(grew.at(67, 33), active()) << "the band, raised";
  EXPECT_EQ(grew.at(100, 30), kPaper) << "right of 60 % untouched";

  Canvas shrank(150, 60);
  ge_draw_percent_rect(shrank.dc(), 1, GE_RUN_RUNNING, &r, 40, 60);
  EXPECT_EQ(shrank.at(50, 30), kPaper);
  EXPECT_EQ(shrank.at(70, 30), inactive()) << "the band, flat";
  EXPECT_EQ(shrank.at(70, 19), kPaper) << "not raised";
  EXPECT_EQ(shrank.at(90, 30), kPaper);
}

// The call draws letters without a background. Left of the split they take the inactive colour,
// because the bar beneath would be active there, and right of it the reverse. The row of wide
// letters is long enough to cross the split at x = 100.
TEST(GeMeter, TextAcrossAPercentRectangleTakesTheContrastingColour) {
  const RECT r{0, 0, 200, 30};
  Canvas canvas(220, 40);
  HFONT font = CreateFont(24, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  SelectObject(canvas.dc(), font);
  ge_draw_percent_rect_string(canvas.dc(), GE_RUN_RUNNING, &r, 50, -1, 4, 2, "MMMMMMMMMMMMMMMM");
  int left_inactive = 0, left_active = 0, right_inactive = 0, right_active = 0;
  for (int y = 0; y < 35; ++y) {
    for (int x = 0; x < 220; ++x) {
      COLORREF c = canvas.at(x, y);
      bool left = x < 100;
      if (c == inactive()) ++(left ? left_inactive : right_inactive);
      if (c == active()) ++(left ? left_active : right_active);
    }
  }
  // The limit of 50 pixels asks for a visible amount of text without depending on the exact letter
  // shapes. The zero counts are the strict part: no letter pixel may have the colour of its own
  // side.
  EXPECT_GT(left_inactive, 50);
  EXPECT_EQ(left_active, 0);
  EXPECT_GT(right_active, 50);
  EXPECT_EQ(right_inactive, 0);
  DeleteObject(font);
}

// The meter at 0, 50 and 100 percent while running: the panel, the outline of
// the bar, the done (red) and rest (white) parts split at the percentage's
// share of the bar, and the scale strokes.
TEST(GeMeter, MeterAtZeroHalfAndFull) {
  const RECT frame{0, 0, 200, 40};
  RECT bar;
  ge_get_bar_rect(&frame, &bar);
  EXPECT_EQ(bar.left, 9);
  EXPECT_EQ(bar.top, 20);
  EXPECT_EQ(bar.right, 191);
  EXPECT_EQ(bar.bottom, 25);
  // Pixels along the middle of the bar: the done part is outlined in dark
  // red and filled red, the rest outlined in grey and filled white; a part
  // one pixel wide is only filled.
  struct Pixel {
    int x;
    COLORREF color;
  };
  struct Case {
    int percent;
    std::vector<Pixel> pixels;
  };
  // The bar runs from x = 9 to 190, 182 pixels. At 50 percent the split is 9 + 91 = 100, so the
  // done part ends at 99. At 0 it is held at 10 and at 100 at 190, which leaves one pixel for the
  // smaller part. x = 191 is already the black outline round the bar.
  const std::vector<Case> cases = {
      {0, {{9, kRed}, {10, kGrey}, {11, kWhite}, {189, kWhite}, {190, kGrey}}},
      {50, {{9, kDarkRed}, {50, kRed}, {99, kDarkRed}, {100, kGrey}, {101, kWhite}, {190, kGrey}}},
      {100, {{9, kDarkRed}, {150, kRed}, {189, kDarkRed}, {190, kWhite}, {191, kBlack}}},
  };
  for (const Case& c : cases) {
    Canvas canvas(220, 50);
    ge_draw_meter(canvas.dc(), GE_RUN_RUNNING, &frame, c.percent);
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(canvas.at(0, 0), kBlack) << "panel outline";
    EXPECT_EQ(canvas.at(50, 10), kLightGrey) << "panel";
    EXPECT_EQ(canvas.at(50, 2), kWhite) << "highlight";
    EXPECT_EQ(canvas.at(198, 20), kGrey) << "shadow";
    EXPECT_EQ(canvas.at(8, 22), kBlack) << "bar outline";
    for (Pixel p : c.pixels) EXPECT_EQ(canvas.at(p.x, 22), p.color) << "x " << p.x;
    EXPECT_EQ(canvas.at(bar.left + 1, bar.top - 9), kBlack) << "the 0 label";
    EXPECT_EQ(canvas.at(96, bar.top - 9), kBlack) << "the 5 of 50";
    EXPECT_EQ(canvas.at(bar.right - 12, bar.top - 9), kBlack) << "the 1 of 100";
  }
}

// ge_check_meter takes the new percentage, the old one and the area to be repainted. It returns 3
// when the percentage has changed, 2 when it has not but the area touches the meter, and 0 when
// there is nothing to draw.
TEST(GeMeter, IncrementalPaintMatchesAFullDraw) {
  const RECT frame{0, 0, 200, 40};
  RECT bar;
  ge_get_bar_rect(&frame, &bar);
  Canvas stepped(220, 50);
  ge_draw_meter(stepped.dc(), GE_RUN_RUNNING, &frame, 30);
  EXPECT_EQ(ge_check_meter(stepped.dc(), GE_RUN_RUNNING, &frame, 70, 30, &bar), 3);
  Canvas fresh(220, 50);
  ge_draw_meter(fresh.dc(), GE_RUN_RUNNING, &frame, 70);
  // Growing repaints the band up to the new position; the rest part's left
  // outline at that position keeps the old part's white.
  const int x70 = ge_get_x_for_percent(GE_RUN_RUNNING, &bar, 70);
  // 70 percent is 9 + 182 x 70 / 100 = 136. That column is left out of both comparisons because it
  // is the one place where the stepped and the fresh drawing differ.
  EXPECT_TRUE(stepped.same(fresh, RECT{0, 0, x70, 40}));
  EXPECT_TRUE(stepped.same(fresh, RECT{x70 + 1, 0, 200, 40}));
  EXPECT_EQ(stepped.at(x70, 22), kWhite);

  EXPECT_EQ(ge_check_meter(stepped.dc(), GE_RUN_RUNNING, &frame, 40, 70, &bar), 3) << "shrinking";
  Canvas back(220, 50);
  ge_draw_meter(back.dc(), GE_RUN_RUNNING, &frame, 40);
  // Shrinking repaints from the new position on; the done part's right
  // outline just left of it keeps the old part's red.
  const int x40 = ge_get_x_for_percent(GE_RUN_RUNNING, &bar, 40);
  // 40 percent is 9 + 72 = 81, so here the column that differs is 80, the last one of the done
  // part.
  EXPECT_TRUE(stepped.same(back, RECT{0, 0, x40 - 1, 40}));
  EXPECT_TRUE(stepped.same(back, RECT{x40, 0, 200, 40}));
  EXPECT_EQ(stepped.at(x40 - 1, 22), kRed);

  const RECT exposed{5, 5, 30, 30};
  Canvas whole(220, 50);
  // The canvas is blank and the percentage unchanged, so the small exposed area alone causes the
  // draw. The whole meter is painted, not just the part inside that area.
  EXPECT_EQ(ge_check_meter(whole.dc(), GE_RUN_RUNNING, &frame, 40, 40, &exposed), 2);
  EXPECT_TRUE(whole.same(back, frame));
  const RECT elsewhere{300, 300, 310, 310};
  EXPECT_EQ(ge_check_meter(whole.dc(), GE_RUN_RUNNING, &frame, 40, 40, &elsewhere), 0);
}

// --- Animated pictures ------------------------------------------------------------------------------

HINSTANCE pictures() { return MwModuleInstance("ge_meter_test"); }

// Registers one 20 x 8 bitmap for each suffix character, so "three" with "012" gives three0,
// three1 and three2. ge_init_pict_info is then given the name without a suffix.
void register_series(const std::string& name, const std::string& suffixes, COLORREF color) {
  std::string row(20, '.');
  for (char s : suffixes) {
    std::string n = name + s;
    ge_register_picture_bitmap(pictures(), n.c_str(), {row, row, row, row, row, row, row, row});
  }
  (void)color;
}

// The second argument of ge_init_pict_info is 1 for a numbered series and 0 for a single picture;
// the third is 1 for bitmaps and 0 for icons. Freeing also sets the caller's pointer to null.
TEST(GePictures, NumberedSeriesCountsUpToThirtyFive) {
  register_series("three", "012", kWhite);
  pict_info* three = ge_init_pict_info("three", 1, 1, pictures());
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->count, 3);
  EXPECT_EQ(three->width, 20);
  EXPECT_EQ(three->height, 8);
  EXPECT_EQ(three->background, CLR_WINDOW_BACKGROUND);
  ge_free_pict_info(&three);
  EXPECT_EQ(three, nullptr);

  // The digits 0 to 9 and the letters A to Y make 10 + 25 = 35 pictures. Adding Z below gives 36,
  // and the series is refused as a whole, not cut short.
  const std::string all = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXY";
  register_series("full", all, kWhite);
  pict_info* full = ge_init_pict_info("full", 1, 1, pictures());
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->count, 35);
  ge_free_pict_info(&full);

  register_series("over", all + "Z", kWhite);
  BoxRecorder boxes;
  BoxRecorder::texts().clear();
  EXPECT_EQ(ge_init_pict_info("over", 1, 1, pictures()), nullptr);
  ASSERT_EQ(BoxRecorder::texts().size(), 1u);
  EXPECT_NE(BoxRecorder::texts()[0].find("Bad picture count 36 for animation 'over'"), std::string::npos);
  EXPECT_EQ(ge_init_pict_info("missing", 1, 1, pictures()), nullptr);
  EXPECT_EQ(BoxRecorder::texts().size(), 2u);
}

// The clock counts hundredths of a second within the minute, so it goes from 5999 back to 0.
int fake_now = 0;
int fake_clock() { return fake_now; }

TEST(GePictures, HalfASecondAcrossTheMinute) {
  register_series("tick", "01", kWhite);
  pict_info* pict = ge_init_pict_info("tick", 1, 1, pictures());
  ASSERT_NE(pict, nullptr);
  ge_set_pict_clock(fake_clock);
  fake_now = 5980;
  EXPECT_EQ(ge_it_is_time_for_next(pict), 0) << "an unstamped series is stamped";
  EXPECT_EQ(pict->time_stamp, 5980);
  struct Case {
    int now, due;
  };
  // The stamp is 5980. At 29 the time passed is 6000 - 5980 + 29 = 49, not yet half a second; at
  // 31 it is 51, so the next picture is due. Asking does not move the stamp: 5999 is still
  // measured from 5980 and is not due.
  for (Case c : {Case{29, 0}, Case{31, 1}, Case{5999, 0}, Case{5980, 0}}) {
    fake_now = c.now;
    EXPECT_EQ(ge_it_is_time_for_next(pict), c.due) << c.now;
  }
  Canvas canvas(40, 40);
  ge_draw_next_pict(pict, canvas.dc());
  EXPECT_EQ(pict->current, 1);
  ge_draw_next_pict(pict, canvas.dc());
  EXPECT_EQ(pict->current, 0) << "after the last comes the first";
  // A plain draw leaves the series with a stamp of -1, unlike the first time check, which stores
  // the current time.
  ge_draw_pict(pict, canvas.dc());
  EXPECT_EQ(pict->time_stamp, -1);
  ge_set_pict_clock(nullptr);
  ge_free_pict_info(&pict);
}

TEST(GePictures, PercentBarIsDrawnOncePerPixel) {
  std::string row(36, '.');
  ge_register_picture_bitmap(pictures(), "bar", {row, row, row, row, row, row, row, row, row, row, row, row,
                                                 row, row, row, row, row, row, row, row, row, row, row, row,
                                                 row, row, row, row, row, row, row, row, row, row, row, row});
  pict_info* pict = ge_init_pict_info("bar", 0, 1, pictures());
  ASSERT_NE(pict, nullptr);
  Canvas canvas(40, 40);
  ge_draw_pict_percent_bar(pict, canvas.dc(), 50);
  EXPECT_EQ(canvas.at(2, 33), kRed) << "the done part of the bar";
  EXPECT_EQ(canvas.at(28, 33), kWhite) << "the rest";
  EXPECT_EQ(canvas.at(0, 30), kBlack) << "the percent frame";
  EXPECT_EQ(pict->last_percent, 50);
  // Clearing the canvas makes a skipped draw visible: 50 and 51 percent give the same position, so
  // the paper must stay empty. 90 percent gives 1 + 28 = 29 and is drawn again.
  canvas.clear();
  ge_draw_pict_percent_bar(pict, canvas.dc(), 51);  // the same pixel: 1 + 51 * 32 / 100 = 17
  EXPECT_EQ(canvas.at(2, 33), kPaper) << "nothing drawn";
  ge_draw_pict_percent_bar(pict, canvas.dc(), 90);
  EXPECT_EQ(canvas.at(25, 33), kRed);
  ge_free_pict_info(&pict);
}

// The whole picture after a percent bar is drawn into it, pixel by pixel in
// the picture palette: a blue bitmap, the black percent frame along its
// bottom, and inside it the done part (dark red outline, red fill) and the
// rest (grey outline, white fill).  The bar keeps one pixel of each part at
// 0 and at 100 percent.
TEST(GePictures, PercentBarAtEmptyHalfAndFull) {
  const std::string blue(36, 'b');
  // The percent frame is 32 pixels wide, so the last four columns of the 36 pixel picture stay
  // blue.
  const std::string frame_row = std::string(32, '#') + "bbbb";
  struct Case {
    int percent;
    std::string edge;    // rows 31 and 34: the outlines of the two parts
    std::string middle;  // rows 32 and 33: their fills
  };
  // The bar inside the frame covers columns 1 to 30. At 50 percent the done part takes columns 1
  // to 15 and the rest 16 to 30. A part one pixel wide has no outline, which is why a single r or
  // . appears at 0 and 100 percent.
  const Case cases[] = {
      {0, "#r" + std::string(29, 'G') + "#bbbb", "#rG" + std::string(27, '.') + "G#bbbb"},
      {50, "#" + std::string(15, 'R') + std::string(15, 'G') + "#bbbb",
       "#R" + std::string(13, 'r') + "RG" + std::string(13, '.') + "G#bbbb"},
      {100, "#" + std::string(29, 'R') + ".#bbbb", "#R" + std::string(27, 'r') + "R.#bbbb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    const std::string name = "blue" + std::to_string(c.percent);
    const std::vector<std::string_view> rows(36, blue);
    ge_register_picture_bitmap(pictures(), name.c_str(), rows);
    pict_info* pict = ge_init_pict_info(name.c_str(), 0, 1, pictures());
    ASSERT_NE(pict, nullptr);
    // A position other than the origin shows that the frame and bar are placed relative to the
    // picture, not to the canvas.
    pict->x = 2;
    pict->y = 1;
    Canvas canvas(40, 40);
    ge_draw_pict_percent_bar(pict, canvas.dc(), c.percent);
    EXPECT_EQ(pict->last_percent, c.percent);
    // 30 plain rows and the six rows of the frame and bar make up the picture's height of 36.
    std::vector<std::string> expected(30, blue);
    for (const std::string& row : {frame_row, c.edge, c.middle, c.middle, c.edge, frame_row})
      expected.push_back(row);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const int px = x - pict->x, py = y - pict->y;
        const bool inside = px >= 0 && px < 36 && py >= 0 && py < 36;
        const COLORREF want =
            inside ? ge_picture_color(expected[static_cast<std::size_t>(py)][static_cast<std::size_t>(px)])
                   : kPaper;
        ASSERT_EQ(canvas.at(x, y), want) << "picture pixel (" << px << ", " << py << ")";
      }
    }
    ge_free_pict_info(&pict);
  }
}

// An icon is 32 pixels wide but owns a 36 x 36 cell, filled with the workspace colour wherever the
// icon paints nothing. With x = 2 the cell covers columns 2 to 37, so column 39 must stay paper.
TEST(GePictures, IconsSitInACellOfTheWorkspaceColour) {
  std::string clear(32, ' ');
  std::string solid(32, 'b');
  ge_register_picture_icon(pictures(), "face", {solid, solid, clear, clear});
  pict_info* pict = ge_init_pict_info("face", 0, 0, pictures());
  ASSERT_NE(pict, nullptr);
  EXPECT_EQ(pict->width, 32);
  EXPECT_EQ(pict->background, CLR_APPLICATION_WORKSPACE);
  pict->x = 2;
  Canvas canvas(40, 40);
  ge_draw_pict(pict, canvas.dc());
  EXPECT_EQ(canvas.at(3, 0), RGB(0, 0, 255));
  EXPECT_EQ(canvas.at(3, 10), clr_c_sys_get_color(canvas.dc(), CLR_APPLICATION_WORKSPACE));
  EXPECT_EQ(canvas.at(37, 35), clr_c_sys_get_color(canvas.dc(), CLR_APPLICATION_WORKSPACE)) << "a 36 x 36 cell";
  EXPECT_EQ(canvas.at(39, 35), kPaper);
  ge_free_pict_info(&pict);
}

}  // namespace
