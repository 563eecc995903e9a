// The Floorplan Editor's window in the window layer without a display, on
// a Ridge counter compiled by the program in batch mode: the window opens
// on the last compilation with its title, chip box and model; the floorplan
// switch changes the title; what the menu state disables the handler
// refuses; a 20th window is refused with a message; the settings written on
// close come back in the next window; a notice reloads only the windows it
// concerns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "acf/acf.h"
#include "aedw/aed_eqn.h"
#include "aedw/tests/support/aed_fixture.h"
#include "genlib/ge_cfg.h"
#include "clpw/clp.h"
#include "hlpw/hlp.h"
#include "mw/mw_clip.h"
#include "mw/mw_windows.h"
#include "prtw/prt.h"
#include "tlmw/tlm.h"

namespace {

HWND client = nullptr;

LRESULT CALLBACK frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{nullptr, 5000};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame, nullptr,
                          nullptr, &ccs);
    return 0;
  }
  if (message == WM_COMMAND && client != nullptr) {
    // As the shell does: commands go on to the active tool window.
    if (HWND active = reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)); active != nullptr)
      return SendMessage(active, WM_COMMAND, wparam, lparam);
  }
  return DefFrameProc(frame, client, message, wparam, lparam);
}

std::string title(HWND w) {
  char text[256] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

class FloorplanWindow : public ::testing::Test {
 protected:
  // The design's files; by default the counter of the ladder's Ridge rung.
  virtual void write_design() {
    const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/5_fit_ridge_counter";
    for (const char* f : {"top.tdf", "top.acf", "quellis.ini"}) env.write(f, qls_test::read_file(rung + "/" + f));
  }
  void SetUp() override {
    // The design compiled by the program.
    aed_test::use_installed_parts();
    write_design();
    const qls_test::Outcome r = qls_test::run_quellis(env.dir(), "-c top");
    ASSERT_EQ(r.status, 0) << r.out;
    env.open_project();
    MwSetScreenSize(1024, 768);
    MwRegisterControls();
    instance = MwModuleInstance("aed");
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "AedTestFrame";
    RegisterClass(&wc);
    frame = CreateWindow("AedTestFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 740, nullptr, nullptr,
                         nullptr, nullptr);
    ASSERT_EQ(aed_qls_init(frame, client, instance), 1);
    env.supervisor();
    env.boxes();
  }
  void TearDown() override {
    for (HWND w : windows)
      if (IsWindow(w)) SendMessage(w, AED_QLSM_CLOSE, 0, 0);
    if (frame != nullptr) DestroyWindow(frame);
  }
  HWND open() {
    HWND w = aed_qls_entry(frame, client, instance);
    if (w != nullptr) windows.push_back(w);
    return w;
  }
  static int id(HWND w) { return aed_get_display_id_from_window(w); }
  static aed_display* display(HWND w) { return aed_get_display(id(w)); }
  void close(HWND w) { SendMessage(w, AED_QLSM_CLOSE, 0, 0); }
  // Marks the first cell selected: a reload builds a new model without it.
  static AEDS_OBJECT* mark(HWND w) {
    aed_ddb* db = display(w)->db_id;
    AEDS_OBJECT* cell = aed_get_first_rec_id(db, AEDC_LAB_VIEW, AEDE_REC_CELL);
    aed_add_to_selected_lists(db, AEDC_LAB_VIEW, cell);
    return cell;
  }
  static bool marked(HWND w) { return aed_get_first_selected_rec_id(display(w)->db_id) != nullptr; }

  aed_test::Environment env;
  HINSTANCE instance = nullptr;
  HWND frame = nullptr;
  std::vector<HWND> windows;
};

TEST_F(FloorplanWindow, OpensOnTheLastCompilationAndSwitchesTheFloorplan) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(title(w), "Floorplan Editor - (Last Compilation [Successful])");
  aed_display* d = display(w);
  ASSERT_NE(d->db_id, nullptr);
  EXPECT_EQ(d->zoom_level, 4);
  EXPECT_EQ(d->view_type, AEDC_DSP_LAB_VIEW);
  EXPECT_EQ(d->last_compilation, 1);
  char entry[300] = "";
  SendMessage(d->child_hwnd[2], CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(entry, "top (RG1032J44)");
  // The window announced itself to the frame.
  bool created = false;
  for (unsigned m : env.supervisor()) created = created || m == AED_QLSM_MDI_CHILD_CREATE;
  EXPECT_TRUE(created);

  SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  EXPECT_EQ(title(w), "Floorplan Editor - (Current Assignments)");
  EXPECT_EQ(d->last_compilation, 0);
  EXPECT_NE(d->db_id, nullptr);
  // A text without a hyphen sent by anyone else is ignored.
  SetWindowText(w, "Something");
  EXPECT_EQ(title(w), "Floorplan Editor - (Current Assignments)");
}

TEST_F(FloorplanWindow, TheHandlerRefusesWhatTheMenuStateDisables) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  mark(w);
  // The last fit is never edited, not even by an accelerator.
  for (int command : {AED_CMD_UNDO, AED_CMD_CUT, AED_CMD_COPY, AED_CMD_PASTE, AED_CMD_DELETE}) {
    EXPECT_FALSE(aed_menu_state_of(d, command).enabled) << command;
    EXPECT_EQ(aed_process_command(id(w), command), 0) << command;
  }
  struct Case {
    int level, zoom_in, zoom_out, normal, largest;
  } cases[] = {{0, 1, 0, 1, 1}, {4, 1, 1, 0, 1}, {10, 0, 1, 1, 0}, {11, 1, 0, 1, 1}, {7, 1, 1, 1, 1}};
  for (const Case& c : cases) {
    d->zoom_level = c.level;
    EXPECT_EQ(aed_menu_state_of(d, AED_CMD_ZOOM_IN).enabled, c.zoom_in != 0) << c.level;
    EXPECT_EQ(aed_menu_state_of(d, AED_CMD_ZOOM_OUT).enabled, c.zoom_out != 0) << c.level;
    EXPECT_EQ(aed_menu_state_of(d, AED_CMD_NORMAL_SIZE).enabled, c.normal != 0) << c.level;
    EXPECT_EQ(aed_menu_state_of(d, AED_CMD_LARGEST_SIZE).enabled, c.largest != 0) << c.level;
  }
  // The frame menu follows the state.
  HMENU menu = CreateMenu();
  AppendMenu(menu, MF_STRING, AED_CMD_ZOOM_IN, "Zoom &In");
  AppendMenu(menu, MF_STRING, AED_CMD_LAB_VIEW, "&LAB View");
  SetMenu(frame, menu);
  d->zoom_level = 10;
  aed_set_menu_state(id(w));
  EXPECT_NE(GetMenuState(menu, AED_CMD_ZOOM_IN, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_NE(GetMenuState(menu, AED_CMD_LAB_VIEW, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(aed_process_command(id(w), AED_CMD_ZOOM_IN), 0);
  EXPECT_EQ(d->zoom_level, 10);
  // Path against fan-in: the path switches both fans off; a fan switches the path off.
  d->show_routing = 3;
  aed_process_command(id(w), AED_CMD_SHOW_PATH);
  EXPECT_EQ(d->show_routing, 8);
  aed_process_command(id(w), AED_CMD_SHOW_FAN_IN);
  EXPECT_EQ(d->show_routing, 1);
  // Fit, then zoom in to the first standard level at least as large.
  SendMessage(w, WM_COMMAND, AED_CMD_FIT, 0);
  EXPECT_EQ(d->zoom_level, 11);
  const aed_ratio fitted{d->fit_num, d->fit_den};
  SendMessage(w, WM_COMMAND, AED_CMD_ZOOM_IN, 0);
  EXPECT_LE(fitted.num * aed_scale_info[d->zoom_level].den, fitted.den * aed_scale_info[d->zoom_level].num);
}

// Every command of the editor can be reached: from the menu bar (with the
// optional command its ini key adds), the context menu, a key or a button.
TEST_F(FloorplanWindow, EveryCommandHasAMenuItemAKeyOrAButton) {
  std::set<int> reachable;
  std::function<void(HMENU)> walk = [&](HMENU m) {
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
      if (HMENU sub = GetSubMenu(m, i)) walk(sub);
      else reachable.insert(static_cast<int>(GetMenuItemID(m, i)));
    }
  };
  ge_put_app_cfg("Floorplan Editor", "SHOW_ROUTING_IN_FLOORPLAN", "ON");
  HMENU bar = LoadMenu(instance, "qlsmenu");
  ASSERT_NE(bar, nullptr);
  aed_set_optional_menus(bar);
  walk(bar);
  walk(LoadMenu(instance, "aed_context_sensitive_menu"));
  ACCEL keys[64] = {};
  const int n = CopyAcceleratorTable(LoadAccelerators(instance, "accelerators"), keys, 64);
  for (int i = 0; i < n; ++i) reachable.insert(keys[i].cmd);
  mapp_attrib_rec attributes{};
  aed_qls_attributes(&attributes);
  for (const tlm_tool_desc* table : {attributes.toolbar_buttons, attributes.palette_buttons})
    for (const tlm_tool_desc* t = table; t->button_id != 0; ++t) reachable.insert(static_cast<int>(t->wparam));
  const std::vector<std::pair<int, int>> ranges{{20481, 20485}, {20497, 20502}, {20513, 20521}, {20528, 20533},
                                                {20545, 20553}, {20560, 20561}, {20577, 20577}, {24689, 24697},
                                                {24705, 24711}};
  for (const auto& [first, last] : ranges)
    for (int command = first; command <= last; ++command) EXPECT_TRUE(reachable.count(command)) << command;
}

// The Assign menu's dialogs, the timing requests and Find Last Edit are
// commands of the editor's own: the state offers them, as the table says.
TEST_F(FloorplanWindow, TheAssignDialogsAndTheTimingRequestsAreOffered) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  for (int command : {AED_CMD_ASSIGN_DEVICE, AED_CMD_ASSIGN_PIN_LOC_CHIP, AED_CMD_ASSIGN_TIMING,
                      AED_CMD_ASSIGN_GLOBAL_PARAMETERS, AED_CMD_CONVERT_OLD, AED_CMD_DELAY_ANALYSIS,
                      AED_CMD_CLEAR_TIMING_NODES})
    EXPECT_TRUE(aed_menu_state_of(d, command).enabled) << command;
  // Without a selection there is no node to time, and no edit to find.
  for (int command : {AED_CMD_TIMING_SOURCE, AED_CMD_TIMING_DESTINATION, AED_CMD_TIMING_CUTOFF,
                      AED_CMD_FIND_LAST_EDIT})
    EXPECT_FALSE(aed_menu_state_of(d, command).enabled) << command;
  AEDS_OBJECT* named = nullptr;
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (named == nullptr && aed_object_get_assignment_count(o) != 0) named = o;
  });
  ASSERT_NE(named, nullptr);
  aed_add_to_selected_lists(d->db_id, AEDC_LAB_VIEW, named);
  EXPECT_TRUE(aed_menu_state_of(d, AED_CMD_TIMING_SOURCE).enabled);
  // The prediction reaches the frame as the timing analyzer's request.
  env.supervisor();
  SendMessage(w, WM_COMMAND, AED_CMD_DELAY_ANALYSIS, 0);
  bool predicted = false;
  for (unsigned m : env.supervisor()) predicted = predicted || m == 1052;
  EXPECT_TRUE(predicted);
}

TEST_F(FloorplanWindow, ATwentiethWindowIsRefusedWithAMessage) {
  for (int i = 0; i < 19; ++i) ASSERT_NE(open(), nullptr) << i;
  env.boxes();
  EXPECT_EQ(open(), nullptr);
  const std::vector<std::string> boxes = env.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("No further Floorplan Editor window"), std::string::npos) << boxes[0];
  // The open ones are unharmed, and closing one makes room.
  EXPECT_EQ(id(windows[18]), 19);
  close(windows[3]);
  EXPECT_NE(open(), nullptr);
}

TEST_F(FloorplanWindow, SettingsWrittenOnCloseComeBackInTheNextWindow) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  SendMessage(w, WM_COMMAND, AED_CMD_DEVICE_VIEW, 0);
  SendMessage(w, WM_COMMAND, AED_CMD_GRAY_MOVED_CELLS, 0);
  SendMessage(w, WM_COMMAND, AED_CMD_SHOW_FAN_IN, 0);
  SendMessage(w, WM_COMMAND, AED_CMD_SHOW_FAN_OUT, 0);
  SendMessage(w, WM_COMMAND, AED_CMD_FULL_SCREEN, 0);
  EXPECT_FALSE(IsWindowVisible(display(w)->child_hwnd[0]));
  close(w);
  EXPECT_STREQ(ge_get_app_cfg("Floorplan Editor", "CURRENT_VIEW"), "DEVICE_VIEW");
  EXPECT_STREQ(ge_get_app_cfg("Floorplan Editor", "SHOW_ROUTING"), "BOTH");
  EXPECT_STREQ(ge_get_app_cfg("Floorplan Editor", "MOVED_CELL_GRAY"), "ON");
  EXPECT_STREQ(ge_get_app_cfg("Floorplan Editor", "FULLSCREEN_MODE"), "ON");
  HWND again = open();
  ASSERT_NE(again, nullptr);
  const aed_display* d = display(again);
  EXPECT_EQ(d->view_type, AEDC_DSP_DEVICE_VIEW);
  EXPECT_EQ(d->show_routing, 3);
  EXPECT_EQ(d->moved_cell_gray, 1);
  EXPECT_EQ(d->full_screen, 1);
  EXPECT_FALSE(IsWindowVisible(d->child_hwnd[0]));
  // Esc ends full-screen mode.
  SendMessage(again, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(d->full_screen, 0);
  EXPECT_TRUE(IsWindowVisible(d->child_hwnd[0]));
}

