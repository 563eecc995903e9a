// A text editor window driven as the shell and the user drive it, for the
// tests of the window's commands: a frame that logs the supervisor
// messages, windows made and destroyed, keys, characters and commands.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clpw/clp.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "msgw/tests/msg_test_support.h"
#include "mw/mw_ctl.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"
#include "tedw/tests/ted_script.h"
#include "tedw/teds.h"
#include "tedw/win/tedc_internal.h"

namespace ted_wtest {

inline std::vector<UINT>& frame_log() {
  static std::vector<UINT> log;
  return log;
}

// The shell's frame as the window sees it: tasks never run, the rest logged.
// The delay-location messages with their texts ("" for none).
inline std::vector<std::pair<UINT, std::string>>& frame_texts() {
  static std::vector<std::pair<UINT, std::string>> log;
  return log;
}

inline LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= 1024 && msg <= 1085) {
    frame_log().push_back(msg);
    if (msg >= 1049 && msg <= 1054)
      frame_texts().emplace_back(msg,
                                 lp != 0 ? std::string(reinterpret_cast<const char*>(lp)) : std::string());
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// The boxes of the toolbar's lookups, which have no toolbar in a test, are
// not the window's: they are left out of those recorded.
inline int box_hook_without_toolbar(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  if (text != nullptr && std::string(text).find("cannot find the Supervisor") != std::string::npos) return IDOK;
  return msg_test::box_hook(owner, text, caption, style);
}

class TextWindow : public ::testing::Test {
 public:
 protected:
  virtual std::string token_file() const { return ""; }
  void SetUp() override {
    // The program directory is the test's: the token file, when the test
    // gives one, lies there.
    ge_set_exe_path(path("quellis").c_str());
    if (!token_file().empty()) qls_test::write_file(path("tedsdflt.tok"), token_file());
    std::int32_t zero = 0;
    ted_s_schm_set_n_get_initialization_error(1, &zero);
    old_query_ = ge_set_module_table_query(ted_test::known_module);
    MwResetWindows();
    MwRegisterControls();
    MwSetMessageBoxHook(box_hook_without_toolbar);
    MwSetScreenSize(1280, 1024);
    MwResetClipboard();
    clp_init();
    frame_log().clear();
    frame_texts().clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "tedc_test_frame";
    RegisterClass(&wc);
    frame_ = CreateWindow("tedc_test_frame", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(ted_qls_init(frame_, nullptr, nullptr), 1);
    ted_mdi_frame_window = frame_;
    ted_mdi_client_window = nullptr;
  }
  void TearDown() override {
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    ted_qls_exit();
    ted_mdi_frame_window = nullptr;
    MwResetWindows();
    MwResetClipboard();
    ge_set_module_table_query(old_query_);
  }

  HWND open_window() {
    HWND w = CreateWindow(TED_CLASS_NAME, "Text Editor", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                          nullptr, nullptr, nullptr);
    windows_.push_back(w);
    return w;
  }
  static LRESULT request(HWND w, UINT msg, std::intptr_t hrw, const std::string& path) {
    editor_file_request r{0, hrw, path.c_str()};
    return SendMessage(w, msg, 0, reinterpret_cast<LPARAM>(&r));
  }
  static void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  static void type(HWND w, const std::string& text) {
    SetFocus(w);
    for (char c : text) MwInputChar(c);
    pump();
  }
  static void key(HWND w, int vk, std::vector<int> held = {}) {
    SetFocus(w);
    for (int k : held) MwInputKey(k, true);
    MwInputKey(vk, true);
    MwInputKey(vk, false);
    for (int k : held) MwInputKey(k, false);
    pump();
  }
  static void command(HWND w, UINT id) { SendMessage(w, WM_COMMAND, id, 0); }
  // The pixel centre of a cell of the window's display.
  static LPARAM at(HWND w, ted_point cell) {
    POINT p{};
    ted_d_map_log_to_phy(ted_c_rec(w)->dsp_id, cell, &p);
    ted_point size{};
    ted_d_text_get_char_size(ted_c_rec(w)->dsp_id, &size);
    return MAKELPARAM(p.x, p.y + size.line / 2);
  }
  static ted_point caret(HWND w) {
    ted_point a{};
    ted_b_get_anchor_point(ted_c_rec(w)->db_id, &a);
    return a;
  }
  std::string path(const std::string& name) const { return dir_.file(name); }

  qls_test::TempDir dir_;
  msg_test::Shell shell_{false};
  HWND frame_ = nullptr;
  std::vector<HWND> windows_;
  ge_module_table_query old_query_ = nullptr;
};

}  // namespace ted_wtest
