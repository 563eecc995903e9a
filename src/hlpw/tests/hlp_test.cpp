// Context help on the window layer (headless): menu-path keywords, the
// keyword lookup, F1 in menus and dialogs through the filter hook, help mode
// in the message loop and the MDI client, and the viewer's requests (a
// recorder stands in for the viewer program).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genlib/ge_alloc.h"
#include "hlpw/hlp.h"
#include "mw/mw_box.h"
#include "mw/mw_ctl.h"
#include "mw/mw_help.h"
#include "mw/mw_menu.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace {

// 1032 is WM_USER + 8 and 1044 is WM_USER + 20. The help mode test sends WM_USER + 20 by that
// spelling and wants it let through, so the prefix question below also gets past help mode.
constexpr UINT kHelp = 1032;
constexpr UINT kPrefix = 1044;

struct Request {
  std::string file;
  UINT command;
  std::string keyword;
};
// Filled by record_viewer and emptied at the end of SetUp, so a test sees just the requests its
// own body caused.
std::vector<Request> requests;
bool viewer_refuses = false;
// Takes the viewer's place. The data argument is decoded as a keyword for HELP_MULTIKEY alone;
// with another command the keyword stays empty. The request is stored before the answer is chosen,
// so a refused request is recorded too.
BOOL record_viewer(HWND, const char* file, UINT command, std::uintptr_t data) {
  requests.push_back({file != nullptr ? file : "", command,
                      command == HELP_MULTIKEY ? hlp_multikey_keyword(data) : std::string()});
  return viewer_refuses ? FALSE : TRUE;
}

std::string prefix = "WED";
std::vector<int> codes_sent;  // help codes the frame received
std::vector<std::string> boxes;
// Answers IDOK at once, so code that reports an error goes on without a user. Only the text is
// kept; the caption and the flags are dropped.
int record_box(HWND, LPCSTR text, LPCSTR, UINT) {
  boxes.emplace_back(text != nullptr ? text : "");
  return IDOK;
}

