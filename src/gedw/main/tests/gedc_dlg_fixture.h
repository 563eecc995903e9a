// The editor windows with modal dialogs driven from the tests: the
// checkpoints of a dialog script run in the dialogs' own message loops, and
// small helpers look at and press the controls of the open dialog.
#pragma once

#include <string>
#include <vector>

#include "gedc_fixture.h"
#include "support/qls_dialog_script.h"

namespace gedc_test {

using qls_test::at;
using qls_test::dialog;
using qls_test::text_of;

inline void click(int id) {
  SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog(), id)));
}
inline void put(int id, const std::string& text) { SetDlgItemText(dialog(), id, text.c_str()); }
inline int checked(int id) { return static_cast<int>(IsDlgButtonChecked(dialog(), id)); }
inline bool enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog(), id)) != 0; }
inline int focus_id() { return GetDlgCtrlID(GetFocus()); }

inline std::vector<std::string> lines(int id) {
  std::vector<std::string> out;
  const auto n = static_cast<int>(SendDlgItemMessage(dialog(), id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[1100] = "";
    SendDlgItemMessage(dialog(), id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

// The editor windows (a Graphic Editor window open) with the dialogs'
// checkpoints running in their loops.
class Dialogs : public Editors {
 protected:
  void SetUp() override {
    Editors::SetUp();
    qls_test::DialogScript::checkpoints().clear();
    hook_ = SetWindowsHookEx(WH_MSGFILTER, &Dialogs::hook, nullptr, 0);
    window_ = open_window(GED_GRAPHIC);
  }
  void TearDown() override {
    EXPECT_TRUE(qls_test::DialogScript::finished()) << "every checkpoint was reached";
    UnhookWindowsHookEx(hook_);
    Editors::TearDown();
  }
  static LRESULT hook(int, WPARAM, LPARAM lparam) {
    auto* msg = reinterpret_cast<MSG*>(lparam);
    if ((msg->message != WM_KEYDOWN && msg->message != WM_KEYUP) || msg->wParam != VK_F12) return 0;
    auto& queued = qls_test::DialogScript::checkpoints();
    if (msg->message == WM_KEYDOWN && !queued.empty()) {
      auto check = std::move(queued.front());
      queued.pop_front();
      check();
    }
    return 1;
  }
  HHOOK hook_ = nullptr;
  HWND window_ = nullptr;
};

}  // namespace gedc_test
