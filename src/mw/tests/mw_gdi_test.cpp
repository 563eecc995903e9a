// Drawing into pixel buffers: the line and shape pixel rules, raster
// operations, brushes, clipping, mapping modes, text placement and painting
// of windows, checked against small expected images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mw/mw_batch.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace {

// A white memory DC of the given size.
struct Canvas {
  // The canvas owns the DC and the bitmap and deletes both, so it is passed on by pointer and not
  // copied.
  HDC dc;
  HBITMAP bmp;
  // The bitmap the DC held at first. It goes back in the destructor, because an object still
  // selected in a DC cannot be deleted.
  HGDIOBJ old;
  int w, h;
  // The bitmap is created without initial bits, so the white that image() and inkBox compare with
  // comes from the FillRect.
  Canvas(int cx, int cy) : w(cx), h(cy) {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateBitmap(cx, cy, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
    RECT r{0, 0, cx, cy};
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  // '#' black, '.' white, 'o' anything else.
  std::vector<std::string> image() const {
    std::vector<std::string> rows;
    for (int y = 0; y < h; y++) {
      std::string r;
      for (int x = 0; x < w; x++) {
        // GetPixel answers CLR_INVALID for a pixel outside the clip region, which would come out
        // as 'o'. A test that selects a clip therefore has to take it off before asking for the
        // image.
        COLORREF c = GetPixel(dc, x, y);
        r += c == 0 ? '#' : c == RGB(255, 255, 255) ? '.' : 'o';
      }
      rows.push_back(r);
    }
    return rows;
  }
};

// From (0,0) to (4,2) the line takes (0,0), (1,0), (2,1) and (3,1) and leaves out (4,2). Drawn
// from right to left, the other end is missing: 5 to 1 covers columns 5 down to 2.
TEST(GdiLines, LineToLeavesOutTheEndPoint) {
  struct Case {
    POINT a, b;
    std::vector<std::string> want;
  } cases[] = {
      {{1, 1}, {5, 1}, {"......", ".####.", "......"}},
      {{5, 1}, {1, 1}, {"......", "..####", "......"}},
      {{1, 0}, {1, 3}, {".#....", ".#....", ".#....", "......"}},
      {{0, 0}, {4, 2}, {"##....", "..##..", "......"}},
      {{0, 0}, {3, 3}, {"#.....", ".#....", "..#...", "......"}},
  };
  for (const Case& c : cases) {
    // The canvas is as high as the expected picture, so a case may have three or four rows.
    int h = int(c.want.size());
    Canvas cv(6, h);
    MoveToEx(cv.dc, c.a.x, c.a.y, nullptr);
    LineTo(cv.dc, c.b.x, c.b.y);
    EXPECT_EQ(cv.image(), c.want) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    POINT p;
    // The position moves on to the end point even though that pixel was not drawn; a following
    // LineTo would start by drawing it.
    GetCurrentPositionEx(cv.dc, &p);
    EXPECT_EQ(p.x, c.b.x);
  }
}

TEST(GdiLines, PolylineClosesWithoutDoublePixelsAndXorTwiceRestores) {
  Canvas cv(6, 5);
  // A white pen mixed by XOR turns the white canvas black, and the same call again turns it white,
  // so a pixel touched twice in one call would show up as a gap.
  SetROP2(cv.dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(cv.dc, pen);
  // The last point repeats the first, which makes four segments. Each draws its start and leaves
  // its end to the next one, so every corner gets exactly one pixel write.
  POINT box[5] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}, {1, 1}};
  Polyline(cv.dc, box, 5);
  EXPECT_EQ(cv.image(), (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......"}))
      << "each corner is drawn once, so XOR leaves no holes";
  Polyline(cv.dc, box, 5);
  EXPECT_EQ(cv.image(), (std::vector<std::string>{"......", "......", "......", "......", "......"}));
  SelectObject(cv.dc, old);
  DeleteObject(pen);
}

TEST(GdiLines, DashedPenLeavesGapsAndWidePensAreThick) {
  Canvas cv(40, 5);
  HPEN dot = CreatePen(PS_DOT, 1, 0);
  HGDIOBJ old = SelectObject(cv.dc, dot);
  SetBkMode(cv.dc, TRANSPARENT);
  MoveToEx(cv.dc, 0, 0, nullptr);
  LineTo(cv.dc, 12, 0);
  // Three pixels on and three off, starting at the line's first pixel. The line covers columns 0
  // to 11; column 12 is its end point and stays white whatever the pattern.
  EXPECT_EQ(cv.image()[0].substr(0, 13), "###...###....");
  HPEN wide = CreatePen(PS_SOLID, 3, 0);
  // Selecting the wide pen also releases the dotted one, which is why one SelectObject further
  // down is enough before both are deleted.
  SelectObject(cv.dc, wide);
  MoveToEx(cv.dc, 5, 3, nullptr);
  LineTo(cv.dc, 30, 3);
  auto img = cv.image();
  // A pen of width 3 on row 3 covers rows 2, 3 and 4, one on each side of the line.
  EXPECT_EQ(img[2][15], '#');
  EXPECT_EQ(img[3][15], '#');
  EXPECT_EQ(img[4][15], '#');
  SelectObject(cv.dc, old);
  DeleteObject(dot);
  DeleteObject(wide);
}

TEST(GdiShapes, RectangleAndEllipseExcludeRightAndBottomEdges) {
  Canvas cv(8, 7);
  SelectObject(cv.dc, GetStockObject(GRAY_BRUSH));
  // Right 6 and bottom 5 lie outside the shape: the frame runs over columns 1 to 5 and rows 1 to
  // 4, and the grey inside over columns 2 to 4 and rows 2 to 3.
  Rectangle(cv.dc, 1, 1, 6, 5);
  EXPECT_EQ(cv.image(), (std::vector<std::string>{"........", ".#####..", ".#ooo#..", ".#ooo#..",
                                                  ".#####..", "........", "........"}));
  Canvas nullPen(8, 7);
  SelectObject(nullPen.dc, GetStockObject(NULL_PEN));
  SelectObject(nullPen.dc, GetStockObject(BLACK_BRUSH));
  // Without a frame the brush covers columns 1 to 4 and rows 1 to 3, so the last column and row
  // that the frame held above stay white.
  Rectangle(nullPen.dc, 1, 1, 6, 5);
  EXPECT_EQ(nullPen.image(), (std::vector<std::string>{"........", ".####...", ".####...", ".####...",
                                                       "........", "........", "........"}))
      << "with a null pen the rectangle is one pixel smaller";
  Canvas el(9, 9);
  SelectObject(el.dc, GetStockObject(NULL_BRUSH));
  Ellipse(el.dc, 0, 0, 9, 9);
  EXPECT_EQ(el.image(), (std::vector<std::string>{"..#####..", ".#.....#.", "#.......#", "#.......#",
                                                  "#.......#", "#.......#", "#.......#", ".#.....#.",
                                                  "..#####.."}));
}

TEST(GdiShapes, PolygonFillsInsideAndArcStaysOnItsSide) {
  Canvas cv(8, 6);
  SelectObject(cv.dc, GetStockObject(NULL_PEN));
  SelectObject(cv.dc, GetStockObject(BLACK_BRUSH));
  // The slanted edge crosses the centre of row 0 (y = 0.5) at x = 7.33, so the pixels with centres
  // up to 6.5 are filled, seven of them. On row 5 (y = 5.5) it crosses at 0.67, which leaves only
  // the pixel with its centre at 0.5.
  POINT tri[3] = {{0, 0}, {8, 0}, {0, 6}};
  Polygon(cv.dc, tri, 3);
  auto img = cv.image();
  EXPECT_EQ(img[0], "#######.") << "pixel centres decide";
  EXPECT_EQ(img[5], "#.......");
  Canvas arc(11, 11);
  Arc(arc.dc, 0, 0, 11, 11, 10, 5, 5, 0);   // counter-clockwise from the right to the top
  auto a = arc.image();
  // Counts the black pixels in the quarter the arc should take and those anywhere else. An arc
  // drawn the other way round would fill the second count.
  int topRight = 0, bottomLeft = 0;
  for (int y = 0; y < 11; y++)
    for (int x = 0; x < 11; x++)
      if (a[std::size_t(y)][std::size_t(x)] == '#') (x >= 5 && y <= 5 ? topRight : bottomLeft)++;
  EXPECT_GT(topRight, 5);
  EXPECT_EQ(bottomLeft, 0);
}

// The rule a filled polygon follows, worked out the plain way: on every
// row, every edge is tested against the row's centre line, and the
// crossings sorted by x give the spans [ceil(x - 0.5), ceil(x' - 0.5)).
std::vector<std::string> scanned_polygon(const std::vector<POINT>& pts, bool winding, int w, int h) {
  std::vector<std::string> rows(std::size_t(h), std::string(std::size_t(w), '.'));
  for (int y = 0; y < h; y++) {
    // Vertices have whole coordinates and the centre line lies at a half, so a row never passes
    // exactly through a vertex and each edge is clearly crossed or not.
    const double cy = y + 0.5;
    std::vector<std::pair<double, int>> xs;
    for (std::size_t i = 0; i < pts.size(); i++) {
      const POINT& p = pts[i];
      const POINT& q = pts[(i + 1) % pts.size()];
      // A horizontal edge crosses no centre line, and its height of 0 would be the divisor below.
      if (p.y == q.y) continue;
      const bool up = p.y < q.y;
      const double y0 = up ? p.y : q.y, y1 = up ? q.y : p.y;
      if (cy < y0 || cy >= y1) continue;
      // The second value is the edge's direction, 1 when y grows from p to q and -1 when it falls.
      // Only the winding rule uses it.
      xs.emplace_back(p.x + (cy - p.y) * double(q.x - p.x) / double(q.y - p.y), up ? 1 : -1);
    }
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    // Looks at the span between crossing i and the next one. With no crossings on the row the
    // condition is false at once and the row stays empty.
    for (std::size_t i = 0; i + 1 < xs.size(); i++) {
      wind += xs[i].second;
      // Winding fills a span while the directions passed so far do not cancel out; alternate fills
      // the first, third, fifth span and so on. The sum must be kept up before this test, since a
      // span that is skipped still counts for the later ones.
      if (!(winding ? wind != 0 : i % 2 == 0)) continue;
      // Gives the first pixel whose centre is not left of the crossing: x = 2.5 gives pixel 2 and
      // x = 2.6 gives pixel 3. The right end is worked out the same way and excluded, so two
      // shapes sharing an edge do not both claim a pixel. Both ends are cut to the canvas.
      const int a = std::max(0, int(std::ceil(xs[i].first - 0.5)));
      const int b = std::min(w, int(std::ceil(xs[i + 1].first - 0.5)));
      for (int x = a; x < b; x++) rows[std::size_t(y)][std::size_t(x)] = '#';
    }
  }
  return rows;
}

TEST(GdiShapes, PolygonsAndWideLinesFollowThePlainScanRule) {
  constexpr int kW = 64, kH = 48;
  unsigned seed = 12345;
  // A small generator with a fixed seed, so a failing round can be run again with the same shapes.
  // The low bits of such a generator repeat quickly, which is why they are shifted out before the
  // remainder is taken.
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % unsigned(range));
  };
  for (int round = 0; round < 60; round++) {
    // Polygons of 3 to 20 points, some reaching past the canvas, in both fill modes.
    const int n = 3 + next(18);
    std::vector<POINT> pts;
    // Coordinates run from -10 to 73 across and from -10 to 57 down, so points fall outside the
    // canvas on each side. The braces fix the order of the two calls, x before y.
    for (int i = 0; i < n; i++) pts.push_back(POINT{next(kW + 20) - 10, next(kH + 20) - 10});
    const bool winding = round % 2 == 0;
    Canvas cv(kW, kH);
    SelectObject(cv.dc, GetStockObject(NULL_PEN));
    SelectObject(cv.dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(cv.dc, winding ? WINDING : ALTERNATE);
    Polygon(cv.dc, pts.data(), n);
    EXPECT_EQ(cv.image(), scanned_polygon(pts, winding, kW, kH)) << "round " << round;
  }
  // Far past the surface (the floating-point rule) and just inside the exact one.
  for (const LONG far : {LONG(1) << 27, LONG(1) << 29}) {
    // With far at 2 to the 29th, the widest difference between two points is 2 to the 30th, which
    // still fits a 32-bit number, while a product of two such differences does not.
    const std::vector<POINT> pts{{-far, 5}, {40, -far}, {far, 30}, {10, 40}};
    Canvas cv(kW, kH);
    SelectObject(cv.dc, GetStockObject(NULL_PEN));
    SelectObject(cv.dc, GetStockObject(BLACK_BRUSH));
    Polygon(cv.dc, pts.data(), 4);
    // No fill mode is set on this canvas, so the expected picture uses alternate, the default of a
    // new DC.
    EXPECT_EQ(cv.image(), scanned_polygon(pts, false, kW, kH)) << far;
  }
  for (int round = 0; round < 60; round++) {
    // A wide line is the quad around it, its corners rounded to pixels.
    const POINT a{next(kW), next(kH)}, b{next(kW), next(kH)};
    // Widths from 2 to 5, both even and odd, since the two round differently about the line.
    const int width = 2 + next(4);
    Canvas cv(kW, kH);
    HPEN pen = CreatePen(PS_SOLID, width, 0);
    HGDIOBJ old = SelectObject(cv.dc, pen);
    MoveToEx(cv.dc, a.x, a.y, nullptr);
    LineTo(cv.dc, b.x, b.y);
    SelectObject(cv.dc, old);
    DeleteObject(pen);
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    std::vector<std::string> expected(kH, std::string(kW, '.'));
    // A line whose ends are the same point draws nothing with a wide pen. The test also keeps the
    // division by len below away from zero.
    if (len > 0) {
      // (nx, ny) is the line's direction turned by a right angle, with half the pen's width as its
      // length. Adding it to and taking it from both ends gives the four corners.
      const double nx = -dy / len * width / 2.0, ny = dx / len * width / 2.0;
      const std::vector<POINT> quad{{LONG(std::lround(a.x + nx)), LONG(std::lround(a.y + ny))},
                                    {LONG(std::lround(b.x + nx)), LONG(std::lround(b.y + ny))},
                                    {LONG(std::lround(b.x - nx)), LONG(std::lround(b.y - ny))},
                                    {LONG(std::lround(a.x - nx)), LONG(std::lround(a.y - ny))}};
      expected = scanned_polygon(quad, true, kW, kH);
    }
    EXPECT_EQ(cv.image(), expected) << "round " << round;
  }
}

// Wide pens along the axes fill their rectangle as the scan rule does, also
// under a clip region of several bands (a hole cut in two overlapping boxes)
// and with the XOR mix, and past the canvas's edges.
TEST(GdiShapes, WideStraightLinesFillTheirRectangleInsideTheClip) {
  constexpr int kW = 64, kH = 48;
  HRGN a = CreateRectRgn(2, 3, 40, 30), b = CreateRectRgn(20, 10, 62, 46), hole = CreateRectRgn(25, 14, 33, 20);
  // CombineRgn writes into a region that must exist already, so empty ones are made to receive the
  // results.
  HRGN both = CreateRectRgn(0, 0, 0, 0), clip = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(both, a, b, RGN_OR);
  // The hole, columns 25 to 32 and rows 14 to 19, lies where both boxes overlap. Rows beside it
  // therefore have two separate stretches of the clip.
  CombineRgn(clip, both, hole, RGN_DIFF);
  struct Case {
    POINT from, to;
    int width;
  };
  // Some cases aim at special spots: the line from (10,40) to itself draws nothing, the one along
  // row 0 has half its width above the canvas, and the last one covers rows 14 and 15 from column
  // 26 to 31, entirely within the hole, so nothing of it may show when clipped.
  const Case cases[] = {
      {{5, 8}, {50, 8}, 2},   {{50, 9}, {5, 9}, 3},     {{30, 2}, {30, 45}, 2},  {{31, 45}, {31, 2}, 5},
      {{-20, 16}, {90, 16}, 4}, {{22, -9}, {22, 70}, 3}, {{10, 40}, {10, 40}, 4}, {{0, 0}, {63, 0}, 2},
      {{61, 12}, {61, 47}, 4}, {{26, 15}, {32, 15}, 2},
  };
  for (const bool clipped : {false, true})
    for (const int rop : {R2_COPYPEN, R2_XORPEN})
      for (const Case& c : cases) {
        Canvas cv(kW, kH);
        if (clipped) SelectClipRgn(cv.dc, clip);
        SetROP2(cv.dc, rop);
        // Black drawn, or white mixed by XOR into the white canvas: both leave black.
        HPEN pen = CreatePen(PS_SOLID, c.width, rop == R2_COPYPEN ? RGB(0, 0, 0) : RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(cv.dc, pen);
        MoveToEx(cv.dc, c.from.x, c.from.y, nullptr);
        LineTo(cv.dc, c.to.x, c.to.y);
        SelectObject(cv.dc, old);
        DeleteObject(pen);
        // The clip comes off before image() reads the pixels; otherwise everything outside it
        // would be read as CLR_INVALID.
        SelectClipRgn(cv.dc, nullptr);
        const double dx = c.to.x - c.from.x, dy = c.to.y - c.from.y, len = std::hypot(dx, dy);
        std::vector<std::string> expected(kH, std::string(kW, '.'));
        if (len > 0) {
          // For the line from (50,9) to (5,9) with width 3 the offset is 1.5 rows. The corners at
          // 7.5 and 10.5 round away from zero to 8 and 11, which covers rows 8, 9 and 10, and
          // columns 5 to 49.
          const double nx = -dy / len * c.width / 2.0, ny = dx / len * c.width / 2.0;
          const std::vector<POINT> quad{{LONG(std::lround(c.from.x + nx)), LONG(std::lround(c.from.y + ny))},
                                        {LONG(std::lround(c.to.x + nx)), LONG(std::lround(c.to.y + ny))},
                                        {LONG(std::lround(c.to.x - nx)), LONG(std::lround(c.to.y - ny))},
                                        {LONG(std::lround(c.from.x - nx)), LONG(std::lround(c.from.y - ny))}};
          expected = scanned_polygon(quad, true, kW, kH);
        }
        // The expected picture is worked out without a clip first and then cut pixel by pixel, so
        // the clip is checked apart from the shape.
        if (clipped)
          for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++)
              if (!PtInRegion(clip, x, y)) expected[std::size_t(y)][std::size_t(x)] = '.';
        EXPECT_EQ(cv.image(), expected) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y
                                        << " width " << c.width << (clipped ? " clipped" : "") << " rop " << rop;
      }
  // The same five regions serve all cases, so they are deleted only after the last canvas is gone.
  for (HRGN r : {a, b, hole, both, clip}) DeleteObject(r);
}

// A patterned canvas's pixels, read back in one call, and the pattern
// itself: every pixel differs from its neighbours, so a pixel a drawing
// changes that it should have left shows.
std::uint32_t bits_of(COLORREF c) {
  // A COLORREF has red in its lowest byte, while a 32-bit bitmap pixel has blue there, so the two
  // outer bytes change places: RGB(200, 40, 90) is 0x5A28C8 as a colour and 0xC8285A as a pixel.
  return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// Used where a drawing must also be shown to leave its surroundings alone: on a white canvas,
// white written over white by mistake could not be seen.
struct Patterned : Canvas {
  Patterned(int cx, int cy) : Canvas(cx, cy) {
    std::vector<std::uint32_t> px;
    for (int y = 0; y < cy; y++)
      for (int x = 0; x < cx; x++) px.push_back(bits_of(background(x, y)));
    // Written straight into the bitmap, row by row from the top. Pixels of 32 bits need no filling
    // at the end of a row, so the vector can be handed over as one block.
    SetBitmapBits(bmp, DWORD(px.size() * sizeof px[0]), px.data());
  }
  // Static, so the expected pixels can be worked out without a canvas. Each part is cut to a byte:
  // (0,0) gives RGB(0, 7, 0) and (1,0) gives RGB(37, 7, 5).
  static COLORREF background(int x, int y) { return RGB((x * 37 + y) & 255, (y * 53 + 7) & 255, (x ^ y) * 5 & 255); }
  std::vector<std::uint32_t> pixels() const {
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    // GetBitmapBits reads the bitmap itself, not through the DC, so neither a selected clip nor a
    // moved origin changes the answer, and tests may leave the clip in place.
    GetBitmapBits(bmp, LONG(px.size() * sizeof px[0]), px.data());
    return px;
  }
};

// The pixels a patterned canvas holds after a pen of colour pen mixed by
// rop drew on the pixels covered says (a pixel as GetBitmapBits gives it).
std::vector<std::uint32_t> mixed(int w, int h, COLORREF pen, int rop, const std::function<bool(int, int)>& covered) {
  std::vector<std::uint32_t> px(std::size_t(w) * h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const std::uint32_t d = bits_of(Patterned::background(x, y)), p = bits_of(pen);
      std::uint32_t v = d;
      // Knows XOR, merge and not-XOR, and treats any other operation as a plain copy, so a test
      // that passes another one has to add it here. The mask keeps the top byte at 0, as it is in
      // the background pixels.
      if (covered(x, y)) v = rop == R2_XORPEN ? p ^ d : rop == R2_MERGEPEN ? p | d : rop == R2_NOTXORPEN ? ~(p ^ d) & 0xFFFFFF : p;
      px[std::size_t(y) * w + x] = v;
    }
  return px;
}

// The clips the drawing paths below are checked under: none, one rectangle
// inside the canvas, one reaching its right edge, and a region of several
// bands (two overlapping boxes with a hole).
struct ClipCase {
  const char* name;
  // Belongs to whoever called clip_cases and has to be deleted after use, unless it is nullptr.
  HRGN rgn;  // nullptr: no clip
};
std::vector<ClipCase> clip_cases() {
  HRGN a = CreateRectRgn(2, 3, 40, 30), b = CreateRectRgn(20, 10, 62, 46), hole = CreateRectRgn(25, 14, 33, 20);
  HRGN both = CreateRectRgn(0, 0, 0, 0), bands = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(both, a, b, RGN_OR);
  CombineRgn(bands, both, hole, RGN_DIFF);
  // The combined region is a result of its own, so the parts it was built from can go at once;
  // only bands is handed to the caller.
  for (HRGN r : {a, b, hole, both}) DeleteObject(r);
  return {{"none", nullptr}, {"inner box", CreateRectRgn(3, 2, 59, 45)}, {"box to the right edge", CreateRectRgn(10, 0, 64, 40)},
          {"bands", bands}};
}

// Slanted wide lines (steep ones, whose rows are two to four pixels, and
// shallow ones with long rows, reaching past every edge) leave exactly the
// scan rule's pixels of their quad inside the clip mixed by the pen, every
// other pixel of a patterned canvas as it was.
TEST(GdiShapes, SlantedWideLinesMixOnlyTheirScanRulePixelsInsideTheClip) {
  constexpr int kW = 64, kH = 48;
  // The fixed lines include steep and shallow ones, some that start or end outside the canvas, a
  // very short one, and a point given twice that must change nothing.
  std::vector<std::pair<POINT, POINT>> lines{
      {{60, 2}, {63, 45}}, {{63, 1}, {61, 47}}, {{62, -5}, {66, 50}}, {{1, 3}, {0, 44}},  {{-3, 40}, {2, 1}},
      {{5, 5}, {58, 9}},   {{58, 30}, {4, 26}}, {{-10, 20}, {80, 30}}, {{30, 10}, {33, 40}}, {{24, 12}, {34, 22}},
      {{40, 40}, {41, 41}}, {{12, 12}, {12, 12}}};
  unsigned seed = 2024;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % unsigned(range));
  };
  // The additional ends range from -8 to 71 across and from -8 to 55 down.
  for (int i = 0; i < 24; i++) lines.push_back({{next(kW + 16) - 8, next(kH + 16) - 8}, {next(kW + 16) - 8, next(kH + 16) - 8}});
  const COLORREF pen_colour = RGB(200, 40, 90);
  for (const ClipCase& clip : clip_cases()) {
    for (const int rop : {R2_COPYPEN, R2_XORPEN, R2_NOTXORPEN})
      for (std::size_t i = 0; i < lines.size(); i++) {
        const auto [from, to] = lines[i];
        // Widths 2 to 5 in turn. The width depends on the line's index alone, so each line has the
        // same width under every clip and operation.
        const int width = 2 + int(i % 4);
        Patterned cv(kW, kH);
        // A null region means no clip, so the case without one needs no branch of its own.
        SelectClipRgn(cv.dc, clip.rgn);
        SetROP2(cv.dc, rop);
        HPEN pen = CreatePen(PS_SOLID, width, pen_colour);
        HGDIOBJ old = SelectObject(cv.dc, pen);
        MoveToEx(cv.dc, from.x, from.y, nullptr);
        LineTo(cv.dc, to.x, to.y);
        SelectObject(cv.dc, old);
        DeleteObject(pen);
        std::vector<std::string> scan(kH, std::string(kW, '.'));
        const double dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
        if (len > 0) {
          const double nx = -dy / len * width / 2.0, ny = dx / len * width / 2.0;
          scan = scanned_polygon({{LONG(std::lround(from.x + nx)), LONG(std::lround(from.y + ny))},
                                  {LONG(std::lround(to.x + nx)), LONG(std::lround(to.y + ny))},
                                  {LONG(std::lround(to.x - nx)), LONG(std::lround(to.y - ny))},
                                  {LONG(std::lround(from.x - nx)), LONG(std::lround(from.y - ny))}},
                                 true, kW, kH);
        }
        // A pixel is mixed when it is inside the quad and inside the clip; for the rest, mixed
        // gives the background back. The scan picture holds only the canvas, so parts of the line
        // beyond it need no handling.
        const auto want = mixed(kW, kH, pen_colour, rop, [&](int x, int y) {
          return scan[std::size_t(y)][std::size_t(x)] == '#' && (clip.rgn == nullptr || PtInRegion(clip.rgn, x, y));
        });
        EXPECT_EQ(cv.pixels(), want) << from.x << "," << from.y << " to " << to.x << "," << to.y << " width " << width
                                     << " clip " << clip.name << " rop " << rop;
      }
    // The region is deleted after the last canvas that used it has been destroyed, since the
    // canvases live only within the inner loops.
    if (clip.rgn) DeleteObject(clip.rgn);
  }
}

// One-pixel straight lines down or up a column (the end point left out),
// reaching past the canvas, through the hole of a clip: the column's pixels
// inside the clip mixed by the pen, every other pixel as it was.
TEST(GdiLines, ColumnLinesMixTheirPixelsInsideTheClip) {
  constexpr int kW = 64, kH = 48;
  const struct {
    POINT from, to;
  } cases[] = {{{5, 2}, {5, 40}}, {{30, 45}, {30, 3}}, {{63, -10}, {63, 60}}, {{0, 47}, {0, 0}}, {{28, 10}, {28, 25}},
               {{21, 0}, {21, 47}}, {{40, 9}, {40, 10}}, {{64, 5}, {64, 30}}, {{-1, 5}, {-1, 30}}};
  const COLORREF pen_colour = RGB(10, 220, 130);
  for (const ClipCase& clip : clip_cases()) {
    for (const int rop : {R2_COPYPEN, R2_XORPEN, R2_MERGEPEN})
      for (const auto& c : cases) {
        Patterned cv(kW, kH);
        SelectClipRgn(cv.dc, clip.rgn);
        SetROP2(cv.dc, rop);
        HPEN pen = CreatePen(PS_SOLID, 1, pen_colour);
        HGDIOBJ old = SelectObject(cv.dc, pen);
        MoveToEx(cv.dc, c.from.x, c.from.y, nullptr);
        LineTo(cv.dc, c.to.x, c.to.y);
        SelectObject(cv.dc, old);
        DeleteObject(pen);
        // Turns the line into a range of rows from y0 up to but not including y1. Going down, the
        // end is left out by itself; going up from 45 to 3, the range is 4 to 46, so row 45 is
        // drawn and row 3 is not.
        const int y0 = c.from.y < c.to.y ? c.from.y : c.to.y + 1, y1 = c.from.y < c.to.y ? c.to.y : c.from.y + 1;
        const auto want = mixed(kW, kH, pen_colour, rop, [&](int x, int y) {
          return x == c.from.x && y >= y0 && y < y1 && (clip.rgn == nullptr || PtInRegion(clip.rgn, x, y));
        });
        EXPECT_EQ(cv.pixels(), want) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y << " clip "
                                     << clip.name << " rop " << rop;
      }
    if (clip.rgn) DeleteObject(clip.rgn);
  }
}

// Rectangles' frames (thin and wide pens, inside frames, one-pixel columns
// and rows, past every edge) with a hollow or a solid brush, and solid
// FillRects, under every clip and the raster operations the fills choose
// apart: exactly the frame's and the inside's pixels inside the clip are
// mixed, the frame's by the pen and the inside's by the brush.
TEST(GdiShapes, RectangleFramesAndFillsMixOnlyTheirPixelsInsideTheClip) {
  constexpr int kW = 64, kH = 48;
  const struct {
    RECT r;
    // The style decides where a pen wider than one pixel lies: across the rectangle's edge, or
    // within it for PS_INSIDEFRAME.
    int style, width;
  } cases[] = {{{5, 4, 30, 20}, PS_SOLID, 1},       {{5, 4, 6, 30}, PS_SOLID, 1},   {{2, 9, 50, 10}, PS_SOLID, 1},
               {{8, 6, 40, 33}, PS_SOLID, 3},       {{8, 6, 40, 33}, PS_INSIDEFRAME, 3}, {{-6, -4, 70, 52}, PS_SOLID, 1},
               {{20, 12, 35, 22}, PS_SOLID, 4},     {{50, 30, 64, 48}, PS_SOLID, 2}, {{26, 14, 28, 19}, PS_SOLID, 1},
               // Thin frames whose last column or row just reaches into a
               // clip's bounds, and ones wholly beside them.
               {{-5, 10, 4, 20}, PS_SOLID, 1},      {{58, 40, 70, 60}, PS_SOLID, 1}, {{10, -9, 20, 3}, PS_SOLID, 1},
               {{59, 10, 70, 20}, PS_SOLID, 1},     {{70, 5, 80, 9}, PS_SOLID, 1},   {{12, 45, 30, 52}, PS_SOLID, 1}};
  const COLORREF pen_colour = RGB(10, 220, 130), brush_colour = RGB(200, 30, 77);
  // What each raster operation makes of pen p on pixel d.
  auto mix = [](int rop, std::uint32_t p, std::uint32_t d) -> std::uint32_t {
    // R2_NOT does not look at the pen and R2_NOP does not change the pixel. An operation not
    // listed counts as a copy, so one added to the loop below needs its own case here.
    switch (rop) {
      case R2_XORPEN: return p ^ d;
      case R2_NOTXORPEN: return ~(p ^ d) & 0xFFFFFF;
      case R2_NOT: return ~d & 0xFFFFFF;
      case R2_MASKPEN: return p & d;
      case R2_NOP: return d;
      default: return p;
    }
  };
  // Left and top belong to the rectangle, right and bottom do not. A rectangle turned inside out,
  // as the inner one of a very thin frame is, holds no pixel at all.
  auto inside = [](const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  for (const ClipCase& clip : clip_cases()) {
    for (const int rop : {R2_COPYPEN, R2_XORPEN, R2_NOTXORPEN, R2_NOT, R2_MASKPEN, R2_NOP})
      for (const bool solid : {false, true})
        for (const auto& c : cases) {
          Patterned cv(kW, kH);
          SelectClipRgn(cv.dc, clip.rgn);
          SetROP2(cv.dc, rop);
          HPEN pen = CreatePen(c.style, c.width, pen_colour);
          HBRUSH brush = solid ? CreateSolidBrush(brush_colour) : nullptr;
          HGDIOBJ old_pen = SelectObject(cv.dc, pen);
          HGDIOBJ old_brush = SelectObject(cv.dc, solid ? brush : GetStockObject(NULL_BRUSH));
          Rectangle(cv.dc, c.r.left, c.r.top, c.r.right, c.r.bottom);
          // Pen and brush are put back before they are deleted further down; while selected they
          // could not be.
          SelectObject(cv.dc, old_pen);
          SelectObject(cv.dc, old_brush);
          const int w = c.width, in = w;
          // A solid pen lies across the edge, with the odd pixel of an even width going right and
          // down. Width 3 on (8,6)-(40,33) gives (7,5)-(41,34); width 4 on (20,12)-(35,22) gives
          // (19,11)-(37,24). An inside frame does not reach beyond the rectangle.
          const RECT outer = c.style == PS_INSIDEFRAME ? c.r
                                                        : RECT{c.r.left - (w - 1) / 2, c.r.top - (w - 1) / 2,
                                                               c.r.right + w / 2, c.r.bottom + w / 2};
          // What is left after taking the pen's width off all four sides. For the rectangle
          // (5,4)-(6,30) with a thin pen, left becomes 6 and right 5, so there is no inside and
          // every pixel is frame.
          const RECT inner{outer.left + in, outer.top + in, outer.right - in, outer.bottom - in};
          std::vector<std::uint32_t> want(std::size_t(kW) * kH);
          for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++) {
              std::uint32_t v = bits_of(Patterned::background(x, y));
              if (clip.rgn == nullptr || PtInRegion(clip.rgn, x, y)) {
                // The inner rectangle is tested first because its pixels lie in the outer one too.
                // With a hollow brush they keep the background, and the branch for the pen must
                // not be reached for them.
                if (inside(inner, x, y)) {
                  if (solid) v = mix(rop, bits_of(brush_colour), v);
                } else if (inside(outer, x, y)) {
                  v = mix(rop, bits_of(pen_colour), v);
                }
              }
              want[std::size_t(y) * kW + x] = v;
            }
          EXPECT_EQ(cv.pixels(), want) << "rectangle " << c.r.left << "," << c.r.top << " to " << c.r.right << ","
                                       << c.r.bottom << " pen " << c.style << "/" << w << (solid ? " solid" : " hollow")
                                       << " clip " << clip.name << " rop " << rop;
          if (solid) {
            // FillRect paints with its brush, whatever the raster operation.
            Patterned fill(kW, kH);
            SelectClipRgn(fill.dc, clip.rgn);
            SetROP2(fill.dc, rop);
            // The brush is passed as an argument and not selected. The rectangle is filled as
            // given, without the pen's widening worked out above.
            FillRect(fill.dc, &c.r, brush);
            for (int y = 0; y < kH; y++)
              for (int x = 0; x < kW; x++)
                want[std::size_t(y) * kW + x] = inside(c.r, x, y) && (clip.rgn == nullptr || PtInRegion(clip.rgn, x, y))
                                                    ? bits_of(brush_colour)
                                                    : bits_of(Patterned::background(x, y));
            EXPECT_EQ(fill.pixels(), want) << "fill " << c.r.left << "," << c.r.top << " clip " << clip.name;
            // The brush is used by both drawings, so it is deleted only after the second, and only
            // in the cases that made one.
            DeleteObject(brush);
          }
          DeleteObject(pen);
        }
    if (clip.rgn) DeleteObject(clip.rgn);
  }
}

// Ellipses, arcs, chords and pies reaching far past the surface: what lands
// on a 40 x 30 canvas is the same window of the shape drawn whole on a
// canvas that holds it, and shapes millions of pixels across (as a drawing
// at a high zoom can ask for) cost only their visible part.
TEST(GdiShapes, ShapesLargerThanTheSurfaceDrawTheirVisiblePart) {
  enum Kind { kEllipse, kArc, kChord, kPie };
  // Draws the same shape moved left by dx and up by dy. The points that fix where an arc, chord or
  // pie begins and ends move along with the box, so the angles do not change.
  auto draw = [](HDC dc, Kind k, int dx, int dy) {
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    const int l = 10 - dx, t = 5 - dy, r = 190 - dx, b = 125 - dy;
    switch (k) {
      case kEllipse: Ellipse(dc, l, t, r, b); break;
      case kArc: Arc(dc, l, t, r, b, r, t, l, t); break;
      case kChord: Chord(dc, l, t, r, b, r, b, l, t); break;
      case kPie: Pie(dc, l, t, r, b, l, b, r, t); break;
    }
  };
  const struct {
    Kind kind;
    // The 40 x 30 window must lie within the 200 x 130 shape, or cutting the expected rows would
    // run past them. The case at (160,100) just reaches both limits.
    int x, y;  // the small canvas's place on the whole shape
  } cases[] = {{kEllipse, 0, 0},  {kEllipse, 80, 40}, {kEllipse, 160, 100}, {kArc, 0, 0},
               {kArc, 120, 10},   {kChord, 60, 90},   {kPie, 5, 50},        {kPie, 150, 0}};
  for (const auto& c : cases) {
    Canvas whole(200, 130), part(40, 30);
    draw(whole.dc, c.kind, 0, 0);
    draw(part.dc, c.kind, c.x, c.y);
    const std::vector<std::string> all = whole.image();
    std::vector<std::string> expected;
    for (int y = 0; y < 30; ++y) expected.push_back(all[std::size_t(c.y + y)].substr(std::size_t(c.x), 40));
    EXPECT_EQ(part.image(), expected) << "shape " << c.kind << " at " << c.x << "," << c.y;
  }
  Canvas huge(40, 30);
  SelectObject(huge.dc, GetStockObject(NULL_BRUSH));
  // The ellipse is centred on column 0 and so wide that its top is flat across the 40 columns: all
  // of it falls in row 10, the first row of its box.
  Ellipse(huge.dc, -3000000, 10, 3000000, 4000000);
  // Runs counter-clockwise from the left by way of the bottom to the right. The bottom of the box,
  // 20, is excluded, so the lowest point lies in row 19.
  Arc(huge.dc, -3000000, -5000000, 3000000, 20, -3000000, 0, 3000000, 0);
  const auto img = huge.image();
  EXPECT_NE(img[10].find('#'), std::string::npos) << "the top of the ellipse crosses the canvas";
  EXPECT_NE(img[19].find('#'), std::string::npos) << "the foot of the arc crosses the canvas";
}

TEST(GdiRops, BinaryRasterOperationsOnOnePixel) {
  // The colours are COLORREF numbers with red in the lowest byte. XOR of 0x0000FF with 0x00FF0F
  // gives 0x00FFF0, and NOT of 0x00FF00 gives 0xFF00FF whatever the pen's colour is.
  struct Case {
    int rop;
    COLORREF pen, dst, want;
  } cases[] = {
      {R2_COPYPEN, 0x0000FF, 0x00FF00, 0x0000FF}, {R2_XORPEN, 0x0000FF, 0x00FF0F, 0x00FFF0},
      {R2_NOT, 0x0000FF, 0x00FF00, 0xFF00FF},     {R2_MERGEPEN, 0x0000F0, 0x00000F, 0x0000FF},
      {R2_MASKPEN, 0x0000F0, 0x0000FF, 0x0000F0}, {R2_BLACK, 0xFFFFFF, 0xFFFFFF, 0x000000},
      {R2_WHITE, 0, 0, 0xFFFFFF},                 {R2_NOP, 0x0000FF, 0x123456, 0x123456},
      {R2_NOTCOPYPEN, 0x0000FF, 0, 0xFFFF00},     {R2_NOTXORPEN, 0x0000FF, 0x0000FF, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    Canvas cv(3, 1);
    SetPixel(cv.dc, 0, 0, c.dst);
    HPEN pen = CreatePen(PS_SOLID, 1, c.pen);
    HGDIOBJ old = SelectObject(cv.dc, pen);
    SetROP2(cv.dc, c.rop);
    MoveToEx(cv.dc, 0, 0, nullptr);
    // The end point is left out, so this line is the one pixel at (0,0), the only one that was
    // given a destination colour.
    LineTo(cv.dc, 1, 0);
    EXPECT_EQ(GetPixel(cv.dc, 0, 0), c.want) << "rop2 " << c.rop;
    SelectObject(cv.dc, old);
    DeleteObject(pen);
  }
}

TEST(GdiRops, BlockTransfersWithTheNamedRasterOperations) {
  struct Case {
    DWORD rop;
    COLORREF src, dst, want;
  } cases[] = {
      {SRCCOPY, 0x00F0F0, 0x0F0F00, 0x00F0F0},   {SRCAND, 0x00F0F0, 0x00FF00, 0x00F000},
      {SRCPAINT, 0x00F0F0, 0x0F0000, 0x0FF0F0},  {SRCINVERT, 0x00F0F0, 0x00F000, 0x0000F0},
      {NOTSRCCOPY, 0x00F0F0, 0, 0xFF0F0F},       {DSTINVERT, 0, 0x00F0F0, 0xFF0F0F},
      {BLACKNESS, 0xFFFFFF, 0xFFFFFF, 0},        {WHITENESS, 0, 0, 0xFFFFFF},
      {PATCOPY, 0, 0, 0x00FF00},                 {PATINVERT, 0, 0x0000FF, 0x00FFFF},
      {SRCERASE, 0x00FFFF, 0x0000FF, 0x00FF00},  {MERGECOPY, 0x00FFFF, 0, 0x00FF00},
  };
  for (const Case& c : cases) {
    Canvas src(2, 2), dst(2, 2);
    SetPixel(src.dc, 1, 1, c.src);
    SetPixel(dst.dc, 0, 0, c.dst);
    // The pattern of the operations that take one. MERGECOPY keeps what source and pattern share,
    // 0x00FFFF and 0x00FF00 giving 0x00FF00; PATINVERT mixes the pattern into the destination by
    // XOR, 0x0000FF becoming 0x00FFFF.
    HBRUSH green = CreateSolidBrush(0x00FF00);
    HGDIOBJ old = SelectObject(dst.dc, green);
    // Copies from (1,1) to (0,0). The source is white at (0,0), so reading the wrong one of its
    // pixels gives another result wherever the operation uses the source.
    BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 1, 1, c.rop);
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), c.want) << std::hex << c.rop;
    EXPECT_EQ(GetPixel(dst.dc, 1, 1), RGB(255, 255, 255)) << "outside the block";
    SelectObject(dst.dc, old);
    DeleteObject(green);
  }
}

