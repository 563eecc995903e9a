// The editor windows on the window layer (headless) under a small stand-in
// shell: an MDI frame that answers the editors' supervisor messages, the
// modules started as the shell starts them, drawings written by the drawing
// database's own writer, and the files opened as the shell opens them (a
// hierarchy node from the project hierarchy, then the load request).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "clrw/clr.h"
#include "gedw/main/gedc_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_bdb_module.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_tree.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "msgw/msg.h"
#include "sedw/sed.h"
#include "support/qls_testutil.h"
#include "tlmw/tlm.h"

namespace gedc_test {

// What the stand-in shell saw and how it answers.
struct Shell {
  std::vector<UINT> notices;          // supervisor messages that reached the frame
  std::vector<std::string> loads;     // paths of the load requests (Edit Symbol)
  std::vector<std::string> boxes;     // texts of the message boxes shown
  std::vector<std::string> names;     // the editors' message names of those boxes ("Q-48-11")
  std::deque<int> answers;            // the next boxes' answers (default when empty)
  std::vector<void*> located;         // hierarchy nodes of the locate requests (Hierarchy Up)
  HWND client = nullptr;
};
inline Shell shell;

inline LRESULT CALLBACK frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT ccs{nullptr, 5000};
      shell.client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame,
                                  nullptr, nullptr, &ccs);
      return 0;
    }
    case GED_QLSM_CLOSE: {
      shell.notices.push_back(message);
      auto tool = reinterpret_cast<HWND>(lparam);
      if (tool != nullptr) SendMessage(tool, GED_QLSM_CLOSE, 1, 0);
      return 1;
    }
    case GED_QLSM_LOCATE: {
      shell.notices.push_back(message);
      shell.located.push_back(reinterpret_cast<const hrw_location*>(lparam)->hierarchy_node);
      return 0;
    }
    case GED_QLSM_LOAD_FILE: {
      shell.notices.push_back(message);
      shell.loads.emplace_back(reinterpret_cast<const ged_file_request*>(lparam)->path);
      return 0;
    }
    default: break;
  }
  if (message > WM_USER && message < WM_USER + 100) {
    shell.notices.push_back(message);
    return 0;
  }
  return DefFrameProc(frame, shell.client, message, wparam, lparam);
}

inline int box_hook(HWND, LPCSTR text, LPCSTR, UINT style) {
  shell.boxes.emplace_back(text != nullptr ? text : "");
  const msg_id id = ged_u_err_last_msg_id();
  shell.names.push_back(std::string(1, msg_id_kind(id)) + "-" + std::to_string(msg_id_module(id)) + "-" +
                        std::to_string(msg_id_number(id)));
  if (shell.answers.empty()) return MwMessageBoxDefaultAnswer(style);
  const int answer = shell.answers.front();
  shell.answers.pop_front();
  return answer;
}

inline void pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

