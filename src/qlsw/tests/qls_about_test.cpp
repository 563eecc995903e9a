// The About box, the Preferences dialog and the resource display on a
// running shell (without a display).  The dialogs are driven by keys queued
// before they open; a key F12 is a checkpoint where the test looks at the
// open dialog.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "clrw/clr.h"
#include "genlib/ge_cfg.h"
#include "qls_shell_fixture.h"

namespace {

using namespace shell_test;

// Runs the shell's modal dialogs with nobody at the keyboard. A test queues its checks and key
// presses first and then calls the dialog function, whose message loop works through them. The
// message hook catches F12 and runs the next check while the dialog is still open. The deque is
// the shared state: at() appends one check with one F12 and the hook takes from the front, so
// checks run in the order they were queued. The fixture empties the deque and installs the hook
// for each case, and fails a case that left a check unrun.
std::deque<std::function<void()>> checkpoints;

// A WH_MSGFILTER hook sees messages before the dialog does. Answering 1 marks the message as
// handled, so the dialog never gets F12; answering 0 lets it through.
LRESULT checkpoint_hook(int, WPARAM, LPARAM lparam) {
  auto* msg = reinterpret_cast<MSG*>(lparam);
  if ((msg->message != WM_KEYDOWN && msg->message != WM_KEYUP) || msg->wParam != VK_F12) return 0;
  // Press and release are both swallowed, but only the press takes a check, so one key(VK_F12)
  // uses up exactly one.
  if (msg->message == WM_KEYDOWN && !checkpoints.empty()) {
    // Taken off the deque before it runs, so the queue is already in step should the check itself
    // handle another F12.
    auto check = std::move(checkpoints.front());
    checkpoints.pop_front();
    check();
  }
  return 1;
}

void key(int vk) {
  MwInputKey(vk, true);
  MwInputKey(vk, false);
}
// Check and key are matched by order alone, so every F12 must come with one push.
void at(std::function<void()> check) {
  checkpoints.push_back(std::move(check));
  key(VK_F12);
}
// Means the dialog only while one is open, so it belongs inside a checkpoint.
HWND dialog() { return GetActiveWindow(); }
std::string text_of(int id) {
  char text[2000] = "";
  GetDlgItemText(dialog(), id, text, sizeof text);
  return text;
}
std::string cfg(const char* key) {
  const char* value = ge_get_cfg(key);
  return value != nullptr ? value : "(absent)";
}

class AboutTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    checkpoints.clear();
    hook_ = SetWindowsHookEx(WH_MSGFILTER, checkpoint_hook, nullptr, 0);
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook_);
    // A check left over means its F12 never reached an open dialog. Its expectations did not run,
    // and the case would otherwise pass without them.
    EXPECT_TRUE(checkpoints.empty()) << "every checkpoint was reached";
    ShellTest::TearDown();
  }
  HHOOK hook_ = nullptr;
};

TEST_F(AboutTest, TheAboutBoxShowsTheVersionTheSettingAsksFor) {
  struct Case {
    const char* full_version;
    const char* shown;
  };
  // "on" in either case adds the build number; "yes" and an absent setting both give the short
  // version.
  for (Case c : {Case{nullptr, "Version 1.0"}, Case{"on", "Version 1.0 Build 1"}, Case{"ON", "Version 1.0 Build 1"},
                 Case{"yes", "Version 1.0"}}) {
    ge_put_cfg("FULL_VERSION", c.full_version);
    // Capturing c by reference is sound because the check runs inside qls_dlg_about below, within
    // the same turn of the loop.
    at([&] {
      EXPECT_EQ(text_of(100), "Quellis");
      EXPECT_EQ(text_of(101), c.shown) << (c.full_version != nullptr ? c.full_version : "absent");
      EXPECT_EQ(text_of(103), "") << "no tool window is active";
      EXPECT_EQ(text_of(104), "");
      EXPECT_EQ(text_of(117), qls_get_legal_buffer());
      const std::string memory = text_of(110);
      EXPECT_EQ(memory.front(), ' ');
      EXPECT_EQ(memory.back(), 'K');
    });
    // Queued behind the F12, so OK closes the box only after the check has looked at it.
    key(VK_RETURN);
    EXPECT_EQ(qls_dlg_about(frame()), 1);
  }
  ge_put_cfg("FULL_VERSION", nullptr);
  key(VK_ESCAPE);
  EXPECT_EQ(qls_dlg_about(frame()), 0) << "closed without OK";
}

TEST_F(AboutTest, TheAboutBoxNamesTheActiveTool) {
  HWND editor = open_tool(3, 1);
  ASSERT_NE(fake(editor), nullptr);
  at([] { EXPECT_EQ(text_of(103), "Fake Editor"); });
  key(VK_RETURN);
  // Opens the box through the menu command. SendMessage returns once the box is closed, so the
  // editor is still open while the check runs.
  SendMessage(frame(), WM_COMMAND, QLS_CMD_HELP_ABOUT, 0);
  SendMessage(editor, WM_CLOSE, 0, 0);
  pump();
}