// Many one-pixel columns copied in one call leave the pixels a BitBlt of
// each column leaves: within a clip region with a hole, under a moved
// origin, with columns and source rows off the surfaces, with a column
// given twice, and from a source that is the destination itself.
TEST(GdiRops, ColumnsCopiedInOneCallAsBitBltCopiesEach) {
  struct Case {
    const char* what;
    // The destination columns, in the order they are copied. They need not be sorted, may repeat
    // and may lie off the surface.
    std::vector<int> xs;
    int y, cy, sx, sy;
    bool clip, moved, same_surface;
  } cases[] = {
      {"plain", {1, 4, 8}, 0, 12, 1, 0, false, false, false},
      {"unsorted, one twice", {8, 2, 8, 5}, 2, 7, 0, 3, false, false, false},
      {"clip with a hole", {0, 3, 4, 6, 9}, 0, 12, 2, 0, true, false, false},
      {"moved origin", {0, 2, 7}, 1, 9, 1, 1, false, true, false},
      {"columns off the surface", {-3, -1, 0, 9, 10, 14}, 0, 12, 0, 0, false, false, false},
      {"source rows off the source", {2, 6}, 0, 12, 1, 5, true, false, false},
      {"source column off the source", {2, 6}, 0, 12, 3, 0, false, false, false},
      {"the destination as source", {3, 7}, 0, 10, 0, 1, false, false, true},
      {"no rows", {3, 7}, 0, 0, 0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas src(3, 12), want(10, 12), got(10, 12);
    // Each source pixel has its own colour, with blue at 7; the destination's pixels have blue at
    // 200. A wrong column, a wrong row and a pixel not copied at all can each be told from the
    // values.
    for (int y = 0; y < 12; y++)
      for (int x = 0; x < 3; x++) SetPixel(src.dc, x, y, RGB(20 * y, 60 * x, 7));
    HRGN clip = CreateRectRgn(0, 1, 10, 11), hole = CreateRectRgn(2, 4, 7, 6);
    // The region is both an operand and the place for the result. What remains is rows 1 to 10
    // without the block of columns 2 to 6 in rows 4 and 5.
    CombineRgn(clip, clip, hole, RGN_DIFF);
    for (Canvas* cv : {&want, &got}) {
      for (int y = 0; y < 12; y++)
        for (int x = 0; x < 10; x++) SetPixel(cv->dc, x, y, RGB(x, y, 200));
      if (c.clip) SelectClipRgn(cv->dc, clip);
      // Set after the pixels were laid down, so only the copies are moved, by one column and two
      // rows.
      if (c.moved) SetViewportOrgEx(cv->dc, 1, 2, nullptr);
    }
    // The reference: one BitBlt for each column, in the order of the list, with the destination
    // itself as source where the case asks for it.
    for (int x : c.xs)
      BitBlt(want.dc, x, c.y, 1, c.cy, c.same_surface ? want.dc : src.dc, c.sx, c.sy, SRCCOPY);
    // Has to answer TRUE for every case, also when no rows are asked for or when some columns lie
    // off the surface.
    EXPECT_TRUE(MwBitBltColumns(got.dc, c.xs.data(), static_cast<int>(c.xs.size()), c.y, c.cy,
                                c.same_surface ? got.dc : src.dc, c.sx, c.sy));
    // The bitmaps' pixels, read past the clipping.
    std::vector<std::uint32_t> a(10 * 12), b(10 * 12);
    GetBitmapBits(want.bmp, static_cast<LONG>(a.size() * 4), a.data());
    GetBitmapBits(got.bmp, static_cast<LONG>(b.size() * 4), b.data());
    for (std::size_t k = 0; k < a.size(); k++) ASSERT_EQ(b[k], a[k]) << "x " << k % 10 << ", y " << k / 10;
    DeleteObject(clip);
    DeleteObject(hole);
  }
}

// A hatched brush fills a rectangle with the pixels the pattern operations
// take from it one by one (PATINVERT on black leaves the pattern, and what
// the brush leaves transparent stays black), in every hatch style, opaque
// and transparent, with the brush origin and the viewport moved.
TEST(GdiRops, HatchedFillsTakeTheBrushPixelsOfThePatternOperations) {
  const int styles[] = {HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
  for (int style : styles)
    for (int mode : {OPAQUE, TRANSPARENT})
      for (POINT org : {POINT{0, 0}, POINT{3, 5}}) {
        SCOPED_TRACE(testing::Message() << "style " << style << ", mode " << mode << ", origin " << org.x);
        Canvas fill(13, 11), pat(13, 11);
        // In opaque mode the gaps between the lines take the background colour set below; in
        // transparent mode they are left alone.
        HBRUSH hatch = CreateHatchBrush(style, RGB(10, 200, 30));
        for (Canvas* cv : {&fill, &pat}) {
          RECT all{0, 0, 13, 11};
          FillRect(cv->dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
          SetBkMode(cv->dc, mode);
          SetBkColor(cv->dc, RGB(90, 0, 160));
          SetBrushOrgEx(cv->dc, org.x, org.y, nullptr);
          // The two numbers are exchanged on purpose of the check: for (3,5) the brush origin is
          // (3,5) and the viewport origin (5,3), so confusing one with the other shifts the
          // pattern.
          SetViewportOrgEx(cv->dc, org.y, org.x, nullptr);
        }
        // With the viewport moved by (5,3) the rectangle ends at column 16 and row 13, past the 13
        // x 11 canvas, so that case also covers a fill cut by the edges.
        RECT r{1, 2, 11, 10};
        FillRect(fill.dc, &r, hatch);
        HGDIOBJ old = SelectObject(pat.dc, hatch);
        // PatBlt takes the brush from the DC, whereas FillRect above is handed it, so only this
        // canvas has the hatch selected, and it is put back before the brush is deleted.
        PatBlt(pat.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
        SelectObject(pat.dc, old);
        std::vector<std::uint32_t> a(13 * 11), b(13 * 11);
        GetBitmapBits(pat.bmp, static_cast<LONG>(a.size() * 4), a.data());
        GetBitmapBits(fill.bmp, static_cast<LONG>(b.size() * 4), b.data());
        for (std::size_t k = 0; k < a.size(); k++)
          ASSERT_EQ(b[k], a[k]) << "x " << k % 13 << ", y " << k / 13;
        DeleteObject(hatch);
      }
}

TEST(GdiRops, PatBltAndMonochromeSources) {
  Canvas cv(4, 4);
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, 0);
  HGDIOBJ old = SelectObject(cv.dc, hatch);
  SetBkMode(cv.dc, TRANSPARENT);
  // Only the first two rows are patterned; rows 2 and 3 stay white, which is why the inversion
  // below makes row 3 black throughout, while row 0 turns from "#..." into ".###".
  PatBlt(cv.dc, 0, 0, 4, 2, PATCOPY);
  EXPECT_EQ(cv.image()[0], "#...");
  PatBlt(cv.dc, 0, 0, 4, 4, DSTINVERT);
  EXPECT_EQ(cv.image()[0], ".###");
  EXPECT_EQ(cv.image()[3], "####");
  SelectObject(cv.dc, old);
  DeleteObject(hatch);
  // Monochrome to colour: black bits take the text colour, white bits the background.
  static const BYTE bits[] = {0x80, 0, 0, 0};   // 2 rows of 16 bits: first pixel white
  HBITMAP mono = CreateBitmap(2, 2, 1, 1, bits);
  HDC mdc = CreateCompatibleDC(nullptr);
  SelectObject(mdc, mono);
  Canvas out(2, 2);
  // The two colours are set on the destination's DC, since that is where a monochrome source gets
  // its colours in a copy to colour.
  SetTextColor(out.dc, RGB(255, 0, 0));
  SetBkColor(out.dc, RGB(0, 0, 255));
  BitBlt(out.dc, 0, 0, 2, 2, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(out.dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(out.dc, 1, 0), RGB(255, 0, 0));
  // The bitmap is still selected in this DC, so the DC has to go before the bitmap can be deleted.
  DeleteDC(mdc);
  DeleteObject(mono);
}

TEST(GdiRops, StretchBltScalesByWholePixels) {
  Canvas src(2, 1), dst(4, 2);
  SetPixel(src.dc, 0, 0, 0);
  // Each source pixel becomes a block of 2 x 2: the black one fills columns 0 and 1 of both rows,
  // the white one columns 2 and 3.
  StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.image(), (std::vector<std::string>{"##..", "##.."}));
}

TEST(GdiClip, ClipRectanglesAndRegionsLimitDrawing) {
  Canvas cv(6, 4);
  // Saves the DC without a clip; restoring it below removes the clip again, so the image can be
  // read whole.
  int saved = SaveDC(cv.dc);
  IntersectClipRect(cv.dc, 1, 1, 4, 3);
  RECT all{0, 0, 6, 4};
  FillRect(cv.dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(cv.dc, 0, 0), CLR_INVALID) << "outside the clip";
  RestoreDC(cv.dc, saved);
  EXPECT_EQ(cv.image(), (std::vector<std::string>{"......", ".###..", ".###..", "......"}));
  IntersectClipRect(cv.dc, 1, 1, 4, 3);
  // Taking column 2 out of columns 1 to 3 leaves two separate pieces. The clip box still spans
  // both, from 1 to 4, and only the answer COMPLEXREGION tells that there is a gap.
  ExcludeClipRect(cv.dc, 2, 0, 3, 4);
  RECT box;
  EXPECT_EQ(GetClipBox(cv.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.right, 4);
  SelectClipRgn(cv.dc, nullptr);
  FillRect(cv.dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HRGN a = CreateRectRgn(0, 0, 2, 4), b = CreateRectRgn(4, 0, 6, 4), both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
  SelectClipRgn(cv.dc, both);
  FillRect(cv.dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectClipRgn(cv.dc, nullptr);
  EXPECT_EQ(cv.image()[0], "##..##");
  EXPECT_TRUE(PtInRegion(both, 5, 3));
  EXPECT_FALSE(PtInRegion(both, 3, 3));
  HRGN x = CreateRectRgn(0, 0, 0, 0);
  // The union of a and b, mixed by XOR with a, leaves b alone. That is one rectangle again, so the
  // answer is SIMPLEREGION and its box begins at column 4.
  EXPECT_EQ(CombineRgn(x, both, a, RGN_XOR), SIMPLEREGION);
  RECT rb;
  GetRgnBox(x, &rb);
  EXPECT_EQ(rb.left, 4);
  for (HRGN r : {a, b, both, x}) DeleteObject(r);
}

TEST(GdiMapping, AnisotropicAndIsotropicScale) {
  Canvas cv(10, 10);
  SetMapMode(cv.dc, MM_ANISOTROPIC);
  SetWindowExtEx(cv.dc, 100, 100, nullptr);
  SetViewportExtEx(cv.dc, 10, 20, nullptr);
  SetViewportOrgEx(cv.dc, 1, 1, nullptr);
  POINT p{50, 50};
  LPtoDP(cv.dc, &p, 1);
  // 50 units at 10 pixels to 100 units are 5, and the viewport origin adds 1. Down the page the
  // scale is 20 to 100, so 50 becomes 10 and then 11.
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 11);
  DPtoLP(cv.dc, &p, 1);
  EXPECT_EQ(p.x, 50);
  SetMapMode(cv.dc, MM_ISOTROPIC);
  SetWindowExtEx(cv.dc, 100, 100, nullptr);
  SetViewportExtEx(cv.dc, 10, 20, nullptr);
  SIZE vp;
  GetViewportExtEx(cv.dc, &vp);
  EXPECT_EQ(vp.cx, 10);
  // The extents ask for 10 and 20 pixels to the same 100 units. The smaller scale is taken for
  // both, so the height is cut from 20 to 10.
  EXPECT_EQ(vp.cy, 10) << "isotropic keeps one scale";
}

// Many live objects whose handles share places in the lookup's kept
// entries, looked up in turn, some deleted between lookups, DCs among them:
// every handle finds its own object while it lives and none once deleted.
// Drawing calls on several DCs in turn each reach their own DC's state, a
// DC deleted right after it was used refuses every call, and selecting the
// pen or brush a DC holds already gives it back and keeps it selected.
TEST(GdiObjects, CallsReachTheirOwnDcAndADeletedOneNone) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0)), blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  const struct {
    HDC dc;
    int rop;
  } turns[] = {{a, R2_XORPEN}, {b, R2_NOT}, {a, R2_COPYPEN}, {a, R2_MERGEPEN}, {b, R2_NOTXORPEN}, {b, R2_MASKPEN}};
  // The test's own record of what each DC should hold. After every change both DCs are asked, so a
  // setting that reached the wrong DC is noticed at once.
  int rop_a = GetROP2(a), rop_b = GetROP2(b);
  for (const auto& t : turns) {
    // SetROP2 answers the operation set before, which here must be the one last given to this DC
    // and not the one last given to the other.
    EXPECT_EQ(SetROP2(t.dc, t.rop), t.dc == a ? rop_a : rop_b);
    (t.dc == a ? rop_a : rop_b) = t.rop;
    EXPECT_EQ(GetROP2(a), rop_a);
    EXPECT_EQ(GetROP2(b), rop_b);
  }
  const HGDIOBJ stock_pen = SelectObject(a, red);
  EXPECT_EQ(SelectObject(a, red), HGDIOBJ(red)) << "the pen held already";
  // Red is selected in a at this moment as well. A pen may be held by two DCs, and b answers with
  // the stock pen it had held itself.
  EXPECT_EQ(SelectObject(b, red), stock_pen) << "b held its own pen";
  EXPECT_EQ(SelectObject(a, blue), HGDIOBJ(red));
  EXPECT_EQ(GetCurrentObject(a, OBJ_PEN), HGDIOBJ(blue));
  EXPECT_EQ(GetCurrentObject(b, OBJ_PEN), HGDIOBJ(red));
  // The refusal leaves the pen alive. It can be deleted at the end of the test because a gets its
  // stock pen back on the next line.
  EXPECT_FALSE(DeleteObject(blue)) << "selected in a";
  SelectObject(a, stock_pen);
  SelectObject(b, stock_pen);
  // Uses b immediately before it is deleted, so a lookup that remembers the DC last used would
  // still have it at hand for the calls that follow.
  EXPECT_EQ(SetROP2(b, R2_XORPEN), rop_b);
  EXPECT_TRUE(DeleteDC(b));
  // A refused call answers 0, or nullptr from SelectObject; none of the raster operations used
  // here has the value 0, so the two cannot be confused.
  EXPECT_EQ(SetROP2(b, R2_COPYPEN), 0) << "a deleted DC";
  EXPECT_EQ(GetROP2(b), 0);
  EXPECT_EQ(SelectObject(b, red), nullptr);
  EXPECT_FALSE(Rectangle(b, 0, 0, 4, 4));
  EXPECT_EQ(GetROP2(a), rop_a) << "the other DC is untouched";
  DeleteDC(a);
  DeleteObject(red);
  DeleteObject(blue);
}

TEST(GdiObjects, HandlesFindTheirOwnObjectsUntilDeleted) {
  std::vector<HPEN> pens;
  // Width and colour are worked out from the index, so a handle that finds another pen is told by
  // its values. Red and green together differ for every index used here.
  for (int i = 0; i < 300; i++) pens.push_back(CreatePen(PS_SOLID, 1 + i % 7, RGB(i & 255, i / 3, 7)));
  std::vector<HDC> dcs;
  for (int i = 0; i < 20; i++) dcs.push_back(CreateCompatibleDC(nullptr));
  // Goes through all handles and compares each living one with the values of its index. An entry
  // set to nullptr stands for a deleted object and is passed over.
  auto check = [&](int round) {
    for (int i = 0; i < int(pens.size()); i++) {
      LOGPEN lp{};
      const int got = GetObject(pens[std::size_t(i)], sizeof lp, &lp);
      if (pens[std::size_t(i)] == nullptr) continue;
      ASSERT_EQ(got, int(sizeof lp)) << "pen " << i << " round " << round;
      EXPECT_EQ(lp.lopnColor, RGB(i & 255, i / 3, 7)) << "pen " << i << " round " << round;
      EXPECT_EQ(lp.lopnWidth.x, 1 + i % 7) << "pen " << i << " round " << round;
    }
    for (HDC dc : dcs)
      if (dc) EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(dc)), DWORD(OBJ_MEMDC)) << "round " << round;
  };
  check(0);
  check(1);
  std::vector<HGDIOBJ> gone;
  // Rounds 2, 3 and 4 each start at their own index and go on in steps of five, so they delete
  // different pens: 2, 7, 12 and so on, then 3, 8, 13, then 4, 9, 14.
  for (int round = 2; round < 5; round++) {
    for (std::size_t i = std::size_t(round); i < pens.size(); i += 5) {
      if (!pens[i]) continue;
      EXPECT_TRUE(DeleteObject(pens[i]));
      gone.push_back(pens[i]);
      pens[i] = nullptr;
    }
    if (dcs[std::size_t(round)]) {
      DeleteDC(dcs[std::size_t(round)]);
      gone.push_back(reinterpret_cast<HGDIOBJ>(dcs[std::size_t(round)]));
      dcs[std::size_t(round)] = nullptr;
    }
    // The list keeps growing, so handles deleted in round 2 are asked for again in rounds 3 and 4,
    // after new pens were made. A new object must therefore not be given the value of one deleted
    // shortly before.
    for (HGDIOBJ h : gone) {
      EXPECT_EQ(GetObjectType(h), 0u) << "round " << round;
      LOGPEN lp{};
      EXPECT_EQ(GetObject(h, sizeof lp, &lp), 0) << "round " << round;
    }
    // New objects made after the deletions are found too.
    pens.push_back(CreatePen(PS_SOLID, 1 + int(pens.size()) % 7, RGB(int(pens.size()) & 255, int(pens.size()) / 3, 7)));
    check(round);
  }
  for (HPEN p : pens)
    if (p) DeleteObject(p);
  for (HDC dc : dcs)
    if (dc) DeleteDC(dc);
}

