// Text editor windows beyond typing and the Edit commands: the keys by
// state, the menus' state before they open, page moves and the scroll
// bars, auto-scroll while dragging, the dialogs, the options, the file and
// hierarchy commands, the shell's version query and printing.

#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clpw/clp.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_tree.h"
#include "msgw/tests/msg_test_support.h"
#include "mw/mw_ctl.h"
#include "mw/mw_windows.h"
#include "support/qls_dialog_script.h"
#include "support/qls_testutil.h"
#include "tedw/tests/ted_script.h"
#include "tedw/win/tedc_internal.h"

namespace {

struct frame_message {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
std::vector<frame_message>& frame_log() {
  static std::vector<frame_message> log;
  return log;
}
LRESULT busy_answer = 0;

// The shell's frame as the window sees it: 1053 answers busy_answer, the
// rest is logged.
LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= 1024 && msg <= 1085) {
    frame_log().push_back({msg, wp, lp});
    return msg == 1053 ? busy_answer : 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class TextCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = std::make_unique<qls_test::DialogScript>();
    old_query_ = ge_set_module_table_query(ted_test::known_module);
    // The program directory is the installed one: its token file colours the text.
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    MwSetScreenSize(1280, 1024);
    MwResetClipboard();
    clp_init();
    frame_log().clear();
    busy_answer = 0;
    shell_ = std::make_unique<msg_test::Shell>(false);
    instance_ = MwModuleInstance("tedtest");
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "tedc_cmd_frame";
    RegisterClass(&wc);
    ASSERT_EQ(ted_qls_init(nullptr, nullptr, instance_), 1);
    // The menu bar as the shell builds it: its product menu first.
    HMENU bar = LoadMenu(instance_, "qlsmenu");
    ASSERT_NE(bar, nullptr);
    InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(CreatePopupMenu()),
               "&Quellis");
    frame_ = CreateWindow("tedc_cmd_frame", "", WS_POPUP, 0, 0, 10, 10, nullptr, bar, nullptr, nullptr);
    ted_mdi_frame_window = frame_;
    ted_mdi_client_window = nullptr;
  }
  void TearDown() override {
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    ted_qls_exit();
    ted_mdi_frame_window = nullptr;
    shell_.reset();
    ge_set_module_table_query(old_query_);
    script_.reset();
    MwResetClipboard();
    std::filesystem::current_path(cwd_);  // a project file's case enters its folder
  }

  HWND open_window(int width = 640, int height = 480, DWORD style = 0) {
    HWND w = CreateWindow(TED_CLASS_NAME, "Text Editor", WS_POPUP | WS_VISIBLE | style, 0, 0, width, height,
                          nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(w);
    SetFocus(w);
    return w;
  }
  HWND open_file(const std::string& name, const std::string& text, std::intptr_t hrw = 7) {
    qls_test::write_file(path(name), text);
    HWND w = open_window();
    editor_file_request r{0, hrw, nullptr};
    const std::string p = path(name);
    r.path = p.c_str();
    EXPECT_EQ(SendMessage(w, TED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&r)), hrw);
    return w;
  }
  static void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  static void key(HWND w, int vk, std::vector<int> held = {}) {
    SetFocus(w);
    for (int k : held) MwInputKey(k, true);
    MwInputKey(vk, true);
    MwInputKey(vk, false);
    for (int k : held) MwInputKey(k, false);
    pump();
  }
  // A key pressed with modifiers that stay down afterwards.
  static void key_held(HWND w, int vk, std::vector<int> held) {
    SetFocus(w);
    for (int k : held) MwInputKey(k, true);
    MwInputKey(vk, true);
    MwInputKey(vk, false);
    pump();
  }
  static void release(std::vector<int> held) {
    for (int k : held) MwInputKey(k, false);
    pump();
  }
  static void command(HWND w, UINT id) { SendMessage(w, WM_COMMAND, id, 0); }
  static const ted_window_record& rec(HWND w) { return *ted_c_rec(w); }
  static ted_point anchor(HWND w) {
    ted_point a{};
    ted_b_get_anchor_point(rec(w).db_id, &a);
    return a;
  }
  static ted_point free_point(HWND w) {
    ted_point f{};
    ted_b_get_free_point(rec(w).db_id, &f);
    return f;
  }
  static ted_point top_left(HWND w) {
    ted_point ref{};
    ted_d_map_get_log_win_ref(rec(w).dsp_id, &ref);
    return ref;
  }
  static LPARAM at(HWND w, ted_point cell) {
    POINT p{};
    ted_d_map_log_to_phy(rec(w).dsp_id, cell, &p);
    ted_point size{};
    ted_d_text_get_char_size(rec(w).dsp_id, &size);
    return MAKELPARAM(p.x, p.y + size.line / 2);
  }
  UINT state(UINT id) const { return GetMenuState(GetMenu(frame_), id, MF_BYCOMMAND); }
  bool grayed(UINT id) const { return (state(id) & MF_GRAYED) != 0; }
  bool checked(UINT id) const { return (state(id) & MF_CHECKED) != 0; }
  std::string label(UINT id) const {
    char text[64] = "";
    GetMenuString(GetMenu(frame_), id, text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  // The texts of the boxes shown, without those of the toolbar's lookups
  // (a test has no toolbar).
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& b : shell_->rec.boxes)
      if (b.text.find("cannot find the Supervisor") == std::string::npos) texts.push_back(b.text);
    return texts;
  }
  bool boxed(const std::string& part) const {
    for (const auto& b : shell_->rec.boxes)
      if (b.text.find(part) != std::string::npos) return true;
    return false;
  }
  bool sent(UINT message) const {
    for (const auto& m : frame_log())
      if (m.message == message) return true;
    return false;
  }
  std::string path(const std::string& name) const { return dir_.file(name); }
  static std::string lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
  }

  std::unique_ptr<qls_test::DialogScript> script_;
  std::unique_ptr<msg_test::Shell> shell_;
  const std::filesystem::path cwd_ = std::filesystem::current_path();
  qls_test::TempDir dir_;
  HINSTANCE instance_ = nullptr;
  HWND frame_ = nullptr;
  std::vector<HWND> windows_;
  ge_module_table_query old_query_ = nullptr;
};