// The shell's frame as help sees it: it names the active tool's prefix and
// hands the posted keywords back to help.
LRESULT CALLBACK frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The answer is written into the sender's buffer behind lparam. The limit of 4 leaves room for
  // three characters and the terminator, which "WED" fills exactly.
  if (message == kPrefix) {
    std::snprintf(reinterpret_cast<char*>(lparam), 4, "%s", prefix.c_str());
    return 1;
  }
  if (message == kHelp) {
    // Every code is noted before it is acted on, including codes without a branch below, such as
    // the 10 that help mode changes send.
    codes_sent.push_back(static_cast<int>(wparam));
    auto* keyword = reinterpret_cast<char*>(lparam);
    // lparam is read as a keyword for these codes only. With 3, 4 and 9 it goes back to help; with
    // 7 and 8 the frame itself has to release the block.
    if (wparam == 3 || wparam == 4 || wparam == 9) hlp_process_show_help_message(static_cast<int>(wparam), keyword);
    else if (wparam == 7 || wparam == 8) ge_free_alloc_ptr(&keyword);
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

// Delivers what was posted until the queue is empty. F1 only posts its keyword, so a test has to
// pump before it looks at the requests.
void pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

class Hlp : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears windows left by an earlier test before the control classes are registered; later
    // tests create EDIT and LISTBOX windows and need those classes.
    MwResetWindows();
    MwRegisterControls();
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "HlpTestFrame";
    RegisterClass(&wc);
    frame_ = CreateWindow("HlpTestFrame", "Quellis", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                          nullptr);
    bar_ = build_menu();
    SetMenu(frame_, bar_);
    // Both recorders are in place before help is initialised, so anything the two init calls
    // request or report lands in the vectors and not in a real viewer or message box.
    hlp_set_viewer_call(record_viewer);
    MwSetMessageBoxHook(record_box);
    hlp_qls_init(frame_, nullptr, nullptr);
    // Only the directory of this path matters to the tests: the lookup test finds quellis.hlp and
    // readme.hlp in /opt/q/help, not anything.hlp.
    hlp_init(frame_, "/opt/q/help/anything.hlp");
    // Messages left over from the setup are delivered first and the records emptied afterwards. In
    // the other order they would show up in the first pump of a test.
    pump();
    requests.clear();
    codes_sent.clear();
    boxes.clear();
    prefix = "WED";
    viewer_refuses = false;
  }
  void TearDown() override {
    // Runs while the recorders are still installed, so a request made on the way out reaches
    // record_viewer. Help mode is then switched off for a test that stopped early at a failed
    // ASSERT.
    hlp_clean_up();
    hlp_set_in_help_mode(0);
    hlp_set_viewer_call(nullptr);
    MwSetMessageBoxHook(nullptr);
    MwResetWindows();
  }
  // Each entry stands for one rule of the keyword builder: shortcuts after a tab, ampersands,
  // nested popups and numbered entries. Changing a text here changes the keywords wanted by
  // several tests.
  static HMENU build_menu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 100, "&Open...\tCtrl+O");
    AppendMenu(file, MF_STRING, 101, "Save &As...\tCtrl+A");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    // A numbered entry in the File menu. Its text depends on the user's files, so the keyword
    // holds "<numbered projects>" in its place.
    AppendMenu(file, MF_STRING, 102, "&1 /work/top.tdf");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
    HMENU edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, 200, "&Undo Move\tCtrl+Z");
    HMENU rotate = CreatePopupMenu();
    // Becomes "90" in the keyword: the ampersand and the trailing x are both dropped.
    AppendMenu(rotate, MF_STRING, 201, "&90x");
    AppendMenu(edit, MF_POPUP, reinterpret_cast<std::uintptr_t>(rotate), "&Rotate");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(edit), "&Edit");
    HMENU options = CreatePopupMenu();
    HMENU size = CreatePopupMenu();
    // A bare number under Text Size adds nothing to the path, so id 300 gives "WED Options Text
    // Size", the path of its popup.
    AppendMenu(size, MF_STRING, 300, "&12");
    AppendMenu(options, MF_POPUP, reinterpret_cast<std::uintptr_t>(size), "Text &Size");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(options), "&Options");
    HMENU window = CreatePopupMenu();
    AppendMenu(window, MF_STRING, 400, "&Tile");
    // The same numbered form as in the File menu, but under Window it turns into "<numbered
    // window>". The placeholder therefore depends on the menu and not only on the text.
    AppendMenu(window, MF_STRING, 401, "&1 top.tdf");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(window), "&Window");
    return bar;
  }
  // Wraps a message the way a message filter hook receives it, with a pointer to the MSG in
  // lparam. A result of 1 means help took the message.
  LRESULT filter(int code, UINT message, WPARAM wparam, LPARAM lparam = 0, HWND window = nullptr) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wparam;
    m.lParam = lparam;
    return hlp_filter_function(code, 0, reinterpret_cast<LPARAM>(&m));
  }
  // Flattens the requests for comparison. One that carries no keyword appears as "#" and its
  // command number, so an unexpected contents or quit request makes the comparison fail instead of
  // being lost.
  std::vector<std::string> keywords() const {
    std::vector<std::string> out;
    for (const Request& r : requests) out.push_back(r.command == HELP_MULTIKEY ? r.keyword : "#" + std::to_string(r.command));
    return out;
  }

  HWND frame_ = nullptr;
  HMENU bar_ = nullptr;
};

TEST_F(Hlp, MenuPathsBecomeKeywords) {
  // Traced for 101: "Save &As...\tCtrl+A" loses the ampersand and the shortcut but keeps its dots.
  // For 200, "&Undo Move" is cut to "Undo", so the name of the last action does not get into the
  // keyword.
  const std::pair<UINT, const char*> cases[] = {
      {101, "WED File Save As..."},         {102, "WED File <numbered projects>"}, {200, "WED Edit Undo"},
      {201, "WED Edit Rotate 90"},          {300, "WED Options Text Size"},         {401, "WED Window <numbered window>"},
      {400, "WED Window Tile"},
  };
  for (const auto& [id, keyword] : cases) EXPECT_EQ(hlp_get_path_of_menu_item(bar_, "WED", id), keyword) << id;
  // An id that is in no menu gives an empty string, not the bare prefix.
  EXPECT_EQ(hlp_get_path_of_menu_item(bar_, "WED", 999), "");
  EXPECT_EQ(hlp_get_path_of_menu(bar_, "WED", GetSubMenu(bar_, 1)), "WED Edit");
  // A leading tab is skipped, the next one ends the text, and a doubled ampersand stands for a
  // single real one.
  EXPECT_EQ(hlp_unformat_menu_string("\tA&&B\tx"), "A&B");
}

