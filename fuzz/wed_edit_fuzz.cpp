// Random commands and gestures on a headless editor window: every 4 bytes
// of the input are one step (what, x, y, a modifier), over a fixed file of
// nodes, a bus, a state machine and a comment: a press, move or release of
// the left button with one of the three tools, one of the editor's
// commands.  After every step that ends a
// gesture no lock may be left on the file; at the end the file is saved
// and must read back.  An internal error is a finding.  Dialogs a command
// opens are cancelled by the Escape queued before it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clpw/clp.h"
#include "mw/mw_box.h"
#include "mw/mw_win.h"
#include "mw/mw_windows.h"
#include "support/qls_scratch.h"
#include "tlmw/tlm.h"
#include "wedw/wed.h"
#include "wedw/wed_dsp.h"
#include "wedw/wed_wnd.h"
#include "wedw/wedc_internal.h"

namespace {

int answer_box(HWND, LPCSTR text, LPCSTR, UINT style) {
  if (text != nullptr && std::strncmp(text, "Internal Error", 14) == 0) {
    std::fprintf(stderr, "%s\n", text);
    std::abort();
  }
  return MwMessageBoxDefaultAnswer(style);
}

HWND client = nullptr;

LRESULT CALLBACK frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{nullptr, 5000};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame, nullptr,
                          nullptr, &ccs);
    return 0;
  }
  if (message > WM_USER && message < WM_USER + 100) return message == 1065 ? 1 : 0;
  return DefFrameProc(frame, client, message, wparam, lparam);
}

DWORD clock_now = 0;
DWORD fuzz_clock() { return clock_now; }

void drain() {
  MSG m;
  for (int n = 0; n < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

HWND frame = nullptr;

bool set_up() {
  MwResetWindows();
  MwSetScreenSize(1024, 768);
  MwRegisterControls();
  MwSetMessageBoxHook(answer_box);
  MwSetClock(fuzz_clock);
  WNDCLASS wc{};
  wc.lpfnWndProc = frame_proc;
  wc.lpszClassName = "WedFuzzFrame";
  RegisterClass(&wc);
  frame = CreateWindow("WedFuzzFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 740, nullptr,
                       nullptr, nullptr, nullptr);
  MoveWindow(client, 0, 0, 990, 700, TRUE);
  ge_mdi_frame_window = frame;
  ge_mdi_client_window = client;
  clp_qls_init(frame, client, MwModuleInstance("clp"));
  if (wed_qls_init(frame, client, MwModuleInstance("wed")) != 1) return false;
  tlm_qls_init(frame, client, MwModuleInstance("tlm"));
  mapp_attrib_rec attributes{};
  wed_qls_attributes(&attributes);
  tlm_api_load_tools(attributes.module_id, attributes.prefix, attributes.toolbar_buttons, attributes.palette_buttons,
                     nullptr, nullptr);
  SetMenu(frame, LoadMenu(MwModuleInstance("wed"), "qlsmenu"));
  return true;
}

// The fixed file: nodes a..d, a bus of c and d, a state machine m and a comment.
std::string write_file() {
  const std::string path = qls_scratch::scratch_dir() + "/edit.wdf";
  sca_handle h = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &h, 0);
  sca_begin_read(h);
  sca_begin_edit(h);
  sca_set_channel_end_time(h, 20000);
  std::uint16_t ids[5] = {};
  const char* names[] = {"a", "b", "c", "d", "m"};
  for (int i = 0; i < 5; ++i) {
    scf_node_info info{};
    std::strcpy(info.name, names[i]);
    info.iob_type = SCA_INPUT;
    info.attributes = i == 4 ? 2 : 4;
    sca_create_node(h, &info, 0, &ids[i]);
    const scf_transition wave[] = {sca_transition(3000 + 1000 * static_cast<sca_time>(i), 0),
                                   sca_transition(5000, 1), sca_transition(12000 - 1000 * static_cast<sca_time>(i), 0)};
    sca_delete_transitions(h, ids[i], 0, 20000);
    sca_insert_transitions(h, wave, 3, ids[i], 0);
  }
  std::int32_t idle = -1;
  sca_create_node_value_alias(h, "IDLE", &idle);
  std::uint16_t members[] = {ids[2], ids[3]};
  scf_group_info g{};
  std::strcpy(g.name, "bus[1..0]");
  g.member_count = 2;
  g.members = members;
  std::uint16_t group = 0;
  sca_create_group(h, &g, &group);
  std::uint16_t line = 0;
  sca_create_text_line(h, "note", 4000, &line);
  sca_end_edit(h);
  sca_write_scf(h);
  sca_end_read(h);
  sca_close_scf(h);
  return path;
}

// The editor's commands a step may give (the File menu's are left out).
constexpr int kCommands[] = {0x4200, 0x4201, 0x4202, 0x4203, 0x4204, 0x4205, 0x4206, 0x4207, 0x4208, 0x4209,
                             0x420A, 0x420B, 0x420C, 0x420D, 0x420E, 0x420F, 0x4210, 0x4211, 0x4212, 0x4213,
                             0x4214, 0x4215, 0x4216, 0x4217, 0x4218, 0x4302, 0x4303, 0x4800, 0x4801, 0x4802};

}  // namespace