TEST_F(AboutTest, PreferencesAreReadAndWrittenOnOk) {
  ge_put_cfg("ICONIZE_COMPILER", "off");
  ge_put_cfg("ICONIZE_SIMULATOR", "no");
  ge_put_cfg("ASK_BEFORE_DELETING_FILES", nullptr);
  ge_put_cfg("ASK_BEFORE_CLOSING", "OFF");
  at([] {
    EXPECT_EQ(IsDlgButtonChecked(dialog(), 228), BST_UNCHECKED) << "\"off\" reads as off";
    EXPECT_EQ(IsDlgButtonChecked(dialog(), 229), BST_CHECKED) << "\"no\" reads as on";
    EXPECT_EQ(IsDlgButtonChecked(dialog(), 232), BST_CHECKED) << "absent: its default";
    EXPECT_EQ(IsDlgButtonChecked(dialog(), 227), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog(), 230), BST_CHECKED) << "the toolbar is shown";
    // The only box changed by hand; it turns the stored "no", which reads as on, into "OFF".
    CheckDlgButton(dialog(), 229, BST_UNCHECKED);
  });
  key(VK_RETURN);
  EXPECT_EQ(qls_dlg_preferences(frame()), 1);
  EXPECT_EQ(cfg("ICONIZE_COMPILER"), "OFF");
  EXPECT_EQ(cfg("ICONIZE_SIMULATOR"), "OFF");
  EXPECT_EQ(cfg("ASK_BEFORE_DELETING_FILES"), "ON");
  EXPECT_EQ(cfg("ASK_BEFORE_CLOSING"), "OFF");
  EXPECT_EQ(cfg("SHOW_TOOLBAR"), "ON");
  EXPECT_EQ(cfg("SHOW_STATUS_BAR"), "ON");
  ge_put_cfg("ASK_BEFORE_CLOSING", "ON");
}

TEST_F(AboutTest, TheToolbarGoesAtOnceAndCancelChangesNothing) {
  // Starting without the setting shows that Cancel does not even write the default.
  ge_put_cfg("SHOW_TOOLBAR", nullptr);
  at([] { CheckDlgButton(dialog(), 230, BST_UNCHECKED); });
  key(VK_ESCAPE);
  EXPECT_EQ(qls_dlg_preferences(frame()), 0);
  EXPECT_TRUE(IsWindowVisible(qls_get_toolbar_window()));
  EXPECT_EQ(cfg("SHOW_TOOLBAR"), "(absent)") << "Cancel writes nothing";

  at([] { CheckDlgButton(dialog(), 230, BST_UNCHECKED); });
  key(VK_RETURN);
  EXPECT_EQ(qls_dlg_preferences(frame()), 1);
  EXPECT_FALSE(IsWindowVisible(qls_get_toolbar_window())) << "hidden at once";
  EXPECT_EQ(qls_get_show_toolbar(), 0);
  EXPECT_EQ(cfg("SHOW_TOOLBAR"), "OFF");
  RECT area;
  GetWindowRect(client(), &area);
  POINT top{0, 0};
  ClientToScreen(frame(), &top);
  // Both values are screen coordinates: the client's top edge against the top of the frame's inner
  // area.
  EXPECT_EQ(area.top, top.y) << "the client moves up into the toolbar's place";

  at([] { CheckDlgButton(dialog(), 230, BST_CHECKED); });
  key(VK_RETURN);
  qls_dlg_preferences(frame());
  EXPECT_TRUE(IsWindowVisible(qls_get_toolbar_window()));
  EXPECT_EQ(cfg("SHOW_TOOLBAR"), "ON");
}

TEST_F(AboutTest, TheResourceDisplayDrawsInTheClientsCorner) {
  HWND c = client();
  qls_stop_sys_resource_display(c);
  // Without the setting nothing is drawn.
  ge_put_cfg("SYS_RESOURCE_DISPLAY", nullptr);
  qls_start_sys_resource_display(c);
  RECT r;
  GetClientRect(c, &r);
  // Searches the 200 by 30 pixels at the bottom right; a single pixel in the text colour is
  // enough. MwScreenPixel takes screen coordinates, hence the added origin.
  const auto corner_has_text = [&] {
    POINT origin{0, 0};
    ClientToScreen(c, &origin);
    const COLORREF text = clr_c_sys_get_color(nullptr, CLR_TEXT);
    for (int y = r.bottom - 30; y < r.bottom; ++y)
      for (int x = r.right - 200; x < r.right; ++x)
        if (MwScreenPixel(origin.x + x, origin.y + y) == text) return true;
    return false;
  };
  // The windows of earlier cases may have left their pixels over the corner
  // until the client paints it again.
  RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // Calling the timer procedure directly spares the test a wait for the timer.
  qls_sys_res_timer_func(c, 0, 0, 0);
  EXPECT_FALSE(corner_has_text());
  ge_put_cfg("SYS_RESOURCE_DISPLAY", "on");
  qls_start_sys_resource_display(c);
  qls_start_sys_resource_display(c);  // a second start changes nothing
  qls_sys_res_timer_func(c, 0, 0, 0);
  EXPECT_TRUE(corner_has_text());
  qls_stop_sys_resource_display(c);
  ge_put_cfg("SYS_RESOURCE_DISPLAY", nullptr);
}

}  // namespace