TEST_F(Hlp, TheLookupCleansTheKeyword) {
  // SED turns into GED for shared topics but stays for "SED File Print...", and the lower-case
  // "sed print" is left alone. Trailing blanks go, and a semicolon becomes a colon.
  const std::pair<const char*, const char*> cases[] = {
      {"SED File Save As...", "GED File Save As..."}, {"SED File Print...", "SED File Print..."},
      {"sed print", "sed print"},                     {"SED Utilities", "GED Utilities"},
      {"TED Save As   ", "TED Save As"},             {";", ":"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(hlp_lookup_keyword(in), out) << in;
  // The first topic passes through the keyword lookup on its way to the viewer. The second is a
  // special name: it opens a help file of its own at the contents, without a keyword.
  hlp_display_help_topic("SED Edit");
  hlp_display_help_topic("ReadMe");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].keyword, "GED Edit");
  EXPECT_EQ(requests[0].file, "/opt/q/help/quellis.hlp");
  EXPECT_EQ(requests[1].command, HELP_CONTENTS);
  EXPECT_EQ(requests[1].file, "/opt/q/help/readme.hlp");
}

TEST_F(Hlp, F1InAMenuShowsTheSelectedItemsPath) {
  HMENU file = GetSubMenu(bar_, 0);
  // The filter remembers the item from WM_MENUSELECT; the F1 message itself does not say which
  // item is highlighted.
  EXPECT_EQ(filter(MSGF_MENU, WM_MENUSELECT, MAKEWPARAM(101, 0), reinterpret_cast<LPARAM>(file)), 1);
  EXPECT_EQ(filter(MSGF_MENU, WM_KEYDOWN, VK_F1), 1);
  // The key's release is taken as well but asks for nothing, so the list below has one keyword for
  // each press.
  EXPECT_EQ(filter(MSGF_MENU, WM_KEYUP, VK_F1), 1);
  pump();
  prefix = "SED";
  filter(MSGF_MENU, WM_MENUSELECT, MAKEWPARAM(101, 0), reinterpret_cast<LPARAM>(file));
  filter(MSGF_MENU, WM_KEYDOWN, VK_F1);
  pump();
  filter(MSGF_MENU, WM_MENUSELECT, MAKEWPARAM(102, 0), reinterpret_cast<LPARAM>(file));
  filter(MSGF_MENU, WM_KEYDOWN, VK_F1);
  pump();
  EXPECT_EQ(keywords(), (std::vector<std::string>{"WED File Save As...", "GED File Save As...", "GED File <numbered projects>"}));
  // Each F1 in a menu reaches the frame as code 4, the posted form that frame_proc hands back to
  // help.
  EXPECT_EQ(codes_sent, (std::vector<int>{4, 4, 4}));
}

TEST_F(Hlp, F1InADialogAsksForItsTitleOrItsKeyword) {
  prefix = "TED";
  HWND dialog = CreateWindow("HlpTestFrame", "Save As", WS_POPUP, 0, 0, 100, 100, frame_, nullptr, nullptr, nullptr);
  // The key message names the edit control, not the dialog. Help has to go from the control to its
  // parent to find the title "Save As".
  HWND edit = CreateWindow("EDIT", "", WS_CHILD, 0, 0, 50, 10, dialog, nullptr, nullptr, nullptr);
  EXPECT_EQ(filter(MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, 0, edit), 1);
  pump();
  // A name set this way replaces prefix and title together: the request is "ted_find", without
  // "TED".
  hlp_set_msg_name_for_dialog_box("ted_find");
  EXPECT_EQ(filter(MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, 0, edit), 1);
  // Cleared before the pump on purpose: "ted_find" still arrives, so the keyword is fixed at the
  // key press and not at delivery. With the name gone, the next request uses the title again.
  hlp_set_msg_name_for_dialog_box(nullptr);
  pump();
  hlp_process_help_command_in_dlg(edit);  // a Help button: the same
  pump();
  EXPECT_EQ(keywords(), (std::vector<std::string>{"TED Save As", "ted_find", "TED Save As"}));
}