// Fontconfig keeps records of its own configuration that it frees only at
// its shutdown, after the leak check: blocks allocated inside libfontconfig
// are not findings (the suppression names that library and nothing else),
// every other leak is.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = set_up();
  if (!ready) return 0;
  const std::string path = write_file();
  HWND w = wed_qls_entry(frame, client, MwModuleInstance("wed"));
  if (w == nullptr) return 0;
  MoveWindow(w, 0, 0, 800, 500, TRUE);
  wed_file_request request{0, 1, path.c_str()};
  SendMessage(w, WED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&request));
  wed_c_inst_set_hrw_id(w, 0);
  drain();
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  for (std::size_t at = 0; h != 0 && at + 4 <= size && at < 4 * 200; at += 4) {
    const int what = data[at] % 40;
    const int x = data[at + 1] * 800 / 256;
    const int y = data[at + 2] * 500 / 256;
    const int keys = data[at + 3];
    if (keys & 1) MwInputKey(VK_SHIFT, true);
    if (keys & 2) MwInputKey(VK_CONTROL, true);
    drain();
    const LPARAM point = MAKELPARAM(x, y);
    if (what < 4) {
      SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, point);
    } else if (what < 8) {
      SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, point);
    } else if (what < 10) {
      MwInputKey(VK_ESCAPE, true);
      MwInputKey(VK_ESCAPE, false);
      SendMessage(w, WM_LBUTTONUP, 0, point);
    } else {
      MwInputKey(VK_ESCAPE, true);
      MwInputKey(VK_ESCAPE, false);
      const int command = kCommands[(what - 10 + (keys >> 2)) % (sizeof kCommands / sizeof kCommands[0])];
      SendMessage(w, WM_COMMAND, static_cast<WPARAM>(command), 0);
    }
    // An Escape no dialog took goes unseen: it would switch the tool.
    MSG left;
    while (PeekMessage(&left, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) ||
           PeekMessage(&left, nullptr, WM_KEYUP, WM_KEYUP, PM_REMOVE)) {
      if (left.wParam != VK_ESCAPE) {
        TranslateMessage(&left);
        DispatchMessage(&left);
      }
    }
    if (keys & 1) MwInputKey(VK_SHIFT, false);
    if (keys & 2) MwInputKey(VK_CONTROL, false);
    clock_now += 1000;
    drain();
    // Only an overwrite drag holds the file between its press and release.
    const int state = wed_c_inst_get_state(w);
    if (state != WED_OVRT_NODE_STATE && state != WED_OVRT_MACH_STATE && state != WED_OVRT_GROUP_STATE &&
        (sca_locked_for_read(h) || sca_locked_for_edit(h))) {
      std::fprintf(stderr, "a lock is left after step %zu (what %d, state %d)\n", at / 4, what, state);
      std::abort();
    }
  }
  SendMessage(w, WM_LBUTTONUP, 0, 0);
  drain();
  if (h != 0) {
    if (sca_locked_for_read(h) || sca_locked_for_edit(h)) {
      std::fprintf(stderr, "a lock is left at the end\n");
      std::abort();
    }
    if (wed_b_file_write(wed_c_inst_get_db_id(w), h) != 1) {
      std::fprintf(stderr, "the file was not saved\n");
      std::abort();
    }
    sca_handle back = 0;
    if (sca_create_temp_scf(nullptr, path.c_str(), &back) != SCA_OK) {
      std::fprintf(stderr, "the saved file does not read back\n");
      std::abort();
    }
    sca_close_scf(back);
  }
  SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
  drain();
  return 0;
}
