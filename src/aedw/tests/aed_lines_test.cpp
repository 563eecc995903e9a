// Routing lines of selected objects on a row/column part, drawn into a
// memory bitmap: fan-in and then fan-out swap the lines by exclusive-or
// (drawing a shown line again leaves the bitmap as it was), a path with one
// object selected shows nothing, deselecting one of two joined objects
// keeps their line, a line with an unplaced end is never drawn, and the
// printing copy draws without exclusive-or.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "aedw/tests/support/aed_fixture.h"
#include "mw/mw_windows.h"
#include "nam/nam.h"

namespace {

constexpr std::uint32_t kReg = NAMC_BURIED_NODE | NAMC_REGISTERED_NODE;

aed_test::node of(const char* name, std::uint32_t mask, std::vector<std::string> fan_outs = {}) {
  aed_test::node n;
  n.name = name;
  n.mask = mask;
  n.fan_outs = std::move(fan_outs);
  return n;
}

// A white bitmap to draw in.
struct Canvas {
  // The canvas owns the context and the bitmap; old is the context's first bitmap, kept so that it
  // can be put back.
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  Canvas() {
    dc = CreateCompatibleDC(nullptr);
    // Without initial bits the contents are undefined, so the constructor ends by clearing to
    // white. The bitmap has 32 bits a pixel because a new memory context holds only a monochrome
    // one.
    bmp = CreateBitmap(1200, 900, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
    clear();
  }
  ~Canvas() {
    // The bitmap must be out of the context before it is deleted, as GDI does not delete a bitmap
    // that is still selected.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  void clear() {
    RECT r{0, 0, 1200, 900};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // Counts the pixels that are not white, whatever their colour. The bounds must match the
  // bitmap's size: GetPixel returns CLR_INVALID outside it, which would count as ink.
  int inked() const {
    int n = 0;
    for (int y = 0; y < 900; y += 1)
      for (int x = 0; x < 1200; x += 1) n += GetPixel(dc, x, y) != RGB(255, 255, 255);
    return n;
  }
};

// Opens a display on the chain a > c > d, in which only |c and |d have a location. The member c is
// the cell holding |c and e the one holding |d, since d is the display.
class Lines : public ::testing::Test {
 protected:
  void SetUp() override {
    parts = aed_test::install_device(aed_test::kRowColDevice);
    // |a (unplaced) feeds |c, |c feeds |d.
    aed_test::write_names_db(env.design(), {of("|a", NAMC_INPUT_NODE, {"|c"}), of("|c", kReg, {"|d"}), of("|d", kReg)});
    env.write("top.acf",
              "CHIP top\nBEGIN\n\tDEVICE = WX1066Q100;\n\t|c : LOCATION = LC1_A1;\n\t|d : LOCATION = LC2_B3;\nEND;\n");
    env.open_project();
    dsp = aed_test::open_display(0);
    d = aed_get_display(dsp);
    ASSERT_NE(d->db_id, nullptr);
    d->zoom_level = 0;
    aed_create_resources();
    c = aed_test::object_named(dsp, "LC1_A1");
    e = aed_test::object_named(dsp, "LC2_B3");
    ASSERT_NE(c, nullptr);
    ASSERT_NE(e, nullptr);
  }
  void TearDown() override {
    if (dsp != 0) aed_test::close_display(dsp);
    aed_free_resources();
  }
  // Changes the selection lists only; the lines follow when a test calls
  // aed_draw_rout_lines_for_object.
  void select(AEDS_OBJECT* o, bool on) {
    if (on)
      aed_add_to_selected_lists(d->db_id, AEDC_LAB_VIEW, o);
    else
      aed_delete_from_selected_lists(d->db_id, AEDC_LAB_VIEW, o);
  }
  // The shown routing lines: "source>destination:flags".
  std::set<std::string> shown() const {
    // A set makes the comparison independent of the order in the array. Empty slots and lines of
    // other types are passed over.
    std::set<std::string> out;
    aed_line** lines = aed_graphics_table_get_visible_line_array(d->line_table);
    const std::uint32_t n = aed_graphics_table_visible_line_array_get_count(d->line_table);
    for (std::uint32_t i = 0; i < n; ++i) {
      aed_line* l = lines[i];
      if (l == nullptr || aed_line_get_line_type(l) != AEDE_ROUTING_LINE) continue;
      out.insert(std::string(aed_line_get_line_src(l)->text) + ">" + aed_line_get_line_dest(l)->text + ":" +
                 std::to_string(aed_line_get_line_flags(l)));
    }
    return out;
  }

  aed_test::Environment env;
  std::unique_ptr<qls_test::TempDir> parts;
  int dsp = 0;
  aed_display* d = nullptr;
  AEDS_OBJECT* c = nullptr;
  AEDS_OBJECT* e = nullptr;
  Canvas canvas;
};

TEST_F(Lines, FanInThenFanOutSwapByExclusiveOr) {
  select(c, true);
  // The line is listed as visible although nothing is drawn, so the list and the bitmap are
  // checked separately.
  aed_draw_rout_lines_for_object(d, canvas.dc, c, 1);
  EXPECT_EQ(shown(), (std::set<std::string>{"a>c:1"}));
  EXPECT_EQ(canvas.inked(), 0) << "the line from the unplaced |a is not drawn";
  aed_draw_rout_lines_for_object(d, canvas.dc, c, 2);
  EXPECT_EQ(shown(), (std::set<std::string>{"c>d:2"}));
  EXPECT_GT(canvas.inked(), 10) << "the fan-out line";
  // Mode 0 leaves no lines. The count returns to exactly 0 only if the erasing pass covers the
  // same pixels in the same colour as the drawing did.
  aed_draw_rout_lines_for_object(d, canvas.dc, c, 0);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(canvas.inked(), 0) << "drawn again, it is gone";
}

TEST_F(Lines, APathNeedsBothEndsSelected) {
  select(c, true);
  // The line c > d exists in the design, but |d is not selected yet, so the path mode lists
  // nothing.
  aed_draw_rout_lines_for_object(d, canvas.dc, c, 8);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(canvas.inked(), 0);
  select(e, true);
  aed_draw_rout_lines_for_object(d, canvas.dc, e, 8);
  EXPECT_EQ(shown(), (std::set<std::string>{"c>d:8"}));
  EXPECT_GT(canvas.inked(), 10);
}

TEST_F(Lines, DeselectingOneOfTwoJoinedObjectsKeepsTheirLine) {
  select(c, true);
  select(e, true);
  // Mode 3 joins fan-in (1) and fan-out (2). For c it gives a>c:1 and c>d:2; the call for e then
  // adds its fan-in to the shared line, making c>d:3.
  aed_draw_rout_lines_for_object(d, canvas.dc, c, 3);
  aed_draw_rout_lines_for_object(d, canvas.dc, e, 3);
  EXPECT_EQ(shown(), (std::set<std::string>{"a>c:1", "c>d:3"}));
  const int before = canvas.inked();
  EXPECT_GT(before, 10);
  select(e, false);
  // Dropping e takes its fan-in bit from the shared line, 3 - 1 = 2, and c's fan-out bit keeps the
  // line shown.
  aed_draw_rout_lines_for_object(d, canvas.dc, e, 4);
  EXPECT_EQ(shown(), (std::set<std::string>{"a>c:1", "c>d:2"}));
  EXPECT_EQ(canvas.inked(), before) << "the line stays, in the fan-out colour";
}

TEST_F(Lines, ThePrintingCopyDrawsWithoutExclusiveOr) {
  select(c, true);
  // With a null context the line is listed but the canvas stays white, so the ink counted below
  // comes from the printing calls alone.
  aed_draw_rout_lines_for_object(d, nullptr, c, 2);
  ASSERT_EQ(shown(), (std::set<std::string>{"c>d:2"}));
  d->printing = 1;
  aed_draw_all_visible_lines(d, canvas.dc);
  const int once = canvas.inked();
  aed_draw_all_visible_lines(d, canvas.dc);
  EXPECT_EQ(canvas.inked(), once) << "a second drawing leaves the line";
  EXPECT_GT(once, 10);
  d->printing = 0;
  // The printed line must be wiped first, or the exclusive-or passes below would start from a
  // bitmap that is not white.
  canvas.clear();
  aed_line** lines = aed_graphics_table_get_visible_line_array(d->line_table);
  const std::uint32_t n = aed_graphics_table_visible_line_array_get_count(d->line_table);
  for (std::uint32_t i = 0; i < n; ++i)
    if (aed_line_get_line_type(lines[i]) == AEDE_ROUTING_LINE) {
      // Each line is drawn twice in a row, so every pair cancels by itself.
      aed_draw_line(d, canvas.dc, lines[i]);
      aed_draw_line(d, canvas.dc, lines[i]);
    }
  EXPECT_EQ(canvas.inked(), 0) << "on screen a second drawing removes the line";
}

}  // namespace