TEST_F(FloorplanWindow, ANoticeReloadsOnlyTheWindowsItConcerns) {
  HWND last = open();
  HWND current = open();
  ASSERT_NE(last, nullptr);
  ASSERT_NE(current, nullptr);
  SendMessage(current, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  ASSERT_EQ(display(current)->last_compilation, 0);
  mark(last);
  mark(current);
  SendMessage(last, AED_QLSM_ISP_EDIT, 0, 0);
  SendMessage(current, AED_QLSM_ISP_EDIT, 0, 0);
  EXPECT_TRUE(marked(last)) << "an assignment edit leaves the last fit";
  EXPECT_FALSE(marked(current)) << "an assignment edit reloads the current assignments";
  mark(current);
  SendMessage(last, AED_QLSM_FIT_UPDATE, 0, 0);
  SendMessage(current, AED_QLSM_FIT_UPDATE, 0, 0);
  EXPECT_FALSE(marked(last)) << "a new fit reloads the last compilation";
  EXPECT_TRUE(marked(current)) << "a new fit leaves the current assignments";
  EXPECT_EQ(title(last), "Floorplan Editor - (Last Compilation [Successful])");
}

// The notice of an edit that never came back is forgotten when the module
// starts again and when the editing window closes: the next window in the
// editing display's slot reloads on its first notice.
TEST_F(FloorplanWindow, APendingEditIsForgottenWhenItsWindowOrTheModuleGoes) {
  const struct {
    const char* name;
    std::function<void()> pending_then_gone;
  } cases[] = {
      {"the module starts again",
       [this] {
         aed_send_assignment_change_notice(AED_FIRST_MEMBER);
         EXPECT_EQ(aed_qls_init(frame, client, instance), 1);
       }},
      {"the editing window closes",
       [this] {
         HWND a = open();
         ASSERT_NE(a, nullptr);
         SendMessage(a, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
         aed_send_assignment_change_notice(id(a));
         close(a);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.pending_then_gone();
    HWND w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(id(w), AED_FIRST_MEMBER) << "the editing display's slot";
    SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
    mark(w);
    SendMessage(w, AED_QLSM_ISP_EDIT, 0, 0);
    EXPECT_FALSE(marked(w)) << "reloaded";
    close(w);
  }
}

TEST_F(FloorplanWindow, OnlyTheWindowThatMadeAnEditSkipsItsReload) {
  HWND a = open();
  HWND b = open();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (HWND w : {a, b}) SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  // The first notice after the windows opened is no edit of theirs: both reload.
  mark(a);
  mark(b);
  SendMessage(b, AED_QLSM_ISP_EDIT, 0, 0);
  SendMessage(a, AED_QLSM_ISP_EDIT, 0, 0);
  EXPECT_FALSE(marked(a));
  EXPECT_FALSE(marked(b));
  // An edit made in a: its notice reaches b first, which reloads; a keeps its model.
  mark(a);
  mark(b);
  aed_send_assignment_change_notice(id(a));
  SendMessage(b, AED_QLSM_ISP_EDIT, 0, 0);
  SendMessage(a, AED_QLSM_ISP_EDIT, 0, 0);
  EXPECT_TRUE(marked(a)) << "the editing window";
  EXPECT_FALSE(marked(b)) << "the other window";
  // The next notice from elsewhere reloads a again.
  SendMessage(a, AED_QLSM_ISP_EDIT, 0, 0);
  EXPECT_FALSE(marked(a));
}

// The name's text with a leading "|", as the store keeps node names.
std::string node_of(const char* text) { return text[0] == '|' ? text : std::string("|") + text; }

TEST_F(FloorplanWindow, ALocationAddedThroughTheStoreShowsOnItsCellInTheCurrentAssignments) {
  HWND last = open();
  HWND current = open();
  ASSERT_NE(last, nullptr);
  ASSERT_NE(current, nullptr);
  SendMessage(current, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  aed_ddb* db = display(current)->db_id;
  ASSERT_NE(db, nullptr);
  // A name on a cell of the last fit, and a free cell to move it to.
  aed_name* name = nullptr;
  AEDS_OBJECT* free_cell = nullptr;
  for (AEDS_OBJECT* c = aed_get_first_rec_id(db, AEDC_LAB_VIEW, AEDE_REC_CELL); c != nullptr;
       c = aed_get_next_rec_id(db, c)) {
    if (c->base.type != AEDE_LCELL_OBJECT) continue;
    if (c->assignment_count == 0 && free_cell == nullptr) free_cell = c;
    if (c->assignment_count != 0 && name == nullptr) name = aed_object_get_next_assignment(c, nullptr);
  }
  ASSERT_NE(name, nullptr);
  ASSERT_NE(free_cell, nullptr);
  const std::string node = node_of(name->text), cell = aed_object_get_text(free_cell);
  int variable = 0;
  char value[AEDC_NODE_NAME_SIZE] = "";
  aed_get_asgn_type_and_location(free_cell, &variable, value, sizeof value);
  auto holder = [&](HWND w) -> std::string {
    aed_ddb* wdb = display(w)->db_id;
    for (AEDS_OBJECT* c = aed_get_first_rec_id(wdb, AEDC_LAB_VIEW, AEDE_REC_CELL); c != nullptr;
         c = aed_get_next_rec_id(wdb, c))
      for (aed_name* n = aed_object_get_next_assignment(c, nullptr); n != nullptr; n = aed_object_get_next_assignment(c, n))
        if (node_of(n->text) == node) return aed_object_get_text(c);
    return "";
  };
  const std::string compiled = holder(last);
  char chip[AEDC_CHIP_NAME_SIZE] = "";
  aed_get_current_chip_name(id(current), chip, sizeof chip);
  acf_assignment_info info{};
  info.file_types = aed_get_current_acf_type(id(current));
  info.section_type = 2;  // the chip's section
  info.section_id = chip;
  info.node_name = node.c_str();
  info.variable = variable;  // the cell's LOCATION
  info.value = value;
  info.quiet = 1;
  ASSERT_NE(acf_add_assignment(aed_get_current_inode_id(id(current)), &info), 0) << node << " on " << cell << " status " << info.status;
  SendMessage(last, AED_QLSM_ISP_EDIT, 0, 0);
  SendMessage(current, AED_QLSM_ISP_EDIT, 0, 0);
  EXPECT_EQ(holder(current), cell) << "the current assignments show the new location";
  EXPECT_NE(compiled, cell);
  EXPECT_EQ(holder(last), compiled) << "the last fit stays as it was compiled";
}

// A window's pixels as they stand, in the rectangle from its client
// area's origin `width` by `height`, row by row.
std::vector<COLORREF> pixels_from_origin(HWND window, int width, int height) {
  std::vector<COLORREF> out;
  HDC dc = GetDC(window);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
  ReleaseDC(window, dc);
  return out;
}

// The pixels of a window's client area as they stand.
std::vector<COLORREF> client_pixels(HWND window) {
  RECT c{};
  GetClientRect(window, &c);
  return pixels_from_origin(window, c.right, c.bottom);
}

// The same after a repaint of the whole client area: what a window shows
// after a change must be what it paints anew.
std::vector<COLORREF> repainted_pixels(HWND window) {
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  return client_pixels(window);
}

// The number of pixels by which the window, as it stands, differs from
// its fresh repaint.
int stale_pixels(HWND window) {
  const std::vector<COLORREF> shown = client_pixels(window), fresh = repainted_pixels(window);
  if (shown.size() != fresh.size()) return -1;
  int differ = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) differ += shown[i] != fresh[i];
  return differ;
}

// After a scroll the viewer shows what it paints anew: the selectors
// pinned to the edges (on a device without rows and columns the device's
// own) leave no copies behind, and nothing is missing.
TEST_F(FloorplanWindow, AScrolledViewerShowsWhatItPaintsAnew) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  SendMessage(w, WM_COMMAND, AED_CMD_LARGEST_SIZE, 0);
  UpdateWindow(viewer);
  ASSERT_GT(d->vscroll_range, 0) << "a view larger than the window";
  for (const auto& [bar, code] : std::vector<std::pair<UINT, int>>{
           {WM_VSCROLL, SB_TOP}, {WM_VSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_PAGEDOWN}, {WM_HSCROLL, SB_PAGEDOWN},
           {WM_VSCROLL, SB_LINEUP}}) {
    SendMessage(viewer, bar, static_cast<WPARAM>(code), 0);
    UpdateWindow(viewer);
    EXPECT_EQ(stale_pixels(viewer), 0) << (bar == WM_VSCROLL ? "down " : "across ") << code;
  }
}

// Switching the floorplan fills the list with the names the current
// assignments leave unplaced: the list shows them whole, and shows an
// empty list whole again after switching back.
TEST_F(FloorplanWindow, TheListIsRepaintedWholeWhenTheFloorplanChanges) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  HWND list = d->child_hwnd[AEDC_CHILD_LIST];
  UpdateWindow(w);
  ASSERT_EQ(aed_get_name_list_count(d->name_table_id), 0u) << "the last fit places every name";
  SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  ASSERT_GT(aed_get_name_list_count(d->name_table_id), 0u);
  EXPECT_EQ(stale_pixels(list), 0) << "the names of the current assignments";
  SendMessage(w, WM_COMMAND, AED_CMD_LAST_COMPILATION, 0);
  EXPECT_EQ(stale_pixels(list), 0) << "the emptied list";
}

// The counter on a Loom part, with rows and columns.
class LoomWindow : public FloorplanWindow {
 protected:
  void write_design() override {
    std::string tdf = qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf");
    const std::size_t at = tdf.find("SUBDESIGN counter");
    if (at != std::string::npos) tdf.replace(at, 17, "SUBDESIGN top");
    env.write("top.tdf", tdf);
    env.write("top.acf", "CHIP top\nBEGIN\n\tDEVICE = LM0896J84;\nEND;\n");
  }
};

int pixels_of(HDC dc, int w, int h, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) n += GetPixel(dc, x, y) == colour;
  return n;
}

TEST_F(LoomWindow, RouteInformationModeDrawsUsageBarsAndKeepsOnAReload) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  ASSERT_NE(d->db_id, nullptr);
  ASSERT_TRUE(aed_menu_state_of(d, AED_CMD_SHOW_ROUTING_IN_FLOORPLAN).enabled);
  SendMessage(w, WM_COMMAND, AED_CMD_SHOW_ROUTING_IN_FLOORPLAN, 0);
  ASSERT_TRUE(aed_object_table_is_route_info_view_mode(d->db_id->object_table));
  EXPECT_TRUE(aed_menu_state_of(d, AED_CMD_SHOW_ROUTING_IN_FLOORPLAN).checked);
  // The whole view, fitted into a bitmap of 1000 x 700.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(1000, 700, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 1000, 700};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  d->client_rect = all;
  d->zoom_level = 2;
  d->view_org = POINT{0, 0};
  aed_draw_viewer(id(w), dc, nullptr);
  const int teal = pixels_of(dc, 1000, 700, RGB(0, 191, 191)), green = pixels_of(dc, 1000, 700, RGB(0, 255, 0));
  EXPECT_GT(teal, 0) << "the used share of the counter's row channels (green " << green << ")";
  // A pin on no side gets no bar, and no internal error.
  AEDS_OBJECT* pin = aed_get_first_rec_id(d->db_id, AEDC_LAB_VIEW, AEDE_REC_PIN);
  ASSERT_NE(pin, nullptr);
  const std::int32_t side = aed_pin_rec(pin)->lab_side;
  aed_pin_rec(pin)->lab_side = 7;
  env.boxes();
  aed_draw_route_info(d, dc, pin);
  EXPECT_TRUE(env.boxes().empty());
  aed_pin_rec(pin)->lab_side = side;
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  // A fit update builds a new model in route-information mode again.
  SendMessage(w, AED_QLSM_FIT_UPDATE, 0, 0);
  ASSERT_NE(d->db_id, nullptr);
  EXPECT_TRUE(aed_object_table_is_route_info_view_mode(d->db_id->object_table));
  EXPECT_EQ(title(w), "Floorplan Editor - (Last Compilation [Successful])");
}

// A device changed in the assignments (a chip moved to the pin-grid
// package of its part): the reload builds the new device and the chip box
// names it.
TEST_F(LoomWindow, AnotherDeviceOfTheChipShowsInTheChipBoxAfterTheNotice) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  aed_display* d = display(w);
  auto entry = [&] {
    char text[300] = "";
    const LRESULT sel = SendMessage(d->child_hwnd[2], CB_GETCURSEL, 0, 0);
    SendMessage(d->child_hwnd[2], CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  ASSERT_EQ(entry(), "top (LM0896J84)");
  acf_assignment_info info{};
  info.file_types = aed_get_current_acf_type(id(w));
  info.section_type = 2;
  info.section_id = "top";
  info.variable = 56;  // DEVICE
  info.quiet = 1;
  acf_delete_assignment(aed_get_current_inode_id(id(w)), &info);
  info.value = "LM0896G100";
  ASSERT_NE(acf_add_assignment(aed_get_current_inode_id(id(w)), &info), 0) << info.status;
  // A notice from elsewhere, not the one of an edit in this window.
  aed_load_assignments = 1;
  aed_edit_display = 0;
  SendMessage(w, AED_QLSM_ISP_EDIT, 0, 0);
  ASSERT_NE(d->db_id, nullptr);
  EXPECT_EQ(entry(), "top (LM0896G100)");
  char chip[AEDC_CHIP_NAME_SIZE] = "";
  EXPECT_EQ(aed_get_current_chip_name(id(w), chip, sizeof chip), 1);
  EXPECT_STREQ(chip, "top");
}

// What a window and its children show after painting them all anew.
std::vector<MwShownText> shown_after_repaint(HWND window) {
  MwRecordShownTexts(true);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::vector<MwShownText> out = MwShownTexts();
  MwRecordShownTexts(false);
  return out;
}

bool inside(HWND window, HWND ancestor) {
  for (HWND w = window; w != nullptr; w = GetParent(w))
    if (w == ancestor) return true;
  return false;
}

// Every text of the control panel whole in its control, none over another,
// the legend's two-line entries on their two lines: on a device with rows
// and columns (its legend) and in both views.
TEST_F(LoomWindow, TheControlPanelShowsEveryCaptionWhole) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  for (int view : {AED_CMD_LAB_VIEW, AED_CMD_DEVICE_VIEW}) {
    SendMessage(w, WM_COMMAND, view, 0);
    std::vector<MwShownText> panel;
    for (const MwShownText& t : shown_after_repaint(w))
      if (inside(t.window, d->child_hwnd[0])) panel.push_back(t);
    std::set<std::string> texts;
    for (const MwShownText& t : panel) {
      texts.insert(t.text);
      EXPECT_FALSE(t.cut) << view << ": \"" << t.text << "\" is cut";
    }
    for (const char* caption : {"Chip Name:", "Unassigned Nodes & Pins:", "Color Legend", "Row & Col. Spanline/",
                                "Dedicated Input", "Row Spanline", "Column Spanline"})
      EXPECT_TRUE(texts.count(caption)) << view << ": " << caption;
    for (std::size_t i = 0; i < panel.size(); ++i)
      for (std::size_t j = i + 1; j < panel.size(); ++j) {
        RECT both{};
        EXPECT_FALSE(IntersectRect(&both, &panel[i].box, &panel[j].box))
            << view << ": \"" << panel[i].text << "\" and \"" << panel[j].text << "\"";
      }
  }
}

