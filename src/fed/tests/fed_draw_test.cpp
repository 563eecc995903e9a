// Drawing a LAB into a memory picture: the LAB's fill, each macrocell in the
// colour of its display type, a parked cell in the unplaced view, and the
// output stubs towards the row-line band.

#include "fed_test_device.h"
#include "mw/mw_gdi.h"

namespace {

struct Canvas {
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  Canvas(int cx, int cy) {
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
};

class FedDraw : public FedSmallDevice {
 protected:
  void SetUp() override {
    FedSmallDevice::SetUp();
    fed_num_mc_per_lab = 4;  // a taller LAB: 4 macrocells
    fed_alloc_chip_data_memory();
    fed_set_layout();
    fed_scale = 8;  // 4 pixels per unit: macrocells 24 x 16 pixels
  }
  COLORREF centre(const Canvas& c, int view, int row, int col, int index) {
    RECT r{};
    fed_get_mc_rect(view, row, col, index, &r);
    return GetPixel(c.dc, static_cast<int>(r.left + r.right) / 2, static_cast<int>(r.top + r.bottom) / 2);
  }
  fit_cell a_{}, b_{};
};

TEST_F(FedDraw, LabAndMacrocellColours) {
  Canvas canvas(fed_l(fed_pict_x), fed_l(fed_pict_y));
  fed_get_fed_cell(0, 1, 0)->cell[0] = &a_;
  fed_get_fed_cell(0, 1, 0)->type = 3;  // a half-length row line only
  fed_get_fed_cell(0, 1, 3)->cell[0] = &b_;
  fed_get_fed_cell(0, 1, 3)->type = 7;
  {
    fed_pens pens(fed_scale);
    EXPECT_EQ(pens.select_pen0_width, 4);
    EXPECT_EQ(pens.select_pen1_width, 1);
    fed_draw_lab(0, canvas.dc, pens, 0, 1);
  }
  EXPECT_EQ(centre(canvas, 0, 0, 1, 0), RGB(0, 0, 255));
  EXPECT_EQ(centre(canvas, 0, 0, 1, 1), RGB(255, 255, 255));  // empty
  EXPECT_EQ(centre(canvas, 0, 0, 1, 3), RGB(0, 255, 255));
  RECT mc{};
  fed_get_mc_rect(0, 0, 1, 0, &mc);
  EXPECT_EQ(GetPixel(canvas.dc, static_cast<int>(mc.left + mc.right) / 2, static_cast<int>(mc.bottom) + 4),
            RGB(192, 192, 192));  // the LAB's fill between macrocells
  // The stub of macrocell 0 turns up towards the group-a band right of the macrocell.
  const int stub_x = static_cast<int>(mc.right) + fed_l(fed_lab_border) + fed_scale / 2;
  EXPECT_EQ(GetPixel(canvas.dc, stub_x, static_cast<int>(mc.top) - 2), RGB(0, 0, 255));
}

TEST_F(FedDraw, ParkedCellsAreUnroutedInTheUnplacedView) {
  Canvas canvas(fed_l(fed_pict_x), fed_l(fed_pict_y));
  fed_get_fed_cell(1, 2, 2)->cell[1] = &a_;
  fed_get_fed_cell(1, 2, 2)->type = 4;
  fed_pens pens(fed_scale);
  fed_draw_lab(1, canvas.dc, pens, 1, 2);
  EXPECT_EQ(centre(canvas, 1, 1, 2, 2), RGB(192, 0, 0));
  EXPECT_EQ(centre(canvas, 1, 1, 2, 0), RGB(255, 255, 255));
}

}  // namespace