// The keys, each from a fresh file "abcdef" over forty lines with the caret at (1, 30).
TEST_F(TextCommands, KeysActByStateAndModifier) {
  HWND w = open_file("k.tdf", "abcdef\n" + lines(40));
  const ted_doc_id db = rec(w).db_id;
  auto reset = [&] {
    ted_c_text_remove_selection(w);
    const ted_point start{1, 30};
    ted_b_set_anchor_point(db, &start);
    ted_c_rec(w)->state = 0;
  };
  auto column_selection = [&] {
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at(w, {1, 30}));
    SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, at(w, {3, 31}));
    SendMessage(w, WM_LBUTTONUP, MK_CONTROL, at(w, {3, 31}));
    ASSERT_EQ(ted_b_get_insert_mode(db), 2);
  };

  // Tab, Enter and Escape end a column selection.
  for (int vk : {VK_TAB, VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(vk);
    reset();
    column_selection();
    SendMessage(w, WM_KEYDOWN, vk, 1);
    EXPECT_EQ(ted_b_get_insert_mode(db), 0);
  }

  // Ctrl+Up and Ctrl+Down do nothing when idle.
  for (int vk : {VK_UP, VK_DOWN}) {
    reset();
    const ted_point top = top_left(w);
    key(w, vk, {VK_CONTROL});
    EXPECT_EQ(anchor(w), (ted_point{1, 30}));
    EXPECT_EQ(top_left(w), top);
  }

  // Shift+Ctrl+Page Up from a text selection starts a new one at the caret.
  reset();
  for (int i = 0; i < 3; ++i) key(w, VK_RIGHT, {VK_SHIFT});
  ASSERT_EQ(ted_b_get_insert_mode(db), 1);
  ASSERT_EQ(free_point(w), (ted_point{4, 30}));
  key(w, VK_PRIOR, {VK_SHIFT, VK_CONTROL});
  EXPECT_EQ(anchor(w), (ted_point{1, 30})) << "the new selection starts at the caret";
  EXPECT_LT(free_point(w).line, 30);
  EXPECT_EQ(free_point(w).col, 1) << "not the old end moved up";

  // Insert toggles INS and OVR idle and while typing, not during a keyboard selection.
  reset();
  ASSERT_EQ(rec(w).overwrite, 0);
  key(w, VK_INSERT);
  EXPECT_EQ(rec(w).overwrite, 1);
  MwInputChar('z');
  pump();
  ASSERT_EQ(rec(w).state, 1);
  key(w, VK_INSERT);
  EXPECT_EQ(rec(w).overwrite, 0);
  key_held(w, VK_RIGHT, {VK_SHIFT});
  ASSERT_EQ(rec(w).state, 2);
  SendMessage(w, WM_KEYDOWN, VK_INSERT, 1);
  EXPECT_EQ(rec(w).overwrite, 0) << "no toggle during a keyboard selection";
  // Releasing Shift ends the keyboard selection and keeps it selected.
  release({VK_SHIFT});
  EXPECT_EQ(rec(w).state, 0);
  EXPECT_EQ(ted_b_get_insert_mode(db), 1);
  command(w, 0x4101);  // the typed z goes

  // Backspace over a selection removes just the selection.
  ted_c_text_remove_selection(w);
  const ted_point first{2, 1};
  ted_b_set_anchor_point(db, &first);
  for (int i = 0; i < 3; ++i) key(w, VK_RIGHT, {VK_SHIFT});
  MwInputChar('\b');
  pump();
  EXPECT_EQ(std::string(ted_b_get_line(db, 1)), "aef");

  // The keypad's Enter (an extended key) types a line break; a released key types nothing.
  ted_c_text_end_typing(*ted_c_rec(w));
  SendMessage(w, WM_CHAR, '\r', (1L << 24) | 1);
  EXPECT_EQ(std::string(ted_b_get_line(db, 1)), "a");
  EXPECT_EQ(std::string(ted_b_get_line(db, 2)), "ef");
  SendMessage(w, WM_CHAR, 'q', (1L << 31) | 1);
  EXPECT_EQ(std::string(ted_b_get_line(db, 2)), "ef");
}

TEST_F(TextCommands, MenuStateFollowsTheDocument) {
  HWND w = open_window();
  SendMessage(w, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(frame_)), 0);
  EXPECT_EQ(label(0x4101), "&Undo\tCtrl+Z");
  EXPECT_TRUE(grayed(0x4101)) << "a new document has nothing to undo";
  for (UINT id : {0x4102u, 0x4103u, 0x4105u}) EXPECT_TRUE(grayed(id)) << "nothing selected: " << id;
  for (UINT id : {0x4002u, 0x4004u, 0x4005u, 0x4007u}) EXPECT_TRUE(grayed(id)) << "untitled: " << id;
  EXPECT_FALSE(grayed(0x4006)) << "Hierarchy Project Top is left as it is";

  // Typing, a column selection and a cut.
  MwInputChar('a');
  MwInputChar('b');
  pump();
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at(w, {1, 1}));
  SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, at(w, {2, 1}));
  SendMessage(w, WM_LBUTTONUP, MK_CONTROL, at(w, {2, 1}));
  SendMessage(w, WM_INITMENU, 0, 0);
  EXPECT_EQ(label(0x4101), "&Undo Enter\tCtrl+Z");
  for (UINT id : {0x4102u, 0x4103u, 0x4105u}) EXPECT_FALSE(grayed(id)) << "a column selection: " << id;
  command(w, 0x4102);
  SendMessage(w, WM_INITMENU, 0, 0);
  EXPECT_EQ(label(0x4101), "&Undo Cut\tCtrl+Z");
  EXPECT_FALSE(grayed(0x4101));
  EXPECT_FALSE(grayed(0x4104)) << "the clipboard holds text";
  command(w, 0x4101);
  SendMessage(w, WM_INITMENU, 0, 0);
  EXPECT_EQ(label(0x4101), "&Undo Undo\tCtrl+Z");

  // While a tool runs the compiler and delay items are greyed.
  busy_answer = 1;
  frame_log().clear();
  SendMessage(w, WM_INITMENU, 0, 0);
  EXPECT_TRUE(sent(1053));
  for (UINT id : {0x4001u, 0x4003u, 0x4501u, 0x4502u, 0x4503u, 0x4504u, 0x4505u})
    EXPECT_TRUE(grayed(id)) << id;

  // The auto-indent check mark follows the window.
  command(w, 0x4702);
  SendMessage(w, WM_INITMENU, 0, 0);
  EXPECT_TRUE(checked(0x4702));
  EXPECT_STREQ(ge_get_app_cfg("Text Editor", "TED_AUTO_INDENT"), "on");
  command(w, 0x4702);
  EXPECT_FALSE(checked(0x4702));
}