TEST(GdiObjects, StockAndSelectedObjectsSurviveDeletion) {
  Canvas cv(2, 2);
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), DWORD(OBJ_PEN));
  // Deleting a stock object answers TRUE but has no effect, as the type asked for again on the
  // next line shows.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), DWORD(OBJ_PEN));
  HPEN p = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(cv.dc, p);
  EXPECT_FALSE(DeleteObject(p)) << "still selected";
  LOGPEN lp;
  EXPECT_EQ(GetObject(p, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  SelectObject(cv.dc, old);
  EXPECT_TRUE(DeleteObject(p));
  EXPECT_EQ(GetObjectType(p), 0u);
  int level = SaveDC(cv.dc);
  SetTextColor(cv.dc, RGB(9, 9, 9));
  // Takes the level SaveDC answered. The text colour set in between is dropped and the black of a
  // new DC is back.
  RestoreDC(cv.dc, level);
  EXPECT_EQ(GetTextColor(cv.dc), RGB(0, 0, 0));
}

// Bounding box of non-white pixels.
RECT inkBox(const Canvas& cv) {
  // Starts inside out, so the first ink pixel sets all four sides. Right and bottom are one past
  // the last ink pixel. A canvas without ink gives the box back with right and bottom at -1.
  RECT r{cv.w, cv.h, -1, -1};
  for (int y = 0; y < cv.h; y++)
    for (int x = 0; x < cv.w; x++)
      if (GetPixel(cv.dc, x, y) != RGB(255, 255, 255)) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

TEST(GdiText, TextLandsWhereTheAlignmentPutsIt) {
  Canvas cv(200, 80);
  // A negative height asks for the height of the characters without the space above them, so the
  // whole cell, tmHeight, is at least 16.
  HFONT f = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SelectObject(cv.dc, f);
  SetBkMode(cv.dc, TRANSPARENT);
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc, &tm);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmHeight, 16);
  SIZE sz;
  GetTextExtentPoint32(cv.dc, "HHHH", 4, &sz);
  EXPECT_EQ(sz.cy, tm.tmHeight);
  TextOut(cv.dc, 20, 10, "HHHH", 4);
  RECT ink = inkBox(cv);
  // The first stem may stand a little to the right of the starting point, since a glyph has some
  // empty room at its side; three pixels are allowed for it.
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.left, 23);
  EXPECT_LE(ink.right, 20 + sz.cx);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 10 + tm.tmAscent + 1) << "capitals sit on the baseline";
  Canvas base(200, 80);
  SelectObject(base.dc, f);
  // Here the point given is the right end of the text on its baseline, so the ink must end just
  // before column 100 and near row 40.
  SetTextAlign(base.dc, TA_BASELINE | TA_RIGHT);
  SetBkMode(base.dc, TRANSPARENT);
  TextOut(base.dc, 100, 40, "HHHH", 4);
  RECT b = inkBox(base);
  EXPECT_LE(b.right, 100);
  EXPECT_GE(b.right, 100 - 3);
  EXPECT_LE(b.bottom, 41);
  EXPECT_GE(b.bottom, 39);
  // The font is selected in two DCs, and both have to let go of it before it can be deleted.
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(base.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(GdiText, RotatedTextRunsUpwards) {
  Canvas cv(60, 120);
  // The angles are in tenths of a degree, so 900 is a quarter turn counter-clockwise, and the text
  // runs up from its starting point.
  HFONT f = CreateFont(-14, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(cv.dc, f);
  SetBkMode(cv.dc, TRANSPARENT);
  TextOut(cv.dc, 10, 100, "HHHHHH", 6);
  RECT ink = inkBox(cv);
  EXPECT_LE(ink.bottom, 101);
  EXPECT_LT(ink.top, 60) << "six characters reach well above the start";
  EXPECT_GE(ink.left, 10) << "the top of the glyphs faces left: cell lies right of x";
  // Across the direction of the text the ink is no wider than about one line of 14-pixel
  // characters, which text running to the right would exceed.
  EXPECT_LE(ink.right - ink.left, 20);
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(GdiText, VerticalTextIsTheHorizontalTextTurnedAQuarterToTheLeft) {
  // The horizontal run at (0, 0), top-left aligned, is the reference: its
  // pixel (u, v) lands at (x + v, y - 1 - u) turned, shifted left by the
  // cell's part above the reference line for the other alignments.
  Canvas flat(40, 24);
  HFONT f = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(flat.dc, f);
  SetBkMode(flat.dc, TRANSPARENT);
  TextOut(flat.dc, 0, 0, "Ab", 2);
  TEXTMETRIC tm{};
  GetTextMetrics(flat.dc, &tm);
  struct Case {
    UINT align;
    // Top alignment puts the cell's upper edge on x, baseline alignment moves it left by the
    // ascent, and bottom alignment by the whole height.
    int shift;   // of the cell's top edge from x
  } cases[] = {{TA_TOP | TA_LEFT, 0}, {TA_BASELINE | TA_LEFT, -tm.tmAscent}, {TA_BOTTOM | TA_LEFT, -tm.tmHeight}};
  for (const Case& c : cases) {
    Canvas turned(60, 60);
    SelectObject(turned.dc, f);
    SetBkMode(turned.dc, TRANSPARENT);
    SetTextAlign(turned.dc, c.align);
    const int x = 30, y = 50;
    ASSERT_TRUE(MwVerticalTextOut(turned.dc, x, y, "Ab", 2));
    int ink = 0, wrong = 0;
    for (int v = 0; v < 24; ++v)
      for (int u = 0; u < 40; ++u) {
        // With top alignment the flat pixel (3,2) is looked for at (32,46): two columns right of x
        // = 30, and three rows above row 49, the first row of the upward text.
        const int tx = x + c.shift + v, ty = y - 1 - u;
        if (tx < 0 || ty < 0 || tx >= 60) continue;
        // Counting the ink as well keeps the test from passing when both canvases are empty. White
        // pixels are compared too, so stray ink next to the glyphs counts as wrong.
        ink += GetPixel(flat.dc, u, v) != RGB(255, 255, 255);
        wrong += GetPixel(flat.dc, u, v) != GetPixel(turned.dc, tx, ty);
      }
    EXPECT_GT(ink, 20) << c.align;
    EXPECT_EQ(wrong, 0) << "alignment " << c.align;
    SelectObject(turned.dc, GetStockObject(SYSTEM_FONT));
  }
  SelectObject(flat.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// A font made turned (escapement 900) already has upward glyphs: vertical
// text in it reads as the horizontal font's text turned, not with each
// glyph turned once more.
TEST(GdiText, VerticalTextInATurnedFontReadsUpwards) {
  HFONT flat = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HFONT turned = CreateFont(-16, 0, 900, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  // Draws the same upward text in the given font and answers, pixel by pixel, which ones are dark.
  // The limit at half brightness turns softened glyph edges into a plain yes or no.
  auto ink = [](HFONT f) {
    auto cv = std::make_unique<Canvas>(40, 80);
    SelectObject(cv->dc, f);
    SetBkMode(cv->dc, TRANSPARENT);
    SetTextAlign(cv->dc, TA_BOTTOM | TA_LEFT);
    MwVerticalTextOut(cv->dc, 10, 70, "LF7", 3);
    std::vector<bool> mask;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 40; ++x) mask.push_back(GetRValue(GetPixel(cv->dc, x, y)) < 128);
    SelectObject(cv->dc, GetStockObject(SYSTEM_FONT));
    return mask;
  };
  const std::vector<bool> want = ink(flat), got = ink(turned);
  int both = 0, either = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    both += want[i] && got[i];
    either += want[i] || got[i];
  }
  ASSERT_GT(either, 40);
  // Asks that more than seven tenths of the pixels inked in either picture are inked in both: of
  // 100 at least 71. Glyphs turned once more would cover quite different pixels.
  EXPECT_GT(both * 10, either * 7) << "the same upward text, " << both << " of " << either << " ink pixels shared";
  DeleteObject(flat);
  DeleteObject(turned);
}

// Upward text under a clip (one box, several bands with a hole, a box
// cutting the run's first cell) leaves the unclipped run's pixels inside the
// clip and nothing outside it.
TEST(GdiText, VerticalTextKeepsInsideTheClip) {
  constexpr int kW = 64, kH = 48;
  HFONT f = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  // Answers a finished canvas through a pointer, because the comparison needs the whole and the
  // clipped drawing at the same time.
  auto draw = [&](HRGN clip) {
    auto cv = std::make_unique<Canvas>(kW, kH);
    SelectClipRgn(cv->dc, clip);
    SelectObject(cv->dc, f);
    SetBkMode(cv->dc, TRANSPARENT);
    MwVerticalTextOut(cv->dc, 20, 44, "WgA", 3);
    MwVerticalTextOut(cv->dc, 52, 30, "qy", 2);
    SelectObject(cv->dc, GetStockObject(SYSTEM_FONT));
    // Removes the clip before the canvas is handed out, so GetPixel can read every pixel of it,
    // also those the drawing was kept from.
    SelectClipRgn(cv->dc, nullptr);
    return cv;
  };
  const auto whole = draw(nullptr);
  for (const ClipCase& clip : clip_cases()) {
    const auto part = draw(clip.rgn);
    int ink = 0, wrong = 0;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) {
        const bool in = clip.rgn == nullptr || PtInRegion(clip.rgn, x, y);
        ink += in && GetPixel(whole->dc, x, y) != RGB(255, 255, 255);
        // Inside the clip the pixel has to equal that of the unclipped drawing; outside it has to
        // be white, the colour of an untouched canvas.
        wrong += GetPixel(part->dc, x, y) != (in ? GetPixel(whole->dc, x, y) : RGB(255, 255, 255));
      }
    // Makes sure the clip actually contains some text, without which the comparison would say
    // little.
    EXPECT_GT(ink, 20) << clip.name;
    EXPECT_EQ(wrong, 0) << "clip " << clip.name;
    if (clip.rgn) DeleteObject(clip.rgn);
  }
  DeleteObject(f);
}

TEST(GdiText, AFontsWidthFollowsTheXScaleOfTheMapping) {
  // A page mapped with x and y scales apart (as a printed tree stretched to
  // its page): a font with a width keeps the layout's proportions.
  Canvas cv(200, 100);
  HFONT f = CreateFont(12, 7, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier");
  SelectObject(cv.dc, f);
  SIZE plain{}, mapped{};
  GetTextExtentPoint32(cv.dc, "abcdefghij", 10, &plain);
  EXPECT_NEAR(plain.cx, 70, 10) << "ten characters of width 7";
  SetMapMode(cv.dc, MM_ANISOTROPIC);
  SetWindowExtEx(cv.dc, 100, 100, nullptr);
  // One unit is now four pixels high and still one pixel wide. Had the width been taken from the
  // height's scale, ten characters would measure about 280 pixels instead of 70.
  SetViewportExtEx(cv.dc, 100, 400, nullptr);   // y stretched four times, x kept
  TEXTMETRIC tm{};
  GetTextMetrics(cv.dc, &tm);
  GetTextExtentPoint32(cv.dc, "abcdefghij", 10, &mapped);
  EXPECT_NEAR(mapped.cx, plain.cx, 10) << "the width follows x, not the height";
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(GdiPalette, AnimatedEntriesColourWhatIsDrawnAfter) {
  // LOGPALETTE ends in an array of one entry, so the second entry is supplied by the member that
  // directly follows it. Only the first entry is marked as reserved.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[1];
  } lp{{0x300, 2, {{0, 200, 0, PC_RESERVED}}}, {{0, 0, 200, 0}}};
  HPALETTE pal = CreatePalette(&lp.head);
  Canvas cv(4, 1);
  SelectPalette(cv.dc, pal, FALSE);
  RealizePalette(cv.dc);
  auto draw_at = [&](int x, COLORREF c) {
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ old = SelectObject(cv.dc, pen);
    MoveToEx(cv.dc, x, 0, nullptr);
    LineTo(cv.dc, x + 1, 0);
    SelectObject(cv.dc, old);
    DeleteObject(pen);
  };
  draw_at(0, PALETTEINDEX(0));
  EXPECT_EQ(GetPixel(cv.dc, 0, 0), RGB(0, 200, 0)) << "a palette index takes the entry's colour";
  // Entries 0 and 1 exchanged: only the reserved one changes.
  PALETTEENTRY swapped[2] = {{0, 0, 200, PC_RESERVED}, {0, 200, 0, PC_RESERVED}};
  // Succeeds although entry 1 is not reserved: such an entry is passed over without making the
  // call fail.
  ASSERT_TRUE(AnimatePalette(pal, 0, 2, swapped));
  PALETTEENTRY now[2];
  ASSERT_EQ(GetPaletteEntries(pal, 0, 2, now), 2u);
  EXPECT_EQ(now[0].peBlue, 200);
  EXPECT_EQ(now[1].peBlue, 200) << "an entry not reserved keeps its colour";
  draw_at(1, PALETTEINDEX(0));
  EXPECT_EQ(GetPixel(cv.dc, 1, 0), RGB(0, 0, 200)) << "drawn after the animation";
  EXPECT_EQ(GetPixel(cv.dc, 0, 0), RGB(0, 200, 0)) << "drawn before it stays (true colour)";
  // Entries 1 and 2 are asked for, but the palette has only 0 and 1.
  EXPECT_FALSE(AnimatePalette(pal, 1, 2, swapped)) << "past the last entry";
  EXPECT_FALSE(AnimatePalette(nullptr, 0, 1, swapped));
  // The palette is exchanged for the default one before it is deleted, in the same way as a
  // selected pen or font.
  SelectPalette(cv.dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(pal);
}

TEST(GdiText, DrawTextFormatsLinesAndMeasures) {
  Canvas cv(200, 100);
  HGDIOBJ old = SelectObject(cv.dc, GetStockObject(ANSI_VAR_FONT));
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc, &tm);
  RECT r{0, 0, 60, 0};
  // With DT_CALCRECT nothing is drawn: the given width of 60 limits the lines, and the height
  // needed is written to r.bottom, which started at 0. That is why the canvas is still empty for
  // the ink check below.
  int h = DrawText(cv.dc, "one two three four", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(h, 2 * tm.tmHeight);
  EXPECT_EQ(r.bottom, h);
  EXPECT_LE(r.right, 60);
  RECT single{0, 0, 200, 0};
  // The '&' marks the following character and is not shown itself, so the width must be that of
  // "abc".
  DrawText(cv.dc, "a&bc", -1, &single, DT_CALCRECT | DT_SINGLELINE);
  SIZE abc;
  GetTextExtentPoint32(cv.dc, "abc", 3, &abc);
  EXPECT_EQ(single.right, abc.cx) << "the prefix character takes no room";
  RECT centre{0, 0, 200, 100};
  DrawText(cv.dc, "X", 1, &centre, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  RECT ink = inkBox(cv);
  // The middle of the ink only has to come close to the middle of the rectangle, since the cell is
  // centred and a glyph does not fill its cell evenly. The allowance is 3 pixels across and half a
  // line down.
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50, tm.tmHeight / 2);
  SelectObject(cv.dc, old);
}

// ---- painting windows ------------------------------------------------------

std::vector<UINT> g_paintLog;

LRESULT paintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Logged before the message is handled. BeginPaint sends WM_ERASEBKGND from within WM_PAINT, so
  // the log shows the paint first and the erase second, though the erase comes before the drawing.
  if (m == WM_ERASEBKGND || m == WM_PAINT || m == WM_NCPAINT) g_paintLog.push_back(m);
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint marks the update region as done. Without it the window would still need painting,
    // and pump would be given WM_PAINT again and again without coming to an end.
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, rc.right, rc.bottom);
    EndPaint(h, &ps);
    return 0;
  }
  // Everything else goes to the default handling, which also erases the background with the brush
  // of the window class.
  return DefWindowProc(h, m, w, l);
}

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Windows left over from another test would cover parts of the screen and add their own
    // messages to the log, so each test starts without any.
    MwResetWindows();
    WNDCLASS wc{};
    wc.lpfnWndProc = paintProc;
    wc.lpszClassName = "PaintWindow";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&wc);
    g_paintLog.clear();
  }
  void TearDown() override {
    // The windows go first, because a class cannot be unregistered while a window of it exists.
    MwResetWindows();
    UnregisterClass("PaintWindow", nullptr);
  }
  // Handles whatever is waiting and returns when nothing is left. WM_PAINT is found here as well,
  // for as long as a window has an update region.
  static void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
};

