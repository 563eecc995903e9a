// Modal dialogs of the waveform editor driven through their controls in
// the headless window tests: a script of steps, one a timer tick, runs on
// the active dialog while the call that opens it waits; a test clock moving
// on at every look makes each tick due at once.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "wedw/tests/wed_window_support.h"

namespace wed_dlgtest {

using Step = std::function<void(HWND)>;

// The script of the dialog that runs next: one step a timer tick, on the
// active dialog; once the steps are done, Escape ends whatever is left open.
inline std::vector<Step> script;
inline std::size_t next_step = 0;

inline void run_step(HWND, UINT, UINT, DWORD) {
  HWND dialog = GetActiveWindow();
  if (dialog == nullptr) return;
  if (next_step < script.size()) {
    script[next_step++](dialog);
    return;
  }
  SendMessage(dialog, WM_COMMAND, 2, 0);
}

template <class Call>
inline int scripted(std::vector<Step> steps, Call call) {
  script = std::move(steps);
  next_step = 0;
  const UINT timer = SetTimer(nullptr, 0, 10, run_step);
  const int result = call();
  KillTimer(nullptr, timer);
  EXPECT_EQ(next_step, script.size()) << "steps left when the dialog ended";
  script.clear();
  return result;
}

// A test clock moving a second on at every look, so that each timer is due.
inline DWORD fast_clock() { return wed_wtest::clock_now += 1000; }

inline void click(HWND d, int id) { SendMessage(GetDlgItem(d, id), BM_CLICK, 0, 0); }
inline void type(HWND d, int id, const char* text) {
  SetDlgItemText(d, id, text);
  SendMessage(d, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}
inline bool is_checked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
inline bool is_enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
inline std::string text_of(HWND d, int id) {
  char text[1100] = "";
  GetDlgItemText(d, id, text, sizeof text);
  return text;
}
inline std::string cfg(const char* section, const char* key) {
  const char* value = ge_get_app_cfg(section, key);
  return value != nullptr ? value : "(none)";
}

}  // namespace wed_dlgtest