// The font menu is the first sub-menu of the bar's seventh entry, or the
// eighth when the window is maximized and the frame shows its system menu
// first.
TEST_F(TextCommands, TheFontMenuMovesRightWhenMaximized) {
  struct Case {
    bool maximized, system_menu;
    int options;  // where the Options menu is found
  } cases[] = {{false, false, 6}, {true, false, 6}, {true, true, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options + (c.system_menu ? 10 : 0));
    HMENU bar = GetMenu(frame_);
    if (c.system_menu)
      InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(CreatePopupMenu()), "");
    HWND w = open_window(640, 480, c.maximized ? WS_MAXIMIZE : 0);
    // The font menu holds its one built-in face until it is filled.
    HMENU fonts = GetSubMenu(GetSubMenu(bar, c.options), 0);
    ASSERT_NE(fonts, nullptr);
    RemoveMenu(fonts, 0, MF_BYPOSITION);
    SendMessage(w, WM_INITMENU, 0, 0);
    EXPECT_EQ(GetMenuItemCount(fonts), ted_d_text_get_font_count());
    const UINT id = ted_d_text_get_menuid_from_font_name(ted_d_text_get_font_name(rec(w).dsp_id));
    EXPECT_TRUE((GetMenuState(fonts, id, MF_BYCOMMAND) & MF_CHECKED) != 0);
    HMENU sizes = GetSubMenu(GetSubMenu(bar, c.options), 1);
    ASSERT_NE(sizes, nullptr);
    EXPECT_GT(GetMenuItemCount(sizes), 0);
  }
}

TEST_F(TextCommands, PagesAndScrollBarsMoveTheView) {
  HWND w = open_file("p.tdf", lines(200));
  ted_point size{};
  ted_d_map_get_log_win_size(rec(w).dsp_id, &size);
  ted_point ch{};
  ted_d_text_get_char_size(rec(w).dsp_id, &ch);
  // A window twenty lines high.
  RECT r{};
  GetWindowRect(w, &r);
  SetWindowPos(w, nullptr, 0, 0, r.right - r.left, (r.bottom - r.top) - (size.line - 20) * ch.line,
               SWP_NOMOVE | SWP_NOZORDER);
  ted_d_map_get_log_win_size(rec(w).dsp_id, &size);
  ASSERT_EQ(size.line, 20);

  key(w, VK_NEXT);
  EXPECT_EQ(top_left(w).line, 20) << "page down from line 1 tops line 20";
  EXPECT_EQ(anchor(w).line, 20);
  key(w, VK_PRIOR);
  EXPECT_EQ(top_left(w).line, 1);
  key(w, VK_PRIOR);
  EXPECT_EQ(anchor(w), (ted_point{1, 1})) << "page up at the top goes to (1, 1)";

  // The scroll bar moves the view and never the caret.
  SendMessage(w, WM_VSCROLL, 1, 0);
  EXPECT_EQ(top_left(w).line, 2);
  SendMessage(w, WM_VSCROLL, 3, 0);
  EXPECT_EQ(top_left(w).line, 21);
  SendMessage(w, WM_VSCROLL, 0, 0);
  EXPECT_EQ(top_left(w).line, 20);
  SendMessage(w, WM_HSCROLL, 0, 0);
  EXPECT_EQ(top_left(w).col, 1) << "never left of column 1";
  EXPECT_EQ(anchor(w), (ted_point{1, 1}));
  // Page down after the caret was scrolled out of view starts from the view.
  key(w, VK_NEXT);
  EXPECT_EQ(anchor(w).line, 39);

  // Shift+Page Down: a full window height from the top line, one less from
  // any other; the view follows a page.
  key(w, VK_HOME, {VK_CONTROL});
  ASSERT_EQ(top_left(w).line, 1);
  key_held(w, VK_NEXT, {VK_SHIFT});
  EXPECT_EQ(free_point(w).line, 21);
  EXPECT_EQ(top_left(w).line, 20);
  key_held(w, VK_NEXT, {VK_SHIFT});
  EXPECT_EQ(free_point(w).line, 40);
  release({VK_SHIFT});
  EXPECT_EQ(anchor(w), (ted_point{1, 1}));
  EXPECT_EQ(ted_b_get_insert_mode(rec(w).db_id), 1);
}

// A drag held below the window: each tick moves the selection's end two
// lines and scrolls the view one.
TEST_F(TextCommands, ADragBelowTheWindowScrollsByTimerTicks) {
  HWND w = open_file("d.tdf", lines(300));
  RECT client{};
  GetClientRect(w, &client);
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, at(w, {1, 5}));
  SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, client.bottom + 30));
  ASSERT_EQ(ted_d_map_get_scroll(rec(w).dsp_id), TED_SCROLL_DOWN);
  const ted_point f = free_point(w);
  const std::int32_t top = top_left(w).line;
  SendMessage(w, WM_TIMER, TED_SCROLL_TIMER, 0);
  EXPECT_EQ(free_point(w).line, f.line + 2);
  EXPECT_EQ(top_left(w).line, top + 1);
  SendMessage(w, WM_TIMER, TED_SCROLL_TIMER, 0);
  EXPECT_EQ(free_point(w).line, f.line + 4);
  EXPECT_EQ(top_left(w).line, top + 2);
  SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(100, client.bottom + 30));
  EXPECT_EQ(rec(w).state, 0);
  EXPECT_EQ(ted_b_get_insert_mode(rec(w).db_id), 1);
}