// The selectors' labels stand above their bin boxes (columns, the
// any-column bin and the device's corner of a device with rows and
// columns), whole.
TEST_F(LoomWindow, SelectorLabelsStandAboveTheirBins) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  SendMessage(w, WM_COMMAND, AED_CMD_NORMAL_SIZE, 0);
  SendMessage(w, WM_COMMAND, AED_CMD_ZOOM_OUT, 0);
  SendMessage(w, WM_COMMAND, AED_CMD_ZOOM_OUT, 0);
  ASSERT_EQ(d->zoom_level, 2);
  ASSERT_GT(d->view_org.y, 0) << "the whole view in the window, nothing pinned";
  POINT origin{0, 0};
  ClientToScreen(viewer, &origin);
  int checked = 0;
  for (const MwShownText& t : shown_after_repaint(w)) {
    if (t.window != viewer) continue;
    AEDS_OBJECT* o = nullptr;
    for (int type : {AEDE_COLUMN_OBJECT, AEDE_ANY_COLUMN_OBJECT, AEDE_CHIP_OBJECT})
      if (o == nullptr) o = aed_object_table_hash_table_lookup_by_text(d->db_id->object_table, t.text.c_str(), type);
    if (o == nullptr) continue;
    RECT bin{};
    aed_object_table_get_object_hit_rect(d->db_id->object_table, o, &bin);
    aed_map_logical_to_physical_rect(d, 0, &bin);
    OffsetRect(&bin, d->view_org.x + origin.x, d->view_org.y + origin.y);
    EXPECT_LE(t.box.bottom, bin.top) << t.text;
    EXPECT_FALSE(t.cut) << t.text;
    ++checked;
  }
  EXPECT_GE(checked, 4) << "the columns' and the corner's labels";
}

TEST_F(LoomWindow, TheOptionalCommandFollowsItsIniKey) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, AED_CMD_SHOW_FAN_IN, "Show Node Fan-&In");
  char text[64] = "";
  aed_set_optional_menus(menu);
  EXPECT_EQ(GetMenuString(menu, AED_CMD_SHOW_ROUTING_IN_FLOORPLAN, text, sizeof text, MF_BYCOMMAND), 0);
  ge_put_app_cfg("Floorplan Editor", "SHOW_ROUTING_IN_FLOORPLAN", "on");
  aed_set_optional_menus(menu);
  aed_set_optional_menus(menu);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_EQ(static_cast<int>(GetMenuItemID(menu, 0)), AED_CMD_SHOW_ROUTING_IN_FLOORPLAN);
  GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "Sh&ow Routing in Floorplan");
  ge_put_app_cfg("Floorplan Editor", "SHOW_ROUTING_IN_FLOORPLAN", "OFF");
  aed_set_optional_menus(menu);
  EXPECT_EQ(GetMenuItemCount(menu), 1);
  DestroyMenu(menu);
}

TEST_F(LoomWindow, AssignedPinsPointTheWayOfTheirNodes) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  ASSERT_NE(d->db_id, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(1400, 1100, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 1400, 1100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  d->client_rect = all;
  d->zoom_level = 4;
  d->view_org = POINT{0, 0};
  aed_draw_viewer(id(w), dc, nullptr);
  // The corners a pin's outline cuts off are left unpainted (but where a
  // grid line passes); a plain rectangle has its black edge on every one.
  int arrows = 0, checked = 0, white = 0;
  for (AEDS_OBJECT* pin = aed_get_first_rec_id(d->db_id, AEDC_LAB_VIEW, AEDE_REC_PIN); pin != nullptr;
       pin = aed_get_next_rec_id(d->db_id, pin)) {
    if (aed_object_get_next_assignment(pin, nullptr) == nullptr) continue;
    RECT r{};
    aed_obj_get_bounding_rect(d->db_id, pin, &r);
    aed_map_logical_to_physical_rect(d, 0, &r);
    POINT outline[6] = {};
    int count = 0;
    aed_get_pin_dimensions(d, pin, &r, outline, &count);
    if (count == 4) continue;
    ++arrows;
    const POINT corners[] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
    for (const POINT& c : corners) {
      bool kept = false;
      for (int i = 0; i < count; ++i) kept = kept || (outline[i].x == c.x && outline[i].y == c.y);
      if (kept) continue;
      const int x = c.x == r.right ? c.x - 1 : c.x, y = c.y == r.bottom ? c.y - 1 : c.y;
      white += GetPixel(dc, x, y) == RGB(255, 255, 255);
      ++checked;
    }
  }
  EXPECT_GT(arrows, 0) << "the counter's pins carry inputs and outputs";
  EXPECT_GE(checked, 2 * arrows);
  EXPECT_GT(white, checked * 3 / 4) << white << " of " << checked;
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

// The viewer's pixels in a square from the origin.
std::vector<COLORREF> viewer_pixels(HWND viewer, int size) { return pixels_from_origin(viewer, size, size); }

TEST_F(LoomWindow, TheAreaFrameComesAndGoesAndSparesThePinnedStrips) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  UpdateWindow(viewer);
  constexpr int kSize = 160;
  const int width = d->left_strip_width, height = d->top_strip_height;
  const int right = d->top_strip_right, bottom = d->left_strip_bottom;
  d->left_strip_width = d->top_strip_height = d->top_strip_right = d->left_strip_bottom = 0;
  const std::vector<COLORREF> before = viewer_pixels(viewer, kSize);
  // A frame from window (20, 30) to (120, 90), given in logical units.
  d->anchor_pt = POINT{20, 30};
  d->band_pt = POINT{120, 90};
  aed_convert_to_logical_point(viewer, &d->anchor_pt);
  aed_convert_to_logical_point(viewer, &d->band_pt);
  POINT back = d->anchor_pt;
  aed_convert_to_device_point(viewer, &back);
  // Back to the window within the unit lost when halving.
  EXPECT_NEAR(back.x, 20, 1);
  EXPECT_NEAR(back.y, 30, 1);
  aed_draw_area_border(viewer);
  const std::vector<COLORREF> shown = viewer_pixels(viewer, kSize);
  int changed = 0;
  for (int i = 0; i < kSize * kSize; ++i) changed += shown[i] != before[i];
  EXPECT_GT(changed, 100) << "the frame's edges";
  EXPECT_NE(shown[60 * kSize + 20], before[60 * kSize + 20]) << "its left edge";
  aed_draw_area_border(viewer);
  EXPECT_EQ(viewer_pixels(viewer, kSize), before) << "drawn again, it is gone";

  // Started inside pinned strips 50 wide and 40 high, it leaves them alone.
  d->left_strip_width = 50;
  d->top_strip_height = 40;
  d->top_strip_right = 150 - d->view_org.x;
  d->left_strip_bottom = 150 - d->view_org.y;
  aed_draw_area_border(viewer);
  const std::vector<COLORREF> clipped = viewer_pixels(viewer, kSize);
  int inside = 0, outside = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool strip = (y < 40 && x < 150) || (x < 50 && y < 150);
      (strip ? inside : outside) += clipped[y * kSize + x] != before[y * kSize + x];
    }
  EXPECT_EQ(inside, 0) << "nothing drawn over the pinned selectors";
  EXPECT_GT(outside, 0) << "the frame's part outside the strips";
  aed_draw_area_border(viewer);
  EXPECT_EQ(viewer_pixels(viewer, kSize), before);
  d->left_strip_width = width;
  d->top_strip_height = height;
  d->top_strip_right = right;
  d->left_strip_bottom = bottom;
}

// An area-selection band over empty space leaves the viewer as it was: a
// whole drag (press, moves, release), and one whose release never came
// (begun by a move with the button held, as after a release let go where
// the program was not told), which the next press ends, taking its frame
// away and giving up the mouse.
TEST_F(LoomWindow, ABandLeavesNoPixelBehindAndThePressAfterALostReleaseEndsIt) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  RECT client{};
  GetClientRect(viewer, &client);
  // A square of 40 pixels with no object in it, outside the pinned strips.
  const auto empty = [&](POINT at) {
    for (int y = at.y; y <= at.y + 40; y += 4)
      for (int x = at.x; x <= at.x + 40; x += 4)
        if (aed_viewer_object_under_pointer(viewer, POINT{x, y}) != nullptr ||
            aed_is_in_clip_offset_area(viewer, POINT{x, y}))
          return false;
    return true;
  };
  POINT from{-1, -1};
  for (int y = client.bottom - 50; y > 0 && from.x < 0; y -= 10)
    for (int x = client.right - 50; x > 0 && from.x < 0; x -= 10)
      if (empty(POINT{x, y})) from = POINT{x, y};
  ASSERT_GE(from.x, 0) << "no empty space in the viewer";
  const auto at = [&](int dx, int dy) { return MAKELPARAM(from.x + dx, from.y + dy); };
  InvalidateRect(viewer, nullptr, TRUE);
  UpdateWindow(viewer);
  const std::vector<COLORREF> before = pixels_from_origin(viewer, client.right, client.bottom);
  struct Case {
    const char* what;
    bool pressed;  // the band begun by a press, not by a move alone
  } cases[] = {{"a whole drag", true}, {"a band whose release never came", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.pressed) SendMessage(viewer, WM_LBUTTONDOWN, MK_LBUTTON, at(0, 0));
    SendMessage(viewer, WM_MOUSEMOVE, MK_LBUTTON, at(c.pressed ? 2 : 0, c.pressed ? 2 : 0));
    SendMessage(viewer, WM_MOUSEMOVE, MK_LBUTTON, at(20, 15));
    ASSERT_EQ(d->drag_mode, 3);
    ASSERT_EQ(GetCapture(), viewer);
    SendMessage(viewer, WM_MOUSEMOVE, MK_LBUTTON, at(40, 30));
    if (!c.pressed) {
      // The press of the next click ends the band it forgot.
      SendMessage(viewer, WM_LBUTTONDOWN, MK_LBUTTON, at(40, 40));
      EXPECT_EQ(d->drag_mode, 0);
      EXPECT_NE(GetCapture(), viewer) << "the viewer gave up the mouse";
      EXPECT_EQ(pixels_from_origin(viewer, client.right, client.bottom), before) << "the frame taken away";
    }
    SendMessage(viewer, WM_LBUTTONUP, 0, c.pressed ? at(40, 30) : at(40, 40));
    EXPECT_EQ(d->drag_mode, 0);
    EXPECT_EQ(pixels_from_origin(viewer, client.right, client.bottom), before);
  }
}

// A white 32-bit bitmap selected into a memory context.
struct Bitmap {
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  Bitmap(int w, int h) {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Bitmap() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

TEST_F(LoomWindow, APartialRepaintGivesTheSamePixelsAsAFullOne) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  ASSERT_NE(d->db_id, nullptr);
  constexpr int kW = 900, kH = 600;
  d->client_rect = RECT{0, 0, kW, kH};
  d->zoom_level = 6;
  d->view_org = POINT{-150, -120};  // scrolled: the selectors pinned
  // The first cell selected, so that its border is part of the picture.
  aed_add_to_selected_lists(d->db_id, AEDC_LAB_VIEW, aed_get_first_rec_id(d->db_id, AEDC_LAB_VIEW, AEDE_REC_CELL));
  Bitmap full(kW, kH);
  aed_draw_viewer(id(w), full.dc, nullptr);
  struct Case {
    RECT update;
    const char* what;
  } cases[] = {
      {{300, 200, 420, 330}, "inside the view"},
      {{1, 1, 500, 90}, "a top of 1, across the top strip"},
      {{0, 150, 80, 600}, "along the left strip"},
      {{600, 0, 900, 600}, "the right third"},
  };
  for (const Case& c : cases) {
    Bitmap part(kW, kH);
    BitBlt(part.dc, 0, 0, kW, kH, full.dc, 0, 0, SRCCOPY);
    RECT erase = c.update;
    if (erase.top == 1) erase.top = 0;
    FillRect(part.dc, &erase, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    aed_draw_viewer(id(w), part.dc, &c.update);
    int differ = 0, inked = 0;
    for (int y = 0; y < kH; y += 1)
      for (int x = 0; x < kW; x += 1) {
        const COLORREF want = GetPixel(full.dc, x, y);
        differ += GetPixel(part.dc, x, y) != want;
        const POINT at{x, y};
        inked += PtInRect(&erase, at) && want != RGB(255, 255, 255);
      }
    EXPECT_EQ(differ, 0) << c.what;
    EXPECT_GT(inked, 100) << c.what << ": something to repaint";
  }
}

// The pin labels of a full paint of the view, in logical units: none
// overlaps another or reaches out of the view.  The window measures its
// labels, so the layout leaves each the room it needs.
void expect_labels_apart(aed_display* d, const char* what) {
  Bitmap canvas(2000, 1600);
  const RECT client = d->client_rect;
  const POINT org = d->view_org;
  d->client_rect = RECT{0, 0, 2000, 1600};
  d->view_org = POINT{0, 0};
  aed_draw_viewer(aed_get_display_id_from_window(d->main_hwnd), canvas.dc, nullptr);
  d->client_rect = client;
  d->view_org = org;
  RECT view{};
  aed_get_view_bounding_rect(d->db_id, d->view_type == AEDC_DSP_DEVICE_VIEW ? 1 : 0, &view);
  std::vector<std::pair<std::string, RECT>> labels;
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (o->base.type != AEDE_PIN_OBJECT) return;
    RECT r{};
    aed_object_pin_get_text_rect(o, &r);
    if (!IsRectEmpty(&r)) labels.emplace_back(aed_object_get_text(o), r);
  });
  ASSERT_GT(labels.size(), 10u) << what;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    RECT inside{};
    IntersectRect(&inside, &labels[i].second, &view);
    EXPECT_TRUE(EqualRect(&inside, &labels[i].second)) << what << ": the label of pin " << labels[i].first;
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      RECT both{};
      EXPECT_FALSE(IntersectRect(&both, &labels[i].second, &labels[j].second))
          << what << ": pins " << labels[i].first << " and " << labels[j].first;
    }
  }
}

