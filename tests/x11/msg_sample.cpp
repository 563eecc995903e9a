// A small program with the Message Processor on the window layer, driven by
// the Message Processor display test: an MDI frame plays the shell, and a
// fake compiler reports the messages of a failing compile.  Keys of the
// frame: F8 next message, Ctrl+S Save Messages As, Ctrl+P Print.
// It reports on standard output what the test needs:
//   window L T R B / line H            the Message Processor window (screen) and its line height
//   counter N of M                     whenever the message counter changes
//   locate FILE LINE                   a locate request that reached the shell
//   closed                             when the frame is closed
#include <cstdio>
#include <string>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "msgw/mp/msg_window.h"
#include "mw/mw_windows.h"
#include "mw/mw_x11.h"
#include "tlmw/tlm.h"

namespace {

constexpr int kCompiler = 47;
HWND frame = nullptr;
HWND client = nullptr;
msg_handle compiler = 0;
std::string last_counter;

void say(const char* format, auto... args) {
  std::printf(format, args...);
  std::printf("\n");
  std::fflush(stdout);
}

// The fake compiler's message texts.
const MwStringEntry kCompilerTexts[] = {
    {0, "Compiler"},
    {1, "CMP"},
    {2, "\1ECMP 2\2Syntax error: unexpected '%s' in line %d"},
    {3, "\1WCMP 3\2Design '%s' has no outputs"},
    {4, "\1MCMP 4\2Compilation failed: %d errors, %d warnings"},
};

void report_error(const std::string& file, int line, const char* token) {
  msg_location where;
  msg_clear_location(&where);
  where.kind = 3;
  std::snprintf(where.file, sizeof where.file, "%s", file.c_str());
  where.line = line;
  msg_add_location(compiler, &where);
  msg_msg(compiler, 0x452F0002, token, line);
}

void failing_compile() {
  char design[1024];
  ge_get_src_path(design, "chip", ".tdf");
  msg_init(frame, kCompiler, "Compiler", &compiler);
  msg_reset(compiler);
  report_error(design, 3, "END");
  msg_msg(compiler, 0x572F0003, "chip");
  report_error(design, 7, ";");
  report_error(design, 12, "BEGIN");
  msg_msg(compiler, 0x4D2F0004, 3, 1);
  msg_done(compiler);
}

// Makes the window tall enough for every message, then reports where it is.
void report_window() {
  HWND window = msg_get_handle_record(compiler)->message_window;
  MoveWindow(window, 0, 0, 860, 320, TRUE);
  UpdateWindow(window);
  RECT r{};
  GetWindowRect(window, &r);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  say("window %d %d %d %d", int(origin.x), int(origin.y), int(r.right), int(r.bottom));
  say("line %d", msg_mp.line_height);
}

void watch_counter() {
  HWND window = compiler != 0 ? msg_get_handle_record(compiler)->message_window : nullptr;
  msg_window_state* state = window != nullptr ? msg_state_of(window) : nullptr;
  if (state == nullptr) return;
  char text[64] = "";
  GetWindowText(state->message_counter, text, sizeof text);
  if (text != last_counter) {
    last_counter = text;
    say("counter %s", text);
  }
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
    case WM_TIMER: watch_counter(); return 0;
    case WM_COMMAND: {  // the commands of the keys go to the compiler's messages
      HWND window = compiler != 0 ? msg_get_handle_record(compiler)->message_window : nullptr;
      if (window != nullptr) SendMessage(window, WM_COMMAND, wparam, lparam);
      return 0;
    }
    case QLSM_CREATE_APP: return reinterpret_cast<LRESULT>(msg_qls_entry(h, client, MwModuleInstance("msg")));
    case QLSM_CLOSE: {
      auto tool = reinterpret_cast<HWND>(lparam);
      if (tool != nullptr && SendMessage(tool, QLSM_CLOSE_QUERY, 0, 0) != 0) SendMessage(tool, QLSM_CLOSE, 1, 0);
      return 1;
    }
    case 1031:  // QLSM_GET_INSTANCE: the fake compiler's texts
      return LOWORD(wparam) == kCompiler ? reinterpret_cast<LRESULT>(MwModuleInstance("sample_cmp")) : 0;
    case QLSM_LOCATE: {
      const auto* where = reinterpret_cast<const msg_location*>(lparam);
      say("locate %s %d", where->file, int(where->line));
      return 0;
    }
    case WM_DESTROY:
      say("closed");
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  if (message > WM_USER && message < WM_USER + 100) return 0;
  return DefFrameProc(h, client, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  MwMainwinInit(argc, argv, 1, MW_INIT_PROGRAM | MW_INIT_OWN_WINDOWS, "Ovanti Corporation");
  HINSTANCE inst = GetModuleHandleA(nullptr);
  MwRegisterControls();
  MwRegisterStringTable(MwModuleInstance("sample_cmp"), kCompilerTexts);
  MwRegisterAccelerators(inst, "KEYS",
                         {{FVIRTKEY, VK_F8, IDC_MSG_MESSAGE},
                          {FVIRTKEY | FCONTROL, 'S', IDM_MSG_SAVE_AS},
                          {FVIRTKEY | FCONTROL, 'P', IDM_MSG_PRINT}});
  WNDCLASS wc{};
  wc.lpfnWndProc = frame_proc;
  wc.hInstance = inst;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = "MsgSampleFrame";
  RegisterClass(&wc);
  frame = CreateWindow("MsgSampleFrame", "Message Sample", WS_OVERLAPPEDWINDOW, 20, 20, 900, 600, nullptr, nullptr,
                       inst, nullptr);
  ge_mdi_frame_window = frame;
  ge_mdi_client_window = client;
  msg_qls_init(frame, client, MwModuleInstance("msg"));
  // The toolbar manager holds the Message Processor's buttons, as in the shell.
  tlm_qls_init(frame, client, MwModuleInstance("tlm"));
  mapp_attrib_rec attributes{};
  msg_qls_attributes(&attributes);
  tlm_api_load_tools(static_cast<std::uint16_t>(attributes.module_id), attributes.prefix, attributes.toolbar_buttons,
                     attributes.palette_buttons, attributes.combo_boxes, nullptr);
  ShowWindow(frame, SW_SHOWNORMAL);
  UpdateWindow(frame);
  char cwd[1024];
  ge_set_src_path((std::string(ge_getcwd(cwd, sizeof cwd)) + "/chip.tdf").c_str());
  failing_compile();
  report_window();
  HACCEL keys = LoadAccelerators(inst, "KEYS");
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (TranslateAccelerator(frame, keys, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  msg_terminate(compiler);
  msg_qls_exit();
  tlm_qls_exit();
  MwMainwinClose(inst, 1, 0);
  return int(msg.wParam);
}