TEST_F(TextCommands, DoubleClickSelectsAWordAndTheMarginWholeLines) {
  HWND w = open_file("m.tdf", "alpha beta gamma\nsecond line\nthird\nfourth\n");
  const ted_doc_id db = rec(w).db_id;
  SendMessage(w, WM_LBUTTONDBLCLK, MK_LBUTTON, at(w, {8, 1}));
  SendMessage(w, WM_LBUTTONUP, 0, at(w, {8, 1}));
  command(w, 0x4103);
  ASSERT_EQ(rec(w).state, 0);
  EXPECT_EQ(ted_b_get_insert_mode(db), 1);
  ted_point a = anchor(w), f = free_point(w);
  ted_b_calculate_endpoint(db, &a, &f);
  EXPECT_EQ(a.col, 7);
  EXPECT_GE(f.col, 11);

  // The margin: a press on line 2 dragged to line 3 takes both lines.
  HWND margin = rec(w).gadgets.margin;
  ASSERT_NE(margin, nullptr);
  POINT p2{}, p3{};
  ted_d_map_log_to_phy(rec(w).dsp_id, {1, 2}, &p2);
  ted_d_map_log_to_phy(rec(w).dsp_id, {1, 3}, &p3);
  SendMessage(margin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, p2.y + 2));
  EXPECT_EQ(rec(w).state, 4);
  SendMessage(margin, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, p3.y + 2));
  SendMessage(margin, WM_LBUTTONUP, 0, MAKELPARAM(2, p3.y + 2));
  EXPECT_EQ(rec(w).state, 0);
  command(w, 0x4105);
  EXPECT_EQ(ted_test::doc_text(db), "alpha beta gamma\nfourth\n");
}

TEST_F(TextCommands, GoToAndTabStopsCheckTheirFields) {
  HWND w = open_file("g.tdf", lines(50));
  using qls_test::at;
  using qls_test::dialog;
  // Column 0, then -1, are refused and the dialog stays; then line 30, column 3.
  at([] { SetDlgItemText(dialog(), 256, "0"); });
  qls_test::key(VK_RETURN);
  at([this] {
    EXPECT_TRUE(boxed("There is no such column"));
    SetDlgItemText(dialog(), 256, "-1");
  });
  qls_test::key(VK_RETURN);
  at([this] {
    EXPECT_EQ(messages().size(), 2u) << ::testing::PrintToString(messages());
    SetDlgItemText(dialog(), 256, "3");
    SetDlgItemText(dialog(), 257, "30");
  });
  qls_test::key(VK_RETURN);
  command(w, 0x4401);
  EXPECT_TRUE(qls_test::DialogScript::finished());
  EXPECT_EQ(anchor(w), (ted_point{3, 30}));
  EXPECT_EQ(rec(w).dialog_active, 0);

  // A line beyond the end lands on the last line, column 1.
  at([] {
    SetDlgItemText(dialog(), 256, "4");
    SetDlgItemText(dialog(), 257, "900");
  });
  qls_test::key(VK_RETURN);
  command(w, 0x4401);
  EXPECT_EQ(anchor(w), (ted_point{1, 50}));

  // Tab stops: 0 and 17 refused, 16 taken.
  shell_->rec.boxes.clear();
  for (const char* bad : {"0", "17"}) {
    at([bad] { SetDlgItemText(dialog(), 258, bad); });
    qls_test::key(VK_RETURN);
  }
  at([] { SetDlgItemText(dialog(), 258, "16"); });
  qls_test::key(VK_RETURN);
  command(w, 0x4701);
  EXPECT_TRUE(qls_test::DialogScript::finished());
  EXPECT_EQ(messages().size(), 2u) << ::testing::PrintToString(messages());
  EXPECT_TRUE(boxed("tab width"));
  EXPECT_EQ(ted_d_map_get_tab_space(rec(w).dsp_id), 16);
  EXPECT_STREQ(ge_get_app_cfg("Text Editor", "TED_TAB_SIZE"), "16");
}

