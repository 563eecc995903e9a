// The editor windows headless: the instance registry (records, growth,
// sharing one drawing between windows on one file, deleting the current
// instance), the catch points of the window procedure under injected
// failures (a read after a rebind, a failure after a paint reached a second
// window, a failure during a drag), the keys and the view commands.
#include "gedc_fixture.h"
#include "giow/tests/gio_test_support.h"

namespace {

using gedc_test::Editors;
using gedc_test::pump;
using gedc_test::shell;

// A small graphic drawing: a gate with two pins and a wire, on an A sheet.
std::string write_drawing(const std::string& path, char sheet = 'A') {
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_db_set_sheet_name(h, sheet);
    gio_test::add_symbol(h, "AND2", {64, 48}, {{"A", GIO_ATTR_INPUT, {0, 16}}, {"Y", GIO_ATTR_OUTPUT, {64, 24}}},
                         {200, 200}, 0, GIO_ATTR_COMPONENT_NAME);
    gio_test::add_line(h, GIO_HLINE, {100, 216}, {200, 216});
    gio_test::add_text(h, {96, 320}, "HELLO");
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return path;
}

int dark_pixels(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  int n = 0;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) {
      const COLORREF c = MwScreenPixel(origin.x + x, origin.y + y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100) ++n;
    }
  return n;
}

TEST_F(Editors, AWindowShowsItsDrawingAndItsTitle) {
  const std::string path = write_drawing(dir_.file("top.gdf"));
  HWND w = open(GED_GRAPHIC, path);
  char title[256] = "";
  GetWindowText(w, title, sizeof title);
  EXPECT_NE(std::string(title).find("top.gdf"), std::string::npos) << title;
  EXPECT_NE(std::string(title).find("Graphic Editor"), std::string::npos) << title;
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  pump();
  if (const char* keep = std::getenv("GED_KEEP_PNG")) MwSaveWindowPng(w, keep);
  EXPECT_GT(dark_pixels(w), 40) << "the gate's lines, the wire and the text";
  EXPECT_EQ(gio_db_get_modified_flag(drawing(w)), false);
  const std::vector<std::string> boxes = take_boxes();
  for (const std::string& b : boxes) ADD_FAILURE() << b;
}

TEST_F(Editors, TheInstanceTableGrowsByTensAndKeepsRecordZeroForTheDefaults) {
  std::vector<HWND> opened;
  for (int i = 0; i < 9; ++i) opened.push_back(open_window(GED_GRAPHIC));
  EXPECT_EQ(ged_c_sys_window_index(opened[0]), 1) << "the first window gets record 1";
  EXPECT_EQ(ged_c_sys_window_index(opened[8]), 9);
  EXPECT_EQ(ged_inst_count(), 10) << "one block: record 0 and nine windows";
  EXPECT_EQ(ged_instance_count, 9);
  opened.push_back(open_window(GED_GRAPHIC));
  EXPECT_EQ(ged_c_sys_window_index(opened[9]), 10);
  EXPECT_EQ(ged_inst_count(), 20) << "the tenth window makes the table grow";
  // A closed window's record is the next one handed out.
  SendMessage(shell.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(opened[4]), 0);
  pump();
  EXPECT_EQ(ged_instance_count, 9);
  HWND again = open_window(GED_GRAPHIC);
  EXPECT_EQ(ged_c_sys_window_index(again), 5);
}

