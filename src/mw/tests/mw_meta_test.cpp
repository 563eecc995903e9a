// Metafiles: a picture recorded on a metafile DC and played into a memory
// DC equals the same drawing made there directly, for a table of drawings
// (objects the program deleted before the playing included); playing keeps
// the target DC's own state; the calls a metafile refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mw/mw_windows.h"

namespace {

constexpr int kW = 120, kH = 80;

// A light grey memory DC of kW x kH.
struct Canvas {
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  Canvas() {
    // A new memory DC holds a 1 x 1 bitmap, so the real bitmap must be selected before the fill or
    // the grey would go nowhere.
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateBitmap(kW, kH, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
    RECT r{0, 0, kW, kH};
    HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
    FillRect(dc, &r, grey);
    DeleteObject(grey);
  }
  ~Canvas() {
    // A bitmap can't be deleted while a DC still holds it, so the old one goes back in first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  // Row by row from the top, so entry k is pixel (k % 120, k / 120): entry 1450 is x = 10, y = 12.
  std::vector<COLORREF> pixels() const {
    std::vector<COLORREF> v;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) v.push_back(GetPixel(dc, x, y));
    return v;
  }
};

// A small two-colour source for the block transfers.
struct Source {
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  Source() {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateBitmap(16, 16, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
    // Diagonal stripes: (0,0) is yellow, (1,0) and (2,0) are blue, (3,0) is yellow again. A copy
    // that is shifted by one pixel therefore differs.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) SetPixel(dc, x, y, (x + y) % 3 ? RGB(0, 0, 255) : RGB(255, 255, 0));
  }
  ~Source() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

using Drawing = std::function<void(HDC)>;

// Each draw runs twice, once on the canvas and once on the recording DC, so it has to create and
// delete its own objects and draw the same both times.
struct Case {
  const char* what;
  Drawing draw;
};

// The last drawing keeps a reference to src, so it may be called only while that Source is alive.
std::vector<Case> drawings(const Source& src) {
  return {
      {"pens, brushes and shapes, the objects deleted after use",
       [](HDC dc) {
         HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
         HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(0, 120, 0));
         HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush);
         Rectangle(dc, 5, 5, 60, 40);
         Ellipse(dc, 50, 20, 110, 70);
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         // The arc runs counterclockwise from the ray through (50,60) to the one through (10,60),
         // which gives about the upper half of the ellipse.
         Pie(dc, 10, 40, 50, 78, 50, 60, 10, 60);
         SelectObject(dc, op);
         SelectObject(dc, ob);
         DeleteObject(pen);
         DeleteObject(brush);
       }},
      {"lines, a dashed pen and XOR",
       [](HDC dc) {
         HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
         HGDIOBJ op = SelectObject(dc, dash);
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 119, 79);
         POINT zig[] = {{10, 70}, {30, 50}, {50, 70}, {70, 50}};
         Polyline(dc, zig, 4);
         // XOR with the white pen flips all bits below it: grey 200 becomes 55. The result depends
         // on what was drawn before, so the playing order matters too.
         SetROP2(dc, R2_XORPEN);
         SelectObject(dc, GetStockObject(WHITE_PEN));
         MoveToEx(dc, 0, 40, nullptr);
         LineTo(dc, 120, 40);
         SelectObject(dc, op);
         DeleteObject(dash);
       }},
      {"text in a font, colours and alignment, DrawText, vertical text",
       [](HDC dc) {
         HFONT f = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
         HGDIOBJ of = SelectObject(dc, f);
         SetTextColor(dc, RGB(0, 0, 160));
         SetBkColor(dc, RGB(255, 255, 0));
         TextOut(dc, 4, 4, "Pq", 2);
         SetBkMode(dc, TRANSPARENT);
         // The point is now the bottom right corner of the text: "Gy" ends at x = 116 and stands
         // above y = 40. The next SetTextAlign undoes this for DrawText.
         SetTextAlign(dc, TA_BOTTOM | TA_RIGHT);
         TextOut(dc, 116, 40, "Gy", 2);
         SetTextAlign(dc, TA_TOP | TA_LEFT);
         RECT r{10, 40, 100, 78};
         DrawText(dc, "two\nlines", -1, &r, DT_CENTER);
         MwVerticalTextOut(dc, 100, 76, "Ab", 2);
         SelectObject(dc, of);
         DeleteObject(f);
       }},
      {"mapping, clipping, saved states and fills",
       [](HDC dc) {
         int saved = SaveDC(dc);
         // Logical (x, y) now lands on pixel (x + 10, y + 5). The clip becomes 10,5 to 70,55 and
         // the fill 5,0 to 90,35, so red shows only in 10,5 to 70,35.
         SetWindowOrgEx(dc, -10, -5, nullptr);
         IntersectClipRect(dc, 0, 0, 60, 50);
         HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
         RECT r{-5, -5, 80, 30};
         FillRect(dc, &r, red);
         DeleteObject(red);
         // Drops both the shifted origin and the clip, so the coordinates below are plain pixels
         // again.
         RestoreDC(dc, saved);
         RECT inv{30, 20, 90, 60};
         InvertRect(dc, &inv);
         HRGN rgn = CreateEllipticRgn(70, 5, 115, 45);
         FillRgn(dc, rgn, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         DeleteObject(rgn);
         SetPixel(dc, 2, 78, RGB(1, 2, 3));
       }},
      {"block transfers from a source deleted before the playing",
       [&src](HDC dc) {
         BitBlt(dc, 4, 4, 16, 16, src.dc, 0, 0, SRCCOPY);
         StretchBlt(dc, 30, 4, 32, 24, src.dc, 0, 0, 16, 16, SRCCOPY);
         BitBlt(dc, 70, 4, 16, 16, src.dc, 0, 0, SRCINVERT);
         SelectObject(dc, GetStockObject(GRAY_BRUSH));
         PatBlt(dc, 4, 50, 40, 20, PATCOPY);
         PatBlt(dc, 60, 50, 40, 20, DSTINVERT);
         DrawIcon(dc, 88, 40, LoadIcon(nullptr, IDI_HAND));
       }},
  };
}

TEST(Metafiles, APictureRecordedAndPlayedEqualsTheSameDrawingMadeDirectly) {
  // Only the number of drawings is taken here. The temporary Source is gone after this statement,
  // so none of these drawings may be called.
  const std::size_t count = drawings(Source{}).size();
  for (std::size_t i = 0; i < count; ++i) {
    Canvas direct;
    HMETAFILE mf = nullptr;
    std::string what;
    {
      Source src;  // a fresh source per drawing; it goes before the playing
      // A copy of the entry, since the vector is a temporary; its reference to src holds until the
      // end of this block.
      const Case c = drawings(src)[i];
      what = c.what;
      c.draw(direct.dc);
      HDC rec = CreateMetaFile(nullptr);
      ASSERT_NE(rec, nullptr);
      c.draw(rec);
      mf = CloseMetaFile(rec);
      ASSERT_NE(mf, nullptr) << what;
    }
    Canvas played;
    ASSERT_TRUE(PlayMetaFile(played.dc, mf)) << what;
    const std::vector<COLORREF> got = played.pixels(), want = direct.pixels();
    int differing = 0, drawn = 0;
    for (std::size_t k = 0; k < got.size(); ++k) {
      differing += got[k] != want[k];
      drawn += want[k] != RGB(200, 200, 200);
    }
    EXPECT_EQ(differing, 0) << what;
    // Two untouched canvases would also be equal, so this keeps an empty drawing from passing.
    EXPECT_GT(drawn, 30) << what << ": the drawing left marks to compare";
    EXPECT_TRUE(DeleteMetaFile(mf));
    EXPECT_FALSE(DeleteMetaFile(mf));
    EXPECT_FALSE(PlayMetaFile(played.dc, mf)) << "a deleted metafile";
  }
}

TEST(Metafiles, PlayingKeepsTheTargetsStateAndTheMetafileDcIsAMetafile) {
  HDC rec = CreateMetaFile(nullptr);
  EXPECT_EQ(GetDeviceCaps(rec, TECHNOLOGY), DT_METAFILE);
  EXPECT_EQ(GetDeviceCaps(rec, HORZRES), GetSystemMetrics(SM_CXSCREEN)) << "it answers for the screen";
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  SelectObject(rec, pen);
  SetTextColor(rec, RGB(1, 1, 1));
  SetMapMode(rec, MM_ANISOTROPIC);
  // With the default extents one unit stays one pixel, so the line from (0,0) to (10,0) lands on
  // pixels 7 to 16 of row 7. The probe at x = 12 is in its middle.
  SetViewportOrgEx(rec, 7, 7, nullptr);
  MoveToEx(rec, 0, 0, nullptr);
  LineTo(rec, 10, 0);
  SIZE extent{};
  EXPECT_TRUE(GetTextExtentPoint32(rec, "abc", 3, &extent)) << "measuring works while recording";
  EXPECT_GT(extent.cx, 0);
  HMETAFILE mf = CloseMetaFile(rec);
  EXPECT_TRUE(DeleteObject(pen)) << "the metafile keeps its own copy";

  Canvas target;
  SetTextColor(target.dc, RGB(9, 9, 9));
  // Taken before the playing, so that the handle can be compared afterwards.
  HGDIOBJ before = GetCurrentObject(target.dc, OBJ_PEN);
  ASSERT_TRUE(PlayMetaFile(target.dc, mf));
  EXPECT_EQ(GetPixel(target.dc, 7 + 5, 7), RGB(0, 255, 0)) << "drawn with the recorded pen and origin";
  EXPECT_EQ(GetTextColor(target.dc), RGB(9, 9, 9));
  EXPECT_EQ(GetMapMode(target.dc), MM_TEXT);
  EXPECT_EQ(GetCurrentObject(target.dc, OBJ_PEN), before);
  DeleteMetaFile(mf);

  EXPECT_EQ(CreateMetaFile("picture.wmf"), nullptr) << "metafiles live in memory only";
  EXPECT_EQ(CloseMetaFile(target.dc), nullptr) << "not a metafile DC";
  METAFILEPICT pict{MM_TEXT, 64, 40, nullptr};
  EXPECT_EQ(pict.mm, 1);
}

}  // namespace