TEST_F(Hlp, HelpModeTakesInputButLetsTimersAndNoticesThrough) {
  hlp_toggle_help_mode();
  ASSERT_EQ(hlp_get_in_help_mode(), 1);
  MSG m{};
  m.hwnd = frame_;
  // WM_SYSKEYDOWN is let through although WM_KEYDOWN is swallowed further down, so the two kinds
  // of key message must not be treated alike.
  for (UINT passing : {static_cast<UINT>(WM_PAINT), static_cast<UINT>(WM_TIMER), static_cast<UINT>(WM_USER + 20),
                       static_cast<UINT>(WM_SYSKEYDOWN)}) {
    m.message = passing;
    EXPECT_EQ(hlp_translate_message(&m), 0) << passing;
  }
  m.message = WM_KEYDOWN;
  m.wParam = 'A';
  EXPECT_EQ(hlp_translate_message(&m), 1) << "swallowed";
  // A click on the MDI client's background is swallowed; help mode stays.
  LRESULT result = 7;
  // The result starts as 7 so that the 0 checked next must have been written by the call.
  EXPECT_EQ(hlp_process_mdi_client_message(&result, nullptr, WM_LBUTTONDOWN, 0, 0), 1);
  EXPECT_EQ(result, 0);
  // What the MDI client draws, and the program's timers, pass: its
  // background erased where a closed menu or a moved window uncovered it.
  for (UINT passing : {static_cast<UINT>(WM_PAINT), static_cast<UINT>(WM_ERASEBKGND), static_cast<UINT>(WM_TIMER),
                       static_cast<UINT>(WM_MDIGETACTIVE)})
    EXPECT_EQ(hlp_process_mdi_client_message(&result, nullptr, passing, 1, 0), 0) << passing;
  EXPECT_EQ(hlp_get_in_help_mode(), 1);
  // Tiling is a request of the Window menu, so it ends help mode and asks for "WED Window".
  EXPECT_EQ(hlp_process_mdi_client_message(&result, nullptr, WM_MDITILE, 0, 0), 1);
  EXPECT_EQ(hlp_get_in_help_mode(), 0);
  // A menu command in help mode shows its topic instead of running.
  hlp_toggle_help_mode();
  m.message = WM_COMMAND;
  m.wParam = 101;
  // Command 101 is looked up in the frame's menu and gives "WED File Save As...". Nothing is
  // pumped in this test, so the topic has to reach the viewer during the call.
  EXPECT_EQ(hlp_translate_message(&m), 1);
  EXPECT_EQ(hlp_get_in_help_mode(), 0);
  hlp_toggle_help_mode();
  EXPECT_EQ(hlp_process_window_message(&result, frame_, WM_COMMAND, 0x3001, 0), 1) << "help mode's own command only ends it";
  EXPECT_EQ(hlp_get_in_help_mode(), 0);
  EXPECT_EQ(keywords(), (std::vector<std::string>{"WED Window", "WED File Save As..."}));
  // Three times on and three times off: the toggles switch it on, and the tile request, the menu
  // command and command 0x3001 switch it off. That makes six messages with code 10.
  EXPECT_EQ(std::count(codes_sent.begin(), codes_sent.end(), 10), 6) << "the shell heard every change";
}

// The MDI requests in help mode end it and show the document control's
// topic; the menu bar swap of a window activated meanwhile (a click on it)
// still reaches the client, whose frame would otherwise keep a bar that the
// shell destroys next.  The others are help only.
TEST_F(Hlp, AnMdiRequestInHelpModeShowsHelpAndOnlyTheMenuSwapGoesOn) {
  const struct {
    UINT message;
    int handled;  // 1: taken by help, 0: passed on to the client
  } cases[] = {{WM_MDISETMENU, 0}, {WM_MDIACTIVATE, 1}, {WM_MDIDESTROY, 1}, {WM_MDIMAXIMIZE, 1}};
  for (const auto& c : cases) {
    // Every request ends help mode, so it has to be switched on again for each case.
    hlp_toggle_help_mode();
    ASSERT_EQ(hlp_get_in_help_mode(), 1);
    LRESULT result = 7;
    EXPECT_EQ(hlp_process_mdi_client_message(&result, nullptr, c.message, 0, 0), c.handled) << c.message;
    // Zero is stored even for WM_MDISETMENU, which is passed on; the return value alone tells
    // whether the client still gets the message.
    EXPECT_EQ(result, 0) << c.message;
    EXPECT_EQ(hlp_get_in_help_mode(), 0) << c.message;
  }
  // Four requests and four keywords: the menu swap shows the topic too, although it also goes on
  // to the client.
  EXPECT_EQ(keywords(), std::vector<std::string>(4, "WED Document Control"));
}

