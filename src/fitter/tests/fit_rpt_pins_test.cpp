// The pin-out drawings as a table of packages, and the counting rules of
// the resource page that a drawing's neighbours share.

#include <memory>

#include "fit_rpt_testenv.h"

namespace {

using fit_test::count_of;
using fit_test::lines_of;

// Checks the package drawings, the pin labels in them and the percentage rule by looking for
// landmarks in the printed text. package() describes a made-up package by pin count, type and
// size, with optional lists of VCC and GND pins, and name_pin() gives one pin a signal name. The
// drawing routines take their pins from that shared state and the part name as an argument, so the
// package must be set up before capture runs them. Pins left unnamed mostly print as RESERVED,
// which fixes the label width the line checks count on.
class FitDrawing : public fit_test::ReportEnv {};

TEST_F(FitDrawing, DualInLinePinsFaceEachOther) {
  package(24, 1, 0, 12, {24}, {12});
  name_pin(1, "clk");
  std::snprintf(fit_part_name, sizeof fit_part_name, "BW0610D24");
  const std::string text = capture([] { Fit_Draw_D_Pkg("BW0610D24"); });
  // The right edge is drawn as "|-", so "-|" occurs once in each pin line: 24 / 2 = 12.
  EXPECT_EQ(count_of(text, "-|"), 12);  // P/2 pin lines
  // Facing pins add up to 25, so 1 stands opposite 24 and 12 opposite 13. Left labels are set
  // flush against the edge.
  EXPECT_NE(text.find(std::string(29, ' ') + "clk -|1      24|- VCC \n"), std::string::npos);
  EXPECT_NE(text.find(std::string(29, ' ') + "GND -|12     13|- RESERVED \n"), std::string::npos) << "12 GND, 13 unused";
  EXPECT_NE(text.find("N.C. = Not Connected.\n"), std::string::npos);
}

TEST_F(FitDrawing, JLeadAndQuadPackages) {
  const struct {
    const char* name;
    int pins, type, width, height;
    int spacers;          // lines "|<blanks>|" before side rows
    int label_rows;       // top edge rows that carry labels
    // This is half the height, rounded down: 7 gives 3, 11 gives 5 and 25 gives 12.
    int name_row;         // side row (from 0) with the part name
  } cases[] = {
      {"J28: a spacer before each side row", 28, 2, 7, 7, 7, 1, 3},
      {"J44: no spacers, name on the side row of i = 21", 44, 2, 11, 11, 0, 1, 5},
      {"Q100: two label rows, no spacers", 100, 4, 25, 25, 0, 2, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    package(c.pins, c.type, c.width, c.height);
    std::snprintf(fit_part_name, sizeof fit_part_name, "PART%d", c.pins);
    const std::string text = capture([&] {
      if (c.type == 2)
        Fit_Draw_J_Pkg(fit_part_name);
      else
        fit_draw_q_pkg(fit_part_name);
    });
    const std::vector<std::string> lines = lines_of(text);
    // No pin is named here, so "RESERVED" is the longest label and the package edge follows L + 1
    // = 9 blanks.
    const int L = 8;  // "RESERVED"
    int spacers = 0, label_rows = 0, side = 0, name_side = -1;
    for (const std::string& l : lines) {
      // A spacer is nine blanks, a bar, then blanks up to a last character that closes the line.
      // Side rows fail the first comparison because they begin with a label.
      if (l.size() > static_cast<std::size_t>(L + 2) && l.compare(0, static_cast<std::size_t>(L + 2), std::string(L + 1, ' ') + "|") == 0 &&
          l.find_first_not_of(' ', static_cast<std::size_t>(L + 2)) == l.size() - 1)
        ++spacers;
      if (l.find(" / ") == static_cast<std::size_t>(L + 1) || l.find("  /") == static_cast<std::size_t>(L + 1) ||
          l.find(" /   ") == static_cast<std::size_t>(L + 1))
        ++label_rows;
      if (l.find("RESERVED | ") == 0) {
        // The row is noted before side is advanced, so rows count from 0, and -1 remains if the
        // name is never drawn.
        if (l.find(fit_part_name) != std::string::npos) name_side = side;
        ++side;
      }
    }
    EXPECT_EQ(spacers, c.spacers);
    EXPECT_EQ(label_rows, c.label_rows);
    EXPECT_EQ(name_side, c.name_row);
  }
}

TEST_F(FitDrawing, GridPackages) {
  // A 10 by 10 grid is drawn small; a 15 by 15 grid large, its pin list on a page of its own.
  package(100, 3, 10, 10);
  name_pin(1, "a_node");
  const std::string small = capture([] { Fit_Draw_G_Pkg("GRID100", "chip"); });
  EXPECT_NE(small.find("Bottom View"), std::string::npos);
  EXPECT_EQ(count_of(small, "Device-Specific Information"), 0);
  EXPECT_NE(small.find("|K  o  o"), std::string::npos) << "row 10 is K: I is not a row name";
  package(225, 3, 15, 15);
  const std::string large = capture([] { Fit_Draw_G_Pkg("GRID225", "chip"); });
  EXPECT_EQ(count_of(large, "Device-Specific Information"), 1);
  EXPECT_NE(large.find("  A1 RESERVED"), std::string::npos);
  EXPECT_NE(large.find("|L  o"), std::string::npos);
  // 196 and 200 pins give n = 14: the small drawing.
  EXPECT_EQ(fit_int_sqrt(196), 14);
  // The root is rounded down: 14 * 14 = 196 fits in 200, while 15 * 15 = 225 does not.
  EXPECT_EQ(fit_int_sqrt(200), 14);
  EXPECT_EQ(fit_int_sqrt(225), 15);
}

TEST_F(FitDrawing, NamesOfSeventySixCharactersKeepOneColumn) {
  package(225, 3, 15, 15);
  const std::string longest(76, 'n');
  name_pin(1, longest);
  const std::string text = capture([] { Fit_Draw_G_Pkg("GRID225", "chip"); });
  EXPECT_NE(text.find("  A1 " + longest), std::string::npos);
  // The pin after the very long name must still be listed, and A1 above must keep all 76
  // characters.
  EXPECT_NE(text.find("  A2 RESERVED"), std::string::npos);
}

TEST_F(FitDrawing, PinNamesByType) {
  package(8, 1, 0, 4, {2}, {3});
  // A zero mask makes an unused pin N.C., while the unused dedicated input on pin 5 prints as GND.
  // Pin 1 keeps the default and prints as RESERVED.
  vps_[4].mask = 0;
  vps_[5].mask = 0x5;  // a dedicated input
  name_pin(6, "q");
  const struct {
    int pin;
    const char* name;
  } cases[] = {{1, "RESERVED"}, {2, "VCC"}, {3, "GND"}, {4, "N.C."}, {5, "GND"}, {6, "q"}};
  for (const auto& c : cases) {
    char buf[2 * FIT_NAME_SIZE];
    EXPECT_STREQ(Fit_Pin_Name(buf, c.pin, 0, 1024), c.name) << c.pin;
  }
  char buf[2 * FIT_NAME_SIZE];
  // A width of -4 pads on the right to four characters, whereas the width of 0 used above adds
  // nothing.
  EXPECT_STREQ(Fit_Pin_Name(buf, 6, -4, 4), "q   ");
}

TEST(FitCounting, PercentagesAreTruncated) {
  // 12 / 88 is 13.6%, which is cut to 13 and not rounded to 14.
  EXPECT_EQ(fit_percent(12, 88), 13);
  EXPECT_EQ(fit_percent(1, 300), 0);
  EXPECT_EQ(fit_percent(0, 0), 100);
  // A total of zero yields 100 whatever the count, so there is no division by zero.
  EXPECT_EQ(fit_percent(5, 0), 100);
}

}  // namespace
