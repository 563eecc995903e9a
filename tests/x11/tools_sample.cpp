// A small program with one tool of the shell on the window layer, driven by
// the tools' display test; an MDI frame plays the shell.
//
//   tools_sample hierarchy <top file>   the Hierarchy Display on that project
//   tools_sample compiler <top file>    the Compiler window; its database
//                                       builder takes about three seconds a stage
//   tools_sample find <top file>        the Find Object dialog on the project's top
//
// It reports on standard output what the test needs:
//   client X Y W H            the tool window's client area on the screen
//   start X Y / stop X Y      the Compiler's buttons (screen)
//   state ...                 the tool's state whenever it changes
//   load PATH / locate PATH   file requests that reached the shell
//   compile end               the compile handed the window back
//   destroyed compiling=N     the tool window went (N: 1 while a compile ran)
// Keys of the frame: F9 closes the tool window.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "cmpw/cmp.h"
#include "cmpw/cmp_internal.h"
#include "ffdw/ffd.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/ddsp/hrw_ddsp.h"
#include "hrw/hrw_bdb_module.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_nav.h"
#include "hrw/hrw_proj_find.h"
#include "hrw/hrw_project.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "mw/mw_x11.h"
#include "plug/plug.h"
#include "tlmw/tlm.h"

namespace {

constexpr int kCloseTool = 0x7001;
HWND frame = nullptr;
HWND client = nullptr;
HWND tool = nullptr;
std::string mode;
std::string last_state;

void say(const char* format, auto... args) {
  std::printf(format, args...);
  std::printf("\n");
  std::fflush(stdout);
}

void report_client() {
  POINT origin{0, 0};
  ClientToScreen(tool, &origin);
  RECT r{};
  GetClientRect(tool, &r);
  say("client %d %d %d %d", int(origin.x), int(origin.y), int(r.right), int(r.bottom));
}

void report_button(const char* name, HWND button) {
  RECT r{};
  GetWindowRect(button, &r);
  say("%s %d %d", name, int((r.left + r.right) / 2), int((r.top + r.bottom) / 2));
}

// The selected files and collapsed nodes of the shown tree.
void count_tree(hdb_inode* node, int* selected, int* collapsed) {
  for (hdb_hid r = node->first_ieditor; r != nullptr; r = r->next_of_inode) *selected += r->selected;
  if (hrw_b_inod_get_collapsed_flag(node)) ++*collapsed;
  for (hdb_inode* c = node->first_child; c != nullptr; c = c->next_sibling) count_tree(c, selected, collapsed);
}

std::string state() {
  if (mode == "hierarchy") {
    hdb_inode* root = hrw_b_inod_get_root_inode_id(HRW_ROOT_ACTIVE, nullptr);
    int selected = 0, collapsed = 0;
    if (root != nullptr) count_tree(root, &selected, &collapsed);
    return "zoom=" + std::to_string(hrw_d_map_get_zoom_level()) + " selected=" + std::to_string(selected) +
           " collapsed=" + std::to_string(collapsed);
  }
  if (mode == "compiler") {
    std::string boxes;
    for (const cmp_box_rec& b : cmp_box) boxes += char('0' + b.run_status);
    return "stage=" + std::to_string(cmp_module_percent_done / 10 * 10) + " meter=" +
           std::to_string(cmp_total_percent_done) + " boxes=" + boxes +
           " compiling=" + std::to_string(cmp_compile_state == 1 ? 1 : 0);
  }
  return {};
}

void watch() {
  const std::string now = state();
  if (now == last_state) return;
  last_state = now;
  say("state %s", now.c_str());
}

HACCEL keys = nullptr;

// The shell's yield: pending messages, with the frame's keys.
void pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (TranslateAccelerator(frame, keys, &m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// The database builder of this sample: about three seconds of work.
int slow_builder(hrw_hnode_id, int, int, int) {
  for (int percent = 0; percent <= 100; percent += 2) {
    mdp_AdvanceMeter(percent);
    watch();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  return 1;
}

LRESULT frame_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT ccs{nullptr, 5000};
      client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, h, nullptr,
                            nullptr, &ccs);
      SetTimer(h, 1, 100, nullptr);
      return 0;
    }
    case WM_TIMER: watch(); return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == kCloseTool && tool != nullptr) {
        SendMessage(tool, WM_CLOSE, 0, 0);
        return 0;
      }
      if (tool != nullptr) SendMessage(tool, WM_COMMAND, wparam, lparam);
      return 0;
    case 1026: {  // QLSM_CLOSE: ask the tool, then close it
      auto window = reinterpret_cast<HWND>(lparam);
      if (window != nullptr && SendMessage(window, 1047, 0, 0) != 0) SendMessage(window, 1026, 1, 0);
      return 1;
    }
    case 1033: {  // QLSM_LOAD_FILE
      const auto* record = reinterpret_cast<const hrw_file_msg*>(lparam);
      say("load %s", record->path);
      return 0;
    }
    case 1034: {  // QLSM_LOCATE
      const auto* where = reinterpret_cast<const hrw_location*>(lparam);
      say("locate %s %s", where->hierarchy_path, where->node_path);
      return 0;
    }
    case 1037:  // QLSM_MDI_CHILD_DESTROY
      say("destroyed compiling=%d", cmp_compile_state == 1 ? 1 : 0);
      tool = nullptr;
      return 0;
    case 1042: pump(); return 0;  // QLSM_YIELD
    case 1063: say("compile end"); return 0;  // QLSM_TASK_END
    case 1066: return 1;  // QLSM_QUERY_PROJECT_SAVE: nothing to save
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  if (message > WM_USER && message < WM_USER + 100) return 0;
  return DefFrameProc(h, client, message, wparam, lparam);
}

