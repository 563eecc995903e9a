// Turbo bits on hand-made trees and the unit model: nothing without
// turbo_detect, the general rule (a device whose turbo bit reads set gets
// every turbo bit programmed and left out of the back mask, and the
// design's setting back afterwards), the slate_a and slate_d forcing and
// restoring, and the column read at the second margin voltage.

#include "pgmw/win/tests/pgm_devops_fixture.h"

namespace {

using pgmwin_test::DeviceOps;
using pgmwin_test::Hardware;

class TurboTest : public DeviceOps {
 protected:
  // Three turbo fuses 100 to 102 on column 2, rows 5 to 7, bit 0x4.
  void general_part(const char* name, int type) {
    record(name, type);
    map(0, 0, 100, 1);
    map(2, 5, 3, 0x4);
    block(100, 3, 0xC0);
    for (int r = 5; r < 8; ++r) prog_mask(2, r) = back_mask(2, r) = 0;
  }
};

TEST_F(TurboTest, WithoutTurboDetectNothingChanges) {
  hardware(Hardware::unit);
  open();
  general_part("BW0610D24", 29);  // a barrow_c name would be forced with detection on
  data(2, 6) = 0x4;
  unit().device.words[{0, 2, 5}] = 0x4;
  EXPECT_EQ(pgm_detect_turbo(), 0);
  EXPECT_EQ(pgm_design_turbo, 1);
  EXPECT_EQ(pgm_turbo_only_part, 0);
  pgm_restore_turbo();
  for (int r = 5; r < 8; ++r) {
    EXPECT_EQ(data(2, r), r == 6 ? 0x4 : 0);
    EXPECT_EQ(prog_mask(2, r) | back_mask(2, r), 0);
  }
  EXPECT_TRUE(unit().calls_of("read_byte").empty()) << "the device is not read";
}

TEST_F(TurboTest, ADeviceWithItsTurboBitSetIsProgrammedAllOnThenTheDesignReturns) {
  hardware(Hardware::unit);
  open();
  struct turbo_case {
    const char* name;
    bool device_turbo, design_turbo;
  } cases[] = {{"plain device, design off", false, false},
               {"turbo device, design off", true, false},
               {"turbo device, design on", true, true}};
  for (const turbo_case& c : cases) {
    SCOPED_TRACE(c.name);
    general_part("RG1032J44", 4);
    param(PGM_PARAM_TURBO_DETECT, 1);
    unit().device.words.clear();
    if (c.device_turbo) unit().device.words[{0, 2, 7}] = 0x4;
    if (c.design_turbo) data(2, 5) = 0x4;
    EXPECT_EQ(pgm_detect_turbo(), c.device_turbo ? 1 : 0);
    for (int r = 5; r < 8; ++r) {
      const bool design_bit = c.design_turbo && r == 5;
      EXPECT_EQ(data(2, r), c.device_turbo || design_bit ? 0x4 : 0) << r;
      EXPECT_EQ(prog_mask(2, r), c.device_turbo ? 0x4 : 0) << r;
      EXPECT_EQ(back_mask(2, r), 0) << r;
    }
    pgm_restore_turbo();
    for (int r = 5; r < 8; ++r) {
      // Restored turbo bits share one value: on when the design had any on.
      if (c.device_turbo) {
        EXPECT_EQ(data(2, r), c.design_turbo ? 0x4 : 0) << r;
        EXPECT_EQ(prog_mask(2, r), 0x4) << r;
        EXPECT_EQ(back_mask(2, r), 0x4) << r;
      } else {
        EXPECT_EQ(data(2, r), 0) << r;
      }
    }
  }
}

TEST_F(TurboTest, SlateAForcingAndRestoreFollowTheDesignFuses) {
  hardware(Hardware::unit);
  open();
  // Fuses 14080 on: column 0, rows from 0, mask 0x2; the turbo words lie in column 9.
  record("SLATE_A", 10, 1, 12, 400);
  map(0, 0, 14080, 0);
  map(0, 0, 32 * 12, 0x2);
  param(PGM_PARAM_TURBO_DETECT, 1);
  unit().device.silicon_id_at[{124, 9}] = 49;
  // Design turbo fuses: odd macrocells on.
  for (int i = 1; i < 32; i += 2) {
    const std::uint32_t fuse = 14080 + 12 * i + 11;
    rec->fuse_buffer[fuse / 8] = static_cast<std::uint8_t>(rec->fuse_buffer[fuse / 8] | 1u << (fuse % 8));
  }
  for (int i = 0; i < 32; ++i) data(9, 12 * i) = 0xFFFF;
  EXPECT_EQ(pgm_detect_turbo(), 1);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(data(9, 12 * i), 0xFFFD) << "macrocell " << i << " forced on (0)";
  pgm_restore_turbo();
  for (int i = 0; i < 32; ++i) EXPECT_EQ(data(9, 12 * i) & 0x2, i % 2 ? 0 : 0x2) << "macrocell " << i;

  // With the key off the general rule applies: the turbo bit reads clear here.
  ge_put_cfg("PROGRAMMER_SLATE_A_TURBO", "OFF");
  for (int i = 0; i < 32; ++i) data(9, 12 * i) = 0xFFFF;
  EXPECT_EQ(pgm_detect_turbo(), 0);
  EXPECT_EQ(data(9, 0), 0xFFFF);
}

TEST_F(TurboTest, SlateDTurboBitPositionDependsOnTheFuseMask) {
  hardware(Hardware::unit);
  open();
  for (std::uint16_t mask : {std::uint16_t{1}, std::uint16_t{8}}) {
    SCOPED_TRACE(mask);
    record("SLATE_D", 15, 1, 2, 1200);
    map(0, 0, 42240, 0);
    map(1, 0, 96 * 12, mask);
    param(PGM_PARAM_TURBO_DETECT, 1);
    const std::uint16_t bit = mask == 1 ? 0x4 : 0x20;
    EXPECT_EQ(pgm_detect_turbo(), 1) << "read_silicon_id(771, 8) answers 0";
    for (int i = 0; i < 96; ++i) EXPECT_EQ(data(1, 12 * i + 2), bit) << i;
    const std::uint32_t fuse = 42240 + 12 * 3 + 11;  // macrocell 3's design turbo fuse on
    rec->fuse_buffer[fuse / 8] = static_cast<std::uint8_t>(rec->fuse_buffer[fuse / 8] | 1u << (fuse % 8));
    pgm_restore_turbo();
    for (int i = 0; i < 96; ++i) EXPECT_EQ(data(1, 12 * i + 2), i == 3 ? bit : 0) << i;
  }
}

TEST_F(TurboTest, SecondMarginColumnByPartTypeAndTree) {
  hardware(Hardware::none);
  open();
  struct column_case {
    int type, tree, column;
  } cases[] = {{1, 0, 40},  {3, 0, 40},  {10, 0, 88}, {13, 1, 89}, {14, 0, 0},  {16, 1, 88}, {15, 2, 89},
               {17, 0, 88}, {24, 2, 89}, {25, 0, 0},  {26, 1, 89}, {52, 0, 89}, {127, 0, 89}, {62, 0, -1},
               {70, 0, -1}, {80, 0, -1}, {40, 0, 0},  {96, 0, 0}};
  for (const column_case& c : cases) {
    record("PART", c.type, 3);
    rec->current_tree = static_cast<std::uint32_t>(c.tree);
    EXPECT_EQ(pgm_get_vmrg2_col(), c.column) << "type " << c.type << " tree " << c.tree;
  }
  record("PART", 12, 3);
  rec->current_tree = 2;
  EXPECT_EQ(pgm_get_vmrg2_col(), 0);
  EXPECT_EQ(internal_errors("pgm_get_vmrg2_col"), 1);
}

}  // namespace
