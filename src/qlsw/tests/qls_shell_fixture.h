// A running shell for the windowed tests: the frame, its bars and the init
// menu, started as WinMain starts them (without a display), with the
// program's library modules and fake tool modules in place of the tools.
//
// Each fake tool keeps the tool-window contract: its window registers,
// reports activation and destruction, closes on QLSM_CLOSE (1), and answers
// the file messages from its state (a file that is "modified", the id it
// answers, whether it may close).  Message boxes are answered from a script
// and recorded.  The shell lives once per process (ctest runs every test in
// a process of its own); a test that ends the program ends its shell.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_unbuilt_modules.h"
#include "support/qls_testutil.h"

namespace shell_test {

// --- Message boxes ---------------------------------------------------------------------------

struct box {
  std::string text;
  UINT style;
};

inline std::vector<box>& boxes() {
  static std::vector<box> b;
  return b;
}
inline std::deque<int>& answers() {  // IDOK, IDYES, ... in order; IDOK/IDYES when empty
  static std::deque<int> a;
  return a;
}

inline int answer_box(HWND, LPCSTR text, LPCSTR, UINT style) {
  boxes().push_back({text != nullptr ? text : "", style});
  if (!answers().empty()) {
    const int a = answers().front();
    answers().pop_front();
    return a;
  }
  return (style & 0xF) == MB_YESNOCANCEL || (style & 0xF) == MB_YESNO ? IDYES : IDOK;
}

// The texts of the boxes shown since the last call.
inline std::vector<std::string> take_boxes() {
  std::vector<std::string> texts;
  for (const box& b : boxes()) texts.push_back(b.text);
  boxes().clear();
  return texts;
}

// --- Fake tools ------------------------------------------------------------------------------

// What a fake tool window knows and answers.
struct fake_window {
  std::string module;
  std::intptr_t hierarchy_id = 0;
  std::string path;
  bool modified = false;
  int load_answer_offset = 0;  // QLSM_LOAD_FILE answers the id plus this (-id: 0)
  bool may_close = true;       // QLSM_CLOSE_QUERY
  bool agrees_to_design_change = true;
  std::vector<UINT> log;       // supervisor codes it received, in order
  std::vector<std::string> saved;  // paths it saved
  std::vector<UINT> commands;      // its WM_COMMAND ids
};

// A supervisor code as a window received it, with its arguments.
struct delivery {
  HWND window;
  UINT code;
  WPARAM wparam;
  LPARAM lparam;
};

// Every supervisor code the fake tools received, in order (kept after a
// window went).
inline std::vector<delivery>& deliveries() {
  static std::vector<delivery> d;
  return d;
}

inline std::map<HWND, fake_window>& windows() {
  static std::map<HWND, fake_window> w;
  return w;
}

// Every file a fake editor saved, in order (the windows themselves go on close).
inline std::vector<std::string>& saved_files() {
  static std::vector<std::string> s;
  return s;
}

inline fake_window* fake(HWND window) {
  auto it = windows().find(window);
  return it == windows().end() ? nullptr : &it->second;
}

// Answers of the file messages.
inline LRESULT file_message(HWND window, fake_window& w, UINT message, const file_msg_rec& r) {
  switch (message) {
    case QLSM_LOAD_FILE:
      if (w.load_answer_offset < 0) return 0;
      w.hierarchy_id = r.hierarchy_id;
      w.path = r.path;
      return r.hierarchy_id + w.load_answer_offset;
    case QLSM_UNLOAD_FILE: return r.hierarchy_id;
    case QLSM_FILE_MODIFIED: return w.modified ? 0x10000 : 0;
    case QLSM_QUERY_FILE_SAVE: return 1;
    case QLSM_SAVE_FILE:
      w.saved.push_back(r.path);
      saved_files().push_back(r.path);
      w.modified = false;
      w.hierarchy_id = r.hierarchy_id;
      return r.hierarchy_id;
    default: return DefMDIChildProc(window, message, 0, 0);
  }
}

inline LRESULT fake_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND frame = qls_get_frame_window();
  fake_window* w = fake(window);
  if (w != nullptr && message >= QLSM_FIRST && message <= QLSM_LAST) {
    w->log.push_back(message);
    deliveries().push_back({window, message, wparam, lparam});
  }
  switch (message) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lparam);
      windows()[window].module = MwModuleName(cs->hInstance);
      SendMessage(frame, QLSM_MDI_CHILD_CREATE, reinterpret_cast<WPARAM>(cs->hInstance),
                  reinterpret_cast<LPARAM>(window));
      break;
    }
    case WM_MDIACTIVATE:
      SendMessage(frame, QLSM_MDI_CHILD_ACTIVATE, reinterpret_cast<HWND>(lparam) == window ? 1 : 0,
                  reinterpret_cast<LPARAM>(window));
      break;
    case WM_DESTROY:
      SendMessage(frame, QLSM_MDI_CHILD_DESTROY, 0, reinterpret_cast<LPARAM>(window));
      windows().erase(window);
      break;
    case WM_CLOSE: SendMessage(frame, QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window)); return 0;
    case WM_COMMAND:
      if (w != nullptr) w->commands.push_back(LOWORD(wparam));
      return 0;
    case QLSM_CLOSE:
      if (wparam == 1) SendMessage(GetParent(window), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
      return 0;
    case QLSM_CLOSE_QUERY: return w != nullptr && w->may_close ? 1 : 0;
    case QLSM_QUERY_DESIGN_CHANGE: return w != nullptr && w->agrees_to_design_change ? 1 : 0;
    case QLSM_CHANGE_HRW_ID: {  // an editor takes the new id and answers it
      const auto& change = *reinterpret_cast<const hierarchy_change_rec*>(lparam);
      if (w == nullptr || w->hierarchy_id != change.old_id) return 0;
      w->hierarchy_id = change.new_id;
      return change.new_id;
    }
    case QLSM_LOAD_FILE:
    case QLSM_UNLOAD_FILE:
    case QLSM_FILE_MODIFIED:
    case QLSM_QUERY_FILE_SAVE:
    case QLSM_SAVE_FILE:
      if (w == nullptr) return 0;
      return file_message(window, *w, message, *reinterpret_cast<const file_msg_rec*>(lparam));
    default: break;
  }
  return DefMDIChildProc(window, message, wparam, lparam);
}