// The position gadget: a double click left of its centre opens Go To on
// the line field, right of it on the column field.
TEST_F(TextCommands, ThePositionGadgetOpensGoToOnTheFieldClicked) {
  HWND w = open_file("pos.tdf", lines(20));
  HWND pos = rec(w).gadgets.pos;
  ASSERT_NE(pos, nullptr);
  struct Case {
    int x;
    ted_point landed;
  } cases[] = {{TED_POS_CENTER - 1, {1, 5}}, {TED_POS_CENTER, {5, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const ted_point home{1, 1};
    ted_b_set_anchor_point(rec(w).db_id, &home);
    qls_test::type("5");
    qls_test::key(VK_RETURN);
    SendMessage(pos, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.x, 4));
    EXPECT_EQ(anchor(w), c.landed);
  }
}

TEST_F(TextCommands, FontAndSizeCommandsKeepTheMenuChecks) {
  HWND w = open_window();
  const ted_dsp_id dsp = rec(w).dsp_id;
  const UINT fixedsys = ted_d_text_get_menuid_from_font_name("Fixedsys");
  const UINT courier = ted_d_text_get_menuid_from_font_name("Courier");
  ASSERT_NE(fixedsys, courier);
  command(w, courier);
  EXPECT_STREQ(ted_d_text_get_font_name(dsp), "Courier");
  command(w, 0x460C);
  EXPECT_EQ(ted_d_text_get_font_size(dsp), 12);
  EXPECT_TRUE(checked(0x460C));
  // Fixedsys has no size 12: the window goes to 10 and the check with it.
  command(w, fixedsys);
  EXPECT_STREQ(ted_d_text_get_font_name(dsp), "Fixedsys");
  EXPECT_EQ(ted_d_text_get_font_size(dsp), 10);
  EXPECT_TRUE(checked(0x460A));
  EXPECT_FALSE(checked(0x460C));
  // A size Fixedsys refuses leaves everything as it was.
  command(w, 0x460C);
  EXPECT_EQ(ted_d_text_get_font_size(dsp), 10);
  EXPECT_TRUE(checked(0x460A));
  EXPECT_TRUE(boxed("no 12-point size"));
}

// The toolbar's size box hands its text with the command (a typed size is
// not among its items, so it is not the box's default text): the size is
// set, or refused with a message; the font box's items are unchanged.
TEST_F(TextCommands, ASizeTypedInTheSizeBoxIsSetOrRefusedWithAMessage) {
  HWND w = open_window();
  const ted_dsp_id dsp = rec(w).dsp_id;
  auto typed = [&](const char* text) {
    shell_->rec.boxes.clear();
    SendMessage(w, WM_COMMAND, 0x4901, reinterpret_cast<LPARAM>(text));
  };
  const struct {
    const char* font;
    const char* text;
    int size;          // the size afterwards
    const char* said;  // part of the message, or "" for none
  } cases[] = {
      {"Fixedsys", "12", 10, "no 12-point size"},
      {"Courier New", "5", 10, "between 6 and 96"},
      {"Courier New", "97", 10, "between 6 and 96"},
      {"Courier New", "big", 10, "between 6 and 96"},
      {"Courier New", "13", 13, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + c.text);
    command(w, ted_d_text_get_menuid_from_font_name(c.font));
    ASSERT_STREQ(ted_d_text_get_font_name(dsp), c.font);
    command(w, 0x460A);
    typed(c.text);
    EXPECT_EQ(ted_d_text_get_font_size(dsp), c.size);
    if (*c.said != '\0') {
      EXPECT_TRUE(boxed(c.said)) << (messages().empty() ? "no message" : messages().front());
    } else {
      EXPECT_TRUE(messages().empty()) << messages().front();
    }
  }
}

// Every label of the text editor's dialogs holds its text in the dialog's
// font, so that none is clipped ("Replace with:" was).
TEST_F(TextCommands, TheDialogsLabelsHoldTheirTexts) {
  std::vector<std::string> clipped;
  for (const char* name : {"TED_DLG_VIEW_GOTO", "TED_DLG_OPT_TABSPACE", "TED_DLG_FILE_HRKYNAME", "TED_DLG_FIND",
                           "TED_DLG_FIND_REPLACE", "TED_DLG_FIND_CONFIRM", "TED_DLG_PRINT"}) {
    HWND dialog = CreateDialog(instance_, name, frame_, [](HWND, UINT, WPARAM, LPARAM) -> std::intptr_t { return 0; });
    ASSERT_NE(dialog, nullptr) << name;
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[32] = "", text[128] = "";
      GetClassName(c, cls, sizeof cls);
      GetWindowText(c, text, sizeof text);
      if (strcasecmp(cls, "STATIC") != 0 || text[0] == '\0') continue;
      std::string shown;
      for (const char* p = text; *p != '\0'; ++p)
        if (*p != '&') shown += *p;
      HDC dc = GetDC(c);
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)));
      SIZE size{};
      GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
      ReleaseDC(c, dc);
      RECT r{};
      GetClientRect(c, &r);
      if (size.cx > r.right) clipped.push_back(std::string(name) + ": " + shown);
    }
    DestroyWindow(dialog);
  }
  EXPECT_TRUE(clipped.empty()) << clipped.front();
}

TEST_F(TextCommands, DefaultFilesHierarchyDownAndTheVersion) {
  HWND w = open_file("top.tdf", "SUBDESIGN top\n(\n)\n\nBEGIN\nEND;\n");
  qls_test::write_file(path("top.sym"), "symbol");
  // Create Default Symbol over an existing symbol asks; Cancel sends nothing.
  shell_->rec.box_answer = IDCANCEL;
  frame_log().clear();
  command(w, 0x4001);
  EXPECT_TRUE(boxed("top.sym"));
  EXPECT_FALSE(sent(1048));
  shell_->rec.box_answer = IDOK;
  command(w, 0x4001);
  ASSERT_TRUE(sent(1048));
  EXPECT_EQ(frame_log().back().wparam, 2u);
  EXPECT_EQ(frame_log().back().lparam, 7);
  // The include file does not exist: no question.
  shell_->rec.boxes.clear();
  command(w, 0x4003);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(frame_log().back().message, 1048u);
  EXPECT_EQ(frame_log().back().wparam, 1u);

  // Hierarchy Down on blank text tells the user.
  const ted_point blank{1, 4};
  ted_b_set_anchor_point(rec(w).db_id, &blank);
  command(w, 0x4005);
  EXPECT_TRUE(boxed("no design name at the caret"));

  // The version: the full form only for FULL_VERSION "on", in any case.
  for (const char* value : {"ON", "1", "off"}) {
    ge_put_cfg("FULL_VERSION", value);
    const std::string text = reinterpret_cast<const char*>(SendMessage(w, 1056, 0, 0));
    EXPECT_EQ(text.find("release") != std::string::npos, std::string(value) == "ON") << value;
  }
  ge_put_cfg("FULL_VERSION", nullptr);
}

TEST_F(TextCommands, PrintingWritesPagesWithHeaders) {
  HWND w = open_file("top.tdf", "first page\n\x0Csecond page\n");
  ge_put_app_cfg("Text Editor", "TED_PRINT_PAGE_HEADER", "ON");
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(dir_.path());
  command(w, 0x4010);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(rec(w).dialog_active, 0);
  std::string pdf;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    if (entry.path().extension() == ".pdf") pdf = entry.path().string();
  ASSERT_FALSE(pdf.empty()) << "a PDF file";
  std::string info, text;
  ASSERT_EQ(qls_test::run_command("pdfinfo '" + pdf + "'", &info), 0);
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  ASSERT_EQ(qls_test::run_command("pdftotext -layout '" + pdf + "' -", &text), 0);
  EXPECT_NE(text.find("File: TOP.TDF"), std::string::npos) << text;
  const auto page1 = text.find("Page: 1"), page2 = text.find("Page: 2");
  ASSERT_NE(page1, std::string::npos) << text;
  ASSERT_NE(page2, std::string::npos) << text;
  EXPECT_LT(text.find("first page"), page2);
  EXPECT_GT(text.find("second page"), page2) << "the form feed starts page 2";
}

