// The Programmer window on the headless window layer: a stand-in shell (a
// frame with the Programmer's menu and an MDI client that records the
// supervisor messages it gets) around the window, the installed parts'
// data, a project directory in a scratch folder, the messages recorded,
// and the programming unit model as the hardware when a test asks for it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "msgw/tests/msg_test_support.h"
#include "mw/mw_windows.h"
#include "pgmw/win/pgm_win_internal.h"
#include "support/pgm_unit_model.h"
#include "support/qls_testutil.h"
#include "tlmw/tlm.h"

namespace pgmwin_test {

// Runs the Programmer against a substitute shell and keeps what it sends up in these shared logs.
// SetUp clears the logs and restores the canned answers, then creates the frame, whose WM_CREATE
// fills client, and only after that hands both handles to pgm_qls_init. A test picks the hardware,
// writes any file it needs and calls open(), because the window reads both while opening. Dialog
// tests queue steps that a timer callback plays into the active window.
inline HWND client = nullptr;
inline std::vector<UINT> supervisor;
inline std::vector<std::string> design_changes, queried, loads;
inline LRESULT query_answer = 1;
inline LRESULT task_running = 0;

// Steps run one per timer tick while a modal dialog runs.
using Step = std::function<void(HWND dialog)>;
inline std::vector<Step> pending_steps;
// With no active window the tick does nothing and the step stays queued for a later tick, so steps
// wait until the dialog is up.
inline void next_step(HWND, UINT, UINT, DWORD) {
  HWND dialog = GetActiveWindow();
  if (dialog == nullptr || pending_steps.empty()) return;
  // The step is copied and taken off the queue before it runs. It may dispatch messages itself,
  // and a tick arriving meanwhile must find the next step at the front, not this one again.
  Step step = pending_steps.front();
  pending_steps.erase(pending_steps.begin());
  step(dialog);
}
// Returns how many steps were not played, so 0 means the action kept a window active long enough
// for all of them. With two steps and a dialog that closes after the first, the result is 1.
inline int with_steps(std::vector<Step> steps, const std::function<void()>& action) {
  pending_steps = std::move(steps);
  // A timer without a window ignores the id passed in; KillTimer needs the one returned here.
  const UINT timer = SetTimer(nullptr, 0, 5, next_step);
  action();
  KillTimer(nullptr, timer);
  return static_cast<int>(pending_steps.size());
}
// Sends only the notification a button would send, so the control's own check state does not
// change.
inline Step click(int id) {
  return [id](HWND d) { SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, id))); };
}
// The value is captured by copy because the step runs later, from the timer.
inline Step text(int id, std::string value, WORD code = EN_CHANGE) {
  return [id, value, code](HWND d) {
    SetDlgItemText(d, id, value.c_str());
    SendMessage(d, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
  };
}
inline Step look(std::function<void(HWND)> check) { return check; }
inline std::string item_text(HWND d, int id) {
  char t[2048] = "";
  GetDlgItemText(d, id, t, sizeof t);
  return t;
}

// Runs what is posted.
inline void pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// Messages outside the hundred codes from WM_USER go to DefFrameProc, which needs client for the
// MDI handling.
inline LRESULT frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{nullptr, 5000};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame, nullptr,
                          nullptr, &ccs);
    return 0;
  }
  if (message >= WM_USER && message < WM_USER + 100) {
    supervisor.push_back(message);
    switch (message) {
      case PGM_QLSM_DESIGN_CHANGE: design_changes.emplace_back(reinterpret_cast<const char*>(lparam)); return 1;
      case PGM_QLSM_QUERY_DESIGN_CHANGE: queried.emplace_back(reinterpret_cast<const char*>(lparam)); return query_answer;
      case PGM_QLSM_LOAD_FILE: {
        // Mirrors the block behind lparam; the field order and sizes must match the sender's,
        // since path is found by its offset. With 8-byte pointers, padding after reserved puts it
        // at offset 16.
        struct load_record {
          std::int32_t reserved;
          std::intptr_t hierarchy_id;
          const char* path;
        };
        loads.emplace_back(reinterpret_cast<const load_record*>(lparam)->path);
        return 0;
      }
      case PGM_QLSM_IS_TASK_RUNNING: return task_running;
      default: return 0;
    }
  }
  return DefFrameProc(frame, client, message, wparam, lparam);
}

// The hardware a test starts with.
enum class Hardware { none, unit, cable };

class ProgrammerWindow : public ::testing::Test {
 protected:
  qls_test::TempDir dir;
  msg_test::Shell shell{true};
  HWND frame = nullptr, window = nullptr;

