// The Simulator window on the headless window layer: a stand-in shell (a
// frame with the simulator's menu and an MDI client) around the window,
// opened on a project with a netlist and a channel file.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "mw/mw_windows.h"
#include "simw/sim.h"
#include "tlmw/tlm.h"
#include "simw/sim_resources.h"
#include "simw/sim_window_ui.h"
#include "simw/tests/sim_test_support.h"

namespace sim_window_test {

inline HWND client = nullptr;
inline std::vector<std::string> loads;
inline LRESULT query_file_save_answer = 1;  // the shell's answer to the save query

// Steps run one per timer tick while a modal dialog runs.
using Step = std::function<void(HWND dialog)>;
inline std::vector<Step> pending_steps;
inline void next_step(HWND, UINT, UINT, DWORD) {
  HWND dialog = GetActiveWindow();
  if (dialog == nullptr || pending_steps.empty()) return;
  Step step = pending_steps.front();
  pending_steps.erase(pending_steps.begin());
  step(dialog);
}
// Runs action (which opens a modal dialog) with the steps; the steps left.
inline int with_steps(std::vector<Step> steps, const std::function<void()>& action) {
  pending_steps = std::move(steps);
  const UINT timer = SetTimer(nullptr, 0, 10, next_step);
  action();
  KillTimer(nullptr, timer);
  return static_cast<int>(pending_steps.size());
}
inline Step click(int id) {
  return [id](HWND d) { SendMessage(GetDlgItem(d, id), BM_CLICK, 0, 0); };
}
// Sets an item's text and sends its change notification.
inline Step text(int id, std::string value, WORD code = EN_CHANGE) {
  return [id, value, code](HWND d) {
    SetDlgItemText(d, id, value.c_str());
    SendMessage(d, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
  };
}
inline Step look(std::function<void(HWND)> check) { return check; }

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
    case SIM_QLSM_QUERY_FILE_SAVE: return query_file_save_answer;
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
    query_file_save_answer = 1;
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "SimTestFrame";
    RegisterClass(&wc);
    HINSTANCE instance = MwModuleInstance("sim");
    sim_register_resources(instance);
    // The shell enters the module's toolbar button into the toolbar manager.
    mapp_attrib_rec attributes{};
    sim_qls_attributes(&attributes);
    tlm_qls_init(nullptr, nullptr, MwModuleInstance("tlm"));
    tlm_api_load_tools(SIM_MODULE_ID, "SIM", attributes.toolbar_buttons, nullptr, nullptr, nullptr);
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