// Printed lines keep apart: a line of underscores and the line of accented
// capitals under it have blank pixel rows between them on the page (at
// least a hundredth of an inch), in the fixed-size face and a scalable one.
TEST_F(TextCommands, PrintedUnderscoresDoNotTouchTheNextLine) {
  HWND w = open_file("under.tdf", "________\n||||||||\n________\n\xC9\xC5\xC9\xC5[[]]\n");
  ge_put_app_cfg("Text Editor", "TED_PRINT_PAGE_HEADER", "OFF");
  for (const char* face : {"Fixedsys", "Courier New"}) {
    SCOPED_TRACE(face);
    command(w, ted_d_text_get_menuid_from_font_name(face));
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().extension() == ".pdf" || entry.path().extension() == ".pgm")
        std::filesystem::remove(entry.path());
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_.path());
    command(w, 0x4010);
    std::filesystem::current_path(cwd);
    std::string pdf;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().extension() == ".pdf") pdf = entry.path().string();
    ASSERT_FALSE(pdf.empty()) << "a PDF file";
    // The page as a grey picture at 300 dots an inch.
    std::string out;
    ASSERT_EQ(
        qls_test::run_command("pdftoppm -gray -r 300 -f 1 -l 1 '" + pdf + "' '" + dir_.file("page") + "'", &out), 0);
    std::string pgm;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().extension() == ".pgm") pgm = qls_test::read_file(entry.path().string());
    int width = 0, height = 0, max = 0, used = 0;
    ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &used), 3);
    ASSERT_GE(pgm.size(), static_cast<std::size_t>(used + 1) + static_cast<std::size_t>(width) * height);
    const unsigned char* px = reinterpret_cast<const unsigned char*>(pgm.data()) + used + 1;
    // Runs of pixel rows holding ink, from the top.
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < height; ++y) {
      bool ink = false;
      for (int x = 0; x < width && !ink; ++x) ink = px[static_cast<std::size_t>(y) * width + x] < 128;
      if (!ink) continue;
      if (!runs.empty() && runs.back().second == y - 1)
        runs.back().second = y;
      else
        runs.emplace_back(y, y);
    }
    ASSERT_EQ(runs.size(), 4u) << "four lines, none touching the next";
    for (std::size_t k = 1; k < runs.size(); ++k)
      EXPECT_GE(runs[k].first - runs[k - 1].second - 1, 3) << "blank rows above line " << k + 1;
  }
}

}  // namespace