inline HWND fake_entry(HWND, HWND client, HINSTANCE instance) {
  return CreateMDIWindow("qls_fake_tool", "", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         client, instance, 0);
}

inline int fake_dll_entry() { return 1; }

struct fake_module {
  const char* name;
  int module_id;
  int type;
  int kind;
  int edits;
  int copies;
  const char* menu_text;
  const char* prefix;
};

// The fake tools, in table order: an editor of text designs (several
// windows), the compiler, the simulator, a hierarchy display and a
// floorplan editor; then, in the table of every tool kind only, the timing
// analyzer and the programmer.
inline const fake_module kFakes[] = {
    {"fked", 120, 3, 1, 39, 1, "&Fake Editor", "FKE"},
    {"fkcmp", 121, 4, 0, 0, 0, "&Compiler", "CMP"},
    {"fksim", 122, 5, 0, 0, 0, "S&imulator", "SIM"},
    {"fkhd", 123, 8, 0, 0, 0, "&Hierarchy Display", "HRW"},
    {"fkfp", 124, 13, 0, 0, 1, "&Floorplan Editor", "AED"},
    {"fktan", 125, 11, 0, 0, 0, "&Timing Analyzer", "TAN"},
    {"fkpgm", 126, 6, 0, 0, 0, "&Programmer", "PGM"},
};

template <int I>
int fake_attributes(mapp_attrib_rec* a) {
  const fake_module& m = kFakes[I];
  *a = mapp_attrib_rec{};
  a->module_id = static_cast<std::int16_t>(m.module_id);
  a->version = 1;
  a->module_type = m.type;
  a->editor_kind = m.kind;
  a->file_types[0] = m.edits;
  a->several_copies = m.copies;
  a->init_priority = 32768;
  a->exit_priority = 32768;
  std::strcpy(a->menu_text, m.menu_text);
  std::strcpy(a->prefix, m.prefix);
  return 1;
}

// The program's own rows without its tools, the programmer's row standing
// for a tool that is not built (its placeholder), then the fakes.  With
// every_tool the programmer's row gives way too, and the table has a fake
// of every tool kind the shell forwards requests to.
inline const qls_dll_row* test_table(bool every_tool = false) {
  static std::vector<qls_dll_row> tables[2];
  std::vector<qls_dll_row>& rows = tables[every_tool ? 1 : 0];
  if (!rows.empty()) return rows.data();
  static const char* const kTools[] = {"aed", "wed", "cmp", "ged", "hrwddsp",
                                       "sed", "sim", "tan", "ted", "pgm"};
  for (const qls_dll_row* row = qls_dll_table; row->name != nullptr; ++row) {
    bool tool = false;
    for (int t = 0; t < 10; ++t) tool = tool || std::strcmp(row->name, kTools[t]) == 0;
    if (!tool) rows.push_back(*row);
    else if (!every_tool && std::strcmp(row->name, "pgm") == 0)
      rows.push_back({"pgm", qls_unbuilt_dll_entry, qls_unbuilt_attributes<49>, qls_unbuilt_init,
                      qls_unbuilt_entry<49>, qls_unbuilt_exit, nullptr, nullptr});
  }
  qls_attributes_proc attributes[] = {fake_attributes<0>, fake_attributes<1>, fake_attributes<2>,
                                      fake_attributes<3>, fake_attributes<4>, fake_attributes<5>,
                                      fake_attributes<6>};
  for (int i = 0; i < (every_tool ? 7 : 5); ++i)
    rows.push_back({kFakes[i].name, fake_dll_entry, attributes[i], nullptr, fake_entry, nullptr, nullptr, nullptr});
  rows.push_back({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  return rows.data();
}

// The fake editor's own menus: File (merged with the shell's) and Edit.
inline void register_fake_menus() {
  WNDCLASS wc{};
  wc.lpfnWndProc = fake_proc;
  wc.cbWndExtra = sizeof(void*);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_WINDOW + 1));
  wc.lpszClassName = "qls_fake_tool";
  RegisterClass(&wc);
  HINSTANCE editor = MwModuleInstance("fked");
  MwRegisterMenu(editor, "qlsmenu",
                 {{MF_POPUP, 0, "F&ile"},
                  {MF_STRING, 0x4001, "&Save\tCtrl+S"},
                  {MF_STRING | MF_END, 0x4002, "&Fake Export..."},
                  {MF_POPUP | MF_END, 0, "&Edit"},
                  {MF_STRING | MF_END, 0x4003, "&Undo"}});
  MwRegisterAccelerators(editor, "accelerators",
                         {{FVIRTKEY | FCONTROL, 'U', 0x4003}, {FVIRTKEY | FCONTROL, 'O', 0x4004}});
}