class Editors : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetScreenSize(1024, 768);
    MwRegisterControls();
    MwSetMessageBoxHook(box_hook);
    // The clipboard outlives the editors, as the desktop's does: each test
    // starts with it empty, whatever an earlier test cut or copied.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    shell = Shell{};
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    qls_test::write_file(dir_.file("quellis.ini"), "[system]\n");
    setenv("QUELLIS_INI", dir_.path().c_str(), 1);
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "GedTestFrame";
    RegisterClass(&wc);
    frame_ = CreateWindow("GedTestFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 740, nullptr,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(shell.client, nullptr);
    ge_mdi_frame_window = frame_;
    ge_mdi_client_window = shell.client;
    start(frame_, shell.client);
  }
  void TearDown() override {
    for (HWND w : windows_)
      if (IsWindow(w)) SendMessage(shell.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    pump();
    gedmain_qls_exit();
    geddsp_qls_exit();
    tlm_qls_exit();
    for (const std::string& text : shell.boxes) EXPECT_EQ(text.find("Internal error"), std::string::npos) << text;
    MwResetWindows();
    MwSetMessageBoxHook(nullptr);
    ge_mdi_frame_window = ge_mdi_client_window = nullptr;
    std::filesystem::current_path(old_cwd_);
  }

  // The modules the editors need, started in the shell's order.
  static void start(HWND frame, HWND client) {
    ge_qls_init(frame, client, MwModuleInstance("ge"));
    clr_qls_init(frame, client, MwModuleInstance("clr"));
    hdb_qls_init(frame, client, MwModuleInstance("hdb"));
    hrwbdb_qls_init(frame, client, MwModuleInstance("hrwbdb"));
    gedutil_qls_init(frame, client, MwModuleInstance("gedutil"));
    gio_qls_init(frame, client, MwModuleInstance("gio"));
    gedmain_qls_init(frame, client, MwModuleInstance("gedmain"));
    geddsp_qls_init(frame, client, MwModuleInstance("geddsp"));
    ged_qls_init(frame, client, MwModuleInstance("ged"));
    sed_qls_init(frame, client, MwModuleInstance("sed"));
    // The editors' buttons go to the toolbar manager, as the shell hands them over.
    tlm_qls_init(frame, client, MwModuleInstance("tlm"));
    for (auto attributes_of : {ged_qls_attributes, sed_qls_attributes}) {
      mapp_attrib_rec a{};
      attributes_of(&a);
      tlm_api_load_tools(a.module_id, a.prefix, a.toolbar_buttons, a.palette_buttons, a.combo_boxes, nullptr);
    }
  }

  // A new editor window (0 graphic, 1 symbol), active.
  HWND open_window(int editor) {
    HWND w = editor == GED_GRAPHIC ? ged_qls_entry(frame_, shell.client, MwModuleInstance("ged"))
                                   : sed_qls_entry(frame_, shell.client, MwModuleInstance("sed"));
    EXPECT_NE(w, nullptr);
    windows_.push_back(w);
    SendMessage(shell.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w), 0);
    pump();
    return w;
  }
  // Loads a file into a window as the shell does: its hierarchy node, then
  // the request; the editor's answer (the node, or 0 after a failure).
  std::intptr_t load(HWND w, const std::string& path) {
    hdb_hid node = hrw_load_hierarchy(nullptr, path.c_str());
    ged_file_request request{0, reinterpret_cast<std::intptr_t>(node), path.c_str()};
    const LRESULT answer = SendMessage(w, GED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&request));
    pump();
    return answer;
  }
  // A window showing the file.
  HWND open(int editor, const std::string& path) {
    HWND w = open_window(editor);
    EXPECT_NE(load(w, path), 0) << path;
    return w;
  }
  // The shell's Save (and Save As, with another path): the question first.
  LRESULT save(HWND w, const std::string& path) {
    ged_file_request request{0, reinterpret_cast<std::intptr_t>(ged_c_sys_get_hrw_id(w)), path.c_str()};
    if (SendMessage(w, GED_QLSM_QUERY_FILE_SAVE, 0, reinterpret_cast<LPARAM>(&request)) == 0) return 0;
    return SendMessage(w, GED_QLSM_SAVE_FILE, 0, reinterpret_cast<LPARAM>(&request));
  }
  void command(HWND w, UINT id) {
    SendMessage(w, WM_COMMAND, id, 0);
    pump();
  }
  // The instance record and the display of a window.
  ged_inst& inst(HWND w) { return ged_inst_rec(ged_c_sys_window_index(w)); }
  ged_dsp_id display(HWND w) { return inst(w).dsp_id; }
  gio_drawing_handle drawing(HWND w) { return inst(w).db_id; }
  // Boxes shown since the last call.
  std::vector<std::string> take_boxes() {
    std::vector<std::string> b;
    b.swap(shell.boxes);
    shell.names.clear();
    return b;
  }
  // The message names of the boxes shown since the last call.
  std::vector<std::string> take_names() {
    std::vector<std::string> n;
    n.swap(shell.names);
    shell.boxes.clear();
    return n;
  }

  qls_test::TempDir dir_;
  HWND frame_ = nullptr;
  std::vector<HWND> windows_;
  std::filesystem::path old_cwd_;
};

}  // namespace gedc_test
