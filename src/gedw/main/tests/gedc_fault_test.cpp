// Failures injected into the editor windows: each ends at the catch point of
// the message it happened in, shows its message once and leaves the window
// usable.  The injections replace a menu command (Hierarchy Project Top), the
// press and the pointer moves of an area definition, and a step of object
// editing (after reading a file); each of them is kept in a file of its own.
#include "gedc_fixture.h"
#include "giow/tests/gio_test_support.h"

namespace {

// What the injected code found and whether it fails.
struct Injection {
  bool fail_after_reading = false;
  bool catch_point_live = false;       // the error instance's catch point, seen from inside
  bool paint_then_fail = false;        // the menu command repaints every window, then fails
  int moves = 0;                       // moves of the drag; the second fails
};
Injection injection;

void fail_here(const char* where) { ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_COMMAND, where); }

}  // namespace

// Object editing's step after a file was read.
void ged_o_sym_update_max_net_id() {
  injection.catch_point_live = ged_catch_point_is_live(ged_u_err_get_catch_serial(ged_err_id_current));
  if (injection.fail_after_reading) ged_u_err_haveto(ged_err_id_current, false, GED_ST_FILE_CONTENT, GED_IO_DRAWING);
}

// A menu command that repaints every window of the drawing, then fails.
void ged_c_file_hrw_project_top() {
  if (!injection.paint_then_fail) return;
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_ALL);
  injection.catch_point_live = ged_catch_point_is_live(ged_u_err_get_catch_serial(ged_err_id_current));
  fail_here("injected after a paint");
}

// A press with the selection tool starts defining an area; every move
// follows the pointer (scrolling toward it) and then fails.
void ged_c_proc_button1_down_basic(HWND window, WPARAM, LPARAM lparam) {
  SetCapture(window);
  ged_d_map_set_pointer(ged_dsp_id_current, lparam, GED_POINTER_PLAIN);
  ged_d_map_set_button_status(ged_dsp_id_current, 1);
  ged_c_proc_set_state(1);
}
void ged_c_area_define_cont(LPARAM lparam) {
  ged_d_map_set_pointer(ged_dsp_id_current, lparam, GED_POINTER_DRAG);
  if (++injection.moves > 1) fail_here("injected during a drag");
}

namespace {

using gedc_test::Editors;
using gedc_test::pump;
using gedc_test::shell;

std::string write_drawing(const std::string& path, char sheet = 'A') {
  ged_catch_point point;
  EXPECT_EQ(ged_run_caught(point,
                           [&] {
                             const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
                             gio_db_set_drawing_name(h, path.c_str());
                             gio_db_set_sheet_name(h, sheet);
                             gio_test::add_line(h, GIO_HLINE, {100, 216}, {200, 216});
                             gio_write_drawing(h);
                             gio_db_delete_instance(h, false);
                           }),
            GED_ST_NONE);
  return path;
}

LPARAM at(int x, int y) { return static_cast<LPARAM>(MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))); }

class Faults : public Editors {
 protected:
  void SetUp() override {
    Editors::SetUp();
    injection = Injection{};
  }
  // The window still works: it paints, and a command changes its zoom.
  void usable(HWND w) {
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const int level = ged_d_map_get_zoom_level(display(w));
    command(w, level < 13 ? GED_CMD_ZOOM_IN : GED_CMD_ZOOM_OUT);
    EXPECT_NE(ged_d_map_get_zoom_level(display(w)), level);
    EXPECT_EQ(inst(w).depth, 0);
    EXPECT_EQ(ged_c_proc_get_state(), 0);
  }
};

TEST_F(Faults, AReadFailingAfterTheWindowLeftASharedDrawingEndsInThatWindow) {
  const std::string top = write_drawing(dir_.file("top.gdf"));
  const std::string other = write_drawing(dir_.file("other.gdf"));
  HWND a = open(GED_GRAPHIC, top);
  HWND b = open(GED_GRAPHIC, top);
  ASSERT_EQ(drawing(a), drawing(b));
  // b gives up its file and loads another: it leaves the shared drawing for
  // a new one with its own error instance, and reading that fails.
  ged_file_request request{0, reinterpret_cast<std::intptr_t>(ged_c_sys_get_hrw_id(b)), top.c_str()};
  SendMessage(b, GED_QLSM_UNLOAD_FILE, 0, reinterpret_cast<LPARAM>(&request));
  const ged_err_id shared_err = inst(a).err_id;
  injection.fail_after_reading = true;
  take_boxes();
  EXPECT_EQ(load(b, other), 0) << "the load is answered 0";
  EXPECT_TRUE(injection.catch_point_live) << "the catch point followed b to its new error instance";
  EXPECT_NE(inst(b).err_id, shared_err);
  const std::vector<std::string> boxes = take_boxes();
  ASSERT_EQ(boxes.size(), 1u) << "the message is shown once";
  EXPECT_NE(boxes[0].find("other.gdf"), std::string::npos) << boxes[0];
  injection.fail_after_reading = false;
  EXPECT_EQ(gio_db_get_use_count(drawing(a)), 1);
  usable(b);
  SendMessage(shell.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  usable(a);
}

TEST_F(Faults, AFailureAfterAPaintReachedASecondWindowEndsInTheFirst) {
  const std::string top = write_drawing(dir_.file("top.gdf"));
  HWND a = open(GED_GRAPHIC, top);
  HWND b = open(GED_GRAPHIC, top);
  SendMessage(shell.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  pump();
  injection.paint_then_fail = true;
  take_boxes();
  command(a, GED_CMD_HRW_PROJECT_TOP);
  EXPECT_TRUE(injection.catch_point_live) << "b's paint put a's catch point back";
  const std::vector<std::string> boxes = take_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("injected after a paint"), std::string::npos) << boxes[0];
  usable(a);
  SendMessage(shell.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
  usable(b);
}

TEST_F(Faults, AFailureDuringADragLetsTheMouseGoAndStopsTheTimer) {
  const std::string big = write_drawing(dir_.file("big.gdf"), 'E');
  HWND w = open(GED_GRAPHIC, big);
  take_boxes();
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, at(100, 100));
  ASSERT_EQ(ged_c_proc_get_state(), 1);
  ASSERT_EQ(GetCapture(), w);
  // The pointer leaves the window on the right: the auto-scroll timer
  // starts (its ticks scroll toward the pointer); the next move fails.
  const int right = ged_d_map_get_phy_win_size(display(w)).width;
  SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, at(right + 40, 100));
  ASSERT_EQ(ged_d_scrl_timer_running(), 1);
  SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, at(right + 50, 100));
  pump();
  EXPECT_EQ(GetCapture(), nullptr) << "the capture is released";
  EXPECT_EQ(ged_d_scrl_timer_running(), 0) << "timer 1 is stopped";
  EXPECT_EQ(ged_c_proc_get_state(), 0);
  EXPECT_EQ(ged_d_map_get_button_status(display(w)), 0);
  const std::vector<std::string> boxes = take_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("injected during a drag"), std::string::npos) << boxes[0];
  usable(w);
}

}  // namespace
