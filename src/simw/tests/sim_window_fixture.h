// The Simulator window on the headless window layer: a stand-in shell (a
// frame with the simulator's menu and an MDI client) around the window,
// opened on a project with a netlist and a channel file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "simw/sim_resources.h"
#include "simw/sim_window_ui.h"
#include "simw/tests/sim_test_support.h"

namespace sim_window_test {

inline HWND client = nullptr;
inline std::vector<std::string> loads;

inline void pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

inline LRESULT frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  struct load_record {
    std::int32_t reserved;
    std::intptr_t hierarchy_id;
    const char* path;
  };
  switch (message) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT ccs{nullptr, 5000};
      client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame,
                            nullptr, nullptr, &ccs);
      return 0;
    }
    case SIM_QLSM_CLOSE: {
      auto tool = reinterpret_cast<HWND>(lparam);
      if (tool != nullptr && SendMessage(tool, SIM_QLSM_CLOSE_QUERY, 0, 0) != 0) SendMessage(tool, SIM_QLSM_CLOSE, 1, 0);
      return 1;
    }
    case SIM_QLSM_LOAD_FILE: loads.emplace_back(reinterpret_cast<const load_record*>(lparam)->path); return 0;
    case SIM_QLSM_IS_TASK_RUNNING: return 0;
    default: break;
  }
  if (message > WM_USER && message < WM_USER + 100) return 0;
  return DefFrameProc(frame, client, message, wparam, lparam);
}

class SimulatorWindow : public sim_test::SimTest {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetScreenSize(1024, 768);
    MwRegisterControls();
    MwSetMessageBoxHook(msg_test::box_hook);  // boxes answer as the recording shell says
    loads.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "SimTestFrame";
    RegisterClass(&wc);
    HINSTANCE instance = MwModuleInstance("sim");
    sim_register_resources(instance);
    frame_ = CreateWindow("SimTestFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 740, nullptr,
                          LoadMenu(instance, "qlsmenu"), nullptr, nullptr);
    ASSERT_EQ(sim_qls_init(frame_, client, instance), 1);
  }
  // Opens the window on the project as the shell does.
  void open() {
    window_ = sim_qls_entry(frame_, client, MwModuleInstance("sim"));
    ASSERT_NE(window_, nullptr);
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window_), 0);
    SendMessage(window_, SIM_QLSM_INIT_APP, 0, 0);
    pump();
  }
  void TearDown() override {
    if (window_ != nullptr && IsWindow(window_)) SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window_), 0);
    sim_terminate();
    sim_qls_exit();
    MwResetWindows();
  }
  UINT menu_state(int id) { return GetMenuState(GetMenu(frame_), static_cast<UINT>(id), MF_BYCOMMAND); }
  bool grayed(int id) { return (menu_state(id) & MF_GRAYED) != 0; }
  static std::string text_of(HWND control) {
    char text[1025] = "";
    GetWindowText(control, text, sizeof text);
    return text;
  }

  HWND frame_ = nullptr;
  HWND window_ = nullptr;
};

}  // namespace sim_window_test