TEST_F(FloorplanWindow, PinLabelsAreMeasuredAndTheLabsMakeRoomForThem) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  ASSERT_NE(d->db_id, nullptr);
  ASSERT_EQ(d->measure_label, &aed_measure_pin_label);
  // The widest label at zoom 4, as the viewer's font draws it.
  aed_object_table* t = d->db_id->object_table;
  const int zoom = d->zoom_level;
  d->zoom_level = 4;
  int widest = 0;
  for (AEDS_OBJECT* p = t->chip->record.chip->pin; p != nullptr; p = p->record.pin->next_pin) {
    const int side = aed_object_pin_get_pos(p, t->view_type);
    if (side == AEDE_NO_SIDE) continue;
    aed_name* first = aed_object_get_next_assignment(p, nullptr);
    const bool vertical = side == AEDE_TOP || side == AEDE_BOTTOM;
    widest = std::max(widest, aed_measure_pin_label(d, first != nullptr ? first->text : p->record.pin->label, vertical));
  }
  d->zoom_level = zoom;
  EXPECT_GT(widest, 4);
  EXPECT_EQ(t->cur_max_length, widest + 4);
  // LAB A and B: 200 units apart as built, and 2 units more for each unit
  // the widest label is wider than the 61 the build leaves.
  AEDS_OBJECT* a = aed_object_table_hash_table_lookup_by_text(t, "A", AEDE_LAB_OBJECT);
  AEDS_OBJECT* b = aed_object_table_hash_table_lookup_by_text(t, "B", AEDE_LAB_OBJECT);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->graphic.rect_offset.x - a->graphic.rect_offset.x, 200 + 2 * (t->cur_max_length - 61));
  expect_labels_apart(d, "the last compilation");
  SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  expect_labels_apart(d, "the current assignments");
}


}  // namespace

// --- The pointer, help, names and equations --------------------------------------------------

namespace {

std::vector<std::string> help_topics;
BOOL record_help(HWND, const char*, UINT command, std::uintptr_t data) {
  help_topics.push_back(command == HELP_MULTIKEY ? hlp_multikey_keyword(data) : "#" + std::to_string(command));
  return TRUE;
}

// Checkpoints in a modal dialog's message loop: a key F12 queued before
// the dialog runs reaches the hook there, which runs the next check.
std::deque<std::function<void()>> checks;
LRESULT CALLBACK check_hook(int, WPARAM, LPARAM lparam) {
  auto* msg = reinterpret_cast<MSG*>(lparam);
  if ((msg->message != WM_KEYDOWN && msg->message != WM_KEYUP) || msg->wParam != VK_F12) return 0;
  if (msg->message == WM_KEYDOWN && !checks.empty()) {
    auto check = std::move(checks.front());
    checks.pop_front();
    check();
  }
  return 1;
}
void checkpoint(std::function<void()> check) {
  static HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, check_hook, nullptr, 0);
  (void)hook;
  checks.push_back(std::move(check));
  MwInputKey(VK_F12, true);
  MwInputKey(VK_F12, false);
}
// Escape, queued for the next dialog.
void close_dialog() {
  MwInputKey(VK_ESCAPE, true);
  MwInputKey(VK_ESCAPE, false);
}

// A window point of the viewer on which no object lies.
POINT empty_point(aed_display* d) {
  for (int y = 10; y < d->client_rect.bottom - 10; y += 3)
    for (int x = 10; x < d->client_rect.right - 10; x += 3)
      if (aed_object_at_window_point(d, POINT{x, y}) == nullptr) return POINT{x, y};
  return POINT{-1, -1};
}

// The window point of an object's centre, found again by the hit test.
bool point_on(aed_display* d, AEDS_OBJECT* o, POINT* p) {
  RECT r{};
  aed_get_physical_bounding_rect(d, o, &r);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (aed_object_at_window_point(d, POINT{x, y}) == o) {
        *p = POINT{x, y};
        return true;
      }
  return false;
}

LPARAM at(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

}  // namespace

TEST_F(FloorplanWindow, TheBubbleNamesTheObjectUnderThePointerAndGoesWhenThePointerLeaves) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  GetClientRect(viewer, &d->client_rect);
  // A cell with a name and one without.
  AEDS_OBJECT* named = nullptr;
  AEDS_OBJECT* empty = nullptr;
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (named == nullptr && aed_object_get_assignment_count(o) == 1) named = o;
    if (o->base.type != AEDE_LCELL_OBJECT) return;
    if (empty == nullptr && aed_object_get_assignment_count(o) == 0) empty = o;
  });
  ASSERT_NE(named, nullptr);
  ASSERT_NE(empty, nullptr);
  int names = 0;
  const std::string cell_name = aed_object_get_text(named);
  std::vector<std::string> lines = aed_bubble_lines(d->db_id, named, &names);
  ASSERT_EQ(lines.size(), 1u);
  char suffix[1100] = "";
  aed_append_object_name(d->db_id, named, suffix, sizeof suffix);
  EXPECT_EQ(lines[0], std::string(aed_name_get_text(aed_object_get_next_assignment(named, nullptr))) + suffix);
  EXPECT_EQ(std::string(suffix).rfind(" @ " + cell_name, 0), 0u);
  lines = aed_bubble_lines(d->db_id, empty, &names);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("<none> @ ", 0), 0u) << lines[0];

  // Resting on the named cell shows the bubble with its line, right of and below the pointer.
  POINT p{};
  ASSERT_TRUE(point_on(d, named, &p));
  SendMessage(viewer, WM_MOUSEMOVE, 0, at(p));
  HWND bubble = d->child_hwnd[31];
  EXPECT_TRUE(IsWindowVisible(bubble));
  EXPECT_NE(d->bubble_timer, 0);
  char text[1100] = "";
  aed_get_bubble_text(text);
  EXPECT_EQ(std::string(text), aed_bubble_lines(d->db_id, named, &names)[0]);
  RECT r{};
  GetWindowRect(bubble, &r);
  POINT origin{0, 0};
  ClientToScreen(viewer, &origin);
  const aed_bubble_place place = aed_place_bubble(p, SIZE{r.right - r.left - 10, r.bottom - r.top - 6}, d->client_rect);
  EXPECT_EQ(r.left - origin.x, place.x);
  EXPECT_EQ(r.top - origin.y, place.y);
  // The timer keeps it while the pointer stays, hides it once the pointer left the viewer.
  SetCursorPos(origin.x + p.x, origin.y + p.y);
  SendMessage(viewer, WM_TIMER, 1, 0);
  EXPECT_TRUE(IsWindowVisible(bubble));
  SetCursorPos(origin.x - 50, origin.y - 50);
  SendMessage(viewer, WM_TIMER, 1, 0);
  EXPECT_FALSE(IsWindowVisible(bubble));
  EXPECT_EQ(d->bubble_timer, 0);
  // Over nothing there is no bubble.
  SendMessage(viewer, WM_MOUSEMOVE, 0, at(p));
  EXPECT_TRUE(IsWindowVisible(bubble));
  SendMessage(viewer, WM_MOUSEMOVE, 0, at(empty_point(d)));
  EXPECT_FALSE(IsWindowVisible(bubble));
  // A view that changes under the resting pointer takes the tip with it:
  // the other view, a zoom, a fit.
  SetCursorPos(origin.x + p.x, origin.y + p.y);
  for (auto change : std::vector<std::function<void()>>{
           [&] { SendMessage(w, WM_COMMAND, AED_CMD_DEVICE_VIEW, 0); },
           [&] { SendMessage(w, WM_COMMAND, AED_CMD_ZOOM_IN, 0); },
           [&] { SendMessage(w, WM_COMMAND, AED_CMD_FIT, 0); }}) {
    SendMessage(w, WM_COMMAND, AED_CMD_LAB_VIEW, 0);
    SendMessage(w, WM_COMMAND, AED_CMD_NORMAL_SIZE, 0);
    ASSERT_TRUE(point_on(d, named, &p));
    SendMessage(viewer, WM_MOUSEMOVE, 0, at(p));
    ASSERT_TRUE(IsWindowVisible(bubble));
    change();
    EXPECT_FALSE(IsWindowVisible(bubble));
    EXPECT_EQ(d->bubble_timer, 0);
  }
}

TEST_F(FloorplanWindow, DoubleClicksSwitchTheViewOrAskForTheRoutingStatistics) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  GetClientRect(viewer, &d->client_rect);
  env.boxes();
  // On empty space of the LAB view: the device view.
  const POINT space = empty_point(d);
  ASSERT_GE(space.x, 0);
  SendMessage(viewer, WM_LBUTTONDBLCLK, 0, at(space));
  EXPECT_EQ(d->view_type, AEDC_DSP_DEVICE_VIEW);
  // Outside the chip of the device view nothing happens; inside it, the LAB view.
  EXPECT_EQ(aed_change_view_by_dblclk(viewer, POINT{1, 1}), 0);
  AEDS_OBJECT* chip = aed_get_first_rec_id(d->db_id, AEDC_DEVICE_VIEW, AEDE_REC_CHIP);
  ASSERT_NE(chip, nullptr);
  RECT r{};
  aed_get_physical_bounding_rect(d, chip, &r);
  const POINT inside{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ASSERT_EQ(aed_viewer_object_under_pointer(viewer, inside), nullptr) << "the middle of the package is no pin";
  SendMessage(viewer, WM_LBUTTONDBLCLK, 0, at(inside));
  EXPECT_EQ(d->view_type, AEDC_DSP_LAB_VIEW);
  // On a cell of the LAB view: the cell is selected and the statistics are asked for.
  AEDS_OBJECT* cell = aed_get_first_rec_id(d->db_id, AEDC_LAB_VIEW, AEDE_REC_CELL);
  POINT p{};
  ASSERT_TRUE(point_on(d, cell, &p));
  std::string shown;
  checkpoint([&] {
    char text[200] = "";
    GetWindowText(GetActiveWindow(), text, sizeof text);
    shown = text;
  });
  close_dialog();
  SendMessage(viewer, WM_LBUTTONDBLCLK, 0, at(p));
  EXPECT_EQ(shown, "Routing Statistics") << "the statistics dialog opened";
  EXPECT_EQ(d->view_type, AEDC_DSP_LAB_VIEW);
  EXPECT_TRUE(aed_object_is_selected(cell));
  EXPECT_EQ(d->button_down, 1);
}

// The Assign menu's dialogs start with the names of the floorplan's
// selection: the Timing Requirements dialog opened on an object with one
// name names its node.
TEST_F(FloorplanWindow, AnAssignDialogStartsWithTheSelectedNames) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  AEDS_OBJECT* named = nullptr;
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (named == nullptr && aed_object_get_assignment_count(o) == 1) named = o;
  });
  ASSERT_NE(named, nullptr);
  aed_add_to_selected_lists(d->db_id, AEDC_LAB_VIEW, named);
  const std::string name = aed_name_get_text(aed_object_get_next_assignment(named, nullptr));
  std::string caption, node;
  checkpoint([&] {
    char text[1100] = "";
    GetWindowText(GetActiveWindow(), text, sizeof text);
    caption = text;
    GetDlgItemText(GetActiveWindow(), 419, text, sizeof text);  // the node-name field
    node = text;
  });
  close_dialog();
  SendMessage(w, WM_COMMAND, AED_CMD_ASSIGN_TIMING, 0);
  EXPECT_EQ(caption, "Timing Requirements");
  EXPECT_NE(node.find(name[0] == '|' ? name.substr(1) : name), std::string::npos) << node << " for " << name;
}

TEST_F(FloorplanWindow, HelpClicksAboveTheViewerGoToTheControlPanel) {
  hlp_viewer_call previous = hlp_set_viewer_call(record_help);
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  SendMessage(d->child_hwnd[1], WM_SIZE, 0, 0);
  help_topics.clear();
  RECT chip_box{};
  GetWindowRect(d->child_hwnd[2], &chip_box);
  POINT on_box{chip_box.left + 5, chip_box.top + 5};
  ScreenToClient(w, &on_box);
  const POINT empty_panel{380, 148};  // outside the legend and every control
  HWND viewer = d->child_hwnd[1];
  GetClientRect(viewer, &d->client_rect);
  POINT space = empty_point(d);
  ClientToScreen(viewer, &space);
  ScreenToClient(w, &space);
  const POINT points[] = {on_box, POINT{30, 60}, empty_panel, space};
  for (const POINT& p : points) SendMessage(w, AED_QLSM_HELP, 2, at(p));
  ASSERT_EQ(help_topics.size(), 4u);
  EXPECT_EQ(help_topics[0], hlp_lookup_keyword("fe_tool_chipname"));
  EXPECT_EQ(help_topics[1], hlp_lookup_keyword("fe_tool_color"));
  EXPECT_EQ(help_topics[2], hlp_lookup_keyword("fe_tool_labdisplay")) << "y 148 is the control panel's";
  EXPECT_EQ(help_topics[3], hlp_lookup_keyword("fe_tool_labdisplay"));
  EXPECT_GT(space.y, 150);
  // The tool's own help request beeps.
  help_topics.clear();
  SendMessage(w, AED_QLSM_HELP, 1, 0);
  EXPECT_TRUE(help_topics.empty());
  hlp_set_viewer_call(previous);
}

TEST_F(FloorplanWindow, ANamesUpdateKeepsTheDeviceModel) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  aed_display* d = display(w);
  aed_ddb* model = d->db_id;
  ASSERT_NE(model, nullptr);
  const std::uint32_t unassigned = aed_name_table_unassigned_array_get_count(d->name_table_id);
  AEDS_OBJECT* cell = mark(w);
  const std::uint32_t on_cell = aed_object_get_assignment_count(cell);
  // This window's: a new name table, the same model and selection, the assignments loaded again.
  SendMessage(w, AED_QLSM_NAMES_DB_UPDATE, static_cast<WPARAM>(d->name_db_id), 0);
  EXPECT_EQ(d->db_id, model);
  EXPECT_TRUE(marked(w));
  EXPECT_EQ(aed_object_get_assignment_count(cell), on_cell);
  EXPECT_EQ(aed_name_table_unassigned_array_get_count(d->name_table_id), unassigned);
}

