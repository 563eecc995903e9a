// The viewer's arithmetic without windows: conversions at the zoom levels
// with and without clamps, the fit and its fonts, the font a text gets,
// scroll steps, zoom steps, the ini values, the title's state text, the
// layouts of the editor window and the control panel, the colour legend
// and the row letters of a pin grid.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aedw/aed_db.h"
#include "aedw/aed_view.h"
#include "aedw/aed_wnd.h"
#include "mw/mw_windows.h"

namespace {

// A display without a chip, with nothing set but its zoom level: enough for the conversions, which
// need the level and, at the fitted level, the ratio the test adds.
aed_display at_level(int level) {
  aed_display d;
  d.zoom_level = level;
  return d;
}

TEST(AedMap, ConversionsTruncateTowardZeroAndClampBitsStopAtThreeHalves) {
  // clamps is the set of edges held back, bit the edge this value belongs to. The 3:2 limit
  // applies when the set holds the bit and the level is above 3: at level 8, 10 becomes 10 x 3 / 2
  // = 15 with the left edge's bit, but 60 with the top edge's.
  struct Case {
    int level, clamps, bit, value, physical;
  } cases[] = {
      {0, 0, AED_CLAMP_LEFT, 10, 2},                     // 10 x 1 / 4
      {3, 0, AED_CLAMP_LEFT, -5, -7},                    // -15 / 2 toward zero
      {4, 0, AED_CLAMP_TOP, 7, 14},
      {8, AED_CLAMP_LEFT, AED_CLAMP_LEFT, 10, 15},       // as at 3: 3:2
      {8, AED_CLAMP_LEFT, AED_CLAMP_TOP, 10, 60},        // another edge's bit: 6:1
      {2, AED_CLAMP_ALL, AED_CLAMP_RIGHT, 10, 10},       // below 3 the clamp changes nothing
      {10, AED_CLAMP_X, AED_CLAMP_X, 4, 6},
  };
  for (const Case& c : cases) {
    const aed_display d = at_level(c.level);
    EXPECT_EQ(aed_map_to_physical(&d, c.clamps, c.bit, c.value), c.physical)
        << "level " << c.level << " value " << c.value;
  }
  // The way back divides by the same ratio and truncates too, so a value does not have to survive
  // the round trip: 4 goes forward to 6, not to 7.
  const aed_display three = at_level(3);
  EXPECT_EQ(aed_map_to_logical(&three, 0, AED_CLAMP_X, 7), 4);  // 7 x 2 / 3
  // At the fitted level the clamps are ignored: the display's own ratio.
  aed_display fitted = at_level(11);
  // One half. The odd edges show the truncation: 31 x 600 / 1200 gives 15 and 41 gives 20.
  fitted.fit_num = 600;
  fitted.fit_den = 1200;
  RECT r{10, 20, 31, 41};
  aed_map_logical_to_physical_rect(&fitted, AED_CLAMP_ALL, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right, 15);
  EXPECT_EQ(r.bottom, 20);
  POINT p{8, 8};
  aed_display eight = at_level(8);
  // A point takes its axes separately: with the Y clamp at level 8, x grows six times to 48 while
  // y stops at 3:2 and gives 12.
  aed_map_logical_to_physical_pt(&eight, AED_CLAMP_Y, &p);
  EXPECT_EQ(p.x, 48);
  EXPECT_EQ(p.y, 12);
  // Column and row hold back different edges, and the chip's set is the union of the two: 0x6A |
  // 0x65 = 0x6F. A LAB has no clamp and grows with every level.
  EXPECT_EQ(aed_map_clamps_of_type(AEDE_COLUMN_OBJECT), 0x6A);
  EXPECT_EQ(aed_map_clamps_of_type(AEDE_ROW_OBJECT), 0x65);
  EXPECT_EQ(aed_map_clamps_of_type(AEDE_CHIP_OBJECT), 0x6F);
  EXPECT_EQ(aed_map_clamps_of_type(AEDE_ANY_COLUMN_OBJECT), 0x6B);
  EXPECT_EQ(aed_map_clamps_of_type(AEDE_ANY_ROW_OBJECT), 0x65);
  EXPECT_EQ(aed_map_clamps_of_type(AEDE_LAB_OBJECT), 0);
}

TEST(AedMap, FitTakesTheTighterDimensionAndAnEmptyClientChangesNothing) {
  // The result tells which dimension decided: 0 the width, 1 the height, -1 nothing fitted. In the
  // first case the width allows 600/1200 and the height 400/400, so the smaller ratio, the
  // width's, is taken; the larger one would push the drawing out of the window.
  struct Case {
    RECT view, client;
    int result, num, den;
  } cases[] = {
      {{0, 0, 1200, 400}, {0, 0, 600, 400}, 0, 600, 1200},
      {{0, 0, 600, 1200}, {0, 0, 600, 400}, 1, 400, 1200},
      {{0, 0, 300, 200}, {0, 0, 600, 400}, 1, 400, 200},    // equal products: the height
      {{0, 0, 100000, 50}, {0, 0, 1000, 400}, 0, 500, 50000},  // halved into 16 bits
  };
  for (const Case& c : cases) {
    // Begins with a ratio none of the cases expects, so both parts must have been written.
    aed_ratio r{7, 7};
    EXPECT_EQ(aed_map_fit_ratio(c.view, c.client, &r), c.result);
    EXPECT_EQ(r.num, c.num);
    EXPECT_EQ(r.den, c.den);
  }
  // An empty client or an empty view would give a ratio with a zero in it, on which later
  // conversions would divide; the old 7/9 has to survive both calls.
  aed_ratio r{7, 9};
  EXPECT_EQ(aed_map_fit_ratio(RECT{0, 0, 600, 400}, RECT{0, 0, 0, 0}, &r), -1);
  EXPECT_EQ(aed_map_fit_ratio(RECT{0, 0, 0, 0}, RECT{0, 0, 600, 400}, &r), -1);
  EXPECT_EQ(r.num, 7);
  EXPECT_EQ(r.den, 9);
  // A display without a floorplan cannot be fitted, and it must keep its level and not switch to
  // the fitted one with no ratio set.
  aed_display no_model = at_level(4);
  EXPECT_EQ(aed_map_fit_view(&no_model), -1);
  EXPECT_EQ(no_model.zoom_level, 4);
}

TEST(AedMap, FontHeightsAndTheFontEachTextGets) {
  // The heights are negative, which asks Windows for a character height without the leading. Even
  // 1:1000 gives -1, because a height of 0 would mean the system's default size and so a large
  // font.
  EXPECT_EQ(aed_fitted_font_height(aed_ratio{600, 1200}, 96), -1);
  EXPECT_EQ(aed_fitted_font_height(aed_ratio{1, 1000}, 96), -1);
  EXPECT_EQ(aed_fitted_font_height(aed_ratio{2, 1}, 96), -6);
  EXPECT_EQ(aed_viewer_font_height(4, 96), -8);   // entry 2, 1:1
  EXPECT_EQ(aed_viewer_font_height(8, 96), -16);  // entry 4, 2:1
  EXPECT_EQ(aed_viewer_font_height(0, 72), -1);   // entry 0, 1:4
  // Fonts come in pairs, horizontal then vertical, so the index is twice the pair plus the
  // direction. A label takes the pair of its level, up to 10; pin text takes the pair one level
  // lower: at level 5 that is 2 x 4 = 8, and at level 0 there is none, hence -1. The fitted level
  // 11 uses pair 10 for a label and ignores the clamp.
  struct Case {
    int level, kind, clamps, vertical, index;
  } cases[] = {
      {0, AED_FONT_PIN_TEXT, 0, 0, -1}, {0, AED_FONT_LABEL, 0, 0, 0},  {0, AED_FONT_LABEL, 0, 1, 1},
      {1, AED_FONT_PIN_TEXT, 0, 1, 1},  {1, AED_FONT_LABEL, 0, 0, 2},  {5, AED_FONT_PIN_TEXT, 0, 0, 8},
      {5, AED_FONT_LABEL, 0, 1, 11},    {10, AED_FONT_PIN_TEXT, 0, 0, 18}, {10, AED_FONT_LABEL, 0, 1, 21},
      {11, AED_FONT_PIN_TEXT, 0, 0, 20}, {11, AED_FONT_LABEL, AED_CLAMP_FONT, 1, 21},
      {8, AED_FONT_LABEL, AED_CLAMP_FONT, 0, 6},  // as at level 3
  };
  for (const Case& c : cases)
    EXPECT_EQ(aed_map_font_index(c.level, c.kind, c.clamps, c.vertical), c.index)
        << "level " << c.level << " kind " << c.kind;
}

TEST(AedMap, ScrollStepsAreCutToWhatTheAxisCanMove) {
  // The delta is what the view really moves, cut at both ends of the range: a line down from 450
  // of 500 moves 50. A page is the client size but at least 72, as the client of 50 shows. Thumb
  // tracking does not move; the view follows when the thumb is let go.
  struct Case {
    int code, thumb, position, range, client, delta;
  } cases[] = {
      {SB_PAGEDOWN, 0, 0, 500, 50, 72},   {SB_PAGEDOWN, 0, 0, 500, 300, 300}, {SB_PAGEUP, 0, 100, 500, 50, -72},
      {SB_LINEDOWN, 0, 450, 500, 300, 50}, {SB_LINEDOWN, 0, 500, 500, 300, 0}, {SB_LINEUP, 0, 30, 500, 300, -30},
      {SB_THUMBPOSITION, 200, 50, 500, 300, 150}, {SB_TOP, 0, 80, 500, 300, -80}, {SB_BOTTOM, 0, 80, 500, 300, 420},
      {SB_THUMBTRACK, 200, 50, 500, 300, 0},      {SB_LINEDOWN, 0, 0, 0, 300, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(aed_scroll_delta(c.code, c.thumb, c.position, c.range, c.client), c.delta) << "code " << c.code;
  int range = -1, position = -1;
  // The range is what does not fit, 500 - 300 = 200, and the position is the origin with its sign
  // turned. A drawing smaller than the window has range 0 and must also report position 0,
  // whatever its origin.
  aed_scroll_state(1, -40, 300, 500, &range, &position);
  EXPECT_EQ(range, 200);
  EXPECT_EQ(position, 40);
  aed_scroll_state(1, 30, 300, 240, &range, &position);  // smaller than the window
  EXPECT_EQ(range, 0);
  EXPECT_EQ(position, 0);
  // A size wider than the rectangle gets a negative origin and hangs over on both sides: (301 -
  // 500) / 2 is -99 toward zero.
  const POINT o = aed_centred_origin(RECT{0, 0, 301, 100}, SIZE{500, 40});
  EXPECT_EQ(o.x, -99);
  EXPECT_EQ(o.y, 30);
}

TEST(AedMap, ZoomStepsAndTheStepOutOfTheFittedLevel) {
  // Steps stop at levels 0 and 10. Zooming in from the fitted level 11 takes the first level whose
  // ratio is not below the fit: 1/3 passes level 0 (1:4) and lands on 1, 3/2 lands on level 3,
  // which is exactly 3:2, and 9/1 on the last level.
  struct Case {
    int level, state, num, den, next;
  } cases[] = {
      {0, AED_ZOOM_OUT, 1, 1, 0}, {4, AED_ZOOM_IN, 1, 1, 5}, {4, AED_ZOOM_OUT, 1, 1, 3}, {10, AED_ZOOM_IN, 1, 1, 10},
      {11, AED_ZOOM_IN, 1, 3, 1}, {11, AED_ZOOM_IN, 9, 1, 10}, {11, AED_ZOOM_IN, 3, 2, 3}, {11, AED_ZOOM_IN, 1, 5, 0},
  };
  for (const Case& c : cases) {
    aed_display d = at_level(c.level);
    d.fit_num = static_cast<std::uint16_t>(c.num);
    d.fit_den = static_cast<std::uint16_t>(c.den);
    aed_next_zoom_level(&d, c.state);
    EXPECT_EQ(d.zoom_level, c.next) << "from " << c.level << " at " << c.num << "/" << c.den;
  }
}

TEST(AedSettings, IniValuesReadAndWritten) {
  // Null stands for a value missing from the ini file, and each missing value has its own default;
  // keeping the last compilation is the one that starts switched on.
  const aed_settings none = aed_parse_settings(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(none.view_type, AEDC_DSP_LAB_VIEW);
  EXPECT_EQ(none.moved_cell_gray, 0);
  EXPECT_EQ(none.show_routing, 0);
  EXPECT_EQ(none.view_equation, 0);
  EXPECT_EQ(none.keep_last_compilation, 1);
  EXPECT_EQ(none.full_screen, 0);
  // The words are compared without regard to case, and a word not known, like "fan", counts as
  // nothing shown. BOTH is the bits of FAN_IN and FAN_OUT together: 1 + 2 = 3.
  struct Case {
    const char* routing;
    int bits;
  } routing[] = {{"BOTH", 3}, {"PATH", 8}, {"fan_in", 1}, {"Fan_Out", 2}, {"fan", 0}, {"", 0}};
  for (const Case& c : routing)
    EXPECT_EQ(aed_parse_settings(nullptr, nullptr, c.routing, nullptr, nullptr, nullptr).show_routing, c.bits)
        << c.routing;
  // The full word "lab_view" is needed for the LAB view: a shortened "lab" is a value that is
  // present but unknown and gives the device view, whereas a missing value gives the LAB view.
  EXPECT_EQ(aed_parse_settings("lab", nullptr, nullptr, nullptr, nullptr, nullptr).view_type, AEDC_DSP_DEVICE_VIEW);
  EXPECT_EQ(aed_parse_settings("DEVICE_VIEW", nullptr, nullptr, nullptr, nullptr, nullptr).view_type,
            AEDC_DSP_DEVICE_VIEW);
  EXPECT_EQ(aed_parse_settings("lab_view", nullptr, nullptr, nullptr, nullptr, nullptr).view_type, AEDC_DSP_LAB_VIEW);
  // "1" does not switch an option on; the word "on" does, in either case.
  const aed_settings on = aed_parse_settings(nullptr, "1", nullptr, "on", "CURRENT_ASSIGNMENT", "ON");
  EXPECT_EQ(on.moved_cell_gray, 0);
  EXPECT_EQ(on.view_equation, 1);
  EXPECT_EQ(on.keep_last_compilation, 0);
  EXPECT_EQ(on.full_screen, 1);
  EXPECT_EQ(aed_parse_settings(nullptr, nullptr, nullptr, nullptr, "last_compilation", nullptr).keep_last_compilation,
            1);
  EXPECT_STREQ(aed_show_routing_text(3), "BOTH");
  // 11 is 8 + 3: the path bit wins over the fan-in and fan-out bits when the value is written.
  EXPECT_STREQ(aed_show_routing_text(11), "PATH");
  EXPECT_STREQ(aed_show_routing_text(1), "FAN_IN");
  EXPECT_STREQ(aed_show_routing_text(2), "FAN_OUT");
  EXPECT_STREQ(aed_show_routing_text(0), "");
}

TEST(AedSettings, TitleStates) {
  // With the first argument 1 the text is about the last compilation: in these cases it counts as
  // successful when the second is 1 and the third 0, and with no success the last argument decides
  // between "Unsuccessful" and "Not available".
  EXPECT_EQ(aed_title_state(0, 1, 0, 1), "(Current Assignments)");
  EXPECT_EQ(aed_title_state(1, 1, 0, 1), "(Last Compilation [Successful])");
  EXPECT_EQ(aed_title_state(1, 1, 1, 1), "(Last Compilation [Unsuccessful])");
  EXPECT_EQ(aed_title_state(1, 0, 0, 1), "(Last Compilation [Unsuccessful])");
  EXPECT_EQ(aed_title_state(1, 0, 0, 0), "(Last Compilation [Not available])");
}

TEST(AedSettings, NoFloorplanTexts) {
  const std::string automatic = "Can't display a floorplan: the current chip is assigned to an AUTO device.";
  EXPECT_EQ(aed_no_floorplan_text(0, 0), automatic);
  EXPECT_EQ(aed_no_floorplan_text(1, 1), automatic);
  // This text needs the first argument set and the second clear; the other two pairs blame the
  // AUTO device.
  EXPECT_EQ(aed_no_floorplan_text(1, 0),
            "Can't display a floorplan: project has not been compiled or is targeted for an advanced information "
            "device.");
}

TEST(AedLayout, EditorWindowAndControlPanel) {
  // The panel takes 150 at the top unless the window is full screen. The equation viewer gets 120
  // where there is room, but no more than half of what the panel leaves: at height 300 that is 150
  // / 2 = 75. A window lower than the panel gives both viewers height 0, not a negative one.
  struct Case {
    int height, full, eq, viewer_top, viewer_height, eq_top, eq_height;
  } cases[] = {
      {300, 0, 1, 150, 75, 225, 75}, {600, 0, 1, 150, 330, 480, 120}, {600, 1, 1, 0, 480, 480, 120},
      {600, 0, 0, 150, 450, 600, 0}, {100, 0, 1, 150, 0, 150, 0},
  };
  for (const Case& c : cases) {
    const aed_editor_layout l = aed_layout_editor(800, c.height, c.full, c.eq);
    EXPECT_EQ(l.panel_height, c.full ? 0 : 150);
    EXPECT_EQ(l.viewer.top, c.viewer_top) << c.height;
    EXPECT_EQ(l.viewer.bottom - l.viewer.top, c.viewer_height) << c.height;
    EXPECT_EQ(l.eq_viewer.top, c.eq_top) << c.height;
    EXPECT_EQ(l.eq_viewer.bottom - l.eq_viewer.top, c.eq_height) << c.height;
    EXPECT_EQ(l.viewer.right, 800);
  }
  // The two widths lie on either side of the switch between the layouts. The wide layout moves the
  // list and the fields into a column starting 100 before the right edge, at 441 - 100 = 341; the
  // narrow one lets them run over the whole width.
  const aed_panel_layout narrow = aed_layout_control_panel(440), wide = aed_layout_control_panel(441);
  EXPECT_FALSE(narrow.wide);
  EXPECT_EQ(narrow.x0, 0);
  EXPECT_EQ(narrow.list.left, 0);
  EXPECT_EQ(narrow.list.right, 440);
  EXPECT_EQ(narrow.field[0].right, 420);
  EXPECT_TRUE(wide.wide);
  EXPECT_EQ(wide.x0, 341);
  EXPECT_EQ(wide.list.left, 341);
  EXPECT_EQ(wide.list.bottom - wide.list.top, 80);
  EXPECT_EQ(wide.selection_caption.top, 103);
  EXPECT_EQ(wide.field[2].bottom - wide.field[2].top, 200);
  EXPECT_EQ(wide.field[1].right - wide.field[1].left, 441 - 341 - 20);
}

TEST(AedLayout, LegendRules) {
  // Turns the flags into one character per entry, so position 0 of the text is entry 10 and a
  // failure shows at once which entries differ.
  auto shown = [](const aed_legend_state& s) {
    std::string out;
    for (int i = 10; i <= 21; ++i) out += s.shown[i] ? '1' : '.';
    return out;
  };
  // Entries 10 to 21, '1' where shown.
  EXPECT_EQ(shown(aed_legend_entries(AEDC_DSP_LAB_VIEW, 1, 1, 1, 0, 1)), "111..1.111.1");
  EXPECT_EQ(shown(aed_legend_entries(AEDC_DSP_LAB_VIEW, 1, 0, 0, 1, 1)), "1111..1..11.");
  EXPECT_EQ(shown(aed_legend_entries(AEDC_DSP_DEVICE_VIEW, 1, 1, 0, 0, 1)), "111.1..11..1");
  EXPECT_EQ(shown(aed_legend_entries(AEDC_DSP_DEVICE_VIEW, 0, 1, 0, 0, 1)), "111.1.....1.");
  // With the last argument 0 none of these entries is shown, whatever the others say; the first
  // case has it at 1 and shows eight.
  EXPECT_EQ(shown(aed_legend_entries(AEDC_DSP_LAB_VIEW, 1, 1, 1, 1, 0)), "............");
}

TEST(AedLayout, LegendSampleBoxes) {
  // Writes each box as "x,y:brush" with a bar where a chain line runs through it. The order of the
  // boxes is part of the text, so a changed drawing order fails too.
  auto boxes = [](int view, int row_col, int moved, int printed) {
    std::string out;
    for (const aed_legend_box& b : aed_legend_boxes(view, row_col, moved, printed))
      out += std::to_string(b.x) + "," + std::to_string(b.y) + ":" + std::to_string(b.brush_index) +
             (b.chain_line ? "|" : "") + " ";
    return out;
  };
  // White, red, (gray), cyan, (magenta, green), then row 4 by the view.
  EXPECT_EQ(boxes(AEDC_DSP_LAB_VIEW, 1, 0, 0), "10,15:1 10,37:6 155,15:9 155,37:8 155,59:5 155,81:7 10,81:1| ");
  // Printing brings the gray box in just as moved cells do, here without any moved cell. In the
  // last case there is no row and column structure, so the magenta and green boxes fall away.
  EXPECT_EQ(boxes(AEDC_DSP_LAB_VIEW, 1, 0, 1),
            "10,15:1 10,37:6 10,59:3 155,15:9 155,37:8 155,59:5 155,81:7 10,81:1| ");
  EXPECT_EQ(boxes(AEDC_DSP_DEVICE_VIEW, 0, 1, 0), "10,15:1 10,37:6 10,59:3 155,15:9 10,81:2 ");
}

TEST(AedLayout, PinGridRowLetters) {
  // The letters I, O, Q, S, X and Z are left out, as on the packages themselves, which leaves 20:
  // row 20 is Y, row 21 starts again with AA.
  const std::vector<std::string> rows = aed_pga_row_labels(22);
  const std::vector<std::string> expected = {"A", "B", "C", "D", "E", "F", "G", "H", "J", "K", "L",
                                             "M", "N", "P", "R", "T", "U", "V", "W", "Y", "AA", "AB"};
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(aed_pga_row_labels(0).empty());
}

}  // namespace

namespace {

TEST(AedPointer, TheBubbleSitsRightOfAndBelowThePointerAndFlipsNearTheEdges) {
  const RECT client{0, 0, 400, 300};
  // The bubble starts 9 right of and 19 below the pointer, and 10 more are kept free beside it.
  // Each axis flips by itself: at x = 350 the left edge becomes 350 - 80 - 10 = 260, at y = 290
  // the top becomes 290 - 17 = 273. Reaching the edge exactly does not flip, passing it by one
  // does.
  struct Case {
    POINT point;
    SIZE size;
    int x, y;
  } cases[] = {
      {{100, 100}, {80, 17}, 109, 119},  // right of and below
      {{350, 100}, {80, 17}, 260, 119},  // 359 + 90 passes 400: to the left
      {{100, 290}, {80, 17}, 109, 273},  // 309 + 17 passes 300: above
      {{301, 100}, {80, 17}, 310, 119},  // 310 + 90 reaches 400 exactly: stays
      {{302, 283}, {80, 17}, 212, 266},  // both flips
  };
  for (const Case& c : cases) {
    const aed_bubble_place p = aed_place_bubble(c.point, c.size, client);
    EXPECT_EQ(p.x, c.x) << c.point.x << "," << c.point.y;
    EXPECT_EQ(p.y, c.y) << c.point.x << "," << c.point.y;
  }
}

TEST(AedEquationViewer, TheLayoutOfA400PixelClient) {
  // The width is shared out in quarters of (400 - 16) / 4 = 96: one for the fan-ins, two for the
  // equations, one for the fan-outs, with gaps of 2 between them.
  const aed_eqv_layout l = aed_eqv_layout_of(400, 120, 17, 8);
  EXPECT_EQ(l.fan_in.left, 4);
  EXPECT_EQ(l.fan_in.right - l.fan_in.left, 96);
  EXPECT_EQ(l.equations.left, 102);
  EXPECT_EQ(l.equations.right - l.equations.left, 192);
  EXPECT_EQ(l.fan_out.left, 296);
  // The lists begin below a caption line of 17 and end at 116, leaving 4 free at the bottom.
  EXPECT_EQ(l.fan_in.top, 2 + 17);
  EXPECT_EQ(l.fan_in.bottom - l.fan_in.top, 112 - 17 + 2);
  EXPECT_EQ(l.back.left, 102);
  EXPECT_EQ(l.back.right - l.back.left, 64);
  // The forward button ends with the equations at 294, and the caption fills what the two buttons
  // of 64 leave: 192 - 128 = 64.
  EXPECT_EQ(l.forward.right, 3 * 96 + 6);
  EXPECT_EQ(l.equations_caption.left, 102 + 64);
  EXPECT_EQ(l.equations_caption.right - l.equations_caption.left, 2 * (96 - 64));
}

TEST(AedEquationViewer, MessagesWrapAtBlanksAndAWordWiderThanTheListStaysWhole) {
  // Ten pixels for each character stand in for a font, so the widths below can be counted by hand.
  auto measure = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
  // A line breaks before the blank, which stays at the front of the next piece, so the pieces
  // joined give the text again. "one two" takes 70 of 80 and "three" no longer fits. The widest
  // piece may be wider than the list, as 140 against 50; the caller needs it for horizontal
  // scrolling.
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> pieces;
    int widest;
  } cases[] = {
      {"short", 100, {"short"}, 50},
      {"one two three", 80, {"one two", " three"}, 70},
      {"abcdefghijklmn xy", 50, {"abcdefghijklmn", " xy"}, 140},
      {"unbroken", 30, {"unbroken"}, 80},
  };
  for (const Case& c : cases) {
    int widest = 0;
    EXPECT_EQ(aed_eqv_wrap(c.text, c.width, measure, &widest), c.pieces) << c.text;
    EXPECT_EQ(widest, c.widest) << c.text;
  }
}

TEST(AedHelp, TopicsOfTheControlPanelsControls) {
  // Several controls share a topic, since a caption and its field explain the same thing. A null
  // topic marks a control without help of its own.
  const std::pair<int, const char*> cases[] = {
      {16387, "fe_tool_chipname"},     {16388, "fe_tool_chipname"},  {16389, "fe_tool_unassignnode"},
      {16394, "fe_tool_unassignnode"}, {16390, "fe_tool_selectnode"}, {16393, "fe_tool_selectnode"},
      {16395, "fe_tool_color"},        {16406, "fe_tool_color"},      {16385, nullptr},
      {16386, nullptr},                {16407, nullptr},              {16415, nullptr},
  };
  for (const auto& [id, topic] : cases) {
    const char* got = aed_control_help_topic(id);
    if (topic == nullptr)
      EXPECT_EQ(got, nullptr) << id;
    else
      EXPECT_STREQ(got, topic) << id;
  }
  // The display has a topic for each view, so help follows the view being shown.
  EXPECT_STREQ(aed_view_help_topic(AEDC_DSP_DEVICE_VIEW), "fe_tool_devdisplay");
  EXPECT_STREQ(aed_view_help_topic(AEDC_DSP_LAB_VIEW), "fe_tool_labdisplay");
}

TEST(AedResources, HatchesNameTypeBitmapsAndTheBlackAndWhiteSet) {
  // Row 0 of each hatch, and its name.
  const std::pair<const char*, const char*> rows[] = {{"horz", "########"}, {"vert", "#......."},
                                                      {"fdiag", "#......."}, {"bdiag", ".......#"},
                                                      {"cross", "########"}, {"dcross", "#......#"}};
  // Row 0 is enough to tell the combined hatches: cross is horz and vert together, dcross has the
  // dots of both diagonals. In this row vert and fdiag look alike.
  for (int h = 0; h < 6; ++h) {
    std::string row;
    for (int x = 0; x < 8; ++x) row += aed_hatch_bit(h, x, 0) ? '#' : '.';
    EXPECT_STREQ(aed_hatch_name(h), rows[h].first);
    EXPECT_EQ(row, rows[h].second) << rows[h].first;
  }
  const std::pair<int, const char*> types[] = {{0, "input"}, {1, "output"}, {4, "buried"}, {5, "ram"},
                                               {2, "bidir"}, {3, "bidir"},  {6, "bidir"},  {7, "bidir"}};
  // Codes 2, 3, 6 and 7 all share the bidir picture, so a code without a picture of its own still
  // gets one.
  for (const auto& [type, name] : types) EXPECT_STREQ(aed_name_type_bitmap(type), name) << type;

  aed_create_resources();
  // The colour handles are kept, because switching exchanges the entries of these arrays in place;
  // the copies later prove that the very same objects come back and not new ones that look alike.
  const HPEN pens[AED_MAX_PEN_TYPE] = {aed_pens[0], aed_pens[1], aed_pens[2], aed_pens[3],
                                       aed_pens[4], aed_pens[5], aed_pens[6]};
  HBRUSH brushes[AED_MAX_BRUSH_TYPE];
  for (int i = 0; i < AED_MAX_BRUSH_TYPE; ++i) brushes[i] = aed_brushes[i];
  HPEN fan_in = aed_fanin_pen;
  // Asking for the set already in use must do nothing; a plain exchange at this point would put
  // the black and white set in.
  aed_use_color(1);  // already in colour
  EXPECT_EQ(aed_mono_in_use, 0);
  EXPECT_EQ(aed_pens[3], pens[3]);
  aed_use_color(0);
  EXPECT_EQ(aed_mono_in_use, 1);
  EXPECT_NE(aed_pens[3], pens[3]);
  EXPECT_NE(aed_brushes[6], brushes[6]);
  EXPECT_NE(aed_fanin_pen, fan_in);
  LOGPEN lp{};
  // Different handles alone would not show what was put in, so the pen and the brush are read back
  // from GDI: the fan-in pen has to be dashed and the brush a pattern, since black and white
  // cannot tell them apart by colour.
  GetObject(aed_fanin_pen, sizeof lp, &lp);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  LOGBRUSH lb{};
  GetObject(aed_brushes[6], sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_PATTERN));
  // If the second request exchanged the sets again, the colour pens would be back in the array
  // while black and white was still asked for.
  aed_use_color(0);  // twice: nothing more
  EXPECT_NE(aed_pens[3], pens[3]);
  // Stock objects look the same in both sets.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(aed_pens[i], pens[i]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(aed_brushes[i], brushes[i]);
  aed_use_color(1);
  for (int i = 0; i < AED_MAX_PEN_TYPE; ++i) EXPECT_EQ(aed_pens[i], pens[i]) << i;
  for (int i = 0; i < AED_MAX_BRUSH_TYPE; ++i) EXPECT_EQ(aed_brushes[i], brushes[i]) << i;
  EXPECT_EQ(aed_fanin_pen, fan_in);
  // The resources are freed while the black and white set is in use, the harder case: both sets
  // have to go, the mode returns to colour and the spare entries are cleared, so no old handle is
  // left to be drawn with or deleted twice.
  aed_use_color(0);
  aed_free_resources();
  EXPECT_EQ(aed_mono_in_use, 0);
  for (HPEN p : aed_alternate_pens) EXPECT_EQ(p, nullptr);
  for (HBITMAP b : aed_hatch_bitmaps) EXPECT_EQ(b, nullptr);
}

}  // namespace

namespace {

TEST(AedPointer, AutoScrollCodesAtTheViewersEdges) {
  const RECT c{0, 0, 300, 200};
  // Touching an edge scrolls, so x = 0 and x = 300 both count. Above the viewer the zone is 9
  // high: -9 still scrolls up, -10 does not.
  struct Case {
    POINT p;
    UINT message;
    int code;
  } cases[] = {
      {{0, 50}, WM_HSCROLL, SB_LINELEFT},   {{-5, 50}, WM_HSCROLL, SB_LINELEFT},
      {{300, 50}, WM_HSCROLL, SB_LINERIGHT}, {{150, 0}, WM_VSCROLL, SB_LINEUP},
      {{150, -9}, WM_VSCROLL, SB_LINEUP},   {{150, -10}, 0, -1},  // over the list above: nothing
      {{150, -20}, 0, -1},                  {{150, 200}, WM_VSCROLL, SB_LINEDOWN},
      {{150, 100}, 0, -1},
  };
  for (const Case& k : cases) {
    // The message starts at 99 to prove that 0 is written when nothing scrolls. The code for that
    // is -1 because 0 is a real one, SB_LINEUP and SB_LINELEFT.
    UINT message = 99;
    EXPECT_EQ(aed_auto_scroll_code(c, k.p, &message), k.code) << k.p.x << "," << k.p.y;
    EXPECT_EQ(message, k.message) << k.p.x << "," << k.p.y;
  }
}

TEST(AedList, ScrollStepsAndCorrespondingCellNames) {
  // The step is cut at the ends of the range: a page of 4 down from 8 of 10 moves 2. A page of 0,
  // a list too low for one line, still moves by one, or paging would stand still.
  struct Step {
    int code, thumb, position, range, page, step;
  } steps[] = {
      {SB_LINEUP, 0, 0, 10, 4, 0},     {SB_LINEDOWN, 0, 0, 10, 4, 1},   {SB_PAGEDOWN, 0, 8, 10, 4, 2},
      {SB_PAGEUP, 0, 8, 10, 0, -1},    {SB_THUMBPOSITION, 7, 2, 10, 4, 5}, {SB_TOP, 0, 6, 10, 4, -6},
      {SB_BOTTOM, 0, 6, 10, 4, 4},     {SB_ENDSCROLL, 0, 6, 10, 4, 0},
  };
  for (const Step& s : steps)
    EXPECT_EQ(aed_list_scroll_step(s.code, s.thumb, s.position, s.range, s.page), s.step) << s.code;
  // Where the name carries its block, the block text is exchanged and the number stays. Where
  // cells are numbered through the device, the number moves by 8 for each LAB: from A to C is two
  // LABs on, 2 x 8 + 3 = 19, and the way back gives 3.
  EXPECT_EQ(aed_corresponding_cell_name("LC3_A12", "A12", "B5", 8), "LC3_B5");
  EXPECT_EQ(aed_corresponding_cell_name("LC3", "A", "C", 8), "LC19");  // 2 x 8 + 3
  EXPECT_EQ(aed_corresponding_cell_name("LC19", "C", "A", 8), "LC3");
  // A list line shows a name with its state and place; the name ends at the first blank. The line
  // for several items names none and gives an empty text, which a caller has to expect.
  EXPECT_EQ(aed_chosen_name_of_line("|a (UNROUTED) @ LC1_A"), "|a");
  EXPECT_EQ(aed_chosen_name_of_line("|b @ 4"), "|b");
  EXPECT_EQ(aed_chosen_name_of_line("<Multiple items>"), "");
}

}  // namespace

namespace {

TEST(AedLocate, BusRangesAreTakenMemberByMember) {
  // A range counts upward whichever way it is written, so c[3..1] gives c1 to c3. The last range
  // would pass the limit of 1,000 names and adds none at all, which also keeps the call from
  // building millions of texts.
  const char* names[] = {"a[0..2]", "b", "c[3..1]", "x[0..99999999]"};
  EXPECT_EQ(aed_locate_names(names, 4, 1000),
            (std::vector<std::string>{"a0", "a1", "a2", "b", "c1", "c2", "c3"}));
}

}  // namespace

namespace {

// An entry copied from a cell; the text after the underscore of its location is the block it sits
// in.
aed_clip_entry cell(const std::string& name, const std::string& location) {
  aed_clip_entry e;
  e.name = name;
  e.location = location;
  e.outside_kind = AEDE_REC_CELL;
  return e;
}

// An entry copied from a bin. Its location is fixed to "B", so the tests vary the kind of bin
// alone.
aed_clip_entry bin(const std::string& name, int kind) {
  aed_clip_entry e;
  e.name = name;
  e.location = "B";
  e.outside_kind = AEDE_REC_BIN;
  e.bin_kind = kind;
  return e;
}

TEST(AedClipboard, TheBlockRoundTripsAndAnythingDamagedIsRefused) {
  aed_clip_data clip;
  clip.single_object = true;
  clip.entries = {cell("N2", "LC1_A"), cell("N1", "LC1_A")};
  clip.entries[0].unrouted = true;
  clip.entries[1].name_type = 1;
  // The plain text lists the names in the order of the entries, with a line break between them and
  // none at the end.
  EXPECT_EQ(aed_clip_text(clip), "N2\nN1");
  // The block is what other programs can hand back, so the parser has to check it in full. The
  // fields set above differ between the two entries, which would show values landing in the wrong
  // one.
  const std::vector<std::uint8_t> block = aed_clip_block(clip);
  aed_clip_data back;
  ASSERT_TRUE(aed_clip_parse(block.data(), block.size(), &back));
  EXPECT_TRUE(back.single_object);
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[0].name, "N2");
  EXPECT_EQ(back.entries[0].location, "LC1_A");
  EXPECT_TRUE(back.entries[0].unrouted);
  EXPECT_EQ(back.entries[1].name_type, 1);
  // Cut short, a count too large, an offset outside or into the entries, a text without its end.
  std::vector<std::vector<std::uint8_t>> damaged;
  damaged.emplace_back(block.begin(), block.begin() + 20);
  for (std::size_t at : {std::size_t{8}, std::size_t{12}, std::size_t{16}}) {
    std::vector<std::uint8_t> b = block;
    // The two low bytes become 0x7FFF = 32,767, far more entries or a far larger offset than this
    // small block has room for.
    b[at] = 0xFF;
    b[at + 1] = 0x7F;
    damaged.push_back(b);
  }
  {
    std::vector<std::uint8_t> b = block;
    // An offset inside the block is not enough: it also has to lie behind the header and the
    // entries, or their bytes would be read as a text.
    b[12] = 4;  // the name offset points into the header
    b[13] = b[14] = b[15] = 0;
    damaged.push_back(b);
  }
  {
    std::vector<std::uint8_t> b = block;
    // The block ends with the zero of its last text; without it, reading that text would run past
    // the end.
    b.back() = 'x';  // the last text loses its end
    damaged.push_back(b);
  }
  // A cell or bin entry that names no block it sits in (Copy always gives one).
  for (const aed_clip_entry& e : {cell("N3", ""), cell("N3", "LC1_"), cell("N3", "LC1:"), bin("N3", 1)}) {
    aed_clip_data odd;
    // A good entry stands first, so the refusal must come from the second, and the parser has to
    // look at each entry and not just the first.
    odd.entries = {cell("N1", "LC1_A"), e};
    if (e.outside_kind == AEDE_REC_BIN) odd.entries[1].location.clear();
    damaged.push_back(aed_clip_block(odd));
  }
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    aed_clip_data out;
    // The number of the damaged block is printed, since the blocks are built in several places
    // above: 0 is the one cut short, 1 to 3 the changed fields.
    EXPECT_FALSE(aed_clip_parse(damaged[i].data(), damaged[i].size(), &out)) << i;
  }
  EXPECT_FALSE(aed_clip_parse(nullptr, 0, &back));
}

