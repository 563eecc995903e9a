// Pin classes, labels and the chip-view and LAB-view coordinates of the
// generated parts.
#include "genlib/ge_pinclass.h"

#include <cstring>

#include "ge_devtest.h"

using ge_devtest::DeviceTest;
using ge_devtest::reports;

namespace {

class PinClassTest : public DeviceTest {
 protected:
  // Descriptions opened through init are flushed before the base class tears down its own state.
  // The look-up skips an id whose wrapper is already gone.
  void TearDown() override {
    for (int id : open_)
      if (ge_find_ddf_wrapper(id)) ge_flush_ddf(id);
    DeviceTest::TearDown();
  }
  // Tests that open a part through this helper need no clean-up of their own, even when an
  // assertion ends them early.
  int init(const char* part) {
    int id = ge_init_ddf(part);
    open_.push_back(id);
    return id;
  }
  // Drops the return value and hands back a zeroed record filled by the call; tests that care
  // about failure call ge_get_pin_info directly.
  pin_info pin(int id, int index, int view) {
    pin_info p{};
    ge_get_pin_info(id, index, view, &p);
    return p;
  }
  std::vector<int> open_;
};

// The class comes from the mask, the auxiliary mask and the part name, and a dedicated input also
// has a function. Two global bits together cancel each other: 0x02000005 is Global OE and
// 0x04000005 is Global Clear, but 0x06000005 falls back to function 1, a plain dedicated input.
TEST_F(PinClassTest, ClassesAndInputFunctionsOfMasks) {
  struct Case {
    std::uint32_t mask, aux;
    int type, func;
    const char* label;
  };
  const Case cases[] = {
      {0x7, 0, 9, 0, "I/O"},
      {0x5, 0, 2, 1, "Ded. Input"},
      {0x9, 0, 10, 0, "Global CLK"},
      {0xD, 0, 2, 2, "Global CLK"},
      {0x02000005, 0, 2, 4, "Global OE"},
      {0x0200000D, 0, 2, 3, "Global OE/CLK"},
      {0x04000005, 0, 2, 6, "Global Clear"},
      {0x08000005, 0, 2, 7, "Global Preset"},
      {0x06000005, 0, 2, 1, "Ded. Input"},
      {0x40000005, 0, 2, 1, "Ded. Input"},
      {0x10000000, 0, 1, 0, "Ded. Prog."},
      {0x2000, 0, 3, 0, "VCC"},
      {0x2000, 0x04000000, 5, 0, "Power Down"},
      {0x4000, 0, 4, 0, "GND"},
      {0, 0, 6, 0, "No Connect"},
  };
  ddf_wrapper w{};
  // The Power Down row depends on this name; with the other part name set further down, the same
  // two masks give VCC.
  std::strcpy(w.part_name, "SL2064J68");
  // The masks are tried at entry 1, so the array needs two entries although VPNum is 1.
  ddf_vp vp[2] = {};
  w.ddf.vp = vp;
  w.ddf.hdr.VPNum = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    vp[1].mask = c.mask;
    vp[1].aux_mask = c.aux;
    int type = ge_get_pin_type(1, &w);
    EXPECT_EQ(type, c.type);
    // The function is asked for only on dedicated inputs, since ge_get_input_pin_func raises a
    // fatal error for a mask it cannot place, as checked below. The 0 for other classes is
    // supplied here.
    int func = type == GE_DED_INPUT_PIN ? ge_get_input_pin_func(1, &w.ddf) : 0;
    EXPECT_EQ(func, c.func);
    char label[32] = "";
    EXPECT_STREQ(ge_generate_prog_name(label, type, func), c.label);
  }
  // The power-down class belongs to one part only.
  std::strcpy(w.part_name, "RG1032J44");
  vp[1].mask = 0x2000;
  vp[1].aux_mask = 0x04000000;
  EXPECT_EQ(ge_get_pin_type(1, &w), GE_VCC_PIN);
  // A mask of no class is reported and gives 0.
  vp[1].mask = 0x11;
  EXPECT_EQ(ge_get_pin_type(1, &w), 0);
  EXPECT_EQ(reports().back().id, GE_MSG_BAD_PIN_MASK);
  EXPECT_THROW(ge_get_input_pin_func(1, &w.ddf), ge_fatal_error);
  // Class 7 is not among the classes in the table above. The label must keep its earlier text, and
  // the call reports the problem without throwing.
  char label[32] = "keep";
  ge_generate_prog_name(label, 7, 0);
  EXPECT_STREQ(label, "keep");
  EXPECT_EQ(reports().back().id, GE_MSG_UNEXPECTED);
}