TEST_F(FloorplanWindow, ViewEquationsWithoutEquationsSaysTheReportIsIncomplete) {
  // The compile's report set aside: no equations to read.
  ASSERT_EQ(std::rename(env.dir().file("top.rpt").c_str(), env.dir().file("top.rpt.aside").c_str()), 0);
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  RECT c{};
  GetClientRect(w, &c);
  SendMessage(w, WM_COMMAND, AED_CMD_VIEW_EQUATIONS, 0);
  EXPECT_EQ(d->view_equation, 1);
  EXPECT_TRUE(IsWindowVisible(d->child_hwnd[22]));
  EXPECT_EQ(d->eqn_table_id, AEDC_NULL_EQDB_ID);
  HWND list = d->child_hwnd[24];
  std::string shown;
  const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char piece[200] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(piece));
    shown += piece;
  }
  EXPECT_EQ(shown, "Cannot view equations because the report file is incomplete.");
  // The controls sit in the viewer's columns.
  RECT eq{};
  GetClientRect(d->child_hwnd[22], &eq);
  const aed_eqv_layout l = aed_eqv_layout_of(eq.right, eq.bottom, aed_line_height, aed_char_width);
  RECT lr{};
  GetWindowRect(list, &lr);
  POINT lt{lr.left, lr.top};
  ScreenToClient(d->child_hwnd[22], &lt);
  EXPECT_EQ(lt.x, l.equations.left);
  EXPECT_EQ(lt.y, l.equations.top);
  EXPECT_FALSE(IsWindowEnabled(d->child_hwnd[26]));
  // A selection in the equation list does not stay.
  SendMessage(list, LB_SETCURSEL, 0, 0);
  SendMessage(d->child_hwnd[22], WM_COMMAND, MAKEWPARAM(16409, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
  // Off again, and on again tries to read the equations again: a report
  // written meanwhile is read.
  SendMessage(w, WM_COMMAND, AED_CMD_VIEW_EQUATIONS, 0);
  EXPECT_FALSE(IsWindowVisible(d->child_hwnd[22]));
  ASSERT_EQ(std::rename(env.dir().file("top.rpt.aside").c_str(), env.dir().file("top.rpt").c_str()), 0);
  SendMessage(w, WM_COMMAND, AED_CMD_VIEW_EQUATIONS, 0);
  EXPECT_NE(d->eqn_table_id, AEDC_NULL_EQDB_ID);
  EXPECT_GT(aed_eqn_table_count(d->eqn_table_id), 0u);
}

TEST_F(LoomWindow, TheLabViewShowsTheChipSelectorOnlyInItsCorner) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  AEDS_OBJECT* chip = aed_object_table_get_chip_id(d->db_id->object_table);
  ASSERT_NE(chip, nullptr);
  ASSERT_NE(chip->next, nullptr);
  AEDS_OBJECT* body = chip->next;  // the package body of the device view
  ASSERT_EQ(body->base.type, AEDE_CHIP_OBJECT);
  // Where the package body lies changes nothing in the LAB view.
  constexpr int kSize = 400;
  InvalidateRect(viewer, nullptr, TRUE);
  UpdateWindow(viewer);
  const std::vector<COLORREF> before = viewer_pixels(viewer, kSize);
  body->graphic.rect_offset.x += 40;
  body->graphic.rect_offset.y += 40;
  InvalidateRect(viewer, nullptr, TRUE);
  UpdateWindow(viewer);
  EXPECT_EQ(viewer_pixels(viewer, kSize), before);
  body->graphic.rect_offset.x -= 40;
  body->graphic.rect_offset.y -= 40;
}

// The ladder's two-chip rung: chip a on RG1032J44, chip b placed by the compiler.
class TwoChipWindow : public FloorplanWindow {
 protected:
  void write_design() override {
    const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/4_mpp_two_chips";
    for (const char* f : {"top.tdf", "top.acf"}) env.write(f, qls_test::read_file(rung + "/" + f));
  }
};

TEST_F(TwoChipWindow, TheChipBoxShowsBothChipsAndTheSecondGetsItsOwnModel) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  HWND box = d->child_hwnd[2];
  ASSERT_EQ(SendMessage(box, CB_GETCOUNT, 0, 0), 2);
  char first[300] = "", second[300] = "";
  SendMessage(box, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  SendMessage(box, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(second));
  EXPECT_STREQ(first, "a (RG1032J44)");
  EXPECT_EQ(std::string(second).rfind("b (", 0), 0u) << second;
  char chip[300] = "";
  ASSERT_EQ(aed_get_current_chip_name(id(w), chip, sizeof chip), 1);
  EXPECT_STREQ(chip, "a");
  ASSERT_NE(d->db_id, nullptr);
  EXPECT_STREQ(aed_ddb_get_chip_name(d->db_id), "a");
  // Choosing the second entry, as the box tells its parent.
  SendMessage(box, CB_SETCURSEL, 1, 0);
  SendMessage(d->child_hwnd[0], WM_COMMAND, MAKEWPARAM(16387, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  ASSERT_EQ(aed_get_current_chip_name(id(w), chip, sizeof chip), 1);
  EXPECT_STREQ(chip, "b");
  ASSERT_NE(d->db_id, nullptr) << "the compiler gave chip b a device";
  EXPECT_STREQ(aed_ddb_get_chip_name(d->db_id), "b");
  // The same entry again keeps the model.
  aed_ddb* model_b = d->db_id;
  SendMessage(d->child_hwnd[0], WM_COMMAND, MAKEWPARAM(16387, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  EXPECT_EQ(d->db_id, model_b);
}

// --- Drag and drop ---------------------------------------------------------------------------------

namespace {

AEDS_OBJECT* object_named(aed_display* d, int type, const std::string& text) {
  AEDS_OBJECT* found = nullptr;
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (found == nullptr && o->base.type == type && text == aed_object_get_text(o)) found = o;
  });
  return found;
}

LPARAM row_point(int row, int x) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(row * aed_line_height + aed_line_height / 2)); }

std::vector<int> selected_rows(aed_display* d) {
  std::vector<int> rows;
  for (std::int64_t r = aed_get_name_selection(d->name_table_id, -1); r >= 0; r = aed_get_name_selection(d->name_table_id, r))
    rows.push_back(static_cast<int>(r));
  return rows;
}

}  // namespace

TEST_F(FloorplanWindow, ANameDroppedOnALabIsAssignedThereAndUndoGivesTheFileBack) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  aed_display* d = display(w);
  ASSERT_NE(d->db_id, nullptr);
  HWND list = d->child_hwnd[AEDC_CHILD_LIST];
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);  // paints the rows and measures their icons
  const std::uint32_t before = aed_get_name_list_count(d->name_table_id);
  ASSERT_GE(before, 2u) << "the current assignments leave names unassigned";
  const std::string acf = env.read("top.acf");
  // A click on the first name's text selects it; a press on its icon starts the drag.
  SendMessage(list, WM_LBUTTONDOWN, 0, row_point(0, 60));
  SendMessage(list, WM_LBUTTONUP, 0, row_point(0, 60));
  EXPECT_EQ(selected_rows(d), std::vector<int>{0});
  char name[AEDC_NODE_NAME_SIZE] = "";
  aed_get_node_name_text(d->name_table_id, 0, name, sizeof name);
  SendMessage(list, WM_LBUTTONDOWN, 0, row_point(0, 4));
  ASSERT_EQ(d->drag_mode, 1);
  // Released on LAB B (the list forwards the release to the viewer).
  GetClientRect(viewer, &d->client_rect);
  AEDS_OBJECT* lab = object_named(d, AEDE_LAB_OBJECT, "B");
  ASSERT_NE(lab, nullptr);
  POINT p{};
  ASSERT_TRUE(point_on(d, lab, &p));
  SendMessage(viewer, WM_LBUTTONUP, 0, at(p));
  EXPECT_EQ(d->drag_mode, 0);
  EXPECT_EQ(aed_get_name_list_count(d->name_table_id), before - 1) << "the name left the list";
  bool on_lab = false;
  for (aed_name* n = aed_object_get_next_assignment(lab, nullptr); n != nullptr; n = aed_object_get_next_assignment(lab, n))
    on_lab = on_lab || node_of(aed_name_get_text(n)) == node_of(name);
  EXPECT_TRUE(on_lab) << name;
  EXPECT_EQ(aed_get_first_selected_rec_id(d->db_id), lab) << "the target is selected";
  const std::string after = env.read("top.acf");
  EXPECT_NE(after.find("\t" + node_of(name) + " :\tLOCATION = LAB_B;"), std::string::npos) << after;
  // Undo gives the file back byte for byte.
  ASSERT_TRUE(aed_menu_state_of(d, AED_CMD_UNDO).enabled);
  SendMessage(w, WM_COMMAND, AED_CMD_UNDO, 0);
  EXPECT_EQ(env.read("top.acf"), acf);
  EXPECT_EQ(aed_get_name_list_count(d->name_table_id), before);
}

TEST_F(FloorplanWindow, TwoNamesOnOneCellAreRefusedAndASelectionDroppedOnTheListLosesItsNames) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  aed_display* d = display(w);
  HWND list = d->child_hwnd[AEDC_CHILD_LIST];
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  GetClientRect(viewer, &d->client_rect);
  const std::uint32_t before = aed_get_name_list_count(d->name_table_id);
  ASSERT_GE(before, 2u);
  const std::string acf = env.read("top.acf");
  // Rows 0 and 1 (click, then Shift and click), dragged onto a free cell.
  SendMessage(list, WM_LBUTTONDOWN, 0, row_point(0, 60));
  SendMessage(list, WM_LBUTTONDOWN, MK_SHIFT, row_point(1, 60));
  EXPECT_EQ(selected_rows(d), (std::vector<int>{0, 1}));
  SendMessage(list, WM_LBUTTONDOWN, 0, row_point(1, 4));
  ASSERT_EQ(d->drag_mode, 1);
  AEDS_OBJECT* cell = nullptr;
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (cell == nullptr && o->base.type == AEDE_LCELL_OBJECT && aed_object_get_assignment_count(o) == 0) cell = o;
  });
  ASSERT_NE(cell, nullptr);
  POINT p{};
  ASSERT_TRUE(point_on(d, cell, &p));
  env.boxes();
  SendMessage(viewer, WM_LBUTTONUP, 0, at(p));
  const std::vector<std::string> boxes = env.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("can't be placed on this object"), std::string::npos) << boxes[0];
  EXPECT_EQ(aed_get_name_list_count(d->name_table_id), before);
  EXPECT_EQ(env.read("top.acf"), acf);
  // Both onto LAB A instead, then that LAB's selection dragged back onto the list.
  SendMessage(list, WM_LBUTTONDOWN, 0, row_point(1, 4));
  ASSERT_EQ(d->drag_mode, 1);
  AEDS_OBJECT* lab = object_named(d, AEDE_LAB_OBJECT, "A");
  ASSERT_NE(lab, nullptr);
  ASSERT_TRUE(point_on(d, lab, &p));
  SendMessage(viewer, WM_LBUTTONUP, 0, at(p));
  EXPECT_EQ(aed_get_name_list_count(d->name_table_id), before - 2);
  EXPECT_EQ(aed_object_get_assignment_count(lab), 2u);
  ASSERT_TRUE(aed_object_is_selected(lab));
  // The press on the selected LAB arms the threshold box of 2 pixels each way: a move inside it
  // starts nothing, one onto its right edge starts the drag.
  SendMessage(viewer, WM_LBUTTONDOWN, MK_LBUTTON, at(p));
  SendMessage(viewer, WM_MOUSEMOVE, MK_LBUTTON, at(POINT{p.x + 1, p.y + 1}));
  EXPECT_EQ(d->drag_mode, 0);
  SendMessage(viewer, WM_MOUSEMOVE, MK_LBUTTON, at(POINT{p.x + 2, p.y}));
  EXPECT_EQ(d->drag_mode, 2);
  RECT lr{};
  GetWindowRect(list, &lr);
  POINT over_list{lr.left + 20, lr.top + 10};
  ScreenToClient(viewer, &over_list);
  SendMessage(viewer, WM_LBUTTONUP, 0, at(over_list));
  EXPECT_EQ(d->drag_mode, 0);
  EXPECT_EQ(aed_object_get_assignment_count(lab), 0u);
  EXPECT_EQ(aed_get_name_list_count(d->name_table_id), before);
}

TEST_F(FloorplanWindow, ListClicksCtrlShiftAndSweeps) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  aed_display* d = display(w);
  HWND list = d->child_hwnd[AEDC_CHILD_LIST];
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  const int count = static_cast<int>(aed_get_name_list_count(d->name_table_id));
  ASSERT_GE(count, 4);
  struct Step {
    UINT message;
    WPARAM keys;
    int row;
    std::vector<int> selected;
  } steps[] = {
      {WM_LBUTTONDOWN, 0, 2, {2}},                      // a click
      {WM_LBUTTONDOWN, 0, 2, {2}},                      // the same name again stays
      {WM_LBUTTONDOWN, 0, 0, {0}},                      // another: the selection moves
      {WM_LBUTTONDOWN, MK_CONTROL, 3, {0, 3}},          // Ctrl adds
      {WM_LBUTTONDOWN, MK_CONTROL, 0, {3}},             // and takes away
      {WM_LBUTTONDOWN, 0, 3, {3}},
      {WM_LBUTTONDOWN, MK_SHIFT, 1, {1, 2, 3}},         // a range from the last press, upward
      {WM_LBUTTONDOWN, MK_SHIFT, 2, {2, 3}},            // again from the same anchor
      {WM_LBUTTONDOWN, 0, count + 5, {}},               // below the last name: nothing selected
  };
  for (const Step& s : steps) {
    SendMessage(list, s.message, s.keys, row_point(s.row, 60));
    SendMessage(list, WM_LBUTTONUP, 0, row_point(s.row, 60));
    EXPECT_EQ(selected_rows(d), s.selected) << "row " << s.row << " keys " << s.keys;
  }
  // A sweep from row 0 down to row 3 selects 0 to 3; back up to row 1 leaves 0 and 1.
  SendMessage(list, WM_LBUTTONDOWN, 0, row_point(0, 60));
  SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, row_point(0, 60));
  ASSERT_EQ(d->drag_mode, 3);
  SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, row_point(3, 60));
  EXPECT_EQ(selected_rows(d), (std::vector<int>{0, 1, 2, 3}));
  SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, row_point(1, 60));
  EXPECT_EQ(selected_rows(d), (std::vector<int>{0, 1}));
  SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, row_point(0, 60));
  EXPECT_EQ(selected_rows(d), (std::vector<int>{0}));
  SendMessage(list, WM_LBUTTONUP, 0, row_point(0, 60));
  EXPECT_EQ(d->drag_mode, 0);
}

