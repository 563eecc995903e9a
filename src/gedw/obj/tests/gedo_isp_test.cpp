// Assignment texts on the drawing: names split into symbol, number and pin,
// texts following a move onto another symbol, copies reported as making
// assignments ambiguous.
#include "gedo_driver.h"

namespace {

using gedo_test::Driver;

class Assignments : public Driver {};

TEST(AssignmentNames, SplitFromTheEnd) {
  struct Case {
    const char* name;
    const char* base;
    const char* number;
    const char* pin;
  };
  const Case cases[] = {
      {"|cpu:7|alu:12.CIN", "alu", "12", "CIN"},
      {"x[2].q", "x[2]", "", "q"},
      {"a.b[2]", "a.b[2]", "", ""},
      {"top|inst:3", "inst", "3", ""},
  };
  for (const Case& c : cases) {
    char base[1025], number[1025], pin[1025];
    EXPECT_EQ(ged_o_isp_name_string_to_fields(c.name, base, number, pin), c.name);
    EXPECT_STREQ(base, c.base) << c.name;
    EXPECT_STREQ(number, c.number) << c.name;
    EXPECT_STREQ(pin, c.pin) << c.name;
  }
}

TEST_F(Assignments, PinSymbolsOfOneNameAreReportedOnce) {
  struct Case {
    std::vector<const char*> pins;
    int boxes;
    msg_id message;
  };
  const Case cases[] = {
      {{"a", "b"}, 0, 0},
      {{"a", "a"}, 1, msg_make_id('S', 48, 58)},
      {{"a", "a", "a"}, 1, msg_make_id('S', 48, 58)},
      {{"a", "a", "b", "b"}, 1, msg_make_id('S', 48, 59)},
      {{"a", "a", "b", "b", "c", "c"}, 1, msg_make_id('S', 48, 59)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pins.size());
    open([&](g2c_test::Sheet& s) {
      int x = 8;
      for (const char* p : c.pins) {
        s.input(p, {x, 200});
        x += 80;
      }
    });
    step([&] { ged_o_isp_check_amb_assn(); });
    EXPECT_EQ(static_cast<int>(boxes().size()), c.boxes);
    if (c.boxes != 0) EXPECT_EQ(ged_u_err_last_msg_id(), c.message);
    boxes().clear();
    TearDown();
    SetUp();
  }
}

TEST_F(Assignments, ACopiedPinSymbolLosesItsTextsAndIsReportedOnce) {
  gio_record_id pin = 0;
  open([&](g2c_test::Sheet& s) { pin = s.input("clk", {96, 200}); });
  step([&] {
    ged_o_isp_create_isp(GIO_ATTR_PIN_ASSIGN, "chip@12", {0, 0}, pin, 0);
    ged_o_isp_create_isp(GIO_ATTR_LOGIC_OPTION, "FAST_IO=ON", {0, 0}, pin, 0);
  });
  select({GIO_SYMBOL, pin});
  ASSERT_EQ(drag({96, 200}, {{96, 104}}, true), 0);
  for (gio_record_id s : shown(GIO_SYMBOL))
    if (s != pin) EXPECT_EQ(gio_rec_first_kid(h_, GIO_SYMBOL, s, GIO_ASGTEXT), 0);
  EXPECT_NE(gio_rec_first_kid(h_, GIO_SYMBOL, pin, GIO_ASGTEXT), 0);
  step([&] { ged_o_isp_display_amb_assn(); });
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(ged_u_err_last_msg_id(), msg_make_id('S', 48, 58));
  boxes().clear();
}

TEST_F(Assignments, AMovedTextGoesToTheSymbolItLandsOnAndUndoBringsItBack) {
  gio_record_id a = 0, b = 0;
  open([&](g2c_test::Sheet& s) {
    a = s.primitive("AND2", {96, 96}, {"2", "3"});
    b = s.primitive("AND2", {400, 96}, {"2", "3"});
  });
  gio_record_id t = 0;
  step([&] { t = ged_o_isp_create_isp(GIO_ATTR_PIN_ASSIGN, "chip@LC3", {0, 0}, a, 0); });
  EXPECT_STREQ(gio_text_get_text(h_, GIO_ASGTEXT, t), "chip@LC3");
  const std::string before = file();
  select({GIO_ASGTEXT, t});
  const gio_point at = gio_text_get_abs_start_point(h_, GIO_ASGTEXT, t, a);
  ASSERT_EQ(drag(at, {{at.x + 304, at.y}}), 0);
  gio_record_id moved = 0;
  for (gio_record_id s : shown(GIO_SYMBOL)) {
    const gio_record_id k = gio_rec_first_kid(h_, GIO_SYMBOL, s, GIO_ASGTEXT);
    if (k != 0) {
      EXPECT_EQ(s, b);
      moved = k;
    }
  }
  ASSERT_NE(moved, 0);
  EXPECT_EQ(gio_text_get_start_point(h_, GIO_ASGTEXT, moved).x, 0);
  EXPECT_EQ(file(), before);  // assignment texts are not written
  undo();
  EXPECT_NE(gio_rec_first_kid(h_, GIO_SYMBOL, a, GIO_ASGTEXT), 0);
  EXPECT_EQ(gio_rec_first_kid(h_, GIO_SYMBOL, b, GIO_ASGTEXT), 0);
}

TEST_F(Assignments, ATextDroppedOnNoSymbolCancelsTheMove) {
  gio_record_id a = 0;
  open([&](g2c_test::Sheet& s) { a = s.primitive("AND2", {96, 96}, {"2", "3"}); });
  gio_record_id t = 0;
  step([&] { t = ged_o_isp_create_isp(GIO_ATTR_PIN_ASSIGN, "chip@12", {0, 0}, a, 0); });
  select({GIO_ASGTEXT, t});
  const gio_point at = gio_text_get_abs_start_point(h_, GIO_ASGTEXT, t, a);
  int attach = -1, result = -1;
  step([&] {
    ged_o_obj_move_start(at, 2);
    if (ged_o_obj_can_move({at.x + 304, at.y + 200}, nullptr) == 1) ged_o_obj_move_cont();
    result = ged_o_obj_move_end(&attach);
  });
  EXPECT_EQ(attach, 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(gio_rec_first_kid(h_, GIO_SYMBOL, a, GIO_ASGTEXT), t);
  EXPECT_EQ(gio_rec_first(h_, GIO_HISTORY), 0);
}

}  // namespace
