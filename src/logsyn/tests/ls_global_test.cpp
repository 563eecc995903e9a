// Automatic global input pins: the project switches, the device's global
// pin limits (two polarities take two pins, clock-or-enable pins shared),
// pins used as several kinds, pins already behind a GLOBAL, ties to the
// lowest id, and the GLOBAL buffer a promoted pin becomes.

#include "cmpw/cmp.h"
#include "logsyn/ls_internal.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_gate;

constexpr std::uint32_t kClock = 0x8, kOe = 0x2000000, kClear = 0x4000000, kPreset = 0x8000000;

class Globals : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    d = ls_test::make_input();
  }
  void TearDown() override {
    cmp_options* o = cmp_get_options();
    o->auto_global_clock = o->auto_global_clear = o->auto_global_preset = o->auto_global_oe = 0;
    Run::TearDown();
  }
  // Begins the run on a device whose global pins have the given masks and
  // reach the clock, clear, preset and output enable in either polarity (the
  // shipped Ridge parts take some only true).
  void begin_with_pins(std::initializer_list<std::uint32_t> masks) {
    begin();
    for (int slot : {2, 3, 4, 10})
      if (slot < ls_ddf.lc_port_count) ls_ddf.lc_ports[slot].w[GE_PORT_DIRECT] |= 0x60;
    for (int v = 1; v <= ls_ddf.hdr.VPNum; ++v) ls_ddf.vp[v].mask &= ~(kClock | kOe | kClear | kPreset);
    int v = 1;
    for (std::uint32_t m : masks) ls_ddf.vp[v++].mask |= m;
  }
  void switch_on(bool clock, bool clear, bool preset, bool oe) {
    cmp_options* o = cmp_get_options();
    o->auto_global_clock = clock, o->auto_global_clear = clear, o->auto_global_preset = preset;
    o->auto_global_oe = oe;
  }
  std::int32_t reg(std::int32_t clock, std::int32_t clear = 0) {
    return make_gate(DBRT_DFFE, {d, 0, clock, clear, 0, 0});
  }
  bool promoted(std::int32_t pin) { return db_ptr(pin)->type == DBRT_GLOBAL; }
  std::int32_t d = 0;
};

TEST_F(Globals, NothingChangesWithTheSwitchesOff) {
  std::int32_t clk = ls_test::make_input();
  for (int k = 0; k < 3; ++k) reg(clk);
  begin_with_pins({kClock, kClear, kOe});
  ls_global_input_assignments();
  EXPECT_FALSE(promoted(clk));
  EXPECT_EQ(ls_global_pin_info, nullptr);
}

TEST_F(Globals, APromotedPinBecomesAGlobalFedByItsCopy) {
  std::int32_t clk = ls_test::make_input();
  std::int32_t clr = ls_test::make_input();
  // The device inverts the clear on its way to the register: a complemented
  // use reaches it true, which a global clear pin serves.
  for (int k = 0; k < 3; ++k) reg(clk, -clr);
  std::int32_t alone = ls_test::make_input();
  reg(alone);
  begin_with_pins({kClock, kClear});
  switch_on(true, true, false, false);
  ls_global_input_assignments();
  ASSERT_TRUE(promoted(clk));
  std::int32_t copy = *db_source(db_ptr(clk), 0);
  EXPECT_EQ(db_ptr(copy)->type, DBRT_INPUT);
  EXPECT_EQ(db_rec<db_node>(copy)->machine, clk);
  EXPECT_EQ(db_rec<db_node>(clk)->Assign, 0);
  EXPECT_TRUE(promoted(clr));
  EXPECT_FALSE(promoted(alone));  // the one clock pin is taken
  EXPECT_EQ(ls_test::count_reported(LS_D_PROMOTED), 2);
  EXPECT_EQ(ls_global_pin_info->taken_clock, 1);
  EXPECT_EQ(ls_global_pin_info->taken_clear, 1);
}

TEST_F(Globals, APinUsedAsAnotherKindIsNeverPromoted) {
  std::int32_t both = ls_test::make_input();
  for (int k = 0; k < 10; ++k) reg(both);
  reg(d, both);
  begin_with_pins({kClock, kClear});
  switch_on(true, true, false, false);
  ls_global_input_assignments();
  EXPECT_FALSE(promoted(both));
}

