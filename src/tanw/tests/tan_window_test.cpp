// The analyzer's window on the headless window layer: a stand-in frame with
// an MDI client, the project "top" with a netlist written by snfgen.  The
// push buttons and menu items follow the run and the selection; a click
// selects and deselects a cell; the scroll bars move the matrix within its
// bounds; the restriction, column-width and find dialogs check what is
// typed and write the project's assignments only on OK; the first switch to
// registered performance shows the dial.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "acf/acf.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hlpw/hlp.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_tree.h"
#include "msgw/tests/msg_test_support.h"
#include "mw/mw_help.h"
#include "mw/mw_windows.h"
#include "snfgen.h"
#include "support/qls_dialog_script.h"
#include "support/qls_testutil.h"
#include "tanw/tan_internal.h"

// Help topics the window asked for (the help viewer as the test sees it).
std::vector<std::string> help_topics;
// Keeps the keyword of multi-key requests; other commands are accepted but leave no entry in the
// list.
BOOL record_help(HWND, const char*, UINT command, std::uintptr_t data) {
  if (command == HELP_MULTIKEY) help_topics.emplace_back(hlp_multikey_keyword(data));
  return TRUE;
}

namespace {

using qls_test::at;
using qls_test::key;
using qls_test::type;

// Two ways lead from a to y: directly in 40 and through g4 in 15 + 40 = 55, shown as 4.0ns/5.5ns.
// Input b ends at register r1, so its cell for y stays empty.
const char* const kExample =
    "netlist timing\n"
    "input a b clk\n"
    "output y\n"
    "and g1 = a b delay 30\n"
    "dff r1 = g1 clk vcc vcc | r1~d r1~c r1~r r1~p delay 20 15 5 0 0 10\n"
    "not g2 = r1 delay 10\n"
    "dff r2 = g2 clk vcc vcc | r2~d r2~c r2~r r2~p delay 20 15 5 0 0 10\n"
    "not g4 = a delay 15\n"
    "or y = r2 a g4 delay 40\n";

// Sixty inputs each driving an output through a gate: sixty rows and columns.
std::string wide() {
  // Output number k depends on input number k alone, so just the diagonal of the matrix has times,
  // but every row and column is in use.
  std::string text = "netlist timing\n";
  for (int i = 0; i < 60; ++i) text += "input i" + std::to_string(i) + "\noutput o" + std::to_string(i) + "\n";
  for (int i = 0; i < 60; ++i) text += "not o" + std::to_string(i) + " = i" + std::to_string(i) + " delay 10\n";
  return text;
}

// Kept outside the fixture because frame_proc, a plain callback, both creates the client and has
// to pass it to DefFrameProc.
HWND client = nullptr;

// Forty stages of reconvergent AND/OR pairs: 2^40 paths for the plain search.
std::string ladder() {
  // Both gates of a stage read both gates of the stage before, so the number of paths doubles with
  // each stage. A search that follows them one by one is still running when the test's request
  // arrives.
  std::string text = "netlist timing\ninput i0 i1\noutput y\n";
  std::string a = "i0", b = "i1";
  for (int k = 1; k <= 40; ++k) {
    const std::string n = "n" + std::to_string(k), m = "m" + std::to_string(k);
    text += "and " + n + " = " + a + " " + b + " delay 10\n";
    text += "or " + m + " = " + a + " " + b + " delay 10\n";
    a = n, b = m;
  }
  return text + "and y = " + a + " " + b + " delay 10\n";
}

// What the shell does with the analyzer's yield during a run: the test's
// request (sent once) as if the user had made it while the run pumped.
HWND yield_target = nullptr;
// Zero means that no request is pending; a test sets it before the run and finds it zero again
// once the run has yielded.
UINT yield_request = 0;
LRESULT yielding_supervisor(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == TAN_QLSM_YIELD && yield_request != 0 && yield_target != nullptr) {
    const UINT request = yield_request;
    // Cleared before sending, because SendMessage runs the handler at once and a further yield
    // must not send the request again.
    yield_request = 0;
    SendMessage(yield_target, request, 0, reinterpret_cast<LPARAM>(yield_target));
  }
  // The yield itself still goes on to the ordinary test supervisor, like any other message.
  return msg_test::supervisor(window, message, wparam, lparam);
}

// Handles what was posted and returns when the queue is empty. Requests put off during a run are
// carried out here, so a test can look at the state before and after.
void pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

LRESULT CALLBACK frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    // 5000 is the identifier of the first MDI child; further children count up from it.
    CLIENTCREATESTRUCT ccs{nullptr, 5000};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame, nullptr,
                          nullptr, &ccs);
    return 0;
  }
  // An MDI frame needs DefFrameProc instead of DefWindowProc: it also sizes the client, which was
  // created with no extent, to fit the frame.
  return DefFrameProc(frame, client, message, wparam, lparam);
}