namespace {

TEST_F(TextCommands, SearchDialogsAndTheTemplateList) {
  HWND w = open_window();
  using qls_test::at;
  using qls_test::dialog;
  auto ok_enabled = [] { return IsWindowEnabled(GetDlgItem(dialog(), IDOK)) != 0; };

  // Find: OK only while the find field holds text; Up sets the direction at once.
  at([&] { EXPECT_FALSE(ok_enabled()) << "an empty find text"; });
  qls_test::type("ab");
  at([&] { EXPECT_TRUE(ok_enabled()); });
  qls_test::key(VK_BACK);
  qls_test::key(VK_BACK);
  at([&] { EXPECT_FALSE(ok_enabled()) << "typed and cleared again"; });
  qls_test::type("x");
  at([] { SendMessage(dialog(), WM_COMMAND, 332, 0); });
  qls_test::key(VK_RETURN);
  char text[129] = "";
  int match_case = 0, whole_word = 1, down = 1, pause = 0;
  EXPECT_EQ(ted_w_dlg_find(w, text, &match_case, &whole_word, &down, &pause), 1);
  EXPECT_TRUE(qls_test::DialogScript::finished());
  EXPECT_STREQ(text, "x");
  EXPECT_EQ(down, 0);
  EXPECT_EQ(whole_word, 1);
  EXPECT_EQ(rec(w).dialog_active, 0);

  // The template list names its language and gives the chosen name.
  const char* const names[] = {"alpha", "beta", ""};
  for (int type : {0, 1}) {
    at([type] {
      char caption[64] = "";
      GetWindowText(dialog(), caption, sizeof caption);
      EXPECT_STREQ(caption, type == 1 ? "VHDL Template" : "OHDL Template");
      EXPECT_EQ(SendDlgItemMessage(dialog(), 392, LB_GETCOUNT, 0, 0), 2);
      SendDlgItemMessage(dialog(), 392, LB_SETCURSEL, 1, 0);
    });
    qls_test::key(VK_RETURN);
    char chosen[257] = "";
    EXPECT_EQ(ted_w_dlg_get_tpl_item(w, names, chosen, type), 1);
    EXPECT_STREQ(chosen, "beta");
  }

  // The confirmation: Yes with the box checked replaces and asks again;
  // No with it cleared stops; Cancel stops.
  struct Case {
    bool keep;
    int button;
    int answer;
  } cases[] = {{true, IDYES, 0}, {true, IDNO, 1}, {false, IDYES, 2}, {false, IDNO, 3}, {true, IDCANCEL, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    at([c] {
      EXPECT_EQ(IsDlgButtonChecked(dialog(), 329), BST_CHECKED);
      if (!c.keep) {
        CheckDlgButton(dialog(), 329, BST_UNCHECKED);
        SendMessage(dialog(), WM_COMMAND, 329, 0);
        char question[64] = "";
        GetDlgItemText(dialog(), 330, question, sizeof question);
        EXPECT_STREQ(question, "Replace all?");
      }
      SendMessage(dialog(), WM_COMMAND, static_cast<WPARAM>(c.button), 0);
    });
    EXPECT_EQ(ted_w_dlg_confirm(w), c.answer);
  }
}

}  // namespace

namespace {

// Windows on one file keep their own views: a line break typed above
// another window's view moves its top line down by one, a joined line up.
TEST_F(TextCommands, ALineBreakMovesTheViewsBelowIt) {
  HWND a = open_file("s.tdf", lines(100), 3);
  HWND b = open_file("s.tdf", lines(100), 4);
  ASSERT_EQ(rec(a).db_id, rec(b).db_id);
  ted_d_map_set_log_win_ref(rec(b).dsp_id, ted_point{1, 50});
  SetFocus(a);
  MwInputChar('\r');
  pump();
  EXPECT_EQ(top_left(b).line, 51);
  EXPECT_EQ(top_left(a).line, 1);
  MwInputChar('\b');
  pump();
  EXPECT_EQ(top_left(b).line, 50);
  EXPECT_EQ(ted_b_get_max_lines(rec(a).db_id), 100);
  // Closing one keeps the document; closing both frees it and its services.
  DestroyWindow(b);
  EXPECT_EQ(ted_b_get_use_count(rec(a).db_id), 1);
  DestroyWindow(a);
  ted_io_id io = 0;
  ted_mem_id mem = 0;
  ted_err_id err = 0;
  EXPECT_EQ(ted_b_exist_inst(path("s.tdf").c_str(), &io, &mem, &err), 0);
}

}  // namespace

namespace {

TEST_F(TextCommands, IndentCommandsShiftTheLinesAndNameTheirUndo) {
  // An untitled window: its menus ask the hierarchy nothing.
  HWND w = open_window();
  for (char c : std::string("one\rtwo")) MwInputChar(c);
  pump();
  key(w, VK_HOME, {VK_CONTROL});
  for (int i = 0; i < 3; ++i) key(w, VK_RIGHT, {VK_SHIFT});
  key(w, VK_DOWN, {VK_SHIFT});
  command(w, 0x5051);
  EXPECT_EQ(ted_test::doc_text(rec(w).db_id), "\tone\n\ttwo\n");
  EXPECT_EQ(rec(w).state, 0);
  SendMessage(w, WM_INITMENU, 0, 0);
  EXPECT_EQ(label(0x4101), "&Undo Increase Indent\tCtrl+Z");
  command(w, 0x5052);
  EXPECT_EQ(ted_test::doc_text(rec(w).db_id), "one\ntwo\n");
  SendMessage(w, WM_INITMENU, 0, 0);
  EXPECT_EQ(label(0x4101), "&Undo Decrease Indent\tCtrl+Z");
}

}  // namespace

namespace {

// Printing the selection: the selected characters keep their columns; a
// copies setting over 999 prints one copy.
TEST_F(TextCommands, PrintingTheSelectedText) {
  HWND w = open_file("sel.tdf", "abcdefghijkl\nsecond\n");
  const ted_point from{5, 1};
  ted_b_set_anchor_point(rec(w).db_id, &from);
  for (int i = 0; i < 4; ++i) key(w, VK_RIGHT, {VK_SHIFT});
  ASSERT_EQ(free_point(w), (ted_point{9, 1}));
  ge_put_app_cfg("Text Editor", "TED_PRINT_COPIES", "1500");
  ge_put_app_cfg("Text Editor", "TED_PRINT_PAGE_HEADER", "OFF");
  using qls_test::at;
  using qls_test::dialog;
  at([] {
    EXPECT_EQ(qls_test::text_of(383), "1");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog(), 388)));
    SendMessage(dialog(), WM_COMMAND, 388, 0);
  });
  qls_test::key(VK_RETURN);
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(dir_.path());
  command(w, 0x4008);
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(qls_test::DialogScript::finished());
  std::string pdf;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    if (entry.path().extension() == ".pdf") pdf = entry.path().string();
  ASSERT_FALSE(pdf.empty()) << "a PDF file";
  std::string text;
  ASSERT_EQ(qls_test::run_command("pdftotext -layout '" + pdf + "' -", &text), 0);
  EXPECT_NE(text.find("efgh"), std::string::npos) << text;
  EXPECT_EQ(text.find("abcd"), std::string::npos) << text;
  EXPECT_EQ(text.find("ijkl"), std::string::npos) << text;
  EXPECT_EQ(text.find("second"), std::string::npos) << text;
}

}  // namespace

namespace {

// A file of the current project: the compiler items follow the running
// tools, the project-wide assignment items are there, and Hierarchy Down
// on an instance asks the shell for the child's file.
TEST_F(TextCommands, AProjectFileAsksTheProjectAndTheRunningTools) {
  qls_test::write_file(path("top.tdf"),
                       "SUBDESIGN top\n(\n  a : INPUT;\n)\nVARIABLE\n  s1 : sub;\nBEGIN\nEND;\n");
  qls_test::write_file(path("sub.tdf"), "SUBDESIGN sub\n(\n  a : INPUT;\n)\nBEGIN\nEND;\n");
  qls_test::write_file(path("top.hif"),
                       "HIF003\nFILES\n{\n}\nTREE\n{\n\ttop::(0,0):(0): top.tdf\n\t{\n"
                       "\t\tsub::(6,3):(1,s1): sub.tdf;\n\t}\n}\n");
  ge_set_src_path(path("top").c_str());
  ASSERT_EQ(hrw_project_change(path("top").c_str()), 1);
  const hdb_hid hid = hrw_get_project_tree_id();
  ASSERT_NE(hid, nullptr);
  HWND w = open_window();
  editor_file_request load{0, reinterpret_cast<std::intptr_t>(hid), nullptr};
  const std::string top = path("top.tdf");
  load.path = top.c_str();
  ASSERT_EQ(SendMessage(w, TED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&load)), load.hierarchy_id);

