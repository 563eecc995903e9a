// The Compiler window in a stand-in shell, with the SVF writer plugged in
// and the SVF test parts in the project directory, which is also the
// program directory:
//
//   svf_sample <project directory>
//
// It reports "ready" once the window is shown; the test then drives
// Utilities > Create SVF File... with the keyboard.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cmpw/cmp.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_bdb_module.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "mw/mw_x11.h"
#include "plug/plug.h"
#include "support/svf_parts.h"

namespace {

// main builds an MDI frame, initialises the message, database and compiler modules against it,
// opens the compiler tool as a child and then runs the message loop. The three handles are shared
// with frame_proc: client is filled while the frame is being created, tool only once cmp_qls_entry
// returns, so commands arriving earlier are dropped. A missing argument, failed part set-up and a
// null tool exit with 2, 3 and 4.
HWND frame = nullptr;
HWND client = nullptr;
HWND tool = nullptr;

LRESULT frame_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT ccs{nullptr, 5000};
      // WM_CREATE arrives inside main's CreateWindow call, so client is set before main hands it
      // to the modules. The zero size is enough because DefFrameProc fits the MDI client to the
      // frame on WM_SIZE.
      client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, h, nullptr,
                            nullptr, &ccs);
      return 0;
    }
    case WM_COMMAND:
      if (tool != nullptr) SendMessage(tool, WM_COMMAND, wparam, lparam);
      return 0;
    case 1066: return 1;  // QLSM_QUERY_PROJECT_SAVE: nothing to save
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  // WM_USER is 1024, so 1025 to 1123 are answered 0 here, except 1066, which has already returned
  // 1.
  if (message > WM_USER && message < WM_USER + 100) return 0;
  return DefFrameProc(h, client, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  plug_subsystems();
  MwMainwinInit(argc, argv, 1, MW_INIT_PROGRAM | MW_INIT_OWN_WINDOWS, "Ovanti Corporation");
  if (argc < 2) return 2;
  const std::string project = argv[1];
  const std::string installed = std::filesystem::absolute(argv[0]).parent_path().string();
  if (!svftest::set_up_parts(project, installed)) return 3;
  HINSTANCE inst = GetModuleHandleA(nullptr);
  MwRegisterControls();
  WNDCLASS wc{};
  wc.lpfnWndProc = frame_proc;
  wc.hInstance = inst;
  // A class background may be a system colour index plus one instead of a brush handle.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = "SvfSampleFrame";
  RegisterClass(&wc);
  frame = CreateWindow("SvfSampleFrame", "SVF Sample", WS_OVERLAPPEDWINDOW, 20, 20, 900, 600, nullptr, nullptr, inst,
                       nullptr);
  ge_mdi_frame_window = frame;
  ge_mdi_client_window = client;
  msg_qls_init(frame, client, MwModuleInstance("msg"));
  ShowWindow(frame, SW_SHOWNORMAL);
  UpdateWindow(frame);
  ge_set_src_path((project + "/design.tdf").c_str());
  hdb_qls_init(frame, client, MwModuleInstance("hdb"));
  hrwbdb_qls_init(frame, client, MwModuleInstance("hrwbdb"));
  hrw_project_change((project + "/design.tdf").c_str());
  cmp_qls_init(frame, client, MwModuleInstance("cmp"));
  tool = cmp_qls_entry(frame, client, MwModuleInstance("cmp"));
  if (tool == nullptr) return 4;
  SetMenu(frame, LoadMenu(MwModuleInstance("cmp"), "qlsmenu"));
  MoveWindow(tool, 10, 10, 700, 420, TRUE);
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(tool), 0);
  UpdateWindow(tool);
  std::printf("ready\n");
  // A piped stdout is fully buffered, so unflushed text would stay unseen while the loop runs.
  std::fflush(stdout);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  MwMainwinClose(inst, 1, 0);
  // WM_QUIT carries the value given to PostQuitMessage, so closing the frame exits with 0.
  return int(msg.wParam);
}