// A tool's main window: it receives the click's help request.
std::vector<std::pair<WPARAM, LPARAM>> tool_requests;
// Keeps wparam and lparam as they came, so the test can check both the request code and the packed
// point.
LRESULT CALLBACK tool_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kHelp) {
    tool_requests.emplace_back(wparam, lparam);
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

TEST_F(Hlp, AClickInHelpModeAsksTheToolWindowForItsObject) {
  WNDCLASS wc{};
  wc.lpfnWndProc = tool_proc;
  wc.lpszClassName = "OVANTI_PRIMARY_TEST";
  RegisterClass(&wc);
  HWND tool = CreateWindow("OVANTI_PRIMARY_TEST", "tool", WS_CHILD | WS_VISIBLE, 10, 20, 200, 100, frame_, nullptr,
                           nullptr, nullptr);
  // The click lands in a child of the tool window, so help has to find the tool above it and
  // convert the point.
  HWND list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE, 30, 40, 80, 40, tool, nullptr, nullptr, nullptr);
  // SetUp does not empty this vector, so the test does it before the click.
  tool_requests.clear();
  hlp_toggle_help_mode();
  MSG m{};
  m.hwnd = list;
  m.message = WM_LBUTTONDOWN;
  m.lParam = MAKELPARAM(5, 6);  // in the list's client area
  EXPECT_EQ(hlp_translate_message(&m), 1);
  EXPECT_EQ(hlp_get_in_help_mode(), 0);
  ASSERT_EQ(tool_requests.size(), 1u);
  EXPECT_EQ(tool_requests[0].first, 2u);
  // Converted through the screen, so the positions of the frame and the tool cancel out. The list
  // sits at (30, 40) in the tool, so without borders (5, 6) becomes (35, 46).
  POINT expected{5, 6};
  ClientToScreen(list, &expected);
  ScreenToClient(tool, &expected);
  EXPECT_EQ(tool_requests[0].second, MAKELPARAM(expected.x, expected.y)) << "the point in the tool's client area";
}

TEST_F(Hlp, AViewerThatRefusesIsReported) {
  viewer_refuses = true;
  hlp_display_index();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("help viewer could not show"), std::string::npos) << boxes[0];
  boxes.clear();
  // The viewer still refuses at this point, so the empty box list shows that clean-up ignores the
  // refusal. TearDown calls it once more, so a second call has to be harmless.
  hlp_clean_up();  // quitting is never reported
  EXPECT_TRUE(boxes.empty());
}

// The viewer's help file: a topic answers every keyword listed before its
// title, whatever their case; the contents list each topic once.
TEST(HelpFile, ATopicAnswersEachOfItsKeywords) {
  qls_test::TempDir dir;
  const std::string path = dir.file("t.hlp");
  // After the QHLP1 line, consecutive @topic lines collect keywords for one topic. The next line
  // is its title, and the lines up to the following @topic are its text.
  qls_test::write_file(path,
                       "QHLP1\n@topic qls File Open...\n@topic CMP File Open...\nOpen\nOpens a file.\n"
                       "@topic index\nContents\nAll topics.\n");
  std::vector<hlp_topic> topics;
  std::string error;
  ASSERT_TRUE(hlp_read_help_file(path, topics, error)) << error;
  // Three @topic lines but two topics, because the first two lines share one title.
  ASSERT_EQ(topics.size(), 2u);
  for (const char* keyword : {"qls File Open...", "cmp file open...", "CMP File Open..."}) {
    const hlp_topic* t = hlp_find_topic(topics, keyword);
    ASSERT_NE(t, nullptr) << keyword;
    EXPECT_EQ(t->title, "Open");
    EXPECT_EQ(t->text, "Opens a file.\n");
  }
  EXPECT_EQ(hlp_find_topic(topics, "SIM File Open..."), nullptr);
  // A request with only the file and no keyword gets a made-up topic whose text lists the titles,
  // one per line.
  EXPECT_EQ(hlp_topic_for_request(topics, {path}).text, "Open\nContents\n") << "the contents, each topic once";
  // Text before a topic is no help file's.
  qls_test::write_file(path, "QHLP1\nstray\n@topic a\nA\n");
  EXPECT_FALSE(hlp_read_help_file(path, topics, error));
  // "stray" stands on the second line, and the message gives the line number counted from 1.
  EXPECT_NE(error.find(":2: text before the first topic"), std::string::npos) << error;
}

}  // namespace
