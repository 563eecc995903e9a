// A stand-in shell for the toolbar tests: a frame on the headless window
// layer that answers the supervisor questions the toolbar manager asks (the
// shell's module id, the active tool's prefix and window) and records what
// the bars send it, a tool window that records its commands, the toolbar,
// palette and status bar made as the shell makes them, and the manager
// started on a layout file of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

namespace tlm_test {

inline constexpr std::uint16_t kShell = 1;
inline constexpr std::uint16_t kModule = 40;  // the test's tool module, prefix "TST"

// A message that reached the frame or the tool window.
struct Sent {
  HWND to;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  std::string text;  // lParam read as a text when the test says it is one
};

struct Shell {
  HWND frame = nullptr;
  HWND tool = nullptr;              // the active tool window, null: none
  std::string prefix = "qls";       // the active tool's prefix
  bool lparam_is_text = false;      // combo-box messages carry their value as text
  std::vector<Sent> sent;
  std::vector<std::string> boxes;
  std::vector<std::string> help_topics;
};
inline Shell shell;

inline void record(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  std::string text;
  if (shell.lparam_is_text && lparam != 0) text = reinterpret_cast<const char*>(lparam);
  shell.sent.push_back(Sent{window, message, wparam, lparam, text});
}

inline LRESULT frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case TLM_QLSM_GET_MODULE_ID: return kShell;
    case TLM_QLSM_GET_ACTIVE_PREFIX:
      std::strncpy(reinterpret_cast<char*>(lparam), shell.prefix.c_str(), TLM_PREFIX_SIZE - 1);
      reinterpret_cast<char*>(lparam)[TLM_PREFIX_SIZE - 1] = '\0';
      return 0;
    case TLM_QLSM_GET_ACTIVE_WINDOW: return reinterpret_cast<LRESULT>(shell.tool != nullptr ? shell.tool : frame);
    case WM_COMMAND:
    case TLM_QLSM_TOOL_DBLCLK: record(frame, message, wparam, lparam); return 0;
    default: return DefWindowProc(frame, message, wparam, lparam);
  }
}

inline LRESULT tool_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) {
    record(window, message, wparam, lparam);
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

inline int box_hook(HWND, LPCSTR text, LPCSTR, UINT) {
  shell.boxes.emplace_back(text != nullptr ? text : "");
  return IDOK;
}

inline bool built_in(std::string_view prefix) {
  return prefix == "tlm" || prefix == "ge" || prefix == "sy" || prefix == "msg";
}

// The layer's clock, moved on by the tests so that separate clicks are
// never taken for a double click.
inline DWORD now = 100000;
inline DWORD test_clock() { return now; }

inline void pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// The frame, the bars and the manager started on `layout` as unix.tlm
// (none: no layout file) and `status` as quellis.sta.
class Bars : public ::testing::Test {
 protected:
  void start(const char* layout, const char* status = nullptr) {
    MwResetWindows();
    MwSetScreenSize(1024, 768);
    MwRegisterControls();
    MwSetClock(test_clock);
    MwSetMessageBoxHook(box_hook);
    ge_set_module_table_query(built_in);
    shell = Shell{};
    if (layout != nullptr) qls_test::write_file(dir_.file("unix.tlm"), layout);
    if (status != nullptr) qls_test::write_file(dir_.file("quellis.sta"), status);
    ge_set_exe_path(dir_.file("quellis").c_str());
    register_class("tlm_test_frame", frame_proc);
    register_class("tlm_test_tool", tool_proc);
    tlm_init();
    shell.frame = CreateWindow("tlm_test_frame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 500, nullptr,
                               nullptr, nullptr, nullptr);
    toolbar_ = tlm_api_create_toolbar(shell.frame);
    palette_ = tlm_api_create_tool_palette(shell.frame);
    status_ = tlm_api_create_status_bar(shell.frame);
    ASSERT_EQ(tlm_qls_init(shell.frame, nullptr, MwModuleInstance("tlm")), 1);
    MoveWindow(palette_, 0, TLM_TOOLBAR_HEIGHT, TLM_PALETTE_WIDTH, 300, TRUE);
  }
  void TearDown() override {
    tlm_qls_exit();
    MwResetWindows();
    MwSetClock(nullptr);
    MwSetMessageBoxHook(nullptr);
    ge_set_module_table_query(nullptr);
  }
  static void register_class(const char* name, WNDPROC procedure) {
    WNDCLASS wc{};
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = name;
    RegisterClass(&wc);
  }
  // Lays out both bars for the active tool, shows and repaints them (as the
  // shell does when a tool is activated).
  void show_bars() {
    tlm_api_set_toolbar();
    tlm_api_set_tool_palette();
    tlm_api_open_toolbar(toolbar_);
    tlm_api_open_tool_palette(palette_);
    tlm_api_open_status_bar(status_);
    tlm_api_draw_toolbar(toolbar_);
    tlm_api_draw_tool_palette(palette_);
    pump();
  }
  // Makes the test module's tool window the active one.
  void activate_tool() {
    shell.tool = CreateWindow("tlm_test_tool", "tool", WS_CHILD | WS_VISIBLE, 40, 60, 300, 200, shell.frame,
                              nullptr, nullptr, nullptr);
    shell.prefix = "TST";
  }

  // Screen point of a point of a bar's client area.
  static POINT on_screen(HWND bar, POINT p) {
    ClientToScreen(bar, &p);
    return p;
  }
  // The middle of a position of the toolbar (area 1) or palette (area 3), in screen coordinates.
  POINT middle_of(int area, int position) {
    POINT p{};
    EXPECT_TRUE(tlm_d_dsp_map_pos_id_to_point(area, position, &p));
    int w = 0, h = 0;
    if (area == TLM_AREA_PALETTE) tlm_d_pal_get_tool_size(area, position, &w, &h);
    else tlm_d_dsp_get_tool_size(area, position, &w, &h);
    return on_screen(area == TLM_AREA_PALETTE ? palette_ : toolbar_, POINT{p.x + w / 2, p.y + h / 2});
  }
  // A mouse event at a screen point, delivered at once.
  static void mouse(UINT message, POINT p) {
    MwInputMouse(message, p.x, p.y);
    pump();
  }
  static void click(POINT p) {
    now += 1000;
    mouse(WM_LBUTTONDOWN, p);
    mouse(WM_LBUTTONUP, p);
  }
  // WM_COMMAND ids that reached a window.
  static std::vector<WPARAM> commands_to(HWND window) {
    std::vector<WPARAM> ids;
    for (const Sent& s : shell.sent)
      if (s.to == window && s.message == WM_COMMAND) ids.push_back(s.wparam);
    return ids;
  }

  qls_test::TempDir dir_;
  HWND toolbar_ = nullptr;
  HWND palette_ = nullptr;
  HWND status_ = nullptr;
};

// A tool descriptor.
inline tlm_tool_desc tool(int id, const char* bitmap, const char* keyword, int toggle = 0) {
  tlm_tool_desc d{};
  d.button_id = id;
  std::strncpy(d.bitmap_name, bitmap, sizeof d.bitmap_name - 1);
  std::strncpy(d.keyword, keyword, sizeof d.keyword - 1);
  d.toggle = toggle;
  d.message = WM_COMMAND;
  d.wparam = static_cast<std::uint32_t>(id);
  return d;
}

}  // namespace tlm_test