  for (LRESULT running : {0, 1}) {
    SCOPED_TRACE(running);
    busy_answer = running;
    SendMessage(w, WM_INITMENU, 0, 0);
    for (UINT id : {0x4001u, 0x4003u}) EXPECT_EQ(grayed(id), running == 1) << id;
    for (UINT id : {0x5008u, 0x5014u, 0x5007u, 0x5001u, 0x5006u, 0x5005u, 0x5004u, 0x5003u, 0x4410u})
      EXPECT_FALSE(grayed(id)) << "the project's own file: " << id;
    for (UINT id : {0x4002u, 0x4004u, 0x4005u, 0x4007u}) EXPECT_FALSE(grayed(id)) << id;
    EXPECT_TRUE(grayed(0x4501)) << "no selection, or a tool running";
  }

  // Hierarchy Down with the caret on the instance (the stand-in shell
  // opens nothing, so the user is told afterwards).
  const ted_point on_s1{4, 6};
  ted_b_set_anchor_point(rec(w).db_id, &on_s1);
  shell_->rec.supervisor.clear();
  command(w, 0x4005);
  EXPECT_NE(std::find(shell_->rec.supervisor.begin(), shell_->rec.supervisor.end(), TED_QLSM_LOAD_FILE),
            shell_->rec.supervisor.end())
      << "the child's file asked for";
  DestroyWindow(w);
  while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
}

}  // namespace

namespace {

// A failed load answers 0 and leaves the window drawing its (empty) text.
TEST_F(TextCommands, AFailedLoadLeavesTheWindowDrawing) {
  HWND w = open_window();
  const std::string missing = path("missing.tdf");
  editor_file_request load{0, 9, missing.c_str()};
  EXPECT_EQ(SendMessage(w, TED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&load)), 0);
  EXPECT_EQ(rec(w).hrw_id, 0);
  EXPECT_EQ(ted_d_draw_ok_to_draw(rec(w).dsp_id), 1);
}

}  // namespace

namespace {

TEST_F(TextCommands, ShiftClicksTheMiddleButtonAndALostCapture) {
  HWND w = open_file("c.tdf", "abcdefgh\nijklmnop\nqrstuvwx\n");
  const ted_doc_id db = rec(w).db_id;
  // Shift with a click extends a text selection.
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, at(w, {2, 1}));
  SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, at(w, {4, 1}));
  SendMessage(w, WM_LBUTTONUP, 0, at(w, {4, 1}));
  ASSERT_EQ(ted_b_get_insert_mode(db), 1);
  const ted_point a = anchor(w);
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(w, {3, 2}));
  SendMessage(w, WM_LBUTTONUP, MK_SHIFT, at(w, {3, 2}));
  EXPECT_EQ(anchor(w), a) << "the same selection, extended";
  EXPECT_EQ(free_point(w).line, 2);
  EXPECT_EQ(ted_b_get_insert_mode(db), 1);

  // The middle button drags a column; Shift with a click then makes a text
  // selection from the caret.
  SendMessage(w, WM_MBUTTONDOWN, MK_MBUTTON, at(w, {2, 1}));
  EXPECT_EQ(rec(w).state, 5);
  SendMessage(w, WM_MOUSEMOVE, MK_MBUTTON, at(w, {4, 3}));
  SendMessage(w, WM_MBUTTONUP, 0, at(w, {4, 3}));
  ASSERT_EQ(ted_b_get_insert_mode(db), 2);
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(w, {6, 3}));
  SendMessage(w, WM_LBUTTONUP, MK_SHIFT, at(w, {6, 3}));
  EXPECT_EQ(ted_b_get_insert_mode(db), 1);

  // The message service's capture-lost notice in a column drag ends it.
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at(w, {1, 1}));
  SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, at(w, {3, 2}));
  ASSERT_EQ(rec(w).state, 5);
  SendMessage(w, 1061, 0, 0);
  EXPECT_EQ(rec(w).state, 0);
  EXPECT_EQ(ted_b_get_insert_mode(db), 2) << "the column dragged so far stays selected";
  EXPECT_EQ(ted_d_map_get_scroll(rec(w).dsp_id), TED_SCROLL_NONE);
}

}  // namespace

namespace {

// A press inside the selection starts a drag; released where it began, it
// moves nothing and leaves the caret there.
TEST_F(TextCommands, APressInsideTheSelectionDragsIt) {
  HWND w = open_file("dd.tdf", "abcdefgh\nsecond\n");
  const ted_doc_id db = rec(w).db_id;
  for (int i = 0; i < 5; ++i) key(w, VK_RIGHT, {VK_SHIFT});
  ASSERT_EQ(ted_b_get_insert_mode(db), 1);
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, at(w, {3, 1}));
  EXPECT_EQ(rec(w).state, 6);
  EXPECT_EQ(rec(w).drag_move, 1);
  SendMessage(w, WM_KEYDOWN, VK_CONTROL, 0);
  EXPECT_EQ(rec(w).drag_move, 0) << "Ctrl copies";
  SendMessage(w, WM_KEYUP, VK_CONTROL, 0);
  EXPECT_EQ(rec(w).drag_move, 1);
  SendMessage(w, WM_LBUTTONUP, 0, at(w, {3, 1}));
  EXPECT_EQ(rec(w).state, 0);
  EXPECT_EQ(ted_b_get_insert_mode(db), 0);
  EXPECT_EQ(anchor(w).line, 1);
  EXPECT_EQ(ted_test::doc_text(db), "abcdefgh\nsecond\n");
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace

namespace {

// Insert Page Break types a form feed like any character, replacing a
// selection.
TEST_F(TextCommands, InsertPageBreakTypesAFormFeed) {
  HWND w = open_window();
  for (char c : std::string("ab")) MwInputChar(c);
  pump();
  command(w, 0x4451);
  EXPECT_EQ(ted_test::doc_text(rec(w).db_id), "ab\x0C\n");
  key(w, VK_LEFT, {VK_SHIFT});
  key(w, VK_LEFT, {VK_SHIFT});
  command(w, 0x4451);
  EXPECT_EQ(ted_test::doc_text(rec(w).db_id), "a\x0C\n") << "the selection replaced by the form feed";
  EXPECT_EQ(ted_b_get_insert_mode(rec(w).db_id), 0);
}

}  // namespace