TEST_F(Globals, TwoPolaritiesNeedTwoPins) {
  std::int32_t clk = ls_test::make_input();
  reg(clk);
  reg(-clk);
  begin_with_pins({kClock});
  switch_on(true, false, false, false);
  ls_global_input_assignments();
  EXPECT_FALSE(promoted(clk));
  ls_end(0);
  begun_ = false;
  begin_with_pins({kClock, kClock});
  ls_global_input_assignments();
  EXPECT_TRUE(promoted(clk));
  EXPECT_EQ(ls_global_pin_info->taken_clock, 2);
}

TEST_F(Globals, AClockOrEnablePinServesTheSecondClockAndThenNoEnableFits) {
  std::int32_t c1 = ls_test::make_input(), c2 = ls_test::make_input(), oe = ls_test::make_input();
  for (int k = 0; k < 3; ++k) reg(c1);
  for (int k = 0; k < 2; ++k) reg(c2);
  make_gate(DBRT_TRI, {d, 0, oe});
  begin_with_pins({kClock, kClock | kOe});
  switch_on(true, false, false, true);
  ls_global_input_assignments();
  EXPECT_TRUE(promoted(c1));
  EXPECT_TRUE(promoted(c2));
  EXPECT_FALSE(promoted(oe));
}

// Where output enables take no logic (constants and global pins alone, as
// on Slate) every distinct enable needs a global pin, and a clock can take
// the array instead: the clock-or-enable pin is kept from the second clock
// for the second enable.  Enables from one pin count once; constants none.
TEST_F(Globals, AClockOrEnablePinIsKeptForEnablesThatTakeNoLogic) {
  std::int32_t c1 = ls_test::make_input(), c2 = ls_test::make_input(), oe = ls_test::make_input();
  std::int32_t a = ls_test::make_input(), b = ls_test::make_input();
  for (int k = 0; k < 3; ++k) reg(c1);
  for (int k = 0; k < 2; ++k) reg(c2);
  make_gate(DBRT_TRI, {d, 0, oe});
  make_gate(DBRT_TRI, {d, 0, oe});
  make_gate(DBRT_TRI, {d, 0, make_gate(DBRT_AND2, {a, b})});
  make_gate(DBRT_TRI, {d, 0, DB_VCC_ID});
  begin_with_pins({kClock, kClock | kOe, kOe});
  constexpr int kForms = 4;
  ls_ddf.lc_ports[10].w[kForms] = 0x26;  // VCC, GND or a global signal
  switch_on(true, false, false, true);
  ls_global_input_assignments();
  EXPECT_EQ(ls_global_pin_info->oe_reserved, 1);
  EXPECT_TRUE(promoted(c1));
  EXPECT_FALSE(promoted(c2));
  EXPECT_EQ(ls_global_pin_info->taken_clock, 1);
  EXPECT_TRUE(promoted(oe));
}

TEST_F(Globals, EqualCountsPromoteTheLowerIdFirst) {
  std::int32_t low = ls_test::make_input(), high = ls_test::make_input();
  reg(high);
  reg(low);
  begin_with_pins({kClock});
  switch_on(true, false, false, false);
  ls_global_input_assignments();
  EXPECT_TRUE(promoted(low));
  EXPECT_FALSE(promoted(high));
}

TEST_F(Globals, UsesThroughAnExistingGlobalTakeItsPins) {
  std::int32_t pin = ls_test::make_input();
  std::int32_t global = make_gate(DBRT_GLOBAL, {pin, 0});
  reg(global);
  reg(-global);
  std::int32_t other = ls_test::make_input();
  for (int k = 0; k < 4; ++k) reg(other);
  begin_with_pins({kClock, kClock});
  switch_on(true, false, false, false);
  ls_global_input_assignments();
  EXPECT_EQ(ls_find_pin_index(pin)->already_global, 1);
  EXPECT_FALSE(promoted(pin));
  EXPECT_FALSE(promoted(other));  // both clock pins went to the two polarities
  EXPECT_EQ(ls_global_pin_info->taken_clock, 2);
}

TEST_F(Globals, TheLimitsComeFromTheVirtualPins) {
  begin_with_pins({kClock, kOe | kClock, kClear, kPreset, kOe, kClear | kClock});
  ls_global_limits l{};
  ls_fill_ddf_global_limits(&l);
  EXPECT_EQ(l.clock, 1);
  EXPECT_EQ(l.clock_or_oe, 1);
  EXPECT_EQ(l.clear, 1);
  EXPECT_EQ(l.preset, 1);
  EXPECT_EQ(l.oe, 1);
  EXPECT_EQ(l.total, 5);
  EXPECT_EQ(ls_test::count_reported(LS_I_TEXT), 1);  // clear mixed with clock
}

}  // namespace