// Coordinates start at 1 along a side, with 0 and the far edge for the sides themselves. On
// RG1032J44 index 11 is the left pin and 12 the right pin at the same height, so the index does
// not run round the edge. On BW0610D24 it does: the right-hand pins have y = 24 - index, so 23
// gives 1 and 12 gives 12.
TEST_F(PinClassTest, ChipViewCoordinates) {
  struct Case {
    const char* part;
    int index, pos, x, y, kind;
  };
  const Case cases[] = {
      {"RG1032J44", 0, GE_TOP_POS, 1, 0, 1},     {"RG1032J44", 11, GE_LEFT_POS, 0, 1, 1},
      {"RG1032J44", 12, GE_RIGHT_POS, 12, 1, 1}, {"RG1032J44", 33, GE_BOTTOM_POS, 1, 12, 1},
      {"BW0610D24", 0, GE_LEFT_POS, 0, 1, 1},    {"BW0610D24", 23, GE_RIGHT_POS, 1, 1, 1},
      {"BW0610D24", 12, GE_RIGHT_POS, 1, 12, 1}, {"LM0896G100", 23, GE_GRID_POS, 3, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " pin " + std::to_string(c.index));
    int id = init(c.part);
    pin_info p{};
    ASSERT_EQ(ge_get_pin_info(id, c.index, GE_CHIP_VIEW, &p), 1);
    EXPECT_EQ(p.pin_pos, c.pos);
    EXPECT_EQ(p.x_pos, c.x);
    EXPECT_EQ(p.y_pos, c.y);
    EXPECT_EQ(p.view_kind, c.kind);
    // The chip view gives no LAB, which is shown by -1.
    EXPECT_EQ(p.lab_id, -1);
  }
}

TEST_F(PinClassTest, LabViewOfARowColumnPart) {
  int id = init("WV1064Q100");
  ddf_wrapper* w = ge_get_ddf_wrapper(id);
  // These counts prove that the checks inside the loop really ran; without them a part with no
  // matching pins would pass.
  int seen_top = 0, seen_right = 0;
  for (int b = 0; b < w->ddf.pkg_pin_count; ++b) {
    pin_info p = pin(id, b, GE_LAB_VIEW);
    const ddf_vp& v = w->ddf.vp[w->ddf.pkg_pins[b]];
    switch (p.pin_type) {
      case GE_IO_PIN:
        // A pin with a column belongs to the top or bottom edge and a low peripheral index means
        // the top; one with a row is told apart as right or left in the same way. I/O pins outside
        // both conditions are not checked.
        if (v.col >= 0 && v.periph_index < 2) {
          ++seen_top;
          EXPECT_EQ(p.pin_pos, GE_TOP_POS);
          EXPECT_EQ(p.y_pos, 0);
          // Columns 0 and 1 land on x = 1 and 2, and column 2 skips to 4, because x = 3 is taken.
          EXPECT_EQ(p.x_pos, v.col + 1 >= 3 ? v.col + 2 : v.col + 1);  // past the embedded-array column
        } else if (v.row >= 0 && v.periph_index < 8) {
          ++seen_right;
          EXPECT_EQ(p.pin_pos, GE_RIGHT_POS);
          EXPECT_EQ(p.x_pos, 6);
          EXPECT_EQ(p.y_pos, v.row + 1);
        }
        break;
      case GE_DED_INPUT_PIN:
        EXPECT_EQ(p.pin_pos, GE_DEDICATED_POS);
        EXPECT_EQ(p.x_pos, 0);
        break;
      case GE_PROG_PIN:
        // Pins without a place in the array carry a negative code: -2 and -3 in x_pos for
        // programming and supply pins, -4 in mc_id for unconnected ones.
        EXPECT_EQ(p.x_pos, -2);
        EXPECT_STREQ(p.func_name, ge_ddf_pin_func(&w->ddf, w->ddf.pkg_pins[b]));
        break;
      case GE_VCC_PIN:
        EXPECT_EQ(p.x_pos, -3);
        EXPECT_STREQ(p.func_name, "VCC");  // even where the device names a function
        break;
      case GE_NO_CONNECT_PIN:
        EXPECT_EQ(p.mc_id, -4);
        break;
    }
  }
  // Eight top pins are two for each of four columns, which agrees with the maximum per column
  // below.
  EXPECT_EQ(seen_top, 8);
  EXPECT_EQ(seen_right, 8);
  EXPECT_EQ(ge_get_max_pins_per_col(id), 2);
  EXPECT_EQ(ge_get_max_pins_per_row(id), 4);
}

TEST_F(PinClassTest, LabViewOfAProductTermPartAndBothViewsAgree) {
  int id = init("RG1032J44");
  ddf_wrapper* w = ge_get_ddf_wrapper(id);
  for (int b = 0; b < w->ddf.pkg_pin_count; ++b) {
    pin_info lab = pin(id, b, GE_LAB_VIEW);
    // Class, pin name and function name must not depend on the view; only the coordinates may
    // differ.
    pin_info chip = pin(id, b, GE_CHIP_VIEW);
    EXPECT_EQ(chip.pin_type, lab.pin_type);
    EXPECT_STREQ(chip.pin_name, lab.pin_name);
    EXPECT_STREQ(chip.func_name, lab.func_name);
    const ddf_vp& v = w->ddf.vp[w->ddf.pkg_pins[b]];
    if (lab.pin_type == GE_IO_PIN) {
      // I/O pins sit in device LABs numbered from 2, while lab_id counts from 0, so LAB 2 gives 0.
      // Macrocells count from 1 through the whole device, so number 17 is 0 within its LAB.
      EXPECT_EQ(lab.lab_id, v.lab - 2);
      EXPECT_EQ(lab.mc_id, (v.mc - 1) % 16);
      EXPECT_EQ(lab.pin_pos, v.lab == 2 ? GE_LEFT_POS : GE_RIGHT_POS);
    } else if (lab.pin_type == GE_DED_INPUT_PIN) {
      EXPECT_EQ(lab.lab_id, -2);
      EXPECT_EQ(lab.pin_pos, GE_DEDICATED_POS);
    }
  }
  // These two calls take the pin's number in the device, not its index in the package list, hence
  // the step through pkg_pins.
  EXPECT_EQ(ge_get_pin_position(w->ddf.pkg_pins[2], &w->ddf), GE_NO_POS);
  EXPECT_EQ(ge_get_pin_offset(w->ddf.pkg_pins[2], &w->ddf), -1);
  EXPECT_THROW(ge_get_max_pins_per_col(id), ge_fatal_error);  // no LAB columns
}

