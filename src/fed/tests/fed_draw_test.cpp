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

namespace {

TEST_F(FedDraw, PinsPointIntoOrOutOfTheChip) {
  Canvas canvas(fed_l(fed_pict_x), fed_l(fed_pict_y));
  struct Case {
    int row, col, pin, type;
    bool point_right;  // the pointed side of a row pin
  } cases[] = {
      {0, -1, 0, FED_TYPE_INPUT, true},   // left end, input: points into the chip
      {0, -1, 2, FED_TYPE_OUTPUT, false},  // left end, output: points out
      {0, 3, 1, FED_TYPE_OUTPUT, true},   // right end, output: points out
      {0, 3, 3, FED_TYPE_INPUT, false},   // right end, input: points in
  };
  fed_pens pens(fed_scale);
  for (const Case& c : cases) {
    fed_cell* p = fed_get_fed_cell(c.row, c.col, c.pin);
    p->cell[0] = &a_;
    p->type = c.type;
    RECT r{};
    int wx = 0, wy = 0;
    fed_get_pin_rect(0, c.row, c.col, c.pin, &r, &wx, &wy);
    fed_draw_pin(0, canvas.dc, pens, c.row, c.col, c.pin, wx, wy);
    const int mid = static_cast<int>(r.top + r.bottom) / 2;
    const COLORREF ink = fed_cell_color[c.type];
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col << "," << c.pin);
    // The pointed side's corner is empty; the straight side's is drawn.
    const int right = static_cast<int>(r.right) - 1, left = static_cast<int>(r.left);
    EXPECT_EQ(GetPixel(canvas.dc, c.point_right ? right : left, static_cast<int>(r.top) + 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, c.point_right ? left : right, static_cast<int>(r.top) + 1), ink);
    EXPECT_EQ(GetPixel(canvas.dc, c.point_right ? right : left, mid), ink);
  }
}

TEST_F(FedDraw, AMissingPinKeepsOnlyItsWire) {
  Canvas canvas(fed_l(fed_pict_x), fed_l(fed_pict_y));
  fed_pens pens(fed_scale);
  RECT r{};
  int wx = 0, wy = 0;
  fed_get_pin_rect(0, 1, -1, 0, &r, &wx, &wy);  // row B's pin 0 is not in the part
  fed_draw_pin(0, canvas.dc, pens, 1, -1, 0, wx + 40, wy);
  EXPECT_EQ(GetPixel(canvas.dc, static_cast<int>(r.left) + 1, static_cast<int>(r.top) + 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(canvas.dc, wx + 20, wy), fed_cell_color[FED_TYPE_EMPTY_PIN]);
}

}  // namespace

namespace {

TEST_F(FedDraw, ColumnBarsShowTheirUse) {
  Canvas canvas(fed_l(fed_pict_x), fed_l(fed_pict_y));
  fed_gv_max_width = 2;
  fed_data.cols[1].gv_count = 1;
  fed_data.cols[2].gv_count = 3;  // more than the column has: an error
  {
    fed_pens pens(fed_scale);
    for (int c = 0; c < 3; ++c) fed_draw_gv_bus(0, canvas.dc, pens, c, 0, 1);
  }
  const int y = fed_l(fed_io_bond_wire_gap + 10);
  const auto bar_x = [](int col) { return fed_p((col + 1) * fed_unit_x + fed_io_bond_wire_gap - fed_gv_x, 0); };
  EXPECT_EQ(GetPixel(canvas.dc, bar_x(0), y), fed_static_color);  // unused: a static one-pixel bar
  EXPECT_EQ(GetPixel(canvas.dc, bar_x(0) + 2, y), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(canvas.dc, bar_x(1) + fed_l(4) - 2, y), fed_gv_color);  // half full: 4 of 8 units
  EXPECT_EQ(GetPixel(canvas.dc, bar_x(1) + fed_l(4) + 2, y), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(canvas.dc, bar_x(2) + 4, y), fed_error_color);
  // The dedicated-input bus at the core's left edge, unused: static.
  EXPECT_EQ(GetPixel(canvas.dc, fed_l(fed_io_bond_wire_gap) + 2, y), fed_static_color);
}

}  // namespace

namespace {

TEST_F(FedDraw, PaintDrawsOnlyWhatTheUpdateTouches) {
  fed_scale = 2;
  fed_gh_max_width = 4;
  fed_gv_max_width = 2;
  fed_data.rows[0].gh_count[0] = 2;  // half of row A's group-a lines carry signals
  Canvas canvas(fed_l(fed_pict_x), fed_l(fed_pict_y));
  fed_pens pens(fed_scale);
  RECT lab_a1{}, lab_b3{};
  fed_get_lab_rect(0, 0, 0, &lab_a1);
  fed_get_lab_rect(0, 1, 2, &lab_b3);
  fed_paint(0, canvas.dc, pens, RECT{0, 0, lab_a1.right, lab_a1.bottom});
  const auto inside = [&](const RECT& r) { return GetPixel(canvas.dc, static_cast<int>(r.left) + 1, static_cast<int>(r.bottom) - 2); };
  EXPECT_EQ(inside(lab_a1), fed_lab_brush_color);
  EXPECT_EQ(inside(lab_b3), RGB(255, 255, 255));  // far outside the update
  // Row A's group-a bar: 2 of 4 lines, 3 units thick against the band's lower edge.
  const int band_bottom = fed_p(fed_io_bond_wire_gap + fed_gh_y, 0);
  const int x = fed_p(fed_io_bond_wire_gap + 3, 0);
  EXPECT_EQ(GetPixel(canvas.dc, x, band_bottom - 1), fed_gh_color);
  EXPECT_EQ(GetPixel(canvas.dc, x, band_bottom - 3), fed_gh_color);
  EXPECT_EQ(GetPixel(canvas.dc, x, band_bottom - 5), RGB(255, 255, 255));
  fed_paint(0, canvas.dc, pens, RECT{0, 0, fed_l(fed_pict_x), fed_l(fed_pict_y)});
  EXPECT_EQ(inside(lab_b3), fed_lab_brush_color);
}

}  // namespace

