// The waveform editor's windows on the window layer (headless) under a
// small stand-in shell: a frame with its MDI client that answers the
// editor's supervisor messages as the shell does (closing on request,
// counting the rest), fixture files written from text descriptions, and
// the pixels of a window's own device context.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_scf_text.h"
#include "support/qls_testutil.h"
#include "tlmw/tlm.h"
#include "wedw/wed.h"
#include "wedw/wed_dsp.h"
#include "wedw/wed_wnd.h"
#include "wedw/wedc_internal.h"

namespace wed_wtest {

struct ShellLog {
  std::vector<UINT> notices;
  std::vector<std::string> boxes;
};
inline ShellLog shell;
inline HWND client = nullptr;

inline LRESULT CALLBACK frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT ccs{nullptr, 5000};
      client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame, nullptr,
                            nullptr, &ccs);
      return 0;
    }
    case WED_QLSM_CLOSE: {
      shell.notices.push_back(message);
      if (auto tool = reinterpret_cast<HWND>(lparam); tool != nullptr) SendMessage(tool, WED_QLSM_CLOSE, 1, 0);
      return 1;
    }
    default: break;
  }
  if (message > WM_USER && message < WM_USER + 100) {
    shell.notices.push_back(message);
    // No editor holds a file the editor asks about: it may go on.
    return message == WED_QLSM_QUERY_FILE_SAVE ? 1 : 0;
  }
  return DefFrameProc(frame, client, message, wparam, lparam);
}

inline int box_hook(HWND, LPCSTR text, LPCSTR, UINT style) {
  shell.boxes.emplace_back(text != nullptr ? text : "");
  return MwMessageBoxDefaultAnswer(style);
}

// The layer's clock in these tests: each pump moves it on by a second,
// past any timer the windows set.
inline DWORD clock_now = 0;
inline DWORD test_clock() { return clock_now; }

// Takes every message queued or due, the clock standing still.
inline void drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// Takes every queued message, then, the clock moved on, every timer's.
inline void pump() {
  for (int round = 0; round < 2; ++round) {
    clock_now += 1000;
    drain();
  }
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetScreenSize(1024, 768);
    MwRegisterControls();
    MwSetMessageBoxHook(box_hook);
    MwSetClock(test_clock);
    shell = ShellLog{};
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "WedTestFrame";
    RegisterClass(&wc);
    frame_ = CreateWindow("WedTestFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 740, nullptr,
                          nullptr, nullptr, nullptr);
    RECT area{};
    GetClientRect(frame_, &area);
    MoveWindow(client, 0, 0, area.right, area.bottom, TRUE);
    ge_mdi_frame_window = frame_;
    ge_mdi_client_window = client;
    ASSERT_EQ(wed_qls_init(frame_, client, MwModuleInstance("wed")), 1);
    // The buttons go to the toolbar manager and the menu bar to the frame,
    // as the shell hands them over; the Selection Tool is pressed.
    tlm_qls_init(frame_, client, MwModuleInstance("tlm"));
    mapp_attrib_rec attributes{};
    wed_qls_attributes(&attributes);
    tlm_api_load_tools(attributes.module_id, attributes.prefix, attributes.toolbar_buttons, attributes.palette_buttons,
                       nullptr, nullptr);
    tlm_api_button_toggle(WED_MODULE_ID, 0x4800, 1);
    SetMenu(frame_, LoadMenu(MwModuleInstance("wed"), "qlsmenu"));
  }
  void TearDown() override {
    for (HWND w : windows_)
      if (IsWindow(w)) SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    wed_qls_exit();
    tlm_qls_exit();
    for (const std::string& text : shell.boxes) EXPECT_EQ(text.find("Internal Error"), std::string::npos) << text;
    MwResetWindows();
    MwSetMessageBoxHook(nullptr);
    MwSetClock(nullptr);
    ge_mdi_frame_window = ge_mdi_client_window = nullptr;
  }

  std::string file(const std::string& name) const { return dir_.file(name); }
  // Writes a fixture file from its description; its path.
  std::string fixture(const std::string& name, const std::string& description) {
    std::string error;
    EXPECT_TRUE(qls_scf_text::write(file(name), description, &error)) << error;
    return file(name);
  }

  // A new editor window at the client's top left, 800 by 500 pixels.
  HWND window() {
    HWND w = wed_qls_entry(frame_, client, MwModuleInstance("wed"));
    EXPECT_NE(w, nullptr);
    MoveWindow(w, 0, 0, 800, 500, TRUE);
    windows_.push_back(w);
    return w;
  }
  // The shell's load message: the hierarchy id the window answers.
  std::intptr_t load(HWND w, const std::string& path, std::intptr_t hrw_id = 0) {
    wed_file_request r{0, hrw_id != 0 ? hrw_id : ++next_hrw_id_, path.c_str()};
    const auto answer = static_cast<std::intptr_t>(SendMessage(w, WED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&r)));
    pump();
    return answer;
  }
  HWND open(const std::string& path) {
    HWND w = window();
    EXPECT_NE(load(w, path), 0) << path;
    return w;
  }
  LRESULT file_message(HWND w, UINT message, const std::string& path) {
    wed_file_request r{0, wed_c_inst_get_hrw_id(w), path.c_str()};
    return SendMessage(w, message, 0, reinterpret_cast<LPARAM>(&r));
  }

  static wed_dsp_inst* dsp(HWND w) { return wed_c_inst_get_dsp_id(w); }
  static wed_db_id doc(HWND w) { return wed_c_inst_get_db_id(w); }
  // A pixel of the window's client area as 0x00BBGGRR.
  static COLORREF pixel(HWND w, int x, int y) { return GetPixel(dsp(w)->hdc, x, y); }
  // Repaints the whole window now.
  static void repaint(HWND w) {
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
  }

  qls_test::TempDir dir_;
  HWND frame_ = nullptr;
  std::vector<HWND> windows_;
  std::intptr_t next_hrw_id_ = 100;
};

}  // namespace wed_wtest