// Each test gets its own scratch project, message shell, dialog script and frame. A test calls
// open() first, then acts through command() and click_cell(), and checks the analyzer's globals,
// the frame's menu, the recorded messages and the saved assignments.
class TanWindow : public ::testing::Test {
 protected:
  // The order matters: the screen size is set before any window exists, and the resources are
  // registered before LoadMenu asks for the frame's menu.
  void SetUp() override {
    script_ = std::make_unique<qls_test::DialogScript>();
    MwSetScreenSize(1024, 768);
    shell_ = std::make_unique<msg_test::Shell>(true);
    tan_register_string_table();
    instance_ = MwModuleInstance("tan");
    tan_register_resources(instance_);
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "TanTestFrame";
    RegisterClass(&wc);
    frame_ = CreateWindow("TanTestFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 740, nullptr,
                          LoadMenu(instance_, "qlsmenu"), nullptr, nullptr);
  }
  void TearDown() override {
    // The analyzer's window goes first, while the project, the netlist and the message shell it
    // may use still exist. A test may already have closed it, hence the check with IsWindow.
    if (window_ != nullptr && IsWindow(window_)) SendMessage(window_, TAN_QLSM_CLOSE, 0, 0);
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
    sna_cleanup();
    shell_.reset();
    script_.reset();
  }
  // Replaces top.snf and then drops what the netlist reader holds, so nothing from before the
  // write is kept. It also works with the window already open, as when a compile delivers its
  // first netlist.
  void write_netlist(const std::string& description) {
    std::string error;
    ASSERT_TRUE(snfgen::write_snf(description, "netlist", dir_.file("top.snf"), &error)) << error;
    sna_cleanup();
  }
  // Writes the files before the project is changed to "top", because opening the window already
  // loads the netlist. Without a netlist the window opens all the same, but tan_snf_handle stays
  // at SNA_NO_HANDLE.
  void open(const std::string& description, bool with_netlist = true) {
    qls_test::write_file(dir_.file("top.tdf"), "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
    if (with_netlist) {
      // A failed ASSERT in a helper only leaves that helper; the wrapper makes open() stop here as
      // well.
      ASSERT_NO_FATAL_FAILURE(write_netlist(description));
    }
    ge_set_src_path(dir_.file("top").c_str());
    ASSERT_EQ(hrw_project_change(dir_.file("top").c_str()), 1);
    ASSERT_EQ(tan_qls_init(frame_, client, instance_), 1);
    window_ = tan_qls_entry(frame_, client, instance_);
    ASSERT_NE(window_, nullptr);
    // The client is told to activate the window, as the menu states the tests read belong to the
    // active MDI child.
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window_), 0);
    if (with_netlist) {
      ASSERT_NE(tan_snf_handle, SNA_NO_HANDLE) << "the netlist was loaded when the window opened";
    }
  }
  // SendMessage returns only when the command is done. A command that opens a dialog therefore
  // comes back after the dialog has closed, and the keys and steps for it have to be queued
  // beforehand.
  void command(int id) { SendMessage(window_, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  // The menu belongs to the frame, not to the analyzer's own window, as usual for MDI children.
  UINT state(int id) { return GetMenuState(GetMenu(frame_), static_cast<UINT>(id), MF_BYCOMMAND); }
  bool grayed(int id) { return (state(id) & MF_GRAYED) != 0; }
  bool checked(int id) { return (state(id) & MF_CHECKED) != 0; }
  bool enabled(HWND button) { return IsWindowEnabled(button) != 0; }
  // Row and column are numbers in the whole matrix, not on the screen. The cell has to be scrolled
  // into view, or the ASSERT ends the click.
  void click_cell(int row, int col) {
    RECT r{};
    ASSERT_TRUE(tan_matrix_get_cell_rect(row, col, &r));
    SendMessage(window_, WM_LBUTTONDOWN, 0, MAKELPARAM(r.left + 2, r.top + 2));
  }
  // Reads the first matching record of the project's assignments, so a check sees what was written
  // and not just the analyzer's variable. It returns an empty string if there is no record or the
  // record has no value.
  std::string saved(int variable) {
    acf_assignment_info query{};
    query.file_types = ACF_FILE_ACF;
    query.section_type = 17;
    query.variable = variable;
    const void* record = acf_get_next_assignment(hrw_get_project_hnode_id(), &query);
    acf_assignment_info info{};
    return record != nullptr && acf_get_record_info(record, &info) && info.value != nullptr ? info.value : "";
  }
  std::vector<std::string> boxes() const {
    std::vector<std::string> texts;
    for (const auto& b : shell_->rec.boxes) texts.push_back(b.text);
    return texts;
  }
  // The messages sent to the message window: text and number of locations.
  std::vector<std::pair<std::string, int>> listed() const {
    // Other traffic to the message window is left out, so the size of the result is the number of
    // messages added.
    std::vector<std::pair<std::string, int>> out;
    for (const auto& m : shell_->rec.window)
      if (m.message == MSGM_ADD || m.message == MSGM_ADD_NO_DUPLICATE) out.emplace_back(m.text, m.location_count);
    return out;
  }
  // Searches every box since the test began. A text that appeared once keeps matching, so a second
  // box with the same words can't be told from the first.
  bool boxed(const std::string& part) const {
    for (const auto& b : shell_->rec.boxes)
      if (b.text.find(part) != std::string::npos) return true;
    return false;
  }

  qls_test::TempDir dir_;
  std::unique_ptr<qls_test::DialogScript> script_;
  std::unique_ptr<msg_test::Shell> shell_;
  HINSTANCE instance_ = nullptr;
  HWND frame_ = nullptr;
  HWND window_ = nullptr;
};

// Follows one session from the freshly opened window through a run, several clicks and a change of
// mode, checking after each step what may be pressed.
TEST_F(TanWindow, ButtonsAndMenusFollowTheRunAndTheSelection) {
  open(kExample);
  EXPECT_TRUE(enabled(tan_start_button));
  EXPECT_FALSE(enabled(tan_stop_button));
  EXPECT_FALSE(enabled(tan_show_paths_button));
  EXPECT_TRUE(checked(TAN_CMD_DELAY_MATRIX) && !checked(TAN_CMD_REG_PERF));
  EXPECT_TRUE(checked(TAN_CMD_LONGEST_ONLY) && checked(TAN_CMD_CUT_BIDIRS) && !checked(TAN_CMD_AUTO_RECALC));
  // Find Next has to wait for a first search.
  EXPECT_TRUE(grayed(TAN_CMD_FIND_NEXT)) << "no search text yet";

  command(TAN_CMD_START);
  EXPECT_TRUE(boxed("The timing analysis is complete")) << ::testing::PrintToString(boxes());
  ASSERT_STREQ(tan_matrix_get_cell(1, 1), "4.0ns/5.5ns");
  EXPECT_FALSE(enabled(tan_show_paths_button)) << "no cell selected";
  click_cell(1, 1);
  EXPECT_EQ(tan_matrix_select_row, 1);
  EXPECT_TRUE(enabled(tan_show_paths_button));
  click_cell(1, 1);
  EXPECT_EQ(tan_matrix_select_row, -1) << "a second click deselects";
  EXPECT_FALSE(enabled(tan_show_paths_button));
  // Row 2 is b, which reaches no output, so there is nothing to select.
  click_cell(2, 1);
  EXPECT_EQ(tan_matrix_select_row, -1) << "an empty cell is not selected";
  click_cell(0, 1);
  EXPECT_FALSE(enabled(tan_show_paths_button)) << "a label is no pair";

  // Registered performance: the dial shows the worst path; Find and the
  // column width are greyed, List Paths needs the dial's names.
  command(TAN_CMD_REG_PERF);
  // The choice of mode is written to the project at once, without a run or an OK.
  EXPECT_EQ(saved(294), "REGISTERED_PERFORMANCE");
  EXPECT_TRUE(grayed(TAN_CMD_FIND) && grayed(TAN_CMD_COLUMN_WIDTH) && grayed(TAN_CMD_LONGEST_ONLY));
  EXPECT_FALSE(IsWindowVisible(tan_vertical_scrollbar));
  EXPECT_TRUE(IsWindowVisible(tan_clock_listbox));
  EXPECT_FALSE(enabled(tan_show_paths_button));
  // The worst path runs from r1 through g2 to r2 and takes 5.5ns. Both registers are clocked by
  // clk, so the list of clocks has one entry.
  command(TAN_CMD_START);
  EXPECT_EQ(tan_perf_delay, 55);
  EXPECT_EQ(tan_perf_source, "r1");
  EXPECT_EQ(SendMessage(tan_clock_listbox, CB_GETCOUNT, 0, 0), 1);
  EXPECT_TRUE(enabled(tan_show_paths_button));

  // Toggles save their new state at once.
  command(TAN_CMD_AUTO_RECALC);
  EXPECT_EQ(saved(295), "ON");
  // The item is grey in this mode, but WM_COMMAND goes straight to the window and takes effect.
  // The two values are opposites: "longest only" saved as OFF means tan_thorough_paths is 1.
  command(TAN_CMD_LONGEST_ONLY);
  EXPECT_EQ(saved(298), "OFF");
  EXPECT_EQ(tan_thorough_paths, 1);
}

TEST_F(TanWindow, TheScrollBarsKeepTheMatrixInItsBounds) {
  open(wide());
  command(TAN_CMD_START);
  ASSERT_EQ(tan_matrix_row_extent_used, 60);
  ASSERT_GT(tan_matrix_rows, 2);
  // The largest origin lets the view end just after the last row. With 12 rows in the window it
  // would be 60 - 12 + 2 = 50.
  const int most = 60 - tan_matrix_rows + 2;
  // A thumb position far beyond the end is cut back to the largest origin, not refused.
  SendMessage(window_, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1000), 0);
  EXPECT_EQ(tan_matrix_row_origin, most);
  SendMessage(window_, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(tan_matrix_row_origin, most) << "never past the last row";
  SendMessage(window_, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
  EXPECT_EQ(tan_matrix_row_origin, most - 1);
  SendMessage(window_, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  EXPECT_EQ(tan_matrix_row_origin, 0);
  SendMessage(window_, WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_GT(tan_matrix_col_origin, 0);
  // A row scrolled off is not shown; the labels' row stays.
  SendMessage(window_, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  // The vertical origin is now 1, and the first row shown is origin + 1, so row 1 has no rectangle
  // and row 2 has one. Columns follow the same rule, and row 0 with the labels doesn't scroll.
  RECT r{};
  EXPECT_FALSE(tan_matrix_get_cell_rect(1, 0, &r));
  EXPECT_TRUE(tan_matrix_get_cell_rect(2, 0, &r));
  EXPECT_TRUE(tan_matrix_get_cell_rect(0, tan_matrix_col_origin + 1, &r));
}

// A repaint of part of the matrix (the area a closed menu covered) draws
// the row label where the whole repaint draws it: the pixels of the label
// column after repainting its upper part, its lower part or a strip in the
// middle equal those of the whole repaint.
TEST_F(TanWindow, APartlyRepaintedLabelColumnEqualsTheWholeRepaint) {
  open(kExample);
  const RECT a = tan_analysis_rect;
  // A strip four characters wide from the left edge lies in the label column.
  const int right = a.left + 4 * tan_normal_font_width;
  // Reads the strip back from the window pixel by pixel, row after row, so two results can be
  // compared directly.
  auto column = [&] {
    std::vector<COLORREF> out;
    HDC dc = GetDC(window_);
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(window_, dc);
    return out;
  };
  // UpdateWindow paints before it returns; without it the pixels would be read before the invalid
  // area was drawn.
  InvalidateRect(window_, nullptr, TRUE);
  UpdateWindow(window_);
  const std::vector<COLORREF> whole = column();
  const int h = a.bottom - a.top;
  // Upper half, lower half and middle third: their edges need not fall on the edges of rows, so a
  // repaint may begin or end within a label.
  const RECT parts[] = {{a.left, a.top, right, a.top + h / 2},
                        {a.left, a.top + h / 2, right, a.bottom},
                        {a.left, a.top + h / 3, right, a.top + 2 * h / 3}};
  for (const RECT& part : parts) {
    InvalidateRect(window_, &part, TRUE);
    UpdateWindow(window_);
    // Comparing with == inside EXPECT_TRUE keeps a failure down to the rows concerned instead of
    // printing every pixel.
    EXPECT_TRUE(column() == whole) << "rows " << part.top << " to " << part.bottom;
  }
}

// The steps and keys are queued first and run in this order once the command opens the dialog. A
// refused OK leaves it open, so the next step corrects the text in the same dialog.
TEST_F(TanWindow, RestrictionsAreCheckedAndSavedOnlyOnOk) {
  open(kExample);
  // A bound that is no time is refused, then a count of 0; then 5 (ns) and 4 paths.
  using qls_test::dialog;
  at([] {
    CheckDlgButton(dialog(), 276, BST_CHECKED);
    SetDlgItemText(dialog(), 274, "soon");
    SetFocus(GetDlgItem(dialog(), 276));
  });
  // Return stands for OK and makes the dialog check its fields.
  key(VK_RETURN);
  at([this] {
    EXPECT_TRUE(boxed("'soon' is no time"));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog(), 274)) << "the box of the wrong text has the focus";
    SetDlgItemText(dialog(), 274, "5");
    SetDlgItemText(dialog(), 298, "0");
  });
  key(VK_RETURN);
  at([this] {
    EXPECT_TRUE(boxed("'0' is no number of paths"));
    SetDlgItemText(dialog(), 298, "4");
  });
  key(VK_RETURN);
  command(TAN_CMD_RESTRICT);
  // True once the whole script has been used up; if the dialog had closed too early, steps would
  // be left over.
  EXPECT_TRUE(qls_test::DialogScript::finished());
  EXPECT_EQ(tan_use_min_delay, 1);
  // "5" without a unit is read as nanoseconds and kept as 50 tenths; the assignment is written
  // with its unit, as 5.0ns.
  EXPECT_EQ(tan_min_delay, 50);
  EXPECT_EQ(tan_list_path_count, 4);
  EXPECT_EQ(saved(301), "ON");
  EXPECT_EQ(saved(302), "5.0ns");
  EXPECT_EQ(saved(306), "4");
  EXPECT_EQ(saved(300), "SHOW_ALL_PATHS");
  // Cancel writes nothing.
  at([] { SetDlgItemText(dialog(), 298, "9"); });
  // Escape leaves the dialog with 9 in the count box, and both the variable and the assignment
  // must still say 4.
  key(VK_ESCAPE);
  command(TAN_CMD_RESTRICT);
  EXPECT_EQ(tan_list_path_count, 4);
  EXPECT_EQ(saved(306), "4");
}

TEST_F(TanWindow, ColumnWidthAcceptsFourTo128) {
  open(kExample);
  // Selects the old number so that the typed digits replace it instead of being added to it.
  at([] { SendMessage(GetFocus(), EM_SETSEL, 0, -1); });
  type("3");
  key(VK_RETURN);
  at([this] {
    EXPECT_TRUE(boxed("from 4 to 128"));
    SendMessage(GetFocus(), EM_SETSEL, 0, -1);
  });
  type("129");
  key(VK_RETURN);
  // The box for 3 is already on record, so looking for its text again would prove nothing. That
  // 129 is refused shows in the dialog staying open to take 40.
  at([] { SendMessage(GetFocus(), EM_SETSEL, 0, -1); });
  type("40");
  key(VK_RETURN);
  command(TAN_CMD_COLUMN_WIDTH);
  EXPECT_TRUE(qls_test::DialogScript::finished());
  EXPECT_EQ(tan_col_chars, 40);
  EXPECT_EQ(saved(299), "40");
}

// The search runs over the text of the cells, so part of a time is enough to find one.
TEST_F(TanWindow, FindSelectsTheCellAndCancelKeepsTheSettings) {
  open(kExample);
  command(TAN_CMD_START);
  type("7.0");
  key(VK_RETURN);
  command(TAN_CMD_FIND);
  // The rows are a, b and clk in order of name, which puts clk in row 3.
  EXPECT_EQ(std::make_pair(tan_matrix_select_row, tan_matrix_select_col), std::make_pair(3, 1)) << "7.0ns of clk";
  EXPECT_FALSE(grayed(TAN_CMD_FIND_NEXT));
  // The search starts after the selected cell and doesn't report that cell again, so a single
  // match ends in the "not found" box.
  command(TAN_CMD_FIND_NEXT);
  EXPECT_TRUE(boxed("Text '7.0' not found")) << "the only match is where the search starts";
  // Cancel after choosing Backward leaves the direction as it was.
  at([] { CheckRadioButton(qls_test::dialog(), 283, 284, 284); SendMessage(qls_test::dialog(), WM_COMMAND, 284, 0); });
  key(VK_ESCAPE);
  command(TAN_CMD_FIND);
  // The text from the first search is kept too, so Find Next can still be used after Cancel.
  EXPECT_EQ(tan_find_info.search_up, 0);
  EXPECT_EQ(tan_find_info.search_text, "7.0");
}

TEST_F(TanWindow, ListPathsSendsLocatedPathsForTheSelectedCell) {
  open(kExample);
  command(TAN_CMD_START);
  click_cell(1, 1);
  // Drops what the run itself sent, so the messages counted below come from the listing alone.
  shell_->rec.window.clear();
  command(TAN_CMD_LIST_PATHS);
  auto paths = listed();
  // With "longest only" on, as it is at the start, the pair gives one path: the one of 5.5ns
  // through g4, not the direct one of 4.0ns.
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_NE(paths[0].first.find("Path from a to y: delay 5.5ns"), std::string::npos) << paths[0].first;
  EXPECT_EQ(paths[0].second, 3) << "a, g4 and y have names";
  EXPECT_TRUE(boxed("the longest path of each pair was listed"));

  // Set-up/hold: the data paths of the row's input, then the clock path to
  // the same register (the heading of the row's block).
  command(TAN_CMD_SETUP_HOLD);
  command(TAN_CMD_START);
  // In this mode a register heads a block of rows and its inputs follow, so the row of a says
  // nothing of the register; the listing has to go back up to the heading r1 to know where the
  // paths end.
  ASSERT_STREQ(tan_matrix_get_cell(1, 0), "r1");
  ASSERT_STREQ(tan_matrix_get_cell(2, 0), "a");
  click_cell(2, 1);
  shell_->rec.window.clear();
  command(TAN_CMD_LIST_PATHS);
  paths = listed();
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_NE(paths[0].first.find("Data path from a to r1"), std::string::npos) << paths[0].first;
  EXPECT_NE(paths[1].first.find("Control path from clk to r1"), std::string::npos) << paths[1].first;
}

// Plays the part of a compile: the begin message, then the new netlist file, then the end message.
// No Start command is sent, so the result in the matrix has to come from the automatic run.
TEST_F(TanWindow, AutoRecalculateAnalysesTheFirstNetlistWhenTheCompileEnds) {
  open(kExample, false);
  EXPECT_EQ(tan_snf_handle, SNA_NO_HANDLE);
  EXPECT_FALSE(enabled(tan_start_button)) << "no netlist: no Start";
  EXPECT_TRUE(grayed(TAN_CMD_SOURCES));
  command(TAN_CMD_AUTO_RECALC);
  SendMessage(window_, TAN_QLSM_TASK_BEGIN, 4, 0);
  EXPECT_FALSE(enabled(tan_start_button)) << "another tool's task runs";
  // The netlist appears while the task is still running; the window takes notice of it at the end
  // message.
  write_netlist(kExample);
  SendMessage(window_, TAN_QLSM_TASK_END, 4, 0);
  EXPECT_NE(tan_snf_handle, SNA_NO_HANDLE);
  EXPECT_STREQ(tan_matrix_get_cell(1, 1), "4.0ns/5.5ns") << "analysed at once";
  EXPECT_TRUE(enabled(tan_start_button));
}

// A close or a design change asked for while a run pumps messages: the run
// stops, and the request is carried out once it has ended.
TEST_F(TanWindow, RequestsDuringARunWaitForItsEnd) {
  // The setting must be off for the plain search, which can't finish the ladder and so leaves time
  // for a request in the middle of the run.
  ge_put_cfg("TAN_FAST_ALGORITHM", "OFF");
  open(ladder());
  // Replaces the supervisor after the window has opened, so the yields of the run pass through the
  // test's function.
  ge_register_supervisor_callback(yielding_supervisor);
  yield_target = window_;

  yield_request = TAN_QLSM_DESIGN_CHANGE;
  command(TAN_CMD_START);
  // Zero shows that the run really yielded and the request was sent; otherwise the checks below
  // would say nothing about requests during a run.
  EXPECT_EQ(yield_request, 0u) << "the request was made during the run";
  EXPECT_TRUE(boxed("The timing analysis was stopped"));
  EXPECT_EQ(tan_matrix_get_cell(1, 1), nullptr) << "no result";
  // The design change is handled here, after the run has unwound. Acting on it earlier would take
  // the netlist away from a search still using it.
  pump();
  EXPECT_NE(tan_snf_handle, SNA_NO_HANDLE) << "the project's netlist loaded again after the change";

  yield_request = TAN_QLSM_CLOSE;
  command(TAN_CMD_START);
  // The close was asked for during the run, but the window must outlast the command, since the
  // run's own code is still returning through it.
  EXPECT_TRUE(IsWindow(window_)) << "the window stays while the run ends";
  pump();
  EXPECT_FALSE(IsWindow(window_)) << "and closes right after it";
  EXPECT_EQ(tan_snf_handle, SNA_NO_HANDLE);
  // The supervisor and the setting are global and would otherwise reach the next test.
  ge_register_supervisor_callback(msg_test::supervisor);
  ge_put_cfg("TAN_FAST_ALGORITHM", nullptr);
}

// The sources dialog: List with the default filter (input pins, all
// selected), every name of a node with All Names, a name behind " -> "
// chosen under its own text, OK replacing the list and its assignments;
// Cancel changes nothing.
TEST_F(TanWindow, TheSourcesDialogListsFiltersAndChooses) {
  open(std::string(kExample) + "synonym a alias\n");
  using qls_test::dialog;
  // Reads a list box line by line in display order, so the comparisons check the order as well as
  // the contents.
  const auto items = [](int id) {
    std::vector<std::string> texts;
    const int n = static_cast<int>(SendDlgItemMessage(dialog(), id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[1100] = "";
      SendDlgItemMessage(dialog(), id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      texts.push_back(text);
    }
    return texts;
  };
  // Sends the click notification itself. CheckDlgButton only changes how a box looks, so a change
  // of filter needs both calls before the dialog knows of it.
  const auto press = [](int id) { SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
  // The step captures by reference and runs later, inside command(); items and press are still in
  // scope then.
  at([&] {
    EXPECT_EQ(qls_test::text_of(261), "*");
    EXPECT_TRUE(IsDlgButtonChecked(dialog(), 267) && !IsDlgButtonChecked(dialog(), 268));
    EXPECT_TRUE(items(262).empty()) << "nothing listed before List";
    press(278);
    EXPECT_EQ(items(262), (std::vector<std::string>{"a", "b", "clk"})) << "the input pins, each once";
    EXPECT_EQ(SendDlgItemMessage(dialog(), 262, LB_GETSELCOUNT, 0, 0), 3) << "all selected";
    CheckDlgButton(dialog(), 268, BST_CHECKED);
    press(268);
    press(278);
    // With the second filter box on as well, the output y joins the three inputs.
    EXPECT_EQ(items(262), (std::vector<std::string>{"a", "b", "clk", "y"}));
    CheckDlgButton(dialog(), 114, BST_CHECKED);
    SetDlgItemText(dialog(), 261, "a*");
    press(278);
    // Both lines stand for the same node; the arrow marks the further name.
    EXPECT_EQ(items(262), (std::vector<std::string>{"a", " -> alias"})) << "the other name behind the first";
    EXPECT_EQ(SendDlgItemMessage(dialog(), 262, LB_GETSELCOUNT, 0, 0), 0) << "nothing preselected";
    SendDlgItemMessage(dialog(), 262, LB_SETSEL, TRUE, 1);
    press(266);
    SendDlgItemMessage(dialog(), 262, LB_SETSEL, TRUE, 0);
    press(266);
    // The alias is added first but comes second: the chosen list is in order of name, and the
    // arrow isn't part of the name.
    EXPECT_EQ(items(263), (std::vector<std::string>{"a", "alias"}));
    SendDlgItemMessage(dialog(), 263, LB_SETSEL, TRUE, 0);
    press(265);
    // Removing a leaves alias in place, so the two names of one node are separate entries.
    EXPECT_EQ(items(263), (std::vector<std::string>{"alias"}));
  });
  key(VK_RETURN);
  command(TAN_CMD_SOURCES);
  EXPECT_TRUE(qls_test::DialogScript::finished());
  EXPECT_EQ(tan_source_names[DELAY_MATRIX], (std::vector<std::string>{"alias"}));
  // The new label appears without a run, and it is the chosen alias, not the node's first name a.
  EXPECT_STREQ(tan_matrix_get_cell(1, 0), "alias") << "the chosen name labels the first row";

  at([&] {
    EXPECT_EQ(items(263), (std::vector<std::string>{"alias"})) << "the dialog opens with the mode's names";
    // Empties the chosen list in the dialog only; the Escape that follows must leave the mode's
    // own list as it was.
    press(273);
    EXPECT_TRUE(items(263).empty());
  });
  key(VK_ESCAPE);
  command(TAN_CMD_SOURCES);
  EXPECT_TRUE(qls_test::DialogScript::finished());
  EXPECT_EQ(tan_source_names[DELAY_MATRIX], (std::vector<std::string>{"alias"})) << "Cancel keeps the list";
}

// Printing spreads a large matrix over the pages that hold used rows and
// columns (the fonts shrink to the width two pages across allow, so all
// sixty rows fit one page down), each with its header, and puts the window
// back as it was; registered performance prints one page without the dial.
TEST_F(TanWindow, PrintingSpreadsTheMatrixAndRestoresTheWindow) {
  open(wide());
  command(TAN_CMD_START);
  // Moves the origin to 1, so that a print which simply reset it to 0 would be noticed.
  SendMessage(window_, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  const RECT area = tan_analysis_rect;
  const int font = tan_normal_font_height;
  const std::string cwd = std::filesystem::current_path().string();
  // The PDF is written to the current directory. The test moves to the scratch directory for the
  // print and goes back before the first ASSERT, which could otherwise end the test in the wrong
  // place.
  std::filesystem::current_path(dir_.path());
  const std::string pdf = dir_.file("Quellis - Timing Analyzer.pdf");
  // Asks for two pages across, with headers.
  EXPECT_EQ(tan_print(1, 100, 2, 1), 1);
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(qls_test::file_exists(pdf));
  EXPECT_EQ(tan_matrix_row_origin, 1) << "the window shows the same part of the matrix";
  // Printing lays the matrix out for the paper in the same globals the screen uses, so area, fonts
  // and origin all have to come back.
  EXPECT_TRUE(EqualRect(&area, &tan_analysis_rect));
  EXPECT_EQ(tan_normal_font_height, font) << "the screen fonts again";
  EXPECT_EQ(tan_printing, 0);
  std::string info, text;
  ASSERT_EQ(qls_test::run_command("pdfinfo '" + pdf + "'", &info), 0);
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  ASSERT_EQ(qls_test::run_command("pdftotext -layout '" + pdf + "' -", &text), 0);
  // The page headers serve as marks: a label found before the second header is on page 1, one
  // after it on page 2.
  const auto page1 = text.find("Page: 1"), page2 = text.find("Page: 2");
  ASSERT_NE(page1, std::string::npos) << text;
  ASSERT_NE(page2, std::string::npos) << text;
  EXPECT_LT(text.find(" o0 "), page2) << "the first columns on the first page";
  EXPECT_GT(text.find("o59"), page2) << "the last column on the page to the right";
  EXPECT_LT(text.find("i59"), page2) << "every row on the first page";

  command(TAN_CMD_REG_PERF);
  command(TAN_CMD_START);
  // Removes the first PDF, so the checks below can't read the matrix print by mistake.
  std::filesystem::remove(pdf);
  std::filesystem::current_path(dir_.path());
  tan_print(1, 100, 1, 0);
  std::filesystem::current_path(cwd);
  ASSERT_EQ(qls_test::run_command("pdfinfo '" + pdf + "'", &info), 0);
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  ASSERT_EQ(qls_test::run_command("pdftotext -layout '" + pdf + "' -", &text), 0);
  EXPECT_NE(text.find("Registered Performance"), std::string::npos) << text;
  EXPECT_NE(text.find("Clock period:"), std::string::npos) << text;
  // The last argument was 0 this time, which leaves the header out.
  EXPECT_EQ(text.find("Page: 1"), std::string::npos) << "no header asked for";
}

// Context help by control and by point, and the smallest size a drag may give.
TEST_F(TanWindow, HelpTopicsAndTheMinimumSize) {
  open(kExample);
  const hlp_viewer_call old = hlp_set_viewer_call(record_help);
  help_topics.clear();
  const auto at_point = [](int x, int y) { return static_cast<LPARAM>(MAKELPARAM(x, y)); };
  // Kind 1 names a control by its command and kind 2 a point in the window. An unknown command, or
  // a point beside every control, gives the general topic "TAN context". Kind 3 adds no topic, so
  // seven requests leave six entries.
  SendMessage(window_, TAN_QLSM_HELP, 1, TAN_CMD_START);
  SendMessage(window_, TAN_QLSM_HELP, 1, 4711);
  SendMessage(window_, TAN_QLSM_HELP, 2, at_point(tan_meter_rect.left + 3, tan_meter_rect.top + 3));
  SendMessage(window_, TAN_QLSM_HELP, 2, at_point(tan_analysis_rect.left + 10, tan_analysis_rect.top + 10));
  SendMessage(window_, TAN_QLSM_HELP, 2, at_point(tan_show_paths_button_rect.left + 2, tan_show_paths_button_rect.top + 2));
  SendMessage(window_, TAN_QLSM_HELP, 2, at_point(tan_start_button_rect.left - 20, tan_start_button_rect.top));
  SendMessage(window_, TAN_QLSM_HELP, 3, 0);
  // The viewer call is global, so the old one is put back before the checks.
  hlp_set_viewer_call(old);
  EXPECT_EQ(help_topics, (std::vector<std::string>{"ta_basic_startbutton", "TAN context", "ta_basic_compbar",
                                                   "ta_basic_delmatrix", "ta_basic_pathbutton", "TAN context"}));
  MINMAXINFO info{};
  SendMessage(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The client area may shrink to 319 by 89; the drag limit applies to the whole window, so both
  // frame edges, the caption and the horizontal scroll bar are added.
  EXPECT_EQ(info.ptMinTrackSize.x, 319 + 2 * GetSystemMetrics(SM_CXFRAME) + 2 * GetSystemMetrics(SM_CXBORDER));
  EXPECT_EQ(info.ptMinTrackSize.y, 89 + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYHSCROLL) +
                                       2 * GetSystemMetrics(SM_CYFRAME) + 2 * GetSystemMetrics(SM_CYBORDER));
}

// The print dialog: a scale or a spread, neither in registered-performance
// mode; copies from 1 to 99.
TEST_F(TanWindow, ThePrintDialogOffersWhatTheModeCanPrint) {
  open(kExample);
  using qls_test::dialog;
  // Tells whether a control of the open dialog can be used; it runs within the steps, as there is
  // no dialog before the command.
  const auto on = [](int id) { return IsWindowEnabled(GetDlgItem(dialog(), id)) != 0; };
  at([&] {
    EXPECT_EQ(qls_test::text_of(290), "1");
    EXPECT_TRUE(IsDlgButtonChecked(dialog(), 291) && on(293) && !on(294)) << "scale chosen: the percentage";
    // Changing the radio buttons alone doesn't tell the dialog; the WM_COMMAND after it makes the
    // percentage and page fields swap.
    CheckRadioButton(dialog(), 291, 292, 292);
    SendMessage(dialog(), WM_COMMAND, 292, 0);
    EXPECT_TRUE(!on(293) && on(294)) << "spread chosen: the pages";
    // One above the limit of 99: Return is refused and the dialog stays open until Escape closes
    // it.
    SetDlgItemText(dialog(), 290, "100");
  });
  key(VK_RETURN);
  at([this] { EXPECT_TRUE(boxed("number of copies from 1 to 99")); });
  key(VK_ESCAPE);
  EXPECT_EQ(SendMessage(window_, WM_COMMAND, TAN_CMD_PRINT, 0), 0);
  EXPECT_TRUE(qls_test::DialogScript::finished());

  // Registered performance is always one page, so neither choice nor its field is offered.
  command(TAN_CMD_REG_PERF);
  at([&] { EXPECT_TRUE(!on(291) && !on(292) && !on(293) && !on(294)) << "one page at full size"; });
  key(VK_ESCAPE);
  command(TAN_CMD_PRINT);
  EXPECT_TRUE(qls_test::DialogScript::finished());
  EXPECT_FALSE(qls_test::file_exists(dir_.file("Quellis - Timing Analyzer.pdf"))) << "Cancel prints nothing";
}

}  // namespace