TEST(AedClipboard, WhereACopyMayBePasted) {
  // Cells whose blocks agree in full, not at all, in the row letter, and in the column number: one
  // set for each rule a bin can ask for.
  aed_clip_data one_lab{false, {cell("a", "LC1_A1"), cell("b", "LC2_A1")}};
  aed_clip_data two_labs{false, {cell("a", "LC1_A1"), cell("b", "LC2_B2")}};
  aed_clip_data same_row{false, {cell("a", "LC1_A1"), cell("b", "LC2_A2")}};
  aed_clip_data same_column{false, {cell("a", "LC1_A1"), cell("b", "LC2_C1")}};
  aed_clip_data from_row{false, {bin("a", 1), cell("b", "LC2_A1")}};
  aed_clip_data single_cell{true, {cell("a", "LC1_A1")}};
  aed_clip_data single_row{true, {bin("a", 1)}};
  // For a bin, kind 0 asks for one LAB, 1 for one row, 2 for one column, and 5 takes anything. A
  // single cell may go to a cell or a bin, while several names may not go to one cell. A name from
  // a row bin has no LAB, so it is refused for kind 0.
  struct Case {
    const aed_clip_data* clip;
    int kind, bin_kind, valid;
  } cases[] = {
      {&one_lab, AEDE_REC_BIN, 0, 1},     {&two_labs, AEDE_REC_BIN, 0, 0},    {&two_labs, AEDE_REC_BIN, 5, 1},
      {&same_row, AEDE_REC_BIN, 1, 1},    {&same_column, AEDE_REC_BIN, 2, 1}, {&two_labs, AEDE_REC_BIN, 1, 0},
      {&from_row, AEDE_REC_BIN, 0, 0},    {&from_row, AEDE_REC_BIN, 1, 0},    {&from_row, AEDE_REC_BIN, 5, 1},
      {&single_cell, AEDE_REC_CELL, 6, 1}, {&one_lab, AEDE_REC_CELL, 6, 0},   {&single_row, AEDE_REC_BIN, 0, 0},
      {&single_row, AEDE_REC_PIN, 6, 0},  {&single_cell, AEDE_REC_BIN, 0, 1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(aed_is_valid_paste(*cases[i].clip, cases[i].kind, cases[i].bin_kind), cases[i].valid) << i;
  // Block texts shorter than the parts compared are compared as they are.
  aed_clip_data short_block{false, {cell("a", "LC1_A"), cell("b", "LC2_A")}};
  EXPECT_EQ(aed_check_clipboard(short_block, 1, 0), 1);
  short_block.entries[1].location = "LC2_";
  EXPECT_EQ(aed_check_clipboard(short_block, 1, 0), 1);
  EXPECT_EQ(aed_check_clipboard(short_block, 0, 1), 0);
}

}  // namespace

namespace {

TEST(AedStatistics, UsageRatios) {
  // The percentage is cut, not rounded: 200 / 3 gives 66. So 100% appears when all are used and
  // not just before.
  EXPECT_EQ(aed_usage_ratio(2, 3), "2/3 (66%)");
  EXPECT_EQ(aed_usage_ratio(0, 24), "0/24 (0%)");
  EXPECT_EQ(aed_usage_ratio(24, 24), "24/24 (100%)");
  // A total of zero leaves the percentage out, as there is nothing to divide by.
  EXPECT_EQ(aed_usage_ratio(5, 0), "5/0") << "no percentage of a zero total";
}

}  // namespace

namespace {

TEST(AedFind, PatternsOfTheDialog) {
  // Without the whole-name flag the text may stand anywhere in a name, so it gets a star on both
  // sides; with it the text is used as typed.
  EXPECT_EQ(aed_find_pattern("ab", 0), "*ab*");
  EXPECT_EQ(aed_find_pattern("ab", 1), "ab");
  // The pattern is cut at 1,024 characters, the longest name the names database has.
  EXPECT_EQ(aed_find_pattern(std::string(1030, 'x'), 1).size(), 1024u);
}

}  // namespace
