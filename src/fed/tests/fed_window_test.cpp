// The viewer's window on the headless window layer, on the test device with
// the engine's and router's fakes: the entry runs its loop until the window
// closes (each step of a test runs at one of the compiler's yields, and the
// window is closed at the first yield with no step left), the toolbar of
// each mode, the commands, the mouse, scrolling, the two dialogs, the
// illegal routes and the palette, and a model inconsistency reported after
// the window has closed.

#include <deque>
#include <functional>
#include <memory>

#include "fed/fed.h"
#include "fed_test_device.h"
#include "errhand/eh.h"
#include "fitter/fit_bme_mv.h"
#include "fitter/fit_internal.h"
#include "fitter/fit_msg_ids.h"
#include "genlib/ge_module.h"
#include "msgw/tests/msg_test_support.h"
#include "mw/mw_gdi.h"
#include "mw/mw_windows.h"
#include "support/qls_dialog_script.h"

namespace {

// The queue is shared by the tests, which fill it before run(), and by yield(), which empties it.
std::deque<std::function<void()>>& steps() {
  static std::deque<std::function<void()>> queued;
  return queued;
}

// Filled by the observer that SetUp installs, and cleared there because it outlives a single test.
std::vector<std::pair<msg_id, std::string>>& fitter_reports() {
  static std::vector<std::pair<msg_id, std::string>> seen;
  return seen;
}

// The compiler's yield inside the viewer's loop runs the next step; with
// none left it closes the window, as the user does.
LRESULT yield(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Other messages keep the test shell's normal handling.
  if (message != 1042) return msg_test::supervisor(window, message, wparam, lparam);
  if (!steps().empty()) {
    // The step leaves the queue before it runs. A yield from inside the step then takes the next
    // one, and a step that jumps out of the loop is not run again.
    auto step = std::move(steps().front());
    steps().pop_front();
    step();
  } else if (fed_parent_hwnd != nullptr) {
    // Destroying the window is what lets the viewer's loop end and run() return.
    DestroyWindow(fed_parent_hwnd);
  }
  return 0;
}

// Runs the real entry and its message loop on top of the fakes. A test queues its steps, calls
// run(), which blocks until the window has closed, and then checks what the steps copied into its
// locals, since the windows and the model are gone by that time.
class FedWindow : public FedFakeEngine {
 protected:
  void SetUp() override {
    FedFakeEngine::SetUp();
    script_ = std::make_unique<qls_test::DialogScript>();
    // Fixed before any window is made, so that layouts do not depend on the machine.
    MwSetScreenSize(1024, 768);
    shell_ = std::make_unique<msg_test::Shell>(true);
    ge_register_supervisor_callback(yield);
    fit_set_report_observer([](msg_id id, const char* text) { fitter_reports().emplace_back(id, text); });
    fitter_reports().clear();
    steps().clear();
    ASSERT_EQ(fed_qls_init(nullptr, nullptr, MwModuleInstance("fed")), 1);
    // The options are globals, set after the viewer's initialisation so that each test starts from
    // the same values. With fed_reroute_on_edit at 0 an edit leaves the chip waiting for a
    // reroute.
    fed_scale = 2;
    fed_reroute_on_edit = 0;
    fed_rip_pins = fed_rip_burieds = 1;
    fed_keep_user_pins = fed_keep_user_burieds = 0;
    reroutes() = 0;
    // Replaces the base fixture's fake with one that counts; its 0 stands for a reroute that
    // fitted the chip.
    fed_engine.reroute = [] {
      ++reroutes();
      return 0;
    };
    // The two cells sit at opposite corners of the array, at vpins 1 and 12, and leave the ten
    // macrocells between them free for moves.
    a_ = placed(vpin(0, 0, 0), &mc(0, 0, 0));
    a_->name = "alpha";
    b_ = placed(vpin(1, 2, 1), &mc(1, 2, 1));
    b_->name = "beta";
  }
  void TearDown() override {
    // The viewer is closed while the shell and the engine's fakes are still there to answer it;
    // the base restores the engine last.
    fed_cleanup();
    fit_set_report_observer(nullptr);
    ge_register_supervisor_callback(nullptr);
    shell_.reset();
    script_.reset();
    FedFakeEngine::TearDown();
  }
  // A static counter, since the fake that raises it captures nothing; SetUp sets it back to 0.
  static int& reroutes() {
    static int count = 0;
    return count;
  }
  // Repeats the order in which the small device adds its macrocells, 6 to a row and 2 to a LAB:
  // vpin(1, 1, 1) is 1 + 6 + 2 + 1 = 10.
  static int vpin(int row, int col, int index) { return 1 + row * 6 + col * 2 + index; }
  int run(int allow_edit, int fit_result = 1) {
    // As in open(), the list is null-terminated just for the call.
    list_.push_back(nullptr);
    const int result = fed_fit_editor(allow_edit, fit_result, nullptr, list_.data(), &device_);
    list_.pop_back();
    return result;
  }
  // The centre of the macrocell in the view's client coordinates. It follows the current scale and
  // origin, so it has to be asked for inside a step, after any zoom or scroll.
  static POINT mc_point(int view, int row, int col, int index) {
    RECT r{};
    fed_get_mc_rect(view, row, col, index, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static void mouse(UINT message, POINT p) {
    SendMessage(fed_placed_hwnd, message, 0, MAKELPARAM(p.x, p.y));
  }
  static void click(POINT p) {
    mouse(WM_LBUTTONDOWN, p);
    mouse(WM_LBUTTONUP, p);
  }
  // Sent straight to the parent window, so the handler runs even if the button is disabled or
  // hidden, and the call returns only when the handler has finished, including any modal dialog.
  static void command(int id) { SendMessage(fed_parent_hwnd, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  static int visible_buttons() {
    int n = 0;
    // A window counts as visible only if its parents are too, so this is meaningful only while the
    // viewer is open.
    for (HWND b : fed_button_hwnd) n += b != nullptr && IsWindowVisible(b) ? 1 : 0;
    return n;
  }
  static std::string title(HWND window) {
    char text[128] = "";
    GetWindowText(window, text, sizeof text);
    return text;
  }

  std::unique_ptr<qls_test::DialogScript> script_;
  std::unique_ptr<msg_test::Shell> shell_;
  fit_cell* a_ = nullptr;
  fit_cell* b_ = nullptr;
};

// The Fit Editor shows two buttons more than the Fit Viewer, and a session without edits hands
// back the fit result it was given, 2 as well as 1.
TEST_F(FedWindow, EachModeOpensWithItsToolbarAndReturnsTheEnginesResult) {
  struct Case {
    int allow_edit;
    const char* title;
    int buttons;
    int result_in, result_out;
  } cases[] = {{1, "Fit Editor", 9, 1, 1}, {0, "Fit Viewer", 7, 1, 1}, {0, "Fit Viewer", 7, 2, 2}};
  for (const Case& c : cases) {
    std::string seen_title, unplaced_title;
    int buttons = 0;
    steps().push_back([&] {
      seen_title = title(fed_parent_hwnd);
      unplaced_title = title(fed_unplaced_parent_hwnd);
      buttons = visible_buttons();
      EXPECT_FALSE(IsWindowVisible(fed_unplaced_parent_hwnd)) << "the Unplaced Cells window starts hidden";
    });
    EXPECT_EQ(run(c.allow_edit, c.result_in), c.result_out) << c.title;
    EXPECT_EQ(seen_title, c.title);
    EXPECT_EQ(unplaced_title, "0 Unplaced Cells");
    EXPECT_EQ(buttons, c.buttons) << c.title;
    EXPECT_EQ(fed_window_up, 0);
    EXPECT_EQ(fed_parent_hwnd, nullptr);
    EXPECT_TRUE(fed_data.rows.empty()) << "the model is freed";
  }
  // A second clean-up after the window's own must do nothing, as TearDown also calls it.
  fed_cleanup();  // safe with nothing open
}

// Each zoom doubles or halves the scale. From 2, the first zoom-out gives 1 and the second is held
// there; six zoom-ins then give 2, 4, 8, 16, 32 and 32. The button at the limit is disabled, but
// the command is sent past it, so the handler's own limit is tested.
TEST_F(FedWindow, ZoomButtonsHoldAtOneAndThirtyTwo) {
  std::vector<std::pair<int, std::pair<bool, bool>>> seen;  // scale, (zoom-in enabled, zoom-out enabled)
  const auto note = [&] {
    seen.push_back({fed_scale, {IsWindowEnabled(fed_button_hwnd[0]) != 0, IsWindowEnabled(fed_button_hwnd[1]) != 0}});
  };
  steps().push_back([&] {
    command(FED_ID_ZOOM_OUT);
    note();
    command(FED_ID_ZOOM_OUT);
    note();
    for (int i = 0; i < 6; ++i) command(FED_ID_ZOOM_IN);
    note();
    // The selection pens grow with the scale; these are their widths at 32.
    EXPECT_EQ(fed_select_pen0_width, 16);
    EXPECT_EQ(fed_select_pen1_width, 5);
  });
  run(1);
  const std::vector<std::pair<int, std::pair<bool, bool>>> expected = {
      {1, {true, false}}, {1, {true, false}}, {32, {false, true}}};
  EXPECT_EQ(seen, expected);
}

// Choosing the active mode again switches it off, and choosing the other replaces it. The
// multiplexer and unplaced displays toggle independently of each other.
TEST_F(FedWindow, ToolbarCommandsSwitchTheDisplayModes) {
  struct Case {
    int allow_edit;
    std::vector<int> ids;
    int mode, muxes, unplaced_visible;
  } cases[] = {
      {1, {FED_MODE_SOURCES}, FED_MODE_SOURCES, 0, 0},
      {1, {FED_MODE_SOURCES, FED_MODE_SOURCES}, FED_MODE_NONE, 0, 0},
      {1, {FED_MODE_SOURCES, FED_MODE_DESTS}, FED_MODE_DESTS, 0, 0},
      {1, {FED_ID_MUXES, FED_ID_UNPLACE}, FED_MODE_NONE, 1, 1},
      {1, {FED_ID_MUXES, FED_ID_MUXES, FED_ID_UNPLACE, FED_ID_UNPLACE}, FED_MODE_NONE, 0, 0},
      {0, {FED_ID_UNPLACE}, FED_MODE_NONE, 0, 0},  // not in the Fit Viewer
  };
  for (const Case& c : cases) {
    // An earlier case ends with the display on, so each one starts from off.
    fed_mux_connections = 0;
    int mode = 0, muxes = 0, visible = 0, shown = 0;
    steps().push_back([&] {
      for (int id : c.ids) command(id);
      mode = fed_btn_mode;
      muxes = fed_mux_connections;
      visible = fed_unplaced_visible;
      // Read from the window itself, to show that it follows the flag.
      shown = IsWindowVisible(fed_unplaced_parent_hwnd) ? 1 : 0;
    });
    run(c.allow_edit);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(muxes, c.muxes);
    EXPECT_EQ(visible, c.unplaced_visible);
    EXPECT_EQ(shown, c.unplaced_visible);
  }
  fed_mux_connections = 0;
}

// The cell goes from vpin 1 to the free vpin 10 and is then parked, which moves it to view 1 at
// the same row, column and index. The session returns 2 because a cell is left unplaced.
TEST_F(FedWindow, AClickSelectsADragMovesAndADoubleClickParks) {
  std::string status_after_click, status_after_drag;
  steps().push_back([&] {
    click(mc_point(0, 0, 0, 0));
    EXPECT_TRUE(fed_selected);
    EXPECT_TRUE(fed_selected_is_mc);
    status_after_click = fed_status_text();
    mouse(WM_LBUTTONDOWN, mc_point(0, 0, 0, 0));
    mouse(WM_MOUSEMOVE, mc_point(0, 1, 1, 1));
    // State 2 is a drag in progress, reached once the mouse moves with the button down.
    EXPECT_EQ(fed_mouse_state, 2);
    mouse(WM_LBUTTONUP, mc_point(0, 1, 1, 1));
    status_after_drag = fed_status_text();
  });
  // A second step, so the viewer's loop goes round between the drop and these checks.
  steps().push_back([&] {
    EXPECT_EQ(a_->pin, vpin(1, 1, 1)) << "the cell moved to the free macrocell";
    EXPECT_EQ(fed_get_cell(0, 1, 1, 1), a_);
    SendMessage(fed_placed_hwnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(mc_point(0, 1, 1, 1).x, mc_point(0, 1, 1, 1).y));
    EXPECT_EQ(fed_num_unplaced_cells, 1);
    EXPECT_EQ(title(fed_unplaced_parent_hwnd), "1 Unplaced Cells");
    EXPECT_EQ(fed_get_cell(1, 1, 1, 1), a_) << "parked at the same position";
  });
  EXPECT_EQ(run(1), 2) << "a parked cell";
  EXPECT_NE(status_after_click.find(" = alpha"), std::string::npos) << status_after_click;
  EXPECT_EQ(status_after_drag.rfind(" Needs REROUTE: ", 0), 0u) << status_after_drag;
  EXPECT_EQ(reroutes(), 0) << "rerouting after edits is off";
}

// The same drag and double click as in the Fit Editor leave the cell at its pin and the result at
// 1; only the selection changes.
TEST_F(FedWindow, TheFitViewerSelectsButMovesNothing) {
  steps().push_back([&] {
    mouse(WM_LBUTTONDOWN, mc_point(0, 0, 0, 0));
    mouse(WM_MOUSEMOVE, mc_point(0, 1, 1, 1));
    mouse(WM_LBUTTONUP, mc_point(0, 1, 1, 1));
    SendMessage(fed_placed_hwnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(mc_point(0, 0, 0, 0).x, mc_point(0, 0, 0, 0).y));
    EXPECT_TRUE(fed_selected);
    EXPECT_EQ(fed_selected_row, 0);
    EXPECT_EQ(fed_selected_col, 0);
  });
  EXPECT_EQ(run(0), 1);
  EXPECT_EQ(a_->pin, vpin(0, 0, 0));
  EXPECT_EQ(fed_num_unplaced_cells, 0);
}

// Line steps move the origin and the bar together, while tracking the thumb moves the origin
// alone.
TEST_F(FedWindow, ScrollingMovesTheOriginAndTheBar) {
  std::vector<int> seen;
  steps().push_back([&] {
    for (int i = 0; i < 4; ++i) command(FED_ID_ZOOM_IN);  // 32: the picture is larger than the view
    fed_x0[0] = 0;
    fed_limit_x0_y0(0, 1);
    RECT c{};
    GetClientRect(fed_placed_hwnd, &c);
    SendMessage(fed_placed_hwnd, WM_HSCROLL, SB_LINEDOWN, 0);
    seen.push_back(fed_x0[0]);
    seen.push_back(GetScrollPos(fed_placed_hwnd, SB_HORZ));
    SendMessage(fed_placed_hwnd, WM_HSCROLL, MAKELONG(SB_THUMBTRACK, 20), 0);
    seen.push_back(fed_x0[0]);
    seen.push_back(GetScrollPos(fed_placed_hwnd, SB_HORZ));
    // The page is computed in whole numbers from the view's width: 640 pixels at scale 32 give 640
    // * 7 / 8 * 2 / 32 = 35, and a line is 35 / 8 = 4. The lower bound of 1 keeps a narrow view
    // scrollable.
    const int page = std::max(static_cast<int>(c.right - c.left) * 7 / 8 * 2 / fed_scale, 1);
    seen.push_back(std::max(page / 8, 1));
  });
  run(1);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], seen[4]) << "a line is an eighth of the page";
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(seen[2], 20) << "the thumb moves the origin";
  EXPECT_EQ(seen[3], seen[0]) << "but not the bar while tracking";
}

// The dialog is modal, so its whole script is queued before the command that opens it; the command
// returns after the last key.
TEST_F(FedWindow, TheFindDialogSelectsACellTypedInAnotherCase) {
  steps().push_back([&] {
    qls_test::at([] {
      HWND combo = GetDlgItem(qls_test::dialog(), 5004);
      // One entry for each of the two placed cells.
      EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
    });
    qls_test::type("gamma");
    qls_test::key(VK_RETURN);
    qls_test::at([] { EXPECT_NE(GetDlgItem(qls_test::dialog(), 5004), nullptr) << "the dialog stays open"; });
    // Five backspaces remove the five letters of the refused name, so BETA is typed into an empty
    // field.
    for (int i = 0; i < 5; ++i) qls_test::key(VK_BACK);
    qls_test::type("BETA");
    qls_test::key(VK_RETURN);
    command(FED_ID_FIND);
    // Proves that the dialog took the entire script and did not close early.
    EXPECT_TRUE(qls_test::DialogScript::finished());
    EXPECT_TRUE(fed_selected);
    EXPECT_EQ(fed_get_cell(fed_selected_view, fed_selected_row, fed_selected_col, fed_selected_mc_pin), b_);
  });
  run(1);
  bool refused = false;
  for (const auto& b : shell_->rec.boxes) refused |= b.text.find("gamma") != std::string::npos;
  EXPECT_TRUE(refused) << "(S 78/7) named the unknown cell";
}

// The session starts with result 2, and the fake reroute's success turns it into 1, both in the
// global and in the value returned.
TEST_F(FedWindow, TheRerouteDialogStoresItsOptionsAndReroutes) {
  int result_after = 0;
  steps().push_back([&] {
    qls_test::at([] {
      HWND d = qls_test::dialog();
      // The boxes first show the values from SetUp: 5005 is fed_reroute_on_edit, 5000 fed_rip_pins
      // and 5002 fed_rip_burieds.
      EXPECT_EQ(IsDlgButtonChecked(d, 5005), BST_UNCHECKED);
      EXPECT_EQ(IsDlgButtonChecked(d, 5000), BST_CHECKED);
      EXPECT_EQ(IsDlgButtonChecked(d, 5002), BST_CHECKED);
      CheckDlgButton(d, 5005, BST_CHECKED);
      CheckDlgButton(d, 5002, BST_UNCHECKED);
    });
    qls_test::key(VK_RETURN);
    command(FED_ID_REROUTE);
    result_after = fit_return_status;
  });
  EXPECT_EQ(run(1, 2), 1) << "the reroute fitted the chip";
  // Turning on rerouting after edits in the same dialog does not cause a second run.
  EXPECT_EQ(reroutes(), 1);
  EXPECT_EQ(result_after, 1);
  EXPECT_EQ(fed_reroute_on_edit, 1);
  EXPECT_EQ(fed_rip_burieds, 0);
  EXPECT_EQ(fed_rip_pins, 1);
}

// The fault is only remembered while the window is open. It is reported once the window has
// closed, and the remembered line is then back at 0; the fit result stays 1.
TEST_F(FedWindow, AModelInconsistencyIsACompileErrorAfterTheWindowCloses) {
  bool reported_while_open = true;
  steps().push_back([&] {
    DRAWITEMSTRUCT item{};
    item.CtlID = 4999;  // no control of the viewer
    fed_wm_drawitem(&item);
    reported_while_open = !fitter_reports().empty();
  });
  EXPECT_EQ(run(1), 1);
  EXPECT_FALSE(reported_while_open);
  ASSERT_EQ(fitter_reports().size(), 1u);
  EXPECT_EQ(fitter_reports()[0].first, FIT_I_TEXT);
  EXPECT_EQ(fed_fault_line, 0);
}

// A compile stopped while the window is open leaves the loop by the jump to
// the sequencer's catch point; the fitter's clean-up then closes the window
// through the binding the viewer installed, and frees the model.
TEST_F(FedWindow, AStoppedCompileLeavesTheWindowToTheFittersCleanUp) {
  steps().push_back([] { eh_jump_to_catch_point(); });
  int result = 0;
  // False means the jump was caught. The assignment to result never happens, so it keeps its 0,
  // and the window is still up for the clean-up to close.
  EXPECT_FALSE(eh_run_under_catch_point([&] { result = run(1); }));
  EXPECT_EQ(result, 0) << "the entry did not return";
  EXPECT_EQ(fed_window_up, 1);
  // An assertion that ends the test, because the next line calls through the pointer.
  ASSERT_NE(fit_fed_cleanup, nullptr);
  fit_fed_cleanup();
  EXPECT_EQ(fed_window_up, 0);
  EXPECT_EQ(fed_parent_hwnd, nullptr);
  EXPECT_EQ(fed_placed_hwnd, nullptr);
  EXPECT_TRUE(fed_data.rows.empty());
  fit_fed_cleanup();  // twice is harmless
}

// Runs in the Fit Viewer, so the panel does not depend on edit rights. The clicked macrocell holds
// beta.
TEST_F(FedWindow, TheInfoButtonShowsThePanelOfTheSelection) {
  steps().push_back([] {
    click(mc_point(0, 1, 2, 1));
    command(FED_ID_INFO);
  });
  run(0);
  ASSERT_FALSE(shell_->rec.boxes.empty());
  const msg_test::Box& box = shell_->rec.boxes.back();
  EXPECT_EQ(box.caption, "Info");
  EXPECT_NE(box.text.find(" = beta"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("Debug Info:"), std::string::npos) << box.text;
}

// An illegal route of the selection, painted in a memory picture: a red line
// from its source's right edge to its destination's left edge.
TEST_F(FedWindow, IllegalRoutesAreRedLinesAcrossTheView) {
  fit_cell* dests[] = {b_, nullptr};
  a_->olist = dests;
  open(1);
  // The drawing uses these pens, which must exist before it and are deleted at the end.
  fed_create_pens();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(400, 300, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  fed_select_position(fed_position{0, 0, 0, 0});
  fed_get_fed_cell(0, 0, 0)->is_illegal = 1;
  RECT from{}, to{};
  fed_get_mc_rect(0, 0, 0, 0, &from);
  fed_get_mc_rect(0, 1, 2, 1, &to);
  // The middle of the expected line: halfway between the two edges in x, and in y the mean of both
  // rectangles' centres, which is the sum of the four edges divided by 4.
  const int mx = (static_cast<int>(from.right + to.left)) / 2, my = (static_cast<int>(from.top + from.bottom + to.top + to.bottom)) / 4;
  struct Case {
    int mode;
    bool drawn;
  } cases[] = {{FED_MODE_NONE, false}, {FED_MODE_DESTS, true}};
  for (const Case& c : cases) {
    RECT all{0, 0, 400, 300};
    // Painted white for each case, so a line left by an earlier one cannot pass for a new one.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    fed_btn_mode = c.mode;
    fed_draw_illegal_routes(0, dc);
    EXPECT_EQ(fed_illegal_routes_shown, c.drawn ? 1 : 0) << c.mode;
    bool red = false;
    // Two pixels either way allow for rounding along a sloping line.
    for (int dy = -2; dy <= 2; ++dy) red |= GetPixel(dc, mx, my + dy) == RGB(255, 0, 0);
    EXPECT_EQ(red, c.drawn) << c.mode;
  }
  fed_btn_mode = FED_MODE_NONE;
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  fed_delete_pens();
}

// A source parked while the Unplaced Cells window is hidden: its illegal
// route starts below the unplace button and ends at the selection's left edge.
TEST_F(FedWindow, AParkedSourceIsReachedFromTheUnplaceButton) {
  fit_cell* sources[] = {a_, nullptr};
  b_->ilist = sources;
  int shown = 0, red_near_end = 0;
  steps().push_back([&] {
    click(mc_point(0, 0, 0, 0));  // a double click: down, up, double click, up
    mouse(WM_LBUTTONDBLCLK, mc_point(0, 0, 0, 0));
    mouse(WM_LBUTTONUP, mc_point(0, 0, 0, 0));
    // Confirms the parking; the route drawn below would otherwise start at the macrocell.
    ASSERT_EQ(a_->fed_unplaced_pin, vpin(0, 0, 0));
    click(mc_point(0, 1, 2, 1));
    command(FED_MODE_SOURCES);
    RECT client{};
    GetClientRect(fed_placed_hwnd, &client);
    HDC dc = CreateCompatibleDC(nullptr);
    // As large as the client area, so the window's coordinates hold in the bitmap unchanged.
    HBITMAP bitmap = CreateBitmap(client.right, client.bottom, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    fed_draw_illegal_routes(0, dc);
    shown = fed_illegal_routes_shown;
    RECT button{}, dest{};
    GetClientRect(fed_button_hwnd[7], &button);
    // The middle of the button's lower edge, converted through screen coordinates because the
    // button and the view have different origins.
    POINT from{(button.left + button.right) / 2, button.bottom};
    ClientToScreen(fed_button_hwnd[7], &from);
    ScreenToClient(fed_placed_hwnd, &from);
    fed_get_mc_rect(0, 1, 2, 1, &dest);
    const POINT to{dest.left, (dest.top + dest.bottom) / 2};
    // Nine tenths of the way to the destination, since the start belongs to another window and may
    // lie outside the bitmap. From (100, -20) to (300, 80) the sample is at (280, 70).
    const int x = static_cast<int>(from.x + (to.x - from.x) * 9 / 10), y = static_cast<int>(from.y + (to.y - from.y) * 9 / 10);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) red_near_end += GetPixel(dc, x + dx, y + dy) == RGB(255, 0, 0) ? 1 : 0;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  });
  run(1);
  EXPECT_EQ(shown, 1);
  EXPECT_GT(red_near_end, 0);
}

// Palette entry 0 holds the second colour after one tick and the first again after two, so two
// ticks make a full cycle.
TEST_F(FedWindow, PaletteAnimationExchangesTheSelectionColours) {
  std::vector<COLORREF> first;
  steps().push_back([&] {
    // Forced on, so the test does not depend on what the display is reported to support.
    fed_can_do_animation = 1;
    for (int tick = 0; tick < 2; ++tick) {
      fed_animate_palette();
      PALETTEENTRY e{};
      GetPaletteEntries(fed_hpalette, 0, 1, &e);
      first.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
    }
  });
  run(1);
  EXPECT_EQ(first, (std::vector<COLORREF>{fed_select_color1, fed_select_color0}));
}

}  // namespace