TEST_F(FloorplanWindow, LocateSelectsTheCellsOfTheNamesAskedFor) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  SendMessage(w, WM_COMMAND, AED_CMD_DEVICE_VIEW, 0);
  auto locate = [&](std::vector<const char*> names) {
    SendMessage(w, AED_QLSM_FLOORPLAN_LOCATE, names.size(), reinterpret_cast<LPARAM>(names.data()));
    std::vector<std::string> held;
    for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id))
      for (aed_name* n = aed_object_get_next_assignment(o, nullptr); n != nullptr; n = aed_object_get_next_assignment(o, n))
        held.push_back(node_of(aed_name_get_text(n)));
    std::sort(held.begin(), held.end());
    return held;
  };
  env.boxes();
  EXPECT_EQ(locate({"q[0..1]"}), (std::vector<std::string>{"|q0", "|q1"}));
  EXPECT_EQ(d->view_type, AEDC_DSP_LAB_VIEW) << "a locate ends in the LAB view";
  EXPECT_TRUE(env.boxes().empty());
  // A name found nowhere, with more after it: the question, whose no ends the locate.
  EXPECT_TRUE(locate({"nowhere", "q0"}).empty());
  std::vector<std::string> boxes = env.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Look for the next node?"), std::string::npos) << boxes[0];
  // The last name found nowhere: a statement.
  EXPECT_EQ(locate({"q2", "nowhere"}), std::vector<std::string>{"|q2"});
  boxes = env.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("any more"), std::string::npos) << boxes[0];
  // A range wider than the chip's names is no node's, and takes no time.
  EXPECT_TRUE(locate({"x[0..99999999]"}).empty());
}

// A locate in a view larger than the window scrolls it, as far as its
// range lets it, so that the object located lies in the middle of the
// viewer; the scroll bars show where the view went.
TEST_F(FloorplanWindow, LocateScrollsTheViewToWhatItSelects) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  SendMessage(w, WM_COMMAND, AED_CMD_LARGEST_SIZE, 0);
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  ASSERT_GT(d->hscroll_range + d->vscroll_range, 0) << "the view is larger than the window";
  for (const char* name : {"q0", "q2", "q1", "q3", "q0"}) {
    SCOPED_TRACE(name);
    std::vector<const char*> names{name};
    SendMessage(w, AED_QLSM_FLOORPLAN_LOCATE, names.size(), reinterpret_cast<LPARAM>(names.data()));
    AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id);
    ASSERT_NE(o, nullptr) << "the name located";
    RECT p{};
    aed_get_physical_bounding_rect(d, o, &p);
    const POINT centre{(p.left + p.right) / 2, (p.top + p.bottom) / 2};
    const RECT& c = d->client_rect;
    EXPECT_TRUE(PtInRect(&c, centre)) << "the object's centre " << centre.x << "," << centre.y << " in the viewer";
    // (After the first locate the object measures a few pixels off where
    // the view was placed by it, hence the few pixels allowed.)
    constexpr int kNear = 4;
    EXPECT_TRUE(std::abs(centre.x - (c.right - c.left) / 2) <= kNear || d->hscroll_pos == 0 ||
                d->hscroll_pos == d->hscroll_range)
        << "in the middle across, or the view at an end of its range: " << centre.x << " of " << c.right - c.left
        << ", scrolled " << d->hscroll_pos << " of " << d->hscroll_range << ", object " << p.left << ".." << p.right;
    EXPECT_TRUE(std::abs(centre.y - (c.bottom - c.top) / 2) <= kNear || d->vscroll_pos == 0 ||
                d->vscroll_pos == d->vscroll_range)
        << "in the middle down, or the view at an end of its range: " << centre.y << " of " << c.bottom - c.top
        << ", scrolled " << d->vscroll_pos << " of " << d->vscroll_range << ", object " << p.top << ".." << p.bottom;
    EXPECT_EQ(GetScrollPos(viewer, SB_HORZ), d->hscroll_pos);
    EXPECT_EQ(GetScrollPos(viewer, SB_VERT), d->vscroll_pos);
    EXPECT_EQ(d->hscroll_pos, -d->view_org.x);
    EXPECT_EQ(d->vscroll_pos, -d->view_org.y);
  }
  env.boxes();
}

TEST_F(LoomWindow, DemoteOffersAllSixBinsForACellAndThreeForAPinAtARowEnd) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  aed_ddb* db = d->db_id;
  AEDS_OBJECT* cell = aed_get_first_rec_id(db, AEDC_LAB_VIEW, AEDE_REC_CELL);
  ASSERT_NE(cell, nullptr);
  aed_add_to_selected_lists(db, AEDC_LAB_VIEW, cell);
  EXPECT_EQ(aed_demote_mask(id(w)), 0x3F);
  aed_clear_selected_lists(db);
  // A pin on a row and no column: row, any row and the device.
  AEDS_OBJECT* pin = nullptr;
  for (AEDS_OBJECT* o = aed_get_first_rec_id(db, AEDC_LAB_VIEW, AEDE_REC_PIN); o != nullptr && pin == nullptr;
       o = aed_get_next_rec_id(db, o)) {
    std::uint32_t column = 0, row = 0;
    aed_obj_get_loc(db, o, &column, &row);
    if (o->base.type == AEDE_PIN_OBJECT && row > 0 && column == 0) pin = o;
  }
  ASSERT_NE(pin, nullptr);
  aed_add_to_selected_lists(db, AEDC_LAB_VIEW, pin);
  EXPECT_EQ(aed_demote_mask(id(w)), 0x2A);
}

TEST_F(FloorplanWindow, DemoteToLabTurnsACellLocationIntoItsLab) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  aed_display* d = display(w);
  aed_ddb* db = d->db_id;
  // Without rows and columns only the LAB and the device are offered.
  AEDS_OBJECT* cell = nullptr;
  aed_object_table_for_each(db->object_table, [&](AEDS_OBJECT* o) {
    if (cell == nullptr && o->base.type == AEDE_LCELL_OBJECT && aed_object_get_assignment_count(o) == 1) cell = o;
  });
  ASSERT_NE(cell, nullptr) << "the rung places a node on a cell";
  aed_add_to_selected_lists(db, AEDC_LAB_VIEW, cell);
  EXPECT_EQ(aed_demote_mask(id(w)), 0x21);
  const std::string node = node_of(aed_name_get_text(aed_object_get_next_assignment(cell, nullptr)));
  const std::string lab = aed_object_get_text(aed_object_get_parent_object_id(cell));
  EXPECT_TRUE(aed_menu_state_of(d, AED_CMD_DEMOTE).enabled);
  aed_demote_assignments(id(w), 0);
  const std::string acf = env.read("top.acf");
  EXPECT_NE(acf.find("\t" + node + " :\tLOCATION = LAB_" + lab + ";"), std::string::npos) << acf;
}

TEST_F(FloorplanWindow, CopyOnACellPastesOnAnotherLab) {
  ASSERT_EQ(clp_qls_init(frame, client, instance), 1);
  HWND w = open();
  ASSERT_NE(w, nullptr);
  SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  aed_display* d = display(w);
  aed_ddb* db = d->db_id;
  AEDS_OBJECT* cell = nullptr;
  aed_object_table_for_each(db->object_table, [&](AEDS_OBJECT* o) {
    if (cell == nullptr && o->base.type == AEDE_LCELL_OBJECT && aed_object_get_assignment_count(o) == 1) cell = o;
  });
  ASSERT_NE(cell, nullptr);
  const std::string node = node_of(aed_name_get_text(aed_object_get_next_assignment(cell, nullptr)));
  const std::string own_lab = aed_object_get_text(aed_object_get_parent_object_id(cell));
  AEDS_OBJECT* other = object_named(d, AEDE_LAB_OBJECT, own_lab == "A" ? "B" : "A");
  ASSERT_NE(other, nullptr);
  aed_add_to_selected_lists(db, AEDC_LAB_VIEW, cell);
  EXPECT_FALSE(aed_menu_state_of(d, AED_CMD_PASTE).enabled) << "nothing copied yet";
  SendMessage(w, WM_COMMAND, AED_CMD_COPY, 0);
  EXPECT_TRUE(aed_menu_state_of(d, AED_CMD_PASTE).enabled);
  // The plain text holds the name.
  HANDLE text = clp_retrieve_data(CLP_TEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(text)))), aed_name_get_text(aed_object_get_next_assignment(cell, nullptr)));
  GlobalUnlock(static_cast<HGLOBAL>(text));
  aed_clear_selected_lists(db);
  aed_add_to_selected_lists(db, AEDC_LAB_VIEW, other);
  env.boxes();
  SendMessage(w, WM_COMMAND, AED_CMD_PASTE, 0);
  EXPECT_TRUE(env.boxes().empty());
  bool moved = false;
  for (aed_name* n = aed_object_get_next_assignment(other, nullptr); n != nullptr; n = aed_object_get_next_assignment(other, n))
    moved = moved || node_of(aed_name_get_text(n)) == node;
  EXPECT_TRUE(moved) << node << " on LAB " << aed_object_get_text(other);
  EXPECT_NE(env.read("top.acf").find("\t" + node + " :\tLOCATION = LAB_" + aed_object_get_text(other) + ";"),
            std::string::npos);
}

TEST_F(LoomWindow, RoutingStatisticsOfOneLogicCellAndTheMostCongestedAreas) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  // A cell of the counter (one name) alone: its statistics, the dialog compact.
  AEDS_OBJECT* cell = nullptr;
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (cell == nullptr && o->base.type == AEDE_LCELL_OBJECT && aed_object_get_assignment_count(o) == 1) cell = o;
  });
  ASSERT_NE(cell, nullptr);
  aed_add_to_selected_lists(d->db_id, AEDC_LAB_VIEW, cell);
  EXPECT_EQ(aed_get_type_of_selection(id(w)), 3);
  std::map<int, std::string> texts;
  bool congested_enabled = false;
  auto read = [&] {
    HWND dialog = GetActiveWindow();
    for (int control : {24649, 24645, 24643, 24642, 24640, 24631, 24629, 24665, 24673}) {
      char text[200] = "";
      GetDlgItemText(dialog, control, text, sizeof text);
      texts[control] = text;
    }
    congested_enabled = IsWindowEnabled(GetDlgItem(dialog, 24675)) != 0;
  };
  checkpoint(read);
  close_dialog();
  aed_routing_statistics_dialog(w);
  EXPECT_EQ(texts[24649], aed_name_get_text(aed_object_get_next_assignment(cell, nullptr)));
  EXPECT_EQ(texts[24645], aed_object_get_text(cell));
  EXPECT_EQ(texts[24643], aed_object_get_text(aed_object_get_parent_object_id(cell)));
  EXPECT_EQ(texts[24642].size(), 1u) << "the row letter";
  EXPECT_FALSE(texts[24640].empty()) << "the column";
  EXPECT_TRUE(texts[24673].empty()) << "no most congested areas yet";
  EXPECT_TRUE(congested_enabled);
  // Nothing selected: the most congested areas at once, their button disabled.
  aed_clear_selected_lists(d->db_id);
  texts.clear();
  checkpoint(read);
  close_dialog();
  aed_routing_statistics_dialog(w);
  EXPECT_FALSE(texts[24673].empty()) << "the busiest LAB";
  EXPECT_NE(texts[24665].find('/'), std::string::npos) << texts[24665];
  EXPECT_FALSE(congested_enabled);
}

TEST_F(FloorplanWindow, ARightClickSelectsTheObjectAndOnEmptySpaceClearsTheSelection) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  GetClientRect(viewer, &d->client_rect);
  AEDS_OBJECT* cell = aed_get_first_rec_id(d->db_id, AEDC_LAB_VIEW, AEDE_REC_CELL);
  POINT p{};
  ASSERT_TRUE(point_on(d, cell, &p));
  close_dialog();  // ends the context menu
  SendMessage(viewer, WM_RBUTTONDOWN, 0, at(p));
  EXPECT_TRUE(aed_object_is_selected(cell));
  SendMessage(viewer, WM_RBUTTONDOWN, 0, at(empty_point(d)));
  EXPECT_EQ(aed_get_first_selected_rec_id(d->db_id), nullptr);
}

TEST_F(FloorplanWindow, FindWalksNamesAndLocationsAndAFruitlessFindNextEnds) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  aed_set_find_text_flags(8 | 16);
  env.boxes();
  aed_find_text(id(w), aed_find_pattern("q1", 0).c_str(), 0);
  AEDS_OBJECT* hit = aed_get_first_selected_rec_id(d->db_id);
  ASSERT_NE(hit, nullptr);
  bool holds = false;
  for (aed_name* n = aed_object_get_next_assignment(hit, nullptr); n != nullptr; n = aed_object_get_next_assignment(hit, n))
    holds = holds || std::string(aed_name_get_text(n)).find("q1") != std::string::npos;
  EXPECT_TRUE(holds);
  EXPECT_TRUE(aed_menu_state_of(d, AED_CMD_FIND_NEXT).enabled);
  EXPECT_TRUE(env.boxes().empty());
  // Not found: the message names the text without the stars the dialog added.
  aed_find_text(id(w), aed_find_pattern("nowhere", 0).c_str(), 0);
  std::vector<std::string> boxes = env.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("'nowhere'"), std::string::npos) << boxes[0];
  // Find Next of a pattern nothing matches, without pausing at the end: one cycle, then it ends.
  aed_find_text(id(w), nullptr, 1);
  aed_find_text(id(w), nullptr, 2);
  EXPECT_TRUE(env.boxes().empty());
}

