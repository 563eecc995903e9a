// Driving a modal dialog of the window layer from a test.  Input queued
// before the dialog runs reaches it in order through the dialog's own
// message loop.  A key F12 in the queue is a checkpoint: there a function of
// the test runs and looks at the open dialog.  Tests that use it link the
// window layer.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "mw/mw_windows.h"

namespace qls_test {

// While it lives: a fresh window layer with the standard controls, whose
// dialogs run the checkpoints (one script at a time).  Its windows go with
// it.
class DialogScript {
 public:
  DialogScript() {
    MwResetWindows();
    MwRegisterControls();
    checkpoints().clear();
    hook_ = SetWindowsHookEx(WH_MSGFILTER, &DialogScript::hook, nullptr, 0);
  }
  ~DialogScript() {
    UnhookWindowsHookEx(hook_);
    MwResetWindows();
  }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // Whether every checkpoint queued so far was reached.
  static bool finished() { return checkpoints().empty(); }

  static std::deque<std::function<void()>>& checkpoints() {
    static std::deque<std::function<void()>> queued;
    return queued;
  }

 private:
  static LRESULT hook(int, WPARAM, LPARAM lparam) {
    auto* msg = reinterpret_cast<MSG*>(lparam);
    if ((msg->message != WM_KEYDOWN && msg->message != WM_KEYUP) || msg->wParam != VK_F12) return 0;
    if (msg->message == WM_KEYDOWN && !checkpoints().empty()) {
      auto check = std::move(checkpoints().front());
      checkpoints().pop_front();
      check();
    }
    return 1;  // eaten
  }

  HHOOK hook_ = nullptr;
};

// A key pressed and released.
inline void key(int vk) {
  MwInputKey(vk, true);
  MwInputKey(vk, false);
}
// Characters typed into the focus.
inline void type(const std::string& s) {
  for (char c : s) MwInputChar(c);
}
// A checkpoint: check runs when the dialog reaches it.
inline void at(std::function<void()> check) {
  DialogScript::checkpoints().push_back(std::move(check));
  key(VK_F12);
}
// The dialog running now and the text of one of its controls.
inline HWND dialog() { return GetActiveWindow(); }
inline std::string text_of(int id) {
  char text[2100] = "";
  GetDlgItemText(dialog(), id, text, sizeof text);
  return text;
}

}  // namespace qls_test