TEST_F(PinClassTest, UnbondedPinsAndBadIndexes) {
  int id = init("BW0610J28");
  pin_info p{};
  // Index 0 is a valid pin without a bond: the call returns 0 with an empty name and x_pos -1.
  // Index 28 is out of range and also returns 0, so only the report tells the two apart.
  EXPECT_EQ(ge_get_pin_info(id, 0, GE_CHIP_VIEW, &p), 0);
  EXPECT_STREQ(p.pin_name, "");
  EXPECT_EQ(p.x_pos, -1);
  EXPECT_EQ(ge_get_pin_info(id, 28, GE_CHIP_VIEW, &p), 0);
  EXPECT_EQ(reports().back().id, GE_MSG_BAD_PIN_INDEX);
  // An unknown view is fatal, whereas a bad pin or LAB index is only reported.
  EXPECT_THROW(ge_get_pin_info(id, 1, GE_MAX_VIEW, &p), ge_fatal_error);
  lab_info l{};
  ge_get_lab_info(id, 2, &l);
  EXPECT_EQ(reports().back().id, GE_MSG_BAD_LAB_INDEX);
}

// The order of LABs differs between parts. SL2064J68 goes down the left side and back up the
// right, so D is beside A. WV1064Q100 and LM0896J84 go row by row with four to a row: index 11 is
// 2 * 4 + 3, thus C4 at x = 3, y = 2. In WV1064Q100 the third column is moved to x = 3 by the
// embedded-array column.
TEST_F(PinClassTest, LabPositions) {
  struct Case {
    const char* part;
    int index;
    const char* name;
    int x, y, legacy;
  };
  const Case cases[] = {
      {"SL2064J68", 0, "A", 0, 0, 0}, {"SL2064J68", 1, "B", 0, 1, 0}, {"SL2064J68", 2, "C", 1, 1, 0},
      {"SL2064J68", 3, "D", 1, 0, 0}, {"BW0610D24", 1, "B", 1, 0, 1}, {"WV1064Q100", 2, "A3", 3, 0, 0},
      {"WV1064Q100", 5, "B2", 1, 1, 0}, {"LM0896J84", 11, "C4", 3, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " LAB " + std::to_string(c.index));
    lab_info l{};
    ge_get_lab_info(init(c.part), c.index, &l);
    EXPECT_STREQ(l.name, c.name);
    EXPECT_EQ(l.x, c.x);
    EXPECT_EQ(l.y, c.y);
    EXPECT_EQ(l.legacy_layout, c.legacy);
  }
}

TEST_F(PinClassTest, PinsPerRowAndColumnEnd) {
  struct Case {
    const char* part;
    int per_col, per_row;
  };
  for (const Case& c : {Case{"LM0896J84", 2, 4}, Case{"BS1064J44", 3, 3}}) {
    int id = init(c.part);
    EXPECT_EQ(ge_get_max_pins_per_col(id), c.per_col) << c.part;
    EXPECT_EQ(ge_get_max_pins_per_row(id), c.per_row) << c.part;
  }
}

// Pins are matched between packages of one device, so the names may differ completely, as with "1"
// and "A1". The name given is accepted in lower case.
TEST_F(PinClassTest, EquivalentPins) {
  int d24 = init("BW0610D24"), j28 = init("BW0610J28"), rg = init("RG1032J44");
  int j84 = init("LM0896J84"), g100 = init("LM0896G100");
  char out[8];
  EXPECT_EQ(ge_equivalent_pin_name(d24, j28, "1", out, sizeof out), 1);
  EXPECT_STREQ(out, "2");
  EXPECT_EQ(ge_equivalent_pin_name(j84, g100, "1", out, sizeof out), 1);
  EXPECT_STREQ(out, "A1");
  EXPECT_EQ(ge_equivalent_pin_name(g100, j84, "a2", out, sizeof out), 1);
  EXPECT_STREQ(out, "2");
  // Parts of different devices have no equivalent pins. The result is 0 and out is emptied, so the
  // "2" from the call before does not linger.
  EXPECT_EQ(ge_equivalent_pin_name(d24, rg, "1", out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(ge_equivalent_pin_name(d24, j28, "99", out, sizeof out), 0);
}

}  // namespace