namespace {

TEST_F(FedDraw, LabInputBarsGrowWithTheirUse) {
  Canvas canvas(fed_l(fed_pict_x), fed_l(fed_pict_y));
  fed_pia_max_width = 4;
  fed_data.rows[0].labs[1].lab_inputs[0] = 2;  // half of the LAB's inputs from group a
  {
    fed_pens pens(fed_scale);
    fed_draw_lab(0, canvas.dc, pens, 0, 1);
  }
  RECT lab{};
  fed_get_lab_rect(0, 0, 1, &lab);
  const int x = static_cast<int>(lab.left) - fed_l(fed_pia_x) + 2, half = fed_l(fed_lab_y) / 2;
  EXPECT_EQ(GetPixel(canvas.dc, x, static_cast<int>(lab.top) + 2), fed_gh_color);
  EXPECT_EQ(GetPixel(canvas.dc, x, static_cast<int>(lab.top) + half - 2), fed_gh_color);
  EXPECT_EQ(GetPixel(canvas.dc, x, static_cast<int>(lab.top) + half + 2), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(canvas.dc, x, static_cast<int>(lab.top) - 2), fed_gh_color);  // the connector to the band
}

}  // namespace

namespace {

TEST_F(FedDraw, SelectionOutlineAndCarryLink) {
  Canvas canvas(fed_l(fed_pict_x), fed_l(fed_pict_y));
  a_.fed_pin = fed_vpin_from_params(0, 1, 0);
  b_.fed_pin = fed_vpin_from_params(0, 1, 1);
  a_.cell_flags = FIT_CELL_CARRY;
  a_.borrower = &b_;
  fed_get_fed_cell(0, 1, 0)->cell[0] = &a_;
  fed_get_fed_cell(0, 1, 1)->cell[0] = &b_;
  fed_select_position({0, 0, 1, 1});
  {
    fed_pens pens(fed_scale);
    fed_draw_lab(0, canvas.dc, pens, 0, 1);
  }
  RECT sel{};
  fed_get_selected_rect(0, 0, 1, 1, true, &sel);
  const int mid_x = static_cast<int>(sel.left + sel.right) / 2;
  EXPECT_EQ(GetPixel(canvas.dc, mid_x, static_cast<int>(sel.top)), fed_select_color1);      // thin line on top
  EXPECT_EQ(GetPixel(canvas.dc, mid_x, static_cast<int>(sel.top) - 1), fed_select_color0);  // inside a wide one
  RECT a{}, b{};
  fed_get_mc_rect(0, 0, 1, 0, &a);
  fed_get_mc_rect(0, 0, 1, 1, &b);
  const int link_x = static_cast<int>(a.left + 2 * a.right) / 3;  // two thirds across: a carry link
  EXPECT_EQ(GetPixel(canvas.dc, link_x, static_cast<int>(a.bottom + b.top) / 2), fed_cell_color[1]);
  fed_selected = 0;
}

}  // namespace

namespace {

TEST_F(FedDraw, LocalLinksAndRoutesIntoTheLab) {
  Canvas canvas(fed_l(fed_pict_x), fed_l(fed_pict_y));
  fed_pia_max_width = 4;
  fed_lab_data& lab_data = fed_data.rows[0].labs[1];
  lab_data.lab_inputs[0] = 1;
  lab_data.gh_input[0] = 1;
  fed_cell* source = fed_get_fed_cell(0, 1, 0);
  fed_cell* local = fed_get_fed_cell(0, 1, 3);
  fed_cell* remote = fed_get_fed_cell(0, 1, 1);
  source->on_route = source->is_local = 1;
  local->is_dest = local->is_local = 1;
  remote->is_dest = 1;  // reached through a LAB input
  fed_select_position({0, 0, 1, 0});
  {
    fed_pens pens(fed_scale);
    fed_draw_lab(0, canvas.dc, pens, 0, 1);
  }
  RECT l{}, d{};
  fed_get_mc_rect(0, 0, 1, 3, &l);
  const int right = static_cast<int>(l.right) + 4;  // beside the local destination, going up to the selection
  // A highlight is a thin line of the second selection colour inside a wide one of the first.
  EXPECT_EQ(GetPixel(canvas.dc, right, static_cast<int>(l.top) - 10), fed_select_color1);
  EXPECT_EQ(GetPixel(canvas.dc, right - 1, static_cast<int>(l.top) - 10), fed_select_color0);
  fed_get_mc_rect(0, 0, 1, 1, &d);
  const int cy = static_cast<int>(d.top + d.bottom) / 2;
  EXPECT_EQ(GetPixel(canvas.dc, static_cast<int>(d.left) - 6, cy), fed_select_color0);  // the route in
  fed_selected = 0;
}

}  // namespace