void open_tool(const std::string& top) {
  // The text editor's file types, as the shell registers them.
  ffd_assign_qlsw_editor(GE_FT_TDF, MwModuleInstance("ted"), 1);
  hrw_project_change(top.c_str());
  if (mode == "hierarchy") {
    hrwddsp_qls_init(frame, client, MwModuleInstance("hrwddsp"));
    // The display's buttons go to the toolbar manager, as the shell hands them over.
    tlm_qls_init(frame, client, MwModuleInstance("tlm"));
    mapp_attrib_rec attributes{};
    hrwddsp_qls_attributes(&attributes);
    tlm_api_load_tools(attributes.module_id, attributes.prefix, attributes.toolbar_buttons,
                       attributes.palette_buttons, nullptr, nullptr);
    SetMenu(frame, LoadMenu(MwModuleInstance("hrwddsp"), "qlsmenu"));
    tool = hrwddsp_qls_entry(frame, client, MwModuleInstance("hrwddsp"));
  } else if (mode == "compiler") {
    cmp_service_table services = cmp_default_services();
    services.dbb_entry = slow_builder;
    cmp_set_services(services);
    cmp_qls_init(frame, client, MwModuleInstance("cmp"));
    tool = cmp_qls_entry(frame, client, MwModuleInstance("cmp"));
  }
  if (tool == nullptr) return;
  MoveWindow(tool, 10, 10, 700, 420, TRUE);
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(tool), 0);
  UpdateWindow(tool);
  report_client();
  if (mode == "compiler") {
    report_button("start", cmp_start_window);
    report_button("stop", cmp_stop_window);
  }
}

void find_object() {
  hdb_hid top = hrw_get_project_tree_id();
  hrw_location record{};
  record.hierarchy_node = top;
  hrw_hid_to_hpath(&record);
  hrw_find_object(top, &record, 1);
  say("found");
}

}  // namespace

int main(int argc, char** argv) {
  plug_subsystems();
  MwMainwinInit(argc, argv, 1, MW_INIT_PROGRAM | MW_INIT_OWN_WINDOWS, "Ovanti Corporation");
  if (argc < 3) return 2;
  mode = argv[1];
  HINSTANCE inst = GetModuleHandleA(nullptr);
  MwRegisterControls();
  ge_set_exe_path(argv[0]);
  MwRegisterAccelerators(inst, "KEYS", {{FVIRTKEY, VK_F9, kCloseTool}});
  keys = LoadAccelerators(inst, "KEYS");
  WNDCLASS wc{};
  wc.lpfnWndProc = frame_proc;
  wc.hInstance = inst;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = "ToolsSampleFrame";
  RegisterClass(&wc);
  frame = CreateWindow("ToolsSampleFrame", "Tools Sample", WS_OVERLAPPEDWINDOW, 20, 20, 900, 600, nullptr, nullptr,
                       inst, nullptr);
  ge_mdi_frame_window = frame;
  ge_mdi_client_window = client;
  msg_qls_init(frame, client, MwModuleInstance("msg"));
  ShowWindow(frame, SW_SHOWNORMAL);
  UpdateWindow(frame);
  ge_set_src_path(argv[2]);
  hdb_qls_init(frame, client, MwModuleInstance("hdb"));
  hrwbdb_qls_init(frame, client, MwModuleInstance("hrwbdb"));
  if (mode == "find") {
    hrw_project_change(argv[2]);
    find_object();
  } else {
    open_tool(argv[2]);
  }
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (TranslateAccelerator(frame, keys, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  MwMainwinClose(inst, 1, 0);
  return int(msg.wParam);
}