TEST_F(FloorplanWindow, ADesignChangeBuildsTheWindowAnewAtZoomFour) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  SendMessage(w, WM_COMMAND, AED_CMD_ZOOM_IN, 0);
  ASSERT_EQ(d->zoom_level, 5);
  mark(w);
  SendMessage(w, AED_QLSM_DESIGN_CHANGE, 0, 0);
  EXPECT_EQ(d->zoom_level, 4);
  ASSERT_NE(d->db_id, nullptr);
  EXPECT_FALSE(marked(w));
  EXPECT_EQ(SendMessage(d->child_hwnd[2], CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(title(w), "Floorplan Editor - (Last Compilation [Successful])");
}

TEST_F(FloorplanWindow, UndoStillWorksAfterANamesUpdateRebuiltTheNameTable) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  aed_display* d = display(w);
  HWND list = d->child_hwnd[AEDC_CHILD_LIST];
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  GetClientRect(viewer, &d->client_rect);
  const std::string acf = env.read("top.acf");
  SendMessage(list, WM_LBUTTONDOWN, 0, row_point(0, 60));
  SendMessage(list, WM_LBUTTONDOWN, 0, row_point(0, 4));
  ASSERT_EQ(d->drag_mode, 1);
  AEDS_OBJECT* lab = object_named(d, AEDE_LAB_OBJECT, "B");
  ASSERT_NE(lab, nullptr);
  POINT p{};
  ASSERT_TRUE(point_on(d, lab, &p));
  SendMessage(viewer, WM_LBUTTONUP, 0, at(p));
  ASSERT_NE(env.read("top.acf"), acf);
  // The edit's names are found again in the new name table: Undo takes it back.
  SendMessage(w, AED_QLSM_NAMES_DB_UPDATE, static_cast<WPARAM>(d->name_db_id), 0);
  ASSERT_TRUE(aed_menu_state_of(d, AED_CMD_UNDO).enabled);
  SendMessage(w, WM_COMMAND, AED_CMD_UNDO, 0);
  EXPECT_EQ(env.read("top.acf"), acf);
}

TEST_F(FloorplanWindow, FindNodeInDesignFileLocatesTheSelectedNodesSource) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  AEDS_OBJECT* cell = nullptr;
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (cell == nullptr && aed_object_get_assignment_count(o) == 1) cell = o;
  });
  ASSERT_NE(cell, nullptr);
  aed_add_to_selected_lists(d->db_id, AEDC_LAB_VIEW, cell);
  env.supervisor();
  env.boxes();
  ASSERT_TRUE(aed_menu_state_of(d, AED_CMD_FIND_NODE_BUTTON).enabled);
  // With a named node selected the button goes straight to the source, without the dialog.
  EXPECT_EQ(aed_process_command(id(w), AED_CMD_FIND_NODE_BUTTON), 1);
  const std::vector<unsigned> sent = env.supervisor();
  EXPECT_NE(std::find(sent.begin(), sent.end(), 1034u), sent.end()) << "the shell is asked to show the source";
  EXPECT_TRUE(env.boxes().empty());
}

namespace {

// The equations of a chip's node blocks as a reader independent of the
// scanner sees them: the equation name, and the block's lines up to the
// first empty one with their "--" comments cut, joined and formatted.
std::vector<std::pair<std::string, std::string>> blocks_of_chip(const std::string& report, const std::string& chip) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at <= report.size()) {
    const std::size_t end = std::min(report.find('\n', at), report.size());
    lines.push_back(report.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::pair<std::string, std::string>> out;
  bool ours = false;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("Device-Specific Information", 0) == 0) {
      std::size_t j = i + 1;
      while (j < lines.size() && lines[j].empty()) ++j;
      ours = j < lines.size() && strcasecmp(lines[j].substr(0, lines[j].find_first_of(" \t")).c_str(), chip.c_str()) == 0;
      continue;
    }
    if (lines[i].rfind("-- Node name is '", 0) != 0 || lines[i + 1].rfind("-- Equation name is '", 0) != 0) continue;
    const std::string& e = lines[i + 1];
    const std::size_t q = e.find('\'') + 1;
    const std::string name = e.substr(q, e.find('\'', q) - q);
    std::string text;
    for (std::size_t j = i + 2; j < lines.size() && lines[j].find_first_not_of(" \t") != std::string::npos; ++j)
      text += lines[j].substr(0, lines[j].find("--"));
    if (ours && !aed_eqn_format(text).empty()) out.emplace_back(name, aed_eqn_format(text));
  }
  return out;
}

std::vector<std::string> items_of(HWND list, bool selected_only = false) {
  std::vector<std::string> items;
  const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    if (selected_only && SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) continue;
    char text[1100] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

std::string caption_of(const aed_display* d, int index) {
  char text[64] = "";
  GetWindowText(d->child_hwnd[index], text, sizeof text);
  return text;
}

void expect_every_block_read(HWND w, const std::string& report) {
  aed_display* d = aed_get_display(aed_get_display_id_from_window(w));
  SendMessage(w, WM_COMMAND, AED_CMD_VIEW_EQUATIONS, 0);
  ASSERT_NE(d->eqn_table_id, AEDC_NULL_EQDB_ID);
  const auto expected = blocks_of_chip(report, d->current_chip);
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(aed_eqn_table_count(d->eqn_table_id), expected.size());
  for (std::uint32_t i = 1; i <= expected.size(); ++i) {
    EXPECT_EQ(aed_eqn_get_equation_name(d->eqn_table_id, i), expected[i - 1].first);
    EXPECT_EQ(aed_eqn_get_equation(d->eqn_table_id, i), expected[i - 1].second);
  }
}

}  // namespace

TEST_F(FloorplanWindow, EveryNodeBlockOfTheCompiledReportIsRead) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  expect_every_block_read(w, env.read("top.rpt"));
}

TEST_F(LoomWindow, EveryNodeBlockOfTheCompiledReportIsRead) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  expect_every_block_read(w, env.read("top.rpt"));
}

// The viewer filled from the floorplan selection, and a walk along the
// path: Go To > steps to the fan-out, < Go To comes back to the set left,
// which the fan lists then show selected.
TEST_F(FloorplanWindow, TheEquationViewerShowsTheSelectionAndWalksThePath) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  SendMessage(w, WM_COMMAND, AED_CMD_VIEW_EQUATIONS, 0);
  ASSERT_NE(d->eqn_table_id, AEDC_NULL_EQDB_ID);
  auto select = [&](std::initializer_list<const char*> names) {
    aed_clear_selection_in_viewer(id(w));
    bool first = true;
    for (const char* n : names) {
      aed_name* name = aed_name_table_hash_table_lookup_by_text(d->name_table_id, n, AEDE_ANY_NAME);
      ASSERT_NE(name, nullptr) << n;
      ASSERT_NE(aed_name_get_associated_object_id(name), nullptr) << n;
      aed_select_object_in_viewer(id(w), aed_name_get_associated_object_id(name), first ? 1 : 0, nullptr);
      first = false;
    }
    aed_eqv_update(id(w));
  };
  HWND in = d->child_hwnd[23], eq = d->child_hwnd[24], out = d->child_hwnd[25];
  select({"q1"});
  // Two statements: the register and its expander's equation.
  EXPECT_EQ(caption_of(d, 29), "Equations (2)");
  const std::vector<std::string> lines = items_of(eq);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("q1 = TFF(", 0), 0u) << lines.front();
  EXPECT_NE(std::find(items_of(in).begin(), items_of(in).end(), "OUT: q0"), items_of(in).end());
  EXPECT_EQ(caption_of(d, 28), "Fan-In (" + std::to_string(items_of(in).size()) + ")");
  // Statements, not nodes, are counted.
  select({"q1", "q2"});
  EXPECT_EQ(caption_of(d, 29), "Equations (4)");
  // An input without equation shows one line naming it.
  select({"ena"});
  EXPECT_EQ(items_of(eq), std::vector<std::string>{"IN: ena"});
  EXPECT_EQ(caption_of(d, 29), "Equations (1)");
  select({"q1"});
  // Forward with nothing selected in the fan-out list: all of it.
  const std::vector<std::string> ahead = items_of(out);
  ASSERT_FALSE(ahead.empty());
  EXPECT_TRUE(IsWindowEnabled(d->child_hwnd[27]));
  SendMessage(d->child_hwnd[22], WM_COMMAND, 16385 + 27, 0);
  EXPECT_EQ(aed_hist_length(id(w), 0), 2);
  EXPECT_EQ(items_of(in, true), std::vector<std::string>{"OUT: q1"}) << "the set just left, selected";
  // Back with the fan-in list untouched: the recorded step, whose fan-out shows where we were.
  SendMessage(d->child_hwnd[22], WM_COMMAND, 16385 + 26, 0);
  EXPECT_EQ(aed_hist_length(id(w), 1), 2);
  EXPECT_EQ(items_of(out, true), ahead);
  EXPECT_EQ(caption_of(d, 29), "Equations (2)");
  // Nothing selected in the floorplan: the history goes and the lists empty.
  aed_clear_selection_in_viewer(id(w));
  aed_eqv_update(id(w));
  EXPECT_EQ(aed_hist_length(id(w), 1), 0);
  EXPECT_FALSE(IsWindowEnabled(d->child_hwnd[26]));
  EXPECT_FALSE(IsWindowEnabled(d->child_hwnd[27]));
}

// One window's reload drops its own equation table only.
TEST_F(FloorplanWindow, AReloadKeepsTheOtherWindowsEquations) {
  HWND a = open(), b = open();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  SendMessage(a, WM_COMMAND, AED_CMD_VIEW_EQUATIONS, 0);
  SendMessage(b, WM_COMMAND, AED_CMD_VIEW_EQUATIONS, 0);
  const std::int16_t of_b = display(b)->eqn_table_id;
  ASSERT_NE(of_b, AEDC_NULL_EQDB_ID);
  SendMessage(a, AED_QLSM_NAMES_DB_UPDATE, static_cast<WPARAM>(display(a)->name_db_id), 0);
  EXPECT_EQ(display(b)->eqn_table_id, of_b);
  EXPECT_NE(aed_eqn_get_equation(of_b, 1), nullptr);
  EXPECT_NE(display(a)->eqn_table_id, AEDC_NULL_EQDB_ID) << "read again for the shown viewer";
  EXPECT_NE(display(a)->eqn_table_id, of_b);
}

// --- Printing ---------------------------------------------------------------------------------

TEST(FloorplanPrintSettings, ScaleCodesPagesPerRowAndTheGrid) {
  struct Code {
    int scale, pages, code;
  } codes[] = {{25, 1, 0}, {50, 1, 1}, {75, 1, 2}, {100, 1, 3}, {100, 4, 4}, {100, 9, 5}};
  for (const Code& c : codes) {
    EXPECT_EQ(aed_print_scale_code(c.scale, c.pages), c.code);
    aed_print_record r{};
    aed_print_apply_scale_code(c.code, &r);
    EXPECT_EQ(r.scale, c.scale);
    EXPECT_EQ(r.pages, c.pages);
  }
  for (int stored : {3, 7, -1}) {
    aed_print_record r{};
    aed_print_apply_scale_code(stored, &r);
    EXPECT_EQ(r.scale, 100) << stored;
    EXPECT_EQ(r.pages, 1) << stored;
  }
  const std::pair<int, int> rows[] = {{1, 1}, {4, 2}, {9, 3}, {16, 3}};
  for (const auto& [pages, n] : rows) EXPECT_EQ(aed_get_pages_per_row(pages), n) << pages;
  // A view limited by its width on 2 x 2 pages: the steps cover it, centred vertically.
  const aed_page_grid g = aed_print_get_page_dimensions(1001, 500, 0, 2, 1100, 1400, 50, 50, 0);
  EXPECT_EQ(g.step_x, 501);
  EXPECT_EQ(g.step_y, 501 * 1300 / 1000);
  EXPECT_EQ(g.offset_x, 0);
  EXPECT_EQ(g.offset_y, g.step_y - 500 / 2);
}

namespace {

int pdf_pages(const std::string& pdf, std::string* text = nullptr) {
  std::string info;
  if (qls_test::run_command("pdfinfo '" + pdf + "'", &info) != 0) return -1;
  if (text != nullptr) qls_test::run_command("pdftotext -layout '" + pdf + "' -", text);
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// One word of a PDF page as pdftotext -bbox gives it.
struct pdf_word {
  int page;
  double x0, y0, x1, y1;
  std::string text;
};

struct pdf_text {
  std::vector<std::pair<double, double>> pages;  // width, height
  std::vector<pdf_word> words;
};

double attribute(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(name + "=\"");
  return at == std::string::npos ? 0 : std::atof(line.c_str() + at + name.size() + 2);
}

pdf_text pdf_words(const std::string& pdf) {
  pdf_text out;
  std::string html;
  qls_test::run_command("pdftotext -bbox '" + pdf + "' -", &html);
  std::istringstream in(html);
  for (std::string line; std::getline(in, line);) {
    if (line.find("<page ") != std::string::npos) {
      out.pages.emplace_back(attribute(line, "width"), attribute(line, "height"));
    } else if (line.find("<word ") != std::string::npos && !out.pages.empty()) {
      const std::size_t open = line.find('>'), close = line.rfind("</word>");
      std::string word = line.substr(open + 1, close - open - 1);
      for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
               {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}})
        for (std::size_t at; (at = word.find(entity)) != std::string::npos;) word.replace(at, entity.size(), c);
      out.words.push_back({static_cast<int>(out.pages.size()), attribute(line, "xMin"), attribute(line, "yMin"),
                           attribute(line, "xMax"), attribute(line, "yMax"), word});
    }
  }
  return out;
}

// Each page rendered small: the share of its pixels that are not white,
// and the number that are plainly blue.
struct pdf_page_ink {
  double dark;
  int blue;
};

std::vector<pdf_page_ink> pdf_ink(const std::string& pdf, const std::string& dir) {
  std::vector<pdf_page_ink> ink;
  qls_test::run_command("pdftoppm -r 36 '" + pdf + "' '" + dir + "/ink'", nullptr);
  for (int page = 1;; ++page) {
    std::string name;
    for (const char* pattern : {"%s/ink-%d.ppm", "%s/ink-%02d.ppm"}) {
      char path[1200];
      std::snprintf(path, sizeof path, pattern, dir.c_str(), page);
      if (std::filesystem::exists(path)) name = path;
    }
    if (name.empty()) break;
    const std::string ppm = qls_test::read_file(name);
    std::filesystem::remove(name);
    // "P6\n<w> <h>\n255\n" then the pixels, three bytes each.
    std::istringstream head(ppm);
    std::string magic;
    int w = 0, h = 0, max = 0;
    head >> magic >> w >> h >> max;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const std::size_t start = ppm.size() - 3 * n;
    int dark = 0, blue = 0;
    for (std::size_t i = start; i + 2 < ppm.size(); i += 3) {
      const int r = static_cast<unsigned char>(ppm[i]), g = static_cast<unsigned char>(ppm[i + 1]),
                b = static_cast<unsigned char>(ppm[i + 2]);
      dark += r + g + b < 600;
      blue += b > r + 80 && b > g + 80;
    }
    ink.push_back({n > 0 ? static_cast<double>(dark) / static_cast<double>(n) : 0, blue});
  }
  return ink;
}

}  // namespace