TEST_F(Editors, DeletingTheCurrentWindowPutsTheDefaultsBack) {
  HWND a = open_window(GED_GRAPHIC);
  HWND b = open_window(GED_SYMBOL);
  ASSERT_EQ(ged_ctrl_id, ged_c_sys_window_index(b));
  ASSERT_EQ(ged_editor, GED_SYMBOL);
  SendMessage(shell.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
  // Whatever is current now, nothing refers to the deleted window.
  EXPECT_NE(ged_main_hwnd, b);
  if (ged_ctrl_id == 0) {
    EXPECT_EQ(ged_db_id, ged_inst_rec(0).db_id);
    EXPECT_EQ(ged_main_hwnd, ged_inst_rec(0).window);
  } else {
    EXPECT_EQ(ged_ctrl_id, ged_c_sys_window_index(a));
  }
  // The other window works on: it paints and takes commands.
  SendMessage(shell.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  RedrawWindow(a, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  command(a, GED_CMD_ZOOM_IN);
  EXPECT_EQ(ged_d_map_get_zoom_level(display(a)), 13);
  // The last window gone, the OrCAD warning handle is released; a new one opens it again.
  SendMessage(shell.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_EQ(ged_instance_count, 0);
  EXPECT_EQ(ged_msg_handle, 0);
  EXPECT_EQ(ged_ctrl_id, 0) << "the current window went: record 0 is current";
  EXPECT_EQ(ged_db_id, 0) << "the globals hold the defaults, not the deleted drawing";
  EXPECT_EQ(ged_main_hwnd, nullptr);
  open_window(GED_GRAPHIC);
  EXPECT_NE(ged_msg_handle, 0);
}

TEST_F(Editors, WindowsOnOneFileShareOneDrawing) {
  const std::string path = write_drawing(dir_.file("top.gdf"));
  HWND a = open(GED_GRAPHIC, path);
  HWND b = open(GED_GRAPHIC, path);
  ASSERT_EQ(drawing(a), drawing(b));
  EXPECT_EQ(gio_db_get_use_count(drawing(a)), 2);
  // A symbol window on a file of the same base name keeps its own drawing.
  HWND s = open_window(GED_SYMBOL);
  load(s, dir_.file("top.sym"));
  EXPECT_NE(drawing(s), drawing(a));
  // A change in one shows in the other: the same records.
  const gio_drawing_handle shared = drawing(a);
  EXPECT_EQ(gio_rec_first(drawing(b), GIO_SYMBOL), gio_rec_first(shared, GIO_SYMBOL));
  // Closing one keeps the drawing for the other, which still paints.
  SendMessage(shell.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_EQ(gio_db_get_use_count(shared), 1);
  ged_io_id io = 0;
  ged_mem_id mem = 0;
  ged_err_id err = 0;
  EXPECT_EQ(gio_db_exist_inst(GIO_GRAPHIC_EDITOR, path.c_str(), &io, &mem, &err), shared);
  RedrawWindow(b, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_GT(dark_pixels(b), 40);
  SendMessage(shell.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_EQ(gio_db_exist_inst(GIO_GRAPHIC_EDITOR, path.c_str(), &io, &mem, &err), 0) << "the last window took it along";
}

TEST_F(Editors, SaveAsFromASharedWindowLeavesTheOtherOnTheOldFile) {
  const std::string path = write_drawing(dir_.file("top.gdf"));
  HWND a = open(GED_GRAPHIC, path);
  HWND b = open(GED_GRAPHIC, path);
  const std::string copy = dir_.file("copy.gdf");
  hdb_hid node = hrw_load_hierarchy(nullptr, copy.c_str());
  ged_file_request request{0, reinterpret_cast<std::intptr_t>(node), copy.c_str()};
  ASSERT_EQ(SendMessage(b, GED_QLSM_QUERY_FILE_SAVE, 0, reinterpret_cast<LPARAM>(&request)), 1);
  ASSERT_EQ(SendMessage(b, GED_QLSM_SAVE_FILE, 0, reinterpret_cast<LPARAM>(&request)), reinterpret_cast<LRESULT>(node));
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_NE(drawing(a), drawing(b));
  EXPECT_STREQ(gio_db_get_drawing_fname(drawing(a)), path.c_str());
  EXPECT_STREQ(gio_db_get_drawing_fname(drawing(b)), copy.c_str());
  EXPECT_EQ(gio_db_get_use_count(drawing(a)), 1);
  EXPECT_EQ(gio_db_get_use_count(drawing(b)), 1);
  char title[256] = "";
  GetWindowText(b, title, sizeof title);
  EXPECT_NE(std::string(title).find("copy.gdf"), std::string::npos) << title;
  GetWindowText(a, title, sizeof title);
  EXPECT_NE(std::string(title).find("top.gdf"), std::string::npos) << title;
}

TEST_F(Editors, KeysScrollAndZoomTheWindow) {
  const std::string path = write_drawing(dir_.file("big.gdf"), 'E');
  HWND w = open(GED_GRAPHIC, path);
  const ged_dsp_id d = display(w);
  SetFocus(w);
  auto press = [&](int vk, bool ctrl, bool shift) {
    if (ctrl) MwInputKey(VK_CONTROL, true);
    if (shift) MwInputKey(VK_SHIFT, true);
    MwInputKey(vk, true);
    MwInputKey(vk, false);
    if (shift) MwInputKey(VK_SHIFT, false);
    if (ctrl) MwInputKey(VK_CONTROL, false);
    pump();
  };
  const ged_size window = ged_d_map_get_phy_win_size(d);
  const std::int32_t page_down = (window.height - 8) & ~7, page_right = (window.width - 8) & ~7;
  gio_point o = ged_d_map_get_log_origin(d);
  EXPECT_EQ(o.x, 0) << "the view starts at the top left of the sheet";
  struct Step {
    const char* what;
    int vk;
    bool ctrl, shift;
    std::int32_t dx, dy;
  } steps[] = {
      {"PgDn", VK_NEXT, false, false, 0, -page_down},   {"Ctrl+PgDn", VK_NEXT, true, false, page_right, 0},
      {"PgUp", VK_PRIOR, false, false, 0, page_down},    {"Ctrl+PgUp", VK_PRIOR, true, false, -page_right, 0},
  };
  for (const Step& s : steps) {
    const gio_point before = ged_d_map_get_log_origin(d);
    press(s.vk, s.ctrl, s.shift);
    const gio_point after = ged_d_map_get_log_origin(d);
    EXPECT_EQ(after.x - before.x, s.dx) << s.what;
    EXPECT_EQ(after.y - before.y, s.dy) << s.what;
  }
  // End goes to the right edge, Home to the left; Ctrl+End to the bottom
  // right corner, Ctrl+Home to the top left.
  press(VK_END, false, false);
  gio_rect v{};
  ged_d_map_get_log_win_size(d, &v);
  EXPECT_EQ(v.x2, 2464) << "End";
  press(VK_HOME, false, false);
  EXPECT_EQ(ged_d_map_get_log_origin(d).x, 0) << "Home";
  press(VK_END, true, false);
  ged_d_map_get_log_win_size(d, &v);
  EXPECT_EQ(v.x2, 2464) << "Ctrl+End";
  EXPECT_EQ(v.y1, 0) << "Ctrl+End";
  press(VK_HOME, true, false);
  ged_d_map_get_log_win_size(d, &v);
  EXPECT_EQ(v.x1, 0) << "Ctrl+Home";
  EXPECT_EQ(v.y2, 1904) << "Ctrl+Home";
  // Ctrl+2 largest, Ctrl+1 normal, Ctrl+W fit, Ctrl+Z in and Ctrl+Shift+Z out.
  struct Zoom {
    const char* what;
    int vk;
    bool shift;
    int level;
  } zooms[] = {{"Ctrl+2", '2', false, 13}, {"Ctrl+1", '1', false, 12}, {"Ctrl+Z", 'Z', false, 13},
               {"Ctrl+Shift+Z", 'Z', true, 12}, {"Ctrl+W", 'W', false, -1}};
  for (const Zoom& z : zooms) {
    press(z.vk, true, z.shift);
    if (z.level >= 0) {
      EXPECT_EQ(ged_d_map_get_zoom_level(d), z.level) << z.what;
      continue;
    }
    // Fit: the largest level below 12 at which the whole sheet shows.
    const int fit = ged_d_map_get_zoom_level(d);
    ged_d_map_get_log_win_size(d, &v);
    EXPECT_LT(fit, 12) << z.what;
    EXPECT_GE(v.x2 - v.x1, 2464) << z.what;
    EXPECT_GE(v.y2 - v.y1, 1904) << z.what;
    EXPECT_EQ(ged_d_map_can_zoom(d, 1), 0) << z.what;
  }
  // No scrolling while a drag is in progress.
  ged_c_proc_set_state(1);
  const gio_point held = ged_d_map_get_log_origin(d);
  press(VK_NEXT, false, false);
  EXPECT_EQ(ged_d_map_get_log_origin(d).y, held.y);
  ged_c_proc_set_state(0);
}

TEST_F(Editors, ACommandWithoutAnActionShowsNothingAndUnknownOnesAreInternalErrors) {
  const std::string path = write_drawing(dir_.file("top.gdf"));
  HWND w = open(GED_GRAPHIC, path);
  take_boxes();
  struct Case {
    UINT id;
    const char* shown;
  } cases[] = {{0x4210, nullptr}};
  for (const Case& c : cases) {
    command(w, c.id);
    const std::vector<std::string> boxes = take_boxes();
    if (c.shown == nullptr) {
      EXPECT_TRUE(boxes.empty()) << c.id;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.id;
    EXPECT_NE(boxes[0].find(c.shown), std::string::npos) << boxes[0];
  }
  // An id the editors do not take, and the close query meant for other
  // tools: an internal error, and the window goes on.
  command(w, 0x4108);
  SendMessage(w, GED_QLSM_CLOSE_QUERY, 0, 0);
  const std::vector<std::string> internal = take_boxes();
  ASSERT_EQ(internal.size(), 2u);
  for (const std::string& b : internal) EXPECT_NE(b.find("Internal error in the graphic editor's commands"), std::string::npos) << b;
  EXPECT_EQ(inst(w).depth, 0);
  command(w, GED_CMD_ZOOM_IN);
  EXPECT_EQ(ged_d_map_get_zoom_level(display(w)), 13);
  // The version query and the modified-state query.
  EXPECT_STREQ(reinterpret_cast<const char*>(SendMessage(w, GED_QLSM_GET_VERSION, 0, 0)), "Graphic Editor 1.0");
  ged_file_request request{0, reinterpret_cast<std::intptr_t>(ged_c_sys_get_hrw_id(w)), path.c_str()};
  EXPECT_EQ(SendMessage(w, GED_QLSM_FILE_MODIFIED, 0, reinterpret_cast<LPARAM>(&request)), 0);
  gio_db_set_modified_flag(drawing(w), 1);
  EXPECT_EQ(SendMessage(w, GED_QLSM_FILE_MODIFIED, 0, reinterpret_cast<LPARAM>(&request)), 1 << 16);
  gio_db_set_modified_flag(drawing(w), 0);
}

}  // namespace


namespace {

// Each window's scroll bars follow its own view: a window restored behind a
// new maximised one and maximised again shows the range of its own size,
// whatever range another window set last.
TEST_F(Editors, EachWindowsScrollBarsFollowItsOwnView) {
  const std::string path = write_drawing(dir_.file("big.gdf"), 'E');
  HWND a = open(GED_GRAPHIC, path);
  SendMessage(shell.client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
  pump();
  HWND b = open(GED_GRAPHIC, path);
  SendMessage(shell.client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  pump();
  SendMessage(shell.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  SendMessage(shell.client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
  pump();
  for (HWND w : {a, b}) {
    const ged_dsp_id d = display(w);
    const ged_size sheet = ged_d_map_get_sheet_size(d);
    gio_rect visible{};
    ged_d_map_get_log_win_size(d, &visible);
    int low = 0, high = 0;
    GetScrollRange(w, SB_VERT, &low, &high);
    EXPECT_EQ(high, sheet.height - (visible.y2 - visible.y1)) << (w == a ? "the first window" : "the second");
    GetScrollRange(w, SB_HORZ, &low, &high);
    EXPECT_EQ(high, sheet.width - (visible.x2 - visible.x1)) << (w == a ? "the first window" : "the second");
  }
}

}  // namespace
