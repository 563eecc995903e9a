// The Color Palette dialog on the window layer (headless), driven by mouse
// clicks and keys.  A key F12 is a checkpoint: the next step of the script
// runs there, looks at the open dialog and queues the input of the step
// after it.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "clrw/clr.h"
#include "clrw/clr_internal.h"
#include "genlib/ge_cfg.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace {

// The dialog call does not return until the dialog closes, so checks on the open dialog are
// written as steps in a shared queue, which a message-filter hook takes out one by one while the
// dialog's loop runs. The fixture builds a fresh window system with a counting frame, start()
// loads the module from the ini file, and run() queues the script, opens the dialog and hands back
// its result. Ini values the module should load must therefore be put before start().
constexpr COLORREF kDlgBlack = RGB(0, 0, 0);
constexpr COLORREF kDlgWhite = RGB(255, 255, 255);
constexpr COLORREF kDlgBlue = RGB(0, 0, 255);
constexpr COLORREF kDlgRed = RGB(255, 0, 0);
constexpr COLORREF kDlgGreen = RGB(0, 255, 0);
// A button's id is CLR_DLG_FIRST_COLOR_BUTTON plus the colour id: blue is 256 + 2, green 256 + 3,
// red 256 + 4.
constexpr int kBlueButton = 258;
constexpr int kGreenButton = 259;
constexpr int kRedButton = 260;

// --- The script -------------------------------------------------------------------------------------------

std::deque<std::function<void()>> steps;

void key(int vk) {
  MwInputKey(vk, true);
  MwInputKey(vk, false);
}

// Returning 1 swallows both halves of the F12 press so that the dialog never handles them; other
// messages get 0 and go on as usual.
LRESULT checkpoint_hook(int, WPARAM, LPARAM lparam) {
  auto* msg = reinterpret_cast<MSG*>(lparam);
  if ((msg->message != WM_KEYDOWN && msg->message != WM_KEYUP) || msg->wParam != VK_F12) return 0;
  // Only the key-down runs a step. If the key-up did too, a single press would use up two steps.
  if (msg->message == WM_KEYDOWN && !steps.empty()) {
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
    // Queued after the step's own input, so the dialog has handled those clicks and keys by the
    // time the next step looks at it.
    if (!steps.empty()) key(VK_F12);
  }
  return 1;
}

HWND dialog() { return GetActiveWindow(); }

void click_at(POINT p) {
  MwInputMouse(WM_LBUTTONDOWN, p.x, p.y);
  MwInputMouse(WM_LBUTTONUP, p.x, p.y);
}
POINT centre_of(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
void click(int id) { click_at(centre_of(GetDlgItem(dialog(), id))); }
// Toggles a list item's selection.
void click_item(int index) {
  HWND list = GetDlgItem(dialog(), CLR_DLG_OBJECT_LIST);
  RECT r;
  // The list answers in its own client coordinates, while the mouse input takes screen
  // coordinates, hence the conversion below.
  SendMessage(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  POINT p{r.left + 5, (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  click_at(p);
}

// The pixel where the active mark's left line crosses a button's middle.
COLORREF mark_pixel(int button) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog(), button), &r);
  // The mark lies outside the button, five pixels left of its edge, so it is read from the screen
  // and not from the button's window.
  return MwScreenPixel(r.left - 5, (r.top + r.bottom) / 2);
}

// --- A frame that counts the colour-change messages ----------------------------------------------------------

int color_changes = 0;

LRESULT frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == CLR_QLSM_SYSCOLORCHANGE) ++color_changes;
  return DefWindowProc(window, message, wparam, lparam);
}

class ClrDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the reset comes before the controls and the frame class are registered,
    // and the class must exist before its window is created.
    MwResetWindows();
    MwRegisterControls();
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "clr_test_frame";
    RegisterClass(&wc);
    frame_ = CreateWindow("clr_test_frame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                          nullptr, nullptr, nullptr);
    // The counter and the step queue are globals, so what a previous test left in them is dropped
    // here.
    color_changes = 0;
    steps.clear();
    hook_ = SetWindowsHookEx(WH_MSGFILTER, checkpoint_hook, nullptr, 0);
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook_);
    MwResetWindows();
    // Steps remain if the dialog closed before the script was through; without this check their
    // expectations would be skipped unnoticed.
    EXPECT_TRUE(steps.empty()) << "every step ran";
  }
  // Starts the module on the ini file as it is now.
  void start() {
    // The object table outlives each test. Clearing the flag makes clr_qls_init read the ini file
    // again instead of keeping earlier choices.
    clr_w_init_done = 0;
    ASSERT_EQ(clr_qls_init(frame_, nullptr, MwModuleInstance("clr")), 1);
  }
  int run(std::initializer_list<std::function<void()>> script) {
    steps.assign(script.begin(), script.end());
    // Queued before the dialog exists; its message loop finds the key and runs the first step.
    key(VK_F12);
    return clr_w_dlg_opt_color();
  }
  std::string ini_value(const char* key) {
    const char* value = ge_get_app_cfg("Colors", key);
    return value != nullptr ? value : "(absent)";
  }

  qls_test::TempDir dir_;
  HWND frame_ = nullptr;
  HHOOK hook_ = nullptr;
};