// A print of the device view (vertical labels on the top and bottom pins)
// on one page and on four: every page holds part of the view, and every
// pin label the fitted view shows on the screen is in the pages' text,
// whole and inside its page; a black-and-white print draws the selection
// without colour.
TEST_F(LoomWindow, APrintHoldsTheViewAndEveryLabelOnItsPages) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  SendMessage(w, WM_COMMAND, AED_CMD_DEVICE_VIEW, 0);
  MwRecordShownTexts(true);
  SendMessage(w, WM_COMMAND, AED_CMD_FIT, 0);
  UpdateWindow(w);
  std::map<std::string, int> shown;
  bool upward = false;
  for (const MwShownText& t : MwShownTexts())
    if (t.window == d->child_hwnd[AEDC_CHILD_VIEWER]) {
      std::istringstream words(t.text);
      for (std::string word; words >> word;) ++shown[word];
      upward = upward || t.upward;
    }
  MwRecordShownTexts(false);
  ASSERT_GT(shown.size(), 5u);
  EXPECT_TRUE(upward) << "the top and bottom pins' labels";
  // A selected pin: drawn with the selection pen.
  AEDS_OBJECT* pin = nullptr;
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (pin == nullptr && o->base.type == AEDE_PIN_OBJECT) pin = o;
  });
  ASSERT_NE(pin, nullptr);
  aed_add_to_selected_lists(d->db_id, AEDC_DEVICE_VIEW, pin);
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(env.dir().path());
  for (const char* pages : {"3", "4"}) {  // PRINT_SCALE: 100 % on one page, four pages
    ge_put_app_cfg("Floorplan Editor", "PRINT_SCALE", pages);
    ge_put_app_cfg("Floorplan Editor", "PRINT_COPIES", "1");
    ge_put_app_cfg("Floorplan Editor", "FLED_PRINT_LEGEND", "OFF");
    ge_put_app_cfg("Floorplan Editor", "PRINT_PAGE_HEADER", "ON");
    std::filesystem::remove(env.dir().file("top.pdf"));
    SendMessage(w, WM_COMMAND, AED_CMD_PRINT_DIRECT, 0);
    const std::string pdf = env.dir().file("top.pdf");
    const pdf_text text = pdf_words(pdf);
    const std::size_t count = std::string(pages) == "4" ? 4 : 1;
    ASSERT_EQ(text.pages.size(), count) << pages;
    const std::vector<pdf_page_ink> ink = pdf_ink(pdf, env.dir().path());
    ASSERT_EQ(ink.size(), count);
    std::map<std::string, int> printed;
    std::vector<int> view_words(count + 1, 0);
    for (const pdf_word& word : text.words) {
      const auto [pw, ph] = text.pages[static_cast<std::size_t>(word.page - 1)];
      EXPECT_TRUE(word.x0 >= 0 && word.y0 >= 0 && word.x1 <= pw && word.y1 <= ph)
          << pages << " pages: \"" << word.text << "\" on page " << word.page << " at " << word.x0 << " " << word.y0;
      if (shown.count(word.text)) {
        ++printed[word.text];
        ++view_words[static_cast<std::size_t>(word.page)];
      }
    }
    for (std::size_t page = 1; page <= count; ++page) {
      EXPECT_GT(view_words[page], 0) << pages << " pages: labels on page " << page;
      EXPECT_GT(ink[page - 1].dark, 0.005) << pages << " pages: the view on page " << page;
      EXPECT_EQ(ink[page - 1].blue, 0) << pages << " pages: no colour in black and white, page " << page;
    }
    for (const auto& [word, n] : shown) EXPECT_GE(printed[word], n) << pages << " pages: \"" << word << "\"";
  }
  std::filesystem::current_path(cwd);
}

// Print without the dialog, three copies of four pages with the legend
// page: 13 pages, in black and white only while the copy paints; a
// notice that comes in during the job is delivered after it.
TEST_F(FloorplanWindow, PrintWithoutTheDialogSpreadsTheCopiesOverPagesAndHoldsNotices) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  ASSERT_TRUE(d->last_compilation);
  ge_put_app_cfg("Floorplan Editor", "PRINT_COPIES", "3");
  ge_put_app_cfg("Floorplan Editor", "PRINT_SCALE", "4");
  ge_put_app_cfg("Floorplan Editor", "FLED_PRINT_LEGEND", "on");
  ge_put_app_cfg("Floorplan Editor", "PRINT_PAGE_HEADER", "ON");
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(env.dir().path());
  mark(w);
  PostMessage(w, AED_QLSM_FIT_UPDATE, 0, 0);
  SendMessage(w, WM_COMMAND, AED_CMD_PRINT_DIRECT, 0);
  std::filesystem::current_path(cwd);
  std::string text;
  EXPECT_EQ(pdf_pages(env.dir().file("top.pdf"), &text), 13);
  // No page blank: the legend and each copy's four quarters of the view.
  const std::vector<pdf_page_ink> ink = pdf_ink(env.dir().file("top.pdf"), env.dir().path());
  ASSERT_EQ(ink.size(), 13u);
  for (std::size_t page = 0; page < ink.size(); ++page) EXPECT_GT(ink[page].dark, 0.0035) << "page " << page + 1 << " (a header alone is 0.002)";
  // Headers on the drawing pages, in the order 1, 2 / 3, 4; not on the legend page.
  const std::size_t legend = text.find("Unassigned"), one = text.find("Page: 1"), four = text.find("Page: 4");
  ASSERT_NE(legend, std::string::npos) << text;
  ASSERT_NE(one, std::string::npos) << text;
  EXPECT_LT(legend, one);
  EXPECT_LT(one, text.find("Page: 2"));
  EXPECT_LT(text.find("Page: 3"), four);
  EXPECT_EQ(aed_mono_in_use, 0) << "the screen's colours again";
  EXPECT_FALSE(marked(w)) << "the notice held during the job reloaded the model after it";
  EXPECT_STREQ(ge_get_app_cfg("Floorplan Editor", "PRINT_SCALE"), "4");
  EXPECT_STREQ(ge_get_app_cfg("Floorplan Editor", "PRINT_COPIES"), "3");
}

// The dialog's copies are read at OK: 0 or a word is refused with a
// message and the dialog stays; a number is taken.
TEST_F(FloorplanWindow, ThePrintDialogRefusesCopiesThatAreNoNumber) {
  HWND w = open();
  ASSERT_NE(w, nullptr);
  ge_put_app_cfg("Floorplan Editor", "PRINT_COPIES", "2");
  ge_put_app_cfg("Floorplan Editor", "PRINT_SCALE", "1");
  // As the Print command does: the printer first, then the settings.
  ASSERT_EQ(prt_is_printer_available(), 1);
  aed_initialize_print_info();
  std::vector<std::string> refusals;
  std::string shown_copies, scale;
  bool pages_enabled = true;
  auto type_copies = [&](const char* value) {
    return [&, value] {
      HWND dialog = GetActiveWindow();
      if (shown_copies.empty()) {
        char text[32] = "";
        GetDlgItemText(dialog, 24723, text, sizeof text);
        shown_copies = text;
        GetDlgItemText(dialog, 24729, text, sizeof text);
        scale = text;
        pages_enabled = IsWindowEnabled(GetDlgItem(dialog, 24730)) != 0;
      }
      SetDlgItemText(dialog, 24723, value);
      SendMessage(dialog, WM_COMMAND, IDOK, 0);
      for (const std::string& b : env.boxes()) refusals.push_back(b);
    };
  };
  checkpoint(type_copies("0"));
  checkpoint(type_copies("two"));
  checkpoint(type_copies("5"));
  EXPECT_EQ(aed_print_dialog(w), 1);
  EXPECT_EQ(shown_copies, "2") << "the copies in force";
  EXPECT_EQ(scale, "50");
  EXPECT_FALSE(pages_enabled);
  ASSERT_EQ(refusals.size(), 2u) << ::testing::PrintToString(refusals);
  EXPECT_NE(refusals[0].find("number of copies"), std::string::npos) << refusals[0];
  EXPECT_EQ(aed_print_info.copies, 5);
  EXPECT_EQ(aed_print_info.scale, 50);
  EXPECT_EQ(aed_print_info.pages, 1);
  aed_save_print_info();
  EXPECT_STREQ(ge_get_app_cfg("Floorplan Editor", "PRINT_SCALE"), "1");
}

// --- Buttons, the full-screen text and the bubble ------------------------------------------------

// With the module's tools loaded, the buttons follow the window's state;
// without them (the other tests) nothing is reported.
TEST_F(FloorplanWindow, TheButtonsFollowTheStateWhereTheToolbarKnowsTheModule) {
  tlm_qls_init(frame, client, MwModuleInstance("tlm"));
  mapp_attrib_rec attributes{};
  aed_qls_attributes(&attributes);
  tlm_api_load_tools(attributes.module_id, attributes.prefix, attributes.toolbar_buttons, attributes.palette_buttons,
                     nullptr, nullptr);
  ASSERT_TRUE(tlm_api_is_module_loaded(AED_MODULE_ID));
  HWND w = open();
  ASSERT_NE(w, nullptr);
  SendMessage(w, WM_COMMAND, AED_CMD_SHOW_FAN_IN, 0);
  EXPECT_EQ(tlm_api_is_button_toggled(AED_MODULE_ID, AED_CMD_SHOW_FAN_IN), 1);
  EXPECT_EQ(tlm_api_is_button_toggled(AED_MODULE_ID, AED_CMD_LAST_COMPILATION), 1);
  EXPECT_EQ(tlm_api_is_button_toggled(AED_MODULE_ID, AED_CMD_CURRENT_ASSIGNMENTS), 0);
  SendMessage(w, WM_COMMAND, AED_CMD_CURRENT_ASSIGNMENTS, 0);
  EXPECT_EQ(tlm_api_is_button_toggled(AED_MODULE_ID, AED_CMD_CURRENT_ASSIGNMENTS), 1);
  EXPECT_EQ(tlm_api_is_button_toggled(AED_MODULE_ID, AED_CMD_LAST_COMPILATION), 0);
  EXPECT_TRUE(env.boxes().empty()) << "no toolbar error";
  // The button table of a window without a model: nothing on but the two
  // floorplans and Find Node, which asks for a name then.
  aed_display none{};
  for (const aed_button_state& b : aed_button_states(&none))
    EXPECT_EQ(b.on, b.command == AED_CMD_CURRENT_ASSIGNMENTS || b.command == AED_CMD_LAST_COMPILATION ||
                        b.command == AED_CMD_FIND_NODE_BUTTON)
        << b.command;
}

TEST_F(FloorplanWindow, FullScreenShowsTheMenusOwnTextAndTheBubbleComesBackAfterAPress) {
  HMENU menu = CreateMenu();
  AppendMenu(menu, MF_STRING, AED_CMD_FULL_SCREEN, "Full &Screen\tF11");
  SetMenu(frame, menu);
  HWND w = open();
  ASSERT_NE(w, nullptr);
  aed_display* d = display(w);
  char text[64] = "";
  GetMenuString(menu, AED_CMD_FULL_SCREEN, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Full Screen");
  ASSERT_NE(aed_full_screen_menu_str, nullptr);
  EXPECT_STREQ(aed_full_screen_menu_str, "Full &Screen\tF11");
  SendMessage(w, WM_COMMAND, AED_CMD_FULL_SCREEN, 0);
  GetMenuString(menu, AED_CMD_FULL_SCREEN, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Full &Screen\tF11");
  EXPECT_EQ(GetMenuState(menu, AED_CMD_FULL_SCREEN, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  SendMessage(w, WM_COMMAND, AED_CMD_FULL_SCREEN, 0);
  // A press with routing lines shown hides the bubble and shows it again without taking the focus.
  SendMessage(w, WM_COMMAND, AED_CMD_SHOW_FAN_IN, 0);
  HWND viewer = d->child_hwnd[AEDC_CHILD_VIEWER];
  GetClientRect(viewer, &d->client_rect);
  AEDS_OBJECT* named = nullptr;
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (named == nullptr && aed_object_get_assignment_count(o) == 1) named = o;
  });
  ASSERT_NE(named, nullptr);
  POINT p{};
  ASSERT_TRUE(point_on(d, named, &p));
  SendMessage(viewer, WM_MOUSEMOVE, 0, at(p));
  HWND bubble = d->child_hwnd[31];
  ASSERT_TRUE(IsWindowVisible(bubble));
  SetFocus(viewer);
  SendMessage(viewer, WM_LBUTTONDOWN, MK_LBUTTON, at(p));
  SendMessage(viewer, WM_LBUTTONUP, 0, at(p));
  EXPECT_TRUE(IsWindowVisible(bubble));
  EXPECT_NE(GetFocus(), bubble);
  EXPECT_TRUE(aed_object_is_selected(named));
}

// A print needs a display slot for its copy: with all taken it is refused
// with the message and prints nothing.
TEST_F(FloorplanWindow, APrintWithEverySlotTakenIsRefused) {
  for (int i = 0; i < 19; ++i) ASSERT_NE(open(), nullptr) << i;
  env.boxes();
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(env.dir().path());
  SendMessage(windows[0], WM_COMMAND, AED_CMD_PRINT_DIRECT, 0);
  std::filesystem::current_path(cwd);
  const std::vector<std::string> boxes = env.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("No further Floorplan Editor window"), std::string::npos) << boxes[0];
  EXPECT_FALSE(qls_test::file_exists(env.dir().file("top.pdf")));
  // With one closed the print goes.
  close(windows[18]);
  std::filesystem::current_path(env.dir().path());
  SendMessage(windows[0], WM_COMMAND, AED_CMD_PRINT_DIRECT, 0);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(pdf_pages(env.dir().file("top.pdf")), 1);
}
