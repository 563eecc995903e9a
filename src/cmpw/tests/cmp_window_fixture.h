// The Compiler window's tests on the window layer (headless): a stand-in
// shell (a frame with an MDI client that answers the supervisor messages the
// window sends), the window on a project in a scratch directory with
// recording stage services, and a script that drives a modal dialog by
// keys, one step per timer tick.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cmp_test_support.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"

namespace cmp_window_test {

using cmp_test::Fakes;

inline HWND client = nullptr;
inline std::vector<std::string> boxes;
inline std::vector<std::string> loads;
inline std::uint32_t fake_ticks = 0;

inline std::uint32_t ticking() { return fake_ticks += 300; }
inline std::int64_t seconds() { return 1000; }

// The shell's load-file record.
struct load_record {
  std::int32_t reserved;
  std::intptr_t hierarchy_id;
  const char* path;
};

inline void pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

inline LRESULT frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT ccs{nullptr, 5000};
      client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame,
                            nullptr, nullptr, &ccs);
      return 0;
    }
    case CMP_QLSM_CLOSE: {
      auto tool = reinterpret_cast<HWND>(lparam);
      if (tool != nullptr && SendMessage(tool, 1047, 0, 0) != 0) SendMessage(tool, CMP_QLSM_CLOSE, 1, 0);
      return 1;
    }
    case CMP_QLSM_YIELD: pump(); return 0;
    case 1033: loads.emplace_back(reinterpret_cast<const load_record*>(lparam)->path); return 0;
    case 1066: return 1;  // the project may be compiled
    default: break;
  }
  if (message > WM_USER && message < WM_USER + 100) return 0;
  return DefFrameProc(frame, client, message, wparam, lparam);
}

inline int box_hook(HWND, LPCSTR text, LPCSTR, UINT style) {
  boxes.emplace_back(text);
  return MwMessageBoxDefaultAnswer(style);
}

// Runs steps of a script one per timer tick while a modal dialog runs; each
// step gets the dialog and may queue keys for it.
class DialogScript {
 public:
  using Step = std::function<void(HWND dialog)>;
  explicit DialogScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    current() = this;
    timer_ = SetTimer(nullptr, 0, 20, tick);
  }
  ~DialogScript() {
    KillTimer(nullptr, timer_);
    current() = nullptr;
  }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

 private:
  static DialogScript*& current() {
    static DialogScript* script = nullptr;
    return script;
  }
  static void tick(HWND, UINT, UINT, DWORD) {
    DialogScript* s = current();
    HWND dialog = GetActiveWindow();
    if (s == nullptr || s->next_ >= s->steps_.size() || dialog == nullptr) return;
    s->steps_[s->next_++](dialog);
  }
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  UINT timer_ = 0;
};

// Script steps: put the focus on a control with its text selected, type, press a key.
inline void focus(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  SetFocus(item);
  SendMessage(item, EM_SETSEL, 0, -1);
}
inline void type(const char* text) {
  for (; *text != '\0'; ++text) MwInputChar(*text);
}
inline void key(int vk) {
  MwInputKey(vk, true);
  MwInputKey(vk, false);
}


class CompilerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetScreenSize(1024, 768);
    MwRegisterControls();
    MwSetMessageBoxHook(box_hook);
    boxes.clear();
    loads.clear();
    old_query_ = ge_set_module_table_query(cmp_test::built_in);
    ge_free_part_and_family_info();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "CmpTestFrame";
    RegisterClass(&wc);
    cmp_register_resources(MwModuleInstance("cmp"));
    frame_ = CreateWindow("CmpTestFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 740, nullptr,
                          LoadMenu(MwModuleInstance("cmp"), "qlsmenu"), nullptr, nullptr);
    ASSERT_EQ(cmp_qls_init(frame_, client, MwModuleInstance("cmp")), 1);
    qls_test::write_file(dir_.file("top.tdf"), "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
    ge_set_src_path(dir_.file("top").c_str());
    ASSERT_EQ(hrw_project_change(dir_.file("top").c_str()), 1);
    cmp_test::fakes() = &fakes_;
    cmp_set_services(cmp_test::recording_services());
    cmp_set_time_sources(ticking, seconds);
    window_ = cmp_qls_entry(frame_, client, MwModuleInstance("cmp"));
    ASSERT_NE(window_, nullptr);
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window_), 0);
    pump();
  }
  void TearDown() override {
    if (IsWindow(window_)) SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window_), 0);
    cmp_set_services(cmp_default_services());
    cmp_set_time_sources(nullptr, nullptr);
    cmp_test::fakes() = nullptr;
    cmp_stop_compile = cmp_aborted_by_user = cmp_num_errors = cmp_num_warnings = 0;
    cmp_opt = cmp_default_opt;
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
    ge_free_part_and_family_info();
    ge_set_module_table_query(old_query_);
    MwResetWindows();
    MwSetMessageBoxHook(nullptr);
  }
  // Runs a settings dialog driven by the script; its result.
  int dialog(const char* name, GeDlgProc procedure, std::vector<DialogScript::Step> steps) {
    DialogScript script(std::move(steps));
    return ge_dialog_box(MwModuleInstance("cmp"), name, window_, procedure);
  }
  void command(int id) { SendMessage(window_, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  UINT state(int id) { return GetMenuState(GetMenu(frame_), static_cast<UINT>(id), MF_BYCOMMAND); }
  bool grayed(int id) { return (state(id) & MF_GRAYED) != 0; }
  bool checked(int id) { return (state(id) & MF_CHECKED) != 0; }

  qls_test::TempDir dir_;
  Fakes fakes_;
  ge_module_table_query old_query_ = nullptr;
  HWND frame_ = nullptr;
  HWND window_ = nullptr;
};


}  // namespace cmp_window_test