  void SetUp() override {
    MwResetWindows();
    MwSetScreenSize(1024, 768);
    MwRegisterControls();
    supervisor.clear();
    design_changes.clear();
    queried.clear();
    loads.clear();
    query_answer = 1;
    task_running = 0;
    shell.rec.box_answer = IDYES;
    setenv("TMPDIR", dir.path().c_str(), 1);
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    ge_free_part_and_family_info();
    design("counter");
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "PgmTestFrame";
    RegisterClass(&wc);
    instance_ = MwModuleInstance("pgm");
    pgm_register_resources(instance_);
    mapp_attrib_rec attributes{};
    pgm_qls_attributes(&attributes);
    tlm_qls_init(nullptr, nullptr, MwModuleInstance("tlm"));
    tlm_api_load_tools(PGM_MODULE_ID, "PGM", attributes.toolbar_buttons, nullptr, nullptr, nullptr);
    frame = CreateWindow("PgmTestFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 740, nullptr,
                         LoadMenu(instance_, "qlsmenu"), nullptr, nullptr);
    // A fatal failure in SetUp makes the test framework skip the test body.
    ASSERT_EQ(pgm_qls_init(frame, client, instance_), 1);
  }
  void TearDown() override {
    if (window != nullptr && pgm_child_window != nullptr) SendMessage(window, PGM_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window));
    // The Programmer exits while the unit model is still installed, so hardware calls made on the
    // way out still reach the model.
    pgm_qls_exit();
    pgm_unit::uninstall();
    // The configuration outlives a test, so these keys are cleared to keep the next one from
    // inheriting them.
    for (const char* key : {"PROGRAMMER_DRIVER", "PROGRAMMER_ADDRESS", "PROGRAMMER_COM_PORT", "PROGRAMMER_BAUD_RATE",
                            "MULTI_DEVICE_JTAG", "HANDLER_INTERFACE", "PROGRAMMER_TESTING", "PROGRAMMER_SHOW_FILE_TYPE",
                            "PROGRAMMER_LOG", "PGM_JTAG_COUNT"})
      ge_put_cfg(key, nullptr);
    ge_free_part_and_family_info();
    unsetenv("TMPDIR");
    EXPECT_EQ(pgm_memory_allocations, 0) << "the counted memory balances";
  }

  std::string file(const std::string& name) const { return dir.file(name); }
  // The project's top design file.
  void design(const std::string& name) {
    qls_test::write_file(file(name + ".tdf"), "SUBDESIGN " + name + " ( ) BEGIN END;\n");
    ge_set_src_path(file(name + ".tdf").c_str());
  }
  // The hardware of the next opening.
  void hardware(Hardware h, int adapter = 12) {
    if (h == Hardware::none) {
      ge_put_cfg("PROGRAMMER_DRIVER", "NONE");
      return;
    }
    pgm_unit::install();
    pgm_unit::unit().as_cable = h == Hardware::cable;
    pgm_unit::unit().adapter_type = adapter;
    ge_put_cfg("PROGRAMMER_DRIVER", pgm_unit::kDriverFile);
    ge_put_cfg("PROGRAMMER_ADDRESS", "280");
  }
  // Writes a POF of a part with blank data into the project directory.
  void make_pof(const std::string& part, const std::string& name) {
    // Builds the part in pgm_single_tree_info, the same record the open window uses, so call it
    // while no window holds a loaded file.
    pgm_install_window_caller();
    pgm_tree_info = &pgm_single_tree_info;
    ASSERT_EQ(pgm_generate_tree(part.c_str(), 0), 1) << texts();
    ASSERT_EQ(pgm_write_object_file(file(name).c_str(), 0), 1) << texts();
    pgm_free_all_trees(&pgm_single_tree_info, 1);
    // An empty record makes the next open() load the file from disk instead of finding leftovers.
    pgm_single_tree_info = pgm_tree_info_rec{};
  }
  // Opens the window as the shell does.
  void open() {
    window = pgm_qls_entry(frame, client, instance_);
    ASSERT_NE(window, nullptr);
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    SendMessage(window, PGM_QLSM_START, 0, 0);
  }
  void close() {
    if (window != nullptr) SendMessage(window, PGM_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window));
    window = nullptr;
  }
  bool enabled(HWND control) const { return IsWindowEnabled(control) != 0; }
  // On Windows an id that is not in the menu returns all bits set, so it also counts as grayed.
  bool grayed(int command) const {
    return (GetMenuState(GetMenu(frame), command, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
  bool checked_item(int command) const {
    return (GetMenuState(GetMenu(frame), command, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  // Every text shown: boxes and the message window's lines.
  std::string texts() const {
    // Boxes come first, then the message window's lines, so the order is not the order of
    // appearance.
    std::string out;
    for (const msg_test::Box& b : shell.rec.boxes) out += b.text + "\n";
    for (const msg_test::WindowMessage& m : shell.rec.window) out += m.text + "\n";
    return out;
  }
  bool said(const std::string& part) const { return texts().find(part) != std::string::npos; }

 private:
  HINSTANCE instance_ = nullptr;
};

}  // namespace pgmwin_test
