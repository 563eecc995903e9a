// The UI services on the window layer itself (the table installed at start).
#include "genlib/ge_ui.h"

#include <gtest/gtest.h>

#include <string>

#include "mw/mw_windows.h"

namespace {

// Runs titles, the busy cursor, centering and modal dialogs against the platform's window table,
// and reads the results back from real window state. The fixture builds one 200 by 100 window on a
// 1024 by 768 screen, which the expected positions depend on. Dialog tests queue their input
// before the blocking call, and name_dialog leaves the text it read in a global for the test to
// check.
class UiOnWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetScreenSize(1024, 768);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "GeUiTestWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    // Everything below assumes the platform's table, so a substitute left behind by another test
    // stops this one here.
    ASSERT_EQ(ge_get_window_calls(), ge_platform_window_calls());
    window_ = CreateWindow("GeUiTestWindow", "old", WS_OVERLAPPEDWINDOW, 5, 5, 200, 100, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // Windows go first, because a class cannot be unregistered while a window of it exists.
    MwResetWindows();
    UnregisterClass("GeUiTestWindow", nullptr);
  }
  std::string title() const {
    char buf[256];
    GetWindowText(window_, buf, sizeof buf);
    return buf;
  }
  HWND window_ = nullptr;
};

TEST_F(UiOnWindows, TitlesReachTheWindow) {
  while (ge_query_untitled_id() <= 2) ge_generate_untitled_name();
  EXPECT_EQ(ge_set_window_text(window_, "Waveform Editor", "Untitled2.scf"), 1);
  EXPECT_EQ(title(), "Waveform Editor - Untitled2");
  EXPECT_EQ(ge_set_editor_window_text(window_, "Text Editor", "/p/design.tdf"), 1);
  EXPECT_EQ(title(), "Text Editor - design.tdf");
  EXPECT_EQ(ge_set_window_text(window_, nullptr, "x"), 0);
  EXPECT_EQ(title(), "");
  // The handle value stays in window_ but no longer names a window, so the next call must return
  // 0.
  DestroyWindow(window_);
  EXPECT_EQ(ge_set_window_text(window_, "Compiler", nullptr), 0);
}

TEST_F(UiOnWindows, BusyCursorIsTheWaitCursor) {
  HCURSOR before = GetCursor();
  ge_set_hourglass();
  ge_set_hourglass();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
  ge_unset_hourglass();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
  ge_unset_hourglass();
  EXPECT_EQ(GetCursor(), before);
}

TEST_F(UiOnWindows, CenteredOnTheScreen) {
  ge_dlg_center_window(window_);
  RECT r{};
  GetWindowRect(window_, &r);
  EXPECT_EQ(r.left, 1024 / 2 - 200 / 2);
  EXPECT_EQ(r.top, 768 / 2 - 100 / 2);
  // Centering moves the window only; its size must survive.
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 100);
}

HINSTANCE dialog_instance() {
  // The address of a static is unique and non-null, which is enough to keep this test's dialog
  // templates apart from others.
  static int tag;
  return reinterpret_cast<HINSTANCE>(&tag);
}

std::string g_dialog_text;
int g_boxes = 0;

std::intptr_t name_dialog(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    // Ends the dialog while it is still being initialised, so the call returns 77 without any key
    // being queued.
    if (lp == 7) EndDialog(dlg, 77);
    // TRUE lets the dialog manager focus the first tab stop, the edit field, which is where the
    // queued letters go.
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    char buf[64];
    // Read before EndDialog, while the edit control still exists.
    GetDlgItemText(dlg, 100, buf, sizeof buf);
    g_dialog_text = buf;
    EndDialog(dlg, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

// Dialogs run on the window layer's own dialog manager (no display needed:
// the keys are queued before the dialog's loop reads them).
TEST_F(UiOnWindows, DialogBoxesRunOnTheDialogManager) {
  MwRegisterDialog(dialog_instance(), "GEUIDLG", {WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 160, 60, "Name"},
                   {{"EDIT", "", 100, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 4, 4, 100, 12},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 40, 40, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 60, 40, 40, 14}});
  MwSetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) {
    ++g_boxes;
    return IDOK;
  });
  g_boxes = 0;
  for (const char* c = "abc"; *c; ++c) MwInputChar(*c);
  // Return presses the default button, OK; Escape, further down, arrives as IDCANCEL. Each key is
  // released again so that it does not stay down for the next dialog.
  MwInputKey(VK_RETURN, true);
  MwInputKey(VK_RETURN, false);
  EXPECT_EQ(ge_dialog_box(dialog_instance(), "GEUIDLG", window_, name_dialog), IDOK);
  EXPECT_EQ(g_dialog_text, "abc");
  MwInputKey(VK_ESCAPE, true);
  MwInputKey(VK_ESCAPE, false);
  EXPECT_EQ(ge_dialog_box(dialog_instance(), "GEUIDLG", window_, name_dialog), IDCANCEL);
  EXPECT_EQ(ge_dialog_box_param(dialog_instance(), "GEUIDLG", window_, name_dialog, 7), 77);
  EXPECT_EQ(g_boxes, 0);
  // A template nobody registered: the out-of-resources box, and 0.
  EXPECT_EQ(ge_dialog_box(dialog_instance(), "NOSUCHDLG", window_, name_dialog), 0);
  EXPECT_EQ(g_boxes, 1);
  MwSetMessageBoxHook(nullptr);
}

}  // namespace