TEST_F(ClrDlg, CancelAfterApplyReturnsOneAndRestoresTheColours) {
  start();
  const int result = run({
      [] {
        char caption[32] = "";
        GetWindowText(dialog(), caption, sizeof caption);
        EXPECT_STREQ(caption, "Color Palette");
        HWND list = GetDlgItem(dialog(), CLR_DLG_OBJECT_LIST);
        EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), CLR_OBJECT_COUNT);
        EXPECT_EQ(SendMessage(list, LB_GETSEL, 0, 0), 1) << "the first object is selected";
        EXPECT_EQ(GetFocus(), list);
        EXPECT_EQ(clr_active_dlgid, kBlueButton) << "Active Module's colour is marked";
        EXPECT_EQ(mark_pixel(kBlueButton), kDlgBlack);
        click(kRedButton);
      },
      [] {
        EXPECT_EQ(clr_active_dlgid, kRedButton);
        EXPECT_EQ(mark_pixel(kRedButton), kDlgBlack);
        EXPECT_EQ(mark_pixel(kBlueButton), GetSysColor(COLOR_BTNFACE)) << "the old mark is wiped";
        EXPECT_EQ(clr_object_tab[CLR_ACTIVE_MODULE].working_color_id, 4);
        // A colour button changes the working id at once, but the draw colour that the tools read
        // changes only with Apply.
        EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_ACTIVE_MODULE), kDlgBlue) << "not applied yet";
        EXPECT_EQ(color_changes, 0);
        click(CLR_DLG_APPLY);
      },
      [] {
        EXPECT_EQ(color_changes, 1);
        EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_ACTIVE_MODULE), kDlgRed) << "the tools see it";
        // Escape cancels. Since Apply has already handed red to the tools, the dialog must bring
        // back the working ids it opened with and still return 1.
        key(VK_ESCAPE);
      },
  });
  EXPECT_EQ(result, 1) << "the tools must take the restored colours";
  EXPECT_EQ(clr_object_tab[CLR_ACTIVE_MODULE].working_color_id, 2);
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_ACTIVE_MODULE), kDlgBlue);
  EXPECT_EQ(ini_value("Active Module"), "2");
}

TEST_F(ClrDlg, CancelWithoutApplyReturnsZero) {
  start();
  // Without Apply the draw colours never changed, so a cancel has nothing to announce and returns
  // 0.
  const int result = run({[] { click(kGreenButton); }, [] { click(IDCANCEL); }});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(clr_object_tab[CLR_ACTIVE_MODULE].working_color_id, 2);
  EXPECT_EQ(color_changes, 0);
}

TEST_F(ClrDlg, OkWritesOnlyTheChangedChoices) {
  start();
  // Put after start(), so file and module disagree on purpose: if OK wrote every object, this 5
  // would turn into 9.
  ge_put_app_cfg("Colors", "Comments", "5");  // the module keeps 9 as saved
  const int result = run({
      [] { click_item(CLR_GROUPS); },
      [] {
        EXPECT_EQ(clr_active_dlgid, 0) << "a selection of two colours marks none";
        EXPECT_EQ(mark_pixel(kBlueButton), GetSysColor(COLOR_BTNFACE));
        // The colour goes to every selected object, so both turn green and the mark returns.
        click(kGreenButton);
      },
      [] {
        EXPECT_EQ(clr_active_dlgid, kGreenButton);
        click_item(CLR_ACTIVE_MODULE);  // only Groups stays selected: still green
      },
      [] {
        EXPECT_EQ(clr_active_dlgid, kGreenButton);
        click(IDOK);
      },
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(color_changes, 0) << "the frame broadcasts after the dialog";
  EXPECT_EQ(ini_value("Active Module"), "3");
  EXPECT_EQ(ini_value("Groups"), "3");
  EXPECT_EQ(ini_value("Comments"), "5") << "unchanged choices are not written";
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_ACTIVE_MODULE), kDlgGreen);
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_GROUPS), kDlgGreen);
  EXPECT_EQ(clr_object_tab[CLR_GROUPS].saved_color_id, 3);
}

TEST_F(ClrDlg, DefaultsPutBackEveryDefaultAndApply) {
  ge_put_app_cfg("Colors", "Comments", "4");
  ge_put_app_cfg("Colors", "Window Background", "0");
  start();
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_WINDOW_BACKGROUND), kDlgBlack);
  const int result = run({
      [] { click(CLR_DLG_DEFAULTS); },
      [] {
        EXPECT_EQ(color_changes, 1);
        EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_COMMENTS), RGB(0, 128, 0));
        EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_WINDOW_BACKGROUND), kDlgWhite);
        EXPECT_EQ(clr_active_dlgid, kBlueButton) << "the selection's colour after the reset";
        click(IDOK);
      },
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ini_value("Comments"), "9");
  // The id 16 itself is stored, not the id of white, so the background keeps following the
  // system's window colour.
  EXPECT_EQ(ini_value("Window Background"), "16");
}

}  // namespace