TEST_F(PaintTest, InvalidRegionsProduceOnePaintWithEraseFirst) {
  HWND h = CreateWindow("PaintWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
  pump();
  EXPECT_EQ(g_paintLog, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND})) << "BeginPaint erases";
  // The line runs from (0,0) towards (40,30), falling 3 rows in 4 columns, so it passes through
  // (4,3). The pixel (20,5) lies well off it and shows the background.
  EXPECT_EQ(MwScreenPixel(4, 3), RGB(0, 0, 0)) << "the diagonal is drawn";
  EXPECT_EQ(MwScreenPixel(20, 5), RGB(255, 255, 255)) << "the background is erased";
  g_paintLog.clear();
  RECT a{0, 0, 5, 5}, b{30, 20, 35, 25};
  // The two corners are apart, yet one WM_PAINT serves both. The update rectangle is the box
  // around them, so its right side is that of b, 35.
  InvalidateRect(h, &a, FALSE);
  InvalidateRect(h, &b, FALSE);
  RECT upd;
  EXPECT_TRUE(GetUpdateRect(h, &upd, FALSE));
  EXPECT_EQ(upd.right, 35);
  pump();
  EXPECT_EQ(g_paintLog, (std::vector<UINT>{WM_PAINT})) << "invalidations accumulate; no erase asked";
  EXPECT_FALSE(GetUpdateRect(h, &upd, FALSE));
  ValidateRect(h, nullptr);
  MSG m;
  // Looks for a paint message only, and leaves the queue as it is. None may be waiting, since the
  // update region was emptied by the paint and then by ValidateRect.
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintTest, PaintingIsClippedToTheUpdateRegionAndChildren) {
  HWND h = CreateWindow("PaintWindow", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 40, 40, nullptr,
                        nullptr, nullptr, nullptr);
  pump();
  // Paint black over everything without validating through BeginPaint's region.
  HDC dc = GetDC(h);
  RECT all{0, 0, 40, 40};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(h, dc);
  RECT part{20, 0, 40, 10};
  // Only columns 20 to 39 of rows 0 to 9 are marked. The TRUE asks for the background to be
  // erased, which turns the black there back to white.
  InvalidateRect(h, &part, TRUE);
  // Has the window painted at once, so no call of pump is needed before the pixels are read.
  UpdateWindow(h);
  EXPECT_EQ(MwScreenPixel(30, 5), RGB(255, 255, 255)) << "erased inside the update region";
  EXPECT_EQ(MwScreenPixel(5, 30), RGB(0, 0, 0)) << "untouched outside it";
  HWND c = CreateWindow("PaintWindow", "", WS_CHILD | WS_VISIBLE, 10, 10, 10, 10, h, nullptr, nullptr, nullptr);
  pump();
  HDC pdc = GetDC(h);
  FillRect(pdc, &all, reinterpret_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  ReleaseDC(h, pdc);
  // The child covers (10,10) to (19,19). Its own diagonal passes through (15,15), so at (15,12)
  // its white background is seen, and grey there would mean that the parent had drawn over it.
  EXPECT_EQ(MwScreenPixel(15, 12), RGB(255, 255, 255)) << "WS_CLIPCHILDREN keeps the child";
  EXPECT_EQ(MwScreenPixel(5, 12), RGB(128, 128, 128));
  ShowWindow(c, SW_HIDE);
  pump();
  // Hiding the child uncovers that part of the parent. White shows that the parent erased it
  // again, since the grey fill had not reached this place.
  EXPECT_EQ(MwScreenPixel(15, 12), RGB(255, 255, 255)) << "the parent repaints the uncovered area";
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndInvalidatesTheRest) {
  HWND h = CreateWindow("PaintWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  pump();
  HDC dc = GetDC(h);
  SetPixel(dc, 5, 5, RGB(255, 0, 0));
  ReleaseDC(h, dc);
  // The contents move three columns to the right, so the pixel set at (5,5) is found at (8,5), and
  // columns 0 to 2 have nothing to show and must be painted.
  ScrollWindow(h, 3, 0, nullptr, nullptr);
  EXPECT_EQ(MwScreenPixel(8, 5), RGB(255, 0, 0));
  RECT upd;
  ASSERT_TRUE(GetUpdateRect(h, &upd, FALSE));
  EXPECT_EQ(upd.left, 0);
  EXPECT_EQ(upd.right, 3);
}

// A child window cuts the scrolled area into several rectangles: each
// moved pixel still comes from where the contents were before the scroll,
// whichever way the scroll goes (a copy into one rectangle must not
// overwrite the source of the next).
TEST_F(PaintTest, ScrollWindowAroundAChildMovesEveryPixelFromItsOldPlace) {
  struct Case {
    int dx, dy;
  } cases[] = {{0, 7}, {0, -7}, {5, 0}, {-5, 0}, {4, 6}, {-4, -6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    HWND h = CreateWindow("PaintWindow", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 60, 60, nullptr, nullptr,
                          nullptr, nullptr);
    HWND child =
        CreateWindow("PaintWindow", "", WS_CHILD | WS_VISIBLE, 24, 20, 8, 4, h, nullptr, nullptr, nullptr);
    pump();
    // Every pixel outside the child its own colour, from its place.
    auto colour = [](int x, int y) { return RGB(x * 4, y * 4, 100); };
    HDC dc = GetDC(h);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) SetPixel(dc, x, y, colour(x, y));
    ReleaseDC(h, dc);
    // With a scroll rectangle, the window's children keep their pixels.
    const RECT all{0, 0, 60, 60};
    ScrollWindow(h, c.dx, c.dy, &all, &all);
    int wrong = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        // The place the pixel at (x, y) should have come from. With a scroll by (4,6) the pixel at
        // (10,10) must show the colour of (6,4).
        const int fx = x - c.dx, fy = y - c.dy;
        const bool in_child = x >= 24 && x < 32 && y >= 20 && y < 24;
        const bool from_child = fx >= 24 && fx < 32 && fy >= 20 && fy < 24;
        // Left out are the child's own pixels, places whose contents would have come from under
        // the child, and places whose source lies outside the window. None of these has a parent
        // pixel to be compared with.
        if (in_child || from_child || fx < 0 || fy < 0 || fx >= 60 || fy >= 60) continue;
        wrong += MwScreenPixel(x, y) != colour(fx, fy);
      }
    EXPECT_EQ(wrong, 0);
    // Each scroll direction gets a new pair of windows, so the update region and the pixels of one
    // case do not reach into the next.
    DestroyWindow(child);
    DestroyWindow(h);
  }
}

// A child the scroll leaves in place is not exposed by it: the update is
// the uncovered strip, and beside the child only what its old place
// should have supplied; the child's own pixels are not part of it.
TEST_F(PaintTest, ScrollWindowLeavesAChildsAreaOutOfTheUpdate) {
  // Scrolling the area of columns 4 to 59 left by 5 uncovers columns 55 to 59. A child at columns
  // 0 to 7 would have supplied places left of column 4, outside the area, so only the strip
  // remains. One at 24 to 31 would have supplied 19 to 26; without its own pixels that leaves 19
  // to 23, and the box around that and the strip starts at 19.
  struct Case {
    const char* what;
    RECT child;
    RECT expected;
  } cases[] = {
      {"a child across the area's left edge", {0, 20, 8, 24}, {55, 0, 60, 60}},
      {"a child inside the area", {24, 20, 32, 24}, {19, 0, 60, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND h = CreateWindow("PaintWindow", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 60, 60, nullptr,
                          nullptr, nullptr, nullptr);
    HWND child = CreateWindow("PaintWindow", "", WS_CHILD | WS_VISIBLE, c.child.left, c.child.top,
                              c.child.right - c.child.left, c.child.bottom - c.child.top, h, nullptr, nullptr,
                              nullptr);
    pump();
    const RECT area{4, 0, 60, 60};
    ScrollWindow(h, -5, 0, &area, &area);
    RECT upd{};
    ASSERT_TRUE(GetUpdateRect(h, &upd, FALSE));
    EXPECT_EQ(upd.left, c.expected.left);
    EXPECT_EQ(upd.top, c.expected.top);
    EXPECT_EQ(upd.right, c.expected.right);
    EXPECT_EQ(upd.bottom, c.expected.bottom);
    DestroyWindow(child);
    DestroyWindow(h);
  }
}

TEST_F(PaintTest, WindowAndScreenSaveAsPng) {
  qls_test::TempDir dir;
  HWND h = CreateWindow("PaintWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  pump();
  std::string path = dir.path() + "/w.png";
  ASSERT_TRUE(MwSaveWindowPng(h, path.c_str()));
  std::ifstream in(path, std::ios::binary);
  // Filled with zeros, so a file that is too short or cannot be opened fails the comparison
  // instead of comparing leftover memory. The letters "PNG" are the second to fourth byte of such
  // a file.
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  // The directory does not exist, so the file cannot be made and the call has to answer FALSE.
  EXPECT_FALSE(MwSaveScreenPng((dir.path() + "/missing/x.png").c_str()));
}

}  // namespace

namespace {

// CreateDC("DISPLAY") is an information context on the screen: the screen's
// resolution and colour depth, text measured in the screen's fonts; any
// other driver name that is not the printer gives none.
TEST(GdiDisplayContext, AnswersForTheScreenAndMeasuresText) {
  // Set before the DC is created, so HORZRES and VERTRES below have known values to be compared
  // with.
  MwSetScreenSize(800, 600);
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 600);
  HFONT font = CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 0, 3, 2, 1, 0x22, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32(dc, "Floorplan", 9, &size));
  EXPECT_GT(size.cx, 20);
  EXPECT_GT(size.cy, 10);
  SelectObject(dc, old);
  DeleteObject(font);
  EXPECT_TRUE(DeleteDC(dc));
  // The driver name is found in small letters too.
  HDC lower = CreateDC("display", nullptr, nullptr, nullptr);
  EXPECT_NE(lower, nullptr);
  DeleteDC(lower);
  EXPECT_EQ(CreateDC("NOSUCH", "NOSUCH", nullptr, nullptr), nullptr);
}

}  // namespace
