// The arrow buttons of a waveform editor window held down (headless, the
// layer's clock stepped by hand): one step at the press, one more at each
// 200 ms tick of the button's timer, none while the pointer is off it,
// none after the release.
#include <string>

#include "wedw/tests/wed_window_support.h"

namespace {

using wed_wtest::clock_now;
using wed_wtest::drain;

class ArrowTest : public wed_wtest::EditorTest {
 protected:
  // Moves the layer's clock on by ms and takes what became due.
  static void wait(int ms) {
    clock_now += static_cast<DWORD>(ms);
    drain();
  }
  static sca_time cursor(HWND w) {
    sca_time t = 0;
    wed_b_inst_get_ref_cursor(wed_c_inst_get_db_id(w), &t);
    return t;
  }
};

TEST_F(ArrowTest, AHeldRightArrowStepsOncePerTickWhileThePointerIsOnIt) {
  std::string levels;
  for (int t = 0; t <= 2000; t += 100) levels += " " + std::to_string(t) + ":" + ((t / 100) % 2 ? "1" : "0");
  HWND w = open(fixture("arrow.scf", "end 5000\nnode a in" + levels + "\n"));
  wed_c_inst_set_hrw_id(w, 0);
  HWND arrow = dsp(w)->arrow_wnd[1];
  ASSERT_NE(arrow, nullptr);
  ASSERT_EQ(GetWindowLong(arrow, GWL_ID), WED_ID_RIGHT_ARROW);
  wed_b_inst_set_ref_cursor(wed_c_inst_get_db_id(w), 0);
  const LPARAM inside = MAKELPARAM(2, 2);
  SendMessage(arrow, WM_LBUTTONDOWN, MK_LBUTTON, inside);
  EXPECT_EQ(cursor(w), 100u) << "one step at once";
  wait(150);
  EXPECT_EQ(cursor(w), 100u) << "none before the first tick";
  wait(60);
  EXPECT_EQ(cursor(w), 200u);
  wait(200);
  EXPECT_EQ(cursor(w), 300u);
  SendMessage(arrow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-40), 2));
  wait(200);
  wait(200);
  EXPECT_EQ(cursor(w), 300u) << "none while the pointer is off the button";
  SendMessage(arrow, WM_MOUSEMOVE, MK_LBUTTON, inside);
  wait(200);
  EXPECT_EQ(cursor(w), 400u) << "back on it, the ticks step again";
  SendMessage(arrow, WM_LBUTTONUP, 0, inside);
  wait(200);
  wait(200);
  EXPECT_EQ(cursor(w), 400u) << "none after the release";
}

}  // namespace