// --- The shell ------------------------------------------------------------------------------

// Runs what is queued (posted messages, due timers).
inline void pump() { qls_msg_yield(); }

inline HWND open_tool(int type, int kind = 0) {
  HWND w = reinterpret_cast<HWND>(SendMessage(qls_get_frame_window(), QLSM_CREATE_APP, type, kind));
  pump();
  return w;
}

inline HWND active_tool() {
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  return active;
}

// Sends a file message to the frame.
inline LRESULT frame_file_message(UINT code, std::intptr_t hierarchy_id, const std::string& path) {
  file_msg_rec r{0, hierarchy_id, path.c_str()};
  return SendMessage(qls_get_frame_window(), code, 0, reinterpret_cast<LPARAM>(&r));
}

inline std::string menu_string(HMENU menu, int position) {
  char text[300] = "";
  GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return text;
}

// The texts of a menu's items ("-" for a separator).
inline std::vector<std::string> menu_texts(HMENU menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const bool separator = GetSubMenu(menu, i) == nullptr &&
                           (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    texts.push_back(separator ? "-" : menu_string(menu, i));
  }
  return texts;
}

class ShellTest : public ::testing::Test {
 protected:
  // settings: extra [system] keys written before the start; table: the
  // module table (test_table() when null).
  // A shell runs once per process: a suite that comes after another's
  // start finds that shell (running, or ended by a test).
  static void start(const std::vector<std::pair<const char*, const char*>>& settings = {},
                    const qls_dll_row* table = nullptr) {
    if (started_) return;
    dir = std::make_unique<qls_test::TempDir>();
    ge_put_cfg("REGTEST", "ON");
    for (const auto& [key, value] : settings) ge_put_cfg(key, value);
    MwSetMessageBoxHook(answer_box);
    register_fake_menus();
    qls_set_dll_table(table != nullptr ? table : test_table());
    HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_EQ(qls_create_shell_windows(instance, SW_SHOWNORMAL), 1);
    qls_start_windowed_session(instance, "");
    started_ = true;
    pump();
    take_boxes();
  }
  static void SetUpTestSuite() { start(); }
  // A shell runs once per process: after a test ended it, the tests that
  // follow in the same process cannot run (ctest gives each its own).
  static bool ended() { return started_ && !IsWindow(qls_get_frame_window()); }
  // A shell still running keeps its folder for the suites after this one;
  // the folder goes with the process.
  static void TearDownTestSuite() {
    if (started_ && !ended()) return;
    MwSetMessageBoxHook(nullptr);
    dir.reset();
  }
  void SetUp() override {
    if (ended()) GTEST_SKIP() << "the shell ended in an earlier test of this process";
    answers().clear();
    take_boxes();
  }
  // No test may leave an internal error behind.
  void TearDown() override {
    for (const box& b : boxes()) EXPECT_EQ(b.text.find("Internal Error"), std::string::npos) << b.text;
  }

  static HWND frame() { return qls_get_frame_window(); }
  static HWND client() { return qls_get_client_window(); }
  static std::string file(const std::string& name) { return dir->file(name); }

  static inline std::unique_ptr<qls_test::TempDir> dir;
  static inline bool started_ = false;
};

}  // namespace shell_test

// --- The Open dialog ---------------------------------------------------------------------------

namespace shell_test {

inline std::string open_answer;  // what the Open dialog hands back ("" = Cancel)
inline int open_dialogs = 0;     // how often the shell asked for it

}  // namespace shell_test

// The Open dialog of the application UI services, answered by the test: no
// shell test waits in the modal dialog itself.  Defined once in each test
// program, whose one source file includes this header.
int ffd_dlg_open(HWND, const char*, const char*, char* out, int size) {
  ++shell_test::open_dialogs;
  ge_strncpy(out, shell_test::open_answer.c_str(), size);
  return shell_test::open_answer.empty() ? 0 : 1;
}
